/*
 * Keeps pointers in one contiguous block that grows by a fixed step and is given back only in the
 * destructor.
 */
#include "platform/sound/SimplePtrArray.h"

#include <cstdlib>
#include <cstring>

CSimplePtrArray::~CSimplePtrArray()
{
    std::free(m_pData);
}

void* CSimplePtrArray::GetAt(int index) const
{
    return index >= 0 && index < m_nCount ? m_pData[index] : nullptr;
}

BOOL CSimplePtrArray::Add(void* item)
{
    // With a step of 10, the 1st and 11th Add reallocate, to 10 and 20 slots.
    if (m_nCount == m_nCapacity) {
        int capacity = m_nCapacity + m_nGrowBy;
        void* grown = std::realloc(m_pData, size_t(capacity) * sizeof(void*));
        if (!grown)
            return FALSE;
        m_pData = static_cast<void**>(grown);
        m_nCapacity = capacity;
    }
    m_pData[m_nCount++] = item;
    return TRUE;
}

void CSimplePtrArray::RemoveAt(int index)
{
    if (index < 0 || index >= m_nCount)
        return;
    // Order is kept: removing index 1 of 4 moves two pointers down.
    std::memmove(m_pData + index, m_pData + index + 1, size_t(m_nCount - index - 1) * sizeof(void*));
    --m_nCount;
}

void CSimplePtrArray::RemoveAll()
{
    // The pointees are not freed, so an owner deletes them first.
    m_nCount = 0;
}
