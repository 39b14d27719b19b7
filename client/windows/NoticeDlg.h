#pragma once
// CNoticeDlg: the one dialog through which the game shows its notices and questions (template
// 110), drawn from the theme's "MessageDlg%d.bmp" backgrounds by notice kind. It wraps its text on
// character boundaries, cuts what does not fit with " ...", turns the membership and wealth
// phrases into a clickable link, and on OK runs the action its three words select: the
// automatic-play confirmation sends request 0x21B, the two quit notices end the game. What the OK
// actions reach of the game goes through INoticeHost. UI thread only.

#include "client/app/Notices.h"
#include "client/windows/NoticeText.h"
#include "client/windows/RequestSender.h"
#include "client/windows/ThemedDialog.h"

#include <string>
#include <vector>

// What the notice's OK does, by (style, extra, flag).
enum class NoticeOkAction { Close, AutoPlay, Quit };
NoticeOkAction ClassifyNoticeOk(int style, int extra, int flag);

constexpr DWORD kAutoPlayRequestId = 0x21B;
constexpr DWORD kAutoPlayRequestLength = 24;
// Request 0x21B: u32 1 when the status word lacks bit 0x20 (else 0), the name in 20 bytes.
FramePtr BuildAutoPlayRequest(DWORD ownStatus, LPCSTR ownName);

// The game as the OK actions see it.
class INoticeHost {
public:
    virtual ~INoticeHost() = default;
    // Sets the shown-notice flag of the connection when it is clear.
    virtual void MarkNoticeShown() = 0;
    // Flashes the main window when it is not in the foreground.
    virtual void FlashMainWindow() = 0;
    // The own player's status word and name; false without a game.
    virtual bool GetOwnPlayer(DWORD* status, CString* name) = 0;
    // The frame's send operation.
    virtual BOOL SendRequest(const ServerMessage& request) = 0;
    // Sends the quit message, closes the connection and asks the main window to close.
    virtual void QuitGame() = 0;
};
// The application registers its host at construction; tests put their own in place and back.
// Null: none (the OK actions are logged, not run). Returns the host it replaces.
INoticeHost* SetNoticeHost(INoticeHost* host);
// The registered host, or one that does nothing.
INoticeHost* GetNoticeHost();

class CNoticeDlg : public CThemedDialog {
public:
    enum { IDD = 110 };
    static constexpr UINT kOkId = 201;
    static constexpr UINT kCancelId = 202;
    static constexpr int kLineSpacing = 10;
    static constexpr size_t kLongText = 150;

    explicit CNoticeDlg(CWnd* parent = nullptr);
    ~CNoticeDlg() override;

    void SetContent(LPCSTR text, int kind, int style, int extra, int flag);

    BOOL OnInitDialog() override;

    const std::string& GetText() const { return m_strText; }
    int GetKind() const { return m_nKind; }
    BOOL HasLink() const { return m_bHasLink; }
    BOOL IsLongText() const { return m_bLongText; }
    BOOL IsMultiLine() const { return m_bMultiLine; }
    const RECT& GetTextBox() const { return m_rcText; }
    const RECT& GetLinkRect() const { return m_rcLink; }
    const RECT& GetTextArea() const { return m_rcArea; }
    int GetIconRight() const { return m_nIconRight; }
    SIZE GetTextSize() const { return m_szText; }
    // The lines as drawn (after cutting), and which of them is the link.
    const std::vector<std::string>& GetDrawnLines() const { return m_drawnLines; }
    int GetLinkLine() const { return m_nLinkLine; }
    CSkinButton& GetButton(int index) { return m_buttons[index]; }
    int GetButtonCount() const { return m_nButtons; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    void MakeFonts();
    void PrepareText();
    void MeasureText();
    BOOL MakeImage();
    void MakeButtons();
    void DrawImage();
    void DrawText(HDC dc);
    void RunOk();
    int MeasureWidth(HDC dc, const std::string& text) const;

    CSkinButton m_buttons[3];
    int m_nButtons = 0;
    HFONT m_fontText = nullptr;
    HFONT m_fontSmall = nullptr;
    HFONT m_fontLarge = nullptr;
    RECT m_rcText{};
    RECT m_rcLink{};
    RECT m_rcArea{};
    int m_nIconRight = 0;  // the right edge of the icon left of the text; 0 without one
    SIZE m_szText{};
    RECT m_rcTextBlock{};
    std::string m_strText;
    int m_nKind = 0;
    int m_nStyle = 0;
    int m_nExtra = 0;
    int m_nFlag = 0;
    BOOL m_bMultiLine = FALSE;
    int m_nLineSpacing = kLineSpacing;
    BOOL m_bHasLink = FALSE;
    BOOL m_bLongText = FALSE;
    NoticeLinkPages m_pages;
    std::vector<std::string> m_drawnLines;
    int m_nLinkLine = -1;
};

// ShowMessage's dialog: runs CNoticeDlg, or the skinned message box while the theme is not loaded.
class CNoticeDialogRunner final : public INoticeDialog {
public:
    int Run(CWnd* parent, LPCSTR text, int kind, UINT style, int extra, BOOL flag) override;
};
