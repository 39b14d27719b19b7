// The main frame's creation, in the order the table needs it: the socket registration, the canvas
// it paints from, the keep-alive, the sixteen skinned table buttons, the child windows and popups,
// the voice player, the icon and the balloons; and the status line the canvas asks for.

#include "client/app/MahJongApp.h"
#include "client/app/TableTheme.h"
#include "client/frame/MainFrame.h"
#include "client/game/GameVoice.h"
#include "client/theme/Theme.h"
#include "assets/version.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"
#include "platform/net/LaunchRecord.h"
#include "uikit/tooltips/ToolTipObjWnd.h"

#include <cstdio>
#include <cstring>

// OnCreate builds the table in steps that depend on one another: tooltip relay, socket callbacks,
// canvas, theme layout, buttons, child windows, voice and balloons. The theme's rectangles place
// the owner-drawn buttons, and the numbers here go in with each button's image as its frame count.
// Button states are set in several passes, so a later pass can override an earlier one.
// theApp.m_bWatcher decides which buttons and which status text a watcher gets instead of a seated
// player.
const int kTableButtonStates[kTableButtons] = {5, 5, 5, 10, 4, 8, 4, 4, 4, 4, 8, 4, 4, 4, 8, 4};

namespace {

constexpr UINT kStatusLineText = 13291;
constexpr UINT kStatusLineWatcherText = 13292;
constexpr UINT kWindowTitle = 100;
constexpr UINT kSeatTipWatchable = 13120;
constexpr UINT kSeatTipNotWatchable = 13128;
constexpr UINT kFirstButtonTip = 13295;
constexpr int kButtonTimerMs = 250;
constexpr UINT kSocketAliveMs = 1000;
constexpr int kSeatButton = 5;
constexpr int kPhraseButton = 13;

// The buttons the layout step disables and hides (the seat button follows the user's role).
constexpr int kDisabledAfterLayout[] = {3, 2, 1, 14, 12};
constexpr int kHiddenAfterLayout[] = {0, 1, 3, 2};

}  // namespace

// A result of -1 makes the framework destroy the window, so it is kept for the parts the table
// cannot run without: canvas, buttons, child windows, voice player and balloons. A missing sound
// object is only logged.
int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    // The relay must exist before SetButtonTooltips, which registers buttons with it.
    theApp.GetToolTipRelay().Create(m_hWnd, AfxGetInstanceHandle());
    RECT window{};
    GetWindowRect(&window);
    m_nInitWidth = window.right - window.left;
    m_nInitHeight = window.bottom - window.top;
    CString title;
    if (title.LoadString(kWindowTitle))
        SetWindowText(title);
    RegisterWithSocket();
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    if (!CreateCanvas())
        return -1;
    // The theme is laid out before CreateTableButtons runs, because the buttons take their
    // rectangles from m_rcMainButton.
    if (theme != nullptr)
        theme->Relayout(m_nInitWidth, m_nInitHeight);
    m_canvas.PostDirty(ANIM_LAYER_BACKGROUND);
    SetTimer(kTimerSocketAlive, kSocketAliveMs, nullptr);
    if (!CreateTableButtons(theme))
        return -1;
    SetButtonTooltips();
    SetTableButtonFrames();
    SetPlayerButtons();
    if (!CreateChildWindows(theme))
        return -1;
    SetInitialButtonStates();
    if (!TheGameVoice().Init()) {
        TheLog().Printf("【CMainFrame::OnCreate】the voice player cannot start");
        return -1;
    }
    if (!theApp.CreateSoundObject())
        TheLog().Printf("【CMainFrame::OnCreate】no sound object");
    SetWindowIcon();
    AddAboutToSystemMenu();
    if (!CreateBalloons())
        return -1;
    StoreShopPages();
    theApp.GetTableTheme().SetNotifyWindow(m_hWnd);
    ConnectChildren();
    return 0;
}

void CMainFrame::RegisterWithSocket()
{
    CGameSocket& socket = theApp.GetSocket();
    socket.m_pOwner = this;
    socket.m_pfnClose = [this](int reason) { return OnConnectionClosed(reason); };
    // The same handler fills five slots, so player-dropped, player-back and trusteeship messages
    // reach OnServerMessage just as the default ones do. It captures this, so the socket must not
    // call it once the frame is gone.
    auto onMessage = [this](const ServerMessage* frame) { return OnServerMessage(frame); };
    socket.m_pfnDefault = onMessage;
    socket.m_pfnPlayerDropped = onMessage;
    socket.m_pfnPlayerBack = onMessage;
    socket.m_pfnTrusteeshipCancel = onMessage;
    socket.m_pfnTrusteeship = onMessage;
    socket.m_bBaseOnDropped = FALSE;
    socket.m_bBaseOnBack = FALSE;
}

BOOL CMainFrame::CreateCanvas()
{
    RECT work{};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    CanvasParams params;
    params.hWnd = m_hWnd;
    params.nFlags = 0xE0000000;
    // The canvas takes its size from the desktop's work area, not from the frame's current size. A
    // work area of 1920 by 1040 gives a canvas of 3840 by 1040.
    params.nWidth = 2 * (work.right - work.left);
    params.nHeight = work.bottom - work.top;
    params.nViewWidth = params.nWidth;
    params.nViewHeight = params.nHeight;
    m_canvas.SetOwner(this);
    m_canvas.SetTheme(theApp.GetTableTheme().GetTheme());
    if (!m_canvas.Create(params)) {
        TheLog().Printf("【CMainFrame::CreateCanvas】the table canvas cannot be made (%dx%d)", params.nWidth,
                        params.nHeight);
        return FALSE;
    }
    return m_canvas.StartRendering(CAnimCanvas::DefaultInterval);
}

BOOL CMainFrame::CreateTableButtons(CTheme* theme)
{
    // The buttons animate on their own: clipped by their siblings, a repaint beneath a window shown
    // over the table does not draw through it.
    constexpr DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_OWNERDRAW | BS_PUSHBUTTON;
    for (int i = 0; i < kTableButtons; ++i) {
        // Without a theme the buttons are still created, with empty rectangles and no image, so
        // code that indexes m_buttons finds a window behind each one.
        const RECT rect = theme ? theme->m_rcMainButton[i] : RECT{0, 0, 0, 0};
        if (!m_buttons[i].Create("", style, rect, this, kFirstTableButtonId + UINT(i))) {
            TheLog().Printf("【CMainFrame::CreateTableButtons】button %d cannot be made", i);
            return FALSE;
        }
        if (theme != nullptr)
            SetTableButtonImage(theme, i);
    }
    return TRUE;
}

void CMainFrame::SetButtonTooltips()
{
    CToolTipObjWnd& relay = theApp.GetToolTipRelay();
    // Button 4 uses string 13299 and button 11 string 13306. Button 5 breaks the sequence because
    // its tip depends on the Watchable setting.
    for (int i = 4; i <= 11; ++i) {
        UINT id = kFirstButtonTip + UINT(i);
        if (i == kSeatButton)
            id = theApp.GetSettings()->Watchable ? kSeatTipWatchable : kSeatTipNotWatchable;
        CString text;
        if (!text.LoadString(id))
            TheLog().Printf("【CMainFrame::SetButtonTooltips】string %u is missing", id);
        relay.AddTool(m_buttons[i].GetSafeHwnd(), text);
    }
}

// Buttons 0 to 3 use PNG images through GDI+, the rest BMP bitmaps. An image that cannot be loaded
// or set is only logged, and creation of the buttons goes on.
void CMainFrame::SetTableButtonImage(CTheme* theme, int index)
{
    char file[32];
    if (index <= 3) {
        std::snprintf(file, sizeof(file), "mainbutton%d.png", index);
        static const POINT kFirstOrigin{144, 286};
        Gdiplus::Bitmap* image = theme->Png(file);
        if (image == nullptr || !m_buttons[index].SetGdipImage(image, kTableButtonStates[index],
                                                               index == 0 ? &kFirstOrigin : nullptr, 0, 0, 0,
                                                               kButtonTimerMs))
            TheLog().Printf("【CMainFrame::SetTableButtonImage】%s is not usable", file);
        return;
    }
    std::snprintf(file, sizeof(file), "mainbutton%d.bmp", index);
    HBITMAP bitmap = theme->Bmp(file);
    if (bitmap == nullptr || !m_buttons[index].SetBitmap(bitmap, kTableButtonStates[index], 0, kButtonTimerMs))
        TheLog().Printf("【CMainFrame::SetTableButtonImage】%s is not usable", file);
}

void CMainFrame::SetTableButtonFrames()
{
    // The claim buttons animate two frames while idle; the others show one frame per state.
    const int claimFirsts[4] = {0, 2, 3, 4}, claimCounts[4] = {2, 1, 1, 1};
    for (int i : {1, 2, 3, 0})
        m_buttons[i].SetStateFrames(claimFirsts, claimCounts);
    const int ones[4] = {1, 1, 1, 1};
    const int byState[4] = {0, 1, 2, 3};
    // Button 5's image holds eight frames: 0 to 3 for a watchable seat, 4 to 7 for one that is
    // not. Choosing the other half changes its look without loading another image.
    const int unwatchable[4] = {4, 5, 6, 7};
    m_buttons[10].SetStateFrames(byState, ones);
    m_buttons[5].SetStateFrames(theApp.GetSettings()->Watchable ? byState : unwatchable, ones);
    m_buttons[14].SetStateFrames(byState, ones);
}

void CMainFrame::SetPlayerButtons()
{
    const BOOL player = !theApp.m_bWatcher;
    m_buttons[kSeatButton].EnableWindow(player);
    m_buttons[kPhraseButton].EnableWindow(player);
    m_buttons[12].EnableWindow(FALSE);
    LoadAcceleratorTable();
    // Buttons 4 and 6 stay disabled until SetUpGameWindows has built the game windows and enables
    // them.
    m_buttons[4].EnableWindow(FALSE);
    m_buttons[6].EnableWindow(FALSE);
}

void CMainFrame::SetInitialButtonStates()
{
    // The layout runs first so that the disabling and hiding below have the last word.
    LayoutChildren();
    for (int i : kDisabledAfterLayout)
        m_buttons[i].EnableWindow(FALSE);
    m_buttons[kSeatButton].EnableWindow(!theApp.m_bWatcher);
    for (int i : kHiddenAfterLayout)
        m_buttons[i].ShowWindow(SW_HIDE);
}

std::string CMainFrame::StatusLine() const
{
    CString format;
    format.LoadString(theApp.m_bWatcher ? kStatusLineWatcherText : kStatusLineText);
    char version[32];
    std::snprintf(version, sizeof(version), "%d.%d.%d", TORVA_VERSION_MAJOR, TORVA_VERSION_MINOR,
                  TORVA_VERSION_BUILD);
    const LaunchRecord& launch = TheLaunchRecord();
    // The record's texts are fixed-size arrays that may be full with no closing zero, so strnlen
    // stops the read at the array's end.
    const std::string room(launch.m_szRoomText, strnlen(launch.m_szRoomText, sizeof(launch.m_szRoomText)));
    const std::string user(launch.m_szUserName, strnlen(launch.m_szUserName, sizeof(launch.m_szUserName)));
    CString line;
    // The loaded format has to take three strings in this order: version, room, user.
    line.Format(format, version, room.c_str(), user.c_str());
    return std::string(line);
}

int CMainFrame::SkinBack() const
{
    return theApp.GetSettings()->SkinBack;
}
