/*
 * Measures, copies, compares and re-cases text in which a character takes one or two bytes. A
 * trail byte may equal an ASCII letter or a lead byte, so only its position tells what it is, and
 * the routines that care walk from the start of the text. GbkCharLength gives the step and
 * GbkFitLength repeats it up to a limit, while the case-insensitive comparison and the case change
 * track lead bytes themselves.
 */
#include "host/base/gbk.h"

#include <cstring>

BOOL IsDBCSLeadByte(BYTE testChar)
{
    return testChar >= 0x81 && testChar <= 0xFE;
}

int GbkCharLength(const char* text)
{
    if (text[0] == 0)
        return 0;
    // A lead byte right before the zero counts as one, so a walk cannot step over the end of the
    // text.
    if (IsDBCSLeadByte(BYTE(text[0])) && text[1] != 0)
        return 2;
    return 1;
}

size_t GbkFitLength(const char* text, size_t maxBytes)
{
    size_t pos = 0;
    while (text[pos] != 0) {
        size_t next = pos + size_t(GbkCharLength(text + pos));
        if (next > maxBytes)
            break;
        pos = next;
    }
    return pos;
}

LPSTR lstrcpynA(LPSTR dst, LPCSTR src, int maxChars)
{
    if (dst == nullptr || maxChars <= 0)
        return dst;
    if (src == nullptr)
        src = "";
    size_t n = GbkFitLength(src, size_t(maxChars - 1));
    // memmove allows src and dst to overlap.
    std::memmove(dst, src, n);
    dst[n] = 0;
    return dst;
}

int lstrlenA(LPCSTR text)
{
    return text ? int(std::strlen(text)) : 0;
}

static int FoldLower(BYTE c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// Walks both texts together; while they are equal their character boundaries coincide, so the
// first difference is folded only when it is not a trail byte.
static int CompareNoCase(const char* a, const char* b, size_t count)
{
    if (a == nullptr || b == nullptr)
        return (a == b) ? 0 : (a == nullptr ? -1 : 1);
    bool trail = false;
    for (size_t i = 0; i < count; ++i) {
        BYTE ca = BYTE(a[i]);
        BYTE cb = BYTE(b[i]);
        // 81 41 and 81 61 differ here, while plain 41 and 61 are equal.
        int fa = trail ? ca : FoldLower(ca);
        int fb = trail ? cb : FoldLower(cb);
        if (fa != fb)
            return fa < fb ? -1 : 1;
        if (ca == 0)
            return 0;
        // A trail byte is not tested as a lead, so in 81 81 41 the 41 is a letter again.
        trail = !trail && IsDBCSLeadByte(ca);
    }
    return 0;
}

int _stricmp(const char* a, const char* b)
{
    return CompareNoCase(a, b, size_t(-1));
}

int _strnicmp(const char* a, const char* b, size_t count)
{
    return CompareNoCase(a, b, count);
}

int lstrcmpiA(LPCSTR a, LPCSTR b)
{
    return CompareNoCase(a, b, size_t(-1));
}

int lstrcmpA(LPCSTR a, LPCSTR b)
{
    if (a == nullptr || b == nullptr)
        return (a == b) ? 0 : (a == nullptr ? -1 : 1);
    int r = std::strcmp(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

static void ChangeCase(char* text, size_t length, char from, char to)
{
    for (size_t i = 0; i < length; ++i) {
        BYTE c = BYTE(text[i]);
        // A lead byte at the very end has no partner to skip, and the range test below leaves it
        // unchanged.
        if (IsDBCSLeadByte(c) && i + 1 < length) {
            ++i;
            continue;
        }
        if (c >= BYTE(from) && c <= BYTE(from + 25))
            text[i] = char(c - from + to);
    }
}

void GbkMakeUpper(char* text, size_t length)
{
    ChangeCase(text, length, 'a', 'A');
}

void GbkMakeLower(char* text, size_t length)
{
    ChangeCase(text, length, 'A', 'a');
}
