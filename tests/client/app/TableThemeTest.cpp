// The table's own theme behind start-up: it loads from the generated share folder, draws the
// table's skinned frame into the back buffer, reads its two skins from the settings and keeps
// missing-picture notices until the UI thread shows them.

#include "client/app/Notices.h"
#include "client/app/TableTheme.h"
#include "client/frame/TableBorder.h"
#include "client/theme/Theme.h"
#include "host/gdi/gdi.h"
#include "host/gdi/png.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A variable that is set but empty counts as unset for TORVA_PNG_DIR. The last resort is the
// current directory, which inside these tests is whatever the fixture or the test changed to.
std::string PicturePath(const char* name)
{
    const char* keep = std::getenv("TORVA_PNG_DIR");
    const char* home = std::getenv("TORVA_HOME");
    return std::string(keep && *keep ? keep : (home ? home : ".")) + "/" + name;
}

// Keeps the texts in the order shown and answers 1 at once, so no test waits for a user. A null
// text is kept as an empty string, since a std::string cannot be built from null.
class CKeptNotices : public INoticeDialog {
public:
    int Run(CWnd*, LPCSTR text, int, UINT, int, BOOL) override
    {
        shown.emplace_back(text ? text : "");
        return 1;
    }
    std::vector<std::string> shown;
};

// Gives each test a memory bitmap to draw into and the share folder as current directory. The
// theme finds its files through that directory, which is why tests provoke load failures by
// changing to another one.
class TableThemeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Remembered before the change, so that TearDown can return from any folder a test has
        // moved to.
        ASSERT_NE(getcwd(m_previous, sizeof(m_previous)), nullptr);
        ASSERT_EQ(chdir(TORVA_SHARE_DIR), 0);
        HDC screen = ::GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        // Made from the screen DC: a fresh memory DC holds a monochrome bitmap, and a bitmap
        // compatible with it would be monochrome too.
        bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
        ::ReleaseDC(nullptr, screen);
        m_old = SelectObject(dc, bitmap);
        // A colour no pane has, to see what the theme painted over.
        HBRUSH brush = CreateSolidBrush(RGB(255, 0, 255));
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    void TearDown() override
    {
        // The notice dialog may be a local object of the test that has just ended, so the pointer
        // must not stay registered.
        SetNoticeDialog(nullptr);
        // The bitmap is taken out of the DC before it is deleted, as GDI requires.
        SelectObject(dc, m_old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ASSERT_EQ(chdir(m_previous), 0);
    }
    // The pane's own pixel at (x, y) of its picture.
    COLORREF PanePixel(CTheme& theme, int pane, int x, int y)
    {
        char file[32];
        std::snprintf(file, sizeof(file), "GamePane%d.bmp", pane);
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, theme.Bmp(file));
        COLORREF colour = GetPixel(source, x, y);
        // Only the DC is deleted here; the bitmap came from the theme and is left to it.
        SelectObject(source, old);
        DeleteDC(source);
        return colour;
    }

    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 743;
    // CTableTheme gets a pointer to these settings, so a test can change them after constructing
    // the table, and the table can write to them.
    GameSettings settings{};
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;

private:
    HGDIOBJ m_old = nullptr;
    char m_previous[4096] = {};
};

TEST_F(TableThemeTest, InitLoadsTheThemeAndDrawsTheTableFrame)
{
    CTableTheme table(&settings);
    ASSERT_TRUE(table.Init(dc, bitmap, kWidth, kHeight));
    CTheme* theme = table.GetTheme();
    ASSERT_NE(theme, nullptr);
    EXPECT_STREQ(theme->m_szThemeName, "default0");
    EXPECT_EQ(theme->m_nWidth, kWidth);
    EXPECT_EQ(theme->m_nHeight, kHeight);
    // Corners at the four corners, the felt in the middle, nothing left unpainted.
    int w = 0, h = 0;
    // w and h hold the size of the bottom right corner's picture first, whose last pixel must land
    // on the last pixel of the frame, and are then reused for the left side's picture.
    ASSERT_TRUE(theme->Images().ImageSize("GamePane3.bmp", &w, &h));
    EXPECT_EQ(GetPixel(dc, 0, 0), PanePixel(*theme, kPaneTopLeft, 0, 0));
    EXPECT_EQ(GetPixel(dc, kWidth - 1, kHeight - 1), PanePixel(*theme, kPaneBottomRight, w - 1, h - 1));
    ASSERT_TRUE(theme->Images().ImageSize("GamePane4.bmp", &w, &h));
    // The left side repeats its picture downwards from row 30. The middle row is 743 / 2 = 371, so
    // the pixel comes from picture row 341 % h.
    EXPECT_EQ(GetPixel(dc, 0, kHeight / 2), PanePixel(*theme, kPaneLeft, 0, (kHeight / 2 - 30) % h));
    // A coarse grid of 21 rows by 25 columns looks for the marker colour from SetUp. The assertion
    // stops at the first hit, which avoids hundreds of equal failures.
    for (int y = 0; y < kHeight; y += 37)
        for (int x = 0; x < kWidth; x += 41)
            ASSERT_NE(GetPixel(dc, x, y), RGB(255, 0, 255)) << x << "," << y;
    EXPECT_TRUE(GdiSaveBitmapPng(bitmap, PicturePath("table_theme_start.png").c_str()));
}

TEST_F(TableThemeTest, SkinSettingsPickTheThemeAndOutOfRangeMeansTheFirst)
{
    CTableTheme table(&settings);
    // Skins 0 to 3 exist. The rows 4 and -1 lie just outside on either side and give 0, and one
    // table object follows each change of the settings.
    const struct {
        int stored;
        int used;
    } cases[] = {{0, 0}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}, {1000, 0}};
    for (const auto& c : cases) {
        settings.SkinBack = c.stored;
        settings.SkinTile = c.stored;
        EXPECT_EQ(table.GetSkinBack(), c.used) << c.stored;
        EXPECT_EQ(table.GetSkinTile(), c.used) << c.stored;
    }
    settings.SkinBack = 2;
    ASSERT_TRUE(table.Init(dc, bitmap, kWidth, kHeight));
    // The number at the end of the theme name is the skin used: default2 here, default0 with
    // untouched settings.
    EXPECT_STREQ(table.GetTheme()->m_szThemeName, "default2");
}

TEST_F(TableThemeTest, OutsideTheShareFolderInitFailsAndReleaseAllowsAnotherInit)
{
    CTableTheme table(&settings);
    CTempDir empty;
    ASSERT_EQ(chdir(empty.Path().c_str()), 0);
    EXPECT_FALSE(table.Init(dc, bitmap, kWidth, kHeight));
    EXPECT_EQ(table.GetTheme(), nullptr);
    // The same table object is used again after the failure, so a failed Init must leave nothing
    // behind that blocks the next one.
    ASSERT_EQ(chdir(TORVA_SHARE_DIR), 0);
    // A null DC and a zero width are refused even though the share folder is the right one again.
    EXPECT_FALSE(table.Init(nullptr, bitmap, kWidth, kHeight));
    EXPECT_FALSE(table.Init(dc, bitmap, 0, kHeight));
    ASSERT_TRUE(table.Init(dc, bitmap, kWidth, kHeight));
    table.ReleaseResources();
    EXPECT_EQ(table.GetTheme(), nullptr);
    EXPECT_TRUE(table.Init(dc, bitmap, kWidth, kHeight));
}

TEST_F(TableThemeTest, ASavedSkinThatDoesNotLoadFallsBackToTheFirst)
{
    // The share folder as links, without the third tile style.
    namespace fs = std::filesystem;
    CTempDir copy;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(TORVA_SHARE_DIR)) {
        const fs::path relative = fs::relative(entry.path(), TORVA_SHARE_DIR);
        // The iterator still walks into tile2, so everything below it has to be recognised by the
        // first component of its path, not just the folder itself.
        if (*relative.begin() == "tile2")
            continue;
        const fs::path target = fs::path(copy.Path()) / relative;
        // Folders are made for real and files are linked. The iterator yields a folder before its
        // contents, so the parent of each link already exists.
        if (entry.is_directory())
            fs::create_directories(target);
        else
            fs::create_symlink(entry.path(), target);
    }
    ASSERT_EQ(chdir(copy.Path().c_str()), 0);
    CLogCapture log;
    // Only tile style 2 is gone, yet the pair is treated as a whole: the background falls back to
    // 0 as well, and both zeros are written to the settings.
    settings.SkinBack = 2;
    settings.SkinTile = 2;
    CTableTheme table(&settings);
    ASSERT_TRUE(table.Init(dc, bitmap, kWidth, kHeight));
    EXPECT_STREQ(table.GetTheme()->m_szThemeName, "default0");
    EXPECT_EQ(table.GetTheme()->Images().Source().tileStyle, 0);
    EXPECT_EQ(settings.SkinBack, 0);
    EXPECT_EQ(settings.SkinTile, 0);
    EXPECT_TRUE(log.Contains("【CTableTheme::Init】skins 2/2 do not load: the first skin is used"));
    // Without a saved skin there is nothing to fall back to.
    CTempDir empty;
    // The fallback has left 0/0 in the settings, so this second Init starts from the first skin
    // and has to fail.
    ASSERT_EQ(chdir(empty.Path().c_str()), 0);
    EXPECT_FALSE(table.Init(dc, bitmap, kWidth, kHeight));
}

TEST_F(TableThemeTest, MissingPictureNoticesFromAnyThreadWaitForTheUiThread)
{
    CKeptNotices notices;
    SetNoticeDialog(&notices);
    CTableTheme table(&settings);
    std::thread render([&] {
        table.ReportMissingImage("default0\\Lcartoon3.png加载失败！");
        table.ReportMissingImage("default0\\Lcartoon4.png加载失败！");
    });
    // Joining first means both reports are complete before the checks, and the thread is done with
    // the table it holds by reference.
    render.join();
    // Nothing is shown on the reporting thread.
    EXPECT_TRUE(notices.shown.empty());
    // The return value is the number of notices shown. They come in the order of reporting and are
    // removed on the way, which is why the second call gives 0.
    EXPECT_EQ(table.ShowPendingReports(), 2);
    ASSERT_EQ(notices.shown.size(), 2u);
    EXPECT_EQ(notices.shown[0], "default0\\Lcartoon3.png加载失败！");
    EXPECT_EQ(notices.shown[1], "default0\\Lcartoon4.png加载失败！");
    EXPECT_EQ(table.ShowPendingReports(), 0);
    EXPECT_EQ(notices.shown.size(), 2u);
}

}  // namespace
