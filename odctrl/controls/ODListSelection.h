#pragma once
// The rows a list holds selected: in the order they were selected (the order the parent hears
// of them when they lose their selection), with an index beside it so that asking for, adding or
// dropping one row, and finding the next selected row, never walks the whole selection.
//
// Rows inserted into or deleted from the list renumber the selected rows after them in one step
// (a shift that keeps their order): the index is a search tree whose subtrees carry a pending
// shift, handed down only where a search passes, so a renumbering costs the tree's height, not
// the selection's size.
//
//     CODListSelection sel;
//     sel.Add(7);
//     sel.Contains(7);      // true
//     sel.ShiftFrom(3, 2);  // rows 3 and above move up by two
//     sel.NextAfter(-2);    // 9
//
// UI thread only (it belongs to one list).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CODListSelection {
public:
    CODListSelection() = default;
    ~CODListSelection() = default;
    CODListSelection(const CODListSelection&) = delete;
    CODListSelection& operator=(const CODListSelection&) = delete;

    bool Contains(int row) const { return Find(row) != nullptr; }
    // False when the row was selected already (it keeps its place in the order).
    bool Add(int row);
    // The rows join in the given order after those selected already; a row selected already, or
    // given twice, keeps its first place. Many rows at once are placed in one pass.
    void AddMany(const std::vector<int>& rows);
    // False when the row was not selected.
    bool Remove(int row);
    void Clear();
    bool Empty() const { return m_count == 0; }
    int Size() const { return m_count; }
    // The lowest selected row above `row`; -2 when there is none.
    int NextAfter(int row) const;
    // Every selected row at or above `from` moves by `delta`, keeping its place in the order. A
    // shift down must not reach a selected row below `from` (drop the rows in the way first).
    void ShiftFrom(int from, int delta);
    // The row leaves the selection and the rows above it move down by one.
    void DeleteRow(int row);
    // Every selected row at or above `from` leaves the selection.
    void DropFrom(int from);
    // Every row is given the index the function answers; an answer of -2 drops it. The order
    // stays.
    void Remap(const std::function<int(int)>& to);
    // The rows in the order they were selected.
    std::vector<int> InOrder() const;
    // Changes with every change of the rows selected or of their indices.
    uint64_t Version() const { return m_version; }

private:
    // The selection order is each node's sequence number, not a list through the nodes: nodes
    // placed in row order never need their neighbours in the order, so filling the index in one
    // pass writes each node once, where it lies.
    struct Node {
        int row = 0;      // the row, less the shifts pending in the nodes above
        int pending = 0;  // a shift owed to both subtrees (this node's own row has it already)
        uint32_t priority = 0;
        uint32_t seq = 0;  // when it was selected; kFreeSeq while on the free list
        Node* left = nullptr;  // the next free node while on the free list
        Node* right = nullptr;
    };
    static constexpr uint32_t kFreeSeq = UINT32_MAX;

    // A tree built from nodes given in row order, one at a time: the right spine of the tree so
    // far stays on a stack and each node takes the lower-priority part of it as its left subtree.
    class CSpine {
    public:
        void Push(Node* node);
        Node* Root() const { return m_spine.empty() ? nullptr : m_spine.front(); }

    private:
        std::vector<Node*> m_spine;
    };

    const Node* Find(int row) const;
    static void HandDown(Node* node);
    // Rows below `row` to `low`, the rest to `high`.
    static void Split(Node* tree, int row, Node** low, Node** high);
    // Every row of `low` lies below every row of `high`.
    static Node* Merge(Node* low, Node* high);
    static Node* Insert(Node* tree, Node* node);
    static std::vector<std::pair<int, size_t>> FirstMentions(const std::vector<int>& rows);
    // Fills an empty index; false (and nothing added) when the rows are too far apart for it.
    bool AddToEmpty(const std::vector<int>& rows);
    // The nodes in row order, every pending shift handed down.
    static std::vector<Node*> Sorted(Node* tree);
    // Priorities that shape nodes given in row order into a balanced tree: the node at in-order
    // place i ranks by the trailing zeros of i + 1 (between two of one rank there is always a
    // higher one), random below that.
    uint32_t BalancedPriority(size_t place);
    // A new node at in-order place `place` of a tree being built in row order.
    void Place(CSpine* spine, int row, uint32_t seq, size_t place);
    static void Settle(Node* tree);
    void DropTree(Node* tree);
    uint32_t NextPriority();
    // `count` sequence numbers in a row, the first returned; numbers run out only after billions
    // of rows selected without a clear, and are then given again from 0 in the order's order.
    uint32_t TakeSeqs(size_t count);
    // Every selected node, settled, in no particular order.
    std::vector<Node*> LiveNodes() const;
    // Nodes come from blocks of the pool and go back to its free list: selecting many rows
    // asks the heap for a block at a time, not a node at a time. Clearing keeps the blocks for
    // the next selection (selecting every row again is common), so the pool holds as many nodes
    // as the most rows ever selected at once.
    Node* NewNode(int row, uint32_t seq);
    void FreeNode(Node* node);
    size_t PoolUsed() const { return m_filling * kBlockNodes + m_usedInFilling; }

    static constexpr size_t kBlockNodes = 1024;
    std::vector<std::unique_ptr<Node[]>> m_blocks;
    size_t m_filling = 0;  // the block nodes are taken from next
    size_t m_usedInFilling = 0;
    Node* m_free = nullptr;  // linked through `left`
    Node* m_root = nullptr;
    int m_count = 0;
    uint32_t m_nextSeq = 0;
    uint32_t m_seed = 0x9E3779B9u;
    uint64_t m_version = 0;
};
