// The frame's child windows and popups: made at the frame's creation in the table's order, left
// out of the frame's paint where they paint themselves, and destroyed (window first, then the
// object) when the frame goes.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/theme/Theme.h"
#include "host/gdi/gdi.h"
#include "host/kernel/resource.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"
#include "platform/settings/LangRsc.h"

namespace {

constexpr UINT kWindowIcon = 122;
// WM_SETICON's sizes.
constexpr WPARAM kIconSmall = 0;
constexpr WPARAM kIconBig = 1;
constexpr char kBuyPageKey[] = "TORVABuy";
constexpr char kBuyListPageKey[] = "TORVABuyPage";
// The welcome tip's colour slots 2 and 3 both take the value 4.
constexpr int kTipColourSlots[] = {2, 3};
constexpr COLORREF kTipColourValue = 4;

}  // namespace

BOOL CMainFrame::CreateChildWindows(CTheme* theme)
{
    // seam: m_pThemeSoundWnd = new CThemeSoundWnd; create it as a hidden popup of class
    //       "ThemeSoundWnd" (fatal on failure).
    // seam: m_pOptionCheck = new COptionCheckDlg; create it from dialog template 121 (fatal).
    // seam: m_pMultipleScore = new CDlgMultipleScore; create it as a hidden popup of class
    //       "MultipleScore" (fatal).
    // seam: unless it exists, m_pClock = new CCtrlTimer as a visible child of class "CtrlTimer",
    //       a fifth of the clock image wide and as high as it; on failure log
    //       "【CMahjongClientPlayer::m_pAvartNull】malloc failed"; then hide it.
    // seam: for each seat below theApp.m_nPlayerCount without one, m_pAvartNull[seat] = new
    //       CAvartNull(this) as a visible child of class "AvartNull" the size of the empty-seat
    //       image (the same log line on failure), then its initial state.
    // seam: unless it exists, m_pAvatarWnd = new CAvatarWnd(this) of class "AvatarWnd" (fatal).
    if (!CreateTipHtml(theme))
        return FALSE;
    // seam: m_pWinFail = new CDlgWinFail; create it as a hidden popup of class "ExchangeWnd" (fatal).
    return TRUE;
}

BOOL CMainFrame::CreateTipHtml(CTheme* theme)
{
    if (!m_tipHtml.Create(this, TRUE)) {
        TheLog().Printf("【CMainFrame::OnCreate】the frame's tip window cannot be made");
        return FALSE;
    }
    HBITMAP unchecked = theme ? theme->Bmp("CheckOut.bmp") : nullptr;
    HBITMAP checked = theme ? theme->Bmp("CheckIn.bmp") : nullptr;
    // Ticking the box turns the tip off for later starts (the toolkit clears the setting).
    const BOOL ticked = theApp.GetSettings()->ShowHelpTip == 0;
    if (unchecked == nullptr || checked == nullptr || !m_tipHtml.CreateCheckBox(unchecked, checked, ticked))
        TheLog().Printf("【CMainFrame::OnCreate】the tip's check box cannot be made");
    for (int slot : kTipColourSlots)
        m_tipHtml.SetColor(slot, kTipColourValue);
    return TRUE;
}

void CMainFrame::CreateBalloons()
{
    // seam: for chair 0-3, m_pBalloon[chair] = new CBalloonTip, created (fatal on failure), then
    //       in this order: the 8000 setting, 1, text colour 0x282828, percentage 60, the pairs
    //       (12, 8), (150, 60) and (150, 300). m_pNoticeBalloon the same without 8000 and 1, with
    //       percentage 80 and, last, mode 0.
}

void CMainFrame::SetWindowIcon()
{
    m_hIcon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(kWindowIcon));
    if (m_hIcon == nullptr) {
        TheLog().Printf("【CMainFrame::OnCreate】icon %u is missing", kWindowIcon);
        return;
    }
    SendMessage(WM_SETICON, kIconBig, LPARAM(m_hIcon));
    SendMessage(WM_SETICON, kIconSmall, LPARAM(m_hIcon));
}

void CMainFrame::AddAboutItem()
{
    // seam: AddAboutToSystemMenu();  (the separator and the about item, command 16)
}

void CMainFrame::StoreShopPages()
{
    m_strBuyUrl = GetLangRscURL(kBuyPageKey);
    m_strBuyPageUrl = GetLangRscURL(kBuyListPageKey);
}

void CMainFrame::ExcludeChildrenFromClip(CDC* dc)
{
    // seam: m_pClock->DrawOnTable(dc); the visible clock and the four placeholders come out of the
    //       clip too (the frame commands' PaintControls).
    ExcludeChildFromClip(dc, &m_chat);
}

void CMainFrame::ExcludeChildFromClip(CDC* dc, CWnd* child)
{
    if (child == nullptr || child->GetSafeHwnd() == nullptr || !child->IsWindowVisible())
        return;
    RECT rect{};
    child->GetWindowRect(&rect);
    ScreenToClient(&rect);
    ExcludeClipRect(dc->GetSafeHdc(), rect.left, rect.top, rect.right, rect.bottom);
}

void CMainFrame::DestroyChildWindows()
{
    // seam: end and delete the client game object; then, each window destroyed before its object
    //       is deleted and the member nulled: result, quick-phrase panel, score window, skin
    //       chooser, help window, two-choice popup, stake chooser, the five balloons, exchange
    //       panel popup, avatar window.
}

CAvatarFrame* CMainFrame::GetAvatarFrame(int chair) const
{
    return chair >= 0 && chair < 4 ? m_pAvatarFrame[chair] : nullptr;
}
