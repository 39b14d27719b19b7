/*
 * Runs a text field over one list cell and reports the end of editing at most once. Enter, Tab,
 * Escape and loss of focus all reach the window procedure, which calls the shared finish routine;
 * the ended flag in the shared state silences the later calls. The finish sends the text to the
 * owner while the window still exists, then posts the close that leads to the object deleting
 * itself. The optional button detours from this path: focus moving to it asks the list for a text
 * instead.
 */
#include "odctrl/controls/ODListEdit.h"

#include "odctrl/controls/ODListCtrl.h"

#include <string>

namespace {

constexpr UINT kAskForText = WM_APP + 0x62;  // posted when the "..." button took the focus

}  // namespace

void ODLCFinishInPlaceEdit(CWnd* editor, ODLCInPlaceEnd& state)
{
    if (state.ended || editor == nullptr || editor->m_hWnd == nullptr)
        return;
    // Set before the notice goes out: moving the focus to the parent after Enter raises
    // WM_KILLFOCUS, which comes back here and must not report again.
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
    // The pointer is into a local string, good only while SendMessage runs; a receiver that needs
    // the text later copies it.
    rec.text = final.c_str();
    HWND owner = ::GetWindow(editor->m_hWnd, GW_OWNER);
    if (owner == nullptr)
        owner = ::GetParent(editor->m_hWnd);
    if (owner != nullptr)
        ::SendMessage(owner, WM_NOTIFY, WPARAM(rec.hdr.idFrom), reinterpret_cast<LPARAM>(&rec));
    // Posted, not sent: the editor is still inside its own key or focus handler, which must return
    // before the object is deleted.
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
        // The caret goes to the end with nothing selected, so the backspace takes one character:
        // "abc" becomes "ab".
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
    // Keeps a dialog from taking Tab, Enter and Escape before WM_KEYDOWN sees them.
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
    case WM_MOUSEWHEEL:
        // One line has nothing to scroll: the wheel turns the list, which saves and closes this
        // editor as any scroll does.
        return ::DefWindowProc(m_hWnd, message, wParam, lParam);
    case WM_CREATE: {
        LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        if (r != -1 && m_end.button)
            CreateButton();
        return r;
    }
    case kAskForText:
        if (!m_end.ended)
            AskForText();
        return 0;
    case WM_DESTROY:
        // The button is the parent's child, not the editor's, so it would outlive the editor if
        // not destroyed here.
        if (m_button.m_hWnd != nullptr)
            m_button.DestroyWindow();
        break;
    case WM_KILLFOCUS: {
        LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        // The focus is still moving to the button: ask once it is there, then take it back.
        if (m_button.m_hWnd != nullptr && HWND(wParam) == m_button.m_hWnd)
            PostMessage(kAskForText, 0, 0);
        else
            ODLCFinishInPlaceEdit(this, m_end);
        return r;
    }
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

// Room for the square button comes off the editor's width; a cell too narrow gets none.
BOOL CODListEdit::PreCreateWindow(CREATESTRUCT& cs)
{
    if (m_end.button) {
        // A cell 120 wide and 20 high gives an editor of 100 and a button of 20; at 30 by 20 the
        // test fails and the cleared flag also stops WM_CREATE from making the button.
        if (cs.cx > cs.cy + 10)
            cs.cx -= cs.cy;
        else
            m_end.button = FALSE;
    }
    return CEdit::PreCreateWindow(cs);
}

void CODListEdit::CreateButton()
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    RECT rc{};
    GetWindowRect(&rc);
    parent->ScreenToClient(&rc);
    const int side = rc.bottom - rc.top;
    RECT button{rc.right, rc.top, rc.right + side, rc.bottom};
    if (!m_button.Create("...", WS_CHILD | WS_VISIBLE, button, parent, 0))
        return;
    m_button.SendMessage(WM_SETFONT, WPARAM(parent->SendMessage(WM_GETFONT, 0, 0)), FALSE);
}

// The button took the focus: the list's parent may give a new text (answering 1), and the
// editor takes the focus back either way.
void CODListEdit::AskForText()
{
    CWnd* owner = GetOwner() != nullptr ? GetOwner() : GetParent();
    auto* list = dynamic_cast<CODListCtrl*>(owner);
    if (list == nullptr)
        list = dynamic_cast<CODListCtrl*>(GetParent());
    if (list != nullptr) {
        char text[256] = {};
        GetWindowText(text, int(sizeof text));
        ODLCItem item;
        item.mask = ODLCIF_TEXT;
        item.iItem = m_end.row;
        item.iSubItem = m_end.column;
        // The buffer goes both ways: it carries the current text, cut at 255 characters, and takes
        // the new one.
        item.pszText = text;
        item.cchTextMax = int(sizeof text);
        ODLCNMHDR n{};
        n.hdr.code = UINT(ODLC_NOTIFY_EDITBUTTON);
        n.nParam = m_end.button;
        n.row = m_end.row;
        n.column = m_end.column;
        n.item = &item;
        n.hwndEditor = m_hWnd;
        if (list->SendNotify(&n) == 1) {
            text[sizeof text - 1] = '\0';
            SetWindowText(text);
        }
    }
    SetFocus();
}

// The object must come from new, and nothing may use it once its window is gone.
void CODListEdit::PostNcDestroy()
{
    delete this;
}
