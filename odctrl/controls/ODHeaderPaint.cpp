// The header's painting: its background picture (and where that picture comes from), the left
// shadow picture, the items in visual order and the divider lines between them.
#include "odctrl/controls/ODHeaderCtrl.h"

#include "host/afx/PaintDC.h"
#include "host/kernel/resource.h"
#include "odctrl/core/ODDrawSurfaces.h"
#include "platform/log/LogFile.h"
#include "uikit/images/ImageLoaders.h"

namespace {

// A device copy of the bitmap (null for none or when it cannot be read); the caller owns it.
HBITMAP CopyBitmap(HBITMAP source)
{
    BITMAP bm{};
    // Sizes that are not positive are refused as well, so the caller gets null rather than an
    // empty bitmap.
    if (source == nullptr || ::GetObject(source, sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC from = ::CreateCompatibleDC(screen);
    HDC to = ::CreateCompatibleDC(screen);
    // Made from the screen DC, not from the memory DC: a new memory DC holds a monochrome bitmap,
    // and a bitmap compatible with it would lose the colours.
    HBITMAP copy = ::CreateCompatibleBitmap(screen, bm.bmWidth, bm.bmHeight);
    HGDIOBJ oldFrom = ::SelectObject(from, source);
    HGDIOBJ oldTo = ::SelectObject(to, copy);
    ::BitBlt(to, 0, 0, bm.bmWidth, bm.bmHeight, from, 0, 0, SRCCOPY);
    ::SelectObject(from, oldFrom);
    ::SelectObject(to, oldTo);
    ::DeleteDC(from);
    ::DeleteDC(to);
    ::ReleaseDC(nullptr, screen);
    return copy;
}

// The copy, after which the caller's bitmap goes when asked.
HBITMAP TakeBitmap(BOOL deleteSource, HBITMAP source)
{
    // The copy comes first because the source may be deleted next. The source goes even when the
    // copy failed, so a caller that passes TRUE must not use its handle afterwards.
    HBITMAP copy = CopyBitmap(source);
    if (deleteSource && source != nullptr)
        ::DeleteObject(source);
    return copy;
}

}  // namespace

// ---- Pictures ----

BOOL CODHeaderCtrl::SetBkImage(BOOL deleteSource, HBITMAP bitmap, int mode, BOOL repaint)
{
    // The new copy is made before the old picture is deleted, so an unreadable bitmap leaves both
    // picture and mode as they were. A null bitmap is no failure: it removes the picture.
    HBITMAP copy = TakeBitmap(deleteSource, bitmap);
    if (bitmap != nullptr && copy == nullptr) {
        TheLog().Printf("【CODHeaderCtrl::SetBkImage】the bitmap cannot be read; the picture stays");
        return FALSE;
    }
    if (m_hBkImage != nullptr)
        ::DeleteObject(m_hBkImage);
    m_hBkImage = copy;
    m_nBkMode = mode;
    if (repaint && m_hWnd != nullptr)
        Invalidate(FALSE);
    return TRUE;
}

BOOL CODHeaderCtrl::SetBkImageFromResource(UINT id, int mode, BOOL repaint)
{
    // Resource ids are 16 bits wide, so higher bits are masked off: 0x10064 loads id 0x64, which
    // is 100.
    auto bitmap = static_cast<HBITMAP>(
        ::LoadImage(ODCtrlGetInstanceHandle(), MAKEINTRESOURCE(id & 0xFFFF), IMAGE_BITMAP, 0, 0, 0));
    if (bitmap == nullptr) {
        TheLog().Printf("【CODHeaderCtrl::SetBkImageFromResource】no bitmap %u in the library's module", id);
        return FALSE;
    }
    // TRUE hands the loaded bitmap over: SetBkImage keeps its own copy and deletes this one, on
    // failure too.
    return SetBkImage(TRUE, bitmap, mode, repaint);
}

BOOL CODHeaderCtrl::SetBkImageFromModule(UINT id, int mode, LPCSTR type, int typeIndex, WORD language, BOOL repaint)
{
    // An explicit type wins; typeIndex counts only when type is null.
    const char* typeName = type != nullptr ? type : ODCtrlGetResourceTypeName(typeIndex);
    HINSTANCE module = ODCtrlGetInstanceHandle();
    // Without a module the id would be read as a file name.
    if (typeName == nullptr || module == nullptr) {
        TheLog().Printf("【CODHeaderCtrl::SetBkImageFromModule】no module or type for image %u", id);
        return FALSE;
    }
    HBITMAP bitmap = LoadImageBitmap(module, MAKEINTRESOURCE(id & 0xFFFF), typeName, language);
    if (bitmap == nullptr) {
        // A type may be a number packed into the pointer. Printing that with %s would read a bad
        // address, hence the test.
        TheLog().Printf("【CODHeaderCtrl::SetBkImageFromModule】image %u of type %s is missing or damaged", id,
                        IS_INTRESOURCE(typeName) ? "(id)" : typeName);
        return FALSE;
    }
    return SetBkImage(TRUE, bitmap, mode, repaint);
}

BOOL CODHeaderCtrl::SetBkImageFromFile(LPCSTR path, int mode, BOOL repaint)
{
    // A null or empty path goes straight to the failure branch, and the present picture stays.
    HBITMAP bitmap = path != nullptr && *path != '\0' ? LoadImageBitmap(nullptr, path, nullptr, 0) : nullptr;
    if (bitmap == nullptr) {
        TheLog().Printf("【CODHeaderCtrl::SetBkImageFromFile】picture \"%s\" is missing or damaged",
                        path != nullptr ? path : "");
        return FALSE;
    }
    return SetBkImage(TRUE, bitmap, mode, repaint);
}

// Unlike SetBkImage, the old picture goes first and no failure is reported: a null or unreadable
// bitmap leaves the header without a shadow.
void CODHeaderCtrl::SetLeftShadowImage(BOOL deleteSource, HBITMAP bitmap, BOOL repaint)
{
    if (m_hShadow != nullptr)
        ::DeleteObject(m_hShadow);
    m_hShadow = TakeBitmap(deleteSource, bitmap);
    if (repaint && m_hWnd != nullptr)
        Invalidate(FALSE);
}

// ---- Painting ----

BOOL CODHeaderCtrl::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, since OnPaint covers the client area itself. Erasing here
    // as well would flicker.
    return TRUE;
}

void CODHeaderCtrl::OnPaint()
{
    // Declared before the buffer and so destroyed after it: the buffer works on this DC until End.
    CPaintDC paint(this);
    RECT client{};
    GetClientRect(&client);
    CODOffscreenDC buffer;
    buffer.Begin(&paint, client);
    // When no offscreen buffer could be started, the header is drawn straight to the window.
    DrawHeader(buffer.IsActive() ? static_cast<CDC*>(&buffer) : &paint, client);
    buffer.End(TRUE);
}

// Also called by the drag ghost with its own DC and client rectangle, so it must depend on the
// arguments and not on the header window's size.
void CODHeaderCtrl::DrawBackground(CDC* dc, const RECT& rect)
{
    // A single copy covers only its own size: the colour fills the rest.
    if (m_hBkImage == nullptr || m_nBkMode == 1) {
        CBrush brush;
        brush.CreateSolidBrush(m_clrBack);
        dc->FillRect(&rect, &brush);
    }
    if (m_hBkImage != nullptr)
        ODDrawBitmap(dc, &rect, m_hBkImage, m_nBkMode);
}

void CODHeaderCtrl::DrawLeftShadow(CDC* dc, const RECT& client)
{
    BITMAP bm{};
    if (m_hShadow == nullptr || ::GetObject(m_hShadow, sizeof bm, &bm) == 0)
        return;
    // The rectangle takes the picture's own size, so the shadow sits unscaled at the top left.
    RECT rect{client.left, client.top, client.left + bm.bmWidth, client.top + bm.bmHeight};
    ODDrawBitmap(dc, &rect, m_hShadow, 1);
}

void CODHeaderCtrl::DrawHeader(CDC* dc, const RECT& client)
{
    RECT clip{};
    // With nothing to repaint, the font and the item queries are skipped.
    if (dc->GetClipBox(&clip) == NULLREGION || ::IsRectEmpty(&clip))
        return;
    DrawBackground(dc, client);
    DrawLeftShadow(dc, client);
    CFont font;
    font.CreateFontIndirect(&m_font);
    CFont* oldFont = dc->SelectObject(&font);
    dc->SetBkColor(m_clrBack);
    dc->SetTextColor(m_clrText);
    // The loop runs in visual order, but index is the item's own index. After a column has been
    // moved the two differ, and GetItem, the sort column and owner drawing need the index.
    for (int index : GetOrder()) {
        char text[80] = {};
        HDITEMA item{};
        item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE;
        item.pszText = text;
        item.cchTextMax = int(sizeof text);
        RECT rc{};
        // Items beside the clip are skipped. For a clip from 100 to 200, an item ending at 100 or
        // starting at 200 has no pixel in it.
        if (!GetItem(index, &item) || !GetItemRect(index, &rc) || rc.right <= clip.left || rc.left >= clip.right)
            continue;
        if (item.fmt & HDF_OWNERDRAW) {
            // An owner-drawn item gets its full rectangle; the margins are taken off for the
            // built-in drawing alone. Dividers follow in both cases, on top of the content.
            DrawOwnerItem(dc, index, rc);
        } else {
            RECT inner{rc.left + m_nMargin, rc.top, rc.right - m_nMargin, rc.bottom};
            DrawItem(dc, inner, &item, index == m_nSortColumn, m_bSortAscending);
        }
        DrawDividers(dc, rc);
    }
    dc->SelectObject(oldFont);
}

void CODHeaderCtrl::DrawOwnerItem(CDC* dc, int index, const RECT& rect)
{
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_HEADER;
    draw.CtlID = UINT(GetDlgCtrlID());
    draw.itemID = UINT(index);
    draw.itemAction = ODA_DRAWENTIRE;
    draw.hwndItem = m_hWnd;
    // This can be the offscreen buffer's DC, so the drawing code must use it rather than fetch one
    // from the window.
    draw.hDC = dc->GetSafeHdc();
    draw.rcItem = rect;
    DrawItem(&draw);
}

// A dark line one pixel left of the item's right edge and a light one on it; a colour of
// 0xFFFFFFFF leaves its line out.
void CODHeaderCtrl::DrawDividers(CDC* dc, const RECT& item)
{
    const COLORREF colours[2] = {m_clrDividerDark, m_clrDividerLight};
    for (int k = 0; k < 2; ++k) {
        if (colours[k] == 0xFFFFFFFF)
            continue;
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, colours[k]);
        CPen* old = dc->SelectObject(&pen);
        // With right = 100, top = 0 and bottom = 20, the dark line is at x 99 and the light one at
        // x 100, both from y 2 to 17, as LineTo leaves out its end point. The light line falls on
        // the first pixel column past the item.
        dc->MoveTo(item.right - 1 + k, item.top + 2);
        dc->LineTo(item.right - 1 + k, item.bottom - 2);
        // The pen must leave the DC before it is destroyed at the end of this pass.
        dc->SelectObject(old);
    }
}
