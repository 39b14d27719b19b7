#pragma once
// The site side of hosted controls: which control lives in which window, and the outcome of the
// last call by dispatch id on this thread (the framework's calls log failures and return nothing).

#include "host/ole/HostedControl.h"

#include <memory>

// The control whose window hwnd is; null when none (or its window is gone).
std::shared_ptr<IHostedControl> FindHostedControl(HWND hwnd);
// S_OK or the failure of this thread's last InvokeHelper / GetProperty / SetProperty.
HRESULT GetLastDispatchResult();
