#pragma once
// Dialog data exchange for the library's controls: puts a library control in place of the
// dialog's item. Only the edit and the combo boxes can take an existing window over; each of
// those classes joins by registering its replace operation under its run-time class name:
//
//     static const bool s_replaceJoined = ODRegisterReplaceWindow("CODEdit", &ReplaceEditWindow);

#include "host/afx/DataExchange.h"

// Puts the control in place of the existing window; FALSE leaves the existing window as it was.
using ODReplaceWindowFn = BOOL (*)(CWnd* control, HWND existing);

// name: the run-time class name ("CODEdit", "CODComboBox", "CODComboList"); a null fn removes
// the entry. FALSE for a null or empty name.
bool ODRegisterReplaceWindow(const char* className, ODReplaceWindowFn fn);

// Nothing when pControl is null or has a window already. Otherwise takes the item's window from
// pDX and, for a registered class, lets the control replace it; a control of any other class is
// left without a window. A refused replacement fails the exchange (the item keeps the focus).
void DDX_ODControl(CDataExchange* pDX, int nIDC, CWnd* pControl);
