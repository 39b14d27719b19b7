// The renderer object, its tables, and the document and chunk processing shared by both passes.

#include "uikit/richtext/HtmlTextRenderer.h"

#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "host/user/cursor.h"
#include "platform/log/LogFile.h"
#include "uikit/richtext/HtmlTokenizer.h"

#include <algorithm>
#include <cstring>

// LoadCursor hands out a cursor shared with the system, so it is kept in m_defaultHand as well:
// SetHandCursor falls back to it, and the destructor compares against it before destroying
// anything.
CHtmlTextRenderer::CHtmlTextRenderer()
{
    FillTables();
    FillColorNames();
    m_defaultHand = LoadCursor(nullptr, IDC_HAND);
    m_handCursor = m_defaultHand;
    m_disabledColor = GetSysColor(COLOR_BTNSHADOW);
    SetImageShadow(4, 4, 50, TRUE, 7, 7);
    SetStyleSheet(nullptr);
}

// Releases only what this object owns. A module given through SetResourceModuleHandle stays
// loaded, while a cursor given through SetHandCursor is destroyed here unless it is the default
// hand or SystemCursorId recognises it. No font needs freeing, since LayoutDocument releases its
// own at the end of each pass.
CHtmlTextRenderer::~CHtmlTextRenderer()
{
    if (m_ownsResModule && m_resModule != nullptr)
        FreeLibrary(m_resModule);
    if (m_imageList != nullptr)
        ImageList_Destroy(m_imageList);
    if (m_handCursor != nullptr && m_handCursor != m_defaultHand && SystemCursorId(m_handCursor) == 0)
        DestroyCursor(m_handCursor);
}

void CHtmlTextRenderer::FillTables()
{
    struct Row {
        const char* name;
        int id;
        const char* kind;
    };
    // The third column decides how ProcessTag treats a tag. An empty kind means a one-off element
    // that leaves the style stack alone; any other kind makes the opening tag push a style and the
    // closing tag pop one. Several spellings may share an id, as "i" and "em" do.
    static const Row tags[] = {
        {"b", 1, "bold"},        {"i", 2, "italic"},     {"em", 2, "italic"},     {"u", 3, "underline"},
        {"s", 4, "strikeout"},   {"strike", 4, "strikeout"}, {"font", 5, "font"},  {"hr", 6, ""},
        {"br", 7, ""},           {"\n", 7, ""},          {"t", 8, ""},            {"\t", 8, ""},
        {"left", 9, "left"},     {"center", 10, "center"}, {"right", 11, "right"}, {"justify", 12, "justify"},
        {"baseline", 13, "baseline"}, {"top", 14, "top"}, {"vcenter", 15, "vcenter"}, {"middle", 15, "vcenter"},
        {"bottom", 16, "vcenter"}, {"bmp", 17, ""},      {"icon", 18, ""},        {"ilst", 19, ""},
        {"string", 20, ""},      {"span", 22, "span"},   {"a", 23, "link"},
    };
    for (const Row& r : tags)
        m_tags[r.name] = TagEntry{r.id, r.kind};
    // These share id 21, for which OpenTag applies the style sheet entry of the same name, so
    // their look comes from the sheet and not from code.
    for (const char* name : {"body", "h1", "h2", "h3", "h4", "h5", "h6", "code", "pre", "big", "small", "sub", "sup"})
        m_tags[name] = TagEntry{21, name};
    for (const auto& [name, value] : HtmlText::Entities())
        m_entities[name] = value;
}

// A null window switches the notification off and clears the message and its parameter too, so no
// stale values remain.
void CHtmlTextRenderer::SetHoverNotify(HWND wnd, UINT message, LPARAM param)
{
    m_hoverWnd = wnd;
    m_hoverMsg = wnd != nullptr ? message : 0;
    m_hoverParam = wnd != nullptr ? param : 0;
}

void CHtmlTextRenderer::SetMessageNotify(HWND wnd, UINT message, LPARAM param)
{
    m_msgWnd = wnd;
    m_msgMsg = wnd != nullptr ? message : 0;
    m_msgParam = wnd != nullptr ? param : 0;
}

void CHtmlTextRenderer::SetImageList(HBITMAP bitmap, int width, int height, int count, COLORREF mask)
{
    if (m_imageList != nullptr)
        ImageList_Destroy(m_imageList);
    m_imageList = nullptr;
    // The old list and its sizes go first, so a null bitmap or a failed creation leaves no list
    // and a size of 0 x 0.
    m_imageWidth = m_imageHeight = 0;
    if (bitmap == nullptr)
        return;
    m_imageList = ImageList_Create(width, height, ILC_MASK | ILC_COLOR32, count, 1);
    if (m_imageList == nullptr) {
        TheLog().Printf("【CHtmlTextRenderer::SetImageList】cannot make a list of %d x %d images", width, height);
        return;
    }
    ImageList_AddMasked(m_imageList, bitmap, mask);
    m_imageWidth = width;
    m_imageHeight = height;
}

void CHtmlTextRenderer::SetImageListFromResource(UINT bitmapId, int width, int height, int count, COLORREF mask)
{
    HBITMAP bitmap = LoadBitmap(ProgramModule(), MAKEINTRESOURCE(bitmapId));
    // Called even when the bitmap failed to load: the null then clears the previous list.
    // ImageList_AddMasked copies the pixels, which is why the bitmap can be deleted right after.
    SetImageList(bitmap, width, height, count, mask);
    if (bitmap != nullptr)
        DeleteObject(bitmap);
}

// The previous module is let go before the new one is tried, so a failed load or a null path
// leaves no module at all. The ownership flag is set only for a library loaded here, which keeps
// FreeLibrary calls paired with LoadLibraryEx.
BOOL CHtmlTextRenderer::SetResourceModule(LPCSTR path, DWORD flags)
{
    if (m_ownsResModule && m_resModule != nullptr)
        FreeLibrary(m_resModule);
    m_resModule = nullptr;
    m_ownsResModule = FALSE;
    if (path == nullptr)
        return FALSE;
    m_resModule = LoadLibraryEx(path, nullptr, flags);
    m_ownsResModule = m_resModule != nullptr;
    if (m_resModule == nullptr)
        TheLog().Printf("【CHtmlTextRenderer::SetResourceModule】cannot load %s", path);
    return m_ownsResModule;
}

// The caller keeps ownership of the handle and must keep the module loaded while the renderer uses
// it.
void CHtmlTextRenderer::SetResourceModuleHandle(HINSTANCE module)
{
    if (m_ownsResModule && m_resModule != nullptr)
        FreeLibrary(m_resModule);
    m_resModule = module;
    m_ownsResModule = FALSE;
}

void CHtmlTextRenderer::SetHandCursor(HCURSOR cursor)
{
    m_handCursor = cursor != nullptr ? cursor : m_defaultHand;
}

void CHtmlTextRenderer::SetImageShadow(int dx, int dy, int darkness, BOOL blur, int blurW, int blurH)
{
    m_shadowDx = dx;
    m_shadowDy = dy;
    m_shadowDarkness = std::clamp(darkness, 0, 100);
    m_shadowBlur = blur;
    m_shadowBlurW = blurW;
    m_shadowBlurH = blurH;
    // Darkness is a percentage that runs against brightness: 0 gives 255 (white), 50 gives 255 *
    // 50 / 100 = 127, and 100 gives 0 (black). The clamp above keeps the result within a byte.
    BYTE grey = BYTE(255 * (100 - m_shadowDarkness) / 100);
    m_shadowColor = RGB(grey, grey, grey);
}

HINSTANCE CHtmlTextRenderer::ProgramModule() const
{
    return GetModuleHandle(nullptr);
}

// Returns one line of a string resource, counting from 0. Id 0, a negative line, a missing string
// and a line past the end all give an empty string. The text comes from the program's own module,
// not from the one set by SetResourceModule.
std::string CHtmlTextRenderer::GetResourceStringLine(UINT id, int line)
{
    if (id == 0 || line < 0)
        return std::string();
    std::vector<char> buffer(256);
    for (;;) {
        int got = LoadString(ProgramModule(), id, buffer.data(), int(buffer.size()));
        if (got <= 0)
            return std::string();
        // LoadString cuts a long text silently, so a nearly full buffer is taken as a cut and
        // enlarged. In 256 bytes a cut text reports 255, and 257 is not below 256, so the next try
        // uses 512. Growth stops at 65536, where whatever was read is accepted.
        if (size_t(got) + 2 < buffer.size() || buffer.size() >= 65536)
            break;
        buffer.resize(buffer.size() + 256);
    }
    std::string text(buffer.data());
    size_t start = 0;
    for (int i = 0; i < line; ++i) {
        start = text.find('\n', start);
        if (start == std::string::npos)
            return std::string();
        ++start;
    }
    size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

BOOL CHtmlTextRenderer::GetStatusFont(LOGFONT* out)
{
    static LOGFONT status{};
    NONCLIENTMETRICS metrics{};
    // The structure size must be filled in before the call, as the system uses it to tell which
    // layout it is given. The output is written only on success.
    metrics.cbSize = sizeof(metrics);
    if (out == nullptr || !SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        return FALSE;
    status = metrics.lfStatusFont;
    *out = status;
    return TRUE;
}

// ---- Measuring and drawing --------------------------------------------------------------------

void CHtmlTextRenderer::Measure(HDC dc, LPCSTR markup, SIZE* out)
{
    SIZE size{0, 0};
    m_dc = dc;
    // Extra spacing left in the device context by earlier justified text would distort the
    // measured widths.
    SetTextJustification(dc, 0, 0);
    m_text = HtmlText::Preprocess(markup != nullptr ? markup : "", m_convertLineBreaks != FALSE);
    if (!m_text.empty()) {
        m_measuring = 1;
        m_tables.clear();
        m_measuredWrap = m_maxWidth;
        size = LayoutDocument(RECT{0, 0, m_maxWidth, 0});
    }
    if (size.cx == 0 && size.cy == 0) {
        // Clearing the text makes a following Draw return at once instead of painting something
        // that has no size.
        m_text.clear();
    } else {
        if (m_maxWidth > 0 && size.cx > m_maxWidth)
            size.cx = m_maxWidth;
        size.cx += 1;
        size.cy += 1;
    }
    if (out != nullptr)
        *out = size;
}

// Can be repeated after one Measure, with the rectangle moved, because the text and records are
// kept. It does nothing while no measured text is present.
void CHtmlTextRenderer::Draw(HDC dc, const RECT* rect)
{
    if (m_text.empty() || rect == nullptr)
        return;
    m_measuring = 0;
    m_dc = dc;
    // Wrapping follows the width the records were measured with, whatever was set since.
    int maxWidth = m_maxWidth;
    m_maxWidth = m_measuredWrap;
    LayoutDocument(*rect);
    m_maxWidth = maxWidth;
    SetTextJustification(dc, 0, 0);
}

void CHtmlTextRenderer::DrawAt(HDC dc, LPCSTR markup, POINT at)
{
    SIZE size{};
    Measure(dc, markup, &size);
    if (size.cx != 0 && size.cy != 0) {
        RECT r{at.x, at.y, at.x + size.cx, at.y + size.cy};
        Draw(dc, &r);
    }
}

// Runs one complete pass, measuring or painting according to m_measuring, with m_dc already set.
// Both passes must begin from the same style and counters, because painting finds its records by
// order of appearance and a different walk would pair text with the wrong line or table.
SIZE CHtmlTextRenderer::LayoutDocument(const RECT& rect)
{
    if (m_measuring) {
        m_links.clear();
        m_lines.clear();
    }
    // Link areas are those of the picture last painted, in its coordinates.
    if (!m_measuring) {
        m_links.clear();
        m_cellRects.clear();
    }
    m_lineIndex = 0;
    // The first link increments this to 0, so links are numbered in document order and a number
    // names the same link in every pass. OpenTag relies on that when it compares with m_hoverLink.
    m_linkCount = -1;
    m_tableIndex = 0;
    m_depth = 0;
    m_styleStack.clear();
    // Only these three fields carry over from the previous pass; everything else returns to its
    // default before the "body" style is applied.
    HtmlStyle fresh;
    fresh.width = m_style.width;
    fresh.height = m_style.height;
    fresh.reserved = m_style.reserved;
    m_style = fresh;
    ApplyStyle("body", m_style);

    m_oldBkMode = GetBkMode(m_dc);
    m_oldTextColor = GetTextColor(m_dc);
    m_oldBkColor = GetBkColor(m_dc);
    // Null tells the next CreateStyleFont to remember the font it displaces, which is the
    // caller's.
    m_oldFont = nullptr;
    CreateStyleFont();

    // The limit is relative to the left edge: left 10 with a maximum width of 200 wraps at 210.
    // Without a maximum, the right edge of the rectangle serves.
    int wrap = m_maxWidth > 0 ? rect.left + m_maxWidth : rect.right;
    SIZE size = LayoutContent(m_text, rect.left, rect.top, rect.right, wrap);

    // The caller's font goes back first, since GDI will not properly delete a font that is still
    // selected; ReleaseFont can then free ours.
    if (m_oldFont != nullptr)
        SelectObject(m_dc, m_oldFont);
    SetBkMode(m_dc, m_oldBkMode);
    SetTextColor(m_dc, m_oldTextColor);
    SetBkColor(m_dc, m_oldBkColor);
    m_styleStack.clear();
    ReleaseFont();
    return size;
}

void CHtmlTextRenderer::ReleaseFont()
{
    if (m_font != nullptr)
        DeleteObject(m_font);
    m_font = nullptr;
}

// Splits the text into stretches outside tables and whole tables, and stacks them downwards:
// heights add up and the widest piece gives the width. Each piece starts at top plus the height so
// far.
SIZE CHtmlTextRenderer::LayoutContent(const std::string& text, int left, int top, int right, int wrapRight)
{
    SIZE total{0, 0};
    auto add = [&](SIZE piece) {
        total.cx = std::max(total.cx, piece.cx);
        total.cy += piece.cy;
    };
    size_t pos = 0;
    while (pos < text.size()) {
        // FindTag matches a prefix, so the character after the six of "<table" must be a space or
        // ">" for this to count as a table.
        size_t open = HtmlText::FindTag(text, "table", pos);
        while (open != std::string::npos && open + 6 < text.size() && text[open + 6] != ' ' &&
               text[open + 6] != '>')
            open = HtmlText::FindTag(text, "table", open + 6);
        if (open == std::string::npos || open + 6 >= text.size()) {
            add(LayoutChunk(text.substr(pos), left, top + total.cy, right, wrapRight));
            break;
        }
        if (open > pos)
            add(LayoutChunk(text.substr(pos, open - pos), left, top + total.cy, right, wrapRight));
        // The matching end, nested tables counted.
        int depth = 0;
        // The scan starts on the opening tag itself, which brings depth to 1. In
        // "a<table>xy</table>b" the opening is at 1 and the closing at 10, so scan becomes 18,
        // depth falls to 0 and "b" is laid out next as ordinary text.
        size_t scan = open, end = std::string::npos;
        while (scan < text.size()) {
            size_t nextOpen = HtmlText::FindTag(text, "table", scan);
            size_t nextClose = HtmlText::FindTag(text, "/table>", scan);
            if (nextClose == std::string::npos)
                break;
            if (nextOpen != std::string::npos && nextOpen < nextClose) {
                ++depth;
                scan = nextOpen + 6;
                continue;
            }
            scan = nextClose + 8;
            if (--depth == 0) {
                end = scan;
                break;
            }
        }
        if (end == std::string::npos)
            end = text.size();  // an unclosed table runs to the end of the text
        add(LayoutTable(text.substr(open, end - open), left, top + total.cy, right));
        pos = end;
    }
    return total;
}

// Lays out one stretch without top-level tables in an area of its own and returns the space used.
// The caller's area is put back at the end, so the call can happen in the middle of another
// layout.
SIZE CHtmlTextRenderer::LayoutChunk(const std::string& chunk, int left, int top, int right, int wrapRight)
{
    Area saved = m_area;
    m_area = Area{};
    m_area.left = left;
    m_area.right = right;
    m_area.wrapRight = wrapRight;
    m_area.top = top;
    m_area.y = top;
    StartLine();
    // The added pair applies the "body" style to the chunk and, if the tags inside are balanced,
    // restores the surrounding style afterwards.
    std::string text = "<body>" + chunk + "</body>";
    HtmlText::CTokenizer tokens(text);
    HtmlText::Token token;
    while (tokens.Next(&token)) {
        // A token's text precedes its tag, so the run must be laid out before the tag changes the
        // style.
        if (!token.run.empty())
            LayoutRun(HtmlText::Transform(token.run, m_style.textTransform));
        if (!token.tag.empty())
            ProcessTag(token.tag);
    }
    // The last line has no break to finish it, so it is closed here, before the height is read
    // from the pen position.
    if (m_area.hasContent)
        EndLine(0, 0);
    SIZE size{m_area.width, m_area.y - top};
    m_area = saved;
    return size;
}

// Tag names are looked up exactly as written, case included, and unknown ones are dropped while
// the text around them stays.
void CHtmlTextRenderer::ProcessTag(const std::string& tag)
{
    HtmlText::TagParts parts = HtmlText::SplitTag(tag);
    auto it = m_tags.find(parts.name);
    if (it == m_tags.end())
        return;
    const TagEntry& entry = it->second;
    if (entry.kindName.empty()) {
        switch (entry.id) {
        case 6: DoRule(parts.attributes); break;
        case 7: DoBreak(parts.attributes); break;
        case 8: DoTab(parts.attributes); break;
        case 20: DoString(parts.attributes); break;
        default: DoImage(entry.id, parts.attributes); break;
        }
        return;
    }
    if (parts.closing)
        CloseTag();
    else
        OpenTag(entry, parts.name, parts.attributes);
    // Opening and closing both change m_style, and later text is measured and painted with
    // whatever the device context holds, so the font and colours are reselected at once.
    CreateStyleFont();
}

// A closing tag restores the style saved by the latest open tag, whatever its name: in
// "<b><i>x</b>" it is the italic that ends. A surplus closing tag is ignored.
void CHtmlTextRenderer::CloseTag()
{
    if (m_styleStack.empty())
        return;
    m_style = m_styleStack.back();
    m_styleStack.pop_back();
}

void CHtmlTextRenderer::OpenTag(const TagEntry& entry, const std::string& name, const std::string& attributes)
{
    // Unbalanced markup from outside may open without closing; the stack stays bounded.
    if (m_styleStack.size() >= 256)
        return;
    m_styleStack.push_back(m_style);
    m_style.kindName = entry.kindName;
    switch (entry.id) {
    // Doubling with a ceiling: 400 becomes 800, and a second level stops at 900.
    case 1: m_style.weight = std::min(m_style.weight * 2, 900); break;
    // Toggling makes a nested tag stand out from its surroundings, so italic inside italic turns
    // upright. Underline and strikeout work alike.
    case 2: m_style.italic ^= 1; break;
    case 3: m_style.underline ^= 1; break;
    case 4: m_style.strikeOut ^= 1; break;
    case 5: ApplyFontAttributes(attributes, m_style); break;
    // Ids 9 to 12 map to 0 left, 1 center, 2 right and 3 justify, so the order of ids in the tag
    // table matters here.
    case 9: case 10: case 11: case 12: m_style.hAlign = entry.id - 9; break;
    case 13: m_style.vAlign = 3; break;
    case 14: m_style.vAlign = 0; break;
    case 15: m_style.vAlign = 1; break;
    case 16: m_style.vAlign = 2; break;
    case 21: ApplyStyle(name, m_style); break;
    case 22:
        for (const auto& [key, value] : HtmlText::ParseAttributes(attributes))
            if (key == "class")
                ApplyStyle("." + value, m_style);
        break;
    case 23: {
        m_style.linkNumber = ++m_linkCount;
        for (const auto& [key, value] : HtmlText::ParseAttributes(attributes)) {
            if (key == "href" || key == "msg") {
                // Kind 1 marks an address and kind 2 a message; if both attributes are present,
                // the later one wins.
                m_style.linkKind = key == "href" ? 1 : 2;
                m_style.linkText = value;
            }
        }
        ApplyStyle(m_style.linkNumber == m_hoverLink ? "a:hover" : "a:link", m_style);
        break;
    }
    default: break;
    }
}

// Makes the device context match m_style and refreshes m_tm for it. If the font cannot be created,
// the previous one stays selected, but the metrics, colours and background mode are still updated.
void CHtmlTextRenderer::CreateStyleFont()
{
    std::memset(&m_logFont, 0, sizeof(m_logFont));
    // Sizes come from outside text; a glyph taller than any screen is refused before the font engine.
    m_logFont.lfHeight = std::clamp(m_style.fontSize, 0, 500);
    m_logFont.lfWeight = m_style.weight;
    m_logFont.lfItalic = BYTE(m_style.italic != 0);
    m_logFont.lfUnderline = BYTE(m_style.underline != 0);
    m_logFont.lfStrikeOut = BYTE(m_style.strikeOut != 0);
    m_logFont.lfCharSet = DEFAULT_CHARSET;
    // The copy stops one short of the field, and the memset above has zeroed that last byte, so a
    // long family name is cut but still terminated.
    std::strncpy(m_logFont.lfFaceName, m_style.fontFamily.c_str(), LF_FACESIZE - 1);
    HFONT font = CreateFontIndirect(&m_logFont);
    if (font != nullptr) {
        // The new font is selected before the old one is deleted, because a selected font must not
        // be deleted. Only the first call of a pass stores the displaced font; later ones displace
        // our own.
        HGDIOBJ previous = SelectObject(m_dc, font);
        if (m_oldFont == nullptr)
            m_oldFont = previous;
        if (m_font != nullptr)
            DeleteObject(m_font);
        m_font = font;
    }
    GetTextMetrics(m_dc, &m_tm);
    SetBkMode(m_dc, m_style.bkMode);
    SetTextColor(m_dc, m_style.textColor);
    SetBkColor(m_dc, m_style.bkColor);
}
