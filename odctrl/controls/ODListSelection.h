#pragma once
// The rows a list holds selected: in the order they were selected (the order the parent hears
// of them when they lose their selection), with an index beside it so that asking for, adding or
// dropping one row, and finding the next selected row, never walks the whole selection.
//
//     CODListSelection sel;
//     sel.Add(7);
//     sel.Contains(7);      // true
//     sel.NextAfter(-2);    // 7
//
// UI thread only (it belongs to one list).

#include <functional>
#include <list>
#include <map>
#include <vector>

class CODListSelection {
public:
    bool Contains(int row) const { return m_index.count(row) != 0; }
    // False when the row was selected already (it keeps its place in the order).
    bool Add(int row);
    // False when the row was not selected.
    bool Remove(int row);
    void Clear();
    bool Empty() const { return m_index.empty(); }
    int Size() const { return int(m_index.size()); }
    // The lowest selected row above `row`; -2 when there is none.
    int NextAfter(int row) const;
    // Every row is given the index the function answers; an answer of -2 drops it. The order
    // stays.
    void Remap(const std::function<int(int)>& to);
    // The rows in the order they were selected.
    std::vector<int> InOrder() const { return std::vector<int>(m_order.begin(), m_order.end()); }

private:
    std::list<int> m_order;
    std::map<int, std::list<int>::iterator> m_index;
};
