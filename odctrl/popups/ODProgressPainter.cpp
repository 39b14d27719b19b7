// The block painter of the progress bar and its class-wide skin values.

#include "odctrl/popups/ODProgressPainter.h"

#include "host/user/rect.h"
#include "odctrl/core/ODThemeAccessors.h"

#include <cmath>
#include <cstring>

namespace {

// Draws progress as a row of blocks and keeps the skin values that all painters share.
// LoadPainterSkin reads the theme into one class-wide record, and ApplyPainterSkin copies that
// into a painter, passing over values marked as set by the program. Draw then uses cells of the
// block image when one is loaded, or coloured rectangles otherwise; both place their blocks
// through BlockRect. Orientation and direction must be set before drawing, and a new skin reaches
// a painter only once ApplyPainterSkin runs on it.
constexpr char kSection[] = "ODProgress";
// In the order of the BLOCK_ enum, because the same index picks the key and the colour.
const char* const kColorKeys[CODProgressPainter::BLOCK_COLOR_COUNT] = {"BlockEdgeColor", "BlockFaceColor",
                                                                       "BlockEdgeHIColor", "BlockFaceHIColor"};

// Class-wide values, UI thread only.
struct PainterSkin {
    COLORREF colors[CODProgressPainter::BLOCK_COLOR_COUNT];
    int fill, count, smooth, space, mode;
    char blockImg[128];
    char vertBlockImg[128];
};

PainterSkin StartSkin()
{
    // Zeroed first, so both image descriptions start as empty strings.
    PainterSkin s{};
    // COLORREF is laid out 0x00BBGGRR: this is red 0x32, green 0x5A, blue 0x87.
    s.colors[0] = 0x00875A32;
    s.colors[1] = 0x00DCBEA0;
    s.colors[2] = 0x00875A32;
    s.colors[3] = 0x00FFDCBE;
    s.fill = 0;
    s.count = 20;
    s.smooth = 5;
    s.space = 1;
    s.mode = 0;
    return s;
}

PainterSkin& Skin()
{
    // Built on first use, so a painter constructed during static initialisation of another source
    // file still finds valid values.
    static PainterSkin skin = StartSkin();
    return skin;
}

void ReadSpec(const char* key, char (&value)[128])
{
    // A separate buffer, because value itself goes into the call as an argument. The last byte is
    // forced to zero, so at most 127 characters are kept.
    char buf[128] = {};
    ODCtrlGetThemeString(kSection, key, value, buf, int(sizeof(buf)));
    std::memcpy(value, buf, sizeof(buf));
    value[sizeof(value) - 1] = '\0';
}

// Length of one image cell in the direction the bar runs.
int CellLength(const CODSkinImage& image, BOOL vertical)
{
    const SIZE cell = image.GetFrameSize();
    return vertical ? cell.cy : cell.cx;
}

}  // namespace

CODProgressPainter::CODProgressPainter()
{
    // Takes over just the colours; the other values keep their member initialisers until
    // ApplyPainterSkin.
    const PainterSkin& s = Skin();
    for (int i = 0; i < BLOCK_COLOR_COUNT; ++i)
        m_colors[i] = s.colors[i];
}

// Changes the class values alone. Painters that already exist keep their look until
// ApplyPainterSkin is called on them.
void CODProgressPainter::LoadPainterSkin()
{
    PainterSkin& s = Skin();
    for (int i = 0; i < BLOCK_COLOR_COUNT; ++i)
        s.colors[i] = ODCtrlGetThemeColor(kSection, kColorKeys[i], s.colors[i]);
    s.fill = ODCtrlGetThemeInt(kSection, "BlockFill", s.fill);
    s.count = ODCtrlGetThemeInt(kSection, "BlockCount", s.count);
    s.smooth = ODCtrlGetThemeInt(kSection, "BlockSmooth", s.smooth);
    s.space = ODCtrlGetThemeInt(kSection, "BlockSpace", s.space);
    s.mode = ODCtrlGetThemeInt(kSection, "BlockMode", s.mode);
    ReadSpec("BlockImg", s.blockImg);
    ReadSpec("VertBlockImg", s.vertBlockImg);
}

void CODProgressPainter::ResetPainterSkin()
{
    // Puts back the built-in values, image descriptions included; existing painters are not
    // touched.
    Skin() = StartSkin();
}

void CODProgressPainter::ApplyPainterSkin(BOOL vertical)
{
    const PainterSkin& s = Skin();
    for (int i = 0; i < BLOCK_COLOR_COUNT; ++i)
        if (!m_colorSet[i])
            m_colors[i] = s.colors[i];
    if (!m_bFillSet)
        m_bFill = s.fill;
    if (!m_bCountSet)
        m_nCount = s.count;
    if (!m_bSmoothSet)
        m_nSmooth = s.smooth;
    if (!m_bSpaceSet)
        m_nSpace = s.space;
    if (!m_bModeSet)
        m_nMode = s.mode;
    if (!m_bBlockImgSet)
        std::memcpy(m_szBlockImg, s.blockImg, sizeof(m_szBlockImg));
    if (!m_bVertBlockImgSet)
        std::memcpy(m_szVertBlockImg, s.vertBlockImg, sizeof(m_szVertBlockImg));
    // Must come last: it depends on the mode and the descriptions copied just above.
    LoadBlockImage(vertical);
}

// Skins are tuned to this pairing: a vertical bar takes "BlockImg", a horizontal one "VertBlockImg".
void CODProgressPainter::LoadBlockImage(BOOL vertical)
{
    // Freed first, so leaving mode 1 or having an empty description leaves no old image behind;
    // UsesBlockImage is then false and drawing falls back to coloured blocks.
    m_imgBlock.Free();
    if (m_nMode != 1)
        return;
    const char* spec = vertical ? m_szBlockImg : m_szVertBlockImg;
    if (spec[0] != '\0')
        ODCtrlLoadThemeImage(spec, &m_imgBlock);
}

COLORREF CODProgressPainter::SetBlockColor(COLORREF color, int index)
{
    if (index < 0 || index >= BLOCK_COLOR_COUNT)
        return COLORREF(-1);
    const COLORREF old = m_colors[index];
    m_colors[index] = color;
    // The flag makes ApplyPainterSkin pass over this colour, so it outlives theme reloads. The
    // other setters work the same way.
    m_colorSet[index] = TRUE;
    return old;
}

COLORREF CODProgressPainter::GetBlockColor(int index) const
{
    return index >= 0 && index < BLOCK_COLOR_COUNT ? m_colors[index] : COLORREF(-1);
}

BOOL CODProgressPainter::SetBlockFill(BOOL fill)
{
    const BOOL old = m_bFill;
    m_bFill = fill;
    m_bFillSet = TRUE;
    return old;
}

int CODProgressPainter::SetBlockCount(int count)
{
    const int old = m_nCount;
    // Taken without a range check; a count below 1 makes DrawColourBlocks draw nothing.
    m_nCount = count;
    m_bCountSet = TRUE;
    return old;
}

int CODProgressPainter::SetBlockSmooth(int smooth)
{
    const int old = m_nSmooth;
    m_nSmooth = smooth;
    m_bSmoothSet = TRUE;
    return old;
}

int CODProgressPainter::SetBlockSpace(int space)
{
    const int old = m_nSpace;
    m_nSpace = space;
    m_bSpaceSet = TRUE;
    return old;
}

int CODProgressPainter::SetBlockMode(int mode)
{
    const int old = m_nMode;
    m_nMode = mode;
    m_bModeSet = TRUE;
    // Loads at once for the current orientation. SetVertical does not reload, so after a change of
    // orientation this or ApplyPainterSkin has to run to get the matching image.
    LoadBlockImage(m_bVertical);
    return old;
}

void CODProgressPainter::Draw(CDC* dc, const RECT* rect, float fraction)
{
    if (dc == nullptr || rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top)
        return;
    if (fraction < 0.0f)
        fraction = 0.0f;
    if (fraction > 1.0f)
        fraction = 1.0f;
    if (UsesBlockImage())
        DrawImageBlocks(dc, *rect, fraction);
    else
        DrawColourBlocks(dc, *rect, fraction);
}

// Block i counted from the bar's origin, full width across. With left 0, right 199, size 9 and
// step 10, block 3 covers 30..39, or 160..169 when reversed.
RECT CODProgressPainter::BlockRect(const RECT& rect, int i, int size, int step) const
{
    RECT r = rect;
    if (m_bVertical) {
        // Upwards from the bottom; downwards from the top when reversed.
        if (m_bReverse) {
            r.top = rect.top + i * step;
        } else {
            r.top = rect.bottom - i * step - size;
        }
        r.bottom = r.top + size;
    } else {
        if (m_bReverse) {
            r.left = rect.right - i * step - size;
        } else {
            r.left = rect.left + i * step;
        }
        r.right = r.left + size;
    }
    return r;
}

void CODProgressPainter::DrawImageBlocks(CDC* dc, const RECT& rect, float fraction)
{
    const int cell = CellLength(m_imgBlock, m_bVertical);
    const int length = m_bVertical ? rect.bottom - rect.top : rect.right - rect.left;
    // Keeps the division below from a zero or negative divisor, which a negative space could
    // cause.
    if (cell + m_nSpace <= 0)
        return;
    // The last cell needs no gap after it, hence the space added to the length: 100 pixels with
    // cells of 9 and a space of 1 give 101 / 10 = 10 cells.
    const int n = (length + m_nSpace) / (cell + m_nSpace);
    // Index of the single highlighted cell, the last one fully reached. With 10 cells, 0.35 gives
    // 2, the third cell; below 0.1 it is -1 and none is highlighted.
    const int lit = int(std::floor(double(n) * fraction)) - 1;
    const SIZE frame = m_imgBlock.GetFrameSize();
    for (int i = 0; i < n; ++i) {
        RECT r = BlockRect(rect, i, cell, cell + m_nSpace);
        // The cell centred across the bar.
        if (m_bVertical) {
            r.left = rect.left + (rect.right - rect.left - frame.cx) / 2;
            r.right = r.left + frame.cx;
        } else {
            r.top = rect.top + (rect.bottom - rect.top - frame.cy) / 2;
            r.bottom = r.top + frame.cy;
        }
        m_imgBlock.Draw(dc, &r, i == lit ? 1 : 0);
    }
}

void CODProgressPainter::DrawColourBlocks(CDC* dc, const RECT& rect, float fraction)
{
    if (m_nCount < 1)
        return;
    const int length = m_bVertical ? rect.bottom - rect.top : rect.right - rect.left;
    // The gaps are taken off before dividing: 200 pixels, 20 blocks and a space of 1 give (200 -
    // 19) / 20 = 9. The rounding remainder, 1 pixel here, stays unpainted at the far end.
    const int size = (length - m_nSpace * (m_nCount - 1)) / m_nCount;
    if (size <= 0)
        return;
    const int step = size + m_nSpace;
    const double lit = double(m_nCount) * fraction;
    const int n = int(std::floor(lit));
    for (int i = 0; i < m_nCount; ++i) {
        const RECT r = BlockRect(rect, i, size, step);
        // With fill, all completed blocks are highlighted; without it, just the latest. For 20
        // blocks at 0.33, lit is 6.6 and n is 6: blocks 0 to 5, or block 5 alone.
        const bool high = m_bFill ? i < n : i == n - 1;
        if (high)
            DrawBlock(dc, r, m_colors[BLOCK_EDGE_HI], m_colors[BLOCK_FACE_HI]);
        else
            DrawBlock(dc, r, m_colors[BLOCK_EDGE], m_colors[BLOCK_FACE]);
        // The next block is drawn normally first, then partly covered: 0.6 of 9 pixels gives a
        // strip of 5. At fraction 1, n equals the count and no block matches.
        if (m_bFill && i == n)
            DrawPartial(dc, r, int((lit - n) * size));
    }
}

void CODProgressPainter::DrawBlock(CDC* dc, const RECT& r, COLORREF edge, COLORREF face) const
{
    HDC hdc = dc->GetSafeHdc();
    HPEN pen = ::CreatePen(PS_SOLID, 1, edge);
    HBRUSH brush = ::CreateSolidBrush(face);
    // The old objects are kept so they can be selected back before the deletes; GDI will not
    // delete a pen or brush still selected in a DC.
    HGDIOBJ oldPen = ::SelectObject(hdc, pen);
    HGDIOBJ oldBrush = ::SelectObject(hdc, brush);
    ::Rectangle(hdc, r.left, r.top, r.right, r.bottom);
    ::SelectObject(hdc, oldPen);
    ::SelectObject(hdc, oldBrush);
    ::DeleteObject(pen);
    ::DeleteObject(brush);
}

// A strip of the highlighted face from the block's start side, inside its outline.
void CODProgressPainter::DrawPartial(CDC* dc, RECT block, int pixels) const
{
    ::InflateRect(&block, -1, -1);
    // Blocks of 2 pixels or less have no interior once the outline is taken off.
    if (pixels <= 0 || block.right <= block.left || block.bottom <= block.top)
        return;
    RECT r = block;
    if (m_bVertical) {
        // pixels was reckoned from the whole block, so it may exceed the interior: 8 of a 9 pixel
        // block is cut to the 7 inside the outline.
        const int h = pixels < block.bottom - block.top ? pixels : block.bottom - block.top;
        if (m_bReverse)
            r.bottom = block.top + h;
        else
            r.top = block.bottom - h;
    } else {
        const int w = pixels < block.right - block.left ? pixels : block.right - block.left;
        if (m_bReverse)
            r.left = block.right - w;
        else
            r.right = block.left + w;
    }
    dc->FillSolidRect(&r, m_colors[BLOCK_FACE_HI]);
}

// Repeats the block arithmetic of the two drawing methods, so a bar of the returned length has no
// remainder; change them together. For image cells of 9 with a space of 1, 100 pixels hold 10
// cells and come back as 99. The size across the bar is left as it was.
SIZE CODProgressPainter::FitSize(const RECT& rect) const
{
    SIZE size{rect.right - rect.left, rect.bottom - rect.top};
    LONG& along = m_bVertical ? size.cy : size.cx;
    if (UsesBlockImage()) {
        const int cell = CellLength(m_imgBlock, m_bVertical);
        if (cell + m_nSpace <= 0)
            return size;
        const int n = (int(along) + m_nSpace) / (cell + m_nSpace);
        along = (cell + m_nSpace) * n - m_nSpace;
    } else if (m_nCount >= 1) {
        const int block = (int(along) - (m_nCount - 1) * m_nSpace) / m_nCount;
        along = (block + m_nSpace) * m_nCount - m_nSpace;
    }
    return size;
}
