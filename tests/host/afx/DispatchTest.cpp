/*
 * Exercises the window-object layer from creation to destruction: message dispatch, handle lookup,
 * reflection, pre-translation, frame lifetime, run-time classes, command routing and work put off
 * until handlers return. The probe classes push a string on the shared g_trace at each stage, and
 * a test sends or pumps a message and compares TakeTrace() with the expected list, so the order of
 * the stages is tested as well as the results. Each comparison covers what was traced since the
 * previous TakeTrace(), so a step that adds entries has to be followed by one before the next
 * check.
 */
#include "tests/host/afx/AfxTest.h"

#include "host/gdi/afx/DC.h"

namespace {

// Each number stands for one route through CProbeWnd: one has a map entry, one has none, and one
// is answered in DefWindowProc. They lie at or above WM_USER, which is the limit the trace filters
// below test for.
constexpr UINT WM_MAPPED = WM_USER + 10;
constexpr UINT WM_UNMAPPED = WM_USER + 11;
constexpr UINT WM_BYDEFAULT = WM_USER + 12;

// The procedure of the window class: the "previous procedure" behind every object below.
LRESULT ClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Creation and other system messages must still reach ::DefWindowProc, or the window could not
    // be created. The fixed answer 100 lets a test tell that a result came from here.
    if (message >= WM_USER) {
        g_trace.push_back("class");
        return 100;
    }
    return ::DefWindowProc(hwnd, message, wParam, lParam);
}

LPCTSTR ProbeClass()
{
    // A class name can be registered only once, so the flag keeps later callers from registering
    // it again.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = ClassProc;
        wc.lpszClassName = "ProbeClass";
        ::RegisterClass(&wc);
        registered = true;
    }
    return "ProbeClass";
}

class CProbeWnd : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // System messages vary in number and order, so they are left out of the trace.
        if (message >= WM_USER)
            g_trace.push_back("WindowProc");
        return CWnd::WindowProc(message, wParam, lParam);
    }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= WM_USER)
            g_trace.push_back("DefWindowProc");
        // Traced before it answers, so the trace shows "DefWindowProc" with no "class" after it.
        if (message == WM_BYDEFAULT)
            return 7;  // answers without passing on
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
    void PreSubclassWindow() override { g_trace.push_back("PreSubclassWindow"); }

protected:
    afx_msg LRESULT OnMapped(WPARAM wParam, LPARAM)
    {
        g_trace.push_back("map");
        // With wParam 0 the handler ends the message itself with 5. Otherwise Default() passes the
        // current message on to DefWindowProc and then ClassProc, so the result is 100 + 1 = 101.
        return wParam ? Default() + 1 : 5;
    }
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        // lpszName is the title given to CreateEx, so "probe" is traced as "OnCreate probe".
        g_trace.push_back(std::string("OnCreate ") + cs->lpszName);
        return CWnd::OnCreate(cs);
    }

    DECLARE_MESSAGE_MAP()
};

// A message without an entry here, such as WM_UNMAPPED, goes from WindowProc to DefWindowProc.
BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
    ON_WM_CREATE()
    ON_MESSAGE(WM_MAPPED, OnMapped)
END_MESSAGE_MAP()

} // namespace

TEST_F(AfxTest, DispatchGoesMapThenDefWindowProcThenPreviousProcedure)
{
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, ProbeClass(), "probe", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // The object had the window before its first message.
    EXPECT_EQ(TakeTrace(), (Trace{"PreSubclassWindow", "OnCreate probe"}));
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);

    EXPECT_EQ(wnd.SendMessage(WM_MAPPED, 0), 5);
    EXPECT_EQ(TakeTrace(), (Trace{"WindowProc", "map"}));
    // The 101 proves that the class procedure's 100 came back through Default() to the handler.
    EXPECT_EQ(wnd.SendMessage(WM_MAPPED, 1), 101);
    EXPECT_EQ(TakeTrace(), (Trace{"WindowProc", "map", "DefWindowProc", "class"}));
    EXPECT_EQ(wnd.SendMessage(WM_UNMAPPED), 100);
    EXPECT_EQ(TakeTrace(), (Trace{"WindowProc", "DefWindowProc", "class"}));
    EXPECT_EQ(wnd.SendMessage(WM_BYDEFAULT), 7);
    EXPECT_EQ(TakeTrace(), (Trace{"WindowProc", "DefWindowProc"}));
}

TEST_F(AfxTest, SubclassingAnExistingWindowAndTemporaryObjects)
{
    // Made through the plain API, so the window has no object yet and ClassProc receives its
    // creation messages directly.
    HWND raw = ::CreateWindowEx(0, ProbeClass(), "raw", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // FromHandle wraps an unknown handle in a temporary object and gives the same one on the next
    // call. FromHandlePermanent does not count that wrapper, hence the null below.
    CWnd* temp = CWnd::FromHandle(raw);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(CWnd::FromHandle(raw), temp);
    EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);
    EXPECT_TRUE(temp->IsKindOf(RUNTIME_CLASS(CWnd)));

    CProbeWnd wnd;
    ASSERT_TRUE(wnd.SubclassWindow(raw));
    // The window was created earlier, so no WM_CREATE arrives and "OnCreate" is missing here.
    EXPECT_EQ(TakeTrace(), (Trace{"PreSubclassWindow"}));
    // The permanent object now takes precedence over the temporary wrapper made above.
    EXPECT_EQ(CWnd::FromHandle(raw), &wnd);
    EXPECT_EQ(::GetWindowLongPtr(raw, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(AfxWndProc));
    EXPECT_EQ(::SendMessage(raw, WM_MAPPED, 1, 0), 101);
    EXPECT_EQ(TakeTrace(), (Trace{"WindowProc", "map", "DefWindowProc", "class"}));

    // A second object cannot take the same window.
    CProbeWnd other;
    EXPECT_FALSE(other.SubclassWindow(raw));

    // Detaches the object and puts ClassProc back. The window outlives this, so it has to be
    // destroyed through its raw handle at the end.
    EXPECT_EQ(wnd.UnsubclassWindow(), raw);
    EXPECT_EQ(::GetWindowLongPtr(raw, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(ClassProc));
    EXPECT_EQ(::SendMessage(raw, WM_MAPPED, 1, 0), 100);
    EXPECT_EQ(TakeTrace(), (Trace{"class"}));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    ::DestroyWindow(raw);
}

TEST_F(AfxTest, IdleTimeReleasesTemporaryDrawingWrappers)
{
    // Temporary wrappers are released by the application's idle work, so the test calls OnIdle
    // itself instead of running a loop.
    class CIdleApp : public CWinApp {
    public:
        CIdleApp() : CWinApp("IdleTests") {}
    } app;
    HDC dc = ::CreateCompatibleDC(nullptr);
    CDC* temp = CDC::FromHandle(dc);
    temp->m_bPrinting = TRUE;  // marks this wrapper
    // The first idle call comes straight after a message whose handler may still hold it.
    app.OnIdle(0);
    EXPECT_EQ(CDC::FromHandle(dc), temp);
    EXPECT_TRUE(temp->m_bPrinting);
    // A later one lets it go: the handle may be gone and its value given to something new.
    app.OnIdle(1);
    // The new wrapper may land at the old one's address, so comparing pointers would prove
    // nothing. The cleared flag shows that it is a different object. From here on temp must not be
    // used.
    CDC* fresh = CDC::FromHandle(dc);
    EXPECT_FALSE(fresh->m_bPrinting);
    EXPECT_EQ(fresh->m_hDC, dc);
    ::DeleteDC(dc);
}

TEST_F(AfxTest, ObjectDestroyedBeforeItsWindowLetsTheWindowGo)
{
    // Kept outside the block, because the object and its m_hWnd are gone when the checks run.
    HWND hwnd = nullptr;
    {
        CProbeWnd wnd;
        wnd.CreateEx(0, ProbeClass(), "short", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
        hwnd = wnd.m_hWnd;
    }
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

namespace {

constexpr UINT kButtonId = 7;
// NC_PLAIN is handled by the parent alone, while NC_SHARED has a handler on both sides.
constexpr UINT NC_PLAIN = 100;
constexpr UINT NC_SHARED = 101;

class CChildCtrl : public CWnd {
protected:
    // A plain reflected handler returns nothing and so counts as having handled the click: the
    // parent's OnClicked does not run.
    afx_msg void OnReflectedClick() { g_trace.push_back("child: clicked"); }
    afx_msg BOOL OnReflectedShared(NMHDR*, LRESULT* result)
    {
        g_trace.push_back("child: shared");
        *result = 11;
        return FALSE;  // the parent may handle it too
    }
    DECLARE_MESSAGE_MAP()
};

// Double clicks and NC_PLAIN have no entry here, so they fall through to the parent's map.
BEGIN_MESSAGE_MAP(CChildCtrl, CWnd)
    ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
    ON_NOTIFY_REFLECT_EX(NC_SHARED, OnReflectedShared)
END_MESSAGE_MAP()

class CParentWnd : public CWnd {
protected:
    afx_msg void OnClicked() { g_trace.push_back("parent: clicked"); }
    afx_msg void OnDoubleClicked() { g_trace.push_back("parent: double-clicked"); }
    afx_msg void OnNotifyPlain(NMHDR* header, LRESULT* result)
    {
        g_trace.push_back("parent: plain " + std::to_string(header->idFrom));
        *result = 22;
    }
    afx_msg void OnNotifyShared(NMHDR*, LRESULT*) { g_trace.push_back("parent: shared"); }
    afx_msg void OnRange(UINT id) { g_trace.push_back("parent: range " + std::to_string(id)); }
    DECLARE_MESSAGE_MAP()
};

// Command ranges include both ends, so 200 and 209 both reach OnRange and 210 does not.
BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
    ON_BN_CLICKED(kButtonId, OnClicked)
    ON_BN_DOUBLECLICKED(kButtonId, OnDoubleClicked)
    ON_NOTIFY(NC_PLAIN, kButtonId, OnNotifyPlain)
    ON_NOTIFY(NC_SHARED, kButtonId, OnNotifyShared)
    ON_COMMAND_RANGE(200, 209, OnRange)
END_MESSAGE_MAP()

} // namespace

TEST_F(AfxTest, ChildNotificationsAreReflectedToTheChildFirst)
{
    // Declared before the child so that it is destroyed after it.
    CParentWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CChildCtrl child;
    ASSERT_TRUE(child.Create(nullptr, "child", WS_VISIBLE, CRect(0, 0, 10, 10), &parent, kButtonId));
    // The style passed above holds only WS_VISIBLE; Create adds WS_CHILD itself.
    EXPECT_TRUE(child.GetStyle() & WS_CHILD);
    EXPECT_EQ(child.GetDlgCtrlID(), int(kButtonId));

    // A control's handle in lParam marks WM_COMMAND as a notification from that control, and this
    // is how the child object is found for reflection. The test sends by hand what a real control
    // would send.
    LPARAM from = reinterpret_cast<LPARAM>(child.m_hWnd);
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(kButtonId, BN_CLICKED), from);
    EXPECT_EQ(TakeTrace(), (Trace{"child: clicked"}));
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(kButtonId, BN_DOUBLECLICKED), from);
    EXPECT_EQ(TakeTrace(), (Trace{"parent: double-clicked"}));

    NMHDR header{child.m_hWnd, kButtonId, NC_PLAIN};
    // The 22 is what OnNotifyPlain stored through its result pointer, handed back as the result of
    // the message.
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, kButtonId, reinterpret_cast<LPARAM>(&header)), 22);
    EXPECT_EQ(TakeTrace(), (Trace{"parent: plain 7"}));
    header.code = NC_SHARED;
    parent.SendMessage(WM_NOTIFY, kButtonId, reinterpret_cast<LPARAM>(&header));
    // The child's handler returned FALSE, so the same notification went on to the parent.
    EXPECT_EQ(TakeTrace(), (Trace{"child: shared", "parent: shared"}));

    // A control without an object is not reflected to; menu commands and ranges reach the map.
    HWND plainButton = ::CreateWindowEx(0, kAfxWndClass, "", WS_CHILD, 0, 0, 1, 1, parent.m_hWnd,
                                        reinterpret_cast<HMENU>(UINT_PTR(kButtonId)), nullptr, nullptr);
    // This button has the same id 7 as the child, so the parent's entry matches, but there is no
    // object whose map could take the click first.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(kButtonId, BN_CLICKED), reinterpret_cast<LPARAM>(plainButton));
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(204, 0), 0);
    // One past the end of the range, so it leaves nothing in the trace.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(210, 0), 0);
    EXPECT_EQ(TakeTrace(), (Trace{"parent: clicked", "parent: range 204"}));
}

namespace {

// Records when a window is asked about a message before dispatch ("pre") and when it receives it
// ("got"). m_eats is the message it stops; WM_NULL stops none, since only WM_KEYDOWN and WM_USER
// get as far as that comparison.
class CFilterWnd : public CWnd {
public:
    CFilterWnd(const char* name, UINT eats) : m_name(name), m_eats(eats) {}
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // The pump also brings messages the test did not post, and these would make the trace
        // unpredictable.
        if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_USER)
            return FALSE;
        g_trace.push_back(m_name + " pre");
        // TRUE ends the walk up the parents and also keeps the message from being dispatched.
        return pMsg->message == m_eats;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN || message == WM_USER)
            g_trace.push_back(m_name + " got");
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    std::string m_name;
    UINT m_eats;
};

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("AfxTests") {}
};

} // namespace

TEST_F(AfxTest, PreTranslateMessageWalksUpThroughTheParentsUntilOneTakesIt)
{
    CTestApp app;
    CFilterWnd top("top", WM_NULL);
    CFilterWnd middle("middle", WM_KEYDOWN);
    CFilterWnd leaf("leaf", WM_NULL);
    top.CreateEx(0, nullptr, "top", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr);
    middle.Create(nullptr, "middle", 0, CRect(0, 0, 50, 50), &top, 1);
    leaf.Create(nullptr, "leaf", 0, CRect(0, 0, 10, 10), &middle, 2);
    app.m_pMainWnd = &top;
    // Handles what creation left in the queue, then empties the trace, so that only the posted
    // messages count below.
    PumpReady();
    TakeTrace();

    leaf.PostMessage(WM_KEYDOWN, VK_SPACE, 0);
    PumpReady();
    // middle takes the key, so top is not asked and leaf never receives it.
    EXPECT_EQ(TakeTrace(), (Trace{"leaf pre", "middle pre"}));
    leaf.PostMessage(WM_USER);
    PumpReady();
    // Nobody takes WM_USER, so the walk passes all three windows before leaf gets the message.
    EXPECT_EQ(TakeTrace(), (Trace{"leaf pre", "middle pre", "top pre", "leaf got"}));

    // A popup outside the main window's family: the main window still sees the message last.
    CFilterWnd loose("loose", WM_NULL);
    loose.CreateEx(0, nullptr, "loose", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    loose.PostMessage(WM_USER);
    PumpReady();
    EXPECT_EQ(TakeTrace(), (Trace{"loose pre", "top pre", "loose got"}));
    // Cleared before the windows are destroyed, so that the end of top is not taken for the end of
    // the application's main window.
    app.m_pMainWnd = nullptr;
}

namespace {

// Lives outside the frame because it is read after the frame has been deleted.
bool g_frameDeleted = false;

class CTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTestFrame)

public:
    CTestFrame() = default;
    ~CTestFrame() override { g_frameDeleted = true; }
    // Nonzero makes OnCreate return -1, which makes the window's creation fail.
    int m_refuse = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        if (m_refuse)
            return -1;
        return CFrameWnd::OnCreate(cs);
    }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

} // namespace

TEST_F(AfxTest, FrameDeletesItselfAndTheMainWindowEndsTheLoop)
{
    CTestApp app;
    g_frameDeleted = false;
    // Has to be on the heap: the frame deletes itself when its window goes, so the test neither
    // deletes it nor reads it after WM_CLOSE.
    auto* frame = new CTestFrame;
    ASSERT_TRUE(frame->Create(nullptr, "frame", WS_POPUP, CRect(0, 0, 100, 100)));
    // The caller passed no extended style; the frame adds this one.
    EXPECT_TRUE(frame->GetExStyle() & WS_EX_CLIENTEDGE);
    app.m_pMainWnd = frame;
    HWND hwnd = frame->m_hWnd;
    frame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(g_frameDeleted);
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    MSG msg;
    // Destroying the main window posted WM_QUIT. Reading it with PM_REMOVE also keeps it from
    // ending a later loop on this thread.
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));

    // A refused creation deletes the frame too, so the caller must not touch it afterwards.
    g_frameDeleted = false;
    auto* refused = new CTestFrame;
    refused->m_refuse = 1;
    EXPECT_FALSE(refused->Create(nullptr, "refused", WS_POPUP, CRect(0, 0, 10, 10)));
    EXPECT_TRUE(g_frameDeleted);
    // So does a creation that fails before the window exists.
    g_frameDeleted = false;
    auto* noClass = new CTestFrame;
    // The class name was never registered, so no window is made and no window message could
    // trigger the deletion.
    EXPECT_FALSE(noClass->Create("NoSuchClass", "x", WS_POPUP, CRect(0, 0, 10, 10)));
    EXPECT_TRUE(g_frameDeleted);
}

TEST_F(AfxTest, RunTimeClassesAndCreationByName)
{
    EXPECT_TRUE(CRuntimeClass::FromName("CTestFrame") == RUNTIME_CLASS(CTestFrame));
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
    // The caller owns the object. It has no window yet, so a plain delete is right here, unlike
    // for a frame that has been created.
    CObject* made = CRuntimeClass::CreateObject("CTestFrame");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CFrameWnd)));
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    // CWinThread is not among the bases of a frame, although both derive from CCmdTarget.
    EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(CWinThread)));
    EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, "CTestFrame");
    delete made;
    // A class without dynamic creation is known by name but cannot be made.
    EXPECT_NE(CRuntimeClass::FromName("CWinApp"), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("CWinApp"), nullptr);
}

namespace {

// The number is handed out at run time, so it cannot be constexpr and needs ON_REGISTERED_MESSAGE
// in the map.
const UINT WM_CHANGE_THEME = ::RegisterWindowMessage("ChangeThemeMsg");

class CThemedWnd : public CWnd {
protected:
    afx_msg LRESULT OnChangeTheme(WPARAM, LPARAM)
    {
        g_trace.push_back("theme");
        return 1;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThemedWnd, CWnd)
    ON_REGISTERED_MESSAGE(WM_CHANGE_THEME, OnChangeTheme)
END_MESSAGE_MAP()

class CCommandApp : public CWinApp {
public:
    CCommandApp() : CWinApp("Commands") {}

protected:
    afx_msg void OnAbout() { g_trace.push_back("app: about"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCommandApp, CWinApp)
    ON_COMMAND(16, OnAbout)
END_MESSAGE_MAP()

} // namespace

TEST_F(AfxTest, RegisteredMessagesAndCommandsRoutedOnToTheApplication)
{
    CThemedWnd themed;
    themed.CreateEx(0, nullptr, "themed", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    EXPECT_EQ(themed.SendMessage(WM_CHANGE_THEME), 1);
    // A registered message without an entry ends in default handling, which answers 0.
    EXPECT_EQ(themed.SendMessage(::RegisterWindowMessage("OtherMsg")), 0);
    EXPECT_EQ(TakeTrace(), (Trace{"theme"}));

    CCommandApp app;
    auto* frame = new CFrameWnd;
    frame->Create(nullptr, "frame", WS_POPUP, CRect(0, 0, 10, 10));
    // A command the frame does not handle goes on to the application object.
    EXPECT_EQ(frame->SendMessage(WM_COMMAND, 16), 1);
    // Neither the frame nor the application has an entry for 17, so the result is 0 and nothing is
    // traced.
    EXPECT_EQ(frame->SendMessage(WM_COMMAND, 17), 0);
    EXPECT_EQ(TakeTrace(), (Trace{"app: about"}));
    // This also deletes the frame, so no delete follows.
    frame->DestroyWindow();
}

namespace {

// A popup and its child, both objects; the child's handler calls into the parent, whose handler
// destroys the popup and asks for work once the thread's handlers have returned.
class CNestProbe : public CWnd {
public:
    // With a target set, WM_MAPPED is passed on to it as WM_UNMAPPED from inside the handler,
    // which nests one window procedure in another.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MAPPED && m_pTarget != nullptr) {
            g_trace.push_back("child " + std::to_string(AfxWndProcDepth()));
            const LRESULT r = m_pTarget->SendMessage(WM_UNMAPPED);
            g_trace.push_back("child after");
            return r;
        }
        if (message == WM_UNMAPPED) {
            g_trace.push_back("parent " + std::to_string(AfxWndProcDepth()));
            // Reads the depth when the work runs, not when it is asked for, so the trace shows how
            // far the handlers had returned.
            AfxRunWhenWndProcsReturn([] { g_trace.push_back("work " + std::to_string(AfxWndProcDepth())); });
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    CWnd* m_pTarget = nullptr;
};

} // namespace

TEST_F(AfxTest, WorkAskedForInsideHandlersRunsOnceTheOutermostHasReturned)
{
    CNestProbe parent;
    ASSERT_TRUE(parent.CreateEx(0, ProbeClass(), "parent", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CNestProbe child;
    ASSERT_TRUE(child.CreateEx(0, ProbeClass(), "child", WS_CHILD, 0, 0, 5, 5, parent.m_hWnd, nullptr));
    child.m_pTarget = &parent;
    TakeTrace();

    EXPECT_EQ(AfxWndProcDepth(), 0);
    child.SendMessage(WM_MAPPED);
    // The work was requested at depth 2 but has to wait for the child's handler as well, so "child
    // after" comes before "work 0".
    EXPECT_EQ(TakeTrace(), (Trace{"child 1", "parent 2", "child after", "work 0"}));
    // Outside every handler the work runs at once.
    AfxRunWhenWndProcsReturn([] { g_trace.push_back("now"); });
    EXPECT_EQ(TakeTrace(), (Trace{"now"}));
}
