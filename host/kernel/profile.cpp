/*
 * Serves ini settings by loading the file into a list of lines at each lookup or write, so nothing
 * is cached between calls. A lookup finds the section header, scans the lines up to the next
 * header, and passes the result to CopyValue or CopyList, which cut it to the caller's buffer. The
 * integer call goes through the string call. A write edits the line list and puts the whole text
 * back, so comments, blank lines and order survive.
 */
#include "host/kernel/profile.h"

#include "host/base/gbk.h"
#include "host/base/lasterror.h"
#include "host/kernel/paths.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Trim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Strips a pair only when the first and last characters are the same quote mark, so "a' stays as
// it is. The length test keeps a lone quote from counting as both ends.
std::string Unquote(const std::string& value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// One ini file as lines, so a write changes only the lines it must.
class CIniLines {
public:
    // Drops one carriage return before each line feed, so both line-ending styles load alike.
    // "a\n" gives one line, not two, because start is then 2, the size of the text.
    explicit CIniLines(const std::string& text)
    {
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            m_lines.push_back(line);
            start = end + 1;
        }
    }

    // Each line gets CR LF, so the first write also converts a file that had bare line feeds.
    std::string Text() const
    {
        std::string text;
        for (const std::string& line : m_lines)
            text += line + "\r\n";
        return text;
    }

    static bool SectionName(const std::string& line, std::string& name)
    {
        std::string trimmed = Trim(line);
        if (trimmed.size() < 2 || trimmed.front() != '[')
            return false;
        size_t close = trimmed.find(']');
        if (close == std::string::npos)
            return false;
        name = Trim(trimmed.substr(1, close - 1));
        return true;
    }

    // The first "=" splits the line: "a = b=c" gives "a" and "b=c". Quotes stay on the value here;
    // FindKey removes them, Lines does not.
    static bool KeyLine(const std::string& line, std::string& key, std::string& value)
    {
        std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == ';')
            return false;
        size_t eq = trimmed.find('=');
        if (eq == std::string::npos)
            return false;
        key = Trim(trimmed.substr(0, eq));
        value = Trim(trimmed.substr(eq + 1));
        return true;
    }

    std::vector<std::string> Sections() const
    {
        std::vector<std::string> names;
        std::string name;
        for (const std::string& line : m_lines) {
            if (SectionName(line, name))
                names.push_back(name);
        }
        return names;
    }

    // Index of the section's header line, or -1.
    int FindSection(LPCSTR section) const
    {
        std::string name;
        for (size_t i = 0; i < m_lines.size(); ++i) {
            if (SectionName(m_lines[i], name) && _stricmp(name.c_str(), section) == 0)
                return int(i);
        }
        return -1;
    }

    // One past the section's last line.
    size_t SectionEnd(int header) const
    {
        std::string name;
        size_t i = size_t(header) + 1;
        while (i < m_lines.size() && !SectionName(m_lines[i], name))
            ++i;
        return i;
    }

    // Gives the line index, which Set needs, and the value only on request. The first match wins,
    // so a later duplicate of the key is not seen; *value is untouched when the key is missing.
    int FindKey(int header, LPCSTR key, std::string* value = nullptr) const
    {
        std::string name;
        std::string text;
        for (size_t i = size_t(header) + 1; i < SectionEnd(header); ++i) {
            if (KeyLine(m_lines[i], name, text) && _stricmp(name.c_str(), key) == 0) {
                if (value)
                    *value = Unquote(text);
                return int(i);
            }
        }
        return -1;
    }

    std::vector<std::string> Lines(int header, bool keysOnly) const
    {
        std::vector<std::string> result;
        std::string key;
        std::string value;
        for (size_t i = size_t(header) + 1; i < SectionEnd(header); ++i) {
            if (KeyLine(m_lines[i], key, value))
                result.push_back(keysOnly ? key : key + "=" + value);
        }
        return result;
    }

    void Set(LPCSTR section, LPCSTR key, LPCSTR value)
    {
        int header = FindSection(section);
        if (header < 0) {
            // Deleting from a section that does not exist must not create it, so this test comes
            // before the header is added.
            if (key == nullptr || value == nullptr)
                return;
            m_lines.push_back(std::string("[") + section + "]");
            header = int(m_lines.size()) - 1;
        }
        if (key == nullptr) {
            m_lines.erase(m_lines.begin() + header, m_lines.begin() + long(SectionEnd(header)));
            return;
        }
        int line = FindKey(header, key);
        if (value == nullptr) {
            if (line >= 0)
                m_lines.erase(m_lines.begin() + line);
            return;
        }
        std::string text = std::string(key) + "=" + value;
        if (line >= 0) {
            std::string name;
            std::string oldValue;
            KeyLine(m_lines[size_t(line)], name, oldValue);
            m_lines[size_t(line)] = name + "=" + value;  // the file keeps its own spelling of the key
            return;
        }
        // Steps back over blank lines so the new key joins the section's text instead of landing
        // after the gap. With "[A]", "x=1", "", "[B]", end goes from 3 to 2 and the key is
        // inserted at index 2. The bound keeps it below the header when the section is blank.
        size_t end = SectionEnd(header);
        while (end > size_t(header) + 1 && Trim(m_lines[end - 1]).empty())
            --end;
        m_lines.insert(m_lines.begin() + long(end), text);
    }

private:
    std::vector<std::string> m_lines;
};

bool LoadIni(LPCSTR fileName, std::string& text)
{
    return fileName != nullptr && ReadWholeFile(fileName, text);
}

// size must be at least 1, because size - 1 is unsigned and would wrap at 0.
DWORD CopyValue(const std::string& value, LPSTR buffer, DWORD size)
{
    size_t n = GbkFitLength(value.c_str(), size - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = 0;
    return DWORD(n);
}

// Each item followed by a zero, one more zero at the end; cut at the last whole item that fits.
DWORD CopyList(const std::vector<std::string>& items, LPSTR buffer, DWORD size)
{
    if (size < 2) {
        buffer[0] = 0;
        return 0;
    }
    size_t used = 0;
    for (const std::string& item : items) {
        // One byte is held back for the list's final zero. With size 8 and items "abc" and "defg",
        // the first takes 4 bytes and leaves room for 3, so "de" and a zero fill bytes 4 to 6,
        // byte 7 gets the final zero, and 6 is returned.
        if (used + item.size() + 1 > size - 1) {
            size_t room = size - 1 - used;
            size_t n = room > 0 ? GbkFitLength(item.c_str(), room - 1) : 0;
            std::memcpy(buffer + used, item.data(), n);
            buffer[used + n] = 0;
            buffer[size - 1] = 0;
            return size - 2;
        }
        std::memcpy(buffer + used, item.c_str(), item.size() + 1);
        used += item.size() + 1;
    }
    buffer[used] = 0;
    return DWORD(used);
}

} // namespace

DWORD GetPrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR fileName)
{
    if (buffer == nullptr || size == 0)
        return 0;
    std::string text;
    bool loaded = LoadIni(fileName, text);
    CIniLines ini(loaded ? text : std::string());
    if (appName == nullptr)
        return CopyList(ini.Sections(), buffer, size);
    int header = ini.FindSection(appName);
    if (keyName == nullptr)
        return CopyList(header >= 0 ? ini.Lines(header, true) : std::vector<std::string>(), buffer, size);
    std::string value;
    if (header >= 0 && ini.FindKey(header, keyName, &value) >= 0)
        return CopyValue(value, buffer, size);
    std::string fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && fallback.back() == ' ')
        fallback.pop_back();
    // Only the path that returns the default reports the missing file; the list requests above
    // just give an empty list.
    if (!loaded)
        SetLastError(ERROR_FILE_NOT_FOUND);
    return CopyValue(fallback, buffer, size);
}

UINT GetPrivateProfileIntA(LPCSTR appName, LPCSTR keyName, INT defaultValue, LPCSTR fileName)
{
    char value[256];
    // This default tells a missing key from an empty one: the missing key gives defaultValue,
    // while an empty value parses to 0.
    const char* marker = "\x01";
    GetPrivateProfileStringA(appName, keyName, marker, value, sizeof(value), fileName);
    if (std::strcmp(value, marker) == 0)
        return UINT(defaultValue);
    const char* p = value;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // Masking to 32 bits after each digit makes large numbers wrap instead of overflowing:
    // 4294967297 ends as 1. The loops stop at the first character that is not a digit, so "12px"
    // gives 12.
    long long number = 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        for (p += 2; std::isxdigit(BYTE(*p)); ++p)
            number = (number * 16 + (std::isdigit(BYTE(*p)) ? *p - '0' : (std::tolower(*p) - 'a' + 10))) & 0xFFFFFFFF;
    } else {
        for (; std::isdigit(BYTE(*p)); ++p)
            number = (number * 10 + (*p - '0')) & 0xFFFFFFFF;
    }
    return UINT(negative ? -number : number);
}

DWORD GetPrivateProfileSectionA(LPCSTR appName, LPSTR buffer, DWORD size, LPCSTR fileName)
{
    if (buffer == nullptr || size == 0)
        return 0;
    std::string text;
    CIniLines ini(LoadIni(fileName, text) ? text : std::string());
    int header = appName ? ini.FindSection(appName) : -1;
    return CopyList(header >= 0 ? ini.Lines(header, false) : std::vector<std::string>(), buffer, size);
}

// The load result is not tested, so a missing file can be created. The file is written even when
// Set changed nothing, as when the key to delete is absent.
BOOL WritePrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR value, LPCSTR fileName)
{
    if (appName == nullptr || fileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string text;
    LoadIni(fileName, text);
    CIniLines ini(text);
    ini.Set(appName, keyName, value);
    return WriteFileAtomically(fileName, ini.Text()) ? TRUE : FALSE;
}
