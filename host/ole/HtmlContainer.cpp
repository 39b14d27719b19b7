/*
 * Gives litehtml what it needs to lay out and paint a page: font handles, text widths, picture
 * sizes, word breaks and the drawing itself. create_font hands out a pointer to a CFont, which
 * comes back in text_width, draw_text and at last delete_font. Measuring and drawing share one
 * conversion to GBK, so layout widths match the painted text. Picture addresses are resolved
 * against m_baseUrl, so it has to be set before the page asks for them; what was found is kept in
 * m_images. Titles, clicks and cursor changes leave through m_events, where an unset callback is
 * skipped.
 */
#include "host/ole/HtmlContainer.h"

#include "host/base/codepage.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/gdiplus/gdiplus.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// The look every page starts from: our own small stylesheet for the elements pages use.
constexpr const char* kMasterCss = R"(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, nav, section, article { display: block; }
head, script, style, title, meta, link, noscript, template { display: none; }
body { margin: 8px; color: black; line-height: normal; }
h1 { font-size: 2em; margin: .67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: .75em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: .83em 0; font-weight: bold; }
h4, h5, h6 { margin: 1.12em 0; font-weight: bold; }
p, blockquote, ul, ol, dl { margin: 1em 0; }
ul, ol { padding-left: 40px; }
li { display: list-item; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
b, strong, th { font-weight: bold; }
i, em, cite, var { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
center { text-align: center; }
pre, code, tt, kbd, samp { font-family: monospace; }
pre { white-space: pre; margin: 1em 0; }
a:link, a { color: #0033cc; text-decoration: underline; cursor: pointer; }
hr { border: 1px inset gray; margin: .5em auto; height: 0; }
img { display: inline-block; }
br { display: block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 1px; vertical-align: inherit; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
font { display: inline; }
table[border] { border: 1px solid #808080; }
table[border] td, table[border] th { border: 1px solid #A0A0A0; }
table[border="0"], table[border="0"] td, table[border="0"] th { border: none; }
)";

constexpr int kDefaultFontSize = 12;

// The alpha is dropped, as a COLORREF has none; draw_background tests it beforehand and leaves out
// only fully transparent colours.
COLORREF ToColorRef(const litehtml::web_color& color)
{
    return RGB(color.red, color.green, color.blue);
}

// The first family of a font list, without quotes, as GBK.
std::string FirstFamily(const char* faceName)
{
    std::string list = faceName ? faceName : "";
    // Without a comma find gives npos and substr takes the whole list.
    std::string first = list.substr(0, list.find(','));
    first.erase(std::remove_if(first.begin(), first.end(), [](char c) { return c == '"' || c == '\''; }),
                first.end());
    size_t begin = first.find_first_not_of(' ');
    size_t end = first.find_last_not_of(' ');
    // A null, empty or blank name, or one of quotes alone, falls back to the face
    // get_default_font_name reports.
    if (begin == std::string::npos)
        return "宋体";
    return Utf8ToGbk(first.substr(begin, end - begin + 1));
}

// Page text as our drawing calls take it: GBK, with the no-break space (which GBK lacks) as a
// plain one.
std::string ToDrawnText(const char* utf8)
{
    std::string text = utf8 ? utf8 : "";
    // C2 starts a character in UTF-8 and is never a later byte, so the pair cannot match across
    // two characters.
    for (size_t at = text.find("\xC2\xA0"); at != std::string::npos; at = text.find("\xC2\xA0", at))
        text.replace(at, 2, " ");
    return Utf8ToGbk(text);
}

// FillRect leaves out the right and bottom edges, so {x, y, x + w, y + h} paints exactly w by h
// pixels.
void FillColour(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// The length of the UTF-8 character that starts with lead (1 for a stray byte).
size_t Utf8Length(unsigned char lead)
{
    // Tested from the highest bound down, since each test is only a lower limit: E4 fails the
    // first and gives 3. ASCII and continuation bytes fall through to 1.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Ideographs, kana and full-width forms: each may stand on a line of its own.
bool BreaksAnywhere(const char* p, size_t length)
{
    if (length < 3)
        return false;
    unsigned char lead = static_cast<unsigned char>(p[0]);
    // E2 BA 80 is U+2E80, where the CJK blocks begin. An em dash (E2 80 94) lies below it and
    // stays inside its word, while E4 BD A0 breaks; four-byte characters break too.
    return lead >= 0xE2 && !(lead == 0xE2 && static_cast<unsigned char>(p[1]) < 0xBA);
}

}  // namespace

std::string UrlScheme(const std::string& url)
{
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return {};
    for (size_t i = 0; i < colon; ++i) {
        char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return {};
    }
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); });
    return scheme;
}

CHtmlContainer::CHtmlContainer()
{
    m_context.load_master_stylesheet(kMasterCss);
    // A memory DC made from null matches the screen, so text can be measured before there is any
    // window or paint DC.
    m_measure = CreateCompatibleDC(nullptr);
}

CHtmlContainer::~CHtmlContainer()
{
    if (m_measure)
        DeleteDC(m_measure);
}

// Only stores the size; litehtml sees it when it next calls get_client_rect or get_media_features,
// so a new layout is up to the caller.
void CHtmlContainer::SetClientSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

std::string CHtmlContainer::Resolve(const std::string& href) const
{
    if (href.empty() || !UrlScheme(href).empty() || m_baseUrl.empty())
        return href;
    std::string base = m_baseUrl.substr(0, m_baseUrl.find('#'));
    // A bare fragment stays on the same page, so it is joined while the base still has its query;
    // the other forms need the query cut off first.
    if (href[0] == '#')
        return base + href;
    base = base.substr(0, base.find('?'));
    if (href.rfind("//", 0) == 0)
        return UrlScheme(base) + ":" + href;
    size_t schemeEnd = base.find("://");
    size_t hostEnd = schemeEnd == std::string::npos ? 0 : base.find('/', schemeEnd + 3);
    if (href[0] == '/' && hostEnd != std::string::npos && UrlScheme(base) != "file")
        return base.substr(0, hostEnd) + href;
    if (href[0] == '/')
        return "file://" + href;
    size_t slash = base.rfind('/');
    if (slash == std::string::npos || slash + 1 < hostEnd)
        return base + "/" + href;
    return base.substr(0, slash + 1) + href;
}

// The caller owns the returned handle and gives it back through delete_font; until then the CFont
// and its HFONT stay alive. Underline and strike are kept in the CFont because draw_text draws
// those lines itself.
litehtml::uint_ptr CHtmlContainer::create_font(const char* faceName, int size, int weight,
                                               litehtml::font_style italic, unsigned int decoration,
                                               litehtml::font_metrics* fm)
{
    auto font = std::make_unique<CFont>();
    font->underline = (decoration & litehtml::font_decoration_underline) != 0;
    font->strike = (decoration & litehtml::font_decoration_linethrough) != 0;
    std::string face = FirstFamily(faceName);
    // A negative height asks for the character height without internal leading, which is what a
    // CSS font size means. The GB2312 charset makes the font read the GBK bytes the text calls
    // pass.
    font->font = CreateFont(-size, 0, 0, 0, weight, italic == litehtml::fontStyleItalic, 0, 0, GB2312_CHARSET,
                            0, 0, 0, 0, face.c_str());
    // Metrics are read from the font selected in the DC. The old one goes back afterwards, since a
    // font must not be selected anywhere when delete_font deletes it.
    HGDIOBJ old = SelectObject(m_measure, font->font);
    TEXTMETRIC tm{};
    GetTextMetrics(m_measure, &tm);
    SIZE x{};
    GetTextExtentPoint32(m_measure, "x", 1, &x);
    SelectObject(m_measure, old);
    font->ascent = tm.tmAscent;
    font->height = tm.tmHeight;
    if (fm) {
        fm->ascent = tm.tmAscent;
        fm->descent = tm.tmDescent;
        fm->height = tm.tmHeight;
        // Taken as half the ascent, rounded down and at least 1: an ascent of 15 gives 7.
        fm->x_height = std::max(1, int(tm.tmAscent) / 2);
        // Spaces need drawing only when a line runs through them; otherwise an underline would
        // have gaps between words.
        fm->draw_spaces = font->underline || font->strike;
    }
    return reinterpret_cast<litehtml::uint_ptr>(font.release());
}

void CHtmlContainer::delete_font(litehtml::uint_ptr hFont)
{
    auto* font = reinterpret_cast<CFont*>(hFont);
    if (!font)
        return;
    DeleteObject(font->font);
    delete font;
}

// Goes through ToDrawnText like draw_text, so a no-break space is measured as the plain space that
// gets drawn. The length passed to GDI counts GBK bytes, two for an ideograph.
int CHtmlContainer::text_width(const char* text, litehtml::uint_ptr hFont)
{
    auto* font = reinterpret_cast<CFont*>(hFont);
    std::string gbk = ToDrawnText(text);
    HGDIOBJ old = SelectObject(m_measure, font ? font->font : nullptr);
    SIZE size{};
    GetTextExtentPoint32(m_measure, gbk.c_str(), int(gbk.size()), &size);
    SelectObject(m_measure, old);
    return size.cx;
}

void CHtmlContainer::draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr hFont,
                               litehtml::web_color color, const litehtml::position& pos)
{
    auto* font = reinterpret_cast<CFont*>(hFont);
    HDC dc = reinterpret_cast<HDC>(hdc);
    std::string gbk = ToDrawnText(text);
    HGDIOBJ old = SelectObject(dc, font ? font->font : nullptr);
    // Keeps the background already painted behind the letters; an opaque mode would fill each text
    // cell.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ToColorRef(color));
    TextOut(dc, pos.x, pos.y, gbk.c_str(), int(gbk.size()));
    SelectObject(dc, old);
    if (!font)
        return;
    // pos.y is the top of the text, so the baseline is at pos.y + ascent and the line goes one
    // pixel under it: top 100 and ascent 12 give row 113. It spans pos.width, the width from
    // layout.
    if (font->underline) {
        int y = pos.y + font->ascent + 1;
        FillColour(dc, RECT{pos.x, y, pos.x + pos.width, y + 1}, ToColorRef(color));
    }
    if (font->strike) {
        int y = pos.y + font->ascent * 2 / 3;
        FillColour(dc, RECT{pos.x, y, pos.x + pos.width, y + 1}, ToColorRef(color));
    }
}

// 96 pixels and 72 points to the inch, rounded down: 12pt gives 16 and 11pt gives 14.
// get_media_features reports the same 96.
int CHtmlContainer::pt_to_px(int pt) const
{
    return pt * 96 / 72;
}

int CHtmlContainer::get_default_font_size() const
{
    return kDefaultFontSize;
}

const char* CHtmlContainer::get_default_font_name() const
{
    return "宋体";
}

void CHtmlContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker)
{
    HDC dc = reinterpret_cast<HDC>(hdc);
    const litehtml::position& pos = marker.pos;
    COLORREF colour = ToColorRef(marker.color);
    if (marker.marker_type == litehtml::list_style_type_decimal && marker.font) {
        std::string number = std::to_string(marker.index) + ".";
        litehtml::position at = pos;
        // Moves left by the number's own width so that its dot ends at pos.x; "10." starts further
        // left than "9." and both line up on the right.
        at.x -= text_width(number.c_str(), marker.font);
        draw_text(hdc, number.c_str(), marker.font, marker.color, at);
        return;
    }
    if (marker.marker_type == litehtml::list_style_type_none)
        return;
    // Whatever is left, disc and circle included, is drawn as a filled block, and so is a decimal
    // marker that came without a font.
    FillColour(dc, RECT{pos.x, pos.y, pos.x + pos.width, pos.y + pos.height}, colour);
}

std::string CHtmlContainer::LocalFileOf(const std::string& url) const
{
    if (UrlScheme(url) != "file")
        return {};
    std::string path = url.substr(7);
    path = path.substr(0, path.find_first_of("?#"));
    return path;
}

// Returns a picture owned by m_images, valid as long as the container because entries are never
// erased. The cache is asked before m_localImages, so the first lookup of an address also decides
// the later ones.
Gdiplus::Image* CHtmlContainer::FindImage(const char* src, const char* baseurl)
{
    std::string base = baseurl && *baseurl ? std::string(baseurl) : m_baseUrl;
    std::string saved = m_baseUrl;
    // Resolve reads m_baseUrl, so the caller's base stands in for the page's during this one call.
    // The saved value must be back before anything else resolves an address.
    m_baseUrl = base;
    std::string url = Resolve(src ? src : "");
    m_baseUrl = saved;
    auto found = m_images.find(url);
    if (found != m_images.end())
        return found->second.get();
    std::unique_ptr<Gdiplus::Image> image;
    std::string path = m_localImages ? LocalFileOf(url) : std::string();
    if (!path.empty()) {
        image.reset(Gdiplus::Image::FromFile(Utf8ToGbk(path).c_str()));
        // FromFile returns an object even when the file is missing or unreadable; only its status
        // tells.
        if (image && image->GetLastStatus() != Gdiplus::Ok)
            image.reset();
    }
    Gdiplus::Image* result = image.get();
    // A failure is stored as null as well, so a missing picture does not go to the disk again at
    // each repaint.
    m_images[url] = std::move(image);
    return result;
}

// The file is read at once, so the redraw flag has no use: get_image_size finds the picture in the
// cache.
void CHtmlContainer::load_image(const char* src, const char* baseurl, bool)
{
    FindImage(src, baseurl);
}

void CHtmlContainer::get_image_size(const char* src, const char* baseurl, litehtml::size& sz)
{
    Gdiplus::Image* image = FindImage(src, baseurl);
    sz.width = image ? int(image->GetWidth()) : 0;
    sz.height = image ? int(image->GetHeight()) : 0;
}

void CHtmlContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg)
{
    HDC dc = reinterpret_cast<HDC>(hdc);
    const litehtml::position& clip = bg.clip_box;
    if (bg.color.alpha > 0)
        FillColour(dc, RECT{clip.x, clip.y, clip.x + clip.width, clip.y + clip.height}, ToColorRef(bg.color));
    if (bg.image.empty())
        return;
    Gdiplus::Image* image = FindImage(bg.image.c_str(), bg.baseurl.c_str());
    // The size test also protects the code below, where the steps are divisors and loop
    // increments: zero would divide by zero or never end.
    if (!image || bg.image_size.width <= 0 || bg.image_size.height <= 0)
        return;
    // Tiles may begin before the box or run past it, so drawing is clipped to it until RestoreDC.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, clip.x, clip.y, clip.x + clip.width, clip.y + clip.height);
    Gdiplus::Graphics graphics(dc);
    bool repeatX = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
    bool repeatY = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
    // litehtml gives the picture's place on the page, not an offset in the box.
    int x0 = bg.position_x;
    int y0 = bg.position_y;
    int stepX = bg.image_size.width;
    int stepY = bg.image_size.height;
    // Without repeat the end is one past the start, which makes exactly one pass. It must be
    // worked out before x0 is moved back.
    int xEnd = repeatX ? clip.x + clip.width : x0 + 1;
    int yEnd = repeatY ? clip.y + clip.height : y0 + 1;
    // Steps back by whole tiles to a start at or before the clip edge, which keeps the pattern in
    // place: x0 25, clip.x 0 and step 10 give (25 + 9) / 10 = 3 tiles, so x0 becomes -5.
    if (repeatX)
        x0 -= ((x0 - clip.x + stepX - 1) / stepX) * stepX;
    if (repeatY)
        y0 -= ((y0 - clip.y + stepY - 1) / stepY) * stepY;
    for (int y = y0; y < yEnd; y += stepY)
        for (int x = x0; x < xEnd; x += stepX)
            graphics.DrawImage(image, x, y, stepX, stepY);
    RestoreDC(dc, saved);
}

// Each side is a solid strip inside draw_pos, whatever its visible style, so dashed or inset
// borders look solid too. Left and right come last and therefore own the corners; rounded corners
// are not drawn.
void CHtmlContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                  const litehtml::position& draw_pos, bool)
{
    HDC dc = reinterpret_cast<HDC>(hdc);
    auto visible = [](const litehtml::border& b) {
        return b.width > 0 && b.style != litehtml::border_style_none && b.style != litehtml::border_style_hidden;
    };
    int left = draw_pos.x;
    int top = draw_pos.y;
    int right = draw_pos.x + draw_pos.width;
    int bottom = draw_pos.y + draw_pos.height;
    if (visible(borders.top))
        FillColour(dc, RECT{left, top, right, top + borders.top.width}, ToColorRef(borders.top.color));
    if (visible(borders.bottom))
        FillColour(dc, RECT{left, bottom - borders.bottom.width, right, bottom}, ToColorRef(borders.bottom.color));
    if (visible(borders.left))
        FillColour(dc, RECT{left, top, left + borders.left.width, bottom}, ToColorRef(borders.left.color));
    if (visible(borders.right))
        FillColour(dc, RECT{right - borders.right.width, top, right, bottom}, ToColorRef(borders.right.color));
}

void CHtmlContainer::set_caption(const char* caption)
{
    if (m_events.caption)
        m_events.caption(Utf8ToGbk(caption ? caption : ""));
}

// The new base may itself be relative, so it is resolved against the present one. An empty one
// leaves the base as it was.
void CHtmlContainer::set_base_url(const char* base_url)
{
    if (base_url && *base_url)
        m_baseUrl = Resolve(base_url);
}

void CHtmlContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&)
{
}

// The address goes out as litehtml gave it, without Resolve; target is empty when the link names
// none.
void CHtmlContainer::on_anchor_click(const char* url, const litehtml::element::ptr& el)
{
    const char* target = el ? el->get_attr("target", "") : "";
    if (m_events.anchorClick)
        m_events.anchorClick(url ? url : "", target ? target : "");
}

void CHtmlContainer::set_cursor(const char* cursor)
{
    if (m_events.cursor)
        m_events.cursor(cursor ? cursor : "");
}

// Works on single bytes, cast to unsigned char because toupper and tolower are undefined for other
// negative values. Any other transform, such as capitalize, leaves the text alone.
void CHtmlContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt)
{
    if (tt == litehtml::text_transform_uppercase)
        std::transform(text.begin(), text.end(), text.begin(),
                       [](char c) { return char(std::toupper(static_cast<unsigned char>(c))); });
    else if (tt == litehtml::text_transform_lowercase)
        std::transform(text.begin(), text.end(), text.begin(),
                       [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); });
}

void CHtmlContainer::import_css(litehtml::tstring& text, const litehtml::tstring&, litehtml::tstring&)
{
    // Outside stylesheets are not loaded: a page shows with its own style blocks.
    text.clear();
}

void CHtmlContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool)
{
    (void)pos;
}

void CHtmlContainer::del_clip()
{
}

void CHtmlContainer::get_client_rect(litehtml::position& client) const
{
    client.x = 0;
    client.y = 0;
    client.width = m_width;
    client.height = m_height;
}

// Null tells litehtml to make its own element for the tag.
std::shared_ptr<litehtml::element> CHtmlContainer::create_element(const char*, const litehtml::string_map&,
                                                                  const std::shared_ptr<litehtml::document>&)
{
    return nullptr;
}

void CHtmlContainer::get_media_features(litehtml::media_features& media) const
{
    media.type = litehtml::media_type_screen;
    media.width = m_width;
    media.height = m_height;
    media.device_width = m_width;
    media.device_height = m_height;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
}

void CHtmlContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const
{
    language = "zh";
    culture = "zh-CN";
}

// Calls come in text order: "ab 你好" gives the word "ab", a space, then "你" and "好" as words of
// their own.
void CHtmlContainer::split_text(const char* text, const std::function<void(const char*)>& on_word,
                                const std::function<void(const char*)>& on_space)
{
    // Chinese has no spaces between words: every ideograph is a place to break the line.
    std::string word;
    auto flush = [&] {
        // Two breaks in a row leave nothing collected, and litehtml should get no empty word.
        if (!word.empty())
            on_word(word.c_str());
        word.clear();
    };
    for (const char* p = text; p && *p;) {
        size_t length = Utf8Length(static_cast<unsigned char>(*p));
        // A character cut off by the end of the text is shortened to the bytes there are, so
        // neither the copy nor the step forward passes the closing zero.
        for (size_t i = 1; i < length; ++i)
            if (!p[i])
                length = i;
        // The collected word goes out before the space to keep the order. Each white-space
        // character is reported singly, so litehtml can collapse them or keep them in a pre block.
        if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
            flush();
            std::string space(p, 1);
            on_space(space.c_str());
        } else if (BreaksAnywhere(p, length)) {
            flush();
            std::string glyph(p, length);
            on_word(glyph.c_str());
        } else {
            word.append(p, length);
        }
        p += length;
    }
    // The last word has no break after it to send it out.
    flush();
}
