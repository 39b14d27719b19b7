#pragma once
// CDragListBox: a list box whose rows can be dragged out. A left press on a row asks BeginDrag;
// when it agrees the box holds the mouse, asks Dragging at each move (its answer picks the
// cursor), and ends with Dropped at the release, or CancelDrag on Escape or a lost capture.
// Points are screen coordinates.

#include "host/afx/ListControls.h"

constexpr UINT DL_STOPCURSOR = 1;
constexpr UINT DL_COPYCURSOR = 2;
constexpr UINT DL_MOVECURSOR = 3;

class CDragListBox : public CListBox {
    DECLARE_DYNAMIC(CDragListBox)

public:
    CDragListBox();
    ~CDragListBox() override;

    virtual BOOL BeginDrag(CPoint pt);
    virtual void CancelDrag(CPoint pt);
    virtual UINT Dragging(CPoint pt);
    virtual void Dropped(int srcIndex, CPoint pt);
    // The row under a screen point, or -1.
    int ItemFromPt(CPoint pt) const;
    BOOL IsDragging() const { return m_nDragIndex >= 0; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void EndDrag(BOOL drop, CPoint pt);

    int m_nDragIndex = -1;
};
