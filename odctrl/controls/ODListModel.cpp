/*
 * Keeps columns, row records, display order, selection, focus and the edited row in step through
 * inserts, deletes and moves. A display position leads through the order to a record's slot, and a
 * row index is that slot less the deleted records still held below it. The focus is a position,
 * while the selection and the edited row are row indices, so the two must be converted and not
 * mixed. Deletes in a reordered list leave an emptied record behind, and work that needs slots and
 * row indices to agree calls Settle first. In an owner-data list no rows are stored: lookups ask
 * the parent through a small cache.
 */
#include "odctrl/controls/ODListModel.h"

#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstring>

CODListModel::CODListModel() : m_cache(ODLC_CACHE_SLOTS)
{
    m_root.expanded = 1;
}

CODListModel::~CODListModel() = default;

// Freed nodes are reused first, then the current block is used up. The blocks are separate arrays,
// so nodes keep their addresses when the vector of blocks grows.
ODLCTreeNode* CODListModel::NewNode()
{
    ODLCTreeNode* node = m_freeNodes;
    if (node != nullptr) {
        m_freeNodes = node->nextSibling;
    } else {
        if (m_nodesUsed == kNodeBlock) {
            ++m_nodeBlock;
            m_nodesUsed = 0;
        }
        // Reached with an index below the size after FreeAllNodes, which keeps the blocks: then
        // the old block is used again instead of a new one being allocated.
        if (m_nodeBlock == m_nodeBlocks.size())
            m_nodeBlocks.push_back(std::make_unique<ODLCTreeNode[]>(kNodeBlock));
        node = &m_nodeBlocks[m_nodeBlock][m_nodesUsed++];
    }
    *node = ODLCTreeNode{};
    return node;
}

void CODListModel::FreeNode(ODLCTreeNode* node)
{
    *node = ODLCTreeNode{};
    // The sibling link doubles as the free list's link, so a node must be out of its parent's
    // chain before it comes here.
    node->nextSibling = m_freeNodes;
    m_freeNodes = node;
}

// Every node is free: the blocks are handed out again from the first, in order.
void CODListModel::FreeAllNodes()
{
    m_root.firstChild = nullptr;
    m_root.lastChild = nullptr;
    m_keys.clear();
    // The free list has to be dropped along with the counters, or a node on it could be handed out
    // twice: once from the list and once from its block.
    m_freeNodes = nullptr;
    m_nodeBlock = 0;
    m_nodesUsed = 0;
}

long CODListModel::Notify(ODLCNotify& n)
{
    return m_notify ? m_notify(n) : 0;
}

// ---- Columns ----

int CODListModel::InsertColumn(int col, const ODLCColumn& rec)
{
    if (col < 0)
        return -1;
    // Records marked gone have empty cell strings; they are let go first so that the loop below
    // meets only real rows.
    Settle();
    col = std::min(col, GetColumnCount());
    ODLCColumn c = rec;
    if (c.width < 0)
        c.width = m_nDefColumnWidth;
    if (!(c.fmt & 0x800))
        c.image = 0;
    // Every row holds one entry per column: a column added after the last one is appended to
    // each without reading the row's entries first.
    const bool last = col == GetColumnCount();
    m_columns.insert(m_columns.begin() + col, c);
    // Every key column past this one now reads another cell: the keys are read again when asked.
    m_keys.clear();
    auto add = [&](std::string& cells) {
        if (last)
            CellStrAppendEmpty(cells, m_chSep);
        else
            CellStrInsert(cells, col, m_chSep, -1, -1, -1, -1, nullptr);
    };
    // The extra top row exists in every kind of list, so it takes the column even where no rows
    // are stored.
    add(m_rowTop.cells);
    if (!IsOwnerData())
        for (ODLCRow& r : m_rows)
            add(r.cells);
    return col;
}

bool CODListModel::DeleteColumnRecord(int col)
{
    if (col < 0 || col >= GetColumnCount())
        return false;
    Settle();
    m_columns.erase(m_columns.begin() + col);
    m_keys.clear();
    CellStrDelete(m_rowTop.cells, col, m_chSep);
    if (!IsOwnerData())
        for (ODLCRow& r : m_rows)
            CellStrDelete(r.cells, col, m_chSep);
    return true;
}

void CODListModel::DeleteAllColumnRecords()
{
    Settle();
    m_columns.clear();
    m_keys.clear();
    m_rowTop.cells.clear();
    if (!IsOwnerData())
        for (ODLCRow& r : m_rows)
            r.cells.clear();
}

const ODLCColumn* CODListModel::GetColumn(int col) const
{
    return col >= 0 && col < GetColumnCount() ? &m_columns[size_t(col)] : nullptr;
}

bool CODListModel::SetColumnRecord(int col, const ODLCColumn& rec)
{
    if (col < 0 || col >= GetColumnCount())
        return false;
    int width = rec.width;
    m_columns[size_t(col)] = rec;
    if (!(rec.fmt & 0x800))
        m_columns[size_t(col)].image = 0;
    // The record was stored with its raw width; this replaces it with one inside the new limits.
    ClampColumnWidth(col, width);
    return true;
}

int CODListModel::ClampColumnWidth(int col, int width)
{
    if (col < 0 || col >= GetColumnCount())
        return -1;
    ODLCColumn& c = m_columns[size_t(col)];
    if (width < 0)
        width = m_nDefColumnWidth;
    // The maximum is applied last and wins over a larger minimum; a maximum of 0 means no limit. A
    // width of -1 with the default of 200 and a maximum of 150 gives 150.
    width = std::max(width, c.minWidth);
    if (c.maxWidth > 0)
        width = std::min(width, c.maxWidth);
    c.width = width;
    return width;
}

// ---- Rows ----

void CODListModel::FillRecord(ODLCRow& rec, const ODLCItem* item, char sep)
{
    ODLCCell cell;
    // The cell is written back whole, so its present values are read first and stand in for the
    // fields the mask leaves out.
    bool had = CellStrGet(rec.cells, item->iSubItem, sep, &cell);
    if (!had)
        cell = ODLCCell{};
    std::string text = cell.text;
    bool hasText = had && cell.length >= 0;
    uint32_t m = item->mask;
    if (m & ODLCIF_TEXT) {
        // A null pointer under the text mask takes the cell's text away, which is not the same as
        // storing an empty text.
        hasText = item->pszText != nullptr;
        text = hasText ? item->pszText : "";
    }
    int a = (m & ODLCIF_IMAGE) ? item->iImage : cell.image;
    int b = (m & ODLCIF_VALUEB) ? item->nValueB : cell.valueB;
    int c = (m & ODLCIF_CHECK) ? item->nCheck : cell.check;
    int d = (m & ODLCIF_VALUED) ? item->nValueD : cell.valueD;
    CellStrSet(rec.cells, item->iSubItem, sep, a, b, c, d, hasText ? text.c_str() : nullptr);
    if (m & ODLCIF_ROWVALUE)
        rec.rowValue = item->nRowValue;
    if (m & ODLCIF_EXTRAHEIGHT)
        rec.extraHeight = std::max(0, item->nExtraHeight);
    if (m & ODLCIF_INDENT)
        rec.indent = item->nIndent;
    // The bits in 0x63 (focused, selected, collapsed, expanded) belong to the list and keep their
    // value whatever the caller passes. A state of 0x42 given 0x05 becomes 0x46: only the bold bit
    // is taken over.
    if (m & ODLCIF_STATE)
        rec.state = (rec.state & 0x63u) | (item->state & ~0x63u);
    if (m & ODLCIF_PARAM)
        rec.data = item->lParam;
}

int CODListModel::InsertItem(const ODLCItem* item)
{
    if (!item)
        return -1;
    if (m_dwListStyle & (ODLCS_OWNERDATA | ODLCS_TREELINES))
        return -2;
    if (item->iItem < 0 || item->iSubItem < 0 || item->iSubItem >= GetColumnCount())
        return -1;
    // With no records gone, the position in the rows array used below is also the row's index.
    Settle();
    // A position past the end appends: rows are never left without a place in the order.
    int at = std::min(item->iItem, int(m_rows.size()));
    ODLCRow rec;
    CellStrInit(rec.cells, GetColumnCount(), m_chSep);
    ODLCItem fill = *item;
    fill.iItem = at;
    FillRecord(rec, &fill, m_chSep);
    // An appended row is above every row kept: no order entry and no selected row moves, and
    // the reverse map only gains the new position.
    const bool append = at == int(m_rows.size());
    m_rows.insert(size_t(at), std::move(rec));
    // Tells holders of indices collected earlier that the records have moved.
    ++m_nRecordMoves;
    m_selected.ShiftFrom(at, 1);
    if (m_nEditRow >= at)
        ++m_nEditRow;
    if (OrderIsRows()) {
        // The rows from `at` on move up one place each, and so do their positions: the order
        // stays the rows' own.
        m_order.PushBack(m_order.Size());
    } else {
        // The records from `at` on have moved up one, so the order's entries for them must follow
        // before the new one goes in. Inserting at 1 into the order 2, 0, 1 first gives 3, 0, 2
        // and then 3, 1, 0, 2.
        if (!append)
            m_order.InsertSlot(at);
        m_order.Insert(std::min(at, m_order.Size()), at);
    }
    ++m_nRowCount;
    // The new row takes position `at` in either kind of order, so a focus at or past it moves
    // along to stay on its row.
    if (m_nFocusRow >= at)
        ++m_nFocusRow;
    return at;
}

int CODListModel::InsertItem(const char* text, int image, int check, int valueD)
{
    ODLCItem item;
    // A negative value leaves its mask bit out, so the cell keeps its unset value for that field.
    item.mask = ODLCIF_TEXT | (valueD >= 0 ? ODLCIF_VALUED : 0) | (image >= 0 ? ODLCIF_IMAGE : 0) |
                (check >= 0 ? ODLCIF_CHECK : 0);
    item.iItem = RowCount();
    item.pszText = const_cast<char*>(text);
    item.iImage = image;
    item.nCheck = check;
    item.nValueD = valueD;
    return InsertItem(&item);
}

void CODListModel::DeleteRowCore(int row, int pos)
{
    ODLCNotify n;
    n.code = ODLC_NOTIFY_DELETING;
    n.row = row;
    // The parent is told while the record still exists, so the notice can carry its data and node.
    n.data = m_rows[size_t(row)].data;
    n.node = m_rows[size_t(row)].node;
    Notify(n);
    // The order stays the rows' own: it loses its last position.
    m_rows.erase(size_t(row));
    ++m_nRecordMoves;
    // Deleting row 2 of five turns rows 3 and 4 into 2 and 3, so the order 0 to 4 only has to lose
    // the 4.
    if (pos >= 0 && pos < m_order.Size())
        m_order.PopBack();
    m_selected.DeleteRow(row);
    if (m_nEditRow == row)
        m_nEditRow = -2;
    else if (m_nEditRow > row)
        --m_nEditRow;
}

// In an order of the list's own the rows deleted one after another lie scattered through m_rows:
// each record stays, marked gone, so that no row above it moves, and rows are counted past the
// records gone until enough of them are let go at once.
void CODListModel::DeleteOrderedRow(int pos)
{
    ODLCNotify n;
    n.code = ODLC_NOTIFY_DELETING;
    n.row = PositionToRow(pos);
    n.data = m_rows[size_t(m_order.At(pos))].data;
    Notify(n);
    // Read after the notice: the parent may have asked for anything meanwhile.
    if (pos >= m_order.Size())
        return;
    // Asked before anything changes: the kept positions are matched to versions of the order and
    // the selection, and both are about to move on.
    const bool positionsKnown = SelectedPositionsKnown();
    const int slot = m_order.At(pos);
    const int row = RowOfSlot(slot);
    m_order.Erase(pos);
    // The emptied record frees its text but keeps its slot, so the order's entries for the other
    // rows stay right.
    m_rows[size_t(slot)] = ODLCRow{};
    // The list must stay ascending, because the conversions between rows and slots search it by
    // halves.
    m_gone.insert(std::upper_bound(m_gone.begin(), m_gone.end(), slot), slot);
    m_selected.DeleteRow(row);
    if (m_nEditRow == row)
        m_nEditRow = -2;
    else if (m_nEditRow > row)
        --m_nEditRow;
    if (positionsKnown)
        SelectedPositionsGone(pos, 1);
    SettleWhenManyGone();
}

// Closing the gaps costs a pass over the rows: once for a share of them gone.
void CODListModel::SettleWhenManyGone()
{
    // With 1,000 records the 65th one gone triggers the pass; with 10,000 it is the 313th, as
    // 10,000 / 32 is 312.
    if (m_gone.size() > std::max<size_t>(64, m_rows.size() / 32))
        Settle();
}

void CODListModel::Settle()
{
    if (m_gone.empty())
        return;
    std::vector<int> gone;
    // The list of gone records is emptied before they are removed, so that indices read while the
    // gaps close are not lowered a second time.
    gone.swap(m_gone);
    RemoveRowRecords(gone);
}

int CODListModel::RowOfSlot(int slot) const
{
    if (m_gone.empty() || slot < 0)
        return slot;
    // With slots 2 and 5 gone, slot 7 has two of them below it and is row 5.
    return slot - int(std::lower_bound(m_gone.begin(), m_gone.end(), slot) - m_gone.begin());
}

// The row'th record not gone: past each gone record at or below it, one further up.
int CODListModel::SlotOfRow(int row) const
{
    if (m_gone.empty() || row < 0)
        return row;
    size_t low = 0;
    size_t high = m_gone.size();
    while (low < high) {
        const size_t mid = (low + high) / 2;
        // A gone record's slot less its place in the list is the number of live records before it,
        // which never falls along the list, so halving works. With slots 2 and 5 gone, row 4
        // passes both (2 and 4 are not above 4) and lies in slot 6.
        if (m_gone[mid] - int(mid) <= row)
            low = mid + 1;
        else
            high = mid;
    }
    return row + int(low);
}

int CODListModel::DeleteItem(int pos)
{
    if (m_dwListStyle & (ODLCS_OWNERDATA | ODLCS_TREELINES | ODLCS_TREE))
        return -2;
    if (pos < 0 || pos >= m_nRowCount)
        return 0;
    const bool focusGone = m_nFocusRow == pos;
    // Rows in their own order close up at once; a reordered list marks the record gone instead.
    if (OrderIsRows())
        DeleteRowCore(PositionToRow(pos), pos);
    else
        DeleteOrderedRow(pos);
    m_nRowCount = m_order.Size();
    // The row that takes the deleted one's place keeps the focus; past the end, the last row.
    if (m_nFocusRow > pos)
        --m_nFocusRow;
    // With three rows and the focus on position 2, deleting position 2 leaves two rows and the
    // focus on 1; deleting the only row leaves no focus (-2).
    if (m_nFocusRow >= m_nRowCount)
        m_nFocusRow = m_nRowCount > 0 ? m_nRowCount - 1 : -2;
    if (focusGone && m_nFocusRow >= 0)
        SetPositionState(m_nFocusRow, ODLCIS_FOCUSED, ODLCIS_FOCUSED);
    return 1;
}

int CODListModel::DeleteAllItems()
{
    if (IsOwnerData())
        return 0;
    // Without this the plain loop below would also announce rows that were reported when they were
    // deleted.
    Settle();
    if (IsTree()) {
        // In one pass: deleting the top-level nodes one by one would rebuild the order and
        // close the row array's gap once per node.
        std::vector<int> rows;
        for (ODLCTreeNode* c = m_root.firstChild; c; c = c->nextSibling)
            CollectSubtreeRows(c, &rows);
        const std::vector<int> going = AnnounceRowsGoing(rows);
        // RemoveRows requires that none of the rows is still shown, so the order is emptied before
        // it.
        m_order.Clear();
        RemoveRows(going);
        // This set holds node pointers and is emptied before the nodes go back to the pool for
        // reuse.
        m_branches.clear();
        FreeAllNodes();
    } else {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            ODLCNotify n;
            n.code = ODLC_NOTIFY_DELETING;
            n.row = int(i);
            n.data = m_rows[i].data;
            Notify(n);
        }
    }
    m_order.Clear();
    // An empty list is in its rows' own order again, which brings back the cheaper insert and
    // delete paths.
    m_bOrderIsRows = true;
    m_rows.clear();
    ++m_nRecordMoves;
    m_selected.Clear();
    m_rowTop.state &= ~uint32_t(ODLCIS_SELECTED | ODLCIS_FOCUSED);  // the focus goes with the rows
    // An edit on the extra top row (-1) goes on, since that row survives.
    if (m_nEditRow >= 0)
        m_nEditRow = -2;
    m_nRowCount = 0;
    m_nFocusRow = -2;
    return 1;
}

ODLCRow* CODListModel::RowAtPosition(int pos)
{
    if (pos == -1)
        return &m_rowTop;
    if (IsOwnerData() || pos < 0 || pos >= m_order.Size())
        return nullptr;
    const int slot = m_order.At(pos);
    return slot >= 0 && slot < int(m_rows.size()) ? &m_rows[size_t(slot)] : nullptr;
}

ODLCRow* CODListModel::GetRowRecord(int pos, int col)
{
    if (pos < -1 || pos >= GetItemCount())
        return nullptr;
    if (!IsOwnerData())
        return RowAtPosition(pos);
    const int ask = col < 0 ? 0 : col;  // row fields come with any cell
    if (pos == -1) {
        if (!m_bTopRowValid || !m_bCacheRows) {
            CellStrInit(m_rowTop.cells, GetColumnCount(), m_chSep);
            RequestRowData(-1, ask, &m_rowTop);
            m_bTopRowValid = true;
        }
        return &m_rowTop;
    }
    // Positions 128 apart share a slot: 5 and 133 both use slot 5. A record returned from here is
    // therefore good only until another position of the same slot is asked for.
    ODLCCacheSlot& slot = m_cache[size_t(pos % ODLC_CACHE_SLOTS)];
    ODLCCell cell;
    // The right row is not enough for a hit: the wanted cell must have been filled too, as cells
    // are fetched one at a time.
    if (m_bCacheRows && slot.row == pos && (col < 0 || CellStrGet(slot.rec.cells, col, m_chSep, &cell)))
        return &slot.rec;
    // When only the cell is missing, the slot keeps the row's other cells. With caching off the
    // slot is just storage, cleared on each request.
    if (slot.row != pos || !m_bCacheRows) {
        slot.row = pos;
        slot.rec = ODLCRow{};
        CellStrInit(slot.rec.cells, GetColumnCount(), m_chSep);
    }
    RequestRowData(pos, ask, &slot.rec);
    return &slot.rec;
}

void CODListModel::RequestRowData(int pos, int col, ODLCRow* rec)
{
    if (!m_notify || col < 0 || col >= GetColumnCount())
        return;
    char text[256] = {};
    ODLCItem item;
    // Text is assumed for an ordinary row; for the extra top row it counts only if the parent sets
    // the bit itself.
    item.mask = pos >= 0 ? ODLCIF_TEXT : 0;
    item.iItem = pos;
    item.iSubItem = col;
    item.pszText = text;
    item.cchTextMax = int(sizeof text);
    ODLCNotify n;
    n.code = ODLC_NOTIFY_GETDATA;
    n.row = pos;
    n.column = col;
    n.item = &item;
    Notify(n);
    // The parent may have filled all 256 bytes, so the text is cut at 255 characters here.
    text[sizeof text - 1] = '\0';
    uint32_t m = item.mask;
    CellStrSet(rec->cells, col, m_chSep, (m & ODLCIF_IMAGE) ? item.iImage : -1, (m & ODLCIF_VALUEB) ? item.nValueB : -1,
               (m & ODLCIF_CHECK) ? item.nCheck : -1, (m & ODLCIF_VALUED) ? item.nValueD : -1,
               (m & ODLCIF_TEXT) ? text : nullptr);
    // The row's own fields are replaced by each cell's answer, so the last cell fetched decides
    // them and a field not flagged falls back to its unset value.
    rec->rowValue = (m & ODLCIF_ROWVALUE) ? item.nRowValue : -1;
    rec->extraHeight = (m & ODLCIF_EXTRAHEIGHT) ? std::max(0, item.nExtraHeight) : 0;
    rec->state = (m & ODLCIF_STATE) ? item.state : 0;
    rec->indent = (m & ODLCIF_INDENT) ? item.nIndent : -1;
    rec->data = (m & ODLCIF_PARAM) ? item.lParam : 0;
}

void CODListModel::SetItemCount(int count)
{
    if (!IsOwnerData())
        return;
    m_nRowCount = std::max(0, count);
    if (m_nFocusRow >= m_nRowCount)
        m_nFocusRow = m_nRowCount > 0 ? m_nRowCount - 1 : -2;
    m_selected.DropFrom(m_nRowCount);
    // Cached rows below the new count stay usable. Going from 200 rows to 100 empties the slot of
    // row 150 but keeps that of row 50.
    for (ODLCCacheSlot& s : m_cache)
        if (s.row >= m_nRowCount)
            s.row = -2;
    if (m_nEditRow >= m_nRowCount)
        m_nEditRow = -2;
}

void CODListModel::SetCacheRows(bool on)
{
    m_bCacheRows = on;
    for (ODLCCacheSlot& s : m_cache)
        s.row = -2;
    m_bTopRowValid = false;
}

void CODListModel::SetSeparator(char sep)
{
    if (sep == m_chSep)
        return;
    Settle();
    // The separator is part of the stored strings, so they are rewritten while the old one is
    // still known; the member changes last.
    for (ODLCRow& r : m_rows)
        CellStrResep(r.cells, m_chSep, sep);
    for (ODLCCacheSlot& s : m_cache)
        CellStrResep(s.rec.cells, m_chSep, sep);
    CellStrResep(m_rowTop.cells, m_chSep, sep);
    m_chSep = sep;
}

void CODListModel::InvalidateRowCache(int row)
{
    // Another row may hold the slot by now, so it is emptied only if it still belongs to this one.
    if (row == -1)
        m_bTopRowValid = false;
    else if (row >= 0 && m_cache[size_t(row % ODLC_CACHE_SLOTS)].row == row)
        m_cache[size_t(row % ODLC_CACHE_SLOTS)].row = -2;
}

bool CODListModel::GetItem(ODLCItem* item)
{
    if (!item || item->iItem < -1 || item->iItem >= GetItemCount() || item->iSubItem < 0 ||
        item->iSubItem >= GetColumnCount())
        return false;
    ODLCRow* rec = GetRowRecord(item->iItem, item->iSubItem);
    if (!rec)
        return false;
    // The mask works both ways: coming in it asks for text, going out it tells which fields hold
    // something. The request is saved before the mask is overwritten.
    bool wantText = (item->mask & ODLCIF_TEXT) != 0;
    item->mask = ODLCIF_STATE | ODLCIF_PARAM;
    item->nRowValue = rec->rowValue;
    item->nExtraHeight = rec->extraHeight;
    item->nIndent = rec->indent;
    item->state = IsOwnerData() ? rec->state : GetRowState(item->iItem);
    item->lParam = rec->data;
    item->mask |= (rec->rowValue != -1 ? ODLCIF_ROWVALUE : 0) | (rec->extraHeight != 0 ? ODLCIF_EXTRAHEIGHT : 0) |
                  (rec->indent != -1 ? ODLCIF_INDENT : 0);
    ODLCCell cell;
    // A missing cell is still a success: the row's fields are filled in, and the cell's fields
    // stay as the caller had them.
    if (!CellStrGet(rec->cells, item->iSubItem, m_chSep, &cell))
        return true;
    item->iImage = cell.image;
    item->nValueB = cell.valueB;
    item->nCheck = cell.check;
    item->nValueD = cell.valueD;
    item->mask |= (cell.image != -1 ? ODLCIF_IMAGE : 0) | (cell.valueB != -1 ? ODLCIF_VALUEB : 0) |
                  (cell.check != -1 ? ODLCIF_CHECK : 0) | (cell.valueD != -1 ? ODLCIF_VALUED : 0);
    if (cell.length >= 0) {
        // Set even when no buffer was given, so a caller can learn that the cell has text without
        // copying it.
        item->mask |= ODLCIF_TEXT;
        if (wantText && item->pszText && item->cchTextMax > 0)
            CellStrGetText(rec->cells, item->iSubItem, m_chSep, item->pszText, item->cchTextMax);
    }
    return true;
}

int CODListModel::InsertTopRowCopy()
{
    if (GetColumnCount() == 0)
        return -1;
    const std::string cells = m_rowTop.cells;
    ODLCCell first;
    const bool hasText = CellStrGet(cells, 0, m_chSep, &first) && first.length >= 0;
    const int pos = InsertItem(hasText ? first.text.c_str() : nullptr, -1, -1, -1);
    // A refused insert leaves a negative position, which skips the loop and is returned as it is.
    // Column 0 is written again here because the insert gave it only its text.
    for (int col = 0; pos >= 0 && col < GetColumnCount(); ++col) {
        ODLCCell c;
        if (!CellStrGet(cells, col, m_chSep, &c))
            continue;
        ODLCItem item;
        item.iItem = pos;
        item.iSubItem = col;
        item.mask = (c.length >= 0 ? ODLCIF_TEXT : 0) | (c.image != -1 ? ODLCIF_IMAGE : 0) |
                    (c.valueB != -1 ? ODLCIF_VALUEB : 0) | (c.check != -1 ? ODLCIF_CHECK : 0) |
                    (c.valueD != -1 ? ODLCIF_VALUED : 0);
        item.pszText = const_cast<char*>(c.text.c_str());
        item.iImage = c.image;
        item.nValueB = c.valueB;
        item.nCheck = c.check;
        item.nValueD = c.valueD;
        SetItem(&item);
    }
    return pos;
}

bool CODListModel::SetItem(const ODLCItem* item)
{
    if (!item || IsOwnerData())
        return false;
    if (item->iSubItem < 0 || item->iSubItem >= GetColumnCount())
        return false;
    ODLCRow* rec = RowAtPosition(item->iItem);
    if (!rec || item->iItem < -1 || item->iItem >= m_nRowCount)
        return false;
    FillRecord(*rec, item, m_chSep);
    // The parent node may keep a copy of this cell's text for sorted inserts; it must follow the
    // change, or later siblings would be placed by the old text.
    if (rec->node != nullptr && item->iSubItem == KeyColumn(rec->node))
        KeyChanged(rec->node);
    return true;
}

int CODListModel::GetItemText(int pos, int col, char* buffer, int size)
{
    ODLCRow* rec = GetRowRecord(pos, col);
    if (buffer && size > 0)
        buffer[0] = '\0';
    // A cell without text and a missing row both come out as 0, with the buffer emptied above.
    return rec ? std::max(0, CellStrGetText(rec->cells, col, m_chSep, buffer, size)) : 0;
}

std::string CODListModel::GetItemText(int pos, int col)
{
    ODLCCell cell;
    ODLCRow* rec = GetRowRecord(pos, col);
    return rec && CellStrGet(rec->cells, col, m_chSep, &cell) ? cell.text : std::string();
}

bool CODListModel::SetItemText(int pos, int col, const char* text)
{
    ODLCItem item;
    item.mask = ODLCIF_TEXT;
    item.iItem = pos;
    item.iSubItem = col;
    item.pszText = const_cast<char*>(text);
    return SetItem(&item);
}

uint32_t CODListModel::GetItemData(int pos)
{
    ODLCRow* rec = GetRowRecord(pos, 0);
    return rec ? rec->data : 0;
}

bool CODListModel::SetItemData(int pos, uint32_t data)
{
    ODLCRow* rec = IsOwnerData() ? nullptr : RowAtPosition(pos);
    if (!rec || pos >= m_nRowCount)
        return false;
    rec->data = data;
    return true;
}

// ---- Order ----

int CODListModel::PositionToRow(int pos) const
{
    if (IsOwnerData() || pos == -1 || pos == -2)
        return pos;
    return pos >= 0 && pos < m_order.Size() ? RowOfSlot(m_order.At(pos)) : -2;
}

int CODListModel::RowToPosition(int row)
{
    if (row == -1 || IsOwnerData())
        return row;
    if (m_order.Empty() || row < 0 || row >= RowCount())
        return -2;
    if (OrderIsRows())
        return row < m_order.Size() ? row : -2;
    // The order stores slots, so the row index is first counted past the records gone.
    return m_order.PositionOf(SlotOfRow(row));
}

const std::vector<int>& CODListModel::GetRowOrder()
{
    // Callers expect row indices while the order holds slots; the two agree once no gone record is
    // left.
    Settle();
    return m_order.Flat();
}

bool CODListModel::SetRowOrder(const std::vector<int>& order)
{
    Settle();
    if (IsOwnerData() || int(order.size()) != m_order.Size())
        return false;
    // Sorted copies are compared, so each shown row must appear exactly once. With rows 0, 1 and 2
    // on display, 1, 0, 2 is accepted and 0, 0, 2 is refused.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> current = m_order.Flat();
    std::sort(current.begin(), current.end());
    if (sorted != current) {
        TheLog().Printf("【CODListModel::SetRowOrder】the order is not a permutation of the rows on display");
        return false;
    }
    // The focused row is noted under the old order and looked up in the new one. Focus on row 0 at
    // position 0 moves to position 1 under the order 2, 0, 1.
    int focusRow = PositionToRow(m_nFocusRow);
    m_order.Edit() = order;
    m_bOrderIsRows = false;
    if (m_nFocusRow >= 0)
        m_nFocusRow = RowToPosition(focusRow);
    return true;
}

bool CODListModel::MoveRowUp(int pos)
{
    if (IsOwnerData() || pos < 1 || pos >= m_order.Size())
        return false;
    m_order.Swap(pos, pos - 1);
    // From here on deletes leave their records in place and lookups by row go through the reverse
    // map.
    m_bOrderIsRows = false;
    // The focus stays with its row, whether that row was the one moved or the neighbour it changed
    // places with.
    if (m_nFocusRow == pos)
        m_nFocusRow = pos - 1;
    else if (m_nFocusRow == pos - 1)
        m_nFocusRow = pos;
    return true;
}

bool CODListModel::MoveRowDown(int pos)
{
    // Moving position 2 down is moving position 3 up; the last position fails the range check
    // there.
    return pos >= 0 && MoveRowUp(pos + 1);
}
