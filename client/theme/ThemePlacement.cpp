/*
 * Computes the table's rectangles and points from the client size, the loaded pictures and the
 * tile metrics, which must be in place beforehand. Layout runs the parts in a fixed order: frame
 * borders, buttons, seats 0 to 3, then corrections that compare the finished seats. Later parts
 * read members that earlier ones wrote; the bottom wall, for example, hangs from a button. Points
 * from the layout file are moved by differences, while most other results are computed afresh.
 * LayoutShowGroups is called on its own, after a layout, once the number of groups is known.
 */
#include "client/theme/Theme.h"

#include <cstdio>

// Placement of every seat and table element for the frame's client size. The rules work in client
// pixels from the pane borders, the tile metrics and the pictures' sizes; the records that come
// from the layout file move with their seat's avatar rectangle.

namespace {

// Rounds toward zero, so a negative space is halved as well: -5 gives -2. That happens when a
// picture is larger than the area it is centred in.
int Half(int value)
{
    return value / 2;
}

RECT MakeRect(int left, int top, int width, int height)
{
    return RECT{left, top, left + width, top + height};
}

void ShiftPoint(POINT& point, int dx, int dy)
{
    point.x += dx;
    point.y += dy;
}

}  // namespace

// Adds to the stored points, so a move must be applied once. LayoutSeat passes the distance the
// avatar has just travelled, which is zero when the size has not changed.
void CTheme::OffsetSeatPoints(int seat, int dx, int dy)
{
    if (seat < 0 || seat >= kThemeSeats)
        return;
    ShiftPoint(m_mainWnd.ptShow[seat], dx, dy);
    ShiftPoint(m_mainWnd.ptTail[seat], dx, dy);
    ShiftPoint(m_soundWnd.ptTip[seat], dx, dy);
}

void CTheme::LayoutFrame(int width, int height)
{
    Frame& f = m_frame;
    f.W = width;
    f.H = height;
    // S serves as a flag and also as a factor, as in 10 * f.S, so it must stay 0 or 1.
    f.S = IsSmallLayout(width, height) ? 1 : 0;
    f.L0 = ImageWidth("GamePane4.bmp");
    f.R0 = width - ImageWidth("GamePane7.bmp");
    f.T0 = ImageHeight("GamePane5.bmp");
    // The table area ends 100 pixels above the bottom pane, and the chat band takes that strip.
    // With a height of 768 and a pane of 30, B0 is 638.
    f.B0 = height - ImageHeight("GamePane6.bmp") - 100;
    f.TW = f.R0 - f.L0;
    f.TH = f.B0 - f.T0;
    const int bottomPane = ImageHeight("GamePane6.bmp");
    // With the same numbers and a divider 6 high, the band runs from 768 - 30 + 6 - 100 = 644 down
    // to 738. Its right end stays 200 pixels short of the right pane, and buttons 12 to 15 are
    // placed from there.
    m_rcChat = RECT{f.L0, height - bottomPane + ImageHeight("BackDivide.png") - 100,
                    width - ImageWidth("GamePane7.bmp") - 200, height - bottomPane};
}

void CTheme::LayoutButtons()
{
    const Frame& f = m_frame;
    const bool s = f.S != 0;
    const int mw = ImageWidth("minihelp.png"), mh = ImageHeight("minihelp.png");
    m_rcMiniHelp = MakeRect((f.TW - mw) / 2, (f.TH - mh) / 2, mw, mh);
    m_ptMiniHelpText = POINT{m_rcMiniHelp.left + (s ? 161 : 192), m_rcMiniHelp.top + (s ? 78 : 104)};
    // The picture is a strip of states side by side, so the button is one part wide. The divisor
    // is the number of parts and differs between pictures: 5, 4 or 8.
    m_rcMainButton[0] = MakeRect(m_rcMiniHelp.left + (s ? 126 : 144), m_rcMiniHelp.top + (s ? 246 : 285),
                                 ImageWidth("mainbutton0.png") / 5, ImageHeight("mainbutton0.png"));
    // 12-15: a 2 x 2 block right of the chat band.
    const int bw = ImageWidth("mainbutton12.bmp") / 4, bh = ImageHeight("mainbutton12.bmp");
    // Offsets from the top right corner of the chat band, in button order: 12 is bottom right, 13
    // top left, 14 top right and 15 bottom left.
    const POINT block[4] = {{107, 54}, {12, 10}, {107, 10}, {12, 54}};
    for (int i = 0; i < 4; ++i)
        m_rcMainButton[12 + i] = MakeRect(m_rcChat.right + block[i].x, m_rcChat.top + block[i].y, bw, bh);
    // 1-3: the control buttons above the user's hand, gw apart.
    const int gw = ImageWidth("CtrlButBack.png");
    const int cw = ImageWidth("mainbutton1.png") / 5, ch = ImageHeight("mainbutton1.png");
    for (int i = 1; i <= 3; ++i) {
        // Apart from the last term this is 10 pixels right of the right wall's left edge, worked
        // out again because LayoutRightSeat has not run yet; the 128 and 214 must match there.
        // With gw 60 the buttons stand 180, 120 and 60 pixels left of that point, button 1
        // farthest.
        const int left = f.R0 + 10 - (s ? 128 : 214) - m_tileMetric[14].width - m_tileMetric[2].width - (4 - i) * gw;
        // The bottom edge lies 11 pixels above the user's hand, whose top LayoutBottomSeat
        // computes with the same 14 or 17.
        const int top = f.B0 - (s ? 14 : 17) - ch - m_tileMetric[3].height - 11;
        m_rcMainButton[i] = MakeRect(left, top, cw, ch);
    }
    // Caption and tool buttons along the frame's top edge.
    m_rcMainButton[11] = MakeRect(f.W - 34, 0, ImageWidth("mainbutton11.bmp") / 4, ImageHeight("mainbutton11.bmp"));
    // This strip is divided by 8, its two neighbours' by 4.
    m_rcMainButton[10] = MakeRect(f.W - 54, 0, ImageWidth("mainbutton10.bmp") / 8, ImageHeight("mainbutton10.bmp"));
    m_rcMainButton[9] = MakeRect(f.W - 78, 0, ImageWidth("mainbutton9.bmp") / 4, ImageHeight("mainbutton9.bmp"));
    const int q = ImageWidth("mainbutton4.bmp") / 4, qh = ImageHeight("mainbutton4.bmp");
    // Counted leftwards from button 8. With q 20, button 8 starts at W - 121 and button 4 at W -
    // 201; the five share the size taken from mainbutton4.bmp.
    for (int k = 4; k <= 8; ++k)
        m_rcMainButton[k] = MakeRect(f.W - 101 - (9 - k) * q, 0, q, qh);
}

void CTheme::LayoutLeftSeat(const RECT& A)
{
    const Frame& f = m_frame;
    const bool s = f.S != 0;
    const ThemeTileMetric* t = m_tileMetric;
    const int q0w = ImageWidth("Trend0.png"), q0h = ImageHeight("Trend0.png");
    m_rcSeatClick[0] = RECT{A.right - 102, A.bottom, A.right, A.bottom + 32};
    RECT& wall = m_rcWall[0];
    // Eighteen tiles overlap by the spacing, so each adds height minus spacing. With TH 600,
    // height 30 and spacing 10 the top is (160 - 540 + 600) / 2 = 110, or 120 in the small layout,
    // and the bottom lies 18 * 20 = 360 lower.
    wall.top = (16 * t[12].spacing - 18 * t[12].height + f.TH) / 2 + 10 * f.S;
    wall.bottom = wall.top + 18 * (t[12].height - t[12].spacing);
    wall.left = f.L0 + (s ? 128 : 214) + t[0].width;
    wall.right = wall.left + t[12].width;
    m_ptHand[0] = POINT{f.L0 + (s ? 50 : 138), (f.TH - 14 * t[0].spacing) / 2 + 20};
    // Half of what is left between hand and wall once the panel is taken out, which centres the
    // panel there. With the wall at 300, the hand ending at 170 and a panel of 90, g is 20 and the
    // panel spans 190 to 280.
    const int g = Half(wall.left - q0w - m_ptHand[0].x - t[0].width);
    RECT& panel = m_rcSeatPanel[0];
    panel.right = wall.left - g;
    panel.left = panel.right - q0w;
    panel.top = m_ptHand[0].y;
    panel.bottom = panel.top + q0h;
    m_ptMeld[0] = POINT{panel.left - t[4].width, m_ptHand[0].y - 45};
    // The top is provisional: LayoutTopSeat replaces it when the upper wall is known, and
    // LayoutCorrections may change both ends.
    m_rcRiver[0] = RECT{wall.right + 1, wall.top - 4, wall.right + 1 + 3 * t[16].width, wall.bottom - 4};
}

void CTheme::LayoutTopSeat(const RECT& A)
{
    const Frame& f = m_frame;
    const bool s = f.S != 0;
    const ThemeTileMetric* t = m_tileMetric;
    m_rcSeatClick[1] = RECT{A.left, A.top - 26, A.left + 120, A.top};
    // The x is the right end of a row of 14 tiles centred in TW: with TW 1000 and tiles 30 wide it
    // is 710.
    m_ptHand[1] = POINT{(f.TW + 14 * t[1].width) / 2, f.T0 + (s ? 14 : 17)};
    m_ptMeld[1] = m_ptHand[1];
    RECT& wall = m_rcWall[1];
    wall.left = (f.TW - 18 * t[13].width) / 2 + 16;
    wall.right = wall.left + 18 * t[13].width;
    // The wall leaves room below the hand for the height of Trend1.png, although the panel itself
    // stands to the right of the wall.
    wall.top = m_ptHand[1].y + t[1].height + t[13].spacing + ImageHeight("Trend1.png") - 4;
    wall.bottom = wall.top + t[13].height;
    const int handBottom = m_ptHand[1].y + t[1].height;
    m_rcSeatPanel[1] = RECT{wall.right, handBottom, wall.right + ImageWidth("Trend1.png"),
                            handBottom + ImageHeight("Trend1.png")};
    m_rcRiver[1] = RECT{wall.left, wall.bottom + 1, wall.right, wall.bottom + 3 * t[17].height};
    // Writes into the left seat's river, so seat 0 must have been laid out before seat 1.
    m_rcRiver[0].top = wall.bottom + t[16].spacing;
}

void CTheme::LayoutRightSeat(const RECT& A)
{
    const Frame& f = m_frame;
    const bool s = f.S != 0;
    const ThemeTileMetric* t = m_tileMetric;
    m_rcSeatClick[2] = RECT{A.left, A.bottom, A.left + 102, A.bottom + 32};
    RECT& wall = m_rcWall[2];
    wall.top = (16 * t[14].spacing - 18 * t[14].height + f.TH) / 2 + 10 * f.S;
    wall.bottom = wall.top + 18 * (t[14].height - t[14].spacing);
    // Mirrors the left wall: the same 128 or 214 pixels and the width of the hand tile, measured
    // from the right border.
    wall.right = f.R0 - t[2].width - (s ? 128 : 214);
    wall.left = wall.right - t[14].width;
    m_ptHand[2] = POINT{f.R0 - (s ? 50 : 138) - t[2].spacing, (f.TH + 14 * t[2].spacing) / 2};
    m_ptMeld[2] = m_ptHand[2];
    RECT& panel = m_rcSeatPanel[2];
    // Centres the panel between the wall and the hand, as on the left side.
    panel.left = wall.right + Half(m_ptHand[2].x - ImageWidth("Trend0.png") - wall.right);
    panel.right = panel.left + ImageWidth("Trend0.png");
    panel.top = wall.bottom - 31;
    panel.bottom = panel.top + ImageHeight("Trend2.png");
    // LayoutCorrections replaces the bottom when the lower wall is known, and the top too if the
    // upper wall reaches below this one's start.
    m_rcRiver[2] = RECT{wall.right - 3 * t[18].width, wall.top + 6, wall.left - 1, wall.bottom + 6};
}

void CTheme::LayoutBottomSeat(const RECT& A)
{
    const Frame& f = m_frame;
    const bool s = f.S != 0;
    const ThemeTileMetric* t = m_tileMetric;
    // An empty rectangle: the user's own seat has no click area under the avatar.
    m_rcSeatClick[3] = RECT{A.left, A.bottom, A.left, A.bottom};
    RECT& wall = m_rcWall[3];
    wall.left = (f.TW - 18 * t[15].width) / 2 + 16;
    wall.right = wall.left + 18 * t[15].width;
    // Hangs the wall 7 pixels above the control buttons, so LayoutButtons must have run for this
    // size.
    wall.bottom = m_rcMainButton[1].top - 7;
    wall.top = wall.bottom - t[15].height;
    m_ptHand[3] = POINT{(f.TW - 14 * t[3].width - 5) / 2, f.B0 - (s ? 14 : 17) - t[3].height};
    m_ptMeld[3] = POINT{m_ptHand[3].x - 30, m_ptHand[3].y};
    const int q3w = ImageWidth("Trend3.png"), q3h = ImageHeight("Trend3.png");
    m_rcSeatPanel[3] = RECT{m_ptHand[3].x, m_ptHand[3].y - q3h, m_ptHand[3].x + q3w, m_ptHand[3].y};
    m_rcRiver[3] = RECT{wall.left, wall.bottom - 3 * (t[19].height + 2), wall.right,
                        wall.top - t[15].spacing - 6};
}

void CTheme::LayoutSeat(int seat)
{
    const Frame& f = m_frame;
    RECT& A = m_mainWnd.rcAvatar[seat];
    const int aw = A.right - A.left, ah = A.bottom - A.top;
    POINT place{};
    switch (seat) {
    case 0:
        place = POINT{f.L0, f.T0 + (f.TH - ah) / 2};
        break;
    case 1:
        place = POINT{f.L0 + (f.TW - aw) / 2, f.T0 + 14};
        break;
    case 2:
        place = POINT{f.R0 - aw, f.T0 + (f.TH - ah) / 2};
        break;
    default:
        place = POINT{f.L0 + (f.TW - aw) / 2, f.B0 - (f.S ? 14 : 17) - ah};
        break;
    }
    // The distance must be taken before A is overwritten. It moves the seat's points now, and for
    // seat 3 Layout passes it on to LayoutCorrections.
    const int dx = place.x - A.left, dy = place.y - A.top;
    A = MakeRect(place.x, place.y, aw, ah);
    m_avatarMove[seat] = POINT{dx, dy};
    OffsetSeatPoints(seat, dx, dy);
    if (seat == 0)
        LayoutLeftSeat(A);
    else if (seat == 1)
        LayoutTopSeat(A);
    else if (seat == 2)
        LayoutRightSeat(A);
    else
        LayoutBottomSeat(A);

    // State mark, claim mark and discard shadow beside the seat.
    const int sw = ImageWidth("PlayerState0.bmp") / 2, sh = ImageHeight("PlayerState0.bmp");
    const int cw = ImageWidth("PlayerState3.bmp"), ch = ImageHeight("PlayerState3.bmp");
    const int sdw = ImageWidth("discardtileshadow.png"), sdh = ImageHeight("discardtileshadow.png");
    RECT& shadow = m_mainWnd.rcDiscardTileShadow[seat];
    RECT& state = m_mainWnd.rcState[seat];
    // The seat function above has just set this panel, so the marks can only be placed after it.
    // Seats 1 and 3 also use their walls.
    const RECT& panel = m_rcSeatPanel[seat];
    switch (seat) {
    case 0:
        shadow = MakeRect(panel.left, A.top + (ah - sdh) / 2, sdw, sdh);
        state = MakeRect(panel.left - sw - 2, A.top + (ah - sh) / 2, sw, sh);
        // The claim mark is half as wide as PlayerState3.bmp. For the side seats it lies in the
        // avatar's lower outer corner, for the others left of the state mark.
        m_rcClaimMark[0] = RECT{A.left, A.bottom - ch, A.left + cw / 2, A.bottom};
        break;
    case 1:
        shadow = MakeRect(A.left + (aw - sdw) / 2, panel.top, sdw, sdh);
        state.left = shadow.left - sw - 15;
        state.bottom = m_rcWall[1].top - m_tileMetric[13].spacing;
        state.top = state.bottom - sh;
        state.right = state.left + sw;
        m_rcClaimMark[1] = MakeRect(state.left - cw / 2, state.top + (sh - ch) / 2, cw / 2, ch);
        break;
    case 2:
        shadow = RECT{panel.right - sdw, A.top + (ah - sdh) / 2, panel.right, A.top + (ah - sdh) / 2 + sdh};
        state = MakeRect(shadow.right + 2, A.top + (ah - sh) / 2, sw, sh);
        m_rcClaimMark[2] = RECT{A.right - cw / 2, A.bottom - ch, A.right, A.bottom};
        break;
    default:
        // Aligned with the bottom edge of the control buttons instead of the panel, which seats 0
        // to 2 use.
        shadow = RECT{A.left + (aw - sdw) / 2, m_rcMainButton[1].bottom - sdh, A.left + (aw - sdw) / 2 + sdw,
                      m_rcMainButton[1].bottom};
        state = MakeRect(shadow.left - sw - 15, m_rcWall[3].bottom, sw, sh);
        m_rcClaimMark[3] = MakeRect(state.left - cw / 2, state.top + (sh - ch) / 2, cw / 2, ch);
        break;
    }
    // Runs last because the anchors are measured from the avatar's new place.
    LayoutCartoons(seat);
}

void CTheme::LayoutCartoons(int seat)
{
    const Frame& f = m_frame;
    const RECT& A = m_mainWnd.rcAvatar[seat];
    auto cx = [&](int w) { return f.L0 + Half(f.TW - w); };
    auto cy = [&](int h) { return f.T0 + Half(f.TH - h); };
    // {anchor, picture, frames}
    const int pictures[kThemeCartoonAnchors][2] = {{-1, 1}, {2, 28}, {8, 36}, {3, 22}, {0, 22}, {1, 28},
                                                   {9, 36}, {5, 20}, {6, 20}, {7, 20}, {4, 28}};
    POINT* out = m_ptCartoon[seat];
    // Anchor 0 has no picture, as the -1 in the table says, so the loop starts at 1.
    out[0] = POINT{0, 0};
    for (int k = 1; k < kThemeCartoonAnchors; ++k) {
        char file[32];
        std::snprintf(file, sizeof(file), "cartoon%d.png", pictures[k][0]);
        const int h = ImageHeight(file);
        // The frames lie side by side, and the anchor needs the width of one: 2800 pixels in 28
        // frames give 100. A picture that is not loaded has width 0 and gives 0.
        const int fw = int(unsigned(ImageWidth(file)) / unsigned(pictures[k][1]));
        POINT p{};
        // Packs seat and anchor into one value. The table's anchors stay below 16, so no two pairs
        // collide: seat 2 with anchor 5 is 37.
        switch (seat * 16 + k) {
        case 0 * 16 + 1: p = {A.right - 102, A.bottom - h - 29}; break;
        case 0 * 16 + 2: p = {0, cy(h) + 10}; break;
        case 0 * 16 + 4: p = {A.right - 71, cy(h)}; break;
        case 0 * 16 + 5: p = {0, cy(h)}; break;
        case 0 * 16 + 6: p = {10, cy(h)}; break;
        case 0 * 16 + 10: p = {A.right - 30, cy(h)}; break;
        case 1 * 16 + 1: p = {cx(fw), f.T0 - 195}; break;
        case 1 * 16 + 2: p = {cx(fw), f.T0 - 20}; break;
        case 1 * 16 + 4: p = {A.left - 118, -19}; break;
        case 1 * 16 + 5: p = {cx(fw), -26}; break;
        case 1 * 16 + 6: p = {cx(fw), f.T0}; break;
        case 1 * 16 + 10: p = {cx(fw), A.bottom - 84}; break;
        case 2 * 16 + 1: p = {A.right - fw + 16, A.bottom - h + 29}; break;
        case 2 * 16 + 2: p = {A.right - fw, cy(h) + 10}; break;
        case 2 * 16 + 4: p = {A.right - fw + 112, cy(h)}; break;
        case 2 * 16 + 5: p = {A.right - fw, cy(h)}; break;
        case 2 * 16 + 6: p = {A.right - fw - 10, A.bottom - h}; break;
        case 2 * 16 + 10: p = {A.right - fw - 122, cy(h)}; break;
        case 3 * 16 + 1: p = {cx(fw), A.bottom - h}; break;
        case 3 * 16 + 2: p = {cx(fw), A.bottom - h - 50}; break;
        case 3 * 16 + 4: p = {A.left - 118, A.bottom - h + 8}; break;
        case 3 * 16 + 5: p = {cx(fw), A.bottom - h}; break;
        case 3 * 16 + 6: p = {cx(fw), f.B0 - h - 60}; break;
        case 3 * 16 + 10: p = {cx(fw), A.top - h + 51}; break;
        default:
            // The cases above cover anchors 1, 2, 4, 5, 6 and 10 for the four seats, which leaves
            // 3, 7, 8 and 9 here. Anchor 3 is the middle of the table whatever the seat.
            if (k == 3) {
                p = {cx(fw), cy(h)};
            } else {  // 7, 8, 9: the claim pictures
                // The four points are computed from this seat's avatar, so only the entry picked
                // by seat below has a meaning.
                const POINT claims[4] = {{A.right - 30, cy(h)}, {cx(fw), A.bottom - 80}, {A.left - fw + 40, cy(h)},
                                         {cx(fw), A.top - h + 30}};
                p = claims[seat];
            }
            break;
        }
        out[k] = p;
    }
}

// Must run after the four seats, since it compares their walls. The arguments are the distance the
// bottom avatar moved; the sound window and the show groups follow it.
void CTheme::LayoutCorrections(int dx3, int dy3)
{
    const Frame& f = m_frame;
    const ThemeTileMetric* t = m_tileMetric;
    ShiftPoint(m_soundWnd.ptWnd, dx3, dy3);
    const RECT* wall = m_rcWall;
    // Where a side wall reaches past the upper or lower wall, the river is cut back to that wall.
    // The right river's bottom is set without a test.
    if (wall[0].top < wall[1].bottom)
        m_rcRiver[0].top = wall[1].bottom;
    if (wall[0].bottom > wall[3].top)
        m_rcRiver[0].bottom = wall[3].top - t[15].spacing;
    if (wall[2].top < wall[1].bottom)
        m_rcRiver[2].top = wall[1].bottom;
    m_rcRiver[2].bottom = wall[3].top - 2 * t[15].spacing;
    // Pushes the user's panel clear of the left wall with a gap of 8 pixels. The right edge is
    // rebuilt from the picture width, so the panel moves and does not shrink.
    if (m_rcSeatPanel[3].left < wall[0].right) {
        m_rcSeatPanel[3].left = wall[0].right + 8;
        m_rcSeatPanel[3].right = m_rcSeatPanel[3].left + ImageWidth("Trend3.png");
    }
    // The stake-multiple popup above the user's hand, and its buttons in popup coordinates.
    const int mw = ImageWidth("multiplescore.bmp"), mh = ImageHeight("multiplescore.bmp");
    m_rcMultipleWnd = MakeRect((f.TW - mw) / 2, m_ptHand[3].y - mh, mw, mh);
    // The offset multiplies before it divides, which keeps rounding from adding up: with a strip
    // of 202, button 4 stands 202 pixels from the first, where four times q would give 200.
    const int strip = ImageWidth("Multiple0.bmp"), q = strip / 4, bh = ImageHeight("Multiple0.bmp");
    for (int k = 0; k < 5; ++k)
        m_rcMultipleBtn[k] = MakeRect(k * strip / 4 + (mw - 5 * q) / 2, 44, q, bh);
    m_rcMultipleDigits = RECT{32, 126, 45, 149};
    m_ptMultipleText = POINT{158, 114};
    // A marker 25 pixels wide, centred in the width of one button: q 50 gives 12 to 37.
    m_rcMultipleMarker = RECT{(q - 25) / 2, 30, (q - 25) / 2 + 25, 51};
    for (POINT& group : m_mainWnd.ptShowGroup)
        ShiftPoint(group, dx3, dy3);
    // The space enclosed by the four walls; the timer is centred in it.
    m_rcTableCentre = RECT{wall[0].right, wall[1].bottom, wall[2].left, wall[3].top - t[15].spacing};
    const RECT& c = m_rcTableCentre;
    const int tw = ImageWidth("timerBack.png") / 5, th = ImageHeight("timerBack.png");
    m_rcTimer = MakeRect(c.left + (c.right - c.left - tw) / 2, c.top + (c.bottom - c.top - th) / 2, tw, th);
    m_rcTimerDigits = RECT{m_rcTimer.left + 55, m_rcTimer.top + 55, m_rcTimer.left + 80, m_rcTimer.top + 83};
    m_rcRoundWindBack = MakeRect(f.W - 199, 46, ImageWidth("RoundWindBack.bmp"), ImageHeight("RoundWindBack.bmp"));
    // Steps of 35 with boxes 30 wide leave gaps of 5. The first box runs from W - 164 to W - 134.
    for (int k = 0; k < 4; ++k)
        m_rcRoundWind[k] = RECT{f.W - 199 + 35 * (k + 1), 55, f.W - 199 + 35 * (k + 1) + 30, 84};
    m_resultWnd.width = ImageWidth("ResultWnd.bmp");
    m_resultWnd.height = ImageHeight("ResultWnd.bmp");
}

bool CTheme::Layout(int width, int height)
{
    // The order of these calls matters: buttons need the chat band, the bottom seat needs the
    // buttons, and the corrections need all four walls. Repeating a layout at the same size moves
    // no avatar, so the points from the file stay put.
    LayoutFrame(width, height);
    LayoutButtons();
    for (int seat = 0; seat < kThemeSeats; ++seat)
        LayoutSeat(seat);
    LayoutCorrections(m_avatarMove[3].x, m_avatarMove[3].y);
    m_nWidth = width;
    m_nHeight = height;
    return true;
}

// Overwrites the first count points and returns the theme's own array, which the caller must not
// free. It reads the frame and button 1, so Layout must have run. With no groups the points are
// left as they are.
const POINT* CTheme::LayoutShowGroups(int count)
{
    POINT* out = m_mainWnd.ptShowGroup;
    if (count <= 0)
        return out;
    // Keeps the writes below inside the array; groups beyond its size get no place.
    count = count > kThemeShowGroups ? kThemeShowGroups : count;
    const int W = ImageWidth("showgroup.png"), H = ImageHeight("showgroup.png");
    const int P = ImageWidth("GamePane4.bmp");
    // Left of the pass button, the first of the three control buttons above the hand.
    const int R = m_rcMainButton[1].left - 10;
    // The top edge of the user's hand; the lowest row of groups stands on it.
    const int B = m_frame.B0 - (m_frame.S ? 14 : 17) - m_tileMetric[3].height;
    // From five groups on there are three columns, filled from the left and upwards. With W 100
    // the columns start at x0, x0 + 105 and x0 + 205; groups 3 and 4 sit H + 2 higher than the
    // first row.
    if (count > 4) {
        const int x0 = R - 3 * W - P - 5;
        out[0] = POINT{x0, B - H};
        for (int i = 1; i < count; ++i) {
            const int column = i % 3;
            if (column == 0)
                out[i] = POINT{x0, out[i - 1].y - (H + 2)};
            else
                out[i] = POINT{column == 1 ? x0 + W + 5 : x0 + 2 * W + 5, out[i - 1].y};
        }
        return out;
    }
    // A single group takes one column, two to four take two. With three groups, 0 and 1 form the
    // bottom row and 2 stands above 0.
    const int x0 = R - W * (count / 2 < 1 ? 1 : 2) - P - 5;
    out[0] = POINT{x0, B - H};
    for (int i = 1; i < count; ++i)
        out[i] = i % 2 == 0 ? POINT{x0, out[i - 1].y - (H + 2)} : POINT{x0 + W + 5, out[i - 1].y};
    return out;
}
