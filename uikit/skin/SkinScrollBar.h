#pragma once
// The scroll bar of the game screens: a child window drawn from one skin image shared by every bar
// into its own back buffer, with two arrows, two page areas and a thumb. Held arrows repeat every
// 250 ms; every position change the user makes is posted to the owner as kPositionMessage with the
// new position. It knows nothing of what it scrolls. UI thread only.
//
// The skin image has 8 columns as wide as an arrow and 3 rows as high as one: columns 0..3 are the
// vertical bar's first arrow, second arrow, thumb and track, columns 4..7 the same for the
// horizontal bar; row 0 normal, row 1 hovered, row 2 pressed.

#include "host/afx/afxwin.h"

class CSkinScrollBar : public CWnd {
public:
    enum BarPart { kNone = 0, kFirstArrow = 1, kPageBefore = 2, kThumb = 3, kPageAfter = 4, kSecondArrow = 5 };
    static constexpr UINT kPositionMessage = WM_USER + 102;
    static constexpr UINT_PTR kRepeatTimer = 1;
    static constexpr UINT kRepeatMs = 250;

    explicit CSkinScrollBar(BOOL vertical = TRUE);
    ~CSkinScrollBar() override;

    // The image every bar draws from (not owned; null: bars are filled plain). UI thread.
    static void SetSkinImage(HBITMAP image);
    static HBITMAP GetSkinImage();

    // A visible child of owner with its back buffer; FALSE without an owner or when a device
    // context or the back buffer cannot be made.
    BOOL Create(CWnd* owner, const RECT& rect, UINT id);
    using CWnd::Create;
    // Both above 0, else ignored; the position returns to 0.
    void SetScrollSize(int page, int total);
    void SetScrollPos(int position, BOOL redraw);
    // minimum and maximum bound the move where non-zero; a negative minimum or one above a given
    // maximum makes the call do nothing. A non-zero delta is posted to the owner.
    void ScrollBy(int delta, BOOL redraw, int minimum = 0, int maximum = 0);
    int GetScrollPos() const { return m_nPos; }

    // Geometry, in client coordinates.
    int PartAt(POINT point) const;
    RECT GetThumbRect() const;
    const RECT& GetFirstArrowRect() const { return m_rcFirst; }
    const RECT& GetSecondArrowRect() const { return m_rcSecond; }
    int GetThumbOffset() const { return m_nThumbOffset; }
    int GetPressedPart() const { return m_nPressed; }
    int GetHoverPart() const { return m_nHover; }
    BOOL IsRepeating() const { return m_bRepeating; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int ArrowLength() const;
    int BarLength() const;
    int TrackLength() const { return BarLength() - 2 * ArrowLength(); }
    int ThumbLength() const { return m_bVertical ? m_nThumbHeight : m_nThumbWidth; }
    int Along(POINT point) const { return m_bVertical ? point.y : point.x; }
    int Limit() const;
    void Layout();
    void PlaceThumb();
    BOOL MakeBackBuffer(int width, int height);
    void FreeBuffers();
    void Render();
    void DrawCell(int column, int row, int cellX, int cellY, int cellW, int cellH, int x, int y, int w, int h);
    void DrawTrack(int column);
    void DrawThumb(int column, int row);
    void Repaint();
    void OnButtonDown(POINT point);
    void OnMove(POINT point);
    void OnRepeat();
    void StopRepeat();
    void ClearPointerState();

    CWnd* m_pOwner = nullptr;
    BOOL m_bVertical = TRUE;
    int m_nPressed = kNone;
    int m_nPage = 0;
    int m_nTotal = 0;
    RECT m_rcFirst{};
    RECT m_rcSecond{};
    int m_nThumbWidth = 0;
    int m_nThumbHeight = 0;
    int m_nThumbOffset = 0;
    int m_nPos = 0;
    int m_nDragOffset = 0;
    BOOL m_bTracking = FALSE;
    BOOL m_bRepeating = FALSE;
    int m_nHover = kNone;
    HDC m_hImageDC = nullptr;
    HDC m_hBackDC = nullptr;
    HBITMAP m_hBackBitmap = nullptr;
    HGDIOBJ m_hOldBack = nullptr;
    SIZE m_backSize{0, 0};
};
