#pragma once
// Where each position of a long array lives while positions come and go anywhere in it. The slots
// form blocks of a power of two, each block a ring whose first element may stand anywhere in it,
// and every block but the last one in use is full. An insert or an erase moves the elements of its
// own block on its shorter side, and turns each later block by one slot, handing one element
// across each boundary: a change anywhere costs about the square root of the length, not the
// length, and a position's slot is still found at once.
//
// The owner keeps its elements in arrays of Capacity() slots and moves them as it is told:
//
//     CODTieredLayout layout;
//     layout.Reset(0, 16);                 // and arrays of layout.Capacity() slots
//     const size_t slot = layout.Insert(0, [&](size_t to, size_t from) { data[to] = data[from]; });
//     data[slot] = value;
//
// No lock: it belongs to its owner's thread.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

class CODTieredLayout {
public:
    size_t Size() const { return m_size; }
    size_t Capacity() const { return m_heads.size() << m_shift; }
    bool Full() const { return m_size == Capacity(); }
    size_t BlockSize() const { return size_t(1) << m_shift; }
    size_t SlotOf(size_t pos) const
    {
        const size_t block = pos >> m_shift;
        return (block << m_shift) | ((m_heads[block] + pos) & Mask());
    }
    // The position held in a slot in use: SlotOf turned round.
    size_t PositionOf(size_t slot) const
    {
        const size_t block = slot >> m_shift;
        return (block << m_shift) | ((slot - m_heads[block]) & Mask());
    }

    // A fresh layout of `size` positions with room for `room` (room > size; the capacity may come
    // out larger): position i in slot i, so the owner copies its elements over in position order.
    // The blocks are about the square root of the room long.
    void Reset(size_t size, size_t room)
    {
        room = std::max(room, size + 1);
        m_shift = kMinShift;
        while (m_shift < kMaxShift && (size_t(1) << m_shift) < size_t(std::sqrt(4.0 * double(room))))
            ++m_shift;
        m_heads.assign((room + Mask()) >> m_shift, 0);
        m_size = size;
    }
    void Clear()
    {
        m_heads.clear();
        m_shift = kMinShift;
        m_size = 0;
    }

    // Makes room for a new position at pos (0..Size(), with Full() false) and returns its slot.
    // move(to, from) copies the element in slot `from` into slot `to`.
    template <typename Move>
    size_t Insert(size_t pos, Move move)
    {
        const size_t mask = Mask();
        const size_t last = m_size >> m_shift;  // the block the array grows into
        const size_t block = pos >> m_shift;
        // Each full block from there back to pos's hands its last element on as the next one's
        // first.
        for (size_t k = last; k > block; --k) {
            const size_t from = ((k - 1) << m_shift) | ((m_heads[k - 1] + mask) & mask);
            m_heads[k] = uint32_t((m_heads[k] + mask) & mask);
            move((k << m_shift) | m_heads[k], from);
        }
        const size_t count = block == last ? (m_size & mask) : mask;
        const size_t base = block << m_shift;
        size_t head = m_heads[block];
        const size_t at = pos & mask;
        if (at < count - at) {
            // The elements before it step back one slot.
            head = (head + mask) & mask;
            for (size_t t = 0; t < at; ++t)
                move(base | ((head + t) & mask), base | ((head + t + 1) & mask));
            m_heads[block] = uint32_t(head);
        } else {
            for (size_t t = count; t > at; --t)
                move(base | ((head + t) & mask), base | ((head + t - 1) & mask));
        }
        ++m_size;
        return base | ((head + at) & mask);
    }

    // Position pos (below Size()) leaves; the owner takes its element out of SlotOf(pos) first.
    template <typename Move>
    void Erase(size_t pos, Move move)
    {
        const size_t mask = Mask();
        const size_t last = (m_size - 1) >> m_shift;  // the block of the last element
        const size_t block = pos >> m_shift;
        const size_t count = block == last ? m_size - (last << m_shift) : mask + 1;
        const size_t base = block << m_shift;
        const size_t head = m_heads[block];
        const size_t at = pos & mask;
        if (at < count - 1 - at) {
            // The elements before it step on one slot.
            for (size_t t = at; t > 0; --t)
                move(base | ((head + t) & mask), base | ((head + t - 1) & mask));
            m_heads[block] = uint32_t((head + 1) & mask);
        } else {
            for (size_t t = at; t + 1 < count; ++t)
                move(base | ((head + t) & mask), base | ((head + t + 1) & mask));
        }
        // Each later block hands its first element back as the previous one's last.
        for (size_t k = block + 1; k <= last; ++k) {
            move(((k - 1) << m_shift) | ((m_heads[k - 1] + mask) & mask), (k << m_shift) | m_heads[k]);
            m_heads[k] = uint32_t((m_heads[k] + 1) & mask);
        }
        --m_size;
    }

    // The runs of adjacent slots that hold positions [from, Size()), in order:
    // visit(firstSlot, count, firstPosition) for each; it returns false to stop.
    template <typename Visit>
    void ForEachRun(size_t from, Visit visit) const
    {
        const size_t mask = Mask();
        for (size_t pos = from; pos < m_size;) {
            const size_t block = pos >> m_shift;
            const size_t blockEnd = std::min(m_size, (block + 1) << m_shift);
            const size_t slot = SlotOf(pos);
            const size_t run = std::min(blockEnd - pos, (mask + 1) - (slot & mask));
            if (!visit(slot, run, pos))
                return;
            pos += run;
        }
    }

    // Turns every block so that its first element stands in its first slot: afterwards position i
    // is in slot i. rotate(firstSlot, slots, head) turns the block's slots left by head.
    template <typename Rotate>
    void Straighten(Rotate rotate)
    {
        for (size_t block = 0; block < m_heads.size(); ++block) {
            if (m_heads[block] != 0)
                rotate(block << m_shift, Mask() + 1, size_t(m_heads[block]));
            m_heads[block] = 0;
        }
    }

private:
    static constexpr unsigned kMinShift = 6;
    static constexpr unsigned kMaxShift = 20;
    size_t Mask() const { return (size_t(1) << m_shift) - 1; }

    std::vector<uint32_t> m_heads;  // each block's slot of its first element
    size_t m_size = 0;
    unsigned m_shift = kMinShift;
};
