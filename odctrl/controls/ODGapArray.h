#pragma once
// An array that keeps its free room where an element last came or went: inserting or erasing
// moves only the elements between that place and the new one, so a run of changes walking
// through the array (every tenth row deleted from the last up, rows inserted at the top one by
// one) costs the distance walked, not the array's length each time. Each element lives in a
// block of its own and only pointers move, so a change far from the last one (rows deleted in a
// sorted list's order) moves eight bytes an element whatever the element's size.
//
//     CODGapArray<std::string> a;
//     a.push_back("south");
//     a.insert(0, "east");   // a[0] == "east", a[1] == "south"
//
// No lock: it belongs to its owner's thread.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

template <typename T>
class CODGapArray {
public:
    template <typename Array, typename Value>
    class CIterator {
    public:
        CIterator(Array* array, size_t index) : m_array(array), m_index(index) {}
        Value& operator*() const { return (*m_array)[m_index]; }
        CIterator& operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator!=(const CIterator& other) const { return m_index != other.m_index; }

    private:
        Array* m_array;
        size_t m_index;
    };
    using iterator = CIterator<CODGapArray, T>;
    using const_iterator = CIterator<const CODGapArray, const T>;

    size_t size() const { return m_slots.size() - m_gapLength; }
    bool empty() const { return size() == 0; }
    T& operator[](size_t i) { return *m_slots[Slot(i)]; }
    const T& operator[](size_t i) const { return *m_slots[Slot(i)]; }
    T& back() { return (*this)[size() - 1]; }
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, size()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    void insert(size_t at, T&& value)
    {
        if (m_gapLength == 0)
            Grow(at);
        else
            MoveGap(at);
        m_slots[m_gapStart++] = std::make_unique<T>(std::move(value));
        --m_gapLength;
    }
    void push_back(T&& value) { insert(size(), std::move(value)); }
    void erase(size_t at)
    {
        MoveGap(at);
        m_slots[m_gapStart + m_gapLength].reset();
        ++m_gapLength;
    }
    // The elements at the indices (ascending, each once, all below size()) go in one pass; the
    // free room they leave joins the room at the end.
    void erase_sorted(const std::vector<int>& at)
    {
        if (at.empty())
            return;
        const size_t count = size();
        MoveGap(count);
        size_t kept = size_t(at[0]);
        size_t k = 0;
        for (size_t i = kept; i < count; ++i) {
            if (k < at.size() && size_t(at[k]) == i) {
                m_slots[i].reset();
                ++k;
                continue;
            }
            if (kept != i)
                m_slots[kept] = std::move(m_slots[i]);
            ++kept;
        }
        m_gapStart = kept;
        m_gapLength += count - kept;
    }
    void clear()
    {
        m_slots.clear();
        m_gapStart = 0;
        m_gapLength = 0;
    }
    void resize(size_t count)
    {
        MoveGap(size());
        const size_t kept = std::min(count, m_gapStart);
        m_slots.resize(count);
        for (size_t i = kept; i < count; ++i)
            m_slots[i] = std::make_unique<T>();
        m_gapStart = count;
        m_gapLength = 0;
    }

private:
    size_t Slot(size_t i) const { return i < m_gapStart ? i : i + m_gapLength; }
    void MoveGap(size_t at)
    {
        auto base = m_slots.begin();
        const auto start = std::ptrdiff_t(m_gapStart);
        const auto length = std::ptrdiff_t(m_gapLength);
        const auto to = std::ptrdiff_t(at);
        // Without free room nothing moves (an element moved onto itself would be emptied).
        if (length > 0 && to < start)
            std::move_backward(base + to, base + start, base + start + length);
        else if (length > 0 && to > start)
            std::move(base + start + length, base + to + length, base + start);
        m_gapStart = at;
    }
    // Doubles the room, leaving the free room at `at`.
    void Grow(size_t at)
    {
        const size_t count = size();
        std::vector<std::unique_ptr<T>> next(std::max<size_t>(16, count * 2));
        const size_t room = next.size() - count;
        for (size_t i = 0; i < count; ++i)
            next[i < at ? i : i + room] = std::move(m_slots[Slot(i)]);
        m_slots.swap(next);
        m_gapStart = at;
        m_gapLength = room;
    }

    std::vector<std::unique_ptr<T>> m_slots;  // null in the free room
    size_t m_gapStart = 0;
    size_t m_gapLength = 0;
};
