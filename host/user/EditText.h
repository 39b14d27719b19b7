#pragma once
// The text of an edit control and the moves over it that never split a double-byte character
// (internal to host/user). Positions are byte offsets; a line break is "\r\n".

#include <cstddef>
#include <string>

namespace edittext {

bool IsLead(unsigned char ch);
// The character boundary at or before pos.
size_t Snap(const std::string& text, size_t pos);
size_t Next(const std::string& text, size_t pos);
size_t Prev(const std::string& text, size_t pos);
// Word moves: to the start of the next word, or of this / the previous one.
size_t NextWord(const std::string& text, size_t pos);
size_t PrevWord(const std::string& text, size_t pos);
// The word around pos (for a double click).
void WordAt(const std::string& text, size_t pos, size_t* start, size_t* end);
// Number of characters (a double-byte character counts once) in text[start, end).
size_t CharCount(const std::string& text, size_t start, size_t end);
// The longest prefix of add, at most maxBytes long, that ends on a character boundary.
size_t FitBytes(const std::string& add, size_t maxBytes);

} // namespace edittext
