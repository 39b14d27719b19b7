// The list model's rows and columns through runs of changes: rows deleted or inserted one by one
// walking through the list (every tenth from either end, at the top while the end goes, at both
// ends and the middle), before and after the display order was changed, and columns added at the
// end, in front or between others. Each step is checked against a plain copy kept beside it.

#include "odctrl/controls/ODListModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class ListChangesTest : public ::testing::Test {
protected:
    void SetUp() override { m.InsertColumn(0, ODLCColumn{}); }
    void Fill(int rows)
    {
        for (int i = 0; i < rows; ++i)
            ASSERT_GE(m.InsertItem(("r" + std::to_string(i)).c_str(), -1, -1, -1), 0);
    }
    // The selected rows' texts in their selection order.
    std::vector<std::string> SelectedTexts()
    {
        std::vector<std::string> out;
        for (int row : m.SelectedRows())
            out.push_back(m.GetItemText(m.RowToPosition(row), 0));
        return out;
    }

    CODListModel m;
};

// ---- Runs of changes walking through a list ----

struct WalkStep {
    char op;  // 'i' insert at, 'd' delete at, 'u' move up, 's' select, 'o' reverse the order, 'e' empty
    int at;
};

struct WalkCase {
    const char* name;
    int rows;
    std::vector<WalkStep> (*steps)(int rows);
};

std::vector<WalkStep> EveryTenthFromTheLast(int rows)
{
    std::vector<WalkStep> out{{'s', 3}, {'s', rows - 1}, {'s', 40}};
    for (int i = (rows - 1) / 10 * 10; i >= 0; i -= 10)
        out.push_back({'d', i});
    return out;
}

std::vector<WalkStep> EveryTenthFromTheFirst(int rows)
{
    std::vector<WalkStep> out{{'s', 25}, {'s', 0}};
    for (int i = 0; i < rows * 9 / 10; i += 9)
        out.push_back({'d', i});
    return out;
}

std::vector<WalkStep> InsertAtTheTopDeleteAtTheEnd(int rows)
{
    std::vector<WalkStep> out{{'s', rows / 2}};
    for (int i = 0; i < rows; ++i) {
        out.push_back({'i', 0});
        out.push_back({'d', rows});  // the row that was last before the insert
    }
    return out;
}

// Each change at the other end from the last, and rows inserted in the middle while the array
// is full.
std::vector<WalkStep> BothEndsAndTheMiddle(int rows)
{
    std::vector<WalkStep> out{{'s', 1}, {'s', rows - 2}};
    int count = rows;
    for (int i = 0; i < rows; ++i) {
        out.push_back({'i', i % 2 == 0 ? 0 : count});
        out.push_back({'i', count / 2 + 1});
        count += 2;
        out.push_back({'d', i % 2 == 0 ? count - 1 : 0});
        --count;
    }
    return out;
}

// The order no longer follows the rows (one row moved, or the whole order reversed), then the
// same walk and inserts.
std::vector<WalkStep> AfterAChangedOrder(const std::vector<WalkStep>& change, int rows)
{
    std::vector<WalkStep> out = change;
    for (const WalkStep& s : EveryTenthFromTheLast(rows))
        out.push_back(s);
    out.push_back({'i', 3});
    out.push_back({'i', 0});
    return out;
}

std::vector<WalkStep> AfterAMove(int rows)
{
    return AfterAChangedOrder({{'s', 4}, {'u', 5}}, rows);
}

std::vector<WalkStep> AfterANewOrder(int rows)
{
    return AfterAChangedOrder({{'o', 0}}, rows);
}

// Emptied after a move: the new rows follow their own index again.
std::vector<WalkStep> RefilledAfterEmptying(int rows)
{
    std::vector<WalkStep> out{{'u', 2}, {'e', 0}};
    for (int i = 0; i < rows; ++i)
        out.push_back({'i', i % 3 == 0 ? 0 : i});
    out.push_back({'s', 2});
    for (int i = rows - 1; i >= 0; i -= 7)
        out.push_back({'d', i});
    return out;
}

// Inserts and deletes each far from the one before, over a list long enough to spread its rows
// over many blocks of the row array, with rows selected on the way.
std::vector<WalkStep> FarApart(int rows)
{
    std::vector<WalkStep> out{{'s', rows / 2}, {'s', 7}};
    int count = rows;
    for (int k = 1; k <= rows; ++k) {
        out.push_back({'i', int((long long)k * 48271 % (count + 1))});
        ++count;
        if (k % 3 == 0) {
            out.push_back({'d', int((long long)k * 69621 % count)});
            --count;
        }
        if (k % 50 == 0)
            out.push_back({'s', int((long long)k * 16807 % count)});
    }
    return out;
}

std::vector<WalkStep> FarApartAfterANewOrder(int rows)
{
    std::vector<WalkStep> out{{'o', 0}};
    for (const WalkStep& s : FarApart(rows))
        out.push_back(s);
    return out;
}

class ListWalk : public ListChangesTest, public ::testing::WithParamInterface<WalkCase> {};

// Each step beside a plain copy of the rows as shown: the texts and data at each position, the
// reverse map, the selection in its order, and the focus.
TEST_P(ListWalk, MatchesAPlainCopyAfterEachStep)
{
    const WalkCase& c = GetParam();
    std::vector<std::string> shown;
    std::vector<std::string> selected;
    int made = 0;
    auto insert = [&](int at) {
        const std::string text = "w" + std::to_string(made++);
        ODLCItem item;
        item.mask = ODLCIF_TEXT | ODLCIF_PARAM;
        item.iItem = at;
        item.pszText = const_cast<char*>(text.c_str());
        item.lParam = uint32_t(made);
        ASSERT_GE(m.InsertItem(&item), 0);
        shown.insert(shown.begin() + at, text);  // a new row shows at its index, ordered or not
    };
    for (int i = 0; i < c.rows; ++i)
        insert(i);
    m.SetFocusRow(c.rows / 3);
    std::string focus = shown[size_t(c.rows / 3)];
    int step = 0;
    for (const WalkStep& s : c.steps(c.rows)) {
        const int count = int(shown.size());
        if (s.op == 'i') {
            insert(s.at);
        } else if (s.op == 'd') {
            ASSERT_EQ(m.DeleteItem(s.at), 1) << "step " << step;
            const std::string gone = shown[size_t(s.at)];
            shown.erase(shown.begin() + s.at);
            selected.erase(std::remove(selected.begin(), selected.end(), gone), selected.end());
            if (gone == focus && !shown.empty())
                focus = shown[size_t(std::min(s.at, int(shown.size()) - 1))];
        } else if (s.op == 'u') {
            ASSERT_TRUE(m.MoveRowUp(s.at));
            std::swap(shown[size_t(s.at)], shown[size_t(s.at - 1)]);
        } else if (s.op == 's') {
            m.SelectRow(s.at, true);  // the focus goes with it; a row selected already keeps its place
            if (std::find(selected.begin(), selected.end(), shown[size_t(s.at)]) == selected.end())
                selected.push_back(shown[size_t(s.at)]);
            focus = shown[size_t(s.at)];
        } else if (s.op == 'o') {
            std::vector<int> order(m.GetRowOrder().rbegin(), m.GetRowOrder().rend());
            ASSERT_TRUE(m.SetRowOrder(order));
            std::reverse(shown.begin(), shown.end());
        } else {
            ASSERT_EQ(m.DeleteAllItems(), 1);
            shown.clear();
            selected.clear();
            focus.clear();
        }
        ASSERT_EQ(m.GetItemCount(), int(shown.size())) << "step " << step << " of " << count;
        for (int p = 0; p < m.GetItemCount(); ++p) {
            ASSERT_EQ(m.GetItemText(p, 0), shown[size_t(p)]) << "step " << step << " position " << p;
            ASSERT_EQ(m.GetItemData(p), uint32_t(std::stoi(shown[size_t(p)].substr(1)) + 1)) << "step " << step;
            ASSERT_EQ(m.RowToPosition(m.PositionToRow(p)), p) << "step " << step;
        }
        ASSERT_EQ(SelectedTexts(), selected) << "step " << step;
        if (!focus.empty() && m.GetFocusRow() >= 0) {
            ASSERT_EQ(m.GetItemText(m.GetFocusRow(), 0), focus) << "step " << step;
        }
        ++step;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ListWalk,
                         ::testing::Values(WalkCase{"EveryTenthFromTheLast", 205, EveryTenthFromTheLast},
                                           WalkCase{"EveryTenthFromTheFirst", 200, EveryTenthFromTheFirst},
                                           WalkCase{"InsertAtTheTopDeleteAtTheEnd", 60, InsertAtTheTopDeleteAtTheEnd},
                                           WalkCase{"BothEndsAndTheMiddle", 40, BothEndsAndTheMiddle},
                                           WalkCase{"AfterAMove", 120, AfterAMove},
                                           WalkCase{"AfterANewOrder", 120, AfterANewOrder},
                                           WalkCase{"RefilledAfterEmptying", 50, RefilledAfterEmptying},
                                           WalkCase{"FarApart", 700, FarApart},
                                           WalkCase{"FarApartAfterANewOrder", 400, FarApartAfterANewOrder}),
                         [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

// ---- Columns ----

struct ColumnStep {
    bool insert;  // insert a column at `at`, or delete the column at `at`
    int at;
};

struct ColumnCase {
    const char* name;
    std::vector<ColumnStep> steps;
};

class ListColumns : public ListChangesTest, public ::testing::WithParamInterface<ColumnCase> {};

// Rows (and the extra top row) whose every cell holds its own text keep each cell in its column
// as columns are added at the end, in front, between others and taken away; a new column's cells
// are empty.
TEST_P(ListColumns, EveryCellStaysInItsColumn)
{
    std::vector<std::vector<std::string>> cells(5);  // [row][column], the top row last
    Fill(4);
    auto at = [&](size_t row) { return row < 4 ? int(row) : -1; };
    for (size_t r = 0; r < cells.size(); ++r) {
        cells[r].push_back("c" + std::to_string(r));
        ASSERT_TRUE(m.SetItemText(at(r), 0, cells[r][0].c_str()));
    }
    int made = 0;
    for (const ColumnStep& s : GetParam().steps) {
        if (s.insert) {
            ASSERT_EQ(m.InsertColumn(s.at, ODLCColumn{}), s.at);
            for (size_t r = 0; r < cells.size(); ++r) {
                cells[r].insert(cells[r].begin() + s.at, "");
                // Every other new column gets text at once, so that later steps move filled cells.
                if (made % 2 == 0) {
                    cells[r][size_t(s.at)] = "n" + std::to_string(made) + "." + std::to_string(r);
                    ASSERT_TRUE(m.SetItemText(at(r), s.at, cells[r][size_t(s.at)].c_str()));
                }
            }
            ++made;
        } else {
            ASSERT_TRUE(m.DeleteColumnRecord(s.at));
            for (auto& row : cells)
                row.erase(row.begin() + s.at);
        }
        ASSERT_EQ(m.GetColumnCount(), int(cells[0].size()));
        for (size_t r = 0; r < cells.size(); ++r)
            for (int c = 0; c < m.GetColumnCount(); ++c)
                ASSERT_EQ(m.GetItemText(at(r), c), cells[r][size_t(c)]) << "row " << at(r) << " column " << c;
        ASSERT_EQ(m.GetItemText(0, m.GetColumnCount()), "");  // no cell past the last column
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListColumns,
    ::testing::Values(ColumnCase{"Appended", {{true, 1}, {true, 2}, {true, 3}}},
                      ColumnCase{"InFront", {{true, 0}, {true, 0}, {true, 1}}},
                      ColumnCase{"AppendedAfterADelete", {{true, 1}, {true, 2}, {false, 0}, {true, 2}, {true, 3}}},
                      ColumnCase{"BetweenThenAppended", {{true, 1}, {true, 1}, {true, 3}, {false, 3}, {true, 3}}}),
    [](const ::testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

} // namespace
