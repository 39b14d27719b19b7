/*
 * Lets the user enter an amount, shows what it is worth at the current rate and sends a request
 * for it. The dialog is opened either with a bare rate or with a server message, and m_pRequest
 * remembers which, since it marks the request sent. Each edit runs UpdateWorth; the exchange
 * button runs the amount through CheckExchangeAmount, which may refuse it or trim it before it is
 * sent. Both openers turn away a rate below 1, on which the worth division relies.
 */
#include "client/windows/ExchangeDlg.h"

#include "client/app/Notices.h"
#include "client/theme/Theme.h"
#include "client/windows/WindowTheme.h"
#include "host/afx/ControlMaps.h"
#include "host/afx/DataExchange.h"
#include "host/gdi/gdi.h"
#include "host/user/messages.h"
#include "platform/log/LogFile.h"

#include <algorithm>

namespace {

constexpr int kCorner = 63;
constexpr UINT kWorthText = 13202;
constexpr UINT kBalanceText = 13203;
constexpr UINT kRequestedText = 13204;
constexpr UINT kLinkText = 13205;
constexpr UINT kBelowMinimumText = 13193;
constexpr UINT kTrimmedText = 13194;
constexpr UINT kAboveMostText = 13225;
constexpr COLORREF kEditText = 0x00C0FF;

// Skins 0 to 2 index the table; any other number takes the caller's default.
COLORREF ByOwnSkin(const COLORREF (&colours)[3], COLORREF def)
{
    const int skin = CurrentSkinBack();
    return skin >= 0 && skin < 3 ? colours[skin] : def;
}

const COLORREF kLinkColours[3] = {0xBD4BFF, 0xFFB348, 0x00DF93};
const COLORREF kStaticColours[3] = {0xFBC2F6, 0xF4DDB9, 0xABE6C0};
const COLORREF kEditBack[3] = {0x2C0B2B, 0x513828, 0x103018};

} // namespace

// Decides without touching the dialog. At rate 1000 and balance 50 the unit is 10 and the most is
// 500: 600 is refused with 500 in the notice, 250 passes without one, and 255 passes as 250 with
// the trimmed notice. A notice therefore does not mean refusal; callers must look at send.
ExchangeCheck CheckExchangeAmount(int amount, int minimum, int rate, const LONGLONG* balance)
{
    ExchangeCheck check;
    if (amount <= 0 || amount < minimum) {
        check.noticeId = kBelowMinimumText;
        check.noticeValue = minimum > 0 ? minimum : 1;
        return check;
    }
    // With no balance to check against, the result goes back before send is set and with no
    // notice.
    if (balance == nullptr)
        return check;
    // Below a rate of 100 a unit is worth nothing: the most is 0 and every amount is refused,
    // before the unit divides anything.
    const LONGLONG unit = rate / 100;
    // The unit is 64 bits wide, so the product with a large balance does not overflow an int.
    const LONGLONG most = unit * *balance;
    if (LONGLONG(amount) > most || unit <= 0) {
        check.noticeId = kAboveMostText;
        check.noticeValue = most;
        return check;
    }
    check.send = true;
    check.amount = DWORD(amount);
    if (amount % unit != 0) {
        check.amount = DWORD(amount - amount % unit);
        check.noticeId = kTrimmedText;
        check.noticeValue = check.amount;
    }
    return check;
}

FramePtr BuildExchangeRequest(DWORD amount, bool fromServer)
{
    // The extra bit tells a request that answers a server message from one the user opened.
    const DWORD word = fromServer ? (amount | kExchangeFromServerBit) : amount;
    return MakeFrame(kExchangeRequestId, &word, sizeof(word));
}

BEGIN_MESSAGE_MAP(CExchangeDlg, CThemedDialog)
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CExchangeDlg::CExchangeDlg(CWnd* parent) : CThemedDialog(IDD, parent) {}

CExchangeDlg::~CExchangeDlg()
{
    if (m_brEdit)
        DeleteObject(m_brEdit);
}

INT_PTR CExchangeDlg::DoModalWithRate(int rate)
{
    if (rate < 1)
        return IDCANCEL;
    m_nRate = rate;
    // The smallest amount is one unit: 10 for a rate of 1000.
    m_nMinimum = rate / 100;
    m_pRequest = nullptr;
    return DoModal();
}

INT_PTR CExchangeDlg::DoModalWithRequest(const ServerMessage* message)
{
    const CBodyReader body(message);
    // The rate is read at offset 4 and the minimum at offset 0; a rate of 0 keeps the dialog from
    // opening.
    const DWORD rate = body.U32Or(4);
    // A rate past the signed range is as unusable as none.
    if (rate == 0 || rate > 0x7FFFFFFF)
        return IDCANCEL;
    const int minimum = int(body.U32Or(0));
    m_nRate = int(rate);
    // A minimum of 0, or one that turns negative as an int, is replaced by one unit of the rate.
    m_nMinimum = minimum > 0 ? minimum : m_nRate / 100;
    // Only the pointer is kept and OnInitDialog reads through it, so the message must outlive the
    // modal loop.
    m_pRequest = message;
    return DoModal();
}

// False when no balance source is set or when the source itself reports failure.
bool CExchangeDlg::QueryBalance(LONGLONG* balance) const
{
    return m_balance && m_balance(balance);
}

void CExchangeDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kAmountId, m_nAmount);
}

BOOL CExchangeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CTheme* theme = Theme();
    HBITMAP background = theme ? theme->Bmp("ExchangeWnd.bmp") : nullptr;
    if (!PrepareImage(background, kCorner)) {
        EndDialog(-1);
        return FALSE;
    }
    LONGLONG balance = 0;
    if (QueryBalance(&balance))
        SetItemFromString(kBalanceId, kBalanceText, balance);
    // Shows the minimum as the server sent it, not the replacement worked out in
    // DoModalWithRequest; without a message it shows 0.
    SetItemFromString(kRequestedId, kRequestedText, m_pRequest ? CBodyReader(m_pRequest).U32Or(0) : 0u);
    if (m_link.SubclassDlgItem(kLinkId, this)) {
        const COLORREF colour = ByOwnSkin(kLinkColours, 0xBD4BFF);
        m_link.SetColors(colour, colour);
        CString text;
        if (text.LoadString(kLinkText))
            m_link.SetWindowText(text);
    }
    m_nAmount = m_nMinimum > 0 ? m_nMinimum : 1;
    SendDlgItemMessage(kAmountId, EM_LIMITTEXT, kMaxAmountChars, 0);
    PlaceButton(m_buttons[0], kExchangeId, theme->Bmp("ExchangeBtn0.bmp"), 52, 89);
    PlaceButton(m_buttons[1], kCancelId, theme->Bmp("ExchangeBtn1.bmp"), 200, 89);
    PlaceButton(m_buttons[2], kCloseId, theme->Bmp("ExchangeBtn2.bmp"), 303, 6);
    // Writes m_nAmount into the edit field. It has to precede UpdateWorth, which reads the amount
    // back from that field.
    UpdateData(FALSE);
    UpdateWorth();
    CopyBackground(background);
    CenterWindow();
    return TRUE;
}

void CExchangeDlg::UpdateWorth()
{
    // While the field is empty or missing, the last worth stays on display.
    if (GetSafeHwnd() == nullptr || GetDlgItem(kAmountId) == nullptr ||
        GetDlgItem(kAmountId)->GetWindowTextLength() == 0)
        return;
    BOOL read = FALSE;
    const int amount = int(GetDlgItemInt(kAmountId, &read, TRUE));
    if (!read)
        return;
    m_nAmount = amount;
    // Amount 250 at rate 1000 is worth 250 * 100 / 1000 = 25. The product is taken in 64 bits
    // because a large amount times 100 would overflow an int.
    SetItemFromString(kWorthId, kWorthText, int(LONGLONG(m_nAmount) * 100 / m_nRate));
    InvalidateItem(kWorthId);
}

void CExchangeDlg::OnExchange()
{
    BOOL read = FALSE;
    const int amount = int(GetDlgItemInt(kAmountId, &read, TRUE));
    if (!read)
        return;
    m_nAmount = amount;
    LONGLONG balance = 0;
    // The balance is asked for at every press, so the limit follows changes made while the dialog
    // is open.
    const bool game = QueryBalance(&balance);
    const ExchangeCheck check = CheckExchangeAmount(m_nAmount, m_nMinimum, m_nRate, game ? &balance : nullptr);
    if (check.noticeId != 0) {
        CString format, text;
        format.LoadString(check.noticeId);
        text.Format(format, check.noticeValue);
        // A trimmed amount goes into the field before the message, so the user sees the figure
        // that is about to be sent.
        if (check.send) {
            m_nAmount = int(check.amount);
            SetDlgItemInt(kAmountId, check.amount, FALSE);
        }
        ShowMessage(text, 0);
    }
    if (!check.send)
        return;
    FramePtr request = BuildExchangeRequest(check.amount, m_pRequest != nullptr);
    if (!request || !m_sender) {
        TheLog().Printf("【CExchangeDlg::OnExchange】the exchange request cannot be sent");
        return;
    }
    // The dialog stays open after sending; only cancel or close ends it.
    m_sender(*request);
}

BOOL CExchangeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kExchangeId:
        OnExchange();
        return TRUE;
    case kCancelId:
    case kCloseId:
        EndDialog(IDCANCEL);
        return TRUE;
    case kAmountId:
        if (HIWORD(wParam) == EN_CHANGE)
            UpdateWorth();
        return TRUE;
    default:
        return CThemedDialog::OnCommand(wParam, lParam);
    }
}

HBRUSH CExchangeDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    const int id = wnd ? wnd->GetDlgCtrlID() : 0;
    if (id == kAmountId) {
        const COLORREF back = ByOwnSkin(kEditBack, 0x2C0B2B);
        // Made once for the dialog's life, freed on destroy.
        if (m_brEdit == nullptr)
            m_brEdit = CreateSolidBrush(back);
        dc->SetBkColor(back);
        dc->SetTextColor(kEditText);
        return m_brEdit;
    }
    // Tested before the general static case so that the link keeps its own colour.
    if (id == kLinkId) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(ByOwnSkin(kLinkColours, 0xBD4BFF));
        return m_brNull;
    }
    if (ctlColor == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(ByOwnSkin(kStaticColours, dc->GetTextColor()));
        return m_brNull;
    }
    return CThemedDialog::OnCtlColor(dc, wnd, ctlColor);
}

void CExchangeDlg::OnDestroy()
{
    if (m_brEdit) {
        DeleteObject(m_brEdit);
        // Cleared so that the destructor does not delete the brush a second time.
        m_brEdit = nullptr;
    }
    CThemedDialog::OnDestroy();
}
