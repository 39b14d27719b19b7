#pragma once
// The text engine of labels and captions: a text held as rows of cells (plain text or TR/TD
// markup), laid out and drawn with per-cell colours, fonts, underlined links and a hover state.
// Every row can slide sideways and the whole block up or down, each at its own speed, with
// endless wrap-around. The owner draws it from its paint handler:
//
//     m_mover.Attach(m_hWnd, 60020, TRUE);
//     m_mover.SetMarkup("<TR MovingPos = -1.5><TD>news</TD><TD Pos = 8 href = http://a.b>more</TD></TR>");
//     m_mover.Run(TRUE);            // the owner's timer drives it; OnTimer calls Step()
//     ... OnPaint: m_mover.Draw(&dc, &client);
//
// Without an owner window (or with the owner timer switched off) a worker thread of the mover's
// own advances it. Threads: the rows, cells, offsets and layout are guarded by m_lock; the worker
// takes it only to move the offsets and collect the rectangles to repaint, then invalidates them
// on the owner after letting go (it never waits for the owner's thread).

#include "host/afx/Wnd.h"
#include "host/gdi/afx/DC.h"
#include "host/gdi/gdi.h"
#include "host/user/winuser.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct ODTextCell {
    std::string text;
    std::string href;     // non-empty makes the cell a link
    std::string tooltip;
    COLORREF textColor = COLORREF(-1);  // -1: the mover's colour
    COLORREF focusColor = COLORREF(-1);
    COLORREF visitedColor = COLORREF(-1);
    std::optional<LOGFONTA> font;       // none: the mover's font
    int pos = 0;                        // gap in pixels before the cell
    UINT state = 1;                     // STATE_* bits
};

struct ODTextRowInfo {
    int pos = 0;             // gap in pixels above the row
    float movingPos = 0.0f;  // sideways pixels per tick
    int maxOffset = 0;       // extra pixels in the row's wrap distance
    int align = 0;           // 0 left, 1 centre, 2 right
};

class CODTextMover {
public:
    enum { STATE_PLAIN = 0x1, STATE_LINK = 0x2, STATE_HOT = 0x10, STATE_VISITED = 0x20 };
    enum { CELL_PLAIN = STATE_PLAIN, CELL_LINK = STATE_LINK, CELL_HOT = STATE_HOT, CELL_VISITED = STATE_VISITED };
    enum { HOT_TEXT = 0, HOT_HREF = 1, HOT_TOOLTIP = 2 };
    enum { COLOR_NORMAL, COLOR_FOCUS, COLOR_LINK, COLOR_LINK_FOCUS, COLOR_VISITED, COLOR_COUNT };
    enum { ALIGN_LEFT, ALIGN_CENTER, ALIGN_RIGHT };

    CODTextMover();
    virtual ~CODTextMover();
    CODTextMover(const CODTextMover&) = delete;
    CODTextMover& operator=(const CODTextMover&) = delete;

    // Class colours from the skin section ODTxtMov; each key's default is the value held.
    static void LoadSkin();
    static COLORREF GetSkinColor(int index);
    // The class colours back to their start values (black, black, blue, red, purple).
    static void ResetClassSkin();
    virtual void ApplySkin();

    // Content. Bad row or cell indices do nothing.
    void SetText(const std::string& text);
    void SetMarkup(const std::string& text);
    void ParseMarkup(const std::string& text);
    // A null text is an empty one.
    void SetText(const char* text) { SetText(std::string(text ? text : "")); }
    void SetMarkup(const char* text) { SetMarkup(std::string(text ? text : "")); }
    void ParseMarkup(const char* text) { ParseMarkup(std::string(text ? text : "")); }
    std::string GetText() const;
    void GetText(std::string& out) const { out = GetText(); }
    std::string GetMarkup() const;
    void Clear();
    int AddRow(int pos, int align, float movingPos, int maxOffset);
    void AddCell(int row, const std::string& text, const std::string& href = "", const std::string& tooltip = "",
                 int pos = 0, COLORREF textColor = COLORREF(-1), COLORREF focusColor = COLORREF(-1),
                 COLORREF visitedColor = COLORREF(-1), const LOGFONTA* font = nullptr);
    void SetCell(int row, int cell, const ODTextCell& record);
    BOOL GetCell(int row, int cell, ODTextCell* record) const;
    BOOL GetCell(int row, int cell, ODTextCell& record) const { return GetCell(row, cell, &record); }
    void SetRowInfo(int row, const ODTextRowInfo& info);
    BOOL GetRowInfo(int row, ODTextRowInfo* info) const;
    BOOL GetRowInfo(int row, ODTextRowInfo& info) const { return GetRowInfo(row, &info); }
    int GetRowCount() const;
    int GetCellCount(int row) const;

    // Look and motion; each setter returns the previous value.
    COLORREF SetColor(COLORREF color, int index);
    COLORREF GetColor(int index) const;
    void SetFont(const LOGFONTA* font);
    LOGFONTA GetFont() const;
    int SetAlign(int align);
    int GetAlign() const;
    int SetVAlign(int align);
    int GetVAlign() const;
    float SetSpeed(float speed);
    float GetSpeed() const;
    int SetMaxOffset(int offset);
    int GetMaxOffset() const;
    int SetLineSpacing(int pos);
    int GetLineSpacing() const;
    // 0 is refused (returns 0); while running the clock restarts with the new interval.
    UINT SetInterval(UINT ms);
    UINT GetInterval() const { return m_interval.load(); }
    void Attach(HWND owner, UINT timerId, BOOL client);
    void Attach(CWnd* owner, UINT timerId, BOOL client);
    BOOL SetUseOwnerTimer(BOOL use);
    BOOL GetUseOwnerTimer() const { return m_useOwnerTimer; }
    HWND GetOwner() const { return m_owner; }
    UINT GetTimerId() const { return m_timerId; }

    // Running. Run answers whether the text moves now.
    BOOL Run(BOOL on);
    BOOL IsRunning() const { return m_running; }
    // Holds the text still for a while (a label does while the mouse rests on a link) without
    // changing what Run was last asked: a Run while held is kept, and the release moves the text
    // on only when the last Run asked it to move.
    void Hold(BOOL on);
    BOOL IsHeld() const { return m_held; }
    BOOL IsWorkerRunning() const { return m_worker.joinable(); }
    void ResetOffsets();
    // The owner's WM_TIMER handler calls this for the mover's timer id: one tick.
    virtual void Step();
    // One move: repaints the rows at their old and new places.
    void Tick();
    float GetRowOffset(int row) const;
    float GetBlockOffset() const;

    // Layout and drawing; dc null only invalidates where the rows are.
    void Measure(HDC dc);
    virtual void Draw(CDC* dc, const RECT* rect);
    void Draw(HDC dc, const RECT* rect);
    // Widest row and total height after the last Measure.
    SIZE GetExtent() const;
    // Measured with the DC first.
    SIZE GetExtent(CDC* dc);

    // Mouse.
    void TrackMouse(BOOL on, POINT point);
    // which: 0 text, 1 href, 2 tooltip. 1 when tracking is on and a cell is hot.
    BOOL GetHotCellText(std::string* out, int which) const;
    BOOL GetHotCellText(std::string& out, int which) const { return GetHotCellText(&out, which); }
    void MarkHotVisited();

protected:
    virtual BOOL StartClock(BOOL on);
    virtual void Invalidate(const RECT* rect, BOOL erase);
    virtual void Update();

private:
    struct Row {
        std::vector<ODTextCell> cells;
        ODTextRowInfo info;
    };
    struct Layout {
        std::vector<int> widths, heights;
        int totalHeight = 0;
    };
    void ClearLocked();
    void MeasureLocked(HDC dc);
    void ParsePlain(const std::string& text);
    void ParseRows(const std::string& text);
    void AddPlainLine(const std::string& line);
    HFONT MakeFont(const ODTextCell& cell) const;
    void DrawBlock(HDC dc, std::vector<RECT>* dirty);
    void DrawRows(HDC dc, int y, std::vector<RECT>* dirty);
    void DrawRow(HDC dc, size_t row, int x, int y, std::vector<RECT>* dirty);
    void DrawCells(HDC dc, size_t row, int x, int y, std::vector<RECT>* dirty);
    COLORREF CellColor(const ODTextCell& cell) const;
    void InvalidateAll(const std::vector<RECT>& rects);
    void WorkerLoop();
    void StopWorker();
    bool OwnerAlive() const;
    bool OnOwnerThread() const;

    static COLORREF s_skin[COLOR_COUNT];

    // Everything below that the worker reads or writes is guarded by m_lock.
    mutable std::mutex m_lock;
    COLORREF m_colors[COLOR_COUNT];
    BOOL m_colorSet[COLOR_COUNT] = {};
    LOGFONTA m_font{};
    int m_lineSpacing = 0;
    int m_align = 0;
    int m_valign = 0;
    int m_blockMaxOffset = 0;
    float m_speed = 0.0f;
    std::atomic<UINT> m_interval{25};  // read by the worker
    HWND m_owner = nullptr;
    BOOL m_useOwnerTimer = TRUE;
    BOOL m_client = TRUE;
    UINT m_timerId = 0;
    int m_hotRow = -1;
    int m_hotCell = -1;
    BOOL m_tracking = FALSE;
    POINT m_mouse{0, 0};
    BOOL m_running = FALSE;
    BOOL m_wanted = FALSE;  // what the last Run asked
    BOOL m_held = FALSE;
    RECT m_rect{0, 0, 0, 0};
    Layout m_layout;
    float m_blockOffset = 0.0f;
    std::vector<float> m_rowOffsets;
    std::vector<Row> m_rows;

    std::thread m_worker;
    std::atomic<bool> m_stopWorker{false};
};
