#pragma once
// A growable array of pointers that grows by a fixed step; it does not own what it points to.

#include "host/base/windef.h"

class CSimplePtrArray {
public:
    explicit CSimplePtrArray(int growBy = 10) : m_nGrowBy(growBy > 0 ? growBy : 10) {}
    virtual ~CSimplePtrArray();
    CSimplePtrArray(const CSimplePtrArray&) = delete;
    CSimplePtrArray& operator=(const CSimplePtrArray&) = delete;

    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nCapacity; }
    // Null for an index out of range.
    void* GetAt(int index) const;
    // FALSE when the storage cannot grow (nothing changes then).
    BOOL Add(void* item);
    // Closes the gap; nothing for an index out of range.
    void RemoveAt(int index);
    void RemoveAll();

private:
    int m_nGrowBy;
    int m_nCapacity = 0;
    int m_nCount = 0;
    void** m_pData = nullptr;
};
