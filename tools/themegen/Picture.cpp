/*
 * Holds pictures as straight-alpha pixels, draws on them and encodes them to files. Shapes turn a
 * signed distance into coverage, and text takes its coverage from a cached font rendering; both
 * then blend through Cover, whereas Fill, Gradient and Copy overwrite pixels outright. BMP has no
 * alpha here and GIF only on or off, so a picture with soft edges should be keyed or flattened
 * before SaveBmp. The text cache is the one state shared between pictures, and a mutex guards it.
 */
#include "tools/themegen/Picture.h"

#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "uikit/images/ImageLoaders.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <unordered_map>

namespace {

// A shift of 0 picks blue, 8 green, 16 red and 24 alpha.
int Channel(Pixel p, int shift)
{
    return int((p >> shift) & 0xFF);
}

// Low byte first, as BMP and GIF both expect; bits above the sixteenth are dropped.
void PutU16(std::vector<unsigned char>& out, unsigned v)
{
    out.push_back((unsigned char)(v & 0xFF));
    out.push_back((unsigned char)(v >> 8));
}

void PutU32(std::vector<unsigned char>& out, unsigned v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    // An existing file is truncated. If the open fails, the write does nothing and the stream's
    // error state yields false.
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

// Coverage (0..255) of text rendered by the host's fonts, width x height.
std::vector<unsigned char> RenderTextUncached(const std::string& gbk, int height, int weight, const char* face, int* outW,
                                      int* outH)
{
    // A negative height asks for the character height rather than the taller cell height that
    // includes internal leading.
    HFONT font = CreateFont(-height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, face);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32(dc, gbk.c_str(), int(gbk.size()), &size);
    // Two spare pixels on each side leave room for glyphs that reach past the measured extent; the
    // text is drawn at (2, 2) to match.
    const int w = std::max(1, int(size.cx) + 4), h = std::max(1, int(size.cy) + 4);
    void* bits = nullptr;
    HBITMAP bitmap = CreateTopDownDIBSection(w, h, 32, &bits);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    // Coverage is read back from the colour, so the ground must be black: white text on it makes a
    // channel's value the coverage itself.
    std::fill_n(static_cast<DWORD*>(bits), size_t(w) * size_t(h), 0u);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOut(dc, 2, 2, gbk.c_str(), int(gbk.size()));
    // GDI may batch drawing calls, so they are flushed before the bitmap's memory is read
    // directly.
    GdiFlush();
    std::vector<unsigned char> coverage(size_t(w) * size_t(h));
    const DWORD* p = static_cast<const DWORD*>(bits);
    // Red, green and blue are equal in white antialiased text; green is taken.
    for (size_t i = 0; i < coverage.size(); ++i)
        coverage[i] = (unsigned char)((p[i] >> 8) & 0xFF);
    // The old objects go back first, since a bitmap or font should not be deleted while selected
    // into a device context.
    SelectObject(dc, oldBitmap);
    SelectObject(dc, oldFont);
    DeleteObject(bitmap);
    DeleteObject(font);
    DeleteDC(dc);
    *outW = w;
    *outH = h;
    return coverage;
}

// One cached rendering: coverage holds width * height bytes, row after row without padding.
struct RenderedText {
    std::vector<unsigned char> coverage;
    int width = 0;
    int height = 0;
};

// The same captions come back in every theme variant and banner frame: each is rendered once.
const std::vector<unsigned char>& RenderText(const std::string& gbk, int height, int weight, const char* face,
                                             int* outW, int* outH)
{
    static std::mutex lock;
    static std::map<std::string, RenderedText> cache;
    // The separators keep neighbouring fields apart: without them text "a1" at height 2 and text
    // "a" at height 12 would share a key.
    const std::string key = gbk + '\x01' + std::to_string(height) + '\x01' + std::to_string(weight) + '\x01' + face;
    // Held while rendering too, so two threads asking for the same caption do not both render it.
    std::lock_guard<std::mutex> guard(lock);
    auto it = cache.find(key);
    if (it == cache.end()) {
        RenderedText text;
        text.coverage = RenderTextUncached(gbk, height, weight, face, &text.width, &text.height);
        it = cache.emplace(key, std::move(text)).first;
    }
    *outW = it->second.width;
    *outH = it->second.height;
    // The reference outlives the lock: map entries stay in place when others are added, and none
    // is erased or changed.
    return it->second.coverage;
}

}  // namespace

// Meant for t from 0 to 1; beyond that a channel could leave 0..255 and spill into its neighbours.
// Halfway between 0x40 and 0x80 is 0x60.
Pixel MixColour(Pixel a, Pixel b, double t)
{
    Pixel out = 0;
    for (int shift = 0; shift <= 24; shift += 8) {
        const double x = Channel(a, shift), y = Channel(b, shift);
        out |= Pixel(std::lround(x + (y - x) * t)) << shift;
    }
    return out;
}

// Alpha is kept either way. A channel of 200 at 0.8 becomes 160; a channel of 100 at 1.35 moves
// 35% of the way to 255 and becomes 154. The factor should stay within 0 to 2, the range MixColour
// can take.
Pixel Shade(Pixel colour, double factor)
{
    if (factor <= 1)
        return MixColour(colour, colour & 0xFF000000u, 1 - factor);
    return MixColour(colour, colour | 0x00FFFFFFu, factor - 1);
}

CPicture::CPicture(int width, int height, Pixel fill)
    : m_width(width), m_height(height), m_pixels(size_t(width) * size_t(height), fill)
{
}

// The right and bottom edges are exclusive, and the rectangle is clipped to the picture. Pixels
// are replaced, alpha included, not blended.
void CPicture::Fill(int x0, int y0, int x1, int y1, Pixel colour)
{
    for (int y = std::max(y0, 0); y < std::min(y1, m_height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, m_width); ++x)
            At(x, y) = colour;
}

void CPicture::Cover(int x, int y, Pixel colour, double coverage)
{
    if (!Inside(x, y) || coverage <= 0)
        return;
    // An opaque colour at full coverage hides what was there, so blending is skipped.
    if (coverage >= 1 && (colour >> 24) == 0xFF) {
        At(x, y) = colour;
        return;
    }
    const double a = std::min(coverage, 1.0) * Channel(colour, 24) / 255.0;
    Pixel& d = At(x, y);
    const double da = Channel(d, 24) / 255.0;
    // Resulting alpha. Colours are weighted by their share of it and divided by it again, because
    // pixels are not premultiplied: white at half coverage over an empty pixel stays pure white
    // with alpha 128, while over opaque black it gives opaque grey 128.
    const double oa = a + da * (1 - a);
    // A fully transparent colour on an empty pixel would divide by zero below.
    if (oa <= 0)
        return;
    Pixel out = Pixel(std::lround(oa * 255)) << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double c = (Channel(colour, shift) * a + Channel(d, shift) * da * (1 - a)) / oa;
        out |= Pixel(std::clamp<long>(std::lround(c), 0, 255)) << shift;
    }
    d = out;
}

// The distance is in pixels, negative inside. The box only limits the scan, and is widened by a
// pixel for the soft edge.
void CPicture::Shape(double x0, double y0, double x1, double y1, Pixel colour,
                     const std::function<double(double, double)>& distance)
{
    for (int y = int(std::floor(y0)) - 1; y < int(std::ceil(y1)) + 1; ++y)
        for (int x = int(std::floor(x0)) - 1; x < int(std::ceil(x1)) + 1; ++x)
            if (Inside(x, y))
                Cover(x, y, colour, 0.5 - distance(x + 0.5, y + 0.5));
}

void CPicture::RoundRect(double x0, double y0, double x1, double y1, double radius, Pixel colour)
{
    Shape(x0, y0, x1, y1, colour, [=](double x, double y) {
        const double cx = std::clamp(x, x0 + radius, x1 - radius), cy = std::clamp(y, y0 + radius, y1 - radius);
        // The distance to the nearest straight side, which holds wherever the point is not in a
        // corner square. In the corners the distance to the arc around (cx, cy) replaces it.
        const double inside = std::max(std::max(x0 - x, x - x1), std::max(y0 - y, y - y1));
        if (x >= x0 + radius && x <= x1 - radius)
            return inside;
        if (y >= y0 + radius && y <= y1 - radius)
            return inside;
        return std::hypot(x - cx, y - cy) - radius;
    });
}

void CPicture::Disc(double cx, double cy, double r, Pixel colour)
{
    Shape(cx - r, cy - r, cx + r, cy + r, colour, [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; });
}

// The radius runs to the middle of the stroke, which extends width / 2 to either side.
void CPicture::Ring(double cx, double cy, double r, double width, Pixel colour)
{
    Shape(cx - r - width, cy - r - width, cx + r + width, cy + r + width, colour,
          [=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - width / 2; });
}

void CPicture::Ellipse(double cx, double cy, double rx, double ry, Pixel colour)
{
    Shape(cx - rx, cy - ry, cx + rx, cy + ry, colour, [=](double x, double y) {
        const double nx = (x - cx) / rx, ny = (y - cy) / ry;
        // An approximate distance, scaled by the shorter radius. It is exact along the short axis,
        // but the edge is softer along the long one: with radii 40 and 10, a point one pixel
        // inside the long end measures -0.25 and gets coverage 0.75.
        return (std::hypot(nx, ny) - 1) * std::min(rx, ry);
    });
}

void CPicture::Line(double ax, double ay, double bx, double by, double width, Pixel colour)
{
    const double dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
    Shape(std::min(ax, bx) - width, std::min(ay, by) - width, std::max(ax, bx) + width, std::max(ay, by) + width,
          colour, [=](double x, double y) {
              // The nearest point of the segment, as a fraction from a to b. Clamping it rounds
              // the ends, and a segment of no length becomes a dot.
              const double t = length2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length2, 0.0, 1.0) : 0;
              return std::hypot(x - ax - t * dx, y - ay - t * dy) - width / 2;
          });
}

void CPicture::Gradient(int x0, int y0, int x1, int y1, Pixel top, Pixel bottom)
{
    for (int y = std::max(y0, 0); y < std::min(y1, m_height); ++y) {
        // Measured from the unclipped y0, so clipping does not shift the colours. Dividing by the
        // height less one lets the last row reach bottom exactly: three rows get 0, 0.5 and 1. A
        // single row takes top.
        const Pixel c = MixColour(top, bottom, y1 - y0 > 1 ? double(y - y0) / (y1 - y0 - 1) : 0);
        for (int x = std::max(x0, 0); x < std::min(x1, m_width); ++x)
            At(x, y) = c;
    }
}

void CPicture::Text(const std::string& gbk, double cx, double cy, int height, Pixel colour, int weight,
                    const char* face, double scaleX)
{
    int w = 0, h = 0;
    const std::vector<unsigned char> coverage = RenderText(gbk, height, weight, face, &w, &h);
    // The ink's bounding box centres the text, whatever the font's ascent and descent.
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (coverage[size_t(y) * size_t(w) + size_t(x)] > 0) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    // Empty text or blanks leave no ink, and the box would be inverted.
    if (maxX < 0)
        return;
    // Only the width is scaled; rows map one to one.
    const double inkW = (maxX - minX + 1) * scaleX, inkH = maxY - minY + 1;
    const double left = cx - inkW / 2, top = cy - inkH / 2;
    for (int y = 0; y < int(inkH); ++y) {
        for (int x = 0; x < int(std::ceil(inkW)); ++x) {
            // Box-sample the source columns this destination column covers.
            const double s0 = x / scaleX, s1 = (x + 1) / scaleX;
            double sum = 0, weightSum = 0;
            for (int sx = int(s0); sx < int(std::ceil(s1)); ++sx) {
                const double part = std::min<double>(sx + 1, s1) - std::max<double>(sx, s0);
                // Columns past the ink add no weight either, so a last column that is only partly
                // filled is not faded.
                if (part <= 0 || minX + sx > maxX)
                    continue;
                sum += part * coverage[size_t(minY + y) * size_t(w) + size_t(minX + sx)];
                weightSum += part;
            }
            if (weightSum > 0)
                Cover(int(std::lround(left)) + x, int(std::lround(top)) + y, colour, sum / weightSum / 255.0);
        }
    }
}

void CPicture::OutlinedText(const std::string& gbk, double cx, double cy, int height, Pixel colour, Pixel outline,
                            int weight)
{
    // The outline is the text itself stamped at the eight neighbouring pixels, and the fill comes
    // last to lie on top. All nine passes share one cached rendering, as colour and position are
    // not in its key.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0)
                Text(gbk, cx + dx, cy + dy, height, outline, weight);
    Text(gbk, cx, cy, height, colour, weight);
}

void CPicture::Draw(const CPicture& other, int x, int y)
{
    for (int sy = 0; sy < other.m_height; ++sy)
        for (int sx = 0; sx < other.m_width; ++sx) {
            const Pixel p = other.At(sx, sy);
            // The source alpha is handed over as coverage, so empty pixels leave the picture alone
            // and Cover clips whatever falls outside.
            Cover(x + sx, y + sy, p | 0xFF000000u, Channel(p, 24) / 255.0);
        }
}

// Unlike Draw, transparent source pixels erase what they land on.
void CPicture::Copy(const CPicture& other, int x, int y)
{
    for (int sy = 0; sy < other.m_height; ++sy)
        for (int sx = 0; sx < other.m_width; ++sx)
            if (Inside(x + sx, y + sy))
                At(x + sx, y + sy) = other.At(sx, sy);
}

// The cut is at half alpha, not only at zero: 127 becomes the key, 128 becomes opaque. With an
// opaque key a second call changes nothing, so more can be drawn and keyed again.
void CPicture::KeyTransparent(Pixel key)
{
    for (Pixel& p : m_pixels)
        p = Channel(p, 24) < 128 ? key : (p | 0xFF000000u);
}

// Soft edges blend into the background instead of being cut as in KeyTransparent.
void CPicture::Flatten(Pixel background)
{
    for (Pixel& p : m_pixels)
        p = MixColour(background, p | 0xFF000000u, Channel(p, 24) / 255.0) | 0xFF000000u;
}

CPicture CPicture::RotatedCW() const
{
    CPicture out(m_height, m_width);
    // The top left pixel lands at the top right: (0, 0) goes to (m_height - 1, 0).
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            out.At(m_height - 1 - y, x) = At(x, y);
    return out;
}

CPicture CPicture::RotatedCCW() const
{
    CPicture out(m_height, m_width);
    // The top left pixel lands at the bottom left: (0, 0) goes to (0, m_width - 1).
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            out.At(y, m_width - 1 - x) = At(x, y);
    return out;
}

CPicture CPicture::Rotated180() const
{
    CPicture out(m_width, m_height);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            out.At(m_width - 1 - x, m_height - 1 - y) = At(x, y);
    return out;
}

// The area may reach outside the picture; that part stays transparent.
CPicture CPicture::Sub(int x, int y, int width, int height) const
{
    CPicture out(width, height);
    for (int sy = 0; sy < height; ++sy)
        for (int sx = 0; sx < width; ++sx)
            if (Inside(x + sx, y + sy))
                out.At(sx, sy) = At(x + sx, y + sy);
    return out;
}

bool CPicture::SaveBmp(const std::string& path) const
{
    // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and are stored as
    // 16.
    const unsigned row = unsigned((m_width * 3 + 3) / 4 * 4);
    const unsigned image = row * unsigned(m_height);
    std::vector<unsigned char> out;
    out.reserve(54 + image);
    out.push_back('B');
    out.push_back('M');
    // The pixels follow 14 bytes of file header and 40 of info header, hence 54 here and as their
    // offset.
    PutU32(out, 54 + image);
    PutU32(out, 0);
    PutU32(out, 54);
    PutU32(out, 40);
    PutU32(out, unsigned(m_width));
    // A positive height means the rows are stored bottom up, which is why the loop below starts at
    // the last one.
    PutU32(out, unsigned(m_height));
    PutU16(out, 1);
    PutU16(out, 24);
    PutU32(out, 0);
    PutU32(out, image);
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
    for (int y = m_height - 1; y >= 0; --y) {
        for (int x = 0; x < m_width; ++x) {
            // Stored blue, green, red; alpha is lost, so an unkeyed transparent pixel shows its
            // bare colour.
            const Pixel p = At(x, y);
            out.push_back((unsigned char)Channel(p, 0));
            out.push_back((unsigned char)Channel(p, 8));
            out.push_back((unsigned char)Channel(p, 16));
        }
        for (unsigned pad = unsigned(m_width * 3); pad < row; ++pad)
            out.push_back(0);
    }
    return WriteFile(path, out);
}

namespace {

// libpng reports errors by longjmp; nothing with a destructor lives in this frame.
bool WritePngRows(png_structp png, png_infop info, FILE* file, int width, int height, png_bytep* rows)
{
    // A libpng error during the calls below returns here a second time with a nonzero value.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_set_compression_level(png, 3);  // fast: the build makes hundreds of these
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool CPicture::SavePng(const std::string& path) const
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The buffers belong to this frame, so a jump inside WritePngRows skips no destructor.
    std::vector<unsigned char> rows(size_t(m_width) * size_t(m_height) * 4);
    for (size_t i = 0; i < m_pixels.size(); ++i) {
        const Pixel p = m_pixels[i];
        rows[i * 4] = (unsigned char)Channel(p, 16);
        rows[i * 4 + 1] = (unsigned char)Channel(p, 8);
        rows[i * 4 + 2] = (unsigned char)Channel(p, 0);
        rows[i * 4 + 3] = (unsigned char)Channel(p, 24);
    }
    std::vector<png_bytep> pointers(static_cast<size_t>(m_height));
    for (int y = 0; y < m_height; ++y)
        pointers[size_t(y)] = rows.data() + size_t(y) * size_t(m_width) * 4;
    // A failed libpng allocation skips the writing but still passes through the cleanup below.
    const bool ok = png != nullptr && info != nullptr && WritePngRows(png, info, file, m_width, m_height, pointers.data());
    if (png != nullptr)
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    std::fclose(file);
    return ok;
}

namespace {

// 6 x 7 x 6 colour cube in indices 0..251; 255 is transparent.
int CubeIndex(Pixel p)
{
    // Adding 127 rounds to the nearest level. White gives 5, 6 and 5, so (5 * 7 + 6) * 6 + 5 =
    // 251, the last cube entry.
    const int r = (Channel(p, 16) * 5 + 127) / 255, g = (Channel(p, 8) * 6 + 127) / 255,
              b = (Channel(p, 0) * 5 + 127) / 255;
    return (r * 7 + g) * 6 + b;
}

// Packs the codes low bits first into length-prefixed blocks. Leftover bits are not reset after
// Encode, so each image needs a new writer.
class CLzwWriter {
public:
    explicit CLzwWriter(std::vector<unsigned char>& out) : m_out(out) {}

    // Plain LZW of 8-bit indices; the dictionary restarts before the codes pass 12 bits.
    void Encode(const std::vector<unsigned char>& indices)
    {
        const int clear = 256, end = 257;
        // Maps a known sequence's code and the byte after it to the longer sequence's code.
        // Indices 7, 7, 7 emit 256, 7, 258, 257: the pair 7, 7 becomes 258 as the first 7 is
        // written, and is used at once.
        std::unordered_map<int, int> dictionary;
        int next = 258, width = 9;
        Put(clear, width);
        int prefix = -1;
        for (unsigned char c : indices) {
            if (prefix < 0) {
                prefix = c;
                continue;
            }
            const auto found = dictionary.find(prefix << 8 | c);
            if (found != dictionary.end()) {
                prefix = found->second;
                continue;
            }
            Put(prefix, width);
            dictionary[prefix << 8 | c] = next++;
            // The reader adds each entry one code later than the writer, so the width grows only
            // when code 512 has been assigned, not 511. Widening earlier would put the two out of
            // step.
            if (next - 1 >= (1 << width) && width < 12)
                ++width;
            // The clear code goes out at the old width, because the reader returns to 9 bits only
            // after reading it.
            if (next == 4096) {
                Put(clear, width);
                dictionary.clear();
                next = 258;
                width = 9;
            }
            prefix = c;
        }
        if (prefix >= 0) {
            Put(prefix, width);
            // The reader adds the last pending entry on this code and may widen before the end code.
            if (next >= (1 << width) && width < 12)
                ++width;
        }
        Put(end, width);
        // The last partial byte is filled up with zero bits.
        if (m_bits > 0)
            m_block.push_back((unsigned char)(m_acc & 0xFF));
        Flush();
        // An empty block ends the image data.
        m_out.push_back(0);
    }

private:
    void Put(int code, int width)
    {
        // At most 7 bits are left over from before, so a 12-bit code always fits the accumulator.
        m_acc |= unsigned(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_block.push_back((unsigned char)(m_acc & 0xFF));
            m_acc >>= 8;
            m_bits -= 8;
            // A block's length is a single byte, so 255 is its limit.
            if (m_block.size() == 255)
                Flush();
        }
    }
    void Flush()
    {
        if (m_block.empty())
            return;
        m_out.push_back((unsigned char)m_block.size());
        m_out.insert(m_out.end(), m_block.begin(), m_block.end());
        m_block.clear();
    }

    std::vector<unsigned char>& m_out;
    std::vector<unsigned char> m_block;
    unsigned m_acc = 0;
    int m_bits = 0;
};

}  // namespace

// Every frame must be at least as large as the first, whose size is used to read them all. The
// delay is in hundredths of a second.
bool SaveGif(const std::string& path, const std::vector<CPicture>& frames, int delayCs)
{
    if (frames.empty())
        return false;
    const int w = frames[0].Width(), h = frames[0].Height();
    std::vector<unsigned char> out = {'G', 'I', 'F', '8', '9', 'a'};
    PutU16(out, unsigned(w));
    PutU16(out, unsigned(h));
    out.push_back(0xF7);  // global table of 256 entries
    out.push_back(255);
    out.push_back(0);
    for (int i = 0; i < 256; ++i) {
        // The inverse of CubeIndex: 251 splits into 5, 6 and 5, which is white. Both must change
        // together. Entries 252 to 255 are black fillers, the last being the transparent one.
        const int r = i / 42, g = (i / 6) % 7, b = i % 6;
        const bool cube = i < 252;
        out.push_back((unsigned char)(cube ? r * 255 / 5 : 0));
        out.push_back((unsigned char)(cube ? g * 255 / 6 : 0));
        out.push_back((unsigned char)(cube ? b * 255 / 5 : 0));
    }
    // The looping extension; its count of 0 repeats the animation forever.
    const unsigned char loop[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
    out.insert(out.end(), loop, loop + sizeof(loop));
    for (const CPicture& frame : frames) {
        // Clearing each frame before the next keeps moving parts from leaving traces through the
        // transparent pixels.
        out.insert(out.end(), {0x21, 0xF9, 4, 0x09});  // restore to background, transparent index
        PutU16(out, unsigned(delayCs));
        out.push_back(255);
        out.push_back(0);
        out.push_back(0x2C);
        PutU16(out, 0);
        PutU16(out, 0);
        PutU16(out, unsigned(w));
        PutU16(out, unsigned(h));
        out.push_back(0);
        // Eight-bit indices, which fix the encoder's clear code at 256 and its first width at 9.
        out.push_back(8);
        std::vector<unsigned char> indices(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Pixel p = frame.At(x, y);
                indices[size_t(y) * size_t(w) + size_t(x)] =
                    (unsigned char)(Channel(p, 24) < 128 ? 255 : CubeIndex(p));
            }
        CLzwWriter(out).Encode(indices);
    }
    out.push_back(0x3B);
    return WriteFile(path, out);
}

bool MakeFolders(const std::string& path)
{
    std::error_code error;
    // Folders that already exist are no error, and the error code overload reports failures
    // without throwing.
    std::filesystem::create_directories(path, error);
    return !error;
}
