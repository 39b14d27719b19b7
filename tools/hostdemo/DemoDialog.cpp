// The demo's dialog and popup menu.

#include "tools/hostdemo/DemoDialog.h"

#include "host/base/codepage.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/user/input.h"
#include "host/user/screen.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The values a dialog template uses for the predefined window classes. Item writes one after the
// marker 0xFFFF where a class name could stand.
constexpr WORD kButton = 0x80;
constexpr WORD kEdit = 0x81;
constexpr WORD kStatic = 0x82;
constexpr WORD kListBox = 0x83;
constexpr WORD kScrollBar = 0x84;
constexpr WORD kComboBox = 0x85;
constexpr UINT kSwatchCommand = 305;

// Writes a dialog template of the plain layout.
class CTemplate {
public:
    // Writes the template's header. The style must contain DS_SETFONT, because the point size and
    // face name are written in any case and would otherwise be read as the first item.
    CTemplate(DWORD style, short x, short y, short cx, short cy, const char* caption, WORD points, const char* face)
    {
        U32(style);
        U32(0);
        // The number of items is not known yet. Its place is kept as an offset, not a pointer,
        // because the vector may move its bytes while it grows.
        m_countAt = m_bytes.size();
        U16(0);
        for (short v : {x, y, cx, cy})
            U16(WORD(v));
        // Two zero words: no menu, and the standard dialog class.
        U16(0);
        U16(0);
        Text(caption);
        U16(points);
        Text(face);
    }
    void Item(WORD cls, const char* title, WORD id, DWORD style, short x, short y, short cx, short cy)
    {
        // Each item must begin on a four-byte boundary, and the strings before it may end
        // anywhere. For example, 54 bytes are padded to 56.
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
        U32(style | WS_CHILD | WS_VISIBLE);
        U32(0);
        for (short v : {x, y, cx, cy})
            U16(WORD(v));
        U16(id);
        U16(0xFFFF);
        U16(cls);
        Text(title);
        // No creation data follows the item.
        U16(0);
        ++m_count;
        // The count is kept current after every item, so the bytes are a complete template at any
        // moment. Only the low byte is patched, the high one staying zero, which allows 255 items;
        // the demo has 20.
        m_bytes[m_countAt] = BYTE(m_count);
    }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    // Low byte first: 0x1234 is stored as 34 12.
    void U16(WORD v)
    {
        m_bytes.push_back(BYTE(v));
        m_bytes.push_back(BYTE(v >> 8));
    }
    void U32(DWORD v)
    {
        U16(WORD(v));
        U16(WORD(v >> 16));
    }
    // Template strings are UTF-16 with a closing zero, so the GBK text is converted first. An
    // empty string becomes the zero word alone.
    void Text(const char* gbk)
    {
        for (char16_t ch : MultiByteToUtf16(CP_GBK, gbk))
            U16(WORD(ch));
        U16(0);
    }
    std::vector<BYTE> m_bytes;
    size_t m_countAt = 0;
    BYTE m_count = 0;
};

std::vector<BYTE> DemoTemplate()
{
    // With DS_ABSALIGN the position counts from the screen's corner, not from the owner. Positions
    // and sizes are in dialog units, which scale with the font given here.
    CTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_ABSALIGN, 12, 60, 300, 196,
                "控件演示 Controls", 9, "宋体");
    t.Item(kButton, "登录", 100, BS_GROUPBOX, 6, 4, 150, 70);
    // The order of the items is the tab order, and a label's mnemonic moves the focus to the next
    // control that can take it. The label therefore has to stay directly before its edit.
    t.Item(kStatic, "用户名(&U):", 101, SS_LEFT, 12, 18, 40, 10);
    t.Item(kEdit, "玩家一号", 102, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 54, 16, 96, 13);
    t.Item(kStatic, "密码(&P):", 103, SS_LEFT, 12, 36, 40, 10);
    t.Item(kEdit, "secret", 104, WS_TABSTOP | WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, 54, 34, 96, 13);
    t.Item(kButton, "记住密码(&R)", 105, WS_TABSTOP | BS_AUTOCHECKBOX, 12, 54, 70, 12);
    // WS_GROUP starts a group that lasts until the next control with that style, the OK button.
    // Within it 106 and 107 switch each other off.
    t.Item(kButton, "自动(&A)", 106, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 164, 8, 50, 12);
    t.Item(kButton, "手动(&M)", 107, BS_AUTORADIOBUTTON, 220, 8, 50, 12);
    t.Item(kStatic, "风位:", 108, SS_LEFT, 164, 26, 60, 10);
    t.Item(kListBox, "", 109, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 164, 38, 60, 46);
    t.Item(kStatic, "玩法:", 110, SS_LEFT, 230, 26, 60, 10);
    // A drop-down list's height includes the opened list, so 80 is not the height of the closed
    // box.
    t.Item(kComboBox, "", 111, WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 230, 38, 64, 80);
    t.Item(kStatic, "", 112, SS_ETCHEDHORZ, 6, 92, 288, 2);
    t.Item(kEdit, "多行文本：\r\n听牌、和牌、自摸。\r\nMulti-line text.", 113,
           WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 6, 100, 150, 40);
    t.Item(kStatic, "音量:", 114, SS_LEFT, 164, 100, 40, 10);
    t.Item(kScrollBar, "", 115, SBS_HORZ, 164, 112, 130, 10);
    t.Item(kStatic, "右键单击此处打开菜单 (right-click for the menu)", 116, SS_LEFT | SS_NOTIFY, 6, 150, 288, 10);
    t.Item(kButton, "确定", IDOK, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 130, 174, 50, 15);
    t.Item(kButton, "取消", IDCANCEL, WS_TABSTOP, 186, 174, 50, 15);
    t.Item(kButton, "帮助", 117, WS_TABSTOP | WS_DISABLED, 242, 174, 50, 15);
    return t.Bytes();
}

void FillControls(HWND dialog)
{
    for (const char* wind : {"东风", "南风", "西风", "北风", "红中", "发财"})
        SendDlgItemMessage(dialog, 109, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wind));
    // The list box has no sort style, so index 1 is the second string added.
    SendDlgItemMessage(dialog, 109, LB_SETCURSEL, 1, 0);
    for (const char* rule : {"国标麻将", "四川麻将", "广东麻将"})
        SendDlgItemMessage(dialog, 111, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(rule));
    SendDlgItemMessage(dialog, 111, CB_SETCURSEL, 0, 0);
    CheckDlgButton(dialog, 105, BST_CHECKED);
    CheckRadioButton(dialog, 106, 107, 106);
    // Range 0 to 100, page 10, position 60. With that page size the highest position that can be
    // reached is 91.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 100, 10, 60, 0};
    SendDlgItemMessage(dialog, 115, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
}

// TRUE tells the dialog manager that the message is dealt with, FALSE leaves it to the default
// handling. For WM_INITDIALOG, TRUE lets the manager set the first focus.
INT_PTR DemoDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        FillControls(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // The dialog is modeless, so it is destroyed directly; EndDialog is for modal ones.
            DestroyWindow(dialog);
            return TRUE;
        }
        return FALSE;
    // A scroll bar control only reports what the user did and names itself in lParam. The thumb
    // stays where it was unless the new position is sent back, as is done below.
    case WM_HSCROLL: {
        HWND bar = reinterpret_cast<HWND>(lParam);
        int pos = int(SendMessage(bar, SBM_GETPOS, 0, 0));
        switch (LOWORD(wParam)) {
        case SB_LINELEFT: --pos; break;
        case SB_LINERIGHT: ++pos; break;
        case SB_PAGELEFT: pos -= 10; break;
        case SB_PAGERIGHT: pos += 10; break;
        case SB_THUMBTRACK: pos = SHORT(HIWORD(wParam)); break;
        default: break;
        }
        SendMessage(bar, SBM_SETPOS, WPARAM(pos), TRUE);
        return TRUE;
    }
    case WM_CONTEXTMENU: {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The null path means no screenshot, so the menu stays open until the user closes it.
        ShowDemoMenu(dialog, at, nullptr);
        return TRUE;
    }
    case WM_MEASUREITEM: {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (mi->CtlType != ODT_MENU)
            return FALSE;
        // The width holds the four tiles drawn in WM_DRAWITEM: the last one ends at x 40 + 3 * 22
        // = 106.
        mi->itemWidth = 110;
        mi->itemHeight = 24;
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (di->CtlType != ODT_MENU)
            return FALSE;
        // An owner-drawn item: a swatch of tile colours.
        FillRect(di->hDC, &di->rcItem, GetSysColorBrush((di->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_MENU));
        COLORREF colours[] = {RGB(200, 30, 30), RGB(30, 150, 60), RGB(30, 80, 200), RGB(230, 180, 20)};
        for (int i = 0; i < 4; ++i) {
            // Tiles are 18 pixels wide and 22 apart, starting at x 22: the first covers 22 to 40,
            // the second 44 to 62.
            RECT tile{di->rcItem.left + 22 + i * 22, di->rcItem.top + 4, di->rcItem.left + 40 + i * 22, di->rcItem.bottom - 4};
            HBRUSH brush = CreateSolidBrush(colours[i]);
            FillRect(di->hDC, &tile, brush);
            DeleteObject(brush);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// These three carry state from ShowDemoMenu to MenuIdleHook, since a window procedure gets no
// argument of its own. They serve one menu at a time.
const char* g_menuShot = nullptr;
int g_menuStep = 0;
WNDPROC g_oldDialogProc = nullptr;

// While the menu runs headless: open the submenu, then save the screen and close.
LRESULT MenuIdleHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // While a menu is open its loop sends WM_ENTERIDLE to the owner whenever its queue runs empty.
    // Each such message advances one step, so the submenu opened by step 0 has had its messages
    // handled before step 1 saves the screen.
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU && g_menuShot) {
        HWND menu = reinterpret_cast<HWND>(lParam);
        if (g_menuStep == 0) {
            POINT item{40, 3 + 20 * 2 + 10};  // the third item: the submenu
            ClientToScreen(menu, &item);
            InputMouseMove(item.x, item.y);
        } else if (g_menuStep == 1) {
            if (!SaveScreenPng(g_menuShot))
                std::fprintf(stderr, "hostdemo: %s could not be written\n", g_menuShot);
            EndMenu();
        }
        // Once past 1, further idle messages do nothing while the menu closes.
        ++g_menuStep;
        return 0;
    }
    return CallWindowProc(g_oldDialogProc, hwnd, message, wParam, lParam);
}

} // namespace

HWND OpenDemoDialog(HWND owner)
{
    std::vector<BYTE> bytes = DemoTemplate();
    HWND dialog = CreateDialogFromBytes(bytes.data(), bytes.size(), owner, DemoDialogProc, 0);
    if (dialog)
        ShowWindow(dialog, SW_SHOW);
    return dialog;
}

void ShowDemoMenu(HWND dialog, POINT at, const char* screenshot)
{
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 301, "开始游戏(&S)\tF2");
    AppendMenu(menu, MF_STRING | MF_CHECKED, 302, "托管(&T)");
    // Once appended with MF_POPUP the submenu belongs to the menu, and the DestroyMenu call at the
    // end destroys both.
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 311, "东风场");
    AppendMenu(sub, MF_STRING, 312, "南风场");
    AppendMenu(sub, MF_STRING | MF_GRAYED, 313, "全庄 (不可用)");
    CheckMenuRadioItem(sub, 311, 313, 311, MF_BYCOMMAND);
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "场风(&W)");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    // The item has no text; its size and picture come from the dialog's WM_MEASUREITEM and
    // WM_DRAWITEM cases.
    AppendMenu(menu, MF_OWNERDRAW, kSwatchCommand, nullptr);
    AppendMenu(menu, MF_STRING | MF_GRAYED, 304, "离开(&X)");
    // Path and step must be set before the menu runs, because the hook reads them at its first
    // idle message.
    g_menuShot = screenshot;
    g_menuStep = 0;
    if (screenshot)
        g_oldDialogProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MenuIdleHook)));
    // Returns only when the menu has closed, so the dialog's own procedure can be put back right
    // after. A chosen item arrives at the dialog as WM_COMMAND, where DemoDialogProc acts on IDOK
    // and IDCANCEL alone.
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, dialog, nullptr);
    if (screenshot)
        SetWindowLongPtr(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_oldDialogProc));
    g_menuShot = nullptr;
    DestroyMenu(menu);
}
