/*
 * Exercises the header control through its messages and through simulated mouse input. The fixture
 * makes a parent whose handler, Listen, turns the header's notifications and owner-draw requests
 * into short strings in g_notes, and refuses the one notification named by g_vetoCode. Tests build
 * a header with Make, drag with the mouse helpers, then compare the notes with the widths, order
 * and rectangles the control reports. The notes and the veto are globals shared by handler and
 * tests, so they are reset before each test and cleared wherever earlier notes would get in the
 * way.
 */
#include "tests/host/user/UserTest.h"

#include "host/user/commctrl.h"
#include "host/user/input.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_notes;  // "code:item:width" of each header notification
UINT g_vetoCode = 0;               // the notification answered with 1

std::string CodeName(UINT code)
{
    switch (code) {
    case HDN_BEGINTRACKA: return "begintrack";
    case HDN_TRACKA: return "track";
    case HDN_ENDTRACKA: return "endtrack";
    case HDN_ITEMCHANGINGA: return "changing";
    case HDN_ITEMCHANGEDA: return "changed";
    case HDN_ITEMCLICKA: return "click";
    case HDN_DIVIDERDBLCLICKA: return "divdbl";
    case HDN_BEGINDRAG: return "begindrag";
    case HDN_ENDDRAG: return "enddrag";
    // Common notification codes are negative numbers stored in a UINT; the cast prints -2 rather
    // than 4294967294.
    default: return std::to_string(int(code));
    }
}

// Handler for messages reaching the logged windows. Returning true means the message is answered
// with *result; false leaves it unhandled here.
bool Listen(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result)
{
    if (message == WM_DRAWITEM) {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        g_notes.push_back("draw:" + std::to_string(item->CtlType) + ":" + std::to_string(item->itemID) + ":" +
                          std::to_string(item->itemData) + ":" + std::to_string(item->rcItem.left));
        *result = TRUE;
        return true;
    }
    if (message != WM_NOTIFY)
        return false;
    auto* nm = reinterpret_cast<NMHEADERA*>(lParam);
    std::string note = CodeName(nm->hdr.code) + ":" + std::to_string(nm->iItem);
    // pitem may be null, and its mask tells which fields are filled in, so width and order are
    // read only when flagged. An order is written with an "o" to tell it from a width:
    // "enddrag:0:o2".
    if (nm->pitem && (nm->pitem->mask & HDI_WIDTH))
        note += ":" + std::to_string(nm->pitem->cxy);
    if (nm->pitem && (nm->pitem->mask & HDI_ORDER))
        note += ":o" + std::to_string(nm->pitem->iOrder);
    // Noted before the answer is chosen, so a refused notification still shows up in g_notes.
    g_notes.push_back(note);
    *result = nm->hdr.code == g_vetoCode ? 1 : 0;
    return true;
}

// Fixture holding the parent and the header under test. The helpers work on m_header, which is the
// header made last unless a test puts another one back.
class HeaderTest : public UserTest {
protected:
    // The globals outlive a test, so they are reset here. Listen is installed only once the parent
    // exists, which keeps the parent's creation messages away from it.
    void SetUp() override
    {
        g_notes.clear();
        g_vetoCode = 0;
        m_parent = m_log.Create("P", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 400, 200);
        m_log.m_handler = Listen;
    }
    // Columns of the given widths named "A", "B", ...
    HWND Make(DWORD style, std::vector<int> widths)
    {
        // Replaces m_header without destroying the previous header; a test that calls Make
        // repeatedly has to do that itself. HDS_BUTTONS is always added, so columns can be
        // clicked.
        m_header = CreateWindowEx(0, WC_HEADERA, "", WS_CHILD | WS_VISIBLE | HDS_BUTTONS | style, 0, 0, 400, 24,
                                  m_parent, reinterpret_cast<HMENU>(UINT_PTR(5)), nullptr, nullptr);
        for (size_t i = 0; i < widths.size(); ++i) {
            std::string name(1, char('A' + i));
            HDITEMA item{};
            item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
            item.cxy = widths[i];
            item.pszText = name.data();
            item.fmt = HDF_STRING;
            SendMessage(m_header, HDM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
        }
        return m_header;
    }
    // Takes client coordinates of the header and converts them, since input is given in screen
    // coordinates. Pumping after each move keeps it from being merged with the next one in the
    // queue.
    void MoveTo(int x, int y)
    {
        POINT pt{x, y};
        ClientToScreen(m_header, &pt);
        InputMouseMove(pt.x, pt.y);
        PumpReady();
    }
    // Press, a move to the midpoint, a move to the end, release. The stop halfway gives tracking
    // two separate positions: from 100 to 130 it passes 115.
    void Drag(int x0, int x1)
    {
        MoveTo(x0, 10);
        InputMouseButton(VK_LBUTTON, TRUE);
        PumpReady();
        MoveTo((x0 + x1) / 2, 10);
        MoveTo(x1, 10);
        InputMouseButton(VK_LBUTTON, FALSE);
        PumpReady();
    }
    int WidthOf(int index)
    {
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        EXPECT_TRUE(SendMessage(m_header, HDM_GETITEMA, index, reinterpret_cast<LPARAM>(&item)));
        return item.cxy;
    }
    std::vector<int> Order()
    {
        int n = int(SendMessage(m_header, HDM_GETITEMCOUNT, 0, 0));
        // Filled with -1, which is no item index, so a slot the control leaves unwritten is
        // noticed in the comparison.
        std::vector<int> order(size_t(n), -1);
        EXPECT_TRUE(SendMessage(m_header, HDM_GETORDERARRAY, n, reinterpret_cast<LPARAM>(order.data())));
        return order;
    }
    HWND m_parent = nullptr;
    HWND m_header = nullptr;
};

} // namespace

TEST_F(HeaderTest, DividerDragSendsTrackSequenceAndChangesWidth)
{
    Make(0, {100, 80});
    // x = 100 is the right edge of the first column, so the press grabs its divider and the width
    // follows the pointer: 115 halfway, 130 at the end.
    Drag(100, 130);
    std::vector<std::string> expected{"begintrack:0:100", "track:0:115", "track:0:130", "endtrack:0:130",
                                      "changing:0:130", "changed:0:130"};
    EXPECT_EQ(g_notes, expected);
    EXPECT_EQ(WidthOf(0), 130);
    RECT r{};
    SendMessage(m_header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    // The second column keeps its width of 80 and just shifts: 130 to 130 + 80 = 210.
    EXPECT_EQ(r.left, 130);
    EXPECT_EQ(r.right, 210);
}

TEST_F(HeaderTest, VetoesKeepTheWidth)
{
    for (UINT veto : {HDN_BEGINTRACKA, HDN_ITEMCHANGINGA, HDN_TRACKA}) {
        SCOPED_TRACE(CodeName(veto));
        Make(0, {100, 80});
        // Drops the notes of the previous round, so the count below covers this veto alone.
        g_notes.clear();
        g_vetoCode = veto;
        Drag(100, 140);
        EXPECT_EQ(WidthOf(0), 100);
        EXPECT_EQ(std::count(g_notes.begin(), g_notes.end(), "changed:0:140"), 0);
        // Each round's header occupies the same place in the parent, so the old one must go before
        // the next drag or it could take the mouse input.
        DestroyWindow(m_header);
    }
}

TEST_F(HeaderTest, HitTestCodes)
{
    // Column 1 has no width and sits at x = 100. Just left of that point is the divider of item 0;
    // just right of it, at 102, is the spot for pulling the hidden column open. The columns end at
    // 180, so 300 is inside the control but on no item.
    Make(0, {100, 0, 80});
    struct CCase {
        POINT pt;
        UINT flags;
        int item;
    };
    const CCase cases[] = {
        {{50, 10}, HHT_ONHEADER, 0},   {{99, 10}, HHT_ONDIVIDER, 0}, {{102, 10}, HHT_ONDIVOPEN, 1},
        {{150, 10}, HHT_ONHEADER, 2},  {{300, 10}, HHT_NOWHERE, -1}, {{50, -3}, HHT_ABOVE, -1},
        {{50, 30}, HHT_BELOW, -1},     {{-5, 10}, HHT_TOLEFT, -1},   {{405, 10}, HHT_TORIGHT, -1},
    };
    for (const CCase& c : cases) {
        // iItem starts at 7, an index no case expects, so both a found item and -1 prove that the
        // control wrote the field.
        HDHITTESTINFO info{c.pt, 0, 7};
        LRESULT result = SendMessage(m_header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.flags, c.flags) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(info.iItem, c.item) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(result, c.item);
    }
}

TEST_F(HeaderTest, ColumnDragChangesOrderUnlessEndDragRefuses)
{
    Make(HDS_DRAGDROP, {100, 100, 100});
    // Column C covers 200 to 300, and 260 is past its middle, so A lands behind it.
    Drag(50, 260);  // column A dropped after C
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(g_notes.front(), "begindrag:0:o0");
    EXPECT_EQ(g_notes.back(), "enddrag:0:o2");
    // Converts a shown position to an item index: position 0 now holds item 1.
    EXPECT_EQ(SendMessage(m_header, HDM_ORDERTOINDEX, 0, 0), 1);

    g_vetoCode = HDN_ENDDRAG;
    Drag(50, 260);  // B is now first; the refusal keeps the order
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 0}));

    g_vetoCode = HDN_BEGINDRAG;
    g_notes.clear();
    Drag(50, 260);
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(g_notes.back().rfind("enddrag", 0), 0u);  // the release still reports the end
}

TEST_F(HeaderTest, ClickAndDividerDoubleClickAreReported)
{
    Make(0, {100, 100});
    // Both points lie within column 1 (100 to 200) and the header lacks HDS_DRAGDROP, so press and
    // release count as a click.
    Drag(150, 152);
    EXPECT_EQ(g_notes, (std::vector<std::string>{"click:1"}));
    g_notes.clear();
    // Sent straight to the control, so no click timing is involved. A divider belongs to the
    // column on its left, hence item 0.
    SendMessage(m_header, WM_LBUTTONDBLCLK, 0, MAKELPARAM(100, 10));
    EXPECT_EQ(g_notes, (std::vector<std::string>{"divdbl:0"}));
}

TEST_F(HeaderTest, IndexesAndOrderArraysAreChecked)
{
    Make(0, {50, 60, 70});
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    EXPECT_FALSE(SendMessage(m_header, HDM_GETITEMA, 3, reinterpret_cast<LPARAM>(&item)));
    EXPECT_FALSE(SendMessage(m_header, HDM_GETITEMA, WPARAM(-1), reinterpret_cast<LPARAM>(&item)));
    EXPECT_FALSE(SendMessage(m_header, HDM_SETITEMA, 9, reinterpret_cast<LPARAM>(&item)));
    EXPECT_FALSE(SendMessage(m_header, HDM_DELETEITEM, 3, 0));
    // An out-of-range position comes back unchanged instead of giving an error value.
    EXPECT_EQ(SendMessage(m_header, HDM_ORDERTOINDEX, 7, 0), 7);
    // The right length but no permutation: 0 appears twice and 2 is missing. The array after it is
    // a permutation, but of two items where the header has three.
    int bad[3] = {0, 0, 1};
    EXPECT_FALSE(SendMessage(m_header, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(bad)));
    int wrongCount[2] = {1, 0};
    EXPECT_FALSE(SendMessage(m_header, HDM_SETORDERARRAY, 2, reinterpret_cast<LPARAM>(wrongCount)));
    int good[3] = {2, 0, 1};
    EXPECT_TRUE(SendMessage(m_header, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(good)));
    RECT r{};
    SendMessage(m_header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    // Item 2, 70 wide, is now shown first, so item 0 starts at 70. Rectangles are asked for by
    // item index, not by position.
    EXPECT_EQ(r.left, 70);
    item.mask = HDI_ORDER;
    SendMessage(m_header, HDM_GETITEMA, 2, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.iOrder, 0);
    // Deleting an item renumbers the order array.
    EXPECT_TRUE(SendMessage(m_header, HDM_DELETEITEM, 0, 0));
    // Removing item 0 from {2, 0, 1} leaves {2, 1}; the indexes above 0 then drop by one, giving
    // {1, 0}.
    EXPECT_EQ(Order(), (std::vector<int>{1, 0}));
}

TEST_F(HeaderTest, LayoutTakesTheHeaderOffTheTop)
{
    Make(0, {50});
    RECT area{10, 20, 310, 220};
    WINDOWPOS wp{};
    HDLAYOUT layout{&area, &wp};
    EXPECT_TRUE(SendMessage(m_header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout)));
    EXPECT_EQ(wp.x, 10);
    EXPECT_EQ(wp.y, 20);
    EXPECT_EQ(wp.cx, 300);
    // The control picks its own height, so the test asks only for a plausible one and for the
    // area's top to move down by exactly that much.
    EXPECT_GT(wp.cy, 10);
    EXPECT_EQ(area.top, 20 + wp.cy);
}

TEST_F(HeaderTest, OwnerDrawnItemsAreDrawnByTheParent)
{
    Make(0, {100, 80});
    HDITEMA item{};
    item.mask = HDI_FORMAT | HDI_LPARAM;
    item.fmt = HDF_OWNERDRAW;
    item.lParam = 1234;
    EXPECT_TRUE(SendMessage(m_header, HDM_SETITEMA, 1, reinterpret_cast<LPARAM>(&item)));
    g_notes.clear();
    InvalidateRect(m_header, nullptr, TRUE);
    // Paints at once, without pumping, so the draw note is there for the next line.
    UpdateWindow(m_header);
    // The fields are control type, item, item data and left edge. Item 1 starts at 100, after the
    // first column; item 0 is not owner-drawn and leaves no note.
    EXPECT_EQ(g_notes, (std::vector<std::string>{"draw:100:1:1234:100"}));
}

// Every item's rectangle after each kind of change equals that of a header built afresh with the
// same widths and order, so no edge summed before a change is used after it.
TEST_F(HeaderTest, ItemRectsFollowEveryChangeOfTheItems)
{
    std::vector<int> widths{40, 55, 30, 70};  // by item index
    std::vector<int> order{0, 1, 2, 3};
    HWND header = Make(0, widths);
    // Applies an insertion to the control and to the model (widths and order) alike; every step
    // must keep the two in agreement.
    auto insert = [&](int index, int width) {
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        item.cxy = width;
        ASSERT_EQ(SendMessage(header, HDM_INSERTITEMA, index, reinterpret_cast<LPARAM>(&item)), index);
        // Existing indexes are shifted before the new one is added, or the new entry would be
        // shifted as well. The new item's shown position equals its index.
        for (int& i : order)
            i += i >= index ? 1 : 0;
        order.insert(order.begin() + index, index);
        widths.insert(widths.begin() + index, width);
    };
    auto set = [&](int index, UINT mask, int width, int position) {
        HDITEMA item{};
        item.mask = mask;
        item.cxy = width;
        item.iOrder = position;
        ASSERT_TRUE(SendMessage(header, HDM_SETITEMA, index, reinterpret_cast<LPARAM>(&item)));
        if (mask & HDI_WIDTH)
            widths[size_t(index)] = width;
        if (mask & HDI_ORDER) {
            // The item is taken out first, so position counts in the list without it: moving 5 to
            // position 4 in {5, 0, 1, 2, 3, 4, 6} gives {0, 1, 2, 3, 5, 4, 6}.
            order.erase(std::find(order.begin(), order.end(), index));
            order.insert(order.begin() + position, index);
        }
    };
    // With release false the button stays down, so the rectangles can be compared in the middle of
    // tracking; a later step must let it go.
    auto track = [&](int fromX, int toX, bool release) {
        MoveTo(fromX, 10);
        InputMouseButton(VK_LBUTTON, TRUE);
        PumpReady();
        MoveTo(toX, 10);
        if (release) {
            InputMouseButton(VK_LBUTTON, FALSE);
            PumpReady();
        }
    };
    // Sums widths in shown order up to and including the position, giving the x of that column's
    // divider.
    auto rightOfPosition = [&](int position) {
        int x = 0;
        for (int p = 0; p <= position; ++p)
            x += widths[size_t(order[size_t(p)])];
        return x;
    };
    // A named change to header and model. The steps build on one another, so reordering them
    // changes what the later ones act on.
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"append", [&] { insert(4, 25); }},
        {"insert first", [&] { insert(0, 35); }},
        {"insert in the middle", [&] { insert(3, 45); }},
        {"wider", [&] { set(2, HDI_WIDTH, 80, 0); }},
        {"moved to the front", [&] { set(5, HDI_ORDER, 0, 0); }},
        {"moved back", [&] { set(5, HDI_ORDER, 0, 4); }},
        {"reversed order", [&] {
             std::reverse(order.begin(), order.end());
             ASSERT_TRUE(SendMessage(header, HDM_SETORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data())));
         }},
        {"append after a reorder", [&] { insert(int(widths.size()), 20); }},
        {"delete in the middle", [&] {
             // Copied before the entry is erased, because the index is still needed to drop the
             // width and to lower every higher index by one.
             const int gone = order[3];
             ASSERT_TRUE(SendMessage(header, HDM_DELETEITEM, gone, 0));
             order.erase(order.begin() + 3);
             widths.erase(widths.begin() + gone);
             for (int& i : order)
                 i -= i > gone ? 1 : 0;
         }},
        {"first shown item emptied", [&] { set(order[0], HDI_WIDTH, 0, 0); }},
        {"divider tracked", [&] {
             // The second shown item's divider, 20 pixels to the right: while the button is
             // down the header shows the tracked width.
             const int right = rightOfPosition(1);
             track(right, right + 20, false);
             widths[size_t(order[1])] += 20;
         }},
        {"tracking ended", [&] {
             InputMouseButton(VK_LBUTTON, FALSE);
             PumpReady();
         }},
        {"divider tracked and released", [&] {
             // The shown widths here are 0, 50, 70 and 80, so the divider is at 200 and is dragged
             // to 190, leaving that column 70 wide.
             const int right = rightOfPosition(3);
             track(right, right - 10, true);
             widths[size_t(order[3])] -= 10;
         }},
    };
    for (const Step& step : steps) {
        step.change();
        // Make overwrites m_header, yet the mouse helpers of later steps must aim at the header
        // under test, so it is saved here and put back below.
        HWND made = m_header;
        HWND fresh = Make(0, widths);
        ASSERT_TRUE(SendMessage(fresh, HDM_SETORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data())));
        m_header = made;
        ASSERT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), LRESULT(widths.size())) << step.name;
        for (int i = 0; i < int(widths.size()); ++i) {
            RECT got{}, want{};
            ASSERT_TRUE(SendMessage(header, HDM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&got)));
            ASSERT_TRUE(SendMessage(fresh, HDM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&want)));
            EXPECT_TRUE(EqualRect(&got, &want)) << step.name << ", item " << i << ": " << got.left << ".." << got.right
                                                << " against " << want.left << ".." << want.right;
        }
        // The comparison header covers the same place in the parent and must be gone before the
        // next step sends mouse input.
        DestroyWindow(fresh);
    }
}
