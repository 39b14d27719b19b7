/*
 * Draws a label's text unit by unit and notes the rectangle and target of the links it puts on
 * screen. The hit test looks the pointer up in those records; a match sets the over-link state,
 * shows the hand and captures the mouse, and later mouse messages act on that state until the
 * pointer leaves or the capture is lost. A change of text, font or size clears the records, so
 * links answer again only after the next paint.
 */
#include "uikit/skin/HyperLinkStatic.h"

#include "host/gdi/gdi.h"
#include "host/gdi/icon.h"
#include "host/gdi/text.h"
#include "host/kernel/resource.h"
#include "host/user/cursor.h"
#include "platform/log/LogFile.h"
#include "uikit/richtext/HtmlTextRenderer.h"
#include "uikit/skin/HyperLinkText.h"

#include <algorithm>
#include <cstring>

namespace {

CHyperLinkStatic::LinkOpener g_opener;  // UI thread only

constexpr int kCursorSize = 32;
// 32 * 32 bits / 8 = 128 bytes for one plane, so a usable resource holds at least 256 bytes.
constexpr size_t kCursorPlane = kCursorSize * kCursorSize / 8;

}  // namespace

CHyperLinkStatic::CHyperLinkStatic() = default;

CHyperLinkStatic::~CHyperLinkStatic()
{
    // Leaving the link puts the earlier cursor back, so the hand is no longer showing when it is
    // destroyed.
    DropLinks();
    if (m_hHand)
        DestroyCursor(m_hHand);
}

void CHyperLinkStatic::SetColors(COLORREF text, COLORREF link)
{
    m_crText = text;
    m_crLink = link;
}

CHyperLinkStatic::LinkOpener CHyperLinkStatic::SetLinkOpener(LinkOpener opener)
{
    // One opener serves all labels; the old one is handed back so that a caller can restore it
    // later.
    LinkOpener previous = std::move(g_opener);
    g_opener = std::move(opener);
    return previous;
}

HCURSOR CHyperLinkStatic::LoadHandCursor(HMODULE module)
{
    LPCSTR name = MAKEINTRESOURCE(kHandCursorId);
    HRSRC found = FindResource(module, name, kHandCursorType);
    const BYTE* data = found ? static_cast<const BYTE*>(LockResource(LoadResource(module, found))) : nullptr;
    const DWORD size = found ? SizeofResource(module, found) : 0;
    if (!data || size < 2 * kCursorPlane) {
        TheLog().Printf("【CHyperLinkStatic::LoadHandCursor】no hand cursor (resource %u, %u bytes)", kHandCursorId, size);
        return nullptr;
    }
    // A monochrome cursor's mask bitmap holds the AND plane above the XOR plane.
    BYTE planes[2 * kCursorPlane];
    // The resource has the XOR plane first, so bytes 128 to 255 are copied to the front and bytes
    // 0 to 127 behind them.
    std::memcpy(planes, data + kCursorPlane, kCursorPlane);
    std::memcpy(planes + kCursorPlane, data, kCursorPlane);
    HBITMAP mask = CreateBitmap(kCursorSize, 2 * kCursorSize, 1, 1, planes);
    if (!mask)
        return nullptr;
    // FALSE makes it a cursor rather than an icon, so the hot spot (6, 0) counts. Without a colour
    // bitmap the mask has to be double height, 32 x 64.
    ICONINFO info{FALSE, 6, 0, mask, nullptr};
    HCURSOR cursor = CreateIconIndirect(&info);
    // CreateIconIndirect copies the bitmap, so the mask is still ours to delete, whether or not
    // the call succeeded.
    DeleteObject(mask);
    return cursor;
}

// The parent's font comes first and the label's own is only the fallback. Null when neither has
// one; Paint then keeps the font already in the DC.
HFONT CHyperLinkStatic::TextFont() const
{
    HWND parent = ::GetParent(m_hWnd);
    HFONT font = parent ? reinterpret_cast<HFONT>(::SendMessage(parent, WM_GETFONT, 0, 0)) : nullptr;
    return font ? font : reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
}

void CHyperLinkStatic::Paint(HDC dc)
{
    char buffer[kMaxText + 1];
    const int length = ::GetWindowText(m_hWnd, buffer, sizeof(buffer));
    // The load is tied to the rebuild flag, so after a failure it is tried again only after the
    // next text, font or size change, not on every paint.
    if (m_bRebuild && !m_hHand)
        m_hHand = LoadHandCursor(AfxGetResourceHandle());
    std::vector<LinkRecord> links;
    if (length > 0) {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        HFONT font = TextFont();
        HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
        const int oldMode = ::SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColour = ::GetTextColor(dc);
        TEXTMETRIC tm{};
        ::GetTextMetrics(dc, &tm);
        const int height = tm.tmHeight;
        HBRUSH linkBrush = ::CreateSolidBrush(m_crLink);
        int x = 0;
        int y = 0;
        for (const CHyperTextUnit& unit : SplitHyperText(std::string_view(buffer, size_t(length)))) {
            if (unit.kind == CHyperTextUnit::kBreak) {
                // Lines are height + 2 apart. With a height of 12 and a client bottom of 26 the
                // second line starts at 14 and ends at 26, which fits; a third at 28 would not.
                y += height + 2;
                x = 0;
                continue;
            }
            SIZE size{};
            ::GetTextExtentPoint32(dc, buffer + unit.start, int(unit.length), &size);
            // A line fits when its text does: the 2-pixel gap belongs between lines, so a label
            // exactly one line tall still shows its line.
            if (y + height > client.bottom)
                break;
            // A unit wider than the whole line stays where it is rather than leave a line empty.
            if (x > 0 && x + size.cx > client.right) {
                y += height + 2;
                x = 0;
                if (y + height > client.bottom)
                    break;
            }
            const bool link = unit.kind == CHyperTextUnit::kLink;
            ::SetTextColor(dc, link ? m_crLink : m_crText);
            ::TextOut(dc, x, y, buffer + unit.start, int(unit.length));
            if (link) {
                RECT underline{x, y + height, x + size.cx, y + height + 1};
                ::FillRect(dc, &underline, linkBrush);
                // Links past the limit are still drawn and underlined but get no record, so they
                // do not react to the pointer.
                if (links.size() < kMaxLinks) {
                    LinkRecord record{{x, y, x + size.cx, y + height + 2}, {}};
                    // The record starts zeroed and at most 255 bytes go in, so the last of the 256
                    // stays as the terminator.
                    std::memcpy(record.szTarget, unit.target.data(), std::min(unit.target.size(), kHyperMaxTarget));
                    links.push_back(record);
                }
            }
            x += size.cx;
        }
        ::DeleteObject(linkBrush);
        ::SetTextColor(dc, oldColour);
        ::SetBkMode(dc, oldMode);
        if (oldFont)
            ::SelectObject(dc, oldFont);
    }
    // Records follow what is on screen; a pointer over a link that is gone leaves it.
    m_links = std::move(links);
    if (m_bOverLink && size_t(m_nCurrent) >= m_links.size())
        LeaveLink(true);
    m_bRebuild = FALSE;
}

LRESULT CHyperLinkStatic::OnHitTest(WPARAM wParam, LPARAM lParam)
{
    const LRESULT hit = CStatic::WindowProc(WM_NCHITTEST, wParam, lParam);
    // Once over a link the records are not searched again; OnMouseMove decides when the pointer
    // has left.
    if (m_bOverLink)
        return HTCLIENT;
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(m_hWnd, &point);
    for (size_t i = 0; i < m_links.size(); ++i) {
        if (!PtInRect(&m_links[i].rect, point))
            continue;
        // The capture taken below keeps mouse moves coming after the pointer leaves the label,
        // which is how OnMouseMove can notice it.
        m_bOverLink = TRUE;
        m_nCurrent = int(i);
        if (m_hHand) {
            m_hPrevious = ::SetCursor(m_hHand);
            m_bHandShown = TRUE;
        }
        ::SetCapture(m_hWnd);
        // The label answers for the point itself, so the cursor request comes here, not to the
        // window beneath that would put its own cursor back.
        return HTCLIENT;
    }
    return hit;
}

void CHyperLinkStatic::OnMouseMove(POINT point)
{
    // An index of -1 turns into a huge size_t, so the one bound check covers both no link and a
    // stale index.
    if (size_t(m_nCurrent) >= m_links.size() || !PtInRect(&m_links[size_t(m_nCurrent)].rect, point))
        LeaveLink(true);
}

// Undoes what OnHitTest set up. Pass false when the capture is already being taken away, true when
// this label must give it up itself.
void CHyperLinkStatic::LeaveLink(bool release)
{
    if (!m_bOverLink)
        return;
    m_bOverLink = FALSE;  // first: releasing the capture comes back here
    m_nCurrent = -1;
    if (m_bHandShown)
        ::SetCursor(m_hPrevious);
    m_bHandShown = FALSE;
    m_hPrevious = nullptr;
    if (release && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CHyperLinkStatic::OpenCurrentLink()
{
    if (size_t(m_nCurrent) >= m_links.size())
        return;
    // Copied: the opener may pump messages that repaint and rebuild the records.
    const std::string address = HyperLinkAddress(m_links[size_t(m_nCurrent)].szTarget);
    const bool opened = g_opener ? g_opener(address) : CHtmlTextRenderer::OpenWithDesktop(address);
    if (!opened)
        TheLog().Printf("【CHyperLinkStatic::OpenCurrentLink】could not open %s", address.c_str());
}

void CHyperLinkStatic::DropLinks()
{
    LeaveLink(true);
    m_links.clear();
}

LRESULT CHyperLinkStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        if (dc)
            Paint(dc);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_NCHITTEST:
        return OnHitTest(wParam, lParam);
    case WM_SETCURSOR:
        if (m_bOverLink && m_hHand) {
            ::SetCursor(m_hHand);
            return TRUE;
        }
        break;
    case WM_MOUSEMOVE:
        if (m_bOverLink) {
            OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        if (m_bOverLink) {
            OpenCurrentLink();
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        LeaveLink(false);
        break;
    case WM_SETTEXT:
    case WM_SETFONT:
    case WM_SIZE: {
        // The base goes first, so that the new text or size is in place before the repaint is
        // requested.
        const LRESULT result = CStatic::WindowProc(message, wParam, lParam);
        // The old records no longer match the text; the next paint makes new ones.
        DropLinks();
        m_bRebuild = TRUE;
        RepaintBeneath();
        return result;
    }
    case WM_DESTROY:
        DropLinks();
        break;
    default:
        break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

// The label draws no background: what lies beneath is painted again before the new text.
void CHyperLinkStatic::RepaintBeneath()
{
    HWND parent = ::GetParent(m_hWnd);
    RECT r{};
    ::GetWindowRect(m_hWnd, &r);
    // GetWindowRect gives screen coordinates, while InvalidateRect wants the parent's client
    // coordinates. Mapping two points converts the rectangle's two corners.
    if (parent) {
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&r), 2);
        ::InvalidateRect(parent, &r, TRUE);
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}
