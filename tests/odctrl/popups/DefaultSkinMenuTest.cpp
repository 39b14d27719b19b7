// An open popup menu with a cascaded sub-menu in the default control skin, through the real class
// loader, saved as a picture.

#include "host/afx/WinApp.h"
#include "host/user/input.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/popups/ODMenuWnd.h"
#include "tests/odctrl/core/Canvas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr COLORREF kDesk = RGB(58, 110, 165);

class DefaultSkinMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        ODRegisterSkinLoader(OD_SKIN_MENU, &CODMenuWnd::LoadSkin);
        CODMenuWnd::ResetClassSkin();
        ASSERT_TRUE(ODCtrlInit((std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn0.ini").c_str(), OD_MODE_INI));
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                     nullptr));
        InputAppActive(TRUE);
    }
    void TearDown() override
    {
        m_owner.DestroyWindow();
        ODCtrlExit();
        CODMenuWnd::ResetClassSkin();
    }
    static void Pump()
    {
        MSG msg;
        for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
            ::DispatchMessage(&msg);
    }
    static void Key(UINT vk)
    {
        InputKey(vk, TRUE);
        InputKey(vk, FALSE);
        Pump();
    }
    // Paints a menu where its window lies on the screen.
    static void PaintAt(CODMenuWnd& menu, CCanvas& canvas)
    {
        RECT r{};
        menu.GetWindowRect(&r);
        CCanvas window(r.right - r.left, r.bottom - r.top);
        menu.PaintMenu(window.Cdc(), RECT{0, 0, r.right - r.left, r.bottom - r.top});
        ::BitBlt(canvas.Dc(), r.left, r.top, r.right - r.left, r.bottom - r.top, window.Dc(), 0, 0, SRCCOPY);
    }

    CWnd m_owner;
};

TEST_F(DefaultSkinMenu, OpenMenuWithSubMenu)
{
    CODMenuWnd menu;
    ASSERT_TRUE(menu.Create(&m_owner, 1, FALSE));
    menu.AddItem("剪切", 9001, "", FALSE, 0);
    menu.AddItem("复制", 9002, "", FALSE, 0);
    menu.AddItem("粘贴", 9003, "", FALSE, 0);
    menu.AddItem("", 0, "", FALSE, 0);
    menu.AddItem("More tiles", 9010, "", FALSE, 0);
    menu.AddItem("Select all", 9005, "", FALSE, 0);
    menu.EnableItem(2, FALSE, 0);
    menu.CheckItem(5, TRUE, 0);
    CODMenuWnd* sub = new CODMenuWnd(TRUE);
    ASSERT_TRUE(sub->Create(&menu, 1, FALSE));
    sub->AddItem("East wind", 1, "", FALSE, 0);
    sub->AddItem("South wind", 2, "", FALSE, 0);
    sub->AddItem("", 0, "", FALSE, 0);
    sub->AddItem("Dragons", 3, "", FALSE, 0);
    menu.SetSubMenu(4, sub, 0);
    // The skin's border pictures set the border widths.
    menu.Popup(0, 20, 20, &m_owner);
    Pump();
    int widths[4];
    menu.Border().GetBorderWidths(widths);
    EXPECT_GT(widths[0], 0);
    for (int i = 0; i < 4; ++i)
        Key(VK_DOWN);  // onto "More tiles": the disabled row counts, the separator not
    ASSERT_EQ(menu.GetHoverItem(), 4);
    Key(VK_RIGHT);
    ASSERT_TRUE(sub->IsWindowVisible());
    Key(VK_DOWN);

    CCanvas canvas(320, 200, kDesk);
    PaintAt(menu, canvas);
    PaintAt(*sub, canvas);
    RECT outer{};
    menu.GetWindowRect(&outer);
    // The skin's item colours: the open row of the parent is no longer hovered (focus moved on),
    // the sub's hovered row is.
    const RECT row = sub->GetRowRect(1, 0);
    RECT subRect{};
    sub->GetWindowRect(&subRect);
    EXPECT_EQ(canvas.At(subRect.left + row.left + 2, subRect.top + row.top + 2),
              sub->GetItemColor(CODMenuItem::ROW_BACK, CODMenuItem::STATE_HOVER));
    EXPECT_NE(canvas.At(outer.left + 1, outer.top + 1), kDesk);
    EXPECT_TRUE(canvas.Save("odctrl_menu_default"));
}

}  // namespace
