#include "client/frame/MainFrame.h"

#include "client/app/MahJongApp.h"
#include "client/theme/Theme.h"
#include "host/afx/PaintDC.h"
#include "host/gdi/gdi.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"
#include "rules/MahJongObj.h"
#include "rules/MahjongPlayer.h"
#include "uikit/tooltips/RichToolTip.h"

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

    // -- hand end, commands, seats
    ON_COMMAND(169, OnReady)
    ON_COMMAND(170, OnPass)
    ON_COMMAND(171, OnWin)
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

    // -- mouse, send, table actions

    // -- children, timers, closing

END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame()
{
    delete m_pWelcomeTip;
    FreeBackBuffer();
}

BOOL CMainFrame::CreateBackBuffer(int width, int height)
{
    FreeBackBuffer();
    HDC screen = ::GetDC(nullptr);
    m_hBackDC = CreateCompatibleDC(screen);
    m_hBackBitmap = m_hBackDC ? CreateCompatibleBitmap(screen, width, height) : nullptr;
    ::ReleaseDC(nullptr, screen);
    if (m_hBackBitmap == nullptr) {
        TheLog().Printf("【CMainFrame::CreateBackBuffer】no back buffer of %dx%d", width, height);
        FreeBackBuffer();
        return FALSE;
    }
    m_hOldBitmap = SelectObject(m_hBackDC, m_hBackBitmap);
    m_nWidth = width;
    m_nHeight = height;
    return TRUE;
}

void CMainFrame::FreeBackBuffer()
{
    if (m_hBackDC && m_hOldBitmap)
        SelectObject(m_hBackDC, m_hOldBitmap);
    if (m_hBackBitmap)
        DeleteObject(m_hBackBitmap);
    if (m_hBackDC)
        DeleteDC(m_hBackDC);
    m_hBackDC = nullptr;
    m_hBackBitmap = nullptr;
    m_hOldBitmap = nullptr;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    theApp.GetToolTipRelay().Create(m_hWnd, AfxGetInstanceHandle());
    RECT window{};
    GetWindowRect(&window);
    m_nInitWidth = window.right - window.left;
    m_nInitHeight = window.bottom - window.top;
    RegisterWithSocket();
    if (!CreateCanvas())
        return -1;
    if (!CreateTableButtons(theApp.GetTableTheme().GetTheme()))
        return -1;
    if (!theApp.CreateSoundObject())
        TheLog().Printf("【CMainFrame::OnCreate】no sound object");
    theApp.GetTableTheme().SetNotifyWindow(m_hWnd);
    return 0;
}

void CMainFrame::RegisterWithSocket()
{
    CGameSocket& socket = theApp.GetSocket();
    socket.m_pOwner = this;
    socket.m_pfnClose = [this](int reason) { return OnConnectionClosed(reason); };
    auto onMessage = [this](const ServerMessage* frame) { return OnServerMessage(frame); };
    socket.m_pfnDefault = onMessage;
    socket.m_pfnPlayerDropped = onMessage;
    socket.m_pfnPlayerBack = onMessage;
    socket.m_pfnTrusteeshipCancel = onMessage;
    socket.m_pfnTrusteeship = onMessage;
    socket.m_bBaseOnDropped = FALSE;
    socket.m_bBaseOnBack = FALSE;
}

int CMainFrame::OnConnectionClosed(int reason)
{
    TheLog().Printf("【CMainFrame::OnConnectionClosed】connection closed (reason %d)", reason);
    KillTimer(kTimerKeepAlive);
    theApp.SetQuitState(0, 1);
    PostMessage(WM_CLOSE);
    return 1;
}

void CMainFrame::OnPaint()
{
    CPaintDC dc(this);
    // The buttons paint themselves: the table under them is left alone.
    for (CSkinButton& button : m_buttons) {
        if (button.GetSafeHwnd() && button.IsWindowVisible())
            button.ExcludeFromClip(&dc);
    }
    if (m_canvas.IsRunning())
        m_canvas.BlitTo(dc.GetSafeHdc(), 0, 0, 0, 0);
    else if (m_hBackDC)
        BitBlt(dc.GetSafeHdc(), 0, 0, m_nWidth, m_nHeight, m_hBackDC, 0, 0, SRCCOPY);
}

void CMainFrame::OnSize(UINT type, int cx, int cy)
{
    CFrameWnd::OnSize(type, cx, cy);
    if (type == SIZE_MINIMIZED)
        return;
    if (m_bReady) {
        m_nFrameState = 50;
        if (CTheme* theme = theApp.GetTableTheme().GetTheme())
            theme->Relayout(cx, cy + 6);
        m_canvas.PostDirty(ANIM_LAYER_BACKGROUND | ANIM_LAYER_SCENE);
    }
    m_nFrameState = 0;
}

BOOL CMainFrame::OnEraseBkgnd(CDC*)
{
    return TRUE;  // the paint covers everything from the back buffer
}

void CMainFrame::OnClose()
{
    if (!theApp.ConfirmQuit())
        return;
    CGameSocket& socket = theApp.GetSocket();
    if (socket.IsOpen())
        socket.SendQuitAndClose();
    DestroyWindow();
}

LRESULT CMainFrame::OnCloseConfirmed(WPARAM, LPARAM)
{
    DestroyWindow();
    return 0;
}

LRESULT CMainFrame::OnThemeImageMissing(WPARAM, LPARAM)
{
    return theApp.GetTableTheme().ShowPendingReports();
}

void CMainFrame::OnDestroy()
{
    KillTimer(kTimerWelcomeTip);
    // The render thread draws for this window: it ends before the window does.
    m_canvas.Exit();
    theApp.GetTableTheme().SetNotifyWindow(nullptr);
    if (m_pWelcomeTip && m_pWelcomeTip->GetSafeHwnd())
        m_pWelcomeTip->DestroyWindow();
    CGameSocket& socket = theApp.GetSocket();
    if (socket.m_pOwner == this) {
        // The callbacks point into this frame: nothing may reach it once it is gone.
        socket.m_pOwner = nullptr;
        socket.m_pfnClose = nullptr;
        socket.m_pfnDefault = nullptr;
        socket.m_pfnPlayerDropped = nullptr;
        socket.m_pfnPlayerBack = nullptr;
        socket.m_pfnTrusteeshipCancel = nullptr;
        socket.m_pfnTrusteeship = nullptr;
    }
    CFrameWnd::OnDestroy();
}

void CMainFrame::OnTimer(UINT_PTR id)
{
    if (id == kTimerWelcomeTip) {
        KillTimer(kTimerWelcomeTip);
        if (m_pWelcomeTip && m_pWelcomeTip->GetSafeHwnd())
            m_pWelcomeTip->HideTooltip();
        return;
    }
    if (id == kTimerServerInput) {
        OnServerInputTimer();
        return;
    }
    CFrameWnd::OnTimer(id);
}

void CMainFrame::ShowWelcomeTip(LPCSTR title, LPCSTR gameName, LPCSTR rulesUrl, LPCSTR linkText)
{
    if (m_pWelcomeTip == nullptr) {
        m_pWelcomeTip = new CRichToolTip;
        if (!m_pWelcomeTip->Create(this, TRUE)) {
            TheLog().Printf("【CMainFrame::ShowWelcomeTip】the tip window cannot be made");
            delete m_pWelcomeTip;
            m_pWelcomeTip = nullptr;
            return;
        }
    }
    const CString html = WelcomeTipHtml(title, gameName, rulesUrl, linkText);
    // The centre of the help button's first picture.
    RECT help{};
    m_buttons[8].GetWindowRect(&help);
    POINT anchor{help.left + m_buttons[8].GetFrameWidth() * m_buttons[8].GetFrameCount() / 8,
                 help.top + (help.bottom - help.top) / 2};
    m_pWelcomeTip->AddTool(anchor, html);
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
    return m_pWelcomeTip && m_pWelcomeTip->GetSafeHwnd() && ::IsWindowVisible(m_pWelcomeTip->GetSafeHwnd());
}

void CMainFrame::PlayVoice(int action, int code, int variant, int pack, int flag)
{
    if (!theApp.GetSettings()->EnableSound)
        return;
    // The voice packs come with the table's theme; until one is loaded there is nothing to play.
    TheLog().Printf("【CMainFrame::PlayVoice】action %d code %d variant %d pack %d flag %d: no voice pack loaded", action,
                    code, variant, pack, flag);
}

void CMainFrame::FlashIfInBackground()
{
    if (::GetForegroundWindow() != m_hWnd)
        ::FlashWindow(m_hWnd, TRUE);
}

void CMainFrame::AppendChatLine(LPCSTR text, COLORREF colour, int size)
{
    m_chatLines.emplace_back(text ? text : "");
    TheLog().Printf("【CMainFrame::AppendChatLine】(0x%06X, %d) %s", unsigned(colour), size, text ? text : "");
}

namespace {

int SeatLimit(int playerCount)
{
    return playerCount < 0 ? 0 : (playerCount > 4 ? 4 : playerCount);
}

} // namespace

BOOL CMainFrame::AllSeatsReady(int playerCount) const
{
    if (m_pGame == nullptr)
        return FALSE;
    for (int chair = 0; chair < SeatLimit(playerCount); ++chair) {
        if (!m_bSeatReady[chair])
            return FALSE;
    }
    return TRUE;
}

BOOL CMainFrame::AllSeatsHaveRecords(int playerCount) const
{
    if (m_pGame == nullptr)
        return FALSE;
    for (int chair = 0; chair < SeatLimit(playerCount); ++chair) {
        const CMahjongPlayer* player = m_pGame->GetSeatPlayer(chair);
        if (player == nullptr || !player->HasInfo())
            return FALSE;
    }
    return TRUE;
}

int CMainFrame::CountAutoPlaySeats(int playerCount) const
{
    if (m_pGame == nullptr)
        return 0;
    int count = 0;
    for (int chair = 0; chair < SeatLimit(playerCount); ++chair) {
        const CMahjongPlayer* player = m_pGame->GetSeatPlayer(chair);
        if (player && player->IsAutoPlay())
            ++count;
    }
    return count;
}
