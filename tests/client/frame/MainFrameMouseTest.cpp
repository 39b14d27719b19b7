// The frame's mouse input driven through its window: mouse messages posted to the frame and run
// by its message loop, the host clock held by a manual clock.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/frame/ReadyHint.h"
#include "client/game/ClientTile.h"
#include "client/game/MahjongClientObj.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "client/windows/CtrlTimer.h"
#include "host/user/input.h"
#include "host/user/screen.h"
#include "tests/client/app/AppFixture.h"
#include "tests/client/frame/FrameBodies.h"
#include "tests/client/frame/MainFrameTableFixture.h"
#include "tests/client/game/TableTestSupport.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MessagePump.h"

#include <algorithm>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const char kTooFrequent[] = "对不起，您换座位太频繁！请稍后再试！";

std::vector<DWORD> BodyWords(const FakeFrame& frame)
{
    std::vector<DWORD> words(frame.body.size() / 4);
    std::memcpy(words.data(), frame.body.data(), words.size() * 4);
    return words;
}

TEST_F(MainFrameTableTest, ClickOnAHandTileDiscardsItOnlyWithTheDiscardPermission)
{
    CMainFrame* frame = StartGame({0xB016});
    ASSERT_NE(frame, nullptr);
    frame->SetMouseHandler(&CMainFrame::OnHandTileMouse, MOUSE_MOVE | MOUSE_LBUTTON_DOWN);
    CMahjongClientTile* tile = HandTile(5);
    ASSERT_NE(tile, nullptr);

    // Before the own turn's offer there is no discard permission.
    Post(frame, WM_LBUTTONDOWN, Centre(tile));
    EXPECT_EQ(server.FrameCount(), kHandshakeFrames) << "only the handshake";

    Offer(41, 0x20);
    Post(frame, WM_LBUTTONDOWN, Centre(tile));
    const std::vector<FakeFrame> frames = Received();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].id, 0xB016u);
    EXPECT_EQ(frames[0].length, 16u);
    EXPECT_EQ(BodyWords(frames[0]), (std::vector<DWORD>{0, 41, DWORD(tile->GetCode()), 0}));
    // The action step reset the offer and routes the mouse to the hand tiles again.
    EXPECT_EQ(game->GetActionFlags(), 0u);
    EXPECT_TRUE(frame->GetMouseHandler(0) == &CMainFrame::OnHandTileMouse);
    EndGame();
}

TEST_F(MainFrameTableTest, AnEventReachesOnlyTheSlotOfItsBitAndAClearedTableDropsEverything)
{
    CMainFrame* frame = StartGame({0xB016});
    ASSERT_NE(frame, nullptr);
    Offer(7, 0x20);
    frame->SetMouseHandler(nullptr, kMouseAllSlots);
    frame->SetMouseHandler(&CMainFrame::OnHandTileMouse, MOUSE_LBUTTON_DOWN);
    CMahjongClientTile* tile = HandTile(2);
    Post(frame, WM_MOUSEMOVE, Centre(tile));
    EXPECT_EQ(frame->GetLiftedTile(), nullptr) << "the move's slot is empty";
    for (int slot = 0; slot < kMouseSlots; ++slot)
        EXPECT_EQ(frame->GetMouseHandler(slot) != nullptr, slot == 1) << slot;

    frame->SetMouseHandler(nullptr, kMouseAllSlots);
    Post(frame, WM_LBUTTONDOWN, Centre(tile));
    EXPECT_EQ(server.FrameCount(), kHandshakeFrames) << "no slot: the click is dropped";

    frame->SetMouseHandler(&CMainFrame::OnHandTileMouse, MOUSE_LBUTTON_DOWN);
    Post(frame, WM_LBUTTONDOWN, Centre(tile));
    const std::vector<FakeFrame> frames = Received();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(BodyWords(frames[0])[2], DWORD(tile->GetCode()));
    EndGame();
}

TEST_F(MainFrameTableTest, MovesWithin30MsLiftTheNewTileThroughTheTimer5MsLater)
{
    CMainFrame* frame = StartGame({});
    ASSERT_NE(frame, nullptr);
    Offer(3, 0x20);
    frame->SetMouseHandler(&CMainFrame::OnHandTileMouse, MOUSE_MOVE | MOUSE_LBUTTON_DOWN);
    CMahjongClientTile* a = HandTile(1);
    CMahjongClientTile* b = HandTile(4);
    CMahjongClientTile* c = HandTile(8);

    Post(frame, WM_MOUSEMOVE, Centre(a));
    EXPECT_EQ(frame->GetLiftedTile(), a);

    clock.Advance(10);
    Post(frame, WM_MOUSEMOVE, Centre(b));
    EXPECT_EQ(frame->GetLiftedTile(), a) << "within 30 ms the lift waits";
    clock.Advance(4);
    PumpPending();
    EXPECT_EQ(frame->GetLiftedTile(), a);
    // The 5 ms timer fires at the window manager's shortest period, 10 ms.
    clock.Advance(6);
    EXPECT_TRUE(PumpUntil([&] { return frame->GetLiftedTile() == b; }));
    EXPECT_EQ(b->GetAnimKind(), DWORD(kTileAnimLift));

    // The throttled move left the tick alone: 30 ms after the first move a move lifts at once.
    clock.Advance(10);
    Post(frame, WM_MOUSEMOVE, Centre(c));
    EXPECT_EQ(frame->GetLiftedTile(), c);
    clock.Advance(29);
    Post(frame, WM_MOUSEMOVE, Centre(a));
    EXPECT_EQ(frame->GetLiftedTile(), c);
    EndGame();
}

// The seats are the game's four (the table's seat count, not the login's user records).
TEST_F(MainFrameTableTest, SeatClickWithin3000MsShowsTheNoticeAndAt3000MsIsAccepted)
{
    CMainFrame* frame = StartGame({});
    ASSERT_NE(frame, nullptr);
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    ASSERT_NE(theme, nullptr);
    const RECT seat = theme->m_rcSeatClick[0];
    ASSERT_LT(seat.left, seat.right);
    ASSERT_LT(seat.top, seat.bottom);
    const POINT inSeat{(seat.left + seat.right) / 2, (seat.top + seat.bottom) / 2};

    Post(frame, WM_LBUTTONDOWN, inSeat);
    Post(frame, WM_LBUTTONUP, inSeat);
    EXPECT_EQ(CountNotices(kTooFrequent), 0);

    clock.Advance(2999);
    Post(frame, WM_LBUTTONDOWN, inSeat);
    Post(frame, WM_LBUTTONUP, inSeat);
    EXPECT_EQ(CountNotices(kTooFrequent), 1);

    // The refused click did not count: 3000 ms after the accepted one the seat takes a click.
    clock.Advance(1);
    Post(frame, WM_LBUTTONDOWN, inSeat);
    Post(frame, WM_LBUTTONUP, inSeat);
    EXPECT_EQ(CountNotices(kTooFrequent), 1);

    // A click away from every seat is never guarded.
    Post(frame, WM_LBUTTONDOWN, POINT{seat.right + 300, seat.bottom + 5});
    EXPECT_EQ(CountNotices(kTooFrequent), 1);

    // The top seat is clicked on the strip over its avatar.
    const RECT& avatar = theme->m_mainWnd.rcAvatar[1];
    Post(frame, WM_LBUTTONDOWN, POINT{avatar.left - 31, avatar.top - 1});
    EXPECT_EQ(CountNotices(kTooFrequent), 2);
    EndGame();
}

}  // namespace

namespace {

// The frame's table commands (169-184) as they reach its window, kept from their handlers so
// that the order of an automatic action shows.
std::vector<UINT> g_commands;
WNDPROC g_frameProc = nullptr;

LRESULT RecordCommands(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const UINT id = UINT(LOWORD(wParam));
    if (message == WM_COMMAND && id >= kFirstTableButtonId && id < kFirstTableButtonId + kTableButtons) {
        g_commands.push_back(id);
        return 0;
    }
    return CallWindowProc(g_frameProc, hwnd, message, wParam, lParam);
}

class MainFrameActionTest : public MainFrameTableTest {
protected:
    void RecordTableCommands(CMainFrame* frame)
    {
        g_commands.clear();
        g_frameProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(frame->GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordCommands)));
    }
    void StopRecording(CMainFrame* frame)
    {
        SetWindowLongPtr(frame->GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));
    }
};

TEST_F(MainFrameActionTest, AutoActTakesTheWinThenDiscardsThenPassesWhileTheOfferIsPending)
{
    CMainFrame* frame = StartGame({0xB016, 0xB016});
    ASSERT_NE(frame, nullptr);
    RecordTableCommands(frame);
    const TileCode wind = MakeTileCode(3, 0, 1);

    // Own turn, win allowed by the rule word and its button: the win first, then the discard the
    // own hand chooses (the command's handler is kept away, so the offer is still pending).
    Offer(5, 0x20);
    game->SetGameRule(kRuleFlags, 4);
    frame->ShowActionButton(kActionButtonWin, TRUE);
    frame->ShowActionButton(kActionButtonPass, TRUE);
    frame->AutoAct();
    EXPECT_EQ(g_commands, (std::vector<UINT>{171}));
    EXPECT_EQ(game->GetActionFlags(), 0u) << "the discard ended the offer: no pass after it";

    // Without the rule bit the win button is left alone.
    Offer(6, 0x20);
    game->SetGameRule(kRuleFlags, 0);
    frame->ShowActionButton(kActionButtonWin, TRUE);
    frame->AutoAct();
    EXPECT_EQ(g_commands, (std::vector<UINT>{171}));

    // Off the own turn (a ready-hand offer): nothing to discard, the pass is taken.
    Offer(7, 0x08);
    ASSERT_TRUE(frame->IsActionButtonShown(kActionButtonPass));
    frame->AutoAct();
    EXPECT_EQ(g_commands, (std::vector<UINT>{171, 170}));

    // No offer pending: nothing at all.
    game->ResetActionState();
    frame->AutoAct();
    EXPECT_EQ(g_commands, (std::vector<UINT>{171, 170}));

    const std::vector<FakeFrame> frames = Received();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(BodyWords(frames[0]), (std::vector<DWORD>{0, 5, DWORD(wind), 0}));
    EXPECT_EQ(BodyWords(frames[1]), (std::vector<DWORD>{0, 6, DWORD(wind), 0}));
    StopRecording(frame);
    EndGame();
}

TEST_F(MainFrameActionTest, CountdownExpiryPassesOffTurnAsksTrusteeshipOnTurnAndLeavesAutoPlayAlone)
{
    CMainFrame* frame = StartGame({0x21B});
    ASSERT_NE(frame, nullptr);
    RecordTableCommands(frame);
    CMahjongClientPlayer* own = game->OwnPlayer();
    struct Case {
        DWORD flags;
        bool autoPlay;
        std::vector<UINT> commands;
        size_t requests;
    };
    const Case cases[] = {
        {0x08, true, {}, 0},
        {0x20, true, {}, 0},
        {0x08, false, {170}, 0},
        {0x20, false, {170}, 1},
    };
    DWORD counter = 20;
    for (const Case& c : cases) {
        own->SetStatus(c.autoPlay ? 0x40 : 0);
        Offer(++counter, c.flags);
        frame->OnCountdownExpired();
        EXPECT_EQ(g_commands, c.commands) << c.flags << " " << c.autoPlay;
        PumpUntil([&] { return server.FrameCount() >= kHandshakeFrames + c.requests; }, 10000);
        EXPECT_EQ(server.FrameCount(), kHandshakeFrames + c.requests) << c.flags << " " << c.autoPlay;
    }
    const std::vector<FakeFrame> frames = Received();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].id, 0x21Bu);
    ASSERT_EQ(frames[0].length, 24u);
    EXPECT_EQ(BodyWords(frames[0])[0], 2u);
    EXPECT_EQ(frames[0].body.substr(4), std::string(own->GetName()) + std::string(20 - strlen(own->GetName()), '\0'));
    StopRecording(frame);
    EndGame();
}

TEST_F(MainFrameActionTest, TheCountdownsEndTimesOutTheOwnSeatAndTurnsAnothersClockToItsAnimation)
{
    CMainFrame* frame = StartGame({0x21B});
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->m_pClock, nullptr);
    CAnimSpriteList& sprites = frame->GetCanvas().Sprites();
    // The render thread's step: the counter sprite runs out and holds.
    auto runOut = [&](DWORD ms) {
        sprites.Lock();
        sprites.Update(ms);
        sprites.Unlock();
    };
    // Another seat's countdown: the end turns the clock to its animated face, from the UI thread.
    frame->StartCountdown(game->ClientPlayer(1)->GetDisplayPosition(), 2);
    runOut(2000);
    EXPECT_NE(frame->GetCounterSpriteId(), 0u) << "the render thread leaves the clock alone";
    PumpPending();
    EXPECT_EQ(frame->GetCounterSpriteId(), 0u);
    EXPECT_EQ(frame->m_pClock->GetState(), 4);

    // An end that arrives after the countdown was started again is not the new one's end.
    frame->StartCountdown(1, 5);
    runOut(5000);
    frame->StartCountdown(1, 5);
    PumpPending();
    EXPECT_NE(frame->GetCounterSpriteId(), 0u);
    EXPECT_EQ(frame->m_pClock->GetState(), 1);

    // The own seat's countdown on its turn: 10 ms after the end the table asks for trusteeship.
    Offer(30, 0x20);
    frame->StartCountdown(3, 1);
    runOut(1000);
    PumpPending();
    EXPECT_EQ(server.FrameCount(), kHandshakeFrames);
    clock.Advance(10);
    PumpPending();
    const std::vector<FakeFrame> frames = Received();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].id, 0x21Bu);
    EndGame();
}

// The table takes the own seat over as its time runs out; the clock's end, heard after that, is no
// time-out of the player's, who may have taken the seat back by then.
TEST_F(MainFrameActionTest, ACountdownEndHeardAfterTheTableTookTheSeatAsksForNothing)
{
    CMainFrame* frame = StartGame({0x21B});
    ASSERT_NE(frame, nullptr);
    CAnimSpriteList& sprites = frame->GetCanvas().Sprites();
    auto trusteeState = [&](WORD state) {
        std::vector<BYTE> body(24);
        std::memcpy(body.data(), &state, 2);
        const char* name = game->OwnPlayer()->GetName();
        std::memcpy(body.data() + 4, name, std::min<size_t>(std::strlen(name), 19));
        FramePtr msg = MakeFrame(0x8000021B, body.data(), DWORD(body.size()), 1);
        frame->OnTrusteeState(*msg);
    };
    Offer(30, 0x20);
    frame->StartCountdown(3, 1);
    // The render thread's end is on its way to the UI thread while the seat is taken and given back.
    sprites.Lock();
    sprites.Update(1000);
    sprites.Unlock();
    trusteeState(2);
    trusteeState(0);
    PumpPending();
    clock.Advance(10);
    PumpPending();
    for (const FakeFrame& f : Received())
        EXPECT_NE(f.id, 0x21Bu) << "a time-out of a countdown the table had ended";
    EndGame();
}

TEST_F(MainFrameTableTest, ClaimGroupsFollowThePointerAndAClickSendsTheGroupsRequest)
{
    m_bSetUpWindows = true;
    CMainFrame* frame = StartGame({0xB01B});
    ASSERT_NE(frame, nullptr);
    // The groups are the seven the set-up made on the game object.
    for (int i = 0; i < CClaimGroups::kCount; ++i) {
        EXPECT_TRUE(frame->GetClaimGroups().IsMade(i)) << i;
        EXPECT_EQ(frame->GetClaimGroups().Owner(i), game.get()) << i;
    }
    Offer(12, 0x20);
    const DWORD pair = MakeTileCode(2, 4, 1), pair2 = MakeTileCode(2, 4, 2);
    const DWORD third = MakeTileCode(2, 4, 3), fourth = MakeTileCode(2, 4, 4);
    DWORD options[2][kOptionWords] = {};
    const DWORD pong[3] = {pair, pair2, third};
    for (int i = 0; i < 3; ++i)
        options[0][3 * i] = pong[i], options[1][3 * i] = pong[i];
    options[0][12] = 2;
    options[1][9] = fourth;
    options[1][12] = 5;
    frame->GetActionUi()->ShowClaimOptions(reinterpret_cast<const TileGroup*>(options), 2);
    frame->GetActionUi()->ShowActionButton(kActionButtonWin, TRUE);
    ASSERT_EQ(frame->GetClaimOptionCount(), 2);
    EXPECT_TRUE(frame->GetMouseHandler(0) == &CMainFrame::OnMeldOptionMouse);
    EXPECT_FALSE(frame->IsActionButtonShown(kActionButtonPass)) << "own turn: no pass button";

    const POINT group1 = frame->GetClaimGroups().Place(1);
    const POINT over1{group1.x + 20, group1.y + 20};
    Post(frame, WM_MOUSEMOVE, over1);
    EXPECT_EQ(frame->GetHoveredOption(), 1);
    // The hand tiles of the hovered group stay selectable, the others are dimmed.
    CMahjongClientPlayer* own = game->OwnPlayer();
    for (int i = 0; i < own->GetHandCount(); ++i) {
        const bool inGroup = own->HandTile(i)->IsCode(pair) || own->HandTile(i)->IsCode(pair2);
        EXPECT_EQ(own->HandTile(i)->m_bEnabled, inGroup ? 1 : 0) << i;
    }

    // The scene the render thread composes carries the offered groups over the table.
    {
        HWND hwnd = frame->GetSafeHwnd();
        HDC window = ::GetDC(hwnd);
        RECT client{};
        ::GetClientRect(hwnd, &client);
        HDC surfaces[2] = {::CreateCompatibleDC(window), ::CreateCompatibleDC(window)};
        HBITMAP bits[2] = {::CreateCompatibleBitmap(window, client.right, client.bottom),
                           ::CreateCompatibleBitmap(window, client.right, client.bottom)};
        HGDIOBJ oldBits[2] = {::SelectObject(surfaces[0], bits[0]), ::SelectObject(surfaces[1], bits[1])};
        TheTableLock().Lock();
        game->PaintTable(surfaces[0]);
        TheTableLock().Unlock();
        frame->PaintScene(surfaces[1]);
        int changed = 0;
        for (int dy = 0; dy < 40; ++dy) {
            for (int dx = 0; dx < 40; ++dx) {
                const int x = group1.x + dx, y = group1.y + dy;
                changed += ::GetPixel(surfaces[0], x, y) != ::GetPixel(surfaces[1], x, y);
            }
        }
        EXPECT_GT(changed, 0) << "the second group is not drawn in the scene";
        ::BitBlt(window, 0, 0, client.right, client.bottom, surfaces[1], 0, 0, SRCCOPY);
        for (int i = 0; i < 2; ++i) {
            ::SelectObject(surfaces[i], oldBits[i]);
            ::DeleteObject(bits[i]);
            ::DeleteDC(surfaces[i]);
        }
        ::ReleaseDC(hwnd, window);
        EXPECT_TRUE(SaveWindowPng(hwnd, PicturePath("claim_offer.png").c_str()));
    }

    Post(frame, WM_MOUSEMOVE, POINT{group1.x - 300, group1.y - 300});
    EXPECT_EQ(frame->GetHoveredOption(), kNoOption);
    Post(frame, WM_LBUTTONDOWN, POINT{group1.x - 300, group1.y - 300});
    EXPECT_EQ(frame->GetClaimOptionCount(), 2) << "a click on no group takes nothing";

    Post(frame, WM_MOUSEMOVE, over1);
    Post(frame, WM_LBUTTONDOWN, over1);
    const std::vector<FakeFrame> frames = Received();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].id, 0xB01Bu);
    EXPECT_EQ(BodyWords(frames[0]), (std::vector<DWORD>{0, 12, pair, 1, pair, pair2, third, fourth}));
    EXPECT_EQ(frame->GetClaimOptionCount(), 0);
    EXPECT_FALSE(frame->GetClaimGroups().IsVisible(0));
    EXPECT_FALSE(frame->IsActionButtonShown(kActionButtonWin));
    EXPECT_TRUE(frame->GetMouseHandler(0) == &CMainFrame::OnHandTileMouse);
    EndGame();
}

TEST_F(MainFrameTableTest, VoicesPlayOnlyWithSoundOnAndTheConnectionOpen)
{
    // The server keeps the connection open until the test is done.
    m_bHoldOpen = true;
    CMainFrame* frame = StartGame({});
    ASSERT_NE(frame, nullptr);
    GameSettings* settings = theApp.GetSettings();
    settings->EnableSound = 1;
    EXPECT_EQ(frame->PlayVoice(5, 14, -1, 0, 0), 1);
    settings->EnableSound = 0;
    EXPECT_EQ(frame->PlayVoice(5, 14, -1, 0, 0), 0);
    settings->EnableSound = 1;
    theApp.GetSocket().Close();
    EXPECT_EQ(frame->PlayVoice(5, 14, -1, 0, 0), 0);
    server.Continue();
    EndGame();
}

// A declaration that discards waits 500 ms for its phrase when one started (sound on, the frame
// in front, the connection open), and not at all when none did.
TEST_F(MainFrameTableTest, DeclarationWaitsForItsPhraseOnlyWhenOneStarted)
{
    m_bHoldOpen = true;
    CMainFrame* frame = StartGame({});
    ASSERT_NE(frame, nullptr);
    std::vector<DWORD> pauses;
    frame->SetSendPause([&](DWORD ms) { pauses.push_back(ms); });
    theApp.GetSettings()->EnableSound = 1;
    auto declare = [&](int k) {
        const TileCode discard = OwnHand()[size_t(k)];
        const std::string body = Words({0, 0, discard, 11, 12, 3, 0});
        FramePtr message = MakeFrame(0xB018, body.data(), DWORD(body.size()));
        frame->DispatchServerMessage(*message);
    };
    declare(0);
    EXPECT_EQ(pauses, (std::vector<DWORD>{500}));
    theApp.GetSettings()->EnableSound = 0;
    declare(1);
    EXPECT_EQ(pauses.size(), 1u) << "sound off: no phrase, no wait";
    theApp.GetSettings()->EnableSound = 1;
    theApp.GetSocket().Close();
    declare(2);
    EXPECT_EQ(pauses.size(), 1u) << "no connection: no phrase, no wait";
    EXPECT_EQ(game->OwnPlayer()->GetRiverCount(), 3);
    server.Continue();
    EndGame();
}

TEST(MainFrameVoicePack, ListenModeSpeaksTheCallsInTheChosenLanguage)
{
    GameSettings settings{};
    settings.Language = 3;
    struct Case {
        int action, code, pack;
    };
    settings.ListenMode = 0;
    EXPECT_EQ(CMainFrame::VoicePack(settings, 4, 1, 0), 0);
    settings.ListenMode = 1;
    const Case cases[] = {{2, 0x230, 3}, {4, 1, 3}, {4, 2, 3}, {4, 4, 3}, {4, 8, 3}, {4, 64, 3}, {4, 16, 0},
                          {5, 20, 0},    {5, 21, 3}, {5, 25, 3}, {5, 26, 0}, {6, 31, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CMainFrame::VoicePack(settings, c.action, c.code, 0), c.pack) << c.action << " " << c.code;
}

}  // namespace

namespace {

// A scene painted by the frame into a surface of the client's size, the table lock held.
class CSceneSurface {
public:
    explicit CSceneSurface(HWND hwnd) : m_hWnd(hwnd)
    {
        HDC window = ::GetDC(hwnd);
        ::GetClientRect(hwnd, &m_rc);
        m_dc = ::CreateCompatibleDC(window);
        m_bitmap = ::CreateCompatibleBitmap(window, m_rc.right, m_rc.bottom);
        m_old = ::SelectObject(m_dc, m_bitmap);
        ::ReleaseDC(hwnd, window);
    }
    ~CSceneSurface()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }
    CSceneSurface(const CSceneSurface&) = delete;
    CSceneSurface& operator=(const CSceneSurface&) = delete;
    HDC Dc() const { return m_dc; }
    const RECT& Rect() const { return m_rc; }
    // Shows the surface in the frame's window, for the picture.
    void Show() const
    {
        HDC window = ::GetDC(m_hWnd);
        ::BitBlt(window, 0, 0, m_rc.right, m_rc.bottom, m_dc, 0, 0, SRCCOPY);
        ::ReleaseDC(m_hWnd, window);
    }

private:
    HWND m_hWnd;
    RECT m_rc{};
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

// Pixels of rect that differ between two surfaces.
int CountChanged(HDC a, HDC b, const RECT& rect)
{
    int changed = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            changed += ::GetPixel(a, x, y) != ::GetPixel(b, x, y);
    return changed;
}

}  // namespace

TEST_F(MainFrameTableTest, DeclaringShowsTheReadyHintOverTheLiftedCandidateWithSeatPanelsAndHintMarks)
{
    m_bSetUpWindows = true;
    CMainFrame* frame = StartGame({});
    ASSERT_NE(frame, nullptr);
    TheTableEnv().ready = true;
    TheTableEnv().gameFlags = 0x80;
    CMahjongClientPlayer* own = game->OwnPlayer();
    // Nine in a row, a pair, two of a run and the east wind: without the wind the hand waits for
    // the run's third tile.
    std::vector<TileCode> codes;
    for (int rank = 0; rank < 9; ++rank)
        codes.push_back(MakeTileCode(0, rank, 1));
    codes.push_back(MakeTileCode(1, 0, 1));
    codes.push_back(MakeTileCode(1, 0, 2));
    codes.push_back(MakeTileCode(2, 0, 1));
    codes.push_back(MakeTileCode(2, 2, 1));
    const TileCode wind = MakeTileCode(3, 0, 1);
    codes.push_back(wind);
    TheTableLock().Lock();
    for (int i = 0; i < own->GetHandCount(); ++i)
        own->HandTile(i)->SetCode(codes[size_t(i)]);
    own->ArrangeHand(false, true);
    for (int chair = 0; chair < 4; ++chair)
        game->ClientPlayer(chair)->SetSeatWind(chair);
    own->SetBankerCounter(12);
    game->ClientPlayer(2)->SetStakeMultiple(3);
    TheTableLock().Unlock();
    // The server swaps the run's 3 for its 2: the new tile carries the new-code mark.
    const std::string swap = Words({1, DWORD(MakeTileCode(2, 2, 1)), DWORD(MakeTileCode(2, 1, 1))});
    frame->OnHandCodesChanged(*MakeFrame(0xB060, swap.data(), DWORD(swap.size())));
    CMahjongClientTile* marked = nullptr;
    for (int i = 0; i < own->GetHandCount(); ++i)
        if (own->HandTile(i)->m_nHint != 0)
            marked = own->HandTile(i);
    ASSERT_NE(marked, nullptr);
    EXPECT_TRUE(marked->IsCode(MakeTileCode(2, 1, 1)));

    game->SetGameRule(kRuleFlags, 2);
    Offer(30, 0x20);
    frame->SendMessage(WM_COMMAND, 172, 0);
    ASSERT_TRUE(frame->IsDeclaring());
    const std::vector<WaitingRecord>* options = nullptr;
    game->GetReadyOptions(&options);
    ASSERT_NE(options, nullptr);
    const WaitingRecord* option = FindReadyOption(*options, wind);
    ASSERT_NE(option, nullptr) << "the wind's discard leaves a ready hand";
    ASSERT_GE(option->count, 1u);
    EXPECT_EQ(option->entries[0].code & 0xFF0, DWORD(MakeTileCode(2, 2, 1)) & 0xFF0);

    CMahjongClientTile* windTile = nullptr;
    for (int i = 0; i < own->GetHandCount(); ++i)
        if (own->HandTile(i)->IsCode(wind))
            windTile = own->HandTile(i);
    ASSERT_NE(windTile, nullptr);
    Post(frame, WM_MOUSEMOVE, Centre(windTile));
    clock.Advance(40);
    Post(frame, WM_MOUSEMOVE, Centre(windTile));
    ASSERT_EQ(frame->GetLiftedTile(), windTile);

    HWND hwnd = frame->GetSafeHwnd();
    CSceneSurface table(hwnd), withHint(hwnd);
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    TheTableLock().Lock();
    frame->GetCanvas().DrawBackground(table.Dc(), table.Rect(), 0);
    game->PaintTable(table.Dc());
    frame->GetCanvas().DrawBackground(withHint.Dc(), withHint.Rect(), 0);
    frame->PaintScene(withHint.Dc());
    const ReadyHintPlace place = PlaceReadyHint(theme->m_callTip, 1, windTile->X(), windTile->Y(), theme->m_nWidth);
    TheTableLock().Unlock();
    const RECT panel{place.left, place.top, place.left + place.width, place.top + theme->m_callTip.height};
    EXPECT_GT(CountChanged(table.Dc(), withHint.Dc(), panel), place.width * theme->m_callTip.height / 2)
        << "the hint panel is drawn over the lifted tile";
    const RECT below{0, panel.bottom + 2, table.Rect().right, table.Rect().bottom};
    EXPECT_EQ(CountChanged(table.Dc(), withHint.Dc(), below), 0) << "nothing else is painted";
    // The winning tile was drawn with the frame's first tile, in its own view, inside the panel.
    const CMahjongClientTile* scratch = frame->GetFrameTile(0);
    ASSERT_NE(scratch, nullptr);
    EXPECT_EQ(scratch->GetView(), CMainFrame::kFrameTileView);
    EXPECT_EQ(DWORD(scratch->GetCode()), option->entries[option->count - 1].code);
    EXPECT_GE(scratch->X(), panel.left);
    EXPECT_LE(scratch->X() + scratch->Width(), panel.right);
    EXPECT_GE(scratch->Y(), panel.top);
    withHint.Show();
    EXPECT_TRUE(SaveWindowPng(hwnd, PicturePath("ready_hint_table.png").c_str()));

    // Leaving the declaration takes the hint away.
    frame->SendMessage(WM_COMMAND, 172, 0);
    EXPECT_FALSE(frame->IsDeclaring());
    CSceneSurface after(hwnd);
    TheTableLock().Lock();
    frame->GetCanvas().DrawBackground(after.Dc(), after.Rect(), 0);
    frame->PaintScene(after.Dc());
    TheTableLock().Unlock();
    EXPECT_LT(CountChanged(table.Dc(), after.Dc(), panel), place.width * theme->m_callTip.height / 2);
    EndGame();
}

TEST_F(MainFrameTableTest, TheCounterReplyLengthensItsSeatsCountdownAndOtherSpritesTakeTheStandardBlit)
{
    CMainFrame* frame = StartGame({});
    ASSERT_NE(frame, nullptr);
    CAnimSpriteList& sprites = frame->GetCanvas().Sprites();
    CMahjongClientPlayer* timed = game->ClientPlayer(1);
    frame->StartCountdown(timed->GetDisplayPosition(), 10);
    const DWORD id = frame->GetCounterSpriteId();
    ASSERT_NE(id, 0u);
    auto framesLeft = [&] {
        sprites.Lock();
        const AnimSprite* s = sprites.Find(id);
        const DWORD n = s != nullptr && s->nAnimId == CMainFrame::kCounterAnimId ? s->nFrames : 0;
        sprites.Unlock();
        return n;
    };
    EXPECT_EQ(framesLeft(), 10u);
    // {chair, flag (extra word), frames after, the chair's counter change}
    const struct {
        int chair;
        DWORD flag;
        DWORD frames;
        int counter;
    } cases[] = {{1, 1, 15, -1}, {2, 1, 15, -1}, {1, 0, 15, 0}, {1, 1, 17, -1}};
    const DWORD amounts[] = {5, 5, 5, 2};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const int before = game->ClientPlayer(c.chair)->GetCounter();
        const std::string body = Words({DWORD(c.chair), amounts[i], 0});
        frame->OnCounterReply(*MakeFrame(0x8000B032, body.data(), DWORD(body.size()), c.flag));
        EXPECT_EQ(framesLeft(), c.frames) << i;
        EXPECT_EQ(game->ClientPlayer(c.chair)->GetCounter() - before, c.counter) << i;
    }
    frame->StopCountdown();
    EXPECT_EQ(frame->GetCounterSpriteId(), 0u);
    EXPECT_EQ(framesLeft(), 0u) << "the counter goes with the countdown";

    // A sprite of a kind the frame has no drawing of: one cell of the cartoon strip its type
    // word names, the cell of its frame, the last cell while it holds at the end.
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    Gdiplus::Bitmap* strip = theme->GetCartoon(3);
    ASSERT_NE(strip, nullptr);
    AnimSprite sprite;
    sprite.nAnimId = 90;
    sprite.nUser = 3;
    sprite.nFrames = 22;
    sprite.nArg0 = 20;
    sprite.nArg1 = 30;
    const int cell = int(strip->GetWidth()) / 22, height = int(strip->GetHeight());
    auto draw = [&](DWORD frameIndex, DWORD user) {
        CSceneSurface surface(frame->GetSafeHwnd());
        const RECT all = surface.Rect();
        ::FillRect(surface.Dc(), &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        sprite.nFrame = frameIndex;
        sprite.nUser = user;
        frame->OnAnimDraw(surface.Dc(), &sprite);
        std::vector<COLORREF> pixels;
        // The cell and a margin around it.
        for (int y = 0; y < 30 + height + 20; ++y)
            for (int x = 0; x < 20 + cell + 20; ++x) {
                const COLORREF p = ::GetPixel(surface.Dc(), x, y);
                const bool inside = x >= 20 && x < 20 + cell && y >= 30 && y < 30 + height;
                if (!inside && p != RGB(0, 0, 0)) {
                    ADD_FAILURE() << "drawn outside the cell at " << x << "," << y;
                    return pixels;
                }
                if (inside)
                    pixels.push_back(p);
            }
        return pixels;
    };
    const std::vector<COLORREF> first = draw(0, 3), fifth = draw(5, 3), last = draw(21, 3), held = draw(22, 3);
    EXPECT_NE(std::count(first.begin(), first.end(), RGB(0, 0, 0)), std::ptrdiff_t(first.size())) << "frame 0 shows";
    EXPECT_NE(first, fifth) << "each frame has its own cell";
    EXPECT_EQ(last, held) << "the hold shows the last cell";
    const std::vector<COLORREF> none = draw(5, 12);
    EXPECT_EQ(std::count(none.begin(), none.end(), RGB(0, 0, 0)), std::ptrdiff_t(none.size())) << "no such strip";
    EndGame();
}

TEST_F(MainFrameTableTest, PassPressedOnTwoOffersInARowAnswersBoth)
{
    CMainFrame* frame = StartGame({0x8000B014, 0x8000B014});
    ASSERT_NE(frame, nullptr);
    // The clock stands still, so the second press on the pass button, at the same point as the
    // first, comes within the double-click time: a player passing the next offer at once.
    for (DWORD counter : {7u, 8u}) {
        Offer(counter, 0x08);
        ASSERT_TRUE(frame->IsActionButtonShown(kActionButtonPass)) << counter;
        RECT rc{};
        frame->GetTableButton(kActionButtonPass).GetWindowRect(&rc);
        InputMouseMove((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        InputMouseButton(VK_LBUTTON, TRUE);
        InputMouseButton(VK_LBUTTON, FALSE);
        PumpPending();
        EXPECT_FALSE(frame->IsActionButtonShown(kActionButtonPass)) << "answered offer " << counter;
    }
    const std::vector<FakeFrame> frames = Received();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].id, 0x8000B014u);
    EXPECT_EQ(BodyWords(frames[0]), (std::vector<DWORD>{0, 7, 0}));
    EXPECT_EQ(BodyWords(frames[1]), (std::vector<DWORD>{0, 8, 0}));
    EndGame();
}
