// The tooltip's tag language: one routine measures (filling the line arrays) and draws the text.

#include "odctrl/popups/ODTooltip.h"

#include "host/kernel/resource.h"
#include "odctrl/core/ODDrawSurfaces.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Position-advancing readers over the tip text.
struct CTipReader {
    // Held by reference, so the text must outlive the reader.
    const std::string& s;
    size_t pos = 0;

    bool End() const { return pos >= s.size(); }

    // Characters up to a single "<", a tab or a line feed; "<<" gives one "<".
    std::string NextText()
    {
        // An empty result is a signal to Run: either a single "<" was just passed and a tag name
        // follows, or the position rests on a tab, a line feed or the end. For "a<b>", the first
        // call gives "a" and the second gives nothing, with the position on "b".
        std::string run;
        while (pos < s.size()) {
            const char c = s[pos];
            if (c == '\r') {
                ++pos;
            } else if (c == '<' && pos + 1 < s.size() && s[pos + 1] == '<') {
                run += '<';
                pos += 2;
            } else if (c == '<') {
                // With text already collected, the "<" is left for the next call, so the text is
                // drawn before the tag takes effect.
                if (run.empty())
                    ++pos;
                return run;
            } else if (c == '\t' || c == '\n') {
                return run;
            } else {
                run += c;
                ++pos;
            }
        }
        return run;
    }

    // Reads a tag or attribute name. Leading spaces are skipped and a space after the name is
    // consumed, but "=" and ">" are left in place for Value and for the end-of-tag checks. A
    // closing tag keeps its slash, which Tag strips.
    std::string Name(bool skipSpace)
    {
        std::string name;
        while (pos < s.size()) {
            const char c = s[pos];
            if (c == '\r' || (skipSpace && (c == '\t' || c == '\n') )) {
                ++pos;
                if (skipSpace || c == '\r')
                    continue;
            }
            if ((c == '\t' || c == '\n') && name.empty()) {
                name += c;
                return name;
            }
            if (c == ' ') {
                ++pos;
                if (!name.empty())
                    return name;
                continue;
            }
            if (c == '=' || c == '>' || c == '\t' || c == '\n')
                return name;
            name += c;
            ++pos;
        }
        return name;
    }

    std::string Value()
    {
        // Space before the "=" is allowed, but a space after it ends the value at once: "<br =3>"
        // gives 3, while "<br= 3>" gives an empty value and so the default.
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\r' || s[pos] == '\n'))
            ++pos;
        // No "=" means no value; the caller then uses its default.
        if (pos >= s.size() || s[pos] != '=')
            return std::string();
        ++pos;
        std::string value;
        while (pos < s.size() && s[pos] != ' ' && s[pos] != '>')
            value += s[pos++];
        return value;
    }

    static unsigned long Int(const std::string& value, unsigned long def)
    {
        // Base 0 accepts decimal, 0x and octal. Text that is no number gives 0, not def.
        return value.empty() ? def : std::strtoul(value.c_str(), nullptr, 0);
    }

    void SkipToTagEnd()
    {
        // Stopping at a tab or line feed keeps an unclosed tag from swallowing the following
        // lines.
        while (pos < s.size() && s[pos] != '>' && s[pos] != '\t' && s[pos] != '\n')
            ++pos;
    }
};

// a * b / c rounded to the nearest, 0 for c 0.
int ScaleBy(int a, int b, int c)
{
    if (c == 0)
        return 0;
    const long long p = static_cast<long long>(a) * b;
    // Half of c is added away from zero before dividing: 50 of 301 per 100 is (15050 + 50) / 100 =
    // 151.
    return int((p + (p >= 0 ? c / 2 : -c / 2)) / c);
}

bool Is(const std::string& name, const char* want)
{
    return strcasecmp(name.c_str(), want) == 0;
}

// The markup's numbers are bounded so a tip stays something a screen shows and its arithmetic
// cannot overflow: repeat counts of <br=n> and <t=n>, rule widths, picture sides.
constexpr long long kMaxRepeat = 64;
constexpr long long kMaxRuleWidth = 4096;
// The bound holds for one rule; several percent rules on a line still add up in m_rulePercents.
constexpr long long kMaxRulePercent = 100;
constexpr long long kMaxPictureSide = 1024;

// A number of the markup (decimal, 0x hexadecimal or 0 octal) held in [lo, hi]; def when empty.
int Bounded(const std::string& value, long long def, long long lo, long long hi)
{
    // Parsing stops at the first character that is no digit, so "50%" gives 50. The clamp works on
    // 64 bits, before the narrowing to int.
    const long long n = value.empty() ? def : std::strtoll(value.c_str(), nullptr, 0);
    return int(std::clamp(n, lo, hi));
}

}  // namespace

// One pass of the layout. Measuring works out every line's width and height; drawing places
// runs and pictures by them.
class CTipLayout {
public:
    // The width and height arrays belong to the tooltip and carry results from the measuring pass
    // to the drawing pass. Measuring clears and refills them; drawing relies on them, so the same
    // text and font must have been measured last. The font stays selected in the DC until the
    // destructor restores the old one.
    CTipLayout(CODTooltip& tip, CDC* dc, const RECT& bounds, BOOL measure, std::vector<unsigned>& widths,
               std::vector<unsigned>& heights, const LOGFONT& font, HIMAGELIST list, SIZE listSize)
        : m_tip(tip), m_dc(dc), m_bounds(bounds), m_measure(measure), m_widths(widths), m_heights(heights),
          m_list(list), m_listSize(listSize),
          m_baseFont(font), m_font(font)
    {
        m_hFont = ::CreateFontIndirect(&m_font);
        m_hOldFont = ::SelectObject(Dc(), m_hFont);
        TEXTMETRIC tm{};
        ::GetTextMetrics(Dc(), &tm);
        m_base = tm.tmHeight;
        // At least 1, because Tab divides by a multiple of it.
        m_tab = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 1;
        m_x = bounds.left;
        m_y = bounds.top;
        if (measure) {
            m_widths.clear();
            m_heights.clear();
        }
        m_lineHeight = measure ? m_base : LineHeight();
    }
    ~CTipLayout()
    {
        ::SelectObject(Dc(), m_hOldFont);
        ::DeleteObject(m_hFont);
    }

    SIZE Run(const std::string& text);

private:
    HDC Dc() const { return m_dc->GetSafeHdc(); }
    // A line that was never measured falls back to the base font's height.
    int LineHeight() const { return m_line < m_heights.size() ? int(m_heights[m_line]) : m_base; }
    int LineWidth() const { return m_line < m_widths.size() ? int(m_widths[m_line]) : 0; }
    void NewFont()
    {
        // The new font is selected before the old one is deleted, since a font still selected in a
        // DC must not be deleted.
        HFONT font = ::CreateFontIndirect(&m_font);
        ::SelectObject(Dc(), font);
        ::DeleteObject(m_hFont);
        m_hFont = font;
    }
    // Runs at the first text or picture of a line and shifts the pen once, using the measured
    // width. An alignment tag later in the line therefore acts from the next line on. Measuring
    // stays at the left so widths do not depend on alignment.
    void Align()
    {
        if (!m_lineStart)
            return;
        m_lineStart = false;
        if (m_measure)
            return;
        if (m_align == 1)
            m_x = m_bounds.left + (m_bounds.right - m_bounds.left - LineWidth()) / 2;
        else if (m_align == 2)
            m_x = m_bounds.right - LineWidth();
    }
    void Break(int count);
    void Tab(int count);
    void Rule(const std::string& value);
    void Text(const std::string& run);
    void Place(SIZE size, bool top);
    void Tag(CTipReader& reader);
    SIZE Picture(const std::string& tag, CTipReader& reader, bool& top);
    SIZE ResIcon(UINT id, int cx, int cy, int x, int y);
    SIZE ResBitmap(UINT id, int cx, int cy, bool masked, COLORREF mask, int x, int y);
    void ListImage(int index, int x, int y);

    CODTooltip& m_tip;
    CDC* m_dc;
    RECT m_bounds;
    BOOL m_measure;
    std::vector<unsigned>& m_widths;
    std::vector<unsigned>& m_heights;
    HIMAGELIST m_list;
    SIZE m_listSize;
    // The font as given, from which a closing bold tag takes its weight back.
    LOGFONT m_baseFont;
    LOGFONT m_font;
    HFONT m_hFont = nullptr;
    HGDIOBJ m_hOldFont = nullptr;
    int m_base = 0;
    int m_tab = 1;
    int m_x = 0;
    int m_y = 0;
    size_t m_line = 0;
    int m_lineHeight = 0;
    bool m_lineStart = true;
    int m_align = 0;
    // One entry per line, starting with one for the first line, so back() is valid before any
    // Break.
    std::vector<int> m_rulePercents{0};
    // Widest line in pixels, without percent rules, which are resolved against it at the end.
    int m_widest = 0;
};

// Ends the current line. Both passes must call it at the same points, because m_line is the index
// that ties a drawn line to its measured size.
void CTipLayout::Break(int count)
{
    if (count < 1)
        count = 1;
    // One entry is stored whatever the count: a break of 3 moves down three line heights but is
    // still one line in the arrays.
    if (m_measure) {
        const int width = m_x - m_bounds.left;
        m_widths.push_back(unsigned(std::max(width, 0)));
        m_heights.push_back(unsigned(m_lineHeight));
        m_widest = std::max(m_widest, width);
        m_rulePercents.push_back(0);
    }
    // Must come before m_line advances, since drawing looks up the height of the line being left.
    m_y += (m_measure ? m_lineHeight : LineHeight()) * count;
    ++m_line;
    m_x = m_bounds.left;
    m_lineStart = true;
    m_lineHeight = m_measure ? m_base : LineHeight();
}

void CTipLayout::Tab(int count)
{
    if (count < 1)
        count = 1;
    const int step = 4 * m_tab;
    const int offset = m_x - m_bounds.left;
    // Between stops, the first tab goes to the next stop. With step 24 and offset 30, three tabs
    // lead to 48 and then 96. On a stop, each tab is a full step.
    if (offset % step != 0) {
        m_x = m_bounds.left + (offset / step + 1) * step;
        --count;
    }
    m_x += count * step;
}

void CTipLayout::Rule(const std::string& value)
{
    const bool percent = !value.empty() && value.back() == '%';
    // The default is 100 pixels, not percent, as an empty value has no "%".
    int width = Bounded(value, 100, 0, percent ? kMaxRulePercent : kMaxRuleWidth);
    // The widest line is not known yet, so the share is noted for this line and Run adds it to the
    // width after the last line.
    if (percent && m_measure) {
        m_rulePercents.back() += width;
        return;
    }
    // Drawing takes the percentage from the bounds, which matches the measured share when the
    // bounds are as wide as the widest line.
    if (percent)
        width = ScaleBy(width, m_bounds.right - m_bounds.left, 100);
    if (!m_measure) {
        HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetTextColor(Dc()));
        HGDIOBJ old = ::SelectObject(Dc(), pen);
        const int y = m_y + m_lineHeight / 2;
        ::MoveToEx(Dc(), m_x, y, nullptr);
        ::LineTo(Dc(), m_x + width, y);
        ::SelectObject(Dc(), old);
        ::DeleteObject(pen);
    }
    m_x += width;
}

void CTipLayout::Text(const std::string& run)
{
    // Measured with the font now selected, which is why font tags must act in the measuring pass
    // too.
    SIZE extent{};
    ::GetTextExtentPoint32(Dc(), run.c_str(), int(run.size()), &extent);
    Align();
    // While measuring, the tallest item sets the line height; while drawing, that final height
    // puts smaller text on the line's bottom edge.
    if (m_measure)
        m_lineHeight = std::max(m_lineHeight, int(extent.cy));
    else
        ::TextOut(Dc(), m_x, m_y + m_lineHeight - extent.cy, run.c_str(), int(run.size()));
    m_x += extent.cx;
}

void CTipLayout::Tag(CTipReader& reader)
{
    std::string name = reader.Name(false);
    const bool closing = !name.empty() && name[0] == '/';
    if (closing)
        name.erase(0, 1);
    if (Is(name, "b")) {
        // Bold doubles the base weight up to 900: 400 becomes 800 and 700 becomes 900. Closing
        // returns to the base weight directly, so nested bold tags do not stack.
        m_font.lfWeight = closing ? m_baseFont.lfWeight : std::min(LONG(900), LONG(m_baseFont.lfWeight * 2));
        NewFont();
    } else if (Is(name, "i") || Is(name, "u") || Is(name, "s")) {
        BYTE& flag = Is(name, "i") ? m_font.lfItalic : Is(name, "u") ? m_font.lfUnderline : m_font.lfStrikeOut;
        flag = closing ? 0 : 1;
        NewFont();
    } else if (Is(name, "br") || name == "\n") {
        Break(name == "\n" ? 1 : Bounded(reader.Value(), 1, 1, kMaxRepeat));
    } else if (Is(name, "t") || name == "\t") {
        Tab(name == "\t" ? 1 : Bounded(reader.Value(), 1, 1, kMaxRepeat));
    } else if (Is(name, "ct") || Is(name, "cti")) {
        // A closing tag reads no value and so falls back to the default foreground colour.
        const std::string value = closing ? std::string() : reader.Value();
        if (Is(name, "ct")) {
            ::SetTextColor(Dc(), value.empty() ? m_tip.GetColor(CODTooltip::COLOR_FG) : COLORREF(CTipReader::Int(value, 0)));
        } else {
            const unsigned long index = CTipReader::Int(value, CODTooltip::COLOR_FG);
            // An index outside the table leaves the colour alone. A negative number wraps to a
            // huge unsigned one and is caught here as well.
            if (index < CODTooltip::COLOR_COUNT)
                ::SetTextColor(Dc(), m_tip.GetColor(int(index)));
        }
    } else if (Is(name, "cb") || Is(name, "cbi")) {
        const std::string value = closing ? std::string() : reader.Value();
        COLORREF color = m_tip.GetColor(CODTooltip::COLOR_BK_BEGIN);
        bool valid = true;
        // Without a value the tag uses the background start colour. Closing also makes text
        // transparent again, so the tip's body shows through.
        if (Is(name, "cb") && !value.empty()) {
            color = COLORREF(CTipReader::Int(value, 0));
        } else if (Is(name, "cbi")) {
            const unsigned long index = CTipReader::Int(value, CODTooltip::COLOR_BK_BEGIN);
            valid = index < CODTooltip::COLOR_COUNT;
            if (valid)
                color = m_tip.GetColor(int(index));
        }
        if (valid) {
            ::SetBkColor(Dc(), color);
            ::SetBkMode(Dc(), closing ? TRANSPARENT : OPAQUE);
        }
    } else if (Is(name, "al") || Is(name, "al_l")) {
        m_align = 0;
    } else if (Is(name, "al_c") || Is(name, "al_r")) {
        if (!m_measure)
            m_align = Is(name, "al_c") ? 1 : 2;
    } else if (Is(name, "hr")) {
        Rule(reader.Value());
    } else if (Is(name, "img") || Is(name, "ilst") || Is(name, "icon") || Is(name, "bmp")) {
        bool top = false;
        const SIZE size = Picture(name, reader, top);
        (void)top;
        // A picture can raise the line like tall text does. A picture that failed to load has size
        // zero and changes nothing.
        if (m_measure)
            m_lineHeight = std::max(m_lineHeight, int(size.cy));
        m_x += size.cx;
    }
    // Leftover attributes and unknown tags are passed over here without drawing anything.
    if (name != "\n" && name != "\t")
        reader.SkipToTagEnd();
}

SIZE CTipLayout::Picture(const std::string& tag, CTipReader& reader, bool& top)
{
    const std::string value = reader.Value();
    int cx = 0, cy = 0;
    bool masked = false;
    COLORREF mask = 0xFF00FF;
    // Up to three attributes in whatever order; an empty name means the tag's end was reached.
    // Unknown ones still have their value read, so the next name starts in the right place.
    for (int i = 0; i < 3; ++i) {
        const std::string attr = reader.Name(true);
        if (attr.empty())
            break;
        const std::string v = reader.Value();
        if (Is(attr, "cx")) {
            cx = Bounded(v, 0, 0, kMaxPictureSide);
        } else if (Is(attr, "cy")) {
            cy = Bounded(v, 0, 0, kMaxPictureSide);
        } else if (Is(attr, "mask")) {
            masked = true;
            mask = COLORREF(CTipReader::Int(v, 0xFF00FF));
        }
    }
    // The size first (both passes), then the picture on the line's bottom edge.
    auto draw = [&](SIZE size, auto&& painter) {
        // Comes before m_x is read, because alignment may move the pen for the first item of a
        // line.
        Align();
        if (!m_measure && size.cx > 0)
            painter(m_x, top ? m_y : m_y + m_lineHeight - size.cy);
        return size;
    };
    if (Is(tag, "ilst")) {
        top = true;
        // A missing index becomes -1 and is refused below, as is one past the end of the list.
        const int n = value.empty() ? -1 : int(CTipReader::Int(value, -1));
        if (!m_list || n < 0 || n >= ::ImageList_GetImageCount(m_list))
            return SIZE{0, 0};
        return draw(m_listSize, [&](int x, int y) { ListImage(n, x, y); });
    }
    if (Is(tag, "icon")) {
        const UINT id = UINT(CTipReader::Int(value, 0));
        if (id == 0)
            return SIZE{0, 0};
        const SIZE size = ResIcon(id, cx, cy, 0, 0);
        return draw(size, [&](int x, int y) { ResIcon(id, cx, cy, x, y); });
    }
    if (Is(tag, "bmp")) {
        const UINT id = UINT(CTipReader::Int(value, 0));
        if (id == 0)
            return SIZE{0, 0};
        // INT_MIN as x asks for the size without drawing.
        const SIZE size = ResBitmap(id, cx, cy, masked, mask, INT_MIN, 0);
        return draw(size, [&](int x, int y) { ResBitmap(id, cx, cy, masked, mask, x, y); });
    }
    // The img tag names an entry registered through AddImage; the entry's type picks icon or
    // bitmap, and type 2 applies the entry's own mask colour instead of the tag's.
    const int index = value.empty() ? -1 : m_tip.FindImage(value.c_str());
    ODNAMEDIMAGE image;
    if (index < 0 || !m_tip.GetNamedImage(index, image))
        return SIZE{0, 0};
    if (image.type == 0) {
        const SIZE size = ResIcon(image.id, cx, cy, INT_MIN, 0);
        return draw(size, [&](int x, int y) { ResIcon(image.id, cx, cy, x, y); });
    }
    const bool withMask = image.type == 2;
    const SIZE size = ResBitmap(image.id, cx, cy, withMask, image.mask, INT_MIN, 0);
    return draw(size, [&](int x, int y) { ResBitmap(image.id, cx, cy, withMask, image.mask, x, y); });
}

void CTipLayout::ListImage(int index, int x, int y)
{
    // The call creates a new icon, which has to be destroyed after drawing.
    HICON icon = ::ImageList_GetIcon(m_list, index, 0);
    if (icon == nullptr)
        return;
    ::DrawState(Dc(), nullptr, nullptr, LPARAM(icon), 0, x, y, m_listSize.cx, m_listSize.cy, DST_ICON);
    ::DestroyIcon(icon);
}

// Sizes only when x is INT_MIN or 0 with y 0 in the measuring pass.
SIZE CTipLayout::ResIcon(UINT id, int cx, int cy, int x, int y)
{
    HICON icon = HICON(::LoadImage(ODCtrlGetInstanceHandle(), MAKEINTRESOURCE(id), IMAGE_ICON, cx, cy, 0));
    if (icon == nullptr)
        return SIZE{0, 0};
    ICONINFO info{};
    SIZE size{0, 0};
    if (::GetIconInfo(icon, &info)) {
        // An icon's hot spot is its centre, so twice the hot spot is its size: 16 gives 32.
        size = SIZE{LONG(info.xHotspot * 2), LONG(info.yHotspot * 2)};
        // GetIconInfo hands out copies of both bitmaps, and the caller must delete them.
        if (info.hbmColor != nullptr)
            ::DeleteObject(info.hbmColor);
        if (info.hbmMask != nullptr)
            ::DeleteObject(info.hbmMask);
    }
    if (!m_measure && x != INT_MIN)
        ::DrawState(Dc(), nullptr, nullptr, LPARAM(icon), 0, x, y, size.cx, size.cy, DST_ICON);
    ::DestroyIcon(icon);
    return size;
}

SIZE CTipLayout::ResBitmap(UINT id, int cx, int cy, bool masked, COLORREF mask, int x, int y)
{
    HBITMAP bitmap = HBITMAP(::LoadImage(ODCtrlGetInstanceHandle(), MAKEINTRESOURCE(id), IMAGE_BITMAP, 0, 0, 0));
    if (bitmap == nullptr)
        return SIZE{0, 0};
    BITMAP bm{};
    ::GetObject(bitmap, sizeof(bm), &bm);
    // A side given in the tag wins; 0 keeps the bitmap's own. The bitmap is loaded unscaled and
    // stretched while drawing.
    const SIZE size{cx > 0 ? cx : bm.bmWidth, cy > 0 ? cy : bm.bmHeight};
    if (!m_measure && x != INT_MIN) {
        HDC src = ::CreateCompatibleDC(Dc());
        HGDIOBJ old = ::SelectObject(src, bitmap);
        if (masked)
            ::TransparentBlt(Dc(), x, y, size.cx, size.cy, src, 0, 0, bm.bmWidth, bm.bmHeight, mask);
        else
            ::StretchBlt(Dc(), x, y, size.cx, size.cy, src, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
        ::SelectObject(src, old);
        ::DeleteDC(src);
    }
    ::DeleteObject(bitmap);
    return size;
}

// Alternates between text runs, bare tabs or line feeds, and tags until the text is used up.
// Measuring and drawing take the same path, which keeps their line numbers equal.
SIZE CTipLayout::Run(const std::string& text)
{
    CTipReader reader{text};
    while (!reader.End()) {
        const size_t before = reader.pos;
        const std::string run = reader.NextText();
        if (!run.empty()) {
            Text(run);
            continue;
        }
        if (reader.pos < text.size() && (text[reader.pos] == '\t' || text[reader.pos] == '\n')) {
            const char c = text[reader.pos++];
            if (c == '\n')
                Break(1);
            else
                Tab(1);
            continue;
        }
        // Stops the loop if nothing was consumed, which would otherwise repeat forever.
        if (reader.pos == before)
            break;
        Tag(reader);
        if (!reader.End() && text[reader.pos] == '>')
            ++reader.pos;
    }
    // The end of the text ends the last line.
    Break(1);
    if (!m_measure)
        return SIZE{0, 0};
    // Possible only now that m_widest is final. With a widest line of 200, a 20-pixel line holding
    // a 50% rule becomes 120, which Align later uses.
    for (size_t i = 0; i < m_widths.size() && i < m_rulePercents.size(); ++i)
        if (m_rulePercents[i] > 0)
            m_widths[i] += unsigned(ScaleBy(m_rulePercents[i], m_widest, 100));
    return SIZE{m_widest, m_y - m_bounds.top};
}

void CODTooltip::DrawTipText(SIZE* out, CDC* dc, RECT bounds, const std::string& text, BOOL measure)
{
    if (out != nullptr)
        *out = SIZE{0, 0};
    if (text.empty() || dc == nullptr)
        return;
    // The layout works directly on the tooltip's line arrays, so measure first and draw
    // afterwards. Empty text returns earlier and leaves the arrays as they were.
    CTipLayout layout(*this, dc, bounds, measure, m_lineWidths, m_lineHeights, m_font, m_hImageList,
                      m_imageListSize);
    const SIZE size = layout.Run(text);
    // Drawing leaves the size at zero; sizes come from the measuring pass.
    if (out != nullptr && measure)
        *out = size;
}
