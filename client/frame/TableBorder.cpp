/*
 * Paints the table's frame in layers, later ones covering earlier ones: felt, edge strips,
 * corners, then the logo. The layout follows from pane sizes read from the theme on every call, so
 * a skin may bring panes of other sizes. A pane without a bitmap is skipped where it would be
 * drawn and the rest goes on. The window edge is a separate step that has to come after the
 * border, or the border would cover it.
 */
#include "client/frame/TableBorder.h"

#include "client/theme/Theme.h"
#include "host/gdi/gdi.h"
#include "host/gdiplus/gdiplus.h"
#include "platform/log/LogFile.h"

#include <cstdio>

namespace {

struct Pane {
    HBITMAP bitmap = nullptr;
    int width = 0;
    int height = 0;
};

// The bitmap is borrowed from the theme: no code here deletes it.
Pane LoadedPane(CTheme& theme, int number)
{
    char file[32];
    std::snprintf(file, sizeof(file), "GamePane%d.bmp", number);
    Pane pane;
    pane.bitmap = theme.Bmp(file);
    theme.Images().ImageSize(file, &pane.width, &pane.height);
    return pane;
}

// Tiles the area with the pane, starting at the area's own top-left corner.
void FillWithPane(HDC dc, const RECT& area, const Pane& pane)
{
    if (pane.bitmap == nullptr || area.right <= area.left || area.bottom <= area.top)
        return;
    HBRUSH brush = CreatePatternBrush(pane.bitmap);
    if (brush == nullptr)
        return;
    // A pattern brush tiles from the DC's brush origin, not from the filled rectangle; without
    // this an area away from (0, 0) could start in the middle of a tile.
    SetBrushOrgEx(dc, area.left, area.top, nullptr);
    FillRect(dc, &area, brush);
    // The origin is DC state and would shift the pattern fills of later painters.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    DeleteObject(brush);
}

void CopyPane(CTheme& theme, HDC dc, int x, int y, const Pane& pane)
{
    if (pane.bitmap != nullptr)
        theme.Blit(dc, x, y, pane.width, pane.height, pane.bitmap, 0, 0, SRCCOPY);
}

void DrawLogo(CTheme& theme, HDC dc)
{
    Gdiplus::Bitmap* logo = theme.Png("MajongLogo0.png");
    const RECT& centre = theme.m_rcTableCentre;
    if (logo == nullptr || centre.right <= centre.left || centre.bottom <= centre.top)
        return;
    const int w = int(logo->GetWidth());
    const int h = int(logo->GetHeight());
    Gdiplus::Graphics graphics(dc);
    // With a centre area from 200 to 600 and a logo 100 wide, x is (200 + 600 - 100) / 2 = 350,
    // leaving 150 on either side.
    graphics.DrawImage(logo, (centre.left + centre.right - w) / 2, (centre.top + centre.bottom - h) / 2, w, h);
}

}  // namespace

bool DrawTableBorder(CTheme& theme, HDC dc, int width, int height)
{
    Pane panes[9];
    bool complete = true;
    for (int i = 0; i < 9; ++i) {
        panes[i] = LoadedPane(theme, i);
        complete = complete && panes[i].bitmap != nullptr;
    }
    if (!complete)
        TheLog().Printf("【DrawTableBorder】the theme's game panes are not all loaded");
    const int left = panes[kPaneLeft].width;
    const int right = width - panes[kPaneRight].width;
    const int top = panes[kPaneTop].height;
    const int bottom = height - panes[kPaneBottom].height;
    FillWithPane(dc, RECT{left, top, right, bottom}, panes[kPaneFelt]);
    // Strips run between their two corners: on a table 800 wide with corners 40 and 50 wide, the
    // top strip covers x 40 to 750.
    FillWithPane(dc, RECT{panes[kPaneTopLeft].width, 0, width - panes[kPaneTopRight].width, top}, panes[kPaneTop]);
    FillWithPane(dc, RECT{panes[kPaneBottomLeft].width, bottom, width - panes[kPaneBottomRight].width, height},
                 panes[kPaneBottom]);
    FillWithPane(dc, RECT{0, panes[kPaneTopLeft].height, left, height - panes[kPaneBottomLeft].height}, panes[kPaneLeft]);
    FillWithPane(dc, RECT{right, panes[kPaneTopRight].height, width, height - panes[kPaneBottomRight].height},
                 panes[kPaneRight]);
    CopyPane(theme, dc, 0, 0, panes[kPaneTopLeft]);
    CopyPane(theme, dc, 0, height - panes[kPaneBottomLeft].height, panes[kPaneBottomLeft]);
    CopyPane(theme, dc, width - panes[kPaneTopRight].width, 0, panes[kPaneTopRight]);
    CopyPane(theme, dc, width - panes[kPaneBottomRight].width, height - panes[kPaneBottomRight].height,
             panes[kPaneBottomRight]);
    DrawLogo(theme, dc);
    return complete;
}

COLORREF FrameEdgeColour(int skinBack)
{
    // COLORREF holds blue, green, red from the high byte down: 0x3A062B is red 0x2B, green 0x06,
    // blue 0x3A.
    static const COLORREF colours[3] = {0x3A062B, 0x291805, 0x3B7643};
    return colours[skinBack >= 0 && skinBack <= 2 ? skinBack : 0];
}

void DrawFrameEdge(HDC dc, int width, int height, COLORREF colour)
{
    if (width <= 0 || height <= 0)
        return;
    HBRUSH brush = CreateSolidBrush(colour);
    if (brush == nullptr)
        return;
    // Top and bottom take the full width and the other two fit between them, so corners are not
    // painted twice: at 100 x 50 the left side covers y 3 to 47.
    const RECT sides[4] = {{0, 0, width, kFrameEdge},
                           {0, height - kFrameEdge, width, height},
                           {0, kFrameEdge, kFrameEdge, height - kFrameEdge},
                           {width - kFrameEdge, kFrameEdge, width, height - kFrameEdge}};
    for (const RECT& side : sides)
        FillRect(dc, &side, brush);
    DeleteObject(brush);
}
