// Checks the judge keeps for rule sets the game does not use yet: verifying a result filled
// elsewhere, shape tests of single groups, wildcard trials and the helpers around them.

#include "rules/FanJudge.h"

#include "platform/log/LogFile.h"

namespace {

// Checks a filled win result against the hand it claims to come from, tests the shape of single
// groups, and tries what wildcard groups and pairs could stand for. VerifyWin runs VerifyResult
// first and scores with EvaluateFans only what that accepts. For group splits and seven pairs,
// UseHandTile ties each tile to a code in the hand. Shape tests read the suit and rank a tile
// stands for, while the hand lookup compares codes, so a wildcard can take another face but must
// still be held. FillKnittedWildcards and FindGroupTile work from m_analysis and m_nSearchDepth,
// which must be current before the call.
constexpr int kVerifiedGroups = 5;
// Room for the loose tiles, the drawn tile and four tiles in each meld.
constexpr int kUsedCodes = kHandRecordTiles + 1 + kHandRecordMelds * 4;
constexpr int kRunOptions = 21;  // three numbered suits, first rank 0-6
constexpr int kGroupOptions = kRunOptions + kKindCount;
constexpr int kPairIndex = 4;

// Returns how many slots are filled from the front, or -1 when a tile follows an empty slot. Tiles
// in slots 0 and 2 alone give count 1, then slot 2 turns the answer into -1, which matches no size
// the shape tests ask for.
int LeadingTiles(const TileGroup& group)
{
    int count = 0;
    while (count < 4 && !IsEmptyTile(group.tiles[count]))
        ++count;
    for (int i = count; i < 4; ++i) {
        if (!IsEmptyTile(group.tiles[i]))
            return -1;  // a gap: not a group
    }
    return count;
}

bool AllOneKind(const TileGroup& group, int count)
{
    // Only the first tile needs the kind check, since the others must equal its kind. The exact
    // count keeps a four-tile group from passing as a pong.
    if (LeadingTiles(group) != count || !IsJudgeKind(group.tiles[0].suit, group.tiles[0].rank))
        return false;
    for (int i = 1; i < count; ++i) {
        if (!IsSameKind(group.tiles[i], group.tiles[0]))
            return false;
    }
    return true;
}

// Three tiles of one suit, each rank `step` above the one before.
bool IsStepped(const TileGroup& group, int step)
{
    const TileInfo* t = group.tiles;
    if (LeadingTiles(group) != 3)
        return false;
    // Checking each tile's kind also stops a run from climbing past the last rank: 7, 8, 9 steps
    // by one, but numbered ranks end at 8.
    for (int i = 0; i < 3; ++i) {
        if (t[i].suit != t[0].suit || !IsJudgeKind(t[i].suit, t[i].rank))
            return false;
    }
    return t[1].rank == t[0].rank + step && t[2].rank == t[0].rank + 2 * step;
}

// Three tiles of the first tile's suit with three different ranks.
bool IsThreeDifferent(const TileGroup& group, LONG suit)
{
    const TileInfo* t = group.tiles;
    if (LeadingTiles(group) != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (t[i].suit != suit || !IsJudgeKind(t[i].suit, t[i].rank))
            return false;
    }
    return t[0].rank != t[1].rank && t[0].rank != t[2].rank && t[1].rank != t[2].rank;
}

bool HoldsCode(const HandRecord& hand, DWORD code)
{
    if (hand.drawn.code == code)
        return true;
    // With a drawn tile present and handCount % 3 == 2, handCount includes the drawn tile, which
    // has its own field. The hand array then holds one entry fewer, and its last counted slot must
    // not be read.
    int entries = hand.handCount;
    if (!IsEmptyTile(hand.drawn) && hand.handCount % 3 == 2)
        --entries;
    for (int i = 0; i < entries && i < kHandRecordTiles; ++i) {
        if (hand.hand[i].code == code)
            return true;
    }
    for (int m = 0; m < hand.meldCount && m < kHandRecordMelds; ++m) {
        for (const TileInfo& tile : hand.melds[m].tiles) {
            if (tile.code == code)
                return true;
        }
    }
    return false;
}

// Trial k of an all-wildcard group: the 21 numbered runs, then the 34 pongs.
TileGroup GroupTrial(const TileGroup& group, int k)
{
    TileGroup trial = group;
    const bool run = k < kRunOptions;
    // For example, k = 9 gives suit 1 and first rank 2, so ranks 2, 3, 4; k = 20 gives the last
    // run, suit 2 with ranks 6, 7, 8; k = 21 is the pong of kind 0. Only suit and rank are
    // replaced below, so each tile keeps its own code.
    const TileInfo shape = run ? TileInfo{0, k / 7, k % 7} : KindTile(k - kRunOptions);
    trial.kind = run ? kGroupRun : kGroupPong;
    for (int slot = 0; slot < 3; ++slot) {
        trial.tiles[slot].suit = shape.suit;
        trial.tiles[slot].rank = shape.rank + (run ? slot : 0);
    }
    return trial;
}

} // namespace

int CFanJudge::TryWildcardGroups(int groupIndex, WinCheckResult* result)
{
    if (result == nullptr || groupIndex < 0 || groupIndex >= kResultGroups) {
        TheLog().Printf("【CFanJudge::TryWildcardGroups】no result or group %d out of range", groupIndex);
        return 1;
    }
    // Trials start from this copy because result is overwritten as soon as a better total turns
    // up.
    const WinCheckResult original = *result;
    const TileGroup& pair = original.groups[kPairIndex];
    const bool groupTrials = original.groups[groupIndex].kind == kGroupWildcards;
    const bool pairTrials = pair.kind == kGroupPair && IsWildcard(pair.tiles[0]) && IsWildcard(pair.tiles[1]);
    // Option -1 leaves the group or the pair as it is.
    const int groupLast = groupTrials ? kGroupOptions : 0;
    // With both to try, the loops make 56 * 35 - 1 = 1959 evaluations; the one left out is the
    // unchanged arrangement.
    const int pairLast = pairTrials ? kKindCount : 0;
    bool scored = false;
    WinCheckResult trial;
    for (int g = -1; g < groupLast; ++g) {
        for (int p = -1; p < pairLast; ++p) {
            if (g < 0 && p < 0)
                continue;
            trial = original;
            if (g >= 0)
                trial.groups[groupIndex] = GroupTrial(original.groups[groupIndex], g);
            if (p >= 0) {
                const TileInfo shape = KindTile(p);
                for (int slot = 0; slot < 2; ++slot) {
                    trial.groups[kPairIndex].tiles[slot].suit = shape.suit;
                    trial.groups[kPairIndex].tiles[slot].rank = shape.rank;
                }
            }
            scored |= EvaluateFans(&trial) == 0;
            // The total already in result is the bar to beat, and on a tie the earlier arrangement
            // stays.
            if (trial.fanTotal > result->fanTotal)
                *result = trial;
        }
    }
    return scored ? 0 : 1;
}

// Returns 1 only if the result matches the hand and EvaluateFans also answers 0. A null argument
// gives 0.
int CFanJudge::VerifyWin(const HandRecord* hand, WinCheckResult* result)
{
    if (hand == nullptr || result == nullptr)
        return 0;
    // The current hand is put back afterwards, so a check already in progress keeps its own.
    const HandRecord* previous = m_pCurrentHand;
    m_pCurrentHand = hand;
    const int verified = VerifyResult(hand, result) && EvaluateFans(result) == 0 ? 1 : 0;
    m_pCurrentHand = previous;
    return verified;
}

int CFanJudge::VerifyResult(const HandRecord* hand, const WinCheckResult* result) const
{
    if (hand == nullptr || result == nullptr || !IsHandUsable(*hand, "VerifyResult"))
        return 0;
    // Left uninitialised: only the first usedCount entries are read. The list spans the whole
    // result, so a code used in one group cannot serve again in another.
    DWORD used[kUsedCodes];
    int usedCount = 0;
    switch (result->resultType) {
    case kResultStandard:
    case 4:
    case 8: {
        if (result->groupCount != kVerifiedGroups)
            return 0;
        int knittedSuits = 0;
        int knittedResidues = 0;
        for (int g = 0; g < kVerifiedGroups; ++g) {
            const TileGroup& group = result->groups[g];
            bool valid = false;
            switch (group.kind) {
            case kGroupRun: valid = IsValidRun(group); break;
            case kGroupPong: valid = IsValidPong(group); break;
            case kGroupPair: valid = IsValidPair(group); break;
            case kGroupExposedKong:
            case kGroupConcealedKong: valid = IsValidKong(group); break;
            case kGroupTriple: valid = IsTripleGroup(group); break;
            case kGroupKnittedRun: {
                // No two knitted runs share a suit or a rank residue.
                if (!IsValidKnittedRun(group))
                    break;
                // Suits and residues are kept as bit masks. Ranks 0, 3, 6 in suit 0 set bit 1 in
                // both; ranks 1, 4, 7 in suit 1 then set bit 2 in both and pass, while 0, 3, 6 in
                // suit 1 would meet the residue bit and fail.
                const int suit = 1 << group.tiles[0].suit;
                const int residue = 1 << (group.tiles[0].rank % 3);
                valid = !(knittedSuits & suit) && !(knittedResidues & residue);
                knittedSuits |= suit;
                knittedResidues |= residue;
                break;
            }
            default: valid = false; break;
            }
            if (!valid)
                return 0;
            // A group that passed its shape test has no gap, so the count here is never -1.
            for (int slot = 0; slot < LeadingTiles(group); ++slot) {
                if (!UseHandTile(group.tiles[slot], *hand, used, usedCount, kUsedCodes))
                    return 0;
            }
        }
        return 1;
    }
    case kResultSevenPairs: {
        int kinds[kResultTiles];
        for (int i = 0; i < kResultTiles; ++i) {
            const TileInfo& tile = result->tiles[i];
            kinds[i] = JudgeKindIndex(tile);
            if (kinds[i] < 0 || !UseHandTile(tile, *hand, used, usedCount, kUsedCodes))
                return 0;
        }
        // Sorting brings equal kinds together, so comparing neighbours two by two is enough. Four
        // of a kind passes as two pairs.
        for (int i = 1; i < kResultTiles; ++i) {
            for (int j = i; j > 0 && kinds[j] < kinds[j - 1]; --j) {
                const int swap = kinds[j];
                kinds[j] = kinds[j - 1];
                kinds[j - 1] = swap;
            }
        }
        for (int i = 0; i < kResultTiles; i += 2) {
            if (kinds[i] != kinds[i + 1])
                return 0;
        }
        return 1;
    }
    case kResultThirteenOrphans:
        return IsThirteenOrphansShape(result->tiles);
    default:
        return 0;
    }
}

// Wildcards are passed over and missing kinds are not looked for, because the duplicate limit
// covers them. In a fourteen-tile hand with two wildcards, twelve real tiles with one double show
// eleven kinds, and the wildcards fill the other two of the thirteen.
int CFanJudge::IsThirteenOrphansShape(const TileInfo* tiles) const
{
    if (tiles == nullptr)
        return 0;
    int counts[kKindCount] = {};
    for (int i = 0; i < kResultTiles; ++i) {
        const TileInfo& tile = tiles[i];
        if (IsEmptyTile(tile))
            return 0;
        if (IsWildcard(tile))
            continue;
        const int index = JudgeKindIndex(tile);
        if (index < 0 || (IsNumberedSuit(tile.suit) && tile.rank != 0 && tile.rank != 8))
            return 0;
        ++counts[index];
    }
    int doubles = 0;
    for (int count : counts) {
        if (count >= 3)
            return 0;
        doubles += count == 2 ? 1 : 0;
    }
    return doubles <= 1 ? 1 : 0;
}

// With the switch off, only numbered suits make runs. With it on, three different winds pass in
// any order, and the stepped test no longer asks for a numbered suit.
int CFanJudge::IsValidRun(const TileGroup& group) const
{
    if (m_nRuleSwitch1 == 0)
        return IsNumberedSuit(group.tiles[0].suit) && IsStepped(group, 1) ? 1 : 0;
    return IsThreeDifferent(group, kWindSuit) || IsStepped(group, 1) ? 1 : 0;
}

int CFanJudge::IsValidPong(const TileGroup& group)
{
    return AllOneKind(group, 3) ? 1 : 0;
}

int CFanJudge::IsValidKong(const TileGroup& group)
{
    return AllOneKind(group, 4) ? 1 : 0;
}

int CFanJudge::IsValidPair(const TileGroup& group)
{
    return AllOneKind(group, 2) ? 1 : 0;
}

// The ranks must stand in rising order, three apart, so the first can only be 0, 1 or 2.
int CFanJudge::IsValidKnittedRun(const TileGroup& group)
{
    return IsNumberedSuit(group.tiles[0].suit) && IsStepped(group, 3) ? 1 : 0;
}

// Accepts three different winds or three different dragons, in any order.
int CFanJudge::IsTripleGroup(const TileGroup& group)
{
    const LONG suit = group.tiles[0].suit;
    return (suit == kWindSuit || suit == kDragonSuit) && IsThreeDifferent(group, suit) ? 1 : 0;
}

// Claims one tile of the hand for the result. It returns 0 for a tile that is empty, not held or
// already claimed, and adds the code to used only when every test has passed.
int CFanJudge::UseHandTile(const TileInfo& tile, const HandRecord& hand, DWORD* used, int& usedCount,
                           int capacity) const
{
    if (IsEmptyTile(tile) || used == nullptr)
        return 0;
    // The code carries suit and rank in bits 4 to 11: suit 1, rank 4 gives 0x140. The low four
    // bits are left out of the comparison. A wildcard skips this test, since its suit and rank may
    // be those of the kind it stands for.
    const DWORD shape = DWORD(tile.suit) << 8 | DWORD(tile.rank) << 4;
    if (!IsWildcard(tile) && (!IsJudgeKind(tile.suit, tile.rank) || (tile.code & 0xFF0) != shape))
        return 0;
    if (!HoldsCode(hand, tile.code))
        return 0;
    for (int i = 0; i < usedCount; ++i) {
        if (used[i] == tile.code)
            return 0;
    }
    if (usedCount >= capacity)
        return 0;
    used[usedCount++] = tile.code;
    return 1;
}

// Lists kinds the analysed hand lacks that fit a knitted layout, numbered suits first, then winds
// and dragons. Returns how many were written, which may be fewer than count.
int CFanJudge::FillKnittedWildcards(TileInfo* out, int count, const int (&residues)[3]) const
{
    if (out == nullptr || count <= 0)
        return 0;
    // A residue of -1 means the suit is still open and takes the lowest residue no other suit has:
    // {1, -1, -1} becomes {1, 0, 2}. A value outside -1 to 2 ends the call before anything is
    // written.
    int chosen[3] = {residues[0], residues[1], residues[2]};
    for (int suit = 0; suit < 3; ++suit) {
        if (chosen[suit] < -1 || chosen[suit] > 2)
            return 0;
        for (int free = 0; free < 3 && chosen[suit] == -1; ++free) {
            if (chosen[0] != free && chosen[1] != free && chosen[2] != free)
                chosen[suit] = free;
        }
    }
    int written = 0;
    for (int suit = 0; suit < 3; ++suit) {
        // Residue 2, for instance, visits ranks 2, 5 and 8.
        for (int rank = chosen[suit]; rank < 9 && rank >= 0 && written < count; rank += 3) {
            const int index = suit * 9 + rank;
            if (m_analysis.kindCounts[index] == 0)
                out[written++] = m_kinds[index];
        }
    }
    for (int index = kFirstWindKind; index < kKindCount && written < count; ++index) {
        if (m_analysis.kindCounts[index] == 0)
            out[written++] = m_kinds[index];
    }
    return written;
}

int CFanJudge::FindGroupTile(DWORD code, const TileGroup* groups, GroupTilePosition& out) const
{
    if (groups == nullptr)
        return 0;
    // Groups beyond the search depth are not looked at, and the cap keeps the loop within
    // kResultGroups. When no tile matches, out is left unchanged.
    const int depth = m_nSearchDepth < kResultGroups ? m_nSearchDepth : kResultGroups;
    for (int g = 0; g < depth; ++g) {
        const int slots = groups[g].kind == kGroupPair ? 2 : 3;
        for (int slot = 0; slot < slots; ++slot) {
            const TileInfo& tile = groups[g].tiles[slot];
            if (tile.code == code) {
                out = GroupTilePosition{g, slot, tile.suit, tile.rank};
                return 1;
            }
        }
    }
    return 0;
}

// Copies codes up to the first zero code, so codes needs room for four. Entries past the returned
// count are not written.
int CFanJudge::GetGroupCodes(const TileInfo* tiles, DWORD* codes)
{
    if (tiles == nullptr || codes == nullptr)
        return 0;
    int count = 0;
    while (count < 4 && tiles[count].code != 0) {
        codes[count] = tiles[count].code;
        ++count;
    }
    return count;
}

// Goes by the group's kind alone; its tiles are not checked.
int CFanJudge::IsPongOrKong(const TileGroup& group)
{
    return group.kind == kGroupPong || group.kind == kGroupExposedKong || group.kind == kGroupConcealedKong ? 1 : 0;
}

int CFanJudge::IsTerminalOrWindSet(const TileGroup& group)
{
    if (!IsPongOrKong(group))
        return 0;
    const TileInfo& tile = group.tiles[0];
    if (tile.suit == kWindSuit)
        return 1;
    // Dragons reach this line and give 0, since only ranks 0 and 8 of a numbered suit count
    // besides the winds.
    return IsNumberedSuit(tile.suit) && (tile.rank == 0 || tile.rank == 8) ? 1 : 0;
}
