#include "host/afx/afxwin.h"
#include "host/backend/headless/HeadlessBackend.h"
#include "host/gdi/afx/DC.h"
#include "host/gdi/gdi.h"
#include "host/user/screen.h"
#include "tests/support/ManualClock.h"
#include "tests/uikit/images/ImageTestUtil.h"
#include "uikit/skin/BackBufferSource.h"
#include "uikit/skin/SkinButton.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr DWORD kKey = 0x00FF00FF;
// Frame colours as 0x00RRGGBB pixels; each survives a trip through 16 bits unchanged.
const DWORD kFrameColours[6] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF, 0x00000000, 0x00FFFF00};

COLORREF AsColorRef(DWORD pixel)
{
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// A strip of frames of 20 x 12 filled with kFrameColours; pixel(x, y, frame) may put the key in.
HBITMAP MakeStrip(int frames, const std::function<bool(int, int, int)>& isKey)
{
    void* bits = nullptr;
    HBITMAP strip = CreateTopDownDIBSection(frames * 20, 12, 32, &bits);
    DWORD* px = static_cast<DWORD*>(bits);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < frames * 20; ++x)
            px[y * frames * 20 + x] = isKey(x % 20, y, x / 20) ? kKey : kFrameColours[x / 20];
    return strip;
}

// The first frame has a key-coloured 3 x 3 notch at the top-left and a key column at x = 10 in its
// lower half; the second frame a notch elsewhere, which must not shape the window.
bool NotchedKey(int x, int y, int frame)
{
    if (frame == 0)
        return (x < 3 && y < 3) || (x == 10 && y >= 6);
    if (frame == 1)
        return x >= 17 && y >= 9;
    return false;
}

class CFakeBackBuffer final : public IBackBufferSource {
public:
    // A picture whose pixel (x, y) is RGB(x, y, 0x40).
    CFakeBackBuffer()
    {
        void* bits = nullptr;
        m_bitmap = CreateTopDownDIBSection(256, 200, 32, &bits);
        DWORD* px = static_cast<DWORD*>(bits);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 256; ++x)
                px[y * 256 + x] = DWORD(x) << 16 | DWORD(y) << 8 | 0x40;
        m_dc = CreateCompatibleDC(nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    ~CFakeBackBuffer() override
    {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    HDC GetBackBufferDC(HWND frame) override
    {
        m_asked = frame;
        return m_dc;
    }
    HWND m_asked = nullptr;

private:
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

class SkinButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LPCTSTR windowClass = AfxRegisterWndClass(0, nullptr, HBRUSH(::GetStockObject(GRAY_BRUSH)));
        ASSERT_TRUE(m_parent.CreateEx(0, windowClass, "table", WS_POPUP | WS_VISIBLE, 0, 0, 240, 120, nullptr,
                                      nullptr));
        ASSERT_TRUE(m_button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{40, 30, 100, 60}, &m_parent, 169));
        m_screen.Pump();
    }
    void TearDown() override
    {
        CSkinButton::ForceMemBitmapPath(FALSE);
        if (m_button.GetSafeHwnd())
            m_button.DestroyWindow();
        m_parent.DestroyWindow();
        m_screen.Pump();
        for (HBITMAP b : m_strips)
            DeleteObject(b);
    }

    HBITMAP Strip(int frames, const std::function<bool(int, int, int)>& isKey = [](int, int, int) { return false; })
    {
        m_strips.push_back(MakeStrip(frames, isKey));
        return m_strips.back();
    }
    // The colour the button shows at (x, y) of its client area.
    COLORREF Shown(int x = 15, int y = 6)
    {
        HDC dc = ::GetDC(m_button.GetSafeHwnd());
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(m_button.GetSafeHwnd(), dc);
        return c;
    }
    COLORREF Frame(int n) const { return AsColorRef(kFrameColours[n]); }
    // Pointer at (x, y) of the button's client area.
    void MoveOver(int x = 15, int y = 6)
    {
        RECT r{};
        m_button.GetWindowRect(&r);
        m_screen.MoveMouse(r.left + x, r.top + y);
        m_screen.Pump();
    }
    void SavePicture(const std::string& name)
    {
        const std::string path = PicturePath(name);
        ASSERT_TRUE(SaveWindowPng(m_parent.GetSafeHwnd(), path.c_str()));
        if (const char* keep = std::getenv("TORVA_KEEP_PNG"))
            std::filesystem::copy_file(path, std::string(keep) + "/" + name + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
    }

    CManualClock m_clock{10000};
    CHeadlessBackend m_screen{SIZE{640, 480}};
    CWnd m_parent;
    CSkinButton m_button;
    std::vector<HBITMAP> m_strips;
};

}  // namespace

TEST_F(SkinButtonTest, FourFrameStripShowsOneFramePerStateAndClicks)
{
    ASSERT_TRUE(m_button.SetBitmap(Strip(4), 4, 0, 0));
    RECT r{};
    m_button.GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, 20);  // one frame
    EXPECT_EQ(r.bottom - r.top, 12);
    EXPECT_EQ(r.left, 40);            // not moved
    EXPECT_EQ(Shown(), Frame(0));
    SavePicture("skin-button-normal");

    HCURSOR hand = ::LoadCursor(nullptr, IDC_HAND);
    m_button.SetHoverCursor(hand);
    MoveOver();
    EXPECT_TRUE(m_button.IsHovered());
    EXPECT_EQ(::GetCapture(), m_button.GetSafeHwnd());
    EXPECT_EQ(m_screen.ShownCursor(), hand);
    EXPECT_EQ(Shown(), Frame(1));
    SavePicture("skin-button-hover");

    m_screen.Press();
    m_screen.Pump();
    EXPECT_EQ(m_button.GetDrawnState(), CSkinButton::kPressed);
    EXPECT_EQ(Shown(), Frame(2));
    SavePicture("skin-button-pressed");

    // Letting go ends the hover too.
    m_screen.Release();
    m_screen.Pump();
    EXPECT_FALSE(m_button.IsHovered());
    EXPECT_EQ(Shown(), Frame(0));
    // The next move over it turns the hover on again; leaving turns it off and frees the capture.
    MoveOver(16, 6);
    EXPECT_EQ(Shown(), Frame(1));
    m_screen.MoveMouse(300, 300);
    m_screen.Pump();
    EXPECT_FALSE(m_button.IsHovered());
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(Shown(), Frame(0));

    m_button.EnableWindow(FALSE);
    m_screen.Pump();
    EXPECT_EQ(Shown(), Frame(3));
    SavePicture("skin-button-disabled");
}

TEST_F(SkinButtonTest, ClickReachesTheParentOnlyWhenReleasedOver)
{
    ASSERT_TRUE(m_button.SetBitmap(Strip(4), 4, -1, 0));
    int clicks = 0;
    auto pump = [&] { m_screen.Pump(); };
    // The button tells its parent by a sent WM_COMMAND; count it there.
    struct CCounter : CWnd {
        int* count = nullptr;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_COMMAND && LOWORD(wParam) == 169 && HIWORD(wParam) == BN_CLICKED)
                ++*count;
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } parent;
    parent.count = &clicks;
    LPCTSTR windowClass = AfxRegisterWndClass(0);
    ASSERT_TRUE(parent.CreateEx(0, windowClass, "p", WS_POPUP | WS_VISIBLE, 300, 200, 100, 60, nullptr, nullptr));
    CSkinButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{10, 10, 40, 40}, &parent, 169));
    ASSERT_TRUE(button.SetBitmap(Strip(4), 4, -1, 0));
    m_screen.MoveMouse(315, 215);
    pump();
    m_screen.Press();
    pump();
    m_screen.MoveMouse(380, 250);  // dragged off
    pump();
    m_screen.Release();
    pump();
    EXPECT_EQ(clicks, 0);
    m_clock.Advance(2000);  // no double click
    m_screen.MoveMouse(315, 215);
    pump();
    m_screen.Press();
    pump();
    EXPECT_EQ(button.GetDrawnState(), CSkinButton::kPressed);
    m_screen.Release();
    pump();
    EXPECT_EQ(clicks, 1);
    button.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(SkinButtonTest, StateRunsAnimateOnTheTimerAndBadRunsAreRefused)
{
    ASSERT_TRUE(m_button.SetBitmap(Strip(6), 6, 0, 100));
    // Any count but 4 clears the runs: every state shows frame 0.
    EXPECT_EQ(Shown(), Frame(0));
    m_screen.Advance(100);
    EXPECT_EQ(Shown(), Frame(0));

    struct Case {
        int state, first, count;
        bool accepted;
    } cases[] = {
        {1, 4, 3, false},  // runs past the sixth frame
        {-1, 0, 1, false}, {4, 0, 1, false}, {0, -1, 1, false}, {0, 0, 0, false},
        {3, 5, 1, true},   {2, 0, 6, true},
        {0, 0, 3, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_button.SetStateFrames(c.state, c.first, c.count) != FALSE, c.accepted)
            << c.state << "," << c.first << "," << c.count;

    // The normal state cycles frames 0, 1, 2 every 100 ms.
    std::vector<COLORREF> seen;
    for (int i = 0; i < 4; ++i) {
        m_screen.Advance(100);
        seen.push_back(Shown());
    }
    EXPECT_EQ(seen, (std::vector<COLORREF>{Frame(1), Frame(2), Frame(0), Frame(1)}));
    // A new strip without a period stops the animation; the runs are cleared again.
    ASSERT_TRUE(m_button.SetBitmap(Strip(6), 6, 0, 0));
    ASSERT_TRUE(m_button.SetStateFrames(0, 0, 3));
    m_screen.Advance(500);
    EXPECT_EQ(Shown(), Frame(0));

    // Without a strip nothing is accepted.
    CSkinButton bare;
    ASSERT_TRUE(bare.Create("", WS_CHILD | BS_OWNERDRAW, RECT{0, 0, 10, 10}, &m_parent, 170));
    EXPECT_FALSE(bare.SetStateFrames(0, 0, 1));
    const int firsts[4] = {0, 0, 0, 0};
    const int counts[4] = {1, 1, 1, 1};
    EXPECT_FALSE(bare.SetStateFrames(firsts, counts));
    bare.DestroyWindow();
}

TEST_F(SkinButtonTest, TwoArraysSetEveryStateOrNone)
{
    // The table's own buttons: five frames, the normal state animating frames 0 and 1.
    ASSERT_TRUE(m_button.SetBitmap(Strip(5), 5, 0, 250));
    const int badFirsts[4] = {0, 2, 3, 4};
    const int badCounts[4] = {2, 1, 1, 2};  // the last run ends past frame 4
    EXPECT_FALSE(m_button.SetStateFrames(badFirsts, badCounts));
    m_screen.Advance(250);
    EXPECT_EQ(Shown(), Frame(0));  // nothing of the refused table was taken
    const int firsts[4] = {0, 2, 3, 4};
    const int counts[4] = {2, 1, 1, 1};
    ASSERT_TRUE(m_button.SetStateFrames(firsts, counts));
    m_screen.Advance(250);
    EXPECT_EQ(Shown(), Frame(1));
    m_screen.Advance(250);
    EXPECT_EQ(Shown(), Frame(0));
    MoveOver();
    EXPECT_EQ(Shown(), Frame(2));
    m_screen.Advance(250);  // a run of one stays put
    EXPECT_EQ(Shown(), Frame(2));
    m_screen.MoveMouse(300, 300);
    m_screen.Pump();
    m_button.EnableWindow(FALSE);
    m_screen.Pump();
    EXPECT_EQ(Shown(), Frame(4));
}

TEST_F(SkinButtonTest, WindowRegionIsTheFirstFramesNonKeyPixels)
{
    ASSERT_TRUE(m_button.SetBitmap(Strip(4, NotchedKey), 4, 0, 0));
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(m_button.GetSafeHwnd(), region), ERROR);
    int mismatches = 0;
    for (int y = -1; y <= 12; ++y)
        for (int x = -1; x <= 20; ++x) {
            const bool inside = x >= 0 && x < 20 && y >= 0 && y < 12 && !NotchedKey(x, y, 0);
            if ((PtInRegion(region, x, y) != FALSE) != inside)
                ++mismatches;
        }
    EXPECT_EQ(mismatches, 0);
    DeleteObject(region);

    // The shape is taken out of a parent's paint clip at the button's place.
    HDC dc = ::GetDC(m_parent.GetSafeHwnd());
    CDC wrap;
    wrap.Attach(dc);
    m_button.ExcludeFromClip(&wrap);
    EXPECT_FALSE(PtVisible(dc, 40 + 5, 30 + 5));
    EXPECT_TRUE(PtVisible(dc, 40 + 1, 30 + 1));    // the key notch
    EXPECT_TRUE(PtVisible(dc, 40 + 10, 30 + 8));   // the key column
    EXPECT_TRUE(PtVisible(dc, 40 + 25, 30 + 5));   // beside the button
    wrap.Detach();
    ::ReleaseDC(m_parent.GetSafeHwnd(), dc);

    // A region frame out of range leaves the window without a region.
    ASSERT_TRUE(m_button.SetBitmap(Strip(4, NotchedKey), 4, 4, 0));
    region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(m_button.GetSafeHwnd(), region), ERROR);
    DeleteObject(region);
}

TEST_F(SkinButtonTest, SixteenBitPathDrawsTheSameFrames)
{
    CSkinButton::ForceMemBitmapPath(TRUE);
    ASSERT_TRUE(m_button.SetBitmap(Strip(4, [](int x, int y, int) { return x < 3 && y < 3; }), 4, 0, 0));
    EXPECT_EQ(Shown(), Frame(0));
    MoveOver();
    EXPECT_EQ(Shown(), Frame(1));
    m_button.EnableWindow(FALSE);
    m_screen.Pump();
    EXPECT_EQ(m_button.GetDrawnFrame(), 3);
    EXPECT_EQ(Shown(), Frame(3));
}

TEST_F(SkinButtonTest, BadStripsAreRefused)
{
    CSkinButton unmade;
    EXPECT_FALSE(unmade.SetBitmap(Strip(4), 4, 0, 0));  // no window yet
    EXPECT_FALSE(m_button.SetBitmap(nullptr, 4, 0, 0));
    EXPECT_FALSE(m_button.SetBitmap(Strip(4), 0, 0, 0));  // would divide by zero
    EXPECT_EQ(m_button.GetFrameCount(), 0);
    EXPECT_FALSE(m_button.SetBitmap(Strip(4), -1, 0, 0));
    EXPECT_FALSE(m_button.SetStateFrames(0, 0, 1));
    m_screen.Pump();  // and nothing is drawn
    EXPECT_EQ(m_button.GetDrawnFrame(), -1);
}

TEST_F(SkinButtonTest, CaptionKeepsAtMost31BytesOfWholeCharacters)
{
    char out[CSkinButton::kCaptionSize];
    const std::string ascii31(31, 'a');
    struct Case {
        std::string text;
        int kept;
    } cases[] = {
        {ascii31, 31},
        {ascii31 + "b", 31},
        {std::string(29, 'a') + "中", 31},  // the two bytes of a character fit exactly
        {std::string(30, 'a') + "中", 30},  // a character would be cut: left out whole
        {"中文按钮", 8},
        {"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CopyWholeCharacters(out, sizeof out, c.text.c_str()), c.kept) << c.text;
        EXPECT_EQ(std::string(out), c.text.substr(0, size_t(c.kept)));
    }

    HFONT font = HFONT(::GetStockObject(DEFAULT_GUI_FONT));
    m_button.SetCaption("", font, RGB(255, 255, 255));
    EXPECT_STREQ(m_button.GetCaption(), "");
    m_button.SetCaption("OK", nullptr, RGB(255, 255, 255));
    EXPECT_STREQ(m_button.GetCaption(), "");
    HFONT big = ::CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
    m_button.SetWindowPos(nullptr, 10, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // A wide strip so the whole caption shows.
    void* bits = nullptr;
    HBITMAP wide = CreateTopDownDIBSection(4 * 200, 24, 32, &bits);
    DWORD* px = static_cast<DWORD*>(bits);
    for (int i = 0; i < 4 * 200 * 24; ++i)
        px[i] = 0x00305080 + DWORD((i % 800) / 200) * 0x00202020;
    m_strips.push_back(wide);
    ASSERT_TRUE(m_button.SetBitmap(wide, 4, 0, 0, "开始游戏 - 31 bytes of captions", big, RGB(255, 255, 0)));
    EXPECT_STREQ(m_button.GetCaption(), "开始游戏 - 31 bytes of captions");
    // The caption colour shows at both ends: the 31 bytes are drawn whole.
    HDC dc = ::GetDC(m_button.GetSafeHwnd());
    int left = 0;
    int right = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 200; ++x) {
            const COLORREF c = ::GetPixel(dc, x, y);  // glyph edges are smoothed
            const bool yellow = GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) < 120;
            (x < 60 ? left : right) += yellow && (x < 60 || x >= 150);
        }
    ::ReleaseDC(m_button.GetSafeHwnd(), dc);
    EXPECT_GT(left, 10);   // the Chinese words
    EXPECT_GT(right, 10);  // the last word
    SavePicture("skin-button-caption");
    m_button.DestroyWindow();
    ::DeleteObject(big);
}

TEST_F(SkinButtonTest, AlphaImageIsDrawnOverTheFramesBackBuffer)
{
    CFakeBackBuffer back;
    IBackBufferSource* previous = SetBackBufferSource(&back);
    // Two frames of 16 x 10: opaque red and opaque blue, each with a clear hole at (8, 4)..(11, 7).
    Gdiplus::Bitmap image(32, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool hole = (x % 16) >= 8 && (x % 16) < 12 && y >= 4 && y < 8;
            const Gdiplus::ARGB colour = x < 16 ? 0xFFFF0000 : 0xFF0000FF;
            image.SetPixel(x, y, Gdiplus::Color(hole ? 0x00000000 : colour));
        }
    const POINT origin{144, 286};
    ASSERT_TRUE(m_button.SetGdipImage(&image, 2, &origin, 0, 0, 0, 250));
    EXPECT_EQ(back.m_asked, m_parent.GetSafeHwnd());
    EXPECT_TRUE(m_button.HasSourceOrigin());
    EXPECT_EQ(m_button.GetSourceOrigin().x, 144);
    EXPECT_EQ(Shown(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(Shown(9, 5), RGB(40 + 9, 30 + 5, 0x40));  // the table under the button
    // The rounded corners are outside the window.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(m_button.GetSafeHwnd(), region), ERROR);
    EXPECT_FALSE(PtInRegion(region, 0, 0));
    EXPECT_TRUE(PtInRegion(region, 8, 5));
    DeleteObject(region);
    const int firsts[4] = {0, 1, 1, 1};
    const int counts[4] = {2, 1, 1, 1};
    ASSERT_TRUE(m_button.SetStateFrames(firsts, counts));
    m_screen.Advance(250);
    EXPECT_EQ(Shown(2, 2), RGB(0, 0, 255));
    SavePicture("skin-button-alpha");
    SetBackBufferSource(previous);
}
