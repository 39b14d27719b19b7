#pragma once
// CResultWnd: the end-of-hand result window, a skinned child of the main frame shaped by the
// theme's result bitmap. It shows who won, the winner's hand as tiles, the fans with their values
// and total, one row per player and a 30-second countdown; its button, or the countdown running
// out, asks the frame to continue (command 169). It owns the advert pane, pointed at the page for
// the hand's top scorer, and forwards a result choice arriving as message 0x52D.
//
// The advert page is shown by a worker of the window's own that works on its own copy of the
// request; the window joins it before it goes.

#include "client/windows/ResultRecord.h"
#include "client/windows/TableRequest.h"
#include "client/windows/WindowSeams.h"
#include "host/afx/Wnd.h"
#include "rules/JudgeRecords.h"
#include "uikit/skin/SkinButton.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CKQAdCtrl;
class CMahjongClientTile;
struct WinCheckResult;

class CResultWnd : public CWnd, public IWindowSeams {
public:
    static constexpr UINT kContinueButton = 111;
    static constexpr UINT kContinueCommand = 169;
    static constexpr UINT kChoiceMessage = 0x52D;
    static constexpr UINT_PTR kCountdownTimer = 1;
    static constexpr int kCountdownSeconds = 30;
    static constexpr int kFrameStateContinued = 5;
    static constexpr size_t kAdvertRecordCapacity = 4132;
    static constexpr UINT kAdvertPaneId = 112;

    // Lists the scoring items of a winner's block (the client game object's fan judge).
    using FanLister = std::function<void(const WinCheckResult& block, std::vector<FanRecord>& out)>;
    // A player's name and second name for the advert lookup and the rows.
    using NameSource = std::function<std::string(int chair, bool second)>;

    // frameState: the frame's state word, set to 5 on continuing (may be null).
    CResultWnd(CWnd* parent, int* frameState);
    ~CResultWnd() override;

    // The hidden child of the parent; FALSE when it cannot be made.
    BOOL CreateWnd();
    void SetFanLister(FanLister lister) { m_fanLister = std::move(lister); }
    void SetNameSource(NameSource names) { m_names = std::move(names); }
    void SetChoiceSender(ResultChoiceSender sender) { m_choiceSender = std::move(sender); }
    std::vector<std::string> MissingConnections() const override
    {
        return MissingOf({{"fan lister", bool(m_fanLister)}, {"names", bool(m_names)},
                          {"choice sender", bool(m_choiceSender)}});
    }

    // Shows the result of a record of length bytes (the whole 0xB008 frame); null hides the
    // window. A record shorter than kResultRecordSize is refused (FALSE).
    BOOL Show(const BYTE* record, size_t length);
    // Stores an advert record (its length word at 4 plus 8 bytes, bounded by the buffer) and shows
    // the page when the window is visible, or once per run for a player on the first record.
    BOOL SetAdvertRecord(const BYTE* record, size_t length);
    void Relayout(int x, int y);
    // Back to where the table shows it: centred on the table, at the live theme's size. A relayout
    // (a new size, a new skin) puts it where a result shown after it would stand.
    void PlaceOnTable();
    // After a theme change: the button's picture from the live theme, drawn again where it is.
    void ApplyTheme();

    // What the window shows, for the frame and the tests.
    int GetCountdown() const { return m_nCountdown; }
    int GetTopScorer() const;
    // The name the chair's row shows (empty without a name source).
    std::string GetRowName(int chair) const;
    const std::vector<FanRecord>& GetFans() const { return m_fans; }
    int GetFanTotal() const;
    int GetTileCount() const { return m_nTileCount; }
    const CMahjongClientTile* GetTile(int index) const;
    const CMahjongClientTile* GetWinningTile() const { return m_pWinTile; }
    BOOL IsSmallLayout() const;
    BOOL IsTimerRunning() const { return m_bTimerRunning; }
    CSkinButton& GetContinueButton() { return m_button; }
    CKQAdCtrl* GetAdvertPane() const { return m_pAdvert.get(); }
    // The page the last advert call asked for; empty before any.
    std::string GetLastAdvertPage();
    // Waits for the advert worker (the window's teardown does it too).
    void JoinAdvertWorker();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnContinue();
    afx_msg LRESULT OnChoice(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool MakeBackBuffer();
    void FreeBackBuffer();
    void PlaceButton();
    void LayoutTiles();
    void ListFans();
    // The top-left that centres a window of this size on the parent's client area.
    POINT TablePlace(SIZE size) const;
    void Render();
    void RenderTitle(HDC dc);
    void RenderRows(HDC dc);
    void RenderFans(HDC dc);
    void RenderCountdown(HDC dc);
    void Continue();
    void StartAdvert();
    void AdvertWorker(std::string page);
    ResultRecordView Record() const { return {m_record}; }

    CWnd* m_pParent;
    int* m_pFrameState;
    HDC m_hMemDC = nullptr;
    HBITMAP m_hMemBitmap = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    CSkinButton m_button;
    BYTE m_record[kResultRecordSize] = {};
    bool m_bHasRecord = false;
    int m_nCountdown = 0;
    std::vector<FanRecord> m_fans;
    BOOL m_bTimerRunning = FALSE;
    BYTE m_advert[kAdvertRecordCapacity] = {};
    size_t m_nAdvertLength = 0;
    bool m_bAdvertShownOnce = false;
    std::unique_ptr<CKQAdCtrl> m_pAdvert;
    CMahjongClientTile* m_pTiles[kResultMaxTiles] = {};
    CMahjongClientTile* m_pWinTile = nullptr;
    int m_nTileCount = 0;

    FanLister m_fanLister;
    NameSource m_names;
    ResultChoiceSender m_choiceSender;

    std::thread m_advertWorker;
    std::mutex m_advertLock;  // guards m_lastAdvertPage
    std::string m_lastAdvertPage;
};
