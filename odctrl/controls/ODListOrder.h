#pragma once
// A list's display order: the row slot shown at each position, kept in short blocks in their
// order, with the position where each block starts and each slot's block and place in it beside
// them. An insert or a delete anywhere moves the entries of one block and the starts of the
// blocks after it: changes far apart (one leaf added to each of a few large branches in turn,
// leaves sorted in among their siblings) cost no more than changes next to one another, and
// finding where a slot shows is one look-up whatever came before.
//
// The blocks hold keys, not slots. A key stands for one slot for as long as that slot lives,
// and the slots are kept in their order beside the keys (CODTieredLayout): a row record put in
// among the rows, or records let go, renumber the slots above them without rewriting any entry
// of the order (a row put in at its sorted place no longer costs a pass over the whole order),
// and a key's slot is still found at once, as its place in that sequence. While no slot has been
// renumbered that way since the order was last laid out whole, every key is its own slot.
//
//     CODListOrder order;
//     order.Insert(0, 7);
//     order.Insert(0, 3);   // 3, 7
//     order.PositionOf(7);  // 1
//     order.InsertSlot(5);  // 3, 8
//     order.Erase(0);       // 8 alone, at 0
//
// No lock: it belongs to its list's thread.

#include "odctrl/controls/ODTieredLayout.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CODListOrder {
public:
    int Size() const { return m_flatOnly ? int(m_flat.size()) : m_size; }
    bool Empty() const { return Size() == 0; }
    // 0 <= pos < Size().
    int At(int pos) const;
    void Insert(int pos, int slot);
    int Erase(int pos);
    // `count` positions from `pos` leave the order.
    void EraseRange(int pos, int count);
    void PushBack(int slot) { Insert(Size(), slot); }
    void PopBack() { Erase(Size() - 1); }
    void Swap(int a, int b);
    void Clear();
    // The position showing the slot, -2 when none does.
    int PositionOf(int slot);
    // Every slot at or above `at` moves up by one: a row record was inserted among the rows.
    void InsertSlot(int at);
    // The slots (ascending, each once, none of them shown) are gone: every slot above them moves
    // down past them. Which slot shows where does not change.
    void RemoveSlots(const std::vector<int>& gone);
    // The order as one array, to read it whole.
    const std::vector<int>& Flat();
    // The same, to change in place or to fill anew; the blocks and the slots' places are made
    // again at the next other call.
    std::vector<int>& Edit();
    // Changes with every change of which slot shows where (not with a renumbering of the slots).
    uint64_t Version() const { return m_version; }

private:
    struct Place {
        int block = -1;  // the block's id, -1 when the key's slot is not shown
        int offset = 0;
    };
    // A key's slot, and the key of a known slot (0 <= slot < m_slotCount). Negative entries stand
    // for themselves.
    int SlotOfKey(int key) const
    {
        if (key < 0 || m_keysAreSlots)
            return key;
        return int(m_slotLayout.PositionOf(size_t(m_cellOf[size_t(key)])));
    }
    int KeyOfSlot(int slot) const { return m_keysAreSlots ? slot : m_keyIn[m_slotLayout.SlotOf(size_t(slot))]; }
    // Slots up to `slot` (above every one known so far) get keys.
    void KnowSlot(int slot);
    // From here on keys and slots may part: the slots' sequence is laid out, each key its slot.
    void KeepSlots();
    // A new key for a slot at `at` (0..m_slotCount): the slots from there on move up one.
    void InsertKey(int at);
    // The slots' sequence laid out afresh: the keys in their slots' order, with room for `room`.
    void LaySlots(const std::vector<int>& keys, size_t room);
    // The known slots (ascending, each once, none shown) leave; every key is made its slot again
    // in the same pass, the order's entries rewritten to them.
    void MakeKeysSlots(const std::vector<int>& gone);
    // The index, in order, of the block holding `pos` (0 <= pos < Size()).
    int BlockAt(int pos) const;
    std::vector<int>& Block(int index) { return m_store[size_t(m_seq[size_t(index)])]; }
    int NewBlock(int index);
    void DropBlock(int index);
    void Split(int index);
    void MergeSmall(int index);
    // Blocks from `index` on learn their index and start again.
    void Renumber(int index);
    // The slots of block `index` from `offset` on note where they now are.
    void PlaceFrom(int index, int offset);
    void Settle();
    void Changed();

    std::vector<std::vector<int>> m_store;  // by block id; freed ids are kept in m_freeIds
    std::vector<int> m_freeIds;
    std::vector<int> m_seq;     // block ids in order
    std::vector<int> m_starts{0};  // position of each block's first entry, in order, then the size
    std::vector<int> m_index;   // block id -> its index in order
    std::vector<Place> m_place;  // by key
    int m_size = 0;
    // The slots 0..m_slotCount-1 have keys. Unless m_keysAreSlots, the keys in the slots' order
    // are laid out by m_slotLayout: m_keyIn holds the key in each of its cells, m_cellOf each
    // key's cell (-1 for a key free in m_freeKeys).
    bool m_keysAreSlots = true;
    int m_slotCount = 0;
    CODTieredLayout m_slotLayout;
    std::vector<int> m_keyIn;
    std::vector<int> m_cellOf;
    std::vector<int> m_freeKeys;
    mutable int m_hint = 0;  // the block the last look-up found: reading in order finds it again
    // The order read whole; after Edit it is the order itself until the blocks are made again.
    std::vector<int> m_flat;
    bool m_flatKnown = true;
    bool m_flatOnly = false;
    uint64_t m_version = 0;
};
