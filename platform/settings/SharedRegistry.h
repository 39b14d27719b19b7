#pragma once
// The platform's shared registry settings under HKEY_CURRENT_USER. The platform writes the key
// names with both capitalisations of its own name; the registry matches them either way.

#include "host/base/CString.h"
#include "host/base/handles.h"
#include "host/base/windef.h"

constexpr char kShareKey[] = "Software\\TessalyNet\\Game\\Share";
constexpr char kRegistrationKey[] = "Software\\TessalyNet\\Game\\Share\\Settings\\MPID";
constexpr char kGameKeyFormat[] = "Software\\Tessalynet\\Game\\%s";
constexpr UINT WM_GAME_REGISTRATION = 0x1212;  // to the room's "switch window": wParam = registered
constexpr DWORD kDefaultIdleSeconds = 120;

// Keep-alive period: the DWORD "IdleSecond" of the Share key; 120 when it is missing, not a number
// or 0 (a zero period would flood the server).
DWORD GetIdleSeconds();

// A string value of a key under HKEY_CURRENT_USER, read up to 1024 bytes; def (null = "") when the
// key or value is missing, is not a string or is longer.
CString GetRegString(LPCSTR key, LPCSTR value, LPCSTR def);
// The platform's share folder: "Path" of the Share key (empty when missing).
CString GetSharePath();

// A string value of "Software\Tessalynet\Game\<section>" into buffer (cut never happens: a value
// that does not fit is refused); expandable strings are expanded when expand is set. 1 when read.
BOOL GetGameRegValue(LPCSTR section, LPCSTR value, LPSTR buffer, DWORD size, BOOL expand);
// Creates the key and writes a string; 1 when written.
BOOL SetGameRegValue(LPCSTR section, LPCSTR value, LPCSTR text);
// A string value of an open key, terminated inside buffer; 1 when read.
BOOL QueryRegString(HKEY key, LPCSTR name, LPSTR buffer, DWORD size);

// Registers (writes the process id as the DWORD value named after the executable file) or
// unregisters (deletes it) the running game, then tells the room's "switch window", when there is
// one, with WM_GAME_REGISTRATION. 1 unless the registry change failed.
BOOL RegisterGameProcess(LPCSTR fileName, DWORD processId, BOOL reg);
