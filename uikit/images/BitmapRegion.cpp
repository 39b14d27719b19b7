// Window regions from keyed bitmaps: every run of non-key pixels of a row becomes one rectangle,
// collected in batches of 800 and combined.
#include "uikit/images/KQMemBitmap.h"

#include "host/gdi/gdi.h"
#include "uikit/images/ImageLoaders.h"

#include <cstring>
#include <vector>

namespace {

constexpr DWORD kBatch = 800;
constexpr DWORD kHeaderSize = sizeof(RGNDATAHEADER);
constexpr DWORD kBufferSize = kHeaderSize + kBatch * sizeof(RECT);

// Gathers rectangles in one buffer laid out as RGNDATA and joins each full batch to m_result. Call
// Add for each run, then Finish for the remainder, then Take; a result not taken is deleted with
// the builder.
class CRegionBuilder {
public:
    CRegionBuilder() : m_buffer(kBufferSize, 0) { Reset(); }
    ~CRegionBuilder()
    {
        if (m_result)
            DeleteObject(m_result);
    }
    CRegionBuilder(const CRegionBuilder&) = delete;
    CRegionBuilder& operator=(const CRegionBuilder&) = delete;

    bool Add(int x0, int x1, int y)
    {
        // Right and bottom edges are exclusive: a run from 3 to 5 in row 7 becomes {3, 7, 6, 8}.
        RECT r{x0, y, x1 + 1, y + 1};
        std::memcpy(&m_buffer[kHeaderSize + Header().nCount * sizeof(RECT)], &r, sizeof(r));
        RECT& b = Header().rcBound;
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
        // Flushing at 800 empties the buffer before the next write, which would otherwise land
        // past its end.
        return ++Header().nCount < kBatch || Flush(kBufferSize);
    }
    // The 32-byte header is as long as two RECTs, hence the + 2: three rectangles give 5 x 16 = 80
    // bytes.
    bool Finish() { return Header().nCount == 0 || Flush((Header().nCount + 2) * sizeof(RECT)); }
    HRGN Take()
    {
        HRGN r = m_result;
        m_result = nullptr;
        return r;
    }

private:
    RGNDATAHEADER& Header() { return *reinterpret_cast<RGNDATAHEADER*>(m_buffer.data()); }
    void Reset()
    {
        // The bounds start inside out, so the first rectangle added sets all four.
        Header() = RGNDATAHEADER{kHeaderSize, RDH_RECTANGLES, 0, 0, RECT{32767, 32767, 0, 0}};
    }
    bool Flush(DWORD size)
    {
        HRGN batch = ExtCreateRegion(nullptr, size, reinterpret_cast<const RGNDATA*>(m_buffer.data()));
        Reset();
        if (!batch)
            return false;
        if (!m_result) {
            m_result = batch;
            return true;
        }
        // CombineRgn copies the batch's area into m_result, so the batch still has to be deleted.
        CombineRgn(m_result, m_result, batch, RGN_OR);
        DeleteObject(batch);
        return true;
    }

    std::vector<BYTE> m_buffer;
    HRGN m_result = nullptr;
};

// A 16-bit copy of the bitmap in a memory bitmap; false when it cannot be made.
bool CopyTo565(HBITMAP bitmap, CKQMemBitmap& out)
{
    return bitmap && out.LoadFromBitmap(bitmap);
}

// A picture wholly of the key colour adds no rectangle, so the result is null, just as on failure.
HRGN RegionOfOtherPixels(const CKQMemBitmap& image, WORD key)
{
    CRegionBuilder builder;
    for (int y = 0; y < image.GetHeight(); ++y) {
        const WORD* row = image.Row(y);
        for (int x = 0; x < image.GetWidth();) {
            if (row[x] == key) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < image.GetWidth() && row[end + 1] != key)
                ++end;
            if (!builder.Add(x, end, y))
                return nullptr;
            x = end + 1;
        }
    }
    if (!builder.Finish())
        return nullptr;
    return builder.Take();
}

}  // namespace

HRGN CreateRegionFromBitmap(HBITMAP bitmap, COLORREF key)
{
    CKQMemBitmap image;
    if (!CopyTo565(bitmap, image))
        return nullptr;
    // The key is compared after reduction to 565, so colours that differ only in the dropped low
    // bits count as equal.
    return RegionOfOtherPixels(image, ColorTo565(key));
}

HRGN CreateRegionFromBitmapPixel(HBITMAP bitmap, int x, int y)
{
    CKQMemBitmap image;
    if (!CopyTo565(bitmap, image))
        return nullptr;
    // Any negative coordinate stands for the last column or row, so (-1, 0) picks the last pixel
    // of row 0.
    if (x < 0)
        x = image.GetWidth() - 1;
    if (y < 0)
        y = image.GetHeight() - 1;
    // A point outside the picture names no key colour.
    if (x >= image.GetWidth() || y >= image.GetHeight())
        return nullptr;
    return RegionOfOtherPixels(image, image.GetPixel565(x, y));
}
