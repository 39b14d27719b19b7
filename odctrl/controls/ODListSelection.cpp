#include "odctrl/controls/ODListSelection.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

bool CODListSelection::Add(int row)
{
    if (Contains(row))
        return false;
    m_root = Insert(m_root, Append(row));
    return true;
}

CODListSelection::Node* CODListSelection::Append(int row)
{
    Node* node = NewNode(row);
    node->prev = m_last;
    (m_last ? m_last->next : m_first) = node;
    m_last = node;
    ++m_count;
    return node;
}

void CODListSelection::AddMany(const std::vector<int>& rows)
{
    // A few rows go in one by one; more than a share of the tree rebuild it around them.
    if (rows.size() < size_t(m_count) / 4 + 64) {
        for (int row : rows)
            Add(row);
        return;
    }
    if (m_root == nullptr && AddToEmpty(rows))
        return;
    const std::vector<Node*> kept = Sorted(m_root);
    const std::vector<std::pair<int, size_t>> fresh = FirstMentions(rows);
    std::vector<Node*> made(rows.size(), nullptr);
    std::vector<Node*> all;
    all.reserve(kept.size() + rows.size());
    size_t k = 0;
    for (size_t f = 0; f < fresh.size(); ++f) {
        const int row = fresh[f].first;
        while (k < kept.size() && kept[k]->row < row)
            all.push_back(kept[k++]);
        if (k < kept.size() && kept[k]->row == row)
            continue;
        Node* node = NewNode(row);
        made[fresh[f].second] = node;
        all.push_back(node);
    }
    all.insert(all.end(), kept.begin() + std::ptrdiff_t(k), kept.end());
    for (Node* node : made) {
        if (node == nullptr)
            continue;
        node->prev = m_last;
        (m_last ? m_last->next : m_first) = node;
        m_last = node;
        ++m_count;
    }
    m_root = Build(all);
}

// Selecting every row lands here: rows given in ascending order are already the tree's order,
// others are placed through a table over their span. Nothing is sorted and no row is read twice.
bool CODListSelection::AddToEmpty(const std::vector<int>& rows)
{
    if (std::adjacent_find(rows.begin(), rows.end(), std::greater_equal<int>()) == rows.end()) {
        std::vector<Node*> sorted;
        sorted.reserve(rows.size());
        for (int row : rows)
            sorted.push_back(Append(row));
        m_root = BuildBalanced(sorted);
        return true;
    }
    const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
    const long long span = (long long)*high - *low + 1;
    if (span > 4 * (long long)rows.size() + 1024)
        return false;
    std::vector<Node*> at(size_t(span), nullptr);
    for (int row : rows) {
        Node*& slot = at[size_t((long long)row - *low)];
        if (slot == nullptr)
            slot = Append(row);
    }
    at.erase(std::remove(at.begin(), at.end(), nullptr), at.end());
    m_root = BuildBalanced(at);
    return true;
}

// Each row given, once, in row order, with the place where it was first given. Rows from a list
// lie close together: they are counted into a table over their span instead of sorted.
std::vector<std::pair<int, size_t>> CODListSelection::FirstMentions(const std::vector<int>& rows)
{
    std::vector<std::pair<int, size_t>> out;
    if (rows.empty())
        return out;
    const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
    const long long span = (long long)*high - *low + 1;
    if (span <= 4 * (long long)rows.size() + 1024) {
        std::vector<size_t> first(size_t(span), SIZE_MAX);
        for (size_t i = 0; i < rows.size(); ++i) {
            size_t& at = first[size_t((long long)rows[i] - *low)];
            at = std::min(at, i);
        }
        for (size_t k = 0; k < first.size(); ++k)
            if (first[k] != SIZE_MAX)
                out.emplace_back(int(*low + (long long)k), first[k]);
        return out;
    }
    for (size_t i = 0; i < rows.size(); ++i)
        out.emplace_back(rows[i], i);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              out.end());
    return out;
}

bool CODListSelection::Remove(int row)
{
    if (!Contains(row))
        return false;
    Node* low = nullptr;
    Node* rest = nullptr;
    Node* node = nullptr;
    Node* high = nullptr;
    Split(m_root, row, &low, &rest);
    if (row < INT_MAX)
        Split(rest, row + 1, &node, &high);
    else
        node = rest;
    m_root = Merge(low, high);
    Unlink(node);
    FreeNode(node);
    return true;
}

void CODListSelection::Clear()
{
    m_filling = 0;
    m_usedInFilling = 0;
    m_free = nullptr;
    m_root = m_first = m_last = nullptr;
    m_count = 0;
}

CODListSelection::Node* CODListSelection::NewNode(int row)
{
    Node* node = m_free;
    if (node != nullptr) {
        m_free = node->next;
        *node = Node{};
    } else {
        if (m_usedInFilling == kBlockNodes) {
            ++m_filling;
            m_usedInFilling = 0;
        }
        if (m_filling == m_blocks.size())
            m_blocks.push_back(std::make_unique<Node[]>(kBlockNodes));
        node = &m_blocks[m_filling][m_usedInFilling++];
        *node = Node{};
    }
    node->row = row;
    node->priority = NextPriority();
    return node;
}

void CODListSelection::FreeNode(Node* node)
{
    node->next = m_free;
    m_free = node;
}

int CODListSelection::NextAfter(int row) const
{
    int best = -2;
    int owed = 0;
    for (const Node* node = m_root; node != nullptr;) {
        const int at = node->row + owed;
        owed += node->pending;
        if (at > row) {
            best = at;
            node = node->left;
        } else {
            node = node->right;
        }
    }
    return best;
}

void CODListSelection::ShiftFrom(int from, int delta)
{
    if (delta == 0)
        return;
    Node* low = nullptr;
    Node* high = nullptr;
    Split(m_root, from, &low, &high);
    if (high != nullptr) {
        high->row += delta;
        high->pending += delta;
    }
    m_root = Merge(low, high);
}

void CODListSelection::DeleteRow(int row)
{
    Remove(row);
    if (row < INT_MAX)
        ShiftFrom(row + 1, -1);
}

void CODListSelection::DropFrom(int from)
{
    Node* low = nullptr;
    Node* high = nullptr;
    Split(m_root, from, &low, &high);
    m_root = low;
    DropTree(high);
}

void CODListSelection::Remap(const std::function<int(int)>& to)
{
    const std::vector<int> rows = InOrder();
    Clear();
    // A row that would land on one already kept is dropped too: no row is held twice.
    for (int row : rows) {
        const int moved = to(row);
        if (moved != -2)
            Add(moved);
    }
}

std::vector<int> CODListSelection::InOrder() const
{
    Settle(m_root);
    std::vector<int> rows;
    rows.reserve(size_t(m_count));
    for (const Node* node = m_first; node != nullptr; node = node->next)
        rows.push_back(node->row);
    return rows;
}

const CODListSelection::Node* CODListSelection::Find(int row) const
{
    int owed = 0;
    for (const Node* node = m_root; node != nullptr;) {
        const int at = node->row + owed;
        if (at == row)
            return node;
        owed += node->pending;
        node = row < at ? node->left : node->right;
    }
    return nullptr;
}

void CODListSelection::HandDown(Node* node)
{
    if (node->pending == 0)
        return;
    for (Node* child : {node->left, node->right}) {
        if (child != nullptr) {
            child->row += node->pending;
            child->pending += node->pending;
        }
    }
    node->pending = 0;
}

void CODListSelection::Split(Node* tree, int row, Node** low, Node** high)
{
    if (tree == nullptr) {
        *low = *high = nullptr;
        return;
    }
    HandDown(tree);
    if (tree->row < row) {
        Split(tree->right, row, &tree->right, high);
        *low = tree;
    } else {
        Split(tree->left, row, low, &tree->left);
        *high = tree;
    }
}

// Down to the first node of lower priority, which the new node splits: one pass from the root.
CODListSelection::Node* CODListSelection::Insert(Node* tree, Node* node)
{
    if (tree == nullptr)
        return node;
    HandDown(tree);
    if (node->priority > tree->priority) {
        Split(tree, node->row, &node->left, &node->right);
        return node;
    }
    if (node->row < tree->row)
        tree->left = Insert(tree->left, node);
    else
        tree->right = Insert(tree->right, node);
    return tree;
}

CODListSelection::Node* CODListSelection::Merge(Node* low, Node* high)
{
    if (low == nullptr)
        return high;
    if (high == nullptr)
        return low;
    if (low->priority > high->priority) {
        HandDown(low);
        low->right = Merge(low->right, high);
        return low;
    }
    HandDown(high);
    high->left = Merge(low, high->left);
    return high;
}

std::vector<CODListSelection::Node*> CODListSelection::Sorted(Node* tree)
{
    std::vector<Node*> out;
    std::vector<Node*> stack;
    for (Node* node = tree; node != nullptr || !stack.empty();) {
        if (node != nullptr) {
            HandDown(node);
            stack.push_back(node);
            node = node->left;
            continue;
        }
        node = stack.back();
        stack.pop_back();
        out.push_back(node);
        node = node->right;
    }
    return out;
}

// The right spine of the tree built so far stays on a stack: each node takes the lower-priority
// part of the spine as its left subtree and becomes the spine's new end.
CODListSelection::Node* CODListSelection::Build(const std::vector<Node*>& sorted)
{
    std::vector<Node*> spine;
    for (Node* node : sorted) {
        node->left = node->right = nullptr;
        node->pending = 0;
        Node* below = nullptr;
        while (!spine.empty() && spine.back()->priority < node->priority) {
            below = spine.back();
            spine.pop_back();
        }
        node->left = below;
        if (!spine.empty())
            spine.back()->right = node;
        spine.push_back(node);
    }
    return spine.empty() ? nullptr : spine.front();
}

// Nodes given in row order get priorities that shape them into a balanced tree: the node at
// in-order place i ranks by the trailing zeros of i + 1 (so between two of one rank there is
// always a higher one), random below that. Building then follows a pattern the processor can
// foresee, and the tree's height is its least.
CODListSelection::Node* CODListSelection::BuildBalanced(const std::vector<Node*>& sorted)
{
    for (size_t i = 0; i < sorted.size(); ++i) {
        const uint32_t rank = uint32_t(__builtin_ctzll((unsigned long long)i + 1));
        sorted[i]->priority = (rank << 26) | (NextPriority() >> 6);
    }
    return Build(sorted);
}

// Every pending shift handed down to the leaves, so that each node holds its own row.
void CODListSelection::Settle(Node* tree)
{
    std::vector<Node*> stack;
    if (tree != nullptr)
        stack.push_back(tree);
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        HandDown(node);
        for (Node* child : {node->left, node->right})
            if (child != nullptr)
                stack.push_back(child);
    }
}

void CODListSelection::Unlink(Node* node)
{
    (node->prev ? node->prev->next : m_first) = node->next;
    (node->next ? node->next->prev : m_last) = node->prev;
    --m_count;
}

void CODListSelection::DropTree(Node* tree)
{
    std::vector<Node*> stack;
    if (tree != nullptr)
        stack.push_back(tree);
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        for (Node* child : {node->left, node->right})
            if (child != nullptr)
                stack.push_back(child);
        Unlink(node);
        FreeNode(node);
    }
}

// Xorshift: the tree's shape only needs priorities unrelated to the rows.
uint32_t CODListSelection::NextPriority()
{
    m_seed ^= m_seed << 13;
    m_seed ^= m_seed >> 17;
    m_seed ^= m_seed << 5;
    return m_seed;
}
