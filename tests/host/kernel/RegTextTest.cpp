#include "host/kernel/regtext.h"

#include <gtest/gtest.h>

#include <string>

// A key name holding a byte the text gives specially ("\" separates keys, "%" escapes, brackets
// close the line) is written escaped, so the store's file reads back to the same tree.
TEST(RegText, KeyNamesWithSeparatorBytesSurviveAReload)
{
    const std::string text = "[HKEY_LOCAL_MACHINE\\Software\\a%5cb\\c%25d\\e%5df]\n\"v\"=\"1\"\n";
    CRegTextReport report;
    CRegNode top = ParseRegistryText(text, report);
    ASSERT_EQ(report.m_nDamagedLines, 0);
    const std::string written = FormatRegistryText(top);
    CRegTextReport again;
    CRegNode reread = ParseRegistryText(written, again);
    EXPECT_EQ(again.m_nDamagedLines, 0) << written;
    EXPECT_EQ(FormatRegistryText(reread), written);
    const CRegNode* software = reread.FindChild("HKEY_LOCAL_MACHINE");
    ASSERT_NE(software, nullptr);
    software = software->FindChild("Software");
    ASSERT_NE(software, nullptr);
    const CRegNode* first = software->FindChild("a\\b");
    ASSERT_NE(first, nullptr);
    const CRegNode* second = first->FindChild("c%d");
    ASSERT_NE(second, nullptr);
    const CRegNode* third = second->FindChild("e]f");
    ASSERT_NE(third, nullptr);
    ASSERT_EQ(third->Values().size(), 1u);
}
