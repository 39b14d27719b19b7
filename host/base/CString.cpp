/*
 * Holds code page 936 text in one std::string and searches, trims by set and splits it by
 * character. CharAt gives a character's length in bytes and InSet tests it against a set; the
 * methods that need boundaries walk from the first byte, because a byte alone does not tell
 * whether it is a trail byte. Null text counts as empty. Code that writes through GetBuffer has to
 * call ReleaseBuffer before it relies on the length.
 */
#include "host/base/CString.h"

#include "host/base/gbk.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

// Atomic, so one thread can install the loader while another calls LoadString.
std::atomic<CString::StringLoader> g_stringLoader{nullptr};

// Lists the characters itself because isspace depends on the locale and is undefined for negative
// chars, which double-byte text holds where char is signed.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

size_t SafeLen(LPCTSTR text)
{
    return text ? std::strlen(text) : 0;
}

}  // namespace

CString::CString(LPCTSTR text)
{
    if (text)
        m_str.assign(text);
}

CString::CString(LPCTSTR text, int length)
{
    if (text && length > 0)
        m_str.assign(text, size_t(length));
}

CString::CString(char ch, int repeat)
{
    if (repeat > 0)
        m_str.assign(size_t(repeat), ch);
}

CString& CString::operator=(LPCTSTR text)
{
    if (text)
        m_str.assign(text);
    else
        m_str.clear();
    return *this;
}

CString& CString::operator=(char ch)
{
    m_str.assign(1, ch);
    return *this;
}

// Grows the string itself, so GetLength reports the larger size until ReleaseBuffer: GetBuffer(10)
// on "abc" makes the length 10, with seven zero bytes after the text. A smaller minLength does not
// shorten it.
LPTSTR CString::GetBuffer(int minLength)
{
    if (minLength > 0 && size_t(minLength) > m_str.size())
        m_str.resize(size_t(minLength));
    return m_str.data();
}

LPTSTR CString::GetBufferSetLength(int length)
{
    m_str.resize(size_t(std::max(length, 0)));
    return m_str.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // strnlen stops at the buffer's end if no zero was written, and the clamp below keeps a large
    // newLength from growing the string.
    size_t n = (newLength < 0) ? strnlen(m_str.data(), m_str.size()) : size_t(newLength);
    m_str.resize(std::min(n, m_str.size()));
}

void CString::FormatV(LPCTSTR format, va_list args)
{
    m_str.clear();
    AppendFormatV(format, args);
}

void CString::AppendFormatV(LPCTSTR format, va_list args)
{
    if (format == nullptr)
        return;
    // The measuring pass uses up its va_list, so it gets a copy and args stays fresh for the
    // writing pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A formatting error and empty output both leave the text as it was.
    if (n <= 0)
        return;
    size_t old = m_str.size();
    // vsnprintf also writes a terminating zero, so one extra byte is taken and then dropped:
    // appending "42" to "x" goes through size 4 and ends at 3.
    m_str.resize(old + size_t(n) + 1);
    std::vsnprintf(m_str.data() + old, size_t(n) + 1, format, args);
    m_str.resize(old + size_t(n));
}

void CString::Format(LPCTSTR format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(LPCTSTR format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

void CString::SetStringLoader(StringLoader loader)
{
    g_stringLoader.store(loader);
}

BOOL CString::LoadString(UINT id)
{
    StringLoader loader = g_stringLoader.load();
    // The loader fills a temporary, so a failed load leaves the present text untouched.
    CString text;
    if (loader == nullptr || !loader(id, text))
        return FALSE;
    *this = text;
    return TRUE;
}

CString& CString::operator+=(const CString& text)
{
    m_str += text.m_str;
    return *this;
}

CString& CString::operator+=(LPCTSTR text)
{
    if (text)
        m_str += text;
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_str += ch;
    return *this;
}

void CString::Append(LPCTSTR text, int length)
{
    if (text && length > 0)
        m_str.append(text, size_t(length));
}

int CString::Compare(LPCTSTR text) const
{
    return lstrcmpA(m_str.c_str(), text ? text : "");
}

int CString::CompareNoCase(LPCTSTR text) const
{
    return _stricmp(m_str.c_str(), text ? text : "");
}

CString CString::Left(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(m_str.substr(0, size_t(count)));
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    // first is clamped before count, which is then limited to what remains: Mid(4, 9) of "abcdef"
    // takes 2 bytes and gives "ef".
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_str.substr(size_t(first), size_t(count)));
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(m_str.substr(m_str.size() - size_t(count)));
}

// Before the end the result is at least 1, so loops that step by it finish. A lead byte in last
// place counts as one byte, which keeps walks inside the text.
size_t CString::CharAt(size_t pos) const
{
    if (pos >= m_str.size())
        return 0;
    if (IsDBCSLeadByte(BYTE(m_str[pos])) && pos + 1 < m_str.size())
        return 2;
    return 1;
}

int CString::Find(char ch, int start) const
{
    // A zero ch would make sub empty, and an empty sub matches at start, so it is answered here.
    char sub[2] = {ch, 0};
    return ch == 0 ? -1 : Find(sub, start);
}

int CString::Find(LPCTSTR sub, int start) const
{
    size_t n = SafeLen(sub);
    if (start < 0 || start > GetLength() || n == 0)
        return (n == 0 && start >= 0 && start <= GetLength()) ? start : -1;
    // The walk begins at 0 even for a larger start, so a start on a trail byte searches from the
    // next character.
    for (size_t pos = 0; pos < m_str.size(); pos += CharAt(pos)) {
        if (pos >= size_t(start) && m_str.compare(pos, n, sub, n) == 0)
            return int(pos);
    }
    return -1;
}

// Goes forwards and keeps the last hit, since a byte met from the end could be a trail byte equal
// to ch.
int CString::ReverseFind(char ch) const
{
    int found = -1;
    for (size_t pos = 0; pos < m_str.size(); pos += CharAt(pos)) {
        if (CharAt(pos) == 1 && m_str[pos] == ch)
            found = int(pos);
    }
    return found;
}

// The character at pos (one or two bytes) is one of the characters of charSet.
bool CString::InSet(size_t pos, LPCTSTR charSet) const
{
    size_t len = CharAt(pos);
    for (const char* p = charSet; p && *p; p += GbkCharLength(p)) {
        if (size_t(GbkCharLength(p)) == len && std::memcmp(p, m_str.data() + pos, len) == 0)
            return true;
    }
    return false;
}

int CString::FindOneOf(LPCTSTR charSet) const
{
    for (size_t pos = 0; pos < m_str.size(); pos += CharAt(pos)) {
        if (InSet(pos, charSet))
            return int(pos);
    }
    return -1;
}

int CString::Replace(char oldCh, char newCh)
{
    int count = 0;
    for (size_t pos = 0; pos < m_str.size(); pos += CharAt(pos)) {
        if (CharAt(pos) == 1 && m_str[pos] == oldCh) {
            m_str[pos] = newCh;
            ++count;
        }
    }
    return count;
}

// Builds the result apart, so inserted text is not searched again: "a" to "aa" in "aba" gives
// "aabaa" and returns 2. A null newText deletes the matches.
int CString::Replace(LPCTSTR oldText, LPCTSTR newText)
{
    size_t n = SafeLen(oldText);
    // An empty oldText would match without moving pos, and the loop would not end.
    if (n == 0)
        return 0;
    std::string out;
    int count = 0;
    size_t pos = 0;
    while (pos < m_str.size()) {
        if (m_str.compare(pos, n, oldText, n) == 0) {
            out += newText ? newText : "";
            pos += n;
            ++count;
            continue;
        }
        size_t len = CharAt(pos);
        out.append(m_str, pos, len);
        pos += len;
    }
    m_str.swap(out);
    return count;
}

int CString::Remove(char ch)
{
    std::string out;
    int count = 0;
    for (size_t pos = 0; pos < m_str.size(); pos += CharAt(pos)) {
        size_t len = CharAt(pos);
        if (len == 1 && m_str[pos] == ch)
            ++count;
        else
            out.append(m_str, pos, len);
    }
    m_str.swap(out);
    return count;
}

int CString::Insert(int index, char ch)
{
    if (ch != 0)
        m_str.insert(size_t(std::clamp(index, 0, GetLength())), 1, ch);
    return GetLength();
}

int CString::Insert(int index, LPCTSTR text)
{
    index = std::clamp(index, 0, GetLength());
    if (text)
        m_str.insert(size_t(index), text);
    return GetLength();
}

// An index outside the text deletes nothing, whereas Insert clamps it to the nearest end; too
// large a count stops at the end.
int CString::Delete(int index, int count)
{
    if (index >= 0 && index < GetLength() && count > 0)
        m_str.erase(size_t(index), size_t(std::min(count, GetLength() - index)));
    return GetLength();
}

CString& CString::MakeUpper()
{
    GbkMakeUpper(m_str.data(), m_str.size());
    return *this;
}

CString& CString::MakeLower()
{
    GbkMakeLower(m_str.data(), m_str.size());
    return *this;
}

// Reverses by characters, so double-byte characters stay whole.
CString& CString::MakeReverse()
{
    std::string out;
    out.reserve(m_str.size());
    for (size_t pos = 0; pos < m_str.size(); pos += CharAt(pos))
        out.insert(0, m_str, pos, CharAt(pos));
    m_str.swap(out);
    return *this;
}

CString& CString::Trim()
{
    return TrimRight().TrimLeft();
}

CString& CString::Trim(char target)
{
    return TrimRight(target).TrimLeft(target);
}

CString& CString::Trim(LPCTSTR targets)
{
    return TrimRight(targets).TrimLeft(targets);
}

CString& CString::TrimLeft()
{
    size_t pos = 0;
    while (pos < m_str.size() && IsSpace(m_str[pos]))
        ++pos;
    m_str.erase(0, pos);
    return *this;
}

CString& CString::TrimLeft(char target)
{
    char set[2] = {target, 0};
    return TrimLeft(set);
}

CString& CString::TrimLeft(LPCTSTR targets)
{
    size_t pos = 0;
    while (pos < m_str.size() && InSet(pos, targets))
        pos += CharAt(pos);
    m_str.erase(0, pos);
    return *this;
}

CString& CString::TrimRight()
{
    // Trail bytes are 0x40 or above, so a white-space byte is always a whole character.
    size_t end = m_str.size();
    while (end > 0 && IsSpace(m_str[end - 1]))
        --end;
    m_str.resize(end);
    return *this;
}

CString& CString::TrimRight(char target)
{
    char set[2] = {target, 0};
    return TrimRight(set);
}

CString& CString::TrimRight(LPCTSTR targets)
{
    // cut is the start of the current run of targets, and any other character resets it to the
    // length: trimming "-" from "a-b-" takes it through 4, 1, 4 and 3, so just the last "-" goes.
    size_t cut = m_str.size();
    for (size_t pos = 0; pos < m_str.size(); pos += CharAt(pos)) {
        if (!InSet(pos, targets))
            cut = m_str.size();
        else if (cut == m_str.size())
            cut = pos;
    }
    m_str.resize(cut);
    return *this;
}

// Counts the leading bytes whose characters are in charSet (including true) or outside it (false):
// "12ab" with "12" gives 2 or 0.
size_t CString::SpanLength(LPCTSTR charSet, bool including) const
{
    size_t pos = 0;
    while (pos < m_str.size() && InSet(pos, charSet) == including)
        pos += CharAt(pos);
    return pos;
}

CString CString::SpanIncluding(LPCTSTR charSet) const
{
    return Left(int(SpanLength(charSet, true)));
}

CString CString::SpanExcluding(LPCTSTR charSet) const
{
    return Left(int(SpanLength(charSet, false)));
}

char CString::GetAt(int index) const
{
    if (index < 0 || index >= GetLength())
        return 0;
    return m_str[size_t(index)];
}

void CString::SetAt(int index, char ch)
{
    if (index >= 0 && index < GetLength())
        m_str[size_t(index)] = ch;
}

// The caller passes start back unchanged: "a,,b" split at "," from 0 gives "a" with start 2, "b"
// with start 4, then an empty string with start -1. Neighbouring delimiters act as one, so no
// empty token comes between them.
CString CString::Tokenize(LPCTSTR delimiters, int& start) const
{
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    size_t pos = 0;
    while (pos < size_t(start))
        pos += CharAt(pos);
    while (pos < m_str.size() && InSet(pos, delimiters))
        pos += CharAt(pos);
    if (pos >= m_str.size()) {
        start = -1;
        return CString();
    }
    size_t end = pos;
    while (end < m_str.size() && !InSet(end, delimiters))
        end += CharAt(end);
    // Steps over the one delimiter that ended the token; at the end of the text CharAt gives 0 and
    // start becomes the length, which makes the next call finish.
    start = int(std::min(end + CharAt(end), m_str.size()));
    return CString(m_str.substr(pos, end - pos));
}

// Joins the stored strings by their lengths, so zero bytes inside either are kept; the LPCTSTR
// forms below stop at the first zero.
CString operator+(const CString& a, const CString& b)
{
    return CString(a.m_str + b.m_str);
}

CString operator+(const CString& a, LPCTSTR b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(LPCTSTR a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, char b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(char a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
