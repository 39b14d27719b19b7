// Large copies between bitmaps of their own leave alone the target pages that would only receive
// zeros from source pages never touched. The result must be exactly a plain copy's, whatever the
// target held before and however the two sides' pages line up.

#include "host/gdi/GdiObjects.h"
#include "host/gdi/UntouchedPages.h"
#include "host/gdi/gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <malloc.h>
#include <vector>

namespace {

constexpr int kWidth = 1024;  // 4 KB rows: large enough for the sparse path, rows cross pages
constexpr int kHeight = 600;

// Large blocks straight from the system, fixed before any case of the program runs: with the
// allocator's sliding threshold, a large block freed by an earlier case in the same process lifts
// the threshold, and the next ones come back from the heap, already touched.
const int g_fixedMmapThreshold = mallopt(M_MMAP_THRESHOLD, 64 * 1024);

// A 32-bit device bitmap selected into a memory DC.
struct CBigBitmap {
    CBigBitmap()
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
        old = SelectObject(dc, bitmap);
    }
    ~CBigBitmap()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    CSurface& Surface() const { return BitmapOf(bitmap)->m_surface; }
    std::vector<DWORD> Pixels() const
    {
        std::vector<DWORD> out(size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&out[size_t(y) * kWidth], Surface().Row(y), size_t(kWidth) * 4);
        return out;
    }
    void Fill(const RECT& rect, COLORREF colour) const
    {
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    }
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

struct SparseCase {
    const char* name;
    RECT targetDrawn;  // what the target held before (empty: nothing)
    POINT to;          // where the copy lands in the target
    bool keepsUntouched;  // the last rows (zeros on both sides) stay unmapped
};

class SparseCopy : public testing::TestWithParam<SparseCase> {};

// Draws what the copy's source holds: a block at the top left, a column at the right edge, one
// pixel in the middle; the rest is never touched.
void DrawSource(const CBigBitmap& bitmap)
{
    bitmap.Fill({0, 0, 300, 200}, RGB(200, 30, 40));
    bitmap.Fill({kWidth - 3, 0, kWidth, 150}, RGB(10, 220, 90));
    SetPixel(bitmap.dc, 517, 311, RGB(1, 2, 3));
}

void DrawTarget(const CBigBitmap& bitmap, const RECT& drawn)
{
    if (drawn.right > drawn.left)
        bitmap.Fill(drawn, RGB(90, 90, 250));
}

TEST_P(SparseCopy, GivesWhatAPlainCopyGivesAndLeavesZeroPagesAlone)
{
    const SparseCase& c = GetParam();
    // The expected pixels come from twins: reading the copy's own sides would map their pages.
    CBigBitmap source, target, sourceTwin, targetTwin;
    DrawSource(source);
    DrawSource(sourceTwin);
    DrawTarget(target, c.targetDrawn);
    DrawTarget(targetTwin, c.targetDrawn);
    // A whole page among the last rows, which hold zeros on both sides.
    const BYTE* lastRows = target.Surface().Row(kHeight - 8);
    const BYTE* page = lastRows + CUntouchedPages::ToPageEnd(lastRows);
    const bool lastRowsUntouched = CUntouchedPages(lastRows, lastRows + 8 * kWidth * 4).Untouched(page, 4096);

    BitBlt(target.dc, c.to.x, c.to.y, kWidth - c.to.x, kHeight - c.to.y, source.dc, 0, 0, SRCCOPY);

    if (c.keepsUntouched) {
        EXPECT_TRUE(lastRowsUntouched);
        EXPECT_TRUE(CUntouchedPages(lastRows, lastRows + 8 * kWidth * 4).Untouched(page, 4096));
    }
    const std::vector<DWORD> drawn = sourceTwin.Pixels();
    const std::vector<DWORD> before = targetTwin.Pixels();
    const std::vector<DWORD> after = target.Pixels();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool copied = x >= c.to.x && y >= c.to.y;
            const DWORD want = copied ? drawn[size_t(y - c.to.y) * kWidth + size_t(x - c.to.x)]
                                      : before[size_t(y) * kWidth + size_t(x)];
            ASSERT_EQ(after[size_t(y) * kWidth + size_t(x)], want) << "at " << x << "," << y;
        }
    }
}

// The source's zeros must overwrite what the target held; page pieces of the two sides line up
// differently when the copy lands elsewhere.
INSTANTIATE_TEST_SUITE_P(Cases, SparseCopy,
                         testing::Values(SparseCase{"FreshTarget", {0, 0, 0, 0}, {0, 0}, true},
                                         SparseCase{"DrawnTarget", {0, 0, kWidth, kHeight}, {0, 0}, false},
                                         SparseCase{"PartlyDrawnTarget", {100, 150, 900, 400}, {0, 0}, true},
                                         SparseCase{"ShiftedCopy", {0, 300, kWidth, 340}, {13, 7}, true}),
                         [](const testing::TestParamInfo<SparseCase>& info) { return std::string(info.param.name); });

}  // namespace
