// The frame's handlers of the messages that set the table up and open a hand: the base
// information that makes the client game object, the table state, fan tables, order, wind, the
// new hand and its answer, wall, deal, the turn offer, stakes, quit-state words and trusteeship.
// Each checks what it reads against the body and hands the record to the game object.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/game/MahjongClientObj.h"
#include "client/game/TableEnv.h"
#include "client/windows/AvatarFrame.h"
#include "client/windows/AvatarWnd.h"
#include "client/windows/CtrlTimer.h"
#include "client/windows/DlgMultipleScore.h"
#include "client/windows/ResultWnd.h"
#include "client/windows/ScoreWnd.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"
#include "platform/net/ServerMessage.h"
#include "rules/MessageView.h"

#include <cstring>
#include <new>

namespace {

constexpr DWORD kScramblingOffset = 188;
constexpr DWORD kTableFlagsOffset = 128;
constexpr DWORD kFlagKeepOption = 0x200;
constexpr DWORD kFlagAutoReady = 0x40;
constexpr DWORD kNewHandScoresOffset = 8;
constexpr DWORD kNewHandRowsOffset = 384;
constexpr DWORD kNewHandRowSize = 656;
constexpr DWORD kNewHandAnswer = 0x8000B008;
// The turn offer's guard names its place with a fixed number, so that the log line is the same in
// every build and can be searched for.
constexpr int kTurnOfferGuardLine = 6080;
constexpr int kReadyButton = 0;         // command 169

DWORD Word(const ServerMessage& message, int k)
{
    return CBodyReader(&message).U32Or(DWORD(k) * 4);
}

}  // namespace

CMahjongClientObj* CMainFrame::RequireGame(const ServerMessage& message, LPCSTR handler)
{
    if (m_pGame == nullptr)
        TheLog().Printf("【CMainFrame::%s】0x%08X before the base information: no game at the table; dropped", handler,
                        message.m_dwId);
    return m_pGame;
}

CMahjongClientPlayer* CMainFrame::MessagePlayer(const ServerMessage& message, int chair, LPCSTR handler)
{
    CMahjongClientPlayer* player = m_pGame ? m_pGame->ClientPlayer(chair) : nullptr;
    if (player == nullptr)
        TheLog().Printf("【CMainFrame::%s】0x%08X names chair %d, not a seat of the table; refused", handler,
                        message.m_dwId, chair);
    return player;
}

void CMainFrame::Redraw(DWORD layers)
{
    m_canvas.PostDirty(layers);
    if (m_hWnd)
        InvalidateRect(nullptr, FALSE);
}

int CMainFrame::OwnChair() const
{
    return theApp.GetOwnChair();
}

// The game object reads the own chair and the watcher flag from the table environment: every
// change of seat or watch mode must reach it, or seats stay placed around the old chair.
void CMainFrame::SyncTableSeat()
{
    TheTableLock().Lock();
    TableEnv& env = TheTableEnv();
    env.ownChair = OwnChair();
    env.watcher = theApp.m_bWatcher != FALSE;
    TheTableLock().Unlock();
}

void CMainFrame::FillTableEnv()
{
    TableEnv& env = TheTableEnv();
    env.theme = theApp.GetTableTheme().GetTheme();
    env.canvas = &m_canvas;
    env.sprites = &m_canvas.Sprites();
    SyncTableSeat();
    env.ready = m_bReady != FALSE;
    ConnectTableEnv();
}

void CMainFrame::OnReqBaseInfo(ServerMessage& message)
{
    MahJongInitParam param{};
    const CBodyReader body(&message);
    param.gameMode = LONG(body.U32Or(0));
    param.word1 = LONG(body.U32Or(4));
    param.playerCount = LONG(body.U32Or(8));
    param.tileSetFlags = body.U32Or(12) & 0x7F;
    for (int k = 0; k < 4; ++k)
        param.words4to7[k] = LONG(body.U32Or(16 + 4 * DWORD(k)));
    param.sender = static_cast<CMsgSender*>(&m_sender);
    if (param.playerCount < 1 || param.playerCount > kMaxPlayers) {
        TheLog().Printf("【CMainFrame::OnReqBaseInfo】player count %ld refused", long(param.playerCount));
        return;
    }
    if (m_pGame == nullptr && !CreateGame(param))
        return;
    TheTableLock().Lock();
    // Each seat is placed on the screen again from the own seat's turn position.
    const CMahjongClientPlayer* own = m_pGame->OwnPlayer();
    m_pGame->PlaceSeats(own != nullptr ? own->GetTurnPosition() : 0);
    for (int chair = 0; chair < TableSeatCount(); ++chair)
        DestroyChild(m_pAvatarFrame[chair]);
    TheTableLock().Unlock();
}

bool CMainFrame::CreateGame(const MahJongInitParam& param)
{
    // The render thread paints the game, its players and the table's settings under the table
    // lock: they are made and published under it.
    TheTableLock().Lock();
    FillTableEnv();
    CMahjongClientObj* game = new (std::nothrow) CMahjongClientObj;
    const bool made = game != nullptr && game->InitInstance(&param);
    if (made) {
        // Without it the offers of the table never reach the buttons and groups.
        game->SetActionUi(GetActionUi());
        m_pGame = game;
    }
    TheTableLock().Unlock();
    if (made)
        return true;
    TheLog().Printf("【CMainFrame::OnReqBaseInfo】obj(0x%p)", static_cast<void*>(game));
    delete game;
    ::PostQuitMessage(1);
    return false;
}

void CMainFrame::OnTableState(ServerMessage& message)
{
    theApp.m_bIsEncode = BOOL(Word(message, kScramblingOffset / 4) != 0);
    if (RequireGame(message, "OnTableState") == nullptr)
        return;
    m_pGame->OnSetup(message);
    // The seats show their stake counters by the rule flags.
    ConnectTableEnv();
    if (!theApp.m_bWatcher && !theApp.m_bLaunchOption && m_pGame->GetSeatReady(OwnChair()) == 0)
        ShowTableButton(kReadyButton, SW_SHOW);
    const DWORD flags = Word(message, kTableFlagsOffset / 4);
    if ((flags & kFlagKeepOption) == 0)
        m_nPendingOption = 0;
    if (flags & kFlagAutoReady)
        OnReady();
    Redraw(ANIM_LAYER_BACKGROUND);
}

void CMainFrame::OnReadyReply(ServerMessage& message)
{
    if (RequireGame(message, "OnReadyReply") == nullptr)
        return;
    m_pGame->OnReadyReply(message);
    if (LONG(Word(message, 0)) == OwnChair()) {
        ShowTableButton(kReadyButton, SW_HIDE);
        if (m_hWnd && IsIconic())
            ShowWindow(SW_RESTORE);
        if (m_pResultWnd != nullptr)
            m_pResultWnd->Show(nullptr, 0);
        ClearInPlayAnimations();
        m_pGame->SetSeatReady(OwnChair(), 1);
        // The reply cleared the seat's trusteeship marks: the button must not go on offering to
        // leave a trusteeship that a click would ask to enter. A request for the seat back still
        // waits for its own answer.
        if (!theApp.m_bWatcher)
            ShowOwnTrusteeship();
    }
    m_nPendingOption = 0;
    std::memset(m_aOptionBlock, 0, sizeof(m_aOptionBlock));
    Redraw(ANIM_LAYER_BACKGROUND);
}

void CMainFrame::OnFanTables(ServerMessage& message)
{
    if (RequireGame(message, "OnFanTables") == nullptr)
        return;
    const int length = int(message.m_dwLength - 8);
    m_pGame->SetFanTree(Word(message, 0), Word(message, 1), message.Body() + 8, length);
}

void CMainFrame::OnOrder(ServerMessage& message)
{
    if (RequireGame(message, "OnOrder") == nullptr)
        return;
    m_pGame->OnOrder(message);
    Redraw(ANIM_LAYER_SCENE);
}

void CMainFrame::OnWind(ServerMessage& message)
{
    if (RequireGame(message, "OnWind") == nullptr)
        return;
    m_pGame->OnWind(message);
    Redraw(ANIM_LAYER_BACKGROUND);
}

void CMainFrame::OnWatcherView(ServerMessage& message)
{
    if (!theApp.m_bWatcher || LONG(Word(message, 0)) != OwnChair())
        return;
    if (RequireGame(message, "OnWatcherView") == nullptr)
        return;
    m_pGame->OnWatcherView(message);
    m_pGame->RelayoutSeats(true);
    Redraw(ANIM_LAYER_SCENE);
    TheLog().Printf("【CMainFrame::OnWatcherView】the hand of chair %d shown", OwnChair());
}

void CMainFrame::OnNewHandMessage(ServerMessage& message)
{
    m_bDealEndDue = FALSE;
    SetMouseHandler(nullptr, 0xFF);
    if (m_pClock != nullptr) {
        m_pClock->Stop();
        m_pClock->ShowWindow(SW_HIDE);
    }
    FlashIfInBackground();
    HideClaimGroups();
    ShowTableButton(1, SW_HIDE);
    ShowTableButton(3, SW_HIDE);
    ShowTableButton(2, SW_HIDE);
    EnableTableButton(14, FALSE);
    EnableTableButton(12, FALSE);
    if (m_pGame != nullptr) {
        m_pGame->OnNewHand(message);
        Redraw(ANIM_LAYER_SCENE);
        TheTableLock().Lock();
        ForgetCurrentDiscard();
        if (CMahjongClientTile* own = m_pGame->GetPickTile())
            own->m_nHint = 0;
        TheTableLock().Unlock();
    } else {
        TheLog().Printf("【CMainFrame::OnNewHandMessage】new hand before the base information; answered only");
    }
    m_nBestResultRow = BestResultRow(message, TableSeatCount());
    AddHandToScores(message);
    DWORD shown = 0;
    if (m_pResultWnd != nullptr)
        shown = m_pResultWnd->Show(reinterpret_cast<const BYTE*>(&message), size_t(message.TotalSize())) ? 1 : 0;
    const DWORD answer[2] = {DWORD(OwnChair()), shown};
    FramePtr reply = MakeFrame(kNewHandAnswer, answer, sizeof(answer), 1);
    // The table waits for every seat's answer, a spectator's too: the spectator's rule of the send
    // operation would keep it, so it goes to the socket directly.
    if (theApp.m_bWatcher)
        RequestSocket().SendRequest(reply.get());
    else
        SendMsg(reply.get());
}

void CMainFrame::AddHandToScores(const ServerMessage& message)
{
    if (m_pScoreWnd == nullptr || (theApp.m_bWatcher && !theApp.m_bWatcherScores))
        return;
    const CBodyReader body(&message);
    const BYTE* scores = body.Bytes(kNewHandScoresOffset, sizeof(LONG) * kMaxPlayers);
    if (scores == nullptr) {
        TheLog().Printf("【CMainFrame::AddHandToScores】new hand of %u body bytes has no scores", message.m_dwLength);
        return;
    }
    LONG values[kMaxPlayers] = {};
    std::memcpy(values, scores, sizeof(values));
    const BYTE* block = nullptr;
    if (m_nBestResultRow >= 0)
        block = body.Bytes(kNewHandRowsOffset + DWORD(m_nBestResultRow) * kNewHandRowSize, kNewHandRowSize);
    // The score window is emptied together with the hand count, so its rows count the hands.
    m_pScoreWnd->AddRecord(m_pScoreWnd->GetRecordCount() - 1, block, values, TableSeatCount());
    // One line a hand: what the score history holds is then read from the log.
    const int hands = m_pScoreWnd->GetRecordCount() - 1;
    const ScoreRecord& row = m_pScoreWnd->GetRecord(hands - 1);
    TheLog().Printf("【CMainFrame::AddHandToScores】%d hands in the score history, the last %ld %ld %ld %ld", hands,
                    long(row.nScore[0]), long(row.nScore[1]), long(row.nScore[2]), long(row.nScore[3]));
}

int CMainFrame::BestResultRow(const ServerMessage& message, int playerCount)
{
    const CBodyReader body(&message);
    int best = -1;
    LONG bestScore = -1;
    for (int row = 0; row < playerCount && row < kMaxPlayers; ++row) {
        const DWORD at = kNewHandRowsOffset + DWORD(row) * kNewHandRowSize;
        DWORD score = 0;
        if (!body.Has(at, kNewHandRowSize) || !body.U32(at + 8, &score))
            break;
        if (LONG(score) > bestScore) {
            bestScore = LONG(score);
            best = row;
        }
    }
    return best;
}

void CMainFrame::OnQuitStateWords(ServerMessage& message)
{
    theApp.SetQuitState(int(Word(message, 0)), int(Word(message, 1)));
}

void CMainFrame::OnStakeRequest(ServerMessage& message)
{
    if (m_pAvatarWnd != nullptr && m_pAvatarWnd->GetSafeHwnd())
        m_pAvatarWnd->ShowWindow(SW_HIDE);
    m_nStakeRequest[0] = Word(message, 1);
    m_nStakeRequest[1] = Word(message, 2);
    if (m_pMultipleScore != nullptr) {
        m_pMultipleScore->Show(int(m_nStakeRequest[0]), int(m_nStakeRequest[1]));
        if (m_pMultipleScore->GetSafeHwnd() && m_pMultipleScore->IsWindowVisible())
            m_pMultipleScore->m_bPending = 1;
    }
    FlashIfInBackground();
}

void CMainFrame::OnStakes(ServerMessage& message)
{
    if (RequireGame(message, "OnStakes") == nullptr)
        return;
    const DWORD base = Word(message, 4);
    TheTableLock().Lock();
    for (int chair = 0; chair < m_pGame->GetPlayerCount(); ++chair) {
        const DWORD shift = Word(message, chair);
        CMahjongPlayer* player = m_pGame->GetSeatPlayer(chair);
        if (player == nullptr)
            continue;
        // A shift past the word's width would be undefined: refused and the value left alone.
        if (shift > 30) {
            TheLog().Printf("【CMainFrame::OnStakes】chair %d: shift %u refused", chair, shift);
            continue;
        }
        player->SetStakeMultiple(int(base << shift));
    }
    TheTableLock().Unlock();
    // Once a hand: the log says which multiples the seats show.
    TheLog().Printf("【CMainFrame::OnStakes】stakes shown: base %u, shifts %u %u %u %u", base, Word(message, 0),
                    Word(message, 1), Word(message, 2), Word(message, 3));
    Redraw(ANIM_LAYER_BACKGROUND);
}

void CMainFrame::OnSeatAnimationMessage(ServerMessage& message)
{
    const LONG chair = LONG(Word(message, 0));
    if (MessagePlayer(message, chair, "OnSeatAnimationMessage") == nullptr)
        return;
    PlaySeatAnimation(chair, 1, 2);
}

void CMainFrame::OnBuildWallMessage(ServerMessage& message)
{
    if (RequireGame(message, "OnBuildWallMessage") == nullptr)
        return;
    TheTableLock().Lock();
    m_pGame->NewHand();
    // The ready hint the render thread paints starts from the lifted tile.
    m_pLiftedTile = nullptr;
    TheTableLock().Unlock();
    m_pGame->OnBuildWall(message);
    m_canvas.ClearText();
    Redraw(ANIM_LAYER_SCENE);
}

void CMainFrame::OnDealMessage(ServerMessage& message)
{
    if (RequireGame(message, "OnDealMessage") == nullptr)
        return;
    m_pGame->OnDeal(message);
    m_bDealEndDue = TRUE;
}

void CMainFrame::OnReqRequest(ServerMessage& message)
{
    // A turn that goes wrong half-way is logged and dropped; the next turn offer starts afresh.
    try {
        TakeTurnOffer(message);
    } catch (...) {
        TheLog().Printf("[exception]CMainFrame::OnReqRequest,line=%d", kTurnOfferGuardLine);
    }
}

void CMainFrame::TakeTurnOffer(ServerMessage& message)
{
    if (RequireGame(message, "OnReqRequest") == nullptr)
        return;
    m_bDealEndDue = FALSE;  // play has begun, with or without its notice
    const LONG chair = LONG(Word(message, 0));
    CMahjongClientPlayer* player = MessagePlayer(message, chair, "OnReqRequest");
    if (player == nullptr)
        return;
    const bool own = chair == OwnChair();
    const DWORD seq = Word(message, 1);
    const bool repeated = own && m_dwShownOwnOffer != 0 && seq == m_dwShownOwnOffer;
    ForgetOwnOffer();
    if (own && player->IsAutoPlay() && !player->QueryFlag()) {
        // The table plays the seat: the offer waits here, for a player who takes the seat back
        // before the table has answered it.
        m_keptOffer = CopyFrame(&message);
        return;
    }
    const DWORD flags = Word(message, 2);
    if (repeated) {
        RepeatOwnOffer(message, *player, flags);
        return;
    }
    StartOfferCountdown(*player, flags, LONG(Word(message, 3)));
    if (own && !theApp.m_bWatcher)
        m_dwShownOwnOffer = seq;
    const int answered = m_pGame->OnActionOffer(message);
    // The own turn is played on the hand (or on the groups just offered): nothing else routes
    // the first turn's clicks there while the deal's last step is not animated.
    if (own && !theApp.m_bWatcher && (flags & 0x20) && !m_bDeclaring)
        RouteToPlayHandler();
    if (!answered && own && !theApp.m_bWatcher && player->GetClaimState() != 1 && player->GetClaimState() != 2 &&
        player->QueryFlag() && !IsTakingSeatBack())
        AutoAct();
}

void CMainFrame::StartOfferCountdown(const CMahjongClientPlayer& player, DWORD flags, LONG seconds)
{
    if (seconds <= 0)
        return;
    m_nCountdown = (theApp.m_bWatcher && (flags & 0x20) == 0) ? 0 : seconds;
    if (m_nCountdown == 0)
        StopCountdown();
    else
        StartCountdown(player.GetDisplayPosition(), int(seconds));
}

// The table made the offer shown again (it handed the seat back): the offer still open counts
// down anew, one already answered is left alone. Showing it again would answer it twice.
void CMainFrame::RepeatOwnOffer(const ServerMessage& message, const CMahjongClientPlayer& player, DWORD flags)
{
    const DWORD seq = Word(message, 1);
    m_dwShownOwnOffer = seq;
    const bool open = m_pGame->GetActionSeq() == seq && m_pGame->GetActionFlags() != 0;
    TheLog().Printf("【CMainFrame::OnReqRequest】offer %u made again, %s", seq, open ? "counted down anew" : "already answered");
    if (open)
        StartOfferCountdown(player, flags, LONG(Word(message, 3)));
}

void CMainFrame::ForgetOwnOffer()
{
    m_keptOffer.reset();
    m_dwShownOwnOffer = 0;
}

void CMainFrame::OnTableUpdateMessage(ServerMessage& message)
{
    if (RequireGame(message, "OnTableUpdateMessage") == nullptr)
        return;
    FlashIfInBackground();
    m_pGame->OnTableUpdate(message);
    Redraw(ANIM_LAYER_SCENE);
}

void CMainFrame::OnResultRefresh(ServerMessage& message)
{
    if (m_pResultWnd != nullptr)
        m_pResultWnd->SetAdvertRecord(reinterpret_cast<const BYTE*>(&message), size_t(message.TotalSize()));
}

void CMainFrame::ShowTableButton(int index, int show)
{
    if (index >= 0 && index < kTableButtons && m_buttons[index].GetSafeHwnd())
        m_buttons[index].ShowWindow(show);
}

void CMainFrame::EnableTableButton(int index, BOOL enable)
{
    if (index >= 0 && index < kTableButtons && m_buttons[index].GetSafeHwnd())
        m_buttons[index].EnableWindow(enable);
}
