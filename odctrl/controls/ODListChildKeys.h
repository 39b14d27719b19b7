#pragma once
// The children of a tree branch in their order, each with the text of its key cell (empty when it
// has none), kept through every change of the branch: a sorted insert with a text key finds the
// first child whose key it does not compare greater than, as comparing with each child from the
// first would, without that walk, whatever order an edited key, a child put first or last or a
// sort left the children in.
//
// The children lie in short blocks; each block knows its greatest key and whether its keys rise,
// and a tree over the blocks holds the greatest key of each span of them. The search goes down
// the tree to the first block holding a key not below the text, then halves that block (or, when
// its keys do not rise, reads it through). A change moves the entries of one block, and mends the
// tree along one path when that block's greatest key changed; a block split renumbers the blocks.
//
//     CODChildKeys keys;
//     keys.Insert(nullptr, east, "east");   // after no child: first
//     keys.Insert(east, west, "west");
//     CODChildKeys::Where at = keys.Find("north");
//     keys.NodeAt(at);                      // west: north goes before it
//     keys.InsertAt(at, north, "north");
//
// No lock: it belongs to its list's thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct ODLCTreeNode;

class CODChildKeys {
public:
    // A place among the children: before the entry `offset` of block `block` (past the last
    // child when block is the block count).
    struct Where {
        size_t block = 0;
        size_t offset = 0;
    };
    using Child = std::pair<ODLCTreeNode*, std::string>;

    // The children, in their order, replace those kept.
    void Assign(std::vector<Child> children);
    // The first child whose key the text does not compare greater than (as strcmp orders them).
    Where Find(const char* key) const;
    // The child at the place (nullptr past the last), and the one before it (nullptr at the first).
    ODLCTreeNode* NodeAt(Where at) const;
    ODLCTreeNode* Before(Where at) const;
    // The node goes in at the place.
    void InsertAt(Where at, ODLCTreeNode* node, std::string key);
    // The node goes in after `prev` (nullptr: first). False when prev is not a child kept.
    bool Insert(const ODLCTreeNode* prev, ODLCTreeNode* node, std::string key);
    // False when the node is not a child kept.
    bool Erase(const ODLCTreeNode* node);
    bool SetKey(const ODLCTreeNode* node, std::string key);
    size_t Size() const { return m_where.Size(); }
    // The children in their order with their keys (for the tests).
    std::vector<Child> Children() const;

private:
    struct Entry {
        ODLCTreeNode* node;
        std::string key;
    };
    struct Block {
        std::vector<Entry> entries;  // never empty
        size_t top = 0;              // the entry with a greatest key
        bool rising = true;          // every key is not below the one before it
        size_t index = 0;            // the block's place among the blocks
    };
    static constexpr size_t kBlock = 128;

    // The block each child lies in, by the child's address: open addressing, so that a child
    // put in allocates nothing and a look-up reads one short run of slots.
    class CWhere {
    public:
        Block* Find(const ODLCTreeNode* node) const;
        // Adds the node, or moves it to another block.
        void Set(const ODLCTreeNode* node, Block* block);
        void Erase(const ODLCTreeNode* node);
        void Clear(size_t expected);
        size_t Size() const { return m_count; }

    private:
        using Slot = std::pair<const ODLCTreeNode*, Block*>;  // no node: free
        size_t Home(const ODLCTreeNode* node) const;
        // The node's slot, or the free one where it would go.
        size_t Probe(const ODLCTreeNode* node) const;
        void Resize(size_t slots);
        std::vector<Slot> m_slots;  // a power of two, at most half used
        size_t m_count = 0;
        int m_shift = 64;
    };

    static bool Below(const std::string& a, const std::string& b);
    static bool Below(const std::string& a, const char* b);
    const std::string& TopKey(int32_t block) const { return m_tops[size_t(block)]; }
    // Of two blocks (-1: none), the one with the greater top key.
    int32_t Greater(int32_t a, int32_t b) const;
    // Where in its block the node lies; false when it is not kept.
    bool Locate(const ODLCTreeNode* node, Block** block, size_t* offset) const;
    // The block's top and rising mark read afresh.
    static void Survey(Block* block);
    void SplitIfFull(Block* block);
    void RemoveBlock(Block* block);
    // The tree over the blocks made again (the blocks renumbered), or mended above one block
    // whose greatest key changed.
    void RebuildSpans();
    void TopChanged(const Block* block);

    std::vector<std::unique_ptr<Block>> m_blocks;
    CWhere m_where;
    // Each block's greatest key, by the block's place: the search reads these side by side
    // rather than one from each block.
    std::vector<std::string> m_tops;
    // A heap-ordered tree over the blocks: m_spans[m_leaves + b] is block b, each inner entry
    // the block with the greatest top key below it; -1 for none.
    std::vector<int32_t> m_spans;
    size_t m_leaves = 0;
};
