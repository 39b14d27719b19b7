// The memory bitmap's blend, tint, alpha-copy and add routines against the per-channel formulas
// written out one pixel at a time, over random pictures, alphas, areas of every width from one
// pixel up (odd and even, shorter and longer than a vector) and areas starting at odd columns,
// so that rows begin on every alignment.

#include "uikit/images/Blend565.h"
#include "uikit/images/KQMemBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <vector>

namespace {

// Indexed by channel number 0 red, 1 green, 2 blue, matching the 5-6-5 layout of a word.
constexpr int kMax[3] = {31, 63, 31};
constexpr int kShift[3] = {11, 5, 0};

int Channel(WORD w, int c)
{
    return (w >> kShift[c]) & kMax[c];
}

// Nothing is masked here, so each value must already lie within kMax; one too large would spill
// into the neighbouring channel. Pair, Single and Add keep to that range for weights of 0 to 255.
WORD Join(const int (&v)[3])
{
    return WORD((v[0] << 11) | (v[1] << 5) | v[2]);
}

// Rounds towards minus infinity, where integer division would round towards zero. It matters when
// the source is darker than the destination: a difference of -31 at weight 1 gives -1, so the
// destination drops from 31 to 30 instead of staying put.
int Floor256(int v)
{
    return int(std::floor(double(v) / 256.0));
}

// The rule for two neighbouring pixels blended together. Adding 64 keeps the product positive for
// differences down to -63, and a >> 2 takes the bias out again. The rounding differs from Single:
// source 31 over 0 at alpha 255 gives (95 * 255 >> 8) - 63 = 31, while Single gives 30. Expected
// pictures therefore depend on which pixels are paired.
WORD Pair(WORD s, WORD d, int a)
{
    int o[3];
    for (int c = 0; c < 3; ++c)
        o[c] = Channel(d, c) + (((Channel(s, c) - Channel(d, c) + 64) * a) >> 8) - (a >> 2);
    return Join(o);
}

// Takes one weight per channel, which AlphaCopy needs; the overload below repeats a single alpha
// three times.
WORD Single(WORD s, WORD d, const int (&a)[3])
{
    int o[3];
    for (int c = 0; c < 3; ++c)
        o[c] = Channel(d, c) + Floor256((Channel(s, c) - Channel(d, c)) * a[c]);
    return Join(o);
}

WORD Single(WORD s, WORD d, int a)
{
    return Single(s, d, {a, a, a});
}

// Widens each map channel to a weight of 0 to 255, adding the low bits only from the channel's
// midpoint up: 15 becomes 120, 16 becomes 135 and 31 becomes 255. Since the weight never reaches
// 256, even a white map leaves source 31 over 0 at 30.
WORD AlphaCopy(WORD m, WORD s, WORD d)
{
    const int r5 = Channel(m, 0), g6 = Channel(m, 1), b5 = Channel(m, 2);
    return Single(s, d, {r5 * 8 + (r5 >= 16 ? 7 : 0), g6 * 4 + (g6 >= 32 ? 3 : 0), b5 * 8 + (b5 >= 16 ? 7 : 0)});
}

// A negative f means an unscaled add. It is not the same as 255, which still scales by 255/256 and
// turns 31 into 30. Sums stop at the channel's maximum, so 20 + 15 in red gives 31.
WORD Add(WORD s, WORD d, int f)
{
    int o[3];
    for (int c = 0; c < 3; ++c) {
        const int added = f < 0 ? Channel(s, c) : Floor256(Channel(s, c) * f);
        o[c] = std::min(Channel(d, c) + added, kMax[c]);
    }
    return Join(o);
}

// A row of the blend rules: pairs from the row's first pixel; a pair with one skipped pixel
// blends the other alone; an odd last pixel alone. s null: the constant c.
void BlendRow(const WORD* s, WORD c, WORD* d, int w, int a, const std::vector<bool>& skip)
{
    // Pairing counts from the start of the area, not from the bitmap's column or the memory
    // address. A width of 5 gives pairs (0, 1) and (2, 3), then pixel 4 alone.
    for (int i = 0; i < w; i += 2) {
        const bool pair = i + 1 < w;
        const bool skip0 = skip[size_t(i)];
        // Testing pair first keeps the index inside skip, which has exactly w entries, when the
        // last pixel stands alone.
        const bool skip1 = pair && skip[size_t(i) + 1];
        const WORD s0 = s ? s[i] : c;
        if (pair && !skip0 && !skip1) {
            const WORD s1 = s ? s[i + 1] : c;
            d[i] = Pair(s0, d[i], a);
            d[i + 1] = Pair(s1, d[i + 1], a);
            continue;
        }
        if (!skip0)
            d[i] = Single(s0, d[i], a);
        if (pair && !skip1)
            d[i + 1] = Single(s ? s[i + 1] : c, d[i + 1], a);
    }
}

// One size serves both ends: (sx, sy) is the corner in the source, and in the map for alpha
// copies, and (dx, dy) the corner in the destination.
struct Area {
    int sx, sy, dx, dy, w, h;
};

// Each round fills the bitmaps, picks an area, applies the formulas to a snapshot of the
// destination, runs the real routine and compares the whole picture. The snapshot has to come
// before the routine, which changes m_dst in place.
class BlendRules : public ::testing::Test {
protected:
    static constexpr int kSize = 80;

    void SetUp() override
    {
        for (CKQMemBitmap* b : {&m_src, &m_dst, &m_map})
            ASSERT_TRUE(b->Create(kSize, kSize - 3));
    }

    // Random words with plenty of channel extremes, and a key word sprinkled in runs.
    void Fill(CKQMemBitmap& b, WORD key)
    {
        for (int y = 0; y < b.GetHeight(); ++y) {
            for (int x = 0; x < b.GetWidth(); ++x) {
                // One pixel in eight is white, one black and one the key; the rest keep the random
                // word. Extremes exercise saturation and the largest differences, and a random
                // word alone would hardly ever equal the key.
                const unsigned pick = m_rng() % 8;
                WORD w = WORD(m_rng());
                if (pick == 0)
                    w = 0xFFFF;
                else if (pick == 1)
                    w = 0;
                else if (pick == 2)
                    w = key;
                b.Row(y)[x] = w;
            }
        }
    }

    // Widths 1 to 70 (every one of them comes up), any start column.
    Area PickArea(int round)
    {
        Area area;
        area.w = 1 + round % 70;
        area.h = 1 + int(m_rng() % 4);
        // The + 1 lets an area end flush with the edge without crossing it: at width 70 the start
        // column runs from 0 to 10. The tests can therefore index the expected picture without
        // clipping.
        area.sx = int(m_rng() % unsigned(kSize - area.w + 1));
        area.dx = int(m_rng() % unsigned(kSize - area.w + 1));
        area.sy = int(m_rng() % unsigned(kSize - 3 - area.h + 1));
        area.dy = int(m_rng() % unsigned(kSize - 3 - area.h + 1));
        return area;
    }

    // A third of the draws come from the edge list. 256 and 300 do not fit a byte; the tests hand
    // them to the routines unchanged but expect the result for the low byte, 0 and 44.
    int PickAlpha()
    {
        static const int kEdges[] = {0, 1, 2, 3, 4, 127, 128, 129, 252, 253, 254, 255, 256, 300};
        return m_rng() % 3 == 0 ? kEdges[m_rng() % std::size(kEdges)] : int(m_rng() % 256);
    }

    // Packs the rows without any padding, so pixel (x, y) is at y * kSize + x whatever the
    // bitmap's own row length.
    std::vector<WORD> Snapshot(const CKQMemBitmap& b) const
    {
        std::vector<WORD> all;
        for (int y = 0; y < b.GetHeight(); ++y)
            all.insert(all.end(), b.Row(y), b.Row(y) + b.GetWidth());
        return all;
    }

    // The whole destination must equal the expected picture: the area changed as the rules say,
    // everything around it untouched.
    void ExpectPicture(const std::vector<WORD>& expected, const char* what, int round)
    {
        // ASSERT_EQ leaves only this helper, so a bad round reports its first wrong pixel and the
        // test goes on with the next round.
        const std::vector<WORD> got = Snapshot(m_dst);
        for (size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i], expected[i]) << what << " round " << round << " pixel " << i % kSize << ","
                                           << i / kSize;
        }
    }

    // The fixed seed makes failures repeatable. Adding or reordering draws changes every picture
    // that follows.
    std::mt19937 m_rng{4501};
    CKQMemBitmap m_src, m_dst, m_map;
};

TEST_F(BlendRules, BlendAndKeyedBlendFollowThePairAndSingleRules)
{
    for (int round = 0; round < 700; ++round) {
        const WORD key = WORD(m_rng());
        Fill(m_src, key);
        Fill(m_dst, key);
        const Area r = PickArea(round);
        const int alpha = PickAlpha();
        const bool keyed = round % 2 == 1;
        m_src.SetTransparentColor565(key);
        std::vector<WORD> expected = Snapshot(m_dst);
        for (int y = 0; y < r.h; ++y) {
            const WORD* s = m_src.Row(r.sy + y) + r.sx;
            std::vector<bool> skip(size_t(r.w), false);
            // The key is looked for in the source, so a destination pixel that happens to equal it
            // is still blended.
            for (int i = 0; i < r.w && keyed; ++i)
                skip[size_t(i)] = s[i] == key;
            BlendRow(s, 0, &expected[size_t(r.dy + y) * kSize + size_t(r.dx)], r.w, alpha & 255, skip);
        }
        const RECT source{r.sx, r.sy, r.sx + r.w, r.sy + r.h};
        ASSERT_TRUE(keyed ? m_dst.TransparentBlendFrom(&m_src, &source, r.dx, r.dy, alpha)
                          : m_dst.BlendFrom(&m_src, &source, r.dx, r.dy, alpha));
        ExpectPicture(expected, keyed ? "keyed blend" : "blend", round);
    }
}

TEST_F(BlendRules, TintFollowsThePairAndSingleRulesAroundKeyPixels)
{
    for (int round = 0; round < 700; ++round) {
        const WORD key = WORD(m_rng());
        Fill(m_dst, key);
        m_dst.SetTransparentColor565(key);
        const Area r = PickArea(round);
        const int alpha = PickAlpha();
        const COLORREF colour = RGB(m_rng() % 256, m_rng() % 256, m_rng() % 256);
        const bool skipKey = round % 2 == 1;
        std::vector<WORD> expected = Snapshot(m_dst);
        for (int y = 0; y < r.h; ++y) {
            WORD* d = &expected[size_t(r.dy + y) * kSize + size_t(r.dx)];
            // Here the key is looked for in the destination. The row's mask is complete before
            // BlendRow writes, so a pixel that blends into the key's value cannot be mistaken for
            // a key pixel.
            std::vector<bool> skip(size_t(r.w), false);
            for (int i = 0; i < r.w && skipKey; ++i)
                skip[size_t(i)] = d[i] == key;
            BlendRow(nullptr, ColorTo565(colour), d, r.w, alpha & 255, skip);
        }
        const RECT area{r.dx, r.dy, r.dx + r.w, r.dy + r.h};
        ASSERT_TRUE(m_dst.TintRect(colour, &area, alpha, skipKey));
        ExpectPicture(expected, skipKey ? "keyed tint" : "tint", round);
    }
}

TEST_F(BlendRules, AlphaCopyWeighsEachChannelByTheMap)
{
    for (int round = 0; round < 700; ++round) {
        Fill(m_src, 0x1234);
        Fill(m_dst, 0x1234);
        // 0x8410 holds 16, 32 and 16, the lowest channel values at which AlphaCopy adds the low
        // bits, so every map has many pixels on that threshold.
        Fill(m_map, 0x8410);
        const Area r = PickArea(round);
        std::vector<WORD> expected = Snapshot(m_dst);
        for (int y = 0; y < r.h; ++y) {
            for (int i = 0; i < r.w; ++i) {
                WORD& d = expected[size_t(r.dy + y) * kSize + size_t(r.dx + i)];
                d = AlphaCopy(m_map.Row(r.sy + y)[r.sx + i], m_src.Row(r.sy + y)[r.sx + i], d);
            }
        }
        const RECT source{r.sx, r.sy, r.sx + r.w, r.sy + r.h};
        ASSERT_TRUE(m_dst.AlphaCopyFrom(&m_map, &m_src, &source, r.dx, r.dy));
        ExpectPicture(expected, "alpha copy", round);
    }
}

// Every (map, source, destination) value of the green channel, and with it every red and blue
// triple, through the alpha-copy row: the row forms each channel's step in place in the word, and
// a wrong bit there shows only for some weights and differences.
TEST(BlendRulesWhole, AlphaCopyRowTakesEveryChannelTriple)
{
    constexpr int kTriples = 64 * 64 * 64;
    std::vector<WORD> map(kTriples + 1), src(kTriples + 1), dst(kTriples + 1), expected(kTriples + 1);
    // The 18 bits of t are the green triple: map, source and destination at 6 bits each. Red takes
    // the low 15 bits and blue the high 15, so each of their triples comes up eight times. For t =
    // 200000, green is (48, 53, 0), red (3, 10, 0) and blue (24, 13, 8).
    for (int t = 0; t < kTriples; ++t) {
        const int red = t % 32768, blue = (t / 8) % 32768;
        const int m[3] = {red >> 10, t >> 12, blue >> 10};
        const int s[3] = {(red >> 5) & 31, (t >> 6) & 63, (blue >> 5) & 31};
        const int d[3] = {red & 31, t & 63, blue & 31};
        // One word in: rows start at an odd column.
        map[size_t(t) + 1] = Join(m);
        src[size_t(t) + 1] = Join(s);
        dst[size_t(t) + 1] = Join(d);
        expected[size_t(t) + 1] = AlphaCopy(Join(m), Join(s), Join(d));
    }
    Blend565::AlphaCopyRow(map.data() + 1, src.data() + 1, dst.data() + 1, kTriples);
    for (int t = 1; t <= kTriples; ++t)
        ASSERT_EQ(dst[size_t(t)], expected[size_t(t)]) << "map " << map[size_t(t)] << " source " << src[size_t(t)];
}

TEST_F(BlendRules, AddsSaturateEachChannelAndSkipKeyPixels)
{
    for (int round = 0; round < 700; ++round) {
        const WORD key = WORD(m_rng());
        Fill(m_src, key);
        Fill(m_dst, key);
        m_src.SetTransparentColor565(key);
        const Area r = PickArea(round);
        // The round modulo 4 selects the routine: 0 plain, 1 keyed, 2 scaled, 3 keyed and scaled.
        // The factor is drawn in every case but used only by the scaled ones.
        const bool keyed = round % 2 == 1;
        const bool scaled = round % 4 >= 2;
        const int factor = PickAlpha();
        std::vector<WORD> expected = Snapshot(m_dst);
        for (int y = 0; y < r.h; ++y) {
            for (int i = 0; i < r.w; ++i) {
                const WORD s = m_src.Row(r.sy + y)[r.sx + i];
                WORD& d = expected[size_t(r.dy + y) * kSize + size_t(r.dx + i)];
                if (!(keyed && s == key))
                    d = Add(s, d, scaled ? factor & 255 : -1);
            }
        }
        const RECT source{r.sx, r.sy, r.sx + r.w, r.sy + r.h};
        if (scaled) {
            ASSERT_TRUE(keyed ? m_dst.TransparentAddScaledFrom(&m_src, &source, r.dx, r.dy, factor)
                              : m_dst.AddScaledFrom(&m_src, &source, r.dx, r.dy, factor));
        } else {
            ASSERT_TRUE(keyed ? m_dst.TransparentAddFrom(&m_src, &source, r.dx, r.dy)
                              : m_dst.AddFrom(&m_src, &source, r.dx, r.dy));
        }
        ExpectPicture(expected, scaled ? "scaled add" : "add", round);
    }
}

}  // namespace
