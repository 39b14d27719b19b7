/*
 * Assembles SOCKS handshake messages as byte strings that may contain zeros, so callers must send
 * them by size and not as C strings. IsDottedIPv4 decides in both connect builders whether the
 * host goes out as four address bytes or as a name; a null host counts as an empty name.
 */
#include "platform/net/SocksRequest.h"

#include <arpa/inet.h>
#include <cstring>

namespace {

void PutPort(std::string& bytes, UINT port)
{
    // High byte first, as the protocol wants: port 1080 (0x0438) becomes 04 38.
    bytes += char((port >> 8) & 0xFF);
    bytes += char(port & 0xFF);
}

void PutCounted(std::string& bytes, LPCSTR text)
{
    // The length has to fit the single count byte, hence the limit of 255; null text gives a count
    // of 0.
    size_t length = text ? strnlen(text, 255) : 0;
    bytes += char(length);
    bytes.append(text ? text : "", length);
}

} // namespace

bool IsDottedIPv4(LPCSTR host)
{
    in_addr address{};
    return host != nullptr && inet_pton(AF_INET, host, &address) == 1;
}

std::string BuildSocks4Request(LPCSTR host, UINT port, LPCSTR user)
{
    std::string bytes = {4, 1};
    PutPort(bytes, port);
    bool named = !IsDottedIPv4(host);
    in_addr address{};
    if (named)
        address.s_addr = htonl(1);
    else
        inet_pton(AF_INET, host, &address);
    bytes.append(reinterpret_cast<const char*>(&address.s_addr), 4);
    bytes.append(user ? user : "");
    bytes += '\0';
    if (named) {
        bytes.append(host ? host : "");
        bytes += '\0';
    }
    return bytes;
}

bool Socks4Granted(const BYTE reply[8])
{
    return reply[1] == 0x5A;
}

std::string Socks5Greeting()
{
    // The explicit length is needed because the third byte is zero and would otherwise end the
    // string after two.
    return std::string("\x05\x02\x00\x02", 4);
}

std::string BuildSocks5Login(LPCSTR user, LPCSTR password)
{
    std::string bytes = {1};
    PutCounted(bytes, user);
    PutCounted(bytes, password);
    return bytes;
}

std::string BuildSocks5Connect(LPCSTR host, UINT port)
{
    std::string bytes = {5, 1, 0};
    if (IsDottedIPv4(host)) {
        in_addr address{};
        inet_pton(AF_INET, host, &address);
        bytes += char(1);
        bytes.append(reinterpret_cast<const char*>(&address.s_addr), 4);
    } else {
        bytes += char(3);
        PutCounted(bytes, host);
    }
    PutPort(bytes, port);
    return bytes;
}

int Socks5ReplyTail(BYTE addressType, BYTE nameLength)
{
    switch (addressType) {
    case 1: return 4 + 2;
    // The 2 is the port: a 9-byte name leaves 11 bytes to read.
    case 3: return nameLength + 2;
    case 4: return 16 + 2;
    default: return -1;
    }
}
