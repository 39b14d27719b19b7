#pragma once
// The window properties every window of the library carries: "ODCtrl" = OD_PROP_VALUE, by which a
// theme change finds the library's windows, and a property named after its type whose value tells
// the type. Set when the window is created or subclassed; the library never removes them.

#include "host/base/handles.h"
#include "host/base/windef.h"

constexpr char OD_PROP_CTRL[] = "ODCtrl";
constexpr DWORD OD_PROP_VALUE = 0x1000;

enum ODWindowType : DWORD {
    OD_TYPE_THEMEWND = 0x1000,     // CODThemeWnd
    OD_TYPE_EDIT = 0x1001,         // CODEdit
    OD_TYPE_PROGRESS = 0x1002,     // CODProgressCtrl
    OD_TYPE_STATIC = 0x1003,       // CODStatic
    OD_TYPE_DIALOG = 0x1004,       // CODDialog
    OD_TYPE_BUTTON = 0x1005,       // CODButton
    OD_TYPE_LISTBOX = 0x1006,      // CODListBox
    OD_TYPE_NCMGRWND = 0x1007,     // CODNcMgrWnd (and every window built on it)
    OD_TYPE_TOOLTIP = 0x1008,      // CODTooltip
    OD_TYPE_LISTCTRL = 0x1009,     // CODListCtrl
    OD_TYPE_COMBOBOX = 0x100A,     // CODComboBox and CODComboList
    OD_TYPE_TABCTRL = 0x100B,      // CODTabCtrl
    OD_TYPE_HEADERCTRL = 0x100C,   // CODHeaderCtrl
    OD_TYPE_SBCONTAINER = 0x100D,  // CSBContainerWnd
    OD_TYPE_SCROLLBAR = 0x100E,    // CODScrollBarCtrl
};

// The type property's name ("ODEdit" for OD_TYPE_EDIT, ...); null for a value not in the table.
const char* ODWindowTypeProp(DWORD type);
// Sets "ODCtrl" and the type's property on the window. FALSE for a type not in the table or a
// window that takes no property.
BOOL ODSetWindowProps(HWND hWnd, DWORD type);
// Whether the window carries the property with exactly that value.
BOOL ODHasWindowProp(HWND hWnd, const char* name, DWORD value);
// Whether the window is one of the library's ("ODCtrl" = OD_PROP_VALUE).
inline BOOL ODIsLibraryWindow(HWND hWnd)
{
    return ODHasWindowProp(hWnd, OD_PROP_CTRL, OD_PROP_VALUE);
}
