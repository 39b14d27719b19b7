// The eight fan rules, their evaluation on a result, and what the client reads of it: the fan
// records of a win and the fan names.

#include "rules/FanJudge.h"

#include "platform/log/LogFile.h"

#include <cstring>

namespace {

constexpr DWORD kPattern10 = 0x10;
constexpr DWORD kPattern20 = 0x20;
constexpr DWORD kPattern40 = 0x40;

// Switch bytes a rule clears when it holds.
constexpr DWORD kClearsNoFan = 1u << 7;
// Bit i closes rule i: ApplyRule zeroes switch byte i for each set bit, so this mask closes rules
// 6 and 7, and kClearsNoFan rule 7 alone.
constexpr DWORD kClearsPatternAndNoFan = (1u << 6) | (1u << 7);

// Rules 3, 4 and 2 go first because they close rules 6 and 7; rule 7 holds only when nothing
// but rule 5 scored.
constexpr int kRuleOrder[kFanRuleCount] = {3, 4, 2, 6, 1, 0, 5, 7};

const char* const kFanNameTexts[kFanNames] = {
    "天和", "地和", "8花", "字一色", "乱风向", "清碰", "清一色",
    "混碰", "混一色大吊车", "碰碰胡大吊车", "大吊车", "杠开", "碰碰胡", "混一色",
};

// Distinct suits and kinds are counted as they first appear.
void AddTile(HandStatistics& stats, const TileInfo& tile)
{
    const int index = JudgeKindIndex(tile);
    if (IsEmptyTile(tile) || index < 0)
        return;
    stats.distinctSuits += stats.suitCounts[tile.suit]++ == 0 ? 1 : 0;
    stats.distinctKinds += stats.kindCounts[index]++ == 0 ? 1 : 0;
}

// Every tile of the group by its own kind; a wildcard counts as what it stands for.
void AddGroupTiles(HandStatistics& stats, const TileGroup& group)
{
    for (const TileInfo& tile : group.tiles)
        AddTile(stats, tile);
}

void AddTiles(HandStatistics& stats, const TileInfo& tile, int copies)
{
    for (int i = 0; i < copies; ++i)
        AddTile(stats, tile);
}

// Files runs and pongs under the kind of their first tile. Kongs count as pongs, while pairs,
// knitted runs and triples add tiles but leave both counts alone.
void CountGroup(HandStatistics& stats, const TileGroup& group)
{
    const int first = JudgeKindIndex(group.tiles[0]);
    switch (group.kind) {
    case kGroupRun:
        AddGroupTiles(stats, group);
        ++stats.runCount;
        if (first >= 0)
            ++stats.runKinds[first];
        break;
    case kGroupPong:
    case kGroupExposedKong:
    case kGroupConcealedKong:
        AddGroupTiles(stats, group);
        ++stats.pongCount;
        if (first >= 0)
            ++stats.pongKinds[first];
        break;
    case kGroupPair:
    case kGroupKnittedRun:
    case kGroupTriple:
        AddGroupTiles(stats, group);
        break;
    default:
        break;
    }
}

} // namespace

void CFanJudge::InstallFanRules()
{
    using Test = bool (CFanJudge::*)(const WinCheckResult&);
    // The position in this table is the rule number, which is also the index of the switch byte
    // the test reads, of the fan flag it sets and of its bit in the masks. Moving an entry means
    // changing all of these together.
    const struct {
        Test test;
        DWORD clears;
    } rules[kFanRuleCount] = {
        {&CFanJudge::TestOneSuit, kClearsNoFan},
        {&CFanJudge::TestSevenPairs, kClearsNoFan},
        {&CFanJudge::TestKongReplacement, kClearsPatternAndNoFan},
        {&CFanJudge::TestPattern20, kClearsPatternAndNoFan},
        {&CFanJudge::TestPattern40, kClearsPatternAndNoFan},
        {&CFanJudge::TestWindRuns, 0},
        {&CFanJudge::TestPattern10, kClearsNoFan},
        {&CFanJudge::TestNoOtherFan, 0},
    };
    for (int i = 0; i < kFanRuleCount; ++i) {
        m_fanRules[i].test = rules[i].test;
        m_fanRules[i].argument = rules[i].clears;
        m_fanRules[i].apply = &CFanJudge::ApplyRule;
    }
    // Must follow the loop, which gives rule 5 the common ApplyRule as well.
    m_fanRules[5].apply = &CFanJudge::ApplyWindRuns;
}

// Reads m_analysis, so AnalyseResult must have run on the same result. The two honour counts are
// checked because a hand of winds alone also has distinctSuits 1.
bool CFanJudge::TestOneSuit(const WinCheckResult&)
{
    return m_switchBytes[0] && m_analysis.distinctSuits == 1 && m_analysis.suitCounts[kWindSuit] == 0 &&
           m_analysis.suitCounts[kDragonSuit] == 0;
}

bool CFanJudge::TestSevenPairs(const WinCheckResult& result)
{
    return m_switchBytes[1] && result.resultType == kResultSevenPairs;
}

bool CFanJudge::TestKongReplacement(const WinCheckResult&)
{
    const DWORD flags = m_pCurrentHand != nullptr ? m_pCurrentHand->winFlags : 0;
    return m_switchBytes[2] && (flags & kWinOnOwnKong) != 0;
}

bool CFanJudge::TestPattern20(const WinCheckResult& result)
{
    return m_switchBytes[3] && (result.patternFlags & kPattern20) != 0;
}

bool CFanJudge::TestPattern40(const WinCheckResult& result)
{
    return m_switchBytes[4] && (result.patternFlags & kPattern40) != 0;
}

bool CFanJudge::TestWindRuns(const WinCheckResult& result)
{
    return m_switchBytes[5] && CountWindRuns(result) > 0;
}

bool CFanJudge::TestPattern10(const WinCheckResult& result)
{
    return m_switchBytes[6] && (result.patternFlags & kPattern10) != 0;
}

// The test is just the switch byte: rules 0 to 4 and 6 clear byte 7 when they hold, rule 5 does
// not. The answer is right only after those rules have run.
bool CFanJudge::TestNoOtherFan(const WinCheckResult&)
{
    return m_switchBytes[7] != 0;
}

// Rule 3 carries the mask 0xC0: besides setting its flag and adding its value, it zeroes bytes 6
// and 7, so the tests of rules 6 and 7 then fail.
void CFanJudge::ApplyRule(WinCheckResult& result, int rule)
{
    result.fanFlags[rule] = 1;
    result.fanTotal += m_fanRules[rule].value;
    for (int i = 0; i < kFanRuleCount; ++i) {
        if (m_fanRules[rule].argument & (1u << i))
            m_switchBytes[i] = 0;
    }
}

// Rule 5 is worth one fan per run of winds or dragons; the count stays with the result.
void CFanJudge::ApplyWindRuns(WinCheckResult& result, int rule)
{
    // The score is the count and not m_fanRules[5].value: two such runs add 2 to fanTotal.
    const int runs = CountWindRuns(result);
    result.fanFlags[rule] = 1;
    result.windRuns = runs;
    result.fanTotal += runs;
}

int CFanJudge::CountWindRuns(const WinCheckResult& result) const
{
    int runs = 0;
    for (const TileGroup& group : result.groups) {
        const TileInfo& first = group.tiles[0];
        if (group.kind == kGroupRun && !IsEmptyTile(first) && (first.suit == kWindSuit || first.suit == kDragonSuit))
            ++runs;
    }
    return runs;
}

bool CFanJudge::RunRule(WinCheckResult& result, int rule)
{
    const FanRule& fan = m_fanRules[rule];
    if (fan.test == nullptr || fan.apply == nullptr || !(this->*fan.test)(result))
        return false;
    (this->*fan.apply)(result, rule);
    return true;
}

// Returns 0 when the result scores and 1 when it does not or is null. The flags, windRuns and
// total stay in the result, where ApplyBonusRules reads the first two.
int CFanJudge::EvaluateFans(WinCheckResult* result)
{
    if (result == nullptr) {
        TheLog().Printf("【CFanJudge::EvaluateFans】no result");
        return 1;
    }
    result->fanTotal = 0;
    std::memset(result->fanFlags, 0, sizeof(result->fanFlags));
    result->windRuns = 0;
    // Opens all the rules again, since ApplyRule may have zeroed bytes for the result judged
    // before. This has to come before the loop.
    std::memset(m_switchBytes, 1, sizeof(m_switchBytes));
    AnalyseResult(result, &m_analysis);
    bool noOtherFan = false;
    for (int rule : kRuleOrder) {
        if (rule == 5 && m_nRuleSwitch2 == 0)
            continue;
        if (RunRule(*result, rule) && rule == 7)
            noOtherFan = true;
    }
    // Rule 7 is enough by itself, even if its value is 0 and fanTotal stays below 1.
    return noOtherFan || result->fanTotal >= 1 ? 0 : 1;
}

void CFanJudge::AnalyseResult(const WinCheckResult* result, HandStatistics* stats) const
{
    if (result == nullptr || stats == nullptr)
        return;
    *stats = HandStatistics{};
    switch (result->resultType) {
    case kResultStandard:
    case 4:
    case 8:
        for (const TileGroup& group : result->groups)
            CountGroup(*stats, group);
        break;
    case 7:
        // One tile stands for each group.
        for (int i = 0; i < kResultGroups; ++i) {
            // tiles[i] goes with groups[i]: a pong adds its tile three times and a kong four
            // times, while other kinds add nothing. pongCount stays 0 on this path.
            const LONG kind = result->groups[i].kind;
            if (kind == kGroupPong)
                AddTiles(*stats, result->tiles[i], 3);
            else if (kind == kGroupExposedKong || kind == kGroupConcealedKong)
                AddTiles(*stats, result->tiles[i], 4);
        }
        break;
    default:
        for (const TileInfo& tile : result->tiles)
            AddTile(*stats, tile);
        break;
    }
}

// Wildcards are tallied apart and add to no suit or kind. allPongs starts at 1 and drops to 0 only
// on a run among the melds; the tiles passed in do not change it.
void CFanJudge::CountTiles(const TileInfo* tiles, int count, HandStatistics* stats) const
{
    if (tiles == nullptr || stats == nullptr)
        return;
    *stats = HandStatistics{};
    stats->allPongs = 1;
    for (int i = 0; i < count; ++i) {
        if (IsWildcard(tiles[i]))
            ++stats->wildcards;
        else
            AddTile(*stats, tiles[i]);
    }
    const HandRecord* hand = m_pCurrentHand;
    if (hand != nullptr && count < kHandRecordTiles + 1) {
        // A count outside 0 to kHandRecordMelds is read as no melds, which keeps the loop inside
        // the array.
        const int melds = hand->meldCount >= 0 && hand->meldCount <= kHandRecordMelds ? hand->meldCount : 0;
        for (int m = 0; m < melds; ++m) {
            const TileGroup& meld = hand->melds[m];
            if (meld.kind == kGroupRun)
                stats->allPongs = 0;
            if (meld.kind == kGroupRun || meld.kind == kGroupPong || meld.kind == kGroupExposedKong ||
                meld.kind == kGroupConcealedKong || meld.kind == kGroupTriple)
                AddGroupTiles(*stats, meld);
        }
    }
}

// Needs the fanFlags and windRuns that EvaluateFans left in the result. Records are appended in
// rule number order, and what out already holds is kept.
int CFanJudge::ApplyBonusRules(const WinCheckResult* result, std::vector<FanRecord>& out)
{
    if (result == nullptr) {
        TheLog().Printf("【CFanJudge::ApplyBonusRules】no result");
        return 0;
    }
    AnalyseResult(result, &m_analysis);
    for (int rule = 0; rule < kFanRuleCount; ++rule) {
        if (result->fanFlags[rule] <= 0)
            continue;
        FanRecord record = {};
        record.id = rule;
        record.value = rule == 5 ? result->windRuns : m_fanRules[rule].value;
        out.push_back(record);
    }
    return 0;
}

int CFanJudge::GetFanName(int id, CString& name, CString& value) const
{
    // The id is bounded by the name table as well as by m_nFanCount; a refused id leaves name and
    // value as they were.
    if (id < 0 || id >= m_nFanCount || id >= kFanNames)
        return 0;
    name = kFanNameTexts[id];
    // Only ids 0-7 have a rule behind them.
    if (id < kFanRuleCount)
        value.Format("%d", int(m_fanRules[id].value));
    else
        value.Empty();
    return 1;
}

// Keeps a list that is in descending order of value that way. Equal values stay in order of
// arrival: adding 2 to 4, 2, 1 puts it between 2 and 1.
void CFanJudge::InsertFanSorted(std::vector<FanRecord>& list, const FanRecord& record)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->value < record.value) {
            list.insert(it, record);
            return;
        }
    }
    list.push_back(record);
}

void CFanJudge::ClassifyHand(const WinCheckResult* result, int& kind, int& handClass)
{
    kind = 0;
    handClass = 5;
    if (result == nullptr)
        return;
    AnalyseResult(result, &m_analysis);
    // Types from kResultSevenPairs up are reported as themselves; below that, kind is the pong
    // count, kongs included, so three pongs and a run give 3.
    kind = result->resultType >= kResultSevenPairs ? result->resultType : m_analysis.pongCount;
    if (result->resultType == kResultThirteenOrphans)
        return;
    const bool winds = m_analysis.suitCounts[kWindSuit] > 0;
    const bool dragons = m_analysis.suitCounts[kDragonSuit] > 0;
    const int honourKinds = int(winds) + int(dragons);
    // distinctSuits includes the honour suits, so honourKinds tells the cases apart: one numbered
    // suit with winds is 2 suits and class 2, while two numbered suits are also 2 suits but class
    // 4. One numbered suit with both winds and dragons makes 3 suits and is again class 2.
    switch (m_analysis.distinctSuits) {
    case 1: handClass = winds ? 1 : 0; break;
    case 2: handClass = honourKinds == 2 ? 1 : honourKinds == 1 ? 2 : 4; break;
    case 3: handClass = honourKinds == 2 ? 2 : honourKinds == 1 ? 3 : 4; break;
    case 4: handClass = 3; break;
    default: handClass = 5; break;
    }
}
