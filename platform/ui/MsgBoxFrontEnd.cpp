/*
 * Routes each message request to the one installed user interface, kept in a shared pointer that
 * is read anew at each call. The skin flag is also asked for per box, so a box opened after the
 * paths are set can look different from an earlier one. The variants that close menus cancel them
 * first and then take the same route.
 */
#include "platform/ui/MsgBoxFrontEnd.h"

#include "host/afx/WinThread.h"
#include "host/afx/Wnd.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"
#include "platform/settings/GamePaths.h"
#include "platform/ui/PlatformUi.h"

namespace {

IPlatformUi* g_ui = nullptr;  // UI thread only

BOOL PostCancelMode(HWND child, LPARAM)
{
    // Posted, not sent, so the enumeration never waits for a child window to handle the message.
    PostMessage(child, WM_CANCELMODE, 0, 0);
    return TRUE;
}

} // namespace

void SetPlatformUi(IPlatformUi* ui)
{
    // Only the pointer is kept and nothing is deleted here, so the object must outlive its
    // installation.
    g_ui = ui;
}

IPlatformUi* GetPlatformUi()
{
    return g_ui;
}

int KQMessageBox(LPCSTR text, UINT style, int seconds)
{
    if (g_ui == nullptr) {
        TheLog().Printf("【KQMessageBox】(0x%X) %s", style, text ? text : "");
        return IDCANCEL;
    }
    return g_ui->MessageBoxText(text ? text : "", style, seconds, IsSkinEnabled());
}

int KQMessageBoxId(UINT stringId, UINT style, int seconds)
{
    if (g_ui == nullptr) {
        CString text;
        text.LoadString(stringId);
        TheLog().Printf("【KQMessageBoxId】%u (0x%X) %s", stringId, style, LPCSTR(text));
        return IDCANCEL;
    }
    return g_ui->MessageBoxId(stringId, style, seconds, IsSkinEnabled());
}

namespace {

void CloseMainWindowMenus()
{
    CWnd* main = AfxGetMainWnd();
    KQCloseMenus(main ? main->GetSafeHwnd() : nullptr);
}

} // namespace

int KQMessageBoxCloseMenus(LPCSTR text, UINT style, int seconds)
{
    CloseMainWindowMenus();
    return KQMessageBox(text, style, seconds);
}

int KQMessageBoxIdCloseMenus(UINT stringId, UINT style, int seconds)
{
    CloseMainWindowMenus();
    return KQMessageBoxId(stringId, style, seconds);
}

int KQNoticeBox(LPCSTR text, UINT style, int seconds, CString* input)
{
    // Cleared before any return, so old text never passes for an answer.
    if (input)
        input->Empty();
    CloseMainWindowMenus();
    if (g_ui == nullptr) {
        TheLog().Printf("【KQNoticeBox】(0x%X) %s", style, text ? text : "");
        return IDCANCEL;
    }
    return g_ui->NoticeBox(text ? text : "", style, seconds, IsSkinEnabled(), input != nullptr, input);
}

void KQCloseMenus(HWND mainWindow)
{
    // With a null parent EnumChildWindows walks the top-level windows instead, so the null check
    // keeps the cancel messages inside the application's own window.
    if (mainWindow && IsWindow(mainWindow))
        EnumChildWindows(mainWindow, PostCancelMode, 0);
}
