#pragma once
// RGB565 pixel words: red in bits 11-15, green in 5-10, blue in 0-4, little-endian in memory.

#include "host/base/windef.h"

// Truncates each channel (no rounding).
inline WORD ColorTo565(COLORREF color)
{
    const DWORD r = color & 0xFF;
    const DWORD g = (color >> 8) & 0xFF;
    const DWORD b = (color >> 16) & 0xFF;
    return WORD(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Repeats the top bits into the low bits, so full channels give 255.
inline COLORREF Color565ToColorRef(WORD word)
{
    const DWORD r5 = (word >> 11) & 0x1F;
    const DWORD g6 = (word >> 5) & 0x3F;
    const DWORD b5 = word & 0x1F;
    const DWORD r = (r5 << 3) | (r5 >> 2);
    const DWORD g = (g6 << 2) | (g6 >> 4);
    const DWORD b = (b5 << 3) | (b5 >> 2);
    return r | (g << 8) | (b << 16);
}

// Row bytes of a 16-bit picture: width x 2 rounded up to a multiple of 4.
inline int Stride565(int width)
{
    return (width * 2 + 3) & ~3;
}
