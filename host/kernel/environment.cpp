/*
 * Reads the process environment, expands %NAME% references and finds the user's account name.
 * Variable reads go through GetEnvironmentText, which tries the exact name, then a caseless scan
 * of environ, and converts the value it finds. An expansion is built as a std::string first;
 * ExpandEnvironmentStringsA then measures it and copies it into the caller's buffer.
 */
#include "host/kernel/environment.h"

#include "host/base/codepage.h"
#include "host/base/gbk.h"
#include "host/base/lasterror.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <cstring>

extern char** environ;

namespace {

bool IsAscii(const std::string& text)
{
    // As a signed char, a byte such as 0xE4 would be negative and pass for ASCII, hence the cast
    // to BYTE.
    for (char c : text) {
        if (BYTE(c) >= 0x80)
            return false;
    }
    return true;
}

// Linux hands UTF-8 to the program; the program's text is GBK.
std::string ToProgramText(const std::string& value)
{
    std::string gbk;
    if (IsAscii(value) || !ConvertCodePageStrict(CP_UTF8, CP_GBK, value, gbk))
        return value;
    return gbk;
}

const char* FindNoCase(const std::string& name)
{
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* eq = std::strchr(*entry, '=');
        // The length test keeps PATH from matching PATHEXT. Of several names differing only in
        // case, the first in environ wins.
        if (eq && size_t(eq - *entry) == name.size() && _strnicmp(*entry, name.c_str(), name.size()) == 0)
            return eq + 1;
    }
    return nullptr;
}

} // namespace

bool GetEnvironmentText(const std::string& name, std::string& value)
{
    if (name.empty())
        return false;
    const char* raw = std::getenv(name.c_str());
    if (raw == nullptr)
        raw = FindNoCase(name);
    if (raw == nullptr)
        return false;
    value = ToProgramText(raw);
    return true;
}

std::string ExpandEnvironmentText(const std::string& source)
{
    std::string result;
    size_t pos = 0;
    while (pos < source.size()) {
        size_t open = source.find('%', pos);
        if (open == std::string::npos)
            break;
        size_t close = source.find('%', open + 1);
        if (close == std::string::npos)
            break;
        std::string value;
        // For "a%USER%b" with USER=li, open is 1 and close is 6, so the name is substr(2, 4),
        // "ali" is appended and the scan goes on at 7. An empty name, "%%", is copied as it
        // stands.
        if (close > open + 1 && GetEnvironmentText(source.substr(open + 1, close - open - 1), value)) {
            result.append(source, pos, open - pos);
            result += value;
            pos = close + 1;
        } else {
            // Not a set variable: the whole "%NAME%" stays as written.
            result.append(source, pos, close + 1 - pos);
            pos = close + 1;
        }
    }
    result.append(source, pos, std::string::npos);
    return result;
}

DWORD ExpandEnvironmentStringsA(LPCSTR source, LPSTR destination, DWORD size)
{
    if (source == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string expanded = ExpandEnvironmentText(source);
    DWORD needed = DWORD(expanded.size() + 1);
    // The needed size is returned even when nothing fits, so a caller can ask for it with a null
    // destination. Too small a buffer gets an empty string.
    if (destination != nullptr && size >= needed)
        std::memcpy(destination, expanded.c_str(), needed);
    else if (destination != nullptr && size > 0)
        destination[0] = 0;
    return needed;
}

BOOL GetUserNameA(LPSTR buffer, LPDWORD size)
{
    if (size == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string name;
    passwd entry{};
    passwd* found = nullptr;
    // pw_name points into this buffer, so the name is copied out while the buffer still lives.
    char record[1024];
    if (getpwuid_r(getuid(), &entry, record, sizeof(record), &found) == 0 && found && found->pw_name)
        name = found->pw_name;
    else if (!GetEnvironmentText("USER", name))
        name.clear();
    if (name.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    DWORD needed = DWORD(name.size() + 1);
    if (buffer == nullptr || *size < needed) {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), needed);
    *size = needed;
    return TRUE;
}
