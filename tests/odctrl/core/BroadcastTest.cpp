// Window properties and the broadcast procedures: only windows that carry the property with the
// value 0x1000 receive the message, whether it is sent or posted.

#include "host/user/winuser.h"
#include "odctrl/core/ODBroadcast.h"
#include "odctrl/core/ODWindowProps.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct Received {
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Shared by the window procedure and the tests, as a window procedure gets no pointer to the
// fixture. It outlives a test, so SetUp empties it.
std::vector<Received>& Log()
{
    static std::vector<Received> log;
    return log;
}

// Below 0xC000, where registered messages begin, so it cannot equal ODChangeThemeMsg() and the two
// broadcasts stay apart in the log.
constexpr UINT kProbe = 0x7F31;

LRESULT ProbeProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Other messages, such as those of window creation, stay out of the log, so a test can take an
    // empty log to mean that no broadcast arrived.
    if (message == kProbe || message == ODChangeThemeMsg())
        Log().push_back({hWnd, message, wParam, lParam});
    return DefWindowProc(hWnd, message, wParam, lParam);
}

const char* ProbeClass()
{
    // Runs once per process: the class stays registered after a test, and a second RegisterClassEx
    // under the same name would fail.
    static const bool registered = [] {
        WNDCLASSEX wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = ProbeProc;
        wc.lpszClassName = "ODBroadcastProbe";
        return RegisterClassEx(&wc) != 0;
    }();
    return registered ? "ODBroadcastProbe" : nullptr;
}

class BroadcastTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log().clear();
        // top (ODCtrl) > child (ODCtrl) > grandchild (ODCtrl); top > stranger (ODCtrl = 0x1001);
        // other top-level window without properties > its library child.
        m_top = Make(nullptr);
        m_child = Make(m_top);
        m_grandchild = Make(m_child);
        m_stranger = Make(m_top);
        m_plain = Make(nullptr);
        m_plainChild = Make(m_plain);
        ASSERT_TRUE(ODSetWindowProps(m_top, OD_TYPE_BUTTON));
        ASSERT_TRUE(ODSetWindowProps(m_child, OD_TYPE_LISTBOX));
        ASSERT_TRUE(ODSetWindowProps(m_grandchild, OD_TYPE_THEMEWND));
        ASSERT_TRUE(ODSetWindowProps(m_plainChild, OD_TYPE_SCROLLBAR));
        // The property is there but holds 0x1001, so a check for mere presence would take this
        // window for one of the library's.
        SetProp(m_stranger, OD_PROP_CTRL, reinterpret_cast<HANDLE>(ULONG_PTR(0x1001)));
    }
    void TearDown() override
    {
        // Destroying a window takes its descendants with it, so the two top-level windows are
        // enough.
        DestroyWindow(m_top);
        DestroyWindow(m_plain);
        PumpPending();
    }
    HWND Make(HWND parent)
    {
        HWND hWnd = CreateWindowEx(0, ProbeClass(), "", parent ? WS_CHILD : WS_POPUP, 0, 0, 10, 10, parent,
                                   nullptr, nullptr, nullptr);
        EXPECT_NE(hWnd, nullptr);
        return hWnd;
    }
    std::vector<HWND> Receivers(UINT message) const
    {
        std::vector<HWND> out;
        for (const Received& r : Log()) {
            if (r.message == message)
                out.push_back(r.hWnd);
        }
        // Sorted because the order of delivery is not tested. Duplicates stay, so a window reached
        // twice makes the comparison with Sorted() fail.
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<HWND> Sorted(std::vector<HWND> windows)
    {
        std::sort(windows.begin(), windows.end());
        return windows;
    }

    HWND m_top = nullptr, m_child = nullptr, m_grandchild = nullptr, m_stranger = nullptr;
    HWND m_plain = nullptr, m_plainChild = nullptr;
};

TEST_F(BroadcastTest, PropertiesNameTheTypeAndTheLibrary)
{
    EXPECT_TRUE(ODIsLibraryWindow(m_top));
    EXPECT_TRUE(ODHasWindowProp(m_top, "ODButton", OD_TYPE_BUTTON));
    EXPECT_TRUE(ODHasWindowProp(m_plainChild, "ScrollBarEx", 0x100E));
    EXPECT_FALSE(ODIsLibraryWindow(m_stranger));
    EXPECT_FALSE(ODIsLibraryWindow(m_plain));
    EXPECT_STREQ(ODWindowTypeProp(OD_TYPE_COMBOBOX), "ODComboBox");
    EXPECT_STREQ(ODWindowTypeProp(OD_TYPE_TOOLTIP), "ODToolTip");
    EXPECT_STREQ(ODWindowTypeProp(OD_TYPE_SBCONTAINER), "SBContainer");
    // 0x100F is one past the scroll bar's 0x100E and 0x0FFF lies just below 0x1000; neither names
    // a type, so both give null.
    EXPECT_EQ(ODWindowTypeProp(0x100F), nullptr);
    EXPECT_EQ(ODWindowTypeProp(0x0FFF), nullptr);
    EXPECT_FALSE(ODSetWindowProps(m_plain, 0x100F));
    EXPECT_FALSE(ODIsLibraryWindow(m_plain));
}

TEST_F(BroadcastTest, SentBroadcastReachesEveryLibraryWindowAndNoOther)
{
    // TRUE sends: the windows belong to this thread, so ProbeProc runs before EnumWindows returns
    // and the log can be read without pumping.
    ODBroadcastParam param{kProbe, 11, -22, TRUE};
    EXPECT_TRUE(EnumWindows(ODCtrlBroadcastProc, LPARAM(&param)));
    // m_plainChild counts although its parent carries no property, so the walk has to go below
    // unmarked top-level windows too.
    EXPECT_EQ(Receivers(kProbe), Sorted({m_top, m_child, m_grandchild, m_plainChild}));
    for (const Received& r : Log()) {
        EXPECT_EQ(r.wParam, WPARAM(11));
        EXPECT_EQ(r.lParam, LPARAM(-22));
    }
}

TEST_F(BroadcastTest, PostedBroadcastArrivesThroughTheQueue)
{
    ODBroadcastParam param = ODChangeThemeBroadcast();
    EXPECT_FALSE(param.bSend);
    EXPECT_EQ(param.wParam, WPARAM(0));
    EXPECT_EQ(param.lParam, LPARAM(0));
    EnumWindows(ODCtrlBroadcastProc, LPARAM(&param));
    // Posted messages wait in the thread's queue until PumpPending dispatches them, so nothing is
    // logged yet.
    EXPECT_TRUE(Log().empty());
    PumpPending();
    EXPECT_EQ(Receivers(ODChangeThemeMsg()), Sorted({m_top, m_child, m_grandchild, m_plainChild}));
}

TEST_F(BroadcastTest, ThemeWindowBroadcastReachesOnlyThemeWindows)
{
    ODBroadcastParam param{kProbe, 0, 0, TRUE};
    EnumWindows(ODThemeWndBroadcastProc, LPARAM(&param));
    EXPECT_EQ(Receivers(kProbe), std::vector<HWND>{m_grandchild});
}

TEST_F(BroadcastTest, ChildProceduresLookAtTheOneWindowOnly)
{
    ODBroadcastParam param{kProbe, 0, 0, TRUE};
    EXPECT_TRUE(ODCtrlBroadcastChildProc(m_top, LPARAM(&param)));
    EXPECT_TRUE(ODCtrlBroadcastChildProc(m_stranger, LPARAM(&param)));
    EXPECT_TRUE(ODThemeWndBroadcastChildProc(m_child, LPARAM(&param)));
    // The marked child of m_top is not reached from it, m_stranger holds the wrong value, and
    // m_child is a list box, not a theme window.
    EXPECT_EQ(Receivers(kProbe), std::vector<HWND>{m_top});
    EXPECT_TRUE(ODCtrlBroadcastProc(m_top, 0));  // no record: nothing delivered, enumeration goes on
}

TEST(ChangeThemeMsgTest, IsTheRegisteredNameAndTheSameEachTime)
{
    UINT number = ODChangeThemeMsg();
    // RegisterWindowMessage gives numbers from 0xC000 to 0xFFFF and 0 on failure, so this also
    // rules out a failed registration.
    EXPECT_GE(number, 0xC000u);
    EXPECT_EQ(number, RegisterWindowMessage("ChangeThemeMsg"));
    EXPECT_EQ(ODChangeThemeBroadcast().message, number);
}

}  // namespace
