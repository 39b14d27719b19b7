#pragma once
// What the fan rules read of a standard split: the suits of the groups they count and the runs of
// winds or dragons. Two splits of one hand that agree on both score alike, so the win check scores
// each such summary once.

#include "host/base/windef.h"

struct SplitSummary {
    unsigned suits;
    int windRuns;

    int Key() const { return int(suits) * 8 + windRuns; }
};

// The better of two evaluations: a win beats no win, then the higher total.
inline bool BeatsScore(bool wins, LONG total, bool bestWins, LONG bestTotal)
{
    if (wins != bestWins)
        return wins;
    return total > bestTotal;
}

// How the splits scored so far came out: the check's answer and the best split's standing.
struct SplitOutcome {
    int answer;  // 0 some split scored, 1 splits but none scored, 2 no split
    bool bestWins;
    LONG bestTotal;
};

// The summaries scored so far in one check, with their outcome.
class CScoredSummaries {
public:
    const bool* Find(int key, LONG& total) const
    {
        for (int i = 0; i < m_nCount; ++i) {
            if (m_keys[i] == key) {
                total = m_totals[i];
                return &m_wins[i];
            }
        }
        return nullptr;
    }
    void Add(int key, bool wins, LONG total)
    {
        if (m_nCount == kMaxKeys)
            return;
        m_keys[m_nCount] = key;
        m_wins[m_nCount] = wins;
        m_totals[m_nCount] = total;
        ++m_nCount;
    }

private:
    static constexpr int kMaxKeys = 32 * 8;  // five suit bits, up to seven runs
    int m_keys[kMaxKeys];
    bool m_wins[kMaxKeys];
    LONG m_totals[kMaxKeys];
    int m_nCount = 0;
};
