// The judge's fast paths (shape tests, one scoring per look of a split, the waiting screen) give
// exactly what the straightforward path gives, over many seeded hands of every shape, with and
// without wildcards, wind runs, melds and the rule flags that change a check.

#include "ReferenceJudge.h"

#include "JudgeHands.h"
#include "rules/WinShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace judgetest;

namespace {

// Suit 1, rank 4 counted from 0, with the low digit left clear for the copy.
constexpr DWORD kWildKind = 0x140;  // 5 of suit 1: every such tile is a wildcard when they are on
// Kind index of the same tile: nine kinds a suit, so 1 * 9 + 4 = 13.
constexpr int kWildIndex = 13;

// How the judge is set for a round.
struct Rules {
    int switch1;
    int switch2;
    bool wildcards;
    DWORD ruleFlags;
    // Travels in each HandRecord, so Apply does not pass it to the judge.
    DWORD winFlags;
    int values;  // 0 the game's values, 1 none set (all 0), 2 odd ones (a negative, zeros)
};

// Each draw moves the shared generator on, so adding, removing or reordering one changes every
// later hand of a seeded test, and with it the counts the tests expect at their end.
Rules PickRules(std::mt19937& rng)
{
    Rules rules = {};
    rules.switch1 = rng() % 3 == 0 ? 1 : 0;
    rules.switch2 = rng() % 2 == 0 ? 1 : 0;
    rules.wildcards = rng() % 2 == 0;
    rules.ruleFlags = rng() % 4 == 0 ? kRuleNeeds258 : 0;
    rules.winFlags = rng() % 4 == 0 ? kWinOnOwnKong : 0;
    // Five times in six the game's own values stay; otherwise 1 or 2 is drawn with equal chance.
    rules.values = rng() % 6 == 0 ? 1 + int(rng() % 2) : 0;
    return rules;
}

// The judge has been through Init once.
void Apply(CReferenceJudge& judge, const Rules& rules)
{
    // Must come before SetRuleValue: setting the game mode loads that mode's fan values, which
    // also wipes the overrides an earlier round left in the shared judge.
    judge.SetGameMode(2, 0);
    const LONG none[kFanRuleCount] = {};
    const LONG odd[kFanRuleCount] = {-1, 2, 0, 4, 3, 1, 2, 0};
    for (int rule = 0; rule < kFanRuleCount && rules.values != 0; ++rule)
        judge.SetRuleValue(rule, rules.values == 1 ? none[rule] : odd[rule]);
    // Passing 0 matters as much as the code does: it switches off wildcards left on by the round
    // before.
    judge.SetWildcard(rules.wildcards ? kWildKind | 1 : 0);
    judge.SetRuleSwitches(rules.switch1, rules.switch2);
    judge.SetRuleFlags(rules.ruleFlags);
}

// Kind indexes of loose tiles: sets and a pair, seven pairs, orphans, one suit or anything; at
// most four of a kind.
class CKindPicker {
public:
    // Holds the caller's generator by reference, so picks continue the same seeded sequence as the
    // rules and melds. The generator must outlive the picker.
    explicit CKindPicker(std::mt19937& rng) : m_rng(rng) {}

    // The target covers kinds already put in through Add, because the loops below compare the
    // whole list with it: after four Adds, a request for 13 looks for nine more. The list returned
    // starts with those earlier kinds.
    std::vector<int> Pick(int tiles)
    {
        switch (m_rng() % 6) {
        case 0: return Sets(tiles, false);
        case 1: return Sets(tiles, true);
        case 2: return Pairs(tiles);
        case 3: return Orphans(tiles);
        case 4: return OneSuit(tiles);
        default: return Random(tiles, 34);
        }
    }

    // Returns false and changes nothing for a kind out of range or already held four times. The
    // filling loops go by the list's size, so a refusal there just means another draw.
    bool Add(int kind)
    {
        if (kind < 0 || kind >= 34 || m_used[kind] >= 4)
            return false;
        ++m_used[kind];
        m_kinds.push_back(kind);
        return true;
    }

    int Used(int kind) const { return m_used[kind]; }

private:
    int Any(int range) { return int(m_rng() % unsigned(range)); }

    std::vector<int> Sets(int tiles, bool honours)
    {
        // The limit on tries ends a search that keeps drawing used-up kinds; Finish then fills the
        // gap with random tiles. Sets go in whole, so the list can end longer than asked: at 12 of
        // 13 another three are added, giving 15.
        for (int tries = 0; int(m_kinds.size()) < tiles && tries < 200; ++tries) {
            const int left = tiles - int(m_kinds.size());
            // Two tiles left can only be a pair. Earlier, a remainder of 2 (14, 11, 8, 5) allows
            // the pair one time in four, so it does not always come last.
            if (left == 2 || (left % 3 == 2 && Any(4) == 0)) {
                const int kind = Any(34);
                if (m_used[kind] <= 2) {
                    Add(kind);
                    Add(kind);
                }
                continue;
            }
            // Without honours, just forms 0 and 1 are drawn, which rules out runs of winds or
            // dragons; triplets and pairs may still be honours.
            const int form = Any(honours ? 4 : 2);
            if (form == 0) {
                // A start of at most 6 within the suit keeps the run inside it: suit 2 with start
                // 6 gives 24, 25, 26.
                const int start = Any(3) * 9 + Any(7);
                // All three are tested before the first Add, so a run is never left half added.
                if (m_used[start] < 4 && m_used[start + 1] < 4 && m_used[start + 2] < 4)
                    Add(start), Add(start + 1), Add(start + 2);
            } else if (form == 1) {
                const int kind = Any(34);
                if (m_used[kind] <= 1)
                    Add(kind), Add(kind), Add(kind);
            } else if (form == 2) {
                // Three different winds.
                const int missing = Any(4);
                // Leaving one wind out gives the run: with missing = 1 it is 27, 29, 30.
                int winds[3];
                for (int w = 0, n = 0; w < 4; ++w) {
                    if (w != missing)
                        winds[n++] = 27 + w;
                }
                if (m_used[winds[0]] < 4 && m_used[winds[1]] < 4 && m_used[winds[2]] < 4)
                    Add(winds[0]), Add(winds[1]), Add(winds[2]);
            } else if (m_used[31] < 4 && m_used[32] < 4 && m_used[33] < 4) {
                Add(31), Add(32), Add(33);
            }
        }
        return Finish(tiles, 34);
    }

    // One kind may be drawn twice and so make two pairs. An odd request such as 13 gets six pairs,
    // and Finish adds the single tile.
    std::vector<int> Pairs(int tiles)
    {
        while (int(m_kinds.size()) + 2 <= tiles) {
            const int kind = Any(34);
            if (m_used[kind] <= 2)
                Add(kind), Add(kind);
        }
        return Finish(tiles, 34);
    }

    std::vector<int> Orphans(int tiles)
    {
        static const int kOrphans[13] = {0, 8, 9, 17, 18, 26, 27, 28, 29, 30, 31, 32, 33};
        // Each orphan is left out one time in eight, so some hands lack a kind. The loop after it
        // fills up with orphans again, which makes the repeats.
        for (int kind : kOrphans) {
            if (int(m_kinds.size()) < tiles && Any(8) != 0)
                Add(kind);
        }
        while (int(m_kinds.size()) < tiles)
            Add(kOrphans[Any(13)]);
        return m_kinds;
    }

    std::vector<int> OneSuit(int tiles)
    {
        const int suit = Any(3);
        while (int(m_kinds.size()) < tiles) {
            // About one tile in ten is an honour, so the hands include both pure and mixed suits.
            const int kind = Any(10) == 0 ? 27 + Any(7) : suit * 9 + Any(9);
            Add(kind);
        }
        return m_kinds;
    }

    std::vector<int> Random(int tiles, int range)
    {
        return Finish(tiles, range);
    }

    // Draws again whenever Add refuses. The range has to hold enough room for the request, at four
    // tiles a kind, or the loop would not end.
    std::vector<int> Finish(int tiles, int range)
    {
        while (int(m_kinds.size()) < tiles)
            Add(Any(range));
        return m_kinds;
    }

    std::mt19937& m_rng;
    // Changed only in Add together with m_kinds, so the counts add up to the length of the list.
    int m_used[34] = {};
    std::vector<int> m_kinds;
};

TileInfo TileOf(CTileMaker& maker, int kind)
{
    const TileInfo shape = KindTile(kind);
    return maker.Next(int(shape.suit), int(shape.rank));
}

// A hand of `count` loose tiles (14 or 13 with no melds, fewer with melds). With wildcards on,
// some tiles become wildcards (up to four, the 5s kind).
HandRecord MakeHand(std::mt19937& rng, int count, const Rules& rules)
{
    CTileMaker maker(kWildKind);
    HandRecord hand = {};
    const int melds = rng() % 4 == 0 ? 1 + int(rng() % 2) : 0;
    CKindPicker picker(rng);
    for (int m = 0; m < melds; ++m) {
        TileGroup& meld = hand.melds[hand.meldCount];
        const int kind = int(rng() % 34);
        const int form = int(rng() % 4);
        // The rank limit keeps a run in one suit. A form 0 that cannot be a run, such as kind 8 or
        // a wind, falls through to the pong below if that kind is unused.
        if (form == 0 && kind < 27 && kind % 9 <= 6 && picker.Add(kind) && picker.Add(kind + 1) &&
            picker.Add(kind + 2)) {
            meld.kind = kGroupRun;
            for (int i = 0; i < 3; ++i)
                meld.tiles[i] = TileOf(maker, kind + i);
        } else if (picker.Used(kind) == 0) {
            const int copies = form == 3 ? 4 : 3;
            meld.kind = form == 3 ? (rng() % 2 ? kGroupExposedKong : kGroupConcealedKong) : kGroupPong;
            for (int i = 0; i < copies; ++i) {
                picker.Add(kind);
                meld.tiles[i] = TileOf(maker, kind);
            }
        } else {
            // Leaves meldCount as it is, so the next try writes to the same slot and the hand may
            // end with fewer melds than drawn.
            continue;
        }
        ++hand.meldCount;
    }
    // A kong takes the place of three tiles just as a pong does, its fourth being extra: 14 with
    // two melds leaves 8 loose tiles.
    std::vector<int> kinds = picker.Pick(count - 3 * hand.meldCount);
    // The melds' kinds came first.
    kinds.erase(kinds.begin(), kinds.end() - (count - 3 * hand.meldCount));
    std::vector<TileInfo> tiles;
    for (int kind : kinds)
        tiles.push_back(TileOf(maker, kind));
    if (rules.wildcards) {
        const int wild = int(rng() % 5);
        for (int w = 0; w < wild && picker.Used(kWildIndex) < 4; ++w) {
            picker.Add(kWildIndex);
            // Overwriting keeps the number of tiles. Two draws may hit the same slot, so fewer
            // wildcards than drawn can remain.
            tiles[rng() % tiles.size()] = TileOf(maker, kWildIndex);
        }
    }
    // A near miss now and then: one tile changed.
    if (rng() % 3 == 0) {
        const int kind = int(rng() % 34);
        // The picker still counts tiles that were overwritten, so Add can refuse a kind the hand
        // has room for; the hand then stays unchanged.
        if (picker.Add(kind))
            tiles[rng() % tiles.size()] = TileOf(maker, kind);
    }
    std::shuffle(tiles.begin(), tiles.end(), rng);
    // Melds take three tiles each, so the remainder by 3 survives them: 14 with one meld leaves
    // 11, still a hand with a drawn tile.
    if (count % 3 == 1) {
        for (size_t i = 0; i < tiles.size(); ++i)
            hand.hand[i] = tiles[i];
    } else {
        hand.drawn = tiles[0];
        for (size_t i = 1; i < tiles.size(); ++i)
            hand.hand[i - 1] = tiles[i];
    }
    // Counts the drawn tile too: 14 means the drawn tile and 13 in the list.
    hand.handCount = LONG(tiles.size());
    hand.winFlags = rules.winFlags;
    return hand;
}

// Written into failure messages, drawn tile first, so a failing random round can be rebuilt by
// hand.
std::string Describe(const HandRecord& hand, const Rules& rules)
{
    std::string text;
    if (hand.handCount % 3 == 2)
        text += KindText(hand.drawn) + " ";
    for (int i = 0; i < hand.handCount - (hand.handCount % 3 == 2 ? 1 : 0); ++i)
        text += KindText(hand.hand[i]);
    for (int m = 0; m < hand.meldCount; ++m)
        text += " [" + std::to_string(hand.melds[m].kind) + ":" + GroupText(hand.melds[m]) + "]";
    text += " switches " + std::to_string(rules.switch1) + std::to_string(rules.switch2);
    text += rules.wildcards ? " wild" : "";
    text += rules.ruleFlags ? " 258" : "";
    text += rules.winFlags ? " kong" : "";
    text += " values " + std::to_string(rules.values);
    return text;
}

// Compares whole records, padding and unwritten fields included, so both sides must start from the
// same bytes.
bool SameBytes(const void* a, const void* b, size_t size)
{
    return std::memcmp(a, b, size) == 0;
}

} // namespace

TEST(FastJudge, CheckWinMatchesTheFullSearchOnEveryHand)
{
    std::mt19937 rng(20261212);
    CReferenceJudge judge;
    judge.Init();
    int answers[3] = {};
    for (int round = 0; round < 30000; ++round) {
        const Rules rules = PickRules(rng);
        Apply(judge, rules);
        const HandRecord hand = MakeHand(rng, 14, rules);
        WinCheckResult fast;
        WinCheckResult reference;
        // Both results get the same non-zero fill. A field that one path writes and the other
        // leaves alone then shows up as a difference, while bytes neither touches stay equal.
        std::memset(&fast, 0x5A, sizeof(fast));
        std::memset(&reference, 0x5A, sizeof(reference));
        const int expected = judge.ReferenceCheckWin(&hand, &reference);
        ASSERT_EQ(judge.CheckWin(&hand, &fast), expected) << Describe(hand, rules);
        ASSERT_TRUE(SameBytes(&fast, &reference, sizeof(fast)))
            << Describe(hand, rules) << ": total " << fast.fanTotal << " against " << reference.fanTotal << ", type "
            << fast.resultType << " against " << reference.resultType;
        ++answers[expected];
    }
    // The hands reach every answer, winning ones well represented.
    EXPECT_GT(answers[0], 7500);
    // Keeps the comparison from passing on hands that all give one answer. Answer 1 has the lowest
    // floor, 100 of 30000 rounds.
    EXPECT_GT(answers[1], 100);
    EXPECT_GT(answers[2], 7500);
}

TEST(FastJudge, ListWaitingTilesMatchesTryingEveryKind)
{
    std::mt19937 rng(777);
    CReferenceJudge judge;
    judge.Init();
    int listed = 0;
    for (int round = 0; round < 1000; ++round) {
        const Rules rules = PickRules(rng);
        Apply(judge, rules);
        // Even rounds have no drawn tile, odd rounds have one, so both layouts of the record are
        // listed.
        const HandRecord hand = MakeHand(rng, round % 2 == 0 ? 13 : 14, rules);
        // Starts with two stale records while the reference starts empty: the sizes match only if
        // the call discards what the caller's list held.
        std::vector<WaitingRecord> fast(2);
        std::vector<WaitingRecord> reference;
        const int expected = judge.ReferenceListWaitingTiles(&hand, reference);
        ASSERT_EQ(judge.ListWaitingTiles(&hand, fast), expected) << Describe(hand, rules);
        ASSERT_EQ(fast.size(), reference.size()) << Describe(hand, rules);
        for (size_t i = 0; i < fast.size(); ++i)
            ASSERT_TRUE(SameBytes(&fast[i], &reference[i], sizeof(WaitingRecord))) << Describe(hand, rules) << " record " << i;
        listed += expected == 0 ? 1 : 0;
    }
    EXPECT_GT(listed, 300);
}

TEST(FastJudge, ShapeTestNeverRefusesASplitTheSearchFinds)
{
    // Kind counts alone: a hand the search splits must pass; a few hands that plainly cannot be
    // split are refused.
    struct Case {
        const char* tiles;
        // Added on top of the tiles in the text: the third case has 13 tiles and one wildcard, 14
        // in all.
        int wildcards;
        bool windRuns;
        bool splits;
    } cases[] = {
        {"123m 456m 789m 111p 55s", 0, false, true},
        {"123m 456m 789m 111p 56s", 0, false, false},
        {"12m 456m 789m 111p 55s", 1, false, true},
        {"1m 9m 1p 9p 1s 9s 1w", 4, false, false},  // seven loose singles need far more wildcards
        {"123w 123d 123m 456m 99m", 0, false, false},
        {"123w 123d 123m 456m 99m", 0, true, true},
        {"14w 11d", 0, true, false},
        {"14w 11d", 1, true, true},   // East, North and a wildcard make a run of winds
        {"124w 11d", 0, true, true},  // East, South, North
        {"", 2, false, true},
    };
    for (const Case& c : cases) {
        CTileMaker maker;
        KindCounts counts = {};
        for (const TileInfo& tile : maker.Parse(c.tiles))
            ++counts.kinds[JudgeKindIndex(tile)];
        counts.wildcards = c.wildcards;
        // Compared both ways, so a case belongs here only if the shape test itself gives the
        // listed answer.
        EXPECT_EQ(CWinShape::CanSplit(counts, c.windRuns), c.splits) << c.tiles << " +" << c.wildcards;
    }
}

TEST(FastJudge, SortTilesOrdersAsAPlainSort)
{
    // Hands, longer lists, odd suits and ranks, wildcards with different faces, equal records.
    std::mt19937 rng(99);
    CReferenceJudge judge;
    judge.SetWildcard(kWildKind | 1);
    for (int round = 0; round < 3000; ++round) {
        const int count = int(rng() % 21);
        std::vector<TileInfo> tiles;
        for (int i = 0; i < count; ++i) {
            // One tile in ten gets a suit and rank from -10 to 29, well outside the normal 0 to 4
            // and 0 to 8.
            const bool odd = rng() % 10 == 0;
            const LONG suit = odd ? LONG(rng() % 40) - 10 : LONG(rng() % 5);
            const LONG rank = odd ? LONG(rng() % 40) - 10 : LONG(rng() % 9);
            // Drawn apart from suit and rank, so the three fields need not agree. One in six is a
            // wildcard code, 0x140 to 0x143.
            const DWORD code = rng() % 6 == 0 ? (kWildKind | DWORD(rng() % 4)) : DWORD(rng() % 0x500);
            tiles.push_back(TileInfo{code, suit, rank});
            if (i > 0 && rng() % 8 == 0)
                tiles.back() = tiles[rng() % tiles.size()];
        }
        std::vector<TileInfo> fast = tiles;
        std::vector<TileInfo> plain = tiles;
        judge.SortTiles(fast.data(), count);
        judge.PlainSort(plain.data(), count);
        // An empty vector may give a null pointer, which memcmp must not receive even for zero
        // bytes, hence the test of count first.
        ASSERT_TRUE(count == 0 || SameBytes(fast.data(), plain.data(), sizeof(TileInfo) * size_t(count)))
            << "round " << round << ", " << count << " tiles";
    }
}

TEST(FastJudge, WaitScreenAgreesWithTheShapeTestsOnEveryKind)
{
    // The screen works the hand out once and each kind from there; it must say what the shape
    // tests say of the hand with that kind added.
    std::mt19937 rng(5150);
    int passed = 0;
    for (int round = 0; round < 4000; ++round) {
        KindCounts counts = {};
        // Odd rounds use 1, 4, 7 or 10 tiles, the sizes left after melds.
        const int tiles = round % 2 == 0 ? 13 : 3 * int(rng() % 4) + 1;
        counts.wildcards = rng() % 3 == 0 ? int(rng() % 5) : 0;
        CKindPicker picker(rng);
        // The request can be negative, as in 1 - 4 = -3. No tile is picked then, and the hand is
        // wildcards alone.
        std::vector<int> kinds = picker.Pick(tiles - counts.wildcards);
        for (int kind : kinds)
            ++counts.kinds[kind];
        const bool windRuns = rng() % 3 == 0;
        const CWaitScreen screen(counts, windRuns);
        for (int kind = 0; kind < 34; ++kind) {
            KindCounts added = counts;
            // May make a fifth tile of a kind; the screen has to agree with the shape tests there
            // as well.
            ++added.kinds[kind];
            const bool expected = CWinShape::MayComplete(added, windRuns);
            ASSERT_EQ(screen.May(kind), expected) << "round " << round << " kind " << kind;
            passed += expected ? 1 : 0;
        }
    }
    // Without this floor, a screen and a shape test that both refused everything would pass.
    EXPECT_GT(passed, 5000);
}

TEST(FastJudge, FourWildcardsUnderWindRunsMatchTheReference)
{
    // The hands with the most splits: four wildcards, winds and dragons forming runs. The search
    // may stop early once later splits can change nothing; the answers and results must not
    // change.
    std::mt19937 rng(4444);
    CReferenceJudge judge;
    judge.Init();
    int wins = 0;
    for (int round = 0; round < 400; ++round) {
        Rules rules = PickRules(rng);
        // Overrides what PickRules drew; flags and fan values still vary. The second switch is off
        // one round in five.
        rules.switch1 = 1;
        rules.switch2 = round % 5 != 0 ? 1 : 0;
        rules.wildcards = true;
        Apply(judge, rules);
        const int count = round % 4 == 0 ? 14 : 13;
        CTileMaker maker(kWildKind);
        CKindPicker picker(rng);
        // Added before Pick, which counts them in its target: a request for 13 then looks for nine
        // other tiles.
        for (int w = 0; w < 4; ++w)
            picker.Add(kWildIndex);
        std::vector<TileInfo> tiles;
        for (int kind : picker.Pick(count))
            tiles.push_back(TileOf(maker, kind));
        std::shuffle(tiles.begin(), tiles.end(), rng);
        HandRecord hand = {};
        hand.winFlags = rules.winFlags;
        hand.handCount = count;
        // Thirteen tiles all go to the hand list; of fourteen the first is the drawn tile.
        const int first = count == 14 ? 1 : 0;
        if (first == 1)
            hand.drawn = tiles[0];
        for (int i = first; i < count; ++i)
            hand.hand[i - first] = tiles[size_t(i)];
        std::vector<WaitingRecord> fast;
        std::vector<WaitingRecord> reference;
        const int expected = judge.ReferenceListWaitingTiles(&hand, reference);
        ASSERT_EQ(judge.ListWaitingTiles(&hand, fast), expected) << Describe(hand, rules);
        ASSERT_EQ(fast.size(), reference.size()) << Describe(hand, rules);
        for (size_t i = 0; i < fast.size(); ++i)
            ASSERT_TRUE(SameBytes(&fast[i], &reference[i], sizeof(WaitingRecord))) << Describe(hand, rules) << " record " << i;
        // Each completion of a 13-tile hand, checked as a win.
        for (int kind = 0; kind < 34 && count == 13; ++kind) {
            HandRecord full = hand;
            // Not limited to four of a kind: kind 13 comes on top of the four wildcards already
            // held, and both paths must still agree.
            full.drawn = TileOf(maker, kind);
            full.handCount = 14;
            WinCheckResult got;
            WinCheckResult want;
            std::memset(&got, 0x5A, sizeof(got));
            std::memset(&want, 0x5A, sizeof(want));
            const int answer = judge.ReferenceCheckWin(&full, &want);
            ASSERT_EQ(judge.CheckWin(&full, &got), answer) << Describe(full, rules);
            ASSERT_TRUE(SameBytes(&got, &want, sizeof(got))) << Describe(full, rules);
            // Answer 0 is the win, and the floor below shows that enough of these completions
            // reach scoring.
            wins += answer == 0 ? 1 : 0;
        }
    }
    EXPECT_GT(wins, 700);
}
