/*
 * Draws the tile pictures from shapes and text: bodies, face sheets, the result window's small
 * tiles and the gain marks. A view number picks a TileGeometry, and DrawTileBody and DrawFaceSheet
 * both take their sizes from it, which is what makes a face fit the body it is laid over. Bodies
 * come from StandingBody or LyingBody and then get a highlighted copy beside them. Faces come from
 * DrawFace, which branches by suit, and the sheet code turns them for the seat. The caller's
 * palette gives the ivory and back colours, while the ink colours are constants here, and no call
 * leaves state behind for the next.
 */
#include "tools/themegen/TileArt.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

const Pixel kNavy = Hex(0x14246A);
const Pixel kRed = Hex(0xC3151F);
const Pixel kGreen = Hex(0x0F7D3E);
const Pixel kGreenDark = Hex(0x08502A);
const Pixel kBlue = Hex(0x1D4FAE);
const Pixel kGold = Hex(0xE0A21A);

// These tables are indexed by the zero-based rank that DrawFace receives, so their order has to
// follow the column order of the face sheets.
const char* const kNumerals[9] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
const char* const kWinds[4] = {"東", "南", "西", "北"};
const char* const kFlowers[4] = {"梅", "蘭", "竹", "菊"};
const char* const kSeasons[4] = {"春", "夏", "秋", "冬"};
const Pixel kFlowerColours[4] = {Hex(0xC2185B), Hex(0x6A1B9A), Hex(0x1B7F3A), Hex(0xD87400)};
const Pixel kSeasonColours[4] = {Hex(0x2E8B3A), Hex(0xC62828), Hex(0xC46A00), Hex(0x1D4FAE)};

// Views run in groups of four, one per display position: 0-3 stand, 4-7 lie face up, 8-15 lie face
// down in two sizes, and from 16 on they lie face up again.
bool IsStanding(int view)
{
    return view < 4;
}

bool IsFaceDown(int view)
{
    return view >= 8 && view < 16;
}

int Side(int view)
{
    return view % 4;  // display position the view belongs to
}

}  // namespace

// The single source of sizes for bodies and sheets. faceTop counts from the top of the bitmap, so
// it includes faceOffset: the large view 3 has 66 and 8, which leaves 58 rows of face. For lying
// tiles, height minus faceTop is the visible thickness.
TileGeometry TileViewGeometry(int view, bool large)
{
    const int p = Side(view);
    if (view < 4) {
        if (p == 3)
            return large ? TileGeometry{44, 66, 66, 8} : TileGeometry{36, 54, 54, 6};
        if (p == 1)
            return large ? TileGeometry{30, 44, 44, 0} : TileGeometry{26, 38, 38, 0};
        return large ? TileGeometry{26, 48, 48, 0} : TileGeometry{22, 40, 40, 0};
    }
    // Views 12 and up leave here, so the sizes at the end serve 4-7 and 8-11 alike, and a tile
    // keeps its size when it is turned over between those two groups.
    if (view >= 12) {
        if (view >= 16) {
            if (p == 0 || p == 2)
                return large ? TileGeometry{46, 40, 30, 0} : TileGeometry{38, 34, 26, 0};
            return large ? TileGeometry{34, 48, 36, 0} : TileGeometry{28, 40, 30, 0};
        }
        if (p == 0 || p == 2)
            return large ? TileGeometry{40, 38, 26, 0} : TileGeometry{34, 28, 22, 0};
        return large ? TileGeometry{26, 40, 27, 0} : TileGeometry{22, 34, 25, 0};
    }
    if (p == 0 || p == 2)
        return large ? TileGeometry{46, 40, 30, 0} : TileGeometry{38, 34, 26, 0};
    if (p == 1)
        return large ? TileGeometry{34, 46, 36, 0} : TileGeometry{28, 38, 30, 0};
    return large ? TileGeometry{44, 60, 49, 0} : TileGeometry{36, 50, 41, 0};
}

// The values follow the field order ivory, ivoryDark, back, backDark. Styles past the last wrap
// round, so 5 gives the palette of 1; a negative remainder matches no case and takes the default.
TilePalette TileSetPalette(int style)
{
    // One back colour per tile style the skin chooser offers.
    switch (style % kTileStyles) {
    case 1:
        return {Hex(0xF7F1E1), Hex(0xD9CCAA), Hex(0x2757A6), Hex(0x173A75)};
    case 2:
        return {Hex(0xF7F1E1), Hex(0xD9CCAA), Hex(0xA8323E), Hex(0x6E1F28)};
    case 3:
        return {Hex(0xF8F3E6), Hex(0xDCCFB0), Hex(0x5B3F8C), Hex(0x3A2760)};
    default:
        return {Hex(0xF7F1E1), Hex(0xD9CCAA), Hex(0x1F7A4D), Hex(0x12533A)};
    }
}

namespace {

// The face layer: ivory with a darker rim, lighter toward the top left.
void IvorySurface(CPicture& p, double x0, double y0, double x1, double y1, const TilePalette& c)
{
    p.RoundRect(x0, y0, x1, y1, 3.5, Shade(c.ivoryDark, 0.9));
    p.RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 2.8, c.ivory);
    p.Line(x0 + 3, y0 + 1.6, x1 - 3, y0 + 1.6, 1.0, Rgb(255, 255, 255, 200));
    // Three one-pixel lines climb from the bottom edge with alpha 50, 36 and 22, a soft shadow
    // that fades upward.
    for (int i = 0; i < 3; ++i)
        p.Line(x0 + 2, y1 - 1.5 - i, x1 - 2, y1 - 1.5 - i, 1.0, Rgb(150, 130, 90, 50 - i * 14));
}

// Each rectangle covers the middle of the one before, so only thin rings of the earlier colours
// remain: a dark rim, the back colour, a lighter line and the back colour again.
void BackSurface(CPicture& p, double x0, double y0, double x1, double y1, const TilePalette& c)
{
    p.RoundRect(x0, y0, x1, y1, 3.5, c.backDark);
    p.RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 2.8, c.back);
    p.RoundRect(x0 + 3, y0 + 3, x1 - 3, y1 - 3, 2, Shade(c.back, 1.12));
    p.RoundRect(x0 + 4, y0 + 4, x1 - 4, y1 - 4, 1.5, c.back);
    p.Line(x0 + 3, y0 + 1.6, x1 - 3, y0 + 1.6, 1.0, Rgb(255, 255, 255, 90));
}

// Paints from back to front in all three layouts. Side 3 shows the face, side 1 the back, and
// sides 0 and 2 show the tile edge-on with its two layers next to each other.
CPicture StandingBody(int view, const TileGeometry& g, const TilePalette& c)
{
    CPicture p(g.width, g.height);
    const double w = g.width, h = g.height;
    const int side = Side(view);
    if (side == 3) {
        // The top of the back shows above the face.
        p.RoundRect(0, 0, w, h, 4, c.backDark);
        // The back strip runs two rows below faceOffset so that no gap opens behind the rounded
        // top corners of the ivory. With an offset of 8 it ends at row 10, the dark seam fills
        // rows 6 and 7, and the face starts at 8.
        p.RoundRect(1, 1, w - 1, g.faceOffset + 2, 2.5, c.back);
        p.Fill(1, g.faceOffset - 2, g.width - 1, g.faceOffset, c.ivoryDark);
        IvorySurface(p, 0, g.faceOffset, w, h, c);
        return p;
    }
    if (side == 1) {
        // The back faces us; the top edge shows the face layer behind it.
        p.RoundRect(0, 0, w, h, 4, c.ivoryDark);
        p.RoundRect(0, 3, w, h, 4, c.backDark);
        // Starting at row 5 leaves three rows of ivory and two of dark back uncovered above it,
        // which read as the tile's top edge.
        BackSurface(p, 0, 5, w, h, c);
        return p;
    }
    // A side seat's standing tile: face layer toward its player, back toward the table.
    const double split = side == 0 ? w * 0.42 : w * 0.58;
    const double front = h - 15;
    // The ivory half is drawn on its own layer, four pixels too wide, and then cut at the split.
    // That keeps the outer corners rounded but gives a straight seam; drawn directly, the inner
    // corners would be rounded too. At width 26 on side 0 the split is 10.92 and the cut falls at
    // column 10.
    p.RoundRect(0, 0, w, h, 4, c.backDark);
    CPicture layer(g.width, g.height);
    if (side == 0) {
        layer.RoundRect(0, 0, split + 4, h, 4, c.ivoryDark);
        layer.Fill(int(split), 0, g.width, g.height, 0);
    } else {
        layer.RoundRect(split - 4, 0, w, h, 4, c.ivoryDark);
        layer.Fill(0, 0, int(split), g.height, 0);
    }
    p.Draw(layer, 0, 0);
    // Top surfaces, lighter than the front ends below them.
    const double il = side == 0 ? 1 : split, ir = side == 0 ? split : w - 1;
    const double bl = side == 0 ? split : 1, br = side == 0 ? w - 1 : split;
    // Both top surfaces stop 15 rows above the bottom, so the darker colours below stay visible as
    // the front end of the tile.
    p.RoundRect(il, 1, ir, front, 2, c.ivory);
    p.RoundRect(bl, 1, br, front, 2, c.back);
    p.Line(1, front + 0.5, w - 1, front + 0.5, 1, Rgb(0, 0, 0, 60));
    p.Line(2, 1.5, w - 2, 1.5, 1, Rgb(255, 255, 255, 110));
    return p;
}

// The lip under the surface is split between the two layers, with the one facing up on top. For a
// face-up tile of height 40 and faceTop 30, the ivory edge reaches down to 34.5 and the dark back
// fills the rest.
CPicture LyingBody(int view, const TileGeometry& g, const TilePalette& c)
{
    CPicture p(g.width, g.height);
    const double w = g.width, h = g.height, top = g.faceTop, lip = h - top;
    if (IsFaceDown(view)) {
        p.RoundRect(0, 0, w, h, 4, c.ivoryDark);
        p.RoundRect(0, 0, w, top + lip * 0.5, 4, c.backDark);
        BackSurface(p, 0, 0, w, top, c);
    } else {
        p.RoundRect(0, 0, w, h, 4, c.backDark);
        p.RoundRect(0, 0, w, top + lip * 0.45, 4, c.ivoryDark);
        IvorySurface(p, 0, 0, w, top, c);
    }
    return p;
}

// Tints a copy toward warm yellow by 35 %. Clear pixels are skipped so that the outside stays
// clear, and the tint carries the pixel's own alpha so that soft edges don't become more solid.
CPicture Highlighted(const CPicture& body)
{
    CPicture out = body;
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) {
            const Pixel px = out.At(x, y);
            if ((px >> 24) != 0)
                out.At(x, y) = MixColour(px, Rgb(255, 236, 150, int(px >> 24)), 0.35);
        }
    return out;
}

void Dot(CPicture& p, double cx, double cy, double r, Pixel colour, const TilePalette& c)
{
    p.Disc(cx, cy, r, colour);
    p.Disc(cx, cy, r * 0.74, c.ivory);
    p.Ring(cx, cy, r * 0.5, std::max(0.9, r * 0.18), colour);
    p.Disc(cx, cy, r * 0.22, colour);
}

// The discs must be drawn from large to small, since each one covers the centre of the last. The
// twelve beads sit 30 degrees apart and reach from 0.56 to 0.80 of the radius, inside the ivory
// band between 0.5 and 0.86.
void BigDot(CPicture& p, double cx, double cy, double r, const TilePalette& c)
{
    p.Disc(cx, cy, r, kGreen);
    p.Disc(cx, cy, r * 0.86, c.ivory);
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        p.Disc(cx + std::cos(a) * r * 0.68, cy + std::sin(a) * r * 0.68, r * 0.12, kBlue);
    }
    p.Disc(cx, cy, r * 0.5, kRed);
    p.Disc(cx, cy, r * 0.36, c.ivory);
    p.Disc(cx, cy, r * 0.22, kRed);
}

void DrawDots(CPicture& p, double x, double y, double w, double h, int rank, const TilePalette& c)
{
    // A position as fractions of the face box, plus a colour letter: G, R, or B for the plain
    // dots, and X for the large ornamental one.
    struct D {
        double u, v;
        char colour;
    };
    static const std::vector<D> layouts[9] = {
        {{0.5, 0.5, 'X'}},
        {{0.5, 0.27, 'G'}, {0.5, 0.73, 'B'}},
        {{0.24, 0.2, 'B'}, {0.5, 0.5, 'R'}, {0.76, 0.8, 'G'}},
        {{0.28, 0.27, 'B'}, {0.72, 0.27, 'G'}, {0.28, 0.73, 'G'}, {0.72, 0.73, 'B'}},
        {{0.25, 0.22, 'B'}, {0.75, 0.22, 'G'}, {0.5, 0.5, 'R'}, {0.25, 0.78, 'G'}, {0.75, 0.78, 'B'}},
        {{0.28, 0.17, 'G'}, {0.72, 0.17, 'G'}, {0.28, 0.52, 'R'}, {0.72, 0.52, 'R'}, {0.28, 0.84, 'R'}, {0.72, 0.84, 'R'}},
        {{0.2, 0.12, 'G'}, {0.5, 0.24, 'G'}, {0.8, 0.36, 'G'}, {0.3, 0.61, 'R'}, {0.7, 0.61, 'R'}, {0.3, 0.86, 'R'},
         {0.7, 0.86, 'R'}},
        {{0.3, 0.12, 'B'}, {0.7, 0.12, 'B'}, {0.3, 0.37, 'B'}, {0.7, 0.37, 'B'}, {0.3, 0.63, 'B'}, {0.7, 0.63, 'B'},
         {0.3, 0.88, 'B'}, {0.7, 0.88, 'B'}},
        {{0.2, 0.16, 'B'}, {0.5, 0.16, 'B'}, {0.8, 0.16, 'B'}, {0.2, 0.5, 'R'}, {0.5, 0.5, 'R'}, {0.8, 0.5, 'R'},
         {0.2, 0.84, 'G'}, {0.5, 0.84, 'G'}, {0.8, 0.84, 'G'}}};
    // Indexed by rank like the layouts, as a fraction of unit. A larger value must still fit the
    // spacing of that rank's dots, or neighbours will touch.
    static const double radius[9] = {0.44, 0.23, 0.2, 0.21, 0.18, 0.19, 0.14, 0.135, 0.15};
    // Radius by the tighter of the two directions, as if the face were 3:4.
    const double unit = std::min(w, h * 0.75);
    for (const D& d : layouts[rank]) {
        const double cx = x + d.u * w, cy = y + d.v * h;
        if (d.colour == 'X') {
            BigDot(p, cx, cy, radius[0] * unit, c);
            continue;
        }
        const Pixel colour = d.colour == 'G' ? kGreen : d.colour == 'R' ? kRed : kBlue;
        Dot(p, cx, cy, radius[rank] * unit * (w / unit > 1.0 ? 1.0 : 1.0), colour, c);
    }
}

// Draws a dark capsule, a smaller coloured one inset by 0.8 on every side, a light streak left of
// the middle and three dark bands. The inset needs sw above 1.6 to leave any colour, which the
// minimum of 2.6 in DrawBamboo guarantees.
void Stick(CPicture& p, double cx, double cy, double sw, double sh, Pixel colour)
{
    const Pixel dark = Shade(colour, 0.6);
    p.RoundRect(cx - sw / 2, cy - sh / 2, cx + sw / 2, cy + sh / 2, sw / 2, dark);
    p.RoundRect(cx - sw / 2 + 0.8, cy - sh / 2 + 0.8, cx + sw / 2 - 0.8, cy + sh / 2 - 0.8, sw / 2 - 0.8, colour);
    p.Line(cx - sw * 0.12, cy - sh / 2 + sw * 0.6, cx - sw * 0.12, cy + sh / 2 - sw * 0.6, std::max(0.8, sw * 0.22),
           Shade(colour, 1.45));
    const double band = std::max(0.9, sh * 0.07);
    p.Line(cx - sw / 2 + 0.5, cy, cx + sw / 2 - 0.5, cy, band, dark);
    p.Line(cx - sw / 2 + 0.5, cy - sh * 0.36, cx + sw / 2 - 0.5, cy - sh * 0.36, band * 0.8, dark);
    p.Line(cx - sw / 2 + 0.5, cy + sh * 0.36, cx + sw / 2 - 0.5, cy + sh * 0.36, band * 0.8, dark);
}

// Coordinates are fractions of the box. The tail comes first so that the body hides its roots, and
// the eye comes after the head. The minimum line widths keep thin parts visible on small tiles.
void Bird(CPicture& p, double x, double y, double w, double h)
{
    auto X = [&](double u) { return x + u * w; };
    auto Y = [&](double v) { return y + v * h; };
    const double lw = std::max(1.0, w * 0.07);
    p.Line(X(0.34), Y(0.66), X(0.08), Y(0.9), lw, kBlue);
    p.Line(X(0.38), Y(0.7), X(0.2), Y(0.95), lw, kGreen);
    p.Line(X(0.44), Y(0.72), X(0.38), Y(0.96), lw, kRed);
    p.Ellipse(X(0.5), Y(0.56), w * 0.27, h * 0.2, kGreen);
    p.Ellipse(X(0.46), Y(0.54), w * 0.16, h * 0.11, kGreenDark);
    p.Line(X(0.62), Y(0.44), X(0.66), Y(0.3), std::max(1.2, w * 0.11), kGreen);
    p.Disc(X(0.68), Y(0.25), w * 0.13, kRed);
    p.Line(X(0.78), Y(0.24), X(0.92), Y(0.28), std::max(1.0, w * 0.07), kGold);
    p.Disc(X(0.7), Y(0.23), std::max(0.7, w * 0.035), Hex(0x000000));
    p.Line(X(0.48), Y(0.74), X(0.46), Y(0.84), std::max(0.8, w * 0.04), kRed);
    p.Line(X(0.56), Y(0.74), X(0.58), Y(0.84), std::max(0.8, w * 0.04), kRed);
}

void DrawBamboo(CPicture& p, double x, double y, double w, double h, int rank)
{
    if (rank == 0) {
        Bird(p, x, y, w, h);
        return;
    }
    struct S {
        double u, v;
        bool red;
    };
    // The first entry is empty because rank 0 has already returned with the bird; it keeps the
    // index equal to the rank.
    static const std::vector<S> layouts[9] = {
        {},
        {{0.5, 0.27, false}, {0.5, 0.73, false}},
        {{0.5, 0.27, false}, {0.3, 0.73, false}, {0.7, 0.73, false}},
        {{0.3, 0.27, false}, {0.7, 0.27, false}, {0.3, 0.73, false}, {0.7, 0.73, false}},
        {{0.2, 0.27, false}, {0.8, 0.27, false}, {0.5, 0.5, true}, {0.2, 0.73, false}, {0.8, 0.73, false}},
        {{0.2, 0.27, false}, {0.5, 0.27, false}, {0.8, 0.27, false}, {0.2, 0.73, false}, {0.5, 0.73, false},
         {0.8, 0.73, false}},
        {{0.5, 0.17, true}, {0.2, 0.5, false}, {0.5, 0.5, false}, {0.8, 0.5, false}, {0.2, 0.83, false},
         {0.5, 0.83, false}, {0.8, 0.83, false}},
        {{0.14, 0.27, false}, {0.38, 0.27, false}, {0.62, 0.27, false}, {0.86, 0.27, false}, {0.14, 0.73, false},
         {0.38, 0.73, false}, {0.62, 0.73, false}, {0.86, 0.73, false}},
        {{0.2, 0.17, false}, {0.5, 0.17, true}, {0.8, 0.17, false}, {0.2, 0.5, false}, {0.5, 0.5, true},
         {0.8, 0.5, false}, {0.2, 0.83, false}, {0.5, 0.83, true}, {0.8, 0.83, false}}};
    const bool threeRows = rank == 6 || rank == 8;
    // Rows lie 0.33 of the height apart in the three-row layouts and 0.46 in the two-row ones, so
    // heights of 0.29 and 0.4 leave a gap between sticks. Rank 7 has four columns only 0.24 apart
    // and needs the narrower stick.
    const double sh = h * (threeRows ? 0.29 : 0.4);
    const double sw = std::max(2.6, w * (rank == 7 ? 0.17 : 0.2));
    for (const S& s : layouts[rank])
        Stick(p, x + s.u * w, y + s.v * h, sw, sh, s.red ? kRed : kGreen);
}

// Two nested frames, with the inner inset derived from the line width so that they stay apart at
// any size. For w = 39 the insets are 4.68 and about 11.5.
void DrawWhiteDragon(CPicture& p, double x, double y, double w, double h)
{
    const double m = std::max(1.5, w * 0.12), lw = std::max(1.3, w * 0.08);
    auto frame = [&](double inset, double width) {
        const double x0 = x + inset, y0 = y + inset, x1 = x + w - inset, y1 = y + h - inset;
        p.Line(x0, y0, x1, y0, width, kBlue);
        p.Line(x1, y0, x1, y1, width, kBlue);
        p.Line(x1, y1, x0, y1, width, kBlue);
        p.Line(x0, y1, x0, y0, width, kBlue);
    };
    frame(m, lw);
    frame(m + lw * 2.2, std::max(0.9, lw * 0.6));
}

}  // namespace

// rank is zero-based and indexes tables without a check: 0-8 for suits 0-2, 0-3 for winds, flowers
// and seasons, 0-2 for suit 4. Any suit outside 0-6 draws the back cell, so callers must filter
// out cells that should stay empty.
void DrawFace(CPicture& p, double x, double y, double w, double h, int suit, int rank, const TilePalette& c)
{
    const double cx = x + w / 2, cy = y + h / 2;
    // Limits single characters by both directions. A 39 x 53 box gives 44.85, so a wind is drawn
    // at size 35.
    const double em = std::min(h, w * 1.15);
    switch (suit) {
    case 0:
        // The size follows the tighter direction but never drops below 11, where the strokes would
        // run together. A box 53 high gives 25, while a turned one 21 high would give 10 and is
        // raised to 11.
        p.Text(kNumerals[rank], cx, y + h * 0.24, std::max(11, int(std::lround(std::min(h * 0.47, w * 0.9)))), kNavy,
               700);
        p.Text("萬", cx, y + h * 0.72, std::max(11, int(std::lround(std::min(h * 0.5, w * 0.98)))), kRed, 700);
        break;
    case 1:
        DrawBamboo(p, x, y, w, h, rank);
        break;
    case 2:
        DrawDots(p, x, y, w, h, rank, c);
        break;
    case 3:
        p.Text(kWinds[rank], cx, cy, int(std::lround(em * 0.78)), kNavy, 700);
        break;
    case 4:
        if (rank == 2)
            DrawWhiteDragon(p, x, y, w, h);
        else
            p.Text(rank == 0 ? "中" : "發", cx, cy, int(std::lround(em * 0.8)), rank == 0 ? kRed : kGreen, 700);
        break;
    case 5:
    case 6: {
        const Pixel colour = suit == 5 ? kFlowerColours[rank] : kSeasonColours[rank];
        const double r = w * 0.13;
        // Five petals 72 degrees apart, the first pointing straight up because y grows downward.
        // The centre is painted afterwards, over their inner ends.
        for (int i = 0; i < 5; ++i) {
            const double a = i * 2 * M_PI / 5 - M_PI / 2;
            p.Disc(x + w * 0.3 + std::cos(a) * r, y + h * 0.2 + std::sin(a) * r, r * 0.75,
                   MixColour(colour, Hex(0xFFFFFF), 0.35));
        }
        p.Disc(x + w * 0.3, y + h * 0.2, r * 0.5, kGold);
        p.Text(std::to_string(rank + 1), x + w * 0.78, y + h * 0.17, std::max(7, int(h * 0.22)), colour, 700);
        p.Text(suit == 5 ? kFlowers[rank] : kSeasons[rank], cx, y + h * 0.66, int(std::lround(em * 0.62)), colour, 700);
        break;
    }
    default:
        p.RoundRect(x, y, x + w, y + h, 3, c.back);
        p.RoundRect(x + 2, y + 2, x + w - 2, y + h - 2, 2, Shade(c.back, 1.15));
        p.RoundRect(x + 3, y + 3, x + w - 3, y + h - 3, 1.5, c.back);
        break;
    }
}

// The order matters: the highlight is made while the outside still has alpha zero, and the strip
// is keyed only once both halves are in place. Keying first would let the tint reach the outside.
CPicture DrawTileBody(int view, bool large, const TilePalette& palette)
{
    const TileGeometry g = TileViewGeometry(view, large);
    const CPicture body = IsStanding(view) ? StandingBody(view, g, palette) : LyingBody(view, g, palette);
    CPicture strip(g.width * 2, g.height);
    strip.Copy(body, 0, 0);
    strip.Copy(Highlighted(body), g.width, 0);
    strip.KeyTransparent();
    return strip;
}

CPicture DrawFaceSheet(int view, bool large, const TilePalette& palette)
{
    const TileGeometry g = TileViewGeometry(view, large);
    // A cell is the face less a two-pixel rim on each side. The large view 3 gives cells of 40 x
    // 54 and, with the gutters, a sheet of 368 x 274.
    const int cw = g.width - 4, ch = g.faceTop - g.faceOffset - 4;
    CPicture sheet(9 * cw + 8, 5 * ch + 4);
    const int side = Side(view);
    const bool turned = side == 0 || side == 2;
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 9; ++col) {
            // -2 marks a cell to leave empty, as in the last two columns of row 3, and -1 the back
            // cell at the end of row 4. Row 3 holds four winds and three dragons, row 4 four
            // flowers and four seasons, so the second group's rank restarts at column 4.
            int suit = -2, rank = col;
            if (row < 3)
                suit = row;
            else if (row == 3)
                suit = col < 4 ? 3 : col < 7 ? 4 : -2, rank = col < 4 ? col : col - 4;
            else
                suit = col < 4 ? 5 : col < 8 ? 6 : -1, rank = col < 4 ? col : col - 4;
            if (suit == -2)
                continue;
            // Drawn upright, then turned the way the seat's tiles lie.
            const int uw = turned ? ch : cw, uh = turned ? cw : ch;
            CPicture face(uw, uh);
            DrawFace(face, 0.5, 0.5, uw - 1, uh - 1, suit, rank, palette);
            // Side 0 turns clockwise, side 2 counter-clockwise, side 1 stands on its head and side
            // 3 stays upright.
            const CPicture placed = side == 0 ? face.RotatedCW() : side == 2 ? face.RotatedCCW()
                                                              : side == 1 && view != 3 ? face.Rotated180()
                                                                                       : face;
            sheet.Copy(placed, (cw + 1) * col, (ch + 1) * row);
        }
    }
    return sheet;
}

CPicture DrawResultTileBody(const TilePalette& palette)
{
    const TileGeometry g{24, 34, 28, 0};
    // LyingBody reads the view only to choose between face up and face down, so 7 just selects the
    // face-up form; the sizes come from g.
    const CPicture body = LyingBody(7, g, palette);
    CPicture strip(g.width * 2, g.height, Hex(0x000000));
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            // A mask has no half-transparent pixels, so alpha is cut at 128, and kept pixels
            // become fully opaque to agree with it.
            const bool opaque = (body.At(x, y) >> 24) >= 128;
            strip.At(x, y) = opaque ? (body.At(x, y) | 0xFF000000u) : Hex(0x000000);
            strip.At(g.width + x, y) = opaque ? Hex(0x000000) : Hex(0xFFFFFF);
        }
    return strip;
}

CPicture DrawResultFaceSheet(const TilePalette& palette)
{
    // These are the 24 x 28 face of DrawResultTileBody less the usual four pixels, so the two
    // functions have to change together. The sheet comes to 188 x 124, and its upright faces are
    // drawn straight into place.
    const int cw = 20, ch = 24;
    CPicture sheet(9 * cw + 8, 5 * ch + 4);
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 9; ++col) {
            int suit = row < 3 ? row : -2, rank = col;
            if (row == 3)
                suit = col < 4 ? 3 : col < 7 ? 4 : -2, rank = col < 4 ? col : col - 4;
            if (row == 4)
                suit = col < 4 ? 5 : col < 8 ? 6 : -1, rank = col < 4 ? col : col - 4;
            if (suit != -2)
                DrawFace(sheet, (cw + 1) * col + 0.5, (ch + 1) * row + 0.5, cw - 1, ch - 1, suit, rank, palette);
        }
    return sheet;
}

CPicture DrawDisabledBody(bool large)
{
    // View 3 is the standing tile that shows its face. The cover starts at faceOffset and so
    // leaves the back strip on top undimmed.
    const TileGeometry g = TileViewGeometry(3, large);
    CPicture p(g.width, g.height);
    p.RoundRect(0, g.faceOffset, g.width, g.height, 4, Rgb(70, 70, 70, 120));
    return p;
}

CPicture DrawGainMark(bool big, bool bitmapForm)
{
    const int cell = big ? 16 : 12;
    CPicture strip(cell * 4, cell);
    for (int k = 0; k < 4; ++k) {
        // The radius of 0.42 of the cell keeps the disc clear of its neighbours in the strip.
        const double cx = cell * k + cell / 2.0, cy = cell / 2.0, r = cell * 0.42;
        strip.Disc(cx, cy, r, Hex(0xD32F2F));
        strip.Disc(cx, cy, r - 1.2, Hex(0xF25C3C));
        // An arrow toward the seat the tile came from: 0 left, 1 up, 2 right, 3 down.
        const double a = (k == 0 ? M_PI : k == 1 ? -M_PI / 2 : k == 2 ? 0 : M_PI / 2);
        // The shaft runs through the centre, 0.55 of the radius behind it and 0.62 ahead. For the
        // big mark pointing up, r is 6.72 and the tip lies at y = 3.83.
        const double tx = cx + std::cos(a) * r * 0.62, ty = cy + std::sin(a) * r * 0.62;
        const double bx = cx - std::cos(a) * r * 0.55, by = cy - std::sin(a) * r * 0.55;
        strip.Line(bx, by, tx, ty, cell * 0.13, Hex(0xFFFFFF));
        for (double s : {-1.0, 1.0}) {
            // The two barbs start at the tip and point backward, each 0.7 radians (about 40
            // degrees) off the shaft.
            const double wa = a + M_PI + s * 0.7;
            strip.Line(tx, ty, tx + std::cos(wa) * r * 0.5, ty + std::sin(wa) * r * 0.5, cell * 0.13, Hex(0xFFFFFF));
        }
    }
    if (!bitmapForm)
        return strip;
    // Image above (black where clear), mask below (white where clear).
    CPicture out(cell * 4, cell * 2);
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell * 4; ++x) {
            const bool opaque = (strip.At(x, y) >> 24) >= 128;
            out.At(x, y) = opaque ? (strip.At(x, y) | 0xFF000000u) : Hex(0x000000);
            out.At(x, y + cell) = opaque ? Hex(0x000000) : Hex(0xFFFFFF);
        }
    return out;
}
