// Tables: the grid of rows and cells with their spans, column widths and row heights measured
// from the cells' content, and the painting of backgrounds, frames and cell content.

#include "uikit/richtext/HtmlTextRenderer.h"

#include "host/kernel/resource.h"
#include "platform/log/LogFile.h"
#include "uikit/richtext/HtmlTokenizer.h"

#include <algorithm>
#include <cstdlib>

// A table as written: the attributes of its tag and its rows of cells.
struct CTableSource {
    std::string attributes;
    // Rows may differ in length. PlaceCells hands out pointers to these cells, so the rows must
    // not change while placed cells are in use.
    std::vector<std::vector<CHtmlTextRenderer::TableCellSource>> rows;
};

namespace {

// Nesting from outside text is bounded so that a hostile page cannot exhaust the stack.
constexpr int kMaxTableDepth = 8;
// Limits the rows in ParseTable, the columns in PlaceCells and each span, which bounds the memory
// of the grid.
constexpr int kMaxGrid = 256;      // rows and columns of one table
constexpr int kMaxLength = 10000;  // widths, heights, paddings from markup


// Splits "<table ...>...</table>" into its rows and cells; nested tables stay inside the content.
CTableSource ParseTable(const std::string& text)
{
    CTableSource out;
    // Counts the table tags now open. At 1 the parser is in the table itself; row and cell tags
    // found deeper are passed over and so stay in the content of the enclosing cell.
    int depth = 0;
    // Points into the rows and goes stale when their vectors grow. That is why closeCell runs
    // before a row or cell is added.
    CHtmlTextRenderer::TableCellSource* open = nullptr;
    size_t contentStart = 0;
    auto closeCell = [&](size_t end) {
        if (open != nullptr)
            open->content = text.substr(contentStart, end - contentStart);
        open = nullptr;
    };
    size_t i = 0;
    while (i < text.size()) {
        size_t lt = text.find('<', i);
        if (lt == std::string::npos || lt + 1 >= text.size())
            break;
        // A doubled "<<" is stepped over as a pair, so the second one is not taken for the start
        // of a tag.
        if (text[lt + 1] == '<') {
            i = lt + 2;
            continue;
        }
        size_t gt = text.find('>', lt + 1);
        if (gt == std::string::npos)
            break;
        HtmlText::TagParts tag = HtmlText::SplitTag(text.substr(lt + 1, gt - lt - 1));
        i = gt + 1;
        if (tag.name == "table") {
            // Only the outermost tag supplies the attributes; those of nested tables remain in the
            // cell text for their own LayoutTable call.
            if (!tag.closing && depth++ == 0)
                out.attributes = tag.attributes;
            if (tag.closing && --depth == 0) {
                // The cell ends at the "<" of the closing tag, and text after the outer table is
                // not read.
                closeCell(lt);
                break;
            }
            continue;
        }
        if (depth != 1)
            continue;
        if (tag.name == "tr") {
            closeCell(lt);
            if (!tag.closing)
                out.rows.emplace_back();
        } else if (tag.name == "td") {
            closeCell(lt);
            if (tag.closing)
                continue;
            // A cell that comes before any row tag opens a row by itself.
            if (out.rows.empty())
                out.rows.emplace_back();
            out.rows.back().push_back(CHtmlTextRenderer::TableCellSource{tag.attributes, std::string()});
            open = &out.rows.back().back();
            contentStart = gt + 1;
        }
    }
    // If the closing tags are missing, the last cell takes the rest of the text; after a regular
    // end no cell is open and this does nothing.
    closeCell(text.size());
    // Must follow closeCell, since the open cell may lie in a row that is dropped here.
    if (out.rows.size() > size_t(kMaxGrid))
        out.rows.resize(kMaxGrid);
    return out;
}

// Gives the thickness that is drawn. A solid border of width 5 counts 5 around the table and 1
// around a cell; the other styles count 1 in both cases.
int BorderOf(const HtmlStyle& style, bool cell)
{
    if (style.borderWidth <= 0 || style.borderStyle == 0)
        return 0;
    return (cell || style.borderStyle != 1) ? 1 : std::min(style.borderWidth, 100);
}

// The distance from the table's edge to its grid. MeasureTable allows twice this amount, 6 for
// style 6, so the two must change together.
int FrameInset(const HtmlStyle& style)
{
    int border = BorderOf(style, false);
    return border == 0 ? 0 : (style.borderStyle == 6 ? 3 : border);
}

// The position in the list is the effect code given to FillEffect, so the order is fixed and the
// loop limit must match its length. Other values are read as numbers, and -1 stands for no effect.
int EffectKeyword(const std::string& value)
{
    static const char* names[] = {"solid",      "hgradient",   "vgradient", "hcgradient", "vcgradient", "3hgradient",
                                  "3vgradient", "noise",       "diagshade", "hshade",     "vshade",     "hbump",
                                  "vbump",      "softbump",    "hardbump",  "metal"};
    if (value == "transparent")
        return -1;
    for (int i = 0; i < 16; ++i)
        if (value == names[i])
            return i;
    return int(std::clamp(std::strtol(value.c_str(), nullptr, 0), -1L, 255L));
}

// Spreads extra pixels over the columns (or rows) that may grow, in order.
void Spread(std::vector<int>& sizes, const std::vector<int>& fixed, int extra)
{
    // Entries whose fixed value is 0 may grow. Each takes its share of what is left, so nothing is
    // lost to rounding: 10 pixels over three columns become 3, 3 and 4.
    int growable = int(std::count(fixed.begin(), fixed.end(), 0));
    for (size_t i = 0; i < sizes.size() && growable > 0 && extra > 0; ++i) {
        if (fixed[i])
            continue;
        int add = extra / growable;
        sizes[i] += add;
        extra -= add;
        --growable;
    }
}

// A group of columns (or rows) grows evenly to what a spanning cell needs, the remainder to its last.
void GrowGroup(std::vector<int>& sizes, int start, int span, int needed)
{
    // A cell without a span only raises its own column or row to the size it needs.
    if (span == 1) {
        sizes[size_t(start)] = std::max(sizes[size_t(start)], needed);
        return;
    }
    int sum = 0;
    for (int i = start; i < start + span; ++i)
        sum += sizes[size_t(i)];
    if (sum >= needed)
        return;
    // For columns of 10 and 20 with 45 needed, 15 are missing: each gets 7 and the last one the
    // remaining 1, which makes 17 and 28.
    int diff = needed - sum;
    for (int i = start; i < start + span; ++i)
        sizes[size_t(i)] += diff / span;
    sizes[size_t(start + span - 1)] += diff % span;
}

}  // namespace

// Serves table tags and cell tags alike; the cell flag decides which of the table-only or
// cell-only attributes count. The span pointers may be null when the caller needs only the style,
// and spans are held between 1 and kMaxGrid.
void CHtmlTextRenderer::ReadTableAttributes(const std::string& attributes, HtmlStyle& style, bool cell,
                                            int areaWidth, int* colspan, int* rowspan)
{
    for (const auto& [name, value] : HtmlText::ParseAttributes(attributes)) {
        auto length = [&](int current) { return std::clamp(ParseLength(value, current, false), 0, kMaxLength); };
        if (name == "border") {
            style.borderWidth = length(0);
            if (style.borderWidth > 0 && style.borderStyle == 0)
                style.borderStyle = 1;
        } else if (name == "borderstyle") {
            // A leading digit means the style code itself; otherwise the value is one of the words
            // ParseBorderStyle knows.
            bool digit = !value.empty() && value[0] >= '0' && value[0] <= '9';
            style.borderStyle = digit ? int(std::strtol(value.c_str(), nullptr, 0))
                                      : ParseBorderStyle(value, style.borderStyle);
        } else if (name == "bordercolor") {
            style.borderLight = style.borderDark = ParseColor(value, style.borderLight);
        } else if (name == "bordercolorlight") {
            style.borderLight = ParseColor(value, style.borderLight);
        } else if (name == "bordercolordark") {
            style.borderDark = ParseColor(value, style.borderDark);
        } else if (name == "bgcolor") {
            style.bkColor = ParseColor(value, style.bkColor);
            // A colour alone asks for a plain fill, effect 0, because -1 would paint nothing. An
            // effect that was already chosen is kept.
            if (style.bkEffect == -1)
                style.bkEffect = 0;
        } else if (name == "bgmidcolor") {
            style.bkMidColor = ParseColor(value, style.bkMidColor);
        } else if (name == "bgendcolor") {
            style.bkEndColor = ParseColor(value, style.bkEndColor);
        } else if (name == "bgeffect") {
            style.bkEffect = EffectKeyword(value);
        } else if (name == "align") {
            style.hAlign = value == "center" ? 1 : value == "right" ? 2 : value == "justify" ? 3 : 0;
        } else if (name == "valign") {
            if (value == "top")
                style.vAlign = 0;
            else if (value == "middle" || value == "vcenter" || value == "center")
                style.vAlign = 1;
            else if (value == "bottom")
                style.vAlign = 2;
            else if (value == "baseline")
                style.vAlign = 3;
        } else if (name == "width") {
            // A percentage refers to the area passed in. For cells the callers pass 0, so there a
            // percentage comes to 0, which MeasureTable treats as no width given.
            style.width = std::clamp(ParseLength(value, areaWidth, false), 0, kMaxLength);
        } else if (name == "height") {
            style.height = length(0);
        } else if (name == "cellpadding" && !cell) {
            // Mind the field names: cellpadding is kept in margin and cellspacing in padding. The
            // measuring and drawing code below relies on this.
            style.margin = length(style.margin);
        } else if (name == "cellspacing" && !cell) {
            style.padding = length(style.padding);
        } else if (name == "background" && !cell) {
            style.bkImage = value;
        } else if (name == "colspan" && cell && colspan != nullptr) {
            *colspan = std::clamp(int(std::strtol(value.c_str(), nullptr, 10)), 1, kMaxGrid);
        } else if (name == "rowspan" && cell && rowspan != nullptr) {
            *rowspan = std::clamp(int(std::strtol(value.c_str(), nullptr, 10)), 1, kMaxGrid);
        }
    }
}

// Lays out a cell as a text of its own and then puts the renderer's style, style stack and font
// back, so that the surrounding text goes on unchanged.
SIZE CHtmlTextRenderer::LayoutCell(const std::string& content, const HtmlStyle& cellStyle, const RECT& area,
                                   int wrapWidth)
{
    HtmlStyle saved = m_style;
    std::vector<HtmlStyle> stack;
    // The cell starts with an empty stack, so closing tags inside it cannot take styles of the
    // outer text, and styles it leaves open vanish with it.
    stack.swap(m_styleStack);
    m_style = cellStyle;
    CreateStyleFont();
    // With a maximum width set, lines wrap at the measured width and not at the cell's final edge.
    // The drawing pass thus breaks lines where the measuring pass did, even if the column has
    // grown.
    int wrapRight = m_maxWidth > 0 ? area.left + wrapWidth : area.right;
    SIZE size = LayoutContent(content, area.left, area.top, area.right, wrapRight);
    m_styleStack.swap(stack);
    m_style = saved;
    // The font was made for the cell's style, so it has to be made again once the saved style is
    // back.
    CreateStyleFont();
    return size;
}

// An effect takes precedence over an image, and a disabled control shows no image. The image is
// named as kind and value: "idres:12" means bitmap 12 of the program.
void CHtmlTextRenderer::PaintTableBackground(const HtmlStyle& style, const RECT& rect)
{
    if (style.bkEffect != -1) {
        m_painter.FillEffect(m_dc, style.bkEffect, &rect, style.bkColor, style.bkMidColor, style.bkEndColor, 5, 0);
        return;
    }
    if (!m_enabled || style.bkImage.size() <= 5)
        return;
    size_t colon = style.bkImage.find(':');
    if (colon == std::string::npos)
        return;
    std::string kind = style.bkImage.substr(0, colon), value = style.bkImage.substr(colon + 1);
    HBITMAP bitmap = nullptr;
    if (kind == "idres")
        bitmap = LoadBitmap(ProgramModule(), MAKEINTRESOURCE(ULONG_PTR(std::strtoul(value.c_str(), nullptr, 0))));
    else if (kind == "iddll" && m_resModule != nullptr)
        bitmap = LoadBitmap(m_resModule, MAKEINTRESOURCE(ULONG_PTR(std::strtoul(value.c_str(), nullptr, 0))));
    else if (kind == "file")
        bitmap = static_cast<HBITMAP>(LoadImage(nullptr, value.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (bitmap == nullptr)
        return;
    SIZE size{};
    CEffectPainter::GetBitmapSize(bitmap, &size);
    HDC source = CreateCompatibleDC(m_dc);
    if (source != nullptr) {
        HGDIOBJ old = SelectObject(source, bitmap);
        m_painter.TileBlt(m_dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source, 0, 0,
                          size.cx, size.cy);
        // The bitmap must leave the device context before either of them is deleted.
        SelectObject(source, old);
        DeleteDC(source);
    }
    // The bitmap was loaded for this call alone, so it is released even when no source context
    // could be created.
    DeleteObject(bitmap);
}

// The grid of a table: each cell takes the next free place of its row, skipping places covered
// by the spans of earlier cells.
std::vector<CHtmlTextRenderer::PlacedCell> CHtmlTextRenderer::PlaceCells(const CTableSource& source, int* rowsOut,
                                                                         int* columnsOut)
{
    // Only the spans are wanted here; the probe style takes up the other attributes and is thrown
    // away.
    auto spans = [&](const TableCellSource& cell, int* colspan, int* rowspan) {
        HtmlStyle probe;
        ReadTableAttributes(cell.attributes, probe, true, 0, colspan, rowspan);
    };
    int rows = int(source.rows.size()), columns = 0;
    for (const auto& row : source.rows) {
        // The column count is the largest sum of colspans found in a row, capped at kMaxGrid.
        int sum = 0;
        for (const TableCellSource& cell : row) {
            int colspan = 1, rowspan = 1;
            spans(cell, &colspan, &rowspan);
            sum += colspan;
        }
        columns = std::max(columns, std::min(sum, kMaxGrid));
    }
    std::vector<std::vector<char>> taken(size_t(rows), std::vector<char>(size_t(columns), 0));
    std::vector<PlacedCell> placed;
    for (int r = 0; r < rows; ++r) {
        int c = 0;
        for (const TableCellSource& cell : source.rows[size_t(r)]) {
            // If the first cell of row 0 has a rowspan of 2, the first cell of row 1 finds column
            // 0 taken and moves to column 1.
            while (c < columns && taken[size_t(r)][size_t(c)])
                ++c;
            // Once a row has no free place left, its remaining cells are left out.
            if (c >= columns)
                break;
            int colspan = 1, rowspan = 1;
            spans(cell, &colspan, &rowspan);
            // Spans are cut at the edges of the grid before they are used, which keeps the marking
            // below and the later indexing by row and column in range.
            colspan = std::min(colspan, columns - c);
            rowspan = std::min(rowspan, rows - r);
            for (int y = r; y < r + rowspan; ++y)
                for (int x = c; x < c + colspan; ++x)
                    taken[size_t(y)][size_t(x)] = 1;
            // Holds the address of the source cell, so the source must outlive the list;
            // LayoutTable keeps both as locals.
            placed.push_back(PlacedCell{&cell, r, c, colspan, rowspan});
            c += colspan;
        }
    }
    *rowsOut = rows;
    *columnsOut = columns;
    return placed;
}

// A cell inherits the table's colours, alignment and padding, but not its size or background,
// which belong to the table as a whole. Both passes build the style here, so they agree on padding
// and border.
HtmlStyle CHtmlTextRenderer::CellStyle(const HtmlStyle& table, const PlacedCell& cell)
{
    HtmlStyle style = table;
    style.width = style.height = style.ruleSize = style.reserved = 0;
    style.bkEffect = -1;
    style.bkImage.clear();
    style.borderWidth = BorderOf(table, true);
    ReadTableAttributes(cell.source->attributes, style, true, 0, nullptr, nullptr);
    return style;
}

// Runs once per table in each pass: measuring creates the record, and drawing takes it up again by
// its index. Both passes must therefore meet the tables in the same order.
SIZE CHtmlTextRenderer::LayoutTable(const std::string& text, int left, int top, int right)
{
    // A table that is too deep takes no record in either pass, so the indexes stay aligned. The
    // message is logged only while measuring, not at each painting.
    if (m_depth >= kMaxTableDepth) {
        if (m_measuring)
            TheLog().Printf("【CHtmlTextRenderer::LayoutTable】tables nested deeper than %d are left out", kMaxTableDepth);
        return SIZE{0, 0};
    }
    CTableSource source = ParseTable(text);
    // The text properties come from the surrounding style, while everything that describes a table
    // starts from fixed defaults, so a nested table does not inherit the frame or background of
    // the outer one.
    HtmlStyle table = m_style;
    table.bkEffect = -1;
    table.bkImage.clear();
    table.borderWidth = 0;
    table.borderStyle = 1;
    table.width = table.height = 0;
    table.margin = 2;
    table.padding = 0;
    table.hAlign = 0;
    ReadTableAttributes(source.attributes, table, false, right - left, nullptr, nullptr);

    // The record of a table is reserved before its cells, whose nested tables follow it.
    size_t index = m_measuring ? m_tables.size() : m_tableIndex;
    if (m_measuring)
        m_tables.emplace_back();
    else if (index >= m_tables.size())
        return SIZE{0, 0};
    // Advanced before the cells are laid out, because a nested table takes the next index.
    ++m_tableIndex;
    ++m_depth;
    int rows = 0, columns = 0;
    std::vector<PlacedCell> placed = PlaceCells(source, &rows, &columns);
    SIZE size{0, 0};
    if (m_measuring) {
        // The record is built as a local and moved in afterwards: nested tables append to m_tables
        // while the cells are measured, and a reference into it could go stale.
        HtmlTable record = MeasureTable(table, placed, rows, columns);
        size = record.size;
        m_tables[index] = std::move(record);
    } else {
        size = DrawTable(m_tables[index], table, placed, left, top, right);
    }
    --m_depth;
    return size;
}

// Lays out each cell at the origin to learn its size, then derives column widths, row heights and
// the table's total from these sizes.
HtmlTable CHtmlTextRenderer::MeasureTable(const HtmlStyle& table, const std::vector<PlacedCell>& placed, int rows,
                                          int columns)
{
    HtmlTable record;
    const std::vector<HtmlCell> blankRow(static_cast<size_t>(columns));
    record.grid.assign(static_cast<size_t>(rows), blankRow);
    for (const PlacedCell& p : placed) {
        HtmlStyle style = CellStyle(table, p);
        // A cell with a width of its own wraps there, any other at the renderer's maximum width.
        int wrapWidth = style.width > 0 ? style.width : m_maxWidth;
        SIZE content = LayoutCell(p.source->content, style, RECT{0, 0, wrapWidth, 0}, wrapWidth);
        // Padding and border count on both sides: a margin of 2 with a border of 1 adds 6.
        int inset = 2 * (style.margin + BorderOf(style, true));
        HtmlCell& e = record.grid[size_t(p.row)][size_t(p.column)];
        e.colspan = p.colspan;
        e.rowspan = p.rowspan;
        e.contentWidth = std::max(int(content.cx), style.width);
        // The height of the content alone, without the "height" attribute, since DrawCell needs it
        // to work out the free space for vertical alignment.
        e.contentHeight = content.cy;
        e.neededWidth = std::max(int(content.cx), style.width) + inset;
        e.neededHeight = std::max(int(content.cy), style.height) + inset;
        e.fixed = style.width > 0 ? 1 : 0;
        e.wrapWidth = wrapWidth;
        // Marks the places covered by a span with -1, leaving out the cell's own place at the top
        // left.
        for (int y = p.row; y < p.row + p.rowspan; ++y)
            for (int x = p.column; x < p.column + p.colspan; ++x)
                if (y != p.row || x != p.column)
                    record.grid[size_t(y)][size_t(x)].colspan = record.grid[size_t(y)][size_t(x)].rowspan = -1;
    }
    record.columnWidths.assign(size_t(columns), 0);
    record.columnFixed.assign(size_t(columns), 0);
    record.rowHeights.assign(size_t(rows), 0);
    // Small spans go first, so that single cells set the sizes and a wider cell adds only what is
    // still missing. Columns of 30 and 40 under a colspan of 2 that needs 100 become 45 and 55.
    for (int span = 1; span <= std::max(columns, rows); ++span) {
        for (const PlacedCell& p : placed) {
            const HtmlCell& e = record.grid[size_t(p.row)][size_t(p.column)];
            if (p.colspan == span)
                GrowGroup(record.columnWidths, p.column, span, e.neededWidth);
            if (p.rowspan == span)
                GrowGroup(record.rowHeights, p.row, span, e.neededHeight);
            if (span == 1 && e.fixed)
                for (int x = p.column; x < p.column + p.colspan; ++x)
                    record.columnFixed[size_t(x)] = 1;
        }
    }
    if (columns == 0 || rows == 0)
        return record;
    int spacing = table.padding;
    int allowance = table.borderStyle == 6 && BorderOf(table, false) > 0 ? 6 : 2 * BorderOf(table, false);
    // Spacing surrounds every column, and one more pixel separates neighbours. Three columns with
    // spacing 2 and a border of 1 need 4 * 2 + 2 + 2 = 12 pixels besides their widths. DrawTable
    // steps by the same amounts.
    int width = (columns + 1) * spacing + columns - 1 + allowance;
    int height = (rows + 1) * spacing + rows - 1 + allowance;
    for (int w : record.columnWidths)
        width += w;
    for (int h : record.rowHeights)
        height += h;
    // A table "width" or "height" is a minimum; the free columns (or all, when none is free) take it.
    if (table.width > width) {
        // Despite its name, a non-zero entry marks a column that may not grow, as Spread expects.
        std::vector<int> growable(record.columnFixed);
        if (std::count(growable.begin(), growable.end(), 0) == 0)
            growable.assign(growable.size(), 0);
        Spread(record.columnWidths, growable, table.width - width);
        width = table.width;
    }
    if (table.height > height) {
        Spread(record.rowHeights, std::vector<int>(size_t(rows), 0), table.height - height);
        height = table.height;
    }
    record.size = SIZE{width, height};
    return record;
}

// Places the measured table in the area at hand and paints background, frame and cells in that
// order, so that each lies over the one before.
SIZE CHtmlTextRenderer::DrawTable(const HtmlTable& record, const HtmlStyle& table,
                                  const std::vector<PlacedCell>& placed, int left, int top, int right)
{
    // The widths are copied because they may be stretched for this area, while the record must
    // keep the measured ones.
    std::vector<int> widths = record.columnWidths;
    int width = record.size.cx, height = record.size.cy, areaWidth = right - left;
    int x0 = left;
    if (width < areaWidth && !widths.empty()) {
        // A table with a free column fills the whole area: at 300 of 400 pixels, two free columns
        // gain 50 each. Alignment matters only when every column is fixed.
        if (std::count(record.columnFixed.begin(), record.columnFixed.end(), 0) > 0) {
            Spread(widths, record.columnFixed, areaWidth - width);
            width = areaWidth;
        } else if (table.hAlign == 1) {
            x0 += (areaWidth - width) / 2;
        } else if (table.hAlign == 2) {
            x0 += areaWidth - width;
        }
    }
    RECT frame{x0, top, x0 + width, top + height};
    if (width > 0 && height > 0) {
        PaintTableBackground(table, frame);
        int border = BorderOf(table, false);
        if (border > 0)
            m_painter.DrawFrame(m_dc, &frame, m_enabled ? table.borderLight : m_disabledColor,
                                m_enabled ? table.borderDark : m_disabledColor, table.borderStyle, border);
    }
    int spacing = table.padding;
    int inset = FrameInset(table);
    for (const PlacedCell& p : placed) {
        // Passes over a cell that has no counterpart in the record, which keeps the indexing below
        // in range.
        if (size_t(p.row) >= record.rowHeights.size() || size_t(p.column) >= widths.size())
            continue;
        int cx = x0 + inset + spacing, cy = top + inset + spacing;
        for (int i = 0; i < p.column; ++i)
            cx += widths[size_t(i)] + spacing + 1;
        for (int i = 0; i < p.row; ++i)
            cy += record.rowHeights[size_t(i)] + spacing + 1;
        // A spanning cell also covers the gaps between its columns: widths of 30 and 40 with
        // spacing 2 give 3 + 70 = 73.
        int cw = (p.colspan - 1) * (spacing + 1), ch = (p.rowspan - 1) * (spacing + 1);
        for (int i = p.column; i < p.column + p.colspan && size_t(i) < widths.size(); ++i)
            cw += widths[size_t(i)];
        for (int i = p.row; i < p.row + p.rowspan && size_t(i) < record.rowHeights.size(); ++i)
            ch += record.rowHeights[size_t(i)];
        DrawCell(record.grid[size_t(p.row)][size_t(p.column)], CellStyle(table, p), p.source->content,
                 RECT{cx, cy, cx + cw, cy + ch});
    }
    return SIZE{width, height};
}

void CHtmlTextRenderer::DrawCell(const HtmlCell& entry, const HtmlStyle& style, const std::string& content,
                                 const RECT& cell)
{
    // Recorded before the content is laid out, so a cell's rectangle comes ahead of those of
    // tables nested in it.
    m_cellRects.push_back(cell);
    if (style.bkEffect != -1)
        m_painter.FillEffect(m_dc, style.bkEffect, &cell, style.bkColor, style.bkMidColor, style.bkEndColor, 5, 0);
    int border = BorderOf(style, true);
    if (border > 0)
        m_painter.DrawFrame(m_dc, &cell, m_enabled ? style.borderLight : m_disabledColor,
                            m_enabled ? style.borderDark : m_disabledColor, style.borderStyle, 1);
    // Must equal half the inset that MeasureTable added, or the content would not fit the space
    // reserved for it.
    int pad = border + style.margin;
    RECT area{cell.left + pad, cell.top + pad, cell.right - pad, cell.bottom - pad};
    // With 50 pixels available and 20 of content, 30 are free: middle alignment moves the content
    // down by 15, bottom by 30. Top and baseline leave it in place.
    int room = (area.bottom - area.top) - entry.contentHeight;
    if (style.vAlign == 1)
        area.top += room / 2;
    else if (style.vAlign == 2)
        area.top += room;
    LayoutCell(content, style, area, entry.wrapWidth);
}
