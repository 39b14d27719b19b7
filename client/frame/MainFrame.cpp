#include "client/frame/MainFrame.h"

#include "client/app/MahJongApp.h"
#include "client/game/MahjongClientObj.h"
#include "client/theme/Theme.h"
#include "host/kernel/clock.h"
#include "host/afx/PaintDC.h"
#include "host/ole/ChatControl.h"
#include "host/gdi/gdi.h"
#include "host/user/accelerator.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"
#include "rules/MahJongObj.h"
#include "rules/MahjongPlayer.h"
#include "uikit/tooltips/RichToolTip.h"
#include "uikit/tooltips/ToolTipObjWnd.h"


IMPLEMENT_DYNAMIC(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_MESSAGE(WM_CLOSE_CONFIRMED, OnCloseConfirmed)
    ON_MESSAGE(WM_THEME_IMAGE_MISSING, OnThemeImageMissing)
    // -- set-up and game actions
    ON_MESSAGE(WM_SET_SERVER_INPUT, OnSetServerInput)
    ON_MESSAGE(WM_PAUSE_SERVER_INPUT, OnPauseServerInputPosted)

    // -- hand end, commands, seats
    ON_COMMAND(169, OnReady)
    ON_COMMAND(170, OnPass)
    ON_COMMAND(171, OnWin)
    ON_COMMAND(172, OnDeclare)
    // The offer's answer buttons are owner-drawn, so a press soon after the last one at the same
    // point comes as a double-click and not as a click. Answering hides them, so such a press is
    // on the next offer: passing two offers in a row must not lose the second answer.
    ON_CONTROL(BN_DOUBLECLICKED, 170, OnPass)
    ON_CONTROL(BN_DOUBLECLICKED, 171, OnWin)
    ON_COMMAND(173, OnSkinStyle)
    ON_COMMAND(174, OnToggleOption)
    ON_COMMAND(175, OnOptions)
    ON_COMMAND(176, OnScreenshot)
    ON_COMMAND(177, OnHelp)
    ON_COMMAND(178, OnMinimize)
    ON_COMMAND(179, OnMaximize)
    ON_COMMAND(180, OnExit)
    ON_COMMAND(181, OnExchange)
    ON_COMMAND(182, OnPhrasePanel)
    ON_COMMAND(183, OnTrusteeship)
    ON_COMMAND(184, OnScoreWindow)
    ON_MESSAGE(CMainFrame::kChatOwnTextMessage, OnChatOwnText)
    ON_MESSAGE(CMainFrame::kChatTextMessage, OnChatText)
    ON_WM_NCHITTEST()
    ON_WM_MOUSEACTIVATE()
    ON_WM_NCPAINT()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCMOUSEMOVE()
    ON_WM_GETMINMAXINFO()
    ON_MESSAGE(0x569, OnQuietUserMessage)
    ON_MESSAGE(0x56A, OnQuietUserMessage)
    ON_MESSAGE(0x56B, OnQuietUserMessage)
    ON_MESSAGE(0x56D, OnQuietUserMessage)
    ON_WM_ACTIVATEAPP()
    ON_MESSAGE(WM_DISPLAYCHANGE, OnDisplayChange)

    // -- mouse, send, table actions
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_RBUTTONDBLCLK()
    ON_MESSAGE(WM_PLAY_VOICE, OnPlayVoiceMessage)
    ON_MESSAGE(WM_RENDER_REQUEST, OnRenderRequest)

    // -- children, timers, closing
    ON_WM_NCCALCSIZE()
    // -- dialogs
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CMainFrame, CFrameWnd)
    ON_EVENT(CMainFrame, IDC_CHAT_CONTROL, kChatKickEvent, OnChatKick, VTS_BSTR)
END_EVENTSINK_MAP()

namespace {

constexpr UINT kMaximisedTip = 13240;
constexpr UINT kRestoredTip = 13241;
constexpr int kMaximiseButton = 10;
// The table state's body words the ready panel shows: two stakes numbers, then a third rule number.
constexpr int kRuleWord1 = 33;
constexpr int kRuleWord2 = 36;
constexpr int kRuleWord3 = 37;

}  // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame()
{
    // The windows this frame owns go first, each window before its object (the game object
    // before them all, its deal thread joined); the members follow.
    DestroyChildWindows();
    // The canvas and sprites the table's pieces were given die with this frame.
    if (TheTableEnv().frame == &m_tableLink)
        TheTableEnv() = TableEnv{};
    if (m_hIcon != nullptr)
        DestroyIcon(m_hIcon);
    if (m_hAccel != nullptr)
        DestroyAcceleratorTable(m_hAccel);
    m_backBuffer.Free();
}

BOOL CMainFrame::CreateBackBuffer(int width, int height)
{
    if (!m_backBuffer.Make(width, height, nullptr)) {
        TheLog().Printf("【CMainFrame::CreateBackBuffer】no back buffer of %dx%d", width, height);
        return FALSE;
    }
    m_nWidth = width;
    m_nHeight = height;
    return TRUE;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return TRUE;
}

void CMainFrame::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*)
{
    // The table is borderless: the client area is the whole window, so the theme's panes laid out
    // for the window's size are not cut by a frame; the edge is painted inside the table.
}

void CMainFrame::OnPaint()
{
    CPaintDC dc(this);
    // The children that paint themselves are left alone.
    for (CSkinButton& button : m_buttons) {
        if (button.GetSafeHwnd() && button.IsWindowVisible())
            button.ExcludeFromClip(&dc);
    }
    ExcludeChildrenFromClip(&dc);
    if (m_canvas.IsRunning())
        m_canvas.BlitTo(dc.GetSafeHdc(), 0, 0, 0, 0);
    else if (m_backBuffer.Dc())
        BitBlt(dc.GetSafeHdc(), 0, 0, m_nWidth, m_nHeight, m_backBuffer.Dc(), 0, 0, SRCCOPY);
}

void CMainFrame::OnSize(UINT type, int cx, int cy)
{
    CFrameWnd::OnSize(type, cx, cy);
    if (type == SIZE_MINIMIZED)
        return;
    SetMaximiseTooltip();
    if (m_bReady)
        RelayoutForSize(cx, cy);
    m_nFrameState = 0;
}

void CMainFrame::SetMaximiseTooltip()
{
    CSkinButton& button = m_buttons[kMaximiseButton];
    CToolTipObjWnd& relay = theApp.GetToolTipRelay();
    if (button.GetSafeHwnd() == nullptr || relay.GetSafeHwnd() == nullptr)
        return;
    CString text;
    text.LoadString(IsZoomed() ? kMaximisedTip : kRestoredTip);
    relay.RemoveTool(button.GetSafeHwnd(), TOOLOBJ_WHOLE_WINDOW);
    relay.AddTool(button.GetSafeHwnd(), text);
}

BOOL CMainFrame::OnEraseBkgnd(CDC*)
{
    return TRUE;  // the paint covers everything from the canvas
}

LRESULT CMainFrame::OnThemeImageMissing(WPARAM, LPARAM)
{
    return theApp.GetTableTheme().ShowPendingReports();
}

void CMainFrame::OnDestroy()
{
    KillTimer(kTimerKeepAlive);
    KillTimer(kTimerWelcomeTip);
    KillTimer(kTimerCloseRetry);
    // The render thread draws for this window: it ends before the window does.
    m_canvas.Exit();
    FreeTableObjects();
    theApp.GetTableTheme().SetNotifyWindow(nullptr);
    if (m_tipHtml.GetSafeHwnd())
        m_tipHtml.DestroyWindow();
    UnregisterFromSocket();
    CFrameWnd::OnDestroy();
}

void CMainFrame::UnregisterFromSocket()
{
    CGameSocket& socket = theApp.GetSocket();
    if (socket.m_pOwner != this)
        return;
    // The callbacks point into this frame: nothing may reach it once it is gone.
    socket.m_pOwner = nullptr;
    socket.m_pfnClose = nullptr;
    socket.m_pfnDefault = nullptr;
    socket.m_pfnPlayerDropped = nullptr;
    socket.m_pfnPlayerBack = nullptr;
    socket.m_pfnTrusteeshipCancel = nullptr;
    socket.m_pfnTrusteeship = nullptr;
}

void CMainFrame::ShowWelcomeTip(LPCSTR title, LPCSTR gameName, LPCSTR rulesUrl, LPCSTR linkText)
{
    if (m_tipHtml.GetSafeHwnd() == nullptr) {
        TheLog().Printf("【CMainFrame::ShowWelcomeTip】the tip window was not made");
        return;
    }
    m_strWelcomeTip = WelcomeTipHtml(title, gameName, rulesUrl, linkText);
    m_tipHtml.AddTool(WelcomeTipAnchor(), m_strWelcomeTip);
}

void CMainFrame::FollowWelcomeTip()
{
    // The tip stands on the screen, not in the frame: a new layout moves its anchor away from it.
    if (m_strWelcomeTip.IsEmpty() || m_tipHtml.GetSafeHwnd() == nullptr || !m_tipHtml.IsWindowVisible())
        return;
    m_tipHtml.AddTool(WelcomeTipAnchor(), m_strWelcomeTip);
}

POINT CMainFrame::WelcomeTipAnchor()
{
    // The centre of the help button's first picture, in screen coordinates.
    CSkinButton& help = m_buttons[8];
    RECT rect{};
    help.GetWindowRect(&rect);
    return POINT{rect.left + help.GetFrameWidth() * help.GetFrameCount() / 8, rect.top + (rect.bottom - rect.top) / 2};
}

CString CMainFrame::WelcomeTipHtml(LPCSTR title, LPCSTR gameName, LPCSTR rulesUrl, LPCSTR linkText)
{
    CString welcome;
    welcome.Format("  欢迎您进入“%s”游戏，了解游戏规则请点击：", gameName);
    return CString("<center><h2>") + title + "</h2><br><hr color=blue></center><br=2>" + welcome +
           "<br=2><span class=tip-comment>  <a href=\"" + rulesUrl + "\">" + linkText +
           "</a><br=2>\t下次不再显示此提示</span>";
}

BOOL CMainFrame::IsWelcomeTipShown() const
{
    return m_tipHtml.GetSafeHwnd() && ::IsWindowVisible(m_tipHtml.GetSafeHwnd());
}

void CMainFrame::FlashIfInBackground()
{
    if (::GetForegroundWindow() != m_hWnd)
        ::FlashWindow(m_hWnd, TRUE);
}

void CMainFrame::AppendChatLine(LPCSTR text, COLORREF colour, int size)
{
    m_chatLines.emplace_back(text ? text : "");
    // Server notices may come without end: the oldest lines go, as they do in the panel.
    if (m_chatLines.size() > size_t(kChatLinesKept))
        m_chatLines.erase(m_chatLines.begin(), m_chatLines.end() - kChatLinesKept);
    TheLog().Printf("【CMainFrame::AppendChatLine】(0x%06X, %d) %s", unsigned(colour), size, text ? text : "");
    if (m_chat.GetSafeHwnd() == nullptr)
        return;
    CString line;
    line.Format("\r\n<s=%d,c=#%02X#%02X#%02X,b>%s", size, unsigned(GetRValue(colour)), unsigned(GetGValue(colour)),
                unsigned(GetBValue(colour)), text ? text : "");
    m_chat.Invoke75(line);
    m_chatShown.push_back(line);
    if (m_chatShown.size() > size_t(kChatLinesKept))
        m_chatShown.erase(m_chatShown.begin(), m_chatShown.end() - kChatLinesKept);
}

int CMainFrame::TableSeatCount() const
{
    const int count = m_pGame != nullptr ? m_pGame->GetPlayerCount() : 0;
    return count < 0 ? 0 : (count > kMaxPlayers ? kMaxPlayers : count);
}

BOOL CMainFrame::AllSeatsReady() const
{
    if (m_pGame == nullptr)
        return FALSE;
    for (int chair = 0; chair < TableSeatCount(); ++chair) {
        if (m_pGame->GetSeatReady(chair) == 0)
            return FALSE;
    }
    return TRUE;
}

BOOL CMainFrame::AllSeatsHaveRecords() const
{
    if (m_pGame == nullptr)
        return FALSE;
    for (int chair = 0; chair < TableSeatCount(); ++chair) {
        const CMahjongPlayer* player = m_pGame->GetSeatPlayer(chair);
        if (player == nullptr || !player->HasInfo())
            return FALSE;
    }
    return TRUE;
}

int CMainFrame::CountAutoPlaySeats() const
{
    if (m_pGame == nullptr)
        return 0;
    int count = 0;
    for (int chair = 0; chair < TableSeatCount(); ++chair) {
        const CMahjongPlayer* player = m_pGame->GetSeatPlayer(chair);
        if (player && player->IsAutoPlay())
            ++count;
    }
    return count;
}

void CMainFrame::PaintGameBackground(HDC dc)
{
    if (CMahjongClientObj* game = ClientGame())
        game->PaintBackground(dc);
}

bool CMainFrame::GetReadyInfo(TableReadyInfo* info) const
{
    CMahjongClientObj* game = ClientGame();
    if (game == nullptr || theApp.m_bWatcher || game->IsTableReady())
        return false;
    info->nRule1 = int(game->GetSetupWord(kRuleWord1));
    info->nRule2 = int(game->GetSetupWord(kRuleWord2));
    info->nRule3 = int(game->GetSetupWord(kRuleWord3));
    info->dwFlags = game->GetRuleFlags();
    return true;
}

void CMainFrame::PaintScene(HDC dc)
{
    if (CMahjongClientObj* game = ClientGame())
        game->PaintTable(dc);
    // The user's claim choices and the ready hint lie over the table, under the sprites.
    PaintClaimOptions(dc);
    PaintReadyHint(dc);
}
