/*
 * Checks raster operations by running them on small canvases and comparing the stored pixels with
 * results computed from the pattern, source and destination values. The first two tests are
 * table-driven and work on whole 32-bit pixels, the top byte included. The others cover 16-bit
 * words, hatch brushes and the drawing mode of pens. Brushes and pens are selected before drawing
 * and swapped out again before they are deleted.
 */
#include "GdiTestUtil.h"

#include <gtest/gtest.h>

namespace {

// One operation with a function that computes the expected pixel from pattern, source and
// destination. The lambdas in the table capture nothing, which is what lets them convert to a
// plain function pointer.
struct RopCase {
    const char* name;
    DWORD rop;
    DWORD (*expect)(DWORD p, DWORD s, DWORD d);
};

// Pixels hold red in bits 16..23 while a COLORREF holds it in bits 0..7, so the bytes stand in the
// opposite order to the brush colour's own value.
const DWORD kP = 0x000FCCF0;  // pattern: solid brush RGB(0x0F, 0xCC, 0xF0)
const DWORD kS = 0x00AA33FF;
const DWORD kD = 0x005566C3;

// Bits 16..23 of a code are a truth table indexed by the bits P, S, D. SRCAND has 0x88 there: ones
// at entries 3 and 7, where S and D are both 1. For SRCERASE the low byte comes out as 0xFF &
// ~0xC3 = 0x3C.
const RopCase kCases[] = {
    {"SRCCOPY", SRCCOPY, [](DWORD, DWORD s, DWORD) { return s; }},
    {"SRCAND", SRCAND, [](DWORD, DWORD s, DWORD d) { return s & d; }},
    {"SRCPAINT", SRCPAINT, [](DWORD, DWORD s, DWORD d) { return s | d; }},
    {"SRCINVERT", SRCINVERT, [](DWORD, DWORD s, DWORD d) { return s ^ d; }},
    {"SRCERASE", SRCERASE, [](DWORD, DWORD s, DWORD d) { return s & ~d ; }},
    {"NOTSRCCOPY", NOTSRCCOPY, [](DWORD, DWORD s, DWORD) { return ~s ; }},
    {"NOTSRCERASE", NOTSRCERASE, [](DWORD, DWORD s, DWORD d) { return ~(s | d) ; }},
    {"MERGECOPY", MERGECOPY, [](DWORD p, DWORD s, DWORD) { return p & s; }},
    {"MERGEPAINT", MERGEPAINT, [](DWORD, DWORD s, DWORD d) { return (~s | d) ; }},
    {"PATCOPY", PATCOPY, [](DWORD p, DWORD, DWORD) { return p; }},
    {"PATPAINT", PATPAINT, [](DWORD p, DWORD s, DWORD d) { return (p | ~s | d) ; }},
    {"PATINVERT", PATINVERT, [](DWORD p, DWORD, DWORD d) { return p ^ d; }},
    {"DSTINVERT", DSTINVERT, [](DWORD, DWORD, DWORD d) { return ~d ; }},
    {"BLACKNESS", BLACKNESS, [](DWORD, DWORD, DWORD) { return DWORD(0); }},
    {"WHITENESS", WHITENESS, [](DWORD, DWORD, DWORD) { return ~DWORD(0); }},
    // A ternary code outside the named ones: P ? S : D (0xCA), used for masked copies.
    {"PSDPxax", 0x00CA0749, [](DWORD p, DWORD s, DWORD d) { return (p & s) | (~p & d); }},
};

}  // namespace

TEST(GdiRasterOp, EveryOperationGivesTheBitwiseResultIn32Bits)
{
    for (const RopCase& c : kCases) {
        CCanvas src(3, 2, 32), dst(3, 2, 32);
        src.Fill32(kS);
        dst.Fill32(kD);
        HBRUSH brush = CreateSolidBrush(RGB(0x0F, 0xCC, 0xF0));
        HGDIOBJ old = SelectObject(dst.dc(), brush);
        // The target starts at x 1, so column 0 must keep kD and shows any write outside the
        // rectangle.
        ASSERT_TRUE(BitBlt(dst.dc(), 1, 0, 2, 2, src.dc(), 0, 0, c.rop)) << c.name;
        // Operations act on the whole pixel, the alpha byte too (a brush brings 0 there).
        EXPECT_EQ(dst.Px32(1, 1), c.expect(kP, kS, kD)) << c.name;
        EXPECT_EQ(dst.Px32(0, 0), kD) << c.name << ": outside the rectangle";
        // The brush has to leave the DC before it is deleted, as a selected object must not be
        // destroyed.
        SelectObject(dst.dc(), old);
        DeleteObject(brush);
    }
}

// The alpha byte of the destination goes through the operation: an inverting pattern keeps it,
// inverting the destination inverts it, whiteness sets it.
TEST(GdiRasterOp, AlphaByteOfThirtyTwoBitPixelsFollowsTheOperation)
{
    // The destination's top byte is 0x80 and the brush's is 0. PATINVERT therefore gives
    // 0x805AAA33, with the top byte kept, and DSTINVERT gives 0x7FAA993C.
    struct Case {
        const char* name;
        DWORD rop;
        DWORD expected;
    } cases[] = {
        {"PATINVERT", PATINVERT, 0x80000000 | (kP ^ 0x005566C3)},
        {"DSTINVERT", DSTINVERT, ~DWORD(0x805566C3)},
        {"WHITENESS", WHITENESS, 0xFFFFFFFF},
        {"BLACKNESS", BLACKNESS, 0},
        {"PATCOPY", PATCOPY, kP},
    };
    for (const Case& c : cases) {
        CCanvas dst(2, 2, 32);
        dst.Fill32(0x805566C3);
        HBRUSH brush = CreateSolidBrush(RGB(0x0F, 0xCC, 0xF0));
        HGDIOBJ old = SelectObject(dst.dc(), brush);
        ASSERT_TRUE(PatBlt(dst.dc(), 0, 0, 2, 2, c.rop)) << c.name;
        EXPECT_EQ(dst.Px32(1, 1), c.expected) << c.name;
        SelectObject(dst.dc(), old);
        DeleteObject(brush);
    }
}

TEST(GdiRasterOp, SixteenBitOperationsWorkOnTheWords)
{
    CCanvas src(1, 1, 16), dst(1, 1, 16);
    src.Px16(0, 0) = 0xF0F0;
    struct {
        DWORD rop;
        WORD expect;
    } cases[] = {{SRCAND, 0x3030}, {SRCPAINT, 0xF3F3}, {SRCINVERT, 0xC3C3}, {NOTSRCCOPY, 0x0F0F}, {SRCCOPY, 0xF0F0}};
    for (auto& c : cases) {
        // Reset for each case, since the previous operation has overwritten the pixel. For example
        // 0xF0F0 ^ 0x3333 = 0xC3C3.
        dst.Px16(0, 0) = 0x3333;
        BitBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, c.rop);
        EXPECT_EQ(dst.Px16(0, 0), c.expect) << std::hex << c.rop;
    }
}

TEST(GdiRasterOp, PatBltRefusesSourceOperationsAndTilesHatchBrushes)
{
    CCanvas c(8, 8, 32);
    // PatBlt has no source DC, so an operation that reads a source is refused.
    EXPECT_FALSE(PatBlt(c.dc(), 0, 0, 8, 8, SRCCOPY));
    HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, RGB(255, 0, 0));
    SelectObject(c.dc(), hatch);
    SetBkColor(c.dc(), RGB(0, 0, 255));
    PatBlt(c.dc(), 0, 0, 8, 8, PATCOPY);
    // The 8x8 hatch tile has one line of 8 pixels. The other 56 take the background colour,
    // because a new DC has the OPAQUE background mode.
    EXPECT_EQ(c.Count32(0x00FF0000), 8);  // one red line
    EXPECT_EQ(c.Count32(0x000000FF), 56);
    SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(hatch);
}

TEST(GdiRasterOp, SetRop2AppliesToPens)
{
    CCanvas c(4, 1, 32);
    c.Fill32(0x00FF00FF);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(c.dc(), pen);
    SetROP2(c.dc(), R2_XORPEN);
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 4, 0);
    // White XOR magenta: 0xFFFFFF ^ 0xFF00FF = 0x00FF00.
    EXPECT_EQ(c.Px32(0, 0), 0x0000FF00u);
    SetROP2(c.dc(), R2_NOT);
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 2, 0);
    // Pixel 1 was green after the first line, and inverting its colour brings magenta back. The
    // expected top byte stays 0 for pens, whereas DSTINVERT in the blit test inverts it.
    EXPECT_EQ(c.Px32(1, 0), 0x00FF00FFu);
    // Drawing modes run from 1 to 16, and 0 reports failure.
    EXPECT_EQ(SetROP2(c.dc(), 99), 0);
    SelectObject(c.dc(), old);
    DeleteObject(pen);
}
