// A popup-menu row: its values, its state table and its painting.

#include "odctrl/popups/ODMenuItem.h"

#include "odctrl/core/ODSkinImage.h"
#include "uikit/images/MemImageList.h"

#include <cstring>

// Keeps one row's values and paints the row from them. Setters return the value they replace,
// apart from SetFont, and those taking a slot, state or colour row reject indexes out of range.
// The checked and enabled flags feed m_state through ApplyIdleState, and m_state then selects the
// colours and skin-image frames in Draw. Painting runs from back to front: fill, background image,
// frame, left image, text, right image. In each slot a non-empty skin image wins over an
// image-list index.
CODMenuItem::CODMenuItem()
{
    // NO_COLOR means that the part is not painted, or for text that the DC's colour stays. By
    // default only a hovered row has a fill and a frame.
    for (auto& row : m_colors)
        for (COLORREF& c : row)
            c = NO_COLOR;
    m_colors[ROW_BACK][STATE_HOVER] = RGB(49, 106, 197);
    m_colors[ROW_FRAME][STATE_HOVER] = RGB(49, 106, 197);
    m_colors[ROW_TEXT][STATE_HOVER] = RGB(255, 255, 255);
    // Read once here, so a later change of the system colours does not reach existing items.
    m_colors[ROW_TEXT][STATE_DISABLED] = ::GetSysColor(COLOR_BTNSHADOW);
    // A positive lfHeight asks for the cell height, internal leading included, not the character
    // height.
    m_font.lfHeight = 12;
    std::strcpy(m_font.lfFaceName, "宋体");
}

std::string CODMenuItem::SetText(const std::string& text)
{
    std::string old = m_text;
    m_text = text;
    return old;
}

std::string CODMenuItem::SetTip(const std::string& tip)
{
    std::string old = m_tip;
    m_tip = tip;
    return old;
}

void CODMenuItem::SetFont(const LOGFONT* font)
{
    if (font)
        m_font = *font;
}

void CODMenuItem::GetFont(LOGFONT* font) const
{
    if (font)
        *font = m_font;
}

UINT CODMenuItem::SetID(UINT id)
{
    const UINT old = m_id;
    m_id = id;
    return old;
}

int CODMenuItem::SetState(int state)
{
    // Only the range is checked, not the flags: a disabled item can be put into STATE_HOVER.
    if (state < 0 || state >= STATE_COUNT)
        return -1;
    const int old = m_state;
    m_state = state;
    return old;
}

// Clearing a flag must show the item as it now is: a hover in progress is left to the window.
void CODMenuItem::ApplyIdleState()
{
    // Disabling overrides even a hover. Enabling a checked item moves it from STATE_DISABLED to
    // STATE_CHECKED through IdleState.
    if (!m_enabled)
        m_state = STATE_DISABLED;
    else if (m_state != STATE_HOVER)
        m_state = IdleState();
}

BOOL CODMenuItem::SetChecked(BOOL checked)
{
    const BOOL old = m_checked;
    m_checked = checked ? TRUE : FALSE;
    ApplyIdleState();
    return old;
}

BOOL CODMenuItem::SetEnabled(BOOL enabled)
{
    const BOOL old = m_enabled;
    m_enabled = enabled ? TRUE : FALSE;
    ApplyIdleState();
    return old;
}

BOOL CODMenuItem::SetDirectCommand(BOOL direct)
{
    const BOOL old = m_directCommand;
    m_directCommand = direct;
    return old;
}

CMemImageList* CODMenuItem::SetImageList(CMemImageList* list)
{
    CMemImageList* old = m_imageList;
    // Only the pointer is kept and nothing here frees it, so the list must outlive its use by the
    // item.
    m_imageList = list;
    return old;
}

CODSkinImage* CODMenuItem::SetImage(int slot, CODSkinImage* image)
{
    if (slot < 0 || slot >= SLOT_COUNT)
        return nullptr;
    CODSkinImage* old = m_image[slot];
    m_image[slot] = image;
    return old;
}

CODSkinImage* CODMenuItem::GetImage(int slot) const
{
    return (slot < 0 || slot >= SLOT_COUNT) ? nullptr : m_image[slot];
}

WORD CODMenuItem::SetImageIndex(int slot, WORD index)
{
    if (slot < 0 || slot >= SLOT_COUNT)
        return NO_INDEX;
    const WORD old = m_imageIndex[slot];
    m_imageIndex[slot] = index;
    return old;
}

WORD CODMenuItem::GetImageIndex(int slot) const
{
    return (slot < 0 || slot >= SLOT_COUNT) ? NO_INDEX : m_imageIndex[slot];
}

COLORREF CODMenuItem::SetColor(COLORREF color, int row, int state)
{
    // COLORREF(-1) has the same value as NO_COLOR, so the result alone does not tell a bad index
    // from an unset colour.
    if (row < 0 || row >= ROW_COUNT || state < 0 || state >= STATE_COUNT)
        return COLORREF(-1);
    const COLORREF old = m_colors[row][state];
    m_colors[row][state] = color;
    return old;
}

COLORREF CODMenuItem::GetColor(int row, int state) const
{
    if (row < 0 || row >= ROW_COUNT || state < 0 || state >= STATE_COUNT)
        return COLORREF(-1);
    return m_colors[row][state];
}

void CODMenuItem::Outline(CDC* dc, const RECT& r, COLORREF color)
{
    // The right and bottom edges are exclusive: a row from 0 to 100 gets its right line at x = 99.
    // The old pen is selected back before the delete, because a pen must not be deleted while
    // selected into a DC.
    HDC hdc = dc->GetSafeHdc();
    HPEN pen = ::CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = ::SelectObject(hdc, pen);
    ::MoveToEx(hdc, r.left, r.top, nullptr);
    ::LineTo(hdc, r.right - 1, r.top);
    ::LineTo(hdc, r.right - 1, r.bottom - 1);
    ::LineTo(hdc, r.left, r.bottom - 1);
    ::LineTo(hdc, r.left, r.top);
    ::SelectObject(hdc, old);
    ::DeleteObject(pen);
}

void CODMenuItem::Draw(CDC* dc, const RECT* row, int imageColWidth, int textGap, int rightColWidth)
{
    if (!dc || !row)
        return;
    const RECT r = *row;
    // Indexes the colour table unchecked; SetState and ApplyIdleState keep it below STATE_COUNT.
    const int s = m_state;
    if (m_colors[ROW_BACK][s] != NO_COLOR)
        dc->FillSolidRect(&r, m_colors[ROW_BACK][s]);
    // A skin image is given the whole row and the state; a list image goes to the row's top left
    // corner and is the same in every state.
    if (m_image[SLOT_BACK] && !m_image[SLOT_BACK]->IsEmpty())
        m_image[SLOT_BACK]->Draw(dc, &r, s);
    else if (m_imageList && m_imageIndex[SLOT_BACK] != NO_INDEX)
        m_imageList->Draw(dc, m_imageIndex[SLOT_BACK], r.left, r.top, 1);
    if (m_colors[ROW_FRAME][s] != NO_COLOR)
        Outline(dc, r, m_colors[ROW_FRAME][s]);
    DrawLeftImage(dc, r, imageColWidth);
    DrawText(dc, r, imageColWidth, textGap, rightColWidth);
    DrawRightImage(dc, r, rightColWidth);
}

void CODMenuItem::DrawLeftImage(CDC* dc, const RECT& r, int imageColWidth)
{
    const int rowHeight = r.bottom - r.top;
    CODSkinImage* image = m_image[SLOT_LEFT];
    if (image && !image->IsEmpty()) {
        const SIZE size = image->GetFrameSize();
        // Centred in the column, then moved one pixel: with r.left 0, a column of 24 and an image
        // 16 wide, x is 4 + 1 = 5. y is found likewise from the row height.
        const int x = r.left + (imageColWidth - size.cx) / 2 + 1;
        const int y = r.top + (rowHeight - size.cy) / 2 + 1;
        const RECT box{x, y, x + size.cx, y + size.cy};
        image->Draw(dc, &box, m_state);
        const COLORREF frame = m_colors[ROW_IMAGE_FRAME][m_state];
        // The frame lies one pixel outside the image: for a box from x = 5 to 21 its vertical
        // lines are at 4 and 21.
        if (frame != NO_COLOR) {
            // A frame round the image, not a fill over it: the null brush leaves the inside alone.
            HDC hdc = dc->GetSafeHdc();
            HPEN pen = ::CreatePen(PS_SOLID, 1, frame);
            HGDIOBJ old = ::SelectObject(hdc, pen);
            HGDIOBJ oldBrush = ::SelectObject(hdc, ::GetStockObject(NULL_BRUSH));
            ::Rectangle(hdc, box.left - 1, box.top - 1, box.right + 1, box.bottom + 1);
            ::SelectObject(hdc, oldBrush);
            ::SelectObject(hdc, old);
            ::DeleteObject(pen);
        }
        return;
    }
    if (!m_imageList || m_imageIndex[SLOT_LEFT] == NO_INDEX)
        return;
    const int x = r.left + (imageColWidth - m_imageList->GetItemWidth()) / 2 + 1;
    const int y = r.top + (rowHeight - m_imageList->GetItemHeight()) / 2 + 1;
    m_imageList->Draw(dc, m_imageIndex[SLOT_LEFT], x, y, 1);
}

void CODMenuItem::DrawText(CDC* dc, const RECT& r, int imageColWidth, int textGap, int rightColWidth)
{
    if (m_text.empty())
        return;
    // What the two image columns leave: a row from 0 to 200 with columns of 24 and 16 and a gap of
    // 6 gives 30 to 184. Longer text is clipped without an ellipsis, and since DT_NOPREFIX is not
    // set, an ampersand underlines the next character.
    RECT box{r.left + imageColWidth + textGap, r.top + 1, r.right - rightColWidth, r.bottom - 1};
    HDC hdc = dc->GetSafeHdc();
    HFONT font = ::CreateFontIndirect(&m_font);
    // If the font cannot be created, the text is drawn in whatever font the DC holds.
    HGDIOBJ oldFont = font ? ::SelectObject(hdc, font) : nullptr;
    // The flag outranks the state here, so a disabled item keeps its disabled text colour even
    // while m_state is STATE_HOVER.
    const COLORREF color = m_enabled ? m_colors[ROW_TEXT][m_state] : m_colors[ROW_TEXT][STATE_DISABLED];
    const COLORREF oldColor = ::GetTextColor(hdc);
    if (color != NO_COLOR)
        ::SetTextColor(hdc, color);
    const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    ::DrawText(hdc, m_text.c_str(), int(m_text.size()), &box, DT_SINGLELINE | DT_VCENTER);
    ::SetBkMode(hdc, oldMode);
    ::SetTextColor(hdc, oldColor);
    if (font) {
        ::SelectObject(hdc, oldFont);
        ::DeleteObject(font);
    }
}

void CODMenuItem::DrawRightImage(CDC* dc, const RECT& r, int rightColWidth)
{
    const int rowHeight = r.bottom - r.top;
    CODSkinImage* image = m_image[SLOT_RIGHT];
    if (image && !image->IsEmpty()) {
        const SIZE size = image->GetFrameSize();
        // Worked out from the right edge: with r.right 200, a column of 16 and an image 8 wide,
        // right is 200 - 4 - 1 = 195 and the box starts at 187.
        const int right = r.right - (rightColWidth - size.cx) / 2 - 1;
        const int y = r.top + (rowHeight - size.cy) / 2 + 1;
        const RECT box{right - size.cx, y, right, y + size.cy};
        image->Draw(dc, &box, m_state);
        return;
    }
    if (!m_imageList || m_imageIndex[SLOT_RIGHT] == NO_INDEX)
        return;
    const int w = m_imageList->GetItemWidth();
    // Gives the same position as the skin image above, with the width taken off at once because
    // the list draws from the left edge.
    const int x = r.right - (rightColWidth - w) / 2 - 1 - w;
    const int y = r.top + (rowHeight - m_imageList->GetItemHeight()) / 2 + 1;
    m_imageList->Draw(dc, m_imageIndex[SLOT_RIGHT], x, y, 1);
}
