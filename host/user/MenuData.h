#pragma once
// The menus' records (internal to host/user). Menus live in one table under its own lock; the
// tracking code reads a copy of a menu's items so that no lock is held while owners are called.

#include "host/user/menu.h"

#include <string>
#include <vector>

struct CMenuItemData {
    UINT type = MFT_STRING;  // MFT_ bits
    UINT state = 0;          // MFS_ bits
    UINT id = 0;
    HMENU sub = nullptr;
    std::string text;
    ULONG_PTR data = 0;
    HBITMAP bitmap = nullptr;
};

// A copy of the menu's items; false when the handle is no menu.
bool CopyMenuItems(HMENU menu, std::vector<CMenuItemData>* items);
