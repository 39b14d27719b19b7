// What the frame's table actions read and reset of the client game object's action state: the
// game counter and flags of the last action offer, the setup's rule word, and the list of win
// checks the passed-win rule keeps.

#include "client/frame/MainFrame.h"

DWORD CMainFrame::GameCounter() const
{
    // seam: CMahjongClientObj::m_nActionSeq of m_pGame.
    return 0;
}

DWORD CMainFrame::GameActionFlags() const
{
    // seam: CMahjongClientObj::m_nActionFlags of m_pGame.
    return 0;
}

DWORD CMainFrame::GameRuleWord() const
{
    // seam: the rule word of CMahjongClientObj::m_rcSetup (table-state body word 32).
    return 0;
}

void CMainFrame::ResetGameActionState()
{
    // seam: CMahjongClientObj's action-state reset (counter, flags, results, option arrays).
}

void CMainFrame::TrimGameActionList()
{
    // seam: CMahjongClientObj's passed-win list: its last entry is removed when its flag word is
    // set, else the flag becomes 1.
}

void CMainFrame::ClearGameActionList()
{
    // seam: CMahjongClientObj's passed-win list is emptied.
}
