#include "host/base/gbk.h"

#include <gtest/gtest.h>

TEST(Gbk, LeadByteRange)
{
    EXPECT_FALSE(IsDBCSLeadByte(0x80));
    EXPECT_TRUE(IsDBCSLeadByte(0x81));
    EXPECT_TRUE(IsDBCSLeadByte(0xFE));
    EXPECT_FALSE(IsDBCSLeadByte(0xFF));
    EXPECT_FALSE(IsDBCSLeadByte('A'));
    // A literal in the source is GBK at run time.
    const char* text = "中";
    EXPECT_TRUE(IsDBCSLeadByte(BYTE(text[0])));
    EXPECT_EQ(BYTE(text[0]), 0xD6);
}
