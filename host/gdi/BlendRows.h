#pragma once
// Alpha blending of rows of 0xAARRGGBB pixels, and of RGB565 destinations: the routines behind
// AlphaBlend and the window compositor. The loops are plain 16-bit arithmetic so the compiler
// vectorises them.

#include "host/base/windef.h"

// Constant alpha a (0..255): each of the four bytes becomes (s x a + d x (255 - a)) / 255, the
// division rounding to the nearest.
void BlendRowConst32(DWORD* d, const DWORD* s, LONG n, DWORD a);
// Premultiplied source (alpha in the top byte) scaled by the constant alpha c: each byte, alpha
// included, becomes s x c / 255 + d x (255 - sa x c / 255) / 255, at most 255, each division
// rounding to the nearest.
void BlendRowAlpha32(DWORD* d, const DWORD* s, LONG n, DWORD c);
// RGB565 onto RGB565 with constant alpha a: per channel (s x a + d x (255 - a)) / 255, the
// division truncating.
void BlendRowConst565(WORD* d, const WORD* s, LONG n, DWORD a);
// Premultiplied 0xAARRGGBB onto RGB565: the destination channels widened to 8 bits (top bits
// repeated below), blended as BlendRowAlpha32 blends, truncated back to 5, 6 and 5 bits.
void BlendRowAlpha32To565(WORD* d, const DWORD* s, LONG n, DWORD c);
