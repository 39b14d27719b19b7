/*
 * Builds a popup page of common controls and, when given a path, saves a picture of the screen
 * with the tooltip up. OpenCommonPage registers the window class, creates the controls, fills them
 * by messages and adds a tooltip tool over the progress bar. The tooltip depends on PageProc for
 * two things: mouse moves relayed to it, and its text, which it requests by notification. g_tip
 * links the two functions and holds the tooltip of the page opened last.
 */
#include "tools/hostdemo/DemoCommon.h"

#include "host/kernel/clock.h"
#include "host/kernel/resource.h"
#include "host/user/commctrl.h"
#include "host/user/cursor.h"
#include "host/user/input.h"
#include "host/user/screen.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr UINT kHeaderId = 201;
constexpr UINT kTabId = 202;
constexpr UINT kSpinId = 203;
constexpr UINT kEditId = 204;
constexpr UINT kProgressId = 205;

HWND g_tip = nullptr;

LRESULT PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        auto* nm = reinterpret_cast<NMHDR*>(lParam);
        if (nm->code == TTN_NEEDTEXTA) {
            // The text goes into the notification's own 80-character buffer; these 18 characters
            // and the terminator fit.
            std::strcpy(reinterpret_cast<NMTTDISPINFOA*>(lParam)->szText, "Game progress: 60%");
            return 0;
        }
    }
    // Messages reach the page before the tooltip is created, hence the test of g_tip. The tool is
    // added without the subclass flag, so the tooltip learns of the pointer only through this
    // relay.
    if (message == WM_MOUSEMOVE && g_tip) {
        MSG msg{hwnd, message, wParam, lParam, 0, {}};
        SendMessage(g_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// For a child window the menu parameter carries the control's id, which is why id is cast to
// HMENU.
HWND Child(HWND page, const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy, UINT id)
{
    return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, page,
                          reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr, nullptr);
}

void AddColumns(HWND header)
{
    const struct {
        const char* text;
        int width;
        int format;
    } columns[] = {{"Player", 120, HDF_LEFT}, {"Score", 80, HDF_RIGHT | HDF_SORTDOWN}, {"Wind", 70, HDF_CENTER}};
    for (int i = 0; i < 3; ++i) {
        // pszText is a writable pointer, so the literal is put into a string that lives until
        // SendMessage has returned.
        std::string text = columns[i].text;
        HDITEMA item{};
        item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
        item.cxy = columns[i].width;
        item.pszText = text.data();
        item.fmt = HDF_STRING | columns[i].format;
        SendMessage(header, HDM_INSERTITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    }
}

void AddTabs(HWND tab)
{
    int i = 0;
    for (const char* name : {"East", "South", "West", "North", "Scores", "Options"}) {
        std::string text = name;
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        SendMessage(tab, TCM_INSERTITEMA, WPARAM(i++), reinterpret_cast<LPARAM>(&item));
    }
    // Tab indexes start at 0, so this selects "South".
    SendMessage(tab, TCM_SETCURSEL, 1, 0);
}

// Handles what is queued now and returns without waiting for more.
void Pump()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

} // namespace

HWND OpenCommonPage(HWND owner, const char* screenshot)
{
    static bool registered = false;
    // Registering the same class name a second time would fail, so later calls skip it.
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = PageProc;
        wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = "HostDemoCommonPage";
        RegisterClass(&wc);
        registered = true;
    }
    HWND page = CreateWindowEx(0, "HostDemoCommonPage", "Common controls", WS_POPUP | WS_CAPTION | WS_VISIBLE, 420,
                               320, 340, 260, owner, nullptr, nullptr, nullptr);
    if (!page)
        return nullptr;
    AddColumns(Child(page, WC_HEADERA, "", HDS_BUTTONS | HDS_DRAGDROP, 0, 0, 330, 22, kHeaderId));
    AddTabs(Child(page, WC_TABCONTROLA, "", 0, 8, 30, 240, 90, kTabId));
    HWND edit = Child(page, "Edit", "", WS_BORDER, 8, 130, 80, 22, kEditId);
    HWND spin = Child(page, UPDOWN_CLASSA, "", UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 0, 0, 16, 22, kSpinId);
    // With UDS_SETBUDDYINT the spin box writes its position into its buddy, so the edit is
    // attached before the position is set.
    SendMessage(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    // The range comes before the position: the default range ends at 100, and 1500 would be cut
    // down to fit it.
    SendMessage(spin, UDM_SETRANGE32, 0, 5000);
    SendMessage(spin, UDM_SETPOS32, 0, 1500);
    HWND progress = Child(page, PROGRESS_CLASSA, "", 0, 8, 170, 240, 18, kProgressId);
    // The default range is 0 to 100, so this is the 60% that PageProc's tip text states.
    SendMessage(progress, PBM_SETPOS, 60, 0);

    g_tip = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, page, nullptr,
                           nullptr, nullptr);
    TOOLINFOA tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = page;
    tool.uId = 1;
    // Client coordinates: the bar covers y 170 to 188, and the tool reaches four pixels above and
    // below it.
    tool.rect = RECT{8, 166, 248, 192};
    // Makes the tooltip ask the page for its text with TTN_NEEDTEXT instead of holding a string.
    tool.lpszText = LPSTR_TEXTCALLBACKA;
    SendMessage(g_tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessage(g_tip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
    Pump();
    if (!screenshot)
        return page;
    // The pointer rests on the progress bar's tool: the tip shows at once (no initial delay).
    MSG rest{page, WM_MOUSEMOVE, 0, MAKELPARAM(120, 178), 0, {}};
    SendMessage(g_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&rest));
    // Waits at most 50 rounds of 10 ms, about half a second. The screen is saved even when the tip
    // has not appeared by then.
    for (int i = 0; i < 50 && !IsWindowVisible(g_tip); ++i) {
        Pump();
        Sleep(10);
    }
    // A failed save is only reported; the caller still gets the page.
    if (!SaveScreenPng(screenshot))
        std::fprintf(stderr, "hostdemo: %s could not be written\n", screenshot);
    return page;
}
