// The header's tips: each item is a tool whose text is the tip of its column record.
#include "odctrl/controls/ODHeaderCtrl.h"

#include "odctrl/controls/ODListCellStr.h"

#include <cstring>

namespace {

// With its terminator a tip of this length fills the 80 characters of szText that OnNotify copies
// into.
constexpr int kMaxTip = 79;

}  // namespace

INT_PTR CODHeaderCtrl::OnToolHitTest(CPoint point, TOOLINFOA* info) const
{
    // Tools known to the base class go first; the header's items are tried when it finds none.
    const INT_PTR found = CHeaderCtrl::OnToolHitTest(point, info);
    if (found >= 0 || info == nullptr)
        return found;
    HDHITTESTINFO hit{point, 0, -1};
    const int item = int(::SendMessage(m_hWnd, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    RECT rect{};
    if (item < 0 || !::SendMessage(m_hWnd, HDM_GETITEMRECT, WPARAM(item), reinterpret_cast<LPARAM>(&rect)))
        return item < 0 ? item : -1;
    info->cbSize = sizeof(TOOLINFOA);
    info->uFlags = 0x40000000;
    info->hwnd = m_hWnd;
    // The items share one tool id. They differ by rectangle, and OnNotify recognises its requests
    // by this id.
    info->uId = TOOL_ID;
    info->rect = rect;
    // Makes the tip window ask for the text with TTN_NEEDTEXTA when it is needed, which OnNotify
    // answers.
    info->lpszText = LPSTR_TEXTCALLBACKA;
    return item;
}

std::string CODHeaderCtrl::GetTipTextAtCursor() const
{
    POINT pt{};
    if (m_hWnd == nullptr || !::GetCursorPos(&pt))
        return std::string();
    ::ScreenToClient(m_hWnd, &pt);
    HDHITTESTINFO hit{pt, 0, -1};
    const int item = int(::SendMessage(m_hWnd, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // Records are looked up by item index, so an item without a record has no tip.
    if (item < 0 || item >= int(m_records.size()))
        return std::string();
    const std::string& tip = m_records[size_t(item)].tip;
    // The limit passed is the shorter of the tip and kMaxTip: 79 for a tip of 200 bytes, 12 for
    // one of 12.
    return tip.substr(0, size_t(ODLCBoundedLength(tip.c_str(), std::min(int(tip.size()), kMaxTip))));
}

BOOL CODHeaderCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr != nullptr && hdr->code == TTN_NEEDTEXTA && hdr->idFrom == TOOL_ID) {
        const std::string tip = GetTipTextAtCursor();
        if (tip.empty())
            return FALSE;
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
        // The copy includes the terminator and has no length check here; it relies on
        // GetTipTextAtCursor having cut the tip to kMaxTip.
        std::memcpy(info->szText, tip.c_str(), tip.size() + 1);
        info->lpszText = info->szText;
        if (result != nullptr)
            *result = 0;
        return TRUE;
    }
    return CHeaderCtrl::OnNotify(wParam, lParam, result);
}
