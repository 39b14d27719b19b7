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
        static const CNeedTable numbered(9, SetKinds::Numbered);
        static const CNeedTable winds(4, SetKinds::Winds);
        static const CNeedTable dragons(3, SetKinds::Dragons);
        switch (kinds) {
        case SetKinds::Winds: return winds;
        case SetKinds::Dragons: return dragons;
        default: return numbered;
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
        int index = 0;
        for (int rank = m_ranks - 1; rank >= 0; --rank) {
            if (counts[rank] < 0 || counts[rank] > 4)
                return -1;
            index = index * 5 + counts[rank];
        }
        return index;
    }
    // 255 for a hand of more than 14 tiles.
    int Need(int index, bool pair) const { return m_needs[size_t(index) * 2 + (pair ? 1 : 0)]; }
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
        m_needs.assign(size_t(states) * 2, kUnknown);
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
            m_needs[0] = 0;
            m_needs[1] = 2;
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
        m_needs[size_t(index) * 2] = static_cast<unsigned char>(without);
        m_needs[size_t(index) * 2 + 1] = static_cast<unsigned char>(with);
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

    int Get(int index, bool pair) const { return m_needs[size_t(index) * 2 + (pair ? 1 : 0)]; }

    static constexpr int kUnknown = 255;
    int m_ranks;
    SetKinds m_kinds;
    int m_power[9] = {};
    std::vector<unsigned char> m_needs;
};

// Wildcards that make `count` tiles of one kind into pongs.
int PongsNeed(int count)
{
    return count <= 0 ? 0 : (3 - count % 3) % 3;
}

bool IsOrphanKind(int index)
{
    return index >= kFirstWindKind || index % 9 == 0 || index % 9 == 8;
}

int TileTotal(const KindCounts& counts)
{
    int total = counts.wildcards;
    for (int count : counts.kinds)
        total += count;
    return total;
}

} // namespace

void CWinShape::Count(const TileInfo* tiles, int real, int wildcards, KindCounts& out)
{
    out = KindCounts{};
    out.wildcards = wildcards;
    for (int i = 0; i < real; ++i) {
        const int index = JudgeKindIndex(tiles[i]);
        if (index >= 0)
            ++out.kinds[index];
    }
}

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
    int need = CNeedTable::For(kinds).Need(counts.kinds + first, pair);
    if (need < 0 || need == 255) {
        CNeedSearch search(counts.kinds + first, ranks, kinds);
        need = search.Need(pair, cap);
    }
    return std::min(cap + 1, need);
}

int CWinShape::NeedsWithoutPair(const KindCounts& counts, bool windRuns, int (&need)[kJudgeSuits])
{
    int sum = 0;
    for (int suit = 0; suit < kJudgeSuits; ++suit) {
        need[suit] = SuitNeed(counts, suit, windRuns, false, counts.wildcards);
        sum += need[suit];
    }
    return sum;
}

bool CWinShape::CanSplit(const KindCounts& counts, bool windRuns)
{
    if (counts.wildcards == 0 && !SumsCanSplit(counts, windRuns))
        return false;
    const int cap = counts.wildcards;
    int without[kJudgeSuits];
    const int sum = NeedsWithoutPair(counts, windRuns, without);
    // The pair lies in one suit (or is two wildcards, which every suit's count allows for).
    for (int suit = 0; suit < kJudgeSuits; ++suit) {
        const int others = sum - without[suit];
        if (others > cap)
            continue;
        if (others + SuitNeed(counts, suit, windRuns, true, cap - others) <= cap)
            return true;
    }
    return false;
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
    if (TileTotal(counts) != kOrphanHand)
        return false;
    int pairs = 0;
    int odd = 0;
    for (int count : counts.kinds) {
        pairs += count / 2;
        odd += count % 2;
    }
    return pairs + counts.wildcards >= 7 && odd <= counts.wildcards;
}

bool CWinShape::MayThirteenOrphans(const KindCounts& counts)
{
    if (TileTotal(counts) != kOrphanHand)
        return false;
    int kinds = 0;
    int missing = 0;
    for (int index = 0; index < kKindCount; ++index) {
        const int count = counts.kinds[index];
        if (count > (IsOrphanKind(index) ? 2 : 0))
            return false;
        kinds += count > 0 ? 1 : 0;
        missing += IsOrphanKind(index) && count == 0 ? 1 : 0;
    }
    return kinds + counts.wildcards >= 13 && missing <= counts.wildcards;
}

CWaitScreen::CWaitScreen(const KindCounts& counts, bool windRuns)
    : m_counts(counts), m_bWindRuns(windRuns), m_total(TileTotal(counts)), m_pairs(0), m_odd(0), m_overOrphans(0),
      m_kinds(0), m_missingOrphans(0)
{
    for (int suit = 0; suit < kJudgeSuits; ++suit) {
        m_without[suit] = CWinShape::SuitNeed(counts, suit, windRuns, false, counts.wildcards);
        m_with[suit] = CWinShape::SuitNeed(counts, suit, windRuns, true, counts.wildcards);
        const SetKinds kinds = KindsOf(suit, windRuns);
        m_index[suit] = kinds == SetKinds::PongsOnly
                            ? -1
                            : CNeedTable::For(kinds).Index(counts.kinds + kShapeSuitFirst[suit]);
    }
    for (int index = 0; index < kKindCount; ++index) {
        const int count = counts.kinds[index];
        m_pairs += count / 2;
        m_odd += count % 2;
        m_overOrphans += count > (IsOrphanKind(index) ? 2 : 0) ? 1 : 0;
        m_kinds += count > 0 ? 1 : 0;
        m_missingOrphans += IsOrphanKind(index) && count == 0 ? 1 : 0;
    }
}

bool CWaitScreen::May(int kind) const
{
    if (kind < 0 || kind >= kKindCount)
        return false;
    const int wildcards = m_counts.wildcards;
    const int count = m_counts.kinds[kind];
    if (m_total + 1 == kOrphanHand) {
        const int pairs = m_pairs - count / 2 + (count + 1) / 2;
        const int odd = m_odd - count % 2 + (count + 1) % 2;
        if (pairs + wildcards >= 7 && odd <= wildcards)
            return true;
        const int limit = IsOrphanKind(kind) ? 2 : 0;
        const int over = m_overOrphans - (count > limit ? 1 : 0) + (count + 1 > limit ? 1 : 0);
        const int kinds = m_kinds + (count == 0 ? 1 : 0);
        const int missing = m_missingOrphans - (IsOrphanKind(kind) && count == 0 ? 1 : 0);
        if (over == 0 && kinds + wildcards >= 13 && missing <= wildcards)
            return true;
    }
    return MaySplit(kind);
}

bool CWaitScreen::MaySplit(int kind) const
{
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
    without = CWinShape::SuitNeed(counts, suit, m_bWindRuns, false, wildcards);
    with = CWinShape::SuitNeed(counts, suit, m_bWindRuns, true, wildcards);
}
