#pragma once
// What the dialog manager keeps for each dialog (internal to host/user).

#include "host/user/ControlKit.h"

#include <string>

constexpr const char* kDialogProp = "TorvaDialogState";

struct CDialogState {
    DLGPROC proc = nullptr;
    HFONT font = nullptr;
    bool ownFont = false;
    SIZE units{8, 16};        // dialog base units: average character width and height
    WORD defId = 0;           // DM_SETDEFID; 0: the first default push button
    HWND focusSave = nullptr; // the control that gets the focus back when the dialog does
    bool modal = false;
    bool ended = false;       // EndDialog was called
    INT_PTR result = 0;
    HWND ownerToEnable = nullptr;  // modal: the owner EndDialog gives back its input
};

CDialogState* DialogStateOf(HWND dialog);
// The dialog being created takes the procedure DialogBox / CreateDialog was given.
bool TakePendingDialogProc(DLGPROC* proc);
// Gives a control the focus the way the dialog manager does: an edit control's text is selected.
void DialogSetFocus(HWND dialog, HWND control);
std::string NameOrAtomText(LPCSTR name);
