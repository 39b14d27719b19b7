/*
 * Runs a scroll bar window: it keeps range, page and position, works out the rectangles of arrows,
 * channel and thumb from them, and turns mouse, wheel and key input into WM_VSCROLL or WM_HSCROLL
 * messages to the parent. A press stores its part in m_nPressedHit and takes the capture, timers
 * repeat the step, and a release or a lost capture clears it all. Steps on arrows and channel only
 * notify: the bar moves when its position is set in answer. A drag moves m_nTrackPos and leaves
 * m_nPos alone.
 */
#include "odctrl/controls/ODScrollBarCtrl.h"

#include "host/afx/MessageMap.h"
#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "host/user/controls.h"
#include "odctrl/core/ODBroadcast.h"
#include "odctrl/core/ODDrawSurfaces.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "odctrl/core/ODWndClass.h"
#include "odctrl/core/ODWindowProps.h"
#include "platform/log/LogFile.h"
#include "uikit/images/ImageLoaders.h"
#include "uikit/images/KQMemBitmap.h"

#include <algorithm>
#include <climits>

namespace {

constexpr char kClassName[] = "ODScrollBarCtrl";
constexpr char kSection[] = "ScrollBarEx";

// -1 means no fixed size: the thumb then follows the page's share of the range.
int g_classFixedSlider = -1;  // class-wide skin value, UI thread only

const bool s_skinJoined = ODRegisterSkinLoader(OD_SKIN_SCROLLBAR, &CODScrollBarCtrl::LoadSkin);

// A position worked out in 64 bits, back in an int.
int ToInt(long long value)
{
    // With a maximum of INT_MAX and a page of 0, m_nLast is 2147483648, one more than an int
    // holds; it comes back as INT_MAX.
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The other code of a hit pair (horizontal 0..3 and vertical 30..33 mean the same part).
int Partner(int hit)
{
    // For example 2 gives 32 and 31 gives 1; a code outside both ranges is its own partner.
    if (hit >= 0 && hit <= 3)
        return hit + 30;
    if (hit >= 30 && hit <= 33)
        return hit - 30;
    return hit;
}

}  // namespace

IMPLEMENT_DYNAMIC(CODScrollBarCtrl, CWnd)

BEGIN_MESSAGE_MAP(CODScrollBarCtrl, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_TIMER()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
ON_WM_CAPTURECHANGED()
ON_WM_SETCURSOR()
ON_WM_GETDLGCODE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CODScrollBarCtrl::CODScrollBarCtrl()
    : m_crChannel(::GetSysColor(COLOR_SCROLLBAR)),
      m_crThumb(::GetSysColor(COLOR_BTNFACE)),
      m_crThumbHot(::GetSysColor(COLOR_BTNSHADOW))
{
    (void)s_skinJoined;
    RegisterWindowClass();
    m_pSkin = new CKQMemBitmap();
    SetSkinLayout(11, 11, 11, 11);
    m_nFixedSlider = g_classFixedSlider;
}

CODScrollBarCtrl::~CODScrollBarCtrl()
{
    // The window goes first, while this class's handlers and m_pSkin are still there for the
    // messages sent as it is destroyed.
    if (m_hWnd != nullptr)
        DestroyWindow();
    delete m_pSkin;
}

BOOL CODScrollBarCtrl::RegisterWindowClass()
{
    if (ODRegisterWndClass(kClassName, CS_HREDRAW | CS_VREDRAW))
        return TRUE;
    // Without the class no bar can be made; Create then fails and says so.
    TheLog().Printf("【CODScrollBarCtrl::RegisterWindowClass】cannot register the window class");
    return FALSE;
}

BOOL CODScrollBarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // 0 is vertical. It is set before the window exists because messages already arrive during
    // creation.
    m_nOrientation = (style & SBS_VERT) ? 0 : 1;
    // WS_VSCROLL and WS_HSCROLL would give the window system scroll bars of its own, so they are
    // taken out.
    if (!CWnd::Create(kClassName, "", style & ~(WS_VSCROLL | WS_HSCROLL), rect, parent, id)) {
        TheLog().Printf("【CODScrollBarCtrl::Create】the window was not made");
        return FALSE;
    }
    m_bVisible = (style & WS_VISIBLE) ? TRUE : FALSE;
    return TRUE;
}

void CODScrollBarCtrl::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    ApplySkin();
    ODSetWindowProps(m_hWnd, OD_TYPE_SCROLLBAR);
}

// ---- Skin ------------------------------------------------------------------------------------

void CODScrollBarCtrl::LoadSkin()
{
    g_classFixedSlider = ODCtrlGetThemeInt(kSection, "FixedSliderSize", g_classFixedSlider);
}

int CODScrollBarCtrl::GetClassFixedSliderSize()
{
    return g_classFixedSlider;
}

// Bars already made keep their size until ApplySkin runs on them; a new bar copies the value in
// its constructor.
void CODScrollBarCtrl::SetClassFixedSliderSize(int size)
{
    g_classFixedSlider = size;
}

void CODScrollBarCtrl::ApplySkin()
{
    m_nFixedSlider = g_classFixedSlider;
    if (m_nFixedSlider != -1)
        SetThumbMode(THUMB_FIXED, m_nFixedSlider);
}

LRESULT CODScrollBarCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Should ODChangeThemeMsg give 0, the first test keeps WM_NULL from being taken for a theme
    // change. The message still goes on to the base class.
    if (message != 0 && message == ODChangeThemeMsg()) {
        LoadSkin();
        ApplySkin();
        if (m_hWnd != nullptr)
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL CODScrollBarCtrl::SetSkinBitmap(BOOL deleteAfter, HBITMAP bitmap)
{
    // The old image is dropped before the new one is tried. With deleteAfter the handle is used up
    // whether or not the load works, and the caller must not touch it again.
    m_pSkin->Free();
    BOOL ok = FALSE;
    if (bitmap != nullptr)
        ok = m_pSkin->LoadFromBitmap(bitmap);
    if (deleteAfter && bitmap != nullptr)
        ::DeleteObject(bitmap);
    return ok;
}

BOOL CODScrollBarCtrl::LoadSkinBitmap(int id)
{
    HINSTANCE module = ODCtrlGetInstanceHandle();
    if (module == nullptr) {
        TheLog().Printf("【CODScrollBarCtrl::LoadSkinBitmap】no module for bitmap %d", id);
        return SetSkinBitmap(TRUE, nullptr);
    }
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(
        ::LoadImage(module, MAKEINTRESOURCE(id & 0xFFFF), IMAGE_BITMAP, 0, 0, 0));
    return SetSkinBitmap(TRUE, bitmap);
}

BOOL CODScrollBarCtrl::LoadSkinImage(int id, const char* type, int typeIndex, WORD language)
{
    const char* typeName = type != nullptr ? type : ODCtrlGetResourceTypeName(typeIndex);
    HINSTANCE module = ODCtrlGetInstanceHandle();
    // Without a module the id would be read as a file name.
    if (typeName == nullptr || module == nullptr) {
        TheLog().Printf("【CODScrollBarCtrl::LoadSkinImage】no module or type for image %d", id);
        return SetSkinBitmap(TRUE, nullptr);
    }
    return SetSkinBitmap(TRUE, LoadImageBitmap(module, MAKEINTRESOURCE(id & 0xFFFF), typeName, language));
}

BOOL CODScrollBarCtrl::LoadSkinFile(const char* path)
{
    if (path == nullptr)
        return SetSkinBitmap(TRUE, nullptr);
    return SetSkinBitmap(TRUE, LoadImageBitmap(nullptr, path, nullptr, 0));
}

BOOL CODScrollBarCtrl::HasSkinImage() const
{
    return !m_pSkin->IsEmpty();
}

// Entries: horizontal rows 0..2 at 0, 8, 16; vertical rows at 24, 32, 40 (by part code within a
// row); the two size grips at 48 and 49, apart from the thumb's pieces that share their codes.
void CODScrollBarCtrl::SetSkinLayout(int a, int b, int c, int d)
{
    m_layout[0] = a, m_layout[1] = b, m_layout[2] = c, m_layout[3] = d;
    m_halves[0] = (a + 1) / 2, m_halves[1] = (c + 1) / 2, m_halves[2] = (b + 1) / 2, m_halves[3] = (d + 1) / 2;
    // Each entry holds x, y, width and height, not two corners. Slot 4 of each row is not filled
    // below and keeps -1, the same answer GetSprite gives for an index out of range.
    for (RECT& r : m_sprites)
        r = RECT{-1, -1, -1, -1};
    // The four vertical columns of width c come first, so horizontal pieces start at 4 * c. With
    // 11 for all four sizes, h is 5 and the code 5 piece of horizontal row 1, entry 13, is at x
    // 66, y 11, 5 wide and 11 high.
    const int h = a / 2, v = d / 2, x0 = 4 * c;
    for (int row = 0; row < 3; ++row) {
        RECT* hz = &m_sprites[row * 8];
        const int y = row * b;
        hz[0] = RECT{x0, y, a, b};
        hz[1] = RECT{x0 + a, y, a, b};
        hz[2] = RECT{x0 + 3 * a, y, 1, b};
        hz[3] = RECT{x0 + 3 * a, y, 1, b};
        hz[5] = RECT{x0 + 2 * a, y, h, b};
        hz[6] = RECT{x0 + 2 * a + h, y, 1, b};
        hz[7] = RECT{x0 + 2 * a + h, y, h, b};
        RECT* vt = &m_sprites[24 + row * 8];
        const int yv = row * d;
        vt[0] = RECT{0, yv, c, d};
        vt[1] = RECT{c, yv, c, d};
        vt[2] = RECT{3 * c, yv, c, 1};
        vt[3] = RECT{3 * c, yv, c, 1};
        vt[5] = RECT{2 * c, yv, c, v};
        vt[6] = RECT{2 * c, yv + v, c, 1};
        vt[7] = RECT{2 * c, yv + v, c, v};
    }
    m_sprites[48] = RECT{x0 + 4 * a, 0, c, b};
    m_sprites[49] = RECT{x0 + 4 * a, b, c, b};
}

RECT CODScrollBarCtrl::GetSprite(int index) const
{
    if (index < 0 || index >= kSpriteCount)
        return RECT{-1, -1, -1, -1};
    return m_sprites[index];
}

// ---- Scroll state -------------------------------------------------------------------------------

void CODScrollBarCtrl::SetScrollRange(int minPos, int maxPos, BOOL redraw)
{
    m_nMin = minPos;
    // The position at which the last page just fits: 0 to 99 with a page of 10 gives 90. The sum
    // is done in 64 bits, as a page of 0 puts it one past maxPos.
    m_nLast = (long long)maxPos - m_nPage + 1;
    m_nPos = ToInt(std::max<long long>(std::min<long long>(m_nPos, m_nLast), m_nMin));
    // Nothing to scroll: the bar is hidden and disabled whatever redraw says, whereas showing it
    // again below needs redraw.
    if (maxPos <= minPos) {
        m_nPage = 0;
        if (m_hWnd != nullptr) {
            ShowWindow(SW_HIDE);
            CWnd::EnableWindow(FALSE);
        }
        return;
    }
    if (redraw && m_hWnd != nullptr) {
        // This class's ShowWindow keeps m_bVisible in step; CWnd::EnableWindow is called directly,
        // without the drawing that this class's version adds.
        ShowWindow(SW_SHOW);
        CWnd::EnableWindow(TRUE);
    }
    RecomputeThumb();
    if (redraw)
        DrawBar(FALSE);
}

void CODScrollBarCtrl::GetScrollRange(int* minPos, int* maxPos) const
{
    if (minPos != nullptr)
        *minPos = m_nMin;
    // The maximum is not stored but worked back: 90 - 1 + 10 gives 99.
    if (maxPos != nullptr)
        *maxPos = ToInt(m_nLast - 1 + m_nPage);
}

void CODScrollBarCtrl::SetPageSize(UINT page, BOOL redraw)
{
    // A page beyond int would wrap the positions; such a page covers any range.
    const int newPage = int(std::min<UINT>(page, 0x7FFFFFFF));
    // The maximum stays put, so the last position moves by the change in page: from 10 to 25 it
    // goes from 90 to 75, and a position of 80 follows to 75.
    m_nLast += m_nPage - newPage;
    m_nPos = ToInt(std::min<long long>(m_nPos, m_nLast));
    m_nPage = newPage;
    RecomputeThumb();
    if (redraw)
        DrawBar(FALSE);
}

int CODScrollBarCtrl::SetScrollPos(int pos, BOOL redraw)
{
    const int old = m_nPos;
    m_nPos = pos < m_nMin ? m_nMin : ToInt(std::min<long long>(pos, m_nLast));
    if (redraw)
        DrawBar(FALSE);
    return old;
}

int CODScrollBarCtrl::GetScrollPos() const
{
    // m_nPos can lie below the minimum: with 0 to 9 and a page of 20, SetPageSize makes it -10,
    // and this reads 0.
    return std::max(m_nPos, m_nMin);
}

int CODScrollBarCtrl::SetTrackPos(int pos, BOOL redraw)
{
    const int old = m_nTrackPos;
    m_nTrackPos = pos < m_nMin ? m_nMin : ToInt(std::min<long long>(pos, m_nLast));
    if (redraw)
        DrawBar(TRUE);
    return old;
}

BOOL CODScrollBarCtrl::SetScrollInfo(SCROLLINFO* info, BOOL redraw)
{
    if (info == nullptr)
        return FALSE;
    // Range, then page, then position: the position is clamped against the new limits, so a new
    // position of 500 is not cut to the end of an old, shorter range.
    BOOL any = FALSE;
    if (info->fMask & SIF_RANGE)
        SetScrollRange(info->nMin, info->nMax, redraw), any = TRUE;
    if (info->fMask & SIF_PAGE)
        SetPageSize(info->nPage, redraw), any = TRUE;
    if (info->fMask & SIF_POS)
        SetScrollPos(info->nPos, redraw), any = TRUE;
    if (info->fMask & SIF_TRACKPOS)
        SetTrackPos(info->nTrackPos, redraw), any = TRUE;
    return any;
}

BOOL CODScrollBarCtrl::GetScrollInfo(SCROLLINFO* info, UINT mask) const
{
    if (info == nullptr)
        return FALSE;
    BOOL any = FALSE;
    if (mask & SIF_RANGE)
        GetScrollRange(&info->nMin, &info->nMax), any = TRUE;
    if (mask & SIF_PAGE)
        info->nPage = UINT(std::max(m_nPage, 0)), any = TRUE;
    if (mask & SIF_POS)
        info->nPos = GetScrollPos(), any = TRUE;
    if (mask & SIF_TRACKPOS)
        info->nTrackPos = m_nTrackPos, any = TRUE;
    return any;
}

int CODScrollBarCtrl::GetScrollLimit() const
{
    // A distance, not a position, and at least 1 even when the page covers the whole range.
    return ToInt(std::max<long long>(m_nLast - m_nMin, 1));
}

void CODScrollBarCtrl::RecomputeThumb()
{
    SCROLLINFO info{};
    GetScrollInfo(&info, SIF_RANGE | SIF_PAGE);
    // Both ends count, so 0 to 99 is 100 positions and a page of 10 gives 10 percent. An empty
    // range keeps the former thumb.
    const long long range = (long long)info.nMax - info.nMin + 1;
    if (range <= 0)
        return;
    if (m_nFixedSlider == -1)
        SetThumbMode(THUMB_PERCENT, int(std::min<long long>((long long)m_nPage * 100 / range, 100)));
    else
        SetThumbMode(THUMB_FIXED, m_nFixedSlider);
}

BOOL CODScrollBarCtrl::EnableArrows(UINT flags)
{
    if (flags > ESB_DISABLE_BOTH) {
        DrawBar(FALSE);
        return FALSE;
    }
    m_bArrow1Enabled = (flags & ESB_DISABLE_LTUP) ? FALSE : TRUE;
    m_bArrow2Enabled = (flags & ESB_DISABLE_RTDN) ? FALSE : TRUE;
    DrawBar(FALSE);
    return TRUE;
}

BOOL CODScrollBarCtrl::ShowWindow(int show)
{
    m_bVisible = show != SW_HIDE;
    return m_hWnd != nullptr ? CWnd::ShowWindow(show) : FALSE;
}

BOOL CODScrollBarCtrl::EnableWindow(BOOL enable)
{
    const BOOL result = m_hWnd != nullptr ? CWnd::EnableWindow(enable) : FALSE;
    DrawBar(FALSE);
    return result;
}

void CODScrollBarCtrl::SetThumbMode(int mode, int value)
{
    m_nThumbMode = mode;
    m_nThumbValue = value;
}

void CODScrollBarCtrl::SetBkColor(COLORREF color)
{
    m_crChannel = color;
    DrawBar(FALSE);
}

void CODScrollBarCtrl::SetThumbColor(COLORREF color)
{
    m_crThumb = color;
    DrawBar(FALSE);
}

void CODScrollBarCtrl::SetThumbColors(COLORREF hot, COLORREF other, BOOL hotTracking)
{
    (void)other;  // the face colour stays the one SetThumbColor gave
    m_crThumbHot = hot;
    m_bHotTracking = hotTracking;
}

// ---- Geometry -----------------------------------------------------------------------------------

int CODScrollBarCtrl::AxisLength() const
{
    RECT rc{};
    if (m_hWnd != nullptr)
        ::GetClientRect(m_hWnd, &rc);
    return IsVertical() ? rc.bottom - rc.top : rc.right - rc.left;
}

void CODScrollBarCtrl::GetArrowRect(int which, RECT* rc) const
{
    *rc = RECT{};
    if (m_hWnd != nullptr)
        ::GetClientRect(m_hWnd, rc);
    // On a bar shorter than two arrows each arrow takes half, so the track never turns negative.
    const int arrow = std::min(m_nArrowSize, AxisLength() / 2);
    LONG& start = IsVertical() ? rc->top : rc->left;
    LONG& end = IsVertical() ? rc->bottom : rc->right;
    if (which == 0)
        end = start + arrow;
    else
        start = end - arrow;
}

void CODScrollBarCtrl::GetChannelRect(int which, RECT* rc) const
{
    RECT first{}, second{};
    GetArrowRect(0, &first);
    GetArrowRect(1, &second);
    *rc = first;
    LONG& start = IsVertical() ? rc->top : rc->left;
    LONG& end = IsVertical() ? rc->bottom : rc->right;
    start = IsVertical() ? first.bottom : first.right;
    end = IsVertical() ? second.top : second.left;
    if (which == 0)
        return;
    RECT thumb{};
    GetThumbRect(&thumb, m_bDragging);
    if (which == 1)
        end = std::max(start, IsVertical() ? thumb.top : thumb.left);
    else
        start = std::min(end, IsVertical() ? thumb.bottom : thumb.right);
}

int CODScrollBarCtrl::GetThumbSize() const
{
    // The arrows are taken off as GetArrowRect clips them. In percent mode a track of 200 and a
    // value of 10 give 20, raised to m_nMinThumb if that is larger; the result may be longer than
    // the track.
    const int track = AxisLength() - 2 * std::min(m_nArrowSize, AxisLength() / 2);
    int size = ::GetSystemMetrics(SM_CXHTHUMB);
    if (m_nThumbMode == THUMB_FIXED)
        size = m_nThumbValue;
    else if (m_nThumbMode == THUMB_PERCENT)
        size = int(track * m_nThumbValue * 0.01);
    return std::max(size, m_nMinThumb);
}

void CODScrollBarCtrl::GetThumbRect(RECT* rc, BOOL atTrackPos) const
{
    RECT channel{};
    GetArrowRect(0, rc);
    GetArrowRect(1, &channel);
    const int trackStart = IsVertical() ? rc->bottom : rc->right;
    const int trackLength = (IsVertical() ? channel.top : channel.left) - trackStart;
    const int p = atTrackPos ? m_nTrackPos : GetScrollPos();
    // A bar whose range holds one position keeps its thumb at the start.
    const float f = m_nLast > m_nMin ? float((long long)p - m_nMin) / float(m_nLast - m_nMin) : 0.0f;
    // Example: a track of 200 from 17, a thumb of 20 and position 45 of 0 to 90 put the leading
    // edge at 17 + 180 * 0.5 = 107.
    const int size = GetThumbSize();
    // A thumb longer than the track stays at its start instead of running back over the arrow.
    const int leading = trackStart + int(float(std::max(trackLength - size, 0)) * f);
    if (IsVertical()) {
        rc->top = leading;
        rc->bottom = leading + size;
    } else {
        rc->left = leading;
        rc->right = leading + size;
    }
}

int CODScrollBarCtrl::HitTest(int x, int y) const
{
    const POINT pt{x, y};
    const int base = IsVertical() ? 30 : 0;
    RECT rc{};
    GetArrowRect(0, &rc);
    if (::PtInRect(&rc, pt))
        return base + 0;
    GetArrowRect(1, &rc);
    if (::PtInRect(&rc, pt))
        return base + 1;
    // The thumb is tested before the channel because GetChannelRect(0) includes the ground under
    // it.
    RECT thumb{};
    GetThumbRect(&thumb, m_bDragging);
    if (::PtInRect(&thumb, pt))
        return HIT_THUMB;
    GetChannelRect(0, &rc);
    if (!::PtInRect(&rc, pt))
        return HIT_NONE;
    const int along = IsVertical() ? y : x;
    return base + (along >= (IsVertical() ? thumb.top : thumb.left) ? 3 : 2);
}

// ---- Notifications and input ------------------------------------------------------------------

void CODScrollBarCtrl::NotifyParent(int code)
{
    HWND parent = m_hWnd != nullptr ? ::GetParent(m_hWnd) : nullptr;
    if (parent == nullptr)
        return;
    // MAKEWPARAM keeps the low 16 bits of the position: 70000 arrives as 4464, so a parent with
    // longer ranges has to ask the bar itself. The 0 in lParam names no sender.
    const int value = code == SB_THUMBTRACK ? m_nTrackPos : GetScrollPos();
    ::SendMessage(parent, IsVertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, value), 0);
}

BOOL CODScrollBarCtrl::PointerOver(int hitA, int hitB) const
{
    POINT pt{};
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    const int hit = HitTest(pt.x, pt.y);
    return hit != HIT_NONE && (hit == hitA || hit == hitB);
}

void CODScrollBarCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_hWnd == nullptr || !IsWindowEnabled())
        return;
    Default();
    (void)flags;
    SetFocus();
    const int hit = HitTest(point.x, point.y);
    const int code = hit >= 30 ? hit - 30 : hit;
    if (code == 0 && m_bArrow1Enabled)
        m_bArrow1Pressed = TRUE;
    else if (code == 1 && m_bArrow2Enabled)
        m_bArrow2Pressed = TRUE;
    else if (code == 2 || code == 3)
        m_bPagePressed = TRUE;
    else if (hit == HIT_THUMB)
        m_bDragging = TRUE;
    else
        return;
    // Set before RepeatStep, which reads it to know the part. A press on a disabled arrow or
    // outside all parts has returned above without capture or timer.
    m_nPressedHit = hit;
    SetCapture();
    m_bCaptured = TRUE;
    if (hit == HIT_THUMB) {
        RECT thumb{};
        GetThumbRect(&thumb, FALSE);
        // The drag starts from the present position, and the grab offset keeps the thumb from
        // jumping: a press at 112 on a thumb that begins at 107 gives 5.
        m_nTrackPos = GetScrollPos();
        m_nGrabOffset = short((IsVertical() ? point.y - thumb.top : point.x - thumb.left));
    } else {
        SetTimer(TIMER_FIRST, kFirstDelay, nullptr);
        RepeatStep();
    }
    DrawBar(m_bDragging);
}

void CODScrollBarCtrl::RepeatStep()
{
    const int hit = m_nPressedHit;
    const int code = hit >= 30 ? hit - 30 : hit;
    // With the pointer off the part the step is skipped but the timer runs on, so steps resume
    // when it returns. Paging also stops once the thumb has come under the pointer, as the hit is
    // then HIT_THUMB.
    const BOOL over = PointerOver(hit, Partner(hit));
    if (code == 0)
        m_bArrow1Pressed = over;
    else if (code == 1)
        m_bArrow2Pressed = over;
    else if (code == 2 || code == 3)
        m_bPagePressed = over;
    else
        return;
    if (!over)
        return;
    DrawBar(FALSE);
    static const int kCodes[4] = {SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN};
    NotifyParent(kCodes[code]);
}

void CODScrollBarCtrl::OnTimer(UINT_PTR id)
{
    if (id == TIMER_FIRST) {
        // The first timer makes no step; it only hands over, so the second step comes after
        // kFirstDelay and kRepeatDelay together.
        KillTimer(TIMER_FIRST);
        SetTimer(TIMER_REPEAT, kRepeatDelay, nullptr);
    } else if (id == TIMER_REPEAT && m_nPressedHit != HIT_NONE) {
        RepeatStep();
    } else {
        Default();
    }
}

void CODScrollBarCtrl::DragTo(CPoint point)
{
    RECT channel{};
    GetChannelRect(0, &channel);
    const int channelLength = IsVertical() ? channel.bottom - channel.top : channel.right - channel.left;
    // The reverse of GetThumbRect: with a channel from 17 to 217, a thumb of 20 and a grab offset
    // of 5, a pointer at 112 is 90 into a room of 180, half of 0 to 90, so position 45.
    const int room = channelLength - GetThumbSize();
    const int arrow = IsVertical() ? channel.top : channel.left;
    const int along = IsVertical() ? point.y : point.x;
    long long pos = m_nMin;
    // A channel no longer than the thumb leaves it nowhere to go: it stays at the minimum. The
    // pointer is held to the channel first, so the product stays within 64 bits.
    if (room > 0)
        pos += (m_nLast - m_nMin) * std::clamp((long long)along - m_nGrabOffset - arrow, 0LL, (long long)room) / room;
    // The inner max keeps the upper bound from falling below the lower one, for which std::clamp
    // is undefined.
    SetTrackPos(ToInt(std::clamp<long long>(pos, m_nMin, std::max<long long>(m_nMin, m_nLast))), TRUE);
    NotifyParent(SB_THUMBTRACK);
}

void CODScrollBarCtrl::OnMouseMove(UINT flags, CPoint point)
{
    (void)flags;
    // The hot part does not change during a press. Only drags and channel presses are followed
    // here; an arrow's state is refreshed by RepeatStep.
    if (m_bCaptured) {
        if (m_bDragging) {
            DragTo(point);
        } else if (m_nPressedHit != HIT_NONE && (m_nPressedHit % 30 == 2 || m_nPressedHit % 30 == 3)) {
            const BOOL over = PointerOver(m_nPressedHit, Partner(m_nPressedHit));
            if (over != m_bPagePressed) {
                m_bPagePressed = over;
                DrawBar(FALSE);
            }
        }
        return;
    }
    if (!m_bTracking) {
        // Windows sends WM_MOUSELEAVE once for each request, so OnMouseLeave clears m_bTracking
        // and the next move asks again.
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        m_bTracking = ::TrackMouseEvent(&track);
        m_nHotHit = HitTest(point.x, point.y);
        DrawBar(FALSE);
        return;
    }
    const int hit = HitTest(point.x, point.y);
    if (hit != m_nHotHit) {
        m_nHotHit = hit;
        DrawBar(FALSE);
    }
}

void CODScrollBarCtrl::OnMouseLeave()
{
    m_bTracking = FALSE;
    m_nHotHit = HIT_NONE;
    DrawBar(FALSE);
}

void CODScrollBarCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    (void)flags, (void)point;
    if (!m_bCaptured)
        return;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; OnCaptureChanged then
    // finds the press over. The parent is sent no scroll message for the release, and the thumb
    // goes back to m_nPos, so a drag lasts only if the position was set on SB_THUMBTRACK.
    m_nPressedHit = HIT_NONE;
    m_bCaptured = FALSE;
    ::ReleaseCapture();
    KillTimer(TIMER_FIRST);
    KillTimer(TIMER_REPEAT);
    m_bArrow1Pressed = m_bArrow2Pressed = m_bDragging = m_bPagePressed = FALSE;
    DrawBar(FALSE);
}

void CODScrollBarCtrl::OnCaptureChanged(CWnd* wnd)
{
    (void)wnd;
    Default();
    // Capture taken away without a button release ends the press all the same.
    if (m_bCaptured) {
        m_bCaptured = FALSE;
        m_nPressedHit = HIT_NONE;
        KillTimer(TIMER_FIRST);
        KillTimer(TIMER_REPEAT);
        m_bArrow1Pressed = m_bArrow2Pressed = m_bDragging = m_bPagePressed = FALSE;
    }
    DrawBar(FALSE);
}

BOOL CODScrollBarCtrl::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    (void)flags, (void)point;
    // One page for a wheel message whatever its size: 120 and 30 both give SB_PAGEUP.
    if (m_hWnd != nullptr && delta != 0)
        NotifyParent(delta > 0 ? SB_PAGEUP : SB_PAGEDOWN);
    return BOOL(Default());
}

void CODScrollBarCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    (void)repeat, (void)flags;
    Default();
    if (key != VK_HOME && key != VK_END)
        return;
    const int old = m_nPos;
    // Unlike a step on an arrow, these keys move the position themselves, before the parent is
    // told. A key that changes nothing sends nothing.
    m_nPos = key == VK_HOME ? m_nMin : ToInt(m_nLast);
    if (m_nPos == old)
        return;
    DrawBar(FALSE);
    NotifyParent(key == VK_HOME ? SB_TOP : SB_BOTTOM);
}

BOOL CODScrollBarCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    HCURSOR arrow = ::LoadCursor(nullptr, IDC_ARROW);
    if (arrow == nullptr)
        return CWnd::OnSetCursor(wnd, hitTest, message);
    ::SetCursor(arrow);
    return TRUE;
}

UINT CODScrollBarCtrl::OnGetDlgCode()
{
    return (GetStyle() & WS_TABSTOP) ? DLGC_WANTARROWS | DLGC_WANTTAB : DLGC_WANTARROWS;
}

void CODScrollBarCtrl::OnSetFocus(CWnd* old)
{
    (void)old;
}

void CODScrollBarCtrl::OnKillFocus(CWnd* newWnd)
{
    (void)newWnd;
    DrawBar(FALSE);
    HWND parent = ::GetParent(m_hWnd);
    // The loss of focus goes out as WM_COMMAND with the control id, code 10 and, unlike the scroll
    // messages, the bar's handle.
    if (parent != nullptr)
        ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 10), reinterpret_cast<LPARAM>(m_hWnd));
}
