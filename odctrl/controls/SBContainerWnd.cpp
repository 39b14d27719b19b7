/*
 * Frames one client window with two scroll bar controls that it owns and relays messages around
 * them: scroll and wheel messages go down to the client, commands and the client's notifications
 * go up to the container's parent. The bars' shown flags drive the layout, which PlaceBars
 * computes for both ShowScrollBar and OnSize, handing back the client's share. Skin values are
 * held once for the class, filled by LoadSkin, and reach a window through ApplySkin when its bars
 * are made and on a theme change. Nothing is laid out until both bars exist.
 */
#include "odctrl/controls/SBContainerWnd.h"

#include "host/afx/MessageMap.h"
#include "host/afx/PaintDC.h"
#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "odctrl/core/ODBroadcast.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "odctrl/core/ODWndClass.h"
#include "odctrl/core/ODWindowProps.h"
#include "platform/log/LogFile.h"

#include <algorithm>

namespace {

constexpr char kClassName[] = "MFCSBContainerWnd";
constexpr char kSection[] = "SBContainer";
// COLORREF keeps blue in the high byte, so 0xFFD7C6 is red C6, green D7, blue FF: a pale blue,
// with the hot face a deeper one.
constexpr COLORREF kThumbFace = 0xFFD7C6;
constexpr COLORREF kThumbHot = 0xFFB694;
constexpr COLORREF kChannel = 0xBBAAAA;

// Class-wide values of "SBContainer", UI thread only.
struct ContainerSkin {
    // ApplySkin uses this one number for the bar thickness, the arrow size and the four skin
    // layout values.
    int scrollSize = 13;
    int imageId = 0;
    int minSlider = 8;
};

// The local static is built on first use, so a caller finds the start values in place even during
// static initialisation.
ContainerSkin& Skin()
{
    static ContainerSkin skin;
    return skin;
}

// Initialised for its side effect: LoadSkin joins the loaders that run once a theme store has
// loaded.
const bool s_skinJoined = ODRegisterSkinLoader(OD_SKIN_SBCONTAINER, &CSBContainerWnd::LoadSkin);

// An inverted rectangle counts as empty too: a container 10 high with a horizontal bar 13 high
// leaves a bottom of -3, and the callers then skip moving the client.
BOOL IsEmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

IMPLEMENT_DYNCREATE(CSBContainerWnd, CODNcMgrWnd)

BEGIN_MESSAGE_MAP(CSBContainerWnd, CODNcMgrWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_MESSAGE(WM_HSCROLL, OnHScrollMsg)
ON_MESSAGE(WM_VSCROLL, OnVScrollMsg)
ON_MESSAGE(WM_MOUSEWHEEL, OnWheelMsg)
END_MESSAGE_MAP()

CSBContainerWnd::CSBContainerWnd()
{
    (void)s_skinJoined;
    RegisterWindowClass();
}

// The window goes in this body, before the members are destructed, so the bars' child windows are
// destroyed while m_horz and m_vert still exist.
CSBContainerWnd::~CSBContainerWnd()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CSBContainerWnd::RegisterWindowClass()
{
    // CS_HREDRAW and CS_VREDRAW repaint the whole client area on a size change, which the size box
    // needs because it moves with the corner.
    if (ODRegisterWndClass(kClassName, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS))
        return TRUE;
    TheLog().Printf("【CSBContainerWnd::RegisterWindowClass】cannot register the window class");
    return FALSE;
}

BOOL CSBContainerWnd::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style)
{
    // Must be set before CWnd::Create, which runs PreSubclassWindow on the way: without the flag
    // the bars would be made there and a second time below.
    m_bCreating = TRUE;
    if (!CWnd::Create(kClassName, "", style, rect, parent, id)) {
        TheLog().Printf("【CSBContainerWnd::Create】the window was not made");
        return FALSE;
    }
    // When only the bars fail, the answer is FALSE but the window stays.
    return CreateScrollBars();
}

void CSBContainerWnd::PreSubclassWindow()
{
    CODNcMgrWnd::PreSubclassWindow();
    // A window subclassed as a container gets its bars at once; failing that it has none and
    // every bar operation answers 0.
    if (!m_bCreating && !CreateScrollBars())
        TheLog().Printf("【CSBContainerWnd::PreSubclassWindow】the scroll bars were not made");
}

BOOL CSBContainerWnd::CreateScrollBars()
{
    // Keeps the container's own painting, such as the size box, from drawing over the client and
    // the bars.
    ModifyStyle(0, WS_CLIPCHILDREN);
    // The bars start with no area; PlaceBars gives them their real rectangles at the first layout.
    const RECT none{0, 0, 0, 0};
    if (!m_horz.Create(WS_CHILD | WS_VISIBLE, none, this, 0) ||
        !m_vert.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, none, this, 0))
        return FALSE;
    for (CODScrollBarCtrl* bar : {&m_horz, &m_vert}) {
        bar->SetThumbColor(kThumbFace);
        bar->SetThumbColors(kThumbHot, kThumbFace, TRUE);
        bar->SetBkColor(kChannel);
    }
    ApplySkin();
    return TRUE;
}

int CSBContainerWnd::OnCreate(LPCREATESTRUCT cs)
{
    // Runs inside CWnd::Create, so the bars do not exist yet; -1 makes the creation fail.
    if (CODNcMgrWnd::OnCreate(cs) == -1)
        return -1;
    ODSetWindowProps(m_hWnd, OD_TYPE_SBCONTAINER);
    return 0;
}

// ---- Skin ----------------------------------------------------------------------------------

void CSBContainerWnd::LoadSkin()
{
    ContainerSkin& s = Skin();
    // Each present value goes in as the fallback, so a key the theme lacks keeps what an earlier
    // load left; ResetClassSkin is the way back to the start values.
    s.scrollSize = ODCtrlGetThemeInt(kSection, "ScrollSize", s.scrollSize);
    s.imageId = ODCtrlGetThemeInt(kSection, "ScrollImageID", s.imageId);
    s.minSlider = ODCtrlGetThemeInt(kSection, "MinSliderSize", s.minSlider);
}

int CSBContainerWnd::GetClassScrollSize()
{
    return Skin().scrollSize;
}

void CSBContainerWnd::ResetClassSkin()
{
    // Changes the class values only: an existing window keeps its look until ApplySkin runs on it.
    Skin() = ContainerSkin{};
}

void CSBContainerWnd::ApplySkin()
{
    const ContainerSkin& s = Skin();
    SetMinThumbLength(s.minSlider, s.minSlider);
    SetArrowSizes(s.scrollSize, s.scrollSize);
    SetScrollBarSizes(s.scrollSize, s.scrollSize);
    SetSkinLayout(SB_BOTH, s.scrollSize, s.scrollSize, s.scrollSize, s.scrollSize);
    // Image id 0 means no picture is looked up and both bars are handed a null bitmap.
    SetSkinBitmap(SB_BOTH, s.imageId != 0 ? ODCtrlGetThemeBitmap(s.imageId, "KQImage") : nullptr);
}

LRESULT CSBContainerWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // RegisterWindowMessage answers 0 on failure, and 0 is also WM_NULL: without the first test a
    // failed registration would turn each WM_NULL into a theme change.
    if (message != 0 && message == ODChangeThemeMsg()) {
        LoadSkin();
        ApplySkin();
        if (m_hWnd != nullptr)
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
    return CODNcMgrWnd::DefWindowProc(message, wParam, lParam);
}

// ---- Bars ----------------------------------------------------------------------------------

CODScrollBarCtrl* CSBContainerWnd::GetScrollBar(int nBar)
{
    if (nBar == SB_HORZ)
        return &m_horz;
    if (nBar == SB_VERT)
        return &m_vert;
    return nullptr;
}

template <typename F>
BOOL CSBContainerWnd::ForBars(int nBar, F apply)
{
    // The && stops at the first failure, so when the horizontal bar refuses, the vertical one is
    // left untouched.
    if (nBar == SB_BOTH)
        return apply(m_horz) && apply(m_vert);
    CODScrollBarCtrl* bar = GetScrollBar(nBar);
    return bar != nullptr ? apply(*bar) : FALSE;
}

// A result of 0 can mean position 0, an unknown bar number or a bar without a window; the caller
// cannot tell them apart.
int CSBContainerWnd::GetScrollPos(int nBar)
{
    CODScrollBarCtrl* bar = GetScrollBar(nBar);
    return bar != nullptr && bar->GetSafeHwnd() != nullptr ? bar->GetScrollPos() : 0;
}

int CSBContainerWnd::SetScrollPos(int nBar, int pos, BOOL redraw)
{
    CODScrollBarCtrl* bar = GetScrollBar(nBar);
    return bar != nullptr && bar->GetSafeHwnd() != nullptr ? bar->SetScrollPos(pos, redraw) : 0;
}

BOOL CSBContainerWnd::GetScrollRange(int nBar, int* minPos, int* maxPos)
{
    CODScrollBarCtrl* bar = GetScrollBar(nBar);
    // On FALSE the two outputs are not written, so the caller must not read them.
    if (bar == nullptr || bar->GetSafeHwnd() == nullptr)
        return FALSE;
    bar->GetScrollRange(minPos, maxPos);
    return TRUE;
}

BOOL CSBContainerWnd::SetScrollRange(int nBar, int minPos, int maxPos, BOOL redraw)
{
    CODScrollBarCtrl* bar = GetScrollBar(nBar);
    if (bar == nullptr || bar->GetSafeHwnd() == nullptr)
        return FALSE;
    bar->SetScrollRange(minPos, maxPos, redraw);
    return TRUE;
}

BOOL CSBContainerWnd::SetScrollInfo(int nBar, SCROLLINFO* info, BOOL redraw)
{
    CODScrollBarCtrl* bar = GetScrollBar(nBar);
    return bar != nullptr && bar->GetSafeHwnd() != nullptr ? bar->SetScrollInfo(info, redraw) : FALSE;
}

BOOL CSBContainerWnd::GetScrollInfo(int nBar, SCROLLINFO* info, UINT mask)
{
    CODScrollBarCtrl* bar = GetScrollBar(nBar);
    return bar != nullptr && bar->GetSafeHwnd() != nullptr ? bar->GetScrollInfo(info, mask) : FALSE;
}

int CSBContainerWnd::GetScrollLimit(int nBar)
{
    CODScrollBarCtrl* bar = GetScrollBar(nBar);
    return bar != nullptr && bar->GetSafeHwnd() != nullptr ? bar->GetScrollLimit() : 0;
}

BOOL CSBContainerWnd::ShowScrollBar(int nBar, BOOL show)
{
    if (!ForBars(nBar, [show](CODScrollBarCtrl& bar) {
            bar.ShowWindow(show ? SW_SHOW : SW_HIDE);
            return TRUE;
        }))
        return FALSE;
    // The bar's state has changed by now, so the answer is TRUE even when there is nothing to lay
    // out; a later layout picks the state up.
    if (!ClientAlive() || !BarsExist())
        return TRUE;
    // Showing or hiding one bar also changes the other's length and the client's share, so both
    // are placed again.
    const RECT rest = PlaceBars();
    if (!IsEmptyRect(rest))
        ::MoveWindow(m_hClient, rest.left, rest.top, rest.right - rest.left, rest.bottom - rest.top, TRUE);
    return TRUE;
}

BOOL CSBContainerWnd::SetSkinBitmap(int nBar, HBITMAP bitmap)
{
    if (nBar == SB_BOTH) {
        // The first bar copies the picture and keeps the handle; the second takes and deletes it.
        if (!m_horz.SetSkinBitmap(FALSE, bitmap)) {
            // The horizontal bar left the handle alone, so it still goes to the vertical bar,
            // which disposes of it; the failure is reported all the same.
            m_vert.SetSkinBitmap(TRUE, bitmap);
            return FALSE;
        }
        return m_vert.SetSkinBitmap(TRUE, bitmap);
    }
    CODScrollBarCtrl* bar = GetScrollBar(nBar);
    if (bar == nullptr) {
        // With no bar to take the handle it is deleted here. The caller gives the bitmap up
        // whatever the answer and must not use it afterwards.
        if (bitmap != nullptr)
            ::DeleteObject(bitmap);
        return FALSE;
    }
    return bar->SetSkinBitmap(TRUE, bitmap);
}

BOOL CSBContainerWnd::LoadSkinBitmap(int nBar, int id)
{
    return ForBars(nBar, [id](CODScrollBarCtrl& bar) { return bar.LoadSkinBitmap(id); });
}

BOOL CSBContainerWnd::LoadSkinImage(int nBar, int id, const char* type, int typeIndex, WORD language)
{
    return ForBars(nBar, [&](CODScrollBarCtrl& bar) { return bar.LoadSkinImage(id, type, typeIndex, language); });
}

BOOL CSBContainerWnd::LoadSkinFile(int nBar, const char* path)
{
    return ForBars(nBar, [path](CODScrollBarCtrl& bar) { return bar.LoadSkinFile(path); });
}

BOOL CSBContainerWnd::SetSkinLayout(int nBar, int a, int b, int c, int d)
{
    return ForBars(nBar, [&](CODScrollBarCtrl& bar) {
        bar.SetSkinLayout(a, b, c, d);
        return TRUE;
    });
}

void CSBContainerWnd::SetScrollBarSizes(int vertWidth, int horzHeight)
{
    // Equal sizes cause no layout: a theme size of 13 on a new container, whose fields start at
    // 13, moves nothing.
    if (vertWidth == m_nVertWidth && horzHeight == m_nHorzHeight)
        return;
    // Stored before the calls below, because PlaceBars reads both fields when ShowScrollBar lays
    // the window out.
    m_nVertWidth = vertWidth;
    m_nHorzHeight = horzHeight;
    // The bars keep their own shown state: in a hidden drop-down no bar window is visible.
    ShowScrollBar(SB_HORZ, HorzShown());
    ShowScrollBar(SB_VERT, VertShown());
}

void CSBContainerWnd::SetArrowSizes(int horz, int vert)
{
    m_arrows[0] = horz;
    m_arrows[1] = vert;
    m_horz.SetArrowSize(horz);
    m_vert.SetArrowSize(vert);
}

void CSBContainerWnd::SetMinThumbLength(int horz, int vert)
{
    m_horz.SetMinThumbSize(horz);
    m_vert.SetMinThumbSize(vert);
}

void CSBContainerWnd::SetDrawEnabled(BOOL on)
{
    m_horz.SetDrawEnabled(on);
    m_vert.SetDrawEnabled(on);
}

BOOL CSBContainerWnd::IsHorzVisible() const
{
    // IsWindowVisible asks the parents as well, so a shown bar in a hidden container answers FALSE
    // here; layout uses HorzShown and VertShown instead.
    return m_horz.GetSafeHwnd() != nullptr && ::IsWindowVisible(m_horz.GetSafeHwnd());
}

BOOL CSBContainerWnd::IsVertVisible() const
{
    return m_vert.GetSafeHwnd() != nullptr && ::IsWindowVisible(m_vert.GetSafeHwnd());
}

void CSBContainerWnd::SetBarsRedraw(BOOL on)
{
    for (CODScrollBarCtrl* bar : {&m_horz, &m_vert}) {
        if (bar->GetSafeHwnd() == nullptr || (on && !bar->IsBarVisible()))
            continue;
        bar->SendMessage(WM_SETREDRAW, on, 0);
    }
}

BOOL CSBContainerWnd::IsRightScrollBar() const
{
    // Before the window exists there is no style to read, and the right edge is assumed.
    return m_hWnd == nullptr || (GetExStyle() & WS_EX_LEFTSCROLLBAR) == 0;
}

BOOL CSBContainerWnd::BarsExist() const
{
    return m_horz.GetSafeHwnd() != nullptr && m_vert.GetSafeHwnd() != nullptr;
}

void CSBContainerWnd::SetClient(CWnd* client)
{
    // Nothing is moved here: the client gets its place at the next ShowScrollBar or size change.
    // Clearing the flag lets the log speak once for the new client.
    m_pClient = client;
    m_hClient = client != nullptr ? client->GetSafeHwnd() : nullptr;
    m_bToldNoClient = FALSE;
}

BOOL CSBContainerWnd::ClientAlive()
{
    if (m_pClient == nullptr)
        return FALSE;
    if (m_hClient != nullptr && ::IsWindow(m_hClient))
        return TRUE;
    // The client's window came after it was set, or was made again: the child window whose
    // object the client is. Only the handle map is asked, so a freed client is never touched.
    m_hClient = nullptr;
    for (HWND child = m_hWnd != nullptr ? ::GetWindow(m_hWnd, GW_CHILD) : nullptr; child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        // The bars are children of this window too, but their objects have other addresses and do
        // not match.
        if (CWnd::FromHandlePermanent(child) == m_pClient) {
            m_hClient = child;
            m_bToldNoClient = FALSE;
            return TRUE;
        }
    }
    // Logged once per loss: the flag is cleared when a window is found, so losing that one is
    // reported again.
    if (!m_bToldNoClient) {
        m_bToldNoClient = TRUE;
        TheLog().Printf("【CSBContainerWnd::ClientAlive】the client has no window in the container: nothing is laid "
                        "out or passed on until it has");
    }
    return FALSE;
}

BOOL CSBContainerWnd::HorzShown() const
{
    return m_horz.GetSafeHwnd() != nullptr && m_horz.IsBarVisible();
}

BOOL CSBContainerWnd::VertShown() const
{
    return m_vert.GetSafeHwnd() != nullptr && m_vert.IsBarVisible();
}

// ---- Layout --------------------------------------------------------------------------------

RECT CSBContainerWnd::PlaceBars()
{
    RECT c{};
    GetClientRect(&c);
    const BOOL horz = HorzShown(), vert = VertShown(), right = IsRightScrollBar();
    // The horizontal bar goes first and stops short of the vertical one, leaving the corner to the
    // size box. In a 200 by 100 area with both bars 13 thick on the right it gets (0, 87, 200 -
    // 13, 100) and the area shrinks to a bottom of 87.
    if (horz) {
        RECT r{c.left, c.bottom - m_nHorzHeight, c.right, c.bottom};
        if (vert)
            (right ? r.right : r.left) += right ? -m_nVertWidth : m_nVertWidth;
        m_horz.MoveWindow(&r, TRUE);
        c.bottom = r.top;
    }
    // Works on the area already shortened: in the same example the bar gets (187, 0, 200, 87) and
    // the client is left (0, 0, 187, 87).
    if (vert) {
        RECT r = right ? RECT{c.right - m_nVertWidth, c.top, c.right, c.bottom}
                       : RECT{c.left, c.top, c.left + m_nVertWidth, c.bottom};
        m_vert.MoveWindow(&r, TRUE);
        (right ? c.right : c.left) = right ? r.left : r.right;
    }
    return c;
}

// The corner PlaceBars leaves uncovered, (187, 87, 200, 100) for a 200 by 100 area with 13 thick
// bars on the right; a change to the arithmetic there has to be made here too.
RECT CSBContainerWnd::GetSizeBoxRect() const
{
    if (!BarsExist() || !HorzShown() || !VertShown())
        return RECT{0, 0, 0, 0};
    RECT c{};
    GetClientRect(&c);
    return IsRightScrollBar() ? RECT{c.right - m_nVertWidth, c.bottom - m_nHorzHeight, c.right, c.bottom}
                              : RECT{c.left, c.bottom - m_nHorzHeight, c.left + m_nVertWidth, c.bottom};
}

void CSBContainerWnd::OnSize(UINT type, int cx, int cy)
{
    (void)type;
    Default();
    // The first WM_SIZE only records the size. For a window made by Create it arrives during
    // creation, before there are bars to place.
    if (m_lastSize[0] == -1 && m_lastSize[1] == -1) {
        m_lastSize[0] = cx, m_lastSize[1] = cy;
        return;
    }
    // Leaves m_lastSize as it was, so the next difference still counts from the last size
    // recorded.
    if (m_pClient != nullptr && !ClientAlive())
        return;
    if (m_pClient != nullptr && BarsExist()) {
        // The client first grows or shrinks by the container's own change: from 200 by 100 to 220
        // by 110, a 187 by 87 client becomes 207 by 97. As this precedes PlaceBars, bars the
        // client shows or hides in answer are counted in the final layout. Bar drawing is off
        // meanwhile.
        SetDrawEnabled(FALSE);
        RECT r{};
        ::GetWindowRect(m_hClient, &r);
        ScreenToClient(&r);
        r.right += cx - m_lastSize[0];
        r.bottom += cy - m_lastSize[1];
        ::MoveWindow(m_hClient, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
        SetDrawEnabled(TRUE);
    }
    m_lastSize[0] = cx, m_lastSize[1] = cy;
    RECT rest{};
    GetClientRect(&rest);
    if (BarsExist())
        rest = PlaceBars();
    // With no room left the client keeps the size it has rather than getting a negative one.
    if (m_pClient != nullptr && !IsEmptyRect(rest))
        ::MoveWindow(m_hClient, rest.left, rest.top, rest.right - rest.left, rest.bottom - rest.top, TRUE);
}

// ---- Messages ------------------------------------------------------------------------------

BOOL CSBContainerWnd::OnEraseBkgnd(CDC* dc)
{
    // TRUE claims the erasing is done, which avoids a flash of background under the client;
    // OnPaint draws the corner.
    if (m_pClient != nullptr)
        return TRUE;
    return CODNcMgrWnd::OnEraseBkgnd(dc);
}

void CSBContainerWnd::OnPaint()
{
    // Made even when there is no size box to draw: it validates the update region, without which
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    const RECT box = GetSizeBoxRect();
    if (!IsEmptyRect(box))
        DrawSizeBox(&dc, &box);
}

void CSBContainerWnd::DrawSizeBox(CDC* dc, const RECT* rect)
{
    if (dc == nullptr || rect == nullptr)
        return;
    // OnPaint does not get here without a vertical bar, as its box is then empty; this serves
    // other callers.
    if (m_vert.GetSafeHwnd() == nullptr) {
        dc->FillSolidRect(rect, RGB(128, 128, 128));
        return;
    }
    ODSBPartDraw part{dc, *rect, IsRightScrollBar() ? CODScrollBarCtrl::PART_GRIP1 : CODScrollBarCtrl::PART_GRIP2, 0};
    m_vert.DrawPart(&part);
}

LRESULT CSBContainerWnd::OnHScrollMsg(WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    // The bar's handle is replaced by 0, the lParam of a window's built-in scroll bar, so the
    // client can treat the message as coming from its own.
    if (ClientAlive())
        ::SendMessage(m_hClient, WM_HSCROLL, wParam, 0);
    return Default();
}

LRESULT CSBContainerWnd::OnVScrollMsg(WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (ClientAlive())
        ::SendMessage(m_hClient, WM_VSCROLL, wParam, 0);
    return Default();
}

LRESULT CSBContainerWnd::OnWheelMsg(WPARAM wParam, LPARAM lParam)
{
    // A client that leaves the wheel to its default handling hands it back to its parent, the
    // container: that returning turn is not passed on again.
    if (ClientAlive() && !m_bPassingWheel && (LOWORD(wParam) & (MK_SHIFT | MK_CONTROL)) == 0) {
        // SendMessage returns after the client has finished, so the flag spans the whole nested
        // call. A turn handed back meanwhile takes the Default path, as do turns with Shift or
        // Ctrl held.
        m_bPassingWheel = TRUE;
        ::SendMessage(m_hClient, WM_MOUSEWHEEL, wParam, lParam);
        m_bPassingWheel = FALSE;
        return TRUE;
    }
    return Default();
}

BOOL CSBContainerWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    CWnd* parent = GetParent();
    // Notices from other children, the bars among them, take the base class's path. The parent's
    // result is passed back because some notifications are steered by it.
    if (header != nullptr && ClientAlive() && header->hwndFrom == m_hClient && parent != nullptr) {
        const LRESULT result = parent->SendMessage(WM_NOTIFY, wParam, lParam);
        if (pResult != nullptr)
            *pResult = result;
        return TRUE;
    }
    return CODNcMgrWnd::OnNotify(wParam, lParam, pResult);
}

BOOL CSBContainerWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    CWnd* parent = GetParent();
    // The sender is not compared here, unlike in OnNotify: once a client is set, commands go to
    // the parent whoever sent them, and its result is dropped.
    if (m_pClient != nullptr && parent != nullptr) {
        parent->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CODNcMgrWnd::OnCommand(wParam, lParam);
}
