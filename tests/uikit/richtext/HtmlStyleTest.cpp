/*
 * Checks how the renderer turns style text into values: colours, lengths, declarations, font tag
 * attributes and style sheet entries. Most tests call one parser directly on an HtmlStyle and read
 * its fields; the last goes through Measure and Draw and reads canvas pixels. A parser changes
 * only what its text names, so a style reused across calls carries earlier results along, and
 * several tests rely on that. Renderer settings last only for one test, since gtest builds a new
 * fixture for each.
 */
#include "RichTextFixture.h"

namespace {

// Getting this colour back from a table row means the value was refused.
constexpr COLORREF kDefault = RGB(1, 2, 3);

TEST_F(RichTextTest, ColourTable)
{
    // A # value needs exactly six hex digits, written red first. A plain number is a COLORREF with
    // red in the low byte, in C notation: 255 and 0x0000FF are both red, and 010 is octal 8. Names
    // must match exactly, case included.
    struct Case {
        const char* value;
        COLORREF want;
    } cases[] = {
        {"#FF0000", RGB(255, 0, 0)},  {"#ff9900", RGB(255, 0x99, 0)}, {"#F00", kDefault},
        {"#FF00000", kDefault},       {"#GG0000", kDefault},          {"0x0000FF", RGB(255, 0, 0)},
        {"255", RGB(255, 0, 0)},      {"010", COLORREF(8)},           {"red", RGB(255, 0, 0)},
        {"Red", kDefault},            {"lightgray", kDefault},        {"grey", kDefault},
        {"gray", RGB(128, 128, 128)}, {"lightgrey", RGB(0xD3, 0xD3, 0xD3)}, {"darkseagreen", RGB(0x8F, 0xBC, 0x8B)},
        {"buttonface", GetSysColor(COLOR_BTNFACE)}, {"infobackground", GetSysColor(COLOR_INFOBK)},
        {"", kDefault},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_renderer.ParseColor(c.value, kDefault), c.want) << c.value;
    // Pins the size of the table, so a name added or lost shows up even if no row above uses it.
    EXPECT_EQ(m_renderer.ColorNameCount(), 168u);
}

TEST_F(RichTextTest, ColourNamesInDeclarationsAreLowerCasedButNotInFontAttributes)
{
    HtmlStyle style;
    style.textColor = kDefault;
    m_renderer.ParseDeclarations("COLOR: Red", style);
    EXPECT_EQ(style.textColor, RGB(255, 0, 0));
    // Reset, so that the red from the declaration cannot pass for a result of the next call.
    style.textColor = kDefault;
    m_renderer.ApplyFontAttributes("color=Red", style);
    EXPECT_EQ(style.textColor, kDefault);
    m_renderer.ApplyFontAttributes("color=red bkgnd=yellow", style);
    EXPECT_EQ(style.textColor, RGB(255, 0, 0));
    EXPECT_EQ(style.bkMode, 2);
    EXPECT_EQ(style.bkColor, RGB(255, 255, 0));
    // While disabled every colour is the disabled colour and backgrounds stay transparent.
    m_renderer.SetEnabled(FALSE);
    m_renderer.SetDisabledColor(RGB(9, 9, 9));
    HtmlStyle off;
    // The disabled colour is put in while parsing, so both settings must be made before this call.
    m_renderer.ParseDeclarations("color:red; background-color:blue", off);
    EXPECT_EQ(off.textColor, RGB(9, 9, 9));
    EXPECT_EQ(off.bkMode, 1);
}

TEST_F(RichTextTest, LengthTable)
{
    Measure("x");  // the renderer reads the device's resolution and the font from the last pass
    // A percentage is taken of the current value and rounded: 50% of 7 is 3.5 and gives 4. Units
    // are cut off instead: at 96 dpi 14pt is 18.67 and gives 18, 2cm is 75.6 and gives 75. A sign
    // is dropped, not applied to the current value. As a font size, a bare 1 to 7 picks a step (3
    // is 12 pixels), while 9 stays 9. An empty value keeps the current one; text without a number
    // gives 0.
    struct Case {
        const char* value;
        int current;
        bool fontSize;
        int want;
    } cases[] = {
        {"150%", 12, true, 18}, {"50%", 7, false, 4},   {"-2px", 5, false, 2}, {"+3px", 5, false, 3},
        {"3", 20, true, 12},    {"1", 20, true, 8},     {"7", 20, true, 36},   {"9", 20, true, 9},
        {"3", 20, false, 3},    {"0x10", 0, false, 16}, {"", 11, false, 11},   {"10pt", 0, true, 13},
        {"9pt", 0, true, 12},   {"14pt", 0, true, 18},  {"1in", 0, false, 96}, {"2cm", 0, false, 75},
        {"10mm", 0, false, 37}, {"1pc", 0, false, 16},  {"2em", 0, false, 32}, {"abc", 4, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_renderer.ParseLength(c.value, c.current, c.fontSize), c.want) << c.value;
}

TEST_F(RichTextTest, DeclarationProperties)
{
    HtmlStyle s;
    m_renderer.ParseDeclarations("font-weight:bolder; font-style:oblique; text-align:right; "
                                 "text-decoration:underline, overline; vertical-align:middle; "
                                 "font-family:\"Courier New\"; text-transform:capitalize; margin:5px",
                                 s);
    EXPECT_EQ(s.weight, 900);
    EXPECT_EQ(s.italic, 1);
    EXPECT_EQ(s.hAlign, 2);
    EXPECT_EQ(s.underline, 1);
    EXPECT_EQ(s.overline, 1);
    EXPECT_EQ(s.vAlign, 1);
    // Declarations lose their quotes and capitals here, whereas the face attribute of the font tag
    // keeps Arial as written.
    EXPECT_EQ(s.fontFamily, "courier new");
    EXPECT_EQ(s.textTransform, 3);
    EXPECT_EQ(s.margin, 5);
    // Works on the style filled above: none clears all three lines at once, 350x is read up to its
    // first non-digit, and the unknown property is skipped.
    m_renderer.ParseDeclarations("text-decoration:none; font-weight:350x; unknown:1", s);
    EXPECT_EQ(s.underline + s.overline + s.strikeOut, 0);
    EXPECT_EQ(s.weight, 350);

    HtmlStyle border;
    // One style goes through all four calls. A style without a width gets width 1, width 0 removes
    // the style, and a width on a border without a style brings style 1 back.
    m_renderer.ParseDeclarations("border-style:dashed", border);
    EXPECT_EQ(border.borderStyle, 2);
    EXPECT_EQ(border.borderWidth, 1);
    m_renderer.ParseDeclarations("border-width:0", border);
    EXPECT_EQ(border.borderStyle, 0);
    m_renderer.ParseDeclarations("border-width:4px", border);
    EXPECT_EQ(border.borderStyle, 1);
    m_renderer.ParseDeclarations("border-width:thin", border);
    EXPECT_EQ(border.borderWidth, 3);
}

TEST_F(RichTextTest, FontTagStyleLetters)
{
    HtmlStyle s;
    // Set beforehand, so that the -i below has something to clear.
    s.italic = 1;
    // A minus covers only the letter right after it: in b-iu+o it clears italic, while u still
    // switches underline on.
    m_renderer.ApplyFontAttributes("style=b-iu+o size=2 face=Arial weight=bold", s);
    EXPECT_EQ(s.weight, 700);
    EXPECT_EQ(s.italic, 0);
    EXPECT_EQ(s.underline, 1);
    EXPECT_EQ(s.overline, 1);
    EXPECT_EQ(s.fontSize, 10);
    EXPECT_EQ(s.fontFamily, "Arial");
    m_renderer.ApplyFontAttributes("style=-b", s);
    EXPECT_EQ(s.weight, 400);
}

TEST_F(RichTextTest, StyleSheetSelectorsAreCaseInsensitive)
{
    EXPECT_EQ(m_renderer.GetStyleSheet(), CHtmlTextRenderer::DefaultStyleSheet());
    std::string decl;
    ASSERT_TRUE(m_renderer.GetStyle("A:HOVER", &decl));
    EXPECT_EQ(decl, "text-decoration:underline; color:blue");
    // The new sheet replaces the default one, so body is gone too. An entry with no declarations
    // or no closing brace is not found afterwards.
    m_renderer.SetStyleSheet("H1 {color:red}\r\n.Note{font-weight:bold} empty {} broken {color:blue");
    EXPECT_TRUE(m_renderer.GetStyle("h1", &decl));
    EXPECT_EQ(decl, "color:red");
    EXPECT_TRUE(m_renderer.GetStyle(".note", nullptr));
    EXPECT_FALSE(m_renderer.GetStyle("empty", nullptr));
    EXPECT_FALSE(m_renderer.GetStyle("broken", nullptr));
    EXPECT_FALSE(m_renderer.GetStyle("body", nullptr));
    HtmlStyle s;
    m_renderer.ApplyStyle("h1", s);
    EXPECT_EQ(s.textColor, RGB(255, 0, 0));
    m_renderer.RemoveStyle("H1");
    EXPECT_FALSE(m_renderer.GetStyle("h1", nullptr));
    // Null brings the default sheet back, and body with it.
    m_renderer.SetStyleSheet(nullptr);
    EXPECT_TRUE(m_renderer.GetStyle("body", nullptr));
}

TEST_F(RichTextTest, TagsChangeTheDrawnColour)
{
    // The style sheet entry of a span class, and the font tag, colour the text they hold.
    m_renderer.SetStyleSheet(".hot {color:#FF0000}");
    // Test glyphs are 8 pixels wide, so columns 4, 12 and 20 fall in a, b and c; c shows that the
    // colour ends with its tag. Canvas pixels hold red in the high byte, unlike a COLORREF.
    Measure("<span class=hot>a</span><font color=#0000FF>b</font>c");
    Draw(0, 0, 100, 20);
    EXPECT_EQ(m_canvas.Px32(4, 8) & 0xFFFFFF, 0x00FF0000u);
    EXPECT_EQ(m_canvas.Px32(12, 8) & 0xFFFFFF, 0x000000FFu);
    EXPECT_EQ(m_canvas.Px32(20, 8) & 0xFFFFFF, 0x00000000u);
}

}  // namespace
