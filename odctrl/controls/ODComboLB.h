#pragma once
// The drop-down of the library's combo box: a hidden popup holding a list box inside a skinned
// scroll-bar container that fills it. It forwards the wheel to the container, closes when the
// focus leaves for anything but its own scroll bars, and hands the chosen row back to its owner
// combo box by WM_COMMAND and the owner's drop state. The owner creates, shows and places it.
// UI thread only.

#include "odctrl/core/ODNcMgrWnd.h"

class CSBContainerWnd;
class CODListBox;
class CODComboBox;

class CODComboLB : public CODNcMgrWnd {
    DECLARE_DYNCREATE(CODComboLB)

public:
    CODComboLB();
    ~CODComboLB() override;

    void SetOwner(CODComboBox* owner) { m_pOwner = owner; }
    CODComboBox* GetOwnerCombo() const { return m_pOwner; }
    CSBContainerWnd* GetContainer() const { return m_pContainer; }
    CODListBox* GetListBox() const { return m_pList; }

    BOOL PreTranslateMessage(MSG* msg) override;
    // The popup's keys: Escape cancels, Enter commits (the row under the pointer when none is
    // selected), the arrows move the selection into the owner's edit. TRUE when handled.
    BOOL HandleKey(UINT key);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg LRESULT OnWheelMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTakeFocusBack(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Whether the window is the list or one of the container's two scroll bars.
    BOOL IsInside(HWND hwnd) const;
    // Hides the drop-down and tells the owner; focusLeaving: closed by the focus going elsewhere.
    void Close(BOOL cancel, BOOL focusLeaving = FALSE);

    CSBContainerWnd* m_pContainer = nullptr;
    CODListBox* m_pList = nullptr;
    CODComboBox* m_pOwner = nullptr;
};
