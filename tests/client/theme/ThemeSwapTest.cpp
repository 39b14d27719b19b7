// A theme change and a size-class change while another thread draws the table under the host's
// drawing lock, as the render thread does: the drawing never meets a freed picture or font
// (AddressSanitizer would stop it) nor a half-written layout, and the pictures are read outside
// the lock.

#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/gdiplus/gdiplus.h"
#include "host/user/winuser.h"
#include "tests/client/theme/ThemeFixture.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace {

class CLockingThemeHost final : public IThemeHost {
public:
    int GetSkinBack() const override { return 0; }
    int GetSkinTile() const override { return tile; }
    void ReportMissingImage(const char*) override {}
    void LockDrawing() override
    {
        lock.lock();
        ++held;
    }
    void UnlockDrawing() override
    {
        --held;
        lock.unlock();
    }

    std::recursive_mutex lock;
    int held = 0;  // under lock
    int tile = 0;
};

// One round of what the table's painters take from the theme, as a round of the render thread
// does: every tile view's body and face looked up, then drawn, the seat's name font, and the
// places the layout wrote. Returns how many of the views had both pictures and a place.
int DrawRound(CTheme& theme, HDC dc)
{
    HBITMAP bodies[kThemeTileViews] = {};
    Gdiplus::Bitmap* faces[kThemeTileViews] = {};
    for (int view = 0; view < kThemeTileViews; ++view) {
        bodies[view] = theme.Images().TileBody(view);
        faces[view] = theme.Images().TileFace(view);
    }
    int seen = 0;
    for (int view = 0; view < kThemeTileViews; ++view) {
        const ThemeTileMetric metric = theme.m_tileMetric[view];
        if (bodies[view] != nullptr)
            theme.Blit(dc, 0, 0, metric.width, metric.height, bodies[view], 0, 0, SRCCOPY);
        if (faces[view] != nullptr && faces[view]->GetWidth() > 0)
            Gdiplus::Graphics(dc).DrawImage(faces[view], 0, 0, 0, 0, theme.m_faceCell[view].width,
                                            theme.m_faceCell[view].height, Gdiplus::UnitPixel);
        seen += bodies[view] != nullptr && faces[view] != nullptr && metric.width > 0 ? 1 : 0;
    }
    HGDIOBJ old = SelectObject(dc, theme.m_hFont);
    TextOutA(dc, theme.m_ptHand[3].x % 64, 0, "east", 4);
    SelectObject(dc, old);
    return theme.m_rcWall[3].right > theme.m_rcWall[3].left ? seen : 0;
}

// Views 0-2 and 8-15 have no face sheet (backs and walls).
constexpr int kViewsWithFaces = 9;

class ThemeSwapTest : public CThemeFolderTest {};

} // namespace

TEST_F(ThemeSwapTest, ChangesSwapUnderTheDrawingLockWhileAnotherThreadDraws)
{
    CLockingThemeHost locking;
    CTheme drawn;
    drawn.SetHost(&locking);
    ASSERT_TRUE(drawn.Init(nullptr, 1024, 743));

    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::atomic<int> incomplete{0};
    std::thread painter([&] {
        HDC screen = ::GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP target = CreateCompatibleBitmap(screen, 64, 64);
        ::ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, target);
        while (!stop) {
            std::lock_guard<std::recursive_mutex> hold(locking.lock);
            incomplete += DrawRound(drawn, dc) == kViewsWithFaces ? 0 : 1;
            ++rounds;
        }
        SelectObject(dc, old);
        DeleteObject(target);
        DeleteDC(dc);
    });
    for (int cycle = 0; cycle < 4; ++cycle) {
        ASSERT_TRUE(drawn.Relayout(1400, 900));
        ASSERT_TRUE(drawn.IsLargeClass());
        ASSERT_TRUE(drawn.Relayout(1300, 960));  // within the class: the layout file again
        locking.tile = 1 - locking.tile;
        ASSERT_TRUE(drawn.ChangeTheme(cycle % 2 == 0 ? "default1" : "default0"));
        ASSERT_TRUE(drawn.Relayout(1024, 743));
        ASSERT_FALSE(drawn.IsLargeClass());
    }
    const int seen = rounds;
    while (rounds < seen + 3)
        std::this_thread::yield();
    stop = true;
    painter.join();
    EXPECT_EQ(incomplete, 0) << "a round found a picture missing or the layout empty";
    EXPECT_EQ(locking.held, 0);
    EXPECT_STREQ(drawn.m_szThemeName, "default0");
    EXPECT_EQ(drawn.Images().Source().tileStyle, 0);
}

TEST_F(ThemeSwapTest, AFailedChangeLeavesTheSetTheFontsAndTheLockAsTheyWere)
{
    CLockingThemeHost locking;
    CTheme drawn;
    drawn.SetHost(&locking);
    ASSERT_TRUE(drawn.Init(nullptr, 1024, 743));
    HFONT font = drawn.m_hFont;
    Gdiplus::Bitmap* face = drawn.Images().TileFace(3);
    locking.tile = 7;  // no such tile folder
    EXPECT_FALSE(drawn.ChangeTheme("default2"));
    EXPECT_STREQ(drawn.m_szThemeName, "default0");
    EXPECT_EQ(drawn.m_hFont, font);
    EXPECT_EQ(drawn.Images().TileFace(3), face);
    EXPECT_EQ(locking.held, 0);
    EXPECT_TRUE(drawn.Relayout(1400, 900)) << "the size class change reads the style in use";
    EXPECT_NE(drawn.m_hFont, font);
}
