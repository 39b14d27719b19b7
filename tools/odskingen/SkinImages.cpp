/*
 * Paints the skin's pictures from the colours of one palette, so the colour variants share their
 * shapes and sizes. Each drawing function builds a picture in layers, usually a gradient, then cut
 * corners, an outline and a glyph, and that order matters because later layers overwrite earlier
 * ones. Pictures with several states place them in equal cells at fixed offsets. DrawSkinImages
 * calls the functions and pairs each result with its image number, while DrawLinkCursor returns
 * its picture separately.
 */
#include "tools/odskingen/SkinImages.h"

#include <cmath>

namespace odskin {

namespace {

// The values follow the field order of SkinPalette: name, deep, main, light, pale, text, accent.
// The first row is also the fallback in Palette. If kVariantCount grows without a new row here,
// the extra entry is zero-filled, with a null name and black colours, and still compiles.
constexpr SkinPalette kPalettes[kVariantCount] = {
    {"湖蓝", MakeRgb(22, 58, 110), MakeRgb(46, 104, 178), MakeRgb(128, 176, 232), MakeRgb(234, 241, 250),
     MakeRgb(20, 32, 50), MakeRgb(0, 84, 204)},
    {"翠绿", MakeRgb(16, 78, 54), MakeRgb(34, 128, 88), MakeRgb(124, 200, 158), MakeRgb(233, 246, 238),
     MakeRgb(18, 44, 32), MakeRgb(0, 122, 82)},
    {"朱红", MakeRgb(108, 22, 22), MakeRgb(176, 44, 38), MakeRgb(234, 136, 112), MakeRgb(250, 237, 230),
     MakeRgb(52, 22, 18), MakeRgb(196, 40, 24)},
    {"墨黑", MakeRgb(28, 30, 34), MakeRgb(66, 70, 80), MakeRgb(150, 156, 168), MakeRgb(236, 237, 240),
     MakeRgb(24, 26, 30), MakeRgb(40, 96, 176)},
};

constexpr Rgb kWhite = 0xFFFFFF;

// ---- Buttons --------------------------------------------------------------------------------

CPixmap PushButton(const SkinPalette& p, bool hover)
{
    CPixmap pic(72, 24);
    // Hovering moves both ends of the gradient to stronger colours, while the shape stays the
    // same.
    Rgb top = hover ? Shade(p.light, 90) : Shade(p.pale, 60);
    Rgb bottom = hover ? p.light : Shade(p.light, 40);
    pic.Gradient(0, 0, 72, 24, top, bottom);
    pic.Fill(2, 1, 68, 1, kWhite);  // a highlight under the top edge
    // The cut has to follow the gradient, which would otherwise paint over the key pixels. The
    // outline takes the same box and radius, so it lies on the rim that is left; on the top row
    // that is columns 3 to 68.
    pic.CutCorners(0, 0, 72, 24, 4);
    pic.RoundFrame(0, 0, 72, 24, 4, hover ? p.main : Shade(p.main, -40));
    return pic;
}

// The picture is opaque: the frame and the gradient inside it cover all 13 x 13 pixels, so no key
// colour remains.
CPixmap CheckBox(const SkinPalette& p, bool checked)
{
    CPixmap pic(13, 13, kWhite);
    pic.Gradient(1, 1, 11, 11, Shade(p.pale, -20), kWhite);
    pic.Frame(0, 0, 13, 13, p.deep);
    if (checked) {
        // The two strokes share the point (5.5, 9), where their round ends join into the corner of
        // the tick.
        pic.Line(3, 6.5, 5.5, 9, 2, p.main);
        pic.Line(5.5, 9, 10, 3.5, 2, p.main);
    }
    return pic;
}

CPixmap RadioButton(const SkinPalette& p, bool selected)
{
    CPixmap pic(13, 13);
    // The white disc is one pixel smaller in radius, so what shows of the first disc is a ring
    // about one pixel wide. The corners keep the key colour from the constructor.
    pic.Disc(6.5, 6.5, 6.5, p.deep);
    pic.Disc(6.5, 6.5, 5.5, kWhite);
    if (selected)
        pic.Disc(6.5, 6.5, 3, p.main);
    return pic;
}

// ---- Scroll bars ----------------------------------------------------------------------------

// One cell of the sprite sheet for a state row: 0 normal, 1 hot, 2 pressed.
Rgb FaceOf(const SkinPalette& p, int state)
{
    // Anything other than 0 or 1 is treated as pressed.
    return state == 0 ? Shade(p.light, 80) : state == 1 ? Shade(p.light, 30) : p.main;
}

// The shading runs across the bar: left and right arrows sit on a horizontal bar and shade top to
// bottom, up and down arrows shade left to right. A pressed face is the darker main colour, so its
// arrow turns white to stay visible.
void ArrowCell(CPixmap& sheet, const SkinPalette& p, int x, int y, int state, Arrow dir)
{
    sheet.Gradient(x, y, kScrollSize, kScrollSize, Shade(FaceOf(p, state), 60), FaceOf(p, state),
                   dir == Arrow::Left || dir == Arrow::Right);
    sheet.Frame(x, y, kScrollSize, kScrollSize, Shade(p.main, -30));
    sheet.Triangle(x, y, kScrollSize, kScrollSize, dir, state == 2 ? kWhite : p.deep);
}

// The thumb: a capsule whose first half is the start piece, the middle line is stretched and the
// last half is the end piece.
void ThumbCell(CPixmap& sheet, const SkinPalette& p, int x, int y, int state, bool vertical)
{
    // The background and the cut corners use the colour the channel has when it is not pressed,
    // instead of the key, so the cell is opaque.
    CPixmap cell(kScrollSize, kScrollSize, Shade(p.pale, -10));
    cell.Gradient(0, 0, kScrollSize, kScrollSize, Shade(FaceOf(p, state), 70), FaceOf(p, state), !vertical);
    // The shape is one pixel shorter along the bar than the cell: 13 x 12 for a vertical thumb, 12
    // x 13 for a horizontal one. The outline below must use the same size and radius to match the
    // cut.
    cell.CutCorners(0, 0, kScrollSize - (vertical ? 0 : 1), kScrollSize - (vertical ? 1 : 0), 3,
                    Shade(p.pale, -10));
    cell.RoundFrame(0, 0, kScrollSize - (vertical ? 0 : 1), kScrollSize - (vertical ? 1 : 0), 3,
                    Shade(p.main, -30));
    sheet.Blit(cell, x, y);
}

// The channel: stretched along the bar, so it only varies across it.
void ChannelCell(CPixmap& sheet, const SkinPalette& p, int x, int y, int state, bool vertical)
{
    // Normal and hot channels look alike; only the pressed state changes the groove. The side
    // lines are derived from the groove colour, so they darken with it.
    Rgb groove = state == 2 ? Shade(p.light, 40) : Shade(p.pale, -10);
    sheet.Fill(x, y, kScrollSize, kScrollSize, groove);
    if (vertical) {
        sheet.Fill(x, y, 1, kScrollSize, Shade(groove, -30));
        sheet.Fill(x + kScrollSize - 1, y, 1, kScrollSize, Shade(groove, -30));
    } else {
        sheet.Fill(x, y, kScrollSize, 1, Shade(groove, -30));
        sheet.Fill(x, y + kScrollSize - 1, kScrollSize, 1, Shade(groove, -30));
    }
}

void GripCell(CPixmap& sheet, const SkinPalette& p, int x, int y)
{
    sheet.Fill(x, y, kScrollSize, kScrollSize, Shade(p.pale, -10));
    // Row i gets i + 1 dots, growing leftward from x + 9: one dot, then two, then three. The six
    // dots form a triangle toward the lower right corner of the cell.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j <= i; ++j)
            sheet.Fill(x + 9 - 3 * j, y + 3 + 3 * i, 2, 2, Shade(p.main, -20));
}

// Vertical pieces in columns 0..4 (up, down, thumb, channel), horizontal ones from column 4
// (left, right, thumb, channel), the size grips last; rows: normal, hot, pressed.
CPixmap ScrollSheet(const SkinPalette& p)
{
    const int s = kScrollSize;
    // Nine columns by three rows of 13-pixel cells, 117 x 39 in all. A cell's origin is (column *
    // 13, state * 13), so the pressed vertical thumb starts at (26, 26).
    CPixmap sheet(9 * s, 3 * s, Shade(p.pale, -10));
    for (int state = 0; state < 3; ++state) {
        int y = state * s;
        ArrowCell(sheet, p, 0, y, state, Arrow::Up);
        ArrowCell(sheet, p, s, y, state, Arrow::Down);
        ThumbCell(sheet, p, 2 * s, y, state, true);
        ChannelCell(sheet, p, 3 * s, y, state, true);
        ArrowCell(sheet, p, 4 * s, y, state, Arrow::Left);
        ArrowCell(sheet, p, 5 * s, y, state, Arrow::Right);
        ThumbCell(sheet, p, 6 * s, y, state, false);
        ChannelCell(sheet, p, 7 * s, y, state, false);
    }
    // Grips have no states: the same drawing goes into the first two rows of the last column, and
    // the third row keeps the background fill.
    GripCell(sheet, p, 8 * s, 0);
    GripCell(sheet, p, 8 * s, s);
    return sheet;
}

CPixmap DropButton(const SkinPalette& p, bool hover)
{
    CPixmap pic(17, 20);
    // Gradient and frame cover the whole picture, so no key pixels remain. The arrow's box is the
    // full button: 17 / 3 gives 5 rows, from 9 pixels wide at row 8 down to the tip at row 12.
    pic.Gradient(0, 0, 17, 20, Shade(hover ? p.light : p.pale, 50), hover ? p.light : Shade(p.light, 50));
    pic.Frame(0, 0, 17, 20, Shade(p.main, -30));
    pic.Triangle(0, 0, 17, 20, Arrow::Down, p.deep);
    return pic;
}

// ---- Header and tabs ------------------------------------------------------------------------

CPixmap HeaderBackground(const SkinPalette& p)
{
    // Columns are identical, so the picture can be widened or repeated sideways without a visible
    // change.
    CPixmap pic(8, 24);
    // White captions on it: no lighter than the main colour.
    pic.Gradient(0, 0, 8, 24, p.main, Shade(p.main, -50));
    pic.Fill(0, 0, 8, 1, Shade(p.light, 60));
    return pic;
}

CPixmap HeaderShadow(const SkinPalette& p)
{
    CPixmap pic(4, 24);
    // The last argument makes this gradient run left to right, from the darker colour to the
    // lighter one.
    pic.Gradient(0, 0, 4, 24, Shade(p.deep, -40), Shade(p.main, -40), false);
    return pic;
}

// Two cells: the selected tab and the others. The tab control draws them without a transparent
// colour, so the rounded corners take the row's background (its ColorBackTab).
CPixmap TabBackground(const SkinPalette& p)
{
    CPixmap pic(128, 24);
    for (int cell = 0; cell < 2; ++cell) {
        int x = cell * 64;
        Rgb top = cell == 0 ? kWhite : Shade(p.light, 60);
        Rgb bottom = cell == 0 ? p.pale : Shade(p.light, 10);
        pic.Gradient(x, 0, 64, 24, top, bottom);
        // The box is 30 high in a 24-high picture, so its lower corners fall below the bottom edge
        // and are dropped by Set. Only the top corners come out rounded, and the sides run
        // straight down.
        pic.CutCorners(x, 0, 64, 30, 4, Shade(p.light, 30));
        pic.RoundFrame(x, 0, 64, 30, 4, p.deep);
        // Drawn after the outline, whose sides reach this row. The selected tab ends in its own
        // pale colour and so stays open at the bottom, while the other tab is closed by a dark
        // line.
        pic.Fill(x, 23, 64, 1, cell == 0 ? p.pale : p.deep);
    }
    return pic;
}

// The tab control draws its flip arrows without a transparent colour: the rounded corners take the
// tab row's own background (its ColorBackTab) instead of the key colour.
CPixmap FlipButton(const SkinPalette& p, Arrow dir, bool pressed)
{
    CPixmap pic(16, 16);
    // Pressing darkens the face, and the arrow switches from the deep colour to white to keep its
    // contrast. The corner colour must stay equal to the one in TabBackground.
    pic.Gradient(0, 0, 16, 16, pressed ? p.light : kWhite, pressed ? p.main : Shade(p.light, 40));
    pic.CutCorners(0, 0, 16, 16, 3, Shade(p.light, 30));
    pic.RoundFrame(0, 0, 16, 16, 3, p.deep);
    pic.Triangle(0, 0, 16, 16, dir, pressed ? kWhite : p.deep);
    return pic;
}

// ---- Dialog frame and caption ---------------------------------------------------------------

constexpr int kEdge = 4;
constexpr int kCaption = 26;

// Across the frame: a dark outer line, the caption colour, a lighter inner line.
void EdgeBand(CPixmap& pic, const SkinPalette& p, bool vertical)
{
    // Listed from the outside inward, one colour per pixel of kEdge. A larger kEdge without more
    // colours would leave black lines, since missing entries are zero.
    Rgb bands[kEdge] = {p.deep, p.main, p.main, Shade(p.main, -30)};
    for (int i = 0; i < kEdge; ++i) {
        if (vertical)
            pic.Fill(i, 0, 1, pic.Height(), bands[i]);
        else
            pic.Fill(0, i, pic.Width(), 1, bands[i]);
    }
}

// Vertical pieces are 4 x 16 and horizontal ones 16 x 4. EdgeBand always starts at the left or
// top, so the right and bottom pieces are mirrored to bring the dark line back to the outside.
CPixmap Edge(const SkinPalette& p, bool vertical, bool mirrored)
{
    CPixmap band(vertical ? kEdge : 16, vertical ? 16 : kEdge);
    EdgeBand(band, p, vertical);
    if (!mirrored)
        return band;
    CPixmap flipped(band.Width(), band.Height());
    for (int y = 0; y < band.Height(); ++y)
        for (int x = 0; x < band.Width(); ++x)
            flipped.Set(vertical ? band.Width() - 1 - x : x, vertical ? y : band.Height() - 1 - y, band.At(x, y));
    return flipped;
}

// A corner: the outer frame bends round with the key outside it.
CPixmap Corner(const SkinPalette& p, bool right, bool bottom)
{
    // All four corners are quadrants of the same 8 x 8 rounded box, which keeps their curves
    // symmetrical. The right and bottom flags shift the copied 4 x 4 window by kEdge, so the
    // bottom right corner reads from (4, 4).
    CPixmap big(2 * kEdge, 2 * kEdge, p.main);
    big.CutCorners(0, 0, 2 * kEdge, 2 * kEdge, kEdge - 1);
    big.RoundFrame(0, 0, 2 * kEdge, 2 * kEdge, kEdge - 1, p.deep);
    CPixmap pic(kEdge, kEdge);
    for (int y = 0; y < kEdge; ++y)
        for (int x = 0; x < kEdge; ++x)
            pic.Set(x, y, big.At(right ? kEdge + x : x, bottom ? kEdge + y : y));
    return pic;
}

CPixmap TitlePiece(const SkinPalette& p)
{
    CPixmap pic(8, kCaption);
    // The white title on it: no lighter than the main colour.
    pic.Gradient(0, 0, 8, kCaption, p.main, Shade(p.main, -50));
    // The two lines replace the first and last rows of the gradient, leaving 24 shaded rows
    // between them.
    pic.Fill(0, 0, 8, 1, Shade(p.light, 90));
    pic.Fill(0, kCaption - 1, 8, 1, p.deep);
    return pic;
}

// A small mahjong tile (one circle): active and inactive.
CPixmap SysMenuIcon(const SkinPalette& p)
{
    CPixmap pic(32, 16);
    // Frame 0 is the coloured tile and frame 1 repeats it in greys. Every x position is relative
    // to the frame's left edge, so both shapes match pixel for pixel.
    for (int frame = 0; frame < 2; ++frame) {
        int x = frame * 16;
        Rgb ink = frame == 0 ? MakeRgb(200, 30, 30) : MakeRgb(150, 150, 150);
        pic.Fill(x + 3, 1, 11, 14, frame == 0 ? kWhite : MakeRgb(220, 220, 220));
        pic.CutCorners(x + 3, 1, 11, 14, 2);
        pic.RoundFrame(x + 3, 1, 11, 14, 2, frame == 0 ? Shade(p.deep, -20) : MakeRgb(120, 120, 120));
        pic.Fill(x + 4, 12, 9, 2, frame == 0 ? MakeRgb(40, 140, 80) : MakeRgb(170, 170, 170));
        // The ring ends at radius 2.2 and the dot at 1.2, leaving the tile's face visible between
        // them. Both are centred at x + 8.5, the middle of the 11-pixel tile.
        pic.Ring(x + 8.5, 7, 3.6, 1.4, ink);
        pic.Disc(x + 8.5, 7, 1.2, ink);
    }
    return pic;
}

enum class Glyph { Minimise, Maximise, Close, Restore };

// The glyph in white on a 20 x 18 cell at x; face is the cell's colour behind Restore's front square.
void DrawGlyph(CPixmap& pic, int x, Glyph glyph, Rgb face)
{
    // Glyphs are drawn over a finished face and outline, and the coordinates assume the 20 x 18
    // cell used by CaptionButton.
    switch (glyph) {
    case Glyph::Minimise: pic.Fill(x + 6, 11, 8, 2, kWhite); break;
    case Glyph::Maximise:
        pic.Frame(x + 5, 4, 10, 9, kWhite);
        // A second row under the frame's top makes that side two pixels thick, like a window's
        // title bar.
        pic.Fill(x + 5, 5, 10, 1, kWhite);
        break;
    case Glyph::Close:
        pic.Line(x + 6, 4.5, x + 14, 12.5, 1.8, kWhite);
        pic.Line(x + 14, 4.5, x + 6, 12.5, 1.8, kWhite);
        break;
    case Glyph::Restore:
        pic.Frame(x + 8, 3, 8, 7, kWhite);
        pic.Fill(x + 8, 4, 8, 1, kWhite);
        // The order matters here: the rear window is drawn first, this fill erases the part of it
        // behind the front one, and the front outline is added last.
        pic.Fill(x + 5, 6, 8, 7, face);
        pic.Frame(x + 5, 6, 8, 7, kWhite);
        pic.Fill(x + 5, 7, 8, 1, kWhite);
        break;
    }
}

// Four states side by side: normal, hover, pressed, inactive.
CPixmap CaptionButton(const SkinPalette& p, Glyph glyph)
{
    const int w = 20, h = 18;
    CPixmap pic(w * kCaptionButtonStates, h);
    for (int state = 0; state < kCaptionButtonStates; ++state) {
        int x = state * w;
        // State 3 also lands on the pressed colour here, but is replaced below.
        Rgb face = state == 0 ? Shade(p.main, 20) : state == 1 ? Shade(p.main, 70) : Shade(p.deep, -20);
        // Only the close button turns red, and only when hovered or pressed.
        if (glyph == Glyph::Close && (state == 1 || state == 2))
            face = state == 1 ? MakeRgb(226, 72, 56) : MakeRgb(170, 36, 28);
        // Tested last so that the inactive grey applies to every glyph, the close button included.
        if (state == 3)
            face = MakeRgb(150, 152, 158);
        pic.Gradient(x, 0, w, h, Shade(face, 50), face);
        pic.CutCorners(x, 0, w, h, 3);
        pic.RoundFrame(x, 0, w, h, 3, Shade(p.deep, -30));
        // The gradient runs from a shade of 50 to 0, so 25 is its midpoint and the patch behind
        // Restore's front window blends in.
        DrawGlyph(pic, x, glyph, Shade(face, 25));
    }
    return pic;
}

// ---- Message icons and the wait animation ---------------------------------------------------

CPixmap WarningIcon()
{
    CPixmap pic(32, 32);
    for (int row = 2; row < 30; ++row) {
        // Half the width of the triangle at this row. It starts at 0.5, two pixels wide, and
        // reaches 15.35 at row 29, which covers columns 1 to 30 and stays within the picture.
        double half = (row - 2) * 0.55 + 0.5;
        for (int col = 0; col < 32; ++col)
            if (std::fabs(col + 0.5 - 16) <= half)
                pic.Set(col, row, row > 27 || std::fabs(col + 0.5 - 16) > half - 1.5 ? MakeRgb(150, 100, 0)
                                                                                      : MakeRgb(250, 196, 40));
    }
    pic.Fill(15, 10, 3, 11, MakeRgb(40, 30, 10));
    pic.Fill(15, 23, 3, 3, MakeRgb(40, 30, 10));
    return pic;
}

CPixmap RoundIcon(Rgb face)
{
    CPixmap pic(32, 32);
    // Larger discs go first. Radius 14 over radius 15 leaves a darker rim one pixel wide, and the
    // area outside it keeps the key colour.
    pic.Disc(16, 16, 15, Shade(face, -60));
    pic.Disc(16, 16, 14, face);
    pic.Disc(13, 11, 6, Shade(face, 60));
    pic.Disc(16, 16, 11.5, face);
    return pic;
}

CPixmap InformationIcon()
{
    CPixmap pic = RoundIcon(MakeRgb(40, 110, 210));
    // The letter is built from a stem, a short serif at its upper left, a foot and a round dot,
    // all kept inside the disc.
    pic.Fill(14, 13, 4, 11, kWhite);
    pic.Fill(12, 13, 2, 2, kWhite);
    pic.Fill(12, 22, 8, 2, kWhite);
    pic.Disc(16, 9, 2.2, kWhite);
    return pic;
}

CPixmap QuestionIcon()
{
    CPixmap pic = RoundIcon(MakeRgb(40, 150, 90));
    pic.Ring(16, 12, 5.5, 2.6, kWhite);
    // The patch has to use the same colour as the RoundIcon face above, or it would show as a
    // square. The stem overlaps it at column 15, so it must be drawn afterwards.
    pic.Fill(10, 12, 6, 6, MakeRgb(40, 150, 90));  // open the ring at the lower left
    pic.Fill(15, 16, 3, 4, kWhite);
    pic.Fill(15, 22, 3, 3, kWhite);
    return pic;
}

CPixmap StopIcon()
{
    CPixmap pic = RoundIcon(MakeRgb(210, 44, 36));
    // The strokes mirror each other and cross at (16, 16), the centre of the disc.
    pic.Line(11, 11, 21, 21, 3.2, kWhite);
    pic.Line(21, 11, 11, 21, 3.2, kWhite);
    return pic;
}

// Eight dots on a ring, the bright one a step further round in each frame.
CPixmap WaitAnimation(const SkinPalette& p)
{
    CPixmap pic(32 * kWaitFrames, 32);
    const double pi = 3.14159265358979;
    for (int frame = 0; frame < kWaitFrames; ++frame) {
        for (int dot = 0; dot < kWaitFrames; ++dot) {
            // How many steps ago this dot was the leading one. Adding kWaitFrames keeps the
            // remainder from going negative: frame 0, dot 7 gives (0 - 7 + 8) % 8 = 1.
            int age = (frame - dot + kWaitFrames) % kWaitFrames;
            // Subtracting a quarter turn puts dot 0 at the top. Since y grows downward, increasing
            // angles run clockwise.
            double angle = dot * 2 * pi / kWaitFrames - pi / 2;
            // The leading dot has the full main colour and older ones fade toward the pale one;
            // age 7 gives t = 224, so even the oldest keeps some of the main colour.
            Rgb c = Mix(p.main, Shade(p.pale, -10), age * 256 / kWaitFrames);
            // The centres lie 10 pixels from the middle and the largest radius is 3.6, so dots
            // stay within 13.6 pixels and never enter the next frame.
            pic.Disc(frame * 32 + 16 + 10 * std::cos(angle), 16 + 10 * std::sin(angle), age == 0 ? 3.6 : 2.8, c);
        }
    }
    return pic;
}

// ---- Menu frame -----------------------------------------------------------------------------

constexpr int kMenuEdge = 3;

CPixmap MenuEdge(const SkinPalette& p, bool vertical, bool mirrored)
{
    Rgb bands[kMenuEdge] = {p.deep, Shade(p.light, 50), Shade(p.pale, 30)};
    CPixmap pic(vertical ? kMenuEdge : 8, vertical ? 8 : kMenuEdge);
    for (int i = 0; i < kMenuEdge; ++i) {
        int at = mirrored ? kMenuEdge - 1 - i : i;
        if (vertical)
            pic.Fill(at, 0, 1, 8, bands[i]);
        else
            pic.Fill(0, at, 8, 1, bands[i]);
    }
    return pic;
}

CPixmap MenuCorner(const SkinPalette& p, bool right, bool bottom)
{
    // Menu corners are square and opaque. The two flags choose the outer row and column, and the
    // dark lines meet in the outermost pixel.
    CPixmap pic(kMenuEdge, kMenuEdge, Shade(p.pale, 30));
    pic.Fill(0, bottom ? kMenuEdge - 1 : 0, kMenuEdge, 1, p.deep);
    pic.Fill(right ? kMenuEdge - 1 : 0, 0, 1, kMenuEdge, p.deep);
    return pic;
}

}  // namespace

// An index outside the table gives the first palette instead of failing. The reference points into
// a static table, so it stays valid for the whole run.
const SkinPalette& Palette(int variant)
{
    return kPalettes[variant >= 0 && variant < kVariantCount ? variant : 0];
}

std::vector<SkinImage> DrawSkinImages(const SkinPalette& p)
{
    std::vector<SkinImage> images;
    // The picture is taken by value and moved into the list, so its pixels are not copied again.
    // The bitmap flag is false unless the caller sets it, as the two drop buttons do.
    auto add = [&](int id, CPixmap pic, bool bitmap = false) { images.push_back({id, bitmap, std::move(pic)}); };
    add(kBtnOut, PushButton(p, false));
    add(kBtnIn, PushButton(p, true));
    add(kBtnChecked, CheckBox(p, true));
    add(kBtnUnchecked, CheckBox(p, false));
    add(kBtnRadioed, RadioButton(p, true));
    add(kBtnUnradioed, RadioButton(p, false));
    add(kScrollSheet, ScrollSheet(p));
    add(kDropBtnIn, DropButton(p, true), true);
    add(kDropBtnOut, DropButton(p, false), true);
    add(kHeaderBk, HeaderBackground(p));
    add(kHeaderShadow, HeaderShadow(p));
    add(kTabBk, TabBackground(p));
    // This order must match the flip numbers in SkinImageId, which come in pairs per direction.
    // For i = 2, Arrow::Up gets kFlipLeftOut + 4, which is kFlipTopOut, and the pressed picture
    // takes the number after it.
    const Arrow flips[] = {Arrow::Left, Arrow::Right, Arrow::Up, Arrow::Down};
    for (int i = 0; i < 4; ++i) {
        add(kFlipLeftOut + 2 * i, FlipButton(p, flips[i], false));
        add(kFlipLeftIn + 2 * i, FlipButton(p, flips[i], true));
    }
    // The flags are vertical, then mirrored. For the corners below they are right, then bottom.
    add(kEdgeLeft, Edge(p, true, false));
    add(kEdgeRight, Edge(p, true, true));
    add(kEdgeTop, Edge(p, false, false));
    add(kEdgeBottom, Edge(p, false, true));
    add(kEdgeLeftTop, Corner(p, false, false));
    add(kEdgeRightTop, Corner(p, true, false));
    add(kEdgeLeftBottom, Corner(p, false, true));
    add(kEdgeRightBottom, Corner(p, true, true));
    // The three title parts are identical, so the caption shows no seam where they meet.
    add(kTitleStart, TitlePiece(p));
    add(kTitleCenter, TitlePiece(p));
    add(kTitleEnd, TitlePiece(p));
    add(kTitleSysMenu, SysMenuIcon(p));
    add(kTitleMin, CaptionButton(p, Glyph::Minimise));
    add(kTitleMax, CaptionButton(p, Glyph::Maximise));
    add(kTitleExit, CaptionButton(p, Glyph::Close));
    add(kTitleZoom, CaptionButton(p, Glyph::Restore));
    add(kIconWarning, WarningIcon());
    add(kIconInformation, InformationIcon());
    add(kIconQuestion, QuestionIcon());
    add(kIconStop, StopIcon());
    add(kWaitAnimation, WaitAnimation(p));
    add(kMenuEdgeLeft, MenuEdge(p, true, false));
    add(kMenuEdgeRight, MenuEdge(p, true, true));
    add(kMenuEdgeTop, MenuEdge(p, false, false));
    add(kMenuEdgeBottom, MenuEdge(p, false, true));
    add(kMenuEdgeLeftTop, MenuCorner(p, false, false));
    add(kMenuEdgeRightTop, MenuCorner(p, true, false));
    add(kMenuEdgeLeftBottom, MenuCorner(p, false, true));
    add(kMenuEdgeRightBottom, MenuCorner(p, true, true));
    return images;
}

CPixmap DrawLinkCursor(const SkinPalette& p)
{
    CPixmap hand(32, 32);
    const Rgb outline = 0x000000;
    const Rgb skin = kWhite;
    // Finger, palm and three folded fingers, outlined.
    auto block = [&](int x, int y, int w, int h) {
        hand.Fill(x - 1, y - 1, w + 2, h + 2, outline);
    };
    block(8, 1, 3, 10);
    block(11, 7, 3, 5);
    block(14, 8, 3, 5);
    block(17, 9, 3, 5);
    block(5, 11, 15, 8);
    block(4, 10, 3, 4);
    // The finger and its neighbours are filled a little longer than their blocks, down to row 12,
    // so they run into the palm without a black line between them. The finger covers columns 8 to
    // 10 from row 1, which puts the hot spot (9, 1) in the middle of its tip.
    hand.Fill(8, 1, 3, 12, skin);
    hand.Fill(11, 7, 3, 6, skin);
    hand.Fill(14, 8, 3, 6, skin);
    hand.Fill(17, 9, 3, 6, skin);
    hand.Fill(5, 11, 15, 8, skin);
    hand.Fill(4, 10, 3, 4, skin);
    // A coloured line on the palm's last row, drawn after the white fill that would cover it.
    // Pixels not touched by any fill keep the key colour, which CPixmap::Cursor writes as
    // transparent.
    hand.Fill(7, 18, 11, 1, p.main);
    return hand;
}

}  // namespace odskin
