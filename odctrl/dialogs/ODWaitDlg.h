#pragma once
// A modeless skinned "please wait" dialog: an animated image, a text, an optional progress bar
// that moves by itself and a cancel button, made once from the theme's dialog template
// ("Dialog%d" of the section "ODWaitDlg") and shown and hidden as often as needed. The button
// posts WM_OD_WAITCANCEL to the notify window (or the parent) and hides the dialog:
//
//     m_wait.Create(this, TRUE, nullptr);
//     m_wait.Show("正在连接服务器……", nullptr, 100, "请稍候");
//     ... OnWaitCancel: m_wait.IsCancelled()
//
// UI thread only.

#include "odctrl/controls/ODButton.h"
#include "odctrl/dialogs/ODDialog.h"
#include "odctrl/dialogs/ODStatic.h"
#include "odctrl/popups/ODProgressCtrl.h"

#include <string>

constexpr UINT WM_OD_WAITCANCEL = WM_USER + 153;  // 1177, wParam 0, lParam 0

class CODWaitDlg : public CODDialog {
    DECLARE_DYNAMIC(CODWaitDlg)

public:
    enum { ID_IMAGE, ID_TEXT, ID_PROGRESS, ID_DIALOG, ID_BUTTON, ID_COUNT };
    enum : UINT { TIMER_PROGRESS = 1000 };

    CODWaitDlg();
    ~CODWaitDlg() override;

    static void LoadSkin();
    static void ResetClassSkin();

    // FALSE (with "对话框资源错误" shown) when the theme has no template.
    BOOL Create(CWnd* parent, BOOL withCaption, const char* buttonCaption);
    void Show(const char* text, const char* buttonCaption, UINT periodMs, const char* title);
    void Hide();
    int SetMode(int mode);
    int GetMode() const { return m_nMode; }
    BOOL IsCancelled() const { return m_bCancelled; }
    void SetNotifyWnd(HWND wnd) { m_hNotify = wnd; }
    CODButton& Button() { return m_button; }
    CODProgressCtrl& Progress() { return m_progress; }
    CODStatic& ImageLabel() { return m_image; }
    CODStatic& TextLabel() { return m_text; }

    BOOL OnInitDialog() override;
    void ApplySkin() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    void LayOut();
    void LoadImage();

    BOOL m_bCancelled = FALSE;
    int m_ids[ID_COUNT];
    BOOL m_idSet[ID_COUNT] = {};
    char m_szImage[128];
    BOOL m_bImageSet = FALSE;
    int m_nMode;
    BOOL m_bModeSet = FALSE;
    CODStatic m_image;
    CODStatic m_text;
    CODProgressCtrl m_progress;
    CODButton m_button;
    BOOL m_bWithCaption = TRUE;
    std::string m_strButton;
    std::string m_strTitle;
    std::string m_strText;
    UINT m_nPeriod = 0;
    CWnd* m_pParent = nullptr;
    HWND m_hNotify = nullptr;
};
