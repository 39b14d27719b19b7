/*
 * Keeps the score history of a match and draws it as a scrolling table, with the winning tiles of
 * the selected hand beside it. The records sit in one vector whose last entry is the running
 * totals; Reset puts that entry there, and the insertion and selection code counts on it. A new
 * hand goes through AddRecord to AddRow, which adds to the totals and then inserts before them.
 * Selecting lays out the tile objects, Render draws everything into a memory bitmap, and OnPaint
 * copies that bitmap to the screen. Sizes, places and pictures come from the current theme.
 */
#include "client/windows/ScoreWnd.h"

#include "client/game/ClientTile.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "client/windows/MemorySurface.h"
#include "client/windows/TableWindowArt.h"
#include "host/afx/PaintDC.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/user/cursor.h"
#include "host/user/painting.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"
#include "uikit/tooltips/ToolTipObjWnd.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kBackImage[] = "ScoreWnd.bmp";
constexpr char kHeaderImage[] = "ScoreDefault.bmp";
constexpr char kOkImage[] = "OKBtn.bmp";
constexpr char kScrollImage[] = "Scrollbar.bmp";
constexpr UINT kTotalsTitle = 13151;
constexpr UINT kHandTitle = 13152;
constexpr UINT kDrawnHandTitle = 13153;
constexpr UINT kTipText = 13206;
constexpr COLORREF kGold = RGB(0xFF, 0xD8, 0x00);
constexpr COLORREF kRowColours[3] = {RGB(0xF6, 0xC2, 0xFB), RGB(0xAB, 0xE4, 0xFE), RGB(0xC0, 0xE6, 0xAB)};
// The selected row: white on a dark shade of the skin's row colour, which reads at 4.5 to 1 or
// more in every skin (the row colours themselves are too light under white).
constexpr COLORREF kHighlightText[3] = {RGB(0xFF, 0xFF, 0xFF), RGB(0xFF, 0xFF, 0xFF), RGB(0xFF, 0xFF, 0xFF)};
constexpr COLORREF kHighlightFill[3] = {RGB(0x6F, 0x3D, 0x77), RGB(0x3D, 0x5D, 0x83), RGB(0x3C, 0x68, 0x2C)};
constexpr COLORREF kKey = RGB(0xFF, 0x00, 0xFF);
// The picture's rounded corners, key-coloured, are cut from the window within this many pixels.
constexpr int kShapeCorner = 20;
// The scroll bar stands this far right of the table's left edge; clicks right of it miss the rows.
constexpr int kScrollBarLeft = 475;
// Both edges are offsets from the list's left, which makes the bar 492 - 475 = 17 pixels wide
// whatever the theme.
constexpr int kScrollBarRight = 492;
constexpr int kScrollBarHeight = 113;

// Asked anew at each use, so a theme change needs no pointer updated here. It may be null, and
// callers have to allow for that.
CTheme* Theme()
{
    return TheTableEnv().theme;
}

// The fallback stands in when the string table gives nothing for the id. The result is a copy,
// made before the local CString and its buffer go.
std::string LoadText(UINT id, const char* fallback)
{
    CString text;
    text.LoadString(id);
    return text.IsEmpty() ? fallback : LPCSTR(text);
}

// The loaded text serves as the format itself, so a translated string must keep exactly one
// integer placeholder. With the fallback "第%d盘", n = 3 gives "第3盘".
std::string FormatText(UINT id, const char* fallback, int n)
{
    CString text;
    text.Format(LoadText(id, fallback).c_str(), n);
    return LPCSTR(text);
}

void SetTitle(ScoreRecord& record, const std::string& title)
{
    // One byte is held back and the field is zeroed first, so even a title that fills the field
    // ends in a zero.
    const std::string cut = GbkCut(title, sizeof(record.szTitle) - 1);
    std::memset(record.szTitle, 0, sizeof(record.szTitle));
    std::memcpy(record.szTitle, cut.data(), cut.size());
}

}  // namespace

// OnOk is bound to the literal 137, while OnCreate makes the button with kOkButton; the two must
// stay equal or clicks go nowhere.
BEGIN_MESSAGE_MAP(CScoreWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_WM_NCHITTEST()
    ON_WM_LBUTTONDOWN()
    ON_BN_CLICKED(137, OnOk)
    ON_MESSAGE(CSkinScrollBar::kPositionMessage, OnScroll)
    ON_MESSAGE(CScoreWnd::kTipMessage, OnTipText)
END_MESSAGE_MAP()

CScoreWnd::CScoreWnd(CWnd* parent, CToolTipObjWnd* tips) : m_pParent(parent), m_pTips(tips)
{
    // Room for nine records up front, not a limit: the vector grows past it.
    m_records.reserve(9);
    // The tile objects live as long as the window and are reused for each selection; m_nTileCount
    // tells how many of them currently mean something.
    for (CMahjongClientTile*& tile : m_pTiles)
        tile = new CMahjongClientTile(nullptr);
    Reset();
}

CScoreWnd::~CScoreWnd()
{
    // Destroyed here, while the object is still a CScoreWnd, so that OnDestroy runs with its
    // members alive; in the base destructor it would be too late.
    if (GetSafeHwnd())
        DestroyWindow();
    for (CMahjongClientTile*& tile : m_pTiles) {
        delete tile;
        tile = nullptr;
    }
    if (m_hHighlight != nullptr)
        DeleteObject(m_hHighlight);
}

// Makes a hidden one-pixel child; OnCreate then gives it the size of the theme's picture, and Show
// makes it visible.
BOOL CScoreWnd::CreateWnd()
{
    // No double-click style: quick clicks on two rows stay two selections.
    LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    // Clipped by its siblings: a new hand added beneath the result window does not draw through it.
    if (!CreateEx(0, cls, "", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 1, 1,
                  m_pParent != nullptr ? m_pParent->GetSafeHwnd() : nullptr, nullptr)) {
        TheLog().Printf("【CScoreWnd::CreateWnd】the window cannot be made");
        return FALSE;
    }
    return TRUE;
}

// The result is positive even with a missing or zero theme value, because RecordAt divides by it.
int CScoreWnd::RowHeight() const
{
    const CTheme* theme = Theme();
    const int h = theme != nullptr ? theme->m_scoreWnd.nRowHeight : 16;
    return h > 0 ? h : 16;
}

int CScoreWnd::MaxRows() const
{
    const CTheme* theme = Theme();
    const int rows = theme != nullptr ? theme->m_scoreWnd.nMaxRow : 5;
    return rows > 0 ? rows : 5;
}

POINT CScoreWnd::ListOrigin() const
{
    const CTheme* theme = Theme();
    return theme != nullptr ? theme->m_scoreWnd.ptList : POINT{0, 0};
}

// Counts the totals as a row. With 8 records, top row 3 and room for 5, it is min(8 - 3, 5) = 5;
// with 3 records and top row 0 it is 3.
int CScoreWnd::VisibleRows() const
{
    return std::min(GetRecordCount() - m_nTopRow, MaxRows());
}

// Also called by the constructor, before there is a window, hence the handle checks here and in
// Refresh.
void CScoreWnd::Reset()
{
    m_records.clear();
    ScoreRecord totals{};
    SetTitle(totals, LoadText(kTotalsTitle, "总计"));
    m_records.push_back(totals);
    m_nTopRow = 0;
    // -1 means no selection; RenderTiles then shows the theme's default picture.
    m_nSelected = -1;
    m_nTileCount = 0;
    if (m_scrollBar.GetSafeHwnd())
        m_scrollBar.ShowWindow(SW_HIDE);
    Refresh();
}

// A block marks a won hand and must hold at least sizeof(record.block) readable bytes. With a
// block n counts from zero, so n = 0 is titled hand 1.
void CScoreWnd::AddRecord(int n, const BYTE* block, const LONG* scores, int count)
{
    ScoreRecord record{};
    if (block != nullptr) {
        std::memcpy(record.block, block, sizeof(record.block));
        // The wildcard is stored with the hand when it is added, not looked up when the hand is
        // shown; without a source it is 0.
        record.dwWildcard = m_wildcard ? m_wildcard() : 0;
        SetTitle(record, FormatText(kHandTitle, "第%d盘", n + 1));
    } else if (n == 1) {
        SetTitle(record, FormatText(kHandTitle, "第%d盘", n));
    } else {
        SetTitle(record, FormatText(kDrawnHandTitle, "流局%d", n));
    }
    // The count is held to the columns that exist. Chairs without a score, or all of them when
    // scores is null, stay at 0.
    const int players = std::clamp(count, 0, kScorePlayers);
    for (int i = 0; i < players && scores != nullptr; ++i)
        record.nScore[i] = scores[i];
    AddRow(record);
}

void CScoreWnd::AddRow(const ScoreRecord& row)
{
    ScoreRecord record = row;
    record.szTitle[sizeof(record.szTitle) - 1] = '\0';  // a title from outside may lack its zero
    // Rows come from the server: the totals stop at the ends of their range instead of wrapping.
    for (int i = 0; i < kScorePlayers; ++i) {
        // Added in 64 bits, since the sum could overflow a LONG before the clamp saw it:
        // 2147483000 + 1000 is stored as 2147483647.
        const long long sum = (long long)Totals().nScore[i] + record.nScore[i];
        Totals().nScore[i] = LONG(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
    }
    // The totals stay selected as the new hand goes in before them: the selection names the
    // record, not the row it stood in.
    const bool totalsSelected = m_nSelected == GetRecordCount() - 1;
    // Hands before the totals keep their index, so a selected hand stays selected without further
    // work.
    m_records.insert(m_records.end() - 1, record);
    if (totalsSelected)
        Select(GetRecordCount() - 1);
    const int total = GetRecordCount();
    const int rows = MaxRows();
    if (total > rows) {
        if (m_scrollBar.GetSafeHwnd()) {
            m_scrollBar.SetScrollSize(rows, total);
            m_scrollBar.ShowWindow(SW_SHOW);
        }
        // Scrolls down until the totals stand in the bottom row. With 7 records, 5 rows and top
        // row 0, 7 - 0 > 5 sets the top row to 2, showing records 2 to 6.
        if (total - m_nTopRow > rows) {
            m_nTopRow = total - rows;
            if (m_scrollBar.GetSafeHwnd())
                m_scrollBar.SetScrollPos(m_nTopRow, TRUE);
        }
    }
    // A hidden window is left with an old buffer here; Show renders again before it appears.
    if (GetSafeHwnd() && IsWindowVisible())
        Refresh();
}

// Redraws the memory bitmap first, then asks for a paint. No erase is wanted, as OnPaint covers
// the client area from the bitmap.
void CScoreWnd::Refresh()
{
    if (GetSafeHwnd() == nullptr)
        return;
    Render();
    Invalidate(FALSE);
}

void CScoreWnd::Show()
{
    if (GetSafeHwnd() == nullptr || IsWindowVisible())
        return;
    // A child shown under a hidden parent would be marked visible and pop up together with the
    // parent later.
    if (m_pParent != nullptr && m_pParent->GetSafeHwnd() && !m_pParent->IsWindowVisible())
        return;
    m_nTileCount = 0;
    // The last record is the totals, so the newest hand is two from the end: with 4 records, index
    // 2. With the totals alone there is no hand to select.
    if (GetRecordCount() > 1)
        Select(GetRecordCount() - 2);
    Render();
    CenterWindow(m_pParent);
    // A new child lies under its older siblings: raised, the history takes the clicks over the
    // table's buttons.
    SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(SW_SHOW);
    // Painted at once with its scroll bar: the parent leaves this area out of its own paint, so
    // until then the table's last pixels here would stand for it.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CScoreWnd::ApplyTheme()
{
    CTheme* theme = Theme();
    if (GetSafeHwnd() == nullptr || theme == nullptr)
        return;
    CSkinScrollBar::SetSkinImage(theme->Bmp(kScrollImage));
    m_button.SetBitmap(theme->Bmp(kOkImage), 4, 0, 0);
    // The new set's pictures may have other sizes: buffer, window, shape and children follow.
    const SIZE size = TableBitmapSize(theme->Bmp(kBackImage));
    // The buffer is kept at one pixel or more each way, since a missing picture may give a size of
    // zero.
    FitBackBuffer(m_hMemDC, &m_hMemBitmap, &m_hOldBitmap, std::max(1, int(size.cx)), std::max(1, int(size.cy)),
                  "CScoreWnd::ApplyTheme");
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    Shape();
    PlaceChildren();
    if (IsWindowVisible())
        CenterWindow(m_pParent);
    // Tile spacing and the centre point come from the theme, so the selected hand has to be laid
    // out again before it is rendered.
    LayoutSelectedTiles();
    Render();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// Without a theme or a back picture the window keeps the shape it has.
void CScoreWnd::Shape()
{
    CTheme* theme = Theme();
    if (theme != nullptr && theme->Bmp(kBackImage) != nullptr)
        theme->SetWindowRgnFromBitmap(GetSafeHwnd(), theme->Bmp(kBackImage), kShapeCorner, kKey);
}

RECT CScoreWnd::ScrollBarRect() const
{
    const POINT list = ListOrigin();
    return {list.x + kScrollBarLeft, list.y, list.x + kScrollBarRight, list.y + kScrollBarHeight};
}

// The button picture holds four faces side by side, matching the 4 given to SetBitmap, so one face
// is a quarter of its width. The button is centred 2 pixels above the bottom edge: a 500 by 300
// window and a 240 by 24 picture give left 220, right 280, top 274, bottom 298.
RECT CScoreWnd::OkButtonRect() const
{
    CTheme* theme = Theme();
    const SIZE size = TableBitmapSize(theme != nullptr ? theme->Bmp(kBackImage) : nullptr);
    const SIZE okSize = TableBitmapSize(theme != nullptr ? theme->Bmp(kOkImage) : nullptr);
    const int okWidth = okSize.cx / 4;
    return {(size.cx - okWidth) / 2, size.cy - okSize.cy - 2, (size.cx + okWidth) / 2, size.cy - 2};
}

void CScoreWnd::PlaceChildren()
{
    if (m_scrollBar.GetSafeHwnd()) {
        const RECT bar = ScrollBarRect();
        m_scrollBar.SetWindowPos(nullptr, bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top,
                                 SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (m_button.GetSafeHwnd()) {
        const RECT ok = OkButtonRect();
        // Only moved; its size is left alone.
        m_button.SetWindowPos(nullptr, ok.left, ok.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The header cells hang on the list origin, which a new theme may shift, so the tip areas are
    // registered again.
    RegisterTips();
}

// Covers one name cell per chair, a row high, just above the list. The chair number is the tool
// id, which OnTipText reads back to find the name.
void CScoreWnd::RegisterTips()
{
    const POINT list = ListOrigin();
    for (int chair = 0; chair < kScorePlayers && m_pTips != nullptr; ++chair) {
        const int left = list.x + kFirstColumn + chair * kNameColumn;
        const RECT cell = {left, list.y - RowHeight(), left + kNameColumn, list.y};
        m_pTips->AddToolRect(GetSafeHwnd(), chair, cell, "", GetSafeHwnd());
    }
}

std::string CScoreWnd::Name(int chair) const
{
    return m_names ? m_names(chair) : std::string();
}

// Lengths are in bytes. Up to 12 pass unchanged; a longer name is cut to 9 and gets three dots,
// which makes 12 at most.
std::string CScoreWnd::HeaderName(const std::string& name)
{
    if (name.size() <= 12)
        return name;
    return GbkCut(name, 9) + "...";
}

// The string resource is the format and must take exactly one string, the player's name.
std::string CScoreWnd::TipText(int chair) const
{
    CString text;
    text.Format(LoadText(kTipText, "%s").c_str(), Name(chair).c_str());
    return GbkCut(LPCSTR(text), kTipCapacity);
}

// Turns a client point into a record index, or -1. With the list at y = 40, rows of 16 and top row
// 3, a click at y = 75 gives 35 / 16 = row 2, record 5.
int CScoreWnd::RecordAt(int x, int y) const
{
    const POINT list = ListOrigin();
    const int dx = x - list.x;
    const int dy = y - list.y;
    // Clicks left or above the table, right of the scroll bar's edge or below the visible rows
    // select nothing (a negative offset would divide to row 0).
    if (dx < 0 || dx > kScrollBarLeft || dy < 0)
        return -1;
    const int row = dy / RowHeight();
    if (row >= MaxRows())
        return -1;
    const int index = row + m_nTopRow;
    // With fewer records than rows, the space under the last one is empty and selects nothing.
    return index < GetRecordCount() ? index : -1;
}

// Objects past the count may still hold tiles of an earlier selection, so they are not handed out.
const CMahjongClientTile* CScoreWnd::GetTile(int index) const
{
    return index >= 0 && index < m_nTileCount ? m_pTiles[index] : nullptr;
}

// Changes the selection and its tiles but draws nothing; the caller has to render afterwards. -1
// clears the selection.
void CScoreWnd::Select(int index)
{
    m_nSelected = index;
    LayoutSelectedTiles();
}

void CScoreWnd::LayoutSelectedTiles()
{
    // Zeroed first, so that each early return below leaves no tiles of the previous selection to
    // be drawn.
    m_nTileCount = 0;
    CTheme* theme = Theme();
    if (theme == nullptr || m_nSelected < 0 || m_nSelected >= GetRecordCount())
        return;
    const ResultBlock block{m_records[size_t(m_nSelected)].block};
    if (!block.HasTiles())
        return;
    const int w = ResultTileStep(*theme);
    const POINT centre = theme->m_scoreWnd.ptTile;
    ResultTilePlace places[kResultMaxTiles];
    // The theme gives the middle of the row of tiles: a centre of 250 and a width of 400 start it
    // at 50.
    const int left = centre.x - ResultTilesWidth(block, w) / 2;
    m_nTileCount = LayoutResultTiles(block, w, left, centre.y, places);
    for (int i = 0; i < m_nTileCount; ++i) {
        m_pTiles[i]->SetCode(places[i].code);
        m_pTiles[i]->SetView(places[i].view);
        m_pTiles[i]->SetPos(places[i].x, places[i].y);
    }
}

int CScoreWnd::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1) {
        TheLog().Printf("【CScoreWnd::OnCreate】call CWnd::OnCreate() failed");
        // Returning -1 makes the creation fail, which CreateWnd reports as FALSE.
        return -1;
    }
    CTheme* theme = Theme();
    const SIZE size = TableBitmapSize(theme != nullptr ? theme->Bmp(kBackImage) : nullptr);
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    CenterWindow(m_pParent);
    HDC screen = ::GetDC(nullptr);
    m_hMemDC = CreateCompatibleDC(screen);
    // Made to match the screen: a new memory DC holds a one-colour bitmap, and one made to match
    // it would be monochrome too.
    m_hMemBitmap = CreateCompatibleBitmap(screen, std::max(1, int(size.cx)), std::max(1, int(size.cy)));
    ::ReleaseDC(nullptr, screen);
    if (m_hMemDC == nullptr || m_hMemBitmap == nullptr)
        TheLog().Printf("【CScoreWnd::OnCreate】CreateCompatibleBitmap(%d,%d) Error!", int(size.cx), int(size.cy));
    else
        m_hOldBitmap = SelectObject(m_hMemDC, m_hMemBitmap);
    Shape();
    // The game's scroll bars draw from the theme's cells; the theme outlives this window.
    if (theme != nullptr)
        CSkinScrollBar::SetSkinImage(theme->Bmp(kScrollImage));
    // Starts hidden; AddRow shows it once the records outnumber the rows.
    if (m_scrollBar.Create(this, ScrollBarRect(), kScrollBarId))
        m_scrollBar.ShowWindow(SW_HIDE);
    if (m_button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, OkButtonRect(), this, kOkButton))
        m_button.SetBitmap(theme != nullptr ? theme->Bmp(kOkImage) : nullptr, 4, 0, 0);
    RegisterTips();
    Render();
    return 0;
}

// Redraws the whole buffer, background first because it covers what was there. The helpers called
// below use the theme without checking it, so they rely on the test made here.
void CScoreWnd::Render()
{
    CScratchLock scratch;
    CTheme* theme = Theme();
    if (theme == nullptr || m_hMemDC == nullptr)
        return;
    HBITMAP back = theme->Bmp(kBackImage);
    const SIZE size = TableBitmapSize(back);
    theme->Blit(m_hMemDC, 0, 0, size.cx, size.cy, back, 0, 0, SRCCOPY);
    SetBkMode(m_hMemDC, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(m_hMemDC, theme->m_hFont);
    RenderRows(m_hMemDC);
    RenderHeader(m_hMemDC);
    RenderTiles(m_hMemDC);
    // The font belongs to the theme, so the buffer's DC must not go on holding it after drawing.
    SelectObject(m_hMemDC, oldFont);
}

void CScoreWnd::RenderRows(HDC dc)
{
    const POINT list = ListOrigin();
    const int h = RowHeight();
    const int colWidth = Theme()->m_scoreWnd.nColWidth > 0 ? Theme()->m_scoreWnd.nColWidth : 80;
    const int rows = VisibleRows();
    const COLORREF fill = SkinColour(kHighlightFill);
    // The brush is kept between draws and remade when the skin's fill colour differs from the one
    // it was made with.
    if (m_hHighlight == nullptr || m_crHighlight != fill) {
        if (m_hHighlight != nullptr)
            DeleteObject(m_hHighlight);
        m_hHighlight = CreateSolidBrush(fill);
        m_crHighlight = fill;
    }
    for (int row = 0; row < rows; ++row) {
        const int index = m_nTopRow + row;
        const ScoreRecord& record = m_records[size_t(index)];
        const int top = list.y + row * h;
        COLORREF colour = row == rows - 1 ? kGold : SkinColour(kRowColours);
        // The band goes down before the text, and its text colour replaces the one chosen above,
        // gold included.
        if (index == m_nSelected) {
            const RECT band = {list.x, top, list.x + kHighlightWidth, top + h};
            FillRect(dc, &band, m_hHighlight);
            colour = SkinColour(kHighlightText);
        }
        DrawCentred(dc, record.szTitle, {list.x, top, list.x + kFirstColumn, top + h}, colour);
        for (int p = 0; p < kScorePlayers; ++p) {
            const int left = list.x + kFirstColumn + p * colWidth;
            DrawCentred(dc, std::to_string(record.nScore[p]), {left, top, left + colWidth, top + h}, colour);
        }
    }
}

void CScoreWnd::RenderHeader(HDC dc)
{
    const POINT list = ListOrigin();
    const int h = RowHeight();
    // The header row ends 5 pixels above the first row of the list.
    const int top = list.y - h - 5;
    const COLORREF colour = SkinColour(kRowColours);
    DrawCentred(dc, "盘数", {list.x, top, list.x + kFirstColumn, top + h}, colour);
    for (int p = 0; p < kScorePlayers; ++p) {
        const int left = list.x + kFirstColumn + p * kNameColumn;
        DrawCentred(dc, HeaderName(Name(p)), {left, top, left + kNameColumn, top + h}, colour);
    }
}

void CScoreWnd::RenderTiles(HDC dc)
{
    CTheme* theme = Theme();
    // Covers no selection as well as a selected record without tiles, such as one that had no
    // block.
    if (m_nSelected < 0 || m_nTileCount == 0) {
        HBITMAP header = theme->Bmp(kHeaderImage);
        const SIZE size = TableBitmapSize(header);
        const POINT at = theme->m_scoreWnd.ptDefault;
        theme->Blit(dc, at.x, at.y, size.cx, size.cy, header, 0, 0, SRCCOPY);
        return;
    }
    for (int i = 0; i < m_nTileCount; ++i)
        m_pTiles[i]->Draw(dc);
}

void CScoreWnd::OnPaint()
{
    CPaintDC dc(this);
    // The bar is a window of its own, so its area is cut from the paint to keep the buffer from
    // being copied over it. GetWindowRect gives screen coordinates, which need converting first.
    if (m_scrollBar.GetSafeHwnd() && m_scrollBar.IsWindowVisible()) {
        RECT bar{};
        m_scrollBar.GetWindowRect(&bar);
        ScreenToClient(&bar);
        ExcludeClipRect(dc.GetSafeHdc(), bar.left, bar.top, bar.right, bar.bottom);
    }
    RECT client{};
    GetClientRect(&client);
    if (m_hMemDC != nullptr)
        BitBlt(dc.GetSafeHdc(), 0, 0, client.right, client.bottom, m_hMemDC, 0, 0, SRCCOPY);
}

// The point arrives in screen coordinates. The table area reaches from one row above the list,
// where the names are, down to kTableHeight below its top. A press answered with HTCAPTION is a
// non-client one and does not reach OnLButtonDown.
LRESULT CScoreWnd::OnNcHitTest(CPoint point)
{
    POINT pt = point;
    ScreenToClient(&pt);
    const POINT list = ListOrigin();
    const bool table = pt.x >= list.x && pt.x <= list.x + kHighlightWidth && pt.y >= list.y - RowHeight() &&
                       pt.y <= list.y + kTableHeight;
    // Outside the table the window is dragged; buttons and the bar are windows of their own.
    return table ? HTCLIENT : HTCAPTION;
}

// A click in the table that hits no record gives -1, which clears the selection and brings back
// the default picture. A click on the row already selected redraws nothing.
void CScoreWnd::OnLButtonDown(UINT flags, CPoint point)
{
    const int index = RecordAt(point.x, point.y);
    if (index != m_nSelected) {
        Select(index);
        Refresh();
    }
    CWnd::OnLButtonDown(flags, point);
}

// The window is hidden, not destroyed, so the records remain and AddRow can go on adding to them.
void CScoreWnd::OnOk()
{
    ShowWindow(SW_HIDE);
}

LRESULT CScoreWnd::OnScroll(WPARAM wParam, LPARAM)
{
    // The furthest top row still fills the table: 9 records and 5 rows give 4, which puts the
    // totals in the bottom row. With fewer records than rows it is 0.
    const int last = std::max(0, GetRecordCount() - MaxRows());
    m_nTopRow = std::clamp(int(wParam), 0, last);
    Refresh();
    return 0;
}

// Fills the text of a header tip; 0 tells that the tool is not one of the chairs.
LRESULT CScoreWnd::OnTipText(WPARAM, LPARAM lParam)
{
    auto* tool = reinterpret_cast<ToolObjInfo*>(lParam);
    if (tool == nullptr || tool->nId < 0 || tool->nId >= kScorePlayers)
        return 0;
    // Counts text bytes without the closing zero, which the copy below adds through size() + 1.
    const size_t room = size_t(std::clamp(tool->nTextMax - 1, 0, int(kTipCapacity)));
    // A chair without a name gets an empty text instead of the format wrapped around nothing.
    const std::string text = Name(tool->nId).empty() ? std::string() : GbkCut(TipText(tool->nId), room);
    std::memcpy(tool->szText, text.c_str(), text.size() + 1);
    return 1;
}

void CScoreWnd::OnDestroy()
{
    if (m_hHighlight != nullptr) {
        DeleteObject(m_hHighlight);
        m_hHighlight = nullptr;
    }
    if (m_hMemDC != nullptr) {
        // A bitmap cannot be deleted while it is selected into a DC, so the original one goes back
        // before either is released.
        if (m_hOldBitmap != nullptr)
            SelectObject(m_hMemDC, m_hOldBitmap);
        DeleteDC(m_hMemDC);
        // With the DC null, a later Render or OnPaint draws nothing.
        m_hMemDC = nullptr;
    }
    if (m_hMemBitmap != nullptr) {
        DeleteObject(m_hMemBitmap);
        m_hMemBitmap = nullptr;
    }
    if (m_scrollBar.GetSafeHwnd())
        m_scrollBar.DestroyWindow();
    CTheme* theme = Theme();
    // The skin image is shared by the scroll bars, so it is cleared only if it is still the
    // current theme's picture; an image set by someone else stays. The bitmap itself is not
    // deleted here.
    if (theme != nullptr && CSkinScrollBar::GetSkinImage() == theme->Bmp(kScrollImage))
        CSkinScrollBar::SetSkinImage(nullptr);
    CWnd::OnDestroy();
}
