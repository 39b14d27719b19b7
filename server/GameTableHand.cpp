// The course of a hand: start, deal, turns, claims, kongs, the win or the drawn hand, the scores.

#include "server/GameTable.h"

#include "host/kernel/clock.h"
#include "platform/log/LogFile.h"
#include "rules/FanJudge.h"
#include "server/HandRecords.h"
#include "server/HandResult.h"
#include "server/TableProtocol.h"

#include <algorithm>

using namespace table_ids;

namespace {

// Runs one hand of mahjong on the server's table, from the readying of the seats to the scores and
// the choice of the next banker. A discard, meld or shown flower is built as a protocol frame,
// applied to the table's own model and broadcast only once the model accepts it. An answer on a
// turn leads to a discard, the discard to claims, and the claims to a meld or a draw that begins
// the next turn. These steps call one another directly and share the phase, the counter and the
// seats' offers, so state must be set before the next step is called. A draw that returns false
// has already ended the hand, and its caller must stop.
bool SameCodes(const TileCode* a, const TileCode* b, int n)
{
    std::vector<TileCode> x(a, a + n);
    std::vector<TileCode> y(b, b + n);
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    return x == y;
}

} // namespace

// Takes the model's turn order when it has one. Otherwise play runs down the chair numbers,
// wrapping from 0 to the highest chair.
int CGameTable::NextChair(int chair) const
{
    const int next = m_model.GetNextChair(chair);
    return next >= 0 ? next : (chair + kMaxPlayers - 1) % kMaxPlayers;
}

// Whole rounds are dropped first, so with four chairs 6 turns end where 2 do. Asking for
// kMaxPlayers - 1 turns gives the chair before this one, which the swap relies on.
int CGameTable::ChairAfter(int chair, int turns) const
{
    for (int i = 0; i < turns % kMaxPlayers; ++i)
        chair = NextChair(chair);
    return chair;
}

// Packs four chair masks, one to a byte, lowest first: the chair before this seat, the other three
// chairs, then all four chairs twice. For seat 1 with chair 2 before it the word is 0x0F0F0D04.
// When the model knows no previous chair, the lowest byte stays 0.
DWORD CGameTable::PermissionWord(int seat) const
{
    const int before = m_model.GetPrevChair(seat);
    const DWORD chow = before >= 0 ? 1u << before : 0;
    const DWORD others = 0xFu & ~(1u << seat);
    return chow | others << 8 | 0xFu << 16 | 0xFu << 24;
}

// The permissions are the only part that differs between receivers, so a hand's start builds one
// such frame per seat.
FramePtr CGameTable::BuildOrder(DWORD permissions) const
{
    CBodyWriter order;
    for (int chair = 0; chair < kMaxPlayers; ++chair)
        order.U32(DWORD(m_model.GetPlayer(chair)->GetTurnPosition()));
    order.U32(DWORD(m_banker)).U32(permissions);
    return order.Frame(kOrder);
}

// Starts the hand only if no check below objects, so it can be called again whenever a seat
// changes.
void CGameTable::TryStartHand()
{
    int clients = 0;
    for (const Seat& seat : m_seats)
        clients += seat.client && seat.connected ? 1 : 0;
    // The minimum number of connected clients counts only for the first hand. Once a hand is in
    // the history, the table plays on with fewer.
    if (m_history.empty() && clients < m_options.humansToStart)
        return;
    for (const Seat& seat : m_seats) {
        if (seat.empty)
            return;
    }
    // Every connected client is waited for, one in trusteeship too (readying takes its seat
    // back), until the time to ready runs out.
    for (const Seat& seat : m_seats) {
        // A seat without a connected client never holds up the start. A connected client that has
        // not readied does, even after the wait is over, unless its seat is in trusteeship.
        if (!seat.ready && seat.client && seat.connected && !(seat.trustee && m_readyWaitOver))
            return;
    }
    StartHand();
}

// A scripted wall is used exactly as given, neither checked nor shuffled. Otherwise the set is
// built suit by suit and shuffled.
void CGameTable::BuildWall(std::vector<TileCode>& wall)
{
    if (!m_options.script.wall.empty()) {
        wall = m_options.script.wall;
        return;
    }
    wall.clear();
    const int lastSuit = m_options.flowers ? kSuitSeasons : kSuitDragons;
    for (int suit = 0; suit <= lastSuit; ++suit) {
        // Suits up to the dragons have four copies of each tile. The suits after them, present
        // only when flowers are played, have one.
        const int copies = suit <= kSuitDragons ? 4 : 1;
        for (int rank = 0; rank < GetSuitRankCount(suit); ++rank) {
            for (int copy = 1; copy <= copies; ++copy)
                wall.push_back(MakeTileCode(suit, rank, copy));
        }
    }
    // Shuffles from the back: each slot swaps with a random slot at or below it, itself included,
    // so a slot once filled is not touched again.
    for (size_t i = wall.size() - 1; i > 0; --i)
        std::swap(wall[i], wall[NextRandom() % (i + 1)]);
}

// Readies the seats, resets the model, sends the order, wind, wall and dice, then deals. The phase
// stays kDealing until FinishDeal opens play.
void CGameTable::StartHand()
{
    m_phase = Phase::kDealing;
    m_readyWaitOver = false;
    m_current = HandSummary{};
    for (int seat = 0; seat < kMaxPlayers; ++seat) {
        Seat& entry = m_seats[seat];
        // This test has to come before the block below marks the seat ready. Otherwise a seat that
        // the table readied itself would also be taken out of trusteeship.
        if (entry.connected && entry.ready)
            SetTrustee(seat, false);  // readying takes the seat back from the table
        if (!entry.ready) {
            entry.ready = true;
            SendReadyReply(seat);
            // The reply clears the seat's trusteeship marks on every client; the table readied
            // the seat and goes on playing it, which they learn again.
            if (entry.trustee)
                AnnounceTrustee(seat);
        }
        entry.dealAck = false;
        entry.offer = 0;
    }
    // Every chair is ready now: the clients learn it (their quit question asks while a hand runs).
    Broadcast(*BuildTableState());
    if (m_options.stakes)
        AskStakes();
    m_model.NewHand();
    m_model.SetBanker(m_banker);
    for (int chair = 0; chair < kMaxPlayers; ++chair)
        m_model.GetPlayer(chair)->SetStackCount(StacksPerSide());
    m_model.SetWind(m_wind);

    // The order first: a client gives the seat winds from the banker and the turn positions it
    // holds when the wind arrives.
    for (int seat = 0; seat < kMaxPlayers; ++seat)
        SendTo(seat, *BuildOrder(PermissionWord(seat)));
    CBodyWriter wind;
    wind.U32(DWORD(m_wind));
    Broadcast(*wind.Frame(kWind));
    CBodyWriter build;
    build.U32(0).U32(0);
    for (int chair = 0; chair < kMaxPlayers; ++chair)
        build.U32(DWORD(StacksPerSide()));
    Broadcast(*build.Frame(kBuildWall));

    std::vector<TileCode> wall;
    BuildWall(wall);
    m_model.FillWall();
    // Slot and list index run together, so the list must hold at least GetWallSize codes, a
    // scripted one included.
    for (int slot = 0; slot < m_model.GetWallSize(); ++slot)
        m_model.GetWallTile(slot)->SetCode(wall[size_t(slot)]);
    DWORD d1 = NextRandom() % 6 + 1;
    DWORD d2 = NextRandom() % 6 + 1;
    const int* fixed = m_options.script.dice;
    // The scripted dice count only as a pair: if either is outside 1 to 6, both random values
    // stand.
    if (fixed[0] >= 1 && fixed[0] <= 6 && fixed[1] >= 1 && fixed[1] <= 6) {
        d1 = DWORD(fixed[0]);
        d2 = DWORD(fixed[1]);
    }
    CBodyWriter dice;
    dice.U32(DWORD(m_banker)).U32(0).U32(2).U32(d1).U32(d2);
    Broadcast(*dice.Frame(kDice));
    // The dice count the chairs in turn order from the banker.
    const int breakChair = ChairAfter(m_banker, int(d1 + d2 - 1));
    m_model.BreakWall(breakChair, int(d1 + d2));

    std::vector<TileCode> dealt[kMaxPlayers];
    DealModel(dealt);
    for (int seat = 0; seat < kMaxPlayers; ++seat) {
        CBodyWriter deal;
        // Each seat is sent the codes of its own hand only. The break chair and the dice total are
        // the same for everyone.
        deal.U32(DWORD(breakChair)).U32(d1 + d2).U32(DWORD(dealt[seat].size()));
        for (TileCode code : dealt[seat])
            deal.U32(code);
        SendTo(seat, *deal.Frame(kDeal));
    }
    m_deadline = AnswersDue();
    TheLog().Printf("【CGameTable::StartHand】hand %d: banker %d, dice %u+%u", m_handNumber + 1, m_banker,
                    unsigned(d1), unsigned(d2));
}

// Deals in the model and records for each chair the codes it received, in dealing order. The
// counts come from the model's parameters: with words4to7[1] = 2 and words4to7[2] = 3, each chair
// gets three grabs of 4 tiles and then one more, 13 in all, and the banker 14.
void CGameTable::DealModel(std::vector<TileCode> (&dealt)[kMaxPlayers])
{
    const MahJongInitParam& param = m_model.GetInitParam();
    const int grab = 2 * param.words4to7[1];
    auto give = [&](int chair, bool fromFront, int skip) {
        CMahjongTile* tile = m_model.TakeWallTile(fromFront, skip);
        // A code is recorded only when the tile really entered the hand, so the deal sent to a
        // client matches the model.
        if (tile != nullptr && m_model.GetPlayer(chair)->AddHandTile(tile))
            dealt[chair].push_back(tile->GetCode());
    };
    for (int pass = 0; pass < param.words4to7[2]; ++pass) {
        for (int k = 0; k < kMaxPlayers; ++k) {
            for (int i = 0; i < grab; ++i)
                give(ChairAfter(m_banker, k), true, 0);
        }
    }
    for (int k = 0; k < kMaxPlayers; ++k) {
        const int chair = ChairAfter(m_banker, k);
        give(chair, true, 0);
        // The banker takes its extra tile before the other chairs take their single one, and this
        // is the only grab that passes a skip other than 0.
        if (k == 0)
            give(chair, true, param.words4to7[3]);
    }
}

void CGameTable::FinishDeal()
{
    m_deadline = 0;
    m_phase = Phase::kTurn;
    // The swap comes before the flowers are replaced, so a flower that arrives by the swap is
    // still laid out.
    if (m_options.swap)
        SwapTiles();
    for (int k = 0; k < kMaxPlayers; ++k) {
        // False means that the wall ran out and EndHand has run, so play must not begin.
        if (!ReplaceFlowers(ChairAfter(m_banker, k)))
            return;
    }
    // The hands are final: play begins. The clients sort and stand their hands up and offer the
    // trusteeship and exchange buttons from here to the hand's end.
    CBodyWriter notice;
    notice.U32(kNotifyPlayBegins);
    Broadcast(*notice.Frame(kNotify));
    // No tile is drawn here because the banker already holds the extra one from the deal. The
    // first-go test in BeginTurn still gives it the full set of offers.
    BeginTurn(m_banker, false);
}

// Works in two passes: all chairs choose before any hand changes. A chair therefore cannot pass on
// a tile it has just received, and if one chair comes up short, no hand has been altered.
void CGameTable::SwapTiles()
{
    constexpr int kSwapCount = 3;
    TileCode given[kMaxPlayers][kSwapCount] = {};
    for (int chair = 0; chair < kMaxPlayers; ++chair) {
        if (CComputerPlayer::ChooseLeastUseful(m_model, chair, given[chair], kSwapCount) != kSwapCount) {
            TheLog().Printf("【CGameTable::SwapTiles】chair %d has fewer than %d tiles to pass; no swap", chair,
                            kSwapCount);
            return;
        }
    }
    // Each chair's tiles take the codes of the tiles the chair before it in turn passes on.
    for (int chair = 0; chair < kMaxPlayers; ++chair) {
        // Going kMaxPlayers - 1 turns on reaches the chair before this one. The tiles stay where
        // they are in the model and only their codes are replaced.
        const TileCode* arriving = given[ChairAfter(chair, kMaxPlayers - 1)];
        m_model.GetPlayer(chair)->ReplaceHandCodes(given[chair], arriving, kSwapCount);
        FramePtr frame = BuildHandCodes(given[chair], arriving, kSwapCount);
        if (frame)
            SendTo(chair, *frame);
    }
}

// Sets aside one tile at a time and draws a replacement, which may itself be a flower, until
// nothing is left to show. Returns false only when a replacement draw ended the hand.
bool CGameTable::ReplaceFlowers(int chair)
{
    const CMahjongPlayer* player = m_model.GetSeatPlayer(chair);
    for (;;) {
        const CMahjongTile* flower = player->FindFlowerInHand();
        // Flowers go first. A tile matching a shown triple is looked for only when no flower is
        // left, and only if triples are played.
        const CMahjongTile* shown = m_options.triples && !flower ? player->FindTileMatchingTriple() : nullptr;
        if (flower == nullptr && shown == nullptr)
            return true;
        CBodyWriter body;
        body.U32(DWORD(chair)).U32(m_counter).U32(flower ? flower->GetCode() : shown->GetCode());
        FramePtr frame = body.Frame(flower ? kFlower : kShownTile);
        const CMessageView view(frame.get(), size_t(frame->TotalSize()));
        if ((flower ? m_model.OnFlower(view) : m_model.OnShowTile(view)) == nullptr) {
            TheLog().Printf("【CGameTable::ReplaceFlowers】the table's own model refused chair %d's 0x%X", chair,
                            unsigned(frame->m_dwId));
            // A refused tile is still in the hand, so looping again would find it forever. Leaving
            // with true lets play go on without it.
            return true;
        }
        Broadcast(*frame);
        ++(flower ? m_current.flowers : m_current.shownTiles);
        if (!DrawOne(chair, true))
            return false;
    }
}

// ---- turns ----

DWORD CGameTable::TurnFlags(int chair) const
{
    DWORD flags = kOfferOwnTurn;
    const CMahjongPlayer* player = m_model.GetSeatPlayer(chair);
    const CMahjongTile* drawn = player->GetDrawnTile();
    const TileCode code = drawn ? drawn->GetCode() : 0;
    if (CComputerPlayer::CanWin(m_model, chair, nullptr, m_model.GetWinFlags(chair, chair, code)))
        flags |= kOfferWinFlag;
    TileGroup options[8];
    // A kong needs a replacement tile, so none is offered once the wall has ended.
    if (!m_model.IsWallEnd() && CComputerPlayer::ListOptions(m_model, chair, nullptr, kClaimKong, options, 8) > 0)
        flags |= kOfferKongFlag;
    if (m_options.triples && CComputerPlayer::ListOptions(m_model, chair, nullptr, kClaimTriple, options, 8) > 0)
        flags |= kOfferTripleFlag;
    return flags;
}

// Opens a new turn under a new counter value and drops the offers left from the step before.
// afterDraw tells whether the chair has just taken a tile and so may also win, lay a kong or show
// a triple.
void CGameTable::BeginTurn(int chair, bool afterDraw)
{
    m_phase = Phase::kTurn;
    m_turn = chair;
    ++m_counter;
    for (Seat& seat : m_seats) {
        seat.offer = 0;
        seat.answered = false;
    }
    // After a chow or pong the hand only gives a tile up.
    const DWORD flags = afterDraw || m_model.IsFirstGo(chair) ? TurnFlags(chair) : kOfferOwnTurn;
    OfferTo(chair, flags);
    m_model.SetDiscardChair(chair);
    Broadcast(*OfferFrame(chair));
    // No time limit is set for a chair the table plays itself, since no client's answer is
    // awaited.
    m_deadline = PlaysItself(chair) ? 0 : AnswersDue();
}

void CGameTable::DrawFor(int chair, bool replacement)
{
    // If either step returns false the hand is already over, and beginning a turn would bring it
    // back to life.
    if (DrawOne(chair, replacement) && ReplaceFlowers(chair))
        BeginTurn(chair, true);
}

// Ordinary draws come from the head of the wall, replacements from its tail. With no tile to take,
// the hand ends drawn with zero scores and the result is false.
bool CGameTable::DrawOne(int chair, bool replacement)
{
    const int position = replacement ? m_model.GetWallTail() : m_model.GetWallHead();
    const CMahjongTile* next = position >= 0 ? m_model.GetWallTile(position) : nullptr;
    // IsWallEnd stops ordinary draws only. A replacement is still taken as long as the tail holds
    // a tile.
    if ((!replacement && m_model.IsWallEnd()) || next == nullptr) {
        const int none[kMaxPlayers] = {};
        EndHand(nullptr, none);
        return false;
    }
    const TileCode code = next->GetCode();
    const DWORD kind = replacement ? kDrawAfterKong : 0;
    CBodyWriter known;
    known.U32(DWORD(chair)).U32(kind).U32(replacement ? 0 : 1).U32(0).U32(code);
    CBodyWriter hidden;
    // The same draw with the code left at 0, so the other seats learn that a tile was taken but
    // not which one. The model gets the full frame.
    hidden.U32(DWORD(chair)).U32(kind).U32(replacement ? 0 : 1).U32(0).U32(0);
    FramePtr own = known.Frame(kDraw);
    FramePtr others = hidden.Frame(kDraw);
    ApplyToModel(*own);
    for (int seat = 0; seat < kMaxPlayers; ++seat)
        SendTo(seat, seat == chair ? *own : *others);
    return true;
}

// A discard the model refuses is neither broadcast nor opened to claims.
void CGameTable::Discard(int chair, TileCode code)
{
    CBodyWriter body;
    body.U32(DWORD(chair)).U32(m_counter).U32(code).U32(0);
    FramePtr frame = body.Frame(kDiscard);
    if (!ApplyToModel(*frame))
        return;
    Broadcast(*frame);
    OpenClaims(chair, code);
}

// What the seat may do with another chair's discard. Win and pong do not depend on where the seat
// sits, but a chow is offered only to the chair next in turn after the discarder.
DWORD CGameTable::ClaimFlags(int seat, const CMahjongTile& discard) const
{
    TileInfo offered;
    discard.GetTileInfo(&offered);
    DWORD flags = 0;
    if (CComputerPlayer::CanWin(m_model, seat, &offered, m_model.GetWinFlags(seat, m_discarder, offered.code)))
        flags |= kOfferWinFlag;
    if (m_model.IsWallEnd())
        return flags;  // the last discard can only be won on
    TileGroup options[8];
    if (CComputerPlayer::ListOptions(m_model, seat, &offered, kClaimPong, options, 8) > 0)
        flags |= kOfferPongFlag;
    if (CComputerPlayer::ListOptions(m_model, seat, &offered, kClaimKong, options, 8) > 0)
        flags |= kOfferKongFlag;
    if (seat == NextChair(m_discarder) &&
        CComputerPlayer::ListOptions(m_model, seat, &offered, kClaimChow, options, 8) > 0)
        flags |= kOfferChowFlag;
    return flags;
}

// The tile that claims are about: the kong tile while a kong may be robbed, otherwise the current
// discard. It depends on m_robbing, so that flag must be right before the call, and callers must
// handle null.
const CMahjongTile* CGameTable::OfferedTile() const
{
    return m_robbing ? m_model.GetLastKongTile() : m_model.GetCurrentDiscard();
}

// Gives the other chairs the chance to win on a tile just added to a kong. Only the win is
// offered, and the kong's owner waits for its replacement tile until everyone asked has answered.
void CGameTable::OpenRobbing(int chair, TileCode code)
{
    m_phase = Phase::kClaims;
    m_robbing = true;
    m_discarder = chair;
    m_discard = code;
    ++m_counter;
    bool pending = false;
    bool clientPending = false;
    const CMahjongTile* tile = OfferedTile();
    TileInfo offered = {};
    if (tile)
        tile->GetTileInfo(&offered);
    for (int seat = 0; seat < kMaxPlayers; ++seat) {
        Seat& entry = m_seats[seat];
        entry.offer = 0;
        entry.answered = false;
        entry.answer = ComputerMove{};
        if (seat == chair || tile == nullptr ||
            !CComputerPlayer::CanWin(m_model, seat, &offered, m_model.GetWinFlags(seat, chair, offered.code)))
            continue;
        OfferTo(seat, kOfferWinFlag);
        pending = true;
        clientPending = clientPending || !PlaysItself(seat);
        SendTo(seat, *OfferFrame(seat));
    }
    // Nobody can rob the kong, so its owner draws the replacement at once.
    if (!pending) {
        m_robbing = false;
        DrawFor(chair, true);
        return;
    }
    m_deadline = clientPending ? AnswersDue() : 0;
}

// Offers the discard to every other chair that can use it. If none can, the next chair draws
// straight away.
void CGameTable::OpenClaims(int discarder, TileCode code)
{
    m_phase = Phase::kClaims;
    m_robbing = false;
    m_discarder = discarder;
    m_discard = code;
    ++m_counter;
    bool pending = false;
    bool clientPending = false;
    const CMahjongTile* discard = m_model.GetCurrentDiscard();
    for (int seat = 0; seat < kMaxPlayers; ++seat) {
        Seat& entry = m_seats[seat];
        entry.offer = 0;
        entry.answered = false;
        // The default move counts as a pass, so an answer to an earlier discard cannot be mistaken
        // for one to this.
        entry.answer = ComputerMove{};
        if (seat == discarder || discard == nullptr)
            continue;
        OfferTo(seat, ClaimFlags(seat, *discard));
        if (entry.offer == 0)
            continue;
        pending = true;
        clientPending = clientPending || !PlaysItself(seat);
        SendTo(seat, *OfferFrame(seat));
    }
    if (!pending) {
        DrawFor(NextChair(discarder), false);
        return;
    }
    // The limit runs only if at least one seat asked is not played by the table.
    m_deadline = clientPending ? AnswersDue() : 0;
}

// Lists the groups the hand can make and looks for the one the move names. The order of the tiles
// does not matter, but the codes must be the same, copy included. At most eight options are
// compared.
bool CGameTable::MatchesOption(int seat, const ComputerMove& move, const TileInfo* offered, DWORD bits) const
{
    TileGroup options[8] = {};
    const int n = CComputerPlayer::ListOptions(m_model, seat, offered, bits, options, 8);
    const int tiles = bits == kClaimKong ? 4 : 3;
    const bool ownKong = offered == nullptr && bits == kClaimKong;
    if (move.count != tiles)
        return false;
    for (int i = 0; i < n; ++i) {
        TileCode codes[4] = {};
        for (int t = 0; t < tiles; ++t)
            codes[t] = options[i].tiles[t].code;
        if (!SameCodes(codes, move.codes, tiles))
            continue;
        // The same four tiles must also be declared in the right form, 1 for a concealed kong and
        // 2 for any other.
        if (ownKong && DWORD(options[i].kind == kGroupConcealedKong ? 1 : 2) != move.kongForm)
            continue;
        return true;
    }
    return false;
}

// Takes a move from a client or from the table's own play and checks it against the seat's offer.
// On a turn, a refused client move changes nothing and the client can send another. During claims,
// a refused one is taken as a pass and is final.
void CGameTable::Answer(int seat, const ComputerMove& move, bool retry)
{
    Seat& entry = m_seats[seat];
    if (m_phase == Phase::kTurn && seat == m_turn) {
        const CMahjongPlayer* player = m_model.GetSeatPlayer(seat);
        bool done = false;
        if (move.kind == ComputerMove::kWin && (entry.offer & kOfferWinFlag)) {
            const CMahjongTile* drawn = player->GetDrawnTile();
            // Without a drawn tile in the hand, as may happen on the first go, the last tile of
            // the hand is named as the winning one.
            if (!drawn || !player->IsInHand(drawn))
                drawn = player->GetHandTile(player->GetHandCount() - 1);
            entry.answered = done = true;
            Win(seat, seat, drawn ? drawn->GetCode() : 0);
        } else if (move.kind == ComputerMove::kKong && (entry.offer & kOfferKongFlag) &&
                   MatchesOption(seat, move, nullptr, kClaimKong)) {
            entry.answered = done = true;
            OwnKong(seat, move);
        } else if (move.kind == ComputerMove::kTriple && (entry.offer & kOfferTripleFlag) &&
                   MatchesOption(seat, move, nullptr, kClaimTriple)) {
            entry.answered = done = true;
            ShowTriple(seat, move);
        } else if (move.kind == ComputerMove::kDiscard) {
            const CMahjongTile* tile = player->FindTile(move.tile, false);
            if (tile != nullptr && tile->IsCode(move.tile) && !tile->IsFlower()) {
                // Marked before the call because Discard runs on into the next offers, which clear
                // this flag. Setting it afterwards would mark a new offer as answered. The same
                // holds for the branches above.
                entry.answered = done = true;
                Discard(seat, move.tile);
            }
        }
        if (!done) {
            TheLog().Printf("【CGameTable::Answer】chair %d: move %d (0x%03X) refused on its turn", seat,
                            int(move.kind), unsigned(move.tile));
            // The table's own refused move is replaced once by a plain discard. Passing false for
            // retry keeps a second refusal from recursing further.
            if (PlaysItself(seat) && retry) {
                ComputerMove fallback;
                fallback.kind = ComputerMove::kDiscard;
                fallback.tile = CComputerPlayer::ChooseDiscard(m_model, seat);
                Answer(seat, fallback, false);
            } else if (PlaysItself(seat)) {
                // Never expected: a hand with nothing to give up. End the hand rather than stall.
                TheLog().Printf("【CGameTable::Answer】chair %d has no tile to give up; the hand ends drawn", seat);
                const int none[kMaxPlayers] = {};
                EndHand(nullptr, none);
            }
        }
        return;
    }
    // Drops answers from seats that were not asked, second answers, and any that arrive after the
    // claims were settled, since settling clears the offers.
    if (m_phase != Phase::kClaims || entry.offer == 0 || entry.answered)
        return;
    const CMahjongTile* onOffer = OfferedTile();
    TileInfo offered = {};
    if (onOffer)
        onOffer->GetTileInfo(&offered);
    // A claim counts when it was offered, names the discard and is a group the hand can make.
    auto claim = [&](DWORD flag, DWORD bits) {
        return (entry.offer & flag) && move.tile == offered.code && MatchesOption(seat, move, &offered, bits);
    };
    bool valid = move.kind == ComputerMove::kPass;
    if (move.kind == ComputerMove::kWin)
        valid = (entry.offer & kOfferWinFlag) != 0;
    else if (move.kind == ComputerMove::kKong)
        valid = claim(kOfferKongFlag, kClaimKong);
    else if (move.kind == ComputerMove::kPong)
        valid = claim(kOfferPongFlag, kClaimPong);
    else if (move.kind == ComputerMove::kChow)
        valid = claim(kOfferChowFlag, kClaimChow);
    entry.answered = true;
    entry.answer = move;
    if (!valid) {
        TheLog().Printf("【CGameTable::Answer】chair %d: claim %d refused, taken as a pass", seat, int(move.kind));
        entry.answer = ComputerMove{};
    }
    // Claims wait for every seat asked, even when a win is already in, because priority depends on
    // all the answers.
    for (const Seat& other : m_seats) {
        if (other.offer != 0 && !other.answered)
            return;
    }
    ResolveClaims();
}

// ---- claims and kongs ----

void CGameTable::ResolveClaims()
{
    m_deadline = 0;
    const ComputerMove::Kind order[] = {ComputerMove::kWin, ComputerMove::kKong, ComputerMove::kPong,
                                        ComputerMove::kChow};
    for (ComputerMove::Kind kind : order) {
        for (int k = 1; k < kMaxPlayers; ++k) {
            const int seat = ChairAfter(m_discarder, k);
            const Seat& entry = m_seats[seat];
            if (entry.offer == 0 || entry.answer.kind != kind)
                continue;
            const ComputerMove move = entry.answer;
            for (Seat& other : m_seats)
                other.offer = 0;
            // m_robbing is left set on this path, because Win still needs it to find the tile.
            if (kind == ComputerMove::kWin)
                Win(seat, m_discarder, m_discard);
            else
                MeldClaim(seat, move);
            return;
        }
    }
    for (Seat& other : m_seats)
        other.offer = 0;
    if (m_robbing) {
        m_robbing = false;
        DrawFor(m_discarder, true);  // nobody robbed the kong: its replacement tile
        return;
    }
    DrawFor(NextChair(m_discarder), false);
}

// Lays a chow, pong or kong made with the discard. If the model refuses it, play goes on as if
// nobody had claimed.
bool CGameTable::MeldClaim(int chair, const ComputerMove& move)
{
    CBodyWriter body;
    DWORD id = kPong;
    body.U32(DWORD(chair)).U32(m_counter).U32(m_discard);
    if (move.kind == ComputerMove::kKong) {
        id = kKong;
        // A kong frame has one more word before its tiles than the other two, the place where
        // OwnKong puts the kong's form.
        body.U32(0);
    } else if (move.kind == ComputerMove::kChow) {
        id = kChow;
    }
    for (int i = 0; i < move.count; ++i)
        body.U32(move.codes[i]);
    FramePtr frame = body.Frame(id);
    if (!ApplyToModel(*frame)) {
        DrawFor(NextChair(m_discarder), false);
        return false;
    }
    Broadcast(*frame);
    if (id == kKong) {
        ++m_current.kongs[2];
        // A kong uses up an extra tile, so the chair draws before its turn. After a chow or pong
        // it goes straight to giving one up.
        DrawFor(chair, true);
    } else {
        ++(id == kChow ? m_current.chows : m_current.pongs);
        BeginTurn(chair, false);
    }
    return true;
}

// Lays a kong from the chair's own hand on its turn. A concealed one draws its replacement at
// once; an added one can be robbed first. The kong counters are 0 for concealed, 1 for added and 2
// for one made with a discard.
bool CGameTable::OwnKong(int chair, const ComputerMove& move)
{
    CBodyWriter body;
    body.U32(DWORD(chair)).U32(m_counter).U32(move.codes[0]).U32(move.kongForm == 1 ? kKongConcealed : kKongAdded);
    for (int i = 0; i < 4; ++i)
        body.U32(move.codes[i]);
    FramePtr frame = body.Frame(kKong);
    if (!ApplyToModel(*frame))
        return false;
    Broadcast(*frame);
    ++m_current.kongs[move.kongForm == 1 ? 0 : 1];
    if (move.kongForm == 1)
        DrawFor(chair, true);
    else
        OpenRobbing(chair, move.codes[0]);
    return true;
}

bool CGameTable::ShowTriple(int chair, const ComputerMove& move)
{
    CBodyWriter body;
    body.U32(DWORD(chair)).U32(m_counter).U32(move.codes[0]).U32(move.codes[1]).U32(move.codes[2]);
    FramePtr frame = body.Frame(kShownTriple);
    CMahjongTile* out[3] = {};
    if (m_model.OnShowTriple(CMessageView(frame.get(), size_t(frame->TotalSize())), out) < 0) {
        TheLog().Printf("【CGameTable::ShowTriple】the table's own model refused chair %d's triple", chair);
        return false;
    }
    Broadcast(*frame);
    ++m_current.triples;
    // The turn goes on: a tile of a shown kind is set aside, then the player acts again.
    if (ReplaceFlowers(chair))
        BeginTurn(chair, true);
    return true;
}

// ---- the end of a hand ----

void CGameTable::Win(int chair, int source, TileCode tile)
{
    CMahjongPlayer* winner = m_model.GetPlayer(chair);
    HandWin win;
    win.chair = chair;
    win.source = source;
    win.tile = tile;
    win.flags = m_model.GetWinFlags(chair, source, tile);
    HandRecord record;
    TileInfo offered = {};
    const CMahjongTile* onOffer = OfferedTile();
    if (source != chair && onOffer)
        onOffer->GetTileInfo(&offered);
    // The record is built before the winning tile joins the hand and receives it separately, so
    // the tile is not counted twice. If the judge disagrees, this is only logged and the win still
    // scores.
    if (!BuildHandRecord(m_model, chair, source != chair ? &offered : nullptr, win.flags, &record) ||
        m_model.GetJudge()->CheckWin(&record, &win.result) != 0)
        TheLog().Printf("【CGameTable::Win】the judge does not take chair %d's hand as a win", chair);
    if (source != chair) {
        // A robbed kong's tile is shown in the winner's hand while the kong stays as laid.
        CMahjongPlayer* from = m_model.GetPlayer(source);
        CMahjongTile* taken = m_robbing ? from->FindExposedKongTile(tile) : from->TakeLastDiscard(tile);
        if (taken)
            winner->AddHandTile(taken);
        // The flag can be cleared only now: OfferedTile and the choice of where to take the tile
        // from both read it above.
        m_current.robbed = m_robbing;
        m_robbing = false;
    }
    CBodyWriter body;
    body.U32(DWORD(chair)).U32(DWORD(source)).U32(tile).U32(win.flags).U32(DWORD(winner->GetHandCount())).U32(0);
    for (int i = 0; i < winner->GetHandCount(); ++i)
        body.U32(winner->GetHandTile(i)->GetCode());
    Broadcast(*body.Frame(kWin, 1));

    // The fans are held between 1 and the cap. With 10 fans, a cap of 8 and a base score of 2,
    // base is 16: a self-drawn win gives +48 and costs each other chair 16, while a win on a
    // discard costs the discarder alone 48. Either way the scores add up to 0.
    const int fans = std::min(std::max(1, int(win.result.fanTotal)), std::max(1, m_options.fanCap));
    const int base = fans * std::max(1, m_options.baseScore);
    int scores[kMaxPlayers] = {};
    if (source == chair) {
        for (int seat = 0; seat < kMaxPlayers; ++seat)
            scores[seat] = seat == chair ? 3 * base : -base;
    } else {
        scores[chair] = 3 * base;
        scores[source] = -3 * base;
    }
    EndHand(&win, scores);
}

// Closes the hand for a win or, with a null win, for a drawn hand. Records the result, tells the
// clients, then sets the banker and wind for the next hand.
void CGameTable::EndHand(const HandWin* win, const int (&scores)[kMaxPlayers])
{
    const int winner = win ? win->chair : -1;
    const int source = win ? win->source : -1;
    const int fanTotal = win ? int(win->result.fanTotal) : 0;
    m_phase = Phase::kOver;
    m_deadline = 0;
    m_current.winner = winner;
    m_current.source = source;
    m_current.fanTotal = fanTotal;
    for (int seat = 0; seat < kMaxPlayers; ++seat) {
        m_current.scores[seat] = scores[seat];
        m_seats[seat].total += scores[seat];
        m_seats[seat].offer = 0;
        m_seats[seat].ready = false;
    }
    // The table is captured while the model still holds the finished hand, since the next
    // StartHand clears it.
    m_current.table = TakeSnapshot(m_model);
    m_history.push_back(m_current);

    HandResultInput result;
    result.win = win;
    result.handNumber = m_handNumber + 1;
    for (int seat = 0; seat < kMaxPlayers; ++seat) {
        result.scores[seat] = scores[seat];
        result.totals[seat] = m_seats[seat].total;
    }
    const CBodyWriter body = BuildHandResult(m_model, result);
    Broadcast(*body.Frame(kNewHand));
    // Each player whose score moved: its new total, which the clients show as a chat line.
    for (int seat = 0; seat < kMaxPlayers; ++seat) {
        if (scores[seat] != 0)
            Broadcast(*BuildScoreNotice(m_seats[seat].name, m_seats[seat].total));
    }
    TheLog().Printf("【CGameTable::EndHand】hand %d: winner %d from %d, fans %d", m_handNumber + 1, winner, source,
                    fanTotal);

    ++m_handNumber;
    // The banker stays after its own win or a drawn hand. Otherwise the next chair in turn takes
    // over, and the wind moves on each time the bank comes round to chair 0, returning to the
    // first wind after the fourth.
    if (winner >= 0 && winner != m_banker) {
        m_banker = NextChair(m_banker);
        if (m_banker == 0)
            m_wind = (m_wind + 1) % 4;
    }
    // From here the time limit is for readying up. Chairs are freed last, because the notices
    // above still need the names and totals of players who have left.
    m_deadline = AnswersDue();
    // The chairs of players who left during the hand are free for the next.
    FreeLeftChairs();
}
