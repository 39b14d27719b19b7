// The header's options, the drop arrows' colour and the cursors it shows over fixed dividers and
// while a column is dragged.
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
