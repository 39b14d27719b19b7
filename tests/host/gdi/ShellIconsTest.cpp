/*
 * Checks the shell icon lookup from path to picture: SHGetFileInfo yields an image list and an
 * index into it, and that index picks a drive, folder or document image. One info struct is reused
 * by successive calls, so each index is read before the next call overwrites it. The two lists
 * obtained first are later drawn on a canvas, where sampled pixels confirm the images.
 */
#include "host/gdi/gdi.h"
#include "host/gdi/png.h"
#include "host/gdi/shellapi.h"
#include "tests/host/gdi/GdiTestUtil.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

TEST(ShellIcons, SystemImageListsGiveDrivesFoldersAndDocumentsTheirPictures)
{
    CTempDir dir;
    const std::string folder = dir.Path();
    const std::string file = dir.Write("note.txt", "text");
    SHFILEINFO info{};
    const auto small = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfo("C:\\", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(info.iIcon, SHELL_ICON_DRIVE);
    const auto large = reinterpret_cast<HIMAGELIST>(SHGetFileInfo("C:\\", 0, &info, sizeof(info), SHGFI_SYSICONINDEX));
    ASSERT_NE(large, nullptr);
    EXPECT_NE(large, small);
    // One list per size for the whole process.
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SHGetFileInfo("/", 0, nullptr, 0, SHGFI_SYSICONINDEX | SHGFI_SMALLICON)),
              small);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ImageList_GetIconSize(small, &width, &height));
    EXPECT_EQ(width, 16);
    ASSERT_TRUE(ImageList_GetIconSize(large, &width, &height));
    EXPECT_EQ(height, 32);
    EXPECT_EQ(ImageList_GetImageCount(large), 3);

    struct CCase {
        std::string path;
        DWORD attributes;
        UINT flags;
        int expected;
    };
    // Without SHGFI_USEFILEATTRIBUTES the path on disk decides, and a missing one counts as a
    // document. With the flag the disk is ignored, so the real folder passed with attributes 0
    // also comes out as a document.
    const CCase cases[] = {
        {"D:", 0, 0, SHELL_ICON_DRIVE},
        {folder, 0, 0, SHELL_ICON_FOLDER},
        {file, 0, 0, SHELL_ICON_DOCUMENT},
        {folder + "/missing", 0, 0, SHELL_ICON_DOCUMENT},
        {"anything", 0x10, SHGFI_USEFILEATTRIBUTES, SHELL_ICON_FOLDER},  // the attributes decide
        {folder, 0, SHGFI_USEFILEATTRIBUTES, SHELL_ICON_DOCUMENT},
    };
    for (const CCase& c : cases) {
        // Without SHGFI_SYSICONINDEX the result is a plain 1 rather than a list handle, yet iIcon
        // is still filled in.
        EXPECT_EQ(SHGetFileInfo(c.path.c_str(), c.attributes, &info, sizeof(info), c.flags), 1u) << c.path;
        EXPECT_EQ(info.iIcon, c.expected) << c.path;
    }
    EXPECT_EQ(SHGetFileInfo(nullptr, 0, &info, sizeof(info), 0), 0u);
    // A structure size even one byte short is refused with 0.
    EXPECT_EQ(SHGetFileInfo("C:\\", 0, &info, sizeof(info) - 1, 0), 0u);

    // SHGFI_ICON hands out the caller's own icon; the pictures drawn, to look at.
    ASSERT_NE(SHGetFileInfo(folder.c_str(), 0, &info, sizeof(info), SHGFI_ICON), 0u);
    ASSERT_NE(info.hIcon, nullptr);
    CCanvas canvas(3 * 32 + 16 * 3, 32);
    canvas.Fill32(0x00FFFFFF);
    for (int i = 0; i < 3; ++i) {
        ImageList_Draw(large, i, canvas.dc(), i * 32, 0, ILD_TRANSPARENT);
        ImageList_Draw(small, i, canvas.dc(), 96 + i * 16, 0, ILD_TRANSPARENT);
    }
    EXPECT_EQ(canvas.Px32(0, 0) & 0xFFFFFF, 0xFFFFFFu);  // the key colour is see-through
    // Large cells are 32 wide, so x 48 is column 16 of image 1, and x 87 below is column 23 of
    // image 2.
    EXPECT_EQ(canvas.Px32(48, 20) & 0xFFFFFF, 0xF8D050u);  // the folder's face
    EXPECT_EQ(canvas.Px32(87, 17) & 0xFFFFFF, 0x00C800u);  // the drive's light
    DestroyIcon(info.hIcon);
    const char* keep = std::getenv("TORVA_PNG_DIR");
    EXPECT_TRUE(GdiSaveDCPng(canvas.dc(), ((keep ? std::string(keep) : dir.Path()) + "/shell-icons.png").c_str()));
}
