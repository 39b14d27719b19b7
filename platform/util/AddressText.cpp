/*
 * Converts IPv4 addresses between text and 32-bit values, and splits a host and port into a
 * record. Two byte orders are in use: ParseIPv4 pairs with FormatIPv4Host, while TextToInAddr and
 * the record's address pair with FormatIPv4Net.
 */
#include "platform/util/AddressText.h"

#include "host/base/gbk.h"
#include "platform/util/TextUtil.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <string>

DWORD ParseIPv4(LPCSTR text)
{
    if (text == nullptr)
        return 0;
    LPCSTR p = text;
    while (*p && !(*p >= '0' && *p <= '9') && *p != ',')
        ++p;
    if (!(*p >= '0' && *p <= '9'))
        return 0;
    DWORD groups[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        while (*p >= '0' && *p <= '9') {
            // The modulo at each digit gives the same result as one at the end and cannot
            // overflow: "300" goes 3, 30, 44.
            groups[i] = (groups[i] * 10 + DWORD(*p - '0')) % 256;
            ++p;
        }
        // A short address ends here with its other groups still 0, so "10.1" gives 0x0A010000.
        if (*p != '.')
            break;
        ++p;
    }
    return (groups[0] << 24) | (groups[1] << 16) | (groups[2] << 8) | groups[3];
}

BOOL ParseHostPort(LPCSTR text, HostPortRecord* record)
{
    if (text == nullptr || record == nullptr)
        return FALSE;
    while (*text == ' ')
        ++text;
    LPCSTR end = text;
    while (*end && *end != ' ' && *end != ':')
        end += GbkCharLength(end);
    if (*end == 0)
        return FALSE;
    LPCSTR port = end;
    while (*port && !(*port >= '0' && *port <= '9'))
        ++port;
    if (*port == 0)
        return FALSE;
    int number = LeadingInt(port);
    if (number < 0 || number > 65535)
        return FALSE;
    // All checks lie before this point, so a refused text leaves the record untouched.
    std::string host(text, size_t(end - text));
    lstrcpynA(record->m_szHost, host.c_str(), sizeof(record->m_szHost));
    record->m_dwAddr = DWORD(inet_addr(record->m_szHost));
    record->m_nPort = number;
    return TRUE;
}

LPSTR FormatIPv4Host(DWORD address, LPSTR out, size_t capacity)
{
    if (out == nullptr || capacity < 16)
        return nullptr;
    std::snprintf(out, capacity, "%u.%u.%u.%u", address >> 24, (address >> 16) & 255, (address >> 8) & 255,
                  address & 255);
    return out;
}

LPSTR FormatIPv4Net(DWORD address, LPSTR out, size_t capacity)
{
    if (out == nullptr || capacity < 16)
        return nullptr;
    std::snprintf(out, capacity, "%u.%u.%u.%u", address & 255, (address >> 8) & 255, (address >> 16) & 255,
                  address >> 24);
    return out;
}

DWORD TextToInAddr(LPCSTR text, DWORD* out)
{
    // Null text gives the same value as text inet_addr cannot read.
    DWORD address = text ? DWORD(inet_addr(text)) : 0xFFFFFFFF;
    if (out)
        *out = address;
    return address;
}
