// The balloon's geometry: wrapping and measuring its text, where its body goes and which edge its
// tail leaves from.

#include "client/windows/BalloonTip.h"

#include "host/base/gbk.h"
#include "host/gdi/text.h"

namespace {

int DcWidth(const std::string& text, void* context)
{
    SIZE size{};
    GetTextExtentPoint32(static_cast<HDC>(context), text.c_str(), int(text.size()), &size);
    return int(size.cx);
}

// Byte length of the character at i: a lead byte takes its trail byte along.
size_t CharLength(const std::string& text, size_t i)
{
    if (i + 1 < text.size() && IsDBCSLeadByte(BYTE(text[i])) && text[i + 1] != 0)
        return 2;
    return 1;
}

} // namespace

std::vector<std::string> WrapBalloonText(const std::string& text, int maxWidth,
                                         int (*width)(const std::string&, void*), void* context)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size();) {
        const size_t n = CharLength(text, i);
        const std::string ch = text.substr(i, n);
        i += n;
        if (ch == "\r")
            continue;
        if (ch == "\n") {
            lines.push_back(line);
            line.clear();
            continue;
        }
        if (!line.empty() && width(line + ch, context) > maxWidth) {
            lines.push_back(line);
            line.clear();
        }
        line += ch;
    }
    if (!line.empty() || lines.empty())
        lines.push_back(line);
    return lines;
}

std::vector<std::string> WrapBalloonText(HDC dc, const std::string& text, int maxWidth)
{
    return WrapBalloonText(text, maxWidth, DcWidth, dc);
}

SIZE MeasureBalloon(HDC dc, const std::string& text, const BalloonMetrics& m, std::vector<std::string>* lines)
{
    SIZE unit{};
    GetTextExtentPoint32(dc, "a", 1, &unit);
    const int textHeight = int(unit.cy);
    *lines = WrapBalloonText(dc, text, m.maxWidth - 2 * m.marginX);
    // Wrapped lines are measured as drawn, so a line of wide characters is never cut off.
    int widest = 0;
    for (const std::string& line : *lines) {
        const int w = DcWidth(line, dc);
        widest = w > widest ? w : widest;
    }
    SIZE body{};
    if (lines->size() == 1) {
        body.cx = widest <= m.minWidth - 2 * m.marginX ? m.minWidth : widest + 2 * m.marginX;
        body.cy = textHeight + 2 * m.marginY;
    } else {
        body.cx = widest + 2 * m.marginX;
        body.cy = (textHeight + m.lineSpacing) * int(lines->size()) + 2 * m.marginY;
        if (body.cx < m.minWidth)
            body.cx = m.minWidth;
        if (m.maxHeight >= 0 && body.cy > m.maxHeight)
            body.cy = m.maxHeight;
    }
    if (body.cy < m.minHeight)
        body.cy = m.minHeight;
    return body;
}

POINT BalloonBodyOrigin(POINT reference, SIZE body, int mode)
{
    POINT p = reference;
    if (mode == 1 || mode == 3)
        p.x = reference.x - body.cx + 1;
    if (mode == 2 || mode == 3)
        p.y = reference.y - body.cy + 1;
    return p;
}

int BalloonPlacementOf(const RECT& body, POINT tail)
{
    const LONG right = body.right - 1, bottom = body.bottom - 1;
    const bool above = tail.y < body.top, below = tail.y > bottom;
    const LONG dv = above ? body.top - tail.y : tail.y - bottom;
    if (tail.x < body.left) {
        const LONG dh = body.left - tail.x;
        if (above)
            return dv < dh ? BALLOON_LEFT_TOP : BALLOON_TOP_LEFT;
        if (below)
            return dv < dh ? BALLOON_LEFT_BOTTOM : BALLOON_BOTTOM_LEFT;
        return BALLOON_LEFT;
    }
    if (tail.x > right) {
        const LONG dh = tail.x - right;
        if (above)
            return dv < dh ? BALLOON_RIGHT_TOP : BALLOON_TOP_RIGHT;
        if (below)
            return dv < dh ? BALLOON_RIGHT_BOTTOM : BALLOON_BOTTOM_RIGHT;
        return BALLOON_RIGHT;
    }
    // Within the body's width: the edge nearer to the point (a point inside points down).
    return above ? BALLOON_TOP : BALLOON_BOTTOM;
}

void BalloonTailTriangle(const RECT& body, POINT tail, int placement, int baseWidth, int offset, POINT out[3])
{
    const LONG w = body.right - body.left, h = body.bottom - body.top;
    const LONG top = body.top + 1, bottom = body.bottom - 2, left = body.left + 1, right = body.right - 2;
    // Along the edge: where the base starts for the near, middle and far corner.
    auto along = [&](LONG start, LONG length, int which) -> LONG {
        if (which == 0)
            return start + offset;
        if (which == 1)
            return start + length / 2 - baseWidth / 2 + offset;
        return start + length - 1 - offset - baseWidth;
    };
    out[0] = tail;
    const int edge = placement / 3, which = placement % 3;
    LONG a = 0;
    switch (edge) {
    case 0:  // top, left to right
        a = along(body.left, w, which);
        out[1] = POINT{a, top};
        out[2] = POINT{a + baseWidth, top};
        break;
    case 1:  // left, top to bottom
        a = along(body.top, h, which);
        out[1] = POINT{left, a};
        out[2] = POINT{left, a + baseWidth};
        break;
    case 2:  // bottom, left to right
        a = along(body.left, w, which);
        out[1] = POINT{a, bottom};
        out[2] = POINT{a + baseWidth, bottom};
        break;
    default:  // right, top to bottom
        a = along(body.top, h, which);
        out[1] = POINT{right, a};
        out[2] = POINT{right, a + baseWidth};
        break;
    }
}
