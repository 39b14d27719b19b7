#pragma once
// The skin loaders a theme reload runs, in a fixed order. Each control class of the library
// reads its own section of the theme into class-wide skin values with a static loader, and joins
// the reload by putting that loader into its slot from a static initialiser in the file that
// holds its constructor (a static library links that file whenever the class is used):
//
//     static const bool s_skinJoined = ODRegisterSkinLoader(OD_SKIN_BUTTON, &CODButton::LoadSkin);
//
// A slot whose class is not part of the program holds no loader and the reload passes over it:
// such a class has no windows and no skin values that could go stale. Several sections are read
// by more than one class (the combo box and its list share "ODComboBox"). UI thread only.

#include "host/base/windef.h"

enum ODSkinSlot {
    OD_SKIN_EDIT,          // CODEdit, "ODEdit"
    OD_SKIN_PROGRESS,      // CODProgressCtrl, "ODProgress"
    OD_SKIN_STATIC,        // CODStatic, "ODStatic"
    OD_SKIN_DIALOG,        // CODDialog, "ODDialog"
    OD_SKIN_MSGDLG,        // CODMsgDlg, "ODMsgDlg"
    OD_SKIN_WAITDLG,       // CODWaitDlg, "ODWaitDlg"
    OD_SKIN_MENU,          // CODMenuWnd, "ODMenu"
    OD_SKIN_NCMGRWND,      // CODNcMgrWnd, "ODNcMgrWnd"
    OD_SKIN_BUTTON,        // CODButton, "ODButton"
    OD_SKIN_LISTBOX,       // CODListBox, "ODListBox"
    OD_SKIN_TOOLTIP,       // CODTooltip, "ODToolTip"
    OD_SKIN_LISTCTRL,      // CODListCtrl, "ODListCtrl"
    OD_SKIN_COMBOBOX,      // CODComboBox, "ODComboBox"
    OD_SKIN_SBCONTAINER,   // CSBContainerWnd, "SBContainer"
    OD_SKIN_HEADERCTRL,    // CODHeaderCtrl, "ODHeaderCtrl"
    OD_SKIN_TABCTRL,       // CODTabCtrl, "ODTabCtrl"
    OD_SKIN_SCROLLBAR,     // CODScrollBarCtrl, "ScrollBarEx"
    OD_SKIN_COMBOLIST,     // CODComboList, "ODComboBox"
    OD_SKIN_SLOT_COUNT
};

using ODSkinLoader = void (*)();

// Puts the loader into its slot (null empties it); the loader it replaces is forgotten. FALSE for
// a slot outside the table.
bool ODRegisterSkinLoader(int slot, ODSkinLoader loader);
// The loader in the slot; null when empty or outside the table.
ODSkinLoader ODGetSkinLoader(int slot);
// The theme section the slot's class reads; null outside the table.
const char* ODSkinSlotSection(int slot);
// The class whose loader belongs in the slot ("CODEdit", ...); null outside the table.
const char* ODSkinSlotClass(int slot);
// Runs the filled slots in order; returns how many loaders ran.
int ODRunSkinLoaders();
