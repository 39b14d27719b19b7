#pragma once
// CTickerStatic: a static control that shows short notices (a player dropped, came back, left to
// the computer) as bubbles rising over its parent and fading out. Texts wait in a ring of 10 in
// arrival order; up to 10 bubbles move at a time on timer 13528 (100 ms), a new one starting once
// the previous has risen clear of it. The parent calls DrawItems while painting what the ticker
// invalidated. CTickerLink hands the ticker to the connection, which forwards the platform's
// player notices to it. UI thread only.

#include "client/windows/TickerItem.h"
#include "host/afx/afxwin.h"
#include "platform/net/ClientServices.h"

class CTickerStatic : public CStatic {
public:
    static constexpr UINT_PTR kTimerId = 13528;
    static constexpr UINT kTickMs = 100;
    static constexpr int kRingSize = 10;
    static constexpr int kTextSize = 256;  // a slot's bytes, the zero included
    static constexpr int kDefaultDuration = 7000;
    static constexpr COLORREF kUnset = 0xFFFFFFFF;

    CTickerStatic();
    ~CTickerStatic() override;

    // Queues the text (cut to 255 bytes on a character boundary); FALSE for a null or empty text
    // or a full ring.
    BOOL AddMessage(LPCSTR text);
    // The string resource id, queued when not empty.
    BOOL AddMessageById(UINT id);

    // Rise start and end in percent of the parent's client height and the bubbles' centre x; 0
    // keeps a bubble's own default.
    void SetRise(int startPercent, int endPercent, int centreX);
    // The bubble font becomes a copy of font (null: made from the parent's font again).
    void SetTickerFont(HFONT font);
    void SetDuration(int milliseconds) { m_nDuration = milliseconds; }
    void SetBackColour(COLORREF colour) { m_crBack = colour; }

    // Draws the moving bubbles onto dc, the parent's (null: nothing).
    void DrawItems(HDC dc);
    // One tick of the timer: starts what may start, moves the bubbles, invalidates the parent.
    void Tick();

    const CTickerItem& GetItem(int index) const { return m_items[index]; }
    int GetNextItem() const { return m_nNextItem; }
    // Texts waiting in the ring.
    int GetWaitingCount() const;
    BOOL IsTimerRunning() const { return m_bTimer; }
    HFONT GetBubbleFont() const { return m_hFont; }

protected:
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    BOOL Enqueue(LPCSTR text);
    void TryStart();
    BOOL StartItem(LPCSTR text);
    BOOL MakeFont();
    void StartTimer();
    void StopTimer();

    char m_szRing[kRingSize][kTextSize] = {};
    int m_nWrite = 0;
    int m_nRead = 0;
    CTickerItem m_items[kRingSize];
    int m_nNextItem = 0;
    HFONT m_hFont = nullptr;
    int m_nRiseStart = 0;
    int m_nRiseEnd = 0;
    int m_nCentreX = 0;
    int m_nDuration = kDefaultDuration;
    COLORREF m_crText = kUnset;
    COLORREF m_crBack = kUnset;
    BOOL m_bTimer = FALSE;
};

// The ticker as the connection sees it (CKQSocket::SetTicker).
class CTickerLink final : public IKQTicker {
public:
    explicit CTickerLink(CTickerStatic* ticker) : m_pTicker(ticker) {}
    void AddMessage(LPCSTR text) override
    {
        if (m_pTicker && m_pTicker->GetSafeHwnd())
            m_pTicker->AddMessage(text);
    }

private:
    CTickerStatic* m_pTicker;
};
