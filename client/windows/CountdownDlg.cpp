#include "client/windows/CountdownDlg.h"

#include "client/theme/Theme.h"
#include "client/windows/WindowTheme.h"
#include "host/afx/ControlMaps.h"
#include "host/afx/PaintDC.h"
#include "host/gdi/gdi.h"
#include "host/user/messages.h"
#include "platform/log/LogFile.h"

namespace {

constexpr COLORREF kKeyColour = RGB(255, 0, 255);
constexpr int kButtonFrames = 4;
constexpr int kButtonTimerMs = 250;

} // namespace

BEGIN_MESSAGE_MAP(CCountdownDlgBase, CDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CCountdownDlgBase::CCountdownDlgBase(UINT templateId, int seconds, CWnd* parent)
    : CDialog(templateId, parent), m_nSeconds(seconds > 0 ? seconds : 10)
{
}

CCountdownDlgBase::~CCountdownDlgBase()
{
    FreeImage();
    if (m_brWhite)
        DeleteObject(m_brWhite);
}

CTheme* CCountdownDlgBase::Theme() const
{
    return m_pTheme ? m_pTheme : TableWindowTheme();
}

void CCountdownDlgBase::FreeImage()
{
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

BOOL CCountdownDlgBase::PrepareImage(HBITMAP background, int corner)
{
    CTheme* theme = Theme();
    BITMAP info{};
    if (theme == nullptr || background == nullptr || GetObject(background, sizeof(info), &info) <= 0) {
        TheLog().Printf("【CCountdownDlgBase::PrepareImage】the dialog's background is missing");
        return FALSE;
    }
    m_brNull = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    m_nWidth = info.bmWidth;
    m_nHeight = info.bmHeight;
    theme->SetWindowRgnFromBitmap(m_hWnd, background, corner, kKeyColour);
    SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    HDC screen = ::GetDC(nullptr);
    m_hMemDC = CreateCompatibleDC(screen);
    m_hMemBitmap = m_hMemDC ? CreateCompatibleBitmap(screen, m_nWidth, m_nHeight) : nullptr;
    ::ReleaseDC(nullptr, screen);
    if (m_hMemDC == nullptr || m_hMemBitmap == nullptr) {
        TheLog().Printf("【CCountdownDlgBase::PrepareImage】the dialog's image cannot be made");
        FreeImage();
        return FALSE;
    }
    m_hOldBitmap = SelectObject(m_hMemDC, m_hMemBitmap);
    // The theme's scratch context is shared with the render thread.
    CThemeScratchGuard scratch;
    theme->Blit(m_hMemDC, 0, 0, m_nWidth, m_nHeight, background, 0, 0, SRCCOPY);
    return TRUE;
}

BOOL CCountdownDlgBase::PlaceButton(CSkinButton& button, UINT id, HBITMAP strip, int x, int y)
{
    BITMAP info{};
    if (strip == nullptr || GetObject(strip, sizeof(info), &info) <= 0)
        return FALSE;
    const RECT rect{x, y, x + info.bmWidth / kButtonFrames, y + info.bmHeight};
    if (!button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, this, id))
        return FALSE;
    return button.SetBitmap(strip, kButtonFrames, 0, kButtonTimerMs);
}

void CCountdownDlgBase::Tick()
{
    const int old = m_nSeconds--;
    if (old <= 0) {
        EndDialog(IDCANCEL);
        return;
    }
    CString text;
    text.Format("%d", m_nSeconds);
    SetDlgItemText(kSecondsId, text);
    CWnd* seconds = GetDlgItem(kSecondsId);
    if (seconds) {
        CRect rect;
        seconds->GetWindowRect(&rect);
        ScreenToClient(&rect);
        InvalidateRect(&rect, TRUE);
    }
}

void CCountdownDlgBase::OnTimer(UINT_PTR id)
{
    if (id == kTickTimer)
        Tick();
}

void CCountdownDlgBase::OnDestroy()
{
    KillTimer(kTickTimer);
    CDialog::OnDestroy();
}

BOOL CCountdownDlgBase::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CCountdownDlgBase::OnPaint()
{
    CPaintDC dc(this);
    if (m_hMemDC)
        ::BitBlt(dc.GetSafeHdc(), 0, 0, m_nWidth, m_nHeight, m_hMemDC, 0, 0, SRCCOPY);
}

void CCountdownDlgBase::OnLButtonDown(UINT, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
}

HBRUSH CCountdownDlgBase::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    const bool seconds = wnd && wnd->GetDlgCtrlID() == kSecondsId;
    if (ctlColor == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(DialogTextColour(CurrentSkinBack(), dc->GetTextColor()));
        return m_brNull;
    }
    if (seconds) {
        if (m_brWhite == nullptr)
            m_brWhite = CreateSolidBrush(RGB(255, 255, 255));
        dc->SetTextColor(0xBD4BFF);
        return m_brWhite;
    }
    return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

CCountdownDlg::CCountdownDlg(int seconds, CWnd* parent) : CCountdownDlgBase(IDD, seconds, parent) {}

BOOL CCountdownDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CTheme* theme = Theme();
    if (theme == nullptr || !PrepareImage(theme->Bmp("ExitDlg.bmp"), 63)) {
        EndDialog(-1);
        return FALSE;
    }
    PlaceButton(m_buttons[0], kOkId, theme->Bmp("ExitBtn0.bmp"), 33, 105);
    PlaceButton(m_buttons[1], kCancelId, theme->Bmp("ExitBtn1.bmp"), 198, 105);
    PlaceButton(m_buttons[2], kCloseId, theme->Bmp("ExchangeBtn2.bmp"), 303, 6);
    // The shape is cut again with the smaller corner once the picture is in place.
    theme->SetWindowRgnFromBitmap(m_hWnd, theme->Bmp("ExitDlg.bmp"), 20, kKeyColour);
    CString text;
    text.Format("%d", m_nSeconds);
    SetDlgItemText(kSecondsId, text);
    CenterWindow();
    SetTimer(kTickTimer, kTickMs, nullptr);
    return TRUE;
}

BOOL CCountdownDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kOkId:
        EndDialog(IDOK);
        return TRUE;
    case kCancelId:
    case kCloseId:
        EndDialog(IDCANCEL);
        return TRUE;
    default:
        return CCountdownDlgBase::OnCommand(wParam, lParam);
    }
}

CCountdownDlg2::CCountdownDlg2(int seconds, CWnd* parent) : CCountdownDlgBase(IDD, seconds, parent) {}

BOOL CCountdownDlg2::OnInitDialog()
{
    CDialog::OnInitDialog();
    CTheme* theme = Theme();
    if (theme == nullptr || !PrepareImage(theme->Bmp("MessageDlg0.bmp"), 20)) {
        EndDialog(-1);
        return FALSE;
    }
    PlaceButton(m_button, kOkId, theme->Bmp("MessageBtn0.bmp"), 126, 106);
    CString text;
    text.Format("%d", m_nSeconds);
    SetDlgItemText(kSecondsId, text);
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CenterWindow();
    SetTimer(kTickTimer, kTickMs, nullptr);
    return TRUE;
}

BOOL CCountdownDlg2::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kOkId) {
        EndDialog(IDOK);
        return TRUE;
    }
    return CCountdownDlgBase::OnCommand(wParam, lParam);
}
