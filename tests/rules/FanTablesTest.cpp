/*
 * Checks how fan lists are parsed and loaded from a text file, and which settings a CFanJudge
 * keeps. The file tests write fans.dat through the fixture, load it with Init or LoadFanTables and
 * read lists back by mode and colour. Version and checksum are read from the file by name, without
 * a judge.
 */
#include "rules/FanJudge.h"
#include "rules/FanTables.h"

#include "tests/support/LogCapture.h"
#include "tests/support/WorkingFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

using WorkingFolder = CWorkingFolderTest;

TEST(FanTables, ParsesBlankSeparatedIntegers)
{
    // A plus sign is accepted, a word that is no number gives 0, and letters after digits are
    // dropped, so "+6 x 7z" yields 6, 0, 7.
    struct Case { const char* text; std::vector<int> expected; } cases[] = {
        {"12  7 -1", {12, 7, -1}},
        {"", {}},
        {"   ", {}},
        {"\t5\t+6 x 7z", {5, 6, 0, 7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseFanList(c.text), c.expected) << c.text;
}

TEST_F(WorkingFolder, LoadsListsByModeAndColour)
{
    dir.Write("fans.dat", "[Info]\r\nVersion=1203\r\n[mode2]\r\ncolor3=12  7 -1\r\n[mode8]\r\ncolor5=4\r\n");
    CFanJudge judge(1);
    ASSERT_EQ(judge.Init(), 1);
    // A code holds suit, rank and a low digit F: kind 26 is suit 2 rank 8, and kind 30 is the
    // fourth wind, suit 3 rank 3.
    EXPECT_EQ(judge.GetKind(0).code, 0x00Fu);
    EXPECT_EQ(judge.GetKind(26).code, 0x28Fu);
    EXPECT_EQ(judge.GetKind(30).code, 0x33Fu);
    EXPECT_EQ(judge.GetKind(33).code, 0x42Fu);
    EXPECT_EQ(judge.GetFanList(2, 3), (std::vector<int>{12, 7, -1}));
    EXPECT_EQ(judge.GetFanList(8, 5), (std::vector<int>{4}));
    EXPECT_TRUE(judge.GetFanList(0, 0).empty());
    EXPECT_EQ(ReadFanTablesVersion(kFanTablesFile), 1203);

    // A reload replaces the lists.
    dir.Write("fans.dat", "[mode2]\r\ncolor3=1\r\n");
    EXPECT_EQ(judge.LoadFanTables(kFanTablesFile), 1);
    EXPECT_EQ(judge.GetFanList(2, 3), (std::vector<int>{1}));
    EXPECT_TRUE(judge.GetFanList(8, 5).empty());
}

TEST_F(WorkingFolder, OnlyInfoOrNoFileLoadsNothing)
{
    dir.Write("fans.dat", "[Info]\r\nVersion=1\r\n");
    CFanJudge judge(1);
    EXPECT_EQ(judge.LoadFanTables(kFanTablesFile), 0);
    unlink("fans.dat");
    EXPECT_EQ(judge.LoadFanTables(kFanTablesFile), 0);
    // With no file to read, the version falls back to 1000.
    EXPECT_EQ(ReadFanTablesVersion(kFanTablesFile), 1000);
    // Set-up still succeeds: the server sends the tables later.
    CLogCapture log;
    EXPECT_EQ(judge.Init(), 1);
    EXPECT_TRUE(log.Contains("【CFanJudge::Init】"));
}

TEST_F(WorkingFolder, ChecksumSumsSignedBytes)
{
    dir.Write("fans.dat", std::string("\x41\x80\xFF", 3));
    // Bytes count as signed chars: 65 - 128 - 1 = -64.
    EXPECT_EQ(ComputeFanTablesChecksum(kFanTablesFile), -64);
    dir.Write("fans.dat", std::string(3000, '\x01'));
    EXPECT_EQ(ComputeFanTablesChecksum(kFanTablesFile), 3000);
    dir.Write("fans.dat", "");
    EXPECT_EQ(ComputeFanTablesChecksum(kFanTablesFile), 0);
    EXPECT_EQ(ComputeFanTablesChecksum("missing.dat"), 0);
}

TEST(FanJudge, SetUpDefaultsAndSetters)
{
    CFanJudge judge(1);
    EXPECT_EQ(judge.GetRuleMode(), 1);
    EXPECT_EQ(judge.GetGameMode(), 2);
    EXPECT_EQ(judge.GetWildcard(), kNoWildcardMatch);
    EXPECT_FALSE(judge.IsWildcardCode(0x111));

    judge.SetGameMode(1, 7);
    const LONG values[kFanRuleCount] = {2, 2, 2, 4, 3, 1, 2, 1};
    for (int i = 0; i < kFanRuleCount; ++i)
        EXPECT_EQ(judge.GetFanRule(i).value, values[i]) << i;
    EXPECT_EQ(judge.GetOption(), 7);
    // The second argument replaces the option, so 7 becomes 1.
    judge.SetRuleMode(2, 1);  // the rule mode keeps the game mode and its fan values
    EXPECT_EQ(judge.GetRuleMode(), 2);
    EXPECT_EQ(judge.GetOption(), 1);
    EXPECT_EQ(judge.GetGameMode(), 1);
    EXPECT_EQ(judge.GetFanRule(3).value, 4);

    judge.SetWildcard(0x131);
    // The low digit is ignored when matching: 0x131 and 0x134 share suit 1 rank 3, while 0x140 is
    // rank 4.
    EXPECT_TRUE(judge.IsWildcardCode(0x134));
    EXPECT_FALSE(judge.IsWildcardCode(0x130 + 0x10));
    EXPECT_FALSE(judge.IsWildcardCode(0));
    EXPECT_TRUE(judge.IsWildcardKind(1, 3));
    EXPECT_FALSE(judge.IsWildcardKind(3, 1));
    // Zero turns wildcards off again.
    judge.SetWildcard(0);
    EXPECT_FALSE(judge.IsWildcardCode(0x134));
}
