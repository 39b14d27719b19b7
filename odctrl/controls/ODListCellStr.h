#pragma once
// A list row keeps all its cells in one string, one entry per column:
//     (image,valueB,check,valueD,length)text<sep>
// -1 in a number means "not set"; a length of -1 means the cell has no text. Entries are read
// by their length, so a GBK trail byte equal to the separator never splits a cell. Texts are
// bounded to ODLC_MAX_CELL_TEXT bytes and cut only between characters.

#include <string>

constexpr int ODLC_MAX_CELL_TEXT = 255;

struct ODLCCell {
    int image = -1;
    int valueB = -1;
    int check = -1;
    int valueD = -1;
    int length = -1;  // -1: no text
    std::string text;
};

// Whether the byte leads a GBK two-byte character (0x80, the euro sign, and 0xFF stand alone).
inline bool ODLCIsLeadByte(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

// Length of the longest prefix of text[0, max) that does not end inside a two-byte character;
// a lead byte that ends the text is kept when the text fits.
int ODLCBoundedLength(const char* text, int max);

// The row string of count empty cells (empty when count < 1).
void CellStrInit(std::string& cells, int count, char sep);
// Number of complete entries in the string.
int CellStrCount(const std::string& cells, char sep);
// FALSE when index is past the end, or the entry is all -1 (an empty cell).
bool CellStrGet(const std::string& cells, int index, char sep, ODLCCell* out);
// Copies the cell text into buffer (at most size - 1 bytes, never half a character, NUL ended).
// Returns the bytes copied, or -1 when the cell has no text or is missing.
int CellStrGetText(const std::string& cells, int index, char sep, char* buffer, int size);
// Inserts an entry before the index-th one (at the end when index >= count). A null text
// makes a cell without text. FALSE for a negative index.
bool CellStrInsert(std::string& cells, int index, char sep, int a, int b, int c, int d, const char* text);
// Adds an empty cell after the last entry without reading the entries: for a string known to
// hold no more entries than the place it is added at.
void CellStrAppendEmpty(std::string& cells, char sep);
bool CellStrDelete(std::string& cells, int index, char sep);
// Replaces the index-th entry (insert, then delete the old one).
bool CellStrSet(std::string& cells, int index, char sep, int a, int b, int c, int d, const char* text);
// Rewrites the separator that ends each complete entry from `from` to `to` (entries are found by
// their lengths, so a text holding either byte is left alone). Returns the entries rewritten.
int CellStrResep(std::string& cells, char from, char to);
