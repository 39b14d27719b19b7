// Image lists: equal-sized images side by side in one 32-bit strip, with a monochrome mask
// strip when the list is masked.
#include "host/gdi/icon.h"

#include "host/gdi/DeviceContext.h"
#include "host/gdi/gdi.h"

#include <algorithm>

namespace {

// Stores the images of a list as cells of one wide bitmap strip and draws them from there.
// ImageList_Create reserves the first cells; adding images goes through Reserve, which replaces
// the strips with wider ones when they are full, and then fills cells at the end. In the mask
// strip a 1 means transparent, and the image should be black there, because drawing ANDs the mask
// and then ORs the image. The drawing and query functions find a cell from its index times the
// image width.
constexpr DWORD kImageListKind = 0x101;
constexpr int kMaxImages = 4096;

// Cell i covers the pixels from i * m_width up to (i + 1) * m_width in both strips. Cells from
// m_count up to m_capacity exist but hold no image.
class CImageListObject : public CGdiObj {
public:
    CImageListObject() : CGdiObj(kImageListKind) {}
    ~CImageListObject() override
    {
        DeleteObject(m_image);
        DeleteObject(m_mask);
    }
    int m_width = 0, m_height = 0, m_count = 0, m_capacity = 0, m_grow = 4;
    bool m_masked = false;
    // CLR_NONE makes a masked list draw transparently unless the call names a background colour.
    COLORREF m_bk = CLR_NONE;
    // Both strips are owned here and replaced when the list grows, so their handles do not last.
    // m_mask stays null in a list without a mask.
    HBITMAP m_image = nullptr;
    HBITMAP m_mask = nullptr;
};

CImageListObject* ListOf(HIMAGELIST list) { return GdiTable::Get<CImageListObject>(list, kImageListKind); }

// A depth of 1 gives a monochrome bitmap; any other value gives a 32-bit DIB section, top-down
// because of the negative height.
HBITMAP NewStrip(int width, int height, int bpp)
{
    if (bpp == 1)
        return CreateBitmap(width, height, 1, 1, nullptr);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{40, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
}

// Makes room for one more image, growing both strips.
bool Reserve(CImageListObject* l, int count)
{
    // count is the total number of cells wanted, not the number to add.
    if (count <= l->m_capacity)
        return true;
    if (count > kMaxImages)
        return false;
    // Grows by m_grow at least, so that single additions do not copy the strips each time. With
    // capacity 4 and grow 4, asking for 5 gives 8, while asking for 20 gives 20.
    int capacity = std::max(count, l->m_capacity + l->m_grow);
    HBITMAP image = NewStrip(capacity * l->m_width, l->m_height, 32);
    HBITMAP mask = l->m_masked ? NewStrip(capacity * l->m_width, l->m_height, 1) : nullptr;
    // The old strips have not been touched yet, so after a failure the list is as it was.
    if (image == nullptr || (l->m_masked && mask == nullptr)) {
        DeleteObject(image);
        DeleteObject(mask);
        return false;
    }
    HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
    // Copies the cells in use; the spare ones have nothing worth keeping.
    int used = l->m_count * l->m_width;
    if (l->m_image != nullptr && used > 0) {
        SelectObject(from, l->m_image);
        SelectObject(to, image);
        BitBlt(to, 0, 0, used, l->m_height, from, 0, 0, SRCCOPY);
    }
    if (l->m_mask != nullptr && mask != nullptr && used > 0) {
        SelectObject(from, l->m_mask);
        SelectObject(to, mask);
        BitBlt(to, 0, 0, used, l->m_height, from, 0, 0, SRCCOPY);
    }
    // The DCs still hold the old and new strips and must go first, or the old ones could not be
    // deleted.
    DeleteDC(from);
    DeleteDC(to);
    DeleteObject(l->m_image);
    DeleteObject(l->m_mask);
    l->m_image = image;
    l->m_mask = mask;
    l->m_capacity = capacity;
    return true;
}

// Copies an image (and mask) into cell index; a keyed image gets its mask from the key colour
// and its key pixels blackened, so masked drawing (AND mask, then OR image) shows the rest.
void PutCell(CImageListObject* l, int index, HBITMAP image, HBITMAP mask, bool keyed, COLORREF key)
{
    // The image must not be selected into another DC, since it is selected here. The index must
    // lie within the reserved capacity.
    HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
    int x = index * l->m_width;
    SelectObject(src, image);
    SelectObject(dst, l->m_image);
    BitBlt(dst, x, 0, l->m_width, l->m_height, src, 0, 0, SRCCOPY);
    if (l->m_masked) {
        HDC maskDC = CreateCompatibleDC(nullptr);
        SelectObject(maskDC, l->m_mask);
        if (keyed) {
            // Copying colour to monochrome turns pixels of the source's background colour into 1
            // and others into 0, so the key pixels become the transparent ones.
            SetBkColor(dst, key);
            BitBlt(maskDC, x, 0, l->m_width, l->m_height, dst, x, 0, SRCCOPY);
            // The next copy goes the other way: mask bit 1 must expand to white and 0 to black for
            // the key pixels to be cleared and the others kept.
            SetBkColor(dst, RGB(255, 255, 255));
            SetTextColor(dst, RGB(0, 0, 0));
            // 0x220326 (DSna): destination AND NOT source clears the key pixels.
            BitBlt(dst, x, 0, l->m_width, l->m_height, maskDC, x, 0, 0x00220326);
        } else if (mask != nullptr) {
            // A given mask is copied as it is and the image is not blackened to match; the
            // caller's image should already be black where the mask is 1.
            HDC given = CreateCompatibleDC(nullptr);
            SelectObject(given, mask);
            BitBlt(maskDC, x, 0, l->m_width, l->m_height, given, 0, 0, SRCCOPY);
            DeleteDC(given);
        } else {
            // An all-zero mask makes the whole cell opaque.
            PatBlt(maskDC, x, 0, l->m_width, l->m_height, BLACKNESS);
        }
        DeleteDC(maskDC);
    }
    DeleteDC(src);
    DeleteDC(dst);
}

// Returns the index of the first new image, or -1 with the count unchanged.
int AddImages(CImageListObject* l, HBITMAP image, HBITMAP mask, bool keyed, COLORREF key)
{
    BITMAP bm{};
    if (GetObject(image, sizeof(bm), &bm) == 0 || bm.bmWidth < l->m_width)
        return -1;
    // A bitmap wider than one image adds one image per cell width.
    int cells = bm.bmWidth / l->m_width;
    if (!Reserve(l, l->m_count + cells))
        return -1;
    int first = l->m_count;
    HDC src = CreateCompatibleDC(nullptr);
    if (SelectObject(src, image) == nullptr) {
        DeleteDC(src);  // still selected into another DC: it cannot be read
        return -1;
    }
    HDC cell = CreateCompatibleDC(nullptr);
    HDC maskSrc = CreateCompatibleDC(nullptr), maskCell = CreateCompatibleDC(nullptr);
    // One-cell scratch bitmaps carry each image from the wide source to PutCell, which reads from
    // the left edge of what it is given.
    HBITMAP one = NewStrip(l->m_width, l->m_height, 32);
    HBITMAP oneMask = NewStrip(l->m_width, l->m_height, 1);
    SelectObject(cell, one);
    if (mask != nullptr) {
        SelectObject(maskSrc, mask);
        SelectObject(maskCell, oneMask);
    }
    for (int i = 0; i < cells; ++i) {
        BitBlt(cell, 0, 0, l->m_width, l->m_height, src, i * l->m_width, 0, SRCCOPY);
        if (mask != nullptr)
            BitBlt(maskCell, 0, 0, l->m_width, l->m_height, maskSrc, i * l->m_width, 0, SRCCOPY);
        // A bitmap can be selected into one DC at a time, and PutCell selects the scratch bitmaps
        // into its own. They are swapped out before the call and back in for the next cell.
        SelectObject(cell, GdiDefaultBitmap());
        SelectObject(maskCell, GdiDefaultBitmap());
        // PutCell gets the old count as its index; Reserve has already made room for it.
        PutCell(l, l->m_count++, one, mask != nullptr ? oneMask : nullptr, keyed, key);
        SelectObject(cell, one);
        if (mask != nullptr)
            SelectObject(maskCell, oneMask);
    }
    DeleteDC(src);
    DeleteDC(cell);
    DeleteDC(maskSrc);
    DeleteDC(maskCell);
    DeleteObject(one);
    DeleteObject(oneMask);
    return first;
}

}  // namespace

HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow)
{
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return nullptr;
    auto l = std::make_unique<CImageListObject>();
    l->m_width = width;
    l->m_height = height;
    l->m_masked = (flags & ILC_MASK) != 0;
    // A step of at least 1 keeps the strips growing even when the caller passes 0 or a negative
    // number.
    l->m_grow = std::clamp(grow, 1, 256);
    // The table takes over the object in the next line, so the plain pointer is kept for the
    // Reserve call.
    CImageListObject* raw = l.get();
    HIMAGELIST handle = static_cast<HIMAGELIST>(GdiTable::Add(std::move(l)));
    // At least one cell is reserved, so a list that was created has an image strip, and the
    // functions below select it without a null test.
    if (!Reserve(raw, std::clamp(initial, 1, kMaxImages))) {
        GdiTable::Remove(handle);
        return nullptr;
    }
    return handle;
}

BOOL ImageList_Destroy(HIMAGELIST list) { return ListOf(list) != nullptr && GdiTable::Remove(list) ? TRUE : FALSE; }

// The mask counts only in a masked list. There, leaving it null makes the new images opaque.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask)
{
    CImageListObject* l = ListOf(list);
    return l == nullptr ? -1 : AddImages(l, image, mask, false, 0);
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor)
{
    CImageListObject* l = ListOf(list);
    // Without a mask strip the key colour has no effect and the image is stored unchanged.
    return l == nullptr ? -1 : AddImages(l, image, nullptr, l->m_masked, maskColor);
}

// Index -1 appends, any other index overwrites that cell. The icon is stretched to the cell, and
// an animated cursor gives its first step.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon)
{
    CImageListObject* l = ListOf(list);
    SIZE size{};
    if (l == nullptr || !GdiIconSize(icon, &size) || index < -1 || index >= l->m_count)
        return -1;
    if (index == -1) {
        if (!Reserve(l, l->m_count + 1))
            return -1;
        index = l->m_count++;
    }
    // The icon is drawn into the cell: image on black through its mask, mask as it is.
    HDC dst = CreateCompatibleDC(nullptr);
    SelectObject(dst, l->m_image);
    int x = index * l->m_width;
    // With DI_IMAGE alone a plain icon overwrites the cell, but one with alpha is blended into it.
    // On black, its clear pixels stay black and add nothing when the image is ORed.
    PatBlt(dst, x, 0, l->m_width, l->m_height, BLACKNESS);
    DrawIconEx(dst, x, 0, icon, l->m_width, l->m_height, 0, nullptr, DI_IMAGE);
    if (l->m_masked) {
        SelectObject(dst, l->m_mask);
        // DI_MASK alone copies the AND mask as it is, replacing whatever the cell held before.
        DrawIconEx(dst, x, 0, icon, l->m_width, l->m_height, 0, nullptr, DI_MASK);
    }
    DeleteDC(dst);
    return index;
}

// Index -1 empties the list but keeps the strips for reuse. Removing one image moves the later
// ones down, so their indices drop by one.
BOOL ImageList_Remove(HIMAGELIST list, int index)
{
    CImageListObject* l = ListOf(list);
    if (l == nullptr || index < -1 || index >= l->m_count)
        return FALSE;
    if (index == -1) {
        l->m_count = 0;
        return TRUE;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    // With 5 images of 16 pixels and index 1, x is 16 and rest is 48: the pixels from 32 on move
    // to 16. For the last image rest is 0.
    int x = index * l->m_width, rest = (l->m_count - index - 1) * l->m_width;
    SelectObject(dc, l->m_image);
    // Source and destination overlap within one strip, so this relies on BitBlt coping with
    // overlapping areas.
    BitBlt(dc, x, 0, rest, l->m_height, dc, x + l->m_width, 0, SRCCOPY);
    if (l->m_mask != nullptr) {
        SelectObject(dc, l->m_mask);
        BitBlt(dc, x, 0, rest, l->m_height, dc, x + l->m_width, 0, SRCCOPY);
    }
    DeleteDC(dc);
    --l->m_count;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list)
{
    CImageListObject* l = ListOf(list);
    return l == nullptr ? 0 : l->m_count;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height)
{
    CImageListObject* l = ListOf(list);
    if (l == nullptr || width == nullptr || height == nullptr)
        return FALSE;
    *width = l->m_width;
    *height = l->m_height;
    return TRUE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info)
{
    CImageListObject* l = ListOf(list);
    if (l == nullptr || info == nullptr || index < 0 || index >= l->m_count)
        return FALSE;
    // The list keeps ownership of the strips: callers must not delete them, nor hold them across
    // an addition, which may replace them.
    info->hbmImage = l->m_image;
    info->hbmMask = l->m_mask;
    info->Unused1 = info->Unused2 = 0;
    info->rcImage = RECT{index * l->m_width, 0, (index + 1) * l->m_width, l->m_height};
    return TRUE;
}

// Builds a new icon from copies of the cell, which the caller must destroy. A list without a mask
// gives a fully opaque mask.
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT)
{
    CImageListObject* l = ListOf(list);
    if (l == nullptr || index < 0 || index >= l->m_count)
        return nullptr;
    HBITMAP color = NewStrip(l->m_width, l->m_height, 32);
    HBITMAP mask = NewStrip(l->m_width, l->m_height, 1);
    HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
    SelectObject(src, l->m_image);
    SelectObject(dst, color);
    BitBlt(dst, 0, 0, l->m_width, l->m_height, src, index * l->m_width, 0, SRCCOPY);
    SelectObject(dst, mask);
    if (l->m_mask != nullptr) {
        SelectObject(src, l->m_mask);
        BitBlt(dst, 0, 0, l->m_width, l->m_height, src, index * l->m_width, 0, SRCCOPY);
    } else {
        PatBlt(dst, 0, 0, l->m_width, l->m_height, BLACKNESS);
    }
    DeleteDC(src);
    DeleteDC(dst);
    // The zero hot spot is not kept: as fIcon is TRUE, CreateIconIndirect centres it, at 8,8 for a
    // 16x16 image.
    ICONINFO info{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    // The icon has its own copies, so the working bitmaps are deleted whether or not it was made.
    DeleteObject(color);
    DeleteObject(mask);
    return icon;
}

// Returns the previous colour. CLR_NONE can mean a bad handle as well as no colour set.
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color)
{
    CImageListObject* l = ListOf(list);
    if (l == nullptr)
        return CLR_NONE;
    COLORREF old = l->m_bk;
    l->m_bk = color;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list)
{
    CImageListObject* l = ListOf(list);
    return l == nullptr ? CLR_NONE : l->m_bk;
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int width, int height, COLORREF bk, COLORREF,
                      UINT style)
{
    CImageListObject* l = ListOf(list);
    if (l == nullptr || DCOf(dc) == nullptr || index < 0 || index >= l->m_count)
        return FALSE;
    // The size can crop a cell but not enlarge it, which would show the neighbouring image: 40
    // asked of a 16 pixel list draws 16.
    width = width == 0 ? l->m_width : std::min(width, l->m_width);
    height = height == 0 ? l->m_height : std::min(height, l->m_height);
    if (bk == CLR_DEFAULT)
        bk = l->m_bk;
    int sx = index * l->m_width;
    HDC src = CreateCompatibleDC(nullptr);
    // The mask must expand to black for 0 and white for 1 when it is copied to a colour DC.
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
    // A list without a mask has nothing to cut out with, so it is drawn opaque whatever the style
    // says.
    bool transparent = l->m_masked && ((style & ILD_TRANSPARENT) || bk == CLR_NONE);
    if (style & ILD_MASK) {
        SelectObject(src, l->m_mask != nullptr ? l->m_mask : l->m_image);
        BitBlt(dc, x, y, width, height, src, sx, 0, SRCCOPY);
    } else if (transparent) {
        // The AND blackens the destination where the image is opaque, and the OR fills those
        // pixels in. The other order would erase the image.
        SelectObject(src, l->m_mask);
        BitBlt(dc, x, y, width, height, src, sx, 0, SRCAND);
        SelectObject(src, l->m_image);
        BitBlt(dc, x, y, width, height, src, sx, 0, SRCPAINT);
    } else {
        if (l->m_masked) {
            // Opaque drawing of a masked image lays down the background colour first, then uses
            // the same AND and OR, so the colour shows through the transparent pixels.
            RECT r{x, y, x + width, y + height};
            HBRUSH brush = CreateSolidBrush(bk);
            FillRect(dc, &r, brush);
            DeleteObject(brush);
            SelectObject(src, l->m_mask);
            BitBlt(dc, x, y, width, height, src, sx, 0, SRCAND);
            SelectObject(src, l->m_image);
            BitBlt(dc, x, y, width, height, src, sx, 0, SRCPAINT);
        } else {
            SelectObject(src, l->m_image);
            BitBlt(dc, x, y, width, height, src, sx, 0, SRCCOPY);
        }
    }
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBk);
    DeleteDC(src);
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style)
{
    // Zero sizes select the full cell, and CLR_DEFAULT takes the background colour set on the
    // list.
    return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}
