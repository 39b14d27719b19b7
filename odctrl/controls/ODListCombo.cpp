/*
 * Runs a combo box as the editor of one list cell. The constructor notes the cell in m_end, a
 * closing key is added there, and losing the focus hands it to ODLCFinishInPlaceEdit. The object
 * must come from new, since it deletes itself after its window is destroyed.
 */
#include "odctrl/controls/ODListCombo.h"

CODListCombo::CODListCombo(int row, int column)
{
    m_end.row = row;
    m_end.column = column;
}

void CODListCombo::StartEdit(UINT key)
{
    // CBS_DROPDOWNLIST contains this bit too, so such a combo passes although it has no edit
    // field.
    if (!(GetStyle() & CBS_DROPDOWN) || key == VK_LBUTTON || key == VK_RETURN)
        return;
    // The typed character goes where the combo takes its text: its field when it has one.
    HWND field = ::GetWindow(m_hWnd, GW_CHILD);
    ::PostMessage(field != nullptr ? field : m_hWnd, WM_CHAR, key, 0);
}

BOOL CODListCombo::PreTranslateMessage(MSG* msg)
{
    if (msg != nullptr && msg->message == WM_KEYDOWN &&
        (msg->wParam == VK_TAB || msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        // The owner taking the focus ends the edit with this key.
        m_end.lastKey = UINT(msg->wParam);
        // lastKey is set first because the focus change sends CBN_KILLFOCUS, whose handler passes
        // m_end on.
        if (CWnd* parent = GetParent())
            parent->SetFocus();
        return TRUE;
    }
    if (msg != nullptr && msg->message == WM_SYSCHAR)
        return TRUE;
    return CComboBox::PreTranslateMessage(msg);
}

LRESULT CODListCombo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETDLGCODE)
        return DLGC_WANTALLKEYS;
    return CComboBox::WindowProc(message, wParam, lParam);
}

BOOL CODListCombo::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_KILLFOCUS)
        ODLCFinishInPlaceEdit(this, m_end);
    return CComboBox::OnChildNotify(message, wParam, lParam, result);
}

void CODListCombo::PostNcDestroy()
{
    delete this;
}
