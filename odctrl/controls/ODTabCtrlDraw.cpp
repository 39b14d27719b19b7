// The tab control's default look: the page frame, tab faces with their captions, and outlines.
// Derived controls override the hooks for their own look.

#include "odctrl/controls/ODTabCtrl.h"

void CODTabCtrl::DrawMainBorder(DRAWITEMSTRUCT* dis)
{
    CDC* dc = CDC::FromHandle(dis->hDC);
    RECT r = dis->rcItem;
    ::InflateRect(&r, 2, 2);
    dc->FillSolidRect(&r, m_colors[COLOR_SEL_TAB]);
    HBRUSH frame = ::CreateSolidBrush(m_colors[COLOR_BORDER]);
    ::FrameRect(dis->hDC, &r, frame);
    ::DeleteObject(frame);
}

void CODTabCtrl::DrawItem(DRAWITEMSTRUCT* dis)
{
    CDC* dc = CDC::FromHandle(dis->hDC);
    const BOOL selected = dis->itemState != 0;
    RECT r = dis->rcItem;
    if (selected)
        r.bottom += 2;  // joins the page below
    if (!m_imgBk.IsEmpty())
        DrawTabFace(dc, r, selected ? 0 : 1);
    else
        dc->FillSolidRect(&r, GetTabColor(selected));
    char text[128] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = int(sizeof(text));
    GetItem(int(dis->itemID), &item);
    const int oldMode = ::SetBkMode(dis->hDC, TRANSPARENT);
    const COLORREF oldColor = ::SetTextColor(dis->hDC, GetTabTextColor(selected));
    RECT textRect = dis->rcItem;
    ::DrawText(dis->hDC, text, -1, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SetTextColor(dis->hDC, oldColor);
    ::SetBkMode(dis->hDC, oldMode);
}

// The face cell fitted to the tab. The image's own stretch never shrinks a cell, and a tab is often
// narrower than the cell: drawn as it is, the face would spill over the neighbours' captions.
void CODTabCtrl::DrawTabFace(CDC* dc, const RECT& r, int state)
{
    const SIZE cell = m_imgBk.GetFrameSize();
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width >= cell.cx && height >= cell.cy) {
        m_imgBk.Draw(dc, &r, state);
        return;
    }
    HDC target = dc->GetSafeHdc();
    HDC mem = ::CreateCompatibleDC(target);
    HBITMAP scratch = ::CreateCompatibleBitmap(target, cell.cx, cell.cy);
    if (mem == nullptr || scratch == nullptr) {
        ::DeleteObject(scratch);
        ::DeleteDC(mem);
        return;
    }
    HGDIOBJ old = ::SelectObject(mem, scratch);
    const RECT whole{0, 0, cell.cx, cell.cy};
    m_imgBk.Draw(CDC::FromHandle(mem), &whole, state);
    ::StretchBlt(target, r.left, r.top, width, height, mem, 0, 0, cell.cx, cell.cy, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteObject(scratch);
    ::DeleteDC(mem);
}

void CODTabCtrl::DrawItemBorder(DRAWITEMSTRUCT* dis)
{
    const BOOL selected = dis->itemState != 0;
    const RECT& r = dis->rcItem;
    HPEN pen = ::CreatePen(PS_SOLID, 1, m_colors[COLOR_BORDER]);
    HGDIOBJ old = ::SelectObject(dis->hDC, pen);
    // Left, top and right edges; a selected tab stays open towards its page.
    ::MoveToEx(dis->hDC, r.left, r.bottom + (selected ? 1 : 0), nullptr);
    ::LineTo(dis->hDC, r.left, r.top);
    ::LineTo(dis->hDC, r.right - 1, r.top);
    ::LineTo(dis->hDC, r.right - 1, r.bottom + (selected ? 1 : 0));
    ::SelectObject(dis->hDC, old);
    ::DeleteObject(pen);
}
