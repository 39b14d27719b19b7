// MessageBox: a modal dialog made on the spot, in the host's plain look.

#include "host/base/codepage.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/user/ControlKit.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Builds a dialog template in memory, runs it as a modal dialog and returns the id of the button
// that ended it. MessageBox picks the buttons and writes the template with dummy positions;
// BoxProc receives the CBoxData with WM_INITDIALOG, keeps it as a window property and has
// LayOutBox move everything into place in pixels. That data is a local of MessageBox, so it must
// not be used once the dialog is gone.
constexpr WORD kIconId = 20;
constexpr WORD kTextId = 0xFFFF;
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 8;

struct CBoxButton {
    int id;
    const char* text;
};

// The order here is the order on screen and the one the default button is counted in. The list is
// never empty, as other types fall back to a lone OK button; BoxProc's size() - 1 relies on that.
std::vector<CBoxButton> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "确定"}, {IDCANCEL, "取消"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "中止(&A)"}, {IDRETRY, "重试(&R)"}, {IDIGNORE, "忽略(&I)"}};
    case MB_YESNOCANCEL: return {{IDYES, "是(&Y)"}, {IDNO, "否(&N)"}, {IDCANCEL, "取消"}};
    case MB_YESNO: return {{IDYES, "是(&Y)"}, {IDNO, "否(&N)"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "重试(&R)"}, {IDCANCEL, "取消"}};
    default: return {{IDOK, "确定"}};
    }
}

// A template of the plain layout, positions filled in later in pixels.
class CBoxTemplate {
public:
    // Low byte first. U32 puts its low word first as well, so 0x12345678 is stored as 78 56 34 12.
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
    void Text(const std::string& gbk)
    {
        std::u16string wide = MultiByteToUtf16(CP_GBK, gbk);
        for (char16_t ch : wide)
            U16(WORD(ch));
        U16(0);
    }
    // Position and size stay 0 because LayOutBox sets them; the two zero words after them mean no
    // menu and the default dialog class. count must equal the number of Item calls that follow.
    void Header(DWORD style, WORD count, const std::string& caption)
    {
        U32(style);
        U32(0);
        U16(count);
        for (int i = 0; i < 4; ++i)
            U16(0);
        U16(0);
        U16(0);
        Text(caption);
    }
    void Item(WORD cls, const std::string& title, WORD id, DWORD style)
    {
        // Each item must start on a 4-byte boundary from the template's start: after 30 bytes, two
        // zeros are added.
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
        U32(style | WS_CHILD | WS_VISIBLE);
        U32(0);
        for (int i = 0; i < 4; ++i)
            U16(1);
        U16(id);
        // 0xFFFF marks the next word as a predefined class number rather than the start of a class
        // name. The zero word at the end means no creation data.
        U16(0xFFFF);
        U16(cls);
        Text(title);
        U16(0);
    }
    std::vector<BYTE> m_bytes;
};

// hasCancel tells whether IDCANCEL is one of the buttons or can only come from Escape and the
// close box.
struct CBoxData {
    UINT type;
    std::vector<CBoxButton> buttons;
    bool hasCancel;
};

void DrawBoxIcon(const DRAWITEMSTRUCT* item, UINT icon)
{
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    // A blue disc with "i" is the fallback for other icon values; a question changes only the
    // glyph.
    COLORREF fill = RGB(0, 70, 200);
    const char* glyph = "i";
    if (icon == MB_ICONHAND) {
        fill = RGB(200, 20, 20);
        glyph = "X";
    } else if (icon == MB_ICONQUESTION) {
        glyph = "?";
    } else if (icon == MB_ICONEXCLAMATION) {
        fill = RGB(240, 190, 0);
        glyph = "!";
    }
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    if (icon == MB_ICONEXCLAMATION) {
        POINT triangle[3] = {{r.left + 16, r.top + 1}, {r.left + 31, r.top + 30}, {r.left + 1, r.top + 30}};
        Polygon(dc, triangle, 3);
    } else {
        Ellipse(dc, r.left + 1, r.top + 1, r.left + 31, r.top + 31);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, icon == MB_ICONEXCLAMATION ? RGB(0, 0, 0) : RGB(255, 255, 255));
    RECT text{r.left, r.top + 4, r.left + 32, r.top + 32};
    DrawText(dc, glyph, 1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Sizes the box to its text and puts the icon, the text and the buttons in place.
void LayOutBox(HWND box, const CBoxData& data)
{
    HWND label = GetDlgItem(box, kTextId);
    std::string text = WindowTextOf(label);
    HDC dc = GetDC(box);
    HGDIOBJ old = SelectObject(dc, ControlFont(reinterpret_cast<HFONT>(SendMessage(box, WM_GETFONT, 0, 0))));
    RECT measure{0, 0, 420, 0};
    // DT_CALCRECT draws nothing and sets measure to the size needed, wrapping at 420 pixels.
    // DT_NOPREFIX matches the label's SS_NOPREFIX, so '&' is measured as an ordinary character.
    DrawText(dc, text.c_str(), int(text.size()), &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    bool icon = (data.type & MB_ICONMASK) != 0;
    int textLeft = kMargin + (icon ? kIconSize + kMargin : 0);
    int textHeight = std::max<int>(measure.bottom, icon ? kIconSize : 0);
    int buttonsWidth = int(data.buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    // Yes/No without an icon and a text of 200 by 12: the text needs 12 + 200 + 12 = 224, the
    // buttons 2 * 83 - 8 + 24 = 182, so the width is 224, the height 71, and the buttons start at
    // 33 and 116.
    int width = std::max({textLeft + int(measure.right) + kMargin, buttonsWidth + 2 * kMargin, 160});
    int height = kMargin + textHeight + kMargin + kButtonHeight + kMargin;
    if (icon)
        MoveWindow(GetDlgItem(box, kIconId), kMargin, kMargin, kIconSize, kIconSize, FALSE);
    // Text shorter than the icon is centred beside it: 12 pixels against 32 gives 12 + (32 - 12) /
    // 2 = 22.
    int textTop = kMargin + (textHeight - int(measure.bottom)) / 2;
    MoveWindow(label, textLeft, textTop, int(measure.right) + 2, int(measure.bottom), FALSE);
    int x = (width - buttonsWidth) / 2;
    for (const CBoxButton& button : data.buttons) {
        MoveWindow(GetDlgItem(box, button.id), x, height - kMargin - kButtonHeight, kButtonWidth, kButtonHeight, FALSE);
        x += kButtonWidth + kButtonGap;
    }
    RECT frame{0, 0, width, height};
    // The sizes so far are for the client area; the caption and frame are added here, since
    // SetWindowPos takes the outer size.
    AdjustWindowRectEx(&frame, DWORD(GetWindowLongPtr(box, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongPtr(box, GWL_EXSTYLE)));
    int frameW = frame.right - frame.left;
    int frameH = frame.bottom - frame.top;
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    HWND owner = GetWindow(box, GW_OWNER);
    if (owner && IsWindowVisible(owner))
        GetWindowRect(owner, &area);
    int left = std::max<int>(0, area.left + (area.right - area.left - frameW) / 2);
    int top = std::max<int>(0, area.top + (area.bottom - area.top - frameH) / 2);
    SetWindowPos(box, nullptr, left, top, frameW, frameH, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has set the property, so the cases below test it before use.
    auto* data = reinterpret_cast<CBoxData*>(GetProp(box, "TorvaMessageBox"));
    switch (message) {
    case WM_INITDIALOG: {
        data = reinterpret_cast<CBoxData*>(lParam);
        SetProp(box, "TorvaMessageBox", data);
        LayOutBox(box, *data);
        // MB_DEFBUTTON2 is 0x100, which shifts down to index 1. A number past the end is cut back
        // to the last button, so MB_DEFBUTTON4 on a Yes/No box picks No.
        size_t def = std::min<size_t>((data->type & MB_DEFMASK) >> 8, data->buttons.size() - 1);
        HWND button = GetDlgItem(box, data->buttons[def].id);
        SendMessage(box, DM_SETDEFID, WPARAM(data->buttons[def].id), 0);
        SetFocus(button);
        // FALSE because the focus was set by hand; TRUE would let the dialog manager give it to
        // its own choice of control.
        return FALSE;
    }
    case WM_DRAWITEM:
        if (data && wParam == kIconId) {
            DrawBoxIcon(reinterpret_cast<DRAWITEMSTRUCT*>(lParam), data->type & MB_ICONMASK);
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND: {
        if (!data || HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        int id = LOWORD(wParam);
        if (id == IDCANCEL && !data->hasCancel) {
            // Escape or the close box: the only button of an OK box answers, otherwise nothing.
            if (data->buttons.size() == 1)
                EndDialog(box, data->buttons[0].id);
            return TRUE;
        }
        EndDialog(box, id);
        return TRUE;
    }
    case WM_NCDESTROY:
        RemoveProp(box, "TorvaMessageBox");
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    CBoxData data{type, ButtonsOf(type), false};
    for (const CBoxButton& button : data.buttons)
        data.hasCancel = data.hasCancel || button.id == IDCANCEL;
    bool icon = (type & MB_ICONMASK) != 0;
    CBoxTemplate t;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    if (type & (MB_TOPMOST | MB_SYSTEMMODAL))
        style |= DS_SYSMODAL;
    // The text adds one control and the icon another, so Yes/No with an icon counts 2 + 1 + 1 = 4.
    t.Header(style, WORD(data.buttons.size() + 1 + (icon ? 1 : 0)), caption ? caption : "错误");
    if (icon)
        t.Item(0x82, "", kIconId, SS_OWNERDRAW);
    t.Item(0x82, text ? text : "", kTextId, SS_LEFT | SS_NOPREFIX);
    // WS_GROUP on the first button alone makes the buttons one group, which the arrow keys move
    // through.
    for (size_t i = 0; i < data.buttons.size(); ++i)
        t.Item(0x80, data.buttons[i].text, WORD(data.buttons[i].id), WS_TABSTOP | (i == 0 ? WS_GROUP : 0));
    INT_PTR result = DialogBoxFromBytes(t.m_bytes.data(), t.m_bytes.size(), owner, BoxProc,
                                        reinterpret_cast<LPARAM>(&data));
    return int(result);
}
