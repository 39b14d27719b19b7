#pragma once
// CTipsDlg: the "温馨提示" window the server opens with a page address. A modeless dialog on the
// skinned frame of the resource module's bitmaps 29664-29673, shaped by its corners, with a bold
// centred title and a page viewer filling its client area. Each tip makes the window again at the
// tip's size; closing blanks the page and hides the window. Only web addresses are shown.

#include "client/windows/NcSkinDialog.h"
#include "host/gdi/afx/GdiObject.h"
#include "host/ole/WebBrowser2.h"
#include "platform/net/ClientServices.h"

class CTipsDlg : public CNcSkinDialog {
public:
    static constexpr UINT kTemplate = 29663;
    static constexpr UINT kFirstBitmap = 29664;
    static constexpr UINT kBrowserId = 101;
    static constexpr const char* kBlank = "about:blank";

    explicit CTipsDlg(CWnd* parent);
    ~CTipsDlg() override;

    BOOL Open(int width, int height);
    BOOL InitSkin();
    void Layout(int width, int height);
    void UpdateRegion();
    void SetTitleText(const CString& text);
    BOOL Navigate(const CString& url);
    CString GetURL() const { return m_strURL; }
    const CString& GetTitle() const { return m_strTitle; }
    const RECT& GetBrowserRect() const { return m_rcBrowser; }
    CWebBrowser2& GetBrowser() { return m_browser; }
    void DrawFrame() override;

    // Whether the window shows an address: http, https and the blank page only.
    static bool IsShowableAddress(const CString& url);

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnWindowClosingBrowser();
    BOOL LoadBitmapById(UINT id, int slot);

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnNcPaint();
    DECLARE_MESSAGE_MAP()

private:
    void Blank();

    CString m_strURL;
    CWebBrowser2 m_browser;
    CString m_strTitle = "温馨提示";
    RECT m_rcBrowser{};
    int m_nWidth = 0;
    int m_nHeight = 0;
    CFont m_titleFont;
};

// The platform's tips window on CTipsDlg; installed at start-up.
class CTipsWindow : public IKQTipsWindow {
public:
    explicit CTipsWindow(HWND parent);
    void Open(DWORD width, DWORD height) override;
    void SetTitleText(LPCSTR text) override;
    BOOL Navigate(LPCSTR url) override;
    CTipsDlg& Dialog() { return m_dialog; }

private:
    CTipsDlg m_dialog;
};

void InstallTipsWindow();
