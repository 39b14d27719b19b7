// The one place where the frame connects its children: where their requests go, who speaks a
// phrase, what the result and score windows read of the game, a placeholder for each seat of the
// table, and what the tiles and players read of the frame and of the user's switches. The windows
// know only the small seams they declare (client/windows/WindowSeams.h lists what each still
// lacks); the frame fills them here.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/game/ClientPlayer.h"
#include "client/game/MahjongClientObj.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "client/windows/AvartNull.h"
#include "client/windows/DlgMultipleScore.h"
#include "client/windows/ResultWnd.h"
#include "client/windows/ScoreWnd.h"
#include "client/windows/ThemeSoundWnd.h"
#include "platform/log/LogFile.h"
#include "platform/net/LaunchRecord.h"
#include "rules/MahjongPlayer.h"
#include "rules/WinCheckResult.h"

#include <cstring>
#include <string>

namespace {

const CMahjongClientPlayer* AsClientPlayer(const CMahjongPlayer* player)
{
    return static_cast<const CMahjongClientPlayer*>(player);
}

} // namespace

void CMainFrame::ConnectChildren()
{
    ConnectTableEnv();
    ConnectPanels();
    ConnectResultWindows();
    ConnectPlaceholders();
}

void CMainFrame::ConnectTableEnv()
{
    TableEnv& env = TheTableEnv();
    TheTableLock().Lock();
    env.frame = &m_tableLink;
    env.settings = &m_tableSettings;
    env.gameFlags = m_pGame != nullptr ? m_pGame->GetRuleFlags() : 0;
    TheTableLock().Unlock();
}

bool CMainFrame::CFrameTableSettings::Animate() const
{
    return theApp.GetSettings()->EnableAnimate != 0 && !m_bCatchingUp;
}

int CMainFrame::CFrameTableSettings::SkinBack() const
{
    return theApp.GetSettings()->SkinBack;
}

void CMainFrame::ConnectPanels()
{
    if (m_pMultipleScore != nullptr) {
        m_pMultipleScore->SetSender([this](DWORD id, const BYTE* body, DWORD length) {
            FramePtr request = MakeFrame(id, body, length);
            return request != nullptr && SendMsg(request.get());
        });
    }
    if (m_pThemeSoundWnd != nullptr) {
        m_pThemeSoundWnd->SetSender([this](const ServerMessage& request) { return SendMsg(&request); });
        // The own seat of the launch record, its user name and the own player's user number.
        m_pThemeSoundWnd->SetSpeakerSource([this](PhraseSpeaker* speaker) {
            if (m_pGame == nullptr)
                return false;
            const LaunchRecord& launch = TheLaunchRecord();
            speaker->seat = DWORD(launch.m_nSeat) & 3;
            speaker->name = CString(std::string(launch.m_szUserName,
                                                strnlen(launch.m_szUserName, sizeof(launch.m_szUserName))).c_str());
            TheTableLock().Lock();
            const CMahjongPlayer* own = m_pGame->GetSeatPlayer(int(speaker->seat));
            speaker->userNumber = own != nullptr ? own->GetInfoWord(0) : 0;
            TheTableLock().Unlock();
            return true;
        });
    }
}

void CMainFrame::ConnectResultWindows()
{
    // The windows read the players' names and the winner's fans through the game object held when
    // they draw.
    auto name = [this](int chair, bool second) {
        const CMahjongPlayer* player = m_pGame != nullptr ? m_pGame->GetSeatPlayer(chair) : nullptr;
        if (player == nullptr)
            return std::string();
        // A name may fill its whole field without an end.
        LPCSTR text = second ? player->GetSecondName() : player->GetName();
        return std::string(text, strnlen(text, kPlayerNameSize));
    };
    if (m_pResultWnd != nullptr) {
        m_pResultWnd->SetNameSource(name);
        m_pResultWnd->SetFanLister([this](const WinCheckResult& block, std::vector<FanRecord>& out) {
            if (m_pGame != nullptr)
                m_pGame->ApplyBonusRules(&block, out);
        });
        // The result window's choice (window message 0x52D) goes to the platform connection.
        m_pResultWnd->SetChoiceSender([this](int choice, DWORD value) {
            CGameSocket& socket = RequestSocket();
            if (!socket.IsOpen()) {
                TheLog().Printf("【CMainFrame::ConnectResultWindows】result choice %d: no connection", choice);
                return FALSE;
            }
            return socket.SendResultChoice(choice, value);
        });
    }
    if (m_pScoreWnd != nullptr) {
        m_pScoreWnd->SetNameSource([name](int chair) { return name(chair, false); });
        m_pScoreWnd->SetWildcardSource([this] { return m_pGame != nullptr ? m_pGame->GetWildcardCode() : DWORD(0); });
    }
}

void CMainFrame::ConnectPlaceholders()
{
    CreatePlaceholders(theApp.GetTableTheme().GetTheme(), TableSeatCount());
    UpdatePlaceholders();
}

void CMainFrame::UpdatePlaceholders()
{
    // Nothing of the seats shows before the game window set-up.
    if (!m_bReady || m_pGame == nullptr)
        return;
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    for (int chair = 0; chair < TableSeatCount(); ++chair) {
        const CMahjongClientPlayer* player = AsClientPlayer(m_pGame->GetSeatPlayer(chair));
        const int position = player != nullptr ? player->GetDisplayPosition() : -1;
        if (position < 0 || position >= kThemeSeats || m_pAvartNull[position] == nullptr)
            continue;
        CAvartNull& placeholder = *m_pAvartNull[position];
        // The own seat shows one only to a watcher whose watched player is absent.
        const bool other = position != 3 || (theApp.m_bWatcher && !player->HasInfo());
        if (m_pAvatarFrame[chair] == nullptr) {
            if (!other)
                continue;
            if (theme != nullptr)
                placeholder.MoveTo(theme->m_mainWnd.rcAvatar[position].left, theme->m_mainWnd.rcAvatar[position].top);
            if (!placeholder.IsWindowVisible() || placeholder.GetPosition() != position)
                placeholder.Show(position);
            continue;
        }
        if (other || (position == 3 && player->HasInfo()))
            placeholder.Hide();
    }
}
