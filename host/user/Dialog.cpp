// The dialog manager: dialogs made from templates, modal and modeless, and DefDlgProc.

#include "host/base/gbk.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/kernel/resource.h"
#include "host/user/ControlKit.h"
#include "host/user/DialogState.h"
#include "host/user/DialogTemplates.h"

#include <cstdio>

namespace {

// The dialog procedure of the dialog being made on this thread, taken by its WM_NCCREATE.
thread_local DLGPROC t_pendingProc = nullptr;
// Tells a dialog being made with a null procedure from no dialog being made at all, which the
// pointer alone cannot do.
thread_local bool t_pending = false;

// Templates given only by a pointer are read at most this far.
constexpr size_t kIndirectLimit = 0x10000;

void Log(const char* what, const std::string& reason)
{
    LogRefusal((std::string("DialogManager::") + what).c_str(), reason);
}

// Null for an ordinal outside the six known ones; MakeItem then logs it and makes no control.
const char* ClassOfOrdinal(WORD ordinal)
{
    switch (ordinal) {
    case DLG_CLASS_BUTTON: return "Button";
    case DLG_CLASS_EDIT: return "Edit";
    case DLG_CLASS_STATIC: return "Static";
    case DLG_CLASS_LISTBOX: return "ListBox";
    case DLG_CLASS_SCROLLBAR: return "ScrollBar";
    case DLG_CLASS_COMBOBOX: return "ComboBox";
    default: return nullptr;
    }
}

// The average character width and the height of a font: the dialog base units.
SIZE BaseUnitsOf(HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{};
    GetTextExtentPoint32(dc, kAlphabet, 52, &extent);
    SelectObject(dc, old);
    DeleteDC(dc);
    // The average width over 52 letters, rounded: an extent of 338 gives 338 / 26 = 13, and (13 +
    // 1) / 2 = 7. Failed measurements leave zeros, which the checks below replace by 8 and 16.
    SIZE units{(extent.cx / 26 + 1) / 2, tm.tmHeight};
    if (units.cx <= 0)
        units.cx = 8;
    if (units.cy <= 0)
        units.cy = 16;
    return units;
}

// own tells the caller whether the font was created here and has to be deleted; the stock font
// must not be.
HFONT TemplateFont(const DialogTemplate& t, bool* own)
{
    *own = false;
    if (!(t.style & DS_SETFONT))
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    int points = t.pointSize ? t.pointSize : 9;
    // Points to pixels at 96 per inch, with 36 added to round: 8 points give (768 + 36) / 72 = 11.
    // The negative sign asks for character height, not line height.
    HFONT font = CreateFont(-(points * 96 + 36) / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                            t.faceName.c_str());
    if (!font)
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    *own = true;
    return font;
}

RECT DialogPixels(SIZE units, int x, int y, int cx, int cy)
{
    // Horizontal units are quarters of the base width, vertical ones eighths of the base height.
    // With base units of 8 by 16, x 10 and cx 50 give left 20 and right 120. The width is scaled
    // separately from the position, so equal cx values give equal widths wherever a control
    // stands.
    RECT r{x * units.cx / 4, y * units.cy / 8, 0, 0};
    r.right = r.left + cx * units.cx / 4;
    r.bottom = r.top + cy * units.cy / 8;
    return r;
}

// Where the dialog's window goes on the screen (or in the parent, for child dialogs).
RECT PlaceDialog(const DialogTemplate& t, SIZE units, HWND owner, DWORD style, DWORD exStyle)
{
    RECT client = DialogPixels(units, 0, 0, t.cx, t.cy);
    RECT frame = client;
    // The template gives the size of the client area; this adds the frame and caption for the
    // styles in use.
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    POINT at{t.x * units.cx / 4, t.y * units.cy / 8};
    // The position counts from the owner's client area unless DS_ABSALIGN asks for screen
    // coordinates; a child's position is left relative to its parent.
    if (!(style & WS_CHILD) && owner && !(t.style & DS_ABSALIGN))
        ClientToScreen(owner, &at);
    // Centring replaces the position worked out above: a width of 300 in an area from 0 to 800
    // starts at 250. A hidden owner is no useful reference, so the screen is taken instead.
    if (t.style & DS_CENTER) {
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (owner && !(style & WS_CHILD) && IsWindowVisible(owner))
            GetWindowRect(owner, &area);
        at.x = area.left + (area.right - area.left - width) / 2;
        at.y = area.top + (area.bottom - area.top - height) / 2;
    }
    return RECT{at.x, at.y, at.x + width, at.y + height};
}

// Makes one control of the template; null when the window could not be made.
HWND MakeItem(HWND dialog, const DialogItemTemplate& item, SIZE units, HFONT font, HINSTANCE instance)
{
    std::string className = item.className.text;
    if (item.className.ordinal) {
        const char* known = ClassOfOrdinal(item.className.ordinal);
        if (!known) {
            Log("MakeItem", "unknown control class ordinal " + std::to_string(item.className.ordinal));
            return nullptr;
        }
        className = known;
    }
    RECT r = DialogPixels(units, item.x, item.y, item.cx, item.cy);
    const void* data = item.creationData.empty() ? nullptr : item.creationData.data();
    // Whatever the template says, the control becomes a child window. Its id travels in the menu
    // argument, as usual for children.
    HWND control = CreateWindowEx(item.exStyle | WS_EX_NOPARENTNOTIFY, className.c_str(), item.title.text.c_str(),
                                  (item.style | WS_CHILD) & ~WS_POPUP, r.left, r.top, r.right - r.left,
                                  r.bottom - r.top, dialog, reinterpret_cast<HMENU>(UINT_PTR(item.id)), instance,
                                  const_cast<void*>(data));
    if (!control)
        return nullptr;
    // No redraw is asked for, because the dialog is still hidden while its controls are made.
    SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (item.title.ordinal) {
        // A picture control names its picture by resource number.
        LPCSTR name = MAKEINTRESOURCE(item.title.ordinal);
        DWORD type = item.style & SS_TYPEMASK;
        if (className == "Static" && type == SS_ICON)
            SendMessage(control, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(instance, name)), 0);
        else if (className == "Static" && type == SS_BITMAP)
            SendMessage(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(LoadBitmap(instance, name)));
    }
    return control;
}

// Goes through fixed stages: font and base units, the hidden window, its state, the controls,
// WM_INITDIALOG, then focus and display. Each stage uses what the one before set up, and null is
// returned if the window or a required control fails or the procedure destroys the dialog.
HWND MakeDialog(const DialogTemplate& t, HINSTANCE instance, HWND owner, DLGPROC proc, LPARAM init, bool modal)
{
    bool ownFont = false;
    HFONT font = TemplateFont(t, &ownFont);
    SIZE units = BaseUnitsOf(font);
    // Kept hidden until the controls exist and WM_INITDIALOG has run, so a half-built dialog is
    // not seen.
    DWORD style = t.style & ~WS_VISIBLE;
    DWORD exStyle = t.exStyle;
    if (t.style & DS_MODALFRAME)
        exStyle |= WS_EX_DLGMODALFRAME;
    // An owner has to be a top-level window, so a control passed as owner stands for the window it
    // lies in.
    if (!(style & WS_CHILD) && owner)
        owner = GetAncestor(owner, GA_ROOT);
    RECT place = PlaceDialog(t, units, owner, style, exStyle);
    std::string className = t.className.text.empty() ? "#32770" : t.className.text;
    HMENU menu = nullptr;
    if (t.menu.ordinal || !t.menu.text.empty())
        menu = LoadMenu(instance, t.menu.ordinal ? MAKEINTRESOURCE(t.menu.ordinal) : t.menu.text.c_str());
    // The procedure has to be in place before CreateWindowEx, since WM_NCCREATE arrives during
    // that call and takes it.
    t_pendingProc = proc;
    t_pending = true;
    HWND dialog = CreateWindowEx(exStyle, className.c_str(), t.caption.c_str(), style, place.left, place.top,
                                 place.right - place.left, place.bottom - place.top, owner,
                                 (style & WS_CHILD) ? nullptr : menu, instance, nullptr);
    // Cleared here as well in case creation ended before WM_NCCREATE took the value; otherwise the
    // next dialog on this thread could pick it up.
    t_pending = false;
    t_pendingProc = nullptr;
    CDialogState* state = dialog ? DialogStateOf(dialog) : nullptr;
    // Also covers a window whose class does not keep dialog state. The font has not been handed to
    // a state object yet, so it is deleted here.
    if (!state) {
        Log("MakeDialog", "the dialog window could not be made (class " + className + ")");
        if (dialog)
            DestroyWindow(dialog);
        if (ownFont)
            DeleteObject(font);
        return nullptr;
    }
    state->modal = modal;
    state->units = units;
    state->font = font;
    // From here on the state carries the font and whether it is owned, and the later failure paths
    // only destroy the window.
    state->ownFont = ownFont;
    if (t.style & DS_SETFONT)
        SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (const DialogItemTemplate& item : t.items) {
        // DS_NOFAILCREATE lets the dialog go on without a control that could not be made;
        // otherwise one failure gives up the whole dialog.
        if (!MakeItem(dialog, item, units, font, instance) && !(t.style & DS_NOFAILCREATE)) {
            Log("MakeDialog", "control " + std::to_string(item.id) + " could not be made");
            DestroyWindow(dialog);
            return nullptr;
        }
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    LRESULT setFocus = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init);
    // The procedure may have destroyed the dialog while handling WM_INITDIALOG, and then state
    // points to nothing usable.
    if (!IsWindow(dialog))
        return nullptr;
    // A true answer leaves the focus to the manager; false means the procedure has placed it.
    if (setFocus && first)
        DialogSetFocus(dialog, first);
    // A modal dialog is shown even when its template lacks WS_VISIBLE, since the caller waits for
    // it.
    if (t.style & WS_VISIBLE || modal) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        HWND focus = GetFocus();
        // The saved control gets the focus only if no control of the dialog already has it.
        if (state->focusSave && IsWindow(state->focusSave) && (!focus || !IsChild(dialog, focus)))
            SetFocus(state->focusSave);
        UpdateWindow(dialog);
    }
    return dialog;
}

bool ReadTemplate(const BYTE* data, size_t size, DialogTemplate& out)
{
    std::string reason;
    if (!data || !ParseAnyDialogTemplate(data, size, out, &reason)) {
        Log("ReadTemplate", "damaged dialog template refused: " + (data ? reason : std::string("none given")));
        return false;
    }
    return true;
}

bool LoadTemplate(HINSTANCE instance, LPCSTR name, std::vector<BYTE>& bytes)
{
    HRSRC found = FindResource(instance, name, RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!data) {
        Log("LoadTemplate", "no dialog template " + NameOrAtomText(name));
        return false;
    }
    // Copied with the resource's real size, so the parser gets an exact bound here and not
    // kIndirectLimit.
    bytes.assign(data, data + SizeofResource(instance, found));
    return true;
}

// The modal loop: runs until EndDialog, giving the owner WM_ENTERIDLE whenever it waits.
INT_PTR RunDialogLoop(HWND dialog, HWND owner, DWORD style)
{
    CDialogState* state = DialogStateOf(dialog);
    while (state && !state->ended) {
        MSG msg;
        // Only looks whether a message is waiting. When none is, the owner gets its idle message
        // before GetMessage blocks.
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && owner && !(style & DS_NOIDLEMSG)) {
            SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
            // The owner's handler may have ended or destroyed the dialog, so the state is looked
            // up again before use.
            state = DialogStateOf(dialog);
            if (!state || state->ended)
                break;
        }
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // The WM_QUIT taken here was meant for the program's main loop; posting it again with
            // the same exit code lets that loop end too.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        // IsDialogMessage gets the first chance, for keys such as Tab; what it handles must not be
        // dispatched a second time.
        if (!IsWindow(dialog) || !IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        state = DialogStateOf(dialog);
    }
    // -1 when the loop ended by WM_QUIT or the window vanished without EndDialog.
    return state && state->ended ? state->result : -1;
}

INT_PTR RunModal(const DialogTemplate& t, HINSTANCE instance, HWND owner, DLGPROC proc, LPARAM init)
{
    if (owner)
        owner = GetAncestor(owner, GA_ROOT);
    HWND dialog = MakeDialog(t, instance, owner, proc, init, true);
    if (!dialog)
        return -1;
    // Only an owner that was enabled is disabled and enabled again, so one already disabled, for
    // instance by another modal dialog, stays so.
    bool disabled = owner && IsWindowEnabled(owner);
    if (disabled)
        EnableWindow(owner, FALSE);
    if (CDialogState* state = DialogStateOf(dialog))
        state->ownerToEnable = disabled ? owner : nullptr;
    INT_PTR result = RunDialogLoop(dialog, owner, t.style);
    // Covers the endings that did not pass through EndDialog, and comes before DestroyWindow so
    // that activation can return to the owner.
    if (disabled && IsWindow(owner))
        EnableWindow(owner, TRUE);
    // EndDialog only marks and hides the dialog; the window goes here, after the loop has read the
    // result.
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    return result;
}

} // namespace

std::string NameOrAtomText(LPCSTR name)
{
    if (!name)
        return "(null)";
    // A value below 0x10000 is a number packed into the pointer and must not be read as text; 101
    // comes out as "#101".
    if (reinterpret_cast<ULONG_PTR>(name) < 0x10000)
        return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    return name;
}

CDialogState* DialogStateOf(HWND dialog)
{
    return dialog ? ControlState<CDialogState>(dialog, kDialogProp) : nullptr;
}

bool IsDialogWindow(HWND hwnd)
{
    return DialogStateOf(hwnd) != nullptr;
}

// Works once per dialog: the value is cleared as it is taken, so another dialog created while this
// one is being built does not get the same procedure. True with a null procedure is a valid
// answer.
bool TakePendingDialogProc(DLGPROC* proc)
{
    if (!t_pending)
        return false;
    *proc = t_pendingProc;
    t_pending = false;
    t_pendingProc = nullptr;
    return true;
}

HWND CreateDialogFromBytes(const BYTE* data, size_t size, HWND owner, DLGPROC proc, LPARAM init)
{
    DialogTemplate t;
    return ReadTemplate(data, size, t) ? MakeDialog(t, nullptr, owner, proc, init, false) : nullptr;
}

INT_PTR DialogBoxFromBytes(const BYTE* data, size_t size, HWND owner, DLGPROC proc, LPARAM init)
{
    DialogTemplate t;
    // A refused template gives -1, as does a dialog that could not be made.
    return ReadTemplate(data, size, t) ? RunModal(t, nullptr, owner, proc, init) : -1;
}

HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dlgTemplate, HWND owner, DLGPROC proc,
                               LPARAM init)
{
    DialogTemplate t;
    if (!ReadTemplate(reinterpret_cast<const BYTE*>(dlgTemplate), kIndirectLimit, t))
        return nullptr;
    return MakeDialog(t, instance, owner, proc, init, false);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dlgTemplate, HWND owner, DLGPROC proc,
                               LPARAM init)
{
    DialogTemplate t;
    if (!ReadTemplate(reinterpret_cast<const BYTE*>(dlgTemplate), kIndirectLimit, t))
        return -1;
    return RunModal(t, instance, owner, proc, init);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM init)
{
    std::vector<BYTE> bytes;
    DialogTemplate t;
    if (!LoadTemplate(instance, templateName, bytes) || !ReadTemplate(bytes.data(), bytes.size(), t))
        return nullptr;
    return MakeDialog(t, instance, owner, proc, init, false);
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM init)
{
    std::vector<BYTE> bytes;
    DialogTemplate t;
    if (!LoadTemplate(instance, templateName, bytes) || !ReadTemplate(bytes.data(), bytes.size(), t))
        return -1;
    return RunModal(t, instance, owner, proc, init);
}

// Does not destroy the window. For a modal dialog RunModal does that once its loop sees ended; a
// modeless one stays, hidden, until its owner destroys it.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    CDialogState* state = DialogStateOf(dialog);
    if (!state) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    state->ended = true;
    state->result = result;
    // The owner comes back before the dialog goes, so the activation can return to it.
    if (state->ownerToEnable && IsWindow(state->ownerToEnable))
        EnableWindow(state->ownerToEnable, TRUE);
    // Forgotten after use, so a second call does not enable the owner again.
    state->ownerToEnable = nullptr;
    ShowWindow(dialog, SW_HIDE);
    // Wakes a loop blocked in GetMessage, so that it comes round and sees ended.
    PostMessage(dialog, WM_NULL, 0, 0);
    return TRUE;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    CDialogState* state = DialogStateOf(dialog);
    if (!state || !rect)
        return FALSE;
    *rect = DialogPixels(state->units, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    return TRUE;
}

LONG GetDialogBaseUnits()
{
    // Measured from the system font, so the result can differ from the units of a dialog that sets
    // its own font; MapDialogRect uses the latter.
    SIZE units = BaseUnitsOf(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    return LONG(MAKELONG(WORD(units.cx), WORD(units.cy)));
}
