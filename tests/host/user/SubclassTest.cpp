/*
 * Two window procedures are laid over a class procedure through GWLP_WNDPROC, and a shared call
 * list shows which layers hear WM_USER and in what order. Each layer passes messages on through
 * the global that keeps the procedure SetWindowLongPtr returned, so both globals must be set
 * before a message is sent. A second test sets a WH_CBT hook, which leaves the new window's handle
 * in a global for the test to compare.
 */
#include "tests/host/user/UserTest.h"

namespace {

std::vector<std::string> g_calls;
WNDPROC g_prevA = nullptr;
WNDPROC g_prevB = nullptr;

LRESULT ClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER) {
        g_calls.push_back("class");
        // The factor shows which wParam arrived here: 4 unchanged gives 40, raised by ProcB it
        // gives 50.
        return LRESULT(wParam) * 10;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT ProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER)
        g_calls.push_back("A");
    return CallWindowProc(g_prevA, hwnd, message, wParam, lParam);
}

LRESULT ProcB(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER) {
        g_calls.push_back("B");
        if (wParam == 0)
            return -1;  // B answers alone
        return CallWindowProc(g_prevB, hwnd, message, wParam + 1, lParam);
    }
    return CallWindowProc(g_prevB, hwnd, message, wParam, lParam);
}

} // namespace

TEST_F(UserTest, SubclassingChainsAndUnchains)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = ClassProc;
    wc.lpszClassName = "SubclassBase";
    RegisterClass(&wc);
    HWND w = CreateWindowEx(0, "SubclassBase", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    g_calls.clear();

    g_prevA = reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ProcA)));
    EXPECT_EQ(g_prevA, ClassProc);
    g_prevB = reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ProcB)));
    EXPECT_EQ(g_prevB, ProcA);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(w, GWLP_WNDPROC)), ProcB);

    // The newest procedure sees the message first and may change it on the way down.
    EXPECT_EQ(SendMessage(w, WM_USER, 4, 0), 50);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B", "A", "class"}));
    g_calls.clear();
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), -1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B"}));

    // Removing the newest layer puts the previous procedure back.
    SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_prevB));
    g_calls.clear();
    EXPECT_EQ(SendMessage(w, WM_USER, 4, 0), 40);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "class"}));
    // A null procedure answers 0; had the class been reached, 1 would have given 10.
    EXPECT_EQ(CallWindowProc(nullptr, w, WM_USER, 1, 0), 0);
    // The window goes first, because a class cannot be unregistered while one of its windows
    // exists. ProcA is still installed, so the destruction messages run through g_prevA.
    DestroyWindow(w);
    UnregisterClass("SubclassBase", nullptr);
}

namespace {

HWND g_hooked = nullptr;

LRESULT CreateHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        g_hooked = reinterpret_cast<HWND>(wParam);
        // The hook runs before WM_NCCREATE: the window already exists and can be subclassed.
        auto* create = reinterpret_cast<CBT_CREATEWND*>(lParam);
        EXPECT_STREQ(create->lpcs->lpszName, "hooked");
        EXPECT_TRUE(IsWindow(g_hooked));
    }
    // Zero lets the creation go on; any other answer to HCBT_CREATEWND would make CreateWindowEx
    // fail.
    return 0;
}

} // namespace

TEST_F(UserTest, CreationHookSeesTheWindowBeforeItsFirstMessage)
{
    HHOOK hook = SetWindowsHookEx(WH_CBT, CreateHook, nullptr, 0);
    ASSERT_NE(hook, nullptr);
    HWND w = m_log.Create("hooked", WS_POPUP, nullptr);
    EXPECT_EQ(g_hooked, w);
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    // The handle went with the first call, so a second removal must fail.
    EXPECT_FALSE(UnhookWindowsHookEx(hook));
    EXPECT_EQ(SetWindowsHookEx(99, CreateHook, nullptr, 0), nullptr);
    EXPECT_EQ(m_log.Take().front(), "hooked:WM_NCCREATE");
}
