// Row state, selection, find, compare and sort, row text and the colour table of the list model.
#include "odctrl/controls/ODListModel.h"
#include "odctrl/controls/ODMatchWildcard.h"

#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <typeinfo>

namespace {

constexpr int kNotifyChanging = -2051;
constexpr int kNotifyChanged = -2052;
constexpr int kMaxTableColors = 4096;
// Past this many positions a quiet selection reads the rows in their own order.
constexpr int kRowsReadInOrder = 4096;

int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

using SortKey = ODLCSortKey;

int CompareKeys(const SortKey& a, const SortKey& b)
{
    if (a.hasText || b.hasText)
        return Sign(std::strcmp(a.text.c_str(), b.text.c_str()));
    if (a.check != -1 || b.check != -1)
        return Sign(a.check - b.check);
    return Sign(a.image - b.image);
}

// A stable bottom-up merge sort: `before(later, earlier)` says whether a later item goes before an
// earlier one, as inserting each after the items that do not compare after it would place them.
template <typename T, typename Before>
void MergeSortStable(std::vector<T>* items, Before before)
{
    const size_t count = items->size();
    std::vector<T> merged(count);
    for (size_t width = 1; width < count; width *= 2) {
        for (size_t low = 0; low < count; low += 2 * width) {
            const size_t mid = std::min(low + width, count);
            const size_t high = std::min(low + 2 * width, count);
            size_t i = low;
            size_t j = mid;
            size_t k = low;
            while (i < mid && j < high)
                merged[k++] = before((*items)[j], (*items)[i]) ? (*items)[j++] : (*items)[i++];
            while (i < mid)
                merged[k++] = (*items)[i++];
            while (j < high)
                merged[k++] = (*items)[j++];
        }
        items->swap(merged);
    }
}

}  // namespace

// ---- State and focus ----

void CODListModel::SetPositionState(int pos, uint32_t value, uint32_t mask)
{
    if (pos < -1 || pos >= m_nRowCount)
        return;
    ODLCRow* rec = pos == -1 ? &m_rowTop : (IsOwnerData() ? nullptr : RowAtPosition(pos));
    if (rec)
        rec->state = (rec->state & ~mask) | (value & mask);
    InvalidateRowCache(PositionToRow(pos));
}

uint32_t CODListModel::GetRowState(int pos)
{
    // The parent fills an owner-data row (the extra top row too) afresh whenever it is asked:
    // the selection and the focus are the list's own.
    if (IsOwnerData() && pos >= -1 && pos < m_nRowCount) {
        ODLCRow* rec = GetRowRecord(pos, 0);
        uint32_t state = rec ? rec->state & ~uint32_t(ODLCIS_SELECTED) : 0;
        return state | (m_selected.Contains(pos) ? ODLCIS_SELECTED : 0) | (pos == m_nFocusRow ? ODLCIS_FOCUSED : 0);
    }
    // The selection lives in the index alone: selecting every row touches no row.
    ODLCRow* rec = pos >= -1 && pos < m_nRowCount ? RowAtPosition(pos) : nullptr;
    if (rec == nullptr)
        return 0;
    return (rec->state & ~uint32_t(ODLCIS_SELECTED)) | (m_selected.Contains(PositionToRow(pos)) ? ODLCIS_SELECTED : 0);
}

void CODListModel::SetFocusRow(int pos)
{
    if (pos < -2 || pos >= m_nRowCount)
        return;
    if (pos == -1 && !(m_dwListStyle & ODLCS_TOPROW))
        pos = -2;
    SetPositionState(m_nFocusRow, 0, ODLCIS_FOCUSED);
    m_nFocusRow = pos;
    if (pos >= -1)
        SetPositionState(pos, ODLCIS_FOCUSED, ODLCIS_FOCUSED);
}

// ---- Selection ----

bool CODListModel::IsSelected(int pos)
{
    return pos >= -1 && pos < m_nRowCount && m_selected.Contains(PositionToRow(pos));
}

int CODListModel::GetNextSelected(int pos)
{
    int from = pos < -2 ? -2 : pos;
    if (IsOwnerData()) {
        // The parent keeps the rows: the selected ones are known without asking for any.
        const int next = m_selected.NextAfter(from);
        return next < m_nRowCount ? next : -2;
    }
    if (OrderIsRows()) {
        int next = m_selected.NextAfter(from);
        if (next == -1 && !(m_dwListStyle & ODLCS_TOPROW))
            next = m_selected.NextAfter(-1);
        return next < m_nRowCount ? next : -2;
    }
    // Rows out of their own order (sorted, moved, a tree): the selected rows' positions are
    // found once and kept, not asked for position by position.
    if (from < -1 && (m_dwListStyle & ODLCS_TOPROW) && m_selected.Contains(-1))
        return -1;
    if (!SelectedPositionsKnown())
        FindSelectedPositions();
    const CSelectedPositions& kept = m_selectedPositions;
    auto next = std::upper_bound(kept.positions.begin() + long(kept.first), kept.positions.end(), from - kept.shift);
    return next == kept.positions.end() ? -2 : *next + kept.shift;
}

int CODListModel::GetSelectedItems(int* buffer, int size)
{
    if (!IsOwnerData() && !OrderIsRows())
        return SelectedPositions(buffer, size);
    int n = 0;
    for (int p = GetFirstSelected(); p != -2; p = GetNextSelected(p)) {
        if (buffer && n < size)
            buffer[n] = p;
        ++n;
    }
    return n;
}

// Rows out of their own order: the kept positions, after the extra top row when it is selected.
int CODListModel::SelectedPositions(int* buffer, int size)
{
    if (!SelectedPositionsKnown())
        FindSelectedPositions();
    const CSelectedPositions& kept = m_selectedPositions;
    int n = 0;
    auto put = [&](int pos) {
        if (buffer != nullptr && n < size)
            buffer[n] = pos;
        ++n;
    };
    if ((m_dwListStyle & ODLCS_TOPROW) && m_selected.Contains(-1))
        put(-1);
    for (size_t i = kept.first; i < kept.positions.size(); ++i)
        put(kept.positions[i] + kept.shift);
    return n;
}

bool CODListModel::SelectedPositionsKnown() const
{
    return m_selectedPositions.selectionVersion == m_selected.Version() &&
           m_selectedPositions.orderVersion == m_order.Version();
}

void CODListModel::FindSelectedPositions()
{
    CSelectedPositions& kept = m_selectedPositions;
    kept.positions.clear();
    kept.first = 0;
    kept.shift = 0;
    for (int row : m_selected.InOrder()) {
        const int pos = row >= 0 ? RowToPosition(row) : -2;
        if (pos >= 0)
            kept.positions.push_back(pos);
    }
    std::sort(kept.positions.begin(), kept.positions.end());
    kept.selectionVersion = m_selected.Version();
    kept.orderVersion = m_order.Version();
}

// The `count` positions from `pos` are gone: they leave the kept ones and those above them move
// down. Deleting the first selected rows, or the last, as callers walking a selection do, costs
// the same whatever the selection's size.
void CODListModel::SelectedPositionsGone(int pos, int count)
{
    CSelectedPositions& kept = m_selectedPositions;
    std::vector<int>& v = kept.positions;
    if (pos >= 0 && count > 0) {
        const int low = pos - kept.shift;
        const int high = low + count;
        auto begin = v.begin() + long(kept.first);
        auto from = std::lower_bound(begin, v.end(), low);
        auto to = std::lower_bound(from, v.end(), high);
        if (from == begin)
            kept.first += size_t(to - from);
        else
            v.erase(from, to);
        begin = v.begin() + long(kept.first);
        auto above = std::lower_bound(begin, v.end(), high);
        if (above == begin)
            kept.shift -= count;
        else
            for (; above != v.end(); ++above)
                *above -= count;
    }
    kept.selectionVersion = m_selected.Version();
    kept.orderVersion = m_order.Version();
}

void CODListModel::ClearSelection()
{
    m_selected.Clear();
    if (IsOwnerData())
        InvalidateRowCache(-1);
}

// One row's selection bit: asked first and reported after when notify is set. FALSE when the
// parent vetoed the change.
bool CODListModel::ChangeSelection(int pos, bool select, bool notify)
{
    // The row's whole state goes only into the notices: without them an owner-data row is not
    // filled by the parent just to change its selection.
    ODLCNotify n;
    if (notify) {
        const uint32_t old = GetRowState(pos);
        n.code = kNotifyChanging;
        n.row = pos;
        n.state = select ? (old | ODLCIS_SELECTED) : (old & ~uint32_t(ODLCIS_SELECTED));
        n.node = GetRowNode(pos);
        if (Notify(n) != 0)
            return false;
    }
    const int row = PositionToRow(pos);
    if (select)
        m_selected.Add(row);
    else
        m_selected.Remove(row);
    InvalidateRowCache(row);
    if (notify) {
        n.code = kNotifyChanged;
        Notify(n);
    }
    return true;
}

void CODListModel::SelectRange(int focus, int other, bool select, bool keepOthers, bool toggle, bool notify)
{
    Settle();
    const int lowest = (m_dwListStyle & ODLCS_TOPROW) ? -1 : 0;
    if (focus < -2 || focus >= m_nRowCount)
        return;
    if (m_dwListStyle & ODLCS_SINGLESEL) {
        other = focus;
        keepOthers = false;
        if (select)
            ClearSelection();
    }
    SetFocusRow(focus);
    if (!select)
        return;
    const int first = std::max(std::min(focus, other), lowest);
    const int last = std::min(std::max(focus, other), m_nRowCount - 1);
    // Rows that join without notices go into the index together (selecting every row at once
    // builds it in one pass).
    std::vector<int> joined;
    auto change = [&](int p) {
        const bool is = IsSelected(p);
        const bool want = toggle ? !is : true;
        if (want == is)
            return;
        if (notify || !want) {
            ChangeSelection(p, want, notify);
            return;
        }
        joined.push_back(PositionToRow(p));
        InvalidateRowCache(PositionToRow(p));
    };
    if (!notify && !IsOwnerData() && last - first > kRowsReadInOrder) {
        if (first < 0)
            change(first);  // the extra top row
        joined.reserve(size_t(last - std::max(first, 0) + 1));
        SelectQuietSpan(std::max(first, 0), last, toggle, &joined);
    } else {
        for (int p = first; p <= last; ++p)
            change(p);
    }
    m_selected.AddMany(joined);
    if (keepOthers)
        return;
    // The rows selected before, outside the range, lose their selection: each may be vetoed.
    const std::vector<int> before = m_selected.InOrder();
    for (size_t i = 0; i < before.size(); ++i) {
        // In an order of the list's own the rows lie scattered through memory: the record a few
        // rows on is fetched while this row's notices go out.
        if (i + kFetchAhead < before.size())
            PrefetchRow(before[i + kFetchAhead]);
        const int row = before[i];
        const int p = RowToPosition(row);
        if (p >= first && p <= last)
            continue;
        if (p == -2) {
            // No longer on display (a collapsed branch): dropped without a notice.
            m_selected.Remove(row);
            continue;
        }
        ChangeSelection(p, false, notify);
    }
}

void CODListModel::PrefetchRow(int row) const
{
    const int slot = IsOwnerData() ? -1 : SlotOfRow(row);
    if (slot >= 0 && size_t(slot) < m_rows.size())
        __builtin_prefetch(&m_rows[size_t(slot)].state);
}

// The positions' rows change their selection without notices; those that join are added to
// `joined` and left for the caller to put into the index. What was selected before is read from
// the index once, not asked row by row.
void CODListModel::SelectQuietSpan(int first, int last, bool toggle, std::vector<int>* joined)
{
    std::vector<char> selected(m_rows.size(), 0);
    for (int row : m_selected.InOrder())
        if (row >= 0 && row < int(m_rows.size()))
            selected[size_t(row)] = 1;
    for (int p = first; p <= last; ++p) {
        const int row = PositionToRow(p);
        if (row < 0 || row >= int(m_rows.size()))
            continue;
        if (selected[size_t(row)] == 0)
            joined->push_back(row);
        else if (toggle)
            ChangeSelection(p, false, false);
    }
}

// Selected without moving the focus and without notices (finding rows by text or data).
void CODListModel::SelectQuietly(int pos)
{
    if (!IsSelected(pos))
        ChangeSelection(pos, true, false);
}

void CODListModel::SelectRows(const int* positions, int count, bool keep)
{
    for (int i = 0; positions != nullptr && i < count; ++i)
        SelectRange(positions[i], positions[i], true, keep || i > 0, false, false);
}

void CODListModel::InvertSelection()
{
    if (m_nRowCount <= 0)
        return;
    const int focus = m_nFocusRow;
    SelectRange(0, m_nRowCount - 1, true, true, true, false);
    SelectRange(focus, focus, false, false, false, false);
}

void CODListModel::SelectAll()
{
    if (m_nRowCount <= 0)
        return;
    ClearSelection();
    InvertSelection();
}

int CODListModel::SelectByText(const char* pattern, bool keep)
{
    Settle();
    if (!keep)
        ClearSelection();
    int n = 0;
    for (int p = 0; p < m_nRowCount; ++p)
        if (MatchWildcard(pattern, GetItemText(p, 0).c_str()))
            SelectQuietly(p), ++n;
    return n;
}

int CODListModel::SelectByData(uint32_t value, bool keep)
{
    Settle();
    if (!keep)
        ClearSelection();
    int n = 0;
    for (int p = 0; p < m_nRowCount; ++p)
        if (GetItemData(p) <= value)
            SelectQuietly(p), ++n;
    return n;
}

// ---- Find ----

int CODListModel::FindItem(const ODLCFindInfo* info, int col, int start)
{
    // Owner data has nothing to search; -2 says "not found" (0 would name a row).
    if (!info || IsOwnerData() || col < 0 || col >= GetColumnCount())
        return -2;
    Settle();
    int step = (info->flags & ODLCFI_BACKWARD) ? -1 : 1;
    bool wrap = (info->flags & ODLCFI_WRAP) != 0;
    int low = (m_dwListStyle & ODLCS_TOPROW) ? -1 : 0;
    // After a sort, display order jumps about the rows' memory: past the first stretch every row
    // is tested once in its own order and the walk goes on reading the answers.
    std::vector<char> matched;
    auto matches = [&](int pos) {
        if (pos >= 0 && !matched.empty()) {
            const int row = PositionToRow(pos);
            return row >= 0 && row < int(matched.size()) && matched[size_t(row)] != 0;
        }
        return RowMatches(RowAtPosition(pos), info, col);
    };
    // -2 starts before the first row (after the last, searching backwards).
    int pos = start == -2 ? (step > 0 ? low - 1 : m_nRowCount) : start;
    for (int guard = 0; guard <= m_nRowCount + 2; ++guard) {
        pos += step;
        if (pos >= m_nRowCount) {
            if (!wrap)
                return -2;
            pos = low;
        } else if (pos < low) {
            if (!wrap)
                return -2;
            pos = m_nRowCount - 1;
        }
        if (pos == start)
            return -2;
        if (guard == kFindRowsInDisplayOrder && !OrderIsRows())
            matched = MatchEveryRow(info, col);
        if (matches(pos))
            return pos;
    }
    return -2;
}

std::vector<char> CODListModel::MatchEveryRow(const ODLCFindInfo* info, int col)
{
    std::vector<char> matched(m_rows.size(), 0);
    for (size_t r = 0; r < m_rows.size(); ++r)
        matched[r] = RowMatches(&m_rows[r], info, col) ? 1 : 0;
    return matched;
}

bool CODListModel::RowMatches(const ODLCRow* rec, const ODLCFindInfo* info, int col) const
{
    ODLCCell cell;
    if (!rec || !CellStrGet(rec->cells, col, m_chSep, &cell))
        return false;
    const uint32_t f = info->flags;
    if ((f & ODLCFI_TEXT) && (cell.length < 0 || !info->text))
        return false;
    if ((f & ODLCFI_TEXT) && ((f & ODLCFI_PARTIAL) ? std::strncmp(cell.text.c_str(), info->text, std::strlen(info->text))
                                                   : std::strcmp(cell.text.c_str(), info->text)) != 0)
        return false;
    if ((f & ODLCFI_IMAGE) && (cell.image == -1 || cell.image != info->iImage))
        return false;
    if ((f & ODLCFI_CHECK) && (cell.check == -1 || cell.check != info->nCheck))
        return false;
    return !(f & ODLCFI_PARAM) || rec->data == info->lParam;
}

// ---- Compare and sort ----

bool CODListModel::GetRowCell(int row, int col, ODLCCell* cell)
{
    if (row == -1) {
        *cell = ODLCCell{};
        return CellStrGet(m_rowTop.cells, col, m_chSep, cell);
    }
    return GetSlotCell(row >= 0 && row < RowCount() ? SlotOfRow(row) : -1, col, cell);
}

bool CODListModel::GetSlotCell(int slot, int col, ODLCCell* cell)
{
    *cell = ODLCCell{};
    return slot >= 0 && slot < int(m_rows.size()) && CellStrGet(m_rows[size_t(slot)].cells, col, m_chSep, cell);
}

int CODListModel::CompareCells(int rowA, int colA, int rowB, int colB)
{
    if (m_pfnCompare)
        return m_pfnCompare(rowA, colA, rowB, colB, m_lCompareData);
    ODLCCell a;
    ODLCCell b;
    GetRowCell(rowA, colA, &a);
    GetRowCell(rowB, colB, &b);
    return CompareKeys(SortKey{a.text, a.length >= 0, a.check, a.image}, SortKey{b.text, b.length >= 0, b.check, b.image});
}

int CODListModel::CompareItems(const ODLCItem* a, const ODLCItem* b)
{
    if (!a || !b)
        return -1;
    const char* ta = (a->mask & ODLCIF_TEXT) && a->pszText ? a->pszText : "";
    const char* tb = (b->mask & ODLCIF_TEXT) && b->pszText ? b->pszText : "";
    if (*ta || *tb)
        return Sign(std::strcmp(ta, tb));
    if ((a->mask | b->mask) & ODLCIF_CHECK)
        return Sign(a->nCheck - b->nCheck);
    return Sign(a->iImage - b->iImage);
}

bool CODListModel::SortsByOwnRule() const
{
    return m_pfnCompare == nullptr && typeid(*this) == typeid(CODListModel);
}

std::vector<ODLCSortKey> CODListModel::ReadSortKeys(int col)
{
    std::vector<SortKey> keys(m_rows.size());
    for (size_t r = 0; r < m_rows.size(); ++r) {
        ODLCCell cell;
        GetRowCell(int(r), col, &cell);
        SortKey& key = keys[r];
        key.hasText = cell.length >= 0;
        key.text = std::move(cell.text);
        key.check = cell.check;
        key.image = cell.image;
    }
    return keys;
}

std::function<int(int, int)> CODListModel::SortCompare(int col)
{
    if (!SortsByOwnRule())
        return [this, col](int rowA, int rowB) { return CompareCells(rowA, col, rowB, col); };
    auto keys = std::make_shared<std::vector<SortKey>>(ReadSortKeys(col));
    return [keys](int rowA, int rowB) {
        const bool known = rowA >= 0 && rowB >= 0 && size_t(rowA) < keys->size() && size_t(rowB) < keys->size();
        return known ? CompareKeys((*keys)[size_t(rowA)], (*keys)[size_t(rowB)]) : 0;
    };
}

void CODListModel::SortRange(const std::function<int(int, int)>& compare, std::vector<int>& order, int first, int last,
                             bool ascending)
{
    if (first >= last)
        return;
    int pivot = order[size_t((first + last) / 2)];
    int i = first;
    int j = last;
    auto cmp = [&](int row) { return ascending ? compare(row, pivot) : compare(pivot, row); };
    while (i <= j) {
        // Bounded scans: an inconsistent caller compare cannot run them off the range.
        while (i < last && cmp(order[size_t(i)]) < 0)
            ++i;
        while (j > first && cmp(order[size_t(j)]) > 0)
            --j;
        if (i <= j) {
            std::swap(order[size_t(i)], order[size_t(j)]);
            ++i;
            --j;
        }
    }
    SortRange(compare, order, first, j, ascending);
    SortRange(compare, order, i, last, ascending);
}

// A merge sort of each node's children: stable, as inserting each child after the siblings that
// do not compare after it would be, in n log n compares for n children.
void CODListModel::SortChildren(const std::function<int(int, int)>& compare, ODLCTreeNode* node, bool ascending,
                                bool recursive)
{
    // Each child's row beside it: the compares read no node.
    using Child = std::pair<int, ODLCTreeNode*>;
    std::vector<Child> nodes;
    for (ODLCTreeNode* c = node->firstChild; c; c = c->nextSibling) {
        if (recursive && c->firstChild)
            SortChildren(compare, c, ascending, true);
        nodes.emplace_back(int(c->row), c);
    }
    MergeSortStable(&nodes, [&](const Child& later, const Child& earlier) {
        const int r = compare(earlier.first, later.first);
        return ascending ? r > 0 : r < 0;
    });
    ODLCTreeNode* prev = nullptr;
    node->firstChild = nullptr;
    for (const Child& c : nodes) {
        (prev != nullptr ? prev->nextSibling : node->firstChild) = c.second;
        c.second->prevSibling = prev;
        prev = c.second;
    }
    if (prev != nullptr)
        prev->nextSibling = nullptr;
    node->lastChild = prev;
}

// As SortChildren with the list's own rule, but the siblings' keys are first moved out beside
// them: the merges read one small array instead of keys spread over every row's.
void CODListModel::SortChildrenByKeys(std::vector<ODLCSortKey>& keys, ODLCTreeNode* node, bool ascending)
{
    std::vector<ODLCTreeNode*> nodes;
    std::vector<SortKey> local;
    std::vector<char> known;
    for (ODLCTreeNode* c = node->firstChild; c; c = c->nextSibling) {
        if (c->firstChild)
            SortChildrenByKeys(keys, c, ascending);
        nodes.push_back(c);
        const int row = c->row;
        const bool have = row >= 0 && size_t(row) < keys.size();
        local.push_back(have ? std::move(keys[size_t(row)]) : SortKey{});
        known.push_back(have ? 1 : 0);
    }
    std::vector<uint32_t> order(nodes.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = uint32_t(i);
    MergeSortStable(&order, [&](uint32_t later, uint32_t earlier) {
        const int r = known[earlier] && known[later] ? CompareKeys(local[earlier], local[later]) : 0;
        return ascending ? r > 0 : r < 0;
    });
    ODLCTreeNode* prev = nullptr;
    node->firstChild = nullptr;
    for (uint32_t i : order) {
        (prev != nullptr ? prev->nextSibling : node->firstChild) = nodes[i];
        nodes[i]->prevSibling = prev;
        prev = nodes[i];
    }
    if (prev != nullptr)
        prev->nextSibling = nullptr;
    node->lastChild = prev;
}

bool CODListModel::SortRows(int col, bool ascending)
{
    if (IsOwnerData() || col < 0 || col >= GetColumnCount())
        return false;
    Settle();
    int focusRow = PositionToRow(m_nFocusRow);
    if (IsTree()) {
        if (SortsByOwnRule()) {
            std::vector<SortKey> keys = ReadSortKeys(col);
            SortChildrenByKeys(keys, &m_root, ascending);
        } else {
            SortChildren(SortCompare(col), &m_root, ascending, true);
        }
        // The branches' child keys follow their children's new order, in one pass each.
        RereadChildKeys();
        RebuildOrder(false);
    } else if (m_nRowCount > 0) {
        SortRange(SortCompare(col), m_order.Edit(), 0, m_nRowCount - 1, ascending);
        m_bOrderIsRows = false;
    }
    if (m_nFocusRow >= 0)
        m_nFocusRow = RowToPosition(focusRow);
    return true;
}

// ---- Row text ----

std::string CODListModel::GetRowText(int pos, char sep, const std::vector<int>& shown)
{
    std::vector<int> cols = shown;
    if (cols.empty())
        for (int c = 0; c < GetColumnCount(); ++c)
            cols.push_back(c);
    ODLCRow* rec = GetRowRecord(pos, cols.empty() ? 0 : cols[0]);
    std::string out;
    for (size_t k = 0; rec && k < cols.size(); ++k) {
        if (k > 0)
            out.push_back(sep);
        if (k == 0 && IsTree() && rec->indent > 0) {
            for (int i = 1; i < rec->indent; ++i)
                out += m_strIndent;
            out.push_back(rec->node && rec->node->firstChild ? '-' : ' ');
        }
        ODLCCell cell;
        if (!CellStrGet(rec->cells, cols[k], m_chSep, &cell))
            continue;
        if (cell.length >= 0) {
            // Only a single-byte separator is a separator; trail bytes of GBK stay.
            for (size_t i = 0; i < cell.text.size(); ++i) {
                bool lead = ODLCIsLeadByte(static_cast<unsigned char>(cell.text[i])) && i + 1 < cell.text.size();
                if (lead) {
                    out.append(cell.text, i, 2);
                    ++i;
                } else {
                    out.push_back(cell.text[i] == sep ? ' ' : cell.text[i]);
                }
            }
        } else if (cell.image != -1 || cell.check != -1) {
            char num[16];
            std::snprintf(num, sizeof num, "%d", cell.image != -1 ? cell.image : cell.check);
            out += num;
        }
    }
    out.push_back('\n');
    return out;
}

std::string CODListModel::GetSelectionText(const std::vector<int>& shown)
{
    std::string out;
    for (int p = GetFirstSelected(); p != -2; p = GetNextSelected(p))
        out += GetRowText(p, m_chSep2, shown);
    return out;
}

// ---- Colour table ----

int CODListModel::InsertTableColor(int index, uint32_t colour)
{
    if (index < 0 || index >= kMaxTableColors) {
        TheLog().Printf("【CODListModel::InsertTableColor】index %d is out of range", index);
        return -1;
    }
    if (index > int(m_colors.size()))
        m_colors.resize(size_t(index), 0xFFFFFFFFu);
    m_colors.insert(m_colors.begin() + index, colour);
    return index;
}

bool CODListModel::SetTableColor(int index, uint32_t colour)
{
    if (index < 0 || index >= int(m_colors.size()))
        return false;
    m_colors[size_t(index)] = colour;
    return true;
}

bool CODListModel::RemoveTableColor(int index)
{
    if (index < 0 || index >= int(m_colors.size()))
        return false;
    m_colors.erase(m_colors.begin() + index);
    return true;
}

uint32_t CODListModel::GetTableColor(int index) const
{
    return index >= 0 && index < int(m_colors.size()) ? m_colors[size_t(index)] : 0xFFFFFFFFu;
}
