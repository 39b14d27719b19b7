/*
 * Checks checksums over text against fixed values, and the helpers that read and write fields of a
 * binary record. The sums come in 32-bit and 16-bit widths, keyed and plain, with variants that
 * upper-case the text first. The field helpers return the position after the field, or null when
 * it does not fit, so each call continues where the last one ended.
 */
#include "platform/util/BinaryFields.h"
#include "platform/util/Checksum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

TEST(Checksum, KeyedAndPlainSums)
{
    struct Case {
        const char* text;
        DWORD value;
    };
    // Text shorter than one word gives its bytes as a number, first byte highest: "abc" is
    // 0x616263.
    const Case keyed32[] = {{"", 0}, {"abc", 0x616263}, {"abcd", 0x7396B9DC}, {"abcdefgh", 0x4F7587AD},
                            {"abcdefghij", 0x4F75F117}};
    for (const Case& c : keyed32)
        EXPECT_EQ(Checksum32(c.text, std::strlen(c.text)), c.value) << c.text;
    const Case keyed16[] = {{"", 0}, {"abc", 0xB83D}, {"abcd", 0xCD6B}, {"abcdef", 0x0D8F}};
    for (const Case& c : keyed16)
        EXPECT_EQ(Checksum16(c.text, std::strlen(c.text)), c.value) << c.text;
    // Words are read with the first byte highest, and a rest shorter than a word is added as a
    // small number: the "e" of "abcde" adds 0x65, not 0x65000000.
    const Case plain32[] = {{"", 0}, {"abcde", 0x61626364 + 0x65}, {"abcdefgh", 0x61626364u + 0x65666768u}};
    for (const Case& c : plain32)
        EXPECT_EQ(WordSum32(c.text, std::strlen(c.text)), c.value) << c.text;
    const Case plain16[] = {{"", 0}, {"abc", 0x6162 + 0x63}, {"abcd", 0x6162 + 0x6364}};
    for (const Case& c : plain16)
        EXPECT_EQ(WordSum16Text(c.text), c.value) << c.text;

    EXPECT_EQ(Checksum32Text("abcd"), 0x7396B9DCu);
    EXPECT_EQ(Checksum32TextUpper("abCd"), Checksum32Text("ABCD"));
    EXPECT_EQ(Checksum16TextUpper("abc"), Checksum16Text("ABC"));
    EXPECT_EQ(WordSum32TextUpper("ab"), WordSum32Text("AB"));
    // Only ASCII letters outside double-byte characters are upper-cased.
    EXPECT_EQ(Checksum32TextUpper("\x95" "a"), Checksum32Text("\x95" "a"));
}

TEST(BinaryFields, BoundedCursor)
{
    BYTE record[12];
    BYTE* end = record + sizeof(record);
    BYTE* p = WriteU32Field(record, end, 0x11223344);
    p = CopyTextField(p, end, "abc");
    // 4 bytes for the number and 4 for "abc" with its zero, which leaves 4 of the 12.
    ASSERT_EQ(p, record + 8);
    EXPECT_EQ(CopyTextField(p, end, "four"), nullptr);  // 5 bytes do not fit in 4
    p = WriteBytesField(p, end, "wxyz", 4);
    // A field may end exactly at the end of the record; only the next write fails.
    ASSERT_EQ(p, end);
    EXPECT_EQ(WriteU32Field(p, end, 1), nullptr);
    DWORD value = 0;
    const BYTE* r = ReadU32Field(record, end, &value);
    EXPECT_EQ(value, 0x11223344u);
    EXPECT_STREQ(reinterpret_cast<const char*>(r), "abc");
    // Three bytes are left and the field needs four.
    EXPECT_EQ(ReadU32Field(end - 3, end, &value), nullptr);

    std::vector<DWORD> values = {5, 0xFFFFFFFF, 0, 7};
    std::qsort(values.data(), values.size(), sizeof(DWORD), CompareU32Ascending);
    // 0xFFFFFFFF comes last, so the values are compared as unsigned; as a signed number it would
    // be -1 and come first.
    EXPECT_EQ(values, (std::vector<DWORD>{0, 5, 7, 0xFFFFFFFF}));
    std::qsort(values.data(), values.size(), sizeof(DWORD), CompareU32Descending);
    EXPECT_EQ(values, (std::vector<DWORD>{0xFFFFFFFF, 7, 5, 0}));
}
