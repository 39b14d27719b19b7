/*
 * Reads numbers, tokens and hex from GBK text, and searches, trims, splits and checks it. The
 * pattern searches share Search, and the splitting and cutting functions rest on FindCharDbcs;
 * both step by whole characters, so a trail byte is not taken for a character of its own. The
 * stepping parsers return a position in the caller's text that serves as input for the next call.
 * Functions that take a writable text change it in place, and copies into buffers are shortened at
 * a character boundary.
 */
#include "platform/util/TextUtil.h"

#include "host/base/gbk.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool IsBlankOrComma(char c)
{
    return c == ' ' || c == '\t' || c == ',';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

LPCSTR SkipBlanksAndCommas(LPCSTR p)
{
    while (*p && IsBlankOrComma(*p))
        ++p;
    return p;
}

DWORD ParseHexDigits(LPCSTR p)
{
    DWORD value = 0;
    for (; *p; ++p) {
        // HexDigitValue gives 0 for "0" and for a character that is no digit, so the character
        // itself decides whether to stop. "1Fg" gives 31. Beyond eight digits only the low 32 bits
        // remain.
        int digit = HexDigitValue(*p);
        if (digit == 0 && *p != '0')
            break;
        value = value * 16 + DWORD(digit);
    }
    return value;
}

// Unsigned decimal digits, clamped to the u32 range.
DWORD ParseDecimalDigits(LPCSTR p)
{
    // The clamp is tested after each digit, so the 64-bit value never comes near overflowing.
    // "4294967296" gives 0xFFFFFFFF.
    ULONGLONG value = 0;
    for (; IsDigit(*p); ++p) {
        value = value * 10 + ULONGLONG(*p - '0');
        if (value > 0xFFFFFFFFull)
            return 0xFFFFFFFF;
    }
    return DWORD(value);
}

// Both directions give the same answer, since only the letters A to Z and a to z are paired.
bool FoldEqual(char a, char b, bool toUpper)
{
    auto fold = [toUpper](char c) {
        if (toUpper)
            return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
        return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    };
    return fold(a) == fold(b);
}

// Does pattern start at p? Letters fold (when asked) only outside double-byte characters.
bool MatchesAt(LPCSTR p, LPCSTR pattern, bool noCase, bool toUpper)
{
    bool trail = false;
    for (size_t i = 0; pattern[i]; ++i) {
        if (p[i] == 0)
            return false;
        bool equal = (noCase && !trail) ? FoldEqual(p[i], pattern[i], toUpper) : p[i] == pattern[i];
        if (!equal)
            return false;
        // Set after the comparison because it describes the next byte. A trail byte can have the
        // value of a letter and must then match exactly: 0x81 0x41 is not equal to 0x81 0x61.
        trail = !trail && IsDBCSLeadByte(BYTE(p[i]));
    }
    return true;
}

LPCSTR Search(LPCSTR text, LPCSTR pattern, bool noCase, bool toUpper)
{
    if (text == nullptr || pattern == nullptr)
        return nullptr;
    for (LPCSTR p = text;; p += GbkCharLength(p)) {
        // Tested before the end of the text, so an empty pattern matches at once, even in an empty
        // text.
        if (MatchesAt(p, pattern, noCase, toUpper))
            return p;
        if (*p == 0)
            return nullptr;
    }
}

} // namespace

int LeadingInt(LPCSTR text)
{
    if (text == nullptr)
        return 0;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    long long value = 0;
    for (; IsDigit(*text); ++text) {
        value = value * 10 + (*text - '0');
        // The clamp is one above INT_MAX so that a negative number can still reach INT_MIN. A
        // positive one is brought down to INT_MAX below.
        if (value > 1LL + INT_MAX)
            value = 1LL + INT_MAX;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    return int(value);
}

// Stops right after the number's field: "12, 7" stores 12 and returns the position of the comma. A
// field that is no number stores 0, while a rest of only blanks and commas leaves value alone.
// Null comes back only for a null or empty text.
LPCSTR ParseNextIntKeepBlank(LPCSTR text, int* value)
{
    if (text == nullptr || *text == 0)
        return nullptr;
    LPCSTR p = SkipBlanksAndCommas(text);
    if (*p && value)
        *value = LeadingInt(p);
    while (*p && !IsBlankOrComma(*p))
        ++p;
    return p;
}

// Can be called in a loop until it returns null: "3,4" gives 3 and "4", then 4 and "", then null.
// Since separators are skipped as a run, ",," counts like one comma and holds no empty field.
LPCSTR ParseNextInt(LPCSTR text, int* value)
{
    LPCSTR p = ParseNextIntKeepBlank(text, value);
    return p ? SkipBlanksAndCommas(p) : nullptr;
}

int ParseIntOrHex(LPCSTR text)
{
    if (text == nullptr)
        return 0;
    // The prefix counts only at the very start; " 0x10" goes to LeadingInt, which stops at the "x"
    // and gives 0.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return int(ParseHexDigits(text + 2));
    return LeadingInt(text);
}

DWORD ParseIntText(LPCSTR text)
{
    if (text == nullptr)
        return 0;
    // Skips everything before the first digit, a minus sign included, so "abc-12" gives 12.
    while (*text && !IsDigit(*text))
        ++text;
    if (*text == 0)
        return 0;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return ParseHexDigits(text + 2);
    return ParseDecimalDigits(text);
}

int ParseIntTextSigned(LPCSTR text)
{
    if (text == nullptr)
        return 0;
    LPCSTR p = text;
    while (*p && !IsDigit(*p))
        ++p;
    if (*p == 0)
        return 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        return int(ParseHexDigits(p + 2));
    // The minus counts only when it stands directly before the first digit: "no -5" gives -5, but
    // "- 5" gives 5. The hex branch above ignores it, so "-0x10" gives 16.
    return LeadingInt(p > text && p[-1] == '-' ? p - 1 : p);
}

LPCSTR NextToken(LPCSTR text, LPSTR buffer, size_t capacity)
{
    if (text == nullptr)
        return nullptr;
    // Zero is left out, or the loops would run past the end of the text.
    auto separator = [](char c) { return c != 0 && (BYTE(c) <= ' ' || c == ','); };
    LPCSTR p = text;
    while (separator(*p))
        ++p;
    LPCSTR start = p;
    while (*p && !separator(*p))
        p += GbkCharLength(p);
    if (buffer != nullptr && capacity > 0) {
        size_t length = size_t(p - start);
        size_t room = length < capacity - 1 ? length : capacity - 1;
        // The token is copied so that the fitting sees it end where it does in the text. When the
        // buffer is too small the token is shortened, but the returned position still lies behind
        // the whole of it.
        std::string token(start, length);
        size_t n = GbkFitLength(token.c_str(), room);
        std::memcpy(buffer, start, n);
        buffer[n] = 0;
    }
    while (separator(*p))
        ++p;
    // At the end of the text this points to the terminator, not to null, so a loop has to test the
    // character.
    return p;
}

LPCSTR FindNoCase(LPCSTR text, LPCSTR pattern)
{
    return Search(text, pattern, true, false);
}

LPCSTR FindNoCaseScan(LPCSTR text, LPCSTR pattern)
{
    return Search(text, pattern, true, true);
}

LPCSTR FindText(LPCSTR text, LPCSTR pattern)
{
    return Search(text, pattern, false, false);
}

LPCSTR FindCharDbcs(LPCSTR text, char ch)
{
    if (text == nullptr)
        return nullptr;
    for (LPCSTR p = text; *p; p += GbkCharLength(p)) {
        // The length test keeps the lead byte of a double-byte character from matching. A ch of 0
        // is never found, as the loop ends there.
        if (*p == ch && GbkCharLength(p) == 1)
            return p;
    }
    return nullptr;
}

LPCSTR FindLastCharDbcs(LPCSTR text, char ch)
{
    LPCSTR last = nullptr;
    // A match is one byte long, so p + 1 is again a character boundary.
    for (LPCSTR p = FindCharDbcs(text, ch); p; p = FindCharDbcs(p + 1, ch))
        last = p;
    return last;
}

LPCSTR SkipLeadingChar(LPCSTR text, char ch)
{
    if (text == nullptr)
        return nullptr;
    while (*text && *text == ch)
        ++text;
    return text;
}

LPSTR TrimTrailingChar(LPSTR text, char ch)
{
    if (text == nullptr)
        return nullptr;
    // The cut goes after the last character that is not ch, found walking forward.
    size_t keep = 0;
    for (size_t i = 0; text[i];) {
        int length = GbkCharLength(text + i);
        // A double-byte character is always kept, even if its lead byte equals ch. A text made up
        // only of ch ends up empty.
        if (length == 2 || text[i] != ch)
            keep = i + size_t(length);
        i += size_t(length);
    }
    text[keep] = 0;
    return text;
}

LPCSTR SkipLeadingCharSet(LPCSTR text, LPCSTR set)
{
    if (text == nullptr || set == nullptr)
        return text;
    // strchr also finds the terminator of the set, so the end of the text must be tested first.
    while (*text && GbkCharLength(text) == 1 && std::strchr(set, *text) != nullptr)
        ++text;
    return text;
}

// With "[" and "]", "a[b]c" returns "b" and leaves the text as "a[b". A start of 0 begins at the
// text itself, and an end of 0 or one that is not found lets the token run to the end. Null when
// nothing follows start.
LPSTR TokenAfterChar(LPSTR text, char start, char end)
{
    if (text == nullptr)
        return nullptr;
    LPSTR p = text;
    if (start != 0) {
        p = const_cast<LPSTR>(FindCharDbcs(text, start));
        if (p == nullptr || p[1] == 0)
            return nullptr;
        ++p;
    }
    if (end != 0) {
        if (LPSTR cut = const_cast<LPSTR>(FindCharDbcs(p, end)))
            *cut = 0;
    }
    return p;
}

LPSTR TokenBetweenChars(LPSTR text, char start, char end)
{
    if (text == nullptr)
        return nullptr;
    // Makes sure the end character exists before TokenAfterChar writes anything, so a missing one
    // gives null with the text unchanged.
    if (end != 0) {
        LPCSTR from = text;
        if (start != 0) {
            from = FindCharDbcs(text, start);
            if (from == nullptr)
                return nullptr;
            ++from;
        }
        if (FindCharDbcs(from, end) == nullptr)
            return nullptr;
    }
    return TokenAfterChar(text, start, end);
}

LPSTR CutAtChar(LPSTR text, char ch)
{
    if (LPSTR cut = const_cast<LPSTR>(FindCharDbcs(text, ch)))
        *cut = 0;
    return text;
}

// A character that is no hex digit gives 0 just like "0", so callers must tell the two apart
// themselves.
int HexDigitValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return 0;
}

BOOL HexToBytes(LPCSTR hex, BYTE* out, size_t capacity, size_t* written)
{
    if (written)
        *written = 0;
    if (hex == nullptr || out == nullptr)
        return FALSE;
    size_t length = std::strlen(hex);
    if (length % 2 != 0 || length / 2 > capacity)
        return FALSE;
    // The whole text is checked before the first byte is written, so out is untouched on failure.
    // "1aF0" gives 0x1A and 0xF0.
    for (size_t i = 0; i < length; ++i) {
        if (!std::strchr("0123456789abcdefABCDEF", hex[i]))
            return FALSE;
    }
    for (size_t i = 0; i < length / 2; ++i)
        out[i] = BYTE(HexDigitValue(hex[2 * i]) * 16 + HexDigitValue(hex[2 * i + 1]));
    if (written)
        *written = length / 2;
    return TRUE;
}

BOOL BytesToHex(const BYTE* data, size_t count, LPSTR out, size_t capacity)
{
    // Two digits per byte and the terminator: 3 bytes need a capacity of 7. Null data is accepted
    // with a count of 0 and gives an empty text.
    if (out == nullptr || (data == nullptr && count > 0) || capacity < 2 * count + 1)
        return FALSE;
    const char digits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < count; ++i) {
        out[2 * i] = digits[data[i] >> 4];
        out[2 * i + 1] = digits[data[i] & 15];
    }
    out[2 * count] = 0;
    return TRUE;
}

int TextDisplayWidth(LPCSTR text)
{
    int width = 0;
    // Counts one column for a single-byte character and two for a double-byte one.
    for (LPCSTR p = text; p && *p; p += GbkCharLength(p))
        width += GbkCharLength(p);
    return width;
}

BOOL IsHighBitSet(BYTE value)
{
    return (value & 0x80) != 0;
}

BOOL TabsToBlanks(LPSTR text)
{
    BOOL any = FALSE;
    // Stepping by bytes is enough here, because GBK trail bytes start at 0x40 and cannot be a tab.
    for (LPSTR p = text; p && *p; ++p) {
        if (*p == '\t') {
            *p = ' ';
            any = TRUE;
        }
    }
    return any;
}

// Returns the number of pieces, empty ones included: "a,,b" gives 3 and "a," gives 2. A null entry
// in buffers is skipped but still counted, and pieces beyond count are dropped.
int SplitText(LPCSTR text, char separator, LPSTR* buffers, int count, size_t capacity)
{
    if (text == nullptr || *text == 0 || buffers == nullptr)
        return 0;
    int stored = 0;
    LPCSTR start = text;
    while (stored < count) {
        LPCSTR cut = FindCharDbcs(start, separator);
        size_t length = cut ? size_t(cut - start) : std::strlen(start);
        if (buffers[stored] != nullptr && capacity > 0) {
            std::string piece(start, length);
            // One byte is kept back for the terminator, and a piece that is too long loses its
            // last whole characters.
            size_t n = GbkFitLength(piece.c_str(), capacity - 1);
            std::memcpy(buffers[stored], start, n);
            buffers[stored][n] = 0;
        }
        ++stored;
        if (cut == nullptr)
            break;
        start = cut + 1;
    }
    return stored;
}

BOOL IsValidShortName(LPCSTR text)
{
    if (text == nullptr || std::strlen(text) >= 20)
        return FALSE;
    for (LPCSTR p = text; *p; p += GbkCharLength(p)) {
        BYTE b = BYTE(*p);
        // The last condition catches a lead byte without its trail byte, such as a name cut in the
        // middle of a character.
        if (b < 0x20 || b == '\'' || (IsDBCSLeadByte(b) && GbkCharLength(p) == 1))
            return FALSE;
    }
    return TRUE;
}

// Control bytes become blanks as the scan goes, so a text refused for a quote may already be
// changed up to that quote.
BOOL CleanTextLength(LPSTR text, int minLength, int maxLength)
{
    if (text == nullptr)
        return FALSE;
    for (LPSTR p = text; *p; ++p) {
        if (*p == '\'')
            return FALSE;
        if (BYTE(*p) < 0x20)
            *p = ' ';
    }
    if (maxLength > 0)
        text[GbkFitLength(text, size_t(maxLength - 1))] = 0;
    return int(std::strlen(text)) >= minLength;
}

BOOL IsPlainAscii15(LPCSTR text)
{
    // Up to 15 bytes pass, and so does an empty text.
    if (text == nullptr || std::strlen(text) >= 16)
        return FALSE;
    for (LPCSTR p = text; *p; ++p) {
        BYTE b = BYTE(*p);
        if (b < 32 || b > 127 || b == '\'')
            return FALSE;
    }
    return TRUE;
}

BOOL IsPlainAsciiOrDbcs(LPCSTR text)
{
    // The first byte decides: with its high bit set the text is accepted here, otherwise the rules
    // of IsPlainAscii15 apply.
    if (text != nullptr && IsHighBitSet(BYTE(text[0])))
        return TRUE;
    return IsPlainAscii15(text);
}
