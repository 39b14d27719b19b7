// The server's replies about leaving a game: the quit reply, trusteeship, the score list and the
// close notice.

#include "platform/net/KQSocket.h"

#include "platform/log/LogFile.h"

namespace {

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// The trusteeship lines the ticker shows about other players, by kind.
LPCSTR TrusteeshipTickerLine(WORD kind)
{
    switch (kind) {
    case 0: return "[%s] 解除了托管状态";
    case 2: return "[%s] 因为超时进入了托管状态，现在由服务器暂时代他玩...";
    default: return "[%s] 进入了托管状态，现在由服务器暂时代他玩...";
    }
}

} // namespace

void CKQSocket::OnQuitReply(const ServerMessage* frame)
{
    Close();
    m_nCloseReason = 5;
    CString text;
    text.Format(LoadText(29919), LPCSTR(CBodyReader(frame).Text(0)));
    if (m_bShowMessages)
        ShowText(text, 0x10, 0);
    OnClose(-1);
}

void CKQSocket::OnTrusteeshipExitReply(const ServerMessage* frame)
{
    PauseNotify();
    CString name = CBodyReader(frame).Text(0);
    if (!IsOwnName(name)) {
        Ticker("[%s] 托管退出了游戏", name);
        OnTrusteeshipReply(frame);
    } else if (frame->Extra() == 1) {
        m_bTrusteeshipExit = TRUE;
        Close();
        CloseMainWindow();
    } else {
        ShowId(29944, 0, 5);
    }
    ResumeNotify();
}

void CKQSocket::OnTrusteeshipState(const ServerMessage* frame)
{
    CBodyReader body(frame);
    WORD kind = 0;
    WORD detail = 0;
    if (!body.U16(0, &kind) || !body.U16(2, &detail)) {
        TheLog().Printf("【CKQSocket::OnPlatformMessage】trusteeship notice of %u bytes too short", body.Length());
        return;
    }
    CString name = body.Text(4);
    PauseNotify();
    if (frame->Extra() != 1) {
        // The user's own request was not granted.
        if (kind == 1) {
            ShowId(29940, 0, 5);
        } else if (detail != 0) {
            CString text;
            text.Format(LoadText(29942), int(detail >> 8));
            ShowText(text, 0, 5);
        } else {
            ShowId(29941, 0, 5);
        }
        OnTrusteeshipCancelReply(frame);
        ResumeNotify();
        return;
    }
    OnTrusteeshipCancelReply(frame);
    if (!IsOwnName(name)) {
        Ticker(TrusteeshipTickerLine(kind), name);
    } else if (IsMainWindowVisible()) {
        ShowOwnTrusteeship(kind, detail);
    }
    ResumeNotify();
}

void CKQSocket::ShowOwnTrusteeship(WORD kind, WORD detail)
{
    if (kind == 0) {
        // String 29947 says the seat was handed over; kind 0 is the user taking it back.
        ShowText("您解除了托管状态。", 0x40, 5);
        return;
    }
    UINT id = kind == 1 ? 29943 : kind == 2 ? 29946 : 29947;
    CString text;
    text.Format(LoadText(id), int(detail & 0xFF), int(detail >> 8));
    ShowText(text, 0x40, kind == 1 || kind == 2 ? 0 : 5);
}

void CKQSocket::OnScoreList(const ServerMessage* frame)
{
    CBodyReader body(frame);
    DWORD count = body.Length() / 28;
    PauseNotify();
    if (m_pChat && m_pChat->HasWindow()) {
        for (DWORD i = 0; i < count; ++i)
            m_pChat->AddUser(body.Text(i * 28, 20), long(int(body.U32Or(i * 28 + 20))));
    }
    if (frame->Extra() == 1 && IsMainWindowVisible()) {
        CString text = LoadText(29945);
        for (DWORD i = 0; i < count; ++i)
            text.AppendFormat("[%s] : %d\n", LPCSTR(body.Text(i * 28, 20)), int(body.U32Or(i * 28 + 24)));
        ShowText(text, 0x40, 30);
    }
    ResumeNotify();
}

void CKQSocket::OnCloseNotice(const ServerMessage* frame)
{
    CString detail = CBodyReader(frame).Text(0);
    CString text;
    switch (frame->Extra()) {
    case 1:
        m_nCloseReason = 1;
        text.Format(LoadText(29920), LPCSTR(detail));
        break;
    case 2:
        m_nCloseReason = 2;
        text = LoadText(29917);
        break;
    case 4:
        m_nCloseReason = 3;
        if (IsOwnName(detail))
            text = LoadText(29918);
        else
            text.Format(LoadText(29935), LPCSTR(detail));
        break;
    case 8:
        m_nCloseReason = 4;
        text.Format(LoadText(29921), LPCSTR(detail));
        break;
    default:
        m_nCloseReason = 0;
        text = LoadText(29922);
        break;
    }
    TheLog().Printf("【CKQSocket::OnPlatformMessage】close notice %u", frame->Extra());
    Close();
    if (m_bShowMessages)
        ShowText(text, 0x10, 0);
    OnClose(-1);
}
