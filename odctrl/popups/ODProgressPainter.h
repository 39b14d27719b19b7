#pragma once
// Draws a progress bar as a row of blocks: coloured rectangles (one highlighted block, or a
// highlighted run with a partly lit next block) or cells of a block image. Usable alone and as a
// base of the progress bar, which sets the orientation before each drawing. UI thread only.

#include "odctrl/core/ODSkinImage.h"

class CODProgressPainter {
public:
    enum { BLOCK_EDGE, BLOCK_FACE, BLOCK_EDGE_HI, BLOCK_FACE_HI, BLOCK_COLOR_COUNT };

    CODProgressPainter();
    virtual ~CODProgressPainter() = default;

    // Reads the painter's keys of "ODProgress" into the class values.
    static void LoadPainterSkin();
    static void ResetPainterSkin();
    // Copies the class values into every value the program has not set; loads or drops the block
    // image by the block mode.
    void ApplyPainterSkin(BOOL vertical);

    // Each setter returns the previous value; a colour index outside 0..3 returns -1.
    COLORREF SetBlockColor(COLORREF color, int index);
    COLORREF GetBlockColor(int index) const;
    BOOL SetBlockFill(BOOL fill);
    BOOL GetBlockFill() const { return m_bFill; }
    int SetBlockCount(int count);
    int GetBlockCount() const { return m_nCount; }
    int SetBlockSmooth(int smooth);
    int GetBlockSmooth() const { return m_nSmooth; }
    int SetBlockSpace(int space);
    int GetBlockSpace() const { return m_nSpace; }
    // Mode 1 loads the block image, any other mode empties it.
    int SetBlockMode(int mode);
    int GetBlockMode() const { return m_nMode; }
    void SetVertical(BOOL vertical) { m_bVertical = vertical; }
    void SetReverse(BOOL reverse) { m_bReverse = reverse; }
    CODSkinImage& BlockImage() { return m_imgBlock; }

    // fraction 0..1 of the bar lit. Nothing is drawn where no block fits.
    virtual void Draw(CDC* dc, const RECT* rect, float fraction);
    // The size the blocks fill exactly: the length along the bar rounded down.
    SIZE FitSize(const RECT& rect) const;

protected:
    BOOL UsesBlockImage() const { return m_nMode == 1 && !m_imgBlock.IsEmpty(); }
    void LoadBlockImage(BOOL vertical);

private:
    void DrawImageBlocks(CDC* dc, const RECT& rect, float fraction);
    void DrawColourBlocks(CDC* dc, const RECT& rect, float fraction);
    // The rectangle of block i of the given size and step along rect.
    RECT BlockRect(const RECT& rect, int i, int size, int step) const;
    void DrawBlock(CDC* dc, const RECT& r, COLORREF edge, COLORREF face) const;
    void DrawPartial(CDC* dc, RECT block, int pixels) const;

    COLORREF m_colors[BLOCK_COLOR_COUNT];
    BOOL m_colorSet[BLOCK_COLOR_COUNT] = {};
    BOOL m_bFill = FALSE;
    BOOL m_bFillSet = FALSE;
    int m_nCount = 20;
    BOOL m_bCountSet = FALSE;
    int m_nSmooth = 5;
    BOOL m_bSmoothSet = FALSE;
    int m_nSpace = 1;
    BOOL m_bSpaceSet = FALSE;
    int m_nMode = 0;
    BOOL m_bModeSet = FALSE;
    char m_szBlockImg[128] = {};
    char m_szVertBlockImg[128] = {};
    BOOL m_bBlockImgSet = FALSE;
    BOOL m_bVertBlockImgSet = FALSE;
    BOOL m_bVertical = FALSE;
    BOOL m_bReverse = FALSE;
    CODSkinImage m_imgBlock;
};
