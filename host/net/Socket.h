#pragma once
// CSocket: an asynchronous socket whose Send completes: when the system has no room for the rest,
// it waits for room while the calling thread keeps handling its messages. Notifications of this
// socket that arrive during such a wait are kept and handed out after it. One blocking call at a
// time: a second one (from a handler run inside the wait) fails with WSAEINPROGRESS.

#include "host/net/AsyncSocket.h"

#include <vector>

class CSocket : public CAsyncSocket {
    DECLARE_DYNAMIC(CSocket)

public:
    CSocket() = default;

    // Every byte sent (nBufLen), or SOCKET_ERROR: the socket's error, WSAEINPROGRESS during
    // another blocking call, WSAEINTR when the wait was cancelled or the thread was told to quit.
    int Send(const void* lpBuf, int nBufLen, int nFlags = 0) override;
    // Ends the running blocking call (from a handler run inside it).
    void CancelBlockingCall();
    BOOL IsBlocking() const { return m_bBlocking; }

protected:
    // One step of the wait: handles one waiting message of the thread, else waits for room up to
    // a few milliseconds. FALSE ends the wait (the thread was told to quit).
    virtual BOOL PumpOrWait();
    BOOL DeferNotification(LPARAM lParam) override;

private:
    bool WaitForRoom();
    void RepostDeferred();

    bool m_bBlocking = false;
    bool m_bCancelled = false;
    std::vector<LPARAM> m_deferred;  // notifications kept during the blocking call
};
