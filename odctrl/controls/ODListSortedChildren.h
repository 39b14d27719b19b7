#pragma once
// The children of a tree branch that are still in key order, in their order, each with its key
// text, in short blocks: a sorted insert finds its place by halving them rather than comparing
// with every sibling (the texts read beside the nodes, not parsed out of their rows), and an
// insert or a removal moves the entries of one block only.
//
//     CODSortedChildren kids;
//     auto at = kids.Find("key 7");
//     ODLCTreeNode* prev = kids.Before(at);  // the sibling the node follows, or none
//     kids.Insert(at, node, "key 7");
//
// No lock: it belongs to its list's thread.

#include <algorithm>
#include <iterator>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

struct ODLCTreeNode;

class CODSortedChildren {
public:
    struct Where {
        size_t block = 0;
        size_t offset = 0;
    };

    // The first child whose key the text does not compare greater than (as the list's own
    // rule compares two texts).
    Where Find(const std::string& key) const
    {
        auto notAfter = [&](const Entry& e) { return std::strcmp(key.c_str(), e.key.c_str()) <= 0; };
        size_t low = 0;
        size_t high = m_blocks.size();
        while (low < high) {
            const size_t mid = (low + high) / 2;
            if (notAfter(m_blocks[mid].back()))
                high = mid;
            else
                low = mid + 1;
        }
        if (low == m_blocks.size())
            return End();
        const std::vector<Entry>& block = m_blocks[low];
        const auto at = std::partition_point(block.begin(), block.end(), [&](const Entry& e) { return !notAfter(e); });
        return Where{low, size_t(at - block.begin())};
    }

    // The child before the place, nullptr at the first.
    ODLCTreeNode* Before(Where at) const
    {
        if (at.block < m_blocks.size() && at.offset > 0)
            return m_blocks[at.block][at.offset - 1].node;
        return at.block > 0 ? m_blocks[at.block - 1].back().node : nullptr;
    }

    void Insert(Where at, ODLCTreeNode* node, std::string key)
    {
        if (m_blocks.empty())
            m_blocks.emplace_back();
        if (at.block >= m_blocks.size())
            at = Where{m_blocks.size() - 1, m_blocks.back().size()};
        std::vector<Entry>& block = m_blocks[at.block];
        block.insert(block.begin() + long(at.offset), Entry{node, std::move(key)});
        if (block.size() < kBlock)
            return;
        const size_t half = block.size() / 2;
        std::vector<Entry> rest(std::make_move_iterator(block.begin() + long(half)),
                                std::make_move_iterator(block.end()));
        block.resize(half);
        m_blocks.insert(m_blocks.begin() + long(at.block) + 1, std::move(rest));
    }

    // Takes the node, whose key is `key`, out. False when it is not there.
    bool Erase(const ODLCTreeNode* node, const std::string& key)
    {
        for (Where at = Find(key); at.block < m_blocks.size();) {
            std::vector<Entry>& block = m_blocks[at.block];
            if (at.offset >= block.size()) {
                at = Where{at.block + 1, 0};
                continue;
            }
            if (block[at.offset].node == node) {
                block.erase(block.begin() + long(at.offset));
                if (block.empty())
                    m_blocks.erase(m_blocks.begin() + long(at.block));
                return true;
            }
            if (block[at.offset].key != key)
                return false;
            ++at.offset;
        }
        return false;
    }

    // The column every child's key is read from; -2 when they differ.
    int keyColumn = -1;

private:
    struct Entry {
        ODLCTreeNode* node;
        std::string key;
    };
    static constexpr size_t kBlock = 256;
    Where End() const { return Where{m_blocks.size(), 0}; }

    std::vector<std::vector<Entry>> m_blocks;  // none empty
};
