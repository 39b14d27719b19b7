#pragma once
// Parsing, searching and cutting of zero-terminated code page 936 text. Every search and cut works
// on character boundaries, so a trail byte of a double-byte character never matches an ASCII
// character. Functions that write take the destination's capacity and never write past it.

#include "host/base/windef.h"

// atoi: blanks, a sign and decimal digits; a value beyond the int range is clamped; null gives 0.
int LeadingInt(LPCSTR text);

// Skips blanks and commas; when text remains, *value = LeadingInt there (else *value is left as
// it is); moves past the number to the next blank, comma or end and past the blanks and commas
// after it, and returns that position. Null for a null or empty text: a caller loops until null.
LPCSTR ParseNextInt(LPCSTR text, int* value);
// As ParseNextInt, without skipping the separators after the number.
LPCSTR ParseNextIntKeepBlank(LPCSTR text, int* value);
// "0x"/"0X": hexadecimal digits up to the first other character; otherwise LeadingInt.
int ParseIntOrHex(LPCSTR text);
// Skips to the first digit; "0x" gives hexadecimal, else unsigned decimal (clamped); 0 without a digit.
DWORD ParseIntText(LPCSTR text);
// As ParseIntText, with a "-" right before the first digit making a decimal value negative.
int ParseIntTextSigned(LPCSTR text);

// Copies the next token of a list separated by blanks, control characters or commas into buffer
// (cut to capacity - 1 on a character boundary; capacity 0 leaves the buffer alone) and returns
// the position after the separators that follow. Null for a null text.
LPCSTR NextToken(LPCSTR text, LPSTR buffer, size_t capacity);

// The first place where pattern occurs in text without regard to ASCII letter case; null when none
// (or for a null argument). An empty pattern matches at the start.
LPCSTR FindNoCase(LPCSTR text, LPCSTR pattern);
inline LPSTR FindNoCase(LPSTR text, LPCSTR pattern)
{
    return const_cast<LPSTR>(FindNoCase(static_cast<LPCSTR>(text), pattern));
}
// The same search folding to upper case (the same matches).
LPCSTR FindNoCaseScan(LPCSTR text, LPCSTR pattern);
// Case-sensitive search on character boundaries.
LPCSTR FindText(LPCSTR text, LPCSTR pattern);

LPCSTR SkipLeadingChar(LPCSTR text, char ch);
LPSTR TrimTrailingChar(LPSTR text, char ch);
LPCSTR SkipLeadingCharSet(LPCSTR text, LPCSTR set);
// Moves past the first start character (0 = none; null when it is missing or is the last
// character), then cuts the text at the next end character (0 = none) when there is one.
LPSTR TokenAfterChar(LPSTR text, char start, char end);
// As TokenAfterChar, but null when a given end character is missing.
LPSTR TokenBetweenChars(LPSTR text, char start, char end);
LPSTR CutAtChar(LPSTR text, char ch);

// The first and last place of an ASCII character on a character boundary, or null.
LPCSTR FindCharDbcs(LPCSTR text, char ch);
LPCSTR FindLastCharDbcs(LPCSTR text, char ch);

int HexDigitValue(char ch);
// An even number of hexadecimal characters into bytes; FALSE (nothing promised in out) for an odd
// length, any other character or too little room. *written gets the byte count.
BOOL HexToBytes(LPCSTR hex, BYTE* out, size_t capacity, size_t* written);
// "%02X" per byte and a zero; FALSE when 2 * count + 1 bytes do not fit.
BOOL BytesToHex(const BYTE* data, size_t count, LPSTR out, size_t capacity);

// 2 per double-byte character, 1 per other character.
int TextDisplayWidth(LPCSTR text);
BOOL IsHighBitSet(BYTE value);
// Tabs become blanks; TRUE when there were any.
BOOL TabsToBlanks(LPSTR text);
// Splits text at separator into up to count buffers of capacity bytes each (pieces cut to fit);
// returns the number of pieces stored. An empty text has no pieces.
int SplitText(LPCSTR text, char separator, LPSTR* buffers, int count, size_t capacity);

// Shorter than 20 bytes, no control character, no "'", no double-byte character cut at the end.
BOOL IsValidShortName(LPCSTR text);
// Control characters become blanks; FALSE at a "'"; the text is cut below maxLength bytes without
// splitting a double-byte character; TRUE when it is then at least minLength bytes long.
BOOL CleanTextLength(LPSTR text, int minLength, int maxLength);
// Fewer than 16 characters, each from 32 to 127 and not "'".
BOOL IsPlainAscii15(LPCSTR text);
// As IsPlainAscii15, or any text whose first byte has the high bit set.
BOOL IsPlainAsciiOrDbcs(LPCSTR text);
