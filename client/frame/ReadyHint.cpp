/*
 * Places and paints the ready-hand hint: PlaceReadyHint works out the panel's geometry from the
 * theme record, DrawPanel lays the background from one image, and PaintReadyHintPanel sets each
 * entry's tile, fan value and unseen count over it. Background, tiles and texts are all placed
 * from the same ReadyHintPlace, which keeps them lined up. FindReadyOption looks up a record by
 * its discard code.
 */
#include "client/frame/ReadyHint.h"

#include "client/game/ClientTile.h"
#include "client/game/MahjongClientObj.h"
#include "client/theme/Theme.h"
#include "host/base/CString.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "rules/TileCode.h"

#include <algorithm>

namespace {

constexpr const char* kPanelImage = "calltip.bmp";
constexpr COLORREF kKeyColour = RGB(0xFF, 0x00, 0xFF);
constexpr UINT kFanText = 13103;
constexpr UINT kUnseenText = 13104;
// The entry's tile stands this far above its text line.
constexpr int kTileAboveText = 8;

void TextAt(HDC dc, int x, int y, UINT id, int value)
{
    CString format, text;
    format.LoadString(id);
    text.Format(format, value);
    TextOutA(dc, x, y, LPCSTR(text), text.GetLength());
}

// The panel: the left margin, one image cell per entry, the right margin from the image's end.
void DrawPanel(HDC dc, CTheme& theme, const ReadyHintPlace& place, int n)
{
    HBITMAP image = theme.Bmp(kPanelImage);
    int w = 0, h = 0;
    const ThemeCallTipInfo& tip = theme.m_callTip;
    // Without a usable image only the background is dropped; PaintReadyHintPanel still draws the
    // tiles and texts.
    if (image == nullptr || !theme.Images().ImageSize(kPanelImage, &w, &h) || place.cellWidth < 1)
        return;
    // The margin is cut from the image's right end, so it is held within 0 to w; a larger gap
    // would make the source x, w - right, negative.
    const int right = std::max(0, std::min(tip.rightGap, w));
    theme.DrawTransparent(dc, place.left, place.top, tip.firstTipLeft, h, image, 0, 0, kKeyColour);
    for (int i = 0; i < n; ++i)
        theme.DrawTransparent(dc, place.left + tip.firstTipLeft + i * place.cellWidth, place.top, place.cellWidth, h,
                              image, tip.firstTipLeft, 0, kKeyColour);
    theme.DrawTransparent(dc, place.left + place.width - right, place.top, right, h, image, w - right, 0, kKeyColour);
}

}  // namespace

// With 60-pixel cells, firstTipLeft and rightGap 10 and n = 2, the width is 140; for tileX 300
// left is 230, and a view 350 wide pulls it back to 210.
ReadyHintPlace PlaceReadyHint(const ThemeCallTipInfo& tip, int n, int tileX, int tileY, int viewWidth)
{
    ReadyHintPlace place;
    place.cellWidth = tip.rcFirstTip.right - tip.rcFirstTip.left;
    place.width = n * place.cellWidth + tip.firstTipLeft + tip.rightGap;
    place.left = tileX - place.width / 2;
    if (place.left + place.width > viewWidth)
        place.left = viewWidth - place.width;
    // Checked last, so a panel wider than the view starts at 0 and runs over on the right.
    if (place.left < 0)
        place.left = 0;
    place.top = tileY - tip.height;
    return place;
}

// The result points into options and holds only while that vector is unchanged.
const WaitingRecord* FindReadyOption(const std::vector<WaitingRecord>& options, DWORD discardCode)
{
    for (const WaitingRecord& option : options)
        if (option.discardCode == discardCode)
            return &option;
    return nullptr;
}

void PaintReadyHintPanel(HDC dc, CTheme& theme, const CMahjongClientObj& game, const WaitingRecord& option,
                         CMahjongClientTile& tile, int tileX, int tileY, int viewWidth)
{
    // Capped while still unsigned, so a huge count cannot turn negative as an int.
    const int n = int(std::min<DWORD>(option.count, DWORD(kKindCount)));
    if (n < 1)
        return;
    const ThemeCallTipInfo& tip = theme.m_callTip;
    const ReadyHintPlace place = PlaceReadyHint(tip, n, tileX, tileY, viewWidth);
    DrawPanel(dc, theme, place, n);
    HGDIOBJ oldFont = theme.m_hFont != nullptr ? SelectObject(dc, theme.m_hFont) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
    const int textY = place.top + tip.ptFansInfo.y;
    // The view again: a skin change since the last hint may have changed its size.
    tile.SetView(tile.GetView());
    for (int i = 0; i < n; ++i) {
        const WaitingRecord::Entry& entry = option.entries[i];
        const int x = place.TileLeft(i, n, tip);
        tile.SetCode(TileCode(entry.code));
        tile.SetPos(x, textY - kTileAboveText - tile.Height());
        tile.Draw(dc);
        // A lone entry measures its texts from the panel's left edge, without the left margin, as
        // TileLeft does for its tile.
        const int cell = n == 1 ? place.left : place.left + tip.firstTipLeft + i * place.cellWidth;
        TextAt(dc, cell + tip.ptFansInfo.x, textY, kFanText, int(entry.fanTotal));
        TextAt(dc, cell + tip.ptLeftTileInfo.x, tip.ptLeftTileInfo.y + place.top, kUnseenText,
               game.RemainingOfKind(GetTileKindIndex(TileCode(entry.code))));
    }
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
}
