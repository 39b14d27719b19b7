// The progress bar: creation, range and position (with the snake), text and setters, messages.

#include "odctrl/popups/ODProgressCtrl.h"

#include "odctrl/core/ODBroadcast.h"
#include "odctrl/core/ODWindowProps.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Keeps the range, position and step of a skinned progress bar itself instead of leaving them to
// the common control. Progress messages sent to the window are caught in DefWindowProc and end in
// the same methods that C++ callers use. Position changes pass through SetPosInternal, which
// clamps them, calls the two position hooks and repaints; in snake mode SnakeHead first works out
// the head and moves the tail. Setters for look and text store their value and invalidate the
// window or refresh the tip, and timers drive the animated images.
IMPLEMENT_DYNAMIC(CODProgressCtrl, CProgressCtrl)

BEGIN_MESSAGE_MAP(CODProgressCtrl, CProgressCtrl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CODProgressCtrl::CODProgressCtrl()
{
    // COLORREF(-1) stands for a colour not set yet; GetColor also returns it for an index out of
    // range.
    for (int i = 0; i < COLOR_COUNT; ++i)
        m_colors[i] = COLORREF(-1);
    m_font.lfHeight = -12;
    m_font.lfWeight = FW_NORMAL;
    m_font.lfCharSet = GB2312_CHARSET;
    m_font.lfOutPrecision = 3;
    m_font.lfClipPrecision = 2;
    m_font.lfQuality = 1;
    m_font.lfPitchAndFamily = VARIABLE_PITCH | FF_DONTCARE;
    std::strcpy(m_font.lfFaceName, "宋体");
    SetDirection(DIR_LEFT_RIGHT);
}

void CODProgressCtrl::BroadcastToProgress(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL send)
{
    ODBroadcastToType(hWnd, OD_TYPE_PROGRESS, message, wParam, lParam, send);
}

// The region is the control's own copy, made in SetClipRgn, so it is freed here.
CODProgressCtrl::~CODProgressCtrl()
{
    if (m_hClip != nullptr)
        ::DeleteObject(m_hClip);
}

BOOL CODProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CProgressCtrl::Create(style, rect, parent, id);
}

// MFC calls this both for a created window and for one taken over by subclassing, so the setup
// that needs a window handle lives here.
void CODProgressCtrl::PreSubclassWindow()
{
    // Adds the window's style bits to those already set on the object, so flags chosen before the
    // window existed survive.
    m_dwStyle |= GetStyle();
    ODSetWindowProps(m_hWnd, OD_TYPE_PROGRESS);
    // Each image gets its own timer id, which OnTimer uses to find the image to advance.
    BlockImage().SetOwner(this, TIMER_BLOCK, TRUE);
    m_imgBk.SetOwner(this, TIMER_BK, TRUE);
    m_imgBar.SetOwner(this, TIMER_BAR, TRUE);
    m_imgGrow.SetOwner(this, TIMER_GROW, TRUE);
    ApplySkin();
    TakeFont();
    CProgressCtrl::PreSubclassWindow();
    if (!m_tooltip.GetSafeHwnd() && m_tooltip.Create(this, FALSE)) {
        m_tooltip.AddTool(this, GetTipString().c_str(), nullptr, 0);
        m_tooltip.Activate(TRUE);
    }
}

void CODProgressCtrl::RefreshTip()
{
    if (m_tooltip.GetSafeHwnd())
        m_tooltip.UpdateTipText(GetTipString().c_str(), this, 0);
}

// Tooltips see the mouse only through relayed messages. The text is renewed first, so a tip about
// to show has the current position.
BOOL CODProgressCtrl::PreTranslateMessage(MSG* msg)
{
    if (m_tooltip.GetSafeHwnd()) {
        RefreshTip();
        m_tooltip.RelayEvent(msg);
    }
    return CProgressCtrl::PreTranslateMessage(msg);
}

// A dialog ancestor's font, else the parent's, else the icon-title font; else the default face.
void CODProgressCtrl::TakeFont()
{
    HFONT font = nullptr;
    // "#32770" is the window class of dialogs. A dialog that answers without a font doesn't end
    // the search, which goes on upwards.
    for (CWnd* w = GetParent(); w != nullptr && font == nullptr; w = w->GetParent()) {
        char cls[16] = {};
        if (::GetClassName(w->GetSafeHwnd(), cls, sizeof(cls)) > 0 && std::strcmp(cls, "#32770") == 0)
            font = reinterpret_cast<HFONT>(w->SendMessage(WM_GETFONT, 0, 0));
    }
    if (font == nullptr && GetParent() != nullptr)
        font = reinterpret_cast<HFONT>(GetParent()->SendMessage(WM_GETFONT, 0, 0));
    LOGFONT lf{};
    // The size check accepts the handle only if GDI really filled a whole LOGFONT.
    if (font != nullptr && ::GetObject(font, sizeof(lf), &lf) == int(sizeof(lf))) {
        m_font = lf;
    } else if (::SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0)) {
        m_font = lf;
    }
    // The copied font brings its own escapement, so the control's angle is put back. GDI counts in
    // tenths of a degree: 45 becomes 450.
    m_font.lfEscapement = m_nTextAngle * 10;
}

// Messages without a handler in the message map end up here, which is how the PBM_ messages of any
// sender reach the control's own range and position.
LRESULT CODProgressCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The common control keeps no range of ours: its own messages land on ours.
    switch (message) {
    case PBM_SETRANGE:
        // The casts to short keep negative limits: a low word of 0xFFF6 means -10, not 65526.
        SetRange(short(LOWORD(lParam)), short(HIWORD(lParam)));
        return 0;
    case PBM_SETRANGE32:
        SetRange32(int(wParam), int(lParam));
        return 0;
    case PBM_SETPOS:
        return SetPos(int(wParam));
    case PBM_DELTAPOS:
        return OffsetPos(int(wParam));
    case PBM_SETSTEP:
        return SetStep(int(wParam));
    case PBM_STEPIT:
        return StepIt();
    case PBM_GETPOS:
        return m_nPos;
    default:
        break;
    }
    // The theme message id is obtained at run time and can't be a case label. The zero test keeps
    // WM_NULL from matching if there is no id.
    if (message != 0 && message == ODChangeThemeMsg()) {
        ApplySkin();
        Repaint(TRUE);
    }
    return CProgressCtrl::DefWindowProc(message, wParam, lParam);
}

// ---- Range and position ----

void CODProgressCtrl::SetRange(short lower, short upper)
{
    SetRange32(lower, upper);
}

// Limits given in reverse order are swapped. The position is then clamped again, so 80 becomes 50
// when the range changes to 0..50.
void CODProgressCtrl::SetRange32(int lower, int upper)
{
    if (lower > upper) {
        const int t = lower;
        lower = upper;
        upper = t;
    }
    m_nMin = lower;
    m_nMax = upper;
    if (m_nTail < m_nMin)
        m_nTail = m_nMin;
    SetPosInternal(m_nPos, TRUE);
    // Needed even if the position stayed the same, because its share of the bar has changed.
    Repaint(TRUE);
}

void CODProgressCtrl::GetRange(int& lower, int& upper) const
{
    lower = m_nMin;
    upper = m_nMax;
}

// The span is taken in 64 bits, since the difference of two ints may not fit an int. An empty
// range yields 0 instead of a division by zero.
double CODProgressCtrl::GetFraction() const
{
    const long long span = static_cast<long long>(m_nMax) - m_nMin;
    if (span <= 0)
        return 0.0;
    return double(static_cast<long long>(m_nPos) - m_nMin) / double(span);
}

// Clamps, then returns before any hook if nothing changes. OnPosChanging can refuse a move only
// when force is FALSE. The new position is stored before OnPosChanged, because the tip text is
// built from it.
void CODProgressCtrl::SetPosInternal(int pos, BOOL force)
{
    if (pos < m_nMin)
        pos = m_nMin;
    if (pos > m_nMax)
        pos = m_nMax;
    if (pos == m_nPos)
        return;
    if (!OnPosChanging(m_nPos, pos) && !force)
        return;
    m_nPos = pos;
    OnPosChanged(pos);
    Repaint(TRUE);
}

// The head after a move of the snake; the tail follows it at the snake's length. The head runs
// past the maximum by one length (the tail leaves the bar), then wraps and turns.
int CODProgressCtrl::SnakeHead(int offset, BOOL absolute)
{
    const long long length = m_nSnakeLength;
    long long pos = m_nPos;
    // The stored position stops at the maximum while the head runs on, so the true head is rebuilt
    // from the tail. With range 0..100, length 30 and tail 80, a stored 100 stands for 110.
    if (pos == m_nMax && pos - m_nTail < length)
        pos = m_nTail + length;
    // A negative offset also moves the snake forward; direction is changed only by the turn below.
    long long head = absolute ? offset : pos + std::llabs(static_cast<long long>(offset));
    const long long end = static_cast<long long>(m_nMax) + length;
    // With range 0..100 and length 30 the end is 130. A head of 150 wraps to 20, the tail is held
    // at 0 and the reverse flag flips. A step too large for one wrap is cut to the end.
    if (head > end) {
        head -= end - m_nMin;
        if (head > end)
            head = end;
        m_dwStyle ^= PRG_REVERSE;
    }
    long long tail = head - length;
    if (tail < m_nMin)
        tail = m_nMin;
    m_nTail = int(tail);
    // The end may lie above the largest int, so the head is capped before it is narrowed.
    return head > 0x7FFFFFFF ? 0x7FFFFFFF : int(head);
}

int CODProgressCtrl::SetPos(int pos)
{
    const int old = m_nPos;
    if (m_dwStyle & PRG_SNAKE)
        pos = SnakeHead(pos, TRUE);
    SetPosInternal(pos, TRUE);
    return old;
}

int CODProgressCtrl::OffsetPos(int delta)
{
    const int old = m_nPos;
    if (m_dwStyle & PRG_SNAKE) {
        SetPosInternal(SnakeHead(delta, FALSE), TRUE);
        // While the tail leaves the bar the clamped position stays at the maximum and
        // SetPosInternal returns early, yet the tail has moved and must be drawn.
        Repaint(TRUE);
        return old;
    }
    // Added in 64 bits and clamped before narrowing, so a large delta stops at a limit instead of
    // overflowing.
    const long long target = static_cast<long long>(m_nPos) + delta;
    SetPosInternal(target > m_nMax ? m_nMax : target < m_nMin ? m_nMin : int(target), TRUE);
    return old;
}

int CODProgressCtrl::SetStep(int step)
{
    const int old = m_nStep;
    m_nStep = step;
    return old;
}

// A length of zero or less is ignored; the current length is returned either way.
int CODProgressCtrl::SetSnakeLength(int length)
{
    const int old = m_nSnakeLength;
    if (length > 0)
        m_nSnakeLength = length;
    return old;
}

void CODProgressCtrl::OnPosChanged(int)
{
    RefreshTip();
}

// The default lets every move through.
BOOL CODProgressCtrl::OnPosChanging(int, int)
{
    return TRUE;
}

// ---- Text ----

std::string CODProgressCtrl::FormatText(DWORD mode, const std::string& caption) const
{
    std::string number;
    char buf[32] = {};
    const long long span = static_cast<long long>(m_nMax) - m_nMin;
    if ((mode & PRG_NUMBER_MASK) == PRG_PERCENT && span > 0) {
        // Widened before the multiplication, and truncated: 2 of 3 gives 66%. A result of 0 leaves
        // the number out altogether.
        const long long value = (static_cast<long long>(m_nPos) - m_nMin) * 100 / span;
        if (value > 0) {
            std::snprintf(buf, sizeof(buf), "%lld%%", value);
            number = buf;
        }
    } else if ((mode & PRG_NUMBER_MASK) == PRG_VALUE && m_nPos > 0) {
        std::snprintf(buf, sizeof(buf), "%d", m_nPos);
        number = buf;
    }
    // The separator appears only between two non-empty parts, as in "Load : 66%".
    if (!caption.empty() && !number.empty())
        return caption + " : " + number;
    return caption + number;
}

// ---- Look ----

void CODProgressCtrl::Repaint(BOOL erase)
{
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        ::InvalidateRect(m_hWnd, nullptr, erase);
}

// Marks the colour as explicitly set even when the value is unchanged, but repaints only on a real
// change.
COLORREF CODProgressCtrl::SetColor(COLORREF color, int index)
{
    if (index < 0 || index >= COLOR_COUNT)
        return COLORREF(-1);
    const COLORREF old = m_colors[index];
    m_colors[index] = color;
    m_colorSet[index] = TRUE;
    if (old != color)
        Repaint(FALSE);
    return old;
}

COLORREF CODProgressCtrl::GetColor(int index) const
{
    return index >= 0 && index < COLOR_COUNT ? m_colors[index] : COLORREF(-1);
}

// The images are loaded again on every call, even for the same mode; only the repaint depends on a
// change.
int CODProgressCtrl::SetBkMode(int mode)
{
    const int old = m_nBkMode;
    m_nBkMode = mode;
    m_bBkModeSet = TRUE;
    LoadImages();
    if (old != mode)
        Repaint(TRUE);
    return old;
}

int CODProgressCtrl::SetPrgMode(int mode)
{
    const int old = m_nPrgMode;
    m_nPrgMode = mode;
    m_bPrgModeSet = TRUE;
    LoadImages();
    if (old != mode)
        Repaint(TRUE);
    return old;
}

// Bits above the low word exist only in m_dwStyle; just the low 16 bits are passed on to the
// window.
void CODProgressCtrl::ModifyPrgStyle(DWORD remove, DWORD add)
{
    // Must be read before m_dwStyle changes, or the turn between horizontal and vertical would go
    // unnoticed.
    const BOOL wasVertical = IsVertical();
    m_dwStyle = (m_dwStyle & ~remove) | add;
    if (m_hWnd != nullptr)
        ModifyStyle(remove & 0xFFFF, add & 0xFFFF);
    // The images belong to an orientation.
    if (wasVertical != IsVertical()) {
        ApplyPainterSkin(IsVertical());
        LoadImages();
    }
    Repaint(TRUE);
}

DWORD CODProgressCtrl::SetTipTextMode(DWORD mode)
{
    const DWORD old = m_dwTipMode;
    m_dwTipMode = mode;
    RefreshTip();
    Repaint(FALSE);
    return old;
}

void CODProgressCtrl::SetTipText(LPCSTR caption, DWORD mode)
{
    m_tipCaption = caption != nullptr ? caption : "";
    // Only the number bits are kept here, whereas SetTipTextMode stores the mode as given.
    m_dwTipMode = mode & PRG_NUMBER_MASK;
    RefreshTip();
}

std::string CODProgressCtrl::SetCaption(LPCSTR caption)
{
    std::string old = m_caption;
    m_caption = caption != nullptr ? caption : "";
    Repaint(TRUE);
    return old;
}

std::string CODProgressCtrl::SetTipCaption(LPCSTR caption)
{
    std::string old = m_tipCaption;
    m_tipCaption = caption != nullptr ? caption : "";
    RefreshTip();
    Repaint(FALSE);
    return old;
}

// The font's own escapement is replaced by the angle from SetTextAngle.
void CODProgressCtrl::SetLogFont(const LOGFONT& font)
{
    m_font = font;
    m_font.lfEscapement = m_nTextAngle * 10;
    Repaint(TRUE);
}

void CODProgressCtrl::SetTextAngle(int degrees)
{
    m_nTextAngle = degrees;
    m_font.lfEscapement = degrees * 10;
    Repaint(TRUE);
}

// Copies the region, so the caller keeps ownership of its handle. Null removes the clipping.
void CODProgressCtrl::SetClipRgn(HRGN region)
{
    if (m_hClip != nullptr)
        ::DeleteObject(m_hClip);
    m_hClip = nullptr;
    if (region != nullptr) {
        // CombineRgn needs an existing destination region, hence the empty one made first.
        m_hClip = ::CreateRectRgn(0, 0, 0, 0);
        ::CombineRgn(m_hClip, region, nullptr, RGN_COPY);
    }
    Repaint(TRUE);
}

void CODProgressCtrl::SetImageSpec(int slot, LPCSTR spec)
{
    if (slot < 0 || slot >= SPEC_COUNT)
        return;
    // A spec longer than the slot's buffer is cut off, and null is stored as an empty string.
    std::snprintf(m_specs[slot], sizeof(m_specs[slot]), "%s", spec != nullptr ? spec : "");
    m_specSet[slot] = TRUE;
    LoadImages();
    Repaint(TRUE);
}

// ---- Messages ----

BOOL CODProgressCtrl::OnEraseBkgnd(CDC*)
{
    // Reporting the background as erased stops the default erase, which would flicker before
    // OnPaint draws.
    return TRUE;
}

void CODProgressCtrl::OnTimer(UINT_PTR id)
{
    switch (id) {
    case TIMER_BLOCK:
        BlockImage().OnAnimationTimer();
        break;
    case TIMER_BK:
        m_imgBk.OnAnimationTimer();
        break;
    case TIMER_BAR:
        m_imgBar.OnAnimationTimer();
        break;
    case TIMER_GROW:
        m_imgGrow.OnAnimationTimer();
        break;
    default:
        break;
    }
    CProgressCtrl::OnTimer(id);
}

// Leave tracking is good for one WM_MOUSELEAVE, so it is requested once per entry; further moves
// return early while m_bHover is set.
void CODProgressCtrl::OnMouseMove(UINT, CPoint)
{
    if (m_bHover)
        return;
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    ::_TrackMouseEvent(&track);
    m_bHover = TRUE;
    Repaint(FALSE);
}

void CODProgressCtrl::OnMouseLeave()
{
    // Clearing the flag lets the next mouse move request tracking again.
    m_bHover = FALSE;
    Repaint(FALSE);
}
