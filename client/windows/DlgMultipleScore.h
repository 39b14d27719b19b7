#pragma once
// CDlgMultipleScore: the shaped popup over the table in which the user chooses the stake multiple
// of the coming hand. The server opens it (message 0xB00A with the highest multiple allowed and
// the seconds); a click on one of five buttons, or the countdown running out, takes the choice and
// answers the server once with request 0xB00A {own seat, index, 0}.

#include "client/windows/TableRequest.h"
#include "client/windows/WindowSeams.h"
#include "host/afx/Wnd.h"
#include "uikit/skin/HyperLinkStatic.h"
#include "uikit/skin/SkinButton.h"

#include <string>

class CDlgMultipleScore : public CWnd, public IWindowSeams {
public:
    static constexpr int kButtons = 5;
    static constexpr UINT kFirstButton = 140;
    static constexpr UINT_PTR kCountdownTimer = 1;
    static constexpr DWORD kRequestId = 0xB00A;
    static constexpr DWORD kRequestLength = 12;
    static constexpr char kClassName[] = "MultipleScore";
    static constexpr COLORREF kLinkColour = 0x00D8FF;
    static constexpr RECT kLinkHot = {186, 129, 216, 152};

    explicit CDlgMultipleScore(CWnd* frame);
    ~CDlgMultipleScore() override;

    // The hidden popup owned by the frame; FALSE when it cannot be made.
    BOOL CreateWnd();
    void SetSender(TableRequestSender sender) { m_send = std::move(sender); }
    std::vector<std::string> MissingConnections() const override { return MissingOf({{"sender", bool(m_send)}}); }

    void Show(int highest, int seconds);
    void Select(int index);
    void ApplyTheme();
    // Moves the popup to the theme's place over the frame (after the frame's layout changed).
    void PlaceOnTable() { PlaceOnTheme(SWP_NOREDRAW); }
    static std::string GetMemberURL();

    int GetSeconds() const { return m_nSeconds; }
    int GetSelect() const { return m_nSelect; }
    CSkinButton& GetButton(int index) { return m_aButtons[index]; }
    // The selection marker's top-left for the current choice.
    POINT MarkerPoint() const;

    DWORD m_bPending = 0;  // set by the frame while the server is owed an answer

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnClose();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnButton0() { Select(0); }
    afx_msg void OnButton1() { Select(1); }
    afx_msg void OnButton2() { Select(2); }
    afx_msg void OnButton3() { Select(3); }
    afx_msg void OnButton4() { Select(4); }
    DECLARE_MESSAGE_MAP()

private:
    void DrawPanel();
    void SetButtonImage(int index, bool own);
    void PlaceOnTheme(UINT flags);

    CWnd* m_pFrame;
    CSkinButton m_aButtons[kButtons];
    HDC m_hMemDC = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    HBITMAP m_hMemBitmap = nullptr;
    int m_nSeconds = 0;
    int m_nSelect = -1;
    POINT m_ptText{};
    std::string m_strText;
    CHyperLinkStatic m_link;
    RECT m_rcLink = {186, 111, 196, 134};
    TableRequestSender m_send;
};
