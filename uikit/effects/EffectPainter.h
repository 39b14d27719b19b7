#pragma once
// Background fills (solid, gradients, noise textures), images drawn with effects and drop shadows,
// whole-area alpha, tiling, frames and lines. Every call creates and frees its own drawing objects;
// only the texture canvas is kept between calls.

#include "host/gdi/gdi.h"
#include "host/gdi/icon.h"
#include "uikit/effects/DibSection.h"

#include <vector>

// Effect flags of CreateEffectBitmap, DrawBitmap and DrawIcon.
constexpr DWORD EFFECT_GRAY = 0x0001;
constexpr DWORD EFFECT_DARKER = 0x0002;
constexpr DWORD EFFECT_LIGHTER = 0x0004;
constexpr DWORD EFFECT_SILHOUETTE = 0x0008;
constexpr DWORD EFFECT_SHADOW = 0x0100;
constexpr DWORD EFFECT_BLURSHADOW = 0x0200;
constexpr DWORD EFFECT_INVERT = 0x8000;

// Fill types of FillEffect.
enum EffectFill : int {
    FILL_SOLID = 0,
    FILL_HGRADIENT = 1,
    FILL_VGRADIENT = 2,
    FILL_HCGRADIENT = 3,
    FILL_VCGRADIENT = 4,
    FILL_3HGRADIENT = 5,
    FILL_3VGRADIENT = 6,
    FILL_NOISE = 7,
    FILL_DIAGSHADE = 8,
    FILL_HSHADE = 9,
    FILL_VSHADE = 10,
    FILL_HBUMP = 11,
    FILL_VBUMP = 12,
    FILL_SOFTBUMP = 13,
    FILL_HARDBUMP = 14,
    FILL_METAL = 15,
};

// Pen styles of DrawFrame and DrawLine.
enum EffectPen : int {
    PEN_NONE = 0,
    PEN_SOLID = 1,
    PEN_DASH = 2,
    PEN_DOT = 3,
    PEN_DASHDOT = 4,
    PEN_DASHDOTDOT = 5,
    PEN_DOUBLE = 6,
};

class CEffectPainter {
public:
    CEffectPainter();
    virtual ~CEffectPainter();
    CEffectPainter(const CEffectPainter&) = delete;
    CEffectPainter& operator=(const CEffectPainter&) = delete;

    // Pixel operations on 32-bit DIB pixels (0xAARRGGBB); the alpha byte of each result is 0.
    static DWORD GrayPixel(DWORD pixel);
    static DWORD GrayPixelRgb(COLORREF color);
    static DWORD InvertPixel(DWORD pixel);
    static DWORD DarkenPixel(DWORD pixel, double factor);
    static DWORD LightenPixel(DWORD pixel, double factor);
    static DWORD MixPixels(DWORD a, double wa, DWORD b, double wb);

    static void GetIconSize(HICON icon, SIZE* out);
    static void GetBitmapSize(HBITMAP bitmap, SIZE* out);

    void AlphaBlend(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int percent);
    void AlphaBlendPerPixel(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy);
    HBITMAP CreateEffectBitmap(HBITMAP bitmap, int w, int h, DWORD flags, BOOL useKey, COLORREF key,
                               COLORREF fill);
    HICON StretchIcon(HICON icon, int w, int h);
    void GradientFill(HDC dc, const RECT* rect, COLORREF from, COLORREF to, BOOL horizontal);
    void FillTexture(const RECT& rect, int type, int granularity, int tint, COLORREF c1, COLORREF c2,
                     COLORREF c3);
    void FillEffect(HDC dc, int type, const RECT* rect, COLORREF c1, COLORREF c2, COLORREF c3, int granularity,
                    int tint);
    void TileBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int tileW, int tileH);
    void DrawBitmap(HDC dc, int x, int y, int w, int h, HBITMAP bitmap, BOOL useKey, COLORREF key, DWORD flags,
                    BOOL shadow, int dx, int dy, int blurW, int blurH, COLORREF color);
    void DrawIcon(HDC dc, int x, int y, int w, int h, HICON icon, DWORD flags, BOOL shadow, int dx, int dy,
                  int blurW, int blurH, COLORREF color);
    void DrawBitmapCell(HDC dc, int x, int y, int w, int h, HBITMAP strip, int index, int cellW, int cellH,
                        BOOL useKey, COLORREF key, DWORD flags, BOOL shadow, int dx, int dy, int blurW, int blurH,
                        COLORREF color);
    void DrawShadow(HDC dc, int x, int y, int w, int h, HBITMAP mask, BOOL blur, int blurW, int blurH);
    // Factors (0..1) DrawShadow would darken a w x h area by; row-major, empty on failure.
    std::vector<double> ComputeShadowFactors(HBITMAP mask, int w, int h, BOOL blur, int blurW, int blurH);
    void DarkenByFactors(HDC dc, int x, int y, int w, int h, const std::vector<double>& factors);
    void DrawFrame(HDC dc, const RECT* rect, COLORREF topLeft, COLORREF bottomRight, int style, int width);
    void DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF color, int style, int width);

    // The texture generator: 15-bit values from a seed of our own, so textures repeat exactly.
    void SeedRandom(DWORD seed) { m_randomState = seed; }
    int Random();
    const CDibSection& GetTextureCanvas() const { return m_texture; }
    BOOL HasAlpha() const { return m_hasAlpha; }

private:
    void TextureRamp(COLORREF c1, COLORREF c2, COLORREF c3, int tint);
    void TexturePixels(int type, int W, int H, int a);
    void TextureHardBump(int W, int H, int a, int d);
    void TextureMetal(int W, int H, int a, int d);
    int Noise(int a, int d);
    void ComposeImage(HDC dc, int x, int y, int w, int h, HBITMAP mask, HBITMAP image);

    CDibSection m_texture;
    BOOL m_hasAlpha = FALSE;
    DWORD m_randomState = 1;
};
