#pragma once
// CScoreWnd: the per-hand score history of the current table, a skinned child of the main frame:
// one row per finished hand (a title and each player's score), a last row with the running totals,
// a scroll bar when there are more hands than fit, and the selected hand's winning tiles.

#include "client/windows/ResultRecord.h"
#include "client/windows/WindowSeams.h"
#include "host/afx/Wnd.h"
#include "uikit/skin/SkinButton.h"
#include "uikit/skin/SkinScrollBar.h"

#include <functional>
#include <string>
#include <vector>

class CMahjongClientTile;
class CToolTipObjWnd;

constexpr int kScorePlayers = 4;

// One row of the history (692 bytes).
struct ScoreRecord {
    char szTitle[16];
    LONG nScore[kScorePlayers];
    BYTE block[kResultBlockSize];  // the winning chair's block; zeros without a winner
    DWORD dwWildcard;
};
static_assert(sizeof(ScoreRecord) == 692);

class CScoreWnd : public CWnd, public IWindowSeams {
public:
    static constexpr UINT kOkButton = 137;
    static constexpr UINT kScrollBarId = 138;
    static constexpr UINT kTipMessage = 0x422;
    static constexpr int kFirstColumn = 115;
    static constexpr int kNameColumn = 91;
    static constexpr int kHighlightWidth = 490;
    static constexpr int kTableHeight = 106;
    static constexpr size_t kTipCapacity = 31;

    // A player's full name (chair 0-3).
    using NameSource = std::function<std::string(int chair)>;
    // The game's wildcard code as it stands (kept with each hand that has a winner).
    using WildcardSource = std::function<DWORD()>;

    // tips: the relay the header cells' tips are registered with (null: no tips).
    explicit CScoreWnd(CWnd* parent, CToolTipObjWnd* tips = nullptr);
    ~CScoreWnd() override;

    // The hidden child of the parent; FALSE when it cannot be made.
    BOOL CreateWnd();
    void SetNameSource(NameSource names) { m_names = std::move(names); }
    void SetWildcardSource(WildcardSource source) { m_wildcard = std::move(source); }
    std::vector<std::string> MissingConnections() const override
    {
        return MissingOf({{"names", bool(m_names)}, {"wildcard", bool(m_wildcard)}, {"tips", m_pTips != nullptr}});
    }

    void Reset();
    // Adds hand n's row before the totals; block (kResultBlockSize bytes) may be null; count scores
    // (at most 4 are read).
    void AddRecord(int n, const BYTE* block, const LONG* scores, int count);
    // Adds a whole row as the server keeps it (title, scores, block, wildcard) before the totals.
    void AddRow(const ScoreRecord& row);
    void Show();
    // After a theme change: the pictures (and the scroll bars' skin) from the live theme, the
    // history drawn again.
    void ApplyTheme();

    // The tip text of a player's header cell (at most kTipCapacity characters, whole characters).
    std::string TipText(int chair) const;
    // The header's form of a name: 9 characters and "..." when longer than 12.
    static std::string HeaderName(const std::string& name);
    // The record a click at (x, y) of the client area selects; -1 for none.
    int RecordAt(int x, int y) const;

    int GetRecordCount() const { return int(m_records.size()); }
    const ScoreRecord& GetRecord(int index) const { return m_records[size_t(index)]; }
    int GetTopRow() const { return m_nTopRow; }
    int GetSelected() const { return m_nSelected; }
    int GetTileCount() const { return m_nTileCount; }
    const CMahjongClientTile* GetTile(int index) const;
    CSkinScrollBar& GetScrollBar() { return m_scrollBar; }
    int VisibleRows() const;
    int RowHeight() const;
    int MaxRows() const;
    POINT ListOrigin() const;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnOk();
    afx_msg LRESULT OnScroll(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTipText(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Select(int index);
    void LayoutSelectedTiles();
    // The window's shape: the picture less its key-coloured corners.
    void Shape();
    // The scroll bar's and the OK button's places and the header cells' tips, for the live theme.
    RECT ScrollBarRect() const;
    RECT OkButtonRect() const;
    void PlaceChildren();
    void RegisterTips();
    void Render();
    void RenderRows(HDC dc);
    void RenderHeader(HDC dc);
    void RenderTiles(HDC dc);
    void Refresh();
    std::string Name(int chair) const;
    ScoreRecord& Totals() { return m_records.back(); }

    CWnd* m_pParent;
    CToolTipObjWnd* m_pTips;
    CSkinScrollBar m_scrollBar;
    CSkinButton m_button;
    HDC m_hMemDC = nullptr;
    HBITMAP m_hMemBitmap = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    std::vector<ScoreRecord> m_records;  // the totals record always last
    int m_nTopRow = 0;
    int m_nSelected = -1;
    HBRUSH m_hHighlight = nullptr;
    COLORREF m_crHighlight = 0;
    CMahjongClientTile* m_pTiles[kResultMaxTiles] = {};
    int m_nTileCount = 0;
    WildcardSource m_wildcard;
    NameSource m_names;
};
