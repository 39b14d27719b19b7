/*
 * Wraps the common controls' window messages in typed methods. Create makes a window of the
 * matching control class, and the other calls pack their arguments into wParam and lParam, go
 * through the class's Send helper to m_hWnd and cast the answer back. The objects keep no copy of
 * positions, items or ranges, so the control's window is the single source of that state and must
 * exist before these methods are used. The header and tab controls also route owner drawing to a
 * virtual method.
 */
#pragma once
// The framework's objects of the common controls: header, tab, spin button (up-down), progress
// bar and tooltip. Thin forms of their messages; their notifications reach the parent's map
// through ON_NOTIFY, or the control's own through ON_NOTIFY_REFLECT.

#include "host/afx/Wnd.h"
#include "host/gdi/afx/ImageList.h"
#include "host/user/commctrl.h"

// Column header control. Items have both an index, which names them in most calls, and an order,
// their place from left to right, which changes when columns are rearranged.
class CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)

public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        return CWnd::Create(WC_HEADERA, nullptr, style, rect, pParentWnd, nID);
    }
    int GetItemCount() const { return int(Send(HDM_GETITEMCOUNT, 0, 0)); }
    // The control answers with the new item's index, or -1 on failure. The mask in the item tells
    // which of its fields count.
    int InsertItem(int nPos, HDITEMA* item) { return int(Send(HDM_INSERTITEMA, WPARAM(nPos), LParam(item))); }
    BOOL DeleteItem(int nPos) { return BOOL(Send(HDM_DELETEITEM, WPARAM(nPos), 0)); }
    BOOL GetItem(int nPos, HDITEMA* item) const { return BOOL(Send(HDM_GETITEMA, WPARAM(nPos), LParam(item))); }
    BOOL SetItem(int nPos, HDITEMA* item) { return BOOL(Send(HDM_SETITEMA, WPARAM(nPos), LParam(item))); }
    BOOL GetItemRect(int nIndex, LPRECT rect) const
    {
        return BOOL(Send(HDM_GETITEMRECT, WPARAM(nIndex), LParam(rect)));
    }
    // Asks the control where it should sit: the caller supplies a rectangle and a WINDOWPOS in the
    // structure, and the control fills in the position and shrinks the rectangle by its own
    // height. The window is not moved by this call.
    BOOL Layout(HDLAYOUT* layout) { return BOOL(Send(HDM_LAYOUT, 0, LParam(layout))); }
    int HitTest(HDHITTESTINFO* info) { return int(Send(HDM_HITTEST, 0, LParam(info))); }
    // Turns a left-to-right place into an item index: if the item with index 2 has been dragged to
    // the front, order 0 gives 2.
    int OrderToIndex(int nOrder) const { return int(Send(HDM_ORDERTOINDEX, WPARAM(nOrder), 0)); }
    // The array must have room for count ints, and count should be GetItemCount(). Its element i
    // receives the index of the item shown at place i.
    BOOL GetOrderArray(int* array, int count) const
    {
        return BOOL(Send(HDM_GETORDERARRAY, WPARAM(count), LParam(array)));
    }
    BOOL SetOrderArray(int count, int* array) { return BOOL(Send(HDM_SETORDERARRAY, WPARAM(count), LParam(array))); }
    // wParam tells the control how to read lParam: TRUE for a packed point, FALSE in the next
    // overload for a divider index.
    int SetHotDivider(CPoint pt) { return int(Send(HDM_SETHOTDIVIDER, TRUE, MAKELPARAM(pt.x, pt.y))); }
    int SetHotDivider(int nIndex) { return int(Send(HDM_SETHOTDIVIDER, FALSE, nIndex)); }
    // Returns the handle of the list used before. A null argument detaches the current list;
    // nothing here destroys either one.
    HIMAGELIST SetImageList(CImageList* images)
    {
        return reinterpret_cast<HIMAGELIST>(
            Send(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images ? images->GetSafeHandle() : nullptr)));
    }
    HIMAGELIST GetImageList() const { return reinterpret_cast<HIMAGELIST>(Send(HDM_GETIMAGELIST, 0, 0)); }
    // Items with HDF_OWNERDRAW draw here (the parent's WM_DRAWITEM comes back by reflection).
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    // Const so that the getters can use it: sending a message changes the window, not this object.
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        return ::SendMessage(m_hWnd, message, wParam, lParam);
    }
    template <class T>
    static LPARAM LParam(T* p)
    {
        return reinterpret_cast<LPARAM>(p);
    }
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// Tab control. The selected tab and the tab with the focus are separate states, which can differ
// when the tabs have the button style.
class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)

public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        return CWnd::Create(WC_TABCONTROLA, nullptr, style, rect, pParentWnd, nID);
    }
    int GetItemCount() const { return int(Send(TCM_GETITEMCOUNT, 0, 0)); }
    LONG InsertItem(int nItem, TCITEMA* item) { return LONG(Send(TCM_INSERTITEMA, WPARAM(nItem), LParam(item))); }
    // The mask marks the text as the only valid field, so the new tab gets no image and no item
    // data.
    LONG InsertItem(int nItem, LPCTSTR text)
    {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        // The field's type is not const, but inserting only reads the string.
        item.pszText = const_cast<LPSTR>(text);
        return InsertItem(nItem, &item);
    }
    BOOL DeleteItem(int nItem) { return BOOL(Send(TCM_DELETEITEM, WPARAM(nItem), 0)); }
    BOOL DeleteAllItems() { return BOOL(Send(TCM_DELETEALLITEMS, 0, 0)); }
    BOOL GetItem(int nItem, TCITEMA* item) const { return BOOL(Send(TCM_GETITEMA, WPARAM(nItem), LParam(item))); }
    BOOL SetItem(int nItem, TCITEMA* item) { return BOOL(Send(TCM_SETITEMA, WPARAM(nItem), LParam(item))); }
    BOOL GetItemRect(int nItem, LPRECT rect) const { return BOOL(Send(TCM_GETITEMRECT, WPARAM(nItem), LParam(rect))); }
    int GetCurSel() const { return int(Send(TCM_GETCURSEL, 0, 0)); }
    // Returns the tab selected before, or -1 if there was none. The parent gets no TCN_SELCHANGE
    // for a change made this way, so the caller must update the page itself.
    int SetCurSel(int nItem) { return int(Send(TCM_SETCURSEL, WPARAM(nItem), 0)); }
    int GetCurFocus() const { return int(Send(TCM_GETCURFOCUS, 0, 0)); }
    void SetCurFocus(int nItem) { Send(TCM_SETCURFOCUS, WPARAM(nItem), 0); }
    int HitTest(TCHITTESTINFO* info) const { return int(Send(TCM_HITTEST, 0, LParam(info))); }
    // With bLarger TRUE a display area is turned into the window rectangle that it needs; with
    // FALSE a window rectangle is cut down to the area left for the page. The rectangle is changed
    // in place.
    void AdjustRect(BOOL bLarger, LPRECT rect) { Send(TCM_ADJUSTRECT, bLarger, LParam(rect)); }
    CSize SetItemSize(CSize size)
    {
        // The previous size comes back packed, width in the low word and height in the high word:
        // 0x00140060 is 96 by 20.
        DWORD old = DWORD(Send(TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy)));
        return CSize(LOWORD(old), HIWORD(old));
    }
    void SetPadding(CSize size) { Send(TCM_SETPADDING, 0, MAKELPARAM(size.cx, size.cy)); }
    int GetRowCount() const { return int(Send(TCM_GETROWCOUNT, 0, 0)); }
    HIMAGELIST SetImageList(CImageList* images)
    {
        return reinterpret_cast<HIMAGELIST>(
            Send(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images ? images->GetSafeHandle() : nullptr)));
    }
    // Tabs of a TCS_OWNERDRAWFIXED control draw here (the parent's WM_DRAWITEM by reflection).
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        return ::SendMessage(m_hWnd, message, wParam, lParam);
    }
    template <class T>
    static LPARAM LParam(T* p)
    {
        return reinterpret_cast<LPARAM>(p);
    }
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// Up-down control, often tied to a buddy window that shows its value. The 16-bit calls pack their
// values into words, while the forms with 32 in the name carry full ints.
class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)

public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        return CWnd::Create(UPDOWN_CLASSA, nullptr, style, rect, pParentWnd, nID);
    }
    // The upper limit goes in the low word, the reverse of CProgressCtrl::SetRange: (0, 100) is
    // sent as 0x00000064. A lower limit above the upper one is allowed and reverses the arrows'
    // direction.
    void SetRange(short lower, short upper) { Send(UDM_SETRANGE, 0, MAKELPARAM(upper, lower)); }
    void SetRange32(int lower, int upper) { Send(UDM_SETRANGE32, WPARAM(lower), upper); }
    // Packed as it is sent by SetRange: upper limit in the low word, lower limit in the high word.
    DWORD GetRange() const { return DWORD(Send(UDM_GETRANGE, 0, 0)); }
    void GetRange(int& lower, int& upper) const
    {
        // Uses the 32-bit message, so limits set through SetRange32 arrive whole. The control
        // writes through both pointers.
        Send(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    }
    void GetRange32(int& lower, int& upper) const
    {
        Send(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    }
    // The previous position is a signed 16-bit value in the low word, so it is sign-extended:
    // 0xFFFB gives -5, not 65531.
    int SetPos(int pos) { return int(SHORT(LOWORD(DWORD(Send(UDM_SETPOS, 0, MAKELPARAM(pos, 0)))))); }
    int GetPos() const { return int(Send(UDM_GETPOS, 0, 0)); }
    int SetPos32(int pos) { return int(Send(UDM_SETPOS32, 0, pos)); }
    // If error is given, it is set to nonzero when the position could not be read, for example
    // because the buddy's text is no number.
    int GetPos32(LPBOOL error = nullptr) const { return int(Send(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(error))); }
    CWnd* SetBuddy(CWnd* buddy)
    {
        // The answer is the former buddy's handle. Passing null leaves the control without a
        // buddy.
        return CWnd::FromHandle(reinterpret_cast<HWND>(
            Send(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr), 0)));
    }
    CWnd* GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(Send(UDM_GETBUDDY, 0, 0))); }

protected:
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        return ::SendMessage(m_hWnd, message, wParam, lParam);
    }
};

// Progress bar. The calls that set or move the position return the position before the change.
class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)

public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        return CWnd::Create(PROGRESS_CLASSA, nullptr, style, rect, pParentWnd, nID);
    }
    // The lower limit goes in the low word: (0, 100) is sent as 0x00640000.
    void SetRange(short lower, short upper) { Send(PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
    void SetRange32(int lower, int upper) { Send(PBM_SETRANGE32, WPARAM(lower), upper); }
    void GetRange(int& lower, int& upper) const
    {
        // The message's return value holds one limit only, so both are taken from the structure
        // that the control fills.
        PBRANGE range{};
        Send(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
        lower = range.iLow;
        upper = range.iHigh;
    }
    int GetPos() const { return int(Send(PBM_GETPOS, 0, 0)); }
    int SetPos(int pos) { return int(Send(PBM_SETPOS, WPARAM(pos), 0)); }
    int OffsetPos(int delta) { return int(Send(PBM_DELTAPOS, WPARAM(delta), 0)); }
    int SetStep(int step) { return int(Send(PBM_SETSTEP, WPARAM(step), 0)); }
    // Advances by the amount set with SetStep. A step past the upper limit starts again from the
    // lower one.
    int StepIt() { return int(Send(PBM_STEPIT, 0, 0)); }
    COLORREF SetBarColor(COLORREF color) { return COLORREF(Send(PBM_SETBARCOLOR, 0, LPARAM(color))); }
    COLORREF SetBkColor(COLORREF color) { return COLORREF(Send(PBM_SETBKCOLOR, 0, LPARAM(color))); }

protected:
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        return ::SendMessage(m_hWnd, message, wParam, lParam);
    }
};

// Tooltip control. Create comes first, then AddTool for the areas that have tips. Tools added
// through the window overload have no subclassing flag, so mouse messages must be passed to
// RelayEvent, usually from the message loop, before a tip can appear.
class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)

public:
    // A topmost popup owned by pParentWnd.
    BOOL Create(CWnd* pParentWnd, DWORD style = 0);
    // A tool that is a rectangle of pWnd (nIDTool) or, with a null rectangle, the whole client area.
    BOOL AddTool(CWnd* pWnd, LPCTSTR text = LPSTR_TEXTCALLBACKA, LPCRECT rect = nullptr, UINT_PTR nIDTool = 0);
    // The caller fills in the whole structure, cbSize included. This is the way to set flags,
    // which the other overload leaves at zero.
    BOOL AddTool(TOOLINFOA* info) { return BOOL(Send(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(info))); }
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCTSTR text, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void Activate(BOOL bActivate) { Send(TTM_ACTIVATE, bActivate, 0); }
    void Pop() { Send(TTM_POP, 0, 0); }
    void RelayEvent(LPMSG msg) { Send(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
    // Setting a width also turns on line breaks in the tip text; -1 allows any width. The former
    // maximum is returned.
    int SetMaxTipWidth(int width) { return int(Send(TTM_SETMAXTIPWIDTH, 0, width)); }
    // The time travels in the low word, so it has to fit in 16 bits.
    void SetDelayTime(UINT which, int ms) { Send(TTM_SETDELAYTIME, which, MAKELPARAM(ms, 0)); }
    int GetDelayTime(DWORD which) const { return int(Send(TTM_GETDELAYTIME, which, 0)); }
    int GetToolCount() const { return int(Send(TTM_GETTOOLCOUNT, 0, 0)); }

protected:
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        return ::SendMessage(m_hWnd, message, wParam, lParam);
    }
};
