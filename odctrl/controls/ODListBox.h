#pragma once
// The library's list box, written on the scroll canvas: it keeps its own item records, lays out
// its rows, paints text rows in the skin's colours (or hands each row to DrawItem with the
// owner-draw styles) and reports selection changes to its parent as WM_COMMAND with the list-box
// codes. It answers no LB_ messages: callers use the operations below. Behaviour follows the
// style bits LBS_MULTIPLESEL, LBS_EXTENDEDSEL, LBS_OWNERDRAWFIXED and LBS_OWNERDRAWVARIABLE.
// Every operation that takes a row refuses one outside [0, count) (LB_ERR, FALSE or nothing).
//
//     CODListBox list;
//     list.Create(WS_CHILD | WS_VISIBLE, rect, parent, id);
//     list.AddString("east", 0);
//
// UI thread only.

#include "host/base/CString.h"
#include "odctrl/controls/ODPtrArray.h"
#include "odctrl/controls/ODRowTops.h"
#include "odctrl/controls/ODScrollCtrl.h"

class CImageList;
class CMemImageList;

class CODListBox : public CODScrollCtrl {
    DECLARE_DYNCREATE(CODListBox)

public:
    using PFNCOMPARE = int (*)(const void*, const void*);
    enum { LBN_SELCANCEL_CLICK = 0x03EE };
    enum { CLR_NORMALBK, CLR_SELBK, CLR_NORMALTEXT, CLR_SELTEXT, CLR_HOTTEXT, CLR_COUNT };

    CODListBox();
    ~CODListBox() override;

    static void LoadSkin();
    static COLORREF GetClassColor(int index);
    static void ResetClassSkin();
    void ApplySkin();

    // ---- Items ----
    int AddString(LPCTSTR text, DWORD data);
    int InsertString(int index, LPCTSTR text);
    int InsertItem(int index, const ODLISTITEM* item);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const { return m_items.GetCount(); }
    DWORD GetItemData(int index) const;
    int SetItemData(int index, DWORD data);
    int GetText(int index, CString& text) const;
    void SetItemText(int index, LPCTSTR text);
    BOOL GetItem(int index, ODLISTITEM* out) const;
    int GetItemTextWidth(int index);
    int FindStringExact(int start, LPCTSTR text) const;
    int SelectString(int start, LPCTSTR text);
    void SortItems(PFNCOMPARE compare);

    // ---- Selection ----
    int GetCurSel() const;
    int SetCurSel(int index);
    int SetSel(int index, BOOL select);
    int GetSel(int index) const;
    int GetSelCount() const;
    int GetSelItems(int max, int* out) const;
    void ClearSelection();
    int GetCurrentItem() const { return m_nCurrent; }

    // ---- Geometry and look ----
    int SetItemHeight(int index, int height);
    int GetItemHeight(int index) const;
    void SetTopIndex(int index);
    int GetTopIndex();
    void SetHorizontalExtent(int cx);
    int GetHorizontalExtent() const { return m_nExtent; }
    BOOL GetItemRect(int index, RECT* out, BOOL partial);
    int ItemFromPoint(int x, int y);
    void SetFont(CFont* font, BOOL redraw);
    void GetLogFont(LOGFONT* out) const;
    int SetTextIndent(int indent);
    // Copies the images of a system image list into the list box's own list (made on first use,
    // emptied on later calls) and repaints. Rows with OD_LIF_IMAGE show their image.
    void SetImageList(CImageList* list);
    // The same from one of the library's own image lists (its key and highlight colour too). The
    // list box's own list, given back, is kept as it is.
    void SetImageList(const CMemImageList* list);
    CMemImageList* GetImageList() const { return m_pImageList; }
    // Draws a row's image with its top-left corner at r; for an image left of the text (position
    // 0) r->left moves past it. FALSE, nothing drawn, for a row without an image or no list.
    BOOL DrawItemImage(CDC* dc, int index, RECT* r, UINT flags);
    COLORREF SetBkColor(COLORREF color, BOOL redraw) { return SetColor(CLR_NORMALBK, color, redraw); }
    COLORREF SetSelBkColor(COLORREF color, BOOL redraw) { return SetColor(CLR_SELBK, color, redraw); }
    COLORREF SetTextColor(COLORREF color, BOOL redraw) { return SetColor(CLR_NORMALTEXT, color, redraw); }
    COLORREF SetSelTextColor(COLORREF color, BOOL redraw) { return SetColor(CLR_SELTEXT, color, redraw); }
    COLORREF SetHotTextColor(COLORREF color, BOOL redraw) { return SetColor(CLR_HOTTEXT, color, redraw); }
    COLORREF GetColor(int index) const { return index >= 0 && index < CLR_COUNT ? m_colors[index] : 0; }
    void SetNotify(BOOL on) { m_bNotify = on; }
    // A combo's drop-down selects the row under the pointer, as Enter takes that row. A list box
    // on its own (the default) lets the pointer move only the highlight: its selection changes by
    // a click or a key alone, each change told to the parent.
    void SetHoverSelects(BOOL on) { m_bHoverSelects = on; }
    BOOL GetHoverSelects() const { return m_bHoverSelects; }

    const char* GetWndClassName() const override;
    void OnDraw(CDC* dc) override;
    virtual void MeasureItem(MEASUREITEMSTRUCT* mis);
    virtual void DrawItem(DRAWITEMSTRUCT* dis);

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

private:
    BOOL IsVariable() const;
    int RowTop(int index) const;
    // The first row whose bottom lies below canvas y, or the count when none does.
    int RowEndingBelow(int y) const;
    // The tops of rows past row are to be taken from the records again (the rows from row on were
    // reordered or measured again).
    void ForgetTopsFrom(int row);
    int TotalHeight() const;
    void ResizeCanvas();
    void Notify(UINT code);
    void Repaint(BOOL erase);
    COLORREF SetColor(int index, COLORREF color, BOOL redraw);
    void DrawOwnerRows(CDC* dc, const RECT& client);
    void DrawTextRows(CDC* dc, const RECT& client);
    // The text colour a row is drawn in (CLR_SELTEXT: on the selected background).
    int RowLook(int row) const;
    void Remeasure();
    // Every change of a row's selection goes through here, keeping the count and the low mark.
    void MarkSelected(int row, BOOL select);

    CODPtrArray m_items;
    int m_nItemHeight = 12;
    int m_nExtent = 0;
    int m_nCurrent = -1;
    int m_nAnchor = -1;
    SIZE m_page{0, 0};
    SIZE m_line{14, 14};
    int m_nTopIndex = -1;
    int m_nMeasuredWidth = 0;
    CMemImageList* m_pImageList = nullptr;  // owned
    int m_nIndent = 0;
    COLORREF m_colors[CLR_COUNT];
    LOGFONT m_font{};
    BOOL m_keep[CLR_COUNT] = {};
    BOOL m_bNotify = TRUE;
    BOOL m_bHoverSelects = FALSE;
    BOOL m_bLeaveTracked = FALSE;
    // With LBS_OWNERDRAWVARIABLE: the heights of the first rows, as far as a top was asked for,
    // kept in step with inserts, deletes and height changes so that finding a top stays cheap.
    mutable CODRowTops m_tops;
    // The rows selected, and a row at or above the first selected one: finding or clearing a
    // single selection reads the rows from there, not the whole list.
    int m_nSelCount = 0;
    mutable int m_nSelLow = 0;
};
