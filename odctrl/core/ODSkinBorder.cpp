/*
 * Paints a window frame from eight images and four widths, and turns the same images into regions.
 * Draw lays strips of colour 0 first, tiles the edge images over them and puts the corners on top.
 * PieceRects places the corners and fits the edges between them; the region builders ask each
 * image for its part of those rectangles and join the parts.
 */
#include "odctrl/core/ODSkinBorder.h"

CODSkinBorder::CODSkinBorder()
    : m_colors{::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNSHADOW),
               ::GetSysColor(COLOR_3DDKSHADOW)}
{
}

void CODSkinBorder::SetBorderWidths(int previous[4], const int widths[4])
{
    // Each old width is read before it is overwritten, so one call can swap the set. Null widths
    // makes this a plain read, null previous a plain write.
    for (int i = 0; i < 4; ++i) {
        if (previous != nullptr)
            previous[i] = m_widths[i];
        if (widths != nullptr)
            m_widths[i] = widths[i];
    }
}

void CODSkinBorder::GetBorderWidths(int out[4]) const
{
    for (int i = 0; i < 4 && out != nullptr; ++i)
        out[i] = m_widths[i];
}

COLORREF CODSkinBorder::SetColor(COLORREF color, int index)
{
    // -1 converts to 0xFFFFFFFF, which no RGB value equals, because RGB leaves the high byte 0.
    if (index < 0 || index > 3)
        return COLORREF(-1);
    const COLORREF previous = m_colors[index];
    m_colors[index] = color;
    return previous;
}

COLORREF CODSkinBorder::GetColor(int index) const
{
    return index >= 0 && index <= 3 ? m_colors[index] : COLORREF(-1);
}

void CODSkinBorder::Draw(CDC* dc, const RECT* rect, int)
{
    if (dc == nullptr || rect == nullptr)
        return;
    // Widths run left, top, right, bottom, while the image enum runs LEFT, RIGHT, TOP, BOTTOM, so
    // the two indexes are not interchangeable.
    const int wl = m_widths[0], wt = m_widths[1], wr = m_widths[2], wb = m_widths[3];
    // Four zero widths switch off the images too, not just the strips.
    if (wl == 0 && wt == 0 && wr == 0 && wb == 0)
        return;
    const RECT r = *rect;
    const RECT strips[4] = {{r.left, r.top, r.left + wl, r.bottom},
                            {r.right - wr, r.top, r.right, r.bottom},
                            {r.left, r.top, r.right, r.top + wt},
                            {r.left, r.bottom - wb, r.right, r.bottom}};
    for (const RECT& s : strips)
        dc->FillSolidRect(&s, m_colors[0]);
    const auto size = [this](int i) { return m_images[i].GetFrameSize(); };
    // Edges are as thick as their images, whatever m_widths says, and span the full side; the
    // corners then cover their ends.
    const RECT edges[4] = {{r.left, r.top, r.left + size(LEFT).cx, r.bottom},
                           {r.right - size(RIGHT).cx, r.top, r.right, r.bottom},
                           {r.left, r.top, r.right, r.top + size(TOP).cy},
                           {r.left, r.bottom - size(BOTTOM).cy, r.right, r.bottom}};
    for (int i = LEFT; i <= BOTTOM; ++i) {
        // The mode stays set on the image, and its region methods read it too.
        m_images[i].SetDrawMode(CODSkinImage::DRAW_TILE);
        m_images[i].Draw(dc, &edges[i], 0);
    }
    RECT pieces[IMAGE_COUNT];
    PieceRects(r, pieces);
    for (int i = TOPLEFT; i <= BOTTOMRIGHT; ++i)
        m_images[i].Draw(dc, &pieces[i], 0);
}

// Corners take the frame size of their images and the edges get what is left. In a 200 by 100 rect
// at the origin with 10 by 10 corners and a TOP image 6 high, TOP becomes {10, 0, 190, 6}.
void CODSkinBorder::PieceRects(const RECT& r, RECT out[IMAGE_COUNT])
{
    const auto w = [this](int i) { return int(m_images[i].GetFrameSize().cx); };
    const auto h = [this](int i) { return int(m_images[i].GetFrameSize().cy); };
    out[TOPLEFT] = RECT{r.left, r.top, r.left + w(TOPLEFT), r.top + h(TOPLEFT)};
    out[TOPRIGHT] = RECT{r.right - w(TOPRIGHT), r.top, r.right, r.top + h(TOPRIGHT)};
    out[BOTTOMLEFT] = RECT{r.left, r.bottom - h(BOTTOMLEFT), r.left + w(BOTTOMLEFT), r.bottom};
    out[BOTTOMRIGHT] = RECT{r.right - w(BOTTOMRIGHT), r.bottom - h(BOTTOMRIGHT), r.right, r.bottom};
    out[LEFT] = RECT{r.left, r.top + h(TOPLEFT), r.left + w(LEFT), r.bottom - h(BOTTOMLEFT)};
    out[RIGHT] = RECT{r.right - w(RIGHT), r.top + h(TOPRIGHT), r.right, r.bottom - h(BOTTOMRIGHT)};
    out[TOP] = RECT{r.left + w(TOPLEFT), r.top, r.right - w(TOPRIGHT), r.top + h(TOP)};
    out[BOTTOM] = RECT{r.left + w(BOTTOMLEFT), r.bottom - h(BOTTOM), r.right - w(BOTTOMRIGHT), r.bottom};
}

namespace {

// A union comes out the same in any order, so this sequence does not affect the shape.
constexpr int kRegionOrder[CODSkinBorder::IMAGE_COUNT] = {
    CODSkinBorder::TOPLEFT, CODSkinBorder::TOPRIGHT, CODSkinBorder::BOTTOMLEFT, CODSkinBorder::BOTTOMRIGHT,
    CODSkinBorder::LEFT,    CODSkinBorder::RIGHT,    CODSkinBorder::TOP,        CODSkinBorder::BOTTOM};

}  // namespace

HRGN CODSkinBorder::CreateRegion(const RECT* rect)
{
    if (rect == nullptr)
        return nullptr;
    RECT pieces[IMAGE_COUNT];
    PieceRects(*rect, pieces);
    HRGN joined = nullptr;
    for (int i : kRegionOrder) {
        HRGN part = m_images[i].CreateMaskRegion(&pieces[i], 0);
        if (part == nullptr)
            continue;
        // The first part found becomes the accumulator and is kept; later parts are deleted once
        // merged.
        if (joined == nullptr) {
            joined = part;
            continue;
        }
        ::CombineRgn(joined, joined, part, RGN_OR);
        ::DeleteObject(part);
    }
    if (joined != nullptr)
        ::OffsetRgn(joined, rect->left, rect->top);
    return joined;
}

HRGN CODSkinBorder::CreateOpaqueRegion(const RECT* rect)
{
    // Starting from an empty region gives the caller a handle to delete even for a null rect.
    HRGN joined = ::CreateRectRgn(0, 0, 0, 0);
    if (rect == nullptr)
        return joined;
    RECT pieces[IMAGE_COUNT];
    PieceRects(*rect, pieces);
    for (int i : kRegionOrder) {
        HRGN part = m_images[i].CreateRegionForRect(&pieces[i], 0);
        ::CombineRgn(joined, joined, part, RGN_OR);
        ::DeleteObject(part);
    }
    ::OffsetRgn(joined, rect->left, rect->top);
    return joined;
}
