#include "uikit/skin/HyperLinkText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Units written as: plain text as it is, "|" for a break, "[shown>target]" for a link.
std::string Describe(const std::string& text)
{
    std::string out;
    for (const CHyperTextUnit& unit : SplitHyperText(text)) {
        const std::string shown = text.substr(unit.start, unit.length);
        if (unit.kind == CHyperTextUnit::kBreak)
            out += "|";
        else if (unit.kind == CHyperTextUnit::kLink)
            out += "[" + shown + ">" + unit.target + "]";
        else
            out += shown;
    }
    return out;
}

}  // namespace

TEST(HyperLinkText, SplitsPlainTextBreaksAddressesAndAnchors)
{
    struct Row {
        std::string text, units;
    };
    const std::vector<Row> rows = {
        // A bare address ends before a comma, a blank, a parenthesis or a Chinese character.
        {"见www.x.com,谢谢", "见[www.x.com>www.x.com],谢谢"},
        {"(HTTP://X.CN/a?b=1) ok", "([HTTP://X.CN/a?b=1>HTTP://X.CN/a?b=1]) ok"},
        {"www.x.com中文", "[www.x.com>www.x.com]中文"},
        {"www.x.com\r\nnext", "[www.x.com>www.x.com]|next"},
        {"https://x.cn", "https://x.cn"},  // only "www." and "http://" start an address
        // An anchor shows its own text and keeps its address; "</a>" is never shown.
        {"<A href=\"http://a.cn/p?q=1\">点这里</a>!", "[点这里>http://a.cn/p?q=1]!"},
        {"<a HREF=\"www.b.cn\">B</A>", "[B>www.b.cn]"},
        {"<A href=\"www.c.cn\"></a>x", "[www.c.cn>www.c.cn]x"},
        {"<A href=\"ftp://d.cn\">D</a>", "<A href=\"ftp://d.cn\">D"},
        {"<A href=\"www.e.cn", "<A href=\"[www.e.cn>www.e.cn]"},
        // Breaks: CR, LF, either pair once, and backslash-n.
        {"a\r\nb\n\rc\\nd\re\n\nf", "a|b|c|d|e||f"},
        // A double-byte character whose trail byte is a backslash is one unit, not a break.
        {"\x95\x5Cn", "\x95\x5Cn"},
        // A lead byte without its trail is dropped.
        {"ab\xB0", "ab"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Describe(row.text), row.units);
    }
    // The double-byte character is a single unit of two bytes.
    const std::vector<CHyperTextUnit> units = SplitHyperText("\x95\x5Cn");
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].length, 2u);
}

TEST(HyperLinkText, AddressesAreBoundedAndGivenAScheme)
{
    const std::string longAddress = "www." + std::string(300, 'a');
    const std::vector<CHyperTextUnit> units = SplitHyperText(longAddress);
    ASSERT_FALSE(units.empty());
    EXPECT_EQ(units[0].kind, CHyperTextUnit::kLink);
    EXPECT_EQ(units[0].target.size(), kHyperMaxTarget);
    EXPECT_EQ(units[0].length, kHyperMaxTarget);
    const std::vector<CHyperTextUnit> anchor = SplitHyperText("<A href=\"" + longAddress + "\">x</a>");
    ASSERT_EQ(anchor.size(), 1u);
    EXPECT_EQ(anchor[0].target.size(), kHyperMaxTarget);

    EXPECT_EQ(HyperLinkAddress("www.x.com"), "http://www.x.com");
    EXPECT_EQ(HyperLinkAddress("WWW.X.COM"), "http://WWW.X.COM");
    EXPECT_EQ(HyperLinkAddress("HTTP://x.cn/A"), "http://x.cn/A");
    EXPECT_EQ(HyperLinkAddress("http://x.cn"), "http://x.cn");
}
