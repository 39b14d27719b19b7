// Changes and writing the text back.

#include "odctrl/package/KQIniFile.h"

#include "odctrl/package/KQCryptData.h"
#include "host/base/gbk.h"
#include "host/kernel/paths.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const char kScrambleMarker[KQINI_MARKER_SIZE] = {'\x01', '\xBE', '\x02', '\xED'};

bool HasAny(LPCSTR text, LPCSTR characters)
{
    return std::strpbrk(text, characters) != nullptr;
}

// True when "key=value" parses back to the same key and value.
// The parser trims spaces around names and values, so a text with one at either end reads back
// without it.
bool HasEdgeSpace(LPCSTR text)
{
    const size_t length = std::strlen(text);
    return length > 0 && (text[0] == ' ' || text[length - 1] == ' ');
}

bool KeyLineLoadsBack(LPCSTR key, LPCSTR value)
{
    const size_t lineLength = std::strlen(key) + 1 + std::strlen(value);
    return key[0] != '\0' && key[0] != '[' && lineLength <= size_t(KQINI_MAX_LINE) && !HasAny(key, "\r\n=;") &&
           !HasAny(value, "\r\n;") && !HasEdgeSpace(key) && !HasEdgeSpace(value);
}

// True when "[name]" parses back to the same section name.
bool HeaderLoadsBack(LPCSTR name)
{
    return name[0] != '\0' && std::strlen(name) + 2 <= size_t(KQINI_MAX_LINE) && !HasAny(name, "\r\n]") &&
           !HasEdgeSpace(name);
}

}  // namespace

KQINISECTION* CKQIniFile::AddSection(LPCSTR name)
{
    auto section = std::make_unique<KQINISECTION>();
    KQINISECTION* added = section.get();
    if (name) {
        section->named = true;
        section->name = name;
        m_sections.push_back(std::move(section));
    } else {
        // Keys before any header: the unnamed section is written first.
        m_sections.insert(m_sections.begin(), std::move(section));
    }
    return added;
}

BOOL CKQIniFile::SetString(LPCSTR section, LPCSTR key, LPCSTR value)
{
    if (!key || !value)
        return FALSE;
    CSectionLock lock(&m_lock);
    KQINISECTION* found = FindSection(section);
    if (!KeyLineLoadsBack(key, value) || (!found && section && !HeaderLoadsBack(section))) {
        TheLog().Printf("【CKQIniFile::SetString】refused [%.64s] %.64s: the line would not load back",
                        section ? section : "", key);
        return FALSE;
    }
    if (!found)
        found = AddSection(section);
    KQINIKEY* entry = FindKey(section, key);
    if (!entry) {
        found->keys.push_back(KQINIKEY{key, std::string(), false});
        entry = &found->keys.back();
    }
    // An empty value leaves the key without one: it is not written out.
    entry->value = value;
    entry->hasValue = value[0] != '\0';
    m_bChanged = TRUE;
    return TRUE;
}

BOOL CKQIniFile::SetInt(LPCSTR section, LPCSTR key, int value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    return SetString(section, key, text);
}

BOOL CKQIniFile::DeleteSection(LPCSTR section)
{
    CSectionLock lock(&m_lock);
    KQINISECTION* found = FindSection(section);
    if (!found)
        return TRUE;
    m_sections.erase(std::find_if(m_sections.begin(), m_sections.end(),
                                  [found](const auto& candidate) { return candidate.get() == found; }));
    m_bChanged = TRUE;
    return TRUE;
}

BOOL CKQIniFile::DeleteKey(LPCSTR section, LPCSTR key)
{
    if (!key)
        return FALSE;
    CSectionLock lock(&m_lock);
    m_bChanged = TRUE;
    KQINISECTION* found = FindSection(section);
    if (!found)
        return TRUE;
    auto& keys = found->keys;
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                              [key](const KQINIKEY& entry) { return _stricmp(entry.key.c_str(), key) == 0; }),
               keys.end());
    return TRUE;
}

std::string CKQIniFile::BuildText(bool scrambled) const
{
    std::string text;
    if (scrambled)
        text.append(kScrambleMarker, KQINI_MARKER_SIZE);
    auto writeKeys = [&text](const KQINISECTION& section) {
        for (const KQINIKEY& entry : section.keys) {
            if (!entry.key.empty() && entry.hasValue)
                text += entry.key + "=" + entry.value + "\r\n";
        }
    };
    // The unnamed section has no header, so it must come before the first one.
    for (const auto& section : m_sections) {
        if (!section->named)
            writeKeys(*section);
    }
    for (const auto& section : m_sections) {
        if (!section->named)
            continue;
        text += "\r\n[" + section->name + "]\r\n";
        writeKeys(*section);
    }
    return text;
}

BOOL CKQIniFile::SaveLocked(LPCSTR path, int scramble, LPCSTR key, bool asCopy)
{
    if ((!m_bChanged && !asCopy) || !m_bLoaded) {
        if (!asCopy)
            m_bChanged = FALSE;
        return TRUE;
    }
    LPCSTR target = path ? path : (m_szPath[0] ? m_szPath : nullptr);
    if (!target) {
        TheLog().Printf("【CKQIniFile::Save】no file to save to");
        return FALSE;
    }
    if (m_bDamaged && !asCopy && std::strcmp(target, m_szPath) == 0) {
        TheLog().Printf("【CKQIniFile::Save】%s did not parse when it was read: not written back", target);
        return FALSE;
    }
    const bool scrambled = scramble == SCRAMBLE_AS_PREFERRED ? m_bScrambled != FALSE : scramble != 0;
    std::string text = BuildText(scrambled);
    if (!scrambled && text.compare(0, KQINI_MARKER_SIZE, kScrambleMarker, KQINI_MARKER_SIZE) == 0) {
        // A first key that begins with the marker's bytes would make the plain file read back as
        // a scrambled one; a blank line in front, which the parser skips, keeps it plain.
        TheLog().Printf("【CKQIniFile::Save】first line of %s starts with the scramble marker: blank line put first", target);
        text.insert(0, "\r\n");
    }
    if (scrambled) {
        // Keyed exactly as the parse deciphers, so what is written reads back under the same key.
        const std::string cipherKey = scramble != SCRAMBLE_AS_PREFERRED && key ? key : m_key;
        CKQCryptData cipher;
        cipher.SetKey(reinterpret_cast<const BYTE*>(cipherKey.data()), int(cipherKey.size() * 8));
        cipher.Encrypt(reinterpret_cast<BYTE*>(text.data()) + KQINI_MARKER_SIZE, DWORD(text.size() - KQINI_MARKER_SIZE));
    }
    if (!WriteFileAtomically(target, text)) {
        TheLog().Printf("【CKQIniFile::Save】cannot write %s", target);
        return FALSE;
    }
    if (!asCopy)
        m_bChanged = FALSE;
    return TRUE;
}

BOOL CKQIniFile::Save(LPCSTR path, int scramble, LPCSTR key)
{
    CSectionLock lock(&m_lock);
    return SaveLocked(path, scramble, key, false);
}

BOOL CKQIniFile::SaveCopy(LPCSTR path, BOOL scramble, LPCSTR key)
{
    CSectionLock lock(&m_lock);
    return SaveLocked(path, scramble ? 1 : 0, key, true);
}

void CKQIniFile::Clear()
{
    CSectionLock lock(&m_lock);
    SaveLocked(nullptr, SCRAMBLE_AS_PREFERRED, nullptr, false);
    m_sections.clear();
    m_key.clear();
    m_key.shrink_to_fit();
    m_szPath[0] = '\0';
    m_bLoaded = FALSE;
    m_bDamaged = FALSE;
}
