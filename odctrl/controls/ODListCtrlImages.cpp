// The list control's cell images and check-box images: the copies it keeps and how a cell
// draws them.
#include "odctrl/controls/ODListCtrl.h"

#include "host/gdi/afx/ImageList.h"
#include "platform/log/LogFile.h"
#include "uikit/images/MemImageList.h"

#include <algorithm>

namespace {

// Column format bits: a cell with nothing to draw still reports the image or check-box width when
// its column has the bit set.
constexpr uint32_t kReserveImage = 0x1000000;
constexpr uint32_t kReserveCheck = 0x2000000;
constexpr uint32_t kTintFocused = 0x80;
constexpr uint32_t kTintSelected = 0x100;

// Copies a system image list into an owned one; the first image's size, or FALSE.
BOOL CopyImages(CImageList* from, CMemImageList** to, int* cx, int* cy)
{
    IMAGEINFO info{};
    // The first image stands for the whole list's size. An empty list is refused here, before the
    // copy held so far is touched.
    if (from->GetImageCount() < 1 || !from->GetImageInfo(0, &info))
        return FALSE;
    if (*to == nullptr)
        *to = new CMemImageList();
    if (!(*to)->CreateFromImageList(from))
        return FALSE;
    *cx = info.rcImage.right - info.rcImage.left;
    *cy = info.rcImage.bottom - info.rcImage.top;
    return TRUE;
}

}  // namespace

// A null list leaves its images as they are. The two lists are handled independently, so FALSE can
// mean that one of them was still taken over.
BOOL CODListCtrl::SetImageList(CImageList* images, CImageList* checks)
{
    BOOL ok = TRUE;
    if (images != nullptr) {
        // The header gets the caller's own handle, not the copy, so that list must outlive the
        // header's use of it.
        if (m_wndHeader.m_hWnd != nullptr)
            m_wndHeader.SendMessage(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images->GetSafeHandle()));
        if (!CopyImages(images, &m_pImageList, &m_cxImage, &m_cyImage)) {
            TheLog().Printf("【CODListCtrl::SetImageList】the cell images cannot be read");
            ok = FALSE;
        }
    }
    if (checks != nullptr && !CopyImages(checks, &m_pCheckImageList, &m_cxCheck, &m_cyCheck)) {
        TheLog().Printf("【CODListCtrl::SetImageList】the check-box images cannot be read");
        ok = FALSE;
    }
    ApplyImageHighlight();
    GrowRowsForImages();
    Refresh();
    return ok;
}

// Rows only grow: a 16-pixel image raises a height of 15 to 17 but leaves 20 alone, and smaller
// images later do not shrink it.
void CODListCtrl::GrowRowsForImages()
{
    if (m_pImageList != nullptr && m_pImageList->GetCount() > 0)
        m_nRowHeight = std::max(m_nRowHeight, m_cyImage + 1);
    if (m_pCheckImageList != nullptr && m_pCheckImageList->GetCount() > 0)
        m_nRowHeight = std::max(m_nRowHeight, m_cyCheck + 1);
}

// Returns the width taken at the cell's left, 0 when none.
int CODListCtrl::DrawCellImage(CDC* dc, const RECT& cell, const ODLCCell& c, UINT state, int col)
{
    const ODLCColumn* column = m_model.GetColumn(col);
    if (c.image < 0 || m_pImageList == nullptr || c.image >= m_pImageList->GetCount())
        return column != nullptr && (column->fmt & kReserveImage) ? m_cxImage : 0;
    if (cell.right - cell.left < m_cxImage)
        return 0;
    UINT flags = CMemImageList::kTransparent;
    const BOOL selected = (state & ODLCIS_SELECTED) != 0;
    const BOOL focused = (state & ODLCIS_FOCUSED) != 0;
    switch (m_nImageHighlightMode) {
    case 1:
        flags |= selected ? CMemImageList::kFocused : 0;
        break;
    case 2:
        flags |= focused ? CMemImageList::kSelected : 0;
        break;
    case 3:
        // Selection wins over focus when a row has both.
        flags |= selected ? CMemImageList::kFocused : (focused ? CMemImageList::kSelected : 0);
        break;
    default:
        flags |= (state & kTintSelected) ? CMemImageList::kFocused : ((state & kTintFocused) ? CMemImageList::kSelected : 0);
        break;
    }
    // The extra pixel matches the one added to the row height: in a cell from 0 to 17 a 16-pixel
    // image starts at 8 - 8 + 1 = 1 and ends at 17.
    const int top = (cell.top + cell.bottom) / 2 - m_cyImage / 2 + 1;
    m_pImageList->Draw(dc->GetSafeHdc(), c.image, cell.left, top, flags);
    // Index 0 is a real overlay; only a negative or too large index means none.
    if (c.valueB >= 0 && c.valueB < m_pImageList->GetCount())
        m_pImageList->Draw(dc->GetSafeHdc(), c.valueB, cell.left, top, flags);  // the overlay
    return m_cxImage;
}

int CODListCtrl::DrawCellCheck(CDC* dc, const RECT& cell, const ODLCCell& c, int col)
{
    const ODLCColumn* column = m_model.GetColumn(col);
    if (c.check == -1)
        return column != nullptr && (column->fmt & kReserveCheck) ? m_cxCheck : 0;
    if (cell.right - cell.left <= m_cxCheck)
        return 0;
    const int mid = (cell.top + cell.bottom) / 2;
    // A check value without an image in the list falls through to the drawn box.
    if (m_pCheckImageList != nullptr && c.check >= 0 && c.check < m_pCheckImageList->GetCount()) {
        m_pCheckImageList->Draw(dc->GetSafeHdc(), c.check, cell.left, mid - m_cyCheck / 2 + 1,
                                CMemImageList::kTransparent);
        return m_cxCheck;
    }
    // Adding the full height to the top keeps odd sizes whole: with mid 10 and height 13 the box
    // runs from 4 to 17, where mid plus half would stop at 16.
    RECT box{cell.left, mid - m_cyCheck / 2, cell.left + m_cxCheck, mid - m_cyCheck / 2 + m_cyCheck};
    DrawCheck(dc, box, c.check);
    return m_cxCheck;
}
