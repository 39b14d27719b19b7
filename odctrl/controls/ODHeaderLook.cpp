// The header's options, its left shadow picture, the drop arrows' colour and the cursors it
// shows over fixed dividers and while a column is dragged.
#include "odctrl/controls/ODHeaderCtrl.h"

#include "host/afx/PaintDC.h"
#include "host/kernel/resource.h"
#include "host/user/cursor.h"
#include "odctrl/controls/ODHeaderDragWnd.h"
#include "odctrl/core/ODDrawSurfaces.h"

#include <algorithm>
#include <cstring>

BOOL CODHeaderCtrl::SetOption(int option, DWORD value)
{
    switch (option) {
    case 1:
        m_nMargin = int(value);
        break;
    case 2:
        m_sortArrow = SIZE{LOWORD(value), HIWORD(value)};
        break;
    case 5:
        m_hDropTarget = reinterpret_cast<HWND>(uintptr_t(value));
        break;
    case 6:
        EnableToolTips(value != 0);
        break;
    case 7:
        m_nFitMode = int(value);
        if (value == 1 && m_hWnd != nullptr)
            FitColumns(-1);
        break;
    case 3:
        m_bWidenLayout = value != 0;
        break;
    case 4:
        m_nDropOutCursor = UINT(value);
        break;
    default:
        return FALSE;
    }
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
    return TRUE;
}

void CODHeaderCtrl::DrawLeftShadow(CDC* dc, const RECT& client)
{
    BITMAP bm{};
    if (m_hShadow == nullptr || ::GetObject(m_hShadow, sizeof bm, &bm) == 0)
        return;
    RECT rect{client.left, client.top, client.left + bm.bmWidth, client.top + bm.bmHeight};
    ODDrawBitmap(dc, &rect, m_hShadow, 1);
}

void CODHeaderCtrl::SetDropArrowColor(COLORREF colour)
{
    m_clrDropArrow = colour;
    if (m_pDropWnd != nullptr)
        m_pDropWnd->SetColor(colour);
}

COLORREF CODHeaderCtrl::GetDropArrowColor() const
{
    return m_pDropWnd != nullptr ? m_pDropWnd->GetColor() : 0xFFFFFFFF;
}

// Over the header or the drop target the arrow; a column that may not leave the header the "no"
// cursor outside it; elsewhere the drop-out cursor.
void CODHeaderCtrl::ApplyDragCursor()
{
    HCURSOR cursor = nullptr;
    if (m_nDropMode == DROP_HEADER || m_nDropMode == DROP_TARGET)
        cursor = ::LoadCursor(nullptr, IDC_ARROW);
    else if (m_nDropMode == DROP_NONE && m_nDropOutCursor != 0)
        cursor = ::LoadCursor(ODCtrlGetInstanceHandle(), MAKEINTRESOURCE(m_nDropOutCursor));
    if (cursor == nullptr)
        cursor = ::LoadCursor(nullptr, IDC_NO);
    ::SetCursor(cursor);
}

// A fixed-width column's divider cannot be dragged, so it shows the plain arrow.
BOOL CODHeaderCtrl::SetFixedDividerCursor()
{
    POINT pt{};
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    HDHITTESTINFO info{pt, 0, -1};
    HitTest(&info);
    if (info.iItem < 0 || !(info.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) || !(GetColumnFlags(info.iItem) & ODHDF_FIXED))
        return FALSE;
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

void CODHeaderCtrl::DrawItem(CDC* dc, RECT rect, HDITEMA* item, BOOL sorted, BOOL ascending)
{
    int oldMode = dc->SetBkMode(TRANSPARENT);
    const BOOL arrow = sorted && m_bShowSortArrow;
    RECT textRect = rect;
    if (arrow)
        textRect.right -= m_sortArrow.cx + m_nMargin;
    if (item->fmt & HDF_IMAGE) {
        // An image that cannot be drawn leaves the item empty.
        if (!DrawItemImage(dc, rect, item->iImage)) {
            dc->SetBkMode(oldMode);
            return;
        }
        textRect.left += m_image.cx + m_nMargin;
    }
    int textWidth = 0;
    if ((item->fmt & HDF_STRING) && item->pszText != nullptr) {
        UINT align = (item->fmt & HDF_JUSTIFYMASK) == HDF_RIGHT    ? DT_RIGHT
                     : (item->fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                                   : DT_LEFT;
        dc->DrawText(item->pszText, -1, &textRect, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        SIZE size{};
        ::GetTextExtentPoint32A(dc->GetSafeHdc(), item->pszText, int(std::strlen(item->pszText)), &size);
        textWidth = std::min(int(size.cx), int(textRect.right - textRect.left));
    }
    if (arrow) {
        int x = (item->fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? rect.right - m_sortArrow.cx
                                                           : rect.left + textWidth + m_nMargin;
        DrawSortArrow(dc, x, (rect.top + rect.bottom - m_sortArrow.cy) / 2, ascending);
    }
    dc->SetBkMode(oldMode);
}

BOOL CODHeaderCtrl::DrawItemImage(CDC* dc, const RECT& rect, int image)
{
    auto list = reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd, HDM_GETIMAGELIST, 0, 0));
    if (list == nullptr || image < 0 || rect.right - rect.left < m_image.cx)
        return FALSE;
    const int top = (rect.top + rect.bottom - m_image.cy) / 2;
    return ::ImageList_Draw(list, image, dc->GetSafeHdc(), rect.left, top, ILD_TRANSPARENT);
}
