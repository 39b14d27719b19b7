/*
 * Registers a named window class the first time it is asked for and reports success when this
 * instance already has the name, whose first style then stays in force.
 */
#include "client/windows/TableWindowClass.h"

#include "host/afx/WinApp.h"
#include "host/afx/Wnd.h"
#include "host/kernel/resource.h"
#include "host/user/cursor.h"
#include "host/user/winuser.h"

BOOL RegisterTableWindowClass(LPCSTR name, UINT style)
{
    WNDCLASS existing{};
    if (::GetClassInfo(AfxGetInstanceHandle(), name, &existing))
        return TRUE;
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    return ::RegisterClass(&wc) != 0;
}
