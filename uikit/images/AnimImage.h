#pragma once
// Animated GIFs in layers: each layer is a GIF placed at a position inside the picture; rendering
// composes the current frame of every layer into a 16-bit RGB565 picture, advancing each layer's
// frame by the host clock. Decoding goes through the GIF/TGA library. What one animation holds
// decoded (frames and canvases of all its layers) is bounded; a GIF past that is refused. UI
// thread only.

#include "host/gdi/wingdi.h"
#include "uikit/images/KQMemBitmap.h"

#include <memory>
#include <vector>

class CDC;
struct CGifRawFrame;

// One frame as the library described it, with its own palette turned into pixel words.
struct CAnimFrameRecord {
    std::unique_ptr<CGifRawFrame> raw;
    std::vector<WORD> palette;  // empty: the layer's palette applies
    CAnimFrameRecord();
    ~CAnimFrameRecord();
};

// One layer: a GIF's screen at (x, y) of the picture and the canvas its frames are composed on.
struct CAnimFrame {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    WORD keyWord = 0;
    std::vector<WORD> palette;
    int frameCount = 0;
    int current = 0;
    DWORD startTime = 0;
    std::vector<std::unique_ptr<CAnimFrameRecord>> frames;
    CKQMemBitmap canvas;
};

class CAnimImage {
public:
    CAnimImage();
    virtual ~CAnimImage();
    CAnimImage(const CAnimImage&) = delete;
    CAnimImage& operator=(const CAnimImage&) = delete;

    // Drops every layer, takes the GIF's size and adds it as layer 0 at (0, 0).
    BOOL LoadFromMemory(const void* data, DWORD size, int flag);
    BOOL LoadFile(LPCSTR path, int flag);
    // A negative index or one at or past the end appends.
    BOOL AddLayerFile(int index, LPCSTR path, int x, int y, int flag);
    BOOL AppendLayerFile(LPCSTR path, int x, int y, int flag);
    BOOL RemoveLayer(int index);
    void RemoveAllLayers();
    void Free();
    int GetLayerCount() const { return int(m_layers.size()); }
    CAnimFrame* GetLayer(int index) const;
    int GetLayerFrameCount(int index) const;
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

    // The theme's names: frames and delays of layer 0, and the layers dropped with the size kept.
    int GetFrameCount() const { return GetLayerFrameCount(0); }
    // Layer 0's frame delay in milliseconds, 0 for an index out of range.
    int GetFrameDelay(int index) const;
    void RemoveAllFrames() { RemoveAllLayers(); }

    // pixels: width x height words in rows of GetStride() bytes; which -1 for all layers.
    BOOL RenderFrame(WORD* pixels, int which);
    int GetStride() const { return Stride565(m_nWidth); }
    // The process keeps the shared bitmap (deleted with the last CAnimImage).
    HBITMAP CreateSharedFrameBitmap();
    HBITMAP CreatePictureBitmap();
    // A new section of the layer's size holding frame number steps; null for a bad layer or
    // negative steps.
    HBITMAP CreateFrameBitmap(int layer, int steps);
    BOOL DrawCurrentFrame(CDC* dc, int x, int y);
    BOOL DrawLayer(int layer, CDC* dc, int x, int y, BOOL transparent);

    // The shared bitmap as it stands (tests).
    static HBITMAP GetSharedFrameBitmap();

private:
    BOOL InsertLayer(int index, const void* data, DWORD size, int x, int y, int flag);
    // Every layer's canvas and frames, in bytes.
    ULONGLONG DecodedBytes() const;
    bool FitsTheBound(const void* data, DWORD size, int width, int height) const;
    void RenderLayer(int index, WORD* pixels, int width, int height, int stride, int originX, int originY, bool advance);
    static void DecodeFrame(const CAnimFrame& layer, const CAnimFrameRecord& frame, WORD* pixels, int width,
                            int height, int stride, int originX, int originY);

    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<std::unique_ptr<CAnimFrame>> m_layers;
};
