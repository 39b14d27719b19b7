// The theme store in both of its modes: what loads, what is shown when something is missing, and
// the images, cursors and dialogs each mode hands out.

#include "host/gdi/gdi.h"
#include "host/gdi/afx/GdiObject.h"
#include "host/gdi/icon.h"
#include "host/kernel/module.h"
#include "host/user/dialog.h"
#include "odctrl/core/ODImageSpec.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "tests/odctrl/core/ThemeTestSupport.h"
#include "tests/support/WorkingFolder.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// ColorText gives red 1, green 2 and blue 3, so it must read back as 1 + 2 * 256 + 3 * 65536 =
// 197121. ResFile is a bare name without a folder, and Face holds an image id rather than a file
// name.
constexpr char kIni[] = "[Resource]\nResFile=ODCtrlRes.dll\n[ODButton]\nColorText=#1#2#3\nFace=101\n";

// A null or deleted handle gives -1 by -1, so a failed load cannot pass for a real size in the
// comparisons below.
SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP info{};
    if (GetObject(bitmap, sizeof(info), &info) == 0)
        return SIZE{-1, -1};
    return SIZE{info.bmWidth, info.bmHeight};
}

// GetIconInfo makes two new bitmaps that belong to the caller, so both are deleted here. The
// cursor itself stays with the test, which destroys it.
POINT HotSpot(HCURSOR cursor)
{
    ICONINFO info{};
    if (!GetIconInfo(cursor, &info))
        return POINT{-1, -1};
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return POINT{LONG(info.xHotspot), LONG(info.yHotspot)};
}

// ---- Mode 1: skin ini and resource module ------------------------------------------------------

class ThemeIniModeTest : public CWorkingFolderTest {
protected:
    // The store lets go of its module before the base class runs its own teardown.
    void TearDown() override
    {
        m_theme.Unload();
        CWorkingFolderTest::TearDown();
    }
    // Declared before m_theme, so it is destroyed after it: anything the store reports up to its
    // end is still caught.
    CShownMessages m_shown;
    CODTheme m_theme;
};

TEST_F(ThemeIniModeTest, ABareModuleNameIsFoundBesideTheIni)
{
    CSkinFolder skin(kIni);
    ASSERT_TRUE(m_theme.Load(skin.ini.c_str(), OD_MODE_INI));
    EXPECT_TRUE(m_shown.Texts().empty());
    EXPECT_NE(m_theme.GetModule(), nullptr);
    EXPECT_EQ(m_theme.GetColor("ODButton", "ColorText", 0), COLORREF(1 + 2 * 256 + 3 * 65536));
}

TEST_F(ThemeIniModeTest, AProgramPathWithBackslashesFindsTheModuleInItsFolder)
{
    // The skin is copied into a subfolder of the working folder and loaded by a relative path. The
    // bare ResFile name must therefore be resolved against the folder part of that path, not
    // against the working folder.
    CSkinFolder skin(kIni);
    std::filesystem::create_directories(dir.File("skins"));
    std::filesystem::copy_file(skin.ini, dir.File("skins/skin.ini"));
    std::filesystem::copy_file(skin.module, dir.File(std::string("skins/") + OD_DEFAULT_RESFILE));
    ASSERT_TRUE(m_theme.Load(".\\skins\\skin.ini", OD_MODE_INI));
    EXPECT_TRUE(m_shown.Texts().empty());
    EXPECT_EQ(m_theme.GetColor("ODButton", "ColorText", 0), COLORREF(1 + 2 * 256 + 3 * 65536));
}

TEST_F(ThemeIniModeTest, AMissingIniIsShownAndTheModuleStillLoads)
{
    // Only the ini is removed. CSkinFolder stored the module under OD_DEFAULT_RESFILE beside it,
    // so the store can still find it without a ResFile entry. One message is shown, Load succeeds,
    // and values fall back to the caller's default, here 77.
    CSkinFolder skin(kIni);
    std::filesystem::remove(skin.ini);
    ASSERT_TRUE(m_theme.Load(skin.ini.c_str(), OD_MODE_INI));
    ASSERT_EQ(m_shown.Texts().size(), 1u);
    EXPECT_EQ(m_shown.Texts()[0], kNoIniMessage);
    EXPECT_NE(m_theme.GetModule(), nullptr);
    EXPECT_EQ(m_theme.GetColor("ODButton", "ColorText", 77), 77u);
}

TEST_F(ThemeIniModeTest, AMissingModuleFailsTheLoadWithItsMessage)
{
    // CSkinFolder still writes the module under its default name in this folder. The failure thus
    // shows that a ResFile entry naming an absent module is not replaced by the default one.
    CSkinFolder skin("[Resource]\nResFile=NoSuchRes.dll\n");
    EXPECT_FALSE(m_theme.Load(skin.ini.c_str(), OD_MODE_INI));
    ASSERT_EQ(m_shown.Texts().size(), 1u);
    EXPECT_EQ(m_shown.Texts()[0], kNoModuleMessage);
    EXPECT_EQ(m_theme.GetModule(), nullptr);
}

TEST_F(ThemeIniModeTest, AModuleNameWithAFolderIsTakenAsItIs)
{
    // The ini lies in a different folder from the module, so only the full path written in ResFile
    // can lead to it.
    CSkinFolder skin(kIni);
    CTempDir other;
    std::string ini = other.Write("skin.ini", "[Resource]\nResFile=" + skin.module + "\n");
    EXPECT_TRUE(m_theme.Load(ini.c_str(), OD_MODE_INI));
    EXPECT_NE(m_theme.GetModule(), nullptr);
}

// Unlike a missing ini, which is reported and survived, a null path fails the load and shows
// nothing.
TEST_F(ThemeIniModeTest, ANullPathFailsWithoutAMessage)
{
    EXPECT_FALSE(m_theme.Load(nullptr, OD_MODE_INI));
    EXPECT_TRUE(m_shown.Texts().empty());
}

TEST_F(ThemeIniModeTest, ImagesComeFromTheNamedTypeThenFromBitmaps)
{
    // Id 101 exists only as KQImage data and 102 only as a bitmap resource, so the second lookup
    // succeeds only through the fallback. 103 is in neither place. Without a type name there is no
    // fallback either: 101 gives null.
    CSkinFolder skin(kIni);
    ASSERT_TRUE(m_theme.Load(skin.ini.c_str(), OD_MODE_INI));
    HBITMAP strip = m_theme.GetBitmap(101, "KQImage");
    EXPECT_EQ(BitmapSize(strip).cx, 40);
    EXPECT_EQ(BitmapSize(strip).cy, 10);
    HBITMAP fallback = m_theme.GetBitmap(102, "KQImage");
    EXPECT_EQ(BitmapSize(fallback).cx, 8);
    EXPECT_EQ(m_theme.GetBitmap(103, "KQImage"), nullptr);
    EXPECT_EQ(m_theme.GetBitmap(101, nullptr), nullptr);
    // The id counts by its low 16 bits.
    HBITMAP high = m_theme.GetBitmap(0x10000 + 101, "KQImage");
    // 0x10000 + 101 is 65637, whose low 16 bits are 101 again, hence the strip 40 pixels wide.
    EXPECT_EQ(BitmapSize(high).cx, 40);
    // The key's value, 101, is read from the ini and used as the image id. A key that is absent
    // gives no bitmap.
    HBITMAP byKey = m_theme.GetBitmapByKey("ODButton", "Face", "KQImage");
    EXPECT_EQ(BitmapSize(byKey).cx, 40);
    EXPECT_EQ(m_theme.GetBitmapByKey("ODButton", "NoFace", "KQImage"), nullptr);
    // Package names mean nothing here.
    EXPECT_EQ(m_theme.LoadPackageImage("strip.bmp"), nullptr);
    // Each successful call hands out a bitmap that the caller has to delete.
    for (HBITMAP b : {strip, fallback, high, byKey})
        DeleteObject(b);
}

TEST_F(ThemeIniModeTest, CursorsAndDialogsComeFromTheModule)
{
    CSkinFolder skin(kIni);
    ASSERT_TRUE(m_theme.Load(skin.ini.c_str(), OD_MODE_INI));
    // The module script stores cursor 7 from a file with hot spot (3, 5). The caller owns the
    // handle and destroys it.
    HCURSOR cursor = m_theme.GetCursor(7);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(HotSpot(cursor).x, 3);
    EXPECT_EQ(HotSpot(cursor).y, 5);
    DestroyCursor(cursor);
    EXPECT_EQ(m_theme.GetCursor(8), nullptr);

    // The template comes back as a heap copy that the caller releases with free, and its byte
    // count is written through the pointer.
    DWORD size = 0;
    void* dialog = m_theme.GetDialogTemplate(300, &size);
    ASSERT_NE(dialog, nullptr);
    // Checked before the cast, because the header fields are read straight from the returned
    // bytes.
    ASSERT_GE(size, sizeof(DLGTEMPLATE));
    const auto* header = static_cast<const DLGTEMPLATE*>(dialog);
    // The script's dialog has one control, the OK button, and is 120 dialog units wide.
    EXPECT_EQ(header->cdit, 1);
    EXPECT_EQ(header->cx, 120);
    std::free(dialog);
    // size still holds the first template's length here, so reading 0 afterwards proves that a
    // failed lookup resets it.
    EXPECT_EQ(m_theme.GetDialogTemplate(301, &size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(ThemeIniModeTest, UnloadFreesTheModule)
{
    CSkinFolder skin(kIni);
    ASSERT_TRUE(m_theme.Load(skin.ini.c_str(), OD_MODE_INI));
    m_theme.Unload();
    EXPECT_EQ(m_theme.GetModule(), nullptr);
    // GetModuleHandle finds a module only while it is loaded in the process, so null means that no
    // reference to it was left behind.
    EXPECT_EQ(GetModuleHandle(OD_DEFAULT_RESFILE), nullptr);
    EXPECT_EQ(m_theme.GetCursor(7), nullptr);  // no system cursor in its place
}

// ---- Mode 0: resource package ------------------------------------------------------------------

constexpr char kPackageIni[] = R"([Resource]
KQImage101=images\strip.bmp
KQImage5=images\missing.bmp
Cursor2=hand.cur
Dialog9=about.dlg
[ODButton]
ColorText=#9#8#7
Face=images\strip.bmp
)";

// Runs the store on a package built anew for each test. The ini text inside it maps a type name
// plus id to an entry: KQImage101, Cursor2 and Dialog9 are such keys, and their values name what
// is stored beside the ini.
class ThemePackageModeTest : public CWorkingFolderTest {
protected:
    void SetUp() override
    {
        CWorkingFolderTest::SetUp();
        m_path = m_files.File("skin.pkg");
        // images\missing.bmp is named in the ini but left out here, for the case of an entry
        // without data. The dialog bytes hold a zero in the middle, so the length is given: 6 + 1
        // + 5 = 12. Without it the string would end after DIALOG. A failed assertion here keeps
        // the test body from running.
        ASSERT_TRUE(skinfiles::WritePackage(m_path, {{OD_PACKAGE_INI, kPackageIni},
                                                     {"images\\strip.bmp", skinfiles::Bmp(30, 5, 0x808080)},
                                                     {"hand.cur", skinfiles::Cursor(6, 1)},
                                                     {"about.dlg", std::string("DIALOG\0BYTES", 12)}}));
    }
    void TearDown() override
    {
        m_theme.Unload();
        CWorkingFolderTest::TearDown();
    }
    // Keeps the package outside the working folder, so that folder stays empty unless the store
    // writes to it. The cursor test relies on this.
    CTempDir m_files;
    std::string m_path;
    CShownMessages m_shown;
    CODTheme m_theme;
};

TEST_F(ThemePackageModeTest, TheIniTextComesFromThePackageAndNoModuleIsHeld)
{
    ASSERT_TRUE(m_theme.Load(m_path.c_str(), OD_MODE_PACKAGE));
    EXPECT_TRUE(m_shown.Texts().empty());
    // The colour 9 + 8 * 256 + 7 * 65536 = 460809 can only come from the ini text inside the
    // package, as no ini file is written for this test.
    EXPECT_EQ(m_theme.GetColor("ODButton", "ColorText", 0), COLORREF(9 + 8 * 256 + 7 * 65536));
    EXPECT_EQ(m_theme.GetModule(), nullptr);
    EXPECT_EQ(m_theme.GetMode(), OD_MODE_PACKAGE);
}

TEST_F(ThemePackageModeTest, ImagesAreNamedInTheResourceSection)
{
    ASSERT_TRUE(m_theme.Load(m_path.c_str(), OD_MODE_PACKAGE));
    // The type and the id are joined to KQImage101, the key whose value names the stored file.
    HBITMAP strip = m_theme.GetBitmap(101, "KQImage");
    EXPECT_EQ(BitmapSize(strip).cx, 30);
    // Here the key's value is the entry name itself, not an id. The type passed is GIF and the
    // stored image is a BMP, so the type does not decide whether it loads.
    HBITMAP byKey = m_theme.GetBitmapByKey("ODButton", "Face", "GIF");
    EXPECT_EQ(BitmapSize(byKey).cy, 5);
    EXPECT_EQ(m_theme.GetBitmap(5, "KQImage"), nullptr);    // named, not stored
    EXPECT_EQ(m_theme.GetBitmap(6, "KQImage"), nullptr);    // not named
    EXPECT_EQ(m_theme.GetBitmap(101, nullptr), nullptr);
    EXPECT_EQ(m_theme.LoadPackageImage("hand.cur"), nullptr);  // stored, but no image
    EXPECT_EQ(m_theme.LoadPackageImage(nullptr), nullptr);
    DeleteObject(strip);
    DeleteObject(byKey);
}

TEST_F(ThemePackageModeTest, CursorsAreMadeInMemoryWithoutATemporaryFile)
{
    ASSERT_TRUE(m_theme.Load(m_path.c_str(), OD_MODE_PACKAGE));
    // Key Cursor2 leads to hand.cur, stored with hot spot (6, 1).
    HCURSOR cursor = m_theme.GetCursor(2);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(HotSpot(cursor).x, 6);
    EXPECT_EQ(HotSpot(cursor).y, 1);
    DestroyCursor(cursor);
    // The fixture makes dir the current folder, so a file unpacked there by a relative name would
    // show up.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "the current folder was written";
    EXPECT_EQ(m_theme.GetCursor(3), nullptr);
    // The entry exists but holds a bitmap, so no cursor can be made from it.
    EXPECT_EQ(m_theme.LoadPackageCursor("images\\strip.bmp"), nullptr);
}

TEST_F(ThemePackageModeTest, DialogTemplatesAreCopiesOfTheStoredBytes)
{
    ASSERT_TRUE(m_theme.Load(m_path.c_str(), OD_MODE_PACKAGE));
    DWORD size = 0;
    void* dialog = m_theme.GetDialogTemplate(9, &size);
    ASSERT_NE(dialog, nullptr);
    // The bytes are no valid dialog template, yet come back unchanged: the store copies them
    // without reading them. The comparison uses the returned size, since the zero inside would end
    // a plain string early.
    EXPECT_EQ(std::string(static_cast<const char*>(dialog), size), std::string("DIALOG\0BYTES", 12));
    std::free(dialog);
    EXPECT_EQ(m_theme.GetDialogTemplate(10), nullptr);
}

TEST_F(ThemePackageModeTest, APackageWithoutTheIniFailsWithItsMessage)
{
    // The package itself opens, which sets this case apart from one that cannot be opened: the
    // message speaks of the missing ini and carries no path.
    std::string bare = m_files.File("bare.pkg");
    ASSERT_TRUE(skinfiles::WritePackage(bare, {{"other.txt", "x"}}));
    EXPECT_FALSE(m_theme.Load(bare.c_str(), OD_MODE_PACKAGE));
    ASSERT_EQ(m_shown.Texts().size(), 1u);
    EXPECT_EQ(m_shown.Texts()[0], kNoPackageIniMessage);
}

TEST_F(ThemePackageModeTest, APackageThatCannotBeOpenedNamesItsPath)
{
    // Two ways to fail: a missing file in a folder that exists, and a folder that does not exist.
    // The list is cleared for each path, so that exactly one message per attempt is counted.
    for (const std::string& path : {m_files.File("missing.pkg"), m_files.File("no-folder/skin.pkg")}) {
        m_shown.Clear();
        EXPECT_FALSE(m_theme.Load(path.c_str(), OD_MODE_PACKAGE)) << path;
        ASSERT_EQ(m_shown.Texts().size(), 1u) << path;
        EXPECT_EQ(m_shown.Texts()[0], "无法找到资源包" + path + "，初始化自绘控件类库失败");
    }
}

TEST_F(ThemePackageModeTest, SwitchingModesDropsWhatTheOtherModeHeld)
{
    CSkinFolder skin(kIni);
    // The loads follow each other without Unload, so Load itself has to release the module, the
    // package and the old values.
    ASSERT_TRUE(m_theme.Load(skin.ini.c_str(), OD_MODE_INI));
    ASSERT_TRUE(m_theme.Load(m_path.c_str(), OD_MODE_PACKAGE));
    EXPECT_EQ(m_theme.GetModule(), nullptr);
    EXPECT_EQ(GetModuleHandle(OD_DEFAULT_RESFILE), nullptr);
    // The first ini had Face=101 under the same section and key. A result of 101 would mean that
    // its values had survived the switch.
    EXPECT_EQ(m_theme.GetColor("ODButton", "Face", 0), 0u);  // "images\strip.bmp" reads as 0
    ASSERT_TRUE(m_theme.Load(skin.ini.c_str(), OD_MODE_INI));
    EXPECT_EQ(m_theme.LoadPackageImage("images\\strip.bmp"), nullptr);
    EXPECT_EQ(m_theme.GetColor("ODButton", "ColorText", 0), COLORREF(1 + 2 * 256 + 3 * 65536));
}

// ---- Image specs -------------------------------------------------------------------------------

// Records what a spec hands to the image.
class CRecordingImage : public CODImageSpecTarget {
public:
    // Size and corner pixel are taken during the call, because the bitmap is deleted once the spec
    // has been handled. The stored handle serves only to check that afterwards.
    struct Call {
        HBITMAP bitmap = nullptr;
        SIZE size{};
        COLORREF topLeft = 0;
        int key = 0, columns = 0, count = 0, frames = 0, delay = 0;
        BOOL grid = TRUE;
    };
    BOOL LoadBitmap(CBitmap* bitmap, int key, int columns, int count, int frames, int delay, BOOL grid) override
    {
        Call call;
        call.bitmap = bitmap ? HBITMAP(bitmap->GetSafeHandle()) : nullptr;
        call.size = BitmapSize(call.bitmap);
        HDC dc = CreateCompatibleDC(nullptr);
        // The bitmap has to be selected into a memory DC to read a pixel. The old object is put
        // back before the DC goes, so the owner can delete the bitmap.
        HGDIOBJ old = SelectObject(dc, call.bitmap);
        call.topLeft = GetPixel(dc, 0, 0);
        SelectObject(dc, old);
        DeleteDC(dc);
        call.key = key;
        call.columns = columns;
        call.count = count;
        call.frames = frames;
        call.delay = delay;
        call.grid = grid;
        bitmaps.push_back(call);
        return TRUE;
    }
    BOOL LoadAnimatedImage(LPCSTR fileName) override
    {
        files.push_back(fileName);
        return TRUE;
    }
    std::vector<Call> bitmaps;
    std::vector<std::string> files;
};

// The spec function takes no store as a parameter and reads through the process-wide one. The
// fixture therefore loads that store for each test and unloads it again while m_skin still exists,
// so no values reach the next test.
class ImageSpecTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(TheODTheme().Load(m_skin.ini.c_str(), OD_MODE_INI)); }
    void TearDown() override { TheODTheme().Unload(); }
    CShownMessages m_shown;
    CSkinFolder m_skin{kIni};
    CRecordingImage m_image;
};

TEST_F(ImageSpecTest, AnIdAloneLoadsOneOpaqueFrame)
{
    // The leading 0 selects a bitmap by id. All later fields are absent, so the checks below pin
    // their defaults; key -1 stands for no transparent colour.
    ODCtrlLoadThemeImage("0,101", &m_image);
    ASSERT_EQ(m_image.bitmaps.size(), 1u);
    const auto& call = m_image.bitmaps[0];
    EXPECT_EQ(call.size.cx, 40);
    EXPECT_EQ(call.size.cy, 10);
    EXPECT_EQ(call.topLeft, 0x0000FFu);
    EXPECT_EQ(call.key, -1);
    EXPECT_EQ(call.columns, 1);
    EXPECT_EQ(call.count, 1);
    EXPECT_EQ(call.frames, 1);
    EXPECT_EQ(call.delay, 0);
    EXPECT_FALSE(call.grid);
    // The image keeps its own copy: the one handed over is gone afterwards.
    BITMAP info{};
    // GetObject returns 0 for a handle that no longer names an object.
    EXPECT_EQ(GetObject(call.bitmap, sizeof(info), &info), 0);
}

TEST_F(ImageSpecTest, EveryFieldThatIsPresentReplacesItsDefault)
{
    // After the id come key, columns, count, frames and delay, in that order. This spec stops
    // after columns, so count stays 1, and its key 0 is a real value, not the default -1.
    ODCtrlLoadThemeImage("0,101,0,4", &m_image);
    ODCtrlLoadThemeImage("0,101,16711935,2,3,5,120", &m_image);
    // Spaces around the id do no harm, and an eighth field is ignored.
    ODCtrlLoadThemeImage("0, 101 ,-1,1,1,1,0,extra", &m_image);
    ASSERT_EQ(m_image.bitmaps.size(), 3u);
    EXPECT_EQ(m_image.bitmaps[0].key, 0);
    EXPECT_EQ(m_image.bitmaps[0].columns, 4);
    EXPECT_EQ(m_image.bitmaps[0].count, 1);
    const auto& full = m_image.bitmaps[1];
    EXPECT_EQ(full.key, 16711935);
    EXPECT_EQ(full.columns, 2);
    EXPECT_EQ(full.count, 3);
    EXPECT_EQ(full.frames, 5);
    EXPECT_EQ(full.delay, 120);
    EXPECT_EQ(m_image.bitmaps[2].size.cx, 40);
}

TEST_F(ImageSpecTest, AnAnimatedFileSpecPassesTheFileName)
{
    // The leading 1 selects an animated file. No such file exists in the test, so the name is
    // passed on as written and opening it is left to the image.
    ODCtrlLoadThemeImage("1,skins\\wait.gif", &m_image);
    ASSERT_EQ(m_image.files.size(), 1u);
    EXPECT_EQ(m_image.files[0], "skins\\wait.gif");
    EXPECT_TRUE(m_image.bitmaps.empty());
}

TEST_F(ImageSpecTest, SpecsThatNameNoImageLeaveTheImageAlone)
{
    // These cover no text, a kind without an id, kinds other than 0 and 1, an id the module lacks,
    // text that is no number and an empty id. A null spec and a null image below must be harmless
    // too.
    for (const char* spec : {"", "0", "2,101", "0,999", "x", "-1,101", "0,,"})
        ODCtrlLoadThemeImage(spec, &m_image);
    ODCtrlLoadThemeImage(nullptr, &m_image);
    ODCtrlLoadThemeImage("0,101", nullptr);
    EXPECT_TRUE(m_image.bitmaps.empty());
    EXPECT_TRUE(m_image.files.empty());
}

TEST_F(ImageSpecTest, AFileNameLongerThanAFieldIsCut)
{
    // The overlong name is shortened to OD_FIELD_MAX characters and still handed over; the spec is
    // not refused.
    std::string spec = "1," + std::string(600, 'a');
    ODCtrlLoadThemeImage(spec.c_str(), &m_image);
    ASSERT_EQ(m_image.files.size(), 1u);
    EXPECT_EQ(m_image.files[0], std::string(OD_FIELD_MAX, 'a'));
}

}  // namespace
