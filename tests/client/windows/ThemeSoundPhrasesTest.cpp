// The quick phrases: the table read from the voice pack, the categories, the recent list and its
// saved form, and the bytes of request 0xB020.

#include "client/windows/ThemeSoundPhrases.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Runs the case in a folder of its own that holds ".\sound\sound00.ini" with the given text.
class PhraseFileTest : public ::testing::Test {
protected:
    // UsePack changes the folder of the whole process, so the old one is kept here for TearDown to
    // return to.
    void SetUp() override { ASSERT_NE(getcwd(m_previous, sizeof(m_previous)), nullptr); }
    // Runs before the fixture's members are destroyed, so the process has left the folder by the
    // time m_dir goes.
    void TearDown() override { ASSERT_EQ(chdir(m_previous), 0); }
    void UsePack(const std::string& ini)
    {
        // The subfolder has to exist before the file is written. The process moves in last,
        // because the pack is found by a path relative to the current folder.
        std::filesystem::create_directories(m_dir.Path() + "/sound");
        m_dir.Write("sound/sound00.ini", ini);
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
    }
    static std::string Phrase(int id, int type, const char* text = "x")
    {
        // Phrase(10002, 1) gives the section [01-10002] with Text=x and Type=1.
        return "[01-" + std::to_string(id) + "]\r\nText=" + text + "\r\nType=" + std::to_string(type) + "\r\n";
    }

private:
    char m_previous[4096] = {};
    CTempDir m_dir;
};

// Keeps the table's order, so comparing the result checks the sorting too.
std::vector<DWORD> Ids(const std::vector<PhraseEntry>& table)
{
    std::vector<DWORD> ids;
    for (const PhraseEntry& e : table)
        ids.push_back(e.id);
    return ids;
}

} // namespace

TEST_F(PhraseFileTest, TableStopsAtTheFirstMissingTypeAndSortsByType)
{
    // The ids are in rising order but their types are 3, 1, 2, 1, 5, so the sorted table must
    // differ from the file. 10002 and 10004 share type 1 and keep their file order.
    UsePack(Phrase(10001, 3, "打得真好") + Phrase(10002, 1) + Phrase(10003, 2) + Phrase(10004, 1) + Phrase(10005, 5) +
            Phrase(10007, 1));
    const std::vector<PhraseEntry> table = LoadPhraseTable(0);
    ASSERT_EQ(table.size(), 5u);  // 10006 is missing, so 10007 is never read
    EXPECT_EQ(Ids(table), (std::vector<DWORD>{10002, 10004, 10003, 10001, 10005}));
    EXPECT_EQ(std::string(ReadPhraseText(10001, 0)), "打得真好");
    // A type of -1 means that the phrase is not there, which is where the table ends.
    EXPECT_EQ(ReadPhraseType(10006, 0), -1);
    EXPECT_EQ(std::string(ReadPhraseText(10006, 0)), "");
    EXPECT_EQ(ReadPhraseType(10001, 1), -1);  // another pack's file does not exist
}

TEST_F(PhraseFileTest, TableHoldsAtMost128Phrases)
{
    std::string ini;
    // Two phrases more than the table takes, with no gap in the ids, so only the limit can end the
    // reading.
    for (int id = 10001; id < 10001 + 130; ++id)
        ini += Phrase(id, 1);
    UsePack(ini);
    EXPECT_EQ(LoadPhraseTable(0).size(), kMaxPhrases);
}

TEST_F(PhraseFileTest, MissingFileGivesAnEmptyTable)
{
    // The pack has no sections at all, so the very first id has no type and the table ends at
    // once.
    UsePack("");
    EXPECT_TRUE(LoadPhraseTable(0).empty());
}

TEST(ThemeSoundPhrases, CategoriesPickTheirRows)
{
    // Sorted by type, as LoadPhraseTable returns it.
    const std::vector<PhraseEntry> table = {{10002, 1}, {10004, 1}, {10003, 2}, {10001, 3}, {10005, 5}};
    const std::vector<DWORD> recent = {10005, 10001};
    // Commands 140 to 144 pick types 1 to 5, 145 picks the whole table and 146 the recent list in
    // its own order. Type 4 has no phrases, and 139 and 147 lie just outside the range; these
    // three give no rows.
    struct Row {
        UINT command;
        std::vector<DWORD> rows;
    } rows[] = {
        {140, {10002, 10004}}, {141, {10003}}, {142, {10001}}, {143, {}}, {144, {10005}},
        {145, {10002, 10004, 10003, 10001, 10005}}, {146, {10005, 10001}}, {147, {}}, {139, {}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(PhrasesOfCategory(table, recent, r.command), r.rows) << r.command;
}

TEST(ThemeSoundPhrases, RecentListMovesRepeatsToTheEndAndDropsTheOldest)
{
    std::vector<DWORD> recent;
    AddRecentPhrase(recent, 10001);
    AddRecentPhrase(recent, 10002);
    // A repeat moves to the end instead of being listed twice.
    AddRecentPhrase(recent, 10001);
    EXPECT_EQ(recent, (std::vector<DWORD>{10002, 10001}));
    recent.clear();
    // Sixteen different ids for fifteen places: 10001 is pushed out and 10002 becomes the oldest.
    for (DWORD id = 10001; id <= 10016; ++id)
        AddRecentPhrase(recent, id);
    ASSERT_EQ(recent.size(), kMaxRecentPhrases);
    EXPECT_EQ(recent.front(), 10002u);
    EXPECT_EQ(recent.back(), 10016u);
}

TEST(ThemeSoundPhrases, SavedListKeepsOnlyPhrasesThatStillExist)
{
    // Accepts every id but 10099, so whatever else is dropped below is refused by the parser
    // itself.
    auto exists = [](DWORD id) { return id != 10099; };
    EXPECT_EQ(ParseRecentPhrases("10001,10099,10003,", exists), (std::vector<DWORD>{10001, 10003}));
    EXPECT_EQ(ParseRecentPhrases("", exists), std::vector<DWORD>{});
    EXPECT_EQ(ParseRecentPhrases(nullptr, exists), std::vector<DWORD>{});
    // The check would accept these, so text that is no number and a negative number must be thrown
    // out before it counts.
    EXPECT_EQ(ParseRecentPhrases("junk,-5,10002,", exists), std::vector<DWORD>{10002});
    // Each id is followed by a comma, the last one too, which is the form the parser reads above.
    EXPECT_EQ(FormatRecentPhrases({10001, 10003}), "10001,10003,");
    // More than 15 saved ids: the newest 15 stay.
    std::string many;
    // Twenty ids, so the first five fall away and 10006 leads.
    for (int id = 10001; id <= 10020; ++id)
        many += std::to_string(id) + ",";
    const std::vector<DWORD> parsed = ParseRecentPhrases(many.c_str(), exists);
    ASSERT_EQ(parsed.size(), kMaxRecentPhrases);
    EXPECT_EQ(parsed.front(), 10006u);
}

TEST(ThemeSoundPhrases, SavedTextStaysWithinItsBound)
{
    // Each id has ten digits and a comma, so the full text would take 4400 bytes.
    std::vector<DWORD> ids(400, 4000000000u);
    const std::string text = FormatRecentPhrases(ids);
    EXPECT_LE(text.size(), kMaxHistoryText - 1);
    // Ending in a comma shows that the text was cut between two ids; half an id would be read back
    // as another number.
    EXPECT_EQ(text.back(), ',');
}

TEST(ThemeSoundPhrases, RequestCarriesSeatNameNumberAndPhrase)
{
    PhraseSpeaker speaker;
    speaker.seat = 6;  // a watcher's launch seat: the chair is seat & 3
    speaker.name = "玩家一号";
    speaker.userNumber = 0x01020304;
    FramePtr request = BuildPhraseRequest(speaker, 10007);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->m_dwId, 0xB020u);
    // Chair 4, name 20, user number 4, a zero 4 and phrase id 4 bytes make 36.
    ASSERT_EQ(request->m_dwLength, 36u);
    // 6 & 3 is 2. The rest of the array starts as zeros, which also checks the padding after the
    // name.
    BYTE expected[36] = {2, 0, 0, 0};
    std::memcpy(expected + 4, "玩家一号", std::strlen("玩家一号"));
    // Numbers go low byte first: 0x01020304 becomes 4, 3, 2, 1, and 10007, which is 0x2717,
    // becomes 0x17, 0x27, 0, 0.
    const BYTE tail[] = {4, 3, 2, 1, 0, 0, 0, 0, 0x17, 0x27, 0, 0};
    std::memcpy(expected + 24, tail, sizeof(tail));
    EXPECT_EQ(std::memcmp(request->Body(), expected, 36), 0);
}

TEST(ThemeSoundPhrases, LongNameIsCutOnACharacterBoundaryWithItsZero)
{
    PhraseSpeaker speaker;
    // The field has 20 bytes and the last must be zero, so one byte is left after the 18, too few
    // for a Chinese character.
    speaker.name = "abcdefghijklmnopqr中文";  // 18 ASCII bytes, then a character that does not fit
    FramePtr request = BuildPhraseRequest(speaker, 10001);
    ASSERT_TRUE(request);
    const char* name = reinterpret_cast<const char*>(request->Body() + 4);
    // The length is bounded by the field, so a name without its zero cannot make the test read on
    // into the next field.
    EXPECT_EQ(std::string(name, strnlen(name, 20)), "abcdefghijklmnopqr");
    // The name starts at byte 4, so byte 23 is the last of its field.
    EXPECT_EQ(request->Body()[23], 0);
}
