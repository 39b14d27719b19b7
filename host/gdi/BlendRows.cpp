#include "host/gdi/BlendRows.h"

#include <vector>

namespace {

// v / 255 rounded to the nearest, exact for every v up to 255 x 255, without leaving 16 bits.
inline WORD Div255(WORD v)
{
    WORD t = WORD(v + 128);
    return WORD(WORD(t + (t >> 8)) >> 8);
}

} // namespace

// The compositor blends whole screens: wider vectors where the processor has them.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TORVA_BLEND_CLONES [[gnu::target_clones("avx2", "default")]]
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
    BYTE* db = reinterpret_cast<BYTE*>(d);
    const BYTE* sb = reinterpret_cast<const BYTE*>(s);
    const WORD wc = WORD(c);
    // First each byte's destination weight, then one element-wise pass the compiler vectorises.
    thread_local std::vector<WORD> weights;
    weights.resize(size_t(n) * 4);
    WORD* w = weights.data();
    for (LONG i = 0; i < n; ++i) {
        WORD inv = WORD(255 - Div255(WORD(sb[4 * i + 3] * wc)));
        w[4 * i] = w[4 * i + 1] = w[4 * i + 2] = w[4 * i + 3] = inv;
    }
    for (LONG j = 0; j < n * 4; ++j) {
        WORD v = WORD(Div255(WORD(sb[j] * wc)) + Div255(WORD(db[j] * w[j])));
        db[j] = BYTE(v > 255 ? 255 : v);
    }
}
