#include "rules/FanSearchNode.h"

#include "JudgeHands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

using namespace judgetest;

namespace {

constexpr DWORD kWildKind = 0x280;  // 9 of suit 2 stands in for any tile in these tests

bool IsWild(const TileInfo& tile)
{
    return (tile.code & 0xFF0) == kWildKind;
}

// Real tiles in kind order, then the wildcards: the order the judge hands the search.
std::vector<TileInfo> SortedList(std::vector<TileInfo> tiles)
{
    std::stable_sort(tiles.begin(), tiles.end(), [](const TileInfo& a, const TileInfo& b) {
        if (IsWild(a) != IsWild(b))
            return IsWild(b);
        return a.suit != b.suit ? a.suit < b.suit : a.rank < b.rank;
    });
    return tiles;
}

int CountWild(const std::vector<TileInfo>& tiles)
{
    return int(std::count_if(tiles.begin(), tiles.end(), IsWild));
}

// Every solution of the loose tiles after a fixed pair, as group texts deepest first (the pair
// left out).
std::vector<std::string> LooseSplits(CFanSearchNode& search, const std::string& text, int* answer = nullptr)
{
    CTileMaker maker(kWildKind);
    const std::vector<TileInfo> tiles = SortedList(maker.Parse(text));
    const TileGroup pair = Group(kGroupPair, "77s");
    const int wild = CountWild(tiles);
    const int found = search.Search(pair, tiles.data(), int(tiles.size()) - wild, wild);
    if (answer != nullptr)
        *answer = found;
    std::vector<std::string> splits;
    for (int k = 0; k < search.GetSolutionCount(); ++k) {
        TileGroup groups[6];
        const int count = search.GetSolution(k, groups, 6);
        std::string split;
        for (int g = 0; g + 1 < count; ++g)
            split += (g ? " " : "") + GroupText(groups[g]);
        splits.push_back(split);
    }
    return splits;
}

} // namespace

TEST(FanSearch, PlainSplitsOfLooseTiles)
{
    struct Case {
        const char* tiles;
        std::vector<std::string> splits;
    } cases[] = {
        {"111234m", {"2m3m4m 1m1m1m"}},
        {"111222333m", {"1m2m3m 1m2m3m 1m2m3m", "3m3m3m 2m2m2m 1m1m1m"}},
        // The wildcard (a 9 of suit 2) closes 4-5-6 in branch 0 and opens 3-4-5 in branch 1.
        {"45m X", {"4m5m6m", "3m4m5m"}},
        {"", {""}},
        {"123w", {}},  // the plain search makes no runs of winds
        {"111w", {"1w1w1w"}},
        {"89m X", {"7m8m9m"}},
        {"12m X", {"1m2m3m"}},
    };
    CFanSearchNode search;
    for (const Case& c : cases) {
        int answer = -1;
        EXPECT_EQ(LooseSplits(search, c.tiles, &answer), c.splits) << c.tiles;
        EXPECT_EQ(answer, c.splits.empty() ? 0 : 1) << c.tiles;
    }
}

TEST(FanSearch, WildcardsKeepTheirCodeAndFormGroupsAlone)
{
    CFanSearchNode search;
    CTileMaker maker(kWildKind);
    const std::vector<TileInfo> tiles = maker.Parse("45m X");
    const TileGroup pair = Group(kGroupPair, "77s");
    ASSERT_EQ(search.Search(pair, tiles.data(), 2, 1), 1);
    TileGroup groups[2];
    ASSERT_EQ(search.GetSolution(0, groups, 2), 2);
    EXPECT_EQ(groups[0].tiles[2].code, tiles[2].code);  // the 9 of suit 2 standing as 6m
    EXPECT_EQ(KindText(groups[0].tiles[2]), "6m");
    EXPECT_EQ(groups[1].kind, kGroupPair);
    EXPECT_EQ(search.GetSolution(0, groups, 1), -1);  // no room for the pair
    EXPECT_EQ(search.GetSolution(5, groups, 2), -1);

    // Three wildcards alone after the pair form one group.
    const std::vector<TileInfo> wild = maker.Parse("XXX");
    ASSERT_EQ(search.Search(pair, wild.data(), 0, 3), 1);
    ASSERT_EQ(search.GetSolutionCount(), 1);
    ASSERT_EQ(search.GetSolution(0, groups, 2), 2);
    EXPECT_EQ(groups[0].kind, kGroupWildcards);
    EXPECT_EQ(groups[0].tiles[0].code, wild[0].code);
}

TEST(FanSearch, PairCandidates)
{
    CTileMaker maker(kWildKind);
    struct Case {
        const char* tiles;
        std::vector<std::pair<int, int>> pairs;
    } cases[] = {
        {"1123m", {{0, 1}}},
        {"1123m X", {{0, 1}, {2, 4}, {3, 4}}},
        {"1m XX", {{0, 2}, {1, 2}}},
        {"111m 22p", {{0, 1}, {3, 4}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const std::vector<TileInfo> tiles = SortedList(maker.Parse(c.tiles));
        PairCandidate out[kSearchPairs];
        const int wild = CountWild(tiles);
        const int count = CFanSearchNode::FindPairs(tiles.data(), int(tiles.size()) - wild, wild, out);
        std::vector<std::pair<int, int>> got;
        for (int i = 0; i < count; ++i)
            got.emplace_back(out[i].first, out[i].second);
        EXPECT_EQ(got, c.pairs) << c.tiles;
    }
}

TEST(FanWindSearch, WindAndDragonRuns)
{
    struct Case {
        const char* tiles;
        std::vector<std::string> splits;
    } cases[] = {
        {"123w", {"1w2w3w"}},
        {"134w", {"1w3w4w"}},  // the West moves to slot 1
        {"112344w", {"1w3w4w 1w2w4w"}},  // "bc" is the first two-group pattern that fits
        {"123d", {"1d2d3d"}},
        {"112w", {}},  // no one-group pattern fits, and the scan makes no run
        {"123m 123444w", {"4w4w4w 1m2m3m 1w2w3w"}},
        // A wildcard never stands for a wind that does not exist...
        {"4w XX", {"2w3w4w", "4w4w4w"}},
        // ...nor takes a fourth slot: the South in slot 1 with a North makes no group.
        {"24w X", {"2w3w4w"}},
        // After the East-West shift the wildcard stands for the wind the run lacks.
        {"13w X", {"1w3w2w"}},
    };
    CFanWindSearchNode search;
    for (const Case& c : cases) {
        int answer = -1;
        EXPECT_EQ(LooseSplits(search, c.tiles, &answer), c.splits) << c.tiles;
        EXPECT_EQ(answer, c.splits.empty() ? 0 : 1) << c.tiles;
    }
}

TEST(FanWindSearch, TwelveWindsFormRunsFirstAndPongsToo)
{
    CFanWindSearchNode search;
    const std::vector<std::string> splits = LooseSplits(search, "111222333444w");
    ASSERT_FALSE(splits.empty());
    // The group under the pair is printed last: the first split opens with East-South-West.
    EXPECT_EQ(splits.front().substr(splits.front().size() - 6), "1w2w3w");
    EXPECT_NE(std::find(splits.begin(), splits.end(), "4w4w4w 3w3w3w 2w2w2w 1w1w1w"), splits.end());
}

TEST(FanWindSearch, PatternTables)
{
    struct Case {
        const char* tiles;
        int groups;
        const char* pattern;  // null: none fits
    } cases[] = {
        {"111222333444w", 4, "abcd"},
        {"11223344w", 4, nullptr},
        {"112344w", 2, "bc"},
        {"112w", 1, nullptr},
        {"134w", 1, "c"},
        {"234w", 1, "d"},
        {"1111223344w", 2, "ad"},  // four Easts count as one
        {"111234w", 2, nullptr},  // three Easts count as none with two groups
        {"111234w", 3, nullptr},
        {"1234w", 5, nullptr},
    };
    for (const Case& c : cases) {
        CTileMaker maker;
        const std::vector<TileInfo> tiles = maker.Parse(c.tiles);
        const char* got = CFanWindSearchNode::MatchWindPattern(tiles.data(), int(tiles.size()), c.groups);
        EXPECT_EQ(got == nullptr ? std::string("null") : std::string(got),
                  c.pattern == nullptr ? std::string("null") : std::string(c.pattern))
            << c.tiles << " groups " << c.groups;
    }
}

TEST(FanWindSearch, FormWindGroupKeepsOtherTilesInOrder)
{
    CTileMaker maker;
    const std::vector<TileInfo> tiles = maker.Parse("5m 1234w 7p");
    int real = int(tiles.size());
    TileGroup group;
    TileInfo rest[kSearchTiles];
    int restCount = 0;
    // Only 3, 6, 9 or 12 wind tiles make groups.
    ASSERT_EQ(CFanWindSearchNode::FormWindGroup(tiles.data(), real, group, rest, restCount, 4), 0);
    restCount = 0;
    const std::vector<TileInfo> three = maker.Parse("5m 124w 7p");
    real = int(three.size());
    ASSERT_EQ(CFanWindSearchNode::FormWindGroup(three.data(), real, group, rest, restCount, 3), 1);
    EXPECT_EQ(GroupText(group), "1w2w4w");
    EXPECT_EQ(group.kind, kGroupRun);
    EXPECT_EQ(real, 2);
    ASSERT_EQ(restCount, 2);
    EXPECT_EQ(KindText(rest[0]) + KindText(rest[1]), "5m7p");
}

// ---- Every solution uses each tile once, checked against an independent splitter ----

namespace {

// Counts per kind (0-33) plus jokers; true when sets of three cover everything.
bool CanSplitSets(std::vector<int>& counts, int jokers)
{
    int first = 0;
    while (first < 34 && counts[first] == 0)
        ++first;
    if (first == 34)
        return jokers % 3 == 0;
    // The lowest tile is in a pong with 1-3 real tiles...
    for (int real = 1; real <= 3 && real <= counts[first]; ++real) {
        if (3 - real > jokers)
            continue;
        counts[first] -= real;
        const bool ok = CanSplitSets(counts, jokers - (3 - real));
        counts[first] += real;
        if (ok)
            return true;
    }
    if (first >= 27)
        return false;
    // ...or in a chow at any of its three places, each other place a real tile or a joker.
    const int rank = first % 9;
    for (int start = rank - 2; start <= rank; ++start) {
        if (start < 0 || start + 2 > 8)
            continue;
        for (int mask = 0; mask < 4; ++mask) {
            std::vector<int> others;
            for (int r = start; r <= start + 2; ++r) {
                if (r != rank)
                    others.push_back(first - rank + r);
            }
            int need = 0;
            bool fits = true;
            for (int i = 0; i < 2; ++i) {
                if (mask & (1 << i))
                    fits = fits && counts[others[i]] > 0;
                else
                    ++need;
            }
            if (!fits || need > jokers)
                continue;
            counts[first]--;
            for (int i = 0; i < 2; ++i)
                counts[others[i]] -= (mask >> i) & 1;
            const bool ok = CanSplitSets(counts, jokers - need);
            counts[first]++;
            for (int i = 0; i < 2; ++i)
                counts[others[i]] += (mask >> i) & 1;
            if (ok)
                return true;
        }
    }
    return false;
}

bool CanWin(const std::vector<TileInfo>& tiles)
{
    std::vector<int> counts(34, 0);
    int jokers = 0;
    for (const TileInfo& tile : tiles) {
        if (IsWild(tile))
            ++jokers;
        else
            ++counts[tile.suit == 4 ? 31 + tile.rank : tile.suit * 9 + tile.rank];
    }
    for (int kind = 0; kind < 34; ++kind) {
        for (int real = 1; real <= 2 && real <= counts[kind]; ++real) {
            if (2 - real > jokers)
                continue;
            counts[kind] -= real;
            const bool ok = CanSplitSets(counts, jokers - (2 - real));
            counts[kind] += real;
            if (ok)
                return true;
        }
    }
    return jokers >= 2 && CanSplitSets(counts, jokers - 2);
}

bool ValidKind(const TileInfo& t)
{
    return t.suit >= 0 && t.suit <= 4 && t.rank >= 0 && t.rank < (t.suit < 3 ? 9 : t.suit == 3 ? 4 : 3);
}

// The group is the shape its kind word says, with wildcards standing for real kinds.
std::string GroupFault(const TileGroup& group, bool windRuns)
{
    const TileInfo* t = group.tiles;
    const int size = group.kind == kGroupPair ? 2 : 3;
    for (int i = 0; i < 4; ++i) {
        if ((i < size) != (t[i].code != 0))
            return "wrong tile count";
        if (i < size && !ValidKind(t[i]))
            return "tile stands for no kind";
    }
    const bool sameKind = std::all_of(t, t + size, [&](const TileInfo& x) { return x.suit == t[0].suit && x.rank == t[0].rank; });
    switch (group.kind) {
    case kGroupPair:
    case kGroupPong:
        return sameKind ? "" : "mixed kinds";
    case kGroupWildcards:
        return std::all_of(t, t + 3, IsWild) ? "" : "real tile in a wildcard group";
    case kGroupRun: {
        const bool chow = t[0].suit < 3 && t[1].suit == t[0].suit && t[2].suit == t[0].suit &&
                          t[1].rank == t[0].rank + 1 && t[2].rank == t[0].rank + 2;
        const bool honours = t[0].suit >= 3 && t[1].suit == t[0].suit && t[2].suit == t[0].suit &&
                             t[0].rank != t[1].rank && t[0].rank != t[2].rank && t[1].rank != t[2].rank;
        return chow || (windRuns && honours) ? "" : "not a run";
    }
    default:
        return "unknown kind word";
    }
}

// Half the hands are built from sets (so that many win), half are random; some tiles become
// wildcards. No kind is used more than four times.
std::vector<TileInfo> MakeHand(std::mt19937& rng, int sets, bool honours)
{
    std::vector<int> kinds;
    std::map<int, int> used;
    auto pick = [&]() {
        for (;;) {
            const int kind = honours && rng() % 4 == 0 ? 27 + int(rng() % 7) : int(rng() % 18);
            if (used[kind] < 4)
                return kind;
        }
    };
    auto add = [&](int kind) {
        if (kind < 0 || kind >= 34 || used[kind] >= 4)
            return false;
        ++used[kind];
        kinds.push_back(kind);
        return true;
    };
    const bool built = rng() % 2 == 0;
    const int total = sets * 3 + 2;
    if (built) {
        const int pair = pick();
        add(pair);
        add(pair);
        while (int(kinds.size()) < total) {
            const int kind = pick();
            const bool chow = kind < 27 && kind % 9 <= 6 && rng() % 2 == 0;
            const int set[3] = {kind, chow ? kind + 1 : kind, chow ? kind + 2 : kind};
            std::map<int, int> need;
            for (int k : set)
                ++need[k];
            bool fits = true;
            for (const auto& [k, n] : need)
                fits = fits && used[k] + n <= 4;
            if (!fits)
                continue;
            for (int k : set)
                add(k);
        }
    } else {
        while (int(kinds.size()) < total)
            add(pick());
    }
    const int wildcards = int(rng() % 4);
    std::vector<TileInfo> tiles;
    CTileMaker maker(kWildKind);
    for (size_t i = 0; i < kinds.size(); ++i) {
        const int kind = kinds[i];
        if (int(i) < wildcards && rng() % 2 == 0) {
            tiles.push_back(maker.Next(2, 8));  // a wildcard in place of this tile
            continue;
        }
        const TileInfo shape = kind >= 31 ? TileInfo{0, 4, kind - 31} : TileInfo{0, kind / 9, kind % 9};
        tiles.push_back(maker.Next(shape.suit, shape.rank));
    }
    return SortedList(tiles);
}

// Runs the whole standard search over every pair candidate; returns whether any split was found
// and reports the first fault of any solution.
bool SearchAll(CFanSearchNode& search, const std::vector<TileInfo>& tiles, bool windRuns, std::string& fault)
{
    const int wild = CountWild(tiles);
    const int real = int(tiles.size()) - wild;
    PairCandidate pairs[kSearchPairs];
    const int pairCount = CFanSearchNode::FindPairs(tiles.data(), real, wild, pairs);
    bool any = false;
    for (int p = 0; p < pairCount; ++p) {
        TileGroup pair;
        TileInfo rest[kSearchTiles];
        int restReal = real;
        int restWild = wild;
        CFanSearchNode::TakePair(tiles.data(), restReal, restWild, pairs[p], pair, rest);
        const int found = search.Search(pair, rest, restReal, restWild);
        if (found != (search.GetSolutionCount() > 0 ? 1 : 0))
            fault = "answer disagrees with the solutions";
        for (int k = 0; k < search.GetSolutionCount(); ++k) {
            any = true;
            TileGroup groups[6];
            const int count = search.GetSolution(k, groups, 6);
            std::multiset<DWORD> codes;
            for (int g = 0; g < count; ++g) {
                const std::string bad = GroupFault(groups[g], windRuns);
                if (!bad.empty() && fault.empty())
                    fault = bad + " in " + GroupText(groups[g]);
                for (const TileInfo& t : groups[g].tiles) {
                    if (t.code != 0)
                        codes.insert(t.code);
                }
            }
            std::multiset<DWORD> expected;
            for (const TileInfo& t : tiles)
                expected.insert(t.code);
            if (codes != expected && fault.empty())
                fault = "a tile is missing or used twice";
            if (groups[count - 1].kind != kGroupPair && fault.empty())
                fault = "the pair is not last";
        }
    }
    return any;
}

std::string HandText(const std::vector<TileInfo>& tiles)
{
    std::string text;
    for (const TileInfo& t : tiles)
        text += IsWild(t) ? "X" : KindText(t);
    return text;
}

} // namespace

TEST(FanSearchProperty, EverySolutionUsesEachTileOnceAndMatchesAnIndependentSplitter)
{
    std::mt19937 rng(20240611);
    CFanSearchNode plain;
    CFanWindSearchNode wind;
    int winning = 0;
    for (int round = 0; round < 3000; ++round) {
        const int sets = 1 + int(rng() % 4);
        const std::vector<TileInfo> tiles = MakeHand(rng, sets, round % 3 == 0);
        std::string fault;
        const bool found = SearchAll(plain, tiles, false, fault);
        ASSERT_EQ(fault, "") << HandText(tiles);
        ASSERT_EQ(found, CanWin(tiles)) << HandText(tiles);
        winning += found ? 1 : 0;
        // The wind variant finds at least the plain splits' existence and keeps every tile once.
        const bool windFound = SearchAll(wind, tiles, true, fault);
        ASSERT_EQ(fault, "") << "wind variant: " << HandText(tiles);
        if (found) {
            ASSERT_TRUE(windFound) << HandText(tiles);
        }
    }
    EXPECT_GT(winning, 600);  // the generator really exercises splits
    EXPECT_LT(winning, 2900);
}

namespace {

std::string KindName(int kind)
{
    const TileInfo t = kind >= 31 ? TileInfo{1, 4, kind - 31} : TileInfo{1, kind / 9, kind % 9};
    return KindText(t);
}

// Every different way (as a set of groups) to split the counts into pongs and chows.
void EnumerateSplits(std::vector<int>& counts, std::vector<std::string>& groups, std::set<std::string>& out)
{
    int first = 0;
    while (first < 34 && counts[first] == 0)
        ++first;
    if (first == 34) {
        std::vector<std::string> sorted = groups;
        std::sort(sorted.begin(), sorted.end());
        std::string key;
        for (const std::string& g : sorted)
            key += g + " ";
        out.insert(key);
        return;
    }
    if (counts[first] >= 3) {
        counts[first] -= 3;
        groups.push_back(KindName(first) + KindName(first) + KindName(first));
        EnumerateSplits(counts, groups, out);
        groups.pop_back();
        counts[first] += 3;
    }
    if (first < 27 && first % 9 <= 6 && counts[first + 1] > 0 && counts[first + 2] > 0) {
        for (int k = 0; k < 3; ++k)
            counts[first + k]--;
        groups.push_back(KindName(first) + KindName(first + 1) + KindName(first + 2));
        EnumerateSplits(counts, groups, out);
        groups.pop_back();
        for (int k = 0; k < 3; ++k)
            counts[first + k]++;
    }
}

int KindIndex(const TileInfo& t)
{
    return t.suit == 4 ? 31 + t.rank : t.suit * 9 + t.rank;
}

} // namespace

TEST(FanSearchProperty, PlainSplitsAreExactlyTheIndependentSplits)
{
    // Without wildcards the search finds every different split after each pair, and nothing else.
    // (The same split may be reached twice, pong first or chow first.)
    std::mt19937 rng(7);
    CFanSearchNode search;
    int splits = 0;
    for (int round = 0; round < 800; ++round) {
        std::vector<TileInfo> tiles;
        do {
            tiles = MakeHand(rng, 1 + int(rng() % 4), round % 2 == 0);
        } while (CountWild(tiles) != 0);
        const int real = int(tiles.size());
        PairCandidate pairs[kSearchPairs];
        const int pairCount = CFanSearchNode::FindPairs(tiles.data(), real, 0, pairs);
        for (int p = 0; p < pairCount; ++p) {
            TileGroup pair;
            TileInfo rest[kSearchTiles];
            int restReal = real;
            int restWild = 0;
            CFanSearchNode::TakePair(tiles.data(), restReal, restWild, pairs[p], pair, rest);
            search.Search(pair, rest, restReal, 0);
            std::set<std::string> found;
            for (int k = 0; k < search.GetSolutionCount(); ++k) {
                TileGroup groups[6];
                const int count = search.GetSolution(k, groups, 6);
                std::vector<std::string> texts;
                for (int g = 0; g + 1 < count; ++g)
                    texts.push_back(GroupText(groups[g]));
                std::sort(texts.begin(), texts.end());
                std::string key;
                for (const std::string& t : texts)
                    key += t + " ";
                found.insert(key);
            }
            std::vector<int> counts(34, 0);
            for (int i = 0; i < restReal; ++i)
                ++counts[KindIndex(rest[i])];
            std::vector<std::string> groups;
            std::set<std::string> expected;
            EnumerateSplits(counts, groups, expected);
            ASSERT_EQ(found, expected) << HandText(tiles) << " pair " << GroupText(pair);
            splits += int(expected.size());
        }
    }
    EXPECT_GT(splits, 200);
}
