#pragma once
// A picture of the theme generator: straight-alpha pixels 0xAARRGGBB, smooth shapes by coverage,
// text through the host's fonts, quarter turns, and the three file formats the theme reads
// (24-bit BMP, RGBA PNG, animated GIF).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using Pixel = std::uint32_t;

constexpr Pixel kKeyColour = 0xFFFF00FF;  // the theme's colour key, 255,0,255

inline Pixel Rgb(int r, int g, int b, int a = 255)
{
    return Pixel(a & 0xFF) << 24 | Pixel(r & 0xFF) << 16 | Pixel(g & 0xFF) << 8 | Pixel(b & 0xFF);
}
inline Pixel Hex(std::uint32_t rgb)
{
    return 0xFF000000u | rgb;
}
// Mixes two colours channel by channel (alpha included), t = 0 gives a.
Pixel MixColour(Pixel a, Pixel b, double t);
Pixel Shade(Pixel colour, double factor);  // factor < 1 darkens, > 1 lightens toward white

class CPicture {
public:
    CPicture() = default;
    CPicture(int width, int height, Pixel fill = 0);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Pixel& At(int x, int y) { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)]; }
    Pixel At(int x, int y) const { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)]; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    void Fill(int x0, int y0, int x1, int y1, Pixel colour);
    // Source-over with the given coverage (0..1) times the colour's own alpha.
    void Cover(int x, int y, Pixel colour, double coverage);
    // Every pixel whose centre has distance(x, y) <= 0, smoothed over one pixel.
    void Shape(double x0, double y0, double x1, double y1, Pixel colour,
               const std::function<double(double, double)>& distance);
    void RoundRect(double x0, double y0, double x1, double y1, double radius, Pixel colour);
    void Disc(double cx, double cy, double r, Pixel colour);
    void Ring(double cx, double cy, double r, double width, Pixel colour);
    void Line(double ax, double ay, double bx, double by, double width, Pixel colour);
    void Ellipse(double cx, double cy, double rx, double ry, Pixel colour);
    // Vertical gradient from top colour to bottom colour over the rectangle.
    void Gradient(int x0, int y0, int x1, int y1, Pixel top, Pixel bottom);
    // Text centred on (cx, cy) in a font of the pixel height, weight 400 or 700.
    void Text(const std::string& gbk, double cx, double cy, int height, Pixel colour, int weight = 700,
              const char* face = "WenQuanYi Micro Hei", double scaleX = 1.0);
    // Text with a dark outline for captions over pictures.
    void OutlinedText(const std::string& gbk, double cx, double cy, int height, Pixel colour, Pixel outline,
                      int weight = 700);
    // Draws another picture at (x, y), source-over.
    void Draw(const CPicture& other, int x, int y);
    // Copies another picture's pixels at (x, y), alpha included.
    void Copy(const CPicture& other, int x, int y);
    // Replaces every fully transparent pixel by the key colour and makes the rest opaque.
    void KeyTransparent(Pixel key = kKeyColour);
    // Makes every pixel opaque over the background colour.
    void Flatten(Pixel background);
    CPicture RotatedCW() const;
    CPicture RotatedCCW() const;
    CPicture Rotated180() const;
    CPicture Sub(int x, int y, int width, int height) const;

    bool SaveBmp(const std::string& path) const;
    bool SavePng(const std::string& path) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<Pixel> m_pixels;
};

// An animated GIF from frames of one size (each flattened: alpha below half is transparent).
bool SaveGif(const std::string& path, const std::vector<CPicture>& frames, int delayCs);

// Folders made along the way.
bool MakeFolders(const std::string& path);
