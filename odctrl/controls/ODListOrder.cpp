#include "odctrl/controls/ODListOrder.h"

#include <algorithm>
#include <cstring>

namespace {

// The least free room opened at once; more for a long order, so that a walk of inserts through
// it opens room a few times, not at every step.
constexpr int kMinRoom = 64;

}  // namespace

void CODListOrder::Place(int slot, int at)
{
    if (!m_placesKnown || slot < 0)
        return;
    if (size_t(slot) >= m_place.size())
        m_place.resize(size_t(slot) + 1, -1);
    m_place[size_t(slot)] = at;
}

// The entries of m_buf in [from, to) note where they now are.
void CODListOrder::PlaceRange(int from, int to)
{
    for (int i = from; m_placesKnown && i < to; ++i)
        Place(m_buf[size_t(i)], i);
}

void CODListOrder::MoveGap(int pos)
{
    int* data = m_buf.data();
    if (m_gapLength > 0 && pos < m_gapStart) {
        std::memmove(data + pos + m_gapLength, data + pos, size_t(m_gapStart - pos) * sizeof(int));
        PlaceRange(pos + m_gapLength, m_gapStart + m_gapLength);
    } else if (m_gapLength > 0 && pos > m_gapStart) {
        std::memmove(data + m_gapStart, data + m_gapStart + m_gapLength, size_t(pos - m_gapStart) * sizeof(int));
        PlaceRange(m_gapStart, pos);
    }
    m_gapStart = pos;
}

void CODListOrder::Grow(int pos)
{
    const int size = Size();
    const int room = std::max(kMinRoom, size / 8);
    m_buf.insert(m_buf.begin() + pos, size_t(room), -1);
    m_gapStart = pos;
    m_gapLength = room;
    PlaceRange(pos + room, size + room);
}

void CODListOrder::Insert(int pos, int slot)
{
    if (m_gapLength == 0)
        Grow(pos);
    else
        MoveGap(pos);
    m_buf[size_t(m_gapStart)] = slot;
    Place(slot, m_gapStart);
    ++m_gapStart;
    --m_gapLength;
    ++m_version;
}

int CODListOrder::Erase(int pos)
{
    MoveGap(pos);
    const int slot = m_buf[size_t(m_gapStart + m_gapLength)];
    Place(slot, -1);
    ++m_gapLength;
    ++m_version;
    return slot;
}

void CODListOrder::EraseRange(int pos, int count)
{
    if (count <= 0)
        return;
    MoveGap(pos);
    for (int i = 0; i < count; ++i)
        Place(m_buf[size_t(m_gapStart + m_gapLength + i)], -1);
    m_gapLength += count;
    ++m_version;
}

void CODListOrder::Swap(int a, int b)
{
    const int pa = a < m_gapStart ? a : a + m_gapLength;
    const int pb = b < m_gapStart ? b : b + m_gapLength;
    std::swap(m_buf[size_t(pa)], m_buf[size_t(pb)]);
    Place(m_buf[size_t(pa)], pa);
    Place(m_buf[size_t(pb)], pb);
    ++m_version;
}

void CODListOrder::Clear()
{
    m_buf.clear();
    m_gapStart = 0;
    m_gapLength = 0;
    m_place.clear();
    m_placesKnown = true;
    ++m_version;
}

int CODListOrder::PositionOf(int slot)
{
    if (!m_placesKnown)
        FindPlaces();
    if (slot < 0 || size_t(slot) >= m_place.size())
        return -2;
    const int at = m_place[size_t(slot)];
    if (at < 0)
        return -2;
    return at < m_gapStart ? at : at - m_gapLength;
}

void CODListOrder::FindPlaces()
{
    NoRoomAtTheEnd();
    int top = -1;
    const int end = int(m_buf.size());
    for (int i = 0; i < end; ++i)
        if (i < m_gapStart || i >= m_gapStart + m_gapLength)
            top = std::max(top, m_buf[size_t(i)]);
    m_place.assign(size_t(top + 1), -1);
    m_placesKnown = true;
    PlaceRange(0, m_gapStart);
    PlaceRange(m_gapStart + m_gapLength, end);
}

void CODListOrder::InsertSlot(int at)
{
    NoRoomAtTheEnd();
    int* data = m_buf.data();
    auto raise = [at](int* p, int* end) {
        for (; p < end; ++p)
            *p += *p >= at ? 1 : 0;
    };
    raise(data, data + m_gapStart);
    raise(data + m_gapStart + m_gapLength, data + m_buf.size());
    if (m_placesKnown && at >= 0 && size_t(at) < m_place.size())
        m_place.insert(m_place.begin() + at, -1);
}

void CODListOrder::RemoveSlots(const std::vector<int>& gone)
{
    if (gone.empty())
        return;
    NoRoomAtTheEnd();
    int* data = m_buf.data();
    int* const parts[2][2] = {{data, data + m_gapStart}, {data + m_gapStart + m_gapLength, data + m_buf.size()}};
    if (gone.size() == 1) {
        const int row = gone[0];
        for (auto& part : parts)
            for (int* p = part[0]; p < part[1]; ++p)
                *p -= *p > row ? 1 : 0;
    } else {
        // Each slot above the first one gone moves down by the gone slots below it, read from a
        // table over the slots from there up.
        int top = gone[0];
        for (auto& part : parts)
            for (int* p = part[0]; p < part[1]; ++p)
                top = std::max(top, *p);
        std::vector<int> down(size_t(top - gone[0]) + 1);
        size_t k = 0;
        for (int v = gone[0]; v <= top; ++v) {
            while (k < gone.size() && gone[k] < v)
                ++k;
            down[size_t(v - gone[0])] = int(k);
        }
        for (auto& part : parts)
            for (int* p = part[0]; p < part[1]; ++p)
                *p -= *p > gone[0] ? down[size_t(*p - gone[0])] : 0;
    }
    if (!m_placesKnown)
        return;
    // The places are kept by slot: the gone slots' entries close up.
    size_t kept = size_t(std::max(gone[0], 0));
    size_t k = 0;
    for (size_t s = kept; s < m_place.size(); ++s) {
        while (k < gone.size() && size_t(gone[k]) < s)
            ++k;
        if (k < gone.size() && size_t(gone[k]) == s)
            continue;
        m_place[kept++] = m_place[s];
    }
    m_place.resize(std::min(kept, m_place.size()));
}

// Without free room the array may have been filled anew through Edit: the room's place is its
// end.
void CODListOrder::NoRoomAtTheEnd()
{
    if (m_gapLength == 0)
        m_gapStart = int(m_buf.size());
}

const std::vector<int>& CODListOrder::Flat()
{
    NoRoomAtTheEnd();
    const int size = Size();
    MoveGap(size);
    m_buf.resize(size_t(size));
    m_gapLength = 0;
    return m_buf;
}

std::vector<int>& CODListOrder::Edit()
{
    Flat();
    m_placesKnown = false;
    m_place.clear();
    ++m_version;
    return m_buf;
}
