// Bitmaps, icons and cursors made from the bytes of a resource or of a file: what LoadBitmap,
// LoadIcon, LoadCursor and LoadImage hand out once the drawing layer is part of the program.
// Every size and offset comes from the bytes themselves and is checked against their length.

#include "host/gdi/ResourceImages.h"

#include "host/base/ByteOrder.h"
#include "host/gdi/IconImages.h"

#include "host/base/lasterror.h"
#include "host/gdi/Dib.h"
#include "host/gdi/gdi.h"
#include "host/gdi/icon.h"
#include "host/kernel/module.h"
#include "host/kernel/resource.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kDefaultIconSize = 32;
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kIconDirSize = 6;
constexpr size_t kIconEntrySize = 16;

// A DIB taken apart: its BITMAPINFO (header and colours, aligned, the height as the image's own)
// and where its rows begin.
struct CPackedDib {
    std::vector<DWORD> info;  // DWORDs keep the header aligned
    const BYTE* bits = nullptr;
    CDibFormat format;

    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
    size_t BitsSize() const { return size_t(format.pitch) * size_t(format.height); }
};

// data holds a BITMAPINFOHEADER, its colours and, at bitsOffset (0: right after the colours),
// the rows. heightShare divides the header's height (icons count colour and mask rows together).
// False when anything it names lies outside the bytes or cannot be drawn.
bool ReadPackedDib(const BYTE* data, size_t size, size_t bitsOffset, int heightShare, CPackedDib& out)
{
    if (size < sizeof(BITMAPINFOHEADER))
        return false;
    BITMAPINFOHEADER header;
    std::memcpy(&header, data, sizeof(header));
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > 124 || header.biSize > size ||
        header.biHeight % heightShare != 0)
        return false;
    size_t colours = header.biClrUsed;
    if (header.biBitCount <= 8 && (colours == 0 || colours > (size_t(1) << header.biBitCount)))
        colours = size_t(1) << header.biBitCount;
    if (header.biBitCount > 8 && colours > 256)
        return false;
    size_t table = colours * 4;
    if (header.biCompression == BI_BITFIELDS && header.biSize < 52)
        table += 12;
    if (table > size - header.biSize)
        return false;
    header.biHeight /= heightShare;
    out.info.assign((header.biSize + table + 3) / 4, 0);
    std::memcpy(out.info.data(), data, header.biSize + table);
    std::memcpy(out.info.data(), &header, sizeof(header));
    if (!ReadDibFormat(out.Info(), DIB_RGB_COLORS, out.format))
        return false;
    size_t start = bitsOffset != 0 ? bitsOffset : header.biSize + table;
    if (start > size || out.BitsSize() > size - start)
        return false;
    out.bits = data + start;
    return true;
}

HBITMAP BitmapFromDib(const CPackedDib& dib, UINT flags)
{
    if (flags & LR_CREATEDIBSECTION) {
        void* bits = nullptr;
        HBITMAP section = CreateDIBSection(nullptr, dib.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
        if (section != nullptr)
            std::memcpy(bits, dib.bits, dib.BitsSize());
        return section;
    }
    return CreateDIBitmap(nullptr, &dib.Info()->bmiHeader, CBM_INIT, dib.bits, dib.Info(), DIB_RGB_COLORS);
}

// A packed DIB as resources hold it, or a whole .bmp file.
HANDLE MakeBitmap(const BYTE* data, DWORD size, UINT flags)
{
    size_t bitsOffset = 0;
    if (size >= kFileHeaderSize && data[0] == 'B' && data[1] == 'M') {
        DWORD offBits = U32At(data + 10);
        if (offBits < kFileHeaderSize)
            return nullptr;
        data += kFileHeaderSize;
        size -= DWORD(kFileHeaderSize);
        bitsOffset = offBits - kFileHeaderSize;
        if (bitsOffset == 0)
            return nullptr;
    }
    CPackedDib dib;
    if (!ReadPackedDib(data, size, bitsOffset, 1, dib))
        return nullptr;
    return BitmapFromDib(dib, flags);
}

struct CIconEntry {
    int width = 0;
    int height = 0;
    int bpp = 0;
    WORD hotX = 0;  // cursors only
    WORD hotY = 0;
    DWORD bytes = 0;
    DWORD offset = 0;
};

// The entries of an .ico or .cur file that lie inside its bytes.
bool ReadIconDirectory(const BYTE* data, DWORD size, std::vector<CIconEntry>& entries)
{
    if (size < kIconDirSize || U16At(data) != 0)
        return false;
    WORD type = U16At(data + 2);
    WORD count = U16At(data + 4);
    if ((type != 1 && type != 2) || count == 0 || size_t(count) * kIconEntrySize > size - kIconDirSize)
        return false;
    for (WORD i = 0; i < count; ++i) {
        const BYTE* e = data + kIconDirSize + size_t(i) * kIconEntrySize;
        CIconEntry entry;
        entry.width = e[0] ? e[0] : 256;
        entry.height = e[1] ? e[1] : 256;
        entry.hotX = U16At(e + 4);
        entry.hotY = U16At(e + 6);
        entry.bpp = type == 1 ? U16At(e + 6) : 0;
        entry.bytes = U32At(e + 8);
        entry.offset = U32At(e + 12);
        if (entry.offset <= size && entry.bytes <= size - entry.offset)
            entries.push_back(entry);
    }
    return !entries.empty();
}

// The image nearest the wanted size; of equal ones the deepest.
const CIconEntry& ChooseIcon(const std::vector<CIconEntry>& entries, int width, int height)
{
    const CIconEntry* best = &entries.front();
    auto distance = [&](const CIconEntry& e) { return std::abs(e.width - width) + std::abs(e.height - height); };
    for (const CIconEntry& e : entries) {
        if (distance(e) < distance(*best) || (distance(e) == distance(*best) && e.bpp > best->bpp))
            best = &e;
    }
    return *best;
}

// The AND mask (DWORD-aligned rows in the colour image's order) as a monochrome bitmap.
HBITMAP MaskBitmap(const BYTE* rows, int width, int height, bool topDown)
{
    size_t from = size_t((width + 31) / 32) * 4;
    size_t to = size_t((width + 15) / 16) * 2;
    std::vector<BYTE> device(to * size_t(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(&device[size_t(y) * to], rows + size_t(topDown ? y : height - 1 - y) * from, to);
    return CreateBitmap(width, height, 1, 1, device.data());
}

HANDLE MakeIcon(const BYTE* data, DWORD size, int cx, int cy, UINT type, UINT flags)
{
    return GdiIconFromFile(data, size, cx, cy, type == IMAGE_ICON, flags);
}

HANDLE MakeResourceImage(UINT type, const BYTE* data, DWORD size, int cx, int cy, UINT flags)
{
    HANDLE image = nullptr;
    if (data != nullptr && cx >= 0 && cy >= 0)
        image = type == IMAGE_BITMAP ? MakeBitmap(data, size, flags) : MakeIcon(data, size, cx, cy, type, flags);
    if (image == nullptr)
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return image;
}

}  // namespace

HICON GdiIconFromImage(const BYTE* image, DWORD size, BOOL isIcon, WORD hotX, WORD hotY)
{
    // Compressed (PNG) images need an image decoder, which this layer does not have.
    CPackedDib colour;
    if (image == nullptr || !ReadPackedDib(image, size, 0, 2, colour))
        return nullptr;
    const BYTE* mask = colour.bits + colour.BitsSize();
    size_t maskSize = size_t((colour.format.width + 31) / 32) * 4 * size_t(colour.format.height);
    if (maskSize > size_t(image + size - mask))
        return nullptr;
    ICONINFO info{};
    info.fIcon = isIcon;
    info.xHotspot = hotX;
    info.yHotspot = hotY;
    info.hbmColor = BitmapFromDib(colour, 0);
    info.hbmMask = MaskBitmap(mask, colour.format.width, colour.format.height, colour.format.topDown);
    HICON icon = info.hbmColor && info.hbmMask ? CreateIconIndirect(&info) : nullptr;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return icon;
}

HICON GdiIconFromFile(const BYTE* data, DWORD size, int cx, int cy, BOOL isIcon, UINT flags)
{
    std::vector<CIconEntry> entries;
    if (data == nullptr || !ReadIconDirectory(data, size, entries))
        return nullptr;
    int width = cx;
    int height = cy;
    if (width == 0)
        width = (flags & LR_DEFAULTSIZE) ? kDefaultIconSize : entries.front().width;
    if (height == 0)
        height = (flags & LR_DEFAULTSIZE) ? kDefaultIconSize : entries.front().height;
    const CIconEntry& entry = ChooseIcon(entries, width, height);
    return GdiIconFromImage(data + entry.offset, entry.bytes, isIcon, entry.hotX, entry.hotY);
}

void GdiInstallResourceImages()
{
    SetResourceImageFactory(&MakeResourceImage);
}
