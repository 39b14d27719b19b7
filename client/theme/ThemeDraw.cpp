/*
 * Copies, colour-keys and mask-blends bitmaps onto a device context, and cuts window regions out
 * of the corners of a bitmap. The two mask blends share one path: picture, mask and current screen
 * content are copied into 24-bit scratch sections, mixed there byte by byte, and written back with
 * one BitBlt. Blit and RegionFromBitmap borrow the shared m_hMemDC and so hold m_scratchLock,
 * while the transparent and blended drawing works on contexts of its own and takes no lock.
 */
#include "client/theme/Theme.h"

#include "host/gdi/gdi.h"
#include "host/user/painting.h"
#include "platform/log/LogFile.h"
#include "uikit/images/ImageLoaders.h"
#include "uikit/images/KQMemBitmap.h"

#include <vector>

// The drawing operations of the theme. Everything an operation makes (contexts, sections, regions
// it hands on excepted) is freed before it returns.

namespace {

// A 24-bit top-down section with a memory context over it; rows padded to 4 bytes, blue first.
class CScratch24 {
public:
    // Either creation can fail and leave the object half made. The destructor copes with that, but
    // callers must ask Ok() before they use Row() or Dc().
    CScratch24(int width, int height) : m_width(width), m_height(height)
    {
        void* bits = nullptr;
        m_bitmap = CreateTopDownDIBSection(width, height, 24, &bits);
        m_bits = static_cast<BYTE*>(bits);
        m_dc = CreateCompatibleDC(nullptr);
        if (m_dc != nullptr && m_bitmap != nullptr)
            m_old = SelectObject(m_dc, m_bitmap);
    }
    ~CScratch24()
    {
        // GDI does not delete a bitmap that is still selected into a context, so the old one goes
        // back first, then the context is deleted, then the section.
        if (m_dc != nullptr) {
            if (m_old != nullptr)
                SelectObject(m_dc, m_old);
            DeleteDC(m_dc);
        }
        if (m_bitmap != nullptr)
            DeleteObject(m_bitmap);
    }
    CScratch24(const CScratch24&) = delete;
    CScratch24& operator=(const CScratch24&) = delete;

    bool Ok() const { return m_bits != nullptr && m_dc != nullptr; }
    HDC Dc() const { return m_dc; }
    BYTE* Row(int y) const { return m_bits + size_t(y) * size_t(Stride()); }
    // Rounds the row up to whole 32-bit units: 5 pixels are 120 bits, (120 + 31) / 32 = 4 units,
    // so 16 bytes of which 15 hold pixels.
    int Stride() const { return (m_width * 24 + 31) / 32 * 4; }

private:
    int m_width;
    int m_height;
    HBITMAP m_bitmap = nullptr;
    BYTE* m_bits = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

// Copies an area of a bitmap into a scratch section.
void CopyFromBitmap(CScratch24& target, int width, int height, HBITMAP bitmap, int x, int y)
{
    // GDI lets a bitmap be selected into only one context at a time, so the caller must not hold
    // it in another. The copy lands at 0,0 of the target, and BitBlt converts other colour depths
    // to the section's 24 bits.
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, bitmap);
    BitBlt(target.Dc(), 0, 0, width, height, source, x, y, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

enum class MaskRule { WhiteKeepsScreen, WhiteShowsImage };

// Blends image into screen under mask, pixel by pixel, and copies the result back to the DC.
void BlendAreas(HDC dc, int x, int y, int width, int height, CScratch24& image, CScratch24& mask, CScratch24& screen,
                MaskRule rule)
{
    // GDI may batch its calls. The copies into the sections must be finished before their bytes
    // are read directly.
    GdiFlush();
    for (int row = 0; row < height; ++row) {
        const BYTE* ip = image.Row(row);
        const BYTE* mp = mask.Row(row);
        BYTE* sp = screen.Row(row);
        for (int col = 0; col < width; ++col) {
            const int a = mp[col * 3];  // the mask's blue byte
            for (int c = 0; c < 3; ++c) {
                const int i = ip[col * 3 + c], s = sp[col * 3 + c];
                // The two weights add up to 255 and the shift divides by 256, so the sum is at
                // most 255 * 255 = 65025, which gives 254 and fits a byte. With i = 200, s = 100
                // and a = 64, WhiteKeepsScreen gives (38200 + 6400) >> 8 = 174 and WhiteShowsImage
                // gives (12800 + 19100) >> 8 = 124.
                const int mixed = rule == MaskRule::WhiteKeepsScreen ? (i * (255 - a) + s * a) >> 8
                                                                     : (i * a + s * (255 - a)) >> 8;
                sp[col * 3 + c] = BYTE(mixed);
            }
        }
    }
    BitBlt(dc, x, y, width, height, screen.Dc(), 0, 0, SRCCOPY);
}

bool BitmapSize(HBITMAP bitmap, int* width, int* height)
{
    // On failure the outputs stay untouched. A negative height marks a top-down bitmap, so its
    // sign is dropped.
    BITMAP info{};
    if (bitmap == nullptr || GetObject(bitmap, sizeof(info), &info) == 0)
        return false;
    *width = info.bmWidth;
    *height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    return true;
}

}  // namespace

void CTheme::Blit(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, int srcX, int srcY, DWORD rop)
{
    if (m_hMemDC == nullptr || bitmap == nullptr)
        return;
    // Held until the bitmap is out of m_hMemDC again; otherwise the other drawing thread could
    // select its own picture between the two calls.
    std::lock_guard<std::recursive_mutex> lock(m_scratchLock);
    HGDIOBJ old = SelectObject(m_hMemDC, bitmap);
    BitBlt(dc, x, y, width, height, m_hMemDC, srcX, srcY, rop);
    SelectObject(m_hMemDC, old);
}

void CTheme::DrawTransparent(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, int srcX, int srcY,
                             COLORREF key)
{
    if (bitmap == nullptr)
        return;
    if (m_bWin9x) {
        CKQMemBitmap picture;
        if (!picture.LoadFromBitmap(bitmap))
            return;
        picture.SetTransparentColor(key);
        const RECT source{srcX, srcY, srcX + width, srcY + height};
        picture.DrawTransparent(dc, &source, x, y);
        return;
    }
    // A context of its own keeps this path independent of m_hMemDC and its lock. Source and target
    // sizes are equal, so nothing is stretched.
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    TransparentBlt(dc, x, y, width, height, memory, srcX, srcY, width, height, key);
    SelectObject(memory, old);
    DeleteDC(memory);
}

void CTheme::DrawImageFrame(HDC dc, CAnimImage* image, CAnimImage* alpha, int frame, int x, int y)
{
    if (image == nullptr || alpha == nullptr || image->GetFrameCount() <= 0)
        return;
    // A frame number outside the range shows the last frame: with 8 frames, both -1 and 8 become
    // 7.
    if (frame < 0 || frame >= image->GetFrameCount())
        frame = image->GetFrameCount() - 1;
    const int width = image->GetWidth(), height = image->GetHeight();
    HBITMAP background = CreateCompatibleBitmap(dc, width, height);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, background);
    // Takes what is on the target now, so that the blend happens in memory and reaches the target
    // in one draw.
    BitBlt(memory, 0, 0, width, height, dc, x, y, SRCCOPY);
    // The background must leave this context before LoadFromBitmap is given it below.
    SelectObject(memory, old);
    DeleteDC(memory);
    HBITMAP picture = image->CreateFrameBitmap(0, frame);
    HBITMAP mask = alpha->CreateFrameBitmap(0, frame);
    CKQMemBitmap front, weights, back;
    if (picture != nullptr && mask != nullptr && front.LoadFromBitmap(picture) && weights.LoadFromBitmap(mask) &&
        back.LoadFromBitmap(background)) {
        const RECT whole{0, 0, width, height};
        back.AlphaCopyFrom(&weights, &front, &whole, 0, 0);
        back.Draw(dc, &whole, x, y);
    }
    // The frame bitmaps belong to this method once created, and either may be null, so each is
    // freed on its own whether or not the drawing took place.
    for (HBITMAP made : {picture, mask, background}) {
        if (made != nullptr)
            DeleteObject(made);
    }
}

void CTheme::BlendWithTransparencyMask(HDC dc, int x, int y, int width, int height, HBITMAP image, int imageX,
                                       int imageY, HBITMAP mask, int maskX, int maskY)
{
    if (width <= 0 || height <= 0 || image == nullptr || mask == nullptr)
        return;
    CScratch24 picture(width, height), weights(width, height), screen(width, height);
    if (!picture.Ok() || !weights.Ok() || !screen.Ok())
        return;
    CopyFromBitmap(picture, width, height, image, imageX, imageY);
    CopyFromBitmap(weights, width, height, mask, maskX, maskY);
    // The screen's own pixels are the second input of the blend, so they must be fetched before
    // BlendAreas writes to the DC.
    BitBlt(screen.Dc(), 0, 0, width, height, dc, x, y, SRCCOPY);
    BlendAreas(dc, x, y, width, height, picture, weights, screen, MaskRule::WhiteKeepsScreen);
}

void CTheme::BlendWithOpacityMask(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, int imageX, int imageY,
                                  int maskX, int maskY)
{
    if (width <= 0 || height <= 0 || bitmap == nullptr)
        return;
    CScratch24 picture(width, height), weights(width, height), screen(width, height);
    if (!picture.Ok() || !weights.Ok() || !screen.Ok())
        return;
    // Picture and mask are two areas of the same bitmap, each with its own offset. Here white in
    // the mask shows the picture, the reverse of BlendWithTransparencyMask.
    CopyFromBitmap(picture, width, height, bitmap, imageX, imageY);
    CopyFromBitmap(weights, width, height, bitmap, maskX, maskY);
    BitBlt(screen.Dc(), 0, 0, width, height, dc, x, y, SRCCOPY);
    BlendAreas(dc, x, y, width, height, picture, weights, screen, MaskRule::WhiteShowsImage);
}

HRGN CTheme::RegionFromBitmap(HBITMAP bitmap, int corner, COLORREF key)
{
    int width = 0, height = 0;
    if (!BitmapSize(bitmap, &width, &height))
        return nullptr;
    // Starts with the full rectangle; the key-coloured corner pixels are then taken out one at a
    // time.
    HRGN region = CreateRectRgn(0, 0, width, height);
    std::lock_guard<std::recursive_mutex> lock(m_scratchLock);
    HDC memory = m_hMemDC != nullptr ? m_hMemDC : CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Only the four corner squares are tested, and only pixels that lie in the bitmap.
    for (int y = 0; y < height; ++y) {
        // With corner 3 and height 20, rows 0 to 3 and 17 to 19 pass. Columns are chosen by the
        // same rule.
        if (!(y <= corner || y >= height - corner))
            continue;
        for (int x = 0; x < width; ++x) {
            if (!(x <= corner || x >= width - corner) || GetPixel(memory, x, y) != key)
                continue;
            HRGN pixel = CreateRectRgn(x, y, x + 1, y + 1);
            // Each pixel is visited once and still lies in the region, so XOR removes it.
            CombineRgn(region, region, pixel, RGN_XOR);
            DeleteObject(pixel);
        }
    }
    SelectObject(memory, old);
    if (memory != m_hMemDC)
        DeleteDC(memory);
    return region;
}

void CTheme::SetWindowRgnFromBitmap(HWND window, HBITMAP bitmap, int corner, COLORREF key)
{
    HRGN region = RegionFromBitmap(bitmap, corner, key);
    if (region == nullptr)
        return;
    // After a successful call the system owns the region and it must not be deleted here; only a
    // refused one is still ours to free.
    if (SetWindowRgn(window, region, TRUE) == 0)
        DeleteObject(region);
}
