#pragma once
// Reading the generated theme's pictures as a person looks at them: the pixels of a file or of a
// painted area, the word a label shows (matched against the same words drawn in the theme's
// font), the look of a button face (grey, lit, pushed in) and the contrast of a text colour
// against what lies under it (the relative luminance and contrast ratio of the WCAG).

#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "uikit/images/ImageLoaders.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

// Straight-alpha pixels 0xAARRGGBB, top row first.
struct CPicturePixels {
    int width = 0;
    int height = 0;
    std::vector<DWORD> argb;

    DWORD At(int x, int y) const { return argb[size_t(y) * size_t(width) + size_t(x)]; }
    bool Opaque(int x, int y) const { return (At(x, y) >> 24) >= 0x80; }
    bool Empty() const { return width <= 0 || height <= 0; }

    CPicturePixels Sub(int x, int y, int w, int h) const
    {
        CPicturePixels out;
        x = std::clamp(x, 0, width);
        y = std::clamp(y, 0, height);
        out.width = std::clamp(w, 0, width - x);
        out.height = std::clamp(h, 0, height - y);
        out.argb.reserve(size_t(out.width) * size_t(out.height));
        for (int yy = 0; yy < out.height; ++yy)
            for (int xx = 0; xx < out.width; ++xx)
                out.argb.push_back(At(x + xx, y + yy));
        return out;
    }
    // Frame i of a strip of n equal frames side by side.
    CPicturePixels Frame(int i, int n) const
    {
        const int w = n > 0 ? width / n : 0;
        return Sub(i * w, 0, w, height);
    }
};

// A picture file of the theme: a bitmap's key colour (255, 0, 255) reads as transparent, as the
// table draws it; a PNG keeps its own alpha. Empty when the file does not read.
inline CPicturePixels ReadThemePicture(const std::string& path)
{
    CPicturePixels out;
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(path.c_str(), bytes) || bytes.empty())
        return out;
    const bool png = bytes.size() > 4 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
    if (png) {
        std::vector<DWORD> pixels;
        int w = 0, h = 0;
        if (!DecodePngPixels(bytes.data(), DWORD(bytes.size()), pixels, w, h))
            return out;
        out.width = w;
        out.height = h;
        out.argb = std::move(pixels);
        return out;
    }
    HBITMAP bitmap = LoadBmpFromMemory(bytes.data(), DWORD(bytes.size()));
    int w = 0, h = 0;
    if (bitmap == nullptr || !GetBitmapSize(bitmap, &w, &h)) {
        if (bitmap)
            DeleteObject(bitmap);
        return out;
    }
    void* bits = nullptr;
    HBITMAP copy = CreateTopDownDIBSection(w, h, 32, &bits);
    HDC source = CreateCompatibleDC(nullptr), target = CreateCompatibleDC(nullptr);
    HGDIOBJ oldSource = SelectObject(source, bitmap), oldTarget = SelectObject(target, copy);
    BitBlt(target, 0, 0, w, h, source, 0, 0, SRCCOPY);
    GdiFlush();
    out.width = w;
    out.height = h;
    const DWORD* p = static_cast<const DWORD*>(bits);
    for (int i = 0; i < w * h; ++i) {
        const DWORD rgb = p[i] & 0xFFFFFF;
        out.argb.push_back(rgb == 0xFF00FF ? 0u : (0xFF000000u | rgb));
    }
    SelectObject(source, oldSource);
    SelectObject(target, oldTarget);
    DeleteDC(source);
    DeleteDC(target);
    DeleteObject(copy);
    DeleteObject(bitmap);
    return out;
}

// The pixels of a rectangle of a device context (opaque).
inline CPicturePixels ReadPainted(HDC dc, const RECT& r)
{
    CPicturePixels out;
    out.width = std::max(0, int(r.right - r.left));
    out.height = std::max(0, int(r.bottom - r.top));
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            out.argb.push_back(0xFF000000u | DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c));
        }
    return out;
}

// ---- Colour ----

inline double ChannelLight(int c)
{
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The relative luminance of an 0x..RRGGBB colour.
inline double Luminance(DWORD rgb)
{
    return 0.2126 * ChannelLight(int(rgb >> 16) & 0xFF) + 0.7152 * ChannelLight(int(rgb >> 8) & 0xFF) +
           0.0722 * ChannelLight(int(rgb) & 0xFF);
}

inline double ContrastOfLuminances(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The contrast ratio of two 0x..RRGGBB colours, 1 to 21.
inline double Contrast(DWORD a, DWORD b)
{
    return ContrastOfLuminances(Luminance(a), Luminance(b));
}

inline DWORD RgbOf(COLORREF c)
{
    return DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c);
}

// The contrast of a text colour against the opaque pixels of an area: the one that all but the
// lowest 2 per cent of them reach (a hairline under a word does not hide it), and that pixel.
struct WorstContrast {
    double ratio = 21.0;
    DWORD pixel = 0;
    int x = -1, y = -1;
};

inline WorstContrast WorstContrastOver(const CPicturePixels& p, const RECT& area, DWORD text)
{
    struct Under {
        double ratio;
        DWORD pixel;
        int x, y;
    };
    std::vector<Under> under;
    const double lt = Luminance(text);
    for (int y = std::max(0, int(area.top)); y < std::min(p.height, int(area.bottom)); ++y)
        for (int x = std::max(0, int(area.left)); x < std::min(p.width, int(area.right)); ++x)
            if (p.Opaque(x, y))
                under.push_back({ContrastOfLuminances(lt, Luminance(p.At(x, y))), p.At(x, y) & 0xFFFFFF, x, y});
    WorstContrast worst;
    if (under.empty())
        return worst;
    const size_t k = under.size() / 50;
    std::nth_element(under.begin(), under.begin() + long(k), under.end(),
                     [](const Under& a, const Under& b) { return a.ratio < b.ratio; });
    worst = {under[k].ratio, under[k].pixel, under[k].x, under[k].y};
    return worst;
}

// ---- The look of a face ----

// A face's mean lightness; the medians of its top and bottom thirds' lightness and of its
// colourfulness (max - min channel, 0 for grey), which its word, outline and highlight do not move.
struct FaceLook {
    double light = 0;
    double top = 0;
    double bottom = 0;
    double chroma = 0;
    int opaque = 0;
};

inline double MedianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
    return values[values.size() / 2];
}

inline FaceLook LookOf(const CPicturePixels& p)
{
    std::vector<double> light, top, bottom, chroma;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (!p.Opaque(x, y))
                continue;
            const DWORD c = p.At(x, y);
            const int r = int(c >> 16) & 0xFF, g = int(c >> 8) & 0xFF, b = int(c) & 0xFF;
            const double l = Luminance(c);
            light.push_back(l);
            chroma.push_back(std::max({r, g, b}) - std::min({r, g, b}));
            if (y < p.height / 3)
                top.push_back(l);
            else if (y >= p.height - p.height / 3)
                bottom.push_back(l);
        }
    FaceLook look;
    look.opaque = int(light.size());
    for (double l : light)
        look.light += l;
    look.light = light.empty() ? 0 : look.light / double(light.size());
    look.top = MedianOf(top);
    look.bottom = MedianOf(bottom);
    look.chroma = MedianOf(chroma);
    return look;
}

// ---- Reading a word ----

// Pixels on and off, and the box of those on.
struct CInkMask {
    int width = 0, height = 0;
    std::vector<unsigned char> on;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    int count = 0;

    bool Empty() const { return count == 0; }
    bool At(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height && on[size_t(y) * size_t(width) + size_t(x)] != 0;
    }
    void Set(int x, int y)
    {
        on[size_t(y) * size_t(width) + size_t(x)] = 1;
        if (count++ == 0)
            x0 = x1 = x, y0 = y1 = y;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    int BoxWidth() const { return x1 - x0 + 1; }
    int BoxHeight() const { return y1 - y0 + 1; }
};

// A word (GBK) as the theme's labels draw it: the labels' face, at a pixel height and weight,
// its pixels covered at least half.
inline CInkMask DrawWordMask(const std::string& gbk, int height, int weight)
{
    CInkMask mask;
    HFONT font = CreateFont(-height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                            "WenQuanYi Micro Hei");
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32(dc, gbk.c_str(), int(gbk.size()), &size);
    const int w = std::max(1, int(size.cx) + 8), h = std::max(1, int(size.cy) + 8);
    void* bits = nullptr;
    HBITMAP bitmap = CreateTopDownDIBSection(w, h, 32, &bits);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    std::fill_n(static_cast<DWORD*>(bits), size_t(w) * size_t(h), 0u);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOut(dc, 4, 4, gbk.c_str(), int(gbk.size()));
    GdiFlush();
    mask.width = w;
    mask.height = h;
    mask.on.assign(size_t(w) * size_t(h), 0);
    const DWORD* p = static_cast<const DWORD*>(bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (((p[size_t(y) * size_t(w) + size_t(x)] >> 8) & 0xFF) >= 128)
                mask.Set(x, y);
    SelectObject(dc, oldBitmap);
    SelectObject(dc, oldFont);
    DeleteObject(bitmap);
    DeleteObject(font);
    DeleteDC(dc);
    return mask;
}

inline const CInkMask& WordMask(const std::string& gbk, int height, int weight)
{
    static std::map<std::string, CInkMask> masks;
    const std::string key = gbk + "|" + std::to_string(height) + "|" + std::to_string(weight);
    auto it = masks.find(key);
    if (it == masks.end())
        it = masks.emplace(key, DrawWordMask(gbk, height, weight)).first;
    return it->second;
}

// How a label's ink is told from its plate: by lightness (light words, light or coloured), by
// the lowest channel (white words over coloured plates, whose lightness is near the plate's), or
// by darkness (dark words over light paper).
enum class InkKind { Light, Bright, White, Dark };

inline double InkValue(DWORD c, InkKind kind)
{
    switch (kind) {
    case InkKind::White: return std::min({int(c >> 16) & 0xFF, int(c >> 8) & 0xFF, int(c) & 0xFF}) / 255.0;
    case InkKind::Dark: return 1.0 - Luminance(c);
    default: return Luminance(c);
    }
}

// The ink of a label at one level: its fully opaque pixels (glows and shadows are half
// transparent) whose ink value passes the plate's by the level's share of the way to the inkiest
// pixel (the plate: the median value; for Bright ink, written over its own dark outline, the
// lowest). Lines across the label (a face's highlight, a frame's edge) are no ink.
inline CInkMask InkOf(const CPicturePixels& p, double level, InkKind kind)
{
    CInkMask mask;
    mask.width = p.width;
    mask.height = p.height;
    mask.on.assign(size_t(std::max(0, p.width * p.height)), 0);
    std::vector<double> values;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if ((p.At(x, y) >> 24) >= 0xF0)
                values.push_back(InkValue(p.At(x, y), kind));
    if (values.empty())
        return mask;
    std::sort(values.begin(), values.end());
    const double plate = kind == InkKind::Bright ? values.front() : values[values.size() / 2], top = values.back();
    if (top - plate < 0.1)
        return mask;
    const double threshold = plate + level * (top - plate);
    std::vector<unsigned char> on(mask.on.size(), 0);
    std::vector<int> rows(size_t(p.height), 0), columns(size_t(p.width), 0);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if ((p.At(x, y) >> 24) >= 0xF0 && InkValue(p.At(x, y), kind) > threshold) {
                on[size_t(y) * size_t(p.width) + size_t(x)] = 1;
                ++rows[size_t(y)], ++columns[size_t(x)];
            }
    // Ink at the picture's edge (or the edge of its shape) is no word: for dark ink a ring or frame
    // round the paper, for light ink specks of what shows through a button's rounded corners. Whole
    // pieces of ink that touch the edge go (for light ink only small ones: a word may reach the
    // edge of a tight label).
    std::vector<int> piece(on.size(), -1);
    for (int start = 0; start < int(on.size()); ++start) {
        if (!on[size_t(start)] || piece[size_t(start)] >= 0)
            continue;
        std::vector<int> members = {start}, stack = {start};
        piece[size_t(start)] = start;
        bool edge = false;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % p.width, y = at / p.width;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= p.width || yy >= p.height || (p.At(xx, yy) >> 24) < 0xF0) {
                        edge = true;
                        continue;
                    }
                    const int next = yy * p.width + xx;
                    if (on[size_t(next)] && piece[size_t(next)] < 0) {
                        piece[size_t(next)] = start;
                        members.push_back(next);
                        stack.push_back(next);
                    }
                }
        }
        if (edge && (kind == InkKind::Dark || members.size() <= 6))
            for (int m : members)
                on[size_t(m)] = 0;
    }
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (on[size_t(y) * size_t(p.width) + size_t(x)] && rows[size_t(y)] * 10 < p.width * 6 &&
                columns[size_t(x)] * 10 < p.height * 8)
                mask.Set(x, y);
    return mask;
}

// How well a word's mask covers the label's ink: shared pixels over joint pixels, with the word
// laid over the ink's box where it fits best (its box's centre within a pixel of the ink's).
inline double Overlap(const CInkMask& ink, const CInkMask& word)
{
    double best = 0;
    const int cx = ink.x0 + ink.x1, cy = ink.y0 + ink.y1;
    const int wx = word.x0 + word.x1, wy = word.y0 + word.y1;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            // Word pixel (x, y) lands on ink pixel (x + ox, y + oy).
            const int ox = (cx - wx) / 2 + dx, oy = (cy - wy) / 2 + dy;
            int shared = 0;
            for (int y = word.y0; y <= word.y1; ++y)
                for (int x = word.x0; x <= word.x1; ++x)
                    shared += word.At(x, y) && ink.At(x + ox, y + oy);
            const int joint = word.count + ink.count - shared;
            best = std::max(best, joint > 0 ? double(shared) / joint : 0.0);
        }
    return best;
}

struct WordReading {
    std::string word;       // the candidate most like the label; empty when nothing is written
    double likeness = 0;    // its overlap with the label's ink
    double runnerUp = 0;    // the next best candidate's
};

// The characters of a GBK text (a byte of 0x80 and above starts a character of two).
inline int CharactersOf(const std::string& gbk)
{
    int n = 0;
    for (size_t i = 0; i < gbk.size(); ++i, ++n)
        if ((unsigned char)gbk[i] >= 0x80)
            ++i;
    return n;
}

// The word of a label among candidate words: each candidate is drawn in the labels' face at the
// sizes that give the ink's height, and the one that covers the ink best, at the level and kind
// of ink that show it best, is the reading.
inline WordReading ReadLabelUncached(const CPicturePixels& label, const std::vector<std::string>& candidates,
                                     bool darkInk)
{
    std::vector<double> best(candidates.size(), 0.0);
    const std::vector<InkKind> kinds = darkInk ? std::vector<InkKind>{InkKind::Dark}
                                               : std::vector<InkKind>{InkKind::Light, InkKind::Bright, InkKind::White};
    for (InkKind kind : kinds)
        for (double level : {0.4, 0.55, 0.7}) {
            const CInkMask ink = InkOf(label, level, kind);
            if (ink.count < 8)
                continue;
            for (size_t i = 0; i < candidates.size(); ++i) {
                const int characters = std::max(1, CharactersOf(candidates[i]));
                for (int weight : {700, 400})
                    for (int height = std::max(6, ink.BoxHeight() - 2); height <= ink.BoxHeight() + 8; ++height) {
                        // A word far wider or narrower than the ink at this height is not drawn.
                        const int guess = characters * height * (candidates[i][0] & 0x80 ? 9 : 5) / 10;
                        if (std::abs(guess - ink.BoxWidth()) * 5 > ink.BoxWidth() * 2 + 10)
                            continue;
                        const CInkMask& word = WordMask(candidates[i], height, weight);
                        if (word.Empty() || std::abs(word.BoxHeight() - ink.BoxHeight()) > 2 ||
                            std::abs(word.BoxWidth() - ink.BoxWidth()) > 3)
                            continue;
                        best[i] = std::max(best[i], Overlap(ink, word));
                    }
            }
        }
    WordReading reading;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (best[i] > reading.likeness) {
            reading.runnerUp = reading.likeness;
            reading.likeness = best[i];
            reading.word = candidates[i];
        } else if (best[i] > reading.runnerUp) {
            reading.runnerUp = best[i];
        }
    }
    return reading;
}

// The same, remembered by the label's pixels: the table colours share most of their labels.
inline WordReading ReadLabel(const CPicturePixels& label, const std::vector<std::string>& candidates,
                             bool darkInk = false)
{
    static std::map<std::string, WordReading> readings;
    std::string key(reinterpret_cast<const char*>(label.argb.data()), label.argb.size() * sizeof(DWORD));
    key += "|" + std::to_string(label.width) + (darkInk ? "|dark" : "|light");
    for (const std::string& word : candidates)
        key += "|" + word;
    auto it = readings.find(key);
    if (it == readings.end())
        it = readings.emplace(key, ReadLabelUncached(label, candidates, darkInk)).first;
    return it->second;
}
