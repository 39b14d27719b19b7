/*
 * Queues notices and turns them into rising bubbles. Enqueue copies a text into the ring, TryStart
 * hands the oldest one to the next bubble item once the previous bubble is out of the way, and
 * Tick steps the items and invalidates the parent, whose painting calls DrawItems. A slot whose
 * first byte is zero is free. The timer is started when a text is queued or a bubble starts, and
 * Tick stops it when no item moved.
 */
#include "client/windows/TickerStatic.h"

#include "host/base/gbk.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/user/rect.h"
#include "platform/log/LogFile.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CTickerStatic, CStatic)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CTickerStatic::CTickerStatic() = default;

CTickerStatic::~CTickerStatic()
{
    if (m_hFont)
        DeleteObject(m_hFont);
}

BOOL CTickerStatic::AddMessage(LPCSTR text)
{
    if (text == nullptr || *text == '\0')
        return FALSE;
    return Enqueue(text);
}

BOOL CTickerStatic::AddMessageById(UINT id)
{
    CString text;
    text.LoadString(id);
    return AddMessage(text);
}

void CTickerStatic::SetRise(int startPercent, int endPercent, int centreX)
{
    m_nRiseStart = startPercent;
    m_nRiseEnd = endPercent;
    m_nCentreX = centreX;
}

void CTickerStatic::SetTickerFont(HFONT font)
{
    LOGFONT lf{};
    if (m_hFont)
        DeleteObject(m_hFont);
    m_hFont = nullptr;
    if (font && GetObject(font, sizeof(lf), &lf) > 0)
        m_hFont = CreateFontIndirect(&lf);
}

int CTickerStatic::GetWaitingCount() const
{
    int count = 0;
    for (const auto& slot : m_szRing)
        count += slot[0] != '\0' ? 1 : 0;
    return count;
}

BOOL CTickerStatic::Enqueue(LPCSTR text)
{
    // Slots are freed in the order they were filled, so an occupied write slot means that all ten
    // are taken.
    if (m_szRing[m_nWrite][0] != '\0')
        return FALSE;
    lstrcpyn(m_szRing[m_nWrite], text, kTextSize);
    m_nWrite = (m_nWrite + 1) % kRingSize;
    // Tried at once, so a bubble with nothing in its way need not wait for the first tick.
    TryStart();
    StartTimer();
    return TRUE;
}

void CTickerStatic::TryStart()
{
    char* slot = m_szRing[m_nRead];
    if (slot[0] == '\0')
        return;
    // The item started last; adding kRingSize before the - 1 keeps the index positive, so 0 wraps
    // to 9.
    const CTickerItem& previous = m_items[(m_nNextItem + kRingSize - 1) % kRingSize];
    if (!previous.IsIdle()) {
        // The last bubble must have risen clear of where the new one appears.
        const int h = previous.GetStartRect().bottom - previous.GetStartRect().top;
        const int risen = previous.GetStartRect().top - previous.GetRect().top;
        // A gap of about a fifth of the height is kept: for h = 26 the limit is 26 + 31 / 5 = 32,
        // so the next bubble starts at 33 pixels or more.
        if (risen <= h + (h + 5) / 5)
            return;
    }
    StartItem(slot);
    // The slot is freed whatever StartItem returned, so a text that cannot be laid out does not
    // block those behind it.
    slot[0] = '\0';
    m_nRead = (m_nRead + 1) % kRingSize;
}

BOOL CTickerStatic::MakeFont()
{
    if (m_hFont)
        return TRUE;
    CWnd* parent = GetParent();
    LOGFONT lf{};
    HFONT parentFont = parent ? reinterpret_cast<HFONT>(parent->SendMessage(WM_GETFONT, 0, 0)) : nullptr;
    if (parentFont == nullptr || GetObject(parentFont, sizeof(lf), &lf) <= 0)
        lf = LOGFONT{};
    // Only height, weight and face are replaced; the rest follows the parent's font, or zeros when
    // it has none. A negative height asks for the character height, not the cell height.
    lf.lfHeight = -20;
    lf.lfWeight = 1000;
    lstrcpyn(lf.lfFaceName, "楷体_GB2312", int(sizeof(lf.lfFaceName)));
    m_hFont = CreateFontIndirect(&lf);
    return m_hFont != nullptr;
}

BOOL CTickerStatic::StartItem(LPCSTR text)
{
    CWnd* parent = GetSafeHwnd() ? GetParent() : nullptr;
    if (parent == nullptr || !MakeFont())
        return FALSE;
    CTickerItem& item = m_items[m_nNextItem];
    if (!item.IsIdle())
        return FALSE;
    CTickerItem::Setup setup;
    setup.fromPercent = m_nRiseStart;
    setup.toPercent = m_nRiseEnd;
    setup.centreX = m_nCentreX;
    setup.durationMs = m_nDuration;
    setup.font = m_hFont;
    // RGB leaves the top byte zero, so kUnset cannot be mistaken for a real colour, black
    // included.
    setup.textColour = m_crText != kUnset ? m_crText : RGB(255, 255, 0);
    setup.backColour = m_crBack != kUnset ? m_crBack : RGB(0, 0, 0);
    if (!item.Start(parent->GetSafeHwnd(), text, setup)) {
        TheLog().Printf("【CTickerStatic::StartItem】a bubble cannot be laid out");
        return FALSE;
    }
    StartTimer();
    // Advances only after a successful start, so a failed item is tried again with the next text.
    m_nNextItem = (m_nNextItem + 1) % kRingSize;
    return TRUE;
}

void CTickerStatic::StartTimer()
{
    // Setting a timer id that already runs restarts it; no second timer arises.
    if (GetSafeHwnd() && SetTimer(kTimerId, kTickMs, nullptr))
        m_bTimer = TRUE;
}

void CTickerStatic::StopTimer()
{
    if (GetSafeHwnd())
        KillTimer(kTimerId);
    m_bTimer = FALSE;
}

void CTickerStatic::Tick()
{
    TryStart();
    RECT invalid{};
    BOOL moving = FALSE;
    // Step stands left of the || so that it runs for each item; the other way round,
    // short-circuiting would freeze those after the first moving one.
    for (CTickerItem& item : m_items)
        moving = item.Step(&invalid) || moving;
    if (!moving) {
        StopTimer();
        return;
    }
    CWnd* parent = GetParent();
    if (parent && !IsRectEmpty(&invalid))
        parent->InvalidateRect(&invalid, TRUE);
}

void CTickerStatic::OnTimer(UINT_PTR id)
{
    if (id == kTimerId)
        Tick();
}

void CTickerStatic::OnDestroy()
{
    StopTimer();
    CStatic::OnDestroy();
}

void CTickerStatic::DrawItems(HDC dc)
{
    if (dc == nullptr)
        return;
    // Begins with the item started longest ago, so newer bubbles are painted over older ones: with
    // next item 3 the order is 3 to 9, then 0 to 2.
    for (int i = 0; i < kRingSize; ++i)
        m_items[(m_nNextItem + i) % kRingSize].Draw(dc);
}
