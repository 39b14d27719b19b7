#pragma once
// The decomposition search of a standard split: after one pair is set aside, the loose tiles are
// split into runs and pongs, wildcards standing in for missing tiles. Every split is found (no
// early exit) so that the judge can score each one. The tree lives in one fixed block; a search
// allocates nothing.
//
// Tile lists are sorted: real tiles first in kind order, then the wildcards. A wildcard placed in
// a group keeps its own code but takes the suit and rank it stands for.

#include "rules/JudgeKinds.h"

constexpr int kSearchNodes = 341;    // a root and four full levels of four branches
constexpr int kSearchSolutions = 256;
constexpr int kSearchTiles = 14;
constexpr int kSearchPairs = kSearchTiles + 1;

// Two positions of the tile list that can form the pair.
struct PairCandidate {
    int first;
    int second;
};

class CFanSearchNode {
public:
    CFanSearchNode() = default;
    virtual ~CFanSearchNode() = default;
    CFanSearchNode(const CFanSearchNode&) = delete;
    CFanSearchNode& operator=(const CFanSearchNode&) = delete;

    // Chow branches 0-2 from node: the first tile in slot `kind`.
    virtual int Branch(int node, int kind, const TileInfo* tiles, int real, int wildcards);
    // Only wildcards left: groups of three wildcards under node, ending in a solution.
    virtual int FillWithWildcards(int node, const TileInfo* tiles, int wildcards);
    // One run with the first tile in slot `kind`; the tiles not used go to `rest`, counts follow.
    virtual int FormGroup(const TileInfo* tiles, int& real, int& wildcards, int kind, TileGroup& group,
                          TileInfo* rest);
    // Empty slots 0-2 take wildcards from the end of the wildcard list; 0 when too few.
    virtual int FillGroup(TileGroup& group, int firstSlot, const TileInfo* wildcards, int& count);

    // Pair candidates into out (room for kSearchPairs); returns their number.
    static int FindPairs(const TileInfo* tiles, int real, int wildcards, PairCandidate* out);
    // The pair group of a candidate and the list without it (counts updated).
    static void TakePair(const TileInfo* tiles, int& real, int& wildcards, const PairCandidate& pair,
                         TileGroup& pairGroup, TileInfo* rest);

    // 1 when the loose tiles (after the pair) split completely at least once. With a limit the
    // search stops after that many solutions; those are the first ones of the full search, in the
    // same order.
    int Search(const TileGroup& pair, const TileInfo* tiles, int real, int wildcards,
               int limit = kSearchSolutions);
    int Triplet(int node, const TileInfo* tiles, int real, int wildcards);
    // Solution k's groups, deepest first and the pair last; -1 when k is unknown or out is too
    // small.
    int GetSolution(int k, TileGroup* out, int capacity) const;

    // The next search (only) also stops after a solution whose number of runs of winds or dragons
    // (bit n: n runs) is in `decisive`, or once solutions with every number in `possible` have
    // been found; what it recorded until then is the start of the full search's solutions.
    void SetRunStop(unsigned decisive, unsigned possible)
    {
        m_runsDecisive = decisive;
        m_runsPossible = possible;
    }
    // Runs of winds or dragons on the path from node up to the root.
    int CountHonourRuns(int node) const;

    int GetSolutionCount() const { return m_nSolutions; }
    // The node where solution k ends (its path runs up through ParentOf to node 0); -1 when k is
    // unknown.
    int GetSolutionLeaf(int k) const { return k >= 0 && k < m_nSolutions ? m_solutions[k] : -1; }
    static int ParentOf(int node) { return (node - 1) / 4; }
    const TileGroup& GetNode(int node) const { return m_nodes[node]; }

protected:
    int Continue(int node, const TileInfo* rest, int real, int wildcards);
    // False when the tiles cannot all fall into sets, not even with the wildcards standing in:
    // no branch below would find a split.
    bool MayFormSets(const TileInfo* tiles, int real, int wildcards) const;
    // Only a limited search stops; a full one runs out every branch as it always has.
    bool Stopped() const { return m_bRunStopped || (m_nLimit < kSearchSolutions && m_nSolutions >= m_nLimit); }
    int BranchFrom(int node, int kind, const TileInfo* tiles, int real, int wildcards);
    void AddSolution(int node);
    static bool RankFitsSlot(const TileInfo& first, int slot);
    // Where a run's scan stopped: the next tile not looked at, tiles already left to the rest, and
    // tiles taken into the group.
    struct ScanState {
        int next;
        int restCount;
        int taken;
    };
    // Leaves the unscanned tiles to the rest, fills the run's empty slots with wildcards and leaves
    // the unused ones to the rest too; 1 when the group is whole.
    int CloseGroup(const TileInfo* tiles, int& real, int& wildcards, int kind, TileGroup& group, TileInfo* rest,
                   ScanState scan);
    static int ChildOf(int node, int branch) { return 4 * node + branch + 1; }

    TileGroup m_nodes[kSearchNodes];
    int m_solutions[kSearchSolutions];
    int m_nSolutions = 0;
    int m_nLimit = kSearchSolutions;
    unsigned m_runsDecisive = 0;
    unsigned m_runsPossible = 0;
    unsigned m_runsSeen = 0;
    bool m_bRunStopped = false;
    bool m_bHonourRuns = false;  // runs of winds and of dragons are sets too
};

// Also forms runs of three different winds and the run of the three dragons.
class CFanWindSearchNode : public CFanSearchNode {
public:
    CFanWindSearchNode() { m_bHonourRuns = true; }

    int Branch(int node, int kind, const TileInfo* tiles, int real, int wildcards) override;
    int FormGroup(const TileInfo* tiles, int& real, int& wildcards, int kind, TileGroup& group,
                  TileInfo* rest) override;

    // A group of three different winds chosen by the wind patterns; 1 when formed.
    static int FormWindGroup(const TileInfo* tiles, int& real, TileGroup& group, TileInfo* rest,
                             int& restCount, int windCount);
    // The first pattern of `groups` wind groups that the wind tiles can make, or null.
    static const char* MatchWindPattern(const TileInfo* tiles, int real, int groups);

private:
    int ScanGroup(const TileInfo* tiles, int& real, int& wildcards, int kind, TileGroup& group,
                  TileInfo* rest);
};
