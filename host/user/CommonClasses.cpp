// What the common control classes share.

#include "host/user/CommonKit.h"

// The host registers these classes with the standard ones when its window manager starts, so
// there is nothing left to do here; the call stays for callers that make it before creating one.
void InitCommonControls() {}

LRESULT SendNotify(HWND control, UINT code, NMHDR* header)
{
    header->hwndFrom = control;
    header->idFrom = UINT_PTR(GetDlgCtrlID(control));
    header->code = code;
    HWND parent = GetParent(control);
    if (!parent)
        return 0;
    return SendMessage(parent, WM_NOTIFY, WPARAM(header->idFrom), reinterpret_cast<LPARAM>(header));
}
