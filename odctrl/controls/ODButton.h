#pragma once
// The library's skinned button. It subclasses a push button, default push button, check box or
// auto radio button, turns it owner-drawn and paints it from per-state colours, an optional icon
// or bitmap pair, a 3D or flat border and its caption; adds hover highlighting and sounds, a
// cursor, a tooltip, a drop-down menu, a link opened on click, transparent drawing over a
// snapshot of the parent, and window regions cut from its bitmap. Buttons the theme skins take
// their pictures and colours from the section "ODButton".
//
//     CODButton m_btnOk;                       // in a dialog
//     m_btnOk.SubclassDlgItem(IDOK, this);     // skinned by its type
//     m_btnOk.SetTipText("...", TRUE);
//
// Setters return 0, or: 1 a picture or cursor could not be read, 3 colour index outside 0..14,
// 4 alignment above 3, 5 shade outside -255..255 or snapshot refused, 6 pressed style not 0 or 1.
// UI thread only.

#include "host/afx/StdControls.h"
#include "odctrl/controls/ODOwnerDrawMenu.h"

#include <string>

class CKQMemBitmap;

// The seam the tooltip fills: the button's tip window, made on first use.
class IODButtonTip {
public:
    virtual ~IODButtonTip() = default;
    virtual BOOL HasTool() const = 0;
    virtual void AddTool(HWND button, const RECT& rect) = 0;
    virtual void SetText(LPCSTR text) = 0;
    virtual void Activate(BOOL on) = 0;
    virtual void SetBalloon(BOOL on) = 0;
    // The button's pre-translated messages, so the tip can follow the cursor.
    virtual void RelayEvent(const MSG*) {}
};
using ODButtonTipFactory = IODButtonTip* (*)(CWnd* button, BOOL balloon);
// Installs the maker of button tips (null: buttons keep their tip text but show none); returns
// the previous one.
ODButtonTipFactory ODSetButtonTipFactory(ODButtonTipFactory factory);

class CODButton : public CButton {
    DECLARE_DYNAMIC(CODButton)

public:
    enum {
        BTNST_OK = 0,
        BTNST_INVALIDRESOURCE = 1,
        BTNST_INVALIDINDEX = 3,
        BTNST_INVALIDALIGN = 4,
        BTNST_BADPARAM = 5,
        BTNST_INVALIDPRESSEDSTYLE = 6,
    };
    enum {
        COLOR_BK_IN, COLOR_FG_IN, COLOR_BK_OUT, COLOR_FG_OUT, COLOR_BK_FOCUS, COLOR_FG_FOCUS, COLOR_SOLID_BORDER,
        COLOR_3D_TOPLEFT, COLOR_3D_BOTTOMRIGHT, COLOR_CHECK_FG_IN, COLOR_CHECK_FG_OUT, COLOR_CHECK_FG_FOCUS,
        COLOR_RADIO_FG_IN, COLOR_RADIO_FG_OUT, COLOR_RADIO_FG_FOCUS, COLOR_COUNT
    };
    enum { ALIGN_LEFT = 0, ALIGN_TOP = 1, ALIGN_RIGHT = 2, ALIGN_BEHIND = 3 };
    // Passed as the "out" picture: a copy of the "in" picture, darker for bitmaps either way.
    static constexpr int PICTURE_GREY = -2;
    static constexpr int PICTURE_DARKER = -3;

    CODButton();
    ~CODButton() override;

    // ---- Class-wide skin ----
    static void LoadSkin();
    static COLORREF GetClassColor(int index);
    static void SetPushSkinEnabled(BOOL on);
    // The class values at start (system colours, the picture ids and keys of the section's table).
    static void ResetClassSkin();
    void ApplySkin();

    // ---- Pictures ----
    // The button owns the icons given. iconOut / idOut may be PICTURE_GREY or PICTURE_DARKER.
    DWORD SetIcons(HICON iconIn, HICON iconOut);
    DWORD SetIcons(UINT idIn, UINT idOut);
    // Icons of the library's module at the sizes given (0 for the resource's own size); idOut may
    // be PICTURE_GREY or PICTURE_DARKER.
    DWORD SetIcons(UINT idIn, int cxIn, int cyIn, UINT idOut, int cxOut, int cyOut);
    DWORD SetPictures(BOOL deleteAfter, HBITMAP in, COLORREF keyIn, HBITMAP out, COLORREF keyOut);
    DWORD SetPictures(UINT idIn, COLORREF keyIn, int idOut, COLORREF keyOut);
    // Unlike the other setters these two answer TRUE when the pictures were loaded and FALSE (the
    // button left without pictures) when they were not.
    BOOL SetPictures(UINT idIn, COLORREF keyIn, UINT idOut, COLORREF keyOut, LPCSTR typeName, int typeIndex,
                     WORD language);
    BOOL SetPicturesFromFiles(LPCSTR pathIn, COLORREF keyIn, LPCSTR pathOut, COLORREF keyOut);
    DWORD FitToPicture(BOOL makeIrregular);
    BOOL HasPicture(int index) const;
    SIZE GetPictureSize(int index) const;

    // ---- Look ----
    DWORD SetHoverMode(BOOL on, BOOL repaint);
    DWORD SetPictureAlignment(int align, BOOL repaint);
    DWORD SetPressedShiftStyle(int style, BOOL repaint);
    DWORD SetPressedShift(int x, int y);
    POINT GetPressedShift() const { return m_pressedShift; }
    DWORD SetPictureMargins(int x, int y);
    DWORD SetCaptionOffset(int x, int y);
    BOOL SetCaptionCentred(BOOL on, BOOL repaint);
    DWORD SetHoverBorder(BOOL on, BOOL repaint);
    DWORD SetHoverFocusRect(BOOL on, BOOL repaint);
    DWORD SetTrackInactive(BOOL on);
    DWORD SetStateColor(int index, COLORREF color, BOOL repaint);
    DWORD GetStateColor(int index, COLORREF* out) const;
    DWORD ShadeStateColor(int index, int shade, BOOL repaint);
    DWORD ResetStateColors(BOOL repaint, BOOL setFlag);
    DWORD SetCaptionFont(CFont* font, BOOL repaint);
    const LOGFONT& GetCaptionFont() const { return m_font; }
    virtual DWORD SetTransparent(BOOL repaint);
    DWORD CaptureParentBkgnd(CDC* parentDC);

    // ---- State ----
    DWORD SetCheckState(int state, BOOL repaint);
    int GetCheckState() const { return m_nCheck; }
    BOOL IsDefaultButton() const { return m_bDefault; }
    BOOL IsCheckBox() const { return m_bCheckBox; }
    BOOL IsRadio() const { return m_bRadio; }
    BOOL IsSkinned() const { return m_bSkinned; }
    BOOL IsMouseOver() const { return m_bMouseOver; }
    int GetButtonType() const { return m_nButtonType; }

    // ---- Behaviour ----
    DWORD SetHoverCursor(UINT resourceId, BOOL repaint);
    DWORD SetLink(LPCSTR link);
    LPCSTR GetLink() const { return m_szLink; }
    DWORD SetTipText(LPCSTR text, BOOL activate);
    DWORD SetTipText(UINT stringId, BOOL activate);
    DWORD ActivateTip(BOOL on);
    DWORD UseBalloonTip();
    IODButtonTip* GetTip() const { return m_pTip; }
    LPCSTR GetTipText() const { return m_strTip.c_str(); }
    // The drop-down menu: popup 0 of the menu resource, owner-drawn in the XP or the classic look
    // (process-wide, as every owner-drawn menu shares it), with the images of the toolbar
    // resource (0: none) masked by the toolbar's colour. Chosen commands are posted to the target.
    // menuId 0 removes the menu; 1 when the menu or the toolbar cannot be loaded (no menu then).
    DWORD AttachMenu(UINT menuId, CWnd* target, BOOL xpLook, UINT toolbarId = 0,
                     COLORREF toolbarMask = RGB(192, 192, 192), SIZE imageSize = {16, 15}, BOOL repaint = TRUE);
    CODOwnerDrawMenu& GetMenu() { return m_menu; }
    BOOL IsMenuOpen() const { return m_bMenuOpen; }
    DWORD SetMenuNotify(HWND wnd, UINT message, LPARAM lParam);
    // index 0 hover, 1 click. With a module the name is a resource name, else a file path.
    DWORD SetButtonSound(LPCSTR name, HMODULE module, int index, BOOL async);

    void DrawItem(LPDRAWITEMSTRUCT dis) override;

protected:
    void PreSubclassWindow() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    virtual void DrawBackground(CDC* dc, RECT* rect);
    virtual void DrawBorder(CDC* dc, RECT* rect);
    virtual void DrawIcon(CDC* dc, BOOL hasCaption, const RECT* item, RECT* caption);
    virtual void DrawImage(CDC* dc, BOOL hasCaption, const RECT* item, RECT* caption);
    virtual void DrawCaption(CDC* dc, const char* text, RECT* caption);

    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg void OnCancelMode();
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg void OnEnable(BOOL enable);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg UINT OnGetDlgCode();
    afx_msg BOOL OnClicked();
    afx_msg LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSysColorChangeMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMeasureItemMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuCharMsg(WPARAM wParam, LPARAM lParam);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    DECLARE_MESSAGE_MAP()

private:
    struct Picture {
        CKQMemBitmap* bitmap = nullptr;
        int width = 0;
        int height = 0;
        COLORREF key = COLORREF(-1);
    };
    struct IconPicture {
        HICON icon = nullptr;
        int width = 0;
        int height = 0;
    };
    struct Sound {
        char name[260] = {};
        LPCSTR sound = nullptr;
        HMODULE module = nullptr;
        DWORD flags = 0;
    };

    void SkinByType();
    void FreePictures();
    void Repaint(BOOL repaint);
    void EndHover();
    int ChoosePicture() const;
    void LayoutPicture(BOOL hasCaption, int cx, int cy, const RECT* item, RECT* caption, POINT* at) const;
    void PlayButtonSound(int index);
    void UncheckGroup();
    void OpenMenu();
    DWORD LoadSkinPictures(int idIn, COLORREF keyIn, int idOut, COLORREF keyOut);

    BOOL m_bHoverMode = TRUE;
    BOOL m_bMouseOver = FALSE;
    BOOL m_bTransparent = FALSE;
    BOOL m_bPressed = FALSE;
    BOOL m_bFocused = FALSE;
    BOOL m_bDisabled = FALSE;
    BOOL m_bDefault = FALSE;
    BOOL m_bCheckBox = FALSE;
    BOOL m_bRadio = FALSE;
    int m_nAlign = ALIGN_LEFT;
    BOOL m_bHoverBorder = TRUE;
    BOOL m_bHoverFocus = FALSE;
    COLORREF m_colors[COLOR_COUNT];
    BOOL m_colorSet[COLOR_COUNT] = {};
    HWND m_hMenuTarget = nullptr;
    BOOL m_bMenuOpen = FALSE;
    LOGFONT m_font{};
    POINT m_margins{3, 3};
    POINT m_pressedShift{1, 1};
    POINT m_textOffset{0, 0};
    BOOL m_bSkinned = TRUE;
    CODOwnerDrawMenu m_menu;
    HCURSOR m_hCursor = nullptr;
    IODButtonTip* m_pTip = nullptr;
    std::string m_strTip;
    BOOL m_bCaptionCentred = TRUE;
    CKQMemBitmap* m_pSnapshot = nullptr;
    BOOL m_bTrackInactive = TRUE;
    int m_nCheck = 0;
    int m_nButtonType = 31;
    BOOL m_bBalloon = FALSE;
    char m_szLink[260] = {};
    IconPicture m_icons[2];
    Picture m_pictures[2];
    HWND m_hMenuNotify = nullptr;
    UINT m_nMenuNotifyMsg = 0;
    LPARAM m_lMenuNotifyParam = 0;
    Sound m_sounds[2];
};
