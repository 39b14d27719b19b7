/*
 * Connects the canvas's drawing steps to the table: the felt as background, the table model as
 * scene, and each sprite through its own sink. A whole round runs under the table lock, which
 * PaintTable takes again.
 */
#include "client/game/TableModelCanvas.h"

#include "client/game/TableEnv.h"
#include "client/game/TableModel.h"
#include "client/theme/Theme.h"

BOOL CTableModelCanvas::RunRound()
{
    TheTableLock().Lock();
    const BOOL painted = CAnimGdiCanvas::RunRound();
    TheTableLock().Unlock();
    return painted;
}

void CTableModelCanvas::DrawBackground(HDC dc, const RECT& rect, DWORD /*arg*/)
{
    if (m_pTheme == nullptr)
        return;
    HBITMAP felt = m_pTheme->Bmp("GamePane8.bmp");
    int w = 0, h = 0;
    if (felt == nullptr || !m_pTheme->Images().ImageSize("GamePane8.bmp", &w, &h) || w <= 0 || h <= 0)
        return;
    // Tiling starts at a multiple of the picture size, so partial repaints match: left 250 with
    // width 100 starts at 200.
    for (int y = rect.top - rect.top % h; y < rect.bottom; y += h)
        for (int x = rect.left - rect.left % w; x < rect.right; x += w)
            m_pTheme->Blit(dc, x, y, w, h, felt, 0, 0, SRCCOPY);
}

void CTableModelCanvas::DrawScene(HDC dc, const RECT& /*rect*/, DWORD /*arg*/)
{
    if (m_pTable != nullptr)
        m_pTable->PaintTable(dc);
}

void CTableModelCanvas::DrawSprite(HDC dc, const RECT& /*rect*/, AnimSprite* sprite)
{
    if (sprite != nullptr && sprite->pSink != nullptr)
        sprite->pSink->OnAnimDraw(dc, sprite);
}
