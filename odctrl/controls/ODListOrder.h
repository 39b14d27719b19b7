#pragma once
// A list's display order: the row slot shown at each position, in an array whose free room stays
// where a position last came or went, with each slot's place in that array kept beside it. A run
// of changes walking through the order (the selected rows deleted by position, one leaf added to
// each parent in turn) moves only the entries between one change and the next, and only their
// places are written again: finding where a slot shows is one look-up whatever came before.
//
//     CODListOrder order;
//     order.Insert(0, 7);
//     order.Insert(0, 3);   // 3, 7
//     order.PositionOf(7);  // 1
//     order.Erase(0);       // 7 alone, at 0
//
// No lock: it belongs to its list's thread.

#include <cstddef>
#include <cstdint>
#include <vector>

class CODListOrder {
public:
    int Size() const { return int(m_buf.size()) - m_gapLength; }
    bool Empty() const { return Size() == 0; }
    // 0 <= pos < Size().
    int At(int pos) const { return m_buf[size_t(pos < m_gapStart ? pos : pos + m_gapLength)]; }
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
    // The same, to change in place or to fill anew; the slots' places are found again when next
    // asked.
    std::vector<int>& Edit();
    // Changes with every change of which slot shows where (not with a renumbering of the slots).
    uint64_t Version() const { return m_version; }

private:
    void MoveGap(int pos);
    // Free room opened at `pos`, in proportion to the order's length.
    void Grow(int pos);
    void Place(int slot, int at);
    void PlaceRange(int from, int to);
    void FindPlaces();
    void NoRoomAtTheEnd();

    std::vector<int> m_buf;
    int m_gapStart = 0;
    int m_gapLength = 0;
    std::vector<int> m_place;  // slot -> index in m_buf, -1 when not shown
    bool m_placesKnown = true;
    uint64_t m_version = 0;
};
