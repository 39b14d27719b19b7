#include "rules/WinShape.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kOrphanHand = 14;

// The sets a group of one suit can be, by the ranks it holds.
enum class SetKinds {
    Numbered,    // pongs and chows
    PongsOnly,   // winds or dragons without wind runs: each kind stands alone
    Winds,       // pongs and three different winds
    Dragons,     // pongs and the run of the three dragons
};

SetKinds KindsOf(int suit, bool windRuns)
{
    if (IsNumberedSuit(suit))
        return SetKinds::Numbered;
    if (!windRuns)
        return SetKinds::PongsOnly;
    return suit == kWindSuit ? SetKinds::Winds : SetKinds::Dragons;
}

// Three ranks of a run; a wildcard takes every rank the hand has no tile of.
struct Run {
    int ranks[3];
};

constexpr Run kWindRuns[4] = {{{0, 1, 2}}, {{0, 1, 3}}, {{0, 2, 3}}, {{1, 2, 3}}};

class CNeedSearch {
public:
    CNeedSearch(const int* counts, int ranks, SetKinds kinds) : m_ranks(ranks), m_kinds(kinds)
    {
        std::copy(counts, counts + ranks, m_counts);
    }

    // The fewest wildcards for the lowest remaining tile and everything above it; cap + 1 when
    // more than cap would be needed.
    int Need(bool pair, int cap)
    {
        int low = 0;
        while (low < m_ranks && m_counts[low] == 0)
            ++low;
        if (low == m_ranks)
            return pair ? std::min(2, cap + 1) : 0;
        int best = cap + 1;
        // The lowest tile is in a pong, a run or the pair; real tiles fill every place they can
        // (a wildcard and a real tile of the same kind may always trade places).
        best = std::min(best, TakePong(low, pair, cap));
        if (pair)
            best = std::min(best, TakePair(low, cap));
        switch (m_kinds) {
        case SetKinds::Numbered:
            for (int start = low - 2; start <= low; ++start) {
                if (start >= 0 && start + 2 < m_ranks)
                    best = std::min(best, TakeRun(Run{{start, start + 1, start + 2}}, pair, cap));
            }
            break;
        case SetKinds::Dragons:
            best = std::min(best, TakeRun(Run{{0, 1, 2}}, pair, cap));
            break;
        case SetKinds::Winds:
            for (const Run& run : kWindRuns) {
                if (run.ranks[0] == low || run.ranks[1] == low || run.ranks[2] == low)
                    best = std::min(best, TakeRun(run, pair, cap));
            }
            break;
        case SetKinds::PongsOnly:
            break;
        }
        return best;
    }

private:
    int Rest(int cost, bool pair, int cap)
    {
        if (cost > cap)
            return cap + 1;
        return cost + Need(pair, cap - cost);
    }

    int TakePong(int rank, bool pair, int cap)
    {
        const int take = std::min(m_counts[rank], 3);
        m_counts[rank] -= take;
        const int need = Rest(3 - take, pair, cap);
        m_counts[rank] += take;
        return need;
    }

    int TakePair(int rank, int cap)
    {
        const int take = std::min(m_counts[rank], 2);
        m_counts[rank] -= take;
        const int need = Rest(2 - take, false, cap);
        m_counts[rank] += take;
        return need;
    }

    int TakeRun(const Run& run, bool pair, int cap)
    {
        int taken[3] = {};
        int cost = 0;
        for (int i = 0; i < 3; ++i) {
            taken[i] = m_counts[run.ranks[i]] > 0 ? 1 : 0;
            m_counts[run.ranks[i]] -= taken[i];
            cost += 1 - taken[i];
        }
        const int need = Rest(cost, pair, cap);
        for (int i = 0; i < 3; ++i)
            m_counts[run.ranks[i]] += taken[i];
        return need;
    }

    int m_counts[9] = {};
    int m_ranks;
    SetKinds m_kinds;
};

// The fewest wildcards for every count vector of one suit with at most four tiles of a rank,
// without and with the pair; indexed by the counts as a base-5 number (rank 0 the lowest digit).
// Filled once, lowest index first: taking tiles away only lowers the index, so every smaller
// hand is known when a larger one is reached.
class CNeedTable {
public:
    static const CNeedTable& For(SetKinds kinds)
    {
        struct Tables {
            CNeedTable numbered{9, SetKinds::Numbered};
            CNeedTable winds{4, SetKinds::Winds};
            CNeedTable dragons{3, SetKinds::Dragons};
        };
        static const Tables tables;
        switch (kinds) {
        case SetKinds::Winds: return tables.winds;
        case SetKinds::Dragons: return tables.dragons;
        default: return tables.numbered;
        }
    }

    // -1 when a count is above four (the table does not hold it).
    int Need(const int* counts, bool pair) const
    {
        const int index = Index(counts);
        return index < 0 ? -1 : Need(index, pair);
    }
    int Index(const int* counts) const
    {
        // One test after the loop: most suits are looked up, few are out of the table.
        int index = 0;
        unsigned outside = 0;
        for (int rank = m_ranks - 1; rank >= 0; --rank) {
            outside |= unsigned(counts[rank]) > 4u ? 1u : 0u;
            index = index * 5 + counts[rank];
        }
        return outside != 0 ? -1 : index;
    }
    // Needs are kept up to 15 (more than a hand's wildcards); 15 also for more than 14 tiles.
    int Need(int index, bool pair) const { return pair ? m_needs[size_t(index)] >> 4 : m_needs[size_t(index)] & 0xF; }
    // Whether the counts are sets as they stand (with the pair when asked): two bits a hand, a
    // quarter of the size of the needs, so that checks without wildcards stay in the cache.
    bool Whole(int index, bool pair) const
    {
        return (m_whole[size_t(index) / 4] >> (size_t(index) % 4 * 2 + (pair ? 1 : 0)) & 1) != 0;
    }
    int Power(int rank) const { return m_power[rank]; }

private:
    static constexpr int kMaxTiles = 14;  // a hand; larger counts are never looked up

    CNeedTable(int ranks, SetKinds kinds) : m_ranks(ranks), m_kinds(kinds)
    {
        int states = 1;
        for (int rank = 0; rank < ranks; ++rank) {
            m_power[rank] = states;
            states *= 5;
        }
        m_needs.assign(size_t(states), kUnknown);
        m_whole.assign(size_t(states) / 4 + 1, 0);
        int digits[9] = {};
        int tiles = 0;
        for (int index = 0; index < states; ++index) {
            if (tiles <= kMaxTiles)
                Fill(index, digits);
            // The next count vector: add one to the lowest digit, carrying.
            for (int rank = 0; rank < ranks; ++rank) {
                if (digits[rank] < 4) {
                    ++digits[rank];
                    ++tiles;
                    break;
                }
                tiles -= digits[rank];
                digits[rank] = 0;
            }
        }
    }

    void Fill(int index, const int* digits)
    {
        int low = 0;
        while (low < m_ranks && digits[low] == 0)
            ++low;
        if (low == m_ranks) {
            Store(index, 0, 2);
            return;
        }
        int without = kUnknown;
        int with = kUnknown;
        // The lowest tile is in a pong, a run or the pair; real tiles fill every place they can.
        const int pong = std::min(digits[low], 3);
        Consider(index - pong * m_power[low], 3 - pong, without, with);
        const int pair = std::min(digits[low], 2);
        with = std::min(with, 2 - pair + Get(index - pair * m_power[low], false));
        if (m_kinds == SetKinds::Numbered) {
            for (int start = low - 2; start <= low; ++start) {
                if (start >= 0 && start + 2 < m_ranks)
                    TakeRun(index, digits, Run{{start, start + 1, start + 2}}, without, with);
            }
        } else if (m_kinds == SetKinds::Dragons) {
            TakeRun(index, digits, Run{{0, 1, 2}}, without, with);
        } else {
            for (const Run& run : kWindRuns) {
                if (run.ranks[0] == low || run.ranks[1] == low || run.ranks[2] == low)
                    TakeRun(index, digits, run, without, with);
            }
        }
        Store(index, without, with);
    }

    void Store(int index, int without, int with)
    {
        m_needs[size_t(index)] = Pack(without, with);
        const int bits = (without == 0 ? 1 : 0) | (with == 0 ? 2 : 0);
        m_whole[size_t(index) / 4] |= static_cast<unsigned char>(bits << (index % 4 * 2));
    }

    static unsigned char Pack(int without, int with)
    {
        return static_cast<unsigned char>(std::min(without, kMost) | std::min(with, kMost) << 4);
    }

    void TakeRun(int index, const int* digits, const Run& run, int& without, int& with) const
    {
        int rest = index;
        int cost = 0;
        for (int rank : run.ranks) {
            if (digits[rank] > 0)
                rest -= m_power[rank];
            else
                ++cost;
        }
        Consider(rest, cost, without, with);
    }

    void Consider(int rest, int cost, int& without, int& with) const
    {
        without = std::min(without, cost + Get(rest, false));
        with = std::min(with, cost + Get(rest, true));
    }

    int Get(int index, bool pair) const { return Need(index, pair); }

    // A need of 15 stands for 15 or more: past any hand's wildcards, so capping loses nothing.
    static constexpr int kMost = 15;
    static constexpr unsigned char kUnknown = 0xFF;
    int m_ranks;
    SetKinds m_kinds;
    int m_power[9] = {};
    std::vector<unsigned char> m_needs;
    std::vector<unsigned char> m_whole;
};

// Wildcards that make `count` tiles of one kind into pongs.
int PongsNeed(int count)
{
    return count <= 0 ? 0 : (3 - count % 3) % 3;
}

constexpr bool IsOrphanKind(int index)
{
    return index >= kFirstWindKind || index % 9 == 0 || index % 9 == 8;
}

} // namespace

int CWinShape::SuitNeed(const KindCounts& counts, int suit, bool windRuns, bool pair, int cap)
{
    const SetKinds kinds = KindsOf(suit, windRuns);
    const int first = kShapeSuitFirst[suit];
    const int ranks = kShapeSuitRanks[suit];
    if (kinds == SetKinds::PongsOnly) {
        // Each kind is a suit of its own: pongs, wildcards topping up the last; the pair goes
        // where it costs least (two wildcards when nowhere else).
        int total = 0;
        int pairExtra = 2;
        for (int rank = 0; rank < ranks; ++rank) {
            const int count = counts.kinds[first + rank];
            const int alone = PongsNeed(count);
            total += alone;
            if (count >= 2)
                pairExtra = std::min(pairExtra, PongsNeed(count - 2) - alone);
            if (count >= 1)
                pairExtra = std::min(pairExtra, 1 + PongsNeed(count - 1) - alone);
        }
        return std::min(cap + 1, total + (pair ? pairExtra : 0));
    }
    const CNeedTable& table = CNeedTable::For(kinds);
    const int index = table.Index(counts.kinds + first);
    if (index >= 0 && cap == 0)
        return table.Whole(index, pair) ? 0 : 1;
    int need = index >= 0 ? table.Need(index, pair) : -1;
    if (need < 0) {
        CNeedSearch search(counts.kinds + first, ranks, kinds);
        need = search.Need(pair, cap);
    }
    return std::min(cap + 1, need);
}

void CWinShape::SuitNeeds(const KindCounts& counts, int suit, bool windRuns, int cap, int& without, int& with)
{
    const SetKinds kinds = KindsOf(suit, windRuns);
    if (kinds != SetKinds::PongsOnly) {
        // The suit's place in its table is worked out once for both needs.
        const CNeedTable& table = CNeedTable::For(kinds);
        const int index = table.Index(counts.kinds + kShapeSuitFirst[suit]);
        if (index >= 0 && cap == 0) {
            without = table.Whole(index, false) ? 0 : 1;
            with = table.Whole(index, true) ? 0 : 1;
            return;
        }
        if (index >= 0) {
            without = std::min(cap + 1, table.Need(index, false));
            with = std::min(cap + 1, table.Need(index, true));
            return;
        }
    }
    without = SuitNeed(counts, suit, windRuns, false, cap);
    with = SuitNeed(counts, suit, windRuns, true, cap);
}

void CWinShape::WorkOutSplit(const KindCounts& counts, bool windRuns, SplitNeeds& needs)
{
    needs.possible = false;
    if (counts.wildcards == 0 && !SumsCanSplit(counts, windRuns))
        return;
    const int cap = counts.wildcards;
    needs.withoutSum = 0;
    for (int suit = 0; suit < kJudgeSuits; ++suit) {
        SuitNeeds(counts, suit, windRuns, cap, needs.without[suit], needs.with[suit]);
        needs.withoutSum += needs.without[suit];
    }
    // The pair lies in one suit (or is two wildcards, which every suit's need with the pair
    // allows for).
    for (int suit = 0; suit < kJudgeSuits && !needs.possible; ++suit)
        needs.possible = needs.withoutSum - needs.without[suit] + needs.with[suit] <= cap;
}

// Without wildcards every group of tiles that no set crosses holds a multiple of three tiles,
// but for the one that holds the pair.
bool CWinShape::SumsCanSplit(const KindCounts& counts, bool windRuns)
{
    int pairs = 0;
    auto fits = [&pairs](int tiles) {
        if (tiles % 3 == 1)
            return false;
        pairs += tiles % 3 == 2 ? 1 : 0;
        return pairs <= 1;
    };
    for (int suit = 0; suit < kJudgeSuits; ++suit) {
        const int first = kShapeSuitFirst[suit];
        const int ranks = kShapeSuitRanks[suit];
        if (IsNumberedSuit(suit) || windRuns) {
            int tiles = 0;
            for (int rank = 0; rank < ranks; ++rank)
                tiles += counts.kinds[first + rank];
            if (!fits(tiles))
                return false;
            continue;
        }
        for (int rank = 0; rank < ranks; ++rank) {
            if (!fits(counts.kinds[first + rank]))
                return false;
        }
    }
    return pairs == 1;
}

bool CWinShape::MaySevenPairs(const KindCounts& counts)
{
    // One pass, without branches (counts are never negative): most hands checked are not seven
    // pairs.
    int total = counts.wildcards;
    int pairs = 0;
    int odd = 0;
    for (int count : counts.kinds) {
        total += count;
        pairs += count >> 1;
        odd += count & 1;
    }
    return total == kOrphanHand && pairs + counts.wildcards >= 7 && odd <= counts.wildcards;
}

bool CWinShape::MayThirteenOrphans(const KindCounts& counts)
{
    static constexpr struct OrphanLimits {
        int limit[kKindCount];  // the most tiles of a kind the template allows
        int orphan[kKindCount];
        constexpr OrphanLimits() : limit(), orphan()
        {
            for (int index = 0; index < kKindCount; ++index) {
                limit[index] = IsOrphanKind(index) ? 2 : 0;
                orphan[index] = IsOrphanKind(index) ? 1 : 0;
            }
        }
    } kLimits;
    int total = counts.wildcards;
    int over = 0;
    int kinds = 0;
    int missing = 0;
    for (int index = 0; index < kKindCount; ++index) {
        const int count = counts.kinds[index];
        const int held = int(unsigned(-count) >> 31);
        total += count;
        over += int(unsigned(kLimits.limit[index] - count) >> 31);
        kinds += held;
        missing += kLimits.orphan[index] & (held ^ 1);
    }
    return total == kOrphanHand && over == 0 && kinds + counts.wildcards >= 13 && missing <= counts.wildcards;
}

namespace {

// Without wildcards the sets never cross a suit (or, without wind runs, a wind or dragon kind):
// each such unit holds a multiple of three tiles but the one with the pair.
constexpr int UnitOf(int kind, bool windRuns)
{
    if (kind < kFirstWindKind)
        return kind / 9;
    if (windRuns)
        return kind < kFirstDragonKind ? 3 : 4;
    return 3 + kind - kFirstWindKind;
}

} // namespace

CWaitScreen::CWaitScreen(const KindCounts& counts, bool windRuns)
    : m_counts(counts), m_bWindRuns(windRuns)
{
    // Plain sums over the counts, each its own loop, so that the compiler can widen them: this
    // runs once for every hand listed.
    static constexpr struct KindFacts {
        int limit[kKindCount];     // the most tiles of a kind thirteen orphans allows
        int orphan[kKindCount];
        constexpr KindFacts() : limit(), orphan()
        {
            for (int index = 0; index < kKindCount; ++index) {
                limit[index] = IsOrphanKind(index) ? 2 : 0;
                orphan[index] = IsOrphanKind(index) ? 1 : 0;
            }
        }
    } kFacts;
    const int* kindCounts = counts.kinds;
    int total = counts.wildcards;
    int pairs = 0;
    int odd = 0;
    int overOrphans = 0;
    int kinds = 0;
    int missingOrphans = 0;
    for (int index = 0; index < kKindCount; ++index) {
        // Counts are never negative: the sign of a difference is the comparison.
        const int count = kindCounts[index];
        const int held = int(unsigned(-count) >> 31);
        total += count;
        pairs += count >> 1;
        odd += count & 1;
        overOrphans += int(unsigned(kFacts.limit[index] - count) >> 31);
        kinds += held;
        missingOrphans += kFacts.orphan[index] & (held ^ 1);
    }
    for (int suit = 0; suit < 3; ++suit) {
        int tiles = 0;
        for (int rank = 0; rank < 9; ++rank)
            tiles += kindCounts[suit * 9 + rank];
        m_unitTiles[suit] = tiles;
    }
    for (int index = kFirstWindKind; index < kKindCount; ++index)
        m_unitTiles[UnitOf(index, windRuns)] += kindCounts[index];
    m_total = total;
    m_pairs = pairs;
    m_odd = odd;
    m_overOrphans = overOrphans;
    m_kinds = kinds;
    m_missingOrphans = missingOrphans;
    for (int unit = 0; unit < kUnits; ++unit) {
        m_unitsOne += m_unitTiles[unit] % 3 == 1 ? 1 : 0;
        m_unitsTwo += m_unitTiles[unit] % 3 == 2 ? 1 : 0;
    }
    // One more tile adds at most one pair and one kind.
    const bool fourteen = m_total + 1 == kOrphanHand;
    m_bPairsInReach = fourteen && m_pairs + 1 + counts.wildcards >= 7;
    m_bOrphansInReach = fourteen && m_overOrphans == 0 && m_kinds + 1 + counts.wildcards >= 13;
}

bool CWaitScreen::MayAny() const
{
    if (m_bPairsInReach || m_bOrphansInReach || m_counts.wildcards != 0)
        return true;
    // Without wildcards one more tile leaves no unit at 3n + 1 and one at 3n + 2 only when it
    // goes to the single unit at 3n + 1 or to one of two units at 3n + 2.
    return (m_unitsOne == 1 && m_unitsTwo == 0) || (m_unitsOne == 0 && m_unitsTwo == 2);
}

bool CWaitScreen::May(int kind) const
{
    if (kind < 0 || kind >= kKindCount)
        return false;
    const int wildcards = m_counts.wildcards;
    const int count = m_counts.kinds[kind];
    if (m_bPairsInReach) {
        const int pairs = m_pairs - count / 2 + (count + 1) / 2;
        const int odd = m_odd - count % 2 + (count + 1) % 2;
        if (pairs + wildcards >= 7 && odd <= wildcards)
            return true;
    }
    if (m_bOrphansInReach) {
        const int limit = IsOrphanKind(kind) ? 2 : 0;
        const int over = m_overOrphans - (count > limit ? 1 : 0) + (count + 1 > limit ? 1 : 0);
        const int kinds = m_kinds + (count == 0 ? 1 : 0);
        const int missing = m_missingOrphans - (IsOrphanKind(kind) && count == 0 ? 1 : 0);
        if (over == 0 && kinds + wildcards >= 13 && missing <= wildcards)
            return true;
    }
    if (wildcards == 0) {
        const int before = m_unitTiles[UnitOf(kind, m_bWindRuns)] % 3;
        const int after = (before + 1) % 3;
        const int ones = m_unitsOne - (before == 1 ? 1 : 0) + (after == 1 ? 1 : 0);
        const int twos = m_unitsTwo - (before == 2 ? 1 : 0) + (after == 2 ? 1 : 0);
        if (ones != 0 || twos != 1)
            return false;
    }
    return MaySplit(kind);
}

void CWaitScreen::PrepareNeeds() const
{
    if (m_bNeedsReady)
        return;
    for (int suit = 0; suit < kJudgeSuits; ++suit) {
        CWinShape::SuitNeeds(m_counts, suit, m_bWindRuns, m_counts.wildcards, m_without[suit], m_with[suit]);
        const SetKinds kinds = KindsOf(suit, m_bWindRuns);
        m_index[suit] = kinds == SetKinds::PongsOnly
                            ? -1
                            : CNeedTable::For(kinds).Index(m_counts.kinds + kShapeSuitFirst[suit]);
    }
    m_bNeedsReady = true;
}

bool CWaitScreen::MaySplit(int kind) const
{
    PrepareNeeds();
    const int wildcards = m_counts.wildcards;
    const int changed = CWinShape::SuitOfKind(kind);
    int without = 0;
    int with = 0;
    ChangedSuitNeeds(kind, changed, without, with);
    int sum = without;
    for (int suit = 0; suit < kJudgeSuits; ++suit)
        sum += suit == changed ? 0 : m_without[suit];
    if (sum - without + with <= wildcards)
        return true;
    for (int suit = 0; suit < kJudgeSuits; ++suit) {
        if (suit != changed && sum - m_without[suit] + m_with[suit] <= wildcards)
            return true;
    }
    return false;
}

// The suit's needs with the one more tile: a step in the table when the suit has one, else
// counted afresh.
void CWaitScreen::ChangedSuitNeeds(int kind, int suit, int& without, int& with) const
{
    const int wildcards = m_counts.wildcards;
    const int rank = kind - kShapeSuitFirst[suit];
    if (m_index[suit] >= 0 && m_counts.kinds[kind] < 4) {
        const CNeedTable& table = CNeedTable::For(KindsOf(suit, m_bWindRuns));
        const int index = m_index[suit] + table.Power(rank);
        without = std::min(wildcards + 1, table.Need(index, false));
        with = std::min(wildcards + 1, table.Need(index, true));
        return;
    }
    KindCounts counts = m_counts;
    ++counts.kinds[kind];
    CWinShape::SuitNeeds(counts, suit, m_bWindRuns, wildcards, without, with);
}
