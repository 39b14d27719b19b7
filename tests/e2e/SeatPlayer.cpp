#include "tests/e2e/SeatPlayer.h"

#include <cstdio>
#include <ctime>
#include <fstream>

namespace {

constexpr uint32_t kOffer = 0xB014;
constexpr uint32_t kPassReply = 0x8000B014;
constexpr uint32_t kDiscard = 0xB016;
constexpr uint32_t kWinRequest = 0xB01C;
constexpr uint32_t kNewHand = 0xB008;
constexpr uint32_t kReady = 0xB003;
constexpr uint32_t kOwnSeat = 0xB067;
constexpr uint32_t kDealAck = 0x8000B012;  // the client's: its deal is laid out
constexpr uint32_t kWinShown = 0x8000B01C;
constexpr uint32_t kOwnTurnFlag = 0x20;
constexpr uint32_t kWinFlag = 0x10;

// Clicks on the hand alternate this far above and below the row: two presses at one point in
// quick succession would pair into a double-click, which the hand does not take as a discard.
constexpr int kClickOffset = 4;
constexpr int kHandTiles = 13;
// How long one click on a hand tile is given to become a discard before it is clicked again (the
// client may still be showing the moves before the turn: then a click does nothing).
constexpr int kTileTryMs = 500;
// How long the win button is waited for when the table offers a win.
constexpr int kWinButtonMs = 10000;

int64_t NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The line the client's log writes when its table has taken a win in.
constexpr const char* kWinTakenLine = "wins on chair";

// How many times the text appears in the log.
int CountLines(const std::string& log, const std::string& text)
{
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// Whether the table moved on after the offer at index (it was answered for the seat by the
// table's trusteeship): a later offer, move or hand end.
bool Superseded(const std::vector<FrameRecord>& frames, size_t index)
{
    for (size_t i = index + 1; i < frames.size(); ++i) {
        const FrameRecord& f = frames[i];
        if (f.toClient && (f.id == kOffer || f.id == kDiscard || f.id == 0xB019 || f.id == 0xB01A ||
                           f.id == 0xB01B || f.id == 0x8000B01C || f.id == kNewHand))
            return true;
    }
    return false;
}

// Width and height of a bitmap file; 0 x 0 when it cannot be read.
std::pair<int, int> BitmapSize(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    unsigned char header[26] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof(header)) || header[0] != 'B' || header[1] != 'M')
        return {0, 0};
    auto word = [&](int at) {
        return int32_t(uint32_t(header[at]) | uint32_t(header[at + 1]) << 8 | uint32_t(header[at + 2]) << 16 |
                       uint32_t(header[at + 3]) << 24);
    };
    const int32_t height = word(22);
    return {word(18), height < 0 ? -height : height};
}

} // namespace

HandLayout OwnHandLayout(int width, int height)
{
    // The table's placement: the table area between the left and right panes and above the
    // bottom pane's 100-pixel chat band; the own hand centred on its width, standing on the
    // avatar's bottom line (14 pixels above the table area's bottom, 17 in the large class).
    const std::string share = TORVA_SHARE_DIR;
    const bool large = (width >= 1240 && height >= 951) || (width >= 1400 && height >= 827);
    const int left = BitmapSize(share + "/default0/LGamePane4.bmp").first;
    const int right = BitmapSize(share + "/default0/LGamePane7.bmp").first;
    const int bottom = BitmapSize(share + "/default0/LGamePane6.bmp").second;
    const auto tile = BitmapSize(share + (large ? "/tile0/Ctilebody3.bmp" : "/tile0/Ltilebody3.bmp"));
    const int tileWidth = tile.first / 2;  // two states side by side
    const int tableWidth = width - right - left;
    const int tableBottom = height - bottom - 100;
    HandLayout layout;
    layout.left = (tableWidth - 14 * tileWidth - 5) / 2;
    layout.pitch = tileWidth - 1;
    layout.rowY = tableBottom - (large ? 17 : 14) - tile.second + tile.second * 2 / 5;
    layout.drawnX = layout.left + kHandTiles * layout.pitch + 5 + tileWidth / 2;
    return layout;
}

bool CSeatPlayer::Fail(const std::string& where)
{
    m_where = where + " (after frame " + std::to_string(m_cursor) + ")";
    m_run.Proxy().Note("player: " + m_where);
    return false;
}

bool CSeatPlayer::PlayHands(int hands)
{
    return PlayUntil([hands](const PlayTally& tally) { return tally.handsEnded >= hands; });
}

bool CSeatPlayer::PlayUntil(const std::function<bool(const PlayTally&)>& stop)
{
    while (!stop(m_tally))
        if (!Step())
            return false;
    return true;
}

bool CSeatPlayer::Step()
{
    FrameRecord next;
    const bool seen = m_run.Proxy().WaitFor(
        [&](const std::vector<FrameRecord>& frames) {
            for (; m_cursor < frames.size(); ++m_cursor) {
                const FrameRecord& f = frames[m_cursor];
                if (f.toClient && f.id == kOwnSeat)
                    m_ownChair = int(f.Word(0));
                const bool own = f.toClient && f.id == kOffer && int(f.Word(0)) == m_ownChair;
                if (own && Superseded(frames, m_cursor))
                    continue;
                const bool moment = (!f.toClient && f.id == kDealAck) || (f.toClient && f.id == kWinShown);
                if (own || moment || (f.toClient && f.id == kNewHand)) {
                    next = f;
                    ++m_cursor;
                    return true;
                }
            }
            return false;
        },
        kStepBoundMs * 2);
    if (!seen)
        return Fail("no offer or hand end came");
    if (next.id == kNewHand)
        return ContinueAfterHand();
    if (next.id == kDealAck) {
        Moment("deal");
        return true;
    }
    if (next.id == kWinShown) {
        if (ClientTookIn(kWinTakenLine, m_winsSeen))
            Moment("win");
        else
            m_run.Proxy().Note("player: the client's log does not name the win");
        ++m_winsSeen;
        return true;
    }
    // An offer already answered for the client by the table (trusteeship) has a newer one behind.
    const uint32_t flags = next.Word(2);
    if (flags & kOwnTurnFlag) {
        if ((flags & kWinFlag) && Win())
            return true;
        return Discard();
    }
    return AnswerClaim(flags);
}

bool CSeatPlayer::ClickAndExpect(int x, int y, uint32_t id, int boundMs)
{
    return ClickAndExpectAfter(x, y, id, m_run.Proxy().Count(id, false), boundMs);
}

bool CSeatPlayer::ClickAndExpectAfter(int x, int y, uint32_t id, int before, int boundMs)
{
    if (!m_run.Click(x, y))
        return false;
    return m_run.Proxy().WaitFor(
        [&](const std::vector<FrameRecord>& frames) {
            int count = 0;
            for (const FrameRecord& f : frames)
                count += !f.toClient && f.id == id;
            return count > before;
        },
        boundMs);
}

bool CSeatPlayer::ButtonAndExpect(int button, uint32_t id, int boundMs)
{
    WindowInfo found;
    if (!CE2eRun::WaitUntil([&] { return m_run.FindButton(button, &found); }, boundMs))
        return false;
    m_run.Proxy().Note("player: button " + std::to_string(button));
    return ClickAndExpect(found.CenterX(), found.CenterY(), id, boundMs);
}

bool CSeatPlayer::Discard()
{
    WindowInfo frame;
    if (!m_run.FindFrame(&frame))
        return Fail("the table frame is not shown");
    // The hand lies where the client lays it out for the frame's present size.
    const HandLayout hand = OwnHandLayout(frame.right - frame.left, frame.bottom - frame.top);
    // One tile a turn, by the turn's number: which tile goes, and so the game the seed deals, never
    // depends on how soon the client takes a click. The first clicks may come while the client is
    // still showing the moves before the turn: the same tile is clicked until it becomes the discard.
    const int tile = m_tally.discards % kHandSlots;
    const int x = tile == kHandTiles ? hand.drawnX : hand.left + hand.pitch * tile + hand.pitch / 2;
    // A discard that reaches the relay only after its click's wait ended still counts for the turn.
    const int before = m_run.Proxy().Count(kDiscard, false);
    const int64_t end = NowMs() + kStepBoundMs * 2;
    while (NowMs() < end) {
        const int y = hand.rowY + (m_clicks++ % 2 ? kClickOffset : -kClickOffset);
        m_run.Proxy().Note("player: hand tile at " + std::to_string(x));
        if (ClickAndExpectAfter(frame.left + x, frame.top + y, kDiscard, before, kTileTryMs)) {
            ++m_tally.discards;
            m_tally.discardSlots.push_back(tile);
            return true;
        }
        if (!m_run.Client().Running())
            return Fail("the client ended during its turn");
    }
    return Fail("no click on the hand became a discard");
}

bool CSeatPlayer::Win()
{
    if (!ButtonAndExpect(kWinButtonId, kWinRequest, kWinButtonMs))
        return false;
    ++m_tally.wins;
    return true;
}

bool CSeatPlayer::OfferGone()
{
    // Another seat's offers may come while the seat's own is open; a move, a draw, the hand's end
    // or a newer offer for the seat close it.
    const size_t offer = m_cursor - 1;
    const std::vector<FrameRecord> frames = m_run.Proxy().Frames();
    for (size_t i = offer + 1; i < frames.size(); ++i) {
        const FrameRecord& f = frames[i];
        if (!f.toClient)
            continue;
        if (f.id == kDiscard || f.id == 0xB017 || f.id == 0xB019 || f.id == 0xB01A || f.id == 0xB01B ||
            f.id == 0x8000B01C || f.id == kNewHand || (f.id == kOffer && int(f.Word(0)) == m_ownChair))
            return true;
    }
    return false;
}

bool CSeatPlayer::AnswerClaim(uint32_t flags)
{
    ++m_tally.claimOffers;
    if ((flags & kWinFlag) && Win()) {
        ++m_tally.claimAnswers;
        return true;
    }
    // The offer may be taken back while the player reaches for it (another seat's claim came
    // first): then the table has moved on and there is nothing left to answer.
    WindowInfo pass;
    const bool shown = CE2eRun::WaitUntil([&] { return m_run.FindButton(kPassButtonId, &pass) || OfferGone(); },
                                          kStepBoundMs);
    if (!shown)
        return Fail("the claim offer's pass button was not shown");
    if (m_run.FindButton(kPassButtonId, &pass)) {
        Moment("claim");
        // What the moment did (a maximise) may have moved the button, or the offer may be gone.
        if (!m_run.FindButton(kPassButtonId, &pass)) {
            m_run.Proxy().Note("player: the claim offer was gone before it was answered");
            ++m_tally.claimsGone;
            return true;
        }
        m_run.Proxy().Note("player: button " + std::to_string(kPassButtonId));
        CFrameProxy& proxy = m_run.Proxy();
        const int before = proxy.Count(kPassReply, false);
        if (!m_run.Click(pass.CenterX(), pass.CenterY()))
            return Fail("the pass button was not clicked");
        if (!CE2eRun::WaitUntil([&] { return proxy.Count(kPassReply, false) > before || OfferGone(); },
                                kStepBoundMs))
            return Fail("the claim offer was not answered by the pass button");
        if (proxy.Count(kPassReply, false) > before) {
            ++m_tally.claimAnswers;
            return true;
        }
    }
    m_run.Proxy().Note("player: the claim offer was gone before it was answered");
    ++m_tally.claimsGone;
    return true;
}

bool CSeatPlayer::ContinueAfterHand()
{
    ++m_tally.handsEnded;
    WindowInfo button;
    if (!CE2eRun::WaitUntil([&] { return m_run.FindButton(kResultContinueId, &button); }, kStepBoundMs))
        return Fail("the result window was not shown");
    Moment("results");
    CFrameProxy& proxy = m_run.Proxy();
    const int before = proxy.Count(kReady, false);
    proxy.Note("player: result window continued");
    if (!m_run.Click(button.CenterX(), button.CenterY()))
        return Fail("the result window's button was not clicked");
    // The continue says ready for the next hand; after the last hand the server may be gone.
    if (!CE2eRun::WaitUntil([&] { return proxy.Count(kReady, false) > before || proxy.ClientClosed(); },
                            kStepBoundMs))
        return Fail("the result window's continue sent nothing");
    ++m_tally.resultsAnswered;
    return true;
}

void CSeatPlayer::Moment(const std::string& moment)
{
    if (!m_moment)
        return;
    m_run.Proxy().Note("player: moment " + moment);
    m_moment(moment, m_tally);
}

bool CSeatPlayer::ClientTookIn(const char* line, int before)
{
    // Short of the result window's own countdown: the hand's end must still find it shown.
    return CE2eRun::WaitUntil([&] { return CountLines(m_run.ClientLog(), line) > before; }, kWinButtonMs);
}
