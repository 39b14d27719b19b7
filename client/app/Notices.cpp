#include "client/app/Notices.h"

#include "client/app/MahJongApp.h"
#include "client/windows/NoticeDlg.h"

#include "host/afx/WinApp.h"
#include "host/user/winuser.h"

#include <cstring>

namespace {

INoticeDialog* g_pNoticeDialog = nullptr;

CNoticeDialogRunner g_noticeDialog;

CWnd* MainWindow()
{
    CWinApp* app = AfxGetApp();
    CWnd* main = app ? app->m_pMainWnd : nullptr;
    return main && main->GetSafeHwnd() && IsWindow(main->GetSafeHwnd()) ? main : nullptr;
}

// No server message reaches the table while a notice is up, however many modal loops run inside
// it: the game socket's input is held for the notice's life and taken up again after it (the
// frame's timers still send the keep-alives meanwhile).
class CServerInputHold {
public:
    CServerInputHold() : m_socket(theApp.GetSocket()) { m_socket.HoldNotify(); }
    ~CServerInputHold() { m_socket.ReleaseNotify(); }
    CServerInputHold(const CServerInputHold&) = delete;
    CServerInputHold& operator=(const CServerInputHold&) = delete;

private:
    CGameSocket& m_socket;
};

} // namespace

void SetNoticeDialog(INoticeDialog* dialog)
{
    g_pNoticeDialog = dialog;
}

int ShowMessage(LPCSTR text, int kind, UINT style, int extra, BOOL flag)
{
    INoticeDialog* dialog = g_pNoticeDialog ? g_pNoticeDialog : &g_noticeDialog;
    CServerInputHold hold;
    const char* safe = text ? text : "";
    const char* found = std::strstr(safe, "游戏豆失败");
    if (found != nullptr && found > safe)
        return dialog->Run(nullptr, safe, kind, 100, 100, 100);
    return dialog->Run(MainWindow(), safe, kind, style, extra, flag);
}
