/*
 * Turns a list of colours into runs of solid colour and paints them side by side. Draw works out
 * the gradient's length and asks BuildBands for the visible bands; that calls BuildSegments, which
 * calls AddSegmentBands for each pair of neighbouring colours. Bands carry only a width, so their
 * order gives their position, and the builders append to the list without clearing it. The weights
 * must stay one fewer than the colours once there are two, which the colour setters ensure.
 */
#include "odctrl/core/ODGradient.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

void CODGradient::SetDirection(int direction)
{
    if (direction >= DIR_LEFT_RIGHT && direction <= DIR_BOTTOM_TOP)
        m_nDirection = direction;
}

// The scale stretches the gradient beyond the painted area. At 2, an extent of 100 gives a length
// of 200, so an unshifted Draw shows only the first half of the colours.
void CODGradient::SetScale(float scale)
{
    m_fScale = scale < 1.0f ? 1.0f : scale;
}

void CODGradient::SetColors(COLORREF start, COLORREF end)
{
    const COLORREF pair[2] = {start, end};
    SetColorList(2, pair);
}

// Replaces any weights set earlier: three colours give two segments of 50 each.
BOOL CODGradient::SetColorList(int count, const COLORREF* colors)
{
    if (count < 2 || colors == nullptr)
        return FALSE;
    m_colors.assign(colors, colors + count);
    m_weights.assign(size_t(count - 1), 100.0f / float(count - 1));
    return TRUE;
}

void CODGradient::AddColor(COLORREF color)
{
    m_colors.push_back(color);
    if (m_colors.size() < 2)
        return;
    // The first segment has no earlier ones to be sized from: it takes the whole length.
    const size_t before = m_weights.size();
    // The new segment gets the average of the existing weights, which sum to 100, and Normalise
    // scales the lot back. Adding to 50 and 50 appends another 50, and all three become 33.3.
    m_weights.push_back(before == 0 ? 100.0f : 100.0f / float(before));
    Normalise();
}

// Only the proportions matter: weights 1 and 3 are stored as 25 and 75.
BOOL CODGradient::SetWeights(const float* weights, int count)
{
    if (m_colors.size() < 2 || weights == nullptr || count != int(m_colors.size()) - 1)
        return FALSE;
    m_weights.assign(weights, weights + count);
    Normalise();
    return TRUE;
}

// With a single colour both outputs receive it; with none both receive COLORREF(-1). Either
// pointer may be null.
void CODGradient::GetColors(COLORREF* first, COLORREF* second) const
{
    const COLORREF a = m_colors.empty() ? COLORREF(-1) : m_colors[0];
    const COLORREF b = m_colors.size() < 2 ? a : m_colors[1];
    if (first != nullptr)
        *first = a;
    if (second != nullptr)
        *second = b;
}

void CODGradient::Normalise()
{
    double sum = 0;
    for (float w : m_weights)
        sum += w;
    // Without a positive sum there is nothing to scale by, so the weights stay as given and the
    // division by zero is avoided.
    if (sum <= 0)
        return;
    for (float& w : m_weights)
        w = float(w * 100.0 / sum);
}

// Maps distances a and b from the gradient's starting edge to a rectangle. For right to left in
// 0..100, the band 10..30 covers x from 70 to 90.
RECT CODGradient::BandRect(const RECT& r, int a, int b) const
{
    switch (m_nDirection) {
    case DIR_RIGHT_LEFT:
        return RECT{r.right - b, r.top, r.right - a, r.bottom};
    case DIR_TOP_BOTTOM:
        return RECT{r.left, r.top + a, r.right, r.top + b};
    case DIR_BOTTOM_TOP:
        return RECT{r.left, r.bottom - b, r.right, r.bottom - a};
    default:
        return RECT{r.left + a, r.top, r.left + b, r.bottom};
    }
}

void CODGradient::Draw(CDC* dc, RECT rect, int from, int to, int shift)
{
    if (dc == nullptr)
        return;
    const bool across = m_nDirection == DIR_LEFT_RIGHT || m_nDirection == DIR_RIGHT_LEFT;
    const int extent = across ? rect.right - rect.left : rect.bottom - rect.top;
    // The default end is the visible extent and not the scaled length, so bands beyond the
    // rectangle are not built.
    if (to == -1)
        to = extent;
    const int length = int(float(extent) * m_fScale);
    ODBandList bands;
    BuildBands(bands, shift, length, from, to);
    int pos = from;
    for (const ODGradientBand& band : bands) {
        const RECT part = BandRect(rect, pos, pos + band.width);
        dc->FillSolidRect(&part, band.color);
        pos += band.width;
    }
}

namespace {

// Rotates the band list forward by s pixels: the last s pixels move to the front.
ODBandList Rotate(ODBandList list, int s)
{
    std::deque<ODGradientBand> head;
    int taken = 0;
    // Takes bands from the back until s pixels are collected, splitting the last one if needed.
    // Widths 4, 4, 4 with s = 6 become 2, 4, 4, 2, and the total stays 12.
    while (!list.empty() && taken < s) {
        ODGradientBand& last = list.back();
        if (taken + last.width <= s) {
            taken += last.width;
            head.push_front(last);
            list.pop_back();
            continue;
        }
        const int piece = s - taken;
        head.push_front(ODGradientBand{last.color, piece});
        last.width -= piece;
        taken = s;
    }
    ODBandList rotated(head.begin(), head.end());
    rotated.insert(rotated.end(), list.begin(), list.end());
    return rotated;
}

}  // namespace

void CODGradient::BuildBands(ODBandList& out, int shift, int length, int from, int to)
{
    // Without a positive length the shift cannot be reduced: the loop below would not end, or the
    // remainder would divide by zero.
    if (length <= 0) {
        BuildSegments(out, length, from, to);
        return;
    }
    int s = shift;
    // Brings the shift into 0..length - 1; for a length of 100, -30 becomes 70 and 250 becomes 50.
    while (s < 0)
        s += length;
    s %= length;
    if (s == 0 || m_colors.size() < 2) {
        BuildSegments(out, length, from, to);
        return;
    }
    if (to == -1)
        to = length;
    // The whole gradient is built before cutting to from..to, because the rotation can bring bands
    // from outside that range into it.
    ODBandList full;
    BuildSegments(full, length, 0, -1);
    // A single band has one colour throughout, so rotating it would change nothing.
    if (full.size() < 2) {
        out.push_back(ODGradientBand{m_colors[0], to - from});
        return;
    }
    int pos = 0;
    for (const ODGradientBand& band : Rotate(std::move(full), s)) {
        const int start = pos;
        const int end = pos + band.width;
        pos = end;
        if (end <= from)
            continue;
        // Keeps only the part inside from..to: a band covering 20..50 with from 30 and to 40 adds
        // 10 pixels.
        out.push_back(ODGradientBand{band.color, std::min(end, to) - std::max(start, from)});
        if (end >= to)
            break;
    }
}

void CODGradient::BuildSegments(ODBandList& out, int length, int from, int to)
{
    if (to == -1)
        to = length;
    if (m_colors.empty())
        return;
    if (m_colors.size() == 1) {
        out.push_back(ODGradientBand{m_colors[0], to - from});
        return;
    }
    float sum = 0;
    int start = 0;
    const size_t segments = m_colors.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
        sum += i < m_weights.size() ? m_weights[i] : 0.0f;
        // Each end comes from the running sum of weights, so rounding errors do not add up, and
        // the last segment ends exactly at length. Three equal weights over 100 pixels end at 33,
        // 66 and 100.
        int end = int(float(length) * sum * 0.01f);
        if (i + 1 == segments)
            end = length;
        const int segStart = start;
        start = end;
        if (end < from)
            continue;
        const int clipEnd = std::min(end, to);
        // The limits are passed relative to the segment's start: for the segment 33..66 with from
        // 40 and to 60, they are 7 and 27.
        AddSegmentBands(out, m_colors[i], m_colors[i + 1], end - segStart, std::max(segStart, from) - segStart,
                        clipEnd - segStart);
        if (clipEnd == to)
            break;
    }
}

void CODGradient::AddSegmentBands(ODBandList& out, COLORREF c1, COLORREF c2, int length, int from, int to)
{
    if (to == -1)
        to = length;
    const int r1 = GetRValue(c1), g1 = GetGValue(c1), b1 = GetBValue(c1);
    const int dR = GetRValue(c2) - r1, dG = GetGValue(c2) - g1, dB = GetBValue(c2) - b1;
    // One band per step of the channel that changes most, but no more than one per pixel and at
    // least one. A difference of 10 over 100 pixels gives 10 bands of 10; a difference of 200
    // gives 100 bands of 1.
    int k = std::max({std::abs(dR), std::abs(dG), std::abs(dB)});
    k = std::max(1, std::min(k, length));
    const float w = float(length) / float(k);
    for (int i = 0; i < k; ++i) {
        int start = int(float(i) * w);
        int end = i + 1 == k ? length : int(float(i + 1) * w);
        if (end < from)
            continue;
        start = std::max(start, from);
        end = std::min(end, to);
        // The last band stops one step short of c2, which the next segment starts with. From red 0
        // to red 10 in 10 bands, the values run 0 to 9.
        const COLORREF color = RGB((r1 + int(float(i) * float(dR) / float(k))) & 0xFF,
                                   (g1 + int(float(i) * float(dG) / float(k))) & 0xFF,
                                   (b1 + int(float(i) * float(dB) / float(k))) & 0xFF);
        // A band that ends exactly at from is empty after clipping and is dropped.
        if (end > start)
            out.push_back(ODGradientBand{color, end - start});
        if (end >= to)
            break;
    }
}
