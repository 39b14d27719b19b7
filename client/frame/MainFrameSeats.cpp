// The frame's handlers for the people at the table: player records, the own seat, watch mode, the
// notice text, a player leaving, the seat popup's choices with their requests and the seat change
// reply; and the borderless frame's non-client behaviour.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/frame/SeatChoices.h"
#include "client/frame/TableBorder.h"
#include "client/frame/TableRequests.h"
#include "client/game/ClientPlayer.h"
#include "client/game/MahjongClientObj.h"
#include "client/game/TableEnv.h"
#include "client/windows/AvatarFrame.h"
#include "client/windows/AvatarWnd.h"
#include "client/windows/CtrlTimer.h"
#include "client/windows/ResultWnd.h"
#include "client/windows/ScoreWnd.h"
#include "client/theme/Theme.h"
#include "host/kernel/clock.h"
#include "host/gdi/gdi.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"
#include "platform/net/LaunchRecord.h"
#include "rules/MahJongObj.h"
#include "rules/MahjongPlayer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr COLORREF kChatColour = 0xFF0000;
constexpr int kChatSize = 8;
constexpr DWORD kPlayerRecordSize = 64;
constexpr DWORD kRecordChairOffset = 60;
constexpr DWORD kLaunchNameField = 40;
constexpr DWORD kStatusAway = 2;
constexpr int kAvatarBorder = 0;  // the frame draws the seat's own border

DWORD Word(const ServerMessage& message, DWORD offset)
{
    return CBodyReader(&message).U32Or(offset);
}

CMahjongClientPlayer* AsClient(CMahjongPlayer* player)
{
    return dynamic_cast<CMahjongClientPlayer*>(player);
}

// The turn clock stops counting and leaves the table.
void StopAndHideClock(CCtrlTimer* clock)
{
    if (clock == nullptr || clock->GetSafeHwnd() == nullptr)
        return;
    clock->Stop();
    clock->ShowWindow(SW_HIDE);
}

// A hidden avatar window for a chair that has none. Without it the seat cannot be drawn, so a
// failure ends the application (quit code 1) and answers false.
bool MakeSeatAvatar(CAvatarFrame*& slot, CWnd* parent, const CMahjongPlayer& player, const PlayerRecord& record,
                    LONG kind)
{
    if (slot != nullptr)
        return true;
    CAvatarFrame* avatar = new CAvatarFrame;
    if (avatar->Create(record, kind, parent, player.GetChair(), kAvatarBorder)) {
        // The window tree only hosts the avatar control, which paints into the seat's area. The
        // render thread draws it under the table lock: it is handed over whole, under the lock.
        avatar->ShowWindow(SW_HIDE);
        TheTableLock().Lock();
        slot = avatar;
        TheTableLock().Unlock();
        return true;
    }
    TheLog().Printf("【CMainFrame::OnReqBaseInfo】create no.%d avatar (%s[%s]) failed", player.GetChair(),
                    player.GetName(), player.GetSecondName());
    if (avatar->GetSafeHwnd())
        avatar->DestroyWindow();
    delete avatar;
    ::PostQuitMessage(1);
    return false;
}

}  // namespace

CMahjongPlayer* CMainFrame::SeatPlayer(int chair) const
{
    return m_pGame ? m_pGame->GetSeatPlayer(chair) : nullptr;
}

int CMainFrame::DisplayPositionOfChair(int chair) const
{
    if (CMahjongClientPlayer* player = AsClient(SeatPlayer(chair)))
        return player->GetDisplayPosition();
    return ((chair - theApp.GetOwnChair()) % 4 + 7) % 4;
}

// The seats' tiles move with their places, so the table shows the new seat at once.
void CMainFrame::SetDisplayPositions()
{
    CMahjongPlayer* own = SeatPlayer(theApp.GetOwnChair());
    if (own != nullptr && ClientGame() != nullptr)
        ClientGame()->PlaceSeats(own->GetTurnPosition());
}

void CMainFrame::PlaceAllPlayers()
{
    if (m_pGame == nullptr)
        return;
    const int count = m_pGame->GetPlayerCount();
    for (int chair = 0; chair < count; ++chair) {
        CMahjongPlayer* player = m_pGame->GetSeatPlayer(chair);
        if (player == nullptr)
            continue;
        // Placing a seat again keeps whose hand this client shows.
        const bool own = player->IsOwnSeat();
        player->ClearAll(chair, count);
        player->SetOwnSeat(own);
    }
}

void CMainFrame::OnPlayerInfoList(ServerMessage& message)
{
    if (m_pGame == nullptr) {
        TheLog().Printf("【CMainFrame::OnPlayerInfoList】player records before the game: ignored");
        return;
    }
    const CBodyReader body(&message);
    // Never more records than the body holds.
    const DWORD room = body.Length() >= 4 ? (body.Length() - 4) / kPlayerRecordSize : 0;
    DWORD count = body.U32Or(0);
    if (count > room) {
        TheLog().Printf("【CMainFrame::OnPlayerInfoList】%u records announced, %u in the body", count, room);
        count = room;
    }
    const LONG avatarKind = theApp.GetModeCode(int(m_pGame->GetInitParam().gameMode));
    for (DWORD i = 0; i < count; ++i) {
        const DWORD offset = 4 + i * kPlayerRecordSize;
        const int chair = int(body.U32Or(offset + kRecordChairOffset));
        CMahjongPlayer* player = m_pGame->GetSeatPlayer(chair);
        if (player == nullptr) {
            TheLog().Printf("【CMainFrame::OnPlayerInfoList】record %u names chair %d: ignored", i, chair);
            continue;
        }
        PlayerRecord record;
        std::memcpy(&record, body.Bytes(offset, kPlayerRecordSize), sizeof(record));
        // The render thread paints the seats' names under the table lock.
        TheTableLock().Lock();
        if (!player->HasInfo())
            player->SetPlayerInfo(record);
        TheTableLock().Unlock();
        if (chair < 4 && !MakeSeatAvatar(m_pAvatarFrame[chair], this, *player, record, avatarKind))
            return;
    }
    TheTableLock().Lock();
    for (int chair = 0; chair < m_pGame->GetPlayerCount(); ++chair) {
        CMahjongClientPlayer* player = AsClient(m_pGame->GetSeatPlayer(chair));
        if ((player == nullptr || !player->HasInfo()) && chair < 4)
            DestroyChild(m_pAvatarFrame[chair]);
        if (player && player->HasInfo() && (player->GetStatus() & kStatusAway))
            player->SetAvatarAlpha(0, 0);
    }
    TheTableLock().Unlock();
    UpdatePlaceholders();
    RefreshChatUsers();
    m_canvas.PostDirty(ANIM_LAYER_BACKGROUND);
    Invalidate(FALSE);
}

void CMainFrame::OnOwnSeat(ServerMessage& message)
{
    const DWORD seat = Word(message, 0);
    if (seat > 7) {
        TheLog().Printf("【CMainFrame::OnOwnSeat】seat %u is not a seat: ignored", seat);
        return;
    }
    TheTableLock().Lock();
    TheLaunchRecord().m_nSeat = LONG(seat);
    SyncTableSeat();
    TheTableLock().Unlock();
    if (m_pGame)
        SetDisplayPositions();
    UpdatePlaceholders();
    m_canvas.PostDirty(ANIM_LAYER_BACKGROUND);
    Invalidate(FALSE);
}

void CMainFrame::OnOwnPlayerValue(ServerMessage& message)
{
    CMahjongClientPlayer* own = OwnPlayer();
    if (own == nullptr) {
        TheLog().Printf("【CMainFrame::OnOwnPlayerValue】no own player for value %u: ignored", Word(message, 0));
        return;
    }
    TheTableLock().Lock();
    own->SetOwnValue(Word(message, 0));
    TheTableLock().Unlock();
}

void CMainFrame::OnWatchMode(ServerMessage& message)
{
    // The render thread reads the watcher flag and paints the seats under the table lock.
    TheTableLock().Lock();
    theApp.m_bWatcher = Word(message, 4) != 0;
    SyncTableSeat();
    PlaceAllPlayers();
    if (theApp.m_bWatcher && m_pGame != nullptr) {
        for (int chair = 0; chair < m_pGame->GetPlayerCount(); ++chair) {
            if (CMahjongPlayer* player = m_pGame->GetSeatPlayer(chair))
                player->SetOwnSeat(false);
        }
    }
    TheTableLock().Unlock();
    UpdatePlaceholders();
}

void CMainFrame::OnNoticeText(ServerMessage& message)
{
    const CString text = CBodyReader(&message).Text(0, sizeof(m_szNoticeText));
    std::memset(m_szNoticeText, 0, sizeof(m_szNoticeText));
    std::memcpy(m_szNoticeText, LPCSTR(text), std::min<size_t>(size_t(text.GetLength()), sizeof(m_szNoticeText) - 1));
}

void CMainFrame::ClearInPlayAnimations()
{
    for (DWORD id : m_inPlayAnims)
        m_canvas.Sprites().Remove(id);
    m_inPlayAnims.clear();
    m_inPlayRecords.clear();
    m_nWinAnimId = 0;
}

void CMainFrame::OnPlayerLeft(ServerMessage& message)
{
    const int chair = int(Word(message, 0));
    CMahjongPlayer* player = SeatPlayer(chair);
    if (player == nullptr) {
        TheLog().Printf("【CMainFrame::OnPlayerLeft】chair %d is not at the table: ignored", chair);
        return;
    }
    if (CMahjongClientObj* game = ClientGame())
        game->ClearSeatWall(chair);
    TheTableLock().Lock();
    player->ClearAll(chair, m_pGame->GetPlayerCount());
    TheTableLock().Unlock();
    // A watcher of that chair talks under the table's chat again: the watched player is gone.
    if (theApp.m_bWatcher && chair == OwnChair())
        ConfigureChat(nullptr);
    if (CMahjongClientObj* game = ClientGame()) {
        game->SetSeatReady(chair, 0);
        // The hand in play ends with the player: the table is reset as for a new hand, and the
        // banker's run of hands counts from nothing again.
        game->StopDeal();
        TheTableLock().Lock();
        game->NewHand();
        for (int seat = 0; seat < game->GetPlayerCount(); ++seat) {
            if (CMahjongClientPlayer* other = game->ClientPlayer(seat))
                other->SetBankerCounter(0);
        }
        TheTableLock().Unlock();
    }
    // The hands counted so far were with the player who left: the hand counter (the score
    // history's rows) starts again.
    if (m_pScoreWnd != nullptr)
        m_pScoreWnd->Reset();
    ClearInPlayAnimations();
    if (chair >= 0 && chair < 4) {
        // The render thread draws the avatar under the table lock.
        TheTableLock().Lock();
        DestroyChild(m_pAvatarFrame[chair]);
        TheTableLock().Unlock();
    }
    UpdatePlaceholders();
    m_canvas.PostDirty(ANIM_LAYER_BACKGROUND);
    Invalidate(FALSE);
}

void CMainFrame::ShowSeatPopup(int position, BOOL kick, BOOL sit, BOOL watch)
{
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    const int chair = m_windowHost.ChairAtPosition(position);
    if (m_pAvatarWnd == nullptr || m_pAvatarWnd->GetSafeHwnd() == nullptr || theme == nullptr || position < 0 ||
        position > 3 || chair < 0) {
        TheLog().Printf("【CMainFrame::ShowSeatPopup】no seat popup for position %d", position);
        return;
    }
    m_pAvatarWnd->Button(0).EnableWindow(kick);
    m_pAvatarWnd->Button(1).EnableWindow(sit);
    m_pAvatarWnd->Button(2).EnableWindow(watch);
    // The bar is a child of the frame: the seat's rectangle is already in its coordinates. It is
    // kept inside the table, which would cut off a bar running past its edge (the right seat's
    // avatar lies at the edge) and with it the buttons out there.
    const RECT& seat = theme->m_mainWnd.rcAvatar[position];
    RECT table{}, bar{};
    GetClientRect(&table);
    m_pAvatarWnd->GetWindowRect(&bar);
    const LONG x = std::max(table.left, std::min(seat.left, table.right - (bar.right - bar.left)));
    const LONG y = std::max(table.top, std::min(seat.top, table.bottom - (bar.bottom - bar.top)));
    m_pAvatarWnd->SetWindowPos(nullptr, int(x), int(y), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pAvatarWnd->ShowForChair(chair);
}

void CMainFrame::HidePopupAfterChoice()
{
    if (m_pAvatarWnd != nullptr && m_pAvatarWnd->GetSafeHwnd())
        m_pAvatarWnd->ShowWindow(SW_HIDE);
}

void CMainFrame::OnKickSeat(int chair)
{
    const SeatChoice choice = DecideKick(int(m_nNotifyCode), theApp.m_bWatcher, chair, theApp.GetOwnChair());
    CMahjongPlayer* player = SeatPlayer(chair);
    if (choice.action == SeatChoiceAction::Refuse)
        AppendChatLine(choice.refusal, kChatColour, kChatSize);
    else if (choice.action == SeatChoiceAction::Send && player)
        SendTableRequest(BuildKickRequest(player->GetName()));
    HidePopupAfterChoice();
}

void CMainFrame::OnSitSeat(int chair)
{
    CMahjongPlayer* player = SeatPlayer(chair);
    if (player == nullptr) {
        HidePopupAfterChoice();
        return;
    }
    const bool empty = player->GetName()[0] == '\0';
    const SeatChoice choice = DecideSit(int(m_nNotifyCode), theApp.m_bWatcher, chair, theApp.GetOwnChair(), empty);
    if (choice.action == SeatChoiceAction::Refuse)
        AppendChatLine(choice.refusal, kChatColour, kChatSize);
    else if (choice.action == SeatChoiceAction::Send)
        SendTableRequest(BuildSeatRequest(chair, kSeatModeSit));
    HidePopupAfterChoice();
}

void CMainFrame::OnWatchSeat(int chair)
{
    CMahjongPlayer* player = SeatPlayer(chair);
    if (player == nullptr) {
        HidePopupAfterChoice();
        return;
    }
    const bool empty = player->GetName()[0] == '\0';
    const SeatChoice choice =
        DecideWatch(int(m_nNotifyCode), theApp.m_bWatcher, chair, theApp.GetOwnChair(), empty);
    if (choice.action == SeatChoiceAction::Refuse)
        AppendChatLine(choice.refusal, kChatColour, kChatSize);
    else if (choice.action == SeatChoiceAction::Send)
        SendTableRequest(BuildSeatRequest(chair, kSeatModeWatch));
    HidePopupAfterChoice();
}

void CMainFrame::OnChatKick(LPCSTR name)
{
    if (name == nullptr || name[0] == '\0')
        return;
    if (theApp.m_bWatcher) {
        AppendChatLine(kChatKickByWatcherText, kChatColour, kChatSize);
        return;
    }
    SendTableRequest(BuildKickRequest(name));
}

void CMainFrame::ShowSeatLine(int watcher)
{
    const CMahjongPlayer* player = SeatPlayer(theApp.GetOwnChair());
    const char* name = player ? player->GetName() : "";
    CString line;
    line.Format(watcher ? "旁观玩家 %s" : "游戏者%s换座位成功", name);
    AppendChatLine(line, kChatColour, kChatSize);
}

void CMainFrame::OnSeatChanged(ServerMessage& message)
{
    const CBodyReader body(&message);
    const CMahjongPlayer* own = SeatPlayer(theApp.GetOwnChair());
    if (message.Extra() != 1) {
        CString line;
        line.Format("游戏者%s换座位失败", own ? own->GetName() : "");
        AppendChatLine(line, kChatColour, kChatSize);
        return;
    }
    const BYTE* seat = body.Bytes(0, 1);
    if (seat == nullptr || *seat > 7) {
        TheLog().Printf("【CMainFrame::OnSeatChanged】no seat in a body of %u bytes: ignored", body.Length());
        return;
    }
    LaunchRecord& launch = TheLaunchRecord();
    // The render thread reads the seat and the watcher flag under the table lock.
    TheTableLock().Lock();
    launch.m_nSeat = LONG(*seat);
    theApp.m_bWatcher = body.U32Or(4) != 0;
    SyncTableSeat();
    TheTableLock().Unlock();
    StopAndHideClock(m_pClock);
    if (m_pResultWnd && m_pResultWnd->GetSafeHwnd())
        m_pResultWnd->Show(nullptr, 0);
    if (!theApp.m_bWatcher) {
        ClearInPlayAnimations();
        if (CMahjongClientObj* game = ClientGame())
            game->ResetActionState();
    }
    ClearInPlayAnimations();
    m_buttons[5].EnableWindow(!theApp.m_bWatcher);
    m_buttons[13].EnableWindow(!theApp.m_bWatcher);
    // The name the login carries: cut to its 40-byte field, never past the body.
    const CString name = body.Text(8, kLaunchNameField);
    std::memset(launch.m_szLoginTextA, 0, sizeof(launch.m_szLoginTextA));
    std::memcpy(launch.m_szLoginTextA, LPCSTR(name),
                std::min<size_t>(size_t(name.GetLength()), sizeof(launch.m_szLoginTextA) - 1));
    if (theApp.m_bWatcher) {
        m_canvas.ClearText();
        m_buttons[0].ShowWindow(SW_HIDE);
        ShowSeatLine(1);
        const CMahjongPlayer* watched = SeatPlayer(OwnChair());
        ConfigureChat(watched ? watched->GetName() : nullptr);
    } else {
        ShowSeatLine(0);
        if (CMahjongClientObj* game = ClientGame())
            game->OnSeatChange(message);
        ConfigureChat(nullptr);
    }
    UpdatePlaceholders();
    m_canvas.PostDirty(ANIM_LAYER_BACKGROUND);
    Invalidate(FALSE);
}

void CMainFrame::OnNcPaint()
{
    HDC dc = ::GetWindowDC(m_hWnd);
    if (dc == nullptr)
        return;
    RECT window{};
    GetWindowRect(&window);
    const int w = window.right - window.left;
    const int h = window.bottom - window.top;
    DrawFrameEdge(dc, w, h, FrameEdgeColour(theApp.GetSettings()->SkinBack));
    ::ReleaseDC(m_hWnd, dc);
}

void CMainFrame::OnNcLButtonDblClk(UINT hitTest, CPoint point)
{
    if (hitTest == HTCAPTION) {
        OnMaximize();
        return;
    }
    CFrameWnd::OnNcLButtonDblClk(hitTest, point);
}

void CMainFrame::OnNcLButtonDown(UINT hitTest, CPoint point)
{
    // The clock catches up by the seconds the window was held (OnSize counts them).
    m_bDragging = TRUE;
    m_dwDragStart = GetTickCount();
    CFrameWnd::OnNcLButtonDown(hitTest, point);
}

void CMainFrame::OnNcMouseMove(UINT hitTest, CPoint point)
{
    m_bNcMouse = TRUE;
    CFrameWnd::OnNcMouseMove(hitTest, point);
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* info)
{
    RECT work{};
    if (info && ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0)) {
        info->ptMaxSize.x = work.right;
        info->ptMaxSize.y = work.bottom;
        info->ptMinTrackSize.x = 0;
        info->ptMinTrackSize.y = 0;
    }
    CFrameWnd::OnGetMinMaxInfo(info);
}

LRESULT CMainFrame::OnQuietUserMessage(WPARAM, LPARAM)
{
    return 0;
}

int CMainFrame::CFrameTableLink::DrawAvatar(int chair, HDC dc, int w, int h)
{
    CAvatarFrame* avatar = m_pFrame->GetAvatarFrame(chair);
    return avatar != nullptr ? avatar->DrawAvatar(dc, 0, 0, w, h) : 0;
}
