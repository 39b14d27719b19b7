/*
 * Converts the registry tree to its text form and back. Writing recurses from the roots through
 * FormatNode and FormatValue, with EncodeText making names and strings fit one line. Reading goes
 * line by line: a key line selects the current node, and value lines are stored there until the
 * next key line. The two directions depend on each other, so a change to an escape or a data form
 * on one side needs its match on the other.
 */
#include "host/kernel/regtext.h"

#include "host/base/codepage.h"
#include "host/base/gbk.h"

#include <cstdio>
#include <cstring>

const char* const kRegistryRootNames[3] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};

namespace {

const char kHex[] = "0123456789abcdef";

void AppendEscapedByte(std::string& out, char escape, BYTE b)
{
    out += escape;
    // With a backslash the byte 0x0A becomes \x0a; with a percent sign it becomes %0a, without the
    // x.
    if (escape == '\\')
        out += 'x';
    out += kHex[b >> 4];
    out += kHex[b & 15];
}

// GBK text for the file: printable ASCII as it is (the bytes in special escaped), each double-byte
// character as UTF-8 when it has an exact form, every other byte escaped.
std::string EncodeText(const std::string& text, char escape, const char* special)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        BYTE b = BYTE(text[i]);
        // Control bytes and 0x7F fail this test and end up escaped, which keeps a text with line
        // breaks on one line.
        if (b >= 0x20 && b < 0x7F) {
            // The escape character itself is escaped too, otherwise a literal percent sign in a
            // key name would be read back as the start of a raw byte.
            if (b == BYTE(escape) || std::strchr(special, b) != nullptr) {
                // The short forms exist for quoted text alone; in a key name a backslash becomes
                // %5c.
                if (escape == '\\' && (b == '\\' || b == '"')) {
                    out += '\\';
                    out += char(b);
                } else {
                    AppendEscapedByte(out, escape, b);
                }
            } else {
                out += char(b);
            }
            ++i;
            continue;
        }
        std::string utf8;
        if (IsDBCSLeadByte(b) && i + 1 < text.size() &&
            ConvertCodePageStrict(CP_GBK, CP_UTF8, std::string_view(text).substr(i, 2), utf8)) {
            std::string back;
            // The pair is converted back and compared, because a character that returns as
            // different bytes would silently change the stored value. Such a pair is written as
            // raw bytes instead.
            if (ConvertCodePageStrict(CP_UTF8, CP_GBK, utf8, back) && back == text.substr(i, 2)) {
                out += utf8;
                i += 2;
                continue;
            }
        }
        // Just one byte is consumed, so the byte after a failed lead byte is judged afresh and may
        // come out as plain ASCII.
        AppendEscapedByte(out, escape, b);
        ++i;
    }
    return out;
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

// Collects decoded text: runs of UTF-8 become GBK, escaped bytes go in as they are.
class CTextDecoder {
public:
    bool AddUtf8(char c)
    {
        // Bytes are gathered rather than converted at once, since a UTF-8 character arrives one
        // byte per call.
        m_run += c;
        return true;
    }
    void AddRaw(BYTE b)
    {
        // Pending text must go out first to keep the order of text and raw bytes.
        Flush();
        m_out += char(b);
    }
    // The result is false if a run failed to convert at some point; out is filled even then, so
    // callers must look at the result.
    bool Finish(std::string& out)
    {
        Flush();
        out = m_out;
        return m_ok;
    }

private:
    void Flush()
    {
        if (m_run.empty())
            return;
        std::string gbk;
        // The failure is remembered and not undone by later runs, so the whole line counts as
        // damaged.
        if (!ConvertCodePageStrict(CP_UTF8, CP_GBK, m_run, gbk))
            m_ok = false;
        m_out += gbk;
        m_run.clear();
    }
    std::string m_run;
    std::string m_out;
    bool m_ok = true;
};

// A quoted text starting at pos (at the opening quote); pos ends after the closing quote.
bool ParseQuoted(std::string_view line, size_t& pos, std::string& out)
{
    // pos moves only when the closing quote is reached; on a failure before that it keeps its old
    // value.
    if (pos >= line.size() || line[pos] != '"')
        return false;
    CTextDecoder decoder;
    for (size_t i = pos + 1; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            pos = i + 1;
            return decoder.Finish(out);
        }
        // The writer escapes control bytes, so a bare one means damage.
        if (BYTE(c) < 0x20)
            return false;
        if (c != '\\') {
            decoder.AddUtf8(c);
            continue;
        }
        if (i + 1 >= line.size())
            return false;
        char next = line[i + 1];
        if (next == '\\' || next == '"') {
            decoder.AddRaw(BYTE(next));
            // Skips the second character of the escape; the loop's own increment skips the first.
            i += 1;
        } else if (next == 'x' && i + 3 < line.size() && HexValue(line[i + 2]) >= 0 && HexValue(line[i + 3]) >= 0) {
            // Both hex digits must lie within the line. For \x1f the sum is 1 * 16 + 15 = 31.
            decoder.AddRaw(BYTE(HexValue(line[i + 2]) * 16 + HexValue(line[i + 3])));
            i += 3;
        } else {
            return false;
        }
    }
    return false;
}

bool ParseKeyName(std::string_view text, std::string& out)
{
    if (text.empty())
        return false;
    CTextDecoder decoder;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // The writer escapes brackets inside names, so a bare one marks a broken line. A backslash
        // does not get here, because ParseKeyLine splits at it.
        if (BYTE(c) < 0x20 || c == '[' || c == ']')
            return false;
        if (c != '%') {
            decoder.AddUtf8(c);
            continue;
        }
        if (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0)
            return false;
        decoder.AddRaw(BYTE(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
        i += 2;
    }
    return decoder.Finish(out) && !out.empty();
}

// Empty text is valid and gives empty data. "01,ff" gives two bytes; "01ff" and "01," are refused.
bool ParseHexBytes(std::string_view text, std::string& out)
{
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        if (i + 1 >= text.size() || HexValue(text[i]) < 0 || HexValue(text[i + 1]) < 0)
            return false;
        out += char(HexValue(text[i]) * 16 + HexValue(text[i + 1]));
        i += 2;
        if (i < text.size()) {
            if (text[i] != ',' || i + 1 == text.size())
                return false;
            ++i;
        }
    }
    return true;
}

bool ParseNumber(std::string_view text, int base, DWORD& value)
{
    // The digit limits keep v far below 64-bit overflow. Ten decimal digits can still exceed a
    // DWORD, for example 4294967296, hence the range test after the loop.
    if (text.empty() || text.size() > (base == 16 ? 8u : 10u))
        return false;
    ULONGLONG v = 0;
    for (char c : text) {
        int digit = HexValue(c);
        if (digit < 0 || digit >= base)
            return false;
        v = v * ULONGLONG(base) + ULONGLONG(digit);
    }
    if (v > 0xFFFFFFFFull)
        return false;
    value = DWORD(v);
    return true;
}

bool ParseData(std::string_view text, DWORD& type, std::string& data)
{
    size_t pos = 0;
    if (!text.empty() && text[0] == '"') {
        type = 1;  // REG_SZ
        // The closing quote must end the line; anything after it makes the line damaged.
        return ParseQuoted(text, pos, data) && pos == text.size();
    }
    if (text.substr(0, 7) == "expand:") {
        type = 2;  // REG_EXPAND_SZ
        pos = 7;
        return ParseQuoted(text, pos, data) && pos == text.size();
    }
    if (text.substr(0, 6) == "dword:") {
        DWORD value = 0;
        // 14 is the six characters of "dword:" plus exactly eight hex digits.
        if (text.size() != 14 || !ParseNumber(text.substr(6), 16, value))
            return false;
        type = 4;  // REG_DWORD
        // The bytes are taken in the machine's own order, the same way FormatValue copies them
        // out.
        data.assign(reinterpret_cast<const char*>(&value), 4);
        return true;
    }
    if (text.substr(0, 4) == "hex:") {
        type = 3;  // REG_BINARY
        return ParseHexBytes(text.substr(4), data);
    }
    if (text.substr(0, 4) == "hex(") {
        // For "hex(7):61" the parenthesis closes at index 5, so the number is the one character at
        // 4 and the bytes start at 7.
        size_t close = text.find("):");
        return close != std::string_view::npos && ParseNumber(text.substr(4, close - 4), 10, type) &&
               ParseHexBytes(text.substr(close + 2), data);
    }
    return false;
}

bool ParseValueLine(std::string_view line, CRegValue& value)
{
    size_t pos = 0;
    if (line.substr(0, 2) == "@=") {
        value.m_name.clear();
        // Leaves pos on the equals sign, where ParseQuoted leaves it for a named value. A quoted
        // empty name is refused, so the default value has one spelling.
        pos = 1;
    } else if (!ParseQuoted(line, pos, value.m_name) || value.m_name.empty()) {
        return false;
    }
    if (pos >= line.size() || line[pos] != '=')
        return false;
    return ParseData(line.substr(pos + 1), value.m_type, value.m_data);
}

// "[ROOT\a\b]" into the path below the top node.
bool ParseKeyLine(std::string_view line, std::vector<std::string>& path)
{
    if (line.size() < 3 || line.front() != '[' || line.back() != ']')
        return false;
    std::string_view inner = line.substr(1, line.size() - 2);
    path.clear();
    size_t start = 0;
    // The comparison includes the end, so a trailing backslash yields one more, empty name, which
    // ParseKeyName refuses.
    while (start <= inner.size()) {
        size_t end = inner.find('\\', start);
        if (end == std::string_view::npos)
            end = inner.size();
        std::string name;
        if (!ParseKeyName(inner.substr(start, end - start), name))
            return false;
        path.push_back(name);
        start = end + 1;
    }
    for (const char* root : kRegistryRootNames) {
        // Root names must match exactly, including case. path has at least one element here,
        // because an empty name would already have failed.
        if (path[0] == root)
            return true;
    }
    return false;
}

std::string FormatValue(const CRegValue& value)
{
    std::string line = value.m_name.empty() ? "@" : "\"" + EncodeText(value.m_name, '\\', "\"") + "\"";
    line += '=';
    if (value.m_type == 1 || value.m_type == 2) {
        line += value.m_type == 2 ? "expand:\"" : "\"";
        line += EncodeText(value.m_data, '\\', "\"") + "\"";
        return line;
    }
    // A DWORD-typed value of another size falls through to the hex(4) form, which keeps its bytes
    // as they are.
    if (value.m_type == 4 && value.m_data.size() == 4) {
        DWORD v = 0;
        std::memcpy(&v, value.m_data.data(), 4);
        char text[16];
        std::snprintf(text, sizeof(text), "dword:%08x", v);
        return line + text;
    }
    line += value.m_type == 3 ? "hex:" : "hex(" + std::to_string(value.m_type) + "):";
    for (size_t i = 0; i < value.m_data.size(); ++i) {
        if (i > 0)
            line += ',';
        BYTE b = BYTE(value.m_data[i]);
        line += kHex[b >> 4];
        line += kHex[b & 15];
    }
    return line;
}

void FormatNode(const CRegNode& node, const std::string& path, std::string& out)
{
    // A key that has subkeys but no values gets no line of its own, since reading a subkey's path
    // creates it again. A key with neither must be written or it would vanish.
    if (!node.Values().empty() || node.Children().empty()) {
        out += "\n[" + path + "]\n";
        for (const CRegValue& value : node.Values())
            out += FormatValue(value) + "\n";
    }
    for (const CRegNode& child : node.Children())
        // A backslash inside a name would split it into two keys when read back.
        FormatNode(child, path + "\\" + EncodeText(child.Name(), '%', "[]\\"), out);
}

} // namespace

std::string FormatRegistryText(const CRegNode& top)
{
    std::string out = "; Settings store. UTF-8 text; \\xNN in quotes and %NN in key names are raw bytes.\n";
    for (const CRegNode& root : top.Children()) {
        // Empty roots are left out because ParseRegistryText creates all of them anyway.
        if (!root.Values().empty() || !root.Children().empty())
            FormatNode(root, root.Name(), out);
    }
    return out;
}

CRegNode ParseRegistryText(std::string_view text, CRegTextReport& report)
{
    CRegNode top;
    for (const char* root : kRegistryRootNames)
        top.ObtainChild(root);
    CRegNode* current = nullptr;
    size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        // Accepts files saved with CR LF line ends.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == ';')
            continue;
        bool ok = false;
        if (line[0] == '[') {
            std::vector<std::string> path;
            ok = ParseKeyLine(line, path);
            // Cleared even before the path is known to be good, so values after a damaged key line
            // do not land in the previous key. Each of them counts as damaged as well.
            current = nullptr;
            if (ok) {
                // The walk restarts at the top for each key line: adding a child can move its
                // siblings in their vector, so node pointers from earlier lines may not be reused.
                current = &top;
                for (const std::string& name : path)
                    current = &current->ObtainChild(name);
            }
        } else {
            CRegValue value;
            ok = current != nullptr && ParseValueLine(line, value);
            if (ok)
                current->SetValue(value.m_name, value.m_type, std::move(value.m_data));
            else if (current == nullptr)
                ok = false;
        }
        if (!ok) {
            // number also counts blank and comment lines, so it matches what a text editor shows.
            ++report.m_nDamagedLines;
            if (report.m_nFirstDamagedLine == 0)
                report.m_nFirstDamagedLine = number;
        }
    }
    return top;
}
