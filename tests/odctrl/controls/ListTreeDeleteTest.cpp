// A tree's rows as nodes are deleted one after another, as callers walk a selection or drop
// whole branches, with leaves added (last, first, after a sibling, sorted by the texts or by a
// caller's compare of the row indices), branches opened and closed and rows selected between
// them. The records of deleted rows stay in the rows' array until many have gone; meanwhile every
// answer is still counted past them. Each step is checked against a plain copy that keeps the
// rows by index (a new row last, a deleted row closed up at once): each node's row index and
// position, the row, text and data at each position, the -2055 notices (index, data and node,
// highest first), the selection in its order and as walked, and the focus.

#include "odctrl/controls/ODListModel.h"

#include "tests/support/TestPicks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The caller's compare some sorted inserts use: later rows first, whatever their cells.
int LaterRowsFirst(int rowA, int /*colA*/, int rowB, int /*colB*/, uint32_t /*data*/)
{
    return rowA > rowB ? -1 : (rowA < rowB ? 1 : 0);
}

struct DeleteCase {
    const char* name;
    uint32_t seed;
    int groups;  // top-level branches the first rows go to in turn
    int rows;    // rows filled before the random steps
};

struct Deleted {
    int row;
    uint32_t data;
    const ODLCTreeNode* node;
    bool operator==(const Deleted&) const = default;
};

class ListTreeDeleteWalk : public ::testing::TestWithParam<DeleteCase> {
protected:
    struct Row {
        ODLCTreeNode* node;
        std::string text;
        uint32_t data;
    };

    void SetUp() override
    {
        m.SetListStyle(ODLCS_TREELINES);
        m.InsertColumn(0, ODLCColumn{});
        m.m_notify = [this](ODLCNotify& n) {
            if (n.code == ODLC_NOTIFY_DELETING)
                notices.push_back(Deleted{n.row, n.data, n.node});
            return 0L;
        };
        kids[m.Root()];
    }
    static uintptr_t Handle(ODLCTreeNode* n) { return reinterpret_cast<uintptr_t>(n); }
    std::unordered_map<const ODLCTreeNode*, int> Index() const
    {
        std::unordered_map<const ODLCTreeNode*, int> at;
        for (size_t i = 0; i < rows.size(); ++i)
            at[rows[i].node] = int(i);
        return at;
    }
    void Shown(ODLCTreeNode* parent, std::vector<ODLCTreeNode*>* out)
    {
        for (ODLCTreeNode* c : kids[parent]) {
            out->push_back(c);
            if (open[c])
                Shown(c, out);
        }
    }
    std::vector<ODLCTreeNode*> Shown()
    {
        std::vector<ODLCTreeNode*> out;
        Shown(m.Root(), &out);
        return out;
    }
    static bool Under(const ODLCTreeNode* n, const ODLCTreeNode* ancestor)
    {
        for (; n != nullptr; n = n->parent)
            if (n == ancestor)
                return true;
        return false;
    }
    // A leaf under `parent`, put where the copy says it goes.
    void Add(ODLCTreeNode* parent, uintptr_t after, CPicks& pick)
    {
        std::vector<ODLCTreeNode*>& list = kids[parent];
        const std::string text = "k" + std::to_string(pick.Below(500)) + "." + std::to_string(made);
        ODLCItem item;
        item.mask = ODLCIF_TEXT | ODLCIF_PARAM;
        item.pszText = const_cast<char*>(text.c_str());
        item.lParam = uint32_t(1000 + made++);
        ODLCTreeNode* node = m.InsertTreeItem(&item, Handle(parent), after, -1);
        ASSERT_NE(node, nullptr);
        rows.push_back(Row{node, text, item.lParam});
        const auto index = Index();
        size_t at = list.size();
        if (after == ODLC_FIRST) {
            at = 0;
        } else if (after == ODLC_SORT) {
            // Before the first sibling the new row does not compare greater than.
            const int mine = int(rows.size()) - 1;
            at = 0;
            while (at < list.size()) {
                const int theirs = index.at(list[at]);
                const int r = laterFirst ? LaterRowsFirst(mine, 0, theirs, 0, 0)
                                         : std::strcmp(text.c_str(), rows[size_t(theirs)].text.c_str());
                if (r <= 0)
                    break;
                ++at;
            }
        } else if (after != ODLC_LAST) {
            const auto named = std::find(list.begin(), list.end(), reinterpret_cast<ODLCTreeNode*>(after));
            at = named == list.end() ? list.size() : size_t(named - list.begin()) + 1;
        }
        list.insert(list.begin() + long(at), node);
        kids[node];
        open[node] = false;
    }
    // The node and its subtree leave the copy; the notices they are expected to send.
    std::vector<Deleted> Remove(ODLCTreeNode* node)
    {
        std::vector<Deleted> expected;
        for (size_t i = rows.size(); i-- > 0;)
            if (Under(rows[i].node, node))
                expected.push_back(Deleted{int(i), rows[i].data, rows[i].node});
        rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const Row& r) { return Under(r.node, node); }),
                   rows.end());
        selected.erase(std::remove_if(selected.begin(), selected.end(), [&](ODLCTreeNode* n) { return Under(n, node); }),
                       selected.end());
        std::vector<ODLCTreeNode*>& siblings = kids[node->parent];
        siblings.erase(std::find(siblings.begin(), siblings.end(), node));
        for (auto it = kids.begin(); it != kids.end();)
            it = Under(it->first, node) ? kids.erase(it) : std::next(it);
        return expected;
    }
    void Delete(ODLCTreeNode* node, int step)
    {
        ODLCTreeNode* focus = m.GetRowNode(m.GetFocusRow());
        const bool focusStays = focus != nullptr && !Under(focus, node);
        notices.clear();
        const std::vector<Deleted> expected = Remove(node);
        ASSERT_TRUE(m.DeleteTreeItem(node)) << "step " << step;
        ASSERT_EQ(notices, expected) << "step " << step;
        if (focusStays) {
            ASSERT_EQ(m.GetRowNode(m.GetFocusRow()), focus) << "step " << step;
        }
    }
    void Check(int step)
    {
        const auto index = Index();
        const std::vector<ODLCTreeNode*> shown = Shown();
        ASSERT_EQ(m.GetItemCount(), int(shown.size())) << "step " << step;
        std::unordered_map<const ODLCTreeNode*, int> position;
        for (int pos = 0; pos < int(shown.size()); ++pos) {
            ODLCTreeNode* node = shown[size_t(pos)];
            const int row = index.at(node);
            position[node] = pos;
            ASSERT_EQ(m.GetRowNode(pos), node) << "step " << step << " position " << pos;
            ASSERT_EQ(m.PositionToRow(pos), row) << "step " << step << " position " << pos;
            ASSERT_EQ(m.RowToPosition(row), pos) << "step " << step << " position " << pos;
            ASSERT_EQ(m.GetItemText(pos, 0), rows[size_t(row)].text) << "step " << step << " position " << pos;
            ASSERT_EQ(m.GetItemData(pos), rows[size_t(row)].data) << "step " << step << " position " << pos;
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(int(rows[i].node->row), int(i)) << "step " << step;
            const auto at = position.find(rows[i].node);
            ASSERT_EQ(m.GetNodeRow(rows[i].node), at == position.end() ? -2 : at->second) << "step " << step;
        }
        std::vector<int> selectedRows;
        std::vector<int> walk;
        for (ODLCTreeNode* n : selected) {
            selectedRows.push_back(index.at(n));
            if (position.count(n) != 0)
                walk.push_back(position[n]);
        }
        std::sort(walk.begin(), walk.end());
        ASSERT_EQ(m.SelectedRows(), selectedRows) << "step " << step;
        std::vector<int> walked;
        for (int pos = m.GetFirstSelected(); pos != -2 && walked.size() <= rows.size(); pos = m.GetNextSelected(pos))
            walked.push_back(pos);
        ASSERT_EQ(walked, walk) << "step " << step;
        std::vector<int> listed(rows.size() + 1);
        listed.resize(size_t(m.GetSelectedItems(listed.data(), int(listed.size()))));
        ASSERT_EQ(listed, walk) << "step " << step;
    }

    CODListModel m;
    std::vector<Row> rows;  // by row index
    std::map<ODLCTreeNode*, std::vector<ODLCTreeNode*>> kids;
    std::map<const ODLCTreeNode*, bool> open;
    std::vector<ODLCTreeNode*> selected;  // in selection order
    std::vector<Deleted> notices;
    bool laterFirst = false;
    int made = 0;
};

TEST_P(ListTreeDeleteWalk, EveryAnswerCountsPastTheRowsGone)
{
    const DeleteCase& c = GetParam();
    CPicks pick(c.seed);
    std::vector<ODLCTreeNode*> groups;
    for (int g = 0; g < c.groups; ++g) {
        Add(m.Root(), ODLC_LAST, pick);
        groups.push_back(rows.back().node);
        ASSERT_TRUE(m.Expand(groups.back(), 1));
        open[groups.back()] = true;
    }
    for (int i = 0; i < c.rows; ++i)
        Add(groups[size_t(i) % groups.size()], ODLC_LAST, pick);
    m.SetFocusRow(0);
    Check(-1);
    for (int step = 0; step < 300; ++step) {
        const int choice = pick.Below(100);
        const int count = m.GetItemCount();
        if (choice < 25 || rows.size() < 8) {
            // Leaves in a group mostly, else under any row or the root.
            for (int k = pick.Below(30); k >= 0; --k) {
                ODLCTreeNode* parent = pick.Below(5) != 0 ? groups[size_t(pick.Below(int(groups.size())))]
                                       : pick.Below(4) == 0 ? m.Root()
                                                            : rows[size_t(pick.Below(int(rows.size())))].node;
                const int kind = pick.Below(10);
                uintptr_t after = kind < 4 ? ODLC_SORT : kind < 7 ? ODLC_LAST : kind < 8 ? ODLC_FIRST : 0;
                const std::vector<ODLCTreeNode*>& list = kids[parent];
                if (after == 0)
                    after = list.empty() ? ODLC_LAST : Handle(list[size_t(pick.Below(int(list.size())))]);
                ODLCTreeNode* focus = m.GetRowNode(m.GetFocusRow());
                Add(parent, after, pick);
                if (HasFatalFailure())
                    return;
                ASSERT_EQ(m.GetRowNode(m.GetFocusRow()), focus) << "step " << step;
            }
        } else if (choice < 30) {
            laterFirst = !laterFirst;
            m.SetCompareFunction(laterFirst ? LaterRowsFirst : nullptr, 0);
        } else if (choice < 45) {
            // Every few shown rows selected, then a run of deletes walking the selection lowest
            // first (as callers do): enough of them to let many records go on the way.
            for (int pos = pick.Below(7); pos < count; pos += 3 + pick.Below(9)) {
                ODLCTreeNode* node = m.GetRowNode(pos);
                if (std::find(groups.begin(), groups.end(), node) != groups.end())
                    continue;
                m.SelectRange(pos, pos, true, true, false, false);
                if (std::find(selected.begin(), selected.end(), node) == selected.end())
                    selected.push_back(node);
            }
            const int run = 1 + pick.Below(100);
            int pos;
            for (int i = 0; i < run && (pos = m.GetFirstSelected()) != -2; ++i) {
                if (std::find(groups.begin(), groups.end(), m.GetRowNode(pos)) != groups.end())
                    break;
                Delete(m.GetRowNode(pos), step);
                Check(step);
                if (HasFatalFailure())
                    return;
            }
        } else if (choice < 60) {
            // A node anywhere, shown or not: a leaf, or a whole branch below a group.
            ODLCTreeNode* node = rows[size_t(pick.Below(int(rows.size())))].node;
            if (std::find(groups.begin(), groups.end(), node) == groups.end())
                Delete(node, step);
        } else if (choice < 70) {
            // A branch opened or closed: closing drops the selection under it when a row has the focus.
            ODLCTreeNode* node = rows[size_t(pick.Below(int(rows.size())))].node;
            const int code = pick.Below(3);
            const bool focused = m.GetRowNode(m.GetFocusRow()) != nullptr;
            ASSERT_TRUE(m.Expand(node, code));
            open[node] = code == 2 ? !open[node] : code == 1;
            if (!open[node] && focused && !kids[node].empty())
                selected.erase(std::remove_if(selected.begin(), selected.end(),
                                              [&](ODLCTreeNode* n) { return n != node && Under(n, node); }),
                               selected.end());
        } else if (choice < 95) {
            if (count > 0) {
                const int pos = pick.Below(count);
                const bool keep = pick.Below(4) != 0;
                m.SelectRange(pos, pos, true, keep, false, false);
                ODLCTreeNode* node = m.GetRowNode(pos);
                if (!keep)
                    selected.clear();
                if (std::find(selected.begin(), selected.end(), node) == selected.end())
                    selected.push_back(node);
            }
        } else {
            // The whole order asked for: the records gone are let go first.
            const std::vector<int> order = m.GetRowOrder();
            const auto index = Index();
            const std::vector<ODLCTreeNode*> shown = Shown();
            ASSERT_EQ(order.size(), shown.size()) << "step " << step;
            for (size_t p = 0; p < order.size(); ++p)
                ASSERT_EQ(order[p], index.at(shown[p])) << "step " << step;
        }
        Check(step);
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ListTreeDeleteWalk,
                         ::testing::Values(DeleteCase{"FourGroups", 3, 4, 800}, DeleteCase{"OneGroup", 9, 1, 400},
                                           DeleteCase{"ManyGroups", 27, 60, 600}),
                         [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A parent that answers the last notice of a branch's delete by deleting a leaf elsewhere, which
// lets the records of the rows deleted before go and moves every record above them: the branch's
// rows still leave, and every other row stays at its place with its text and its node's row.
TEST(ListTreeDeleteAnswered, AParentDeletingAnotherRowOnTheLastNoticeLeavesTheRestRight)
{
    CODListModel m;
    m.SetListStyle(ODLCS_TREELINES);
    m.InsertColumn(0, ODLCColumn{});
    auto add = [&](ODLCTreeNode* parent, const std::string& text) {
        ODLCItem item;
        item.mask = ODLCIF_TEXT;
        item.pszText = const_cast<char*>(text.c_str());
        return m.InsertTreeItem(&item, reinterpret_cast<uintptr_t>(parent), ODLC_LAST, -1);
    };
    ODLCTreeNode* a = add(m.Root(), "a");
    ODLCTreeNode* b = add(m.Root(), "b");
    std::vector<ODLCTreeNode*> leavesA;
    for (int i = 0; i < 200; ++i) {
        leavesA.push_back(add(a, "a" + std::to_string(i)));
        add(b, "b" + std::to_string(i));
    }
    ASSERT_TRUE(m.Expand(a, 1));
    ASSERT_TRUE(m.Expand(b, 1));
    // As many records held gone as may be before they are let go.
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(m.DeleteTreeItem(leavesA[size_t(i) * 2]));
    ODLCTreeNode* answered = leavesA[1];
    int notices = 0;
    m.m_notify = [&](ODLCNotify& n) -> long {
        if (n.code != ODLC_NOTIFY_DELETING)
            return 0;
        ++notices;
        if (n.node == b)
            m.DeleteTreeItem(answered);
        return 0;
    };
    ASSERT_TRUE(m.DeleteTreeItem(b));
    EXPECT_EQ(notices, 202);  // b's 201 rows, then the leaf deleted from the last notice
    std::vector<std::string> expected{"a"};
    for (int i = 0; i < 200; ++i)
        if (i >= 128 || i % 2 == 1)
            if (i != 1)
                expected.push_back("a" + std::to_string(i));
    ASSERT_EQ(m.GetItemCount(), int(expected.size()));
    for (int pos = 0; pos < m.GetItemCount(); ++pos) {
        EXPECT_EQ(m.GetItemText(pos, 0), expected[size_t(pos)]) << pos;
        EXPECT_EQ(m.GetNodeRow(m.GetRowNode(pos)), pos) << pos;
        EXPECT_EQ(m.RowToPosition(m.GetRowNode(pos)->row), pos) << pos;
    }
}

}  // namespace
