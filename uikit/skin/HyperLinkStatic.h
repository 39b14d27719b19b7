#pragma once
// A static label that draws its own text: wrapped by character, line breaks honoured, and web
// addresses and <A href="..."> anchors drawn as underlined links that open in the user's browser
// when clicked. Over a link the pointer becomes the hand cursor of resource 29710 ("HANDCURSOR")
// of the current resource module. The link records are rebuilt on every paint after a text change
// and are bounded. UI thread only.

#include "host/afx/afxwin.h"

#include <functional>
#include <string>
#include <vector>

class CHyperLinkStatic : public CStatic {
public:
    static constexpr UINT kHandCursorId = 29710;
    static constexpr const char* kHandCursorType = "HANDCURSOR";
    static constexpr int kMaxText = 1024;
    static constexpr size_t kMaxLinks = 128;

    struct LinkRecord {
        RECT rect;             // client coordinates
        char szTarget[256];    // the address as written in the text
    };

    CHyperLinkStatic();
    ~CHyperLinkStatic() override;

    void SetTextColor(COLORREF colour) { m_crText = colour; }
    void SetLinkColor(COLORREF colour) { m_crLink = colour; }
    // The plain text colour and the link colour at once.
    void SetColors(COLORREF text, COLORREF link);
    COLORREF GetTextColor() const { return m_crText; }
    COLORREF GetLinkColor() const { return m_crLink; }

    const std::vector<LinkRecord>& GetLinks() const { return m_links; }
    BOOL IsOverLink() const { return m_bOverLink; }
    HCURSOR GetHandCursor() const { return m_hHand; }

    // How links are opened (tests record the address); empty: the desktop's opener. Returns the
    // previous one.
    using LinkOpener = std::function<bool(const std::string& address)>;
    static LinkOpener SetLinkOpener(LinkOpener opener);

    // The hand cursor from the module's resource: 32 x 32 monochrome, XOR mask at byte 0, AND
    // mask at byte 128, hot spot (6, 0). Null (and a log line) when missing or short.
    static HCURSOR LoadHandCursor(HMODULE module);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(HDC dc);
    HFONT TextFont() const;
    LRESULT OnHitTest(WPARAM wParam, LPARAM lParam);
    void OnMouseMove(POINT point);
    void OpenCurrentLink();
    void LeaveLink(bool release);
    void DropLinks();
    void RepaintBeneath();

    COLORREF m_crText = 0;
    COLORREF m_crLink = 0xFF0000;
    BOOL m_bRebuild = TRUE;
    std::vector<LinkRecord> m_links;  // at most kMaxLinks
    HCURSOR m_hHand = nullptr;        // owned
    HCURSOR m_hPrevious = nullptr;
    BOOL m_bHandShown = FALSE;        // the hand replaced m_hPrevious
    BOOL m_bOverLink = FALSE;
    int m_nCurrent = -1;              // index into m_links while over a link
};
