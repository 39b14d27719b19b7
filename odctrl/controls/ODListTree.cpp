// The tree side of the list model: one node per row, linked under the root; the display order
// is a pre-order walk through the expanded nodes.
#include "odctrl/controls/ODListModel.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace {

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
    auto* node = new ODLCTreeNode;
    ODLCRow rec;
    CellStrInit(rec.cells, GetColumnCount(), m_chSep);
    m_rows.push_back(std::move(rec));
    node->row = int(m_rows.size()) - 1;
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
        if (!IsNodeShown(parent))
            return -2;
        ODLCRow& up = m_rows[size_t(parent->row)];
        up.state = (up.state & ~uint32_t(ODLCIS_COLLAPSED | ODLCIS_EXPANDED)) |
                   (parent->expanded ? ODLCIS_EXPANDED : ODLCIS_COLLAPSED);
        if (!parent->expanded)
            return -2;
    }
    const ODLCTreeNode* follower = nullptr;
    for (const ODLCTreeNode* n = node; n != &m_root && follower == nullptr; n = n->parent)
        follower = n->nextSibling;
    int at = int(m_order.size());
    if (follower != nullptr && !m_bRowMapDirty)
        at = RowToPosition(follower->row);
    else if (follower != nullptr)
        at = int(std::find(m_order.begin(), m_order.end(), follower->row) - m_order.begin());
    m_order.insert(m_order.begin() + at, node->row);
    m_bOrderIsRows = false;
    ++m_nRowCount;
    if (at + 1 == int(m_order.size()) && !m_bRowMapDirty)
        m_mapPos[node->row] = at;
    else
        m_bRowMapDirty = true;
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
    node->parent = parent;
    ODLCTreeNode** link = &parent->firstChild;
    if (after == ODLC_LAST) {
        // A tree filled in its order adds after the node linked last or one of its ancestors:
        // the last child is found there without walking the siblings.
        ODLCTreeNode* last = nullptr;
        for (ODLCTreeNode* n = m_lastLinked; n != nullptr && last == nullptr; n = n->parent)
            if (n->parent == parent)
                last = n->nextSibling == nullptr ? n : nullptr;
        if (last != nullptr)
            link = &last->nextSibling;
        while (*link)
            link = &(*link)->nextSibling;
    } else if (after == ODLC_SORT) {
        int keyNew = node->sortKey >= 0 ? node->sortKey : 0;
        while (*link) {
            int keySib = (*link)->sortKey >= 0 ? (*link)->sortKey : 0;
            if (CompareCells(node->row, keyNew, (*link)->row, keySib) <= 0)
                break;
            link = &(*link)->nextSibling;
        }
    } else if (after != ODLC_FIRST) {
        // After the named sibling; one that is not a child of this parent puts it last.
        auto* prev = reinterpret_cast<ODLCTreeNode*>(after);
        while (*link && *link != prev)
            link = &(*link)->nextSibling;
        if (*link)
            link = &(*link)->nextSibling;
    }
    node->nextSibling = *link;
    *link = node;
    m_lastLinked = node;
}

void CODListModel::RebuildOrder(bool shapeChanged)
{
    m_nRowCount = 0;
    m_order.clear();
    m_bOrderIsRows = false;
    WalkOrder(&m_root, shapeChanged);
    m_bRowMapDirty = true;
}

void CODListModel::WalkOrder(ODLCTreeNode* node, bool shapeChanged)
{
    for (ODLCTreeNode* c = node->firstChild; c; c = c->nextSibling) {
        m_order.push_back(c->row);
        ++m_nRowCount;
        if (shapeChanged) {
            ODLCRow& rec = m_rows[size_t(c->row)];
            rec.state &= ~uint32_t(ODLCIS_COLLAPSED | ODLCIS_EXPANDED);
            rec.indent = c->depth;
            if (c->firstChild)
                rec.state |= c->expanded ? ODLCIS_EXPANDED : ODLCIS_COLLAPSED;
        }
        if (c->expanded)
            WalkOrder(c, shapeChanged);
    }
}

// The extra top row belongs to no branch: its focus stays. A row's focus goes to where its node,
// or the nearest ancestor on display, now shows.
void CODListModel::RestoreFocus(bool topRow, ODLCTreeNode* node)
{
    m_nFocusRow = -2;
    SetFocusRow(topRow ? -1 : (node != nullptr ? RowToPosition(ShownAncestor(node)->row) : -2));
}

ODLCTreeNode* CODListModel::FocusSurvivor(ODLCTreeNode* gone)
{
    if (gone->nextSibling)
        return gone->nextSibling;
    ODLCTreeNode* prev = gone->parent ? gone->parent->firstChild : nullptr;
    while (prev && prev->nextSibling != gone)
        prev = prev->nextSibling;
    if (prev)
        return prev;
    return gone->parent && gone->parent != &m_root ? gone->parent : nullptr;
}

// Children before their parent, each child's own subtree first: the order in which a subtree's
// rows are deleted.
void CODListModel::CollectSubtreeRows(const ODLCTreeNode* node, std::vector<int>* rows)
{
    // Iterative post-order: a deep tree must not run the stack out.
    std::vector<std::pair<const ODLCTreeNode*, const ODLCTreeNode*>> stack{{node, node->firstChild}};
    while (!stack.empty()) {
        auto& [at, next] = stack.back();
        if (next != nullptr) {
            const ODLCTreeNode* child = next;
            next = child->nextSibling;
            stack.emplace_back(child, child->firstChild);
            continue;
        }
        rows->push_back(at->row);
        stack.pop_back();
    }
}

void CODListModel::DeleteRowSet(const std::vector<int>& rows)
{
    const int count = int(m_rows.size());
    std::vector<char> gone(size_t(count), 0);
    // Highest first: nothing below a row is gone when it is announced, so the parent finds the
    // announced row at the notice's index. A tree's child always lies above its parent (it was
    // appended after it), so children are announced before their parent.
    std::vector<int> order(rows);
    std::sort(order.begin(), order.end(), std::greater<int>());
    for (int row : order) {
        if (row < 0 || row >= count || gone[size_t(row)])
            continue;
        ODLCNotify n;
        n.code = ODLC_NOTIFY_DELETING;
        n.row = row;
        n.data = m_rows[size_t(row)].data;
        n.node = m_rows[size_t(row)].node;
        Notify(n);
        gone[size_t(row)] = 1;
    }
    // One pass closes every gap; the survivors' new indices follow.
    std::vector<int> remap(size_t(count), -2);
    int kept = 0;
    for (int r = 0; r < count; ++r) {
        if (gone[size_t(r)])
            continue;
        remap[size_t(r)] = kept;
        if (kept != r)
            m_rows[size_t(kept)] = std::move(m_rows[size_t(r)]);
        if (m_rows[size_t(kept)].node)
            m_rows[size_t(kept)].node->row = kept;
        ++kept;
    }
    m_rows.resize(size_t(kept));
    auto moved = [&](int r) { return r >= 0 && r < count ? remap[size_t(r)] : r; };
    // Highest first: each deleted row lowers only the selected rows above it, all kept ones.
    for (int r = count - 1; r >= 0; --r)
        if (gone[size_t(r)])
            m_selected.DeleteRow(r);
    if (!IsTree()) {
        std::vector<int> order;
        for (int r : m_order)
            if (moved(r) != -2)
                order.push_back(moved(r));
        m_order.swap(order);
    }
    if (m_nEditRow >= 0)
        m_nEditRow = moved(m_nEditRow);
    m_bRowMapDirty = true;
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
    CollectSubtreeRows(node, &rows);
    ODLCTreeNode** link = &node->parent->firstChild;
    while (*link && *link != node)
        link = &(*link)->nextSibling;
    if (*link)
        *link = node->nextSibling;
    DeleteRowSet(rows);
    m_lastLinked = nullptr;
    FreeNodes(node);
    delete node;
    RebuildOrder();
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
    RebuildOrder();
    RestoreFocus(topRowFocus, focus);
    if (!focus)
        return true;
    // Rows that just went out of sight leave the selection.
    if (node->expanded)
        return true;
    m_selected.Remap([&](int r) {
        ODLCTreeNode* n = r >= 0 && r < int(m_rows.size()) ? m_rows[size_t(r)].node : nullptr;
        if (!n || n == node || !IsUnder(n, node))
            return r;
        return -2;
    });
    return true;
}

// Expanding or collapsing every node of a branch sets their marks first and rebuilds the order
// once: node by node, each would rebuild it.
bool CODListModel::ExpandAll(ODLCTreeNode* node, int code, int maxDepth)
{
    if (!IsTree() || !node)
        return false;
    if (maxDepth >= 0 && node->depth > maxDepth)
        return true;
    if (code == 0 || code == 1) {
        ExpandBranch(node, uint32_t(code), maxDepth);
        return true;
    }
    if (node != &m_root && !Expand(node, code))
        return false;
    for (ODLCTreeNode* c = node->firstChild; c; c = c->nextSibling)
        if (c->firstChild)
            ExpandAll(c, code, maxDepth);
    return true;
}

void CODListModel::ExpandBranch(ODLCTreeNode* node, uint32_t expanded, int maxDepth)
{
    std::vector<ODLCTreeNode*> changed;
    std::vector<ODLCTreeNode*> stack{node};
    while (!stack.empty()) {
        ODLCTreeNode* n = stack.back();
        stack.pop_back();
        if (maxDepth >= 0 && n->depth > maxDepth)
            continue;
        if (n != &m_root)
            changed.push_back(n);
        for (ODLCTreeNode* c = n->firstChild; c; c = c->nextSibling)
            if (c->firstChild)
                stack.push_back(c);
    }
    if (changed.empty())
        return;
    ODLCTreeNode* focus = GetRowNode(m_nFocusRow);
    const bool topRowFocus = m_nFocusRow == -1;
    SetPositionState(m_nFocusRow, 0, ODLCIS_FOCUSED);
    for (ODLCTreeNode* n : changed)
        n->expanded = expanded;
    RebuildOrder();
    RestoreFocus(topRowFocus, focus);
    if (!focus || expanded)
        return;
    // Rows under a node that closed leave the selection.
    const std::unordered_set<const ODLCTreeNode*> closed(changed.begin(), changed.end());
    m_selected.Remap([&](int r) {
        ODLCTreeNode* n = r >= 0 && r < int(m_rows.size()) ? m_rows[size_t(r)].node : nullptr;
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
    case 2: {
        ODLCTreeNode* p = node->parent ? node->parent->firstChild : nullptr;
        while (p && p->nextSibling != node)
            p = p->nextSibling;
        return p;
    }
    case 3:
        return node->parent && node->parent->parent ? node->parent : nullptr;
    case 4:
        return node->firstChild;
    case 5: {
        const int row = topPos >= 0 && topPos < int(m_order.size()) ? m_order[size_t(topPos)] : -2;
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
    int row = PositionToRow(pos);
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].node : nullptr;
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
    if (node != nullptr && node != &m_root)
        node->sortKey = key;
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
    }
    if (changed) {
        ODLCTreeNode* focus = GetRowNode(m_nFocusRow);
        RebuildOrder();
        if (focus != nullptr)
            m_nFocusRow = RowToPosition(focus->row);
    }
    return true;
}
