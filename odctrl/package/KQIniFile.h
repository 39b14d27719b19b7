#pragma once
// Configuration text of bracketed sections and key=value lines, held in memory and answered from
// any thread. The text is stored plain or scrambled: the marker 01 BE 02 ED, then the text
// enciphered with CKQCryptData under a key.

#include "host/base/windef.h"
#include "host/kernel/sync.h"

#include <memory>
#include <string>
#include <vector>

constexpr DWORD KQINI_SCRAMBLE_MARKER = 0xED02BE01;  // stored little-endian: 01 BE 02 ED
constexpr int KQINI_MARKER_SIZE = 4;
// Longest line the parser accepts, without its terminator.
constexpr int KQINI_MAX_LINE = 8190;
// Largest file LoadFile reads.
constexpr DWORD KQINI_MAX_FILE = 16u * 1024u * 1024u;
// The key the program scrambles with when the caller names none.
extern const char KQINI_DEFAULT_KEY[];

struct KQINIKEY {
    std::string key;
    std::string value;
    bool hasValue = false;
};

struct KQINISECTION {
    bool named = false;  // the unnamed section holds the keys before any header
    std::string name;
    std::vector<KQINIKEY> keys;  // in order of appearance
};

class CKQIniFile {
public:
    // Save's scramble switch when the caller gives none: the preferred form decides.
    static constexpr int SCRAMBLE_AS_PREFERRED = -1;

    CKQIniFile();
    // Saves pending changes to the remembered file.
    virtual ~CKQIniFile();
    CKQIniFile(const CKQIniFile&) = delete;
    CKQIniFile& operator=(const CKQIniFile&) = delete;

    // Reads the whole file and parses it; a missing file is created (empty) when create is set.
    // On success the path is remembered for Save. A file that cannot be read leaves the contents
    // as they were.
    BOOL LoadFile(LPCSTR path, BOOL scrambled, LPCSTR key = nullptr, BOOL create = FALSE);
    // Replaces the contents with the text (plain, or scrambled when it starts with the marker);
    // unsaved changes are dropped. scrambled is the form the text is wanted in: a text stored in
    // the other form counts as changed. key null: the default key.
    BOOL Parse(const BYTE* buffer, DWORD length, BOOL scrambled, LPCSTR key = nullptr);

    // section null: the unnamed section. Copies at most size - 1 bytes (never half a double-byte
    // character) and a NUL, and returns the bytes copied; a key without a value gives "" and 1; a
    // missing key copies the default, or returns 0 with the buffer untouched when it is null.
    DWORD GetString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size);
    int GetInt(LPCSTR section, LPCSTR key, int defaultValue);
    // NUL-terminated names with one more NUL at the end; the bytes written, 0 when nothing fits
    // or there is nothing to list.
    DWORD GetSectionNames(LPSTR buffer, DWORD size);
    DWORD GetKeyNames(LPCSTR section, LPSTR buffer, DWORD size);

    // Refused when the line it makes would not load back as it was written (too long, a line
    // break, or a character that would end the key, the value or the section name).
    BOOL SetString(LPCSTR section, LPCSTR key, LPCSTR value);
    BOOL SetInt(LPCSTR section, LPCSTR key, int value);
    BOOL DeleteSection(LPCSTR section);
    BOOL DeleteKey(LPCSTR section, LPCSTR key);

    // Writes the text when there are changes. path null: the remembered file. scramble: 0 plain,
    // non-zero scrambled (under key, or the object's key when null), SCRAMBLE_AS_PREFERRED the
    // preferred form under the object's key. The marker goes out exactly when the text is
    // enciphered.
    BOOL Save(LPCSTR path = nullptr, int scramble = SCRAMBLE_AS_PREFERRED, LPCSTR key = nullptr);
    // Save as if there were changes; the changed flag keeps its value.
    BOOL SaveCopy(LPCSTR path, BOOL scramble, LPCSTR key = nullptr);
    // Saves pending changes, then empties the object.
    void Clear();

    BOOL IsChanged();
    BOOL IsLoaded();

private:
    static size_t ReadLine(const char* text, size_t length);
    static int SplitLine(const char* line, size_t length, std::string& first, std::string& second);
    static bool IsDamagedLine(const char* line, size_t length, int kind, bool deciphered);
    // The sections and their keys by folded name, kept while a parse runs (KQIniFile.cpp).
    class CFoldedTable;
    struct CParseIndex;
    void ProcessLine(int kind, std::string& first, std::string& second, CParseIndex& index);
    KQINIKEY* FindParsedKey(CParseIndex& index, const std::string& key);
    void IndexParsedKeys(CParseIndex& index);
    BOOL SaveLocked(LPCSTR path, int scramble, LPCSTR key, bool asCopy);
    std::string BuildText(bool scrambled) const;
    KQINISECTION* FindSection(LPCSTR name);
    KQINIKEY* FindKey(LPCSTR section, LPCSTR key);
    KQINISECTION* AddSection(LPCSTR name);

    BOOL m_bChanged = FALSE;
    CRITICAL_SECTION m_lock;  // guards every field below and m_bChanged
    std::vector<std::unique_ptr<KQINISECTION>> m_sections;  // in order of appearance
    char m_szPath[MAX_PATH] = {};
    BOOL m_bScrambled = FALSE;  // preferred form
    std::string m_key;
    BOOL m_bLoaded = FALSE;
    // The deciphered text held what no enciphered ini text has (control bytes, lines that are no
    // section, key or comment): most likely a plain file taken for a scrambled one. Such a file is
    // never written back.
    BOOL m_bDamaged = FALSE;
};
