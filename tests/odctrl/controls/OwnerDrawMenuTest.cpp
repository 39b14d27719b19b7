// The owner-drawn menu: measuring in both looks, both painters on a pixel surface, mnemonics and
// the colour lightening, with a picture of a few rows in each look.

#include "odctrl/controls/ODOwnerDrawMenu.h"

#include "host/gdi/icon.h"
#include "tests/odctrl/core/Canvas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class OwnerDrawMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_menu.CreatePopupMenu());
        ASSERT_TRUE(m_images.Create(16, 15, ILC_COLOR32, 1, 1));
        HBITMAP red = MakeBitmap(16, 15, [](int x, int y) {
            return (x > 2 && x < 13 && y > 2 && y < 12) ? RGB(200, 0, 0) : ::GetSysColor(COLOR_BTNFACE);
        });
        ASSERT_GE(ImageList_Add(m_images.GetSafeHandle(), red, nullptr), 0);
        ::DeleteObject(red);
        ASSERT_TRUE(m_menu.AppendImageItem("&Copy\tCtrl+C", MF_STRING, 11, &m_images, 0));
        ASSERT_TRUE(m_menu.AppendImageItem("", MF_STRING, 0));
        ASSERT_TRUE(m_menu.AppendImageItem("Pa&ste", MF_STRING, 12));
    }
    void TearDown() override { CODOwnerDrawMenu::SetLook(FALSE); }
    MEASUREITEMSTRUCT Measure(int position)
    {
        MEASUREITEMSTRUCT mis{ODT_MENU, 0, 0, 0, 0, reinterpret_cast<ULONG_PTR>(m_menu.GetItemData(position))};
        m_menu.MeasureItem(&mis);
        return mis;
    }
    void Draw(CCanvas& canvas, int position, UINT state, RECT r)
    {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemState = state;
        dis.hDC = canvas.Dc();
        dis.rcItem = r;
        dis.itemData = reinterpret_cast<ULONG_PTR>(m_menu.GetItemData(position));
        m_menu.DrawItem(&dis);
    }

    CODOwnerDrawMenu m_menu;
    CImageList m_images;
};

TEST_F(OwnerDrawMenuTest, MeasuresRowsAndHalfRowSeparators)
{
    for (BOOL xp : {FALSE, TRUE}) {
        CODOwnerDrawMenu::SetLook(xp);
        const int margin = CODOwnerDrawMenu::UsesXPLook() ? 7 : 4;
        const MEASUREITEMSTRUCT sep = Measure(1);
        EXPECT_EQ(sep.itemWidth, 0u);
        EXPECT_EQ(int(sep.itemHeight), std::max(GetSystemMetrics(SM_CYMENU) / 2, (15 + margin) / 2));
        const MEASUREITEMSTRUCT row = Measure(0);
        EXPECT_EQ(int(row.itemHeight), std::max(GetSystemMetrics(SM_CYMENU), margin + 15));
        const MEASUREITEMSTRUCT shorter = Measure(2);
        EXPECT_GT(row.itemWidth, shorter.itemWidth) << "the longer text is wider";
        // The classic look keeps two image widths, the XP look one plus the margin and 8.
        EXPECT_GT(int(shorter.itemWidth), xp ? 16 + margin + 8 : 2 * 16 + 1);
    }
}

TEST_F(OwnerDrawMenuTest, ClassicPainterBarsTheSelectionAfterTheImageColumn)
{
    CODOwnerDrawMenu::SetLook(FALSE);
    CCanvas canvas(160, 24, RGB(1, 2, 3));
    const RECT r{0, 0, 160, 24};
    Draw(canvas, 0, ODS_SELECTED, r);
    const COLORREF back = GetSysColor(CODOwnerDrawMenu::IsThemedXP() ? COLOR_BTNFACE : COLOR_MENU);
    EXPECT_EQ(canvas.At(100, 1), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(canvas.At(16 + 5 + 1, 1), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(canvas.At(8, 12), RGB(200, 0, 0));  // the image inside its raised box
    // A row without an image is barred across.
    CCanvas plain(160, 24, RGB(1, 2, 3));
    Draw(plain, 2, ODS_SELECTED, r);
    EXPECT_EQ(plain.At(1, 1), GetSysColor(COLOR_HIGHLIGHT));
    Draw(plain, 2, 0, r);
    EXPECT_EQ(plain.At(1, 1), back);
    // A checked row without image: a lightened box with a check mark in the menu text colour.
    Draw(plain, 2, ODS_CHECKED, r);
    EXPECT_NE(plain.At(8, 8), back);
    bool mark = false;
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 20; ++y)
            mark = mark || plain.At(x, y) == GetSysColor(COLOR_MENUTEXT);
    EXPECT_TRUE(mark);
    // A disabled image is embossed: none of its red survives.
    CCanvas grey(160, 24, RGB(1, 2, 3));
    Draw(grey, 0, ODS_GRAYED, r);
    bool red = false;
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 24; ++y)
            red = red || grey.At(x, y) == RGB(200, 0, 0);
    EXPECT_FALSE(red);
    EXPECT_EQ(grey.At(7, 10), GetSysColor(COLOR_BTNSHADOW));
}

// A checked radio item shows a dot in the classic look as in the XP look: made with
// MFT_RADIOCHECK or made a radio item by CheckMenuRadioItem.
TEST_F(OwnerDrawMenuTest, RadioItemsShowADotInBothLooks)
{
    ASSERT_TRUE(m_menu.AppendImageItem("Four", MF_STRING | MFT_RADIOCHECK, 21));
    ASSERT_TRUE(m_menu.AppendImageItem("Two", MF_STRING, 22));
    const RECT r{0, 0, 160, 24};
    auto draw = [&](CCanvas& canvas, int position, UINT id) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemID = id;
        dis.itemState = ODS_CHECKED;
        dis.hwndItem = reinterpret_cast<HWND>(m_menu.GetSafeHmenu());
        dis.hDC = canvas.Dc();
        dis.rcItem = r;
        dis.itemData = reinterpret_cast<ULONG_PTR>(m_menu.GetItemData(position));
        m_menu.DrawItem(&dis);
    };
    auto differ = [](CCanvas& a, CCanvas& b) {
        int n = 0;
        for (int x = 0; x < 22; ++x)  // the check box, left of the labels
            for (int y = 0; y < 24; ++y)
                n += a.At(x, y) != b.At(x, y);
        return n;
    };
    for (BOOL xp : {FALSE, TRUE}) {
        CODOwnerDrawMenu::SetLook(xp);
        CCanvas tick(160, 24, RGB(1, 2, 3)), radio(160, 24, RGB(1, 2, 3)), later(160, 24, RGB(1, 2, 3));
        draw(tick, 2, 12);
        draw(radio, 3, 21);
        EXPECT_GT(differ(tick, radio), 4) << "xp " << xp;
        ASSERT_TRUE(::CheckMenuRadioItem(m_menu.GetSafeHmenu(), 22, 22, 22, MF_BYCOMMAND));
        draw(later, 4, 22);
        EXPECT_EQ(differ(radio, later), 0) << "xp " << xp;
        if (!xp)
            radio.Save("odctrl_owner_menu_classic_radio");
    }
}

TEST_F(OwnerDrawMenuTest, XPPainterTintsTheSelectionAndKeepsTheGutter)
{
    CODOwnerDrawMenu::SetLook(TRUE);
    ASSERT_TRUE(CODOwnerDrawMenu::UsesXPLook());
    const bool themed = CODOwnerDrawMenu::IsThemedXP();
    const COLORREF gutter = themed ? GetSysColor(COLOR_BTNFACE)
                                   : CODOwnerDrawMenu::Lighten(GetSysColor(COLOR_BTNFACE), 0.25);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    CCanvas canvas(160, 24, RGB(1, 2, 3));
    const RECT r{0, 0, 160, 24};
    Draw(canvas, 2, 0, r);
    EXPECT_EQ(canvas.At(2, 12), gutter);
    EXPECT_EQ(canvas.At(150, 12), GetSysColor(COLOR_WINDOW));
    Draw(canvas, 2, ODS_SELECTED, r);
    EXPECT_EQ(canvas.At(0, 0), highlight);
    EXPECT_EQ(canvas.At(150, 12), CODOwnerDrawMenu::Lighten(highlight, themed ? 0.7 : 0.85));
    // A selected grayed row is painted as not selected while the switch is off.
    Draw(canvas, 2, ODS_SELECTED | ODS_GRAYED, r);
    EXPECT_EQ(canvas.At(150, 12), GetSysColor(COLOR_WINDOW));
    // The separator: gutter, then an etched line across the middle after it.
    CCanvas sep(160, 10, RGB(1, 2, 3));
    Draw(sep, 1, 0, RECT{0, 0, 160, 10});
    EXPECT_EQ(sep.At(2, 5), gutter);
    EXPECT_NE(sep.At(100, 5), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(sep.At(100, 1), GetSysColor(COLOR_WINDOW));
}

TEST_F(OwnerDrawMenuTest, MenuCharFindsTheMnemonic)
{
    struct Case {
        UINT ch, flags;
        LRESULT result;
    };
    const Case cases[] = {
        {'c', MF_POPUP, (LRESULT(2) << 16) | 0},
        {'S', MF_POPUP, (LRESULT(2) << 16) | 2},
        {'s', 0, 0},
        {'x', MF_POPUP, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CODOwnerDrawMenu::OnMenuChar(c.ch, c.flags, &m_menu), c.result) << char(c.ch);
    EXPECT_EQ(CODOwnerDrawMenu::OnMenuChar('c', MF_POPUP, nullptr), 0);
}

TEST_F(OwnerDrawMenuTest, PopupsAreKnownUntilTheMenuGoes)
{
    CODOwnerDrawMenu* popup = m_menu.AppendPopup("More");
    ASSERT_NE(popup, nullptr);
    const HMENU handle = popup->GetSafeHmenu();
    EXPECT_TRUE(CODOwnerDrawMenu::IsMenu(handle));
    EXPECT_EQ(m_menu.GetSubMenu(3)->GetSafeHmenu(), handle);
    EXPECT_FALSE(CODOwnerDrawMenu::IsMenu(m_menu.GetSafeHmenu()));
    m_menu.DestroyMenu();
    EXPECT_FALSE(CODOwnerDrawMenu::IsMenu(handle));
    EXPECT_EQ(m_menu.GetItemCount(), 0);
}

// After every removal each live item still has its own record (the one Windows hands back when
// it asks to measure or draw the item), in position order.
void ExpectRecordsInStep(CODOwnerDrawMenu& menu)
{
    ASSERT_EQ(menu.GetItemCount(), ::GetMenuItemCount(menu.GetSafeHmenu()));
    for (int pos = 0; pos < menu.GetItemCount(); ++pos) {
        const ODMenuItemData* data = menu.GetItemData(pos);
        ASSERT_NE(data, nullptr);
        if (data->flags & MF_POPUP) {
            EXPECT_EQ(data->id, reinterpret_cast<UINT_PTR>(::GetSubMenu(menu.GetSafeHmenu(), pos))) << pos;
        } else if (!(data->flags & MF_SEPARATOR)) {
            EXPECT_EQ(data->id, UINT_PTR(::GetMenuItemID(menu.GetSafeHmenu(), pos))) << pos;
        }
    }
}

TEST_F(OwnerDrawMenuTest, RemovingAndDeletingKeepTheRecordsInStep)
{
    CODOwnerDrawMenu* popup = m_menu.AppendPopup("More");
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->AppendImageItem("Rules", MF_STRING, 21));
    ASSERT_TRUE(popup->AppendImageItem("Scores", MF_STRING, 22));
    ASSERT_TRUE(m_menu.AppendImageItem("E&xit", MF_STRING, 13));
    const HMENU handle = popup->GetSafeHmenu();
    // By command, found inside the popup.
    EXPECT_TRUE(m_menu.DeleteMenu(21, MF_BYCOMMAND));
    EXPECT_EQ(popup->GetItemCount(), 1);
    ExpectRecordsInStep(*popup);
    EXPECT_EQ(m_menu.FindItemData(21), nullptr);
    EXPECT_NE(m_menu.FindItemData(22), nullptr);
    // By position: the separator, then a command; the later records move up with their items.
    EXPECT_TRUE(m_menu.RemoveMenu(1, MF_BYPOSITION));
    ExpectRecordsInStep(m_menu);
    EXPECT_TRUE(m_menu.RemoveMenu(11, MF_BYCOMMAND));
    ExpectRecordsInStep(m_menu);
    EXPECT_EQ(m_menu.GetItemData(0)->id, UINT_PTR(12));
    // The popup is emptied and let go of; its commands are gone from the search.
    EXPECT_TRUE(m_menu.DeleteMenu(1, MF_BYPOSITION));
    ExpectRecordsInStep(m_menu);
    EXPECT_FALSE(CODOwnerDrawMenu::IsMenu(handle));
    EXPECT_EQ(m_menu.FindItemData(22), nullptr);
    EXPECT_EQ(m_menu.GetItemData(1)->id, UINT_PTR(13));
    // Nothing there: refused, nothing changed.
    EXPECT_FALSE(m_menu.DeleteMenu(99, MF_BYCOMMAND));
    EXPECT_FALSE(m_menu.RemoveMenu(5, MF_BYPOSITION));
    EXPECT_EQ(m_menu.GetItemCount(), 2);
}

// In menu-bar mode each append leaves the top level as plain strings; otherwise items are
// owner-drawn.
TEST(OwnerDrawMenuBar, AppendsInMenuBarModeStayPlainStrings)
{
    for (BOOL bar : {FALSE, TRUE}) {
        CODOwnerDrawMenu menu;
        ASSERT_TRUE(menu.CreateMenu());
        menu.SetMenuBarMode(bar);
        ASSERT_TRUE(menu.AppendImageItem("&Game", MF_STRING, 31));
        CODOwnerDrawMenu* popup = menu.AppendPopup("&View");
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->AppendImageItem("&Scores\tF2", MF_STRING, 32));
        // The item type, not GetMenuState: a popup's state carries its item count in the high byte.
        for (int pos = 0; pos < 2; ++pos) {
            MENUITEMINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_FTYPE;
            ASSERT_TRUE(::GetMenuItemInfo(menu.GetSafeHmenu(), UINT(pos), TRUE, &info));
            EXPECT_EQ((info.fType & MFT_OWNERDRAW) != 0, !bar) << "bar " << bar << " position " << pos;
        }
        if (bar) {
            char text[32] = {};
            ::GetMenuString(menu.GetSafeHmenu(), 1, text, int(sizeof(text)), MF_BYPOSITION);
            EXPECT_STREQ(text, "&View");
            EXPECT_EQ(menu.GetSubMenu(1)->GetSafeHmenu(), popup->GetSafeHmenu());
        }
        // The popup's own items are still drawn by the menu.
        EXPECT_NE(::GetMenuState(popup->GetSafeHmenu(), 0, MF_BYPOSITION) & MF_OWNERDRAW, 0u);
    }
}

TEST_F(OwnerDrawMenuTest, ItemsAreFoundByTheirTextOrLabel)
{
    CODOwnerDrawMenu* more = m_menu.AppendPopup("More");
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(more->AppendImageItem("Undo\tCtrl+Z", MF_STRING, 31));
    int at = -1;
    EXPECT_EQ(m_menu.FindItemByText("&Copy\tCtrl+C", &at), &m_menu);
    EXPECT_EQ(at, 0);
    at = -1;
    EXPECT_EQ(m_menu.FindItemByText("Pa&ste", &at), &m_menu);
    EXPECT_EQ(at, 2);
    EXPECT_EQ(m_menu.FindItemByText("&Copy", &at), &m_menu) << "the label before the accelerator";
    EXPECT_EQ(at, 0);
    EXPECT_EQ(m_menu.FindItemByText("Undo", &at), more);
    EXPECT_EQ(at, 0);
    EXPECT_EQ(m_menu.FindItemByText("More", &at), &m_menu);
    EXPECT_EQ(at, 3);
    EXPECT_EQ(m_menu.FindItemByText("Cut", &at), nullptr);
    EXPECT_EQ(m_menu.FindItemByText(nullptr, &at), nullptr);
}

TEST_F(OwnerDrawMenuTest, TheSwitchGettersAnswerForTheLookInUse)
{
    CODOwnerDrawMenu::SetLook(TRUE);
    EXPECT_TRUE(CODOwnerDrawMenu::GetLookSwitch());
    EXPECT_FALSE(CODOwnerDrawMenu::GetSelectedDisabledSwitch()) << "the XP look's switch starts off";
    CODOwnerDrawMenu::SetLook(FALSE);
    EXPECT_FALSE(CODOwnerDrawMenu::GetLookSwitch());
    EXPECT_TRUE(CODOwnerDrawMenu::GetSelectedDisabledSwitch()) << "the classic look's switch starts on";
}

TEST(OwnerDrawMenuColour, LighteningMovesEachChannelTowardsWhite)
{
    struct Case {
        COLORREF in;
        double f;
        COLORREF out;
    };
    const Case cases[] = {
        {RGB(0, 0, 0), 0.5, RGB(127, 127, 127)}, {RGB(100, 200, 0), 1.0, RGB(255, 255, 255)},
        {RGB(100, 200, 0), 0.0, RGB(100, 200, 0)}, {RGB(10, 20, 30), 1.5, RGB(10, 20, 30)},
        {RGB(10, 20, 30), -0.1, RGB(10, 20, 30)}, {RGB(49, 106, 197), 0.85, RGB(224, 232, 246)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CODOwnerDrawMenu::Lighten(c.in, c.f), c.out) << c.f;
}

TEST_F(OwnerDrawMenuTest, PictureOfBothLooks)
{
    CCanvas canvas(360, 100, RGB(90, 90, 90));
    ASSERT_TRUE(m_menu.CheckMenuItem(12, MF_CHECKED) != UINT(-1));
    const UINT states[3] = {ODS_SELECTED, 0, ODS_CHECKED};
    for (BOOL xp : {FALSE, TRUE}) {
        CODOwnerDrawMenu::SetLook(xp);
        int y = 5;
        for (int pos = 0; pos < 3; ++pos) {
            const MEASUREITEMSTRUCT mis = Measure(pos);
            const RECT r{xp ? 185 : 5, y, xp ? 355 : 175, y + int(mis.itemHeight)};
            Draw(canvas, pos, states[pos], r);
            y += int(mis.itemHeight);
        }
    }
    EXPECT_TRUE(canvas.Save("odctrl_ownerdraw_menu"));
}

}  // namespace
