/*
 * Shows a finished hand in a child window over the table. Show copies the record, lists the
 * winner's fans, places the tile objects and starts the countdown; Render draws all of it into a
 * memory bitmap, which OnPaint copies to the screen. A new theme or place goes through Relayout,
 * which rebuilds the bitmap before drawing again. The button and the end of the countdown both
 * lead to Continue, which notifies the parent and stops the timer. Advert pages are opened by a
 * worker thread, which is joined before another starts and before its pane is destroyed.
 */
#include "client/windows/ResultWnd.h"

#include "client/app/Notices.h"
#include "client/game/ClientTile.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "client/windows/TableWindowArt.h"
#include "host/afx/PaintDC.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/gdiplus/gdiplus.h"
#include "host/user/cursor.h"
#include "host/user/painting.h"
#include "host/user/winuser.h"
#include "platform/controls/AdvertPages.h"
#include "platform/controls/KQAdCtrl.h"
#include "platform/log/LogFile.h"
#include "rules/WinCheckResult.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr char kBackImage[] = "ResultWnd.bmp";
constexpr char kButtonImage[] = "ResultWndBtnStart.bmp";
constexpr char kHeaderImage[] = "ResultDefault.bmp";
constexpr char kDigitImage[] = "timernumber.bmp";
// Number of the title picture for a hand without a top scorer; RenderTitle uses 0 to 2 when there
// is one.
constexpr int kDrawTitle = 3;
constexpr UINT kFanValueText = 13103;
constexpr UINT kFanNameText = 13266;
constexpr COLORREF kKey = RGB(0xFF, 0x00, 0xFF);
constexpr int kShapeBand = 20;
constexpr COLORREF kGold = RGB(0xFF, 0xD8, 0x00);
constexpr COLORREF kFanValueColour = RGB(0xFF, 0xBF, 0x00);
constexpr COLORREF kNameColours[3] = {RGB(0xF6, 0xC2, 0xFB), RGB(0x84, 0xCB, 0xE1), RGB(0xC0, 0xE6, 0xAB)};
constexpr COLORREF kFanColours[3] = {RGB(0xAC, 0x6C, 0xCB), RGB(0x45, 0xA8, 0xD4), RGB(0x78, 0xAC, 0x5F)};
constexpr char kDefaultAdvertPage[] = "about:blank";
// The fans' columns start at the rows' left edge; a value takes kFanValueWidth pixels ("88番"), and
// kFanGap pixels part a name from its value and the right column from the total.
constexpr int kFanLeft = 20;
constexpr int kFanValueWidth = 56;
constexpr int kFanGap = 5;
constexpr int kFanRowHeight = 24;
constexpr int kDigitWidth = 13;
constexpr int kDigitHeight = 23;

// ListFans copies sizeof(WinCheckResult) bytes out of a block; a larger structure would make it
// read past the block's end.
static_assert(kResultBlockSize >= sizeof(WinCheckResult), "a win block holds the judge's result");

CTheme* Theme()
{
    return TheTableEnv().theme;
}

std::string FormatNumber(UINT id, const char* fallback, int n)
{
    // The loaded string serves as the format itself, so it must take exactly one int. The fallback
    // steps in when the resource is missing.
    CString format;
    format.LoadString(id);
    CString text;
    text.Format(format.IsEmpty() ? fallback : LPCSTR(format), n);
    return LPCSTR(text);
}

std::string FanName(int id)
{
    CString text;
    // The names lie in a row of string ids: fan 5 is read from 13271. A fan without a string shows
    // its number.
    text.LoadString(kFanNameText + UINT(id));
    if (text.IsEmpty())
        text.Format("%d", id);
    return LPCSTR(text);
}

// The window's shape: the picture's rectangle less every key-coloured pixel that lies within band
// pixels of one of its four edges (bounds inclusive); null when the picture cannot be read.
HRGN EdgeBandRegion(HBITMAP bitmap, int band, COLORREF key)
{
    BITMAP info{};
    if (bitmap == nullptr || !GetObject(bitmap, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return nullptr;
    const int w = info.bmWidth, h = info.bmHeight;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = w;
    // A negative height asks for rows from the top down, so row y of the buffer is also row y of
    // the region.
    format.bmiHeader.biHeight = -h;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(size_t(w) * size_t(h));
    HDC screen = ::GetDC(nullptr);
    const int lines = GetDIBits(screen, bitmap, 0, UINT(h), pixels.data(), &format, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    // With a null result Render leaves the window's present shape alone.
    if (lines != h)
        return nullptr;
    // A 32-bit pixel holds red in the high colour byte while a COLORREF holds it in the low one,
    // so the key is put together anew. RGB(0xFF, 0xD8, 0x00) would become 0xFFD800.
    const DWORD keyPixel = DWORD(GetRValue(key)) << 16 | DWORD(GetGValue(key)) << 8 | DWORD(GetBValue(key));
    // With a width of 500 and a band of 20, columns 0 to 20 and 480 to 499 count as edge;
    // key-coloured pixels further inside stay part of the window.
    auto inBand = [&](int x, int y) { return x <= band || x >= w - band || y <= band || y >= h - band; };
    HRGN region = CreateRectRgn(0, 0, w, h);
    for (int y = 0; y < h; ++y) {
        const DWORD* row = pixels.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w;) {
            if (!inBand(x, y) || (row[x] & 0x00FFFFFF) != keyPixel) {
                ++x;
                continue;
            }
            // One cut for each run of key pixels in the band.
            const int first = x;
            // x stops one past the run, which is the exclusive right edge that CreateRectRgn
            // expects: key pixels 0 to 4 give a rectangle from 0 to 5.
            while (x < w && inBand(x, y) && (row[x] & 0x00FFFFFF) == keyPixel)
                ++x;
            HRGN run = CreateRectRgn(first, y, x, y + 1);
            CombineRgn(region, region, run, RGN_DIFF);
            DeleteObject(run);
        }
    }
    // The caller owns the region until SetWindowRgn accepts it.
    return region;
}

void DrawAligned(HDC dc, const std::string& text, RECT rect, COLORREF colour, UINT align)
{
    SetTextColor(dc, colour);
    DrawText(dc, text.c_str(), int(text.size()), &rect, align | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace

BEGIN_MESSAGE_MAP(CResultWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_NCHITTEST()
    ON_BN_CLICKED(111, OnContinue)
    ON_MESSAGE(CResultWnd::kChoiceMessage, OnChoice)
END_MESSAGE_MAP()

CResultWnd::CResultWnd(CWnd* parent, int* frameState) : m_pParent(parent), m_pFrameState(frameState)
{
    m_fans.reserve(10);
}

CResultWnd::~CResultWnd()
{
    // Destroyed while the object is still a CResultWnd, so that OnDestroy of this class runs and
    // takes down the timer, the worker and the pane.
    if (GetSafeHwnd())
        DestroyWindow();
    // A std::thread that is still joinable when it is destroyed ends the program.
    JoinAdvertWorker();
    for (CMahjongClientTile*& tile : m_pTiles) {
        delete tile;
        tile = nullptr;
    }
    delete m_pWinTile;
    FreeBackBuffer();
}

BOOL CResultWnd::CreateWnd()
{
    // The window starts hidden and one pixel in size; Show gives it its real place. A -1 from
    // OnCreate also ends up in the failure branch below.
    LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    // Clipped by its siblings: the countdown's repaint every second does not draw through the
    // score history or a seat's action bar shown over it.
    if (!CreateEx(0, cls, "", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 1, 1,
                  m_pParent != nullptr ? m_pParent->GetSafeHwnd() : nullptr, nullptr)) {
        TheLog().Printf("【CResultWnd::CreateWnd】the window cannot be made");
        return FALSE;
    }
    return TRUE;
}

BOOL CResultWnd::IsSmallLayout() const
{
    // The :: is needed: without it the method would call itself.
    return ::IsSmallLayout() != 0;
}

bool CResultWnd::MakeBackBuffer()
{
    FreeBackBuffer();
    CTheme* theme = Theme();
    const SIZE size = TableBitmapSize(theme != nullptr ? theme->Bmp(kBackImage) : nullptr);
    HDC screen = ::GetDC(nullptr);
    // The bitmap is made from the screen DC because a new memory DC holds a monochrome one and
    // would pass that format on. At least one pixel each way is asked for, so a missing picture
    // still gives a usable buffer.
    m_hMemDC = CreateCompatibleDC(screen);
    m_hMemBitmap = CreateCompatibleBitmap(screen, std::max(1, int(size.cx)), std::max(1, int(size.cy)));
    ::ReleaseDC(nullptr, screen);
    if (m_hMemDC == nullptr || m_hMemBitmap == nullptr) {
        TheLog().Printf("【CResultWnd::OnCreate】CreateCompatibleBitmap(%d,%d) Error!", int(size.cx), int(size.cy));
        return false;
    }
    // Kept for FreeBackBuffer, which has to select it back.
    m_hOldBitmap = SelectObject(m_hMemDC, m_hMemBitmap);
    return true;
}

void CResultWnd::FreeBackBuffer()
{
    if (m_hMemDC != nullptr) {
        // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
        // in first.
        if (m_hOldBitmap != nullptr)
            SelectObject(m_hMemDC, m_hOldBitmap);
        DeleteDC(m_hMemDC);
    }
    if (m_hMemBitmap != nullptr)
        DeleteObject(m_hMemBitmap);
    // Cleared handles make a second call harmless; OnDestroy and the destructor both come here.
    m_hMemDC = nullptr;
    m_hMemBitmap = nullptr;
    m_hOldBitmap = nullptr;
}

void CResultWnd::PlaceButton()
{
    CTheme* theme = Theme();
    if (theme == nullptr || m_button.GetSafeHwnd() == nullptr)
        return;
    const SIZE window = TableBitmapSize(theme->Bmp(kBackImage));
    const SIZE image = TableBitmapSize(theme->Bmp(kButtonImage));
    // The picture holds four button states side by side. A 400-pixel picture gives a button 100
    // wide, which in a 520-pixel window starts at x 210.
    const int width = image.cx / 4;
    const int x = (window.cx - width) / 2;
    const int y = window.cy - image.cy - (IsSmallLayout() ? 3 : 8);
    m_button.MoveWindow(x, y, width, image.cy, FALSE);
}

int CResultWnd::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1) {
        TheLog().Printf("【CResultWnd::OnCreate】call CWnd::OnCreate() failed");
        return -1;
    }
    // Without a buffer the creation is given up. A missing button or advert pane is tolerated
    // instead, and the code that uses them checks for it.
    if (!MakeBackBuffer())
        return -1;
    CTheme* theme = Theme();
    if (m_button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{0, 0, 1, 1}, this, kContinueButton)) {
        m_button.SetBitmap(theme != nullptr ? theme->Bmp(kButtonImage) : nullptr, 4, 0, 0);
        PlaceButton();
    }
    for (CMahjongClientTile*& tile : m_pTiles)
        tile = new CMahjongClientTile(nullptr);
    m_pWinTile = new CMahjongClientTile(nullptr);
    m_pWinTile->SetView(kResultTileView);
    m_pAdvert = std::make_unique<CKQAdCtrl>();
    const RECT pane = theme != nullptr ? theme->m_resultWnd.rcAdvert : RECT{0, 0, 1, 1};
    // Hidden until there is a page to show: an empty pane would cover the header beneath it.
    if (!m_pAdvert->Create(nullptr, "", WS_CHILD, pane, this, kAdvertPaneId)) {
        TheLog().Printf("【CResultWnd::OnCreate】the advert pane cannot be made");
        m_pAdvert.reset();
    }
    return 0;
}

int CResultWnd::GetTopScorer() const
{
    // A drawn hand and a window without a record both give -1, which the title and the advert take
    // as no winner.
    return m_bHasRecord && Record().HasWinner() ? Record().TopScorer() : -1;
}

int CResultWnd::GetFanTotal() const
{
    int total = 0;
    for (const FanRecord& fan : m_fans)
        total += int(fan.value);
    return total;
}

std::string CResultWnd::GetRowName(int chair) const
{
    return m_names && chair >= 0 && chair < kResultChairs ? m_names(chair, false) : std::string();
}

const CMahjongClientTile* CResultWnd::GetTile(int index) const
{
    // Tiles past the count keep the codes of an earlier hand, so they are not handed out.
    return index >= 0 && index < m_nTileCount ? m_pTiles[index] : nullptr;
}

BOOL CResultWnd::Show(const BYTE* record, size_t length)
{
    if (GetSafeHwnd() == nullptr)
        return FALSE;
    if (record == nullptr) {
        // Hidden, it no longer counts down: its end would ask for the next hand in the player's
        // name after a seat change.
        KillTimer(kCountdownTimer);
        m_bTimerRunning = FALSE;
        ShowWindow(SW_HIDE);
        return TRUE;
    }
    // A short record is refused before anything is touched, so the hand shown so far stays. Of a
    // longer one just the first kResultRecordSize bytes are used.
    if (length < kResultRecordSize) {
        TheLog().Printf("【CResultWnd::Show】result record of %u bytes refused", unsigned(length));
        return FALSE;
    }
    CWnd* main = AfxGetMainWnd();
    if (main != nullptr && main->GetSafeHwnd() && ::IsIconic(main->GetSafeHwnd()))
        main->ShowWindow(SW_SHOWNOACTIVATE);
    // A watcher sees the result but cannot press the button.
    if (m_button.GetSafeHwnd())
        m_button.EnableWindow(TheTableEnv().watcher ? FALSE : TRUE);
    // Copied because painting, theme changes and the advert read the record long after this call.
    std::memcpy(m_record, record, kResultRecordSize);
    m_bHasRecord = true;
    m_nCountdown = kCountdownSeconds;
    // The last hand's fans and tiles are cleared here, since a hand without a top scorer skips
    // both steps that would replace them.
    m_fans.clear();
    m_nTileCount = 0;
    m_pWinTile->SetCode(0);
    if (Record().HasWinner() && Record().TopScorer() >= 0) {
        ListFans();
        LayoutTiles();
    }
    // Setting a timer under the same id restarts it, so the first second is a full one even if the
    // previous countdown was still running.
    SetTimer(kCountdownTimer, 1000, nullptr);
    m_bTimerRunning = TRUE;
    CTheme* theme = Theme();
    const SIZE size = TableBitmapSize(theme != nullptr ? theme->Bmp(kBackImage) : nullptr);
    const POINT at = TablePlace(size);
    // Above the table's buttons, which are older siblings.
    SetWindowPos(&wndTop, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE);
    // Drawn before the window is shown, so that its first paint already has the new hand.
    Render();
    StartAdvert();
    ShowWindow(SW_SHOW);
    // Painted at once, its controls too: until then the table's pixels last drawn here (the
    // parent leaves this area out of its own paint) would be what a window opened over it sees.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return TRUE;
}

void CResultWnd::ListFans()
{
    const int top = Record().TopScorer();
    if (!m_fanLister) {
        TheLog().Printf("【CResultWnd::ListFans】no fan judge to list the winner's fans");
        return;
    }
    WinCheckResult result;
    // Copied into a local structure, which gives the lister properly aligned fields instead of a
    // pointer into the byte record.
    std::memcpy(&result, Record().Block(top).p, sizeof(result));
    m_fanLister(result, m_fans);
    for (FanRecord& fan : m_fans) {
        // Fan 5 has no fixed value here: the block's own word replaces what the lister gave, and
        // GetFanTotal then adds up the replaced value.
        if (fan.id == 5)
            fan.value = Record().Block(top).FanFiveValue();
    }
}

void CResultWnd::LayoutTiles()
{
    CTheme* theme = Theme();
    const int top = Record().TopScorer();
    if (theme == nullptr || top < 0)
        return;
    const ResultBlock block = Record().Block(top);
    const int w = ResultTileStep(*theme);
    const int W = TableBitmapSize(theme->Bmp(kBackImage)).cx;
    // The row sits 6 pixels above the theme's point, and a kong's fourth tile another 6 higher: a
    // point at y 120 gives 114 and 108.
    const int y = theme->m_resultWnd.ptHandTile.y - 6;
    ResultTilePlace places[kResultMaxTiles];
    // LayoutResultTiles writes at most kResultMaxTiles places, which bounds both this array and
    // the index into m_pTiles.
    m_nTileCount = LayoutResultTiles(block, w, ResultTilesLeft(block, w, W), y, places);
    for (int i = 0; i < m_nTileCount; ++i) {
        m_pTiles[i]->SetCode(places[i].code);
        m_pTiles[i]->SetView(places[i].view);
        m_pTiles[i]->SetPos(places[i].x, places[i].y);
    }
    // The winning tile is kept apart from the row; with code 0 RenderTitle does not draw it.
    m_pWinTile->SetCode(block.WinningCode());
    m_pWinTile->SetView(kResultTileView);
    m_pWinTile->SetPos(theme->m_resultWnd.ptWinTile.x, theme->m_resultWnd.ptWinTile.y);
}

void CResultWnd::ApplyTheme()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CTheme* theme = Theme();
    m_button.SetBitmap(theme != nullptr ? theme->Bmp(kButtonImage) : nullptr, 4, 0, 0);
    RECT rect{};
    // The present place is kept, even if the user has dragged the window. GetWindowRect gives
    // screen coordinates while MoveWindow takes the parent's, hence the conversion.
    GetWindowRect(&rect);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&rect);
    Relayout(rect.left, rect.top);
}

POINT CResultWnd::TablePlace(SIZE size) const
{
    RECT table{};
    HWND parent = m_pParent != nullptr ? m_pParent->GetSafeHwnd() : ::GetParent(m_hWnd);
    if (parent != nullptr)
        ::GetClientRect(parent, &table);
    // A table of 1000 by 700 and a window of 520 by 480 give (240, 110).
    return POINT{(table.left + table.right - size.cx) / 2, (table.top + table.bottom - size.cy) / 2};
}

void CResultWnd::PlaceOnTable()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CTheme* theme = Theme();
    // Unlike ApplyTheme, this gives up a dragged place and centres the window again.
    const POINT at = TablePlace(TableBitmapSize(theme != nullptr ? theme->Bmp(kBackImage) : nullptr));
    Relayout(at.x, at.y);
}

void CResultWnd::Relayout(int x, int y)
{
    if (GetSafeHwnd() == nullptr)
        return;
    // The new picture may differ in size, so the buffer is replaced before anything is drawn into
    // it.
    MakeBackBuffer();
    CTheme* theme = Theme();
    const SIZE size = TableBitmapSize(theme != nullptr ? theme->Bmp(kBackImage) : nullptr);
    // What the window uncovers (it may have been dragged away from its place) is drawn again.
    MoveWindow(x, y, size.cx, size.cy, TRUE);
    PlaceButton();
    // Tile steps and points come from the theme and are worked out again; the fans do not depend
    // on it and stay listed.
    if (m_bHasRecord && Record().HasWinner())
        LayoutTiles();
    Render();
    Invalidate(FALSE);
}

void CResultWnd::Render()
{
    CScratchLock scratch;
    CTheme* theme = Theme();
    if (theme == nullptr || m_hMemDC == nullptr)
        return;
    HBITMAP back = theme->Bmp(kBackImage);
    const SIZE size = TableBitmapSize(back);
    theme->Blit(m_hMemDC, 0, 0, size.cx, size.cy, back, 0, 0, SRCCOPY);
    // Once SetWindowRgn succeeds the system owns the region, so it is deleted here only after a
    // failure.
    if (HRGN shape = EdgeBandRegion(back, kShapeBand, kKey); shape != nullptr && SetWindowRgn(shape, TRUE) == 0)
        DeleteObject(shape);
    const bool small = IsSmallLayout();
    HBITMAP header = theme->Bmp(kHeaderImage);
    const SIZE headerSize = TableBitmapSize(header);
    theme->Blit(m_hMemDC, small ? 17 : 36, small ? 36 : 38, std::min<LONG>(466, headerSize.cx),
                std::min<LONG>(59, headerSize.cy), header, 0, 0, SRCCOPY);
    // Before the first record just the background and the header are drawn. The four drawing steps
    // below rely on the checks above: they use the record and the theme without testing them.
    if (!m_bHasRecord)
        return;
    SetBkMode(m_hMemDC, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(m_hMemDC, theme->m_hFont);
    RenderTitle(m_hMemDC);
    RenderRows(m_hMemDC);
    RenderFans(m_hMemDC);
    RenderCountdown(m_hMemDC);
    SelectObject(m_hMemDC, oldFont);
}

void CResultWnd::RenderTitle(HDC dc)
{
    CTheme* theme = Theme();
    int image = kDrawTitle;
    const int top = GetTopScorer();
    if (top >= 0) {
        const DWORD flags = Record().Block(top).WinFlags();
        // Flag 0x20 goes before 0x40: flags 0x60 give picture 1, 0x40 alone gives 2, and neither
        // gives 0.
        image = (flags & 0x20) ? 1 : ((flags & 0x40) ? 2 : 0);
    }
    char name[32];
    std::snprintf(name, sizeof(name), "ResultText%d.png", image);
    if (Gdiplus::Bitmap* title = theme->Png(name)) {
        const RECT& area = theme->m_resultWnd.rcWinMode;
        const int w = int(title->GetWidth());
        // Centred at its own size, whatever the width of rcWinMode; of that rectangle only the top
        // counts.
        const int x = (TableBitmapSize(theme->Bmp(kBackImage)).cx - w) / 2;
        Gdiplus::Graphics(dc).DrawImage(title, x, area.top, w, int(title->GetHeight()));
    }
    for (int i = 0; i < m_nTileCount; ++i)
        m_pTiles[i]->Draw(dc);
    if (top >= 0 && m_pWinTile->GetCode() != 0)
        m_pWinTile->Draw(dc);
}

void CResultWnd::RenderRows(HDC dc)
{
    const bool small = IsSmallLayout();
    const int nameWidth = small ? 116 : 136;
    const int wordWidth = small ? 102 : 116;
    const int secondWidth = small ? 118 : 116;
    const int scoreWidth = small ? 118 : 122;
    const int height = small ? 18 : 19;
    int top = small ? 237 : 238;
    const COLORREF skin = SkinColour(kNameColours);
    // Rows are 23 pixels apart in the small layout and 24 in the other, so they start at 237, 260,
    // 283, 306 or at 238, 262, 286, 310. RenderFans repeats these numbers to begin below them;
    // change both together.
    for (int chair = 0; chair < kResultChairs; ++chair, top += height + 5) {
        const LONG score = Record().HandScore(chair);
        // A winning score turns name, word and score gold, while the second score keeps the
        // theme's colour.
        const COLORREF colour = score > 0 ? kGold : skin;
        int x = 20;
        DrawAligned(dc, GetRowName(chair), {x, top, x + nameWidth, top + height}, colour, DT_CENTER);
        x += nameWidth;
        const char* word = score > 0 ? "胜" : (score == 0 ? "平" : "负");
        DrawAligned(dc, word, {x, top, x + wordWidth, top + height}, colour, DT_CENTER);
        x += wordWidth;
        DrawAligned(dc, std::to_string(Record().SecondScore(chair)), {x, top, x + secondWidth, top + height}, skin,
                    DT_CENTER);
        x += secondWidth;
        DrawAligned(dc, std::to_string(score), {x, top, x + scoreWidth, top + height}, colour, DT_CENTER);
    }
}

void CResultWnd::RenderFans(HDC dc)
{
    const bool small = IsSmallLayout();
    const int step = small ? 25 : 30;
    // Below the players' rows, and in the small layout close enough under them that the fourth row
    // of fans ends above the continue button.
    int top = (small ? 237 : 238) + 4 * ((small ? 18 : 19) + 5) + (small ? 0 : 4);
    // The fans' columns are measured from this rectangle's left edge, so moving the total also
    // changes their width.
    const RECT total = small ? RECT{400, 369, 480, 443} : RECT{457, 420, 501, 443};
    // Two columns side by side left of the total, each a right-aligned name and its value.
    const int column = (total.left - kFanGap - kFanLeft) / 2;
    // In the small layout a column is (400 - 5 - 20) / 2 = 187 wide, which leaves 126 for the
    // name.
    const int nameWidth = column - kFanValueWidth - kFanGap;
    const COLORREF nameColour = SkinColour(kFanColours);
    for (size_t i = 0; i < m_fans.size(); ++i) {
        const int left = kFanLeft + int(i % 2) * column;
        DrawAligned(dc, FanName(int(m_fans[i].id)), {left, top, left + nameWidth, top + kFanRowHeight}, nameColour,
                    DT_RIGHT);
        DrawAligned(dc, FormatNumber(kFanValueText, "%d", int(m_fans[i].value)),
                    {left + nameWidth + kFanGap, top, left + column, top + kFanRowHeight}, kFanValueColour, DT_CENTER);
        // Fans 0 and 1 share a row, 2 and 3 the next; top moves on only after the right-hand one.
        if (i % 2 == 1)
            top += step;
    }
    DrawAligned(dc, FormatNumber(kFanValueText, "%d", GetFanTotal()), total, kFanValueColour, DT_CENTER);
}

void CResultWnd::RenderCountdown(HDC dc)
{
    if (m_nCountdown <= 0)
        return;
    CTheme* theme = Theme();
    HBITMAP digits = theme->Bmp(kDigitImage);
    // There is room for two digits, so larger values show as 99.
    const int value = std::min(m_nCountdown, 99);
    const bool small = IsSmallLayout();
    const int x = small ? 27 : 21;
    const int y = small ? 428 : 459;
    // The picture is a strip of digits 13 pixels wide: 27 takes its parts from x 26 and x 91, and
    // 7 is shown as 07.
    theme->Blit(dc, x, y, kDigitWidth, kDigitHeight, digits, value / 10 * kDigitWidth, 0, SRCCOPY);
    theme->Blit(dc, x + 13, y, kDigitWidth, kDigitHeight, digits, value % 10 * kDigitWidth, 0, SRCCOPY);
}

void CResultWnd::OnPaint()
{
    // Made before any early return, because it is what marks the area as painted; otherwise
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    if (m_hMemDC != nullptr)
        BitBlt(dc.GetSafeHdc(), 0, 0, client.right, client.bottom, m_hMemDC, 0, 0, SRCCOPY);
    // The header again, straight from the theme (the advert pane, a child, keeps its own area).
    CTheme* theme = Theme();
    if (theme == nullptr)
        return;
    HBITMAP header = theme->Bmp(kHeaderImage);
    const SIZE size = TableBitmapSize(header);
    const bool small = IsSmallLayout();
    CScratchLock scratch;
    theme->Blit(dc.GetSafeHdc(), small ? 17 : 36, small ? 36 : 38, std::min<LONG>(466, size.cx),
                std::min<LONG>(59, size.cy), header, 0, 0, SRCCOPY);
}

void CResultWnd::OnTimer(UINT_PTR id)
{
    if (id != kCountdownTimer) {
        CWnd::OnTimer(id);
        return;
    }
    // With one second left, the next tick goes straight to Continue and no 0 is drawn.
    if (--m_nCountdown <= 0) {
        m_nCountdown = 0;
        Continue();
        return;
    }
    Render();
    Invalidate(FALSE);
    // WM_PAINT waits behind other messages; painting at once keeps the seconds even.
    UpdateWindow();
}

LRESULT CResultWnd::OnNcHitTest(CPoint)
{
    // Calling the whole window a caption lets the user drag it by any point. The button is a
    // window of its own and still gets its clicks.
    return HTCAPTION;
}

void CResultWnd::OnContinue()
{
    Continue();
}

void CResultWnd::Continue()
{
    // Posted and not sent, so the parent acts only after this method has finished with the state
    // and the timer.
    if (m_pParent != nullptr && m_pParent->GetSafeHwnd())
        m_pParent->PostMessage(WM_COMMAND, kContinueCommand, 0);
    if (m_pFrameState != nullptr)
        *m_pFrameState = kFrameStateContinued;
    // After a press of the button the countdown must not run out and continue a second time.
    KillTimer(kCountdownTimer);
    m_bTimerRunning = FALSE;
}

LRESULT CResultWnd::OnChoice(WPARAM wParam, LPARAM lParam)
{
    if (!m_choiceSender) {
        TheLog().Printf("【CResultWnd::OnChoice】no connection for the result choice");
        return 0;
    }
    return m_choiceSender(int(wParam), DWORD(lParam));
}

BOOL CResultWnd::SetAdvertRecord(const BYTE* record, size_t length)
{
    if (record == nullptr || length < 8) {
        TheLog().Printf("【CResultWnd::SetAdvertRecord】advert record of %u bytes refused", unsigned(length));
        return FALSE;
    }
    DWORD body = 0;
    std::memcpy(&body, record + 4, sizeof(body));
    // The word at offset 4 counts the bytes after the 8-byte head: a body of 100 makes a record of
    // 108.
    const size_t total = size_t(body) + 8;
    // The body is compared with the capacity first. Where size_t has 32 bits, a huge body would
    // wrap total round to a small number and pass the second test.
    if (body > kAdvertRecordCapacity - 8 || total > length) {
        TheLog().Printf("【CResultWnd::SetAdvertRecord】advert body of %u bytes does not fit", unsigned(body));
        return FALSE;
    }
    std::memcpy(m_advert, record, total);
    m_nAdvertLength = total;
    // A player's first record starts its page even while the window is hidden. Later ones start at
    // once only if it is visible, and otherwise wait in m_advert for the next Show.
    const bool firstForPlayer = !m_bAdvertShownOnce && !TheTableEnv().watcher;
    if ((GetSafeHwnd() && IsWindowVisible()) || firstForPlayer) {
        m_bAdvertShownOnce = true;
        StartAdvert();
    }
    return TRUE;
}

void CResultWnd::StartAdvert()
{
    if (m_nAdvertLength == 0 || m_pAdvert == nullptr)
        return;
    std::string first;
    std::string second;
    const int top = GetTopScorer();
    // The names are fetched here on the calling thread, so the worker needs nothing but the
    // finished page address.
    if (top >= 0 && m_names) {
        first = m_names(top, false);
        second = m_names(top, true);
    }
    std::unique_ptr<AdvertPageRecord> found = GetAdvertPageURL(m_advert, m_nAdvertLength, first.c_str(),
                                                               second.c_str(), nullptr);
    if (!found)
        return;
    // Ends the text within its array whatever the record held, since it is read as a C string
    // next.
    found->szPage[0][sizeof(found->szPage[0]) - 1] = 0;
    std::string page = found->szPage[0][0] != 0 ? found->szPage[0] : kDefaultAdvertPage;
    if (m_pAdvert->GetSafeHwnd() && !m_pAdvert->IsWindowVisible())
        m_pAdvert->ShowWindow(SW_SHOW);
    // One worker at a time: the previous page call is short and is waited for.
    JoinAdvertWorker();
    m_advertWorker = std::thread(&CResultWnd::AdvertWorker, this, std::move(page));
}

void CResultWnd::AdvertWorker(std::string page)
{
    {
        // The lock covers the string alone. Holding it during Navigate would make
        // GetLastAdvertPage wait for the whole page call.
        std::lock_guard<std::mutex> guard(m_advertLock);
        m_lastAdvertPage = page;
    }
    m_pAdvert->Navigate(0, page.c_str(), "", "", 0, 0);
}

std::string CResultWnd::GetLastAdvertPage()
{
    // The return value is copied while the lock is held, so the caller gets a string of its own.
    std::lock_guard<std::mutex> guard(m_advertLock);
    return m_lastAdvertPage;
}

void CResultWnd::JoinAdvertWorker()
{
    // join throws on a thread that never started or was already joined; the test lets this be
    // called at any time. The caller waits here until Navigate returns.
    if (m_advertWorker.joinable())
        m_advertWorker.join();
}

void CResultWnd::OnDestroy()
{
    KillTimer(kCountdownTimer);
    m_bTimerRunning = FALSE;
    // The worker talks to the pane; it ends before the pane goes.
    JoinAdvertWorker();
    if (m_pAdvert != nullptr && m_pAdvert->GetSafeHwnd())
        m_pAdvert->DestroyWindow();
    // A null pane makes later StartAdvert calls return early, so no worker starts after this.
    m_pAdvert.reset();
    FreeBackBuffer();
    CWnd::OnDestroy();
}
