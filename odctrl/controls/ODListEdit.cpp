#include "odctrl/controls/ODListEdit.h"

#include <string>

void ODLCFinishInPlaceEdit(CWnd* editor, ODLCInPlaceEnd& state)
{
    if (state.ended || editor == nullptr || editor->m_hWnd == nullptr)
        return;
    state.ended = TRUE;
    CString text;
    editor->GetWindowText(text);
    const std::string final(static_cast<LPCTSTR>(text));
    ODLCEditEnd rec{};
    rec.hdr.hwndFrom = editor->m_hWnd;
    rec.hdr.idFrom = UINT_PTR(editor->GetDlgCtrlID());
    rec.hdr.code = UINT(ODLC_NOTIFY_EDITEND);
    rec.row = state.row;
    rec.column = state.column;
    rec.button = state.button;
    rec.sender = editor->m_hWnd;
    rec.lastKey = state.lastKey;
    rec.text = final.c_str();
    HWND owner = ::GetWindow(editor->m_hWnd, GW_OWNER);
    if (owner == nullptr)
        owner = ::GetParent(editor->m_hWnd);
    if (owner != nullptr)
        ::SendMessage(owner, WM_NOTIFY, WPARAM(rec.hdr.idFrom), reinterpret_cast<LPARAM>(&rec));
    editor->PostMessage(WM_CLOSE, 0, 0);
}

CODListEdit::CODListEdit(int row, int column, BOOL button)
{
    m_end.row = row;
    m_end.column = column;
    m_end.button = button;
}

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
            m_end.lastKey = UINT(wParam);
            ODLCFinishInPlaceEdit(this, m_end);
            if (CWnd* parent = GetParent())
                parent->SetFocus();
            return 0;
        }
        break;
    case WM_SYSCHAR:
        return 0;
    case WM_KILLFOCUS: {
        LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        ODLCFinishInPlaceEdit(this, m_end);
        return r;
    }
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

void CODListEdit::PostNcDestroy()
{
    delete this;
}
