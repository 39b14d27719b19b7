// The pointer's shape: the cursor set by SetCursor and the display count of ShowCursor, handed to
// the display backend; and what DefWindowProc does with WM_SETCURSOR.

#include "host/user/WindowManager.h"
#include "host/user/backend.h"
#include "host/user/internal.h"

namespace {

using Lock = std::unique_lock<CUserLock>;

CWindowManager& WM()
{
    return CWindowManager::Instance();
}

constexpr ULONG_PTR kFirstSystemCursor = 32512;
constexpr ULONG_PTR kLastSystemCursor = 32651;

void Show(HCURSOR shape)
{
    if (IUserBackend* backend = GetUserBackend())
        backend->ShowCursorShape(shape);
}

HCURSOR FrameCursor(int hit)
{
    switch (hit) {
    case HTLEFT: case HTRIGHT: return SystemCursor(32644);                // IDC_SIZEWE
    case HTTOP: case HTBOTTOM: return SystemCursor(32645);                // IDC_SIZENS
    case HTTOPLEFT: case HTBOTTOMRIGHT: return SystemCursor(32642);       // IDC_SIZENWSE
    case HTTOPRIGHT: case HTBOTTOMLEFT: return SystemCursor(32643);       // IDC_SIZENESW
    default: return SystemCursor(32512);                                   // IDC_ARROW
    }
}

} // namespace

UINT SystemCursorId(HCURSOR cursor)
{
    ULONG_PTR id = reinterpret_cast<ULONG_PTR>(cursor);
    return id >= kFirstSystemCursor && id <= kLastSystemCursor ? UINT(id) : 0;
}

HCURSOR SystemCursor(UINT id)
{
    return reinterpret_cast<HCURSOR>(ULONG_PTR(id));
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old = nullptr;
    bool shown = false;
    {
        Lock lock(WM().Lock());
        old = WM().m_cursorShape;
        WM().m_cursorShape = cursor;
        shown = WM().m_cursorCount >= 0;
    }
    // Told every time: a display backend started since the last change learns the shape too.
    if (shown)
        Show(cursor);
    return old;
}

HCURSOR GetCursor()
{
    Lock lock(WM().Lock());
    return WM().m_cursorShape;
}

int ShowCursor(BOOL show)
{
    int count = 0;
    bool crossed = false;
    HCURSOR shape = nullptr;
    {
        Lock lock(WM().Lock());
        int before = WM().m_cursorCount;
        count = WM().m_cursorCount += show ? 1 : -1;
        crossed = (before >= 0) != (count >= 0);
        shape = WM().m_cursorShape;
    }
    if (crossed)
        Show(count >= 0 ? shape : nullptr);
    return count;
}

LRESULT DefaultSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    HWND parent = nullptr;
    HCURSOR classCursor = nullptr;
    {
        Lock lock(WM().Lock());
        CWindowRecord* rec = WM().FindAlive(hwnd);
        if (!rec)
            return FALSE;
        if ((rec->style & WS_CHILD) && !WM().IsTopLevel(*rec))
            parent = rec->parent;
        classCursor = rec->cls->hCursor;
    }
    // A parent may decide for its children first.
    if (parent && SendMessage(parent, WM_SETCURSOR, wParam, lParam))
        return TRUE;
    int hit = SHORT(LOWORD(DWORD_PTR(lParam)));
    if (hit == HTERROR)
        return FALSE;
    if (hit == HTCLIENT) {
        if (!classCursor)
            return FALSE;  // the window sets its own
        SetCursor(classCursor);
        return TRUE;
    }
    SetCursor(FrameCursor(hit));
    return TRUE;
}
