// The frame's child windows and popups: made at the frame's creation in the table's order, left
// out of the frame's paint where they paint themselves, and destroyed (window first, then the
// object) when the frame goes.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/game/ClientPlayer.h"
#include "client/game/MahjongClientObj.h"
#include "client/theme/Theme.h"
#include "client/windows/AvartNull.h"
#include "client/windows/AvatarFrame.h"
#include "client/windows/AvatarWnd.h"
#include "client/windows/BalloonTip.h"
#include "client/windows/CtrlTimer.h"
#include "client/windows/HelpWnd.h"
#include "client/windows/DlgMultipleScore.h"
#include "client/windows/DlgWinFail.h"
#include "client/windows/OptionCheckDlg.h"
#include "client/windows/ResultWnd.h"
#include "client/windows/ScoreWnd.h"
#include "client/windows/ThemeSoundWnd.h"
#include "platform/net/LaunchRecord.h"
#include "host/gdi/gdi.h"
#include "host/kernel/resource.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"
#include "platform/settings/LangRsc.h"
#include "rules/MahjongPlayer.h"
#include "rules/WinCheckResult.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr UINT kWindowIcon = 122;
// The system menu's about item: its command (WM_SYSCOMMAND runs the about dialog) and text.
constexpr UINT kAboutCommand = 16;
constexpr UINT kAboutText = 2;
constexpr UINT kClockId = 1000;
constexpr UINT kFirstPlaceholderId = 1001;
constexpr char kChildFailed[] = "【CMahjongClientPlayer::m_pAvartNull】malloc failed";
// WM_SETICON's sizes.
constexpr WPARAM kIconSmall = 0;
constexpr WPARAM kIconBig = 1;
constexpr char kBuyPageKey[] = "TORVABuy";
constexpr char kBuyListPageKey[] = "TORVABuyPage";
constexpr char kRulesPageKey[] = "TORVARules";
// The welcome tip's colour slots 2 and 3 both take the value 4.
constexpr int kTipColourSlots[] = {2, 3};
constexpr COLORREF kTipColourValue = 4;

}  // namespace

BOOL CMainFrame::CreateChildWindows(CTheme* theme)
{
    m_pThemeSoundWnd = new CThemeSoundWnd;
    if (!m_pThemeSoundWnd->Create(this, theme)) {
        TheLog().Printf("【CMainFrame::OnCreate】the phrase panel cannot be made");
        return FALSE;
    }
    if (!CreateDialogPopups())
        return FALSE;
    m_pMultipleScore = new CDlgMultipleScore(this);
    if (!m_pMultipleScore->CreateWnd()) {
        TheLog().Printf("【CMainFrame::OnCreate】the stake chooser cannot be made");
        return FALSE;
    }
    CreateClock(theme);
    // The login's records name the table's seats; the game window set-up adds any the game has.
    CreatePlaceholders(theme, theApp.m_nPlayerCount);
    if (m_pAvatarWnd == nullptr) {
        m_pAvatarWnd = new CAvatarWnd(this, &m_windowHost, theme, &theApp.GetToolTipRelay());
        if (!m_pAvatarWnd->CreateInOwner()) {
            TheLog().Printf("【CMainFrame::OnCreate】the avatar's action bar cannot be made");
            return FALSE;
        }
    }
    if (!CreateTipHtml(theme))
        return FALSE;
    m_pWinFail = new CDlgWinFail(this);
    m_pWinFail->SetCommandSink([this](UINT command) { OnWinFailCommand(command); });
    // The panel is never shown: the table does without it.
    if (!m_pWinFail->CreatePopup()) {
        TheLog().Printf("【CMainFrame::OnCreate】the exchange panel cannot be made");
        delete m_pWinFail;
        m_pWinFail = nullptr;
    }
    return TRUE;
}

BOOL CMainFrame::CreateClock(CTheme* theme)
{
    if (m_pClock != nullptr)
        return TRUE;
    m_pClock = new CCtrlTimer(&m_windowHost, theme);
    if (!m_pClock->CreateInOwner(this, kClockId)) {
        TheLog().Printf("%s", kChildFailed);
        return FALSE;
    }
    m_pClock->ShowWindow(SW_HIDE);
    return TRUE;
}

void CMainFrame::CreatePlaceholders(CTheme* theme, int seats)
{
    for (int seat = 0; seat < seats && seat < kThemeSeats; ++seat) {
        if (m_pAvartNull[seat] != nullptr)
            continue;
        m_pAvartNull[seat] = new CAvartNull(this, &m_windowHost, theme);
        if (!m_pAvartNull[seat]->CreateInOwner(kFirstPlaceholderId + UINT(seat))) {
            TheLog().Printf("%s", kChildFailed);
            continue;
        }
        // Placed and shown by the table's layout once the seat is known to be empty.
        m_pAvartNull[seat]->Hide();
    }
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

BOOL CMainFrame::CreateBalloons()
{
    for (CBalloonTip*& balloon : m_pBalloon) {
        balloon = new CBalloonTip;
        if (!balloon->Create(this)) {
            TheLog().Printf("【CMainFrame::OnCreate】a seat balloon cannot be made");
            return FALSE;
        }
        balloon->ApplySeatSettings();
    }
    m_pNoticeBalloon = new CBalloonTip;
    if (!m_pNoticeBalloon->Create(this)) {
        TheLog().Printf("【CMainFrame::OnCreate】the notice balloon cannot be made");
        return FALSE;
    }
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    m_pNoticeBalloon->ApplyNoticeSettings(theme ? theme->m_hFont : nullptr);
    return TRUE;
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

void CMainFrame::AddAboutToSystemMenu()
{
    CString text;
    text.LoadString(kAboutText);
    HMENU menu = text.IsEmpty() ? nullptr : ::GetSystemMenu(m_hWnd, FALSE);
    if (menu == nullptr)
        return;
    ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(menu, MF_STRING, kAboutCommand, LPCSTR(text));
}

void CMainFrame::StoreShopPages()
{
    m_strBuyUrl = GetLangRscURL(kBuyPageKey);
    m_strBuyPageUrl = GetLangRscURL(kBuyListPageKey);
    m_strRulesUrl = GetLangRscURL(kRulesPageKey);
}

void CMainFrame::ExcludeChildrenFromClip(CDC* dc)
{
    if (m_pClock != nullptr)
        m_pClock->DrawOnTable(dc->GetSafeHdc());
    ExcludeChildFromClip(dc, &m_chat);
    ExcludeChildFromClip(dc, m_pClock);
    for (CAvartNull* placeholder : m_pAvartNull)
        ExcludeChildFromClip(dc, placeholder);
    // The hand's results and the score history stand over the table until they are answered.
    ExcludeChildFromClip(dc, m_pResultWnd);
    ExcludeChildFromClip(dc, m_pScoreWnd);
}

void CMainFrame::ExcludeChildFromClip(CDC* dc, CWnd* child)
{
    if (child == nullptr || child->GetSafeHwnd() == nullptr || !child->IsWindowVisible())
        return;
    RECT rect{};
    child->GetWindowRect(&rect);
    ScreenToClient(&rect);
    // A shaped child (the result window, the score history) leaves what lies outside its shape,
    // its cut corners, to the table beneath.
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    if (shape != nullptr && ::GetWindowRgn(child->GetSafeHwnd(), shape) != ERROR) {
        OffsetRgn(shape, rect.left, rect.top);
        ExtSelectClipRgn(dc->GetSafeHdc(), shape, RGN_DIFF);
    } else {
        ExcludeClipRect(dc->GetSafeHdc(), rect.left, rect.top, rect.right, rect.bottom);
    }
    if (shape != nullptr)
        DeleteObject(shape);
}

void CMainFrame::DestroyChildWindows()
{
    // The game object first: its deal thread ends before the windows it draws for go.
    if (CMahjongClientObj* game = ClientGame())
        game->StopDeal();
    delete m_pGame;
    m_pGame = nullptr;
    DestroyChild(m_pResultWnd);
    DestroyChild(m_pThemeSoundWnd);
    DestroyChild(m_pScoreWnd);
    DestroyChild(m_pSkinStyle);
    DeleteSkinHost();
    DestroyChild(m_pHelpWnd);
    DestroyChild(m_pOptionCheck);
    DestroyChild(m_pMultipleScore);
    for (CBalloonTip*& balloon : m_pBalloon)
        DestroyChild(balloon);
    DestroyChild(m_pNoticeBalloon);
    DestroyChild(m_pWinFail);
    DestroyChild(m_pAvatarWnd);
    // The clock, the placeholders and the seats' avatars are children of this window: they
    // lost their windows with it, and only their objects are left.
    DestroyChild(m_pClock);
    for (CAvartNull*& placeholder : m_pAvartNull)
        DestroyChild(placeholder);
    for (CAvatarFrame*& avatar : m_pAvatarFrame)
        DestroyChild(avatar);
}

CAvatarFrame* CMainFrame::GetAvatarFrame(int chair) const
{
    return chair >= 0 && chair < 4 ? m_pAvatarFrame[chair] : nullptr;
}

CMahjongClientObj* CMainFrame::ClientGame() const
{
    return m_pGame;
}

void CMainFrame::CWindowHost::CopyTableUnder(HDC dc, const RECT& rect)
{
    m_pFrame->m_canvas.CopyFront(dc, rect);
}

int CMainFrame::CWindowHost::ChairAtPosition(int position)
{
    CMahjongClientObj* game = m_pFrame->ClientGame();
    CMahjongClientPlayer* player = game ? game->GetPlayerAtPosition(position) : nullptr;
    return player ? player->GetChair() : -1;
}

void CMainFrame::CWindowHost::OnKickSeat(int chair)
{
    m_pFrame->OnKickSeat(chair);
}

void CMainFrame::CWindowHost::OnSitSeat(int chair)
{
    m_pFrame->OnSitSeat(chair);
}

void CMainFrame::CWindowHost::OnWatchSeat(int chair)
{
    m_pFrame->OnWatchSeat(chair);
}

BOOL CMainFrame::CWindowHost::IsWatcher()
{
    return theApp.m_bWatcher;
}

BOOL CMainFrame::CWindowHost::IsOwnSeatAtPosition(int position)
{
    const int chair = ChairAtPosition(position);
    CMahjongClientObj* game = m_pFrame->ClientGame();
    return chair >= 0 && game != nullptr && chair == game->GetOwnChair();
}

void CMainFrame::CWindowHost::OnCountdownExpired()
{
    m_pFrame->OnCountdownExpired();
}

int CMainFrame::CWindowHost::GetDragSeconds()
{
    return m_pFrame->m_nDragSeconds;
}

void CMainFrame::CWindowHost::ClearDragSeconds()
{
    m_pFrame->m_nDragSeconds = 0;
    m_pFrame->m_bDragging = FALSE;
}

void CMainFrame::CWindowHost::PlayVoice(int action, int code)
{
    m_pFrame->PlayVoice(action, code, -1, 0, 0);
}
