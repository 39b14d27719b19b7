/*
 * Checks the picture table and the loader driven by it against the generated theme folder: how
 * folder, letter and file name make a path, what Init, Relayout and ChangeTheme load, keep or read
 * again, and which missing files stop the start and which are only reported. Paths are relative to
 * the share folder the fixture moves into. A test that takes a file away calls UseLinkedCopy
 * first, since RemoveFile works on that copy. The fake host supplies the skin numbers and records
 * the reports.
 */
#include "client/theme/Theme.h"
#include "client/theme/ThemeImageTable.h"
#include "tests/client/theme/ThemeFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

using ThemeImagesTest = CThemeFolderTest;

// The zeros in default0 and tile0 match the fake host's skin numbers, which start at 0. A kind not
// named here falls to the cartoon folder.
std::string FolderName(ThemeFolderKind kind)
{
    switch (kind) {
    case ThemeFolderKind::Theme:
        return "default0";
    case ThemeFolderKind::Share:
        return "Share";
    case ThemeFolderKind::Tiles:
        return "tile0";
    default:
        return "ACartoon";
    }
}

TEST(ThemeImageTableTest, NameRuleLettersAndFolders)
{
    EXPECT_EQ(ThemeImagePath("default0", 'L', "GamePane0.bmp"), "default0\\LGamePane0.bmp");
    EXPECT_EQ(ThemeImagePath("Share", 0, "Dice.bmp"), "Share\\Dice.bmp");
    const struct {
        const char* file;
        ThemeFolderKind folder;
        ThemeImageType type;
        ThemeVariant variant;
        bool released;
    } cases[] = {
        {"GamePane8.bmp", ThemeFolderKind::Theme, ThemeImageType::Bmp, ThemeVariant::Normal, false},
        {"tileface19.png", ThemeFolderKind::Share, ThemeImageType::Png, ThemeVariant::Sized, true},
        {"Dice.bmp", ThemeFolderKind::Share, ThemeImageType::Bmp, ThemeVariant::NoLetter, false},
        {"mainbutton0.bmp", ThemeFolderKind::Theme, ThemeImageType::Bmp, ThemeVariant::NoLetter, false},
        {"mainbutton2.png", ThemeFolderKind::Theme, ThemeImageType::Png, ThemeVariant::Sized, true},
        {"mainbutton9.bmp", ThemeFolderKind::Theme, ThemeImageType::Bmp, ThemeVariant::Normal, false},
        {"tilebody17.bmp", ThemeFolderKind::Tiles, ThemeImageType::Bmp, ThemeVariant::Sized, true},
        {"endcartoon9.png", ThemeFolderKind::Cartoons, ThemeImageType::Png, ThemeVariant::Normal, false},
        {"minihelp.BMP", ThemeFolderKind::Theme, ThemeImageType::Bmp, ThemeVariant::Normal, true},
        {"ResultText2.png", ThemeFolderKind::Theme, ThemeImageType::Png, ThemeVariant::Sized, false},
        {"timer3.bmp", ThemeFolderKind::Theme, ThemeImageType::Bmp, ThemeVariant::Sized, true},
        {"ThemeSoundLine02.bmp", ThemeFolderKind::Theme, ThemeImageType::Bmp, ThemeVariant::Normal, false},
    };
    for (const auto& c : cases) {
        const ThemeImageFile* row = FindThemeImageFile(c.file);
        ASSERT_NE(row, nullptr) << c.file;
        EXPECT_EQ(row->folder, c.folder) << c.file;
        EXPECT_EQ(row->type, c.type) << c.file;
        EXPECT_EQ(row->variant, c.variant) << c.file;
        EXPECT_EQ(row->releasedOnClassChange, c.released) << c.file;
    }
    for (const char* absent : {"tilebody6.bmp", "tileface16.png", "endcartoon3.png", "timer2.bmp", "mainbutton16.bmp"})
        EXPECT_EQ(FindThemeImageFile(absent), nullptr) << absent;
    // Rows are looked up by file name alone, without the folder, so a name listed twice would
    // leave one of its rows out of reach.
    std::set<std::string> names;
    for (const ThemeImageFile& row : ThemeImageFiles())
        EXPECT_TRUE(names.insert(row.file).second) << "listed twice: " << row.file;
}

TEST_F(ThemeImagesTest, TheGeneratedThemeHasEveryFileInEveryLetter)
{
    for (const ThemeImageFile& row : ThemeImageFiles()) {
        const std::string folder = FolderName(row.folder);
        // A row without a letter has one file under its plain name. The others need an L file for
        // the small class, and Sized rows also a C file for the large one.
        if (row.variant == ThemeVariant::NoLetter) {
            EXPECT_TRUE(std::filesystem::exists(folder + "/" + row.file)) << row.file;
            continue;
        }
        EXPECT_TRUE(std::filesystem::exists(folder + "/L" + row.file)) << row.file;
        if (row.variant == ThemeVariant::Sized) {
            EXPECT_TRUE(std::filesystem::exists(folder + "/C" + row.file)) << row.file;
        }
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::filesystem::exists("default0/Laward" + std::to_string(i) + ".gif"));
        EXPECT_TRUE(std::filesystem::exists("default0/Laward" + std::to_string(i) + "_a.gif"));
    }
}

TEST_F(ThemeImagesTest, InitLoadsEveryRowAtTheSmallSize)
{
    CLogCapture log;
    ASSERT_TRUE(theme.Init(nullptr, 1024, 743));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(host.missing.empty()) << host.missing.front();
    for (const ThemeImageFile& row : ThemeImageFiles()) {
        int w = 0, h = 0;
        EXPECT_TRUE(theme.Images().ImageSize(row.file, &w, &h)) << row.file;
        EXPECT_GT(w, 0) << row.file;
        EXPECT_GT(h, 0) << row.file;
        // The loaded letter tells the size class: 1024 x 743 gives L, and a row without letters
        // reports 0.
        const int letter = theme.Images().LoadedLetter(row.file);
        EXPECT_EQ(letter, row.variant == ThemeVariant::NoLetter ? 0 : 'L') << row.file;
    }
    for (const auto& slot : theme.m_award) {
        EXPECT_GT(slot[0].GetFrameCount(), 1);
        EXPECT_EQ(slot[0].GetFrameCount(), slot[1].GetFrameCount());
    }
    for (int view = 0; view < kThemeTileViews; ++view) {
        EXPECT_NE(theme.Images().TileBody(view), nullptr) << view;
        EXPECT_GT(theme.m_tileMetric[view].width, 0) << view;
    }
    // Some views share another's pictures: 6 has the body of view 4, 19 that of 17, and 16 the
    // face of 4. View 0 has no face, so asking for it gives null.
    EXPECT_EQ(theme.Images().TileBody(6), theme.Images().TileBody(4));
    EXPECT_EQ(theme.Images().TileBody(19), theme.Images().TileBody(17));
    EXPECT_EQ(theme.Images().TileFace(16), theme.Images().TileFace(4));
    EXPECT_EQ(theme.Images().TileFace(0), nullptr);
    EXPECT_EQ(theme.m_faceCell[3].width, 32);
    EXPECT_EQ(theme.m_faceCell[3].height, 44);
    EXPECT_EQ(theme.m_nTileSpacing, 16);
    EXPECT_STREQ(theme.m_szThemeName, "default0");
}

TEST_F(ThemeImagesTest, LoadingTwiceReadsNothingNew)
{
    ASSERT_TRUE(theme.Init(nullptr, 1024, 743));
    // Init has loaded the set by now, so the load calls below must find their pictures in place;
    // the unchanged handle shows that the pane was not replaced.
    const size_t loads = theme.Images().LoadCount();
    HBITMAP pane = theme.Bmp("GamePane0.bmp");
    EXPECT_TRUE(theme.Images().LoadThemeImages());
    EXPECT_TRUE(theme.Images().LoadShareImages());
    EXPECT_TRUE(theme.Images().LoadTileSet());
    EXPECT_TRUE(theme.Images().LoadGamePanes());
    EXPECT_EQ(theme.Images().LoadCount(), loads);
    EXPECT_EQ(theme.Bmp("GamePane0.bmp"), pane);
    Gdiplus::Bitmap* cartoon = theme.GetCartoon(4);
    ASSERT_NE(cartoon, nullptr);
    EXPECT_EQ(theme.GetCartoon(4), cartoon);
    EXPECT_EQ(theme.Images().LoadCount(), loads) << "a filled cartoon slot is not read again";
    // A reload reads the file even though the slot is full, and does so at the call itself, not at
    // the next GetCartoon.
    theme.ReloadCartoon(4);
    EXPECT_EQ(theme.Images().LoadCount(), loads + 1);
    EXPECT_EQ(theme.GetCartoon(10), nullptr);
}

TEST_F(ThemeImagesTest, ClassChangeReloadsTheSizedSetOnly)
{
    ASSERT_TRUE(theme.Init(nullptr, 1024, 743));
    HBITMAP panel = theme.Bmp("ResultWndBtnStart.bmp");
    const int smallWidth = theme.m_tileMetric[3].width;
    ASSERT_TRUE(theme.Relayout(1400, 900));
    for (const ThemeImageFile& row : ThemeImageFiles()) {
        const int letter = theme.Images().LoadedLetter(row.file);
        // Both conditions count: minihelp.BMP is released but has no C form, and ResultText2.png
        // is Sized but not released, so both still report L after the change.
        if (row.releasedOnClassChange && row.variant == ThemeVariant::Sized) {
            EXPECT_EQ(letter, 'C') << row.file;
        } else if (row.variant != ThemeVariant::NoLetter) {
            EXPECT_EQ(letter, 'L') << row.file;
        }
    }
    for (const char* stayL : {"minihelp.BMP", "CartoonDown.png", "AvatarBack.png", "calltip.bmp", "ResultText0.png",
                              "CtrlButBack.png", "timernumber.png", "mainbutton4.bmp"})
        EXPECT_EQ(theme.Images().LoadedLetter(stayL), 'L') << stayL;
    EXPECT_EQ(theme.Bmp("ResultWndBtnStart.bmp"), panel) << "images outside the sized set are kept";
    EXPECT_GT(theme.m_tileMetric[3].width, smallWidth);
    EXPECT_EQ(theme.m_nTileSpacing, 22);
    EXPECT_EQ(theme.m_tileMetric[0].spacing, 28);
    EXPECT_EQ(theme.m_resultWnd.width, theme.Images().Width("ResultWnd.bmp"));
    ASSERT_TRUE(theme.Relayout(1024, 743));
    EXPECT_EQ(theme.Images().LoadedLetter("tileface3.png"), 'L');
    EXPECT_EQ(theme.m_tileMetric[3].width, smallWidth);
}

TEST_F(ThemeImagesTest, AMissingGamePaneFailsInit)
{
    UseLinkedCopy();
    RemoveFile("default0/LGamePane8.bmp");
    // The capture has to exist before Init to catch the line. That line names the family,
    // GamePane.bmp, without the 8, and is matched letter for letter in the loader's own spelling.
    CLogCapture log;
    EXPECT_FALSE(theme.Init(nullptr, 1024, 743));
    EXPECT_TRUE(log.Contains("】Load Resouce Error::GamePane.bmp"));
}

TEST_F(ThemeImagesTest, AMissingPngIsReportedOnceAndStartsAnyway)
{
    UseLinkedCopy();
    RemoveFile("default0/LTrend2.png");
    ASSERT_TRUE(theme.Init(nullptr, 1024, 743));
    ASSERT_EQ(host.missing.size(), 1u);
    EXPECT_EQ(host.missing[0], "default0\\LTrend2.png加载失败！");
    // A missing PNG leaves an object of width 0, not null, so a caller has to look at the width to
    // know that nothing was loaded.
    ASSERT_NE(theme.Png("Trend2.png"), nullptr);
    EXPECT_EQ(theme.Png("Trend2.png")->GetWidth(), 0u);
}

TEST_F(ThemeImagesTest, AMissingCartoonIsReadAndReportedOnceHoweverOftenItIsDrawn)
{
    UseLinkedCopy();
    RemoveFile("ACartoon/Lcartoon3.png");
    ASSERT_TRUE(theme.Init(nullptr, 1024, 743));
    ASSERT_EQ(host.missing.size(), 1u) << "the share step's own report";
    // Init has already tried the file and reported it. The slot remembers the failure, so null
    // comes back without another read; otherwise each painted frame would go to the disk and tell
    // the user again.
    const size_t loads = theme.Images().LoadCount();
    // Every painted frame of a banner asks again.
    for (int frame = 0; frame < 20; ++frame)
        EXPECT_EQ(theme.GetCartoon(3), nullptr);
    EXPECT_EQ(theme.Images().LoadCount(), loads);
    EXPECT_EQ(host.missing.size(), 1u);
    // A slot read late (never loaded with the set) fails once too.
    theme.ReloadCartoon(3);
    // The reload makes one new attempt and one new report, which take the counts to loads + 1 and
    // 2; the 20 calls here add nothing.
    for (int frame = 0; frame < 20; ++frame)
        EXPECT_EQ(theme.GetCartoon(3), nullptr);
    EXPECT_EQ(theme.Images().LoadCount(), loads + 1);
    EXPECT_EQ(host.missing.size(), 2u);
    EXPECT_NE(theme.GetCartoon(2), nullptr);
}

TEST_F(ThemeImagesTest, EveryTileStyleTheChooserOffersLoads)
{
    ASSERT_TRUE(theme.Init(nullptr, 1024, 743));
    for (int style = 0; style < 4; ++style) {
        // ChangeTheme takes the tile style from the host, so the setting has to come first.
        host.skinTile = style;
        EXPECT_TRUE(theme.ChangeTheme(style == 3 ? "default3" : "default2")) << style;
        EXPECT_EQ(theme.Images().Source().tileStyle, style);
        // Init starts at the small size, and styles 0 to 3 move to large, small, large, small.
        // Each Relayout therefore changes the class, and ChangeTheme runs at one size while the
        // tiles are checked at the other.
        ASSERT_TRUE(theme.Relayout(style % 2 ? 1024 : 1400, style % 2 ? 743 : 900)) << style;
        EXPECT_NE(theme.Images().TileBody(3), nullptr) << style;
    }
}

// The seat panel's pictures, the hint marks and the empty seat's pictures are this table's own
// additions, not part of a theme's file set: a theme folder without them starts without a word to
// the user, and the table draws them itself.
TEST_F(ThemeImagesTest, ATableWithoutItsOwnAdditionsStartsSilently)
{
    UseLinkedCopy();
    const char* own[] = {"SeatWind0.bmp", "SeatWind1.bmp", "SeatWind2.bmp", "SeatWind3.bmp", "SeatDigits.bmp",
                         "SeatLabels.bmp", "HintMark.bmp", "AvartNull.png", "SitDown.png"};
    // The optional mark sets these rows apart: without it, a missing theme bitmap such as
    // GamePane8.bmp fails Init, and a missing PNG such as Trend2.png is reported to the user.
    for (const char* file : own) {
        ASSERT_NE(FindThemeImageFile(file), nullptr) << file;
        EXPECT_TRUE(FindThemeImageFile(file)->optional) << file;
        RemoveFile(std::string("default0/L") + file);
    }
    ASSERT_TRUE(theme.Init(nullptr, 1024, 743));
    EXPECT_TRUE(host.missing.empty()) << host.missing.front();
    for (const char* file : own) {
        int w = 0, h = 0;
        EXPECT_FALSE(theme.Images().ImageSize(file, &w, &h)) << file;
    }
    // Every other row stays as the theme's file set has it.
    for (const ThemeImageFile& row : ThemeImageFiles()) {
        // The mark must be on these nine rows and no others; a stray one would let a file of the
        // theme's own set go missing without a word.
        const bool added = std::find_if(std::begin(own), std::end(own), [&](const char* f) { return row.file == f; }) !=
                           std::end(own);
        EXPECT_EQ(row.optional, added) << row.file;
    }
}

TEST_F(ThemeImagesTest, MissingBitmapsAndAwardsFailWithTheirLines)
{
    const struct {
        const char* file;
        const char* line;
    } cases[] = {{"tile0/Ltilebody12.bmp", "Load Resouce Error::tilebody.bmp"},
                 {"Share/CheckOut.bmp", "Load Resource Error::Share\\CheckOut.bmp"},
                 {"default0/LleaveTip.bmp", "Load Resource Error::default0\\leaveTip.bmp"},
                 {"default0/LMessageBtn3.bmp", "Load Resource Error:m_sMessageDlgBmpInfo.hbmpBtn[ i ]"},
                 {"default0/Laward1_a.gif", "Load Resource Error::award1_a.gif"},
                 {"Share/Ltileface7.png", "Load Resouce Error::tileface.png 0  1  7"},
                 {"default0/LHelpWnd0.bmp", "Load Resource Error:HelpWnd.bmp"}};
    UseLinkedCopy();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::path link = c.file;
        // The target is read before the link goes, as it is needed to put the link back at the end
        // of the pass; the next case then lacks only its own file.
        const auto target = std::filesystem::read_symlink(link);
        RemoveFile(c.file);
        // Each case gets its own capture and theme: pictures already loaded are not read again,
        // and a line from an earlier case must not answer for this one.
        CLogCapture log;
        CTheme theme2;
        theme2.SetHost(&host);
        EXPECT_FALSE(theme2.Init(nullptr, 1024, 743));
        EXPECT_TRUE(log.Contains(std::string("】") + c.line));
        std::filesystem::create_symlink(target, link);
    }
}

TEST_F(ThemeImagesTest, AFailedThemeChangeKeepsThePicturesInUse)
{
    ASSERT_TRUE(theme.Init(nullptr, 1024, 743));
    HBITMAP pane = theme.Bmp("GamePane8.bmp");
    // A change that fails must leave both the name and the loaded bitmaps alone, since the table
    // goes on drawing with them.
    EXPECT_FALSE(theme.ChangeTheme("nosuchtheme"));
    EXPECT_STREQ(theme.m_szThemeName, "default0");
    EXPECT_EQ(theme.Bmp("GamePane8.bmp"), pane);
    ASSERT_TRUE(theme.ChangeTheme("default2"));
    EXPECT_STREQ(theme.m_szThemeName, "default2");
    EXPECT_NE(theme.Bmp("GamePane8.bmp"), nullptr);
    EXPECT_NE(theme.Bmp("GamePane8.bmp"), pane);
    // The name is cut to the buffer and stays terminated.
    EXPECT_FALSE(theme.ChangeTheme("a-name-far-longer-than-the-thirty-one-characters-kept"));
    EXPECT_STREQ(theme.m_szThemeName, "default2");
}

TEST_F(ThemeImagesTest, TheSkinBackSettingPicksTheThemeName)
{
    // Init reads both settings, so they are set before it. Skin back 3 becomes the name default3,
    // while the tile style is kept apart from the name as 1.
    host.skinBack = 3;
    host.skinTile = 1;
    ASSERT_TRUE(theme.Init(nullptr, 1024, 743));
    EXPECT_STREQ(theme.m_szThemeName, "default3");
    EXPECT_EQ(theme.Images().Source().tileStyle, 1);
}

}  // namespace
