/*
 * Draws an animated layered window from a worker thread. Start loads the marker, creates the
 * window and draws one frame itself before the worker takes over; from then on StepAndDraw
 * advances the position and hands over a fresh picture about every 20 ms. The lock covers the
 * position and the stop flag but not the two bitmaps, so these must not change while the worker
 * runs.
 */
#include "client/windows/LoadingWnd.h"

#include "client/app/Notices.h"
#include "host/afx/PaintDC.h"
#include "host/gdi/gdi.h"
#include "host/user/painting.h"
#include "host/kernel/resource.h"
#include "host/user/cursor.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"

// <condition_variable> brings the duration type; <chrono> itself does not build with the GBK
// execution character set.

namespace {

UINT BackgroundResource(int kind)
{
    if (kind == 3)
        return 148;
    if (kind == 4)
        return 147;
    return 144;
}

constexpr UINT kMarkerResource = 145;

} // namespace

BEGIN_MESSAGE_MAP(CLoadingWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CLoadingWnd::CLoadingWnd(int kind) : m_pBack(LoadPngResource(BackgroundResource(kind), "PNG")) {}

CLoadingWnd::~CLoadingWnd()
{
    StopWorker();
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CLoadingWnd::Start()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Cleared before the thread exists; a flag left set by an earlier StopWorker would end the
        // new worker at once.
        m_bStop = false;
    }
    m_pMarker.reset(LoadPngResource(kMarkerResource, "PNG"));
    LPCSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    int x = (::GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
    int y = (::GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_LAYERED, cls, "", WS_POPUP, x, y, kWidth, kHeight, nullptr,
                  nullptr)) {
        TheLog().Printf("【CLoadingWnd::Start】the window cannot be made");
        return FALSE;
    }
    // A layered window shows nothing until it is given a picture, so the first frame is drawn
    // before the window is shown.
    StepAndDraw();
    ShowWindow(SW_SHOWNOACTIVATE);
    m_worker = std::thread(&CLoadingWnd::WorkerMain, this);
    return TRUE;
}

int CLoadingWnd::GetProgress()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nProgress;
}

void CLoadingWnd::WorkerMain()
{
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_bStop) {
        // StepAndDraw takes the same non-recursive mutex, so holding it here would deadlock.
        // Releasing it also keeps GetProgress from waiting for the drawing.
        lock.unlock();
        StepAndDraw();
        lock.lock();
        // Waits 20 ms unless StopWorker wakes it. The 101 positions from 0 to 100 thus take at
        // least about two seconds per run.
        m_wake.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_bStop; });
    }
}

// Draws the picture and the marker into a 32-bit memory picture and hands it to the window.
void CLoadingWnd::StepAndDraw()
{
    int position;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_nProgress = NextPosition(m_nProgress);
        position = m_nProgress;
    }
    HWND hwnd = GetSafeHwnd();
    if (hwnd == nullptr)
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    // The negative height makes the rows run from top to bottom.
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (picture == nullptr)
        return;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    Gdiplus::Graphics graphics(dc);
    if (m_pBack && m_pBack->GetLastStatus() == Gdiplus::Ok)
        graphics.DrawImage(m_pBack.get(), 0, 0);
    // Position 0 puts the marker at x 10, 50 at 124 and 100 at 238.
    if (m_pMarker && m_pMarker->GetLastStatus() == Gdiplus::Ok)
        graphics.DrawImage(m_pMarker.get(), MarkerX(position), 76);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    POINT origin{0, 0};
    ::UpdateLayeredWindow(hwnd, nullptr, nullptr, nullptr, dc, &origin, 0, &blend, ULW_ALPHA);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
}

void CLoadingWnd::StopWorker()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bStop = true;
    }
    m_wake.notify_all();
    // The join happens outside the lock, because the worker needs the lock to see the flag. The
    // joinable test lets both OnDestroy and the destructor call this.
    if (m_worker.joinable())
        m_worker.join();
}

void CLoadingWnd::OnPaint()
{
    // Just validates the window; its picture comes from UpdateLayeredWindow.
    CPaintDC dc(this);
}

void CLoadingWnd::OnDestroy()
{
    StopWorker();
    CWnd::OnDestroy();
}
