// The ini parse against a model that reads the text as the class always has: each header is
// compared with every section before it and each key line with every key of its section, without
// regard to ASCII case. Random texts of repeated keys and sections spelt in other cases, with
// double-byte names whose trail bytes are letters (which the comparison takes as they are), must
// give the same sections and keys, in the same order and spelling, with the same values.

#include "odctrl/package/KQIniFile.h"

#include "host/base/gbk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

struct ModelSection {
    bool named = false;
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;  // in order of appearance
};

// The first section of the name (any case) goes on; a key already there keeps its place and its
// spelling and takes the new value.
std::vector<ModelSection> ModelParse(const std::vector<std::string>& lines)
{
    std::vector<ModelSection> sections;
    int current = -1;
    for (const std::string& line : lines) {
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            const std::string name = line.substr(1, line.size() - 2);
            current = -1;
            for (size_t i = 0; i < sections.size() && current < 0; ++i)
                if (sections[i].named && _stricmp(sections[i].name.c_str(), name.c_str()) == 0)
                    current = int(i);
            if (current < 0) {
                sections.push_back(ModelSection{true, name, {}});
                current = int(sections.size()) - 1;
            }
            continue;
        }
        const size_t equals = line.find('=');
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (current < 0) {
            sections.push_back(ModelSection{});
            current = int(sections.size()) - 1;
        }
        bool found = false;
        for (auto& entry : sections[size_t(current)].keys)
            if (!found && _stricmp(entry.first.c_str(), key.c_str()) == 0) {
                entry.second = value;
                found = true;
            }
        if (!found)
            sections[size_t(current)].keys.emplace_back(key, value);
    }
    return sections;
}

// Names drawn from a small pool, each letter in either case: many repeats, and double-byte
// characters whose trail byte is 'A' or 'a' (two different names).
std::string RandomName(std::mt19937& rng, const char* prefix)
{
    static const char* const kStems[] = {"color", "Bk", "x", "\x81\x41", "\x81\x61", "\xB0\xA1z", "id7"};
    std::string name = prefix;
    name += kStems[rng() % 7];
    if (rng() % 2)
        name += kStems[rng() % 7];
    bool trail = false;
    for (char& c : name) {
        const bool lead = !trail && IsDBCSLeadByte(BYTE(c));
        if (!trail && c >= 'a' && c <= 'z' && rng() % 2)
            c = char(c - 'a' + 'A');
        else if (!trail && c >= 'A' && c <= 'Z' && rng() % 2)
            c = char(c - 'A' + 'a');
        trail = lead;
    }
    return name;
}

std::vector<std::string> RandomLines(std::mt19937& rng, int count)
{
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        const uint32_t kind = rng() % 10;
        if (kind == 0)
            lines.push_back("[" + RandomName(rng, "S") + "]");
        else if (kind == 1)
            lines.push_back(rng() % 2 ? "" : "; note");
        else
            lines.push_back(RandomName(rng, "k") + "=" + std::to_string(rng() % 1000));
    }
    return lines;
}

// The double-NUL list split into its names.
std::vector<std::string> Names(const std::vector<char>& buffer, DWORD written)
{
    std::vector<std::string> names;
    for (DWORD at = 0; at < written && buffer[at] != '\0';) {
        names.emplace_back(&buffer[at]);
        at += DWORD(names.back().size() + 1);
    }
    return names;
}

void ExpectSameAsModel(CKQIniFile& ini, const std::vector<ModelSection>& model, const std::string& text)
{
    std::vector<char> buffer(1 << 16);
    std::vector<std::string> named;
    for (const ModelSection& section : model)
        if (section.named)
            named.push_back(section.name);
    EXPECT_EQ(Names(buffer, ini.GetSectionNames(buffer.data(), DWORD(buffer.size()))), named) << text;
    for (const ModelSection& section : model) {
        const char* name = section.named ? section.name.c_str() : nullptr;
        std::vector<std::string> keys;
        for (const auto& entry : section.keys)
            keys.push_back(entry.first);
        EXPECT_EQ(Names(buffer, ini.GetKeyNames(name, buffer.data(), DWORD(buffer.size()))), keys) << text;
        for (const auto& [key, value] : section.keys) {
            char got[64] = {};
            ini.GetString(name, key.c_str(), "<missing>", got, sizeof got);
            EXPECT_EQ(std::string(got), value) << key << " in " << text;
        }
    }
}

}  // namespace

TEST(KQIniFileModel, RepeatedKeysAndSectionsInAnyCaseParseAsTheModelReadsThem)
{
    std::mt19937 rng(20240607);
    for (int round = 0; round < 300; ++round) {
        const std::vector<std::string> lines = RandomLines(rng, 1 + int(rng() % 300));
        std::string text;
        for (const std::string& line : lines)
            text += line + (rng() % 2 ? "\r\n" : "\n");
        CKQIniFile ini;
        ASSERT_TRUE(ini.Parse(reinterpret_cast<const BYTE*>(text.data()), DWORD(text.size()), FALSE));
        ExpectSameAsModel(ini, ModelParse(lines), text);
        if (HasFailure())
            return;
    }
}

// A parse replaces what the object held: a second text's sections and keys are found afresh, not
// merged into those of the first.
TEST(KQIniFileModel, ASecondParseStartsFromNothing)
{
    const std::string first = "k=1\n[A]\nx=1\n[b]\ny=2\n";
    const std::string second = "[B]\nY=3\n[a]\nz=4\nk=5\n";
    CKQIniFile ini;
    ASSERT_TRUE(ini.Parse(reinterpret_cast<const BYTE*>(first.data()), DWORD(first.size()), FALSE));
    ASSERT_TRUE(ini.Parse(reinterpret_cast<const BYTE*>(second.data()), DWORD(second.size()), FALSE));
    ExpectSameAsModel(ini, {{true, "B", {{"Y", "3"}}}, {true, "a", {{"z", "4"}, {"k", "5"}}}}, second);
    char got[8] = {};
    EXPECT_EQ(ini.GetString(nullptr, "k", nullptr, got, sizeof got), 0u);
    EXPECT_EQ(ini.GetString("A", "x", nullptr, got, sizeof got), 0u);
}
