#pragma once
// Row loops of the memory bitmap's blend, tint, alpha-copy and add rules on RGB565 words. Pairs
// count from the first pixel of the row given: a row of odd length ends with one pixel done
// alone. Each rule is written per 16-bit lane without branches so that the compiler widens the
// loops; the results are those of the per-channel rules below, bit for bit.
//
// Pair rule (blend, tint):    out = d + (((s - d + 64) x a) >> 8) - (a >> 2)
// Single rule:                out = d + floor((s - d) x a / 256)
// Alpha copy (weights per channel from the map pixel): the single rule with its own weight
// Add:                        out = min(d + s, channel maximum)
// Scaled add:                 out = min(d + floor(s x f / 256), channel maximum)

#include "host/base/windef.h"

namespace Blend565 {

// a is 0..255 throughout.
void BlendRow(const WORD* s, WORD* d, int n, int a);
// Pixels equal to key are skipped; the partner of a skipped pixel takes the single rule.
void KeyBlendRow(const WORD* s, WORD* d, int n, WORD key, int a);
// The blend of the constant colour c; with a key, destination pixels equal to it stay.
void TintRow(WORD c, WORD* d, int n, int a);
void KeyTintRow(WORD c, WORD* d, int n, WORD key, int a);
void AlphaCopyRow(const WORD* map, const WORD* s, WORD* d, int n);
void AddRow(const WORD* s, WORD* d, int n);
void KeyAddRow(const WORD* s, WORD* d, int n, WORD key);
// f is 0..255.
void AddScaledRow(const WORD* s, WORD* d, int n, int f);
void KeyAddScaledRow(const WORD* s, WORD* d, int n, WORD key, int f);

}  // namespace Blend565
