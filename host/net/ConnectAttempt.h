#pragma once
// A TCP connect that its caller polls instead of waiting in it, so the calling thread keeps
// handling its messages meanwhile and can give the attempt up at any moment. A host name is
// looked up first by a resolver worker (CHostResolver), polled the same way.

#include "host/net/HostResolver.h"
#include "host/net/winsock.h"

class CConnectAttempt {
public:
    enum class State { Idle, Pending, Connected, Failed };

    CConnectAttempt() = default;
    ~CConnectAttempt();
    CConnectAttempt(const CConnectAttempt&) = delete;
    CConnectAttempt& operator=(const CConnectAttempt&) = delete;

    // Makes a stream socket bound to any local address and port 0 and starts the connect to the
    // host: a dotted address at once, a name once the resolver found its first address (the
    // attempt stays pending meanwhile). FALSE when any of it fails at once (GetError tells why).
    BOOL Start(LPCSTR host, UINT port);
    // The name lookup the resolver runs (tests put a slow name service here).
    void SetHostLookup(CHostResolver::Lookup lookup) { m_resolver.SetLookup(lookup); }
    // Whether the connect has ended, without waiting.
    State Poll();
    int GetError() const { return m_nError; }
    // The connected socket (non-blocking), from now on the caller's; INVALID_SOCKET unless connected.
    SOCKET TakeSocket();
    // Closes the socket of an attempt under way or not taken, and gives its lookup up.
    void Abandon();

private:
    State Fail(int error);
    State BeginConnect(in_addr_t address);
    State PollResolver();

    SOCKET m_socket = INVALID_SOCKET;
    State m_state = State::Idle;
    int m_nError = 0;
    CHostResolver m_resolver;
    bool m_bResolving = false;
    UINT m_nPort = 0;
};
