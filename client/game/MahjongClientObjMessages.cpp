// The table-level server messages the frame's dispatcher hands to the game object. Every count,
// chair and index read from a body is checked against the body and the array it indexes.
#include "client/game/MahjongClientObj.h"

#include "client/canvas/AnimSpriteList.h"
#include "client/game/TableEnv.h"
#include "platform/log/LogFile.h"
#include "rules/FanJudge.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Body words of the table-state message 0xB002.
constexpr int kSetupRuleFlags = 32;
constexpr int kSetupRuleWordA = 33;
constexpr int kSetupRuleWordB = 36;
constexpr int kSetupRuleWordC = 37;
// The mode takes two words, 41 and 42, which go to the judge together.
constexpr int kSetupRuleMode = 41;
// The first of a run of words, one for each chair.
constexpr int kSetupReadyFlags = 43;
constexpr int kSetupBodyWords = 48;

// Rule words of the base that the table state fills.
constexpr int kRuleJudgeOption = 0;
constexpr int kRuleOptionFlag = 1;
constexpr int kRuleWordA = 2;

// The new-hand message's result rows.
constexpr DWORD kResultRowsOffset = 384;
constexpr DWORD kResultRowSize = 656;

// Game information (0xB01D): body words.
constexpr int kSyncBreak = 13;
constexpr int kSyncStacks = 15;
constexpr int kSyncFirstGo = 29;
constexpr int kSyncDiscardChair = 7;

// Status bits cleared when a seat becomes ready.
constexpr DWORD kReadyClearedBits = 4 | 8 | 16 | 32;

// A bounded view of a message body as words.
class CBody {
public:
    explicit CBody(const ServerMessage& msg) : m_reader(&msg) {}
    // Counts whole words: a body of 10 bytes has 2, and the odd bytes at the end are out of reach.
    int Words() const { return int(m_reader.Length() / 4); }
    // A negative count is refused as well, so a bad count from the message can't pass as a short
    // one.
    bool Has(int words) const { return words >= 0 && words <= Words(); }
    // A negative index gives 0; cast to DWORD and multiplied, it would become an offset far beyond
    // the body.
    DWORD W(int k) const { return k < 0 ? 0 : m_reader.U32Or(DWORD(k) * 4); }
    LONG L(int k) const { return LONG(W(k)); }
    // The body as words, for the player operations that read records.
    std::vector<LONG> Copy() const
    {
        std::vector<LONG> words(static_cast<size_t>(Words()));
        for (int k = 0; k < Words(); ++k)
            words[size_t(k)] = L(k);
        return words;
    }
    const CBodyReader& Reader() const { return m_reader; }

private:
    CBodyReader m_reader;
};

// Logs the reason and returns false, so that a handler with a bool result can return the call
// itself; the void handlers cast the result away.
bool Refuse(LPCSTR method, const ServerMessage& msg, LPCSTR why)
{
    TheLog().Printf("【CMahjongClientObj::%s】0x%08X of %u bytes refused: %s", method, unsigned(msg.m_dwId),
                    unsigned(msg.m_dwLength), why);
    return false;
}

// The message as the players' record readers take it: header and body, no more than is there.
const BYTE* MessageBytes(const ServerMessage& msg, size_t* size)
{
    *size = size_t(msg.HeaderSize()) + msg.m_dwLength;
    // Points into the message itself without a copy, so the bytes are good only as long as msg is.
    return reinterpret_cast<const BYTE*>(&msg);
}

}  // namespace

// ---- Table set-up ----

void CMahjongClientObj::OnSetup(const ServerMessage& msg)
{
    const CBody body(msg);
    if (!body.Has(kSetupBodyWords)) {
        Refuse("OnSetup", msg, "shorter than 48 words");
        return;
    }
    // The render thread paints the ready panel and the seats' counters from the setup and the
    // rule flags.
    TheTableLock().Lock();
    m_rcSetup[0] = msg.m_dwId;
    m_rcSetup[1] = msg.m_dwLength;
    // The id and length take the first two places, so body word k lies at index 2 + k: the rule
    // flags, word 32, are at 34.
    for (int k = 0; k < kSetupBodyWords; ++k)
        m_rcSetup[2 + k] = body.W(k);
    const DWORD flags = body.W(kSetupRuleFlags);
    // Bit 0 of the flag word becomes a rule word of its own, while the whole word is also kept
    // under kRuleFlags. Flags of 0x9 set this option to 1 and, in game mode 2, the judge option to
    // 1 from bit 3.
    SetGameRule(kRuleOptionFlag, LONG(flags & 1));
    SetGameRule(kRuleWordA, body.L(kSetupRuleWordA));
    SetGameRule(kRuleHandOption, body.L(kSetupRuleWordB));
    SetGameRule(kRuleAllowance, body.L(kSetupRuleWordC));
    SetGameRule(kRuleFlags, LONG(flags));
    for (int chair = 0; chair < kMaxPlayers; ++chair)
        m_aSeatReady[chair] = body.W(kSetupReadyFlags + chair);
    if (m_param.gameMode == 2)
        SetGameRule(kRuleJudgeOption, LONG((flags >> 3) & 1));
    // The judge is told last, since SetGameMode gets the judge option that may have been set just
    // above.
    if (CFanJudge* judge = GetJudge()) {
        judge->SetRuleMode(body.L(kSetupRuleMode), body.L(kSetupRuleMode + 1));
        judge->SetGameMode(m_param.gameMode, GetGameRule(kRuleJudgeOption));
        judge->SetRuleFlags(flags);
    }
    TheTableLock().Unlock();
}

// Words 0 onward hold the turn position of each chair, word 4 the banker and word 5 the user's
// action mask. All tests run before the lock and the first write, so a refused message changes
// nothing.
void CMahjongClientObj::OnOrder(const ServerMessage& msg)
{
    const CBody body(msg);
    const int count = GetPlayerCount();
    if (!body.Has(6))
        return (void)Refuse("OnOrder", msg, "shorter than 6 words");
    if (GetSeatPlayer(body.L(4)) == nullptr)
        return (void)Refuse("OnOrder", msg, "banker is not a chair");
    for (int chair = 0; chair < count; ++chair)
        if (body.L(chair) < 0 || body.L(chair) >= count)
            return (void)Refuse("OnOrder", msg, "turn position out of range");
    TheTableLock().Lock();
    SetBanker(body.L(4));
    for (int chair = 0; chair < count; ++chair)
        if (CMahjongPlayer* player = GetSeatPlayer(chair))
            player->SetTurnPosition(body.L(chair));
    CMahjongClientPlayer* own = OwnPlayer();
    if (own != nullptr)
        own->SetActionMask(body.W(5));
    // The seats are placed relative to the user's turn position, so this has to follow the loop
    // that sets the positions. With no own player, position 0 is the reference.
    PlaceSeats(own != nullptr ? own->GetTurnPosition() : 0);
    TheTableLock().Unlock();
}

void CMahjongClientObj::OnWind(const ServerMessage& msg)
{
    const CBody body(msg);
    if (!body.Has(1) || body.L(0) < 0 || body.L(0) > 3)
        return (void)Refuse("OnWind", msg, "no wind 0-3");
    // The seats' winds and state marks are painted by the render thread.
    TheTableLock().Lock();
    SetWind(body.L(0));
    for (int chair = 0; chair < GetPlayerCount(); ++chair)
        if (CMahjongPlayer* player = GetSeatPlayer(chair))
            player->ClearStatus(2);
    TheTableLock().Unlock();
}

// ---- Seats ----

void CMahjongClientObj::ResetSeat(CMahjongClientPlayer* player, bool clearWall)
{
    // Null is accepted, which lets OnStateSync pass the result of ClientPlayer straight in.
    if (player == nullptr)
        return;
    if (clearWall)
        ClearSeatWall(player->GetChair());
    player->Reset();
    // The status is read after Reset, so the avatar is changed according to what the reset left in
    // bit 2.
    if ((player->GetStatus() & 2) != 0)
        player->SetAvatarAlpha(0, 0);
}

void CMahjongClientObj::OnReadyReply(const ServerMessage& msg)
{
    const CBody body(msg);
    // Ten words are just enough for the six-word record that starts at word 4, which is why the
    // record is read below without further tests.
    if (!body.Has(10))
        return (void)Refuse("OnReadyReply", msg, "shorter than 10 words");
    CMahjongClientPlayer* player = ClientPlayer(body.L(0));
    if (player == nullptr)
        return (void)Refuse("OnReadyReply", msg, "not a chair");
    const int chair = body.L(0);
    const std::vector<LONG> words = body.Copy();
    TheTableLock().Lock();
    ClearSeatWall(chair);
    player->SetAvatarAlpha(0, 0);
    // The order matters: the status word from the message is stored whole, then bit 2 is set and
    // the bits 4 to 32 are cleared on top of it. Storing the word last would undo both.
    player->SetStatus(body.W(2));
    player->SetStatusBit(2, 0, words.data(), int(words.size()));
    player->ClearStatus(kReadyClearedBits);
    // For another chair the work ends here, with its own copy of the unlock. A reply for the
    // user's chair goes on to reset every seat and take over the table's record.
    if (chair != GetOwnChair()) {
        player->SetOwnSeat(false);
        TheTableLock().Unlock();
        return;
    }
    // The record of six words from body word 4: banker, the four state words, a shown-tile value.
    const LONG* record = words.data() + 4;
    for (int c = 0; c < GetPlayerCount(); ++c) {
        CMahjongClientPlayer* seat = ClientPlayer(c);
        if (seat == nullptr)
            continue;
        ResetSeat(seat, true);
        // The last record word, body word 9, goes to the banker's seat, and every other seat gets
        // 0.
        seat->SetBankerCounter(c == record[0] ? record[5] : 0);
    }
    // A banker that is no chair is skipped without refusing the message; the rest of the record
    // still applies.
    if (GetSeatPlayer(record[0]) != nullptr)
        SetBanker(record[0]);
    for (int i = 0; i < kStateWords; ++i)
        m_aStateWords[i] = DWORD(record[1 + i]);
    m_bTableReady = 1;
    // A watcher's seat counts as own only when the status word in the message is not 0; for a
    // player it is always own.
    player->SetOwnSeat(TheTableEnv().watcher ? body.W(2) != 0 : true);
    TheTableLock().Unlock();
}

void CMahjongClientObj::OnWatcherView(const ServerMessage& msg)
{
    const CBody body(msg);
    if (!body.Has(3))
        return (void)Refuse("OnWatcherView", msg, "shorter than 3 words");
    CMahjongClientPlayer* player = ClientPlayer(body.L(0));
    if (player == nullptr)
        return (void)Refuse("OnWatcherView", msg, "not a chair");
    const LONG n = body.L(2);
    // The upper limit is tested first, so 3 + n stays small. A count below 1 is accepted: the
    // status is then updated and the hand left alone.
    if (n > kMaxHandTiles || (n >= 1 && !body.Has(3 + n)))
        return (void)Refuse("OnWatcherView", msg, "hand count beyond the body or the hand");
    TheTableLock().Lock();
    player->SetStatus(body.W(1));
    player->SetStatusValue(body.L(1));
    // The codes are laid over tiles the player already holds, so a message with more codes than
    // tiles is logged and leaves the hand as it was.
    if (n >= 1 && n <= player->GetHandCount()) {
        TileCode codes[kMaxHandTiles] = {};
        for (int i = 0; i < n; ++i)
            codes[i] = TileCode(body.W(3 + i));
        player->SetHandTiles(codes, n, codes[0]);
        player->ArrangeHand(false, true);
        // A hand that includes a drawn tile leaves 2 when divided by 3: 14, 11 or 8 tiles do, 13
        // or 10 do not. The drawn tile is the first code of the message.
        if (n % 3 == 2)
            player->MoveTileToDrawnSlot(codes[0]);
    } else if (n >= 1) {
        TheLog().Printf("【CMahjongClientObj::OnWatcherView】%ld codes for a hand of %d", long(n),
                        player->GetHandCount());
    }
    TheTableLock().Unlock();
}

void CMahjongClientObj::OnTableUpdate(const ServerMessage& msg)
{
    const CBody body(msg);
    if (!body.Has(4))
        return (void)Refuse("OnTableUpdate", msg, "shorter than 4 words");
    CMahjongClientPlayer* player = ClientPlayer(body.L(0));
    if (player == nullptr)
        return (void)Refuse("OnTableUpdate", msg, "not a chair");
    const std::vector<LONG> words = body.Copy();
    TheTableLock().Lock();
    // The word count goes along with the copy, because beyond the four words tested above the
    // length of the record is up to the message.
    player->ShowHand(words.data(), int(words.size()), 0);
    TheTableLock().Unlock();
}

// The message serves as a bare signal. Every seat is reset with its wall, the ready marks are
// taken off and both tables of seen tiles go back to zero.
void CMahjongClientObj::OnSeatChange(const ServerMessage& /*msg*/)
{
    TheTableLock().Lock();
    for (int chair = 0; chair < GetPlayerCount(); ++chair) {
        CMahjongClientPlayer* player = ClientPlayer(chair);
        if (player == nullptr)
            continue;
        ResetSeat(player, true);
        player->ClearStatus(kReadyClearedBits);
    }
    ClearAllSeatWalls();
    std::memset(m_aSeenOwn, 0, sizeof(m_aSeenOwn));
    std::memset(m_aWallSeen, 0, sizeof(m_aWallSeen));
    TheTableLock().Unlock();
}

// ---- The hand ----

void CMahjongClientObj::OnNewHand(const ServerMessage& msg)
{
    const CBody body(msg);
    // Ten words cover the scores from word 2 and the balances from word 6 for four chairs. The
    // result rows lie further on and may be missing.
    if (!body.Has(10))
        return (void)Refuse("OnNewHand", msg, "shorter than 10 words");
    size_t size = 0;
    const BYTE* bytes = MessageBytes(msg, &size);
    TheTableLock().Lock();
    m_nPickOwner = kNoPickOwner;  // the render thread paints the picked tile's panel by it
    for (int chair = 0; chair < GetPlayerCount(); ++chair) {
        CMahjongClientPlayer* player = ClientPlayer(chair);
        if (player == nullptr)
            continue;
        // Chair 2, for example, has its row at 384 + 2 * 656 = 1696, and the row ends before byte
        // 2352.
        const DWORD row = kResultRowsOffset + DWORD(chair) * kResultRowSize;
        const BYTE* R = body.Reader().Bytes(row, kResultRowSize);
        DWORD rowScore = 0;
        // The row is copied only if it is there and its third word is positive as a signed number;
        // 0xFFFFFFFF counts as -1. Otherwise the player keeps the judge result it had.
        if (R != nullptr && body.Reader().U32(row + 8, &rowScore) && LONG(rowScore) > 0)
            std::memcpy(&player->GetJudgeResult(), R, sizeof(WinCheckResult));
        player->ShowWinningHand(bytes, size);
        // The rules player's score record: word 2 the drawn flag, 15 + chair the score, 19 +
        // chair the balance.
        DWORD record[24] = {};
        // The length word leaves out the id and the length itself: 96 - 8 = 88 bytes. Each player
        // gets a fresh record in which only its own score and balance are filled.
        record[1] = sizeof(record) - 8;
        record[2] = body.W(0);
        record[15 + chair] = body.W(2 + chair);
        record[19 + chair] = body.W(6 + chair);
        player->UpdateScore(CMessageView(record, sizeof(record)));
    }
    TheTableLock().Unlock();
}

// Rebuilds the table from one message and returns false if the message is refused. All refusals
// come before StopDeal and NewHand, so a bad message leaves the present table and a running deal
// untouched.
bool CMahjongClientObj::OnStateSync(const ServerMessage& msg)
{
    const CBody body(msg);
    if (!body.Has(kSyncFirstGo + 4))
        return Refuse("OnStateSync", msg, "shorter than 33 words");
    const LONG state = body.L(0);
    const LONG wallSize = body.L(5);
    if (wallSize <= 0 || wallSize > kMaxTiles)
        return Refuse("OnStateSync", msg, "wall size out of range");
    LONG stacks = 0;
    for (int i = 0; i < GetPlayerCount(); ++i) {
        // Each count is limited before it is added, so the sum can't overflow.
        if (body.L(kSyncStacks + i) < 0 || body.L(kSyncStacks + i) > kMaxTiles / 2)
            return Refuse("OnStateSync", msg, "stack count out of range");
        stacks += body.L(kSyncStacks + i);
    }
    // A stack is two tiles: four seats with 17 stacks each make 68, which needs a wall of at least
    // 136.
    if (2 * stacks > wallSize)
        return Refuse("OnStateSync", msg, "stacks beyond the wall");
    // Every seat is rebuilt from the message after the table is cleared: a message too short
    // for that would leave every seat empty.
    size_t size = 0;
    const BYTE* bytes = MessageBytes(msg, &size);
    if (size < CMahjongClientPlayer::kGameInfoSize)
        return Refuse("OnStateSync", msg, "too short for the seats");
    // Comes before the lock, because the deal thread needs that lock to finish its grab. It also
    // keeps the thread from dealing into the rebuilt table.
    StopDeal();
    TheTableLock().Lock();
    NewHand();
    for (int i = 0; i < kStateWords; ++i)
        m_aStateWords[i] = body.W(1 + i);
    m_nWallSize = wallSize;
    for (int chair = 0; chair < kMaxPlayers; ++chair)
        m_bFirstGo[chair] = body.L(kSyncFirstGo + chair);
    // The wall is built for a state above 0, or for state 0 if word 1 is positive; otherwise it
    // stays as NewHand left it. Stack counts go in first, then the wall is filled and broken, and
    // the seats' walls are laid last.
    if (state > 0 || (state == 0 && body.L(1) > 0)) {
        for (int chair = 0; chair < GetPlayerCount(); ++chair)
            GetSeatPlayer(chair)->SetStackCount(body.L(kSyncStacks + chair));
        FillWall();
        BreakWall(body.L(kSyncBreak), body.L(kSyncBreak + 1));
        for (int chair = 0; chair < GetPlayerCount(); ++chair)
            LaySeatWall(chair);
    }
    for (int chair = 0; chair < GetPlayerCount(); ++chair) {
        CMahjongClientPlayer* player = ClientPlayer(chair);
        player->RestoreFromGameInfo(bytes, size, GetOwnChair());
        // Tested after the restore, so that the decision rests on the status this message brought
        // and not on the old one.
        if ((player->GetStatus() & 2) != 0)
            ClearSeatWall(chair);
    }
    CMahjongClientPlayer* own = OwnPlayer();
    // In state 0, once the user's own seat has status bit 2, the other seats just restored are
    // emptied again.
    if (state == 0 && own != nullptr && (own->GetStatus() & 2) != 0) {
        for (int chair = 0; chair < GetPlayerCount(); ++chair)
            if (chair != GetOwnChair())
                ResetSeat(ClientPlayer(chair), true);
    }
    // State 6 has a discard on the table: word 7 is its chair and word 8 its code. Words 9 and 10
    // name the last kong in the same way, and are skipped if word 9 is no chair.
    if (state == 6 && body.Has(11) && GetSeatPlayer(body.L(kSyncDiscardChair)) != nullptr) {
        SetDiscardChair(body.L(kSyncDiscardChair));
        m_pCurDiscardTile = FindDiscardedTile(TileCode(body.W(8)));
        // OnDiscardShown takes the table lock again while it is held here, so the lock has to
        // allow a second entry by the same thread.
        if (m_pCurDiscardTile != nullptr)
            OnDiscardShown(body.L(kSyncDiscardChair), m_pCurDiscardTile->GetCode(), 0);
        if (GetSeatPlayer(body.L(9)) != nullptr) {
            m_nLastKongChair = body.L(9);
            m_pLastKongTile = FindMeldTile(TileCode(body.W(10)));
        }
    }
    TheTableLock().Unlock();
    // In state 1 the server gets the same acknowledgement that DealAnimation sends after its
    // passes. It goes out after the unlock, and a watcher sends none.
    if (state == 1 && !TheTableEnv().watcher) {
        const DWORD ack = DWORD(GetOwnChair());
        Send(kDealAckId, &ack, 1);
    }
    return true;
}

void CMahjongClientObj::OnDiscardShown(int chair, TileCode code, DWORD /*word3*/)
{
    CMahjongClientPlayer* player = ClientPlayer(chair);
    if (player == nullptr || m_pPickTile == nullptr) {
        TheLog().Printf("【CMahjongClientObj::OnDiscardShown】chair %d refused", chair);
        return;
    }
    TheTableLock().Lock();
    // The picked-tile panel has one tile of its own, which takes on the code of the discard; the
    // discarded tile itself is not moved. The owner is kept as a display position, not as a chair.
    m_pPickTile->SetCode(code);
    m_pPickTile->SetView(kOwnView);
    m_nPickOwner = DWORD(player->GetDisplayPosition());
    TheTableLock().Unlock();
}

// ---- The win ----

void CMahjongClientObj::OnWinShown(const ServerMessage& msg)
{
    const CBody body(msg);
    if (!body.Has(2))
        return (void)Refuse("OnWinShown", msg, "shorter than 2 words");
    CMahjongClientPlayer* winner = ClientPlayer(body.L(0));
    const int source = body.L(1);
    if (winner == nullptr)
        return (void)Refuse("OnWinShown", msg, "winner is not a chair");
    // The message has two forms. With a non-zero extra word it moves the winning tile from the
    // seat that lost it to the winner; with zero it carries the winner's whole hand to be shown.
    if (msg.Extra() != 0) {
        CMahjongClientPlayer* from = ClientPlayer(source);
        if (from == nullptr || source == body.L(0) || !body.Has(3))
            return;
        TheTableLock().Lock();
        const TileCode code = TileCode(body.W(2));
        CMahjongTile* tile = nullptr;
        // A tile that is part of a kong is looked up among the source's exposed kongs, and the
        // picked-tile panel is switched off; any other is taken back from the source's discards.
        if (IsKongTile(code)) {
            tile = from->FindExposedKongTile(code);
            m_nPickOwner = kNoPickOwner;
        } else {
            tile = from->TakeLastDiscard(code);
        }
        if (tile != nullptr)
            winner->AddHandTile(tile);
        TheTableLock().Unlock();
        return;
    }
    // May be read before the length is known, as the reader is bounded; the value is used only
    // once Has(6) has passed. The limit on n then keeps 6 + n small and codes within its array.
    const LONG n = body.L(4);
    if (!body.Has(6) || n < 0 || n > kMaxHandTiles || !body.Has(6 + n))
        return (void)Refuse("OnWinShown", msg, "hand count beyond the body or the hand");
    TileCode codes[kMaxHandTiles] = {};
    for (int i = 0; i < n; ++i)
        codes[i] = TileCode(body.W(6 + i));
    // The winner being its own source means a self-drawn win, and word 2 is then the drawn tile.
    // In other cases 0 is passed on.
    const TileCode drawn = source == body.L(0) ? TileCode(body.W(2)) : 0;
    TheTableLock().Lock();
    // Changes the claim state to 3 and hands the two other values back as they were. In that state
    // CanClaim refuses a further win.
    winner->SetClaimState(3, winner->GetSelfDrawRestricted(), winner->GetKongAllowed());
    if (n > winner->GetHandCount()) {
        TheLog().Printf("【CMahjongClientObj::OnWinShown】%ld codes for a hand of %d", long(n), winner->GetHandCount());
    } else {
        winner->SetHandTiles(codes, n, drawn);
        // The seat is treated as the user's own while the hand is arranged and the drawn tile set
        // apart. The real value must be back before AlignHand, which lays the hand out for the
        // seat as it is.
        const bool own = winner->IsOwnSeat();
        winner->SetOwnSeat(true);
        winner->ArrangeHand(false, true);
        winner->MoveTileToDrawnSlot(drawn);
        winner->SetOwnSeat(own);
        winner->AlignHand(false, true);
    }
    TheTableLock().Unlock();
    const DWORD ms = body.W(5);
    if (CAnimSpriteList* sprites = TheTableEnv().sprites) {
        AnimSprite s;
        s.nZ = 10;
        s.nInterval = 200;
        // The length in the message is turned into frames at interval 200: 3000 gives 15. Anything
        // below 200 would give 0, so at least one frame is kept.
        s.nFrames = std::max<DWORD>(ms / 200, 1);
        s.nEndMode = 2;
        s.nAnimId = kAnimWinHand;
        s.nUser = DWORD(body.L(0));
        s.nEventMask = ANIM_EVENT_REMOVED;
        s.pSink = this;
        if (DWORD id = sprites->Add(s))
            sprites->Start(id);
    }
    // Input pauses for the full length from the message, even when there is no sprite list to show
    // the animation.
    PauseInput(ms);
    MarkScene();
}
