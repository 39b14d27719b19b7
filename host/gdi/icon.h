#pragma once
// Icons and cursors as pairs of bitmaps, image lists, and the state drawing of icons.

#include "host/gdi/wingdi.h"

#include <vector>

HICON CreateIconIndirect(PICONINFO info);
BOOL DestroyIcon(HICON icon);
inline BOOL DestroyCursor(HICON cursor) { return DestroyIcon(cursor); }
HICON CopyIcon(HICON icon);
// The caller owns the two bitmaps handed out.
BOOL GetIconInfo(HICON icon, PICONINFO out);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// step picks the picture of an animated cursor (FALSE when it has fewer); plain icons ignore it.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker, UINT flags);
// Size of the icon's bitmaps (the mask's upper half for colourless icons); false for a bad handle.
BOOL GdiIconSize(HICON icon, LPSIZE out);

// One icon or cursor image as a resource holds it: a BITMAPINFOHEADER (height counting the colour
// rows and the AND mask together), colours, colour rows, mask rows; a cursor's image starts with
// its hot spot (two WORDs). Or a whole animated cursor ("RIFF" ... "ACON"). version must be
// 0x20000 or 0x30000. The picture keeps its own size: cx, cy and flags only pick among the
// pictures of an animated cursor's frames. Null for anything that does not
// lie wholly inside the bytes (the last error then ERROR_INVALID_DATA).
constexpr DWORD ICON_RESOURCE_VERSION = 0x00030000;
HICON CreateIconFromResourceEx(const BYTE* bits, DWORD size, BOOL icon, DWORD version, int cx, int cy, UINT flags);
HICON CreateIconFromResource(const BYTE* bits, DWORD size, BOOL icon, DWORD version);

// Animated cursors: a cursor made of steps (taken over, one jiffy is 1/60 s each), drawn as its
// first step unless DrawIconEx asks for another. Null when steps is empty or the counts differ.
HICON GdiMakeAnimatedIcon(std::vector<HICON> steps, std::vector<DWORD> jiffies);
// Steps of an icon: 1 for a plain one, 0 for a bad handle.
int GdiIconStepCount(HICON icon);
// How long a step of an animated cursor shows, in jiffies; 0 for a plain icon or a bad step.
DWORD GdiIconStepJiffies(HICON icon, int step);

using DRAWSTATEPROC = BOOL (*)(HDC dc, LPARAM data, WPARAM wData, int width, int height);
// DST_ICON and DST_BITMAP with DSS_NORMAL, DSS_DISABLED (embossed) and DSS_MONO (in the brush).
BOOL DrawState(HDC dc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wData, int x, int y, int width,
               int height, UINT flags);
inline BOOL DrawStateA(HDC dc, HBRUSH b, DRAWSTATEPROC p, LPARAM d, WPARAM w, int x, int y, int cx, int cy, UINT f)
{
    return DrawState(dc, b, p, d, w, x, y, cx, cy, f);
}

// ---- Image lists ----------------------------------------------------------------------------
TORVA_DECLARE_HANDLE(HIMAGELIST);

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLORDDB = 0x00FE;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_MASK = 0x0010;
constexpr UINT ILD_IMAGE = 0x0020;
constexpr UINT ILD_BLEND25 = 0x0002;
constexpr UINT ILD_BLEND50 = 0x0004;
constexpr UINT ILD_SELECTED = ILD_BLEND50;
constexpr UINT ILD_FOCUS = ILD_BLEND25;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

struct IMAGEINFO {
    HBITMAP hbmImage;
    HBITMAP hbmMask;
    int Unused1;
    int Unused2;
    RECT rcImage;
};

HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
// index -1 appends; returns the index or -1.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
BOOL ImageList_Remove(HIMAGELIST list, int index);  // -1 removes all
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height);
// The bitmaps in the info belong to the list.
BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int width, int height, COLORREF bk,
                      COLORREF fg, UINT style);
