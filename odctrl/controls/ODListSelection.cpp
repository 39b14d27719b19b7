#include "odctrl/controls/ODListSelection.h"

bool CODListSelection::Add(int row)
{
    if (Contains(row))
        return false;
    m_index.emplace(row, m_order.insert(m_order.end(), row));
    return true;
}

bool CODListSelection::Remove(int row)
{
    auto it = m_index.find(row);
    if (it == m_index.end())
        return false;
    m_order.erase(it->second);
    m_index.erase(it);
    return true;
}

void CODListSelection::Clear()
{
    m_order.clear();
    m_index.clear();
}

int CODListSelection::NextAfter(int row) const
{
    auto it = m_index.upper_bound(row);
    return it == m_index.end() ? -2 : it->first;
}

void CODListSelection::Remap(const std::function<int(int)>& to)
{
    m_index.clear();
    for (auto it = m_order.begin(); it != m_order.end();) {
        const int row = to(*it);
        // A row that would land on one already kept is dropped too: no row is held twice.
        if (row == -2 || m_index.count(row) != 0) {
            it = m_order.erase(it);
            continue;
        }
        *it = row;
        m_index.emplace(row, it);
        ++it;
    }
}
