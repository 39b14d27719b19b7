/*
 * Keeps row heights in a tree whose nodes sit in one vector and refer to each other by index, with
 * index 0 as the missing child. No row number is stored: a walk works it out from the subtree
 * counts, so an insert or a removal renumbers nothing. Changes cut the tree with Split and join it
 * with Merge, and Update remakes a node's count and sum once its children are right. Freed slots
 * wait in m_free for NewNode.
 */
#include "odctrl/controls/ODRowTops.h"

#include <algorithm>
#include <utility>

// The tree is a treap on the rows' order: every node's priority is above its children's, and the
// random priorities keep its depth near the logarithm of the count whatever order rows come in.

int64_t CODRowTops::Top(int row) const
{
    // With heights 14 and 18 and the second row at the root, row 1 goes left, since one row lies
    // before the root, then passes the node of 14 and ends with 14. A negative row gives 0, one
    // past the end the total.
    int64_t top = 0;
    int node = m_root;
    while (node != 0) {
        const Node& n = m_nodes[size_t(node)];
        const Node& left = m_nodes[size_t(n.left)];
        if (row <= left.count) {
            node = n.left;
        } else {
            top += left.sum + n.height;
            row -= left.count + 1;
            node = n.right;
        }
    }
    return top;
}

int CODRowTops::GetHeight(int row) const
{
    // The loop below ends only on a row it finds: a negative row would circle at node 0 for ever.
    if (row < 0 || row >= GetCount())
        return 0;
    int node = m_root;
    for (;;) {
        const Node& n = m_nodes[size_t(node)];
        const int before = m_nodes[size_t(n.left)].count;
        if (row == before)
            return n.height;
        if (row < before) {
            node = n.left;
        } else {
            row -= before + 1;
            node = n.right;
        }
    }
}

int CODRowTops::RowEndingBelow(int64_t y) const
{
    // y shrinks by the heights of the rows passed. With heights 14 and 18, y 13 gives row 0, y 14
    // gives row 1 and y 32 gives 2, the count. A row of height 0 is passed over, as its bottom is
    // not beyond its top.
    int row = 0;
    int node = m_root;
    while (node != 0) {
        const Node& n = m_nodes[size_t(node)];
        const Node& left = m_nodes[size_t(n.left)];
        if (left.sum > y) {
            node = n.left;
        } else if (left.sum + n.height > y) {
            return row + left.count;
        } else {
            y -= left.sum + n.height;
            row += left.count + 1;
            node = n.right;
        }
    }
    return row;
}

int CODRowTops::Depth() const
{
    int deepest = 0;
    std::vector<std::pair<int, int>> pending;  // node, its depth
    if (m_root != 0)
        pending.emplace_back(m_root, 1);
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        const Node& n = m_nodes[size_t(node)];
        if (n.left != 0)
            pending.emplace_back(n.left, depth + 1);
        if (n.right != 0)
            pending.emplace_back(n.right, depth + 1);
    }
    return deepest;
}

void CODRowTops::Insert(int row, int height)
{
    // NewNode may move m_nodes in memory, so it runs before Split, which holds references into the
    // vector.
    const int node = NewNode(height);
    int first = 0, rest = 0;
    Split(m_root, std::clamp(row, 0, GetCount()), first, rest);
    m_root = Merge(Merge(first, node), rest);
}

void CODRowTops::Remove(int row)
{
    if (row < 0 || row >= GetCount())
        return;
    m_root = RemoveFrom(m_root, row);
}

void CODRowTops::SetHeight(int row, int height)
{
    // A row equal to the count would end at node 0 and overwrite the height of the empty tree.
    if (row < 0 || row >= GetCount())
        return;
    // Down to the row, then the sums back up along the same path.
    std::vector<int> path;
    int node = m_root;
    for (;;) {
        path.push_back(node);
        const Node& n = m_nodes[size_t(node)];
        const int before = m_nodes[size_t(n.left)].count;
        if (row == before)
            break;
        if (row < before) {
            node = n.left;
        } else {
            row -= before + 1;
            node = n.right;
        }
    }
    m_nodes[size_t(node)].height = height;
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        Update(*it);
}

void CODRowTops::Truncate(int count)
{
    if (count <= 0) {
        Clear();
        return;
    }
    if (count >= GetCount())
        return;
    int first = 0, rest = 0;
    Split(m_root, count, first, rest);
    FreeTree(rest);
    m_root = first;
}

void CODRowTops::Clear()
{
    // Slot 0 stays for the empty tree. The free list must go with the slots, since its indexes now
    // lie outside the vector.
    m_nodes.resize(1);
    m_free.clear();
    m_root = 0;
}

void CODRowTops::Append(const std::vector<int>& heights)
{
    // The rows' tree in one pass: each new row goes on the right edge, below the first node there
    // whose priority is higher, taking the nodes it passed as its left subtree. A node leaves the
    // edge only when its subtree is complete, so its sums are made then.
    std::vector<int> edge;
    for (int height : heights) {
        const int node = NewNode(height);
        int last = 0;
        // With priorities 5, 9 and 7, the second row takes the first as its left child and the
        // third becomes the second's right child.
        while (!edge.empty() && m_nodes[size_t(edge.back())].priority < m_nodes[size_t(node)].priority) {
            last = edge.back();
            edge.pop_back();
            Update(last);
        }
        m_nodes[size_t(node)].left = last;
        if (!edge.empty())
            m_nodes[size_t(edge.back())].right = node;
        edge.push_back(node);
    }
    for (auto it = edge.rbegin(); it != edge.rend(); ++it)
        Update(*it);
    m_root = Merge(m_root, edge.empty() ? 0 : edge.front());
}

int CODRowTops::NewNode(int height)
{
    Node n;
    n.priority = NextPriority();
    n.count = 1;
    n.height = height;
    n.sum = height;
    if (!m_free.empty()) {
        const int node = m_free.back();
        m_free.pop_back();
        m_nodes[size_t(node)] = n;
        return node;
    }
    m_nodes.push_back(n);
    return int(m_nodes.size()) - 1;
}

void CODRowTops::FreeTree(int root)
{
    std::vector<int> pending;
    if (root != 0)
        pending.push_back(root);
    while (!pending.empty()) {
        const int node = pending.back();
        pending.pop_back();
        const Node& n = m_nodes[size_t(node)];
        if (n.left != 0)
            pending.push_back(n.left);
        if (n.right != 0)
            pending.push_back(n.right);
        m_free.push_back(node);
    }
}

void CODRowTops::Update(int node)
{
    Node& n = m_nodes[size_t(node)];
    const Node& left = m_nodes[size_t(n.left)];
    const Node& right = m_nodes[size_t(n.right)];
    n.count = left.count + 1 + right.count;
    n.sum = left.sum + n.height + right.sum;
}

// Cuts along one path and writes the links through the reference arguments. With three rows, the
// middle one at the root and count 1, the root goes to rest, the inner call empties its left link,
// and the first row ends up in first.
void CODRowTops::Split(int tree, int count, int& first, int& rest)
{
    if (tree == 0) {
        first = rest = 0;
        return;
    }
    Node& n = m_nodes[size_t(tree)];
    const int before = m_nodes[size_t(n.left)].count;
    if (count <= before) {
        Split(n.left, count, first, n.left);
        rest = tree;
    } else {
        Split(n.right, count - before - 1, n.right, rest);
        first = tree;
    }
    Update(tree);
}

// The rows of first must all come before those of rest. The root of higher priority stays on top
// and the other tree sinks into its inner side, which keeps the row order.
int CODRowTops::Merge(int first, int rest)
{
    if (first == 0 || rest == 0)
        return first != 0 ? first : rest;
    if (m_nodes[size_t(first)].priority > m_nodes[size_t(rest)].priority) {
        const int right = Merge(m_nodes[size_t(first)].right, rest);
        m_nodes[size_t(first)].right = right;
        Update(first);
        return first;
    }
    const int left = Merge(first, m_nodes[size_t(rest)].left);
    m_nodes[size_t(rest)].left = left;
    Update(rest);
    return rest;
}

// row must lie inside tree; Remove checks that. The removed node's two subtrees are merged into
// its place, and on the way back its ancestors take the new link and remake their sums.
int CODRowTops::RemoveFrom(int tree, int row)
{
    Node& n = m_nodes[size_t(tree)];
    const int before = m_nodes[size_t(n.left)].count;
    if (row == before) {
        const int rest = Merge(n.left, n.right);
        m_free.push_back(tree);
        return rest;
    }
    if (row < before) {
        const int left = RemoveFrom(n.left, row);
        m_nodes[size_t(tree)].left = left;
    } else {
        const int right = RemoveFrom(n.right, row - before - 1);
        m_nodes[size_t(tree)].right = right;
    }
    Update(tree);
    return tree;
}

uint32_t CODRowTops::NextPriority()
{
    // xorshift: deterministic, so a list behaves the same in every run.
    m_seed ^= m_seed << 13;
    m_seed ^= m_seed >> 17;
    m_seed ^= m_seed << 5;
    return m_seed;
}
