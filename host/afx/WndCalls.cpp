// CWnd's forms of the window calls that take more than one line, and the framework's window
// classes.

#include "host/afx/Wnd.h"
#include "host/kernel/resource.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

// These wrap the special insert-after values rather than real windows, so that CWnd::SetWindowPos
// can take their m_hWnd like that of an ordinary CWnd.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

namespace {

// Returns TRUE only when the style word differs from what was there. Bits are removed before they
// are added, so a bit named in both ends up set: 0x6 with remove 0x2 and add 0x3 gives 0x7.
BOOL ChangeStyle(HWND hWnd, int index, DWORD remove, DWORD add, UINT flags)
{
    DWORD style = DWORD(::GetWindowLongPtr(hWnd, index));
    DWORD changed = (style & ~remove) | add;
    if (changed == style)
        return FALSE;
    ::SetWindowLongPtr(hWnd, index, LONG_PTR(changed));
    // The caller's flags, such as SWP_FRAMECHANGED, take effect here; the fixed ones keep
    // position, size, order and activation as they are.
    if (flags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

} // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ChangeStyle(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ChangeStyle(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

void CWnd::GetWindowText(CString& text) const
{
    // The length leaves out the terminating null, hence the extra one in the call below.
    // ReleaseBuffer then cuts the string at the null actually written, in case the text got
    // shorter between the two calls.
    int length = ::GetWindowTextLength(m_hWnd);
    ::GetWindowText(m_hWnd, text.GetBufferSetLength(length), length + 1);
    text.ReleaseBuffer();
}

CWnd* CWnd::GetOwner() const
{
    // A child window has no owner, so its parent stands in for one.
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    return FromHandle(owner ? owner : ::GetParent(m_hWnd));
}

void CWnd::MoveWindow(LPCRECT rect, BOOL bRepaint)
{
    if (rect)
        ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // Null is the same value as HWND_TOP, so leaving out the window raises this one unless nFlags
    // has SWP_NOZORDER.
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    RECT area{};
    HWND center = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetParent(m_hWnd);
    bool child = (GetStyle() & WS_CHILD) != 0;
    // A child is placed in its parent's client coordinates, which is why the client rectangle
    // serves here. The other two cases give screen coordinates for top-level windows, and a hidden
    // or minimised owner yields to the work area.
    if (child && center) {
        ::GetClientRect(center, &area);
    } else if (center && ::IsWindowVisible(center) && !::IsIconic(center)) {
        ::GetWindowRect(center, &area);
    } else {
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    }
    RECT mine{};
    ::GetWindowRect(m_hWnd, &mine);
    int width = mine.right - mine.left;
    int height = mine.bottom - mine.top;
    // With an area from 0 to 1024 and a width of 300 this gives (0 + 1024 - 300) / 2 = 362.
    int x = (area.left + area.right - width) / 2;
    int y = (area.top + area.bottom - height) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!bOnlyPerm)
            ::SendMessage(child, message, wParam, lParam);
        else if (CWnd* pWnd = FromHandlePermanent(child))
            AfxCallWndProc(pWnd, child, message, wParam, lParam);
        // The descent does not depend on the child having a permanent CWnd, so permanent windows
        // below a plain one are still reached.
        if (bDeep && ::GetTopWindow(child)) {
            CWnd* pChild = FromHandle(child);
            pChild->SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
        }
    }
}

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static std::mutex lock;
    static std::set<std::string> names;  // guarded by lock; keeps the returned names alive
    char name[96];
    // The name is built from the arguments, so equal arguments lead to the same class and share
    // one registration. With 64-bit handles the longest name is 69 characters, within the buffer.
    if (nClassStyle == (CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW) && !hCursor && !hbrBackground && !hIcon)
        std::snprintf(name, sizeof(name), "%s", kAfxWndClass);
    else
        std::snprintf(name, sizeof(name), "Afx:%x:%p:%p:%p", nClassStyle, static_cast<void*>(hCursor),
                      static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    std::lock_guard<std::mutex> guard(lock);
    // Set elements stay where they are when others are added, so the returned pointer remains
    // valid for later callers. A name already present yields the stored copy.
    auto [it, added] = names.insert(name);
    WNDCLASS existing{};
    if (!::GetClassInfo(nullptr, it->c_str(), &existing)) {
        WNDCLASS wc{};
        wc.style = nClassStyle;
        wc.lpfnWndProc = ::DefWindowProc;
        // The framework's plain window class shows the arrow, as program windows expect.
        wc.hCursor = hCursor || it->compare(kAfxWndClass) != 0 ? hCursor : ::LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = hbrBackground;
        wc.hIcon = hIcon;
        wc.lpszClassName = it->c_str();
        ::RegisterClass(&wc);
    }
    (void)added;
    return it->c_str();
}
