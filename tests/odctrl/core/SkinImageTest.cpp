// The skin image: loading strips, grids and GIF files, the three draw modes, keys and regions, and
// the animation on the owner's timer or on its worker thread.

#include "odctrl/core/ODSkinImage.h"
#include "host/afx/Wnd.h"
#include "host/afx/WinApp.h"
#include "host/gdi/SurfaceDC.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"
#include "tests/uikit/images/GifBuilder.h"
#include "uikit/images/Color565.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>
#include <thread>

namespace {

constexpr COLORREF kGrey = RGB(200, 200, 200);
constexpr COLORREF kKey = RGB(255, 0, 255);
const COLORREF kCell[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};

// A strip of four 6 x 4 cells in red, green, blue, yellow; the outer column of every cell and the
// bottom-left pixel of the strip are the key colour.
HBITMAP MakeStrip()
{
    return MakeBitmap(24, 4, [](int x, int y) {
        if (x % 6 == 0 || (x == 0 && y == 3))
            return kKey;
        return kCell[x / 6];
    });
}

class SkinImageTest : public ::testing::Test {
protected:
    void SetUp() override { m_bitmap.Attach(MakeStrip()); }
    CBitmap m_bitmap;
    CODSkinImage m_image;
};

TEST_F(SkinImageTest, LoadRefusesBadArgumentsAndKeepsTheOldImage)
{
    EXPECT_FALSE(m_image.LoadBitmap(nullptr, -1, 4, 1, 1, 0, FALSE));
    ASSERT_TRUE(m_image.LoadBitmap(&m_bitmap, -1, 4, 2, 2, 10, FALSE));
    EXPECT_FALSE(m_image.LoadBitmap(&m_bitmap, -1, 4, 0, 1, 0, FALSE));
    EXPECT_FALSE(m_image.LoadBitmap(&m_bitmap, -1, 4, 1, 0, 0, FALSE));
    EXPECT_FALSE(m_image.LoadBitmap(&m_bitmap, -1, 4, 1, 1, -1, FALSE));
    EXPECT_FALSE(m_image.LoadBitmap(&m_bitmap, -1, 0, 1, 1, 0, FALSE));
    EXPECT_EQ(m_image.GetCount(), 2);
    EXPECT_EQ(m_image.GetFrameCount(), 2);
    EXPECT_EQ(m_image.GetFrameDelay(), 10);
    EXPECT_EQ(m_image.GetFrameSize().cx, 6);
    EXPECT_EQ(m_image.GetImageKind(), CODSkinImage::KIND_BITMAP);
    m_image.Free();
    EXPECT_TRUE(m_image.IsEmpty());
    EXPECT_EQ(m_image.GetCurrentFrame(), -1);
    EXPECT_EQ(m_image.GetFrameDelay(), 10);
}

TEST_F(SkinImageTest, EachStateDrawsItsCellOnce)
{
    ASSERT_TRUE(m_image.LoadBitmap(&m_bitmap, -1, 4, 4, 1, 0, FALSE));
    CCanvas canvas(40, 10);
    for (int state = 0; state < 4; ++state) {
        const RECT r{state * 8, 0, state * 8 + 30, 10};
        m_image.Draw(canvas.Cdc(), &r, state);
        EXPECT_EQ(canvas.At(state * 8 + 3, 2), kCell[state]) << state;
    }
    // Out of range states draw state 0; empty rectangles draw nothing.
    const RECT r{34, 0, 40, 10};
    m_image.Draw(canvas.Cdc(), &r, 9);
    EXPECT_EQ(canvas.At(36, 2), kCell[0]);
    const RECT empty{0, 6, 0, 10};
    m_image.Draw(canvas.Cdc(), &empty, 1);
    EXPECT_EQ(canvas.At(0, 8), kGrey);
    EXPECT_EQ(canvas.At(10, 8), kGrey);  // one copy: nothing below the cell
}

TEST_F(SkinImageTest, GridCellsAreFramesAcrossAndStatesDown)
{
    ASSERT_TRUE(m_image.LoadBitmap(&m_bitmap, -1, 0, 2, 2, 0, TRUE));
    EXPECT_EQ(m_image.GetFrameSize().cx, 12);
    EXPECT_EQ(m_image.GetFrameSize().cy, 2);
    CCanvas canvas(20, 4);
    const RECT r{0, 0, 20, 4};
    m_image.Draw(canvas.Cdc(), &r, 1);
    EXPECT_EQ(canvas.At(3, 0), kCell[0]);  // row 1 of the strip, frame 0
    EXPECT_EQ(canvas.At(8, 1), kCell[1]);
    EXPECT_EQ(canvas.At(3, 2), kGrey);
}

struct KeyCase {
    int key;
    int state;
    COLORREF edge;  // the cell's magenta column as drawn
    COLORREF body;  // the cell's own colour as drawn
};

class SkinImageKeys : public SkinImageTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SkinImageKeys, CornerKeysAndColourKeys)
{
    const KeyCase c = GetParam();
    ASSERT_TRUE(m_image.LoadBitmap(&m_bitmap, c.key, 4, 4, 1, 0, FALSE));
    EXPECT_EQ(m_image.IsTransparent(), c.key != -1);
    CCanvas canvas(10, 10);
    const RECT r{0, 0, 10, 10};
    m_image.Draw(canvas.Cdc(), &r, c.state);
    EXPECT_EQ(canvas.At(0, 1), c.edge);
    EXPECT_EQ(canvas.At(1, 1), c.body);
}

// Key 0 and 1 are the top-left and bottom-left pixels of the whole strip (magenta), 2 the
// top-right (yellow, the last cell's colour); any other value is a colour; -1 keeps every pixel.
INSTANTIATE_TEST_SUITE_P(Keys, SkinImageKeys,
                         ::testing::Values(KeyCase{-1, 0, kKey, kCell[0]}, KeyCase{0, 0, kGrey, kCell[0]},
                                           KeyCase{1, 1, kGrey, kCell[1]}, KeyCase{2, 3, kKey, kGrey},
                                           KeyCase{int(kKey), 2, kGrey, kCell[2]},
                                           KeyCase{int(kCell[1]), 1, kKey, kGrey}));

TEST_F(SkinImageTest, TiledAndStretchedDrawing)
{
    ASSERT_TRUE(m_image.LoadBitmap(&m_bitmap, 0, 4, 4, 1, 0, FALSE));
    m_image.SetDrawMode(CODSkinImage::DRAW_TILE);
    CCanvas canvas(40, 20);
    const RECT tile{0, 0, 20, 8};
    m_image.Draw(canvas.Cdc(), &tile, 1);
    EXPECT_EQ(canvas.At(6, 0), kGrey);  // key column of the second copy
    EXPECT_EQ(canvas.At(7, 5), kCell[1]);
    EXPECT_EQ(canvas.At(19, 7), kCell[1]);
    EXPECT_EQ(canvas.At(20, 7), kGrey);
    // A larger rectangle grows the cached picture; a smaller one reuses it.
    const RECT bigger{0, 10, 30, 20};
    m_image.Draw(canvas.Cdc(), &bigger, 1);
    EXPECT_EQ(canvas.At(29, 19), kCell[1]);
    m_image.SetDrawMode(CODSkinImage::DRAW_STRETCH);
    CCanvas stretched(40, 20);
    const RECT wide{0, 0, 36, 8};
    m_image.Draw(stretched.Cdc(), &wide, 2);
    EXPECT_EQ(stretched.At(3, 1), kGrey);  // the key column, six pixels wide now
    EXPECT_EQ(stretched.At(20, 6), kCell[2]);
    EXPECT_EQ(stretched.At(37, 6), kGrey);
    // Smaller than a cell: the cell at natural size from the corner.
    const RECT small{0, 12, 2, 14};
    m_image.Draw(stretched.Cdc(), &small, 3);
    EXPECT_EQ(stretched.At(5, 15), kCell[3]);
    stretched.Save("odctrl_skinimage_stretch");
}

// A freshly built tile picture: its key columns must show what lies below on either display
// depth, and a grown picture must too, not whatever the new pixels happened to hold.
TEST_F(SkinImageTest, TiledKeyColumnsShowTheBackgroundOnBothDepths)
{
    const int oldDepth = GdiGetScreenDepth();
    for (int depth : {32, 16}) {
        ASSERT_TRUE(GdiSetScreenDepth(depth));
        const COLORREF back = depth == 16 ? Color565ToColorRef(ColorTo565(kGrey)) : kGrey;
        CODSkinImage image;
        ASSERT_TRUE(image.LoadBitmap(&m_bitmap, int(kKey), 4, 4, 1, 0, FALSE));
        image.SetDrawMode(CODSkinImage::DRAW_TILE);
        for (const RECT& r : {RECT{0, 0, 14, 6}, RECT{0, 0, 26, 12}}) {
            CCanvas canvas(30, 14);
            image.Draw(canvas.Cdc(), &r, 2);
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    EXPECT_EQ(canvas.At(x, y), x % 6 == 0 ? back : kCell[2])
                        << "depth " << depth << " area " << r.right << " x " << r.bottom << " pixel " << x << ","
                        << y;
            if (depth == 16 && r.right == 26)
                canvas.Save("odctrl_skinimage_tile16");
        }
    }
    GdiSetScreenDepth(oldDepth);
}

TEST_F(SkinImageTest, RegionsFollowTheKeyAndTheMode)
{
    ASSERT_TRUE(m_image.LoadBitmap(&m_bitmap, 0, 4, 4, 1, 0, FALSE));
    const RECT r{10, 10, 22, 14};
    HRGN opaque = m_image.CreateRegionForRect(&r, 0);
    EXPECT_FALSE(PtInRegion(opaque, 10, 11));
    EXPECT_TRUE(PtInRegion(opaque, 11, 11));
    EXPECT_TRUE(PtInRegion(opaque, 33, 12));  // the whole strip, not one cell
    DeleteObject(opaque);
    HRGN mask = m_image.CreateMaskRegion(&r, 0);
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(PtInRegion(mask, 10, 11));
    EXPECT_FALSE(PtInRegion(mask, 11, 11));
    EXPECT_FALSE(PtInRegion(mask, 16, 11));  // one cell in size
    DeleteObject(mask);
    m_image.SetDrawMode(CODSkinImage::DRAW_TILE);
    mask = m_image.CreateMaskRegion(&r, 0);
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(PtInRegion(mask, 16, 11));
    EXPECT_FALSE(PtInRegion(mask, 17, 11));
    DeleteObject(mask);
    m_image.SetDrawMode(CODSkinImage::DRAW_STRETCH);
    EXPECT_EQ(m_image.CreateMaskRegion(&r, 0), nullptr);
    HRGN plain = m_image.CreateRegionForRect(&r, 0);
    RECT box{};
    EXPECT_EQ(GetRgnBox(plain, &box), SIMPLEREGION);
    EXPECT_TRUE(EqualRect(&box, &r));
    DeleteObject(plain);
}

TEST(SkinImageRegion, AStoredRegionOfManyRectanglesComesBackWhole)
{
    // A 60 x 60 checkerboard: 1800 one-pixel rectangles, more than one batch of the builder.
    CBitmap board;
    board.Attach(MakeBitmap(60, 60, [](int x, int y) { return (x + y) % 2 == 0 ? kKey : RGB(0, 0, 255); }));
    CODSkinImage image;
    ASSERT_TRUE(image.LoadBitmap(&board, int(kKey), 1, 1, 1, 0, FALSE));
    const RECT r{100, 200, 160, 260};
    HRGN opaque = image.CreateRegionForRect(&r, 0);
    int wrong = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            wrong += bool(PtInRegion(opaque, 100 + x, 200 + y)) != ((x + y) % 2 == 1);
    EXPECT_EQ(wrong, 0);
    DWORD size = GetRegionData(opaque, 0, nullptr);
    std::vector<BYTE> data(size);
    ASSERT_EQ(GetRegionData(opaque, size, reinterpret_cast<RGNDATA*>(data.data())), size);
    EXPECT_EQ(reinterpret_cast<RGNDATA*>(data.data())->rdh.nCount, 1800u);
    DeleteObject(opaque);
}

TEST_F(SkinImageTest, WithoutAKeyRegionsAreThePlainRectangle)
{
    ASSERT_TRUE(m_image.LoadBitmap(&m_bitmap, -1, 4, 4, 1, 0, FALSE));
    const RECT r{0, 0, 5, 5};
    EXPECT_EQ(m_image.CreateMaskRegion(&r, 0), nullptr);
    HRGN plain = m_image.CreateRegionForRect(&r, 0);
    EXPECT_TRUE(PtInRegion(plain, 0, 0));
    DeleteObject(plain);
}

// Two 4 x 4 frames: red and blue, the second 2 x 2 at (1, 1) over a green background, 50 ms.
std::string WriteTwoFrameGif(const CTempDir& dir)
{
    CGifBuilder gif(4, 4, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, 1);
    gif.GraphicControl(0, 5, false, 0);
    gif.Image(0, 0, 4, 4, std::vector<uint8_t>(16, 0));
    gif.GraphicControl(0, 0, false, 0);
    gif.Image(1, 1, 2, 2, std::vector<uint8_t>(4, 2));
    const CGifBuilder::Bytes bytes = gif.Finish();
    const std::string path = dir.Path() + "/two.gif";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    return path;
}

TEST(SkinImageFile, TwoFrameGifDrawsEachFrameOverItsBackground)
{
    CTempDir dir;
    const std::string path = "  " + WriteTwoFrameGif(dir) + " ";
    CODSkinImage image;
    ASSERT_TRUE(image.LoadAnimatedImage(path.c_str()));
    EXPECT_EQ(image.GetImageKind(), CODSkinImage::KIND_FILE);
    EXPECT_EQ(image.GetFrameCount(), 2);
    EXPECT_EQ(image.GetCount(), 1);
    EXPECT_EQ(image.GetFrameSize().cx, 4);
    CCanvas canvas(20, 10);
    const RECT r{0, 0, 4, 4};
    image.Draw(canvas.Cdc(), &r, 0);
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
    image.OnAnimationTimer();  // no owner: one frame on
    EXPECT_EQ(image.GetCurrentFrame(), 1);
    const RECT r2{10, 0, 14, 4};
    image.Draw(canvas.Cdc(), &r2, 0);
    EXPECT_EQ(canvas.At(10, 0), RGB(0, 255, 0));
    EXPECT_EQ(canvas.At(11, 1), RGB(0, 0, 255));
    canvas.Save("odctrl_skinimage_gif");
    EXPECT_FALSE(image.LoadAnimatedImage((dir.Path() + "/missing.gif").c_str()));
    EXPECT_TRUE(image.IsEmpty());
}

TEST(SkinImageAnimation, ASingleFrameNeverAnimates)
{
    CBitmap bitmap;
    bitmap.Attach(MakeStrip());
    CODSkinImage image;
    ASSERT_TRUE(image.LoadBitmap(&bitmap, -1, 4, 4, 1, 0, FALSE));
    EXPECT_FALSE(image.StartAnimation());
    EXPECT_FALSE(image.IsAnimating());
}

TEST(SkinImageAnimation, TheWorkerAdvancesOnTheManualClockAndJoinsPromptly)
{
    CManualClock clock;
    CBitmap bitmap;
    bitmap.Attach(MakeStrip());
    CODSkinImage image;
    ASSERT_TRUE(image.LoadBitmap(&bitmap, -1, 4, 1, 4, 10000, FALSE));
    ASSERT_TRUE(image.StartAnimation());
    const ULONGLONG start = clock.SleptTotal();
    for (int spin = 0; spin < 10000000 && clock.SleptTotal() < start + 30000; ++spin)
        std::this_thread::yield();
    EXPECT_GE(clock.SleptTotal(), start + 30000);
    // The worker is waiting out a 10 s frame; the request ends its wait at the next slice.
    EXPECT_TRUE(image.StopAnimation(FALSE));
    EXPECT_FALSE(image.IsAnimating());
    const int frame = image.GetCurrentFrame();
    EXPECT_GE(frame, 0);
    EXPECT_LT(frame, 4);
    EXPECT_EQ(image.GetCurrentFrame(), frame);  // stopped: nothing moves it any more
    ASSERT_TRUE(image.StartAnimation());
    EXPECT_TRUE(image.StopAnimation(TRUE));
    EXPECT_EQ(image.GetCurrentFrame(), 0);
}

TEST(SkinImageAnimation, TheOwnersTimerRepaintsOneCellInModeZero)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    owner.UpdateWindow();
    CBitmap bitmap;
    bitmap.Attach(MakeStrip());
    CODSkinImage image(&owner, 77, TRUE);
    ASSERT_TRUE(image.LoadBitmap(&bitmap, -1, 4, 1, 4, 0, FALSE));
    CCanvas canvas(60, 60);
    const RECT r{20, 20, 60, 60};
    image.Draw(canvas.Cdc(), &r, 0);
    ASSERT_TRUE(image.StartAnimation());
    EXPECT_EQ(image.OnAnimationTimer(), 0);
    EXPECT_EQ(image.GetCurrentFrame(), 1);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(owner.GetSafeHwnd(), &update, FALSE));
    EXPECT_EQ(update.left, 20);
    EXPECT_EQ(update.right, 26);
    EXPECT_EQ(update.bottom, 24);
    EXPECT_TRUE(image.StopAnimation(FALSE));
    EXPECT_EQ(image.GetCurrentFrame(), 1);
    owner.DestroyWindow();
}

}  // namespace
