// The moving text's layout and drawing: rows wrap around sideways and the block up and down
// without a gap; the cell under the mouse is hot.

#include "odctrl/controls/ODTextMover.h"

#include "host/gdi/afx/DC.h"
#include "host/gdi/text.h"

#include <algorithm>
#include <cmath>

namespace {

// Ranges are half-open, so ranges that only touch do not overlap: 0..10 and 10..20 give false.
bool Overlaps(int a0, int a1, int b0, int b1)
{
    return a0 < b1 && b0 < a1;
}

// A row's width or the block's height, summed over as many cells or rows as the text holds, is
// held here, so that the drawing's sums with offsets and gaps stay clear of the integer limit.
constexpr long long kLayoutReach = 1 << 24;

// The sum arrives as long long, so it is added in full before it is held to the reach and narrowed
// to int.
int Reach(long long sum)
{
    return int(std::clamp(sum, -kLayoutReach, kLayoutReach));
}

}  // namespace

// The caller owns the returned font and must delete it after selecting it out of the DC.
// Underlining follows the cell's state alone and replaces whatever the LOGFONT asked for.
HFONT CODTextMover::MakeFont(const ODTextCell& cell) const
{
    LOGFONTA font = cell.font ? *cell.font : m_font;
    font.lfUnderline = (cell.state & STATE_PLAIN) ? 0 : 1;
    return ::CreateFontIndirect(&font);
}

void CODTextMover::Measure(HDC dc)
{
    std::lock_guard<std::mutex> guard(m_lock);
    MeasureLocked(dc);
}

// Needs m_lock held. Draw already holds it and std::mutex is not recursive, so Draw calls this and
// not Measure. The widths and heights are rebuilt with one entry per row, in the order of m_rows.
void CODTextMover::MeasureLocked(HDC dc)
{
    m_layout = Layout{};
    long long totalHeight = 0;
    for (const Row& row : m_rows) {
        long long width = 0;
        int height = 0;
        for (const ODTextCell& cell : row.cells) {
            HFONT font = MakeFont(cell);
            HGDIOBJ old = ::SelectObject(dc, font);
            SIZE size{0, 0};
            ::GetTextExtentPoint32(dc, cell.text.c_str(), int(cell.text.size()), &size);
            ::SelectObject(dc, old);
            ::DeleteObject(font);
            // A cell's pos is the gap before it: cells with pos 5 and 3 and text widths 40 and 20
            // make a row 68 wide.
            width = Reach(width + cell.pos + size.cx);
            height = std::max(height, int(size.cy));
        }
        m_layout.widths.push_back(int(width));
        m_layout.heights.push_back(height);
        totalHeight = Reach(totalHeight + height + row.info.pos);
    }
    m_layout.totalHeight = int(totalHeight);
}

SIZE CODTextMover::GetExtent() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    int widest = 0;
    for (int w : m_layout.widths)
        widest = std::max(widest, w);
    return SIZE{widest, m_layout.totalHeight};
}

// With a null dc the answer comes from the last measurement.
SIZE CODTextMover::GetExtent(CDC* dc)
{
    if (dc)
        Measure(dc->GetSafeHdc());
    return GetExtent();
}

void CODTextMover::Draw(CDC* dc, const RECT* rect)
{
    Draw(dc ? dc->GetSafeHdc() : nullptr, rect);
}

// Without a DC nothing is painted or measured: the last layout tells which areas the text covers
// at its present offsets, and those are invalidated. With a DC, a null rect draws nothing.
void CODTextMover::Draw(HDC dc, const RECT* rect)
{
    if (!dc) {
        std::vector<RECT> dirty;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (rect)
                m_rect = *rect;
            DrawBlock(nullptr, &dirty);
        }
        // The list is local, so the invalidation runs after m_lock is released.
        InvalidateAll(dirty);
        return;
    }
    if (!rect)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    // The layout must match m_rows before DrawBlock, which takes its wrap distance and alignment
    // from it.
    MeasureLocked(dc);
    m_rect = *rect;
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = ::GetTextColor(dc);
    DrawBlock(dc, nullptr);
    ::SetTextColor(dc, oldColor);
    ::SetBkMode(dc, oldMode);
}

// The block at its offset and a second copy one wrap distance away. m_lock held.
void CODTextMover::DrawBlock(HDC dc, std::vector<RECT>* dirty)
{
    const int height = m_rect.bottom - m_rect.top;
    // A MaxOffset near the integer limit is held as the layout's sums are.
    const int wrap = Reach((long long)m_blockMaxOffset + std::max(height, m_layout.totalHeight));
    // An offset equal to wrap is kept, as the second copy then stands exactly where the first
    // began. With height 100, text 250 and MaxOffset 20, wrap is 270: offset 30 puts the copies at
    // 30 and -240, and the upper one ends at 10, leaving the gap of 20.
    if (std::lround(std::fabs(m_blockOffset)) > wrap)
        m_blockOffset = 0.0f;
    const int y = m_rect.top + int(std::lround(m_blockOffset));
    DrawRows(dc, y, dirty);
    DrawRows(dc, m_blockOffset > 0.0f ? y - wrap : y + wrap, dirty);
}

void CODTextMover::DrawRows(HDC dc, int y, std::vector<RECT>* dirty)
{
    const int height = m_rect.bottom - m_rect.top;
    // Text taller than the rectangle gets a negative shift: height 100 and text 250 centred start
    // 75 above the top.
    if (m_valign == 1)
        y += (height - m_layout.totalHeight) / 2;
    else if (m_valign == 2)
        y += height - m_layout.totalHeight;
    if (y >= m_rect.bottom || y + m_layout.totalHeight <= m_rect.top)
        return;
    // Rows added since the last measurement have no layout entry yet, and a call without a DC does
    // not measure, so they are left out here.
    const size_t count = std::min(m_rows.size(), m_layout.heights.size());
    long long top = y;
    for (size_t r = 0; r < count; ++r) {
        // The gap comes before its row, summed as MeasureLocked does, so the rows fill the
        // measured total height.
        top = Reach(top + m_rows[r].info.pos);
        const int rowHeight = m_layout.heights[r];
        if (Overlaps(int(top), int(top) + rowHeight, m_rect.top, m_rect.bottom))
            DrawRow(dc, r, m_rect.left, int(top), dirty);
        top = Reach(top + rowHeight);
    }
}

void CODTextMover::DrawRow(HDC dc, size_t row, int x, int y, std::vector<RECT>* dirty)
{
    const int width = m_rect.right - m_rect.left;
    const int rowWidth = m_layout.widths[row];
    const int wrap = Reach((long long)m_rows[row].info.maxOffset + std::max(width, rowWidth));
    // A reference, so that a reset to 0 stays in the row's stored offset for later draws.
    float& offset = m_rowOffsets[row];
    if (std::lround(std::fabs(offset)) > wrap)
        offset = 0.0f;
    const int at = x + int(std::lround(offset));
    DrawCells(dc, row, at, y, dirty);
    // The second copy follows on the side the row has moved away from. With width 200, row width
    // 300 and maxOffset 50, wrap is 350: offset -320 puts the copies at -320 and 30.
    DrawCells(dc, row, offset >= 0.0f ? at - wrap : at + wrap, y, dirty);
}

COLORREF CODTextMover::CellColor(const ODTextCell& cell) const
{
    const bool link = (cell.state & STATE_PLAIN) == 0;
    COLORREF color;
    if (cell.state & STATE_HOT)
        color = cell.focusColor != COLORREF(-1) ? cell.focusColor : m_colors[link ? COLOR_LINK_FOCUS : COLOR_FOCUS];
    else
        color = cell.textColor != COLORREF(-1) ? cell.textColor : m_colors[link ? COLOR_LINK : COLOR_NORMAL];
    // Visited is tested last and so wins over the hot colour too. If neither the cell nor the
    // control has a visited colour, the colour chosen above stays.
    if (cell.state & STATE_VISITED) {
        const COLORREF visited = cell.visitedColor != COLORREF(-1) ? cell.visitedColor : m_colors[COLOR_VISITED];
        if (visited != COLORREF(-1))
            color = visited;
    }
    return color;
}

void CODTextMover::DrawCells(HDC dc, size_t row, int x, int y, std::vector<RECT>* dirty)
{
    const int width = m_rect.right - m_rect.left;
    const int rowWidth = m_layout.widths[row];
    const int rowHeight = m_layout.heights[row];
    if (m_rows[row].info.align == ALIGN_CENTER)
        x += (width - rowWidth) / 2;
    else if (m_rows[row].info.align == ALIGN_RIGHT)
        x += width - rowWidth;
    if (x >= m_rect.right || x + rowWidth <= m_rect.left)
        return;
    if (!dc) {
        // One rectangle covers the whole row copy, gaps between cells included.
        if (dirty)
            dirty->push_back(RECT{x, y, x + rowWidth, y + rowHeight});
        return;
    }
    std::vector<ODTextCell>& cells = m_rows[row].cells;
    for (size_t c = 0; c < cells.size(); ++c) {
        ODTextCell& cell = cells[c];
        // Cells left of the rectangle are still measured and drawn, because each one's width
        // places the next.
        x = Reach((long long)x + cell.pos);
        if (x >= m_rect.right)
            break;
        HFONT font = MakeFont(cell);
        HGDIOBJ old = ::SelectObject(dc, font);
        SIZE size{0, 0};
        ::GetTextExtentPoint32(dc, cell.text.c_str(), int(cell.text.size()), &size);
        RECT r{x, y, x + int(size.cx), y + int(size.cy)};
        // The hit test runs before the colour is chosen, so a cell lights up in the same paint
        // that finds it. Both copies of a row share their cells: STATE_HOT follows the copy drawn
        // last, while m_hotRow and m_hotCell keep the last hit.
        if (m_tracking) {
            if (::PtInRect(&r, m_mouse)) {
                cell.state |= STATE_HOT;
                m_hotRow = int(row);
                m_hotCell = int(c);
            } else {
                cell.state &= ~UINT(STATE_HOT);
            }
        }
        ::SetTextColor(dc, CellColor(cell));
        ::DrawText(dc, cell.text.c_str(), int(cell.text.size()), &r, DT_SINGLELINE | DT_NOCLIP);
        ::SelectObject(dc, old);
        ::DeleteObject(font);
        x = r.right;
    }
}

// Only the point is stored here; the hot cell is found by the next Draw with a DC. The lock is
// released before UpdateWindow, since that can paint at once and Draw takes m_lock itself.
void CODTextMover::TrackMouse(BOOL on, POINT point)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_hotRow = m_hotCell = -1;
        m_tracking = on;
        m_mouse = point;
        // Without tracking no paint finds the hot cell again: it is drawn unlit from now on.
        if (!on)
            for (Row& row : m_rows)
                for (ODTextCell& cell : row.cells)
                    cell.state &= ~UINT(STATE_HOT);
    }
    Invalidate(nullptr, FALSE);
    if (m_client && OwnerAlive() && OnOwnerThread())
        ::UpdateWindow(m_owner);
}

BOOL CODTextMover::GetHotCellText(std::string* out, int which) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The indexes date from an earlier paint and the rows may have changed since, so both are
    // checked again. On FALSE, out is left untouched.
    if (!out || !m_tracking || m_hotRow < 0 || m_hotRow >= int(m_rows.size()))
        return FALSE;
    const std::vector<ODTextCell>& cells = m_rows[size_t(m_hotRow)].cells;
    if (m_hotCell < 0 || m_hotCell >= int(cells.size()))
        return FALSE;
    const ODTextCell& cell = cells[size_t(m_hotCell)];
    *out = which == 1 ? cell.href : which == 2 ? cell.tooltip : cell.text;
    return TRUE;
}

void CODTextMover::MarkHotVisited()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_tracking || m_hotRow < 0 || m_hotRow >= int(m_rows.size()))
        return;
    std::vector<ODTextCell>& cells = m_rows[size_t(m_hotRow)].cells;
    // The state is replaced, not added to, which also drops STATE_HOT until a tracked paint sets
    // it again. No repaint is requested here.
    if (m_hotCell >= 0 && m_hotCell < int(cells.size()) && (cells[size_t(m_hotCell)].state & STATE_LINK))
        cells[size_t(m_hotCell)].state = STATE_VISITED;
}
