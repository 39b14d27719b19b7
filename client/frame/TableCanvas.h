#pragma once
// CTableCanvas: the main frame's back buffer. The GDI canvas specialised for the table: it owns the
// table's sprite list, starts the render thread when it is initialised and paints, per layer, the
// table's skinned frame with the ready information, the status line and the tip text (background),
// the game's players, wall and claim options (scene) and each sprite through its own sink.
//
// The drawing operations run on the render thread under the canvas's lock; SetText and ClearText
// run on the UI thread and only write the text and its flag, which the next frame picks up.

#include "client/canvas/AnimGdiCanvas.h"
#include "client/canvas/AnimSpriteList.h"

#include <atomic>
#include <mutex>
#include <string>

class CTheme;

// The numbers of the ready information: the game's rule record as the panel shows it.
struct TableReadyInfo {
    int nRule1 = 0;    // the two numbers of the first line
    int nRule2 = 0;
    int nRule3 = 0;    // the number of the third line
    DWORD dwFlags = 0; // rule flags: bit 8 picks the second line, bit 4 the fourth
};

// What the canvas asks of the frame that owns it. Called on the render thread, inside a round.
class ITableCanvasOwner {
public:
    virtual ~ITableCanvasOwner() = default;
    // Whether the server has set up a game at the table: until then only the frame is drawn.
    virtual bool HasGame() const = 0;
    // The status line's text and the setting that picks its colour.
    virtual std::string StatusLine() const = 0;
    virtual int SkinBack() const = 0;
    // The game's own part of the background: wall frames and table marks.
    virtual void PaintGameBackground(HDC dc) = 0;
    // The ready information to show; false when none is shown (a spectator, a seat already ready).
    virtual bool GetReadyInfo(TableReadyInfo* info) const = 0;
    // The scene: players, wall and picked tile, the claim options and the ready-hand hint.
    virtual void PaintScene(HDC dc) = 0;
    // A new frame is on show: the windows that copy the table behind them copy it again soon.
    virtual void RefreshAvatarsLater() = 0;
};

// The ready panel's lines: one line height apart, each drawn this far above its nominal line.
constexpr int kReadyLineHeight = 22;
constexpr int kReadyLineLift = 10;
// The four lines of the ready information (strings of the resource module, formatted).
void ReadyInfoLines(const TableReadyInfo& info, std::string lines[4]);

constexpr int kTableTipCount = 30;
constexpr int kTableTipSize = 70;  // bytes per tip row, the terminator included
// The tips in their fixed order.
const char* TableTip(int index);
// One tip chosen by the C random generator seeded with the current second: within one second
// the same tip comes back. buffer takes at least kTableTipSize bytes.
void GetRandomTip(char* buffer, int size);
// The status line's colour for a SkinBack value; false (keep the colour in use) for other values.
bool StatusColourFor(int skinBack, COLORREF* colour);

class CTableCanvas : public CAnimGdiCanvas {
public:
    CTableCanvas();
    ~CTableCanvas() override;

    // The owner and the theme the background is drawn from (either may be null: nothing of it).
    void SetOwner(ITableCanvasOwner* owner) { m_pOwner = owner; }
    void SetTheme(CTheme* theme) { m_pTheme = theme; }

    // Renders the table's sprites every interval milliseconds. Called after Create, so that the
    // render thread never sees the surfaces before they have their size.
    BOOL StartRendering(int interval);
    void Exit() override;

    // One render round under the table lock, so the game's painting sees a consistent table.
    BOOL RunRound() override;
    void GetDirtyRect(RECT* out) override;
    // The overlay (when on) over the finished frame, the buffers' turn, then the avatars' refresh.
    void Flip() override;
    void DrawBackground(HDC dc, const RECT& rect, DWORD arg) override;
    // The owner's scene; whatever its painting throws costs only this frame's scene.
    void DrawScene(HDC dc, const RECT& rect, DWORD arg) override;
    // Each sprite is drawn by its own sink.
    void DrawSprite(HDC dc, const RECT& rect, AnimSprite* sprite) override;

    // A picture laid over every finished frame, magenta see-through; shown only while the
    // no-overlay switch is off. The canvas does not own it.
    void SetOverlay(HBITMAP overlay) { m_hOverlay = overlay; }
    void SetNoOverlay(BOOL noOverlay) { m_bNoOverlay = noOverlay; }

    // At most 255 bytes of the text (never half a character) are kept and shown centred; a text
    // beginning with 'X' shows a random tip instead.
    void SetText(const char* text);
    void ClearText();
    BOOL IsTextShown() const { return m_bShowText; }
    // What the tip area shows now: empty when nothing is shown.
    std::string ShownText() const;
    COLORREF GetStatusColour() const { return m_statusColour; }

    CAnimSpriteList& Sprites() { return m_sprites; }

private:
    void DrawReadyInfo(HDC dc, const TableReadyInfo& info);
    void DrawStatusLine(HDC dc);
    void DrawTipText(HDC dc);
    HFONT TipFont();

    CAnimSpriteList m_sprites;
    ITableCanvasOwner* m_pOwner = nullptr;
    CTheme* m_pTheme = nullptr;
    std::atomic<BOOL> m_bNoOverlay{1};
    std::atomic<HBITMAP> m_hOverlay{nullptr};
    std::atomic<BOOL> m_bShowText{0};
    mutable std::mutex m_textLock;  // guards m_szText
    char m_szText[256] = {};
    HFONT m_hTipFont = nullptr;     // made on first use, render thread only
    COLORREF m_statusColour = RGB(0, 0, 0);  // render thread only: kept between frames
};
