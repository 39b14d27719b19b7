// The edit's layout and painting: measuring, hit testing, horizontal scrolling that keeps the
// caret in view, and the four layers (background, text or password cells, selection and caret,
// border) drawn through one off-screen buffer.

#include "odctrl/controls/ODEdit.h"

#include "host/afx/PaintDC.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "odctrl/core/ODDrawSurfaces.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A DC with the control's font selected for as long as it lives; the font is made for this use
// and deleted afterwards.
class CFontInDC {
public:
    CFontInDC(HDC dc, const LOGFONT& font) : m_dc(dc), m_font(::CreateFontIndirect(&font))
    {
        m_old = m_font != nullptr ? ::SelectObject(m_dc, m_font) : nullptr;
    }
    ~CFontInDC()
    {
        if (m_old != nullptr)
            ::SelectObject(m_dc, m_old);
        if (m_font != nullptr)
            ::DeleteObject(m_font);
    }
    CFontInDC(const CFontInDC&) = delete;
    CFontInDC& operator=(const CFontInDC&) = delete;
    int Width(const char* text, int length) const
    {
        SIZE size{};
        if (length <= 0 || !::GetTextExtentPoint32(m_dc, text, length, &size))
            return 0;
        return size.cx;
    }
    int Height() const
    {
        TEXTMETRIC tm{};
        ::GetTextMetrics(m_dc, &tm);
        return tm.tmHeight;
    }

private:
    HDC m_dc;
    HFONT m_font;
    HGDIOBJ m_old = nullptr;
};

// A DC to measure with: the window's, or the screen's before the window exists.
class CMeasureDC {
public:
    explicit CMeasureDC(HWND wnd) : m_wnd(wnd), m_dc(::GetDC(wnd)) {}
    ~CMeasureDC() { ::ReleaseDC(m_wnd, m_dc); }
    CMeasureDC(const CMeasureDC&) = delete;
    CMeasureDC& operator=(const CMeasureDC&) = delete;
    HDC Get() const { return m_dc; }

private:
    HWND m_wnd;
    HDC m_dc;
};

// The width of every prefix of a text, from one measurement of the whole. Measured on its own, a
// prefix splits into the same characters as the whole text, except that one ending on the lead
// byte of a two-byte character (0x81..0xFE and a byte after it) measures that byte alone. The
// widths go into a block the caller keeps, so that measuring a long line again and again reuses
// the same memory.
class CPrefixWidths {
public:
    CPrefixWidths(HDC dc, const std::string& text, std::vector<int>& ends)
        : m_dc(dc), m_text(text), m_ends(ends), m_pairLead(text.size(), false)
    {
        m_ends.assign(text.size(), 0);
        SIZE size{};
        if (!m_ends.empty() &&
            !::GetTextExtentExPoint(dc, text.data(), int(text.size()), -1, nullptr, m_ends.data(), &size))
            std::fill(m_ends.begin(), m_ends.end(), 0);
        for (size_t i = 0; i + 1 < text.size(); ++i) {
            const auto b = static_cast<unsigned char>(text[i]);
            if (b >= 0x81 && b <= 0xFE && text[i + 1] != '\0')
                m_pairLead[i++] = true;
        }
    }
    // The width of the first n bytes.
    int Width(int n) const
    {
        if (n <= 0 || m_ends.empty())
            return 0;
        const size_t last = std::min(size_t(n), m_ends.size()) - 1;
        if (!m_pairLead[last])
            return m_ends[last];
        SIZE lone{};
        if (!::GetTextExtentPoint32(m_dc, m_text.data() + last, 1, &lone))
            return 0;
        return (last > 0 ? m_ends[last - 1] : 0) + lone.cx;
    }

private:
    HDC m_dc;
    const std::string& m_text;
    std::vector<int>& m_ends;  // the right edge of the character each byte belongs to
    std::vector<bool> m_pairLead;
};

}  // namespace

// ---- Layout ----------------------------------------------------------------------------------

RECT CODEdit::GetTextArea() const
{
    RECT r{};
    if (m_hWnd != nullptr)
        ::GetClientRect(m_hWnd, &r);
    int w[4] = {};
    m_border.GetBorderWidths(w);
    r.left += w[0];
    r.top += w[1];
    r.right -= w[2];
    r.bottom -= w[3];
    return r;
}

const std::string& CODEdit::DisplayText(std::string& masked) const
{
    if (!IsPassword())
        return m_text;
    masked.assign(m_text.size(), m_szPwdChar.value[0] != '\0' ? m_szPwdChar.value[0] : '*');
    return masked;
}

int CODEdit::GetPwdCellWidth() const
{
    if (!IsPassword() || m_nUsePwdImg.value == 0 || m_imgPwd.IsEmpty())
        return 0;
    return m_imgPwd.GetFrameSize().cx + 2 * m_nImageSpacing + m_nCaretWidth.value;
}

int CODEdit::MeasureWidth(const std::string& text, int length)
{
    CMeasureDC dc(m_hWnd);
    CFontInDC font(dc.Get(), m_font);
    return font.Width(text.data(), std::min(length, int(text.size())));
}

int CODEdit::GetCaretX()
{
    const int tail = m_nLeftMargin + m_nCaretWidth.value + 1;
    if (const int cell = GetPwdCellWidth())
        return cell * m_nCaret + tail;
    std::string masked;
    return MeasureWidth(DisplayText(masked), m_nCaret) + tail;
}

void CODEdit::ScrollToCaretForward()
{
    const RECT area = GetTextArea();
    const int w = area.right - area.left;
    const int x = GetCaretX();
    if (x - m_nOffset > w)
        m_nOffset = x - w;
    if (x < w)
        m_nOffset = 0;
}

void CODEdit::ScrollToCaretBackward()
{
    const RECT area = GetTextArea();
    const int w = area.right - area.left;
    const int x = GetCaretX();
    if (x - m_nOffset < m_nLeftMargin)
        m_nOffset = x - m_nLeftMargin;
    if (x < w)
        m_nOffset = 0;
}

// x from the text area's left edge. The first character whose right edge lies right of x takes
// the caret before it; past the last character the caret goes to the end. The line is measured
// once, so a click or a drag move costs what the line's length costs.
int CODEdit::HitTest(int x)
{
    const int length = int(m_text.size());
    const int cell = GetPwdCellWidth();
    CMeasureDC dc(m_hWnd);
    CFontInDC font(dc.Get(), m_font);
    std::string masked;
    const std::string& shown = cell != 0 ? masked : DisplayText(masked);
    const CPrefixWidths widths(dc.Get(), shown, m_byteRights);
    int k = 0;
    while (k < length) {
        const int step = static_cast<unsigned char>(m_text[size_t(k)]) >= 0x80 && k + 1 < length ? 2 : 1;
        const int right = cell != 0 ? cell * (k + step) : widths.Width(k + step);
        if (m_nLeftMargin + right - m_nOffset > x)
            return k;
        k += step;
    }
    return length;
}

// ---- Painting --------------------------------------------------------------------------------

void CODEdit::OnPaint()
{
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    CODMemDC mem(&dc, &client, FALSE);
    PaintAll(&mem);
}

void CODEdit::PaintAll(CDC* dc)
{
    RECT client{};
    GetClientRect(&client);
    const RECT area = GetTextArea();
    EraseBackground(dc, &area);
    const int saved = ::SaveDC(dc->GetSafeHdc());
    ::IntersectClipRect(dc->GetSafeHdc(), area.left, area.top, area.right, area.bottom);
    DrawClient(dc, &area);
    ::RestoreDC(dc->GetSafeHdc(), saved);
    DrawBorder(dc, &client);
}

void CODEdit::EraseBackground(CDC* dc, const RECT* rect)
{
    const BOOL enabled = IsWindowEnabled();
    CWnd* parent = GetParent();
    if (m_nBkMode.value == BK_PARENT && parent != nullptr) {
        RECT w = *rect;
        ClientToScreen(&w);
        parent->ScreenToClient(&w);
        const POINT source{w.left, w.top};
        CDC* parentDC = parent->GetDC();
        m_parentBkgnd.Draw(dc, parentDC, rect, &source);
        parent->ReleaseDC(parentDC);
        return;
    }
    if (m_nBkMode.value == BK_IMAGE && !m_imgBk.IsEmpty()) {
        m_imgBk.Draw(dc, rect, enabled ? 0 : 1);
        return;
    }
    dc->FillSolidRect(rect, enabled ? m_crBk.value : m_crDisableBk.value);
}

void CODEdit::DrawClient(CDC* dc, const RECT* rect)
{
    if (GetPwdCellWidth() != 0)
        DrawPasswordImages(dc, rect);
    else
        DrawPlainText(dc, rect);
}

void CODEdit::DrawBorder(CDC* dc, const RECT* rect)
{
    m_border.Draw(dc, rect, m_bHover ? 1 : 0);
}

void CODEdit::DrawCaret(HDC dc, int x, int top, int height)
{
    if (!m_bCaretPhase || !m_bCaretOn)
        return;
    HPEN pen = ::CreatePen(PS_SOLID, m_nCaretWidth.value, m_crCaret.value);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    const int oldRop = ::SetROP2(dc, R2_NOT);
    ::MoveToEx(dc, x, top, nullptr);
    ::LineTo(dc, x, top + height);
    ::SetROP2(dc, oldRop);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

void CODEdit::DrawPlainText(CDC* dc, const RECT* rect)
{
    HDC hdc = dc->GetSafeHdc();
    CFontInDC font(hdc, m_font);
    const int height = font.Height();
    const int y = rect->top + (rect->bottom - rect->top - height) / 2;
    const int x0 = rect->left + m_nLeftMargin - m_nOffset;
    std::string masked;
    const std::string& shown = DisplayText(masked);
    const COLORREF text = IsWindowEnabled() ? m_crText.value : m_crDisableText.value;
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, text);
    if (!HasSel()) {
        ::TextOut(hdc, x0, y, shown.data(), int(shown.size()));
    } else {
        const int start = m_nSelStart;
        const int count = std::min(std::abs(m_nSelLength), int(shown.size()) - start);
        const int xSel = x0 + font.Width(shown.data(), start);
        ::TextOut(hdc, x0, y, shown.data(), start);
        ::SetBkMode(hdc, OPAQUE);
        ::SetBkColor(hdc, m_crSelBk.value);
        ::SetTextColor(hdc, m_crSelText.value);
        ::TextOut(hdc, xSel, y, shown.data() + start, count);
        ::SetBkMode(hdc, TRANSPARENT);
        ::SetTextColor(hdc, text);
        const int xAfter = xSel + font.Width(shown.data() + start, count);
        ::TextOut(hdc, xAfter, y, shown.data() + start + count, int(shown.size()) - start - count);
    }
    DrawCaret(hdc, x0 + font.Width(shown.data(), m_nCaret), y, height);
}

void CODEdit::DrawPasswordImages(CDC* dc, const RECT* rect)
{
    const SIZE f = m_imgPwd.GetFrameSize();
    const int s = m_nImageSpacing;
    const int c = m_nCaretWidth.value;
    const int cell = c + 2 * s + f.cx;
    const int x0 = rect->left + m_nLeftMargin - m_nOffset;
    const int boxTop = rect->top + (rect->bottom - rect->top - f.cy) / 2 - 2 * s;
    const int boxBottom = boxTop + f.cy + 4 * s;
    const int count = int(m_text.size());
    auto drawCell = [&](int i) {
        const int left = x0 + cell * i;
        const RECT inner{left + c + s, boxTop + 2 * s, left + cell - s, boxBottom - 2 * s};
        m_imgPwd.Draw(dc, &inner, 0);
    };
    for (int i = 0; i < count; ++i)
        drawCell(i);
    if (HasSel()) {
        // The selection's cells exactly: from its start through its last byte.
        const int last = std::min(m_nSelStart + std::abs(m_nSelLength), count);
        for (int i = m_nSelStart; i < last; ++i) {
            const RECT box{x0 + cell * i, boxTop, x0 + cell * (i + 1), boxBottom};
            dc->FillSolidRect(&box, m_crSelBk.value);
            drawCell(i);
        }
    }
    HDC hdc = dc->GetSafeHdc();
    CFontInDC font(hdc, m_font);
    const int height = font.Height();
    DrawCaret(hdc, x0 + cell * m_nCaret, rect->top + (rect->bottom - rect->top - height) / 2, height);
}
