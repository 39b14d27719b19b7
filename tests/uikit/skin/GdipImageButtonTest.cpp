/*
 * Drives an image button through hovering, pressing, disabling, checking and linking, and judges
 * it mostly by the colour it paints. The strips are generated with one colour per frame, so a
 * single pixel from the middle of the button tells which frame was drawn. A button is set up in a
 * fixed order: Init gives the place and layout, SetImage names the picture, and Load decodes it
 * and sets the size. Pointer moves change the state, but transparency is tested on the frame drawn
 * last, so the order of moves and draws matters throughout.
 */
#include "uikit/skin/GdipImageButton.h"

#include "host/kernel/module.h"
#include "host/kernel/respack.h"
#include "host/kernel/resource.h"
#include "host/user/messages.h"
#include "tests/host/gdi/GdiTestUtil.h"
#include "tests/support/TempDir.h"
#include "tests/uikit/skin/SkinPictures.h"
#include "uikit/images/ImageComponents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Width and height differ, so a mix-up of the two shows in the rectangle checks.
constexpr int kFw = 12;  // frame width
constexpr int kFh = 10;
// In the strip layout the order is normal, hover, pressed, disabled. The top byte is alpha, which
// the comparisons mask off.
constexpr uint32_t kColours[4] = {0xFFE04040, 0xFF40C040, 0xFF4040E0, 0xFF808080};
// Unlike all the frame colours, so a pixel that was left alone can be told from a drawn one.
constexpr DWORD kBack = 0x00102030;

// A strip of opaque frames in kColours order, each with a fully transparent 3 x 3 top-left corner;
// frame 1 also has a transparent 3 x 3 bottom-right corner.
std::string StripPng(int frames)
{
    std::vector<uint32_t> argb(size_t(frames * kFw * kFh));
    for (int y = 0; y < kFh; ++y)
        for (int x = 0; x < frames * kFw; ++x) {
            // Column 13 is frame 1, column 1 within it; with y below 3 that pixel belongs to the
            // clear corner.
            const int frame = x / kFw, fx = x % kFw;
            const bool corner = (fx < 3 && y < 3) || (frame == 1 && fx >= kFw - 3 && y >= kFh - 3);
            // The clear pixels are white under zero alpha, so a draw that ignored alpha would
            // leave white where the tests expect the background.
            argb[size_t(y * frames * kFw + x)] = corner ? 0x00FFFFFF : kColours[frame % 4];
        }
    return MakeArgbPng(frames * kFw, kFh, argb);
}

class GdipImageButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterImageComponents();
        InstallGdiplusImageDecoder();
    }
    void TearDown() override
    {
        // The handle is reset before the module is freed, so that it never points at an unloaded
        // module.
        AfxSetResourceHandle(nullptr);
        if (m_module)
            FreeLibrary(m_module);
    }
    // A button at (20, 10) from a strip file.
    void Make(CGdipImageButton& button, int frames, int layout)
    {
        // The frame count is part of the name, so strips of different lengths do not overwrite
        // each other within a test.
        const std::string path = m_dir.Write("strip" + std::to_string(frames) + ".png", StripPng(frames));
        // The far right and bottom are placeholders: Load cuts the rectangle to one frame, here 32
        // and 20.
        button.Init(RECT{20, 10, 500, 500}, 1001, 0, layout);
        ASSERT_TRUE(button.SetImage(path.c_str(), frames, 0));
        ASSERT_EQ(button.Load(), 0);
    }
    // The colour drawn in the middle of the button (20, 10 and one frame in size) on a fresh canvas.
    static DWORD DrawnColour(CGdipImageButton& button, CCanvas& canvas)
    {
        // The canvas is refilled each time, as otherwise a button that draws nothing would leave
        // the previous frame's colour to be read.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                canvas.Px32(x, y) = kBack;
        Gdiplus::Graphics graphics(canvas.dc());
        button.Draw(&graphics);
        return canvas.Px32(20 + kFw / 2, 10 + kFh / 2) & 0xFFFFFF;
    }
    CTempDir m_dir;
    HMODULE m_module = nullptr;
};

}  // namespace

TEST_F(GdipImageButtonTest, StripModeShowsTheStateFramesAndKeepsTheTransparentCornerOut)
{
    CGdipImageButton button;
    Make(button, 4, CGdipImageButton::kLayoutStrip);
    EXPECT_EQ(button.GetRect().left, 20);
    EXPECT_EQ(button.GetRect().right, 20 + kFw);
    EXPECT_EQ(button.GetRect().bottom, 10 + kFh);
    // Init was given no second id here, and the button then reports its first one.
    EXPECT_EQ(button.GetSecondId(), 1001u);
    CCanvas canvas(60, 40);
    struct Step {
        UINT keys;
        int x, y;
        int redraw, state, frame;
    };
    // The steps build on each other, each starting from the state the one before left. The redraw
    // value is 1 only when the state changes, so the second step, a move within the button, gives
    // 0.
    const Step steps[] = {
        {0, 25, 15, 1, CGdipImageButton::kHover, 1},
        {0, 26, 15, 0, CGdipImageButton::kHover, 1},
        {MK_LBUTTON, 26, 15, 1, CGdipImageButton::kPressed, 2},
        {MK_LBUTTON | MK_SHIFT, 26, 15, 1, CGdipImageButton::kHover, 1},  // left button alone presses
        {MK_LBUTTON, 20 + kFw, 15, 1, CGdipImageButton::kNormal, 0},      // right edge is outside
        {0, 21, 11, 0, CGdipImageButton::kNormal, 0},                     // transparent corner
        {0, 23, 13, 1, CGdipImageButton::kHover, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.x << "," << s.y << " keys " << s.keys);
        EXPECT_EQ(button.OnMouse(s.keys, s.x, s.y), s.redraw);
        EXPECT_EQ(button.GetState(), s.state);
        // Besides checking the colour, this draws the new frame, which the next step's hit test
        // then looks at.
        EXPECT_EQ(DrawnColour(button, canvas), kColours[s.frame] & 0xFFFFFF);
        EXPECT_EQ(button.GetDrawnFrame(), s.frame);
        // The transparent corner leaves the background as it was.
        EXPECT_EQ(canvas.Px32(21, 11) & 0xFFFFFF, kBack);
    }
    SaveSkinPicture(canvas.dc(), "gdip-button-hover");
    button.SetEnabled(FALSE);
    // Disabling is enough to change the picture; no pointer message is needed.
    EXPECT_EQ(DrawnColour(button, canvas), kColours[3] & 0xFFFFFF);
    SaveSkinPicture(canvas.dc(), "gdip-button-disabled");
    // A disabled or hidden button reports no change.
    EXPECT_EQ(button.OnMouse(MK_LBUTTON, 25, 15), 0);
    button.SetEnabled(TRUE);
    button.SetVisible(FALSE);
    EXPECT_EQ(button.OnMouse(0, 200, 200), 0);
    EXPECT_EQ(DrawnColour(button, canvas), kBack);  // hidden: nothing drawn
}

TEST_F(GdipImageButtonTest, TransparencyIsTestedOnTheFrameShown)
{
    CGdipImageButton button;
    Make(button, 4, CGdipImageButton::kLayoutStrip);
    CCanvas canvas(60, 40);
    // This is (31, 19), the last pixel inside, because the right and bottom edges are exclusive.
    const POINT bottomRight{20 + kFw - 1, 10 + kFh - 1};
    EXPECT_TRUE(button.HitTest(bottomRight));  // frame 0 is opaque there
    // The state is now hover, but frame 0 is still the one on show until the button is drawn.
    EXPECT_EQ(button.OnMouse(0, 25, 15), 1);
    DrawnColour(button, canvas);               // frame 1 drawn: its bottom-right corner is clear
    EXPECT_FALSE(button.HitTest(bottomRight));
    // A clear pixel counts as outside, so the pointer leaves the button although it is still
    // within the rectangle.
    EXPECT_EQ(button.OnMouse(0, bottomRight.x, bottomRight.y), 1);
    EXPECT_EQ(button.GetState(), CGdipImageButton::kNormal);
    EXPECT_FALSE(button.HitTest(POINT{20, 10}));
    EXPECT_FALSE(button.HitTest(POINT{19, 15}));
}

// Checked buttons take the first half of the strip and unchecked ones the second. Within a half,
// hover moves one frame on if there is one, and disabled shows the first. With four frames,
// unchecked and hovering gives 2 + 1 = 3.
TEST_F(GdipImageButtonTest, CheckedLayoutsUseTheirHalfOfTheStrip)
{
    struct Row {
        int frames;
        BOOL checked;
        int state;  // kDisabled: drawn disabled
        int frame;
    };
    const Row rows[] = {
        // Two frames: each half is one frame, so every state shows it.
        {2, TRUE, CGdipImageButton::kNormal, 0},   {2, TRUE, CGdipImageButton::kHover, 0},
        {2, TRUE, CGdipImageButton::kPressed, 0},  {2, TRUE, CGdipImageButton::kDisabled, 0},
        {2, FALSE, CGdipImageButton::kNormal, 1},  {2, FALSE, CGdipImageButton::kHover, 1},
        {2, FALSE, CGdipImageButton::kPressed, 1}, {2, FALSE, CGdipImageButton::kDisabled, 1},
        // Four frames: halves of two; pressed falls back to the half's last frame.
        {4, TRUE, CGdipImageButton::kHover, 1},    {4, TRUE, CGdipImageButton::kPressed, 1},
        {4, FALSE, CGdipImageButton::kNormal, 2},  {4, FALSE, CGdipImageButton::kHover, 3},
        {4, FALSE, CGdipImageButton::kDisabled, 2},
    };
    for (int layout : {CGdipImageButton::kLayoutChecked, CGdipImageButton::kLayoutChecked2}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << "layout " << layout << " frames " << row.frames << " checked "
                                            << row.checked << " state " << row.state);
            // Each row needs a fresh button, so that no state is left over from the row before.
            CGdipImageButton button;
            Make(button, row.frames, layout);
            button.SetChecked(row.checked);
            if (row.state == CGdipImageButton::kDisabled)
                button.SetEnabled(FALSE);
            else if (row.state != CGdipImageButton::kNormal)
                button.OnMouse(row.state == CGdipImageButton::kPressed ? MK_LBUTTON : 0, 26, 15);
            CCanvas canvas(60, 40);
            EXPECT_EQ(DrawnColour(button, canvas), kColours[row.frame] & 0xFFFFFF);
            EXPECT_EQ(button.GetChecked(), row.checked);
        }
    }
}

// Rounded buttons of 48 x 28 with a soft edge: the corners outside the curve are fully clear.
std::string RoundStripPng()
{
    // Each pixel is measured from the nearest corner centre, or from the nearest inner line along
    // the sides. At (0, 0) the squared distance is 81 + 81 = 162, above 81 and so clear. At (3, 3)
    // it is 72, between 64 and 81 and so half transparent, which makes the soft edge.
    constexpr int w = 48, h = 28, r = 9;
    std::vector<uint32_t> argb(size_t(4 * w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 4 * w; ++x) {
            const int fx = x % w;
            const int cx = fx < r ? r : (fx >= w - r ? w - 1 - r : fx);
            const int cy = y < r ? r : (y >= h - r ? h - 1 - r : y);
            const int d2 = (fx - cx) * (fx - cx) + (y - cy) * (y - cy);
            uint32_t alpha = d2 > r * r ? 0 : (d2 > (r - 1) * (r - 1) ? 0x80 : 0xFF);
            // The face is half of each channel plus 0x80, so 0xE0 becomes 0x70 + 0x80 = 0xF0. The
            // mask 0x7F7F7F drops the bit that the shift moves from one channel into the next.
            const uint32_t colour = kColours[x / w] & 0xFFFFFF;
            // The upper half is halfway to white.
            const uint32_t face = y < h / 2 ? ((colour >> 1) & 0x7F7F7F) + 0x808080 : colour;
            argb[size_t(y * 4 * w + x)] = alpha << 24 | face;
        }
    return MakeArgbPng(4 * w, h, argb);
}

TEST_F(GdipImageButtonTest, StripFramesPicture)
{
    // The four state frames side by side over a check pattern, for looking at.
    CCanvas canvas(4 * 64, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 4 * 64; ++x)
            canvas.Px32(x, y) = ((x / 4 + y / 4) % 2) ? 0x00C8C8C8 : 0x00F0F0F0;
    Gdiplus::Graphics graphics(canvas.dc());
    const std::string path = m_dir.Write("round.png", RoundStripPng());
    // The index is also the frame expected to be drawn. The value -1 stands for the disabled look,
    // which is reached by SetEnabled and not by the pointer.
    const int states[] = {CGdipImageButton::kNormal, CGdipImageButton::kHover, CGdipImageButton::kPressed, -1};
    for (int i = 0; i < 4; ++i) {
        CGdipImageButton button;
        // An empty rectangle will do, since Load supplies the size. The buttons start 64 px apart
        // and are 48 wide.
        button.Init(RECT{i * 64 + 8, 6, 0, 0}, 1, 0, CGdipImageButton::kLayoutStrip);
        ASSERT_TRUE(button.SetImage(path.c_str(), 4, 0));
        ASSERT_EQ(button.Load(), 0);
        // The clear corner is outside the button: the pointer there leaves it normal.
        EXPECT_EQ(button.OnMouse(MK_LBUTTON, i * 64 + 8, 6), 0);
        EXPECT_EQ(button.GetState(), CGdipImageButton::kNormal);
        if (states[i] < 0) {
            button.SetEnabled(FALSE);
        } else if (states[i] != CGdipImageButton::kNormal) {
            EXPECT_EQ(button.OnMouse(states[i] == CGdipImageButton::kPressed ? MK_LBUTTON : 0, i * 64 + 30, 20), 1);
        }
        button.Draw(&graphics);
        EXPECT_EQ(button.GetDrawnFrame(), i);
        // Row 28 is row 22 of the button, in the lower half where the colour is not lightened.
        EXPECT_EQ(canvas.Px32(i * 64 + 30, 28) & 0xFFFFFF, kColours[i] & 0xFFFFFF);
        // At (8, 6) the check gives 2 + 1 = 3, which is odd and so the darker square. Each step of
        // 64 px adds 16 and keeps it odd.
        EXPECT_EQ(canvas.Px32(i * 64 + 8, 6) & 0xFFFFFF, 0x00C8C8C8u);  // the corner shows the check
    }
    SaveSkinPicture(canvas.dc(), "gdip-button-frames");
}

TEST_F(GdipImageButtonTest, LoadsFromAResourceNamedByTheTypeText)
{
    CResourcePackWriter writer;
    const std::string png = StripPng(2);
    ASSERT_TRUE(writer.Add(ResKey::Name("PNG"), ResKey::Id(301), 0x0804, std::vector<BYTE>(png.begin(), png.end())));
    const std::vector<BYTE> image = writer.Build();
    const std::string modulePath = m_dir.Write("Skin_Res.dll", std::string(image.begin(), image.end()));
    m_module = LoadLibraryA(modulePath.c_str());
    ASSERT_NE(m_module, nullptr);
    // Load looks for the picture in the module set here; TearDown resets it.
    AfxSetResourceHandle(m_module);

    CGdipImageButton button;
    button.Init(RECT{5, 6, 7, 8}, 10, 0, CGdipImageButton::kLayoutStrip, 11);
    // With a resource id given, the first argument is the resource type and not a path.
    ASSERT_TRUE(button.SetImage("PNG", 2, 301));
    ASSERT_EQ(button.Load(), 0);
    EXPECT_EQ(button.GetFrameWidth(), kFw);
    EXPECT_EQ(button.GetRect().right, 5 + kFw);
    EXPECT_EQ(button.GetRect().bottom, 6 + kFh);
    EXPECT_EQ(button.GetSecondId(), 11u);
    ASSERT_TRUE(button.SetImage("PNG", 2, 302));
    // SetImage accepts an id that does not exist, and only Load fails. The picture loaded before
    // is gone by then, so the frame width falls to 0.
    EXPECT_EQ(button.Load(), -1);
    EXPECT_EQ(button.GetFrameWidth(), 0);
}

TEST_F(GdipImageButtonTest, BadPicturesPathsAndFrameCountsAreRefused)
{
    CGdipImageButton button;
    button.Init(RECT{0, 0, 10, 10}, 1, 0, 0);
    // 260 characters and the terminator are one more than MAX_PATH holds.
    EXPECT_FALSE(button.SetImage(std::string(260, 'a').c_str(), 1, 0));
    EXPECT_FALSE(button.SetImage("x.png", 0, 0));
    ASSERT_TRUE(button.SetImage(m_dir.File("missing.png").c_str(), 1, 0));
    EXPECT_EQ(button.Load(), -1);
    ASSERT_TRUE(button.SetImage(m_dir.Write("text.png", "not a picture").c_str(), 1, 0));
    EXPECT_EQ(button.Load(), -1);
    // More frames than pixel columns leaves no frame to draw.
    ASSERT_TRUE(button.SetImage(m_dir.Write("strip.png", StripPng(1)).c_str(), kFw + 1, 0));
    // Twelve columns divided by thirteen frames is 0 in integer arithmetic.
    EXPECT_EQ(button.Load(), -1);
    CCanvas canvas(60, 40);
    EXPECT_EQ(DrawnColour(button, canvas), kBack);
    EXPECT_EQ(button.OnMouse(0, 5, 5), 1);  // no picture: nothing is transparent
}

TEST_F(GdipImageButtonTest, LinkedButtonsFormAFullGroupAndLeaveItCleanly)
{
    CGdipImageButton a, b, c, d;
    a.Link(&b);
    a.Link(&c);
    d.Link(&a);
    a.Link(&b);  // again: nothing new
    // Both helpers sort by address, so the comparison does not depend on the order in which the
    // links were made.
    auto members = [](const CGdipImageButton& x) {
        std::vector<const CGdipImageButton*> m(x.GetLinked().begin(), x.GetLinked().end());
        std::sort(m.begin(), m.end());
        return m;
    };
    auto others = [](std::vector<const CGdipImageButton*> all, const CGdipImageButton* self) {
        all.erase(std::remove(all.begin(), all.end(), self), all.end());
        std::sort(all.begin(), all.end());
        return all;
    };
    const std::vector<const CGdipImageButton*> all{&a, &b, &c, &d};
    // Linking joins whole groups: b and d were never linked directly, yet each has to list the
    // other. No button lists itself.
    for (const CGdipImageButton* x : all)
        EXPECT_EQ(members(*x), others(all, x));
    b.UnlinkAll();
    EXPECT_TRUE(b.GetLinked().empty());
    EXPECT_EQ(members(a), others({&a, &c, &d}, &a));
    {
        auto e = std::make_unique<CGdipImageButton>();
        e->Link(&c);
        // Linking to c alone also brings e into the list of a, which grows from two to three.
        EXPECT_EQ(a.GetLinked().size(), 3u);
    }
    // A destroyed member leaves every list.
    for (const CGdipImageButton* x : {&a, &c, &d})
        EXPECT_EQ(members(*x), others({&a, &c, &d}, x));
    a.Unlink(&c);
    EXPECT_EQ(members(a), others({&a, &d}, &a));
    // Linking a button to itself changes nothing.
    a.Link(&a);
    EXPECT_EQ(members(a), others({&a, &d}, &a));
}
