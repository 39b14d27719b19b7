#include "client/app/Notices.h"

#include "host/afx/WinApp.h"
#include "host/user/winuser.h"
#include "uikit/skin/SkinMsgBox.h"

#include <cstring>

namespace {

INoticeDialog* g_pNoticeDialog = nullptr;

// The skinned message box over a parent of the caller's choice.
class CNoticeMsgBox : public CSkinMsgBox {
public:
    CNoticeMsgBox(CWnd* parent, LPCSTR text, UINT type) : CSkinMsgBox(text, type, 0) { m_pParentWnd = parent; }
};

class CSkinNoticeDialog : public INoticeDialog {
public:
    int Run(CWnd* parent, LPCSTR text, int kind, UINT style, int, BOOL) override
    {
        UINT icon = style & MB_ICONMASK;
        UINT type = kind == 1 ? (MB_OKCANCEL | (icon ? icon : MB_ICONQUESTION)) : (MB_OK | (icon ? icon : MB_ICONINFORMATION));
        CNoticeMsgBox box(parent, text, type);
        return int(box.DoModal());
    }
};

CSkinNoticeDialog g_skinNotice;

CWnd* MainWindow()
{
    CWinApp* app = AfxGetApp();
    CWnd* main = app ? app->m_pMainWnd : nullptr;
    return main && main->GetSafeHwnd() && IsWindow(main->GetSafeHwnd()) ? main : nullptr;
}

} // namespace

void SetNoticeDialog(INoticeDialog* dialog)
{
    g_pNoticeDialog = dialog;
}

int ShowMessage(LPCSTR text, int kind, UINT style, int extra, BOOL flag)
{
    INoticeDialog* dialog = g_pNoticeDialog ? g_pNoticeDialog : &g_skinNotice;
    const char* safe = text ? text : "";
    const char* found = std::strstr(safe, "游戏豆失败");
    if (found != nullptr && found > safe)
        return dialog->Run(nullptr, safe, kind, 100, 100, 100);
    return dialog->Run(MainWindow(), safe, kind, style, extra, flag);
}
