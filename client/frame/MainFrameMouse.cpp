// The frame's mouse input: the window messages turned into the seven event kinds, the handler
// slots, the hand tiles' lift and discard, the claim options under the pointer, the declaration's
// tile choice, the seat clicks with their guard and the seat popup on hover.

#include "client/app/MahJongApp.h"
#include "client/app/Notices.h"
#include "client/frame/MainFrame.h"
#include "client/frame/TableRequests.h"
#include "client/game/ClientPlayer.h"
#include "client/game/MahjongClientObj.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "client/windows/AvatarWnd.h"
#include "client/windows/DlgWinFail.h"
#include "client/windows/BalloonTip.h"
#include "host/kernel/clock.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"
#include "rules/MahJongObj.h"

#include <exception>
#include <vector>

namespace {

// Mouse messages become event kinds, and each kind goes to whichever handler sits in its slot: in
// play the hand-tile handler or, with claim groups on offer, the option handler, and while
// declaring the tile-choice handler. A move lifts the tile under the pointer, at once or through a
// short timer, and a left click on a tile builds a request and sends it. These paths share
// m_pLiftedTile, which changes under the table lock. OnDeclare switches between play and tile
// choice, where the flag, the button frames and the slots must change together.
bool Inside(const RECT& rc, POINT pt)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

CTheme* TableTheme()
{
    return theApp.GetTableTheme().GetTheme();
}

// Holds the table lock for the time of a hand hit test or lift.
struct TableLockScope {
    TableLockScope() { TheTableLock().Lock(); }
    ~TableLockScope() { TheTableLock().Unlock(); }
    TableLockScope(const TableLockScope&) = delete;
    TableLockScope& operator=(const TableLockScope&) = delete;
};

// A discard or declaration ends what the first seat balloon was saying.
void HideShownBalloon(CBalloonTip* balloon)
{
    if (balloon != nullptr && balloon->IsTipVisible())
        balloon->Hide();
}

}  // namespace

// Bit n of the mask stands for slot n, and slots outside the mask keep the handler they had. A
// null handler silences its slots, as DispatchMouseEvent drops events for an empty one.
void CMainFrame::SetMouseHandler(MouseHandler handler, UINT mask)
{
    ++m_nMouseRoutes;
    for (int slot = 0; slot < kMouseSlots; ++slot) {
        if (mask & (1u << slot))
            m_mouseSlots[slot] = handler;
    }
}

CMainFrame::MouseHandler CMainFrame::GetMouseHandler(int slot) const
{
    return slot >= 0 && slot < kMouseSlots ? m_mouseSlots[slot] : nullptr;
}

void CMainFrame::DispatchMouseEvent(UINT kind, UINT keys, int x, int y)
{
    const int slot = MouseSlotOf(kind);
    if (slot < 0 || m_mouseSlots[slot] == nullptr)
        return;
    (this->*m_mouseSlots[slot])(kind, keys, x, y);
}

// ---- Window messages ----

void CMainFrame::OnMouseMove(UINT keys, CPoint point)
{
    OnMouseMoveInput(keys, point);
    CFrameWnd::OnMouseMove(keys, point);
}

void CMainFrame::OnMouseMoveInput(UINT keys, CPoint point)
{
    // Seats react to hovering only while the notify code is 0 or for a watcher, the same condition
    // under which a left click on a seat is counted.
    if (m_nNotifyCode == 0 || theApp.m_bWatcher)
        HoverSeat(point);
    DispatchMouseEvent(MOUSE_MOVE, keys, point.x, point.y);
}

void CMainFrame::OnLButtonDown(UINT keys, CPoint point)
{
    OnLButtonDownInput(keys, point);
    CFrameWnd::OnLButtonDown(keys, point);
}

BOOL CMainFrame::OnLButtonDownInput(UINT keys, CPoint point)
{
    HideSkinStyleOutside(point);
    if (m_nNotifyCode != 0 && !theApp.m_bWatcher) {
        DispatchMouseEvent(MOUSE_LBUTTON_DOWN, keys, point.x, point.y);
        return TRUE;
    }
    if (SeatAtPoint(point) >= 0) {
        const DWORD now = GetTickCount();
        // A refused click is not recorded, so it does not itself count towards the limit; the
        // slot's handler does not see it and FALSE is returned.
        if (!m_seatClicks.IsClear(now)) {
            ShowMessage("对不起，您换座位太频繁！请稍后再试！", 0);
            return FALSE;
        }
        m_seatClicks.Record(now);
    }
    DispatchMouseEvent(MOUSE_LBUTTON_DOWN, keys, point.x, point.y);
    return TRUE;
}

void CMainFrame::OnLButtonUp(UINT keys, CPoint point)
{
    DispatchMouseEvent(MOUSE_LBUTTON_UP, keys, point.x, point.y);
    CFrameWnd::OnLButtonUp(keys, point);
}

void CMainFrame::OnLButtonDblClk(UINT keys, CPoint point)
{
    DispatchMouseEvent(MOUSE_LBUTTON_DBLCLK, keys, point.x, point.y);
    CFrameWnd::OnLButtonDblClk(keys, point);
}

void CMainFrame::OnRButtonDown(UINT keys, CPoint point)
{
    HideSkinStyleOutside(point);
    DispatchMouseEvent(MOUSE_RBUTTON_DOWN, keys, point.x, point.y);
    // A right click also works as a press of button 1, but only if that button exists, shows and
    // is enabled.
    CSkinButton& pass = m_buttons[1];
    if (pass.GetSafeHwnd() && pass.IsWindowVisible() && pass.IsWindowEnabled())
        RunTableCommand(kFirstTableButtonId + 1);
    CFrameWnd::OnRButtonDown(keys, point);
}

void CMainFrame::OnRButtonUp(UINT keys, CPoint point)
{
    // While this window shows, a right release only closes it: neither the slot's handler nor the
    // base class gets the event.
    if (m_pWinFail && m_pWinFail->GetSafeHwnd() && m_pWinFail->IsWindowVisible()) {
        m_pWinFail->ShowWindow(SW_HIDE);
        return;
    }
    DispatchMouseEvent(MOUSE_RBUTTON_UP, keys, point.x, point.y);
    CFrameWnd::OnRButtonUp(keys, point);
}

void CMainFrame::OnRButtonDblClk(UINT keys, CPoint point)
{
    if (keys & MK_CONTROL)
        Resync();
    DispatchMouseEvent(MOUSE_RBUTTON_DBLCLK, keys, point.x, point.y);
    CFrameWnd::OnRButtonDblClk(keys, point);
}

void CMainFrame::Resync()
{
    try {
        CMahjongClientPlayer* own = OwnPlayer();
        // The own hand is rearranged only while no discard is open, so tiles the player may be
        // choosing from stay where they are.
        if (own && !GameAllowsDiscard()) {
            TableLockScope lock;
            own->ArrangeHand(false, true);
        }
        CGameSocket& socket = RequestSocket();
        if (socket.IsNotifyOn()) {
            // Off and on again: a receive that waits is delivered now.
            socket.PauseNotify();
            socket.ResumeNotify();
        }
        FramePtr request = BuildResyncRequest();
        if (request && socket.IsOpen())
            socket.SendRequest(request.get());
        MarkTableDirty(ANIM_LAYER_BACKGROUND);
    } catch (const std::exception&) {
        TheLog().Printf("[exception]CMainFrame::OnRButtonDblClk");
    }
}

// ---- Seats ----

int CMainFrame::SeatAtPoint(POINT pt) const
{
    CTheme* theme = TableTheme();
    if (theme == nullptr)
        return -1;
    const int count = TableSeatCount();
    for (int p = 0; p < count; ++p) {
        RECT rc = theme->m_rcSeatClick[p];
        if (p == 1) {
            // The top seat is clicked on a strip over its avatar.
            const RECT& avatar = theme->m_mainWnd.rcAvatar[1];
            // With the avatar at left 100, top 50, right 160, the strip covers x 68 to 191 and y
            // 30 to 49. Inside leaves out the right and bottom edges, so the strip does not reach
            // into the avatar.
            rc = RECT{avatar.left - 32, avatar.top - 20, avatar.right + 32, avatar.top};
        }
        if (Inside(rc, pt))
            return p;
    }
    return -1;
}

void CMainFrame::HoverSeat(POINT pt)
{
    const int position = SeatAtPoint(pt);
    if (position < 0) {
        if (m_pAvatarWnd != nullptr && m_pAvatarWnd->IsWindowVisible())
            m_pAvatarWnd->ShowWindow(SW_HIDE);
        return;
    }
    CMahJongObj* game = m_pGame;
    const CMahjongPlayer* player = nullptr;
    if (game != nullptr) {
        for (int chair = 0; chair < game->GetPlayerCount() && player == nullptr; ++chair) {
            if (GetDisplayPosition(chair) == position && game->GetSeatPlayer(chair) &&
                game->GetSeatPlayer(chair)->HasInfo())
                player = game->GetSeatPlayer(chair);
        }
    }
    // An empty seat offers only sitting; a taken one offers watching, and kicking too unless this
    // client is a watcher. Without a game, or with a player that has no info yet, the seat counts
    // as empty.
    const BOOL kick = player != nullptr && !theApp.m_bWatcher;
    const BOOL sit = player == nullptr;
    const BOOL watch = player != nullptr;
    ShowSeatPopup(position, kick, sit, watch);
}

// ---- Hand tiles ----

bool CMainFrame::ActsOnInput() const
{
    return IsForeground() && !theApp.m_bWatcher;
}

void CMainFrame::OnHandTileMouse(UINT kind, UINT, int x, int y)
{
    if (!ActsOnInput())
        return;
    CMahjongClientPlayer* own = OwnPlayer();
    if (own == nullptr)
        return;
    CMahjongClientTile* hit = nullptr;
    {
        TableLockScope lock;
        hit = own->HitTest(x, y);
    }
    if (kind == MOUSE_LBUTTON_DOWN) {
        DiscardPickedTile(hit);
        return;
    }
    if (kind != MOUSE_MOVE)
        return;
    const DWORD now = GetTickCount();
    // Each move inside the throttle's time restarts the timer and replaces the waiting tile, so a
    // quick sweep over the hand does not lift every tile it crosses. A null hit is kept too and
    // later lowers the lifted tile.
    if (!TheMoveThrottle().IsClear(now)) {
        // Too soon after the last lift: the newest tile is lifted a moment later.
        m_pPendingLift = hit;
        KillTimer(kTimerPendingLift);
        SetTimer(kTimerPendingLift, kPendingLiftDelayMs, nullptr);
        return;
    }
    TheMoveThrottle().Record(now);
    if (hit != m_pLiftedTile) {
        m_pPendingLift = nullptr;
        KillTimer(kTimerPendingLift);
        SwapLiftedTile(hit);
    }
}

void CMainFrame::OnPendingLiftTimer()
{
    KillTimer(kTimerPendingLift);
    CMahjongClientTile* pending = m_pPendingLift;
    m_pPendingLift = nullptr;
    if (pending != m_pLiftedTile)
        SwapLiftedTile(pending);
}

// A lift moves the tile and starts its flight: under the table lock, then the sprite-list lock,
// the order the render thread takes them in for its round. The lifted tile is read by its ready
// hint.
void CMainFrame::SwapLiftedTile(CMahjongClientTile* tile)
{
    TableLockScope lock;
    // The caller must pass a tile other than the lifted one: the same tile would be raised, then
    // lowered by the next step, and still be recorded as lifted. Null only lowers.
    if (tile)
        tile->Lift(true);
    if (m_pLiftedTile)
        m_pLiftedTile->Lift(false);
    m_pLiftedTile = tile;
}

void CMainFrame::LowerLiftedTile()
{
    TableLockScope lock;
    if (m_pLiftedTile)
        m_pLiftedTile->Lift(false);
    m_pLiftedTile = nullptr;
    // The timer may still be running; with both pointers cleared it finds null against null and
    // lifts nothing.
    m_pPendingLift = nullptr;
}

void CMainFrame::DiscardPickedTile(CMahjongClientTile* tile)
{
    if (tile == nullptr || !GameAllowsDiscard())
        return;
    TrimGameActionList();
    FramePtr request = BuildDiscardRequest(OwnSeat(), GameCounter(), tile->GetCode());
    if (CMahjongClientPlayer* own = OwnPlayer()) {
        TableLockScope lock;
        own->ClearHintMarks();
    }
    HideShownBalloon(m_pBalloon[0]);
    SendAction(std::move(request));
}

// ---- Claim options ----

void CMainFrame::OnMeldOptionMouse(UINT kind, UINT keys, int x, int y)
{
    if (!ActsOnInput())
        return;
    // When a discard is allowed along with claims, the hand tiles get the event first, so one
    // handler serves both.
    if (GameAllowsDiscard())
        OnHandTileMouse(kind, keys, x, y);
    if (kind == MOUSE_LBUTTON_DOWN) {
        // The click takes the option found by an earlier move, not one worked out from the click's
        // own point.
        if (m_nHoverGroup != kNoOption)
            TakeClaimOption(m_nHoverGroup);
        return;
    }
    if (kind == MOUSE_MOVE)
        HoverOption(POINT{x, y});
}

// ---- Declaration ----

void CMainFrame::OnDeclare()
{
    if (m_pGame == nullptr)
        return;
    if (GameCounter() == 0) {
        ShowActionButton(3, FALSE);
        return;
    }
    // With no discard open the request goes out at once with tile code 0. Otherwise a tile has to
    // be chosen: the first call starts the choice, the next one ends it without sending.
    if (!GameAllowsDiscard()) {
        DWORD options[kDeclareOptionWords] = {};
        GetOptionWords(options);
        SendAction(BuildDeclareRequest(OwnSeat(), GameCounter(), 0, options));
    } else if (!m_bDeclaring) {
        EnterDeclaring();
    } else {
        LeaveDeclaring();
    }
    MarkTableDirty(ANIM_LAYER_SCENE);
}

void CMainFrame::EnterDeclaring()
{
    m_bDeclaring = TRUE;
    {
        // While a declaration's tile is chosen, the lifted candidate shows what it would wait for.
        TableLockScope lock;
        m_bShowHint = TRUE;
    }
    // The first frames are those of LeaveDeclaring moved on by five: 0, 2, 3, 4 become 5, 7, 8, 9,
    // with the counts 2, 1, 1, 1 unchanged.
    static const int firsts[4] = {5, 7, 8, 9}, counts[4] = {2, 1, 1, 1};
    m_buttons[3].SetStateFrames(firsts, counts);
    m_buttons[3].RedrawWindow();
    m_buttons[2].ShowWindow(SW_HIDE);
    m_buttons[1].ShowWindow(SW_HIDE);
    SetMouseHandler(&CMainFrame::OnDeclareTileMouse, MOUSE_MOVE | MOUSE_LBUTTON_DOWN | MOUSE_RBUTTON_DOWN);
    // A left click declares with whatever tile is lifted, so a tile lifted during play must come
    // down first; the new handler lifts only enabled tiles.
    LowerLiftedTile();
    ShowOptionCheck(1, (GameRuleWord() & 0x400) ? 1 : 0);
    CMahjongClientObj* game = ClientGame();
    CMahjongClientPlayer* own = OwnPlayer();
    if (game == nullptr || own == nullptr || !(GameRuleWord() & 2))
        return;
    // The tiles whose discard leaves a ready hand are the candidates.
    TableLockScope lock;
    // The lock is held from the check to the marking, because the options are read through a
    // pointer the game fills in. A pointer left null gives no codes.
    game->CheckReady();
    const std::vector<WaitingRecord>* options = nullptr;
    game->GetReadyOptions(&options);
    std::vector<TileCode> codes;
    for (size_t i = 0; options && i < options->size(); ++i)
        codes.push_back(TileCode((*options)[i].discardCode));
    own->MarkTiles(codes.data(), int(codes.size()));
}

void CMainFrame::LeaveDeclaring()
{
    m_bDeclaring = FALSE;
    {
        TableLockScope lock;
        m_bShowHint = FALSE;
    }
    static const int firsts[4] = {0, 2, 3, 4}, counts[4] = {2, 1, 1, 1};
    m_buttons[3].SetStateFrames(firsts, counts);
    m_buttons[3].RedrawWindow();
    m_buttons[2].ShowWindow(SW_SHOW);
    m_buttons[1].ShowWindow(SW_SHOW);
    RouteToPlayHandler();
    if (CMahjongClientPlayer* own = OwnPlayer()) {
        TableLockScope lock;
        own->MarkTiles(nullptr, 0);
    }
    ShowOptionCheck(0, 0);
}

void CMainFrame::RouteToPlayHandler()
{
    if (m_nGroupCount > 0)
        SetMouseHandler(&CMainFrame::OnMeldOptionMouse, MOUSE_MOVE | MOUSE_LBUTTON_DOWN);
    else
        SetMouseHandler(&CMainFrame::OnHandTileMouse, MOUSE_MOVE | MOUSE_LBUTTON_DOWN);
}

void CMainFrame::OnDeclareTileMouse(UINT kind, UINT, int x, int y)
{
    if (!ActsOnInput())
        return;
    CMahjongClientPlayer* own = OwnPlayer();
    if (kind == MOUSE_RBUTTON_DOWN) {
        // RouteToPlayHandler does not touch the right-button slot, so this handler can still get
        // right clicks after the choice has ended; without the test such a click would call
        // OnDeclare and could start a new one.
        if (m_bDeclaring)
            OnDeclare();
        return;
    }
    if (own == nullptr)
        return;
    if (kind == MOUSE_MOVE) {
        TableLockScope lock;
        CMahjongClientTile* hit = own->HitTest(x, y);
        if (hit == m_pLiftedTile)
            return;
        if (m_pLiftedTile)
            m_pLiftedTile->Lift(false);
        m_pLiftedTile = nullptr;
        // A disabled tile lowers the old one but is not lifted itself, so a left click there
        // declares nothing.
        if (hit && hit->m_bEnabled) {
            hit->Lift(true);
            m_pLiftedTile = hit;
            MarkTableDirty(ANIM_LAYER_SCENE);
        }
        return;
    }
    if (kind == MOUSE_LBUTTON_DOWN && m_pLiftedTile) {
        DWORD options[kDeclareOptionWords] = {};
        GetOptionWords(options);
        FramePtr request = BuildDeclareRequest(OwnSeat(), GameCounter(), m_pLiftedTile->GetCode(), options);
        SendAction(std::move(request));
        {
            TableLockScope lock;
            own->ClearHintMarks();
        }
        HideShownBalloon(m_pBalloon[0]);
        ClearGameActionList();
        MarkTableDirty(ANIM_LAYER_SCENE);
    }
}
