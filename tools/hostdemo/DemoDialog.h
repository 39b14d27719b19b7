#pragma once
// The demo's dialog: one of each standard control, made from a template in memory, and a popup
// menu with a cascading submenu, a checked item and an owner-drawn item.

#include "host/user/winuser.h"

// A modeless dialog owned by owner, shown.
HWND OpenDemoDialog(HWND owner);
// Shows the popup menu at a screen point. With a screenshot path the menu opens its submenu,
// saves the screen there and closes itself; otherwise it waits for the user.
void ShowDemoMenu(HWND dialog, POINT at, const char* screenshot);
