/*
 * Steps through the images of a GIF held in memory and turns them into 8-bit bitmaps, palettes and
 * masks. LoadGifFromMem checks the header and copies the global colour table and the remaining
 * blocks into a CState; it must succeed before images can be read. ReadNext then moves the shared
 * position in that state past one image per call, until the data ends or Reset rewinds it.
 * GetNextImage keeps the decoded frame and its palette in the state, where CreateCurrentBmp and
 * the mask code pick them up, while GetNextRawFrameData hands the indices out directly.
 * LoadGifImage wraps this for callers who want one picture.
 */
#include "uikit/images/KQGifImage.h"

#include "host/gdi/gdi.h"
#include "platform/log/LogFile.h"
#include "uikit/images/GifLzwDecoder.h"
#include "uikit/images/ImageLoaders.h"

#include "host/kernel/resource.h"

#include <cstring>

namespace {

// Six signature bytes and the seven-byte logical screen descriptor, of which the last byte is not
// read.
constexpr size_t kHeaderSize = 13;
// The largest logical screen taken: what a table can show. An image's indices are allocated from
// its size before any data is decoded, and a few bytes can claim any size.
constexpr int kMaxSide = CKQGifImage::kMaxScreenSide;

PALETTEENTRY g_systemPalette[256];

bool BuildSystemPalette()
{
    // Index i stands for 36 * red + 6 * green + blue, with six levels 51 apart: 100 gives 2, 4, 4
    // and so the colour 102, 204, 204. The last 40 entries are greys from 0 to 255: 235 gives 19 *
    // 255 / 39 = 124.
    for (int i = 0; i < 216; ++i)
        g_systemPalette[i] = PALETTEENTRY{BYTE(i / 36 * 51), BYTE(i / 6 % 6 * 51), BYTE(i % 6 * 51), 0};
    for (int i = 216; i < 256; ++i) {
        const BYTE v = BYTE((i - 216) * 255 / 39);
        g_systemPalette[i] = PALETTEENTRY{v, v, v, 0};
    }
    return true;
}

// Sequential reads over the data after the header; every read is checked against the end.
class CByteReader {
public:
    // The position is held by reference: reading moves CState::pos itself, so the next call goes
    // on where this one stopped, after a failure too.
    CByteReader(const std::vector<BYTE>& data, size_t& pos) : m_data(data), m_pos(pos) {}
    bool Byte(BYTE& out)
    {
        if (m_pos >= m_data.size())
            return false;
        out = m_data[m_pos++];
        return true;
    }
    bool Word(int& out)
    {
        BYTE lo = 0, hi = 0;
        if (!Byte(lo) || !Byte(hi))
            return false;
        out = lo | (hi << 8);
        return true;
    }
    bool Skip(size_t count)
    {
        // Compared with what is left, not as m_pos + count, so a large count cannot wrap. This
        // relies on m_pos not passing the end, a rule each method here keeps.
        if (count > m_data.size() - m_pos)
            return false;
        m_pos += count;
        return true;
    }
    bool Bytes(BYTE* out, size_t count)
    {
        if (count > m_data.size() - m_pos)
            return false;
        std::memcpy(out, &m_data[m_pos], count);
        m_pos += count;
        return true;
    }
    // Sub-blocks up to the zero terminator; their bytes appended to out when given.
    bool SubBlocks(std::vector<BYTE>* out)
    {
        // The bytes 03 a b c 00 append a, b and c and leave the position after the zero. Data that
        // ends before the zero fails, though out keeps what was appended so far.
        for (;;) {
            BYTE length = 0;
            if (!Byte(length))
                return false;
            if (length == 0)
                return true;
            if (length > m_data.size() - m_pos)
                return false;
            if (out)
                out->insert(out->end(), m_data.begin() + long(m_pos), m_data.begin() + long(m_pos) + length);
            m_pos += length;
        }
    }

private:
    const std::vector<BYTE>& m_data;
    size_t& m_pos;
};

HPALETTE MakePalette(const BYTE* rgb, int count)
{
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * size_t(count));
    auto* log = reinterpret_cast<LOGPALETTE*>(buffer.data());
    log->palVersion = 0x300;
    log->palNumEntries = WORD(count);
    for (int i = 0; i < count; ++i)
        log->palPalEntry[i] = PALETTEENTRY{rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], 0};
    return CreatePalette(log);
}

HPALETTE MakeSystemPalette()
{
    std::vector<BYTE> rgb(256 * 3);
    const PALETTEENTRY* sys = GifSystemPalette();
    for (int i = 0; i < 256; ++i) {
        rgb[i * 3] = sys[i].peRed;
        rgb[i * 3 + 1] = sys[i].peGreen;
        rgb[i * 3 + 2] = sys[i].peBlue;
    }
    return MakePalette(rgb.data(), 256);
}

// An interlaced image stores its rows in four passes. With height 10 the stored order is 0, 8, 4,
// 2, 6, 1, 3, 5, 7, 9, so stored row 3 moves to row 2. Each target row comes up once, so source
// ends at height. The caller must pass width * height indices.
void Deinterlace(std::vector<BYTE>& indices, int width, int height)
{
    std::vector<BYTE> out(indices.size());
    static const int kStart[4] = {0, 4, 2, 1};
    static const int kStep[4] = {8, 8, 4, 2};
    int source = 0;
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStart[pass]; y < height; y += kStep[pass]) {
            std::memcpy(&out[size_t(y) * size_t(width)], &indices[size_t(source) * size_t(width)], size_t(width));
            ++source;
        }
    }
    indices.swap(out);
}

}  // namespace

const PALETTEENTRY* GifSystemPalette()
{
    static const bool built = BuildSystemPalette();
    (void)built;
    return g_systemPalette;
}

CGifRawFrame::~CGifRawFrame()
{
    // Whoever takes the palette over must null this field, as GetNextImage does, or it would be
    // deleted twice.
    if (palette)
        DeleteObject(palette);
}

struct CKQGifImage::CState {
    std::vector<BYTE> globalTable;  // RGB triples
    int globalCount = 0;
    std::vector<BYTE> data;  // everything after the header and the global table
    size_t pos = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    int backgroundIndex = 0;
    int colorResolution = 0;
    bool sorted = false;
    COLORREF background = 0;
    bool ended = false;
    CGifLzwDecoder lzw;
    // The image last read by GetNextImage, until CreateCurrentBmp turns it into a bitmap.
    std::unique_ptr<CGifRawFrame> current = std::make_unique<CGifRawFrame>();
    HPALETTE currentPalette = nullptr;  // owned until handed out
    int currentPaletteCount = 0;
    ~CState()
    {
        if (currentPalette)
            DeleteObject(currentPalette);
    }
};

CKQGifImage::CKQGifImage() = default;

CKQGifImage::~CKQGifImage()
{
    Close();
}

void CKQGifImage::Close()
{
    m_pState.reset();
}

// The GIF held before goes first, so a failure leaves the object empty. The new state is built
// aside and moved in at the end, so the other methods, which test m_pState, do not meet a
// half-filled one. The data is copied and the caller may free it afterwards.
int CKQGifImage::LoadGifFromMem(const void* data, DWORD size, int flag)
{
    (void)flag;
    Close();
    const BYTE* bytes = static_cast<const BYTE*>(data);
    if (!bytes || size < kHeaderSize || (std::memcmp(bytes, "GIF87a", 6) != 0 && std::memcmp(bytes, "GIF89a", 6) != 0)) {
        TheLog().Printf("【CKQGifImage::LoadGifFromMem】not a GIF (%u bytes)", unsigned(size));
        return kFailed;
    }
    auto state = std::make_unique<CState>();
    state->screenWidth = bytes[6] | (bytes[7] << 8);
    state->screenHeight = bytes[8] | (bytes[9] << 8);
    if (state->screenWidth > kMaxSide || state->screenHeight > kMaxSide) {
        TheLog().Printf("【CKQGifImage::LoadGifFromMem】screen of %d x %d refused", state->screenWidth,
                        state->screenHeight);
        return kFailed;
    }
    const BYTE packed = bytes[10];
    state->backgroundIndex = bytes[11];
    size_t offset = kHeaderSize;
    if (packed & 0x80) {
        // The low three bits n mean 2^(n + 1) entries: packed 0xF7 gives 256 entries and a table
        // of 768 bytes.
        state->globalCount = 1 << ((packed & 7) + 1);
        state->colorResolution = ((packed >> 4) & 7) + 1;
        state->sorted = (packed & 0x08) != 0;
        const size_t tableBytes = size_t(state->globalCount) * 3;
        if (size - offset < tableBytes) {
            TheLog().Printf("【CKQGifImage::LoadGifFromMem】global colour table cut short");
            return kFailed;
        }
        state->globalTable.assign(bytes + offset, bytes + offset + tableBytes);
        offset += tableBytes;
        // A background index past the table names no colour.
        if (state->backgroundIndex < state->globalCount) {
            const BYTE* bg = &state->globalTable[size_t(state->backgroundIndex) * 3];
            state->background = 0x02000000 | RGB(bg[0], bg[1], bg[2]);
        }
    }
    state->data.assign(bytes + offset, bytes + size);
    m_pState = std::move(state);
    return kOk;
}

int CKQGifImage::LoadGifFile(LPCSTR path)
{
    std::vector<BYTE> data;
    if (!path || !ReadWholeFile(path, data)) {
        Close();
        TheLog().Printf("【CKQGifImage::LoadGifFile】cannot read %s", path ? path : "(null)");
        return kFailed;
    }
    return LoadGifFromMem(data.data(), DWORD(data.size()), 0);
}

BOOL CKQGifImage::GetImageSize(int* width, int* height, COLORREF* background) const
{
    if (!m_pState)
        return FALSE;
    if (width)
        *width = m_pState->screenWidth;
    if (height)
        *height = m_pState->screenHeight;
    if (background)
        *background = m_pState->background;
    return TRUE;
}

int CKQGifImage::GetGlobalColorIndexTotal(int* backgroundIndex) const
{
    if (!m_pState)
        return 0;
    if (backgroundIndex)
        *backgroundIndex = m_pState->backgroundIndex;
    return m_pState->globalCount;
}

BOOL CKQGifImage::GetGlobalColorIndexData(BYTE* buffer, int size) const
{
    // The size counts bytes, three per entry: a table of 256 entries needs 768.
    if (!m_pState || !buffer || m_pState->globalCount == 0 || size < m_pState->globalCount * 3)
        return FALSE;
    std::memcpy(buffer, m_pState->globalTable.data(), size_t(m_pState->globalCount) * 3);
    return TRUE;
}

void CKQGifImage::Reset()
{
    if (m_pState) {
        m_pState->pos = 0;
        m_pState->ended = false;
    }
}

// Reads extensions up to the next image and decodes it into frame (or, when decode is false, only
// reads its description and steps over its data): kImage, kEnd or kError.
int CKQGifImage::ReadNext(CGifRawFrame& frame, bool decode)
{
    // Callers must have checked m_pState. The position is not rolled back on an error; Reset is
    // the way back to the first image.
    CState& st = *m_pState;
    if (st.ended || st.pos >= st.data.size())
        return kEnd;
    CByteReader in(st.data, st.pos);
    BYTE kind = 0;
    if (!in.Byte(kind))
        return kEnd;
    while (kind == 0x21) {
        BYTE label = 0;
        if (!in.Byte(label))
            return kError;
        if (label == 0xF9) {
            BYTE blockSize = 0, packed = 0, index = 0, terminator = 0;
            int delay = 0;
            if (!in.Byte(blockSize) || blockSize != 4 || !in.Byte(packed) || !in.Word(delay) || !in.Byte(index) ||
                !in.Byte(terminator)) {
                TheLog().Printf("【CKQGifImage::GetNextImage】bad graphic control block");
                return kError;
            }
            // A packed byte of 0x09 gives transparent 1 and disposal 2. The delay comes in
            // hundredths of a second and is kept in milliseconds: 10 becomes 100. These values
            // belong to the image that follows.
            frame.transparent = packed & 1;
            frame.disposal = (packed >> 2) & 7;
            frame.delay = delay * 10;
            frame.transparentIndex = index;
        } else if (label == 0x01 || label == 0xFF) {
            // The fixed first block is stepped over together with its length byte: 1 + 12 for
            // plain text, 1 + 11 for application data. Its sub-blocks follow.
            if (!in.Skip(label == 0x01 ? 13 : 12) || !in.SubBlocks(nullptr))
                return kError;
        } else if (label == 0xFE) {
            if (!in.SubBlocks(nullptr))
                return kError;
        } else {
            TheLog().Printf("【CKQGifImage::GetNextImage】unknown extension 0x%02X", label);
            return kError;
        }
        if (!in.Byte(kind))
            return kError;
    }
    if (kind != 0x2C) {
        // A block that is neither an extension nor an image, such as the trailer, ends the reading
        // for good: later calls return kEnd until Reset.
        st.ended = true;
        return kEnd;
    }
    int left = 0, top = 0, width = 0, height = 0;
    BYTE packed = 0;
    if (!in.Word(left) || !in.Word(top) || !in.Word(width) || !in.Word(height) || !in.Byte(packed))
        return kError;
    // The image must lie on the logical screen.
    if (width < 1 || height < 1 || left + width > st.screenWidth || top + height > st.screenHeight) {
        TheLog().Printf("【CKQGifImage::GetNextImage】image %d,%d %dx%d outside the %dx%d screen", left, top, width,
                        height, st.screenWidth, st.screenHeight);
        return kError;
    }
    frame.left = left;
    frame.top = top;
    frame.width = width;
    frame.height = height;
    if (packed & 0x80) {
        const int count = 1 << ((packed & 7) + 1);
        std::vector<BYTE> table(size_t(count) * 3);
        // The table is read even when decode is false, to move past it. No palette is made then,
        // which lets MeasureImages reuse one frame for many images.
        if (!in.Bytes(table.data(), table.size()))
            return kError;
        if (decode)
            frame.palette = MakePalette(table.data(), count);
    }
    BYTE minCodeSize = 0;
    std::vector<BYTE> coded;
    if (!in.Byte(minCodeSize) || !in.SubBlocks(decode ? &coded : nullptr)) {
        TheLog().Printf("【CKQGifImage::GetNextImage】image data cut short");
        return kError;
    }
    if (!decode)
        return kImage;
    // The bounds check above caps this at kMaxSide * kMaxSide bytes, whatever size the image
    // claims.
    frame.indices.assign(size_t(width) * size_t(height), 0);
    if (!st.lzw.Decode(minCodeSize, coded.data(), coded.size(), frame.indices.data(), frame.indices.size())) {
        TheLog().Printf("【CKQGifImage::GetNextImage】damaged image data");
        return kError;
    }
    // Bit 0x40 marks interlaced rows. They are reordered after decoding because the moves reach
    // across the whole image.
    if (packed & 0x40)
        Deinterlace(frame.indices, width, height);
    return kImage;
}

CGifRawFrame* CKQGifImage::GetNextRawFrameData()
{
    if (!m_pState)
        return nullptr;
    auto frame = std::make_unique<CGifRawFrame>();
    // The caller owns the frame and deletes it. Its palette is null when the image has no table of
    // its own. The end of the data and an error both come back as null.
    return ReadNext(*frame, true) == kImage ? frame.release() : nullptr;
}

BOOL CKQGifImage::MeasureImages(int* count, ULONGLONG* indexBytes)
{
    if (!m_pState)
        return FALSE;
    CState& st = *m_pState;
    // Saved and put back below, so that measuring between two images does not disturb the reading.
    const size_t pos = st.pos;
    const bool ended = st.ended;
    st.pos = 0;
    st.ended = false;
    int images = 0;
    ULONGLONG bytes = 0;
    CGifRawFrame frame;
    // An error stops the count just as the end does. Pixel data is not decoded, so an image with
    // damaged data is still counted. Two images of 100 x 50 give 10000 index bytes.
    while (ReadNext(frame, false) == kImage) {
        ++images;
        bytes += ULONGLONG(frame.width) * ULONGLONG(frame.height);
    }
    st.pos = pos;
    st.ended = ended;
    if (count)
        *count = images;
    if (indexBytes)
        *indexBytes = bytes;
    return TRUE;
}

int CKQGifImage::GetNextImage(int* left, int* top, int* width, int* height, HBITMAP* bitmap, BOOL* transparent,
                              COLORREF* transparentColor, HPALETTE* palette, int* disposal, int* delay)
{
    if (!m_pState)
        return kError;
    CState& st = *m_pState;
    // A new frame, so that the transparency, disposal and delay of the image before do not carry
    // over to one without a control block.
    st.current = std::make_unique<CGifRawFrame>();
    const int result = ReadNext(*st.current, true);
    if (result != kImage)
        return result;
    CGifRawFrame& f = *st.current;
    // The image's palette: its own, the global table, or the fixed system palette.
    if (st.currentPalette)
        DeleteObject(st.currentPalette);
    if (f.palette) {
        st.currentPalette = f.palette;
        // Cleared so that the frame's destructor does not delete a palette that currentPalette now
        // owns.
        f.palette = nullptr;
    } else if (st.globalCount) {
        st.currentPalette = MakePalette(st.globalTable.data(), st.globalCount);
    } else {
        st.currentPalette = MakeSystemPalette();
    }
    PALETTEENTRY entry{};
    // A transparent index past the palette yields no entry, and the colour reported below is then
    // black.
    const bool haveEntry = GetPaletteEntries(st.currentPalette, UINT(f.transparentIndex), 1, &entry) == 1;
    HBITMAP image = CreateCurrentBmp();
    if (!image) {
        DeleteObject(st.currentPalette);
        st.currentPalette = nullptr;
        return kError;
    }
    if (left) *left = f.left;
    if (top) *top = f.top;
    if (width) *width = f.width;
    if (height) *height = f.height;
    if (transparent) *transparent = f.transparent;
    // When the caller takes the palette this is a colour, 0x020000FF for pure red; otherwise it is
    // the bare index, such as 5. The mask overload below relies on the second form.
    if (transparentColor)
        *transparentColor = palette ? (0x02000000 | (haveEntry ? RGB(entry.peRed, entry.peGreen, entry.peBlue) : 0))
                                    : COLORREF(f.transparentIndex);
    if (disposal) *disposal = f.disposal;
    if (delay) *delay = f.delay == 0 ? 50 : f.delay;
    if (bitmap)
        *bitmap = image;
    else
        DeleteObject(image);
    // Taking the palette makes the caller its owner. Otherwise it stays in the state until the
    // next image or Close deletes it.
    if (palette) {
        *palette = st.currentPalette;
        st.currentPalette = nullptr;
    }
    return kImage;
}

int CKQGifImage::GetNextImage(int* left, int* top, int* width, int* height, HBITMAP* bitmap, BOOL* transparent,
                              COLORREF* transparentIndex, HBITMAP* mask, int* disposal, int* delay)
{
    if (mask)
        *mask = nullptr;
    if (!m_pState)
        return kError;
    // Kept in a local because the mask depends on it even when the caller passes null for
    // transparent.
    BOOL isTransparent = FALSE;
    const int result = GetNextImage(left, top, width, height, bitmap, &isTransparent, transparentIndex,
                                    static_cast<HPALETTE*>(nullptr), disposal, delay);
    if (transparent)
        *transparent = isTransparent;
    if (result != kImage || !mask || !isTransparent)
        return result;
    // A monochrome mask: 1 where the image shows its transparent index.
    const CGifRawFrame& f = *m_pState->current;
    // CreateBitmap expects rows padded to 16 bits: width 17 takes 4 bytes. The leftmost pixel is
    // the highest bit, so x = 10 sets 0x20 in byte 1 of its row.
    const int pitch = ((f.width + 15) / 16) * 2;
    std::vector<BYTE> rows(size_t(pitch) * size_t(f.height), 0);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (f.indices.size() == size_t(f.width) * size_t(f.height) &&
                f.indices[size_t(y) * size_t(f.width) + size_t(x)] == f.transparentIndex)
                rows[size_t(y) * size_t(pitch) + size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
    *mask = CreateBitmap(f.width, f.height, 1, 1, rows.data());
    return result;
}

HBITMAP CKQGifImage::CreateCurrentBmp()
{
    if (!m_pState)
        return nullptr;
    CState& st = *m_pState;
    CGifRawFrame& f = *st.current;
    // The row copies below read width * height indices, so a frame that holds another number is
    // refused.
    if (f.indices.empty() || f.indices.size() != size_t(f.width) * size_t(f.height))
        return nullptr;
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[256];
    } info{};
    PALETTEENTRY entries[256]{};
    UINT count = 0;
    if (st.currentPalette)
        count = GetPaletteEntries(st.currentPalette, 0, 256, entries);
    // Indices past the palette show black rather than reading beyond the table.
    for (int i = 0; i < 256; ++i)
        info.colors[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    (void)count;
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = f.width;
    // A negative height makes the section top-down, so row y of the bitmap is row y of the
    // indices.
    info.h.biHeight = -f.height;
    info.h.biPlanes = 1;
    info.h.biBitCount = 8;
    info.h.biCompression = BI_RGB;
    info.h.biClrUsed = 256;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap)
            DeleteObject(bitmap);
        return nullptr;
    }
    // DIB rows are padded to 4 bytes: width 5 takes 8.
    const int pitch = (f.width + 3) & ~3;
    for (int y = 0; y < f.height; ++y)
        std::memcpy(static_cast<BYTE*>(bits) + size_t(y) * size_t(pitch), &f.indices[size_t(y) * size_t(f.width)],
                    size_t(f.width));
    return bitmap;
}

// Gives the first image of a GIF; BMP data is accepted as well, and other formats return null.
// Without a module the name is a file path. The caller owns the bitmap.
HBITMAP LoadGifImage(HMODULE module, LPCSTR name, LPCSTR type, WORD language)
{
    std::vector<BYTE> data;
    if (!name)
        return nullptr;
    if (module) {
        HRSRC found = FindResourceEx(module, type, name, language);
        HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
        const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
        if (!bytes)
            return nullptr;
        data.assign(bytes, bytes + SizeofResource(module, found));
    } else if (!ReadWholeFile(name, data)) {
        return nullptr;
    }
    const ImageFormat format = SniffImageFormat(data.data(), DWORD(data.size()));
    if (format == ImageFormat::Bmp)
        return LoadBmpFromMemory(data.data(), DWORD(data.size()));
    if (format != ImageFormat::Gif)
        return nullptr;
    CKQGifImage gif;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    int width = 0, height = 0;
    if (gif.LoadGifFromMem(data.data(), DWORD(data.size()), 1) != CKQGifImage::kOk ||
        gif.GetNextImage(nullptr, nullptr, &width, &height, &bitmap, nullptr, nullptr, &palette, nullptr, nullptr) !=
            CKQGifImage::kImage)
        return nullptr;
    // A palette picture becomes a screen-compatible bitmap.
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP plain = screen ? CreateCompatibleBitmap(screen, width, height) : nullptr;
    if (screen)
        DeleteDC(screen);
    // One of the two bitmaps survives: the screen-compatible copy if the blit worked, else the
    // 8-bit original. The blit needs the palette, so it is deleted afterwards.
    if (plain && BlitBitmap(plain, bitmap, palette, nullptr, nullptr)) {
        DeleteObject(bitmap);
        bitmap = plain;
    } else if (plain) {
        DeleteObject(plain);
    }
    if (palette)
        DeleteObject(palette);
    return bitmap;
}
