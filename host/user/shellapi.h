#pragma once
// The shell's application-bar query, as far as the program uses it: where the task bar lies. The
// display has no task bar unless one is declared (a backend or a test places it); the work area
// (SPI_GETWORKAREA) leaves it out.

#include "host/base/handles.h"
#include "host/base/windef.h"

constexpr UINT ABM_GETTASKBARPOS = 0x00000005;
constexpr UINT ABE_LEFT = 0;
constexpr UINT ABE_TOP = 1;
constexpr UINT ABE_RIGHT = 2;
constexpr UINT ABE_BOTTOM = 3;

struct APPBARDATA {
    DWORD cbSize;
    HWND hWnd;
    UINT uCallbackMessage;
    UINT uEdge;
    RECT rc;
    LPARAM lParam;
};
using PAPPBARDATA = APPBARDATA*;

// ABM_GETTASKBARPOS fills uEdge and rc and returns TRUE while a task bar is declared; any other
// message, a null or short record, or no task bar returns FALSE and leaves the record alone.
UINT_PTR SHAppBarMessage(DWORD message, PAPPBARDATA data);

// Declares the task bar along an edge (ABE_*) of the screen with its screen rectangle; FALSE
// (nothing changed) for an unknown edge. HostClearTaskbar removes it.
BOOL HostSetTaskbar(UINT edge, const RECT& rect);
void HostClearTaskbar();
// The work area: the screen less the task bar.
RECT HostWorkArea();
