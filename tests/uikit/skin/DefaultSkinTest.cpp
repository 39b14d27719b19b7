// The default skin the build draws (tools/skingen) holds every key the skinned dialog, message box
// and wait notice read, and a skinned dialog is made from it.

#include "host/backend/headless/HeadlessBackend.h"
#include "host/gdi/afx/DC.h"
#include "host/gdi/icon.h"
#include "host/user/screen.h"
#include "platform/settings/GamePaths.h"
#include "tests/host/user/TemplateBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/uikit/images/ImageTestUtil.h"
#include "uikit/images/KQBitmap.h"
#include "uikit/skin/CoolButton.h"
#include "uikit/skin/SkinButton.h"
#include "uikit/skin/SkinConfig.h"
#include "uikit/skin/SkinDialog.h"
#include "uikit/skin/SkinScrollBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// SetUp looks for the theme file directly in this folder, while LoadSkinIcon looks for icon files
// in its Theme subfolder.
const std::string kSkinDir = TORVA_DEFAULT_SKIN_DIR;
const char* const kIconKeys[] = {"ICONHAND", "ICONQUESTION", "ICONEXCLAMATION", "ICONASTERISK"};

// Reads a file name from the skin and loads that file as an icon. The result is null when the key
// is missing or the file does not load. The icon is not loaded as shared, so the caller owns it
// and has to destroy it.
HICON LoadSkinIcon(const char* section, const char* key)
{
    CString value;
    if (!SkinReadString(section, key, "", value))
        return nullptr;
    const std::string path = kSkinDir + "/Theme/" + static_cast<LPCSTR>(value);
    // Asks for 64 x 64, so the dialog below, which draws at 32 x 32, shows the icons at half size.
    return HICON(::LoadImage(nullptr, path.c_str(), IMAGE_ICON, 64, 64, LR_LOADFROMFILE));
}

// A popup built from a template in memory, with one text and two buttons. It paints m_icons over
// the finished frame, so the saved picture shows the skin's icons as well as its borders.
class CDefaultSkinDialog : public CSkinDialog {
public:
    CDefaultSkinDialog() : CSkinDialog(0)
    {
        // The name is set before Make, so it is already in place when the window is created.
        SetSkinName("MsgBox");
        CTemplateBuilder t(WS_POPUP | DS_SETFONT, 0, 0, 200, 90, "Default skin");
        t.Item(0x82, "The default skin, drawn at build time.", 1001, WS_CHILD | WS_VISIBLE, 8, 40, 150, 10);
        // The ids 29714 and 29715 are how the test finds these two buttons again to put skins on
        // them; change them in both places.
        t.Item(0x80, "OK", 29714, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 20, 60, 40, 14);
        t.Item(0x80, "", 29715, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 80, 60, 40, 14);
        m_template = t.Bytes();
    }
    BOOL Make() { return CreateIndirect(m_template.data(), m_template.size(), nullptr); }
    // Lays the icons out in one row, 36 px apart: 32 for the icon and 4 of gap. The five icons of
    // the test start 8, 44, 80, 116 and 152 px from the inner left edge.
    void OnAfterFramePaint(CDC* dc) override
    {
        RECT inner{};
        GetInnerRect(&inner);
        for (size_t i = 0; i < m_icons.size(); ++i)
            ::DrawIconEx(dc->GetSafeHdc(), inner.left + 8 + int(i) * 36, inner.top + 8, m_icons[i], 32, 32, 0, nullptr,
                         DI_NORMAL);
    }

    std::vector<BYTE> m_template;
    // Not freed by this class. The test fills the list after Make and destroys the icons once the
    // window is gone.
    std::vector<HICON> m_icons;
};

class DefaultSkinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Checked first and fatally, so that a skin that was not drawn is reported as such and not
        // as a long row of missing keys.
        ASSERT_TRUE(std::filesystem::exists(kSkinDir + "/TORVA.thm")) << "the build draws it (skingen)";
        ASSERT_TRUE(InitGamePathsFor((m_dir.Path() + "/torva.exe").c_str(), "TORVA", FALSE, kSkinDir.c_str()));
        // This call and the next reset state that is not held in the fixture, so nothing set by an
        // earlier test in the same process carries over.
        SetSkinThemeModule(nullptr);
        ClearFrameRegionCache();
    }

    CHeadlessBackend m_screen{SIZE{640, 480}};
    CTempDir m_dir;
};

}  // namespace

TEST_F(DefaultSkinTest, EveryKeyTheSkinnedWindowsReadIsThere)
{
    // Images: section, key, frames across (the background is a 3 x 3 grid).
    struct Image {
        const char* section;
        const char* key;
        int across;
    } images[] = {
        {"KQDLG", "backgrdbmp", 3},        {"KQDLG", "backgrdbmpNA", 3},       {"KQDLG", "titleclose", 4},
        {"KQDLG", "titlemax", 4},          {"KQDLG", "titlerestore", 4},       {"KQDLG_MsgBox", "IDOK", 4},
        {"KQDLG_MsgBox", "IDCANCEL", 4},   {"KQDLG_MsgBox", "IDABORT", 4},     {"KQDLG_MsgBox", "IDRETRY", 4},
        {"KQDLG_MsgBox", "IDIGNORE", 4},   {"KQDLG_MsgBox", "IDYES", 4},       {"KQDLG_MsgBox", "IDNO", 4},
        {"KQDLG_Wait", "IDCANCEL", 4},
    };
    // The fallback 20 differs from the 24 that the dialog test expects, so the two can be told
    // apart.
    const int caption = SkinReadInt("KQDLG_MsgBox", "CaptionHeight", 20);
    const int buttonTop = SkinReadInt("KQDLG_MsgBox", "SysBtnTop", 3);
    for (const Image& image : images) {
        CString value;
        ASSERT_TRUE(SkinReadString(image.section, image.key, "", value)) << image.key;
        CKQBitmap bitmap;
        ASSERT_TRUE(SkinLoadImage(bitmap, value)) << image.key;
        SIZE size{};
        bitmap.GetSize(&size);
        // A strip is cut into frames of equal width, so the width has to divide evenly: 96 px
        // makes four frames of 24, while 98 would leave 2 over.
        EXPECT_EQ(size.cx % image.across, 0) << image.key;
        // True only when the key starts with "title", as a search limited to position 0 cannot
        // match further on.
        if (std::string(image.key).rfind("title", 0) == 0) {
            EXPECT_LE(buttonTop + size.cy, caption) << image.key << " fits the caption band";
        }
    }
    // The caption band is the background's top row of cells; its corner pixel is the key colour.
    CKQBitmap background;
    CString value;
    SkinReadString("KQDLG", "backgrdbmp", "", value);
    ASSERT_TRUE(SkinLoadImage(background, value));
    SIZE size{};
    background.GetSize(&size);
    EXPECT_EQ(size.cy / 3, caption);
    // A side border is cut from one cell, so it may not be wider than the cell.
    EXPECT_GE(size.cx / 3, SkinReadInt("KQDLG", "BorderWidth", 4));
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap* old = memory.SelectObject(&background);
    EXPECT_EQ(memory.GetPixel(0, 0), RGB(255, 0, 255));
    EXPECT_NE(memory.GetPixel(size.cx / 2, size.cy / 2), RGB(255, 0, 255));
    // The bitmap has to leave the DC before either object is destroyed, since GDI does not delete
    // a bitmap that is still selected.
    memory.SelectObject(old);

    // Icons of the message box (own section only) and of the wait notice.
    for (const char* key : kIconKeys) {
        HICON icon = LoadSkinIcon("KQDLG_MsgBox", key);
        EXPECT_NE(icon, nullptr) << key;
        ::DestroyIcon(icon);
    }
    HICON plain = LoadSkinIcon("KQDLG_MsgBox", "IDI_EXCLAMATION");
    EXPECT_NE(plain, nullptr);
    ::DestroyIcon(plain);
    HICON wait = LoadSkinIcon("KQDLG_Wait", "Icon");
    EXPECT_NE(wait, nullptr);
    ::DestroyIcon(wait);
    // The scroll bars' image: 8 columns by 3 rows of square cells.
    CKQBitmap bar;
    ASSERT_TRUE(SkinLoadImage(bar, CString("scrollbar.bmp")));
    bar.GetSize(&size);
    // For example, 128 x 48 gives 16 on both sides.
    EXPECT_EQ(size.cx / 8, size.cy / 3);

    // Every image twice its size on one sheet, for looking at.
    const char* sheet[] = {"dialogBK.bmp", "dialogBKNA.bmp", "titleclose.bmp", "titlemax.bmp", "titlerestore.bmp",
                           "dlgbutton.bmp", "scrollbar.bmp"};
    HDC canvas = ::CreateCompatibleDC(nullptr);
    HBITMAP page = CreateTopDownDIBSection(600, 460, 32);
    HGDIOBJ oldPage = ::SelectObject(canvas, page);
    RECT all{0, 0, 600, 460};
    ::FillRect(canvas, &all, HBRUSH(::GetStockObject(WHITE_BRUSH)));
    int x = 4, y = 4, rowHeight = 0;
    for (const char* name : sheet) {
        CKQBitmap picture;
        ASSERT_TRUE(SkinLoadImage(picture, CString(name))) << name;
        picture.GetSize(&size);
        // Starts a new row when the doubled picture would cross the right edge. A 72 px picture at
        // x = 4 ends at 148, and the next one starts at 154.
        if (x + 2 * size.cx > 600) {
            x = 4;
            y += rowHeight + 6;
            rowHeight = 0;
        }
        CDC from;
        from.CreateCompatibleDC(nullptr);
        CBitmap* before = from.SelectObject(&picture);
        ::StretchBlt(canvas, x, y, 2 * size.cx, 2 * size.cy, from.GetSafeHdc(), 0, 0, size.cx, size.cy, SRCCOPY);
        from.SelectObject(before);
        x += 2 * size.cx + 6;
        // The tallest picture of the row decides how far down the next row starts.
        rowHeight = std::max(rowHeight, 2 * int(size.cy));
    }
    const std::string path = PicturePath("default-skin-images");
    EXPECT_TRUE(GdiSaveDCPng(canvas, path.c_str()));
    // The copy throws when it fails, so the variable has to name a folder that exists.
    if (const char* keep = std::getenv("TORVA_KEEP_PNG"))
        std::filesystem::copy_file(path, std::string(keep) + "/default-skin-images.png",
                                   std::filesystem::copy_options::overwrite_existing);
    ::SelectObject(canvas, oldPage);
    ::DeleteObject(page);
    ::DeleteDC(canvas);
}

TEST_F(DefaultSkinTest, SkinnedDialogIsMadeFromIt)
{
    CDefaultSkinDialog dialog;
    ASSERT_TRUE(dialog.Make());
    for (const char* key : kIconKeys)
        dialog.m_icons.push_back(LoadSkinIcon("KQDLG_MsgBox", key));
    dialog.m_icons.push_back(LoadSkinIcon("KQDLG_Wait", "Icon"));
    EXPECT_EQ(dialog.GetButtonBar().GetCount(), 1);  // the close button; no maximise by default
    EXPECT_EQ(dialog.GetCaptionHeight(), 24);
    EXPECT_EQ(dialog.GetCellWidth(), 24);
    EXPECT_NE(dialog.GetFrameRegion(), nullptr);
    dialog.SetWindowText("默认皮肤");
    dialog.SetWindowPos(nullptr, 20, 20, 320, 150, SWP_NOZORDER | SWP_SHOWWINDOW);

    // The window's shape: rounded corners, flush with every edge.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    // The region is a copy in window coordinates, so the points below are relative to the 320 x
    // 150 window and not to the screen.
    ASSERT_NE(::GetWindowRgn(dialog.GetSafeHwnd(), region), ERROR);
    EXPECT_FALSE(::PtInRegion(region, 0, 0));
    EXPECT_FALSE(::PtInRegion(region, 319, 149));
    EXPECT_TRUE(::PtInRegion(region, 10, 1));
    EXPECT_TRUE(::PtInRegion(region, 319, 20));
    EXPECT_TRUE(::PtInRegion(region, 160, 149));
    ::DeleteObject(region);

    CCoolButton ok;
    ASSERT_TRUE(ok.LoadSkin(&dialog, 29714, dialog.GetSkinSection(), "IDOK", 0, 0, TRUE));
    ok.SetWindowPos(nullptr, 40, 110, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CSkinButton skin;
    ASSERT_TRUE(skin.SubclassDlgItem(29715, &dialog));
    CKQBitmap strip;
    CString value;
    SkinReadString(dialog.GetSkinSection(), "IDCANCEL", "", value);
    ASSERT_TRUE(SkinLoadImage(strip, value));
    HFONT font = ::CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
    ASSERT_TRUE(skin.SetBitmap(HBITMAP(strip.GetSafeHandle()), 4, -1, 0, "取消", font, RGB(0, 0, 0)));
    skin.SetWindowPos(nullptr, 130, 110, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CKQBitmap barImage;
    ASSERT_TRUE(SkinLoadImage(barImage, CString("scrollbar.bmp")));
    // The image is set on the class and not on one bar, so it is cleared at the end, before
    // barImage goes out of scope.
    CSkinScrollBar::SetSkinImage(HBITMAP(barImage.GetSafeHandle()));
    CSkinScrollBar bar(TRUE);
    ASSERT_TRUE(bar.Create(&dialog, RECT{296, 28, 312, 142}, 400));
    bar.SetScrollSize(3, 10);
    bar.SetScrollPos(4, TRUE);
    dialog.Invalidate();
    m_screen.Pump();
    // Painting has to be finished here, because the pixels are read back next.
    dialog.UpdateWindow();

    // The skin button taken over from the template draws its strip (it never saw WM_CREATE).
    CDC stripDc;
    stripDc.CreateCompatibleDC(nullptr);
    CBitmap* oldStrip = stripDc.SelectObject(&strip);
    HDC shown = ::GetDC(skin.GetSafeHwnd());
    // The first frame starts at the strip's left edge, so the same coordinates name the same pixel
    // in the button and in the strip.
    EXPECT_EQ(::GetPixel(shown, 6, 4), stripDc.GetPixel(6, 4));
    ::ReleaseDC(skin.GetSafeHwnd(), shown);
    stripDc.SelectObject(oldStrip);

    const std::string path = PicturePath("default-skin-dialog");
    ASSERT_TRUE(SaveWindowPng(dialog.GetSafeHwnd(), path.c_str()));
    if (const char* keep = std::getenv("TORVA_KEEP_PNG"))
        std::filesystem::copy_file(path, std::string(keep) + "/default-skin-dialog.png",
                                   std::filesystem::copy_options::overwrite_existing);
    // The child bar goes before its parent. The icons and the font are released only after the
    // dialog, which draws with them, has been destroyed.
    bar.DestroyWindow();
    CSkinScrollBar::SetSkinImage(nullptr);
    dialog.DestroyWindow();
    m_screen.Pump();
    for (HICON icon : dialog.m_icons)
        ::DestroyIcon(icon);
    ::DeleteObject(font);
}
