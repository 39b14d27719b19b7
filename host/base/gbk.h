#pragma once
// Code page 936 byte rules and the string helpers that must respect them.

#include "host/base/windef.h"

// A GBK lead byte is 0x81-0xFE; the byte after it belongs to the same character.
BOOL IsDBCSLeadByte(BYTE testChar);

// Byte length of one character at text: 2 for a lead byte followed by a non-zero byte, else 1
// (0 at the terminating zero). A lone lead byte before the end counts as one character.
int GbkCharLength(const char* text);

// Largest byte count <= maxBytes of text (stopping at its zero) that ends on a character boundary.
size_t GbkFitLength(const char* text, size_t maxBytes);

// Copies at most maxChars-1 bytes and a zero, never splitting a double-byte character.
// A null source copies as empty; maxChars <= 0 writes nothing. Returns dst.
LPSTR lstrcpynA(LPSTR dst, LPCSTR src, int maxChars);
inline LPSTR lstrcpyn(LPSTR dst, LPCSTR src, int maxChars) { return lstrcpynA(dst, src, maxChars); }

// Length in bytes; a null pointer has length 0.
int lstrlenA(LPCSTR text);
inline int lstrlen(LPCSTR text) { return lstrlenA(text); }

// ASCII-only case-insensitive comparisons: letters fold to lower case, except trail bytes of
// double-byte characters, which compare as they are. Null sorts before any text.
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);
int lstrcmpiA(LPCSTR a, LPCSTR b);
inline int lstrcmpi(LPCSTR a, LPCSTR b) { return lstrcmpiA(a, b); }
int lstrcmpA(LPCSTR a, LPCSTR b);
inline int lstrcmp(LPCSTR a, LPCSTR b) { return lstrcmpA(a, b); }

// ASCII-only case change in place, skipping double-byte characters.
void GbkMakeUpper(char* text, size_t length);
void GbkMakeLower(char* text, size_t length);
