#include "odctrl/controls/ODPtrArray.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// FNV-1a over the text's bytes; a record without text gets the key of the empty text and is
// told apart by the comparison that follows every matching key.
uint32_t TextKey(const char* text)
{
    uint32_t key = 2166136261u;
    for (const char* p = text != nullptr ? text : ""; *p != 0; ++p)
        key = (key ^ uint8_t(*p)) * 16777619u;
    return key;
}

template <typename T>
void MoveSlots(T* block, int to, int from, int count)
{
    std::memmove(block + to, block + from, sizeof(T) * size_t(count));
}

}  // namespace

CODPtrArray::~CODPtrArray()
{
    std::free(m_pData);
    std::free(m_pKeys);
}

void CODPtrArray::MoveRoomTo(int i)
{
    const int room = Room();
    if (room > 0 && i < m_nGapStart) {
        MoveSlots(m_pData, i + room, i, m_nGapStart - i);
        MoveSlots(m_pKeys, i + room, i, m_nGapStart - i);
    } else if (room > 0 && i > m_nGapStart) {
        MoveSlots(m_pData, m_nGapStart, m_nGapStart + room, i - m_nGapStart);
        MoveSlots(m_pKeys, m_nGapStart, m_nGapStart + room, i - m_nGapStart);
    }
    m_nGapStart = i;
}

BOOL CODPtrArray::InsertAt(int i, ODLISTITEM* item)
{
    if (m_nCount == m_nCapacity) {
        // Full, so the records lie in order; the blocks double and the new room goes behind them.
        const long long capacity = (long long)m_nCapacity + std::max(m_nGrowBy, m_nCapacity);
        if (capacity > INT_MAX)
            return FALSE;
        // A block that grew while the other could not is only larger than the capacity says.
        void* grown = std::realloc(m_pData, sizeof(ODLISTITEM*) * size_t(capacity));
        if (grown == nullptr)
            return FALSE;
        m_pData = static_cast<ODLISTITEM**>(grown);
        grown = std::realloc(m_pKeys, sizeof(uint32_t) * size_t(capacity));
        if (grown == nullptr)
            return FALSE;
        m_pKeys = static_cast<uint32_t*>(grown);
        m_nCapacity = int(capacity);
        m_nGapStart = m_nCount;
    }
    i = std::clamp(i, 0, m_nCount);
    MoveRoomTo(i);
    m_pData[i] = item;
    m_pKeys[i] = TextKey(item != nullptr ? item->text : nullptr);
    ++m_nGapStart;
    ++m_nCount;
    return TRUE;
}

ODLISTITEM* CODPtrArray::RemoveAt(int i)
{
    if (i < 0 || i >= m_nCount)
        return nullptr;
    MoveRoomTo(i);
    ODLISTITEM* item = m_pData[i + Room()];
    --m_nCount;  // the room grows over the record's place
    return item;
}

void CODPtrArray::TextChanged(int i)
{
    if (i >= 0 && i < m_nCount)
        m_pKeys[Slot(i)] = TextKey(m_pData[Slot(i)] != nullptr ? m_pData[Slot(i)]->text : nullptr);
}

void CODPtrArray::Sort(PFNCOMPARE compare)
{
    if (m_nCount < 2 || compare == nullptr)
        return;
    MoveRoomTo(m_nCount);
    std::qsort(m_pData, size_t(m_nCount), sizeof(ODLISTITEM*), compare);
    for (int i = 0; i < m_nCount; ++i)
        m_pKeys[i] = TextKey(m_pData[i] != nullptr ? m_pData[i]->text : nullptr);
}

int CODPtrArray::FindText(int after, const char* text) const
{
    if (text == nullptr)
        return -1;
    const uint32_t key = TextKey(text);
    const int from = std::max(after + 1, 0);
    const int found = FindInSlots(from, m_nGapStart, key, text);
    if (found >= 0)
        return found;
    const int room = Room();
    const int behind = FindInSlots(std::max(from, m_nGapStart) + room, m_nCount + room, key, text);
    return behind >= 0 ? behind - room : -1;
}

// The first slot in [from, to) whose key and text match, or -1.
int CODPtrArray::FindInSlots(int from, int to, uint32_t key, const char* text) const
{
    for (int slot = from; slot < to; ++slot) {
        if (m_pKeys[slot] != key)
            continue;
        const ODLISTITEM* item = m_pData[slot];
        if (item != nullptr && item->text != nullptr && std::strcmp(item->text, text) == 0)
            return slot;
    }
    return -1;
}
