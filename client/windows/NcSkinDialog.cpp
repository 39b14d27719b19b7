/*
 * Replaces a dialog's system frame with stretched and colour-keyed pictures and does the hit
 * testing that goes with them. The recorded picture sizes drive the layout: OnNcCalcSize cuts the
 * client area out by them, DrawFrameInto places the pictures by them, and CaptionRect and
 * CloseRect turn them into mouse areas. Pictures therefore need to be loaded before the window
 * calculates its frame. Mouse messages change the hot and pressed flags, and DrawFrame repaints
 * the whole frame from them.
 */
#include "client/windows/NcSkinDialog.h"

#include "host/gdi/afx/GdiObject.h"
#include "host/kernel/resource.h"
#include "host/user/winuser.h"
#include "uikit/images/ImageLoaders.h"
#include "uikit/images/KQGifImage.h"

#include <utility>

namespace {

constexpr int kCloseFrames = 4;
constexpr int kCaptionTop = 4;
constexpr int kCloseMargin = 4;
constexpr int kCaptionTextLeft = 6;

// A window DC has its origin at the window's top left corner, so drawing needs the size only: a
// window from x 100 to 500 gives 0 to 400.
RECT WindowAtOrigin(HWND window)
{
    RECT rc{};
    ::GetWindowRect(window, &rc);
    return RECT{0, 0, rc.right - rc.left, rc.bottom - rc.top};
}

void StretchImage(HDC dc, HBITMAP image, SIZE size, int x, int y, int width, int height)
{
    if (image == nullptr || width <= 0 || height <= 0 || size.cx <= 0 || size.cy <= 0)
        return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, image);
    // COLORONCOLOR drops surplus rows and columns when shrinking; the default mode would combine
    // them with AND and darken the picture.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, x, y, width, height, memory, 0, 0, size.cx, size.cy, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

} // namespace

BEGIN_MESSAGE_MAP(CNcSkinDialog, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_NCCALCSIZE()
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_DESTROY()
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONUP()
    ON_WM_NCRBUTTONUP()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CNcSkinDialog::CNcSkinDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CNcSkinDialog::~CNcSkinDialog()
{
    ReleaseImages();
}

BOOL CNcSkinDialog::LoadSkinImages(UINT firstId, const char* type, HMODULE module)
{
    ReleaseImages();
    for (int slot = 0; slot < kImageCount; ++slot) {
        // Slots follow the Image enum: with firstId 200 the caption is 201 and the close strip
        // 209. The mask keeps the id within the 16 bits MAKEINTRESOURCE carries.
        const UINT id = (firstId + UINT(slot)) & 0xFFFF;
        SetImage(slot, LoadGifImage(module, MAKEINTRESOURCE(id), type, 0));
    }
    return TRUE;
}

void CNcSkinDialog::SetImage(int slot, HBITMAP image)
{
    if (slot < 0 || slot >= kImageCount)
        return;
    if (m_hImages[slot] != nullptr)
        DeleteObject(m_hImages[slot]);
    // The slot owns the bitmap from here on. Its size stays zero when the picture is null or
    // cannot be measured, so it takes no room in the frame and StretchImage skips it.
    m_hImages[slot] = image;
    m_sizes[slot] = SIZE{0, 0};
    int width = 0, height = 0;
    if (image != nullptr && GetBitmapSize(image, &width, &height))
        m_sizes[slot] = SIZE{width, height};
}

void CNcSkinDialog::ReleaseImages()
{
    for (int slot = 0; slot < kImageCount; ++slot) {
        if (m_hImages[slot] != nullptr)
            DeleteObject(m_hImages[slot]);
        m_hImages[slot] = nullptr;
        m_sizes[slot] = SIZE{0, 0};
    }
}

BOOL CNcSkinDialog::SetRoundRect(int cx, int cy)
{
    m_nRoundWidth = cx;
    m_nRoundHeight = cy;
    m_bRound = cx >= 1 && cy >= 1;
    // Before the window exists only the values are stored.
    if (!GetSafeHwnd())
        return TRUE;
    const RECT window = WindowAtOrigin(m_hWnd);
    if (window.right < 1)
        return TRUE;
    // CreateRoundRectRgn leaves out its right and bottom edges, hence the + 1. The system owns the
    // region once SetWindowRgn has taken it, so it is not deleted here.
    if (m_bRound)
        ::SetWindowRgn(m_hWnd, CreateRoundRectRgn(0, 0, window.right + 1, window.bottom + 1, cx, cy), TRUE);
    else
        ::SetWindowRgn(m_hWnd, nullptr, TRUE);
    return TRUE;
}

RECT CNcSkinDialog::Insets() const
{
    return RECT{m_sizes[kLeft].cx, m_sizes[kCaption].cy, m_sizes[kRight].cx, m_sizes[kBottom].cy};
}

RECT CNcSkinDialog::CaptionRect(const RECT& window) const
{
    const RECT insets = Insets();
    return RECT{window.left + insets.left, window.top + kCaptionTop, window.right - insets.right,
                window.top + kCaptionTop + m_sizes[kCaption].cy};
}

// The strip holds its frames side by side, so one frame is a quarter of its width. In a window 400
// wide at the origin, with a right edge of 10, a strip of 80 by 18 and a top left corner 30 high,
// the button spans x 366 to 386 and y 6 to 24.
RECT CNcSkinDialog::CloseRect(const RECT& window) const
{
    const int right = window.right - m_sizes[kRight].cx - kCloseMargin;
    const int width = m_sizes[kCloseStrip].cx / kCloseFrames;
    const int top = window.top + m_sizes[kTopLeft].cy / 2 - m_sizes[kCloseStrip].cy / 2;
    return RECT{right - width, top, right, top + m_sizes[kCloseStrip].cy};
}

BOOL CNcSkinDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without these styles the system has no close box or thin border of its own to draw over the
    // pictures.
    ModifyStyle(WS_SYSMENU | WS_BORDER, 0);
    return TRUE;
}

BOOL CNcSkinDialog::OnEraseBkgnd(CDC* dc)
{
    RECT client{};
    GetClientRect(&client);
    StretchImage(dc->GetSafeHdc(), m_hImages[kBackground], m_sizes[kBackground], 0, 0, client.right, client.bottom);
    // TRUE even without a background picture, so the class brush does not erase the client area.
    return TRUE;
}

// On entry the first rectangle is the proposed window, on return the client area. When the flag is
// FALSE the message carries a plain RECT, which lies at the same address as rgrc[0], so one path
// serves both forms.
void CNcSkinDialog::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params)
{
    const RECT insets = Insets();
    RECT& rc = params->rgrc[0];
    rc.left += insets.left;
    rc.top += insets.top;
    rc.right -= insets.right;
    rc.bottom -= insets.bottom;
}

// The update region has to be cleared, or WM_PAINT would keep coming.
void CNcSkinDialog::OnPaint()
{
    ::ValidateRect(m_hWnd, nullptr);
}

void CNcSkinDialog::OnNcPaint()
{
    DrawFrame();
}

void CNcSkinDialog::OnDestroy()
{
    CDialog::OnDestroy();
    // The slots are null afterwards, so the destructor's second call does nothing.
    ReleaseImages();
}

void CNcSkinDialog::DrawFrame()
{
    if (!GetSafeHwnd())
        return;
    const RECT window = WindowAtOrigin(m_hWnd);
    HDC dc = ::GetWindowDC(m_hWnd);
    if (dc == nullptr)
        return;
    DrawFrameInto(dc, window.right, window.bottom);
    ::ReleaseDC(m_hWnd, dc);
}

// The order matters where pictures overlap. The caption runs from the top left corner to the
// window's right edge, and the top right corner is then laid over it, the caption showing through
// its key colour. The left and bottom edges likewise run under the bottom corners, which come
// after them.
void CNcSkinDialog::DrawFrameInto(HDC dc, int width, int height)
{
    const SIZE* s = m_sizes;
    HBITMAP* img = m_hImages;
    if (img[kTopLeft] != nullptr)
        DrawTransparentBitmap(img[kTopLeft], kCornerKey, 1, dc, 0, 0, 0, 0, FALSE);
    StretchImage(dc, img[kCaption], s[kCaption], s[kTopLeft].cx, 0, width - s[kTopLeft].cx, s[kCaption].cy);
    if (img[kTopRight] != nullptr)
        DrawTransparentBitmap(img[kTopRight], kCornerKey, 1, dc, width - s[kTopRight].cx, 0, 0, 0, FALSE);
    StretchImage(dc, img[kLeft], s[kLeft], 0, s[kTopLeft].cy, s[kLeft].cx, height - s[kTopLeft].cy);
    StretchImage(dc, img[kBottom], s[kBottom], s[kLeft].cx, height - s[kBottom].cy, width - s[kLeft].cx,
                 s[kBottom].cy);
    StretchImage(dc, img[kRight], s[kRight], width - s[kRight].cx, s[kTopRight].cy, s[kRight].cx,
                 height - s[kBottom].cy - s[kTopRight].cy);
    if (img[kBottomLeft] != nullptr)
        DrawTransparentBitmap(img[kBottomLeft], kCornerKey, 1, dc, 0, height - s[kBottomLeft].cy, 0, 0, FALSE);
    if (img[kBottomRight] != nullptr)
        DrawTransparentBitmap(img[kBottomRight], kCornerKey, 1, dc, width - s[kBottomRight].cx,
                              height - s[kBottomRight].cy, 0, 0, FALSE);
    if (m_bShowCaption) {
        // Declared outside the selection so that the fallback font outlives its use in the DC.
        // CreatePointFont counts in tenths of a point: 90 is 9 points.
        CFont fallback;
        HFONT font = m_pCaptionFont != nullptr ? HFONT(*m_pCaptionFont) : nullptr;
        if (font == nullptr && fallback.CreatePointFont(90, "宋体"))
            font = fallback;
        HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
        CString text;
        GetWindowText(text);
        SIZE extent{};
        GetTextExtentPoint32(dc, text, text.GetLength(), &extent);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, m_crCaption);
        TextOut(dc, s[kTopLeft].cx + kCaptionTextLeft, 2 + (s[kCaption].cy - extent.cy) / 2, text, text.GetLength());
        if (old != nullptr)
            SelectObject(dc, old);
    }
    if (img[kCloseStrip] != nullptr) {
        const RECT button = CloseRect(RECT{0, 0, width, height});
        // Pressed shows only while the mouse is over the button. With frames 20 wide, normal
        // copies from x 0, hot from 20 and pressed from 40.
        const int frame = !m_bCloseHot ? 0 : (m_bClosePressed ? 2 : 1);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, img[kCloseStrip]);
        BitBlt(dc, button.left, button.top, button.right - button.left, button.bottom - button.top, memory,
               frame * (button.right - button.left), 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
}

void CNcSkinDialog::SetCloseHot(BOOL hot)
{
    // Hit tests arrive with every mouse move, so the frame is redrawn only on a change.
    if (m_bCloseHot == hot)
        return;
    m_bCloseHot = hot;
    DrawFrame();
}

LRESULT CNcSkinDialog::OnNcHitTest(CPoint point)
{
    // A button released outside the window sends no button-up here. The key state, negative while
    // the button is down, shows that the press is over.
    if (m_bClosePressed && GetAsyncKeyState(VK_LBUTTON) >= 0) {
        m_bClosePressed = FALSE;
        DrawFrame();
    }
    RECT window{};
    GetWindowRect(&window);
    RECT client{};
    GetClientRect(&client);
    ClientToScreen(&client);
    if (PtInRect(&client, point)) {
        SetCloseHot(FALSE);
        return HTCLIENT;
    }
    const RECT close = CloseRect(window);
    if (PtInRect(&close, point)) {
        SetCloseHot(TRUE);
        return HTSYSMENU;
    }
    SetCloseHot(FALSE);
    const RECT caption = CaptionRect(window);
    // HTCAPTION lets the system drag the window; the rest of the frame answers HTNOWHERE, so no
    // border can be pulled to resize it.
    return PtInRect(&caption, point) ? HTCAPTION : HTNOWHERE;
}

void CNcSkinDialog::OnNcLButtonDown(UINT, CPoint point)
{
    RECT window{};
    GetWindowRect(&window);
    const RECT close = CloseRect(window);
    const BOOL pressed = PtInRect(&close, point);
    if (pressed != m_bClosePressed) {
        m_bClosePressed = pressed;
        DrawFrame();
    }
    // The default handling starts the caption drag.
    Default();
}

void CNcSkinDialog::OnNcLButtonUp(UINT, CPoint point)
{
    if (m_bClosePressed) {
        m_bClosePressed = FALSE;
        DrawFrame();
    }
    DrawFrame();
    RECT window{};
    GetWindowRect(&window);
    const RECT close = CloseRect(window);
    if (PtInRect(&close, point)) {
        // OnCancel is virtual, so a derived dialog decides what closing means. Default is skipped
        // because the dialog may already be ending.
        OnCancel();
        return;
    }
    Default();
}

void CNcSkinDialog::OnNcRButtonUp(UINT, CPoint)
{
    DrawFrame();
    Default();
}

void CNcSkinDialog::OnSize(UINT, int, int)
{
    // The edges are stretched to the window's size, so a new size needs the whole frame again.
    DrawFrame();
    Default();
}
