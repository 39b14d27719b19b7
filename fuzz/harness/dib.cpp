// The DIB calls with a header, colour table and masks from the fuzzer: DIB sections, device
// bitmaps made from DIBs, drawing DIB bits to a DC and reading bits back in a format the fuzzer
// describes. Like a careful caller, the harness gives bit buffers of the size the header implies.

#include "fuzz/support/FuzzCanvas.h"
#include "fuzz/support/FuzzSupport.h"
#include "host/gdi/Dib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Room for the largest header, three masks and a full colour table.
constexpr size_t kInfoRoom = 124 + 12 + 256 * 4 + 64;
constexpr size_t kMaxBits = 4u << 20;

struct FuzzInfo {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kInfoRoom, 0);
    BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(bytes.data()); }
};

FuzzInfo ReadInfo(CFuzzInput& input)
{
    FuzzInfo out;
    std::vector<uint8_t> given = input.Bytes(kInfoRoom);
    if (!given.empty())
        std::memcpy(out.bytes.data(), given.data(), given.size());
    BITMAPINFOHEADER& header = out.info()->bmiHeader;
    // Mostly sensible headers, so the fuzzer reaches the drawing code.
    if (input.Bool()) {
        static const DWORD sizes[] = {40, 52, 56, 108, 124};
        header.biSize = sizes[input.Pick(5)];
        header.biWidth = int(input.U8() % 80) - 8;
        header.biHeight = int(input.U8() % 120) - 60;
        header.biPlanes = 1;
        static const WORD counts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 15, 16, 24, 32};
        header.biBitCount = counts[input.Pick(13)];
    }
    return out;
}

// The most pixels a header may describe: a device bitmap made from it takes four bytes a pixel,
// and a caller with a 4 MB buffer of one-bit rows does not ask for a 128 MB bitmap.
constexpr size_t kMaxPixels = 4u << 20;

// The bytes the header says its bits take; 0 when the format is not one the caller could have.
size_t BitsSize(BITMAPINFO* info, UINT usage, UINT lines)
{
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const size_t pixels = size_t(std::abs(int64_t(header.biWidth))) * size_t(std::abs(int64_t(header.biHeight)));
    if (pixels > kMaxPixels)
        return kMaxBits + 1;
    CDibFormat format;
    if (!ReadDibFormat(info, usage, format))
        return 64;
    // A caller reading lines rows gives room for that many; one passing a whole DIB gives all.
    const size_t rows = lines == 0x7FFFFFFF ? size_t(format.height) : lines;
    const size_t size = size_t(format.pitch) * rows;
    return std::max<size_t>(size, info->bmiHeader.biSizeImage) + 64;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    CFuzzInput input(data, size);
    CFuzzCanvas canvas(64, 48);
    const UINT usage = input.U8() & 3;
    FuzzInfo source = ReadInfo(input);
    size_t need = BitsSize(source.info(), usage, 0x7FFFFFFF);
    if (need > kMaxBits)
        return 0;
    std::vector<uint8_t> bits = input.Bytes(need);
    bits.resize(need);

    void* sectionBits = nullptr;
    HBITMAP section = CreateDIBSection(canvas.dc(), source.info(), usage, &sectionBits, nullptr, 0);
    HBITMAP device = CreateDIBitmap(canvas.dc(), &source.info()->bmiHeader, CBM_INIT, bits.data(), source.info(), usage);
    HBITMAP plain = CreateCompatibleBitmap(canvas.dc(), 1 + input.U8() % 40, 1 + input.U8() % 40);

    const int x = int8_t(input.U8()), y = int8_t(input.U8());
    const UINT start = input.U8() % 80, lines = input.U8() % 80;
    SetDIBitsToDevice(canvas.dc(), x, y, input.U8(), input.U8(), int8_t(input.U8()), int8_t(input.U8()), start, lines,
                      bits.data(), source.info(), usage);
    StretchDIBits(canvas.dc(), x, y, int8_t(input.U8()), int8_t(input.U8()), int8_t(input.U8()), int8_t(input.U8()),
                  int8_t(input.U8()), int8_t(input.U8()), bits.data(), source.info(), usage, 0x00CC0020);
    if (plain)
        SetDIBits(canvas.dc(), plain, start, lines, bits.data(), source.info(), usage);

    // Reading back: first the header alone (lines 0 / null bits fill in the format), then bits.
    for (HBITMAP bitmap : {section, device, plain, canvas.bitmap()}) {
        if (!bitmap)
            continue;
        FuzzInfo wanted = ReadInfo(input);
        GetDIBits(canvas.dc(), bitmap, 0, 0, nullptr, wanted.info(), usage);
        const UINT readStart = input.U8() % 64, readLines = input.U8() % 64;
        // Room as a caller makes it: rows of the asked width and bit count (GetDIBits fills in the
        // masks and colours itself, so the header need not be complete yet).
        const BITMAPINFOHEADER& h = wanted.info()->bmiHeader;
        const size_t width = h.biWidth > 0 ? size_t(h.biWidth) : 0;
        size_t room = ((width * h.biBitCount + 31) / 32) * 4 * readLines + 64;
        if (room > kMaxBits)
            continue;
        std::vector<uint8_t> out(room);
        if (bitmap != canvas.bitmap() || input.Bool())
            GetDIBits(canvas.dc(), bitmap, readStart, readLines, out.data(), wanted.info(), usage);
    }
    RGBQUAD colors[256];
    GetDIBColorTable(canvas.dc(), input.U8(), input.U16() % 300, colors);
    for (HBITMAP bitmap : {section, device, plain})
        if (bitmap)
            DeleteObject(bitmap);
    return 0;
}
