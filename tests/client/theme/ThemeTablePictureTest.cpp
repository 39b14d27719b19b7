// A still table drawn from the generated theme at both sizes: walls, hands, melds and rivers of
// all four seats placed by the theme, tiles drawn as the table draws them (keyed body, face cell),
// buttons, clock and panels. The pictures go to TORVA_PNG_DIR (or the test's home) for looking.

#include "client/theme/Theme.h"
#include "host/gdi/gdi.h"
#include "tests/client/PictureShot.h"
#include "tests/client/theme/ThemeFixture.h"
#include "uikit/images/ImageLoaders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Paints a complete table from a CTheme into a memory picture, then reads single pixels back to
// check that layout and images fit together. For each window size the test initialises a fresh
// theme, which must happen before any painting, since rectangles, points and tile metrics come
// from it. PaintTable lays the ground and panels first, then the walls, the four seats and the
// buttons, so later parts lie over earlier ones. CTablePainter does the tile and picture work with
// GDI and GDI+ on one device context. A separate check draws the ready panel alone and counts dark
// pixels around the start button.
class CTablePainter {
public:
    CTablePainter(CTheme& theme, HDC dc) : m_theme(theme), m_dc(dc), m_graphics(dc) {}

    // The view picks the metric, body and face sheet together: hands start at 0, melds at 4, walls
    // at 12 and rivers at 16, with the seat number added.
    void Tile(int view, int x, int y, int suit, int rank, bool faceShown = true)
    {
        const ThemeTileMetric& m = m_theme.m_tileMetric[view];
        m_theme.DrawTransparent(m_dc, x, y, m.width, m.height, m_theme.Images().TileBody(view), 0, 0,
                                RGB(255, 0, 255));
        Gdiplus::Bitmap* face = m_theme.Images().TileFace(view);
        if (face == nullptr || !faceShown)
            return;
        // Suits 0 to 2 have a sheet row each, suits 3 and 4 share row 3, and suits 5 and 6 share
        // row 4, the second of each pair starting at column 4. Suit 4 with rank 1 is therefore
        // read from row 3, column 5.
        int col = rank, row = suit;
        if (suit == 3)
            row = 3;
        else if (suit == 4)
            row = 3, col = rank + 4;
        else if (suit == 5)
            row = 4;
        else if (suit == 6)
            row = 4, col = rank + 4;
        const ThemeCellSize c = m_theme.m_faceCell[view];
        const int d = view == 3 ? m_theme.m_nHandFaceOffset : 0;
        const int k = view == 16 || view == 18 ? 1 : 2;
        // Cells lie one pixel apart in the sheet, so the step is the cell size plus one: with
        // cells 20 wide, column 5 starts at 105. Stepping by the bare width would slip further
        // into the neighbouring cell with each column.
        m_graphics.DrawImage(face, x + 2, y + d + k, (c.width + 1) * col, (c.height + 1) * row, c.width, c.height,
                             Gdiplus::UnitPixel);
    }

    void Png(const char* file, int x, int y, int frames = 1)
    {
        Gdiplus::Bitmap* image = m_theme.Png(file);
        if (image == nullptr)
            return;
        // Frames lie side by side and only the first is drawn: a picture 500 wide with 5 frames
        // gives a source 100 wide.
        const int w = int(image->GetWidth()) / frames;
        m_graphics.DrawImage(image, x, y, 0, 0, w, int(image->GetHeight()), Gdiplus::UnitPixel);
    }

    void Bmp(const char* file, const RECT& r, int srcX = 0)
    {
        m_theme.DrawTransparent(m_dc, r.left, r.top, r.right - r.left, r.bottom - r.top, m_theme.Bmp(file), srcX, 0,
                                RGB(255, 0, 255));
    }

private:
    CTheme& m_theme;
    HDC m_dc;
    Gdiplus::Graphics m_graphics;
};

struct Kind {
    int suit, rank;
};

// The hand, meld and river tiles of a seat, drawn in the table's painting order.
void PaintSeat(CTheme& t, CTablePainter& paint, int p, bool own)
{
    static const Kind hand[13] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 4}, {1, 8}, {2, 0},
                                  {2, 4}, {2, 7}, {3, 0}, {3, 2}, {4, 1}, {4, 2}};
    static const Kind river[12] = {{3, 1}, {0, 8}, {1, 2}, {2, 5}, {4, 0}, {0, 4}, {1, 6}, {2, 2}, {3, 3}, {0, 6}, {2, 8}, {1, 1}};
    const ThemeTileMetric* m = t.m_tileMetric;
    // River (7 x 3 at the sides, 11 x 2 on top and bottom).
    const int columns = p == 0 || p == 2 ? 7 : 11, rows = p == 0 || p == 2 ? 3 : 2;
    const RECT r = t.m_rcRiver[p];
    const ThemeTileMetric& rv = m[16 + p];
    // Seats 0 to 3 get rivers of 6, 8, 10 and 12 tiles, so the longest just uses up the 12 kinds.
    const int count = 6 + 2 * p;
    // Tiles overlap by their spacing, so a river is painted from the top down. Seat 3 stacks its
    // rows upward and must walk them backwards, while seat 1 walks forwards; the double bound ends
    // the loop in either direction.
    for (int row = p == 0 || p == 3 ? rows - 1 : 0; row >= 0 && row < rows; row += p == 0 || p == 3 ? -1 : 1)
        for (int c0 = 0; c0 < columns; ++c0) {
            // Seat 2 counts its places from the bottom up, so they are walked backwards to paint
            // the topmost tile first.
            const int c = p == 2 ? columns - 1 - c0 : c0;
            const int n = row * columns + c;
            // Skips instead of stopping, because seat 2 meets its empty places first: with 10
            // tiles in rows of 7, row 1 passes over n = 13 to 10 before it draws 9, 8 and 7.
            if (n >= count)
                continue;
            int x = 0, y = 0;
            if (p == 0)
                x = r.left + rv.width * row, y = r.top + (rv.height - rv.spacing) * c;
            else if (p == 1)
                x = r.right - (c + 1) * rv.width, y = r.top + (rv.height - rv.spacing) * row;
            else if (p == 2)
                x = r.right - (row + 1) * rv.width, y = r.bottom - (rv.height - rv.spacing) * (c + 1);
            else
                x = r.left + rv.width * c, y = r.bottom - (rv.height - rv.spacing) * (row + 1);
            paint.Tile(16 + p, x, y, river[n % 12].suit, river[n % 12].rank);
        }
    // One pong meld of three and a kong of four.
    const POINT mo = t.m_ptMeld[p];
    const ThemeTileMetric& mv = m[4 + p];
    for (int meld = 0; meld < 2; ++meld)
        for (int k = 0; k < (meld == 1 ? 4 : 3); ++k) {
            int x = mo.x, y = mo.y;
            if (p == 0) {
                // Three overlapping tiles span 3 * height - 2 * spacing, and 3 pixels of gap
                // follow. With height 30 and spacing 8 the first meld takes 74 pixels and the
                // second starts at 77.
                y += (3 * mv.height + 3 - 2 * mv.spacing) * meld;
                // The kong's fourth tile lies on the middle one, lifted by one spacing: with
                // height 30 and spacing 8 the row stands at 0, 22 and 44, and the fourth tile at
                // 14.
                y += k == 3 ? mv.height - 2 * mv.spacing : (mv.height - mv.spacing) * k;
            } else if (p == 1) {
                x -= 3 * (mv.width + 1) * meld;
                x += k == 3 ? mv.width : (2 - k) * mv.width;
                y -= k == 3 ? mv.spacing : 0;
            } else if (p == 2) {
                y -= (3 * mv.height + 3 - 2 * mv.spacing) * meld;
                y += k == 3 ? mv.height - 2 * mv.spacing : (mv.height - mv.spacing) * (2 - k);
            } else {
                x += (3 * mv.width + 5) * meld;
                x += k == 3 ? mv.width : mv.width * k;
                y -= k == 3 ? mv.spacing : 0;
            }
            paint.Tile(4 + p, x, y, meld == 0 ? 2 : 4, meld == 0 ? 3 : 0);
        }
    // Seven hand tiles left after the melds, slot 0 (the drawn tile) filled for the own seat.
    const POINT h = t.m_ptHand[p];
    const ThemeTileMetric& hv = m[p];
    const int tiles = own ? 8 : 7;
    for (int i = 0; i < tiles; ++i) {
        const int slot = own ? tiles - 1 - i : tiles - i;
        // The place along the hand, counted from m_ptHand: slot 7 gives 6 and slot 0 gives 13.
        // Places 0 to 5 stay empty because the two melds stand for six hand tiles.
        const int s = 14 - slot - 1;
        int x = h.x, y = h.y;
        if (p == 0)
            y = h.y + s * hv.spacing + 10 + (slot == 0 ? 5 : 0);
        else if (p == 1)
            x = h.x - s * (hv.width - 1) - (slot == 0 ? 5 : 0);
        else if (p == 2)
            y = h.y - s * hv.spacing - 10 - (slot == 0 ? 5 : 0);
        else
            x = h.x + s * (hv.width - 1) + (slot == 0 ? 5 : 0);
        // Steps of 3 through 13 kinds repeat nothing within 8 tiles, and the seat number shifts
        // the start.
        paint.Tile(p, x, y, hand[(i * 3 + p) % 13].suit, hand[(i * 3 + p) % 13].rank, own);
    }
}

void PaintWalls(CTheme& t, CTablePainter& paint)
{
    for (int p = 0; p < 4; ++p) {
        const ThemeTileMetric& w = t.m_tileMetric[12 + p];
        const RECT r = t.m_rcWall[p];
        // The whole lower layer goes down before the upper one, which is lifted by the tile's
        // spacing and so covers it.
        for (int upper = 0; upper < 2; ++upper)
            for (int i = 0; i < 18; ++i) {
                // The seat number shifts the gaps: seat 0 lacks its upper tiles at 3, 10 and 17,
                // seat 3 at 0, 7 and 14.
                if (upper == 1 && (i + p) % 7 == 3)
                    continue;  // a few stacks already drawn from
                int x = r.left, y = r.top;
                if (p == 0 || p == 2)
                    y += i * (w.height - w.spacing);
                else
                    x += i * w.width;
                paint.Tile(12 + p, x, y - (upper ? w.spacing : 0), 0, 0, false);
            }
    }
}

void PaintTable(CTheme& t, HDC dc, int W, int H)
{
    CTablePainter paint(t, dc);
    HBITMAP felt = t.Bmp("GamePane8.bmp");
    // The last square may run past the edge: a height of 743 takes six rows, the sixth from 640 to
    // 768, and the surplus is clipped.
    for (int y = 0; y < H; y += 128)
        for (int x = 0; x < W; x += 128)
            t.Blit(dc, x, y, 128, 128, felt, 0, 0, SRCCOPY);
    for (int x = 0; x < W; x += 64) {
        t.Blit(dc, x, 0, 64, 30, t.Bmp("GamePane5.bmp"), 0, 0, SRCCOPY);
        t.Blit(dc, x, H - 8, 64, 8, t.Bmp("GamePane6.bmp"), 0, 0, SRCCOPY);
    }
    for (int y = 0; y < H; y += 64) {
        t.Blit(dc, 0, y, 8, 64, t.Bmp("GamePane4.bmp"), 0, 0, SRCCOPY);
        t.Blit(dc, W - 8, y, 8, 64, t.Bmp("GamePane7.bmp"), 0, 0, SRCCOPY);
    }
    paint.Png("MajongLogo0.png", 12, -14);
    for (int p = 0; p < 4; ++p) {
        const RECT& a = t.m_mainWnd.rcAvatar[p];
        Gdiplus::Graphics(dc).DrawImage(t.Png("AvatarBack.png"), a.left, a.top, a.right - a.left, a.bottom - a.top);
        paint.Png(p == 1 ? "Trend1.png" : p == 3 ? "Trend3.png" : "Trend0.png", t.m_rcSeatPanel[p].left,
                  t.m_rcSeatPanel[p].top);
    }
    paint.Png("timerBack.png", t.m_rcTimer.left, t.m_rcTimer.top, 5);
    RECT plate = t.m_rcRoundWindBack;  // the picture's left half; its mask is the right one
    plate.right = plate.left + (plate.right - plate.left) / 2;
    paint.Bmp("RoundWindBack.bmp", plate);
    paint.Bmp("RoundWind.bmp", t.m_rcRoundWind[0], 0);
    PaintWalls(t, paint);
    for (int p = 0; p < 4; ++p)
        PaintSeat(t, paint, p, p == 3);
    // Button 0 is not painted here; ExpectStartButtonClearOfTheReadyLine uses only its rectangle.
    for (int b = 1; b <= 3; ++b)
        paint.Png(("mainbutton" + std::to_string(b) + ".png").c_str(), t.m_rcMainButton[b].left,
                  t.m_rcMainButton[b].top, b == 3 ? 10 : 5);
    for (int b = 4; b <= 15; ++b) {
        const RECT& r = t.m_rcMainButton[b];
        paint.Bmp(("mainbutton" + std::to_string(b) + ".bmp").c_str(), r);
    }
    const POINT* groups = t.LayoutShowGroups(2);
    paint.Png("showgroup.png", groups[0].x, groups[0].y);
    paint.Png("showgroup1.png", groups[1].x, groups[1].y);
}

using ThemeTablePictureTest = CThemeFolderTest;

// Dark pixels of the ready panel's picture inside a rectangle of the panel.
int InkIn(HDC panel, const RECT& r)
{
    int ink = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF p = GetPixel(panel, x, y);
            // Dark means that the three channels add up to less than 240, so a grey of 79 counts
            // and a grey of 80 does not.
            ink += GetRValue(p) + GetGValue(p) + GetBValue(p) < 240;
        }
    return ink;
}

// The start button stands on the ready panel: the panel's own line must read above it.
void ExpectStartButtonClearOfTheReadyLine(CTheme& table)
{
    Gdiplus::Bitmap* picture = table.Png("minihelp.png");
    ASSERT_NE(picture, nullptr);
    const int w = int(picture->GetWidth()), h = int(picture->GetHeight());
    void* bits = nullptr;
    HBITMAP surface = CreateTopDownDIBSection(w, h, 32, &bits);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, surface);
    const RECT all{0, 0, w, h};
    // The panel is drawn over white, so its transparent parts do not count as ink.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    Gdiplus::Graphics(dc).DrawImage(picture, 0, 0, w, h);
    const RECT& button = table.m_rcMainButton[0];
    // The button's rectangle is in table coordinates, so the panel's corner is subtracted to find
    // the same place in the panel's picture.
    const POINT at{table.m_rcMiniHelp.left, table.m_rcMiniHelp.top};
    const RECT under{button.left - at.x, button.top - at.y, button.right - at.x, button.bottom - at.y};
    EXPECT_EQ(InkIn(dc, under), 0) << "the start button covers the panel's text";
    const RECT above{8, under.top - 26, w - 8, under.top};
    EXPECT_GT(InkIn(dc, above), 20) << "the ready line stands above the button";
    // A bitmap must be out of its device context before it can be deleted, hence this order.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(surface);
}

TEST_F(ThemeTablePictureTest, StillTablesAtBothSizes)
{
    for (const auto& size : {std::pair<int, int>{1024, 743}, std::pair<int, int>{1400, 900}}) {
        CTheme table;
        table.SetHost(&host);
        ASSERT_TRUE(table.Init(nullptr, size.first, size.second));
        const CPictureShot picture(size.first, size.second);
        HDC dc = picture.Dc();
        PaintTable(table, dc, size.first, size.second);
        GdiFlush();
        // The felt shows in the middle of the table and a tile face in the own hand.
        const COLORREF felt = GetPixel(dc, table.m_rcTableCentre.left + 150, table.m_rcTableCentre.top + 10);
        EXPECT_GT(GetGValue(felt), GetRValue(felt));
        const POINT hand = table.m_ptHand[3];
        // With two melds out, the leftmost own tile stands at place 6 of the hand, so this samples
        // a point 3 pixels inside it. Another number of hand tiles in PaintSeat would move it.
        const COLORREF ivory = GetPixel(dc, hand.x + 6 * (table.m_tileMetric[3].width - 1) + 3, hand.y + 12);
        EXPECT_GT(GetRValue(ivory), 200);
        ExpectStartButtonClearOfTheReadyLine(table);
        EXPECT_NE(picture.Save("theme_table_" + std::to_string(size.first) + "x" + std::to_string(size.second)), "");
    }
}

}  // namespace
