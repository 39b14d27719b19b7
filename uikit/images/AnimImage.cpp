/*
 * Decodes GIFs into layers of palette-indexed frames and composes them into RGB565 pictures.
 * Loading runs through InsertLayer, which checks the GIF against the memory bound, decodes its
 * frames and adds the layer to m_layers only once everything has succeeded. Drawing runs through
 * RenderLayer, which picks the frame by the clock and has DecodeFrame paint it on the layer's
 * canvas or straight on the target. Canvas and frame position persist between calls, so drawing
 * changes state. One process-wide bitmap is shared by the instances and deleted with the last of
 * them.
 */
#include "uikit/images/AnimImage.h"

#include "host/gdi/afx/DC.h"
#include "host/gdi/gdi.h"
#include "host/kernel/clock.h"
#include "platform/log/LogFile.h"
#include "uikit/images/ImageLibraries.h"
#include "uikit/images/ImageLoaders.h"
#include "uikit/images/KQGifImage.h"

#include <algorithm>
#include <cstring>

namespace {

// What one animation may hold decoded, all layers together: every frame's indices and record,
// and each layer's canvas. A few bytes of GIF can ask for thousands of screen-sized frames.
constexpr ULONGLONG kMaxAnimationBytes = 64ULL << 20;
// A frame's record besides its indices: the records themselves and a palette of its own.
constexpr ULONGLONG kFrameOverhead = sizeof(CAnimFrameRecord) + sizeof(CGifRawFrame) + 256 * sizeof(WORD);

ULONGLONG CanvasBytes(int width, int height)
{
    return ULONGLONG(Stride565(width)) * ULONGLONG(height);
}

int g_instances = 0;               // UI thread only, like the class
HBITMAP g_sharedBitmap = nullptr;  // owned by the process while instances live

// A null palette gives an empty list, which DecodeFrame takes as the sign to use the layer's
// palette.
std::vector<WORD> PaletteWords(HPALETTE palette)
{
    std::vector<WORD> words;
    PALETTEENTRY entries[256]{};
    const UINT count = palette ? GetPaletteEntries(palette, 0, 256, entries) : 0;
    for (UINT i = 0; i < count && i < 256; ++i)
        words.push_back(ColorTo565(RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue)));
    return words;
}

}  // namespace

// Defined here because the header only forward-declares CGifRawFrame, and the unique_ptr needs the
// complete type to delete it.
CAnimFrameRecord::CAnimFrameRecord() = default;
CAnimFrameRecord::~CAnimFrameRecord() = default;

CAnimImage::CAnimImage()
{
    ++g_instances;
}

CAnimImage::~CAnimImage()
{
    Free();
    if (--g_instances < 1 && g_sharedBitmap) {
        DeleteObject(g_sharedBitmap);
        g_sharedBitmap = nullptr;
    }
}

HBITMAP CAnimImage::GetSharedFrameBitmap()
{
    return g_sharedBitmap;
}

BOOL CAnimImage::LoadFromMemory(const void* data, DWORD size, int flag)
{
    Free();
    // The probe opens the GIF only to learn its size; InsertLayer opens the data again for the
    // frames. Either failure leaves the image empty with a size of 0 x 0.
    CGifTgaHandle probe;
    int width = 0, height = 0;
    if (probe.LoadGifFromMem(data, size, flag) != 0 || !probe.GetImageSize(&width, &height, nullptr)) {
        TheLog().Printf("【CAnimImage::LoadFromMemory】not a GIF the library opens");
        return FALSE;
    }
    m_nWidth = width;
    m_nHeight = height;
    if (!InsertLayer(0, data, size, 0, 0, flag)) {
        Free();
        return FALSE;
    }
    return TRUE;
}

BOOL CAnimImage::LoadFile(LPCSTR path, int flag)
{
    std::vector<BYTE> data;
    if (!ReadWholeFile(path, data)) {
        // Like a damaged GIF, a missing file leaves the image empty.
        Free();
        TheLog().Printf("【CAnimImage::LoadFile】cannot read %s", path ? path : "(null)");
        return FALSE;
    }
    return LoadFromMemory(data.data(), DWORD(data.size()), flag);
}

BOOL CAnimImage::AddLayerFile(int index, LPCSTR path, int x, int y, int flag)
{
    std::vector<BYTE> data;
    // Unlike in LoadFile, a failed read leaves the existing layers as they are.
    if (!ReadWholeFile(path, data)) {
        TheLog().Printf("【CAnimImage::AddLayerFile】cannot read %s", path ? path : "(null)");
        return FALSE;
    }
    return InsertLayer(index, data.data(), DWORD(data.size()), x, y, flag);
}

BOOL CAnimImage::AppendLayerFile(LPCSTR path, int x, int y, int flag)
{
    return AddLayerFile(-1, path, x, y, flag);
}

// Counts only layers already in m_layers, so InsertLayer adds the new layer's canvas and frames
// itself.
ULONGLONG CAnimImage::DecodedBytes() const
{
    ULONGLONG total = 0;
    for (const auto& layer : m_layers) {
        total += CanvasBytes(layer->width, layer->height);
        for (const auto& frame : layer->frames)
            total += kFrameOverhead + frame->raw->indices.size();
    }
    return total;
}

// The bytes the GIF's frames and canvas would take, measured without decoding; false when that
// would take the animation past its bound.
bool CAnimImage::FitsTheBound(const void* data, DWORD size, int width, int height) const
{
    CKQGifImage gif;
    int images = 0;
    ULONGLONG indexBytes = 0;
    if (gif.LoadGifFromMem(data, size, 0) != CKQGifImage::kOk || !gif.MeasureImages(&images, &indexBytes))
        return false;
    const ULONGLONG need = CanvasBytes(width, height) + indexBytes + ULONGLONG(images) * kFrameOverhead;
    // The bound is inclusive: with 60 MB held, a GIF needing exactly 4 MB passes and one byte more
    // is refused.
    if (DecodedBytes() + need <= kMaxAnimationBytes)
        return true;
    TheLog().Printf("【CAnimImage::InsertLayer】%d frames of a %d x %d GIF need %llu MB, more than %llu MB; refused",
                    images, width, height, (unsigned long long)(need >> 20), (unsigned long long)(kMaxAnimationBytes >> 20));
    return false;
}

// Builds the layer on the side and moves it into m_layers as the last step, so an early return
// leaves the existing layers untouched. The picture size does not change; a layer reaching past it
// is clipped when drawn.
BOOL CAnimImage::InsertLayer(int index, const void* data, DWORD size, int x, int y, int flag)
{
    CGifTgaHandle gif;
    if (gif.LoadGifFromMem(data, size, flag) != 0)
        return FALSE;
    auto layer = std::make_unique<CAnimFrame>();
    COLORREF background = 0;
    if (!gif.GetImageSize(&layer->width, &layer->height, &background) || layer->width < 1 || layer->height < 1)
        return FALSE;
    if (!FitsTheBound(data, size, layer->width, layer->height))
        return FALSE;
    layer->x = x;
    layer->y = y;
    layer->keyWord = ColorTo565(background & 0xFFFFFF);
    const int globalCount = gif.GetGlobalColorIndexTotal(nullptr);
    if (globalCount > 0) {
        std::vector<BYTE> rgb(size_t(globalCount) * 3);
        if (gif.GetGlobalColorIndexData(rgb.data(), int(rgb.size())))
            for (int i = 0; i < globalCount; ++i)
                layer->palette.push_back(ColorTo565(RGB(rgb[size_t(i) * 3], rgb[size_t(i) * 3 + 1], rgb[size_t(i) * 3 + 2])));
    } else {
        // Without a global colour table the 256 system colours stand in, for frames that bring no
        // palette of their own.
        const PALETTEENTRY* sys = GifSystemPalette();
        for (int i = 0; i < 256; ++i)
            layer->palette.push_back(ColorTo565(RGB(sys[i].peRed, sys[i].peGreen, sys[i].peBlue)));
    }
    if (!layer->canvas.Create(layer->width, layer->height))
        return FALSE;
    // The measure bounds what the frames may take; the running count holds the decoder to it.
    ULONGLONG held = DecodedBytes() + CanvasBytes(layer->width, layer->height);
    while (void* raw = gif.GetNextRawFrameData()) {
        auto record = std::make_unique<CAnimFrameRecord>();
        record->raw.reset(static_cast<CGifRawFrame*>(raw));
        held += kFrameOverhead + record->raw->indices.size();
        if (held > kMaxAnimationBytes) {
            TheLog().Printf("【CAnimImage::InsertLayer】frame %d takes the animation past %llu MB; refused",
                            int(layer->frames.size()), (unsigned long long)(kMaxAnimationBytes >> 20));
            return FALSE;
        }
        // The colours are copied out before the GDI palette is deleted; clearing the handle keeps
        // a dead one from being used later.
        record->palette = PaletteWords(record->raw->palette);
        if (record->raw->palette) {
            DeleteObject(record->raw->palette);
            record->raw->palette = nullptr;
        }
        layer->frames.push_back(std::move(record));
    }
    if (layer->frames.empty()) {
        TheLog().Printf("【CAnimImage::InsertLayer】the GIF holds no frame");
        return FALSE;
    }
    layer->frameCount = int(layer->frames.size());
    layer->current = 0;
    layer->startTime = GetTickCount();
    // Layers are drawn from index 0 upwards, so inserting at 0 puts the new layer underneath and
    // moves the others up by one.
    if (index < 0 || index >= int(m_layers.size()))
        m_layers.push_back(std::move(layer));
    else
        m_layers.insert(m_layers.begin() + index, std::move(layer));
    return TRUE;
}

BOOL CAnimImage::RemoveLayer(int index)
{
    if (index < 0 || index >= int(m_layers.size()))
        return FALSE;
    m_layers.erase(m_layers.begin() + index);
    return TRUE;
}

// Keeps the picture size, unlike Free(), so layers added afterwards are drawn into a picture of
// the old dimensions.
void CAnimImage::RemoveAllLayers()
{
    m_layers.clear();
}

void CAnimImage::Free()
{
    m_layers.clear();
    m_nWidth = m_nHeight = 0;
}

CAnimFrame* CAnimImage::GetLayer(int index) const
{
    return index >= 0 && index < int(m_layers.size()) ? m_layers[size_t(index)].get() : nullptr;
}

int CAnimImage::GetLayerFrameCount(int index) const
{
    const CAnimFrame* layer = GetLayer(index);
    return layer ? layer->frameCount : 0;
}

int CAnimImage::GetFrameDelay(int index) const
{
    const CAnimFrame* layer = GetLayer(0);
    if (!layer || index < 0 || index >= layer->frameCount)
        return 0;
    return layer->frames[size_t(index)]->raw->delay;
}

// Writes the frame's pixels through its palette at (originX + frame left, originY + frame top),
// leaving out its transparent index; everything outside the target is cut off.
void CAnimImage::DecodeFrame(const CAnimFrame& layer, const CAnimFrameRecord& frame, WORD* pixels, int width,
                             int height, int stride, int originX, int originY)
{
    const CGifRawFrame& f = *frame.raw;
    const std::vector<WORD>& palette = frame.palette.empty() ? layer.palette : frame.palette;
    // The loops below address the indices by width and height alone, so a frame whose index count
    // does not match is left undrawn.
    if (f.indices.size() != size_t(f.width) * size_t(f.height))
        return;
    for (int row = 0; row < f.height; ++row) {
        const int ty = originY + f.top + row;
        if (ty < 0 || ty >= height)
            continue;
        WORD* out = reinterpret_cast<WORD*>(reinterpret_cast<BYTE*>(pixels) + size_t(ty) * size_t(stride));
        const BYTE* in = &f.indices[size_t(row) * size_t(f.width)];
        for (int col = 0; col < f.width; ++col) {
            // With originX -10 and left 4, columns 0 to 5 fall at -6 to -1 and are dropped; column
            // 6 lands at 0.
            const int tx = originX + f.left + col;
            if (tx < 0 || tx >= width || (f.transparent && in[col] == f.transparentIndex))
                continue;
            out[tx] = in[col] < palette.size() ? palette[in[col]] : 0;
        }
    }
}

// The index must be valid and the layer must hold a frame: callers check the first, and
// InsertLayer refuses a GIF without frames. With advance false the clock is ignored and
// layer.current is drawn as it stands.
void CAnimImage::RenderLayer(int index, WORD* pixels, int width, int height, int stride, int originX, int originY,
                             bool advance)
{
    CAnimFrame& layer = *m_layers[size_t(index)];
    // The skip word: the layer's key, or the first frame's transparent colour.
    WORD skip = layer.keyWord;
    bool skipping = false;
    const CAnimFrameRecord& first = *layer.frames[0];
    if (first.raw->transparent) {
        const std::vector<WORD>& palette = first.palette.empty() ? layer.palette : first.palette;
        const size_t at = size_t(first.raw->transparentIndex);
        skip = at < palette.size() ? palette[at] : 0;
        // Layer 0 is copied whole when its transparent colour equals its background, which gives
        // the picture a solid backdrop. A layer above it with a transparent first frame lets what
        // lies beneath show through.
        skipping = !(index == 0 && layer.keyWord == skip);
    }
    layer.current = std::min(layer.current, layer.frameCount - 1);
    if (advance) {
        const DWORD now = GetTickCount();
        // The unsigned difference stays right when the tick count wraps. With a delay of 100, an
        // elapsed 100 keeps the frame and 101 moves on; 450 also moves just one frame, since the
        // start is reset to now.
        if (int(now - layer.startTime) > layer.frames[size_t(layer.current)]->raw->delay) {
            layer.current = (layer.current + 1) % layer.frameCount;
            layer.startTime = now;
        }
    }
    // Frame 0 starts a new round, so what the last round left is wiped; later frames build on what
    // the canvas holds.
    if (layer.current == 0)
        layer.canvas.FillRect565(0, 0, layer.width, layer.height, skip);
    const CAnimFrameRecord& frame = *layer.frames[size_t(layer.current)];
    const int cw = layer.width, ch = layer.height, cs = layer.canvas.GetStride();
    WORD* canvas = reinterpret_cast<WORD*>(layer.canvas.GetBits());
    auto copyCanvas = [&]() {
        for (int row = 0; row < ch; ++row) {
            const int ty = originY + row;
            if (ty < 0 || ty >= height)
                continue;
            WORD* out = reinterpret_cast<WORD*>(reinterpret_cast<BYTE*>(pixels) + size_t(ty) * size_t(stride));
            const WORD* in = layer.canvas.Row(row);
            for (int col = 0; col < cw; ++col) {
                const int tx = originX + col;
                if (tx >= 0 && tx < width && !(skipping && in[col] == skip))
                    out[tx] = in[col];
            }
        }
    };
    switch (frame.raw->disposal) {
    // The frame is temporary: it is painted over the copied canvas in the target, and the canvas
    // itself stays as it was for the next frame.
    case 3:
        copyCanvas();
        DecodeFrame(layer, frame, pixels, width, height, stride, originX, originY);
        break;
    // The copy has to come before the fill: the frame is shown first, then its rectangle goes back
    // to the background for the next frame.
    case 2:
        DecodeFrame(layer, frame, canvas, cw, ch, cs, 0, 0);
        copyCanvas();
        layer.canvas.FillRect565(frame.raw->left, frame.raw->top, frame.raw->width, frame.raw->height, layer.keyWord);
        break;
    // The frame stays on the canvas as the base for the next one.
    default:
        DecodeFrame(layer, frame, canvas, cw, ch, cs, 0, 0);
        copyCanvas();
        break;
    }
}

BOOL CAnimImage::RenderFrame(WORD* pixels, int which)
{
    // With no layers, -1 succeeds and draws nothing, while any other value fails this check.
    if (which != -1 && (which < 0 || which >= int(m_layers.size())))
        return FALSE;
    if (!pixels || m_layers.empty())
        return TRUE;
    for (int i = 0; i < int(m_layers.size()); ++i) {
        if (which == -1 || which == i)
            RenderLayer(i, pixels, m_nWidth, m_nHeight, GetStride(), m_layers[size_t(i)]->x, m_layers[size_t(i)]->y,
                        true);
    }
    return TRUE;
}

HBITMAP CAnimImage::CreatePictureBitmap()
{
    void* bits = nullptr;
    // The section is top-down because RenderLayer takes the first row in memory as the top of the
    // picture.
    HBITMAP section = CreateTopDownDIBSection(m_nWidth, m_nHeight, 16, &bits);
    if (section && bits)
        RenderFrame(static_cast<WORD*>(bits), -1);
    return section;
}

HBITMAP CAnimImage::CreateSharedFrameBitmap()
{
    // The handle returned by an earlier call dies here, so whoever kept it must take the new one.
    if (g_sharedBitmap)
        DeleteObject(g_sharedBitmap);
    g_sharedBitmap = CreatePictureBitmap();
    return g_sharedBitmap;
}

HBITMAP CAnimImage::CreateFrameBitmap(int layerIndex, int steps)
{
    CAnimFrame* layer = GetLayer(layerIndex);
    if (!layer || steps < 0)
        return nullptr;
    void* bits = nullptr;
    HBITMAP section = CreateTopDownDIBSection(layer->width, layer->height, 16, &bits);
    if (!section || !bits)
        return section;
    // The replay borrows the layer's frame position and clock; both are put back so that the
    // running animation carries on from the same frame.
    const int savedCurrent = layer->current;
    const DWORD savedStart = layer->startTime;
    // Frame 0 first, then one frame further per step, whatever the clock says.
    for (int step = 0; step <= steps; ++step) {
        // Every step is rendered because a frame may build on the canvas left by the one before.
        // With 3 frames and steps 5 the order is 0, 1, 2, 0, 1, 2, ending on frame 2.
        layer->current = step % layer->frameCount;
        RenderLayer(layerIndex, static_cast<WORD*>(bits), layer->width, layer->height, Stride565(layer->width), 0, 0,
                    false);
    }
    layer->current = savedCurrent;
    layer->startTime = savedStart;
    return section;
}

BOOL CAnimImage::DrawCurrentFrame(CDC* dc, int x, int y)
{
    CKQMemBitmap picture;
    if (!dc || !picture.Create(m_nWidth, m_nHeight))
        return FALSE;
    RenderFrame(reinterpret_cast<WORD*>(picture.GetBits()), -1);
    return picture.Draw(dc->GetSafeHdc(), nullptr, x, y);
}

BOOL CAnimImage::DrawLayer(int layerIndex, CDC* dc, int x, int y, BOOL transparent)
{
    CAnimFrame* layer = GetLayer(layerIndex);
    CKQMemBitmap picture;
    if (!layer || !dc || !picture.Create(layer->width, layer->height))
        return FALSE;
    // Pixels the layer leaves out keep this key word: an opaque draw shows the background colour
    // there, a transparent one drops them.
    picture.FillRect565(0, 0, layer->width, layer->height, layer->keyWord);
    RenderLayer(layerIndex, reinterpret_cast<WORD*>(picture.GetBits()), layer->width, layer->height,
                picture.GetStride(), 0, 0, true);
    if (!transparent)
        return picture.Draw(dc->GetSafeHdc(), nullptr, x, y);
    picture.SetTransparentColor565(layer->keyWord);
    return picture.DrawTransparent(dc->GetSafeHdc(), nullptr, x, y);
}
