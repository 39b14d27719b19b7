/*
 * Splits a hand into a pair and groups of three, with wildcards filling gaps, and records the ways
 * it finds up to a limit. FindPairs lists candidate pairs, TakePair removes one, and Search
 * recurses through the rest, forming a group around the first tile left and passing the remainder
 * down. Groups sit in m_nodes as a tree, so a solution is just the index of its last node, and
 * GetSolution climbs from there to the pair at node 0. Real tiles must come sorted and ahead of
 * the wildcards, and a new Search discards the earlier solutions.
 */
#include "rules/FanSearchNode.h"

#include "rules/WinShape.h"

namespace {

bool WindInGroup(const TileGroup& group, LONG rank)
{
    for (int slot = 0; slot < 3; ++slot) {
        const TileInfo& tile = group.tiles[slot];
        if (!IsEmptyTile(tile) && tile.suit == kWindSuit && tile.rank == rank)
            return true;
    }
    return false;
}

LONG FirstMissingWind(const TileGroup& group)
{
    LONG rank = 0;
    while (WindInGroup(group, rank))
        ++rank;
    return rank;
}

} // namespace

// Gives one candidate per kind, plus one of two wildcards, so out needs room for up to real + 1
// entries. For 3, 3, 5 and one wildcard the candidates are {0, 1} and {2, 3}.
int CFanSearchNode::FindPairs(const TileInfo* tiles, int real, int wildcards, PairCandidate* out)
{
    if (real < 0 || wildcards < 0 || real + wildcards > kSearchTiles)
        return 0;
    const int last = real + wildcards - 1;
    int count = 0;
    int i = 0;
    while (i < real) {
        int end = i + 1;
        while (end < real && IsSameKind(tiles[end], tiles[i]))
            ++end;
        if (end - i >= 2)
            out[count++] = PairCandidate{i, i + 1};
        else if (wildcards >= 1)
            out[count++] = PairCandidate{i, last};
        i = end;
    }
    if (wildcards >= 2)
        out[count++] = PairCandidate{last - 1, last};
    return count;
}

void CFanSearchNode::TakePair(const TileInfo* tiles, int& real, int& wildcards, const PairCandidate& pair,
                              TileGroup& pairGroup, TileInfo* rest)
{
    pairGroup = TileGroup{};
    pairGroup.kind = kGroupPair;
    pairGroup.tiles[0] = tiles[pair.first];
    pairGroup.tiles[1] = tiles[pair.second];
    // Taken before real changes below, since real marks where the wildcards begin. With 3 real
    // tiles, 1 wildcard and the pair {2, 3}, real falls to 2 and wildcards to 0.
    const bool firstReal = pair.first < real;
    const bool secondReal = pair.second < real;
    if (firstReal && !secondReal) {
        // The wildcard stands for the tile it pairs with.
        pairGroup.tiles[1].suit = tiles[pair.first].suit;
        pairGroup.tiles[1].rank = tiles[pair.first].rank;
    }
    const int total = real + wildcards;
    int count = 0;
    for (int i = 0; i < total; ++i) {
        if (i != pair.first && i != pair.second)
            rest[count++] = tiles[i];
    }
    real -= int(firstReal) + int(secondReal);
    wildcards -= int(!firstReal) + int(!secondReal);
}

// Returns nonzero when a solution was found. A limit outside 1 to kSearchSolutions - 1 means
// kSearchSolutions, and more than kSearchTiles tiles give no solution.
int CFanSearchNode::Search(const TileGroup& pair, const TileInfo* tiles, int real, int wildcards, int limit)
{
    // Nodes are cleared as they are formed; only nodes on a solution's path are ever read.
    m_nSolutions = 0;
    m_nLimit = limit >= 1 && limit < kSearchSolutions ? limit : kSearchSolutions;
    m_runsSeen = 0;
    m_bRunStopped = false;
    m_nodes[0] = pair;
    int found = 0;
    if (real >= 0 && wildcards >= 0 && real + wildcards <= kSearchTiles)
        found = Continue(0, tiles, real, wildcards);
    // The stop on runs serves one search only.
    m_runsDecisive = 0;
    m_runsPossible = 0;
    // A stopped search may have left branches untried; what it recorded is the answer.
    return m_nLimit < kSearchSolutions || m_bRunStopped ? int(m_nSolutions > 0) : found;
}

int CFanSearchNode::Continue(int node, const TileInfo* rest, int real, int wildcards)
{
    if (Stopped())
        return 0;
    if (real + wildcards == 0) {
        AddSolution(node);
        return 1;
    }
    // One or two tiles cannot end in complete groups.
    if (real + wildcards < 3)
        return 0;
    if (real == 0)
        return FillWithWildcards(node, rest, wildcards);
    // With wildcards, subtrees of two levels or more are looked at first (the shape test's no is
    // certain); without, a dead branch ends soon on its own.
    if (wildcards > 0 && real + wildcards >= 6 && !MayFormSets(rest, real, wildcards))
        return 0;
    // A run that starts in slot 1 or 2 leaves that many places to wildcards: with fewer the
    // branch forms nothing, and is not tried.
    int found = 0;
    // The kind is the slot the first tile takes: rank 4 opens 4-5-6 as kind 0, sits in 3-4-5 as
    // kind 1 and ends 2-3-4 as kind 2. Joining with |= lets the other branches run after a
    // success, so their solutions are recorded too.
    for (int kind = 0; kind < 3 && kind <= wildcards; ++kind)
        found |= Branch(node, kind, rest, real, wildcards);
    found |= Triplet(node, rest, real, wildcards);
    return found;
}

bool CFanSearchNode::MayFormSets(const TileInfo* tiles, int real, int wildcards) const
{
    KindCounts counts;
    ClearCounts(counts);
    unsigned suits = 0;
    for (int i = 0; i < real; ++i) {
        const int kind = JudgeKindIndex(tiles[i]);
        // A tile with no kind cannot be counted, so the branch stays open for the search to
        // decide.
        if (kind < 0)
            return true;
        ++counts.kinds[kind];
        suits |= 1u << tiles[i].suit;
    }
    int need = 0;
    for (int suit = 0; suit < kJudgeSuits && need <= wildcards; ++suit) {
        if (suits & (1u << suit))
            need += CWinShape::SuitNeed(counts, suit, m_bHonourRuns, false, wildcards - need);
    }
    return need <= wildcards;
}

void CFanSearchNode::AddSolution(int node)
{
    if (m_nSolutions >= kSearchSolutions)
        return;
    m_solutions[m_nSolutions++] = node;
    if (m_runsDecisive == 0 && m_runsPossible == 0)
        return;
    // Bit n stands for n honour runs, so a solution with two gives 4. If m_runsDecisive has that
    // bit the search stops at once; if m_runsPossible is set, it stops when all the counts in it
    // have been seen.
    const unsigned runs = 1u << CountHonourRuns(node);
    m_runsSeen |= runs;
    if ((runs & m_runsDecisive) != 0 || (m_runsPossible != 0 && (m_runsSeen & m_runsPossible) == m_runsPossible))
        m_bRunStopped = true;
}

int CFanSearchNode::CountHonourRuns(int node) const
{
    int runs = 0;
    for (; node > 0; node = ParentOf(node)) {
        const TileGroup& group = m_nodes[node];
        const TileInfo& first = group.tiles[0];
        if (group.kind == kGroupRun && !IsEmptyTile(first) && (first.suit == kWindSuit || first.suit == kDragonSuit))
            ++runs;
    }
    return runs;
}

int CFanSearchNode::Branch(int node, int kind, const TileInfo* tiles, int real, int wildcards)
{
    if (real < 1 || tiles[0].suit >= kWindSuit)
        return 0;
    return BranchFrom(node, kind, tiles, real, wildcards);
}

// The counts come by value, so what FormGroup takes stays in this branch and the sibling branches
// start from the same tiles.
int CFanSearchNode::BranchFrom(int node, int kind, const TileInfo* tiles, int real, int wildcards)
{
    const int child = ChildOf(node, kind);
    if (child >= kSearchNodes || Stopped())
        return 0;
    TileGroup& group = m_nodes[child];
    group = TileGroup{};
    TileInfo rest[kSearchTiles];
    if (!FormGroup(tiles, real, wildcards, kind, group, rest))
        return 0;
    return Continue(child, rest, real, wildcards);
}

// Child 3 is the pong of the first tile. A fourth equal tile stays in rest, and missing copies
// come from wildcards: two equal tiles and one wildcard give taken 2 and wildLeft 0.
int CFanSearchNode::Triplet(int node, const TileInfo* tiles, int real, int wildcards)
{
    const int child = ChildOf(node, 3);
    if (child >= kSearchNodes || real < 1 || Stopped())
        return 0;
    TileGroup& group = m_nodes[child];
    group = TileGroup{};
    group.kind = kGroupPong;
    group.tiles[0] = tiles[0];
    int taken = 1;
    int next = 1;
    while (next < real && taken < 3 && IsSameKind(tiles[next], tiles[0]))
        group.tiles[taken++] = tiles[next++];
    int wildLeft = wildcards;
    if (!FillGroup(group, 0, tiles + real, wildLeft))
        return 0;
    TileInfo rest[kSearchTiles];
    int count = 0;
    for (int i = next; i < real; ++i)
        rest[count++] = tiles[i];
    for (int i = 0; i < wildLeft; ++i)
        rest[count++] = tiles[real + i];
    return Continue(child, rest, real - taken, wildLeft);
}

// With no real tile left there is nothing to branch on, so a single chain of child 0 nodes is
// made: six wildcards give two groups, and a number not divisible by three gives no solution.
int CFanSearchNode::FillWithWildcards(int node, const TileInfo* tiles, int wildcards)
{
    if (Stopped())
        return 0;
    int used = 0;
    while (wildcards - used >= 3) {
        const int child = ChildOf(node, 0);
        if (child >= kSearchNodes)
            return 0;
        TileGroup& group = m_nodes[child];
        group = TileGroup{};
        group.kind = kGroupWildcards;
        for (int slot = 0; slot < 3; ++slot)
            group.tiles[slot] = tiles[used++];
        node = child;
    }
    if (used != wildcards)
        return 0;
    AddSolution(node);
    return 1;
}

// Runs lie within ranks 0 to 8. Rank 7 cannot open a run, since 7 + 2 is 9, but it fits slot 1,
// where the run starts at 6.
bool CFanSearchNode::RankFitsSlot(const TileInfo& first, int slot)
{
    const LONG start = first.rank - slot;
    return start >= 0 && start + 2 <= 8;
}

// With 3, 3, 4, 5 and kind 0, the second 3 finds slot 0 filled and goes to rest, 4 and 5 complete
// the run, and taken is 3. On failure real and wildcards are unchanged, though rest may have been
// written.
int CFanSearchNode::FormGroup(const TileInfo* tiles, int& real, int& wildcards, int kind, TileGroup& group,
                              TileInfo* rest)
{
    if (real < 1 || kind < 0 || kind > 2 || kind > wildcards)
        return 0;
    const TileInfo& first = tiles[0];
    if (!IsNumberedSuit(first.suit) || !RankFitsSlot(first, kind))
        return 0;
    group.kind = kGroupRun;
    group.tiles[kind] = first;
    int taken = 1;
    int count = 0;
    int next = 1;
    for (; next < real; ++next) {
        const TileInfo& tile = tiles[next];
        const LONG diff = tile.rank - first.rank;
        if (tile.suit != first.suit || diff < 0 || diff > 2 - kind)
            break;
        const int slot = kind + int(diff);
        if (!IsEmptyTile(group.tiles[slot])) {
            rest[count++] = tile;
            continue;
        }
        group.tiles[slot] = tile;
        ++taken;
        if (slot == 2) {
            ++next;
            break;
        }
    }
    return CloseGroup(tiles, real, wildcards, kind, group, rest, {next, count, taken});
}

// Appends the unread real tiles first and the spare wildcards after them, the order the next level
// relies on. The caller's counts change only once FillGroup has succeeded.
int CFanSearchNode::CloseGroup(const TileInfo* tiles, int& real, int& wildcards, int kind, TileGroup& group,
                               TileInfo* rest, ScanState scan)
{
    for (int next = scan.next; next < real; ++next)
        rest[scan.restCount++] = tiles[next];
    int wildLeft = wildcards;
    if (!FillGroup(group, kind, tiles + real, wildLeft))
        return 0;
    for (int i = 0; i < wildLeft; ++i)
        rest[scan.restCount++] = tiles[real + i];
    real -= scan.taken;
    wildcards = wildLeft;
    return 1;
}

// Takes wildcards from the end, so the first count entries are the ones left, as the callers'
// copying expects. On failure count may already be lower, which is why they pass a copy.
int CFanSearchNode::FillGroup(TileGroup& group, int firstSlot, const TileInfo* wildcards, int& count)
{
    const TileInfo anchor = group.tiles[firstSlot];
    for (int slot = 0; slot < 3; ++slot) {
        if (!IsEmptyTile(group.tiles[slot]))
            continue;
        if (count <= 0)
            return 0;
        TileInfo stand = wildcards[--count];
        stand.suit = anchor.suit;
        // With the anchor at rank 5 in slot 1 of a run, slot 0 becomes 5 - 1 + 0 = 4 and slot 2
        // becomes 6; a pong repeats the anchor's rank.
        stand.rank = group.kind == kGroupPong ? anchor.rank : anchor.rank - firstSlot + slot;
        // A wildcard never stands for a tile that does not exist.
        if (!IsJudgeKind(stand.suit, stand.rank))
            return 0;
        // A wind run is three different winds: after the East-West shift a slot's own wind may
        // already be in the run, and the wildcard then stands for the first wind it lacks.
        if (group.kind == kGroupRun && stand.suit == kWindSuit && WindInGroup(group, stand.rank))
            stand.rank = FirstMissingWind(group);
        group.tiles[slot] = stand;
    }
    return 1;
}

// Writes the group formed last first and the pair at the end, and returns their number. It gives
// -1 for a bad index, a null buffer or too small a capacity; in the last case out may be partly
// filled.
int CFanSearchNode::GetSolution(int k, TileGroup* out, int capacity) const
{
    if (k < 0 || k >= m_nSolutions || out == nullptr)
        return -1;
    int count = 0;
    // From node 8 the climb goes to (8 - 1) / 4 = 1 and then to 0, so three entries are written.
    for (int node = m_solutions[k];; node = (node - 1) / 4) {
        if (count >= capacity)
            return -1;
        out[count++] = m_nodes[node];
        if (node == 0)
            break;
    }
    return count;
}
