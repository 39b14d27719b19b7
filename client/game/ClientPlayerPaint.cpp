// Painting a seat: river pages, melds, the hand, state and claim marks, flowers, and the avatar
// area with the names and counters.
#include "client/game/ClientPlayer.h"

#include "client/game/SeatMarks.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "host/gdi/gdi.h"
#include "host/base/CString.h"
#include "host/gdi/text.h"
#include "host/gdiplus/gdiplus.h"
#include "rules/MahJongObj.h"

#include <cstdio>
#include <cstring>

namespace {

// Name colours by SkinBack; any other value takes the first.
COLORREF NameColour(int skinBack)
{
    // Indexes 0 to 2 pick a colour here; the range test below keeps a negative or larger value
    // from reading past the table.
    static const COLORREF colours[3] = {RGB(0xF7, 0xBC, 0xDB), RGB(0x97, 0xB8, 0xFF), RGB(0xA7, 0xC2, 0x75)};
    return skinBack >= 0 && skinBack < 3 ? colours[skinBack] : colours[0];
}

// The theme's key colour of its bitmaps.
constexpr COLORREF kKeyColour = RGB(0xFF, 0x00, 0xFF);

// A state or claim mark: the left half of its two-state strip, stretched into rc with the key
// colour left out.
void StretchMark(HDC dc, CTheme& theme, const char* file, const RECT& rc)
{
    HBITMAP bmp = theme.Bmp(file);
    int w = 0, h = 0;
    // A missing bitmap, an unknown size or a strip too narrow to halve leaves the mark undrawn
    // rather than failing the paint.
    if (bmp == nullptr || !theme.Images().ImageSize(file, &w, &h) || w < 2 || theme.m_hMemDC == nullptr)
        return;
    // The memory DC belongs to the theme and is shared, so the lock spans selecting the bitmap,
    // copying from it and putting the old one back.
    std::lock_guard<std::recursive_mutex> lock(theme.m_scratchLock);
    HGDIOBJ old = SelectObject(theme.m_hMemDC, bmp);
    TransparentBlt(dc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, theme.m_hMemDC, 0, 0, w / 2, h,
                   kKeyColour);
    // A bitmap can be selected into just one DC at a time, so it must leave the memory DC before
    // anything else selects it.
    SelectObject(theme.m_hMemDC, old);
}
constexpr const char* kHintMarkImage = "HintMark.bmp";
constexpr UINT kStakeText = 13230;
// Each next digit of a counter stands this much closer than the digit's width.
constexpr int kDigitOverlap = 5;

// A null tile counts as in flight, so callers can test the slot once and then use the tile. Tiles
// really in flight are drawn by the sprite layer and would appear twice if the seat painted them
// too.
bool InFlight(const CMahjongClientTile* tile)
{
    return tile == nullptr || tile->IsAnimating();
}

}  // namespace

// Fills out with the resting tiles from back to front: Paint draws them in this order, so a later
// tile covers an earlier one where they overlap. Tiles beyond capacity are dropped. Paint calls
// this with the seat locked, which keeps the counts and slots steady during the walk.
void CMahjongClientPlayer::CollectPaintOrder(CMahjongClientTile** out, int capacity, int* count) const
{
    int n = 0;
    auto add = [&](CMahjongClientTile* tile) {
        if (tile != nullptr && n < capacity)
            out[n++] = tile;
    };
    // River: pages in order; rows bottom-up for the left and bottom seats; columns right to left
    // for the right seat.
    const int C = m_nRiverColumns > 0 ? m_nRiverColumns : 1, R = m_nRiverRows > 0 ? m_nRiverRows : 1;
    // Rounds up to whole pages: 20 tiles on a grid of 6 by 3 give (20 + 17) / 18 = 2 pages, and an
    // empty river gives 0. The fallback to 1 above keeps the divisor from being zero.
    const int pages = (m_nRiverCount + C * R - 1) / (C * R);
    const bool rowsDown = m_nPosition == 0 || m_nPosition == 3;
    for (int page = 0; page < pages; ++page)
        for (int ri = 0; ri < R; ++ri) {
            const int r = rowsDown ? R - 1 - ri : ri;
            for (int ci = 0; ci < C; ++ci) {
                const int c = m_nPosition == 2 ? C - 1 - ci : ci;
                // Slots are numbered by page, then row, then column, whatever the painting order.
                // With 6 columns and 3 rows, page 1, row 2, column 0 is 18 + 12 + 0 = 30.
                const int i = page * C * R + r * C + c;
                // The last page may be partly filled and is walked in full, so the index is
                // checked before the tile is fetched.
                if (i < m_nRiverCount && i < kMaxRiverTiles && !InFlight(RiverTile(i)))
                    add(RiverTile(i));
            }
        }
    // Melds: far ones first for the top and right seats; a kong's fourth tile last, on top.
    const bool reversed = m_nPosition == 1 || m_nPosition == 2;
    for (int mi = 0; mi < m_nMeldCount; ++mi) {
        const int m = reversed ? m_nMeldCount - 1 - mi : mi;
        for (int ki = 0; ki < 3; ++ki)
            if (!InFlight(MeldTile(m, reversed ? 2 - ki : ki)))
                add(MeldTile(m, reversed ? 2 - ki : ki));
        // A null fourth slot passes for a tile in flight, so a meld of three needs no case of its
        // own.
        if (!InFlight(MeldTile(m, 3)))
            add(MeldTile(m, 3));
    }
    // The hand comes last and so lies over river and melds; it runs backwards for the same seats
    // as the melds.
    for (int hi = 0; hi < m_nHandCount; ++hi) {
        const int i = reversed ? m_nHandCount - 1 - hi : hi;
        if (!InFlight(HandTile(i)))
            add(HandTile(i));
    }
    *count = n;
}

// Paints the seat's resting tiles, then the marks on top of them, then the flowers. The lock is
// held from collecting the tile pointers until the last one is drawn, and is given up before
// PaintFlowers, which takes it again for itself.
void CMahjongClientPlayer::Paint(HDC dc)
{
    Lock();
    // Must come before the collecting, which reads the river's columns and rows.
    if (m_nRiverCount > 0)
        SetRiverGridForSeat();
    CMahjongClientTile* order[kMaxRiverTiles + kMaxMelds * kMeldTiles + kMaxHandTiles];
    int count = 0;
    CollectPaintOrder(order, int(sizeof(order) / sizeof(order[0])), &count);
    for (int i = 0; i < count; ++i)
        order[i]->Draw(dc);
    PaintHintMarks(dc);
    // Needed here although PaintFlowers paints the marks again, because that method returns early
    // for a seat without flowers.
    PaintMarks(dc);
    Unlock();
    PaintFlowers(dc);
}

void CMahjongClientPlayer::PaintHintMarks(HDC dc)
{
    CTheme* theme = TheTableEnv().theme;
    if (theme == nullptr || m_bHintMarks == 0)
        return;
    HBITMAP strip = theme->Bmp(kHintMarkImage);
    // The cells are square, so the strip's height is also the cell's side. A strip narrower than
    // it is high has no whole cell and is treated as missing.
    int w = 0, h = 0;
    // Without the theme's marks the table draws its own.
    const bool own = strip == nullptr || !theme->Images().ImageSize(kHintMarkImage, &w, &h) || h < 1 || w < h;
    if (own)
        w = h = kHintMarkSize;
    // Square cells side by side, one per mark value from 1; larger values take the last cell.
    const int cells = w / h;
    for (int i = 0; i < m_nHandCount && i < kMaxHandTiles; ++i) {
        const CMahjongClientTile* tile = HandTile(i);
        if (InFlight(tile) || tile->m_nHint == 0)
            continue;
        // Puts the mark in the tile's top right corner, one pixel in from both edges.
        const int x = tile->X() + tile->Width() - h - 1, y = tile->Y() + 1;
        if (own) {
            DrawHintMark(dc, x, y, tile->m_nHint, theme->m_hFont);
            continue;
        }
        // A strip of 48 by 16 has 3 cells: mark 1 takes cell 0 and mark 5 is held to cell 2. Zero
        // was skipped above, so the unsigned subtraction cannot wrap.
        const int cell = int(tile->m_nHint - 1 < DWORD(cells) ? tile->m_nHint - 1 : DWORD(cells - 1));
        theme->DrawTransparent(dc, x, y, h, h, strip, cell * h, 0, kKeyColour);
    }
}

// The status mark and the claim mark have their own rectangles and are chosen independently, so
// both can show at once. The position check guards the per-seat arrays.
void CMahjongClientPlayer::PaintMarks(HDC dc)
{
    CTheme* theme = TheTableEnv().theme;
    if (theme == nullptr || m_nPosition < 0 || m_nPosition > 3)
        return;
    if ((m_dwStatus & (64 | 4 | 32)) != 0) {
        // One status image is shown even when several bits are set: 64 wins over 4, and 4 over 32.
        // With 4 and 32 both set the file is PlayerState2.bmp.
        const int image = (m_dwStatus & 64) != 0 ? 1 : (m_dwStatus & 4) != 0 ? 2 : 0;
        char file[32];
        std::snprintf(file, sizeof(file), "PlayerState%d.bmp", image);
        StretchMark(dc, *theme, file, theme->m_mainWnd.rcState[m_nPosition]);
    }
    if (GetClaimState() == 1 || GetClaimState() == 2)
        StretchMark(dc, *theme, "PlayerState3.bmp", theme->m_rcClaimMark[m_nPosition]);
}

// Packs the visible counters to the front of out and returns how many there are. The label travels
// with its value because the index in out no longer tells which counter it is: if just the banker
// counter is 2, the result is the single entry {1, 2}.
int CMahjongClientPlayer::ShownCounters(SeatCounter out[kSeatCounters]) const
{
    const int values[kSeatCounters] = {m_nStakeMultiple, m_nBankerCounter, m_nShownCount};
    // The stake depends on a game flag and shows even at 0, while the other two disappear at 0.
    const bool shown[kSeatCounters] = {(TheTableEnv().gameFlags & 0x80) != 0 && m_nStakeMultiple >= 0,
                                       m_nBankerCounter != 0, m_nShownCount != 0};
    int n = 0;
    for (int label = 0; label < kSeatCounters; ++label)
        if (shown[label])
            out[n++] = SeatCounter{label, values[label]};
    return n;
}

namespace {

int CounterDigits(int value)
{
    int digits = 1;
    // Negating as unsigned keeps the smallest int from overflowing. The sign is not counted: 0
    // gives 1 digit, 120 and -120 give 3.
    for (unsigned v = value < 0 ? 0u - unsigned(value) : unsigned(value); v >= 10; v /= 10)
        ++digits;
    return digits;
}

// The counters' pictures: the theme's label and digit strips, or the table's own of their size.
struct CounterArt {
    HBITMAP labels = nullptr;
    HBITMAP digits = nullptr;
    int lw = kCounterLabelSize, lh = kCounterLabelSize;  // one label cell
    int dw = kCounterDigitSize, dh = kCounterDigitSize;  // one digit cell
};

// Labels and digits fall back separately, so a theme may supply one strip and not the other. A
// cell size is replaced only together with its bitmap; a null handle therefore goes with the size
// of the table's own drawing.
CounterArt CounterArtOf(const CTheme& theme)
{
    CounterArt art;
    HBITMAP labels = theme.Bmp("SeatLabels.bmp"), digits = theme.Bmp("SeatDigits.bmp");
    // The label strip holds three cells and the digit strip ten; a missing or too narrow strip
    // yields a zero width and is refused below.
    const int lw = theme.Images().Width("SeatLabels.bmp") / 3, lh = theme.Images().Height("SeatLabels.bmp");
    const int dw = theme.Images().Width("SeatDigits.bmp") / 10, dh = theme.Images().Height("SeatDigits.bmp");
    if (labels != nullptr && lw > 0 && lh > 0)
        art.labels = labels, art.lw = lw, art.lh = lh;
    if (digits != nullptr && dw > 0 && dh > 0)
        art.digits = digits, art.dw = dw, art.dh = dh;
    return art;
}

}  // namespace

// Room one counter takes along the direction the counters run in. PaintCounters steps by it and
// PaintFlowers sums it, so both must use this method or flowers would land on counters. With a
// label 16 wide and digits 12 wide, the value 25 takes 10 + 2 * 12 + 16 = 50 sideways, and 10 plus
// the label height along y.
int CMahjongClientPlayer::CounterExtent(int value, bool alongY) const
{
    CTheme* theme = TheTableEnv().theme;
    if (theme == nullptr)
        return 10;
    const CounterArt art = CounterArtOf(*theme);
    if (alongY)
        return 10 + art.lh;
    return 10 + CounterDigits(value) * art.dw + art.lw;
}

void CMahjongClientPlayer::PaintFlowers(HDC dc)
{
    CTheme* theme = TheTableEnv().theme;
    if (m_nFlowerCount <= 0 || theme == nullptr || m_nPosition < 0 || m_nPosition > 3)
        return;
    HBITMAP strip = theme->Bmp("Flower.bmp");
    int sw = 0, sh = 0;
    if (strip == nullptr || !theme->Images().ImageSize("Flower.bmp", &sw, &sh) || sw < 2)
        return;
    const int iw = sw / 2, ih = sh;
    const RECT panel = theme->m_rcSeatPanel[m_nPosition];
    const bool alongY = m_nPosition == 0 || m_nPosition == 2;
    int shift = 0;
    SeatCounter counters[kSeatCounters];
    const int n = ShownCounters(counters);
    // The flowers start beyond the counters, so the extents of the visible ones are added up
    // first.
    for (int i = 0; i < n; ++i)
        shift += CounterExtent(counters[i].value, alongY);
    int x = 0, y = 0, dx = 0, dy = 0;
    // The row of flowers leaves the panel outwards: down for position 0, left for 1, up for 2 and
    // right for 3. Positions 1 and 2 also step back by one flower, since x and y name its top left
    // corner.
    switch (m_nPosition) {
    case 0: x = (panel.left + panel.right - iw) / 2, y = panel.bottom + shift, dy = ih; break;
    case 1: x = panel.left - iw - shift, y = (panel.top + panel.bottom - ih) / 2, dx = -iw; break;
    case 2: x = (panel.left + panel.right - iw) / 2, y = panel.top - ih - shift, dy = -ih; break;
    default: x = panel.right + shift, y = panel.top + (panel.bottom - panel.top - ih) / 2, dx = iw; break;
    }
    for (int i = 0; i < m_nFlowerCount && i < kMaxFlowers; ++i, x += dx, y += dy) {
        // The right half of the strip is the mask and goes first with AND to clear the flower's
        // shape; the left half is then added with OR. In the other order the mask would wipe out
        // the picture.
        theme->Blit(dc, x, y, iw, ih, strip, iw, 0, SRCAND);
        theme->Blit(dc, x, y, iw, ih, strip, 0, 0, SRCPAINT);
    }
    // The flowers may have covered the marks, so these are painted once more on top. Paint has
    // released the lock by now, hence it is taken again here.
    Lock();
    PaintMarks(dc);
    Unlock();
}

// With override 1, dim 0 starts a spell at full opacity and any other dim ends it. Other calls set
// the normal alpha, 120 when dimmed and 200 when not. During a spell they change just the saved
// value: from 200 the spell shows 255, a dim call saves 120, and ending the spell brings 120.
void CMahjongClientPlayer::SetAvatarAlpha(int dim, int override)
{
    if (override == 1) {
        if (dim == 0) {
            m_nSavedAlpha = m_nAvatarAlpha;
            m_nAvatarAlpha = 255;
            m_bAlphaOverride = 1;
        } else {
            m_bAlphaOverride = 0;
            m_nAvatarAlpha = BYTE(m_nSavedAlpha);
        }
        return;
    }
    const int alpha = dim != 0 ? 120 : 200;
    if (m_bAlphaOverride != 0)
        m_nSavedAlpha = alpha;
    else
        m_nAvatarAlpha = BYTE(alpha);
}

void CMahjongClientPlayer::PaintAvatarArea(HDC dc)
{
    const TableEnv& env = TheTableEnv();
    CTheme* theme = env.theme;
    if (!env.ready || theme == nullptr || m_nPosition < 0 || m_nPosition > 3 || theme->m_hWorkDC == nullptr)
        return;
    const RECT rc = theme->m_mainWnd.rcAvatar[m_nPosition];
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0)
        return;
    // The avatar area is dimmed by blending the table's own pixels back with the seat's alpha.
    std::unique_lock<std::recursive_mutex> lock(theme->m_scratchLock);
    // The table's pixels go in first, so wherever the avatar leaves the work DC untouched the
    // blend mixes the table with itself and changes nothing visible.
    BitBlt(theme->m_hWorkDC, 0, 0, w, h, dc, rc.left, rc.top, SRCCOPY);
    if (HasInfo() && env.frame != nullptr)
        env.frame->DrawAvatar(m_nChair, theme->m_hWorkDC, w, h);
    // One constant alpha applies to the whole rectangle, with no alpha per pixel: at 120 the work
    // DC contributes 120/255, about 47 percent.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, m_nAvatarAlpha, 0};
    AlphaBlend(dc, rc.left, rc.top, w, h, theme->m_hWorkDC, 0, 0, w, h, blend);
    lock.unlock();
    PaintSeatPanel(dc);
    // A seat without player info still gets its panel, but no names.
    if (!HasInfo())
        return;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, NameColour(env.SkinBack()));
    HGDIOBJ oldFont = theme->m_hFont != nullptr ? SelectObject(dc, theme->m_hFont) : nullptr;
    char line1[64], line2[32] = "";
    // The side seats put both names on one line; the other two use two lines. Text too long for
    // its buffer is cut by snprintf.
    if (m_nPosition == 1 || m_nPosition == 3) {
        std::snprintf(line1, sizeof(line1), "%s[%s]", m_szSecondName, m_szName);
    } else {
        std::snprintf(line1, sizeof(line1), "[%s]", m_szName);
        std::snprintf(line2, sizeof(line2), "%s", m_szSecondName);
    }
    const int lineH = theme->m_nFontHeight + 2;
    // Position 1 has its line above the avatar, the others below it.
    int y = m_nPosition == 1 ? rc.top - 12 : m_nPosition == 3 ? rc.bottom : rc.bottom + 2;
    for (const char* text : {line1, line2}) {
        if (text[0] == 0)
            continue;
        SIZE size{};
        GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &size);
        // Centred on the avatar; a name wider than the space to its left starts at the window's
        // edge instead of outside it.
        int x = rc.left + (w - size.cx) / 2;
        TextOutA(dc, x < 0 ? 0 : x, y, text, int(std::strlen(text)));
        y += lineH;
    }
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
}

void CMahjongClientPlayer::PaintSeatPanel(HDC dc)
{
    CTheme* theme = TheTableEnv().theme;
    if (theme == nullptr || m_nPosition < 0 || m_nPosition > 3)
        return;
    const RECT panel = theme->m_rcSeatPanel[m_nPosition];
    char file[32];
    std::snprintf(file, sizeof(file), "Trend%d.png", m_nPosition);
    // The Graphics object is a temporary and is gone at the end of the statement, so its work on
    // the DC is finished before the GDI calls that follow.
    if (Gdiplus::Bitmap* back = theme->Png(file))
        Gdiplus::Graphics(dc).DrawImage(back, int(panel.left), int(panel.top), int(panel.right - panel.left),
                                        int(panel.bottom - panel.top));
    // Any other wind value leaves the panel without a wind mark.
    if (m_nSeatWind >= 0 && m_nSeatWind <= 3) {
        std::snprintf(file, sizeof(file), "SeatWind%d.bmp", m_nSeatWind);
        int w = 0, h = 0;
        if (HBITMAP wind = theme->Bmp(file); wind != nullptr && theme->Images().ImageSize(file, &w, &h))
            theme->DrawTransparent(dc, (panel.left + panel.right - w) / 2, (panel.top + panel.bottom - h) / 2, w, h,
                                   wind, 0, 0, kKeyColour);
        else
            DrawSeatWindMark(dc, (panel.left + panel.right - kSeatWindSize) / 2,
                             (panel.top + panel.bottom - kSeatWindSize) / 2, m_nSeatWind, theme->m_hFont);
    }
    PaintCounters(dc, panel);
}

// Relies on its caller, PaintSeatPanel, for a theme that is not null and a position from 0 to 3.
void CMahjongClientPlayer::PaintCounters(HDC dc, const RECT& panel)
{
    CTheme* theme = TheTableEnv().theme;
    SeatCounter counters[kSeatCounters];
    const int n = ShownCounters(counters);
    if (n == 0)
        return;
    const CounterArt art = CounterArtOf(*theme);
    const int lw = art.lw, lh = art.lh, dw = art.dw, dh = art.dh;
    // The counters run away from the panel in the flowers' direction, each in its own extent.
    const bool alongY = m_nPosition == 0 || m_nPosition == 2;
    int x = m_nPosition == 3 ? panel.right : panel.left, y = m_nPosition == 2 ? panel.top : panel.bottom;
    for (int i = 0; i < n; ++i) {
        const int extent = CounterExtent(counters[i].value, alongY);
        // The digits overlap, but the last one keeps its full width, hence the overlap added back
        // once. Label 16, digits 12 and two digits give 16 + 2 * 7 + 5 = 35.
        const int width = lw + CounterDigits(counters[i].value) * (dw - kDigitOverlap) + kDigitOverlap;
        int cx = 0, cy = 0;
        // Positions 1 and 2 run towards smaller coordinates, so they step back before placing the
        // counter; 0 and 3 place it first and then step on.
        switch (m_nPosition) {
        case 0: cx = (panel.left + panel.right - width) / 2, cy = y + 5, y += extent; break;
        case 2: y -= extent, cx = (panel.left + panel.right - width) / 2, cy = y + 5; break;
        case 1: x -= extent, cx = x + 5, cy = (panel.top + panel.bottom - lh) / 2; break;
        default: cx = x + 5, cy = (panel.top + panel.bottom - lh) / 2, x += extent; break;
        }
        if (art.labels != nullptr)
            theme->DrawTransparent(dc, cx, cy, lw, lh, art.labels, counters[i].label * lw, 0, kKeyColour);
        else
            DrawCounterLabel(dc, cx, cy, counters[i].label, theme->m_hFont);
        // The stake is written as text, so the digit strip is skipped for it.
        if (counters[i].label == kCounterStake) {
            PaintStakeText(dc, counters[i].value, cx + lw + 2, cy, lh);
            continue;
        }
        char text[16];
        // Negative values are drawn as 0. The text thus has digits alone, and *c - '0' below is a
        // valid cell from 0 to 9.
        std::snprintf(text, sizeof(text), "%d", counters[i].value < 0 ? 0 : counters[i].value);
        int dx = cx + lw;
        for (const char* c = text; *c != 0; ++c, dx += dw - kDigitOverlap) {
            if (art.digits != nullptr)
                theme->DrawTransparent(dc, dx, cy + (lh - dh) / 2, dw, dh, art.digits, (*c - '0') * dw, 0, kKeyColour);
            else
                DrawCounterDigit(dc, dx, cy + (lh - dh) / 2, *c, theme->m_hFont);
        }
    }
}

// Writes the stake through a format from the string table, or as "x8" for 8 when that string
// cannot be loaded. Font, mode and colour are put back because the caller goes on drawing counters
// on the same DC.
void CMahjongClientPlayer::PaintStakeText(HDC dc, int value, int x, int y, int height)
{
    CString format, text;
    if (!format.LoadString(kStakeText))
        format = "x%d";
    text.Format(format, value);
    CTheme* theme = TheTableEnv().theme;
    HGDIOBJ oldFont = theme->m_hFont != nullptr ? SelectObject(dc, theme->m_hFont) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, RGB(0xFF, 0xE0, 0x82));
    // Centres the text on the label's height: a label 20 high and a font 12 high move it down by
    // 4.
    TextOutA(dc, x, y + (height - theme->m_nFontHeight) / 2, LPCSTR(text), text.GetLength());
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
}
