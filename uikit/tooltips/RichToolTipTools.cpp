// The rich tooltip's tools: registering, finding and removing them, menu item tips and the debug
// window-information tip.

#include "uikit/tooltips/RichToolTip.h"

#include "host/base/gbk.h"
#include "host/kernel/resource.h"
#include "host/user/menu.h"
#include "uikit/tooltips/TipFormat.h"

#include <algorithm>

namespace {

// All four edges must be equal. Together with the window handle, this makes the rectangle the key
// of a tool, used by AddToolInfo to replace and by RemoveTool to erase.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

// ---- Tools ----------------------------------------------------------------------------------

std::string CRichToolTip::LoadText(UINT stringId)
{
    // The zeroed buffer makes a missing string come back as empty text. It holds 1023 bytes and
    // the ending zero, so a longer resource string is cut there.
    char buffer[1024] = {};
    ::LoadStringA(AfxGetResourceHandle(), stringId, buffer, sizeof(buffer));
    return buffer;
}

void CRichToolTip::AddTool(CWnd* wnd, LPCSTR text, LPCRECT bounds, UINT toolId)
{
    if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr)
        return;
    RichToolInfo ti;
    ti.nIDTool = toolId;
    // Without bounds the rectangle keeps its default from RichToolInfo, so a second call without
    // bounds for the same window replaces the first tool, whatever the two ids are.
    if (bounds != nullptr)
        ti.rectBounds = *bounds;
    ti.sTooltip = text ? text : "";
    AddToolInfo(wnd->GetSafeHwnd(), ti);
}

void CRichToolTip::AddTool(CWnd* wnd, UINT stringId, LPCRECT bounds, UINT toolId)
{
    // The temporary string lives until this call returns.
    AddTool(wnd, LoadText(stringId).c_str(), bounds, toolId);
}

void CRichToolTip::AddTool(CWnd* wnd, LPCSTR text, HICON icon, LPCRECT bounds, UINT toolId)
{
    // The text goes into the markup as it is, so tags in it act as markup. The icon travels only
    // as the number of its handle, so it must still exist whenever this markup is rendered.
    std::string body = TipFormat("<table><tr><td><icon handle=%s></td><td>%s</td></tr></table>",
                              TipHandle(icon).c_str(), text ? text : "");
    AddTool(wnd, body.c_str(), bounds, toolId);
}

void CRichToolTip::AddTool(CWnd* wnd, LPCSTR text, UINT iconId, SIZE iconSize, LPCRECT bounds, UINT toolId)
{
    std::string body = TipFormat("<table><tr><td><icon idres=%u width=%d height=%d></td><td>%s</td></tr></table>",
                                 iconId, int(iconSize.cx), int(iconSize.cy), text ? text : "");
    AddTool(wnd, body.c_str(), bounds, toolId);
}

void CRichToolTip::AddTool(CWnd* wnd, LPCSTR text, UINT bitmapId, COLORREF mask, SIZE bitmapSize, LPCRECT bounds,
                           UINT toolId)
{
    // The mask is written as the raw COLORREF, which keeps red in the low byte: RGB(255, 128, 0)
    // becomes mask=0x80FF.
    std::string body =
        TipFormat("<table><tr><td><bmp idres=%u mask=0x%X width=%d height=%d></td><td>%s</td></tr></table>", bitmapId,
                  unsigned(mask), int(bitmapSize.cx), int(bitmapSize.cy), text ? text : "");
    AddTool(wnd, body.c_str(), bounds, toolId);
}

void CRichToolTip::AddToolInfo(HWND wnd, const RichToolInfo& ti)
{
    // The index operator creates the list for a new window. Both ways out of this method leave at
    // least one tool in it, so no empty list stays behind.
    std::vector<RichToolInfo>& list = m_tools[wnd];
    for (RichToolInfo& existing : list) {
        // The rectangle decides, not the id: the same rectangle with another id replaces the old
        // tool, while the same id on another rectangle adds a second one.
        if (SameRect(existing.rectBounds, ti.rectBounds)) {
            existing = ti;
            return;
        }
    }
    list.push_back(ti);
}

// Adds each toolbar once and ignores null. Only toolbars in this list are considered by
// FindToolBarButton.
void CRichToolTip::AddToolBar(HWND toolbar)
{
    if (toolbar != nullptr && std::find(m_toolBars.begin(), m_toolBars.end(), toolbar) == m_toolBars.end())
        m_toolBars.push_back(toolbar);
}

void CRichToolTip::RemoveTool(CWnd* wnd, LPCRECT bounds)
{
    if (wnd == nullptr)
        return;
    auto entry = m_tools.find(wnd->GetSafeHwnd());
    if (entry == m_tools.end())
        return;
    // A null rectangle drops all tools of the window, not just one added without bounds.
    if (bounds == nullptr) {
        m_tools.erase(entry);
        return;
    }
    std::vector<RichToolInfo>& list = entry->second;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const RichToolInfo& ti) { return SameRect(ti.rectBounds, *bounds); }),
               list.end());
    // An emptied list is erased with its window, because BuildDebugMarkup takes the mere presence
    // of the key to mean that the window has a tooltip.
    if (list.empty())
        m_tools.erase(entry);
}

// Looks up the rectangle of the first tool with this id and removes by that. Rectangles are unique
// within a window, so exactly one tool goes, and others sharing the id stay.
void CRichToolTip::RemoveTool(CWnd* wnd, UINT toolId)
{
    RichToolInfo ti;
    if (wnd != nullptr && GetTool(wnd->GetSafeHwnd(), toolId, &ti))
        RemoveTool(wnd, &ti.rectBounds);
}

void CRichToolTip::RemoveAllTools()
{
    m_tools.clear();
    m_toolBars.clear();
}

// Copies out the first tool with this id, in the order they were added. On FALSE the output is
// left untouched.
BOOL CRichToolTip::GetTool(HWND wnd, UINT toolId, RichToolInfo* out) const
{
    auto entry = m_tools.find(wnd);
    if (entry == m_tools.end() || out == nullptr)
        return FALSE;
    for (const RichToolInfo& ti : entry->second) {
        if (ti.nIDTool == toolId) {
            *out = ti;
            return TRUE;
        }
    }
    return FALSE;
}

void CRichToolTip::UpdateTipText(LPCSTR text, CWnd* wnd, UINT toolId)
{
    RichToolInfo ti;
    if (wnd == nullptr || !GetTool(wnd->GetSafeHwnd(), toolId, &ti))
        return;
    // Only the text of the copy changes. Its rectangle is the same, so AddToolInfo overwrites the
    // stored tool in place instead of adding another.
    ti.sTooltip = text ? text : "";
    AddToolInfo(wnd->GetSafeHwnd(), ti);
}

void CRichToolTip::UpdateTipText(UINT stringId, CWnd* wnd, UINT toolId)
{
    UpdateTipText(LoadText(stringId).c_str(), wnd, toolId);
}

size_t CRichToolTip::ToolCount(HWND wnd) const
{
    auto entry = m_tools.find(wnd);
    return entry == m_tools.end() ? 0 : entry->second.size();
}

// ---- Menu items and toolbar buttons ----------------------------------------------------------

HWND CRichToolTip::MenuWindowOf(HMENU menu, UINT commandId, RECT* item)
{
    int position = -1;
    // GetMenuItemCount gives -1 for an invalid menu, so the loop does not run and the position
    // stays -1, which ends in a null result below.
    for (int i = 0, count = ::GetMenuItemCount(menu); i < count; ++i) {
        if (::GetMenuItemID(menu, i) == commandId) {
            position = i;
            break;
        }
    }
    if (position < 0 || !::GetMenuItemRect(nullptr, menu, UINT(position), item))
        return nullptr;
    // The first menu window holding the item: with a submenu open there are several.
    for (HWND wnd = ::FindWindowEx(nullptr, nullptr, "#32768", nullptr); wnd != nullptr;
         wnd = ::FindWindowEx(nullptr, wnd, "#32768", nullptr)) {
        RECT frame{};
        ::GetWindowRect(wnd, &frame);
        // GetMenuItemRect answers in screen coordinates, as does GetWindowRect, so the two can be
        // compared directly.
        if (item->left >= frame.left && item->right <= frame.right && item->top >= frame.top &&
            item->bottom <= frame.bottom)
            return wnd;
    }
    return nullptr;
}

void CRichToolTip::ShowMenuTooltip(UINT commandId, UINT menuFlags, HMENU menu)
{
    // A closed menu, a submenu or a separator ends the tip.
    if ((menuFlags & 0xFFFF) == 0xFFFF || (menuFlags & (MF_POPUP | MF_SEPARATOR)) != 0) {
        Pop();
        return;
    }
    if (commandId == 0 || menu == nullptr)
        return;
    RECT item{};
    HWND menuWnd = MenuWindowOf(menu, commandId, &item);
    if (menuWnd == nullptr) {
        Pop();
        return;
    }
    RECT frame{};
    ::GetWindowRect(menuWnd, &frame);
    int width = item.right - item.left;
    int height = item.bottom - item.top;
    // Starts at the menu window's left edge and the item's top. With the left edge at 100 and an
    // item 200 wide and 20 high, 0x02 gives x = 200 and 0x01 gives x = 300; 0x20 adds 10 to y and
    // 0x10 adds 20. The middle flags win when both of a pair are set.
    POINT point{frame.left, item.top};
    if (m_nMenuAlign & 0x02)
        point.x += width / 2;
    else if (m_nMenuAlign & 0x01)
        point.x += width;
    if (m_nMenuAlign & 0x20)
        point.y += height / 2;
    else if (m_nMenuAlign & 0x10)
        point.y += height;
    RichToolInfo ti;
    ti.nIDTool = commandId;
    // A grayed item counts as disabled: it cannot be chosen either.
    ti.sTooltip = m_renderer.GetResourceStringLine(commandId, (menuFlags & (MF_DISABLED | MF_GRAYED)) ? 2 : 0);
    // The item is in screen coordinates, while the tool's rectangle is relative to its window, so
    // both corners are converted as two points.
    ti.rectBounds = item;
    ::MapWindowPoints(nullptr, menuWnd, reinterpret_cast<POINT*>(&ti.rectBounds), 2);
    m_ptLastMouse = point;
    ShowTool(menuWnd, ti, TRUE, RTT_SHOW_MENU);
}

BOOL CRichToolTip::FindToolBarButton(POINT screen, HWND* owner, RichToolInfo* out)
{
    HWND under = ::WindowFromPoint(screen);
    if (under == nullptr || std::find(m_toolBars.begin(), m_toolBars.end(), under) == m_toolBars.end())
        return FALSE;
    // FromHandlePermanent finds only windows already attached to a lasting MFC object. A bare
    // toolbar handle in the list therefore yields null and no button.
    const CToolBar* bar = dynamic_cast<const CToolBar*>(CWnd::FromHandlePermanent(under));
    if (bar == nullptr)
        return FALSE;
    POINT pt = screen;
    ::ScreenToClient(under, &pt);
    for (int i = 0; i < bar->GetCount(); ++i) {
        UINT id = 0, style = 0;
        int image = 0;
        bar->GetButtonInfo(i, id, style, image);
        RECT r{};
        bar->GetItemRect(i, &r);
        // Separators have no tip. PtInRect leaves out the right and bottom edges, so a point on
        // the border of two touching buttons belongs to one of them.
        if ((style & TBBS_SEPARATOR) != 0 || !::PtInRect(&r, pt))
            continue;
        RichToolInfo ti;
        ti.nIDTool = id;
        ti.rectBounds = r;
        ti.sTooltip = m_renderer.GetResourceStringLine(id, 1);
        *owner = under;
        *out = ti;
        return TRUE;
    }
    return FALSE;
}

// ---- Debug tip --------------------------------------------------------------------------------

std::string CRichToolTip::DebugValue(const std::string& value)
{
    std::string out = value;
    // A '<' would open a tag in the markup. In GBK the second byte of a character starts at 0x40,
    // above '<', so replacing byte by byte cannot damage a double-byte character.
    for (char& c : out)
        if (c == '<')
            c = '?';
    // Byte offsets of each character's start; a double-byte character counts once.
    std::vector<size_t> starts;
    for (size_t i = 0; i < out.size(); i += (IsDBCSLeadByte(BYTE(out[i])) && i + 1 < out.size()) ? 2 : 1)
        starts.push_back(i);
    // Up to 25 characters pass unchanged. Of 26 or more, the first 21 stay and " ..." brings the
    // total back to 25. With 30 double-byte characters, starts[21] is 42, so the cut falls between
    // characters.
    if (starts.size() > 25)
        out = out.substr(0, starts[21]) + " ...";
    return out;
}

std::string CRichToolTip::BuildDebugMarkup(POINT screen) const
{
    auto row = [](const char* name, const std::string& value) {
        return TipFormat("<tr><td width=70 bgcolor=buttonface>%s</td><td width=130 bgcolor=window>%s</td></tr>", name,
                      DebugValue(value).c_str());
    };
    auto text = [](HWND wnd, bool cls) {
        char buffer[256] = {};
        if (cls)
            ::GetClassName(wnd, buffer, sizeof(buffer));
        else
            ::GetWindowText(wnd, buffer, sizeof(buffer));
        return std::string(buffer);
    };
    // With no window under the point the handle is null; the rectangle then stays zero and the
    // texts stay empty, so the page is still built.
    HWND wnd = ::WindowFromPoint(screen);
    RECT r{};
    ::GetWindowRect(wnd, &r);
    std::string page = "<b>Window</b><table>";
    page += row("Class name", text(wnd, true));
    page += row("Title", text(wnd, false));
    // At least eight digits, padded with zeros: 0x1A2B shows as 0x00001A2B, and a longer value is
    // shown whole.
    page += row("Handle", TipHandle(wnd, 8));
    page += row("Control ID", TipFormat("%d", ::GetDlgCtrlID(wnd)));
    page += row("Styles", TipFormat("0x%08X", unsigned(::GetWindowLongPtr(wnd, GWL_STYLE))));
    page += row("RECT", TipFormat("(%d, %d)-(%d, %d)", int(r.left), int(r.top), int(r.right), int(r.bottom)));
    page += row("Width", TipFormat("%d", int(r.right - r.left)));
    page += row("Height", TipFormat("%d", int(r.bottom - r.top)));
    page += row("Has Tooltip", m_tools.count(wnd) ? "Yes" : "No");
    page += "</table><b>Window Owner</b><table>";
    // GetParent gives the parent of a child window but the owner of a popup, so this section can
    // describe either. A top-level window with neither shows N/A.
    HWND owner = wnd ? ::GetParent(wnd) : nullptr;
    page += row("Class name", owner ? text(owner, true) : std::string("N/A"));
    page += row("Title", owner ? text(owner, false) : std::string("N/A"));
    page += row("Handle", TipHandle(owner, 8));
    page += "</table><b>Mouse Cursor</b><table>";
    page += row("X", TipFormat("%d", int(screen.x)));
    page += row("Y", TipFormat("%d", int(screen.y)));
    page += "</table>";
    return page;
}
