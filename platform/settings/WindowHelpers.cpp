/*
 * Small queries and one message to the main window and the display; those that use the main window
 * test both the object and its handle, as either can be absent.
 */
#include "platform/settings/WindowHelpers.h"

#include "host/afx/afxwin.h"
#include "host/gdi/gdi.h"

BOOL SetMainStatusText(LPCSTR text)
{
    CWnd* main = AfxGetMainWnd();
    if (main == nullptr || main->GetSafeHwnd() == nullptr)
        return FALSE;
    // SendMessage returns only after the frame has handled the text, so the caller's string, such
    // as the local one in SetMainStatusTextById, need not live longer.
    main->SendMessage(WM_SETMESSAGESTRING, 0, LPARAM(text ? text : ""));
    return TRUE;
}

BOOL SetMainStatusTextById(UINT stringId)
{
    CString text;
    text.LoadString(stringId);
    return SetMainStatusText(text);
}

BOOL IsMainWindowVisible()
{
    CWnd* main = AfxGetMainWnd();
    return main != nullptr && main->GetSafeHwnd() != nullptr && main->IsWindowVisible();
}

int GetScreenWidth()
{
    return GetSystemMetrics(SM_CXSCREEN);
}

int GetScreenHeight()
{
    return GetSystemMetrics(SM_CYSCREEN);
}

BOOL IsLowColorDisplay()
{
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    if (screen == nullptr)
        return TRUE;
    // Depth is bits per pixel times planes: 1 bit on 4 planes gives 4 and counts as low, 32 bits
    // on 1 plane does not.
    int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    DeleteDC(screen);
    return bits <= 8 ? TRUE : FALSE;
}
