#pragma once
// Fills the edit's two seams with this library's popups: its context menu becomes a skinned
// popup-menu window and its tip a rich tooltip. Call once at start-up, on the UI thread.

#include "host/base/windef.h"

// TRUE when the makers were installed now, FALSE when they were in place already.
BOOL ODUseSkinnedEditPopups();
