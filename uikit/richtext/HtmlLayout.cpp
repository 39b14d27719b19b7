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

void CHtmlTextRenderer::LayoutRun(const std::string& run)
{
    if (run.empty())
        return;
    if (m_maxWidth <= 0) {
        PutPiece(run);
        return;
    }
    std::string rest = run;
    while (!rest.empty()) {
        std::string piece;
        size_t before = rest.size();
        bool whole = CutPiece(rest, &piece);
        if (!piece.empty())
            PutPiece(piece);
        else if (rest.size() == before)
            EndLine(0, 1);  // nothing fits after what the line holds: the run goes on below
        if (!whole && !piece.empty() && !rest.empty())
            EndLine(0, 1);
    }
}

// Cuts the next piece from the run; true when the whole run was taken.
bool CHtmlTextRenderer::CutPiece(std::string& run, std::string* piece)
{
    int room = m_area.wrapRight - m_area.x;
    if (TextSize(run).cx <= room) {
        *piece = run;
        run.clear();
        return true;
    }
    size_t lastFit = std::string::npos;
    for (size_t i = 0; i < run.size(); i += HtmlText::CharLength(run, i)) {
        if (HtmlText::CharLength(run, i) != 1 || std::strchr(kBreakChars, run[i]) == nullptr)
            continue;
        if (TextSize(run.substr(0, i + 1)).cx > room)
            break;
        lastFit = i;
    }
    if (lastFit != std::string::npos) {
        std::string head = run.substr(0, lastFit + 1);
        while (!head.empty() && head.back() == ' ')
            head.pop_back();
        size_t restStart = run.find_first_not_of(' ', lastFit + 1);
        run = restStart == std::string::npos ? std::string() : run.substr(restStart);
        *piece = head;
        return false;
    }
    piece->clear();
    if (m_area.hasContent)
        return false;
    // An empty line always takes at least one character, never half of a double-byte one.
    size_t take = HtmlText::CharLength(run, 0);
    for (size_t i = take; i < run.size();) {
        size_t next = i + HtmlText::CharLength(run, i);
        if (TextSize(run.substr(0, next)).cx > room)
            break;
        take = next;
        i = next;
    }
    *piece = run.substr(0, take);
    run.erase(0, take);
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
