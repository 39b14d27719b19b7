/*
 * Serves the notice dialog by passing its calls on to theApp's main frame, the game that frame
 * holds, the socket and the main window. None of these is stored here: they are looked up at the
 * time of the call, and an absent one means nothing is done or false is returned.
 */
#include "client/app/AppNoticeHost.h"

#include "client/app/MahJongApp.h"
#include "client/app/PlatformNotices.h"
#include "client/frame/MainFrame.h"
#include "client/game/MahjongClientObj.h"
#include "platform/log/LogFile.h"
#include "rules/MahJongObj.h"
#include "rules/MahjongPlayer.h"

void CAppNoticeHost::MarkNoticeShown()
{
    if (!g_bShowNotice)
        g_bShowNotice = TRUE;
}

void CAppNoticeHost::FlashMainWindow()
{
    CMainFrame* frame = theApp.GetMainFrame();
    if (frame && frame->GetSafeHwnd())
        frame->FlashIfInBackground();
}

bool CAppNoticeHost::GetOwnPlayer(DWORD* status, CString* name)
{
    CMainFrame* frame = theApp.GetMainFrame();
    if (frame == nullptr || frame->m_pGame == nullptr)
        return false;
    // On false neither output has been written, so callers must test the result before reading
    // them.
    const CMahjongPlayer* player = frame->m_pGame->GetSeatPlayer(theApp.GetOwnChair());
    if (player == nullptr)
        return false;
    *status = player->GetStatus();
    *name = player->GetName();
    return true;
}

BOOL CAppNoticeHost::SendRequest(const ServerMessage& request)
{
    // The frame's send operation holds the watcher restriction and the retry rule.
    CMainFrame* frame = theApp.GetMainFrame();
    if (frame == nullptr) {
        TheLog().Printf("【CAppNoticeHost::SendRequest】no main frame for request 0x%X", unsigned(request.m_dwId));
        return FALSE;
    }
    return frame->SendMsg(&request);
}

void CAppNoticeHost::QuitGame()
{
    // The quit goes out before the close is posted; with no socket the window still gets its close
    // message.
    if (theApp.HasSocket())
        theApp.GetSocket().SendQuitAndClose();
    CWnd* main = theApp.m_pMainWnd;
    if (main && main->GetSafeHwnd())
        main->PostMessage(WM_CLOSE_CONFIRMED, 0, 0);
}
