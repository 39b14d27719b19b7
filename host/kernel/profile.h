#pragma once
// Ini files: the private-profile calls. Section and key names match without regard to ASCII
// letter case; values are trimmed and lose one pair of surrounding quotes; a result that does not
// fit the buffer is cut without splitting a double-byte character. Writes create the file and the
// section when missing and replace the file atomically.

#include "host/base/windef.h"

// appName null: the section names, each zero-terminated, with one more zero at the end.
// keyName null: the key names of the section, likewise. Otherwise the value, or defaultValue
// (trailing blanks removed) when the key is missing. Returns the bytes copied without the final
// zero; a cut list returns size - 2, a cut value size - 1.
DWORD GetPrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR fileName);
inline DWORD GetPrivateProfileString(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR buffer,
                                     DWORD size, LPCSTR fileName)
{
    return GetPrivateProfileStringA(appName, keyName, defaultValue, buffer, size, fileName);
}

// The leading number of the value (optional sign, decimal digits, or 0x and hex digits; 0 when
// it starts with neither), or defaultValue when the key is missing.
UINT GetPrivateProfileIntA(LPCSTR appName, LPCSTR keyName, INT defaultValue, LPCSTR fileName);
inline UINT GetPrivateProfileInt(LPCSTR appName, LPCSTR keyName, INT defaultValue, LPCSTR fileName)
{
    return GetPrivateProfileIntA(appName, keyName, defaultValue, fileName);
}

// All "key=value" lines of a section, each zero-terminated, with one more zero at the end.
DWORD GetPrivateProfileSectionA(LPCSTR appName, LPSTR buffer, DWORD size, LPCSTR fileName);
inline DWORD GetPrivateProfileSection(LPCSTR appName, LPSTR buffer, DWORD size, LPCSTR fileName)
{
    return GetPrivateProfileSectionA(appName, buffer, size, fileName);
}

// keyName null deletes the section; value null deletes the key. FALSE when the file cannot be
// written (the old file is then unchanged).
BOOL WritePrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR value, LPCSTR fileName);
inline BOOL WritePrivateProfileString(LPCSTR appName, LPCSTR keyName, LPCSTR value, LPCSTR fileName)
{
    return WritePrivateProfileStringA(appName, keyName, value, fileName);
}
