#pragma once
// The library's scroll bar: a child window that keeps its own range, page, position and track
// position, hit-tests and draws its arrows, page areas and thumb, repeats held arrows and pages on
// timers, drags the thumb and reports every action to its parent as WM_VSCROLL / WM_HSCROLL with
// lParam 0. It never moves itself: the parent sets the position after each notice. It draws from
// a sprite sheet when given one (SetSkinBitmap + SetSkinLayout), else in the classic style.
//
//     CODScrollBarCtrl bar;
//     bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, rect, parent, id);
//     bar.SetScrollRange(0, 100, TRUE);
//
// UI thread only.

#include "host/afx/Wnd.h"
#include "host/user/scrollbar.h"

class CKQMemBitmap;

struct ODSBPartDraw {
    CDC* dc;
    RECT rc;
    int part;
    UINT state;
};

class CODScrollBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CODScrollBarCtrl)

public:
    // Part codes of ODSBPartDraw.
    enum { PART_ARROW1 = 0, PART_ARROW2 = 1, PART_PAGE1 = 2, PART_PAGE2 = 3, PART_THUMB = 5, PART_GRIP1 = 6,
           PART_GRIP2 = 7, PART_CHANNEL = 8 };
    enum { STATE_PRESSED = 1, STATE_HOT = 2, STATE_DISABLED = 4 };
    // Hit codes: horizontal 0..3, vertical 30..33, the thumb 10 for both.
    enum { HIT_NONE = -1, HIT_LEFT = 0, HIT_RIGHT = 1, HIT_PAGELEFT = 2, HIT_PAGERIGHT = 3, HIT_THUMB = 10,
           HIT_UP = 30, HIT_DOWN = 31, HIT_PAGEUP = 32, HIT_PAGEDOWN = 33 };
    enum { THUMB_SYSTEM = 0, THUMB_FIXED = 1, THUMB_PERCENT = 2 };
    enum { GRIP_BARS = 1, GRIP_CIRCLE = 2, GRIP_GROOVE = 3, GRIP_TEXT = 4 };
    enum { TIMER_REPEAT = 3, TIMER_FIRST = 5 };
    static constexpr UINT kFirstDelay = 430;
    static constexpr UINT kRepeatDelay = 50;
    static constexpr int kSpriteCount = 50;

    CODScrollBarCtrl();
    ~CODScrollBarCtrl() override;

    static BOOL RegisterWindowClass();
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // ---- Skin ----
    static void LoadSkin();
    static int GetClassFixedSliderSize();
    static void SetClassFixedSliderSize(int size);
    void ApplySkin();
    BOOL SetSkinBitmap(BOOL deleteAfter, HBITMAP bitmap);
    BOOL LoadSkinBitmap(int id);
    BOOL LoadSkinImage(int id, const char* type, int typeIndex, WORD language);
    BOOL LoadSkinFile(const char* path);
    BOOL HasSkinImage() const;
    void SetSkinLayout(int a, int b, int c, int d);
    // The source rectangle of a sprite entry (x, y, width, height); all -1 outside the table.
    RECT GetSprite(int index) const;

    // ---- Scroll state ----
    void SetScrollRange(int minPos, int maxPos, BOOL redraw);
    void GetScrollRange(int* minPos, int* maxPos) const;
    void SetPageSize(UINT page, BOOL redraw);
    int GetPageSize() const { return m_nPage; }
    int SetScrollPos(int pos, BOOL redraw);
    int GetScrollPos() const;
    int SetTrackPos(int pos, BOOL redraw);
    int GetTrackPos() const { return m_nTrackPos; }
    BOOL SetScrollInfo(SCROLLINFO* info, BOOL redraw);
    BOOL GetScrollInfo(SCROLLINFO* info, UINT mask) const;
    int GetScrollLimit() const;
    BOOL EnableArrows(UINT flags);
    BOOL IsArrowEnabled(int which) const { return which == 0 ? m_bArrow1Enabled : m_bArrow2Enabled; }
    BOOL ShowWindow(int show);
    BOOL EnableWindow(BOOL enable);
    BOOL IsBarVisible() const { return m_bVisible; }
    BOOL IsVertical() const { return m_nOrientation == 0; }

    // ---- Look ----
    void SetMinThumbSize(int size) { m_nMinThumb = size; }
    void SetArrowSize(int size) { m_nArrowSize = size; }
    void SetFixedSliderSize(int size) { m_nFixedSlider = size; }
    void SetGripStyle(int style) { m_nGripStyle = style; }
    void SetThumbMode(int mode, int value);
    int GetThumbMode() const { return m_nThumbMode; }
    int GetThumbValue() const { return m_nThumbValue; }
    void SetBkColor(COLORREF color);
    void SetThumbColor(COLORREF color);
    void SetThumbColors(COLORREF hot, COLORREF other, BOOL hotTracking);
    void SetDrawEnabled(BOOL on) { m_bDrawEnabled = on; }

    // ---- Geometry ----
    void GetArrowRect(int which, RECT* rc) const;
    void GetChannelRect(int which, RECT* rc) const;
    int GetThumbSize() const;
    void GetThumbRect(RECT* rc, BOOL atTrackPos) const;
    int HitTest(int x, int y) const;

    // Draws the whole bar into dc with the client rectangle at its origin (what DrawBar shows).
    void PaintTo(CDC* dc, BOOL atTrackPos);
    void DrawBar(BOOL atTrackPos);

protected:
    friend class CSBContainerWnd;  // draws the size box from its vertical bar
    virtual void DrawPart(const ODSBPartDraw* part);
    void PreSubclassWindow() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnCaptureChanged(CWnd* wnd);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnKillFocus(CWnd* newWnd);
    DECLARE_MESSAGE_MAP()

private:
    void NotifyParent(int code);
    void RecomputeThumb();
    void RepeatStep();
    void DragTo(CPoint point);
    BOOL PointerOver(int hitA, int hitB) const;
    int AxisLength() const;
    void DrawSkinPart(const ODSBPartDraw* part);
    void DrawSkinThumb(const ODSBPartDraw* part, int row);
    void DrawClassicPart(const ODSBPartDraw* part);
    void DrawClassicThumb(const ODSBPartDraw* part);

    BOOL m_bVisible = FALSE;
    int m_nThumbMode = THUMB_SYSTEM;
    int m_nMinThumb = 8;
    int m_nThumbValue = 0;
    COLORREF m_crChannel;
    COLORREF m_crThumb;
    COLORREF m_crThumbHot;
    BOOL m_bHotTracking = FALSE;
    BOOL m_bPagePressed = FALSE;
    int m_nOrientation = -1;
    int m_nMin = 0;
    // max - page + 1 passes the ints at the ends of their range (a range of INT_MIN..INT_MAX).
    long long m_nLast = 101;
    int m_nPage = 10;
    int m_nPos = 0;
    int m_nTrackPos = 0;
    BOOL m_bArrow1Enabled = TRUE;
    BOOL m_bArrow2Enabled = TRUE;
    BOOL m_bArrow1Pressed = FALSE;
    BOOL m_bArrow2Pressed = FALSE;
    BOOL m_bDragging = FALSE;
    BOOL m_bCaptured = FALSE;
    BOOL m_bTracking = FALSE;
    int m_nPressedHit = HIT_NONE;
    short m_nGrabOffset = 0;
    int m_nGripStyle = GRIP_BARS;
    int m_nFixedSlider = -1;
    int m_nArrowSize = 18;
    int m_nHotHit = HIT_NONE;
    BOOL m_bDrawEnabled = TRUE;
    CKQMemBitmap* m_pSkin = nullptr;
    RECT m_sprites[kSpriteCount];
    int m_layout[4] = {};
    int m_halves[4] = {};
};
