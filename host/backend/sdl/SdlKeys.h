#pragma once
// The SDL events' key and button codes in the window manager's terms.

#include "host/base/windef.h"

#include <SDL.h>

// The virtual-key code of an SDL key (0 for keys the program has no code for).
UINT VirtualKeyOfSdlKey(SDL_Keycode key);
// VK_LBUTTON, VK_RBUTTON or VK_MBUTTON for SDL's button numbers; 0 for others.
UINT VirtualKeyOfSdlButton(Uint8 button);
