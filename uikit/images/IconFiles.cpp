/*
 * Reads, writes and converts icons. Icon file bytes go through ReadIcoDirectory, which checks the
 * entries before an image is picked and handed to the system. The functions that start from an
 * icon handle take it apart with GetIconInfo into a colour and a mask bitmap, work on those and
 * build a new file or icon. Those two bitmaps belong to the caller of GetIconInfo, so each path
 * after it has to delete them. A null colour bitmap marks a monochrome icon, whose mask is twice
 * the icon's height.
 */
#include "uikit/images/IconFiles.h"

#include "host/base/ByteOrder.h"
#include "host/gdi/gdi.h"
#include "host/kernel/module.h"
#include "host/kernel/paths.h"
#include "host/kernel/resource.h"
#include "platform/log/LogFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t kDirSize = 6;
constexpr size_t kEntrySize = 16;
constexpr int kWantedSize = 32;

// Writes the low byte first, the order icon files use. Going byte by byte keeps structure padding
// out of the directory.
void PutU16(std::vector<BYTE>& out, WORD value)
{
    out.push_back(BYTE(value));
    out.push_back(BYTE(value >> 8));
}

void PutU32(std::vector<BYTE>& out, DWORD value)
{
    PutU16(out, WORD(value));
    PutU16(out, WORD(value >> 16));
}

void PutBytes(std::vector<BYTE>& out, const void* data, size_t size)
{
    const BYTE* p = static_cast<const BYTE*>(data);
    for (size_t i = 0; i < size; ++i)
        out.push_back(p[i]);
}

// Picks the entry closest to 32x32 by the sum of the width and height differences; entries must
// not be empty. 24x24 is 16 away and 48x48 is 32 away, so 24x24 wins. 16x16 and 48x48 tie at 32,
// and then the higher bit count wins; if that is equal too, the earlier entry stays.
const CIcoEntry& Nearest(const std::vector<CIcoEntry>& entries)
{
    const CIcoEntry* best = &entries.front();
    auto distance = [](const CIcoEntry& e) { return std::abs(e.width - kWantedSize) + std::abs(e.height - kWantedSize); };
    for (const CIcoEntry& e : entries) {
        if (distance(e) < distance(*best) || (distance(e) == distance(*best) && e.bitCount > best->bitCount))
            best = &e;
    }
    return *best;
}

// The bit depth the image's own header states (0 when it is too short to say).
int ImageBitCount(const BYTE* image, DWORD bytes)
{
    // Bytes 14 and 15 are the bit count field of a BITMAPINFOHEADER, so 16 bytes are the least
    // that hold it.
    return bytes >= 16 ? U16At(image + 14) : 0;
}

// The rows of a bitmap as a bottom-up DIB of bitCount bits (1 or 32); false when it fails.
bool ReadRows(HBITMAP bitmap, int width, int height, int bitCount, std::vector<BYTE>& rows)
{
    // GetDIBits also fills in a colour table for a 1-bit picture, so the header needs room for two
    // colours behind it.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = WORD(bitCount);
    info.header.biCompression = BI_RGB;
    // DIB rows are padded to whole 32-bit units: a 1-bit row of 33 pixels takes (33 + 31) / 32 = 2
    // units, or 8 bytes.
    const size_t stride = size_t((width * bitCount + 31) / 32) * 4;
    rows.assign(stride * size_t(height), 0);
    HDC dc = CreateCompatibleDC(nullptr);
    const int got = GetDIBits(dc, bitmap, 0, UINT(height), rows.data(), reinterpret_cast<BITMAPINFO*>(&info),
                              DIB_RGB_COLORS);
    DeleteDC(dc);
    return got == height;
}

// Builds the header that precedes an icon's rows. CreateGrayIcon borrows it for a plain bitmap and
// therefore sets the height back to a single one.
BITMAPINFOHEADER IconHeader(int width, int height, int bitCount, DWORD imageBytes)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(h);
    h.biWidth = width;
    h.biHeight = height * 2;  // colour and mask rows together
    h.biPlanes = 1;
    h.biBitCount = WORD(bitCount);
    h.biCompression = BI_RGB;
    h.biSizeImage = imageBytes;
    return h;
}

// The image of a colour icon: 32-bit rows, alpha as the icon has it (none: the mask decides, and
// pixels that invert the background keep doing so), then the AND mask.
bool ColourImage(const ICONINFO& info, int width, int height, std::vector<BYTE>& image)
{
    // Both bitmaps are read before anything is appended, so image is untouched on failure. A 32x32
    // icon gives 40 header bytes, 4096 colour bytes and 128 mask bytes, 4264 in all.
    std::vector<BYTE> colour;
    std::vector<BYTE> mask;
    if (!ReadRows(info.hbmColor, width, height, 32, colour) || !ReadRows(info.hbmMask, width, height, 1, mask))
        return false;
    const BITMAPINFOHEADER h = IconHeader(width, height, 32, DWORD(colour.size() + mask.size()));
    PutBytes(image, &h, sizeof(h));
    PutBytes(image, colour.data(), colour.size());
    PutBytes(image, mask.data(), mask.size());
    return true;
}

// The image of a monochrome icon: its mask bitmap already holds AND over XOR, which bottom-up
// is the XOR rows followed by the AND rows, as the file wants them.
bool MonoImage(const ICONINFO& info, int width, int height, std::vector<BYTE>& image)
{
    std::vector<BYTE> rows;
    // Twice the icon's height covers both halves in one read: 64 rows of 4 bytes for a 32x32 icon.
    if (!ReadRows(info.hbmMask, width, height * 2, 1, rows))
        return false;
    const BITMAPINFOHEADER h = IconHeader(width, height, 1, DWORD(rows.size()));
    PutBytes(image, &h, sizeof(h));
    // A 1-bit DIB carries its two colours between header and rows; bit 0 is black and bit 1 white.
    const RGBQUAD colours[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    PutBytes(image, colours, sizeof(colours));
    PutBytes(image, rows.data(), rows.size());
    return true;
}

bool WriteFile(LPCSTR path, const std::vector<BYTE>& bytes, const char* caller)
{
    FILE* out = path != nullptr ? HostFopen(path, "wb") : nullptr;
    bool ok = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Buffered bytes may reach the disk only at the close, so a failing close counts as a failed
    // write. The file is closed after a short write too.
    if (out != nullptr && std::fclose(out) != 0)
        ok = false;
    if (!ok)
        TheLog().Printf("【%s】could not write %s", caller, path ? path : "(null)");
    return ok;
}

// An icon made from new colour (or null) and mask bitmaps, which it does not take over.
HICON IconFrom(const ICONINFO& like, HBITMAP colour, HBITMAP mask)
{
    // Copying like keeps its icon or cursor kind and its hot spot. CreateIconIndirect copies the
    // bitmaps, so the caller still deletes its own.
    ICONINFO made = like;
    made.hbmColor = colour;
    made.hbmMask = mask;
    return CreateIconIndirect(&made);
}

// Returns a new bitmap of the given size, which the caller deletes, or null when there is no
// source to measure.
HBITMAP Stretched(HBITMAP source, int width, int height, int bitCount)
{
    BITMAP from{};
    if (source == nullptr || GetObject(source, sizeof(from), &from) == 0)
        return nullptr;
    HBITMAP to = CreateBitmap(width, height, 1, UINT(bitCount), nullptr);
    HDC src = CreateCompatibleDC(nullptr);
    HDC dst = CreateCompatibleDC(nullptr);
    HGDIOBJ oldSrc = SelectObject(src, source);
    HGDIOBJ oldDst = SelectObject(dst, to);
    // COLORONCOLOR drops surplus rows and columns instead of combining them, so the pixels kept in
    // a mask or colour bitmap are unaltered.
    SetStretchBltMode(dst, COLORONCOLOR);
    StretchBlt(dst, 0, 0, width, height, src, 0, 0, from.bmWidth, from.bmHeight, SRCCOPY);
    // A bitmap still selected into a DC cannot be deleted, so both are taken out before they go
    // back to callers that delete them.
    SelectObject(src, oldSrc);
    SelectObject(dst, oldDst);
    DeleteDC(src);
    DeleteDC(dst);
    return to;
}

struct CNameList {
    std::vector<std::string> texts;  // text names; ids kept as "#id"
};

// Called by EnumResourceNames once per icon group. For a numeric id the pointer itself is the
// number and must not be read as text: id 12 becomes "#12", a form LoadImage accepts as a name.
// Text names are copied, as the pointer is good only during the call.
BOOL CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR param)
{
    auto* list = reinterpret_cast<CNameList*>(param);
    if (IS_INTRESOURCE(name))
        list->texts.push_back("#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)));
    else
        list->texts.push_back(name);
    // TRUE keeps the enumeration going.
    return TRUE;
}

}  // namespace

// Fills entries from the directory at the start of data. On success there is at least one entry,
// which Nearest relies on, and each image lies wholly within size. On failure entries is left
// empty and the reason is logged under the caller's name.
bool ReadIcoDirectory(const BYTE* data, DWORD size, std::vector<CIcoEntry>& entries, const char* caller)
{
    entries.clear();
    if (data == nullptr || size < kDirSize || U16At(data) != 0 || U16At(data + 2) != 1) {
        TheLog().Printf("【%s】not an icon file (%u bytes)", caller, size);
        return false;
    }
    const WORD count = U16At(data + 4);
    // The size check above keeps size - kDirSize from wrapping. With 38 bytes, 32 remain, enough
    // for two entries but not for three.
    if (count == 0 || size_t(count) * kEntrySize > size - kDirSize) {
        TheLog().Printf("【%s】%u icon entries do not fit in %u bytes", caller, count, size);
        return false;
    }
    for (WORD i = 0; i < count; ++i) {
        const BYTE* e = data + kDirSize + size_t(i) * kEntrySize;
        CIcoEntry entry;
        // One byte cannot hold 256, so the format stores it as 0.
        entry.width = e[0] ? e[0] : 256;
        entry.height = e[1] ? e[1] : 256;
        entry.bitCount = U16At(e + 6);
        entry.bytes = U32At(e + 8);
        entry.offset = U32At(e + 12);
        // Offset is compared first so that size - offset cannot wrap; adding offset and bytes
        // instead could overflow 32 bits and let a bad entry pass.
        if (entry.bytes == 0 || entry.offset > size || entry.bytes > size - entry.offset) {
            TheLog().Printf("【%s】icon image %u (%u bytes at %u) lies outside the %u bytes", caller, i, entry.bytes,
                            entry.offset, size);
            entries.clear();
            return false;
        }
        entries.push_back(entry);
    }
    return true;
}

// Makes one icon from the bytes of an icon file, using the entry Nearest picks. The caller
// destroys the icon; null means a bad directory or an image that could not be used.
HICON LoadIconFromIcoData(const void* data, DWORD size)
{
    const BYTE* bytes = static_cast<const BYTE*>(data);
    std::vector<CIcoEntry> entries;
    if (!ReadIcoDirectory(bytes, size, entries, "LoadIconFromIcoData"))
        return nullptr;
    const CIcoEntry& entry = Nearest(entries);
    const BYTE* image = bytes + entry.offset;
    HICON icon = CreateIconFromResourceEx(image, entry.bytes, TRUE, ICON_RESOURCE_VERSION, entry.width, entry.height,
                                          LR_DEFAULTCOLOR);
    // The second attempt leaves the size to the system instead of asking for the entry's. It is
    // not made for images that state 16 bits; one too short to state a depth gives 0 and does get
    // it.
    if (icon == nullptr && ImageBitCount(image, entry.bytes) != 16)
        icon = CreateIconFromResource(image, entry.bytes, TRUE, ICON_RESOURCE_VERSION);
    if (icon == nullptr)
        TheLog().Printf("【LoadIconFromIcoData】the %dx%d image is damaged", entry.width, entry.height);
    return icon;
}

BOOL SaveIconToFile(HICON icon, LPCSTR path)
{
    ICONINFO info{};
    SIZE size{};
    if (!GdiIconSize(icon, &size) || !GetIconInfo(icon, &info)) {
        TheLog().Printf("【SaveIconToFile】not an icon");
        return FALSE;
    }
    std::vector<BYTE> image;
    const bool made = info.hbmColor != nullptr ? ColourImage(info, size.cx, size.cy, image)
                                               : MonoImage(info, size.cx, size.cy, image);
    // From here on hbmColor is only compared with null, to tell a colour icon from a monochrome
    // one; the bitmap behind it is gone.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    // The directory has one byte for each side, so 256 is the largest size it can state.
    if (!made || size.cx > 256 || size.cy > 256) {
        TheLog().Printf("【SaveIconToFile】cannot store a %dx%d icon", int(size.cx), int(size.cy));
        return FALSE;
    }
    std::vector<BYTE> file;
    PutU16(file, 0);
    PutU16(file, 1);  // an icon file
    PutU16(file, 1);  // of one image
    // 256 & 0xFF is 0, which ReadIcoDirectory turns back into 256.
    file.push_back(BYTE(size.cx & 0xFF));
    file.push_back(BYTE(size.cy & 0xFF));
    file.push_back(info.hbmColor != nullptr ? 0 : 2);  // colours of a palette image
    file.push_back(0);
    PutU16(file, 1);
    PutU16(file, info.hbmColor != nullptr ? 32 : 1);
    PutU32(file, DWORD(image.size()));
    // The single image follows directly on the directory and its one entry, at 6 + 16 = 22.
    PutU32(file, DWORD(kDirSize + kEntrySize));
    PutBytes(file, image.data(), image.size());
    return WriteFile(path, file, "SaveIconToFile") ? TRUE : FALSE;
}

// Returns a new icon with the same mask and its colours turned to grey, or null on failure. The
// given icon is not changed, and the caller destroys the result.
HICON CreateGrayIcon(HICON icon)
{
    ICONINFO info{};
    SIZE size{};
    if (!GdiIconSize(icon, &size) || !GetIconInfo(icon, &info)) {
        TheLog().Printf("【CreateGrayIcon】not an icon");
        return nullptr;
    }
    if (info.hbmColor == nullptr) {  // black and white already
        DeleteObject(info.hbmMask);
        return ::CopyIcon(icon);
    }
    HICON grey = nullptr;
    std::vector<BYTE> rows;
    if (ReadRows(info.hbmColor, size.cx, size.cy, 32, rows)) {
        for (size_t i = 0; i + 3 < rows.size(); i += 4) {
            // Bytes lie as blue, green, red, alpha. The weights add up to 100, so white stays 255,
            // while pure red gives 255 x 30 / 100 = 76. Alpha is left alone, which keeps the
            // icon's shape.
            const BYTE y = BYTE((rows[i + 2] * 30 + rows[i + 1] * 59 + rows[i] * 11) / 100);
            rows[i] = rows[i + 1] = rows[i + 2] = y;
        }
        BITMAPINFO bmi{};
        bmi.bmiHeader = IconHeader(size.cx, size.cy, 32, DWORD(rows.size()));
        // A positive height means bottom-up rows, the order ReadRows delivers, so the rows can be
        // copied as one block; 32-bit rows have no padding.
        bmi.bmiHeader.biHeight = size.cy;
        void* bits = nullptr;
        HBITMAP colour = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (colour != nullptr) {
            std::memcpy(bits, rows.data(), rows.size());
            grey = IconFrom(info, colour, info.hbmMask);
            DeleteObject(colour);
        }
    }
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    if (grey == nullptr)
        TheLog().Printf("【CreateGrayIcon】could not make the grey copy");
    return grey;
}

// Returns a new icon of the given size for the caller to destroy. A width or height of zero or
// less, like a size equal to the icon's own, gives a plain copy.
HICON CopyIcon(HICON icon, int width, int height)
{
    SIZE size{};
    if (!GdiIconSize(icon, &size))
        return nullptr;
    if (width <= 0 || height <= 0 || (width == size.cx && height == size.cy))
        return ::CopyIcon(icon);
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return nullptr;
    HBITMAP colour = info.hbmColor != nullptr ? Stretched(info.hbmColor, width, height, 32) : nullptr;
    // A monochrome icon's mask holds both halves.
    HBITMAP mask = Stretched(info.hbmMask, width, info.hbmColor != nullptr ? height : height * 2, 1);
    // A null colour bitmap is accepted only if the source had none. Otherwise a failed stretch
    // would turn a colour icon into a monochrome one with a mask of the wrong height.
    HICON copy = mask != nullptr && (colour != nullptr || info.hbmColor == nullptr) ? IconFrom(info, colour, mask)
                                                                                     : nullptr;
    DeleteObject(colour);
    DeleteObject(mask);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return copy;
}

BOOL ExtractIconResourceToFile(LPCSTR modulePath, LPCSTR iconName, LPCSTR path)
{
    HMODULE module = modulePath != nullptr ? LoadLibraryEx(modulePath, nullptr, LOAD_LIBRARY_AS_DATAFILE) : nullptr;
    if (module == nullptr || iconName == nullptr) {
        TheLog().Printf("【ExtractIconResourceToFile】cannot open %s", modulePath ? modulePath : "(null)");
        FreeLibrary(module);
        return FALSE;
    }
    HRSRC resource = FindResource(module, iconName, RT_GROUP_ICON);
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
    const DWORD size = SizeofResource(module, resource);
    std::vector<CIcoEntry> entries;
    BOOL done = FALSE;
    if (data == nullptr)
        TheLog().Printf("【ExtractIconResourceToFile】%s has no such icon", modulePath);
    else if (ReadIcoDirectory(data, size, entries, "ExtractIconResourceToFile"))
        done = WriteFile(path, std::vector<BYTE>(data, data + size), "ExtractIconResourceToFile") ? TRUE : FALSE;
    // The resource bytes belong to the module, so it is released only after they have been checked
    // and written.
    FreeLibrary(module);
    return done;
}

// With null icons, returns the number of icon groups in the module, whatever first and count say.
// Otherwise loads up to count icons starting at index first and returns how many were stored; the
// caller destroys them.
UINT ExtractIconsFromModule(LPCSTR modulePath, int first, HICON* icons, UINT count)
{
    HMODULE module = modulePath != nullptr ? LoadLibraryEx(modulePath, nullptr, LOAD_LIBRARY_AS_DATAFILE) : nullptr;
    if (module == nullptr || first < 0) {
        TheLog().Printf("【ExtractIconsFromModule】cannot open %s at icon %d", modulePath ? modulePath : "(null)", first);
        FreeLibrary(module);
        return 0;
    }
    CNameList names;
    EnumResourceNames(module, RT_GROUP_ICON, &CollectName, reinterpret_cast<LONG_PTR>(&names));
    UINT made = 0;
    if (icons == nullptr) {
        made = UINT(names.texts.size());
    } else {
        for (size_t i = size_t(first); i < names.texts.size() && made < count; ++i) {
            HICON icon = static_cast<HICON>(LoadImage(module, names.texts[i].c_str(), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
            if (icon == nullptr) {
                TheLog().Printf("【ExtractIconsFromModule】icon %s of %s is damaged", names.texts[i].c_str(), modulePath);
                // A damaged icon leaves no gap and does not use up count: if the second of three
                // fails, the others land in icons[0] and icons[1] and the result is 2.
                continue;
            }
            icons[made++] = icon;
        }
    }
    FreeLibrary(module);
    return made;
}
