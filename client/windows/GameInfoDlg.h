#pragma once
// CGameInfoDlg: the modal game-information dialog the server opens with message 0x241 (template
// 124, background "MessageDlg2.bmp"); its OK (button 189 or Enter) answers with request 0x242
// once and closes. UI thread only.

#include "client/windows/RequestSender.h"
#include "client/windows/ThemedDialog.h"
#include "uikit/skin/HyperLinkStatic.h"

#include <functional>

constexpr DWORD kGameInfoReplyId = 0x242;

// Message 0x241 as the dialog reads it.
struct GameInfoValues {
    DWORD valueA = 0;  // body offset 0
    DWORD valueB = 0;  // 4
    WORD countA = 0;   // 8
    WORD countB = 0;   // 10
    WORD countC = 0;   // 12
    WORD selector = 0; // 14
    // What control 1016 shows: (selector ? countA : countB) - countC.
    int Remaining() const { return int(selector ? countA : countB) - int(countC); }
    // What control 1017 shows: selector ? valueA : valueB.
    DWORD Total() const { return selector ? valueA : valueB; }
};
// False when the body is shorter than 16 bytes.
bool ReadGameInfo(const ServerMessage* message, GameInfoValues* values);

class CGameInfoDlg : public CThemedDialog {
public:
    enum { IDD = 124 };
    static constexpr UINT kOkId = 189;
    static constexpr int kLinkId = 1020;

    explicit CGameInfoDlg(CWnd* parent = nullptr);

    // Runs the dialog for the message (kept, not copied, for the run).
    INT_PTR DoModalWithInfo(const ServerMessage* message);
    void SetSender(RequestSender sender) { m_sender = std::move(sender); }
    // The game's value shown in control 1015 (null: 0).
    void SetGameValue(std::function<int()> value) { m_gameValue = std::move(value); }
    int GetRepliesSent() const { return m_nSent; }

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CHyperLinkStatic m_link;
    CSkinButton m_button;
    const ServerMessage* m_pInfo = nullptr;
    RequestSender m_sender;
    std::function<int()> m_gameValue;
    int m_nSent = 0;
};
