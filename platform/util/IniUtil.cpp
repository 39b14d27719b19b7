/*
 * Typed reads and writes of ini values over the private-profile calls. The parsing readers fetch
 * the value as text with an empty default and turn it into a number, address or host record; the
 * number writers format into a local buffer and store that text.
 */
#include "platform/util/IniUtil.h"

#include "host/kernel/profile.h"
#include "platform/util/TextUtil.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

DWORD GetIniString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size, LPCSTR file)
{
    return GetPrivateProfileStringA(section, key, def, buffer, size, file);
}

UINT GetIniInt(LPCSTR section, LPCSTR key, int def, LPCSTR file)
{
    return GetPrivateProfileIntA(section, key, def, file);
}

BOOL WriteIniString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file)
{
    return WritePrivateProfileStringA(section, key, value, file);
}

LONGLONG GetIniInt64(LPCSTR section, LPCSTR key, LONGLONG def, LPCSTR file)
{
    char text[32];
    // A length of 0 covers a missing key and an empty value alike, so both give def. Text without
    // a leading number gives 0 instead, and "12abc" gives 12.
    if (GetPrivateProfileStringA(section, key, "", text, sizeof(text), file) == 0)
        return def;
    errno = 0;
    long long value = std::strtoll(text, nullptr, 10);  // clamps on overflow
    return LONGLONG(value);
}

int GetIniIntEx(LPCSTR section, LPCSTR key, int def, LPCSTR file)
{
    char text[32];
    if (GetPrivateProfileStringA(section, key, "", text, sizeof(text), file) == 0)
        return def;
    return int(ParseIntText(text));
}

BOOL WriteIniInt(LPCSTR section, LPCSTR key, int value, LPCSTR file)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    return WritePrivateProfileStringA(section, key, text, file);
}

BOOL WriteIniInt64(LPCSTR section, LPCSTR key, LONGLONG value, LPCSTR file)
{
    // The longest value, the lowest 64-bit number, takes 20 characters and the zero.
    char text[24];
    std::snprintf(text, sizeof(text), "%" PRId64, value);
    return WritePrivateProfileStringA(section, key, text, file);
}

DWORD GetIniIPv4(LPCSTR section, LPCSTR key, DWORD def, LPCSTR file)
{
    char text[32];
    if (GetPrivateProfileStringA(section, key, "", text, sizeof(text), file) == 0)
        return def;
    return ParseIPv4(text);
}

BOOL GetIniHostPort(LPCSTR section, LPCSTR key, HostPortRecord* record, LPCSTR file)
{
    char text[80];
    // The length is not tested here: an empty value goes to ParseHostPort too, whose result is
    // returned.
    GetPrivateProfileStringA(section, key, "", text, sizeof(text), file);
    return ParseHostPort(text, record);
}
