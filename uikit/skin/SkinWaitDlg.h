#pragma once
// The skinned wait notice: the plain notice's behaviour on the skinned dialog base (template
// 29734, skin section KQDLG_Wait unless the caller names another) with a skinned cancel button
// and, when the skin names one, its own icon. Modeless and reused; UI thread only.

#include "uikit/skin/CaptionCoolButton.h"
#include "uikit/skin/SkinDialog.h"
#include "uikit/skin/WaitDlg.h"

class CSkinWaitDlg : public CSkinDialog {
public:
    static constexpr UINT IDD = 29734;
    static constexpr int kMinContentWidth = 200;
    static constexpr int kContentHeight = 48;

    // With a text the notice is shown at once, without a button. skin null: "Wait".
    explicit CSkinWaitDlg(LPCSTR text = nullptr, BOOL showButton = FALSE, CWnd* centreOn = nullptr,
                          LPCSTR skin = nullptr);
    CSkinWaitDlg(UINT stringId, BOOL showButton, CWnd* centreOn, LPCSTR skin = nullptr);
    ~CSkinWaitDlg() override;

    void SetText(LPCSTR text, BOOL showButton, BOOL showTitle = FALSE);
    void SetText(UINT stringId, BOOL showButton, BOOL showTitle = FALSE);
    void SetTopMost();

    BOOL IsCancelled() const { return m_bCancelled; }
    BOOL IsCreated() const { return m_bCreated; }
    HICON GetCustomIcon() const { return m_hCustomIcon; }
    int GetHeightWithButton() const { return m_nHeightWithButton; }
    int GetHeightTopMost() const { return m_nHeightTopMost; }
    int GetHeightPlain() const { return m_nHeightPlain; }

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { m_bCancelled = TRUE; }
    void OnAfterFramePaint(CDC* dc) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void LoadIconFromSkin();

    CCaptionCoolButton m_cancel;
    BOOL m_bShowButton = FALSE;
    BOOL m_bCancelled = FALSE;
    BOOL m_bCreated = FALSE;
    HICON m_hCustomIcon = nullptr;
    CWnd* m_pCentreOn = nullptr;
    HFONT m_hFont = nullptr;
    int m_nHeightWithButton = 0;
    int m_nHeightTopMost = 0;
    int m_nHeightPlain = 0;
    BOOL m_bTopMost = FALSE;
    RECT m_iconRect{};
};
