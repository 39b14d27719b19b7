// A tree filled as callers fill one grouped by table, room or status: leaves added in turn to a
// few large branches, last, first, after a named sibling or sorted, with keys changed, sorts,
// deletes, branches opened and closed and rows selected between them. Each step is checked
// against a plain copy of the tree kept beside it, whose sorted inserts compare with every
// sibling from the first: the children of every node, the rows shown at each position (also as
// rebuilding the order puts them), and the selection and the focus through each insert. Then
// the marks ExpandAll leaves on leaves: a child added later shows or hides by them.

#include "odctrl/controls/ODListModel.h"

#include "tests/support/TestPicks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// The caller's compare some steps use: later rows first, whatever their cells.
int LaterRowsFirst(int rowA, int /*colA*/, int rowB, int /*colB*/, uint32_t /*data*/)
{
    return rowA > rowB ? -1 : (rowA < rowB ? 1 : 0);
}

struct FillCase {
    const char* name;
    uint32_t seed;
    int groups;  // top-level branches the leaves go to
    bool mixedKeys;  // keys without text, empty texts, check marks and other key columns too
};

class ListTreeFill : public ::testing::TestWithParam<FillCase> {
protected:
    void SetUp() override
    {
        m.SetListStyle(ODLCS_TREELINES);
        m.InsertColumn(0, ODLCColumn{});
        m.InsertColumn(1, ODLCColumn{});
    }
    static uintptr_t Handle(ODLCTreeNode* n) { return reinterpret_cast<uintptr_t>(n); }
    int Compare(const ODLCTreeNode* a, const ODLCTreeNode* b)
    {
        return m.CompareCells(a->row, a->sortKey >= 0 ? a->sortKey : 0, b->row, b->sortKey >= 0 ? b->sortKey : 0);
    }
    std::vector<ODLCTreeNode*> Children(ODLCTreeNode* parent)
    {
        std::vector<ODLCTreeNode*> out;
        for (ODLCTreeNode* c = parent->firstChild; c != nullptr; c = c->nextSibling)
            out.push_back(c);
        return out;
    }
    // The copy's rows as shown: a walk through the open nodes.
    void Shown(ODLCTreeNode* parent, std::vector<ODLCTreeNode*>* out)
    {
        for (ODLCTreeNode* c : kids[parent]) {
            out->push_back(c);
            if (c->expanded)
                Shown(c, out);
        }
    }
    void Forget(ODLCTreeNode* node)
    {
        for (ODLCTreeNode* c : kids[node])
            Forget(c);
        kids.erase(node);
        all.erase(std::find(all.begin(), all.end(), node));
    }
    std::vector<ODLCTreeNode*> SelectedNodes()
    {
        std::vector<ODLCTreeNode*> out;
        for (int row : m.SelectedRows())
            out.push_back(m.GetRowNode(m.RowToPosition(row)));
        return out;
    }
    // Every node's children, their back links and last child, and the rows shown, as the copy
    // has them.
    void Check(int step)
    {
        for (auto& [parent, list] : kids) {
            ASSERT_EQ(Children(parent), list) << "step " << step;
            ASSERT_EQ(parent->lastChild, list.empty() ? nullptr : list.back()) << "step " << step;
            for (size_t i = 0; i < list.size(); ++i)
                ASSERT_EQ(list[i]->prevSibling, i == 0 ? nullptr : list[i - 1]) << "step " << step;
        }
        std::vector<ODLCTreeNode*> shown;
        Shown(m.Root(), &shown);
        ASSERT_EQ(m.GetItemCount(), int(shown.size())) << "step " << step;
        for (int pos = 0; pos < m.GetItemCount(); ++pos) {
            ASSERT_EQ(m.GetRowNode(pos), shown[size_t(pos)]) << "step " << step << " position " << pos;
            ASSERT_EQ(m.RowToPosition(shown[size_t(pos)]->row), pos) << "step " << step;
        }
    }

    CODListModel m;
    std::map<ODLCTreeNode*, std::vector<ODLCTreeNode*>> kids;  // the copy: each node's children
    std::vector<ODLCTreeNode*> all;
};

TEST_P(ListTreeFill, EndsAsAPlainTreeWhoseSortedInsertsWalkTheSiblings)
{
    const FillCase& c = GetParam();
    CPicks pick(c.seed);
    kids[m.Root()];
    std::vector<ODLCTreeNode*> groups;
    for (int g = 0; g < c.groups; ++g) {
        groups.push_back(m.InsertTreeItem(("group " + std::to_string(g)).c_str(), ODLC_ROOT, ODLC_LAST));
        kids[m.Root()].push_back(groups.back());
        kids[groups.back()];
        all.push_back(groups.back());
        m.Expand(groups.back(), pick.Below(4) == 0 ? 0 : 1);
    }
    for (int step = 0; step < 2500; ++step) {
        const int choice = pick.Below(100);
        ODLCTreeNode* focus = m.GetRowNode(m.GetFocusRow());
        const std::vector<ODLCTreeNode*> selected = SelectedNodes();
        if (choice < 70 || all.empty()) {
            // A leaf, mostly in a group, else under any node or the root.
            ODLCTreeNode* parent = pick.Below(8) != 0 ? groups[size_t(pick.Below(int(groups.size())))]
                                   : pick.Below(3) == 0 || all.empty() ? m.Root()
                                                                        : all[size_t(pick.Below(int(all.size())))];
            const int kind = pick.Below(20);
            uintptr_t after = kind < 11 ? ODLC_SORT : kind < 16 ? ODLC_LAST : kind < 18 ? ODLC_FIRST : 0;
            std::vector<ODLCTreeNode*>& list = kids[parent];
            if (after == 0)
                after = list.empty() || pick.Below(4) == 0 ? uintptr_t(0x12345) : Handle(list[size_t(pick.Below(int(list.size())))]);
            ODLCItem item;
            item.mask = ODLCIF_TEXT;
            const std::string text = "k" + std::to_string(pick.Below(400)) + (pick.Below(2) ? "a" : "");
            item.pszText = const_cast<char*>(text.c_str());
            int sortKey = -1;
            if (c.mixedKeys) {
                const int odd = pick.Below(12);
                if (odd == 0) {
                    item.pszText = nullptr;  // no text: compared by check mark
                    item.mask |= ODLCIF_CHECK;
                    item.nCheck = pick.Below(3);
                } else if (odd == 1) {
                    item.pszText = const_cast<char*>("");
                } else if (odd == 2) {
                    sortKey = 1;  // its key is read from the second column, empty as yet
                }
            }
            ODLCTreeNode* node = m.InsertTreeItem(&item, Handle(parent), after, sortKey);
            ASSERT_NE(node, nullptr);
            size_t at = list.size();
            if (after == ODLC_FIRST) {
                at = 0;
            } else if (after == ODLC_SORT) {
                at = 0;
                while (at < list.size() && Compare(node, list[at]) > 0)
                    ++at;
            } else if (after != ODLC_LAST) {
                const auto named = std::find(list.begin(), list.end(), reinterpret_cast<ODLCTreeNode*>(after));
                at = named == list.end() ? list.size() : size_t(named - list.begin()) + 1;
            }
            list.insert(list.begin() + long(at), node);
            kids[node];
            all.push_back(node);
            // A new leaf moves no row but those after it: the focus and the selection stay.
            ASSERT_EQ(m.GetRowNode(m.GetFocusRow()), focus) << "step " << step;
            ASSERT_EQ(SelectedNodes(), selected) << "step " << step;
        } else if (choice < 76) {
            // A node deleted: a leaf most often.
            ODLCTreeNode* node = all[size_t(pick.Below(int(all.size())))];
            for (int tries = 0; tries < 3 && node->firstChild != nullptr; ++tries)
                node = all[size_t(pick.Below(int(all.size())))];
            if (std::find(groups.begin(), groups.end(), node) != groups.end())
                continue;
            std::vector<ODLCTreeNode*>& siblings = kids[node->parent];
            siblings.erase(std::find(siblings.begin(), siblings.end(), node));
            Forget(node);
            ASSERT_TRUE(m.DeleteTreeItem(node));
        } else if (choice < 82) {
            // A shown row's key (or other) cell changed.
            if (m.GetItemCount() > 0) {
                const int pos = pick.Below(m.GetItemCount());
                const std::string text = "k" + std::to_string(pick.Below(400));
                ASSERT_TRUE(m.SetItemText(pos, pick.Below(2), text.c_str()));
            }
        } else if (choice < 84) {
            m.SetNodeSortKey(all[size_t(pick.Below(int(all.size())))], pick.Below(3) - 1);
        } else if (choice < 86) {
            // A sort: the copy takes the order the sort gave.
            ASSERT_TRUE(m.SortRows(pick.Below(2), pick.Below(3) != 0));
            for (auto& [parent, list] : kids)
                list = Children(parent);
        } else if (choice < 88) {
            m.SetCompareFunction(pick.Below(2) == 0 ? nullptr : LaterRowsFirst, 0);
        } else if (choice < 93) {
            ASSERT_TRUE(m.Expand(all[size_t(pick.Below(int(all.size())))], pick.Below(3)));
        } else if (choice < 94) {
            ASSERT_TRUE(m.ExpandAll(m.Root(), pick.Below(3), pick.Below(4) - 1));
        } else if (m.GetItemCount() > 0) {
            const int pos = pick.Below(m.GetItemCount());
            m.SelectRange(pos, pos, true, pick.Below(3) != 0, false, false);
        }
        Check(step);
        if (HasFatalFailure())
            return;
        if (step % 50 == 0) {
            const std::vector<int> order = m.GetRowOrder();
            m.RebuildOrder();
            ASSERT_EQ(m.GetRowOrder(), order) << "step " << step;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ListTreeFill,
                         ::testing::Values(FillCase{"FourGroups", 11, 4, false}, FillCase{"OneGroup", 5, 1, false},
                                           FillCase{"FourGroupsMixedKeys", 23, 4, true},
                                           FillCase{"ManyGroupsMixedKeys", 31, 40, true}),
                         [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

// Sorted inserts mixed with every edit that reorders a branch or changes a key: a key cell set
// (its text, or a check mark beside it), a key column moved, leaves put first, last or after a
// named sibling, deletes, sorts by either column either way, and a caller's compare set for a
// while. Every branch's children stay what the plain copy says (each sorted insert where a walk
// from the first sibling puts it), and a sorted insert whose key is a text, compared by the list's
// own rule, walks no sibling: the branch's keys were kept through every edit before it.
TEST_P(ListTreeFill, SortedInsertsKeepTheirKeysThroughEveryEdit)
{
    const FillCase& c = GetParam();
    CPicks pick(c.seed ^ 0x5A5A5A5Au);
    kids[m.Root()];
    std::vector<ODLCTreeNode*> groups;
    for (int g = 0; g < c.groups; ++g) {
        groups.push_back(m.InsertTreeItem(("group " + std::to_string(g)).c_str(), ODLC_ROOT, ODLC_LAST));
        kids[m.Root()].push_back(groups.back());
        kids[groups.back()];
        all.push_back(groups.back());
        m.Expand(groups.back(), 1);
    }
    bool callerCompare = false;
    for (int step = 0; step < 3000; ++step) {
        const int choice = pick.Below(100);
        if (choice < 66 || all.size() < 8) {
            ODLCTreeNode* parent = pick.Below(10) != 0 ? groups[size_t(pick.Below(int(groups.size())))]
                                                       : all[size_t(pick.Below(int(all.size())))];
            const int kind = pick.Below(20);
            uintptr_t after = kind < 14 ? ODLC_SORT : kind < 16 ? ODLC_LAST : kind < 18 ? ODLC_FIRST : 0;
            std::vector<ODLCTreeNode*>& list = kids[parent];
            if (after == 0)
                after = list.empty() ? ODLC_LAST : Handle(list[size_t(pick.Below(int(list.size())))]);
            ODLCItem item;
            item.mask = ODLCIF_TEXT;
            // Many equal keys: equal siblings keep the order they came in.
            const std::string text = "k" + std::to_string(pick.Below(300)) + (pick.Below(2) ? "b" : "");
            item.pszText = const_cast<char*>(text.c_str());
            int sortKey = -1;
            if (c.mixedKeys && pick.Below(10) == 0) {
                item.pszText = nullptr;  // no text: compared by its check mark
                item.mask |= ODLCIF_CHECK;
                item.nCheck = pick.Below(3);
            } else if (c.mixedKeys && pick.Below(10) == 0) {
                sortKey = 1;  // its key is the second column's, empty as yet
            }
            const uint64_t walks = m.GetSortedInsertWalks();
            ODLCTreeNode* node = m.InsertTreeItem(&item, Handle(parent), after, sortKey);
            ASSERT_NE(node, nullptr);
            if (after == ODLC_SORT && item.pszText != nullptr && sortKey < 0 && !callerCompare) {
                ASSERT_EQ(m.GetSortedInsertWalks(), walks) << "step " << step;
            }
            size_t at = list.size();
            if (after == ODLC_FIRST) {
                at = 0;
            } else if (after == ODLC_SORT) {
                at = 0;
                while (at < list.size() && Compare(node, list[at]) > 0)
                    ++at;
            } else if (after != ODLC_LAST) {
                at = size_t(std::find(list.begin(), list.end(), reinterpret_cast<ODLCTreeNode*>(after)) - list.begin()) + 1;
            }
            list.insert(list.begin() + long(at), node);
            kids[node];
            all.push_back(node);
            ASSERT_EQ(node->prevSibling, at == 0 ? nullptr : list[at - 1]) << "step " << step;
            ASSERT_EQ(node->nextSibling, at + 1 == list.size() ? nullptr : list[at + 1]) << "step " << step;
        } else if (choice < 78) {
            // A key changed: a shown row's cell set by its text or its check mark.
            const int pos = pick.Below(m.GetItemCount());
            const int col = pick.Below(4) == 0 ? 1 : 0;
            if (pick.Below(4) == 0) {
                ODLCItem item;
                item.mask = ODLCIF_CHECK;
                item.iItem = pos;
                item.iSubItem = col;
                item.nCheck = pick.Below(2);
                ASSERT_TRUE(m.SetItem(&item));
            } else {
                const std::string text = "k" + std::to_string(pick.Below(300)) + (pick.Below(3) == 0 ? "" : "c");
                ASSERT_TRUE(m.SetItemText(pos, col, text.c_str()));
            }
        } else if (choice < 81) {
            m.SetNodeSortKey(all[size_t(pick.Below(int(all.size())))], pick.Below(3) - 1);
        } else if (choice < 87) {
            // A node deleted: a leaf most often.
            ODLCTreeNode* node = all[size_t(pick.Below(int(all.size())))];
            for (int tries = 0; tries < 3 && node->firstChild != nullptr; ++tries)
                node = all[size_t(pick.Below(int(all.size())))];
            if (std::find(groups.begin(), groups.end(), node) != groups.end())
                continue;
            std::vector<ODLCTreeNode*>& siblings = kids[node->parent];
            siblings.erase(std::find(siblings.begin(), siblings.end(), node));
            Forget(node);
            ASSERT_TRUE(m.DeleteTreeItem(node));
        } else if (choice < 91) {
            ASSERT_TRUE(m.SortRows(pick.Below(2), pick.Below(3) != 0));
            for (auto& [parent, list] : kids)
                list = Children(parent);
        } else if (choice < 93) {
            callerCompare = pick.Below(2) == 0;
            m.SetCompareFunction(callerCompare ? LaterRowsFirst : nullptr, 0);
        } else {
            ODLCTreeNode* node = all[size_t(pick.Below(int(all.size())))];
            ASSERT_TRUE(m.Expand(node, std::find(groups.begin(), groups.end(), node) != groups.end() ? 1 : pick.Below(3)));
        }
        // Each insert was checked at its place; the whole tree now and then.
        if (step % 40 == 0 || step + 1 == 3000)
            Check(step);
        if (HasFatalFailure())
            return;
    }
}

// ---- The open mark of a leaf ----

struct LeafMarkCase {
    const char* name;
    bool topLevel;      // the leaf is a top-level node, else the child of one
    bool openedBefore;  // the leaf was opened by itself first
    bool fromRoot;      // ExpandAll from the root, else from the leaf's top-level node
    int code;
    int maxDepth;
    bool leafOpen;
    bool childShows;
};

class ListLeafMark : public ::testing::TestWithParam<LeafMarkCase> {};

// Two top-level nodes, the first open with a child leaf, the second a leaf: after ExpandAll the
// leaf gains a child, which shows only when the leaf (and the nodes above it) were left open; the
// leaf's row shows which.
TEST_P(ListLeafMark, AChildAddedLaterShowsByTheMarkExpandAllLeft)
{
    const LeafMarkCase& c = GetParam();
    CODListModel m;
    m.SetListStyle(ODLCS_TREELINES);
    m.InsertColumn(0, ODLCColumn{});
    ODLCTreeNode* east = m.InsertTreeItem("east", ODLC_ROOT, ODLC_LAST);
    ODLCTreeNode* hand = m.InsertTreeItem("hand 1", reinterpret_cast<uintptr_t>(east), ODLC_LAST);
    ODLCTreeNode* south = m.InsertTreeItem("south", ODLC_ROOT, ODLC_LAST);
    ODLCTreeNode* leaf = c.topLevel ? south : hand;
    ASSERT_TRUE(m.Expand(east, 1));
    if (c.openedBefore) {
        ASSERT_TRUE(m.Expand(leaf, 1));
    }
    ASSERT_TRUE(m.ExpandAll(c.fromRoot ? m.Root() : leaf->parent == m.Root() ? leaf : east, c.code, c.maxDepth));
    EXPECT_EQ(leaf->expanded != 0, c.leafOpen);
    const int rowsBefore = m.GetItemCount();
    ODLCTreeNode* child = m.InsertTreeItem("bonus", reinterpret_cast<uintptr_t>(leaf), ODLC_LAST);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(m.GetNodeRow(child) >= 0, c.childShows);
    EXPECT_EQ(m.GetItemCount(), rowsBefore + (c.childShows ? 1 : 0));
    const int leafPos = m.GetNodeRow(leaf);
    if (leafPos >= 0) {
        EXPECT_EQ(m.GetRowState(leafPos) & (ODLCIS_EXPANDED | ODLCIS_COLLAPSED),
                  c.leafOpen ? ODLCIS_EXPANDED : ODLCIS_COLLAPSED);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListLeafMark,
    ::testing::Values(LeafMarkCase{"OpenAllFromTheRoot", false, false, true, 1, -1, true, true},
                      LeafMarkCase{"OpenAllFromItsNode", false, false, false, 1, -1, true, true},
                      LeafMarkCase{"OpenAllReachesATopLevelLeaf", true, false, true, 1, -1, true, true},
                      LeafMarkCase{"CloseAllClosesAnOpenedTopLevelLeaf", true, true, true, 0, -1, false, false},
                      LeafMarkCase{"CloseAllFromTheLeafItself", true, true, false, 0, -1, false, false},
                      LeafMarkCase{"CloseAllFromItsNode", false, true, false, 0, -1, false, false},
                      LeafMarkCase{"ToggleAllFlipsTheLeafToo", true, false, true, 2, -1, true, true},
                      LeafMarkCase{"OpenTopLevelOnlyLeavesADeeperLeaf", false, false, true, 1, 1, false, false},
                      LeafMarkCase{"OpenToTheLeafsDepth", false, false, true, 1, 2, true, true}),
    [](const ::testing::TestParamInfo<LeafMarkCase>& info) { return std::string(info.param.name); });

}  // namespace
