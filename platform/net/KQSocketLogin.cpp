// Start-up, the login and the small control messages of CKQSocket.

#include "platform/net/KQSocket.h"

#include "host/kernel/clock.h"
#include "host/kernel/cmdline.h"
#include "platform/CodePageConverter.h"
#include "platform/log/LogFile.h"
#include "platform/net/LaunchRecord.h"
#include "platform/net/LoginRequest.h"
#include "platform/settings/GamePaths.h"
#include "platform/ui/PlatformUi.h"

#include <cstring>

namespace {

constexpr UINT IDS_CONNECTING = 29908;
constexpr UINT IDS_LAUNCH_RECORD_INVALID = 29912;
constexpr UINT IDS_LOGGING_IN = 29913;
constexpr UINT IDS_LOGIN_FAILED = 29914;
constexpr UINT IDS_LOGIN_REFUSED = 29915;

constexpr DWORD kKeepAlive = 0x201;
constexpr DWORD kQuit = 0x202;
constexpr DWORD kLeave = 0x203;
constexpr DWORD kReady = 0x208;
constexpr DWORD kTrusteeship = 0x21A;
constexpr DWORD kResultChoice = 0x174;

// Shared by all sockets of the process. An accepted login overwrites it, and closing a connection
// does not set it back here.
WORD g_protocolValue = 2;  // UI thread
// All zero until SocketInit runs, so the version tests take the branch for old libraries until
// then.
WSADATA g_socketLibrary{};

// The login's wait window and wait cursor, when the toolkit installed them.
class CLoginWaitNotice {
public:
    // Without an installed toolkit m_ui is null and each method does nothing.
    explicit CLoginWaitNotice(BOOL showStatus) : m_ui(GetPlatformUi()), m_bShowStatus(showStatus)
    {
        if (!m_ui)
            return;
        m_ui->ShowWaitWindow(IsSkinEnabled());
        Status(IDS_CONNECTING);
        m_ui->DoWaitCursor(TRUE);
    }
    // Runs on every way out of DoLogin, so the wait cursor is always taken back. The window may be
    // gone by then, which m_bWindow remembers.
    ~CLoginWaitNotice()
    {
        if (!m_ui)
            return;
        m_ui->DoWaitCursor(FALSE);
        DestroyWindow();
    }
    void Status(UINT id)
    {
        if (!m_ui || !m_bShowStatus || !m_bWindow)
            return;
        CString text;
        text.LoadString(id);
        m_ui->SetWaitText(text);
    }
    void DestroyWindow()
    {
        if (m_ui && m_bWindow)
            m_ui->DestroyWaitWindow();
        m_bWindow = false;
    }

private:
    IPlatformUi* m_ui;
    BOOL m_bShowStatus;
    bool m_bWindow = true;
};

} // namespace

WORD GetLoginProtocolValue()
{
    return g_protocolValue;
}

WSADATA& KQSocketLibraryData()
{
    return g_socketLibrary;
}

BOOL CKQSocket::SocketInit()
{
    // Asks for version 1.1, but wHighVersion reports the highest version the library supports, and
    // that is what the linger and hard-close tests read.
    return WSAStartup(0x0101, &g_socketLibrary) == 0 ? TRUE : FALSE;
}

void CKQSocket::SetCallbacks(KQTextCallback textCallback, KQIdCallback idCallback)
{
    m_pfnText = textCallback;
    m_pfnId = idCallback;
}

int CKQSocket::SetOption(int option, int value)
{
    // Other options change nothing and return their number less one: 5 gives 4. Option 1 returns
    // the new flag, 0 or 1.
    if (option != 1)
        return option - 1;
    m_bLoginStatus = value != 0;
    return m_bLoginStatus;
}

BOOL CKQSocket::Login()
{
    size_t fields = GetCommandLineArgs().size();
    // Only a command line of 14 or 15 fields loads the launch record. With another count the login
    // uses the record as it already stands.
    if ((fields == 14 || fields == 15) && !LoadLaunchRecord()) {
        if (m_bShowMessages)
            ShowId(IDS_LAUNCH_RECORD_INVALID, 0x10, -1);
        return FALSE;
    }
    return DoLogin(TheLaunchRecord(), &m_nPlayerCount, &m_pSeatRecords, &m_dwLoginExtraLength, &m_pLoginExtra,
                   &m_dwLoginTrailing, &m_pLoginAfter, &m_dwLoginAfterLength);
}

// Connects, sends the login request and keeps its reply. On failure only after and afterLength are
// sure to be cleared; the other outputs may keep their old values.
BOOL CKQSocket::DoLogin(LaunchRecord& record, int* count, BYTE** records, DWORD* extraLength, BYTE** extra,
                        DWORD* trailing, BYTE** after, DWORD* afterLength)
{
    if (after)
        *after = nullptr;
    if (afterLength)
        *afterLength = 0;
    CLoginWaitNotice notice(m_bLoginStatus);
    if (!Connect(record.m_szServerAddr, record.m_wServerPort, TRUE))
        return FALSE;
    notice.Status(IDS_LOGGING_IN);
    // The window goes before the wait for the reply, while the wait cursor stays until the
    // function returns.
    notice.DestroyWindow();
    FramePtr request = BuildLoginRequest(record);
    FramePtr reply;
    if (!request || !SendRequest(request.get(), ReplyWait::Keep, &reply) || !reply)
        return FALSE;
    // The client turns notifications on again once its main window exists.
    PauseNotify();
    // The result is the low byte of the extra word: 0x80000001 gives result 1, and its top bit
    // later sets m_bLoginFlag31.
    BYTE result = BYTE(reply->Extra() & 0xFF);
    if (result == 1) {
        KQByteView rest;
        // The reply is given away here and must not be used afterwards. If storing fails, rest
        // stays null and 0.
        BOOL stored = StoreLoginReply(std::move(reply), count, records, extraLength, extra, trailing, &rest);
        if (after)
            *after = rest.data;
        if (afterLength)
            *afterLength = rest.length;
        return stored;
    }
    TheLog().Printf("【CKQSocket::DoLogin】login refused (%u)", result);
    Close();
    if (m_bShowMessages)
        ShowId(result == 4 ? IDS_LOGIN_REFUSED : IDS_LOGIN_FAILED, 0x10, -1);
    return FALSE;
}

// The body is a u16 count, a u16 protocol value, the records, a u32 block length, the block, a u32
// trailing word and the rest. With two 48-byte records and a 10-byte block, the block length is at
// 100, the block at 104, the trailing word at 114 and the rest at 118.
BOOL CKQSocket::StoreLoginReply(FramePtr reply, int* count, BYTE** records, DWORD* extraLength, BYTE** extra,
                                DWORD* trailing, KQByteView* after)
{
    CBodyReader body(reply.get());
    WORD n = 0;
    WORD protocol = 0;
    // The count comes from the wire, so the records must fit the body before one is touched. A
    // rejected reply leaves the protocol value unchanged.
    if (!body.U16(0, &n) || !body.U16(2, &protocol) || !body.Has(4, DWORD(n) * KQ_LOGIN_RECORD_SIZE)) {
        TheLog().Printf("【CKQSocket::DoLogin】reply of %u bytes cannot hold its %u user records", body.Length(), n);
        Close();
        if (m_bShowMessages)
            ShowId(IDS_LOGIN_FAILED, 0x10, -1);
        return FALSE;
    }
    g_protocolValue = protocol;
    BYTE* base = reply->Body();
    const UINT local = GetLocalCodePage();
    for (WORD i = 0; i < n; ++i) {
        BYTE* record = base + 4 + size_t(i) * KQ_LOGIN_RECORD_SIZE;
        record[KQ_LOGIN_RECORD_SIZE - 1] = 0;  // the name ends inside its record
        if (!IsCodePageConverterLoaded())
            continue;
        DWORD word0 = 0;
        std::memcpy(&word0, record, 4);
        // The upper half of the first word carries the name's code page. 0x03A80005 means code
        // page 936, and 5 remains once the upper half is cleared below. The name is converted in
        // place within its 24 bytes.
        UINT codePage = HIWORD(word0);
        if (codePage != 0 && codePage != local)
            GetTranDatCodePage()(reinterpret_cast<LPSTR>(record + 24), 24, codePage, local, CODECVT_DEFAULT_CHAR);
        word0 &= 0xFFFF;
        std::memcpy(record, &word0, 4);
    }
    DWORD at = 4 + DWORD(n) * KQ_LOGIN_RECORD_SIZE;
    DWORD blockLength = 0;
    // A block that is missing or runs past the end counts as absent: its outputs become null or 0,
    // but the login still succeeds.
    bool hasBlock = body.U32(at, &blockLength) && body.Has(at + 4, blockLength);
    if (!hasBlock && body.Length() > at)
        TheLog().Printf("【CKQSocket::DoLogin】extra block of %u bytes runs past the reply", blockLength);
    DWORD trailingAt = at + 4 + (hasBlock ? blockLength : 0);
    if (count)
        *count = n;
    if (records)
        *records = n ? base + 4 : nullptr;
    if (extraLength)
        *extraLength = hasBlock ? blockLength : 0;
    if (extra)
        *extra = hasBlock ? base + at + 4 : nullptr;
    if (trailing)
        *trailing = hasBlock ? body.U32Or(trailingAt, 0) : 0;
    if (after) {
        bool hasRest = hasBlock && body.Has(trailingAt, 4);
        after->data = hasRest ? base + trailingAt + 4 : nullptr;
        // A body that ends right after the trailing word gives length 0.
        after->length = hasRest ? body.Length() - trailingAt - 4 : 0;
    }
    m_dwLoginExtraWord = reply->Extra();
    m_bLoginFlag31 = (m_dwLoginExtraWord & 0x80000000) != 0;
    // The outputs point into this reply, so they hold only as long as m_loginReply keeps it. The
    // next accepted login replaces it.
    m_loginReply = std::move(reply);
    return TRUE;
}

BOOL CKQSocket::SendEmpty(DWORD id)
{
    FramePtr frame = AllocFrame(id, 0);
    return frame && SendRequest(frame.get());
}

BOOL CKQSocket::SendKeepAlive()
{
    return IsOpen() && SendEmpty(kKeepAlive);
}

BOOL CKQSocket::SendReady()
{
    return IsOpen() && SendEmpty(kReady);
}

BOOL CKQSocket::SendQuitAndClose()
{
    return SendEmptyAndHardClose(kQuit);
}

BOOL CKQSocket::SendLeaveAndClose()
{
    return SendEmptyAndHardClose(kLeave);
}

BOOL CKQSocket::SendEmptyAndHardClose(DWORD id)
{
    // The connection is closed even when the send failed; the result tells only about the send.
    BOOL sent = SendEmpty(id);
    HardClose();
    return sent;
}

// Lets what was sent reach the server before the socket goes: a blocking close that lingers.
void CKQSocket::HardClose()
{
    if (KQSocketLibraryData().wHighVersion < 0x0200) {
        Sleep(2000);
    } else if (IsOpen()) {
        // Notifications must go first, because WinSock refuses to make a socket blocking while
        // they are selected. Once blocking, closesocket waits for unsent data within the linger
        // time set by Connect.
        AsyncSelect(0);
        SOCKET raw = Detach();
        ULONG blocking = 0;
        ioctlsocket(raw, FIONBIO_REQUEST, &blocking);
        closesocket(raw);
    }
    // After Detach the object no longer owns the handle, so this does not close it a second time.
    Close();
}

BOOL CKQSocket::SendTrusteeship()
{
    const char* name = TheLaunchRecord().m_szUserName;
    // Takes 20 bytes whatever the name's length.
    FramePtr request = MakeFrame(kTrusteeship, name, 20);
    FramePtr reply;
    BOOL sent = request && SendRequest(request.get(), ReplyWait::Keep, &reply, kTrusteeship | KQ_REPLY_BIT);
    if (!sent || !reply) {
        // The user is told that leaving failed, as if the server had said so.
        reply = MakeFrame(kTrusteeship | KQ_REPLY_BIT, name, 20, 0);
        if (!reply)
            return FALSE;
    }
    // A real reply and the made-up one take the same path, but the return value still reports
    // whether the request succeeded.
    OnTrusteeshipExitReply(reply.get());
    return sent;
}

BOOL CKQSocket::SendResultChoice(int choice, DWORD value)
{
    // One flag is set per choice: choice 3 with value 50 gives {50, 0, 0, 0, 1, 0, 0}. A choice
    // outside 1 to 4 sets none.
    DWORD body[7] = {value, 0, choice == 1, choice == 2, choice == 3, 0, choice == 4};
    FramePtr frame = MakeFrame(kResultChoice, body, sizeof(body));
    if (!frame)
        return FALSE;
    int size = int(frame->TotalSize());
    // Goes straight to Send, and a partial send counts as failure.
    return Send(frame.get(), size) == size;
}
