/*
 * Keeps a row of image buttons for a dialog and turns the owner's mouse messages into button
 * states and posted WM_COMMANDs. AddButton fills the next slot, MoveTo gives the slots their
 * places, and the mouse handlers find a button through IndexAt and set its state through Change,
 * which invalidates it in the owner. The owner paints in two calls: BeginPaint cuts the visible
 * buttons out of the clipping while the background is drawn, then Paint lifts that and draws them.
 */
#include "uikit/skin/SysButtonBar.h"

#include "host/gdi/afx/DC.h"
#include "platform/log/LogFile.h"
#include "uikit/skin/SkinConfig.h"

CSysButtonBar::CSysButtonBar() = default;

// A slot counts only once m_nCount is raised at the end, so a missing key or image adds nothing
// and the next call reuses the slot.
BOOL CSysButtonBar::AddButton(UINT commandId, LPCSTR section, LPCSTR key, CWnd* owner, int hitCode)
{
    if (m_nCount >= kMaxButtons) {
        TheLog().Printf("【CSysButtonBar::AddButton】the bar is full (%d buttons)", m_nCount);
        return FALSE;
    }
    CString value;
    if (!SkinReadString(section, key, nullptr, value))
        return FALSE;
    Button& button = m_buttons[m_nCount];
    if (!SkinLoadImage(button.m_image, value))
        return FALSE;
    SIZE size{};
    button.m_image.GetSize(&size);
    button.m_nCommand = commandId;
    // The strip holds the four state frames side by side: an 84 x 20 image gives a 21 x 20 button.
    // A new button sits at 0,0 until MoveTo runs.
    button.m_rect = RECT{0, 0, size.cx / 4, size.cy};
    button.m_bVisible = TRUE;
    button.m_bUseSecond = FALSE;
    button.m_nState = kNormal;
    button.m_nHitCode = hitCode;
    if (owner)
        m_pOwner = owner;
    ++m_nCount;
    return TRUE;
}

void CSysButtonBar::RemoveAll()
{
    for (int i = 0; i < m_nCount; ++i) {
        Button& b = m_buttons[i];
        b.m_image.DeleteObject();
        // A second image left here would pass to the button later added in this slot, as AddButton
        // does not clear it.
        b.m_second.DeleteObject();
        b.m_bUseSecond = FALSE;
        b.m_nState = kNormal;
    }
    m_nCount = 0;
    m_bPressed = FALSE;
}

void CSysButtonBar::ShowButton(int showCommand, int index)
{
    if (Valid(index))
        m_buttons[index].m_bVisible = showCommand == SW_SHOW;
}

void CSysButtonBar::GetBarRect(RECT* out) const
{
    if (!out)
        return;
    *out = RECT{};
    if (m_nCount == 0)
        return;
    // Spans the first to the last slot as MoveTo laid them out, hidden buttons included.
    out->left = m_buttons[0].m_rect.left;
    out->top = m_buttons[0].m_rect.top;
    out->right = m_buttons[m_nCount - 1].m_rect.right;
    out->bottom = m_buttons[m_nCount - 1].m_rect.bottom;
}

void CSysButtonBar::MoveTo(int x, int y)
{
    for (int i = 0; i < m_nCount; ++i) {
        RECT& r = m_buttons[i].m_rect;
        const int w = r.right - r.left;
        const int h = r.bottom - r.top;
        // With x at 100 and two buttons 21 wide, the left edges are 100 and 122, one pixel of
        // spacing between them. Hidden buttons keep their place.
        r = RECT{x, y, x + w, y + h};
        x += w + m_nSpacing;
    }
}

int CSysButtonBar::IndexAt(int x, int y) const
{
    const POINT point{x, y};
    for (int i = 0; i < m_nCount; ++i)
        if (m_buttons[i].m_bVisible && PtInRect(&m_buttons[i].m_rect, point))
            return i;
    return -1;
}

int CSysButtonBar::HitTest(int x, int y) const
{
    const int index = IndexAt(x, y);
    return index < 0 ? kNoHit : m_buttons[index].m_nHitCode;
}

void CSysButtonBar::Change(int index, int state)
{
    if (!Valid(index) || m_buttons[index].m_nState == state)
        return;
    m_buttons[index].m_nState = state;
    if (m_pOwner && m_pOwner->GetSafeHwnd())
        m_pOwner->InvalidateRect(&m_buttons[index].m_rect, FALSE);
}

BOOL CSysButtonBar::OnNcLButtonDown(int, int x, int y)
{
    const int index = IndexAt(x, y);
    m_bPressed = index >= 0;
    if (index < 0)
        return FALSE;
    Change(index, kPressed);
    return TRUE;
}

BOOL CSysButtonBar::OnNcLButtonUp(int, int x, int y)
{
    // A press that began off the bar, or was dragged off it, posts nothing.
    const BOOL wasPressed = m_bPressed;
    m_bPressed = FALSE;
    const int index = IndexAt(x, y);
    if (index < 0)
        return FALSE;
    Change(index, kNormal);
    // Posted rather than sent, so the command runs after this handler has returned, even when it
    // closes the owner.
    if (wasPressed && m_pOwner && m_pOwner->GetSafeHwnd())
        m_pOwner->PostMessage(WM_COMMAND, m_buttons[index].m_nCommand, 0);
    return TRUE;
}

BOOL CSysButtonBar::OnNcMouseMove(int, int x, int y)
{
    const int index = IndexAt(x, y);
    // Off the bar index is -1, so every button that is not disabled goes back to normal.
    for (int i = 0; i < m_nCount; ++i)
        if (i != index && m_buttons[i].m_nState != kNormal && m_buttons[i].m_nState != kDisabled)
            Change(i, kNormal);
    if (index < 0)
        return FALSE;
    if (m_buttons[index].m_nState != kDisabled)
        Change(index, m_bPressed ? kPressed : kHover);
    return TRUE;
}

int CSysButtonBar::GetState(int index) const
{
    return Valid(index) ? m_buttons[index].m_nState : -1;
}

void CSysButtonBar::SetState(int state, int index)
{
    // The state comes before the index here, unlike in Change; both are ints, so swapped arguments
    // still compile.
    if (Valid(index) && state >= kNormal && state <= kDisabled)
        Change(index, state);
}

BOOL CSysButtonBar::SetSecondImage(HBITMAP bitmap, int index)
{
    if (!Valid(index) || !bitmap)
        return FALSE;
    m_buttons[index].m_second.DeleteObject();
    return m_buttons[index].m_second.Attach(bitmap);
}

BOOL CSysButtonBar::SetSecondImage(LPCSTR value, int index)
{
    if (!Valid(index) || !value)
        return FALSE;
    return SkinLoadImage(m_buttons[index].m_second, CString(value));
}

void CSysButtonBar::UseSecondImage(BOOL use, int index)
{
    if (!Valid(index) || !m_buttons[index].m_second.GetSafeHandle())
        return;
    m_buttons[index].m_bUseSecond = use;
    if (m_pOwner && m_pOwner->GetSafeHwnd())
        m_pOwner->InvalidateRect(&m_buttons[index].m_rect, FALSE);
}

void CSysButtonBar::BeginPaint(CDC* dc)
{
    // Saved before the clipping changes so that Paint can undo it on the same device context; only
    // one saved level is held.
    m_nSavedDC = dc->SaveDC();
    for (int i = 0; i < m_nCount; ++i)
        if (m_buttons[i].m_bVisible)
            dc->ExcludeClipRect(&m_buttons[i].m_rect);
}

void CSysButtonBar::Paint(CDC* dc)
{
    if (m_nSavedDC != -1) {
        dc->RestoreDC(m_nSavedDC);
        m_nSavedDC = -1;
    }
    for (int i = 0; i < m_nCount; ++i) {
        const Button& b = m_buttons[i];
        if (!b.m_bVisible)
            continue;
        CKQBitmap& image = const_cast<CKQBitmap&>(b.m_bUseSecond && b.m_second.GetSafeHandle() ? b.m_second : b.m_image);
        const int w = b.m_rect.right - b.m_rect.left;
        const int h = b.m_rect.bottom - b.m_rect.top;
        // A button 21 wide in state kDisabled (3) reads from x 63. The second image is cut by the
        // same width, so its frames must match those of the first.
        const POINT src{b.m_nState * w, 0};
        const SIZE frame{w, h};  // a source origin is used only with its size
        image.Draw(dc, b.m_rect.left, b.m_rect.top, w, h, 0, &src, nullptr, &frame);
    }
}
