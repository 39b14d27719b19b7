// CKQIniFile, plain and scrambled: the fuzzer's text is parsed, edited, saved in either form and
// loaded back, and what was saved must read back exactly; a file that did not parse must not be
// written back.

#include "fuzz/support/FuzzSupport.h"
#include "odctrl/package/KQIniFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

using Contents = std::map<std::string, std::map<std::string, std::string>>;

std::vector<std::string> SplitList(const std::vector<char>& buffer, DWORD length)
{
    std::vector<std::string> names;
    for (DWORD at = 0; at < length && buffer[at] != '\0';) {
        names.emplace_back(&buffer[at]);
        at += DWORD(names.back().size()) + 1;
    }
    return names;
}

Contents Snapshot(CKQIniFile& ini)
{
    Contents contents;
    std::vector<char> sections(1 << 20);
    std::vector<char> keys(1 << 20);
    std::vector<char> value(KQINI_MAX_LINE + 2);
    DWORD length = ini.GetSectionNames(sections.data(), DWORD(sections.size()));
    std::vector<std::string> names = SplitList(sections, length);
    names.insert(names.begin(), std::string());  // the unnamed section
    for (const std::string& name : names) {
        LPCSTR section = name.empty() ? nullptr : name.c_str();
        DWORD keyLength = ini.GetKeyNames(section, keys.data(), DWORD(keys.size()));
        for (const std::string& key : SplitList(keys, keyLength)) {
            // A key set to an empty text has no value and is not written out.
            ini.GetString(section, key.c_str(), "", value.data(), DWORD(value.size()));
            if (value[0] != '\0')
                contents[name][key] = value.data();
        }
    }
    return contents;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    static const std::string path = FuzzScratchPath("fuzz.ini");
    static const std::string copyPath = FuzzScratchPath("fuzz-copy.ini");
    CFuzzInput input(data, size);
    const BOOL scrambled = input.Bool();
    const bool saveScrambled = input.Bool();
    std::string key = input.Text(40);
    LPCSTR keyText = key.empty() ? nullptr : key.c_str();
    std::string section = input.Text(32);
    std::string name = input.Text(32);
    std::string value = input.Text(64);
    std::vector<uint8_t> text = input.Rest();

    // A file that does not parse, or parses into nothing it can write back, stays as it was.
    FuzzWriteFile(path, text.data(), text.size());
    bool parsed;
    {
        CKQIniFile ini;
        parsed = ini.LoadFile(path.c_str(), scrambled, keyText) != FALSE;
        char buffer[64];
        ini.GetString(section.c_str(), name.c_str(), "default", buffer, sizeof(buffer));
        ini.GetInt(section.empty() ? nullptr : section.c_str(), name.c_str(), 7);
    }
    if (!parsed && FuzzReadFile(path) != text)
        std::abort();

    // Save and reload: what was written reads back as it was.
    CKQIniFile ini;
    if (!ini.Parse(text.data(), DWORD(text.size()), scrambled, keyText))
        return 0;
    ini.SetString(section.empty() ? nullptr : section.c_str(), name.c_str(), value.c_str());
    Contents before = Snapshot(ini);
    std::remove(copyPath.c_str());
    if (!ini.SaveCopy(copyPath.c_str(), saveScrambled, keyText))
        return 0;
    CKQIniFile reloaded;
    if (!reloaded.LoadFile(copyPath.c_str(), saveScrambled, keyText))
        std::abort();  // a saved file always loads
    if (Snapshot(reloaded) != before)
        std::abort();
    return 0;
}
