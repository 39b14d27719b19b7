#pragma once
// Pixel checks for the window-manager tests: windows of the test log class that paint themselves
// in one colour, and the composited screen's pixels.

#include "tests/host/user/UserTest.h"

#include "host/user/winuser.h"

#include <string>

// The window fills its client area with the colour whenever it paints (SolidPainter must be the
// log's handler). Windows without a colour paint as DefWindowProc does.
void PaintSolid(HWND hwnd, COLORREF color);
// A CMessageLog handler: the colour painting above, and "name:WM_ERASEBKGND", "name:WM_NCPAINT" and
// "name:WM_MOUSEHOVER" entries in the log given to WatchPainting.
bool SolidPainter(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
void WatchPainting(CMessageLog* log);
// Composites the screen and reads one of its pixels.
COLORREF ScreenPixel(int x, int y);
// A pixel of the window's own surface, in its client coordinates (read through a window DC).
COLORREF ClientPixel(HWND hwnd, int x, int y);

// A test fixture whose windows paint their colours.
class ScreenTest : public UserTest {
protected:
    void SetUp() override
    {
        m_log.m_handler = SolidPainter;
        WatchPainting(&m_log);
    }
    void TearDown() override
    {
        WatchPainting(nullptr);
        UserTest::TearDown();
    }
};
