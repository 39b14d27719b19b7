/*
 * Turns markup into pieces the renderer can lay out: Preprocess replaces entities and line breaks
 * once over the whole text, CTokenizer then yields stretches of text each with the tag that
 * follows, and SplitTag and ParseAttributes take such a tag apart. A doubled "<<" stands for a
 * literal "<", a convention that Preprocess, the tokenizer and FindTag must all keep. Text is GBK,
 * so loops that inspect or change letters step by CharLength instead of by byte.
 */
#include "uikit/richtext/HtmlTokenizer.h"

#include <cctype>

namespace HtmlText {

namespace {

// The second byte of a GBK character can equal an ASCII letter, so it must be skipped together
// with its lead. It is never below 0x40, which is why plain byte searches for "<", ">", quotes and
// spaces still work. 0x80 is left out and counts as a single character.
bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Continuing after the inserted text keeps a replacement that contains the searched string
        // from being replaced again. The searched string must not be empty, or the position would
        // not move past its matches.
        pos += to.size();
    }
}

}  // namespace

// A lead byte at the very end counts as one, so stepping by this length never goes beyond the
// text.
size_t CharLength(const std::string& text, size_t i)
{
    if (i + 1 < text.size() && IsLead(static_cast<unsigned char>(text[i])))
        return 2;
    return 1;
}

const std::vector<std::pair<std::string, std::string>>& Entities()
{
    // Characters GBK lacks become "?"; the euro sign is GBK's single byte 0x80.
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"&amp;", "&"},  {"&bull;", "?"}, {"&copy;", "?"}, {"&euro;", "\x80"}, {"&gt;", ">"},
        {"&iquest;", "?"}, {"&lt;", "<<"}, {"&nbsp;", " "}, {"&para;", "?"},  {"&pound;", "?"},
        {"&quot;", "\""}, {"&reg;", "?"}, {"&trade;", "?"},
    };
    return table;
}

std::string Preprocess(const std::string& markup, bool convertLineBreaks)
{
    std::string text = markup;
    for (const auto& [name, value] : Entities())
        ReplaceAll(text, name, value);
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\r')
            continue;
        if (c == '\n' || c == '\t') {
            // "\r\n" gives a single "<br>" because the "\r" was dropped above. Without conversion,
            // breaks and tabs vanish with no space in their place, so "a\nb" becomes "ab".
            if (convertLineBreaks)
                out += c == '\n' ? "<br>" : "<t>";
            continue;
        }
        out += c;
    }
    return out;
}

// Returns false only once the text is used up. For "a<<b<i>c" the first call gives run "a<b" with
// tag "i", the second gives run "c" with no tag. Both parts can be empty on a true result, so the
// caller tests each.
bool CTokenizer::Next(Token* out)
{
    out->run.clear();
    out->tag.clear();
    if (m_pos >= m_text.size())
        return false;
    for (;;) {
        size_t lt = m_text.find('<', m_pos);
        if (lt == std::string::npos) {
            out->run.append(m_text, m_pos, std::string::npos);
            m_pos = m_text.size();
            return true;
        }
        out->run.append(m_text, m_pos, lt - m_pos);
        if (lt + 1 >= m_text.size() || m_text[lt + 1] == '<') {
            // An escaped "<" (or a final one) is text; the run goes on after it.
            out->run += '<';
            // After a final "<" this lands one past the end, so the position is checked before the
            // next search.
            m_pos = lt + 2;
            if (m_pos >= m_text.size())
                return true;
            continue;
        }
        size_t gt = m_text.find('>', lt + 1);
        // A "<" before the ">" means this tag was never closed: its "<" is dropped and what
        // follows is read as text (the closing "</body>" would otherwise end it).
        size_t nextLt = m_text.find('<', lt + 1);
        // When no "<" follows, nextLt is the largest value and the comparison is false. In "<b
        // x<i>" the first "<" is dropped, and the next call returns "b x" as text with tag "i".
        if (gt == std::string::npos || gt == lt + 1 || nextLt < gt) {
            m_pos = lt + 1;
            return true;
        }
        out->tag = m_text.substr(lt + 1, gt - lt - 1);
        m_pos = gt + 1;
        return true;
    }
}

TagParts SplitTag(const std::string& tag)
{
    TagParts parts;
    // An "=" also ends the name and stays in the attributes: "font=x" gives "font" and "=x", while
    // "a href=x" gives "a" and "href=x".
    size_t sep = tag.find_first_of(" =");
    parts.name = tag.substr(0, sep);
    if (sep != std::string::npos) {
        size_t start = tag.find_first_not_of(' ', sep);
        parts.attributes = start == std::string::npos ? std::string() : tag.substr(start);
    }
    if (!parts.name.empty() && parts.name[0] == '/') {
        parts.closing = true;
        parts.name.erase(0, 1);
    }
    return parts;
}

// Returns the pairs in written order, duplicates included. From href="a b" class=x flag come
// "href" with "a b", "class" with "x" and "flag" with an empty value.
std::vector<std::pair<std::string, std::string>> ParseAttributes(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> out;
    size_t i = 0, n = text.size();
    while (i < n) {
        while (i < n && !IsAsciiAlnum(text[i]) && text[i] != '.')
            i += CharLength(text, i);
        if (i >= n)
            break;
        size_t start = i;
        while (i < n && text[i] != ' ' && text[i] != '=')
            i += CharLength(text, i);
        std::string name = text.substr(start, std::min(i, n) - start);
        while (i < n && text[i] == ' ')
            ++i;
        std::string value;
        if (i < n && text[i] == '=') {
            ++i;
            while (i < n && text[i] == ' ')
                ++i;
            if (i < n && (text[i] == '"' || text[i] == '\'')) {
                char quote = text[i++];
                size_t end = text.find(quote, i);
                // A missing closing quote makes the value run to the end of the text; i then
                // becomes n + 1, which ends the outer loop.
                if (end == std::string::npos)
                    end = n;
                value = text.substr(i, end - i);
                i = end + 1;
            } else {
                size_t end = i;
                while (end < n && text[end] != ' ')
                    end += CharLength(text, end);
                end = std::min(end, n);
                value = text.substr(i, end - i);
                i = end;
            }
        }
        out.emplace_back(std::move(name), std::move(value));
    }
    return out;
}

// Returns the position of the "<", or npos. The name is matched as a prefix, so a caller needing
// the exact tag must check the character after it.
size_t FindTag(const std::string& text, const std::string& name, size_t start)
{
    std::string needle = "<" + name;
    size_t pos = start;
    while ((pos = text.find(needle, pos)) != std::string::npos) {
        // In "<<table" the match at 1 follows another "<" and is therefore escaped text, so the
        // search moves on.
        if (pos > 0 && text[pos - 1] == '<') {
            pos += 2;
            continue;
        }
        return pos;
    }
    return std::string::npos;
}

// 1 gives upper case, 2 lower case, and 3 lower case with a capital after each space: "hELLO
// wORLD" becomes "Hello World". Other values return the text unchanged. Every call begins as if at
// the start of a word.
std::string Transform(const std::string& text, int transform)
{
    if (transform < 1 || transform > 3)
        return text;
    std::string out = text;
    bool wordStart = true;
    for (size_t i = 0; i < out.size();) {
        size_t len = CharLength(out, i);
        if (len == 1) {
            char& c = out[i];
            if (transform == 1)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            else
                c = char(std::tolower(static_cast<unsigned char>(c)));
            if (transform == 3 && wordStart)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            wordStart = c == ' ';
        } else {
            wordStart = false;
        }
        i += len;
    }
    return out;
}

}  // namespace HtmlText
