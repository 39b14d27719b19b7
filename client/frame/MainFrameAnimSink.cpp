// The frame as the receiver of its own sprites' events and drawing (called by the canvas's render
// thread), and as the platform sound object's notifier. What needs the UI thread (handler slots,
// flashing, voices) is posted to it, never done here.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/frame/WinBanner.h"
#include "client/game/MahjongClientObj.h"
#include "client/game/ClientPlayer.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "client/windows/ThemeSoundPhrases.h"
#include "host/gdiplus/gdiplus.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"
#include "rules/MahJongObj.h"

#include <algorithm>
#include <cstring>

namespace {

// Animation ids the frame's sink knows.
constexpr DWORD kAnimDealEnd = 24;
constexpr DWORD kAnimClaimBanner = 42;
constexpr DWORD kAnimCountdown = 51;
constexpr DWORD kAnimCountdownHold = 52;
constexpr DWORD kAnimScene = 54;
constexpr DWORD kAnimWin = 55;
constexpr DWORD kAnimPhrase = 61;
constexpr DWORD kAnimSeat = 71;
// The frame's reading of the sink's events.
constexpr DWORD kFrameAnimStarts = 8;
constexpr DWORD kFrameAnimFrame = 32;
constexpr DWORD kFrameAnimOver = 4;
// The own seat's display position.
constexpr DWORD kOwnPosition = 3;


// A received phrase is written over the theme's first tip picture, in the dark text colour the
// seats' balloons write in: the table beneath has any colour, the tip is light in every theme.
constexpr char kPhraseTip[] = "ThemeSoundTip01.bmp";
constexpr COLORREF kPhraseTextColour = RGB(0x28, 0x28, 0x28);
constexpr COLORREF kTipKey = RGB(0xFF, 0x00, 0xFF);
constexpr int kPhraseMargin = 10;

// The tip picture at (x, y), width wide: its left half (with the tail) and right quarter as they
// are, the quarter between them repeated across the middle, so that corners and tail keep their
// shape at any width.
void DrawPhraseTip(HDC dc, CTheme& theme, int x, int y, int width)
{
    HBITMAP tip = theme.Bmp(kPhraseTip);
    const int w = theme.m_soundWnd.tipWidth, h = theme.m_soundWnd.tipHeight;
    if (tip == nullptr || w < 4 || h < 1)
        return;
    const int left = w / 2, right = w / 4, middle = w - left - right;
    theme.DrawTransparent(dc, x, y, left, h, tip, 0, 0, kTipKey);
    for (int at = left; at < width - right; at += middle)
        theme.DrawTransparent(dc, x + at, y, std::min(middle, width - right - at), h, tip, left, 0, kTipKey);
    theme.DrawTransparent(dc, x + width - right, y, right, h, tip, w - right, 0, kTipKey);
}

// The phrase's text from the voice pack on one line, centred on the tip's body (the picture less
// its lowest sixth, the tail) at the bubble point; the tip is widened to the text. The ini file is
// read per frame because the bubble lives only a few frames.
void DrawPhraseBubble(HDC dc, CTheme& theme, DWORD phraseId, int x, int y)
{
    const CString text = ReadPhraseText(phraseId, 0);
    if (text.IsEmpty())
        return;
    HGDIOBJ oldFont = theme.m_hFont ? ::SelectObject(dc, theme.m_hFont) : nullptr;
    SIZE extent{};
    ::GetTextExtentPoint32(dc, LPCSTR(text), text.GetLength(), &extent);
    const int width = std::max(theme.m_soundWnd.tipWidth, int(extent.cx) + 2 * kPhraseMargin);
    const int height = std::max(theme.m_soundWnd.tipHeight, int(extent.cy));
    DrawPhraseTip(dc, theme, x, y, width);
    RECT body{x, y, x + width, y + height - height / 6};
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = ::SetTextColor(dc, kPhraseTextColour);
    ::DrawText(dc, LPCSTR(text), text.GetLength(), &body, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
    if (oldFont)
        ::SelectObject(dc, oldFont);
}

}  // namespace

void CMainFrame::OnAnimEvent(DWORD event, AnimSprite* sprite)
{
    if (sprite == nullptr)
        return;
    const DWORD id = sprite->nAnimId;
    // The canvas calls with the sprite-list lock held, inside its round under the table lock:
    // taking the table lock here would invert the lock order.
    CMahjongClientPlayer* own = OwnPlayer();
    if (event == kFrameAnimStarts && id == kAnimDealEnd) {
        if (own) {
            own->SortHand();
            own->ArrangeHand(false, true);
            own->AlignHand(true, true);
        }
        m_canvas.PostDirty(ANIM_LAYER_SCENE);
        RouteToHandTilesAfterDeal();
    } else if (event == kFrameAnimStarts && id == kAnimScene) {
        m_canvas.PostDirty(ANIM_LAYER_SCENE);
    } else if (event == kFrameAnimFrame && id == kAnimDealEnd) {
        if (own)
            own->AlignHand(false, false);
        m_canvas.PostDirty(ANIM_LAYER_SCENE);
    } else if (event == kFrameAnimFrame && id == kAnimCountdown) {
        if (sprite->nFrame + 4 > sprite->nFrames && sprite->nUser == 3 && !theApp.m_bWatcher)
            ::PostMessage(m_hWnd, WM_RENDER_REQUEST, kFlashAndCountdownVoice, 0);
    }
    if (event != kFrameAnimOver)
        return;
    m_canvas.PostDirty(ANIM_LAYER_SCENE);
    // The countdown's end is the UI thread's to act on: the clock and timer 4 belong to it.
    if (id == kAnimCountdown && m_bCountdownRunning.exchange(FALSE))
        ::PostMessage(m_hWnd, WM_RENDER_REQUEST, sprite->nUser == kOwnPosition ? kCountdownOverOwn : kCountdownOverOther,
                      LPARAM(sprite->nId));
}

// The deal's last step ends on the render thread, or on the UI thread when the next server
// message finishes it: then the message's own handler (the first turn's offer) routes the mouse
// after it, and that routing must stand. From the render thread the request carries the routing
// count, so that a routing made before the request arrives is not undone by it.
void CMainFrame::RouteToHandTilesAfterDeal()
{
    if (::GetWindowThreadProcessId(m_hWnd, nullptr) == ::GetCurrentThreadId())
        SetMouseHandler(&CMainFrame::OnHandTileMouse, MOUSE_MOVE | MOUSE_LBUTTON_DOWN);
    else
        ::PostMessage(m_hWnd, WM_RENDER_REQUEST, kRouteToHandTiles, LPARAM(m_nMouseRoutes.load()));
}

void CMainFrame::OnAnimDraw(HDC dc, AnimSprite* sprite)
{
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    if (sprite == nullptr || dc == nullptr || theme == nullptr)
        return;
    const int x = int(sprite->nArg0), y = int(sprite->nArg1);
    switch (sprite->nAnimId) {
    case kAnimCountdown:
    case kAnimCountdownHold:
        return;
    case kAnimSeat: {
        if (sprite->nUser >= 3)
            return;
        CAnimImage& image = theme->m_award[sprite->nUser][0];
        const int count = image.GetFrameCount();
        if (count > 0)
            theme->DrawImageFrame(dc, &image, &theme->m_award[sprite->nUser][1],
                                  int((sprite->nFrame + DWORD(count) - 1) % DWORD(count)), x, y);
        return;
    }
    case kAnimClaimBanner:
        if (sprite->nUser >= 1 && sprite->nUser <= 3) {
            if (Gdiplus::Bitmap* image = theme->GetCartoon(int(4 + sprite->nUser))) {
                Gdiplus::Graphics graphics(dc);
                graphics.DrawImage(image, x, y);
            }
        }
        return;
    case kAnimWin:
        // At the kind's theme point for the winner's seat on this screen.
        DrawWinBanner(dc, theme, *sprite, GetDisplayPosition(WinBannerWinner(sprite->nUser)));
        return;
    case kAnimPhrase:
        DrawPhraseBubble(dc, *theme, sprite->nUser, x, y);
        return;
    case kAnimDealEnd:
        // The hand's own tiles show the deal's end and the sort.
        return;
    default:
        DrawStandardSprite(dc, *theme, *sprite);
        return;
    }
}

void CMainFrame::DrawStandardSprite(HDC dc, CTheme& theme, const AnimSprite& sprite)
{
    Gdiplus::Bitmap* strip = theme.GetCartoon(int(sprite.nUser & 0xFF));
    if (dc == nullptr || strip == nullptr || sprite.nFrames < 1)
        return;
    const int width = int(strip->GetWidth() / sprite.nFrames);
    const int height = int(strip->GetHeight());
    if (width < 1 || height < 1)
        return;
    // The hold at the end shows the last frame; nFrame runs up to nFrames.
    const int frame = int(sprite.nFrame < sprite.nFrames ? sprite.nFrame : sprite.nFrames - 1);
    Gdiplus::Graphics graphics(dc);
    graphics.DrawImage(strip, int(sprite.nArg0), int(sprite.nArg1), frame * width, 0, width, height,
                       Gdiplus::UnitPixel);
}

void CMainFrame::Notify(int code, const BYTE* data, DWORD size)
{
    if (data == nullptr)
        return;
    if (code == 1) {
        CBodyReader body(data, size);
        DWORD chair = 0, flags = 0;
        if (!body.U32(0, &chair) || !body.U32(4, &flags) || !(flags & 1))
            return;
        if (m_pGame == nullptr || chair >= DWORD(m_pGame->GetPlayerCount()))
            return;
        const CString text = body.Text(8);
        ShowBalloon(GetDisplayPosition(int(chair)), std::string(LPCSTR(text)), 0);
        return;
    }
    if (code == 2) {
        if (size < 8)
            return;
        ServerMessage header{};
        std::memcpy(&header, data, 8);
        if (header.TotalSize() > size) {
            TheLog().Printf("【CMainFrame::Notify】request 0x%08X longer than its %u bytes; not sent", header.m_dwId,
                            size);
            return;
        }
        FramePtr request = FrameFromBytes(data, size_t(header.TotalSize()));
        if (request)
            SendTableRequest(*request);
    }
}
