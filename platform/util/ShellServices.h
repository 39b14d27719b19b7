#pragma once
// Cursors from the application's resources, message boxes with the application's icon, the mail
// client, the system image list and the display mode.

#include "host/gdi/icon.h"

// An animated cursor (or a plain cursor image) stored as an "ANICURSORS" resource of the
// application's resources; null, with a log line, when it is missing or damaged.
HCURSOR LoadAnimatedCursor(UINT id);

// A message box with an icon from the resources: iconId 0 keeps the style's own icon; else the
// icon iconId of instance (the application's resource module when null) with MB_USERICON.
int ShowMessageBoxIndirect(HWND owner, LPCSTR text, LPCSTR caption, UINT style, UINT iconId, HINSTANCE instance);

// Hands "mailto:" and the address (may be empty) to the desktop's opener, which starts the
// user's mail client; TRUE when it was handed on. Addresses with blanks or control characters
// are refused.
BOOL OpenMailClient(LPCSTR address = nullptr);

// The system image list of small (16 x 16) or large (32 x 32) icons; it belongs to the system.
HIMAGELIST GetSystemImageList(BOOL large);

// Asks for width x height at bitsPerPixel (the current refresh rate kept), first as a try and,
// when that succeeds, again to keep it; 1 on success. A display that cannot show the mode
// refuses it (0 with a log line); the screen is then unchanged.
BOOL ChangeDisplayMode(int width, int height, int bitsPerPixel);
