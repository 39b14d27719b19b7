// The platform's own messages: notices and questions, players dropping and coming back, process
// registration, tips pages, the user's record, trusteeship, scores and the server's close
// notice. Every body is read through a bounded reader; a body too short for its message is
// logged and the message dropped.

#include "platform/net/KQSocket.h"

#include "host/kernel/module.h"
#include "host/kernel/sync.h"
#include "host/user/winuser.h"
#include "platform/CodePageConverter.h"
#include "platform/log/LogFile.h"
#include "platform/net/LaunchRecord.h"
#include "platform/settings/LangRsc.h"
#include "platform/settings/OpenPage.h"
#include "platform/settings/SharedRegistry.h"
#include "platform/ui/MsgBoxFrontEnd.h"

#include <cstring>

namespace {

constexpr DWORD kTransforms = 0x160;
constexpr DWORD kRegister = 0x1A1;
constexpr DWORD kOpenUrl = 0x225;
constexpr DWORD kPlayerDropped = 0x229;
constexpr DWORD kPlayerBack = 0x22A;
constexpr DWORD kCloseAllowed = 0x22D;
constexpr DWORD kNoticeWithInput = 0x230;
constexpr DWORD kLocalAddress = 0x231;
constexpr DWORD kNotice = 0x234;
constexpr DWORD kOwnRecord = 0x244;
constexpr DWORD kTipsPage = 0x249;
constexpr DWORD kQuitReply = 0x80000202;
constexpr DWORD kGameClosed = 0x80000219;
constexpr DWORD kTrusteeshipExit = 0x8000021A;
constexpr DWORD kTrusteeshipState = 0x8000021B;
constexpr DWORD kExitResult = 0x8000021C;
constexpr DWORD kScoreList = 0x80000233;

constexpr DWORD kNoValue = 0xFFFFFFFF;
constexpr DWORD kTipsBody = 648;  // title 0-127, address 128-639, two words at 640 and 644
constexpr DWORD kScoreEntry = 28;

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

CString FormatText(UINT id, LPCSTR argument)
{
    CString text;
    text.Format(LoadText(id), argument ? argument : "");
    return text;
}

void LogShort(LPCSTR what, const ServerMessage* frame)
{
    TheLog().Printf("【CKQSocket::OnPlatformMessage】%s 0x%08X: body of %u bytes too short", what, frame->m_dwId,
                    frame->m_dwLength);
}

} // namespace

BOOL CKQSocket::OnPlatformMessage(ServerMessage* frame)
{
    CBodyReader body(frame);
    switch (frame->m_dwId) {
    case kTransforms: OnTransforms(); return TRUE;
    case kRegister: RegisterMPID(frame); return TRUE;
    case kOpenUrl: OnOpenUrl(frame); return TRUE;
    case kPlayerDropped:
        Ticker("[%s] 断线了...", body.Text(0));
        OnPlayerDropped(frame);
        return TRUE;
    case kPlayerBack:
        Ticker("[%s] 断线后回来了", body.Text(0));
        OnPlayerBack(frame);
        return TRUE;
    case kCloseAllowed:
        if (DWORD allowed = 0; body.U32(0, &allowed))
            m_bCloseAllowed = BOOL(allowed);
        else
            LogShort("close permission", frame);
        return TRUE;
    case kNoticeWithInput: OnNoticeWithInput(frame); return TRUE;
    case kLocalAddress: OnLocalAddressQuery(); return TRUE;
    case kNotice: OnNotice(frame); return TRUE;
    case kOwnRecord: OnOwnUserRecord(frame); return TRUE;
    case kTipsPage:
        if (!m_bTipsPages)
            return FALSE;
        OnTipMessage(frame);
        return TRUE;
    case kQuitReply: OnQuitReply(frame); return FALSE;
    case kGameClosed: OnGameClosedByServer(); return TRUE;
    case kTrusteeshipExit: OnTrusteeshipExitReply(frame); return TRUE;
    case kTrusteeshipState: OnTrusteeshipState(frame); return TRUE;
    case kExitResult: m_dwExitResult = frame->Extra(); return TRUE;
    case kScoreList: OnScoreList(frame); return TRUE;
    case KQ_CLOSE_NOTICE: OnCloseNotice(frame); return FALSE;
    default:
        // Not one of the platform's: the game's socket takes it from here. Nothing is logged, as
        // this is the path of every game frame.
        return FALSE;
    }
}

// The server may send two routines of machine code to run over every byte sent and received.
// Such code is never run here: the connection ends and the user is told.
void CKQSocket::OnTransforms()
{
    TheLog().Printf("【CKQSocket::OnPlatformMessage】stream transforms (0x%X) refused: connection closed", kTransforms);
    OnClose(WSAEOPNOTSUPP);
}

void CKQSocket::DropConnection(int)
{
    if (!IsOpen())
        return;
    m_nCloseReason = 6;
    OnClose(-1);
}

void CKQSocket::OnPlayerDropped(const ServerMessage* frame)
{
    PauseNotify();
    ShowText(FormatText(29929, CBodyReader(frame).Text(0)), 0, 5);
    ResumeNotify();
}

void CKQSocket::OnPlayerBack(const ServerMessage* frame)
{
    PauseNotify();
    ShowText(FormatText(29930, CBodyReader(frame).Text(0)), 0, 5);
    ResumeNotify();
}

void CKQSocket::OnTrusteeshipCancelReply(const ServerMessage*) {}

void CKQSocket::OnTrusteeshipReply(const ServerMessage*) {}

void CKQSocket::OnGameClosedByServer()
{
    m_bCloseAllowed = TRUE;
    m_bServerClosed = TRUE;
    if (m_bShowMessages)
        ShowId(29934, 0x40, 0);
    CloseMainWindow();
}

CString CKQSocket::ExecutableFileName()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof(path));
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '/')
            name = p + 1;
    }
    return CString(name);
}

void CKQSocket::RegisterMPID(const ServerMessage*)
{
    m_bRegistered = TRUE;
    RegisterGameProcess(ExecutableFileName(), GetCurrentProcessId(), TRUE);
}

void CKQSocket::OnTipMessage(const ServerMessage* frame)
{
    CBodyReader body(frame);
    if (!body.Has(0, kTipsBody)) {
        LogShort("tips page", frame);
        return;
    }
    PauseNotify();
    CString url = body.Text(128, 512);
    if (!url.IsEmpty()) {
        if (!m_pTipsWindow)
            m_pTipsWindow = MakeTipsWindow(GetMainWindowHandle());
        if (m_pTipsWindow) {
            m_pTipsWindow->Open(body.U32Or(640), body.U32Or(644));
            m_pTipsWindow->SetTitleText(body.Text(0, 128));
            m_pTipsWindow->Navigate(url);
        }
    }
    ResumeNotify();
}

void CKQSocket::OnOpenUrl(const ServerMessage* frame)
{
    CBodyReader body(frame);
    if (!body.Has(0, 28)) {
        LogShort("page question", frame);
        return;
    }
    DWORD word[7];
    for (DWORD i = 0; i < 7; ++i)
        word[i] = body.U32Or(4 * i);
    CString question = body.Text(28);
    DWORD urlAt = 28;
    bool asked = word[0] != kNoValue;
    if (word[0] == 0) {
        // The inline question, in the code page stored after it (936 when none is there).
        const BYTE* raw = body.Bytes(28, body.Length() - 28);
        urlAt = 28 + DWORD(strnlen(reinterpret_cast<const char*>(raw), body.Length() - 28)) + 1;
        DWORD codePage = 936;
        if (word[6] <= body.Length() - 28)
            body.U32(28 + word[6], &codePage);
        UINT local = GetLocalCodePage();
        if (IsCodePageConverterLoaded() && codePage != local && !question.IsEmpty()) {
            CString converted;
            int room = question.GetLength() * 2 + 2;
            GetTranStrCodePage()(question, converted.GetBuffer(room), room, codePage, local, CODECVT_DEFAULT_CHAR);
            converted.ReleaseBuffer();
            question = converted;
        }
    } else if (asked) {
        question = GetLangRscString(int(word[0]));
    }
    bool matched = true;
    if (asked)
        matched = DWORD(ShowText(question, word[1], 0)) == word[2];
    if (word[3] != kNoValue && matched)
        OpenPageURL(body.Text(urlAt));
    if (word[4] != 0)
        Close();
    if (word[5] != 0) {
        m_bCloseAllowed = TRUE;
        m_bServerClosed = TRUE;
        DropConnection();
    }
}

void CKQSocket::OnNoticeWithInput(const ServerMessage* frame)
{
    CBodyReader body(frame);
    if (body.Length() <= 16) {
        if (body.Length() < 16)
            LogShort("notice", frame);
        return;
    }
    DWORD cookie = body.U32Or(0);
    BOOL wantInput = body.U32Or(12) != 0;
    CString input;
    int result = 0;
    {
        CInputHold hold(this);
        result = KQNoticeBox(body.Text(16), body.U32Or(4), int(body.U32Or(8)), wantInput ? &input : nullptr);
    }
    DWORD inputBytes = input.IsEmpty() ? 0 : DWORD(input.GetLength()) + 1;
    FramePtr reply = AllocFrame(kNoticeWithInput | KQ_REPLY_BIT, 8 + inputBytes, 0);
    if (!reply)
        return;
    DWORD head[2] = {cookie, DWORD(result)};
    std::memcpy(reply->Body(), head, 8);
    if (inputBytes)
        std::memcpy(reply->Body() + 8, LPCSTR(input), inputBytes);
    SendRequest(reply.get());
}

void CKQSocket::OnLocalAddressQuery()
{
    sockaddr_in local{};
    int size = sizeof(local);
    if (!GetSockName(reinterpret_cast<sockaddr*>(&local), &size))
        return;
    FramePtr reply = AllocFrame(kLocalAddress | KQ_REPLY_BIT, 8, 0);
    if (!reply)
        return;
    DWORD port = local.sin_port;  // network order, in the word's low half
    std::memcpy(reply->Body(), &local.sin_addr.s_addr, 4);
    std::memcpy(reply->Body() + 4, &port, 4);
    SendRequest(reply.get());
}

void CKQSocket::OnNotice(const ServerMessage* frame)
{
    CBodyReader body(frame);
    if (!body.Has(0, 12)) {
        LogShort("notice", frame);
        return;
    }
    DWORD id = body.U32Or(0);
    UINT style = body.U32Or(4);
    int seconds = int(body.U32Or(8));
    PauseNotify();
    if (id == 0)
        ShowText(body.Text(12), style, seconds);
    else
        ShowId(id, style, seconds);
    ResumeNotify();
}

void CKQSocket::OnOwnUserRecord(const ServerMessage* frame)
{
    CBodyReader body(frame);
    if (!body.Has(0, sizeof(m_ownRecord))) {
        LogShort("user record", frame);
        return;
    }
    LPCSTR own = m_strOwnRecordName.IsEmpty() ? TheLaunchRecord().m_szUserName : LPCSTR(m_strOwnRecordName);
    if (body.Text(0, sizeof(m_ownRecord)).CompareNoCase(own) == 0)
        std::memcpy(m_ownRecord, body.Bytes(0, sizeof(m_ownRecord)), sizeof(m_ownRecord));
}

BOOL CKQSocket::IsOwnName(LPCSTR name) const
{
    return CString(name ? name : "").CompareNoCase(TheLaunchRecord().m_szUserName) == 0;
}

void CKQSocket::CloseMainWindow()
{
    if (HWND main = GetMainWindowHandle())
        SendMessage(main, WM_CLOSE, 0, 0);
}
