// The skinned label's painting, measuring, mouse tracking and link opening.

#include "odctrl/dialogs/ODStatic.h"

#include "host/afx/PaintDC.h"
#include "host/base/codepage.h"
#include "host/kernel/desktopopen.h"
#include "host/media/MessageBeep.h"
#include "odctrl/core/ODDrawSurfaces.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "odctrl/dialogs/ODChildBackgrounds.h"
#include "odctrl/popups/ODTooltip.h"
#include "platform/log/LogFile.h"

// Paints the label in layers and turns mouse movement into link state. OnPaint draws background,
// border and text in that order, and the text gets the client area less the margins. OnMouseMove
// shifts the point by the same margins and tells the text object, which remembers the hot cell;
// cursor, tip, holding of moving text and the later click all follow from that cell. OnClicked
// therefore relies on an earlier mouse move and takes no position of its own. OnDestroy stops the
// movement and releases the cursors while the window still exists.
RECT CODStatic::ParentArea() const
{
    return ODChildAreaInParent(this, &m_rcMargins);
}

void CODStatic::OnPaint()
{
    CPaintDC paint(this);
    RECT client{};
    GetClientRect(&client);
    if (!paint.RectVisible(&client))
        return;
    // Declared after the paint DC and so destroyed before it: the drawing surface is finished
    // while the window's DC is still valid.
    CODMemDC dc(&paint, &client, FALSE);
    DrawBackground(&dc, &client);
    DrawBorder(&dc, &client);
    RECT text{client.left + m_rcMargins.left, client.top + m_rcMargins.top, client.right - m_rcMargins.right,
              client.bottom - m_rcMargins.bottom};
    DrawText(&dc, &text);
}

void CODStatic::DrawBackground(CDC* dc, const RECT* rect)
{
    if (dc == nullptr || rect == nullptr)
        return;
    CWnd* parent = GetParent();
    const RECT area = ParentArea();
    const POINT source{area.left, area.top};
    // The parent's background covers only the part inside the margins, and ParentArea uses the
    // same margins, so both start at the same point. With margins of 4, a rect from 0 to 100 gives
    // 4 to 96.
    const RECT local{rect->left + m_rcMargins.left, rect->top + m_rcMargins.top, rect->right - m_rcMargins.right,
                     rect->bottom - m_rcMargins.bottom};
    // Image mode without a loaded image falls back to the gradient, so the label is not left
    // unpainted.
    const bool image = m_nBkMode == BK_IMAGE && !m_image.IsEmpty();
    if ((m_nBkMode == BK_TRANSPARENT || image) && parent != nullptr) {
        CClientDC parentDC(parent);
        // Drawn under the image as well, so that the parent can show through wherever the image
        // leaves pixels untouched.
        m_parentBkgnd.Draw(dc, &parentDC, &local, &source);
    }
    if (image)
        m_image.Draw(dc, rect, 0);
    else if (m_nBkMode != BK_TRANSPARENT)
        m_gradient.Draw(dc, *rect, 0, -1, 0);
    if (HICON icon = GetIcon())
        ::DrawIconEx(dc->GetSafeHdc(), rect->left, rect->top, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

void CODStatic::DrawBorder(CDC* dc, const RECT* rect)
{
    if (dc == nullptr || rect == nullptr || m_nBorderWidth <= 0)
        return;
    const DWORD framed = WS_EX_STATICEDGE | WS_EX_CLIENTEDGE;
    // State 1 is used only when link tracking is off and the window has no system edge or border
    // of its own; otherwise the border is drawn in state 0.
    const int state = !m_bLinkTracking && (GetExStyle() & framed) == 0 && (GetStyle() & WS_BORDER) == 0 ? 1 : 0;
    m_border.Draw(dc, rect, state);
}

void CODStatic::DrawText(CDC* dc, const RECT* rect)
{
    if (dc != nullptr && rect != nullptr)
        m_text.Draw(dc, rect);
}

void CODStatic::MeasureContent(SIZE* out, int what)
{
    // The size stays 0 by 0 when the image is asked for outside image mode or the text without a
    // window. The label then keeps its size, and out still reports it.
    SIZE size{0, 0};
    if (what == MEASURE_IMAGE && m_nBkMode == BK_IMAGE) {
        size = m_image.GetFrameSize();
    } else if (what == MEASURE_TEXT && m_hWnd != nullptr) {
        CClientDC dc(this);
        size = m_text.GetExtent(&dc);
    }
    if (size.cx > 0 && size.cy > 0 && m_hWnd != nullptr) {
        int widths[4];  // left, top, right, bottom
        m_border.GetBorderWidths(widths);
        // Border widths count only if a border is drawn. A text 80 wide with side margins of 4 and
        // a border of 1 on each side gives 80 + 4 + 4 + 2 = 90.
        const int borderX = m_nBorderWidth > 0 ? widths[0] + widths[2] : 0;
        const int borderY = m_nBorderWidth > 0 ? widths[1] + widths[3] : 0;
        const int width = size.cx + m_rcMargins.left + m_rcMargins.right + borderX;
        const int height = size.cy + m_rcMargins.top + m_rcMargins.bottom + borderY;
        SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (out == nullptr)
        return;
    RECT r{};
    if (m_hWnd != nullptr)
        GetWindowRect(&r);
    *out = SIZE{r.right - r.left, r.bottom - r.top};
}

void CODStatic::CaptureParentBkgnd(CDC* parentDC)
{
    ODCaptureUnderChild(&m_parentBkgnd, this, parentDC, &m_rcMargins);
}

// ---- Mouse and links ----

void CODStatic::OnMouseMove(UINT, CPoint point)
{
    // With tracking off, the text object is not told about the mouse, so moving over a link does
    // not make it hot.
    if (!m_bLinkTracking) {
        m_hShownCursor = m_hNormalCursor;
        m_strShownTip = m_strTip;
        Default();
        return;
    }
    // Must come before the hot cell is asked for below, as it decides which cell that is. With a
    // left margin of 4, x = 12 in the window is 8 in the text.
    m_text.TrackMouse(TRUE, POINT{point.x - m_rcMargins.left, point.y - m_rcMargins.top});
    std::string href;
    const bool overLink = m_text.GetHotCellText(href, CODTextMover::HOT_HREF) && !href.empty();
    // The skin's link cursor is loaded at the first link. A cursor set by the program, even a null
    // one, rules this out.
    if (overLink && m_hFocusCursor == nullptr && !m_bFocusCursorSet && SkinFocusCursor() != 0)
        m_hFocusCursor = ODCtrlGetThemeCursor(SkinFocusCursor());
    m_hShownCursor = overLink ? m_hFocusCursor : m_hNormalCursor;
    // SetCursor with null would hide the pointer, so without a cursor the one on screen is left
    // alone.
    if (m_hShownCursor != nullptr)
        ::SetCursor(m_hShownCursor);
    std::string tip;
    m_strShownTip = m_text.GetHotCellText(tip, CODTextMover::HOT_TOOLTIP) && !tip.empty() ? tip : m_strTip;
    if (m_pTooltip && m_pTooltip->GetSafeHwnd() != nullptr)
        m_pTooltip->UpdateTipText(m_strShownTip.c_str(), this, 0);
    // Held, not stopped: a stop the program asks for meanwhile still counts when the mouse moves
    // off the link.
    if (m_bStopOnFocus && overLink && m_text.IsRunning())
        m_text.Hold(TRUE);
    else if (!overLink)
        m_text.Hold(FALSE);
    m_strLastLink = overLink ? href : "";
    // A leave request is used up once WM_MOUSELEAVE is sent, so it is renewed on each move;
    // without it OnMouseLeave would not run.
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
}

// The mouse left the label: no link is hot any more, the label's own cursor and tip come back and
// a text held under the mouse moves on (unless the program stopped it meanwhile).
void CODStatic::OnMouseLeave()
{
    if (m_bLinkTracking)
        m_text.TrackMouse(FALSE, POINT{-1, -1});
    m_hShownCursor = m_hNormalCursor;
    m_strShownTip = m_strTip;
    m_strLastLink.clear();
    if (m_pTooltip && m_pTooltip->GetSafeHwnd() != nullptr)
        m_pTooltip->UpdateTipText(m_strShownTip.c_str(), this, 0);
    m_text.Hold(FALSE);
    Default();
}

BOOL CODStatic::OnSetCursor(CWnd*, UINT, UINT)
{
    // TRUE ends the handling here. The default would put back the class cursor on each mouse move
    // and make the link cursor flicker.
    return TRUE;  // the mouse-move handling sets it
}

void CODStatic::OnClicked()
{
    std::string href;
    if (!m_text.GetHotCellText(href, CODTextMover::HOT_HREF) || href.empty())
        return;
    if (!IsOpenableAddress(href.c_str())) {
        TheLog().Printf("【CODStatic::OnClicked】refused to open %s: only http, https and mailto addresses open",
                        href.c_str());
        SayUnableToOpen(href);
        return;
    }
    // The address is in the GBK code page like the label's texts, and is converted to UTF-8 for
    // the opener.
    if (!OpenWithDesktop(GbkToUtf8(AddressToOpen(href.c_str())))) {
        TheLog().Printf("【CODStatic::OnClicked】the page opener did not start for %s", href.c_str());
        SayUnableToOpen(href);
        return;
    }
    // Reached only after the opener has started, so a refused or failed link keeps its unvisited
    // look.
    m_text.MarkHotVisited();
    Invalidate(FALSE);
}

// A link that does not open beeps and says so; it stays unvisited.
void CODStatic::SayUnableToOpen(const std::string& href)
{
    ::MessageBeep(MB_OK);
    CString text;
    text.Format("Unable to execute file %s\n", href.c_str());
    ::MessageBox(m_hWnd, text, "", MB_OK);
}

void CODStatic::OnTimer(UINT_PTR id)
{
    if (id == TIMER_TEXT)
        m_text.Step();
    else if (id == TIMER_IMAGE)
        m_image.OnAnimationTimer();
    Default();
}

BOOL CODStatic::OnEraseBkgnd(CDC*)
{
    // OnPaint covers the background itself; erasing first would only flicker.
    return TRUE;
}

void CODStatic::OnDestroy()
{
    m_text.Run(FALSE);
    m_text.Hold(FALSE);
    m_image.StopAnimation(FALSE);
    if (m_hNormalCursor != nullptr)
        ::DestroyCursor(m_hNormalCursor);
    if (m_hFocusCursor != nullptr)
        ::DestroyCursor(m_hFocusCursor);
    // Nulled so that the destructor, which frees the same handles, does not destroy them a second
    // time.
    m_hNormalCursor = m_hFocusCursor = m_hShownCursor = nullptr;
    Default();
}

LRESULT CODStatic::OnSetText(WPARAM, LPARAM lParam)
{
    const char* text = reinterpret_cast<const char*>(lParam);
    // The text object gets the markup and Default stores the raw string as window text, so
    // GetWindowText agrees with what is drawn. A null text clears the label.
    m_text.SetMarkup(text != nullptr ? text : "");
    const LRESULT result = Default();
    Invalidate(FALSE);
    return result;
}
