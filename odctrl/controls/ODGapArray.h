#pragma once
// An array whose elements each live in a block of their own, with only pointers to them laid out
// by CODTieredLayout: inserting or erasing anywhere (rows put in at their sorted places, rows
// deleted far from each other) moves about the square root of the length in pointers, not the
// elements behind the change, and indexing stays direct. A change far from the last one costs
// what a change next to it does.
//
//     CODGapArray<std::string> a;
//     a.push_back("south");
//     a.insert(0, "east");   // a[0] == "east", a[1] == "south"
//
// No lock: it belongs to its owner's thread.

#include "odctrl/controls/ODTieredLayout.h"

#include <algorithm>
#include <cstddef>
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

    CODGapArray() = default;
    ~CODGapArray() { clear(); }
    CODGapArray(const CODGapArray&) = delete;
    CODGapArray& operator=(const CODGapArray&) = delete;

    size_t size() const { return m_layout.Size(); }
    bool empty() const { return size() == 0; }
    T& operator[](size_t i) { return *m_slots[m_layout.SlotOf(i)]; }
    const T& operator[](size_t i) const { return *m_slots[m_layout.SlotOf(i)]; }
    T& back() { return (*this)[size() - 1]; }
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, size()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    void insert(size_t at, T&& value)
    {
        if (m_layout.Full()) {
            std::vector<T*> all = InOrder();
            Lay(all, std::max<size_t>(16, 2 * all.size()));
        }
        T* element = new T(std::move(value));
        m_slots[m_layout.Insert(at, [this](size_t to, size_t from) { m_slots[to] = m_slots[from]; })] = element;
    }
    void push_back(T&& value) { insert(size(), std::move(value)); }
    void erase(size_t at)
    {
        delete m_slots[m_layout.SlotOf(at)];
        m_layout.Erase(at, [this](size_t to, size_t from) { m_slots[to] = m_slots[from]; });
    }
    // The elements at the indices (ascending, each once, all below size()) go in one pass.
    void erase_sorted(const std::vector<int>& at)
    {
        if (at.empty())
            return;
        std::vector<T*> kept;
        kept.reserve(size() - at.size());
        size_t k = 0;
        for (size_t i = 0; i < size(); ++i) {
            T* element = m_slots[m_layout.SlotOf(i)];
            if (k < at.size() && size_t(at[k]) == i) {
                delete element;
                ++k;
            } else {
                kept.push_back(element);
            }
        }
        Lay(kept, m_layout.Capacity());
    }
    void clear()
    {
        for (size_t i = 0; i < size(); ++i)
            delete m_slots[m_layout.SlotOf(i)];
        m_slots.clear();
        m_layout.Clear();
    }
    void resize(size_t count)
    {
        std::vector<T*> all = InOrder();
        for (size_t i = count; i < all.size(); ++i)
            delete all[i];
        all.resize(count, nullptr);
        for (size_t i = 0; i < count; ++i)
            if (all[i] == nullptr)
                all[i] = new T();
        Lay(all, std::max<size_t>(16, count + count / 2));
    }

private:
    std::vector<T*> InOrder() const
    {
        std::vector<T*> all(size());
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = m_slots[m_layout.SlotOf(i)];
        return all;
    }
    // The elements, in order, laid out afresh with room for `room`.
    void Lay(const std::vector<T*>& elements, size_t room)
    {
        m_layout.Reset(elements.size(), room);
        m_slots.assign(m_layout.Capacity(), nullptr);
        std::copy(elements.begin(), elements.end(), m_slots.begin());
    }

    CODTieredLayout m_layout;
    std::vector<T*> m_slots;  // the element of each slot in use; the others hold stale copies
};
