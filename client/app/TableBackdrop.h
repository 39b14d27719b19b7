#pragma once
// The table's backdrop: the felt, the table's centre and the game's name, drawn into the frame's
// back buffer at its size. It is what the frame shows before (and under) the table's own theme.

#include "client/app/GameTheme.h"

class CTableBackdrop : public IGameTheme {
public:
    BOOL Init(HDC backDC, HBITMAP backBitmap, int width, int height) override;
    void ReleaseResources() override;

    // The status line drawn under the name; the backdrop redraws itself when it changes.
    void SetStatusText(LPCSTR text);
    BOOL IsReady() const { return m_hBackBuffer != nullptr; }

private:
    void Draw();

    HDC m_hBackBuffer = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    char m_szStatus[128] = "已进入牌桌，正在等待开局…";
};
