#pragma once
// The control library's start and stop. The game starts it once with the path of a skin and a
// mode and stops it at exit (and around a skin change):
//
//     ODCtrlInit(".../odctrls/TORVA_skn0.ini", OD_MODE_INI);   // FALSE ends the start-up
//     ...
//     ODCtrlExit();
//
// Starting loads the theme store and then runs the skin loaders of the control classes in their
// fixed order (ODSkinLoaders.h). The hidden theme window made at start reloads everything when it
// receives the registered message "ChangeThemeMsg". UI thread only.

#include "host/base/windef.h"

// The two sources a skin is read from.
constexpr int OD_MODE_PACKAGE = 0;  // a resource package holding "KQTheme.ini" and the images
constexpr int OD_MODE_INI = 1;      // a skin ini file beside a resource module

// Loaded already: TRUE and nothing changes (not even the path or the mode). Otherwise stores the
// path and the mode, makes the theme window (or keeps the one a failed start left) and reloads.
BOOL ODCtrlInit(const char* path, int mode);
// Loads the theme store from the stored path and mode, then runs the skin loaders. FALSE, with no
// loader run and the loaded state as it was, when the store cannot be loaded, before the first
// ODCtrlInit (no path stored) and while a reload is running (a theme change that arrives from the
// message loop of a failure's message box).
BOOL ODCtrlReloadTheme();
// Not loaded: FALSE. Otherwise destroys the theme window, unloads the store and returns TRUE.
BOOL ODCtrlExit();

// A part of the library above the controls (the popups) fills the controls' seams when the library
// starts: it joins with a hook from a static initialiser of a file the program links whenever it
// links that part, and ODCtrlInit runs every joined hook, in joining order, before it loads the
// skin. A hook joins once; FALSE for null or a hook already joined.
using ODStartHook = void (*)();
BOOL ODRegisterStartHook(ODStartHook hook);

// Whether a reload has completed since the last exit.
BOOL ODCtrlIsLoaded();
// The stored path ("" before the first start) and mode.
const char* ODCtrlGetSkinPath();
int ODCtrlGetMode();
