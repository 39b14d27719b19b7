#pragma once
// The library's own popup menu: a borderless skinned top-level window showing items in one or
// more side-by-side columns, opening cascading sub-menus of the same class, following the mouse
// and the keyboard itself, and posting WM_COMMAND with the chosen item's id to a notify window.
//
//     m_menu.Create(this, 1, FALSE);
//     m_menu.AddItem("Copy", 9002, "", FALSE, 0);
//     m_menu.Popup(0, screen.x, screen.y, this);
//
// Timers: item images use their index in the owned-image list; 60010 + side the side strips'
// images; 60020 + side their moving texts; 60030 + n the border images (n 0..7); 60099 opens the hovered sub-menu, 60999 closes
// the one the pointer left. A command, Escape, focus leaving the menu tree or the application
// losing the foreground destroys the top-level window; Create again before the next use.
// UI thread only.

#include "host/afx/Wnd.h"
#include "odctrl/core/ODSkinBorder.h"
#include "odctrl/popups/ODMenuItem.h"
#include "odctrl/popups/ODTooltip.h"
#include "odctrl/popups/ODTxtMov.h"

#include <memory>
#include <string>
#include <vector>

class CMemImageList;

class CODMenuWnd : public CWnd {
public:
    enum { SIDE_TOP, SIDE_BOTTOM, SIDE_LEFT, SIDE_RIGHT, SIDE_COUNT };
    enum {
        NAMED_TEXT_BK, NAMED_IMAGE_BK, NAMED_SEP_HILIGHT, NAMED_SEP_SHADOW, NAMED_COLUMN, NAMED_ITEM_BK_NORMAL,
        NAMED_ITEM_BK_MOVE, NAMED_ITEM_EDGE_MOVE, NAMED_ITEM_TEXT_NORMAL, NAMED_ITEM_TEXT_DISABLE, NAMED_COUNT
    };
    static constexpr UINT TIMER_STRIP_IMAGE = 60010;
    static constexpr UINT TIMER_STRIP_TEXT = 60020;
    static constexpr UINT TIMER_BORDER_IMAGE = 60030;
    static constexpr UINT TIMER_OPEN_SUB = 60099;
    static constexpr UINT TIMER_CLOSE_SUB = 60999;
    static constexpr int IMAGE_SPEC_COUNT = 8;

    explicit CODMenuWnd(BOOL autoDelete = FALSE);
    ~CODMenuWnd() override;

    static void LoadSkin();
    static void ResetClassSkin();
    void ApplySkin();

    BOOL Create(CWnd* parent, int columns, BOOL topMost);
    // The new item's index; -1 for a bad column or when the item cannot be added. An empty text
    // appends a separator.
    int AddItem(LPCSTR text, UINT id, LPCSTR tip, BOOL directCommand, int column);
    void LoadMenu(CMenu* menu, int column);
    BOOL SetSubMenu(int item, CODMenuWnd* sub, int column);
    CODMenuWnd* GetSubMenu(int item, int column) const;
    BOOL EnableItem(int item, BOOL enable, int column);
    BOOL CheckItem(int item, BOOL check, int column);
    BOOL SetItemBitmap(int item, int slot, CBitmap* bitmap, int key, int columns, int count, int frames, int delay,
                       int column);
    BOOL SetItemImageFile(int item, int slot, LPCSTR fileName, int column);
    BOOL SetItemImageIndex(int item, int slot, WORD index, int column);
    // The item at (item, column); null for a separator or bad indexes.
    CODMenuItem* GetItem(int item, int column) const;
    int GetColumnCount() const { return int(m_columns.size()); }
    int GetRowCount(int column) const;

    CMemImageList* SetImageList(CMemImageList* list);
    CMemImageList* GetImageList() const { return m_imageList; }
    LOGFONT SetFont(const LOGFONT& font);
    LOGFONT GetFont() const { return m_font; }
    BOOL SetSepIndent(BOOL indent);
    BOOL GetSepIndent() const { return m_sepIndent; }
    // Bad side: 0.
    BOOL SetSideStrip(BOOL enable, int side);
    BOOL GetSideStrip(int side) const;
    CODTxtMov* GetSideStripObject(int side);
    // Bad indexes: -1.
    COLORREF SetItemColor(COLORREF color, int row, int state);
    COLORREF GetItemColor(int row, int state) const;
    COLORREF SetNamedColor(int which, COLORREF color);
    COLORREF GetNamedColor(int which) const;
    // Bad index: an empty string; a set spec is kept over the skin's.
    BOOL SetImageSpec(int index, LPCSTR spec);
    CODSkinBorder& Border() { return m_border; }
    void SetOwnerValue(DWORD_PTR value) { m_ownerValue = value; }
    DWORD_PTR GetOwnerValue() const { return m_ownerValue; }
    void SetSubMenuDelay(UINT ms) { m_subMenuDelay = ms; }

    void Popup(UINT flags, int x, int y, CWnd* notify);
    void HideAll();
    virtual void RecalcLayout();

    int GetHoverItem() const { return m_hoverItem; }
    int GetHoverColumn() const { return m_hoverColumn; }
    const std::string& GetCurrentTip() const { return m_currentTip; }
    CODMenuWnd* GetParentMenu() const { return m_parentMenu; }
    CODTooltip& Tooltip() { return m_tooltip; }
    // Measured sizes.
    int GetItemHeight() const { return m_itemHeight; }
    int GetColumnWidth() const { return m_columnWidth; }
    int GetMenuHeight() const { return m_menuHeight; }
    int GetImageColWidth() const { return m_imageColWidth; }
    // The client rectangle of a row (item or separator); empty for bad indexes.
    RECT GetRowRect(int item, int column) const;
    // Paints the whole menu as its WM_PAINT does, into dc over rect (the client area).
    void PaintMenu(CDC* dc, const RECT& client);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()

private:
    struct NamedColor {
        COLORREF color;
        BOOL set;
    };
    struct ImageSpec {
        std::string text;
        BOOL set = FALSE;
    };
    using Column = std::vector<std::unique_ptr<CODMenuItem>>;

    void ResetLayoutConstants();
    bool ValidItem(int item, int column) const;
    RECT ItemArea() const;
    int ColumnLeft(int column) const;
    RECT RowRectInColumn(int item, int column) const;
    // The rectangle of a row from that of the row above it: loops over the rows walk them once.
    RECT RowRectBelow(const RECT& above, int item, int column) const;
    void InvalidateRow(int item, int column);
    void RegisterTimers();
    void OnClick(POINT point);
    void Execute(CODMenuItem* item);
    CODMenuWnd* TopMenu();
    bool OwnsWindow(HWND wnd);
    void DestroyTop();
    void OpenSubMenu(int item, int column);
    void CloseSubMenu();
    void SetHover(int item, int column);
    void ToIdle(int item, int column);
    bool MoveByKey(UINT key);
    void StepRow(int& row, int& column, int step) const;
    void SkipSeparators(int& row, int column, int step) const;
    void SelectDigit(UINT key);
    void PlaceTopLevel(UINT flags, int x, int y, int width, int height, const RECT& work, RECT& out) const;
    static RECT WorkArea();
    void PaintColumn(CDC* dc, int column, const RECT& area);
    void MeasureColumn(HDC dc, int column, int& height);
    // Sub-menu objects the window deletes itself are only retired while its messages may be on the
    // stack; they go at the next Create or with this object.
    void FreeContents(bool retire);

    CODSkinBorder m_border;
    std::string m_defaultTip;
    std::string m_currentTip;
    int m_textGap = 8, m_leftMargin = 2, m_rightMargin = 2, m_rowSpacing = 2, m_itemPadding = 2, m_sepHeight = 5,
        m_columnGap = 1;
    CODTxtMov m_sideStrip[SIDE_COUNT];
    BOOL m_sideEnabled[SIDE_COUNT] = {FALSE, FALSE, FALSE, FALSE};
    CODTooltip m_tooltip;
    std::vector<Column> m_columns;
    std::vector<std::vector<CODMenuWnd*>> m_subMenus;
    std::vector<std::unique_ptr<CODSkinImage>> m_ownedImages;
    CMemImageList* m_imageList = nullptr;
    int m_textWidth = 0, m_imageColWidth = 0, m_rightColWidth = 0, m_itemHeight = 0, m_menuHeight = 0,
        m_columnWidth = 0;
    LOGFONT m_font{};
    ImageSpec m_imageSpec[IMAGE_SPEC_COUNT];
    COLORREF m_itemColors[CODMenuItem::ROW_COUNT][CODMenuItem::STATE_COUNT];
    NamedColor m_named[NAMED_COUNT];
    CODMenuWnd* m_parentMenu = nullptr;
    CWnd* m_notifyWnd = nullptr;
    HWND m_notifyHwnd = nullptr;
    // The window the menu was made for (the system makes a child's top-level window the owner):
    // a top-level menu gives it the focus back when it closes, unless the user put the focus on
    // another window, which closed the menu, or the application went to the background (the
    // system gives the focus back when it returns).
    HWND m_focusReturn = nullptr;
    BOOL m_leaveFocus = FALSE;
    BOOL m_autoDelete = FALSE;
    BOOL m_topLevel = TRUE;
    BOOL m_destroyed = FALSE;
    BOOL m_closing = FALSE;
    DWORD_PTR m_ownerValue = 0;
    int m_hoverItem = -1, m_hoverColumn = -1;
    POINT m_subAnchor{0, 0};
    int m_pendingCloseItem = -1, m_pendingCloseColumn = -1;
    BOOL m_mouseInside = FALSE;
    BOOL m_leaveTracked = FALSE;
    POINT m_lastMove{-1, -1};
    UINT m_subMenuDelay = 500;
    BOOL m_sepIndent = TRUE;
    std::vector<std::unique_ptr<CODMenuWnd>> m_retired;
};
