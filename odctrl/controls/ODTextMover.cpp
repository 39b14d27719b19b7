// The moving text of labels and captions: content, markup reading, layout, drawing and motion.

#include "odctrl/controls/ODTextMover.h"

#include "host/gdi/gdi.h"
#include "odctrl/core/ODThemeAccessors.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Class-wide skin colours, UI thread only.
const COLORREF kStartColors[CODTextMover::COLOR_COUNT] = {0x000000, 0x000000, 0xFF0000, 0x0000FF, 0x800080};
COLORREF g_colors[CODTextMover::COLOR_COUNT] = {0x000000, 0x000000, 0xFF0000, 0x0000FF, 0x800080};
const char* const kColorKeys[CODTextMover::COLOR_COUNT] = {"TxtMovNormalColor", "TxtMovFocusColor",
                                                           "TxtMovLinkerColor", "TxtMovLinkerFocusColor",
                                                           "TxtMovVisitedColor"};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The value of name=value in attribute text; the name must stand as a whole word.
bool FindAttribute(const std::string& attrs, const char* name, std::string& value)
{
    const size_t len = std::strlen(name);
    for (size_t at = attrs.find(name); at != std::string::npos; at = attrs.find(name, at + 1)) {
        if (at > 0 && IsNameChar(attrs[at - 1]))
            continue;
        size_t p = at + len;
        if (p < attrs.size() && IsNameChar(attrs[p]))
            continue;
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
        value = attrs.substr(p, end - p);
        return true;
    }
    return false;
}

int IntAttribute(const std::string& attrs, const char* name, int def)
{
    std::string value;
    return FindAttribute(attrs, name, value) ? std::atoi(value.c_str()) : def;
}

// "r,g,b" in decimal; anything but exactly three fields gives -1.
COLORREF ColorAttribute(const std::string& attrs, const char* name)
{
    std::string value;
    if (!FindAttribute(attrs, name, value))
        return COLORREF(-1);
    int parts[3] = {0, 0, 0};
    int count = 0;
    size_t start = 0;
    while (true) {
        const size_t comma = value.find(',', start);
        if (count < 3)
            parts[count] = std::atoi(value.substr(start, comma - start).c_str());
        ++count;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return count == 3 ? RGB(parts[0], parts[1], parts[2]) : COLORREF(-1);
}

int AlignAttribute(const std::string& attrs)
{
    std::string value;
    if (!FindAttribute(attrs, "Align", value))
        return 0;
    if (strcasecmp(value.c_str(), "CENTER") == 0)
        return 1;
    if (strcasecmp(value.c_str(), "RIGHT") == 0)
        return 2;
    return 0;
}

bool StartsLink(const std::string& line, size_t at)
{
    if (line.size() - at < 5)
        return false;
    return strncasecmp(line.c_str() + at, "www.", 4) == 0 || strncasecmp(line.c_str() + at, "http", 4) == 0;
}

bool EndsLink(unsigned char c)
{
    return c == ' ' || c == ',' || c == ')' || c >= 0x80;
}

}  // namespace

CODTextMover::CODTextMover()
{
    std::memcpy(m_colors, g_colors, sizeof(m_colors));
    m_font.lfHeight = -14;
    m_font.lfWeight = FW_NORMAL;
    m_font.lfCharSet = 134;
    m_font.lfOutPrecision = 3;
    m_font.lfClipPrecision = 2;
    m_font.lfQuality = 1;
    m_font.lfPitchAndFamily = 2;
    std::strcpy(m_font.lfFaceName, "宋体");
}

CODTextMover::~CODTextMover()
{
    Run(FALSE);
}

void CODTextMover::LoadSkin()
{
    for (int i = 0; i < COLOR_COUNT; ++i)
        g_colors[i] = ODCtrlGetThemeColor("ODTxtMov", kColorKeys[i], g_colors[i]);
}

void CODTextMover::ResetClassSkin()
{
    std::memcpy(g_colors, kStartColors, sizeof(g_colors));
}

void CODTextMover::ApplySkin()
{
    for (int i = 0; i < COLOR_COUNT; ++i)
        if (!m_colorSet[i])
            m_colors[i] = g_colors[i];
}

// ---- Content ----

void CODTextMover::Clear()
{
    m_rows.clear();
    m_nHotRow = m_nHotCell = -1;
}

int CODTextMover::AddRow(int pos, int align, float movingPos, int maxOffset)
{
    Row row;
    row.info = ODTextRowInfo{pos, movingPos, maxOffset, align};
    m_rows.push_back(row);
    return int(m_rows.size()) - 1;
}

void CODTextMover::AddCell(int row, const char* text, const char* href, const char* tooltip, int pos)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    ODTextCell cell;
    cell.text = text != nullptr ? text : "";
    cell.href = href != nullptr ? href : "";
    cell.tooltip = tooltip != nullptr ? tooltip : "";
    cell.pos = pos;
    cell.state = cell.href.empty() ? CELL_PLAIN : CELL_LINK;
    m_rows[size_t(row)].cells.push_back(cell);
}

void CODTextMover::SetText(const char* text)
{
    Clear();
    const std::string all = text != nullptr ? text : "";
    size_t start = 0;
    while (true) {
        const size_t nl = all.find('\n', start);
        std::string line = all.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        const bool last = nl == std::string::npos;
        if (line.empty() && !last)
            line = " ";
        const int row = AddRow(0, m_nAlign, 0.0f, 0);
        AddCell(row, line.c_str(), "", "", 0);
        if (last)
            break;
        start = nl + 1;
    }
}

void CODTextMover::SetMarkup(const char* text)
{
    Clear();
    ParseMarkup(text);
}

void CODTextMover::ParseMarkup(const char* text)
{
    if (text == nullptr)
        return;
    const std::string all = text;
    if (all.find("<TR") == std::string::npos) {
        ParsePlain(text);
        return;
    }
    size_t at = 0;
    while ((at = all.find("<TR", at)) != std::string::npos) {
        const size_t close = all.find('>', at);
        const size_t end = all.find("</TR>", at);
        if (close == std::string::npos || end == std::string::npos || close > end)
            return;  // a row without its end stops the reading
        const std::string attrs = all.substr(at + 3, close - at - 3);
        const int row = AddRow(IntAttribute(attrs, "Pos", 0), AlignAttribute(attrs), 0.0f,
                               IntAttribute(attrs, "MaxOffset", 0));
        std::string moving;
        if (FindAttribute(attrs, "MovingPos", moving))
            m_rows[size_t(row)].info.movingPos = float(std::atof(moving.c_str()));
        size_t cellAt = close + 1;
        while ((cellAt = all.find("<TD", cellAt)) != std::string::npos && cellAt < end) {
            const size_t cellClose = all.find('>', cellAt);
            const size_t cellEnd = all.find("</TD>", cellAt);
            if (cellClose == std::string::npos || cellEnd == std::string::npos || cellEnd > end || cellClose > cellEnd)
                break;
            const std::string cellAttrs = all.substr(cellAt + 3, cellClose - cellAt - 3);
            std::string href, tip;
            FindAttribute(cellAttrs, "href", href);
            FindAttribute(cellAttrs, "ToolTip", tip);
            AddCell(row, all.substr(cellClose + 1, cellEnd - cellClose - 1).c_str(), href.c_str(), tip.c_str(),
                    IntAttribute(cellAttrs, "Pos", 0));
            ODTextCell& cell = m_rows[size_t(row)].cells.back();
            cell.textColor = ColorAttribute(cellAttrs, "TextColor");
            cell.focusColor = ColorAttribute(cellAttrs, "FocusColor");
            cell.visitedColor = ColorAttribute(cellAttrs, "VisitedColor");
            cellAt = cellEnd + 5;
        }
        at = end + 5;
    }
}

void CODTextMover::ParsePlain(const char* text)
{
    std::string line;
    for (const char* p = text; *p != 0; ++p) {
        const bool pair = (p[0] == '\r' && p[1] == '\n') || (p[0] == '\n' && p[1] == '\r') ||
                          (p[0] == '\\' && p[1] == 'n');
        if (pair || *p == '\r' || *p == '\n') {
            AddPlainLine(line);
            line.clear();
            if (pair)
                ++p;
            continue;
        }
        line += *p;
    }
    AddPlainLine(line);
}

void CODTextMover::AddPlainLine(const std::string& line)
{
    const int row = AddRow(0, m_nAlign, 0.0f, 0);
    if (line.empty()) {
        AddCell(row, " ", "", "", 0);
        return;
    }
    std::string plain;
    size_t i = 0;
    while (i < line.size()) {
        if (static_cast<unsigned char>(line[i]) >= 0x80 && i + 1 < line.size()) {
            plain += line.substr(i, 2);  // a two-byte character never starts a link
            i += 2;
            continue;
        }
        if (!StartsLink(line, i)) {
            plain += line[i++];
            continue;
        }
        size_t end = i;
        while (end < line.size() && !EndsLink(static_cast<unsigned char>(line[end])))
            ++end;
        if (!plain.empty())
            AddCell(row, plain.c_str(), "", "", 0);
        plain.clear();
        const std::string word = line.substr(i, end - i);
        AddCell(row, word.c_str(), word.c_str(), "", 0);
        i = end;
    }
    if (!plain.empty())
        AddCell(row, plain.c_str(), "", "", 0);
}

void CODTextMover::GetText(std::string& out) const
{
    out.clear();
    for (size_t r = 0; r < m_rows.size(); ++r) {
        if (r > 0)
            out += '\n';
        for (const ODTextCell& cell : m_rows[r].cells)
            out += cell.text;
    }
}

int CODTextMover::GetCellCount(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? int(m_rows[size_t(row)].cells.size()) : 0;
}

BOOL CODTextMover::SetCell(int row, int cell, const ODTextCell& in)
{
    if (cell < 0 || cell >= GetCellCount(row))
        return FALSE;
    ODTextCell& target = m_rows[size_t(row)].cells[size_t(cell)];
    target = in;
    target.state = target.href.empty() ? CELL_PLAIN : CELL_LINK;
    InvalidateOwner();
    return TRUE;
}

BOOL CODTextMover::GetCell(int row, int cell, ODTextCell& out) const
{
    if (cell < 0 || cell >= GetCellCount(row))
        return FALSE;
    out = m_rows[size_t(row)].cells[size_t(cell)];
    return TRUE;
}

BOOL CODTextMover::SetRowInfo(int row, const ODTextRowInfo& in)
{
    if (row < 0 || row >= int(m_rows.size()))
        return FALSE;
    m_rows[size_t(row)].info = in;
    return TRUE;
}

BOOL CODTextMover::GetRowInfo(int row, ODTextRowInfo& out) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return FALSE;
    out = m_rows[size_t(row)].info;
    return TRUE;
}

// ---- Look and motion ----

COLORREF CODTextMover::SetColor(COLORREF color, int index)
{
    if (index < 0 || index >= COLOR_COUNT)
        return COLORREF(-1);
    const COLORREF old = m_colors[index];
    m_colors[index] = color;
    m_colorSet[index] = TRUE;
    InvalidateOwner();
    return old;
}

COLORREF CODTextMover::GetColor(int index) const
{
    return index >= 0 && index < COLOR_COUNT ? m_colors[index] : COLORREF(-1);
}

void CODTextMover::SetFont(const LOGFONT* font)
{
    if (font != nullptr)
        m_font = *font;
}

int CODTextMover::SetAlign(int align)
{
    const int old = m_nAlign;
    m_nAlign = align;
    for (Row& row : m_rows)
        row.info.align = align;
    return old;
}

int CODTextMover::SetVAlign(int align)
{
    const int old = m_nVAlign;
    m_nVAlign = align;
    return old;
}

UINT CODTextMover::SetInterval(UINT ms)
{
    if (ms == 0)
        return 0;
    const UINT old = m_nInterval;
    m_nInterval = ms;
    if (m_bRunning) {
        Run(FALSE);
        Run(TRUE);
    }
    return old;
}

void CODTextMover::Attach(CWnd* owner, UINT timerId, BOOL client)
{
    m_pOwner = owner;
    m_nTimerId = timerId;
    m_bClient = client;
}

BOOL CODTextMover::Run(BOOL on)
{
    const BOOL ownerAlive = m_pOwner != nullptr && ::IsWindow(m_pOwner->GetSafeHwnd());
    if (on && !m_bRunning) {
        m_bRunning = ownerAlive && ::SetTimer(m_pOwner->GetSafeHwnd(), m_nTimerId, m_nInterval, nullptr) != 0;
    } else if (!on && m_bRunning) {
        if (ownerAlive)
            ::KillTimer(m_pOwner->GetSafeHwnd(), m_nTimerId);
        m_bRunning = FALSE;
    }
    return m_bRunning;
}

void CODTextMover::ResetOffsets()
{
    for (Row& row : m_rows)
        row.offset = 0.0f;
}

float CODTextMover::GetRowOffset(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].offset : 0.0f;
}

void CODTextMover::Step()
{
    Tick();
}

void CODTextMover::Tick()
{
    for (Row& row : m_rows)
        row.offset += row.info.movingPos;
    if (m_pOwner == nullptr || !::IsWindow(m_pOwner->GetSafeHwnd()))
        return;
    if (m_bClient) {
        ::InvalidateRect(m_pOwner->GetSafeHwnd(), &m_rcLast, FALSE);
        ::UpdateWindow(m_pOwner->GetSafeHwnd());
    } else {
        ::SendMessage(m_pOwner->GetSafeHwnd(), WM_NCPAINT, 0, 0);
    }
}

void CODTextMover::InvalidateOwner()
{
    if (m_bClient && m_pOwner != nullptr && ::IsWindow(m_pOwner->GetSafeHwnd()))
        ::InvalidateRect(m_pOwner->GetSafeHwnd(), nullptr, FALSE);
}

// ---- Layout and drawing ----

HFONT CODTextMover::MakeFont(const ODTextCell& cell) const
{
    LOGFONT font = m_font;
    font.lfUnderline = (cell.state & CELL_PLAIN) == 0 ? 1 : 0;
    return ::CreateFontIndirect(&font);
}

void CODTextMover::Measure(HDC dc)
{
    m_nTotalHeight = 0;
    for (Row& row : m_rows) {
        row.width = 0;
        row.height = 0;
        for (const ODTextCell& cell : row.cells) {
            HFONT font = MakeFont(cell);
            HGDIOBJ old = ::SelectObject(dc, font);
            SIZE size{0, 0};
            ::GetTextExtentPoint32(dc, cell.text.c_str(), int(cell.text.size()), &size);
            ::SelectObject(dc, old);
            ::DeleteObject(font);
            row.width += cell.pos + size.cx;
            row.height = std::max(row.height, int(size.cy));
        }
        m_nTotalHeight += row.height + row.info.pos;
    }
}

SIZE CODTextMover::GetExtent(CDC* dc)
{
    SIZE size{0, 0};
    if (dc == nullptr)
        return size;
    Measure(dc->GetSafeHdc());
    for (const Row& row : m_rows)
        size.cx = std::max(size.cx, LONG(row.width));
    size.cy = m_nTotalHeight;
    return size;
}

void CODTextMover::Draw(CDC* dc, const RECT* rect)
{
    if (dc == nullptr || rect == nullptr)
        return;
    m_rcLast = *rect;
    HDC hdc = dc->GetSafeHdc();
    Measure(hdc);
    const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    int y = rect->top;
    const int height = rect->bottom - rect->top;
    if (m_nVAlign == 1)
        y += (height - m_nTotalHeight) / 2;
    else if (m_nVAlign == 2)
        y += height - m_nTotalHeight;
    if (m_bTracking)
        m_nHotRow = m_nHotCell = -1;
    DrawRows(hdc, *rect, y);
    ::SetBkMode(hdc, oldMode);
}

void CODTextMover::DrawRows(HDC dc, const RECT& r, int y)
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        y += row.info.pos;
        if (y < r.bottom && y + row.height > r.top)
            DrawRow(dc, r, row, int(i), r.left, y);
        y += row.height;
    }
}

void CODTextMover::DrawRow(HDC dc, const RECT& r, Row& row, int rowIndex, int x, int y)
{
    const int wrap = row.info.maxOffset + std::max(int(r.right - r.left), row.width);
    if (std::lround(std::fabs(row.offset)) > wrap)
        row.offset = 0.0f;
    const int shifted = x + int(std::lround(row.offset));
    DrawCells(dc, r, row, rowIndex, shifted, y);
    if (row.info.movingPos != 0.0f || row.offset != 0.0f)
        DrawCells(dc, r, row, rowIndex, row.offset >= 0.0f ? shifted - wrap : shifted + wrap, y);
}

void CODTextMover::DrawCells(HDC dc, const RECT& r, Row& row, int rowIndex, int x, int y)
{
    const int width = r.right - r.left;
    if (row.info.align == 1)
        x += (width - row.width) / 2;
    else if (row.info.align == 2)
        x += width - row.width;
    if (x >= r.right || x + row.width <= r.left)
        return;
    for (size_t i = 0; i < row.cells.size(); ++i) {
        ODTextCell& cell = row.cells[i];
        x += cell.pos;
        if (x >= r.right)
            break;
        HFONT font = MakeFont(cell);
        HGDIOBJ old = ::SelectObject(dc, font);
        SIZE size{0, 0};
        ::GetTextExtentPoint32(dc, cell.text.c_str(), int(cell.text.size()), &size);
        RECT box{x, y, x + size.cx, y + size.cy};
        cell.state &= ~CELL_HOT;
        if (m_bTracking && ::PtInRect(&box, m_ptMouse)) {
            cell.state |= CELL_HOT;
            m_nHotRow = rowIndex;
            m_nHotCell = int(i);
        }
        ::SetTextColor(dc, CellColor(cell));
        ::DrawText(dc, cell.text.c_str(), int(cell.text.size()), &box, DT_SINGLELINE | DT_NOCLIP);
        ::SelectObject(dc, old);
        ::DeleteObject(font);
        x += size.cx;
    }
}

COLORREF CODTextMover::CellColor(const ODTextCell& cell) const
{
    const bool link = (cell.state & CELL_PLAIN) == 0;
    COLORREF color;
    if ((cell.state & CELL_HOT) != 0)
        color = cell.focusColor != COLORREF(-1) ? cell.focusColor : m_colors[link ? COLOR_LINK_FOCUS : COLOR_FOCUS];
    else
        color = cell.textColor != COLORREF(-1) ? cell.textColor : m_colors[link ? COLOR_LINK : COLOR_NORMAL];
    if ((cell.state & CELL_VISITED) != 0) {
        const COLORREF visited = cell.visitedColor != COLORREF(-1) ? cell.visitedColor : m_colors[COLOR_VISITED];
        if (visited != COLORREF(-1))
            color = visited;
    }
    return color;
}

// ---- Mouse ----

void CODTextMover::TrackMouse(BOOL on, POINT pt)
{
    m_nHotRow = m_nHotCell = -1;
    m_bTracking = on;
    m_ptMouse = pt;
    if (m_pOwner != nullptr && ::IsWindow(m_pOwner->GetSafeHwnd()) && m_bClient) {
        ::InvalidateRect(m_pOwner->GetSafeHwnd(), nullptr, FALSE);
        ::UpdateWindow(m_pOwner->GetSafeHwnd());
    }
}

BOOL CODTextMover::GetHotCellText(std::string& out, int which) const
{
    if (!m_bTracking || m_nHotCell < 0 || m_nHotCell >= GetCellCount(m_nHotRow))
        return FALSE;
    const ODTextCell& cell = m_rows[size_t(m_nHotRow)].cells[size_t(m_nHotCell)];
    out = which == HOT_HREF ? cell.href : which == HOT_TOOLTIP ? cell.tooltip : cell.text;
    return TRUE;
}

void CODTextMover::MarkHotVisited()
{
    if (!m_bTracking || m_nHotCell < 0 || m_nHotCell >= GetCellCount(m_nHotRow))
        return;
    ODTextCell& cell = m_rows[size_t(m_nHotRow)].cells[size_t(m_nHotCell)];
    if ((cell.state & CELL_LINK) != 0)
        cell.state = CELL_VISITED;
}
