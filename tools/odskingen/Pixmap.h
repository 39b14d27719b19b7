#pragma once
// A small picture in memory (0x00RRGGBB pixels, top row first) with the few shapes the control
// library's skin needs, written out as BMP or cursor file bytes. The colour key (magenta) marks
// pixels the controls leave out.

#include <cstdint>
#include <string>
#include <vector>

namespace odskin {

using Rgb = uint32_t;  // 0x00RRGGBB

constexpr Rgb kKey = 0xFF00FF;

constexpr Rgb MakeRgb(int r, int g, int b)
{
    return Rgb((r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF));
}
// t = 0 gives a, 256 gives b.
Rgb Mix(Rgb a, Rgb b, int t);
// Toward white (amount > 0) or black (amount < 0), amount in 1/256.
Rgb Shade(Rgb c, int amount);
// "#r#g#b", the skin's colour form.
std::string ColorText(Rgb c);

enum class Arrow { Left, Right, Up, Down };

class CPixmap {
public:
    CPixmap(int width, int height, Rgb fill = kKey);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Rgb At(int x, int y) const;
    void Set(int x, int y, Rgb c);  // outside: ignored

    void Fill(int x, int y, int w, int h, Rgb c);
    void Frame(int x, int y, int w, int h, Rgb c);
    // Top to bottom (vertical) or left to right.
    void Gradient(int x, int y, int w, int h, Rgb from, Rgb to, bool vertical = true);
    // Pixels outside a rounded rectangle of that radius become c (the key by default).
    void CutCorners(int x, int y, int w, int h, int radius, Rgb c = kKey);
    // A rounded outline one pixel wide.
    void RoundFrame(int x, int y, int w, int h, int radius, Rgb c);
    void Disc(double cx, double cy, double r, Rgb c);
    void Ring(double cx, double cy, double r, double width, Rgb c);
    // A filled triangle pointing that way, centred in the box.
    void Triangle(int x, int y, int w, int h, Arrow dir, Rgb c);
    // A thick straight line (pen width in pixels).
    void Line(double x0, double y0, double x1, double y1, double width, Rgb c);
    void Blit(const CPixmap& from, int x, int y);

    // A 24-bit BMP file.
    std::string Bmp() const;
    // A 32-bit cursor file; key pixels are transparent.
    std::string Cursor(int hotX, int hotY) const;

private:
    int m_width;
    int m_height;
    std::vector<Rgb> m_pixels;
};

}  // namespace odskin
