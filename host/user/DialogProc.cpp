// DefDlgProc: the default handling of dialog windows.

#include "host/gdi/gdi.h"
#include "host/user/DialogState.h"

namespace {

// Messages whose answer the dialog procedure returns itself instead of through DWLP_MSGRESULT.
bool AnswersDirectly(UINT message)
{
    // The range test relies on the WM_CTLCOLOR messages being numbered consecutively. For these
    // messages the returned value itself is the answer, such as a brush handle.
    return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_COMPAREITEM ||
           message == WM_INITDIALOG || message == 0x002E /* WM_VKEYTOITEM */ ||
           message == 0x002F /* WM_CHARTOITEM */ || message == 0x0037 /* WM_QUERYDRAGICON */;
}

// Asks each child for its dialog code instead of reading its style, so a control of another class
// can also declare itself the default button. The first match in Z order wins.
HWND DefaultButton(HWND dialog)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (SendMessage(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
            return child;
    }
    return nullptr;
}

// An id set by DM_SETDEFID comes before any search. The id sits in the low word and DC_HASDEFID in
// the high word; a plain 0 makes PressDefault fall back to IDOK.
LRESULT GetDefId(HWND dialog, CDialogState* state)
{
    if (state->defId)
        return MAKELRESULT(state->defId, DC_HASDEFID);
    if (HWND button = DefaultButton(dialog))
        return MAKELRESULT(GetDlgCtrlID(button), DC_HASDEFID);
    return 0;
}

// The old default button loses its thick frame, the new one gains it.
void SetDefId(HWND dialog, CDialogState* state, WORD id)
{
    // The old button must be found before any style changes, since the search goes by the current
    // default flag.
    HWND old = DefaultButton(dialog);
    HWND now = GetDlgItem(dialog, id);
    if (old && old != now)
        SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    // A control that is not a push button, or is already the default, keeps its style. The id is
    // stored in either case, and storing 0 returns GetDefId to searching.
    if (now && (SendMessage(now, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
        SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    state->defId = id;
}

LRESULT EraseDialog(HWND dialog, HDC dc)
{
    // The dialog sends the message to itself, so its own procedure can supply the brush before
    // DefaultHandling does.
    HBRUSH brush = reinterpret_cast<HBRUSH>(
        SendMessage(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog)));
    if (!brush)
        brush = GetSysColorBrush(COLOR_BTNFACE);
    RECT client;
    GetClientRect(dialog, &client);
    FillRect(dc, &client, brush);
    return 1;
}

void NextControl(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    HWND target = nullptr;
    // The low word of lParam decides what wParam means: a window handle when nonzero, otherwise a
    // direction, where nonzero means the previous tab stop.
    if (LOWORD(lParam))
        target = reinterpret_cast<HWND>(wParam);
    else
        target = GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
    // Only a descendant of the dialog may receive the focus this way.
    if (target && IsChild(dialog, target))
        DialogSetFocus(dialog, target);
}

LRESULT DefaultHandling(HWND dialog, CDialogState* state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return EraseDialog(dialog, reinterpret_cast<HDC>(wParam));
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case DM_GETDEFID:
        return GetDefId(dialog, state);
    case DM_SETDEFID:
        SetDefId(dialog, state, WORD(wParam));
        return TRUE;
    case WM_NEXTDLGCTL:
        NextControl(dialog, wParam, lParam);
        return 0;
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        // Closing becomes a cancel command, and the window is not destroyed here. Posting lets
        // WM_CLOSE return before the command runs; a disabled cancel button prevents the close.
        if (!cancel || IsWindowEnabled(cancel))
            PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            // The focused control is remembered on deactivation, for WM_SETFOCUS to restore.
            HWND focus = GetFocus();
            if (focus && IsChild(dialog, focus))
                state->focusSave = focus;
            return 0;
        }
        break;
    case WM_SETFOCUS: {
        // The saved control may have been destroyed or moved to another parent, so it is checked
        // before use; otherwise the first tab stop is taken. SetFocus is called directly, which
        // leaves an edit control's selection as it was.
        HWND target = state->focusSave && IsWindow(state->focusSave) && IsChild(dialog, state->focusSave)
                          ? state->focusSave
                          : GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (target)
            SetFocus(target);
        return 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(DefaultControlColors(message, reinterpret_cast<HDC>(wParam)));
    case WM_GETDLGCODE:
        return 0;
    default:
        break;
    }
    return DefWindowProc(dialog, message, wParam, lParam);
}

} // namespace

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The state is attached at WM_NCCREATE, and the pending procedure is taken right then, so that
    // this same message already reaches it below.
    if (message == WM_NCCREATE && !DialogStateOf(dialog)) {
        CDialogState* made = AttachControlState<CDialogState>(dialog, kDialogProp);
        TakePendingDialogProc(&made->proc);
        SetWindowLongPtr(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(made->proc));
    }
    CDialogState* state = DialogStateOf(dialog);
    if (!state)
        return DefWindowProc(dialog, message, wParam, lParam);
    if (state->proc) {
        // The result slot is cleared before each call, so a procedure that handles a message
        // without setting a result returns 0 and not the answer to an earlier message.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = state->proc(dialog, message, wParam, lParam);
        // The procedure may have destroyed the dialog and its state with it, so the pointer is
        // fetched again before further use.
        state = DialogStateOf(dialog);
        if (handled) {
            if (AnswersDirectly(message))
                return handled;
            return GetWindowLongPtr(dialog, DWLP_MSGRESULT);
        }
        if (!state)
            return 0;
        // By the Win32 convention, FALSE here means that the procedure has set the focus itself.
        // The answer must therefore not turn into the TRUE given below for dialogs without a
        // procedure.
        if (message == WM_INITDIALOG)
            return 0;
    }
    if (message == WM_NCDESTROY) {
        // The font handle and its ownership flag live in the state, so the font has to be deleted
        // before the state is dropped.
        if (state->ownFont && state->font)
            DeleteObject(state->font);
        DropControlState<CDialogState>(dialog, kDialogProp);
        return DefWindowProc(dialog, message, wParam, lParam);
    }
    if (message == WM_INITDIALOG)
        return TRUE;
    return DefaultHandling(dialog, state, message, wParam, lParam);
}

LRESULT DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProc(hwnd, message, wParam, lParam);
}
