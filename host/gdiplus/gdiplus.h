#pragma once
// The image and graphics objects the program draws alpha pictures with: start-up and shut-down,
// a 32-bit bitmap with straight (not premultiplied) alpha loaded from a file or a memory stream,
// and a graphics object over a device context that draws a whole image or a source rectangle of
// it with per-pixel alpha, inside the DC's clip and under its origin.
//
// Decoding belongs to the toolkit's image loaders: they install a decoder here
// (SetGdiplusImageDecoder); without one every load fails with Status InvalidParameter.

#include "host/base/winerror.h"
#include "host/gdi/wingdi.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

// A read-only stream over memory, as CreateStreamOnHGlobal hands it out.
class IStream {
public:
    IStream(const BYTE* data, size_t size) : m_data(data, data + size) {}
    virtual ~IStream() = default;
    virtual ULONG AddRef() { return ++m_refs; }
    virtual ULONG Release();
    const std::vector<BYTE>& Bytes() const { return m_data; }

private:
    std::vector<BYTE> m_data;
    ULONG m_refs = 1;
};
// Copies the block's bytes (the block itself is freed when deleteOnRelease is set).
HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** out);

// Turns encoded image bytes into top-down rows of 0xAARRGGBB pixels (straight alpha), width times
// height of them; false when it cannot. The image keeps the pixels as they come, without a copy.
using GdiplusImageDecoder = bool (*)(const BYTE* data, size_t size, std::vector<DWORD>& pixels, int& width,
                                     int& height);
void SetGdiplusImageDecoder(GdiplusImageDecoder decoder);

namespace Gdiplus {

enum Status { Ok = 0, GenericError = 1, InvalidParameter = 2, OutOfMemory = 3, ObjectBusy = 4, WrongState = 8,
              FileNotFound = 10, GdiplusNotInitialized = 18 };
enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2 };
using ARGB = DWORD;
using REAL = float;

struct GdiplusStartupInput {
    UINT GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

class Color {
public:
    Color() = default;
    explicit Color(ARGB argb) : m_argb(argb) {}
    ARGB GetValue() const { return m_argb; }
    BYTE GetA() const { return BYTE(m_argb >> 24); }
    BYTE GetR() const { return BYTE(m_argb >> 16); }
    BYTE GetG() const { return BYTE(m_argb >> 8); }
    BYTE GetB() const { return BYTE(m_argb); }

private:
    ARGB m_argb = 0;
};

struct Rect {
    INT X = 0, Y = 0, Width = 0, Height = 0;
    Rect() = default;
    Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
};

class Image {
public:
    // GBK or UTF-16 file names; the result is an image whose status tells whether it loaded.
    static Image* FromFile(const WCHAR* file, BOOL useIcm = FALSE);
    static Image* FromFile(const char* file);
    static Image* FromStream(IStream* stream, BOOL useIcm = FALSE);
    Image(const void* data, size_t size);
    virtual ~Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    Status GetLastStatus() const { return m_status; }
    UINT GetWidth() const { return UINT(m_width); }
    UINT GetHeight() const { return UINT(m_height); }
    // Straight alpha rows, top row first.
    const DWORD* Pixels() const
    {
        DecodeKept();
        return m_pixels.data();
    }

protected:
    Image() = default;
    void Decode(const BYTE* data, size_t size);
    void LoadFile(const char* path);
    // Keeps a whole PNG encoded, its size from its header; false for other bytes.
    bool KeepEncoded(std::string& bytes);
    void DecodeKept() const;

    int m_width = 0;
    int m_height = 0;
    mutable std::vector<DWORD> m_pixels;  // 0xAARRGGBB; filled from m_encoded by the first DecodeKept
    Status m_status = InvalidParameter;

private:
    mutable std::string m_encoded;  // guarded by m_decodeOnce
    mutable std::once_flag m_decodeOnce;
    GdiplusImageDecoder m_decoder = nullptr;
};

class Bitmap : public Image {
public:
    explicit Bitmap(const WCHAR* file, BOOL useIcm = FALSE);
    explicit Bitmap(const char* file);
    explicit Bitmap(IStream* stream, BOOL useIcm = FALSE);
    Bitmap(INT width, INT height);
    // Encoded image bytes in memory.
    Bitmap(const void* data, size_t size) : Image(data, size) {}
    static Bitmap* FromFile(const WCHAR* file, BOOL useIcm = FALSE) { return new Bitmap(file, useIcm); }
    static Bitmap* FromStream(IStream* stream, BOOL useIcm = FALSE) { return new Bitmap(stream, useIcm); }
    // A PNG file whose chunks are whole stays encoded, its size read from its header, until its
    // pixels are first needed (many pictures of a theme are shown late or never); any other file
    // is decoded at once, as Bitmap(file) does.
    static Bitmap* FromFileDecodedOnUse(const char* file);

    Status GetPixel(INT x, INT y, Color* color) const;
    Status SetPixel(INT x, INT y, const Color& color);
};

class Graphics {
public:
    explicit Graphics(HDC dc) : m_dc(dc) {}
    static Graphics* FromHDC(HDC dc) { return new Graphics(dc); }
    Status GetLastStatus() const { return m_dc ? Ok : InvalidParameter; }

    Status DrawImage(Image* image, INT x, INT y);
    Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
    // The source rectangle (srcX, srcY, srcWidth, srcHeight) at (x, y), unscaled.
    Status DrawImage(Image* image, INT x, INT y, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit unit);
    // The source rectangle scaled onto the destination rectangle.
    Status DrawImage(Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit unit,
                     const void* attributes = nullptr, void* callback = nullptr, void* data = nullptr);

private:
    HDC m_dc;
};

}  // namespace Gdiplus
