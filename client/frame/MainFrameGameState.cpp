// What the frame's table actions read and reset of the client game object's action state: the
// game counter and flags of the last action offer, the table state's rule word, and the list of
// win checks the passed-win rule keeps. Also the frame's face towards the game object's offer.

#include "client/frame/MainFrame.h"
#include "client/game/MahjongClientObj.h"
#include "client/game/TableEnv.h"

DWORD CMainFrame::GameCounter() const
{
    CMahjongClientObj* game = ClientGame();
    return game ? game->GetActionSeq() : 0;
}

DWORD CMainFrame::GameActionFlags() const
{
    CMahjongClientObj* game = ClientGame();
    return game ? game->GetActionFlags() : 0;
}

DWORD CMainFrame::GameRuleWord() const
{
    CMahjongClientObj* game = ClientGame();
    return game ? game->GetRuleFlags() : 0;
}

void CMainFrame::ResetGameActionState()
{
    if (CMahjongClientObj* game = ClientGame())
        game->ResetActionState();
}

void CMainFrame::TrimGameActionList()
{
    if (CMahjongClientObj* game = ClientGame())
        game->OnUserDiscard();
}

void CMainFrame::ClearGameActionList()
{
    if (CMahjongClientObj* game = ClientGame())
        game->ClearPassedWins();
}

void CMainFrame::CFrameActionUi::ShowClaimOptions(const TileGroup* options, int n)
{
    static_assert(sizeof(TileGroup) == kOptionWords * sizeof(DWORD), "an option record is 13 words");
    m_pFrame->ShowClaimOptions(reinterpret_cast<const DWORD*>(options), n);
}

int CMainFrame::CFrameActionUi::SendAction(const ServerMessage* request)
{
    if (request == nullptr)
        return 0;
    return m_pFrame->SendAction(CopyFrame(request));
}

void CMainFrame::CFrameActionUi::ShowOptionCheck(int mode, BOOL option)
{
    m_pFrame->ShowOptionCheck(mode, option);
}
