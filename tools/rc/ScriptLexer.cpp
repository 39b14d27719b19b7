/*
 * Turns a script held in memory into a flat list of tokens in one forward pass. Tokenize skips
 * blanks and comments, notes where the next token starts and picks a reader by its first
 * character. The helpers share one cursor with its line and column counters, which Tokenize resets
 * and only Next moves forward. The script is held by pointer, so it must outlive the call. A
 * complete run ends the list with an End token; a failed one returns false with the tokens read so
 * far still in the list.
 */
#include "tools/rc/ScriptLexer.h"

#include <cctype>
#include <cstdlib>

namespace {

bool IsNameStart(char c)
{
    // The cast is needed because a byte of 0x80 or more may be a negative char, which the ctype
    // functions do not accept.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

char CScriptLexer::Next()
{
    char c = Peek();
    ++m_at;
    if (c == '\n') {
        ++m_line;
        m_column = 1;
    } else {
        ++m_column;
    }
    return c;
}

void CScriptLexer::SkipBlankAndComments()
{
    while (m_at < m_source->size()) {
        char c = Peek();
        if (c == '#' || (c == '/' && Peek(1) == '/')) {
            while (m_at < m_source->size() && Peek() != '\n')
                Next();
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            Next();
        } else {
            return;
        }
    }
}

bool CScriptLexer::Tokenize(const std::string& source, std::vector<ScriptToken>& tokens, std::string& error)
{
    m_source = &source;
    m_at = 0;
    m_line = 1;
    m_column = 1;
    tokens.clear();
    for (;;) {
        SkipBlankAndComments();
        ScriptToken token;
        token.line = m_line;
        token.column = m_column;
        char c = Peek();
        // The end is judged by position, because Peek also returns 0 for a NUL byte inside the
        // script; such a byte falls through to the unexpected character error.
        if (m_at >= source.size()) {
            tokens.push_back(token);
            return true;
        }
        if (c == '"') {
            if (!ReadText(token, error))
                return false;
        } else if (std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && std::isdigit(static_cast<unsigned char>(Peek(1))))) {
            if (!ReadNumber(token, error))
                return false;
        } else if (IsNameStart(c)) {
            token.kind = TokenKind::Name;
            while (IsNameChar(Peek()))
                token.text.push_back(Next());
        } else if (std::string("{}(),|+&~").find(c) != std::string::npos) {
            token.kind = TokenKind::Punct;
            token.text = std::string(1, Next());
        } else {
            error = Where() + ": unexpected character '" + std::string(1, c) + "'";
            return false;
        }
        tokens.push_back(token);
    }
}

bool CScriptLexer::ReadNumber(ScriptToken& token, std::string& error)
{
    std::string digits;
    if (Peek() == '-')
        digits.push_back(Next());
    // Letters are taken along with the digits, so 12abc is one bad number and not a number
    // followed by a name.
    while (IsNameChar(Peek()))
        digits.push_back(Next());
    char* end = nullptr;
    // Base 0 lets the prefix decide: 0x1F is 31 and 010 is 8.
    long long value = std::strtoll(digits.c_str(), &end, 0);
    // A trailing L or U from C headers is allowed.
    while (end && (*end == 'L' || *end == 'l' || *end == 'U' || *end == 'u'))
        ++end;
    // The range admits what fits 32 bits, signed or unsigned. strtoll saturates on overflow, so
    // longer numbers are refused here too.
    if (end == nullptr || *end != 0 || value > 0xFFFFFFFFLL || value < -0x80000000LL) {
        error = std::to_string(token.line) + ":" + std::to_string(token.column) + ": bad number '" + digits + "'";
        return false;
    }
    token.kind = TokenKind::Number;
    token.number = value;
    token.text = digits;
    return true;
}

bool CScriptLexer::ReadText(ScriptToken& token, std::string& error)
{
    token.kind = TokenKind::Text;
    Next();  // opening quote
    for (;;) {
        char c = Peek();
        if (m_at >= m_source->size() || c == '\n') {
            error = std::to_string(token.line) + ":" + std::to_string(token.column) + ": unterminated text";
            return false;
        }
        Next();
        if (c == '"')
            return true;
        if (c != '\\') {
            token.text.push_back(c);
            continue;
        }
        char escape = Next();
        switch (escape) {
        case 'n': token.text.push_back('\n'); break;
        case 't': token.text.push_back('\t'); break;
        case 'r': token.text.push_back('\r'); break;
        case '0': token.text.push_back('\0'); break;
        case '\\': token.text.push_back('\\'); break;
        case '"': token.text.push_back('"'); break;
        case 'x': {
            // Exactly two digits are taken, and both are checked before either is consumed: \x41
            // gives 4 * 16 + 1 = 65, and in \x412 the 2 is plain text.
            int high = HexValue(Peek());
            int low = high >= 0 ? HexValue(Peek(1)) : -1;
            if (low < 0) {
                error = Where() + ": \\x wants two hex digits";
                return false;
            }
            Next();
            Next();
            token.text.push_back(char(high * 16 + low));
            break;
        }
        default:
            error = Where() + ": unknown escape \\" + std::string(1, escape);
            return false;
        }
    }
}
