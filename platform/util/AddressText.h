#pragma once
// IPv4 addresses and "host:port" values as text.

#include "host/base/windef.h"

// A value of the form host, colon or blank, port.
struct HostPortRecord {
    char m_szHost[40];
    DWORD m_dwAddr;  // network order, as inet_addr gives it (0xFFFFFFFF for a name)
    int m_nPort;
};

// Skips to the first digit or comma (0 when the first such character is not a digit); reads up to
// four decimal groups separated by "."; each group taken modulo 256, missing groups 0. Host
// order: "192.168.0.1" gives 0xC0A80001.
DWORD ParseIPv4(LPCSTR text);

// Skips blanks; the host runs to a blank or ":"; the port is the first number after it. Fills the
// record (host cut to 39 bytes) and returns 1; 0 without a separator or port, or for a port
// outside 0-65535.
BOOL ParseHostPort(LPCSTR text, HostPortRecord* record);

// "%d.%d.%d.%d" of a host-order address (highest byte first) or of a network-order address
// (lowest byte first). Null when out has fewer than 16 bytes.
LPSTR FormatIPv4Host(DWORD address, LPSTR out, size_t capacity);
LPSTR FormatIPv4Net(DWORD address, LPSTR out, size_t capacity);

// inet_addr of the text, stored in *out (when given) and returned.
DWORD TextToInAddr(LPCSTR text, DWORD* out);
