// The list control changed a row or a node at a time, as a caller walks a selection or fills a
// tree, at 10,000 and 100,000 rows: the cost at 100,000 stays within 15 times the cost at 10,000.
//
// BM_ListDeleteScattered: every tenth row selected, deleted through the usual loop
// `while ((p = GetFirstSelected()) != -2) DeleteItem(p)`, in a plain list and in a sorted one
// (whose selected rows lie scattered through its rows). BM_ListDeleteCollected deletes the same
// selection collected once and deleted highest first: the loop costs at most three times that.
// BM_TreeDeleteLeaves deletes 100 selected leaves one by one from a tree with a focused row;
// BM_TreeFillRoundRobin fills a tree by adding one leaf to each open parent in turn;
// BM_TreeToggleAll opens or closes every one of 100 branches at once with the toggle code.
//
// Trees grouped by table, room or status get their rows interleaved among a few large branches:
// BM_TreeFillFewBranches adds the leaves of 4 branches in turn, last or first in their branch,
// the branches open or closed; BM_TreeSortedInsert adds them sorted, the keys in random order.
// BM_TreeSortedInsertAfterRename, ...AfterEnds and ...AfterSort add them sorted the same way,
// after an edit made once the first 400 rows are in: each group's first key renamed to one from
// the middle, a row put first and one last in each group, or the list sorted down and up again
// (two clicks on the key column's header).
// BM_TreeDeleteEveryTenth deletes every tenth leaf of such a tree (or of one of small branches)
// through the usual selection loop; BM_TreeDeleteBranch deletes one of the 4 branches whole, with
// every row selected or none.

#include "odctrl/controls/ODListCtrl.h"

#include "host/afx/WinApp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// The numbers 0..rows-1 scrambled, so that a sorted list's order is unrelated to its rows'.
std::string Scrambled(int i, int rows)
{
    char text[32];
    std::snprintf(text, sizeof text, "row %07d", int((long long)i * 7919 % rows));
    return text;
}

enum class Kind { kPlain, kSorted };

const char* const kKindNames[] = {"plain", "sorted"};

// A list control of `rows` rows in a shown parent, with the focus; tree lists are filled by the
// cases themselves.
struct CChangedList {
    CWnd parent;
    CODListCtrl list;
    int rows;

    CChangedList(int n, DWORD style) : rows(n)
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 400, nullptr, nullptr);
        list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 400}, &parent, 1, style);
        list.InsertColumn(0, "Seat", 200);
        list.InsertColumn(1, "Hand", 100);
        list.SetFocus();
    }
    ~CChangedList()
    {
        list.DestroyWindow();
        parent.DestroyWindow();
    }
    CODListModel& Model() { return list.Model(); }
};

// Every tenth position selected, quietly; the texts of the selected rows, by position.
std::vector<std::string> SelectEveryTenth(CChangedList& l)
{
    std::vector<std::string> texts;
    l.list.ClearSelection();
    for (int pos = 0; pos < l.list.GetItemCount(); pos += 10) {
        l.Model().SelectRange(pos, pos, true, true, false, false);
        texts.push_back(l.Model().GetItemText(pos, 0));
    }
    return texts;
}

// The deleted rows come back where they were: in a plain list at their positions, in a sorted
// list appended and sorted in again.
void PutBack(CChangedList& l, Kind kind, const std::vector<std::string>& texts)
{
    for (size_t i = 0; i < texts.size(); ++i) {
        ODLCItem item;
        item.mask = ODLCIF_TEXT;
        item.iItem = kind == Kind::kPlain ? int(i) * 10 : l.list.GetItemCount();
        item.pszText = const_cast<char*>(texts[i].c_str());
        l.list.InsertItem(&item);
    }
    if (kind == Kind::kSorted)
        l.list.SortItems(0, TRUE);
}

void ListDeleteSelection(benchmark::State& state, Kind kind, bool collected)
{
    CChangedList l(int(state.range(0)), 0);
    for (int i = 0; i < l.rows; ++i)
        l.list.InsertItem(Scrambled(i, l.rows).c_str());
    if (kind == Kind::kSorted)
        l.list.SortItems(0, TRUE);
    l.list.SetFocusCell(l.rows / 2 + 1, -1);
    std::vector<int> positions(size_t(l.rows));
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<std::string> texts = SelectEveryTenth(l);
        state.ResumeTiming();
        if (collected) {
            const int n = l.Model().GetSelectedItems(positions.data(), int(positions.size()));
            for (int i = n - 1; i >= 0; --i)
                l.list.DeleteItem(positions[size_t(i)]);
        } else {
            int pos;
            while ((pos = l.Model().GetFirstSelected()) != -2)
                l.list.DeleteItem(pos);
        }
        state.PauseTiming();
        if (l.list.GetItemCount() != l.rows - int(texts.size()))
            state.SkipWithError("the selection was not deleted");
        PutBack(l, kind, texts);
        state.ResumeTiming();
    }
    state.counters["rows"] = double(l.rows);
    state.SetLabel(kKindNames[int(kind)]);
}

void BM_ListDeleteScattered(benchmark::State& state, Kind kind)
{
    ListDeleteSelection(state, kind, false);
}

void BM_ListDeleteCollected(benchmark::State& state, Kind kind)
{
    ListDeleteSelection(state, kind, true);
}

// A tree of `rows` rows: top-level nodes, all open, each with `leaves` leaves.
std::vector<ODLCTreeNode*> FillTree(CChangedList& l, int leaves)
{
    std::vector<ODLCTreeNode*> parents;
    for (int first = 0; first + leaves < l.rows; first += leaves + 1) {
        ODLCTreeNode* node = l.list.InsertTreeItem(Scrambled(first, l.rows).c_str(), ODLC_ROOT, ODLC_LAST);
        l.list.Expand(node, 1);
        parents.push_back(node);
        for (int c = 1; c <= leaves; ++c)
            l.list.InsertTreeItem(Scrambled(first + c, l.rows).c_str(), reinterpret_cast<uintptr_t>(node), ODLC_LAST);
    }
    return parents;
}

// 100 leaves spread over the tree selected and deleted one by one, the focus on a parent's row.
void BM_TreeDeleteLeaves(benchmark::State& state)
{
    CChangedList l(int(state.range(0)), ODLCS_TREELINES);
    const std::vector<ODLCTreeNode*> parents = FillTree(l, 9);
    ODLCTreeNode* focus = parents[parents.size() / 2 + 1];
    for (auto _ : state) {
        state.PauseTiming();
        l.list.ClearSelection();
        std::vector<ODLCTreeNode*> chosen;
        for (int i = 0; i < 100; ++i) {
            ODLCTreeNode* leaf = parents[size_t(i) * parents.size() / 100]->firstChild;
            for (int k = i % 5; k > 0 && leaf->nextSibling != nullptr; --k)
                leaf = leaf->nextSibling;
            l.Model().SelectRange(l.Model().GetNodeRow(leaf), l.Model().GetNodeRow(leaf), true, true, false, false);
            chosen.push_back(leaf->parent);
        }
        l.list.SetFocusCell(l.Model().GetNodeRow(focus), -1);
        state.ResumeTiming();
        int pos;
        while ((pos = l.Model().GetFirstSelected()) != -2)
            l.list.DeleteTreeItem(l.Model().GetRowNode(pos));
        state.PauseTiming();
        if (l.list.GetItemCount() != int(parents.size()) * 10 - 100)
            state.SkipWithError("the leaves were not deleted");
        for (ODLCTreeNode* parent : chosen)
            l.list.InsertTreeItem("again", reinterpret_cast<uintptr_t>(parent), ODLC_LAST);
        state.ResumeTiming();
    }
    state.counters["rows"] = double(l.rows);
}

// A tenth of the rows top-level parents, opened; then nine rounds of one new leaf for each.
void BM_TreeFillRoundRobin(benchmark::State& state)
{
    CChangedList l(int(state.range(0)), ODLCS_TREELINES);
    for (auto _ : state) {
        std::vector<ODLCTreeNode*> parents;
        for (int i = 0; i < l.rows / 10; ++i) {
            parents.push_back(l.list.InsertTreeItem(Scrambled(i, l.rows).c_str(), ODLC_ROOT, ODLC_LAST));
            l.list.Expand(parents.back(), 1);
        }
        l.list.SetFocusCell(0, -1);
        for (int round = 1; round < 10; ++round)
            for (size_t i = 0; i < parents.size(); ++i)
                l.list.InsertTreeItem(Scrambled(int(i) * 10 + round, l.rows).c_str(),
                                      reinterpret_cast<uintptr_t>(parents[i]), ODLC_LAST);
        state.PauseTiming();
        if (l.list.GetItemCount() != l.rows || l.list.GetFocusRow() != 0)
            state.SkipWithError("the tree was not filled");
        l.list.DeleteAllItems();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(l.rows);
}

// 100 top-level branches sharing the rows, toggled open and shut by one call each time.
void BM_TreeToggleAll(benchmark::State& state)
{
    CChangedList l(int(state.range(0)), ODLCS_TREELINES);
    FillTree(l, l.rows / 100 - 1);
    l.list.SetFocusCell(1, -1);
    for (auto _ : state)
        l.list.ExpandAll(l.Model().Root(), 2, -1);
    if (l.list.GetItemCount() != 100 && l.list.GetItemCount() != l.rows)
        state.SkipWithError("the branches were not toggled");
    state.counters["rows"] = double(l.rows);
}

// The numbers 0..rows-1 in a random order, the same at every run.
std::vector<std::string> ShuffledKeys(int rows)
{
    std::vector<int> keys(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        keys[size_t(i)] = i;
    std::shuffle(keys.begin(), keys.end(), std::mt19937(20240611));
    std::vector<std::string> out;
    for (int k : keys) {
        char text[32];
        std::snprintf(text, sizeof text, "key %07d", k);
        out.push_back(text);
    }
    return out;
}

constexpr int kGroups = 4;

// The 4 top-level branches, opened or not, the focus on the first.
std::vector<ODLCTreeNode*> AddGroups(CChangedList& l, bool open)
{
    std::vector<ODLCTreeNode*> groups;
    for (int g = 0; g < kGroups; ++g) {
        groups.push_back(l.list.InsertTreeItem(("group " + std::to_string(g)).c_str(), ODLC_ROOT, ODLC_LAST));
        if (open)
            l.list.Expand(groups.back(), 1);
    }
    l.list.SetFocusCell(0, -1);
    return groups;
}

// The tree's rows filled in turn into the 4 groups: the row texts come from `text`.
void FillGroups(CChangedList& l, const std::vector<ODLCTreeNode*>& groups, uintptr_t after,
                const std::vector<std::string>& texts)
{
    for (int i = kGroups; i < l.rows; ++i)
        l.list.InsertTreeItem(texts[size_t(i)].c_str(), reinterpret_cast<uintptr_t>(groups[size_t(i % kGroups)]),
                              after);
}

std::vector<std::string> ScrambledTexts(int rows)
{
    std::vector<std::string> out;
    for (int i = 0; i < rows; ++i)
        out.push_back(Scrambled(i, rows));
    return out;
}

void TreeFillGroups(benchmark::State& state, uintptr_t after, bool open, const std::vector<std::string>& texts)
{
    CChangedList l(int(state.range(0)), ODLCS_TREELINES);
    for (auto _ : state) {
        const std::vector<ODLCTreeNode*> groups = AddGroups(l, open);
        FillGroups(l, groups, after, texts);
        state.PauseTiming();
        if (l.list.GetItemCount() != (open ? l.rows : kGroups) || l.list.GetFocusRow() != 0)
            state.SkipWithError("the tree was not filled");
        l.list.DeleteAllItems();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(l.rows);
}

void BM_TreeFillFewBranches(benchmark::State& state, uintptr_t after, bool open)
{
    TreeFillGroups(state, after, open, ScrambledTexts(int(state.range(0))));
}

void BM_TreeSortedInsert(benchmark::State& state)
{
    TreeFillGroups(state, ODLC_SORT, true, ShuffledKeys(int(state.range(0))));
}

// The rows put in before the edit each BM_TreeSortedInsertAfter* case makes.
constexpr int kEarlyRows = 400;

// The 4 open groups filled sorted, the keys in random order, the edit made once the first rows
// are in; `extra` rows the edit adds.
void TreeSortedInsertAfter(benchmark::State& state, int extra,
                           const std::function<void(CChangedList&, const std::vector<ODLCTreeNode*>&)>& edit)
{
    CChangedList l(int(state.range(0)), ODLCS_TREELINES);
    const std::vector<std::string> keys = ShuffledKeys(l.rows);
    for (auto _ : state) {
        const std::vector<ODLCTreeNode*> groups = AddGroups(l, true);
        for (int i = kGroups; i < l.rows; ++i) {
            if (i == kEarlyRows)
                edit(l, groups);
            l.list.InsertTreeItem(keys[size_t(i)].c_str(), reinterpret_cast<uintptr_t>(groups[size_t(i % kGroups)]),
                                  ODLC_SORT);
        }
        state.PauseTiming();
        if (l.list.GetItemCount() != l.rows + extra)
            state.SkipWithError("the tree was not filled");
        l.list.DeleteAllItems();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(l.rows);
}

void BM_TreeSortedInsertAfterRename(benchmark::State& state)
{
    TreeSortedInsertAfter(state, 0, [](CChangedList& l, const std::vector<ODLCTreeNode*>& groups) {
        for (size_t g = 0; g < groups.size(); ++g) {
            char key[32];
            std::snprintf(key, sizeof key, "key %07d", l.rows / 2 + int(g));
            l.list.SetItemText(l.Model().GetNodeRow(groups[g]->firstChild), 0, key);
        }
    });
}

void BM_TreeSortedInsertAfterEnds(benchmark::State& state)
{
    TreeSortedInsertAfter(state, 2 * kGroups, [](CChangedList& l, const std::vector<ODLCTreeNode*>& groups) {
        for (ODLCTreeNode* group : groups) {
            l.list.InsertTreeItem("a first", reinterpret_cast<uintptr_t>(group), ODLC_FIRST);
            l.list.InsertTreeItem("z last", reinterpret_cast<uintptr_t>(group), ODLC_LAST);
        }
    });
}

void BM_TreeSortedInsertAfterSort(benchmark::State& state)
{
    TreeSortedInsertAfter(state, 0, [](CChangedList& l, const std::vector<ODLCTreeNode*>&) {
        l.list.SortItems(0, FALSE);
        l.list.SortItems(0, TRUE);
    });
}

// Every tenth leaf selected and deleted through the selection loop, the focus on a branch row:
// in 4 large branches filled in turn, or in branches of nine leaves.
void BM_TreeDeleteEveryTenth(benchmark::State& state, bool few)
{
    CChangedList l(int(state.range(0)), ODLCS_TREELINES);
    const std::vector<std::string> texts = ScrambledTexts(l.rows);
    for (auto _ : state) {
        state.PauseTiming();
        l.list.DeleteAllItems();
        if (few)
            FillGroups(l, AddGroups(l, true), ODLC_LAST, texts);
        else
            FillTree(l, 9);
        int leaves = 0;
        for (int pos = 0; pos < l.list.GetItemCount(); ++pos) {
            if (l.Model().GetRowNode(pos)->firstChild == nullptr && ++leaves % 10 == 0)
                l.Model().SelectRange(pos, pos, true, true, false, false);
        }
        l.list.SetFocusCell(0, -1);
        const int before = l.list.GetItemCount();
        state.ResumeTiming();
        int pos;
        while ((pos = l.Model().GetFirstSelected()) != -2)
            l.list.DeleteTreeItem(l.Model().GetRowNode(pos));
        state.PauseTiming();
        if (l.list.GetItemCount() != before - leaves / 10)
            state.SkipWithError("the leaves were not deleted");
        state.ResumeTiming();
    }
    state.counters["rows"] = double(l.rows);
    state.SetLabel(few ? "4 branches" : "branches of 9");
}

// One of the 4 large branches deleted whole, with every row selected or none.
void BM_TreeDeleteBranch(benchmark::State& state, bool selected)
{
    CChangedList l(int(state.range(0)), ODLCS_TREELINES);
    const std::vector<std::string> texts = ScrambledTexts(l.rows);
    for (auto _ : state) {
        state.PauseTiming();
        l.list.DeleteAllItems();
        const std::vector<ODLCTreeNode*> groups = AddGroups(l, true);
        FillGroups(l, groups, ODLC_LAST, texts);
        if (selected)
            l.Model().SelectRange(0, l.list.GetItemCount() - 1, true, true, false, false);
        l.list.SetFocusCell(l.list.GetItemCount() - 1, -1);
        state.ResumeTiming();
        l.list.DeleteTreeItem(groups[1]);
        state.PauseTiming();
        if (l.list.GetItemCount() != l.rows - (l.rows - kGroups + 2) / kGroups - 1)
            state.SkipWithError("the branch was not deleted");
        state.ResumeTiming();
    }
    state.counters["rows"] = double(l.rows);
    state.SetLabel(selected ? "all selected" : "none selected");
}

}  // namespace

#define CHANGE_SIZES ->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK_CAPTURE(BM_ListDeleteScattered, plain, Kind::kPlain) CHANGE_SIZES;
BENCHMARK_CAPTURE(BM_ListDeleteScattered, sorted, Kind::kSorted) CHANGE_SIZES;
BENCHMARK_CAPTURE(BM_ListDeleteCollected, plain, Kind::kPlain) CHANGE_SIZES;
BENCHMARK_CAPTURE(BM_ListDeleteCollected, sorted, Kind::kSorted) CHANGE_SIZES;
BENCHMARK(BM_TreeDeleteLeaves) CHANGE_SIZES;
BENCHMARK(BM_TreeFillRoundRobin) CHANGE_SIZES;
BENCHMARK(BM_TreeToggleAll) CHANGE_SIZES;
BENCHMARK_CAPTURE(BM_TreeFillFewBranches, last, ODLC_LAST, true) CHANGE_SIZES;
BENCHMARK_CAPTURE(BM_TreeFillFewBranches, first, ODLC_FIRST, true) CHANGE_SIZES;
BENCHMARK_CAPTURE(BM_TreeFillFewBranches, closed, ODLC_LAST, false) CHANGE_SIZES;
BENCHMARK(BM_TreeSortedInsert) CHANGE_SIZES;
BENCHMARK(BM_TreeSortedInsertAfterRename) CHANGE_SIZES;
BENCHMARK(BM_TreeSortedInsertAfterEnds) CHANGE_SIZES;
BENCHMARK(BM_TreeSortedInsertAfterSort) CHANGE_SIZES;
BENCHMARK_CAPTURE(BM_TreeDeleteEveryTenth, fewbranches, true) CHANGE_SIZES;
BENCHMARK_CAPTURE(BM_TreeDeleteEveryTenth, smallbranches, false) CHANGE_SIZES;
BENCHMARK_CAPTURE(BM_TreeDeleteBranch, allselected, true) CHANGE_SIZES;
BENCHMARK_CAPTURE(BM_TreeDeleteBranch, noneselected, false) CHANGE_SIZES;
