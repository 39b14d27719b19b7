#pragma once
// Replacement and insertion in place. Each takes the capacity of the caller's buffer: when the
// result would not fit, the text is left unchanged, a log line is written and the result is 0.
// Matches are found on character boundaries only.

#include "host/base/windef.h"

#include <string>

// Replaces the first occurrence (ignoring ASCII case), then searches again from the start of the
// text, until none is left. When the replacement itself contains the pattern the search goes on
// after each inserted text instead, so it always ends. 0 for a null replacement, an empty pattern
// or no occurrence.
BOOL ReplaceAllNoCase(LPSTR text, size_t capacity, LPCSTR pattern, LPCSTR replacement);
bool ReplaceAllNoCase(std::string& text, const std::string& pattern, const std::string& replacement);

// The first occurrence only; 1 when replaced.
BOOL ReplaceFirst(LPSTR text, size_t capacity, LPCSTR pattern, LPCSTR replacement);
BOOL ReplaceFirstNoCase(LPSTR text, size_t capacity, LPCSTR pattern, LPCSTR replacement);
// Every occurrence, each search starting after the text just inserted; 1 when anything was replaced.
BOOL ReplaceAll(LPSTR text, size_t capacity, LPCSTR pattern, LPCSTR replacement);
BOOL ReplaceAllNoCaseForward(LPSTR text, size_t capacity, LPCSTR pattern, LPCSTR replacement);

// Inserts at a byte position; 0 when the position lies beyond the end (or inside a double-byte
// character); an empty insert is 1.
BOOL InsertAt(LPSTR text, size_t capacity, size_t position, LPCSTR insert);
