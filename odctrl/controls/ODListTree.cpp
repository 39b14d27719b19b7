// The tree side of the list model: one node per row, linked under the root; the display order
// is a pre-order walk through the expanded nodes.
#include "odctrl/controls/ODListModel.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace {

// Rows collected from a tree come out ascending for the usual fills: turned round, not sorted.
void SortDescending(std::vector<int>* rows)
{
    if (std::is_sorted(rows->begin(), rows->end()))
        std::reverse(rows->begin(), rows->end());
    else if (!std::is_sorted(rows->begin(), rows->end(), std::greater<int>()))
        std::sort(rows->begin(), rows->end(), std::greater<int>());
}

bool IsUnder(const ODLCTreeNode* node, const ODLCTreeNode* ancestor)
{
    for (; node; node = node->parent)
        if (node == ancestor)
            return true;
    return false;
}

// The nearest node at or above `node` whose ancestors are all expanded (so it is on display).
ODLCTreeNode* ShownAncestor(ODLCTreeNode* node)
{
    ODLCTreeNode* shown = node;
    for (ODLCTreeNode* p = node ? node->parent : nullptr; p && p->parent; p = p->parent)
        if (!p->expanded)
            shown = p;
    return shown;
}

}  // namespace

ODLCTreeNode* CODListModel::InsertTreeItem(const ODLCItem* item, uintptr_t parent, uintptr_t after, int sortKey)
{
    if (!(m_dwListStyle & ODLCS_TREELINES) || !item || item->iSubItem < 0 || item->iSubItem >= GetColumnCount())
        return nullptr;
    ODLCTreeNode* parentNode = parent == ODLC_ROOT || parent == 0 ? &m_root : reinterpret_cast<ODLCTreeNode*>(parent);
    ODLCTreeNode* focus = GetRowNode(m_nFocusRow);
    const int focusPos = m_nFocusRow;
    SetPositionState(m_nFocusRow, 0, ODLCIS_FOCUSED);
    ODLCTreeNode* node = NewNode();
    ODLCRow rec;
    CellStrInit(rec.cells, GetColumnCount(), m_chSep);
    m_rows.push_back(std::move(rec));
    SetSlot(node, int(m_rows.size()) - 1);
    node->sortKey = sortKey;
    ODLCItem fill = *item;
    fill.mask &= ~ODLCIF_INDENT;
    ODLCRow& row = m_rows.back();
    row.node = node;
    FillRecord(row, &fill, m_chSep);
    LinkNode(node, parentNode, after);
    node->depth = parentNode == &m_root ? 1 : parentNode->depth + 1;
    row.indent = node->depth;
    // The focused row is on display, and a new leaf hides nothing: it only moves down when the
    // leaf comes before it.
    const int at = ShowNewLeaf(node);
    SetFocusRow(focus ? focusPos + (at >= 0 && at <= focusPos ? 1 : 0) : m_nFocusRow);
    return node;
}

bool CODListModel::IsNodeShown(const ODLCTreeNode* node) const
{
    for (const ODLCTreeNode* p = node->parent; p != nullptr && p != &m_root; p = p->parent)
        if (!p->expanded)
            return false;
    return true;
}

// What rebuilding the order would do for a leaf just linked, without walking the tree: its
// parent's row shows that it has children, and the leaf's row takes its place in the order,
// before the node that follows it in the walk (or at the end). The position, or -2 when the
// leaf is out of sight.
int CODListModel::ShowNewLeaf(ODLCTreeNode* node)
{
    ODLCTreeNode* parent = node->parent;
    if (parent != &m_root) {
        // Every row's branch mark is kept, shown or not: a branch opened later needs no walk to
        // mark the rows it shows.
        MarkBranch(parent);
        if (!IsNodeShown(parent) || !parent->expanded)
            return -2;
    }
    const ODLCTreeNode* follower = nullptr;
    for (const ODLCTreeNode* n = node; n != &m_root && follower == nullptr; n = n->parent)
        follower = n->nextSibling;
    int at = follower != nullptr ? m_order.PositionOf(SlotOf(follower)) : -2;
    if (at < 0)
        at = m_order.Size();
    m_order.Insert(at, SlotOf(node));
    m_bOrderIsRows = false;
    ++m_nRowCount;
    return at;
}

ODLCTreeNode* CODListModel::InsertTreeItem(const char* text, uintptr_t parent, uintptr_t after, int sortKey)
{
    ODLCItem item;
    item.mask = ODLCIF_TEXT;
    item.pszText = const_cast<char*>(text);
    return InsertTreeItem(&item, parent, after, sortKey);
}

void CODListModel::LinkNode(ODLCTreeNode* node, ODLCTreeNode* parent, uintptr_t after)
{
    if (parent->firstChild == nullptr && parent != &m_root)
        m_branches.insert(parent);
    node->parent = parent;
    ODLCTreeNode* prev = nullptr;  // the sibling the node follows; none: it comes first
    bool kept = false;             // the parent's child keys took the node already
    if (after == ODLC_LAST) {
        prev = parent->lastChild;
    } else if (after == ODLC_SORT) {
        prev = SortedPlace(node, parent, &kept);
    } else if (after != ODLC_FIRST) {
        // After the named sibling; one that is not a child of this parent puts it last. The
        // handle is only compared, never followed: it may name no node at all.
        prev = parent->firstChild;
        while (prev != nullptr && reinterpret_cast<uintptr_t>(prev) != after)
            prev = prev->nextSibling;
        if (prev == nullptr)
            prev = parent->lastChild;
    }
    ODLCTreeNode* next = prev != nullptr ? prev->nextSibling : parent->firstChild;
    node->prevSibling = prev;
    node->nextSibling = next;
    (prev != nullptr ? prev->nextSibling : parent->firstChild) = node;
    (next != nullptr ? next->prevSibling : parent->lastChild) = node;
    if (kept)
        return;
    auto keys = m_keys.find(parent);
    if (keys != m_keys.end() && !keys->second.Insert(prev, node, KeyText(node)))
        m_keys.erase(keys);
}

std::string CODListModel::KeyText(const ODLCTreeNode* node)
{
    // A cell that cannot be read compares as one without text.
    ODLCCell cell;
    GetSlotCell(SlotOf(node), KeyColumn(node), &cell);
    return cell.length >= 0 ? std::move(cell.text) : std::string();
}

CODChildKeys& CODListModel::ChildKeys(ODLCTreeNode* parent)
{
    auto [at, made] = m_keys.try_emplace(parent);
    if (made) {
        std::vector<CODChildKeys::Child> children;
        for (ODLCTreeNode* c = parent->firstChild; c != nullptr; c = c->nextSibling)
            children.emplace_back(c, KeyText(c));
        at->second.Assign(std::move(children));
    }
    return at->second;
}

void CODListModel::RereadChildKeys()
{
    for (auto& [parent, keys] : m_keys) {
        std::vector<CODChildKeys::Child> children;
        for (ODLCTreeNode* c = parent->firstChild; c != nullptr; c = c->nextSibling)
            children.emplace_back(c, KeyText(c));
        keys.Assign(std::move(children));
    }
}

ODLCTreeNode* CODListModel::SortedPlace(ODLCTreeNode* node, ODLCTreeNode* parent, bool* kept)
{
    const int keyNew = KeyColumn(node);
    ODLCCell cell;
    // A text compares with every other key as a text (a key without one as empty), so the child
    // keys answer it; a key without text compares with one that has none by check or image.
    if (SortsByOwnRule() && GetSlotCell(SlotOf(node), keyNew, &cell) && cell.length >= 0) {
        CODChildKeys& keys = ChildKeys(parent);
        const CODChildKeys::Where at = keys.Find(cell.text.c_str());
        ODLCTreeNode* prev = keys.Before(at);
        keys.InsertAt(at, node, std::move(cell.text));
        *kept = true;
        return prev;
    }
    // Before the first sibling that the node does not compare greater than: the compare is given
    // the rows' indices.
    ODLCTreeNode* prev = nullptr;
    const int row = node->row;
    for (ODLCTreeNode* sib = parent->firstChild;
         sib != nullptr && CompareCells(row, keyNew, sib->row, KeyColumn(sib)) > 0; sib = sib->nextSibling) {
        prev = sib;
        ++m_nKeyWalks;
    }
    return prev;
}

void CODListModel::UnlinkNode(ODLCTreeNode* node)
{
    ODLCTreeNode* parent = node->parent;
    auto keys = m_keys.find(parent);
    if (keys != m_keys.end() && (parent->firstChild == parent->lastChild || !keys->second.Erase(node)))
        m_keys.erase(keys);
    (node->prevSibling != nullptr ? node->prevSibling->nextSibling : parent->firstChild) = node->nextSibling;
    (node->nextSibling != nullptr ? node->nextSibling->prevSibling : parent->lastChild) = node->prevSibling;
    node->prevSibling = nullptr;
    node->nextSibling = nullptr;
}

void CODListModel::KeyChanged(const ODLCTreeNode* node)
{
    if (node == nullptr || node->parent == nullptr)
        return;
    auto keys = m_keys.find(node->parent);
    if (keys != m_keys.end() && !keys->second.SetKey(node, KeyText(node)))
        m_keys.erase(keys);
}

void CODListModel::RebuildOrder(bool shapeChanged)
{
    std::vector<int>& order = m_order.Edit();
    order.clear();
    m_bOrderIsRows = false;
    WalkOrder(&m_root, shapeChanged, order);
    m_nRowCount = int(order.size());
}

void CODListModel::WalkOrder(ODLCTreeNode* node, bool shapeChanged, std::vector<int>& order)
{
    for (ODLCTreeNode* c = node->firstChild; c; c = c->nextSibling) {
        order.push_back(SlotOf(c));
        if (shapeChanged) {
            ODLCRow& rec = m_rows[size_t(SlotOf(c))];
            rec.state &= ~uint32_t(ODLCIS_COLLAPSED | ODLCIS_EXPANDED);
            rec.indent = c->depth;
            if (c->firstChild)
                rec.state |= c->expanded ? ODLCIS_EXPANDED : ODLCIS_COLLAPSED;
        }
        if (c->expanded)
            WalkOrder(c, shapeChanged, order);
    }
}

void CODListModel::MarkBranch(const ODLCTreeNode* node)
{
    const int slot = SlotOf(node);
    if (node == &m_root || slot < 0 || slot >= int(m_rows.size()))
        return;
    ODLCRow& rec = m_rows[size_t(slot)];
    rec.state &= ~uint32_t(ODLCIS_COLLAPSED | ODLCIS_EXPANDED);
    if (node->firstChild != nullptr)
        rec.state |= node->expanded ? ODLCIS_EXPANDED : ODLCIS_COLLAPSED;
}

// The node and every node below it with children leave the branches kept, and the nodes below it
// go back to the pool, each after its children.
void CODListModel::ReleaseSubtree(ODLCTreeNode* node)
{
    auto forget = [this](ODLCTreeNode* n) {
        if (n->firstChild == nullptr)
            return;
        m_branches.erase(n);
        m_keys.erase(n);
    };
    auto deepestFirst = [](ODLCTreeNode* n) {
        while (n->firstChild != nullptr)
            n = n->firstChild;
        return n;
    };
    forget(node);
    if (node->firstChild == nullptr)
        return;
    for (ODLCTreeNode* at = deepestFirst(node->firstChild); at != node;) {
        ODLCTreeNode* next = at->nextSibling != nullptr ? deepestFirst(at->nextSibling) : at->parent;
        forget(at);
        FreeNode(at);
        at = next;
    }
    node->firstChild = nullptr;
    node->lastChild = nullptr;
}

// The extra top row belongs to no branch: its focus stays. A row's focus goes to where its node,
// or the nearest ancestor on display, now shows.
void CODListModel::RestoreFocus(bool topRow, ODLCTreeNode* node)
{
    m_nFocusRow = -2;
    SetFocusRow(topRow ? -1 : (node != nullptr ? GetNodeRow(ShownAncestor(node)) : -2));
}

ODLCTreeNode* CODListModel::FocusSurvivor(ODLCTreeNode* gone)
{
    if (gone->nextSibling)
        return gone->nextSibling;
    if (gone->prevSibling)
        return gone->prevSibling;
    return gone->parent && gone->parent != &m_root ? gone->parent : nullptr;
}

// The node's row, then each child's subtree in turn: rows filled parent first come out ascending.
// `shown` counts the node's row and the rows below it that an open branch shows.
void CODListModel::CollectSubtreeRows(const ODLCTreeNode* node, std::vector<int>* rows, int* shown)
{
    // Walked by the links: a deep tree must not run the stack out.
    int closed = 0;  // closed branches between the node and `at`
    int count = 0;
    const ODLCTreeNode* at = node;
    for (;;) {
        rows->push_back(SlotOf(at));
        count += closed == 0 ? 1 : 0;
        if (at->firstChild != nullptr) {
            closed += at->expanded ? 0 : 1;
            at = at->firstChild;
            continue;
        }
        while (at != node && at->nextSibling == nullptr) {
            at = at->parent;
            closed -= at->expanded ? 0 : 1;
        }
        if (at == node)
            break;
        at = at->nextSibling;
    }
    if (shown != nullptr)
        *shown = count;
}

std::vector<int> CODListModel::AnnounceRowsGoing(const std::vector<int>& rows)
{
    const int count = int(m_rows.size());
    // Highest first: nothing below a row is gone when it is announced, so the parent finds the
    // announced row at the notice's index. A tree's child always lies above its parent (it was
    // appended after it), so children are announced before their parent.
    std::vector<int> going;
    for (int row : rows)
        if (row >= 0 && row < count)
            going.push_back(row);
    SortDescending(&going);
    going.erase(std::unique(going.begin(), going.end()), going.end());
    for (int row : going) {
        ODLCNotify n;
        n.code = ODLC_NOTIFY_DELETING;
        n.row = RowOfSlot(row);
        n.data = m_rows[size_t(row)].data;
        n.node = m_rows[size_t(row)].node;
        Notify(n);
    }
    std::reverse(going.begin(), going.end());
    return going;
}

void CODListModel::RemoveRowRecords(const std::vector<int>& rows)
{
    if (rows.empty())
        return;
    if (rows.size() == 1)
        m_rows.erase(size_t(rows[0]));
    else
        m_rows.erase_sorted(rows);
    ++m_nRecordMoves;
    // The tree rows above the first one gone moved down: their nodes learn where they are.
    for (size_t i = size_t(rows[0]); m_root.firstChild != nullptr && i < m_rows.size(); ++i)
        if (ODLCTreeNode* node = m_rows[i].node)
            SetSlot(node, int(i));
    m_order.RemoveSlots(rows);
}

void CODListModel::RemoveRows(const std::vector<int>& rows)
{
    RemoveRowRecords(rows);
    // Highest first: each deleted row lowers only the selected rows above it, all kept ones.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        m_selected.DeleteRow(*row);
    if (m_nEditRow < 0)
        return;
    const auto at = std::lower_bound(rows.begin(), rows.end(), m_nEditRow);
    m_nEditRow = at != rows.end() && *at == m_nEditRow ? -2 : m_nEditRow - int(at - rows.begin());
}

void CODListModel::HoldRowsGone(const std::vector<int>& slots)
{
    if (slots.empty())
        return;
    // The rows' indices as the list stands before any of them goes.
    std::vector<int> rows;
    rows.reserve(slots.size());
    for (int slot : slots)
        rows.push_back(RowOfSlot(slot));
    // Highest first: each deleted row lowers only the selected rows above it, all kept ones.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        m_selected.DeleteRow(*row);
    if (m_nEditRow >= 0) {
        const auto at = std::lower_bound(rows.begin(), rows.end(), m_nEditRow);
        m_nEditRow = at != rows.end() && *at == m_nEditRow ? -2 : m_nEditRow - int(at - rows.begin());
    }
    for (int slot : slots)
        m_rows[size_t(slot)] = ODLCRow{};
    if (slots.size() == 1) {
        m_gone.insert(std::upper_bound(m_gone.begin(), m_gone.end(), slots[0]), slots[0]);
    } else {
        const size_t held = m_gone.size();
        m_gone.insert(m_gone.end(), slots.begin(), slots.end());
        std::inplace_merge(m_gone.begin(), m_gone.begin() + long(held), m_gone.end());
    }
    SettleWhenManyGone();
}

void CODListModel::DeleteRowSet(const std::vector<int>& rows)
{
    RemoveRows(AnnounceRowsGoing(rows));
}

bool CODListModel::DeleteTreeItem(ODLCTreeNode* node)
{
    if (!(m_dwListStyle & ODLCS_TREELINES) || !node || node == &m_root ||
        reinterpret_cast<uintptr_t>(node) == ODLC_ROOT)
        return false;
    ODLCTreeNode* focus = GetRowNode(m_nFocusRow);
    const bool topRowFocus = m_nFocusRow == -1;
    SetPositionState(m_nFocusRow, 0, ODLCIS_FOCUSED);
    if (focus && IsUnder(focus, node))
        focus = FocusSurvivor(node);
    std::vector<int> rows;
    int subtreeShown = 0;
    CollectSubtreeRows(node, &rows, &subtreeShown);
    ODLCTreeNode* parent = node->parent;
    UnlinkNode(node);
    const uint32_t moves = m_nRecordMoves;
    rows = AnnounceRowsGoing(rows);
    // The parent may answer the notices by changing the list, and the records gone before may
    // have been let go meanwhile: then the node's records are found again.
    if (moves != m_nRecordMoves) {
        rows.clear();
        CollectSubtreeRows(node, &rows, &subtreeShown);
        if (!std::is_sorted(rows.begin(), rows.end()))
            std::sort(rows.begin(), rows.end());
    }
    // The node's rows on display lie together: its own, then those shown below it.
    const int first = IsNodeShown(node) ? m_order.PositionOf(SlotOf(node)) : -2;
    const bool positionsKnown = SelectedPositionsKnown();
    const int shown = first >= 0 ? subtreeShown : 0;
    m_order.EraseRange(first, shown);
    m_nRowCount -= shown;
    // Taken out where they are: no other row of the order moves, none is walked again, and no
    // node above them is renumbered until many records have gone.
    HoldRowsGone(rows);
    if (positionsKnown)
        SelectedPositionsGone(first, shown);
    ReleaseSubtree(node);
    FreeNode(node);
    // A parent left without children is no longer a branch.
    if (parent != &m_root && parent->firstChild == nullptr) {
        m_branches.erase(parent);
        MarkBranch(parent);
    }
    RestoreFocus(topRowFocus, focus);
    return true;
}

bool CODListModel::Expand(ODLCTreeNode* node, int code)
{
    if (!IsTree() || !node || node == &m_root || code < 0 || code > 2)
        return false;
    if (node->firstChild == nullptr) {
        // Nothing shows or hides: the order, the focus and the selection stay.
        node->expanded = code == 2 ? !node->expanded : uint32_t(code);
        return true;
    }
    ODLCTreeNode* focus = GetRowNode(m_nFocusRow);
    const bool topRowFocus = m_nFocusRow == -1;
    SetPositionState(m_nFocusRow, 0, ODLCIS_FOCUSED);
    node->expanded = code == 2 ? !node->expanded : uint32_t(code);
    MarkBranch(node);
    RebuildOrder(false);
    RestoreFocus(topRowFocus, focus);
    if (!focus)
        return true;
    // Rows that just went out of sight leave the selection.
    if (node->expanded)
        return true;
    m_selected.Remap([&](int r) {
        ODLCTreeNode* n = r >= 0 && r < RowCount() ? m_rows[size_t(SlotOfRow(r))].node : nullptr;
        if (!n || n == node || !IsUnder(n, node))
            return r;
        return -2;
    });
    return true;
}

// Opening, closing or toggling every node of a branch sets their marks first and rebuilds the
// order once: node by node, each would rebuild it.
bool CODListModel::ExpandAll(ODLCTreeNode* node, int code, int maxDepth)
{
    if (!IsTree() || !node)
        return false;
    if (maxDepth >= 0 && node->depth > maxDepth)
        return true;
    // Each node would refuse another code; the root alone is not asked.
    if (code < 0 || code > 2)
        return node == &m_root;
    ExpandBranch(node, code, maxDepth);
    return true;
}

void CODListModel::ExpandBranch(ODLCTreeNode* node, int code, int maxDepth)
{
    std::vector<ODLCTreeNode*> changed;
    std::vector<ODLCTreeNode*> stack;
    // A leaf keeps its open mark as Expand gives it one: a child added later shows or hides by it.
    auto markLeaf = [code](ODLCTreeNode* leaf) { leaf->expanded = code == 2 ? !leaf->expanded : uint32_t(code); };
    if (node == &m_root) {
        // Every branch of the tree, taken from those kept; the leaves read straight through the
        // blocks the nodes live in rather than by a walk of the links (a free node has no parent).
        for (ODLCTreeNode* branch : m_branches)
            if (maxDepth < 0 || branch->depth <= maxDepth)
                changed.push_back(branch);
        for (size_t b = 0; b <= m_nodeBlock && b < m_nodeBlocks.size(); ++b) {
            ODLCTreeNode* block = m_nodeBlocks[b].get();
            const size_t used = b == m_nodeBlock ? m_nodesUsed : kNodeBlock;
            for (size_t i = 0; i < used; ++i) {
                ODLCTreeNode& n = block[i];
                if (n.parent != nullptr && n.firstChild == nullptr && (maxDepth < 0 || n.depth <= maxDepth))
                    markLeaf(&n);
            }
        }
    } else {
        stack.push_back(node);
    }
    while (!stack.empty()) {
        ODLCTreeNode* n = stack.back();
        stack.pop_back();
        if (maxDepth >= 0 && n->depth > maxDepth)
            continue;
        if (n->firstChild == nullptr) {
            markLeaf(n);
            continue;
        }
        if (n != &m_root)
            changed.push_back(n);
        for (ODLCTreeNode* c = n->firstChild; c; c = c->nextSibling)
            stack.push_back(c);
    }
    if (changed.empty())
        return;
    ODLCTreeNode* focus = GetRowNode(m_nFocusRow);
    const bool topRowFocus = m_nFocusRow == -1;
    SetPositionState(m_nFocusRow, 0, ODLCIS_FOCUSED);
    // Parents before children, as one by one: the focus ends on the highest node that closed
    // above it, which the rebuilt order shows.
    std::unordered_set<const ODLCTreeNode*> closed;
    for (ODLCTreeNode* n : changed) {
        n->expanded = code == 2 ? !n->expanded : uint32_t(code);
        MarkBranch(n);
        if (!n->expanded && n->firstChild != nullptr)
            closed.insert(n);
    }
    // The marks are right already: the walk reads the nodes alone.
    RebuildOrder(false);
    RestoreFocus(topRowFocus, focus);
    if (!focus || closed.empty())
        return;
    // Rows under a node that closed leave the selection.
    m_selected.Remap([&](int r) {
        ODLCTreeNode* n = r >= 0 && r < RowCount() ? m_rows[size_t(SlotOfRow(r))].node : nullptr;
        for (const ODLCTreeNode* p = n ? n->parent : nullptr; p != nullptr; p = p->parent) {
            if (closed.count(p) != 0)
                return -2;
        }
        return r;
    });
}

int CODListModel::GetChildCount(ODLCTreeNode* node, bool recursive) const
{
    int n = 0;
    for (ODLCTreeNode* c = node ? node->firstChild : nullptr; c; c = c->nextSibling)
        n += 1 + (recursive ? GetChildCount(c, true) : 0);
    return n;
}

ODLCTreeNode* CODListModel::GetNextNode(ODLCTreeNode* node, int code, int topPos) const
{
    if (!node && code != 5)
        return nullptr;
    switch (code) {
    case 0:
        while (node->parent && node->parent->parent)
            node = node->parent;
        return node;
    case 1:
        return node->nextSibling;
    case 2:
        return node->prevSibling;
    case 3:
        return node->parent && node->parent->parent ? node->parent : nullptr;
    case 4:
        return node->firstChild;
    case 5: {
        const int row = topPos >= 0 && topPos < m_order.Size() ? m_order.At(topPos) : -2;
        return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].node : nullptr;
    }
    default:
        return nullptr;
    }
}

ODLCTreeNode* CODListModel::GetRowNode(int pos)
{
    if (!IsTree() || pos < 0)
        return nullptr;
    const ODLCRow* rec = RowAtPosition(pos);
    return rec != nullptr ? rec->node : nullptr;
}

bool CODListModel::NodeHasChildren(const ODLCTreeNode* node) const
{
    return node != nullptr && node->firstChild != nullptr;
}

bool CODListModel::IsChildOf(const ODLCTreeNode* parent, const ODLCTreeNode* node) const
{
    return parent != nullptr && node != nullptr && node->parent == parent;
}

bool CODListModel::IsDescendant(const ODLCTreeNode* ancestor, const ODLCTreeNode* node) const
{
    return ancestor != nullptr && node != nullptr && node != ancestor && IsUnder(node, ancestor);
}

ODLCTreeNode* CODListModel::SetNodeSortKey(ODLCTreeNode* node, int key)
{
    if (node != nullptr && node != &m_root) {
        const bool moved = KeyColumn(node) != (key >= 0 ? key : 0);
        node->sortKey = key;
        if (moved)
            KeyChanged(node);
    }
    return node;
}

bool CODListModel::ExpandAncestors(ODLCTreeNode* node)
{
    if (!IsTree() || node == nullptr || node == &m_root)
        return false;
    bool changed = false;
    for (ODLCTreeNode* p = node->parent; p != nullptr && p != &m_root; p = p->parent) {
        changed = changed || !p->expanded;
        p->expanded = 1;
        MarkBranch(p);
    }
    if (changed) {
        ODLCTreeNode* focus = GetRowNode(m_nFocusRow);
        RebuildOrder(false);
        if (focus != nullptr)
            m_nFocusRow = GetNodeRow(focus);
    }
    return true;
}
