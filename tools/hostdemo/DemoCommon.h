#pragma once
// The demo's page of common controls: a header with a sort arrow, a tab control whose tabs
// overflow (with its up-down), a spin box, a progress bar and a tooltip.

#include "host/user/winuser.h"

// A popup window owned by owner, shown. With a screenshot path, the tooltip is brought up and the
// screen saved there.
HWND OpenCommonPage(HWND owner, const char* screenshot);
