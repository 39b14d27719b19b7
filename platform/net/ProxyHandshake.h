#pragma once
// The client side of the SOCKS4/4a and SOCKS5 handshakes over a connection to the proxy: what is
// sent, what is read back (exactly, so nothing of a reply is left in the stream) and when the
// proxy has refused. The connection is reached through a small channel so the handshakes can run
// over the game socket or anything else that sends and reads bytes.

#include "host/base/windef.h"

#include <string>

class IProxyChannel {
public:
    virtual ~IProxyChannel() = default;
    virtual BOOL SendBytes(const std::string& bytes) = 0;
    // Reads exactly length bytes; FALSE when the connection failed or the wait was given up.
    virtual BOOL ReceiveExact(void* buffer, int length) = 0;
};

class CProxyHandshake {
public:
    explicit CProxyHandshake(IProxyChannel& channel) : m_channel(channel) {}

    // Asks a SOCKS4 proxy (the 4a form for a host name) to connect to host:port for user.
    BOOL Socks4(LPCSTR host, UINT port, LPCSTR user);
    // Asks a SOCKS5 proxy to connect to host:port, logging in with user and password when the
    // proxy asks for it.
    BOOL Socks5(LPCSTR host, UINT port, LPCSTR user, LPCSTR password);

private:
    BOOL Socks5Method(LPCSTR user, LPCSTR password);
    BOOL Socks5Connect(LPCSTR host, UINT port);

    IProxyChannel& m_channel;
};
