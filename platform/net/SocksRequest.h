#pragma once
// The bytes of the SOCKS4/4a and SOCKS5 handshakes a client sends, and how long the rest of a
// SOCKS5 connect reply is after its first four bytes.

#include "host/base/windef.h"

#include <string>

// A dotted IPv4 address (the form the handshakes send as an address rather than a name).
bool IsDottedIPv4(LPCSTR host);

// 4, 1, port, address, user and its zero; for a name the address 0.0.0.1 and the name with its
// zero after the user (the 4a form).
std::string BuildSocks4Request(LPCSTR host, UINT port, LPCSTR user);
// Success is 0x5A in the second byte of the 8-byte reply.
bool Socks4Granted(const BYTE reply[8]);

// The greeting: version 5 offering "no authentication" and "user name and password".
std::string Socks5Greeting();
// 1, user length, user, password length, password (each cut to 255 bytes).
std::string BuildSocks5Login(LPCSTR user, LPCSTR password);
// 5, 1 (connect), 0, then 3, name length, name or 1 and the address, then the port.
std::string BuildSocks5Connect(LPCSTR host, UINT port);
// The bytes that follow the reply's first four (version, code, 0, address type): the bound
// address and port. For a name (type 3) the length byte is read first: nameLength is then its
// value. -1 for an unknown address type.
int Socks5ReplyTail(BYTE addressType, BYTE nameLength);
