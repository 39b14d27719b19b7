#pragma once
// Pattern match of the list control's find and select-by-text: '?' stands for one character,
// '*' for any run; case is ignored for ASCII letters. GBK text is walked by characters, so a
// two-byte character is never matched half. No back-tracking: after a '*' the next literal run
// is taken at its first occurrence.

bool MatchWildcard(const char* pattern, const char* text);
