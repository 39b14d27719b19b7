/*
 * Loads pictures into 32-bit pixel arrays and blends them onto a device context. Encoded bytes
 * from a path, a stream or memory pass through one process-wide decoder, which has to be installed
 * before the load. Decode fills the pixels at once, while KeepEncoded holds a whole PNG with its
 * probed size until DecodeKept expands it on first pixel access. Failures are reported through
 * m_status, and drawing and pixel access refuse an image whose status is not Ok.
 */
#include "host/gdiplus/gdiplus.h"

#include "host/base/codepage.h"
#include "host/gdi/gdi.h"
#include "host/gdiplus/PngProbe.h"
#include "host/kernel/globalmem.h"
#include "host/kernel/paths.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

std::atomic<GdiplusImageDecoder> g_decoder{nullptr};
std::atomic<int> g_startups{0};

}  // namespace

ULONG IStream::Release()
{
    // The count is kept in a local because m_refs no longer exists once the object has deleted
    // itself. A new stream starts with one reference, owned by whoever created it.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** out)
{
    if (!out || !block)
        return E_INVALIDARG;
    // The stream takes its own copy of the bytes, so the block can be unlocked and freed below
    // while the stream lives on. On a failed return the block is not freed and stays with the
    // caller.
    const SIZE_T size = GlobalSize(block);
    const BYTE* data = static_cast<const BYTE*>(GlobalLock(block));
    if (!data)
        return E_INVALIDARG;
    *out = new IStream(data, size);
    GlobalUnlock(block);
    if (deleteOnRelease)
        GlobalFree(block);
    return S_OK;
}

void SetGdiplusImageDecoder(GdiplusImageDecoder decoder)
{
    g_decoder = decoder;
}

namespace Gdiplus {

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output)
{
    // The token is the start-up count after the increment, so the first call yields 1.
    // GdiplusShutdown ignores a zero token and otherwise just lowers the count, without matching
    // the token to a particular start-up.
    if (!token || !input || input->GdiplusVersion != 1)
        return InvalidParameter;
    (void)output;
    *token = ULONG_PTR(++g_startups);
    return Ok;
}

void GdiplusShutdown(ULONG_PTR token)
{
    if (token != 0 && g_startups.load() > 0)
        --g_startups;
}

Image* Image::FromFile(const WCHAR* file, BOOL)
{
    return new Bitmap(file);
}

Image* Image::FromFile(const char* file)
{
    return new Bitmap(file);
}

Image* Image::FromStream(IStream* stream, BOOL)
{
    return new Bitmap(stream);
}

Image::Image(const void* data, size_t size)
{
    Decode(static_cast<const BYTE*>(data), size);
}

void Image::Decode(const BYTE* data, size_t size)
{
    // Failure is recorded first and Ok last, so each early return leaves a failed image with its
    // size and pixels untouched.
    m_status = InvalidParameter;
    GdiplusImageDecoder decoder = g_decoder.load();
    std::vector<DWORD> pixels;
    int w = 0, h = 0;
    // The pixel count must match the reported size exactly, since GetPixel and DrawImage index by
    // y * width + x without looking at the vector's length. A 4 by 3 picture must bring 12 pixels.
    if (!data || size == 0 || !decoder || !decoder(data, size, pixels, w, h) || w < 1 || h < 1 ||
        pixels.size() != size_t(w) * size_t(h))
        return;
    m_width = w;
    m_height = h;
    m_pixels = std::move(pixels);
    m_status = Ok;
}

bool Image::KeepEncoded(std::string& bytes)
{
    // The probe writes to locals and the swap comes after the last check, so on false the caller
    // still has its bytes and can pass them to Decode.
    int w = 0, h = 0;
    GdiplusImageDecoder decoder = g_decoder.load();
    if (!decoder || !ProbeWholePng(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), w, h))
        return false;
    // The decoder is remembered per image: one installed later does not change how this picture is
    // expanded.
    m_decoder = decoder;
    m_encoded.swap(bytes);
    m_width = w;
    m_height = h;
    m_status = Ok;
    return true;
}

void Image::DecodeKept() const
{
    // Pixels, GetPixel and SetPixel all come through here, possibly from several threads;
    // call_once lets one do the work while the others wait. For an image decoded at load m_encoded
    // is empty and its pixels are left alone.
    std::call_once(m_decodeOnce, [this] {
        if (m_encoded.empty())
            return;
        std::vector<DWORD> pixels;
        int w = 0, h = 0;
        const bool decoded = m_decoder(reinterpret_cast<const BYTE*>(m_encoded.data()), m_encoded.size(), pixels, w, h) &&
                             w == m_width && h == m_height && pixels.size() == size_t(w) * size_t(h);
        // Its size is already given out: a body that will not decode though its chunks are whole
        // draws as a clear picture of that size.
        if (decoded)
            m_pixels = std::move(pixels);
        else
            m_pixels.assign(size_t(m_width) * size_t(m_height), 0);
        // Swapping with a temporary gives the encoded buffer's memory back, which clear() need not
        // do.
        std::string().swap(m_encoded);
    });
}

void Image::LoadFile(const char* path)
{
    // FileNotFound stands for a null path or an unreadable file. Once the bytes are read, Decode
    // replaces it with its own result.
    m_status = FileNotFound;
    std::string bytes;
    if (!path || !ReadWholeFile(path, bytes))
        return;
    Decode(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
}

Bitmap::Bitmap(const WCHAR* file, BOOL)
{
    if (!file) {
        m_status = InvalidParameter;
        return;
    }
    // The UTF-16 name is converted to code page 936 (GBK), the encoding LoadFile gets from the
    // narrow constructor too.
    const std::string name = Utf16ToMultiByte(936, std::u16string_view(file));
    LoadFile(name.c_str());
}

Bitmap::Bitmap(const char* file)
{
    LoadFile(file);
}

Bitmap* Bitmap::FromFileDecodedOnUse(const char* file)
{
    // A size of 0 by 0 makes the constructor return at once, giving an empty image to fill in. The
    // caller gets an object even on failure and must check its status.
    auto* image = new Bitmap(0, 0);
    image->m_status = FileNotFound;
    std::string bytes;
    if (!file || !ReadWholeFile(file, bytes))
        return image;
    if (!image->KeepEncoded(bytes))
        image->Decode(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
    return image;
}

Bitmap::Bitmap(IStream* stream, BOOL)
{
    // A null stream leaves the default InvalidParameter status.
    if (stream)
        Decode(stream->Bytes().data(), stream->Bytes().size());
}

Bitmap::Bitmap(INT width, INT height)
{
    // Sides run from 1 to 32767; outside that the image keeps size 0 and status InvalidParameter.
    // Accepted bitmaps start fully transparent, as all pixels are 0.
    if (width < 1 || height < 1 || width > 0x7FFF || height > 0x7FFF)
        return;
    m_width = width;
    m_height = height;
    m_pixels.assign(size_t(width) * size_t(height), 0);
    m_status = Ok;
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const
{
    if (!color || m_status != Ok || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return InvalidParameter;
    // The bounds can be checked against the known size beforehand, but a kept PNG has no pixels to
    // index until this call.
    DecodeKept();
    *color = Color(m_pixels[size_t(y) * size_t(m_width) + size_t(x)]);
    return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color)
{
    if (m_status != Ok || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return InvalidParameter;
    // Expanding first also protects the write: a decode that came later would replace the whole
    // array and lose it.
    DecodeKept();
    m_pixels[size_t(y) * size_t(m_width) + size_t(x)] = color.GetValue();
    return Ok;
}

Status Graphics::DrawImage(Image* image, INT x, INT y)
{
    // The null check is needed here because the image is asked for its size before the main
    // overload can test it.
    if (!image)
        return InvalidParameter;
    return DrawImage(image, Rect(x, y, INT(image->GetWidth()), INT(image->GetHeight())), 0, 0, INT(image->GetWidth()),
                     INT(image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height)
{
    if (!image)
        return InvalidParameter;
    return DrawImage(image, Rect(x, y, width, height), 0, 0, INT(image->GetWidth()), INT(image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit unit)
{
    return DrawImage(image, Rect(x, y, srcWidth, srcHeight), srcX, srcY, srcWidth, srcHeight, unit);
}

// The source area is copied premultiplied into a 32-bit section and blended with per-pixel
// alpha through the DC, which applies its own origin and clip.
Status Graphics::DrawImage(Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit,
                           const void*, void*, void*)
{
    // Also turns away failed images, whose Pixels() may be empty.
    if (!m_dc || !image || image->GetLastStatus() != Ok)
        return InvalidParameter;
    const int w = int(image->GetWidth()), h = int(image->GetHeight());
    // The source rectangle is cut to the picture; the destination keeps its scale.
    const int left = std::max(srcX, 0), top = std::max(srcY, 0);
    // With srcX -10, srcWidth 100 and a picture 50 wide, left is 0 and right is min(90, 50) = 50,
    // so 50 columns are copied.
    const int right = std::min(srcX + srcWidth, w), bottom = std::min(srcY + srcHeight, h);
    // Nothing to draw counts as success, and the test keeps the divisions below away from zero.
    if (srcWidth <= 0 || srcHeight <= 0 || dest.Width <= 0 || dest.Height <= 0 || right <= left || bottom <= top)
        return Ok;
    const int cw = right - left, ch = bottom - top;
    // The scale comes from the uncut source size, so cutting does not stretch the rest. In the
    // example above with dest.Width 200, sx is 2, the picture starts 20 pixels right of dest.X and
    // is 100 wide. At least one pixel is drawn even when the scaled size rounds to 0.
    const double sx = double(dest.Width) / srcWidth, sy = double(dest.Height) / srcHeight;
    const int dx = dest.X + int((left - srcX) * sx), dy = dest.Y + int((top - srcY) * sy);
    const int dw = std::max(1, int(cw * sx + 0.5)), dh = std::max(1, int(ch * sy + 0.5));
    struct {
        BITMAPINFOHEADER h;
    } info{};
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = cw;
    // A negative height makes the section top-down, matching the row order of the image's pixels.
    info.h.biHeight = -ch;
    info.h.biPlanes = 1;
    info.h.biBitCount = 32;
    info.h.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section || !bits) {
        if (section)
            DeleteObject(section);
        return OutOfMemory;
    }
    DWORD* out = static_cast<DWORD*>(bits);
    // For a kept PNG this is where decoding happens.
    const DWORD* pixels = image->Pixels();
    for (int row = 0; row < ch; ++row) {
        for (int col = 0; col < cw; ++col) {
            const DWORD p = pixels[size_t(top + row) * size_t(w) + size_t(left + col)];
            const DWORD a = p >> 24;
            // AlphaBlend with AC_SRC_ALPHA expects colours already multiplied by alpha. For
            // 0x80FF4000, a is 128, so r = 255 * 128 / 255 = 128, g = 64 * 128 / 255 = 32 and b =
            // 0, stored as 0x80802000.
            const DWORD r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255, b = (p & 0xFF) * a / 255;
            out[size_t(row) * size_t(cw) + size_t(col)] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    HDC source = CreateCompatibleDC(m_dc);
    // A null old covers both a failed DC and a failed selection; ok then stays FALSE and the
    // result is GenericError.
    HGDIOBJ old = source ? SelectObject(source, section) : nullptr;
    BOOL ok = FALSE;
    if (old) {
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ok = AlphaBlend(m_dc, dx, dy, dw, dh, source, 0, 0, cw, ch, blend);
        // The section must be out of the DC before it is deleted, as GDI does not delete a bitmap
        // that is still selected.
        SelectObject(source, old);
    }
    if (source)
        DeleteDC(source);
    DeleteObject(section);
    return ok ? Ok : GenericError;
}

}  // namespace Gdiplus
