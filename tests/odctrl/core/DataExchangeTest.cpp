// DDX_ODControl: a registered library class takes the dialog item's place; others are left alone.

#include "host/user/winuser.h"
#include "odctrl/core/ODDataExchange.h"

#include <gtest/gtest.h>

namespace {

// DECLARE_DYNAMIC records the class name, which the registration under "CReplacingCtrl" in SetUp
// has to match.
class CReplacingCtrl : public CWnd {
    DECLARE_DYNAMIC(CReplacingCtrl)
};
IMPLEMENT_DYNAMIC(CReplacingCtrl, CWnd)

class COtherCtrl : public CWnd {
    DECLARE_DYNAMIC(COtherCtrl)
};
IMPLEMENT_DYNAMIC(COtherCtrl, CWnd)

HWND g_replaced = nullptr;
BOOL g_answer = TRUE;
int g_calls = 0;

// Counts and records the call before it looks at g_answer, so the tests see a refused call as
// well.
BOOL Replace(CWnd* control, HWND existing)
{
    ++g_calls;
    g_replaced = existing;
    if (!g_answer)
        return FALSE;
    // As a control would: a window of its own in the item's place.
    RECT rect{};
    GetWindowRect(existing, &rect);
    // The parent and the id have to be read before DestroyWindow, as the handle is of no use after
    // it. The new window takes the same id, so GetDlgItem finds it in the item's place.
    HWND parent = GetParent(existing);
    int id = GetDlgCtrlID(existing);
    DestroyWindow(existing);
    return control->CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD, 0, 0, 10, 10, parent, HMENU(ULONG_PTR(id)));
}

class DataExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These globals outlive a test, so they are set back to the same values before each one.
        g_replaced = nullptr;
        g_answer = TRUE;
        g_calls = 0;
        ASSERT_TRUE(ODRegisterReplaceWindow("CReplacingCtrl", &Replace));
        ASSERT_TRUE(m_dialog.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
        m_item = CreateWindowEx(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, m_dialog.m_hWnd, HMENU(ULONG_PTR(42)),
                                nullptr, nullptr);
        ASSERT_NE(m_item, nullptr);
    }
    void TearDown() override
    {
        ODRegisterReplaceWindow("CReplacingCtrl", nullptr);
        m_control.DestroyWindow();
        m_dialog.DestroyWindow();
    }
    CWnd m_dialog;
    HWND m_item = nullptr;
    CReplacingCtrl m_control;
};

TEST_F(DataExchangeTest, ARegisteredClassTakesTheItemsPlace)
{
    CDataExchange dx(&m_dialog, FALSE);
    DDX_ODControl(&dx, 42, &m_control);
    EXPECT_EQ(g_replaced, m_item);
    ASSERT_NE(m_control.GetSafeHwnd(), nullptr);
    EXPECT_EQ(GetDlgItem(m_dialog.m_hWnd, 42), m_control.GetSafeHwnd());
    EXPECT_FALSE(dx.m_bFailed);

    DDX_ODControl(&dx, 42, &m_control);  // has its window: nothing more
    EXPECT_EQ(g_calls, 1);
}

TEST_F(DataExchangeTest, ARefusedReplacementFailsTheExchange)
{
    g_answer = FALSE;
    CDataExchange dx(&m_dialog, TRUE);
    DDX_ODControl(&dx, 42, &m_control);
    EXPECT_EQ(g_calls, 1);
    EXPECT_TRUE(dx.m_bFailed);
    EXPECT_EQ(m_control.GetSafeHwnd(), nullptr);
    // Replace returned FALSE before it touched the item, so the dialog keeps the old window.
    EXPECT_TRUE(IsWindow(m_item));
}

TEST_F(DataExchangeTest, OtherClassesAndNullControlsAreLeftAlone)
{
    CDataExchange dx(&m_dialog, FALSE);
    COtherCtrl other;
    // Item 42 exists and a replace function is registered, so what keeps Replace from being called
    // is the class of other, which has no registration.
    DDX_ODControl(&dx, 42, &other);
    DDX_ODControl(&dx, 42, nullptr);
    EXPECT_EQ(g_calls, 0);
    EXPECT_EQ(other.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(dx.m_bFailed);
    EXPECT_TRUE(IsWindow(m_item));
    // A class name is required: null and the empty string are both refused, even with a valid
    // function.
    EXPECT_FALSE(ODRegisterReplaceWindow(nullptr, &Replace));
    EXPECT_FALSE(ODRegisterReplaceWindow("", &Replace));
}

}  // namespace
