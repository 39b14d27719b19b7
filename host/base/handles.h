#pragma once
#include "host/base/windef.h"

// Opaque handle types. Each is a pointer to an incomplete struct of its own, so handles of different
// kinds do not convert into each other by accident; all of them convert to HANDLE / HGDIOBJ (void*).

#define TORVA_DECLARE_HANDLE(name) \
    struct name##__;               \
    using name = name##__*

using HANDLE = void*;
using HGDIOBJ = void*;
using HGLOBAL = void*;
using HLOCAL = void*;

// Windows, modules and user objects (host/user, host/kernel).
TORVA_DECLARE_HANDLE(HWND);
TORVA_DECLARE_HANDLE(HINSTANCE);
using HMODULE = HINSTANCE;
TORVA_DECLARE_HANDLE(HMENU);
TORVA_DECLARE_HANDLE(HICON);
using HCURSOR = HICON;
TORVA_DECLARE_HANDLE(HACCEL);
TORVA_DECLARE_HANDLE(HHOOK);
TORVA_DECLARE_HANDLE(HKEY);
TORVA_DECLARE_HANDLE(HRSRC);

// Drawing objects (host/gdi).
TORVA_DECLARE_HANDLE(HDC);
TORVA_DECLARE_HANDLE(HBITMAP);
TORVA_DECLARE_HANDLE(HBRUSH);
TORVA_DECLARE_HANDLE(HPEN);
TORVA_DECLARE_HANDLE(HFONT);
TORVA_DECLARE_HANDLE(HRGN);
TORVA_DECLARE_HANDLE(HPALETTE);

#ifndef INVALID_HANDLE_VALUE
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))
#endif
