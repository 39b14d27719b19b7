#include "odctrl/controls/ODListCombo.h"

#include "odctrl/controls/ODListEdit.h"

#include <string>

CODListCombo::CODListCombo(int row, int column) : m_nRow(row), m_nColumn(column) {}

void CODListCombo::StartEdit(UINT key)
{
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
        m_nLastKey = UINT(msg->wParam);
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
        EndEdit();
    return CComboBox::OnChildNotify(message, wParam, lParam, result);
}

// Once: the owner gets the final text, then the combo closes after the current message.
void CODListCombo::EndEdit()
{
    if (m_bEnded || m_hWnd == nullptr)
        return;
    m_bEnded = TRUE;
    CString text;
    GetWindowText(text);
    const std::string final(static_cast<LPCTSTR>(text));
    ODLCEditEnd rec{};
    rec.hdr.hwndFrom = m_hWnd;
    rec.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    rec.hdr.code = UINT(ODLC_NOTIFY_EDITEND);
    rec.row = m_nRow;
    rec.column = m_nColumn;
    rec.button = FALSE;
    rec.sender = m_hWnd;
    rec.lastKey = m_nLastKey;
    rec.text = final.c_str();
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (owner == nullptr)
        owner = ::GetParent(m_hWnd);
    if (owner != nullptr)
        ::SendMessage(owner, WM_NOTIFY, WPARAM(rec.hdr.idFrom), reinterpret_cast<LPARAM>(&rec));
    PostMessage(WM_CLOSE, 0, 0);
}

void CODListCombo::PostNcDestroy()
{
    delete this;
}
