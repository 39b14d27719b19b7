// The back buffer of the small table windows: a surface of the asked size, a remake that replaces
// it, and a failed make that keeps nothing and says so in the log.

#include "client/windows/MemorySurface.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(MemorySurfaceTest, MakesRemakesAndFailsWithALogLineAndNothingKept)
{
    CMemorySurface surface;
    EXPECT_EQ(surface.Dc(), nullptr);
    ASSERT_TRUE(surface.Make(24, 16, "CTest::Make"));
    HDC first = surface.Dc();
    ASSERT_NE(first, nullptr);
    SetPixel(first, 23, 15, RGB(10, 200, 30));
    EXPECT_EQ(GetPixel(first, 23, 15), RGB(10, 200, 30));
    EXPECT_EQ(GetPixel(first, 24, 15), CLR_INVALID) << "outside the surface";

    ASSERT_TRUE(surface.Make(40, 30, "CTest::Make"));
    SetPixel(surface.Dc(), 39, 29, RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(surface.Dc(), 39, 29), RGB(1, 2, 3)) << "the remade surface has the new size";

    CLogCapture log;
    EXPECT_FALSE(surface.Make(-1, 4, "CTest::Make"));
    EXPECT_EQ(surface.Dc(), nullptr);
    EXPECT_TRUE(log.Contains("【CTest::Make】CreateCompatibleBitmap(-1,4) Error!"));
    surface.Free();  // freeing an empty surface is harmless
    EXPECT_EQ(surface.Dc(), nullptr);
}

}  // namespace
