// ODSplitString and the parsing of image specs.

#include "odctrl/core/ODImageSpec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The marker text shows which buffers a split left alone, since an empty field would overwrite it
// with "".
struct Fields {
    char f[3][OD_SPEC_FIELD_SIZE];
    Fields()
    {
        for (auto& field : f)
            std::strcpy(field, "untouched");
    }
};

struct SplitCase {
    const char* text;
    int maxFields;
    int expected;
    const char* out[3];
};

// The result counts the fields in the text, not the ones written, so "a,b,c" with room for 2 still
// gives 3. Empty text is one empty field, and a trailing comma adds another.
TEST(SplitStringTest, WritesUpToMaxFieldsAndCountsThemAll)
{
    const SplitCase cases[] = {
        {"a,b,c", 2, 3, {"a", "b", "untouched"}},
        {"a,b,c", 3, 3, {"a", "b", "c"}},
        {"", 3, 1, {"", "untouched", "untouched"}},
        {"a,", 3, 2, {"a", "", "untouched"}},
        {",", 3, 2, {"", "", "untouched"}},
        {"one", 1, 1, {"one", "untouched", "untouched"}},
        {"a,b,c", 0, 0, {"untouched", "untouched", "untouched"}},
        {"x,y", 1, 2, {"x", "untouched", "untouched"}},
    };
    for (const SplitCase& c : cases) {
        Fields fields;
        // All three buffers are passed even when maxFields is smaller, so a write past the limit
        // would show.
        EXPECT_EQ(ODSplitString(',', c.text, c.maxFields, fields.f[0], fields.f[1], fields.f[2]), c.expected)
            << c.text << " / " << c.maxFields;
        for (int i = 0; i < 3; ++i)
            EXPECT_STREQ(fields.f[i], c.out[i]) << c.text << " / " << c.maxFields << " field " << i;
    }
}

TEST(SplitStringTest, ANullTextCountsAsEmpty)
{
    Fields fields;
    EXPECT_EQ(ODSplitString(',', nullptr, 2, fields.f[0], fields.f[1]), 1);
    EXPECT_STREQ(fields.f[0], "");
}

// The cut loses only the rest of that field: the split goes on at the comma and "tail" arrives
// whole.
TEST(SplitStringTest, AFieldLongerThanItsBufferIsCutOnACharacterBoundary)
{
    Fields fields;
    std::string longField(OD_FIELD_MAX + 100, 'q');
    std::string text = longField + ",tail";
    EXPECT_EQ(ODSplitString(',', text.c_str(), 2, fields.f[0], fields.f[1]), 2);
    EXPECT_EQ(std::string(fields.f[0]), std::string(OD_FIELD_MAX, 'q'));
    EXPECT_STREQ(fields.f[1], "tail");

    // One ASCII byte, then double-byte characters: 511 bytes end on a character.
    std::string wide = "a";
    // 1 + 2 * 255 = 511 bytes, so the limit falls between two characters and the field is filled
    // completely.
    while (wide.size() < size_t(OD_FIELD_MAX) + 10)
        wide += "字";
    EXPECT_EQ(ODSplitString(',', wide.c_str(), 1, fields.f[0]), 1);
    EXPECT_EQ(std::strlen(fields.f[0]), size_t(OD_FIELD_MAX));
    EXPECT_EQ(std::string(fields.f[0]), wide.substr(0, OD_FIELD_MAX));

    // Only double-byte characters: the 511th byte would be half of one.
    std::string evenWide;
    // 255 characters make 510 bytes and the next would need 512, so the field ends one byte short
    // of the limit.
    while (evenWide.size() < size_t(OD_FIELD_MAX) + 10)
        evenWide += "字";
    EXPECT_EQ(ODSplitString(',', evenWide.c_str(), 1, fields.f[0]), 1);
    EXPECT_EQ(std::strlen(fields.f[0]), size_t(OD_FIELD_MAX - 1));
}

// After kind and id come key, columns, count, frames and delay. Fields left out get -1 for the
// key, 1 for the three counts and 0 for the delay.
TEST(ImageSpecParseTest, KindsAndDefaults)
{
    ODImageSpec still = ODParseImageSpec("0,12");
    EXPECT_EQ(still.kind, OD_SPEC_THEME_IMAGE);
    EXPECT_EQ(still.id, 12);
    EXPECT_EQ(still.key, -1);
    EXPECT_EQ(still.columns, 1);
    EXPECT_EQ(still.count, 1);
    EXPECT_EQ(still.frames, 1);
    EXPECT_EQ(still.delay, 0);

    ODImageSpec full = ODParseImageSpec("0,12,3,4,5,6,7");
    EXPECT_EQ(full.key, 3);
    EXPECT_EQ(full.columns, 4);
    EXPECT_EQ(full.count, 5);
    EXPECT_EQ(full.frames, 6);
    EXPECT_EQ(full.delay, 7);

    ODImageSpec file = ODParseImageSpec("1, anim.gif ");
    EXPECT_EQ(file.kind, OD_SPEC_ANIMATED_FILE);
    EXPECT_STREQ(file.file, " anim.gif ");  // the image trims the name itself

    // A kind without an id, the kinds 2 and 9, and text that is no number all yield no image.
    for (const char* none : {"", "0", "2,3", "9,1,2", "abc"})
        EXPECT_EQ(ODParseImageSpec(none).kind, OD_SPEC_NONE) << none;
    EXPECT_EQ(ODParseImageSpec(nullptr).kind, OD_SPEC_NONE);
}

}  // namespace
