// A long list box of rows of their own heights, changed anywhere (rows put in at their sorted
// places or anywhere, deleted far apart, selected and unselected, renamed, sorted, every row
// selected and then one clicked), against a plain list of its rows: each row's text, data,
// height and selection, the selected rows, the first selected row and a find stay what the plain
// list says.

#include "odctrl/controls/ODListBox.h"

#include "host/afx/WinApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

class CHeightsByData : public CODListBox {
protected:
    // Heights run from 10 to 16: data 9 gives 12. The height hangs on the data alone, so a row
    // must keep it wherever it moves.
    void MeasureItem(MEASUREITEMSTRUCT* mis) override { mis->itemHeight = 10 + mis->itemData % 7; }
};

// What the list should hold for one row. The height is left out because it follows from the data.
struct ModelRow {
    std::string text;
    DWORD data = 0;
    bool selected = false;
};

class ListBoxRowsModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr,
                                      nullptr));
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_EXTENDEDSEL | LBS_OWNERDRAWVARIABLE,
                                  RECT{0, 0, 120, 120}, &m_parent, 11));
    }
    void TearDown() override { m_parent.DestroyWindow(); }

    // A linear congruential generator that wraps at 32 bits; the low 8 bits are dropped because
    // they repeat in short cycles. The fixed seed makes a failing step come back on the next run.
    // With n of 0 it returns 0 instead of dividing, though the seed still moves on.
    uint32_t Next(uint32_t n)
    {
        m_seed = m_seed * 1103515245u + 12345u;
        return n == 0 ? 0 : (m_seed >> 8) % n;
    }
    void Insert(int at, const std::string& text, DWORD data)
    {
        const ODLISTITEM item{0, const_cast<char*>(text.c_str()), data, 0, OD_LIF_TEXT, -1, 0};
        ASSERT_GE(m_list.InsertItem(at, &item), 0);
        m_rows.insert(m_rows.begin() + at, ModelRow{text, data, false});
    }
    // Gives the first place whose text is not less, so an equal text goes in before the one
    // already there, and the row count when all are less. The order is that of strings, not
    // numbers: "row 100" comes before "row 20".
    int SortedPlace(const std::string& text) const
    {
        return int(std::lower_bound(m_rows.begin(), m_rows.end(), text,
                                    [](const ModelRow& r, const std::string& t) { return r.text < t; }) -
                   m_rows.begin());
    }
    // A failed ASSERT leaves only this helper, so the calling test goes on; the step and row in
    // the message tell which failure came first.
    void ExpectRow(int i, int step)
    {
        CString text;
        m_list.GetText(i, text);
        const ModelRow& row = m_rows[size_t(i)];
        ASSERT_EQ(std::string(text.GetString()), row.text) << "step " << step << " row " << i;
        ASSERT_EQ(m_list.GetItemData(i), row.data) << "step " << step << " row " << i;
        ASSERT_EQ(m_list.GetItemHeight(i), int(10 + row.data % 7)) << "step " << step << " row " << i;
        ASSERT_EQ(m_list.GetSel(i), row.selected ? 1 : 0) << "step " << step << " row " << i;
    }
    void ExpectSelection(int step)
    {
        std::vector<int> selected;
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].selected)
                selected.push_back(int(i));
        // One slot more than there are rows, filled with -7, which is no row's index: an entry
        // counted but not written shows up as a mismatch. A negative result is treated as no rows.
        std::vector<int> got(m_rows.size() + 1, -7);
        const int n = m_list.GetSelItems(int(got.size()), got.data());
        got.resize(size_t(std::max(n, 0)));
        ASSERT_EQ(got, selected) << "step " << step;
        ASSERT_EQ(m_list.GetSelCount(), int(selected.size())) << "step " << step;
        // The current selection is expected to be the lowest selected row, whichever was selected
        // last.
        ASSERT_EQ(m_list.GetCurSel(), selected.empty() ? LB_ERR : selected[0]) << "step " << step;
    }
    void ExpectAll(int step)
    {
        ASSERT_EQ(m_list.GetCount(), int(m_rows.size())) << "step " << step;
        int top = 0;
        for (int i = 0; i < int(m_rows.size()); ++i) {
            ExpectRow(i, step);
            RECT r{};
            m_list.GetItemRect(i, &r, TRUE);
            // Each top must be the sum of the heights above it: data 0, 1 and 2 put the tops at 0,
            // 10 and 21. This catches a stale offset that a check of single heights would miss.
            ASSERT_EQ(r.top, top) << "step " << step << " row " << i;
            top += int(10 + m_rows[size_t(i)].data % 7);
        }
        ExpectSelection(step);
    }

    CWnd m_parent;
    CHeightsByData m_list;
    std::vector<ModelRow> m_rows;
    uint32_t m_seed = 2024;
};

TEST_F(ListBoxRowsModelTest, RowsChangedAnywhereKeepTheirTextsHeightsAndSelection)
{
    // Counts the inserts and serves as each new row's data, so no two rows share data and a row
    // can be told from another with the same text.
    int made = 0;
    for (int step = 0; step < 6000; ++step) {
        const int count = int(m_rows.size());
        const uint32_t op = Next(100);
        const std::string text = "row " + std::to_string(Next(100000) * 10 + uint32_t(made % 10));
        // In the first 3000 steps 55 in 100 operations insert and 20 delete, so the list grows;
        // after that 30 insert and 45 delete, so it shrinks. Below two rows it always inserts,
        // which leaves the other branches a row to pick.
        if (op < (step < 3000 ? 55u : 30u) || count < 2) {
            // At its sorted place, at either end or anywhere.
            const int anywhere = int(Next(uint32_t(count) + 1));
            const int at = op % 4 == 0 ? SortedPlace(text) : (op % 4 == 1 ? 0 : (op % 4 == 2 ? count : anywhere));
            Insert(at, text, DWORD(made++));
        } else if (op < 75) {
            // One value of op in five deletes the last row, the others a random one.
            const int at = op % 5 == 0 ? count - 1 : int(Next(uint32_t(count)));
            ASSERT_EQ(m_list.DeleteString(at), count - 1);
            m_rows.erase(m_rows.begin() + at);
        } else if (op < 92) {
            const int at = int(Next(uint32_t(count)));
            const bool select = Next(3) != 0;
            ASSERT_EQ(m_list.SetSel(at, select), 0);
            m_rows[size_t(at)].selected = select;
        } else if (op < 97) {
            // A rename leaves the row where it is, even out of order, and must not touch its data,
            // height or selection.
            const int at = int(Next(uint32_t(count)));
            m_list.SetItemText(at, text.c_str());
            m_rows[size_t(at)].text = text;
        } else if (op < 98) {
            m_list.SortItems(nullptr);
            // Equal texts may come in either order: the rows must be the same rows, in the order
            // of their texts.
            std::vector<ModelRow> sorted;
            for (int i = 0; i < count; ++i) {
                ODLISTITEM item{};
                ASSERT_TRUE(m_list.GetItem(i, &item));
                sorted.push_back(ModelRow{item.text, item.data, (item.state & OD_LIS_SELECTED) != 0});
            }
            // Sorting both sides by text, data and selection compares them without regard to
            // order: a row lost, doubled or parted from its data or selection fails here.
            auto key = [](const ModelRow& r) { return std::make_tuple(r.text, r.data, r.selected); };
            ASSERT_TRUE(std::is_sorted(sorted.begin(), sorted.end(),
                                       [](const ModelRow& a, const ModelRow& b) { return a.text < b.text; }));
            std::vector<std::tuple<std::string, DWORD, bool>> before, after;
            for (const ModelRow& r : m_rows)
                before.push_back(key(r));
            for (const ModelRow& r : sorted)
                after.push_back(key(r));
            std::sort(before.begin(), before.end());
            std::sort(after.begin(), after.end());
            ASSERT_EQ(after, before) << "step " << step;
            // Takes over the list's own order of equal texts, which the model could not foresee;
            // the later checks by index depend on it.
            m_rows = sorted;
            // Sorted again, the rows are found in order and none moves.
            m_list.SortItems(nullptr);
            for (int i = 0; i < count; ++i)
                ExpectRow(i, step);
        } else {
            // Every row selected, then one left selected.
            for (int i = 0; i < count; ++i)
                m_list.SetSel(i, TRUE);
            const int keep = int(Next(uint32_t(count)));
            for (int i = 0; i < count; ++i)
                m_list.SetSel(i, i == keep);
            for (int i = 0; i < count; ++i)
                m_rows[size_t(i)].selected = i == keep;
        }
        ASSERT_EQ(m_list.GetCount(), int(m_rows.size())) << "step " << step;
        // Three random rows keep each step cheap; the full comparison runs every 200 steps and
        // whenever op is 97 or more, which takes in the sorts and the select-all runs.
        for (int k = 0; k < 3 && !m_rows.empty(); ++k)
            ExpectRow(int(Next(uint32_t(m_rows.size()))), step);
        // The text comes from a row in the model, so the find must succeed, and with duplicates it
        // must give the first of them.
        const std::string& sought = m_rows[size_t(Next(uint32_t(m_rows.size())))].text;
        const auto first =
            std::find_if(m_rows.begin(), m_rows.end(), [&](const ModelRow& r) { return r.text == sought; });
        ASSERT_EQ(m_list.FindStringExact(-1, sought.c_str()), int(first - m_rows.begin())) << "step " << step;
        if (step % 200 == 0 || op >= 97)
            ExpectAll(step);
    }
    // Step -1 marks the check after the last step in failure messages.
    ExpectAll(-1);
}

}  // namespace
