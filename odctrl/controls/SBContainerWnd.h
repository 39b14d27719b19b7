#pragma once
// A plain child window that gives the window it holds (its client) skinned scroll bars: a
// horizontal bar along its bottom and a vertical one along its right edge (left edge with
// WS_EX_LEFTSCROLLBAR); the client fills the rest. The client works its bars through the
// container's scroll operations; the bars' notices go on to the client as its own scroll
// messages, the client's WM_COMMAND and WM_NOTIFY go on to the container's parent and the wheel
// over the container goes to the client. The skin is the section "SBContainer".
//
//     CSBContainerWnd box;
//     box.Create(rect, parent, id, WS_CHILD | WS_VISIBLE);
//     list.Create(..., &box, ...); box.SetClient(&list);
//     box.SetScrollRange(SB_VERT, 0, 99, TRUE);
//
// UI thread only.

#include "odctrl/controls/ODScrollBarCtrl.h"
#include "odctrl/core/ODNcMgrWnd.h"

class CSBContainerWnd : public CODNcMgrWnd, public IODScrollBarHost {
    DECLARE_DYNCREATE(CSBContainerWnd)

public:
    CSBContainerWnd();
    ~CSBContainerWnd() override;

    static BOOL RegisterWindowClass();
    BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style);
    BOOL CreateScrollBars();

    // ---- Skin ----
    static void LoadSkin();
    static int GetClassScrollSize();
    // The class values at start (13, no image, 8).
    static void ResetClassSkin();
    void ApplySkin();

    // The client may be told before its window exists, or make its window again: the container
    // takes the handle of its child window that belongs to the client object when it next needs
    // it. It never reaches through the object for it, so an owner may free the client first.
    void SetClient(CWnd* client);
    CWnd* GetClient() const { return m_pClient; }
    virtual CODScrollBarCtrl* GetScrollBar(int nBar);
    CWnd* GetScrollBarWnd(int nBar) override { return GetScrollBar(nBar); }
    // WM_SETREDRAW to both bars. Switching redraw on gives a window WS_VISIBLE back, so a bar
    // hidden by the container (ShowScrollBar, an empty range) is left out then.
    void SetBarsRedraw(BOOL on) override;

    // ---- Per bar (SB_HORZ, SB_VERT) ----
    int GetScrollPos(int nBar);
    int SetScrollPos(int nBar, int pos, BOOL redraw);
    BOOL GetScrollRange(int nBar, int* minPos, int* maxPos);
    BOOL SetScrollRange(int nBar, int minPos, int maxPos, BOOL redraw);
    BOOL SetScrollInfo(int nBar, SCROLLINFO* info, BOOL redraw);
    BOOL GetScrollInfo(int nBar, SCROLLINFO* info, UINT mask);
    int GetScrollLimit(int nBar);

    // ---- One bar or both (SB_BOTH) ----
    BOOL ShowScrollBar(int nBar, BOOL show);
    BOOL SetSkinBitmap(int nBar, HBITMAP bitmap);
    BOOL LoadSkinBitmap(int nBar, int id);
    BOOL LoadSkinImage(int nBar, int id, const char* type, int typeIndex, WORD language);
    BOOL LoadSkinFile(int nBar, const char* path);
    BOOL SetSkinLayout(int nBar, int a, int b, int c, int d);

    void SetScrollBarSizes(int vertWidth, int horzHeight);
    void SetArrowSizes(int horz, int vert);
    void SetMinThumbLength(int horz, int vert);
    void SetDrawEnabled(BOOL on);
    BOOL IsHorzVisible() const;
    BOOL IsVertVisible() const;
    BOOL IsRightScrollBar() const;
    int GetVertWidth() const { return m_nVertWidth; }
    int GetHorzHeight() const { return m_nHorzHeight; }
    // Where the size box sits; empty unless both bars are visible.
    RECT GetSizeBoxRect() const;

protected:
    virtual void DrawSizeBox(CDC* dc, const RECT* rect);
    void PreSubclassWindow() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg LRESULT OnHScrollMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnVScrollMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWheelMsg(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    BOOL BarsExist() const;
    // Whether the client has a window now; takes its handle when it has a new one.
    BOOL ClientAlive();
    // The bars as the container shows them: a bar's own flag, which a hidden popup or a client's
    // frozen redraw leaves as it is, unlike the window's visibility.
    BOOL HorzShown() const;
    BOOL VertShown() const;
    // Puts the bars at the edges of the client rectangle and returns what is left for the client.
    RECT PlaceBars();
    template <typename F>
    BOOL ForBars(int nBar, F apply);

    CWnd* m_pClient = nullptr;
    HWND m_hClient = nullptr;
    CODScrollBarCtrl m_horz;
    CODScrollBarCtrl m_vert;
    int m_nVertWidth = 13;
    int m_nHorzHeight = 13;
    int m_arrows[2] = {13, 13};
    int m_lastSize[2] = {-1, -1};
    BOOL m_bCreating = FALSE;
    BOOL m_bPassingWheel = FALSE;
    BOOL m_bToldNoClient = FALSE;  // the log has said the client has no window
};
