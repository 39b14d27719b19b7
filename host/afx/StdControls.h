/*
 * Wraps the system's button, static, edit and scroll bar windows as objects whose methods mostly
 * send one message to m_hWnd and convert the answer. The classes add no fields, so the window
 * holds all the state and a getter asks it anew. A window must therefore exist, through Create or
 * otherwise, before the other methods mean anything. Create passes the system class name and the
 * caller's style on to CWnd::Create.
 */
#pragma once
// The framework's objects of the standard controls: thin forms of their messages, and the
// owner-draw calls (DrawItem, MeasureItem, CompareItem, DeleteItem) a subclass overrides, which the
// parent's requests reach through reflection.

#include "host/afx/Wnd.h"
#include "host/kernel/resource.h"

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)

public:
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        return CWnd::Create("Button", text, style, rect, pParentWnd, nID);
    }
    // 0 is unchecked, 1 checked and 2 the indeterminate state of a three-state button.
    int GetCheck() const { return int(::SendMessage(m_hWnd, BM_GETCHECK, 0, 0)); }
    void SetCheck(int nCheck) { ::SendMessage(m_hWnd, BM_SETCHECK, WPARAM(nCheck), 0); }
    // A set of bits that combines the check state with the pushed and focus flags, so test it with
    // masks.
    UINT GetState() const { return UINT(::SendMessage(m_hWnd, BM_GETSTATE, 0, 0)); }
    void SetState(BOOL bHighlight) { ::SendMessage(m_hWnd, BM_SETSTATE, bHighlight, 0); }
    // The low 16 bits of a window style belong to the control class: 0x50010003 gives 3, with the
    // general WS_ bits cut off.
    UINT GetButtonStyle() const { return UINT(GetStyle() & 0xFFFF); }
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) { ::SendMessage(m_hWnd, BM_SETSTYLE, nStyle, bRedraw); }
    // Returns the bitmap that was set before, or null. The button does not free either one; that
    // stays with the caller.
    HBITMAP SetBitmap(HBITMAP hBitmap) { return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap))); }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, BM_GETIMAGE, IMAGE_BITMAP, 0)); }
    HICON SetIcon(HICON hIcon) { return reinterpret_cast<HICON>(::SendMessage(m_hWnd, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon))); }
    // Acts like a user's click, so the parent gets its click notification before this returns.
    void Click() { ::SendMessage(m_hWnd, BM_CLICK, 0, 0); }
    // Owner-drawn buttons (BS_OWNERDRAW) draw here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    // Routes a reflected WM_DRAWITEM to DrawItem.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)

public:
    // Statics made with the default id all share it, so a lookup by id cannot tell them apart.
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF)
    {
        return CWnd::Create("Static", text, style, rect, pParentWnd, nID);
    }
    HBITMAP SetBitmap(HBITMAP hBitmap) { return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap))); }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0)); }
    // STM_SETICON takes the icon in wParam, unlike the image messages, which take the handle in
    // lParam. The previous icon is returned.
    HICON SetIcon(HICON hIcon) { return reinterpret_cast<HICON>(::SendMessage(m_hWnd, STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0)); }
    HICON GetIcon() const { return reinterpret_cast<HICON>(::SendMessage(m_hWnd, STM_GETICON, 0, 0)); }
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)

public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        return CWnd::Create("Edit", nullptr, style, rect, pParentWnd, nID);
    }
    // Positions count characters from 0. The pair 0, -1 selects all the text, and a start of -1
    // removes the selection.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE)
    {
        ::SendMessage(m_hWnd, EM_SETSEL, WPARAM(nStartChar), LPARAM(nEndChar));
        // Setting the selection does not scroll by itself, so a second message brings the caret
        // into view.
        if (!bNoScroll)
            ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
    }
    void GetSel(int& nStartChar, int& nEndChar) const
    {
        // The positions are received through pointers because the message's own return value packs
        // them into 16 bits apiece and cannot hold larger ones.
        DWORD from = 0;
        DWORD to = 0;
        ::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        nStartChar = int(from);
        nEndChar = int(to);
    }
    // Without a selection the text is inserted at the caret. Undo is off unless asked for.
    void ReplaceSel(LPCTSTR text, BOOL bCanUndo = FALSE) { ::SendMessage(m_hWnd, EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(text)); }
    // 0 stands for the control's largest limit. The limit applies to typing and pasting, not to
    // text the program sets.
    void LimitText(int nChars = 0) { ::SendMessage(m_hWnd, EM_LIMITTEXT, WPARAM(nChars), 0); }
    void SetLimitText(UINT nMax) { ::SendMessage(m_hWnd, EM_SETLIMITTEXT, nMax, 0); }
    UINT GetLimitText() const { return UINT(::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0)); }
    int GetLineCount() const { return int(::SendMessage(m_hWnd, EM_GETLINECOUNT, 0, 0)); }
    // Gives the index of the line's first character; -1 means the line with the caret.
    int LineIndex(int nLine = -1) const { return int(::SendMessage(m_hWnd, EM_LINEINDEX, WPARAM(nLine), 0)); }
    int LineLength(int nLine = -1) const { return int(::SendMessage(m_hWnd, EM_LINELENGTH, WPARAM(nLine), 0)); }
    // -1 asks for the line with the caret, or the one where the selection starts.
    int LineFromChar(int nIndex = -1) const { return int(::SendMessage(m_hWnd, EM_LINEFROMCHAR, WPARAM(nIndex), 0)); }
    int GetLine(int nIndex, LPTSTR buffer, int nMaxLength) const;
    int GetFirstVisibleLine() const { return int(::SendMessage(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0)); }
    BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return BOOL(::SendMessage(m_hWnd, EM_SETREADONLY, bReadOnly, 0)); }
    // The cast through BYTE keeps characters above 127 from being sign-extended into a huge value.
    // Zero shows the typed text again.
    void SetPasswordChar(TCHAR ch) { ::SendMessage(m_hWnd, EM_SETPASSWORDCHAR, WPARAM(BYTE(ch)), 0); }
    TCHAR GetPasswordChar() const { return TCHAR(::SendMessage(m_hWnd, EM_GETPASSWORDCHAR, 0, 0)); }
    BOOL GetModify() const { return BOOL(::SendMessage(m_hWnd, EM_GETMODIFY, 0, 0)); }
    void SetModify(BOOL bModified = TRUE) { ::SendMessage(m_hWnd, EM_SETMODIFY, bModified, 0); }
    BOOL CanUndo() const { return BOOL(::SendMessage(m_hWnd, EM_CANUNDO, 0, 0)); }
    BOOL Undo() { return BOOL(::SendMessage(m_hWnd, EM_UNDO, 0, 0)); }
    void EmptyUndoBuffer() { ::SendMessage(m_hWnd, EM_EMPTYUNDOBUFFER, 0, 0); }
    // Both flags are sent, so both margins change together. They are packed into 16 bits apiece,
    // in pixels.
    void SetMargins(UINT nLeft, UINT nRight) { ::SendMessage(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(nLeft, nRight)); }
    void Cut() { ::SendMessage(m_hWnd, WM_CUT, 0, 0); }
    void Copy() { ::SendMessage(m_hWnd, WM_COPY, 0, 0); }
    void Paste() { ::SendMessage(m_hWnd, WM_PASTE, 0, 0); }
    // Deletes the selected text, not the whole contents.
    void Clear() { ::SendMessage(m_hWnd, WM_CLEAR, 0, 0); }
};

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)

public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        return CWnd::Create("ScrollBar", nullptr, style, rect, pParentWnd, nID);
    }
    int GetScrollPos() const { return int(::SendMessage(m_hWnd, SBM_GETPOS, 0, 0)); }
    // Returns the position before the change.
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE) { return int(::SendMessage(m_hWnd, SBM_SETPOS, WPARAM(nPos), bRedraw)); }
    void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const { ::SendMessage(m_hWnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(lpMinPos), reinterpret_cast<LPARAM>(lpMaxPos)); }
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE)
    {
        ::SendMessage(m_hWnd, bRedraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, WPARAM(nMinPos), LPARAM(nMaxPos));
    }
    BOOL SetScrollInfo(LPSCROLLINFO info, BOOL bRedraw = TRUE) { return BOOL(::SendMessage(m_hWnd, SBM_SETSCROLLINFO, bRedraw, reinterpret_cast<LPARAM>(info))); }
    // Fills in the size and mask itself, so the caller supplies just the structure. Members
    // outside nMask are not filled in.
    BOOL GetScrollInfo(LPSCROLLINFO info, UINT nMask = SIF_ALL)
    {
        if (!info)
            return FALSE;
        info->cbSize = sizeof(SCROLLINFO);
        info->fMask = nMask;
        return BOOL(::SendMessage(m_hWnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    }
    BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH) { return BOOL(::SendMessage(m_hWnd, SBM_ENABLE_ARROWS, nArrowFlags, 0)); }
    // This bar is a window of its own, so showing it means showing that window.
    void ShowScrollBar(BOOL bShow = TRUE) { ::ShowWindow(m_hWnd, bShow ? SW_SHOW : SW_HIDE); }
};
