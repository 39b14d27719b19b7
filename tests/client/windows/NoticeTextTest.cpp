// The notice dialog's text rules: wrapping that never splits a double-byte character, the link
// phrases and their rewriting, the cut of the last visible line, and the OK-action table.

#include "client/windows/NoticeDlg.h"
#include "client/windows/NoticeText.h"

#include "host/base/gbk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Six pixels per byte, as a plain fixed font would measure.
int SixPerByte(const std::string& text)
{
    // The size is in bytes, so a double-byte character measures 12 pixels, twice an ASCII letter.
    return int(text.size()) * 6;
}

// The membership page comes first and the wealth page second; the rewriting table below expects
// them in these roles.
const NoticeLinkPages kPages{"http://member.example.test", "http://wealth.example.test/help.htm"};

} // namespace

TEST(NoticeText, WrappingTable)
{
    struct Case {
        const char* name;
        std::string text;
        int boxWidth;
        int lineBytes;
        // An empty text gives no lines at all, while an empty stretch between two newlines gives
        // an empty line. With 3 bytes a line, only one double-byte character fits and the third
        // byte goes unused. With 1 byte a line, such a character still gets a line to itself,
        // otherwise the wrapping could not advance.
        std::vector<std::string> lines;
    } cases[] = {
        {"fits", "hello", 60, 10, {"hello"}},
        {"newlines cut", "ab\ncd\n\nef", 60, 10, {"ab", "cd", "", "ef"}},
        {"cr dropped", "ab\r\ncd", 60, 10, {"ab", "cd"}},
        {"ascii every n", "abcdefghijkl", 30, 5, {"abcde", "fghij", "kl"}},
        // 4 ASCII then a double-byte character that would straddle byte 5: the cut moves earlier.
        {"double-byte kept whole", "abcd中文", 30, 5, {"abcd", "中文"}},
        {"all double-byte", "一二三四五", 24, 4, {"一二", "三四", "五"}},
        {"odd n with double-byte", "一二三", 18, 3, {"一", "二", "三"}},
        {"one byte per line still moves on", "中a", 5, 1, {"中", "a"}},
        {"empty", "", 60, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WrapNoticeText(c.text, c.boxWidth, c.lineBytes, SixPerByte), c.lines);
    }
}

TEST(NoticeText, NoLineEverEndsInsideACharacter)
{
    std::string text;
    // One-byte and two-byte characters are mixed so that characters start at odd and even offsets
    // alike, and a cut at a fixed byte count would often land inside one.
    for (int i = 0; i < 40; ++i)
        text += (i % 3 == 0) ? "x" : "麻";
    for (int bytes = 1; bytes <= 12; ++bytes) {
        // The box stays one byte wide while the byte limit grows from 1 to 12, so the text is far
        // too wide for it in every round.
        const auto lines = WrapNoticeText(text, 6, bytes, SixPerByte);
        std::string joined;
        for (const std::string& line : lines) {
            // Every line is whole characters: it reads the same after a round through the cutter.
            EXPECT_EQ(line.size(), size_t(GbkFitLength(line.c_str(), line.size())));
            joined += line;
        }
        // The text has no newlines, so the joined lines must give back each byte; a dropped or
        // repeated one shows here.
        EXPECT_EQ(joined, text) << bytes;
    }
}

TEST(NoticeText, LineBytesFromTheBoxAndTheLetterA)
{
    // The box width is divided by the letter's width and rounded down: 236 / 6 gives 39. A box
    // narrower than one letter still gets 1 byte, and a letter width of 0 counts as 1 pixel, so
    // nothing is divided by zero.
    EXPECT_EQ(NoticeLineBytes(236, 6), 39);
    EXPECT_EQ(NoticeLineBytes(260, 7), 37);
    EXPECT_EQ(NoticeLineBytes(3, 6), 1);
    EXPECT_EQ(NoticeLineBytes(100, 0), 100);
}

TEST(NoticeText, LinkPhrases)
{
    EXPECT_TRUE(NoticeHasLink("请看 http://member.example.test 了解", kPages));
    EXPECT_TRUE(NoticeHasLink("若要获得更多的财富值请访问我们", kPages));
    EXPECT_TRUE(NoticeHasLink("对不起，只有会员才能享受这项功能。", kPages));
    // The membership sentence must be there in full: without its last words it is no link phrase.
    EXPECT_FALSE(NoticeHasLink("对不起，只有会员才能享受", kPages));
    EXPECT_FALSE(NoticeHasLink("普通的提示", kPages));
    EXPECT_TRUE(HasWebAddress("见https://a.test"));
    EXPECT_FALSE(HasWebAddress("没有地址 ://"));
    EXPECT_TRUE(StartsWithWebAddress("http://a.test"));
    // Leading spaces are passed over, but any other text before the address makes the answer
    // false, while HasWebAddress finds an address further in.
    EXPECT_TRUE(StartsWithWebAddress(" http://a.test/"));
    EXPECT_FALSE(StartsWithWebAddress("见 http://a.test"));
}

TEST(NoticeText, LinkRewritingTable)
{
    struct Case {
        const char* name;
        std::string text;
        // The full-width colon becomes an ASCII one, and a missing colon is added. The membership
        // page is expected with a space before it and a slash after it. A text lacking either the
        // phrase or an address keeps even its spaces, so the check has to come before any
        // clean-up.
        std::string rewritten;
    } cases[] = {
        {"full-width colon: spaces go, the wealth page on a line of its own",
         "财富不足。 若要获得更多的财富值请访问：http://pay.test",
         "财富不足。若要获得更多的财富值请访问:\nhttp://wealth.example.test/help.htm\nhttp://pay.test"},
        {"ascii colon", "若要获得更多的财富值请访问:\n\nhttp://pay.test",
         "若要获得更多的财富值请访问:\nhttp://wealth.example.test/help.htm\nhttp://pay.test"},
        {"wealth words without a colon", "若要获得更多的财富值请访问 http://x.test",
         "若要获得更多的财富值请访问:\nhttp://wealth.example.test/help.htm\nhttp://x.test"},
        {"membership", "对不起，只有会员才能享受这项功能。如果您想成为会员请访问 http://x.test",
         "对不起，只有会员才能享受这项功能。如果您想成为会员请访问:\n http://member.example.test/\nhttp://x.test"},
        {"no web address: unchanged", "对不起，只有会员才能享受这项功能。 再见", "对不起，只有会员才能享受这项功能。 再见"},
        {"no link phrase: unchanged", "看 http://x.test 吧", "看 http://x.test 吧"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RewriteNoticeLinks(c.text, kPages), c.rewritten);
    }
}

TEST(NoticeText, ReplacingNeverMatchesInsideACharacter)
{
    // "\xB0\xA1" is one character: its trail byte and the next byte are no match.
    EXPECT_EQ(ReplaceNoticeText("\xB0\xA1\xA2", "\xA1\xA2", "X"), "\xB0\xA1\xA2");
    // Here the pair starts on a character boundary, after the whole character B0 A1, so it is
    // replaced.
    EXPECT_EQ(ReplaceNoticeText("\xB0\xA1\xA1\xA2", "\xA1\xA2", "X"), "\xB0\xA1X");
    EXPECT_EQ(ReplaceNoticeText("a b  c", " ", ""), "abc");
    EXPECT_EQ(CollapseBlankLines("a\n\n\nb\n\nc"), "a\nb\nc");
}

TEST(NoticeText, LastVisibleLineLosesFourBytesForTheDots)
{
    // Four bytes go and the four of " ..." come, so a line of 8 bytes stays at 8. A line shorter
    // than four bytes, such as "ab", is left with the dots alone.
    EXPECT_EQ(EllipsizeNoticeLine("abcdefgh"), "abcd ...");
    EXPECT_EQ(EllipsizeNoticeLine("一二三四"), "一二 ...");
    EXPECT_EQ(EllipsizeNoticeLine("a一二三"), "a一 ...");  // never half a character
    EXPECT_EQ(EllipsizeNoticeLine("ab"), " ...");
}

TEST(NoticeOk, ActionTable)
{
    struct Case {
        int style, extra, flag;
        // All three numbers decide together: 64, 0, 1 starts automatic play, but changing the
        // style to 65 or the extra to 5 falls back to Close.
        NoticeOkAction action;
    } cases[] = {
        {64, 0, 1, NoticeOkAction::AutoPlay}, {64, 0, 2, NoticeOkAction::Quit},
        {100, 100, 100, NoticeOkAction::Quit}, {64, 5, 1, NoticeOkAction::Close},
        {64, 0, 0, NoticeOkAction::Close},     {0, 0, 0, NoticeOkAction::Close},
        {100, 100, 0, NoticeOkAction::Close},  {65, 0, 1, NoticeOkAction::Close},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyNoticeOk(c.style, c.extra, c.flag), c.action)
            << c.style << "," << c.extra << "," << c.flag;
}

TEST(NoticeOk, AutomaticPlayRequestBytes)
{
    // Only bit 0x20 matters to the first byte: 0x20 and 0x64 have it and give 0, while 0x00 and
    // 0x44 lack it and give 1.
    for (DWORD status : {0x00u, 0x20u, 0x64u, 0x44u}) {
        FramePtr request = BuildAutoPlayRequest(status, "北风");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->m_dwId, 0x21Bu);
        // The length is asserted first because the comparison below reads 24 bytes of the body.
        ASSERT_EQ(request->m_dwLength, 24u);
        // Starting from zeros also checks the bytes between the flag and the name, and those after
        // the name.
        BYTE expected[24] = {};
        expected[0] = (status & 0x20) ? 0 : 1;
        std::memcpy(expected + 4, "北风", std::strlen("北风"));
        EXPECT_EQ(std::memcmp(request->Body(), expected, 24), 0) << status;
    }
}
