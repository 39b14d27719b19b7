/*
 * Maps window type numbers to property names, and sets and tests those properties on windows.
 */
#include "odctrl/core/ODWindowProps.h"

#include "host/user/winuser.h"

namespace {

// Entries follow the order of ODWindowType without gaps, because the type is used as an index.
constexpr const char* kTypeProps[] = {
    "ODThemeWnd", "ODEdit",    "ODProgressCtrl", "ODStatic",   "ODDialog",     "ODButton",    "ODListBox",  "ODNcMgrWnd",
    "ODToolTip",  "ODListCtrl", "ODComboBox",    "ODTabCtrl",  "ODHeaderCtrl", "SBContainer", "ScrollBarEx",
};
constexpr DWORD kTypeCount = sizeof(kTypeProps) / sizeof(kTypeProps[0]);

HANDLE PropValue(DWORD value)
{
    return reinterpret_cast<HANDLE>(ULONG_PTR(value));
}

}  // namespace

const char* ODWindowTypeProp(DWORD type)
{
    if (type < OD_TYPE_THEMEWND || type - OD_TYPE_THEMEWND >= kTypeCount)
        return nullptr;
    // OD_TYPE_EDIT, 0x1001, gives index 1 and so "ODEdit".
    return kTypeProps[type - OD_TYPE_THEMEWND];
}

BOOL ODSetWindowProps(HWND hWnd, DWORD type)
{
    const char* name = ODWindowTypeProp(type);
    if (name == nullptr)
        return FALSE;
    return SetProp(hWnd, OD_PROP_CTRL, PropValue(OD_PROP_VALUE)) && SetProp(hWnd, name, PropValue(type));
}

BOOL ODHasWindowProp(HWND hWnd, const char* name, DWORD value)
{
    // GetProp gives null for a missing property, so a value of 0 would also match a window without
    // it.
    return GetProp(hWnd, name) == PropValue(value);
}
