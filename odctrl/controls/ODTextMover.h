#pragma once
// The text engine of labels and captions: a text held as rows of cells (plain runs and links),
// laid out and drawn with per-cell colours, a hover state for links, and rows that slide
// horizontally on the owner window's timer, wrapping round without a gap. Not a window: the owner
// hands it the text, calls Draw from its paint handler and forwards mouse positions:
//
//     m_text.Attach(this, 1, TRUE);
//     m_text.SetMarkup("<TR Align=CENTER><TD>Hello</TD><TD Pos=8 href=https://x.org>link</TD></TR>");
//     ... OnPaint: m_text.Draw(&dc, &rcText);
//     ... OnTimer(1): m_text.Step();
//
// A text containing "<TR" is markup: rows <TR attrs>...</TR> of cells <TD attrs>text</TD>; row
// attributes Pos, Align (LEFT, CENTER, RIGHT), MovingPos, MaxOffset; cell attributes Pos, href,
// ToolTip, TextColor, FocusColor, VisitedColor ("r,g,b"). Attribute names match whole words.
// UI thread only: the motion runs on the owner's timer.

#include "host/afx/Wnd.h"
#include "host/gdi/afx/DC.h"

#include <string>
#include <vector>

struct ODTextCell {
    std::string text;
    std::string href;
    std::string tooltip;
    COLORREF textColor = COLORREF(-1);
    COLORREF focusColor = COLORREF(-1);
    COLORREF visitedColor = COLORREF(-1);
    int pos = 0;
    int state = 1;  // 0x1 plain, 0x2 link, 0x10 hot, 0x20 visited
};

struct ODTextRowInfo {
    int pos = 0;
    float movingPos = 0.0f;
    int maxOffset = 0;
    int align = 0;  // 0 left, 1 centre, 2 right
};

class CODTextMover {
public:
    enum { COLOR_NORMAL, COLOR_FOCUS, COLOR_LINK, COLOR_LINK_FOCUS, COLOR_VISITED, COLOR_COUNT };
    enum { CELL_PLAIN = 0x1, CELL_LINK = 0x2, CELL_HOT = 0x10, CELL_VISITED = 0x20 };
    enum { HOT_TEXT = 0, HOT_HREF = 1, HOT_TOOLTIP = 2 };

    CODTextMover();
    virtual ~CODTextMover();
    CODTextMover(const CODTextMover&) = delete;
    CODTextMover& operator=(const CODTextMover&) = delete;

    // Reads the section "ODTxtMov" into the class colours.
    static void LoadSkin();
    static void ResetClassSkin();
    virtual void ApplySkin();

    // ---- Content ----
    void SetText(const char* text);
    void SetMarkup(const char* text);
    void ParseMarkup(const char* text);
    void GetText(std::string& out) const;
    void Clear();
    int AddRow(int pos, int align, float movingPos, int maxOffset);
    void AddCell(int row, const char* text, const char* href, const char* tooltip, int pos);
    BOOL SetCell(int row, int cell, const ODTextCell& in);
    BOOL GetCell(int row, int cell, ODTextCell& out) const;
    BOOL SetRowInfo(int row, const ODTextRowInfo& in);
    BOOL GetRowInfo(int row, ODTextRowInfo& out) const;
    int GetRowCount() const { return int(m_rows.size()); }
    int GetCellCount(int row) const;

    // ---- Look and motion ----
    COLORREF SetColor(COLORREF color, int index);
    COLORREF GetColor(int index) const;
    void SetFont(const LOGFONT* font);
    const LOGFONT& GetFont() const { return m_font; }
    int SetAlign(int align);
    int GetAlign() const { return m_nAlign; }
    int SetVAlign(int align);
    int GetVAlign() const { return m_nVAlign; }
    UINT SetInterval(UINT ms);
    UINT GetInterval() const { return m_nInterval; }
    void Attach(CWnd* owner, UINT timerId, BOOL client);

    // ---- Running ----
    // On the owner's timer only; without an owner window the text stays still (FALSE).
    BOOL Run(BOOL on);
    BOOL IsRunning() const { return m_bRunning; }
    void ResetOffsets();
    // The owner's WM_TIMER handler calls it for the mover's timer id.
    virtual void Step();
    float GetRowOffset(int row) const;

    // ---- Drawing ----
    virtual void Draw(CDC* dc, const RECT* rect);
    SIZE GetExtent(CDC* dc);

    // ---- Mouse ----
    void TrackMouse(BOOL on, POINT pt);
    BOOL GetHotCellText(std::string& out, int which) const;
    void MarkHotVisited();

private:
    struct Row {
        ODTextRowInfo info;
        std::vector<ODTextCell> cells;
        int width = 0;
        int height = 0;
        float offset = 0.0f;
    };

    void Measure(HDC dc);
    void DrawRows(HDC dc, const RECT& r, int y);
    void DrawRow(HDC dc, const RECT& r, Row& row, int rowIndex, int x, int y);
    void DrawCells(HDC dc, const RECT& r, Row& row, int rowIndex, int x, int y);
    COLORREF CellColor(const ODTextCell& cell) const;
    HFONT MakeFont(const ODTextCell& cell) const;
    void Tick();
    void InvalidateOwner();
    void ParsePlain(const char* text);
    void AddPlainLine(const std::string& line);

    COLORREF m_colors[COLOR_COUNT];
    BOOL m_colorSet[COLOR_COUNT] = {FALSE, FALSE, FALSE, FALSE, FALSE};
    LOGFONT m_font{};
    int m_nAlign = 0;
    int m_nVAlign = 0;
    UINT m_nInterval = 25;
    CWnd* m_pOwner = nullptr;
    UINT m_nTimerId = 0;
    BOOL m_bClient = TRUE;
    int m_nHotRow = -1;
    int m_nHotCell = -1;
    BOOL m_bTracking = FALSE;
    POINT m_ptMouse{0, 0};
    BOOL m_bRunning = FALSE;
    RECT m_rcLast{0, 0, 0, 0};
    int m_nTotalHeight = 0;
    std::vector<Row> m_rows;
};
