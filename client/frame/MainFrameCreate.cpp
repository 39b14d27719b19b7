// The main frame's table: the canvas it paints from and the sixteen skinned table buttons, with
// the status line the canvas asks for.

#include "client/app/MahJongApp.h"
#include "client/app/TableTheme.h"
#include "client/frame/MainFrame.h"
#include "client/theme/Theme.h"
#include "assets/version.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"
#include "platform/net/LaunchRecord.h"

#include <cstdio>
#include <cstring>

const int kTableButtonStates[kTableButtons] = {5, 5, 5, 10, 4, 8, 4, 4, 4, 4, 8, 4, 4, 4, 8, 4};

namespace {

constexpr UINT kStatusLineText = 13291;
constexpr UINT kStatusLineWatcherText = 13292;
constexpr int kButtonTimerMs = 250;

// Which buttons a player and a spectator find enabled, disabled and hidden at creation.
constexpr int kDisabledAtStart[] = {12, 4, 6, 3, 2, 1, 14};
constexpr int kHiddenAtStart[] = {0, 1, 3, 2};

}  // namespace

BOOL CMainFrame::CreateCanvas()
{
    RECT work{};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    CanvasParams params;
    params.hWnd = m_hWnd;
    params.nFlags = 0xE0000000;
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
    m_canvas.PostDirty(ANIM_LAYER_BACKGROUND);
    return m_canvas.StartRendering(CAnimCanvas::DefaultInterval);
}

BOOL CMainFrame::CreateTableButtons(CTheme* theme)
{
    for (int i = 0; i < kTableButtons; ++i) {
        const RECT rect = theme ? theme->m_rcMainButton[i] : RECT{0, 0, 0, 0};
        if (!m_buttons[i].Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | BS_PUSHBUTTON, rect, this,
                                 kFirstTableButtonId + UINT(i))) {
            TheLog().Printf("【CMainFrame::CreateTableButtons】button %d cannot be made", i);
            return FALSE;
        }
        if (theme != nullptr)
            SetTableButtonImage(theme, i);
    }
    SetTableButtonFrames();
    SetInitialButtonStates();
    return TRUE;
}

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
    const int unwatchable[4] = {4, 5, 6, 7};
    m_buttons[10].SetStateFrames(byState, ones);
    m_buttons[5].SetStateFrames(theApp.GetSettings()->Watchable ? byState : unwatchable, ones);
    m_buttons[14].SetStateFrames(byState, ones);
}

void CMainFrame::SetInitialButtonStates()
{
    const BOOL player = !theApp.m_bWatcher;
    m_buttons[5].EnableWindow(player);
    m_buttons[13].EnableWindow(player);
    for (int i : kDisabledAtStart)
        m_buttons[i].EnableWindow(FALSE);
    for (int i : kHiddenAtStart)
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
    const std::string room(launch.m_szRoomText, strnlen(launch.m_szRoomText, sizeof(launch.m_szRoomText)));
    const std::string user(launch.m_szUserName, strnlen(launch.m_szUserName, sizeof(launch.m_szUserName)));
    CString line;
    line.Format(format, version, room.c_str(), user.c_str());
    return std::string(line);
}

int CMainFrame::SkinBack() const
{
    return theApp.GetSettings()->SkinBack;
}
