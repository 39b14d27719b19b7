// The list control's background picture, the pictures below its header, its row colour table
// with the palette made from it, and the sort tips of its columns.
#include "odctrl/controls/ODListCtrl.h"

#include "host/kernel/resource.h"
#include "odctrl/core/ODDrawSurfaces.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <vector>

namespace {

// Limits both the buffer for a bitmap's colour table and the number of entries in the control's
// palette.
constexpr size_t kMaxPaletteEntries = 256;

// The first tile position at or before `from` on a grid that passes through `origin`.
int FirstTile(int from, int origin, int step)
{
    // The remainder takes the sign of the dividend, so a position before the origin needs one step
    // added. With from -5, origin 0 and step 20, the offset goes from -5 to 15 and the result is
    // -20. The step must not be zero.
    int offset = (from - origin) % step;
    if (offset < 0)
        offset += step;
    return from - offset;
}

// Tiles the picture over the area on a grid through (originX, originY); tiles are cut to the area.
void TilePicture(CDC* dc, const CKQMemBitmap& picture, const RECT& area, int originX, int originY)
{
    const int w = picture.GetWidth();
    const int h = picture.GetHeight();
    // The size test also protects the loops below: a zero width or height would divide by zero in
    // FirstTile and never advance.
    if (picture.IsEmpty() || w < 1 || h < 1 || ::IsRectEmpty(&area))
        return;
    for (int y = FirstTile(area.top, originY, h); y < area.bottom; y += h) {
        for (int x = FirstTile(area.left, originX, w); x < area.right; x += w) {
            const RECT tile{x, y, x + w, y + h};
            RECT part{};
            if (!::IntersectRect(&part, &tile, &area))
                continue;
            // The visible part in the picture's own coordinates. If a tile starts at x 0 and the
            // area at 10, drawing begins at picture column 10 and lands at 10.
            const RECT source{part.left - x, part.top - y, part.right - x, part.bottom - y};
            picture.Draw(dc->GetSafeHdc(), &source, part.left, part.top);
        }
    }
}

// The colour table of a DIB section (palette-based pictures only); empty for any other bitmap.
std::vector<RGBQUAD> ColorTableOf(HBITMAP bitmap)
{
    std::vector<RGBQUAD> colors(kMaxPaletteEntries);
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (dc == nullptr)
        return {};
    // GetDIBColorTable reads the bitmap selected into the DC, so it must be selected first; the
    // old object goes back before the DC is deleted.
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const UINT n = ::GetDIBColorTable(dc, 0, UINT(colors.size()), colors.data());
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // The count is 0 when the bitmap has no colour table, which leaves the vector empty.
    colors.resize(n);
    return colors;
}

// The old picture is freed first, so a null bitmap simply clears it. The source handle stays with
// the caller.
void LoadPicture(CKQMemBitmap& picture, HBITMAP bitmap)
{
    picture.Free();
    if (bitmap != nullptr && !picture.LoadFromBitmap(bitmap))
        TheLog().Printf("【CODListCtrl::SetHeaderAreaImages】a picture could not be read");
}

}  // namespace

// Puts the title in place of the first %s only and turns %% into a single %. With the title Name,
// "Sort %s, 100%%, %s" becomes "Sort Name, 100%, %s". The title is copied without being scanned,
// so percent signs in it stay as they are.
std::string ODLCFormatSortTip(const std::string& format, const std::string& title)
{
    std::string out;
    bool filled = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
        } else if (!filled && format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            out += title;
            filled = true;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// ---- Sort tips ----

void CODListCtrl::SetSortTip(const char* format)
{
    m_strSortTip = format != nullptr ? format : "";
    ApplySortTips();
}

// Header positions and model columns are numbered separately: each header item's lParam holds the
// number used to look up its column in the model.
void CODListCtrl::ApplySortTips()
{
    if (m_wndHeader.m_hWnd == nullptr)
        return;
    for (int index = 0; index < m_wndHeader.GetItemCount(); ++index) {
        HDITEMA hd{};
        hd.mask = HDI_LPARAM;
        ODHDCOLUMN rec;
        const ODLCColumn* column = m_wndHeader.GetItem(index, &hd) ? m_model.GetColumn(int(hd.lParam)) : nullptr;
        // GetColumnInfo fills rec with the current record, so writing it back changes only the
        // tip. Columns without the sort-tip flag keep whatever they have.
        if (column == nullptr || !(column->fmt & ODLCCF_SORTTIP) || !m_wndHeader.GetColumnInfo(index, &rec))
            continue;
        rec.tip = ODLCFormatSortTip(m_strSortTip, column->text);
        m_wndHeader.SetColumnRecord(index, &rec);
    }
}

// ---- Background and header-area pictures ----

BOOL CODListCtrl::SetBkImage(const char* name)
{
    if (name == nullptr)
        return FALSE;
    // Loading as a DIB section keeps the colour table readable for ColorTableOf.
    HANDLE image = ::LoadImage(ODCtrlGetInstanceHandle(), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (image == nullptr) {
        TheLog().Printf("【CODListCtrl::SetBkImage】no bitmap %s", name);
        return FALSE;
    }
    return SetBkImage(static_cast<HBITMAP>(image));
}

// Takes ownership of the bitmap and deletes it whether or not it could be read. Null removes the
// picture and counts as success.
BOOL CODListCtrl::SetBkImage(HBITMAP bitmap)
{
    m_bmpBack.Free();
    m_backColors.clear();
    BOOL ok = TRUE;
    if (bitmap != nullptr) {
        // The colours must be read before the source bitmap is deleted below.
        m_backColors = ColorTableOf(bitmap);
        ok = m_bmpBack.LoadFromBitmap(bitmap);
        if (!ok) {
            TheLog().Printf("【CODListCtrl::SetBkImage】the picture could not be read");
            m_backColors.clear();
        }
        ::DeleteObject(bitmap);
    }
    // Also needed after a removal or failure, so that the previous picture's colours leave the
    // palette.
    RebuildPalette();
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
    return ok;
}

// Replaces all three pictures at once; a null handle clears its place. The caller keeps the
// handles unless deleteSource is set.
void CODListCtrl::SetHeaderAreaImages(BOOL deleteSource, HBITMAP topLeft, HBITMAP left, HBITMAP top)
{
    LoadPicture(m_bmpTopLeft, topLeft);
    LoadPicture(m_bmpLeft, left);
    LoadPicture(m_bmpTop, top);
    if (deleteSource) {
        // One handle may serve more than one place: each is deleted once.
        if (topLeft != nullptr)
            ::DeleteObject(topLeft);
        if (left != nullptr && left != topLeft)
            ::DeleteObject(left);
        if (top != nullptr && top != topLeft && top != left)
            ::DeleteObject(top);
    }
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

void CODListCtrl::DrawBackground(CDC* dc, const RECT& rect, COLORREF colour)
{
    RECT area{};
    // Without a picture, or when rect lies wholly outside the item area, the plain colour is all
    // that is filled.
    if (m_bmpBack.IsEmpty() || !::IntersectRect(&area, &rect, &m_rcClient)) {
        dc->FillSolidRect(&rect, colour);
    } else {
        // Outside the item area (the bands above it) the colour still shows.
        if (!::EqualRect(&area, &rect))
            dc->FillSolidRect(&rect, colour);
        // The grid moves with horizontal scrolling but stays fixed vertically. With the item area
        // at 0, a scroll position of 30 and a picture 100 wide, the first tile starts at -30.
        TilePicture(dc, m_bmpBack, area, m_rcClient.left - GetScrollPosition(SB_HORZ), m_rcClient.top);
    }
    // Comes last because the background fill would otherwise cover these pictures.
    DrawHeaderAreaImages(dc);
}

// The left picture repeats downwards in a strip one picture wide, and the top one repeats across
// in a strip one picture high. The corner is drawn once, after both, so it covers the place where
// they meet. A picture that is not loaded is skipped by TilePicture.
void CODListCtrl::DrawHeaderAreaImages(CDC* dc)
{
    RECT client{};
    GetClientRect(&client);
    const int below = m_rcHeader.bottom;
    const RECT left{client.left, below, client.left + m_bmpLeft.GetWidth(), client.bottom};
    TilePicture(dc, m_bmpLeft, left, left.left, left.top);
    const RECT top{client.left, below, client.right, below + m_bmpTop.GetHeight()};
    TilePicture(dc, m_bmpTop, top, top.left, top.top);
    const RECT corner{client.left, below, client.left + m_bmpTopLeft.GetWidth(), below + m_bmpTopLeft.GetHeight()};
    TilePicture(dc, m_bmpTopLeft, corner, corner.left, corner.top);
}

// ---- Colour table and palette ----

int CODListCtrl::InsertTableColor(int index, COLORREF colour)
{
    const int at = m_model.InsertTableColor(index, colour);
    // A negative position means nothing was inserted, so the palette is still right.
    if (at >= 0)
        RebuildPalette();
    return at;
}

BOOL CODListCtrl::SetTableColor(int index, COLORREF colour)
{
    if (!m_model.SetTableColor(index, colour))
        return FALSE;
    RebuildPalette();
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
    return TRUE;
}

BOOL CODListCtrl::RemoveTableColor(int index)
{
    if (!m_model.RemoveTableColor(index))
        return FALSE;
    RebuildPalette();
    return TRUE;
}

void CODListCtrl::ClearTableColors()
{
    m_model.ClearTableColors();
    RebuildPalette();
}

// Must run after any change to the table colours or m_backColors, since the palette is a copy of
// both. Table colours go in first and picture colours take the room left: 20 table colours leave
// space for 236 of a picture's 256.
void CODListCtrl::RebuildPalette()
{
    // The old palette must go before CreatePalette can attach a new one; with no colours at all,
    // the control is left without a palette.
    m_palette.DeleteObject();
    std::vector<PALETTEENTRY> entries;
    for (int i = 0; i < m_model.GetTableColorCount() && entries.size() < kMaxPaletteEntries; ++i) {
        const COLORREF c = m_model.GetTableColor(i);
        if (c != COLORREF(0xFFFFFFFF))  // a gap in the table is no colour
            entries.push_back(PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0});
    }
    for (size_t i = 0; i < m_backColors.size() && entries.size() < kMaxPaletteEntries; ++i) {
        const RGBQUAD& q = m_backColors[i];
        entries.push_back(PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
    }
    if (entries.empty())
        return;
    // LOGPALETTE already includes one entry, so the block has room for one more than is used.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
    auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
    // The version number that Windows expects in a LOGPALETTE.
    log->palVersion = 0x300;
    log->palNumEntries = WORD(entries.size());
    std::copy(entries.begin(), entries.end(), log->palPalEntry);
    if (!m_palette.CreatePalette(log))
        TheLog().Printf("【CODListCtrl::RebuildPalette】the palette was not made");
}

LRESULT CODListCtrl::OnQueryNewPalette(WPARAM, LPARAM)
{
    Invalidate(FALSE);
    return Default();
}

LRESULT CODListCtrl::OnPaletteChanged(WPARAM wParam, LPARAM)
{
    const LRESULT result = Default();
    // wParam names the window that caused the change; leaving out this one keeps its own palette
    // change from triggering another repaint.
    if (reinterpret_cast<HWND>(wParam) != m_hWnd)
        Invalidate(FALSE);
    return result;
}
