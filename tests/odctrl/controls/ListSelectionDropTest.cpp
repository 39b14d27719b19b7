// A click on one row of a long list whose rows are all selected (in their own order, sorted, or
// owner data): every other row hears -2051 and, unless it vetoes, -2052, in the order the rows
// were selected; the vetoed rows stay selected in that order and the row clicked joins them.
// Checked against a plain copy of the selection taken before the click.

#include "odctrl/controls/ODListModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

struct DropCase {
    const char* name;
    uint32_t style;
    bool sorted;
};

class ListSelectionDrop : public ::testing::TestWithParam<DropCase> {};

TEST_P(ListSelectionDrop, EveryOtherRowIsAskedAndToldInSelectionOrder)
{
    const DropCase& c = GetParam();
    CODListModel m;
    m.SetListStyle(c.style);
    m.InsertColumn(0, ODLCColumn{});
    const int rows = 4000;
    if (c.style & ODLCS_OWNERDATA) {
        m.SetItemCount(rows);
    } else {
        for (int i = 0; i < rows; ++i)
            ASSERT_GE(m.InsertItem(("r" + std::to_string(i * 7919 % rows + 100000)).c_str(), -1, -1, -1), 0);
    }
    if (c.sorted) {
        ASSERT_TRUE(m.SortRows(0, false));
    }
    // Selected in an order of their own: every third row first, then the rest.
    for (int pass = 0; pass < 2; ++pass)
        for (int pos = 0; pos < rows; ++pos)
            if ((pos % 3 == 0) == (pass == 0))
                m.SelectRange(pos, pos, true, true, false, false);
    const std::vector<int> before = m.SelectedRows();
    ASSERT_EQ(int(before.size()), rows);
    const int clicked = rows / 2 + 1;
    const int clickedRow = m.PositionToRow(clicked);
    std::vector<std::pair<int, int>> heard;  // code, row
    m.m_notify = [&](ODLCNotify& n) -> long {
        if (n.code != -2051 && n.code != -2052)
            return 0;
        const int row = m.PositionToRow(n.row);
        heard.emplace_back(n.code, row);
        EXPECT_EQ(n.state & ODLCIS_SELECTED, 0u) << "the new state has lost its selection";
        // While it is asked the row is still selected; once told, no longer.
        EXPECT_EQ((m.GetRowState(n.row) & ODLCIS_SELECTED) != 0, n.code == -2051) << "row " << row;
        return n.code == -2051 && row % 11 == 0 ? 1 : 0;  // every eleventh row keeps its selection
    };
    m.SelectRange(clicked, clicked, true, false, false, true);
    m.m_notify = nullptr;

    std::vector<std::pair<int, int>> expectedHeard;
    std::vector<int> expectedAfter;  // the row clicked keeps its first place among those kept
    for (int row : before) {
        if (row != clickedRow)
            expectedHeard.emplace_back(-2051, row);
        if (row == clickedRow || row % 11 == 0)
            expectedAfter.push_back(row);
        else
            expectedHeard.emplace_back(-2052, row);
    }
    EXPECT_EQ(heard, expectedHeard);
    EXPECT_EQ(m.SelectedRows(), expectedAfter);
    for (int pos = 0; pos < rows; ++pos) {
        const int row = m.PositionToRow(pos);
        const bool selected = row == clickedRow || row % 11 == 0;
        ASSERT_EQ((m.GetRowState(pos) & ODLCIS_SELECTED) != 0, selected) << "position " << pos;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ListSelectionDrop,
                         ::testing::Values(DropCase{"Plain", 0, false}, DropCase{"Sorted", 0, true},
                                           DropCase{"OwnerData", ODLCS_OWNERDATA, false}),
                         [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

}  // namespace
