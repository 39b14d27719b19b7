// The moving text: its content, settings and clock (the owner's timer or a worker of its own).

#include "odctrl/controls/ODTextMover.h"

#include "host/afx/Wnd.h"
#include "host/kernel/clock.h"
#include "host/kernel/sync.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace {

// Longest wait of the worker between looks at its stop request.
constexpr UINT kWorkerSlice = 20;

// Indexed by the COLOR_ enum, as are kStartColors, s_skin and m_colors; a new colour needs its
// entry in the same place in each list.
const char* const kSkinKeys[CODTextMover::COLOR_COUNT] = {"TxtMovNormalColor", "TxtMovFocusColor",
                                                          "TxtMovLinkerColor", "TxtMovLinkerFocusColor",
                                                          "TxtMovVisitedColor"};

}  // namespace

namespace {

// COLORREF keeps red in the low byte: 0xFF0000 is blue and 0x0000FF is red.
constexpr COLORREF kStartColors[CODTextMover::COLOR_COUNT] = {0x000000, 0x000000, 0xFF0000, 0x0000FF, 0x800080};

}  // namespace

// Initialised from constants, so movers that are static objects elsewhere already find these
// values when they are constructed.
COLORREF CODTextMover::s_skin[COLOR_COUNT] = {kStartColors[0], kStartColors[1], kStartColors[2], kStartColors[3],
                                              kStartColors[4]};

// Movers that already exist keep their colours until their ApplySkin runs.
void CODTextMover::ResetClassSkin()
{
    std::copy(std::begin(kStartColors), std::end(kStartColors), s_skin);
}

CODTextMover::CODTextMover()
{
    std::copy(std::begin(s_skin), std::end(s_skin), m_colors);
    // Negative asks for a character height of 14 units; a positive number would be the cell
    // height, internal leading included.
    m_font.lfHeight = -14;
    m_font.lfWeight = 400;
    // GB2312_CHARSET, to go with the Chinese face name below.
    m_font.lfCharSet = 134;
    m_font.lfOutPrecision = 3;
    m_font.lfClipPrecision = 2;
    m_font.lfQuality = 1;
    m_font.lfPitchAndFamily = 2;
    // m_font starts zeroed and the copy stops one byte short of the end, so the name stays
    // terminated.
    std::strncpy(m_font.lfFaceName, "宋体", sizeof(m_font.lfFaceName) - 1);
}

// The worker uses this object's members, and destroying a std::thread that is still joinable ends
// the program, so it is joined first.
CODTextMover::~CODTextMover()
{
    StopWorker();
}

void CODTextMover::LoadSkin()
{
    for (int i = 0; i < COLOR_COUNT; ++i)
        s_skin[i] = ODCtrlGetThemeColor("ODTxtMov", kSkinKeys[i], s_skin[i]);
}

COLORREF CODTextMover::GetSkinColor(int index)
{
    return (index >= 0 && index < COLOR_COUNT) ? s_skin[index] : COLORREF(-1);
}

// Colours chosen through SetColor are marked in m_colorSet and survive a skin change; the others
// follow the class colours.
void CODTextMover::ApplySkin()
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (int i = 0; i < COLOR_COUNT; ++i)
        if (!m_colorSet[i])
            m_colors[i] = s_skin[i];
}

// The caller holds m_lock, which is not recursive. Rows and offsets are emptied together because
// they are paired by index, and the hot indices would otherwise point at cells that are gone. The
// block offset stays.
void CODTextMover::ClearLocked()
{
    m_rows.clear();
    m_rowOffsets.clear();
    m_layout = Layout{};
    m_hotRow = m_hotCell = -1;
}

void CODTextMover::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    ClearLocked();
}

// Returns the new row's index, which AddCell takes. The offset is added under the same lock, so
// the worker does not see the two vectors at different lengths.
int CODTextMover::AddRow(int pos, int align, float movingPos, int maxOffset)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Row row;
    row.info = ODTextRowInfo{pos, movingPos, maxOffset, align};
    m_rows.push_back(std::move(row));
    m_rowOffsets.push_back(0.0f);
    return int(m_rows.size()) - 1;
}

void CODTextMover::AddCell(int row, const std::string& text, const std::string& href, const std::string& tooltip,
                           int pos, COLORREF textColor, COLORREF focusColor, COLORREF visitedColor,
                           const LOGFONTA* font)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (row < 0 || row >= int(m_rows.size()))
        return;
    ODTextCell cell;
    cell.text = text;
    cell.href = href;
    cell.tooltip = tooltip;
    cell.pos = pos;
    cell.textColor = textColor;
    cell.focusColor = focusColor;
    cell.visitedColor = visitedColor;
    if (font)
        cell.font = *font;
    // The link state comes from href alone; the hot and visited bits start clear.
    cell.state = href.empty() ? STATE_PLAIN : STATE_LINK;
    m_rows[size_t(row)].cells.push_back(std::move(cell));
}

// Replaces text, link, tooltip, gap and colours but leaves the cell's font. The state is worked
// out anew from href, not taken from the record, so a visited link (0x22) becomes an unvisited one
// (0x2).
void CODTextMover::SetCell(int row, int cell, const ODTextCell& record)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (row < 0 || row >= int(m_rows.size()) || cell < 0 || cell >= int(m_rows[size_t(row)].cells.size()))
        return;
    ODTextCell& target = m_rows[size_t(row)].cells[size_t(cell)];
    target.text = record.text;
    target.href = record.href;
    target.tooltip = record.tooltip;
    target.pos = record.pos;
    target.textColor = record.textColor;
    target.focusColor = record.focusColor;
    target.visitedColor = record.visitedColor;
    target.state = record.href.empty() ? STATE_PLAIN : STATE_LINK;
}

BOOL CODTextMover::GetCell(int row, int cell, ODTextCell* record) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!record || row < 0 || row >= int(m_rows.size()) || cell < 0 ||
        cell >= int(m_rows[size_t(row)].cells.size()))
        return FALSE;
    *record = m_rows[size_t(row)].cells[size_t(cell)];
    return TRUE;
}

// The row's offset stays, so a new movingPos carries on from where the row stands.
void CODTextMover::SetRowInfo(int row, const ODTextRowInfo& info)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (row >= 0 && row < int(m_rows.size()))
        m_rows[size_t(row)].info = info;
}

BOOL CODTextMover::GetRowInfo(int row, ODTextRowInfo* info) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!info || row < 0 || row >= int(m_rows.size()))
        return FALSE;
    *info = m_rows[size_t(row)].info;
    return TRUE;
}

int CODTextMover::GetRowCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return int(m_rows.size());
}

int CODTextMover::GetCellCount(int row) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return (row >= 0 && row < int(m_rows.size())) ? int(m_rows[size_t(row)].cells.size()) : 0;
}

COLORREF CODTextMover::SetColor(COLORREF color, int index)
{
    if (index < 0 || index >= COLOR_COUNT)
        return COLORREF(-1);
    COLORREF old;
    {
        // The lock ends with this block, before Invalidate: an override of that virtual may take
        // m_lock itself, and locking it twice on one thread would hang.
        std::lock_guard<std::mutex> guard(m_lock);
        old = m_colors[index];
        m_colors[index] = color;
        m_colorSet[index] = TRUE;
    }
    Invalidate(nullptr, FALSE);
    return old;
}

COLORREF CODTextMover::GetColor(int index) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return (index >= 0 && index < COLOR_COUNT) ? m_colors[index] : COLORREF(-1);
}

void CODTextMover::SetFont(const LOGFONTA* font)
{
    if (!font)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    m_font = *font;
}

LOGFONTA CODTextMover::GetFont() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_font;
}

// Also replaces alignments that rows were given one by one; rows added later bring their own.
int CODTextMover::SetAlign(int align)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const int old = m_align;
    m_align = align;
    for (Row& row : m_rows)
        row.info.align = align;
    return old;
}

int CODTextMover::GetAlign() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_align;
}

int CODTextMover::SetVAlign(int align)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return std::exchange(m_valign, align);
}

int CODTextMover::GetVAlign() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_valign;
}

// Pixels per tick, added to the block offset by Tick: 0.5 at the default 25 ms is nominally 20
// pixels a second.
float CODTextMover::SetSpeed(float speed)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return std::exchange(m_speed, speed);
}

float CODTextMover::GetSpeed() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_speed;
}

int CODTextMover::SetMaxOffset(int offset)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return std::exchange(m_blockMaxOffset, offset);
}

int CODTextMover::GetMaxOffset() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_blockMaxOffset;
}

int CODTextMover::SetLineSpacing(int pos)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return std::exchange(m_lineSpacing, pos);
}

int CODTextMover::GetLineSpacing() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lineSpacing;
}

UINT CODTextMover::SetInterval(UINT ms)
{
    if (ms == 0)
        return 0;
    const UINT old = m_interval;
    m_interval = ms;
    // The owner's timer takes a new interval only when it is set again. A held or stopped mover
    // just stores the value for its next start. If the restart fails, m_running becomes FALSE.
    if (m_running) {
        StartClock(FALSE);
        m_running = StartClock(TRUE);
    }
    return old;
}

// Call this before Run: StartClock reads these fields both to set the timer and to kill it, so a
// change in between would aim the kill at another window or id.
void CODTextMover::Attach(HWND owner, UINT timerId, BOOL client)
{
    m_owner = owner;
    m_timerId = timerId;
    m_client = client;
}

void CODTextMover::Attach(CWnd* owner, UINT timerId, BOOL client)
{
    Attach(owner ? owner->GetSafeHwnd() : nullptr, timerId, client);
}

// Decides which clock StartClock works on, for stopping as well as starting, so change it while
// the mover is at rest.
BOOL CODTextMover::SetUseOwnerTimer(BOOL use)
{
    return std::exchange(m_useOwnerTimer, use);
}

BOOL CODTextMover::Run(BOOL on)
{
    m_wanted = on;
    if (m_held)
        return m_running;
    // Asking for the state it is already in does nothing, so a repeated Run(TRUE) does not begin
    // the interval anew.
    if (on && !m_running) {
        m_running = StartClock(TRUE);
    } else if (!on && m_running) {
        if (StartClock(FALSE))
            m_running = FALSE;
    }
    return m_running;
}

// For example, Run(TRUE), Hold(TRUE) stops the clock; a Run(FALSE) now only clears m_wanted, so
// Hold(FALSE) leaves the text still. Holds do not nest: one release ends any number of them.
void CODTextMover::Hold(BOOL on)
{
    if (on == m_held)
        return;
    m_held = on;
    if (on && m_running && StartClock(FALSE))
        m_running = FALSE;
    else if (!on && m_wanted && !m_running)
        m_running = StartClock(TRUE);
}

void CODTextMover::ResetOffsets()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_blockOffset = 0.0f;
    std::fill(m_rowOffsets.begin(), m_rowOffsets.end(), 0.0f);
}

float CODTextMover::GetRowOffset(int row) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return (row >= 0 && row < int(m_rowOffsets.size())) ? m_rowOffsets[size_t(row)] : 0.0f;
}

float CODTextMover::GetBlockOffset() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_blockOffset;
}

bool CODTextMover::OwnerAlive() const
{
    return m_owner && ::IsWindow(m_owner);
}

bool CODTextMover::OnOwnerThread() const
{
    return ::GetWindowThreadProcessId(m_owner, nullptr) == ::GetCurrentThreadId();
}

// Works the owner's timer when that is allowed and the owner window exists, otherwise the worker.
// TRUE means the request took effect.
BOOL CODTextMover::StartClock(BOOL on)
{
    if (m_useOwnerTimer && OwnerAlive()) {
        // Setting an id that is already running replaces that timer instead of adding a second
        // one.
        if (on)
            return ::SetTimer(m_owner, m_timerId, m_interval, nullptr) != 0;
        ::KillTimer(m_owner, m_timerId);
        return TRUE;
    }
    if (!on) {
        StopWorker();
        return TRUE;
    }
    // Assigning to a joinable std::thread ends the program, so an old worker is joined first. The
    // flag is cleared between that join and the new thread: earlier, the old worker could run on;
    // later, the new one could end at once.
    StopWorker();
    m_stopWorker = false;
    try {
        m_worker = std::thread(&CODTextMover::WorkerLoop, this);
    } catch (const std::system_error&) {
        // Thread creation throws when the system cannot supply one; the FALSE reaches m_running
        // through the caller.
        TheLog().Printf("【CODTextMover::StartClock】no worker thread");
        return FALSE;
    }
    return TRUE;
}

// Must run neither on the worker itself nor with m_lock held: join waits for a Tick in progress,
// and Tick needs that lock.
void CODTextMover::StopWorker()
{
    if (!m_worker.joinable())
        return;
    m_stopWorker = true;
    m_worker.join();
}

void CODTextMover::WorkerLoop()
{
    while (!m_stopWorker.load()) {
        // Read afresh each round. The wait is cut into slices so that a stop is noticed soon: 50
        // ms becomes 20, 20 and 10, the default 25 becomes 20 and 5.
        UINT wait = m_interval;
        while (wait > 0 && !m_stopWorker.load()) {
            const UINT slice = std::min(wait, kWorkerSlice);
            ::Sleep(slice);
            wait -= slice;
        }
        // Checked again so that a stop during the wait ends the loop without another move.
        if (!m_stopWorker.load())
            Tick();
    }
}

void CODTextMover::Step()
{
    // The worker has its own loop; a call from the owner's timer is one move.
    Tick();
}

void CODTextMover::Tick()
{
    std::vector<RECT> dirty;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // With a null DC this only collects the rows' rectangles, here at their old places; the
        // second call adds the new ones. Repainting both leaves no trail behind.
        if (m_client)
            DrawBlock(nullptr, &dirty);
        // From 0, a row with movingPos -1.5 stands at -3.0 after two ticks.
        for (size_t r = 0; r < m_rows.size() && r < m_rowOffsets.size(); ++r)
            m_rowOffsets[r] += m_rows[r].info.movingPos;
        m_blockOffset += m_speed;
        if (m_client)
            DrawBlock(nullptr, &dirty);
    }
    // m_lock is free by now. On the owner's thread Update paints within the call, and a paint
    // handler that locks the mover would otherwise hang.
    InvalidateAll(dirty);
    Update();
}

void CODTextMover::InvalidateAll(const std::vector<RECT>& rects)
{
    for (const RECT& r : rects)
        Invalidate(&r, FALSE);
}

void CODTextMover::Invalidate(const RECT* rect, BOOL erase)
{
    // A text in the window frame (m_client FALSE) has no client rectangle to invalidate; Update
    // redraws the frame for it.
    if (m_client && OwnerAlive())
        ::InvalidateRect(m_owner, rect, erase);
}

// On the owner's thread the repaint happens now; the worker only asks for it, so it never waits
// for a thread that may be waiting for it to end.
void CODTextMover::Update()
{
    if (!OwnerAlive())
        return;
    const bool ownerThread = OnOwnerThread();
    if (m_client) {
        if (ownerThread)
            ::UpdateWindow(m_owner);
        // For the worker, the rectangles invalidated before are enough: the owner paints them when
        // it next gets to its messages.
        return;
    }
    // A wParam of 1 stands for the whole frame. Sent on the owner's own thread, the message is
    // handled before SendMessage returns.
    if (ownerThread)
        ::SendMessage(m_owner, WM_NCPAINT, 1, 0);
    else
        ::RedrawWindow(m_owner, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
}
