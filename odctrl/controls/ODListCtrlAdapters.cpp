// The list-view messages the list control answers: find an item, read and write a cell's text.
#include "odctrl/controls/ODListCtrl.h"

#include "host/ole/listview.h"

#include <cstring>

// These handlers turn list-view messages into calls on the control's data: wParam carries the row,
// lParam an ANSI list-view structure. Finding and reading go straight to m_model, while writing
// goes through the control's own SetItemText. A null structure is refused before use, with -1 from
// the search and 0 from the other two.
LRESULT CODListCtrl::OnFindItem(WPARAM wParam, LPARAM lParam)
{
    const auto* find = reinterpret_cast<const LVFINDINFOA*>(lParam);
    if (find == nullptr)
        return -1;
    ODLCFindInfo info;
    info.flags = ((find->flags & LVFI_PARAM) ? ODLCFI_PARAM : 0) | ((find->flags & LVFI_PARTIAL) ? ODLCFI_PARTIAL : 0) |
                 ((find->flags & LVFI_STRING) ? ODLCFI_TEXT : 0) | ((find->flags & LVFI_WRAP) ? ODLCFI_WRAP : 0);
    // A partial match compares the text as a prefix, so it needs the text too.
    if (info.flags & ODLCFI_PARTIAL)
        info.flags |= ODLCFI_TEXT;
    info.text = find->psz;
    info.lParam = uint32_t(find->lParam);
    // The message uses -1 for a search from the beginning; the model is given -2 for that, and
    // other start rows pass unchanged.
    const int start = int(wParam) == -1 ? -2 : int(wParam);
    const int found = m_model.FindItem(&info, 0, start);
    return found < 0 ? -1 : found;
}

LRESULT CODListCtrl::OnGetItemText(WPARAM wParam, LPARAM lParam)
{
    auto* item = reinterpret_cast<LVITEMA*>(lParam);
    const int pos = int(wParam);
    if (item == nullptr || item->pszText == nullptr || item->cchTextMax <= 0 || pos < 0 || item->iSubItem < 0 ||
        pos >= m_model.GetItemCount() || item->iSubItem >= m_model.GetColumnCount())
        return 0;
    const int n = m_model.GetItemText(pos, item->iSubItem, item->pszText, item->cchTextMax);
    if (n < 0) {
        // The caller gets an empty string, not its old buffer contents; the cchTextMax check above
        // guarantees room for the terminator.
        item->pszText[0] = 0;
        return 0;
    }
    // Measured from the caller's buffer, without the terminator, so n serves only as the failure
    // signal.
    return LRESULT(std::strlen(item->pszText));
}

LRESULT CODListCtrl::OnSetItemText(WPARAM wParam, LPARAM lParam)
{
    const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
    const int pos = int(wParam);
    if (item == nullptr || item->pszText == nullptr || pos < 0 || item->iSubItem < 0)
        return 0;
    return SetItemText(pos, item->iSubItem, item->pszText);
}
