#pragma once
// What the tests of the table's small windows share: the generated theme laid out for a
// 1024 x 743 table, a headless screen on a manual clock, a table window painted from a picture of
// the table (the theme's felt and frame), and a frame stand-in that records what the windows ask.

#include "client/frame/TableBorder.h"
#include "client/theme/Theme.h"
#include "client/windows/TableWindowHost.h"
#include "host/afx/afxwin.h"
#include "host/backend/headless/HeadlessBackend.h"
#include "host/gdi/gdi.h"
#include "tests/client/theme/ThemeFixture.h"
#include "tests/support/ManualClock.h"
#include "uikit/images/ImageLoaders.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// An empty TORVA_PNG_DIR counts as unset and falls through to TORVA_HOME, then to the current
// folder. The folder is created here, so a caller can save straight to the returned path.
inline std::string SeatPicturePath(const char* name)
{
    const char* keep = std::getenv("TORVA_PNG_DIR");
    const char* home = std::getenv("TORVA_HOME");
    const std::string folder = keep && *keep ? keep : (home ? home : ".");
    std::filesystem::create_directories(folder);
    return folder + "/" + name;
}

// The frame as the windows see it.
class CRecordingTableHost final : public ITableWindowHost {
public:
    ~CRecordingTableHost() override { SetTable(nullptr); }

    // The picture the table copies come from (not owned); null fills them with kFelt.
    void SetTable(HDC table) { m_table = table; }

    void CopyTableUnder(HDC dc, const RECT& rect) override
    {
        // Logged before the drawing branches, so a copy is counted whether it came from the table
        // or from the plain felt. The rectangle is in table coordinates, while the pixels land at
        // 0, 0 of the caller's DC.
        copies.push_back(rect);
        const int w = rect.right - rect.left, h = rect.bottom - rect.top;
        if (m_table) {
            BitBlt(dc, 0, 0, w, h, m_table, rect.left, rect.top, SRCCOPY);
            return;
        }
        HBRUSH felt = CreateSolidBrush(kFelt);
        RECT all{0, 0, w, h};
        FillRect(dc, &all, felt);
        DeleteObject(felt);
    }
    int ChairAtPosition(int position) override
    {
        // A position outside 0 to 3 answers -1, the same value an unset entry of the array holds.
        return position >= 0 && position < 4 ? chairs[position] : -1;
    }
    void OnKickSeat(int chair) override { requests.push_back({"kick", chair}); }
    void OnSitSeat(int chair) override { requests.push_back({"sit", chair}); }
    void OnWatchSeat(int chair) override { requests.push_back({"watch", chair}); }
    BOOL IsWatcher() override { return watcher; }
    BOOL IsOwnSeatAtPosition(int position) override { return position == ownPosition; }
    void OnCountdownExpired() override { ++expired; }
    int GetDragSeconds() override { return dragSeconds; }
    void ClearDragSeconds() override
    {
        dragSeconds = 0;
        ++dragClears;
    }
    void PlayVoice(int action, int code) override { voices.push_back({action, code}); }

    static constexpr COLORREF kFelt = RGB(30, 110, 60);
    std::vector<RECT> copies;
    int chairs[4] = {-1, -1, -1, -1};
    std::vector<std::pair<std::string, int>> requests;
    BOOL watcher = FALSE;
    int ownPosition = 3;
    int expired = 0;
    int dragSeconds = 0;
    int dragClears = 0;
    std::vector<std::pair<int, int>> voices;

private:
    HDC m_table = nullptr;
};

// A top-level window that shows the table picture.
class CTableStandIn : public CWnd {
public:
    HDC table = nullptr;
    int width = 0, height = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // BeginPaint and EndPaint run even without a table picture: they validate the update
        // region, and without them WM_PAINT would keep coming back.
        if (message == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(m_hWnd, &ps);
            if (table)
                BitBlt(dc, 0, 0, width, height, table, 0, 0, SRCCOPY);
            ::EndPaint(m_hWnd, &ps);
            return 0;
        }
        // Button releases that reach the frame itself are noted and still passed on to the base
        // class.
        if (message == WM_LBUTTONUP || message == WM_RBUTTONUP)
            clicks.push_back({message, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }

public:
    std::vector<std::pair<UINT, LPARAM>> clicks;
};

class TableWindowTest : public CThemeFolderTest {
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 743;

    void SetUp() override
    {
        CThemeFolderTest::SetUp();
        ASSERT_TRUE(theme.Init(nullptr, kWidth, kHeight));
        // The bitmap must be selected before the border is drawn, since a fresh memory DC holds
        // only a one-pixel bitmap. The previous object is kept so that TearDown can put it back.
        m_tableBitmap = CreateTopDownDIBSection(kWidth, kHeight, 32);
        m_tableDC = CreateCompatibleDC(nullptr);
        m_oldTable = SelectObject(m_tableDC, m_tableBitmap);
        DrawTableBorder(theme, m_tableDC, kWidth, kHeight);
        tableHost.SetTable(m_tableDC);
        frame.table = m_tableDC;
        frame.width = kWidth;
        frame.height = kHeight;
        LPCTSTR cls = AfxRegisterWndClass(0);
        // The frame sits at 0, 0 of the screen, so table coordinates and screen coordinates are
        // the same numbers. WS_CLIPCHILDREN keeps its table picture from being painted over child
        // windows.
        ASSERT_TRUE(frame.CreateEx(0, cls, "table", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, kWidth, kHeight,
                                   nullptr, nullptr));
        screen.Pump();
    }
    void TearDown() override
    {
        // The frame goes first, while the DC it paints from still exists. The bitmap is then
        // selected out of the DC before it is deleted, because GDI does not delete a bitmap that
        // is still selected.
        if (frame.GetSafeHwnd())
            frame.DestroyWindow();
        screen.Pump();
        tableHost.SetTable(nullptr);
        SelectObject(m_tableDC, m_oldTable);
        DeleteDC(m_tableDC);
        DeleteObject(m_tableBitmap);
        CThemeFolderTest::TearDown();
    }
    // Moves the pointer to a point of a window's client area and lets the messages through.
    void MoveTo(CWnd& wnd, int x, int y)
    {
        POINT p{x, y};
        wnd.ClientToScreen(&p);
        screen.MoveMouse(p.x, p.y);
        screen.Pump();
    }
    void ClickAt(CWnd& wnd, int x, int y, UINT button = VK_LBUTTON)
    {
        MoveTo(wnd, x, y);
        screen.Press(button);
        screen.Pump();
        screen.Release(button);
        screen.Pump();
        clock.Advance(1000);  // the next click is no double click
    }
    COLORREF TablePixel(int x, int y) const { return GetPixel(m_tableDC, x, y); }
    HDC TableDC() const { return m_tableDC; }

    // Members are destroyed in reverse order, so the frame and the host go before the screen, and
    // the screen before the clock. Keep this order when adding members.
    CManualClock clock{10000};
    CHeadlessBackend screen{SIZE{kWidth, 768}};
    CRecordingTableHost tableHost;
    CTableStandIn frame;

private:
    HBITMAP m_tableBitmap = nullptr;
    HDC m_tableDC = nullptr;
    HGDIOBJ m_oldTable = nullptr;
};
