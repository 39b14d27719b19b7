// The header's background picture: how each drawing mode fills the header, which mode a new
// header and a theme change give the skin's picture, and the picture loaded from a bitmap
// resource, an image resource of the library's module and a file, with bad input refused.

#include "tests/odctrl/controls/HeaderFixture.h"

#include "host/gdi/png.h"
#include "host/kernel/module.h"
#include "odctrl/core/ODBroadcast.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODDrawSurfaces.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "tests/odctrl/core/SkinFiles.h"
#include "tests/odctrl/core/ThemeTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGold = RGB(255, 200, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// 10 x 24: the left half red, the right half green.
HBITMAP HalvesPicture()
{
    return MakeBitmap(10, 24, [](int x, int) { return x < 5 ? kRed : kGreen; });
}

class HeaderBackTest : public HeaderFixture {
protected:
    void SetUp() override
    {
        CODHeaderCtrl::ResetClassSkin();  // no skin picture from an earlier test
        HeaderFixture::SetUp();
    }
};

struct ModeCase {
    const char* name;
    int mode;
    std::vector<std::pair<int, COLORREF>> row;  // x and the colour on the header's top row
};

void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeaderBackMode : public HeaderBackTest, public ::testing::WithParamInterface<ModeCase> {};

// Pixels on row 1, above the divider lines, over three empty 100-pixel columns.
TEST_P(HeaderBackMode, FillsTheHeaderAfterItsMode)
{
    ASSERT_TRUE(m_header.SetBkImage(TRUE, HalvesPicture(), GetParam().mode, TRUE));
    EXPECT_EQ(m_header.GetBkImageMode(), GetParam().mode);
    for (const auto& [x, colour] : GetParam().row)
        EXPECT_EQ(Shown(x, 1), colour) << "x " << x;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderBackMode,
    ::testing::Values(
        // Stretched: each picture column covers 40 header columns.
        ModeCase{"Stretched", 2, {{7, kRed}, {17, kRed}, {100, kRed}, {300, kGreen}, {392, kGreen}}},
        // Tiled: the picture repeats every 10 columns.
        ModeCase{"Tiled", 3, {{7, kGreen}, {17, kGreen}, {100, kRed}, {300, kRed}, {392, kRed}}},
        // One copy at the corner over the background colour.
        ModeCase{"OneCopy",
                 1,
                 {{2, kRed}, {7, kGreen}, {17, ::GetSysColor(COLOR_BTNFACE)}, {392, ::GetSysColor(COLOR_BTNFACE)}}}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// The skin's picture (KQImage 101: 40 x 10, green with a red top-left pixel) is tiled on a new
// header and stretched after a theme change.
TEST_F(HeaderBackTest, ANewHeaderTilesTheSkinPictureAndAThemeChangeStretchesIt)
{
    CSkinFolder folder("[ODHeaderCtrl]\nHeaderImageID=101\n");
    ODRegisterSkinLoader(OD_SKIN_HEADERCTRL, &CODHeaderCtrl::LoadSkin);
    ASSERT_TRUE(ODCtrlInit(folder.ini.c_str(), OD_MODE_INI));
    {
        CODHeaderCtrl header;
        ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE, RECT{0, 30, 400, 54}, &m_parent, 8));
        ASSERT_TRUE(header.HasBkImage());
        EXPECT_EQ(header.GetBkImageMode(), 3);
        auto shown = [&](int x, int y) {
            ::RedrawWindow(header.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            HDC dc = ::GetDC(header.GetSafeHwnd());
            const COLORREF c = ::GetPixel(dc, x, y);
            ::ReleaseDC(header.GetSafeHwnd(), dc);
            return c;
        };
        EXPECT_EQ(shown(40, 0), kRed);  // the next copy's corner
        EXPECT_EQ(shown(0, 10), kRed);
        header.SendMessage(ODChangeThemeMsg(), 0, 0);
        EXPECT_EQ(header.GetBkImageMode(), 2);
        EXPECT_EQ(shown(40, 0), RGB(0, 255, 0));
        EXPECT_EQ(shown(0, 10), RGB(0, 255, 0));
        EXPECT_EQ(shown(3, 1), kRed);  // the corner pixel, 10 x 2.4 times as large
        header.DestroyWindow();
    }
    ODCtrlExit();
    CODHeaderCtrl::ResetClassSkin();
}

// A module with a bitmap resource, PNG images good and damaged, and picture files.
class HeaderBackLoad : public HeaderBackTest {
protected:
    void SetUp() override
    {
        HeaderBackTest::SetUp();
        HBITMAP blue = MakeBitmap(8, 8, [](int, int) { return kBlue; });
        HBITMAP gold = MakeBitmap(8, 8, [](int, int) { return kGold; });
        ASSERT_TRUE(GdiSaveBitmapPng(blue, m_dir.File("blue.png").c_str()));
        ASSERT_TRUE(GdiSaveBitmapPng(gold, m_dir.File("gold.png").c_str()));
        ::DeleteObject(blue);
        ::DeleteObject(gold);
        const std::string png = m_dir.Read("blue.png");
        m_dir.Write("cut.png", png.substr(0, png.size() / 2));
        m_dir.Write("red.bmp", skinfiles::Bmp(8, 8, kRed));
        m_dir.Write("damaged.bmp", "BM" + std::string(60, '\x7f'));
        const std::string module = skinfiles::WriteModule(m_dir, "HeaderPictures.dll", R"(
bitmap 301 "red.bmp"
data "ODRES_PNG" 302 "blue.png"
data "ODRES_PNG" 303 "cut.png"
)");
        ASSERT_FALSE(module.empty());
        m_module = ::LoadLibraryA(module.c_str());
        ASSERT_NE(m_module, nullptr);
        m_previous = ODCtrlSetInstanceHandle(m_module);
        // The picture a refused load must leave in place.
        ASSERT_TRUE(m_header.SetBkImage(TRUE, MakeBitmap(4, 4, [](int, int) { return kMagenta; }), 2, TRUE));
    }
    void TearDown() override
    {
        ODCtrlSetInstanceHandle(m_previous);
        if (m_module != nullptr)
            ::FreeLibrary(m_module);
        HeaderBackTest::TearDown();
    }

    CTempDir m_dir;
    HMODULE m_module = nullptr;
    HINSTANCE m_previous = nullptr;
};

struct LoadCase {
    const char* name;
    BOOL (*load)(CODHeaderCtrl& header, const CTempDir& dir);
    COLORREF shown;       // the header's colour afterwards
    const char* refusal;  // the log line's tag when the load is refused, else null
};

void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeaderBackLoadForms : public HeaderBackLoad, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(HeaderBackLoadForms, TakeAGoodPictureAndRefuseABadOne)
{
    const LoadCase& c = GetParam();
    CLogCapture log;
    EXPECT_EQ(c.load(m_header, m_dir), c.refusal == nullptr);
    EXPECT_EQ(Shown(150, 12), c.shown);
    if (c.refusal != nullptr) {
        EXPECT_TRUE(log.Contains(c.refusal)) << c.refusal;
    }
    EXPECT_EQ(m_header.GetBkImageMode(), c.refusal == nullptr ? 3 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderBackLoadForms,
    ::testing::Values(
        LoadCase{"BitmapResource", [](CODHeaderCtrl& h, const CTempDir&) { return h.SetBkImageFromResource(301, 3, TRUE); },
                 kRed, nullptr},
        LoadCase{"BitmapResourceMissing",
                 [](CODHeaderCtrl& h, const CTempDir&) { return h.SetBkImageFromResource(999, 3, TRUE); }, kMagenta,
                 "【CODHeaderCtrl::SetBkImageFromResource】"},
        LoadCase{"ModuleImageByTypeIndex",
                 [](CODHeaderCtrl& h, const CTempDir&) {
                     return h.SetBkImageFromModule(302, 3, nullptr, OD_RES_PNG, 0, TRUE);
                 },
                 kBlue, nullptr},
        LoadCase{"ModuleImageByTypeName",
                 [](CODHeaderCtrl& h, const CTempDir&) {
                     return h.SetBkImageFromModule(302, 3, "ODRES_PNG", 0, 0, TRUE);
                 },
                 kBlue, nullptr},
        LoadCase{"ModuleImageMissing",
                 [](CODHeaderCtrl& h, const CTempDir&) {
                     return h.SetBkImageFromModule(999, 3, nullptr, OD_RES_PNG, 0, TRUE);
                 },
                 kMagenta, "【CODHeaderCtrl::SetBkImageFromModule】"},
        LoadCase{"ModuleImageDamaged",
                 [](CODHeaderCtrl& h, const CTempDir&) {
                     return h.SetBkImageFromModule(303, 3, nullptr, OD_RES_PNG, 0, TRUE);
                 },
                 kMagenta, "【CODHeaderCtrl::SetBkImageFromModule】"},
        LoadCase{"ModuleUnknownTypeIndex",
                 [](CODHeaderCtrl& h, const CTempDir&) { return h.SetBkImageFromModule(302, 3, nullptr, 9, 0, TRUE); },
                 kMagenta, "【CODHeaderCtrl::SetBkImageFromModule】"},
        LoadCase{"File",
                 [](CODHeaderCtrl& h, const CTempDir& d) {
                     return h.SetBkImageFromFile(d.File("gold.png").c_str(), 3, TRUE);
                 },
                 kGold, nullptr},
        LoadCase{"FileMissing",
                 [](CODHeaderCtrl& h, const CTempDir& d) {
                     return h.SetBkImageFromFile(d.File("none.png").c_str(), 3, TRUE);
                 },
                 kMagenta, "【CODHeaderCtrl::SetBkImageFromFile】"},
        LoadCase{"FileDamaged",
                 [](CODHeaderCtrl& h, const CTempDir& d) {
                     return h.SetBkImageFromFile(d.File("damaged.bmp").c_str(), 3, TRUE);
                 },
                 kMagenta, "【CODHeaderCtrl::SetBkImageFromFile】"},
        LoadCase{"FileCutShort",
                 [](CODHeaderCtrl& h, const CTempDir& d) {
                     return h.SetBkImageFromFile(d.File("cut.png").c_str(), 3, TRUE);
                 },
                 kMagenta, "【CODHeaderCtrl::SetBkImageFromFile】"},
        LoadCase{"FileNoName", [](CODHeaderCtrl& h, const CTempDir&) { return h.SetBkImageFromFile(nullptr, 3, TRUE); },
                 kMagenta, "【CODHeaderCtrl::SetBkImageFromFile】"},
        LoadCase{"BitmapThatCannotBeRead",
                 [](CODHeaderCtrl& h, const CTempDir&) {
                     HBITMAP gone = MakeBitmap(4, 4, [](int, int) { return kBlue; });
                     ::DeleteObject(gone);
                     return h.SetBkImage(FALSE, gone, 3, TRUE);
                 },
                 kMagenta, "【CODHeaderCtrl::SetBkImage】"},
        // No bitmap removes the picture: the background colour shows.
        LoadCase{"NoBitmap", [](CODHeaderCtrl& h, const CTempDir&) { return h.SetBkImage(FALSE, nullptr, 3, TRUE); },
                 ::GetSysColor(COLOR_BTNFACE), nullptr}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// Three bands of the same header: the picture drawn once, stretched and tiled.
TEST_F(HeaderBackTest, APictureOfTheBackgroundModes)
{
    HBITMAP picture = MakeBitmap(40, 24, [](int x, int y) {
        const int band = (x / 8 + y / 6) % 3;
        return band == 0 ? RGB(40, 90, 170) : band == 1 ? RGB(230, 200, 90) : RGB(250, 250, 250);
    });
    const int modes[] = {1, 2, 3};
    CCanvas canvas(400, 3 * 28, RGB(255, 255, 255));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(m_header.SetBkImage(FALSE, picture, modes[i], TRUE));
        Shown(0, 0);
        HDC win = ::GetDC(m_header.GetSafeHwnd());
        ::BitBlt(canvas.Dc(), 0, i * 28, 400, 24, win, 0, 0, SRCCOPY);
        ::ReleaseDC(m_header.GetSafeHwnd(), win);
    }
    ::DeleteObject(picture);
    EXPECT_TRUE(canvas.Save("odctrl_header_background_modes"));
    // Once: the background colour past the picture; stretched: the first 8-pixel band grows ten
    // times as wide; tiled: the picture starts again at x = 40.
    EXPECT_EQ(canvas.At(60, 1), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(canvas.At(60, 28 + 1), RGB(40, 90, 170));
    EXPECT_EQ(canvas.At(42, 2 * 28 + 1), RGB(40, 90, 170));
    EXPECT_EQ(canvas.At(50, 2 * 28 + 1), RGB(230, 200, 90));
}

}  // namespace
