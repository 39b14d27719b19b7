/*
 * Records every message that windows of one test class receive, as readable text in the order of
 * arrival. SetUp registers the class and points the globals at empty containers; Make names a
 * window and creates it. The window procedure then logs each message, offers it to the optional
 * handler and falls back to DefWindowProc. Tests collect the text with Take or TakeOnly, which
 * also empty the log. TearDown stops the recording before it destroys the windows, so their last
 * messages are not logged.
 */
#include "tests/host/user/RuleRecorder.h"

#include "host/kernel/sync.h"

namespace {

// Null outside a test, which is how the window procedure knows not to record.
RuleLog* g_entries = nullptr;
std::map<HWND, std::string>* g_names = nullptr;
// The name for the window now being created. Messages arrive before CreateWindowEx has returned a
// handle, so the name has to wait here until the procedure sees that handle.
std::string g_creating;

struct CMessageName {
    UINT message;
    const char* name;
};

// Messages a show, a move, an activation or a paint can send.
constexpr CMessageName kNames[] = {
    {WM_SHOWWINDOW, "WM_SHOWWINDOW"}, {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
    {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"}, {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
    {WM_NCCALCSIZE, "WM_NCCALCSIZE"}, {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"}, {WM_NCACTIVATE, "WM_NCACTIVATE"},
    {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"}, {WM_KILLFOCUS, "WM_KILLFOCUS"},
    {WM_MOVE, "WM_MOVE"}, {WM_SIZE, "WM_SIZE"}, {WM_NCPAINT, "WM_NCPAINT"}, {WM_ERASEBKGND, "WM_ERASEBKGND"},
    {WM_PAINT, "WM_PAINT"}, {WM_CHILDACTIVATE, "WM_CHILDACTIVATE"}, {WM_NCCREATE, "WM_NCCREATE"},
    {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_NCDESTROY, "WM_NCDESTROY"},
    {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"}, {WM_STYLECHANGING, "WM_STYLECHANGING"},
    {WM_STYLECHANGED, "WM_STYLECHANGED"}, {WM_USER, "WM_USER"}, {WM_TIMER, "WM_TIMER"},
    {WM_KEYDOWN, "WM_KEYDOWN"}, {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"}, {WM_CANCELMODE, "WM_CANCELMODE"},
    {WM_SETTEXT, "WM_SETTEXT"}, {WM_GETTEXT, "WM_GETTEXT"}, {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
};

// Returns null for a message the table lacks; the caller then logs its number.
const char* NameOf(UINT message)
{
    for (const CMessageName& entry : kNames) {
        if (entry.message == message)
            return entry.name;
    }
    return nullptr;
}

BOOL CollectWindow(HWND hwnd, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
    return TRUE;
}

} // namespace

RuleTest::Handler RuleTest::s_handler = nullptr;

// Turns position flags into names joined by "|", in table order. Each named bit is cleared, so
// what is left at the end is unknown and is added as one decimal number: 0x4003 gives
// "NOSIZE|NOMOVE|16384". No flags give an empty string.
std::string RuleTest::Flags(UINT swp)
{
    static const std::pair<UINT, const char*> kFlags[] = {
        {SWP_NOSIZE, "NOSIZE"},         {SWP_NOMOVE, "NOMOVE"},         {SWP_NOZORDER, "NOZORDER"},
        {SWP_NOREDRAW, "NOREDRAW"},     {SWP_NOACTIVATE, "NOACTIVATE"}, {SWP_FRAMECHANGED, "FRAMECHANGED"},
        {SWP_SHOWWINDOW, "SHOWWINDOW"}, {SWP_HIDEWINDOW, "HIDEWINDOW"}, {SWP_NOCOPYBITS, "NOCOPYBITS"},
        {SWP_NOOWNERZORDER, "NOOWNERZORDER"}, {SWP_NOSENDCHANGING, "NOSENDCHANGING"},
        {SWP_NOCLIENTSIZE, "NOCLIENTSIZE"},   {SWP_NOCLIENTMOVE, "NOCLIENTMOVE"},
    };
    std::string out;
    for (const auto& [bit, name] : kFlags) {
        if (swp & bit) {
            out += out.empty() ? "" : "|";
            out += name;
            swp &= ~bit;
        }
    }
    if (swp)
        out += (out.empty() ? "" : "|") + std::to_string(swp);
    return out;
}

std::string RuleTest::Describe(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_WINDOWPOSCHANGING:
    // lParam points at the sender's structure and is good only during the message, so the flags
    // are turned into text right away.
    case WM_WINDOWPOSCHANGED: return "(" + Flags(reinterpret_cast<WINDOWPOS*>(lParam)->flags) + ")";
    case WM_SHOWWINDOW:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
    case WM_NCCALCSIZE: return "(" + std::to_string(wParam ? 1 : 0) + ")";
    // The low word is the kind of activation and the high word is nonzero for a minimized window:
    // 0x00010002 gives "(2,min)".
    case WM_ACTIVATE: return "(" + std::to_string(LOWORD(wParam)) + (HIWORD(wParam) ? ",min" : "") + ")";
    case WM_SIZE:
        return wParam == SIZE_MAXIMIZED ? "(max)" : wParam == SIZE_MINIMIZED ? "(min)" : "";
    default: return "";
    }
}

LRESULT RuleTest::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_entries) {
        // Either message can be a new window's first, since the size limits may be asked for
        // before WM_NCCREATE. The name is bound on whichever comes first and not replaced later.
        if (message == WM_NCCREATE || message == WM_GETMINMAXINFO) {
            if (!g_names->count(hwnd))
                (*g_names)[hwnd] = g_creating;
        }
        const char* name = NameOf(message);
        std::string who = g_names->count(hwnd) ? (*g_names)[hwnd] : "?";
        // Logged before any handling, so messages sent from inside the handling follow the one
        // that caused them.
        g_entries->push_back(who + ":" + (name ? name : std::to_string(message)) + Describe(message, wParam, lParam));
    }
    LRESULT result = 0;
    if (s_handler && s_handler(hwnd, message, wParam, lParam, &result))
        return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void RuleTest::SetUp()
{
    WNDCLASS existing{};
    // The class outlives a test, so only the first test in the process registers it.
    if (!GetClassInfo(nullptr, kClass, &existing)) {
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = kClass;
        RegisterClass(&wc);
    }
    // Static, so the storage stays valid between tests; clearing it gives each test an empty log
    // and forgets old handles.
    static RuleLog entries;
    static std::map<HWND, std::string> names;
    entries.clear();
    names.clear();
    g_entries = &entries;
    g_names = &names;
    s_handler = nullptr;
}

void RuleTest::TearDown()
{
    s_handler = nullptr;
    // Cleared before the windows go, so their destruction is neither logged nor shown to a test's
    // handler.
    g_entries = nullptr;
    std::vector<HWND> windows;
    // Handles are gathered first and destroyed afterwards, because destroying a window during the
    // enumeration would change what is being walked.
    EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&windows));
    for (HWND hwnd : windows)
        DestroyWindow(hwnd);
    SetActiveWindow(nullptr);
    MSG msg;
    // Discards what is left without dispatching it, a WM_QUIT included, so the next test starts
    // with an empty queue.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// The place is given by its edges and turned into a size: the default {10, 20, 210, 170} makes a
// window of 200 by 150.
HWND RuleTest::Make(const char* name, DWORD style, HWND parent, DWORD exStyle, RECT place)
{
    g_creating = name;
    return CreateWindowEx(exStyle, kClass, name, style, place.left, place.top, place.right - place.left,
                          place.bottom - place.top, parent, nullptr, nullptr, nullptr);
}

RuleLog RuleTest::Take()
{
    RuleLog out;
    if (g_entries)
        out.swap(*g_entries);
    return out;
}

// Compares only the part between the colon and the parenthesis: "A:WM_SIZE(max)" is matched as
// "WM_SIZE" but returned whole. Entries that do not match are lost, because Take has already
// emptied the log. A window name must not contain a colon.
RuleLog RuleTest::TakeOnly(std::initializer_list<const char*> messages)
{
    RuleLog out;
    for (const std::string& entry : Take()) {
        std::string message = entry.substr(entry.find(':') + 1);
        message = message.substr(0, message.find('('));
        for (const char* wanted : messages) {
            if (message == wanted)
                out.push_back(entry);
        }
    }
    return out;
}

void RuleTest::Pump()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The quit message has been removed from the queue by then, and messages behind it stay
        // for a later call.
        if (msg.message == WM_QUIT)
            break;
        DispatchMessage(&msg);
    }
}
