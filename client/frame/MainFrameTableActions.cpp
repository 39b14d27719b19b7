// The frame's operations around the table's actions: animations and voices the game objects ask
// for, the action buttons and claim-option groups with the requests they send, the automatic
// action of auto-play and of an expired countdown, and the table-level server messages.

#include "client/app/GameSettings.h"
#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/game/MahjongClientObj.h"
#include "client/frame/TableRequests.h"
#include "client/game/ClientPlayer.h"
#include "client/game/GameVoice.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "client/windows/CtrlTimer.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"
#include "rules/MahJongObj.h"

#include <cstring>

namespace {

// Null while no theme is loaded, so the callers here test the result before they read a layout or
// picture from it.
CTheme* TableTheme()
{
    return theApp.GetTableTheme().GetTheme();
}

// Holds the table lock for one block and releases it on every way out, early returns included.
// Copying is deleted because a copy's destructor would unlock a second time.
struct TableLockScope {
    TableLockScope() { TheTableLock().Lock(); }
    ~TableLockScope() { TheTableLock().Unlock(); }
    TableLockScope(const TableLockScope&) = delete;
    TableLockScope& operator=(const TableLockScope&) = delete;
};

// The own seat's time-out waits this long after the countdown's end (timer 4).
constexpr UINT kCountdownExpiryDelayMs = 10;

}  // namespace

// ---- Game state ----

DWORD CMainFrame::OwnSeat() const
{
    return DWORD(theApp.GetOwnChair());
}

CMahjongClientPlayer* CMainFrame::OwnPlayer() const
{
    if (m_pGame == nullptr)
        return nullptr;
    // Every player of the table's game object is a client player.
    return static_cast<CMahjongClientPlayer*>(m_pGame->GetSeatPlayer(int(OwnSeat())));
}

// An unknown chair, an empty seat or a missing game gives 0, which is also a real position.
// Callers use the result directly as an array index, so it must stay within the table's positions,
// and 0 cannot be read as a failure.
int CMainFrame::GetDisplayPosition(int chair) const
{
    if (m_pGame == nullptr || chair < 0 || chair >= m_pGame->GetPlayerCount())
        return 0;
    const auto* player = static_cast<const CMahjongClientPlayer*>(m_pGame->GetSeatPlayer(chair));
    return player ? player->GetDisplayPosition() : 0;
}

CMahjongPlayer* CMainFrame::FindPlayerByName(LPCSTR name) const
{
    return m_pGame && name ? m_pGame->FindPlayerByName(name) : nullptr;
}

// Compares processes, not windows: a dialog of this program in front still counts as foreground.
// While no window has the foreground, as can happen during a switch, the answer is FALSE.
BOOL CMainFrame::IsForeground() const
{
    HWND front = ::GetForegroundWindow();
    if (front == nullptr)
        return FALSE;
    DWORD process = 0;
    ::GetWindowThreadProcessId(front, &process);
    return process == GetCurrentProcessId();
}

// Stricter than IsForeground: the main window itself must be in front, so another window of the
// same process does not prevent the flash.
void CMainFrame::FlashIfInactive()
{
    CWnd* main = AfxGetMainWnd();
    HWND window = main ? main->GetSafeHwnd() : m_hWnd;
    if (::GetForegroundWindow() != window)
        ::FlashWindow(window, TRUE);
}

void CMainFrame::MarkTableDirty(DWORD layers)
{
    m_canvas.PostDirty(layers);
}

// ---- Animations and voices ----

DWORD CMainFrame::PlayAnimation(AnimSprite record)
{
    const bool animate = theApp.GetSettings()->EnableAnimate != 0;
    // The frame count is settled before the sprite is added, from the animation's arguments and
    // the player's animation setting. The record came by value, so the caller's copy keeps its own
    // count. The sprite is not started here; that takes StartSprite with the returned id.
    record.nFrames = CMahjongClientTile::AdjustFrames(record.nAnimId, int(record.nArg0), int(record.nArg1),
                                                      record.nFrames, animate);
    return m_canvas.Sprites().Add(record);
}

void CMainFrame::StartSprite(DWORD id)
{
    m_canvas.Sprites().Start(id);
}

// With ListenMode on, certain calls are spoken in the Language setting's pack instead of the one
// asked for. For example, action 4 with code 8 gives settings.Language, while action 4 with code
// 16 keeps pack; action 5 switches for codes 21 to 25 only.
int CMainFrame::VoicePack(const GameSettings& settings, int action, int code, int pack)
{
    if (!settings.ListenMode)
        return pack;
    const bool call = action == 2 || (action == 4 && (code == 1 || code == 2 || code == 4 || code == 8 || code == 64)) ||
                      (action == 5 && code >= 21 && code <= 25);
    return call ? settings.Language : pack;
}

int CMainFrame::PlayVoice(int action, int code, int variant, int pack, int flag)
{
    const GameSettings& settings = *theApp.GetSettings();
    if (!settings.EnableSound || !IsForeground())
        return 0;
    // HasSocket is asked first, since GetSocket gives a reference and cannot report that there is
    // none.
    if (!theApp.HasSocket() || !theApp.GetSocket().IsOpen())
        return 0;
    VoiceRequest request;
    request.nAction = DWORD(action);
    request.nCode = DWORD(code);
    request.nVariant = variant;
    request.nPack = DWORD(VoicePack(settings, action, code, pack));
    request.nFlag = DWORD(flag);
    return TheGameVoice().Play(request);
}

LRESULT CMainFrame::OnPlayVoiceMessage(WPARAM action, LPARAM code)
{
    return PlayVoice(int(action), int(code), -1, 0, 0);
}

LRESULT CMainFrame::OnRenderRequest(WPARAM what, LPARAM arg)
{
    // Requests can arrive after the state they were made for has gone, so the argument carries a
    // counter or sprite id that is compared with the present one. A mouse route request counts
    // only while m_nMouseRoutes still has its value. A countdown's end must name the current
    // sprite, and the test for 0 stops an empty id from matching after StopCountdown.
    if (what == kRouteToHandTiles) {
        if (DWORD(arg) == m_nMouseRoutes.load())
            SetMouseHandler(&CMainFrame::OnHandTileMouse, MOUSE_MOVE | MOUSE_LBUTTON_DOWN);
    } else if (what == kFlashAndCountdownVoice) {
        FlashIfInactive();
        PlayVoice(6, 31, -1, 0, 0);
    } else if ((what == kCountdownOverOwn || what == kCountdownOverOther) && DWORD(arg) == m_nCounterSprite &&
               m_nCounterSprite != 0) {
        // A countdown started again meanwhile has a sprite of its own: this end is not its end.
        if (what == kCountdownOverOwn)
            SetTimer(kTimerCountdown, kCountdownExpiryDelayMs, nullptr);
        else if (!m_bCountdownHold)
            StopCountdown();
    }
    return 1;
}

// Returns the playing time in milliseconds, or 0 when nothing was started, so a caller can tell
// how long the animation lasts.
DWORD CMainFrame::PlaySeatAnimation(int chair, int kind, int repeat)
{
    CTheme* theme = TableTheme();
    if (theme == nullptr || kind < 0 || kind >= 3 || repeat < 1)
        return 0;
    const int position = GetDisplayPosition(chair);
    const RECT& avatar = theme->m_mainWnd.rcAvatar[position];
    CAnimImage& image = theme->m_award[kind][0];
    // With an avatar from 100 to 180 and a picture 60 wide, the centre is 140 and the left edge
    // 140 - 30 = 110.
    AnimSprite s;
    // Centred across the avatar, at its top.
    s.nArg0 = DWORD((avatar.left + avatar.right) / 2 - image.GetWidth() / 2);
    s.nArg1 = DWORD(avatar.top);
    s.nZ = 9;
    s.nInterval = 200;
    // The first frame's delay is used as the number of sprite frames in one pass; an empty picture
    // or a delay of 0 counts as 1, so the sprite never has zero frames. A delay of 5 repeated 3
    // times gives 15 frames, and at 200 ms each the method returns 3000.
    const int delay = image.GetFrameCount() > 0 ? image.GetFrameDelay(0) : 0;
    s.nFrames = DWORD((delay > 0 ? delay : 1) * repeat);
    s.nEndMode = 2;
    s.nAnimId = 71;
    s.nUser = DWORD(kind);
    s.pSink = &m_animSink;
    const DWORD id = m_canvas.Sprites().Add(s);
    if (id == 0)
        return 0;
    m_canvas.Sprites().Start(id);
    return s.nFrames * s.nInterval;
}

void CMainFrame::ShowClaimBanner(int chair, int kind)
{
    CTheme* theme = TableTheme();
    if (theme == nullptr || kind < 1 || kind > 3)
        return;
    // A player gets no banner for the own seat; a watcher sees it for that seat too.
    if (chair == int(OwnSeat()) && !theApp.m_bWatcher)
        return;
    // Kinds 1 to 3 pick entries 7 to 9 of the position's anchors, so the range check above also
    // guards this index.
    const POINT& anchor = theme->m_ptCartoon[GetDisplayPosition(chair)][6 + kind];
    AnimSprite s;
    s.nArg0 = DWORD(anchor.x);
    s.nArg1 = DWORD(anchor.y);
    s.nZ = 10;
    s.nInterval = 150;
    s.nFrames = 20;
    s.nEndMode = 2;
    s.nAnimId = 42;
    s.nUser = DWORD(kind);
    s.nEventMask = ANIM_EVENT_REMOVED | ANIM_EVENT_FRAME;
    s.pSink = &m_animSink;
    const DWORD id = m_canvas.Sprites().Add(s);
    if (id != 0)
        m_canvas.Sprites().Start(id);
}

void CMainFrame::StopPromptSprite()
{
    if (m_nPromptSprite != 0)
        m_canvas.Sprites().Stop(m_nPromptSprite);
    m_bPromptSprite = FALSE;
}

// ---- Action buttons and claim options ----

void CMainFrame::ShowActionButton(int index, BOOL show)
{
    if (index < 0 || index > 3)
        return;
    // Only showing is refused to a watcher; hiding still goes through, so the clean-up methods
    // need no check of their own.
    if (theApp.m_bWatcher && show)
        return;
    CSkinButton& button = m_buttons[index];
    if (button.GetSafeHwnd() == nullptr)
        return;
    button.ShowWindow(show ? SW_SHOW : SW_HIDE);
    button.EnableWindow(show);
}

BOOL CMainFrame::IsActionButtonShown(int index) const
{
    if (index < 0 || index > 3)
        return FALSE;
    const CSkinButton& button = m_buttons[index];
    return button.GetSafeHwnd() && button.IsWindowVisible() && button.IsWindowEnabled();
}

// Unlike IsActionButtonShown this leaves visibility out, so AutoAct can press a button even while
// the frame is hidden, when IsWindowVisible would be false.
BOOL CMainFrame::IsActionButtonEnabled(int index) const
{
    return index >= 0 && index <= 3 && m_buttons[index].GetSafeHwnd() && m_buttons[index].IsWindowEnabled();
}

// Sent, not posted: the command's handler has finished when this returns, which lets AutoAct read
// the action flags again straight afterwards.
void CMainFrame::RunTableCommand(UINT id)
{
    SendMessage(WM_COMMAND, WPARAM(id), 0);
}

// Withdraws the offered actions but leaves the countdown running; ResetActionUi and SendAction
// stop it as well.
void CMainFrame::CancelActions()
{
    m_nHoverGroup = kNoOption;
    {
        TableLockScope lock;
        m_nGroupCount = 0;
        m_bShowHint = FALSE;
    }
    ShowActionButton(2, FALSE);
    ShowActionButton(1, FALSE);
    ShowActionButton(3, FALSE);
    SetMouseHandler(&CMainFrame::OnHandTileMouse, MOUSE_MOVE | MOUSE_LBUTTON_DOWN);
    ResetGameActionState();
}

void CMainFrame::ResetActionUi()
{
    StopCountdown();
    ShowActionButton(2, FALSE);
    ShowActionButton(1, FALSE);
    ShowActionButton(3, FALSE);
    HideClaimGroups();
    m_nHoverGroup = kNoOption;
    {
        TableLockScope lock;
        m_nGroupCount = 0;
    }
    SetMouseHandler(&CMainFrame::OnHandTileMouse, MOUSE_MOVE | MOUSE_LBUTTON_DOWN);
    ResetGameActionState();
}

// The table is put back to its idle state before the request goes out, whatever the sending
// returns. A null request does the clearing alone and returns 0.
int CMainFrame::SendAction(FramePtr request)
{
    StopCountdown();
    HideClaimGroups();
    m_nHoverGroup = kNoOption;
    {
        // The render thread paints the groups and the ready hint by these.
        TableLockScope lock;
        m_nGroupCount = 0;
        LowerLiftedTile();
        m_bShowHint = FALSE;
    }
    ShowOptionCheck(0, 0);
    ShowActionButton(2, FALSE);
    ShowActionButton(1, FALSE);
    ShowActionButton(3, FALSE);
    if (CMahjongClientPlayer* own = OwnPlayer()) {
        // A second, separate lock scope: the button and option calls in between are made without
        // holding the table lock.
        TableLockScope lock;
        own->MarkTiles(nullptr, 0);
    }
    SetMouseHandler(&CMainFrame::OnHandTileMouse, MOUSE_MOVE | MOUSE_LBUTTON_DOWN);
    ResetGameActionState();
    return request ? SendTableRequest(*request) : 0;
}

// ---- Automatic actions ----

void CMainFrame::AutoAct()
{
    // The flags are read again after each step, because a command or discard may have used up the
    // turn; without this a second action could follow the first.
    if (GameActionFlags() == 0)
        return;
    // Button 2 goes first, ahead of any discard, but only if the rule word has bit 4 set.
    if ((GameRuleWord() & 4) && IsActionButtonEnabled(2))
        RunTableCommand(kFirstTableButtonId + 2);
    if (GameActionFlags() == 0)
        return;
    if (GameActionFlags() & 0x20) {
        CMahjongClientPlayer* own = OwnPlayer();
        CMahjongClientTile* tile = nullptr;
        if (own) {
            // The lock covers just the choice of the tile and is released before DiscardPickedTile
            // runs.
            TableLockScope lock;
            tile = own->ChooseDiscard();
        }
        DiscardPickedTile(tile);
    }
    if (GameActionFlags() == 0)
        return;
    if (IsActionButtonEnabled(1))
        RunTableCommand(kFirstTableButtonId + 1);
}

void CMainFrame::OnCountdownExpired()
{
    // Under auto-play the time-out must not act as well, and a watcher has no action to take.
    if (theApp.m_bWatcher || theApp.IsOwnPlayerAutoPlay())
        return;
    CMahjongClientPlayer* own = OwnPlayer();
    if (own) {
        TableLockScope lock;
        own->ClearHintMarks();
    }
    // Without flag 0x20, the one AutoAct discards under, running out of time presses button 1.
    // With it, no tile is chosen here: the server is told of the time-out instead.
    if (!(GameActionFlags() & 0x20)) {
        RunTableCommand(kFirstTableButtonId + 1);
        return;
    }
    SendAction(BuildTrusteeshipRequest(kTrusteeshipTimedOut, own ? own->GetName() : ""));
}

void CMainFrame::StartCountdown(int state, int seconds)
{
    // A count of zero or less changes nothing, so a countdown already running goes on; ending one
    // is StopCountdown's work.
    if (seconds <= 0 || m_pClock == nullptr)
        return;
    m_pClock->Start(state, seconds);
    // The counter sprite follows the clock second by second and holds at its end, which the
    // frame's sink hears (event 4): the own seat's time-out, or the clock's animated face.
    m_bCountdownRunning = FALSE;
    m_canvas.Sprites().Remove(m_nCounterSprite);
    AnimSprite s;
    s.nZ = 0;
    s.nInterval = 1000;
    // One frame per second: 15 seconds make 15 frames of 1000 ms.
    s.nFrames = DWORD(seconds);
    s.nEndMode = ANIM_END_HOLD;
    s.nAnimId = kCounterAnimId;
    s.nUser = DWORD(state);
    // Only the stopped event is asked for, not the removed one, since taking the sprite away early
    // is no time-out.
    s.nEventMask = ANIM_EVENT_STOPPED;
    s.pSink = &m_animSink;
    // The new id is stored before the sprite starts, so that OnRenderRequest can match the end
    // against it.
    m_nCounterSprite = m_canvas.Sprites().Add(s);
    if (m_nCounterSprite == 0)
        return;
    m_bCountdownRunning = TRUE;
    m_canvas.Sprites().Start(m_nCounterSprite);
}

void CMainFrame::StopCountdown()
{
    m_bCountdownRunning = FALSE;
    if (m_nCounterSprite != 0)
        m_canvas.Sprites().Remove(m_nCounterSprite);
    // Clearing the id makes OnRenderRequest drop an end that was already on its way for the
    // removed sprite.
    m_nCounterSprite = 0;
    if (m_pClock != nullptr)
        m_pClock->Start(CCtrlTimer::kAnimState, 0);
}

// ---- Table-level messages ----

void CMainFrame::OnSettingsQuery(ServerMessage&)
{
    FramePtr reply = BuildSettingsReply(*theApp.GetSettings(), theApp.m_nPlatformVersion, 0);
    if (reply)
        SendTableRequest(*reply);
}

void CMainFrame::OnInputResume(ServerMessage& message)
{
    const DWORD what = CBodyReader(&message).U32Or(4);
    // Other values leave the input as it is.
    if (what == 6 || what == 7 || what == 8)
        ResumeServerInputNow();
}

// ---- Sending ----

BOOL CMainFrame::SendTableRequest(const ServerMessage& request)
{
    return SendMsg(&request, 0);
}

// Ends a pause early. The pause timer is killed first, so that it does not keep running after the
// input is back on.
void CMainFrame::ResumeServerInputNow()
{
    // A pause of 0 ms does nothing: the input is switched on here instead.
    KillTimer(kTimerServerInput);
    SetServerInput(TRUE);
}
