#pragma once
// A TCP connect that its caller polls instead of waiting in it, so the calling thread keeps
// handling its messages meanwhile and can give the attempt up at any moment (nothing is left
// running: there is no thread to stop).

#include "host/net/winsock.h"

class CConnectAttempt {
public:
    enum class State { Idle, Pending, Connected, Failed };

    CConnectAttempt() = default;
    ~CConnectAttempt();
    CConnectAttempt(const CConnectAttempt&) = delete;
    CConnectAttempt& operator=(const CConnectAttempt&) = delete;

    // Makes a stream socket bound to any local address and port 0, finds the host (a dotted
    // address as it stands, else the name service's first address: that lookup itself waits) and
    // starts the connect. FALSE when any of it fails at once (GetError tells why).
    BOOL Start(LPCSTR host, UINT port);
    // Whether the connect has ended, without waiting.
    State Poll();
    int GetError() const { return m_nError; }
    // The connected socket (non-blocking), from now on the caller's; INVALID_SOCKET unless connected.
    SOCKET TakeSocket();
    // Closes the socket of an attempt under way or not taken.
    void Abandon();

private:
    State Fail(int error);

    SOCKET m_socket = INVALID_SOCKET;
    State m_state = State::Idle;
    int m_nError = 0;
};
