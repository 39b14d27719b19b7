// Hands judged per second: the win check over fixed, seeded sets of 14-tile hands of each shape,
// and the waiting-tile listing over 13-tile hands; the same two calls over a large seeded mix of
// winning shapes and random tiles; and the slowest listing of hands with four wildcards. Run by hand:
//   build/bin/bench_judge

#include "rules/FanJudge.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include <time.h>

namespace {

// The code is suit << 8 | rank << 4 with the low four bits left free for a copy number: suit 1,
// rank 4 gives 0x100 | 0x40. As a kind index the same tile is 1 * 9 + 4 = 13.
constexpr DWORD kWildKind = 0x140;  // 5 of suit 1 in the wildcard sets
constexpr int kHandsPerSet = 64;

// Kind indexes run from 0 to 33. Division by 9 covers 0 to 30, where 27 to 30 become suit 3, ranks
// 0 to 3; from 31 on that would still give suit 3, so those three kinds are moved to suit 4, ranks
// 0 to 2. Kind 13 gives suit 1, rank 4. The first field stays 0 until Make fills it.
TileInfo KindTile(int kind)
{
    return kind >= 31 ? TileInfo{0, 4, kind - 31} : TileInfo{0, kind / 9, kind % 9};
}

// Hands built from kind indexes; each tile gets its own copy number.
class CHandMaker {
public:
    // Copy numbers start at 1 and go into the low four bits, so the first tile of kind 13 is 0x141
    // and the second 0x142. Make sets no limit of its own: a caller that wants at most four of a
    // kind asks Copies first.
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

// The first tile becomes the drawn one and the rest fill the list from index 0, yet handCount
// includes the drawn tile: 14 tiles give 13 list entries and a count of 14. The vector must not be
// empty.
void PutTiles(HandRecord& hand, const std::vector<TileInfo>& tiles)
{
    hand.drawn = tiles[0];
    for (size_t i = 1; i < tiles.size(); ++i)
        hand.hand[i - 1] = tiles[i];
    hand.handCount = LONG(tiles.size());
}

// MakeSet fills this by position, so the order of the fields matters: {false, false, true,
// winning} asks for wind runs without melds or wildcards.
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
    // Tells whether the listed kinds can all be added without passing four copies of one. Repeats
    // within the request are added up first, so a pong {k, k, k} needs three free copies and fails
    // once two are dealt, where a check tile by tile against the old count would let it through.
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
            // Undoes the loop's step so that the meld is drawn again. A second pong of the same
            // kind lands here, since 3 + 3 is more than 4.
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
    // Each melded pong stands for three of the 14 tiles. With two melds the target is 8: the pair
    // and two more sets. Sets are added whole, so the count goes 2, 5, 8 and meets the target
    // exactly.
    while (int(tiles.size()) < 14 - 3 * meldCount) {
        const int kind = int(rng() % 34);
        const int form = int(rng() % 3);
        std::initializer_list<int> pong = {kind, kind, kind};
        // The start must have rank 6 or less to keep the run in one suit: kind 7 would run 7, 8,
        // 9, and 9 is already the first tile of suit 1. A chow or wind run that is not possible
        // falls through to a pong of the drawn kind; if that does not fit either, the loop draws
        // again.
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
            // A swap is skipped when four copies of the drawn kind are already out, and both swaps
            // may pick the same place, so fewer than two tiles may change.
            if (maker.Copies(kind) < 4)
                tiles[rng() % tiles.size()] = maker.Make(kind);
        }
    }
    // One tile, whichever it is, gives way to the wildcard. Its copy number 0xF keeps its code,
    // 0x14F, apart from those the maker counts up from 1.
    if (shape.wildcards)
        tiles[rng() % tiles.size()] = TileInfo{kWildKind | 0xF, 1, 4};
    PutTiles(hand, tiles);
    return hand;
}

// Only kinds not yet dealt are taken, so the seven pairs are of seven different kinds and four of
// a kind never stands for two pairs.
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
    // The fourteenth tile doubles one of the thirteen. The shuffle after it lets any of them be
    // the drawn tile, which PutTiles takes from the front.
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

// Each set has its own seed, so its hands are the same whichever other sets are run. Even hands
// ask for a winning shape; sets 3 and 4 ignore that and build their special shape every time. The
// two flags at the end must agree with the shapes dealt, because ReadyJudge sets the rules from
// them.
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

// One judge serves every benchmark here and is initialised on first use only. The wildcard and the
// rule switches are set on each call, since those of the benchmark before would otherwise still
// hold. The reference is to that shared judge, so a later call changes the rules for earlier
// holders too.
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
        // Starts again on each pass, so the counter reports the wins in one pass over the set and
        // not a sum that grows with the iterations.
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
    // Only the flags of a set are read by ReadyJudge; the default ones mean no wildcard and both
    // switches off.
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

// The seeded mix: even hands are four groups (chow or pong, even odds) and a pair, odd hands 14
// random tiles; never a fifth copy of a kind.
constexpr int kMixHands = 20000;

std::vector<int> MixKinds(std::mt19937& rng, bool shaped)
{
    std::vector<int> kinds;
    int copies[34] = {};
    auto room = [&](int kind, int need) { return copies[kind] + need <= 4; };
    auto take = [&](int kind) {
        ++copies[kind];
        kinds.push_back(kind);
    };
    if (!shaped) {
        while (kinds.size() < 14) {
            const int kind = int(rng() % 34);
            if (room(kind, 1))
                take(kind);
        }
        return kinds;
    }
    int groups = 0;
    while (groups < 4) {
        if (rng() % 2 == 0) {
            // A suit and a start rank of 0 to 6, so start + 2 stays in the suit. When a group has
            // no room, continue skips the count and another is drawn.
            const int start = int(rng() % 3) * 9 + int(rng() % 7);
            if (!room(start, 1) || !room(start + 1, 1) || !room(start + 2, 1))
                continue;
            for (int k = 0; k < 3; ++k)
                take(start + k);
        } else {
            const int kind = int(rng() % 34);
            if (!room(kind, 3))
                continue;
            for (int k = 0; k < 3; ++k)
                take(kind);
        }
        ++groups;
    }
    for (;;) {
        const int kind = int(rng() % 34);
        if (room(kind, 2)) {
            take(kind);
            take(kind);
            break;
        }
    }
    // The pair was added last. Unshuffled, the fourteenth tile, which BM_MixListWaitingTiles
    // drops, would always be half of the pair.
    std::shuffle(kinds.begin(), kinds.end(), rng);
    return kinds;
}

// Built on the first call and shared by both mix benchmarks, so they judge the same 20,000 hands
// and the dealing is paid for once, outside the timed loops.
const std::vector<HandRecord>& MixHands()
{
    static const std::vector<HandRecord> hands = [] {
        std::mt19937 rng(42);
        std::vector<HandRecord> made;
        made.reserve(kMixHands);
        for (int i = 0; i < kMixHands; ++i) {
            CHandMaker maker;
            std::vector<TileInfo> tiles;
            for (int kind : MixKinds(rng, i % 2 == 0))
                tiles.push_back(maker.Make(kind));
            HandRecord hand = {};
            PutTiles(hand, tiles);
            made.push_back(hand);
        }
        return made;
    }();
    return hands;
}

CFanJudge& PlainJudge()
{
    HandSet plain;
    CFanJudge& judge = ReadyJudge(plain);
    judge.SetWildcard(0);
    return judge;
}

void BM_MixCheckWin(benchmark::State& state)
{
    const std::vector<HandRecord>& hands = MixHands();
    CFanJudge& judge = PlainJudge();
    WinCheckResult result = {};
    int wins = 0;
    for (auto _ : state) {
        wins = 0;
        for (const HandRecord& hand : hands) {
            wins += judge.CheckWin(&hand, &result) == 0 ? 1 : 0;
            benchmark::DoNotOptimize(result.fanTotal);
        }
    }
    state.counters["hands/s"] = benchmark::Counter(double(state.iterations()) * double(hands.size()),
                                                   benchmark::Counter::kIsRate);
    state.counters["winning"] = wins;
}

void BM_MixListWaitingTiles(benchmark::State& state)
{
    // A copy, because the records are rearranged below and the shared mix must stay as dealt.
    std::vector<HandRecord> hands = MixHands();
    for (HandRecord& hand : hands) {
        // The first 13 tiles, all in the hand list.
        for (int i = kHandRecordTiles - 1; i > 0; --i)
            hand.hand[i] = hand.hand[i - 1];
        // The list was moved up from its far end so that no tile is overwritten before it is read.
        // That pushes out the last tile and frees the first place for the drawn one.
        hand.hand[0] = hand.drawn;
        hand.drawn = TileInfo{};
        hand.handCount = kHandRecordTiles;
    }
    CFanJudge& judge = PlainJudge();
    std::vector<WaitingRecord> out;
    int waiting = 0;
    for (auto _ : state) {
        waiting = 0;
        for (const HandRecord& hand : hands) {
            waiting += judge.ListWaitingTiles(&hand, out) == 0 ? 1 : 0;
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["hands/s"] = benchmark::Counter(double(state.iterations()) * double(hands.size()),
                                                   benchmark::Counter::kIsRate);
    state.counters["waiting"] = waiting;
}

// <chrono> does not build with the GBK execution charset. The thread's own processor time, so that
// a call that was preempted on a busy machine does not count the wait.
double NowMs()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Hands with four wildcards: winning shapes with four tiles turned into wildcards and random
// tiles, 14 tiles (every discard listed) and 13 (one listing), under the plain rules or with wind
// runs formed and scored. worst_ms is the slowest hand's best processor time over the runs,
// worst_hand its index.
void BM_FourWildcardsWorst(benchmark::State& state)
{
    const int count = int(state.range(0));
    const bool winds = state.range(1) != 0;
    std::mt19937 rng(4);
    std::vector<HandRecord> hands;
    for (int i = 0; i < 64; ++i) {
        CHandMaker maker;
        std::vector<TileInfo> tiles;
        for (int kind : MixKinds(rng, i % 2 == 0)) {
            if (kind != 13)  // the wildcard kind is only dealt as a wildcard
                tiles.push_back(maker.Make(kind));
        }
        // At most four tiles of kind 13 were left out of 14, so at least 10 remain here, and
        // random ones are removed until exactly 10 do. The four wildcards then bring the hand back
        // to 14.
        while (tiles.size() > 10)
            tiles.erase(tiles.begin() + long(rng() % tiles.size()));
        for (int w = 0; w < 4; ++w)
            tiles.push_back(TileInfo{kWildKind | DWORD(w + 1), 1, 4});
        std::shuffle(tiles.begin(), tiles.end(), rng);
        // Coming after the shuffle, the cut to 13 drops a random tile; at 14 it changes nothing.
        tiles.resize(size_t(count));
        HandRecord hand = {};
        // A 13-tile hand has no drawn tile, so all of it goes into the list; PutTiles would set
        // the first tile aside as drawn.
        if (count == kHandRecordTiles) {
            for (int t = 0; t < count; ++t)
                hand.hand[t] = tiles[size_t(t)];
            hand.handCount = count;
        } else {
            PutTiles(hand, tiles);
        }
        hands.push_back(hand);
    }
    HandSet wild;
    wild.wildcards = true;
    wild.winds = winds;
    CFanJudge& judge = ReadyJudge(wild);
    std::vector<WaitingRecord> out;
    // Starts above any real time in milliseconds, so the first pass always replaces it.
    std::vector<double> best(hands.size(), 1e9);
    for (auto _ : state) {
        for (size_t h = 0; h < hands.size(); ++h) {
            const double start = NowMs();
            judge.ListWaitingTiles(&hands[h], out);
            benchmark::DoNotOptimize(out.data());
            // The least time over the passes filters out disturbances for each hand; the greatest
            // of these is then taken over the hands. Both clock reads lie inside the timed loop,
            // so hands/s includes their cost.
            best[h] = std::min(best[h], NowMs() - start);
        }
    }
    state.counters["hands/s"] = benchmark::Counter(double(state.iterations()) * double(hands.size()),
                                                   benchmark::Counter::kIsRate);
    const auto worst = std::max_element(best.begin(), best.end());
    state.counters["worst_ms"] = *worst;
    // The index is also the deal's number i, so an even one names a hand that began as a winning
    // shape.
    state.counters["worst_hand"] = double(worst - best.begin());
}

} // namespace

// 0 plain, 1 with melds, 2 with a wildcard, 3 seven pairs, 4 thirteen orphans, 5 wind variant.
BENCHMARK(BM_CheckWin)->DenseRange(0, 5)->ArgName("set");
BENCHMARK(BM_ListWaitingTiles);
BENCHMARK(BM_MixCheckWin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixListWaitingTiles)->Unit(benchmark::kMillisecond);
// Each pair is read as range(0), the tile count, and range(1), the wind switch. The deal makes 14
// tiles, so a count above that would be padded with blank ones.
BENCHMARK(BM_FourWildcardsWorst)
    ->Args({13, 0})
    ->Args({14, 0})
    ->Args({13, 1})
    ->Args({14, 1})
    ->ArgNames({"tiles", "winds"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
