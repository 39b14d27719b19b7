/*
 * Checks the hosting layer itself: creating a control from its class id, carrying arguments and
 * results across InvokeHelper, reporting refusals, and answering version queries for component
 * files. Most tests register a fake control under kFakeClsid for their own scope, create it
 * through CWnd, then compare what the fake recorded with what was sent. Since the dispatch calls
 * return nothing, failures are read from GetLastDispatchResult, and result variables start at
 * values that a wrongly written answer would change.
 */
#include "tests/host/ole/OleTestSupport.h"

#include "host/afx/afxwin.h"
#include "host/kernel/version.h"
#include "host/ole/BuiltinControls.h"
#include "host/ole/ControlSite.h"

namespace {

// The tests register fakes under the first id only; the second stays unregistered, so creating
// from it has to fail.
constexpr CLSID kFakeClsid = {0x12345678, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr CLSID kUnknownClsid = {0xDEADBEEF, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
// Describes the five arguments of the call in ArgumentsAndResultsTravelByType, in the same order.
constexpr BYTE kAllTypes[] = VTS_I2 VTS_I4 VTS_BOOL VTS_BSTR VTS_PI4;
constexpr BYTE kNone[] = VTS_NONE;

class HostingTest : public OleTest {};

TEST_F(HostingTest, UnknownClassIdFailsCleanly)
{
    HWND host = MakeHost();
    CWnd parent;
    ASSERT_TRUE(parent.Attach(host));
    CWnd control;
    EXPECT_FALSE(control.CreateControl(kUnknownClsid, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50}, &parent, 7));
    // Failure has to leave nothing behind, neither a handle in the CWnd nor a child window with id
    // 7.
    EXPECT_EQ(control.m_hWnd, nullptr);
    EXPECT_EQ(GetDlgItem(host, 7), nullptr);
    // Calls on a control that never came leave the caller's value alone and report why.
    LONG value = 99;
    control.InvokeHelper(35, DISPATCH_METHOD, VT_I4, &value, kNone);
    EXPECT_EQ(value, 99);
    EXPECT_EQ(GetLastDispatchResult(), OLE_E_NOT_RUNNING);
    // Lets go of the host window without destroying it; TearDown collects it.
    parent.Detach();
}

TEST_F(HostingTest, ControlThatMakesNoWindowFails)
{
    CFakeControlScope fake(kFakeClsid, "Fake.dll", MakeControlVersion(1, 0, 0, 0));
    HWND host = MakeHost();
    CWnd parent;
    ASSERT_TRUE(parent.Attach(host));
    CWnd control;
    // The factory runs first, so the flag is set on the next instance through a second scope.
    CScopedControlClass refusing(kFakeClsid, {"Fake.dll", MakeControlVersion(1, 0, 0, 0), [] {
                                                  // CreateControl asks the new instance for its window
                                                  // at once, before a test could reach it through
                                                  // Last, so the factory has to set the flag itself.
                                                  auto made = std::make_shared<CFakeControl>();
                                                  made->m_noWindow = true;
                                                  return made;
                                              }});
    EXPECT_FALSE(control.CreateControl(kFakeClsid, "", WS_CHILD, RECT{0, 0, 10, 10}, &parent, 8));
    EXPECT_EQ(control.m_hWnd, nullptr);
    parent.Detach();
}

TEST_F(HostingTest, ArgumentsAndResultsTravelByType)
{
    CFakeControlScope fake(kFakeClsid, "Fake.dll", MakeControlVersion(1, 0, 0, 0));
    HWND host = MakeHost();
    CWnd parent;
    ASSERT_TRUE(parent.Attach(host));
    CWnd control;
    // The rectangle holds edges, not a size: from 5 to 105 is a width of 100.
    ASSERT_TRUE(control.CreateControl(kFakeClsid, "", WS_CHILD | WS_VISIBLE, RECT{5, 6, 105, 56}, &parent, 9));
    EXPECT_EQ(GetDlgItem(host, 9), control.m_hWnd);
    RECT rect;
    GetWindowRect(control.m_hWnd, &rect);
    EXPECT_EQ(rect.right - rect.left, 100);

    LONG shared = 4242;
    // Last is the instance CreateControl made, so the answer can be set only after that call.
    fake.Last()->m_answer = CDispValue::Long(-7);
    LONG result = 0;
    control.InvokeHelper(47, DISPATCH_METHOD, VT_I4, &result, kAllTypes, -3, 70000, TRUE, "中文ab", &shared);
    EXPECT_EQ(result, -7);
    EXPECT_EQ(GetLastDispatchResult(), S_OK);
    ASSERT_EQ(fake.Last()->m_calls.size(), 1u);
    // Refers into the fake's list of calls. A further call may move that list, so every check
    // through this reference comes before the next one.
    const CFakeCall& call = fake.Last()->m_calls[0];
    EXPECT_EQ(call.id, 47);
    EXPECT_EQ(call.flags, DISPATCH_METHOD);
    ASSERT_EQ(call.args.size(), 5u);
    EXPECT_EQ(call.args[0].vt, VT_I2);
    EXPECT_EQ(call.args[0].lVal, -3);
    EXPECT_EQ(call.args[1].vt, VT_I4);
    EXPECT_EQ(call.args[1].lVal, 70000);
    EXPECT_EQ(call.args[2].vt, VT_BOOL);
    EXPECT_EQ(call.args[2].lVal, 1);
    EXPECT_EQ(call.args[3].strVal, "中文ab");
    EXPECT_EQ(call.args[4].plVal, &shared);
    // The fake read the number through the pointer while the call ran, and the check above shows
    // that the very address arrived.
    EXPECT_EQ(call.args[4].lVal, 4242);

    // Results by the type the caller asks for.
    fake.Last()->m_answer = CDispValue::Text("地址");
    CString text;
    control.GetProperty(18, VT_BSTR, &text);
    EXPECT_STREQ(LPCSTR(text), "地址");
    fake.Last()->m_answer = CDispValue::Short(-2);
    short port = 0;
    control.GetProperty(19, VT_I2, &port);
    EXPECT_EQ(port, -2);
    // Asked for as BOOL, 5 becomes TRUE, which is 1, and is not passed on as 5.
    fake.Last()->m_answer = CDispValue::Long(5);
    BOOL yes = FALSE;
    control.InvokeHelper(56, DISPATCH_METHOD, VT_BOOL, &yes, kNone);
    EXPECT_EQ(yes, TRUE);

    control.SetProperty(19, VT_I2, 8000);
    // The property reads above were recorded too, so the put is the last entry.
    const CFakeCall& put = fake.Last()->m_calls.back();
    EXPECT_EQ(put.flags, DISPATCH_PROPERTYPUT);
    ASSERT_EQ(put.args.size(), 1u);
    EXPECT_EQ(put.args[0].lVal, 8000);
    parent.Detach();
}

TEST_F(HostingTest, RefusedCallLeavesResultAndReportsIt)
{
    CFakeControlScope fake(kFakeClsid, "Fake.dll", MakeControlVersion(1, 0, 0, 0));
    HWND host = MakeHost();
    CWnd parent;
    ASSERT_TRUE(parent.Attach(host));
    CWnd control;
    ASSERT_TRUE(control.CreateControl(kFakeClsid, "", WS_CHILD, RECT{0, 0, 10, 10}, &parent, 9));
    fake.Last()->m_refuse = true;
    LONG result = 11;
    control.InvokeHelper(99, DISPATCH_METHOD, VT_I4, &result, kNone);
    EXPECT_EQ(result, 11);
    EXPECT_EQ(GetLastDispatchResult(), DISP_E_MEMBERNOTFOUND);
    // A control whose window is gone answers nothing.
    control.DestroyWindow();
    // The two codes differ in cause: DISP_E_MEMBERNOTFOUND came from a control that refused,
    // OLE_E_NOT_RUNNING means there is no control to ask.
    control.InvokeHelper(35, DISPATCH_METHOD, VT_I4, &result, kNone);
    EXPECT_EQ(GetLastDispatchResult(), OLE_E_NOT_RUNNING);
    parent.Detach();
}

WORD Part(const VS_FIXEDFILEINFO* fixed, int i)
{
    DWORD word = i < 2 ? fixed->dwFileVersionMS : fixed->dwFileVersionLS;
    return i % 2 == 0 ? HIWORD(word) : LOWORD(word);
}

TEST_F(HostingTest, ComponentsReportTheirOwnVersionBlocks)
{
    EnsureHostedControls();
    // Folder, slash direction and letter case differ between the paths, yet the file name alone
    // decides which component answers.
    struct Case {
        const char* path;
        WORD version[4];
    } cases[] = {
        {"C:\\Share\\KQChatEx.dll", {2, 7, 0, 13}},
        {"/home/x/share/kqchatex.DLL", {2, 7, 0, 13}},
        {"KQAdCtrl.ocx", {2, 2, 0, 0}},
    };
    for (const Case& c : cases) {
        DWORD handle = 1;
        DWORD size = GetFileVersionInfoSize(c.path, &handle);
        ASSERT_GT(size, 0u) << c.path;
        std::vector<BYTE> block(size);
        ASSERT_TRUE(GetFileVersionInfo(c.path, handle, size, block.data())) << c.path;
        void* value = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValue(block.data(), "\\", &value, &length));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Part(static_cast<VS_FIXEDFILEINFO*>(value), i), c.version[i]) << c.path << " part " << i;
    }
    EXPECT_EQ(GetFileVersionInfoSize("C:\\Share\\NotInstalled.dll", nullptr), 0u);

    // A component put in place for a while reports its own version, and the old one comes back.
    {
        CFakeControlScope fake(CLSID_BuiltinChatControl, "KQChatEx.dll", MakeControlVersion(2, 7, 0, 12));
        std::vector<BYTE> block(GetFileVersionInfoSize("KQChatEx.dll", nullptr));
        ASSERT_FALSE(block.empty());
        ASSERT_TRUE(GetFileVersionInfo("KQChatEx.dll", 0, DWORD(block.size()), block.data()));
        void* value = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValue(block.data(), "\\", &value, &length));
        // The last part is 12 where the built-in component has 13, so the block came from the
        // fake.
        EXPECT_EQ(Part(static_cast<VS_FIXEDFILEINFO*>(value), 3), 12);
    }
    // The class id is still registered after the fake's scope has ended.
    EXPECT_TRUE(IsControlClassRegistered(CLSID_BuiltinChatControl));
}

}  // namespace
