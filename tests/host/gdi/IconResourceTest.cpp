/*
 * Checks that icon, cursor and animated-cursor bytes built in memory load as icon resources, and
 * that the results draw, time and copy as their data says. The builders supply the bytes; outcomes
 * are read back as canvas pixels, ICONINFO fields, step counts and last-error codes. The last test
 * feeds in damaged animations and compares the GDI object count before and after, so a refused
 * load must also release what it had created.
 */
#include "host/base/lasterror.h"
#include "host/gdi/SurfaceDC.h"
#include "host/gdi/gdi.h"
#include "host/gdi/icon.h"
#include "host/gdi/png.h"
#include "tests/host/gdi/GdiTestUtil.h"
#include "tests/host/gdi/IconBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr DWORD kRed = 0x00FF0000;  // canvas pixels are 0x00RRGGBB
// Three distinct colours, none of them the red background, so a drawn pixel tells which frame was
// used.
const DWORD kFrameColours[3] = {0x000000FF, 0x0000FF00, 0x00FFFF00};

// A 16 x 16 cursor file of one colour whose top-left quarter is see-through.
std::vector<BYTE> FrameFile(DWORD colour)
{
    CIconPicture p = SolidPicture(16, colour);
    p.clear = [](int x, int y) { return x < 8 && y < 8; };
    // See-through pixels need colour 0 as well as a set mask bit, since the classic icon draw ANDs
    // the mask and then XORs the colour.
    p.pixel = [colour](int x, int y) { return x < 8 && y < 8 ? 0u : colour; };
    return IconFileBytes({p}, 2, POINT{3, 4});
}

// The colour step draws at (12, 12) of a red canvas.
DWORD StepColour(HICON cursor, UINT step)
{
    CCanvas canvas(16, 16);
    canvas.Fill32(kRed);
    // The failure value cannot be mistaken for a colour, because a successful read has its top
    // byte masked off.
    if (!DrawIconEx(canvas.dc(), 0, 0, cursor, 0, 0, step, nullptr, DI_NORMAL))
        return 0xFFFFFFFF;
    return canvas.Px32(12, 12) & 0xFFFFFF;
}

}  // namespace

TEST(IconResources, IconAndCursorImagesDrawThroughTheirMask)
{
    CIconPicture p = SolidPicture(16, 0x000000FF);
    p.clear = [](int x, int y) { return x >= 8 && y >= 8; };
    p.pixel = [](int x, int y) { return x >= 8 && y >= 8 ? 0u : 0x000000FFu; };
    const std::vector<BYTE> image = IconImageBytes(p);
    HICON icon = CreateIconFromResource(image.data(), DWORD(image.size()), TRUE, ICON_RESOURCE_VERSION);
    ASSERT_NE(icon, nullptr);
    CCanvas canvas(16, 16);
    canvas.Fill32(kRed);
    ASSERT_TRUE(DrawIcon(canvas.dc(), 0, 0, icon));
    EXPECT_EQ(canvas.Px32(2, 2) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(canvas.Px32(12, 12) & 0xFFFFFF, kRed);  // under the mask the canvas stays
    EXPECT_EQ(GdiIconStepCount(icon), 1);
    DestroyIcon(icon);

    // A cursor's image carries its hot spot in front.
    std::vector<BYTE> cursorImage = {7, 0, 9, 0};
    // The four bytes are two little-endian WORDs, x = 7 and y = 9, placed before the same image
    // bytes the icon used.
    icobuild::Append(cursorImage, image);
    HICON cursor = CreateIconFromResourceEx(cursorImage.data(), DWORD(cursorImage.size()), FALSE, 0x00020000, 0, 0, 0);
    ASSERT_NE(cursor, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 7u);
    EXPECT_EQ(info.yHotspot, 9u);
    // GetIconInfo hands out new bitmaps that the caller must delete; destroying the cursor does
    // not free them.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(cursor);

    SetLastError(0);
    // These bytes loaded above, so only the version argument can cause the refusal.
    EXPECT_EQ(CreateIconFromResource(image.data(), DWORD(image.size()), TRUE, 0x00010000), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
}

TEST(IconResources, AnimatedCursorFollowsItsSequenceAndRates)
{
    CAniSpec spec;
    for (DWORD c : kFrameColours)
        spec.frames.push_back(FrameFile(c));
    // Four steps from three frames, out of stored order and with frame 0 twice, so neither the
    // frame count nor the frame order can stand in for the sequence.
    spec.sequence = {2, 0, 1, 0};
    // Rates belong to steps, not frames: steps 1 and 3 both show frame 0 but last 6 and 8 jiffies.
    spec.rates = {5, 6, 7, 8};
    const std::vector<BYTE> ani = AniFileBytes(spec);
    HCURSOR cursor = CreateIconFromResource(ani.data(), DWORD(ani.size()), FALSE, ICON_RESOURCE_VERSION);
    ASSERT_NE(cursor, nullptr);
    ASSERT_EQ(GdiIconStepCount(cursor), 4);
    for (UINT step = 0; step < 4; ++step) {
        EXPECT_EQ(StepColour(cursor, step), kFrameColours[spec.sequence[step]]) << step;
        EXPECT_EQ(GdiIconStepJiffies(cursor, int(step)), spec.rates[step]) << step;
    }
    EXPECT_EQ(StepColour(cursor, 4), 0xFFFFFFFFu);  // no fifth step
    // Writes a picture for viewing only when the variable is set; the 20-pixel spacing leaves 4
    // pixels between the 16-pixel frames.
    if (const char* keep = std::getenv("TORVA_PNG_DIR")) {
        CCanvas strip(4 * 20, 16);
        strip.Fill32(0x00FFFFFF);
        for (UINT step = 0; step < 4; ++step)
            DrawIconEx(strip.dc(), int(step) * 20, 0, cursor, 0, 0, step, nullptr, DI_NORMAL);
        EXPECT_TRUE(GdiSaveDCPng(strip.dc(), (std::string(keep) + "/animated-cursor-steps.png").c_str()));
    }
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    // The hot spot comes from the directory entries FrameFile wrote with POINT{3, 4}.
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 4u);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    // A copy is a whole animation of its own.
    HCURSOR copy = CopyIcon(cursor);
    // The original goes first, so the checks below fail if the copy still depends on its frames.
    DestroyIcon(cursor);
    ASSERT_EQ(GdiIconStepCount(copy), 4);
    EXPECT_EQ(StepColour(copy, 0), kFrameColours[2]);
    EXPECT_EQ(StepColour(copy, 3), kFrameColours[0]);
    DestroyIcon(copy);

    // Without tables: one step per frame, each at the header's rate.
    CAniSpec plain;
    plain.frames = {FrameFile(kFrameColours[0]), FrameFile(kFrameColours[1])};
    plain.jiffies = 12;
    const std::vector<BYTE> plainAni = AniFileBytes(plain);
    HCURSOR simple = CreateIconFromResource(plainAni.data(), DWORD(plainAni.size()), FALSE, ICON_RESOURCE_VERSION);
    ASSERT_EQ(GdiIconStepCount(simple), 2);
    EXPECT_EQ(StepColour(simple, 1), kFrameColours[1]);
    EXPECT_EQ(GdiIconStepJiffies(simple, 1), 12u);
    DestroyIcon(simple);
}

TEST(IconResources, DamagedAnimatedCursorsAreRefusedWithoutLeaks)
{
    auto spec = [] {
        CAniSpec s;
        s.frames = {FrameFile(kFrameColours[0]), FrameFile(kFrameColours[1])};
        s.sequence = {0, 1, 1};
        s.rates = {4, 4, 4};
        return s;
    };
    auto bytes = [](const CAniSpec& s) { return AniFileBytes(s); };
    auto withRiffSize = [&](DWORD size) {
        std::vector<BYTE> b = bytes(spec());
        // Bytes 4 to 7 hold the RIFF size, little-endian, right after the tag.
        b[4] = BYTE(size);
        b[5] = BYTE(size >> 8);
        b[6] = BYTE(size >> 16);
        b[7] = BYTE(size >> 24);
        return b;
    };
    struct CCase {
        const char* what;
        std::vector<BYTE> data;
    };
    std::vector<CCase> cases;
    const std::vector<BYTE> good = bytes(spec());
    cases.push_back({"cut in the frames", std::vector<BYTE>(good.begin(), good.end() - 30)});
    // 20 bytes end just after the "anih" size field: RIFF tag and size 8, form type 4, chunk tag
    // and size 8.
    cases.push_back({"cut after the header", std::vector<BYTE>(good.begin(), good.begin() + 20)});
    // The size field leaves out its own 8-byte header, so the full file length is 8 too many.
    cases.push_back({"RIFF larger than the data", withRiffSize(DWORD(good.size()))});
    // The form type "ACON" alone takes 4 bytes.
    cases.push_back({"RIFF smaller than its form", withRiffSize(2)});
    // Adding the 8 header bytes to this size wraps to 0 in 32 bits, which would slip past a bounds
    // check done in DWORDs.
    cases.push_back({"RIFF size near 4 GB", withRiffSize(0xFFFFFFF8)});
    CAniSpec s = spec();
    s.frameCount = 3;
    cases.push_back({"more frames announced than stored", bytes(s)});
    s = spec();
    s.frameCount = 0;
    cases.push_back({"no frames", bytes(s)});
    s = spec();
    s.sequence = {0, 2, 1};
    cases.push_back({"sequence names a missing frame", bytes(s)});
    s = spec();
    s.rates = {4};
    cases.push_back({"rate table shorter than the steps", bytes(s)});
    s = spec();
    s.stepCount = 5;
    cases.push_back({"more steps than the sequence holds", bytes(s)});
    s = spec();
    // Keeps the sequence bit but drops AF_ICON, the bit that says frames are icon or cursor files.
    s.flags = 2;
    cases.push_back({"raw bitmap frames", bytes(s)});
    s = spec();
    // The chunk sizes are computed from the shortened frame, so the container stays consistent and
    // only the frame's own mask rows are cut.
    s.frames[1].resize(s.frames[1].size() - 5);
    cases.push_back({"a damaged frame", bytes(s)});
    s = spec();
    s.stepCount = 0x7FFFFFFF;
    cases.push_back({"an absurd step count", bytes(s)});
    s = CAniSpec{};
    s.frames = {IconFileBytes({SolidPicture(256, 0x000000FF)}, 2, POINT{0, 0})};
    // 257 * 65536 is 16842752 pixels, though the file stores just one frame and the sequence is
    // otherwise valid.
    s.sequence.assign(257, 0);  // 257 pictures of 256 x 256 from one small file
    cases.push_back({"a sequence asking for too many pixels", bytes(s)});
    std::vector<BYTE> bigChunk = good;
    // Offset 16 follows the 12-byte RIFF header and the 4-byte tag; the size becomes 65535, more
    // than the whole file holds.
    bigChunk[16] = 0xFF;  // the "anih" chunk's size
    bigChunk[17] = 0xFF;
    cases.push_back({"a chunk past the end", bigChunk});

    // Taken after all the data is built, so only the loads below can change the count.
    const size_t before = GdiObjectCount();
    for (const CCase& c : cases) {
        SetLastError(0);
        EXPECT_EQ(CreateIconFromResource(c.data.data(), DWORD(c.data.size()), FALSE, ICON_RESOURCE_VERSION), nullptr)
            << c.what;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA) << c.what;
    }
    EXPECT_EQ(GdiObjectCount(), before);
    // The unchanged file still loads.
    HCURSOR cursor = CreateIconFromResource(good.data(), DWORD(good.size()), FALSE, ICON_RESOURCE_VERSION);
    // Three steps from two frames, which shows that the cases above fail for their changes and not
    // for the common base.
    EXPECT_EQ(GdiIconStepCount(cursor), 3);
    DestroyIcon(cursor);
}
