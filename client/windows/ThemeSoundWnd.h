#pragma once
// CThemeSoundWnd: the popup panel from which the player sends a quick voice phrase to the table.
// A skinned list of the voice pack's phrases grouped by kind (category buttons 140-146), the
// recent list (category 146, kept in the profile key "History"), a pin switch (148) that keeps the
// panel open, and a skinned scroll bar. A click on a phrase sends request 0xB020 through the
// sender the frame gives and hides the panel unless pinned. UI thread only; the off-screen image
// is guarded by m_csImage against the painter.

#include "client/windows/MemorySurface.h"
#include "client/windows/ThemeSoundPhrases.h"
#include "client/windows/WindowSeams.h"
#include "host/afx/afxwin.h"
#include "host/kernel/sync.h"
#include "uikit/skin/SkinButton.h"
#include "uikit/skin/SkinScrollBar.h"

#include <vector>

class CTheme;

class CThemeSoundWnd : public CWnd, public IWindowSeams {
public:
    static constexpr UINT kFirstCategory = 140;
    static constexpr UINT kAllCategory = 145;
    static constexpr UINT kRecentCategory = 146;
    static constexpr UINT kCategoryCount = 7;
    static constexpr UINT kPinButton = 148;
    static constexpr UINT kScrollBarId = 149;
    static constexpr UINT kScrollNotice = 0x466;
    static constexpr COLORREF kKeyColour = RGB(255, 0, 255);

    CThemeSoundWnd();
    ~CThemeSoundWnd() override;

    // The hidden popup of class "ThemeSoundWnd" owned by owner (the main frame), drawn from theme.
    // FALSE when the window or one of its parts cannot be made.
    BOOL Create(CWnd* owner, CTheme* theme);
    // Where the phrase requests go and who speaks them.
    void SetSender(RequestSender sender) { m_sender = std::move(sender); }
    void SetSpeakerSource(PhraseSpeakerSource source) { m_speaker = std::move(source); }
    std::vector<std::string> MissingConnections() const override
    {
        return MissingOf({{"sender", bool(m_sender)}, {"speaker", bool(m_speaker)}});
    }

    // Shows the panel at the theme's place over the owner (nothing while the owner is hidden).
    void ShowPanel();
    // After a theme change: the buttons, the image, its font and the shape from theme.
    void ApplyTheme(CTheme* theme);

    void SelectCategory(UINT command);
    // The shown-list row under a client point; -1 for none.
    int HitTest(POINT point) const;
    void AddToHistory(DWORD id) { AddRecentPhrase(m_history, id); }
    void LoadHistory();
    void SaveHistory() const;

    const std::vector<PhraseEntry>& GetPhraseTable() const { return m_table; }
    const std::vector<DWORD>& GetShownList() const { return m_shown; }
    const std::vector<DWORD>& GetHistory() const { return m_history; }
    UINT GetCategory() const { return m_nCategory; }
    int GetHoverRow() const { return m_nHover; }
    BOOL IsPinned() const { return m_bPinned; }
    int GetFirstVisibleRow() const;
    int GetRowHeight() const { return m_nRowHeight; }
    CSkinScrollBar& GetScrollBar() { return m_scroll; }
    CSkinButton& GetCategoryButton(UINT command) { return m_btnCategory[command - kFirstCategory]; }
    CSkinButton& GetPinButton() { return m_btnPin; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    LRESULT OnScrollNotice(WPARAM wParam, LPARAM lParam);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    BOOL MakeSurfaces();
    BOOL MakeButtons();
    void SetButtonImages(CTheme* theme);
    void SetPinImage();
    void TogglePin();
    void SendPhrase(DWORD id);
    void HideUnlessPinned();
    void DrawList();
    void DrawRow(HDC dc, int row, const RECT& rect);
    void FreeSurfaces();

    CTheme* m_pTheme = nullptr;  // not owned
    CWnd* m_pOwner = nullptr;    // not owned
    RequestSender m_sender;
    PhraseSpeakerSource m_speaker;
    std::vector<PhraseEntry> m_table;
    std::vector<DWORD> m_shown;
    std::vector<DWORD> m_history;
    UINT m_nCategory = 0;
    int m_nHover = -1;
    BOOL m_bPinned = FALSE;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nRowWidth = 0;
    int m_nRowHeight = 0;
    CMemorySurface m_image;  // the off-screen image, the theme's font selected
    HDC m_hWorkDC = nullptr;
    HGDIOBJ m_hOldFont = nullptr;
    COLORREF m_crText = RGB(0, 0, 0);
    HBRUSH m_hBrush[3] = {};
    CSkinScrollBar m_scroll;
    CSkinButton m_btnCategory[kCategoryCount];
    CSkinButton m_btnPin;
    CRITICAL_SECTION m_csImage;  // guards m_image's picture between DrawList and OnPaint
};
