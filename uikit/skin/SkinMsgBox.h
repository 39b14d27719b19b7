#pragma once
// The skinned message box: the plain message box's behaviour on the skinned dialog base (template
// 29733, skin section KQDLG_MsgBox) with skinned buttons and, when the skin names one, its own
// icon for the type. Modal, UI thread only.

#include "uikit/skin/CaptionCoolButton.h"
#include "uikit/skin/MsgBoxState.h"
#include "uikit/skin/SkinDialog.h"

class CSkinMsgBox : public CSkinDialog {
public:
    static constexpr UINT IDD = 29733;

    CSkinMsgBox(BOOL hasInput, LPCSTR text, UINT type, int seconds);
    CSkinMsgBox(LPCSTR text, UINT type, int seconds);
    CSkinMsgBox(UINT stringId, UINT type, int seconds);
    ~CSkinMsgBox() override;

    void SetSecondInput(BOOL second) { m_state.m_bSecondInput = second ? TRUE : FALSE; }
    int GetChosenResult() const { return m_state.m_nChosen; }
    const CString& GetInputText1() const { return m_state.m_strInput1; }
    const CString& GetInputText2() const { return m_state.m_strInput2; }
    const CMsgBoxState& GetState() const { return m_state; }
    // The skin's own icon for the type (null: the system icon is shown).
    HICON GetCustomIcon() const { return m_hCustomIcon; }
    // Where the dialog paints the icon, in client coordinates.
    const RECT& GetIconRect() const { return m_iconRect; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnAfterFramePaint(CDC* dc) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void LoadButtons();

    CMsgBoxState m_state;
    CCaptionCoolButton m_buttons[3];
    HICON m_hCustomIcon = nullptr;
    HICON m_hSystemIcon = nullptr;
    RECT m_iconRect{};
};
