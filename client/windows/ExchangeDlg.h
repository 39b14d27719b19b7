#pragma once
// CExchangeDlg: the modal dialog in which the user exchanges part of the player's balance
// (template 135, background "ExchangeWnd.bmp"). The amount typed in 1008 is checked against the
// minimum, the rate and the balance (CheckExchangeAmount), cut down to whole units and sent as
// request 0x23C; bit 31 of the amount says that the server's message 0x23B opened the dialog.
// The dialog stays open after a send; the reply is the frame's. UI thread only.

#include "client/windows/RequestSender.h"
#include "client/windows/ThemedDialog.h"
#include "uikit/skin/HyperLinkStatic.h"

#include <functional>

constexpr DWORD kExchangeRequestId = 0x23C;
constexpr DWORD kExchangeFromServerBit = 0x80000000u;

// What the exchange button does with an amount.
struct ExchangeCheck {
    bool send = false;       // the request goes out with amount
    DWORD amount = 0;        // the amount sent (cut down to whole units)
    UINT noticeId = 0;       // the notice shown first (0: none)
    LONGLONG noticeValue = 0;  // the value the notice is formatted with
};
// The exchange rule. One unit is rate / 100 (at least 1, so that a rate below 100 cannot divide
// by zero); the most is unit x balance, reckoned in 64 bits. balance null: no game, nothing.
ExchangeCheck CheckExchangeAmount(int amount, int minimum, int rate, const LONGLONG* balance);
// Request 0x23C with amount, bit 31 set when fromServer.
FramePtr BuildExchangeRequest(DWORD amount, bool fromServer);

class CExchangeDlg : public CThemedDialog {
public:
    enum { IDD = 135 };
    static constexpr UINT kExchangeId = 189;
    static constexpr UINT kCancelId = 190;
    static constexpr UINT kCloseId = 191;
    static constexpr int kAmountId = 1008;
    static constexpr int kWorthId = 1015;
    static constexpr int kBalanceId = 1016;
    static constexpr int kRequestedId = 1017;
    static constexpr int kLinkId = 1020;
    static constexpr int kMaxAmountChars = 7;

    explicit CExchangeDlg(CWnd* parent = nullptr);
    ~CExchangeDlg() override;

    // IDCANCEL at once for a rate below 1.
    INT_PTR DoModalWithRate(int rate);
    // IDCANCEL at once when body word 1 (the rate) is 0 or missing; body word 0 is the minimum.
    INT_PTR DoModalWithRequest(const ServerMessage* message);

    // Where the request goes and where the own player's balance comes from (false: no game).
    void SetSender(RequestSender sender) { m_sender = std::move(sender); }
    void SetBalanceQuery(std::function<bool(LONGLONG*)> query) { m_balance = std::move(query); }

    int GetAmount() const { return m_nAmount; }
    int GetRate() const { return m_nRate; }
    int GetMinimum() const { return m_nMinimum; }
    CSkinButton& GetButton(int index) { return m_buttons[index]; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void UpdateWorth();
    void OnExchange();
    bool QueryBalance(LONGLONG* balance) const;

    int m_nAmount = 0;
    CSkinButton m_buttons[3];
    int m_nRate = 0;
    int m_nMinimum = 0;
    const ServerMessage* m_pRequest = nullptr;
    CHyperLinkStatic m_link;
    HBRUSH m_brEdit = nullptr;
    RequestSender m_sender;
    std::function<bool(LONGLONG*)> m_balance;
};
