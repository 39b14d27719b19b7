// The built-in "KQJPG.dll": JPEG decoding and encoding over libjpeg.
#include "uikit/images/ImageComponents.h"

#include "host/gdi/gdi.h"
#include "host/kernel/globalmem.h"
#include "platform/log/LogFile.h"
#include "uikit/images/ImageLoaders.h"
#include "uikit/images/PackedDib.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// Converts JPEG data to bitmaps or global memory and back through libjpeg, behind a table of named
// functions. Reading runs through DecodeJpeg, whose malloc'ed BGR rows the callers copy out and
// free. Writing unpacks a DIB with DibToBgr, compresses it with EncodeJpeg into a CJpegSink and
// copies the result to global memory. Fatal libjpeg errors come back by longjmp into whichever of
// the two codec functions is running, which cleans up and reports failure. The pixel bound admits
// 8192 x 8192 exactly and refuses 8192 x 8193.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

// libjpeg reports fatal errors through error_exit; we jump back instead of ending the process.
struct CJpegError {
    // Must stay the first member: OnJpegError gets a pointer to this base and casts it to the
    // whole CJpegError to reach jump.
    jpeg_error_mgr base;
    jmp_buf jump;
};

void OnJpegError(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX] = {};
    info->err->format_message(info, text);
    TheLog().Printf("【KQJPG】%s", text);
    // libjpeg requires that error_exit never returns; the jump lands in the setjmp branch of the
    // codec function that owns this error record.
    longjmp(reinterpret_cast<CJpegError*>(info->err)->jump, 1);
}

// Replaces libjpeg's printing to stderr. Warnings are still counted in num_warnings, which
// DecodeJpeg reads after the last row.
void OnJpegMessage(j_common_ptr) {}

// Decodes into malloc'ed BGR rows (pitch rounded to 4). Kept free of C++ objects with
// destructors, since an error leaves it through longjmp.
BYTE* DecodeJpeg(const BYTE* data, size_t size, int* width, int* height, size_t* pitch)
{
    jpeg_decompress_struct info;
    CJpegError error;
    // Assigned after setjmp, so without volatile its value would be indeterminate after a longjmp.
    // Starting at null makes the free in the error branch harmless when the error comes before the
    // allocation.
    BYTE* volatile pixels = nullptr;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = OnJpegError;
    error.base.output_message = OnJpegMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        std::free(pixels);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, (unsigned long)size);
    jpeg_read_header(&info, TRUE);
    // libjpeg does not convert these colour spaces to RGB, so they are refused before RGB output
    // is requested.
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        TheLog().Printf("【KQJPG】CMYK pictures are not supported");
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const long long w = info.output_width, h = info.output_height;
    // Checked before the allocation. The product is taken in long long, so it cannot overflow, and
    // three components are required because the rows below are laid out as 3 bytes per pixel.
    if (w < 1 || h < 1 || w > 0x7FFF || h > 0x7FFF || w * h > kMaxPixels || info.output_components != 3) {
        TheLog().Printf("【KQJPG】picture of %lld x %lld refused", w, h);
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    // Rounds up to a multiple of 4, the row alignment of a DIB: width 5 needs 15 bytes and takes
    // 16, width 4 needs 12 and stays 12.
    const size_t rowBytes = (size_t(w) * 3 + 3) & ~size_t(3);
    pixels = static_cast<BYTE*>(std::malloc(rowBytes * size_t(h)));
    if (!pixels) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    while (info.output_scanline < info.output_height) {
        // jpeg_read_scanlines advances output_scanline, so the target row is worked out anew each
        // round.
        JSAMPROW row = pixels + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    // Damaged or cut scan data only warns (the rest is filled in grey): such a picture is refused.
    const long warnings = error.base.num_warnings;
    jpeg_destroy_decompress(&info);
    if (warnings > 0) {
        TheLog().Printf("【KQJPG】damaged picture data (%ld warnings)", warnings);
        std::free(pixels);
        return nullptr;
    }
    // RGB to the DIB's BGR order.
    for (long long y = 0; y < h; ++y) {
        BYTE* row = pixels + rowBytes * size_t(y);
        for (long long x = 0; x < w; ++x)
            std::swap(row[x * 3], row[x * 3 + 2]);
    }
    *width = int(w);
    *height = int(h);
    *pitch = rowBytes;
    return pixels;
}

// Where the encoder writes: a malloc'ed buffer that doubles as it fills, up to a bound. It lives
// in the caller's frame, so the buffer is freed there whether or not libjpeg jumped out.
struct CJpegSink {
    // Must stay first: the callbacks cast info->dest, which points at this base, to the whole
    // sink.
    jpeg_destination_mgr base{};
    BYTE* data = nullptr;
    size_t capacity = 0;
    size_t limit = 0;  // the most bytes the picture may take
    size_t used = 0;
};

constexpr size_t kFirstSinkBytes = 4096;

// Does not return: error_exit is OnJpegError, which jumps to EncodeJpeg's setjmp. The callers
// therefore carry on after their checks without a return of their own.
void FailSink(j_compress_ptr info, const char* why, size_t bytes)
{
    TheLog().Printf("【KQJPG】%s (%zu bytes)", why, bytes);
    info->err->msg_code = JERR_OUT_OF_MEMORY;
    info->err->msg_parm.i[0] = 0;
    info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
}

void SinkStart(j_compress_ptr info)
{
    CJpegSink* sink = reinterpret_cast<CJpegSink*>(info->dest);
    // One byte above the limit is enough for a small bound: limit 1000 allocates 1001 bytes, not
    // 4096. The limit is at most INT_MAX, so the addition does not wrap.
    const size_t first = std::min(kFirstSinkBytes, sink->limit + 1);
    sink->data = static_cast<BYTE*>(std::malloc(first));
    if (!sink->data)
        FailSink(info, "no memory for the JPEG", first);
    sink->capacity = first;
    sink->base.next_output_byte = sink->data;
    sink->base.free_in_buffer = first;
}

boolean SinkFull(j_compress_ptr info)
{
    CJpegSink* sink = reinterpret_cast<CJpegSink*>(info->dest);
    // One byte over the bound is room enough to see that the picture does not fit: libjpeg
    // asks for more as soon as a buffer is full, even after its last byte.
    const size_t cap = sink->limit + 1;
    if (sink->capacity >= cap)
        FailSink(info, "the JPEG passes its bound", sink->limit);
    // Doubles until the next step would pass cap. With limit 10000, cap is 10001 and the sizes run
    // 4096, 8192, 10001; the next request fails.
    const size_t bigger = sink->capacity > cap / 2 ? cap : sink->capacity * 2;
    // Kept apart from sink->data, because a failed realloc leaves the old block allocated and the
    // sink must still point to it for the final free.
    BYTE* grown = static_cast<BYTE*>(std::realloc(sink->data, bigger));
    if (!grown)
        FailSink(info, "no memory for the JPEG", bigger);
    sink->data = grown;
    // libjpeg calls this with the whole buffer used up, whatever its counters say, so writing
    // resumes at the old capacity. That value must be read before capacity is updated below.
    sink->base.next_output_byte = grown + sink->capacity;
    sink->base.free_in_buffer = bigger - sink->capacity;
    sink->capacity = bigger;
    return TRUE;
}

void SinkEnd(j_compress_ptr info)
{
    CJpegSink* sink = reinterpret_cast<CJpegSink*>(info->dest);
    // What was not left free was written: capacity 8192 with 1192 bytes free gives 7000. Until
    // this runs at the end of compression, used stays 0.
    sink->used = sink->capacity - sink->base.free_in_buffer;
    if (sink->used > sink->limit)
        FailSink(info, "the JPEG passes its bound", sink->limit);
}

// Encodes BGR rows into sink; false when libjpeg failed. Same longjmp rule as above: whatever
// must survive an error lives in the caller or is volatile.
bool EncodeJpeg(const BYTE* bgr, int width, int height, size_t pitch, int quality, CJpegSink* sink)
{
    jpeg_compress_struct info;
    CJpegError error;
    BYTE* volatile row = nullptr;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = OnJpegError;
    error.base.output_message = OnJpegMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(row);
        return false;
    }
    jpeg_create_compress(&info);
    // jpeg_start_compress calls the first of these and jpeg_finish_compress the last, so the sink
    // holds no memory before compression starts.
    sink->base.init_destination = SinkStart;
    sink->base.empty_output_buffer = SinkFull;
    sink->base.term_destination = SinkEnd;
    info.dest = &sink->base;
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs the input colour space set above, and must come before the quality call, since it
    // resets the quantisation tables.
    jpeg_set_defaults(&info);
    // Out-of-range quality is clamped: 0 becomes 1 and 150 becomes 100.
    jpeg_set_quality(&info, quality < 1 ? 1 : (quality > 100 ? 100 : quality), TRUE);
    jpeg_start_compress(&info, TRUE);
    row = static_cast<BYTE*>(std::malloc(size_t(width) * 3));
    // Takes the same clean-up path as a libjpeg error.
    if (!row)
        longjmp(error.jump, 1);
    while (info.next_scanline < info.image_height) {
        const BYTE* src = bgr + pitch * info.next_scanline;
        for (int x = 0; x < width; ++x) {
            row[x * 3] = src[x * 3 + 2];
            row[x * 3 + 1] = src[x * 3 + 1];
            row[x * 3 + 2] = src[x * 3];
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::free(row);
    return true;
}

// The single memcpy works only if pitch equals the section's 4-byte aligned row size, as
// DecodeJpeg's does. The tight rows of DibToBgr would not fit: width 5 gives 15 bytes there
// against 16 here.
HBITMAP BgrToSection(const BYTE* bgr, int width, int height, size_t pitch)
{
    void* bits = nullptr;
    HBITMAP section = CreateTopDownDIBSection(width, height, 24, &bits);
    if (section && bits)
        std::memcpy(bits, bgr, pitch * size_t(height));
    return section;
}

// Reads a packed DIB in global memory into BGR rows.
bool DibToBgr(HGLOBAL dib, std::vector<BYTE>& bgr, int& width, int& height, size_t& pitch)
{
    const SIZE_T size = dib ? GlobalSize(dib) : 0;
    const void* data = dib ? GlobalLock(dib) : nullptr;
    CPackedDibReader reader;
    const bool ok = data && reader.Open(data, size, "KQJPG::WriteDibToJpeg");
    if (ok) {
        width = reader.Width();
        height = reader.Height();
        // Rows are packed without padding; EncodeJpeg accepts this because it steps by the pitch
        // it is given.
        pitch = size_t(width) * 3;
        bgr.resize(pitch * size_t(height));
        for (int y = 0; y < height; ++y)
            reader.RowBgr(y, &bgr[pitch * size_t(y)]);
    }
    if (data)
        GlobalUnlock(dib);
    return ok;
}

// The block is returned unlocked and belongs to the caller; null means that nothing remains
// allocated.
HGLOBAL CopyToGlobal(const void* data, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    void* p = block ? GlobalLock(block) : nullptr;
    if (!p) {
        if (block)
            GlobalFree(block);
        return nullptr;
    }
    std::memcpy(p, data, size);
    GlobalUnlock(block);
    return block;
}

int JpgLoadFromMem(const void* data, DWORD size, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height)
{
    // Cleared before decoding, so it is null even when the load fails; the other outputs are
    // written only on success.
    if (palette)
        *palette = nullptr;
    int w = 0, h = 0;
    size_t pitch = 0;
    BYTE* bgr = data ? DecodeJpeg(static_cast<const BYTE*>(data), size, &w, &h, &pitch) : nullptr;
    if (!bgr)
        return 0;
    HBITMAP section = BgrToSection(bgr, w, h, pitch);
    std::free(bgr);
    if (!section)
        return 0;
    if (width) *width = w;
    if (height) *height = h;
    // Without a place for the bitmap the call still decodes and reports the size, and the section
    // is deleted here.
    if (bitmap)
        *bitmap = section;
    else
        DeleteObject(section);
    return 1;
}

int JpgLoadFile(LPCSTR path, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height)
{
    std::vector<BYTE> data;
    return path && ReadWholeFile(path, data) ? JpgLoadFromMem(data.data(), DWORD(data.size()), bitmap, palette, width, height) : 0;
}

int JpgImageDataFromMem(const void* data, DWORD size, HGLOBAL* pixels, int* width, int* height, int* bpp, int* pitch,
                        int, int)
{
    int w = 0, h = 0;
    size_t rowBytes = 0;
    // A null pixels is refused before decoding. The last two int parameters are ignored.
    BYTE* bgr = data && pixels ? DecodeJpeg(static_cast<const BYTE*>(data), size, &w, &h, &rowBytes) : nullptr;
    if (!bgr)
        return 0;
    *pixels = CopyToGlobal(bgr, rowBytes * size_t(h));
    std::free(bgr);
    if (!*pixels)
        return 0;
    if (width) *width = w;
    if (height) *height = h;
    if (bpp) *bpp = 24;
    if (pitch) *pitch = int(rowBytes);
    return 1;
}

int JpgFileImageData(LPCSTR path, HGLOBAL* pixels, int* width, int* height, int* bpp, int* pitch, int flags, int reserved)
{
    std::vector<BYTE> data;
    return path && ReadWholeFile(path, data)
               ? JpgImageDataFromMem(data.data(), DWORD(data.size()), pixels, width, height, bpp, pitch, flags, reserved)
               : 0;
}

int JpgWriteDibMem(HGLOBAL dib, int quality, HGLOBAL* out)
{
    // The size is reported as an int.
    return JpgWriteDibMemBounded(dib, quality, size_t(INT_MAX), out);
}

int JpgWriteDib(HGLOBAL dib, LPCSTR path, int quality)
{
    HGLOBAL bytes = nullptr;
    const int length = path ? JpgWriteDibMem(dib, quality, &bytes) : 0;
    if (length <= 0)
        return 0;
    // Opened only after encoding has succeeded, so a picture that cannot be encoded does not
    // truncate an existing file.
    FILE* file = std::fopen(path, "wb");
    const void* p = GlobalLock(bytes);
    const bool ok = file && std::fwrite(p, 1, size_t(length), file) == size_t(length);
    GlobalUnlock(bytes);
    GlobalFree(bytes);
    // fclose writes out buffered data, so its failure counts as a failed write.
    if (file && std::fclose(file) != 0)
        return 0;
    if (!ok)
        TheLog().Printf("【KQJPG::WriteDibToJpeg】cannot write %s", path);
    return ok ? 1 : 0;
}

int JpgWriteBitmap(HBITMAP bitmap, LPCSTR path, int quality, int x, int y, int width, int height, int)
{
    HBITMAP part = bitmap;
    int w = 0, h = 0;
    if (!bitmap || !GetBitmapSize(bitmap, &w, &h))
        return 0;
    // A positive width and height select a region, copied at its own size into a temporary
    // section; otherwise the whole bitmap is written.
    if (width > 0 && height > 0) {
        part = CreateTopDownDIBSection(width, height, 24, nullptr);
        const RECT src{x, y, x + width, y + height};
        const RECT dst{0, 0, width, height};
        if (!part || !BlitBitmap(part, bitmap, nullptr, &src, &dst)) {
            if (part)
                DeleteObject(part);
            return 0;
        }
    }
    HGLOBAL dib = DDBToDIB(part, BI_RGB, nullptr);
    const int result = dib ? JpgWriteDib(dib, path, quality) : 0;
    if (dib)
        GlobalFree(dib);
    // Deletes only the temporary section, never the caller's bitmap.
    if (part != bitmap)
        DeleteObject(part);
    return result;
}

void* JpgLock(HGLOBAL handle)
{
    return handle ? GlobalLock(handle) : nullptr;
}

int JpgUnlock(HGLOBAL handle)
{
    return handle ? GlobalUnlock(handle) : 0;
}

int JpgFree(HGLOBAL handle)
{
    // GlobalFree returns null on success, which becomes 1 here.
    return handle && GlobalFree(handle) == nullptr ? 1 : 0;
}

template <typename F>
BUILTINPROC Proc(F f)
{
    return reinterpret_cast<BUILTINPROC>(f);
}

const BuiltinExport kExports[] = {
    {"LoadJpgFileImageData", Proc(&JpgFileImageData)},
    {"LoadJpgImageDataFromMem", Proc(&JpgImageDataFromMem)},
    {"LoadJpgFile", Proc(&JpgLoadFile)},
    {"LoadJpgFromMem", Proc(&JpgLoadFromMem)},
    {"WriteBitmapToJpeg", Proc(&JpgWriteBitmap)},
    {"WriteDibToJpeg", Proc(&JpgWriteDib)},
    {"WriteDibToJpegMEM", Proc(&JpgWriteDibMem)},
    {"GetPointerFromHandleLock", Proc(&JpgLock)},
    {"UnLockDataHandle", Proc(&JpgUnlock)},
    {"FreeDataHandle", Proc(&JpgFree)},
};

}  // namespace

int JpgWriteDibMemBounded(HGLOBAL dib, int quality, size_t maxBytes, HGLOBAL* out)
{
    std::vector<BYTE> bgr;
    int w = 0, h = 0;
    size_t pitch = 0;
    // When one of these checks fails, out is left untouched; past them, it receives the new block
    // or null.
    if (!out || maxBytes == 0 || !DibToBgr(dib, bgr, w, h, pitch))
        return 0;
    CJpegSink sink;
    // Capped so that the length fits the int result.
    sink.limit = std::min(maxBytes, size_t(INT_MAX));
    const bool encoded = EncodeJpeg(bgr.data(), w, h, pitch, quality, &sink);
    *out = encoded ? CopyToGlobal(sink.data, sink.used) : nullptr;
    // Runs after success and failure alike, since EncodeJpeg leaves the buffer to this frame; it
    // is null if compression never started.
    std::free(sink.data);
    return *out ? int(sink.used) : 0;
}

const BuiltinExport* GetKQJpgExports()
{
    return kExports;
}

int GetKQJpgExportCount()
{
    return int(sizeof(kExports) / sizeof(kExports[0]));
}
