// Changes, saving and threads of the ini-file class.

#include "odctrl/package/KQIniFile.h"

#include "tests/odctrl/package/IniScrambler.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// Takes CKQIniFile through parse, edit, save and reload, and compares the bytes on disk with text
// spelt out here or scrambled by the fixture. A text comes in through ParseText, which leaves the
// object without a path, or through LoadFile, which gives it one; that decides whether Clear, the
// destructor and Save without a path can write. The changed flag links the steps: edits set it, a
// successful Save clears it, SaveCopy leaves it alone. An object with pending changes must be
// cleared or destroyed before its file is read back.
const char kKey[] = "PLAYER01";

BOOL ParseText(CKQIniFile& ini, const std::string& text, BOOL scrambled = FALSE, LPCSTR key = nullptr)
{
    return ini.Parse(reinterpret_cast<const BYTE*>(text.data()), DWORD(text.size()), scrambled, key);
}

std::string Value(CKQIniFile& ini, LPCSTR section, LPCSTR key)
{
    char buffer[256] = "<missing>";
    ini.GetString(section, key, "<missing>", buffer, sizeof(buffer));
    return buffer;
}

// A save turns kText into kWritten: the comment and the spaces around '=' go, the repeated k
// leaves one line with its last value, each header gets a blank line before it, and the empty
// section T stays.
const char kText[] = "a=1\r\n[S]\r\nk = v ; note\r\nk=w\r\n[T]\r\n";
const char kWritten[] = "a=1\r\n\r\n[S]\r\nk=w\r\n\r\n[T]\r\n";

class IniSave : public ::testing::Test {
protected:
    std::string File(const char* name) const { return m_dir.File(name); }
    std::string Read(const char* name) const { return m_dir.Read(name); }

    CTempDir m_dir;
};

}  // namespace

TEST_F(IniSave, WrittenTextIsByteExact)
{
    CKQIniFile ini;
    ASSERT_TRUE(ParseText(ini, kText));
    ASSERT_TRUE(ini.SaveCopy(File("plain.ini").c_str(), FALSE));
    EXPECT_EQ(Read("plain.ini"), kWritten);
    ASSERT_TRUE(ini.SaveCopy(File("scrambled.ini").c_str(), TRUE, kKey));
    EXPECT_EQ(Read("scrambled.ini"), fixture::Scramble(kWritten, kKey));
    EXPECT_FALSE(ini.IsChanged()) << "a copy does not touch the changed flag";

    // A 100-byte text: six whole blocks, and the last four bytes only masked.
    CKQIniFile hundred;
    // The rest of the written text takes 11 characters: 2 for the blank line, 5 for the header
    // line, 2 for "k=" and 2 for the last line end.
    const std::string value(100 - 11, 'x');
    ASSERT_TRUE(ParseText(hundred, "[S]\r\nk=" + value));
    ASSERT_TRUE(hundred.SaveCopy(File("hundred.ini").c_str(), TRUE, kKey));
    const std::string written = "\r\n[S]\r\nk=" + value + "\r\n";
    ASSERT_EQ(written.size(), 100u);
    const std::string saved = Read("hundred.ini");
    ASSERT_EQ(saved.size(), 104u);
    EXPECT_EQ(saved, fixture::Scramble(written, kKey));
    // i counts in the text, 4 + i in the file behind the four marker bytes. Six blocks of 16 end
    // at 96, so bytes 96 to 99 are just XORed with 0xEB and the text is not padded.
    for (size_t i = 96; i < 100; ++i)
        EXPECT_EQ(BYTE(saved[4 + i]), BYTE(written[i] ^ 0xEB));
}

// Each case parses under kKey, then saves with its own switch and key. SCRAMBLE_AS_PREFERRED takes
// both form and key from the parse, so OTHERKEY is ignored there. A switch of 0 or 1 overrides the
// preference; with 1, a null key falls back to kKey and a given key is used.
TEST_F(IniSave, MarkerAndCipherGoTogether)
{
    const std::string plainFile = kWritten;
    struct Case {
        BOOL preferScrambled;
        int scramble;
        LPCSTR key;
        std::string expected;
    };
    const Case cases[] = {
        {TRUE, CKQIniFile::SCRAMBLE_AS_PREFERRED, "OTHERKEY", fixture::Scramble(plainFile, kKey)},
        {FALSE, CKQIniFile::SCRAMBLE_AS_PREFERRED, "OTHERKEY", plainFile},
        {TRUE, 0, nullptr, plainFile},
        {FALSE, 1, nullptr, fixture::Scramble(plainFile, kKey)},
        {FALSE, 1, "OTHERKEY", fixture::Scramble(plainFile, "OTHERKEY")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "prefer " << c.preferScrambled << ", switch " << c.scramble);
        CKQIniFile ini;
        ASSERT_TRUE(ParseText(ini, kText, c.preferScrambled, kKey));
        // k is w already, yet setting it still marks the object changed. Without that, the plain
        // case would leave the scrambled out.ini of the case before it in place.
        ASSERT_TRUE(ini.SetString("S", "k", "w"));
        ASSERT_TRUE(ini.Save(File("out.ini").c_str(), c.scramble, c.key));
        EXPECT_EQ(Read("out.ini"), c.expected);
        EXPECT_FALSE(ini.IsChanged());
    }
}

TEST_F(IniSave, ScrambledSavesReadBackUnderTheSameKey)
{
    // "ab" and "" are too short for a key word: both sides fall back alike.
    for (const char* key : {"ab", "", "PLAYER01"}) {
        SCOPED_TRACE(key);
        CKQIniFile ini;
        ASSERT_TRUE(ParseText(ini, kText, TRUE, key));
        ASSERT_TRUE(ini.SaveCopy(File("round.ini").c_str(), TRUE));
        CKQIniFile again;
        ASSERT_TRUE(again.LoadFile(File("round.ini").c_str(), TRUE, key));
        EXPECT_EQ(Value(again, "S", "k"), "w");
        EXPECT_EQ(Value(again, nullptr, "a"), "1");
    }
}

TEST_F(IniSave, SaveNeedsChangesAndAPath)
{
    CKQIniFile ini;
    ASSERT_TRUE(ParseText(ini, kText));
    // With nothing changed Save reports success and creates no file, so TRUE does not prove that
    // anything was written.
    EXPECT_TRUE(ini.Save(File("unchanged.ini").c_str()));
    EXPECT_FALSE(std::filesystem::exists(File("unchanged.ini")));
    ASSERT_TRUE(ini.SetInt("S", "n", -42));
    EXPECT_TRUE(ini.IsChanged());
    EXPECT_FALSE(ini.Save()) << "parsed from a buffer: no file to go back to";
    EXPECT_TRUE(ini.IsChanged());
    EXPECT_FALSE(ini.Save(File("no/such/folder.ini").c_str()));
    EXPECT_TRUE(ini.IsChanged());
    ASSERT_TRUE(ini.Save(File("changed.ini").c_str()));
    EXPECT_FALSE(ini.IsChanged());
    EXPECT_EQ(Read("changed.ini"), "a=1\r\n\r\n[S]\r\nk=w\r\nn=-42\r\n\r\n[T]\r\n");
    ini.Clear();
    EXPECT_FALSE(ini.IsLoaded());
    EXPECT_EQ(Value(ini, "S", "k"), "<missing>");
}

TEST_F(IniSave, LoadFileRemembersThePathAndClearWritesTheOtherFormBack)
{
    m_dir.Write("theme.ini", fixture::Scramble(kWritten, kKey));
    {
        CKQIniFile ini;
        // The file is scrambled and plain is preferred, so the load alone sets the changed flag
        // and Clear writes the plain form to the remembered path.
        ASSERT_TRUE(ini.LoadFile(File("theme.ini").c_str(), FALSE, kKey));
        EXPECT_TRUE(ini.IsChanged());
        EXPECT_EQ(Value(ini, "S", "k"), "w");
        ini.Clear();
    }
    EXPECT_EQ(Read("theme.ini"), kWritten);
    {
        // The destructor saves pending changes too.
        CKQIniFile ini;
        // The inner scope matters: the file is written when ini is destroyed at its end, and the
        // read after it depends on that.
        ASSERT_TRUE(ini.LoadFile(File("theme.ini").c_str(), TRUE, kKey));
        ASSERT_TRUE(ini.DeleteSection("T"));
    }
    EXPECT_EQ(Read("theme.ini"), fixture::Scramble("a=1\r\n\r\n[S]\r\nk=w\r\n", kKey));
}

TEST_F(IniSave, LoadFileFailuresKeepTheContents)
{
    CKQIniFile ini;
    ASSERT_TRUE(ParseText(ini, kText));
    EXPECT_FALSE(ini.LoadFile(File("missing.ini").c_str(), FALSE));
    EXPECT_FALSE(ini.LoadFile(nullptr, FALSE));
    EXPECT_FALSE(ini.LoadFile(m_dir.Path().c_str(), FALSE)) << "a folder is no file";
    EXPECT_EQ(Value(ini, "S", "k"), "w");
    // The last argument lets a missing file be created. This load succeeds, so unlike the failed
    // ones it replaces the contents.
    ASSERT_TRUE(ini.LoadFile(File("created.ini").c_str(), FALSE, nullptr, TRUE));
    EXPECT_TRUE(std::filesystem::exists(File("created.ini")));
    EXPECT_EQ(Value(ini, "S", "k"), "<missing>");
    EXPECT_TRUE(ini.IsLoaded());
    EXPECT_FALSE(ini.IsChanged());
}

TEST_F(IniSave, ChangesAndTheirPlaces)
{
    CKQIniFile ini;
    ASSERT_TRUE(ParseText(ini, "[S]\r\nk=v\r\nm=1\r\n"));
    ASSERT_TRUE(ini.SetString(nullptr, "top", "1"));
    ASSERT_TRUE(ini.SetString("New", "x", "y"));
    ASSERT_TRUE(ini.SetString("s", "K", "replaced"));
    // An empty value is held in memory and reads as empty text, but GetInt takes its default for
    // it and the saved text leaves the line out.
    ASSERT_TRUE(ini.SetString("S", "empty", ""));
    EXPECT_EQ(Value(ini, "S", "empty"), "");
    char buffer[8];
    EXPECT_EQ(ini.GetString("S", "empty", "d", buffer, sizeof(buffer)), 1u);
    EXPECT_EQ(ini.GetInt("S", "empty", 9), 9);
    ASSERT_TRUE(ini.SaveCopy(File("out.ini").c_str(), FALSE));
    EXPECT_EQ(Read("out.ini"), "top=1\r\n\r\n[S]\r\nk=replaced\r\nm=1\r\n\r\n[New]\r\nx=y\r\n");

    EXPECT_TRUE(ini.DeleteKey("S", "M"));
    EXPECT_TRUE(ini.DeleteSection("New"));
    EXPECT_FALSE(ini.DeleteKey("S", nullptr));
    ASSERT_TRUE(ini.SaveCopy(File("out.ini").c_str(), FALSE));
    EXPECT_EQ(Read("out.ini"), "top=1\r\n\r\n[S]\r\nk=replaced\r\n");

    CKQIniFile fresh;
    ASSERT_TRUE(ParseText(fresh, "[S]\nk=v"));
    // Deleting what is not there succeeds in both calls, but only DeleteKey sets the changed flag.
    EXPECT_TRUE(fresh.DeleteSection("none"));
    EXPECT_FALSE(fresh.IsChanged());
    EXPECT_TRUE(fresh.DeleteKey("none", "k"));
    EXPECT_TRUE(fresh.IsChanged());
}

// The refused lines would load back as something else or not at all: ';' starts a comment, '=' in
// a key moves the split, ']' ends a header early, a line break makes a second line, and outer
// spaces are trimmed. A refusal must change nothing, so k and the changed flag are checked after
// all of them.
TEST_F(IniSave, SetStringRefusesLinesThatWouldNotLoadBack)
{
    CKQIniFile ini;
    ASSERT_TRUE(ParseText(ini, "[S]\nk=old"));
    // With "k=" this makes a line of exactly KQINI_MAX_LINE characters. In the header case,
    // KQINI_MAX_LINE - 1 letters and two brackets come to one over the limit.
    const std::string longestValue(KQINI_MAX_LINE - 2, 'v');
    const struct {
        const char* label;
        std::string section;
        std::string key;
        std::string value;
    } refused[] = {
        {"line one over the limit", "S", "k", longestValue + "v"},
        {"header over the limit", std::string(KQINI_MAX_LINE - 1, 'h'), "k", "v"},
        {"line break in a value", "S", "k", "a\r\nb=c"},
        {"line break in a key", "S", "a\nb", "v"},
        {"'=' in a key", "S", "a=b", "v"},
        {"';' in a value", "S", "k", "v;w"},
        {"key opening a header", "S", "[k", "v"},
        {"empty key", "S", "", "v"},
        {"']' in a new section", "A]B", "k", "v"},
        {"empty new section", "", "k", "v"},
        {"space before a value", "S", "k", " v"},
        {"space after a value", "S", "k", "v "},
        {"space after a key", "S", "k ", "v"},
        {"space before a new section", " A", "k", "v"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.label);
        EXPECT_FALSE(ini.SetString(r.section.c_str(), r.key.c_str(), r.value.c_str()));
    }
    EXPECT_FALSE(ini.SetString("S", nullptr, "v"));
    EXPECT_FALSE(ini.SetString("S", "k", nullptr));
    EXPECT_EQ(Value(ini, "S", "k"), "old");
    EXPECT_FALSE(ini.IsChanged());

    // The longest line accepted is written and loads back whole.
    ASSERT_TRUE(ini.SetString("S", "k", longestValue.c_str()));
    ASSERT_TRUE(ini.Save(File("long.ini").c_str()));
    CKQIniFile again;
    ASSERT_TRUE(again.LoadFile(File("long.ini").c_str(), FALSE));
    std::vector<char> buffer(KQINI_MAX_LINE);
    EXPECT_EQ(again.GetString("S", "k", nullptr, buffer.data(), DWORD(buffer.size())), DWORD(longestValue.size()));
    EXPECT_EQ(std::string(buffer.data()), longestValue);
}

// Every single call must see one whole text, never an emptied or half-built object. The string and
// the number are checked apart because a parse may fall between the two calls, so alpha together
// with 2 is accepted. The defaults "" and 0 are in neither text and count as bad.
TEST_F(IniSave, ReadersOnSeveralThreadsWhileOneReparses)
{
    const std::string texts[] = {"[S]\r\nk=alpha\r\nn=1\r\n", fixture::Scramble("[S]\r\nk=beta\r\nn=2\r\n", kKey)};
    CKQIniFile ini;
    ASSERT_TRUE(ParseText(ini, texts[0]));
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::atomic<long> reads{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            char buffer[32];
            char names[16];
            while (!stop.load()) {
                DWORD n = ini.GetString("S", "k", "", buffer, sizeof(buffer));
                const std::string value(buffer, n);
                const int number = ini.GetInt("S", "n", 0);
                const DWORD listed = ini.GetSectionNames(names, sizeof(names));
                if ((value != "alpha" && value != "beta") || (number != 1 && number != 2) ||
                    std::string(names, listed) != std::string("S\0\0", 3))
                    ++bad;
                ++reads;
            }
        });
    }
    for (int i = 0; i < 400; ++i) {
        const std::string& text = texts[i % 2];
        ASSERT_TRUE(ParseText(ini, text, i % 2, kKey));
    }
    // The parses may be over before the readers get going; waiting for 1000 reads makes sure the
    // checks have run before stop ends the loops.
    while (reads.load() < 1000)
        std::this_thread::yield();
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST_F(IniSave, PlainSaveNeverStartsWithTheScrambleMarker)
{
    // A blank first line, then a key whose name begins with the marker's bytes: plain text.
    const std::string markerKey = "\x01\xBE\x02\xED";
    // The leading CR is a blank line that keeps the marker's bytes off the start of the file, so
    // it loads as plain. Blank lines are not kept by a parse, so a save could bring this key to
    // the very front.
    m_dir.Write("user.ini", "\r" + markerKey + "=[\r\n[S]\r\nk=v\r\n");
    {
        CKQIniFile ini;
        ASSERT_TRUE(ini.LoadFile(File("user.ini").c_str(), FALSE));
        EXPECT_EQ(Value(ini, nullptr, markerKey.c_str()), "[");
        ASSERT_TRUE(ini.SetString("S", "k", "w"));
    }
    const std::string saved = Read("user.ini");
    EXPECT_NE(saved.compare(0, markerKey.size(), markerKey), 0) << "a plain save began with the marker";
    for (int round = 0; round < 2; ++round) {
        // Loaded again (and saved again by the destructor) the user's values are all there.
        CKQIniFile ini;
        ASSERT_TRUE(ini.LoadFile(File("user.ini").c_str(), FALSE));
        // Whatever keeps the marker off the front must not count as a change or grow with each
        // load: after two rounds the bytes are still the same.
        EXPECT_FALSE(ini.IsChanged());
        EXPECT_EQ(Value(ini, nullptr, markerKey.c_str()), "[");
        EXPECT_EQ(Value(ini, "S", "k"), "w");
    }
    EXPECT_EQ(Read("user.ini"), saved);
}

TEST_F(IniSave, AFileThatDoesNotParseIsNeverWrittenBack)
{
    // Plain text after the marker's bytes (a plain file taken for a scrambled one): it deciphers
    // to bytes that are no ini text, which must not replace the file, not even after an edit.
    const std::string original = std::string("\x01\xBE\x02\xED") + "name=alice\r\n[Window]\r\nleft=10\r\ntop=20\r\n";
    m_dir.Write("user.ini", original);
    {
        CKQIniFile ini;
        // LoadFile returns TRUE because the file could be read, though its text does not parse.
        // The form found also differs from the plain one preferred, yet the flag stays clear and
        // the destructor writes nothing.
        ASSERT_TRUE(ini.LoadFile(File("user.ini").c_str(), FALSE));
        EXPECT_FALSE(ini.IsChanged());
    }
    EXPECT_EQ(Read("user.ini"), original);
    {
        CKQIniFile ini;
        ASSERT_TRUE(ini.LoadFile(File("user.ini").c_str(), FALSE));
        // The edit itself is accepted; Save refuses to write it, and so must the destructor, since
        // the file is compared after it has run.
        ASSERT_TRUE(ini.SetString("S", "k", "v"));
        EXPECT_FALSE(ini.Save());
    }
    EXPECT_EQ(Read("user.ini"), original);
}
