/*
 * Records which messages reach the test windows and in what order. Windows of the class share
 * Proc, which finds the current log through g_log, stores the window's name at WM_NCCREATE, adds
 * an entry for a message listed in kNames, then offers the message to m_handler before
 * DefWindowProc. Tests create windows, run PumpReady to dispatch what is queued and collect the
 * entries with Take. UserTest::TearDown removes the handler, the thread's windows, the mouse
 * capture and the queued messages, in that order, so that these do not carry over into the next
 * test.
 */
#include "tests/host/user/MessageLog.h"

namespace {

// Proc is static and receives no object, so it reaches the log through this pointer. The log
// constructed last is the one in use; while it is null, Proc goes straight to DefWindowProc.
CMessageLog* g_log = nullptr;

struct CName {
    UINT message;
    const char* name;
};

constexpr CName kNames[] = {
    {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_MOVE, "WM_MOVE"}, {WM_SIZE, "WM_SIZE"},
    {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"}, {WM_KILLFOCUS, "WM_KILLFOCUS"},
    {WM_ENABLE, "WM_ENABLE"}, {WM_PAINT, "WM_PAINT"}, {WM_CLOSE, "WM_CLOSE"}, {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
    {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"}, {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
    {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"}, {WM_NCCREATE, "WM_NCCREATE"}, {WM_NCDESTROY, "WM_NCDESTROY"},
    {WM_NCCALCSIZE, "WM_NCCALCSIZE"}, {WM_NCACTIVATE, "WM_NCACTIVATE"}, {WM_KEYDOWN, "WM_KEYDOWN"},
    {WM_KEYUP, "WM_KEYUP"}, {WM_CHAR, "WM_CHAR"}, {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"}, {WM_COMMAND, "WM_COMMAND"},
    {WM_TIMER, "WM_TIMER"}, {WM_MOUSEMOVE, "WM_MOUSEMOVE"}, {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
    {WM_LBUTTONUP, "WM_LBUTTONUP"}, {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"}, {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
    {WM_RBUTTONUP, "WM_RBUTTONUP"}, {WM_CONTEXTMENU, "WM_CONTEXTMENU"}, {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
    {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"}, {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
    {WM_NCLBUTTONDBLCLK, "WM_NCLBUTTONDBLCLK"}, {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"},
    {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"}, {WM_MOUSELEAVE, "WM_MOUSELEAVE"}, {WM_USER, "WM_USER"},
    {WM_USER + 1, "WM_USER+1"}, {WM_USER + 2, "WM_USER+2"}, {WM_STYLECHANGED, "WM_STYLECHANGED"},
};

} // namespace

CMessageLog::CMessageLog()
{
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = Proc;
    wc.cbWndExtra = 16;
    wc.lpszClassName = kClass;
    WNDCLASS existing{};
    // The destructor does not unregister the class, so a later log finds it here and does not
    // register it twice.
    if (!GetClassInfo(nullptr, kClass, &existing))
        RegisterClass(&wc);
    g_log = this;
}

CMessageLog::~CMessageLog()
{
    g_log = nullptr;
}

HWND CMessageLog::Create(const char* name, DWORD style, HWND parent, int x, int y, int cx, int cy, UINT_PTR id)
{
    return CreateWindowEx(0, kClass, name, style, x, y, cx, cy, parent, reinterpret_cast<HMENU>(id), nullptr,
                          nullptr);
}

std::vector<std::string> CMessageLog::Take()
{
    std::vector<std::string> out;
    out.swap(m_entries);
    return out;
}

std::string CMessageLog::NameOf(HWND hwnd) const
{
    auto it = m_names.find(hwnd);
    return it == m_names.end() ? std::string("?") : it->second;
}

const char* CMessageLog::MessageName(UINT message)
{
    for (const CName& entry : kNames) {
        if (entry.message == message)
            return entry.name;
    }
    return nullptr;
}

LRESULT CMessageLog::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CMessageLog* log = g_log;
    // Stored before the entry is built, so WM_NCCREATE itself is already logged under the window's
    // name.
    if (log && message == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        log->m_names[hwnd] = cs->lpszName ? cs->lpszName : "";
    }
    if (log) {
        if (const char* name = MessageName(message))
            log->m_entries.push_back(log->NameOf(hwnd) + ":" + name);
        LRESULT result = 0;
        // The entry is already written here, so a message the handler answers is logged too.
        if (log->m_handler && log->m_handler(hwnd, message, wParam, lParam, &result))
            return result;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

int PumpReady()
{
    int count = 0;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is already off the queue and is not counted; what is still queued behind it
        // stays there.
        if (msg.message == WM_QUIT)
            break;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        ++count;
    }
    return count;
}

#include "host/kernel/sync.h"
#include "tests/host/user/UserTest.h"

namespace {

BOOL CollectWindow(HWND hwnd, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
    return TRUE;
}

} // namespace

void UserTest::TearDown()
{
    // Must come before DestroyWindow, or the messages of destruction would still run the test's
    // handler.
    m_log.m_handler = nullptr;
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&windows));
    for (HWND hwnd : windows)
        DestroyWindow(hwnd);
    ReleaseCapture();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}
