#pragma once
// The tops of rows of their own heights, kept through inserts, removals and height changes: a
// balanced tree of the rows in order, each node holding its row's height and the sum and count of
// its subtree. Finding a row's top, inserting, removing or changing a row each walk one path of
// the tree, so a change near the first row of a long list costs what a change near the last one
// costs, instead of summing every row below it again.
//
//     CODRowTops tops;
//     tops.Insert(0, 14);
//     tops.Insert(1, 18);
//     tops.Top(1);    // 14
//     tops.Total();   // 32
//
// No lock: it belongs to its owner's thread.

#include <cstddef>
#include <cstdint>
#include <vector>

class CODRowTops {
public:
    int GetCount() const { return m_nodes[size_t(m_root)].count; }
    // The sum of the heights of the rows before row (row clamped to [0, count]).
    int64_t Top(int row) const;
    int64_t Total() const { return m_nodes[size_t(m_root)].sum; }
    int GetHeight(int row) const;
    // The first row whose bottom lies below y, or the count when none does (heights of 0 or more).
    int RowEndingBelow(int64_t y) const;
    // The longest path from the root, in nodes: about three times the logarithm of the count.
    int Depth() const;

    // row clamped to [0, count]: the new row goes before the one at row, or last.
    void Insert(int row, int height);
    // Rows outside [0, count) are ignored.
    void Remove(int row);
    void SetHeight(int row, int height);
    // Keeps the first count rows.
    void Truncate(int count);
    void Clear();
    // Appends rows in one pass, linear in their number.
    void Append(const std::vector<int>& heights);

private:
    struct Node {
        int left = 0;
        int right = 0;
        uint32_t priority = 0;
        int count = 0;
        int height = 0;
        int64_t sum = 0;
    };

    int NewNode(int height);
    void FreeTree(int root);
    void Update(int node);
    // The first `count` rows of tree into first, the rest into rest.
    void Split(int tree, int count, int& first, int& rest);
    int Merge(int first, int rest);
    int RemoveFrom(int tree, int row);
    uint32_t NextPriority();

    // Node 0 is the empty tree: no rows, no height; its fields never change.
    std::vector<Node> m_nodes{Node{}};
    std::vector<int> m_free;
    int m_root = 0;
    uint32_t m_seed = 0x9E3779B9u;
};
