/*
 * Checks how markup is cut into text runs and tags, how a tag's text splits into name and
 * attributes, and how letters change case. The token cases pass through preprocessing and then the
 * tokenizer, with no renderer. The last two tests measure and draw through the fixture instead,
 * where a line of text is 8 pixels per character wide and 16 high, with 1 added to each total.
 */
#include "uikit/richtext/HtmlTokenizer.h"

#include "RichTextFixture.h"

#include <vector>

namespace {

// The chunk as the renderer reads it: text runs and tag texts in order.
std::vector<std::string> Capture(const std::string& markup, bool convert = true)
{
    // The body tags are added after preprocessing, so that step never sees them, and the expected
    // lists start and end with them.
    std::string text = "<body>" + HtmlText::Preprocess(markup, convert) + "</body>";
    std::vector<std::string> out;
    HtmlText::CTokenizer tokens(text);
    HtmlText::Token t;
    while (tokens.Next(&t)) {
        // The two checks are independent: a token that carries both a run and a tag gives two
        // entries, the run first.
        if (!t.run.empty())
            out.push_back("text:" + t.run);
        if (!t.tag.empty())
            out.push_back("tag:" + t.tag);
    }
    return out;
}

using List = std::vector<std::string>;

TEST(HtmlTokenizer, TokenTable)
{
    // "&amp;lt;" ends as "<" because the ampersand it yields joins "lt;" and is decoded again.
    struct Case {
        const char* markup;
        List want;
    } cases[] = {
        {"a<<b", {"tag:body", "text:a<b", "tag:/body"}},
        {"&lt;b&gt;x", {"tag:body", "text:<b>x", "tag:/body"}},
        {"&amp;lt;", {"tag:body", "text:<", "tag:/body"}},
        {"<B>x</B>", {"tag:body", "tag:B", "text:x", "tag:/B", "tag:/body"}},
        {"x</b>", {"tag:body", "text:x", "tag:/b", "tag:/body"}},
        // No ">" further on: the "<" vanishes and the rest is text.
        {"a<b x", {"tag:body", "text:a", "text:b x", "tag:/body"}},
        {"a<>b", {"tag:body", "text:a", "text:>b", "tag:/body"}},
        {"&quot;&nbsp;&euro;&copy;", {"tag:body", "text:\" \x80?", "tag:/body"}},
        {"a\r\nb\tc", {"tag:body", "text:a", "tag:br", "text:b", "tag:t", "text:c", "tag:/body"}},
        {"", {"tag:body", "tag:/body"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Capture(c.markup), c.want) << c.markup;
    // Without conversion the line break and the tab are dropped and leave neither a tag nor a
    // space.
    EXPECT_EQ(Capture("a\nb\tc", false), (List{"tag:body", "text:abc", "tag:/body"}));
}

TEST(HtmlTokenizer, TagNamesAndAttributes)
{
    // An equals sign ends the name but stays with the attributes; spaces after the name are
    // dropped.
    struct Case {
        const char* tag;
        const char* name;
        const char* attributes;
        bool closing;
    } cases[] = {
        {"br=3", "br", "=3", false},  {"br 3", "br", "3", false},   {"/font", "font", "", true},
        {"a  href=x", "a", "href=x", false}, {"hr", "hr", "", false},
    };
    for (const Case& c : cases) {
        HtmlText::TagParts parts = HtmlText::SplitTag(c.tag);
        EXPECT_EQ(parts.name, c.name) << c.tag;
        EXPECT_EQ(parts.attributes, c.attributes) << c.tag;
        EXPECT_EQ(parts.closing, c.closing) << c.tag;
    }
    auto attrs = HtmlText::ParseAttributes("href=\"a b\" msg='c' n = 5 flag  size=7");
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(attrs, (Pairs{{"href", "a b"}, {"msg", "c"}, {"n", "5"}, {"flag", ""}, {"size", "7"}}));
}

TEST(HtmlTokenizer, TransformsTouchAsciiOnlyAndKeepDoubleByteCharacters)
{
    // The trail byte 0x61 ("a") of a double-byte character is not a letter to change.
    std::string mixed = "ab \x81\x61x yZ";
    // Mode 1 raises, mode 2 lowers, and mode 3 raises the first letter of a word and lowers the
    // rest.
    EXPECT_EQ(HtmlText::Transform(mixed, 1), "AB \x81\x61X YZ");
    EXPECT_EQ(HtmlText::Transform(mixed, 2), "ab \x81\x61x yz");
    EXPECT_EQ(HtmlText::Transform("hello wORLD", 3), "Hello World");
    // The "<<" at offset 0 is an escaped bracket, so the "table" behind it is no tag and the match
    // is at 8.
    EXPECT_EQ(HtmlText::FindTag("<<table <table", "table", 0), 8u);
}

TEST_F(RichTextTest, UnknownTagsAndEmptyTextMeasureNothingAndDrawNothing)
{
    for (const char* markup : {"", "<foo><bar x=1></foo>", "<B></B>"}) {
        SIZE size = Measure(markup);
        // The fixture starts the size at -1, so a zero was written by Measure.
        EXPECT_EQ(size.cx, 0) << markup;
        EXPECT_EQ(size.cy, 0) << markup;
        Draw(0, 0, 100, 100);
        EXPECT_EQ(InkCount(), 0) << markup;
    }
}

TEST_F(RichTextTest, TagNamesAreCaseSensitiveAndUnmatchedClosesChangeNothing)
{
    // Two lines: 2 x 16 + 1.
    EXPECT_EQ(Measure("a<br>b").cy, 33);
    EXPECT_EQ(Measure("a<BR>b").cy, 17);  // not a break: the tag vanishes
    EXPECT_EQ(Measure("a<BR>b").cx, 17);
    EXPECT_EQ(Measure("</b></i>ab").cx, 17);
    // An escaped tag draws its three characters.
    EXPECT_EQ(Measure("&lt;b&gt;").cx, 3 * 8 + 1);
    EXPECT_EQ(Measure("<<b>").cx, 3 * 8 + 1);
}

}  // namespace
