/*
 * Draws a drop-down list in skin colours while the standard control keeps the items, the selection
 * and the list behaviour. WM_PAINT goes to PaintFace, which builds the closed face from this
 * object's settings and the process-wide pattern; rows go through MeasureItem and DrawItem.
 * Bitmaps are held as bare handles and are not freed here, so they have to outlive the painting
 * that uses them.
 */
#include "uikit/skin/SkinComboBox.h"

#include <string>

namespace {
HBITMAP g_pattern = nullptr;  // shared by every skinned combo box; UI thread only
// COLORREF keeps red in the low byte, so 0xD8FF is red 255, green 216, blue 0.
constexpr COLORREF kFaceText = 0xD8FF;
} // namespace

BEGIN_MESSAGE_MAP(CSkinComboBox, CComboBox)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_CTLCOLOR()
    ON_CONTROL_REFLECT_EX(CBN_SETFOCUS, OnFocusChange)
    ON_CONTROL_REFLECT_EX(CBN_KILLFOCUS, OnFocusChange)
END_MESSAGE_MAP()

CSkinComboBox::CSkinComboBox()
    : m_crSelectedBk(0xD8FF), m_crSelectedText(0xD8FF), m_crNormalBk(0xD8FF), m_crNormalText(0xD8FF),
      m_crFaceText(kFaceText)
{
}

CSkinComboBox::~CSkinComboBox()
{
    // The list window belongs to the combo box; give it its own procedure back.
    if (m_list.GetSafeHwnd() != nullptr)
        m_list.UnsubclassWindow();
}

void CSkinComboBox::SetBackgroundPattern(HBITMAP pattern)
{
    g_pattern = pattern;
}

HBITMAP CSkinComboBox::GetBackgroundPattern()
{
    return g_pattern;
}

BOOL CSkinComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // CBS_DROPDOWNLIST sets both bits of the combo type, so a caller's CBS_SIMPLE or CBS_DROPDOWN
    // also ends up as a drop-down list. CBS_HASSTRINGS makes the control store the strings, which
    // DrawItem fetches with GetLBText.
    style = (style & ~DWORD(0x4 | 0x8)) | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
    return CComboBox::Create(style, rect, parent, id);
}

void CSkinComboBox::SetBitmap(HBITMAP bitmap, int pressedOffset, int sourceX, int width)
{
    m_hButton = bitmap;
    m_nPressedOffset = pressedOffset;
    m_nSourceX = sourceX;
    m_nButtonWidth = width;
    BITMAP bm{};
    // A null or unreadable bitmap gives height 0, so the blit in PaintFace copies nothing.
    m_nButtonHeight = bitmap != nullptr && ::GetObject(bitmap, sizeof(bm), &bm) ? bm.bmHeight : 0;
}

void CSkinComboBox::SetSelectedColors(COLORREF background, COLORREF text)
{
    m_crSelectedBk = background;
    m_crSelectedText = text;
}

void CSkinComboBox::SetNormalColors(COLORREF background, COLORREF text)
{
    m_crNormalBk = background;
    m_crNormalText = text;
}

// Passing CLR_INVALID as background brings the shared pattern back. May be called before the
// window exists; the repaint is then left out.
void CSkinComboBox::SetFaceColors(COLORREF background, COLORREF text)
{
    m_crFaceBk = background;
    m_crFaceText = text;
    if (m_hWnd != nullptr)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CSkinComboBox::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    if (item == nullptr)
        return;
    HDC dc = ::GetDC(m_hWnd);
    HFONT font = reinterpret_cast<HFONT>(::SendMessage(::GetParent(m_hWnd), WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc, &tm);
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    // A font 13 high with no external leading gives rows of 15.
    item->itemHeight = UINT(tm.tmHeight + tm.tmExternalLeading + 2);
    // The flag goes up before the message, which is therefore sent once: index -1 sets the height
    // of the closed selection field, so it matches the rows.
    if (!m_bItemHeightSet) {
        m_bItemHeightSet = TRUE;
        ::SendMessage(m_hWnd, CB_SETITEMHEIGHT, WPARAM(-1), LPARAM(item->itemHeight));
    }
}

void CSkinComboBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    // Item id -1 stands for an empty list: there is no row to draw.
    if (item == nullptr || int(item->itemID) < 0)
        return;
    bool selected = (item->itemState & ODS_SELECTED) != 0;
    HBRUSH back = ::CreateSolidBrush(selected ? m_crSelectedBk : m_crNormalBk);
    ::FillRect(item->hDC, &item->rcItem, back);
    ::DeleteObject(back);
    CString text;
    if (::IsWindow(m_hWnd) && int(item->itemID) < GetCount())
        GetLBText(int(item->itemID), text);
    std::string shown = " " + std::string(LPCSTR(text));
    int oldMode = ::SetBkMode(item->hDC, TRANSPARENT);
    COLORREF oldColor = ::SetTextColor(item->hDC, selected ? m_crSelectedText : m_crNormalText);
    RECT r = item->rcItem;
    ::DrawText(item->hDC, shown.c_str(), int(shown.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    ::SetTextColor(item->hDC, oldColor);
    ::SetBkMode(item->hDC, oldMode);
    // DrawFocusRect works by XOR, so it comes after the fill and the text.
    if (selected && (item->itemState & ODS_FOCUS) != 0)
        ::DrawFocusRect(item->hDC, &item->rcItem);
}

void CSkinComboBox::PaintFace(HDC dc)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    HBRUSH fill = m_crFaceBk != CLR_INVALID ? ::CreateSolidBrush(m_crFaceBk)
                  : g_pattern               ? ::CreatePatternBrush(g_pattern)
                                            : ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    ::FillRect(dc, &client, fill);
    ::DeleteObject(fill);
    if (m_hButton != nullptr) {
        // With sourceX 0 and pressedOffset 18 the pressed image starts at x 18; the normal one
        // starts at 0 whatever sourceX is.
        int sx = m_bPressed ? m_nSourceX + m_nPressedOffset : 0;
        m_bPressed = FALSE;  // the pressed frame shows once
        HDC source = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(source, m_hButton);
        ::BitBlt(dc, client.right - m_nButtonWidth, client.top, m_nButtonWidth, m_nButtonHeight, source, sx, 0,
                 SRCCOPY);
        ::SelectObject(source, old);
        ::DeleteDC(source);
    }
    char text[256] = {};
    ::GetWindowText(m_hWnd, text, sizeof(text));
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = ::SetTextColor(dc, m_crFaceText);
    RECT r = client;
    r.left += 10;
    ::DrawText(dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER);
    ::SetTextColor(dc, oldColor);
    ::SetBkMode(dc, oldMode);
}

void CSkinComboBox::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    PaintFace(dc);
    ::EndPaint(m_hWnd, &ps);
}

void CSkinComboBox::OnLButtonDown(UINT flags, CPoint point)
{
    // Set before the base call, so a repaint during it already shows the pressed image.
    m_bPressed = TRUE;
    CComboBox::OnLButtonDown(flags, point);
}

BOOL CSkinComboBox::OnFocusChange()
{
    Invalidate();
    return FALSE;  // the parent sees the notification too
}

HBRUSH CSkinComboBox::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    HWND from = wnd ? wnd->GetSafeHwnd() : nullptr;
    // The first colour request from the list attaches it to m_list; later ones find it attached
    // and skip this.
    if (ctlColor == CTLCOLOR_LISTBOX && from != nullptr && from != m_hWnd && m_list.GetSafeHwnd() == nullptr) {
        // wnd is the list's temporary object, which subclassing replaces and frees: go on with
        // the lasting one.
        m_list.SubclassWindow(from);
        wnd = &m_list;
    }
    return CComboBox::OnCtlColor(dc, wnd, ctlColor);
}
