/*
 * Holds the bytes in one heap block whose first m_nUsed bytes are the content, so the front stays
 * at offset 0. Append gets room from Reserve and copies behind the content. Read copies from the
 * front and has Consume slide the rest down, so each partial read costs a move of what remains.
 */
#include "platform/util/ByteQueue.h"

#include <cstdlib>
#include <cstring>

CByteQueue::~CByteQueue()
{
    std::free(m_pData);
}

void CByteQueue::SetGrowth(size_t growStep, size_t shrinkLimit)
{
    m_nGrowStep = growStep;
    m_nShrinkLimit = shrinkLimit;
}

BOOL CByteQueue::Reserve(size_t count)
{
    if (m_nCapacity - m_nUsed >= count && m_pData != nullptr)
        return TRUE;
    size_t limit = size_t(-1);
    // The first test keeps the second subtraction from wrapping. A wrapped sum would make realloc
    // shrink the block below the bytes held.
    if (count > limit - m_nUsed || m_nGrowStep > limit - m_nUsed - count)
        return FALSE;
    // With 10 bytes used, the default step and count 20 this gives 10 + 256 + 20 = 286.
    size_t capacity = m_nUsed + m_nGrowStep + count;
    if (capacity == 0)
        capacity = 1;
    // The result goes to a separate pointer because a failed realloc leaves the old block valid
    // and still owned here.
    void* grown = std::realloc(m_pData, capacity);
    if (grown == nullptr)
        return FALSE;
    m_pData = static_cast<BYTE*>(grown);
    m_nCapacity = capacity;
    return TRUE;
}

BOOL CByteQueue::Append(const void* data, size_t count)
{
    if (data == nullptr && count > 0)
        return FALSE;
    if (!Reserve(count))
        return FALSE;
    if (count > 0)
        std::memcpy(m_pData + m_nUsed, data, count);
    m_nUsed += count;
    return TRUE;
}

BOOL CByteQueue::AppendOrZero(const void* data, size_t count)
{
    if (data == nullptr) {
        const BYTE zero = 0;
        return Append(&zero, 1);
    }
    return Append(data, count);
}

void CByteQueue::Consume(size_t count)
{
    if (count >= m_nUsed) {
        Reset();
        return;
    }
    std::memmove(m_pData, m_pData + count, m_nUsed - count);
    m_nUsed -= count;
}

BOOL CByteQueue::Read(void* out, size_t count)
{
    if (count > m_nUsed || (out == nullptr && count > 0))
        return FALSE;
    if (count > 0)
        std::memcpy(out, m_pData, count);
    Consume(count);
    return TRUE;
}

void CByteQueue::Reset(BOOL force)
{
    m_nUsed = 0;
    if (force || (m_nShrinkLimit > 0 && m_nCapacity >= m_nShrinkLimit)) {
        std::free(m_pData);
        m_pData = nullptr;
        m_nCapacity = 0;
    }
}

BYTE* CByteQueue::Detach(size_t* size)
{
    BYTE* data = m_pData;
    if (size)
        *size = m_nUsed;
    m_pData = nullptr;
    m_nUsed = 0;
    m_nCapacity = 0;
    return data;
}
