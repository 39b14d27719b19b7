#pragma once
// The children of a tree branch that are still in key order, in their order, in short blocks: a
// sorted insert finds its place by halving them rather than comparing with every sibling, and an
// insert or a removal moves the entries of one block only.
//
//     CODSortedChildren kids;
//     auto at = kids.Find([&](const ODLCTreeNode* sib) { return Compare(node, sib); });
//     ODLCTreeNode* prev = kids.Before(at);  // the sibling the node follows, or none
//     kids.Insert(at, node);
//
// No lock: it belongs to its list's thread.

#include <algorithm>
#include <cstddef>
#include <vector>

struct ODLCTreeNode;

class CODSortedChildren {
public:
    struct Where {
        size_t block = 0;
        size_t offset = 0;
    };

    // The first child that `compare` (the new node against the child: <0, 0, >0) does not put
    // after the new node; the children must rise under it, as sorted inserts leave them.
    template <typename Compare>
    Where Find(Compare compare) const
    {
        size_t low = 0;
        size_t high = m_blocks.size();
        while (low < high) {
            const size_t mid = (low + high) / 2;
            if (compare(m_blocks[mid].back()) <= 0)
                high = mid;
            else
                low = mid + 1;
        }
        if (low == m_blocks.size())
            return End();
        const std::vector<ODLCTreeNode*>& block = m_blocks[low];
        const auto at = std::partition_point(block.begin(), block.end(),
                                             [&](const ODLCTreeNode* sib) { return compare(sib) > 0; });
        return Where{low, size_t(at - block.begin())};
    }

    // The child before the place, nullptr at the first.
    ODLCTreeNode* Before(Where at) const
    {
        if (at.offset > 0)
            return m_blocks[at.block][at.offset - 1];
        return at.block > 0 ? m_blocks[at.block - 1].back() : nullptr;
    }

    void Insert(Where at, ODLCTreeNode* node)
    {
        if (m_blocks.empty())
            m_blocks.emplace_back();
        if (at.block >= m_blocks.size())
            at = Where{m_blocks.size() - 1, m_blocks.back().size()};
        std::vector<ODLCTreeNode*>& block = m_blocks[at.block];
        block.insert(block.begin() + long(at.offset), node);
        if (block.size() < kBlock)
            return;
        const size_t half = block.size() / 2;
        std::vector<ODLCTreeNode*> rest(block.begin() + long(half), block.end());
        block.resize(half);
        m_blocks.insert(m_blocks.begin() + long(at.block) + 1, std::move(rest));
    }

    // Takes the node out, looked for among the children `compare` (the node against each) finds
    // equal to it. False when it is not there.
    template <typename Compare>
    bool Erase(const ODLCTreeNode* node, Compare compare)
    {
        for (Where at = Find(compare); at.block < m_blocks.size();) {
            std::vector<ODLCTreeNode*>& block = m_blocks[at.block];
            if (at.offset >= block.size()) {
                at = Where{at.block + 1, 0};
                continue;
            }
            if (block[at.offset] == node) {
                block.erase(block.begin() + long(at.offset));
                if (block.empty())
                    m_blocks.erase(m_blocks.begin() + long(at.block));
                return true;
            }
            if (compare(block[at.offset]) != 0)
                return false;
            if (++at.offset == block.size())
                at = Where{at.block + 1, 0};
        }
        return false;
    }

    // The column every child's key is read from; -2 when they differ.
    int keyColumn = -1;

private:
    static constexpr size_t kBlock = 256;
    Where End() const { return Where{m_blocks.size(), 0}; }

    std::vector<std::vector<ODLCTreeNode*>> m_blocks;  // none empty
};
