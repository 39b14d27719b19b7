// The moving text's reading of plain text and TR/TD markup, and its writing back.

#include "odctrl/controls/ODTextMover.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The value of "name = value" in a tag's attribute text. The name is searched as written,
// anywhere in the text, and its first occurrence counts: "Pos" is found inside "MovingPos" (a row
// with only MovingPos = 2 gets Pos 2 as well), as the markup's writers have always had it. A name
// not followed by "=" gives no value; the value ends at the first blank.
bool FindAttr(const std::string& attrs, const char* name, std::string* value)
{
    const size_t at = attrs.find(name);
    if (at == std::string::npos)
        return false;
    size_t p = at + std::string(name).size();
    while (p < attrs.size() && IsBlank(attrs[p]))
        ++p;
    if (p >= attrs.size() || attrs[p] != '=')
        return false;
    ++p;
    while (p < attrs.size() && IsBlank(attrs[p]))
        ++p;
    size_t end = p;
    while (end < attrs.size() && !IsBlank(attrs[end]))
        ++end;
    *value = attrs.substr(p, end - p);
    return true;
}

// Gaps and distances are pixels: what the markup gives is held to a screen's reach, so the
// layout's sums of them stay far from the integer limit.
constexpr long kMarkupReach = 32767;

// The leading number of a text as atoi reads it, held to [-reach, reach].
int ClampedNumber(const char* text, long reach)
{
    const long value = std::strtol(text, nullptr, 10);  // out of range: LONG_MIN or LONG_MAX
    return int(std::clamp(value, -reach, reach));
}

int IntAttr(const std::string& attrs, const char* name, int def)
{
    std::string value;
    return FindAttr(attrs, name, &value) ? ClampedNumber(value.c_str(), kMarkupReach) : def;
}

// "r,g,b" in decimal; anything but exactly three fields is no colour.
COLORREF ColorAttr(const std::string& attrs, const char* name)
{
    std::string value;
    if (!FindAttr(attrs, name, &value))
        return COLORREF(-1);
    int parts[3] = {};
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t comma = value.find(',', start);
        if ((i < 2) != (comma != std::string::npos))
            return COLORREF(-1);
        const std::string part = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        parts[i] = ClampedNumber(part.c_str(), INT_MAX);
        start = comma + 1;
    }
    return RGB(parts[0] & 0xFF, parts[1] & 0xFF, parts[2] & 0xFF);
}

int AlignAttr(const std::string& attrs)
{
    std::string value;
    if (!FindAttr(attrs, "Align", &value))
        return 0;
    if (strcasecmp(value.c_str(), "CENTER") == 0)
        return CODTextMover::ALIGN_CENTER;
    if (strcasecmp(value.c_str(), "RIGHT") == 0)
        return CODTextMover::ALIGN_RIGHT;
    return CODTextMover::ALIGN_LEFT;
}

// Where a web address starts: "www." or "http", any case, with at least five bytes left.
bool LinkStartsAt(const std::string& line, size_t at)
{
    if (line.size() - at < 5)
        return false;
    return strncasecmp(line.c_str() + at, "www.", 4) == 0 || strncasecmp(line.c_str() + at, "http", 4) == 0;
}

size_t LinkEnd(const std::string& line, size_t at)
{
    while (at < line.size()) {
        const unsigned char c = static_cast<unsigned char>(line[at]);
        if (c == ' ' || c == ',' || c == ')' || c >= 0x80)
            break;
        ++at;
    }
    return at;
}

}  // namespace

void CODTextMover::SetText(const std::string& text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    ClearLocked();
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        const bool last = nl == std::string::npos;
        if (line.empty() && !last)
            line = " ";
        Row row;
        row.info.pos = m_lineSpacing;
        row.info.align = m_align;
        ODTextCell cell;
        cell.text = line;
        row.cells.push_back(std::move(cell));
        m_rows.push_back(std::move(row));
        m_rowOffsets.push_back(0.0f);
        if (last)
            break;
        start = nl + 1;
    }
}

void CODTextMover::SetMarkup(const std::string& text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    ClearLocked();
    if (text.find("<TR") != std::string::npos)
        ParseRows(text);
    else
        ParsePlain(text);
}

void CODTextMover::ParseMarkup(const std::string& text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (text.find("<TR") != std::string::npos)
        ParseRows(text);
    else
        ParsePlain(text);
}

// Rows of cells; text outside the tags is ignored. A row without its end tag ends the reading
// (and is left out), a cell without its end tag ends its row's cells.
void CODTextMover::ParseRows(const std::string& text)
{
    size_t at = 0;
    while ((at = text.find("<TR", at)) != std::string::npos) {
        const size_t tagEnd = text.find('>', at);
        if (tagEnd == std::string::npos)
            return;
        const std::string attrs = text.substr(at + 3, tagEnd - at - 3);
        Row row;
        row.info.pos = IntAttr(attrs, "Pos", 0);
        row.info.align = AlignAttr(attrs);
        std::string moving;
        row.info.movingPos = FindAttr(attrs, "MovingPos", &moving) ? float(std::atof(moving.c_str())) : 0.0f;
        row.info.maxOffset = IntAttr(attrs, "MaxOffset", 0);
        const size_t rowEnd = text.find("</TR>", tagEnd);
        if (rowEnd == std::string::npos)
            return;
        const size_t limit = rowEnd;
        size_t cellAt = tagEnd + 1;
        while ((cellAt = text.find("<TD", cellAt)) != std::string::npos && cellAt < limit) {
            const size_t cellTag = text.find('>', cellAt);
            const size_t cellEnd = cellTag == std::string::npos ? std::string::npos : text.find("</TD>", cellTag);
            if (cellEnd == std::string::npos || cellEnd > limit)
                break;
            const std::string cellAttrs = text.substr(cellAt + 3, cellTag - cellAt - 3);
            ODTextCell cell;
            cell.text = text.substr(cellTag + 1, cellEnd - cellTag - 1);
            FindAttr(cellAttrs, "href", &cell.href);
            FindAttr(cellAttrs, "ToolTip", &cell.tooltip);
            cell.pos = IntAttr(cellAttrs, "Pos", 0);
            cell.textColor = ColorAttr(cellAttrs, "TextColor");
            cell.focusColor = ColorAttr(cellAttrs, "FocusColor");
            cell.visitedColor = ColorAttr(cellAttrs, "VisitedColor");
            cell.state = cell.href.empty() ? STATE_PLAIN : STATE_LINK;
            row.cells.push_back(std::move(cell));
            cellAt = cellEnd + 5;
        }
        m_rows.push_back(std::move(row));
        m_rowOffsets.push_back(0.0f);
        at = rowEnd + 5;
    }
}

// Lines end at CR, LF, CR LF, LF CR and at the two characters backslash and n.
void CODTextMover::ParsePlain(const std::string& text)
{
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            const char other = c == '\r' ? '\n' : '\r';
            if (i + 1 < text.size() && text[i + 1] == other)
                ++i;
            AddPlainLine(line);
            line.clear();
        } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            ++i;
            AddPlainLine(line);
            line.clear();
        } else {
            line += c;
        }
    }
    AddPlainLine(line);
}

// A line of plain text: web addresses become link cells, the rest plain cells.
void CODTextMover::AddPlainLine(const std::string& line)
{
    Row row;
    row.info.pos = m_lineSpacing;
    row.info.align = m_align;
    auto plain = [&row](std::string text) {
        if (text.empty())
            return;
        ODTextCell cell;
        cell.text = std::move(text);
        row.cells.push_back(std::move(cell));
    };
    size_t from = 0;
    for (size_t at = 0; at < line.size();) {
        if (!LinkStartsAt(line, at)) {
            // Step over a two-byte character whole.
            at += static_cast<unsigned char>(line[at]) >= 0x80 && at + 1 < line.size() ? 2 : 1;
            continue;
        }
        plain(line.substr(from, at - from));
        const size_t end = LinkEnd(line, at);
        ODTextCell link;
        link.text = link.href = line.substr(at, end - at);
        link.state = STATE_LINK;
        row.cells.push_back(std::move(link));
        from = at = end;
    }
    plain(line.substr(from));
    if (row.cells.empty()) {
        ODTextCell blank;
        blank.text = " ";
        row.cells.push_back(std::move(blank));
    }
    m_rows.push_back(std::move(row));
    m_rowOffsets.push_back(0.0f);
}

std::string CODTextMover::GetText() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::string out;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        if (r > 0)
            out += '\n';
        for (const ODTextCell& cell : m_rows[r].cells)
            out += cell.text;
    }
    return out;
}

std::string CODTextMover::GetMarkup() const
{
    auto color = [](const char* name, COLORREF c) {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%s = %d,%d,%d ", name, GetRValue(c), GetGValue(c), GetBValue(c));
        return std::string(buffer);
    };
    std::lock_guard<std::mutex> guard(m_lock);
    std::string out;
    char buffer[64];
    for (const Row& row : m_rows) {
        out += "<TR ";
        // Pos goes first, and also when it is 0 when a later value holds the letters "Pos": names
        // are found at their first occurrence, so the text reads back as it was.
        if (row.info.pos != 0 || row.info.movingPos != 0.0f) {
            std::snprintf(buffer, sizeof(buffer), "Pos = %d ", row.info.pos);
            out += buffer;
        }
        if (row.info.movingPos != 0.0f) {
            std::snprintf(buffer, sizeof(buffer), "MovingPos = %f ", double(row.info.movingPos));
            out += buffer;
        }
        static const char* const aligns[] = {"Align = LEFT", "Align = CENTER", "Align = RIGHT"};
        if (row.info.align >= 0 && row.info.align <= 2)
            out += aligns[row.info.align];
        out += ">";
        for (const ODTextCell& cell : row.cells) {
            out += "<TD ";
            if (cell.pos != 0 || cell.href.find("Pos") != std::string::npos ||
                cell.tooltip.find("Pos") != std::string::npos) {
                std::snprintf(buffer, sizeof(buffer), "Pos = %d ", cell.pos);
                out += buffer;
            }
            if (!cell.href.empty())
                out += "href = " + cell.href + " ";
            if (!cell.tooltip.empty())
                out += "ToolTip = " + cell.tooltip + " ";
            if (cell.textColor != COLORREF(-1))
                out += color("TextColor", cell.textColor);
            if (cell.focusColor != COLORREF(-1))
                out += color("FocusColor", cell.focusColor);
            if (cell.visitedColor != COLORREF(-1))
                out += color("VisitedColor", cell.visitedColor);
            out += ">" + cell.text + "</TD>";
        }
        out += "</TR>";
    }
    return out;
}
