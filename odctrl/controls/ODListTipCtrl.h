#pragma once
// The list control's cell tip: a small topmost popup laid over a cell whose text does not fit,
// showing the whole text. It fades in, hides when the pointer leaves the cell or a key is
// pressed, and passes clicks on to the window beneath it (two quick left presses arrive there
// as a double click), so the list behaves as if the tip were not there.
//
//     CODListTipCtrl tip;
//     tip.Create(&list);
//     tip.Show(cellRect, "a long text", nullptr);   // cell in the list's client coordinates
//
// UI thread only.

#include "host/afx/Wnd.h"

#include <string>

class CODListCtrl;

class CODListTipCtrl : public CWnd {
public:
    enum { TIMER_FADE = 1 };

    CODListTipCtrl();
    ~CODListTipCtrl() override;

    BOOL Create(CODListCtrl* owner);
    // Shows the tip over the cell when its text is wider than the cell; FALSE (tip hidden) when
    // the text fits, the cell is empty, no window has the focus or it is the cell shown last.
    BOOL Show(RECT cell, LPCTSTR text, CFont* font);
    void Hide();
    int GetAlpha() const { return m_nAlpha; }
    const std::string& GetText() const { return m_strText; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // A mouse message of the tip goes on to the window under the pointer.
    void Forward(UINT message, WPARAM wParam, POINT screen);
    int Margin() const;

    CODListCtrl* m_pOwner = nullptr;
    int m_nAlpha = 0;
    RECT m_rcLast{0, 0, 0, 0};
    RECT m_rcHit{0, 0, 0, 0};
    DWORD m_dwLastDown = DWORD(-1);
    UINT m_nDoubleClick;
    std::string m_strText;
    HFONT m_hFont = nullptr;  // the font's handle, not owned
};
