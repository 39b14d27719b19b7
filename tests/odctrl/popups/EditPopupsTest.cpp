// The edit's context menu as the library's popup-menu window: a read-only edit's menu greys its
// changing items, a click on a greyed item does nothing and a click on Copy copies.

#include "odctrl/popups/ODEditPopups.h"

#include "host/afx/WinApp.h"
#include "host/kernel/globalmem.h"
#include "host/user/cursor.h"
#include "host/user/input.h"
#include "host/user/vkeys.h"
#include "odctrl/controls/ODEdit.h"
#include "odctrl/popups/ODMenuWnd.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void Pump()
{
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        ::DispatchMessage(&msg);
}

std::string ClipboardText(HWND owner)
{
    std::string text;
    if (!::OpenClipboard(owner))
        return text;
    HANDLE block = ::GetClipboardData(CF_TEXT);
    if (const char* data = block != nullptr ? static_cast<const char*>(::GlobalLock(block)) : nullptr) {
        text = data;
        ::GlobalUnlock(block);
    }
    ::CloseClipboard();
    return text;
}

CODMenuWnd* ShownMenu()
{
    return dynamic_cast<CODMenuWnd*>(CWnd::FromHandlePermanent(::GetFocus()));
}

void ClickRow(CODMenuWnd* menu, int row)
{
    RECT r = menu->GetRowRect(row, 0);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    menu->ClientToScreen(&p);
    InputMouseMove(p.x, p.y);
    InputMouseButton(VK_LBUTTON, TRUE);
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
}

TEST(EditPopups, AReadOnlyEditsMenuGreysCutPasteAndDeleteAndStillCopies)
{
    ODUseSkinnedEditPopups();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr));
    {
        CODEdit edit;
        ASSERT_TRUE(edit.Create(nullptr, nullptr, ES_READONLY, RECT{10, 10, 200, 34}, &parent, 7));
        edit.SetText("东风 east");
        edit.SetSel(0, 3);
        edit.SendMessage(WM_CONTEXTMENU, WPARAM(edit.GetSafeHwnd()), MAKELPARAM(40, 40));
        Pump();
        CODMenuWnd* menu = ShownMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->GetRowCount(0), 6);
        const BOOL enabled[6] = {FALSE, TRUE, FALSE, FALSE, TRUE, TRUE};
        for (int row : {0, 1, 2, 3, 5})
            EXPECT_EQ(menu->GetItem(row, 0)->IsEnabled(), enabled[row]) << row;
        ClickRow(menu, 0);  // Cut, greyed
        EXPECT_EQ(edit.GetText(), "东风 east");
        ASSERT_EQ(ShownMenu(), menu);  // a greyed item keeps the menu open
        ClickRow(menu, 1);  // Copy
        EXPECT_EQ(ClipboardText(edit.GetSafeHwnd()), "东风");
        EXPECT_EQ(edit.GetText(), "东风 east");
        EXPECT_EQ(::GetFocus(), edit.GetSafeHwnd());
    }
    parent.DestroyWindow();
    Pump();
}

// A real right click on an edit opens its context menu; an editable edit enables all six items
// (the fifth is the separator), and Cut takes the selection to the clipboard.
TEST(EditPopups, ARightClickOnTheEditOpensItsMenu)
{
    ODUseSkinnedEditPopups();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr));
    {
        CODEdit edit;
        ASSERT_TRUE(edit.Create(nullptr, nullptr, 0, RECT{10, 10, 200, 34}, &parent, 7));
        edit.SetText("东风 east");
        edit.SetSel(0, 3);
        parent.UpdateWindow();
        POINT p{60, 12};
        edit.ClientToScreen(&p);
        InputMouseMove(p.x, p.y);
        InputMouseButton(VK_RBUTTON, TRUE);
        InputMouseButton(VK_RBUTTON, FALSE);
        Pump();
        CODMenuWnd* menu = ShownMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->GetRowCount(0), 6);
        for (int row : {0, 1, 2, 3, 5})  // Cut, Copy, Paste, Delete, Select all
            EXPECT_TRUE(menu->GetItem(row, 0)->IsEnabled()) << row;
        ClickRow(menu, 0);
        EXPECT_EQ(ClipboardText(edit.GetSafeHwnd()), "东风");
        EXPECT_EQ(edit.GetText(), " east");
    }
    parent.DestroyWindow();
    Pump();
}

}  // namespace
