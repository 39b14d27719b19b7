#pragma once
// CHelpWnd: the game's rules and fan help. A shaped, skinned popup with a close button, a caption,
// a link label at the bottom and a page viewer on the help pages next to the program, opened at
// one fan's entry when asked. The frame creates it once per table and only hides it on close.

#include "host/afx/afxwin.h"
#include "host/ole/WebBrowser2.h"
#include "uikit/skin/HyperLinkStatic.h"
#include "uikit/skin/SkinButton.h"

class CTheme;

class CHelpWnd : public CWnd {
public:
    static constexpr UINT kCloseButton = 137;
    static constexpr UINT kBrowser = 1;
    static constexpr UINT kTitle = 65535;
    static constexpr int kCornerSize = 63;
    static constexpr COLORREF kKeyColour = RGB(255, 0, 255);
    static constexpr COLORREF kTitleColour = RGB(255, 216, 0);

    explicit CHelpWnd(CWnd* owner);
    ~CHelpWnd() override;

    // The hidden popup of class "HelpWnd"; FALSE when it or one of its parts cannot be made.
    BOOL CreateWnd();
    // Opens the help at a fan's entry (-1: the index page without an entry) and shows the window
    // centred on the owner.
    void Show(int fanIndex);
    // Re-reads the pictures after a skin change.
    void ApplySkin(CTheme* theme);
    // An address the server names for the label, replacing the default one.
    void SetAddress(LPCSTR address);

    // The page address Show navigates to.
    static CString HelpAddress(int fanIndex);
    const RECT& GetTitleRect() const { return m_rcTitle; }
    CString GetLabelText() const;
    CWebBrowser2& GetBrowser() { return m_browser; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    BOOL MakeSurface(CTheme* theme);
    void FreeSurface();
    void ComposeBackground(CTheme* theme);
    BOOL MakeCloseButton(CTheme* theme);
    void SetCloseImage(CTheme* theme);
    CString LabelText() const;

    CWnd* m_pParent;
    HDC m_hMemDC = nullptr;
    HBITMAP m_hMemBitmap = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    CSkinButton m_btnClose;
    CWebBrowser2 m_browser;
    CHyperLinkStatic m_title;
    RECT m_rcTitle{};
    CString m_strAddress;
    COLORREF m_crTitle = kTitleColour;
};
