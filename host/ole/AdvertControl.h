#pragma once
// The built-in advert pane, the component under the advert control's class id: shows the page it
// was given (a local page's title and its address); a click opens an http or https page in the
// desktop's browser through the program's one opener (host/kernel/desktopopen.h). Navigate
// (method 9) may come from any thread: the page is swapped under the control's lock and the
// window is asked to repaint through its queue.

#include "host/ole/HostedControl.h"

#include <mutex>
#include <string>

class CAdvertControl final : public IHostedControl {
public:
    ~CAdvertControl() override;
    HWND CreateControlWindow(DWORD style, const RECT& rect, HWND parent, UINT id) override;
    HRESULT Invoke(DISPID id, WORD flags, const std::vector<CDispValue>& args, CDispValue* result) override;

    // The page shown and its title (empty when the page has none or is not local).
    std::string Page() const;
    std::string Title() const;
    HWND Window() const { return m_hWnd; }

private:
    static LRESULT PaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Show(const std::string& page);
    void Paint();

    HWND m_hWnd = nullptr;  // set and cleared on the UI thread
    HFONT m_font = nullptr;
    mutable std::mutex m_lock;  // guards m_page, m_title, m_requested, m_values
    std::string m_page;
    std::string m_title;
    std::string m_requested;  // the page of method 13, shown by an empty Navigate
    LONG m_values[16] = {};
};
