/*
 * Shows a small round topmost window centred on a clicked point and keeps it up until input ends
 * the tracking. Create places it, takes the mouse capture and starts a 50 ms timer.
 * PreTranslateMessage only raises m_bQuitTracking; the next timer tick sees the flag, gives the
 * capture back and destroys the window. The cursor loaded by SetBitmap serves both the painting
 * and the ticks.
 */
#include "odctrl/controls/ODAutoScrollWnd.h"

#include "host/afx/MessageMap.h"
#include "host/afx/PaintDC.h"
#include "host/gdi/gdi.h"
#include "host/gdi/icon.h"
#include "host/kernel/resource.h"
#include "host/user/cursor.h"
#include "odctrl/controls/ODScrollCtrl.h"
#include "platform/log/LogFile.h"

BEGIN_MESSAGE_MAP(CODAutoScrollWnd, CWnd)
ON_WM_PAINT()
ON_WM_TIMER()
END_MESSAGE_MAP()

CODAutoScrollWnd::CODAutoScrollWnd(POINT anchor) : m_ptAnchor(anchor) {}

CODAutoScrollWnd::~CODAutoScrollWnd()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
    if (m_hAnchorCursor != nullptr)
        DestroyCursor(m_hAnchorCursor);
}

// The new cursor is loaded before the old one is destroyed, so a failed load keeps the previous
// anchor.
BOOL CODAutoScrollWnd::SetBitmap(UINT id)
{
    LPCSTR name = MAKEINTRESOURCE(id);
    HINSTANCE module = AfxFindResourceHandle(name, RT_GROUP_CURSOR);
    HCURSOR cursor = module != nullptr ? LoadCursorA(module, name) : nullptr;
    if (cursor == nullptr) {
        TheLog().Printf("【CODAutoScrollWnd::SetBitmap】no cursor resource %u", id);
        return FALSE;
    }
    if (m_hAnchorCursor != nullptr)
        DestroyCursor(m_hAnchorCursor);
    m_hAnchorCursor = cursor;
    m_nAnchorID = id;
    return TRUE;
}

BOOL CODAutoScrollWnd::Create(CODScrollCtrl* owner)
{
    if (owner == nullptr || owner->m_hWnd == nullptr)
        return FALSE;
    ::ClientToScreen(owner->m_hWnd, &m_ptAnchor);
    const int dx = ::GetSystemMetrics(SM_CXDOUBLECLK), dy = ::GetSystemMetrics(SM_CYDOUBLECLK);
    // m_ptAnchor is in screen coordinates from here on. The metrics serve as half extents: with a
    // metric of 4 and an anchor at x = 100 the rectangle is 96 to 104, and PtInRect leaves out 104
    // itself.
    m_rectDrag = RECT{m_ptAnchor.x - dx, m_ptAnchor.y - dy, m_ptAnchor.x + dx, m_ptAnchor.y + dy};
    LPCTSTR windowClass = AfxRegisterWndClass(CS_SAVEBITS);
    const int half = kSize / 2;
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, windowClass, "", WS_POPUP, m_ptAnchor.x - half,
                  m_ptAnchor.y - half, kSize, kSize, nullptr, nullptr)) {
        TheLog().Printf("【CODAutoScrollWnd::Create】the pan origin window cannot be made");
        return FALSE;
    }
    // SetWindowRgn takes over the elliptic region made below, so it is not deleted here.
    m_hOwner = owner->m_hWnd;
    ::SetWindowRgn(m_hWnd, ::CreateEllipticRgn(0, 0, kSize, kSize), FALSE);
    ::SetCapture(m_hWnd);
    SetTimer(kTrackTimer, 50, nullptr);
    return TRUE;
}

BOOL CODAutoScrollWnd::PreTranslateMessage(MSG* msg)
{
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MOUSEWHEEL:
        // TRUE keeps the message from being dispatched, so the key or button that ends the
        // tracking has no other effect.
        m_bQuitTracking = TRUE;
        return TRUE;
    case WM_MBUTTONUP: {
        // Released where it was pressed: a click, and tracking goes on until the next input.
        POINT pt{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
        ::ClientToScreen(msg->hwnd, &pt);
        if (!::PtInRect(&m_rectDrag, pt))
            m_bQuitTracking = TRUE;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

void CODAutoScrollWnd::OnPaint()
{
    CPaintDC dc(this);
    RECT rc{};
    GetClientRect(&rc);
    ::Ellipse(dc.GetSafeHdc(), rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1);
    if (m_hAnchorCursor != nullptr)
        ::DrawIcon(dc.GetSafeHdc(), 0, 0, m_hAnchorCursor);
}

void CODAutoScrollWnd::OnTimer(UINT_PTR id)
{
    if (id != kTrackTimer)
        return;
    if (!m_bQuitTracking) {
        if (m_hAnchorCursor != nullptr)
            ::SetCursor(m_hAnchorCursor);
        return;
    }
    KillTimer(kTrackTimer);
    ::ReleaseCapture();
    ::SetCursor(nullptr);
    DestroyWindow();
}
