#pragma once
// COptionCheckDlg: the modeless two-check-box popup the frame shows above the ready button while
// it offers the ready hand (template 121, background "MessageDlg3.bmp"). Its two ticks go into the
// declaration request: GetChecks writes box 1004 then box 1003 as two words. When the game's lock
// word is set, box 1004 is ticked and cannot be changed. UI thread only.

#include "client/windows/ThemedDialog.h"
#include "client/windows/WindowSeams.h"

#include <functional>

class COptionCheckDlg : public CThemedDialog, public IWindowSeams {
public:
    enum { IDD = 121 };
    static constexpr int kFirstBoxId = 1003;
    static constexpr int kSecondBoxId = 1004;
    static constexpr UINT kOptionTextId = 13289;
    // Where the popup sits: the ready button's top-left corner moved by this much.
    static constexpr int kOffsetX = -11;
    static constexpr int kOffsetY = -83;

    COptionCheckDlg();

    // Creates the hidden popup over frame; FALSE (logged) when it cannot be made.
    BOOL CreatePopup(CWnd* frame);
    // show 0 hides; otherwise the popup is cleared and shown above the ready button, with box
    // 1004's option text when option is set.
    void Show(int show, int option);
    // Writes two words: 1 when box 1004 is ticked, then 1 when box 1003 is ticked (else 0).
    void GetChecks(DWORD* record) const;
    // After a theme change or a new layout: shaped from the live theme's background and, while
    // shown, drawn again above the ready button's new place.
    void ApplyTheme();
    // The game's lock word (null: never set).
    void SetLockQuery(std::function<bool()> query) { m_lockQuery = std::move(query); }
    std::vector<std::string> MissingConnections() const override { return MissingOf({{"lock query", bool(m_lockQuery)}}); }

    BOOL OnInitDialog() override;

protected:
    // Enter and Escape must not close the popup: it lives as long as the frame.
    void OnOK() override {}
    void OnCancel() override {}

private:
    void MoveToAnchor();

    CWnd* m_pFrame = nullptr;
    std::function<bool()> m_lockQuery;
};
