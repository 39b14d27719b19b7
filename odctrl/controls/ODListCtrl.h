#pragma once
// The library's owner-drawn multi-column list: a plain list, a tree list or an owner-data list
// (style bits of ODListModel.h), under its own skinned header. The rows, columns and order live
// in the model (Model()); this window lays them out, paints them in the "ODListCtrl" skin,
// takes mouse, keys and wheel, and reports to its parent with WM_NOTIFY codes -2048 - k, each
// only while bit k of the notification mask is set.
//
//     CODListCtrl list;
//     list.Create(WS_CHILD | WS_VISIBLE, rect, parent, id, ODLCS_HGRID);
//     list.InsertColumn(0, "Name", 120);
//     list.InsertItem("east");
//
// A list made by a dialog template (class "ODListCtrl", the list style in the low word of the
// window style) is taken over with SubclassDlgItem and gets its header, font and skin then.
// The control's own operations keep the scroll range and the picture up to date; changes made
// straight on Model() need Refresh() afterwards.
//
// UI thread only.

#include "odctrl/controls/ODHeaderCtrl.h"
#include "odctrl/controls/ODListModel.h"

#include "host/afx/Wnd.h"
#include "uikit/images/KQMemBitmap.h"

#include <string>
#include <vector>

class CODListCtrl;
class CImageList;
class CMemImageList;

// The list's header: a right press on a column goes to the list first (-2066).
class CODListHeaderCtrl : public CODHeaderCtrl {
public:
    void SetItemExtents(int col, int minWidth, int maxWidth);

protected:
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

// The WM_NOTIFY record of the list's own codes.
struct ODLCNMHDR {
    NMHDR hdr;
    int nParam;
    POINT pt;
    UINT nHitFlags;
    ODLCTreeNode* node;
    int row;
    int column;
    UINT state;
    DWORD data;
    ODLCItem* item;
    // Begin edit (-2057): the cell's rectangle, and the editor window a parent that takes the
    // edit may fill in (a CODListCombo, say) for the list to use. Extra area (-2048) and cell
    // drawn by the parent (-2063): the rectangle to paint and the device context.
    RECT rect;
    HWND hwndEditor;
    HDC hdc;
};

// Posted by the list to itself: refit the scroll bars once the header's divider drag is over.
constexpr UINT kRefitAfterTrack = WM_APP + 0x2C1;

// Property ids of CODListCtrl::SetProperty.
enum : int {
    ODLCP_CELLSPACING = 1,   // pixels before the image, the check box and the text (0..255)
    ODLCP_CHECKSIZE = 2,     // check-box size: low word width, high word height (neither 0)
    ODLCP_EMPTYTEXT = 3,     // text shown while the list has no rows (const char*)
    ODLCP_GRIDSTYLE = 4,     // grid lines: 0 dotted, 1 dashed, 2 solid
    ODLCP_SORTTIP = 5,       // format of the sort tip (const char*)
    ODLCP_NOTIFYMASK = 6,    // bit k lets code -2048 - k through
    ODLCP_CACHEROWS = 7,     // owner data: keep the rows the parent filled
    ODLCP_SEPARATOR = 8,     // byte ending each cell in a row's string (1..255)
    ODLCP_VARIABLEROWS = 9,  // rows take their extra height
    ODLCP_SCROLLBARS = 10,   // scroll bars may show
    ODLCP_CHECKFRAME = 11,   // drawn check boxes: 0 flat, 1 mono, 2 sunken
    ODLCP_IMAGEHIGHLIGHT = 12,  // how images of selected or focused rows are tinted (0..3)
    ODLCP_HIGHLIGHTCOLOR = 13,  // the colour images are tinted toward
    ODLCP_COPYSEPARATOR = 14,   // byte between cells of copied rows (1..255)
    ODLCP_INDENTTEXT = 15,      // text repeated per tree level in copied rows (const char*)
};

// What the pointer rests on when the cell-tip hook is called.
struct ODLCHoverInfo {
    int position = -2;
    int column = -1;
    int headerPos = -1;
    RECT rect{0, 0, 0, 0};  // the cell's text area, client coordinates
    std::string text;
};

struct ODLCHitTestInfo {
    POINT pt{0, 0};
    UINT flags = 0;
    ODLCTreeNode* node = nullptr;
    int row = -2;
    int column = -1;
    int position = -2;
    int headerPos = -1;
    RECT rect{0, 0, 0, 0};
};

constexpr UINT ODLCHT_NOWHERE = 0x1;
constexpr UINT ODLCHT_IMAGE = 0x2;
constexpr UINT ODLCHT_CHECK = 0x4;
constexpr UINT ODLCHT_TEXT = 0x8;
constexpr UINT ODLCHT_EXTRA = 0x10;
constexpr UINT ODLCHT_BUTTON = 0x20;
constexpr UINT ODLCHT_TOPROW = 0x40;
constexpr UINT ODLCHT_ABOVE = 0x100;
constexpr UINT ODLCHT_BELOW = 0x200;
constexpr UINT ODLCHT_RIGHT = 0x400;
constexpr UINT ODLCHT_LEFT = 0x800;

// Column format bit: the column's header item shows the sort tip (the list's sort-tip format
// filled with the column title).
constexpr uint32_t ODLCCF_SORTTIP = 0x80000;
// Parts of a cell for GetSubItemRect.
enum : int { ODLCR_CELL = 0, ODLCR_IMAGE = 1, ODLCR_CHECK = 2, ODLCR_TEXT = 3, ODLCR_FIRSTTEXT = 4 };

// Column format bit: the column never takes the focus in cell focus mode.
constexpr uint32_t ODLCCF_NOFOCUS = 0x4000000;

// The sort tip of a column: the first "%s" of the format becomes the title and "%%" a single
// percent sign; any other '%' stays as it is, so a format set by a caller never reads arguments
// that are not there.
std::string ODLCFormatSortTip(const std::string& format, const std::string& title);

class CODListCtrl : public CWnd {
    DECLARE_DYNCREATE(CODListCtrl)

public:
    enum {
        CLR_BACKGROUND, CLR_BKSELECTED, CLR_BKSELECTEDNOFOCUS, CLR_TEXT, CLR_TEXTSELECTED, CLR_TEXTSELECTEDNOFOCUS,
        CLR_GRID, CLR_3DFACE, CLR_3DLIGHT, CLR_3DSHADOW, CLR_3DHILIGHT, CLR_3DDARKSHADOW, CLR_TREELINES, CLR_COUNT
    };

    CODListCtrl();
    ~CODListCtrl() override;

    static void LoadSkin();
    static void ResetClassSkin();
    void ApplySkin();

    // The list style is listStyle together with the low word of style.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, DWORD listStyle = 0);
    CODListModel& Model() { return m_model; }
    CODListHeaderCtrl* GetHeaderCtrl() { return m_wndHeader.m_hWnd != nullptr ? &m_wndHeader : nullptr; }
    DWORD GetListStyle() const { return m_model.GetListStyle(); }
    // The window style's high word with the list style.
    DWORD GetStyle() const;
    BOOL ModifyListStyle(DWORD remove, DWORD add);
    // The high words go to the window style, the low words to the list style; an open edit is
    // saved first.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    // Every colour follows the skin again (the colours set in code are forgotten).
    virtual void ResetColors();
    // After a sort, the focused row is scrolled into view.
    void SetKeepFocusVisible(BOOL on) { m_bKeepFocusVisible = on ? TRUE : FALSE; }
    void SetNotifyMask(DWORD mask) { m_dwNotifyMask = mask; }
    // Sets one property (ODLCP_*) and lays the list out again. Text properties take a const
    // char* (null = empty), cut to a bounded length between characters. FALSE for an unknown id
    // or a value the property does not take; the property then keeps its value.
    BOOL SetProperty(int id, DWORD_PTR value);
    int GetGridPenStyle() const { return m_nGridPenStyle; }
    UINT GetCheckFrameState() const { return m_nCheckFrameState; }
    BOOL GetVariableRowHeight() const { return m_bVariableRowHeight; }
    BOOL GetScrollBarsAllowed() const { return m_bScrollBars; }
    const std::string& GetEmptyText() const { return m_strEmptyText; }
    SIZE GetCheckBoxSize() const { return SIZE{m_cxCheck, m_cyCheck}; }
    UINT GetImageHighlightMode() const { return m_nImageHighlightMode; }
    COLORREF GetImageHighlightColor() const { return m_clrImageHighlight; }
    DWORD GetNotifyMask() const { return m_dwNotifyMask; }

    // ---- Columns ----
    int InsertColumn(int col, const ODLCColumn& rec);
    int InsertColumn(int col, const char* title, int width, UINT fmt = 0);
    BOOL DeleteColumn(int col);
    int ShowColumn(int col, int headerPos);
    BOOL HideColumn(int col);
    BOOL IsColumnShown(int col) const { return GetHeaderPosOfColumn(col) >= 0; }
    int GetShownColumnCount() const { return int(m_arrColumnOrder.size()); }
    int GetColumnAtHeaderPos(int pos) const;
    int GetHeaderPosOfColumn(int col) const;
    int GetColumnWidth(int col) const;
    // The gutter: extra width (and limits) given to the first shown column, e.g. for a tree's
    // indent; GetColumnWidth leaves it out. With the fill on, a row-height strip at the left of
    // the rows is painted in the 3-D face colour.
    BOOL SetGutterWidth(int width);
    int GetGutterWidth() const { return m_nGutterWidth; }
    void SetGutterFill(BOOL on);
    void ApplyGutter();
    void RemoveGutter();
    BOOL SetColumnWidth(int col, int width);
    // Replaces a column's record (title, format, image, limits and width, all without the gutter;
    // a negative width is the default width). A shown column's header item follows it; the
    // column chooser is refilled when asked. The result is that of setting the width.
    BOOL SetColumn(int col, const ODLCColumn& rec, BOOL refillChooser = TRUE);
    std::vector<int> GetShownColumns() const;
    // The width a cell needs: tree indent in the first shown column, spacing, check box, text.
    int MeasureCellText(int pos, int col, BOOL textOnly);
    // The column becomes as wide as its widest cell (nothing without rows).
    BOOL AutoSizeColumn(int col);
    // Every column leaves the header (FALSE at the first that will not) / is deleted.
    BOOL HideAllColumns();
    BOOL DeleteAllColumns();
    // The sorted column as a column index: FALSE (and -1) when no shown column is sorted.
    BOOL GetSortInfo(int* col, BOOL* ascending = nullptr);
    // Sorts again by the header's sort column and direction (after rows changed).
    BOOL Resort();
    // Adds or removes column dragging on the header.
    void EnableColumnDrag(BOOL enable);
    BOOL SaveColumns(const char* section, const char* entry);
    BOOL LoadColumns(const char* section, const char* entry);
    void SyncColumnOrder();
    BOOL AppendColumnOrder(int index);
    // A column chooser holding the hidden columns; null detaches it. The list refills it as its
    // columns change.
    void SetColumnChooser(class CODListDragBox* chooser);
    class CODListDragBox* GetColumnChooser() const { return m_pChooser; }

    // ---- Rows through the model, with repaint and scroll refit ----
    int InsertItem(const char* text, int image = -1, int check = -1, int valueD = -1);
    int InsertItem(const ODLCItem* item);
    BOOL SetItem(const ODLCItem* item);
    BOOL SetItemData(int pos, DWORD data);
    int DeleteAllItems();
    ODLCTreeNode* InsertTreeItem(const char* text, uintptr_t parent, uintptr_t after, int sortKey = -1);
    ODLCTreeNode* InsertTreeItem(const ODLCItem* item, uintptr_t parent, uintptr_t after, int sortKey);
    BOOL DeleteTreeItem(ODLCTreeNode* node);
    BOOL ExpandAll(ODLCTreeNode* node, int code, int maxDepth);
    // Owner data: the number of rows the parent holds.
    void SetItemCount(int count);
    // Code 5 is the node of the first row in view; the others as the model's.
    ODLCTreeNode* GetNextNode(ODLCTreeNode* node, int code);
    // Appends a copy of the top row (the entry row of ODLCS_TOPROW) as a new last row.
    int InsertTopRowCopy();
    BOOL SetItemText(int pos, int col, const char* text);
    // A cell's image or check state (-1 none); the setters repaint the row.
    int GetItemImage(int pos, int col);
    BOOL SetItemImage(int pos, int col, int image);
    int GetItemCheck(int pos, int col);
    BOOL SetItemCheck(int pos, int col, int check);
    // Selects the rows of the nodes (the first replacing the selection unless keep).
    void SelectNodes(ODLCTreeNode* const* nodes, int count, BOOL keep);
    // The same for positions; SelectRow is one of them.
    void SelectRows(const int* positions, int count, BOOL keep);
    void SelectRow(int pos, BOOL keep);
    void SelectAll();
    void InvertSelection();
    // Every row loses its selection, without notices.
    void ClearSelection();
    // Width of the text in the list's font; 0 for null.
    int GetStringWidth(const char* text);
    // Height of that many lines in the font (the list's when null); -1 without a device context.
    int GetTextLinesHeight(CFont* font, int lines);
    // Height of the text wrapped in the rectangle's width (the total column width when null), in
    // the font (the list's when null); -1 without a device context.
    int MeasureTextHeight(CFont* font, const char* text, const RECT* rect);
    int DeleteItem(int pos);
    BOOL SortItems(int col, BOOL ascending);
    BOOL Expand(ODLCTreeNode* node, int code);
    // The focus row and the focused cell's header position (-1 the whole row); FALSE for a row or
    // position out of range or a column that takes no focus.
    BOOL SetFocusCell(int pos, int headerPos);
    int GetItemCount() const { return m_model.GetItemCount(); }
    int GetFocusRow() const { return m_model.GetFocusRow(); }
    int GetFocusColumn() const { return m_nFocusColumn; }
    void CopyToClipboard();
    void Refresh();

    // ---- Geometry and hit test ----
    int GetRowHeight() const { return m_nRowHeight; }
    // Heights below 1 are refused; the rows and bars are laid out again.
    BOOL SetRowHeight(int height);
    // Sets the bar's position only; repaints when asked and redrawing is on.
    void SetScrollPosition(int bar, int pos, BOOL redraw);
    // Off freezes painting; on sets both bars again from their positions and paints at once.
    void SetRedraw(BOOL redraw);
    BOOL GetRedraw() const { return m_bRedrawScrollBars; }
    // Paints through an off-screen bitmap (on by default) or straight onto the window.
    void SetDoubleBuffer(BOOL on) { m_bDoubleBuffer = on ? TRUE : FALSE; }
    BOOL GetDoubleBuffer() const { return m_bDoubleBuffer; }
    int GetTopPosition();
    int CountPageRows(BOOL fullOnly, int first);
    // The rows that fit in the item area (each its height and, with variable heights, its
    // extra height): forward from *first (the top row when null), the last one counted in
    // *last; or backward up from *last, the topmost one counted in *first. With fullOnly a row
    // that does not fit whole is not counted.
    int CountPageRows(BOOL fullOnly, int* first, int* last, BOOL backward);
    // The rectangle of a row in view (its first height only), narrowed to the cell of the header
    // position when it is 0 or more; FALSE for a row out of view.
    BOOL GetRowRect(int pos, int headerPos, RECT* out);
    // The same counted from row 0, so rows out of view have theirs too; with needColumn a
    // negative header position fails.
    BOOL GetCellRect(int pos, int headerPos, RECT* out, BOOL needColumn = FALSE);
    // Repaints one row (with its extra height) when last is first or -2, else the item area.
    void RedrawItems(int first, int last);
    void InvalidateRows(int from, int to, BOOL update);
    int HitTest(ODLCHitTestInfo* info);
    BOOL EnsureVisible(int pos);
    // Scrolls sideways so that the column at the header position lies wholly in view.
    void EnsureColumnVisible(int headerPos);
    // Expands the node's ancestors, then scrolls its row into view.
    BOOL EnsureNodeVisible(ODLCTreeNode* node);
    // Whether the row lies in the rows on display (wholly, with full).
    BOOL IsRowVisible(int pos, BOOL full);
    int GetPageSize(BOOL full);
    void PageUp();
    void PageDown();
    void ScrollTo(int bar, int pos);
    int GetScrollPosition(int bar);
    const RECT& GetItemArea() const { return m_rcClient; }

    // ---- Images ----
    // Copies the cell images and the check-box images (index = check state) into the list's own
    // lists; a null argument leaves that list as it is. The header shows the cell images. Rows
    // grow to the image height + 1. FALSE when a list's image size cannot be read.
    BOOL SetImageList(CImageList* images, CImageList* checks);
    CMemImageList* GetImageList() const { return m_pImageList; }
    CMemImageList* GetCheckImageList() const { return m_pCheckImageList; }
    // 0 tints by the row's 0x80/0x100 bits, 1 tints selected rows, 2 the focused row, 3 both.
    void SetImageHighlightMode(UINT mode) { m_nImageHighlightMode = mode; }

    // ---- Look ----
    COLORREF SetColor(int index, COLORREF colour, BOOL redraw);
    COLORREF GetColor(int index) const;
    // The description of the font the rows are drawn in.
    void GetLogFont(LOGFONT* out) const
    {
        if (out != nullptr)
            *out = m_lfFont;
    }
    void SetEmptyText(const char* text) { m_strEmptyText = text ? text : ""; }
    // The format of the header tip of a column whose format has ODLCCF_SORTTIP ("Sort by: %s");
    // the tips of the columns already shown follow it.
    void SetSortTip(const char* format);
    const std::string& GetSortTip() const { return m_strSortTip; }

    // ---- Background picture, header-area pictures, colour table and palette ----
    // The picture is tiled under the rows that keep the base colour; it scrolls with the columns
    // but not with the rows. SetBkImage(HBITMAP) takes the bitmap (it is copied, then deleted);
    // null removes the picture. The name form loads a bitmap resource of the library's module.
    BOOL SetBkImage(const char* name);
    BOOL SetBkImage(HBITMAP bitmap);
    BOOL HasBkImage() const { return !m_bmpBack.IsEmpty(); }
    // Pictures tiled below the header: down the left edge, across the top, and the corner where
    // they meet. A null bitmap leaves that picture empty; with deleteSource the handles given are
    // deleted (each distinct one once).
    void SetHeaderAreaImages(BOOL deleteSource, HBITMAP topLeft, HBITMAP left, HBITMAP top);
    // The row colour table (entry 0 the alternate-row colour, entry n item colour n). Each change
    // rebuilds the palette made of the table followed by the background picture's own colours.
    int InsertTableColor(int index, COLORREF colour);
    BOOL SetTableColor(int index, COLORREF colour);
    BOOL RemoveTableColor(int index);
    void ClearTableColors();
    COLORREF GetTableColor(int index) const { return m_model.GetTableColor(index); }
    // Null while the table and the picture give no colours.
    CPalette* GetPalette() { return m_palette.GetSafeHandle() != nullptr ? &m_palette : nullptr; }
    // Repaints only when the value changes.
    void SetTreeLines(BOOL on);
    // The frame round the focus row or cell; PS_NULL or CLR_NONE draws none.
    void SetFocusFrame(COLORREF colour, int penStyle);
    // The colour images of selected or focused rows are tinted toward (property 13).
    void SetImageHighlightColor(COLORREF colour);
    BOOL HasFocus() const { return m_bHasFocus; }
    int GetCellSpacing() const { return m_nCellSpacing; }

    LRESULT SendNotify(ODLCNMHDR* n);
    LRESULT NotifyCode(int code, int row, int col, UINT state = 0);

    // Paints the list (not its header) into the device context over the area, in client
    // coordinates: through a buffer of the area's size unless buffering is off or the context is
    // a printer's, which is drawn on directly. WM_PAINT comes here with its update rectangle.
    void PaintInto(CDC* dc, const RECT& area);
    virtual void DrawList(CDC* dc);
    // row: the row's rectangle, from the end of a tree row's indent (its expand button stands in
    // the square left of it) across the columns.
    virtual void DrawRow(CDC* dc, RECT row, const RECT& clip, int pos, BOOL odd);
    virtual int DrawCell(CDC* dc, RECT cell, int pos, int col, UINT state);
    // Each returns the width it used (the reserved width when the column reserves one).
    virtual int DrawCellImage(CDC* dc, const RECT& cell, const ODLCCell& c, UINT state, int col);
    virtual int DrawCellCheck(CDC* dc, const RECT& cell, const ODLCCell& c, int col);
    virtual void DrawExpandButton(CDC* dc, RECT rect, BOOL expanded);
    // Fills the rectangle with the colour, or tiles the background picture over the item area,
    // then tiles the header-area pictures.
    virtual void DrawBackground(CDC* dc, const RECT& rect, COLORREF colour);
    // Moves the focus to `focus` and selects (or toggles) the rows from there to `other`;
    // without keepOthers the rows outside lose their selection. With notify the parent may veto
    // each row's change (-2051) and hears of it after (-2052).
    virtual void SelectRange(int focus, int other, BOOL select, BOOL keepOthers, BOOL toggle = FALSE,
                             BOOL notify = TRUE);

    // ---- In-place editing ----
    // Opens the cell editor on the cell at (position, header position) unless the parent takes
    // the edit (-2057 answered nonzero) or the row refuses it (state bit 8); TRUE when open.
    virtual BOOL BeginEdit(int pos, int headerPos, UINT firstChar);
    // Closes the editor; with save the text (or the editor's own text when null) goes to the cell.
    virtual void EndEdit(BOOL save, const char* text);
    HWND GetEditWnd() const { return m_hwndEdit; }
    // Called (with the cell-tips style) when the pointer rests on a cell's text while the list
    // has the focus; this class shows nothing, a derived list shows its tip here.
    virtual void ShowCellTip(const ODLCHoverInfo& hover);
    // The part of a cell its text is drawn in (after indent, image and check box).
    BOOL GetCellTextRect(int pos, int headerPos, RECT* out);
    // One part of a cell (ODLCR_*): the whole cell, its image, check box or text, or the text of
    // the first shown column. FALSE when the part is missing or does not fit.
    BOOL GetSubItemRect(int pos, int col, RECT* out, int code);
    // The size a cell needs: {0, 0, width, row height}. Column -1 gives the default column width;
    // otherwise spacing, the image and check box (unless textOnly) and the text, each followed by
    // a spacing.
    BOOL GetCellFitSize(int pos, int col, RECT* out, BOOL textOnly);

protected:
    void PreSubclassWindow() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnNcCalcSize(BOOL calcValid, NCCALCSIZE_PARAMS* params);
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnSetCursorMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSettingChangeMsg(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnKillFocus(CWnd* next);
    afx_msg LRESULT OnHScrollMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnVScrollMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetFontMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFindItem(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetItemText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetItemText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnQueryNewPalette(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPaletteChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // Properties, header, the parent's font, style, layout, colours and skin pictures of a new
    // window (made by Create or taken over from a dialog template). FALSE without a header.
    virtual BOOL InitControl();

private:
    int InsertHeaderItem(int col, int headerPos);
    // Header items naming column `from` or later are moved by delta, quietly: no column changed.
    void RenumberHeaderColumns(int from, int delta);
    // The width a column takes on screen, the gutter included.
    int ColumnSpan(int col) const
    {
        const ODLCColumn* c = m_model.GetColumn(col);
        return c != nullptr ? c->width : 0;
    }
    BOOL StoreColumnWidth(int col, int width);
    // The header item showing the column, -1 when it is hidden.
    int HeaderIndexOfColumn(int col) const;
    // The column holding the gutter, -1 while none does.
    int GutterColumn() const;
    // After a drag the order is re-read and the gutter moves to the column now shown first.
    void SettleColumnOrder();
    void UpdateHeaderItem(int col);
    void FillGutter(CDC* dc, const RECT& clip, int hpos);
    void RecalcLayout(int cx, int cy);
    void ApplyFont();
    void RefitScroll();
    class CSBContainerWnd* Container() const;
    BOOL GetBarInfo(int bar, SCROLLINFO* si);
    void SetBarInfo(int bar, SCROLLINFO* si, BOOL show);
    void GrowRowsForImages();
    void InvalidateRow(int pos);
    void KeyToRow(int target, UINT flags);
    void ClickRow(int pos, const ODLCHitTestInfo& info, UINT flags);
    int PageEdgeRow(BOOL bottom);
    int FirstOfPageEndingAt(int last);
    int VScrollTarget(UINT code);
    void DetachChooser(BOOL listGoing);
    // The chooser follows every change of the columns.
    void RefillChooser();
    LRESULT NotifyHit(int code, const ODLCHitTestInfo& info);
    int KeySideways(UINT key, int focus);
    void MoveFocusColumn(int step);
    BOOL CanTakeFocus(int headerPos) const;
    LRESULT OnHeaderEndDrag(NMHEADERA* nm);
    void OnHeaderItemChanged(NMHEADERA* nm);
    void OnHeaderItemClick(NMHEADERA* nm);
    void OnEditEnd(const struct ODLCEditEnd* rec);
    COLORREF BaseColor() const;
    COLORREF RowBackground(int pos, UINT state, int colorIndex, BOOL odd) const;
    COLORREF CellText(UINT state, int colorIndex) const;
    COLORREF TableEntry(int index) const;
    void DrawFocusFrame(CDC* dc, RECT rect, BOOL topRow = FALSE);
    int RowExtra(const ODLCRow* rec) const { return m_bVariableRowHeight && rec != nullptr ? rec->extraHeight : 0; }
    // How far a tree row's cells start right of its first column's left edge (0 outside trees).
    int TreeIndent(const ODLCRow* rec) const
    {
        return m_model.IsTree() && rec != nullptr && rec->indent > 0 ? m_nRowHeight * rec->indent : 0;
    }
    void NotifyExtraArea(CDC* dc, int pos, const RECT& row);
    BOOL SetTextProperty(int id, const char* text);
    void ApplyImageHighlight();
    void DrawTreeLines(CDC* dc);
    void DrawTrunksFromAbove(CDC* dc, int first);
    void DrawCheck(CDC* dc, RECT rect, int state);
    void DrawHeaderAreaImages(CDC* dc);
    void RebuildPalette();
    void LoadSkinImages();
    void ApplySortTips();

    CODListModel m_model;
    CODListHeaderCtrl m_wndHeader;
    // The fonts handed to the header and the cell editor: a window keeps the handle it is given,
    // so they live as long as the list (and are replaced when its font changes).
    CFont m_fontNormal;
    CFont m_fontBold;
    BOOL m_bCreated = FALSE;
    BOOL m_bKeepFocusVisible = FALSE;
    std::vector<int> m_arrColumnOrder;  // header index -> column, by header position
    DWORD m_dwNotifyMask = 0xFFFFFFFF;
    COLORREF m_clr[CLR_COUNT];
    BOOL m_bColorSet[CLR_COUNT] = {};
    LOGFONT m_lfFont{};
    LOGFONT m_lfBoldFont{};
    int m_nRowHeight = 10;
    int m_nCellSpacing = 6;
    int m_cxCheck = 8;
    int m_cyCheck = 8;
    int m_nTotalColumnWidth = 0;
    int m_nFocusColumn = -1;
    int m_nAnchorRow = 0;
    int m_nWheelLines = 3;
    BOOL m_bHasFocus = FALSE;
    BOOL m_bCharEdits = FALSE;
    int m_nEditColumn = -1;  // the edited row is the model's edit row
    HWND m_hwndEdit = nullptr;
    BOOL m_bTreeLines = FALSE;
    int m_nGridPenStyle = PS_SOLID;
    UINT m_nCheckFrameState = DFCS_FLAT;
    BOOL m_bVariableRowHeight = TRUE;
    BOOL m_bScrollBars = TRUE;
    BOOL m_bRedrawScrollBars = TRUE;
    BOOL m_bDoubleBuffer = TRUE;
    BOOL m_bGutterApplied = FALSE;
    BOOL m_bGutter = FALSE;  // fill the gutter strip
    int m_nGutterWidth = 0;
    int m_nGutterHeaderItem = -1;  // the header item the gutter was given to
    COLORREF m_clrImageHighlight = 0xFFFFFF;
    BOOL m_bImageHighlightSet = FALSE;  // the image lists keep the system colour until set
    COLORREF m_clrFocusFrame = 0;
    int m_nFocusFrameStyle = PS_DOT;
    BOOL m_bInLayout = FALSE;
    BOOL m_bInBarShow = FALSE;
    BOOL m_bRefitPosted = FALSE;  // a divider drag changed the widths: refit once it ends
    BOOL m_bRenumbering = FALSE;  // the header's items are being given their columns' new indices
    BOOL m_bColumnOrderDirty = FALSE;
    std::string m_strEmptyText;
    std::string m_strSortTip = "Sort by: %s";
    RECT m_rcHeader{0, 0, 0, 0};
    RECT m_rcTopRow{0, 0, 0, 0};
    RECT m_rcClient{0, 0, 0, 0};
    CMemImageList* m_pImageList = nullptr;       // owned
    CMemImageList* m_pCheckImageList = nullptr;  // owned
    int m_cxImage = 0;
    int m_cyImage = 0;
    UINT m_nImageHighlightMode = 0;
    class CODListDragBox* m_pChooser = nullptr;  // not owned
    CKQMemBitmap m_bmpBack;
    std::vector<RGBQUAD> m_backColors;  // the colour table the picture came with, if any
    CKQMemBitmap m_bmpTopLeft;
    CKQMemBitmap m_bmpLeft;
    CKQMemBitmap m_bmpTop;
    CPalette m_palette;
};
