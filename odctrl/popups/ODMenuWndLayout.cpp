// The popup-menu window: measuring, placing on the screen and painting.

#include "odctrl/popups/ODMenuWnd.h"

#include "host/user/shellapi.h"
#include "odctrl/core/ODDrawSurfaces.h"
#include "uikit/images/MemImageList.h"

#include <algorithm>

namespace {

// A skin image wins over an image-list cell. A zero size means the item shows nothing in that
// slot, which MeasureColumn tests through cx > 0.
SIZE ImageSize(const CODMenuItem& item, int slot)
{
    const CODSkinImage* image = item.GetImage(slot);
    if (image && !image->IsEmpty())
        return image->GetFrameSize();
    const CMemImageList* list = item.GetImageList();
    if (list && item.GetImageIndex(slot) != CODMenuItem::NO_INDEX)
        return SIZE{list->GetItemWidth(), list->GetItemHeight()};
    return SIZE{0, 0};
}

}  // namespace

// The rectangle left for the columns once border widths and enabled side strips are taken off the
// client area. Row geometry, column positions and the painted bands all derive from it, so a
// change here moves painting and row rectangles together.
RECT CODMenuWnd::ItemArea() const
{
    RECT r{0, 0, 0, 0};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &r);
    int widths[4];
    m_border.GetBorderWidths(widths);
    r.left += widths[0];
    r.top += widths[1];
    r.right -= widths[2];
    r.bottom -= widths[3];
    if (m_sideEnabled[SIDE_TOP])
        r.top += m_sideStrip[SIDE_TOP].GetThickness();
    if (m_sideEnabled[SIDE_BOTTOM])
        r.bottom -= m_sideStrip[SIDE_BOTTOM].GetThickness();
    if (m_sideEnabled[SIDE_LEFT])
        r.left += m_sideStrip[SIDE_LEFT].GetThickness();
    if (m_sideEnabled[SIDE_RIGHT])
        r.right -= m_sideStrip[SIDE_RIGHT].GetThickness();
    return r;
}

// Gaps lie only between columns. With an area starting at 3, columns 120 wide and a gap of 4,
// column 1 starts at 3 + 124 = 127.
int CODMenuWnd::ColumnLeft(int column) const
{
    return ItemArea().left + column * (m_columnWidth + m_columnGap);
}

// Walks down from the top, since separators (null entries) and items differ in height. With
// area.top 3, spacing 1, items 22 high and a 6 high separator as row 1, row 2 starts at 4 + 23 + 7
// = 34. Both indexes must be valid; they are not checked here.
RECT CODMenuWnd::RowRectInColumn(int item, int column) const
{
    const RECT area = ItemArea();
    const int left = ColumnLeft(column);
    int y = area.top + m_rowSpacing;
    for (int i = 0; i < item; ++i)
        y += (m_columns[column][i] ? m_itemHeight : m_sepHeight) + m_rowSpacing;
    const int height = m_columns[column][item] ? m_itemHeight : m_sepHeight;
    return RECT{left + m_leftMargin, y, left + m_columnWidth - m_rightMargin, y + height};
}

// Steps from one row to the next without walking the column again, so above must be the rectangle
// of row item - 1 in the same column. It has to give the same result as RowRectInColumn.
RECT CODMenuWnd::RowRectBelow(const RECT& above, int item, int column) const
{
    const int y = above.bottom + m_rowSpacing;
    const int height = m_columns[column][item] ? m_itemHeight : m_sepHeight;
    return RECT{above.left, y, above.right, y + height};
}

// The checked form of RowRectInColumn: an index outside the menu gives an empty rectangle.
RECT CODMenuWnd::GetRowRect(int item, int column) const
{
    return ValidItem(item, column) ? RowRectInColumn(item, column) : RECT{0, 0, 0, 0};
}

void CODMenuWnd::InvalidateRow(int item, int column)
{
    if (!m_hWnd || !IsWindowVisible() || !ValidItem(item, column))
        return;
    RECT client{};
    GetClientRect(&client);
    const RECT row = RowRectInColumn(item, column);
    // The band runs across the whole client width, so rows of other columns at the same height are
    // repainted too.
    const RECT band{client.left + m_leftMargin, row.top, client.right - m_rightMargin, row.bottom};
    InvalidateRect(&band, FALSE);
}

// Raises the shared maxima (image columns, text width, item height) and returns this column's
// height. The maxima are members because all columns use the same row height and column width.
void CODMenuWnd::MeasureColumn(HDC dc, int column, int& height)
{
    int items = 0, separators = 0;
    bool anyImage = false;
    for (const auto& item : m_columns[column]) {
        if (!item) {
            ++separators;
            continue;
        }
        ++items;
        const SIZE left = ImageSize(*item, CODMenuItem::SLOT_LEFT);
        const SIZE right = ImageSize(*item, CODMenuItem::SLOT_RIGHT);
        if (left.cx > 0) {
            anyImage = true;
            // One extra pixel in width, and padding plus 2 in height: a 16 x 16 image with padding
            // 4 asks for a 17 wide image column and 22 high rows.
            m_imageColWidth = std::max(m_imageColWidth, int(left.cx) + 1);
            m_itemHeight = std::max(m_itemHeight, int(left.cy) + m_itemPadding + 2);
        }
        if (right.cx > 0) {
            anyImage = true;
            m_rightColWidth = std::max(m_rightColWidth, int(right.cx) + 1);
            m_itemHeight = std::max(m_itemHeight, int(right.cy) + m_itemPadding + 2);
        }
        const std::string text = item->GetText();
        if (text.empty())
            continue;
        LOGFONT lf{};
        item->GetFont(&lf);
        // Each item may have its own font, so the text is measured in that one. If the font can't
        // be created, the DC's current font is used for measuring.
        HFONT font = ::CreateFontIndirect(&lf);
        HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
        SIZE extent{0, 0};
        ::GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &extent);
        // GDI must not have the font selected when it is deleted, so the old one goes back first.
        if (font) {
            ::SelectObject(dc, old);
            ::DeleteObject(font);
        }
        m_textWidth = std::max(m_textWidth, int(extent.cx));
        m_itemHeight = std::max(m_itemHeight, int(extent.cy) + m_itemPadding + 2);
    }
    // Without images in this column a strip of at least 8 pixels still stands before the text.
    if (!anyImage)
        m_imageColWidth = std::max(m_imageColWidth, 8);
    // Every row carries the spacing below it, and the last term is the spacing above the first
    // row, matching RowRectInColumn. Three items of 22, one separator of 6 and spacing 1 give 69 +
    // 7 + 1 = 77.
    height = (m_itemHeight + m_rowSpacing) * items + (m_sepHeight + m_rowSpacing) * separators + m_rowSpacing;
}

void CODMenuWnd::RecalcLayout()
{
    // The screen DC serves for measuring, so no window is needed here.
    HDC dc = ::GetDC(nullptr);
    // The text width starts afresh on each pass, while the other maxima carry on from their
    // present values and act as minimums.
    m_textWidth = 0;
    std::vector<int> heights(m_columns.size(), 0);
    for (size_t c = 0; c < m_columns.size(); ++c)
        MeasureColumn(dc, int(c), heights[c]);
    ::ReleaseDC(nullptr, dc);
    // Widths depend on the widest text of all columns, so the maxima are taken afterwards.
    const int width = m_rightColWidth + m_imageColWidth + m_rightMargin + m_leftMargin + m_textGap + m_textWidth;
    if (!m_columns.empty())
        m_columnWidth = std::max(m_columnWidth, width);
    for (int h : heights)
        m_menuHeight = std::max(m_menuHeight, h);
}

// The primary screen less the side the taskbar occupies. When the shell gives no taskbar position,
// the full screen is returned.
RECT CODMenuWnd::WorkArea()
{
    RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    APPBARDATA bar{};
    bar.cbSize = sizeof(bar);
    if (!::SHAppBarMessage(ABM_GETTASKBARPOS, &bar))
        return work;
    switch (bar.uEdge) {
    case ABE_LEFT: work.left = bar.rc.right; break;
    case ABE_RIGHT: work.right = bar.rc.left; break;
    case ABE_TOP: work.top = bar.rc.bottom; break;
    default: work.bottom = bar.rc.top; break;
    }
    return work;
}

// Applies the alignment flags to the anchor point, then corrects each axis that leaves the work
// area. An axis is either shifted just far enough to fit or flipped to the other side of the
// anchor.
void CODMenuWnd::PlaceTopLevel(UINT flags, int x, int y, int width, int height, const RECT& work, RECT& out) const
{
    int left = x, top = y;
    if (flags & TPM_CENTERALIGN)
        left = x - width / 2;
    else if (flags & TPM_RIGHTALIGN)
        left = x - width;
    if (flags & TPM_VCENTERALIGN)
        top = y - height / 2;
    else if (flags & TPM_BOTTOMALIGN)
        top = y - height;
    // Either of these bits selects shifting. With x 1900, width 200 and a right limit of 1920,
    // shifting gives left 1720 and flipping gives 1700.
    const bool shift = (flags & 0xC000) != 0;
    if (left < work.left)
        left = shift ? work.left : x;
    // A flipped menu that would pass the left limit starts at that limit instead.
    if (left + width > work.right)
        left = shift ? work.right - width : std::max(x - width, int(work.left));
    if (top < work.top)
        top = shift ? work.top : y;
    if (top + height > work.bottom)
        top = shift ? work.bottom - height : std::max(y - height, int(work.top));
    out = RECT{left, top, left + width, top + height};
}

// Sizes the border and strips from their images, measures the items, then places and shows the
// window. Thicknesses and layout must be settled before width and height are summed. The notify
// window is stored even if there is no menu window to show.
void CODMenuWnd::Popup(UINT flags, int x, int y, CWnd* notify)
{
    m_notifyWnd = notify;
    m_notifyHwnd = notify ? notify->GetSafeHwnd() : nullptr;
    if (!m_hWnd)
        return;
    int widths[4];
    m_border.GetBorderWidths(widths);
    // A border whose widths are all zero stays off, even if it has images.
    if (widths[0] || widths[1] || widths[2] || widths[3]) {
        // left, right, top, bottom edges against widths left, top, right, bottom
        const int slot[4] = {0, 2, 1, 3};
        for (int edge = CODSkinBorder::LEFT; edge <= CODSkinBorder::BOTTOM; ++edge) {
            CODSkinImage& image = m_border.Image(edge);
            if (image.IsEmpty())
                continue;
            const SIZE size = image.GetFrameSize();
            // Left and right edges take their thickness from the image width, top and bottom edges
            // from its height. An edge without an image keeps the width it had.
            widths[slot[edge]] = edge < CODSkinBorder::TOP ? size.cx : size.cy;
            if (image.GetDrawMode() == 0)
                image.SetDrawMode(1);
        }
        int previous[4];
        m_border.SetBorderWidths(previous, widths);
    }
    for (int side = 0; side < SIDE_COUNT; ++side) {
        CODSkinImage& image = m_sideStrip[side].Image();
        if (!m_sideEnabled[side] || image.IsEmpty())
            continue;
        const SIZE size = image.GetFrameSize();
        // Top and bottom strips come before SIDE_LEFT in the numbering and are as thick as their
        // image is high; the side ones use its width.
        m_sideStrip[side].SetThickness(side < SIDE_LEFT ? size.cy : size.cx);
    }
    RecalcLayout();
    const int columns = int(m_columns.size());
    // The max keeps a menu without columns from counting a negative gap. Two columns of 120, a gap
    // of 4 and borders of 3 give 240 + 4 + 6 = 250.
    int width = m_columnWidth * columns + std::max(columns - 1, 0) * m_columnGap + widths[0] + widths[2];
    int height = m_menuHeight + widths[1] + widths[3];
    if (m_sideEnabled[SIDE_LEFT])
        width += m_sideStrip[SIDE_LEFT].GetThickness();
    if (m_sideEnabled[SIDE_RIGHT])
        width += m_sideStrip[SIDE_RIGHT].GetThickness();
    if (m_sideEnabled[SIDE_TOP])
        height += m_sideStrip[SIDE_TOP].GetThickness();
    if (m_sideEnabled[SIDE_BOTTOM])
        height += m_sideStrip[SIDE_BOTTOM].GetThickness();
    // An item still marked as hovered from an earlier showing would open highlighted, so it goes
    // back to its idle state.
    for (auto& column : m_columns)
        for (auto& item : column)
            if (item && item->GetState() == CODMenuItem::STATE_HOVER)
                item->SetState(item->IdleState());
    m_hoverItem = m_hoverColumn = -1;

    const RECT work = WorkArea();
    RECT placed{x, y, x + width, y + height};
    if (m_topLevel || !m_parentMenu) {
        PlaceTopLevel(flags, x, y, width, height, work, placed);
    } else {
        if (placed.right > work.right) {
            RECT parentRect{};
            m_parentMenu->GetWindowRect(&parentRect);
            // No room on the right: the submenu opens on the parent's left and overlaps it by the
            // right border width. With the parent at 1700, width 200 and border 3, it spans 1503
            // to 1703.
            placed.left = parentRect.left - width + widths[2];
        }
        if (placed.bottom > work.bottom)
            placed.top = work.bottom - height;
        placed.right = placed.left + width;
        placed.bottom = placed.top + height;
    }
    SetActiveWindow();
    SetWindowPos(nullptr, placed.left, placed.top, width, height, SWP_SHOWWINDOW | SWP_NOZORDER);
    // Puts each ancestor directly behind its child in the z-order, so that a submenu stays above
    // the menus it came from. Size, position and activation are left alone.
    for (CODMenuWnd* child = this; child->m_parentMenu; child = child->m_parentMenu)
        if (child->m_parentMenu->GetSafeHwnd())
            child->m_parentMenu->SetWindowPos(child, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    SetFocus();
}

// Closes the deepest visible submenus first, then this window. The descent stops at a submenu that
// is already hidden.
void CODMenuWnd::HideAll()
{
    for (auto& subs : m_subMenus)
        for (CODMenuWnd* sub : subs)
            if (sub && sub->GetSafeHwnd() && sub->IsWindowVisible())
                sub->HideAll();
    if (m_hWnd && IsWindowVisible())
        ShowWindow(SW_HIDE);
}

void CODMenuWnd::PaintColumn(CDC* dc, int column, const RECT& area)
{
    const int left = ColumnLeft(column);
    const int imageRight = left + m_leftMargin + m_imageColWidth;
    const RECT imageStrip{left, area.top, imageRight, area.bottom};
    const RECT textStrip{imageRight, area.top, left + m_columnWidth, area.bottom};
    dc->FillSolidRect(&imageStrip, m_named[NAMED_IMAGE_BK].color);
    dc->FillSolidRect(&textStrip, m_named[NAMED_TEXT_BK].color);
    RECT row{};
    for (int i = 0; i < int(m_columns[column].size()); ++i) {
        // Only the first row is computed from the top; the others follow from the row before,
        // which keeps painting to a single pass over the column.
        row = i == 0 ? RowRectInColumn(0, column) : RowRectBelow(row, i, column);
        if (CODMenuItem* item = m_columns[column][i].get()) {
            item->Draw(dc, &row, m_imageColWidth, m_textGap, m_rightColWidth);
            continue;
        }
        // A null entry is a separator: a shadow line with a highlight line right below it,
        // starting at half the separator height. With the indent on, both begin where the text
        // does.
        const int y = row.top + m_sepHeight / 2;
        const int from = row.left + (m_sepIndent ? m_imageColWidth + m_textGap : 0);
        dc->FillSolidRect(from, y, row.right - from, 1, m_named[NAMED_SEP_SHADOW].color);
        dc->FillSolidRect(from, y + 1, row.right - from, 1, m_named[NAMED_SEP_HILIGHT].color);
    }
    // The column gap is filled only between columns, not after the last one.
    if (column + 1 < int(m_columns.size())) {
        const RECT gap{left + m_columnWidth, area.top, left + m_columnWidth + m_columnGap, area.bottom};
        dc->FillSolidRect(&gap, m_named[NAMED_COLUMN].color);
    }
}

void CODMenuWnd::PaintMenu(CDC* dc, const RECT& client)
{
    m_border.Draw(dc, &client, 0);
    int widths[4];
    m_border.GetBorderWidths(widths);
    const RECT inner{client.left + widths[0], client.top + widths[1], client.right - widths[2],
                     client.bottom - widths[3]};
    const RECT area = ItemArea();
    // Indexed by side, so the order must be top, bottom, left, right. The top and bottom bands
    // span the full inner width and so own the corners; the left and right ones fit between them.
    const RECT bands[SIDE_COUNT] = {
        {inner.left, inner.top, inner.right, area.top},
        {inner.left, area.bottom, inner.right, inner.bottom},
        {inner.left, area.top, area.left, area.bottom},
        {area.right, area.top, inner.right, area.bottom},
    };
    for (int side = 0; side < SIDE_COUNT; ++side)
        if (m_sideEnabled[side])
            m_sideStrip[side].Draw(dc, &bands[side]);
    for (int c = 0; c < int(m_columns.size()); ++c)
        PaintColumn(dc, c, area);
}

void CODMenuWnd::OnPaint()
{
    PAINTSTRUCT ps{};
    CDC* target = BeginPaint(&ps);
    RECT client{};
    GetClientRect(&client);
    {
        // The inner block ends the life of mem before EndPaint, while the target DC is still
        // valid.
        CODMemDC mem(target, &client, FALSE);
        PaintMenu(&mem, client);
    }
    EndPaint(&ps);
}
