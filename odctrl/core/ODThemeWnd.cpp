/*
 * Turns the registered theme message into a call of ODCtrlReloadTheme, on a window that marks
 * itself with the library's properties while it is being created.
 */
#include "odctrl/core/ODThemeWnd.h"

#include "odctrl/core/ODBroadcast.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODWindowProps.h"
#include "platform/log/LogFile.h"

BEGIN_MESSAGE_MAP(CODThemeWnd, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CODThemeWnd& TheODThemeWnd()
{
    static CODThemeWnd wnd;
    return wnd;
}

BOOL CODThemeWnd::Create()
{
    LPCTSTR windowClass = AfxRegisterWndClass(0);
    if (!CreateEx(0, windowClass, "", 0, 0, 0, 0, 0, nullptr, nullptr)) {
        TheLog().Printf("【CODThemeWnd::Create】the theme window cannot be made");
        return FALSE;
    }
    return TRUE;
}

int CODThemeWnd::OnCreate(LPCREATESTRUCT)
{
    // Returning -1 from WM_CREATE makes the creation fail, so Create then gives FALSE.
    if (Default() == -1)
        return -1;
    ODSetWindowProps(m_hWnd, OD_TYPE_THEMEWND);
    return 0;
}

LRESULT CODThemeWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A registered message gets its number at run time, so it is compared here instead of being a
    // case label.
    if (message == ODChangeThemeMsg()) {
        ODCtrlReloadTheme();
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
