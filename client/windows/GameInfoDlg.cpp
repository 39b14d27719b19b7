/*
 * Runs one modal exchange with the server: the message body is unpacked into a GameInfoValues, the
 * numbers are formatted into the controls during dialog setup, and OnOK sends a reply without a
 * body. DoModalWithInfo stores the pointer that OnInitDialog reads, so the message has to stay
 * alive until that call returns.
 */
#include "client/windows/GameInfoDlg.h"

#include "client/theme/Theme.h"
#include "platform/log/LogFile.h"

namespace {

constexpr int kCorner = 63;
constexpr char kBackground[] = "MessageDlg2.bmp";
constexpr char kButton[] = "MessageBtn4.bmp";

} // namespace

bool ReadGameInfo(const ServerMessage* message, GameInfoValues* values)
{
    const CBodyReader body(message);
    // The full 16 bytes are checked before the first read, so a short body leaves values untouched
    // and OnInitDialog goes on with the zeros it started from.
    if (values == nullptr || !body.Has(0, 16))
        return false;
    body.U32(0, &values->valueA);
    body.U32(4, &values->valueB);
    body.U16(8, &values->countA);
    body.U16(10, &values->countB);
    body.U16(12, &values->countC);
    body.U16(14, &values->selector);
    return true;
}

CGameInfoDlg::CGameInfoDlg(CWnd* parent) : CThemedDialog(IDD, parent) {}

INT_PTR CGameInfoDlg::DoModalWithInfo(const ServerMessage* message)
{
    m_pInfo = message;
    // Reset for each run, so a reused dialog object can answer again.
    m_nSent = 0;
    return DoModal();
}

BOOL CGameInfoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CTheme* theme = Theme();
    HBITMAP background = theme ? theme->Bmp(kBackground) : nullptr;
    if (!PrepareImage(background, kCorner)) {
        EndDialog(-1);
        return FALSE;
    }
    PlaceButton(m_button, kOkId, theme->Bmp(kButton), 248, 80);
    GameInfoValues info;
    if (!ReadGameInfo(m_pInfo, &info))
        TheLog().Printf("【CGameInfoDlg::OnInitDialog】the game information is short: the values show 0");
    SetItemFromString(1015, 13197, m_gameValue ? m_gameValue() : 0);
    SetItemFromString(1016, 13198, info.Remaining());
    SetItemFromString(1017, 13199, unsigned(info.Total()));
    SetItemFromString(1019, 13200, unsigned(info.countA), unsigned(info.valueA));
    SetItemFromString(1033, 13307);
    if (m_link.SubclassDlgItem(kLinkId, this)) {
        m_link.SetColors(0xFFFFFF, 0xFFFFFF);
        CString text;
        if (text.LoadString(13201))
            m_link.SetWindowText(text);
    }
    CopyBackground(background);
    CenterWindow();
    return TRUE;
}

void CGameInfoDlg::OnOK()
{
    // Enter and the button both end here; the dialog answers once.
    if (m_nSent == 0) {
        // Counted before the send, so an OnOK that arrives meanwhile sends nothing; a failed send
        // counts too, and the dialog still closes.
        ++m_nSent;
        FramePtr reply = AllocFrame(kGameInfoReplyId, 0);
        if (reply && m_sender)
            m_sender(*reply);
        else
            TheLog().Printf("【CGameInfoDlg::OnOK】the reply cannot be sent");
    }
    EndDialog(IDOK);
}

BOOL CGameInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The button's id is 189, not IDOK, so it is led to OnOK by hand and shares the single reply
    // with Enter.
    if (LOWORD(wParam) == kOkId) {
        OnOK();
        return TRUE;
    }
    return CThemedDialog::OnCommand(wParam, lParam);
}
