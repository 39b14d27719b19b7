#pragma once
// CAsyncSocket: a non-blocking TCP socket whose events reach the thread that made it as window
// messages to a hidden socket window of that thread, and from there the virtual On... handlers.
// Reading is level-triggered: after each Receive, data still waiting is announced again; the end
// of the stream arrives as OnClose(0) once the data before it has been read; an error as
// OnClose(error). AsyncSelect switches events off (0) and on again; a notification already
// posted when they are switched off still arrives. Errors are WinSock numbers
// (GetLastError). A socket is used only on the thread that made or attached it.

#include "host/afx/Object.h"
#include "host/base/CString.h"
#include "host/base/handles.h"
#include "host/net/winsock.h"

class CAsyncSocket : public CObject {
    DECLARE_DYNAMIC(CAsyncSocket)

public:
    CAsyncSocket();
    ~CAsyncSocket() override;
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;

    SOCKET m_hSocket = INVALID_SOCKET;
    operator SOCKET() const { return m_hSocket; }

    // A new stream socket bound to the port (0: any) and address (null: any), with the events.
    BOOL Create(UINT nSocketPort = 0, int nSocketType = SOCK_STREAM, long lEvent = FD_ALL_EVENTS,
                LPCSTR lpszSocketAddress = nullptr);
    // Takes an open socket over (made non-blocking) and selects the events.
    BOOL Attach(SOCKET hSocket, long lEvent = FD_ALL_EVENTS);
    // Lets the socket go without closing it; no more notifications.
    SOCKET Detach();
    virtual void Close();
    // The events to be told about from now on; 0 switches them all off.
    BOOL AsyncSelect(long lEvent = FD_ALL_EVENTS);
    long GetSelectedEvents() const { return m_lEvent; }

    BOOL Bind(UINT nSocketPort, LPCSTR lpszSocketAddress = nullptr);
    BOOL Listen(int nConnectionBacklog = 5);
    virtual BOOL Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr = nullptr, int* lpSockAddrLen = nullptr);
    // Starts a connect: TRUE when connected at once, else FALSE with WSAEWOULDBLOCK while it goes
    // on (OnConnect tells the end) or with the error. A host name is looked up first.
    BOOL Connect(LPCSTR lpszHostAddress, UINT nHostPort);
    BOOL Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen);
    // Bytes read, 0 at the end of the stream, SOCKET_ERROR (WSAEWOULDBLOCK when nothing waits).
    virtual int Receive(void* lpBuf, int nBufLen, int nFlags = 0);
    // Bytes sent, SOCKET_ERROR (WSAEWOULDBLOCK when there is no room: OnSend tells when there is).
    virtual int Send(const void* lpBuf, int nBufLen, int nFlags = 0);
    BOOL IOCtl(long lCommand, DWORD* lpArgument);
    BOOL ShutDown(int nHow = SD_SEND);
    BOOL GetSockName(CString& rSocketAddress, UINT& rSocketPort);
    BOOL GetSockName(SOCKADDR* lpSockAddr, int* lpSockAddrLen);
    BOOL GetPeerName(CString& rPeerAddress, UINT& rPeerPort);
    BOOL SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen, int nLevel = SOL_SOCKET);
    BOOL GetSockOpt(int nOptionName, void* lpOptionValue, int* lpOptionLen, int nLevel = SOL_SOCKET);
    static int GetLastError() { return WSAGetLastError(); }

    virtual void OnReceive(int nErrorCode);
    virtual void OnSend(int nErrorCode);
    virtual void OnOutOfBandData(int nErrorCode);
    virtual void OnAccept(int nErrorCode);
    virtual void OnConnect(int nErrorCode);
    virtual void OnClose(int nErrorCode);

    // Runs one notification of this socket (the socket window calls it).
    void HandleNotification(LPARAM lParam);

protected:
    // A notification may be kept back while a blocking call runs; TRUE when it was kept.
    virtual BOOL DeferNotification(LPARAM lParam);
    // Puts a kept notification back into the owner's queue.
    void RepostNotification(LPARAM lParam);

private:
    BOOL Register(long lEvent);
    void Unregister();
    void HandleReadable();
    BOOL Fail();

    UINT_PTR m_nNotifyId = 0;  // registration with the poller, 0 when none
    HWND m_hNotifyWnd = nullptr;
    long m_lEvent = 0;
    bool m_bEndReported = false;
    bool m_bListening = false;
};
