#pragma once
// The list control's column chooser: a list box of the list's hidden columns, from which a
// column is dragged onto the list's header and shown where it is dropped. The list refills it
// whenever its columns change. Nothing in the library makes one; a dialog attaches it with
// CODListCtrl::SetColumnChooser.
//
// UI thread only.

#include "host/afx/DragListBox.h"

class CODListCtrl;
class CODFHDragWnd;

class CODListDragBox : public CDragListBox {
public:
    CODListDragBox();
    ~CODListDragBox() override;

    // FALSE for null; else the list is kept and the rows emptied.
    BOOL SetListCtrl(CODListCtrl* list);
    CODListCtrl* GetListCtrl() const { return m_pList; }
    // One row per hidden column the chooser includes, the column index as its data.
    void Fill();
    virtual BOOL IncludeColumn(int col);
    CODFHDragWnd* GetGhost() const { return m_pGhost; }
    int GetDraggedColumn() const { return m_nColumn; }

    BOOL BeginDrag(CPoint pt) override;
    void CancelDrag(CPoint pt) override;
    UINT Dragging(CPoint pt) override;
    void Dropped(int srcIndex, CPoint pt) override;

private:
    void Forget();

    CODListCtrl* m_pList = nullptr;
    int m_nColumn = -1;
    RECT m_rcSelf{0, 0, 0, 0};
    RECT m_rcHeader{0, 0, 0, 0};
    int m_nDivider = -1;
    CODFHDragWnd* m_pGhost = nullptr;  // while dragging; deletes itself with its window
};
