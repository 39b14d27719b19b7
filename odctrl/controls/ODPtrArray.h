#pragma once
// The list box's item records and the array that holds them in row order.
//
// The array keeps beside each record a short key of its text, in a block of its own laid out as
// the records are, so a search for a text reads four bytes a row and opens a record only where
// the key matches: a long list is searched about as fast per row as a short one, instead of
// reading every record and its text from memory. Whoever replaces a record's text says so
// (TextChanged); reordering goes through Sort, which keys the rows again.
//
// No lock: it belongs to its list box's thread.

#include "host/base/windef.h"

#include <cstdint>

struct ODLISTITEM {
    int height;
    char* text;
    DWORD data;
    UINT state;      // OD_LIS_SELECTED
    UINT mask;       // OD_LIF_TEXT, OD_LIF_IMAGE
    int image;
    int imagePos;    // 0 image left of the text, 1 text over the image
};
constexpr UINT OD_LIS_SELECTED = 0x02;
constexpr UINT OD_LIF_TEXT = 0x01;
constexpr UINT OD_LIF_IMAGE = 0x02;

// A growable array of record pointers; it frees its blocks, never the records. Its free room
// stays where the last insert or removal was, so a run of them that moves through the rows (a
// selection deleted from its highest row down, rows put in one after another at the top) moves
// each pointer about once instead of moving the whole tail each time.
class CODPtrArray {
public:
    using PFNCOMPARE = int (*)(const void*, const void*);

    CODPtrArray() = default;
    virtual ~CODPtrArray();
    CODPtrArray(const CODPtrArray&) = delete;
    CODPtrArray& operator=(const CODPtrArray&) = delete;

    int GetCount() const { return m_nCount; }
    ODLISTITEM* At(int i) const
    {
        if (i < 0 || i >= m_nCount)
            return nullptr;
        return m_pData[Slot(i)];
    }
    // FALSE, array unchanged, when the blocks cannot grow.
    BOOL InsertAt(int i, ODLISTITEM* item);
    ODLISTITEM* RemoveAt(int i);
    void RemoveAll()
    {
        m_nCount = 0;
        m_nGapStart = 0;
    }
    // The record at i has a new text.
    void TextChanged(int i);
    // Orders the records with qsort's compare over record pointers.
    void Sort(PFNCOMPARE compare);
    // The first row after `after` whose record's text is exactly `text`, or -1.
    int FindText(int after, const char* text) const;

private:
    int Room() const { return m_nCapacity - m_nCount; }
    int Slot(int i) const { return i < m_nGapStart ? i : i + Room(); }
    int FindInSlots(int from, int to, uint32_t key, const char* text) const;
    void MoveRoomTo(int i);

    int m_nGrowBy = 10;
    int m_nCapacity = 0;
    int m_nCount = 0;
    int m_nGapStart = 0;  // where the free room begins: the records before it, then the room, then the rest
    ODLISTITEM** m_pData = nullptr;
    uint32_t* m_pKeys = nullptr;  // the text key of the record in the same slot of m_pData
};
