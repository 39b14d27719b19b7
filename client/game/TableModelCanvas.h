#pragma once
// A canvas that shows a table model: the felt as background, walls and seats as the scene, and
// the tiles in flight as sprites (each drawn by its own sink). Each round holds the table lock.
#include "client/canvas/AnimGdiCanvas.h"

class CTableModel;
class CTheme;

class CTableModelCanvas : public CAnimGdiCanvas {
public:
    CTableModelCanvas(CTableModel* table, CTheme* theme) : m_pTable(table), m_pTheme(theme) {}
    // One render round under the table lock, on the render thread or (stopped) on the caller's;
    // TRUE when it painted. Stop the canvas only without holding the table lock: the thread
    // may be waiting for it.
    BOOL RunRound() override;
    BOOL Round() { return RunRound(); }
    void DrawBackground(HDC dc, const RECT& rect, DWORD arg) override;
    void DrawScene(HDC dc, const RECT& rect, DWORD arg) override;
    void DrawSprite(HDC dc, const RECT& rect, AnimSprite* sprite) override;

private:
    CTableModel* m_pTable;
    CTheme* m_pTheme;
};
