/*
 * Shows a picture-shaped popup and passes three command ids on to a callback. Creating the window
 * sizes it to the theme's background and makes a memory image of the same size; Redraw fills that
 * image and OnPaint copies it to the screen. The image stays unfilled until the first Redraw, so
 * that call has to come before the panel is shown.
 */
#include "client/windows/DlgWinFail.h"

#include "client/theme/Theme.h"
#include "client/windows/WindowTheme.h"
#include "host/afx/ControlMaps.h"
#include "host/afx/PaintDC.h"
#include "host/gdi/gdi.h"
#include "platform/log/LogFile.h"

namespace {

constexpr char kBackground[] = "ExchangeWnd.bmp";
constexpr int kCorner = 20;
constexpr COLORREF kKeyColour = RGB(255, 0, 255);

} // namespace

BEGIN_MESSAGE_MAP(CDlgWinFail, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CDlgWinFail::CDlgWinFail(CWnd* frame) : m_pFrame(frame) {}

// Covers an image still held at this point; after OnDestroy the handles are null and the call does
// nothing.
CDlgWinFail::~CDlgWinFail()
{
    FreeImage();
}

// A theme given through SetTheme wins over the shared one. It is looked up at each use, so a later
// SetTheme takes effect at the next Redraw.
CTheme* CDlgWinFail::Theme() const
{
    return m_pTheme ? m_pTheme : TableWindowTheme();
}

BOOL CDlgWinFail::CreatePopup()
{
    const CString cls = AfxRegisterWndClass(kClassStyle);
    // OnCreate runs inside this call, so a missing background or a failed image also ends here as
    // FALSE.
    if (!CreateEx(0, cls, "ExchangeWnd", WS_POPUP, 0, 0, 0, 0, m_pFrame ? m_pFrame->GetSafeHwnd() : nullptr,
                  nullptr)) {
        TheLog().Printf("【CDlgWinFail::CreatePopup】the exchange panel cannot be made");
        return FALSE;
    }
    return TRUE;
}

int CDlgWinFail::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1) {
        TheLog().Printf("【CDlgWinFail::OnCreate】call CWnd::OnCreate() failed");
        return -1;
    }
    CTheme* theme = Theme();
    HBITMAP background = theme ? theme->Bmp(kBackground) : nullptr;
    BITMAP info{};
    if (background == nullptr || GetObject(background, sizeof(info), &info) <= 0) {
        TheLog().Printf("【CDlgWinFail::OnCreate】%s is missing", kBackground);
        return -1;
    }
    theme->SetWindowRgnFromBitmap(m_hWnd, background, kCorner, kKeyColour);
    // The size is fixed here for the window's life; Redraw and OnPaint copy exactly this area,
    // whatever the size of a later background.
    m_nWidth = info.bmWidth;
    m_nHeight = info.bmHeight;
    SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_pFrame && m_pFrame->GetSafeHwnd())
        CenterWindow(m_pFrame);
    HDC screen = ::GetDC(nullptr);
    m_hMemDC = CreateCompatibleDC(screen);
    m_hMemBitmap = m_hMemDC ? CreateCompatibleBitmap(screen, m_nWidth, m_nHeight) : nullptr;
    ::ReleaseDC(nullptr, screen);
    if (m_hMemDC == nullptr || m_hMemBitmap == nullptr) {
        TheLog().Printf("【CDlgWinFail::OnCreate】the panel's image cannot be made");
        // One of the two may have been made, so both are released before creation is refused.
        FreeImage();
        return -1;
    }
    m_hOldBitmap = SelectObject(m_hMemDC, m_hMemBitmap);
    return 0;
}

void CDlgWinFail::Redraw(int)
{
    CTheme* theme = Theme();
    HBITMAP background = theme ? theme->Bmp(kBackground) : nullptr;
    if (background == nullptr || m_hMemDC == nullptr)
        return;
    {
        // The theme's scratch context is shared with the render thread.
        CThemeScratchGuard scratch;
        // The guard's block ends before Invalidate, so the shared context is held only for the
        // copy.
        theme->Blit(m_hMemDC, 0, 0, m_nWidth, m_nHeight, background, 0, 0, SRCCOPY);
    }
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CDlgWinFail::OnPaint()
{
    CPaintDC dc(this);
    if (m_hMemDC)
        ::BitBlt(dc.GetSafeHdc(), 0, 0, m_nWidth, m_nHeight, m_hMemDC, 0, 0, SRCCOPY);
}

BOOL CDlgWinFail::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id == kShopId || id == kExchangeId || id == kShopListId) {
        if (m_sink)
            m_sink(id);
        // The three ids count as handled even when no sink is set, and do not reach the base
        // class.
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CDlgWinFail::FreeImage()
{
    // The old bitmap goes back first, because a bitmap selected into a DC cannot be deleted.
    // Clearing all three handles lets this run more than once.
    if (m_hMemDC) {
        SelectObject(m_hMemDC, m_hOldBitmap);
        DeleteDC(m_hMemDC);
    }
    if (m_hMemBitmap)
        DeleteObject(m_hMemBitmap);
    m_hMemDC = nullptr;
    m_hMemBitmap = nullptr;
    m_hOldBitmap = nullptr;
}

void CDlgWinFail::OnDestroy()
{
    FreeImage();
    CWnd::OnDestroy();
}
