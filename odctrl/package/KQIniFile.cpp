// Loading and parsing the text, and the lookups.

#include "odctrl/package/KQIniFile.h"

#include "odctrl/package/KQCryptData.h"
#include "odctrl/package/KQFileBlock.h"
#include "host/base/gbk.h"
#include "host/kernel/paths.h"
#include "platform/log/LogFile.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

const char KQINI_DEFAULT_KEY[] = "KQODSKIN";

namespace {

enum LineKind { LineIgnored, LineSection, LineKey };

const BYTE kMarker[KQINI_MARKER_SIZE] = {0x01, 0xBE, 0x02, 0xED};

std::string TrimSpaces(const char* begin, const char* end)
{
    while (begin < end && *begin == ' ')
        ++begin;
    while (end > begin && end[-1] == ' ')
        --end;
    return std::string(begin, end);
}

// The whole file, or false when it cannot be opened or read or is too large.
bool ReadIniFile(LPCSTR path, BOOL create, std::vector<BYTE>& contents)
{
    const std::string host = HostPath(path);
    int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && create)
        fd = open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        TheLog().Printf("【CKQIniFile::LoadFile】cannot open %s: %s", path, std::strerror(errno));
        return false;
    }
    const LONGLONG length = KQFileLength(fd);
    bool ok = length >= 0 && length <= LONGLONG(KQINI_MAX_FILE);
    if (ok) {
        contents.resize(size_t(length));
        ok = KQReadExact(fd, contents.data(), contents.size(), 0);
    }
    close(fd);
    if (!ok)
        TheLog().Printf("【CKQIniFile::LoadFile】cannot read %s (%lld bytes)", path, (long long)length);
    return ok;
}

// A hash of the name as the lookups compare it: ASCII letters lowered outside double-byte
// characters (as GbkMakeLower does), so names that _stricmp finds equal hash alike.
uint32_t FoldedHash(const std::string& name)
{
    uint32_t hash = 2166136261u;
    bool trail = false;
    for (const char ch : name) {
        const BYTE c = BYTE(ch);
        hash = (hash ^ (!trail && c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c)) * 16777619u;
        trail = !trail && IsDBCSLeadByte(c);
    }
    // The low bits pick the slot: mix the high ones into them.
    hash ^= hash >> 15;
    hash *= 0x2C1B3C6Du;
    hash ^= hash >> 12;
    return hash;
}

}  // namespace

// Indices into a list of names, found by the hash of the name folded as _stricmp compares: an
// open-addressing table kept at most half full.
class CKQIniFile::CFoldedTable {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // The index whose name `same` recognises, among those stored under `hash`; kNone when none.
    template <typename Same>
    uint32_t Find(uint32_t hash, Same same) const
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = m_slots[at];
            if (slot.index == kNone || (slot.hash == hash && same(slot.index)))
                return slot.index;
        }
    }
    void Add(uint32_t hash, uint32_t index)
    {
        if (2 * (m_used + 1) > m_slots.size()) {
            std::vector<Slot> old(m_slots.size() * 2);
            old.swap(m_slots);
            for (const Slot& slot : old)
                if (slot.index != kNone)
                    Place(slot);
        }
        Place(Slot{hash, index});
        ++m_used;
    }

private:
    struct Slot {
        uint32_t hash = 0;
        uint32_t index = kNone;
    };
    void Place(const Slot& entry)
    {
        const size_t mask = m_slots.size() - 1;
        size_t at = entry.hash & mask;
        while (m_slots[at].index != kNone)
            at = (at + 1) & mask;
        m_slots[at] = entry;
    }

    std::vector<Slot> m_slots = std::vector<Slot>(64);
    size_t m_used = 0;
};

// While a parse runs: the named sections by name, and the keys of each section that has grown
// past a few by key. A line finds its section or its key in one look-up instead of comparing
// itself with every section, or every key of its section, read before it.
struct CKQIniFile::CParseIndex {
    // A section of no more keys than this finds a key by reading them all.
    static constexpr size_t kFewKeys = 8;
    CFoldedTable sections;
    std::vector<std::unique_ptr<CFoldedTable>> keyTables;  // by section; none for a few keys
    KQINISECTION* current = nullptr;
    uint32_t currentIndex = 0;
};

CKQIniFile::CKQIniFile()
{
    InitializeCriticalSection(&m_lock);
}

CKQIniFile::~CKQIniFile()
{
    Clear();
    DeleteCriticalSection(&m_lock);
}

BOOL CKQIniFile::LoadFile(LPCSTR path, BOOL scrambled, LPCSTR key, BOOL create)
{
    if (!path || std::strlen(path) >= MAX_PATH) {
        TheLog().Printf("【CKQIniFile::LoadFile】no usable path");
        return FALSE;
    }
    std::vector<BYTE> contents;
    if (!ReadIniFile(path, create, contents))
        return FALSE;
    CSectionLock lock(&m_lock);
    if (!Parse(contents.data(), DWORD(contents.size()), scrambled, key))
        return FALSE;
    std::strcpy(m_szPath, path);
    return TRUE;
}

BOOL CKQIniFile::Parse(const BYTE* buffer, DWORD length, BOOL scrambled, LPCSTR key)
{
    // Readers on other threads see the old contents or the new, never a half-read text.
    CSectionLock lock(&m_lock);
    m_bLoaded = FALSE;
    Clear();
    const bool wantScrambled = scrambled != FALSE;
    std::vector<BYTE> text;
    if (buffer && length > 0)
        text.assign(buffer, buffer + length);
    bool isScrambled = false;
    if (text.size() >= size_t(KQINI_MARKER_SIZE) && std::memcmp(text.data(), kMarker, KQINI_MARKER_SIZE) == 0) {
        isScrambled = true;
        text.erase(text.begin(), text.begin() + KQINI_MARKER_SIZE);
        m_bChanged = !wantScrambled;
    } else {
        // An empty text is in neither form: it is written once in the preferred one.
        m_bChanged = wantScrambled;
    }
    m_key = key ? key : KQINI_DEFAULT_KEY;
    if (isScrambled) {
        CKQCryptData cipher;
        cipher.SetKey(reinterpret_cast<const BYTE*>(m_key.data()), int(m_key.size() * 8));
        cipher.Decrypt(text.data(), DWORD(text.size()));
    }
    m_bScrambled = wantScrambled;
    m_bDamaged = FALSE;
    if (!text.empty() && std::memchr(text.data(), 0, text.size())) {
        TheLog().Printf("【CKQIniFile::Parse】text holds a NUL byte%s", isScrambled ? " (wrong key?)" : "");
        return FALSE;
    }
    m_bLoaded = TRUE;
    const char* chars = reinterpret_cast<const char*>(text.data());
    CParseIndex index;
    for (size_t pos = 0; pos < text.size();) {
        const size_t lineLength = ReadLine(chars + pos, text.size() - pos);
        if (lineLength > size_t(KQINI_MAX_LINE)) {
            TheLog().Printf("【CKQIniFile::Parse】line at byte %zu is longer than %d", pos, KQINI_MAX_LINE);
            m_bLoaded = FALSE;
            return FALSE;
        }
        std::string first, second;
        const int kind = SplitLine(chars + pos, lineLength, first, second);
        if (!m_bDamaged && IsDamagedLine(chars + pos, lineLength, kind, isScrambled))
            m_bDamaged = TRUE;
        ProcessLine(kind, first, second, index);
        pos += lineLength + 1;
    }
    if (m_bDamaged) {
        // Writing it back (in the preferred form, or after an edit) would lose the file.
        TheLog().Printf("【CKQIniFile::Parse】%s text does not parse as an ini file%s: it will not be written back",
                        isScrambled ? "deciphered" : "plain", isScrambled ? " (a plain file starting with the marker?)" : "");
        m_bChanged = FALSE;
    }
    return TRUE;
}

bool CKQIniFile::IsDamagedLine(const char* line, size_t length, int kind, bool deciphered)
{
    // A plain text is the user's own and is taken as it is; a text the program enciphered holds
    // only sections, keys, blank lines and comments, without control bytes.
    if (!deciphered)
        return false;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c < 0x20 && c != '\t')
            return true;
    }
    if (kind != LineIgnored)
        return false;
    size_t i = 0;
    while (i < length && line[i] == ' ')
        ++i;
    return i < length && line[i] != ';' && std::memchr(line + i, '=', length - i) == nullptr;
}

size_t CKQIniFile::ReadLine(const char* text, size_t length)
{
    size_t n = 0;
    while (n < length && text[n] != '\r' && text[n] != '\n')
        ++n;
    return n;
}

int CKQIniFile::SplitLine(const char* line, size_t length, std::string& first, std::string& second)
{
    const char* p = line;
    const char* end = line + length;
    while (p < end && (*p == ' ' || *p == '\r' || *p == '\n'))
        ++p;
    if (p == end || *p == ';')
        return LineIgnored;
    if (*p == '[') {
        const char* close = static_cast<const char*>(std::memchr(p + 1, ']', size_t(end - p - 1)));
        if (!close)
            return LineIgnored;
        first = TrimSpaces(p + 1, close);
        return first.empty() ? LineIgnored : LineSection;
    }
    const char* equals = static_cast<const char*>(std::memchr(p, '=', size_t(end - p)));
    if (!equals || equals == p)
        return LineIgnored;
    const char* valueEnd = static_cast<const char*>(std::memchr(equals + 1, ';', size_t(end - equals - 1)));
    first = TrimSpaces(p, equals);
    second = TrimSpaces(equals + 1, valueEnd ? valueEnd : end);
    return first.empty() || second.empty() ? LineIgnored : LineKey;
}

// A header makes its section current: the first section of that name (in any case) again, which
// keeps its spelling and place, or a new one at the end. A key line before any header goes to the
// unnamed section. A key already in the section takes the new value in its first place and
// spelling; any other is appended.
void CKQIniFile::ProcessLine(int kind, std::string& first, std::string& second, CParseIndex& index)
{
    if (kind == LineSection) {
        const uint32_t hash = FoldedHash(first);
        uint32_t found = index.sections.Find(
            hash, [&](uint32_t at) { return _stricmp(m_sections[at]->name.c_str(), first.c_str()) == 0; });
        if (found == CFoldedTable::kNone) {
            found = uint32_t(m_sections.size());
            index.sections.Add(hash, found);
            m_sections.push_back(std::make_unique<KQINISECTION>());
            m_sections.back()->named = true;
            m_sections.back()->name = std::move(first);
        }
        index.currentIndex = found;
        index.current = m_sections[found].get();
        return;
    }
    if (kind != LineKey)
        return;
    if (index.current == nullptr) {
        // No header yet, so no section so far: the unnamed one is the first.
        m_sections.push_back(std::make_unique<KQINISECTION>());
        index.currentIndex = uint32_t(m_sections.size() - 1);
        index.current = m_sections.back().get();
    }
    std::vector<KQINIKEY>& keys = index.current->keys;
    KQINIKEY* entry = FindParsedKey(index, first);
    if (entry != nullptr) {
        entry->value = std::move(second);
        entry->hasValue = true;
        return;
    }
    keys.push_back(KQINIKEY{std::move(first), std::move(second), true});
    if (keys.size() > CParseIndex::kFewKeys)
        IndexParsedKeys(index);
}

KQINIKEY* CKQIniFile::FindParsedKey(CParseIndex& index, const std::string& key)
{
    std::vector<KQINIKEY>& keys = index.current->keys;
    auto same = [&](uint32_t at) { return _stricmp(keys[at].key.c_str(), key.c_str()) == 0; };
    if (keys.size() <= CParseIndex::kFewKeys) {
        for (uint32_t at = 0; at < keys.size(); ++at)
            if (same(at))
                return &keys[at];
        return nullptr;
    }
    const uint32_t found = index.keyTables[index.currentIndex]->Find(FoldedHash(key), same);
    return found != CFoldedTable::kNone ? &keys[found] : nullptr;
}

// The key just appended joins its section's table, which is made with every key so far once
// the section holds more than a few.
void CKQIniFile::IndexParsedKeys(CParseIndex& index)
{
    const std::vector<KQINIKEY>& keys = index.current->keys;
    if (index.keyTables.size() <= index.currentIndex)
        index.keyTables.resize(size_t(index.currentIndex) + 1);
    std::unique_ptr<CFoldedTable>& table = index.keyTables[index.currentIndex];
    const uint32_t from = table == nullptr ? 0 : uint32_t(keys.size() - 1);
    if (table == nullptr)
        table = std::make_unique<CFoldedTable>();
    for (uint32_t at = from; at < keys.size(); ++at)
        table->Add(FoldedHash(keys[at].key), at);
}

KQINISECTION* CKQIniFile::FindSection(LPCSTR name)
{
    for (auto& section : m_sections) {
        if (!name ? !section->named : section->named && _stricmp(section->name.c_str(), name) == 0)
            return section.get();
    }
    return nullptr;
}

KQINIKEY* CKQIniFile::FindKey(LPCSTR section, LPCSTR key)
{
    KQINISECTION* found = FindSection(section);
    if (!found || !key)
        return nullptr;
    for (KQINIKEY& entry : found->keys) {
        if (_stricmp(entry.key.c_str(), key) == 0)
            return &entry;
    }
    return nullptr;
}

DWORD CKQIniFile::GetString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size)
{
    if (!key || !buffer || size == 0)
        return 0;
    CSectionLock lock(&m_lock);
    const KQINIKEY* entry = FindKey(section, key);
    if (entry && !entry->hasValue) {
        buffer[0] = '\0';
        return 1;
    }
    const char* text = entry ? entry->value.c_str() : defaultValue;
    if (!text)
        return 0;
    const size_t length = GbkFitLength(text, size - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return DWORD(length);
}

int CKQIniFile::GetInt(LPCSTR section, LPCSTR key, int defaultValue)
{
    if (!key)
        return defaultValue;
    CSectionLock lock(&m_lock);
    const KQINIKEY* entry = FindKey(section, key);
    if (!entry || !entry->hasValue)
        return defaultValue;
    // atoi's reading, with out-of-range numbers held at the ends of int.
    const long long value = std::strtoll(entry->value.c_str(), nullptr, 10);
    return int(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
}

namespace {

// The double-NUL list: each name with its NUL while it fits with one more byte to spare, then
// the closing NUL; a list cut short ends with two NULs (one when a single byte is left).
DWORD WriteNameList(const std::vector<const std::string*>& names, LPSTR buffer, DWORD size)
{
    DWORD pos = 0;
    for (const std::string* name : names) {
        const DWORD left = size - pos;
        if (left < 3 || name->size() + 2 > left) {
            buffer[pos++] = '\0';
            if (left >= 2)
                buffer[pos++] = '\0';
            return pos;
        }
        std::memcpy(buffer + pos, name->c_str(), name->size() + 1);
        pos += DWORD(name->size() + 1);
    }
    buffer[pos++] = '\0';
    return pos;
}

}  // namespace

DWORD CKQIniFile::GetSectionNames(LPSTR buffer, DWORD size)
{
    if (!buffer || size < 2)
        return 0;
    CSectionLock lock(&m_lock);
    std::vector<const std::string*> names;
    for (const auto& section : m_sections) {
        if (section->named && !section->name.empty())
            names.push_back(&section->name);
    }
    return names.empty() ? 0 : WriteNameList(names, buffer, size);
}

DWORD CKQIniFile::GetKeyNames(LPCSTR section, LPSTR buffer, DWORD size)
{
    if (!buffer || size < 2)
        return 0;
    CSectionLock lock(&m_lock);
    const KQINISECTION* found = FindSection(section);
    if (!found)
        return 0;
    std::vector<const std::string*> names;
    for (const KQINIKEY& entry : found->keys) {
        if (!entry.key.empty())
            names.push_back(&entry.key);
    }
    return names.empty() ? 0 : WriteNameList(names, buffer, size);
}

BOOL CKQIniFile::IsChanged()
{
    CSectionLock lock(&m_lock);
    return m_bChanged;
}

BOOL CKQIniFile::IsLoaded()
{
    CSectionLock lock(&m_lock);
    return m_bLoaded;
}
