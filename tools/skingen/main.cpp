// skingen: draws the default skin of the skinned dialogs, message boxes and wait notices and writes
// its skin file.
//
//   skingen THEME-FILE IMAGE-FOLDER
//
// THEME-FILE gets the sections [KQDLG], [KQDLG_MsgBox] and [KQDLG_Wait]; IMAGE-FOLDER (created when
// missing) the images they name: the active and inactive nine-grid backgrounds with key-coloured
// rounded corners, the caption buttons as 4-frame strips (normal, hover, pressed, disabled), the
// dialog button strip, the message-box and wait icons, and the 8 x 3 scroll-bar image.

#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/kernel/globalmem.h"
#include "tools/ToolUsage.h"
#include "uikit/images/ImageLoaders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Marks the pixels to be left out. It is compared exactly, so a pixel blended even slightly
// towards another colour no longer counts as key.
constexpr DWORD kKey = 0xFF00FF;
constexpr int kCell = 24;        // background cells: caption band and corners
constexpr int kBorder = 4;
constexpr int kTitleButton = 18;  // caption buttons are 18 x 18, 3 below the window's top
constexpr int kButtonTop = 3;
constexpr DWORD kBody = 0xEEF2F8;
constexpr DWORD kFrameLine = 0x1F3B66;

// A 32-bit top-down picture with a memory DC over it; pixels are 0x00RRGGBB.
class CCanvas {
public:
    CCanvas(int width, int height) : m_width(width), m_height(height)
    {
        void* bits = nullptr;
        m_bitmap = CreateTopDownDIBSection(width, height, 32, &bits);
        m_bits = static_cast<DWORD*>(bits);
        m_dc = CreateCompatibleDC(nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    // The bitmap is selected out of the DC first, since GDI does not delete a bitmap that is still
    // selected.
    ~CCanvas()
    {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    // The canvas owns its bitmap and DC; a copy would release both a second time.
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    // To be tested before drawing: At goes through m_bits without a null check.
    bool Ok() const { return m_bits != nullptr && m_dc != nullptr; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    HDC Dc() const { return m_dc; }
    // Rows lie one after another with no padding, so in a picture 72 wide (3, 2) is element 2 * 72
    // + 3 = 147. The coordinates are not checked; callers keep them inside the picture.
    DWORD& At(int x, int y) { return m_bits[size_t(y) * size_t(m_width) + size_t(x)]; }

    // The right and bottom bounds are exclusive. The rectangle is cut to the picture, so one that
    // is empty or lies outside draws nothing.
    void Fill(int x0, int y0, int x1, int y1, DWORD colour)
    {
        for (int y = std::max(y0, 0); y < std::min(y1, m_height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, m_width); ++x)
                At(x, y) = colour;
    }
    // Covers (x, y) with colour by coverage 0..1.
    void Blend(int x, int y, DWORD colour, double coverage)
    {
        // Pixels outside the picture are dropped here, which lets Disc and Line pass boxes that
        // reach past its edges.
        if (x < 0 || y < 0 || x >= m_width || y >= m_height || coverage <= 0)
            return;
        coverage = std::min(coverage, 1.0);
        DWORD& p = At(x, y);
        DWORD out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const double a = (p >> shift) & 0xFF;
            const double b = (colour >> shift) & 0xFF;
            // Each channel moves from the old value towards the new one by the coverage: from 0 to
            // 255 at 0.25 gives 63.75, stored as 64. The top byte stays 0, which the exact
            // comparisons with the key rely on.
            out |= DWORD(std::lround(a + (b - a) * coverage)) << shift;
        }
        p = out;
    }
    // Every pixel whose centre lies within distance(x, y) <= 0, smoothed over one pixel.
    void Shape(int x0, int y0, int x1, int y1, DWORD colour, const std::function<double(double, double)>& distance)
    {
        // distance is negative inside the shape and positive outside, in pixels, and is sampled at
        // the pixel's centre. At -0.5 or less the pixel is fully covered, at 0 half, and from 0.5
        // on not at all. The box only limits the work and must leave room for the smoothed edge.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                Blend(x, y, colour, 0.5 - distance(x + 0.5, y + 0.5));
    }
    void Disc(double cx, double cy, double r, DWORD colour)
    {
        // The box is widened for the smoothed rim: a radius of 14.5 about 16 runs from 0 up to,
        // but not including, 32.
        Shape(int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 2, int(cy + r) + 2, colour,
              [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; });
    }
    void Line(double ax, double ay, double bx, double by, double width, DWORD colour)
    {
        const double dx = bx - ax, dy = by - ay;
        const double length2 = dx * dx + dy * dy;
        Shape(int(std::min(ax, bx) - width) - 1, int(std::min(ay, by) - width) - 1, int(std::max(ax, bx) + width) + 2,
              int(std::max(ay, by) + width) + 2, colour, [=](double x, double y) {
                  // t is the place of the nearest point on the segment, 0 at the first end and 1
                  // at the second. Clamping it rounds the ends, and a segment of no length becomes
                  // a disc. For (0, 0) to (10, 0) with width 3.2, the point (5, 2) has t = 0.5 and
                  // distance 2 - 1.6 = 0.4, so a coverage of 0.1.
                  const double t = length2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length2, 0.0, 1.0) : 0;
                  return std::hypot(x - ax - t * dx, y - ay - t * dy) - width / 2;
              });
    }
    // Text centred in the rectangle, in the face and pixel height given.
    void Text(const char* text, int x0, int y0, int x1, int y1, int height, DWORD colour)
    {
        // A negative height asks for the height of the characters; a positive one would mean the
        // whole cell with its leading.
        HFONT font = CreateFont(-height, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
        HGDIOBJ old = SelectObject(m_dc, font);
        SetBkMode(m_dc, TRANSPARENT);
        // RGB packs red into the low byte while the pixels here hold it in the third, so the
        // channels are taken apart and put in order again.
        SetTextColor(m_dc, RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
        RECT r{x0, y0, x1, y1};
        DrawText(m_dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(m_dc, old);
        DeleteObject(font);
    }

    bool SaveBmp(const std::string& path)
    {
        // GDI may hold drawing calls back in a batch; they have to be carried out before the
        // bitmap's contents are read.
        GdiFlush();
        HGLOBAL dib = DDBToDIB(m_bitmap, 0, nullptr);
        const bool ok = dib && WriteDIBToBmpFile(path.c_str(), dib);
        // The DIB belongs to this method and is freed whether or not the file could be written.
        if (dib)
            GlobalFree(dib);
        return ok;
    }
    // A one-image icon file: 32-bit colour with alpha and the AND mask; key pixels are transparent.
    bool SaveIcon(const std::string& path);

private:
    int m_width;
    int m_height;
    HBITMAP m_bitmap = nullptr;
    DWORD* m_bits = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

// Low byte first, as icon files need it: 0x1234 becomes 34 12. Writing bytes one by one keeps
// struct padding out of the file.
void PutU16(std::vector<BYTE>& out, unsigned v)
{
    out.push_back(BYTE(v));
    out.push_back(BYTE(v >> 8));
}

void PutU32(std::vector<BYTE>& out, DWORD v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// Builds the file in memory and writes it in one go: a directory of 6 bytes, one entry of 16, a
// bitmap header of 40, the colour rows, then the mask rows. The entry has one byte for each side,
// where 0 stands for 256, so neither side may be larger than that.
bool CCanvas::SaveIcon(const std::string& path)
{
    GdiFlush();
    const int w = m_width, h = m_height;
    // A mask row has one bit per pixel and is padded to whole 4-byte units: 32 pixels take 4
    // bytes, 33 take 8. A 32 x 32 icon then has 40 + 4096 + 128 = 4264 bytes of image data.
    const int maskStride = ((w + 31) / 32) * 4;
    const DWORD imageSize = DWORD(40 + w * h * 4 + maskStride * h);
    std::vector<BYTE> out;
    PutU16(out, 0);
    PutU16(out, 1);  // icon
    PutU16(out, 1);  // one image
    out.push_back(BYTE(w));
    out.push_back(BYTE(h));
    out.push_back(0);
    out.push_back(0);
    PutU16(out, 1);
    PutU16(out, 32);
    PutU32(out, imageSize);
    // The image data starts right after the directory and its single entry, at byte 22.
    PutU32(out, 6 + 16);
    // The header counts the colour and mask rows together.
    PutU32(out, 40);
    PutU32(out, DWORD(w));
    PutU32(out, DWORD(2 * h));
    PutU16(out, 1);
    PutU16(out, 32);
    for (int i = 0; i < 6; ++i)
        PutU32(out, 0);
    // The rows go out bottom first, as a positive height in the header demands. Canvas pixels
    // carry no alpha, so 0xFF is added to the visible ones, and key pixels become 0, fully
    // transparent.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x)
            PutU32(out, At(x, y) == kKey ? 0 : (At(x, y) | 0xFF000000));
    for (int y = h - 1; y >= 0; --y) {
        std::vector<BYTE> row(size_t(maskStride), 0);
        // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in byte 1. A set bit
        // leaves the background showing.
        for (int x = 0; x < w; ++x)
            if (At(x, y) == kKey)
                row[size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
        for (BYTE b : row)
            out.push_back(b);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    // A failed open leaves the stream in its failed state through the write, so it is reported
    // here as well.
    return bool(file);
}

// Gives a at t = 0 and b at t = 1. The channels are mixed one at a time so that none carries into
// its neighbour: 0x4A and 0x23 at 0.5 give 54.5, rounded to 0x37. t is not clamped, so callers
// keep it within 0..1.
DWORD Mix(DWORD a, DWORD b, double t)
{
    DWORD out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double x = (a >> shift) & 0xFF;
        const double y = (b >> shift) & 0xFF;
        out |= DWORD(std::lround(x + (y - x) * t)) << shift;
    }
    return out;
}

// The caption band's colour at row y (0..kCell-1).
DWORD CaptionColour(int y, bool active)
{
    const DWORD top = active ? 0x4A86D0 : 0x9AA4B0;
    const DWORD bottom = active ? 0x23569A : 0x737D89;
    // Dividing by kCell - 1 makes the last row, 23, reach the bottom colour exactly.
    return Mix(top, bottom, double(y) / (kCell - 1));
}

// A 3 x 3 background of kCell cells: the caption band on the top row, a dark border of kBorder on
// the other sides, the body inside, and outside the rounded outer corners the key colour (the top-
// left pixel, which the dialog takes as its key).
bool DrawBackground(const std::string& path, bool active)
{
    const int size = 3 * kCell;
    CCanvas c(size, size);
    if (!c.Ok())
        return false;
    // Later fills cover earlier ones, so the order matters: body, caption, borders, outline, light
    // line, and the corners last, since they cut through everything drawn before.
    c.Fill(0, 0, size, size, kBody);
    for (int y = 0; y < kCell; ++y)
        c.Fill(0, y, size, y + 1, CaptionColour(y, active));
    const DWORD border = active ? 0x2D5F9E : 0x858F9B;
    c.Fill(0, kCell, kBorder, size, border);
    c.Fill(size - kBorder, kCell, size, size, border);
    c.Fill(0, size - kBorder, size, size, border);
    // A one-pixel outline round the whole picture, and a light line under the caption.
    c.Fill(0, 0, size, 1, kFrameLine);
    c.Fill(0, size - 1, size, size, kFrameLine);
    c.Fill(0, 0, 1, size, kFrameLine);
    c.Fill(size - 1, 0, size, size, kFrameLine);
    c.Fill(kBorder, kCell - 1, size - kBorder, kCell, active ? 0x9CC2EE : 0xC4C9D0);
    // The rounded corners: outside a radius of 6 the key.
    const double r = 6;
    const double centres[4][2] = {{r, r}, {size - r, r}, {r, size - r}, {size - r, size - r}};
    for (const auto& centre : centres) {
        // Each corner is a square of 6 x 6 pixels: it starts at 0 on the near side and at 72 - 6 =
        // 66 on the far one.
        const int x0 = centre[0] < size / 2 ? 0 : size - int(r);
        const int y0 = centre[1] < size / 2 ? 0 : size - int(r);
        for (int y = y0; y < y0 + int(r); ++y)
            for (int x = x0; x < x0 + int(r); ++x) {
                // The corners are cut hard, not smoothed, because a blended pixel would no longer
                // equal the key. In the top left, pixel (0, 0) lies 7.78 from the centre and
                // becomes key, while (2, 2) at 4.95 falls between 4.8 and 6 and continues the
                // outline round the bend.
                const double d = std::hypot(x + 0.5 - centre[0], y + 0.5 - centre[1]);
                if (d > r)
                    c.At(x, y) = kKey;
                else if (d > r - 1.2)
                    c.At(x, y) = kFrameLine;
            }
    }
    return c.SaveBmp(path);
}

// Four frames of a caption button over the caption band: glyph(canvas, left) draws the symbol.
bool DrawTitleButton(const std::string& path, const std::function<void(CCanvas&, int, DWORD)>& glyph, bool close)
{
    const int w = kTitleButton, h = kTitleButton;
    CCanvas c(4 * w, h);
    if (!c.Ok())
        return false;
    for (int frame = 0; frame < 4; ++frame) {
        const int left = frame * w;
        // Row 0 of the button takes the colour of caption row 3, where the button sits, so its
        // ground runs on into the active caption band. The colours must follow CaptionColour and
        // kButtonTop.
        for (int y = 0; y < h; ++y)
            c.Fill(left, y, left + w, y + 1, CaptionColour(y + kButtonTop, true));
        // 0 stands for no face: frames 0 and 3 show just the symbol on the caption band.
        DWORD face = 0;
        if (frame == 1)
            face = close ? 0xE0504A : 0x6FA3E0;
        else if (frame == 2)
            face = close ? 0xA82A25 : 0x1C4A86;
        if (face) {
            const double cx = left + w / 2.0, cy = h / 2.0;
            // Up to 5 pixels from the centre the clamped offset is 0, and the corner radius adds
            // 3, so the square reaches 8 each way and leaves one pixel free in the 18-pixel frame.
            // The box passed to Shape keeps the smoothing out of the neighbouring frames.
            c.Shape(left, 0, left + w, h, face, [=](double x, double y) {
                // A rounded square of 16 with corners of 3.
                const double qx = std::max(std::abs(x - cx) - 5.0, 0.0);
                const double qy = std::max(std::abs(y - cy) - 5.0, 0.0);
                return std::hypot(qx, qy) - 3.0;
            });
        }
        // The symbol is drawn last, over the face. Nothing clips it to its frame, so a glyph has
        // to keep within the 18 pixels right of left by itself.
        glyph(c, left, frame == 3 ? 0xA0A8B4 : 0xFFFFFF);
    }
    return c.SaveBmp(path);
}

// The push button of the dialogs: four frames of 72 x 24 on the body colour.
bool DrawDialogButton(const std::string& path)
{
    const int w = 72, h = 24;
    CCanvas c(4 * w, h);
    if (!c.Ok())
        return false;
    c.Fill(0, 0, 4 * w, h, kBody);
    // The three tables are indexed by frame. Frame 2 runs from dark to light, the reverse of the
    // others, which makes the button look pushed in.
    const DWORD tops[4] = {0xFDFEFF, 0xFFFFFF, 0xB8CCE6, 0xE4E6EA};
    const DWORD bottoms[4] = {0xC9D8EC, 0xDCEAFB, 0xDDE8F6, 0xD2D5DA};
    const DWORD edges[4] = {0x5B7FAF, 0x2F6CC0, 0x24508A, 0xA9AFB8};
    for (int frame = 0; frame < 4; ++frame) {
        const int left = frame * w;
        const double cx = left + w / 2.0, cy = h / 2.0;
        // Returns the distance function of a rounded box. With inset 0 the half width is 36 - 4 +
        // 3.5 = 35.5, and inset 1 takes one pixel off each side. The captures are by value because
        // the returned function is used after box has returned.
        auto box = [=](double inset) {
            return [=](double x, double y) {
                const double qx = std::max(std::abs(x - cx) - (w / 2.0 - 4 - inset), 0.0);
                const double qy = std::max(std::abs(y - cy) - (h / 2.0 - 4 - inset), 0.0);
                return std::hypot(qx, qy) - 3.5;
            };
        };
        c.Shape(left, 0, left + w, h, edges[frame], box(0));
        // The gradient needs a new colour for each row, so the inner box is drawn in strips one
        // row high. Being a pixel smaller than the box beneath, it leaves the edge colour as a
        // rim; the first and last rows lie outside it.
        for (int y = 1; y < h - 1; ++y) {
            const DWORD row = Mix(tops[frame], bottoms[frame], double(y) / (h - 1));
            c.Shape(left, y, left + w, y + 1, row, box(1));
        }
    }
    return c.SaveBmp(path);
}

// Draws on a white square first and keys out what stayed white, so smoothed edges have no pink.
bool DrawIconOnWhite(const std::string& path, int size, const std::function<void(CCanvas&, double)>& glyph)
{
    CCanvas c(size, size);
    if (!c.Ok())
        return false;
    c.Fill(0, 0, size, size, 0xFFFFFF);
    glyph(c, size / 32.0);
    // Only pure white is keyed out. A glyph that wants white inside the icon must therefore use
    // another value, such as 0xFEFEFE, or those parts would turn transparent.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (c.At(x, y) == 0xFFFFFF)
                c.At(x, y) = kKey;
    return c.SaveIcon(path);
}

// The ring is what remains of the larger disc once the smaller one covers it, 1.5 units wide.
// Coordinates are on a 32-unit grid, scaled by s.
void CircleIcon(CCanvas& c, double s, DWORD ring, DWORD fill)
{
    c.Disc(16 * s, 16 * s, 14.5 * s, ring);
    c.Disc(16 * s, 16 * s, 13 * s, fill);
}

// folder must be empty or end in a slash, as the names are simply appended to it.
bool DrawIcons(const std::string& folder)
{
    const int size = 32;
    bool ok = true;
    // &= does not stop at a failure, so the remaining icons are still drawn after one could not be
    // saved.
    ok &= DrawIconOnWhite(folder + "iconhand.ico", size, [](CCanvas& c, double s) {
        CircleIcon(c, s, 0x9C1C16, 0xDD3B33);
        c.Line(11 * s, 11 * s, 21 * s, 21 * s, 3.2 * s, 0xFEFEFE);
        c.Line(21 * s, 11 * s, 11 * s, 21 * s, 3.2 * s, 0xFEFEFE);
    });
    ok &= DrawIconOnWhite(folder + "iconquestion.ico", size, [](CCanvas& c, double s) {
        CircleIcon(c, s, 0x1D4F91, 0x3A7BD5);
        c.Text("?", 0, 0, c.Width(), c.Height(), int(20 * s), 0xFEFEFE);
    });
    ok &= DrawIconOnWhite(folder + "iconasterisk.ico", size, [](CCanvas& c, double s) {
        CircleIcon(c, s, 0x1D4F91, 0x3A7BD5);
        c.Disc(16 * s, 9.5 * s, 2 * s, 0xFEFEFE);
        c.Line(16 * s, 14 * s, 16 * s, 24 * s, 3.2 * s, 0xFEFEFE);
    });
    ok &= DrawIconOnWhite(folder + "iconexclamation.ico", size, [](CCanvas& c, double s) {
        // A rounded triangle: the three sides drawn thick, then the inside filled.
        const double ax = 16 * s, ay = 3 * s, bx = 29 * s, by = 28 * s, cx = 3 * s, cy = 28 * s;
        c.Line(ax, ay, bx, by, 3 * s, 0xB07800);
        c.Line(bx, by, cx, cy, 3 * s, 0xB07800);
        c.Line(cx, cy, ax, ay, 3 * s, 0xB07800);
        c.Shape(0, 0, c.Width(), c.Height(), 0xF5C518, [=](double x, double y) {
            // Each edge value is the distance from one side, positive inside for corners taken in
            // the order a, b, c; another order would flip the signs. At s = 1 the point (16, 20)
            // gets about 7.8, 8 and 7.8. The largest negated value is the distance to the
            // triangle, and adding 0.8 * s shrinks the fill so that the thick outline stays
            // visible.
            const double edge1 = ((bx - ax) * (y - ay) - (by - ay) * (x - ax)) / std::hypot(bx - ax, by - ay);
            const double edge2 = ((cx - bx) * (y - by) - (cy - by) * (x - bx)) / std::hypot(cx - bx, cy - by);
            const double edge3 = ((ax - cx) * (y - cy) - (ay - cy) * (x - cx)) / std::hypot(ax - cx, ay - cy);
            return std::max({-edge1, -edge2, -edge3}) + 0.8 * s;
        });
        c.Line(16 * s, 11 * s, 16 * s, 19 * s, 3 * s, 0x222222);
        c.Disc(16 * s, 23.5 * s, 1.8 * s, 0x222222);
    });
    ok &= DrawIconOnWhite(folder + "iconwait.ico", size, [](CCanvas& c, double s) {
        // A clock face.
        CircleIcon(c, s, 0x2D5F9E, 0xF4F8FD);
        for (int hour = 0; hour < 12; ++hour) {
            // The angle starts at twelve o'clock and runs clockwise. Since y grows downwards the
            // cosine is subtracted: hour 3 gives a mark from x = 26 to 27.5 at y = 16.
            const double a = hour * 3.14159265 / 6;
            c.Line(16 * s + std::sin(a) * 10 * s, 16 * s - std::cos(a) * 10 * s, 16 * s + std::sin(a) * 11.5 * s,
                   16 * s - std::cos(a) * 11.5 * s, 1.4 * s, 0x2D5F9E);
        }
        c.Line(16 * s, 16 * s, 16 * s, 8 * s, 2.2 * s, 0x1F3B66);
        c.Line(16 * s, 16 * s, 22 * s, 19 * s, 2.2 * s, 0x1F3B66);
    });
    return ok;
}

// Eight columns of 16 x 16 cells in three rows: for the vertical bar then the horizontal one,
// the first arrow, the second arrow, the thumb and the track; normal, hovered, pressed.
bool DrawScrollBarImage(const std::string& path)
{
    const int s = 16;
    CCanvas c(8 * s, 3 * s);
    if (!c.Ok())
        return false;
    const DWORD faces[3] = {0xDCE6F3, 0xEAF2FC, 0xA9C1E0};
    const DWORD arrows[3] = {0x3D5F8C, 0x2F6CC0, 0x1C3F6E};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 8; ++col) {
            const int x0 = col * s, y0 = row * s;
            // Columns 0 to 3 belong to the vertical bar and 4 to 7 to the horizontal one, in the
            // same order of kinds: column 6 has kind 2, the horizontal thumb.
            const int kind = col % 4;
            const bool vertical = col < 4;
            if (kind == 3) {
                c.Fill(x0, y0, x0 + s, y0 + s, 0xF2F4F7);
                // The track has lines just along its two long sides, so cells laid end to end show
                // no joints. It looks the same in the three rows.
                if (vertical) {
                    c.Fill(x0, y0, x0 + 1, y0 + s, 0xC9D0DA);
                    c.Fill(x0 + s - 1, y0, x0 + s, y0 + s, 0xC9D0DA);
                } else {
                    c.Fill(x0, y0, x0 + s, y0 + 1, 0xC9D0DA);
                    c.Fill(x0, y0 + s - 1, x0 + s, y0 + s, 0xC9D0DA);
                }
                continue;
            }
            c.Fill(x0, y0, x0 + s, y0 + s, 0xF2F4F7);
            const double cx = x0 + s / 2.0, cy = y0 + s / 2.0;
            // Two rounded squares on the same centre, reaching 4.5 + 2.5 = 7 and then 4.5 + 1.5 =
            // 6 pixels, leave a rim one pixel wide round the face.
            c.Shape(x0, y0, x0 + s, y0 + s, 0x7D93B2, [=](double x, double y) {
                const double qx = std::max(std::abs(x - cx) - 4.5, 0.0);
                const double qy = std::max(std::abs(y - cy) - 4.5, 0.0);
                return std::hypot(qx, qy) - 2.5;
            });
            c.Shape(x0, y0, x0 + s, y0 + s, faces[row], [=](double x, double y) {
                const double qx = std::max(std::abs(x - cx) - 4.5, 0.0);
                const double qy = std::max(std::abs(y - cy) - 4.5, 0.0);
                return std::hypot(qx, qy) - 1.5;
            });
            if (kind == 2) {
                // Grip lines across the thumb's middle.
                for (int i = -2; i <= 2; i += 2) {
                    // With i at -2, 0 and 2 the lines fall on rows 6, 8 and 10 of the cell, or on
                    // those columns for the horizontal bar.
                    if (vertical)
                        c.Fill(x0 + 5, int(cy) + i, x0 + s - 5, int(cy) + i + 1, 0x7D93B2);
                    else
                        c.Fill(int(cx) + i, y0 + 5, int(cx) + i + 1, y0 + s - 5, 0x7D93B2);
                }
                continue;
            }
            // A small triangle pointing up/left for the first arrow, down/right for the second.
            const double dir = kind == 0 ? -1 : 1;
            // along runs in the arrow's direction and across at right angles to it, so one set of
            // offsets serves the four arrows. The conversion to LONG drops fractions: in the first
            // cell the tip is (8, 5) and the other ends are (4, 10) and (11, 10).
            auto point = [&](double along, double across) {
                return vertical ? POINT{LONG(cx + across), LONG(cy + along * dir)}
                                : POINT{LONG(cx + along * dir), LONG(cy + across)};
            };
            const POINT tip = point(3, 0), a = point(-2, -3.5), b = point(-2, 3.5);
            // Two strokes meet at the tip; the side opposite stays open.
            c.Line(tip.x, tip.y, a.x, a.y, 1.8, arrows[row]);
            c.Line(tip.x, tip.y, b.x, b.y, 1.8, arrows[row]);
        }
    return c.SaveBmp(path);
}

// Several values repeat constants of the drawing code and must change with them: BorderWidth is
// kBorder, CaptionHeight kCell, SysBtnTop kButtonTop and ctrlcolor kBody. The image names must
// match those that main and DrawIcons write.
const char kSkinFile[] =
    "; The default skin of the skinned dialogs, message boxes and wait notices (made by skingen).\n"
    "[KQDLG]\n"
    "backgrdbmp=dialogBK.bmp\n"
    "backgrdbmpNA=dialogBKNA.bmp\n"
    "AnomalyFrame=1\n"
    "Resize=0\n"
    "usetitlemax=0\n"
    "ctrlcolor=0xEEF2F8\n"
    "ctrltextcolor=0,0,0\n"
    "BorderWidth=4\n"
    "CaptionHeight=24\n"
    "titlealign=1\n"
    "titlecolor=255,255,255\n"
    "titlemax=titlemax.bmp\n"
    "titlerestore=titlerestore.bmp\n"
    "titleclose=titleclose.bmp\n"
    "SysBtnRight=6\n"
    "SysBtnTop=3\n"
    "IDOK=dlgbutton.bmp\n"
    "IDCANCEL=dlgbutton.bmp\n"
    "[KQDLG_MsgBox]\n"
    "IDOK=dlgbutton.bmp\n"
    "IDCANCEL=dlgbutton.bmp\n"
    "IDABORT=dlgbutton.bmp\n"
    "IDRETRY=dlgbutton.bmp\n"
    "IDIGNORE=dlgbutton.bmp\n"
    "IDYES=dlgbutton.bmp\n"
    "IDNO=dlgbutton.bmp\n"
    "ICONHAND=iconhand.ico\n"
    "ICONQUESTION=iconquestion.ico\n"
    "ICONEXCLAMATION=iconexclamation.ico\n"
    "ICONASTERISK=iconasterisk.ico\n"
    "IDI_EXCLAMATION=iconexclamation.ico\n"
    "[KQDLG_Wait]\n"
    "IDCANCEL=dlgbutton.bmp\n"
    "Icon=iconwait.ico\n";

bool WriteSkinFile(const std::string& path)
{
    // Binary mode keeps the line ends as plain newlines on each platform.
    std::ofstream file(path, std::ios::binary);
    file << kSkinFile;
    return bool(file);
}

}  // namespace

int main(int argc, char** argv)
{
    const char* usage = "usage: skingen THEME-FILE IMAGE-FOLDER";
    // A negative code means the run goes on; otherwise the command line has been dealt with and
    // the code is the exit code.
    if (const int code = CheckToolCommandLine(argc, argv, "skingen", usage, {}); code >= 0)
        return code;
    if (argc != 3) {
        std::fprintf(stderr, "%s\n", usage);
        return 2;
    }
    std::string folder = argv[2];
    std::error_code error;
    // With an error_code the call does not throw. The result is not looked at here: without the
    // folder, saving the first image fails and main returns 1.
    std::filesystem::create_directories(folder, error);
    std::filesystem::path themeFile(argv[1]);
    if (themeFile.has_parent_path())
        std::filesystem::create_directories(themeFile.parent_path(), error);
    // An empty folder stays empty, so the images go to the current directory; a slash added to it
    // would point them at the root.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    // The glyphs place their points relative to left, the first column of their frame. The cross
    // runs from 5.5 to 12.5, centred on 9, the middle of the 18-pixel button.
    const auto cross = [](CCanvas& c, int left, DWORD colour) {
        c.Line(left + 5.5, 5.5, left + 12.5, 12.5, 1.8, colour);
        c.Line(left + 12.5, 5.5, left + 5.5, 12.5, 1.8, colour);
    };
    const auto square = [](CCanvas& c, int left, DWORD colour) {
        c.Fill(left + 5, 5, left + 13, 7, colour);
        c.Fill(left + 5, 5, left + 6, 13, colour);
        c.Fill(left + 12, 5, left + 13, 13, colour);
        c.Fill(left + 5, 12, left + 13, 13, colour);
    };
    const auto twoSquares = [](CCanvas& c, int left, DWORD colour) {
        // Of the rear window only the top and right edges are drawn, the parts that the front one
        // leaves in view.
        c.Fill(left + 7, 4, left + 14, 5, colour);
        c.Fill(left + 13, 4, left + 14, 10, colour);
        c.Fill(left + 4, 7, left + 11, 9, colour);
        c.Fill(left + 4, 7, left + 5, 14, colour);
        c.Fill(left + 10, 7, left + 11, 14, colour);
        c.Fill(left + 4, 13, left + 11, 14, colour);
    };
    // The chain stops at the first failure, and files written before it stay. The theme file comes
    // last, so it is written only after the images it names have been saved.
    const bool ok = DrawBackground(folder + "dialogBK.bmp", true) && DrawBackground(folder + "dialogBKNA.bmp", false) &&
                    DrawTitleButton(folder + "titleclose.bmp", cross, true) &&
                    DrawTitleButton(folder + "titlemax.bmp", square, false) &&
                    DrawTitleButton(folder + "titlerestore.bmp", twoSquares, false) &&
                    DrawDialogButton(folder + "dlgbutton.bmp") && DrawIcons(folder) &&
                    DrawScrollBarImage(folder + "scrollbar.bmp") && WriteSkinFile(argv[1]);
    if (!ok) {
        std::fprintf(stderr, "skingen: cannot write the skin into %s and %s\n", argv[1], folder.c_str());
        return 1;
    }
    return 0;
}
