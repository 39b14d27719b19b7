#pragma once
// CKQSocket: the connection to the game server. Frames (ServerMessage) go out whole; a receive
// notification on the UI thread reads everything the socket holds and hands each whole frame on,
// one per handler call, until the queue is empty or notifications are switched off. A request may wait for its reply in one of ten
// reply slots while the wait keeps handling the thread's messages (so other frames, timers and
// nested waits go on inside it). Frames no waiting request keeps go to OnPlatformMessage, which
// handles the platform's own messages and leaves the rest to the game's socket derived from this
// one. Every transport failure ends in OnClose(error), which tells the user what happened.
// UI thread only.

#include "host/net/ConnectAttempt.h"
#include "host/net/Socket.h"
#include "platform/net/ClientServices.h"
#include "platform/net/FrameAssembler.h"
#include "platform/net/ProxySettings.h"
#include "platform/net/ReplySlotTable.h"
#include "platform/net/ServerMessage.h"

#include <deque>
#include <memory>
#include <vector>

struct LaunchRecord;
class CKQChatEx;
class CWnd;

// The socket's own error codes beside the WinSock ones.
constexpr int KQ_ERR_CANCELLED = 10200;       // a wait was cancelled
constexpr int KQ_ERR_PROXY_CONNECT = 10201;   // the proxy could not be reached
constexpr int KQ_ERR_PROXY_HANDSHAKE = 10202; // the proxy refused
constexpr int KQ_ERR_REQUEST_WAIT = 10203;    // a request's wait failed
constexpr int KQ_ERR_NOT_CONNECTED = 10300;

// A stretch of bytes inside a buffer someone keeps: where it starts and how long it is.
struct KQByteView {
    BYTE* data = nullptr;
    DWORD length = 0;
};

// The game's message callbacks: (text, style, seconds) and (string id, style, seconds or -1).
using KQTextCallback = int (*)(LPCSTR text, UINT style, int seconds);
using KQIdCallback = int (*)(UINT stringId, UINT style, int seconds);

// The protocol value of the last accepted login (2 until one says otherwise).
WORD GetLoginProtocolValue();
// The socket library's data filled by SocketInit (its highest version decides linger and the hard
// close); tests may change it.
WSADATA& KQSocketLibraryData();

class CKQSocket : public CSocket {
    DECLARE_DYNAMIC(CKQSocket)

public:
    enum class ReplyWait {
        None,      // send only
        Dispatch,  // wait for the reply, which is dispatched as usual
        Keep,      // wait for the reply and hand it to the caller
    };

    CKQSocket();
    ~CKQSocket() override;

    // Framework slots.
    void Close() override;
    int Receive(void* lpBuf, int nBufLen, int nFlags = 0) override;
    int Send(const void* lpBuf, int nBufLen, int nFlags = 0) override;
    void OnReceive(int nErrorCode) override;
    void OnClose(int nErrorCode) override;

    // Connects (directly or through the proxy) with showMessages in force for the call. TRUE when
    // connected; else FALSE after OnClose(error).
    virtual BOOL Connect(LPCSTR host, UINT port, BOOL showMessages);
    // Sends the frame (none: only waits) and, unless wait is None, waits for the reply with
    // expectedId (0: the frame's id with bit 31). Keep hands the reply to *reply. TRUE on success.
    virtual BOOL SendRequest(const ServerMessage* frame, ReplyWait wait = ReplyWait::None, FramePtr* reply = nullptr,
                             DWORD expectedId = 0);
    // Sends the frame and waits for its reply, which is dispatched as usual. Inverted: TRUE when
    // the send or the wait failed, FALSE when the reply came.
    BOOL SendAndWaitFailed(const ServerMessage* frame, DWORD expectedId = 0);
    // A frame no request kept. TRUE when it was a platform message handled here.
    virtual BOOL OnPlatformMessage(ServerMessage* frame);
    // Ends the connection from this side (close reason 6).
    virtual void DropConnection(int reserved = 0);
    virtual void OnPlayerDropped(const ServerMessage* frame);
    virtual void OnPlayerBack(const ServerMessage* frame);
    // Hooks for the trusteeship notices; empty here.
    virtual void OnTrusteeshipCancelReply(const ServerMessage* frame);
    virtual void OnTrusteeshipReply(const ServerMessage* frame);
    virtual void OnGameClosedByServer();
    virtual void RegisterMPID(const ServerMessage* frame);
    virtual void OnTipMessage(const ServerMessage* frame);

    // Notifications off and on. While they are off no frame is handed on, not even one already
    // read; on resume the frames waiting (read or still in the socket) are handed on at once, by
    // a loop: from inside a frame's handler they follow when the handler returns, never nested
    // in it. Hold and release count: input stays off until every hold is released and
    // notifications are on.
    void PauseNotify();
    void ResumeNotify();
    void HoldNotify();
    void ReleaseNotify();
    BOOL IsNotifyOn() const { return m_bEventsOn; }
    // This side can send no more (a write found the connection gone), but what the server sent
    // before its end still counts: the frames already read, and what the socket still holds, are
    // handed on as usual, pauses and holds honoured, and once the socket holds nothing more and
    // the queue is empty the socket closes with error (at once when nothing is left, even while
    // input is off). Called from the message loop, never from inside the write that failed.
    void EndAfterReceived(int error);
    // Bytes of the frame being assembled; *expectedTotal its whole size once its header is in.
    DWORD GetBufferedSize(DWORD* expectedTotal) const;
    // Bytes of the whole frames read and not handed on yet, as they are held (packed ones packed).
    DWORD GetQueuedBytes() const;
    // What the frames waiting to be handed on take in memory: their bytes and each one's
    // bookkeeping (kFrameOverhead).
    DWORD GetQueuedCost() const { return m_nQueuedCost; }
    // Reading stops while the waiting frames and the frame under way would take more than this;
    // what the server sends meanwhile stays with the system, whose flow control holds the server
    // back, and is read as the queue drains.
    static constexpr DWORD kQueueBound = 0x100000;
    // A waiting frame's memory beside its bytes: the heap block's header and rounding, its slot in
    // the queue. Small frames cost mostly this.
    static constexpr DWORD kFrameOverhead = 64;

    int SetReplyTimeout(int seconds);
    // An outside flag whose non-zero value cancels a wait (setting it clears the flag).
    void SetCancelFlag(volatile LONG* flag);
    volatile LONG* GetCancelFlag() const { return m_pCancelFlag; }
    BOOL IsCancelled() const { return m_bCancelled; }
    int GetWaitDepth() const { return m_nWaitDepth; }
    void SetPumpMessages(BOOL pump) { m_bPump = pump; }
    // Whether failures are shown to the user (and the reply time-out is asked about).
    void SetShowMessages(BOOL show) { m_bShowMessages = show; }
    BOOL GetShowMessages() const { return m_bShowMessages; }
    int GetCloseError() const { return m_nCloseError; }
    BOOL IsOpen() const { return m_hSocket != INVALID_SOCKET; }

    // Reads exactly nBufLen bytes, waiting (and handling messages) while they come.
    BOOL ReceiveExact(void* lpBuf, int nBufLen, int nFlags = 0);

    // The substitute port (0: look it up at the next Connect, -1: none) and the word the port-80
    // header carries.
    void SetPort80Override(int port, DWORD extra);

    // Start-up and login.
    static BOOL SocketInit();
    void SetCallbacks(KQTextCallback textCallback, KQIdCallback idCallback);
    // Option 1: the login-status flag (shows the login's progress in the wait window).
    int SetOption(int option, int value);
    BOOL Login();
    // Login, then keeps the chat control's owner and sets the chat control up from the launch
    // record (KQSocketChatLogin.cpp).
    BOOL Login(CWnd* chatOwner, CKQChatEx* chat);
    CWnd* m_pChatOwner = nullptr;
    // *after and *afterLength: the reply's bytes after the trailing word (null and 0 when none).
    BOOL DoLogin(LaunchRecord& record, int* count, BYTE** records, DWORD* extraLength, BYTE** extra,
                 DWORD* trailing, BYTE** after, DWORD* afterLength = nullptr);

    // Control messages.
    BOOL SendKeepAlive();
    BOOL SendQuitAndClose();
    // The second quit message (0x203), sent and closed the same way.
    BOOL SendLeaveAndClose();
    BOOL SendReady();
    BOOL SendTrusteeship();
    BOOL SendResultChoice(int choice, DWORD value);

    // The client's objects the platform messages reach (optional).
    void SetTicker(IKQTicker* ticker) { m_pTicker = ticker; }
    void SetChatUsers(IKQChatUsers* chat) { m_pChat = chat; }
    void SetTipsPagesEnabled(BOOL enabled) { m_bTipsPages = enabled; }
    // A name that replaces the launch record's user name when the own user record is matched.
    void SetOwnRecordName(LPCSTR name);

    // What the login kept (pointers into the kept reply).
    int m_nPlayerCount = 0;
    BYTE* m_pSeatRecords = nullptr;  // m_nPlayerCount records of 48 bytes, name at 24
    DWORD m_dwLoginExtraLength = 0;
    BYTE* m_pLoginExtra = nullptr;
    DWORD m_dwLoginTrailing = 0;
    BYTE* m_pLoginAfter = nullptr;
    DWORD m_dwLoginAfterLength = 0;  // bytes at m_pLoginAfter
    DWORD m_dwLoginExtraWord = 0;
    BOOL m_bLoginFlag31 = FALSE;

    // Connection flags the client reads when its main window closes.
    BOOL m_bCloseAllowed = TRUE;
    BOOL m_bServerClosed = FALSE;
    BOOL m_bTrusteeshipExit = FALSE;
    DWORD m_dwExitResult = 0;
    int m_nCloseReason = 0;  // 0-4 from the close notice, 5 quit reply, 6 dropped here
    DWORD m_ownRecord[11] = {};

protected:
    // One step of a wait that started at *start: the time-out question, the cancel flag, then one
    // message handled (pump) or a short pause. FALSE ends the wait with the close error set.
    BOOL WaitStep(DWORD* start, BOOL pump);
    // No frame is handed on while a box is up: held from here to the end of the scope.
    class CInputHold {
    public:
        explicit CInputHold(CKQSocket* socket) : m_pSocket(socket) { socket->HoldNotify(); }
        ~CInputHold() { m_pSocket->ReleaseNotify(); }
        CInputHold(const CInputHold&) = delete;
        CInputHold& operator=(const CInputHold&) = delete;

    private:
        CKQSocket* m_pSocket;
    };
    // Message display, each closing open menus first and holding input while the box is up.
    int ShowText(LPCSTR text, UINT style, int seconds);
    int ShowId(UINT stringId, UINT style, int seconds);
    void Ticker(LPCSTR format, LPCSTR name);
    // The application's main window (null when there is none).
    virtual HWND GetMainWindowHandle() const;
    BOOL IsMainWindowVisible() const;

    void Reset();
    void ReArm();
    // A read notification that finds frames still waiting goes to OnReceive, not to the end-of-
    // stream check: the end is told only after the frames before it.
    BOOL DeferNotification(LPARAM lParam) override;
    BOOL CanDeliver() const { return m_bEventsOn && m_nHold == 0; }
    // Reads what the socket holds now, as far as the queue's bound allows, and queues the whole
    // frames. FALSE when the socket closed.
    BOOL ReadAvailable();
    // After EndAfterReceived, when the socket holds nothing more: the stream counts as broken with
    // the error given there. TRUE.
    BOOL EndStream();
    // After EndAfterReceived, with the queue empty: closes when the socket holds nothing more,
    // else has what it holds read.
    void EndOnceDrained();
    // How many bytes may be read now without the queue passing its bound, whatever frames they
    // hold.
    DWORD ReadAllowance() const;
    void QueueFrame(FramePtr frame);
    void ClearQueue();
    // Hands the waiting frames on, one per handler call, while notifications stay on.
    void DeliverPending();
    // The next waiting frame, unpacked; null (the queue emptied, the stream broken) when it does
    // not unpack.
    FramePtr TakePending();
    // One read notification in the queue (none when one is there already): the frames waiting,
    // or the data still in the socket, are taken in by the next message loop that runs.
    void PostReadNotification();
    // A whole, unpacked frame: to its waiting request, else to the dispatcher.
    void HandleFrame(FramePtr frame);
    // The SOCKS handshake the proxy settings ask for, to the real host and port.
    BOOL ProxyHandshake(LPCSTR host, UINT port);
    BOOL WaitConnected(DWORD start);
    BOOL FailConnect(BOOL savedShow);

    // Platform message handlers.
    void OnTransforms();
    void OnOpenUrl(const ServerMessage* frame);
    void OnNoticeWithInput(const ServerMessage* frame);
    void OnLocalAddressQuery();
    void OnNotice(const ServerMessage* frame);
    void OnOwnUserRecord(const ServerMessage* frame);
    void OnQuitReply(const ServerMessage* frame);
    void OnTrusteeshipExitReply(const ServerMessage* frame);
    void OnTrusteeshipState(const ServerMessage* frame);
    void OnScoreList(const ServerMessage* frame);
    void ShowOwnTrusteeship(WORD kind, WORD detail);
    void OnCloseNotice(const ServerMessage* frame);
    BOOL IsOwnName(LPCSTR name) const;
    // The running program's file name, under which it registers with the room process.
    static CString ExecutableFileName();
    void CloseMainWindow();
    // Keeps an accepted login reply and points the outputs into it; after is the part past the
    // trailing word, bounded by the reply's end.
    BOOL StoreLoginReply(FramePtr reply, int* count, BYTE** records, DWORD* extraLength, BYTE** extra,
                         DWORD* trailing, KQByteView* after);
    BOOL SendEmpty(DWORD id);
    BOOL SendEmptyAndHardClose(DWORD id);
    void HardClose();

    // The notification switch.
    BOOL m_bEventsOn = TRUE;
    // Data waits in the socket that no notification announces again: it came while notifications
    // were off, or the queue was full when it could have been read.
    BOOL m_bReadPending = FALSE;
    int m_nHold = 0;
    CFrameAssembler m_assembler{CFrameAssembler::Packing::Keep};
    // Whole frames read but not handed on yet, still packed: behind the one being handled, or held
    // by a pause.
    std::deque<FramePtr> m_pending;
    DWORD m_nQueuedCost = 0;  // what m_pending takes, as GetQueuedCost counts it
    std::vector<BYTE> m_readBuffer;
    // The stream broke after the waiting frames: the socket closes with this error once they are
    // handed on.
    BOOL m_bStreamBroken = FALSE;
    int m_nStreamError = 0;
    // EndAfterReceived was asked: the stream counts as broken, with this error, as soon as the
    // socket holds nothing more.
    BOOL m_bEndAfterReceived = FALSE;
    int m_nEndError = 0;
    // A read notification is in the queue for the frames waiting behind the one being handled, so
    // a message loop inside its handler hands them on as it would frames still in the socket.
    BOOL m_bPendingPosted = FALSE;
    // Frames' handlers on the stack (each called from a DeliverPending loop).
    int m_nDispatchDepth = 0;
    CReplySlotTable m_replies;
    int m_nWaitDepth = 0;
    BOOL m_bLoginPending = FALSE;
    int m_nReplyTimeout = 30;
    BOOL m_bShowMessages = TRUE;  // also asks the time-out question
    BOOL m_bPrompt2 = FALSE;
    BOOL m_bPump = TRUE;
    volatile LONG* m_pCancelFlag = nullptr;
    BOOL m_bCancelled = FALSE;
    int m_nCloseError = KQ_ERR_NOT_CONNECTED;
    KQTextCallback m_pfnText = nullptr;
    KQIdCallback m_pfnId = nullptr;
    BOOL m_bLoginStatus = TRUE;
    // Connecting.
    CConnectAttempt m_connect;
    int m_nConnectState = 0;  // 0 idle or failed, 1 running, 2 connected
    BOOL m_bConnecting = FALSE;
    ProxySettings m_proxy;
    int m_nPort80 = 0;
    DWORD m_dwPort80Extra = 0;
    BOOL m_bInClose = FALSE;
    BOOL m_bRegistered = FALSE;
    // Client objects.
    IKQTicker* m_pTicker = nullptr;
    IKQChatUsers* m_pChat = nullptr;
    BOOL m_bTipsPages = TRUE;
    std::unique_ptr<IKQTipsWindow> m_pTipsWindow;
    CString m_strOwnRecordName;
    FramePtr m_loginReply;
};
