/*
 * Shows a canvas that may be larger than the window, using either the window's own scroll bars or
 * those of a CSBContainerWnd parent. SetScrollSizes converts the canvas to pixels, and UpdateBars
 * then decides which bars are needed and gives them their range and page. The scroll position is
 * kept in the bars rather than in a member: bar notices and wheel turns become a distance that
 * OnScrollBy clamps and stores there, and OnPaint reads it back to shift the DC before OnDraw.
 * Showing or hiding a bar can resize the window and come back through OnSize, so the fitting is
 * guarded against re-entry.
 */
#include "odctrl/controls/ODScrollCtrl.h"

#include "host/afx/MessageMap.h"
#include "host/afx/PaintDC.h"
#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "odctrl/controls/ODAutoScrollWnd.h"
#include "odctrl/controls/SBContainerWnd.h"
#include "odctrl/core/ODWndClass.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr UINT kRecalcParent = 0x0368;  // asks a frame parent for the client rectangle

int g_wheelLines = 3;  // UI thread only
// Set after the first query, so the system is asked once per process and g_wheelLines keeps that
// answer.
bool g_wheelLinesRead = false;

}  // namespace

IMPLEMENT_DYNCREATE(CODScrollCtrl, CODNcMgrWnd)

BEGIN_MESSAGE_MAP(CODScrollCtrl, CODNcMgrWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_MESSAGE(WM_HSCROLL, OnHScrollMsg)
ON_MESSAGE(WM_VSCROLL, OnVScrollMsg)
ON_MESSAGE(WM_MOUSEWHEEL, OnWheelMsg)
ON_MESSAGE(WM_MBUTTONDOWN, OnMButtonDownMsg)
ON_WM_PAINT()
END_MESSAGE_MAP()

CODScrollCtrl::CODScrollCtrl()
{
    // Has to be the name GetWndClassName() returns, because Create passes that one to Windows and
    // the class must exist by then.
    RegisterClassFor("ODScrollCtrl");
}

CODScrollCtrl::~CODScrollCtrl()
{
    delete m_pAnchorWnd;
}

// Takes ownership: the previous anchor is deleted here, and the last one in the destructor.
// Setting the same pointer again must not delete it, and null just drops the current one.
void CODScrollCtrl::SetAnchorWnd(CODAutoScrollWnd* anchor)
{
    if (anchor != m_pAnchorWnd)
        delete m_pAnchorWnd;
    m_pAnchorWnd = anchor;
}

void CODScrollCtrl::RegisterClassFor(const char* name)
{
    if (!ODRegisterWndClass(name, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS))
        TheLog().Printf("【CODScrollCtrl::RegisterClassFor】cannot register %s", name);
}

const char* CODScrollCtrl::GetWndClassName() const
{
    return "ODScrollCtrl";
}

BOOL CODScrollCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(GetWndClassName(), nullptr, style, rect, parent, id);
}

int CODScrollCtrl::OnCreate(LPCREATESTRUCT cs)
{
    return CODNcMgrWnd::OnCreate(cs);
}

// Draws nothing by default. OnPaint calls it with a DC whose origin is already shifted, so drawing
// is done in canvas pixels, whether the DC is the window's or a memory one.
void CODScrollCtrl::OnDraw(CDC* dc)
{
    (void)dc;
}

// ---- Routing ---------------------------------------------------------------------------------

CSBContainerWnd* CODScrollCtrl::Container() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    CWnd* parent = GetParent();
    // The runtime class name must match exactly, so a class derived from CSBContainerWnd that
    // declares its own runtime class is not treated as a container.
    const CRuntimeClass* cls = parent != nullptr ? parent->GetRuntimeClass() : nullptr;
    if (cls == nullptr || std::strcmp(cls->m_lpszClassName, "CSBContainerWnd") != 0)
        return nullptr;
    return dynamic_cast<CSBContainerWnd*>(parent);
}

BOOL CODScrollCtrl::IsSBContainer() const
{
    return Container() != nullptr;
}

// Null means there is no container bar, and the other methods then work with the window's own
// bars.
CWnd* CODScrollCtrl::GetScrollBarCtrl(int nBar) const
{
    CSBContainerWnd* box = Container();
    return box != nullptr ? box->GetScrollBarWnd(nBar) : nullptr;
}

int CODScrollCtrl::GetScrollPos(int nBar)
{
    if (CSBContainerWnd* box = Container())
        return box->GetScrollPos(nBar);
    return ::GetScrollPos(m_hWnd, nBar);
}

int CODScrollCtrl::SetScrollPos(int nBar, int pos, BOOL redraw)
{
    // While GetRedraw() is false the position still changes, but the bar is not redrawn.
    redraw = redraw && GetRedraw();
    if (CSBContainerWnd* box = Container())
        return box->SetScrollPos(nBar, pos, redraw);
    return ::SetScrollPos(m_hWnd, nBar, pos, redraw);
}

BOOL CODScrollCtrl::GetScrollRange(int nBar, int* minPos, int* maxPos)
{
    if (CSBContainerWnd* box = Container())
        return box->GetScrollRange(nBar, minPos, maxPos);
    return ::GetScrollRange(m_hWnd, nBar, minPos, maxPos);
}

BOOL CODScrollCtrl::SetScrollRange(int nBar, int minPos, int maxPos, BOOL redraw)
{
    redraw = redraw && GetRedraw();
    if (CSBContainerWnd* box = Container())
        return box->SetScrollRange(nBar, minPos, maxPos, redraw);
    return ::SetScrollRange(m_hWnd, nBar, minPos, maxPos, redraw);
}

BOOL CODScrollCtrl::GetScrollInfo(int nBar, SCROLLINFO* info, UINT mask)
{
    if (info == nullptr)
        return FALSE;
    // Both fields are overwritten, so callers need not fill them in, and a mask they had set in
    // info is lost.
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    if (CSBContainerWnd* box = Container())
        return box->GetScrollInfo(nBar, info, mask);
    return ::GetScrollInfo(m_hWnd, nBar, info);
}

BOOL CODScrollCtrl::SetScrollInfo(int nBar, SCROLLINFO* info, BOOL redraw)
{
    redraw = redraw && GetRedraw();
    if (CSBContainerWnd* box = Container())
        return box->SetScrollInfo(nBar, info, redraw);
    ::SetScrollInfo(m_hWnd, nBar, info, redraw);
    // The system call returns the thumb position, for which 0 is a normal value, so it cannot
    // serve as a success result.
    return TRUE;
}

BOOL CODScrollCtrl::ShowScrollBar(int nBar, BOOL show)
{
    if (CSBContainerWnd* box = Container())
        return box->ShowScrollBar(nBar, show);
    return ::ShowScrollBar(m_hWnd, nBar, show);
}

BOOL CODScrollCtrl::EnableScrollBar(int nBar, UINT arrows)
{
    if (CSBContainerWnd* box = Container())
        return ::EnableScrollBar(box->GetSafeHwnd(), UINT(nBar), arrows);
    return ::EnableScrollBar(m_hWnd, UINT(nBar), arrows);
}

int CODScrollCtrl::GetScrollBarThickness(int nBar)
{
    CSBContainerWnd* box = Container();
    if (nBar == SB_HORZ)
        return box != nullptr ? box->GetHorzHeight() : ::GetSystemMetrics(SM_CYHSCROLL);
    if (nBar == SB_VERT)
        return box != nullptr ? box->GetVertWidth() : ::GetSystemMetrics(SM_CXVSCROLL);
    return 0;
}

void CODScrollCtrl::SetRedraw(BOOL on)
{
    CODNcMgrWnd::SetRedraw(on);
}

// ---- Sizes -----------------------------------------------------------------------------------

void CODScrollCtrl::SetScrollSizes(int mapMode, SIZE total, const SIZE& page, const SIZE& line)
{
    // Kept before the members are overwritten; they are compared below to detect a changed canvas
    // and a changed mode.
    const int oldMode = m_nMapMode;
    const SIZE oldTotal = m_totalDev;
    m_nMapMode = mapMode;
    m_totalLog = total;
    // Logical to device through a screen DC in the mode (a mode the screen refuses maps 1:1).
    POINT sizes[3] = {{total.cx, total.cy}, {page.cx, page.cy}, {line.cx, line.cy}};
    MapThroughScreen(sizes, 3, TRUE);
    m_totalDev = SIZE{sizes[0].x, sizes[0].y};
    m_pageDev = SIZE{sizes[1].x, sizes[1].y};
    m_lineDev = SIZE{sizes[2].x, sizes[2].y};
    // Modes such as MM_LOMETRIC have y pointing up, so a positive logical height converts to a
    // negative pixel height. The rest of the class expects heights that are not negative.
    for (SIZE* s : {&m_totalDev, &m_pageDev, &m_lineDev})
        s->cy = std::abs(s->cy);
    // Reached when the canvas is measured anew while FitBars is showing or hiding bars. The
    // UpdateBars call below then returns at once, and this flag tells the outer one to consider
    // another pass.
    if (m_bInsideUpdate && (oldTotal.cx != m_totalDev.cx || oldTotal.cy != m_totalDev.cy))
        m_bCanvasChangedInside = TRUE;
    // A missing page is a tenth of the canvas and a missing line a tenth of the page: a width of
    // 1000 gives 100 and 10. Pages are settled first because the lines derive from them.
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    // Sizes may be set before the window exists; the bars are then fitted when OnSize arrives.
    if (m_hWnd == nullptr)
        return;
    UpdateBars();
    if (oldMode != m_nMapMode)
        Invalidate(TRUE);
}

void CODScrollCtrl::SetScaleToFitSize(SIZE total)
{
    m_totalLog = total;
    // Mode -1 means the canvas is fitted to the window: OnSize comes back here, GetScrollPosition
    // answers 0, 0 and CalcWindowRect adds no room for bars.
    m_nMapMode = -1;
    if (m_hWnd == nullptr)
        return;
    if (GetStyle() & (WS_HSCROLL | WS_VSCROLL)) {
        SetScrollPos(SB_HORZ, 0, FALSE);
        SetScrollPos(SB_VERT, 0, FALSE);
        ShowScrollBar(SB_BOTH, FALSE);
    }
    // Read after the bars are hidden, so the canvas also takes the space they occupied.
    RECT rc{};
    GetClientRect(&rc);
    m_totalDev = SIZE{rc.right, rc.bottom};
    UpdateBars();
    Invalidate(TRUE);
}

void CODScrollCtrl::GetDeviceScrollSizes(int& mapMode, SIZE& total, SIZE& page, SIZE& line) const
{
    mapMode = m_nMapMode;
    total = m_totalDev;
    page = m_pageDev;
    line = m_lineDev;
}

// ---- Positions -------------------------------------------------------------------------------

POINT CODScrollCtrl::GetDeviceScrollPosition()
{
    return POINT{GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT)};
}

// Positions and sizes in a mapping mode other than MM_TEXT are converted through a screen DC in
// that mode (a mode the screen refuses maps 1:1).
void CODScrollCtrl::MapThroughScreen(POINT* points, int count, BOOL toDevice) const
{
    // Covers the fit mode -1 as well as MM_TEXT. In both, points are already in pixels and stay as
    // they are.
    if (m_nMapMode <= MM_TEXT)
        return;
    HDC screen = ::GetDC(nullptr);
    if (screen == nullptr)
        return;
    ::SetMapMode(screen, m_nMapMode);
    if (toDevice)
        ::LPtoDP(screen, points, count);
    else
        ::DPtoLP(screen, points, count);
    ::ReleaseDC(nullptr, screen);
}

POINT CODScrollCtrl::GetScrollPosition()
{
    if (m_nMapMode == -1)
        return POINT{0, 0};
    POINT pt = GetDeviceScrollPosition();
    // A centred canvas smaller than the view gets a negative position: 200 pixels in a view of 300
    // gives -50, so the canvas begins 50 pixels in. This is done in pixels and therefore before
    // the conversion to logical units.
    if (m_bCenter) {
        RECT rc{};
        GetClientRect(&rc);
        if (m_totalDev.cx < rc.right)
            pt.x = -((rc.right - m_totalDev.cx) / 2);
        if (m_totalDev.cy < rc.bottom)
            pt.y = -((rc.bottom - m_totalDev.cy) / 2);
    }
    MapThroughScreen(&pt, 1, FALSE);
    return pt;
}

void CODScrollCtrl::ScrollToPosition(POINT pt)
{
    MapThroughScreen(&pt, 1, TRUE);
    // Clamped here because ScrollToDevicePosition ignores the whole move when either coordinate is
    // negative; a point before the origin thus scrolls to 0 instead.
    const int x = std::clamp(int(pt.x), 0, std::max(0, GetScrollLimit(SB_HORZ)));
    const int y = std::clamp(int(pt.y), 0, std::max(0, GetScrollLimit(SB_VERT)));
    ScrollToDevicePosition(x, y);
}

void CODScrollCtrl::ScrollToDevicePosition(int x, int y)
{
    if (x < 0 || y < 0)
        return;
    // A hidden bar of a container may still take a position of its old range.
    x = std::min(x, GetScrollLimit(SB_HORZ));
    y = std::min(y, GetScrollLimit(SB_VERT));
    const int oldX = GetScrollPos(SB_HORZ);
    SetScrollPos(SB_HORZ, x, TRUE);
    const int oldY = GetScrollPos(SB_VERT);
    SetScrollPos(SB_VERT, y, TRUE);
    // The positions are read back from the bars, so the pixels move by what the bars accepted
    // rather than by what was asked. A smaller position gives a positive distance, which moves the
    // picture right or down.
    const int dx = oldX - GetScrollPos(SB_HORZ), dy = oldY - GetScrollPos(SB_VERT);
    if (m_bScrollWindow && (dx != 0 || dy != 0))
        ::ScrollWindow(m_hWnd, dx, dy, nullptr, nullptr);
    Invalidate(FALSE);
}

void CODScrollCtrl::CenterOnPoint(POINT pt)
{
    RECT rc{};
    GetClientRect(&rc);
    // The point is in canvas pixels: 500 in a view 400 wide gives a left edge of 300.
    int x = pt.x - rc.right / 2;
    int y = pt.y - rc.bottom / 2;
    const DWORD style = GetStyle();
    x = (!(style & WS_HSCROLL) || x < 0) ? 0 : std::min(x, GetScrollLimit(SB_HORZ));
    y = (!(style & WS_VSCROLL) || y < 0) ? 0 : std::min(y, GetScrollLimit(SB_VERT));
    SetScrollPos(SB_HORZ, x, TRUE);
    SetScrollPos(SB_VERT, y, TRUE);
}

// The last position at which the page still ends inside the range: a maximum of 999 with a page of
// 200 gives 999 - 199 = 800. A page of 0 takes nothing off. The lower end is read but not used, as
// FitBars sets it to 0.
int CODScrollCtrl::GetScrollLimit(int nBar)
{
    // A canvas that fits has nothing to scroll, whatever range its hidden bar was left with.
    if (m_hWnd == nullptr || !BarShown(nBar))
        return 0;
    int lo = 0, hi = 0;
    GetScrollRange(nBar, &lo, &hi);
    SCROLLINFO info{};
    if (GetScrollInfo(nBar, &info, SIF_PAGE))
        hi -= std::max(int(info.nPage) - 1, 0);
    return std::max(hi, 0);
}

// ---- Bars ------------------------------------------------------------------------------------

// Shown as the bar itself says: a container's bar inside a drop-down not open yet is shown
// though its window is not visible.
BOOL CODScrollCtrl::BarShown(int nBar) const
{
    if (CSBContainerWnd* box = Container()) {
        const CODScrollBarCtrl* bar = box->GetScrollBar(nBar);
        return bar != nullptr && bar->GetSafeHwnd() != nullptr && bar->IsBarVisible();
    }
    // Windows keeps these style bits in step with ShowScrollBar, so they tell whether the window's
    // own bar is shown.
    return (GetStyle() & (nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

// Unlike BarShown, this asks whether a container's bar window is really visible, ancestors
// included. OnScrollBy and the wheel rely on it and so do not move along an axis whose bar cannot
// be seen.
BOOL CODScrollCtrl::BarPresent(int nBar) const
{
    if (CWnd* bar = GetScrollBarCtrl(nBar))
        return bar->IsWindowVisible();
    return (GetStyle() & (nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

void CODScrollCtrl::CheckScrollBars(BOOL& hasHorz, BOOL& hasVert)
{
    hasHorz = BarPresent(SB_HORZ);
    hasVert = BarPresent(SB_VERT);
}

void CODScrollCtrl::GetScrollBarSizes(SIZE& sizeSb)
{
    sizeSb = SIZE{0, 0};
    const BOOL border = (GetStyle() & WS_BORDER) != 0;
    // A container's bar takes nothing from this window's own client area, so its size stays 0. An
    // own bar counts one pixel less when the window has a border.
    if (GetScrollBarCtrl(SB_VERT) == nullptr)
        sizeSb.cx = GetScrollBarThickness(SB_VERT) - (border ? 1 : 0);
    if (GetScrollBarCtrl(SB_HORZ) == nullptr)
        sizeSb.cy = GetScrollBarThickness(SB_HORZ) - (border ? 1 : 0);
}

// Gives the client size as it would be without bars, by adding back those now shown: 283 with a
// bar of 17 is 300. FALSE means the window is too small to hold the bars beside any content.
BOOL CODScrollCtrl::GetTrueClientSize(SIZE& size, SIZE& sizeSb)
{
    RECT rc{};
    GetClientRect(&rc);
    size = SIZE{rc.right - rc.left, rc.bottom - rc.top};
    GetScrollBarSizes(sizeSb);
    const DWORD style = GetStyle();
    if (sizeSb.cx != 0 && (style & WS_VSCROLL))
        size.cx += sizeSb.cx;
    if (sizeSb.cy != 0 && (style & WS_HSCROLL))
        size.cy += sizeSb.cy;
    return size.cx > sizeSb.cx && size.cy > sizeSb.cy;
}

void CODScrollCtrl::GetScrollBarState(SIZE sizeClient, SIZE sizeSb, BOOL needSb[2], SIZE& sizeRange, POINT& move,
                                      BOOL insideClient)
{
    // How far the canvas exceeds the view on each axis; a value of 0 or less fits. A bar inside
    // the client shortens the other axis, so a canvas of 1000 x 295 in 300 x 300 with bars of 17
    // starts at 700 and -5. The horizontal bar turns -5 into 12, so the vertical bar is needed as
    // well, and that turns 700 into 717.
    sizeRange = SIZE{m_totalDev.cx - sizeClient.cx, m_totalDev.cy - sizeClient.cy};
    move = GetDeviceScrollPosition();
    BOOL horz = sizeRange.cx > 0;
    if (!horz)
        move.x = 0;
    else if (insideClient)
        sizeRange.cy += sizeSb.cy;
    const BOOL vert = sizeRange.cy > 0;
    if (!vert)
        move.y = 0;
    else if (insideClient)
        sizeRange.cx += sizeSb.cx;
    // The horizontal axis was judged before the vertical bar was known. A canvas of 290 x 1000 in
    // 300 x 300 starts at -10, but the vertical bar of 17 makes that 7, so the horizontal bar is
    // needed after all and takes its height from the other axis.
    if (vert && !horz && sizeRange.cx > 0) {
        horz = TRUE;
        sizeRange.cy += sizeSb.cy;
    }
    // Keeps the old position within the new range, so a view that has grown does not stay scrolled
    // past the end of the canvas.
    if (sizeRange.cx > 0 && move.x >= sizeRange.cx)
        move.x = sizeRange.cx;
    if (sizeRange.cy > 0 && move.y >= sizeRange.cy)
        move.y = sizeRange.cy;
    needSb[0] = horz;
    needSb[1] = vert;
}

void CODScrollCtrl::UpdateBars()
{
    // Showing a bar changes the client size and can bring OnSize back here in the middle of a
    // pass; that inner call must not start fitting again.
    if (m_bInsideUpdate || m_hWnd == nullptr)
        return;
    // A bar hidden widens the view, and a canvas whose rows are measured by the view's width may
    // change inside the pass (whose own update returns at once): the bars are fitted again to the
    // canvas measured for the wider view, or they would be left as the old canvas needed them. A
    // pass that shows a bar reads the canvas measured beside it and keeps the bar.
    for (int pass = 0; pass < 3 && m_hWnd != nullptr; ++pass) {
        // Cleared for each pass so that it reports changes made during that pass alone. The limit
        // of three passes stops a canvas whose size keeps flipping with the bars.
        m_bCanvasChangedInside = FALSE;
        if (!FitBars() || !m_bCanvasChangedInside)
            break;
    }
    m_bCanvasChangedInside = FALSE;
}

// Makes one fitting pass and returns TRUE when a bar that was present is no longer needed.
// m_bInsideUpdate has to be cleared on every way out, or later updates would be ignored.
BOOL CODScrollCtrl::FitBars()
{
    m_bInsideUpdate = TRUE;
    BOOL barWent = FALSE;
    SIZE client{}, sizeSb{};
    BOOL insideClient = TRUE;
    RECT rc{};
    CWnd* parent = GetParent();
    // A parent that answers supplies the area itself, and the bars are then not counted as taking
    // room from it when the need for them is judged.
    if (parent != nullptr && parent->SendMessage(kRecalcParent, 0, reinterpret_cast<LPARAM>(&rc)) != 0) {
        client = SIZE{rc.right - rc.left, rc.bottom - rc.top};
        GetScrollBarSizes(sizeSb);
        insideClient = FALSE;
    } else if (!GetTrueClientSize(client, sizeSb)) {
        // Too small for bars, so both are hidden. A client area with no width or height is left
        // alone and its bars keep their state.
        GetClientRect(&rc);
        if (rc.right > 0 && rc.bottom > 0) {
            ShowScrollBar(SB_HORZ, FALSE);
            ShowScrollBar(SB_VERT, FALSE);
        }
        m_bInsideUpdate = FALSE;
        return FALSE;
    }
    BOOL need[2] = {};
    SIZE range{};
    POINT move{};
    GetScrollBarState(client, sizeSb, need, range, move, insideClient);
    // The horizontal bar costs height and the vertical one width. What remains is the page size
    // given to the bars below.
    if (need[0])
        client.cy -= sizeSb.cy;
    if (need[1])
        client.cx -= sizeSb.cx;
    // Done while the bars still hold their old range, which also limits this move.
    ScrollToDevicePosition(move.x, move.y);
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
        // Presence has to be read before ShowScrollBar changes it. SB_HORZ and SB_VERT are 0 and 1
        // and so index need directly.
        barWent = barWent || (BarPresent(bar) && !need[bar]);
        ShowScrollBar(bar, need[bar]);
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        if (!need[bar]) {
            // The range goes with the bar: a canvas that fits must not scroll later. A container's
            // bar is left as it is (an empty range would disable it until a redrawn range comes);
            // GetScrollLimit answers 0 for it while it is hidden.
            if (!IsSBContainer()) {
                info.fMask = SIF_PAGE | SIF_RANGE | SIF_POS;
                SetScrollInfo(bar, &info, FALSE);
            }
            continue;
        }
        // The bar stays, disabled, when the canvas measured beside it fits: rows measured by the
        // view's width could otherwise fit only while it shows and overflow once it hides.
        info.fMask = SIF_PAGE | SIF_RANGE | SIF_DISABLENOSCROLL;
        info.nMin = 0;
        // The maximum is inclusive, hence the - 1. A canvas of 1000 with a page of 283 gets 999,
        // and GetScrollLimit answers 999 - 282 = 717, exactly the hidden part.
        info.nMax = (bar == SB_HORZ ? m_totalDev.cx : m_totalDev.cy) - 1;
        // A view narrower than the bar would be negative here and turn into a huge page as a UINT,
        // so it is raised to 0.
        info.nPage = UINT(std::max(0L, long(bar == SB_HORZ ? client.cx : client.cy)));
        SetScrollInfo(bar, &info, TRUE);
    }
    m_bInsideUpdate = FALSE;
    return barWent;
}

void CODScrollCtrl::FillOutsideRect(CDC* dc, CBrush* brush)
{
    if (dc == nullptr || brush == nullptr)
        return;
    RECT rc{};
    GetClientRect(&rc);
    // The right strip runs the full height and the lower one stops at the canvas width, so the
    // corner is filled once. For a canvas of 250 x 150 in a view of 300 x 200 they are 50 x 200
    // and 250 x 50.
    RECT right{m_totalDev.cx, rc.top, rc.right, rc.bottom};
    RECT below{rc.left, m_totalDev.cy, std::min(rc.right, LONG(m_totalDev.cx)), rc.bottom};
    if (right.right > right.left && right.bottom > right.top)
        dc->FillRect(&right, brush);
    if (below.right > below.left && below.bottom > below.top)
        dc->FillRect(&below, brush);
}

// ---- Scrolling -------------------------------------------------------------------------------

BOOL CODScrollCtrl::OnScroll(UINT scrollCode, UINT pos, BOOL doScroll)
{
    const POINT old = GetDeviceScrollPosition();
    POINT now = old;
    // One call can carry both axes: the low byte is the horizontal code and the high byte the
    // vertical one. A byte of 0xFF matches no case and leaves its axis still.
    const int codes[2] = {int(LOBYTE(scrollCode)), int(HIBYTE(scrollCode))};
    const LONG lines[2] = {m_lineDev.cx, m_lineDev.cy}, pages[2] = {m_pageDev.cx, m_pageDev.cy};
    LONG* axes[2] = {&now.x, &now.y};
    for (int i = 0; i < 2; ++i) {
        LONG& v = *axes[i];
        switch (codes[i]) {
        case SB_LINEUP: v -= lines[i]; break;
        case SB_LINEDOWN: v += lines[i]; break;
        case SB_PAGEUP: v -= pages[i]; break;
        case SB_PAGEDOWN: v += pages[i]; break;
        // The one code that uses pos. The final SB_THUMBPOSITION is ignored, as the view has
        // already followed the thumb through the track notices.
        case SB_THUMBTRACK: v = LONG(int(pos)); break;
        case SB_TOP: v = 0; break;
        // Larger than the range on purpose; OnScrollBy clamps it to the limit.
        case SB_BOTTOM: v = 0x7FFFFFFF; break;
        default: break;
        }
    }
    const BOOL scrolled = OnScrollBy(SIZE{LONG((long long)now.x - old.x), LONG((long long)now.y - old.y)}, doScroll);
    if (doScroll && !scrolled)
        Invalidate(FALSE);
    // Paints now instead of waiting for an idle queue, so the canvas keeps up with a held arrow or
    // a dragged thumb.
    if (doScroll)
        UpdateWindow();
    return scrolled;
}

BOOL CODScrollCtrl::OnScrollBy(SIZE sizeScroll, BOOL doScroll)
{
    if (!BarPresent(SB_VERT))
        sizeScroll.cy = 0;
    if (!BarPresent(SB_HORZ))
        sizeScroll.cx = 0;
    const POINT old = GetDeviceScrollPosition();
    // Added in 64 bits, so a very large distance is clamped to the limit rather than overflowing.
    const int x = int(std::clamp<long long>((long long)old.x + sizeScroll.cx, 0, std::max(0, GetScrollLimit(SB_HORZ))));
    const int y = int(std::clamp<long long>((long long)old.y + sizeScroll.cy, 0, std::max(0, GetScrollLimit(SB_VERT))));
    if (x == old.x && y == old.y)
        return FALSE;
    // With doScroll off the call just answers whether the view would move.
    if (!doScroll)
        return TRUE;
    if (m_bScrollWindow)
        ::ScrollWindow(m_hWnd, old.x - x, old.y - y, nullptr, nullptr);
    Invalidate(FALSE);
    // An axis that did not move is not set, which spares its bar a redraw.
    if (x != old.x)
        SetScrollPos(SB_HORZ, x, TRUE);
    if (y != old.y)
        SetScrollPos(SB_VERT, y, TRUE);
    return TRUE;
}

int CODScrollCtrl::GetMouseScrollLines()
{
    // If the query fails the default of 3 stays. The system setting for a whole page per notch is
    // UINT_MAX, which is stored as -1 and handled in DoMouseWheel.
    if (!g_wheelLinesRead) {
        UINT lines = 3;
        if (::SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0))
            g_wheelLines = int(lines);
        g_wheelLinesRead = true;
    }
    return g_wheelLines;
}

SIZE CODScrollCtrl::GetWheelScrollDistance(SIZE distance, BOOL horz, BOOL vert)
{
    return SIZE{horz ? distance.cx / 10 : 0, vert ? distance.cy / 10 : 0};
}

BOOL CODScrollCtrl::DoMouseWheel(UINT flags, short delta, POINT pt)
{
    (void)flags, (void)pt;
    BOOL horz = FALSE, vert = FALSE;
    CheckScrollBars(horz, vert);
    if (!horz && !vert)
        return FALSE;
    const int lines = GetMouseScrollLines();
    // A notch is 120 and positive when the wheel turns away from the user, which must lower the
    // position; hence the minus. With 3 lines, a delta of -120 gives 3 and one of -40 gives 1.
    const int n = int(std::lround(double(-delta) * lines / 120.0));
    // The wheel moves the vertical axis when that bar is present and the horizontal one otherwise.
    const LONG page = vert ? m_pageDev.cy : m_pageDev.cx;
    const LONG line = vert ? m_lineDev.cy : m_lineDev.cx;
    LONG move = 0;
    if (lines == -1)
        move = delta > 0 ? -page : page;
    else
        move = std::min(LONG(n) * line, page);
    const BOOL scrolled = OnScrollBy(vert ? SIZE{0, move} : SIZE{move, 0}, TRUE);
    if (scrolled)
        UpdateWindow();
    return scrolled;
}

// ---- Messages --------------------------------------------------------------------------------

void CODScrollCtrl::OnSize(UINT type, int cx, int cy)
{
    (void)type, (void)cx, (void)cy;
    Default();
    // In fit mode the canvas follows the window, so it is measured again; in the other modes its
    // size stays and just the bars are fitted.
    if (m_nMapMode == -1)
        SetScaleToFitSize(m_totalLog);
    else
        UpdateBars();
}

// The notice carries only 16 bits of the thumb's place: while the bar's thumb is dragged, its
// 32-bit track position (whose low 16 bits the notice repeats) is taken instead, so canvases past
// 32767 pixels scroll to where the thumb is. A notice sent by code with another place keeps it.
UINT CODScrollCtrl::ThumbPos(int nBar, WPARAM wParam)
{
    const WORD sent = HIWORD(wParam);
    int pos = short(sent);
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    // A thumb at 70000 is sent as 70000 - 65536 = 4464. The bar's track position has the same low
    // 16 bits, so 70000 is returned. When they differ, the sent place is used, read as a signed
    // 16-bit number.
    if (LOWORD(wParam) == SB_THUMBTRACK && GetScrollInfo(nBar, &info, SIF_TRACKPOS) &&
        WORD(info.nTrackPos & 0xFFFF) == sent)
        pos = info.nTrackPos;
    return UINT(pos);
}

LRESULT CODScrollCtrl::OnHScrollMsg(WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    // The code goes into the low byte and 0xFF into the high one, so the vertical axis stays put;
    // OnVScrollMsg does the reverse.
    OnScroll(MAKEWORD(LOWORD(wParam), 0xFF), ThumbPos(SB_HORZ, wParam), TRUE);
    return 0;
}

LRESULT CODScrollCtrl::OnVScrollMsg(WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    OnScroll(MAKEWORD(0xFF, LOWORD(wParam)), ThumbPos(SB_VERT, wParam), TRUE);
    return 0;
}

LRESULT CODScrollCtrl::OnWheelMsg(WPARAM wParam, LPARAM lParam)
{
    // With Shift or Ctrl held, the wheel does not scroll and the result is 0; otherwise it is 1,
    // whether or not the view moved.
    if (LOWORD(wParam) & (MK_SHIFT | MK_CONTROL))
        return 0;
    DoMouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return 1;
}

LRESULT CODScrollCtrl::OnMButtonDownMsg(WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if ((LOWORD(wParam) & (MK_SHIFT | MK_CONTROL)) || ::GetSystemMetrics(SM_MOUSEWHEELPRESENT) == 0)
        return Default();
    // While an anchor window exists, the next middle click removes it and goes no further. The
    // pointer is cleared so that the destructor does not delete it a second time.
    if (m_pAnchorWnd != nullptr) {
        delete m_pAnchorWnd;
        m_pAnchorWnd = nullptr;
        return 0;
    }
    BOOL horz = FALSE, vert = FALSE;
    CheckScrollBars(horz, vert);
    return Default();
}

void CODScrollCtrl::CalcWindowRect(LPRECT clientRect, UINT adjustType)
{
    if (adjustType == adjustBorder) {
        ::AdjustWindowRectEx(clientRect, GetStyle(), FALSE, GetExStyle() & ~DWORD(WS_EX_CLIENTEDGE));
        return;
    }
    ::AdjustWindowRectEx(clientRect, 0, FALSE, GetExStyle());
    if (m_nMapMode == -1)
        return;
    // AdjustWindowRectEx leaves no room for scroll bars, so a canvas taller than the rectangle
    // adds the width of a vertical bar here, and a wider one adds the height of a horizontal bar
    // below.
    if (m_totalDev.cy > clientRect->bottom - clientRect->top)
        clientRect->right += GetScrollBarThickness(SB_VERT);
    if (m_totalDev.cx > clientRect->right - clientRect->left)
        clientRect->bottom += GetScrollBarThickness(SB_HORZ);
}

void CODScrollCtrl::ResizeParentToFit(BOOL shrinkOnly)
{
    CWnd* parent = GetParent();
    if (parent == nullptr || m_nMapMode == 0)
        return;
    RECT client{};
    GetClientRect(&client);
    SIZE want = m_totalDev;
    // Capping at the present client size lets the canvas make the window smaller but not larger.
    if (shrinkOnly) {
        want.cx = std::min(want.cx, client.right);
        want.cy = std::min(want.cy, client.bottom);
    }
    // The window this control needs around that client area, against the one it has.
    RECT needed{0, 0, want.cx, want.cy};
    CalcWindowRect(&needed, adjustBorder);
    RECT outside = needed;
    CalcWindowRect(&outside, adjustOutside);
    RECT window{};
    GetWindowRect(&window);
    // The parent is changed by the difference, which preserves whatever else it holds around this
    // control: needing 320 where the control has 400 gives -80, and a parent 500 wide becomes 420.
    const int dx = (outside.right - outside.left) - (window.right - window.left);
    const int dy = (outside.bottom - outside.top) - (window.bottom - window.top);
    RECT frame{};
    parent->GetWindowRect(&frame);
    parent->SetWindowPos(nullptr, 0, 0, frame.right - frame.left + dx, frame.bottom - frame.top + dy,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CODScrollCtrl::OnPaint()
{
    // The paint cycle always runs so the area is validated, even when nothing may be drawn.
    CPaintDC paint(this);
    if (!m_bDrawEnabled || !GetRedraw() || !IsWindowVisible())
        return;
    const POINT pos = GetDeviceScrollPosition();
    // Moves the origin so that OnDraw works in canvas pixels: at a vertical position of 100,
    // canvas row 100 lands on client row 0. The clip box read next is in canvas pixels too.
    paint.SetViewportOrg(-pos.x, -pos.y);
    RECT clip{};
    paint.GetClipBox(&clip);
    const int w = clip.right - clip.left, h = clip.bottom - clip.top;
    if (w <= 0 || h <= 0)
        return;
    CDC mem;
    CBitmap bitmap;
    // Without a buffer the canvas is drawn straight to the window, with the same coordinates but
    // possibly some flicker.
    if (!mem.CreateCompatibleDC(&paint) || !bitmap.CreateCompatibleBitmap(&paint, w, h)) {
        OnDraw(&paint);
        return;
    }
    CBitmap* old = mem.SelectObject(&bitmap);
    // The bitmap is just as large as the clip box, so its first pixel has to stand for the clip's
    // corner. Nothing here fills it beforehand; the background is up to OnDraw.
    mem.SetWindowOrg(clip.left, clip.top);
    OnDraw(&mem);
    paint.BitBlt(clip.left, clip.top, w, h, &mem, clip.left, clip.top, SRCCOPY);
    // The bitmap is declared after the DC and so destroyed first; it has to be out of the DC by
    // then.
    mem.SelectObject(old);
}
