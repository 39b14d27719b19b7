#pragma once
// A growable byte queue: appended at the back, consumed from the front. Memory comes from the
// runtime heap (malloc); a detached buffer is freed with free().

#include "host/base/windef.h"

class CByteQueue {
public:
    CByteQueue() = default;
    virtual ~CByteQueue();
    CByteQueue(const CByteQueue&) = delete;
    CByteQueue& operator=(const CByteQueue&) = delete;

    // Grow step (default 256) and shrink limit (0 = keep the memory on reset).
    virtual void SetGrowth(size_t growStep, size_t shrinkLimit);

    // Room for count more bytes; a growth makes the capacity used + grow step + count. FALSE when
    // memory cannot be had (the queue is unchanged).
    BOOL Reserve(size_t count);
    BOOL Append(const void* data, size_t count);
    // A single zero byte when data is null, else as Append.
    BOOL AppendOrZero(const void* data, size_t count);
    // Drops up to count bytes from the front; an emptied queue is reset.
    void Consume(size_t count);
    // Copies count bytes from the front and consumes them; FALSE (nothing taken) when fewer are held.
    BOOL Read(void* out, size_t count);
    // used = 0; the memory is freed when forced, or when a shrink limit is set and reached.
    void Reset(BOOL force = FALSE);
    // Hands the data (null when none) to the caller and empties the queue; *size gets its length.
    BYTE* Detach(size_t* size = nullptr);

    const BYTE* GetData() const { return m_pData; }
    size_t GetSize() const { return m_nUsed; }
    size_t GetCapacity() const { return m_nCapacity; }

private:
    BYTE* m_pData = nullptr;
    size_t m_nUsed = 0;
    size_t m_nCapacity = 0;
    size_t m_nGrowStep = 256;
    size_t m_nShrinkLimit = 0;
};
