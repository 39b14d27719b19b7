#pragma once
// The markup's pre-processing and tokeniser: entities, line breaks, text runs and tag texts, tag
// names and attributes. Text is GBK; "<" and ">" never occur as trail bytes, so the scan is by byte
// while everything that looks at characters steps over double-byte pairs.

#include <string>
#include <utility>
#include <vector>

namespace HtmlText {

// Length in bytes of the character starting at text[i] (2 for a complete double-byte pair).
size_t CharLength(const std::string& text, size_t i);

// Entities replaced in ascending order of their names, carriage returns removed, line feeds and
// tabs turned into "<br>" and "<t>" (or removed when conversion is off).
std::string Preprocess(const std::string& markup, bool convertLineBreaks);

// The entity table in ascending order of names.
const std::vector<std::pair<std::string, std::string>>& Entities();

struct Token {
    std::string run;  // text before the tag, "<<" already reduced to "<"
    std::string tag;  // text between "<" and ">", empty when there is no tag
};

class CTokenizer {
public:
    explicit CTokenizer(const std::string& text) : m_text(text) {}
    // False at the end of the text.
    bool Next(Token* out);

private:
    const std::string& m_text;
    size_t m_pos = 0;
};

struct TagParts {
    std::string name;
    std::string attributes;  // begins with "=" when the name was followed by one
    bool closing = false;
};
TagParts SplitTag(const std::string& tag);

// name/value pairs in order; a name without "=" has an empty value.
std::vector<std::pair<std::string, std::string>> ParseAttributes(const std::string& text);

// The position of "<" + name outside "<<" escapes, from start; npos when there is none.
size_t FindTag(const std::string& text, const std::string& name, size_t start);

// Text transforms touch ASCII letters only: 1 upper, 2 lower, 3 capitalise words.
std::string Transform(const std::string& text, int transform);

}  // namespace HtmlText
