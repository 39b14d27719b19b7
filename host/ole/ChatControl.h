#pragma once
// The built-in chat panel, the component under the chat control's class id: a child window with
// the chat lines (newest at the bottom, the wheel scrolls back), the player list (list-view
// messages, handle from method 44) and a one-line input. Enter in the input posts the text to
// the window given by method 76 with its first message; lines arriving from the chat service go
// there with its second. It has no network connection: the chat server's protocol is not known
// here, so lines from other players do not arrive. UI thread only.
//
// A posted text (GBK) travels as wParam = a ticket; the receiver takes its own copy with
// TakeChatText while handling the message. The texts wait in one store for the whole program, so
// they outlive the panel that posted them (a skin change makes it again); past kChatTextsWaiting
// untaken texts the oldest is dropped and its ticket gives an empty text.

#include "host/ole/HostedControl.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

constexpr UINT kChatInputId = 101;
// The panel's event (dispatch id) when the user asks to have a player kicked: one argument, the
// player's name. A right click on the player's row offers it.
constexpr DISPID kChatKickEvent = 2;
constexpr UINT kChatUserListId = 102;
constexpr size_t kChatTextsWaiting = 256;

// The text a ticket stands for, once; empty for a ticket taken before, dropped or never given.
// Any thread.
std::string TakeChatText(WPARAM ticket);

class CChatControl final : public IHostedControl {
public:
    CChatControl() = default;
    ~CChatControl() override;
    HWND CreateControlWindow(DWORD style, const RECT& rect, HWND parent, UINT id) override;
    HRESULT Invoke(DISPID id, WORD flags, const std::vector<CDispValue>& args, CDispValue* result) override;
    bool Advise(HostedEventSink sink) override;

    struct CLine {
        std::string text;
        COLORREF colour = 0;
        bool bold = false;
    };
    // What the panel holds, for its painting and for tests.
    const std::deque<CLine>& Lines() const { return m_lines; }
    const std::vector<std::string>& FieldLabels() const { return m_labels; }
    const std::vector<std::string>& FieldValues() const { return m_values; }
    const std::string& LastSentText() const { return m_lastSent; }
    HWND Window() const { return m_hWnd; }

    // A line from the chat service: posted to the notify window with the second message.
    BOOL DeliverLine(LPCSTR text);
    // The kick event for a player's name (what the row's menu item does); nothing for no name.
    void RequestKick(const std::string& name);
    // The text of the row menu's item.
    static constexpr const char* kKickItemText = "踢出本桌";

private:
    static LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT InputProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Layout();
    void OfferPlayerMenu(HWND list, POINT screen);
    void Paint();
    void SubmitInput();
    void AppendMarkup(const std::string& text);
    BOOL PostText(UINT message, const std::string& text);
    bool ReadFieldBlock(const CDispValue& block, const CDispValue& size, std::vector<std::string>& out);
    HRESULT InvokeMethod(DISPID id, const std::vector<CDispValue>& args, CDispValue* result);

    HWND m_hWnd = nullptr;
    HWND m_input = nullptr;
    HWND m_users = nullptr;
    HFONT m_font = nullptr;
    HFONT m_boldFont = nullptr;
    std::deque<CLine> m_lines;
    size_t m_maxLines = 300;
    int m_scrollBack = 0;  // lines scrolled up from the newest
    HWND m_notify = nullptr;
    UINT m_ownTextMessage = 0;
    UINT m_lineMessage = 0;
    std::map<DISPID, CDispValue> m_properties;
    std::vector<std::string> m_labels;
    std::vector<std::string> m_values;
    std::string m_lastSent;
    HostedEventSink m_sink;
};
