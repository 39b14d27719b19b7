// The button's painting: background, border, picture, caption and focus into a double buffer.

#include "odctrl/controls/ODButton.h"

#include "odctrl/core/ODDrawSurfaces.h"
#include "uikit/images/KQMemBitmap.h"

#include <cstring>

// Paints from the back forward into a memory DC: background or parent snapshot, border, icon,
// picture, caption, focus rectangle. The state flags are refreshed first because the helpers read
// those members, not the item state. The caption rectangle starts as the whole item; LayoutPicture
// takes the picture's room from it and DrawCaption shrinks it to the text.
void CODButton::DrawItem(LPDRAWITEMSTRUCT dis)
{
    if (dis == nullptr || dis->hDC == nullptr)
        return;
    CDC* itemDC = CDC::FromHandle(dis->hDC);
    CODMemDC dc(itemDC, nullptr, FALSE);
    // GetWindowRgn copies into a region that must already exist, hence the empty one. A button
    // without a window region gets ERROR and is drawn unclipped.
    HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    if (m_hWnd != nullptr && ::GetWindowRgn(m_hWnd, shape) != ERROR)
        ::SelectClipRgn(dc, shape);
    const UINT state = dis->itemState;
    // A check box or radio button looks pressed for as long as it is checked; a push button looks
    // pressed while held down or while OpenMenu has its menu on screen.
    if (m_bCheckBox)
        m_bPressed = (state & ODS_SELECTED) != 0 || m_nCheck != 0;
    else if (m_bRadio)
        m_bPressed = (state & ODS_CHECKED) != 0 || m_nCheck != 0;
    else
        m_bPressed = (state & ODS_SELECTED) != 0 || m_bMenuOpen;
    m_bFocused = (state & ODS_FOCUS) != 0;
    m_bDisabled = (state & ODS_DISABLED) != 0;
    dc.SetBkMode(TRANSPARENT);
    // A copy, because DrawBackground may shrink it by a pixel for the black frame and DrawBorder
    // must then draw inside that frame. The caption is laid out from the untouched dis->rcItem.
    RECT item = dis->rcItem;
    if (m_bTransparent) {
        // The parent is captured only while no snapshot is held; later paints reuse it. The test
        // after it covers a capture that produced nothing, when no background is drawn.
        if (m_pSnapshot == nullptr && m_hWnd != nullptr && GetParent() != nullptr) {
            CWnd* parent = GetParent();
            CDC* parentDC = parent->GetDC();
            CaptureParentBkgnd(parentDC);
            parent->ReleaseDC(parentDC);
        }
        if (m_pSnapshot != nullptr)
            m_pSnapshot->Draw(dc, nullptr, 0, 0);
    } else {
        DrawBackground(&dc, &item);
    }
    DrawBorder(&dc, &item);
    // Room for 511 characters and the zero; GetWindowText cuts a longer caption.
    char text[512] = {};
    if (m_hWnd != nullptr)
        GetWindowText(text, int(sizeof(text)));
    RECT caption = dis->rcItem;
    const BOOL hasCaption = text[0] != '\0';
    // Slot 0 decides whether icons, and below it pictures, are drawn at all: a button with only
    // slot 1 filled shows neither.
    if (m_icons[0].icon != nullptr)
        DrawIcon(&dc, hasCaption, &dis->rcItem, &caption);
    if (HasPicture(0)) {
        dc.SetBkColor(RGB(255, 255, 255));
        DrawImage(&dc, hasCaption, &dis->rcItem, &caption);
    }
    if (hasCaption) {
        CFont font;
        font.CreateFontIndirect(&m_font);
        // The old font has to go back in before the local CFont is destroyed, since GDI does not
        // delete a font that is still selected.
        CFont* old = dc.SelectObject(&font);
        DrawCaption(&dc, text, &caption);
        dc.SelectObject(old);
    }
    if ((!m_bHoverMode || m_bHoverFocus) && m_bFocused) {
        // By now DrawCaption has cut this rectangle down to the text, so the focus mark hugs the
        // words with one pixel around them.
        RECT focus = caption;
        InflateRect(&focus, 1, 1);
        dc.DrawFocusRect(&focus);
    }
    ::SelectClipRgn(dc, nullptr);
    ::DeleteObject(shape);
}

void CODButton::DrawBackground(CDC* dc, RECT* rect)
{
    // The standard look marks the focused or default button with a black frame and hands back a
    // smaller rectangle: 0,0,80,24 becomes 1,1,79,23.
    if (!m_bHoverMode && (m_bFocused || m_bDefault)) {
        CBrush black(RGB(0, 0, 0));
        dc->FrameRect(rect, &black);
        InflateRect(rect, -1, -1);
    }
    // Mouse over or pressed wins over focus, and focus over the resting colour.
    const int index = (m_bMouseOver || m_bPressed) ? COLOR_BK_IN : (m_bFocused ? COLOR_BK_FOCUS : COLOR_BK_OUT);
    const COLORREF color = m_colors[index];
    // COLORREF(-1) stands for no colour: the face is left unfilled.
    if (color == COLORREF(-1))
        return;
    HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    if (m_hWnd != nullptr && ::GetWindowRgn(m_hWnd, shape) != ERROR) {
        HBRUSH brush = ::CreateSolidBrush(color);
        ::FillRgn(*dc, shape, brush);
        ::DeleteObject(brush);
    } else {
        dc->FillSolidRect(rect, color);
    }
    ::DeleteObject(shape);
}

void CODButton::DrawBorder(CDC* dc, RECT* rect)
{
    if (m_hWnd != nullptr && (GetStyle() & WS_BORDER) && m_colors[COLOR_SOLID_BORDER] != COLORREF(-1)) {
        HBRUSH brush = ::CreateSolidBrush(m_colors[COLOR_SOLID_BORDER]);
        HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
        if (::GetWindowRgn(m_hWnd, shape) != ERROR)
            ::FrameRgn(*dc, shape, brush, 1, 1);
        else
            ::FrameRect(*dc, rect, brush);
        ::DeleteObject(shape);
        ::DeleteObject(brush);
    }
    // A pressed button ends here, so the raised edges below are not drawn over it. In hover mode
    // the two edge colours trade places, which makes the border look sunken.
    if (m_bPressed) {
        if (m_bHoverMode && m_bHoverBorder) {
            dc->Draw3dRect(rect, m_colors[COLOR_3D_BOTTOMRIGHT], m_colors[COLOR_3D_TOPLEFT]);
        } else if (!m_bHoverMode) {
            CBrush shadow(::GetSysColor(COLOR_BTNSHADOW));
            dc->FrameRect(rect, &shadow);
        }
        return;
    }
    if (!m_bHoverMode) {
        const RECT r = *rect;
        // LineTo leaves out its end point, so the calls below pass an end one pixel beyond the
        // last one wanted. The pen is deselected before its destructor deletes it.
        auto line = [dc](int x1, int y1, int x2, int y2, int sys) {
            CPen pen(PS_SOLID, 1, ::GetSysColor(sys));
            CPen* old = dc->SelectObject(&pen);
            dc->MoveTo(x1, y1);
            dc->LineTo(x2, y2);
            dc->SelectObject(old);
        };
        // Order matters at the corners: the dark lines come after the light ones and take over the
        // bottom-left and top-right pixels.
        line(r.left, r.bottom - 1, r.left, r.top, COLOR_BTNHIGHLIGHT);
        line(r.left, r.top, r.right, r.top, COLOR_BTNHIGHLIGHT);
        line(r.left + 1, r.bottom - 2, r.left + 1, r.top + 1, COLOR_3DLIGHT);
        line(r.left + 1, r.top + 1, r.right - 1, r.top + 1, COLOR_3DLIGHT);
        line(r.left, r.bottom - 1, r.right, r.bottom - 1, COLOR_3DDKSHADOW);
        line(r.right - 1, r.top, r.right - 1, r.bottom, COLOR_3DDKSHADOW);
        line(r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2, COLOR_BTNSHADOW);
        line(r.right - 2, r.top + 1, r.right - 2, r.bottom - 1, COLOR_BTNSHADOW);
        return;
    }
    // Reached only in hover mode: the raised border appears under the mouse, and the resting
    // button stays flat.
    if (m_bMouseOver && m_bHoverBorder)
        dc->Draw3dRect(rect, m_colors[COLOR_3D_TOPLEFT], m_colors[COLOR_3D_BOTTOMRIGHT]);
}

// Slot 0 is the active picture, slot 1 the resting one. Check boxes and radio buttons ignore the
// mouse, so slot 0 means checked for them. Without a second picture slot 0 serves every state.
int CODButton::ChoosePicture() const
{
    if (m_bPressed)
        return 0;
    if (!m_bCheckBox && !m_bRadio && m_bMouseOver)
        return 0;
    // An icon or a bitmap in slot 1 is enough, so the chosen slot may be empty for the other kind;
    // DrawIcon and DrawImage test it again.
    const bool hasSecond = m_icons[1].icon != nullptr || HasPicture(1);
    return hasSecond ? 1 : 0;
}

void CODButton::LayoutPicture(BOOL hasCaption, int cx, int cy, const RECT* item, RECT* caption, POINT* at) const
{
    const RECT r = *item;
    const int centreX = r.left + (r.right - r.left - cx) / 2;
    const int centreY = r.top + (r.bottom - r.top - cy) / 2;
    switch (m_nAlign) {
    case ALIGN_LEFT:
        // With a caption the picture takes the left edge and the text gets the rest: margin 4 and
        // width 16 in an item starting at 0 put the picture at 4 and the caption at 20. Without
        // one the picture is centred.
        at->x = hasCaption ? r.left + m_margins.x : centreX;
        at->y = centreY;
        if (hasCaption)
            caption->left += m_margins.x + cx;
        break;
    case ALIGN_TOP:
        at->x = centreX;
        at->y = hasCaption ? m_margins.y : centreY;
        if (hasCaption)
            caption->top += cy;
        break;
    case ALIGN_RIGHT:
        at->x = hasCaption ? r.right - m_margins.x - cx : centreX;
        at->y = centreY;
        if (hasCaption)
            *caption = RECT{m_margins.x, caption->top, caption->right - (caption->left + m_margins.x + cx),
                            caption->bottom};
        break;
    default:
        at->x = r.left;
        at->y = r.top;
        break;
    }
    // DrawCaption applies the same shift, so picture and text move together. Check boxes and radio
    // buttons are left out because pressed also means checked there.
    if (m_bPressed && !m_bCheckBox && !m_bRadio) {
        at->x += m_pressedShift.x;
        at->y += m_pressedShift.y;
    }
}

void CODButton::DrawIcon(CDC* dc, BOOL hasCaption, const RECT* item, RECT* caption)
{
    const IconPicture& icon = m_icons[ChoosePicture()];
    if (icon.icon == nullptr)
        return;
    POINT at{};
    LayoutPicture(hasCaption, icon.width, icon.height, item, caption, &at);
    dc->DrawState(at, SIZE{icon.width, icon.height}, icon.icon, DST_ICON | (m_bDisabled ? DSS_DISABLED : DSS_NORMAL),
                  static_cast<HBRUSH>(nullptr));
}

void CODButton::DrawImage(CDC* dc, BOOL hasCaption, const RECT* item, RECT* caption)
{
    const Picture& picture = m_pictures[ChoosePicture()];
    if (picture.bitmap->IsEmpty())
        return;
    POINT at{};
    LayoutPicture(hasCaption, picture.width, picture.height, item, caption, &at);
    // The picture covers the face from the button's corner; the layout only moves the caption.
    if (picture.key != COLORREF(-1))
        picture.bitmap->DrawTransparent(*dc, nullptr, item->left, item->top);
    else
        picture.bitmap->Draw(*dc, nullptr, item->left, item->top);
}

void CODButton::DrawCaption(CDC* dc, const char* text, RECT* caption)
{
    if (m_bPressed && !m_bCheckBox && !m_bRadio)
        OffsetRect(caption, m_pressedShift.x, m_pressedShift.y);
    // DT_CALCRECT draws nothing and only resizes this copy to the wrapped text. The height is
    // needed because DT_VCENTER works for single-line text only: text 16 high in a 24-high caption
    // starts 4 down.
    RECT measured = *caption;
    dc->DrawText(text, -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    const int w = measured.right - measured.left, h = measured.bottom - measured.top;
    int left = caption->left;
    if (m_bCaptionCentred)
        left = caption->left + (caption->right - caption->left - w) / 2;
    const int top = caption->top + (caption->bottom - caption->top - h) / 2;
    RECT place{left + m_textOffset.x, top + m_textOffset.y, left + m_textOffset.x + w, top + m_textOffset.y + h};
    // Disabled wins over mouse and focus, and its grey does not come from the skin colours.
    if (m_bDisabled) {
        dc->SetTextColor(RGB(128, 128, 128));
    } else if (m_bMouseOver) {
        dc->SetTextColor(m_colors[COLOR_FG_IN]);
        dc->SetBkColor(m_colors[COLOR_BK_IN]);
    } else if (m_bFocused) {
        dc->SetTextColor(m_colors[COLOR_FG_FOCUS]);
        dc->SetBkColor(m_colors[COLOR_BK_FOCUS]);
    } else {
        dc->SetTextColor(m_colors[COLOR_FG_OUT]);
        dc->SetBkColor(m_colors[COLOR_BK_OUT]);
    }
    dc->SetBkMode(TRANSPARENT);
    dc->DrawText(text, -1, &place, DT_WORDBREAK | DT_CENTER);
    *caption = place;
}
