#pragma once
// The data of the owner-drawn list control, kept apart from its window so that every rule of
// rows, columns, display order, tree and owner data can be checked without painting:
//  - rows live in m_rows in insertion order; display positions map to rows through m_order,
//    which also knows where each row shows;
//  - a row deleted from a list whose order is not its rows' own (sorted or moved) leaves its
//    record in place until enough have gone to close the gaps in one pass; until then row
//    indices are counted past the records that are gone;
//  - a tree list links one node per row under m_root (nodes from a pool of its own); a new leaf
//    or a deleted node changes the order where it stands, an expand or collapse walks the order
//    afresh from the tree; a deleted node's records stay, marked gone, as a list's in an order of
//    its own do, so that no node above them is renumbered;
//  - an owner-data list keeps no rows: the parent fills a 128-slot cache on demand (-2056).
// Positions are display positions; -1 is the extra top row, -2 "none".
//
//     CODListModel m;
//     m.InsertColumn(0, ODLCColumn{});
//     m.InsertItem("east", -1, -1, -1);
//
// UI thread only (it belongs to one list control).

#include "odctrl/controls/ODGapArray.h"
#include "odctrl/controls/ODListCellStr.h"
#include "odctrl/controls/ODListChildKeys.h"
#include "odctrl/controls/ODListOrder.h"
#include "odctrl/controls/ODListSelection.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using ODLCCompare = int (*)(int rowA, int colA, int rowB, int colB, uint32_t data);

struct ODLCColumn {
    uint32_t fmt = 0;
    int width = -1;
    int minWidth = 0;
    int maxWidth = 0;
    int image = 0;
    std::string text;
};

// A tree node's row: it reads as the index of the node's row among the list's rows. The node
// keeps where its record lies in the list's rows and sees the records of deleted rows the list
// still holds (below it, they lower its index): a delete then renumbers no node above it, and
// the index read is still the row's own.
class ODLCNodeRow {
public:
    operator int() const
    {
        if (m_slot < 0 || m_gone == nullptr || m_gone->empty())
            return m_slot;
        return m_slot - int(std::lower_bound(m_gone->begin(), m_gone->end(), m_slot) - m_gone->begin());
    }

private:
    friend class CODListModel;
    const std::vector<int>* m_gone = nullptr;  // the list's records gone, ascending
    int m_slot = -2;  // the record's index in the rows' array, -2 before it has one
};

struct ODLCTreeNode {
    ODLCTreeNode* parent = nullptr;
    ODLCTreeNode* firstChild = nullptr;
    ODLCTreeNode* nextSibling = nullptr;
    // Kept beside the links above: a leaf is added last, or a node taken out, without walking
    // the siblings.
    ODLCTreeNode* lastChild = nullptr;
    ODLCTreeNode* prevSibling = nullptr;
    // The fields after it share its tail padding: a node fits one cache line, which a walk of a
    // large tree reads a line a node.
    [[no_unique_address]] ODLCNodeRow row;
    int sortKey = -1;
    uint32_t expanded = 0;
    int depth = 0;
};
static_assert(sizeof(ODLCTreeNode) <= 64);

struct ODLCRow {
    std::string cells;
    int rowValue = -1;
    int extraHeight = 0;
    int indent = -1;
    uint32_t state = 0;
    uint32_t data = 0;
    ODLCTreeNode* node = nullptr;
};

struct ODLCItem {
    uint32_t mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    char* pszText = nullptr;
    int cchTextMax = 0;
    int nValueD = -1;
    int iImage = -1;
    int nCheck = -1;
    int nRowValue = -1;
    int nExtraHeight = 0;
    int nIndent = -1;
    uint32_t state = 0;
    uint32_t lParam = 0;
    int nValueB = -1;
};

struct ODLCFindInfo {
    uint32_t flags = 0;
    const char* text = nullptr;
    int iImage = -1;
    int nCheck = -1;
    uint32_t lParam = 0;
};

struct ODLCNotify {
    int code = 0;
    int nParam = 0;
    ODLCTreeNode* node = nullptr;
    int row = -2;
    int column = -1;
    uint32_t state = 0;
    uint32_t data = 0;
    // Owner-data fill (-2056): the item the parent writes into.
    ODLCItem* item = nullptr;
};

// What a sort by the list's own rule compares two cells by: the text when either has one, else
// the check state when either has one, else the image.
struct ODLCSortKey {
    std::string text;
    bool hasText = false;
    int check = -1;
    int image = -1;
};

struct ODLCCacheSlot {
    int row = -2;
    ODLCRow rec;
};

constexpr uint32_t ODLCIF_TEXT = 0x1;
constexpr uint32_t ODLCIF_VALUED = 0x2;
constexpr uint32_t ODLCIF_IMAGE = 0x4;
constexpr uint32_t ODLCIF_CHECK = 0x8;
constexpr uint32_t ODLCIF_ROWVALUE = 0x10;
constexpr uint32_t ODLCIF_EXTRAHEIGHT = 0x20;
constexpr uint32_t ODLCIF_STATE = 0x40;
constexpr uint32_t ODLCIF_PARAM = 0x80;
constexpr uint32_t ODLCIF_INDENT = 0x100;
constexpr uint32_t ODLCIF_VALUEB = 0x200;
constexpr uint32_t ODLCIS_FOCUSED = 0x1;
constexpr uint32_t ODLCIS_SELECTED = 0x2;
constexpr uint32_t ODLCIS_BOLD = 0x4;
constexpr uint32_t ODLCIS_OWNERDRAW = 0x10;  // the parent draws the row's cells (-2063)
constexpr uint32_t ODLCIS_COLLAPSED = 0x20;
constexpr uint32_t ODLCIS_EXPANDED = 0x40;
constexpr uint32_t ODLCS_SINGLESEL = 0x1;
constexpr uint32_t ODLCS_SHOWSELALWAYS = 0x2;
constexpr uint32_t ODLCS_OWNTEXTCOLOR = 0x4;  // selected rows keep a cell's own text colour
constexpr uint32_t ODLCS_ALTROWS = 0x8;       // odd rows take colour table entry 0
constexpr uint32_t ODLCS_HGRID = 0x10;
constexpr uint32_t ODLCS_VGRID = 0x20;
constexpr uint32_t ODLCS_NOHEADER = 0x40;
constexpr uint32_t ODLCS_NOSORT = 0x80;
constexpr uint32_t ODLCS_DRAGCLICK = 0x100;  // a header drag that is not a reorder acts as a click
constexpr uint32_t ODLCS_TOPROW = 0x200;
constexpr uint32_t ODLCS_OWNERDRAWCELLS = 0x400;
constexpr uint32_t ODLCS_OWNERDATA = 0x800;
constexpr uint32_t ODLCS_CELLFOCUS = 0x1000;
constexpr uint32_t ODLCS_CELLTIPS = 0x2000;
constexpr uint32_t ODLCS_TREE = 0x4000;
constexpr uint32_t ODLCS_TREELINES = 0x8000;
constexpr uint32_t ODLCFI_TEXT = 0x1;
constexpr uint32_t ODLCFI_PARTIAL = 0x2;
constexpr uint32_t ODLCFI_IMAGE = 0x4;
constexpr uint32_t ODLCFI_CHECK = 0x8;
constexpr uint32_t ODLCFI_PARAM = 0x10;
constexpr uint32_t ODLCFI_WRAP = 0x100;
constexpr uint32_t ODLCFI_BACKWARD = 0x200;
constexpr uintptr_t ODLC_ROOT = 0xFFFF0000u;
constexpr uintptr_t ODLC_FIRST = 0xFFFF0001u;
constexpr uintptr_t ODLC_LAST = 0xFFFF0002u;
constexpr uintptr_t ODLC_SORT = 0xFFFF0003u;
constexpr int ODLC_CACHE_SLOTS = 128;
constexpr int ODLC_NOTIFY_DELETING = -2055;
constexpr int ODLC_NOTIFY_GETDATA = -2056;

class CODListModel {
public:
    CODListModel();
    virtual ~CODListModel();
    CODListModel(const CODListModel&) = delete;
    CODListModel& operator=(const CODListModel&) = delete;

    // The parent's answer to a notification; none set means "not sent" (0).
    std::function<long(ODLCNotify&)> m_notify;

    void SetListStyle(uint32_t style)
    {
        Settle();
        m_dwListStyle = style;
    }
    uint32_t GetListStyle() const { return m_dwListStyle; }
    bool IsTree() const { return (m_dwListStyle & 0xC000) != 0; }
    bool IsOwnerData() const { return (m_dwListStyle & ODLCS_OWNERDATA) != 0; }
    char GetSeparator() const { return m_chSep; }
    int GetDefColumnWidth() const { return m_nDefColumnWidth; }
    // Rewrites every row already made (and the cached ones) to the new separator.
    void SetSeparator(char sep);
    char GetCopySeparator() const { return m_chSep2; }
    void SetCopySeparator(char sep) { m_chSep2 = sep; }

    // ---- Columns (records only; the control shows them in its header) ----
    int InsertColumn(int col, const ODLCColumn& rec);
    bool DeleteColumnRecord(int col);
    void DeleteAllColumnRecords();
    int GetColumnCount() const { return int(m_columns.size()); }
    const ODLCColumn* GetColumn(int col) const;
    bool SetColumnRecord(int col, const ODLCColumn& rec);
    // Clamped to the column's limits; the stored width, or -1 for a bad column.
    int ClampColumnWidth(int col, int width);

    // ---- Rows ----
    int InsertItem(const ODLCItem* item);
    int InsertItem(const char* text, int image, int check, int valueD);
    // Appends a copy of the extra top row's cells (plain lists); the new position, -1 without
    // columns, -2 in owner-data and tree lists.
    int InsertTopRowCopy();
    int DeleteItem(int pos);
    int DeleteAllItems();
    bool GetItem(ODLCItem* item);
    bool SetItem(const ODLCItem* item);
    int GetItemText(int pos, int col, char* buffer, int size);
    std::string GetItemText(int pos, int col);
    bool SetItemText(int pos, int col, const char* text);
    int GetItemCount() const { return m_nRowCount; }
    uint32_t GetItemData(int pos);
    bool SetItemData(int pos, uint32_t data);
    ODLCRow* GetRowRecord(int pos, int col);
    ODLCRow& TopRow() { return m_rowTop; }

    // ---- Order ----
    int PositionToRow(int pos) const;
    int RowToPosition(int row);
    bool SetRowOrder(const std::vector<int>& order);
    bool MoveRowUp(int pos);
    bool MoveRowDown(int pos);
    // The row index at each position.
    const std::vector<int>& GetRowOrder();

    // ---- Owner data ----
    void SetItemCount(int count);
    void InvalidateRowCache(int row);
    // Either way the rows cached so far are dropped: the parent fills them again when asked.
    void SetCacheRows(bool on);
    bool GetCacheRows() const { return m_bCacheRows; }

    // ---- Tree ----
    ODLCTreeNode* InsertTreeItem(const ODLCItem* item, uintptr_t parent, uintptr_t after, int sortKey);
    ODLCTreeNode* InsertTreeItem(const char* text, uintptr_t parent, uintptr_t after, int sortKey = -1);
    bool DeleteTreeItem(ODLCTreeNode* node);
    bool Expand(ODLCTreeNode* node, int code);
    bool ExpandAll(ODLCTreeNode* node, int code, int maxDepth);
    int GetChildCount(ODLCTreeNode* node, bool recursive) const;
    // Codes: 0 top-level ancestor, 1 next sibling, 2 previous sibling, 3 parent (null at the top
    // level), 4 first child, 5 the node of the first visible row (topPos; the node is not needed).
    ODLCTreeNode* GetNextNode(ODLCTreeNode* node, int code, int topPos = 0) const;
    // The position of the node's row, -2 when it is out of sight.
    int GetNodeRow(const ODLCTreeNode* node) { return node ? m_order.PositionOf(node->row.m_slot) : -1; }
    ODLCTreeNode* GetRowNode(int pos);
    bool NodeHasChildren(const ODLCTreeNode* node) const;
    bool IsChildOf(const ODLCTreeNode* parent, const ODLCTreeNode* node) const;
    // True for a node anywhere below the ancestor (not the ancestor itself).
    bool IsDescendant(const ODLCTreeNode* ancestor, const ODLCTreeNode* node) const;
    ODLCTreeNode* SetNodeSortKey(ODLCTreeNode* node, int key);
    // How many siblings sorted inserts have compared with one at a time (a key without text or a
    // caller's compare); the tests check that text keys compared by the list's own rule walk none.
    uint64_t GetSortedInsertWalks() const { return m_nKeyWalks; }
    // Expands every collapsed node above `node`, so that its row is on display; the focused row
    // keeps the focus where it moved to.
    bool ExpandAncestors(ODLCTreeNode* node);
    ODLCTreeNode* Root() { return &m_root; }
    // The order walked afresh from the tree. Every row keeps its branch mark as its node gains or
    // loses children and opens or closes; with shapeChanged the shown rows' marks and depths are
    // written again as well.
    void RebuildOrder(bool shapeChanged = true);

    // ---- State, focus and selection ----
    void SetPositionState(int pos, uint32_t value, uint32_t mask);
    uint32_t GetRowState(int pos);
    int GetFocusRow() const { return m_nFocusRow; }
    int GetFocusColumn() const { return m_nFocusColumn; }
    void SetFocusRow(int pos);
    int GetNextSelected(int pos);
    int GetFirstSelected() { return GetNextSelected(-2); }
    int GetSelectedItems(int* buffer, int size);
    // Moves the focus to `focus`, then (with select) selects the rows between focus and other,
    // or toggles them; without keepOthers every other row loses its selection. With notify each
    // row that changes is asked about first (-2051, nonzero vetoes that row) and reported after
    // (-2052). A single-selection list selects the focus row alone, dropping the old selection
    // without notices.
    virtual void SelectRange(int focus, int other, bool select, bool keepOthers, bool toggle = false,
                             bool notify = true);
    // Every selected row loses its selection, without notices.
    void ClearSelection();
    void SelectRow(int pos, bool keep) { SelectRange(pos, pos, true, keep, false, false); }
    // The positions each in turn, the first replacing the selection unless keep.
    void SelectRows(const int* positions, int count, bool keep);
    void SelectAll();
    void InvertSelection();
    int SelectByText(const char* pattern, bool keep);
    int SelectByData(uint32_t value, bool keep);
    // The selected row indices, in the order they were selected.
    std::vector<int> SelectedRows() const { return m_selected.InOrder(); }

    // ---- The row an open cell editor writes to ----
    // Kept on its row through inserts and deletes; -2 once the row is gone (or none is kept).
    void SetEditRow(int row) { m_nEditRow = row; }
    int GetEditRow() const { return m_nEditRow; }

    // ---- Find, compare, sort ----
    int FindItem(const ODLCFindInfo* info, int col, int start);
    virtual int CompareCells(int rowA, int colA, int rowB, int colB);
    static int CompareItems(const ODLCItem* a, const ODLCItem* b);
    void SetCompareFunction(ODLCCompare fn, uint32_t data) { m_pfnCompare = fn; m_lCompareData = data; }
    bool SortRows(int col, bool ascending);

    // ---- Row text ----
    // Shown columns in the given order; nullptr/empty order = every column in index order.
    virtual std::string GetRowText(int pos, char sep, const std::vector<int>& shown);
    std::string GetSelectionText(const std::vector<int>& shown);
    void SetIndentString(const std::string& s) { m_strIndent = s; }
    const std::string& GetIndentString() const { return m_strIndent; }

    // ---- Colour table ----
    int InsertTableColor(int index, uint32_t colour);
    bool SetTableColor(int index, uint32_t colour);
    bool RemoveTableColor(int index);
    void ClearTableColors() { m_colors.clear(); }
    uint32_t GetTableColor(int index) const;
    int GetTableColorCount() const { return int(m_colors.size()); }

protected:
    long Notify(ODLCNotify& n);
    static void FillRecord(ODLCRow& rec, const ODLCItem* item, char sep);
    // Nodes come from blocks handed out in order, so that a tree filled in its order lies in
    // memory as it is walked; freed nodes are linked through nextSibling for reuse.
    ODLCTreeNode* NewNode();
    void FreeNode(ODLCTreeNode* node);
    void FreeAllNodes();
    // How a sort compares two rows (indices into m_rows) by one column: the cells read once
    // beforehand when the list's own rule compares them, else CompareCells for each pair.
    std::function<int(int, int)> SortCompare(int col);
    void SortRange(const std::function<int(int, int)>& compare, std::vector<int>& order, int first, int last,
                   bool ascending);
    void SortChildren(const std::function<int(int, int)>& compare, ODLCTreeNode* node, bool ascending, bool recursive);
    // Whether sorts go by the list's own rule (no caller compare, no override of CompareCells).
    bool SortsByOwnRule() const;
    // Every row's key for the column, by row index, read in the rows' order.
    std::vector<ODLCSortKey> ReadSortKeys(int col);
    // Each node's children sorted (and theirs), the keys taken out of `keys` as they are used.
    void SortChildrenByKeys(std::vector<ODLCSortKey>& keys, ODLCTreeNode* node, bool ascending);
    bool GetRowCell(int row, int col, ODLCCell* cell);
    // The same for a record of m_rows (a node's row.m_slot).
    bool GetSlotCell(int slot, int col, ODLCCell* cell);
    // Where a node's record lies in m_rows, and a node given its record.
    static int SlotOf(const ODLCTreeNode* node) { return node->row.m_slot; }
    void SetSlot(ODLCTreeNode* node, int slot)
    {
        node->row.m_slot = slot;
        node->row.m_gone = &m_gone;
    }
    // The records (ascending, each once, none of them shown) of rows deleted from a tree leave
    // the selection and the row an editor writes to, and stay in m_rows, marked gone, until
    // Settle: no row above them moves, no node above them is renumbered.
    void HoldRowsGone(const std::vector<int>& slots);
    // The row at `pos` of a list in its rows' own order leaves the rows, the order and the
    // selection.
    void DeleteRowCore(int row, int pos);
    // A row of a list whose order is not its rows' own leaves the order and the selection; its
    // record stays, marked gone, until Settle.
    void DeleteOrderedRow(int pos);
    // Tells the parent of the rows (indices into m_rows) going, highest first: each notice's
    // index is the row's index in the list as it stands then, and a tree's children (always
    // above their parent) go before it. The rows come back ascending, each once.
    std::vector<int> AnnounceRowsGoing(const std::vector<int>& rows);
    // The records (ascending, each once, none of them shown) leave m_rows in one pass: the rows
    // above them, their tree nodes and the order close up. The selection is the caller's.
    void RemoveRowRecords(const std::vector<int>& rows);
    // The rows (ascending, each once, none of them shown) leave the list: records, selection and
    // the row an editor writes to.
    void RemoveRows(const std::vector<int>& rows);
    // Deletes the rows (indices into m_rows) in one pass, reported (-2055) as AnnounceRowsGoing.
    void DeleteRowSet(const std::vector<int>& rows);
    // The records of deleted rows still held are let go: afterwards each row's index is its
    // record's index in m_rows again.
    void Settle();
    // Settle once a share of the rows' records are gone.
    void SettleWhenManyGone();
    // A row's record index, counted past the records gone (and back).
    int SlotOfRow(int row) const;
    int RowOfSlot(int slot) const;
    // The rows the list holds (m_rows less the records gone).
    int RowCount() const { return int(m_rows.size() - m_gone.size()); }
    static void CollectSubtreeRows(const ODLCTreeNode* node, std::vector<int>* rows, int* shown = nullptr);
    bool ChangeSelection(int pos, bool select, bool notify);
    // Asks the memory for the row's record ahead of its use.
    void PrefetchRow(int row) const;
    static constexpr size_t kFetchAhead = 8;
    void SelectQuietly(int pos);
    void SelectQuietSpan(int first, int last, bool toggle, std::vector<int>* joined);
    void LinkNode(ODLCTreeNode* node, ODLCTreeNode* parent, uintptr_t after);
    // The sibling a sorted insert puts the node after (nullptr: first): found through the
    // parent's child keys for a text key compared by the list's own rule (the node then joins
    // them, *kept set), else by comparing with each sibling from the first.
    ODLCTreeNode* SortedPlace(ODLCTreeNode* node, ODLCTreeNode* parent, bool* kept);
    // The column a node's key is read from.
    static int KeyColumn(const ODLCTreeNode* node) { return node->sortKey >= 0 ? node->sortKey : 0; }
    // The text a sorted insert compares a node's key by: its key cell's, empty without one.
    std::string KeyText(const ODLCTreeNode* node);
    // The branch's child keys, read from its children when it has none yet.
    CODChildKeys& ChildKeys(ODLCTreeNode* parent);
    // Every branch's child keys read again from its children (after a sort).
    void RereadChildKeys();
    // The node leaves its parent's links (and its parent's child keys).
    void UnlinkNode(ODLCTreeNode* node);
    // A child's key cell or key column changed: its parent's child keys take the new text.
    void KeyChanged(const ODLCTreeNode* node);
    void WalkOrder(ODLCTreeNode* node, bool shapeChanged, std::vector<int>& order);
    // Whether every node above this one (the root aside) is expanded.
    bool IsNodeShown(const ODLCTreeNode* node) const;
    int ShowNewLeaf(ODLCTreeNode* node);
    // Opens (1), closes (0) or toggles (2) the node (the root aside) and its branches below,
    // down to maxDepth, as Expand would one by one, with the order rebuilt once.
    void ExpandBranch(ODLCTreeNode* node, int code, int maxDepth);
    ODLCTreeNode* FocusSurvivor(ODLCTreeNode* gone);
    // After the order changed: the focus back on the extra top row, or on the node's row.
    void RestoreFocus(bool topRow, ODLCTreeNode* node);
    // The node's row shows whether the node has children, open or closed.
    void MarkBranch(const ODLCTreeNode* node);
    void ReleaseSubtree(ODLCTreeNode* node);
    void RequestRowData(int pos, int col, ODLCRow* rec);
    bool OrderIsRows() const { return m_bOrderIsRows && !IsTree(); }
    // Whether the row at the position is selected, without asking an owner-data parent.
    bool IsSelected(int pos);
    int SelectedPositions(int* buffer, int size);
    // The positions of the selected rows (the extra top row aside), ascending, in a list whose
    // order is not its rows' own: found once, then kept until the selection or the order changes
    // other than by DeleteItem or DeleteTreeItem, which keep them up to date themselves.
    struct CSelectedPositions {
        std::vector<int> positions;  // each less `shift`
        size_t first = 0;            // those before it are gone
        int shift = 0;
        uint64_t selectionVersion = UINT64_MAX;
        uint64_t orderVersion = UINT64_MAX;
    };
    bool SelectedPositionsKnown() const;
    void FindSelectedPositions();
    // The kept positions after the rows at `count` positions from `pos` went (none shown: -2).
    void SelectedPositionsGone(int pos, int count);
    ODLCRow* RowAtPosition(int pos);
    bool RowMatches(const ODLCRow* rec, const ODLCFindInfo* info, int col) const;
    // Whether each row (index into m_rows) matches, read in the rows' own order.
    std::vector<char> MatchEveryRow(const ODLCFindInfo* info, int col);
    static constexpr int kFindRowsInDisplayOrder = 4096;

    uint32_t m_dwListStyle = 0;
    char m_chSep = '|';
    char m_chSep2 = '\t';
    std::string m_strIndent = "  ";
    std::vector<ODLCColumn> m_columns;
    // A row inserted or deleted moves only the rows between it and the last row that came or went.
    CODGapArray<ODLCRow> m_rows;
    // The index into m_rows of the row at each position.
    CODListOrder m_order;
    // Records of deleted rows kept in m_rows (ascending): a list in an order of its own, or a
    // tree, deletes rows scattered through m_rows, and closing each gap at once would move every
    // row above it and renumber every tree node above it.
    std::vector<int> m_gone;
    // Counts the changes that move or drop rows' records: indices collected before one are stale.
    uint32_t m_nRecordMoves = 0;
    CSelectedPositions m_selectedPositions;
    // Every row shows at its own index (no sort, move or tree has reordered them): a row
    // inserted or deleted then leaves the order and the reverse map as they are, save the end.
    bool m_bOrderIsRows = true;
    int m_nRowCount = 0;
    CODListSelection m_selected;  // row indices
    int m_nFocusRow = -2;
    int m_nFocusColumn = -1;
    int m_nEditRow = -2;
    int m_nDefColumnWidth = 200;
    ODLCTreeNode m_root;
    // The branches (the root too) that took a sorted insert by the list's own rule: their
    // children's keys in the children's order, kept through every later change of the branch.
    std::unordered_map<const ODLCTreeNode*, CODChildKeys> m_keys;
    // Siblings compared one by one by sorted inserts: none for a text key by the list's own rule.
    uint64_t m_nKeyWalks = 0;
    // The nodes with children (the root aside), each row marked as such whether shown or not.
    std::unordered_set<ODLCTreeNode*> m_branches;
    static constexpr size_t kNodeBlock = 1024;
    std::vector<std::unique_ptr<ODLCTreeNode[]>> m_nodeBlocks;
    size_t m_nodeBlock = 0;  // the block nodes are taken from next
    size_t m_nodesUsed = 0;
    ODLCTreeNode* m_freeNodes = nullptr;
    ODLCRow m_rowTop;
    bool m_bTopRowValid = false;
    bool m_bCacheRows = true;
    std::vector<ODLCCacheSlot> m_cache;
    ODLCCompare m_pfnCompare = nullptr;
    uint32_t m_lCompareData = 0;
    std::vector<uint32_t> m_colors;
};
