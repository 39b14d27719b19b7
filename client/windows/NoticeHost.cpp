// The application's side of the notice dialog's OK actions.

#include "client/app/MahJongApp.h"
#include "client/app/PlatformNotices.h"
#include "client/frame/MainFrame.h"
#include "client/game/MahjongClientObj.h"
#include "client/windows/NoticeDlg.h"
#include "platform/log/LogFile.h"
#include "rules/MahJongObj.h"
#include "rules/MahjongPlayer.h"

namespace {

class CAppNoticeHost final : public INoticeHost {
public:
    void MarkNoticeShown() override
    {
        if (!g_bShowNotice)
            g_bShowNotice = TRUE;
    }

    void FlashMainWindow() override
    {
        CMainFrame* frame = theApp.GetMainFrame();
        if (frame && frame->GetSafeHwnd())
            frame->FlashIfInBackground();
    }

    bool GetOwnPlayer(DWORD* status, CString* name) override
    {
        CMainFrame* frame = theApp.GetMainFrame();
        if (frame == nullptr || frame->m_pGame == nullptr)
            return false;
        const CMahjongPlayer* player = frame->m_pGame->GetSeatPlayer(theApp.GetOwnChair());
        if (player == nullptr)
            return false;
        *status = player->GetStatus();
        *name = player->GetName();
        return true;
    }

    BOOL SendRequest(const ServerMessage& request) override
    {
        // The frame's send operation holds the watcher restriction and the retry rule.
        CMainFrame* frame = theApp.GetMainFrame();
        if (frame == nullptr) {
            TheLog().Printf("【CAppNoticeHost::SendRequest】no main frame for request 0x%X", unsigned(request.m_dwId));
            return FALSE;
        }
        return frame->SendMsg(&request);
    }

    void QuitGame() override
    {
        if (theApp.HasSocket())
            theApp.GetSocket().SendQuitAndClose();
        CWnd* main = theApp.m_pMainWnd;
        if (main && main->GetSafeHwnd())
            main->PostMessage(WM_CLOSE_CONFIRMED, 0, 0);
    }
};

CAppNoticeHost g_appHost;
INoticeHost* g_pNoticeHost = nullptr;

} // namespace

void SetNoticeHost(INoticeHost* host)
{
    g_pNoticeHost = host;
}

INoticeHost* GetNoticeHost()
{
    return g_pNoticeHost ? g_pNoticeHost : &g_appHost;
}
