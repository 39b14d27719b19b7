// The standard split of the win check: pair candidates, the shape test of what each leaves, the
// decomposition search, and the scoring of the splits found, once per look of a split.

#include "rules/FanJudge.h"

#include "rules/FanSearchNode.h"
#include "rules/WinShape.h"

#include <algorithm>

namespace {

bool IsCountedGroup(LONG kind)
{
    return kind == kGroupRun || kind == kGroupPong || kind == kGroupPair || kind == kGroupExposedKong ||
           kind == kGroupConcealedKong || kind == kGroupKnittedRun || kind == kGroupTriple;
}

void Summarize(const TileGroup& group, SplitSummary& summary)
{
    if (IsCountedGroup(group.kind)) {
        for (const TileInfo& tile : group.tiles) {
            if (!IsEmptyTile(tile) && JudgeKindIndex(tile) >= 0)
                summary.suits |= 1u << tile.suit;
        }
    }
    const TileInfo& first = group.tiles[0];
    if (group.kind == kGroupRun && !IsEmptyTile(first) && (first.suit == kWindSuit || first.suit == kDragonSuit))
        ++summary.windRuns;
}

} // namespace

int CFanJudge::CheckStandardSplit(const TileInfo* tiles, int real, KindCounts& counts, const SplitNeeds& needs,
                                  const WinCheckResult& base, WinCheckResult& result)
{
    // The shape test without the pair, per suit; each pair candidate changes one suit of it.
    const bool windRuns = m_nRuleSwitch1 != 0;
    const int wildcards = counts.wildcards;
    CFanSearchNode& search = m_nRuleSwitch1 != 0 ? *m_pWindSearch : *m_pSearch;
    PairCandidate pairs[kSearchPairs];
    const int pairCount = CFanSearchNode::FindPairs(tiles, real, wildcards, pairs);
    const int room = kResultGroups - base.meldCount;
    // Every real tile ends in a group the fan rules count, and a wildcard stands for a tile of its
    // group, so a split holds the suits of the melds and the real tiles, and those of a pair of
    // two wildcards. Runs of winds matter only when they are scored and the search forms them.
    SplitSummary melds = {0, 0};
    for (int m = 0; m < base.meldCount; ++m)
        Summarize(base.groups[m], melds);
    for (int i = 0; i < real; ++i)
        melds.suits |= 1u << tiles[i].suit;
    const bool runsVary = windRuns && m_nRuleSwitch2 != 0;
    // How each look scored is kept from check to check while the rules stay. Within a waiting-tile
    // listing a pair whose look is known needs only to know whether a split exists.
    CScoredSummaries* store = PrepareScoreStore(m_pCurrentHand != nullptr ? m_pCurrentHand->winFlags : 0);
    CScoredSummaries scored;
    SplitOutcome outcome = {2, false, -1};
    // Runs of winds or dragons start on a real wind or dragon: without one left beside the pair
    // every split of it has the melds' runs only.
    int honours = 0;
    for (int i = 0; i < real; ++i)
        honours += tiles[i].suit == kWindSuit || tiles[i].suit == kDragonSuit ? 1 : 0;
    for (int p = 0; p < pairCount; ++p) {
        SplitSummary expected = melds;
        if (pairs[p].first >= real)
            expected.suits |= 1u << tiles[pairs[p].first].suit | 1u << tiles[pairs[p].second].suit;
        int restHonours = honours;
        for (const int slot : {pairs[p].first, pairs[p].second}) {
            if (slot < real && (tiles[slot].suit == kWindSuit || tiles[slot].suit == kDragonSuit))
                --restHonours;
        }
        const bool oneLook = !runsVary || restHonours == 0;
        // A pair whose splits all look alike to the fan rules, and that look already counted or
        // known to change nothing, cannot change the outcome; nor can one whose every possible
        // look (each run of winds or dragons takes a real one) is such. The looks counted are
        // looked at first, before the shape test; the scores known from earlier checks only where
        // the splits may differ in their runs.
        const int moreRuns = oneLook ? 0 : std::min(restHonours, (real + wildcards - 2) / 3);
        if (AllLooksScored(scored, expected, moreRuns))
            continue;
        const int pairWildcards = (pairs[p].first >= real ? 1 : 0) + (pairs[p].second >= real ? 1 : 0);
        int numberedNeed = 0;
        if (!RestMaySplit(counts, tiles, real, pairs[p], needs, wildcards - pairWildcards, numberedNeed))
            continue;
        // Each run of winds or dragons holds a real one, and its other places are real ones or
        // wildcards that the numbered suits' sets can spare.
        const int honourRoom = (restHonours + std::max(0, wildcards - pairWildcards - numberedNeed)) / 3;
        const RunMasks runs =
            oneLook ? RunMasks{1, 0} : RelevantRuns(scored, *store, expected, std::min(moreRuns, honourRoom), outcome);
        if (runs.relevant == 0)
            continue;
        const ScoredLook* known = m_bListing && oneLook ? store->Find(expected.Key()) : nullptr;
        if (known != nullptr) {
            if (SplitExists(tiles, real, wildcards, pairs[p], room)) {
                scored.Add(*known);
                Count(known->wins, known->total, outcome);
            }
            continue;
        }
        TileGroup pair;
        TileInfo rest[kSearchTiles];
        int restReal = real;
        int restWildcards = wildcards;
        CFanSearchNode::TakePair(tiles, restReal, restWildcards, pairs[p], pair, rest);
        if (!oneLook)
            search.SetRunStop(runs.decisive, runs.relevant);
        if (!search.Search(pair, rest, restReal, restWildcards, oneLook ? 1 : kSearchSolutions))
            continue;
        for (int k = 0; k < search.GetSolutionCount(); ++k)
            TakeSplit(search, k, base, room, melds, runsVary, scored, *store, outcome, result);
    }
    // A listing reads only the total and the kind of the best split.
    if (m_bListing && outcome.answer != 2) {
        result.fanTotal = outcome.bestTotal;
        result.resultType = kResultStandard;
    }
    return outcome.answer;
}

// Within a listing, a plain hand without wildcards that splits (the shape test is exact there)
// and whose look was scored for an earlier hand needs neither sorting nor search: every split
// of it looks alike. Seven pairs and thirteen orphans are out of reach. False when the hand
// must go the whole way.
bool CFanJudge::ScoreListedSplit(const HandRecord& hand, const TileInfo* tiles, int count, const KindCounts& counts,
                                 WinCheckResult& result, int& answer)
{
    if (!m_bListing || m_nRuleSwitch1 != 0 || counts.wildcards != 0)
        return false;
    SplitSummary look = {0, 0};
    for (int m = 0; m < hand.meldCount; ++m)
        Summarize(hand.melds[m], look);
    for (int kind = 0; kind < kKindCount; ++kind) {
        if (counts.kinds[kind] > 0)
            look.suits |= 1u << CWinShape::SuitOfKind(kind);
    }
    const ScoredLook* known = PrepareScoreStore(hand.winFlags)->Find(look.Key());
    if (known == nullptr)
        return false;
    SplitOutcome outcome = {2, false, -1};
    Count(known->wins, known->total, outcome);
    answer = outcome.answer;
    result.fanTotal = outcome.bestTotal;
    result.resultType = kResultStandard;
    if (answer == 0 && (m_dwRuleFlags & kRuleNeeds258) != 0 && !HasTile258(hand, tiles, count)) {
        answer = 2;
        result.fanTotal = 0;
    }
    return true;
}

// Whether the looks with up to `moreRuns` more runs than the expected one have all been counted.
bool CFanJudge::AllLooksScored(const CScoredSummaries& scored, const SplitSummary& expected, int moreRuns)
{
    for (int runs = 0; runs <= moreRuns; ++runs) {
        const SplitSummary look = {expected.suits, expected.windRuns + runs};
        if (scored.Find(look.Key()) == nullptr)
            return false;
    }
    return true;
}

// The looks of a pair's splits that may still change the outcome (bit n: the expected look with
// n more runs of winds or dragons, n up to `moreRuns`): not yet counted in this check, and not
// known to score no better than the best so far once some split has been counted. When each of
// them is known, the best of them is decisive: once the search has found a split of it, or of
// every one of them, the later splits can neither beat the best split nor change the answer.
CFanJudge::RunMasks CFanJudge::RelevantRuns(const CScoredSummaries& scored, const CScoredSummaries& store,
                                            const SplitSummary& expected, int moreRuns, const SplitOutcome& outcome)
{
    RunMasks masks = {0, 0};
    bool allKnown = true;
    bool bestWins = false;
    LONG bestTotal = 0;
    for (int runs = 0; runs <= moreRuns; ++runs) {
        const SplitSummary look = {expected.suits, expected.windRuns + runs};
        if (scored.Find(look.Key()) != nullptr)
            continue;
        const ScoredLook* known = store.Find(look.Key());
        if (known != nullptr && outcome.answer != 2 &&
            !BeatsScore(known->wins, known->total, outcome.bestWins, outcome.bestTotal))
            continue;
        masks.relevant |= 1u << runs;
        if (known == nullptr) {
            allKnown = false;
            continue;
        }
        if (masks.decisive == 0 || BeatsScore(known->wins, known->total, bestWins, bestTotal)) {
            masks.decisive = 1u << runs;
            bestWins = known->wins;
            bestTotal = known->total;
        } else if (known->wins == bestWins && known->total == bestTotal) {
            masks.decisive |= 1u << runs;
        }
    }
    if (!allKnown)
        masks.decisive = 0;
    return masks;
}

// Counts one split in; true when it is the best so far.
bool CFanJudge::Count(bool wins, LONG total, SplitOutcome& outcome)
{
    outcome.answer = wins ? 0 : (outcome.answer == 2 ? 1 : outcome.answer);
    if (!BeatsScore(wins, total, outcome.bestWins, outcome.bestTotal))
        return false;
    outcome.bestWins = wins;
    outcome.bestTotal = total;
    return true;
}

// Whether the search finds a split after the pair that fits the result. Without wildcards the
// plain search finds every split of pongs and chows, so the shape test (already passed) says it.
bool CFanJudge::SplitExists(const TileInfo* tiles, int real, int wildcards, const PairCandidate& candidate, int room)
{
    const int length = (real + wildcards - 2) / 3 + 1;  // the pair and the sets
    if (length > room)
        return false;
    if (m_nRuleSwitch1 == 0 && wildcards == 0)
        return true;
    CFanSearchNode& search = m_nRuleSwitch1 != 0 ? *m_pWindSearch : *m_pSearch;
    TileGroup pair;
    TileInfo rest[kSearchTiles];
    int restReal = real;
    int restWildcards = wildcards;
    CFanSearchNode::TakePair(tiles, restReal, restWildcards, candidate, pair, rest);
    return search.Search(pair, rest, restReal, restWildcards, 1) != 0;
}

// Scores solution k unless a split that looks the same to the fan rules was scored before, and
// keeps it when it is better than the best so far.
void CFanJudge::TakeSplit(const CFanSearchNode& search, int k, const WinCheckResult& base, int room,
                          const SplitSummary& melds, bool runsVary, CScoredSummaries& scored, CScoredSummaries& store,
                          SplitOutcome& outcome, WinCheckResult& result)
{
    SplitSummary summary = melds;
    int length = 0;
    for (int node = search.GetSolutionLeaf(k);; node = CFanSearchNode::ParentOf(node)) {
        Summarize(search.GetNode(node), summary);
        ++length;
        if (node == 0)
            break;
    }
    // A split too long for the result is left out, as GetSolution refuses it.
    if (length > room)
        return;
    if (!runsVary)
        summary.windRuns = melds.windRuns;
    WinCheckResult trial;
    bool filled = false;
    const ScoredLook* look = scored.Find(summary.Key());
    if (look == nullptr) {
        look = store.Find(summary.Key());
        if (look == nullptr) {
            const bool wins = ScoreSplit(search, k, base, room, trial) == 0;
            filled = true;
            ScoredLook scoredNow = {summary.Key(), wins, trial.fanTotal, {}, trial.windRuns};
            for (int rule = 0; rule < kFanRuleCount; ++rule)
                scoredNow.fanFlags[rule] = trial.fanFlags[rule];
            store.Add(scoredNow);
            scored.Add(scoredNow);
        } else {
            scored.Add(*look);
        }
        look = scored.Find(summary.Key());
    }
    if (look == nullptr)
        return;
    if (Count(look->wins, look->total, outcome)) {
        if (filled)
            result = trial;
        else
            FillSplit(search, k, base, room, *look, result);
    }
}

// False when the tiles left after the pair cannot all fall into sets: the search would find
// nothing. Otherwise `numberedNeed` is the fewest wildcards the numbered suits' sets take.
bool CFanJudge::RestMaySplit(KindCounts& counts, const TileInfo* tiles, int real, const PairCandidate& pair,
                             const SplitNeeds& needs, int restWildcards, int& numberedNeed) const
{
    const bool windRuns = m_nRuleSwitch1 != 0;
    const int needSum = needs.withoutSum;
    const int (&without)[kJudgeSuits] = needs.without;
    numberedNeed = 0;
    if (pair.first >= real) {
        numberedNeed = without[0] + without[1] + without[2];
        return needSum <= restWildcards;
    }
    const int kind = JudgeKindIndex(tiles[pair.first]);
    if (kind < 0)
        return true;
    const int taken = pair.second < real ? 2 : 1;
    const int suit = CWinShape::SuitOfKind(kind);
    const int others = needSum - without[suit];
    if (others > restWildcards)
        return false;
    counts.kinds[kind] -= taken;
    const int need = CWinShape::SuitNeed(counts, suit, windRuns, false, restWildcards - others);
    counts.kinds[kind] += taken;
    for (int s = 0; s < kWindSuit; ++s)
        numberedNeed += s == suit ? need : without[s];
    return others + need <= restWildcards;
}

// The trial as ScoreSplit leaves it, with the fans of a look scored before.
void CFanJudge::FillSplit(const CFanSearchNode& search, int k, const WinCheckResult& base, int room,
                          const ScoredLook& look, WinCheckResult& trial) const
{
    CopyResult(base, trial);
    search.GetSolution(k, trial.groups + base.meldCount, room);
    trial.resultType = kResultStandard;
    trial.groupCount = m_nSearchDepth;
    trial.fanTotal = look.total;
    for (int rule = 0; rule < kFanRuleCount; ++rule)
        trial.fanFlags[rule] = look.fanFlags[rule];
    trial.windRuns = look.windRuns;
}

int CFanJudge::ScoreSplit(const CFanSearchNode& search, int k, const WinCheckResult& base, int room,
                          WinCheckResult& trial)
{
    CopyResult(base, trial);
    search.GetSolution(k, trial.groups + base.meldCount, room);
    trial.resultType = kResultStandard;
    trial.groupCount = m_nSearchDepth;
    return EvaluateFans(&trial);
}

// The looks scored in earlier listings hold while nothing the fan rules read has changed: the
// rules themselves, the two rule switches and the hand's kong-replacement flag.
CScoredSummaries* CFanJudge::PrepareScoreStore(DWORD winFlags)
{
    const DWORD kongFlag = winFlags & kWinOnOwnKong;
    bool same = m_bScoreStoreValid && m_nRuleSwitch1 == m_scoreRules.switch1 &&
                m_nRuleSwitch2 == m_scoreRules.switch2 && kongFlag == m_scoreRules.kongFlag;
    for (int i = 0; i < kFanRuleCount && same; ++i) {
        const FanRule& a = m_fanRules[i];
        const FanRule& b = m_scoreRules.rules[i];
        same = a.value == b.value && a.argument == b.argument && a.test == b.test && a.apply == b.apply;
    }
    if (!same) {
        m_scoreStore.Clear();
        for (int i = 0; i < kFanRuleCount; ++i)
            m_scoreRules.rules[i] = m_fanRules[i];
        m_scoreRules.switch1 = m_nRuleSwitch1;
        m_scoreRules.switch2 = m_nRuleSwitch2;
        m_scoreRules.kongFlag = kongFlag;
        m_bScoreStoreValid = true;
    }
    return &m_scoreStore;
}
