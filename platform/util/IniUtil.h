#pragma once
// Ini readers and writers with defaults, over the private-profile calls.

#include "host/base/windef.h"
#include "platform/util/AddressText.h"

DWORD GetIniString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size, LPCSTR file);
UINT GetIniInt(LPCSTR section, LPCSTR key, int def, LPCSTR file);
BOOL WriteIniString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// At most 31 characters are read; an empty value gives def, else the leading 64-bit decimal number.
LONGLONG GetIniInt64(LPCSTR section, LPCSTR key, LONGLONG def, LPCSTR file);
// The same for an int read with ParseIntText (so "0x1F" is hexadecimal).
int GetIniIntEx(LPCSTR section, LPCSTR key, int def, LPCSTR file);
BOOL WriteIniInt(LPCSTR section, LPCSTR key, int value, LPCSTR file);
BOOL WriteIniInt64(LPCSTR section, LPCSTR key, LONGLONG value, LPCSTR file);
// At most 31 characters; empty gives def, else ParseIPv4.
DWORD GetIniIPv4(LPCSTR section, LPCSTR key, DWORD def, LPCSTR file);
// At most 79 characters, parsed with ParseHostPort.
BOOL GetIniHostPort(LPCSTR section, LPCSTR key, HostPortRecord* record, LPCSTR file);
