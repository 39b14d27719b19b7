#pragma once
// CTableCanvas: the main frame's back buffer. The GDI canvas specialised for the table: it owns the
// table's sprite list, starts the render thread when it is initialised and paints, per layer, the
// table's skinned frame with the status line and the tip text under the sprites.
//
// The drawing operations run on the render thread under the canvas's lock; SetText and ClearText
// run on the UI thread and only write the text and its flag, which the next frame picks up.

#include "client/canvas/AnimGdiCanvas.h"
#include "client/canvas/AnimSpriteList.h"

#include <atomic>
#include <mutex>
#include <string>

class CTheme;

// What the canvas asks of the frame that owns it. Called on the render thread.
class ITableCanvasOwner {
public:
    virtual ~ITableCanvasOwner() = default;
    // Whether the server has set up a game at the table: until then only the frame is drawn.
    virtual bool HasGame() const = 0;
    // The status line's text and the setting that picks its colour.
    virtual std::string StatusLine() const = 0;
    virtual int SkinBack() const = 0;
};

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

    void GetDirtyRect(RECT* out) override;
    void DrawBackground(HDC dc, const RECT& rect, DWORD arg) override;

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
    void DrawStatusLine(HDC dc);
    void DrawTipText(HDC dc);
    HFONT TipFont();

    CAnimSpriteList m_sprites;
    ITableCanvasOwner* m_pOwner = nullptr;
    CTheme* m_pTheme = nullptr;
    BOOL m_bNoOverlay = 1;
    std::atomic<BOOL> m_bShowText{0};
    mutable std::mutex m_textLock;  // guards m_szText
    char m_szText[256] = {};
    HFONT m_hTipFont = nullptr;     // made on first use, render thread only
    COLORREF m_statusColour = RGB(0, 0, 0);  // render thread only: kept between frames
};
