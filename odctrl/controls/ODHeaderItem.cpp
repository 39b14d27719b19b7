// The face of one header item: its image, text, sort arrow and bitmap laid out after the item's
// alignment, and the width that content needs.
#include "odctrl/controls/ODHeaderCtrl.h"

#include "host/afx/PaintDC.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kTextLeft = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_LEFT;     // 0x8024
constexpr UINT kTextRight = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_RIGHT;   // 0x8026
constexpr UINT kTextCentre = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_CENTER;  // 0x8025

bool HasText(const HDITEMA* item)
{
    return (item->mask & HDI_TEXT) && (item->fmt & HDF_STRING) && item->pszText != nullptr;
}

// 0 without HDF_BITMAP or when the bitmap cannot be read.
int BitmapWidth(const HDITEMA* item)
{
    BITMAP bm{};
    if (!(item->fmt & HDF_BITMAP) || item->hbm == nullptr || ::GetObject(item->hbm, sizeof bm, &bm) == 0)
        return 0;
    return bm.bmWidth;
}

int TextWidth(HDC dc, const char* text)
{
    SIZE size{};
    ::GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &size);
    return size.cx;
}

}  // namespace

int CODHeaderCtrl::CalcItemWidth(const HDITEMA* item, BOOL sortArrow)
{
    if (item == nullptr)
        return m_nMargin;
    int width = m_nMargin;
    if (item->fmt & HDF_IMAGE)
        width += m_image.cx + m_nMargin;
    if (item->fmt & HDF_BITMAP)
        width += BitmapWidth(item) + m_nMargin;
    if (sortArrow)
        width += m_sortArrow.cx + m_nMargin;
    if (HasText(item)) {
        // A memory DC measures the same with or without a window.
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CFont font;
        font.CreateFontIndirect(&m_font);
        CFont* old = dc.SelectObject(&font);
        width += TextWidth(dc.GetSafeHdc(), item->pszText) + m_nMargin;
        dc.SelectObject(old);
    }
    return width;
}

void CODHeaderCtrl::DrawItem(CDC* dc, RECT rect, HDITEMA* item, BOOL sorted, BOOL ascending)
{
    if (dc == nullptr || item == nullptr)
        return;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const int align = item->fmt & HDF_JUSTIFYMASK;
    const BOOL arrow = sorted && m_bShowSortArrow;
    const int bitmapWidth = BitmapWidth(item);
    // A right-aligned item keeps its bitmap at the left unless told otherwise.
    const BOOL bitmapFirst = align == HDF_RIGHT && bitmapWidth > 0 && !(item->fmt & HDF_BITMAP_ON_RIGHT);
    RECT room = rect;
    if (bitmapFirst)
        room.left += bitmapWidth + m_nMargin;
    if ((item->fmt & HDF_IMAGE) && !DrawItemImage(dc, room, item->iImage)) {
        dc->SetBkMode(oldMode);
        return;
    }
    if (bitmapFirst)
        DrawItemBitmap(dc, rect.left, rect, item->hbm);
    if (align == HDF_RIGHT || align == HDF_CENTER)
        DrawPartsFromRight(dc, room, item, arrow, ascending, bitmapWidth > 0 && !bitmapFirst);
    else
        DrawPartsFromLeft(dc, room, item, arrow, ascending);
    dc->SetBkMode(oldMode);
}

// Left alignment: the text in what is left after the arrow's room, the arrow right after the
// text, the bitmap after the arrow.
void CODHeaderCtrl::DrawPartsFromLeft(CDC* dc, RECT room, const HDITEMA* item, BOOL arrow, BOOL ascending)
{
    RECT textRoom = room;
    if (arrow)
        textRoom.right -= m_sortArrow.cx + m_nMargin;
    int x = room.left;
    if (HasText(item))
        x += DrawItemText(dc, textRoom, item) + m_nMargin;
    if (arrow) {
        DrawSortArrow(dc, RECT{x, room.top, room.right, room.bottom}, ascending);
        x += m_sortArrow.cx + m_nMargin;
    }
    if (item->fmt & HDF_BITMAP)
        DrawItemBitmap(dc, x, RECT{x, room.top, room.right, room.bottom}, item->hbm);
}

// Right and centre alignment: the bitmap (when it goes right) and then the arrow are taken off
// the right end; the text fills the rest after the item's alignment.
void CODHeaderCtrl::DrawPartsFromRight(CDC* dc, RECT room, const HDITEMA* item, BOOL arrow, BOOL ascending,
                                       BOOL bitmap)
{
    if (bitmap) {
        const int width = BitmapWidth(item);
        DrawItemBitmap(dc, room.right - width, room, item->hbm);
        room.right -= width + m_nMargin;
    }
    if (arrow) {
        DrawSortArrow(dc, RECT{std::max(room.left, room.right - m_sortArrow.cx), room.top, room.right, room.bottom},
                      ascending);
        room.right -= m_sortArrow.cx + m_nMargin;
    }
    if (HasText(item))
        DrawItemText(dc, room, item);
}

// The image at the room's left, vertically centred and cut to the room; the room then starts
// after it. FALSE when there is no image to draw.
BOOL CODHeaderCtrl::DrawItemImage(CDC* dc, RECT& room, int image)
{
    auto list = reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd, HDM_GETIMAGELIST, 0, 0));
    const int width = std::min(int(m_image.cx), int(room.right - room.left));
    if (list == nullptr || image < 0 || width <= 0)
        return FALSE;
    const int top = (room.top + room.bottom - m_image.cy) / 2;
    if (!::ImageList_DrawEx(list, image, dc->GetSafeHdc(), room.left, top, width, 0, CLR_DEFAULT, CLR_DEFAULT,
                            ILD_TRANSPARENT))
        return FALSE;
    room.left += m_image.cx + m_nMargin;
    return TRUE;
}

// The bitmap with its left edge at x, vertically centred, cut to the room.
void CODHeaderCtrl::DrawItemBitmap(CDC* dc, int x, const RECT& room, HBITMAP bitmap)
{
    BITMAP bm{};
    if (bitmap == nullptr || ::GetObject(bitmap, sizeof bm, &bm) == 0)
        return;
    const int top = (room.top + room.bottom - bm.bmHeight) / 2;
    const RECT shown{std::max(x, int(room.left)), std::max(top, int(room.top)),
                     std::min(x + int(bm.bmWidth), int(room.right)), std::min(top + int(bm.bmHeight), int(room.bottom))};
    if (shown.right <= shown.left || shown.bottom <= shown.top)
        return;
    HDC source = ::CreateCompatibleDC(dc->GetSafeHdc());
    HGDIOBJ old = ::SelectObject(source, bitmap);
    ::BitBlt(dc->GetSafeHdc(), shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top, source,
             shown.left - x, shown.top - top, SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
}

// One line, vertically centred, cut with an ellipsis; returns the width it takes: its extent,
// at most the room.
int CODHeaderCtrl::DrawItemText(CDC* dc, const RECT& room, const HDITEMA* item)
{
    const int align = item->fmt & HDF_JUSTIFYMASK;
    const UINT format = align == HDF_RIGHT ? kTextRight : align == HDF_CENTER ? kTextCentre : kTextLeft;
    RECT rect = room;
    dc->DrawText(item->pszText, -1, &rect, format);
    return std::max(0, std::min(TextWidth(dc->GetSafeHdc(), item->pszText), int(room.right - room.left)));
}

// A triangle of the arrow size at the room's left, vertically centred: pointing up, its right
// and bottom edges light and its left edge dark; pointing down, its right edge light and its
// left and top edges dark. Nothing when arrows are off or the room is too narrow.
int CODHeaderCtrl::DrawSortArrow(CDC* dc, const RECT& room, BOOL ascending)
{
    const int w = m_sortArrow.cx;
    const int h = m_sortArrow.cy;
    if (!m_bShowSortArrow || w <= 0 || h <= 0 || room.right - room.left < w)
        return 0;
    const int x = room.left;
    const int y = (room.top + room.bottom - h) / 2;
    const POINT tip{x + (w - 1) / 2, ascending ? y : y + h - 1};
    const POINT left{x, ascending ? y + h - 1 : y};
    const POINT right{x + w - 1, left.y};
    CPen light;
    light.CreatePen(PS_SOLID, 1, m_clrArrowLight);
    CPen dark;
    dark.CreatePen(PS_SOLID, 1, m_clrArrowDark);
    CPen* old = dc->SelectObject(ascending ? &light : &dark);
    // Each line leaves out its end point, so the corners go to the edge drawn from them.
    if (ascending) {
        dc->MoveTo(tip.x, tip.y);
        dc->LineTo(right.x, right.y);
        dc->LineTo(left.x, left.y);
        dc->SelectObject(&dark);
        dc->LineTo(tip.x, tip.y);
    } else {
        dc->MoveTo(tip.x, tip.y);
        dc->LineTo(left.x, left.y);
        dc->LineTo(right.x, right.y);
        dc->SelectObject(&light);
        dc->LineTo(tip.x, tip.y);
    }
    dc->SelectObject(old);
    return w;
}
