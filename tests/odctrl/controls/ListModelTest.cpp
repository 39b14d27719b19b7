// The list control's data: the cell string, plain rows with their order and map, owner data with
// its cache, tree nodes, selection, find, sort, row text, the saved column layout and the
// wildcard match.

#include "odctrl/controls/ODListColumnLayout.h"
#include "odctrl/controls/ODListModel.h"
#include "odctrl/controls/ODListSelection.h"
#include "odctrl/controls/ODMatchWildcard.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// "中" and "文" in GBK; 0xB1 0x7C is a GBK character whose trail byte is the separator '|'.
const char kZhong[] = "\xD6\xD0";
const char kTrailBar[] = "\xB1\x7C";

// ---- Cell string ----

TEST(ListCellStr, EmptyRowHasOneUnsetEntryPerColumn)
{
    std::string s;
    CellStrInit(s, 3, '|');
    // The first, third and fourth numbers of an entry come back as image, check and valueD. The
    // fifth is the text's byte length: -1 means no text, 0 means a text that is there but empty.
    // The separator closes each entry, so a row of three columns ends with one too.
    EXPECT_EQ(s, "(-1,-1,-1,-1,-1)|(-1,-1,-1,-1,-1)|(-1,-1,-1,-1,-1)|");
    EXPECT_EQ(CellStrCount(s, '|'), 3);
    ODLCCell cell;
    // Column 1 exists and is counted, yet an entry with nothing set reads as false. A caller can't
    // take false from CellStrGet as proof that the column is out of range.
    EXPECT_FALSE(CellStrGet(s, 1, '|', &cell));
    CellStrInit(s, 0, '|');
    EXPECT_TRUE(s.empty());
}

TEST(ListCellStr, SetGetInsertDeleteKeepTheOtherEntries)
{
    std::string s;
    CellStrInit(s, 2, '|');
    ASSERT_TRUE(CellStrSet(s, 1, '|', 3, -1, 1, 7, "east"));
    EXPECT_EQ(s, "(-1,-1,-1,-1,-1)|(3,-1,1,7,4)east|");
    // Inserting in front moves the entry set at column 1 to column 2. The new entry has four -1
    // fields but a length of 0, and that alone makes the next CellStrGet succeed.
    ASSERT_TRUE(CellStrInsert(s, 0, '|', -1, -1, -1, -1, ""));
    ODLCCell cell;
    ASSERT_TRUE(CellStrGet(s, 0, '|', &cell));
    EXPECT_EQ(cell.length, 0);  // text present and empty
    ASSERT_TRUE(CellStrGet(s, 2, '|', &cell));
    EXPECT_EQ(cell.text, "east");
    EXPECT_EQ(cell.image, 3);
    EXPECT_EQ(cell.check, 1);
    EXPECT_EQ(cell.valueD, 7);
    ASSERT_TRUE(CellStrDelete(s, 0, '|'));
    EXPECT_EQ(CellStrCount(s, '|'), 2);
    // The row has two entries left, so columns 5 and 9 are out of range. Both calls report this
    // with false.
    EXPECT_FALSE(CellStrDelete(s, 5, '|'));
    EXPECT_FALSE(CellStrGet(s, 9, '|', &cell));
}

TEST(ListCellStr, TextHoldingTheSeparatorByteStaysOneCell)
{
    std::string s;
    CellStrInit(s, 2, '|');
    // The text is six bytes, 61 B1 7C 62 7C 63, and two of them equal the separator. The count
    // stays 2 because the stored length 6 tells a reader how far to skip; a plain search for '|'
    // would split the cell.
    std::string text = std::string("a") + kTrailBar + "b|c";
    ASSERT_TRUE(CellStrSet(s, 0, '|', -1, -1, -1, -1, text.c_str()));
    EXPECT_EQ(CellStrCount(s, '|'), 2);
    ODLCCell cell;
    ASSERT_TRUE(CellStrGet(s, 0, '|', &cell));
    EXPECT_EQ(cell.text, text);
}

// The longest whole-character prefix of text that fits in max bytes has expected bytes. All the
// figures count bytes, not characters.
struct BoundCase {
    std::string text;
    int max;
    int expected;
};

class ListCellBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(ListCellBound, NeverCutsInsideATwoByteCharacter)
{
    const BoundCase& c = GetParam();
    EXPECT_EQ(ODLCBoundedLength(c.text.c_str(), c.max), c.expected);
}

// With "a" and a two-byte character (61 D6 D0), a bound of 2 would fall between D6 and D0, so the
// result drops to 1, while 3 takes all of it. A byte such as 0x80 or 0xFF counts as one whole
// character. The literal "a\x80\x80" "b" is written in two pieces because b is a hex digit and
// would otherwise be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(Cases, ListCellBound,
                         ::testing::Values(BoundCase{"abcdef", 4, 4}, BoundCase{std::string("a") + kZhong, 2, 1},
                                           BoundCase{std::string("a") + kZhong, 3, 3},
                                           BoundCase{std::string(kZhong) + kZhong, 3, 2},
                                           BoundCase{"ab\xD6", 8, 3},  // a lone lead byte ending a text that fits
                                           BoundCase{"ab\xD6", 3, 3}, BoundCase{"abc\xD6", 3, 3},
                                           BoundCase{"ab\xD6x", 3, 2},  // a character across the bound
                                           BoundCase{"price 5\x80", 8, 8},  // 0x80, the euro sign, stands alone
                                           BoundCase{"price 5\x80", 7, 7}, BoundCase{"a\x80\x80" "b", 2, 2},
                                           BoundCase{"ab\xFF", 3, 3}, BoundCase{"a\xFF\xD6\xD0", 3, 2},
                                           BoundCase{"", 5, 0}));

TEST(ListCellStr, LongTextIsBoundedAndCopiesRespectTheBuffer)
{
    std::string longText = "x";
    for (int i = 0; i < 200; ++i)
        longText += kZhong;  // 401 bytes, a character boundary at every odd offset
    std::string s;
    CellStrInit(s, 1, '|');
    ASSERT_TRUE(CellStrSet(s, 0, '|', -1, -1, -1, -1, longText.c_str()));
    ODLCCell cell;
    ASSERT_TRUE(CellStrGet(s, 0, '|', &cell));
    // This equality holds only while ODLC_MAX_CELL_TEXT is odd and at most 401. With an even limit
    // the cut would fall inside a character and the stored length would be one less.
    EXPECT_EQ(cell.length, ODLC_MAX_CELL_TEXT);
    EXPECT_EQ(cell.text, longText.substr(0, ODLC_MAX_CELL_TEXT));
    // The buffer has seven bytes but the call is told six: five for text and one for the closing
    // zero. The '#' in the seventh shows that nothing was written past the stated size.
    char buf[7];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(CellStrGetText(s, 0, '|', buf, 6), 5);  // "x" + two characters; the third would be cut
    EXPECT_EQ(std::string(buf), longText.substr(0, 5));
    EXPECT_EQ(buf[6], '#');
}

TEST(ListCellStr, DamagedEntriesReadAsMissing)
{
    // In order: a length of 9 with fewer bytes behind it, four numbers instead of five, a letter
    // for a number, no opening bracket, and a length below -1. A reader that trusted the first or
    // last length would step outside the string.
    const char* cases[] = {"(1,2,3,4,9)ab|", "(1,2,3,4)ab|", "(a,-1,-1,-1,-1)|", "1,2,3,4,5)abcde|", "(1,2,3,4,-7)|"};
    for (const char* c : cases) {
        ODLCCell cell;
        EXPECT_FALSE(CellStrGet(c, 0, '|', &cell)) << c;
        // Counting applies the same checks as reading, so a damaged first entry gives 0 and not 1.
        EXPECT_EQ(CellStrCount(c, '|'), 0) << c;
    }
}

// ---- Plain rows ----

class ListModelTest : public ::testing::Test {
protected:
    // The hook records each notice code in order and answers 1 to code -2051 for the row in veto,
    // which keeps that row from being selected. Any other notice gets 0 and goes ahead.
    void SetUp() override
    {
        m.InsertColumn(0, ODLCColumn{});
        m.InsertColumn(1, ODLCColumn{});
        m.m_notify = [this](ODLCNotify& n) -> long {
            notices.push_back(n.code);
            if (n.code == -2051 && n.row == veto)
                return 1;
            return 0;
        };
    }
    // Rows are appended in the given order, so in a fresh list the row index equals the place in
    // texts. A failed ASSERT here leaves Fill only; the calling test runs on with fewer rows.
    void Fill(std::vector<std::string> texts)
    {
        for (const std::string& t : texts)
            ASSERT_GE(m.InsertItem(t.c_str(), -1, -1, -1), 0);
    }
    // Reads by position, so the result follows the displayed order after a sort or move and not
    // the order of insertion.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> out;
        for (int p = 0; p < m.GetItemCount(); ++p)
            out.push_back(m.GetItemText(p, 0));
        return out;
    }
    // The buffer has one entry more than there are rows, so data() points at real storage even for
    // an empty list. GetSelectedItems returns how many entries it wrote, and the second resize
    // cuts the vector to that.
    std::vector<int> Selected()
    {
        std::vector<int> out(size_t(m.GetItemCount() + 1));
        out.resize(size_t(m.GetSelectedItems(out.data(), int(out.size()))));
        return out;
    }

    CODListModel m;
    std::vector<int> notices;
    // Real rows start at 0 and the top row is -1, so -100 matches no row and nothing is refused
    // until a test sets another value.
    int veto = -100;
};

TEST_F(ListModelTest, InsertingAtZeroShiftsOrderSelectionAndFocus)
{
    Fill({"a", "b", "c"});
    m.SelectRow(1, false);
    m.SetFocusRow(2);
    ODLCItem item;
    item.mask = ODLCIF_TEXT | ODLCIF_PARAM;
    item.iItem = 0;
    item.pszText = const_cast<char*>("z");
    item.lParam = 77;
    EXPECT_EQ(m.InsertItem(&item), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"z", "a", "b", "c"}));
    // "b" was selected at 1 and "c" had the focus at 2. Both stay with their rows, so the indices
    // become 2 and 3 once "z" is in front.
    EXPECT_EQ(Selected(), std::vector<int>{2});
    EXPECT_EQ(m.GetFocusRow(), 3);
    EXPECT_EQ(m.GetItemData(0), 77u);
    // The order and its inverse map are two views of one permutation. Going from position to row
    // and back has to return the start for all four rows, or one of them was not shifted by the
    // insert.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(m.RowToPosition(m.PositionToRow(row)), row);
}

TEST_F(ListModelTest, InsertPastTheEndAppends)
{
    Fill({"a"});
    ODLCItem item;
    item.mask = ODLCIF_TEXT;
    // The list has one row, so an index of 40 is brought down to 1. The order stays a permutation
    // without gaps, and the return value is the index really used.
    item.iItem = 40;
    item.pszText = const_cast<char*>("b");
    EXPECT_EQ(m.InsertItem(&item), 1);
    EXPECT_EQ(m.GetItemCount(), 2);
    EXPECT_EQ(m.GetRowOrder(), (std::vector<int>{0, 1}));
}

// The top row is the entry row: a copy of it becomes a new last row, every cell with it.
TEST_F(ListModelTest, TopRowCopyAppendsItsCells)
{
    Fill({"a"});
    ODLCItem top;
    top.mask = ODLCIF_TEXT;
    // Index -1 addresses the top row. Its cells can be written here although the list has no
    // ODLCS_TOPROW style.
    top.iItem = -1;
    top.iSubItem = 0;
    top.pszText = const_cast<char*>("新");
    ASSERT_TRUE(m.SetItem(&top));
    top.mask = ODLCIF_TEXT | ODLCIF_CHECK;
    top.iSubItem = 1;
    top.pszText = const_cast<char*>("9");
    top.nCheck = 1;
    ASSERT_TRUE(m.SetItem(&top));
    ASSERT_EQ(m.InsertTopRowCopy(), 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a", "新"}));
    ODLCItem got;
    // Only the text is asked for, yet nCheck is filled as well. The caller's buffer receives the
    // text, with cchTextMax as its size.
    got.mask = ODLCIF_TEXT;
    got.iItem = 1;
    got.iSubItem = 1;
    char text[8] = {};
    got.pszText = text;
    got.cchTextMax = 8;
    ASSERT_TRUE(m.GetItem(&got));
    EXPECT_STREQ(text, "9");
    EXPECT_EQ(got.nCheck, 1);
    m.SetListStyle(ODLCS_TREELINES);
    // A tree row needs a node to hang from, which a copied top row doesn't have, so the call gives
    // -2 just as InsertItem does for this style.
    EXPECT_EQ(m.InsertTopRowCopy(), -2);
}

TEST_F(ListModelTest, InsertRefusedInOwnerDataAndTreeLists)
{
    ODLCItem item;
    // The two failures have their own codes: -1 for a null item and -2 for a list kind that takes
    // no plain rows.
    EXPECT_EQ(m.InsertItem(nullptr), -1);
    m.SetListStyle(ODLCS_OWNERDATA);
    EXPECT_EQ(m.InsertItem(&item), -2);
    m.SetListStyle(ODLCS_TREELINES);
    EXPECT_EQ(m.InsertItem(&item), -2);
}

TEST_F(ListModelTest, DeletingTheFocusedLastRowFocusesTheNewLast)
{
    Fill({"a", "b", "c"});
    m.SetFocusRow(2);
    m.SelectRow(2, false);
    // Index 2 no longer exists after the delete, so the focus drops to 1. The selection isn't
    // handed on in the same way: "b" gets the focus but stays unselected.
    EXPECT_EQ(m.DeleteItem(2), 1);
    EXPECT_EQ(m.GetFocusRow(), 1);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(std::count(notices.begin(), notices.end(), -2055), 1);
    // The top row at -1 can't be deleted this way, and 5 is past the end. Both return 0 and are
    // told apart from the -2 of an owner data list.
    EXPECT_EQ(m.DeleteItem(-1), 0);
    EXPECT_EQ(m.DeleteItem(5), 0);
}

TEST_F(ListModelTest, DeleteAfterSortKeepsTheOrderMapConsistent)
{
    Fill({"d", "b", "a", "c"});
    // The records stay where they were inserted and only the order changes, to {2, 1, 3, 0}. The
    // delete below therefore has to repair an order that differs from the identity, which an
    // unsorted list would not test.
    ASSERT_TRUE(m.SortRows(0, true));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a", "b", "c", "d"}));
    m.SelectRow(3, false);  // "d"
    ASSERT_EQ(m.DeleteItem(1), 1);  // "b"
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a", "c", "d"}));
    // "d" moves from position 3 to 2 when "b" goes, and its selection moves with it.
    EXPECT_EQ(Selected(), std::vector<int>{2});
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(m.RowToPosition(m.PositionToRow(p)), p);
}

TEST_F(ListModelTest, SetItemKeepsTheControlsStateBitsAndRemovesTextOnNull)
{
    Fill({"a"});
    m.SetFocusRow(0);
    m.SelectRow(0, false);
    ODLCItem item;
    item.mask = ODLCIF_STATE;
    // The caller's state lacks the focus and selection bits 0x1 and 0x2, but SetItem keeps those
    // from the row: 0x104 passed in gives 0x107 stored. Without this a caller setting bold would
    // silently break the match between row states and the model's own focus and selection.
    item.state = 0x4 | 0x100;  // bold and a caller bit; no focus, no selection
    ASSERT_TRUE(m.SetItem(&item));
    EXPECT_EQ(m.GetRowState(0), 0x1u | 0x2u | 0x4u | 0x100u);
    item.mask = ODLCIF_IMAGE;
    item.iImage = 4;
    ASSERT_TRUE(m.SetItem(&item));
    EXPECT_EQ(m.GetItemText(0, 0), "a");  // without mask 0x1 the text stays
    item.mask = ODLCIF_TEXT;
    // With the text bit in the mask, a null pointer means remove the text. Leaving the bit out
    // means don't touch it, as the step before shows.
    item.pszText = nullptr;
    ASSERT_TRUE(m.SetItem(&item));
    ODLCItem got;
    got.mask = ODLCIF_TEXT;
    ASSERT_TRUE(m.GetItem(&got));
    // GetItem writes the mask back to say which fields the cell has. A caller has to test the bit
    // after the call, since true only means that the row and column exist.
    EXPECT_FALSE(got.mask & ODLCIF_TEXT);
    EXPECT_TRUE(got.mask & ODLCIF_IMAGE);
    EXPECT_EQ(got.iImage, 4);
}

TEST_F(ListModelTest, GetItemOnAnEmptyCellGivesOnlyRowFields)
{
    Fill({"a"});
    ODLCItem got;
    // Column 1 exists but was never given a value, so the call succeeds with state and param,
    // which belong to the row and not to a cell. Row 1 and column 2, tried next, are out of range
    // and fail.
    got.iSubItem = 1;
    ASSERT_TRUE(m.GetItem(&got));
    EXPECT_EQ(got.mask, uint32_t(ODLCIF_STATE | ODLCIF_PARAM));
    got.iItem = 1;
    EXPECT_FALSE(m.GetItem(&got));
    got.iItem = 0;
    got.iSubItem = 2;
    EXPECT_FALSE(m.GetItem(&got));
}

TEST_F(ListModelTest, ColumnsInsertAndDeleteCellsInEveryRow)
{
    Fill({"a"});
    m.SetItemText(0, 1, "b");
    ODLCColumn c;
    // A negative width asks for the default, which is 200 here.
    c.width = -5;
    EXPECT_EQ(m.InsertColumn(1, c), 1);
    EXPECT_EQ(m.GetColumn(1)->width, 200);
    // Cells move with their columns: "b" goes from column 1 to 2 when a column is put in before
    // it, then back to 1 when column 0 is deleted.
    EXPECT_EQ(m.GetItemText(0, 2), "b");
    EXPECT_TRUE(m.DeleteColumnRecord(0));
    EXPECT_EQ(m.GetItemText(0, 1), "b");
    EXPECT_EQ(m.GetColumnCount(), 2);
}

struct WidthCase {
    int min, max, asked, stored;
};

class ListColumnWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(ListColumnWidth, ClampsToTheLimits)
{
    CODListModel m;
    ODLCColumn c;
    c.minWidth = GetParam().min;
    c.maxWidth = GetParam().max;
    m.InsertColumn(0, c);
    // The call both returns the clamped width and stores it in the column, so the two checks must
    // agree.
    EXPECT_EQ(m.ClampColumnWidth(0, GetParam().asked), GetParam().stored);
    EXPECT_EQ(m.GetColumn(0)->width, GetParam().stored);
}

// A maximum of 0 means no upper limit, so 5000 is kept. A width of -1 becomes the default 200
// first and is clamped afterwards, which is why a maximum of 50 turns it into 50.
INSTANTIATE_TEST_SUITE_P(Cases, ListColumnWidth,
                         ::testing::Values(WidthCase{30, 0, 10, 30}, WidthCase{30, 0, 5000, 5000},
                                           WidthCase{30, 100, 150, 100}, WidthCase{0, 0, -1, 200},
                                           WidthCase{0, 50, -1, 50}));

TEST_F(ListModelTest, RowOrderMovesAndRefusesNonPermutations)
{
    Fill({"a", "b", "c"});
    m.SetFocusRow(0);
    // The move swaps positions 0 and 1. The focus is tied to the row "a" and follows it to
    // position 1; at either end of the list there is nothing to swap with and the move is refused.
    EXPECT_TRUE(m.MoveRowDown(0));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(m.GetFocusRow(), 1);
    EXPECT_FALSE(m.MoveRowUp(0));
    EXPECT_FALSE(m.MoveRowDown(2));
    CLogCapture log;
    // The size is right but row 0 appears twice and row 2 not at all. Accepting it would show one
    // row twice and lose another, so the order is refused with a log line.
    EXPECT_FALSE(m.SetRowOrder({0, 0, 1}));
    EXPECT_TRUE(log.Contains("【CODListModel::SetRowOrder】"));
    // The numbers are row indices from insertion, not current positions. Rows 0, 1, 2 are "a",
    // "b", "c", so {2, 1, 0} gives c, b, a; read as positions in the current b, a, c it would give
    // c, a, b.
    EXPECT_TRUE(m.SetRowOrder({2, 1, 0}));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(m.GetFocusRow(), 2);  // "a" kept the focus
}

// ---- Owner data ----

TEST(ListOwnerData, RowsComeFromTheParentOnceAndAreCached)
{
    CODListModel m;
    m.SetListStyle(ODLCS_OWNERDATA);
    m.InsertColumn(0, ODLCColumn{});
    int asks = 0;
    // The model lends a text buffer through n.item and the parent writes at most cchTextMax bytes
    // into it. The mask bits say that image and param were supplied too, so one request can fill
    // the text and the row fields together.
    m.m_notify = [&](ODLCNotify& n) -> long {
        if (n.code != ODLC_NOTIFY_GETDATA)
            return 0;
        ++asks;
        std::snprintf(n.item->pszText, size_t(n.item->cchTextMax), "row %d", n.row);
        n.item->mask |= ODLCIF_IMAGE | ODLCIF_PARAM;
        n.item->iImage = n.row % 3;
        n.item->lParam = uint32_t(n.row * 10);
        return 0;
    };
    m.SetItemCount(300);
    EXPECT_EQ(m.GetItemText(5, 0), "row 5");
    EXPECT_EQ(m.GetItemData(5), 50u);
    // The text read and the data read share one request, since the param came along with the text.
    EXPECT_EQ(asks, 1);
    EXPECT_EQ(m.GetItemText(133, 0), "row 133");  // the same slot as row 5
    EXPECT_EQ(m.GetItemText(5, 0), "row 5");
    // Rows 5 and 133 are 128 apart and fall into one cache slot. Reading 133 pushes out row 5, so
    // reading 5 again costs a third request; the slot has to remember which row it holds or row 5
    // would show the wrong text.
    EXPECT_EQ(asks, 3);
    m.InvalidateRowCache(5);
    m.GetItemText(5, 0);
    EXPECT_EQ(asks, 4);
    // With 300 rows the last index is 299, so this read gives an empty string.
    EXPECT_EQ(m.GetItemText(300, 0), "");
    // The rows belong to the parent, so writing, deleting and searching are all refused. The
    // parent would supply "row 1" for row 1, yet FindItem gives its not-found value -2.
    EXPECT_FALSE(m.SetItemText(1, 0, "x"));
    EXPECT_EQ(m.DeleteItem(0), -2);
    ODLCFindInfo find;
    find.flags = ODLCFI_TEXT;
    find.text = "row 1";
    EXPECT_EQ(m.FindItem(&find, 0, -2), -2);
}

TEST(ListOwnerData, EachColumnIsAskedForOnceAndKeptWithTheOthers)
{
    CODListModel m;
    m.SetListStyle(ODLCS_OWNERDATA);
    m.InsertColumn(0, ODLCColumn{});
    m.InsertColumn(1, ODLCColumn{});
    std::vector<int> asked;
    m.m_notify = [&](ODLCNotify& n) -> long {
        if (n.code == ODLC_NOTIFY_GETDATA) {
            asked.push_back(n.column);
            std::snprintf(n.item->pszText, size_t(n.item->cchTextMax), "c%d", n.column);
        }
        return 0;
    };
    m.SetItemCount(3);
    // Column -1 asks for no cell, but the notice still needs a column and carries 0. The text that
    // comes back with it is kept, so the read of column 0 that follows makes no new request.
    m.GetRowRecord(1, -1);  // row fields only: asked through column 0
    EXPECT_EQ(m.GetItemText(1, 0), "c0");
    EXPECT_EQ(m.GetItemText(1, 1), "c1");
    EXPECT_EQ(m.GetItemText(1, 0), "c0");
    EXPECT_EQ(m.GetItemText(1, 1), "c1");
    // Five reads lead to two requests. Fetching column 1 must add to the row's slot and not
    // replace it, or the second read of column 0 would ask again.
    EXPECT_EQ(asked, (std::vector<int>{0, 1}));
}

TEST(ListOwnerData, ShrinkingTheCountDropsSelectionFocusAndSlots)
{
    CODListModel m;
    m.SetListStyle(ODLCS_OWNERDATA);
    m.InsertColumn(0, ODLCColumn{});
    int asks = 0;
    m.m_notify = [&](ODLCNotify& n) -> long { return n.code == ODLC_NOTIFY_GETDATA ? (++asks, 0) : 0; };
    m.SetItemCount(10);
    m.GetItemText(8, 0);
    m.SelectRange(2, 8, true, false);
    m.SetFocusRow(9);
    // Rows 5 to 9 go away. Of the selected 2 to 8 the rows 2, 3 and 4 remain, and the focus moves
    // from 9 to the new last row, 4.
    m.SetItemCount(5);
    EXPECT_EQ(m.GetFocusRow(), 4);
    std::vector<int> sel(10);
    sel.resize(size_t(m.GetSelectedItems(sel.data(), 10)));
    EXPECT_EQ(sel, (std::vector<int>{2, 3, 4}));
    // Growing the list again makes index 8 valid once more, but it may now stand for other data. A
    // slot kept from before the shrink would show the old text without asking.
    m.SetItemCount(10);
    int before = asks;
    m.GetItemText(8, 0);
    EXPECT_EQ(asks, before + 1);  // row 8's slot was emptied
}

// ---- Tree ----

class ListTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m.SetListStyle(ODLCS_TREELINES);
        m.InsertColumn(0, ODLCColumn{});
    }
    // Each dot stands for one indent level. Children of the root have indent 1, so a top-level "a"
    // reads ".a" and its child "..a1".
    std::vector<std::string> Shown()
    {
        std::vector<std::string> out;
        for (int p = 0; p < m.GetItemCount(); ++p)
            out.push_back(std::string(size_t(m.GetRowRecord(p, 0)->indent), '.') + m.GetItemText(p, 0));
        return out;
    }
    CODListModel m;
};

struct TreeInsertCase {
    uintptr_t after;  // ODLC_FIRST, ODLC_LAST, ODLC_SORT or index of a sibling
    std::vector<std::string> shown;
};

class ListTreeInsert : public ListTreeTest, public ::testing::WithParamInterface<TreeInsertCase> {};

TEST_P(ListTreeInsert, PlacesTheNewNodeAmongItsSiblings)
{
    ODLCTreeNode* b = m.InsertTreeItem("b", ODLC_ROOT, ODLC_LAST);
    ODLCTreeNode* d = m.InsertTreeItem("d", ODLC_ROOT, ODLC_LAST);
    std::vector<ODLCTreeNode*> sib{b, d};
    // The parameters are built before any node exists, so a sibling can't be given by address
    // there. Values below 2 are taken as an index into sib and turned into the node's address;
    // this relies on the ODLC_ constants being neither 0 nor 1.
    uintptr_t after = GetParam().after < 2 ? reinterpret_cast<uintptr_t>(sib[GetParam().after]) : GetParam().after;
    ASSERT_NE(m.InsertTreeItem("c", ODLC_ROOT, after), nullptr);
    EXPECT_EQ(Shown(), GetParam().shown);
}

// "c" goes in next to "b" and "d". Sorting and inserting after "b" give the same result because
// "c" belongs between the two, while inserting after "d" equals ODLC_LAST.
INSTANTIATE_TEST_SUITE_P(Cases, ListTreeInsert,
                         ::testing::Values(TreeInsertCase{ODLC_FIRST, {".c", ".b", ".d"}},
                                           TreeInsertCase{ODLC_LAST, {".b", ".d", ".c"}},
                                           TreeInsertCase{ODLC_SORT, {".b", ".c", ".d"}},
                                           TreeInsertCase{0, {".b", ".c", ".d"}},
                                           TreeInsertCase{1, {".b", ".d", ".c"}}));

TEST_F(ListTreeTest, CollapsedChildrenLeaveTheOrderAndExpandBringsThemBack)
{
    ODLCTreeNode* a = m.InsertTreeItem("a", ODLC_ROOT, ODLC_LAST);
    m.InsertTreeItem("a2", reinterpret_cast<uintptr_t>(a), ODLC_SORT);
    ODLCTreeNode* a1 = m.InsertTreeItem("a1", reinterpret_cast<uintptr_t>(a), ODLC_SORT);
    m.InsertTreeItem("a1x", reinterpret_cast<uintptr_t>(a1), ODLC_LAST);
    m.InsertTreeItem("b", ODLC_ROOT, ODLC_LAST);
    // A node that gets its first child starts out collapsed. Its descendants exist in the tree but
    // have no position, so the row count is 2.
    EXPECT_EQ(Shown(), (std::vector<std::string>{".a", ".b"}));
    // The mask 0x60 covers the collapsed and expanded bits together, so the comparison also proves
    // that the other one is clear.
    EXPECT_EQ(m.GetRowState(0) & 0x60, uint32_t(ODLCIS_COLLAPSED));
    // Opening "a" shows its direct children alone; "a1x" stays hidden until "a1" is opened as
    // well. The sorted insert put "a1" before the earlier "a2".
    ASSERT_TRUE(m.Expand(a, 1));
    EXPECT_EQ(Shown(), (std::vector<std::string>{".a", "..a1", "..a2", ".b"}));
    EXPECT_EQ(m.GetRowState(0) & 0x60, uint32_t(ODLCIS_EXPANDED));
    ASSERT_TRUE(m.ExpandAll(m.Root(), 1, -1));
    EXPECT_EQ(Shown(), (std::vector<std::string>{".a", "..a1", "...a1x", "..a2", ".b"}));
    // With true the count takes in all descendants, a1, a1x and a2; with false just the direct
    // children.
    EXPECT_EQ(m.GetChildCount(a, true), 3);
    EXPECT_EQ(m.GetChildCount(a, false), 2);
    EXPECT_EQ(m.GetNextNode(a1, 3), a);
    // Code 3 asks for the parent. For a top-level node the answer is null and not the hidden root,
    // so a caller walking upwards can stop at null.
    EXPECT_EQ(m.GetNextNode(a, 3), nullptr);
    EXPECT_FALSE(m.Expand(a, 3));
}

TEST_F(ListTreeTest, CollapsingMovesTheFocusUpAndDropsHiddenSelection)
{
    ODLCTreeNode* a = m.InsertTreeItem("a", ODLC_ROOT, ODLC_LAST);
    m.InsertTreeItem("a1", reinterpret_cast<uintptr_t>(a), ODLC_LAST);
    m.InsertTreeItem("a2", reinterpret_cast<uintptr_t>(a), ODLC_LAST);
    m.Expand(a, 1);
    m.SelectRange(1, 2, true, false);
    m.SetFocusRow(2);
    // Action 2 closes the branch. The focus was on "a2", which loses its position, so it moves to
    // the nearest row still shown, "a". The hidden rows leave the selection and "a" isn't selected
    // in their place.
    ASSERT_TRUE(m.Expand(a, 2));
    EXPECT_EQ(m.GetItemCount(), 1);
    EXPECT_EQ(m.GetFocusRow(), 0);
    EXPECT_TRUE(m.GetRowState(0) & ODLCIS_FOCUSED);
    EXPECT_TRUE(m.SelectedRows().empty());
}

TEST_F(ListTreeTest, DeletingASubtreeFreesItsRowsAndKeepsTheFocusOnASurvivor)
{
    ODLCTreeNode* a = m.InsertTreeItem("a", ODLC_ROOT, ODLC_LAST);
    ODLCTreeNode* a1 = m.InsertTreeItem("a1", reinterpret_cast<uintptr_t>(a), ODLC_LAST);
    m.InsertTreeItem("a1x", reinterpret_cast<uintptr_t>(a1), ODLC_LAST);
    m.InsertTreeItem("b", ODLC_ROOT, ODLC_LAST);
    ODLCTreeNode* c = m.InsertTreeItem("c", ODLC_ROOT, ODLC_LAST);
    m.ExpandAll(m.Root(), 1, -1);
    m.SetFocusRow(2);  // a1x, deep inside the subtree
    int deleting = 0;
    m.m_notify = [&](ODLCNotify& n) -> long { return n.code == ODLC_NOTIFY_DELETING ? (++deleting, 0) : 0; };
    ASSERT_TRUE(m.DeleteTreeItem(a));
    // One notice goes out for each node of the subtree, a, a1 and a1x, not just for the node
    // passed in.
    EXPECT_EQ(deleting, 3);
    EXPECT_EQ(Shown(), (std::vector<std::string>{".b", ".c"}));
    // The focus was two levels below the deleted node, so the new place is found from the top of
    // the subtree: "b", which is at position 0 once the three rows are gone.
    EXPECT_EQ(m.GetFocusRow(), 0);  // the next sibling of the deleted node
    EXPECT_EQ(m.GetNodeRow(c), 1);
    EXPECT_EQ(m.GetRowNode(1), c);
    m.SetFocusRow(1);
    ASSERT_TRUE(m.DeleteTreeItem(c));
    EXPECT_EQ(m.GetFocusRow(), 0);  // no next sibling: the previous one
    EXPECT_EQ(m.DeleteAllItems(), 1);
    EXPECT_EQ(m.GetItemCount(), 0);
    // Emptying the list removes the nodes but leaves the root itself usable, with no children.
    EXPECT_EQ(m.Root()->firstChild, nullptr);
}

// The selection keeps the order rows were selected in through drops and renumbering, holds no
// row twice, and finds the next selected row by index.
TEST(ListSelectionTest, KeepsTheOrderAndFindsTheNextRow)
{
    CODListSelection sel;
    for (int row : {7, -1, 3, 12})
        EXPECT_TRUE(sel.Add(row));
    EXPECT_FALSE(sel.Add(3));
    EXPECT_EQ(sel.InOrder(), (std::vector<int>{7, -1, 3, 12}));
    EXPECT_TRUE(sel.Remove(7));
    EXPECT_FALSE(sel.Remove(7));
    EXPECT_FALSE(sel.Contains(7));
    EXPECT_TRUE(sel.Contains(-1));
    // NextAfter goes by row index and ignores the order of selection. The start needn't be
    // selected, as 4 leads to 12. Starting from -2 includes the top row -1, and a result of -2
    // means there is no further row.
    const struct {
        int after;
        int next;
    } steps[] = {{-2, -1}, {-1, 3}, {3, 12}, {4, 12}, {12, -2}};
    for (const auto& s : steps)
        EXPECT_EQ(sel.NextAfter(s.after), s.next) << s.after;
    // Before the remap the order is -1, 3, 12, 5. The mapping returns -2 for 12, which drops it,
    // and sends 5 to 6, leaving -1, 3, 6.
    sel.Add(5);
    // Rows from 4 up move up by one; 12 is dropped.
    sel.Remap([](int r) { return r == 12 ? -2 : (r >= 4 ? r + 1 : r); });
    EXPECT_EQ(sel.InOrder(), (std::vector<int>{-1, 3, 6}));
    EXPECT_EQ(sel.NextAfter(3), 6);
    // Two rows mapped onto one: the later is dropped.
    sel.Remap([](int r) { return r == 6 ? 3 : r; });
    EXPECT_EQ(sel.InOrder(), (std::vector<int>{-1, 3}));
    EXPECT_EQ(sel.Size(), 2);
    sel.Clear();
    EXPECT_TRUE(sel.Empty());
    EXPECT_EQ(sel.NextAfter(-2), -2);
}

// While a tree's rows are being deleted, each notice's row index names the announced row in the
// list as it stands: read back through that index, the list gives the announced row, and a
// parent that drops its own copy of each announced row keeps a copy of the rows that are left.
struct TreeDeleteCase {
    const char* name;
    bool all;  // empty the tree, or delete the subtree of "a"
    std::vector<std::string> left;
};

class ListTreeDelete : public ListTreeTest, public ::testing::WithParamInterface<TreeDeleteCase> {};

TEST_P(ListTreeDelete, EachNoticeIndexNamesTheAnnouncedRow)
{
    // The nodes are inserted out of display order so that row index and position can differ. With
    // equal numbers the test couldn't tell a notice carrying a position from one carrying a row
    // index.
    ODLCTreeNode* b = m.InsertTreeItem("b", ODLC_ROOT, ODLC_LAST);
    ODLCTreeNode* a = m.InsertTreeItem("a", ODLC_ROOT, ODLC_FIRST);
    ODLCTreeNode* a1 = m.InsertTreeItem("a1", reinterpret_cast<uintptr_t>(a), ODLC_LAST);
    m.InsertTreeItem("a0", reinterpret_cast<uintptr_t>(a), ODLC_FIRST);
    m.InsertTreeItem("a1x", reinterpret_cast<uintptr_t>(a1), ODLC_LAST);
    m.InsertTreeItem("b1", reinterpret_cast<uintptr_t>(b), ODLC_LAST);
    m.InsertTreeItem("c", ODLC_ROOT, ODLC_LAST);
    m.ExpandAll(m.Root(), 1, -1);
    // The parent's copy, by row index.
    std::vector<std::string> copy;
    for (int row = 0; row < m.GetItemCount(); ++row)
        copy.push_back(m.GetItemText(m.RowToPosition(row), 0));
    std::vector<const ODLCTreeNode*> announced;
    int notices = 0;
    m.m_notify = [&](ODLCNotify& n) -> long {
        if (n.code != ODLC_NOTIFY_DELETING)
            return 0;
        ++notices;
        // EXPECT records a failure but doesn't stop, so the check below is repeated as an early
        // return to keep a wrong index from reaching the vector.
        EXPECT_TRUE(n.row >= 0 && n.row < int(copy.size())) << n.row;
        if (n.row < 0 || n.row >= int(copy.size()))
            return 0;
        EXPECT_EQ(m.GetItemText(m.RowToPosition(n.row), 0), copy[size_t(n.row)]);
        EXPECT_EQ(m.GetNodeRow(n.node), m.RowToPosition(n.row));
        // Children have to be announced before their parent. The pointers in announced are just
        // compared and never followed, so it doesn't matter whether those nodes still exist.
        for (ODLCTreeNode* c = n.node->firstChild; c; c = c->nextSibling)
            EXPECT_EQ(std::count(announced.begin(), announced.end(), c), 1) << "a child after its parent";
        announced.push_back(n.node);
        // Erasing shifts all later entries down by one. The model must renumber its rows in the
        // same way before the next notice, or the text comparison above fails on it.
        copy.erase(copy.begin() + n.row);
        return 0;
    };
    if (GetParam().all)
        ASSERT_EQ(m.DeleteAllItems(), 1);
    else
        ASSERT_TRUE(m.DeleteTreeItem(a));
    // The hook refers to locals of this test while the model belongs to the fixture and outlives
    // them, so it is removed once the delete is done.
    m.m_notify = nullptr;
    EXPECT_EQ(notices, GetParam().all ? 7 : 4);
    // The copy is in row index order and the shown texts are in display order. Sorting both lets
    // them be compared with the one expected list.
    std::sort(copy.begin(), copy.end());
    EXPECT_EQ(copy, GetParam().left);
    std::vector<std::string> shown;
    for (int p = 0; p < m.GetItemCount(); ++p)
        shown.push_back(m.GetItemText(p, 0));
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListTreeDelete,
                         ::testing::Values(TreeDeleteCase{"Subtree", false, {"b", "b1", "c"}},
                                           TreeDeleteCase{"Everything", true, {}}),
                         [](const ::testing::TestParamInfo<TreeDeleteCase>& info) { return info.param.name; });

// The extra top row of a tree belongs to no branch: collapsing a branch leaves its selection.
TEST_F(ListTreeTest, CollapsingKeepsTheSelectedTopRow)
{
    m.SetListStyle(ODLCS_TREELINES | ODLCS_TOPROW);
    ODLCTreeNode* a = m.InsertTreeItem("a", ODLC_ROOT, ODLC_LAST);
    m.InsertTreeItem("a1", reinterpret_cast<uintptr_t>(a), ODLC_LAST);
    m.ExpandAll(m.Root(), 1, -1);
    m.SelectRange(-1, -1, true, false, false, false);
    // The fourth argument true adds to the selection; false, as in the call before, replaces it.
    // Here it leaves the top row selected next to "a1".
    m.SelectRange(1, 1, true, true, false, false);
    ASSERT_TRUE(m.Expand(a, 0));
    EXPECT_EQ(m.SelectedRows(), (std::vector<int>{-1}));
    EXPECT_TRUE(m.GetRowState(-1) & ODLCIS_SELECTED);
}

TEST_F(ListTreeTest, SortOrdersEveryLevel)
{
    ODLCTreeNode* b = m.InsertTreeItem("b", ODLC_ROOT, ODLC_LAST);
    m.InsertTreeItem("b2", reinterpret_cast<uintptr_t>(b), ODLC_LAST);
    m.InsertTreeItem("b1", reinterpret_cast<uintptr_t>(b), ODLC_LAST);
    m.InsertTreeItem("a", ODLC_ROOT, ODLC_LAST);
    // The rows are now b, b2, b1, a. Sorting works among siblings, so the children stay under "b"
    // whichever way the top level turns, and the focus goes with "b2" from position 1 to 3.
    m.Expand(b, 1);
    m.SetFocusRow(1);  // b2
    ASSERT_TRUE(m.SortRows(0, true));
    EXPECT_EQ(Shown(), (std::vector<std::string>{".a", ".b", "..b1", "..b2"}));
    EXPECT_EQ(m.GetItemText(m.GetFocusRow(), 0), "b2");
    ASSERT_TRUE(m.SortRows(0, false));
    EXPECT_EQ(Shown(), (std::vector<std::string>{".b", "..b2", "..b1", ".a"}));
}

TEST_F(ListTreeTest, RowTextShowsIndentAndChildMarker)
{
    ODLCTreeNode* a = m.InsertTreeItem("a", ODLC_ROOT, ODLC_LAST);
    ODLCTreeNode* a1 = m.InsertTreeItem("a1", reinterpret_cast<uintptr_t>(a), ODLC_LAST);
    m.InsertTreeItem("x", reinterpret_cast<uintptr_t>(a1), ODLC_LAST);
    m.ExpandAll(m.Root(), 1, -1);
    // An empty column list means all columns. Each level below the first adds two spaces, then
    // comes '-' for an open node or a space for one without children, so "x" at the third level
    // has 2 + 2 + 1 spaces.
    EXPECT_EQ(m.GetRowText(0, '\t', {}), "-a\n");
    EXPECT_EQ(m.GetRowText(1, '\t', {}), "  -a1\n");
    EXPECT_EQ(m.GetRowText(2, '\t', {}), "     x\n");
}

// ---- Selection, find, sort, row text ----

TEST_F(ListModelTest, SelectionRangesNotifyAndHonourAVeto)
{
    Fill({"a", "b", "c", "d"});
    veto = 2;
    m.SelectRange(0, 3, true, false);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 3}));
    // Code -2052 comes once for each row that was really selected: four rows were asked for and
    // the refused row 2 gives none.
    EXPECT_EQ(std::count(notices.begin(), notices.end(), -2052), 3);
    m.SelectRange(1, 1, true, false);
    EXPECT_EQ(Selected(), std::vector<int>{1});
    // The refusal is lifted so that the inversion can take row 2: from {1} it selects 0, 2 and 3.
    veto = -100;
    m.InvertSelection();
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2, 3}));
    m.ClearSelection();
    EXPECT_TRUE(Selected().empty());
    m.SetListStyle(ODLCS_SINGLESEL);
    m.SelectRange(0, 2, true, true);  // single selection: the focus row alone
    EXPECT_EQ(Selected(), std::vector<int>{0});
    EXPECT_EQ(m.GetFocusRow(), 0);
}

TEST_F(ListModelTest, SelectByTextAndData)
{
    Fill({"East", "west", "North"});
    m.SetItemData(0, 5);
    m.SetItemData(1, 1);
    m.SetItemData(2, 9);
    // The pattern ignores case, so "*st" finds both "East" and "west". The return value is the
    // number of rows found.
    EXPECT_EQ(m.SelectByText("*st", false), 2);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
    // The value 5 selects the rows with data 5 and 1 but not 9, so the match isn't plain equality.
    // When nothing matches, the previous selection is still cleared.
    EXPECT_EQ(m.SelectByData(5, false), 2);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
    EXPECT_EQ(m.SelectByData(0, false), 0);
    EXPECT_TRUE(Selected().empty());
}

struct FindCase {
    uint32_t flags;
    const char* text;
    int start;
    int expected;
};

class ListFind : public ::testing::TestWithParam<FindCase> {};

TEST_P(ListFind, SearchesWithStepAndWrap)
{
    CODListModel m;
    m.SetListStyle(ODLCS_TOPROW);
    m.InsertColumn(0, ODLCColumn{});
    for (const char* t : {"apple", "banana", "apricot", "cherry"})
        m.InsertItem(t, -1, -1, -1);
    ODLCItem top;
    top.iItem = -1;
    top.mask = ODLCIF_TEXT;
    top.pszText = const_cast<char*>("top");
    ASSERT_TRUE(m.SetItem(&top));
    ODLCFindInfo info;
    info.flags = GetParam().flags;
    info.text = GetParam().text;
    EXPECT_EQ(m.FindItem(&info, 0, GetParam().start), GetParam().expected);
}

// A start of -2 means before all rows. Otherwise the search begins at the row next to start, so
// "ap" from 0 finds "apricot" at 2. Wrapping passes through the top row, which is how "top" gives
// -1, and ends before the start row, so "banana" from its own row isn't found.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListFind,
    ::testing::Values(FindCase{ODLCFI_TEXT, "apricot", -2, 2}, FindCase{ODLCFI_TEXT, "apr", -2, -2},
                      FindCase{ODLCFI_TEXT | ODLCFI_PARTIAL, "ap", 0, 2},
                      FindCase{ODLCFI_TEXT | ODLCFI_PARTIAL, "ap", 2, -2},
                      FindCase{ODLCFI_TEXT | ODLCFI_PARTIAL | ODLCFI_WRAP, "ap", 2, 0},
                      FindCase{ODLCFI_TEXT | ODLCFI_WRAP, "top", 1, -1},
                      FindCase{ODLCFI_TEXT | ODLCFI_BACKWARD, "apple", 3, 0},
                      FindCase{ODLCFI_TEXT | ODLCFI_BACKWARD, "cherry", 0, -2},
                      FindCase{ODLCFI_TEXT | ODLCFI_BACKWARD | ODLCFI_WRAP, "cherry", 0, 3},
                      FindCase{ODLCFI_TEXT | ODLCFI_WRAP, "banana", 1, -2}));

// Puts even row indices before odd ones, and calls all rows equal unless data is 42. The order can
// therefore come out right only if the model passes on the caller's value.
int ByLength(int rowA, int colA, int rowB, int colB, uint32_t data)
{
    (void)colA;
    (void)colB;
    return data == 42 ? (rowA % 2) - (rowB % 2) : 0;
}

TEST_F(ListModelTest, SortKeepsTheFocusedRowAndTakesACallerCompare)
{
    Fill({"d", "a", "c", "b", "a"});
    m.SetFocusRow(0);  // "d"
    ASSERT_TRUE(m.SortRows(0, true));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a", "a", "b", "c", "d"}));
    EXPECT_EQ(m.GetFocusRow(), 4);
    ASSERT_TRUE(m.SortRows(0, false));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"d", "c", "b", "a", "a"}));
    m.SetCompareFunction(ByLength, 42);
    ASSERT_TRUE(m.SortRows(0, true));
    // Rows 0, 2 and 4 fill the first three positions and rows 1 and 3 the rest. This also shows
    // that the compare function receives row indices, since the list was in another order when the
    // sort began.
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(m.PositionToRow(p) % 2, p < 3 ? 0 : 1);
    EXPECT_FALSE(m.SortRows(7, true));
}

TEST_F(ListModelTest, CompareCellsUsesTextThenCheckThenImage)
{
    Fill({"", ""});
    ODLCItem item;
    item.mask = ODLCIF_TEXT | ODLCIF_IMAGE;
    item.pszText = nullptr;
    item.iImage = 5;
    m.SetItem(&item);
    item.iItem = 1;
    item.iImage = 2;
    m.SetItem(&item);
    // Neither cell has a text or a check, so the images decide: 5 against 2 gives 1. Each later
    // step sets a stronger field that turns the result round, first the check on row 1, then the
    // texts.
    EXPECT_EQ(m.CompareCells(0, 0, 1, 0), 1);
    item.mask = ODLCIF_CHECK;
    item.nCheck = 1;
    m.SetItem(&item);
    EXPECT_EQ(m.CompareCells(0, 0, 1, 0), -1);
    m.SetItemText(0, 0, "b");
    m.SetItemText(1, 0, "a");
    EXPECT_EQ(m.CompareCells(0, 0, 1, 0), 1);
    ODLCItem a;
    ODLCItem b;
    a.mask = ODLCIF_IMAGE;
    b.mask = ODLCIF_IMAGE;
    a.iImage = 1;
    b.iImage = 3;
    EXPECT_EQ(CODListModel::CompareItems(&a, &b), -1);
    // A null item sorts before a real one and is not treated as an error.
    EXPECT_EQ(CODListModel::CompareItems(nullptr, &b), -1);
}

TEST_F(ListModelTest, RowTextJoinsShownColumnsAndBlanksTheSeparator)
{
    Fill({"a\tb", ""});
    m.SetItemText(0, 1, "x");
    ODLCItem item;
    item.iItem = 1;
    item.mask = ODLCIF_IMAGE | ODLCIF_TEXT;  // no text: the image number stands for it
    item.pszText = nullptr;
    item.iImage = 7;
    m.SetItem(&item);
    // The columns appear in the order given, here 1 before 0. The tab inside "a\tb" becomes a
    // space, because otherwise a reader splitting on tabs would see a third column.
    EXPECT_EQ(m.GetRowText(0, '\t', {1, 0}), "x\ta b\n");
    EXPECT_EQ(m.GetRowText(1, '\t', {}), "7\t\n");
    std::string gbk = std::string(kZhong) + "\t";
    m.SetItemText(1, 1, gbk.c_str());
    m.SelectRange(0, 1, true, false);
    // The rows are joined with their line ends. In the second row the tab after the two-byte
    // character is blanked while both bytes of the character stay as they are.
    EXPECT_EQ(m.GetSelectionText({0, 1}), "a b\tx\n7\t" + std::string(kZhong) + " \n");
    // 0x80 (the euro sign) and 0xFF lead no character: the separator after them is blanked too.
    m.SetItemText(0, 0, "5\x80\t\xFF\t");
    EXPECT_EQ(m.GetRowText(0, '\t', {0}), "5\x80 \xFF \n");
}

TEST_F(ListModelTest, ColourTableInsertsSetsAndRemoves)
{
    EXPECT_EQ(m.InsertTableColor(0, 0x00FF00), 0);
    // The table has one entry, so inserting at 3 first fills 1 and 2 with 0xFFFFFFFF and leaves a
    // count of 4.
    EXPECT_EQ(m.InsertTableColor(3, 0x0000FF), 3);
    EXPECT_EQ(m.GetTableColorCount(), 4);
    EXPECT_EQ(m.GetTableColor(1), 0xFFFFFFFFu);
    EXPECT_TRUE(m.SetTableColor(1, 0x123456));
    EXPECT_FALSE(m.SetTableColor(9, 0));
    // Removing entry 0 moves the others down, so the colour set at 1 is now read at 0. Colour
    // indices held elsewhere shift in meaning with it.
    EXPECT_TRUE(m.RemoveTableColor(0));
    EXPECT_EQ(m.GetTableColor(0), 0x123456u);
    CLogCapture log;
    EXPECT_EQ(m.InsertTableColor(-1, 0), -1);
    // An index this far out is refused and logged; filling up to it as above would make over a
    // million entries.
    EXPECT_EQ(m.InsertTableColor(1 << 20, 0), -1);
    EXPECT_TRUE(log.Contains("【CODListModel::InsertTableColor】"));
}

// ---- Saved column layout ----

TEST(ListColumnLayout, RoundTrip)
{
    std::string text = ODLCFormatColumnLayout({120, 80, 200}, {2, 0});
    // The brackets hold the number of columns and of shown columns. Then follow one width per
    // column and the shown columns in display order, so the reader knows from the start that 3 + 2
    // numbers are due.
    EXPECT_EQ(text, "(3,2) 120 80 200 2 0");
    std::vector<int> widths;
    std::vector<int> shown;
    ASSERT_TRUE(ODLCParseColumnLayout(text.c_str(), 3, &widths, &shown));
    EXPECT_EQ(widths, (std::vector<int>{120, 80, 200}));
    EXPECT_EQ(shown, (std::vector<int>{2, 0}));
}

class ListColumnLayoutDamaged : public ::testing::TestWithParam<const char*> {};

TEST_P(ListColumnLayoutDamaged, IsIgnoredWithALogLine)
{
    CLogCapture log;
    // The starting value 1 is a marker. A failed parse must leave widths alone, so values are
    // handed over only after the whole text has passed the checks and the caller keeps its current
    // layout.
    std::vector<int> widths{1};
    std::vector<int> shown{1};
    EXPECT_FALSE(ODLCParseColumnLayout(GetParam(), 3, &widths, &shown));
    EXPECT_EQ(widths, std::vector<int>{1});
    EXPECT_TRUE(log.Contains("【CODListCtrl::LoadColumns】"));
}

INSTANTIATE_TEST_SUITE_P(Cases, ListColumnLayoutDamaged,
                         ::testing::Values("", "(2,1) 10 10 0",         // another column count
                                           "(3,0) 10 10 10",            // nothing shown
                                           "(3,4) 1 1 1 0 1 2 0",       // more shown than columns
                                           "(3,2) 10 -5 10 0 1",        // negative width
                                           "(3,2) 10 99999999 10 0 1",  // absurd width
                                           "(3,2) 10 10 10 0 0",        // order not a permutation
                                           "(3,2) 10 10 10 0 3",        // column out of range
                                           "(3,2) 10 10 10 0",          // cut short
                                           "(3,2) 10 10 10 0 1 7",      // trailing data
                                           "(3,2) 10 x 10 0 1"));

// ---- Wildcard ----

struct WildCase {
    const char* pattern;
    const char* text;
    bool match;
};

class ListWildcard : public ::testing::TestWithParam<WildCase> {};

TEST_P(ListWildcard, Matches)
{
    EXPECT_EQ(MatchWildcard(GetParam().pattern, GetParam().text), GetParam().match)
        << GetParam().pattern << " / " << GetParam().text;
}

// Without '*' the pattern has to cover the whole text, so "ab" fails on "abc". '?' takes one
// character, not one byte: one '?' covers D6 D0 and two don't match it. "*c?e" finds "cde" inside
// "abcde".
INSTANTIATE_TEST_SUITE_P(Cases, ListWildcard,
                         ::testing::Values(WildCase{"abc", "ABC", true}, WildCase{"a?c", "abc", true},
                                           WildCase{"a?c", "ac", false}, WildCase{"a*", "abcdef", true},
                                           WildCase{"*cd", "abcdef", true},  // no further wildcard: found is enough
                                           WildCase{"*c?e", "abcde", true}, WildCase{"*x?e", "abcde", false},
                                           WildCase{"abc*", "abc", true}, WildCase{"abcd", "abc", false},
                                           WildCase{"ab", "abc", false}, WildCase{"?", "\xD6\xD0", true},
                                           WildCase{"??", "\xD6\xD0", false},
                                           // "*|" must not match the trail byte of a character
                                           WildCase{"*|", "\xB1\x7C", false}, WildCase{"", "", true}));

}  // namespace
