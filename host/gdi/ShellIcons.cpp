// The system image lists: three pictures of our own, drawn once per size on first use.

#include "host/gdi/shellapi.h"

#include "host/gdi/gdi.h"
#include "host/kernel/paths.h"

#include <cctype>
#include <cstring>
#include <mutex>

namespace {

// Background colour of the strip, which ImageList_AddMasked turns transparent. A picture must not
// use it, or those pixels would vanish.
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr int kPictureCount = 3;

std::mutex g_lock;  // guards g_lists
HIMAGELIST g_lists[2] = {nullptr, nullptr};  // large, small

// Fills a rectangle given in sixteenths of the picture, with a border when border differs.
void Box(HDC dc, int unit, int left, int top, int right, int bottom, COLORREF fill, COLORREF border)
{
    // The border is one pixel wide at either size: the whole box is filled with it, then the face
    // is laid on top, one pixel in from each side.
    RECT outer{left * unit, top * unit, right * unit, bottom * unit};
    HBRUSH edge = CreateSolidBrush(border);
    FillRect(dc, &outer, edge);
    DeleteObject(edge);
    RECT inner{outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1};
    HBRUSH face = CreateSolidBrush(fill);
    FillRect(dc, &inner, face);
    DeleteObject(face);
}

void DrawPicture(HDC dc, int picture, int unit)
{
    const COLORREF dark = RGB(64, 64, 64);
    switch (picture) {
    case SHELL_ICON_DOCUMENT:
        Box(dc, unit, 3, 1, 13, 15, RGB(255, 255, 255), dark);
        // Fill and border share one grey because at unit 1 a text line is a single pixel high and
        // has no inside.
        for (int line = 4; line <= 12; line += 2)
            Box(dc, unit, 5, line, 11, line + 1, RGB(128, 128, 128), RGB(128, 128, 128));
        break;
    case SHELL_ICON_FOLDER:
        Box(dc, unit, 1, 2, 7, 5, RGB(224, 176, 48), dark);
        // Drawn after the tab and overlapping it by one unit, so the body covers the tab's lower
        // border.
        Box(dc, unit, 1, 4, 15, 14, RGB(248, 208, 80), dark);
        break;
    default:
        Box(dc, unit, 1, 5, 15, 12, RGB(192, 192, 192), dark);
        Box(dc, unit, 11, 8, 13, 10, RGB(0, 200, 0), RGB(0, 120, 0));
        break;
    }
}

HIMAGELIST MakeList(int size)
{
    HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, kPictureCount, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    // The bitmap starts without defined contents, so the whole strip is filled with the key colour
    // before drawing.
    HBITMAP strip = CreateBitmap(size * kPictureCount, size, 1, 32, nullptr);
    if (list == nullptr || dc == nullptr || strip == nullptr) {
        DeleteDC(dc);
        DeleteObject(strip);
        ImageList_Destroy(list);
        return nullptr;
    }
    HGDIOBJ old = SelectObject(dc, strip);
    RECT all{0, 0, size * kPictureCount, size};
    HBRUSH key = CreateSolidBrush(kKey);
    FillRect(dc, &all, key);
    DeleteObject(key);
    for (int picture = 0; picture < kPictureCount; ++picture) {
        // Moves the origin to the picture's own cell, so DrawPicture can draw from 0; at size 32
        // picture 2 starts at x = 64. The cell order is also the index order in the list.
        SetViewportOrgEx(dc, picture * size, 0, nullptr);
        DrawPicture(dc, picture, size / 16);
    }
    SetViewportOrgEx(dc, 0, 0, nullptr);
    // The strip must be out of the DC before the image list reads it, as a bitmap selected into a
    // DC cannot be used elsewhere.
    SelectObject(dc, old);
    DeleteDC(dc);
    ImageList_AddMasked(list, strip, kKey);
    DeleteObject(strip);
    return list;
}

HIMAGELIST SystemList(bool small)
{
    // Held while the list is drawn, so two threads cannot both create it. If MakeList fails the
    // slot stays null and the next call tries again.
    std::lock_guard<std::mutex> guard(g_lock);
    HIMAGELIST& list = g_lists[small ? 1 : 0];
    if (list == nullptr)
        list = MakeList(small ? 16 : 32);
    return list;
}

// True for "/", "\", "C:", "C:\" and "C:/", false for "C:\x". An empty path fails at the letter
// test, before path[1] is read.
bool IsDriveRoot(LPCSTR path)
{
    if (std::strcmp(path, "/") == 0 || std::strcmp(path, "\\") == 0)
        return true;
    if (!std::isalpha(static_cast<unsigned char>(path[0])) || path[1] != ':')
        return false;
    return path[2] == 0 || ((path[2] == '\\' || path[2] == '/') && path[3] == 0);
}

int PictureOf(LPCSTR path, DWORD attributes, UINT flags)
{
    if (IsDriveRoot(path))
        return SHELL_ICON_DRIVE;
    // With SHGFI_USEFILEATTRIBUTES the caller's attributes stand and the path need not exist.
    if (!(flags & SHGFI_USEFILEATTRIBUTES))
        attributes = GetFileAttributesA(path);
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing file would
    // pass for a folder.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return SHELL_ICON_FOLDER;
    return SHELL_ICON_DOCUMENT;
}

}  // namespace

DWORD_PTR SHGetFileInfoA(LPCSTR path, DWORD attributes, SHFILEINFO* info, UINT infoSize, UINT flags)
{
    if (path == nullptr || (info != nullptr && infoSize != sizeof(SHFILEINFO)))
        return 0;
    HIMAGELIST list = SystemList((flags & SHGFI_SMALLICON) != 0);
    if (list == nullptr)
        return 0;
    const int picture = PictureOf(path, attributes, flags);
    if (info != nullptr) {
        std::memset(info, 0, sizeof(*info));
        info->iIcon = picture;
        if (flags & SHGFI_ICON)
            info->hIcon = ImageList_GetIcon(list, picture, ILD_NORMAL);
    }
    // The list is the shared one from SystemList, so the caller must not destroy it; an icon
    // returned in hIcon is the caller's to destroy.
    if (flags & SHGFI_SYSICONINDEX)
        return reinterpret_cast<DWORD_PTR>(list);
    return 1;
}
