#pragma once
// Tokens of a resource script: names, numbers (decimal or 0x hex), quoted texts with C escapes,
// and the punctuation { } ( ) , | + & ~. Comments run from "#" or "//" to the end of the line.

#include <string>
#include <vector>

enum class TokenKind { End, Name, Number, Text, Punct };

struct ScriptToken {
    TokenKind kind = TokenKind::End;
    std::string text;        // name, punctuation, or the text's bytes (UTF-8, escapes resolved)
    long long number = 0;
    int line = 0;
    int column = 0;
};

class CScriptLexer {
public:
    // False with an error ("line:column: why") for an unterminated text or a stray character.
    bool Tokenize(const std::string& source, std::vector<ScriptToken>& tokens, std::string& error);

private:
    bool ReadText(ScriptToken& token, std::string& error);
    bool ReadNumber(ScriptToken& token, std::string& error);
    void SkipBlankAndComments();
    char Peek(size_t ahead = 0) const { return m_at + ahead < m_source->size() ? (*m_source)[m_at + ahead] : 0; }
    char Next();
    std::string Where() const { return std::to_string(m_line) + ":" + std::to_string(m_column); }

    const std::string* m_source = nullptr;
    size_t m_at = 0;
    int m_line = 1;
    int m_column = 1;
};
