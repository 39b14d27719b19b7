/*
 * Compiles a text resource script into a resource pack. The whole source is cut into tokens first;
 * then a recursive descent parser walks them through Peek and Take, with m_pos as its one cursor.
 * File resources go into m_pack as they are parsed, while strings are gathered per language and
 * packed by FinishStrings after the last statement. m_symbols and m_language are running state, so
 * a statement sees only the names and the language set above it. Parse methods return false on
 * failure, and the message of the first failure stays in m_error.
 */
#include "tools/rc/ResourceCompiler.h"

#include "host/base/codepage.h"
#include "host/kernel/resource.h"
#include "tools/rc/ResourceSymbols.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Fails only if the file cannot be opened; an empty file gives empty bytes and true.
bool ReadFileBytes(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream out;
    out << in.rdbuf();
    bytes = out.str();
    return true;
}

// Gives what m_baseFolder is joined to with "/": "res/app.rc" gives "res", "app.rc" gives ".", and
// "/app.rc" gives an empty text, which joins to a path at the root.
std::string FolderOf(const std::string& path)
{
    size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

// Changes ASCII letters only, so the bytes of other UTF-8 characters stay intact and the locale
// has no say.
std::string Upper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return text;
}

// Checks a file's leading bytes against what its resource kind must be.
const char* CheckFileKind(const char* kind, const std::string& bytes)
{
    // Length is passed in because some prefixes contain zero bytes, at which a string comparison
    // would stop.
    auto startsWith = [&bytes](const char* prefix, size_t length) {
        return bytes.size() >= length && std::memcmp(bytes.data(), prefix, length) == 0;
    };
    // 14 bytes of file header and 12 of the smallest info header must be there; ParseFileResource
    // relies on this when it cuts off the first 14. Kinds not named in this function, such as
    // rcdata and data, pass unchecked.
    if (std::strcmp(kind, "bitmap") == 0 && (!startsWith("BM", 2) || bytes.size() < 14 + 12))
        return "is not a bitmap file";
    if (std::strcmp(kind, "png") == 0 && !startsWith("\x89PNG\r\n\x1a\n", 8))
        return "is not a PNG file";
    if (std::strcmp(kind, "wave") == 0 && !(startsWith("RIFF", 4) && bytes.size() >= 12 && bytes.compare(8, 4, "WAVE") == 0))
        return "is not a WAVE file";
    // Icon and cursor files share one layout and differ in the type word, 1 for icons and 2 for
    // cursors, so a file of the other kind is refused.
    if (std::strcmp(kind, "icon") == 0 && !startsWith("\0\0\1\0", 4))
        return "is not an icon file";
    if (std::strcmp(kind, "cursor") == 0 && !startsWith("\0\0\2\0", 4))
        return "is not a cursor file";
    return nullptr;
}

}  // namespace

CResourceCompiler::CResourceCompiler() : m_symbols(PredefinedSymbols()) {}

bool CResourceCompiler::CompileFile(const std::string& scriptPath)
{
    std::string source;
    if (!ReadFileBytes(scriptPath, source)) {
        m_error = scriptPath + ": cannot read the script";
        return false;
    }
    // The script itself is the first dependency; included and resource files are added as they are
    // read.
    m_dependencies.push_back(scriptPath);
    return CompileText(source, FolderOf(scriptPath), scriptPath);
}

// Starts again at the first token, but defined names, the language and resources already added
// stay from an earlier call. File names in the script are taken relative to baseFolder, and name
// serves only for messages.
bool CResourceCompiler::CompileText(const std::string& source, const std::string& baseFolder, const std::string& name)
{
    m_name = name;
    m_baseFolder = baseFolder;
    m_pos = 0;
    CScriptLexer lexer;
    std::string error;
    if (!lexer.Tokenize(source, m_tokens, error)) {
        m_error = m_name + ":" + error;
        return false;
    }
    while (Peek().kind != TokenKind::End) {
        if (!ParseStatement())
            return false;
    }
    // Strings can be packed only now, since several strings statements may fill the same block.
    return FinishStrings();
}

// Looking past the end gives the last token, so callers need no bounds check. Parsing leaves
// m_tokens unchanged, which is why references from Peek and Take may be held while the cursor
// moves on.
const ScriptToken& CResourceCompiler::Peek(size_t ahead) const
{
    size_t at = m_pos + ahead;
    return at < m_tokens.size() ? m_tokens[at] : m_tokens.back();
}

// Never steps past the last token, so at the end of the script each further call returns the end
// token again.
const ScriptToken& CResourceCompiler::Take()
{
    const ScriptToken& token = Peek();
    if (m_pos + 1 < m_tokens.size())
        ++m_pos;
    return token;
}

// Matches names only: a quoted "bitmap" is a text, never a keyword. Case counts.
bool CResourceCompiler::IsWord(const char* word, size_t ahead) const
{
    const ScriptToken& token = Peek(ahead);
    return token.kind == TokenKind::Name && token.text == word;
}

bool CResourceCompiler::IsPunct(const char* punct) const
{
    return Peek().kind == TokenKind::Punct && Peek().text == punct;
}

bool CResourceCompiler::TakeWord(const char* word)
{
    if (!IsWord(word))
        return false;
    Take();
    return true;
}

bool CResourceCompiler::TakePunct(const char* punct)
{
    if (!IsPunct(punct))
        return false;
    Take();
    return true;
}

bool CResourceCompiler::Expect(const char* punct)
{
    if (TakePunct(punct))
        return true;
    return Fail(std::string("expected '") + punct + "'");
}

bool CResourceCompiler::Fail(const std::string& why)
{
    return FailAt(Peek(), why);
}

// Only the first message is kept, since it lies nearest the cause; callers higher up may fail
// again without overwriting it. Returns false in every case so that a parser can write return
// FailAt(...).
bool CResourceCompiler::FailAt(const ScriptToken& token, const std::string& why)
{
    if (m_error.empty()) {
        m_error = m_name + ":" + std::to_string(token.line) + ":" + std::to_string(token.column) + ": " + why;
        if (token.kind != TokenKind::End && !token.text.empty())
            m_error += " (at '" + token.text + "')";
    }
    return false;
}

// Reads a complement, an expression in parentheses, a number or a defined name. A name must have
// been defined before this point.
bool CResourceCompiler::ParseTerm(long long& value)
{
    const ScriptToken& token = Peek();
    if (TakePunct("~")) {
        if (!ParseTerm(value))
            return false;
        // Cut to 32 bits, as values are held in a long long: ~0x10 gives 0xFFFFFFEF and not a
        // negative number.
        value = ~value & 0xFFFFFFFFLL;
        return true;
    }
    if (TakePunct("(")) {
        return ParseExpr(value) && Expect(")");
    }
    if (token.kind == TokenKind::Number) {
        value = Take().number;
        return true;
    }
    if (token.kind == TokenKind::Name) {
        auto found = m_symbols.find(token.text);
        if (found == m_symbols.end())
            return Fail("unknown name");
        Take();
        value = found->second;
        return true;
    }
    return Fail("expected a number or a name");
}

// Works strictly from left to right without precedence, unlike C: 1 | 2 & 4 is (1 | 2) & 4 = 0
// here, where C gives 1. Parentheses set another order. Any token that is not an operator ends the
// expression and is left for the caller.
bool CResourceCompiler::ParseExpr(long long& value)
{
    if (!ParseTerm(value))
        return false;
    for (;;) {
        long long right = 0;
        if (TakePunct("|")) {
            if (!ParseTerm(right))
                return false;
            value |= right;
        } else if (TakePunct("&")) {
            if (!ParseTerm(right))
                return false;
            value &= right;
        } else if (TakePunct("+")) {
            if (!ParseTerm(right))
                return false;
            value += right;
        } else {
            return true;
        }
    }
}

bool CResourceCompiler::ParseWord16(WORD& value, const char* what)
{
    // Kept from before the expression, so that a range error points at its start and not at the
    // token after it.
    const ScriptToken& at = Peek();
    long long number = 0;
    if (!ParseExpr(number))
        return false;
    // Only a plain -1 becomes 65535. ~0 gives 4294967295 after the cut in ParseTerm and so fails
    // the range check.
    if (number == -1)
        number = 0xFFFF;  // IDC_STATIC
    if (number < 0 || number > 0xFFFF)
        return FailAt(at, std::string(what) + " out of range 0..65535");
    value = WORD(number);
    return true;
}

// A quoted text makes a named key, and anything else is read as a number expression. Number 0 is
// refused.
bool CResourceCompiler::ParseId(ResKey& key)
{
    const ScriptToken& at = Peek();
    if (at.kind == TokenKind::Text) {
        std::string name = Take().text;
        if (name.empty() || name.size() > RESPACK_MAX_NAME)
            return FailAt(at, "resource name must be 1 to 255 bytes");
        // Names are stored in capitals, so "KQImage" and "kqimage" are the same key and count as a
        // duplicate.
        key = ResKey::Name(Upper(name));
        return true;
    }
    WORD id = 0;
    if (!ParseWord16(id, "resource id"))
        return false;
    if (id == 0)
        return FailAt(at, "resource id 0 is not allowed");
    key = ResKey::Id(id);
    return true;
}

bool CResourceCompiler::ParseText(std::string& utf8)
{
    if (Peek().kind != TokenKind::Text)
        return Fail("expected a quoted text");
    utf8 = Take().text;
    return true;
}

// Reads exactly count numbers into values, which must have room for them. Commas between them are
// optional.
bool CResourceCompiler::ParseCoordinates(SHORT* values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            TakePunct(",");
        const ScriptToken& at = Peek();
        long long value = 0;
        if (!ParseExpr(value))
            return false;
        if (value < -32768 || value > 32767)
            return FailAt(at, "coordinate out of range");
        values[i] = SHORT(value);
    }
    return true;
}

// Gives an empty result for empty text without a conversion call, because MultiByteToWideChar
// treats a length of 0 as an error. Otherwise the first call measures and the second fills the
// buffer.
bool CResourceCompiler::ToUtf16(const ScriptToken& at, const std::string& utf8, std::u16string& wide)
{
    wide.clear();
    if (utf8.empty())
        return true;
    int needed = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    if (needed <= 0)
        return FailAt(at, "text is not valid UTF-8");
    wide.resize(size_t(needed));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), reinterpret_cast<LPWSTR>(wide.data()),
                        needed);
    return true;
}

// Goes through UTF-16, as the conversion functions work only to and from it. The output has no
// terminating zero, because the length is passed explicitly.
bool CResourceCompiler::ToGbk(const ScriptToken& at, const std::string& utf8, std::string& gbk)
{
    std::u16string wide;
    if (!ToUtf16(at, utf8, wide))
        return false;
    gbk.clear();
    if (wide.empty())
        return true;
    BOOL usedDefault = FALSE;
    int needed = WideCharToMultiByte(CP_GBK, 0, reinterpret_cast<LPCWSTR>(wide.data()), int(wide.size()), nullptr, 0,
                                     nullptr, nullptr);
    gbk.resize(size_t(needed > 0 ? needed : 0));
    WideCharToMultiByte(CP_GBK, 0, reinterpret_cast<LPCWSTR>(wide.data()), int(wide.size()), gbk.data(), needed,
                        nullptr, &usedDefault);
    // The flag is set when a character had to be replaced by the default one; failing here keeps a
    // silent "?" out of the strings.
    if (needed <= 0 || usedDefault)
        return FailAt(at, "text has a character that code page 936 cannot hold");
    return true;
}

// Each statement starts with a keyword, which TakeWord consumes, so the parser called next starts
// at the token after it.
bool CResourceCompiler::ParseStatement()
{
    const ScriptToken& at = Peek();
    if (at.kind != TokenKind::Name)
        return Fail("expected a statement");
    if (TakeWord("define"))
        return ParseDefine();
    if (TakeWord("include"))
        return ParseInclude();
    if (TakeWord("language")) {
        WORD language = 0;
        if (!ParseWord16(language, "language"))
            return false;
        // Holds for all later resources and strings until the next language statement; what was
        // added before keeps its own.
        m_language = language;
        return true;
    }
    if (TakeWord("strings"))
        return ParseStrings();
    if (TakeWord("bitmap"))
        return ParseFileResource(ResKey::Id(RT_ID_BITMAP), "bitmap");
    if (TakeWord("icon"))
        return ParseFileResource(ResKey::Id(RT_ID_GROUP_ICON), "icon");
    if (TakeWord("cursor"))
        return ParseFileResource(ResKey::Id(RT_ID_GROUP_CURSOR), "cursor");
    if (TakeWord("png"))
        return ParseFileResource(ResKey::Name("PNG"), "png");
    if (TakeWord("wave"))
        return ParseFileResource(ResKey::Name("WAVE"), "wave");
    if (TakeWord("rcdata"))
        return ParseFileResource(ResKey::Id(RT_ID_RCDATA), "rcdata");
    if (TakeWord("data"))
        return ParseData();
    if (TakeWord("dialog"))
        return ParseDialog();
    if (TakeWord("menu"))
        return ParseMenu();
    if (TakeWord("accelerators"))
        return ParseAccelerators();
    if (TakeWord("toolbar"))
        return ParseToolBar();
    if (TakeWord("version"))
        return ParseVersion();
    return Fail("unknown statement");
}

bool CResourceCompiler::ParseDefine()
{
    const ScriptToken& name = Peek();
    if (name.kind != TokenKind::Name)
        return Fail("expected a name to define");
    Take();
    long long value = 0;
    if (!ParseExpr(value))
        return false;
    auto found = m_symbols.find(name.text);
    // Repeating a define with the same value is allowed, so a second define of A as 1 passes and
    // one as 2 fails. Predefined names follow the same rule.
    if (found != m_symbols.end() && found->second != value)
        return FailAt(name, "defined again with another value");
    m_symbols[name.text] = value;
    return true;
}

// Takes the "#define NAME number" lines of a C header; other lines are left alone.
bool CResourceCompiler::ParseInclude()
{
    const ScriptToken& at = Peek();
    std::string file;
    if (!ParseText(file))
        return false;
    // An empty name stays empty, so that reading fails instead of trying the folder itself.
    std::string path = file.empty() || file[0] == '/' ? file : m_baseFolder + "/" + file;
    std::string text;
    if (!ReadFileBytes(path, text))
        return FailAt(at, "cannot read " + path);
    m_dependencies.push_back(path);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string directive, name, value;
        words >> directive >> name >> value;
        // Skips include guards and other defines without a value.
        if (directive != "#define" || name.empty() || value.empty())
            continue;
        char* end = nullptr;
        // Base 0 takes the prefixes of C: 0x10 is 16 and 010 is 8.
        long long number = std::strtoll(value.c_str(), &end, 0);
        while (end && (*end == 'L' || *end == 'U' || *end == 'l' || *end == 'u'))
            ++end;
        // Takes the value only if nothing but the suffix letters followed the digits, so 100L
        // counts as 100 while a text or an expression in parentheses is passed over.
        if (end != nullptr && *end == 0)
            m_symbols[name] = number;
    }
    return true;
}

bool CResourceCompiler::ParseStrings()
{
    if (!Expect("{"))
        return false;
    // Further strings statements in the same language go on filling this table, so an id is found
    // to be given twice across all of them.
    std::map<DWORD, std::string>& table = m_stringTables[m_language];
    // A missing closing brace cannot loop forever: at the end token ParseWord16 fails.
    while (!TakePunct("}")) {
        const ScriptToken& at = Peek();
        WORD id = 0;
        std::string utf8, gbk;
        if (!ParseWord16(id, "string id"))
            return false;
        const ScriptToken& textAt = Peek();
        if (!ParseText(utf8) || !ToGbk(textAt, utf8, gbk))
            return false;
        // FinishStrings stores the length in 16 bits, so this is the largest that fits; it is
        // counted in GBK bytes, not characters.
        if (gbk.size() > 0xFFFF)
            return FailAt(textAt, "text longer than 65535 bytes");
        if (table.count(id))
            return FailAt(at, "string id " + std::to_string(id) + " given twice");
        table[id] = gbk;
    }
    return true;
}

// Strings go sixteen to a block: block n holds ids (n - 1) * 16 .. n * 16 - 1, each as a u16
// byte count and the GBK bytes.
bool CResourceCompiler::FinishStrings()
{
    for (const auto& [language, table] : m_stringTables) {
        std::map<DWORD, std::vector<BYTE>> blocks;
        // Creates the empty block just by naming it. Id 20 gives 20 >> 4 = 1, so block 2, which
        // holds ids 16 to 31. Blocks without any string are not written.
        for (const auto& entry : table)
            blocks[(entry.first >> 4) + 1];
        for (auto& [blockId, block] : blocks) {
            // Goes through all sixteen ids, because a string is found by counting from the start
            // of its block; an absent id must still take up a length of 0.
            for (DWORD id = (blockId - 1) * 16; id < blockId * 16; ++id) {
                auto found = table.find(id);
                const std::string text = found == table.end() ? std::string() : found->second;
                // Low byte first: a text of 300 bytes, 0x012C, is written as 2C 01.
                block.push_back(BYTE(text.size()));
                block.push_back(BYTE(text.size() >> 8));
                block.insert(block.end(), text.begin(), text.end());
            }
            if (!m_pack.Add(ResKey::Id(RT_ID_STRING), ResKey::Id(blockId), language, std::move(block))) {
                m_error = m_name + ": string block " + std::to_string(blockId) + " given twice";
                return false;
            }
        }
    }
    // Emptied so that a second CompileText does not add the same blocks again.
    m_stringTables.clear();
    return true;
}

// Takes a name starting with "/" as it is and any other relative to the base folder. The path
// becomes a dependency only once the file has been read and its size accepted.
bool CResourceCompiler::ReadResourceFile(const ScriptToken& at, const std::string& file, std::string& bytes)
{
    std::string path = !file.empty() && file[0] == '/' ? file : m_baseFolder + "/" + file;
    if (!ReadFileBytes(path, bytes))
        return FailAt(at, "cannot read " + path);
    if (bytes.size() > RESPACK_MAX_SIZE / 2)
        return FailAt(at, path + " is too large");
    m_dependencies.push_back(path);
    return true;
}

// Reads an id and a quoted file name, in that order. Both tokens are kept, so a wrong file is
// reported at its name and a duplicate at its id.
bool CResourceCompiler::ParseFileResource(const ResKey& type, const char* kind)
{
    ResKey name;
    const ScriptToken& idAt = Peek();
    if (!ParseId(name))
        return false;
    const ScriptToken& fileAt = Peek();
    std::string file, bytes;
    if (!ParseText(file) || !ReadResourceFile(fileAt, file, bytes))
        return false;
    if (const char* wrong = CheckFileKind(kind, bytes))
        return FailAt(fileAt, file + " " + wrong);
    // A bitmap resource is the file without its 14-byte file header.
    size_t skip = std::strcmp(kind, "bitmap") == 0 ? 14 : 0;
    // Cutting 14 bytes cannot run past the end, since CheckFileKind has already asked for at least
    // 26 from a bitmap.
    return AddResource(idAt, type, name, std::vector<BYTE>(bytes.begin() + long(skip), bytes.end()));
}

bool CResourceCompiler::ParseData()
{
    ResKey type;
    const ScriptToken& typeAt = Peek();
    if (!ParseId(type))
        return false;
    // String blocks are encoded by FinishStrings, so raw data of that type could collide with them
    // or lack their layout.
    if (type.id != 0 && type.id == RT_ID_STRING)
        return FailAt(typeAt, "string tables are written with strings { }");
    return ParseFileResource(type, "data");
}

// The key is type, name and language together, so one id may appear again under another language.
// The data is moved into the pack, not copied.
bool CResourceCompiler::AddResource(const ScriptToken& at, const ResKey& type, const ResKey& name, std::vector<BYTE> data)
{
    if (!m_pack.Add(type, name, m_language, std::move(data)))
        return FailAt(at, "resource given twice");
    return true;
}
