// The frame's handlers for the end of a hand and the messages around it: the win with its banner,
// the option check, the counter reply, quick phrases, the game information and the table
// notifications, whose sub-code 16 sets the game windows up.

#include "client/app/MahJongApp.h"
#include "client/app/Notices.h"
#include "client/frame/HandEndRules.h"
#include "client/frame/MainFrame.h"
#include "client/game/ClientPlayer.h"
#include "client/game/MahjongClientObj.h"
#include "client/game/TableEnv.h"
#include "client/windows/CtrlTimer.h"
#include "client/windows/HelpWnd.h"
#include "client/windows/ResultWnd.h"
#include "client/windows/ScoreWnd.h"
#include "client/windows/ThemeSoundWnd.h"
#include "platform/log/LogFile.h"
#include "rules/MahJongObj.h"
#include "rules/MahjongPlayer.h"

#include <cstring>

namespace {

// These handlers turn server messages into what the table shows and plays, reading words at fixed
// byte offsets of the message body. A win stores its banner in m_inPlayAnims and m_inPlayRecords,
// which notification 17 plays again while server input is held back. Notification 3 opens play,
// and the deal-end sprite it may start is removed by FinishDealEnd. Notification 16 builds the
// game windows and table objects and then sets m_bReady. State shared with the render thread is
// changed under the table lock or the sprite list's lock.
constexpr COLORREF kChatColour = 0xFF0000;
constexpr int kChatSize = 8;
constexpr UINT kCounterLineText = 13156;
constexpr UINT kOwnCounterLineText = 13157;
constexpr UINT kOptionOnTip = 13120;
constexpr UINT kOptionOffTip = 13128;
constexpr UINT kTrusteeshipTip = 13256;
constexpr UINT kTrusteeshipQuestion = 13264;
constexpr DWORD kGameInfoSettingOffset = 132;
constexpr DWORD kScoreRowsOffset = 2024;
constexpr DWORD kScoreRowSize = 692;
constexpr DWORD kTextOffset = 4;
constexpr UINT kSilenceWatchMs = 1000;
// The quick-phrase bubble's point for each display position.
constexpr POINT kBubblePoints[4] = {{120, 250}, {380, 90}, {640, 250}, {380, 430}};

DWORD Word(const ServerMessage& message, DWORD offset)
{
    return CBodyReader(&message).U32Or(offset);
}

}  // namespace

// Both chairs must be occupied before anything changes. The game object takes the message before
// the voice field and the win facts are read, so those reads see its state after the update.
void CMainFrame::OnWinShown(ServerMessage& message)
{
    const CBodyReader body(&message);
    const int winner = int(body.U32Or(0));
    const int from = int(body.U32Or(4));
    CMahjongPlayer* winnerPlayer = SeatPlayer(winner);
    if (winnerPlayer == nullptr || SeatPlayer(from) == nullptr) {
        TheLog().Printf("【CMainFrame::OnWinShown】chairs %d and %d are not both at the table: ignored", winner, from);
        return;
    }
    HideClaimGroups();
    // The win ends the deal phase, so a start notice arriving after it must not run the deal-end
    // animation in BeginPlay.
    m_bDealEndDue = FALSE;
    CMahjongClientObj* game = ClientGame();
    if (game)
        game->OnWinShown(message);
    TheLog().Printf("【CMainFrame::OnWinShown】chair %d wins on chair %d's tile", winner, from);
    const int voiceField = int(winnerPlayer->GetInfoWord(0));
    // With an extra word of 0 the win is only spoken: no banner is built and nothing joins the
    // lists that notification 17 replays.
    if (message.Extra() == 0) {
        PlayVoice(5, 0, voiceField, theApp.GetSettings()->Language, 0);
        return;
    }
    m_canvas.PostDirty(ANIM_LAYER_SCENE);
    WinFacts facts;
    facts.winner = winner;
    facts.from = from;
    facts.flags = body.U32Or(12);
    facts.mode = int(m_pGame->GetInitParam().gameMode);
    facts.ownSeat = theApp.GetOwnChair();
    facts.watcher = theApp.m_bWatcher != FALSE;
    facts.kongTile = m_pGame->IsKongTile(TileCode(body.U32Or(8))) != 0;
    const WinDisplay display = BuildWinDisplay(facts, &m_animSink);
    m_nWinAnimId = m_canvas.Sprites().Add(display.sprite);
    TheLog().Printf("【CMainFrame::OnWinShown】chair %d wins from chair %d; banner sprite %u", winner, from,
                    unsigned(m_nWinAnimId));
    // An id of 0 means there is no sprite to start. Id and record are pushed together so that both
    // lists describe the same banners: the ids are used to start them, the records to measure
    // their length.
    if (m_nWinAnimId != 0) {
        m_canvas.Sprites().Start(m_nWinAnimId);
        m_inPlayAnims.push_back(m_nWinAnimId);
        m_inPlayRecords.push_back(display.sprite);
    }
    PlayVoice(5, display.voice, voiceField, theApp.GetSettings()->Language, 0);
}

// Gathers the message's counter and allowed word, the client's current counter and what is still
// on offer on screen. OptionCheckPasses decides from these whether the frame passes for the
// player.
void CMainFrame::OnOptionCheck(ServerMessage& message)
{
    CMahjongClientObj* game = ClientGame();
    if (game == nullptr)
        return;
    const DWORD counter = Word(message, 4);
    const DWORD allowed = Word(message, 8);
    const DWORD current = game->GetActionSeq();
    std::vector<DWORD> offered;
    for (int i = 0; i < m_nGroupCount; ++i) {
        if (m_groups.IsVisible(i))
            offered.push_back(m_groups.Kind(i));
    }
    // An enabled button 2 stands for a win offer. The handle is tested first because
    // IsWindowEnabled needs a window.
    const bool winOffered = m_buttons[2].GetSafeHwnd() && m_buttons[2].IsWindowEnabled();
    if (OptionCheckPasses(counter, current, allowed, winOffered, offered))
        OnPass();
}

// With a nonzero extra word the player's counter drops by one, the countdown grows and a chat line
// names that player. The second line, with the word at byte 8, appears only for the client's own
// chair, whatever the extra word is.
void CMainFrame::OnCounterReply(ServerMessage& message)
{
    const CBodyReader body(&message);
    const int chair = int(body.U32Or(0));
    CMahjongPlayer* player = SeatPlayer(chair);
    if (player == nullptr) {
        TheLog().Printf("【CMainFrame::OnCounterReply】chair %d is not at the table: ignored", chair);
        return;
    }
    const DWORD amount = body.U32Or(4);
    if (message.Extra() != 0) {
        TheTableLock().Lock();
        player->AdjustCounter(-1);
        TheTableLock().Unlock();
        LengthenCountdown(DisplayPositionOfChair(chair), amount);
        CString format, line;
        format.LoadString(kCounterLineText);
        line.Format(format, player->GetName(), player->GetSecondName(), int(amount));
        AppendChatLine(line, kChatColour, kChatSize);
    }
    if (chair == theApp.GetOwnChair() && !theApp.m_bWatcher) {
        CString format, line;
        format.LoadString(kOwnCounterLineText);
        line.Format(format, int(body.U32Or(8)));
        AppendChatLine(line, kChatColour, kChatSize);
    }
}

// The seconds are added straight to the sprite's frame count, so one frame stands for one second.
// With nFrames 15, nFrame 10 and 20 seconds added, nFrames becomes 35 and the clock restarts at
// 25. If there is no counter, or it belongs to another position, nothing changes.
void CMainFrame::LengthenCountdown(int position, DWORD seconds)
{
    CAnimSpriteList& sprites = m_canvas.Sprites();
    int left = 0;
    // The lock covers both the lookup and the change, so the render thread cannot alter the list
    // in between. The clock is started only after it is released.
    sprites.Lock();
    AnimSprite* counter = m_nCounterSprite != 0 ? sprites.Find(m_nCounterSprite) : nullptr;
    if (counter != nullptr && counter->nUser == DWORD(position)) {
        counter->nFrames += seconds;
        left = int(counter->nFrames - counter->nFrame);
    }
    sprites.Unlock();
    // The clock shows what the counter now holds.
    if (left > 0 && m_pClock != nullptr)
        m_pClock->Start(position, left);
}

void CMainFrame::OnPhrase(ServerMessage& message)
{
    const CBodyReader body(&message);
    const int chair = int(body.U32Or(0));
    if (SeatPlayer(chair) == nullptr) {
        TheLog().Printf("【CMainFrame::OnPhrase】chair %d is not at the table: ignored", chair);
        return;
    }
    const int position = DisplayPositionOfChair(chair);
    const DWORD phrase = body.U32Or(32);
    const DWORD id = m_canvas.Sprites().Add(BuildPhraseBubble(kBubblePoints[position & 3], phrase, &m_animSink));
    if (id != 0)
        m_canvas.Sprites().Start(id);
    m_nLastSpeaker = position;
    // The setting silences only the voice; the bubble and m_nLastSpeaker are handled either way.
    if (theApp.GetSettings()->ThemeSound)
        PlayVoice(1, int(phrase), int(body.U32Or(24)), int(body.U32Or(28)), 0);
}

void CMainFrame::OnGameInfo(ServerMessage& message)
{
    const CBodyReader body(&message);
    // A message the table refuses changes nothing here either: no rows, no question.
    CMahjongClientObj* game = ClientGame();
    if (game != nullptr && !game->OnStateSync(message)) {
        TheLog().Printf("【CMainFrame::OnGameInfo】game information of %u bytes refused by the table",
                        unsigned(message.m_dwLength));
        return;
    }
    // The score window's rows are the hand counter: emptied here, filled from the body below.
    if (m_pScoreWnd)
        m_pScoreWnd->Reset();
    StartHandEndFlash();
    GameSettings* settings = theApp.GetSettings();
    const DWORD setting = body.U32Or(kGameInfoSettingOffset);
    // Has is asked because U32Or also returns a value for a word the body lacks, and that fallback
    // must not overwrite the setting.
    if (!theApp.m_bWatcher && body.Has(kGameInfoSettingOffset, 4) && LONG(setting) != settings->Watchable) {
        settings->Watchable = LONG(setting);
        SetOptionButton(settings->Watchable);
    }
    // Only rows the body holds are handed on.
    const DWORD rows = body.U32Or(4);
    // The length is tested before subtracting because the DWORD difference would wrap for a short
    // body. A body of 4792 bytes leaves 2768 after the offset, room for four rows of 692; if six
    // are announced, four are taken.
    const DWORD room = body.Length() > kScoreRowsOffset ? (body.Length() - kScoreRowsOffset) / kScoreRowSize : 0;
    if (rows > room)
        TheLog().Printf("【CMainFrame::OnGameInfo】%u score rows announced, %u in the body", rows, room);
    const DWORD taken = rows < room ? rows : room;
    for (DWORD row = 0; row < taken && m_pScoreWnd != nullptr; ++row) {
        ScoreRecord record{};
        std::memcpy(&record, body.Bytes(kScoreRowsOffset + row * kScoreRowSize, kScoreRowSize), sizeof(record));
        m_pScoreWnd->AddRow(record);
    }
    if (!theApp.m_bWatcher) {
        if (body.U32Or(0) == 1)
            m_buttons[13].EnableWindow(FALSE);
        // Button 14 switches to frames 4 to 7, the second half of its eight-frame image;
        // SetTableButtonFrames gave it the first half.
        CSkinButton& trusteeship = m_buttons[14];
        const int ones[4] = {1, 1, 1, 1};
        const int off[4] = {4, 5, 6, 7};
        trusteeship.EnableWindow(TRUE);
        trusteeship.SetStateFrames(off, ones);
        CString tip, question;
        tip.LoadString(kTrusteeshipTip);
        if (trusteeship.GetSafeHwnd())
            theApp.GetToolTipRelay().AddTool(trusteeship.GetSafeHwnd(), tip, nullptr);
        question.LoadString(kTrusteeshipQuestion);
        const int answer = ShowMessage(question, 1);
        // The table may have closed while the question was up.
        if (m_hWnd == nullptr)
            return;
        if (answer == 1)
            OnTrusteeship();
    }
    m_canvas.PostDirty(ANIM_LAYER_BACKGROUND);
    Invalidate(FALSE);
}

// A body of four bytes or fewer holds the code alone and is dropped. Codes 10 and 11 only store
// their text, and a code not listed here is ignored.
void CMainFrame::NotifyWithText(DWORD code, const ServerMessage& message)
{
    if (message.m_dwLength <= kTextOffset)
        return;
    // The text ends at its zero or at the body's end, whichever comes first.
    const CString text = CBodyReader(&message).Text(kTextOffset);
    switch (code) {
    case 8: AppendChatLine(text, kChatColour, kChatSize); break;
    case 9:
        if (m_pHelpWnd != nullptr)
            m_pHelpWnd->SetAddress(text);
        break;
    case 10: m_strNotice1 = LPCSTR(text); break;
    case 11: m_strNotice2 = LPCSTR(text); break;
    case 15: ShowMessage(text, 0); break;
    default: break;
    }
}

void CMainFrame::OnTableNotify(ServerMessage& message)
{
    const DWORD code = Word(message, 0);
    m_nNotifyCode = code;
    switch (code) {
    // The banners recorded by OnWinShown start again and the clock is put away. Server input is
    // held for the longest of them, so the next message does not cut in.
    case 17: {
        for (DWORD id : m_inPlayAnims)
            m_canvas.Sprites().Start(id);
        const DWORD longest = LongestAnimation(m_inPlayRecords);
        if (m_pClock != nullptr && m_pClock->GetSafeHwnd()) {
            m_pClock->Stop();
            m_pClock->ShowWindow(SW_HIDE);
        }
        if (longest > 0)
            PauseServerInput(int(longest));
        break;
    }
    case 2:
        PlayVoice(5, 11, -1, 0, 0);
        PauseServerInput(2000);
        // Buttons 11 and 13 go off for a seated player until BeginPlay enables them again; a
        // watcher's buttons are left as they are.
        if (!theApp.m_bWatcher) {
            m_buttons[11].EnableWindow(FALSE);
            m_buttons[13].EnableWindow(FALSE);
            if (m_pThemeSoundWnd != nullptr && m_pThemeSoundWnd->GetSafeHwnd())
                m_pThemeSoundWnd->ShowWindow(SW_HIDE);
        }
        break;
    case 3:
        BeginPlay();
        break;
    case 5:
        theApp.m_bWatcherScores = TRUE;
        break;
    case 12:
        if (m_pScoreWnd)
            m_pScoreWnd->Reset();
        break;
    case 13: {
        const DWORD pause = Word(message, 4);
        // PauseServerInput is given an int, so values above 0x7FFFFFFF, which would turn negative,
        // are left out along with zero. A word of 1500 is used; 0x80000000 is ignored.
        if (pause > 0 && pause <= 0x7FFFFFFF)
            PauseServerInput(int(pause));
        break;
    }
    case 16:
        SetUpGameWindows();
        break;
    default:
        NotifyWithText(code, message);
        break;
    }
}

void CMainFrame::BeginPlay()
{
    m_canvas.PostDirty(ANIM_LAYER_BACKGROUND);
    // The hand is laid down and stood up sorted once, after its deal. The notice at another time
    // (a second one, or one at the hand's end just before the result lays the hands open) leaves
    // the hands as they lie.
    if (m_bDealEndDue) {
        m_bDealEndDue = FALSE;
        m_nDealEndSprite = m_canvas.Sprites().Add(BuildNoticeAnimation(&m_animSink));
        if (m_nDealEndSprite != 0)
            m_canvas.Sprites().Start(m_nDealEndSprite);
    }
    PlayVoice(5, 17, -1, 0, 0);
    PauseServerInput(600);
    if (!theApp.m_bWatcher) {
        m_buttons[11].EnableWindow(TRUE);
        m_buttons[13].EnableWindow(TRUE);
        m_buttons[14].EnableWindow(TRUE);
    }
    m_buttons[12].EnableWindow(!theApp.m_bWatcher);
}

// An id of 0 means no deal-end sprite is held, so a repeated call returns at once.
void CMainFrame::FinishDealEnd()
{
    if (m_nDealEndSprite == 0)
        return;
    // Its removal runs the sink's step on this thread; the sink works under the table lock.
    TheTableLock().Lock();
    m_canvas.Sprites().Remove(m_nDealEndSprite);
    m_nDealEndSprite = 0;
    TheTableLock().Unlock();
}

// Each window is made only while its pointer is null, so a second notification 16 repeats the
// wiring without making duplicates. A result window that cannot be made ends the program, while a
// failed score window or skin chooser is logged and the set-up goes on.
void CMainFrame::SetUpGameWindows()
{
    SetDisplayPositions();
    SetTimer(kTimerKeepAlive, kSilenceWatchMs, nullptr);
    MakeTableObjects();
    if (!m_pResultWnd) {
        // The result window is handed the address of m_nFrameState, so the frame must outlive it.
        m_pResultWnd = new CResultWnd(this, &m_nFrameState);
        if (!m_pResultWnd->CreateWnd()) {
            TheLog().Printf("【CMainFrame::OnReqBaseInfo】create result wnd failed!");
            DestroyChild(m_pResultWnd);
            ::PostQuitMessage(1);
            return;
        }
    }
    if (!m_pScoreWnd) {
        m_pScoreWnd = new CScoreWnd(this, &theApp.GetToolTipRelay());
        if (!m_pScoreWnd->CreateWnd()) {
            TheLog().Printf("【CMainFrame::OnReqBaseInfo】create score wnd failed!");
            DestroyChild(m_pScoreWnd);
        }
    }
    // OnCreate called this before the result and score windows existed, so it runs again now.
    ConnectChildren();
    if (m_pSkinStyle == nullptr && !CreateSkinStyle())
        TheLog().Printf("【CMainFrame::OnReqBaseInfo】create score wnd failed!");
    // The help window also needs the game object. If it cannot be made, the set-up stops here and
    // m_bReady is not set by this call.
    if (m_pGame != nullptr && m_pHelpWnd == nullptr) {
        m_pHelpWnd = new CHelpWnd(this);
        if (!m_pHelpWnd->CreateWnd()) {
            TheLog().Printf("【CMainFrame::OnReqBaseInfo】create help wnd failed!");
            DestroyChild(m_pHelpWnd);
            return;
        }
    }
    RegisterWithSoundObject();
    ApplySkin(theApp.GetSettings()->SkinBack);
    m_bReady = TRUE;
    // From here the seats paint their panels, names and avatars.
    TheTableLock().Lock();
    TheTableEnv().ready = true;
    TheTableLock().Unlock();
    UpdatePlaceholders();
    m_buttons[4].EnableWindow(TRUE);
    m_buttons[6].EnableWindow(TRUE);
    // A resize before the set-up (a maximise while the table was joined) was not laid out.
    FollowClientSize();
    m_canvas.PostDirty(ANIM_LAYER_BACKGROUND);
    Invalidate(FALSE);
}

// Tiles that exist are kept and only null slots are filled, so the set-up can be repeated. The
// loop variable is a reference to the pointer, which is how a new tile gets into m_pFrameTiles.
void CMainFrame::MakeTableObjects()
{
    CMahjongClientObj* game = ClientGame();
    // The render thread paints the hint and the groups under the table lock.
    TheTableLock().Lock();
    for (CMahjongClientTile*& tile : m_pFrameTiles) {
        if (tile != nullptr)
            continue;
        tile = new CMahjongClientTile(game);
        tile->SetView(kFrameTileView);
    }
    m_groups.MakeMissing(game);
    TheTableLock().Unlock();
}

void CMainFrame::FreeTableObjects()
{
    TheTableLock().Lock();
    // The count and the hovered group are reset before the groups are freed, all under one lock,
    // so the render thread cannot reach a group that is gone.
    m_nGroupCount = 0;
    m_nHoverGroup = kNoOption;
    m_groups.Free();
    for (CMahjongClientTile*& tile : m_pFrameTiles) {
        delete tile;
        // Null marks the slot as empty, so a later MakeTableObjects fills it again.
        tile = nullptr;
    }
    TheTableLock().Unlock();
}
