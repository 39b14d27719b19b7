// The skinned dialog's frame: non-client size and painting, caption buttons, client background,
// window region and the children's background snapshots.

#include "odctrl/dialogs/ODDialog.h"

#include "host/afx/MessageMap.h"
#include "host/afx/PaintDC.h"
#include "odctrl/controls/ODButton.h"
#include "odctrl/core/ODDrawSurfaces.h"
#include "odctrl/core/ODWindowProps.h"
#include "odctrl/dialogs/ODChildBackgrounds.h"
#include "odctrl/dialogs/ODStatic.h"
#include "odctrl/popups/ODTooltip.h"

// clang-format off
BEGIN_MESSAGE_MAP(CODDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_TIMER()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCMOUSEMOVE()
    ON_WM_NCLBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_ERASEBKGND()
    ON_WM_NCACTIVATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTest)
END_MESSAGE_MAP()
// clang-format on

RECT CODDialog::GetCaptionRect() const
{
    RECT window{};
    GetWindowRect(&window);
    return RECT{0, 0, window.right - window.left, m_nCaptionHeight};
}

// Takes the frame's insets off each side: a 300 by 200 window with insets 4, 25, 4, 4 gives (4,
// 25, 296, 196). DrawNonClient keeps its painting out of this rectangle.
RECT CODDialog::GetFrameClientRect() const
{
    RECT window{};
    GetWindowRect(&window);
    int inset[4];
    FrameInsets(inset);
    return RECT{inset[0], inset[1], window.right - window.left - inset[2], window.bottom - window.top - inset[3]};
}

void CODDialog::OnPaint()
{
    // Constructing the paint DC validates the update region; without it WM_PAINT would keep
    // coming.
    CPaintDC dc(this);  // the client is drawn by WM_ERASEBKGND
}

void CODDialog::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params)
{
    RECT* rect = params != nullptr ? &params->rgrc[0] : nullptr;
    if (rect == nullptr)
        return;
    // Default() rewrites the rectangle in place, so the proposed window rectangle is kept here for
    // the skin's own insets.
    const RECT given = *rect;
    Default();
    // The size the system's frame would leave, taken before the skin's insets replace the result
    // below.
    m_nClientWidth = rect->right - rect->left;
    m_nClientHeight = rect->bottom - rect->top;
    int inset[4];
    FrameInsets(inset);
    // Without caption and border bits the system's result stands. Otherwise the client is cut from
    // the proposed rectangle: (100, 100, 400, 300) with insets 4, 25, 4, 4 becomes (104, 125, 396,
    // 296).
    if ((m_dwSavedStyle & (WS_CAPTION | WS_BORDER)) == 0)
        return;
    *rect = RECT{given.left + inset[0], given.top + inset[1], given.right - inset[2], given.bottom - inset[3]};
    // A window smaller than its frame gets an empty client area, not an inverted rectangle.
    if (rect->right < rect->left)
        rect->right = rect->left;
    if (rect->bottom < rect->top)
        rect->bottom = rect->top;
}

void CODDialog::OnNcPaint()
{
    DrawNonClient();
}

// Paints border and caption straight to the window DC, outside WM_NCPAINT too: the mouse, size and
// text handlers call it after changing the caption's state.
void CODDialog::DrawNonClient()
{
    if (m_hWnd == nullptr || !IsWindowVisible())
        return;
    // WS_CAPTION is two bits and one of them is WS_BORDER, so only the full comparison tells a
    // caption from a plain border.
    const bool caption = (m_dwSavedStyle & WS_CAPTION) == WS_CAPTION;
    if (!caption && (m_dwSavedStyle & WS_BORDER) == 0)
        return;
    RECT window{};
    GetWindowRect(&window);
    // A window DC has its origin at the window's top left corner, so the screen rectangle is moved
    // to (0, 0).
    OffsetRect(&window, -window.left, -window.top);
    HDC hdc = ::GetWindowDC(m_hWnd);
    CDC dc;
    dc.Attach(hdc);
    const RECT captionRect{0, 0, window.right, m_nCaptionHeight};
    if (caption && IsIconic()) {
        CODMemDC buffer(&dc, &captionRect, FALSE);
        m_caption.Draw(&buffer, &captionRect);
    } else {
        const RECT client = GetFrameClientRect();
        // The buffer covers the whole window; the clip keeps its contents off the client area and
        // the child windows there.
        dc.ExcludeClipRect(&client);
        {
            CODMemDC buffer(&dc, &window, FALSE);
            // The border goes first, because the caption is drawn over its upper part.
            m_border.Draw(&buffer, &window, 0);
            if (caption)
                m_caption.Draw(&buffer, &captionRect);
        }
    }
    // Detached first, so that the wrapper no longer holds the handle when it is released.
    dc.Detach();
    ::ReleaseDC(m_hWnd, hdc);
}

void CODDialog::OnTimer(UINT_PTR id)
{
    if (id == TIMER_TITLE_TEXT) {
        m_caption.Title().Step();
    } else if (id >= TIMER_TITLE_START && id <= TIMER_FRAME_LAST) {
        // Listed in the order of the caption's image indices, which is not the order of the timer
        // ids.
        const UINT captionIds[CODCaptionBar::IMG_COUNT] = {TIMER_TITLE_START, TIMER_TITLE_CENTER, TIMER_TITLE_END,
                                                           TIMER_SYSMENU,     TIMER_MINIMIZE,     TIMER_MAXIMIZE,
                                                           TIMER_CLOSE,       TIMER_RESTORE};
        for (int i = 0; i < CODCaptionBar::IMG_COUNT; ++i)
            if (captionIds[i] == id)
                m_caption.Image(i).OnAnimationTimer();
        if (id == TIMER_CLIENT)
            m_imgClient.OnAnimationTimer();
        if (id >= TIMER_FRAME_FIRST) {
            // Follows the order of the frame timer ids: TIMER_FRAME_FIRST + 2 steps the TOP image.
            // The outer range test keeps the index within 0 to 7.
            const int frameImages[8] = {CODSkinBorder::LEFT,      CODSkinBorder::RIGHT,      CODSkinBorder::TOP,
                                        CODSkinBorder::BOTTOM,    CODSkinBorder::TOPLEFT,    CODSkinBorder::TOPRIGHT,
                                        CODSkinBorder::BOTTOMLEFT, CODSkinBorder::BOTTOMRIGHT};
            m_border.Image(frameImages[id - TIMER_FRAME_FIRST]).OnAnimationTimer();
        }
    }
    // Timers outside the skin's range also end here, so a derived class can pass on its own ids.
    Default();
}

// ---- Caption buttons ----

POINT CODDialog::ScreenToWindow(CPoint point) const
{
    // Non-client mouse messages carry screen coordinates, while the caption is laid out from the
    // window's corner: (210, 160) in a window at (200, 150) becomes (10, 10).
    RECT window{};
    GetWindowRect(&window);
    return POINT{point.x - window.left, point.y - window.top};
}

int CODDialog::CaptionHitTest(POINT windowPoint)
{
    const RECT caption = GetCaptionRect();
    return m_caption.HitTest(&caption, windowPoint);
}

// The caption's hit code of each button index (0 close, 1 maximise, 2 minimise).
static int ButtonOfHit(int hit)
{
    switch (hit) {
    case CODCaptionBar::HIT_CLOSE: return CODCaptionBar::BTN_CLOSE;
    case CODCaptionBar::HIT_MAXIMIZE: return CODCaptionBar::BTN_MAXIMIZE;
    case CODCaptionBar::HIT_MINIMIZE: return CODCaptionBar::BTN_MINIMIZE;
    default: return -1;
    }
}

// Compares the previous state that SetButtonState returns with the new one. The flag is only ever
// raised, so the caller must start it at false; an except of -1 resets all three buttons.
void CODDialog::SetAllButtonStates(int state, int except, bool& changed)
{
    for (int i = 0; i < 3; ++i)
        if (i != except && m_caption.SetButtonState(i, state) != state)
            changed = true;
}

void CODDialog::OnNcLButtonDown(UINT hit, CPoint point)
{
    if ((m_dwSavedStyle & WS_CAPTION) != WS_CAPTION) {
        Default();
        return;
    }
    const int button = ButtonOfHit(CaptionHitTest(ScreenToWindow(point)));
    if (button >= 0) {
        // The press is not passed on: OnNcHitTest reports the whole caption as HTCAPTION, so
        // Default() would start dragging the window.
        m_caption.SetButtonState(button, CODCaptionBar::STATE_PRESSED);
        DrawNonClient();
        return;
    }
    (void)hit;
    if (!IsZoomed())
        Default();  // a maximised dialog cannot be dragged
}

void CODDialog::OnNcMouseMove(UINT, CPoint point)
{
    if ((m_dwSavedStyle & WS_CAPTION) != WS_CAPTION) {
        Default();
        return;
    }
    const int button = ButtonOfHit(CaptionHitTest(ScreenToWindow(point)));
    bool changed = false;
    SetAllButtonStates(CODCaptionBar::STATE_NORMAL, button, changed);
    // A pressed button keeps its look while the pointer stays on it; another one turns to hover.
    // Redrawing only on a change avoids a repaint for each mouse move.
    if (button >= 0 && m_caption.GetButtonState(button) != CODCaptionBar::STATE_PRESSED &&
        m_caption.SetButtonState(button, CODCaptionBar::STATE_HOVER) != CODCaptionBar::STATE_HOVER)
        changed = true;
    if (changed)
        DrawNonClient();
    Default();
}

void CODDialog::OnMouseMove(UINT, CPoint)
{
    // A move over the client area means the pointer has left the caption, so a hover or pressed
    // look left behind is cleared.
    if ((m_dwSavedStyle & WS_CAPTION) == WS_CAPTION) {
        bool changed = false;
        SetAllButtonStates(CODCaptionBar::STATE_NORMAL, -1, changed);
        if (changed)
            DrawNonClient();
    }
    Default();
}

void CODDialog::OnNcLButtonUp(UINT, CPoint point)
{
    if ((m_dwSavedStyle & WS_CAPTION) != WS_CAPTION) {
        Default();
        return;
    }
    const int hit = CaptionHitTest(ScreenToWindow(point));
    const int button = ButtonOfHit(hit);
    if (button < 0) {
        Default();
        return;
    }
    if (button == CODCaptionBar::BTN_CLOSE) {
        // Posted, not sent: the window still exists for the state change and redraw at the end of
        // this handler.
        PostMessage(WM_CLOSE, 0, 0);
    } else if (button == CODCaptionBar::BTN_MAXIMIZE) {
        // Read before ShowWindow, which changes the answer.
        const BOOL zoomed = IsZoomed();
        ShowWindow(zoomed ? SW_RESTORE : SW_MAXIMIZE);
        m_caption.SetMaximized(!zoomed);
    } else {
        const BOOL iconic = IsIconic();
        ShowWindow(iconic ? SW_RESTORE : SW_MINIMIZE);
        m_caption.SetMinimized(!iconic);
    }
    m_caption.SetButtonState(button, CODCaptionBar::STATE_NORMAL);
    DrawNonClient();
}

LRESULT CODDialog::OnNcHitTest(WPARAM, LPARAM lParam)
{
    // HTCLIENT can be trusted to match the skin, because OnNcCalcSize has already set the client
    // area from the skin's insets.
    const LRESULT hit = Default();
    if (hit == HTNOWHERE || hit == HTCLIENT || (m_dwSavedStyle & (WS_CAPTION | WS_BORDER)) == 0)
        return hit;
    // The skin's frame widths are not the system's: decide caption and border by our own frame.
    const POINT pt = ScreenToWindow(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    const bool caption = (m_dwSavedStyle & WS_CAPTION) == WS_CAPTION;
    // With a height of 25, rows 0 to 24 are caption and row 25 is border. The buttons count as
    // caption too, which brings their clicks to the non-client handlers. HTBORDER offers no
    // resizing.
    if (caption && pt.y >= 0 && pt.y < m_nCaptionHeight)
        return HTCAPTION;
    return HTBORDER;
}

// ---- Client background ----

BOOL CODDialog::OnEraseBkgnd(CDC* dc)
{
    if (dc == nullptr)
        return TRUE;
    RECT client{};
    GetClientRect(&client);
    CODMemDC buffer(dc, &client, FALSE);
    // The gradient also serves as the fallback when image mode is on but no image is loaded.
    if (m_nClientBkMode != 0 && !m_imgClient.IsEmpty())
        m_imgClient.Draw(&buffer, &client, 0);
    else
        m_gradient.Draw(&buffer, client, 0, -1, 0);
    // Must follow the background drawing, since the children take their backgrounds from this
    // buffer.
    RefreshChildBackgrounds(&buffer);
    return TRUE;
}

void CODDialog::RefreshChildBackgrounds(CDC* dc)
{
    ODRefreshChildBackgrounds(this, dc);
}

BOOL CODDialog::OnNcActivate(BOOL)
{
    // Default() is left out because it would paint the system's caption over the skin; TRUE lets
    // the activation change go ahead.
    return TRUE;  // the skinned frame looks the same active or not
}

void CODDialog::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // The caption must know the new state before it is drawn, also when the size changed by other
    // means than its buttons.
    m_caption.SetMinimized(type == SIZE_MINIMIZED);
    m_caption.SetMaximized(type == SIZE_MAXIMIZED);
    DrawNonClient();
    RebuildRegion();
}

void CODDialog::RebuildRegion()
{
    if ((m_dwSavedStyle & (WS_CAPTION | WS_BORDER)) == 0)
        return;
    RECT window{};
    GetWindowRect(&window);
    OffsetRect(&window, -window.left, -window.top);
    // Starts as the full window rectangle; the see-through parts are then subtracted from it.
    HRGN region = ::CreateRectRgnIndirect(&window);
    if ((m_dwSavedStyle & WS_CAPTION) == WS_CAPTION) {
        const RECT caption{0, 0, window.right, m_nCaptionHeight};
        if (HRGN cut = m_caption.CreateCutRegion(&caption)) {
            ::CombineRgn(region, region, cut, RGN_DIFF);
            ::DeleteObject(cut);
        }
        if (HRGN cut = m_border.CreateRegion(&window)) {
            // The caption decides its own cut-outs, so those of the border count only below the
            // caption height.
            HRGN below = ::CreateRectRgn(0, m_nCaptionHeight, window.right, window.bottom);
            ::CombineRgn(cut, cut, below, RGN_AND);
            ::CombineRgn(region, region, cut, RGN_DIFF);
            ::DeleteObject(below);
            ::DeleteObject(cut);
        }
    } else if (HRGN cut = m_border.CreateRegion(&window)) {
        ::CombineRgn(region, region, cut, RGN_DIFF);
        ::DeleteObject(cut);
    }
    SetWindowRgn(region, TRUE);  // the window owns the region now
}

LRESULT CODDialog::OnSetText(WPARAM, LPARAM lParam)
{
    const char* text = reinterpret_cast<const char*>(lParam);
    // The skin's caption keeps its own copy of the title. Default() stores the window text and may
    // draw the system's caption, so the redraw comes last.
    m_caption.SetTitleText(text);
    const LRESULT result = Default();
    DrawNonClient();
    return result;
}

void CODDialog::OnDestroy()
{
    // The title's movement and the tooltip window are ended while the dialog window still exists;
    // the base class follows.
    m_caption.Title().Run(FALSE);
    if (m_pTooltip && m_pTooltip->GetSafeHwnd() != nullptr)
        m_pTooltip->DestroyWindow();
    CDialog::OnDestroy();
}
