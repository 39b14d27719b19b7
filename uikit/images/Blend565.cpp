#include "uikit/images/Blend565.h"

#include <cstdint>
#include <cstring>

namespace {

using u16 = uint16_t;
using i16 = int16_t;

// Full-screen compositions: wider vectors where the processor has them.
// The keyed loops are inlined into each clone so that they widen with it. The tints and the keyed
// blends run faster with 512-bit vectors; the alpha copy and the adds, measured, run slower with
// them than with 256-bit ones, and have no such clone. Not under ThreadSanitizer: the clones'
// resolver runs before its runtime is up.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define TORVA_ROW_CLONES [[gnu::target_clones("avx2", "default")]]
#define TORVA_WIDE_ROW_CLONES [[gnu::target_clones("arch=x86-64-v4", "avx2", "default")]]
#define TORVA_ROW_INLINE [[gnu::always_inline]] inline
#else
#define TORVA_ROW_CLONES
#define TORVA_WIDE_ROW_CLONES
#define TORVA_ROW_INLINE inline
#endif

// The pair rule on all three channels. Every lane stays within 16 bits: the bias keeps the
// differences positive and (s - d + 64) x a is at most 127 x 255. Each channel's result lies
// between its d and s, so the channels add back into one word without carries; `bias` is a >> 2
// in every channel.
inline u16 PairRule(u16 s, u16 d, u16 a, u16 bias)
{
    const u16 r = u16(u16(u16((s >> 11) + 64 - (d >> 11)) * a) >> 8);
    const u16 g = u16(u16(u16(((s >> 5) & 63) + 64 - ((d >> 5) & 63)) * a) >> 8);
    const u16 b = u16(u16(u16((s & 31) + 64 - (d & 31)) * a) >> 8);
    return u16(d + u16(r << 11) + u16(g << 5) + b - bias);
}

u16 PairBias(int a)
{
    return u16((a >> 2) * 0x0821);
}

// d + floor(diff x weight / 256) on one channel: |diff x weight| is at most 63 x 255, so it fits
// a signed 16-bit lane and the arithmetic shift floors.
inline u16 Step(int diff, int weight)
{
    return u16(i16(i16(diff) * i16(weight)) >> 8);
}

// The single rule, one weight per channel; the steps may be negative and wrap back into range.
inline u16 SingleRule(u16 s, u16 d, int ar, int ag, int ab)
{
    const u16 r = Step((s >> 11) - (d >> 11), ar);
    const u16 g = Step(((s >> 5) & 63) - ((d >> 5) & 63), ag);
    const u16 b = Step((s & 31) - (d & 31), ab);
    return u16(d + u16(r << 11) + u16(g << 5) + b);
}

// The signed high half of a x b.
inline u16 MulHigh(i16 a, i16 b)
{
    return u16(i16((int(a) * int(b)) >> 16));
}

// The alpha map's weights: each channel widened to 8 bits, its low bits all copies of its top
// bit (taken by an arithmetic shift of the top bit across the lane). Each channel's step
// floor((s - d) x w / 256) is formed where the channel sits in the word, which saves the shifts
// down and back: red as the low half of (s - d) x 8w with the bits below the channel cleared,
// green as the high half of 32 (s - d) x 8w, blue as (s - d) x w shifted down (|products| fit
// 16 bits there).
inline u16 AlphaCopyRule(u16 m, u16 s, u16 d)
{
    const u16 red8 = u16(((m >> 5) & 0x7C0) | (u16(i16(m) >> 15) & 0x38));
    const u16 green8 = u16((m & 0x7E0) | (u16(i16(u16(m << 5)) >> 15) & 0x18));
    const u16 blue = u16(((m << 3) & 0xF8) | (u16(i16(u16(m << 11)) >> 15) & 7));
    const u16 r = u16(u16(u16((s >> 11) - (d >> 11)) * red8) & 0xF800);
    const u16 g = u16(MulHigh(i16((s & 0x7E0) - (d & 0x7E0)), i16(green8)) << 5);
    const u16 b = u16(i16(i16((s & 31) - (d & 31)) * i16(blue)) >> 8);
    return u16(d + r + g + b);
}

inline u16 Saturate(u16 v, u16 max)
{
    return v > max ? max : v;
}

// Channel sums saturated at the channel maximum; s is already scaled for the scaled add.
inline u16 AddChannels(u16 sr, u16 sg, u16 sb, u16 d)
{
    const u16 r = Saturate(u16(sr + (d >> 11)), 31);
    const u16 g = Saturate(u16(sg + ((d >> 5) & 63)), 63);
    const u16 b = Saturate(u16(sb + (d & 31)), 31);
    return u16((r << 11) | (g << 5) | b);
}

inline u16 AddRule(u16 s, u16 d)
{
    return AddChannels(s >> 11, (s >> 5) & 63, s & 31, d);
}

// s x f is at most 63 x 255.
inline u16 AddScaledRule(u16 s, u16 d, u16 f)
{
    return AddChannels(u16(u16((s >> 11) * f) >> 8), u16(u16(((s >> 5) & 63) * f) >> 8), u16(u16((s & 31) * f) >> 8),
                       d);
}

// Keyed rows go in blocks of whole pairs: which pixels are key pixels, which have a key pixel as
// partner (the two halves of each 32-bit pair swapped), then each pixel by its rule. Every pass
// is a plain loop.
constexpr int kKeyBlock = 256;

template <bool ConstantSource>
TORVA_ROW_INLINE void KeyedPairs(const WORD* s, WORD c, WORD* d, int n, const WORD* keyed, WORD key, int a, u16 bias)
{
    u16 skip[kKeyBlock];
    uint32_t partner[kKeyBlock / 2];
    for (int start = 0; start < n; start += kKeyBlock) {
        const int m = n - start < kKeyBlock ? n - start : kKeyBlock;
        for (int i = 0; i < m; ++i)
            skip[i] = keyed[start + i] == key ? 0xFFFF : 0;
        std::memcpy(partner, skip, size_t(m) * 2);
        for (int j = 0; j < m / 2; ++j)
            partner[j] = partner[j] >> 16 | partner[j] << 16;
        u16 alone[kKeyBlock];
        std::memcpy(alone, partner, size_t(m) * 2);
        WORD* dp = d + start;
        for (int i = 0; i < m; ++i) {
            const u16 sv = ConstantSource ? c : s[start + i];
            const u16 dv = dp[i];
            const u16 out = alone[i] ? SingleRule(sv, dv, a, a, a) : PairRule(sv, dv, u16(a), bias);
            dp[i] = skip[i] ? dv : out;
        }
    }
}

}  // namespace

namespace Blend565 {

TORVA_ROW_CLONES void BlendRow(const WORD* s, WORD* d, int n, int a)
{
    const u16 bias = PairBias(a);
    const int pairs = n & ~1;
    for (int i = 0; i < pairs; ++i)
        d[i] = PairRule(s[i], d[i], u16(a), bias);
    if (n & 1)
        d[n - 1] = SingleRule(s[n - 1], d[n - 1], a, a, a);
}

TORVA_WIDE_ROW_CLONES void KeyBlendRow(const WORD* s, WORD* d, int n, WORD key, int a)
{
    const u16 bias = PairBias(a);
    KeyedPairs<false>(s, 0, d, n & ~1, s, key, a, bias);
    if ((n & 1) && s[n - 1] != key)
        d[n - 1] = SingleRule(s[n - 1], d[n - 1], a, a, a);
}

TORVA_WIDE_ROW_CLONES void TintRow(WORD c, WORD* d, int n, int a)
{
    const u16 bias = PairBias(a);
    const int pairs = n & ~1;
    for (int i = 0; i < pairs; ++i)
        d[i] = PairRule(c, d[i], u16(a), bias);
    if (n & 1)
        d[n - 1] = SingleRule(c, d[n - 1], a, a, a);
}

TORVA_WIDE_ROW_CLONES void KeyTintRow(WORD c, WORD* d, int n, WORD key, int a)
{
    const u16 bias = PairBias(a);
    KeyedPairs<true>(nullptr, c, d, n & ~1, d, key, a, bias);
    if ((n & 1) && d[n - 1] != key)
        d[n - 1] = SingleRule(c, d[n - 1], a, a, a);
}

TORVA_ROW_CLONES void AlphaCopyRow(const WORD* map, const WORD* s, WORD* d, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = AlphaCopyRule(map[i], s[i], d[i]);
}

TORVA_ROW_CLONES void AddRow(const WORD* s, WORD* d, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = AddRule(s[i], d[i]);
}

TORVA_ROW_CLONES void KeyAddRow(const WORD* s, WORD* d, int n, WORD key)
{
    for (int i = 0; i < n; ++i)
        d[i] = s[i] == key ? d[i] : AddRule(s[i], d[i]);
}

TORVA_ROW_CLONES void AddScaledRow(const WORD* s, WORD* d, int n, int f)
{
    for (int i = 0; i < n; ++i)
        d[i] = AddScaledRule(s[i], d[i], u16(f));
}

TORVA_ROW_CLONES void KeyAddScaledRow(const WORD* s, WORD* d, int n, WORD key, int f)
{
    for (int i = 0; i < n; ++i)
        d[i] = s[i] == key ? d[i] : AddScaledRule(s[i], d[i], u16(f));
}

}  // namespace Blend565
