#pragma once
// The list control's column chooser: a list box of the list's hidden columns, from which a
// column is dragged onto the list's header and shown where it is dropped. The list refills it
// whenever its columns change. Nothing in the library makes one; a dialog attaches it with
// CODListCtrl::SetColumnChooser, before or after its window is made (the list fills it and makes
// it its header's drop target once it has one). Its rows are drawn as raised buttons (a box it
// creates is made owner-drawn; one from a template should be LBS_OWNERDRAWFIXED |
// LBS_HASSTRINGS). Either side may be destroyed first: each tells the other.
//
// UI thread only.

#include "host/afx/DragListBox.h"

#include <string>
#include <utility>
#include <vector>

class CODListCtrl;
class CODFHDragWnd;

class CODListDragBox : public CDragListBox {
public:
    CODListDragBox();
    ~CODListDragBox() override;

    // FALSE for null. Otherwise attaches through the list (CODListCtrl::SetColumnChooser): the
    // chooser leaves its old list, and the new one fills it and lets it go when it is destroyed.
    BOOL SetListCtrl(CODListCtrl* list);
    // The list lets the chooser go (it is going away, or takes another chooser): a drag ends
    // (its drop marker cleared from the header of a list that stays), the rows are emptied and
    // the list is forgotten.
    void ListGone(CODListCtrl* list, BOOL listGoing);
    CODListCtrl* GetListCtrl() const { return m_pList; }
    // One row per hidden column the chooser includes, the column index as its data. Rows that
    // are already so are left alone; refilled, the box keeps its top row and picked column.
    void Fill();
    virtual BOOL IncludeColumn(int col);
    CODFHDragWnd* GetGhost() const { return m_pGhost; }
    int GetDraggedColumn() const { return m_nColumn; }

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    BOOL BeginDrag(CPoint pt) override;
    void CancelDrag(CPoint pt) override;
    UINT Dragging(CPoint pt) override;
    void Dropped(int srcIndex, CPoint pt) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void Forget();
    // FALSE while the box has no rows measured yet (its window is still being made).
    BOOL RaiseRows();
    // Whether the rows are these (column, title) pairs in this order.
    BOOL HoldsRows(const std::vector<std::pair<int, std::string>>& rows);
    void JoinList();

    CODListCtrl* m_pList = nullptr;
    int m_nColumn = -1;
    RECT m_rcSelf{0, 0, 0, 0};
    RECT m_rcHeader{0, 0, 0, 0};
    int m_nDivider = -1;
    CODFHDragWnd* m_pGhost = nullptr;  // while dragging; deletes itself with its window
};
