#pragma once
// The application's side of the notice dialog's OK actions: the main frame's send operation and
// flash, the own player's status and name, and the end of the game.

#include "client/windows/NoticeDlg.h"

class CAppNoticeHost final : public INoticeHost {
public:
    void MarkNoticeShown() override;
    void FlashMainWindow() override;
    bool GetOwnPlayer(DWORD* status, CString* name) override;
    BOOL SendRequest(const ServerMessage& request) override;
    void QuitGame() override;
};
