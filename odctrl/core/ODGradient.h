#pragma once
// Multi-colour linear gradients painted as solid bands, one FillSolidRect per band. A gradient is
// a colour list with one weight per segment (kept as percentages summing to 100), a direction and
// a scale; painting may show part of it and rotate it (the moving fill of a progress bar).

#include "host/gdi/afx/DC.h"

#include <vector>

struct ODGradientBand {
    COLORREF color;
    int width;
};
using ODBandList = std::vector<ODGradientBand>;

class CODGradient {
public:
    enum { DIR_LEFT_RIGHT = 0, DIR_RIGHT_LEFT = 1, DIR_TOP_BOTTOM = 2, DIR_BOTTOM_TOP = 3 };

    CODGradient() = default;
    virtual ~CODGradient() = default;

    void SetDirection(int direction);
    int GetDirection() const { return m_nDirection; }
    void SetScale(float scale);
    float GetScale() const { return m_fScale; }
    void SetColors(COLORREF start, COLORREF end);
    // count >= 2 colours with equal weights; FALSE (nothing changed) for fewer.
    BOOL SetColorList(int count, const COLORREF* colors);
    void AddColor(COLORREF color);
    // One weight per segment, in order; FALSE (nothing changed) with fewer than 2 colours or a
    // count that does not match the segments.
    BOOL SetWeights(const float* weights, int count);
    void GetColors(COLORREF* first, COLORREF* second) const;
    const std::vector<COLORREF>& GetColorArray() const { return m_colors; }
    const std::vector<float>& GetWeights() const { return m_weights; }

    // Paints the part from..to (pixels from the starting edge; to -1: the extent) rotated by shift.
    virtual void Draw(CDC* dc, RECT rect, int from, int to, int shift);
    virtual void BuildBands(ODBandList& out, int shift, int length, int from, int to);
    virtual void BuildSegments(ODBandList& out, int length, int from, int to);
    virtual void AddSegmentBands(ODBandList& out, COLORREF start, COLORREF end, int length, int from, int to);

private:
    void Normalise();
    RECT BandRect(const RECT& rect, int a, int b) const;

    int m_nDirection = DIR_LEFT_RIGHT;
    std::vector<COLORREF> m_colors;
    float m_fScale = 1.0f;
    std::vector<float> m_weights;
};
