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
#include "odctrl/controls/ODTieredLayout.h"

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

// A growable array of record pointers; it frees its blocks, never the records. The pointers, their
// keys and the rows' selection marks are laid out by CODTieredLayout, so an insert or a removal
// anywhere (rows put in at their sorted places, rows deleted far apart) moves about the square
// root of the count in pointers, not every pointer behind it. The selection lives in the marks,
// a byte a row beside the pointers, not in the records: dropping the selection of every row of a
// long list reads and writes a short block instead of every record (a selected record's
// OD_LIS_SELECTED bit is set only while a sort's compare may read it).
class CODPtrArray {
public:
    using PFNCOMPARE = int (*)(const void*, const void*);

    CODPtrArray() = default;
    virtual ~CODPtrArray();
    CODPtrArray(const CODPtrArray&) = delete;
    CODPtrArray& operator=(const CODPtrArray&) = delete;

    int GetCount() const { return int(m_layout.Size()); }
    ODLISTITEM* At(int i) const
    {
        if (i < 0 || i >= GetCount())
            return nullptr;
        return m_pData[m_layout.SlotOf(size_t(i))];
    }
    // FALSE, array unchanged, when the blocks cannot grow.
    BOOL InsertAt(int i, ODLISTITEM* item);
    ODLISTITEM* RemoveAt(int i);
    void RemoveAll();
    // The record at i has a new text.
    void TextChanged(int i);
    // Row i's selection mark (false outside the rows).
    bool IsSelected(int i) const { return i >= 0 && i < GetCount() && m_pMarks[m_layout.SlotOf(size_t(i))] != 0; }
    void SetSelected(int i, bool selected)
    {
        if (i >= 0 && i < GetCount())
            m_pMarks[m_layout.SlotOf(size_t(i))] = selected ? 1 : 0;
    }
    // Orders the records with qsort's compare over record pointers; records found in order already
    // stay where they are (the result is then FALSE: nothing moved).
    BOOL Sort(PFNCOMPARE compare);
    // The first row after `after` whose record's text is exactly `text`, or -1.
    int FindText(int after, const char* text) const;

private:
    // New blocks with room for `room` records, the records moved over in order; FALSE, nothing
    // changed, when they cannot be had.
    BOOL Relay(size_t room);
    void MoveSlot(size_t to, size_t from);
    void ReadAhead(int at, int count) const;

    int m_nGrowBy = 10;
    CODTieredLayout m_layout;
    ODLISTITEM** m_pData = nullptr;
    uint32_t* m_pKeys = nullptr;  // the text key of the record in the same slot of m_pData
    uint8_t* m_pMarks = nullptr;  // 1 where the record in the same slot is selected
};
