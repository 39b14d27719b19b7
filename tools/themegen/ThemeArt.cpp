/*
 * Turns a theme file's name into the picture that belongs in it. DrawThemeFile asks the drawers of
 * the other sources first and then the helpers here, and the first picture with a width above zero
 * is the answer, so the order decides when two know the same name. The helpers here read the
 * number in the name to choose a caption, colour or piece, and share a few builders for surfaces,
 * buttons, panels and banners. They store nothing between calls and take their noise from a fixed
 * hash, so the same arguments give the same picture.
 */
#include "tools/themegen/ThemeArt.h"
#include "tools/themegen/ResultArt.h"
#include "tools/themegen/SeatArt.h"
#include "tools/themegen/SeatPanelArt.h"
#include "tools/themegen/DialogArt.h"
#include "tools/themegen/PanelArt.h"

#include "tools/themegen/TileArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const Pixel kGoldText = Hex(0xFFD54A);
const Pixel kInk = Hex(0x2B1A0E);

// The comparison is case-sensitive and anchored at the start. A name shorter than the prefix
// compares as different, so it needs no length check first.
bool Starts(const std::string& file, const char* prefix)
{
    return file.compare(0, std::strlen(prefix), prefix) == 0;
}

// Reads the first run of digits only, so "a12b3" gives 12. A name without digits gives 0 and is
// therefore treated like number 0 by the callers.
int NumberIn(const std::string& file)
{
    for (size_t i = 0; i < file.size(); ++i)
        if (file[i] >= '0' && file[i] <= '9')
            return std::atoi(file.c_str() + i);
    return 0;
}

// Mixes two coordinates into a repeatable pseudo-random number. The products wrap around, which is
// well defined for unsigned values, and the shifts fold high bits into the low ones, which matter
// because the callers keep just the lowest 6 or 8 bits.
unsigned Hash(unsigned x, unsigned y)
{
    unsigned h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

CPicture Felt(int w, int h, const ThemeColours& c)
{
    CPicture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Fine fibres: two scales of noise that tile seamlessly at the picture's size.
            const double n = (Hash(unsigned(x), unsigned(y)) & 0xFF) / 255.0;
            // The coarse noise is shared by blocks of 4 x 4 pixels, and the offset 77 keeps it
            // from repeating values of the fine noise near the origin. A width and height
            // divisible by 4 keep the blocks whole at the edges, as with the 128 x 128 table felt.
            const double m = (Hash(unsigned(x / 4), unsigned(y / 4) + 77) & 0xFF) / 255.0;
            // Both noises lie between 0 and 1, so the weight stays between 0.18 and 0.52 and
            // neither colour appears pure.
            p.At(x, y) = MixColour(c.felt, c.feltDark, 0.18 + n * 0.22 + m * 0.12);
        }
    return p;
}

// The shading runs across the strip and the grain along it, in steps of three pixels. With
// vertical set, the shade depends on x and the grain on y; otherwise it is the other way round.
CPicture Lacquer(int w, int h, const ThemeColours& c, bool vertical)
{
    CPicture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The divisor is at least 1, so a strip one pixel thick does not divide by zero. The
            // grain reaches 63 / 255, about 0.25, which together with 0.8 can pass 1, hence the
            // cap in the mix below.
            const double t = vertical ? double(x) / std::max(1, w - 1) : double(y) / std::max(1, h - 1);
            const double grain = (Hash(unsigned(vertical ? y / 3 : x / 3), 5) & 0x3F) / 255.0;
            p.At(x, y) = MixColour(c.frameLight, c.frame, std::min(1.0, t * 0.8 + grain));
        }
    return p;
}

// The looks of a button's frames.
enum class Face { Normal, Hover, Pressed, Disabled, Glow };

// One frame of a button: normal, hover, pressed, disabled, or the normal face's second frame of
// the idle animation (a soft glow, not as light as the hover face).
void ButtonFace(CPicture& p, int x, int w, int h, const std::string& caption, Face look, Pixel base, int textHeight)
{
    const bool grey = look == Face::Disabled, pressed = look == Face::Pressed;
    // A pressed face turns the gradient round: its factors are 0.85 at the top and 1.05 at the
    // bottom, against 1.15 and 0.75 for the normal face. Glow lies between normal and hover, and a
    // disabled face ignores the base colour altogether.
    const double lift = look == Face::Hover ? 1.35 : look == Face::Glow ? 1.24 : pressed ? 0.85 : 1.15;
    const Pixel top = grey ? Hex(0x9A9A9A) : Shade(base, lift);
    const Pixel bottom = grey ? Hex(0x707070) : Shade(base, pressed ? 1.05 : 0.75);
    CPicture face(w, h);
    face.RoundRect(0.5, 0.5, w - 0.5, h - 0.5, std::min(6.0, h / 3.0), Shade(bottom, 0.6));
    CPicture fill(w, h);
    fill.Gradient(0, 0, w, h, top, bottom);
    // The gradient fills a plain rectangle, so it is cut to the rounded shape through this mask.
    // The mask's alpha becomes the weight of each gradient pixel, which keeps the corners soft and
    // leaves the darker border outside the mask as it was.
    CPicture mask(w, h);
    mask.RoundRect(1.5, 1.5, w - 1.5, h - 1.5, std::min(5.0, h / 3.0 - 1), Hex(0xFFFFFF));
    for (int y = 0; y < h; ++y)
        for (int xx = 0; xx < w; ++xx) {
            const double a = (mask.At(xx, y) >> 24) / 255.0;
            face.Cover(xx, y, fill.At(xx, y), a);
        }
    face.Line(4, 2.5, w - 4, 2.5, 1, Rgb(255, 255, 255, pressed ? 40 : look == Face::Glow ? 170 : 120));
    if (!caption.empty()) {
        // A pressed caption sinks by one pixel together with the reversed gradient.
        const int dy = pressed ? 1 : 0;
        const Pixel text = grey ? Hex(0xDDDDDD) : Hex(0xFFFFFF);
        face.OutlinedText(caption, w / 2.0, h / 2.0 + dy, textHeight, text, Shade(base, 0.35));
    }
    p.Draw(face, x, 0);
}

// A button's frames in the order the table reads them. Strips of 5 (and the declaration button's
// 10) are the claim and start buttons: two normal frames the idle button animates, hover, pressed,
// disabled. Strips of 4 (and the two-state buttons' 8) are normal, hover, pressed, disabled. The
// second run of a strip of 8 or 10 carries the second caption when there is one.
CPicture ButtonStrip(int w, int h, int states, const std::string& caption, Pixel base, const std::string& second = "")
{
    static const Face claimRun[5] = {Face::Normal, Face::Glow, Face::Hover, Face::Pressed, Face::Disabled};
    static const Face plainRun[4] = {Face::Normal, Face::Hover, Face::Pressed, Face::Disabled};
    // The number of frames alone selects the order: 5 and 10 use the claim run, 4 and 8 the plain
    // one. A new count must be a multiple of the run it is meant to have, or the strip ends in the
    // middle of a run.
    const bool claim = states % 5 == 0;
    const int run = claim ? 5 : 4;
    CPicture p(w * states, h);
    // The caption takes 55 percent of the height or 40 percent of the width, whichever is less,
    // but at least 10. A 100 x 36 button gets min(19, 40) = 19, and a 26 x 22 one gets min(12, 10)
    // = 10.
    const int textHeight = std::max(10, std::min(h * 55 / 100, w * 40 / 100));
    for (int s = 0; s < states; ++s)
        ButtonFace(p, s * w, w, h, s >= run && !second.empty() ? second : caption,
                   claim ? claimRun[s % run] : plainRun[s % run], base, textHeight);
    return p;
}

// A dialog or window background: a framed rounded panel with a caption band.
CPicture Panel(int w, int h, const std::string& title, const ThemeColours& c, Pixel body = Hex(0xF6EFD9))
{
    CPicture p(w, h);
    p.RoundRect(0, 0, w, h, 10, c.frame);
    p.RoundRect(2, 2, w - 2, h - 2, 8, c.frameLight);
    // The band is a picture of its own because its gradient is rectangular. Copying it pixel by
    // pixel, and just where the panel already has some alpha, keeps the rounded top corners and
    // the outer rim. The body is drawn afterwards from row 30, directly below the band.
    CPicture band(w, 30);
    band.Gradient(0, 0, w, 30, Shade(c.frameLight, 1.2), c.frame);
    for (int y = 3; y < 30; ++y)
        for (int x = 3; x < w - 3; ++x)
            if ((p.At(x, y) >> 24) != 0)
                p.At(x, y) = band.At(x, y);
    p.RoundRect(6, 30, w - 6, h - 6, 5, Shade(body, 0.8));
    p.RoundRect(7, 31, w - 7, h - 7, 4, body);
    if (!title.empty())
        p.OutlinedText(title, w / 2.0, 16, 15, kGoldText, Hex(0x3A1A05));
    return p;
}

// Two nested plates leave a darker rim one pixel wide. The corner radius follows the height up to
// a limit, so a label 16 high gets 6.4 outside and 5.4 inside, while one 34 high gets 8 and 7.
CPicture Label(int w, int h, const std::string& text, Pixel back, Pixel ink, int textHeight)
{
    CPicture p(w, h);
    p.RoundRect(0.5, 0.5, w - 0.5, h - 0.5, std::min(8.0, h / 2.5), Shade(back, 0.6));
    p.RoundRect(1.5, 1.5, w - 1.5, h - 1.5, std::min(7.0, h / 2.5 - 1), back);
    p.Text(text, w / 2.0, h / 2.0, textHeight, ink);
    return p;
}

// A word that grows in and glows: one frame of a banner strip.
CPicture BannerFrame(int w, int h, const std::string& word, double t, Pixel colour)
{
    CPicture p(w, h);
    // The word starts at 45 percent of its size and is full-grown from t = 0.34 on. The glow goes
    // through two whole waves between t = 0 and t = 1 and ends at its middle value, so callers
    // that want a single still picture pass t = 1.
    const double grow = std::min(1.0, 0.45 + t * 1.6);
    const double glow = 0.5 + 0.5 * std::sin(t * M_PI * 4);
    const int textHeight = std::max(10, int(h * 0.62 * grow));
    p.Ellipse(w / 2.0, h / 2.0, w * 0.48 * grow, h * 0.44 * grow, Rgb(255, 220, 90, int(60 + 60 * glow)));
    // Three translucent copies, the largest first, make a halo that gets denser towards the word.
    // They must come before the outlined text, which would otherwise be tinted by them.
    for (int r = 3; r >= 1; --r)
        p.Text(word, w / 2.0, h / 2.0, textHeight + r * 2, Rgb(120, 30, 0, 70), 700);
    p.OutlinedText(word, w / 2.0, h / 2.0, textHeight, MixColour(colour, Hex(0xFFF3B0), glow * 0.4), Hex(0x4A1000));
    return p;
}

// Spreads the frames evenly from t = 0 to t = 1, both included: with 22 frames the step is 1 / 21
// and frame 8 is the first at full size. A strip of one frame would show t = 0, the small start of
// the growth.
CPicture BannerStrip(int frames, int w, int h, const std::string& word, Pixel colour)
{
    CPicture strip(w * frames, h);
    for (int f = 0; f < frames; ++f)
        strip.Copy(BannerFrame(w, h, word, double(f) / std::max(1, frames - 1), colour), f * w, 0);
    return strip;
}

// The face counts from 0, so face 0 has one pip and face 5 has six; values outside that range
// would read past the table. The turn is in radians and merely shrinks the die, down to three
// quarters of its size; it does not rotate it.
CPicture Die(int face, double turn)
{
    CPicture p(33, 33);
    // At turn 0 the half-width is 14.5, and where the sine is 1 or -1 it is 10.875. The pips are
    // placed in units of half this value, so they draw together with the face.
    const double c = 16.5, r = 14.5 * (1 - 0.25 * std::fabs(std::sin(turn)));
    p.RoundRect(c - r, c - r * 0.95, c + r, c + r * 0.95, 5, Hex(0x9E9E9E));
    p.RoundRect(c - r + 1, c - r * 0.95 + 1, c + r - 1, c + r * 0.95 - 1, 4, Hex(0xFDFDFD));
    static const double pips[6][6][2] = {{{0, 0}},
                                         {{-1, -1}, {1, 1}},
                                         {{-1, -1}, {0, 0}, {1, 1}},
                                         {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
                                         {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}},
                                         {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}}};
    for (int i = 0; i <= face; ++i) {
        const double px = c + pips[face][i][0] * r * 0.5, py = c + pips[face][i][1] * r * 0.5;
        // The one and the four have red pips, and the single pip of the one is larger.
        const bool red = face == 0 || face == 3;
        p.Disc(px, py, face == 0 ? 4.5 : 2.6, red ? Hex(0xD32F2F) : Hex(0x1B1B1B));
    }
    return p;
}

// States 0 to 3 put a gold dot on the rim at the left, top, right and bottom, in that order. State
// 3 also has an orange rim, and state 4 has a red rim and no dot.
CPicture Clock(int w, int h, int state, const ThemeColours& c)
{
    CPicture p(w, h);
    // The radii below count inwards from r. On a clock of 130 pixels r is 63, so the hour marks
    // run from 49 to 44 and the dot, centred at 58 with radius 5, just touches the outer edge.
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 2;
    const Pixel rim = state == 4 ? Hex(0xC62828) : state == 3 ? Hex(0xE08A00) : Shade(c.accent, 0.9);
    p.Disc(cx, cy, r, Shade(rim, 0.55));
    p.Disc(cx, cy, r - 2, rim);
    p.Disc(cx, cy, r - 8, Hex(0x1E1E28));
    // TimeUpStrip in SeatArt.cpp fills its frames with this same colour, so the two have to change
    // together.
    p.Disc(cx, cy, r - 10, Hex(0x2C2C3A));
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        p.Line(cx + std::cos(a) * (r - 14), cy + std::sin(a) * (r - 14), cx + std::cos(a) * (r - 19),
               cy + std::sin(a) * (r - 19), 2, Hex(0xE6D9A8));
    }
    // The seat arrow cells: state 0-3 light the wedge toward that seat.
    if (state < 4) {
        // The picture's y grows downwards, which is why -pi / 2 is the top.
        const double a = state == 0 ? M_PI : state == 1 ? -M_PI / 2 : state == 2 ? 0 : M_PI / 2;
        p.Disc(cx + std::cos(a) * (r - 5), cy + std::sin(a) * (r - 5), 5, kGoldText);
    }
    return p;
}

// Digit d is centred in its own cell, at d * w + w / 2, so a reader finds it from the cell width
// alone. The text is 0.9 of the cell height, for example 25 in a cell of 28.
CPicture Digits(int w, int h, Pixel colour)
{
    CPicture p(w * 10, h);
    for (int d = 0; d < 10; ++d)
        p.OutlinedText(std::to_string(d), d * w + w / 2.0, h / 2.0, int(h * 0.9), colour, Hex(0x1A1A1A));
    return p;
}

// The top edge carries the status line, written in the table colour's light text colour: its
// lacquer is the darker one.
ThemeColours TopEdge(const ThemeColours& c)
{
    ThemeColours top = c;
    top.frameLight = Shade(c.frameLight, 0.6);
    top.frame = Shade(c.frame, 0.8);
    return top;
}

// Pieces 0, 2 and 5 share the height of 30 and the TopEdge colours, so their shading lines up row
// by row when they are placed next to each other. The same holds for 1, 3 and 6 with a height of
// 8. Numbers from 8 up give the felt.
CPicture DrawPanes(int n, const ThemeColours& c)
{
    switch (n) {
    case 0:
    case 2:
        return Lacquer(8, 30, TopEdge(c), false);
    case 1:
    case 3:
        return Lacquer(8, 8, c, false);
    case 4:
    case 7:
        return Lacquer(8, 64, c, true);
    case 5: {
        CPicture p = Lacquer(64, 30, TopEdge(c), false);
        p.Line(0, 28.5, 64, 28.5, 1, Shade(c.accent, 1.1));
        return p;
    }
    case 6:
        return Lacquer(64, 8, c, false);
    default:
        return Felt(128, 128, c);
    }
}

// The number n indexes both tables, so it must lie between 0 and 15. The tests below go upwards
// and each relies on the earlier ones having returned.
CPicture DrawMainButton(int n, bool large, const ThemeColours& c)
{
    // Captions by command: ready, pass, win, declare, skin, watching switch, options, screenshot,
    // help, minimise, maximise, close, exchange, phrases, trusteeship, scores. A switch's caption
    // says what a click does, as its tooltip: the watching switch forbids watching while it is
    // allowed (frames 0-3) and allows it again (4-7).
    static const char* const captions[16] = {"开始", "过", "胡", "听", "换肤", "禁观", "设置", "截图",
                                             "帮助", "－", "□", "×", "兑换", "快语", "托管", "战绩"};
    // ButtonStrip derives the frame order from these counts, so they are more than sizes. The
    // buttons with 8 or 10 frames hold two states, and each of them passes its second caption
    // below.
    static const int states[16] = {5, 5, 5, 10, 4, 8, 4, 4, 4, 4, 8, 4, 4, 4, 8, 4};
    if (n == 0)
        return ButtonStrip(100, 36, 5, captions[0], Hex(0xC0392B));
    if (n <= 3) {
        const int w = large ? 70 : 64, h = large ? 34 : 30;  // the button back stays 72 wide
        const Pixel base = n == 2 ? Hex(0xC62828) : n == 1 ? Hex(0x546E7A) : Hex(0x2E7D32);
        return ButtonStrip(w, h, states[n], captions[n], base, n == 3 ? "取消" : "");
    }
    if (n <= 8)
        return ButtonStrip(26, 22, states[n], captions[n], c.accent, n == 5 ? "允观" : "");
    // The caption buttons in the edge's lacquer colour, clearly apart from a grey disabled face.
    if (n == 9)
        return ButtonStrip(22, 20, 4, captions[n], c.frameLight);
    if (n == 10)
        return ButtonStrip(18, 20, 8, captions[n], c.frameLight, "■");
    if (n == 11)
        return ButtonStrip(28, 20, 4, captions[n], Hex(0xB71C1C));
    // Numbers 12 to 15 arrive here. Number 14 shows its second caption on frames 4 to 7.
    return ButtonStrip(86, 36, states[n], captions[n], Hex(0x8D5A2B), n == 14 ? "取消托管" : "");
}

// The number n must lie between 0 and 9. With end set, the result is one finished frame in place
// of the whole strip.
CPicture DrawCartoon(int n, bool end)
{
    struct Banner {
        const char* word;
        int frames;
        int w, h;
        Pixel colour;
    };
    // The win banners by the win's kind as the table picks them: 0 a banker's self-drawn win on
    // the first go, 1 a self-drawn win on another's first go, 2 a win on a discard, 4 a
    // self-drawn win, 9 a win that robs a kong; 5-7 the claim banners; 3 and 8 are not drawn.
    static const Banner banners[10] = {{"天胡", 22, 150, 80, Hex(0xF4511E)},  {"地胡", 28, 150, 80, Hex(0xFB8C00)},
                                       {"胡了", 28, 150, 80, Hex(0xE53935)},  {"流局", 22, 150, 80, Hex(0x78909C)},
                                       {"自摸", 28, 150, 80, Hex(0xD81B60)},  {"吃", 1, 90, 90, Hex(0x43A047)},
                                       {"碰", 1, 90, 90, Hex(0x1E88E5)},      {"杠", 1, 90, 90, Hex(0x8E24AA)},
                                       {"听牌", 36, 150, 80, Hex(0x00897B)},  {"抢杠", 36, 150, 80, Hex(0xE53935)}};
    const Banner& b = banners[n];
    // Single-frame banners bypass BannerStrip, which would draw them at t = 0 and so at 45 percent
    // of their size.
    if (end || b.frames == 1)
        return BannerFrame(b.w, b.h, b.word, 1.0, b.colour);
    return BannerStrip(b.frames, b.w, b.h, b.word, b.colour);
}

CPicture DrawWindowPart(const std::string& file, const ThemeColours& c)
{
    const Pixel wood = Hex(0x8D5A2B);
    if (file == "ResultWndBtnStart.bmp")
        return ButtonStrip(90, 32, 4, "继续", Hex(0xC0392B));
    if (file == "ResultDefault.bmp" || file == "ScoreDefault.bmp") {
        CPicture p(64, 64, Hex(0xE8DCC0));
        p.Disc(32, 24, 13, Hex(0x8D6E63));
        p.Ellipse(32, 60, 24, 18, Hex(0x8D6E63));
        return p;
    }
    if (file == "ScoreWnd.bmp")
        return Panel(480, 300, "战绩", c);
    if (file == "Scrollbar.bmp") {
        CPicture p(16, 96);
        // Six cells lie one below another: the up arrow, the down arrow and four blank ones. The
        // shade factor repeats every three cells as 1.0, 1.1 and 1.2.
        for (int i = 0; i < 6; ++i)
            p.Copy(Label(16, 16, i == 0 ? "▲" : i == 1 ? "▼" : "", Shade(wood, 1.0 + 0.1 * (i % 3)), Hex(0xFFFFFF), 9), 0,
                   i * 16);
        return p;
    }
    if (file == "OKBtn.bmp")
        return ButtonStrip(70, 26, 4, "确定", wood);
    if (file == "ThemeSoundWnd.bmp") {
        CPicture p = Panel(240, 300, "快捷语音", c);
        p.Fill(12, 36, 216, 270, kKeyColour);  // the list shows through here
        return p;
    }
    // The phrase rows: the panel writes its phrases in the table colour's text colour.
    if (Starts(file, "ThemeSoundLine"))
        return CPicture(204, 22, TextGround(c, NumberIn(file) != 1));
    if (file == "ThemeSoundSelect.bmp") {
        // Copied as it stands over the first row's stripe.
        CPicture p(16, 16, TextGround(c));
        p.Disc(8, 8, 5, Hex(0xE65100));
        return p;
    }
    if (Starts(file, "ThemeSoundTip")) {
        // A phrase's speech bubble: the table writes a received phrase in dark grey over it, widening
        // the bubble in its middle to the phrase.
        CPicture p(96, 28);
        p.RoundRect(0.5, 0.5, 95.5, 23.5, 8, Hex(0x8D6E63));
        p.RoundRect(1.5, 1.5, 94.5, 22.5, 7, Hex(0xFFFDF4));
        // The tail leans left for number 1 and right for the others. The wide brown stroke is
        // drawn first and the narrow light one over it, which also breaks the bubble's border
        // where the tail joins.
        p.Line(18, 22, NumberIn(file) == 1 ? 12 : 26, 27.5, 3, Hex(0x8D6E63));
        p.Line(18, 21, NumberIn(file) == 1 ? 13 : 25, 26, 1.5, Hex(0xFFFDF4));
        p.KeyTransparent();
        return p;
    }
    if (file == "ChatSwitch.bmp")
        return ButtonStrip(40, 20, 4, "语音", wood);
    if (Starts(file, "ThemeSoundBtn")) {
        static const char* const words[7] = {"▲", "▼", "发送", "关闭", "常用", "全部", "清空"};
        // The names count from 1, so adding 6 before the remainder maps 1 to the first word and 7
        // to the last.
        return ButtonStrip(40, 22, 4, words[(NumberIn(file) + 6) % 7], wood);
    }
    if (file == "HelpWnd0.bmp")
        return Panel(560, 420, "游戏帮助", c);
    if (file == "HelpWndBtnClose.bmp")
        return ButtonStrip(20, 20, 4, "×", Hex(0xB71C1C));
    if (file == "multiplescore.bmp")
        return Panel(300, 160, "选择倍数", c);
    if (Starts(file, "Multiple")) {
        const int n = NumberIn(file);
        // The number is a power of two: 0 gives 1, 1 gives 2 and 3 gives 8. Number 5 is the
        // confirm button.
        return ButtonStrip(48, 40, 4, n == 5 ? "确定" : std::to_string(1 << n) + "倍", Hex(0xAD1457));
    }
    return CPicture();
}

// Each row describes one dialog: the prefix of its background's name, its title and size, then the
// prefix of its buttons and their captions. The number in a button's name indexes the captions
// from 0, so it must be one for which the row has a caption.
CPicture DrawDialogPart(const std::string& file, const ThemeColours& c)
{
    struct Dialog {
        const char* back;
        const char* title;
        int w, h;
        const char* button;
        const char* captions[5];
    };
    static const Dialog dialogs[] = {
        {"ExchangeWnd.bmp", "兑换", 320, 220, "ExchangeBtn", {"兑换", "取消", "充值"}},
        {"Config.bmp", "游戏设置", 360, 280, "ConfigBtn", {"确定", "取消", "应用", "默认"}},
        {"About.bmp", "关于", 320, 220, "AboutBtn", {"确定", "主页"}},
        {"ExitDlg.bmp", "退出游戏", 300, 160, "ExitBtn", {"退出", "取消"}},
        {"MessageDlg", "提示", 300, 160, "MessageBtn", {"确定", "取消", "是", "否", "关闭"}},
        {"AvatarWnd.bmp", "玩家信息", 200, 260, "AvatarBtn", {"加为好友", "踢出", "关闭"}},
    };
    for (const Dialog& d : dialogs) {
        if (Starts(file, d.back))
            return Panel(d.w, d.h, d.title, c);
        if (Starts(file, d.button))
            return ButtonStrip(70, 26, 4, d.captions[NumberIn(file)], Hex(0x8D5A2B));
    }
    return CPicture();
}

CPicture DrawTablePart(const std::string& file, bool large, const ThemeColours& c)
{
    const double k = large ? 1.18 : 1.0;
    // Scales a normal length to the large table and rounds to the nearest pixel: 48 becomes 57 and
    // 24 becomes 28. Pictures that do not use it have the same size on both tables unless they
    // test large themselves.
    auto S = [&](int v) { return int(std::lround(v * k)); };
    if (file == "notactivatetitle.bmp")
        return Lacquer(400, 30, c, false);
    if (file == "minihelp.BMP" || file == "minihelp.png") {
        const int w = file == "minihelp.png" && large ? 420 : 360, h = file == "minihelp.png" && large ? 350 : 300;
        CPicture p = Panel(w, h, "欢迎来到麻将桌", c, Rgb(250, 244, 226, 235));
        // Above the start button, which the table places 246 (285 large) pixels down the panel.
        const int buttonTop = file == "minihelp.png" && large ? 285 : 246;
        p.Text("点击“开始”准备，四人到齐后开局", w / 2.0, buttonTop - 16, 13, kInk, 400);
        return p;
    }
    if (file == "CartoonDown.png")
        return Label(200, 40, "请稍候…", Rgb(0, 0, 0, 150), Hex(0xFFFFFF), 16);
    if (file == "BackDivide.png") {
        CPicture p(64, 6);
        p.Gradient(0, 0, 64, 6, Shade(c.accent, 1.2), Rgb(0, 0, 0, 0));
        return p;
    }
    if (Starts(file, "ResultText")) {
        static const char* const words[4] = {"胡牌", "自摸", "流局", "点炮"};
        return BannerFrame(S(160), S(44), words[NumberIn(file) % 4], 1.0, Hex(0xE53935));
    }
    if (Starts(file, "CtrlButton")) {
        static const char* const words[3] = {"理牌", "提示", "聊天"};
        return ButtonStrip(S(48), S(24), 5, words[NumberIn(file) % 3], c.accent);
    }
    if (file == "CtrlButBack.png")
        return Label(S(72), S(34), "", Rgb(0, 0, 0, 90), Hex(0xFFFFFF), 10);
    if (Starts(file, "Trend")) {
        CPicture p(S(64), S(26));
        p.RoundRect(0, 0, p.Width(), p.Height(), 6, Rgb(0, 0, 0, 110));
        p.RoundRect(1, 1, p.Width() - 1, p.Height() - 1, 5, Rgb(255, 255, 255, 30));
        return p;
    }
    if (file == "MajongLogo0.png") {
        CPicture p(180, 60);
        p.OutlinedText("渚岚麻将", 90, 30, 34, kGoldText, Hex(0x5A1A00));
        return p;
    }
    if (file == "autoflag.png") {
        // The stake chooser's marker over the chosen stake: 25 x 21, pointing down at it.
        CPicture p(25, 21);
        p.Disc(12.5, 8, 7.5, Shade(kGoldText, 0.55));
        p.Disc(12.5, 8, 6, kGoldText);
        p.Line(12.5, 14, 12.5, 19.5, 3, Shade(kGoldText, 0.55));
        p.Line(8.5, 15.5, 12.5, 19.5, 2, Shade(kGoldText, 0.55));
        p.Line(16.5, 15.5, 12.5, 19.5, 2, Shade(kGoldText, 0.55));
        return p;
    }
    if (file == "AvatarBack.png") {
        CPicture p(100, 120);
        p.RoundRect(0, 0, 100, 120, 10, Rgb(0, 0, 0, 90));
        p.RoundRect(4, 4, 96, 116, 8, Rgb(255, 255, 255, 40));
        return p;
    }
    if (file == "showgroup.png" || file == "showgroup1.png" || Starts(file, "showgroup")) {
        CPicture p(S(120), S(50));
        p.RoundRect(0, 0, p.Width(), p.Height(), 8, Rgb(40, 25, 10, 200));
        p.RoundRect(2, 2, p.Width() - 2, p.Height() - 2, 7, file == "showgroup1.png" ? Rgb(255, 200, 80, 90)
                                                                                      : Rgb(255, 255, 255, 50));
        return p;
    }
    if (file == "calltip.png" || file == "calltip.bmp") {
        CPicture p = Label(240, 90, "", Rgb(255, 248, 220, 240), kInk, 12);
        p.Text("可以胡的牌", 120, 14, 13, kInk, 700);
        return p;
    }
    if (Starts(file, "discardtileshadow")) {
        CPicture p(S(32), S(42));
        p.RoundRect(0, 0, p.Width(), p.Height(), 5, Rgb(255, 210, 60, 200));
        p.RoundRect(3, 3, p.Width() - 3, p.Height() - 3, 4, Rgb(0, 0, 0, 0));
        // Writing 0 straight into the pixels removes their colour and alpha, so a frame three
        // pixels wide remains. On the normal table this opens a hole of 26 x 36 in the 32 x 42
        // picture.
        for (int y = 3; y < p.Height() - 3; ++y)
            for (int x = 3; x < p.Width() - 3; ++x)
                p.At(x, y) = 0;
        return p;
    }
    if (file == "sencond.png" || file == "Square.png" || file == "SelectMutil.png") {
        CPicture p(40, 40);
        p.RoundRect(2, 2, 38, 38, 6, file == "Square.png" ? Rgb(255, 255, 255, 70) : Rgb(255, 200, 60, 160));
        return p;
    }
    if (Starts(file, "meihua") || file == "leaf.png") {
        CPicture p(32, 32);
        const Pixel colour = file == "leaf.png" ? Hex(0x43A047) : Hex(0xEC407A);
        for (int i = 0; i < 5; ++i) {
            // Five petals stand 72 degrees apart, starting at the top. The gold centre is drawn
            // after them because they overlap in the middle.
            const double a = i * 2 * M_PI / 5 - M_PI / 2;
            p.Disc(16 + std::cos(a) * 7, 16 + std::sin(a) * 7, 6, colour);
        }
        p.Disc(16, 16, 4, kGoldText);
        return p;
    }
    if (file == "timerBack.png") {
        CPicture p(130 * 5, 130);
        for (int s = 0; s < 5; ++s)
            p.Copy(Clock(130, 130, s, c), s * 130, 0);
        return p;
    }
    if (file == "timer3.bmp") {
        CPicture p = Clock(130, 130, 4, c);
        p.KeyTransparent();
        return p;
    }
    if (file == "timernumber.png" || file == "timernumber.bmp")
        return Digits(13, 28, kGoldText);
    if (file == "RoundWind.bmp") {
        // Six cells (the four winds, round, hand), then the six masks the table blends them with.
        CPicture p(360, 29);
        static const char* const words[6] = {"東", "南", "西", "北", "圈", "局"};
        for (int k2 = 0; k2 < 6; ++k2) {
            p.Copy(Label(30, 29, words[k2], Hex(0xB71C1C), Hex(0xFFFFFF), 18), k2 * 30, 0);
            p.Fill((k2 + 6) * 30, 0, (k2 + 7) * 30, 29, Hex(0x000000));
            // White marks what is shown. The inset of 1.5 and the radius of 7 are those of the
            // label's inner plate, so the mask leaves out its darker rim; changing Label's
            // geometry means changing this too.
            p.RoundRect((k2 + 6) * 30 + 1.5, 1.5, (k2 + 7) * 30 - 1.5, 27.5, 7, Hex(0xFFFFFF));
        }
        return p;
    }
    if (file == "RoundWindBack.bmp") {
        // The plate on the left half, its mask on the right.
        CPicture p(360, 45);
        CPicture plate = Label(180, 45, "", Shade(c.frame, 1.2), Hex(0xFFFFFF), 12);
        plate.Text("圈风", 18, 22, 13, kGoldText);
        p.Copy(plate, 0, 0);
        p.Fill(180, 0, 360, 45, Hex(0x000000));
        p.RoundRect(181.5, 1.5, 358.5, 43.5, 7, Hex(0xFFFFFF));
        return p;
    }
    if (Starts(file, "PlayerState")) {
        // Marks 0-2 are the three ways a seat comes to be played by the table (its own request,
        // the table's notice, the reply about another player); 3 is the claim mark, which the
        // table shows for a seat that declared a ready hand.
        static const char* const words[4] = {"托管", "托管", "托管", "听"};
        const int n = NumberIn(file);
        CPicture p(80, 24);
        p.Copy(Label(40, 24, words[n], n == 3 ? Hex(0xC62828) : Hex(0x2E7D32), Hex(0xFFFFFF), 13), 0, 0);
        p.Copy(Label(40, 24, words[n], Hex(0x9E9E9E), Hex(0xFFFFFF), 13), 40, 0);
        return p;
    }
    if (file == "SkinCtrl.bmp")
        return ButtonStrip(60, 22, 4, "确定", Hex(0x8D5A2B));
    if (file == "SkinstyleBack.bmp")
        return Panel(300, 200, "更换风格", c);
    if (Starts(file, "StyleBack")) {
        // The swatch is real felt in the colours of the numbered variant, so it follows any change
        // to that table.
        CPicture p = Felt(64, 48, ThemeVariantColours(NumberIn(file)));
        return p;
    }
    if (Starts(file, "StyleTile")) {
        CPicture p(40, 52, Hex(0xF6EFD9));
        const TilePalette palette = TileSetPalette(NumberIn(file));
        p.RoundRect(2, 2, 38, 50, 4, palette.back);
        // The ivory plate ends 8 pixels above the coloured one, which leaves a strip of the tile's
        // back visible below it.
        p.RoundRect(2, 2, 38, 42, 4, palette.ivory);
        DrawFace(p, 6, 6, 28, 34, 4, 0, palette);
        return p;
    }
    if (file == "Flower.bmp") {
        CPicture p(36, 22, Hex(0x000000));
        CPicture icon(18, 22);
        icon.Disc(9, 11, 7, Hex(0xEC407A));
        icon.Disc(9, 11, 3, kGoldText);
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 18; ++x) {
                // The left half holds the icon on black and the right half its mask, black under
                // the icon and white elsewhere, the reverse of the round wind's masks. Soft edge
                // pixels are split at half alpha, so each pixel belongs wholly to the icon or to
                // the ground in both halves.
                const bool opaque = (icon.At(x, y) >> 24) >= 128;
                p.At(x, y) = opaque ? (icon.At(x, y) | 0xFF000000u) : Hex(0x000000);
                p.At(18 + x, y) = opaque ? Hex(0x000000) : Hex(0xFFFFFF);
            }
        return p;
    }
    if (file == "ExitTrusttip.bmp" || file == "leaveTip.bmp" || file == "normaltip.bmp") {
        // An icon left of the notice's text, which starts 78 pixels in.
        const bool trust = file == "ExitTrusttip.bmp", leave = file == "leaveTip.bmp";
        const Pixel colour = trust ? Hex(0x1565C0) : leave ? Hex(0x78909C) : Hex(0xF9A825);
        CPicture p(52, 52);
        p.Disc(26, 26, 25.5, Shade(colour, 0.55));
        p.Disc(26, 26, 23.5, colour);
        p.Text(trust ? "托" : leave ? "离" : "!", 26, 27, 28, Hex(0xFFFFFF), 700);
        p.KeyTransparent();
        return p;
    }
    if (file == "ResultWnd.bmp")
        return Panel(large ? 600 : 520, large ? 460 : 400, "本局结果", c);
    return CPicture();
}

}  // namespace

// The number wraps, so 5 gives the same colours as 1, and negative numbers fall to the default
// set. Variant 3 alone passes a sixth value; the others leave it at its default.
ThemeColours ThemeVariantColours(int variant)
{
    switch (variant % 4) {
    case 1:
        return {Hex(0x1B5279), Hex(0x0E3A5A), Hex(0x1B2A3A), Hex(0x3D5A78), Hex(0x3A7BD5)};
    case 2:
        return {Hex(0x7A2330), Hex(0x4A1119), Hex(0x2A1410), Hex(0x6A3A28), Hex(0xC0392B)};
    case 3:
        return {Hex(0x6B5A2E), Hex(0x41361A), Hex(0x2C1C0C), Hex(0x6D4C2C), Hex(0xB8860B), true};
    default:
        return {Hex(0x19663B), Hex(0x0F4D2A), Hex(0x3B2412), Hex(0x7A4E2A), Hex(0x2E9E5B)};
    }
}

// Gives the ground that list texts are drawn on, with second choosing the other stripe. Dark text
// gets two fixed pale tones, and light text gets the dark felt colour at half strength or at 0.62.
Pixel TextGround(const ThemeColours& c, bool second)
{
    if (c.darkText)
        return second ? Hex(0xECE1C3) : Hex(0xF6EFD9);
    return Shade(c.feltDark, second ? 0.62 : 0.5);
}

CPicture DrawThemeFile(const std::string& file, bool large, const ThemeColours& colours)
{
    if (CPicture window = DrawResultArtFile(file, large, colours); window.Width() > 0)
        return window;
    if (CPicture seat = DrawSeatArt(file, large, colours); seat.Width() > 0)
        return seat;
    if (CPicture panel = DrawSeatPanelArt(file, colours); panel.Width() > 0) return panel;
    if (CPicture dialog = DrawDialogArt(file, colours); dialog.Width() > 0) return dialog;
    if (CPicture own = DrawPanelArt(file, colours); own.Width() > 0)
        return own;
    if (Starts(file, "GamePane"))
        return DrawPanes(NumberIn(file), colours);
    if (Starts(file, "mainbutton"))
        return DrawMainButton(NumberIn(file), large, colours);
    // The match is case-sensitive, so "CartoonDown.png" passes by here and is drawn by
    // DrawTablePart.
    if (Starts(file, "cartoon"))
        return DrawCartoon(NumberIn(file), false);
    if (Starts(file, "endcartoon"))
        return DrawCartoon(NumberIn(file), true);
    if (file == "Dice.bmp") {
        CPicture p(33 * 24, 33);
        for (int f = 0; f < 24; ++f)
            p.Copy(Die(f % 6, f < 6 ? 0 : f * 0.7), f * 33, 0);
        p.KeyTransparent();
        return p;
    }
    if (file == "CheckIn.bmp" || file == "CheckOut.bmp") {
        // The tip's check box is 13 x 13: a square box with a border all round, ticked or empty.
        const int s = 13;
        CPicture p(s, s, Hex(0x2E7D32));
        p.Fill(1, 1, s - 1, s - 1, Hex(0xFFFFFF));
        if (file == "CheckIn.bmp") {
            p.Line(3, 6.5, 5.5, 9, 1.6, Hex(0x2E7D32));
            p.Line(5.5, 9, 10, 3.5, 1.6, Hex(0x2E7D32));
        }
        p.Flatten(Hex(0xF6EFD9));
        return p;
    }
    if (file == "PlayerAnalysis.png" || file == "NumberAnalysis.png")
        return Panel(200, 150, file == "PlayerAnalysis.png" ? "牌友分析" : "数据统计", colours);
    // The three remaining helpers are asked in turn, each only if the one before knew no such
    // name. If none does, the caller gets a picture of width 0.
    CPicture p = DrawTablePart(file, large, colours);
    if (p.Width() == 0)
        p = DrawWindowPart(file, colours);
    if (p.Width() == 0)
        p = DrawDialogPart(file, colours);
    return p;
}

// Returns either the colour frames or their alpha as grey pictures, never both. Two calls with the
// same award and different alpha give matching lists, because BannerFrame depends on nothing but
// its arguments. The award wraps after three.
std::vector<CPicture> DrawAwardFrames(int award, bool alpha)
{
    static const char* const words[3] = {"恭喜", "大奖", "连庄"};
    const int frames = 8;
    std::vector<CPicture> out;
    for (int f = 0; f < frames; ++f) {
        CPicture frame = BannerFrame(160, 80, words[award % 3], double(f) / (frames - 1), Hex(0xFFB300));
        if (alpha) {
            CPicture weights(160, 80, Hex(0x000000));
            for (int y = 0; y < 80; ++y)
                for (int x = 0; x < 160; ++x) {
                    // The top byte of a pixel is its alpha; copying it into all three channels
                    // gives white for opaque and black for clear.
                    const int a = int(frame.At(x, y) >> 24);
                    weights.At(x, y) = Rgb(a, a, a);
                }
            out.push_back(weights);
        } else {
            frame.Flatten(Hex(0x000000));
            out.push_back(frame);
        }
    }
    return out;
}
