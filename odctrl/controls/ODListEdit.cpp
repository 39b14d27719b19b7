#include "odctrl/controls/ODListEdit.h"

CODListEdit::CODListEdit(int row, int column, BOOL button) : m_nRow(row), m_nColumn(column), m_bButton(button) {}

void CODListEdit::StartEdit(UINT key)
{
    const int length = GetWindowTextLength();
    if (key == VK_LBUTTON || key == VK_RETURN) {
        SetSel(length, -1);
    } else if (key == VK_BACK) {
        SetSel(length, -1);
        SendMessage(WM_CHAR, VK_BACK, 0);
    } else if (key == VK_TAB || key == VK_SPACE || (key >= VK_PRIOR && key <= VK_DOWN)) {
        SetSel(0, -1);
    } else {
        SetSel(0, -1);
        SendMessage(WM_CHAR, key, 0);
    }
}

LRESULT CODListEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE) {
            m_nLastKey = UINT(wParam);
            EndEdit();
            if (CWnd* parent = GetParent())
                parent->SetFocus();
            return 0;
        }
        break;
    case WM_SYSCHAR:
        return 0;
    case WM_KILLFOCUS: {
        LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        EndEdit();
        return r;
    }
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

// Once: the owner gets the final text, then the editor closes after the current message.
void CODListEdit::EndEdit()
{
    if (m_bEnded || m_hWnd == nullptr)
        return;
    m_bEnded = TRUE;
    CString text;
    GetWindowText(text);
    std::string final(static_cast<LPCTSTR>(text));
    ODLCEditEnd rec{};
    rec.hdr.hwndFrom = m_hWnd;
    rec.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    rec.hdr.code = UINT(ODLC_NOTIFY_EDITEND);
    rec.row = m_nRow;
    rec.column = m_nColumn;
    rec.button = m_bButton;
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

void CODListEdit::PostNcDestroy()
{
    delete this;
}
