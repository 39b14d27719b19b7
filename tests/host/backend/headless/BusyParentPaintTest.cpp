// A table that repaints itself without pause (as an animation does) over a child window that
// stands on it: the child must still get painted, and the screen must show it.

#include "host/backend/headless/HeadlessBackend.h"

#include "host/gdi/gdi.h"
#include "host/user/screen.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr COLORREF kTable = RGB(0, 96, 0);
constexpr COLORREF kResult = RGB(240, 200, 40);
int g_tablePaints = 0;
int g_resultPaints = 0;
HWND g_result = nullptr;

void Fill(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// Paints the table around the child, then asks for the next frame at once.
LRESULT TableProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_PAINT)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (g_result && IsWindowVisible(g_result)) {
        RECT child{};
        GetWindowRect(g_result, &child);
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&child), 2);
        ExcludeClipRect(dc, child.left, child.top, child.right, child.bottom);
    }
    RECT client{};
    GetClientRect(hwnd, &client);
    Fill(dc, client, kTable);
    EndPaint(hwnd, &ps);
    ++g_tablePaints;
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

LRESULT ResultProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_PAINT)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    Fill(dc, client, kResult);
    EndPaint(hwnd, &ps);
    ++g_resultPaints;
    return 0;
}

void Register(LPCSTR name, WNDPROC proc)
{
    WNDCLASSA cls{};
    cls.lpfnWndProc = proc;
    cls.lpszClassName = name;
    cls.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    RegisterClass(&cls);
}

// Runs a fixed number of turns of a message loop (the queue never empties while the table
// keeps invalidating).
void Turns(int count)
{
    MSG msg;
    for (int i = 0; i < count && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        DispatchMessage(&msg);
}

} // namespace

TEST(BusyParentPaintTest, AChildOverATableThatRepaintsWithoutPauseReachesTheScreen)
{
    CManualClock clock{50000};
    CHeadlessBackend screen{SIZE{640, 480}};
    Register("BusyTable", TableProc);
    Register("BusyResult", ResultProc);
    g_tablePaints = g_resultPaints = 0;
    HWND table = CreateWindowEx(0, "BusyTable", "table", WS_POPUP | WS_VISIBLE, 20, 10, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(table, nullptr);
    Turns(5);  // the table is animating
    g_result = CreateWindowEx(0, "BusyResult", "", WS_CHILD | WS_VISIBLE, 100, 80, 160, 120, table, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(g_result, nullptr);
    const int tableBefore = g_tablePaints;
    Turns(20);
    EXPECT_GT(g_tablePaints, tableBefore + 5);  // the table kept painting
    EXPECT_GE(g_resultPaints, 1);

    CTempDir dir;
    std::string path = dir.File("busy-table.png");
    if (const char* keep = std::getenv("TORVA_PNG_DIR"))
        path = std::string(keep) + "/busy-table.png";
    ASSERT_TRUE(screen.SaveScreen(path.c_str()));
    const CSurface* pixels = ScreenPixels();
    ASSERT_NE(pixels, nullptr);
    auto at = [&](int x, int y) { return pixels->ColorFromNative(pixels->GetNative(x, y)); };
    EXPECT_EQ(at(20 + 100 + 80, 10 + 80 + 60), kResult);  // the child's middle
    EXPECT_EQ(at(20 + 50, 10 + 50), kTable);
    DestroyWindow(table);
    g_result = nullptr;
    Turns(5);
}
