#pragma once
// The skinned message box: the message text and an icon in two labels and up to four skinned
// buttons, in a window made from the theme's dialog template ("Dialog%d" of the section
// "ODMsgDlg"), sized to its content. It returns the chosen button's result like the system's
// message box, IDCANCEL (2) for the escape key and the close box whatever the button set, and -1
// when its time-out runs out or it has no template:
//
//     int r = CODMsgDlg::Run("保存更改吗？", "牌局", MB_YESNOCANCEL | MB_ICONQUESTION, 0, FALSE, this);
//
// The section's caption lists ("是,否") replace the built-in captions; a list of more than four
// captions uses the first four. UI thread only.

#include "odctrl/controls/ODButton.h"
#include "odctrl/dialogs/ODDialog.h"
#include "odctrl/dialogs/ODStatic.h"

#include <string>

class CODMsgDlg : public CODDialog {
    DECLARE_DYNAMIC(CODMsgDlg)

public:
    enum { ID_IMAGE, ID_TEXT, ID_DIALOG, ID_BUTTON1, ID_COUNT = ID_BUTTON1 + 4 };
    enum { ICON_WARNING, ICON_INFORMATION, ICON_QUESTION, ICON_STOP, LIST_FIRST, SPEC_COUNT = LIST_FIRST + 6 };
    enum : UINT { TIMER_COUNTDOWN = 1001 };

    CODMsgDlg(const char* text, const char* caption, UINT type, int timeoutSeconds, BOOL move, CWnd* parent);
    ~CODMsgDlg() override;

    static int Run(const char* text, const char* caption, UINT type, int timeoutSeconds, BOOL move, CWnd* parent);
    static void LoadSkin();
    static void ResetClassSkin();

    INT_PTR DoModal() override;
    std::string SetButtonText(int index, const char* text);
    std::string GetButtonText(int index) const;
    int GetButtonCount() const { return m_nButtons; }
    int GetButtonResult(int index) const;
    int GetRemainingSeconds() const { return m_nTimeout; }
    CODButton& Button(int index) { return m_buttons[index]; }
    CODStatic& IconLabel() { return m_icon; }
    CODStatic& TextLabel() { return m_text; }
    UINT GetButtonId(int index) const;

    BOOL OnInitDialog() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    void SetBuiltInButtons();
    void TakeCaptionList(const char* list);
    void LayOut();
    void ShowCountdown();

    int m_ids[ID_COUNT];
    BOOL m_idSet[ID_COUNT] = {};
    char m_specs[SPEC_COUNT][128];
    BOOL m_specSet[SPEC_COUNT] = {};
    CODStatic m_icon;
    CODStatic m_text;
    CODButton m_buttons[4];
    int m_results[4] = {0, 1, 2, 3};
    std::string m_captions[4];
    std::string m_strCaption;
    std::string m_strText;
    UINT m_nType = 0;
    int m_nButtons = 1;
    void* m_pTemplate = nullptr;
    DWORD m_nTemplateSize = 0;
    int m_bCentre = 1;
    int m_nTimeout = 0;
    BOOL m_bMove = FALSE;
};
