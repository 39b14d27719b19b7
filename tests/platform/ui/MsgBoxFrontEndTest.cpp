/*
 * Checks the message box functions that the rest of the program calls, and the closing of menus
 * before a box. The calls are forwarded to the IPlatformUi set by SetPlatformUi; CBoxes takes that
 * place and turns each box into a line of text that can be compared. Without one, the text goes to
 * the log. Menus are closed by WM_CANCELMODE, which a window class made for the purpose counts.
 * The interface, the main window and the counter are shared state, so the tests set and reset
 * them.
 */
#include "platform/ui/MsgBoxFrontEnd.h"
#include "platform/ui/PlatformUi.h"

#include "host/afx/afxwin.h"
#include "host/user/winuser.h"
#include "platform/settings/GamePaths.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CBoxes : public IPlatformUi {
public:
    std::vector<std::string> m_calls;
    std::string m_input;
    int MessageBoxText(LPCSTR text, UINT style, int seconds, BOOL skinned) override
    {
        return Record(std::string("text ") + text, style, seconds, skinned);
    }
    int MessageBoxId(UINT id, UINT style, int seconds, BOOL skinned) override
    {
        return Record("id " + std::to_string(id), style, seconds, skinned);
    }
    int NoticeBox(LPCSTR text, UINT style, int seconds, BOOL skinned, BOOL wantInput, CString* input) override
    {
        // Written only when input is wanted; a notice without input comes with a null pointer.
        if (wantInput)
            *input = m_input.c_str();
        return Record(std::string(wantInput ? "input " : "notice ") + text, style, seconds, skinned);
    }
    void ShowWaitWindow(BOOL) override {}
    void SetWaitText(LPCSTR) override {}
    void DestroyWaitWindow() override {}
    void DoWaitCursor(BOOL) override {}

private:
    // Writes one call as what|style|seconds|skin, with the style in decimal: style 0x30 and 5
    // seconds give "text hello|48|5|skinned". The result 42 is no standard button id, so a caller
    // that returns it has passed on the answer of the interface.
    int Record(const std::string& what, UINT style, int seconds, BOOL skinned)
    {
        m_calls.push_back(what + "|" + std::to_string(style) + "|" + std::to_string(seconds) + "|" +
                          (skinned ? "skinned" : "plain"));
        return 42;
    }
};

int g_cancelModes = 0;

LRESULT CountCancelMode(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Counts, then still lets the default procedure handle the message.
    if (message == WM_CANCELMODE)
        ++g_cancelModes;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

TEST(MsgBoxFrontEnd, BoxesGoToTheToolkitSkinnedOnceThePathsAreSet)
{
    CBoxes boxes;
    // The pointer is to a local object, so it must be taken back before the test ends.
    SetPlatformUi(&boxes);
    ASSERT_TRUE(InitGamePathsFor("/games/TORVA/TORVA", "TORVA", FALSE, nullptr));
    EXPECT_EQ(KQMessageBox("hello", 0x30, 5), 42);
    EXPECT_EQ(KQMessageBoxId(29900, 0x10, 0), 42);
    // Starts with text, so that the check for empty shows the old content being replaced.
    CString input("left over");
    boxes.m_input = "";
    // The style has its top bit set and must stay unsigned: 0x80000040 is recorded as 2147483712,
    // not as a negative number.
    EXPECT_EQ(KQNoticeBox("name?", 0x80000040, 7, &input), 42);
    EXPECT_TRUE(input.IsEmpty()) << "two empty input fields give no text";
    boxes.m_input = "bob";
    KQNoticeBox("name?", 0, 0, &input);
    EXPECT_EQ(input, "bob");
    KQNoticeBox("note", 0, 0, nullptr);
    EXPECT_EQ(boxes.m_calls, (std::vector<std::string>{"text hello|48|5|skinned", "id 29900|16|0|skinned",
                                                        "input name?|2147483712|7|skinned", "input name?|0|0|skinned",
                                                        "notice note|0|0|skinned"}));
    SetPlatformUi(nullptr);
}

TEST(MsgBoxFrontEnd, WithoutAUserInterfaceMessagesAreLogged)
{
    CLogCapture log;
    // With nobody to answer, the caller gets the cancel result.
    EXPECT_EQ(KQMessageBox("nobody sees this", 0x10, 0), IDCANCEL);
    EXPECT_TRUE(log.Contains("nobody sees this"));
}

TEST(MsgBoxFrontEnd, ClosingMenusReachesEveryChild)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = CountCancelMode;
    wc.lpszClassName = "CancelModeCounter";
    RegisterClass(&wc);
    // The tree has four counting windows: main, two children, and one grandchild below the second
    // child. The expected 3 equals the number of windows below main.
    HWND main = CreateWindowEx(0, "CancelModeCounter", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    CreateWindowEx(0, "CancelModeCounter", "", WS_CHILD, 0, 0, 5, 5, main, nullptr, nullptr, nullptr);
    HWND second = CreateWindowEx(0, "CancelModeCounter", "", WS_CHILD, 0, 0, 5, 5, main, nullptr, nullptr, nullptr);
    CreateWindowEx(0, "CancelModeCounter", "", WS_CHILD, 0, 0, 5, 5, second, nullptr, nullptr, nullptr);
    g_cancelModes = 0;
    KQCloseMenus(main);
    // A null window must add nothing to the count.
    KQCloseMenus(nullptr);
    // Messages still waiting in the queue are handled before the count is read.
    PumpPending();
    EXPECT_EQ(g_cancelModes, 3);
    DestroyWindow(main);
}

TEST(MsgBoxFrontEnd, CloseMenusFormsCloseTheMainWindowsMenusFirst)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = CountCancelMode;
    wc.lpszClassName = "CancelModeCounter";
    // Under Win32 a second registration of the same name fails and leaves the first class in use,
    // so this works whether or not the test above has run.
    RegisterClass(&wc);
    CWinApp app("FrontEndTest");
    CWnd main;
    main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr);
    CreateWindowEx(0, "CancelModeCounter", "", WS_CHILD, 0, 0, 5, 5, main.GetSafeHwnd(), nullptr, nullptr, nullptr);
    // The two functions below take no window; the menus they close are those under this main
    // window.
    app.m_pMainWnd = &main;
    CBoxes boxes;
    SetPlatformUi(&boxes);
    g_cancelModes = 0;
    EXPECT_EQ(KQMessageBoxCloseMenus("menus closed", 0x40), 42);
    EXPECT_EQ(KQMessageBoxIdCloseMenus(29901, 0x10, 3), 42);
    PumpPending();
    // One counting child and two calls; the main window is a plain CWnd and does not count.
    EXPECT_EQ(g_cancelModes, 2);
    // Whether the skin is on depends on game paths that an earlier test in the same process may
    // have set, so the expectation asks instead of assuming.
    const std::string skin = IsSkinEnabled() ? "skinned" : "plain";
    EXPECT_EQ(boxes.m_calls, (std::vector<std::string>{"text menus closed|64|0|" + skin, "id 29901|16|3|" + skin}));
    SetPlatformUi(nullptr);
    // The main window is a local, so the application must let go of it before it is destroyed.
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}
