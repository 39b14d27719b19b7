// The owner-drawn menu changed after it was built: inserted items, new texts and pictures (bitmap
// resources, bitmaps, colour swatches), records made again from the live menu, check-mark
// pictures, and a picture of a menu with swatches and check marks in both looks.

#include "odctrl/controls/ODOwnerDrawMenu.h"

#include "host/gdi/icon.h"
#include "tests/odctrl/controls/MenuResources.h"
#include "tests/odctrl/core/Canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr COLORREF kOff = RGB(0, 120, 0);    // check-mark picture of a row at rest
constexpr COLORREF kOn = RGB(240, 120, 0);   // check-mark picture of a selected row

// The tests address items by position. In "Game", New is 0, Save 1, the separator 2, More 3 and
// Quit 4; on the bar, Game is 0 and Help 1. Bitmap ids other than 300, 320 and 321 do not exist
// here, which the failing cases rely on.
constexpr const char* kScript = R"(
bitmap 300 "tools.bmp"
bitmap 320 "off.bmp"
bitmap 321 "on.bmp"
menu 200 {
    popup "Game" {
        item "New" 40001
        item "Save" 40002 grayed
        separator
        popup "More" {
            item "Scores" 40005
        }
        item "Quit" 40003
    }
    item "Help" 40004
}
)";

class OwnerDrawMenuEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<COLORREF> tiles = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200)};
        // Load returns the reason for a failure, so comparing with the empty string prints that
        // reason in the test output.
        ASSERT_EQ(m_resources.Load(kScript, {{"tools.bmp", CellsBmp(tiles)},
                                             {"off.bmp", CellsBmp({kOff})},
                                             {"on.bmp", CellsBmp({kOn})}}),
                  "");
    }
    void TearDown() override
    {
        // The menu goes while the resource module is still loaded. The look is set through a
        // static call and would carry over to the next test, so it is set back to FALSE.
        m_menu.DestroyMenu();
        CODOwnerDrawMenu::SetLook(FALSE);
    }
    // A separator counts as an item too and gives an empty string, so indexes in the result are
    // menu positions.
    static std::vector<std::string> Texts(const CODOwnerDrawMenu& menu)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < menu.GetItemCount(); ++i)
            texts.push_back(menu.GetItemData(i)->text);
        return texts;
    }
    // One record per live item, in order, and every owner-drawn item hands back its own record.
    static void ExpectInStep(CODOwnerDrawMenu& menu)
    {
        // The loop uses one position for both the live menu and the records, so unequal counts end
        // the check here. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(int(menu.GetMenuItemCount()), menu.GetItemCount());
        for (int pos = 0; pos < menu.GetItemCount(); ++pos) {
            MENUITEMINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_ID;
            ASSERT_TRUE(menu.GetMenuItemInfo(UINT(pos), &info, TRUE));
            // Separators are exempt: they need be neither owner-drawn nor tied to a record.
            if (info.fType & MFT_SEPARATOR)
                continue;
            ASSERT_TRUE(info.fType & MFT_OWNERDRAW) << pos;
            EXPECT_EQ(info.dwItemData, reinterpret_cast<ULONG_PTR>(menu.GetItemData(pos))) << pos;
        }
    }
    // Fills in by hand what Windows would send with WM_DRAWITEM. The record's address in itemData
    // tells the menu which item to draw, so no menu has to be open on the screen.
    static void Draw(CODOwnerDrawMenu& menu, int position, UINT state, CCanvas& canvas, RECT r)
    {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemState = state;
        dis.hDC = canvas.Dc();
        dis.rcItem = r;
        dis.itemData = reinterpret_cast<ULONG_PTR>(menu.GetItemData(position));
        menu.DrawItem(&dis);
    }
    // Counts exact matches only, and the right and bottom edges are outside the area, as usual for
    // a RECT.
    static int Count(const CCanvas& canvas, RECT area, COLORREF color)
    {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                n += canvas.At(x, y) == color;
        return n;
    }
    // The smallest rectangle holding every pixel of the colour inside the area (empty: none).
    static RECT Bounds(const CCanvas& canvas, RECT area, COLORREF color)
    {
        // Starts inside out, so the first match sets all four edges. For the area {0, 0, 22, 24}
        // it starts as {22, 24, 0, 0}, and a single match at (3, 4) makes it {3, 4, 4, 5}. With no
        // match the width and height stay negative.
        RECT b{area.right, area.bottom, area.left, area.top};
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (canvas.At(x, y) == color)
                    b = RECT{std::min<LONG>(b.left, x), std::min<LONG>(b.top, y), std::max<LONG>(b.right, x + 1),
                             std::max<LONG>(b.bottom, y + 1)};
        return b;
    }

    // Declared before the menu and so destroyed after it.
    CMenuResources m_resources;
    CODOwnerDrawMenu m_menu;
};

TEST_F(OwnerDrawMenuEditTest, InsertedItemsKeepTheRecordsInStepWithTheLiveMenu)
{
    ASSERT_TRUE(m_menu.CreatePopupMenu());
    ASSERT_TRUE(m_menu.AppendImageItem("A", MF_STRING, 1));
    ASSERT_TRUE(m_menu.AppendImageItem("B", MF_STRING, 2));
    CODOwnerDrawMenu* sub = m_menu.AppendPopup("Sub");
    ASSERT_NE(sub, nullptr);
    ASSERT_TRUE(sub->AppendImageItem("S1", MF_STRING, 11));
    struct Case {
        UINT position, flags;
        const char* text;
        UINT id;
        BOOL result;
        std::vector<std::string> top, inSub;
    };
    // The cases run in order on one menu, each starting from what the one before left. Position 99
    // is past the end and appends. Command 11 is in the popup, so the new item goes there although
    // the call is made on the top menu. Command 777 is nowhere, so the call fails and both lists
    // stay as they were. Id 0 makes a separator, and its text is dropped.
    const Case cases[] = {
        {0, MF_BYPOSITION, "first", 3, TRUE, {"first", "A", "B", "Sub"}, {"S1"}},
        {2, MF_BYPOSITION, "mid", 4, TRUE, {"first", "A", "mid", "B", "Sub"}, {"S1"}},
        {99, MF_BYPOSITION, "last", 5, TRUE, {"first", "A", "mid", "B", "Sub", "last"}, {"S1"}},
        {11, MF_BYCOMMAND, "before S1", 12, TRUE, {"first", "A", "mid", "B", "Sub", "last"}, {"before S1", "S1"}},
        {2, MF_BYCOMMAND, "before B", 6, TRUE, {"first", "A", "mid", "before B", "B", "Sub", "last"},
         {"before S1", "S1"}},
        {777, MF_BYCOMMAND, "nowhere", 7, FALSE, {"first", "A", "mid", "before B", "B", "Sub", "last"},
         {"before S1", "S1"}},
        {1, MF_BYPOSITION, "ignored", 0, TRUE, {"first", "", "A", "mid", "before B", "B", "Sub", "last"},
         {"before S1", "S1"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(m_menu.InsertImageItem(c.position, c.text, c.flags | MF_STRING, c.id), c.result) << i;
        EXPECT_EQ(Texts(m_menu), c.top) << i;
        EXPECT_EQ(Texts(*sub), c.inSub) << i;
        ExpectInStep(m_menu);
        ExpectInStep(*sub);
    }
    EXPECT_TRUE(m_menu.GetItemData(1)->flags & MF_SEPARATOR);
    // With a bitmap resource the new command gets its picture; a missing one leaves it without.
    ASSERT_TRUE(m_menu.InsertImageItem(0, "pictured", MF_BYPOSITION | MF_STRING, 40020, 300));
    // The picture is registered for the command rather than kept in the record: the record's index
    // must equal the one the static lookup gives for 40020.
    EXPECT_GE(m_menu.GetItemData(0)->globalIndex, 0);
    EXPECT_EQ(m_menu.GetItemData(0)->globalIndex, CODOwnerDrawMenu::FindCommandImage(40020));
    // The missing bitmap 999 does not make the insertion fail. The item is there, with -1 for no
    // picture.
    ASSERT_TRUE(m_menu.InsertImageItem(0, "bare", MF_BYPOSITION | MF_STRING, 40021, 999));
    EXPECT_EQ(m_menu.GetItemData(0)->globalIndex, -1);
    ExpectInStep(m_menu);
}

TEST_F(OwnerDrawMenuEditTest, ModifiedItemsTakeTextAndPictureAndKeepTheirState)
{
    ASSERT_TRUE(m_menu.LoadMenu(200));
    CODOwnerDrawMenu* game = m_menu.GetSubMenu(0);
    ASSERT_NE(game, nullptr);
    // Save is grayed by the script already. With the check added, the item has two state bits that
    // the change of text and picture must not lose.
    game->CheckMenuItem(40002, MF_CHECKED);
    // Held across the call below to show that the record is changed in place and not replaced.
    ODMenuItemData* save = game->GetItemData(1);

    // Called on the menu bar, though the command is in the Game popup: the search goes down into
    // popups.
    ASSERT_TRUE(m_menu.ModifyImageItem("Save as", 40002, 300));
    EXPECT_EQ(save->text, "Save as");
    EXPECT_GE(save->globalIndex, 0);
    EXPECT_EQ(save->globalIndex, CODOwnerDrawMenu::FindCommandImage(40002));
    const UINT state = game->GetMenuState(1, MF_BYPOSITION);
    EXPECT_EQ(state & (MF_CHECKED | MF_GRAYED), UINT(MF_CHECKED | MF_GRAYED)) << "the state survives";
    ExpectInStep(*game);

    // A bitmap of the caller's, deep in a popup: the item's own picture, the text kept.
    HBITMAP blue = MakeBitmap(16, 15, [](int x, int y) { return (x > 3 && y > 3) ? RGB(0, 0, 250) : RGB(192, 192, 192); });
    // The bitmap is deleted right after the call and the item is drawn later, so the menu must not
    // depend on the caller's handle.
    ASSERT_TRUE(m_menu.ModifyImageItem(nullptr, 40005, blue));
    ::DeleteObject(blue);
    ODMenuItemData* scores = m_menu.FindItemData(40005);
    ASSERT_NE(scores, nullptr);
    EXPECT_EQ(scores->text, "Scores");
    // A bitmap handle gives the item an image list of its own, unlike a bitmap resource, which is
    // registered under the command.
    EXPECT_EQ(scores->imageList, scores->ownImages.get());
    ASSERT_NE(scores->imageList, nullptr);
    CCanvas canvas(160, 24, RGB(1, 2, 3));
    CODOwnerDrawMenu* more = game->GetSubMenu(3);
    ASSERT_NE(more, nullptr);
    Draw(*more, 0, 0, canvas, RECT{0, 0, 160, 24});
    // The blue part is 12 x 11 = 132 pixels. More than 50 of them proves the picture is drawn
    // without fixing its exact place.
    EXPECT_GT(Count(canvas, RECT{0, 0, 24, 24}, RGB(0, 0, 250)), 50);
    // Another list's image is registered for the command and replaces the own picture.
    CImageList list;
    ASSERT_TRUE(list.Create(16, 15, ILC_COLOR32, 1, 1));
    HBITMAP red = MakeBitmap(16, 15, [](int, int) { return RGB(250, 0, 0); });
    ASSERT_GE(ImageList_Add(list.GetSafeHandle(), red, nullptr), 0);
    ::DeleteObject(red);
    // Now the picture comes from the command's registration, so the record's imageList must be
    // null again; otherwise the item would have two sources for its picture.
    ASSERT_TRUE(m_menu.ModifyImageItem("Scores!", 40005, &list, 0));
    EXPECT_EQ(scores->imageList, nullptr);
    EXPECT_EQ(scores->globalIndex, CODOwnerDrawMenu::FindCommandImage(40005));

    // Refusals change nothing.
    EXPECT_FALSE(m_menu.ModifyImageItem("x", 49999, 300));
    // The command exists but the bitmap does not. The text must stay "New", so a picture that
    // cannot be had also holds back the new text.
    EXPECT_FALSE(m_menu.ModifyImageItem("New!", 40001, 999));
    EXPECT_EQ(game->GetItemData(0)->text, "New");
    // The list holds a single image, so index 5 is out of range.
    EXPECT_FALSE(m_menu.ModifyImageItem("New!", 40001, &list, 5));
    EXPECT_FALSE(m_menu.ModifyImageItem("New!", 40001, HBITMAP(nullptr)));
    // GDI's hatch styles run from 0 to 5, so 9 is refused.
    EXPECT_FALSE(m_menu.ModifyImageItem("New!", 40001, RGB(1, 1, 1), RGB(0, 0, 0), 9));
    EXPECT_FALSE(m_menu.ModifyImageItem("Mehr", "Nothing", 300));
    EXPECT_EQ(game->GetItemData(0)->text, "New");

    // A popup found by its text, one level down.
    ASSERT_TRUE(m_menu.ModifyImageItem("Mehr", "More", 300));
    EXPECT_EQ(game->GetSubMenu("Mehr"), more);
    EXPECT_NE(game->GetItemData(3)->ownImages, nullptr);
    ExpectInStep(*game);

    // The menu bar's plain item stays a plain string with the new text.
    ASSERT_TRUE(m_menu.ModifyImageItem("Hilfe", 40004, -1));
    CString bar;
    m_menu.GetMenuString(1, bar, MF_BYPOSITION);
    EXPECT_STREQ(LPCSTR(bar), "Hilfe");
    EXPECT_EQ(m_menu.GetMenuState(1, MF_BYPOSITION) & MF_OWNERDRAW, 0u);
}

TEST_F(OwnerDrawMenuEditTest, ColourSwatchesShowTheirColoursAsGivenInBothLooks)
{
    struct Case {
        COLORREF fill, frame;
        int hatch;
        SIZE size;
    };
    // A size of {0, 0} gives the full 16 x 15 image. Hatch -1 means a solid fill.
    const Case cases[] = {
        {RGB(220, 30, 30), RGB(10, 10, 10), -1, {0, 0}},
        // The face colour itself is a colour like any other: it is not see-through.
        {::GetSysColor(COLOR_BTNFACE), RGB(0, 0, 128), -1, {10, 9}},
        {RGB(0, 0, 200), RGB(10, 10, 10), HS_CROSS, {0, 0}},
        {RGB(0, 150, 0), RGB(0, 0, 128), -1, {40, 40}},  // larger than the image: the image size
    };
    // One background is expected for both looks, chosen by whether the system is themed and not by
    // the look being drawn.
    const COLORREF background = ::GetSysColor(CODOwnerDrawMenu::IsThemedXP() ? COLOR_BTNFACE : COLOR_MENU);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ASSERT_TRUE(m_menu.CreatePopupMenu());
        ASSERT_TRUE(m_menu.AppendImageItem("Colour", MF_STRING, 40100));
        ASSERT_TRUE(m_menu.ModifyImageItem("Red", 40100, c.fill, c.frame, c.hatch, c.size)) << i;
        EXPECT_EQ(m_menu.GetItemData(0)->text, "Red");
        // Works out the expected size: a side that is zero or larger than the image becomes the
        // full side, so 40 x 40 gives 16 x 15, while 10 x 9 stays.
        const int w = (c.size.cx > 0 && c.size.cx <= 16) ? int(c.size.cx) : 16;
        const int h = (c.size.cy > 0 && c.size.cy <= 15) ? int(c.size.cy) : 15;
        for (BOOL xp : {FALSE, TRUE}) {
            CODOwnerDrawMenu::SetLook(xp);
            CCanvas canvas(160, 24, RGB(1, 2, 3));
            // The classic look is drawn at rest and the XP look selected, so the swatch colours
            // must also survive the highlight.
            Draw(m_menu, 0, xp ? ODS_SELECTED : 0, canvas, RECT{0, 0, 160, 24});
            // The frame has a colour of its own in each case, so its bounds give the swatch's
            // outer size wherever it is placed. The area stops at 22 to keep the label's pixels
            // out.
            const RECT frame = Bounds(canvas, RECT{0, 0, 22, 24}, c.frame);  // left of the label
            EXPECT_EQ(frame.right - frame.left, w) << i << " xp " << xp;
            EXPECT_EQ(frame.bottom - frame.top, h) << i << " xp " << xp;
            const RECT inside{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
            // What the one-pixel frame leaves: 14 * 13 = 182 pixels for a full swatch, 8 * 7 = 56
            // for the 10 x 9 one.
            const int area = (w - 2) * (h - 2);
            if (c.hatch < 0) {
                EXPECT_EQ(Count(canvas, inside, c.fill), area) << i << " xp " << xp;
            } else {
                const int lines = Count(canvas, inside, c.fill);
                EXPECT_GT(lines, 0) << i;
                // Lines and background together must fill the inside, so no third colour may show
                // between the hatch lines.
                EXPECT_EQ(lines + Count(canvas, inside, background), area) << "hatch lines on the background";
            }
            // Only a swatch narrower than the image has image pixels beside its frame. These must
            // let the menu's background through.
            if (w < 16) {
                EXPECT_EQ(canvas.At(frame.left - 1, (frame.top + frame.bottom) / 2), background) << i;
            }
        }
        // The next round creates the popup again in the same object, so this one has to go first.
        m_menu.DestroyMenu();
    }
}

TEST_F(OwnerDrawMenuEditTest, RebuildingFollowsItemsChangedBehindTheMenusBack)
{
    CODOwnerDrawMenu::RebuildItemData(nullptr);  // nothing to do
    ASSERT_TRUE(m_menu.CreatePopupMenu());
    ASSERT_TRUE(m_menu.AppendImageItem("&Alpha", MF_STRING, 1));
    ASSERT_TRUE(m_menu.AppendImageItem("Beta", MF_STRING, 2));
    ASSERT_TRUE(m_menu.AppendImageItem("Gamma", MF_STRING, 3));
    CODOwnerDrawMenu* sub = m_menu.AppendPopup("Sub");
    ASSERT_NE(sub, nullptr);
    // The records' addresses are kept to tell, after the rebuild, a record that was carried over
    // from one made anew.
    ODMenuItemData* alpha = m_menu.GetItemData(0);
    ODMenuItemData* gamma = m_menu.GetItemData(2);
    ODMenuItemData* subRecord = m_menu.GetItemData(3);
    // Plain Win32 calls: a new command, a separator, one of ours gone, a checked one, a popup.
    ASSERT_TRUE(::AppendMenu(m_menu.GetSafeHmenu(), MF_STRING, 4, "&Delta"));
    // The separator goes in at position 1 and pushes Beta to position 2, which is why the next
    // call deletes position 2. The live menu is then Alpha, separator, Gamma, Sub, Delta, while
    // the records still describe the old four items.
    ASSERT_TRUE(::InsertMenu(m_menu.GetSafeHmenu(), 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(::DeleteMenu(m_menu.GetSafeHmenu(), 2, MF_BYPOSITION));  // Beta
    ::CheckMenuItem(m_menu.GetSafeHmenu(), 3, MF_BYCOMMAND | MF_CHECKED);
    // A popup that no menu object of ours has made. Once appended it belongs to the parent menu,
    // which destroys it along with itself.
    HMENU foreign = ::CreatePopupMenu();
    ASSERT_TRUE(::AppendMenu(foreign, MF_STRING, 9, "inside"));
    ASSERT_TRUE(::AppendMenu(m_menu.GetSafeHmenu(), MF_POPUP, reinterpret_cast<UINT_PTR>(foreign), "Foreign"));

    // A typed mnemonic of the new item finds it: the records are made again first.
    const LRESULT found = CODOwnerDrawMenu::OnMenuChar('d', MF_POPUP, &m_menu);
    // The answer to WM_MENUCHAR: 2 in the high word is MNC_EXECUTE, and 4 in the low word is the
    // position of "&Delta", counted from 0. That position is right only if the rebuild came before
    // the search.
    EXPECT_EQ(found, (LRESULT(2) << 16) | 4);
    ASSERT_EQ(Texts(m_menu), (std::vector<std::string>{"&Alpha", "", "Gamma", "Sub", "&Delta", "Foreign"}));
    EXPECT_EQ(m_menu.GetItemData(0), alpha) << "kept by command";
    EXPECT_EQ(m_menu.GetItemData(2), gamma);
    EXPECT_EQ(m_menu.GetItemData(3), subRecord) << "a popup kept by its handle";
    EXPECT_TRUE(m_menu.GetItemData(1)->flags & MF_SEPARATOR);
    EXPECT_TRUE(m_menu.GetItemData(2)->flags & MF_CHECKED);
    EXPECT_EQ(m_menu.GetItemData(4)->id, 4u);
    EXPECT_TRUE(m_menu.GetItemData(5)->flags & MF_POPUP);
    // The record of a popup has the menu handle for its id, and by that handle a popup is matched
    // in a rebuild.
    EXPECT_EQ(m_menu.GetItemData(5)->id, reinterpret_cast<UINT_PTR>(foreign));
    // These three are the plain commands. Position 1 is the separator, and 3 and 5 are popups.
    // "&Delta" came in as an ordinary string, so the rebuild must have made the live item
    // owner-drawn and tied it to its record.
    for (int pos : {0, 2, 4}) {
        EXPECT_TRUE(m_menu.GetItemData(pos)->flags & MF_OWNERDRAW);
        MENUITEMINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_STATE;
        ASSERT_TRUE(m_menu.GetMenuItemInfo(UINT(pos), &info, TRUE));
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << pos;
        EXPECT_EQ(info.dwItemData, reinterpret_cast<ULONG_PTR>(m_menu.GetItemData(pos))) << pos;
    }
    EXPECT_TRUE(m_menu.GetMenuState(2, MF_BYPOSITION) & MF_CHECKED) << "the live check stays";
    EXPECT_TRUE(m_menu.HoldsItemData(reinterpret_cast<ULONG_PTR>(m_menu.GetItemData(4))));
    // The address of a local variable is no record, so the lookup must compare addresses and not
    // accept just anything non-zero.
    EXPECT_FALSE(m_menu.HoldsItemData(reinterpret_cast<ULONG_PTR>(&found)));
    // The static form rebuilds through any menu pointer of ours; a plain menu is left alone.
    ASSERT_TRUE(::DeleteMenu(m_menu.GetSafeHmenu(), 0, MF_BYPOSITION));
    // Six items less the deleted Alpha leave five.
    CODOwnerDrawMenu::RebuildItemData(&m_menu);
    EXPECT_EQ(m_menu.GetItemCount(), 5);
    CMenu plain;
    ASSERT_TRUE(plain.CreatePopupMenu());
    CODOwnerDrawMenu::RebuildItemData(&plain);
}

TEST_F(OwnerDrawMenuEditTest, CheckMarkPicturesStandInForTheDrawnMarkAndReachThePopups)
{
    ASSERT_TRUE(m_menu.CreatePopupMenu());
    ASSERT_TRUE(m_menu.AppendImageItem("Checked", MF_STRING | MF_CHECKED, 1));
    CODOwnerDrawMenu* early = m_menu.AppendPopup("Early");
    ASSERT_NE(early, nullptr);
    ASSERT_TRUE(early->AppendImageItem("Inner", MF_STRING, 2));
    // Each pair has at least one id without a bitmap. Both pictures are needed: one that loads
    // does not help when the other is missing, and nothing may be set then.
    for (auto ids : {std::pair<int, int>{0, 321}, {320, -1}, {320, 999}, {998, 321}}) {
        EXPECT_FALSE(m_menu.SetCheckMarkImages(ids.first, ids.second));
        EXPECT_FALSE(m_menu.HasCheckMarkImages());
        EXPECT_FALSE(early->HasCheckMarkImages());
    }
    ASSERT_TRUE(m_menu.SetCheckMarkImages(320, 321));
    EXPECT_TRUE(early->HasCheckMarkImages()) << "a popup made before shares them";
    // A popup made after the call gets the pictures too, so the order of the two steps does not
    // matter to the caller.
    CODOwnerDrawMenu* late = m_menu.AppendPopup("Late");
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(late->HasCheckMarkImages());
    for (BOOL xp : {FALSE, TRUE}) {
        CODOwnerDrawMenu::SetLook(xp);
        for (UINT selected : {0u, UINT(ODS_SELECTED)}) {
            CCanvas canvas(160, 24, RGB(1, 2, 3));
            Draw(m_menu, 0, ODS_CHECKED | selected, canvas, RECT{0, 0, 160, 24});
            const RECT gutter{0, 0, 22, 24};  // left of the label
            // The coloured block of the cell has 10 * 9 pixels, and all of them must show: neither
            // cut off nor scaled. The other state's colour must be absent.
            EXPECT_EQ(Count(canvas, gutter, selected ? kOn : kOff), 10 * 9) << "xp " << xp << " sel " << selected;
            EXPECT_EQ(Count(canvas, gutter, selected ? kOff : kOn), 0);
            EXPECT_EQ(Count(canvas, gutter, ::GetSysColor(COLOR_MENUTEXT)), 0) << "no drawn mark";
        }
    }
    // Pictures that cannot be read take the old ones away from the popups too.
    EXPECT_FALSE(m_menu.SetCheckMarkImages(320, 999));
    EXPECT_FALSE(early->HasCheckMarkImages());
    CODOwnerDrawMenu::SetLook(FALSE);
    CCanvas canvas(160, 24, RGB(1, 2, 3));
    Draw(m_menu, 0, ODS_CHECKED, canvas, RECT{0, 0, 160, 24});
    // The label lies right of the area, so text-coloured pixels inside it can only come from the
    // drawn mark.
    EXPECT_GT(Count(canvas, RECT{0, 0, 22, 24}, ::GetSysColor(COLOR_MENUTEXT)), 0) << "the drawn mark is back";
}

TEST_F(OwnerDrawMenuEditTest, PictureOfSwatchesAndCheckMarksInBothLooks)
{
    ASSERT_TRUE(m_menu.CreatePopupMenu());
    const struct {
        const char* text;
        UINT id;
        COLORREF fill;
        int hatch;
    } swatches[] = {
        {"红色", 40201, RGB(220, 30, 30), -1},
        {"Green, hatched", 40202, RGB(0, 150, 0), HS_DIAGCROSS},
        {"Blue, small", 40203, RGB(30, 60, 220), -1},
    };
    // The text is passed as null to keep the one just appended. Only 40203 gets the smaller 10 x 9
    // swatch.
    for (const auto& s : swatches) {
        ASSERT_TRUE(m_menu.AppendImageItem(s.text, MF_STRING, s.id));
        ASSERT_TRUE(m_menu.ModifyImageItem(nullptr, s.id, s.fill, RGB(0, 0, 0), s.hatch,
                                           s.id == 40203 ? SIZE{10, 9} : SIZE{0, 0}));
    }
    // Appending with id 0 makes a separator, as inserting does, and it takes position 3 in the
    // table of states below.
    ASSERT_TRUE(m_menu.AppendImageItem("", MF_STRING, 0));
    ASSERT_TRUE(m_menu.AppendImageItem("Show scores", MF_STRING, 40210));
    ASSERT_TRUE(m_menu.AppendImageItem("Sound on", MF_STRING, 40211));
    ASSERT_TRUE(m_menu.SetCheckMarkImages(320, 321));
    // One entry per position: three swatches with the first selected, the separator, then the two
    // checked items, one at rest and one selected, so that both check-mark pictures appear.
    const UINT states[] = {ODS_SELECTED, 0, 0, 0, ODS_CHECKED, ODS_CHECKED | ODS_SELECTED};
    CCanvas canvas(430, 150, RGB(90, 90, 90));
    for (BOOL xp : {FALSE, TRUE}) {
        CODOwnerDrawMenu::SetLook(xp);
        int y = 5;
        for (int pos = 0; pos < m_menu.GetItemCount(); ++pos) {
            // The record's address goes in as for drawing, and the height that comes back decides
            // where the next row starts.
            MEASUREITEMSTRUCT mis{ODT_MENU, 0, 0, 0, 0, reinterpret_cast<ULONG_PTR>(m_menu.GetItemData(pos))};
            m_menu.MeasureItem(&mis);
            // The classic look fills the left column, from 5 to 210, and the XP look the right
            // one, from 220 to 425, so one picture shows both side by side.
            const RECT r{xp ? 220 : 5, y, xp ? 425 : 210, y + int(mis.itemHeight)};
            Draw(m_menu, pos, states[pos], canvas, r);
            y += int(mis.itemHeight);
        }
    }
    // The red swatch is a full one, with 14 x 13 pixels inside its frame, and it is drawn once in
    // each look: 2 * 182 = 364 pixels at least.
    EXPECT_GE(Count(canvas, RECT{0, 0, 430, 150}, RGB(220, 30, 30)), 2 * 13 * 14);
    EXPECT_GT(Count(canvas, RECT{0, 0, 430, 150}, kOn), 0);
    EXPECT_GT(Count(canvas, RECT{0, 0, 430, 150}, kOff), 0);
    EXPECT_TRUE(canvas.Save("odctrl_ownerdraw_menu_swatch"));
}

}  // namespace
