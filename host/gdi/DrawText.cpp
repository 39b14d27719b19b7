// DrawText: lines, word breaks, tabs, '&' prefixes, ellipses and alignment in a rectangle.
#include "host/gdi/DeviceContext.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"

#include "host/base/gbk.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Bytes of the character at t[i]: at least one, so every loop over the text advances even over
// a NUL byte of a counted text, and never past the end.
size_t CharStep(const std::string& t, size_t i)
{
    int n = GbkCharLength(t.c_str() + i);
    size_t step = n < 1 ? 1 : size_t(n);
    return i + step > t.size() ? (i < t.size() ? t.size() - i : 1) : step;
}

struct CTextLine {
    std::string text;
    int underline = -1;  // byte offset of the prefixed character, -1 for none
};

class CTextLayout {
public:
    CTextLayout(HDC dc, UINT format) : m_dc(dc), m_format(format)
    {
        GetTextMetrics(dc, &m_tm);
        int tabChars = (format & DT_TABSTOP) ? int((format >> 8) & 0xFF) : 8;
        m_tabWidth = (tabChars == 0 ? 8 : tabChars) * (m_tm.tmAveCharWidth > 0 ? m_tm.tmAveCharWidth : 8);
    }

    int Extent(const std::string& s) const { return Walk(s, nullptr, 0, 0); }

    // Draws s at (x, y) when draw is set; returns its width. Tabs jump to the next tab stop.
    int Walk(const std::string& s, const RECT* clip, int x, int y, bool draw = false) const
    {
        bool tabs = (m_format & DT_EXPANDTABS) != 0;
        int pos = 0;
        size_t start = 0;
        while (start <= s.size()) {
            size_t tab = tabs ? s.find('\t', start) : std::string::npos;
            size_t end = tab == std::string::npos ? s.size() : tab;
            SIZE size{0, 0};
            GetTextExtentPoint32(m_dc, s.data() + start, int(end - start), &size);
            if (draw && end > start)
                ExtTextOut(m_dc, x + pos, y, clip != nullptr ? ETO_CLIPPED : 0, clip, s.data() + start,
                           UINT(end - start), nullptr);
            pos += size.cx;
            if (tab == std::string::npos)
                break;
            pos = (pos / m_tabWidth + 1) * m_tabWidth;
            start = tab + 1;
        }
        return pos;
    }

    const TEXTMETRIC& Metrics() const { return m_tm; }

private:
    HDC m_dc;
    UINT m_format;
    TEXTMETRIC m_tm{};
    int m_tabWidth = 64;
};

// Removes '&' prefixes: "&x" shows x underlined, "&&" shows one '&'.
CTextLine StripPrefixes(const std::string& in)
{
    CTextLine line;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '&' && i + 1 < in.size()) {
            ++i;
            if (in[i] != '&')
                line.underline = int(line.text.size());
        }
        size_t n = CharStep(in, i);
        line.text.append(in, i, n);
        i += n - 1;
    }
    return line;
}

std::vector<CTextLine> SplitParagraphs(const CTextLine& all, bool singleLine)
{
    std::vector<CTextLine> lines(1);
    const std::string& t = all.text;
    for (size_t i = 0; i < t.size(); ++i) {
        if (!singleLine && (t[i] == '\r' || t[i] == '\n')) {
            if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n')
                ++i;
            lines.emplace_back();
            continue;
        }
        if (int(i) == all.underline)
            lines.back().underline = int(lines.back().text.size());
        lines.back().text += t[i];
    }
    return lines;
}

// Breaks one paragraph into lines no wider than width where the text allows: after spaces and
// around double-byte characters; a longer word stays whole unless edit-control breaking is on.
void WrapParagraph(const CTextLayout& layout, const CTextLine& para, int width, bool breakWords,
                   std::vector<CTextLine>& out)
{
    const std::string& t = para.text;
    size_t lineStart = 0;
    while (true) {
        size_t lastBreak = std::string::npos, i = lineStart, fitEnd = lineStart;
        while (i < t.size()) {
            size_t n = CharStep(t, i);
            bool wide = n == 2;
            if (wide && i > lineStart)
                lastBreak = i;  // break before a double-byte character
            size_t next = i + n;
            if (layout.Extent(t.substr(lineStart, next - lineStart)) > width && t[i] != ' ') {
                break;
            }
            fitEnd = next;
            if (t[i] == ' ' || wide)
                lastBreak = next;
            i = next;
        }
        if (i >= t.size()) {
            out.push_back(CTextLine{t.substr(lineStart), -1});
            break;
        }
        size_t cut = lastBreak != std::string::npos && lastBreak > lineStart ? lastBreak : std::string::npos;
        if (cut == std::string::npos) {
            if (breakWords)
                cut = fitEnd > lineStart ? fitEnd : lineStart + CharStep(t, lineStart);
            else {
                // No break inside the word: it runs to the next space or double-byte character.
                cut = i;
                while (cut < t.size() && t[cut] != ' ' && CharStep(t, cut) == 1)
                    ++cut;
                if (cut == lineStart)
                    cut += CharStep(t, cut);
            }
        }
        std::string piece = t.substr(lineStart, cut - lineStart);
        while (!piece.empty() && piece.back() == ' ')
            piece.pop_back();
        out.push_back(CTextLine{piece, -1});
        lineStart = cut;
        while (lineStart < t.size() && t[lineStart] == ' ')
            ++lineStart;
        if (lineStart >= t.size())
            break;
    }
    // The prefix underline stays with the line that holds its byte.
    if (para.underline < 0)
        return;
    size_t offset = 0;
    size_t first = out.size();
    for (size_t k = 0; k < out.size(); ++k) {
        size_t found = t.find(out[k].text, offset);
        if (found == std::string::npos)
            continue;
        if (size_t(para.underline) >= found && size_t(para.underline) < found + out[k].text.size() && first > k)
            out[k].underline = int(size_t(para.underline) - found), first = k;
        offset = found + out[k].text.size();
    }
}

void AddEllipsis(const CTextLayout& layout, CTextLine& line, int width)
{
    if (layout.Extent(line.text) <= width)
        return;
    int dots = layout.Extent("...");
    std::string t = line.text;
    while (!t.empty()) {
        size_t keep = GbkFitLength(t.c_str(), t.size() - 1);
        t.resize(keep);
        if (layout.Extent(t) + dots <= width)
            break;
    }
    if (line.underline >= int(t.size()))
        line.underline = -1;
    line.text = t + "...";
}

}  // namespace

int DrawText(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format)
{
    // A count of 0 is nothing to draw or measure: the rectangle stays as it is, even for
    // DT_CALCRECT. A null text of unknown length (-1) reads as an empty string.
    if (DCOf(dc) == nullptr || rect == nullptr || length == 0 || (text == nullptr && length > 0))
        return 0;
    int n = length < 0 ? (text != nullptr ? int(std::strlen(text)) : 0) : length;
    std::string raw(text != nullptr ? text : "", size_t(n));
    CTextLayout layout(dc, format);
    const TEXTMETRIC& tm = layout.Metrics();
    int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    bool single = (format & DT_SINGLELINE) != 0;
    if (n == 0) {
        // An empty string still measures one line: labels keep their height. The rectangle it
        // computes has no width, and a line's height only on a single line.
        if (format & DT_CALCRECT) {
            rect->right = rect->left;
            rect->bottom = rect->top + (single ? lineHeight : 0);
        }
        return lineHeight;
    }
    CTextLine all = (format & DT_NOPREFIX) ? CTextLine{raw, -1} : StripPrefixes(raw);
    std::vector<CTextLine> paragraphs = SplitParagraphs(all, single);
    int width = rect->right - rect->left;
    std::vector<CTextLine> lines;
    for (const CTextLine& p : paragraphs) {
        if ((format & DT_WORDBREAK) && !single)
            WrapParagraph(layout, p, width, (format & DT_EDITCONTROL) != 0, lines);
        else
            lines.push_back(p);
    }
    if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))
        for (CTextLine& l : lines)
            AddEllipsis(layout, l, width);
    int total = int(lines.size()) * lineHeight;
    int maxWidth = 0;
    for (const CTextLine& l : lines)
        maxWidth = std::max(maxWidth, layout.Extent(l.text));
    int y = rect->top;
    if (single && (format & DT_VCENTER))
        y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        y = rect->bottom - lineHeight;
    if (format & DT_CALCRECT) {
        rect->right = rect->left + maxWidth;
        rect->bottom = rect->top + total;
        return total;
    }
    UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
    bool showPrefix = (format & DT_HIDEPREFIX) == 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const CTextLine& l = lines[k];
        int w = layout.Extent(l.text);
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (width - w) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - w;
        int top = y + int(k) * lineHeight;
        layout.Walk(l.text, clip, x, top, true);
        if (showPrefix && l.underline >= 0) {
            int ux = x + layout.Extent(l.text.substr(0, size_t(l.underline)));
            int uw = layout.Extent(l.text.substr(size_t(l.underline), CharStep(l.text, size_t(l.underline))));
            RECT line{ux, top + tm.tmAscent + 1, ux + uw, top + tm.tmAscent + 2};
            if (clip != nullptr)
                line = RECT{std::max(line.left, clip->left), line.top, std::min(line.right, clip->right), line.bottom};
            HBRUSH brush = CreateSolidBrush(GetTextColor(dc));
            FillRect(dc, &line, brush);
            DeleteObject(brush);
        }
    }
    SetTextAlign(dc, oldAlign);
    if (single && (format & (DT_VCENTER | DT_BOTTOM)))
        return y + lineHeight - rect->top;
    return total;
}
