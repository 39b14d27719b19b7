/*
 * Holds the parts of the standard control classes that need more than one message call: text
 * fetched into sized buffers, and owner-draw requests turned into virtual calls. A request
 * reflected by the parent arrives in OnChildNotify, which calls the matching virtual method and
 * reports it handled, or hands other messages to CWnd. The default virtual methods do nothing, so
 * a subclass overrides those it needs.
 */
#include "host/afx/ListControls.h"
#include "host/afx/StdControls.h"

#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace {

// The owner-draw requests a list-like control takes itself; FALSE for the others.
template <class Control>
BOOL OwnerDrawRequest(Control* control, UINT message, LPARAM lParam, LRESULT* pResult)
{
    // A template, because CListBox and CComboBox have the same four methods but declare them
    // separately.
    switch (message) {
    case WM_DRAWITEM:
        control->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        break;
    case WM_MEASUREITEM:
        control->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        break;
    case WM_COMPAREITEM: {
        // The comparison result is the answer itself, a negative, zero or positive order, so this
        // case returns before the shared TRUE is stored.
        int order = control->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        if (pResult)
            *pResult = order;
        return TRUE;
    }
    case WM_DELETEITEM:
        control->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        break;
    default:
        return FALSE;
    }
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}

} // namespace

void CButton::DrawItem(LPDRAWITEMSTRUCT)
{
}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Owner drawing is the sole request taken here; a button has no items to measure, compare or
    // delete.
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}

void CStatic::DrawItem(LPDRAWITEMSTRUCT)
{
}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}

int CEdit::GetLine(int nIndex, LPTSTR buffer, int nMaxLength) const
{
    // EM_GETLINE reads the buffer's capacity from its first WORD, so a buffer too small for that
    // is refused. The count of copied characters is returned and no closing zero is added.
    if (!buffer || nMaxLength < int(sizeof(WORD)))
        return 0;
    // Clamped because the capacity must fit a WORD: 70000 would otherwise wrap to 4464.
    WORD room = WORD(nMaxLength > 0xFFFF ? 0xFFFF : nMaxLength);
    std::memcpy(buffer, &room, sizeof(room));
    return int(::SendMessage(m_hWnd, EM_GETLINE, WPARAM(nIndex), reinterpret_cast<LPARAM>(buffer)));
}

void CListBox::GetText(int nIndex, CString& text) const
{
    // Emptied first, so a bad index leaves an empty string and not the caller's old text.
    text.Empty();
    int length = GetTextLen(nIndex);
    if (length == LB_ERR)
        return;
    // One extra byte for the closing zero, which the reported length leaves out.
    std::vector<char> buffer(size_t(length) + 1, '\0');
    GetText(nIndex, buffer.data());
    text = buffer.data();
}

UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
    DWORD answer = DWORD(::SendMessage(m_hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)));
    // The low word of the answer is the nearest item, the high word is nonzero when the point lies
    // outside the client area.
    bOutside = HIWORD(answer) != 0;
    return LOWORD(answer);
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT)
{
}

void CListBox::MeasureItem(LPMEASUREITEMSTRUCT)
{
}

int CListBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    // Zero means "equal", so without an override the items have no order of their own.
    return 0;
}

void CListBox::DeleteItem(LPDELETEITEMSTRUCT)
{
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (OwnerDrawRequest(this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

void CComboBox::GetLBText(int nIndex, CString& text) const
{
    // Works as CListBox::GetText does, with CB_ERR marking a bad index.
    text.Empty();
    int length = GetLBTextLen(nIndex);
    if (length == CB_ERR)
        return;
    std::vector<char> buffer(size_t(length) + 1, '\0');
    GetLBText(nIndex, buffer.data());
    text = buffer.data();
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT)
{
}

void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT)
{
}

int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    return 0;
}

void CComboBox::DeleteItem(LPDELETEITEMSTRUCT)
{
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (OwnerDrawRequest(this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
