// The default skins the build draws: each of the four variants starts the library in both of its
// forms, holds every section the skin loaders read, and every image, cursor and dialog it names
// is there.

#include "host/gdi/afx/GdiObject.h"
#include "host/gdi/gdi.h"
#include "host/gdi/icon.h"
#include "host/user/dialog.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODImageSpec.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "odctrl/core/ODThemeWnd.h"
#include "tests/odctrl/core/ThemeTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

// Starts the library from a numbered skin, once from its .ini with a resource module and once from
// its .pkg without one, then runs the same three checks on either form. The checks read through
// the library-wide theme accessors, so they mean something only after ODCtrlInit has succeeded.
// The fixture's TearDown shuts the library down again, which lets the next skin number start from
// nothing. The last test stands outside the fixture and pairs init and exit itself.
std::string SkinFile(int n, const char* extension)
{
    return std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn" + std::to_string(n) + extension;
}

// Gives 0 x 0 for a null handle or one GetObject can't read, so a missing image shows up as a
// failed size check in the caller.
SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP info{};
    if (bitmap == nullptr || GetObject(bitmap, sizeof(info), &info) == 0)
        return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

// The fallback starts with '<', so a key that isn't found can't pass as a colour, which must start
// with '#'.
std::string ThemeString(const char* section, const char* key)
{
    char buf[512] = {};
    ODCtrlGetThemeString(section, key, "<missing>", buf, sizeof(buf));
    return buf;
}

// Image numbers the control classes look up, with the type they ask for.
struct ImageKey {
    const char* section;
    const char* key;
    const char* type;
};
constexpr ImageKey kImageKeys[] = {
    {"ODButton", "ImageBtnChecked", "KQImage"},     {"ODButton", "ImageBtnUnchecked", "KQImage"},
    {"ODButton", "ImageBtnRadioed", "KQImage"},     {"ODButton", "ImageBtnUnradioed", "KQImage"},
    {"ODButton", "ImageBtnIn", "KQImage"},          {"ODButton", "ImageBtnOut", "KQImage"},
    {"ODComboBox", "ImageDropBtnIn", "GIF"},        {"ODComboBox", "ImageDropBtnOut", "GIF"},
    {"SBContainer", "ScrollImageID", "KQImage"},    {"ODHeaderCtrl", "HeaderImageID", "KQImage"},
    {"ODHeaderCtrl", "LeftShadowImageID", "KQImage"}, {"ODTabCtrl", "DefBkImage", "KQImage"},
    {"ODTabCtrl", "FlipLeftOutImage", "KQImage"},   {"ODTabCtrl", "FlipLeftInImage", "KQImage"},
    {"ODTabCtrl", "FlipRightOutImage", "KQImage"},  {"ODTabCtrl", "FlipRightInImage", "KQImage"},
    {"ODTabCtrl", "FlipTopOutImage", "KQImage"},    {"ODTabCtrl", "FlipTopInImage", "KQImage"},
    {"ODTabCtrl", "FlipBottomOutImage", "KQImage"}, {"ODTabCtrl", "FlipBottomInImage", "KQImage"},
};

// Image specs the control classes load.
struct SpecKey {
    const char* section;
    const char* key;
};
constexpr SpecKey kSpecKeys[] = {
    {"ODDialog", "EdgeLeftImg"},       {"ODDialog", "EdgeRightImg"},       {"ODDialog", "EdgeTopImg"},
    {"ODDialog", "EdgeBottomImg"},     {"ODDialog", "EdgeLeftTopImg"},     {"ODDialog", "EdgeRightTopImg"},
    {"ODDialog", "EdgeLeftBottomImg"}, {"ODDialog", "EdgeRightBottomImg"}, {"ODDialog", "TitleStartImg"},
    {"ODDialog", "TitleCenterImg"},    {"ODDialog", "TitleEndImg"},        {"ODDialog", "TitleSyeMenuImg"},
    {"ODDialog", "TitleMinBtnImg"},    {"ODDialog", "TitleMaxBtnImg"},     {"ODDialog", "TitleExitBtnImg"},
    {"ODDialog", "TitleZoomBtnImg"},   {"ODMsgDlg", "MB_ICONWARNING"},     {"ODMsgDlg", "MB_ICONINFORMATION"},
    {"ODMsgDlg", "MB_ICONQUESTION"},   {"ODMsgDlg", "MB_ICONSTOP"},        {"ODWaitDlg", "Image"},
    {"ODMenu", "EdgeLeftImg"},         {"ODMenu", "EdgeRightImg"},         {"ODMenu", "EdgeTopImg"},
    {"ODMenu", "EdgeBottomImg"},       {"ODMenu", "EdgeLeftTopImg"},       {"ODMenu", "EdgeRightTopImg"},
    {"ODMenu", "EdgeLeftBottomImg"},   {"ODMenu", "EdgeRightBottomImg"},
};

// Keeps the size and cell layout of what a spec loads.
class CSpecImage : public CODImageSpecTarget {
public:
    // The size is read during the call, so no handle has to be kept. The parameters hide the
    // fields of the same name, hence this->. The count of loads lets the check demand exactly one
    // call per spec.
    BOOL LoadBitmap(CBitmap* bitmap, int key, int columns, int count, int frames, int, BOOL) override
    {
        size = BitmapSize(HBITMAP(bitmap->GetSafeHandle()));
        this->key = key;
        this->columns = columns;
        this->count = count;
        this->frames = frames;
        ++loads;
        return TRUE;
    }
    // Refuses and leaves the load count alone, so a spec that takes this path instead of
    // LoadBitmap fails the check for one load.
    BOOL LoadAnimatedImage(LPCSTR) override { return FALSE; }
    SIZE size{};
    int key = 0, columns = 0, count = 0, frames = 0, loads = 0;
};

class DefaultSkinTest : public ::testing::TestWithParam<int> {
protected:
    // Runs after a failed ASSERT too, so a broken skin doesn't leave the library started for the
    // next test. The theme window is destroyed only if it still exists after the exit.
    void TearDown() override
    {
        ODCtrlExit();
        if (TheODThemeWnd().GetSafeHwnd() != nullptr)
            TheODThemeWnd().DestroyWindow();
    }
    void CheckSectionsAndValues();
    void CheckImages();
    void CheckCursorAndDialogs();
    // Built with the fixture, before a test body calls ODCtrlInit, so messages shown during the
    // start are already being collected.
    CShownMessages m_shown;
};

// A failed ASSERT in these helpers leaves only the helper; the test body goes on to the next one.
void DefaultSkinTest::CheckSectionsAndValues()
{
    char names[2048] = {};
    ASSERT_GT(TheODTheme().GetSectionNames(names, sizeof(names)), 0u);
    std::set<std::string> sections;
    // The names lie one after another, each closed by a zero, with an empty name at the end. For
    // "AB", "C" the walk visits offsets 0 and 3 and stops at 5. The key walk below works the same
    // way.
    for (const char* name = names; *name; name += std::strlen(name) + 1)
        sections.insert(name);
    for (int slot = 0; slot < OD_SKIN_SLOT_COUNT; ++slot)
        EXPECT_TRUE(sections.count(ODSkinSlotSection(slot))) << ODSkinSlotSection(slot);
    EXPECT_TRUE(sections.count("ODTxtMov"));
    // Every colour key is in the colour form and reads back as a colour.
    for (const std::string& section : sections) {
        char keys[4096] = {};
        TheODTheme().GetKeyNames(section.c_str(), keys, sizeof(keys));
        for (const char* key = keys; *key; key += std::strlen(key) + 1) {
            if (std::strstr(key, "Color") == nullptr)
                continue;
            std::string value = ThemeString(section.c_str(), key);
            EXPECT_EQ(value[0], '#') << section << "." << key << " = " << value;
            // The fallback 0xFF000000 is larger than 0xFFFFFF, so a value that can't be read as a
            // colour fails here instead of passing as black.
            EXPECT_LE(ODCtrlGetThemeColor(section.c_str(), key, 0xFF000000), 0xFFFFFFu) << section << "." << key;
        }
    }
    // These fixed values are checked for each variant and both forms, so the skins may differ in
    // colour but not in these entries.
    EXPECT_EQ(ODCtrlGetThemeInt("SBContainer", "ScrollSize", 0), 13);
    // The fallback of -1 differs from the expected value, so a missing key can't pass.
    EXPECT_EQ(ODCtrlGetThemeInt("ODButton", "TransBtnOut", -1), 0xFF00FF);
    EXPECT_EQ(ThemeString("ODEdit", "MenuCopy"), "复制");
    EXPECT_EQ(ThemeString("ODMsgDlg", "MB_YESNOCANCEL"), "是,否,取消");
    POINT pt{};
    EXPECT_TRUE(ODCtrlGetThemePoint("ODDialog", "TitleExitBtnPos", &pt));
    EXPECT_EQ(pt.x, 4);
    // 65535 must come back as that positive number; narrowed to a signed 16-bit value it would be
    // -1.
    EXPECT_EQ(pt.y, 65535);
}

void DefaultSkinTest::CheckImages()
{
    for (const ImageKey& k : kImageKeys) {
        int id = ODCtrlGetThemeInt(k.section, k.key, 0);
        HBITMAP bitmap = ODCtrlGetThemeBitmap(id, k.type);
        SIZE size = BitmapSize(bitmap);
        EXPECT_GT(size.cx, 0) << k.section << "." << k.key << " = " << id;
        // The bitmap is released by this test after measuring, also when the size check has
        // failed, since EXPECT doesn't leave the loop.
        DeleteObject(bitmap);
    }
    HBITMAP sheet = ODCtrlGetThemeBitmap(ODCtrlGetThemeInt("SBContainer", "ScrollImageID", 0), "KQImage");
    // Nine cells by three, so 117 x 39 pixels. The 13 is the ScrollSize checked earlier; the two
    // have to change together.
    EXPECT_EQ(BitmapSize(sheet).cx, 9 * 13);  // the scroll bars' sprite sheet for a size of 13
    EXPECT_EQ(BitmapSize(sheet).cy, 3 * 13);
    DeleteObject(sheet);
    for (const SpecKey& k : kSpecKeys) {
        CSpecImage image;
        ODCtrlLoadThemeImage(ThemeString(k.section, k.key).c_str(), &image);
        // This has to stop the helper: an image that was never loaded has 0 columns, and the
        // remainder below would divide by zero.
        ASSERT_EQ(image.loads, 1) << k.section << "." << k.key;
        EXPECT_GT(image.size.cx, 0);
        // Cells must have a whole width: 60 pixels in 4 columns give 15 each, while 62 would leave
        // 2 over. The columns must also be the product of count and frames, as in 2 x 3 = 6.
        EXPECT_EQ(image.size.cx % image.columns, 0) << k.section << "." << k.key;
        EXPECT_EQ(image.count * image.frames, image.columns) << k.section << "." << k.key;
    }
}

void DefaultSkinTest::CheckCursorAndDialogs()
{
    HCURSOR cursor = ODCtrlGetThemeCursor(ODCtrlGetThemeInt("ODStatic", "FocusCursor", 0));
    ASSERT_NE(cursor, nullptr);
    DestroyCursor(cursor);
    struct DialogCase {
        const char* section;
        int controls;
    };
    for (const DialogCase& c : {DialogCase{"ODMsgDlg", 6}, DialogCase{"ODWaitDlg", 4}}) {
        void* dialog = ODCtrlGetThemeDialog(ODCtrlGetThemeInt(c.section, "DialogID", 0));
        ASSERT_NE(dialog, nullptr) << c.section;
        // cdit is the number of controls in the template's header, so a dialog that lost or gained
        // a control is noticed here.
        EXPECT_EQ(static_cast<const DLGTEMPLATE*>(dialog)->cdit, c.controls) << c.section;
        // The template is a plain heap block that this test has to free.
        std::free(dialog);
    }
}

TEST_P(DefaultSkinTest, TheSkinIniAndItsModuleStartTheLibrary)
{
    ASSERT_TRUE(ODCtrlInit(SkinFile(GetParam(), ".ini").c_str(), OD_MODE_INI));
    EXPECT_TRUE(m_shown.Texts().empty());
    // The .ini form brings its images in a loaded module; the package form below must do without
    // one.
    EXPECT_NE(ODCtrlGetResourceModule(), nullptr);
    CheckSectionsAndValues();
    CheckImages();
    CheckCursorAndDialogs();
}

TEST_P(DefaultSkinTest, TheSkinPackageStartsTheLibraryAlike)
{
    ASSERT_TRUE(ODCtrlInit(SkinFile(GetParam(), ".pkg").c_str(), OD_MODE_PACKAGE));
    EXPECT_TRUE(m_shown.Texts().empty());
    EXPECT_EQ(ODCtrlGetResourceModule(), nullptr);
    CheckSectionsAndValues();
    CheckImages();
    CheckCursorAndDialogs();
}

// Range leaves out its end, so the parameters are 0, 1, 2 and 3.
INSTANTIATE_TEST_SUITE_P(Variants, DefaultSkinTest, ::testing::Range(0, 4));

TEST(DefaultSkinVariantsTest, TheFourVariantsDifferInColour)
{
    CShownMessages shown;
    std::set<COLORREF> captions;
    for (int n = 0; n < 4; ++n) {
        ASSERT_TRUE(ODCtrlInit(SkinFile(n, ".ini").c_str(), OD_MODE_INI));
        // The set drops duplicates, so it reaches four entries only if no two variants share this
        // colour.
        captions.insert(ODCtrlGetThemeColor("ODDialog", "TitleStartColor", 0));
        ASSERT_TRUE(ODCtrlExit());
    }
    EXPECT_EQ(captions.size(), 4u);
}

}  // namespace
