/*
 * Matches a text against a pattern, ignoring ASCII case: '?' takes one character, '*' a stretch of
 * any length. Both strings are copied in lower case and walked left to right, one index each,
 * without going back. A byte from 0x80 up forms one character with the byte after it.
 */
#include "odctrl/controls/ODMatchWildcard.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

bool Lead(char c)
{
    return static_cast<unsigned char>(c) >= 0x80;
}

// Lower-cases ASCII letters only; the bytes of a two-byte character stay as they are.
std::string Lower(const char* s)
{
    std::string out(s ? s : "");
    for (size_t i = 0; i < out.size(); ++i) {
        if (Lead(out[i])) {
            // The second byte can have the value of an ASCII letter, and lowering it would make
            // another character.
            ++i;
            continue;
        }
        out[i] = char(std::tolower(static_cast<unsigned char>(out[i])));
    }
    return out;
}

size_t CharLen(const std::string& s, size_t i)
{
    // A lead byte that ends the string counts as one, keeping indices within it.
    return Lead(s[i]) && i + 1 < s.size() ? 2 : 1;
}

// First occurrence of run in text at or after `from`, starting on a character boundary.
size_t FindRun(const std::string& text, size_t from, const std::string& run)
{
    for (size_t j = from; j + run.size() <= text.size(); j += CharLen(text, j))
        if (text.compare(j, run.size(), run) == 0)
            return j;
    return std::string::npos;
}

}  // namespace

bool MatchWildcard(const char* pattern, const char* text)
{
    std::string p = Lower(pattern);
    std::string t = Lower(text);
    size_t i = 0;
    size_t j = 0;
    while (i < p.size() && j < t.size()) {
        if (p[i] == '*') {
            while (i < p.size() && p[i] == '*')
                ++i;
            if (i == p.size())
                return true;
            // The literal run ends at the next wildcard; for "*?" it is empty and found at j
            // itself.
            size_t k = p.find_first_of("*?", i);
            std::string run = p.substr(i, k == std::string::npos ? std::string::npos : k - i);
            size_t at = FindRun(t, j, run);
            if (at == std::string::npos)
                return false;
            if (k == std::string::npos)
                return true;
            // With "a*b?d" and "axxbcd", "b" is found at 3, so j becomes 4 and '?' takes "c".
            j = at + run.size();
            i = k;
            continue;
        }
        size_t n = CharLen(t, j);
        if (p[i] == '?') {
            i += 1;
            j += n;
            continue;
        }
        size_t m = CharLen(p, i);
        if (m != n || p.compare(i, m, t, j, n) != 0)
            return false;
        i += m;
        j += n;
    }
    if (j < t.size())
        return false;
    return i == p.size() || p[i] == '*';
}
