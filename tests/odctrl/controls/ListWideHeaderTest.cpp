// A list whose header holds many columns: columns added after the others, and one whose index is
// among theirs, show in header order with their widths, each header item names its column, and a
// point in each cell hits that cell.

#include "tests/odctrl/controls/ListFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ListWideHeaderTest : public CListFixture {};

struct WideCase {
    const char* name;
    int columns;
    int insertedAt;  // a column put among the others after they were added; -1 none
};

class ListWideHeader : public ListWideHeaderTest, public ::testing::WithParamInterface<WideCase> {};

TEST_P(ListWideHeader, EachCellIsWhereItsColumnShows)
{
    const WideCase& c = GetParam();
    ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 9, 0));
    std::vector<std::string> titles;
    for (int i = 0; i < c.columns; ++i) {
        titles.push_back("c" + std::to_string(i));
        ASSERT_EQ(m_list.InsertColumn(i, titles.back().c_str(), 10 + i % 7), i);
    }
    if (c.insertedAt >= 0) {
        ASSERT_EQ(m_list.InsertColumn(c.insertedAt, "among", 9), c.insertedAt);
        titles.push_back("among");  // shown after the others, whatever its index
    }
    m_list.InsertItem("row");
    ListPump();
    ASSERT_EQ(m_list.GetShownColumnCount(), int(titles.size()));
    int total = 0;
    for (int hp = 0; hp < m_list.GetShownColumnCount(); ++hp) {
        const int col = m_list.GetColumnAtHeaderPos(hp);
        ASSERT_GE(col, 0);
        EXPECT_EQ(m_list.Model().GetColumn(col)->text, titles[size_t(hp)]) << hp;
        total += m_list.GetColumnWidth(col);
        // The column's header item names it.
        HDITEMA hd{};
        hd.mask = HDI_LPARAM;
        ASSERT_TRUE(m_list.GetHeaderCtrl()->GetItem(m_list.GetHeaderCtrl()->OrderToIndex(hp), &hd));
        EXPECT_EQ(int(hd.lParam), col) << hp;
    }
    // Scrolled to its right end, the list shows the last pixel of the last column.
    m_list.SendMessage(WM_HSCROLL, SB_RIGHT, 0);
    const int width = m_list.GetItemArea().right - m_list.GetItemArea().left;
    EXPECT_EQ(m_list.GetScrollPosition(SB_HORZ), std::max(0, total - width));
    for (int hp = 0; hp < m_list.GetShownColumnCount(); ++hp) {
        RECT cell{};
        if (!m_list.GetRowRect(0, hp, &cell) || cell.right <= 0 || cell.left >= width)
            continue;
        ODLCHitTestInfo info{};
        info.pt = POINT{(std::max(0, int(cell.left)) + std::min(width, int(cell.right))) / 2, (cell.top + cell.bottom) / 2};
        EXPECT_EQ(m_list.HitTest(&info), 0) << hp;
        EXPECT_EQ(info.headerPos, hp);
        EXPECT_EQ(info.column, m_list.GetColumnAtHeaderPos(hp));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ListWideHeader,
                         ::testing::Values(WideCase{"Appended", 60, -1}, WideCase{"OneAmongThem", 60, 17},
                                           WideCase{"OneInFront", 60, 0}),
                         [](const ::testing::TestParamInfo<WideCase>& info) { return std::string(info.param.name); });

}  // namespace
