#pragma once
// The client's own GIF decoder (GIF87a and GIF89a, LZW): opens a GIF from memory or a file and
// hands out its images one by one as 8-bit DIB sections with a palette, position, transparency,
// disposal and delay. Every length, code and rectangle inside the file is checked; a damaged
// image is refused with a log line. The LZW tables belong to each instance. UI thread only.

#include "host/gdi/wingdi.h"

#include <memory>
#include <vector>

// One image of a GIF as the file describes it, its indices already decoded (rows in display
// order). palette is the image's own table, or null; it belongs to the record.
struct CGifRawFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    BOOL transparent = FALSE;
    int transparentIndex = 0;
    int disposal = 0;
    int delay = 0;  // milliseconds as the file gives them (0 allowed)
    std::vector<BYTE> indices;
    HPALETTE palette = nullptr;

    CGifRawFrame() = default;
    ~CGifRawFrame();
    CGifRawFrame(const CGifRawFrame&) = delete;
    CGifRawFrame& operator=(const CGifRawFrame&) = delete;
};

// The fixed 256-entry palette used for images without any colour table: entries 0-215 the
// 6 x 6 x 6 colour cube (red slowest, each channel 0, 51, ... 255), 216-255 a grey ramp
// 0, 6, 13 ... 255 (value (i - 216) x 255 / 39).
const PALETTEENTRY* GifSystemPalette();

class CKQGifImage {
public:
    static constexpr int kOk = 0;
    static constexpr int kFailed = 3;
    static constexpr int kImage = 1;
    static constexpr int kEnd = 2;
    static constexpr int kError = 0;
    // The largest side of a logical screen opened: what a table can show.
    static constexpr int kMaxScreenSide = 4096;

    CKQGifImage();
    virtual ~CKQGifImage();
    CKQGifImage(const CKQGifImage&) = delete;
    CKQGifImage& operator=(const CKQGifImage&) = delete;

    int LoadGifFromMem(const void* data, DWORD size, int flag);
    int LoadGifFile(LPCSTR path);
    BOOL GetImageSize(int* width, int* height, COLORREF* background) const;
    int GetGlobalColorIndexTotal(int* backgroundIndex) const;
    BOOL GetGlobalColorIndexData(BYTE* buffer, int size) const;
    // The next image's record (caller deletes it), or null at the end or on damage.
    CGifRawFrame* GetNextRawFrameData();
    // Walks every image from the first without decoding any: how many there are (up to the end or
    // the first damage) and the bytes their indices would take. The reading position is kept.
    BOOL MeasureImages(int* count, ULONGLONG* indexBytes);
    HBITMAP CreateCurrentBmp();
    void Reset();
    // 1 an image (the caller owns the bitmap and the palette), 2 no more images, 0 damage.
    int GetNextImage(int* left, int* top, int* width, int* height, HBITMAP* bitmap, BOOL* transparent,
                     COLORREF* transparentColor, HPALETTE* palette, int* disposal, int* delay);
    // The control library's form: the eighth value is a second bitmap (the image's mask, set where
    // the image is transparent, else null) and the ninth the disposal.
    int GetNextImage(int* left, int* top, int* width, int* height, HBITMAP* bitmap, BOOL* transparent,
                     COLORREF* transparentIndex, HBITMAP* mask, int* disposal, int* delay);
    void Close();
    BOOL IsOpen() const { return m_pState != nullptr; }

private:
    struct CState;
    int ReadNext(CGifRawFrame& frame, bool decode);
    std::unique_ptr<CState> m_pState;
};

// The first image of a GIF resource or file (or a BMP) as a bitmap; null otherwise.
HBITMAP LoadGifImage(HMODULE module, LPCSTR name, LPCSTR type, WORD language);
