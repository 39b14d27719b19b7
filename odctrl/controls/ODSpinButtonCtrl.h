#pragma once
// Skinned arrows over a standard up-down control: two skinned buttons cover its halves and turn
// their clicks back into clicks on the up-down control, which keeps counting, updating its buddy
// and notifying. A position guard refuses changes that would not move the position.
// The tab control takes its overflow arrows from here. UI thread only.

#include "host/afx/CommonControls.h"
#include "odctrl/controls/ODButton.h"

// One of the spin's arrows. It stands in for a half of the up-down control, which never takes the
// focus: a press leaves the focus where it was (the tab control keeps its arrow keys), and a
// second press within the double-click time is a press again, so that a quick pair of clicks
// counts twice.
class CODSpinArrow : public CODButton {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CODSpinButtonCtrl : public CSpinButtonCtrl {
public:
    enum : UINT { ID_FIRST = 100, ID_SECOND = 101 };

    CODSpinButtonCtrl() = default;
    ~CODSpinButtonCtrl() override;

    // 0 the up (left) arrow, 1 the down (right) arrow, else null.
    CODButton* GetButton(int n);
    BOOL SetRangeGuard(BOOL on);
    virtual void HookBuddy();
    int GetGuardedPos() const { return m_nPos; }
    void GetGuardedRange(int& lower, int& upper) const
    {
        lower = m_nLower;
        upper = m_nUpper;
    }

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg BOOL OnDeltaPos(NMHDR* header, LRESULT* result);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg void OnMove(int x, int y);
    DECLARE_MESSAGE_MAP()

private:
    void Halves(RECT& first, RECT& second) const;
    void LayOut();

    CODSpinArrow m_first;
    CODSpinArrow m_second;
    HWND m_hBuddy = nullptr;
    BOOL m_bGuard = TRUE;
    int m_nPos = 0;
    int m_nLower = 0;
    int m_nUpper = 0;
};
