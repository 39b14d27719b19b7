#pragma once
// The window class the library's plain controls are made with: the default window procedure (the
// control's own messages come through its message map), the arrow cursor and the button face.

#include "host/base/windef.h"

// Registers the class under name with the class style, once per process; true when it exists.
// The caller says what a failure means for it.
bool ODRegisterWndClass(const char* name, UINT style);
