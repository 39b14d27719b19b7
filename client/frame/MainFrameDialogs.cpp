// The frame's side of its small dialogs: the option popup over the ready button, the exchange
// panel and the exchange dialog, the game information dialog and the about box.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/game/MahjongClientObj.h"
#include "client/windows/AboutDlg.h"
#include "client/windows/DlgWinFail.h"
#include "client/windows/ExchangeDlg.h"
#include "client/windows/GameInfoDlg.h"
#include "client/windows/OptionCheckDlg.h"
#include "host/kernel/desktopopen.h"
#include "platform/log/LogFile.h"
#include "rules/MahjongPlayer.h"

namespace {

constexpr UINT kAboutCommand = 16;
// The own player's automatic-play bit: on automatic play the popup's second box is forced.
constexpr DWORD kAutoPlayStatus = 0x20;

} // namespace

BOOL CMainFrame::CreateDialogPopups()
{
    m_pOptionCheck = new COptionCheckDlg;
    m_pOptionCheck->SetLockQuery([this] {
        const CMahjongPlayer* own = m_pGame ? m_pGame->GetSeatPlayer(theApp.GetOwnChair()) : nullptr;
        return own != nullptr && (own->GetStatus() & kAutoPlayStatus) != 0;
    });
    if (!m_pOptionCheck->CreatePopup(this)) {
        TheLog().Printf("【CMainFrame::OnCreate】the option popup cannot be made");
        return FALSE;
    }
    return TRUE;
}

void CMainFrame::ShowOptionCheck(int show, int option)
{
    if (m_pOptionCheck != nullptr)
        m_pOptionCheck->Show(show, option);
}

void CMainFrame::GetOptionWords(DWORD (&words)[4]) const
{
    words[0] = words[1] = words[2] = words[3] = 0;
    if (m_pOptionCheck != nullptr)
        m_pOptionCheck->GetChecks(words);
}

INT_PTR CMainFrame::RunExchangeDialog(const ServerMessage* request)
{
    CExchangeDlg dialog(this);
    dialog.SetSender([this](const ServerMessage& message) { return SendMsg(&message); });
    dialog.SetBalanceQuery([this](LONGLONG* balance) {
        const CMahjongPlayer* own = m_pGame ? m_pGame->GetSeatPlayer(theApp.GetOwnChair()) : nullptr;
        if (own == nullptr)
            return false;
        *balance = own->GetScore();
        return true;
    });
    return request ? dialog.DoModalWithRequest(request) : dialog.DoModalWithRate(m_nExchangeRate);
}

void CMainFrame::OnExchangeRequest(ServerMessage& message)
{
    RunExchangeDialog(&message);
}

void CMainFrame::OnGameInfoDialog(ServerMessage& message)
{
    CGameInfoDlg dialog(this);
    dialog.SetSender([this](const ServerMessage& reply) { return SendMsg(&reply); });
    dialog.SetGameValue([this] { return int(GameCounter()); });
    dialog.DoModalWithInfo(&message);
}

void CMainFrame::OnWinFailCommand(UINT command)
{
    switch (command) {
    case CDlgWinFail::kShopId:
        OpenWithDesktop(std::string(m_strBuyUrl));
        break;
    case CDlgWinFail::kShopListId:
        OpenWithDesktop(std::string(m_strBuyPageUrl));
        break;
    case CDlgWinFail::kExchangeId:
        RunExchangeDialog(nullptr);
        break;
    default:
        break;
    }
}

void CMainFrame::OnSysCommand(UINT id, LPARAM lParam)
{
    if ((id & 0xFFF0) == kAboutCommand) {
        CAboutDlg dialog(this);
        dialog.DoModal();
        return;
    }
    CFrameWnd::OnSysCommand(id, lParam);
}
