#pragma once
// Chooses and starts the display backend: TORVA_BACKEND=headless or sdl; without the variable,
// sdl where there is a display, else headless. A backend that cannot start falls back to
// headless, and the message says which and why, for the caller's log.

#include "host/user/backend.h"

#include <memory>
#include <string>

// The started backend, installed for the process (keep it alive while windows exist).
std::unique_ptr<IUserBackend> StartDisplayBackend(std::string* message);
