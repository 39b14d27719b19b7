/*
 * Shows a layered popup with a tail, shaped and placed from points given in the owner's client
 * coordinates. ShowTip drives the work in a fixed order: Hide clears the previous tip, Measure
 * wraps the text and places the body, BuildShape makes the regions and text rectangle, and
 * PlaceWindow moves, clips and shows the window. OnPaint only fills those stored regions and draws
 * the stored lines, so a changed setting that affects the geometry shows at the next ShowTip.
 * Timers end the tip or repeat a show that got no device context.
 */
#include "client/windows/BalloonTip.h"

#include "client/windows/TableWindowClass.h"
#include "host/afx/PaintDC.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/user/painting.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"

namespace {

constexpr const char* kClassName = "BalloonTip";
constexpr COLORREF kTipTextColour = RGB(0x28, 0x28, 0x28);

HFONT MakeFont(int height, int weight)
{
    // A negative height asks GDI for that character height; a positive one would be taken as the
    // cell height, which includes the internal leading.
    return CreateFont(-height, 0, 0, 0, weight, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
}

} // namespace

BEGIN_MESSAGE_MAP(CBalloonTip, CWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

CBalloonTip::CBalloonTip() = default;

CBalloonTip::~CBalloonTip()
{
    if (GetSafeHwnd())
        DestroyWindow();
    // These regions are still owned here: the window was given a separate region in PlaceWindow.
    FreeShapes();
    for (HFONT font : {m_hFont, m_hBoldFont, m_hThirdFont}) {
        if (font)
            DeleteObject(font);
    }
}

BOOL CBalloonTip::Create(CWnd* owner)
{
    // Kept as a plain pointer and not owned; OwnerOrigin and ForwardClick use it, so the owner
    // object must outlive its use here.
    m_pOwner = owner;
    if (!RegisterTableWindowClass(kClassName, CS_SAVEBITS)) {
        TheLog().Printf("【CBalloonTip::Create】the window class cannot be registered");
        return FALSE;
    }
    // The 1 by 1 size is only a placeholder, since PlaceWindow sets the real one. A layered window
    // stays unseen until its attributes are set, which ShowTip does through ApplyOpacity.
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED, kClassName, "", WS_POPUP, 0, 0, 1, 1,
                  owner ? owner->GetSafeHwnd() : nullptr, nullptr)) {
        TheLog().Printf("【CBalloonTip::Create】the window cannot be made");
        return FALSE;
    }
    // Fonts are made only where none is held, so a text font set before Create survives and a
    // second call leaks nothing.
    if (!m_hFont)
        m_hFont = MakeFont(12, FW_NORMAL);
    if (!m_hBoldFont)
        m_hBoldFont = MakeFont(12, FW_BOLD);
    if (!m_hThirdFont)
        m_hThirdFont = MakeFont(14, FW_NORMAL);
    return TRUE;
}

void CBalloonTip::ApplySeatSettings()
{
    SetAutoHide(8000);
    SetHideOnClick(TRUE);
    SetTextColour(kTipTextColour);
    SetOpacity(60);
    SetTail(12, 8);
    // The minimum has to be set before the maximum, because SetMaxSize checks its values against
    // the current minimum. With both widths at 150 and the default margins of 8, text wraps at 150
    // - 16 = 134 pixels.
    SetMinSize(150, 60);
    SetMaxSize(150, 300);
}

void CBalloonTip::ApplyNoticeSettings(HFONT font)
{
    SetTextColour(kTipTextColour);
    SetOpacity(80);
    SetTail(12, 8);
    SetMinSize(150, 60);
    SetMaxSize(150, 300);
    if (font)
        SetTextFont(font);
}

// Only stores the value; a tip already on screen keeps its opacity until the next ShowTip.
void CBalloonTip::SetOpacity(int percent)
{
    if (percent < 0 || percent > 100)
        return;
    m_nOpacity = percent;
}

// The base starts at 0, which makes BuildShape leave the tail out. The offset is stored as given,
// 0 included.
void CBalloonTip::SetTail(int baseWidth, int offset)
{
    if (baseWidth != 0)
        m_nTailBase = baseWidth;
    m_nTailOffset = offset;
}

void CBalloonTip::SetMinSize(int width, int height)
{
    if (width > 0)
        m_metrics.minWidth = width;
    if (height > 0)
        m_metrics.minHeight = height;
}

// Sizes below the minimum are raised, not refused: with a minimum of 150 by 60, a request for 100
// by 40 stores 150 by 60. A width under 1 or a height under -1 changes nothing and returns FALSE.
BOOL CBalloonTip::SetMaxSize(int width, int height)
{
    if (width < 1 || height < -1)
        return FALSE;
    m_metrics.maxWidth = width < m_metrics.minWidth ? m_metrics.minWidth : width;
    if (height == -1 || height >= m_metrics.minHeight)
        m_metrics.maxHeight = height;
    else
        m_metrics.maxHeight = m_metrics.minHeight;
    return TRUE;
}

void CBalloonTip::SetMargins(int x, int y)
{
    if (x != 0)
        m_metrics.marginX = x;
    if (y != 0)
        m_metrics.marginY = y;
}

void CBalloonTip::SetCorner(int width, int height)
{
    if (width != 0)
        m_nCornerWidth = width;
    if (height != 0)
        m_nCornerHeight = height;
}

void CBalloonTip::SetShadow(int offsetX, int offsetY, int strength)
{
    m_nShadowX = offsetX;
    m_nShadowY = offsetY;
    m_nShadowStrength = strength < 0 ? 0 : (strength > 100 ? 100 : strength);
}

void CBalloonTip::SetBorder(COLORREF colour, int width)
{
    m_borderColour = colour;
    m_nBorderWidth = width < 0 ? 0 : width;
}

// Builds a new font from the description of the given one, so the caller keeps ownership of its
// handle and may delete it. Returns null when there is no font or it cannot be read.
HFONT CBalloonTip::CopyFont(HFONT font)
{
    LOGFONT lf{};
    if (font == nullptr || GetObject(font, sizeof(lf), &lf) == 0)
        return nullptr;
    return CreateFontIndirect(&lf);
}

void CBalloonTip::SetTextFont(HFONT font)
{
    // The old font is deleted only once the copy exists, so a failed copy leaves the current font
    // in use. Measure and OnPaint select it just for their own duration.
    if (HFONT copy = CopyFont(font)) {
        if (m_hFont)
            DeleteObject(m_hFont);
        m_hFont = copy;
    }
}

void CBalloonTip::SetBoldFont(HFONT font)
{
    if (HFONT copy = CopyFont(font)) {
        if (m_hBoldFont)
            DeleteObject(m_hBoldFont);
        m_hBoldFont = copy;
    }
}

RECT CBalloonTip::GetBodyRect() const
{
    return RECT{m_ptBody.x, m_ptBody.y, m_ptBody.x + m_sizeBody.cx, m_ptBody.y + m_sizeBody.cy};
}

void CBalloonTip::GetTail(POINT out[3]) const
{
    for (int i = 0; i < 3; ++i)
        out[i] = m_tail[i];
}

// Without an owner window the origin is (0, 0), so the tip's points then act as screen
// coordinates.
POINT CBalloonTip::OwnerOrigin() const
{
    POINT origin{0, 0};
    if (m_pOwner && m_pOwner->GetSafeHwnd())
        m_pOwner->ClientToScreen(&origin);
    return origin;
}

// The points and mode are stored before anything can fail, because the retry timer reads them back
// from the members. A mode outside 0-3 is taken as 0.
void CBalloonTip::ShowTip(LPCSTR text, int refX, int refY, int tailX, int tailY, int mode)
{
    m_ptReference = POINT{refX, refY};
    m_ptTail = POINT{tailX, tailY};
    m_nMode = mode < 0 || mode > 3 ? 0 : mode;
    if (!GetSafeHwnd())
        return;
    HDC dc = ::GetDC(m_hWnd);
    if (dc == nullptr) {
        // Try again shortly with what was asked.
        m_text = text ? text : "";
        SetTimer(kRetryTimer, kRetryMs);
        if (m_nAutoHide > 0)
            SetTimer(kHideTimer, UINT(m_nAutoHide));
        return;
    }
    // Hide empties m_text and stops both timers, so it must come before the new text is stored and
    // the hide timer starts. It also keeps the window off screen while its shape changes.
    Hide();
    ApplyOpacity();
    m_text = text ? text : "";
    Measure(dc);
    ::ReleaseDC(m_hWnd, dc);
    BuildShape();
    PlaceWindow();
    m_bVisible = TRUE;
    if (m_nAutoHide > 0)
        SetTimer(kHideTimer, UINT(m_nAutoHide));
}

// Compares the request with what the last ShowTip stored. A difference leads to a full rebuild,
// which restarts the hide timer; the move below leaves that timer running.
void CBalloonTip::UpdateTip(LPCSTR text, int refX, int refY, int tailX, int tailY, int mode)
{
    if (!m_bVisible)
        return;
    const bool same = m_text == (text ? text : "") && m_ptReference.x == refX && m_ptReference.y == refY &&
                      m_ptTail.x == tailX && m_ptTail.y == tailY && m_nMode == mode;
    if (!same) {
        ShowTip(text, refX, refY, tailX, tailY, mode);
        return;
    }
    // Only the owner moved: the window goes along by the same amount.
    const POINT origin = OwnerOrigin();
    RECT rect{};
    GetWindowRect(&rect);
    // A popup does not move with its owner by itself. If the owner's client origin went from (200,
    // 100) to (230, 90), the window shifts by +30 and -10, and the new origin is kept as the base
    // for the next call.
    SetWindowPos(nullptr, rect.left + origin.x - m_ptOwnerScreen.x, rect.top + origin.y - m_ptOwnerScreen.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_ptOwnerScreen = origin;
}

// Turns the percentage into the 0-255 alpha that Windows expects: 60 gives 153 and 80 gives 204.
void CBalloonTip::ApplyOpacity()
{
    ::SetLayeredWindowAttributes(m_hWnd, 0, BYTE(m_nOpacity * 255 / 100), LWA_ALPHA);
}

void CBalloonTip::Measure(HDC dc)
{
    // The text must be measured in the font OnPaint draws with, or the wrapped lines would not fit
    // the body.
    HGDIOBJ old = m_hFont ? SelectObject(dc, m_hFont) : nullptr;
    m_sizeBody = MeasureBalloon(dc, m_text.GetString(), m_metrics, &m_lines);
    if (old)
        SelectObject(dc, old);
    m_bSingleLine = m_lines.size() == 1;
    m_ptBody = BalloonBodyOrigin(m_ptReference, m_sizeBody, m_nMode);
}

// Clears the handles after deleting, so it can run again from BuildShape or the destructor without
// a double delete.
void CBalloonTip::FreeShapes()
{
    if (m_hBodyRgn)
        DeleteObject(m_hBodyRgn);
    if (m_hShadowRgn)
        DeleteObject(m_hShadowRgn);
    m_hBodyRgn = nullptr;
    m_hShadowRgn = nullptr;
}

void CBalloonTip::BuildShape()
{
    FreeShapes();
    const RECT body = GetBodyRect();
    m_nPlacement = BalloonPlacementOf(body, m_ptTail);
    BalloonTailTriangle(body, m_ptTail, m_nPlacement, m_nTailBase, m_nTailOffset, m_tail);
    // The window's origin is the smallest x and y of the body and tail together. For a 150 by 60
    // body at (100, 100) and a tail point at (80, 180), it is (80, 100). The body then starts at
    // (20, 0) inside the window, and with margins of 8 the text rectangle is (28, 8, 162, 52).
    m_ptWindow = POINT{body.left, body.top};
    for (const POINT& p : m_tail) {
        m_ptWindow.x = p.x < m_ptWindow.x ? p.x : m_ptWindow.x;
        m_ptWindow.y = p.y < m_ptWindow.y ? p.y : m_ptWindow.y;
    }
    const int bx = body.left - m_ptWindow.x, by = body.top - m_ptWindow.y;
    m_hBodyRgn = CreateRoundRectRgn(bx, by, bx + m_sizeBody.cx, by + m_sizeBody.cy, m_nCornerWidth, m_nCornerHeight);
    if (m_nTailBase > 0) {
        POINT local[3];
        for (int i = 0; i < 3; ++i)
            local[i] = POINT{m_tail[i].x - m_ptWindow.x, m_tail[i].y - m_ptWindow.y};
        HRGN tail = CreatePolygonRgn(local, 3, WINDING);
        CombineRgn(m_hBodyRgn, m_hBodyRgn, tail, RGN_OR);
        DeleteObject(tail);
    }
    // CombineRgn needs an existing region as its destination, hence the empty one. The shadow is
    // the shifted body shape minus the shape itself, so only the strip that sticks out remains;
    // with both offsets 0 it is empty.
    m_hShadowRgn = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(m_hShadowRgn, m_hBodyRgn, nullptr, RGN_COPY);
    OffsetRgn(m_hShadowRgn, m_nShadowX, m_nShadowY);
    CombineRgn(m_hShadowRgn, m_hShadowRgn, m_hBodyRgn, RGN_DIFF);
    const int mx = m_metrics.marginX, my = m_metrics.marginY;
    m_rcText = RECT{bx + mx, by + my, bx + m_sizeBody.cx - mx, by + m_sizeBody.cy - my};
}

void CBalloonTip::PlaceWindow()
{
    RECT box{};
    HRGN window = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(window, m_hBodyRgn, m_hShadowRgn, RGN_OR);
    GetRgnBox(window, &box);
    m_ptOwnerScreen = OwnerOrigin();
    // The regions are in window coordinates, so the box's right and bottom edges, not its width
    // and height, give the size needed from (0, 0).
    const int width = box.right > 0 ? int(box.right) : 1, height = box.bottom > 0 ? int(box.bottom) : 1;
    SetWindowPos(nullptr, m_ptOwnerScreen.x + m_ptWindow.x, m_ptOwnerScreen.y + m_ptWindow.y, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // After a successful call the system owns the region and it must not be deleted here; only a
    // refused one is.
    if (SetWindowRgn(window, FALSE) == 0)
        DeleteObject(window);
    ShowWindow(SW_SHOWNOACTIVATE);
    Invalidate(FALSE);
}

// Also cancels a pending retry, so a tip hidden in the meantime does not come back. The body, tail
// and reference points are kept.
void CBalloonTip::Hide()
{
    m_text.Empty();
    m_lines.clear();
    m_rcText = RECT{0, 0, 0, 0};
    KillTimer(kHideTimer);
    KillTimer(kRetryTimer);
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
    m_bVisible = FALSE;
}

void CBalloonTip::OnTimer(UINT_PTR id)
{
    if (id == kHideTimer) {
        Hide();
    } else if (id == kRetryTimer) {
        KillTimer(kRetryTimer);
        // A copy is needed because ShowTip calls Hide, which empties m_text before the new text is
        // read.
        const CString text = m_text;
        ShowTip(text.GetString(), m_ptReference.x, m_ptReference.y, m_ptTail.x, m_ptTail.y, m_nMode);
    } else {
        Default();
    }
}

void CBalloonTip::OnPaint()
{
    // Created even for a hidden tip, because it validates the window; otherwise WM_PAINT would
    // keep coming.
    CPaintDC paint(this);
    if (!m_bVisible) {
        ShowWindow(SW_HIDE);
        return;
    }
    HDC dc = paint.GetSafeHdc();
    // A higher strength gives a darker shadow: 0 is white, 100 is black, and the default 25 gives
    // 255 * 75 / 100 = 191.
    const int grey = 255 * (100 - m_nShadowStrength) / 100;
    HBRUSH shadow = CreateSolidBrush(RGB(grey, grey, grey));
    HBRUSH back = CreateSolidBrush(m_backColour);
    HBRUSH border = CreateSolidBrush(m_borderColour);
    if (m_hShadowRgn)
        FillRgn(dc, m_hShadowRgn, shadow);
    if (m_hBodyRgn) {
        FillRgn(dc, m_hBodyRgn, back);
        if (m_nBorderWidth > 0)
            FrameRgn(dc, m_hBodyRgn, border, m_nBorderWidth, m_nBorderWidth);
    }
    DeleteObject(shadow);
    DeleteObject(back);
    DeleteObject(border);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, m_textColour);
    HGDIOBJ old = m_hFont ? SelectObject(dc, m_hFont) : nullptr;
    RECT rect = m_rcText;
    if (m_bSingleLine && !m_lines.empty()) {
        DrawText(dc, m_lines[0].c_str(), int(m_lines[0].size()), &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else {
        SIZE unit{};
        GetTextExtentPoint32(dc, "a", 1, &unit);
        for (const std::string& line : m_lines) {
            // A body cut to the maximum height can hold fewer lines than the text has. With a text
            // height of 12, spacing 2 and margins of 8, 21 lines need 310 pixels; at a limit of
            // 300 the text rectangle is 284 high, so the last line starts at 280 and is clipped.
            if (rect.top >= m_rcText.bottom)
                break;
            DrawText(dc, line.c_str(), int(line.size()), &rect, DT_LEFT | DT_TOP | DT_SINGLELINE);
            rect.top += unit.cy + m_metrics.lineSpacing;
        }
    }
    if (old)
        SelectObject(dc, old);
}

// A click that hides the tip is used up here and does not reach the owner.
void CBalloonTip::ForwardClick(UINT message, UINT flags, CPoint point)
{
    if (m_bHideOnClick) {
        Hide();
        return;
    }
    if (m_pOwner == nullptr || !m_pOwner->GetSafeHwnd())
        return;
    // The owner hears the click where it happened on its own client area.
    POINT at{point.x, point.y};
    ::MapWindowPoints(m_hWnd, m_pOwner->GetSafeHwnd(), &at, 1);
    m_pOwner->SendMessage(message, WPARAM(flags), MAKELPARAM(at.x, at.y));
}

void CBalloonTip::OnLButtonUp(UINT flags, CPoint point)
{
    ForwardClick(WM_LBUTTONUP, flags, point);
}

void CBalloonTip::OnRButtonUp(UINT flags, CPoint point)
{
    ForwardClick(WM_RBUTTONUP, flags, point);
}
