/*
 * Picks moves for a seat by turning the chair's hand into a HandRecord and putting it to the
 * judge. PlayTurn and Claim go through the offer flags in a fixed order and return at the first
 * offer the judge confirms, so an offer without a matching option falls through to the next.
 * PlayTurn ends in ChooseDiscard, Claim in the default pass. Nothing is kept between calls and no
 * random number is drawn here.
 */
#include "server/ComputerPlayer.h"

#include "rules/FanJudge.h"
#include "server/HandRecords.h"

#include <algorithm>
#include <vector>

namespace {

// Callers use options[0] alone, so this sizes their arrays and does not limit the choice.
constexpr int kOptionRoom = 8;

void CopyGroup(const TileGroup& group, int n, ComputerMove& move)
{
    // count takes n as given while the loop stops at the four codes a move holds; callers pass 3
    // or 4.
    move.count = n;
    for (int i = 0; i < n && i < 4; ++i)
        move.codes[i] = group.tiles[i].code;
}

// How well a tile sits with the rest of the hand: partners of the same kind and near ranks.
int Connectedness(const CMahjongPlayer& player, const CMahjongTile& tile)
{
    // With 3, 4, 4 and 6 of one numbered suit in hand, a 4 scores 4 for its twin, 2 for the 3 and
    // 1 for the 6, so 7.
    int score = 0;
    for (int i = 0; i < player.GetHandCount(); ++i) {
        const CMahjongTile* other = player.GetHandTile(i);
        // The tile itself is known by its address, so the caller must pass a tile of this very
        // hand; a copy would count as its own partner.
        if (other == &tile || other->GetSuit() != tile.GetSuit())
            continue;
        const int distance = other->GetRank() - tile.GetRank();
        if (distance == 0)
            score += 4;
        else if (tile.GetSuit() < kWindSuit && (distance == 1 || distance == -1))
            score += 2;
        else if (tile.GetSuit() < kWindSuit && (distance == 2 || distance == -2))
            score += 1;
    }
    return score;
}

} // namespace

bool CComputerPlayer::CanWin(const CMahJongObj& model, int chair, const TileInfo* offered, DWORD winFlags)
{
    CFanJudge* judge = model.GetJudge();
    HandRecord record;
    // Without a judge, or when no record can be built, the answer is simply no win.
    if (judge == nullptr || !BuildHandRecord(model, chair, offered, winFlags, &record))
        return false;
    WinCheckResult result = {};
    // CheckWin reports a winning hand as 0.
    return judge->CheckWin(&record, &result) == 0;
}

int CComputerPlayer::ListOptions(const CMahJongObj& model, int chair, const TileInfo* offered, DWORD bits,
                                 TileGroup* out, int capacity)
{
    CFanJudge* judge = model.GetJudge();
    HandRecord record;
    const DWORD flags = offered == nullptr ? kWinSelfDrawn : 0;
    if (judge == nullptr || !BuildHandRecord(model, chair, offered, flags, &record))
        return 0;
    const int n = judge->ListClaimOptions(&record, bits, out, capacity);
    // Capped so that a caller may index out by the result, whatever number the judge reports.
    return n < capacity ? n : capacity;
}

ComputerMove CComputerPlayer::PlayTurn(const CMahJongObj& model, int chair, DWORD offerFlags)
{
    ComputerMove move;
    // On the own turn the chair also stands as the source of the tile, and no offered code is
    // passed.
    if ((offerFlags & kOfferWinFlag) && CanWin(model, chair, nullptr, model.GetWinFlags(chair, chair, 0))) {
        move.kind = ComputerMove::kWin;
        return move;
    }
    if (offerFlags & kOfferKongFlag) {
        TileGroup options[kOptionRoom] = {};
        const int n = ListOptions(model, chair, nullptr, kClaimKong, options, kOptionRoom);
        if (n > 0) {
            move.kind = ComputerMove::kKong;
            CopyGroup(options[0], 4, move);
            move.tile = options[0].tiles[0].code;
            // Every own-turn group that is not concealed counts as added to a pong; a claimed kong
            // comes from Claim and keeps form 0.
            move.kongForm = options[0].kind == kGroupConcealedKong ? 1 : 2;
            return move;
        }
    }
    if (offerFlags & kOfferTripleFlag) {
        TileGroup options[kOptionRoom] = {};
        if (ListOptions(model, chair, nullptr, kClaimTriple, options, kOptionRoom) > 0) {
            move.kind = ComputerMove::kTriple;
            CopyGroup(options[0], 3, move);
            return move;
        }
    }
    // Also reached when a win, kong or triple was offered but the judge found none. The tile is 0
    // when the chair has no player or an empty hand.
    move.kind = ComputerMove::kDiscard;
    move.tile = ChooseDiscard(model, chair);
    return move;
}

ComputerMove CComputerPlayer::Claim(const CMahJongObj& model, int chair, const CMahjongTile& discard, DWORD offerFlags)
{
    ComputerMove move;
    TileInfo offered;
    discard.GetTileInfo(&offered);
    const int from = model.GetDiscardChair();
    if ((offerFlags & kOfferWinFlag) && CanWin(model, chair, &offered, model.GetWinFlags(chair, from, offered.code))) {
        move.kind = ComputerMove::kWin;
        move.tile = offered.code;
        return move;
    }
    // The row order is the priority: with kong and pong both offered, the kong is tried first. The
    // tiles column includes the claimed tile.
    const struct {
        DWORD offer;
        DWORD bits;
        ComputerMove::Kind kind;
        int tiles;
    } claims[] = {
        {kOfferKongFlag, kClaimKong, ComputerMove::kKong, 4},
        {kOfferPongFlag, kClaimPong, ComputerMove::kPong, 3},
        {kOfferChowFlag, kClaimChow, ComputerMove::kChow, 3},
    };
    for (const auto& claim : claims) {
        if (!(offerFlags & claim.offer))
            continue;
        TileGroup options[kOptionRoom] = {};
        if (ListOptions(model, chair, &offered, claim.bits, options, kOptionRoom) > 0) {
            move.kind = claim.kind;
            move.tile = offered.code;
            CopyGroup(options[0], claim.tiles, move);
            return move;
        }
    }
    return move;
}

TileCode CComputerPlayer::ChooseDiscard(const CMahJongObj& model, int chair)
{
    const CMahjongPlayer* player = model.GetSeatPlayer(chair);
    if (player == nullptr || player->GetHandCount() == 0)
        return 0;
    CFanJudge* judge = model.GetJudge();
    HandRecord record;
    std::vector<WaitingRecord> waits;
    if (judge && BuildHandRecord(model, chair, nullptr, 0, &record) && judge->ListWaitingTiles(&record, waits) == 0) {
        const WaitingRecord* best = nullptr;
        for (const WaitingRecord& wait : waits) {
            // The strict comparison keeps the first record among equal counts.
            if (best == nullptr || wait.count > best->count)
                best = &wait;
        }
        for (int i = 0; best && i < player->GetHandCount(); ++i) {
            // Codes are compared by kind, so the copy returned may be another one than the judge
            // named. If no tile matches, the choice below decides.
            if ((player->GetHandTile(i)->GetCode() & kTileKindMask) == (best->discardCode & kTileKindMask))
                return player->GetHandTile(i)->GetCode();
        }
    }
    // Not ready: the least connected tile, honours before numbered tiles on ties, last in hand first.
    const CMahjongTile* choice = nullptr;
    int choiceScore = 0;
    for (int i = 0; i < player->GetHandCount(); ++i) {
        const CMahjongTile* tile = player->GetHandTile(i);
        // Doubling frees the lowest bit for the tie: at connectedness 4 an honour scores 8 and a
        // numbered tile 9, while a numbered tile at 3 scores 7 and still goes first.
        int score = Connectedness(*player, *tile) * 2 + (tile->GetSuit() < kWindSuit ? 1 : 0);
        if (choice == nullptr || score <= choiceScore) {
            choice = tile;
            choiceScore = score;
        }
    }
    return choice ? choice->GetCode() : 0;
}

int CComputerPlayer::ChooseLeastUseful(const CMahJongObj& model, int chair, TileCode* out, int count)
{
    const CMahjongPlayer* player = model.GetSeatPlayer(chair);
    if (player == nullptr || out == nullptr)
        return 0;
    std::vector<const CMahjongTile*> tiles;
    for (int i = 0; i < player->GetHandCount(); ++i) {
        const CMahjongTile* tile = player->GetHandTile(i);
        if (tile != nullptr && !tile->IsFlower())
            tiles.push_back(tile);
    }
    // Least connected first; honours before numbered tiles, then by code, so a seed replays.
    std::stable_sort(tiles.begin(), tiles.end(), [&](const CMahjongTile* a, const CMahjongTile* b) {
        const int ca = Connectedness(*player, *a);
        const int cb = Connectedness(*player, *b);
        if (ca != cb)
            return ca < cb;
        const bool ha = a->GetSuit() >= kWindSuit;
        const bool hb = b->GetSuit() >= kWindSuit;
        if (ha != hb)
            return ha;
        return a->GetCode() < b->GetCode();
    });
    int n = 0;
    for (; n < count && n < int(tiles.size()); ++n)
        out[n] = tiles[size_t(n)]->GetCode();
    return n;
}
