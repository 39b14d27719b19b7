#include "host/gdi/BlendRows.h"

#include <cstring>

namespace {

// v / 255 rounded to the nearest, exact for every v up to 255 x 255: (t + t / 256) / 256 with
// t = v + 128, both divisions truncating, equals the high half of t x 257 (t + t / 256 is a whole
// number plus a fraction below 1, which crosses no multiple of 256).
inline WORD Div255(WORD v)
{
    const DWORD t = WORD(v + 128);
    return WORD((t * 257u) >> 16);
}

// The 16-bit screens' constant blend divides with the cheaper v / 255 that truncates.
inline WORD Div255Down(WORD v)
{
    return WORD(WORD(v + 1 + (v >> 8)) >> 8);
}

// Per-pixel alpha works on whole pixels, two channels in each 32-bit word (blue and red, green
// and alpha) in 16-bit halves: every product is at most 255 x 255 and every sum at most 510, so
// the halves never carry into each other, and the loops are plain 32-bit arithmetic the compiler
// widens.
constexpr DWORD kHalves = 0x00FF00FF;

// Div255 of both halves.
inline DWORD Div255Halves(DWORD v)
{
    const DWORD t = v + 0x00800080u;
    return ((t + ((t >> 8) & kHalves)) >> 8) & kHalves;
}

// Both halves capped at 255 (a half of 256 or more has its bit 8 set).
inline DWORD SaturateHalves(DWORD v)
{
    const DWORD over = v & 0x01000100u;
    return (v | (over - (over >> 8))) & kHalves;
}

// s x c / 255 + d x (255 - sa x c / 255) / 255 on the two channels of each half; s x c / 255 is s
// itself when c is 255.
template <bool Opaque>
inline DWORD OverHalves(DWORD s, DWORD d, DWORD c, DWORD inv)
{
    const DWORD source = Opaque ? s : Div255Halves(s * c);
    return SaturateHalves(source + Div255Halves(d * inv));
}

inline DWORD DestinationWeight(DWORD s, DWORD c)
{
    const DWORD t = (s >> 24) * c + 128;
    return 255 - ((t + (t >> 8)) >> 8);
}

// One channel of a premultiplied pixel over the destination, in a 16-bit lane.
template <bool Opaque>
inline WORD OverChannel(WORD s, WORD d, WORD c, WORD inv)
{
    const WORD v = WORD((Opaque ? s : Div255(WORD(s * c))) + Div255(WORD(d * inv)));
    return v > 255 ? 255 : v;
}

// Eight pixels at a time in the compiler's portable vectors: every byte of a pixel, its alpha
// included, takes the same formula, so the bytes go through 16-bit lanes side by side and the
// final sum saturates bytewise. The scalar loop below finishes the row (and is the reference).
typedef BYTE Bytes32 __attribute__((vector_size(32)));
typedef WORD Words32 __attribute__((vector_size(64)));

// a x b / 255 rounded, bytewise (a macro: vectors passed to functions change the calling
// convention between the processor variants this file is built for).
#define TORVA_TIMES_BYTES(a, b)                                                                    \
    ({                                                                                             \
        const Words32 t_ = __builtin_convertvector(a, Words32) * __builtin_convertvector(b, Words32) + 128; \
        __builtin_convertvector((t_ + (t_ >> 8)) >> 8, Bytes32);                                   \
    })

template <bool Opaque>
[[gnu::always_inline]] inline LONG BlendVectorsAlpha32(DWORD* d, const DWORD* s, LONG n, DWORD c)
{
    constexpr LONG kStep = LONG(sizeof(Bytes32) / sizeof(DWORD));
    Bytes32 constant;
    for (int j = 0; j < 32; ++j)
        constant[j] = BYTE(c);
    LONG i = 0;
    for (; i + kStep <= n; i += kStep) {
        Bytes32 sv, dv;
        std::memcpy(&sv, s + i, sizeof(sv));
        std::memcpy(&dv, d + i, sizeof(dv));
        Bytes32 alpha = __builtin_shufflevector(sv, sv, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 19, 19, 19,
                                                19, 23, 23, 23, 23, 27, 27, 27, 27, 31, 31, 31, 31);
        if (!Opaque) {
            alpha = TORVA_TIMES_BYTES(alpha, constant);
            sv = TORVA_TIMES_BYTES(sv, constant);
        }
        const Bytes32 weight = 255 - alpha;
        const Bytes32 sum = sv + TORVA_TIMES_BYTES(dv, weight);
        const Bytes32 out = sum | Bytes32(sum < sv);
        std::memcpy(d + i, &out, sizeof(out));
    }
    return i;
}

template <bool Opaque>
[[gnu::always_inline]] inline void BlendPixelsAlpha32(DWORD* d, const DWORD* s, LONG n, DWORD c)
{
    for (LONG i = BlendVectorsAlpha32<Opaque>(d, s, n, c); i < n; ++i) {
        const DWORD inv = Opaque ? 255 - (s[i] >> 24) : DestinationWeight(s[i], c);
        const DWORD rb = OverHalves<Opaque>(s[i] & kHalves, d[i] & kHalves, c, inv);
        const DWORD ag = OverHalves<Opaque>((s[i] >> 8) & kHalves, (d[i] >> 8) & kHalves, c, inv);
        d[i] = rb | ag << 8;
    }
}

// The destination widened to 8 bits per channel (top bits repeated below), blended as
// BlendRowAlpha32 blends, truncated back. One channel to a 16-bit lane; with c at 255 the
// source's own alpha gives the weight (sa x 255 / 255 is sa).
template <bool Opaque>
[[gnu::always_inline]] inline void BlendPixelsAlpha32To565(WORD* d, const DWORD* s, LONG n, DWORD c)
{
    const WORD wc = WORD(c);
    for (LONG i = 0; i < n; ++i) {
        const DWORD sp = s[i];
        const WORD w = d[i];
        const WORD sa = WORD(sp >> 24);
        const WORD inv = WORD(255 - (Opaque ? sa : Div255(WORD(sa * wc))));
        const WORD r5 = w >> 11, g6 = (w >> 5) & 63, b5 = w & 31;
        const WORD r = OverChannel<Opaque>(WORD((sp >> 16) & 0xFF), WORD(r5 << 3 | r5 >> 2), wc, inv);
        const WORD g = OverChannel<Opaque>(WORD((sp >> 8) & 0xFF), WORD(g6 << 2 | g6 >> 4), wc, inv);
        const WORD b = OverChannel<Opaque>(WORD(sp & 0xFF), WORD(b5 << 3 | b5 >> 2), wc, inv);
        d[i] = WORD(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    }
}

} // namespace

// The compositor blends whole screens: wider vectors where the processor has them. Not under
// ThreadSanitizer: the clones' resolver runs before its runtime is up.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define TORVA_BLEND_CLONES [[gnu::target_clones("arch=x86-64-v4", "avx2", "default")]]
#else
#define TORVA_BLEND_CLONES
#endif

TORVA_BLEND_CLONES void BlendRowConst32(DWORD* d, const DWORD* s, LONG n, DWORD a)
{
    BYTE* db = reinterpret_cast<BYTE*>(d);
    const BYTE* sb = reinterpret_cast<const BYTE*>(s);
    const WORD wa = WORD(a), wb = WORD(255 - a);
    for (LONG i = 0; i < n * 4; ++i)
        db[i] = BYTE(Div255(WORD(sb[i] * wa + db[i] * wb)));
}

TORVA_BLEND_CLONES void BlendRowAlpha32(DWORD* d, const DWORD* s, LONG n, DWORD c)
{
    if (c == 255)
        BlendPixelsAlpha32<true>(d, s, n, c);
    else
        BlendPixelsAlpha32<false>(d, s, n, c);
}

TORVA_BLEND_CLONES void BlendRowConst565(WORD* d, const WORD* s, LONG n, DWORD a)
{
    const WORD wa = WORD(a), wb = WORD(255 - a);
    for (LONG i = 0; i < n; ++i) {
        const WORD sp = s[i], dp = d[i];
        const WORD r = Div255Down(WORD((sp >> 11) * wa + (dp >> 11) * wb));
        const WORD g = Div255Down(WORD(((sp >> 5) & 63) * wa + ((dp >> 5) & 63) * wb));
        const WORD b = Div255Down(WORD((sp & 31) * wa + (dp & 31) * wb));
        d[i] = WORD((r << 11) | (g << 5) | b);
    }
}

TORVA_BLEND_CLONES void BlendRowAlpha32To565(WORD* d, const DWORD* s, LONG n, DWORD c)
{
    if (c == 255)
        BlendPixelsAlpha32To565<true>(d, s, n, c);
    else
        BlendPixelsAlpha32To565<false>(d, s, n, c);
}
