#pragma once
// The drop-down of the combo list: a hidden popup holding a one-column list control inside a
// skinned scroll-bar container that fills it. It forwards the wheel to the container, closes
// when the focus leaves for anything but its own list and scroll bars, and passes the list's
// notices on to its owner combo list, which picks the row. The owner creates, shows and places
// it. UI thread only.

#include "odctrl/core/ODNcMgrWnd.h"

class CSBContainerWnd;
class CODListCtrl;
class CODComboList;

class CODComboLC : public CODNcMgrWnd {
    DECLARE_DYNCREATE(CODComboLC)

public:
    // The command code Enter sends to the owner before the popup closes.
    enum { CMD_RETURN = 0xF7FC };

    CODComboLC();
    ~CODComboLC() override;

    void SetOwner(CODComboList* owner) { m_pOwner = owner; }
    CODComboList* GetOwner() const { return m_pOwner; }
    CSBContainerWnd* GetContainer() const { return m_pContainer; }
    CODListCtrl* GetListCtrl() const { return m_pList; }

    BOOL PreTranslateMessage(MSG* msg) override;
    // Escape cancels, Enter commits; TRUE when handled.
    BOOL HandleKey(UINT key);

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg LRESULT OnWheelMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTakeFocusBack(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Hides the drop-down and tells the owner; focusLeaving: closed by the focus going elsewhere.
    void Close(BOOL cancel, BOOL focusLeaving = FALSE);
    BOOL IsOwnWindow(HWND hwnd, BOOL* isBar) const;

    CSBContainerWnd* m_pContainer = nullptr;
    CODListCtrl* m_pList = nullptr;
    CODComboList* m_pOwner = nullptr;
};
