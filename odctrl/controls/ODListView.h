#pragma once
// The list control as a view: the whole client area is a skinned scroll-bar container holding
// the list. Both are made at the first initial update; the list's style is the low word of the
// view's own style (see ODListModel.h for its bits). The view itself draws nothing.
//
//     CODListView view;
//     view.Create(nullptr, "", WS_CHILD | WS_VISIBLE | ODLCS_HGRID, rect, frame, id);
//     view.SendMessage(WM_INITIALUPDATE, 0, 0);
//     view.GetListCtrl().InsertColumn(0, "Name", 120);
//
// UI thread only.

#include "host/afx/View.h"
#include "odctrl/controls/ODListCtrl.h"
#include "odctrl/controls/SBContainerWnd.h"

class CODListView : public CView {
    DECLARE_DYNCREATE(CODListView)

public:
    CODListView();
    ~CODListView() override;

    virtual CODListCtrl& GetListCtrl() { return m_wndList; }
    CSBContainerWnd& GetContainer() { return m_wndContainer; }
    BOOL IsInitialized() const { return m_bInitialized; }

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    CSBContainerWnd m_wndContainer;
    CODListCtrl m_wndList;
    BOOL m_bInitialized = FALSE;
    DWORD m_dwListStyle = 0;
};
