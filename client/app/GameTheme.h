#pragma once
// What start-up and exit ask of the table's theme: lay it out for the frame's back buffer and
// size, and let its pictures go at exit. The theme class implements it.

#include "host/base/handles.h"
#include "host/base/windef.h"

class IGameTheme {
public:
    virtual ~IGameTheme() = default;
    // Loads and lays out the theme for the frame's back buffer (a bitmap of that size, selected
    // into the memory DC the frame paints from); FALSE when something it needs is missing.
    virtual BOOL Init(HDC backDC, HBITMAP backBitmap, int width, int height) = 0;
    // Frees what Init loaded; Init may run again afterwards.
    virtual void ReleaseResources() = 0;
};
