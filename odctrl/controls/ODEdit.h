#pragma once
// The library's own single-line edit: a window of class "ODEDIT" that keeps its text as GBK bytes
// and draws text, selection and caret itself; keys, mouse, clipboard, undo and a skinned context
// menu are its own too. Positions (caret, selection, limit) are byte indices; a byte of 0x80 or
// above starts a two-byte character, and editing never leaves the caret inside one. Made directly
// (Create) or in place of a dialog item (CreateFromItem, ReplaceWindow; DDX_ODControl uses them).
// A user's change posts WM_COMMAND EN_CHANGE to the parent. Skin: section "ODEdit".
//
//     CODEdit m_name;
//     m_name.Create(nullptr, nullptr, WS_BORDER, RECT{10, 10, 160, 32}, this, IDC_NAME, nullptr);
//     m_name.SetText("东风");
//
// Timers: 9001 caret blink (500 ms), 9002 the password image's frames, 9003 the background's.
// UI thread only.

#include "host/afx/Wnd.h"
#include "odctrl/core/ODParentBkgnd.h"
#include "odctrl/core/ODSkinBorder.h"
#include "odctrl/core/ODSkinImage.h"

#include <memory>
#include <string>
#include <vector>

// The context menu seam the popup-menu window fills: shown at a screen point, it posts the chosen
// item's id back to the edit as WM_COMMAND. A disabled item is shown greyed and cannot be chosen.
struct ODEditMenuItem {
    const char* text;  // empty: a separator
    UINT id;
    BOOL enabled;
};
class IODEditMenu {
public:
    virtual ~IODEditMenu() = default;
    virtual void Popup(CWnd* edit, POINT screen, const ODEditMenuItem* items, int count) = 0;
};
// The tip seam: the edit's tooltip window, made when a tip text is first set.
class IODEditTip {
public:
    virtual ~IODEditTip() = default;
    virtual void SetText(LPCSTR text) = 0;
    virtual void RelayEvent(const MSG* msg) = 0;
};
using ODEditMenuFactory = IODEditMenu* (*)();
using ODEditTipFactory = IODEditTip* (*)(CWnd* edit, LPCSTR text);
// Install the makers (null: the edit shows no menu / no tip); each returns the previous maker.
ODEditMenuFactory ODSetEditMenuFactory(ODEditMenuFactory factory);
ODEditTipFactory ODSetEditTipFactory(ODEditTipFactory factory);

class CODEdit : public CWnd {
    DECLARE_DYNAMIC(CODEdit)

public:
    enum { TIMER_CARET = 9001, TIMER_PWDIMG = 9002, TIMER_BKIMG = 9003 };
    enum { CMD_CUT = 9001, CMD_COPY = 9002, CMD_PASTE = 9003, CMD_CLEAR = 9004, CMD_SELALL = 9005 };
    enum { BK_SOLID = 0, BK_IMAGE = 1, BK_PARENT = 2 };
    static constexpr int STRING_SIZE = 128;
    static constexpr int UNDO_DEPTH = 64;

    CODEdit();
    ~CODEdit() override;

    // ---- Class-wide skin ----
    static void LoadSkin();
    static void ResetClassSkin();
    virtual void ApplySkin();

    // ---- Creation ----
    // className null: "ODEDIT". Adds WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP.
    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                void* context = nullptr) override;
    // Replaces the parent's child with that id: same rectangle, right behind it in the z-order.
    virtual BOOL CreateFromItem(DWORD style, UINT id, CWnd* parent);
    // Takes the existing window's style, id and parent; FALSE leaves the window as it was.
    virtual BOOL ReplaceWindow(HWND existing);
    virtual void NotifyChange();

    // ---- Text and selection ----
    void SetText(const char* text);
    const std::string& GetText() const { return m_text; }
    void InsertText(const char* text, int position);
    void SetSel(int start, int end, BOOL ignored = FALSE);
    void GetSel(int& start, int& end) const;
    int GetSelText(std::string& out) const;
    void SelectAll();
    BOOL HasSel() const { return m_nSelStart >= 0 && m_nSelLength != 0; }
    int GetCaretPos() const { return m_nCaret; }
    // The caret is drawn now: the edit has the focus and the blink is in its shown phase.
    BOOL IsCaretShown() const { return m_bCaretOn && m_bCaretPhase; }
    int GetSelAnchor() const { return m_nSelAnchor; }
    int GetSelLength() const { return m_nSelLength; }
    void Clear();
    void Copy();
    void Cut();
    void Paste();
    // Takes back the last change of the text (typing, deletion, cut, paste); FALSE when none.
    BOOL Undo();
    BOOL CanUndo() const { return m_undoCount > 0; }
    // Bytes; -1 (the start) is no limit. Text already longer stays.
    void SetLimitText(int limit) { m_nLimit = limit < 0 ? -1 : limit; }
    int GetLimitText() const { return m_nLimit; }
    void SetReadOnly(BOOL readOnly);
    BOOL IsReadOnly() const { return (m_dwStyle & 0x800) != 0; }
    BOOL IsPassword() const { return (m_dwStyle & 0x20) != 0; }
    BOOL SetNotify(BOOL notify);
    BOOL GetNotify() const { return m_bNotify; }
    static BOOL IsTrailByte(const std::string& text, int index);

    // ---- Look ----
    void SetFont(const LOGFONT& font, BOOL repaint);
    const LOGFONT& GetLogFont() const { return m_font; }
    void FindDialogFont();
    void SetBorder(int width, COLORREF color);
    int SetUsePwdImg(int use);
    int SetBkMode(int mode);
    int GetBkMode() const { return m_nBkMode.value; }
    void CaptureParentBkgnd(CDC* parentDC);
    CString SetTipText(const char* text);
    void SetTextColor(COLORREF color);
    void SetBkgndColor(COLORREF color);
    void SetPwdImageSpec(const char* spec);
    void SetBkImageSpec(const char* spec);
    CODSkinBorder& Border() { return m_border; }
    CODSkinImage& PwdImage() { return m_imgPwd; }
    int GetBorderWidth() const { return m_nBorderWidth.value; }
    int GetScrollOffset() const { return m_nOffset; }
    int GetLeftMargin() const { return m_nLeftMargin; }
    int GetCaretWidth() const { return m_nCaretWidth.value; }
    COLORREF GetSelBkgndColor() const { return m_crSelBk.value; }

    // ---- Layout (text coordinates run from the text area's left edge) ----
    int GetCaretX();
    void ScrollToCaretForward();
    void ScrollToCaretBackward();
    int HitTest(int x);
    RECT GetTextArea() const;
    // Width of one password-image cell; 0 without a loaded image.
    int GetPwdCellWidth() const;

    // Paints the whole control as WM_PAINT does, into dc over the client rectangle.
    void PaintAll(CDC* dc);
    virtual void EraseBackground(CDC* dc, const RECT* rect);
    virtual void DrawClient(CDC* dc, const RECT* rect);
    virtual void DrawBorder(CDC* dc, const RECT* rect);
    virtual void DrawPasswordImages(CDC* dc, const RECT* rect);
    virtual void DrawPlainText(CDC* dc, const RECT* rect);

    // Sends (send set) or posts the message to wnd when it is an edit, then to every edit among
    // its descendants.
    static void BroadcastToEdits(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL send);
    void KillTimers();
    void CancelDrag() { m_bDragging = FALSE; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    template <typename T>
    struct Skinned {
        T value;
        BOOL set;
    };
    struct SkinString {
        char value[STRING_SIZE];
        BOOL set;
    };
    struct UndoStep {
        std::string text;
        int caret;
    };

    BOOL HasWindow() const { return m_hWnd != nullptr; }
    void Repaint();
    void AfterCreate();
    void ResetMargins();
    void LoadPwdImage();
    void LoadBkImage();
    void ClearSel();
    void DeleteRange(int start, int count);
    void RecordUndo(const std::string& before, int caretBefore);
    void DeleteSelNoUndo();
    BOOL SetClipboardText(const std::string& text);
    std::string GetClipboardText();
    void AfterCaretMove(int oldCaret);
    BOOL Refuses() const;
    void NotifyIfChanged(const std::string& before, int notifiedBefore);

    // Input.
    void OnChar(UINT c);
    BOOL AcceptTyped(UINT c);
    void OnKeyDown(UINT key);
    void KeyBackspace();
    void KeyDelete(BOOL shift);
    void KeyHome(BOOL shift);
    void KeyEnd(BOOL shift);
    void KeyLeft(BOOL shift);
    void KeyRight(BOOL shift);
    void OnLButtonDown(POINT point);
    void OnMouseMove(POINT point);
    void OnLButtonUp();
    void OnSetFocus();
    void OnKillFocus();
    void OnTimer(UINT_PTR id);
    void OnContextMenu(POINT screen);
    BOOL OnSetCursor(LPARAM lParam);
    LRESULT OnGetText(WPARAM size, char* buffer);
    LRESULT OnSetText(const char* text);
    void OnPaint();

    // Drawing.
    // The text as shown: the text itself, or for a password edit masked filled with the password
    // character, one a byte.
    const std::string& DisplayText(std::string& masked) const;
    int MeasureWidth(const std::string& text, int length);
    void DrawCaret(HDC dc, int x, int top, int height);

    // Skin values.
    Skinned<COLORREF> m_crDisableText, m_crText, m_crDisableBk, m_crBk, m_crSelText, m_crSelBk, m_crCaret,
        m_crBorder;
    Skinned<int> m_nCaretWidth, m_nBorderWidth, m_nUsePwdImg, m_nBkMode;
    SkinString m_szPwdChar, m_szTextFont, m_szBkImg, m_szPwdImg, m_szMenuCut, m_szMenuCopy, m_szMenuPaste,
        m_szMenuClear, m_szMenuSelAll;

    LOGFONT m_font{};
    DWORD m_dwStyle = 0;
    CString m_strTip;
    int m_nCaret = 0;
    BOOL m_bCaretPhase = TRUE;
    BOOL m_bCaretOn = FALSE;
    std::string m_text;
    int m_nImageSpacing = 1;
    BOOL m_bNotify = TRUE;
    int m_nNotified = 0;
    std::unique_ptr<IODEditTip> m_tip;
    std::unique_ptr<IODEditMenu> m_menu;
    int m_nLimit = -1;
    int m_nLeftMargin = 2;
    int m_nRightMargin = 2;
    int m_nSelStart = -1;
    int m_nSelAnchor = -1;
    int m_nSelLength = 0;
    BOOL m_bDragging = FALSE;
    int m_nOffset = 0;
    int m_nDragAnchor = 0;
    BOOL m_bHover = TRUE;
    // The typing state of a two-byte character: a lead byte was taken (its trail is to come),
    // and a lead byte was refused by the limit (so its trail is refused too).
    BOOL m_bLeadTyped = FALSE;
    BOOL m_bLeadRefused = FALSE;
    UndoStep m_undo[UNDO_DEPTH];
    int m_undoCount = 0;
    int m_undoNext = 0;

    CODSkinBorder m_border;
    CODParentBkgnd m_parentBkgnd;
    CODSkinImage m_imgBk;
    CODSkinImage m_imgPwd;
    // The right edge of each byte's character, as a hit test last measured them; kept so that the
    // clicks and drag moves on a long line reuse one block instead of taking fresh memory each.
    std::vector<int> m_byteRights;
};
