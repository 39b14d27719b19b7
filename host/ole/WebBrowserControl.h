#pragma once
// The built-in page viewer, the component under the web browser control's class id. It lays
// pages out with litehtml and draws them with our fonts and images (CHtmlContainer), scrolls
// (wheel, scroll bar, keys), jumps to anchors ("#fan_012" by id or name), shows a hand over links
// and follows them on click. "file://" pages are read in place; "http" and "https" pages are
// fetched on the fetcher's worker (bounded in size and time) and shown without running scripts;
// "about:blank" is an empty page; any other scheme is refused with a log line. A link to a page it
// cannot show (a new window, or content that is not a page) goes to the desktop's browser; the
// one script link pages use to close their window, "javascript:window.close()", raises
// WindowClosing instead of running anything. UI thread only.

#include "host/ole/HostedControl.h"
#include "host/ole/HtmlContainer.h"
#include "host/ole/PageFetcher.h"

#include <memory>
#include <string>

// Dispatch ids of the methods and properties it answers.
constexpr DISPID DISPID_WB_GOBACK = 100;
constexpr DISPID DISPID_WB_NAVIGATE = 104;
constexpr DISPID DISPID_WB_STOP = 106;
constexpr DISPID DISPID_WB_LOCATIONNAME = 210;
constexpr DISPID DISPID_WB_LOCATIONURL = 211;
constexpr DISPID DISPID_WB_BUSY = 212;
constexpr DISPID DISPID_WB_NAVIGATE2 = 500;
constexpr DISPID DISPID_WB_REFRESH = -550;
constexpr DISPID DISPID_WB_READYSTATE = -525;
// Its events.
constexpr DISPID DISPID_WB_TITLECHANGE = 113;
constexpr DISPID DISPID_WB_BEFORENAVIGATE2 = 250;
constexpr DISPID DISPID_WB_NAVIGATECOMPLETE2 = 252;
constexpr DISPID DISPID_WB_DOCUMENTCOMPLETE = 259;
constexpr DISPID DISPID_WB_WINDOWCLOSING = 263;
constexpr DISPID DISPID_WB_NAVIGATEERROR = 271;

constexpr LONG READYSTATE_UNINITIALIZED = 0;
constexpr LONG READYSTATE_LOADING = 1;
constexpr LONG READYSTATE_COMPLETE = 4;

// The addresses a window that shows only web pages accepts: "http://", "https://" (no blanks or
// control characters) and "about:blank". A "file:", "javascript:" or any other address is not.
bool IsWebPageAddress(const char* url);

class CWebBrowserControl final : public IHostedControl, public std::enable_shared_from_this<CWebBrowserControl> {
public:
    CWebBrowserControl();
    ~CWebBrowserControl() override;
    HWND CreateControlWindow(DWORD style, const RECT& rect, HWND parent, UINT id) override;
    HRESULT Invoke(DISPID id, WORD flags, const std::vector<CDispValue>& args, CDispValue* result) override;
    bool Advise(HostedEventSink sink) override;

    // Navigates to url (GBK): BeforeNavigate2 first (which may cancel), then the page.
    bool Navigate(const std::string& url);
    // The bounds of a fetched page (tests make them small).
    void SetFetchLimits(const CFetchLimits& limits) { m_limits = limits; }

    // What it shows, for its callers and tests.
    const std::string& LocationURL() const { return m_location; }
    const std::string& LocationName() const { return m_title; }
    LONG ReadyState() const { return m_readyState; }
    bool Busy() const { return m_readyState == READYSTATE_LOADING; }
    int ScrollY() const { return m_scroll; }
    int DocumentHeight() const { return m_docHeight; }
    bool OverLink() const { return m_overLink; }
    HWND Window() const { return m_hWnd; }
    // The top of the element with that id (or an anchor with that name) in page pixels; -1 when
    // there is none.
    int AnchorTop(const std::string& name) const;
    // The box of that element in page pixels; false when there is none.
    bool ElementRect(const std::string& name, RECT& out) const;
    // Scrolls so that page row y is at the top (clamped to the page).
    void ScrollTo(int y);

private:
    static LRESULT ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    HRESULT InvokeMethod(DISPID id, const std::vector<CDispValue>& args, CDispValue* result);
    bool FireBeforeNavigate(const std::string& url);
    void Fire(DISPID id, std::vector<CDispValue> args);
    void StartNavigation(const std::string& url);
    void ShowLocalPage(const std::string& url);
    void ShowPage(const std::string& bytes, const std::string& contentType, const std::string& url);
    void ShowFailure(const std::string& url, LONG status);
    void OnFetched(unsigned serial);
    void FollowLink(const std::string& href, const std::string& target);
    void CloseRequested();
    void Layout();
    void Paint();
    void OnMouseMove(int x, int y);
    void OnButton(bool down, int x, int y);
    void OnScroll(UINT request);
    bool OnKey(UINT vk);
    int ClientHeight() const;

    HWND m_hWnd = nullptr;
    CHtmlContainer m_container;
    litehtml::document::ptr m_document;
    CPageFetcher m_fetcher;
    CFetchLimits m_limits;
    HostedEventSink m_sink;
    std::string m_location;  // GBK, as shown
    std::string m_title;     // GBK
    std::string m_loading;   // the address being fetched
    unsigned m_fetchSerial = 0;
    LONG m_readyState = READYSTATE_UNINITIALIZED;
    int m_scroll = 0;
    int m_docHeight = 0;
    int m_layoutWidth = -1;
    bool m_overLink = false;
    bool m_parsing = false;  // the title litehtml reports while a page is built is kept, not fired
    std::string m_clickHref;  // the link litehtml reported during a button release
    std::string m_clickTarget;
    bool m_clicked = false;
};
