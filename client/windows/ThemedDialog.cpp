/*
 * Gives dialogs a skinned look: the window takes its size and outline from a background bitmap,
 * and painting copies an off-screen image of it. A derived dialog calls PrepareImage once its
 * window exists, then CopyBackground to fill the image, and may place skinned buttons on top.
 * Static texts and buttons are drawn without a background of their own, so the picture shows
 * through them.
 */
#include "client/windows/ThemedDialog.h"

#include "client/theme/Theme.h"
#include "client/windows/WindowTheme.h"
#include "host/afx/ControlMaps.h"
#include "host/afx/PaintDC.h"
#include "host/gdi/gdi.h"
#include "host/user/messages.h"
#include "platform/log/LogFile.h"

#include <cstdarg>

namespace {

constexpr COLORREF kKeyColour = RGB(255, 0, 255);
constexpr int kButtonFrames = 4;
constexpr int kButtonTimerMs = 250;

} // namespace

BEGIN_MESSAGE_MAP(CThemedDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CThemedDialog::CThemedDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CThemedDialog::~CThemedDialog() = default;

// A theme set on the dialog itself wins over the one shared by the table's windows.
CTheme* CThemedDialog::Theme() const
{
    return m_pTheme ? m_pTheme : TableWindowTheme();
}

// Sizes the window from the bitmap, not from the dialog template. The image is only allocated
// here; its picture comes from CopyBackground.
BOOL CThemedDialog::PrepareImage(HBITMAP background, int corner)
{
    CTheme* theme = Theme();
    BITMAP info{};
    if (theme == nullptr || background == nullptr || GetObject(background, sizeof(info), &info) <= 0) {
        TheLog().Printf("【CThemedDialog::PrepareImage】the dialog's background is missing");
        return FALSE;
    }
    m_image.Free();
    // A stock object, so it is not deleted with the dialog.
    m_brNull = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    m_nWidth = info.bmWidth;
    m_nHeight = info.bmHeight;
    theme->SetWindowRgnFromBitmap(m_hWnd, background, corner, kKeyColour);
    SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!m_image.Make(m_nWidth, m_nHeight, nullptr)) {
        TheLog().Printf("【CThemedDialog::PrepareImage】the dialog's image cannot be made");
        return FALSE;
    }
    return TRUE;
}

void CThemedDialog::CopyBackground(HBITMAP background)
{
    CTheme* theme = Theme();
    if (theme == nullptr || ImageDc() == nullptr || background == nullptr)
        return;
    {
        // The theme's scratch context is shared with the render thread.
        CThemeScratchGuard scratch;
        theme->Blit(ImageDc(), 0, 0, m_nWidth, m_nHeight, background, 0, 0, SRCCOPY);
    }
    Invalidate(FALSE);
}

BOOL CThemedDialog::PlaceButton(CSkinButton& button, UINT id, HBITMAP strip, int x, int y)
{
    BITMAP info{};
    if (strip == nullptr || GetObject(strip, sizeof(info), &info) <= 0)
        return FALSE;
    // Four frames lie side by side: a strip 320 pixels wide gives a button 80 wide.
    const RECT rect{x, y, x + info.bmWidth / kButtonFrames, y + info.bmHeight};
    if (!button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, this, id))
        return FALSE;
    return button.SetBitmap(strip, kButtonFrames, 0, kButtonTimerMs);
}

// The arguments must match the format codes of the string resource in number and type, which the
// compiler cannot check. A missing string leaves the item's text unchanged.
void CThemedDialog::SetItemFromString(int id, UINT stringId, ...)
{
    CString format;
    if (!format.LoadString(stringId)) {
        TheLog().Printf("【CThemedDialog::SetItemFromString】string %u is missing", stringId);
        return;
    }
    CString text;
    va_list args;
    va_start(args, stringId);
    text.FormatV(format, args);
    va_end(args);
    SetDlgItemText(id, text);
}

// Repaints the dialog beneath the item. The controls use a null brush, so without this a new text
// would be drawn over the old one.
void CThemedDialog::InvalidateItem(int id)
{
    CWnd* item = GetDlgItem(id);
    if (item == nullptr)
        return;
    CRect rect;
    item->GetWindowRect(&rect);
    ScreenToClient(&rect);
    InvalidateRect(&rect, TRUE);
}

COLORREF CThemedDialog::StaticTextColour(COLORREF def) const
{
    return DialogTextColour(CurrentSkinBack(), def);
}

void CThemedDialog::OnDestroy()
{
    m_image.Free();
    CDialog::OnDestroy();
}

BOOL CThemedDialog::OnEraseBkgnd(CDC*)
{
    // With an image, OnPaint covers the client area and erasing is skipped; without one, FALSE
    // leaves the background marked as not erased.
    return ImageDc() ? TRUE : FALSE;
}

void CThemedDialog::OnPaint()
{
    CPaintDC dc(this);
    if (ImageDc())
        ::BitBlt(dc.GetSafeHdc(), 0, 0, m_nWidth, m_nHeight, ImageDc(), 0, 0, SRCCOPY);
}

void CThemedDialog::OnLButtonDown(UINT, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    // Posing as a press on the caption lets Windows drag the dialog from any point of its bare
    // surface; the message expects screen coordinates.
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
}

// The null brush leaves the control's background unfilled, and the DC's current colour serves as
// the default for the skin's choice.
HBRUSH CThemedDialog::TransparentText(CDC* dc)
{
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(StaticTextColour(dc->GetTextColor()));
    return m_brNull;
}

HBRUSH CThemedDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    if (ctlColor == CTLCOLOR_STATIC || ctlColor == CTLCOLOR_BTN)
        return TransparentText(dc);
    return CDialog::OnCtlColor(dc, wnd, ctlColor);
}
