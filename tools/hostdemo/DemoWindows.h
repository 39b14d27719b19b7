#pragma once
// The demo's windows: a frame with a button-like child and a scroll bar, a shaped popup, a popup
// with constant alpha and one with a picture of its own alpha.

#include "host/user/winuser.h"

struct CDemoWindows {
    HWND frame = nullptr;
    HWND button = nullptr;
    HWND shaped = nullptr;
    HWND translucent = nullptr;
    HWND picture = nullptr;
};

// Registers the classes and opens the windows, shown.
bool OpenDemoWindows(CDemoWindows* windows);
// What the frame shows as the last thing that happened (code page 936).
const char* DemoStatus();
