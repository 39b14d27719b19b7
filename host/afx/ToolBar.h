#pragma once
// The framework's toolbar: a row of buttons read from a toolbar resource (button size and the
// command of each button, 0 for a separator) with their images from the bitmap of the same id.
// A click on a button sends its command to the owner as WM_COMMAND; the buttons are tools for
// the framework's tooltips.

#include "host/afx/Wnd.h"

#include <vector>

constexpr UINT TBBS_BUTTON = 0x0000;
constexpr UINT TBBS_SEPARATOR = 0x0001;
constexpr UINT TBBS_CHECKBOX = 0x0002;
constexpr UINT TBBS_PRESSED = 0x0100;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;

class CToolBar : public CWnd {
    DECLARE_DYNAMIC(CToolBar)

public:
    ~CToolBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE, UINT nID = AFX_IDW_TOOLBAR);
    // From module (null: the program's own): the toolbar resource and the bitmap of that id.
    BOOL LoadToolBar(UINT nIDResource, HINSTANCE module = nullptr);

    int GetCount() const { return int(m_buttons.size()); }
    // The index of the button with that command, -1 when none has it.
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    // For an index outside the buttons: id 0, style TBBS_SEPARATOR and image -1 (with a log line).
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    // The button's rectangle in the toolbar's client area; empty for an index outside the buttons.
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    CSize GetButtonSize() const { return m_sizeButton; }
    CSize GetImageSize() const { return m_sizeImage; }

    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct CButtonInfo {
        UINT id;
        UINT style;
        int image;
    };
    int ButtonAt(CPoint point) const;
    void Paint(HDC dc) const;

    std::vector<CButtonInfo> m_buttons;
    CSize m_sizeImage{16, 15};
    CSize m_sizeButton{23, 22};
    HBITMAP m_hbmImageWell = nullptr;
    int m_pressed = -1;
};
