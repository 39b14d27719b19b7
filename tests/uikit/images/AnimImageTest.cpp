#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"
#include "tests/uikit/images/GifBuilder.h"
#include "tests/uikit/images/ImageTestUtil.h"
#include "uikit/images/AnimImage.h"
#include "uikit/images/ImageLibraries.h"

#include <gtest/gtest.h>

namespace {

const std::vector<uint32_t> kColors = {0xFF0000, 0x00FF00, 0x0000FF, 0x808080};
const WORD kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F;
const WORD kGrey = WORD((0x80 >> 3) << 11 | (0x80 >> 2) << 5 | (0x80 >> 3));

// 6 x 4, background grey: a red frame, a green 2 x 2 square at (1, 1) with the given disposal,
// a blue 2 x 2 square at (3, 0); delays 100 ms (the middle one as given).
std::vector<uint8_t> ThreeFrames(int middleDisposal, int middleDelay = 10)
{
    CGifBuilder gif(6, 4, kColors, 3);
    gif.GraphicControl(1, 10, false, 0);
    gif.Image(0, 0, 6, 4, std::vector<uint8_t>(24, 0));
    gif.GraphicControl(middleDisposal, middleDelay, false, 0);
    gif.Image(1, 1, 2, 2, std::vector<uint8_t>(4, 1));
    gif.GraphicControl(1, 10, false, 0);
    gif.Image(3, 0, 2, 2, std::vector<uint8_t>(4, 2));
    return gif.Finish();
}

WORD At(const CKQMemBitmap& picture, int x, int y)
{
    return picture.GetPixel565(x, y);
}

}  // namespace

// Frame 2 shows what the disposal of frame 1 left behind at (1, 1).
TEST(CAnimImage, FrameSequencePerDisposal)
{
    struct Case {
        int disposal;
        WORD afterAtSquare;
    } cases[] = {{0, kGreen}, {1, kGreen}, {2, kGrey}, {3, kRed}};
    for (const Case& c : cases) {
        CManualClock clock;
        const auto gif = ThreeFrames(c.disposal);
        CAnimImage anim;
        ASSERT_TRUE(anim.LoadFromMemory(gif.data(), DWORD(gif.size()), 1));
        EXPECT_EQ(anim.GetFrameCount(), 3);
        EXPECT_EQ(anim.GetFrameDelay(1), 100);
        EXPECT_EQ(anim.GetFrameDelay(3), 0);
        CKQMemBitmap picture;
        ASSERT_TRUE(picture.Create(6, 4));
        WORD* px = reinterpret_cast<WORD*>(picture.GetBits());
        ASSERT_TRUE(anim.RenderFrame(px, -1));
        EXPECT_EQ(At(picture, 1, 1), kRed);
        clock.Advance(100);  // not beyond the delay yet
        anim.RenderFrame(px, -1);
        EXPECT_EQ(At(picture, 1, 1), kRed) << c.disposal;
        clock.Advance(1);
        anim.RenderFrame(px, -1);
        EXPECT_EQ(At(picture, 1, 1), kGreen) << c.disposal;
        EXPECT_EQ(At(picture, 0, 0), kRed);
        clock.Advance(101);
        anim.RenderFrame(px, -1);
        EXPECT_EQ(At(picture, 3, 0), kBlue);
        EXPECT_EQ(At(picture, 1, 1), c.afterAtSquare) << "disposal " << c.disposal;
        // Wrapping to the first frame starts over from the background.
        clock.Advance(101);
        anim.RenderFrame(px, -1);
        EXPECT_EQ(At(picture, 3, 0), kRed);
        EXPECT_FALSE(anim.RenderFrame(px, 1));
    }
}

TEST(CAnimImage, ZeroDelayAdvancesOncePerRender)
{
    CManualClock clock;
    const auto gif = ThreeFrames(1, 0);
    CAnimImage anim;
    ASSERT_TRUE(anim.LoadFromMemory(gif.data(), DWORD(gif.size()), 1));
    CKQMemBitmap picture;
    ASSERT_TRUE(picture.Create(6, 4));
    WORD* px = reinterpret_cast<WORD*>(picture.GetBits());
    anim.RenderFrame(px, -1);
    clock.Advance(101);
    anim.RenderFrame(px, -1);
    EXPECT_EQ(anim.GetLayer(0)->current, 1);
    clock.Advance(5000);
    anim.RenderFrame(px, -1);
    EXPECT_EQ(anim.GetLayer(0)->current, 2);
}

TEST(CAnimImage, FrameBitmapsLayersAndTheSharedBitmap)
{
    CManualClock clock;
    CTempDir dir;
    const auto gif = ThreeFrames(1);
    const std::string path = dir.Write("three.gif", std::string(gif.begin(), gif.end()));
    // A transparent 2 x 2 sprite: index 3 is see-through.
    CGifBuilder sprite(2, 2, kColors, 0);
    sprite.GraphicControl(1, 10, true, 3);
    sprite.Image(0, 0, 2, 2, {2, 3, 3, 2});
    const auto spriteBytes = sprite.Finish();
    const std::string spritePath = dir.Write("sprite.gif", std::string(spriteBytes.begin(), spriteBytes.end()));
    {
        CAnimImage anim;
        ASSERT_TRUE(anim.LoadFile(path.c_str(), 1));
        EXPECT_FALSE(anim.LoadFile(dir.File("none.gif").c_str(), 1));
        EXPECT_EQ(anim.GetLayerCount(), 0);
        ASSERT_TRUE(anim.LoadFile(path.c_str(), 1));
        ASSERT_TRUE(anim.AppendLayerFile(spritePath.c_str(), 4, 2, 1));
        EXPECT_EQ(anim.GetLayerCount(), 2);
        EXPECT_EQ(anim.GetLayerFrameCount(1), 1);
        EXPECT_EQ(anim.GetLayerFrameCount(2), 0);

        HBITMAP first = anim.CreateFrameBitmap(0, 0);
        HBITMAP third = anim.CreateFrameBitmap(0, 2);
        EXPECT_EQ(anim.CreateFrameBitmap(0, -1), nullptr);
        EXPECT_EQ(anim.CreateFrameBitmap(5, 0), nullptr);
        CKQMemBitmap a, b;
        ASSERT_TRUE(a.LoadFromBitmap(first));
        ASSERT_TRUE(b.LoadFromBitmap(third));
        EXPECT_EQ(a.GetPixel565(3, 0), kRed);
        EXPECT_EQ(b.GetPixel565(3, 0), kBlue);
        EXPECT_EQ(b.GetPixel565(1, 1), kGreen);
        DeleteObject(first);
        DeleteObject(third);

        HBITMAP picture = anim.CreatePictureBitmap();
        CKQMemBitmap p;
        ASSERT_TRUE(p.LoadFromBitmap(picture));
        EXPECT_EQ(p.GetPixel565(4, 2), kBlue);   // sprite pixel
        EXPECT_EQ(p.GetPixel565(5, 2), kRed);    // see-through: layer 0 shows
        EXPECT_EQ(p.GetPixel565(5, 3), kBlue);
        DeleteObject(picture);

        CAnimImage other;
        ASSERT_TRUE(other.LoadFromMemory(gif.data(), DWORD(gif.size()), 1));
        HBITMAP shared = anim.CreateSharedFrameBitmap();
        ASSERT_NE(shared, nullptr);
        EXPECT_EQ(CAnimImage::GetSharedFrameBitmap(), shared);
        ASSERT_TRUE(anim.RemoveLayer(1));
        EXPECT_FALSE(anim.RemoveLayer(1));
        anim.RemoveAllFrames();
        EXPECT_EQ(anim.GetWidth(), 6);
        EXPECT_EQ(anim.GetFrameCount(), 0);
    }
    EXPECT_EQ(CAnimImage::GetSharedFrameBitmap(), nullptr);
}

TEST(CAnimImage, MissingLibraryLeavesNoLayer)
{
    RegisterImageComponents();
    CBuiltinModuleRegistry::Instance().Unregister(KQGIFTGA_MODULE_NAME);
    ResetImageLibraries();
    const auto gif = ThreeFrames(1);
    CAnimImage anim;
    EXPECT_FALSE(anim.LoadFromMemory(gif.data(), DWORD(gif.size()), 1));
    EXPECT_EQ(anim.GetLayerCount(), 0);
    CBuiltinModuleRegistry::Instance().Register(KQGIFTGA_MODULE_NAME, GetKQGifTgaExports(), GetKQGifTgaExportCount());
    ResetImageLibraries();
    EXPECT_TRUE(anim.LoadFromMemory(gif.data(), DWORD(gif.size()), 1));
}

TEST(CAnimImage, AnimationStripSaved)
{
    CManualClock clock;
    const auto gif = ThreeFrames(2);
    CAnimImage anim;
    ASSERT_TRUE(anim.LoadFromMemory(gif.data(), DWORD(gif.size()), 1));
    CKQMemBitmap strip, frame;
    ASSERT_TRUE(strip.Create(6 * 4 + 3, 4));
    ASSERT_TRUE(frame.Create(6, 4));
    Fill(strip, 0xFFFF);
    for (int i = 0; i < 4; ++i) {
        anim.RenderFrame(reinterpret_cast<WORD*>(frame.GetBits()), -1);
        strip.CopyFrom(&frame, nullptr, i * 7, 0);
        clock.Advance(101);
    }
    SaveMemBitmap(strip, "anim-disposal2-strip", 12);
    EXPECT_EQ(strip.GetPixel565(14 + 1, 1), kGrey);
}

namespace {

// frames images of the whole width x height screen, each one LZW code (index 0) and the end:
// a few bytes a frame that decode to width x height indices each.
std::vector<uint8_t> OneCodeFrames(int width, int height, int frames)
{
    CGifBuilder gif(width, height, kColors);
    const auto coded = CGifBuilder::Lzw({0}, 2);
    for (int i = 0; i < frames; ++i)
        gif.RawImage(0, 0, width, height, 2, coded);
    return gif.Finish();
}

}  // namespace

// What an animation may hold decoded is bounded: a GIF whose frames would pass it, or whose
// screen is larger than a table shows, is refused with a log line before its frames are decoded.
TEST(CAnimImage, AnimationsPastTheBoundAreRefused)
{
    struct Case {
        const char* name;
        int width, height, frames;
        const char* logged;
    } cases[] = {
        // 42 KB of file, 3 GB of frames.
        {"2800 one-code frames of 1050 x 1050", 1050, 1050, 2800, "【CAnimImage::InsertLayer】2800 frames"},
        // 600 bytes of file, a screen of 8192 x 8192.
        {"24 frames of 8192 x 8192", 8192, 8192, 24, "【CKQGifImage::LoadGifFromMem】screen of 8192 x 8192 refused"},
        {"a screen 4097 wide", 4097, 2, 1, "【CKQGifImage::LoadGifFromMem】screen of 4097 x 2 refused"},
    };
    for (const Case& c : cases) {
        const auto gif = OneCodeFrames(c.width, c.height, c.frames);
        CLogCapture log;
        CAnimImage anim;
        EXPECT_FALSE(anim.LoadFromMemory(gif.data(), DWORD(gif.size()), 1)) << c.name;
        EXPECT_EQ(anim.GetLayerCount(), 0) << c.name;
        EXPECT_TRUE(log.Contains(c.logged)) << c.name;
    }
    EXPECT_LT(OneCodeFrames(1050, 1050, 2800).size(), 43000u);
}

// The bound is for the whole animation: layers that fit alone are refused once they pass it
// together, and what was there stays.
TEST(CAnimImage, LayersShareTheBound)
{
    CTempDir dir;
    // 12 frames of 1024 x 1024: 12 MB of indices and a 2 MB canvas.
    const auto layer = OneCodeFrames(1024, 1024, 12);
    const std::string path = dir.Write("big.gif", std::string(layer.begin(), layer.end()));
    const auto small = ThreeFrames(1);
    CAnimImage anim;
    ASSERT_TRUE(anim.LoadFromMemory(small.data(), DWORD(small.size()), 1));
    CLogCapture log;
    int added = 0;
    while (added < 8 && anim.AppendLayerFile(path.c_str(), 0, 0, 1))
        ++added;
    EXPECT_EQ(added, 4);
    EXPECT_EQ(anim.GetLayerCount(), 5);
    EXPECT_TRUE(log.Contains("【CAnimImage::InsertLayer】12 frames of a 1024 x 1024 GIF"));
    EXPECT_EQ(anim.GetLayerFrameCount(4), 12);
    EXPECT_EQ(anim.GetFrameCount(), 3);
}
