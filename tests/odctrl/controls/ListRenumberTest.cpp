// The list model's rows as rows come and go: the selected rows keep their selection and their
// order through inserts and deletes above, below and among them; an owner-data list that grows or
// shrinks keeps the selected rows it still has; appended rows take the last positions of plain and
// sorted lists; a tree's new leaves, expanded branches and sorted children end where rebuilding
// the whole order would put them. Each is checked against a plain copy kept beside the list.

#include "odctrl/controls/ODListModel.h"
#include "odctrl/controls/ODListSelection.h"

#include "tests/support/TestPicks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// ---- The selection index alone ----

// Every call of the index beside a plain list of its rows in their selection order.
TEST(ListSelectionRenumber, MatchesAPlainListThroughEveryChange)
{
    CODListSelection sel;
    std::vector<int> plain;
    CPicks pick(7);
    auto contains = [&](int r) { return std::find(plain.begin(), plain.end(), r) != plain.end(); };
    for (int step = 0; step < 3000; ++step) {
        const int row = pick.Below(120) - 1;
        switch (pick.Below(6)) {
        case 0:
        case 1:
            EXPECT_EQ(sel.Add(row), !contains(row));
            if (!contains(row))
                plain.push_back(row);
            break;
        case 2:
            EXPECT_EQ(sel.Remove(row), contains(row));
            plain.erase(std::remove(plain.begin(), plain.end(), row), plain.end());
            break;
        case 3: {
            const int by = 1 + pick.Below(3);
            sel.ShiftFrom(row, by);
            for (int& r : plain)
                r += r >= row ? by : 0;
            break;
        }
        case 4:
            sel.DeleteRow(row);
            plain.erase(std::remove(plain.begin(), plain.end(), row), plain.end());
            for (int& r : plain)
                r -= r > row ? 1 : 0;
            break;
        default:
            if (pick.Below(4) == 0) {
                // A batch large enough to be placed in one pass, with rows given twice and rows
                // selected already.
                // Rows spread far apart are placed by sorting, rows close together by counting.
                std::vector<int> batch;
                const int spread = pick.Below(3) == 0 ? 50000 : 1;
                for (int i = 64 + pick.Below(100); i > 0; --i)
                    batch.push_back((pick.Below(160) - 1) * spread);
                sel.AddMany(batch);
                for (int r : batch)
                    if (!contains(r))
                        plain.push_back(r);
            } else if (pick.Below(8) == 0) {
                sel.DropFrom(row + 40);
                plain.erase(std::remove_if(plain.begin(), plain.end(), [&](int r) { return r >= row + 40; }),
                            plain.end());
            }
            break;
        }
        ASSERT_EQ(sel.InOrder(), plain) << "step " << step;
        ASSERT_EQ(sel.Size(), int(plain.size()));
        int next = -2;
        for (int r : plain)
            if (r > row && (next == -2 || r < next))
                next = r;
        ASSERT_EQ(sel.NextAfter(row), next) << "step " << step;
        ASSERT_EQ(sel.Contains(row), contains(row));
    }
}

// ---- Plain and sorted lists ----

class ListRenumberTest : public ::testing::Test {
protected:
    void SetUp() override { m.InsertColumn(0, ODLCColumn{}); }
    void Fill(int rows)
    {
        for (int i = 0; i < rows; ++i)
            ASSERT_GE(m.InsertItem(("r" + std::to_string(i)).c_str(), -1, -1, -1), 0);
    }
    void InsertAt(int at, const std::string& text)
    {
        ODLCItem item;
        item.mask = ODLCIF_TEXT;
        item.iItem = at;
        item.pszText = const_cast<char*>(text.c_str());
        ASSERT_EQ(m.InsertItem(&item), at);
    }
    std::string TextOfRow(int row) { return m.GetItemText(m.RowToPosition(row), 0); }
    // The selected rows' texts in their selection order.
    std::vector<std::string> SelectedTexts()
    {
        std::vector<std::string> out;
        for (int row : m.SelectedRows())
            out.push_back(TextOfRow(row));
        return out;
    }
    // The selected rows' texts by position, as GetSelectedItems finds them.
    std::vector<std::string> SelectedByPosition()
    {
        std::vector<int> pos(size_t(m.GetItemCount()) + 1);
        pos.resize(size_t(m.GetSelectedItems(pos.data(), int(pos.size()))));
        std::vector<std::string> out;
        for (int p : pos)
            out.push_back(m.GetItemText(p, 0));
        return out;
    }

    CODListModel m;
};

struct RenumberCase {
    const char* name;
    bool insert;  // insert a row at `at`, or delete the row at position `at`
    int at;
    std::vector<std::string> selected;  // in selection order afterwards
};

class ListRenumber : public ListRenumberTest, public ::testing::WithParamInterface<RenumberCase> {};

// Ten rows r0..r9, r7, r2 and r5 selected in that order.
TEST_P(ListRenumber, SelectedRowsKeepTheirSelectionAndOrder)
{
    Fill(10);
    for (int pos : {7, 2, 5})
        m.SelectRow(pos, true);
    const RenumberCase& c = GetParam();
    if (c.insert)
        InsertAt(c.at, "new");
    else
        ASSERT_EQ(m.DeleteItem(c.at), 1);
    EXPECT_EQ(SelectedTexts(), c.selected);
    std::vector<std::string> byPosition = c.selected;
    std::sort(byPosition.begin(), byPosition.end());
    EXPECT_EQ(SelectedByPosition(), byPosition);
    for (int p = 0; p < m.GetItemCount(); ++p) {
        const std::string text = m.GetItemText(p, 0);
        const bool selected = std::find(c.selected.begin(), c.selected.end(), text) != c.selected.end();
        EXPECT_EQ((m.GetRowState(p) & ODLCIS_SELECTED) != 0, selected) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListRenumber,
    ::testing::Values(RenumberCase{"InsertBelowAll", true, 0, {"r7", "r2", "r5"}},
                      RenumberCase{"InsertAboveAll", true, 9, {"r7", "r2", "r5"}},
                      RenumberCase{"InsertAcross", true, 4, {"r7", "r2", "r5"}},
                      RenumberCase{"InsertOnASelectedRow", true, 5, {"r7", "r2", "r5"}},
                      RenumberCase{"Append", true, 10, {"r7", "r2", "r5"}},
                      RenumberCase{"DeleteBelowAll", false, 0, {"r7", "r2", "r5"}},
                      RenumberCase{"DeleteAboveAll", false, 9, {"r7", "r2", "r5"}},
                      RenumberCase{"DeleteAcross", false, 4, {"r7", "r2", "r5"}},
                      RenumberCase{"DeleteTheLowestSelected", false, 2, {"r7", "r5"}},
                      RenumberCase{"DeleteTheHighestSelected", false, 7, {"r2", "r5"}},
                      RenumberCase{"DeleteAMiddleSelected", false, 5, {"r7", "r2"}}),
    [](const ::testing::TestParamInfo<RenumberCase>& info) { return std::string(info.param.name); });

// Random inserts, deletes, selections, moves and sorts on a list, against a copy that keeps rows
// by their text. Deletes also come in runs with nothing else between them, at random positions,
// lowest selected first through GetFirstSelected (as callers walk a selection) and highest
// selected first: in an order of the list's own their records are let go only once many have
// gone, and the selected positions are kept between calls. After every change the row index and
// text at each position, the reverse map, the selection in its order, the walk of the selected
// positions and the focus agree with the copy.
TEST_F(ListRenumberTest, RandomChangesMatchAPlainCopy)
{
    std::vector<std::string> rows;  // by row index
    std::vector<int> order;         // row index at each position
    std::vector<std::string> selected;
    int focus = -2;
    int made = 0;
    CPicks pick(11);
    auto insert = [&](int at) {
        const std::string text = "n" + std::to_string(made++);
        InsertAt(at, text);
        rows.insert(rows.begin() + at, text);
        for (int& r : order)
            r += r >= at ? 1 : 0;
        order.insert(order.begin() + at, at);
        focus += focus >= at ? 1 : 0;
    };
    auto erase = [&](int pos) {
        const int row = order[size_t(pos)];
        ASSERT_EQ(m.DeleteItem(pos), 1);
        selected.erase(std::remove(selected.begin(), selected.end(), rows[size_t(row)]), selected.end());
        rows.erase(rows.begin() + row);
        order.erase(order.begin() + pos);
        for (int& r : order)
            r -= r > row ? 1 : 0;
        focus -= focus > pos ? 1 : 0;
        if (focus >= int(order.size()))
            focus = order.empty() ? -2 : int(order.size()) - 1;
    };
    // The selected positions, ascending, as the copy has them.
    auto selectedPositions = [&] {
        std::vector<int> out;
        for (int p = 0; p < int(order.size()); ++p)
            if (std::find(selected.begin(), selected.end(), rows[size_t(order[size_t(p)])]) != selected.end())
                out.push_back(p);
        return out;
    };
    auto check = [&](int step) {
        ASSERT_EQ(m.GetItemCount(), int(rows.size())) << "step " << step;
        for (int p = 0; p < m.GetItemCount(); ++p) {
            ASSERT_EQ(m.PositionToRow(p), order[size_t(p)]) << "step " << step << " position " << p;
            ASSERT_EQ(m.GetItemText(p, 0), rows[size_t(order[size_t(p)])]) << "step " << step;
            ASSERT_EQ(m.RowToPosition(order[size_t(p)]), p) << "step " << step;
            ASSERT_EQ((m.GetRowState(p) & ODLCIS_SELECTED) != 0,
                      std::find(selected.begin(), selected.end(), m.GetItemText(p, 0)) != selected.end())
                << "step " << step << " position " << p;
        }
        ASSERT_EQ(SelectedTexts(), selected) << "step " << step;
        std::vector<int> walked;
        for (int p = m.GetFirstSelected(); p != -2 && walked.size() <= rows.size(); p = m.GetNextSelected(p))
            walked.push_back(p);
        ASSERT_EQ(walked, selectedPositions()) << "step " << step;
        std::vector<int> got(rows.size() + 1);
        got.resize(size_t(m.GetSelectedItems(got.data(), int(got.size()))));
        ASSERT_EQ(got, walked) << "step " << step;
        ASSERT_EQ(m.GetFocusRow(), focus) << "step " << step;
    };
    auto sort = [&](bool ascending) {
        const std::string focused = focus >= 0 ? rows[size_t(order[size_t(focus)])] : "";
        ASSERT_TRUE(m.SortRows(0, ascending));
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return ascending ? rows[size_t(a)] < rows[size_t(b)] : rows[size_t(a)] > rows[size_t(b)];
        });
        for (int p = 0; p < int(order.size()) && focus >= 0; ++p)
            if (rows[size_t(order[size_t(p)])] == focused)
                focus = p;
    };
    for (int i = 0; i < 400; ++i)
        insert(i);
    sort(false);
    for (int step = 0; step < 400; ++step) {
        const int count = int(rows.size());
        const int choice = pick.Below(16);
        if (choice < 3 || count < 5) {
            // Often at the end: the appended row's path is the one most lists take.
            insert(choice == 0 ? count : pick.Below(count + 1));
        } else if (choice < 4) {
            for (int i = 0; i < 40; ++i)
                insert(pick.Below(int(rows.size()) + 1));
        } else if (choice < 6) {
            erase(pick.Below(count));
        } else if (choice < 8) {
            const int pos = pick.Below(count);
            const std::string& text = rows[size_t(order[size_t(pos)])];
            m.SelectRow(pos, true);
            if (std::find(selected.begin(), selected.end(), text) == selected.end())
                selected.push_back(text);
            focus = pos;
        } else if (choice < 9) {
            const int pos = 1 + pick.Below(count - 1);
            ASSERT_TRUE(m.MoveRowUp(pos));
            std::swap(order[size_t(pos)], order[size_t(pos - 1)]);
            focus = focus == pos ? pos - 1 : (focus == pos - 1 ? pos : focus);
        } else if (choice < 10) {
            sort(pick.Below(2) == 0);
        } else {
            // A run of deletes with nothing else between them: at random positions (a long run
            // lets many records go at once), or the selection lowest or highest first.
            const int how = choice - 10;  // 0 and 3 random, 1 lowest selected first, 2 highest
            int run = 1 + pick.Below(std::min(40, count - 1));
            if (how == 3 && count > 200)
                run = 70 + pick.Below(60);
            m.GetFirstSelected();  // the selected positions are kept from here on
            for (int i = 0; i < run && !order.empty(); ++i) {
                const std::vector<int> chosen = selectedPositions();
                int pos = pick.Below(int(order.size()));
                if (how == 1 || how == 2) {
                    if (chosen.empty())
                        break;
                    pos = how == 1 ? chosen.front() : chosen.back();
                    ASSERT_EQ(how == 1 ? m.GetFirstSelected() : pos, pos) << "step " << step;
                }
                erase(pos);
                check(step);
            }
        }
        check(step);
    }
}

struct AppendCase {
    const char* name;
    bool sorted;  // sorted descending before the rows are appended
    int appended;
};

class ListAppend : public ListRenumberTest, public ::testing::WithParamInterface<AppendCase> {};

// Appended rows take the last positions; the rows before keep theirs, with their selection and
// the focus, and every row is found where it shows.
TEST_P(ListAppend, NewRowsTakeTheLastPositions)
{
    Fill(8);
    if (GetParam().sorted) {
        ASSERT_TRUE(m.SortRows(0, false));
    }
    m.SelectRow(3, true);
    m.SelectRow(6, true);
    m.SetFocusRow(5);
    std::vector<std::string> shown;
    for (int p = 0; p < m.GetItemCount(); ++p)
        shown.push_back(m.GetItemText(p, 0));
    const std::vector<std::string> selected = SelectedTexts();
    // The reverse map in use before the appends, as a list that was looked at has it.
    ASSERT_EQ(m.RowToPosition(m.PositionToRow(2)), 2);
    for (int i = 0; i < GetParam().appended; ++i) {
        const std::string text = "a" + std::to_string(i);
        ASSERT_EQ(m.InsertItem(text.c_str(), -1, -1, -1), 8 + i);
        shown.push_back(text);
    }
    ASSERT_EQ(m.GetItemCount(), int(shown.size()));
    for (int p = 0; p < m.GetItemCount(); ++p) {
        EXPECT_EQ(m.GetItemText(p, 0), shown[size_t(p)]);
        EXPECT_EQ(m.RowToPosition(m.PositionToRow(p)), p);
        ODLCFindInfo find;
        find.flags = ODLCFI_TEXT;
        find.text = shown[size_t(p)].c_str();
        EXPECT_EQ(m.FindItem(&find, 0, -2), p);
    }
    EXPECT_EQ(SelectedTexts(), selected);
    EXPECT_EQ(m.GetFocusRow(), 5);
    EXPECT_NE(m.GetRowState(5) & ODLCIS_FOCUSED, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListAppend,
                         ::testing::Values(AppendCase{"UnsortedOne", false, 1}, AppendCase{"UnsortedMany", false, 40},
                                           AppendCase{"SortedOne", true, 1}, AppendCase{"SortedMany", true, 40}),
                         [](const ::testing::TestParamInfo<AppendCase>& info) { return std::string(info.param.name); });

struct SpanCase {
    const char* name;
    bool topRow;  // the extra top row shown, and taken into the span
    bool toggle;
    bool sorted = true;  // else the rows stand in their own order
};

class ListQuietSpan : public ListRenumberTest, public ::testing::WithParamInterface<SpanCase> {};

// A span of thousands of rows of a sorted or unsorted list selected (or inverted) at once,
// without notices: the rows selected before keep their place or leave, the others join in the
// order of their positions, and each row's state says so.
TEST_P(ListQuietSpan, JoinsInPositionOrder)
{
    const SpanCase& c = GetParam();
    m.SetListStyle(c.topRow ? ODLCS_TOPROW : 0);
    Fill(6000);
    if (c.sorted) {
        ASSERT_TRUE(m.SortRows(0, false));
    }
    const std::vector<int> before{10, 4000, 77};
    for (int pos : before)
        m.SelectRow(pos, true);
    std::vector<int> expected;
    if (!c.toggle)
        for (int pos : before)
            expected.push_back(m.PositionToRow(pos));
    const int from = c.topRow ? -1 : 0;
    for (int pos = from; pos < m.GetItemCount(); ++pos)
        if (std::find(before.begin(), before.end(), pos) == before.end())
            expected.push_back(m.PositionToRow(pos));
    m.SelectRange(from, m.GetItemCount() - 1, true, true, c.toggle, false);
    EXPECT_EQ(m.SelectedRows(), expected);
    for (int pos = from; pos < m.GetItemCount(); ++pos) {
        const bool wasSelected = std::find(before.begin(), before.end(), pos) != before.end();
        ASSERT_EQ((m.GetRowState(pos) & ODLCIS_SELECTED) != 0, !(c.toggle && wasSelected)) << pos;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ListQuietSpan,
                         ::testing::Values(SpanCase{"Select", false, false}, SpanCase{"Invert", false, true},
                                           SpanCase{"SelectWithTopRow", true, false},
                                           SpanCase{"InvertWithTopRow", true, true},
                                           SpanCase{"SelectUnsorted", false, false, false},
                                           SpanCase{"InvertUnsortedWithTopRow", true, true, false}),
                         [](const ::testing::TestParamInfo<SpanCase>& info) { return std::string(info.param.name); });

// Selecting every row, from nothing selected, in each kind of order: the index built in one pass
// answers as one built row by row, and keeps doing so through the renumbering that follows.
TEST(ListSelectionRenumber, AnIndexFilledAtOnceAnswersAsOneFilledRowByRow)
{
    struct Fill {
        const char* name;
        std::vector<int> rows;
    };
    std::vector<Fill> fills{{"ascending", {}}, {"scrambled with repeats", {}}, {"far apart", {}}};
    for (int r = 0; r < 3000; ++r) {
        fills[0].rows.push_back(r);
        fills[1].rows.push_back(int((long long)r * 7919 % 2500));
        fills[2].rows.push_back(r % 2 == 0 ? r : r * 1000);
    }
    for (const Fill& fill : fills) {
        SCOPED_TRACE(fill.name);
        CODListSelection sel;
        sel.Add(5);
        sel.Clear();
        sel.AddMany(fill.rows);
        CODListSelection oneByOne;
        for (int r : fill.rows)
            oneByOne.Add(r);
        ASSERT_EQ(sel.InOrder(), oneByOne.InOrder());
        CPicks pick(11);
        for (int step = 0; step < 400; ++step) {
            const int row = pick.Below(3000);
            switch (pick.Below(4)) {
            case 0:
                sel.DeleteRow(row), oneByOne.DeleteRow(row);
                break;
            case 1:
                sel.ShiftFrom(row, 2), oneByOne.ShiftFrom(row, 2);
                break;
            case 2:
                ASSERT_EQ(sel.Remove(row), oneByOne.Remove(row));
                break;
            default:
                ASSERT_EQ(sel.Add(row), oneByOne.Add(row));
                break;
            }
            ASSERT_EQ(sel.Contains(row), oneByOne.Contains(row)) << step;
            ASSERT_EQ(sel.NextAfter(row), oneByOne.NextAfter(row)) << step;
        }
        EXPECT_EQ(sel.InOrder(), oneByOne.InOrder());
        EXPECT_EQ(sel.Size(), oneByOne.Size());
    }
}

// ---- Owner data ----

struct CountCase {
    const char* name;
    int count;
    std::vector<int> selected;  // in selection order afterwards
    int focus;
};

class ListOwnerDataCount : public ::testing::TestWithParam<CountCase> {};

// Ten rows, 7, 2 and 5 selected in that order, the focus on 8 (the last selection's focus moved).
TEST_P(ListOwnerDataCount, KeepsTheSelectedRowsBelowTheNewCount)
{
    CODListModel m;
    m.SetListStyle(ODLCS_OWNERDATA);
    m.InsertColumn(0, ODLCColumn{});
    m.SetItemCount(10);
    for (int pos : {7, 2, 5})
        m.SelectRow(pos, true);
    m.SetFocusRow(8);
    m.SetItemCount(GetParam().count);
    EXPECT_EQ(m.SelectedRows(), GetParam().selected);
    std::vector<int> byPosition = GetParam().selected;
    std::sort(byPosition.begin(), byPosition.end());
    std::vector<int> found(11);
    found.resize(size_t(m.GetSelectedItems(found.data(), int(found.size()))));
    EXPECT_EQ(found, byPosition);
    EXPECT_EQ(m.GetFocusRow(), GetParam().focus);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListOwnerDataCount,
                         ::testing::Values(CountCase{"Grows", 12, {7, 2, 5}, 8}, CountCase{"Same", 10, {7, 2, 5}, 8},
                                           CountCase{"AboveEverySelected", 8, {7, 2, 5}, 7},
                                           CountCase{"OnTheHighestSelected", 7, {2, 5}, 6},
                                           CountCase{"BetweenSelected", 4, {2}, 3}, CountCase{"BelowAll", 2, {}, 1},
                                           CountCase{"Empty", 0, {}, -2}),
                         [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

// ---- Trees ----

class ListTreeRenumber : public ::testing::Test {
protected:
    void SetUp() override
    {
        m.SetListStyle(ODLCS_TREELINES);
        m.InsertColumn(0, ODLCColumn{});
    }
    struct Picture {
        std::vector<int> order;
        std::vector<uint32_t> states;
        std::vector<int> indents;
        int focus;
        std::vector<int> selected;
        bool operator==(const Picture&) const = default;
    };
    Picture Take()
    {
        Picture p{m.GetRowOrder(), {}, {}, m.GetFocusRow(), m.SelectedRows()};
        EXPECT_EQ(m.GetItemCount(), int(p.order.size()));
        for (int pos = 0; pos < m.GetItemCount(); ++pos) {
            p.states.push_back(m.GetRowState(pos));
            p.indents.push_back(m.GetRowRecord(pos, 0)->indent);
            EXPECT_EQ(m.RowToPosition(m.PositionToRow(pos)), pos);
        }
        return p;
    }

    CODListModel m;
    std::vector<ODLCTreeNode*> nodes;
};

// Random leaves under random parents, in every place a leaf can be put; nodes deleted (leaves and
// whole branches, shown or not); branches opened and closed one at a time, and all at once under
// the root or a node, to a depth or all the way; rows selected. After each change the list shows
// what rebuilding the order from the tree shows (positions, branch marks, depths), the focus stays
// on its node unless that went, a deleted node's rows leave the selection, and a twin list that
// opens and closes node by node (leaves too) what the list does at once shows the same rows with
// the same focus and selection.
TEST_F(ListTreeRenumber, ChangesEndWhereARebuildPutsThem)
{
    CODListModel twin;
    twin.SetListStyle(ODLCS_TREELINES);
    twin.InsertColumn(0, ODLCColumn{});
    std::vector<ODLCTreeNode*> twins;  // twins[i] stands in the twin where nodes[i] stands in m
    std::vector<std::string> texts;    // texts[i] is the text of nodes[i]
    auto shown = [](CODListModel& list) {
        std::vector<std::string> out;
        for (int pos = 0; pos < list.GetItemCount(); ++pos)
            out.push_back(list.GetItemText(pos, 0));
        return out;
    };
    auto selectedTexts = [&](CODListModel& list, const std::vector<ODLCTreeNode*>& all) {
        std::vector<std::string> out;
        for (int row : list.SelectedRows())
            for (size_t i = 0; i < all.size(); ++i)
                if (all[i]->row == row)
                    out.push_back(texts[i]);
        return out;
    };
    auto oneByOne = [&](ODLCTreeNode* target, int code, int depth) {
        std::vector<ODLCTreeNode*> open;
        for (ODLCTreeNode* c = target == twin.Root() ? target->firstChild : target; c != nullptr;
             c = target == twin.Root() ? c->nextSibling : nullptr)
            open.insert(open.begin(), c);
        while (!open.empty()) {
            ODLCTreeNode* n = open.back();
            open.pop_back();
            if (depth >= 0 && n->depth > depth)
                continue;
            ASSERT_TRUE(twin.Expand(n, code));
            std::vector<ODLCTreeNode*> children;
            for (ODLCTreeNode* c = n->firstChild; c; c = c->nextSibling)
                children.push_back(c);
            open.insert(open.end(), children.rbegin(), children.rend());
        }
    };
    CPicks pick(5);
    for (int step = 0; step < 500; ++step) {
        const int choice = pick.Below(12);
        ODLCTreeNode* focusNode = m.GetRowNode(m.GetFocusRow());
        std::vector<std::string> selected = selectedTexts(m, nodes);
        if (choice < 6 || nodes.empty()) {
            const int parentAt = pick.Below(int(nodes.size()) + 2) - 2;
            ODLCTreeNode* parent = parentAt < 0 ? nullptr : nodes[size_t(parentAt)];
            ODLCTreeNode* twinParent = parentAt < 0 ? nullptr : twins[size_t(parentAt)];
            const uintptr_t places[] = {ODLC_FIRST, ODLC_LAST, ODLC_SORT};
            uintptr_t after = places[pick.Below(3)];
            uintptr_t twinAfter = after;
            if (parent && parent->firstChild && pick.Below(3) == 0) {
                after = reinterpret_cast<uintptr_t>(parent->firstChild);
                twinAfter = reinterpret_cast<uintptr_t>(twinParent->firstChild);
            }
            const std::string text = "t" + std::to_string(pick.Below(50)) + "." + std::to_string(step);
            auto handle = [](ODLCTreeNode* n) { return n ? reinterpret_cast<uintptr_t>(n) : ODLC_ROOT; };
            ODLCTreeNode* node = m.InsertTreeItem(text.c_str(), handle(parent), after);
            ASSERT_NE(node, nullptr);
            if (after == ODLC_LAST) {
                EXPECT_EQ(node->nextSibling, nullptr) << "step " << step;
            } else if (after == ODLC_FIRST) {
                EXPECT_EQ((parent ? parent : m.Root())->firstChild, node) << "step " << step;
            }
            nodes.push_back(node);
            twins.push_back(twin.InsertTreeItem(text.c_str(), handle(twinParent), twinAfter));
            texts.push_back(text);
            if (focusNode != nullptr) {
                EXPECT_EQ(m.GetRowNode(m.GetFocusRow()), focusNode) << "step " << step;
            }
        } else if (choice < 8) {
            const size_t at = size_t(pick.Below(int(nodes.size())));
            const int code = pick.Below(3);
            ASSERT_TRUE(m.Expand(nodes[at], code));
            ASSERT_TRUE(twin.Expand(twins[at], code));
        } else if (choice < 9) {
            if (m.GetItemCount() > 0) {
                const int pos = pick.Below(m.GetItemCount());
                m.SelectRange(pos, pos, true, true, false, false);
                twin.SelectRange(pos, pos, true, true, false, false);
            }
        } else if (choice < 11) {
            // A leaf most often, a whole branch sometimes, or the first selected row's node, as
            // callers walking a selection delete.
            size_t at = size_t(pick.Below(int(nodes.size())));
            for (int tries = 0; tries < 3 && nodes[at]->firstChild != nullptr && choice == 9; ++tries)
                at = size_t(pick.Below(int(nodes.size())));
            if (choice == 10 && m.GetFirstSelected() >= 0)
                at = size_t(std::find(nodes.begin(), nodes.end(), m.GetRowNode(m.GetFirstSelected())) - nodes.begin());
            std::vector<bool> going(nodes.size(), false);
            for (size_t i = 0; i < nodes.size(); ++i)
                for (const ODLCTreeNode* n = nodes[i]; n != nullptr; n = n->parent)
                    going[i] = going[i] || n == nodes[at];
            for (size_t i = 0; i < nodes.size(); ++i)
                if (going[i])
                    selected.erase(std::remove(selected.begin(), selected.end(), texts[i]), selected.end());
            const bool focusGoes = focusNode != nullptr && going[size_t(std::find(nodes.begin(), nodes.end(), focusNode) -
                                                                          nodes.begin())];
            ASSERT_TRUE(m.DeleteTreeItem(nodes[at]));
            ASSERT_TRUE(twin.DeleteTreeItem(twins[at]));
            for (size_t i = nodes.size(); i-- > 0;) {
                if (going[i]) {
                    nodes.erase(nodes.begin() + long(i));
                    twins.erase(twins.begin() + long(i));
                    texts.erase(texts.begin() + long(i));
                }
            }
            EXPECT_EQ(selectedTexts(m, nodes), selected) << "step " << step;
            if (focusNode != nullptr && !focusGoes) {
                EXPECT_EQ(m.GetRowNode(m.GetFocusRow()), focusNode) << "step " << step;
            }
        } else {
            const int at = pick.Below(2) == 0 ? -1 : pick.Below(int(nodes.size()));  // -1: the root
            const int code = pick.Below(3);
            const int depth = pick.Below(4) - 1;
            ASSERT_TRUE(m.ExpandAll(at < 0 ? m.Root() : nodes[size_t(at)], code, depth));
            oneByOne(at < 0 ? twin.Root() : twins[size_t(at)], code, depth);
        }
        ASSERT_EQ(shown(m), shown(twin)) << "step " << step;
        ASSERT_EQ(m.GetFocusRow(), twin.GetFocusRow()) << "step " << step;
        ASSERT_EQ(selectedTexts(m, nodes), selectedTexts(twin, twins)) << "step " << step;
        for (size_t i = 0; i < nodes.size(); ++i)
            ASSERT_EQ(m.GetNodeRow(nodes[i]) >= 0 ? m.GetItemText(m.GetNodeRow(nodes[i]), 0) : texts[i], texts[i]);
        // The selected rows on display, walked as callers do (kept from one step to the next).
        std::vector<int> expected;
        for (int row : m.SelectedRows())
            if (m.RowToPosition(row) >= 0)
                expected.push_back(m.RowToPosition(row));
        std::sort(expected.begin(), expected.end());
        std::vector<int> walked;
        for (int pos = m.GetFirstSelected(); pos != -2 && walked.size() <= nodes.size(); pos = m.GetNextSelected(pos))
            walked.push_back(pos);
        ASSERT_EQ(walked, expected) << "step " << step;
        const Picture now = Take();
        m.RebuildOrder();
        ASSERT_EQ(Take(), now) << "step " << step;
    }
}

// Builds the same tree of three levels in a list: eight branches, some closed.
void BuildBranches(CODListModel& m, std::vector<ODLCTreeNode*>* branches)
{
    for (int top = 0; top < 8; ++top) {
        ODLCTreeNode* node = m.InsertTreeItem(("b" + std::to_string(top)).c_str(), ODLC_ROOT, ODLC_LAST);
        branches->push_back(node);
        for (int c = 0; c < 3; ++c) {
            const uintptr_t under = reinterpret_cast<uintptr_t>(node);
            ODLCTreeNode* child = m.InsertTreeItem(("c" + std::to_string(c)).c_str(), under, ODLC_LAST);
            m.InsertTreeItem("leaf", reinterpret_cast<uintptr_t>(child), ODLC_LAST);
            branches->push_back(child);
        }
        m.Expand(node, top % 3 == 0 ? 0 : 1);
    }
}

struct ExpandAllCase {
    const char* name;
    int code;
    int maxDepth;
};

class ListExpandAll : public ListTreeRenumber, public ::testing::WithParamInterface<ExpandAllCase> {};

// Opening or closing a whole tree at once ends as opening or closing its nodes one by one: the same
// rows shown, the focus on the same row, the same rows selected.
TEST_P(ListExpandAll, EndsAsNodeByNode)
{
    CODListModel byNode;
    byNode.SetListStyle(ODLCS_TREELINES);
    byNode.InsertColumn(0, ODLCColumn{});
    std::vector<ODLCTreeNode*> ours;
    std::vector<ODLCTreeNode*> theirs;
    BuildBranches(m, &ours);
    BuildBranches(byNode, &theirs);
    for (CODListModel* list : {&m, &byNode}) {
        list->Expand(list == &m ? ours[5] : theirs[5], 1);
        list->SelectRange(7, 7, true, true, false, false);
        list->SelectRange(3, 3, true, true, false, false);
    }
    const ExpandAllCase& c = GetParam();
    ASSERT_TRUE(m.ExpandAll(m.Root(), c.code, c.maxDepth));
    // Node by node, parents before children, as the one-by-one walk goes.
    std::vector<ODLCTreeNode*> stack;
    for (ODLCTreeNode* n = byNode.Root()->firstChild; n; n = n->nextSibling)
        stack.push_back(n);
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        ODLCTreeNode* n = stack.back();
        stack.pop_back();
        if (!n->firstChild || (c.maxDepth >= 0 && n->depth > c.maxDepth))
            continue;
        ASSERT_TRUE(byNode.Expand(n, c.code));
        std::vector<ODLCTreeNode*> children;
        for (ODLCTreeNode* k = n->firstChild; k; k = k->nextSibling)
            children.push_back(k);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    std::vector<std::string> shown;
    std::vector<std::string> shownByNode;
    for (int p = 0; p < m.GetItemCount(); ++p)
        shown.push_back(m.GetItemText(p, 0));
    for (int p = 0; p < byNode.GetItemCount(); ++p)
        shownByNode.push_back(byNode.GetItemText(p, 0));
    EXPECT_EQ(shown, shownByNode);
    EXPECT_EQ(m.GetFocusRow(), byNode.GetFocusRow());
    EXPECT_EQ(m.SelectedRows(), byNode.SelectedRows());
}

INSTANTIATE_TEST_SUITE_P(Cases, ListExpandAll,
                         ::testing::Values(ExpandAllCase{"OpenAll", 1, -1}, ExpandAllCase{"CloseAll", 0, -1},
                                           ExpandAllCase{"OpenTopLevel", 1, 1}, ExpandAllCase{"CloseTopLevel", 0, 1}),
                         [](const ::testing::TestParamInfo<ExpandAllCase>& info) { return std::string(info.param.name); });

// Siblings that compare equal keep the order they were inserted in, sorting either way.
TEST_F(ListTreeRenumber, SortKeepsEqualSiblingsInTheirOrder)
{
    ODLCTreeNode* parent = m.InsertTreeItem("p", ODLC_ROOT, ODLC_LAST);
    const uintptr_t under = reinterpret_cast<uintptr_t>(parent);
    std::vector<ODLCTreeNode*> made;
    for (const char* text : {"b", "a", "c", "a", "b", "a"})
        made.push_back(m.InsertTreeItem(text, under, ODLC_LAST));
    m.Expand(parent, 1);
    auto children = [&] {
        std::vector<int> at;
        for (ODLCTreeNode* n = parent->firstChild; n; n = n->nextSibling)
            at.push_back(int(std::find(made.begin(), made.end(), n) - made.begin()));
        return at;
    };
    ASSERT_TRUE(m.SortRows(0, true));
    EXPECT_EQ(children(), (std::vector<int>{1, 3, 5, 0, 4, 2}));
    ASSERT_TRUE(m.SortRows(0, false));
    EXPECT_EQ(children(), (std::vector<int>{2, 0, 4, 1, 3, 5}));
}

// ---- Sorting ----

// A model whose rule compares every pair by asking the cells each time.
class CPairwiseModel : public CODListModel {
public:
    int CompareCells(int rowA, int colA, int rowB, int colB) override
    {
        return CODListModel::CompareCells(rowA, colA, rowB, colB);
    }
};

// Rows of texts, empty texts, no texts, checks and images, as a plain list and as a tree: sorted
// either way, the list's own rule puts them where comparing each pair afresh puts them.
TEST(ListSortKeys, SortAsComparingEachPair)
{
    for (const uint32_t style : {uint32_t(0), ODLCS_TREELINES}) {
        CODListModel keyed;
        CPairwiseModel pairwise;
        CPicks pick(3);
        std::vector<ODLCTreeNode*> keyedNodes;
        std::vector<ODLCTreeNode*> pairwiseNodes;
        for (CODListModel* m : {static_cast<CODListModel*>(&keyed), static_cast<CODListModel*>(&pairwise)}) {
            m->SetListStyle(style);
            m->InsertColumn(0, ODLCColumn{});
        }
        for (int i = 0; i < 300; ++i) {
            ODLCItem item;
            const int kind = pick.Below(4);
            const std::string text = kind == 0 ? "" : "t" + std::to_string(pick.Below(40));
            item.mask = (kind < 3 ? ODLCIF_TEXT : 0) | ODLCIF_CHECK | ODLCIF_IMAGE;
            item.pszText = const_cast<char*>(text.c_str());
            item.nCheck = pick.Below(4) - 1;
            item.iImage = pick.Below(5) - 1;
            const int parentAt = style ? pick.Below(int(keyedNodes.size()) + 1) - 1 : -1;
            for (CODListModel* m : {static_cast<CODListModel*>(&keyed), static_cast<CODListModel*>(&pairwise)}) {
                if (style == 0) {
                    item.iItem = m->GetItemCount();
                    ASSERT_GE(m->InsertItem(&item), 0);
                    continue;
                }
                std::vector<ODLCTreeNode*>& nodes = m == &keyed ? keyedNodes : pairwiseNodes;
                const uintptr_t parent = parentAt < 0 ? ODLC_ROOT : reinterpret_cast<uintptr_t>(nodes[size_t(parentAt)]);
                ODLCTreeNode* node = m->InsertTreeItem(&item, parent, ODLC_LAST, -1);
                ASSERT_NE(node, nullptr);
                nodes.push_back(node);
                m->Expand(node, 1);
            }
        }
        for (const bool ascending : {true, false}) {
            ASSERT_TRUE(keyed.SortRows(0, ascending));
            ASSERT_TRUE(pairwise.SortRows(0, ascending));
            EXPECT_EQ(keyed.GetRowOrder(), pairwise.GetRowOrder()) << "style " << style << " ascending " << ascending;
        }
    }
}

}  // namespace

// ---- Finding a row in a long sorted list ----

struct LongFindCase {
    const char* name;
    uint32_t flags;
    const char* text;
    int start;  // a position, or -2
};

class ListLongFind : public ListRenumberTest, public ::testing::WithParamInterface<LongFindCase> {};

// Past the first few thousand positions a search tests the rows in their own order; the answer is
// still the first match in display order from the start: each case against a walk of the shown
// texts.
TEST_P(ListLongFind, AnswersAsAWalkOfTheShownTexts)
{
    const LongFindCase& c = GetParam();
    m.SetListStyle(ODLCS_TOPROW);
    Fill(12000);
    ASSERT_TRUE(m.SortRows(0, false));
    ODLCItem top;
    top.iItem = -1;
    top.mask = ODLCIF_TEXT;
    top.pszText = const_cast<char*>("r1");
    ASSERT_TRUE(m.SetItem(&top));
    const int count = m.GetItemCount();
    auto matches = [&](int pos) {
        const std::string text = m.GetItemText(pos, 0);
        return (c.flags & ODLCFI_PARTIAL) ? text.rfind(c.text, 0) == 0 : text == c.text;
    };
    const int step = (c.flags & ODLCFI_BACKWARD) ? -1 : 1;
    const bool wrap = (c.flags & ODLCFI_WRAP) != 0;
    int expected = -2;
    for (int k = 1; k <= count + 1; ++k) {
        int pos = (c.start == -2 ? (step > 0 ? -2 : count) : c.start) + k * step;
        if (pos >= count || pos < -1) {
            if (!wrap)
                break;
            pos = step > 0 ? pos - count - 1 : pos + count + 1;
        }
        if (pos == c.start)
            break;
        if (matches(pos)) {
            expected = pos;
            break;
        }
    }
    ODLCFindInfo info;
    info.flags = ODLCFI_TEXT | c.flags;
    info.text = c.text;
    EXPECT_EQ(m.FindItem(&info, 0, c.start), expected);
    if (c.start == -2 && !(c.flags & ODLCFI_PARTIAL)) {
        EXPECT_NE(expected, -2) << "the case should find its row";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListLongFind,
    ::testing::Values(LongFindCase{"DeepFromTheTop", 0, "r5", -2},
                      LongFindCase{"BackwardFromTheEnd", ODLCFI_BACKWARD, "r9999", -2},
                      LongFindCase{"PrefixPastTheMiddle", ODLCFI_PARTIAL, "r10", 6000},
                      LongFindCase{"PrefixWrappingToTheTopRow", ODLCFI_PARTIAL | ODLCFI_WRAP, "r1", 11990},
                      LongFindCase{"BackwardWrapping", ODLCFI_BACKWARD | ODLCFI_WRAP, "r11999", 100},
                      LongFindCase{"NothingMatches", ODLCFI_WRAP, "r12000", 7000},
                      LongFindCase{"NothingAfterTheStart", 0, "r9999", 9000}),
    [](const ::testing::TestParamInfo<LongFindCase>& info) { return std::string(info.param.name); });

// ---- Where a row's selection is read ----

struct DoorCase {
    const char* name;
    bool sorted;
    bool moved;   // one row moved down, so the order is no longer the rows' own
    bool topRow;  // the extra top row shown and selected
};

class ListSelectionDoors : public ListRenumberTest, public ::testing::WithParamInterface<DoorCase> {};

// The row state, the item, the list of selected positions and the walk from one selected row to
// the next all agree on which rows are selected, after a span, single rows, a toggle and a clear.
TEST_P(ListSelectionDoors, EveryWayOfAskingAgrees)
{
    const DoorCase& c = GetParam();
    m.SetListStyle(c.topRow ? ODLCS_TOPROW : 0);
    Fill(6000);
    if (c.sorted) {
        ASSERT_TRUE(m.SortRows(0, false));
    }
    if (c.moved) {
        ASSERT_TRUE(m.MoveRowDown(3));
    }
    auto check = [&](const std::vector<int>& expected, const char* when) {
        SCOPED_TRACE(when);
        std::vector<int> byState;
        std::vector<int> byItem;
        for (int pos = c.topRow ? -1 : 0; pos < m.GetItemCount(); ++pos) {
            if (m.GetRowState(pos) & ODLCIS_SELECTED)
                byState.push_back(pos);
            ODLCItem item;
            item.iItem = pos;
            ASSERT_TRUE(m.GetItem(&item));
            if (item.state & ODLCIS_SELECTED)
                byItem.push_back(pos);
        }
        std::vector<int> listed(size_t(m.GetItemCount()) + 2);
        listed.resize(size_t(m.GetSelectedItems(listed.data(), int(listed.size()))));
        std::vector<int> walked;
        for (int pos = m.GetFirstSelected(); pos != -2; pos = m.GetNextSelected(pos))
            walked.push_back(pos);
        EXPECT_EQ(byState, expected);
        EXPECT_EQ(byItem, expected);
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(walked, expected);
    };
    m.SelectRange(10, 5009, true, false, false, false);
    std::vector<int> expected;
    for (int pos = 10; pos <= 5009; ++pos)
        expected.push_back(pos);
    check(expected, "a span");
    m.SelectRange(5008, 5020, true, true, true, false);  // toggles 5008 and 5009 off, 5010..5020 on
    expected.erase(expected.end() - 2, expected.end());
    for (int pos = 5010; pos <= 5020; ++pos)
        expected.push_back(pos);
    if (c.topRow) {
        m.SelectRow(-1, true);
        expected.insert(expected.begin(), -1);
    }
    check(expected, "a toggle and the top row");
    m.SelectAll();
    expected.clear();
    for (int pos = 0; pos < m.GetItemCount(); ++pos)
        expected.push_back(pos);
    check(expected, "every row");
    m.ClearSelection();
    check({}, "cleared");
}

INSTANTIATE_TEST_SUITE_P(Cases, ListSelectionDoors,
                         ::testing::Values(DoorCase{"Plain", false, false, false}, DoorCase{"Sorted", true, false, false},
                                           DoorCase{"Moved", false, true, false},
                                           DoorCase{"SortedWithTopRow", true, false, true},
                                           DoorCase{"PlainWithTopRow", false, false, true}),
                         [](const ::testing::TestParamInfo<DoorCase>& info) { return std::string(info.param.name); });
