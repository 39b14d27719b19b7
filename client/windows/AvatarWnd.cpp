/*
 * Runs a three-button action bar for one recorded chair. ShowForChair stores the chair, raises and
 * shows the bar and refreshes its background, and the button commands then pass that chair to the
 * host. The background is kept in a memory surface and copied to the window on paint, while the
 * buttons draw themselves. Size, shape and pictures come from the theme, so ApplyTheme must run
 * after it changes.
 */
#include "client/windows/AvatarWnd.h"

#include "client/theme/Theme.h"
#include "client/windows/TableWindowClass.h"
#include "client/windows/TableWindowHost.h"
#include "host/afx/PaintDC.h"
#include "host/gdi/gdi.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"
#include "uikit/tooltips/ToolTipObjWnd.h"

#include <cstdio>

namespace {

constexpr COLORREF kKey = RGB(0xFF, 0x00, 0xFF);
constexpr const char* kBackImage = "AvatarWnd.bmp";
constexpr int kButtonStates = 4;
constexpr int kRegionCorner = 6;
// The buttons are 24 wide and start 26 apart, leaving gaps of 2 pixels. The index also selects the
// tip, the command id and the picture file, so all four must keep the order kick, sit, watch.
const POINT kButtonAt[3] = {{1, 1}, {27, 1}, {53, 1}};
const char* const kTips[3] = {"踢人", "坐下", "旁观"};

} // namespace

BEGIN_MESSAGE_MAP(CAvatarWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_WM_RBUTTONDOWN()
    ON_COMMAND(CAvatarWnd::kKickId, OnKick)
    ON_COMMAND(CAvatarWnd::kSitId, OnSit)
    ON_COMMAND(CAvatarWnd::kWatchId, OnWatch)
END_MESSAGE_MAP()

CAvatarWnd::CAvatarWnd(CWnd* owner, ITableWindowHost* host, CTheme* theme, CToolTipObjWnd* tips)
    : m_pOwner(owner), m_pHost(host), m_pTheme(theme), m_pTips(tips)
{
}

CAvatarWnd::~CAvatarWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

// Read from the theme on each call, so after a theme change it gives the new size even before the
// window and surface have followed.
SIZE CAvatarWnd::BarSize() const
{
    if (m_pTheme == nullptr)
        return SIZE{0, 0};
    const RECT& r = m_pTheme->m_sAvatarPosInfo.rcWnd;
    return SIZE{r.right - r.left, r.bottom - r.top};
}

BOOL CAvatarWnd::CreateInOwner()
{
    if (!RegisterTableWindowClass("AvatarWnd", 0))
        return FALSE;
    const SIZE size = BarSize();
    const RECT rect{0, 0, size.cx, size.cy};
    // Clipped by the other windows shown over the table, as they are by it.
    return Create("AvatarWnd", "AvatarWnd", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, rect, m_pOwner, 0);
}

int CAvatarWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1) {
        TheLog().Printf("【CAvatarWnd::OnCreate】call CWnd::OnCreate() failed");
        return -1;
    }
    const SIZE size = BarSize();
    if (!m_surface.Make(int(size.cx), int(size.cy), "CAvatarWnd::OnCreate"))
        return -1;
    // Without a background picture the bar keeps its plain rectangular shape, and creation goes
    // on.
    if (m_pTheme && m_pTheme->Bmp(kBackImage))
        m_pTheme->SetWindowRgnFromBitmap(m_hWnd, m_pTheme->Bmp(kBackImage), kRegionCorner, kKey);
    for (int i = 0; i < 3; ++i) {
        const RECT rect{kButtonAt[i].x, kButtonAt[i].y, kButtonAt[i].x + 24, kButtonAt[i].y + 24};
        if (!m_buttons[i].Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | BS_PUSHBUTTON, rect, this,
                                 kKickId + UINT(i))) {
            TheLog().Printf("【CAvatarWnd::OnCreate】button %d cannot be made", i);
            return -1;
        }
        if (m_pTips != nullptr)
            m_pTips->AddTool(m_buttons[i].GetSafeHwnd(), kTips[i]);
    }
    // A missing button picture is only logged, unlike a failed surface or button, which makes
    // creation fail.
    ReloadImages();
    return 0;
}

void CAvatarWnd::ReloadImages()
{
    if (m_pTheme == nullptr)
        return;
    for (int i = 0; i < 3; ++i) {
        char file[32];
        std::snprintf(file, sizeof(file), "AvatarBtn%d.bmp", i);
        HBITMAP bitmap = m_pTheme->Bmp(file);
        // Each picture is handed over as four button states. One that fails does not keep the
        // others from loading.
        if (bitmap == nullptr || !m_buttons[i].SetBitmap(bitmap, kButtonStates, 0, 0))
            TheLog().Printf("【CAvatarWnd::ReloadImages】%s is not usable", file);
    }
}

void CAvatarWnd::ApplyTheme()
{
    ReloadImages();
    HBITMAP back = m_pTheme != nullptr ? m_pTheme->Bmp(kBackImage) : nullptr;
    // Without a window or a new background, the size, shape and surface stay as they were.
    if (GetSafeHwnd() == nullptr || back == nullptr)
        return;
    // The new set's bar may have another size: buffer, window and shape follow it.
    const SIZE size = BarSize();
    m_surface.Fit(int(size.cx), int(size.cy), "CAvatarWnd::ApplyTheme");
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pTheme->SetWindowRgnFromBitmap(m_hWnd, back, kRegionCorner, kKey);
    // A hidden bar needs no copy now, since ShowForChair makes one each time it shows the bar.
    if (IsWindowVisible()) {
        CopyBackground();
        Invalidate(FALSE);
    }
}

void CAvatarWnd::OnDestroy()
{
    // WM_DESTROY reaches the parent before its children are destroyed, so the buttons can still be
    // taken down in order here.
    for (CSkinButton& button : m_buttons) {
        if (button.GetSafeHwnd())
            button.DestroyWindow();
    }
    CWnd::OnDestroy();
}

void CAvatarWnd::CopyBackground()
{
    HBITMAP back = m_pTheme ? m_pTheme->Bmp(kBackImage) : nullptr;
    if (m_surface.Dc() == nullptr || back == nullptr)
        return;
    const SIZE size = BarSize();
    HDC memory = CreateCompatibleDC(m_surface.Dc());
    HGDIOBJ old = SelectObject(memory, back);
    BitBlt(m_surface.Dc(), 0, 0, size.cx, size.cy, memory, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one DC at a time, so the theme's shared picture must be
    // released for its next user.
    SelectObject(memory, old);
    DeleteDC(memory);
}

void CAvatarWnd::ShowForChair(int chair)
{
    // Stored before the window check, so the chair is recorded even when no window exists yet.
    m_nChair = chair;
    if (!GetSafeHwnd())
        return;
    // Over the table's buttons, its older siblings.
    SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(SW_SHOW);
    // Filled before the repaint is requested, because OnPaint only copies what the surface already
    // holds.
    CopyBackground();
    Invalidate(FALSE);
}

void CAvatarWnd::OnPaint()
{
    CPaintDC dc(this);
    if (m_surface.Dc() == nullptr)
        return;
    // The buttons paint themselves.
    for (CSkinButton& button : m_buttons) {
        // Cutting the visible buttons out of the clip region keeps the background copy from
        // painting over them, which would flicker.
        if (button.GetSafeHwnd() && button.IsWindowVisible())
            button.ExcludeFromClip(&dc);
    }
    const SIZE size = BarSize();
    BitBlt(dc.GetSafeHdc(), 0, 0, size.cx, size.cy, m_surface.Dc(), 0, 0, SRCCOPY);
}

void CAvatarWnd::OnRButtonDown(UINT /*flags*/, CPoint /*point*/)
{
    ShowWindow(SW_HIDE);
}

void CAvatarWnd::OnKick()
{
    // The chair is -1 until ShowForChair has run, and then the command does nothing. The handler
    // itself leaves the bar showing.
    if (m_pHost && m_nChair >= 0)
        m_pHost->OnKickSeat(m_nChair);
}

void CAvatarWnd::OnSit()
{
    // The recorded number is already a chair, so it goes to the host without the position lookup
    // CAvartNull needs.
    if (m_pHost && m_nChair >= 0)
        m_pHost->OnSitSeat(m_nChair);
}

void CAvatarWnd::OnWatch()
{
    if (m_pHost && m_nChair >= 0)
        m_pHost->OnWatchSeat(m_nChair);
}
