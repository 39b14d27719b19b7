// Claim options on an offered tile (or, on the own turn, the drawn one): chows, the pong, kongs
// and the shown triples of winds or dragons.

#include "rules/FanJudge.h"

#include "platform/log/LogFile.h"

namespace {

// One place more than a hand record holds, because entry 0 is kept for the offered tile.
constexpr int kClaimListTiles = kHandRecordTiles + 1;

// Copies the tiles by value, so an option stays good after the caller's local list is gone; places
// beyond count stay zero.
TileGroup MakeOption(LONG kind, const TileInfo* const* tiles, int count)
{
    TileGroup option = {};
    option.kind = kind;
    for (int i = 0; i < count; ++i)
        option.tiles[i] = *tiles[i];
    return option;
}

// Hand entries in use: the count includes the offered tile when the hand is 3n + 2 with it.
int HandEntries(const HandRecord& claim)
{
    // With a drawn tile, 14 % 3 == 2 gives 13 entries, while 13 % 3 == 1 stays 13. The clamps
    // below keep a bad count from reading outside the hand array.
    int entries = claim.handCount;
    if (!IsEmptyTile(claim.drawn) && claim.handCount % 3 == 2)
        --entries;
    if (entries < 0)
        return 0;
    return entries > kHandRecordTiles ? kHandRecordTiles : entries;
}

// Entry 0 is the offered tile (possibly empty), then the hand up to its first empty entry.
int BuildClaimList(const HandRecord& claim, TileInfo* list)
{
    // Entry 0 is filled even when no tile is offered, so that the hand starts at index 1 for every
    // finder.
    list[0] = claim.drawn;
    int count = 1;
    const int entries = HandEntries(claim);
    for (int i = 0; i < entries && !IsEmptyTile(claim.hand[i]); ++i)
        list[count++] = claim.hand[i];
    for (int i = 0; i < count; ++i) {
        // One tile outside the known kinds refuses the whole list with -1, and the caller then
        // offers nothing. The finders can therefore compare suits and ranks without range checks.
        if (!IsEmptyTile(list[i]) && !IsJudgeKind(list[i].suit, list[i].rank)) {
            TheLog().Printf("【CFanJudge::ListClaimOptions】refused tile %d: 0x%03X suit %d rank %d", i,
                            unsigned(list[i].code), int(list[i].suit), int(list[i].rank));
            return -1;
        }
    }
    return count;
}

// Returns the first copy in the list, entry 0 included, as a pointer into it, so the result lasts
// no longer than the list.
const TileInfo* FindKind(const TileInfo* list, int count, LONG suit, LONG rank)
{
    for (int i = 0; i < count; ++i) {
        if (!IsEmptyTile(list[i]) && list[i].suit == suit && list[i].rank == rank)
            return &list[i];
    }
    return nullptr;
}

} // namespace

int CFanJudge::ListClaimOptions(const HandRecord* claim, DWORD actionBits, TileGroup* out, int capacity)
{
    // A null out is accepted with capacity 0, which lets a caller ask for the number of options
    // alone.
    if (claim == nullptr || capacity < 0 || (capacity > 0 && out == nullptr)) {
        TheLog().Printf("【CFanJudge::ListClaimOptions】no claim record or no room (capacity %d)", capacity);
        return 0;
    }
    if (!IsHandUsable(*claim, "ListClaimOptions"))
        return 0;
    TileInfo list[kClaimListTiles];
    const int count = BuildClaimList(*claim, list);
    if (count < 0)
        return 0;
    ClaimOptionList options{out, capacity, 0};
    if (actionBits & kClaimChow)
        FindChowOptions(*claim, list, count, options);
    if (actionBits & kClaimPong)
        FindPongOptions(*claim, list, count, options);
    if (actionBits & kClaimKong)
        FindKongOptions(*claim, list, count, options);
    // A comparison and not a bit test: 128 and any higher bit ask for triples, whatever the low
    // bits say. 129 lists chows and triples.
    if (actionBits >= kClaimTriple)
        FindTripleOptions(*claim, list, count, options);
    return options.count;
}

void CFanJudge::FindChowOptions(const HandRecord&, const TileInfo* list, int count, ClaimOptionList& out)
{
    const TileInfo& offered = list[0];
    if (IsEmptyTile(offered) || IsWildcard(offered) || !IsNumberedSuit(offered.suit))
        return;
    // near[d + 2]: the first hand tile d ranks from the offered one.
    const TileInfo* near[5] = {nullptr, nullptr, &offered, nullptr, nullptr};
    // Keeps one copy per distance, so duplicates in the hand do not repeat a chow. At the ends of
    // a suit the missing ranks simply find no tile, since the list holds valid kinds only.
    for (int d = -2; d <= 2; ++d) {
        for (int i = 1; i < count && d != 0 && near[d + 2] == nullptr; ++i) {
            const TileInfo& tile = list[i];
            if (tile.suit == offered.suit && tile.rank == offered.rank + d && !IsWildcard(tile))
                near[d + 2] = &tile;
        }
    }
    // The offered tile is in turn the highest, middle and lowest of the run. Offered rank 4 with
    // 3, 5 and 6 in hand gives 3-4-5 from start 1 and 4-5-6 from start 2.
    for (int start = 0; start < 3; ++start) {
        if (near[start] && near[start + 1] && near[start + 2])
            out.Add(MakeOption(kGroupRun, near + start, 3));
    }
}

void CFanJudge::FindPongOptions(const HandRecord&, const TileInfo* list, int count, ClaimOptionList& out)
{
    const TileInfo& offered = list[0];
    if (IsEmptyTile(offered) || IsWildcard(offered) || count < 3)
        return;
    const TileInfo* tiles[3] = {&offered, nullptr, nullptr};
    int found = 1;
    // Two tiles of the offered kind are needed from the hand; wildcards do not fill in. The search
    // stops at the third tile, so a hand with three copies still gives one pong.
    for (int i = 1; i < count && found < 3; ++i) {
        if (IsSameKind(list[i], offered))
            tiles[found++] = &list[i];
    }
    if (found == 3)
        out.Add(MakeOption(kGroupPong, tiles, 3));
}

void CFanJudge::FindKongOptions(const HandRecord& claim, const TileInfo* list, int count, ClaimOptionList& out)
{
    // An offered wildcard ends the search unless kWinSelfDrawn is set; the restricted flag alone
    // is not enough here, though it counts as self-drawn below. An empty entry 0 passes, so kongs
    // within the hand are still found.
    if (!IsEmptyTile(list[0]) && IsWildcard(list[0]) && (claim.winFlags & kWinSelfDrawn) == 0)
        return;
    const bool selfDrawn = (claim.winFlags & (kWinSelfDrawn | kWinSelfDrawnRestricted)) != 0;
    // On another player's tile only entry 0 may start a kong; on the own turn every tile in the
    // list may.
    const int examined = selfDrawn ? count : 1;
    for (int i = 0; i < examined; ++i) {
        const TileInfo& tile = list[i];
        if (IsEmptyTile(tile))
            continue;
        const TileInfo* tiles[4] = {&tile, nullptr, nullptr, nullptr};
        int found = 1;
        // Looking only behind i reports a kong once: with copies at 1, 4, 5 and 9, i = 1 finds
        // four and i = 4 finds at most three.
        for (int j = i + 1; j < count && found < 4; ++j) {
            if (IsSameKind(list[j], tile))
                tiles[found++] = &list[j];
        }
        if (found == 4) {
            out.Add(MakeOption(selfDrawn ? kGroupConcealedKong : kGroupExposedKong, tiles, 4));
            continue;
        }
        if (!selfDrawn)
            continue;
        // A tile added to a pong already laid down.
        for (int m = 0; m < claim.meldCount; ++m) {
            // The option lists the added tile first and then the pong's three, and is an exposed
            // kong even on the own turn, because the pong already lies open. The first matching
            // meld ends the loop.
            const TileGroup& meld = claim.melds[m];
            if (meld.kind == kGroupPong && IsSameKind(meld.tiles[0], tile)) {
                const TileInfo* added[4] = {&tile, &meld.tiles[0], &meld.tiles[1], &meld.tiles[2]};
                out.Add(MakeOption(kGroupExposedKong, added, 4));
                break;
            }
        }
    }
}

void CFanJudge::FindTripleOptions(const HandRecord&, const TileInfo* list, int count, ClaimOptionList& out)
{
    const TileInfo* dragons[3];
    // The whole list is searched, so a triple need not contain the offered tile.
    for (int rank = 0; rank < 3; ++rank)
        dragons[rank] = FindKind(list, count, kDragonSuit, rank);
    if (dragons[0] && dragons[1] && dragons[2])
        out.Add(MakeOption(kGroupTriple, dragons, 3));
    // Leaves out one wind at a time: a hand with all four winds gets four options, one with three
    // different winds gets one.
    for (int missing = 0; missing < 4; ++missing) {
        const TileInfo* winds[3];
        int found = 0;
        for (int rank = 0; rank < 4; ++rank) {
            if (rank == missing)
                continue;
            // found moves on only past a wind that is there, so a null is overwritten by the next
            // wind, and found == 3 means that all three pointers are set.
            winds[found] = FindKind(list, count, kWindSuit, rank);
            found += winds[found] != nullptr ? 1 : 0;
        }
        if (found == 3)
            out.Add(MakeOption(kGroupTriple, winds, 3));
    }
}
