#pragma once
// Pixel coverage of the filled shapes, shared by region creation and drawing. Coverage follows
// the region rules: a shape's bounding rectangle excludes its right and bottom edge.

#include "host/gdi/Region.h"

#include <vector>

namespace Shapes {

void EllipseRegion(const RECT& bounds, CRegion& out);
// Corner ellipse of width x height (clamped to the rectangle).
void RoundRectRegion(const RECT& bounds, int width, int height, CRegion& out);
// Pixel centres inside the polygons by the fill rule.
void PolygonRegion(const std::vector<std::vector<POINT>>& rings, int fillMode, CRegion& out);
// Rows of spans of an ellipse; row i is y = bounds.top + i.
void EllipseRows(const RECT& bounds, std::vector<std::vector<CRegion::Span>>& rows);

}  // namespace Shapes
