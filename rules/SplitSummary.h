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

// How one look of a split scored: what EvaluateFans wrote and answered.
struct ScoredLook {
    int key;
    bool wins;
    LONG total;
    LONG fanFlags[8];
    LONG windRuns;
};

// Looks scored so far, found by key.
class CScoredSummaries {
public:
    const ScoredLook* Find(int key) const
    {
        for (int i = 0; i < m_nCount; ++i) {
            if (m_looks[i].key == key)
                return &m_looks[i];
        }
        return nullptr;
    }
    void Add(const ScoredLook& look)
    {
        if (m_nCount < kMaxKeys && Find(look.key) == nullptr)
            m_looks[m_nCount++] = look;
    }
    void Clear() { m_nCount = 0; }

private:
    static constexpr int kMaxKeys = 32 * 8;  // five suit bits, up to seven runs
    ScoredLook m_looks[kMaxKeys];
    int m_nCount = 0;
};
