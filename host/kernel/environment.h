#pragma once
// The process environment as the program sees it: values in the program's code page.

#include "host/base/windef.h"

#include <string>

// Replaces each %NAME% whose variable is set by its value; unset names and a lone "%" stay as
// written. Names match exactly first, then without regard to ASCII letter case. Returns the size
// of the whole result including its terminating zero; the result is written only when it fits in
// size bytes. 0 with ERROR_INVALID_PARAMETER for a null source.
DWORD ExpandEnvironmentStringsA(LPCSTR source, LPSTR destination, DWORD size);
inline DWORD ExpandEnvironmentStrings(LPCSTR source, LPSTR destination, DWORD size)
{
    return ExpandEnvironmentStringsA(source, destination, size);
}

// The same expansion on owning strings.
std::string ExpandEnvironmentText(const std::string& source);

// A variable's value in the program's code page: UTF-8 values become GBK when every character
// has a GBK form, other values pass unchanged. False when the variable is not set.
bool GetEnvironmentText(const std::string& name, std::string& value);

// The account name of the process's user (the password database's entry for the real user id,
// else the variable USER), zero-terminated. *size: the buffer's size in, the bytes written with
// the zero out. FALSE when there is no name or it does not fit (ERROR_INSUFFICIENT_BUFFER, *size
// then the size needed).
BOOL GetUserNameA(LPSTR buffer, LPDWORD size);
inline BOOL GetUserName(LPSTR buffer, LPDWORD size)
{
    return GetUserNameA(buffer, size);
}
