// The client game object's life, its players and tiles, its queries and the seats' wall stacks.
#include "client/game/MahjongClientObj.h"

#include "client/canvas/AnimCanvas.h"
#include "client/canvas/AnimSpriteList.h"
#include "client/game/MsgSender.h"
#include "client/game/TableEnv.h"
#include "host/kernel/clock.h"
#include "platform/log/LogFile.h"
#include "rules/FanJudge.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The deal gives at most this many tiles to a seat before the last pass (13 with the usual rules).
constexpr int kMaxDealtBeforeLast = kMaxHandTiles - 2;

}  // namespace

// The pause between two grabs is a replaceable function so that the deal can run without real
// waiting. The pick tile is not made here but in OnInitInstance, and stays null until then.
CMahjongClientObj::CMahjongClientObj() : m_dealPause([](DWORD ms) { Sleep(ms); }) {}

CMahjongClientObj::~CMahjongClientObj()
{
    // The deal thread edits the players and tiles the base deletes, and the canvas would send
    // the events of their flights to them.
    StopDeal();
    // Sprites are matched by sink address, so this has to run while the pick tile, the players and
    // the tiles still exist. The pick tile goes next, because it belongs to this class and not to
    // the base, whose destructor runs after this body.
    RemoveOwnSprites();
    delete m_pPickTile;
    m_pPickTile = nullptr;
}

// Works in two passes: the ids of matching sprites are collected while the list is locked, and the
// removal by id follows once it is unlocked. Removing inside the index loop would change the list
// being walked.
void CMahjongClientObj::RemoveOwnSprites()
{
    CAnimSpriteList* sprites = TheTableEnv().sprites;
    if (sprites == nullptr)
        return;
    std::vector<const CAnimSink*> sinks = {this, m_pPickTile};
    for (int chair = 0; chair < kMaxPlayers; ++chair)
        sinks.push_back(ClientPlayer(chair));
    for (int i = 0; i < kMaxTiles; ++i)
        sinks.push_back(ClientTile(i));
    std::vector<DWORD> ids;
    sprites->Lock();
    for (int i = 0; i < sprites->GetCount(); ++i) {
        const AnimSprite* s = sprites->GetAt(i);
        // An empty chair or tile slot puts a null into sinks. Without the null test on pSink, a
        // sprite that has no sink at all would match such an entry and be removed too.
        if (s != nullptr && s->pSink != nullptr && std::find(sinks.begin(), sinks.end(), s->pSink) != sinks.end())
            ids.push_back(s->nId);
    }
    sprites->Unlock();
    for (DWORD id : ids)
        sprites->Remove(id);
}

// ---- The base's virtual operations ----

void CMahjongClientObj::NewHand()
{
    // Every seat, tile and the wall are reset: the render thread must see the whole of it.
    TheTableLock().Lock();
    CMahJongObj::NewHand();
    m_nPickOwner = kNoPickOwner;
    std::memset(m_aWallSeen, 0, sizeof(m_aWallSeen));
    std::memset(m_aSeenOwn, 0, sizeof(m_aSeenOwn));
    // A win passed in the last hand says nothing about this one.
    m_passedWins.clear();
    // The offer is cleared inside the same lock as the seats and tiles, so that no painting round
    // sees the old hand's offer beside the new hand's table.
    ResetActionState();
    TheTableLock().Unlock();
}

int CMahjongClientObj::OnInitInstance(const MahJongInitParam* param)
{
    if (!CMahJongObj::OnInitInstance(param)) {
        TheLog().Printf("【CMahJongClient::OnInitInstance】call CMahJong::OnInitInstance() failed!");
        return FALSE;
    }
    const LONG grab = m_param.words4to7[1];
    const LONG passes = m_param.words4to7[2];
    // The deal must fit a hand: 2 x grab x passes tiles before the last pass.
    if (grab < 1 || passes < 1 || grab > kMaxDealtBeforeLast || 2 * grab * passes > kMaxDealtBeforeLast + 1) {
        TheLog().Printf("【CMahjongClientObj::OnInitInstance】deal of %ld passes of %ld refused", long(passes),
                        long(grab));
        return FALSE;
    }
    // Both halves of the deal plus two more slots: a grab of 2 in 3 passes gives 2 * 6 + 2 = 14.
    // The check above must come first, since it keeps zero and negative values out of this
    // product.
    TheTableEnv().maxSlots = int(2 * (grab * passes) + 2);
    m_nFirstLayer = 1001;
    // A sender that is already set is kept; the one in the init parameter only fills an empty
    // pointer.
    if (m_pSender == nullptr)
        m_pSender = static_cast<CMsgSender*>(m_param.sender);
    // A repeated init would otherwise leak the earlier pick tile. If the allocation fails the
    // pointer is null, which the destructor's delete accepts.
    delete m_pPickTile;
    m_pPickTile = new (std::nothrow) CMahjongClientTile(this);
    if (m_pPickTile == nullptr) {
        TheLog().Printf("【CMahjongClientObj::OnInitInstance】malloc failed");
        return FALSE;
    }
    m_pPickTile->SetView(kOwnView);
    if (TheTableEnv().watcher)
        m_bTableReady = 1;
    return TRUE;
}

int CMahjongClientObj::OnExitInstance()
{
    // The deal thread must have ended before the base takes the instance down. StopDeal joins it,
    // so the caller may not hold the table lock here, or both would wait for each other.
    StopDeal();
    return CMahJongObj::OnExitInstance();
}

CMahjongTile* CMahjongClientObj::CreateTile(int /*index*/)
{
    auto* tile = new (std::nothrow) CMahjongClientTile(this);
    if (tile == nullptr)
        TheLog().Printf("【CMahjongClientObj::CreateTile】malloc failed");
    return tile;
}

CMahjongPlayer* CMahjongClientObj::CreatePlayer(int chair, int count)
{
    auto* player = new (std::nothrow) CMahjongClientPlayer(this, chair, count);
    if (player == nullptr) {
        TheLog().Printf("【CMahjongClientObj::CreatePlayer】malloc failed");
        return nullptr;
    }
    player->SetOwnSeat(chair == (TheTableEnv().ownChair & 3));
    return player;
}

void CMahjongClientObj::SetDealPause(std::function<void(DWORD)> pause)
{
    // An empty function brings back Sleep instead of being stored, because calling an empty
    // std::function throws, and here that would happen on the deal thread.
    if (pause)
        m_dealPause = std::move(pause);
    else
        m_dealPause = [](DWORD ms) { Sleep(ms); };
}

// ---- Players ----

CMahjongClientPlayer* CMahjongClientObj::ClientPlayer(int chair) const
{
    // The cast holds because CreatePlayer makes every player a CMahjongClientPlayer; a null seat
    // stays null, so callers test the result.
    return static_cast<CMahjongClientPlayer*>(GetSeatPlayer(chair));
}

int CMahjongClientObj::GetOwnChair() const
{
    // The mask keeps the chair within 0-3 whatever the environment holds; 5 becomes 1.
    return TheTableEnv().ownChair & 3;
}

CMahjongClientPlayer* CMahjongClientObj::OwnPlayer() const
{
    return ClientPlayer(GetOwnChair());
}

CMahjongClientPlayer* CMahjongClientObj::GetPlayerAtPosition(int pos) const
{
    for (int chair = 0; chair < GetPlayerCount(); ++chair) {
        CMahjongClientPlayer* player = ClientPlayer(chair);
        if (player != nullptr && player->GetDisplayPosition() == pos)
            return player;
    }
    return nullptr;
}

void CMahjongClientObj::SetSeatReady(int chair, DWORD ready)
{
    if (!IsChairIndex(chair))
        return;
    TheTableLock().Lock();
    m_aSeatReady[chair] = ready;
    TheTableLock().Unlock();
}

DWORD CMahjongClientObj::GetSetupWord(int bodyWord) const
{
    // Body word 0 lies at index 2 of the setup record, so the last readable body word is
    // kSetupWords - 3 = 47. A body word of -1 gives k = 1 and returns 0 instead of the word stored
    // there.
    const int k = bodyWord + 2;
    return (k >= 2 && k < kSetupWords) ? m_rcSetup[k] : 0;
}

void CMahjongClientObj::FillReadyWords(DWORD out[3]) const
{
    // The two words before m_nFirstLayer in the table's record: the last two setup words.
    out[0] = m_rcSetup[kSetupWords - 2];
    out[1] = m_rcSetup[kSetupWords - 1];
    out[2] = m_nFirstLayer;
}

// ---- Queries ----

void CMahjongClientObj::CountOwnKinds()
{
    // Cleared before the player is looked up, so without an own player the counts read zero rather
    // than those of an earlier hand.
    std::memset(m_aSeenOwn, 0, sizeof(m_aSeenOwn));
    CMahjongClientPlayer* own = OwnPlayer();
    if (own == nullptr)
        return;
    int counts[kSeenKinds] = {};
    own->Lock();
    own->CountHandKinds(counts);
    own->Unlock();
    for (int k = 0; k < kSeenKinds; ++k)
        m_aSeenOwn[k] = DWORD(counts[k]);
}

int CMahjongClientObj::RemainingOfKind(int kind) const
{
    if (kind < 0 || kind >= kSeenKinds)
        return 0;
    // Four copies of a kind exist. With one seen and two in the own hand, 4 - 1 - 2 leaves 1; a
    // negative result is returned as 0. The own share is a snapshot from CountOwnKinds, which must
    // run again after the hand has changed.
    const int left = 4 - GetSeenCount(kind) - int(m_aSeenOwn[kind]);
    return left < 0 ? 0 : left;
}

BOOL CMahjongClientObj::IsWildMeld(const TileInfo* tiles, int n) const
{
    if (tiles == nullptr || n < 1 || n > 4)
        return FALSE;
    const DWORD wild = GetWildcardCode();
    for (int i = 0; i < n; ++i)
        if (tiles[i].code == 0 || (tiles[i].code & 0xFF0) != (wild & 0xFF0))
            return FALSE;
    return TRUE;
}

LONG CMahjongClientObj::GetReadyOptions(const std::vector<WaitingRecord>** out) const
{
    // Lends a pointer to the object's own vector, so the caller must not free it and should copy
    // what has to outlast the next change.
    if (out != nullptr)
        *out = &m_readyOptions;
    return m_nReadyResult;
}

LONG CMahjongClientObj::GetWinResult(const WinCheckResult** out) const
{
    if (out != nullptr)
        *out = &m_winResult;
    return m_nWinResult;
}

int CMahjongClientObj::ApplyBonusRules(const WinCheckResult* record, std::vector<FanRecord>& out)
{
    if (GetJudge() == nullptr || record == nullptr)
        return -1;
    return GetJudge()->ApplyBonusRules(record, out);
}

int CMahjongClientObj::AddSeenTile(const CMahjongTile* tile)
{
    if (tile == nullptr || tile->GetCode() == 0)
        return 0;
    TileKindEntry* entry = GetKindEntry(GetTileKindEntry(tile->GetSuit(), tile->GetRank()));
    if (entry == nullptr)
        return 0;
    ++entry->seen;
    return 1;
}

// ---- Seats' wall stacks ----

int CMahjongClientObj::GetSeatWall(int chair, CMahjongClientTile** out, int capacity) const
{
    CMahjongClientPlayer* player = ClientPlayer(chair);
    const int size = GetWallSize();
    if (player == nullptr || out == nullptr || size <= 0)
        return 0;
    const int offset = GetWallOffset(player);
    // The wall slots form a ring. With 136 slots, offset 130 and 17 stacks, 34 slots are read and
    // i = 10 lands on (130 + 10) % 136 = 4. Limiting n to size keeps a slot from being returned
    // twice. Entries of out may be null where a tile has been taken.
    const int n = std::min({2 * player->GetStackCount(), capacity, size});
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<CMahjongClientTile*>(GetWallTile((offset + i) % size));
    return n;
}

void CMahjongClientObj::LaySeatWall(int chair)
{
    CMahjongClientPlayer* player = ClientPlayer(chair);
    CMahjongClientTile* tiles[kMaxTiles] = {};
    const int n = GetSeatWall(chair, tiles, kMaxTiles);
    for (int i = 0; i < n; ++i) {
        if (tiles[i] == nullptr)
            continue;
        POINT pt{};
        // Two slots make a stack, the even one on top: i = 5 is the lower tile of stack 2. The
        // player needs no null test here, since GetSeatWall returns 0 without one and the loop
        // does not run.
        player->GetWallTilePos(&pt, i / 2, i % 2 == 0);
        tiles[i]->SetView(kViewWall + player->GetDisplayPosition());
        tiles[i]->SetPos(pt.x, pt.y);
    }
}

void CMahjongClientObj::ClearSeatWall(int chair)
{
    CMahjongClientPlayer* player = ClientPlayer(chair);
    const int size = GetWallSize();
    if (player == nullptr || size <= 0) {
        TheLog().Printf("【CMahjongClientObj::ClearSeatWall】chair %d refused", chair);
        return;
    }
    TheTableLock().Lock();
    const int offset = GetWallOffset(player);
    const int n = std::min(2 * player->GetStackCount(), size);
    for (int i = 0; i < n; ++i)
        SetWallTile((offset + i) % size, nullptr);
    TheTableLock().Unlock();
}

void CMahjongClientObj::ClearAllSeatWalls()
{
    for (int chair = 0; chair < GetPlayerCount(); ++chair)
        ClearSeatWall(chair);
}

void CMahjongClientObj::RelayoutSeats(bool arrange)
{
    TheTableLock().Lock();
    for (int chair = 0; chair < GetPlayerCount(); ++chair) {
        CMahjongClientPlayer* player = ClientPlayer(chair);
        if (player == nullptr)
            continue;
        LaySeatWall(chair);
        if (arrange)
            player->RelayoutAll();
        else
            player->RelayoutTiles();
    }
    if (m_pPickTile != nullptr)
        m_pPickTile->SetView(kOwnView);
    TheTableLock().Unlock();
}

void CMahjongClientObj::RelayoutAfterSeatChange()
{
    TheTableLock().Lock();
    // RelayoutSeats takes the table lock again on the same thread, so that lock has to be
    // re-entrant. The outer lock keeps the new layout and the cleared pick owner together for the
    // painter.
    RelayoutSeats(false);
    m_nPickOwner = kNoPickOwner;
    TheTableLock().Unlock();
}

bool CMahjongClientObj::PlaceSeats(int ownTurnPosition)
{
    // Starts as the identity, so a position that no seat held maps to itself.
    int moved[kMaxPlayers] = {0, 1, 2, 3};
    bool any = false;
    TheTableLock().Lock();
    for (int chair = 0; chair < GetPlayerCount(); ++chair) {
        CMahjongClientPlayer* player = ClientPlayer(chair);
        if (player == nullptr)
            continue;
        const int before = player->GetDisplayPosition();
        player->SetDisplayPosition(ownTurnPosition);
        const int after = player->GetDisplayPosition();
        // A seat whose old position was outside the range has no entry to record, but still counts
        // as moved below.
        if (before >= 0 && before < kMaxPlayers)
            moved[before] = after;
        any = any || before != after;
    }
    // Runs under the lock that covered the position changes, so the render thread cannot paint new
    // positions with tiles still laid out for the old ones.
    if (any)
        FollowMovedSeats(moved);
    TheTableLock().Unlock();
    if (!any)
        return false;
    // Names, avatars and seat winds lie on the background; the tiles on the scene above it.
    if (CAnimCanvas* canvas = TheTableEnv().canvas)
        canvas->PostDirty(ANIM_LAYER_BACKGROUND);
    return true;
}

void CMahjongClientObj::FollowMovedSeats(const int moved[kMaxPlayers])
{
    for (int chair = 0; chair < GetPlayerCount(); ++chair)
        if (CMahjongClientPlayer* player = ClientPlayer(chair))
            player->RemapSourceMarks(moved);
    // The pick owner is a display position, not a chair. With moved = {1, 2, 3, 0} an owner of 3
    // becomes 0, while kNoPickOwner (255) fails the range test and stays.
    if (m_nPickOwner < DWORD(kMaxPlayers))
        m_nPickOwner = DWORD(moved[m_nPickOwner]);
    RelayoutSeats(true);
}

// ---- Shared small steps ----

int CMahjongClientObj::Send(DWORD id, const DWORD* words, int count, DWORD extra)
{
    if (m_pSender == nullptr) {
        TheLog().Printf("【CMahjongClientObj::Send】no sender for 0x%08X", unsigned(id));
        return 0;
    }
    FramePtr frame = MakeFrame(id, words, DWORD(count) * sizeof(DWORD), extra);
    if (!frame) {
        TheLog().Printf("【CMahjongClientObj::Send】no memory for 0x%08X", unsigned(id));
        return 0;
    }
    // The frame remains owned by the local FramePtr and is released on return; the sender gets a
    // raw pointer for the call. A result of 0 also stands for a missing sender or failed
    // allocation above.
    return m_pSender->SendMsg(frame.get(), 0);
}

void CMahjongClientObj::MarkScene() const
{
    if (CAnimCanvas* canvas = TheTableEnv().canvas)
        canvas->PostDirty(ANIM_LAYER_SCENE);
}

void CMahjongClientObj::PauseInput(DWORD ms) const
{
    // Like the other small helpers here, this does nothing when the table environment has no
    // frame, so the game object also runs without a window around it.
    if (ITableFrame* frame = TheTableEnv().frame)
        frame->PauseServerInput(ms);
}

void CMahjongClientObj::SetInput(BOOL on) const
{
    if (ITableFrame* frame = TheTableEnv().frame)
        frame->SetServerInput(on);
}

void CMahjongClientObj::PlayVoice(DWORD action, DWORD code) const
{
    if (ITableFrame* frame = TheTableEnv().frame)
        frame->PostVoice(action, code);
}
