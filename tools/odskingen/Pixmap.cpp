/*
 * Shapes are drawn by testing pixels one at a time and overwriting those that belong, with no
 * blending, so where two shapes overlap the later call wins. The drawing methods store pixels
 * through Set, which drops anything outside the picture, so a shape may run past the borders. Bmp
 * and Cursor read the finished picture back through At and append it to a byte string after
 * little-endian headers. Both emit rows bottom first, while the pixel array is kept top row first.
 */
#include "tools/odskingen/Pixmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace odskin {

namespace {

// Low byte first, as BMP and cursor files require whatever the host's byte order; bits above the
// sixteenth are dropped.
void PutU16(std::string& out, unsigned value)
{
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

void PutU32(std::string& out, unsigned value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// The 40-byte BITMAPINFOHEADER shared by both formats. A positive height tells readers that the
// rows come bottom first, so callers must write them that way.
void PutInfoHeader(std::string& out, int width, int height, int bits, unsigned imageSize)
{
    PutU32(out, 40);
    PutU32(out, unsigned(width));
    PutU32(out, unsigned(height));
    PutU16(out, 1);
    PutU16(out, unsigned(bits));
    PutU32(out, 0);
    PutU32(out, imageSize);
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
}

int Channel(Rgb c, int shift)
{
    return int((c >> shift) & 0xFF);
}

// Distance from (px, py) to the segment (x0, y0)-(x1, y1).
double SegmentDistance(double px, double py, double x0, double y0, double x1, double y1)
{
    double dx = x1 - x0, dy = y1 - y0;
    // This is the squared length. Dividing the dot product by it gives the position along the
    // segment as 0 to 1, and the clamp makes points beyond an end measure to that end. A
    // zero-length segment skips the division and measures to its start.
    double length = dx * dx + dy * dy;
    double t = length > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / length, 0.0, 1.0) : 0.0;
    double ex = x0 + t * dx - px, ey = y0 + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

// Each channel is weighted separately and rounded down: 100 toward 200 at t = 64 gives (100 * 192
// + 200 * 64) / 256 = 125. Keep t within 0 to 256, because MakeRgb masks channels rather than
// clamping them.
Rgb Mix(Rgb a, Rgb b, int t)
{
    auto mix = [&](int shift) { return (Channel(a, shift) * (256 - t) + Channel(b, shift) * t) / 256; };
    return MakeRgb(mix(16), mix(8), mix(0));
}

Rgb Shade(Rgb c, int amount)
{
    return amount >= 0 ? Mix(c, 0xFFFFFF, amount) : Mix(c, 0x000000, -amount);
}

std::string ColorText(Rgb c)
{
    char text[32];
    std::snprintf(text, sizeof(text), "#%d#%d#%d", Channel(c, 16), Channel(c, 8), Channel(c, 0));
    return text;
}

CPixmap::CPixmap(int width, int height, Rgb fill)
    : m_width(width), m_height(height), m_pixels(size_t(width) * size_t(height), fill)
{
}

// Outside the picture reads as the key, so callers see the surroundings as left-out pixels.
Rgb CPixmap::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return kKey;
    return m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
}

void CPixmap::Set(int x, int y, Rgb c)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    m_pixels[size_t(y) * size_t(m_width) + size_t(x)] = c;
}

void CPixmap::Fill(int x, int y, int w, int h, Rgb c)
{
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            Set(col, row, c);
}

void CPixmap::Frame(int x, int y, int w, int h, Rgb c)
{
    Fill(x, y, w, 1, c);
    Fill(x, y + h - 1, w, 1, c);
    Fill(x, y, 1, h, c);
    Fill(x + w - 1, y, 1, h, c);
}

void CPixmap::Gradient(int x, int y, int w, int h, Rgb from, Rgb to, bool vertical)
{
    // One less than the extent, so the last line gets exactly t = 256 and reaches the end colour:
    // with h = 24, row 23 gives 23 * 256 / 23. The minimum of 1 keeps a single line from dividing
    // by zero.
    int steps = std::max(1, (vertical ? h : w) - 1);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            Set(x + col, y + row, Mix(from, to, (vertical ? row : col) * 256 / steps));
}

// Whether (col, row) of a w x h box lies outside its rounded corners.
static bool OutsideCorner(int col, int row, int w, int h, int radius)
{
    // The nearest corner centre, or the pixel's own coordinate along the straight parts, where the
    // difference becomes 0. With radius 4, pixel (2, 0) has 4 + 16 = 20 against 4.35 squared,
    // about 18.9, and is outside; (3, 0) has 17 and stays.
    int cx = col < radius ? radius : (col >= w - radius ? w - radius - 1 : col);
    int cy = row < radius ? radius : (row >= h - radius ? h - radius - 1 : row);
    double dx = col - cx, dy = row - cy;
    return dx * dx + dy * dy > (radius + 0.35) * (radius + 0.35);
}

void CPixmap::CutCorners(int x, int y, int w, int h, int radius, Rgb c)
{
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            if (OutsideCorner(col, row, w, h, radius))
                Set(x + col, y + row, c);
}

// An edge pixel is one inside the shape with a direct neighbour outside it. Sharing OutsideCorner
// with CutCorners makes the outline follow the cut exactly when both get the same box and radius.
void CPixmap::RoundFrame(int x, int y, int w, int h, int radius, Rgb c)
{
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            if (OutsideCorner(col, row, w, h, radius))
                continue;
            bool edge = false;
            for (int d = 0; d < 4 && !edge; ++d) {
                // d = 0 to 3 tries right, left, below and above.
                int nc = col + (d == 0) - (d == 1), nr = row + (d == 2) - (d == 3);
                edge = nc < 0 || nr < 0 || nc >= w || nr >= h || OutsideCorner(nc, nr, w, h, radius);
            }
            if (edge)
                Set(x + col, y + row, c);
        }
    }
}

void CPixmap::Disc(double cx, double cy, double r, Rgb c)
{
    for (int row = int(cy - r - 1); row <= int(cy + r + 1); ++row)
        for (int col = int(cx - r - 1); col <= int(cx + r + 1); ++col) {
            // Distances are taken from pixel centres, so a centre of 6.5 with radius 6.5 fills a
            // 13-pixel box symmetrically.
            double dx = col + 0.5 - cx, dy = row + 0.5 - cy;
            if (dx * dx + dy * dy <= r * r)
                Set(col, row, c);
        }
}

void CPixmap::Ring(double cx, double cy, double r, double width, Rgb c)
{
    for (int row = int(cy - r - 1); row <= int(cy + r + 1); ++row)
        for (int col = int(cx - r - 1); col <= int(cx + r + 1); ++col) {
            double d = std::hypot(col + 0.5 - cx, row + 0.5 - cy);
            // The width is measured inward from r: r = 3.6 and width = 1.4 keep distances above
            // 2.2 and up to 3.6.
            if (d <= r && d > r - width)
                Set(col, row, c);
        }
}

void CPixmap::Triangle(int x, int y, int w, int h, Arrow dir, Rgb c)
{
    // A third of the shorter side, at least 2. A 13 x 13 box gives 4 rows, 1, 3, 5 and 7 pixels
    // wide, with along running from -2 to 1 around the centre.
    int rows = std::max(2, std::min(w, h) / 3);
    int cx = x + w / 2, cy = y + h / 2;
    for (int i = 0; i < rows; ++i) {
        int along = i - rows / 2;  // row i is i pixels from the tip and 2i + 1 wide
        for (int s = -i; s <= i; ++s) {
            switch (dir) {
            case Arrow::Up: Set(cx + s, cy + along, c); break;
            case Arrow::Down: Set(cx + s, cy - along, c); break;
            case Arrow::Left: Set(cx + along, cy + s, c); break;
            case Arrow::Right: Set(cx - along, cy + s, c); break;
            }
        }
    }
}

void CPixmap::Line(double x0, double y0, double x1, double y1, double width, Rgb c)
{
    // The box only has to contain the stroke; the distance test shapes it and gives it round ends.
    int left = int(std::min(x0, x1) - width), right = int(std::max(x0, x1) + width);
    int top = int(std::min(y0, y1) - width), bottom = int(std::max(y0, y1) + width);
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col)
            if (SegmentDistance(col + 0.5, row + 0.5, x0, y0, x1, y1) <= width / 2)
                Set(col, row, c);
}

// Key pixels are copied like any others, so they overwrite what was there.
void CPixmap::Blit(const CPixmap& from, int x, int y)
{
    for (int row = 0; row < from.Height(); ++row)
        for (int col = 0; col < from.Width(); ++col)
            Set(x + col, y + row, from.At(col, row));
}

std::string CPixmap::Bmp() const
{
    // BMP rows are padded to a multiple of 4 bytes: 13 pixels take 39 bytes, stored as 40.
    const unsigned stride = (unsigned(m_width) * 3 + 3) & ~3u;
    const unsigned imageSize = stride * unsigned(m_height);
    std::string out = "BM";
    // The pixels start after the 14-byte file header and the 40-byte info header, hence 54.
    PutU32(out, 54 + imageSize);
    PutU32(out, 0);
    PutU32(out, 54);
    PutInfoHeader(out, m_width, m_height, 24, imageSize);
    for (int row = m_height - 1; row >= 0; --row) {
        std::string line;
        for (int col = 0; col < m_width; ++col) {
            Rgb c = At(col, row);
            // BMP stores blue, green, red.
            line.push_back(char(Channel(c, 0)));
            line.push_back(char(Channel(c, 8)));
            line.push_back(char(Channel(c, 16)));
        }
        line.resize(stride, '\0');
        out += line;
    }
    return out;
}

std::string CPixmap::Cursor(int hotX, int hotY) const
{
    const unsigned pixels = unsigned(m_width * m_height) * 4;
    // One mask bit per pixel, padded to 32 bits: a width of 32 takes 4 bytes, 33 takes 8.
    const unsigned maskStride = unsigned((m_width + 31) / 32) * 4;
    const unsigned mask = maskStride * unsigned(m_height);
    std::string out;
    PutU16(out, 0);
    // Type 2 marks a cursor, for which the directory entry holds the hot spot in the two fields
    // written below.
    PutU16(out, 2);
    PutU16(out, 1);
    out.push_back(char(m_width & 0xFF));
    out.push_back(char(m_height & 0xFF));
    out.push_back(0);
    out.push_back(0);
    PutU16(out, unsigned(hotX));
    PutU16(out, unsigned(hotY));
    PutU32(out, 40 + pixels + mask);
    // The image data follows the 6-byte header and one 16-byte entry.
    PutU32(out, 22);
    // The height is doubled because the format counts the colour rows and the mask rows together.
    PutInfoHeader(out, m_width, m_height * 2, 32, pixels + mask);
    for (int row = m_height - 1; row >= 0; --row)
        for (int col = 0; col < m_width; ++col) {
            Rgb c = At(col, row);
            // The top byte is alpha: 0 for key pixels, 255 for the rest.
            PutU32(out, c == kKey ? 0u : (0xFF000000u | c));
        }
    for (int row = m_height - 1; row >= 0; --row) {
        std::string line(maskStride, '\0');
        for (int col = 0; col < m_width; ++col)
            if (At(col, row) == kKey)
                line[size_t(col / 8)] = char(line[size_t(col / 8)] | (0x80 >> (col % 8)));
        out += line;
    }
    return out;
}

}  // namespace odskin
