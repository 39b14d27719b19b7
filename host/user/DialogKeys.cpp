// The dialog manager's keyboard interface (IsDialogMessage) and the dialog item calls.

#include "host/base/gbk.h"
#include "host/user/DialogState.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// Shown and enabled by its own style (the dialog itself may still be hidden).
bool Usable(HWND control)
{
    DWORD style = DWORD(GetWindowLongPtr(control, GWL_STYLE));
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The list is a copy of the direct children in Z order, which serves as the tab order, so a loop
// such as the one in RunMnemonic can send messages without walking live sibling links.
std::vector<HWND> Controls(HWND dialog)
{
    std::vector<HWND> out;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        out.push_back(child);
    return out;
}

DWORD StyleOf(HWND hwnd)
{
    return DWORD(GetWindowLongPtr(hwnd, GWL_STYLE));
}

// With a message the control can answer for that particular key; with null it only reports its
// general kind, which is enough to tell a button from a label.
UINT DlgCode(HWND control, MSG* msg)
{
    return UINT(SendMessage(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

// The dialog's child that holds hwnd (hwnd itself when it is a direct child).
HWND DirectChild(HWND dialog, HWND hwnd)
{
    // The focus may sit in an inner window of a composite control, which is not among the dialog's
    // direct children. Climbing finds the ancestor that is; a null hwnd stays null.
    while (hwnd && GetParent(hwnd) != dialog)
        hwnd = GetParent(hwnd);
    return hwnd;
}

HWND ControlOfId(HWND dialog, int id)
{
    return GetDlgItem(dialog, id);
}

// Enter: the focused push button, else the default id, else IDOK.
void PressDefault(HWND dialog, HWND focus, UINT focusCode)
{
    int id = IDOK;
    HWND button = nullptr;
    // Either flag is enough, so a focused push button wins even when it is not the current
    // default.
    if (focus && (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        button = focus;
        id = GetDlgCtrlID(focus);
    } else {
        LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
        // Without DC_HASDEFID in the high word there is no default id to read, and id stays IDOK.
        if (HIWORD(def) == DC_HASDEFID)
            id = LOWORD(def);
        button = ControlOfId(dialog, id);
    }
    // Only a disabled button stops the command. When no control has the id, the command still goes
    // out with a zero lParam.
    if (button && !IsWindowEnabled(button))
        return;
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Sends IDCANCEL even when the dialog has no such control, so its procedure still hears of Escape;
// a disabled cancel button blocks it.
void PressCancel(HWND dialog)
{
    HWND cancel = ControlOfId(dialog, IDCANCEL);
    if (cancel && !IsWindowEnabled(cancel))
        return;
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
}

// The '&' letter of a control's text, folded to upper case; 0 for none.
char MnemonicOf(HWND control)
{
    std::string text = WindowTextOf(control);
    // The bound leaves out a trailing '&', which has no letter after it. "Save && &Exit" gives
    // 'E', because the doubled pair is stepped over as a literal ampersand.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        // Both bytes of a double-byte character are skipped, so its second byte is never examined
        // as a character of its own.
        if (IsDBCSLeadByte(BYTE(text[i]))) {
            ++i;
            continue;
        }
        if (text[i] == '&') {
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            return char(std::toupper(BYTE(text[i + 1])));
        }
    }
    return 0;
}

// A mnemonic presses its button, or for a label gives the focus to the control after it.
bool RunMnemonic(HWND dialog, char key)
{
    // Besides limiting mnemonics to letters and digits, this keeps a key of 0 from matching the
    // controls for which MnemonicOf returns 0.
    if (!std::isalnum(BYTE(key)))
        return false;
    char wanted = char(std::toupper(BYTE(key)));
    for (HWND control : Controls(dialog)) {
        if (!Usable(control) || MnemonicOf(control) != wanted)
            continue;
        UINT code = DlgCode(control, nullptr);
        if (code & DLGC_STATIC) {
            // With SS_NOPREFIX an '&' is plain text, so the label has no mnemonic and the search
            // goes on.
            if (StyleOf(control) & SS_NOPREFIX)
                continue;
            if (HWND next = GetNextDlgTabItem(dialog, control, FALSE))
                DialogSetFocus(dialog, next);
            return true;
        }
        if (code & DLGC_BUTTON || code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            DialogSetFocus(dialog, control);
            SendMessage(control, BM_CLICK, 0, 0);
            return true;
        }
        DialogSetFocus(dialog, control);
        return true;
    }
    return false;
}

// True means the key is used up; false lets IsDialogMessage dispatch it to the control. For each
// navigation key the control's own wishes in code are checked first.
bool HandleKeyDown(HWND dialog, MSG* msg, HWND focus, UINT code)
{
    switch (msg->wParam) {
    case VK_TAB:
        if (code & (DLGC_WANTTAB | DLGC_WANTMESSAGE))
            return false;
        // Shift reverses the direction. With no focus in the dialog the search starts from the
        // first tab stop, or from the last one when going back.
        if (HWND next = GetNextDlgTabItem(dialog, DirectChild(dialog, focus), (GetKeyState(VK_SHIFT) & 0x8000) != 0))
            DialogSetFocus(dialog, next);
        return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        if (code & (DLGC_WANTARROWS | DLGC_WANTMESSAGE))
            return false;
        bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
        HWND next = GetNextDlgGroupItem(dialog, DirectChild(dialog, focus), back);
        // A group with no other usable control hands back the same one; the arrow key still counts
        // as handled.
        if (!next || next == focus)
            return true;
        DialogSetFocus(dialog, next);
        UINT nextCode = DlgCode(next, nullptr);
        // Automatic radio buttons are clicked as the arrow reaches them, so the selection follows
        // the focus. Other controls only get the focus, so an arrow never presses a push button.
        if ((nextCode & DLGC_RADIOBUTTON) && (StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessage(next, BM_CLICK, 0, 0);
        return true;
    }
    case VK_RETURN:
        if (code & DLGC_WANTALLKEYS)
            return false;
        PressDefault(dialog, focus, code);
        return true;
    case VK_ESCAPE:
        if (code & DLGC_WANTALLKEYS)
            return false;
        PressCancel(dialog);
        return true;
    default:
        return false;
    }
}

// The group of a control: from the control with WS_GROUP at or before it up to the next one.
std::vector<HWND> GroupOf(HWND dialog, HWND control)
{
    std::vector<HWND> all = Controls(dialog);
    size_t at = 0;
    while (at < all.size() && all[at] != control)
        ++at;
    if (at == all.size())
        return {};
    // For children A (WS_GROUP), B, C, D (WS_GROUP) and control C, at is 2, start walks back to 0
    // and end stops at 3, giving A, B, C. Without WS_GROUP the group reaches the first or last
    // child.
    size_t start = at;
    while (start > 0 && !(StyleOf(all[start]) & WS_GROUP))
        --start;
    size_t end = at + 1;
    while (end < all.size() && !(StyleOf(all[end]) & WS_GROUP))
        ++end;
    return std::vector<HWND>(all.begin() + long(start), all.begin() + long(end));
}

// The next usable window of a ring after `from` (before it when back), wrapping; null when none.
HWND NextInRing(const std::vector<HWND>& ring, HWND from, bool back, bool (*accept)(HWND))
{
    if (ring.empty())
        return nullptr;
    size_t count = ring.size();
    size_t at = count;
    for (size_t i = 0; i < count; ++i) {
        if (ring[i] == from)
            at = i;
    }
    // Adding count before subtracting keeps the unsigned index from wrapping below zero: with 4
    // windows, at 0 and back set, step 1 gives (0 + 4 - 1) % 4 = 3. The last step comes back to
    // from itself. When from is not in the ring, the walk covers it from the first entry, or from
    // the last when going back.
    for (size_t step = 1; step <= count; ++step) {
        size_t i;
        if (at == count)
            i = back ? count - step : step - 1;
        else
            i = back ? (at + count - step) % count : (at + step) % count;
        if (accept(ring[i]))
            return ring[i];
    }
    return nullptr;
}

bool TabStop(HWND control)
{
    return Usable(control) && (StyleOf(control) & WS_TABSTOP);
}

} // namespace

// The control is stored in focusSave before SetFocus, so the dialog's WM_SETFOCUS handling can
// return to it later. EM_SETSEL goes only to controls that report DLGC_HASSETSEL.
void DialogSetFocus(HWND dialog, HWND control)
{
    if (!control)
        return;
    if (DlgCode(control, nullptr) & DLGC_HASSETSEL)
        SendMessage(control, EM_SETSEL, 0, -1);
    if (CDialogState* state = DialogStateOf(dialog))
        state->focusSave = control;
    SetFocus(control);
}

// Returns the given control when there is no tab stop at all, so the result is null only if that
// control is null or the dialog is not a window.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    if (!IsWindow(dialog))
        return nullptr;
    HWND found = NextInRing(Controls(dialog), control, previous != FALSE, TabStop);
    return found ? found : control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    if (!IsWindow(dialog) || !control)
        return nullptr;
    HWND found = NextInRing(GroupOf(dialog, control), control, previous != FALSE, Usable);
    return found ? found : control;
}

// TRUE means the message has been dealt with, including translation and dispatch, so the caller's
// loop must not dispatch it again. FALSE is kept for messages that do not belong to this dialog.
BOOL IsDialogMessage(HWND dialog, LPMSG msg)
{
    if (!msg || !dialog || !IsWindow(dialog))
        return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))
        return FALSE;
    HWND focus = GetFocus();
    // A focus outside the dialog is ignored, and code then becomes 0, so no control can claim the
    // key.
    if (focus && focus != dialog && !IsChild(dialog, focus))
        focus = nullptr;
    UINT code = focus ? DlgCode(focus, msg) : 0;
    if (msg->message == WM_KEYDOWN && HandleKeyDown(dialog, msg, focus, code))
        return TRUE;
    if (msg->message == WM_CHAR && !(code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE))) {
        BYTE ch = BYTE(msg->wParam);
        // These characters belong to keys that HandleKeyDown treats as navigation, so they are
        // swallowed when the control does not want characters.
        if (ch == '\t' || ch == '\r' || ch == 0x1B)
            return TRUE;
        if (RunMnemonic(dialog, char(ch)))
            return TRUE;
    }
    // Alt combinations skip the test of code, so a mnemonic works even while an edit control wants
    // all characters.
    if (msg->message == WM_SYSCHAR && RunMnemonic(dialog, char(msg->wParam)))
        return TRUE;
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowText(control, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int maxCount)
{
    // The buffer is emptied first, so a missing control leaves a valid empty string.
    if (buffer && maxCount > 0)
        buffer[0] = '\0';
    HWND control = GetDlgItem(dialog, id);
    return control ? UINT(GetWindowText(control, buffer, maxCount)) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    // The longest results, "-2147483648" and "4294967295", fit with room to spare.
    char text[24];
    if (isSigned)
        std::snprintf(text, sizeof(text), "%d", int(value));
    else
        std::snprintf(text, sizeof(text), "%u", value);
    return SetDlgItemText(dialog, id, text);
}

// Every failure returns 0, which is also a valid number; only translated tells the two apart.
// Blanks around the number are accepted, but any other text makes the conversion fail.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    if (translated)
        *translated = FALSE;
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return 0;
    std::string text = WindowTextOf(control);
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (isSigned && at < text.size() && text[at] == '-') {
        negative = true;
        ++at;
    }
    if (at >= text.size() || !std::isdigit(BYTE(text[at])))
        return 0;
    unsigned long long value = 0;
    for (; at < text.size() && std::isdigit(BYTE(text[at])); ++at) {
        value = value * 10 + unsigned(text[at] - '0');
        // Checking after each digit keeps value within 32 bits before the next multiplication, so
        // the 64-bit total cannot overflow however long the text is.
        if (value > 0xFFFFFFFFull)
            return 0;
    }
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    if (at != text.size())
        return 0;
    if (isSigned) {
        // The range is checked in 64 bits: "-2147483648" passes, "2147483648" is refused. A result
        // of -5 comes back as 0xFFFFFFFB, which the caller casts to int.
        long long signedValue = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
        if (signedValue < INT_MIN || signedValue > INT_MAX)
            return 0;
        if (translated)
            *translated = TRUE;
        return UINT(int(signedValue));
    }
    if (translated)
        *translated = TRUE;
    return UINT(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return FALSE;
    SendMessage(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? UINT(SendMessage(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int idCheck)
{
    if (!IsWindow(dialog))
        return FALSE;
    // Ids in the range without a control are skipped. An idCheck outside the range leaves all the
    // buttons found unchecked.
    for (int id = first; id <= last; ++id) {
        if (HWND control = GetDlgItem(dialog, id))
            SendMessage(control, BM_SETCHECK, id == idCheck ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessage(control, message, wParam, lParam) : 0;
}
