#include "host/kernel/paths.h"
#include "rules/FanJudge.h"
#include "rules/FanTables.h"
#include "rules/MahJongObj.h"

#include "tests/rules/TableTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

namespace {

const std::string kTables = "[Info]\r\nVersion=1301\r\n[mode1]\r\ncolor2=5 -6 7\r\n";

const BYTE* Bytes(const std::string& text)
{
    return reinterpret_cast<const BYTE*>(text.data());
}

} // namespace

TEST_F(TableTest, SetFanTreeStoresAndLoadsTheTables)
{
    CManualClock clock;
    ASSERT_EQ(table.SetFanTree(1301, 0xABCD, Bytes(kTables), int(kTables.size())), 1);
    EXPECT_EQ(dir.Read("fans.dat"), kTables);
    EXPECT_EQ(table.GetFanTablesVersion(), 1301);
    EXPECT_EQ(table.GetFanTablesChecksum(), 0xABCD);
    EXPECT_EQ(table.GetJudge()->GetFanList(1, 2), (std::vector<int>{5, -6, 7}));
    EXPECT_EQ(clock.SleptTotal(), 0u);

    // New tables replace the old ones.
    const std::string next = "[mode0]\r\ncolor0=1\r\n";
    ASSERT_EQ(table.SetFanTree(1302, 7, Bytes(next), int(next.size())), 1);
    EXPECT_EQ(dir.Read("fans.dat"), next);
    EXPECT_TRUE(table.GetJudge()->GetFanList(1, 2).empty());
}

TEST_F(TableTest, SetFanTreeRetriesOnlyAFailedWrite)
{
    CManualClock clock;
    CLogCapture log;
    // Tables without a fan key: written once, refused at once (no pause on the UI thread).
    const std::string infoOnly = "[Info]\r\nVersion=5\r\n";
    EXPECT_EQ(table.SetFanTree(5, 1, Bytes(infoOnly), int(infoOnly.size())), 0);
    EXPECT_EQ(clock.SleptTotal(), 0u);
    EXPECT_TRUE(log.Contains("【CMahJongObj::SetFanTree】fan tables of 19 bytes hold no fan list"));
    EXPECT_FALSE(log.Contains("attempts"));
    EXPECT_EQ(table.GetFanTablesVersion(), 1000);  // still the tables that are loaded

    // A folder where the file should be: the write itself fails, the old state stays.
    ASSERT_EQ(unlink("fans.dat"), 0);
    ASSERT_EQ(mkdir("fans.dat", 0755), 0);
    EXPECT_EQ(table.SetFanTree(1301, 2, Bytes(kTables), int(kTables.size())), 0);
    EXPECT_EQ(clock.SleptTotal(), 9u * kFanTreeRetryMs);
    EXPECT_TRUE(log.Contains("【CMahJongObj::SetFanTree】fan tables not stored after 10 attempts"));
    EXPECT_EQ(table.GetFanTablesChecksum(), 0);
}

TEST_F(TableTest, SetFanTreeRefusesBadLengths)
{
    CManualClock clock;
    CLogCapture log;
    std::string big(size_t(kMaxFanTreeBytes) + 1, ' ');
    EXPECT_EQ(table.SetFanTree(1, 1, Bytes(kTables), -8), 0);
    EXPECT_EQ(table.SetFanTree(1, 1, Bytes(kTables), 0), 0);
    EXPECT_EQ(table.SetFanTree(1, 1, Bytes(big), int(big.size())), 0);
    EXPECT_EQ(table.SetFanTree(1, 1, nullptr, 10), 0);
    EXPECT_TRUE(log.Contains("【CMahJongObj::SetFanTree】refused fan tables of -8 bytes"));
    EXPECT_EQ(clock.SleptTotal(), 0u);
    EXPECT_EQ(GetFileAttributesA("fans.dat"), INVALID_FILE_ATTRIBUTES);

    // A table that was never set up has no judge to load into.
    CMahJongObj bare;
    EXPECT_EQ(bare.SetFanTree(1, 1, Bytes(kTables), int(kTables.size())), 0);
    EXPECT_TRUE(log.Contains("no judge"));
}
