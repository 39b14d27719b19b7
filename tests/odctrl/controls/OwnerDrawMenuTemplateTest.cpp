// The owner-drawn menu from menu templates (resource and damaged bytes), the accelerator
// alignment, the process-wide command images from bitmaps and toolbars, and a picture of a
// menu with toolbar images in both looks.

#include "odctrl/controls/ODOwnerDrawMenu.h"

#include "host/gdi/text.h"
#include "tests/odctrl/controls/MenuResources.h"
#include "tests/odctrl/core/Canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The menu and toolbar resources a program would carry, compiled into a module.
constexpr const char* kScript = R"(
bitmap 300 "tools.bmp"
bitmap 310 "one.bmp"
toolbar 300 16, 15 {
    button 40001
    separator
    button 40002
    button 40007
}
menu 200 {
    popup "Game" {
        item "New\tCtrl+N" 40001
        item "Save the game\tCtrl+S" 40002 grayed
        separator
        popup "More" {
            item "Scores" 40005 checked
        }
        item "Quit" 40003
    }
    item "Help" 40004
}
)";

class OwnerDrawMenuTemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<COLORREF> tiles = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200)};
        ASSERT_EQ(m_resources.Load(kScript, {{"tools.bmp", CellsBmp(tiles)}, {"one.bmp", CellsBmp({tiles[0]})}}), "");
    }
    void TearDown() override
    {
        m_menu.DestroyMenu();
        CODOwnerDrawMenu::SetLook(FALSE);
    }
    static int LabelWidth(const std::string& text)
    {
        NONCLIENTMETRICS metrics{};
        metrics.cbSize = sizeof(metrics);
        ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
        HFONT font = ::CreateFontIndirect(&metrics.lfMenuFont);
        HDC dc = ::GetDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, font);
        SIZE size{0, 0};
        const std::string label = text.substr(0, text.find('\t'));
        ::GetTextExtentPoint32(dc, label.c_str(), int(label.size()), &size);
        ::SelectObject(dc, old);
        ::ReleaseDC(nullptr, dc);
        ::DeleteObject(font);
        return int(size.cx);
    }

    CMenuResources m_resources;
    CODOwnerDrawMenu m_menu;
};

TEST_F(OwnerDrawMenuTemplateTest, LoadsLevelsAsOwnedOwnerDrawnPopups)
{
    ASSERT_TRUE(m_menu.LoadMenu(200));
    ASSERT_EQ(m_menu.GetItemCount(), 2);
    // The menu bar keeps plain texts; the popups are owner-drawn and known as owned.
    EXPECT_EQ(m_menu.GetMenuState(1, MF_BYPOSITION) & MF_OWNERDRAW, 0u);
    MENUITEMINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_SUBMENU;
    ASSERT_TRUE(m_menu.GetMenuItemInfo(0, &info, TRUE));
    EXPECT_EQ(info.fType & MFT_OWNERDRAW, 0u);
    EXPECT_NE(info.hSubMenu, nullptr);
    CString bar;
    m_menu.GetMenuString(1, bar, MF_BYPOSITION);
    EXPECT_STREQ(LPCSTR(bar), "Help");
    CODOwnerDrawMenu* game = m_menu.GetSubMenu(0);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game, m_menu.GetSubMenu("Game"));
    EXPECT_TRUE(CODOwnerDrawMenu::IsMenu(game->GetSafeHmenu()));
    ASSERT_EQ(game->GetItemCount(), 5);
    EXPECT_NE(game->GetMenuState(0, MF_BYPOSITION) & MF_OWNERDRAW, 0u);
    EXPECT_TRUE(game->GetItemData(1)->flags & MF_GRAYED);
    EXPECT_TRUE(game->GetItemData(2)->flags & MF_SEPARATOR);
    CODOwnerDrawMenu* more = game->GetSubMenu(3);
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(CODOwnerDrawMenu::IsMenu(more->GetSafeHmenu()));
    int position = -1;
    EXPECT_EQ(m_menu.FindItemById(40005, &position), more);
    EXPECT_EQ(position, 0);
    ASSERT_NE(m_menu.FindItemData(40003), nullptr);
    EXPECT_EQ(m_menu.FindItemData(40003)->text, "Quit");
    EXPECT_EQ(m_menu.FindItemData(49999), nullptr);
}

TEST_F(OwnerDrawMenuTemplateTest, AcceleratorsLineUpBehindPaddedLabels)
{
    ASSERT_TRUE(m_menu.LoadMenu(200));
    CODOwnerDrawMenu* game = m_menu.GetSubMenu(0);
    ASSERT_NE(game, nullptr);
    const std::string a = game->GetItemData(0)->text;
    const std::string b = game->GetItemData(1)->text;
    EXPECT_EQ(a.substr(a.find('\t')), "\tCtrl+N");
    EXPECT_EQ(b.substr(b.find('\t')), "\tCtrl+S");
    EXPECT_EQ(a.rfind("New", 0), 0u);
    // The short label is padded to at least the widest label plus one blank, less one blank.
    const int widest = LabelWidth("Save the game ");
    EXPECT_GE(LabelWidth(a), widest);
    EXPECT_LT(LabelWidth(a.substr(0, a.find('\t') - 1)), widest) << "no blank more than needed";
    EXPECT_EQ(game->GetItemData(4)->text, "Quit") << "without an accelerator nothing changes";
}

TEST_F(OwnerDrawMenuTemplateTest, RefusesMissingResourcesAndDamagedTemplates)
{
    EXPECT_FALSE(m_menu.LoadMenu(999));
    // Header, then a popup entry whose level is cut off, then an item without its text end.
    const std::vector<std::vector<BYTE>> damaged = {
        {},
        {0, 0},
        {1, 0, 0, 0, 0x00, 0x00, 1, 0, 'A', 0, 0, 0},  // version 1
        {0, 0, 0, 0, 0x10, 0x00, 'P', 0, 0, 0},        // popup with nothing inside
        {0, 0, 0, 0, 0x80, 0x00, 1, 0, 'A', 0},        // text without its end
        {0, 0, 200, 0, 0x80, 0x00, 1, 0, 'A', 0, 0, 0},  // header longer than the bytes
    };
    for (const auto& bytes : damaged) {
        EXPECT_FALSE(m_menu.LoadMenuTemplate(bytes.data(), bytes.size())) << bytes.size();
        EXPECT_EQ(m_menu.GetSafeHmenu(), nullptr);
    }
    // Nested deeper than a menu may be.
    std::vector<BYTE> deep = {0, 0, 0, 0};
    for (int i = 0; i < 20; ++i)
        deep.insert(deep.end(), {0x90, 0x00, 'P', 0, 0, 0});
    EXPECT_FALSE(m_menu.LoadMenuTemplate(deep.data(), deep.size()));
    const std::vector<BYTE> good = {0, 0, 0, 0, 0x80, 0x00, 7, 0, 'A', 0, 0, 0};
    EXPECT_TRUE(m_menu.LoadMenuTemplate(good.data(), good.size()));
    EXPECT_EQ(m_menu.GetItemCount(), 1);
}

TEST_F(OwnerDrawMenuTemplateTest, ToolbarImagesReachTheCommandsItemsAndReplaceOnReload)
{
    CODOwnerDrawMenu::SetImageEffects(TRUE);
    ASSERT_TRUE(m_menu.LoadMenu(200));
    ASSERT_TRUE(m_menu.AddToolbarImages(300));
    const int count = CODOwnerDrawMenu::GetCommandImageCount();
    ODMenuItemData* neu = m_menu.FindItemData(40001);
    ODMenuItemData* save = m_menu.FindItemData(40002);
    ASSERT_TRUE(neu && save);
    EXPECT_EQ(neu->globalIndex, CODOwnerDrawMenu::FindCommandImage(40001));
    EXPECT_GE(neu->globalIndex, 0);
    EXPECT_GE(save->globalIndex, 0);
    EXPECT_TRUE(CODOwnerDrawMenu::HasImageVariants(40001));
    EXPECT_EQ(m_menu.FindItemData(40003)->globalIndex, -1) << "no button for Quit";
    // The same toolbar again replaces the pictures instead of adding any.
    ASSERT_TRUE(m_menu.AddToolbarImages(300));
    EXPECT_EQ(CODOwnerDrawMenu::GetCommandImageCount(), count);
    EXPECT_FALSE(m_menu.AddToolbarImages(301));
    const UINT sets[] = {300, 301};
    EXPECT_FALSE(m_menu.AddToolbarImageSets(sets, 2)) << "one set is missing";

    // An item added later for a registered command shows its image; a bitmap resource works too.
    CODOwnerDrawMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    ASSERT_TRUE(popup.AppendImageItem("New", MF_STRING, 40001));
    EXPECT_EQ(popup.GetItemData(0)->globalIndex, neu->globalIndex);
    ASSERT_TRUE(popup.AppendImageItem("Other", MF_STRING, 40011, 310));
    EXPECT_GE(popup.GetItemData(1)->globalIndex, 0);
    ASSERT_TRUE(popup.AppendImageItem("No picture", MF_STRING, 40012, 999)) << "the item stays";
    EXPECT_EQ(popup.GetItemData(2)->globalIndex, -1);

    // Drawn in the classic look, the red tile of the first button is in the image box.
    CODOwnerDrawMenu::SetLook(FALSE);
    CCanvas canvas(200, 24, RGB(1, 2, 3));
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    dis.hDC = canvas.Dc();
    dis.rcItem = RECT{0, 0, 200, 24};
    dis.itemData = reinterpret_cast<ULONG_PTR>(popup.GetItemData(0));
    popup.DrawItem(&dis);
    EXPECT_EQ(canvas.At(9, 12), RGB(200, 0, 0));
}

TEST_F(OwnerDrawMenuTemplateTest, PictureOfAToolbarMenuInBothLooks)
{
    CODOwnerDrawMenu::SetImageEffects(TRUE);
    ASSERT_TRUE(m_menu.LoadMenu(200));
    ASSERT_TRUE(m_menu.AddToolbarImages(300));
    CODOwnerDrawMenu* game = m_menu.GetSubMenu(0);
    ASSERT_NE(game, nullptr);
    CCanvas canvas(420, 130, RGB(90, 90, 90));
    const UINT states[] = {ODS_SELECTED, ODS_GRAYED, 0, 0, 0};
    for (BOOL xp : {FALSE, TRUE}) {
        CODOwnerDrawMenu::SetLook(xp);
        int y = 5;
        for (int pos = 0; pos < game->GetItemCount(); ++pos) {
            MEASUREITEMSTRUCT mis{ODT_MENU, 0, 0, 0, 0, reinterpret_cast<ULONG_PTR>(game->GetItemData(pos))};
            game->MeasureItem(&mis);
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_MENU;
            dis.itemState = states[pos];
            dis.hDC = canvas.Dc();
            dis.rcItem = RECT{xp ? 215 : 5, y, xp ? 415 : 205, y + int(mis.itemHeight)};
            dis.itemData = reinterpret_cast<ULONG_PTR>(game->GetItemData(pos));
            game->DrawItem(&dis);
            y += int(mis.itemHeight);
        }
    }
    EXPECT_TRUE(canvas.Save("odctrl_ownerdraw_menu_toolbar"));
}

}  // namespace
