/*
 * Checks how windows are created, found, changed and destroyed, mostly by comparing the exact
 * order of messages that m_log recorded. A handler placed in m_log.m_handler steps into creation,
 * either to make children or to refuse the window. Take returns the record and empties it, so a
 * call whose result is dropped marks the point from which the next comparison starts. The
 * remaining tests read return values and the last error instead.
 */
#include "tests/host/user/UserTest.h"

#include <string>
#include <vector>

using Log = std::vector<std::string>;

namespace {

// The parent makes its two children while it handles WM_CREATE, as a frame does.
CMessageLog* g_parentLog = nullptr;

bool CreateChildrenOnCreate(HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT*)
{
    // The children's own WM_CREATE messages reach this handler too; without the name check each
    // child would make further children without end.
    if (message == WM_CREATE && g_parentLog->NameOf(hwnd) == "P") {
        g_parentLog->Create("A", WS_CHILD | WS_VISIBLE, hwnd, 0, 0, 10, 10, 1);
        g_parentLog->Create("B", WS_CHILD, hwnd, 10, 0, 10, 10, 2);
    }
    return false;
}

bool RefuseCreate(HWND, UINT message, WPARAM, LPARAM, LRESULT* result)
{
    // By WM_CREATE the window has already passed WM_NCCREATE, so a refusal here still brings both
    // WM_DESTROY and WM_NCDESTROY.
    if (message == WM_CREATE) {
        *result = -1;
        return true;
    }
    return false;
}

bool RefuseNcCreate(HWND, UINT message, WPARAM, LPARAM, LRESULT* result)
{
    // A refusal this early ends the creation before WM_NCCALCSIZE and WM_CREATE, and only
    // WM_NCDESTROY follows.
    if (message == WM_NCCREATE) {
        *result = FALSE;
        return true;
    }
    return false;
}

} // namespace

TEST_F(UserTest, CreationAndDestructionMessagesOfParentWithChildren)
{
    // The handler is a plain function with no access to the fixture, so it finds the log through
    // this pointer. It must be set before Create, which sends WM_CREATE before it returns.
    g_parentLog = &m_log;
    m_log.m_handler = CreateChildrenOnCreate;
    HWND parent = m_log.Create("P", WS_POPUP, nullptr, 0, 0, 200, 100);
    ASSERT_NE(parent, nullptr);
    // The children's messages stand between the parent's WM_CREATE and WM_SIZE because they are
    // created inside the parent's handler. B lacks WS_VISIBLE and so gets no WM_SHOWWINDOW.
    EXPECT_EQ(m_log.Take(), (Log{"P:WM_NCCREATE", "P:WM_NCCALCSIZE", "P:WM_CREATE",
                                  "A:WM_NCCREATE", "A:WM_NCCALCSIZE", "A:WM_CREATE", "A:WM_SIZE", "A:WM_MOVE",
                                  // Inside the hidden parent the child is only marked visible.
                                  "A:WM_SHOWWINDOW",
                                  "B:WM_NCCREATE", "B:WM_NCCALCSIZE", "B:WM_CREATE", "B:WM_SIZE", "B:WM_MOVE",
                                  "P:WM_SIZE", "P:WM_MOVE"}));
    HWND a = GetDlgItem(parent, 1);
    HWND b = GetDlgItem(parent, 2);
    // Children keep their creation order among siblings.
    EXPECT_EQ(GetWindow(parent, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);

    ASSERT_TRUE(DestroyWindow(parent));
    // WM_DESTROY goes from the parent down, while WM_NCDESTROY reaches the children first and the
    // parent last.
    EXPECT_EQ(m_log.Take(), (Log{"P:WM_DESTROY", "A:WM_DESTROY", "B:WM_DESTROY",
                                  "A:WM_NCDESTROY", "B:WM_NCDESTROY", "P:WM_NCDESTROY"}));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(IsWindow(b));
}

TEST_F(UserTest, VisibleTopLevelWindowIsShownAndActivatedAtCreation)
{
    HWND w = m_log.Create("W", WS_POPUP | WS_VISIBLE, nullptr);
    // Activation and focus happen within the showing, between WM_WINDOWPOSCHANGING and
    // WM_WINDOWPOSCHANGED.
    EXPECT_EQ(m_log.Take(), (Log{"W:WM_NCCREATE", "W:WM_NCCALCSIZE", "W:WM_CREATE", "W:WM_SIZE", "W:WM_MOVE",
                                  "W:WM_SHOWWINDOW", "W:WM_WINDOWPOSCHANGING", "W:WM_ACTIVATEAPP",
                                  "W:WM_NCACTIVATE", "W:WM_ACTIVATE", "W:WM_SETFOCUS",
                                  "W:WM_WINDOWPOSCHANGED"}));
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    EXPECT_EQ(GetForegroundWindow(), w);
}

TEST_F(UserTest, RefusedCreationDestroysTheWindow)
{
    m_log.m_handler = RefuseCreate;
    EXPECT_EQ(m_log.Create("R", WS_POPUP, nullptr), nullptr);
    EXPECT_EQ(m_log.Take(), (Log{"R:WM_NCCREATE", "R:WM_NCCALCSIZE", "R:WM_CREATE", "R:WM_DESTROY",
                                  "R:WM_NCDESTROY"}));
    m_log.m_handler = RefuseNcCreate;
    EXPECT_EQ(m_log.Create("N", WS_POPUP, nullptr), nullptr);
    EXPECT_EQ(m_log.Take(), (Log{"N:WM_NCCREATE", "N:WM_NCDESTROY"}));
    // With no title given, a top-level window of this class would match whatever its text, so null
    // means that neither refused window is left.
    EXPECT_EQ(FindWindow(CMessageLog::kClass, nullptr), nullptr);
}

TEST_F(UserTest, CreationFailsCleanlyForBadArguments)
{
    // One reset is enough: the three expected codes differ, so an error left by one call can't
    // satisfy the check after the next.
    SetLastError(0);
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "x", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    EXPECT_EQ(m_log.Create("C", WS_CHILD, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
    EXPECT_EQ(m_log.Create("C", WS_CHILD, reinterpret_cast<HWND>(0x1234)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // All three calls fail before a window procedure is sent anything.
    EXPECT_TRUE(m_log.Take().empty());
}

TEST_F(UserTest, OwnedWindowsGoFirstAndPopupsReportTheirOwner)
{
    HWND owner = m_log.Create("O", WS_POPUP, nullptr);
    HWND child = m_log.Create("C", WS_CHILD, owner);
    HWND popup = m_log.Create("Q", WS_POPUP, child);  // owned by the child's top-level window
    EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
    EXPECT_EQ(GetParent(popup), owner);
    EXPECT_EQ(GetParent(child), owner);
    EXPECT_EQ(GetParent(owner), nullptr);
    EXPECT_TRUE(IsChild(owner, child));
    // An owned popup is tied to its owner but is not its child, although GetParent gives the owner
    // for both.
    EXPECT_FALSE(IsChild(owner, popup));
    EXPECT_EQ(GetAncestor(child, GA_ROOT), owner);
    m_log.Take();
    DestroyWindow(owner);
    // The owned popup is gone completely, WM_NCDESTROY included, before its owner gets WM_DESTROY.
    // The child is destroyed within the owner's own sequence.
    EXPECT_EQ(m_log.Take(), (Log{"Q:WM_DESTROY", "Q:WM_NCDESTROY", "O:WM_DESTROY", "C:WM_DESTROY",
                                  "C:WM_NCDESTROY", "O:WM_NCDESTROY"}));
}

TEST_F(UserTest, EnumerationFindAndDestroyedHandlesStayDead)
{
    HWND top = m_log.Create("Top", WS_POPUP, nullptr);
    HWND a = m_log.Create("a", WS_CHILD, top);
    HWND a1 = m_log.Create("a1", WS_CHILD, a);
    HWND b = m_log.Create("b", WS_CHILD, top);
    std::vector<HWND> seen;
    // A lambda without captures converts to the callback type, so the vector has to travel through
    // the LPARAM.
    EnumChildWindows(top, [](HWND hwnd, LPARAM l) {
        reinterpret_cast<std::vector<HWND>*>(l)->push_back(hwnd);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&seen));
    // The walk goes depth first: a, then its child a1, then a's sibling b.
    EXPECT_EQ(seen, (std::vector<HWND>{a, a1, b}));
    seen.clear();
    EnumWindows([](HWND hwnd, LPARAM l) {
        reinterpret_cast<std::vector<HWND>*>(l)->push_back(hwnd);
        return FALSE;  // stops at the first
    }, reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(seen, (std::vector<HWND>{top}));
    EXPECT_EQ(FindWindow("testlogwindow", "TOP"), top);  // letter case does not matter
    EXPECT_EQ(FindWindowEx(top, nullptr, nullptr, "b"), b);
    // The search starts behind a, so it yields b although a has the same class.
    EXPECT_EQ(FindWindowEx(top, a, CMessageLog::kClass, nullptr), b);
    DestroyWindow(a);
    EXPECT_FALSE(IsWindow(a1));
    // A new window never gets a handle that was used before.
    HWND c = m_log.Create("c", WS_CHILD, top);
    EXPECT_NE(c, a);
    EXPECT_NE(c, a1);
    EXPECT_FALSE(PostMessage(a, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(SendMessage(a, WM_USER, 0, 0), 0);
}

TEST_F(UserTest, TextPropertiesAndWindowData)
{
    HWND w = m_log.Create("名字", WS_POPUP, nullptr);
    char buffer[8];
    // Lengths count bytes, not characters: two double-byte characters make 4.
    EXPECT_EQ(GetWindowTextLength(w), 4);
    SetWindowText(w, "ab中文字");
    // A cut never splits a double-byte character: 7 bytes room, "ab中文" is 6.
    EXPECT_EQ(GetWindowText(w, buffer, sizeof(buffer)), 6);
    EXPECT_STREQ(buffer, "ab中文");
    EXPECT_EQ(GetWindowText(w, buffer, 0), 0);

    EXPECT_TRUE(SetProp(w, "ODCtrl", reinterpret_cast<HANDLE>(0x1000)));
    // Property names ignore letter case, so the three spellings reach one entry.
    EXPECT_EQ(GetProp(w, "odctrl"), reinterpret_cast<HANDLE>(0x1000));
    EXPECT_EQ(RemoveProp(w, "ODCTRL"), reinterpret_cast<HANDLE>(0x1000));
    EXPECT_EQ(GetProp(w, "ODCtrl"), nullptr);

    // The setter returns the previous value, which is 0 for a new window.
    EXPECT_EQ(SetWindowLongPtr(w, GWLP_USERDATA, 77), 0);
    EXPECT_EQ(GetWindowLongPtr(w, GWLP_USERDATA), 77);
    // Extra bytes: 16 per window; reads and writes past them are refused.
    EXPECT_EQ(SetWindowLongPtr(w, 8, 5), 0);
    EXPECT_EQ(GetWindowLongPtr(w, 8), 5);
    SetLastError(0);
    // A LONG_PTR takes 8 bytes: at offset 8 it ends exactly at 16, at offset 9 it would end at 17.
    EXPECT_EQ(GetWindowLongPtr(w, 9), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    // The 4-byte form fails as well here, since 14 + 4 = 18 passes the end.
    EXPECT_EQ(SetWindowLong(w, 14, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    EXPECT_EQ(GetWindowLong(w, GWL_WNDPROC), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);

    m_log.Take();
    SetWindowLongPtr(w, GWL_STYLE, LONG_PTR(WS_POPUP | WS_BORDER));
    EXPECT_EQ(m_log.Take(), (Log{"名字:WM_STYLECHANGED"}));
    // WS_POPUP is the top bit of 32; the cast drops whatever sign extension put above it.
    EXPECT_EQ(DWORD(GetWindowLongPtr(w, GWL_STYLE)), WS_POPUP | WS_BORDER);
}

TEST_F(UserTest, ClassesAndRegisteredMessages)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "OnceOnly";
    ATOM atom = RegisterClass(&wc);
    ASSERT_NE(atom, 0);
    EXPECT_EQ(RegisterClass(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    // The atom stands in for the class name, packed into the pointer argument by MAKEINTATOM.
    HWND w = CreateWindowEx(0, MAKEINTATOM(atom), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    char name[32];
    // The returned length leaves out the terminating zero: "OnceOnly" has 8 letters.
    EXPECT_EQ(GetClassName(w, name, sizeof(name)), 8);
    EXPECT_STREQ(name, "OnceOnly");
    // A class can't be unregistered while a window of it exists; the same call succeeds once w is
    // destroyed. The lower-case name shows that lookup ignores case.
    EXPECT_FALSE(UnregisterClass("onceonly", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClass("onceonly", nullptr));

    UINT theme = RegisterWindowMessage("ChangeThemeMsg");
    // Registered messages are numbered from 0xC000 up, apart from WM_USER and WM_APP values. The
    // same name in another letter case gives the same number.
    EXPECT_GE(theme, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("changethememsg"), theme);
    EXPECT_NE(RegisterWindowMessage("OtherMsg"), theme);
}
