#pragma once
// Alpha blending of rows of 0xAARRGGBB pixels: the one routine behind AlphaBlend and the window
// compositor. Every division by 255 rounds to the nearest value; the loops are plain 16-bit
// arithmetic so the compiler vectorises them.

#include "host/base/windef.h"

// Constant alpha a (0..255): each of the four bytes becomes (s x a + d x (255 - a)) / 255.
void BlendRowConst32(DWORD* d, const DWORD* s, LONG n, DWORD a);
// Premultiplied source (alpha in the top byte) scaled by the constant alpha c: each byte, alpha
// included, becomes s x c / 255 + d x (255 - sa x c / 255) / 255, at most 255.
void BlendRowAlpha32(DWORD* d, const DWORD* s, LONG n, DWORD c);
