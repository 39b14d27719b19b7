// Lines and what goes on them: text pieces with wrapping and justification, breaks, tabs, rules
// and string resources. Wrapping decisions use the logical position, which is the same in both
// passes, so the drawing pass meets the line records the measuring pass wrote.

#include "uikit/richtext/HtmlTextRenderer.h"

#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "uikit/richtext/HtmlTokenizer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kBreakChars = " -.,!:;)}]?";
// Counts from markup ("<br=n>", "<t=n>") are bounded; a page taller than this is no tip.
constexpr int kMaxCount = 1000;

int CountSpaces(const std::string& text)
{
    return int(std::count(text.begin(), text.end(), ' '));
}

}  // namespace

void CHtmlTextRenderer::StartLine()
{
    m_area.x = m_area.left;
    m_area.shift = 0;
    m_area.hasContent = false;
    m_area.spacesDone = 0;
    if (m_measuring) {
        m_line = HtmlLine{};
        m_line.align = m_style.hAlign;
        return;
    }
    m_line = size_t(m_lineIndex) < m_lines.size() ? m_lines[size_t(m_lineIndex)] : HtmlLine{};
    // The line is aligned by what moves along it, as measured; a rule in percent moves nothing and
    // is placed in the area on its own (DoRule).
    int areaWidth = m_area.right - m_area.left;
    if (m_line.align == 1)
        m_area.shift = (areaWidth - m_line.width) / 2;
    else if (m_line.align == 2)
        m_area.shift = areaWidth - m_line.width;
}

void CHtmlTextRenderer::EndLine(int breaks, int justify)
{
    if (m_measuring) {
        if (m_line.height == 0)
            m_line.height = m_tm.tmHeight;
        m_line.width = m_area.x - m_area.left;
        m_line.height += m_line.descent;
        m_line.justify = justify;
        if (size_t(m_lineIndex) < m_lines.size())
            m_lines[size_t(m_lineIndex)] = m_line;
        else
            m_lines.push_back(m_line);
    }
    m_area.width = std::max(m_area.width, m_line.width);
    m_area.y += m_line.height * std::clamp(breaks, 1, kMaxCount);
    ++m_lineIndex;
    StartLine();
}

void CHtmlTextRenderer::NoteContent()
{
    m_area.hasContent = true;
    if (m_measuring)
        m_line.align = m_style.hAlign;
}

void CHtmlTextRenderer::RecordHeight(int height, bool image)
{
    if (!m_measuring)
        return;
    if (image) {
        m_line.height = std::max(m_line.height, height);
        return;
    }
    m_line.descent = std::max(m_line.descent, height - m_tm.tmAscent);
    m_line.height = std::max(m_line.height, int(m_tm.tmAscent));
}

int CHtmlTextRenderer::PlaceTop(int height, bool image) const
{
    int top = m_area.y, lh = m_line.height, ld = m_line.descent;
    if (image) {
        switch (m_style.vAlign) {
        case 0: return top;
        case 1: return top + (lh - height) / 2;
        case 2: return top + lh - height;
        default: return top + lh - ld - height;
        }
    }
    switch (m_style.vAlign) {
    case 0: return top;
    case 1: return top + (lh - m_tm.tmHeight) / 2;
    case 2: return top + lh - m_tm.tmAscent;
    default: return top + lh - m_tm.tmAscent - ld;
    }
}

SIZE CHtmlTextRenderer::TextSize(const std::string& text) const
{
    SIZE size{0, 0};
    if (!text.empty())
        GetTextExtentPoint32(m_dc, text.c_str(), int(text.size()), &size);
    return size;
}

int CHtmlTextRenderer::TextWidth(const std::string& text, size_t from, size_t to) const
{
    SIZE size{0, 0};
    if (to > from)
        GetTextExtentPoint32(m_dc, text.c_str() + from, int(to - from), &size);
    return size.cx;
}

void CHtmlTextRenderer::LayoutRun(const std::string& run)
{
    if (run.empty())
        return;
    if (m_maxWidth <= 0) {
        PutPiece(run);
        return;
    }
    size_t pos = 0;
    while (pos < run.size()) {
        std::string piece;
        const size_t before = pos;
        const bool whole = CutPiece(run, pos, &piece);
        if (!piece.empty())
            PutPiece(piece);
        else if (pos == before)
            EndLine(0, 1);  // nothing fits after what the line holds: the run goes on below
        if (!whole && !piece.empty() && pos < run.size())
            EndLine(0, 1);
    }
}

// The end of the shortest stretch of the run from pos, grown by doubling, that is wider than
// room, and whether the whole rest fits instead. A text grows no narrower as characters are added,
// so nothing reaching past that end fits the line: only this stretch is measured, however long
// the run.
CHtmlTextRenderer::FitWindow CHtmlTextRenderer::MeasureWindow(const std::string& run, size_t pos, int room) const
{
    size_t end = pos;
    for (size_t step = 64;; step *= 2) {
        const size_t target = std::min(run.size(), pos + step);
        while (end < target)
            end += HtmlText::CharLength(run, end);  // never half of a double-byte character
        if (TextWidth(run, pos, end) > room)
            return {end, false};
        if (end >= run.size())
            return {run.size(), true};
    }
}

// Of the ends given in increasing order, the index of the last whose text from pos fits the
// room; -1 when none does.
int CHtmlTextRenderer::LastFitting(const std::string& run, size_t pos, const std::vector<size_t>& ends,
                                   int room) const
{
    int low = 0, high = int(ends.size()) - 1, found = -1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        if (TextWidth(run, pos, ends[size_t(middle)]) <= room) {
            found = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return found;
}

// Cuts the next piece of the run from pos and moves pos past it (and past the spaces after a
// break); true when the whole rest was taken. Only the text that may go on this line is measured.
bool CHtmlTextRenderer::CutPiece(const std::string& run, size_t& pos, std::string* piece)
{
    const int room = m_area.wrapRight - m_area.x;
    const FitWindow window = MeasureWindow(run, pos, room);
    if (window.whole) {
        piece->assign(run, pos, std::string::npos);
        pos = run.size();
        return true;
    }
    // The line may end after any break character: the last one whose text up to it fits.
    std::vector<size_t> breaks;
    for (size_t i = pos; i < window.end; i += HtmlText::CharLength(run, i)) {
        if (HtmlText::CharLength(run, i) == 1 && std::strchr(kBreakChars, run[i]) != nullptr)
            breaks.push_back(i + 1);
    }
    const int lastFit = LastFitting(run, pos, breaks, room);
    if (lastFit >= 0) {
        size_t headEnd = breaks[size_t(lastFit)];
        size_t next = headEnd;
        while (headEnd > pos && run[headEnd - 1] == ' ')
            --headEnd;
        piece->assign(run, pos, headEnd - pos);
        while (next < run.size() && run[next] == ' ')
            ++next;
        pos = next;
        return false;
    }
    piece->clear();
    if (m_area.hasContent)
        return false;
    // An empty line always takes at least one character, never half of a double-byte one.
    std::vector<size_t> ends;
    for (size_t i = pos; i < window.end;) {
        i += HtmlText::CharLength(run, i);
        ends.push_back(i);
    }
    const size_t take = ends[size_t(std::max(LastFitting(run, pos, ends, room), 0))];
    piece->assign(run, pos, take - pos);
    pos = take;
    return false;
}

void CHtmlTextRenderer::PutPiece(const std::string& piece)
{
    SIZE size = TextSize(piece);
    int spaces = CountSpaces(piece);
    if (m_measuring) {
        RecordHeight(m_tm.tmHeight, false);
        m_line.spaces += spaces;
        NoteContent();
        m_area.x += size.cx;
        return;
    }
    m_area.hasContent = true;
    int left = m_area.x + m_area.shift, top = PlaceTop(m_tm.tmHeight, false);
    int extra = 0;
    if (m_line.align == 3 && m_line.justify && m_line.spaces > 0 && spaces > 0) {
        // The room left on the line is shared over its spaces, piece by piece.
        int room = (m_area.right - m_area.left) - m_line.width;
        int done = m_area.spacesDone;
        extra = HtmlMulDiv(room, done + spaces, m_line.spaces) - HtmlMulDiv(room, done, m_line.spaces);
        m_area.spacesDone += spaces;
        SetTextJustification(m_dc, extra, spaces);
    }
    TextOut(m_dc, left, top, piece.c_str(), int(piece.size()));
    if (extra != 0)
        SetTextJustification(m_dc, 0, 0);
    if (m_style.overline) {
        int width = m_style.weight > 699 ? 2 : 1;
        m_painter.DrawLine(m_dc, left, top, left + size.cx + extra, top, m_style.textColor, 1, width);
    }
    AddLinkArea(RECT{left, top, left + size.cx + extra, top + m_tm.tmHeight});
    m_area.x += size.cx;
    m_area.shift += extra;
}

void CHtmlTextRenderer::AddLinkArea(const RECT& area)
{
    if (m_measuring || m_style.linkKind == 0)
        return;
    m_links.push_back(HtmlLinkArea{area, m_style.linkKind, m_style.linkNumber, m_style.linkText});
}

void CHtmlTextRenderer::DoBreak(const std::string& attributes)
{
    int n = attributes.empty() ? 1 : ParseLength(attributes.substr(1), 1, false);
    EndLine(std::clamp(n, 1, kMaxCount), 0);
}

void CHtmlTextRenderer::DoTab(const std::string& attributes)
{
    int n = attributes.empty() ? 1 : ParseLength(attributes.substr(1), 1, false);
    n = std::clamp(n, 1, kMaxCount);
    int tab = m_tabWidth > 0 ? m_tabWidth : 32;
    int pos = m_area.x - m_area.left;
    int next = (pos / tab + 1) * tab + (n - 1) * tab;
    m_area.x = m_area.left + next;
    if (m_measuring)
        RecordHeight(m_tm.tmHeight, false);
    NoteContent();
}

void CHtmlTextRenderer::DoRule(const std::string& attributes)
{
    HtmlStyle saved = m_style;
    ApplyStyle("hr", m_style);
    int percent = 100, absolute = 0;
    int thickness = m_style.ruleSize;
    COLORREF color = m_style.textColor;
    for (const auto& [name, value] : HtmlText::ParseAttributes(attributes)) {
        if (name == "width") {
            if (!value.empty() && value.back() == '%') {
                percent = std::clamp(std::atoi(value.c_str()), 0, 100);
                absolute = 0;
            } else {
                absolute = std::max(ParseLength(value, 0, false), 0);
                percent = 0;
            }
        } else if (name == "size") {
            thickness = std::clamp(ParseLength(value, thickness, false), 0, 1000);
        } else if (name == "color") {
            color = ParseColor(value, color);
        }
    }
    m_style = saved;
    RecordHeight(thickness + 8, true);
    if (m_measuring) {
        if (percent != 0)
            m_line.percentWidth += percent;
        NoteContent();
        m_area.x += absolute;
        return;
    }
    m_area.hasContent = true;
    const int areaWidth = m_area.right - m_area.left;
    int width = percent != 0 ? HtmlMulDiv(areaWidth, percent, 100) : absolute;
    int left = m_area.x + m_area.shift;
    // A share of the area on a centred or right-aligned line is centred or flush right in it,
    // whatever stands beside it on the line.
    if (percent != 0 && m_line.align == 1)
        left = m_area.left + (areaWidth - width) / 2;
    else if (percent != 0 && m_line.align == 2)
        left = m_area.right - width;
    int middle = m_area.y + m_line.height / 2;
    m_painter.DrawLine(m_dc, left, middle, left + width, middle, color, 1, thickness);
    // As measured: a width in percent moves nothing after it along the line.
    m_area.x += absolute;
}

void CHtmlTextRenderer::DoString(const std::string& attributes)
{
    UINT idres = 0, iddll = 0;
    std::string srcDll;
    for (const auto& [name, value] : HtmlText::ParseAttributes(attributes)) {
        if (name == "idres")
            idres = UINT(ParseLength(value, 0, false));
        else if (name == "iddll")
            iddll = UINT(ParseLength(value, 0, false));
        else if (name == "srcdll")
            srcDll = value;
    }
    HINSTANCE module = ProgramModule();
    HMODULE loaded = nullptr;
    UINT id = idres;
    if (idres == 0 && iddll != 0) {
        id = iddll;
        if (!srcDll.empty()) {
            loaded = LoadLibraryEx(srcDll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
            module = loaded;
        } else {
            module = m_resModule;
        }
    }
    std::string text;
    if (id != 0 && module != nullptr) {
        std::vector<char> buffer(256);
        int got = 0;
        while ((got = LoadString(module, id, buffer.data(), int(buffer.size()))) > 0 &&
               size_t(got) + 2 >= buffer.size() && buffer.size() < 65536)
            buffer.resize(buffer.size() + 256);
        if (got > 0)
            text = buffer.data();
    }
    if (loaded != nullptr)
        FreeLibrary(loaded);
    if (!text.empty())
        PutPiece(text);
}
