/*
 * Manages a strip bitmap in which the first m_nCount of m_nCapacity cells are in use, and replaces
 * it by a wider one when an image no longer fits. Icons are painted into a bitmap and bitmaps
 * loaded into a memory image, so additions one by one end in AddImage, which matches the image's
 * background to the strip's key. The Create methods set the cell size, and AddImage refuses work
 * until both sides are at least 1. Drawing takes a cell straight from the strip, or through a
 * temporary bitmap when it must be keyed or tinted.
 */
#include "uikit/images/MemImageList.h"

#include "host/gdi/afx/DC.h"
#include "host/gdi/afx/ImageList.h"
#include "host/gdi/gdi.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A COLORREF holds blue in the high byte, so this is RGB(0, 128, 128), teal. It is painted behind
// icons, and Draw looks for it again when it picks the key, so both must use the same value.
constexpr COLORREF kIconBackground = 0x808000;

// The context comes from CreateDC, so it must be given back with DeleteDC, not ReleaseDC.
HDC ScreenDC()
{
    return CreateDC("DISPLAY", nullptr, nullptr, nullptr);
}

}  // namespace

CMemImageList::CMemImageList() : m_crHighlight(GetSysColor(COLOR_HIGHLIGHT)) {}

CMemImageList::~CMemImageList()
{
    Clear();
}

// The item size and the highlight colour survive; the growth step does not, which is why AddImage
// sets it again.
void CMemImageList::Clear()
{
    delete m_pStrip;
    m_pStrip = nullptr;
    m_nCapacity = m_nGrowBy = m_nCount = 0;
}

BOOL CMemImageList::Create(int itemWidth, int itemHeight, int initialCapacity, int growBy)
{
    Clear();
    m_nItemWidth = itemWidth;
    m_nItemHeight = itemHeight;
    if (itemWidth < 1 || itemHeight < 1)
        return FALSE;
    m_nCapacity = std::max(initialCapacity, 0);
    m_nGrowBy = growBy < 1 ? 10 : growBy;
    // No strip exists yet in this case; the first AddImage makes one through Grow.
    if (m_nCapacity == 0)
        return TRUE;
    m_pStrip = new CKQMemBitmap;
    // A capacity of 4 with items 16 wide gives a strip 64 wide.
    if (!m_pStrip->Create(m_nCapacity * itemWidth, itemHeight)) {
        Clear();
        return FALSE;
    }
    return TRUE;
}

// source must not be this list's own strip, because Clear deletes that before source is read.
BOOL CMemImageList::CreateFromStrip(int itemWidth, CKQMemBitmap* source)
{
    Clear();
    if (!source || source->IsEmpty())
        return FALSE;
    m_nItemWidth = itemWidth;
    m_nItemHeight = source->GetHeight();
    if (itemWidth < 1 || m_nItemHeight < 1)
        return FALSE;
    // Only whole cells count: a source 100 wide with items of 16 gives 6 images, and the last 4
    // columns are left out.
    const int count = source->GetWidth() / itemWidth;
    if (count < 1)
        return FALSE;
    m_nGrowBy = 10;
    m_pStrip = new CKQMemBitmap;
    const RECT area{0, 0, count * itemWidth, m_nItemHeight};
    if (!m_pStrip->Create(count * itemWidth, m_nItemHeight) || !m_pStrip->CopyFrom(source, &area, 0, 0)) {
        Clear();
        return FALSE;
    }
    m_nCount = m_nCapacity = count;
    return TRUE;
}

BOOL CMemImageList::CreateFromImageList(CImageList* list)
{
    if (!list)
        return FALSE;
    Clear();
    const int count = list->GetImageCount();
    m_nGrowBy = 10;
    // An empty source list, or one that gives no image info, succeeds with a cell size of 0, so
    // AddImage refuses images until another Create method sets a size.
    if (count < 1) {
        m_nItemWidth = m_nItemHeight = 0;
        return TRUE;
    }
    IMAGEINFO info{};
    if (!list->GetImageInfo(0, &info)) {
        m_nItemWidth = m_nItemHeight = 0;
        return TRUE;
    }
    // The first image's size serves for the whole list, and a capacity of count means that no Grow
    // is needed in the loop.
    if (!Create(info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top, count, 10))
        return FALSE;
    for (int i = 0; i < count; ++i) {
        HICON icon = list->ExtractIcon(i);
        const int added = icon ? AddIcon(icon) : -1;
        if (icon)
            DestroyIcon(icon);
        // All or nothing: one image that fails empties the list again.
        if (added < 0) {
            TheLog().Printf("【CMemImageList::CreateFromImageList】image %d cannot be copied", i);
            Clear();
            return FALSE;
        }
    }
    // Set after the loop, when the strip's corner already belongs to image 0.
    SetTransparentFromCorner();
    return TRUE;
}

// Builds the wider strip beside the old one and swaps only once it exists, so a failure leaves the
// list as it was. With capacity 4, step 10 and width 16 the strip goes from 64 to 224 columns. A
// pointer taken earlier from GetStrip is dead afterwards.
bool CMemImageList::Grow()
{
    auto* strip = new CKQMemBitmap;
    if (!strip->Create((m_nCapacity + m_nGrowBy) * m_nItemWidth, m_nItemHeight)) {
        delete strip;
        return false;
    }
    if (m_pStrip && m_nCapacity > 0) {
        const RECT old{0, 0, m_nCapacity * m_nItemWidth, m_nItemHeight};
        strip->CopyFrom(m_pStrip, &old, 0, 0);
        // The list's key stays with the strip.
        COLORREF key = 0;
        // Mode 2 is carried over as the corner rule rather than as a fixed colour; the pixels are
        // copied first, so the new corner is already filled.
        if (m_pStrip->GetKeyMode() == 2)
            strip->SetTransparentFromCorner();
        else if (m_pStrip->GetTransparentColor(&key))
            strip->SetTransparentColor(key);
    }
    delete m_pStrip;
    m_pStrip = strip;
    m_nCapacity += m_nGrowBy;
    return true;
}

// Changes the caller's image when the strip has a key, since the background is replaced in place.
// Only the top left cell-sized part of it is stored.
int CMemImageList::AddImage(CKQMemBitmap* image, BOOL useKey, COLORREF key)
{
    if (!image || image->IsEmpty() || m_nItemWidth < 1 || m_nItemHeight < 1)
        return -1;
    if (m_nGrowBy < 1)
        m_nGrowBy = 10;
    if (m_nCount >= m_nCapacity && !Grow())
        return -1;
    // Without a given key, the top left pixel counts as the background.
    const WORD background = useKey ? ColorTo565(key) : image->GetPixel565(0, 0);
    COLORREF listKey = 0;
    if (m_pStrip->GetTransparentColor(&listKey))
        image->ReplaceColor565(background, ColorTo565(listKey));
    const RECT cell{0, 0, m_nItemWidth, m_nItemHeight};
    m_pStrip->CopyFrom(image, &cell, m_nCount * m_nItemWidth, 0);
    return m_nCount++;
}

int CMemImageList::AddBitmap(HBITMAP bitmap, BOOL useKey, COLORREF key)
{
    CKQMemBitmap image;
    if (!image.LoadFromBitmap(bitmap))
        return -1;
    return AddImage(&image, useKey, key);
}

// Paints the icon over kIconBackground in the classic two steps: ANDing the mask keeps the
// background where the mask is white and blackens the rest, then ORing the colours fills the black
// part.
int CMemImageList::AddIcon(HICON icon)
{
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info))
        return -1;
    HDC screen = ScreenDC();
    HBITMAP cell = screen ? CreateCompatibleBitmap(screen, m_nItemWidth, m_nItemHeight) : nullptr;
    HDC dc = screen ? CreateCompatibleDC(screen) : nullptr;
    HDC part = screen ? CreateCompatibleDC(screen) : nullptr;
    int result = -1;
    if (cell && dc && part) {
        HGDIOBJ oldCell = SelectObject(dc, cell);
        for (int y = 0; y < m_nItemHeight; ++y)
            for (int x = 0; x < m_nItemWidth; ++x)
                SetPixel(dc, x, y, kIconBackground);
        // Opaque when the mask has no set pixel at all.
        BOOL opaque = TRUE;
        HGDIOBJ oldPart = SelectObject(part, info.hbmMask);
        for (int x = 0; x < m_nItemWidth && opaque; ++x)
            for (int y = 0; y < m_nItemHeight; ++y)
                if (GetPixel(part, x, y) != RGB(0, 0, 0)) {
                    opaque = FALSE;
                    break;
                }
        BitBlt(dc, 0, 0, m_nItemWidth, m_nItemHeight, part, 0, 0, SRCAND);
        if (info.hbmColor) {
            SelectObject(part, info.hbmColor);
            BitBlt(dc, 0, 0, m_nItemWidth, m_nItemHeight, part, 0, 0, SRCPAINT);
        }
        SelectObject(part, oldPart);
        // The cell must leave its context before AddBitmap reads it, as a bitmap still selected in
        // one context is not free for use in another.
        SelectObject(dc, oldCell);
        // An opaque icon has no background pixel, so the key is named outright; otherwise its top
        // left picture pixel would be taken for background. For other icons AddImage reads that
        // corner.
        result = AddBitmap(cell, opaque, kIconBackground);
    }
    if (part)
        DeleteDC(part);
    if (dc)
        DeleteDC(dc);
    if (cell)
        DeleteObject(cell);
    if (screen)
        DeleteDC(screen);
    // GetIconInfo makes new bitmaps for the caller, so both are deleted here.
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return result;
}

BOOL CMemImageList::Remove(int index)
{
    if (m_nCount == 0 || index < 0 || index >= m_nCount)
        return FALSE;
    const RECT after{(index + 1) * m_nItemWidth, 0, m_nCount * m_nItemWidth, m_nItemHeight};
    // Shifts the later cells one place left, so their indices drop by one. Removing image 1 of 5
    // at width 16 moves columns 32 to 79 to column 16. Source and target overlap within one
    // bitmap, which CopyFrom must cope with.
    m_pStrip->CopyFrom(m_pStrip, &after, index * m_nItemWidth, 0);
    --m_nCount;
    return TRUE;
}

BOOL CMemImageList::Draw(CDC* dc, int index, int x, int y, UINT flags)
{
    return Draw(dc ? dc->GetSafeHdc() : nullptr, index, x, y, flags);
}

BOOL CMemImageList::Draw(HDC dc, int index, int x, int y, UINT flags)
{
    if (!m_pStrip || index < 0 || index >= m_nCount)
        return FALSE;
    const RECT cell{index * m_nItemWidth, 0, (index + 1) * m_nItemWidth, m_nItemHeight};
    CKQMemBitmap temp;
    if (flags & kTransparent) {
        // The key: whichever top corner of the cell is nearer to the icon background.
        const int target = ColorTo565(kIconBackground);
        const int left = m_pStrip->GetPixel565(cell.left, 0);
        const int right = m_pStrip->GetPixel565(cell.right - 1, 0);
        // The 565 words are compared as plain numbers, and a tie goes to the left corner.
        const bool useLeft = std::abs(left - target) <= std::abs(right - target);
        // This sets the key on the strip itself, not on a copy, so it outlasts the draw.
        m_pStrip->SetTransparentFromPixel(useLeft ? cell.left : cell.right - 1, 0);
        if (!temp.Create(m_nItemWidth, m_nItemHeight))
            return FALSE;
        temp.CopyFrom(m_pStrip, &cell, 0, 0);
        // The same corner again, now in the cell's own coordinates, because temp starts at column
        // 0.
        if (useLeft)
            temp.SetTransparentFromCorner();
        else
            temp.SetTransparentFromPixel(m_nItemWidth - 1, 0);
        // kSelected wins when both flags are set.
        if (flags & kSelected)
            temp.TintRect(m_crHighlight, nullptr, 150, TRUE);
        else if (flags & kFocused)
            temp.TintRect(m_crHighlight, nullptr, 220, TRUE);
        return temp.DrawTransparent(dc, nullptr, x, y);
    }
    if (!(flags & (kSelected | kFocused)))
        return m_pStrip->Draw(dc, &cell, x, y);
    if (!temp.Create(m_nItemWidth, m_nItemHeight))
        return FALSE;
    // The highlight goes in first, so that the blend mixes the picture with it.
    temp.FillRect565(0, 0, m_nItemWidth, m_nItemHeight, ColorTo565(m_crHighlight));
    temp.BlendFrom(m_pStrip, &cell, 0, 0, (flags & kSelected) ? 25 : 50);
    return temp.Draw(dc, nullptr, x, y);
}

// The caller owns the returned bitmap; it is deselected first, and deleted here if the drawing
// failed.
HBITMAP CMemImageList::CreateItemBitmap(int index)
{
    if (!m_pStrip || index < 0 || index >= m_nCount)
        return nullptr;
    HDC screen = ScreenDC();
    HBITMAP bitmap = screen ? CreateCompatibleBitmap(screen, m_nItemWidth, m_nItemHeight) : nullptr;
    HDC dc = screen ? CreateCompatibleDC(screen) : nullptr;
    bool ok = false;
    if (bitmap && dc) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        const RECT cell{index * m_nItemWidth, 0, (index + 1) * m_nItemWidth, m_nItemHeight};
        ok = m_pStrip->Draw(dc, &cell, 0, 0);
        SelectObject(dc, old);
    }
    if (dc)
        DeleteDC(dc);
    if (screen)
        DeleteDC(screen);
    if (!ok && bitmap) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    return bitmap;
}

// The key lives in the strip alone, so without a strip the colour is not kept, though the result
// is still TRUE.
BOOL CMemImageList::SetTransparentColor(COLORREF color)
{
    if (m_pStrip)
        m_pStrip->SetTransparentColor(color);
    return TRUE;
}

BOOL CMemImageList::SetTransparentFromCorner()
{
    if (m_pStrip)
        m_pStrip->SetTransparentFromCorner();
    return TRUE;
}

// Transparent parts of the image show the kIconBackground fill, the same colour AddIcon puts
// behind icons. The caller owns the bitmap.
HBITMAP CMemImageList::GetImageListBitmap(CImageList* list, int index)
{
    IMAGEINFO info{};
    if (!list || !list->GetImageInfo(index, &info))
        return nullptr;
    const int w = info.rcImage.right - info.rcImage.left, h = info.rcImage.bottom - info.rcImage.top;
    HDC screen = ScreenDC();
    HBITMAP bitmap = screen ? CreateCompatibleBitmap(screen, w, h) : nullptr;
    HDC dc = screen ? CreateCompatibleDC(screen) : nullptr;
    if (bitmap && dc) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        const RECT all{0, 0, w, h};
        HBRUSH fill = CreateSolidBrush(kIconBackground);
        FillRect(dc, &all, fill);
        DeleteObject(fill);
        ImageList_Draw(list->GetSafeHandle(), index, dc, 0, 0, ILD_TRANSPARENT);
        SelectObject(dc, old);
    }
    if (dc)
        DeleteDC(dc);
    if (screen)
        DeleteDC(screen);
    return bitmap;
}
