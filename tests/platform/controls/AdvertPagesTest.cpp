/*
 * Builds advert descriptions as raw bytes, passes them to GetAdvertPageURL and checks the pages
 * and numbers in the returned record. The fixture supplies a share folder with one real page for
 * advert 7, which is also the default number of a description. A page name can therefore resolve
 * to a web address, to that local file or to a fallback page chosen by the first word.
 */
#include "platform/controls/AdvertPages.h"

#include "tests/platform/controls/FakeChatControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

struct CDescription {
    DWORD firstWord = 0;
    DWORD number = 7;
    DWORD word16 = 0;
    DWORD word20 = 0;
    DWORD word28 = 0;
    std::string texts[4];

    // Lays out a zeroed header with the numbers at offsets 8, 12, 16, 20 and 28 and the four text
    // lengths at 32 to 35. The texts follow back to back without terminators, so only the length
    // bytes separate them and none may exceed 255.
    std::string Bytes() const
    {
        std::string bytes(kAdvertHeaderSize, '\0');
        // memcpy writes the value in the machine's byte order and works at any alignment.
        auto put = [&](size_t offset, DWORD value) { std::memcpy(&bytes[offset], &value, 4); };
        put(8, firstWord);
        put(12, number);
        put(16, word16);
        put(20, word20);
        put(28, word28);
        for (int i = 0; i < 4; ++i) {
            bytes[32 + size_t(i)] = char(texts[i].size());
            bytes += texts[i];
        }
        return bytes;
    }
};

class AdvertPagesTest : public ::testing::Test {
protected:
    // The folder name has to match the advert number in the description; a test with another
    // number would not find this file.
    void SetUp() override
    {
        std::filesystem::create_directories(m_share.Path() + "/Advert/7");
        std::ofstream(m_share.Path() + "/Advert/7/ad.htm") << "<title>ad</title>";
    }
    // The description bytes are gone once this returns, so tests can rely only on what the record
    // itself holds.
    std::unique_ptr<AdvertPageRecord> Choose(const CDescription& d, LPCSTR first = nullptr, LPCSTR second = nullptr)
    {
        std::string bytes = d.Bytes();
        return GetAdvertPageURL(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), first, second, nullptr);
    }
    // Fallback pages lie directly in the Advert folder, while an advert's own pages lie in the
    // folder named after its number.
    std::string Fallback(const char* page) const { return "file://" + m_share.Path() + "\\Advert\\" + page; }
    std::string Local(const char* name) const { return "file://" + m_share.Path() + "\\Advert\\7\\" + name; }

    CShareFolder m_share;
};

TEST_F(AdvertPagesTest, PagesAreWebLocalOrFallback)
{
    CDescription d;
    d.firstWord = 1004;
    // Web addresses are put in lower case, and %1 stays because this call gives no texts to
    // insert.
    d.texts[0] = "HTTP://Ads.Example/Show.htm?u=%1";
    d.texts[1] = "AD.HTM";
    d.texts[2] = "ad.htm?from=table  ";  // the query and trailing blanks do not count for the file
    d.texts[3] = "说明文字";
    auto record = Choose(d);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->szPage[0], "http://ads.example/show.htm?u=%1");
    EXPECT_EQ(std::string(record->szPage[1]), Local("ad.htm"));
    // The query and the blanks are ignored when looking for the file but kept in the resulting
    // address.
    EXPECT_EQ(std::string(record->szPage[2]), Local("ad.htm?from=table  "));
    EXPECT_STREQ(record->szText, "说明文字");
    EXPECT_EQ(record->dwFirstWord, 1004u);
    EXPECT_EQ(record->dwAdvertNumber, 7u);
}

TEST_F(AdvertPagesTest, MissingFileTakesTheFallbackOfTheFirstWord)
{
    struct Case {
        DWORD firstWord;
        const char* page;
    } cases[] = {
        {1003, "default_hzh.htm"}, {1009, "default_hzh.htm"}, {1004, "warning60.htm"},
        {1006, "exitad.htm"},      {1007, "exdlgad.htm"},     {5, "gg.htm"},
    };
    for (const Case& c : cases) {
        CDescription d;
        d.firstWord = c.firstWord;
        d.texts[0] = "missing.htm";
        // An existing file name inside the query must not make the page count as found.
        d.texts[1] = "missing.htm?ad.htm";
        auto record = Choose(d);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(std::string(record->szPage[0]), Fallback(c.page)) << c.firstWord;
        EXPECT_EQ(std::string(record->szPage[1]), Fallback(c.page)) << c.firstWord;
        EXPECT_STREQ(record->szPage[2], "") << "an empty third name stays empty";
    }
}

TEST_F(AdvertPagesTest, EmptyFirstNameTakesTheFallbackOnlyForSmallFirstWords)
{
    CDescription d;
    // 2 is the last first word that gives an empty name the fallback; with 3 the name stays empty.
    d.firstWord = 2;
    auto record = Choose(d);
    EXPECT_EQ(std::string(record->szPage[0]), Fallback("gg.htm"));
    d.firstWord = 3;
    record = Choose(d);
    EXPECT_STREQ(record->szPage[0], "");
    // With a page override the empty name stays empty.
    d.firstWord = 1;
    std::string bytes = d.Bytes();
    record = GetAdvertPageURL(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), nullptr, nullptr, "x.htm");
    EXPECT_STREQ(record->szPage[0], "");
}

TEST_F(AdvertPagesTest, SubstitutesOnlyWhenBothTextsAreGiven)
{
    CDescription d;
    d.texts[0] = "http://a/?n=%1&m=%2";
    // The reversed order shows that the markers are matched by number and not by position.
    d.texts[1] = "http://b/%2%1";
    auto both = Choose(d, "东风", "bob");
    EXPECT_STREQ(both->szPage[0], "http://a/?n=东风&m=bob");
    EXPECT_STREQ(both->szPage[1], "http://b/bob东风");
    auto one = Choose(d, "东风", nullptr);
    EXPECT_STREQ(one->szPage[0], "http://a/?n=%1&m=%2");
    // An empty second text counts as not given, so neither marker is replaced.
    auto empty = Choose(d, "东风", "");
    EXPECT_STREQ(empty->szPage[1], "http://b/%2%1");
}

TEST_F(AdvertPagesTest, NumericFieldsSplitIntoHighAndLowHalves)
{
    CDescription d;
    d.firstWord = 1006;
    d.number = 0x01020304;
    d.word16 = 0x00050006;
    d.word20 = 0xFFFF0001;
    d.word28 = 0x12345678;
    auto record = Choose(d);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->dwAdvertNumber, 0x01020304u);
    // The high half comes first: 0x00050006 gives 5 and then 6.
    EXPECT_EQ(record->wSplit16[0], 5);
    EXPECT_EQ(record->wSplit16[1], 6);
    EXPECT_EQ(record->wSplit20[0], 0xFFFF);
    EXPECT_EQ(record->wSplit20[1], 1);
    EXPECT_EQ(record->wSplit28[0], 0x1234);
    EXPECT_EQ(record->wSplit28[1], 0x5678);
}

TEST_F(AdvertPagesTest, LengthsPastTheDescriptionAreRefused)
{
    EXPECT_EQ(GetAdvertPageURL(nullptr, 100, nullptr, nullptr, nullptr), nullptr);
    CDescription d;
    d.texts[0] = "ad.htm";
    d.texts[3] = "text";
    std::string bytes = d.Bytes();
    const BYTE* data = reinterpret_cast<const BYTE*>(bytes.data());
    // The fourth length byte still promises 4 characters, but only 3 are left.
    EXPECT_EQ(GetAdvertPageURL(data, bytes.size() - 1, nullptr, nullptr, nullptr), nullptr);
    // 35 bytes end just before the fourth length byte, at offset 35.
    EXPECT_EQ(GetAdvertPageURL(data, 35, nullptr, nullptr, nullptr), nullptr);
    EXPECT_NE(GetAdvertPageURL(data, bytes.size(), nullptr, nullptr, nullptr), nullptr);
}

TEST_F(AdvertPagesTest, LongPagesAreBoundedTo256Bytes)
{
    CDescription d;
    // The page has 9 + 240 = 249 characters before the marker, and the inserted name would bring
    // it to 499. It is cut to 255 plus the terminator.
    d.texts[0] = "http://x/" + std::string(240, 'a') + "%1";
    // 255 is the largest size a length byte can state, and it still fits whole in the record.
    d.texts[3] = std::string(255, 'z');
    std::string longName(250, 'n');
    auto record = Choose(d, longName.c_str(), "y");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::strlen(record->szPage[0]), 255u);
    EXPECT_EQ(std::strlen(record->szText), 255u);
}

}  // namespace
