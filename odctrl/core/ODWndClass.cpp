/*
 * Registers a window class on demand: the name is looked up first, so a repeated call succeeds
 * without a second registration and the first caller's style stays in force.
 */
#include "odctrl/core/ODWndClass.h"

#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "host/user/winuser.h"

bool ODRegisterWndClass(const char* name, UINT style)
{
    WNDCLASS wc{};
    HINSTANCE instance = ::GetModuleHandle(nullptr);
    if (::GetClassInfo(instance, name, &wc))
        return true;
    wc.style = style;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    return ::RegisterClass(&wc) != 0;
}
