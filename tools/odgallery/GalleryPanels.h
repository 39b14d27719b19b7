#pragma once
// Two small windows of the gallery that show pieces without a window of their own: a panel that
// shows a moving text (on its own timer, hover and visited links) and a panel that draws the
// owner-drawn menu's rows in both looks.

#include "host/afx/Wnd.h"
#include "host/gdi/afx/ImageList.h"
#include "odctrl/controls/ODOwnerDrawMenu.h"
#include "odctrl/controls/ODTextMover.h"

class CMoverPanel : public CWnd {
public:
    static constexpr UINT TIMER_MOVE = 60020;
    BOOL Create(CWnd* parent, const RECT& r, COLORREF back);
    CODTextMover& Mover() { return m_mover; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CODTextMover m_mover;
    COLORREF m_back = RGB(255, 255, 255);
};

class CMenuPreview : public CWnd {
public:
    BOOL Create(CWnd* parent, const RECT& r);
    CODOwnerDrawMenu& Menu() { return m_menu; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void PaintLook(HDC dc, int left, int width, BOOL xp);
    CODOwnerDrawMenu m_menu;
    CImageList m_images;
};
