// The table's windows through a change of skin or of size, as a player makes it: the skin chooser
// opened under the welcome tip comes up whole; the chat panel made again goes on with the lines it
// showed; the cut corners of the result window and of the score history show the table beneath,
// whatever window lay over them before; the result window dragged over the player list and put
// back in its place by a background change leaves nothing of itself over the list; the result
// window stands through a maximise and restore where the table shows it; and the hands revealed at
// the hand's end lie, after a background change and after a maximise and restore, as the same
// table lays them out without one.

#include "client/canvas/AnimSpriteList.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "client/windows/ResultWnd.h"
#include "client/windows/ScoreWnd.h"
#include "client/windows/SkinStyleWnd.h"
#include "host/ole/ChatControl.h"
#include "host/ole/ControlSite.h"
#include "host/user/input.h"
#include "host/user/screen.h"
#include "rules/MahjongPlayer.h"
#include "tests/client/frame/MainFrameFixture.h"
#include "tests/client/frame/TableGameFixture.h"
#include "tests/client/windows/ResultRecordBuilder.h"
#include "tests/support/ManualClock.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSkinButton = 4;      // opens the skin chooser
constexpr int kMaximiseButton = 10;  // maximises the table, and restores it
constexpr UINT kScoreCommand = 184;
constexpr int kWinner = 2;
constexpr TileCode kWinningCode = 0x301;

// A socket that keeps what the frame sends instead of sending it.
class CKeepingSocket : public CGameSocket {
public:
    BOOL SendRequest(const ServerMessage*, ReplyWait, FramePtr*, DWORD) override { return TRUE; }
};

POINT Centre(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The chat panel's lines, with their colours and weight.
std::vector<std::string> PanelLines(HWND panel)
{
    std::vector<std::string> lines;
    auto control = std::dynamic_pointer_cast<CChatControl>(FindHostedControl(panel));
    if (control == nullptr)
        return lines;
    for (const CChatControl::CLine& line : control->Lines())
        lines.push_back(line.text + " #" + std::to_string(line.colour) + (line.bold ? " bold" : ""));
    return lines;
}

// What the screen shows in a rectangle of it.
std::vector<DWORD> ScreenShows(const RECT& rect)
{
    RECT changed{};
    ComposeScreen(&changed);
    const int width = rect.right - rect.left;
    std::vector<DWORD> pixels(size_t(std::max(width, 0)) * size_t(std::max<LONG>(rect.bottom - rect.top, 0)));
    for (int y = rect.top; y < rect.bottom; ++y)
        ScreenPixels()->ReadRow(rect.left, y, width, &pixels[size_t(y - rect.top) * size_t(width)]);
    return pixels;
}

// What the screen shows at each of the points.
std::vector<DWORD> ScreenShows(const std::vector<POINT>& points)
{
    RECT changed{};
    ComposeScreen(&changed);
    std::vector<DWORD> pixels;
    for (const POINT& p : points) {
        DWORD pixel = 0;
        ScreenPixels()->ReadRow(p.x, p.y, 1, &pixel);
        pixels.push_back(pixel);
    }
    return pixels;
}

// The points of a window's rectangle (screen) that its shape leaves out.
std::vector<POINT> CutCorners(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    std::vector<POINT> points;
    if (::GetWindowRgn(window, shape) != ERROR) {
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                if (!::PtInRegion(shape, x - rect.left, y - rect.top))
                    points.push_back({x, y});
    }
    ::DeleteObject(shape);
    return points;
}

class FrameSkinChangeWindowsTest : public TableGameTest {
protected:
    // A table of four with its game windows and chat panel made; requests are kept, not sent. The
    // welcome tip is waited out unless the case looks at the first ten seconds.
    CMainFrame* Start(bool waitOutWelcomeTip = true)
    {
        // Skins 1-3 of the control library, as the platform's share folder has them.
        for (int skin = 1; skin <= 3; ++skin)
            std::filesystem::copy_file(m_share.Path() + "/odctrls/TORVA_skn0.ini",
                                       m_share.Path() + "/odctrls/TORVA_skn" + std::to_string(skin) + ".ini");
        server.ExpectFrame(0x200).SendFrame(0x80000200, U16(0) + U16(3), 1u);
        if (StartTable(0) == nullptr)
            return nullptr;
        TableEnv& env = TheTableEnv();
        env.theme = theApp.GetTableTheme().GetTheme();
        env.canvas = &frame->GetCanvas();
        env.sprites = &frame->GetCanvas().Sprites();
        const char* names[4] = {"me", "bob", "carol", "dave"};
        for (int chair = 0; chair < 4; ++chair)
            Seat(chair, names[chair]);
        frame->SetRequestSocket(&m_sent);
        Dispatch(0xB021, Words({16}));
        Dispatch(0xB002, std::string(192, '\0'));
        ::SetForegroundWindow(frame->m_hWnd);
        PumpPending();
        // The welcome tip beside the help button closes by itself after ten seconds.
        if (waitOutWelcomeTip) {
            m_clock.Advance(11000);
            PumpPending();
            if (frame->IsWelcomeTipShown())
                return nullptr;
        }
        return frame->m_bReady && frame->GetChat().GetSafeHwnd() != nullptr ? frame : nullptr;
    }
    void TearDown() override
    {
        if (frame != nullptr)
            frame->SetRequestSocket(nullptr);
        TableGameTest::TearDown();
        TheTableEnv() = TableEnv{};
    }
    void Dispatch(DWORD id, const std::string& body, DWORD extra = 0)
    {
        FramePtr message = MakeFrame(id, body.data(), DWORD(body.size()), extra);
        frame->DispatchServerMessage(*message);
    }
    void Dispatch(const CResultRecordBuilder& record)
    {
        frame->DispatchServerMessage(*FramePtr(FrameFromBytes(record.bytes.data(), record.bytes.size())));
        PumpPending();
    }
    // A click as a person makes it: the pointer moved there, and a moment later pressed.
    void Click(POINT screen)
    {
        InputMouseMove(screen.x, screen.y);
        PumpPending();
        m_clock.Advance(200);
        PumpPending();
        InputMouseButton(VK_LBUTTON, TRUE);
        InputMouseButton(VK_LBUTTON, FALSE);
        PumpPending();
    }
    // The skin button, then the background's picture on the chooser.
    void ChooseBackground(int skin)
    {
        Click(Centre(frame->GetTableButton(kSkinButton).GetSafeHwnd()));
        CWnd* chooser = frame->GetSkinStyle();
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(chooser->IsWindowVisible());
        CWnd* button = chooser->GetDlgItem(int(CSkinStyleWnd::kFirstBack) + skin);
        ASSERT_NE(button, nullptr);
        Click(Centre(button->GetSafeHwnd()));
        ASSERT_EQ(theApp.GetSettings()->SkinBack, skin);
        PumpPending();
    }
    // A drawn hand's result: the window without tiles.
    static CResultRecordBuilder DrawnHand()
    {
        CResultRecordBuilder drawn;
        drawn.Drawn();
        for (int chair = 0; chair < 4; ++chair) {
            drawn.Put(drawn.Block(chair), DWORD(chair));
            drawn.WinValue(chair, -1);
        }
        return drawn;
    }
    // The table drawn anew by the render thread and copied to the window.
    bool Rendered()
    {
        frame->GetCanvas().PostDirty(ANIM_LAYER_BACKGROUND | ANIM_LAYER_SCENE);
        CAnimSpriteList& sprites = frame->GetCanvas().Sprites();
        AnimSprite marker;
        marker.nInterval = 1;
        marker.nFrames = 1;
        const DWORD id = sprites.Add(marker);
        sprites.Start(id);
        m_clock.Advance(50);
        const bool ended = PumpUntil([&] {
            sprites.Lock();
            const bool gone = sprites.Find(id) == nullptr;
            sprites.Unlock();
            return gone;
        }, kDeliveryBoundMs);
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        return ended;
    }
    HWND PlayerList() { return reinterpret_cast<HWND>(LONG_PTR(ULONG(frame->GetChat().Get44()))); }
    // Maximises the table, or restores it: a click on the button, not a double click with the one
    // before (the pointer leaves the button and comes back a second later).
    void ClickMaximise()
    {
        InputMouseMove(10, 300);
        PumpPending();
        m_clock.Advance(1000);
        Click(Centre(frame->GetTableButton(kMaximiseButton).GetSafeHwnd()));
    }
    // A window's rectangle in the frame's client coordinates.
    RECT OnTable(CWnd* window)
    {
        RECT rect{};
        window->GetWindowRect(&rect);
        frame->ScreenToClient(&rect);
        return rect;
    }

    CManualClock m_clock{GetTickCount64() + 1000};
    CKeepingSocket m_sent;
};

} // namespace

// A player's panel takes what the player types from the first set-up on, before any change of
// seat or skin, and after a background change made it again.
TEST_F(FrameSkinChangeWindowsTest, APlayersTypedLinesShowFromTheStartAndAfterASkinChange)
{
    ASSERT_NE(Start(), nullptr);
    auto typeLine = [&](const char* typed) {
        HWND input = ::GetDlgItem(frame->GetChat().GetSafeHwnd(), int(kChatInputId));
        ASSERT_NE(input, nullptr);
        Click(Centre(input));
        InputText(typed);
        InputKey(VK_RETURN, TRUE);
        InputKey(VK_RETURN, FALSE);
        PumpPending();
    };
    typeLine("first words");
    std::vector<std::string> lines = PanelLines(frame->GetChat().GetSafeHwnd());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("first words"), std::string::npos);

    ChooseBackground(1);
    typeLine("after the change");
    lines = PanelLines(frame->GetChat().GetSafeHwnd());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("after the change"), std::string::npos);
}

// The lines the chat panel showed (the player's own, typed into it, and the table's notices in
// their colours) are in the panel the background change makes anew.
TEST_F(FrameSkinChangeWindowsTest, TheChatPanelMadeAgainByASkinChangeShowsTheLinesItHeld)
{
    ASSERT_NE(Start(), nullptr);
    // The server's answer to the player's seat (the launch seat again) puts the panel in touch
    // with the frame: what the player types comes back as the player's line.
    Dispatch(0x800001AB, Words({0, 0}) + std::string(40, '\0'), 1);
    HWND panel = frame->GetChat().GetSafeHwnd();
    HWND input = ::GetDlgItem(panel, int(kChatInputId));
    ASSERT_NE(input, nullptr);
    for (const char* typed : {"hello table", "ready when you are"}) {
        Click(Centre(input));
        InputText(typed);
        InputKey(VK_RETURN, TRUE);
        InputKey(VK_RETURN, FALSE);
        PumpPending();
    }
    // A notice of the table: bob's score, in the notices' colour.
    Dispatch(0x23E, Name20("bob") + Words({1234}));
    PumpPending();
    const std::vector<std::string> before = PanelLines(panel);
    // The seat's line, the two typed ones, the score's.
    ASSERT_EQ(before.size(), 4u);
    ASSERT_NE(before[1].find("hello table"), std::string::npos);
    ASSERT_NE(before[3].find("1234"), std::string::npos);

    ChooseBackground(2);
    HWND remade = frame->GetChat().GetSafeHwnd();
    ASSERT_NE(remade, nullptr);
    EXPECT_EQ(PanelLines(remade), before);
    // The panel keeps growing from there.
    frame->AppendChatLine("a line after the change", RGB(0, 0, 0), 9);
    const std::vector<std::string> after = PanelLines(remade);
    ASSERT_EQ(after.size(), 5u);
    EXPECT_NE(after.back().find("after the change"), std::string::npos);
    ::RedrawWindow(remade, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(SaveWindowPng(remade, PicturePath("chat_panel_after_skin_change.png").c_str()));
}

// A window over the cut corners of the result window or of the score history goes: the corners
// then show the table beneath, not that window's picture.
TEST_F(FrameSkinChangeWindowsTest, TheCutCornersOfTheResultAndTheScoreHistoryShowTheTableBeneath)
{
    ASSERT_NE(Start(), nullptr);
    const LONG scores[4] = {3, -1, -1, -1};
    frame->GetScoreWnd()->AddRecord(1, nullptr, scores, 4);
    const CResultRecordBuilder drawn = DrawnHand();
    const struct Case {
        const char* what;
        std::function<void()> showShaped;
        std::function<CWnd*()> shaped;
        std::function<void()> showOver;
        std::function<CWnd*()> over;
        const char* picture;
    } cases[] = {
        {"result window", [&] { Dispatch(drawn); }, [&] { return frame->GetResultWnd(); },
         [&] { frame->SendMessage(WM_COMMAND, kScoreCommand); }, [&] { return frame->GetScoreWnd(); },
         "result_window_corners.png"},
        {"score history", [&] { frame->SendMessage(WM_COMMAND, kScoreCommand); }, [&] { return frame->GetScoreWnd(); },
         [&] { Dispatch(drawn); }, [&] { return frame->GetResultWnd(); }, "score_history_corners.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.showShaped();
        PumpPending();
        CWnd* shaped = c.shaped();
        ASSERT_TRUE(shaped != nullptr && shaped->IsWindowVisible());
        const std::vector<POINT> corners = CutCorners(shaped->GetSafeHwnd());
        ASSERT_FALSE(corners.empty()) << "the window has cut corners";
        // The other window over the top-left corner, then gone again.
        c.showOver();
        PumpPending();
        CWnd* over = c.over();
        ASSERT_TRUE(over != nullptr && over->IsWindowVisible());
        RECT shapedRect{}, overRect{};
        shaped->GetWindowRect(&shapedRect);
        over->GetWindowRect(&overRect);
        POINT place{shapedRect.left - (overRect.right - overRect.left) / 2,
                    shapedRect.top - (overRect.bottom - overRect.top) / 2};
        frame->ScreenToClient(&place);
        over->SetWindowPos(&CWnd::wndTop, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        // The table drawn whole beneath them both before the one over the corner goes.
        ASSERT_TRUE(Rendered());
        over->ShowWindow(SW_HIDE);
        PumpPending();
        const std::vector<DWORD> shown = ScreenShows(corners);
        EXPECT_TRUE(SaveScreenPng(PicturePath(c.picture).c_str()));
        // The table there, with the shaped window gone too.
        shaped->ShowWindow(SW_HIDE);
        PumpPending();
        const std::vector<DWORD> table = ScreenShows(corners);
        size_t stale = 0;
        for (size_t i = 0; i < corners.size(); ++i)
            stale += shown[i] != table[i];
        EXPECT_EQ(stale, 0u) << "of " << corners.size() << " corner pixels, first at " << corners.front().x << ","
                             << corners.front().y;
    }
}

// The result window dragged over the player list goes back to its place with a background change:
// the list's header and names it covered show again at once, not the window's old picture.
TEST_F(FrameSkinChangeWindowsTest, TheResultWindowPutBackByABackgroundChangeLeavesThePlayerListDrawn)
{
    ASSERT_NE(Start(), nullptr);
    Dispatch(DrawnHand());
    CResultWnd* result = frame->GetResultWnd();
    ASSERT_TRUE(result != nullptr && result->IsWindowVisible());
    const HWND window = result->GetSafeHwnd();
    RECT list{}, placed{};
    ::GetWindowRect(PlayerList(), &list);
    ::GetWindowRect(window, &placed);
    // Grabbed by a point of its face down its middle, it is dragged until its lower part lies over
    // the list's header and first rows.
    POINT grab{(placed.left + placed.right) / 2, placed.top};
    while (grab.y < placed.bottom && ::WindowFromPoint(grab) != window)
        ++grab.y;
    grab.y += 10;
    ASSERT_EQ(::WindowFromPoint(grab), window);
    const POINT target{grab.x + (list.left + list.right) / 2 - (placed.left + placed.right) / 2,
                       grab.y + list.top + 60 - placed.bottom};
    m_clock.Advance(1000);
    InputMouseMove(grab.x, grab.y);
    PumpPending();
    InputMouseButton(VK_LBUTTON, TRUE);
    PumpPending();
    for (int step = 1; step <= 8; ++step) {
        InputMouseMove(grab.x + (target.x - grab.x) * step / 8, grab.y + (target.y - grab.y) * step / 8);
        PumpPending();
    }
    InputMouseButton(VK_LBUTTON, FALSE);
    PumpPending();
    RECT dragged{}, covered{};
    ::GetWindowRect(window, &dragged);
    ASSERT_TRUE(::IntersectRect(&covered, &dragged, &list)) << "the window lies over the list";
    ASSERT_GE(covered.bottom - covered.top, 40);
    EXPECT_TRUE(SaveScreenPng(PicturePath("result_window_over_player_list.png").c_str()));

    ChooseBackground(1);
    RECT back{};
    ::GetWindowRect(window, &back);
    ASSERT_FALSE(::EqualRect(&back, &dragged)) << "the window went back to its place";
    RECT still{};
    ASSERT_FALSE(::IntersectRect(&still, &back, &covered)) << "its place is away from the list";
    // Other windows the change opened stay out of the comparison: the chooser is closed.
    if (CWnd* chooser = frame->GetSkinStyle(); chooser != nullptr && chooser->IsWindowVisible())
        Click(Centre(frame->GetTableButton(kSkinButton).GetSafeHwnd()));
    PumpPending();
    const std::vector<DWORD> shown = ScreenShows(covered);
    EXPECT_TRUE(SaveScreenPng(PicturePath("player_list_after_the_result_went_back.png").c_str()));
    ::RedrawWindow(frame->GetChat().GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(ScreenShows(covered) == shown) << "the list showed the result window's old picture";
}

// For ten seconds after the start the welcome tip stands beside the help button, over the lower
// half of the place where the skin chooser opens. The chooser the player opens then comes up whole,
// with nothing over it, and its first click chooses: no click goes to closing the tip.
TEST_F(FrameSkinChangeWindowsTest, TheSkinChooserOpenedInTheFirstTenSecondsIsWholeAndTakesItsFirstClick)
{
    ASSERT_NE(Start(false), nullptr);
    ASSERT_TRUE(frame->IsWelcomeTipShown()) << "the tip shows for ten seconds after the start";
    RECT tip{};
    frame->GetTipHtml().GetWindowRect(&tip);
    Click(Centre(frame->GetTableButton(kSkinButton).GetSafeHwnd()));
    CWnd* chooser = frame->GetSkinStyle();
    ASSERT_TRUE(chooser != nullptr && chooser->IsWindowVisible());
    RECT panel{}, covered{};
    chooser->GetWindowRect(&panel);
    ASSERT_TRUE(::IntersectRect(&covered, &panel, &tip)) << "the tip stood where the chooser opens";
    EXPECT_TRUE(SaveScreenPng(PicturePath("skin_chooser_in_the_first_ten_seconds.png").c_str()));
    // Every point of the chooser's shape shows the chooser.
    HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    const bool shaped = ::GetWindowRgn(chooser->GetSafeHwnd(), shape) != ERROR;
    int points = 0, hidden = 0;
    for (int y = panel.top; y < panel.bottom; y += 3)
        for (int x = panel.left; x < panel.right; x += 3) {
            if (shaped && !::PtInRegion(shape, x - panel.left, y - panel.top))
                continue;
            ++points;
            HWND under = ::WindowFromPoint(POINT{x, y});
            hidden += under != chooser->GetSafeHwnd() && !::IsChild(chooser->GetSafeHwnd(), under);
        }
    ::DeleteObject(shape);
    ASSERT_GT(points, 100);
    EXPECT_EQ(hidden, 0) << "of " << points << " points of the chooser";
    // A background the tip covered, chosen with one click.
    int covering = -1;
    for (int skin = 1; skin < 3 && covering < 0; ++skin) {
        const POINT at = Centre(chooser->GetDlgItem(int(CSkinStyleWnd::kFirstBack) + skin)->GetSafeHwnd());
        if (::PtInRect(&covered, at))
            covering = skin;
    }
    ASSERT_GE(covering, 0) << "no offered background lay under the tip";
    Click(Centre(chooser->GetDlgItem(int(CSkinStyleWnd::kFirstBack) + covering)->GetSafeHwnd()));
    EXPECT_EQ(theApp.GetSettings()->SkinBack, covering) << "the first click chose";
}

// A maximise and a restore while the results show put the result window where the table shows a
// result: centred on the maximised table as a result shown there stands, and back on its place
// once restored, with the hands revealed with it.
TEST_F(FrameSkinChangeWindowsTest, TheResultWindowStandsWhereTheTableShowsItThroughAMaximiseAndRestore)
{
    ASSERT_NE(Start(), nullptr);
    const CResultRecordBuilder drawn = DrawnHand();
    Dispatch(drawn);
    CResultWnd* result = frame->GetResultWnd();
    ASSERT_TRUE(result != nullptr && result->IsWindowVisible());
    const RECT shown = OnTable(result);

    ClickMaximise();
    ASSERT_TRUE(frame->IsZoomed());
    const RECT maximised = OnTable(result);
    Dispatch(drawn);  // the same result shown anew on the maximised table
    const RECT shownMaximised = OnTable(result);
    EXPECT_TRUE(::EqualRect(&maximised, &shownMaximised))
        << "maximised at " << maximised.left << "," << maximised.top << ", shown there at " << shownMaximised.left
        << "," << shownMaximised.top;

    ClickMaximise();
    ASSERT_FALSE(frame->IsZoomed());
    const RECT restored = OnTable(result);
    EXPECT_TRUE(::EqualRect(&restored, &shown)) << "restored at " << restored.left << "," << restored.top
                                                << ", shown at " << shown.left << "," << shown.top;
    ASSERT_TRUE(Rendered());
    EXPECT_TRUE(SaveScreenPng(PicturePath("results_after_maximise_and_restore.png").c_str()));
}

namespace {

struct TilePlace {
    TileCode code;
    int view, x, y;
    bool operator==(const TilePlace& o) const { return code == o.code && view == o.view && x == o.x && y == o.y; }
};

std::string Describe(const std::vector<TilePlace>& places, const std::vector<TilePlace>& want)
{
    std::string text;
    for (size_t i = 0; i < places.size() && i < want.size(); ++i)
        if (!(places[i] == want[i])) {
            text += "tile " + std::to_string(i) + " (" + std::to_string(places[i].code) + ") at " + std::to_string(places[i].x) + "," +
                    std::to_string(places[i].y) + " view " + std::to_string(places[i].view) + ", not " +
                    std::to_string(want[i].x) + "," + std::to_string(want[i].y) + " view " +
                    std::to_string(want[i].view) + "; ";
        }
    return text;
}

} // namespace

// The hands shown with the results: a background change and a maximise with its restore lay them
// out as the same table does without a relayout (the winner's winning tile apart at the end of the
// row, each hand lying in its seat's row of melds), and leave the rivers where they were.
TEST_F(FrameSkinChangeWindowsTest, TheHandsShownWithTheResultsLieAsTheyDoWithoutARelayout)
{
    ASSERT_NE(Start(), nullptr);
    // A hand near its end: every seat with its hand, eight discards and, for chair 1, a pong.
    TheTableLock().Lock();
    game->NewHand();
    game->SetBanker(0);
    for (int chair = 0; chair < 4; ++chair)
        game->GetPlayer(chair)->SetStackCount(17);
    game->FillWall();
    game->BreakWall(0, 1);
    TileCode next = 0;
    auto take = [&](TileCode code) {
        CMahjongTile* tile = game->TakeWallTile(true, 0);
        if (tile != nullptr)
            tile->SetCode(code != 0 ? code : TileCode(((((next % 27) / 9) << 4) + next % 9) << 4 | (1 + (next / 27) % 4)));
        ++next;
        return tile;
    };
    for (int chair = 0; chair < 4; ++chair) {
        CMahjongClientPlayer* player = game->ClientPlayer(chair);
        for (int i = 0; i < 8; ++i)
            player->AddDiscard(take(0));
        if (chair == 1) {
            CMahjongTile* pong[3] = {take(0x221), take(0x222), take(0x223)};
            for (CMahjongTile* tile : pong)
                static_cast<CMahjongClientTile*>(tile)->SetView(kViewFaceUp);
            player->AddMeld(kMeldPong, pong, 3);
        }
        const int n = chair == 1 ? 10 : chair == kWinner ? 14 : 13;
        for (int i = 0; i < n; ++i)
            player->AddHandTile(take(0));
    }
    TheTableLock().Unlock();
    game->PlaceSeats(game->ClientPlayer(0)->GetTurnPosition());
    game->RelayoutSeats(true);
    // The result: each hand's codes, chair 2 the winner on the east wind.
    CResultRecordBuilder r;
    for (int chair = 0; chair < 4; ++chair) {
        const int n = game->ClientPlayer(chair)->GetHandCount();
        r.Put(0x30 + 4 * size_t(chair), DWORD(n));
        for (int i = 0; i < n; ++i)
            r.Put(0x40 + 0x50 * size_t(chair) + 4 * size_t(i),
                  chair == kWinner && i == 4 ? kWinningCode : DWORD((((chair % 3) << 4) + (13 - i) % 9) << 4 | (1 + i / 9)));
        r.Score(chair, chair == kWinner ? 6 : -2, 0);
    }
    r.Put(r.Block(0), DWORD(kWinner));
    r.WinValue(0, 8);
    r.WinningCode(0, kWinningCode);
    for (int row = 1; row < 4; ++row)
        r.WinValue(row, -1);
    Dispatch(r);
    ASSERT_TRUE(frame->GetResultWnd()->IsWindowVisible());

    auto places = [&] {
        std::vector<TilePlace> out;
        TheTableLock().Lock();
        for (int chair = 0; chair < 4; ++chair) {
            CMahjongClientPlayer* p = game->ClientPlayer(chair);
            auto add = [&](const CMahjongClientTile* t) {
                if (t != nullptr)
                    out.push_back({t->GetCode(), t->GetView(), t->X(), t->Y()});
            };
            for (int i = 0; i < p->GetHandCount(); ++i)
                add(p->HandTile(i));
            for (int i = 0; i < p->GetRiverCount(); ++i)
                add(p->RiverTile(i));
            for (int m = 0; m < p->GetMeldCount(); ++m)
                for (int k = 0; k < 4; ++k)
                    add(p->MeldTile(m, k));
        }
        TheTableLock().Unlock();
        return out;
    };
    // The layout the table gives the hands without a relayout: each hand stood up and shown again.
    auto revealedAfresh = [&] {
        TheTableLock().Lock();
        for (int chair = 0; chair < 4; ++chair) {
            game->ClientPlayer(chair)->AlignHand(true, true);
            game->ClientPlayer(chair)->ShowWinningHand(r.bytes.data(), r.bytes.size());
        }
        TheTableLock().Unlock();
        return places();
    };
    auto shoot = [&](const char* name) {
        ASSERT_TRUE(Rendered());
        EXPECT_TRUE(SaveScreenPng(PicturePath(name).c_str()));
    };
    const std::vector<TilePlace> shown = places();
    ASSERT_EQ(game->ClientPlayer(kWinner)->HandTile(13)->GetCode(), kWinningCode);
    shoot("hands_shown_before_relayout.png");

    ChooseBackground(1);
    if (CWnd* chooser = frame->GetSkinStyle(); chooser != nullptr && chooser->IsWindowVisible())
        Click(Centre(frame->GetTableButton(kSkinButton).GetSafeHwnd()));
    const std::vector<TilePlace> changed = places();
    shoot("hands_shown_after_background_change.png");
    const std::vector<TilePlace> fresh = revealedAfresh();
    EXPECT_TRUE(changed == fresh) << "after the background change: " << Describe(changed, fresh);
    EXPECT_EQ(game->ClientPlayer(kWinner)->HandTile(13)->GetCode(), kWinningCode);

    const RECT resultShown = OnTable(frame->GetResultWnd());
    Click(Centre(frame->GetTableButton(kMaximiseButton).GetSafeHwnd()));
    ASSERT_TRUE(frame->IsZoomed());
    const std::vector<TilePlace> maximised = places();
    EXPECT_TRUE(maximised == revealedAfresh()) << "maximised";
    ClickMaximise();
    ASSERT_FALSE(frame->IsZoomed());
    const std::vector<TilePlace> restored = places();
    shoot("hands_shown_after_maximise_and_restore.png");
    EXPECT_TRUE(restored == fresh) << "after the restore: " << Describe(restored, fresh);
    const RECT resultRestored = OnTable(frame->GetResultWnd());
    EXPECT_TRUE(::EqualRect(&resultRestored, &resultShown)) << "the result window over the hands moved";
    (void)shown;
}
