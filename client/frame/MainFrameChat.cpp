// The frame's side of the chat panel: making it in the theme's chat rectangle, configuring it for
// this table (the chat server of the launch record, the user's or the watched player's name) and
// keeping its player list in step with the table's names and scores.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/game/MahjongClientObj.h"
#include "client/theme/Theme.h"
#include "host/ole/listview.h"
#include "host/user/winuser.h"
#include "platform/controls/ChatSetup.h"
#include "platform/log/LogFile.h"
#include "platform/net/LaunchRecord.h"
#include "rules/MahjongPlayer.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A visible child that leaves the table's other windows (the result window dragged over it) drawn
// when it paints.
constexpr DWORD kChatStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
constexpr UINT kChatNameLabel = 29925;
constexpr UINT kChatRoomLabel = 101;
constexpr UINT kChatTableLabel = 29926;
constexpr DWORD kRuleChatScores = 0x20;
constexpr int kStateColumn = 2;
constexpr int kScoreColumn = 3;
// What the player list's state column says of a seated player.
constexpr char kStateAutoPlay[] = "托管";
constexpr char kStateSeated[] = "在座";

// The row of the chat list view that holds the name; -1 for none.
LRESULT FindListRow(HWND list, LPCSTR name)
{
    LVFINDINFOA find{};
    find.flags = LVFI_STRING;
    find.psz = name;
    return ::SendMessage(list, LVM_FINDITEMA, WPARAM(-1), reinterpret_cast<LPARAM>(&find));
}

void SetListCell(HWND list, LRESULT row, int column, LPCSTR text)
{
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iSubItem = column;
    item.pszText = const_cast<LPSTR>(text);
    ::SendMessage(list, LVM_SETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
}

} // namespace

BOOL CMainFrame::CreateChatControl()
{
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    if (theme == nullptr) {
        TheLog().Printf("【CMainFrame::CreateChatControl】no theme: no chat rectangle");
        return FALSE;
    }
    if (!m_chat.Create(nullptr, nullptr, kChatStyle, theme->m_rcChat, this, IDC_CHAT_CONTROL)) {
        TheLog().Printf("【CMainFrame::CreateChatControl】the chat control cannot be created");
        return FALSE;
    }
    m_chat.Invoke41();
    m_chat.Invoke50(short(kChatLinesKept));
    m_chat.Invoke54();
    m_chat.Invoke70(FALSE);
    m_chat.Invoke87(TRUE);
    // A panel made again (a skin change) goes on with the lines the last one showed.
    for (const CString& line : m_chatShown)
        m_chat.Invoke75(line);
    m_bChatCreated = TRUE;
    // A panel made anew (a skin change makes it again) lists the table's players at once.
    RefreshChatUsers();
    return TRUE;
}

void CMainFrame::ConfigureChat(LPCSTR watchedName)
{
    if (m_chat.GetSafeHwnd() == nullptr)
        return;
    // A watcher talks as the watched player's table; a player under the launch record's name.
    const LaunchRecord& launch = TheLaunchRecord();
    const std::string own(launch.m_szUserName, strnlen(launch.m_szUserName, sizeof(launch.m_szUserName)));
    const bool watched = theApp.m_bWatcher && watchedName != nullptr && watchedName[0] != '\0';
    const UINT second = (GameRuleWord() & kRuleChatScores) ? kChatRoomLabel : kChatTableLabel;
    InitChatCtrl(&m_chat, kChatNameLabel, second, watched ? watchedName : own.c_str(), 0, DWORD(theApp.m_bWatcher));
    m_chat.SetNotifyWindow(LONG(reinterpret_cast<LONG_PTR>(m_hWnd)), LONG(kChatOwnTextMessage),
                           LONG(kChatTextMessage));
}

void CMainFrame::FillChatUserList()
{
    if (m_pGame == nullptr || m_chat.GetSafeHwnd() == nullptr)
        return;
    const bool scoresInList = (GameRuleWord() & kRuleChatScores) != 0;
    HWND list = reinterpret_cast<HWND>(LONG_PTR(ULONG(m_chat.Get44())));
    if (list != nullptr && !::IsWindow(list))
        list = nullptr;
    for (int chair = 0; chair < m_pGame->GetPlayerCount(); ++chair) {
        const CMahjongPlayer* player = m_pGame->GetSeatPlayer(chair);
        if (player == nullptr || player->GetName()[0] == '\0')
            continue;
        if (!scoresInList)
            m_chat.Invoke66(player->GetName(), player->GetScore());
        const LRESULT row = list != nullptr ? FindListRow(list, player->GetName()) : -1;
        if (row < 0)
            continue;
        if (scoresInList) {
            char score[16];
            std::snprintf(score, sizeof(score), "%d", player->GetScore());
            SetListCell(list, row, kScoreColumn, score);
        }
        // The state column: whether the table plays the seat.
        SetListCell(list, row, kStateColumn, player->IsAutoPlay() ? kStateAutoPlay : kStateSeated);
    }
}

void CMainFrame::RefreshChatUsers()
{
    SendChatUsers();
    FillChatUserList();
}

void CMainFrame::SendChatUsers()
{
    if (m_pGame == nullptr || m_chat.GetSafeHwnd() == nullptr)
        return;
    for (int chair = 0; chair < m_pGame->GetPlayerCount(); ++chair) {
        const CMahjongPlayer* player = m_pGame->GetSeatPlayer(chair);
        if (player != nullptr && player->GetName()[0] != '\0')
            m_chat.AddUser(player->GetName(), LONG(player->GetInfoWord(0)));
    }
}
