// The rich tooltip's texts and icons from the library's resource module, its font forms, the
// bounds of the markup's numbers, and the popups filling the controls' seams when the library
// starts.

#include "odctrl/popups/ODTooltip.h"

#include "host/afx/WinApp.h"
#include "host/kernel/module.h"
#include "odctrl/controls/ODButton.h"
#include "odctrl/controls/ODEdit.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODDrawSurfaces.h"
#include "tests/host/gdi/IconBuilder.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/odctrl/core/SkinFiles.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a small resource module on disk, makes it the library's module and checks that a tooltip
// finds strings, icons and bitmaps there by id. These ids must match the numbers in the script
// that the fixture compiles. SetUp writes the pictures before the module that names them, then
// loads it and swaps the library's instance handle; TearDown puts the old handle back. The markup
// and library start tests do without that module: one measures text with extreme numbers, the
// other shuts the library down and starts it again.
constexpr UINT kTipString = 4101;
constexpr UINT kOtherString = 4102;
constexpr UINT kIcon = 4103;
constexpr UINT kBitmap = 4104;

// A resource module with two strings, an icon (32 and 16 pixels) and a bitmap, made the library's module.
class TooltipResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two sizes of the same icon let the tests tell from the size which picture was loaded.
        const std::vector<BYTE> icon = IconFileBytes({SolidPicture(32, 0xFF2040C0), SolidPicture(16, 0xFF2040C0)});
        m_dir.Write("tip.ico", std::string(icon.begin(), icon.end()));
        m_dir.Write("back.bmp", skinfiles::Bmp(8, 8, RGB(0, 200, 0)));
        const std::string module = skinfiles::WriteModule(m_dir, "TipRes.dll", R"(
strings {
    4101 "tip from the table"
    4102 "another text"
}
icon 4103 "tip.ico"
bitmap 4104 "back.bmp"
)");
        ASSERT_FALSE(module.empty());
        m_module = ::LoadLibraryA(module.c_str());
        ASSERT_NE(m_module, nullptr);
        // The previous handle is kept because the setting is shared by the whole library and must
        // be restored for later tests.
        m_previous = ODCtrlSetInstanceHandle(m_module);
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200,
                                      nullptr, nullptr));
        ASSERT_TRUE(m_tip.Create(&m_parent, TRUE));
    }
    void TearDown() override
    {
        // Order matters: the windows go first, then the library gets its old handle back, and only
        // then is the module freed, so the library is not left with the handle of an unloaded
        // module.
        m_tip.DestroyWindow();
        m_parent.DestroyWindow();
        ODCtrlSetInstanceHandle(m_previous);
        if (m_module != nullptr)
            ::FreeLibrary(m_module);
    }

    CManualClock m_clock;
    CTempDir m_dir;
    HMODULE m_module = nullptr;
    HINSTANCE m_previous = nullptr;
    CWnd m_parent;
    CODTooltip m_tip;
};

TEST_F(TooltipResourcesTest, ToolsTakeTheirIconBitmapAndTextsFromTheModule)
{
    ASSERT_TRUE(m_tip.AddTool(&m_parent, "with pictures", kIcon, 0, 0, nullptr, 5, kBitmap));
    ODTOOLINFO info;
    ASSERT_TRUE(m_tip.GetToolInfo(0, info));
    ASSERT_NE(info.hIcon, nullptr);
    ICONINFO icon{};
    ASSERT_TRUE(::GetIconInfo(info.hIcon, &icon));
    // An icon's hotspot is its centre, so twice the hotspot gives the width: 16 * 2 = 32.
    // GetIconInfo hands out bitmap copies that the caller must delete.
    EXPECT_EQ(icon.xHotspot * 2, 32u);
    ::DeleteObject(icon.hbmColor);
    ::DeleteObject(icon.hbmMask);
    BITMAP bm{};
    ASSERT_NE(info.hBitmap, nullptr);
    ASSERT_NE(::GetObject(info.hBitmap, sizeof(bm), &bm), 0);
    EXPECT_EQ(bm.bmWidth, 8);
    // Ids of 0 (or missing resources) load nothing.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                               m_parent.GetSafeHwnd(), nullptr));
    // Icon id 0 asks for nothing, while 4999 is an id the module lacks; both must leave a null
    // handle without making AddTool fail.
    ASSERT_TRUE(m_tip.AddTool(&other, "plain", 0, 0, 0, nullptr, 6, 4999));
    ASSERT_TRUE(m_tip.GetToolInfo(1, info));
    EXPECT_EQ(info.hIcon, nullptr);
    EXPECT_EQ(info.hBitmap, nullptr);

    // No window is given, so id 6 alone picks out the second tool.
    m_tip.UpdateTipText(kOtherString, nullptr, 6);
    ASSERT_TRUE(m_tip.GetToolInfo(1, info));
    EXPECT_EQ(info.text, "another text");
    other.DestroyWindow();
}

TEST_F(TooltipResourcesTest, ShowTipFormsTakeTheTextAndIconFromTheModule)
{
    // The cast selects the form that takes an icon handle rather than a resource id.
    m_tip.ShowTip(POINT{40, 40}, kTipString, HICON(nullptr));
    EXPECT_EQ(m_tip.GetCurrentTip().text, "tip from the table");
    EXPECT_EQ(m_tip.GetCurrentTip().hIcon, nullptr);
    m_tip.ShowTip(POINT{40, 40}, "own icon", kIcon, 16, 16);
    HICON shown = m_tip.GetCurrentTip().hIcon;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(m_tip.GetCurrentTip().text, "own icon");
    ICONINFO icon{};
    ASSERT_TRUE(::GetIconInfo(shown, &icon));
    // Asking for 16 x 16 must pick the small picture, whose centre is at 8.
    EXPECT_EQ(icon.xHotspot * 2, 16u);
    ::DeleteObject(icon.hbmColor);
    ::DeleteObject(icon.hbmMask);
    m_tip.ShowTip(POINT{40, 40}, kOtherString, kIcon, 0, 0);
    EXPECT_EQ(m_tip.GetCurrentTip().text, "another text");
    EXPECT_NE(m_tip.GetCurrentTip().hIcon, nullptr);
    EXPECT_TRUE(m_tip.IsWindowVisible());
}

TEST_F(TooltipResourcesTest, FontForms)
{
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    m_tip.SetFont("黑体", 12, TRUE, TRUE, FALSE, TRUE);
    LOGFONT font{};
    m_tip.GetFont(&font);
    // Points become pixels with rounding, 36 being half of 72: at 96 dpi, (1152 + 36) / 72 gives
    // 16, so the height is -16. The minus sign asks for character height rather than cell height.
    EXPECT_EQ(font.lfHeight, -((12 * dpi + 36) / 72));
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfUnderline, 1);
    EXPECT_EQ(font.lfItalic, 1);
    // This is the one style passed as FALSE above.
    EXPECT_EQ(font.lfStrikeOut, 0);
    EXPECT_STREQ(font.lfFaceName, "黑体");

    CFont made;
    ASSERT_TRUE(m_tip.GetFont(made));
    LOGFONT back{};
    ASSERT_NE(made.GetLogFont(&back), 0);
    EXPECT_EQ(back.lfHeight, font.lfHeight);
    EXPECT_STREQ(back.lfFaceName, "黑体");

    LOGFONT other = font;
    other.lfHeight = -20;
    other.lfWeight = 400;
    CFont given;
    ASSERT_TRUE(given.CreateFontIndirect(&other));
    m_tip.SetFont(&given);
    m_tip.GetFont(&font);
    EXPECT_EQ(font.lfHeight, -20);
    m_tip.SetFont(static_cast<CFont*>(nullptr));
    m_tip.GetFont(&font);
    EXPECT_EQ(font.lfHeight, -20) << "a null font changes nothing";

    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    // The default is expected to be the system's status font, so the metrics are read at run time
    // instead of assuming a face or size.
    m_tip.SetDefaultFont();
    m_tip.GetFont(&font);
    EXPECT_EQ(font.lfHeight, metrics.lfStatusFont.lfHeight);
    EXPECT_STREQ(font.lfFaceName, metrics.lfStatusFont.lfFaceName);
}

// Huge repeat counts, rule widths and picture sizes in the markup are held to what a tip shows.
TEST(TooltipMarkupBounds, NumbersAreBounded)
{
    // The tip is never created as a window: measuring needs only a device context and the tip's
    // font.
    CODTooltip tip;
    CCanvas canvas(400, 200, RGB(255, 255, 255));
    LOGFONT font{};
    tip.GetFont(&font);
    // The tip's own font is selected just long enough to read its metrics, and the old one is put
    // back because a font must not be deleted while selected.
    HFONT f = ::CreateFontIndirect(&font);
    HGDIOBJ old = ::SelectObject(canvas.Dc(), f);
    TEXTMETRIC tm{};
    ::GetTextMetrics(canvas.Dc(), &tm);
    ::SelectObject(canvas.Dc(), old);
    ::DeleteObject(f);
    auto measure = [&](const char* text) {
        SIZE size{};
        tip.DrawTipText(&size, canvas.Cdc(), RECT{0, 0, 400, 200}, text, TRUE);
        return size;
    };
    const int unit = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 1;
    EXPECT_EQ(measure("x<br=100>y").cy, 65 * tm.tmHeight);
    EXPECT_EQ(measure("x<br=4000000000>y").cy, 65 * tm.tmHeight);
    // A negative count still makes one break, hence two lines.
    EXPECT_EQ(measure("x<br=-3>y").cy, 2 * tm.tmHeight);
    // Tabs are held to 64 as well, each four average characters wide.
    EXPECT_EQ(measure("<t=2000000000>").cx, 64 * 4 * unit);
    EXPECT_EQ(measure("<hr=2000000000>").cx, 4096);
    EXPECT_EQ(measure("<hr=-40>").cx, 0);
    EXPECT_EQ(measure("<hr=60>").cx, 60);
    // A percentage rule is at most as wide as the widest line.
    const SIZE line = measure("wide line of text<br><hr=900%>");
    // The rule is the second line; 900% of the text's width is cut to 100%, so it equals the
    // measured width.
    ASSERT_EQ(tip.LineWidths().size(), 2u);
    EXPECT_EQ(int(tip.LineWidths()[1]), line.cx);
}

// Starting the library fills the tip seam of the buttons and the edit's menu and tip seams:
// a program that links the popups shows button tips without asking for them.
TEST(PopupsStartTest, StartingTheLibraryMakesButtonTipsRich)
{
    CManualClock clock;
    // State and skin path are saved before the exit so that the end of the test can bring back the
    // library as other tests left it.
    const BOOL wasLoaded = ODCtrlIsLoaded();
    const std::string path = ODCtrlGetSkinPath();
    ODCtrlExit();
    // The seams are emptied after the exit, so whatever fills them below can only come from the
    // new start.
    ODSetButtonTipFactory(nullptr);
    ODSetEditMenuFactory(nullptr);
    ODSetEditTipFactory(nullptr);
    ASSERT_TRUE(ODCtrlInit((std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn0.ini").c_str(), OD_MODE_INI));
    // FALSE means the call had nothing to install, since the start had already done it.
    EXPECT_FALSE(ODUseRichButtonTips()) << "in place already";

    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                nullptr));
    CODButton button;
    HWND hwnd = ::CreateWindowEx(0, "Button", "OK", WS_CHILD | WS_VISIBLE, 10, 10, 80, 24, parent.GetSafeHwnd(),
                                 HMENU(INT_PTR(50)), nullptr, nullptr);
    ASSERT_TRUE(button.SubclassWindow(hwnd));
    EXPECT_EQ(button.SetTipText("tip", TRUE), DWORD(CODButton::BTNST_OK));
    // A tip object exists although this test supplied no factory, which shows that the one
    // installed at start was used.
    EXPECT_NE(button.GetTip(), nullptr);
    button.DestroyWindow();
    parent.DestroyWindow();
    ODCtrlExit();
    if (wasLoaded)
        ODCtrlInit(path.c_str(), OD_MODE_INI);
}

}  // namespace
