/*
 * Loads a strip of buttons from a toolbar resource and its bitmap, lays them out in one row,
 * paints them and reports clicks to the parent as WM_COMMAND. LoadToolBar fills m_buttons, which
 * layout, hit testing, painting and the info methods all read. Positions are not stored:
 * GetItemRect computes them, so painting and clicking agree. m_pressed is the index of the button
 * held down, or -1, and links the mouse messages to the painting.
 */
#include "host/afx/ToolBar.h"

#include "host/afx/WinApp.h"
#include "host/gdi/gdi.h"
#include "host/kernel/resource.h"
#include "host/user/commctrl.h"

#include <cstdio>
#include <string>

IMPLEMENT_DYNAMIC(CToolBar, CWnd)

namespace {

constexpr int kEdge = 2;           // the band around the buttons
constexpr int kSeparatorWidth = 8;
// A 16 by 15 image thus makes a 23 by 22 button.
constexpr int kButtonExtra = 7;  // a button is its image plus this frame, each way
constexpr size_t kHeaderBytes = 8;   // version, width, height, count

WORD ReadU16(const BYTE* p)
{
    // Low byte first: 0x34 0x12 reads as 0x1234. Both bytes must be readable, so LoadToolBar
    // checks the size beforehand.
    return WORD(p[0] | (p[1] << 8));
}

void LogToolBar(const char* method, const std::string& text)
{
    std::fprintf(stderr, "\xE3\x80\x90%s\xE3\x80\x91%s\n", method, text.c_str());
}

} // namespace

CToolBar::~CToolBar()
{
    // The toolbar owns its bitmap and frees it here, or when LoadToolBar replaces it.
    if (m_hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_BTNFACE));
    // The width of 100 is a starting value. The height follows the current button size: 22 plus
    // two edges of 2 gives 26.
    CRect rect(0, 0, 100, m_sizeButton.cy + 2 * kEdge);
    return CWnd::Create(cls, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CToolBar::LoadToolBar(UINT nIDResource, HINSTANCE module)
{
    if (!module)
        module = AfxGetInstanceHandle();
    // A failure at any of these steps leaves data null or size 0, so the single check below covers
    // them all.
    HRSRC found = ::FindResource(module, MAKEINTRESOURCE(nIDResource), RT_TOOLBAR);
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    const auto* data = static_cast<const BYTE*>(loaded ? ::LockResource(loaded) : nullptr);
    DWORD size = found ? ::SizeofResource(module, found) : 0;
    if (!data || size < kHeaderBytes) {
        LogToolBar("CToolBar::LoadToolBar", "no toolbar resource " + std::to_string(nIDResource));
        return FALSE;
    }
    WORD version = ReadU16(data);
    WORD width = ReadU16(data + 2);
    WORD height = ReadU16(data + 4);
    WORD count = ReadU16(data + 6);
    // The size test ensures that the ids fit before they are read: 5 entries need 8 + 10 = 18
    // bytes. Extra bytes at the end are accepted.
    if (version != 1 || width == 0 || height == 0 || size < kHeaderBytes + 2u * count) {
        LogToolBar("CToolBar::LoadToolBar", "toolbar resource " + std::to_string(nIDResource) + " is damaged");
        return FALSE;
    }
    // The bitmap has the same id as the layout. It is loaded before any member changes, so a
    // failed load leaves the previous toolbar intact.
    HBITMAP bitmap = ::LoadBitmap(module, MAKEINTRESOURCE(nIDResource));
    if (!bitmap) {
        LogToolBar("CToolBar::LoadToolBar", "no bitmap " + std::to_string(nIDResource));
        return FALSE;
    }
    if (m_hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
    m_hbmImageWell = bitmap;
    m_sizeImage = CSize(width, height);
    m_sizeButton = CSize(width + kButtonExtra, height + kButtonExtra);
    m_buttons.clear();
    // Separators take no picture from the bitmap: ids 100, 0, 101 get image 0, a separator and
    // image 1. A separator keeps its width in the image field instead.
    int image = 0;
    for (WORD i = 0; i < count; ++i) {
        WORD id = ReadU16(data + kHeaderBytes + 2u * i);
        if (id == 0)
            m_buttons.push_back(CButtonInfo{0, TBBS_SEPARATOR, kSeparatorWidth});
        else
            m_buttons.push_back(CButtonInfo{id, TBBS_BUTTON, image++});
    }
    // A window that already exists keeps its width and takes the height of the new buttons.
    // Without a window, Create uses the new size later.
    if (m_hWnd) {
        CRect client;
        GetClientRect(&client);
        SetWindowPos(nullptr, 0, 0, client.Width() > 0 ? client.Width() : 100, m_sizeButton.cy + 2 * kEdge,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Invalidate();
    }
    return TRUE;
}

// Separators are skipped, so looking up 0 does not find one. With duplicate ids the first button
// wins.
int CToolBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].id == nIDFind && !(m_buttons[i].style & TBBS_SEPARATOR))
            return int(i);
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const
{
    // An index out of range gives 0, the id LoadToolBar also gives separators.
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[size_t(nIndex)].id : 0;
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    if (nIndex < 0 || nIndex >= GetCount()) {
        LogToolBar("CToolBar::GetButtonInfo", "no button " + std::to_string(nIndex));
        nID = 0;
        nStyle = TBBS_SEPARATOR;
        iImage = -1;
        return;
    }
    const CButtonInfo& button = m_buttons[size_t(nIndex)];
    nID = button.id;
    // The pressed bit is added from m_pressed and not kept in the stored style; SetButtonInfo
    // strips it for the same reason.
    nStyle = button.style | (nIndex == m_pressed ? TBBS_PRESSED : 0);
    iImage = button.image;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    if (nIndex < 0 || nIndex >= GetCount()) {
        LogToolBar("CToolBar::SetButtonInfo", "no button " + std::to_string(nIndex));
        return;
    }
    // When nStyle includes TBBS_SEPARATOR, iImage is the separator's width in pixels.
    m_buttons[size_t(nIndex)] = CButtonInfo{nID, nStyle & ~TBBS_PRESSED, iImage};
    if (m_hWnd)
        Invalidate();
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (!lpRect)
        return;
    *lpRect = RECT{};
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    // Adds up the widths of everything to the left. After a 23-wide button and a separator of 8,
    // index 2 starts at 2 + 23 + 8 = 33 and ends at 56. A bad index leaves the rectangle empty.
    int x = kEdge;
    for (int i = 0; i < nIndex; ++i) {
        const CButtonInfo& b = m_buttons[size_t(i)];
        x += (b.style & TBBS_SEPARATOR) ? b.image : m_sizeButton.cx;
    }
    const CButtonInfo& b = m_buttons[size_t(nIndex)];
    int width = (b.style & TBBS_SEPARATOR) ? b.image : m_sizeButton.cx;
    *lpRect = RECT{x, kEdge, x + width, kEdge + m_sizeButton.cy};
}

int CToolBar::ButtonAt(CPoint point) const
{
    for (int i = 0; i < GetCount(); ++i) {
        CRect r;
        GetItemRect(i, &r);
        // PtInRect leaves out the right and bottom edges, so a point on the border of two buttons
        // belongs to the right one.
        if (!(m_buttons[size_t(i)].style & TBBS_SEPARATOR) && r.PtInRect(point))
            return i;
    }
    return -1;
}

// Returns the command id under the point, or -1 for gaps, separators and a null pTI. The callback
// text makes the tooltip ask for its wording when it is shown.
INT_PTR CToolBar::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    int index = ButtonAt(point);
    if (index < 0 || !pTI)
        return -1;
    GetItemRect(index, &pTI->rect);
    pTI->hwnd = m_hWnd;
    pTI->uId = m_buttons[size_t(index)].id;
    pTI->lpszText = LPSTR_TEXTCALLBACKA;
    return INT_PTR(m_buttons[size_t(index)].id);
}

void CToolBar::Paint(HDC dc) const
{
    CRect client;
    GetClientRect(&client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    HDC images = ::CreateCompatibleDC(dc);
    // The old object is selected back before the DC is deleted, since a bitmap still selected into
    // a DC cannot be freed.
    HGDIOBJ old = ::SelectObject(images, m_hbmImageWell);
    for (int i = 0; i < GetCount(); ++i) {
        const CButtonInfo& b = m_buttons[size_t(i)];
        RECT r;
        GetItemRect(i, &r);
        if (b.style & TBBS_SEPARATOR) {
            // A line two pixels wide in the middle: a separator from 25 to 33 gets it from 28 to
            // 30.
            RECT line{(r.left + r.right) / 2 - 1, r.top + 2, (r.left + r.right) / 2 + 1, r.bottom - 2};
            ::DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
            continue;
        }
        bool pressed = i == m_pressed;
        RECT edge = r;
        ::DrawEdge(dc, &edge, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        // A pressed button moves its picture one pixel right and down. The pictures lie side by
        // side in the bitmap, so image 2 of width 16 starts at x = 32.
        int shift = pressed ? 1 : 0;
        if (m_hbmImageWell)
            ::BitBlt(dc, r.left + kButtonExtra / 2 + shift, r.top + kButtonExtra / 2 + shift, m_sizeImage.cx,
                     m_sizeImage.cy, images, b.image * m_sizeImage.cx, 0, SRCCOPY);
    }
    ::SelectObject(images, old);
    ::DeleteDC(images);
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Meaningful just for the mouse messages; for others lParam holds something else and point
    // goes unused.
    CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint run even without a DC to draw on, since they mark the area as
        // painted; otherwise WM_PAINT would keep coming.
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        if (dc)
            Paint(dc);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the background as erased, because Paint fills the whole client area itself and a
        // separate erase would flicker.
        return 1;
    case WM_LBUTTONDOWN:
        m_pressed = ButtonAt(point);
        if (m_pressed >= 0) {
            // With the capture, the button-up message arrives here even when the mouse has left
            // the toolbar.
            SetCapture();
            Invalidate();
        }
        return 0;
    case WM_LBUTTONUP: {
        // The index is copied and cleared before the calls below, so code they trigger sees no
        // button held. A release without a press here is ignored.
        int pressed = m_pressed;
        m_pressed = -1;
        if (pressed < 0)
            return 0;
        ReleaseCapture();
        Invalidate();
        HWND owner = ::GetParent(m_hWnd);
        // Releasing over another spot cancels the click. The command goes out last, after the
        // button is drawn as released on the next paint request, with this window as its sender.
        if (ButtonAt(point) == pressed && owner)
            ::SendMessage(owner, WM_COMMAND, MAKEWPARAM(WORD(m_buttons[size_t(pressed)].id), 0),
                          reinterpret_cast<LPARAM>(m_hWnd));
        return 0;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
