#pragma once
// The library's skinned column header on the system header control: the system keeps the items
// and tracks dividers; this class keeps one record per item (width limits, flags, tip text),
// keeps the tracked divider inside a column's limits, can fit the columns to its parent's width,
// paints everything itself and moves columns by its own drag and drop.
//
//     CODHeaderCtrl header;
//     header.Create(WS_CHILD | WS_VISIBLE | HDS_BUTTONS | HDS_DRAGDROP, rect, parent, id);
//     header.InsertItem(0, &item);             // the record follows the item
//     ODHDCOLUMN rec{0, 40, 300};
//     header.SetColumnInfo(0, &rec);           // width clamped to 40..300
//
// UI thread only.

#include "host/afx/CommonControls.h"

#include <string>
#include <vector>

struct ODHDCOLUMN {
    UINT flags = 0;     // ODHDF_*
    int minWidth = 0;   // 0 = none
    int maxWidth = 0;   // <= 0 = none
    std::string tip;    // at most 79 bytes are shown
    DWORD value = 0;
    DWORD spare = 0;
};
constexpr UINT ODHDF_AUTOWIDTH = 0x1;
constexpr UINT ODHDF_AUTOSORTROOM = 0x2;
constexpr UINT ODHDF_FIXED = 0x4;
constexpr UINT ODHDF_NODRAGOUT = 0x10;
constexpr int ODHD_NOLIMIT = 16384;

// The widths of the fitted columns scaled to the target, then corrected in one-pixel steps
// within each column's limits. maxs of 0 or less mean no limit.
std::vector<int> ODFitWidths(const std::vector<int>& widths, const std::vector<int>& mins,
                             const std::vector<int>& maxs, int target);
// The visual order after moving the column at visual position `from` before the column that
// was at `dropIndex` (the end when dropIndex equals the count).
std::vector<int> ODMoveInOrder(const std::vector<int>& order, int from, int dropIndex);

class CODHeaderCtrl : public CHeaderCtrl {
    DECLARE_DYNCREATE(CODHeaderCtrl)

public:
    enum { DROP_NONE = -1, DROP_HEADER = 0, DROP_TARGET = 1, DROP_STAY = 2 };

    CODHeaderCtrl();
    ~CODHeaderCtrl() override;

    static void LoadSkin();
    static void ResetClassSkin();
    void ApplySkin();

    // ---- Background picture ----
    // Takes a copy of the picture, drawn over the client area in `mode` (ODDrawBitmap: 1 one copy
    // at the corner, 3 tiled, others stretched); null removes it. With deleteSource the caller's
    // bitmap is deleted in every case. A bitmap that cannot be read is refused: FALSE, and the
    // picture and mode stay as they were.
    BOOL SetBkImage(BOOL deleteSource, HBITMAP bitmap, int mode, BOOL repaint);
    // The loaders refuse (FALSE, the picture kept) a picture that is missing or cannot be decoded.
    // A bitmap resource of the library's module.
    BOOL SetBkImageFromResource(UINT id, int mode, BOOL repaint);
    // An image resource (GIF, PNG, BMP or JPEG) of the library's module; a null type takes the
    // library's type name of typeIndex (OD_RES_*).
    BOOL SetBkImageFromModule(UINT id, int mode, LPCSTR type, int typeIndex, WORD language, BOOL repaint);
    // An image file (GIF, PNG, BMP or JPEG).
    BOOL SetBkImageFromFile(LPCSTR path, int mode, BOOL repaint);
    BOOL HasBkImage() const { return m_hBkImage != nullptr; }
    int GetBkImageMode() const { return m_nBkMode; }
    // A picture drawn at its own size at the header's top-left corner; null removes it.
    void SetLeftShadowImage(BOOL deleteSource, HBITMAP bitmap, BOOL repaint);
    BOOL HasLeftShadowImage() const { return m_hShadow != nullptr; }
    // The colour of the drop-position arrows; 0 and CLR_NONE while no arrow window exists.
    void SetDropArrowColor(COLORREF colour);
    COLORREF GetDropArrowColor() const;

    // ---- Column records ----
    BOOL GetColumnInfo(int index, ODHDCOLUMN* out) const;
    BOOL SetColumnInfo(int index, const ODHDCOLUMN* rec);
    BOOL SetColumnRecord(int index, const ODHDCOLUMN* rec);
    UINT GetColumnFlags(int index) const;
    BOOL SetColumnFlags(int index, UINT flags);
    DWORD GetColumnValue(int index) const;
    int GetRecordCount() const { return int(m_records.size()); }
    // The width the item's content needs: the margin, then each part's width and a margin: the
    // image (HDF_IMAGE), the bitmap (HDF_BITMAP, 0 wide when it cannot be read), the sort arrow
    // (sortArrow) and the text in the header's font (HDI_TEXT with HDF_STRING).
    int CalcItemWidth(const HDITEMA* item, BOOL sortArrow);

    // ---- Look ----
    BOOL SetOption(int option, DWORD value);
    void SetSortColumn(int column, BOOL ascending);
    int GetSortColumn(BOOL* ascending) const;
    void ShowSortArrow(BOOL show, BOOL repaint);
    BOOL IsSortArrowShown() const { return m_bShowSortArrow; }
    COLORREF SetTextColor(COLORREF colour, BOOL repaint);
    void SetDividerColors(COLORREF dark, COLORREF light, BOOL repaint);
    void SetHeight(int height) { m_nFixedHeight = height; }
    int GetHeight() const;
    int GetMargin() const { return m_nMargin; }
    COLORREF GetTextColorValue() const { return m_clrText; }
    class CODFHDropWnd* GetDropWnd() const { return m_pDropWnd; }
    class CODFHDragWnd* GetGhost() const { return m_pGhost; }
    const LOGFONT& GetLogFont() const { return m_font; }

    // ---- Fitting and drag ----
    void FitColumns(int anchor);
    int SetHotDivider(BOOL point, DWORD value);
    int GetDropIndex() const { return m_nDropIndex; }
    int GetDropMode() const { return m_nDropMode; }
    BOOL IsDragging() const { return m_bDragging; }
    // A divider is being dragged (its width changes at every move).
    BOOL IsTracking() const { return m_bTracking; }
    std::vector<int> GetOrder() const;

    // Draws the item's parts in rect, a margin between neighbours, after its alignment:
    //   left:   image, text, sort arrow, bitmap from the left;
    //   right:  bitmap (unless HDF_BITMAP_ON_RIGHT) and image from the left; bitmap (with
    //           HDF_BITMAP_ON_RIGHT) and arrow off the right end; the text right-aligned between;
    //   centre: image from the left; bitmap and arrow off the right end; the text centred between.
    // An image that cannot be drawn leaves the item empty.
    virtual void DrawItem(CDC* dc, RECT rect, HDITEMA* item, BOOL sorted, BOOL ascending);
    void DrawItem(LPDRAWITEMSTRUCT) override {}
    void DrawBackground(CDC* dc, const RECT& rect);

    // ---- Tips ----
    enum : UINT { TOOL_ID = 0xFF37ED5D };
    // The item under the point (client coordinates) is the tool; its rectangle bounds the tip.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* info) const override;
    // The tip text of the item under the pointer, cut to 79 bytes between characters; empty for
    // none or an item without a tip.
    std::string GetTipTextAtCursor() const;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnCaptureChanged(CWnd* wnd);
    afx_msg void OnDestroy();
    void PreSubclassWindow() override;
    DECLARE_MESSAGE_MAP()

private:
    void DrawHeader(CDC* dc, const RECT& client);
    void DrawDividers(CDC* dc, const RECT& item);
    void DrawOwnerItem(CDC* dc, int index, const RECT& rect);
    // Item parts (ODHeaderItem.cpp). Each draws inside `room` and returns what it took.
    BOOL DrawItemImage(CDC* dc, RECT& room, int image);
    void DrawItemBitmap(CDC* dc, int x, const RECT& room, HBITMAP bitmap);
    int DrawItemText(CDC* dc, const RECT& room, const HDITEMA* item);
    int DrawSortArrow(CDC* dc, const RECT& room, BOOL ascending);
    void DrawPartsFromLeft(CDC* dc, RECT room, const HDITEMA* item, BOOL arrow, BOOL ascending);
    void DrawPartsFromRight(CDC* dc, RECT room, const HDITEMA* item, BOOL arrow, BOOL ascending, BOOL bitmap);
    void ApplySkinImages(int mode);
    int DropIndexAt(POINT client);
    void EndDrag(BOOL drop);
    LRESULT NotifyParent(UINT code, int item);
    void LimitTrack(CPoint& point);
    // The width range a tracked column keeps: its record's limits and, in fit mode, what the
    // columns after it in visual order need (header client area C: at most C.right - their
    // minimum widths + 1 - the column's left edge, at least C.right - their maximum widths + 1 -
    // that edge).
    void TrackRange(int item, int left, int* minWidth, int* maxWidth);
    void EndTrack();
    void EndMouseStates();
    RECT DropTargetRect() const;
    void CopyPressedItem(int item);
    void DrawLeftShadow(CDC* dc, const RECT& client);
    void ApplyDragCursor();
    BOOL SetFixedDividerCursor();

    std::vector<ODHDCOLUMN> m_records;
    int m_nMargin = 6;
    SIZE m_image{0, 0};
    SIZE m_sortArrow{8, 8};
    int m_nFixedHeight = -1;
    int m_nFitMode = 0;
    BOOL m_bFitting = FALSE;
    BOOL m_bTracking = FALSE;
    int m_nTrackItem = -1;
    int m_nTrackWidth = 0;  // the tracked column's width at the press
    int m_nTrackMin = 0;    // the width range the divider may give it, fixed at the press
    int m_nTrackMax = ODHD_NOLIMIT;
    BOOL m_bPressed = FALSE;
    BOOL m_bDragging = FALSE;
    BOOL m_bDragVetoed = FALSE;
    BOOL m_bReleasing = FALSE;  // inside the system's handling of a button release
    int m_nPressed = -1;
    HDITEMA m_pressedItem{};        // the pressed item as it was at the press; the drag notices carry it
    char m_szPressedText[80] = {};  // its text
    CPoint m_down{0, 0};
    int m_nDropIndex = -1;
    int m_nDropMode = DROP_NONE;
    HWND m_hDropTarget = nullptr;
    RECT m_rcDropTarget{0, 0, 0, 0};  // screen; taken when a drag starts
    int m_nSortColumn = -1;
    BOOL m_bSortAscending = FALSE;
    BOOL m_bShowSortArrow = TRUE;
    COLORREF m_clrArrowLight = 0x598096;
    COLORREF m_clrArrowDark = 0x0000020A;
    COLORREF m_clrBack;
    COLORREF m_clrText;
    COLORREF m_clrDividerLight;
    COLORREF m_clrDividerDark;
    COLORREF m_clrDropArrow = 0x0000FF;
    LOGFONT m_font{};
    HBITMAP m_hBkImage = nullptr;  // owned
    int m_nBkMode = 2;
    HBITMAP m_hShadow = nullptr;  // owned
    BOOL m_bWidenLayout = FALSE;
    UINT m_nDropOutCursor = 0;  // resource id in the library's module; 0 = the "no" cursor
    class CODFHDragWnd* m_pGhost = nullptr;     // while dragging; deletes itself with its window
    class CODFHDropWnd* m_pDropWnd = nullptr;   // while the drop index is valid
};
