#pragma once
// CDlgWinFail: the exchange panel, a hidden popup of the frame with the exchange dialog's
// background ("ExchangeWnd.bmp") and room for its three buttons. The frame keeps its image
// current when it lays out its children and hides it on a right click of the table; its commands
// 189 (shop page), 190 (exchange dialog) and 191 (second shop page) go to the frame. UI thread
// only.

#include "client/windows/WindowSeams.h"
#include "host/afx/afxwin.h"
#include "uikit/skin/SkinButton.h"

#include <functional>

class CTheme;

class CDlgWinFail : public CWnd, public IWindowSeams {
public:
    static constexpr UINT kShopId = 189;
    static constexpr UINT kExchangeId = 190;
    static constexpr UINT kShopListId = 191;
    static constexpr UINT kClassStyle = 0x800;

    using CommandSink = std::function<void(UINT command)>;
    explicit CDlgWinFail(CWnd* frame);
    ~CDlgWinFail() override;

    // The hidden popup owned by the frame, named "ExchangeWnd"; FALSE (logged) on failure.
    BOOL CreatePopup();
    // Copies the background into the memory image through the theme's scratch context.
    void Redraw(int unused = 0);
    void SetCommandSink(CommandSink sink) { m_sink = std::move(sink); }
    std::vector<std::string> MissingConnections() const override { return MissingOf({{"commands", bool(m_sink)}}); }
    void SetTheme(CTheme* theme) { m_pTheme = theme; }
    HDC GetImageDC() const { return m_hMemDC; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    CTheme* Theme() const;
    void FreeImage();

    CWnd* m_pFrame;
    CSkinButton m_buttons[3];
    HDC m_hMemDC = nullptr;
    HBITMAP m_hMemBitmap = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    CTheme* m_pTheme = nullptr;
    CommandSink m_sink;
};
