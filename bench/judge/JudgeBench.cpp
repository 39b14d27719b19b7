// Hands judged per second: the win check over fixed, seeded sets of 14-tile hands of each shape,
// and the waiting-tile listing over 13-tile hands. Run by hand:
//   build/bin/bench_judge

#include "rules/FanJudge.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr DWORD kWildKind = 0x140;  // 5 of suit 1 in the wildcard sets
constexpr int kHandsPerSet = 64;

TileInfo KindTile(int kind)
{
    return kind >= 31 ? TileInfo{0, 4, kind - 31} : TileInfo{0, kind / 9, kind % 9};
}

// Hands built from kind indexes; each tile gets its own copy number.
class CHandMaker {
public:
    TileInfo Make(int kind)
    {
        const TileInfo shape = KindTile(kind);
        const int copy = ++m_copies[kind];
        return TileInfo{DWORD(shape.suit << 8 | shape.rank << 4 | (copy & 0xF)), shape.suit, shape.rank};
    }
    int Copies(int kind) const { return m_copies[kind]; }

private:
    int m_copies[34] = {};
};

void PutTiles(HandRecord& hand, const std::vector<TileInfo>& tiles)
{
    hand.drawn = tiles[0];
    for (size_t i = 1; i < tiles.size(); ++i)
        hand.hand[i - 1] = tiles[i];
    hand.handCount = LONG(tiles.size());
}

struct SetShape {
    bool melds;
    bool wildcards;
    bool winds;
    bool winning;
};

// A winning shape: a pair and sets (chows, pongs and, with winds, runs of winds); non-winning
// hands are the same with two tiles replaced at random.
HandRecord MakeSetHand(std::mt19937& rng, const SetShape& shape)
{
    HandRecord hand = {};
    CHandMaker maker;
    std::vector<TileInfo> tiles;
    auto fits = [&](std::initializer_list<int> kinds) {
        int need[34] = {};
        for (int k : kinds)
            ++need[k];
        for (int k : kinds) {
            if (maker.Copies(k) + need[k] > 4)
                return false;
        }
        return true;
    };
    const int meldCount = shape.melds ? 1 + int(rng() % 2) : 0;
    for (int m = 0; m < meldCount; ++m) {
        const int kind = int(rng() % 27);
        if (!fits({kind, kind, kind})) {
            --m;
            continue;
        }
        TileGroup& meld = hand.melds[hand.meldCount++];
        meld.kind = 2;
        for (int i = 0; i < 3; ++i)
            meld.tiles[i] = maker.Make(kind);
    }
    const int pair = int(rng() % 34);
    tiles.push_back(maker.Make(pair));
    tiles.push_back(maker.Make(pair));
    while (int(tiles.size()) < 14 - 3 * meldCount) {
        const int kind = int(rng() % 34);
        const int form = int(rng() % 3);
        std::initializer_list<int> pong = {kind, kind, kind};
        if (form == 0 && kind < 27 && kind % 9 <= 6 && fits({kind, kind + 1, kind + 2})) {
            for (int k : {kind, kind + 1, kind + 2})
                tiles.push_back(maker.Make(k));
        } else if (form == 1 && shape.winds && fits({27, 28, 29})) {
            for (int k : {27, 28, 29})
                tiles.push_back(maker.Make(k));
        } else if (fits(pong)) {
            for (int k : pong)
                tiles.push_back(maker.Make(k));
        }
    }
    if (!shape.winning) {
        for (int swap = 0; swap < 2; ++swap) {
            const int kind = int(rng() % 34);
            if (maker.Copies(kind) < 4)
                tiles[rng() % tiles.size()] = maker.Make(kind);
        }
    }
    if (shape.wildcards)
        tiles[rng() % tiles.size()] = TileInfo{kWildKind | 0xF, 1, 4};
    PutTiles(hand, tiles);
    return hand;
}

HandRecord MakeSevenPairs(std::mt19937& rng)
{
    HandRecord hand = {};
    CHandMaker maker;
    std::vector<TileInfo> tiles;
    while (tiles.size() < 14) {
        const int kind = int(rng() % 34);
        if (maker.Copies(kind) == 0) {
            tiles.push_back(maker.Make(kind));
            tiles.push_back(maker.Make(kind));
        }
    }
    PutTiles(hand, tiles);
    return hand;
}

HandRecord MakeThirteenOrphans(std::mt19937& rng)
{
    static const int kOrphans[13] = {0, 8, 9, 17, 18, 26, 27, 28, 29, 30, 31, 32, 33};
    HandRecord hand = {};
    CHandMaker maker;
    std::vector<TileInfo> tiles;
    for (int kind : kOrphans)
        tiles.push_back(maker.Make(kind));
    tiles.push_back(maker.Make(kOrphans[rng() % 13]));
    std::shuffle(tiles.begin(), tiles.end(), rng);
    PutTiles(hand, tiles);
    return hand;
}

struct HandSet {
    std::vector<HandRecord> hands;
    bool wildcards = false;
    bool winds = false;
};

HandSet MakeSet(int which)
{
    std::mt19937 rng(1000 + which);
    HandSet set;
    for (int i = 0; i < kHandsPerSet; ++i) {
        const bool winning = i % 2 == 0;
        switch (which) {
        case 0: set.hands.push_back(MakeSetHand(rng, {false, false, false, winning})); break;
        case 1: set.hands.push_back(MakeSetHand(rng, {true, false, false, winning})); break;
        case 2: set.hands.push_back(MakeSetHand(rng, {false, true, false, winning})); break;
        case 3: set.hands.push_back(MakeSevenPairs(rng)); break;
        case 4: set.hands.push_back(MakeThirteenOrphans(rng)); break;
        default: set.hands.push_back(MakeSetHand(rng, {false, false, true, winning})); break;
        }
    }
    set.wildcards = which == 2;
    set.winds = which == 5;
    return set;
}

CFanJudge& ReadyJudge(const HandSet& set)
{
    static CFanJudge judge(1);
    static bool ready = false;
    if (!ready) {
        judge.Init();
        judge.SetGameMode(2, 0);
        ready = true;
    }
    judge.SetWildcard(set.wildcards ? kWildKind | 1 : 0);
    judge.SetRuleSwitches(set.winds ? 1 : 0, set.winds ? 1 : 0);
    return judge;
}

void BM_CheckWin(benchmark::State& state)
{
    const HandSet set = MakeSet(int(state.range(0)));
    CFanJudge& judge = ReadyJudge(set);
    WinCheckResult result = {};
    int wins = 0;
    for (auto _ : state) {
        wins = 0;
        for (const HandRecord& hand : set.hands) {
            wins += judge.CheckWin(&hand, &result) == 0 ? 1 : 0;
            benchmark::DoNotOptimize(result.fanTotal);
        }
    }
    state.counters["hands/s"] = benchmark::Counter(double(state.iterations()) * double(set.hands.size()),
                                                   benchmark::Counter::kIsRate);
    state.counters["winning"] = wins;
}

void BM_ListWaitingTiles(benchmark::State& state)
{
    std::mt19937 rng(77);
    std::vector<HandRecord> hands;
    for (int i = 0; i < kHandsPerSet; ++i) {
        HandRecord hand = MakeSetHand(rng, {false, false, false, i % 2 == 0});
        // Give up the drawn tile: 13 tiles in the hand list.
        hand.drawn = TileInfo{};
        hand.handCount = 13;
        hands.push_back(hand);
    }
    HandSet plain;
    CFanJudge& judge = ReadyJudge(plain);
    std::vector<WaitingRecord> out;
    for (auto _ : state) {
        for (const HandRecord& hand : hands) {
            judge.ListWaitingTiles(&hand, out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["hands/s"] = benchmark::Counter(double(state.iterations()) * double(hands.size()),
                                                   benchmark::Counter::kIsRate);
}

} // namespace

// 0 plain, 1 with melds, 2 with a wildcard, 3 seven pairs, 4 thirteen orphans, 5 wind variant.
BENCHMARK(BM_CheckWin)->DenseRange(0, 5)->ArgName("set");
BENCHMARK(BM_ListWaitingTiles);

BENCHMARK_MAIN();
