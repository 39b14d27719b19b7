/*
 * Checks the theme's pixel work on tiny bitmaps: plain and keyed copies, two mask blends, one
 * frame of an animated image, and window regions cut from a picture. A test usually paints a CBits
 * source, releases its bitmap so the theme can select it, lets the theme draw into a second CBits
 * used as the screen, and reads single pixels back. No theme folder is loaded; the fixture gives
 * the theme just a scratch DC.
 */
#include "client/theme/Theme.h"
#include "host/gdi/gdi.h"
#include "host/gdi/png.h"
#include "uikit/images/AnimImage.h"
#include "uikit/images/ImageLoaders.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A small 32-bit picture filled pixel by pixel, with a memory DC over it.
class CBits {
public:
    // The section is top-down with 32-bit pixels, so rows have no padding and pixel (x, y) is at y
    // * w + x. The DC's first bitmap is kept to be put back later.
    CBits(int w, int h, COLORREF fill) : m_w(w)
    {
        void* bits = nullptr;
        m_bitmap = CreateTopDownDIBSection(w, h, 32, &bits);
        m_bits = static_cast<DWORD*>(bits);
        m_dc = CreateCompatibleDC(nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                Set(x, y, fill);
    }
    ~CBits()
    {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    // A COLORREF holds red in its low byte, a 32-bit DIB pixel holds blue there: RGB(10, 20, 30)
    // is 0x001E140A as a COLORREF and is stored as 0x000A141E. There is no range check, so x and y
    // must lie in the picture.
    void Set(int x, int y, COLORREF c)
    {
        m_bits[y * m_w + x] = DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c);
    }
    COLORREF Get(int x, int y)
    {
        // GDI may hold drawing calls back in a batch; they must reach the bits before the memory
        // is read directly.
        GdiFlush();
        const DWORD p = m_bits[y * m_w + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Hands the bitmap over (it must not stay selected in this DC).
    HBITMAP Release()
    {
        // A bitmap can be selected into one DC at a time, and the theme selects this one into its
        // own. From here on the caller owns it and deletes it after drawing.
        SelectObject(m_dc, m_old);
        m_old = SelectObject(m_dc, CreateCompatibleBitmap(m_dc, 1, 1));
        HBITMAP out = m_bitmap;
        m_bitmap = static_cast<HBITMAP>(m_old);
        m_old = nullptr;
        return out;
    }
    HDC Dc() const { return m_dc; }

private:
    int m_w;
    HBITMAP m_bitmap = nullptr;
    DWORD* m_bits = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

class ThemeDrawTest : public ::testing::Test {
protected:
    void SetUp() override { theme.m_hMemDC = CreateCompatibleDC(nullptr); }
    CTheme theme;
};

TEST_F(ThemeDrawTest, BlitCopiesTheSourceArea)
{
    CBits source(4, 4, RGB(0, 0, 0));
    source.Set(2, 1, RGB(10, 20, 30));
    HBITMAP picture = source.Release();
    CBits screen(4, 4, RGB(200, 200, 200));
    // Source (2, 1) lands on screen (0, 0), so screen (1, 1) comes from source (3, 2), which is
    // black, and (2, 2) lies just past the 2 x 2 area.
    theme.Blit(screen.Dc(), 0, 0, 2, 2, picture, 2, 1, SRCCOPY);
    EXPECT_EQ(screen.Get(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(screen.Get(1, 1), RGB(0, 0, 0));
    EXPECT_EQ(screen.Get(2, 2), RGB(200, 200, 200));
    DeleteObject(picture);
}

TEST_F(ThemeDrawTest, KeyedCopyLeavesKeyPixelsOut)
{
    for (bool win9x : {false, true}) {
        theme.m_bWin9x = win9x;
        CBits source(3, 1, RGB(255, 0, 255));
        source.Set(1, 0, RGB(0, 128, 0));
        HBITMAP picture = source.Release();
        CBits screen(3, 1, RGB(40, 40, 40));
        theme.DrawTransparent(screen.Dc(), 0, 0, 3, 1, picture, 0, 0, RGB(255, 0, 255));
        EXPECT_EQ(screen.Get(0, 0), RGB(40, 40, 40)) << win9x;
        // The 16-bit path keeps 5-6-5 bits: 128 green survives as 130 at most.
        EXPECT_NEAR(GetGValue(screen.Get(1, 0)), 128, win9x ? 3 : 0);
        EXPECT_EQ(screen.Get(2, 0), RGB(40, 40, 40)) << win9x;
        DeleteObject(picture);
    }
}

TEST_F(ThemeDrawTest, TransparencyMaskWhiteKeepsTheScreen)
{
    // Mask blue bytes 255, 0 and 128 over image (200, 100, 50) and screen (10, 20, 30).
    CBits image(3, 1, RGB(200, 100, 50));
    CBits mask(3, 1, RGB(0, 0, 255));
    // Red and green differ from blue in the mask, so a blend that read the wrong channel would
    // give other values.
    mask.Set(1, 0, RGB(255, 255, 0));
    mask.Set(2, 0, RGB(0, 0, 128));
    HBITMAP imageBitmap = image.Release(), maskBitmap = mask.Release();
    CBits screen(3, 1, RGB(10, 20, 30));
    theme.BlendWithTransparencyMask(screen.Dc(), 0, 0, 3, 1, imageBitmap, 0, 0, maskBitmap, 0, 0);
    EXPECT_EQ(screen.Get(0, 0), RGB(9, 19, 29));  // (v * 255) >> 8 is v - 1
    EXPECT_EQ(screen.Get(1, 0), RGB(199, 99, 49));
    // Each channel is (image * (255 - mask) + screen * mask) >> 8. For red, 200 * 127 + 10 * 128 =
    // 26680, which shifts down to 104; green and blue come to 59 and 39.
    EXPECT_EQ(screen.Get(2, 0), RGB((200 * 127 + 10 * 128) >> 8, (100 * 127 + 20 * 128) >> 8, (50 * 127 + 30 * 128) >> 8));
    DeleteObject(imageBitmap);
    DeleteObject(maskBitmap);
}

TEST_F(ThemeDrawTest, OpacityMaskWhiteShowsTheImage)
{
    // Image at x 0-1, mask at x 2-3 of one bitmap.
    CBits both(4, 1, RGB(200, 100, 50));
    both.Set(2, 0, RGB(0, 0, 255));
    both.Set(3, 0, RGB(0, 0, 0));
    HBITMAP bitmap = both.Release();
    CBits screen(2, 1, RGB(10, 20, 30));
    theme.BlendWithOpacityMask(screen.Dc(), 0, 0, 2, 1, bitmap, 0, 0, 2, 0);
    // Here the mask weighs the image, the reverse of the transparency mask: 255 gives (200 * 255)
    // >> 8 = 199, and 0 turns the screen's 10 into 9.
    EXPECT_EQ(screen.Get(0, 0), RGB(199, 99, 49));
    EXPECT_EQ(screen.Get(1, 0), RGB(9, 19, 29));
    DeleteObject(bitmap);
}

TEST_F(ThemeDrawTest, BlendsTouchOnlyTheirArea)
{
    CBits image(2, 2, RGB(255, 255, 255));
    CBits mask(2, 2, RGB(0, 0, 0));
    HBITMAP imageBitmap = image.Release(), maskBitmap = mask.Release();
    CBits screen(4, 4, RGB(1, 2, 3));
    // The area covers x and y 1 to 2. Mask 0 gives the image full weight, (255 * 255) >> 8 = 254,
    // while pixels outside must not lose even that one step.
    theme.BlendWithTransparencyMask(screen.Dc(), 1, 1, 2, 2, imageBitmap, 0, 0, maskBitmap, 0, 0);
    EXPECT_EQ(screen.Get(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(screen.Get(3, 3), RGB(1, 2, 3));
    EXPECT_EQ(screen.Get(1, 1), RGB(254, 254, 254));
    EXPECT_EQ(screen.Get(2, 2), RGB(254, 254, 254));
    DeleteObject(imageBitmap);
    DeleteObject(maskBitmap);
}

// A GIF of 1 x 1 frames, frame i in palette colour i (colours 0-3 of a 4-entry table).
std::vector<BYTE> OnePixelGif(int frames, const BYTE palette[4][3])
{
    std::vector<BYTE> g = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x81, 0, 0};
    for (int i = 0; i < 4; ++i)
        g.insert(g.end(), palette[i], palette[i] + 3);
    for (int f = 0; f < frames; ++f) {
        g.insert(g.end(), {0x21, 0xF9, 4, 0, 10, 0, 0, 0});
        g.insert(g.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2});
        // Codes of 3 bits: clear (4), the pixel, end (5).
        const unsigned bits = 4u | unsigned(f % 4) << 3 | 5u << 6;
        // Codes are packed from the low bit up and stored low byte first. Frame 1 gives 4 + 8 +
        // 320 = 332, stored as 0x4C and 0x01; the 2 before them is the block's length and the 0
        // after them ends the data.
        g.insert(g.end(), {2, BYTE(bits & 0xFF), BYTE(bits >> 8), 0});
    }
    g.push_back(0x3B);
    return g;
}

TEST_F(ThemeDrawTest, AnimatedFrameIndexIsClampedToTheLastFrame)
{
    const BYTE colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    const BYTE white[4][3] = {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}};
    CAnimImage image, alpha;
    const std::vector<BYTE> pictureBytes = OnePixelGif(5, colours), alphaBytes = OnePixelGif(5, white);
    ASSERT_TRUE(image.LoadFromMemory(pictureBytes.data(), DWORD(pictureBytes.size()), 1));
    ASSERT_TRUE(alpha.LoadFromMemory(alphaBytes.data(), DWORD(alphaBytes.size()), 1));
    ASSERT_EQ(image.GetFrameCount(), 5);
    // Index 7 is past the five frames and must show frame 4. Frames 0 and 4 have the same red,
    // which is also what -1 has to show.
    const struct {
        int frame;
        COLORREF expected;  // frame 4 is colour 0 again (red); frame 2 blue
    } cases[] = {{7, RGB(255, 0, 0)}, {-1, RGB(255, 0, 0)}, {2, RGB(0, 0, 255)}, {1, RGB(0, 255, 0)}};
    for (const auto& c : cases) {
        CBits screen(3, 3, RGB(0, 0, 0));
        theme.DrawImageFrame(screen.Dc(), &image, &alpha, c.frame, 1, 1);
        const COLORREF got = screen.Get(1, 1);
        EXPECT_NEAR(GetRValue(got), GetRValue(c.expected), 8) << c.frame;
        EXPECT_NEAR(GetGValue(got), GetGValue(c.expected), 8) << c.frame;
        EXPECT_NEAR(GetBValue(got), GetBValue(c.expected), 8) << c.frame;
        EXPECT_EQ(screen.Get(0, 0), RGB(0, 0, 0)) << "only the image's area";
    }
}

bool InRegion(HRGN region, int x, int y)
{
    return PtInRegion(region, x, y) != FALSE;
}

TEST_F(ThemeDrawTest, RegionCutsKeyPixelsOnlyInTheCorners)
{
    const COLORREF key = RGB(255, 0, 255);
    CBits picture(20, 20, RGB(9, 9, 9));
    picture.Set(10, 10, key);  // middle: stays
    picture.Set(1, 1, key);    // corner square of size 3: cut
    picture.Set(18, 17, key);  // bottom-right square: cut
    picture.Set(4, 1, key);    // top edge, outside the squares: stays
    HBITMAP bitmap = picture.Release();
    // A pixel leaves the region only if it has the key colour and lies in a corner square: (0, 0)
    // fails the first test, (10, 10) the second.
    HRGN region = theme.RegionFromBitmap(bitmap, 3, key);
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(InRegion(region, 10, 10));
    EXPECT_FALSE(InRegion(region, 1, 1));
    EXPECT_FALSE(InRegion(region, 18, 17));
    EXPECT_TRUE(InRegion(region, 4, 1));
    EXPECT_TRUE(InRegion(region, 0, 0));
    EXPECT_FALSE(InRegion(region, 20, 20)) << "nothing outside the bitmap";
    DeleteObject(region);
    DeleteObject(bitmap);
}

TEST_F(ThemeDrawTest, CornerSizeZeroTestsOnlyTheCornerPixelsInside)
{
    const COLORREF key = RGB(255, 0, 255);
    CBits picture(5, 5, key);
    HBITMAP bitmap = picture.Release();
    HRGN region = theme.RegionFromBitmap(bitmap, 0, key);
    ASSERT_NE(region, nullptr);
    // With n = 0 the rule picks x in {0, 5} and y in {0, 5}: only (0, 0) lies in the bitmap.
    EXPECT_FALSE(InRegion(region, 0, 0));
    EXPECT_TRUE(InRegion(region, 4, 4));
    EXPECT_TRUE(InRegion(region, 4, 0));
    EXPECT_TRUE(InRegion(region, 0, 4));
    EXPECT_TRUE(InRegion(region, 2, 2));
    DeleteObject(region);
    DeleteObject(bitmap);
}

// The render thread blits through the scratch DC while the window thread cuts a window's region
// through it; neither may see the other's picture selected.
TEST_F(ThemeDrawTest, RenderThreadBlitsAndRegionCutsShareTheScratchDcSafely)
{
    const COLORREF key = RGB(255, 0, 255);
    CBits big(96, 96, RGB(1, 2, 3));
    HBITMAP large = big.Release();
    CBits small(6, 6, key);
    HBITMAP tiny = small.Release();
    std::thread render([&] {
        CBits screen(96, 96, RGB(0, 0, 0));
        for (int i = 0; i < 400; ++i)
            theme.Blit(screen.Dc(), 0, 0, 96, 96, large, 0, 0, SRCCOPY);
        EXPECT_EQ(screen.Get(95, 95), RGB(1, 2, 3));
    });
    // The large picture has no key pixel, so a region cut while it was selected would keep the
    // corner that the small, all-key picture must lose. Each pass checks for that.
    for (int i = 0; i < 400; ++i) {
        HRGN region = theme.RegionFromBitmap(tiny, 1, key);
        ASSERT_NE(region, nullptr);
        EXPECT_FALSE(InRegion(region, 0, 0)) << "the corner of the small picture is cut, pass " << i;
        EXPECT_TRUE(InRegion(region, 3, 3)) << "pass " << i;
        DeleteObject(region);
    }
    // The thread uses the large bitmap until it ends, so it is joined before the bitmaps are
    // deleted.
    render.join();
    DeleteObject(large);
    DeleteObject(tiny);
}

}  // namespace
