/*
 * Checks how top-level windows are put together into the screen picture: stacking order, shapes,
 * layered blending, partial updates and saving to PNG. A typical test creates overlapping windows,
 * fills them with flat colours through PaintSolid, lets pending messages run with PumpReady and
 * then reads single points with ScreenPixel. The points are chosen where known windows overlap, so
 * the colour found tells which window is on top or how two were mixed. CPicture supplies pixels
 * for UpdateLayeredWindow and AlphaBlend.
 */
#include "tests/host/user/ScreenProbe.h"

#include "host/gdi/gdi.h"
#include "host/user/screen.h"
#include "tests/support/TempDir.h"

#include <cstdlib>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Channels may differ by one from rounding.
bool Near(COLORREF a, COLORREF b)
{
    return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= 1 && std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= 1 &&
           std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= 1;
}

// A 32 bpp top-down DIB section in a memory DC, filled by the caller through Pixels().
class CPicture {
public:
    CPicture(int width, int height) : m_width(width)
    {
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    ~CPicture()
    {
        // A bitmap should not be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    // A copy would delete the same DC and bitmap a second time.
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;
    // At 32 bits a pixel the rows have no padding, so the width is also the stride: in a picture
    // 20 wide, At(3, 2) is element 43. Coordinates are not checked. Values are 0xAARRGGBB, with
    // red and blue the other way round from COLORREF.
    DWORD& At(int x, int y) { return m_bits[y * m_width + x]; }
    HDC DC() const { return m_dc; }

private:
    int m_width;
    DWORD* m_bits = nullptr;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

} // namespace

TEST_F(ScreenTest, TopLevelWindowsAreCompositedInZOrderWithTopmostAndOwnedOnesAbove)
{
    // The topmost window comes first, while there are no others to be above.
    HWND c = CreateWindowEx(WS_EX_TOPMOST, CMessageLog::kClass, "C", WS_POPUP | WS_VISIBLE, 25, 50, 100, 100, nullptr,
                            nullptr, nullptr, nullptr);
    HWND a = m_log.Create("A", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 100, 100);
    HWND b = m_log.Create("B", WS_POPUP | WS_VISIBLE, nullptr, 50, 0, 100, 100);
    // A spans x 0 to 100, B 50 to 150, and C 25 to 125 from y 50 down. So (75, 25) lies in A and B
    // only, while (75, 75) lies in all three.
    PaintSolid(a, kRed);
    PaintSolid(b, kGreen);
    PaintSolid(c, kBlue);
    PumpReady();
    EXPECT_EQ(ScreenPixel(75, 25), kGreen);  // B was shown last
    EXPECT_EQ(ScreenPixel(75, 75), kBlue);
    BringWindowToTop(a);
    EXPECT_EQ(ScreenPixel(75, 25), kRed);
    EXPECT_EQ(ScreenPixel(75, 75), kBlue);  // topmost stays above
    SetWindowPos(c, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // HWND_NOTOPMOST leaves C in front of the ordinary windows, so a second call is needed to put
    // it behind them. A, raised just before, then shows at (75, 75).
    SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(ScreenPixel(75, 75), kRed);
    // A popup owned by B comes up with it.
    HWND owned = m_log.Create("O", WS_POPUP | WS_VISIBLE, b, 60, 10, 20, 20);
    PaintSolid(owned, kWhite);
    PumpReady();
    // (70, 20) lies in A, B and the popup, so it tells whether the popup goes behind A with its
    // owner and comes back with it. (140, 20) lies in B alone.
    SetActiveWindow(a);
    EXPECT_EQ(ScreenPixel(70, 20), kRed);
    SetActiveWindow(b);
    EXPECT_EQ(ScreenPixel(70, 20), kWhite);
    EXPECT_EQ(ScreenPixel(140, 20), kGreen);
}

TEST_F(ScreenTest, ShapesHiddenAndMinimisedWindowsLetWhatIsBeneathShow)
{
    HWND beneath = m_log.Create("B", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 200, 200);
    HWND round = m_log.Create("R", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 100, 100);
    PaintSolid(beneath, kWhite);
    PaintSolid(round, kRed);
    PumpReady();
    // After this call the system owns the region, so the test does not delete it. (2, 2) is about
    // 68 pixels from the centre (50, 50), outside the radius of 50.
    SetWindowRgn(round, CreateEllipticRgn(0, 0, 100, 100), TRUE);
    EXPECT_EQ(ScreenPixel(50, 50), kRed);
    EXPECT_EQ(ScreenPixel(2, 2), kWhite);
    // GetWindowRgn copies into a region that must already exist, so an empty one is made for it;
    // this copy belongs to the test.
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(round, shape), COMPLEXREGION);
    DeleteObject(shape);
    SetWindowRgn(round, nullptr, TRUE);
    EXPECT_EQ(ScreenPixel(2, 2), kRed);
    ShowWindow(round, SW_MINIMIZE);
    EXPECT_EQ(ScreenPixel(50, 50), kWhite);
    ShowWindow(round, SW_RESTORE);
    PumpReady();
    EXPECT_EQ(ScreenPixel(50, 50), kRed);
    ShowWindow(round, SW_HIDE);
    EXPECT_EQ(ScreenPixel(50, 50), kWhite);
}

TEST_F(ScreenTest, LayeredWindowsBlendWithConstantAlphaAndLeaveOutTheKeyColour)
{
    HWND beneath = m_log.Create("B", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 200, 200);
    PaintSolid(beneath, kWhite);
    HWND layered = CreateWindowEx(WS_EX_LAYERED, CMessageLog::kClass, "L", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    PaintSolid(layered, kRed);
    PumpReady();
    EXPECT_EQ(ScreenPixel(50, 50), kWhite);  // nothing shows before the attributes are given
    ASSERT_TRUE(SetLayeredWindowAttributes(layered, 0, 128, LWA_ALPHA));
    // Red at alpha 128 over white: green and blue become 255 x 127 / 255 = 127, while red stays
    // 255.
    EXPECT_TRUE(Near(ScreenPixel(50, 50), RGB(255, 127, 127)));
    // The key colour is left out; the rest is blended.
    HDC dc = GetDC(layered);
    RECT square{10, 10, 20, 20};
    HBRUSH blue = CreateSolidBrush(kBlue);
    FillRect(dc, &square, blue);
    DeleteObject(blue);
    ReleaseDC(layered, dc);
    // With LWA_COLORKEY alone no constant alpha applies, so the earlier 128 no longer counts and
    // (50, 50) is pure red.
    SetLayeredWindowAttributes(layered, kBlue, 255, LWA_COLORKEY);
    EXPECT_EQ(ScreenPixel(15, 15), kWhite);
    EXPECT_EQ(ScreenPixel(50, 50), kRed);
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(layered, &key, &alpha, &flags));
    EXPECT_EQ(key, kBlue);
    EXPECT_EQ(flags, LWA_COLORKEY);
    // Only layered windows take the attributes.
    EXPECT_FALSE(SetLayeredWindowAttributes(beneath, 0, 128, LWA_ALPHA));
}

TEST_F(ScreenTest, APictureWithItsOwnAlphaIsBlendedPremultiplied)
{
    HWND beneath = m_log.Create("B", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 200, 200);
    PaintSolid(beneath, kWhite);
    HWND layered = CreateWindowEx(WS_EX_LAYERED, CMessageLog::kClass, "L", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10,
                                  nullptr, nullptr, nullptr, nullptr);
    PumpReady();
    CPicture picture(20, 10);
    // Colours are premultiplied: 0x80800000 has alpha 128 and red already scaled to 128, which is
    // full red at half cover. Over white it gives red 128 + 127 = 255 and green 0 + 127 = 127.
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x)
            picture.At(x, y) = x < 10 ? 0 : 0x80800000;  // clear, then half-covering red
    }
    POINT at{50, 60};
    SIZE size{20, 10};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // The call also moves and resizes the window, from 10 by 10 at the origin to 20 by 10 at (50,
    // 60). Screen x 55 is then picture column 5, which is clear, and x 65 is column 15, which is
    // red.
    ASSERT_TRUE(UpdateLayeredWindow(layered, nullptr, &at, &size, picture.DC(), &origin, 0, &blend, ULW_ALPHA));
    RECT placed{};
    GetWindowRect(layered, &placed);
    EXPECT_EQ(placed.left, 50);
    EXPECT_EQ(placed.right, 70);
    EXPECT_EQ(ScreenPixel(55, 65), kWhite);
    EXPECT_TRUE(Near(ScreenPixel(65, 65), RGB(255, 127, 127)));
    // The blend's constant alpha scales the whole picture.
    blend.SourceConstantAlpha = 0;
    UpdateLayeredWindow(layered, nullptr, nullptr, nullptr, picture.DC(), &origin, 0, &blend, ULW_ALPHA);
    EXPECT_EQ(ScreenPixel(65, 65), kWhite);
    // The attributes take over again from the picture.
    PaintSolid(layered, kGreen);
    SetLayeredWindowAttributes(layered, 0, 255, LWA_ALPHA);
    PumpReady();
    EXPECT_EQ(ScreenPixel(65, 65), kGreen);
}

// The screen blends layered windows with the drawing layer's own maths: what AlphaBlend gives for
// the same pixels, to the last bit (each channel divided by 255 rounded to the nearest).
TEST_F(ScreenTest, LayeredBlendsMatchAlphaBlendExactly)
{
    HWND beneath = m_log.Create("B", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 200, 200);
    PaintSolid(beneath, RGB(10, 20, 30));
    HWND layered = CreateWindowEx(WS_EX_LAYERED, CMessageLog::kClass, "L", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    PaintSolid(layered, RGB(1, 2, 203));
    ASSERT_TRUE(SetLayeredWindowAttributes(layered, 0, 128, LWA_ALPHA));
    PumpReady();
    // (1 x 128 + 10 x 127) / 255 = 5.48, (2 x 128 + 20 x 127) / 255 = 10.96, (203 x 128 + 30 x 127) / 255 = 116.84
    EXPECT_EQ(ScreenPixel(50, 50), RGB(5, 11, 117));
    CPicture under(1, 1), over(1, 1);
    under.At(0, 0) = 0x000A141E;
    over.At(0, 0) = 0x000102CB;
    // With an alpha format of 0 the pixels' own alpha is ignored, so the zero top bytes in both
    // pictures do not matter.
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    ASSERT_TRUE(AlphaBlend(under.DC(), 0, 0, 1, 1, over.DC(), 0, 0, 1, 1, half));
    EXPECT_EQ(under.At(0, 0) & 0x00FFFFFF, 0x00050B75u);
    // A premultiplied picture scaled by the blend's constant alpha, the same on both sides.
    CPicture picture(10, 10);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x)
            picture.At(x, y) = 0x80402003;
    }
    POINT at{0, 0}, origin{0, 0};
    SIZE size{10, 10};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 200, AC_SRC_ALPHA};
    ASSERT_TRUE(UpdateLayeredWindow(layered, nullptr, &at, &size, picture.DC(), &origin, 0, &blend, ULW_ALPHA));
    // The first AlphaBlend overwrote this pixel, so the background colour is put back before the
    // second.
    under.At(0, 0) = 0x000A141E;
    ASSERT_TRUE(AlphaBlend(under.DC(), 0, 0, 1, 1, picture.DC(), 0, 0, 1, 1, blend));
    DWORD expected = under.At(0, 0) & 0x00FFFFFF;
    EXPECT_EQ(ScreenPixel(5, 5), RGB(expected >> 16, (expected >> 8) & 0xFF, expected & 0xFF));
    // 0x40 x 200 / 255 + 10 x (255 - 100) / 255 = 50.2 + 6.08 -> 56
    EXPECT_EQ(expected >> 16, 56u);
}

TEST_F(ScreenTest, OnlyWhatChangedIsCompositedAgain)
{
    HWND w = m_log.Create("W", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 100, 100);
    PaintSolid(w, kRed);
    PumpReady();
    ComposeScreen(nullptr);
    // The call before this one uses up whatever is still pending, so this one has nothing to do
    // and returns false.
    EXPECT_FALSE(ComposeScreen(nullptr));
    // A mark drawn straight onto the screen stays until its place is composited again.
    HDC screen = GetDC(nullptr);
    // (150, 50) is outside the window, which ends at x 100, so a change inside the window must not
    // wipe the mark.
    SetPixel(screen, 150, 50, kGreen);
    ReleaseDC(nullptr, screen);
    HDC dc = GetDC(w);
    SetPixel(dc, 10, 10, kBlue);
    ReleaseDC(w, dc);
    RECT changed{};
    ASSERT_TRUE(ComposeScreen(&changed));
    EXPECT_LE(changed.right, 100);
    EXPECT_EQ(ScreenPixel(150, 50), kGreen);
    EXPECT_EQ(ScreenPixel(10, 10), kBlue);
    // The window now spans x 120 to 220: it covers the mark, and the place it left shows the
    // desktop colour.
    MoveWindow(w, 120, 0, 100, 100, TRUE);
    EXPECT_EQ(ScreenPixel(150, 50), kRed);
    EXPECT_EQ(ScreenPixel(10, 10), GetSysColor(COLOR_BACKGROUND));
}

TEST_F(ScreenTest, AWindowReadsTheScreenBeneathItBeforeItPaints)
{
    HWND beneath = m_log.Create("B", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 200, 200);
    PaintSolid(beneath, kBlue);
    PumpReady();
    // The log's class has no background brush: shown, the window is what was under it.
    HWND tip = m_log.Create("T", WS_POPUP, nullptr, 50, 50, 40, 40);
    ShowWindow(tip, SW_SHOWNA);
    EXPECT_EQ(ClientPixel(tip, 5, 5), kBlue);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetPixel(screen, 60, 60), kBlue);
    ReleaseDC(nullptr, screen);
    // A shadow drawn from the snapshot is the beneath darkened.
    HDC dc = GetDC(tip);
    COLORREF under = GetPixel(dc, 5, 5);
    SetPixel(dc, 5, 5, RGB(0, 0, GetBValue(under) / 2));
    ReleaseDC(tip, dc);
    EXPECT_EQ(ScreenPixel(55, 55), RGB(0, 0, 127));
}

TEST_F(ScreenTest, TheScreenAndAWindowAreSavedAsPictures)
{
    CTempDir dir;
    HWND w = m_log.Create("W", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 30, 20);
    PaintSolid(w, kRed);
    PumpReady();
    ASSERT_TRUE(SaveScreenPng(dir.File("screen.png").c_str()));
    ASSERT_TRUE(SaveWindowPng(w, dir.File("window.png").c_str()));
    std::string png = dir.Read("window.png");
    // A PNG opens with the byte 0x89 and the letters PNG. Width is in bytes 16 to 19 and height in
    // 20 to 23, most significant first, so the low bytes read below are 19 and 23.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // The header's size fields: 30 x 20.
    EXPECT_EQ(BYTE(png[19]), 30);
    EXPECT_EQ(BYTE(png[23]), 20);
    EXPECT_FALSE(SaveWindowPng(nullptr, dir.File("none.png").c_str()));
}

TEST_F(ScreenTest, APopupWithTheChildStyleIsATopLevelWindowOwnedByItsParent)
{
    HWND parent = m_log.Create("P", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 100, 100);
    HWND menu = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, CMessageLog::kClass, "M",
                               WS_POPUP | WS_CHILD | WS_VISIBLE, 50, 50, 100, 100, parent, nullptr, nullptr, nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetAncestor(menu, GA_PARENT), GetDesktopWindow());
    EXPECT_EQ(GetWindow(menu, GW_OWNER), parent);
    PaintSolid(parent, kRed);
    PaintSolid(menu, kBlue);
    PumpReady();
    EXPECT_EQ(ScreenPixel(120, 120), kBlue);  // beyond its owner: not clipped to it
    // Activating the owner must not raise it over the window it owns; both cover (75, 75).
    SetActiveWindow(parent);
    EXPECT_EQ(ScreenPixel(75, 75), kBlue);
}
