// Moves over an edit control's code page 936 text.

#include "host/user/EditText.h"

#include <cctype>

namespace edittext {

namespace {

// Steps through code page 936 text by whole characters, using byte offsets. Next defines a step,
// with a double-byte character or a "\r\n" pair counting as one; Snap repeats it from the start of
// the text, because a byte alone does not show whether it is a trail byte, and Prev relies on
// Snap. The word functions add the character kinds from KindAt. CharCount and FitBytes walk on
// their own and treat '\r' and '\n' as separate characters.
enum class Kind { Space, Word, Wide, Mark, Break };

Kind KindAt(const std::string& text, size_t pos)
{
    unsigned char ch = static_cast<unsigned char>(text[pos]);
    if (ch == '\r' || ch == '\n')
        return Kind::Break;
    if (ch == ' ' || ch == '\t')
        return Kind::Space;
    // A lead byte at the very end has no trail byte and is classed by the tests below.
    if (IsLead(ch) && pos + 1 < text.size())
        return Kind::Wide;
    if (std::isalnum(ch) || ch == '_')
        return Kind::Word;
    return Kind::Mark;
}

} // namespace

bool IsLead(unsigned char ch)
{
    return ch >= 0x81 && ch <= 0xFE;
}

// Rounds pos down to a character start: in B0 A1 41, position 1 gives 0 and position 2 stays.
size_t Snap(const std::string& text, size_t pos)
{
    if (pos >= text.size())
        return text.size();
    size_t at = 0;
    while (at < pos) {
        size_t next = Next(text, at);
        if (next > pos)
            break;
        at = next;
    }
    return at;
}

size_t Next(const std::string& text, size_t pos)
{
    if (pos >= text.size())
        return text.size();
    if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')
        return pos + 2;
    if (IsLead(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size())
        return pos + 2;
    return pos + 1;
}

size_t Prev(const std::string& text, size_t pos)
{
    if (pos == 0)
        return 0;
    // The byte before pos may be the second half of a character, so Snap finds its start: in
    // "a\r\n", 3 gives 1.
    return Snap(text, pos - 1);
}

size_t NextWord(const std::string& text, size_t pos)
{
    if (pos >= text.size())
        return text.size();
    Kind first = KindAt(text, pos);
    if (first == Kind::Break)
        return Next(text, pos);
    if (first == Kind::Wide) {
        // Each double-byte character is a word of its own.
        pos = Next(text, pos);
        while (pos < text.size() && KindAt(text, pos) == Kind::Space)
            pos = Next(text, pos);
        return pos;
    }
    // Skips the rest of the word, then the blanks after it: in "ab  cd", 0 gives 4. Starting on a
    // blank skips this loop.
    while (pos < text.size() && KindAt(text, pos) == first && first != Kind::Space)
        pos = Next(text, pos);
    while (pos < text.size() && KindAt(text, pos) == Kind::Space)
        pos = Next(text, pos);
    return pos;
}

size_t PrevWord(const std::string& text, size_t pos)
{
    pos = Snap(text, pos);
    // Blanks before pos are passed first, so in "ab cd " position 6 gives 3.
    while (pos > 0 && KindAt(text, Prev(text, pos)) == Kind::Space)
        pos = Prev(text, pos);
    if (pos == 0)
        return 0;
    Kind kind = KindAt(text, Prev(text, pos));
    if (kind == Kind::Break || kind == Kind::Wide)
        return Prev(text, pos);
    while (pos > 0 && KindAt(text, Prev(text, pos)) == kind)
        pos = Prev(text, pos);
    return pos;
}

void WordAt(const std::string& text, size_t pos, size_t* start, size_t* end)
{
    pos = Snap(text, pos);
    if (pos >= text.size()) {
        *start = *end = text.size();
        return;
    }
    Kind kind = KindAt(text, pos);
    size_t from = pos;
    // Double-byte characters in a row form one word here, unlike in NextWord.
    while (from > 0 && KindAt(text, Prev(text, from)) == kind && kind != Kind::Break)
        from = Prev(text, from);
    size_t to = pos;
    while (to < text.size() && KindAt(text, to) == kind && kind != Kind::Break)
        to = Next(text, to);
    // A line break enters neither loop and is taken whole.
    if (to == pos)
        to = Next(text, pos);
    *start = from;
    *end = to;
}

size_t CharCount(const std::string& text, size_t start, size_t end)
{
    size_t count = 0;
    for (size_t at = start; at < end && at < text.size(); ++count) {
        unsigned char ch = static_cast<unsigned char>(text[at]);
        at += IsLead(ch) && at + 1 < text.size() ? 2 : 1;
    }
    return count;
}

size_t FitBytes(const std::string& add, size_t maxBytes)
{
    if (maxBytes >= add.size())
        return add.size();
    size_t at = 0;
    while (at < add.size()) {
        unsigned char ch = static_cast<unsigned char>(add[at]);
        size_t step = IsLead(ch) && at + 1 < add.size() ? 2 : 1;
        // Two double-byte characters with a maximum of 3 give 2.
        if (at + step > maxBytes)
            break;
        at += step;
    }
    return at;
}

} // namespace edittext
