/*
 * Reads and edits a row's cells directly in their packed string, keeping no index between calls. A
 * lookup walks the entries from the front: ParseEntry checks one and hands on where the next
 * begins, so reaching a cell takes longer the further along it lies. The edits build an entry with
 * FormatEntry and splice it in, or cut a span out, leaving the bytes of the other entries as they
 * are. A walk stops at the first entry that does not parse.
 */
#include "odctrl/controls/ODListCellStr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// One parsed entry: its numbers and where its text and end lie in the string.
struct EntrySpan {
    int nums[5];
    size_t textBegin;
    size_t end;  // one past the separator
};

// On success pos ends up past the stop character, ready for the next number; on failure it does
// not move.
bool ParseNumber(const std::string& s, size_t& pos, char stop, int* out)
{
    if (pos >= s.size())
        return false;
    const char* begin = s.c_str() + pos;
    char* next = nullptr;
    long v = std::strtol(begin, &next, 10);
    // The range is tested on the long, since the cast to int could lose bits where long is wider.
    if (next == begin || *next != stop || v < -2147483647L - 1 || v > 2147483647L)
        return false;
    *out = int(v);
    pos += size_t(next - begin) + 1;
    return true;
}

bool ParseEntry(const std::string& s, size_t pos, char sep, EntrySpan* e)
{
    if (pos >= s.size() || s[pos] != '(')
        return false;
    ++pos;
    for (int i = 0; i < 5; ++i)
        if (!ParseNumber(s, pos, i < 4 ? ',' : ')', &e->nums[i]))
            return false;
    e->textBegin = pos;
    size_t len = e->nums[4] > 0 ? size_t(e->nums[4]) : 0;
    // With ';' as separator, "(1,-1,0,-1,3)abc;" has textBegin 13, the separator at 16 and end 17.
    if (e->nums[4] < -1 || pos + len >= s.size() || s[pos + len] != sep)
        return false;
    e->end = pos + len + 1;
    return true;
}

// Offset of the index-th entry, or npos past the end or at a damaged entry.
size_t FindEntry(const std::string& s, int index, char sep, EntrySpan* e)
{
    size_t pos = 0;
    for (int i = 0;; ++i) {
        if (!ParseEntry(s, pos, sep, e))
            return std::string::npos;
        if (i == index)
            return pos;
        pos = e->end;
    }
}

std::string FormatEntry(int a, int b, int c, int d, const char* text, char sep)
{
    // The length is taken after the cut, so the number written matches the bytes appended; an
    // empty text gives 0, a null one -1.
    int len = text ? ODLCBoundedLength(text, ODLC_MAX_CELL_TEXT) : -1;
    char head[64];
    // Five numbers of up to 11 characters, six punctuation marks and the NUL make 62, so head has
    // room.
    std::snprintf(head, sizeof head, "(%d,%d,%d,%d,%d)", a, b, c, d, len);
    std::string entry(head);
    if (len > 0)
        entry.append(text, size_t(len));
    entry.push_back(sep);
    return entry;
}

}  // namespace

// For one single byte followed by two two-byte characters and max 4, i goes 0, 1, 3 and stops, as
// 3 + 2 passes 4.
int ODLCBoundedLength(const char* text, int max)
{
    int i = 0;
    while (i < max && text[i] != '\0') {
        if (!ODLCIsLeadByte(static_cast<unsigned char>(text[i])) || text[i + 1] == '\0') {
            // A single byte, or a lead byte with nothing after it (the text fits the bound).
            ++i;
            continue;
        }
        // A character the bound would cut in two goes whole.
        if (i + 2 > max)
            break;
        i += 2;
    }
    return i;
}

void CellStrInit(std::string& cells, int count, char sep)
{
    cells.clear();
    std::string empty = FormatEntry(-1, -1, -1, -1, nullptr, sep);
    for (int i = 0; i < count; ++i)
        cells += empty;
}

int CellStrCount(const std::string& cells, char sep)
{
    EntrySpan e{};
    size_t pos = 0;
    int n = 0;
    while (ParseEntry(cells, pos, sep, &e)) {
        pos = e.end;
        ++n;
    }
    return n;
}

bool CellStrGet(const std::string& cells, int index, char sep, ODLCCell* out)
{
    EntrySpan e{};
    if (index < 0 || FindEntry(cells, index, sep, &e) == std::string::npos)
        return false;
    // The length counts too: four -1 numbers with an empty text (length 0) are still a set cell.
    bool allUnset = true;
    for (int n : e.nums)
        allUnset = allUnset && n == -1;
    if (allUnset)
        return false;
    out->image = e.nums[0];
    out->valueB = e.nums[1];
    out->check = e.nums[2];
    out->valueD = e.nums[3];
    out->length = e.nums[4];
    out->text.assign(cells, e.textBegin, e.nums[4] > 0 ? size_t(e.nums[4]) : 0);
    return true;
}

int CellStrGetText(const std::string& cells, int index, char sep, char* buffer, int size)
{
    ODLCCell cell;
    // Done before the lookup, so a failed call leaves an empty string behind.
    if (buffer && size > 0)
        buffer[0] = '\0';
    if (!CellStrGet(cells, index, sep, &cell) || cell.length < 0)
        return -1;
    if (!buffer || size <= 0)
        return 0;
    int n = ODLCBoundedLength(cell.text.c_str(), size - 1);
    std::memcpy(buffer, cell.text.data(), size_t(n));
    buffer[n] = '\0';
    return n;
}

bool CellStrInsert(std::string& cells, int index, char sep, int a, int b, int c, int d, const char* text)
{
    if (index < 0)
        return false;
    EntrySpan e{};
    size_t pos = FindEntry(cells, index, sep, &e);
    std::string entry = FormatEntry(a, b, c, d, text, sep);
    if (pos == std::string::npos)
        cells += entry;
    else
        cells.insert(pos, entry);
    return true;
}

void CellStrAppendEmpty(std::string& cells, char sep)
{
    cells += FormatEntry(-1, -1, -1, -1, nullptr, sep);
}

bool CellStrDelete(std::string& cells, int index, char sep)
{
    EntrySpan e{};
    size_t pos = index < 0 ? std::string::npos : FindEntry(cells, index, sep, &e);
    if (pos == std::string::npos)
        return false;
    cells.erase(pos, e.end - pos);
    return true;
}

bool CellStrSet(std::string& cells, int index, char sep, int a, int b, int c, int d, const char* text)
{
    if (!CellStrInsert(cells, index, sep, a, b, c, d, text))
        return false;
    // The old entry now sits one place further on. When index was at or past the end there is
    // none, so a failed delete is fine.
    CellStrDelete(cells, index + 1, sep);
    return true;
}

int CellStrResep(std::string& cells, char from, char to)
{
    EntrySpan e{};
    size_t pos = 0;
    int n = 0;
    while (ParseEntry(cells, pos, from, &e)) {
        // One byte replaces another, so e.end still marks the next entry.
        cells[e.end - 1] = to;
        pos = e.end;
        ++n;
    }
    return n;
}
