#pragma once
// CSkinStyleWnd: the skin chooser, a popup panel over the table ("SkinstyleBack.bmp") with two
// tabs, background skins (600, buttons 602-605) and tile skins (601, buttons 606-609). A click
// switches the skin at once: the current choice's button is disabled, the theme is changed and
// applied again under the sprite-list lock, behind a loading window for a background change.
// What the change does to the frame goes through ISkinStyleHost. UI thread only.

#include "host/afx/afxwin.h"
#include "uikit/skin/SkinButton.h"

class CTheme;

class ISkinStyleHost {
public:
    virtual ~ISkinStyleHost() = default;
    virtual int GetSkinBack() = 0;
    virtual int GetSkinTile() = 0;
    virtual void SetSkinBack(int skin) = 0;
    virtual void SetSkinTile(int skin) = 0;
    // A background change: the frame's state word becomes 200 and a loading window shows.
    virtual void BeginBackChange() = 0;
    virtual void EndBackChange() = 0;
    // The chat panel's and the controls' skin n.
    virtual void ApplyControlSkin(int skin) = 0;
    virtual void LockSprites() = 0;
    virtual void UnlockSprites() = 0;
    virtual void ResetButtonImages() = 0;
    virtual bool ChangeTheme(const char* name) = 0;
    // The frame's windows take the new theme.
    virtual void ApplyTheme() = 0;
    virtual void RedrawTable() = 0;
    // The rectangle the panel hangs below (frame client coordinates).
    virtual RECT PanelAnchor() = 0;
};

class CSkinStyleWnd : public CWnd {
public:
    static constexpr UINT kBackTab = 600;
    static constexpr UINT kTileTab = 601;
    static constexpr UINT kFirstBack = 602;
    static constexpr UINT kFirstTile = 606;
    static constexpr int kSkins = 4;
    // Skin 3 of the backgrounds is not offered.
    static constexpr UINT kUnofferedBack = 605;

    CSkinStyleWnd(CWnd* frame, ISkinStyleHost* host);
    ~CSkinStyleWnd() override;

    // The hidden popup "SkinStyle" owned by the frame; FALSE (logged) on failure.
    BOOL CreatePanel();
    // Shows the panel below its anchor when the frame is visible and the panel hidden.
    void ShowPanel();
    // Gives the ten buttons their images again.
    void ApplyTheme();
    void SelectTab(UINT tab);
    void ChooseBack(int skin);
    void ChooseTile(int skin);
    CSkinButton& GetButton(UINT id) { return m_buttons[id - kBackTab]; }
    void SetTheme(CTheme* theme) { m_pTheme = theme; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    // A right press on the panel does nothing.
    afx_msg void OnRButtonDown(UINT, CPoint) {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    CTheme* Theme() const;
    void SetImages();
    void CopyBackground();
    void FreeImage();
    void Enable(UINT id, BOOL enable);
    // The theme of the SkinBack setting (the tiles of SkinTile); false (logged) when it fails.
    bool ChangeThemeToCurrent();
    // Stores a skin and makes its button the disabled current choice.
    void SetBack(int skin);
    void SetTile(int skin);

    CWnd* m_pFrame;
    ISkinStyleHost* m_pHost;
    CSkinButton m_buttons[10];
    HDC m_hMemDC = nullptr;
    HBITMAP m_hMemBitmap = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    CTheme* m_pTheme = nullptr;
};
