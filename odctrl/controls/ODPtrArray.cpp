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

// How far ahead a pass over the records asks for them, and for their texts (whose address is in
// the record, fetched by then).
constexpr int kRecordsAhead = 32;
constexpr int kTextsAhead = 16;

}  // namespace

CODPtrArray::~CODPtrArray()
{
    RemoveAll();
}

BOOL CODPtrArray::Relay(size_t room)
{
    CODTieredLayout layout;
    layout.Reset(m_layout.Size(), room);
    if (layout.Capacity() > size_t(INT_MAX))
        return FALSE;
    auto* data = static_cast<ODLISTITEM**>(std::malloc(sizeof(ODLISTITEM*) * layout.Capacity()));
    auto* keys = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * layout.Capacity()));
    auto* marks = static_cast<uint8_t*>(std::malloc(layout.Capacity()));
    if (data == nullptr || keys == nullptr || marks == nullptr) {
        std::free(data);
        std::free(keys);
        std::free(marks);
        return FALSE;
    }
    for (size_t i = 0; i < m_layout.Size(); ++i) {
        const size_t slot = m_layout.SlotOf(i);
        data[i] = m_pData[slot];
        keys[i] = m_pKeys[slot];
        marks[i] = m_pMarks[slot];
    }
    RemoveAll();
    m_pData = data;
    m_pKeys = keys;
    m_pMarks = marks;
    m_layout = layout;
    return TRUE;
}

BOOL CODPtrArray::InsertAt(int i, ODLISTITEM* item)
{
    // Full: the blocks double, and the room is spread anew.
    if (m_layout.Full() && !Relay(m_layout.Size() + size_t(std::max(m_nGrowBy, GetCount()))))
        return FALSE;
    i = std::clamp(i, 0, GetCount());
    const size_t slot = m_layout.Insert(size_t(i), [this](size_t to, size_t from) { MoveSlot(to, from); });
    m_pData[slot] = item;
    m_pKeys[slot] = TextKey(item != nullptr ? item->text : nullptr);
    m_pMarks[slot] = 0;
    return TRUE;
}

ODLISTITEM* CODPtrArray::RemoveAt(int i)
{
    if (i < 0 || i >= GetCount())
        return nullptr;
    ODLISTITEM* item = m_pData[m_layout.SlotOf(size_t(i))];
    m_layout.Erase(size_t(i), [this](size_t to, size_t from) { MoveSlot(to, from); });
    return item;
}

void CODPtrArray::RemoveAll()
{
    std::free(m_pData);
    std::free(m_pKeys);
    std::free(m_pMarks);
    m_pData = nullptr;
    m_pKeys = nullptr;
    m_pMarks = nullptr;
    m_layout.Clear();
}

void CODPtrArray::MoveSlot(size_t to, size_t from)
{
    m_pData[to] = m_pData[from];
    m_pKeys[to] = m_pKeys[from];
    m_pMarks[to] = m_pMarks[from];
}

void CODPtrArray::TextChanged(int i)
{
    if (i >= 0 && i < GetCount()) {
        const size_t slot = m_layout.SlotOf(size_t(i));
        m_pKeys[slot] = TextKey(m_pData[slot] != nullptr ? m_pData[slot]->text : nullptr);
    }
}

BOOL CODPtrArray::Sort(PFNCOMPARE compare)
{
    const int count = GetCount();
    if (count < 2 || compare == nullptr)
        return FALSE;
    // Every block turned to start at its first slot: the records lie in slots 0..count-1.
    m_layout.Straighten([this](size_t first, size_t slots, size_t head) {
        std::rotate(m_pData + first, m_pData + first + head, m_pData + first + slots);
        std::rotate(m_pKeys + first, m_pKeys + first + head, m_pKeys + first + slots);
        std::rotate(m_pMarks + first, m_pMarks + first + head, m_pMarks + first + slots);
    });
    // The compare sees the selection in the records while it runs; only the selected records are
    // written, the others' bit being clear outside a sort.
    for (int i = 0; i < count; ++i)
        if (m_pMarks[i] != 0 && m_pData[i] != nullptr)
            m_pData[i]->state |= OD_LIS_SELECTED;
    // Rows already in order (a list sorted again, or filled in order) stay as they are: one pass
    // of compares instead of a sort.
    int ordered = 1;
    for (; ordered < count && compare(&m_pData[ordered - 1], &m_pData[ordered]) <= 0; ++ordered)
        ReadAhead(ordered, count);
    if (ordered == count) {
        for (int i = 0; i < count; ++i)
            if (m_pMarks[i] != 0 && m_pData[i] != nullptr)
                m_pData[i]->state &= ~OD_LIS_SELECTED;
        return FALSE;
    }
    std::qsort(m_pData, size_t(count), sizeof(ODLISTITEM*), compare);
    // The marks come back from the records, in their new places, and the keys with them.
    for (int i = 0; i < count; ++i) {
        ReadAhead(i, count);
        ODLISTITEM* item = m_pData[i];
        m_pMarks[i] = item != nullptr && (item->state & OD_LIS_SELECTED) != 0 ? 1 : 0;
        if (m_pMarks[i] != 0)
            item->state &= ~OD_LIS_SELECTED;
        m_pKeys[i] = TextKey(item != nullptr ? item->text : nullptr);
    }
    return TRUE;
}

// The records of a long list lie scattered through memory, and a compare opens two of them and,
// most often, their texts: those a few rows on are fetched while this one is read.
void CODPtrArray::ReadAhead(int at, int count) const
{
    if (at + kRecordsAhead < count)
        __builtin_prefetch(m_pData[at + kRecordsAhead]);
    if (at + kTextsAhead < count && m_pData[at + kTextsAhead] != nullptr)
        __builtin_prefetch(m_pData[at + kTextsAhead]->text);
}

int CODPtrArray::FindText(int after, const char* text) const
{
    if (text == nullptr)
        return -1;
    const uint32_t key = TextKey(text);
    int found = -1;
    // The keys are read run by run of adjacent slots; a record is opened only where its key
    // matches.
    m_layout.ForEachRun(size_t(std::max(after + 1, 0)), [&](size_t slot, size_t run, size_t pos) {
        for (size_t k = 0; k < run; ++k) {
            if (m_pKeys[slot + k] != key)
                continue;
            const ODLISTITEM* item = m_pData[slot + k];
            if (item != nullptr && item->text != nullptr && std::strcmp(item->text, text) == 0) {
                found = int(pos + k);
                return false;
            }
        }
        return true;
    });
    return found;
}
