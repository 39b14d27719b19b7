// The list box's rows: its own text rows in the skin's colours, or DrawItem per row.

#include "odctrl/controls/ODListBox.h"

#include "uikit/images/MemImageList.h"

#include <cstring>

void CODListBox::OnDraw(CDC* dc)
{
    if (dc == nullptr || !GetRedraw())
        return;
    RECT client{};
    GetClientRect(&client);
    const POINT pos = GetDeviceScrollPosition();
    ::OffsetRect(&client, pos.x, pos.y);
    const COLORREF oldText = dc->GetTextColor();
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    if (GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))
        DrawOwnerRows(dc, client);
    else
        DrawTextRows(dc, client);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
}

void CODListBox::DrawOwnerRows(CDC* dc, const RECT& client)
{
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = UINT(GetDlgCtrlID());
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = m_hWnd;
    dis.hDC = dc->GetSafeHdc();
    dis.rcItem = client;
    if (m_nExtent > 0)
        dis.rcItem.right = dis.rcItem.left + m_nExtent;
    DrawItem(&dis);
    for (int i = std::max(GetTopIndex(), 0); i < GetCount(); ++i) {
        RECT r{};
        if (!GetItemRect(i, &r, TRUE))
            break;
        const ODLISTITEM* item = m_items.At(i);
        dis.itemAction = ODA_SELECT;
        dis.itemID = UINT(i);
        dis.itemData = item->data;
        dis.itemState = (m_items.IsSelected(i) ? ODS_SELECTED : 0) | (i == m_nCurrent ? ODS_HOTLIGHT : 0);
        dis.rcItem = r;
        DrawItem(&dis);
    }
}

void CODListBox::DrawTextRows(CDC* dc, const RECT& client)
{
    const COLORREF none = COLORREF(0xFFFFFFFF);
    // The background picture stands still behind the rows: client is the view in canvas terms.
    if (HasBackground())
        DrawBackground(dc, &client);
    else if (m_colors[CLR_NORMALBK] != none)
        dc->FillSolidRect(&client, m_colors[CLR_NORMALBK]);
    HFONT font = ::CreateFontIndirect(&m_font);
    HGDIOBJ oldFont = ::SelectObject(dc->GetSafeHdc(), font);
    for (int i = std::max(GetTopIndex(), 0); i < GetCount(); ++i) {
        RECT r{};
        if (!GetItemRect(i, &r, TRUE))
            break;
        const ODLISTITEM* item = m_items.At(i);
        r.left += m_nIndent;
        RECT text = r;
        const int oldMode = dc->GetBkMode();
        if (DrawItemImage(dc, i, &text, m_items.IsSelected(i) ? CMemImageList::kFocused : 0)) {
            // The fill starts after the image; text over the image is drawn transparently.
            r.left += m_pImageList->GetItemWidth() + 2;
            if (item->imagePos == 1)
                dc->SetBkMode(TRANSPARENT);
        }
        if (item->mask & OD_LIF_TEXT) {
            const int look = RowLook(i);
            const COLORREF back = m_colors[look == CLR_SELTEXT ? CLR_SELBK : CLR_NORMALBK];
            if (back != none)
                dc->FillSolidRect(&r, back);
            dc->SetTextColor(m_colors[look]);
            if (item->text != nullptr)
                dc->DrawText(item->text, int(std::strlen(item->text)), &text, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
        }
        dc->SetBkMode(oldMode);
    }
    ::SelectObject(dc->GetSafeHdc(), oldFont);
    ::DeleteObject(font);
}

int CODListBox::RowLook(int row) const
{
    // In a drop-down the current row (under the pointer or moved to with the keys) is the
    // highlighted one, and it is the selection. A list on its own shows its selection, and the
    // row under the pointer in the hot colour.
    if (m_bHoverSelects)
        return row == m_nCurrent ? CLR_SELTEXT : CLR_NORMALTEXT;
    if (m_items.IsSelected(row))
        return CLR_SELTEXT;
    return row == m_nCurrent ? CLR_HOTTEXT : CLR_NORMALTEXT;
}

BOOL CODListBox::DrawItemImage(CDC* dc, int index, RECT* r, UINT flags)
{
    const ODLISTITEM* item = m_items.At(index);
    if (dc == nullptr || r == nullptr || item == nullptr || !(item->mask & OD_LIF_IMAGE) || item->image < 0 ||
        m_pImageList == nullptr || item->image >= m_pImageList->GetCount())
        return FALSE;
    if (item->imagePos != 0 && item->imagePos != 1)
        return FALSE;
    m_pImageList->Draw(dc->GetSafeHdc(), item->image, r->left, r->top, flags);
    if (item->imagePos == 0)
        r->left += m_pImageList->GetItemWidth() + 2;
    return TRUE;
}
