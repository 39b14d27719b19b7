#pragma once
// CGameSocket: the game's one connection to its server. The platform's relay-proxy socket does the
// framing, proxies and platform messages; this class hands what is left to its owner (the main
// frame) through callbacks into the owner that it registers when its window is created. Before
// that, only the platform layer handles frames. UI thread only, except Send: a frame may be
// written from any thread (the deal animation's acknowledgement), one whole frame at a time.

#include "platform/net/RelayProxySocket.h"

#include <functional>
#include <mutex>

// The base of whoever owns the socket.
class CGameSocketOwner {
public:
    virtual ~CGameSocketOwner() = default;
};

class CGameSocket : public CRelayProxySocket {
public:
    // Each is empty until the owner registers it.
    using CloseCallback = std::function<int(int reason)>;
    using DropCallback = std::function<int(int reserved)>;
    using MessageCallback = std::function<int(const ServerMessage* frame)>;

    CGameSocket() = default;
    ~CGameSocket() override = default;

    void OnClose(int nErrorCode) override;
    BOOL OnPlatformMessage(ServerMessage* frame) override;
    void DropConnection(int reserved = 0) override;
    void OnPlayerDropped(const ServerMessage* frame) override;
    void OnPlayerBack(const ServerMessage* frame) override;
    void OnTrusteeshipCancelReply(const ServerMessage* frame) override;
    void OnTrusteeshipReply(const ServerMessage* frame) override;

    // Writes under m_writeLock, so frames from different threads never interleave. On the thread
    // that owns the socket the write may pump messages while it waits for room; on any other
    // thread it waits for room without touching that thread's messages, up to kWorkerWriteMs. A
    // frame goes out whole or not at all: one cut by a write that gives up closes the connection.
    int Send(const void* lpBuf, int nBufLen, int nFlags = 0) override;
    void Close() override;
    BOOL Connect(LPCSTR host, UINT port, BOOL showMessages) override;
    // Held while one frame is written and while the handle is closed; re-entrant, because a
    // write on the owning thread pumps messages whose handlers may send again.
    std::recursive_mutex& WriteLock() { return m_writeLock; }
    // Whether a send may still reach the server: the handle is open and no write found the
    // connection gone.
    BOOL IsOpenLocked()
    {
        std::lock_guard<std::recursive_mutex> hold(m_writeLock);
        return IsOpen() && m_nLostError == 0;
    }
    // The error with which a write found the connection gone (0 while none did).
    int GetLostError()
    {
        std::lock_guard<std::recursive_mutex> hold(m_writeLock);
        return m_nLostError;
    }
    static constexpr int kWorkerWriteMs = 5000;
    // How long a write from another thread waits for room (tests shorten it).
    void SetWorkerWriteLimit(int ms) { m_nWorkerWriteMs = ms > 0 ? ms : kWorkerWriteMs; }

    // The registration of the owner (its window's creation).
    CGameSocketOwner* m_pOwner = nullptr;
    CloseCallback m_pfnClose;
    DropCallback m_pfnDropConnection;
    MessageCallback m_pfnPlayerDropped;
    MessageCallback m_pfnPlayerBack;
    MessageCallback m_pfnTrusteeshipCancel;
    MessageCallback m_pfnTrusteeship;
    // Also run the base's own handling before the callback.
    BOOL m_bBaseOnDropped = FALSE;
    BOOL m_bBaseOnBack = FALSE;
    MessageCallback m_pfnDefault;

    // The result of the last trusteeship callback (non-zero when none was registered).
    int GetLastTrusteeshipResult() const { return m_nLastTrusteeshipResult; }

protected:
    // The close that a failed write posted starts here, from the owner's message loop: the frames
    // received go on first.
    BOOL DeferNotification(LPARAM lParam) override;

private:
    int CallMessage(const MessageCallback& callback, const ServerMessage* frame);
    int SendFromWorker(const void* lpBuf, int nBufLen, int nFlags);
    // After a failed write: an error that ends the connection marks it lost (every later send
    // fails at once) and posts its close, which runs on the owner's thread and comes after the
    // frames the server sent before its end. m_writeLock held.
    void NoteWriteError(int error);

    std::recursive_mutex m_writeLock;
    DWORD m_dwOwnerThread = GetCurrentThreadId();  // the thread that made (or connected) the socket
    // Under m_writeLock: the error of the write that found the connection gone, and whether its
    // close is still on its way to the owner's message loop. Cleared when the handle closes.
    int m_nLostError = 0;
    BOOL m_bLostPosted = FALSE;

    int m_nLastTrusteeshipResult = 1;
    int m_nWorkerWriteMs = kWorkerWriteMs;
};
