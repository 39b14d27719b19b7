/*
 * Keeps the rows in a block of data hung on the window's user data and answers a small set of ANSI
 * list-view messages from it, so a caller can drive the window with SendMessage as it would a list
 * view. The block is made in WM_CREATE and freed in WM_NCDESTROY; list messages outside that span
 * go to DefWindowProc. Messages that change rows end in one shared repaint, those that read return
 * at once. Of the helpers at the end, those that find, add and write rows send these same
 * messages, while the point and name lookups read the block directly.
 */
#include "host/ole/ChatUserList.h"

#include "host/base/gbk.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/ole/listview.h"
#include "host/user/winuser.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kClassName = "TorvaChatUserList";
constexpr size_t kMaxRows = 512;
constexpr size_t kMaxCell = 63;  // bytes of a cell's text
constexpr int kRowHeight = 18;

using Row = std::array<std::string, kChatUserColumns>;

struct CUserListData {
    std::vector<Row> rows;
    HFONT font = nullptr;
};

// Null before WM_CREATE and after WM_NCDESTROY. The window must be of this class, since the user
// data is cast unchecked.
CUserListData* DataOf(HWND hwnd)
{
    return reinterpret_cast<CUserListData*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
}

// A cell's text cut to its width at a character boundary.
std::string CellText(LPCSTR text)
{
    if (!text)
        return {};
    size_t length = strnlen(text, 1024);
    std::string whole(text, length);
    // GBK characters can take two bytes, so a plain cut at 63 could leave half of one: 32 such
    // characters are 64 bytes, and 31 of them (62 bytes) are kept.
    return whole.substr(0, GbkFitLength(whole.c_str(), kMaxCell));
}

// Searches the rows behind index after, so -1 starts at row 0, and does not wrap round. With
// partial set, name only has to be the start of the cell.
int FindRow(const CUserListData& data, LPCSTR name, int after, bool partial)
{
    if (!name)
        return -1;
    size_t length = strnlen(name, 1024);
    for (size_t i = size_t(after + 1); i < data.rows.size(); ++i) {
        const std::string& cell = data.rows[i][kChatUserColumnName];
        bool match = partial ? _strnicmp(cell.c_str(), name, length) == 0 : _stricmp(cell.c_str(), name) == 0;
        if (match)
            return int(i);
    }
    return -1;
}

// The row comes from wParam; the item's own iItem is not looked at. A null text empties the cell.
// A negative row sent as WPARAM becomes a huge number and fails the range check.
LRESULT SetItemText(CUserListData& data, WPARAM row, const LVITEMA* item)
{
    if (!item || row >= data.rows.size() || item->iSubItem < 0 || item->iSubItem >= kChatUserColumns)
        return FALSE;
    data.rows[row][size_t(item->iSubItem)] = CellText(item->pszText);
    return TRUE;
}

LRESULT GetItemText(const CUserListData& data, WPARAM row, LVITEMA* item)
{
    if (!item || !item->pszText || item->cchTextMax <= 0)
        return 0;
    // Emptied before the range check, so a bad row or column still leaves the caller a terminated
    // string.
    item->pszText[0] = 0;
    if (row >= data.rows.size() || item->iSubItem < 0 || item->iSubItem >= kChatUserColumns)
        return 0;
    // Copies at most cchTextMax - 1 bytes and the terminator; the length returned is that of the
    // copy, so a 10-byte cell read into 8 bytes gives 7.
    lstrcpynA(item->pszText, data.rows[row][size_t(item->iSubItem)].c_str(), item->cchTextMax);
    return LRESULT(std::strlen(item->pszText));
}

LRESULT InsertItem(CUserListData& data, const LVITEMA* item)
{
    if (!item || data.rows.size() >= kMaxRows)
        return -1;
    // An index below 0 or past the end appends: with 3 rows, both -1 and 7 become 3. The caller
    // learns the real place from the result. Only the name is filled in; the other columns start
    // empty.
    size_t at = item->iItem < 0 || size_t(item->iItem) > data.rows.size() ? data.rows.size() : size_t(item->iItem);
    Row row;
    row[kChatUserColumnName] = CellText(item->pszText);
    data.rows.insert(data.rows.begin() + long(at), row);
    return LRESULT(at);
}

void Paint(HWND hwnd, CUserListData& data)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH back = CreateSolidBrush(RGB(0xF4, 0xF7, 0xFB));
    FillRect(dc, &client, back);
    DeleteObject(back);
    RECT header{0, 0, client.right, kRowHeight};
    HBRUSH head = CreateSolidBrush(RGB(0xC8, 0xD6, 0xE8));
    FillRect(dc, &header, head);
    DeleteObject(head);
    HGDIOBJ oldFont = SelectObject(dc, data.font);
    SetBkMode(dc, TRANSPARENT);
    static const char* const titles[kChatUserColumns] = {"玩家", "编号", "状态", "积分"};
    static const int shares[kChatUserColumns] = {40, 22, 14, 24};  // percent of the width
    // Left edges add up from the shares: a client width of 200 gives columns at 2, 82, 126 and
    // 154. Each cell ends 2 pixels before the next one, and the last runs to the client edge,
    // which takes up what the divisions round off.
    int x = 2;
    std::array<int, kChatUserColumns> left{};
    for (int c = 0; c < kChatUserColumns; ++c) {
        left[size_t(c)] = x;
        x += client.right * shares[c] / 100;
    }
    SetTextColor(dc, RGB(0x20, 0x30, 0x50));
    for (int c = 0; c < kChatUserColumns; ++c) {
        RECT cell{left[size_t(c)], 0, c + 1 < kChatUserColumns ? left[size_t(c) + 1] - 2 : client.right, kRowHeight};
        DrawText(dc, titles[c], -1, &cell, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SetTextColor(dc, RGB(0, 0, 0));
    int y = kRowHeight;
    for (const Row& row : data.rows) {
        // Stops at the first row that would start below the window; a row partly in view is still
        // drawn. Row i starts at kRowHeight * (i + 1), and ChatUserRowAt depends on that same
        // layout.
        if (y >= client.bottom)
            break;
        for (int c = 0; c < kChatUserColumns; ++c) {
            RECT cell{left[size_t(c)], y, c + 1 < kChatUserColumns ? left[size_t(c) + 1] - 2 : client.right,
                      y + kRowHeight};
            DrawText(dc, row[size_t(c)].c_str(), -1, &cell, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        y += kRowHeight;
    }
    // The list's font must be out of the device context before WM_NCDESTROY deletes it.
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

// The first switch takes what must work without the data block or manages it; the second needs the
// block. In the second, a case that returns leaves the window as it is, and a case that breaks
// goes on to the repaint.
LRESULT UserListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CUserListData* data = DataOf(hwnd);
    switch (message) {
    case WM_RBUTTONUP: {
        // The panel offers what can be done with the player under the pointer.
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &screen);
        // Carries the list's handle and screen coordinates, as WM_CONTEXTMENU normally does, so
        // the parent can tell which child was clicked.
        SendMessage(GetParent(hwnd), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(screen.x, screen.y));
        return 0;
    }
    case WM_CREATE:
        data = new CUserListData;
        data->font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
        return 0;
    // The last message a window gets, so the rows stay readable through WM_DESTROY. Clearing the
    // user data makes DataOf give null from here on.
    case WM_NCDESTROY:
        if (data) {
            DeleteObject(data->font);
            delete data;
            SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
        if (data) {
            Paint(hwnd, *data);
            return 0;
        }
        break;
    default:
        break;
    }
    if (!data)
        return DefWindowProc(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    switch (message) {
    case LVM_GETITEMCOUNT:
        return LRESULT(data->rows.size());
    case LVM_FINDITEMA: {
        auto* find = reinterpret_cast<const LVFINDINFOA*>(lParam);
        if (!find || !(find->flags & (LVFI_STRING | LVFI_PARTIAL)))
            return -1;
        // wParam is the row to search behind. Values under -1 are raised to -1, because FindRow
        // adds 1 and turns the sum into an unsigned index.
        return FindRow(*data, find->psz, int(LONG(wParam)) < -1 ? -1 : int(LONG(wParam)), find->flags & LVFI_PARTIAL);
    }
    case LVM_SETITEMTEXTA:
        result = SetItemText(*data, wParam, reinterpret_cast<const LVITEMA*>(lParam));
        break;
    case LVM_GETITEMTEXTA:
        return GetItemText(*data, wParam, reinterpret_cast<LVITEMA*>(lParam));
    case LVM_INSERTITEMA:
        result = InsertItem(*data, reinterpret_cast<const LVITEMA*>(lParam));
        break;
    case LVM_DELETEITEM:
        if (wParam >= data->rows.size())
            return FALSE;
        data->rows.erase(data->rows.begin() + long(wParam));
        result = TRUE;
        break;
    case LVM_DELETEALLITEMS:
        data->rows.clear();
        result = TRUE;
        break;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    // A refused write or insert comes here too; it costs a repaint and the failure result is still
    // returned.
    InvalidateRect(hwnd, nullptr, TRUE);
    return result;
}

}  // namespace

HWND CreateChatUserList(HWND parent, const RECT& rect, UINT id)
{
    WNDCLASS wc{};
    // Class registration lasts beyond any one list, so a later list finds the class here and does
    // not register the name a second time.
    if (!GetClassInfo(nullptr, kClassName, &wc)) {
        wc.lpfnWndProc = UserListProc;
        wc.lpszClassName = kClassName;
        if (!RegisterClass(&wc))
            return nullptr;
    }
    return CreateWindowEx(0, kClassName, "", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr, nullptr);
}

int ChatUserFind(HWND list, LPCSTR name)
{
    LVFINDINFOA find{LVFI_STRING, name, 0, {0, 0}, 0};
    return int(SendMessage(list, LVM_FINDITEMA, WPARAM(-1), reinterpret_cast<LPARAM>(&find)));
}

// The index returned holds only until a row before it is inserted or deleted.
int ChatUserEnsure(HWND list, LPCSTR name)
{
    if (!name || !*name)
        return -1;
    int row = ChatUserFind(list, name);
    if (row >= 0)
        return row;
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    // The current count as the index puts the new row last.
    item.iItem = int(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = const_cast<LPSTR>(name);
    return int(SendMessage(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

BOOL ChatUserSetText(HWND list, int row, int column, LPCSTR text)
{
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = const_cast<LPSTR>(text);
    return BOOL(SendMessage(list, LVM_SETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item)));
}

// The x position plays no part. With 18-pixel rows, y = 17 is the header (-1), y = 18 to 35 is row
// 0, and y = 40 gives 22 / 18 = row 1.
int ChatUserRowAt(HWND list, POINT point)
{
    const CUserListData* data = IsWindow(list) ? DataOf(list) : nullptr;
    if (data == nullptr || point.y < kRowHeight)
        return -1;
    const size_t row = size_t((point.y - kRowHeight) / kRowHeight);
    return row < data->rows.size() ? int(row) : -1;
}

// Gives a copy, which stays good after the row is deleted; it is the stored name, so at most
// kMaxCell bytes.
std::string ChatUserName(HWND list, int row)
{
    const CUserListData* data = IsWindow(list) ? DataOf(list) : nullptr;
    if (data == nullptr || row < 0 || size_t(row) >= data->rows.size())
        return {};
    return data->rows[size_t(row)][kChatUserColumnName];
}
