// The style sheet and its declarations, colours, lengths and the "font" tag's attributes.

#include "uikit/richtext/HtmlTextRenderer.h"

#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "uikit/richtext/HtmlTokenizer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// Lower-cases for lookups and keyword tests. It steps by whole characters and changes only those
// of length 1, so the bytes of a multi-byte character stay as they are even where one of them
// equals an ASCII letter.
std::string Lower(const std::string& text)
{
    std::string out = text;
    for (size_t i = 0; i < out.size(); i += HtmlText::CharLength(out, i))
        if (HtmlText::CharLength(out, i) == 1)
            out[i] = char(std::tolower(static_cast<unsigned char>(out[i])));
    return out;
}

// Decides where a selector or property name may begin. The dot counts so that class selectors such
// as ".tip-comment" keep it as part of their key.
bool IsAlnumOrDot(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.';
}

// An unsigned number with C base prefixes, as far as it reads; 0 when none.
unsigned long ReadUnsigned(const std::string& text)
{
    return std::strtoul(text.c_str(), nullptr, 0);
}

// Stops at the first character that is not a digit, so "65%" gives 65 and "12pt" gives 12; text
// without a leading number gives 0.
long ReadLeadingInt(const std::string& text)
{
    return std::strtol(text.c_str(), nullptr, 10);
}

bool EndsWith(const std::string& text, const char* tail)
{
    // The size test must come first, since the subtraction would wrap around for a text shorter
    // than the tail.
    size_t n = std::char_traits<char>::length(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

int Clamp(long long value)
{
    // Sizes from markup are bounded so that arithmetic on them never overflows.
    return int(std::clamp<long long>(value, -100000, 100000));
}

}  // namespace

const char* CHtmlTextRenderer::DefaultStyleSheet()
{
    return "body {font-size: 10pt; color:black; font-family:Verdana}\r\n"
           "p {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
           "h1 {font-size: 14pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
           "h2 {font-size: 13pt; color:#ff9900; font-family:Verdana; font-weight:bold}\r\n"
           "h3 {font-size: 12pt; color:#ff9900; font-family:Arial; font-weight:bold}\r\n"
           "h4 {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
           "h5 {font-size: 9pt; color:#ff9900; font-family:Verdana; font-weight:bold}\r\n"
           "h6 {font-size: 65%; color:#626262; font-family:Verdana; font-weight:normal}\r\n"
           "pre {font-size: 9pt; font-family:\"Courier\"; background-color:#fbedbb}\r\n"
           "code {color:#990000; font-family:Arial}\r\n"
           "a:link {text-decoration:none; color:blue}\r\n"
           "a:hover {text-decoration:underline; color:blue}\r\n"
           "sub {font-size:65%; vertical-align:bottom}\r\n"
           "sup {font-size:65%; vertical-align:top}\r\n"
           "big {font-size:125%}\r\n"
           "small {font-size:75%}\r\n"
           ".tip-comment {color:green; font-style:italic}\r\n";
}

// Replaces all styles by the rules of the text, or of the default sheet for null. A rule that
// lacks its brace ends the reading, and the rules stored before it stay in force.
void CHtmlTextRenderer::SetStyleSheet(LPCSTR text)
{
    m_styles.clear();
    m_styleSheetText = text != nullptr ? text : DefaultStyleSheet();
    // This refers to the member rather than to a copy, so nothing called in the loop may change
    // m_styleSheetText; SetStyle writes only to m_styles.
    const std::string& sheet = m_styleSheetText;
    size_t i = 0;
    while (i < sheet.size()) {
        // Skips line breaks, blanks and other separators between rules, a whole character at a
        // time.
        while (i < sheet.size() && !IsAlnumOrDot(sheet[i]))
            i += HtmlText::CharLength(sheet, i);
        if (i >= sheet.size())
            break;
        // A colon does not end the selector, so "a:link" and "a:hover" become two separate keys.
        // Whatever stands between the first blank and the brace is passed over.
        size_t end = sheet.find_first_of(" {", i);
        if (end == std::string::npos)
            break;
        std::string selector = sheet.substr(i, end - i);
        size_t open = sheet.find('{', end);
        if (open == std::string::npos)
            break;
        size_t close = sheet.find('}', open + 1);
        if (close == std::string::npos)
            break;
        std::string declarations = sheet.substr(open + 1, close - open - 1);
        // An empty block is not stored, so it leaves an earlier rule for the same selector as it
        // was.
        if (!selector.empty() && !declarations.empty())
            SetStyle(selector, declarations);
        i = close + 1;
    }
}

// Stores the declarations as raw text, which ApplyStyle parses at each use; colours and lengths
// thus follow the device context and enabled state of that moment. A second rule for a selector
// replaces the first and is not merged with it.
void CHtmlTextRenderer::SetStyle(const std::string& selector, const std::string& declarations)
{
    m_styles[Lower(selector)] = declarations;
}

// The output may be null when only the existence of a style matters, and it is left untouched when
// the selector is unknown.
BOOL CHtmlTextRenderer::GetStyle(const std::string& selector, std::string* out) const
{
    auto it = m_styles.find(Lower(selector));
    if (it == m_styles.end())
        return FALSE;
    if (out != nullptr)
        *out = it->second;
    return TRUE;
}

void CHtmlTextRenderer::RemoveStyle(const std::string& selector)
{
    m_styles.erase(Lower(selector));
}

// Loads the sheet from a string resource of the program or of a given module. On failure it
// returns before SetStyleSheet, so the current styles survive.
BOOL CHtmlTextRenderer::SetStyleSheetFromResource(UINT id, LPCSTR modulePath)
{
    HINSTANCE module = ProgramModule();
    // Set only for a module loaded here, so that the program's own module is not released below.
    HMODULE loaded = nullptr;
    if (modulePath != nullptr) {
        loaded = LoadLibraryEx(modulePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (loaded == nullptr)
            return FALSE;
        module = loaded;
    }
    std::vector<char> buffer(256);
    int got = 0;
    // LoadString cuts the text silently, and a full buffer of 256 then reports 255. A result
    // within two of the size therefore counts as possibly cut and is read again with 256 bytes
    // more, until the buffer has reached 65536.
    while ((got = LoadString(module, id, buffer.data(), int(buffer.size()))) > 0 &&
           size_t(got) + 2 >= buffer.size() && buffer.size() < 65536)
        buffer.resize(buffer.size() + 256);
    // The module can go before the result is examined, because the text is already in the buffer;
    // doing it here covers the failure path as well.
    if (loaded != nullptr)
        FreeLibrary(loaded);
    if (got <= 0)
        return FALSE;
    SetStyleSheet(buffer.data());
    return TRUE;
}

// An unknown selector changes nothing, and a known one changes only the properties it names, so
// several selectors can be applied to one style in turn with the later ones winning.
void CHtmlTextRenderer::ApplyStyle(const std::string& selector, HtmlStyle& style)
{
    auto it = m_styles.find(Lower(selector));
    if (it != m_styles.end())
        ParseDeclarations(it->second, style);
}

// Splits "name: value; name: value" and hands each pair to ApplyProperty. The whole text is
// lower-cased first, because the keywords there are compared exactly; quoted font names are
// lower-cased with it.
void CHtmlTextRenderer::ParseDeclarations(const std::string& declarations, HtmlStyle& style)
{
    std::string text = Lower(declarations);
    size_t i = 0, n = text.size();
    while (i < n) {
        while (i < n && !IsAlnumOrDot(text[i]))
            i += HtmlText::CharLength(text, i);
        if (i >= n)
            break;
        // A name without a colon is passed on with an empty value. In "color red" the first name
        // is "color" with no value, and "red" is then read as a name of its own, which
        // ApplyProperty ignores.
        size_t end = text.find_first_of(" :", i);
        if (end == std::string::npos)
            end = n;
        std::string name = text.substr(i, end - i);
        i = end;
        while (i < n && text[i] == ' ')
            ++i;
        std::string value;
        if (i < n && text[i] == ':') {
            ++i;
            while (i < n && (text[i] == ' ' || text[i] == ';'))
                ++i;
            // Inside quotes a semicolon belongs to the value. What follows the closing quote is
            // read as the next name, so a list such as "courier", arial yields the family courier,
            // and arial is ignored as an unknown property.
            if (i < n && text[i] == '"') {
                size_t close = text.find('"', i + 1);
                if (close == std::string::npos)
                    close = n;
                value = text.substr(i + 1, close - i - 1);
                // With the closing quote missing, close equals n, and the minimum keeps the
                // position from passing the end.
                i = std::min(close + 1, n);
            } else {
                size_t close = text.find(';', i);
                if (close == std::string::npos)
                    close = n;
                value = text.substr(i, close - i);
                i = close;
            }
        }
        // Blanks before the semicolon have to go, or "bold " would match no keyword and "10pt "
        // would not end in its unit.
        while (!value.empty() && value.back() == ' ')
            value.pop_back();
        ApplyProperty(name, value, style);
    }
}

// Expects name and value in lower case. Unknown properties are ignored and unknown keywords leave
// their field alone; for most keyword properties an empty value restores the default.
void CHtmlTextRenderer::ApplyProperty(const std::string& name, const std::string& value, HtmlStyle& style)
{
    if (name == "font-size") {
        style.fontSize = ParseLength(value, style.fontSize, true);
    } else if (name == "font-family") {
        if (!value.empty())
            style.fontFamily = value;
    } else if (name == "font-style") {
        if (value.empty() || value == "normal")
            style.italic = 0;
        else if (value == "italic" || value == "oblique")
            style.italic = 1;
    } else if (name == "font-weight") {
        style.weight = ParseWeight(value);
    } else if (name == "text-align") {
        if (value.empty() || value == "left")
            style.hAlign = 0;
        else if (value == "center")
            style.hAlign = 1;
        else if (value == "right")
            style.hAlign = 2;
    } else if (name == "text-transform") {
        // The position in this list is the code stored in the style, so the order must not change.
        static const char* names[] = {"none", "uppercase", "lowercase", "capitalize"};
        if (value.empty())
            style.textTransform = 0;
        for (int k = 0; k < 4; ++k)
            if (value == names[k])
                style.textTransform = k;
    } else if (name == "color") {
        style.textColor = ParseColor(value, style.textColor);
    } else if (name == "background-color") {
        // A disabled control paints no text background. The modes 1 and 2 are the values of GDI's
        // TRANSPARENT and OPAQUE.
        if (value.empty() || value == "transparent" || !m_enabled) {
            style.bkMode = 1;
        } else {
            style.bkMode = 2;
            style.bkColor = ParseColor(value, style.bkColor);
        }
    } else if (name == "text-decoration") {
        ApplyDecoration(value.empty() ? std::string("none") : value, style);
    } else if (name == "vertical-align") {
        if (value.empty() || value == "baseline")
            style.vAlign = 3;
        else if (value == "middle" || value == "vcenter")
            style.vAlign = 1;
        else if (value == "top")
            style.vAlign = 0;
        else if (value == "bottom")
            style.vAlign = 2;
    } else if (name == "border-color") {
        style.borderLight = style.borderDark = ParseColor(value, style.borderLight);
    } else if (name == "border-width" || name == "size") {
        // The words scale the width in force: from 4, "thin" gives 3 and "thick" gives 5, while
        // "medium" keeps 4.
        int w = style.borderWidth;
        if (value == "thin")
            w = w * 75 / 100;
        else if (value == "thick")
            w = w * 125 / 100;
        else if (value != "medium")
            w = ParseLength(value, w, false);
        style.borderWidth = w;
        // Width and style are kept in step: a zero width removes the style, and a width without a
        // style becomes solid. The "border-style" branch does the converse by giving a visible
        // style a width of at least 1.
        if (w == 0)
            style.borderStyle = 0;
        else if (style.borderStyle == 0)
            style.borderStyle = 1;
    } else if (name == "border-style") {
        int s = ParseBorderStyle(value, style.borderStyle);
        style.borderStyle = s;
        if (s != 0 && style.borderWidth == 0)
            style.borderWidth = 1;
    } else if (name == "margin") {
        style.margin = ParseLength(value, style.margin, false);
    } else if (name == "padding") {
        style.padding = ParseLength(value, style.padding, false);
    }
}

// The words map to the weights GDI uses, where 400 is normal and 700 bold; a number such as "600"
// is taken as it stands.
int CHtmlTextRenderer::ParseWeight(const std::string& value)
{
    if (value.empty() || value == "normal")
        return 400;
    if (value == "bold")
        return 700;
    if (value == "bolder")
        return 900;
    if (value == "lighter")
        return 100;
    return Clamp(ReadLeadingInt(value));
}

// These codes reach the painter's DrawFrame through the style. The table code also tests them: 1
// is the only style drawn with its full width, and 6 takes a three-pixel inset.
int CHtmlTextRenderer::ParseBorderStyle(const std::string& value, int current)
{
    if (value.empty() || value == "none")
        return 0;
    if (value == "solid")
        return 1;
    if (value == "dotted")
        return 3;
    if (value == "dashed")
        return 2;
    if (value == "double")
        return 6;
    return current;
}

// Words act in order and add up, so "underline overline" sets both, and a line already set stays
// until "none" clears all three.
void CHtmlTextRenderer::ApplyDecoration(const std::string& value, HtmlStyle& style)
{
    size_t i = 0;
    while (i < value.size()) {
        size_t end = value.find_first_of(" ,", i);
        if (end == std::string::npos)
            end = value.size();
        std::string word = value.substr(i, end - i);
        if (word == "none")
            style.underline = style.strikeOut = style.overline = 0;
        else if (word == "underline")
            style.underline = 1;
        else if (word == "line-through")
            style.strikeOut = 1;
        else if (word == "overline")
            style.overline = 1;
        i = end + 1;
    }
}

// In a disabled control this one colour replaces any other, whatever the markup asks for.
// Otherwise a value that cannot be read gives the fallback, which callers set to the colour in
// force.
COLORREF CHtmlTextRenderer::ParseColor(const std::string& value, COLORREF fallback) const
{
    if (!m_enabled)
        return m_disabledColor;
    if (value.empty())
        return fallback;
    if (value[0] == '#') {
        // Only the six-digit form is accepted; "#f90" gives the fallback.
        if (value.size() != 7 || !std::all_of(value.begin() + 1, value.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) != 0;
            }))
            return fallback;
        unsigned long rgb = std::strtoul(value.c_str() + 1, nullptr, 16);
        // COLORREF holds red in its lowest byte, so the parts must be reordered: "#ff9900" becomes
        // 0x0099FF.
        return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    // A value that starts with a digit is taken as a finished COLORREF, without reordering: 255 is
    // pure red here, while "#0000ff" is blue.
    if (value[0] >= '0' && value[0] <= '9')
        return COLORREF(ReadUnsigned(value) & 0xFFFFFFFFu);
    auto it = m_colors.find(value);
    return it != m_colors.end() ? it->second : fallback;
}

// Converts a length to pixels. The current value is the base for percentages and the result for an
// empty value; fontSize matters only for bare numbers from 1 to 7.
int CHtmlTextRenderer::ParseLength(const std::string& value, int current, bool fontSize)
{
    if (value.empty())
        return current;
    // Percentages are handled before the units because they depend on current alone: "65%" of 20
    // gives 13.
    if (value.back() == '%') {
        long long n = ReadLeadingInt(value);
        return Clamp(HtmlMulDiv(current, int(std::clamp<long long>(n, -100000, 100000)), 100));
    }
    std::string text = value;
    if (text[0] == '+' || text[0] == '-')
        text.erase(0, 1);
    long long n = std::clamp<long long>(ReadLeadingInt(text), 0, 100000);
    // Without a device context the units are still converted, at 96 dots per inch.
    int dpi = m_dc != nullptr ? GetDeviceCaps(m_dc, LOGPIXELSY) : 96;
    if (dpi <= 0)
        dpi = 96;
    if (EndsWith(text, "px"))
        return Clamp(n);
    // Measured with the font now selected into the device context, so the result depends on when
    // this is called. Without a context it is 0.
    if (EndsWith(text, "ex")) {
        SIZE x{0, 0};
        if (m_dc != nullptr)
            GetTextExtentPoint32(m_dc, "x", 1, &x);
        return Clamp(n * x.cy);
    }
    // Relies on m_tm describing the font that the length refers to.
    if (EndsWith(text, "em"))
        return Clamp(n * m_tm.tmHeight);
    if (EndsWith(text, "in"))
        return Clamp(n * dpi);
    if (EndsWith(text, "cm"))
        return Clamp(static_cast<long long>(double(n) * dpi * 0.39370078740157477));
    if (EndsWith(text, "mm"))
        return Clamp(static_cast<long long>(double(n) * dpi * 0.03937007874015748));
    // A point is 1/72 inch and fractions are dropped: at 96 dots per inch "10pt" gives 960 / 72 =
    // 13 pixels.
    if (EndsWith(text, "pt"))
        return Clamp(n * dpi / 72);
    if (EndsWith(text, "pc"))
        return Clamp(n * dpi / 6);
    // No unit matched, so the number is read again with C prefixes: "0x20" gives 32 pixels.
    long long bare = static_cast<long long>(ReadUnsigned(text) & 0xFFFFFFFFu);
    if (fontSize && bare >= 1 && bare <= 7) {
        // Font sizes 1 to 7 are steps of this table, so "3" gives 12, whereas a bare "10" means 10
        // pixels. The steps are not scaled by the resolution.
        static const int sizes[] = {8, 10, 12, 14, 18, 24, 36};
        return sizes[bare - 1];
    }
    return Clamp(bare);
}

// Uses the same value parsers as the style sheet, so "size" accepts both units and the steps 1 to
// 7. An attribute that is absent leaves its field as inherited.
void CHtmlTextRenderer::ApplyFontAttributes(const std::string& attributes, HtmlStyle& style)
{
    for (const auto& [name, value] : HtmlText::ParseAttributes(attributes)) {
        if (name == "face") {
            if (!value.empty())
                style.fontFamily = value;
        } else if (name == "size") {
            style.fontSize = ParseLength(value, style.fontSize, true);
        } else if (name == "color") {
            style.textColor = ParseColor(value, style.textColor);
        } else if (name == "weight") {
            style.weight = ParseWeight(value);
        } else if (name == "bkgnd") {
            if (value.empty() || value == "transparent" || !m_enabled) {
                style.bkMode = 1;
            } else {
                style.bkMode = 2;
                style.bkColor = ParseColor(value, style.bkColor);
            }
        } else if (name == "style") {
            ApplyFlagLetters(value, style);
        }
    }
}

// Each letter switches a flag on, or off when a minus stands before it: "b-i" makes the text bold
// and clears italic.
void CHtmlTextRenderer::ApplyFlagLetters(const std::string& letters, HtmlStyle& style)
{
    bool clear = false;
    for (char c : letters) {
        int on = clear ? 0 : 1;
        switch (c) {
        // The continue goes to the next letter and skips the reset below, so the minus stays
        // pending; an unknown letter skips it too, and "-xu" still clears the underline.
        case '-': clear = true; continue;
        case 'b': style.weight = on ? 700 : 400; break;
        case 'i': style.italic = on; break;
        case 'u': style.underline = on; break;
        case 's': style.strikeOut = on; break;
        case 'o': style.overline = on; break;
        default: continue;
        }
        clear = false;
    }
}
