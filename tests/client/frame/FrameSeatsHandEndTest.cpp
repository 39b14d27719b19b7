// The frame's seat, watcher and hand-end handlers on a running frame with a client game object:
// player records for seated chairs, the seat change reply, texts cut to their fields, the table
// notifications' texts and windows, the win banner's sprite, the seat popup's refusals and its
// place at every seat.

#include "client/frame/HandEndRules.h"
#include "client/frame/SeatChoices.h"
#include "client/frame/TableBorder.h"
#include "client/game/ClientPlayer.h"
#include "client/game/ClientTile.h"
#include "client/game/MahjongClientObj.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "client/windows/AvatarFrame.h"
#include "client/windows/AvatarWnd.h"
#include "client/windows/HelpWnd.h"
#include "client/windows/ResultWnd.h"
#include "client/windows/ScoreWnd.h"
#include "host/ole/AvatarControl.h"
#include "host/ole/ChatControl.h"
#include "host/ole/ControlSite.h"
#include "platform/net/LaunchRecord.h"
#include "tests/client/frame/TableGameFixture.h"
#include "tests/client/windows/ResultRecordBuilder.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Collects the bytes of one server message in call order, without padding between the parts. The
// length is exactly what was appended, so a test can stop a body in the middle of a field or
// announce more records than it holds.
class CBody {
public:
    CBody& U32(DWORD value)
    {
        // Low byte first, whatever the host's own order: 0x112 goes in as 12 01 00 00.
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(BYTE(value >> (8 * i)));
        return *this;
    }
    CBody& Text(const std::string& text, size_t width)
    {
        // The field starts as zeros, so a short text is padded: "other" in a width of 40 is 5
        // letters and 35 zeros. A text as long as the field or longer is cut and leaves no closing
        // zero.
        std::vector<BYTE> field(width, 0);
        std::memcpy(field.data(), text.data(), std::min(width, text.size()));
        m_bytes.insert(m_bytes.end(), field.begin(), field.end());
        return *this;
    }
    CBody& Raw(const std::string& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // A player record: name, second name, words 10-14, the chair.
    CBody& Record(const std::string& name, int chair)
    {
        // One record comes to 64 bytes: two 20-byte names, five zero words and the chair word. The
        // chair is not checked here, so a test can name one that is off the table.
        Text(name, 20).Text(name + "2", 20);
        for (int i = 0; i < 5; ++i)
            U32(0);
        return U32(DWORD(chair));
    }
    // Gathering ends here, but the builder keeps its bytes. The extra argument travels beside the
    // body, not in it; the reply tests below use it as the result word, 0 for refused and 1 for
    // accepted.
    FramePtr Frame(DWORD id, DWORD extra = 0) const
    {
        return MakeFrame(id, m_bytes.data(), DWORD(m_bytes.size()), extra);
    }

private:
    std::vector<BYTE> m_bytes;
};

// Adds to the table fixture what these tests share: a started table, messages handed straight to
// the frame, and a search through the chat lines.
class FrameSeatsHandEndTest : public TableGameTest {
protected:
    // The server's script is queued before the table starts, because the frame's first request
    // arrives during the start. expectedRequests counts the frames after the 0x200 exchange, so a
    // test that waits for the server must include the platform's ready in it as well as its own
    // requests.
    CMainFrame* Start(int seat, int expectedRequests = 0)
    {
        server.ExpectFrame(0x200).SendFrame(0x80000200, U16(0) + U16(3), 1u);
        if (expectedRequests > 0)
            server.ExpectFrames(expectedRequests);
        return StartTable(seat);
    }
    // The message skips the socket and is handled within the call, so a test can check the frame
    // on the very next line. The frame gets a copy, which leaves the caller's message as it was
    // built.
    DispatchOutcome Send(const FramePtr& message)
    {
        FramePtr copy = CopyFrame(message.get());
        return frame->DispatchServerMessage(*copy);
    }
    // Compares whole lines and looks through the entire chat, so it tells that a line is there but
    // not when it came. Tests that need "nothing new" compare the line count before and after
    // instead.
    bool ChatHas(const std::string& line) const
    {
        for (const std::string& l : frame->GetChatLines())
            if (l == line)
                return true;
        return false;
    }
};

TEST_F(FrameSeatsHandEndTest, PlayerRecordsFillOnlyChairsNotSeatedYetAndNeverPastTheBody)
{
    ASSERT_NE(Start(0), nullptr);
    Seat(1, "kept");
    // Five records announced, three in the body: one for a seated chair, one for a chair that
    // does not exist.
    FramePtr list = CBody().U32(5).Record("east", 0).Record("other", 1).Record("ghost", 9).Frame(0xB066);
    // The count of 5 is more than the body holds, yet the message still counts as handled: reading
    // stops where the records do, after 3 times 64 bytes.
    EXPECT_EQ(Send(list), DispatchOutcome::Handled);
    EXPECT_STREQ(game->GetSeatPlayer(0)->GetName(), "east");
    EXPECT_STREQ(game->GetSeatPlayer(1)->GetName(), "kept");
    // Chairs 2 and 3 stay empty: neither the record for chair 9 nor the two announced but absent
    // ones may land there.
    EXPECT_FALSE(game->GetSeatPlayer(2)->HasInfo());
    EXPECT_FALSE(game->GetSeatPlayer(3)->HasInfo());
}

// The game's mode names the kind of game each seat's avatar shows: 20031 in mode 1, 22032 in any
// other mode.
TEST_F(FrameSeatsHandEndTest, TheGamesModeNamesTheKindOfGameTheSeatAvatarsShow)
{
    ASSERT_NE(Start(0), nullptr);
    const struct {
        LONG mode;
        LONG kind;
    } cases[] = {{1, 20031}, {0, 22032}, {2, 22032}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // A table of this mode, its seats empty: the player records make the avatars.
        frame->m_pGame = nullptr;
        // The frame's pointer is cleared before the old game object goes and is set again only
        // after the new one has initialised, so the frame never points at a destroyed or half-made
        // game.
        game->ExitInstance();
        game = std::make_unique<CMahjongClientObj>();
        MahJongInitParam param = FourSeatParam(c.mode);
        ASSERT_EQ(game->InitInstance(&param), 1);
        frame->m_pGame = game.get();
        EXPECT_EQ(Send(CBody().U32(4).Record("east", 0).Record("south", 1).Record("west", 2).Record("north", 3).Frame(
                      0xB066)),
                  DispatchOutcome::Handled);
        for (int chair = 0; chair < 4; ++chair) {
            ASSERT_NE(frame->m_pAvatarFrame[chair], nullptr) << chair;
            // The frame holds only the window that hosts the avatar; the control behind it is
            // looked up by window handle. The cast gives null for a control of another kind, which
            // the next check catches.
            auto* avatar = dynamic_cast<CAvatarControl*>(
                FindHostedControl(frame->m_pAvatarFrame[chair]->GetControl().GetSafeHwnd()).get());
            ASSERT_NE(avatar, nullptr) << chair;
            EXPECT_EQ(avatar->GameKind(), c.kind) << chair;
        }
        // The seats empty again (a player leaves each): the next table makes its own avatars.
        for (int chair = 0; chair < 4; ++chair)
            Send(CBody().U32(DWORD(chair)).Frame(0x250));
        for (int chair = 0; chair < 4; ++chair)
            ASSERT_EQ(frame->m_pAvatarFrame[chair], nullptr) << chair;
    }
}

// The result window's advert description (0x205) reaches the window, which shows its page; a seat
// animation (0xB00B) plays over the avatar of its chair.
TEST_F(FrameSeatsHandEndTest, TheAdvertDescriptionAndTheSeatAnimationReachWhatShowsThem)
{
    constexpr DWORD kSeatAnimationId = 71;
    ASSERT_NE(Start(0), nullptr);
    Seat(2, "west");
    const DWORD windows = 16;
    // Sub code 16 makes the table's windows. It has to come before the advert, since the result
    // window that takes the page does not exist until then.
    ASSERT_EQ(Send(MakeFrame(0xB021, &windows, sizeof(windows))), DispatchOutcome::Handled);
    ASSERT_NE(frame->GetResultWnd(), nullptr);
    const std::string page = "http://ads.example/table.htm";
    // The advert body is a 28-byte head with the text after it: words at offsets 0 and 4, the
    // text's length in the single byte at 24, the text from 28 on. The page here is 28 characters
    // long, so the body is 56 bytes.
    std::vector<BYTE> advert(28 + page.size(), 0);
    const DWORD first = 5, number = 9;
    std::memcpy(advert.data(), &first, 4);
    std::memcpy(advert.data() + 4, &number, 4);
    advert[24] = BYTE(page.size());
    std::memcpy(advert.data() + 28, page.data(), page.size());
    EXPECT_EQ(Send(MakeFrame(0x205, advert.data(), DWORD(advert.size()))), DispatchOutcome::Handled);
    // The page is handled on a worker, so the test waits for it to end before reading the result;
    // without the wait the check could run too early.
    frame->GetResultWnd()->JoinAdvertWorker();
    EXPECT_EQ(frame->GetResultWnd()->GetLastAdvertPage(), page);

    CAnimSpriteList& sprites = frame->GetCanvas().Sprites();
    // Counts the sprites of this animation with the list locked, so it cannot change during the
    // walk. Comparing with the count before lets other sprites come and go unnoticed.
    auto seatAnimations = [&] {
        int n = 0;
        sprites.Lock();
        for (int i = 0; i < sprites.GetCount(); ++i)
            n += sprites.GetAt(i)->nAnimId == kSeatAnimationId;
        sprites.Unlock();
        return n;
    };
    const int before = seatAnimations();
    // The word is the chair, 2, which was seated above because the animation needs an avatar to
    // play over.
    EXPECT_EQ(Send(CBody().U32(2).Frame(0xB00B)), DispatchOutcome::Handled);
    EXPECT_EQ(seatAnimations(), before + 1);
}

TEST_F(FrameSeatsHandEndTest, SeatChangeWithResultZeroChangesNothingButTellsTheChat)
{
    ASSERT_NE(Start(1), nullptr);
    Seat(1, "me");
    // The body is the same shape as an accepted change: seat 3, a word, a name in a 40-byte field.
    // Only the result word 0 makes it a refusal, so the seat it names must not be taken.
    FramePtr refused = CBody().U32(3).U32(1).Text("other", 40).Frame(0x800001AB, 0);
    EXPECT_EQ(Send(refused), DispatchOutcome::Handled);
    EXPECT_EQ(TheLaunchRecord().m_nSeat, 1);
    EXPECT_FALSE(theApp.m_bWatcher);
    EXPECT_TRUE(ChatHas("游戏者me换座位失败"));
}

TEST_F(FrameSeatsHandEndTest, SeatChangeTakesTheSeatAndCutsAnOversizeNameToItsField)
{
    ASSERT_NE(Start(0), nullptr);
    Seat(2, "watched");
    const std::string longName(60, 'w');  // no zero before the body's end
    // The body is 68 bytes: two words and the 60 letters, 20 more than the name's field can take.
    FramePtr moved = CBody().U32(2).U32(1).Raw(longName).Frame(0x800001AB, 1);
    EXPECT_EQ(Send(moved), DispatchOutcome::Handled);
    EXPECT_EQ(TheLaunchRecord().m_nSeat, 2);
    EXPECT_TRUE(theApp.m_bWatcher);
    // strnlen keeps the read inside the 40 bytes even if the closing zero were missing. Of the 60
    // letters 39 remain, the last byte being kept for the zero.
    EXPECT_EQ(std::string(TheLaunchRecord().m_szLoginTextA, strnlen(TheLaunchRecord().m_szLoginTextA, 40)),
              std::string(39, 'w'));
    EXPECT_FALSE(frame->GetTableButton(5).IsWindowEnabled());
    EXPECT_FALSE(frame->GetTableButton(0).IsWindowVisible());
    // The chat names the player who was already sitting at chair 2, not the name that came in the
    // message.
    EXPECT_TRUE(ChatHas("旁观玩家 watched"));
}

// A spectator of chair 1 changes to watch chair 0: the base information, own seat and watch mode
// that follow place the seats around chair 0: chair 0 at the bottom, the others by turn order from it.
TEST_F(FrameSeatsHandEndTest, SeatChangeMovesTheSeatsAroundTheNewlyWatchedChair)
{
    ASSERT_NE(Start(1), nullptr);
    theApp.m_bWatcher = TRUE;
    TheTableEnv().ownChair = 1;  // the game object was set up at chair 1
    Seat(0, "robot");
    Seat(1, "first");
    // Turn positions equal to the chair numbers make the expected layout easy to work out by hand.
    for (int chair = 0; chair < 4; ++chair)
        game->GetSeatPlayer(chair)->SetTurnPosition(chair);
    // The four messages go in the order the server would follow: the seat change reply, the base
    // information, the own seat and the watch mode. Seat 4 in the reply stands for watching chair
    // 0, and the display positions are checked only after the last message.
    Send(CBody().U32(4).U32(1).Text("robot", 40).Frame(0x800001AB, 1));
    Send(CBody().U32(0).U32(0).U32(4).U32(0x1F).U32(0).U32(2).U32(3).U32(0).Frame(0xB001));
    Send(CBody().U32(0).Frame(0xB067));
    Send(CBody().U32(0).U32(1).Frame(0xB069));
    EXPECT_EQ(game->GetOwnChair(), 0);
    // Position 3 is the bottom of the table, and each step in turn order from the watched chair
    // lowers the position by one: chair 0 is at 3, chair 1 at 2, chair 2 at 1 and chair 3 at 0.
    EXPECT_EQ(game->ClientPlayer(0)->GetDisplayPosition(), 3);
    EXPECT_EQ(game->ClientPlayer(1)->GetDisplayPosition(), 2);
    EXPECT_EQ(game->ClientPlayer(2)->GetDisplayPosition(), 1);
    EXPECT_EQ(game->ClientPlayer(3)->GetDisplayPosition(), 0);
}

TEST_F(FrameSeatsHandEndTest, SeatChangeWithoutItsSeatByteIsDropped)
{
    ASSERT_NE(Start(0), nullptr);
    // The result word says accepted, but the body is empty, so there is no seat to take and the
    // launch record keeps seat 0.
    FramePtr empty = CBody().Frame(0x800001AB, 1);
    Send(empty);
    EXPECT_EQ(TheLaunchRecord().m_nSeat, 0);
}

TEST_F(FrameSeatsHandEndTest, NoticeTextIsCutToItsHundredTwentyEightByteBuffer)
{
    ASSERT_NE(Start(0), nullptr);
    EXPECT_EQ(Send(CBody().Raw(std::string(300, 'n')).Frame(0xB040)), DispatchOutcome::Handled);
    // 127 letters and the closing zero fill the 128 bytes; the other 173 letters are dropped.
    EXPECT_EQ(std::string(frame->GetNoticeText()), std::string(127, 'n'));
    // The second text is shorter than the one before it and has bytes after its zero. Neither
    // those bytes nor the old letters may show.
    Send(CBody().Raw(std::string("short") + '\0' + "rest").Frame(0xB040));
    EXPECT_STREQ(frame->GetNoticeText(), "short");
}

TEST_F(FrameSeatsHandEndTest, NotificationTextsActOnlyWithABodyPastTheSubCode)
{
    ASSERT_NE(Start(0), nullptr);
    const size_t before = frame->GetChatLines().size();
    // Four bytes are the sub code alone. Its number is still recorded as the notify code, but with
    // no text behind it nothing is added to the chat.
    EXPECT_EQ(Send(CBody().U32(8).Frame(0xB021)), DispatchOutcome::Handled);
    EXPECT_EQ(frame->GetChatLines().size(), before);
    EXPECT_EQ(frame->GetNotifyCode(), 8u);
    Send(CBody().U32(8).Raw(std::string("hello") + '\0').Frame(0xB021));
    EXPECT_TRUE(ChatHas("hello"));
    // A text without its zero ends at the body's end.
    Send(CBody().U32(10).Raw("first notice").Frame(0xB021));
    Send(CBody().U32(11).Raw(std::string(5000, 's')).Frame(0xB021));
    // Sub codes 10 and 11 keep their texts apart, so the second does not replace the first. Unlike
    // the 0xB040 notice, these texts are not cut: all 5000 letters remain.
    EXPECT_EQ(frame->GetNoticeText1(), "first notice");
    EXPECT_EQ(frame->GetNoticeText2(), std::string(5000, 's'));
    EXPECT_EQ(frame->GetNotifyCode(), 11u);
}

TEST_F(FrameSeatsHandEndTest, ReplayWithNoInPlayAnimationsStartsNothing)
{
    ASSERT_NE(Start(0), nullptr);
    // Sub code 17 replays the hand's in-play animations. The list is empty here, so the sprite
    // count must stay at whatever the start of the table left.
    const int sprites = frame->GetCanvas().Sprites().GetCount();
    EXPECT_EQ(Send(CBody().U32(17).Frame(0xB021)), DispatchOutcome::Handled);
    EXPECT_EQ(frame->GetCanvas().Sprites().GetCount(), sprites);
    EXPECT_TRUE(frame->GetInPlayAnimations().empty());
}

TEST_F(FrameSeatsHandEndTest, WindowSetUpTwiceLeavesTheFrameReadyOnce)
{
    ASSERT_NE(Start(0), nullptr);
    // None of these exists after the start alone; they are made by the first sub code 16 below.
    EXPECT_EQ(frame->GetFrameTile(0), nullptr);
    EXPECT_FALSE(frame->GetClaimGroups().IsMade(0));
    EXPECT_EQ(frame->GetSkinStyle(), nullptr);
    Send(CBody().U32(16).Frame(0xB021));
    EXPECT_TRUE(frame->m_bReady);
    // The two frame tiles and the seven option groups, on the game object; the skin chooser,
    // hidden until its command.
    const CMahjongClientTile* tiles[CMainFrame::kFrameTiles] = {};
    for (int i = 0; i < CMainFrame::kFrameTiles; ++i) {
        // The pointers are kept so that the end of the test can tell the same tiles from newly
        // made ones.
        tiles[i] = frame->GetFrameTile(i);
        ASSERT_NE(tiles[i], nullptr) << i;
        EXPECT_EQ(tiles[i]->GetView(), CMainFrame::kFrameTileView);
        EXPECT_EQ(tiles[i]->GetOwner(), game.get());
    }
    for (int i = 0; i < CClaimGroups::kCount; ++i) {
        EXPECT_TRUE(frame->GetClaimGroups().IsMade(i)) << i;
        EXPECT_FALSE(frame->GetClaimGroups().IsVisible(i));
        EXPECT_EQ(frame->GetClaimGroups().Owner(i), game.get());
    }
    CWnd* skins = frame->GetSkinStyle();
    ASSERT_NE(skins, nullptr);
    ASSERT_NE(skins->GetSafeHwnd(), nullptr);
    EXPECT_FALSE(skins->IsWindowVisible());
    char title[32] = {};
    ::GetWindowText(skins->GetSafeHwnd(), title, sizeof(title));
    EXPECT_STREQ(title, "SkinStyle");
    // Table buttons 4 and 6 are usable once the windows are set up.
    EXPECT_TRUE(frame->GetTableButton(4).IsWindowEnabled());
    EXPECT_TRUE(frame->GetTableButton(6).IsWindowEnabled());
    CResultWnd* result = frame->GetResultWnd();
    CScoreWnd* score = frame->GetScoreWnd();
    ASSERT_NE(result, nullptr);
    ASSERT_NE(score, nullptr);
    // A group on show stays on show: the second set-up makes no new one in its place.
    DWORD option[13] = {0x111, 0, 0, 0x112, 0, 0, 0x113, 0, 0, 0, 0, 0, 2};
    // A single option record of 13 words is enough to put group 0 on show. A set-up that made the
    // groups anew would lose this state, which is how the test notices it.
    frame->ShowClaimOptions(option, 1);
    ASSERT_TRUE(frame->GetClaimGroups().IsVisible(0));
    // Counted after the group came on show, so that whatever it added is already in the number the
    // second set-up must leave unchanged.
    const int sprites = frame->GetCanvas().Sprites().GetCount();
    Send(CBody().U32(16).Frame(0xB021));
    EXPECT_TRUE(frame->m_bReady);
    EXPECT_TRUE(frame->GetClaimGroups().IsVisible(0));
    EXPECT_EQ(frame->GetCanvas().Sprites().GetCount(), sprites);
    // Equal pointers show that the windows were kept. A second set would also leave any code that
    // holds the first pointers with stale ones.
    EXPECT_EQ(frame->GetResultWnd(), result);
    EXPECT_EQ(frame->GetScoreWnd(), score);
    EXPECT_EQ(frame->GetSkinStyle(), skins);
    for (int i = 0; i < CMainFrame::kFrameTiles; ++i)
        EXPECT_EQ(frame->GetFrameTile(i), tiles[i]) << i;
    for (int i = 0; i < CClaimGroups::kCount; ++i)
        EXPECT_EQ(frame->GetClaimGroups().Owner(i), game.get()) << i;
}

TEST_F(FrameSeatsHandEndTest, TheSystemMenuEndsWithASeparatorAndTheAboutItem)
{
    ASSERT_NE(Start(0), nullptr);
    // FALSE asks for the window's menu as it stands. TRUE would reset it to the system's default,
    // and the added items would be gone before the check.
    HMENU menu = ::GetSystemMenu(frame->GetSafeHwnd(), FALSE);
    ASSERT_NE(menu, nullptr);
    const int count = ::GetMenuItemCount(menu);
    // At least two items are needed, or the position count - 2 used next would fall below zero.
    ASSERT_GE(count, 2);
    EXPECT_NE(::GetMenuState(menu, UINT(count - 2), MF_BYPOSITION) & MF_SEPARATOR, 0u);
    // Windows uses the low four bits of a system command's id for itself, so an own item needs an
    // id with those bits clear, as 16 has.
    EXPECT_EQ(::GetMenuItemID(menu, count - 1), 16u);
    char text[64] = {};
    ::GetMenuString(menu, 16, text, sizeof(text), MF_BYCOMMAND);
    EXPECT_STREQ(text, "关于渚岚麻将...");
    // Only the one item: the standard ones stay as they are.
    int abouts = 0;
    for (int i = 0; i < count; ++i)
        abouts += ::GetMenuItemID(menu, i) == 16u;
    EXPECT_EQ(abouts, 1);
}

TEST_F(FrameSeatsHandEndTest, ScoreCommandTogglesTheScoreWindowAndLeavesAVisibleResultAlone)
{
    ASSERT_NE(Start(0), nullptr);
    Send(CBody().U32(16).Frame(0xB021));
    CScoreWnd* score = frame->GetScoreWnd();
    CResultWnd* result = frame->GetResultWnd();
    ASSERT_NE(score, nullptr);
    ASSERT_NE(result, nullptr);
    // The result window is put on show by hand, so the test can see that toggling the score window
    // does not hide it.
    result->ShowWindow(SW_SHOW);
    EXPECT_FALSE(score->IsWindowVisible());
    // SendMessage returns only when the command has been handled, so the window's state can be
    // checked at once. The first command shows the score window and the same command again hides
    // it.
    frame->SendMessage(WM_COMMAND, 184, 0);
    EXPECT_TRUE(score->IsWindowVisible());
    EXPECT_TRUE(result->IsWindowVisible());  // no window carries the score caption here
    frame->SendMessage(WM_COMMAND, 184, 0);
    EXPECT_FALSE(score->IsWindowVisible());
    EXPECT_TRUE(result->IsWindowVisible());
}

TEST_F(FrameSeatsHandEndTest, HelpCommandTogglesTheHelpWindowAndTheServerNamesItsAddress)
{
    ASSERT_NE(Start(0), nullptr);
    Send(CBody().U32(16).Frame(0xB021));
    CHelpWnd* help = frame->GetHelpWnd();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->IsWindowVisible());
    frame->SendMessage(WM_COMMAND, 177, 0);
    EXPECT_TRUE(help->IsWindowVisible());
    // Until the server names an address, the browser opens the one that HelpAddress gives for -1.
    EXPECT_EQ(std::string(help->GetBrowser().GetLocationURL()), std::string(CHelpWnd::HelpAddress(-1)));
    frame->SendMessage(WM_COMMAND, 177, 0);
    EXPECT_FALSE(help->IsWindowVisible());
    // The address arrives while the help window is hidden. Its label is updated all the same, so
    // the window is already right when it is next opened.
    Send(CBody().U32(9).Raw(std::string("http://rules.invalid/") + '\0').Frame(0xB021));
    EXPECT_NE(std::string(help->GetLabelText()).find("http://rules.invalid/"), std::string::npos);
    Send(CBody().U32(16).Frame(0xB021));
    EXPECT_EQ(frame->GetHelpWnd(), help) << "made once per table";
}

TEST_F(FrameSeatsHandEndTest, WinWithExtraWordZeroShowsNoBanner)
{
    ASSERT_NE(Start(0), nullptr);
    for (int chair = 0; chair < 4; ++chair)
        Seat(chair, "p" + std::to_string(chair));
    // Six words with the winning chair first, the same shape as the win in the next test. The
    // extra word 0 is what keeps the banner away, not a short or broken body.
    FramePtr win = CBody().U32(1).U32(1).U32(0x11).U32(0x20).U32(0).U32(0).Frame(0x8000B01C, 0);
    EXPECT_EQ(Send(win), DispatchOutcome::Handled);
    EXPECT_EQ(frame->GetWinAnimationId(), 0u);
    EXPECT_TRUE(frame->GetInPlayAnimations().empty());
}

TEST_F(FrameSeatsHandEndTest, SelfDrawnWinInModeOneAddsTheBannerSprite)
{
    ASSERT_NE(Start(0), nullptr);
    for (int chair = 0; chair < 4; ++chair)
        Seat(chair, "p" + std::to_string(chair));
    // The first two words name the same chair, 2: the winner took the tile from nobody else, which
    // makes the win self-drawn.
    FramePtr win = CBody().U32(2).U32(2).U32(0x11).U32(0x20).U32(0).U32(0).Frame(0x8000B01C, 1);
    EXPECT_EQ(Send(win), DispatchOutcome::Handled);
    const DWORD id = frame->GetWinAnimationId();
    ASSERT_NE(id, 0u);
    // The banner is also listed among the hand's in-play animations, and that list is what removes
    // it when the hand ends.
    ASSERT_EQ(frame->GetInPlayAnimations(), std::vector<DWORD>{id});
    CAnimSpriteList& sprites = frame->GetCanvas().Sprites();
    // The sprite's fields are copied while the list is locked, because the pointer may not hold
    // after the unlock. If the sprite is not found, zeros are used instead of reading through
    // null.
    sprites.Lock();
    const AnimSprite* sprite = sprites.Find(id);
    const DWORD user = sprite ? sprite->nUser : 0;
    const DWORD anim = sprite ? sprite->nAnimId : 0;
    sprites.Unlock();
    EXPECT_EQ(anim, kWinAnimationId);
    // The user word packs the chairs and the kind of win: 2 shifted by 8 bits is 512, plus 2 gives
    // 514, and the constant for a self-drawn win in mode 1 is added on top.
    EXPECT_EQ(user, (2u << 8) + 2u + kWinKindSelfDrawnMode1);
    // The player leaving takes the hand's animations with it.
    Send(CBody().U32(3).Frame(0x250));
    // The player who left sat at chair 3, not at the winning chair 2, so the animations are
    // cleared for the whole table and not just for the seat that emptied.
    EXPECT_TRUE(frame->GetInPlayAnimations().empty());
    EXPECT_EQ(frame->GetWinAnimationId(), 0u);
}

TEST_F(FrameSeatsHandEndTest, APlayerLeavingEndsTheHandAtEverySeatAndTheBankersRun)
{
    ASSERT_NE(Start(0), nullptr);
    Seat(1, "staying");
    Seat(2, "leaving");
    CMahjongClientPlayer* staying = game->ClientPlayer(1);
    // The counter and the tile are set so that their return to zero can be seen; without them the
    // checks at the end would hold even if nothing was cleared.
    staying->SetBankerCounter(3);
    ASSERT_TRUE(staying->AddHandTile(game->GetTile(5)));
    game->SetSeatReady(2, 1);
    Send(CBody().U32(2).Frame(0x250));
    // The seat that empties also loses its ready mark, or the next player there would start out as
    // ready.
    EXPECT_EQ(game->GetSeatReady(2), 0u);
    EXPECT_FALSE(game->GetSeatPlayer(2)->HasInfo());
    // The hand in play is over for the players who stay too.
    EXPECT_EQ(staying->GetHandCount(), 0);
    EXPECT_EQ(staying->GetBankerCounter(), 0);
    EXPECT_STREQ(staying->GetName(), "staying");
}

TEST_F(FrameSeatsHandEndTest, GameInformationTooShortForTheSeatsLeavesTheTableAsItWas)
{
    ASSERT_NE(Start(0), nullptr);
    Seat(1, "holding");
    CMahjongPlayer* holding = game->GetSeatPlayer(1);
    ASSERT_TRUE(holding->AddHandTile(game->GetTile(7)));
    // Every word the state itself needs (a wall of 16, no stacks), but not the seats' records.
    CBody body;
    for (int word = 0; word < 40; ++word)
        body.U32(word == 5 ? 16 : 0);
    Send(body.Frame(0xB01D));
    // The tile is still in the hand, so the length is checked before any part of the state is
    // applied. Clearing the hands first and failing later would leave the table half changed.
    EXPECT_EQ(holding->GetHandCount(), 1);
    EXPECT_STREQ(holding->GetName(), "holding");
}

// A game information the table refuses keeps the score history, the watch setting and the
// trusteeship question to itself; the same body whole is taken, which empties the history and asks.
TEST_F(FrameSeatsHandEndTest, RefusedGameInformationChangesNothingAndAsksNothing)
{
    ASSERT_NE(Start(0), nullptr);
    Send(CBody().U32(16).Frame(0xB021));
    CScoreWnd* score = frame->GetScoreWnd();
    ASSERT_NE(score, nullptr);
    GameSettings* settings = theApp.GetSettings();
    // Word 33 of every body below carries the opposite of this value, so a body that is applied
    // shows itself by changing the setting.
    const LONG watchable = settings->Watchable;
    // The seats' records end this far into the body; a wall of 16 and no stacks.
    const size_t whole = CMahjongClientPlayer::kGameInfoSize - 8;
    // Builds a game information of the given length. Word 5 is the wall, word 15 the stacks, word
    // 33 the opposite watch setting, the rest zeros. The 40 words take 160 bytes, so the length
    // must be at least that, or the unsigned subtraction would wrap round.
    auto info = [&](size_t length, DWORD wall, DWORD stacks) {
        CBody body;
        for (int word = 0; word < 40; ++word)
            body.U32(word == 5 ? wall : word == 15 ? stacks : word == 33 ? DWORD(!watchable) : 0);
        body.Raw(std::string(length - 160, '\0'));
        return body.Frame(0xB01D);
    };
    // Each row breaks one rule and keeps the rest as in the body accepted at the end, so a row
    // that gets through points at the check that let it.
    const struct {
        const char* what;
        size_t length;
        DWORD wall, stacks;
    } refused[] = {
        {"one byte short of the seats", whole - 1, 16, 0},
        {"wall size out of range", whole, 0, 0},
        {"stacks beyond the wall", whole, 16, 9},
    };
    const LONG scores[4] = {5, -5, 0, 0};
    // One record gives a count of 2, because the totals take a row of their own. An emptied
    // history therefore counts 1, not 0.
    score->AddRecord(1, nullptr, scores, 4);
    const size_t asked = m_notices.m_shown.size();
    for (const auto& c : refused) {
        Send(info(c.length, c.wall, c.stacks));
        EXPECT_EQ(score->GetRecordCount(), 2) << c.what;
        EXPECT_EQ(m_notices.m_shown.size(), asked) << c.what;
        EXPECT_EQ(settings->Watchable, watchable) << c.what;
    }
    // The answer is queued before the message goes out, because the question is asked while the
    // message is being handled.
    m_notices.m_answers.push_back(IDCANCEL);
    Send(info(whole, 16, 0));
    // Only the totals row is left, and the single new notice is the trusteeship question.
    EXPECT_EQ(score->GetRecordCount(), 1);
    EXPECT_EQ(m_notices.m_shown.size(), asked + 1);
    EXPECT_NE(settings->Watchable, watchable);
    // The settings belong to the application object, not to this table, so the old value is put
    // back for the tests that follow.
    settings->Watchable = watchable;
}

TEST_F(FrameSeatsHandEndTest, ScoreRowsFromTheServerAddUpWithoutOverflowingTheTotals)
{
    ASSERT_NE(Start(0), nullptr);
    Send(CBody().U32(16).Frame(0xB021));
    CScoreWnd* score = frame->GetScoreWnd();
    ASSERT_NE(score, nullptr);
    // Three rows of hostile scores after the game information's words (a wall of 16).
    const LONG rows[3][4] = {{INT_MAX, INT_MIN, 5, 0}, {INT_MAX, INT_MIN, 5, 0}, {1, -1, 0, 0}};
    CBody body;
    // The second word announces the 3 score rows and the sixth is the wall of 16.
    body.U32(0).U32(3).U32(0).U32(0).U32(0).U32(16);
    // Six words are 24 bytes; the zeros bring the body to 2024, the offset where the score rows
    // begin.
    body.Raw(std::string(2024 - 24, '\0'));
    for (const auto& scores : rows) {
        // The row is cleared first and then sent as the struct's raw bytes, so this test ties the
        // rows in the message to the memory layout of ScoreRecord. A change to the struct changes
        // what is sent here.
        ScoreRecord row{};
        std::memcpy(row.nScore, scores, sizeof(row.nScore));
        body.Raw(std::string(reinterpret_cast<const char*>(&row), sizeof(row)));
    }
    Send(body.Frame(0xB01D));
    // Three rows and the totals row after them, which is why the totals are read at index 3.
    ASSERT_EQ(score->GetRecordCount(), 4);
    const ScoreRecord& totals = score->GetRecord(3);
    // The totals stop at the limits. INT_MAX twice would wrap to -2 in 32 bits, and INT_MIN twice
    // to 0; here they stay at the ends of the range. The third column is an ordinary sum, 5 + 5 +
    // 0.
    EXPECT_EQ(totals.nScore[0], INT_MAX);
    EXPECT_EQ(totals.nScore[1], INT_MIN);
    EXPECT_EQ(totals.nScore[2], 10);
    EXPECT_EQ(totals.nScore[3], 0);
}

TEST_F(FrameSeatsHandEndTest, WinNamingAChairOffTheTableIsIgnored)
{
    ASSERT_NE(Start(0), nullptr);
    // The extra word is 1, as in a win that does show its banner, so the reply is not passed over
    // for its result. Chair 7 would index past the four seats.
    FramePtr win = CBody().U32(7).U32(1).U32(0x11).U32(0).Frame(0x8000B01C, 1);
    Send(win);
    EXPECT_EQ(frame->GetWinAnimationId(), 0u);
}

TEST_F(FrameSeatsHandEndTest, WatcherSeatPopupRefusalsGoToTheChat)
{
    // Seat 5 starts the user as a watcher, while the seats 0 to 3 used by the other tests are
    // players; the next check makes sure of it.
    ASSERT_NE(Start(5), nullptr);
    ASSERT_TRUE(theApp.m_bWatcher);
    Seat(1, "sitting");
    Seat(2, "other");
    frame->OnKickSeat(2);
    EXPECT_TRUE(ChatHas(kKickByWatcherText));
    // Chair 2 is taken by "other", so the request to sit there is answered in the chat.
    frame->OnSitSeat(2);
    EXPECT_TRUE(ChatHas(kSeatTakenText));
    frame->OnWatchSeat(3);  // nobody there
    EXPECT_TRUE(ChatHas(kWatchSeatFailedText));
    frame->OnChatKick("other");
    EXPECT_TRUE(ChatHas(kChatKickByWatcherText));
}

// The pointer over each other seat shows the seat popup there (the bottom one, the user's own, has
// none), and the whole popup lies on the table:
// at the right seat, next to the frame's edge, a popup running past it would be cut off with its
// watch button out of the pointer's reach.
TEST_F(FrameSeatsHandEndTest, EverySeatsPopupLiesOnTheTableWithAllItsButtons)
{
    ASSERT_NE(Start(5), nullptr);
    ASSERT_TRUE(theApp.m_bWatcher);
    for (int chair = 0; chair < 4; ++chair)
        Seat(chair, "seat" + std::to_string(chair));
    Send(CBody().U32(16).Frame(0xB021));
    ASSERT_TRUE(frame->m_bReady);
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    ASSERT_NE(theme, nullptr);
    CAvatarWnd* popup = frame->m_pAvatarWnd;
    ASSERT_NE(popup, nullptr);
    RECT table{};
    frame->GetClientRect(&table);
    // Positions, not chairs: the loop covers the three seats around the table and leaves out
    // position 3, the bottom.
    for (int position = 0; position < 3; ++position) {
        SCOPED_TRACE("position " + std::to_string(position));
        // The top seat is hovered on its strip over the avatar, the others on their seat.
        const RECT& seat = theme->m_rcSeatClick[position];
        const RECT& avatar = theme->m_mainWnd.rcAvatar[1];
        const POINT at = position == 1 ? POINT{(avatar.left + avatar.right) / 2, avatar.top - 10}
                                       : POINT{(seat.left + seat.right) / 2, (seat.top + seat.bottom) / 2};
        // The coordinates are relative to the frame's client area, as a real mouse message has
        // them, and the popup is placed before the call returns.
        frame->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        ASSERT_TRUE(popup->IsWindowVisible());
        for (int id : {192, 193, 194}) {
            RECT button{};
            ::GetWindowRect(::GetDlgItem(popup->GetSafeHwnd(), id), &button);
            // GetWindowRect gives screen coordinates and the table's rectangle is in client ones,
            // so the button is converted before the two are compared.
            frame->ScreenToClient(&button);
            EXPECT_GE(button.left, table.left) << "button " << id;
            EXPECT_GE(button.top, table.top) << "button " << id;
            EXPECT_LE(button.right, table.right) << "button " << id;
            EXPECT_LE(button.bottom, table.bottom) << "button " << id;
        }
        // The pointer goes to the middle of the table, off every seat, so the next position starts
        // with a fresh hover.
        frame->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(table.right / 2, table.bottom / 2));
    }
}

TEST_F(FrameSeatsHandEndTest, PlayerKickDuringAHandOnlyHidesThePopup)
{
    ASSERT_NE(Start(0), nullptr);
    Seat(2, "other");
    Send(CBody().U32(3).Frame(0xB021));
    // Counted after sub code 3 has put the hand in play, so a line from that message would not be
    // taken for one from the seat choices.
    const size_t before = frame->GetChatLines().size();
    frame->OnKickSeat(2);
    // Sitting and watching are held back in the same way as the kick; none of the three writes a
    // refusal to the chat while the hand runs.
    frame->OnSitSeat(2);
    frame->OnWatchSeat(2);
    EXPECT_EQ(frame->GetChatLines().size(), before);
}

TEST_F(FrameSeatsHandEndTest, WatchModeFlagReplacesPlayersAndClearsLocalFlagsOnlyWhenSet)
{
    ASSERT_NE(Start(0), nullptr);
    game->GetSeatPlayer(0)->SetOwnSeat(true);
    // The second word is the flag. With 0 the message leaves both the watcher state and the
    // own-seat mark of chair 0 alone; only 1 changes them.
    Send(CBody().U32(0).U32(0).Frame(0xB069));
    EXPECT_FALSE(theApp.m_bWatcher);
    EXPECT_TRUE(game->GetSeatPlayer(0)->IsOwnSeat());
    Send(CBody().U32(0).U32(1).Frame(0xB069));
    EXPECT_TRUE(theApp.m_bWatcher);
    // A watcher owns none of the seats, so the mark set by hand above has to go.
    EXPECT_FALSE(game->GetSeatPlayer(0)->IsOwnSeat());
}

TEST_F(FrameSeatsHandEndTest, ChatLinesShowTheSpeakersBalloonAndSymbolLinesNothing)
{
    ASSERT_NE(Start(0), nullptr);
    Seat(0, "me");
    Seat(1, "bob");
    const size_t before = frame->GetChatLines().size();
    const char* symbol = "<f=Webdings>J";
    // The text travels as a bare pointer in the message. That works because SendMessage returns
    // only after the frame has handled it, while the string is still there.
    frame->SendMessage(CMainFrame::kChatTextMessage, 0, LPARAM(symbol));
    EXPECT_EQ(frame->GetChatLines().size(), before);
    const char* line = "[bob]good game";
    frame->SendMessage(CMainFrame::kChatTextMessage, 0, LPARAM(line));
    EXPECT_TRUE(ChatHas(line));
    // Balloons are kept by display position, not by chair, so the speaker's chair is translated
    // first.
    const int bobPosition = game->ClientPlayer(1)->GetDisplayPosition();
    EXPECT_EQ(frame->GetBalloonText(bobPosition), line);
    const char* own = "my words";
    frame->SendMessage(CMainFrame::kChatOwnTextMessage, 0, LPARAM(own));
    // The user's own words need no name in front: they go to position 3, the bottom seat.
    EXPECT_EQ(frame->GetBalloonText(3), own);
    // A name whose character's second byte is the byte of ']' is read whole.
    Seat(2, "郵差");
    const char* said = "[郵差]说：你好";
    frame->SendMessage(CMainFrame::kChatTextMessage, 0, LPARAM(said));
    // The balloon leaves out the bracketed name and the 说： after it. The line from bob above has
    // no 说： and is shown whole. A search by single bytes would end the name inside its first
    // character and find no such player.
    EXPECT_EQ(frame->GetBalloonText(game->ClientPlayer(2)->GetDisplayPosition()), "你好");
}

TEST_F(FrameSeatsHandEndTest, OptionToggleTwiceReturnsTheSettingWord)
{
    ASSERT_NE(Start(0), nullptr);
    const int before = theApp.GetSettings()->Watchable;
    // The command switches between 0 and 1: a setting of 1 becomes 0 and then 1 again. Restoring
    // it also leaves the shared settings as the test found them.
    frame->SendMessage(WM_COMMAND, 174, 0);
    EXPECT_EQ(theApp.GetSettings()->Watchable, before ? 0 : 1);
    frame->SendMessage(WM_COMMAND, 174, 0);
    EXPECT_EQ(theApp.GetSettings()->Watchable, before);
    EXPECT_TRUE(frame->GetTableButton(5).IsWindowEnabled());
}

TEST_F(FrameSeatsHandEndTest, PassWithoutAGameObjectOrOfferSendsNothing)
{
    ASSERT_NE(Start(0), nullptr);
    // Without a game object the command has to return before it asks for an offer. The pointer is
    // given back right after, because the second command needs the game.
    frame->m_pGame = nullptr;
    frame->SendMessage(WM_COMMAND, 170, 0);
    frame->m_pGame = game.get();
    frame->GetTableButton(1).ShowWindow(SW_SHOW);
    frame->SendMessage(WM_COMMAND, 170, 0);  // counter 0: the pass button goes
    EXPECT_FALSE(frame->GetTableButton(1).IsWindowVisible());
}

TEST_F(FrameSeatsHandEndTest, CommandsAndSeatChoicesSendTheirExactBodies)
{
    ASSERT_NE(Start(0, 7), nullptr);  // the platform's ready, then the six requests
    Seat(0, "me");
    Seat(2, "other");
    theApp.GetSocket().m_dwExitResult = 1;  // the platform allows trusteeship
    // The setting is read before any command, as the expected bodies depend on its value at the
    // start and the two toggles change it in between.
    const DWORD watchable = DWORD(theApp.GetSettings()->Watchable);
    DWORD ready[3] = {};
    // The game supplies the three ready words and the frame is expected to send the same ones, so
    // the test does not fix their values.
    game->FillReadyWords(ready);
    frame->SendMessage(WM_COMMAND, 169, 0);
    frame->SendMessage(WM_COMMAND, 174, 0);
    frame->SendMessage(WM_COMMAND, 174, 0);
    frame->SendMessage(WM_COMMAND, 183, 0);
    // The trusteeship button is disabled once its request has gone out.
    EXPECT_FALSE(frame->GetTableButton(14).IsWindowEnabled());
    frame->OnKickSeat(2);
    frame->OnSitSeat(3);  // nobody sits there
    // Sending runs through a real connection, so the test waits up to ten seconds for the server
    // to have all seven frames before comparing them.
    ASSERT_TRUE(server.WaitDone(10000));
    std::vector<FakeFrame> frames;
    // The opening 0x200 and the platform's ready, 0x208, are left out, so the six requests can be
    // compared by index.
    for (const FakeFrame& got : server.Frames()) {
        if (got.id != 0x200 && got.id != 0x208)
            frames.push_back(got);
    }
    ASSERT_EQ(frames.size(), 6u);
    // In the order of the calls above: command 169, the option toggled and toggled back, command
    // 183, the kick and the seat request. The toggle's body carries the new value, so with the
    // setting at 1 the two bodies hold 0 and then 1.
    const struct {
        uint32_t id;
        std::string body;
    } expected[] = {
        {0xB003, Words({0, watchable, 0, ready[0], ready[1], ready[2]})},
        {0xB007, Words({0, watchable ? 0u : 1u})},
        {0xB007, Words({0, watchable})},
        {0x21B, Words({1}) + Name20("me")},
        {0x111, Name20("other") + Words({8})},
        {0x1AB, Words({0, 3, 0})},
    };
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(frames[i].id, expected[i].id) << i;
        EXPECT_EQ(frames[i].body, expected[i].body) << i;
    }
}

// The chat panel's kick event (a right click on a player's row, then its item) reaches the frame
// through its event sink map: a player's table asks the server to kick that player.
TEST_F(FrameSeatsHandEndTest, TheChatPanelsKickEventSendsTheKickRequest)
{
    ASSERT_NE(Start(0, 2), nullptr);  // the platform's ready, then the kick
    Seat(0, "me");
    Seat(2, "other");
    ASSERT_TRUE(frame->CreateChatControl());
    // The panel is reached by the chat window's handle, and the cast yields null if another kind
    // of control sits there.
    auto panel = std::dynamic_pointer_cast<CChatControl>(FindHostedControl(frame->GetChat().m_hWnd));
    ASSERT_NE(panel, nullptr);
    // Raises the kick through the panel itself and not by calling the frame, so a missing entry in
    // the event sink map would make this test fail.
    panel->RequestKick("other");
    ASSERT_TRUE(server.WaitDone(10000));
    const std::vector<FakeFrame> frames = server.Frames();
    ASSERT_FALSE(frames.empty());
    // The kick is the last request of this table, so it is found at the end whatever the start
    // sent before it. The body is the 20-byte name and the word 8.
    EXPECT_EQ(frames.back().id, 0x111u);
    EXPECT_EQ(frames.back().body, Name20("other") + Words({8}));
}

TEST_F(FrameSeatsHandEndTest, TheChatPanelsKickEventFromAWatcherOnlyTellsTheChat)
{
    ASSERT_NE(Start(5), nullptr);
    ASSERT_TRUE(theApp.m_bWatcher);
    ASSERT_TRUE(frame->CreateChatControl());
    auto panel = std::dynamic_pointer_cast<CChatControl>(FindHostedControl(frame->GetChat().m_hWnd));
    ASSERT_NE(panel, nullptr);
    // The same event as in the test before, but from a watcher: the frame answers in the chat, and
    // no request is added to the server's script.
    panel->RequestKick("other");
    EXPECT_TRUE(ChatHas(kChatKickByWatcherText));
}

TEST(FrameEdgeColourTest, BySkinWithSkinZerosColourForOthers)
{
    const struct {
        int skin;
        COLORREF colour;
    } cases[] = {{0, 0x3A062B}, {1, 0x291805}, {2, 0x3B7643}, {3, 0x3A062B}, {-1, 0x3A062B}};
    // Skins 0 to 2 have colours of their own; 3 and -1, just outside that range, fall back to skin
    // 0's. A COLORREF holds blue, green, red from the high byte down, so 0x3A062B is red 2B, green
    // 06, blue 3A.
    for (const auto& c : cases)
        EXPECT_EQ(FrameEdgeColour(c.skin), c.colour) << "skin " << c.skin;
}

TEST_F(FrameSeatsHandEndTest, TheTablesPaintLeavesTheShownResultWindowAlone)
{
    ASSERT_NE(Start(0), nullptr);
    Send(CBody().U32(16).Frame(0xB021));
    CResultWnd* result = frame->GetResultWnd();
    ASSERT_NE(result, nullptr);
    result->ShowWindow(SW_SHOW);
    // Makes the window paint at once, so that the pixel read later is its finished picture and not
    // one still waiting for a paint message.
    result->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT rc{};
    result->GetWindowRect(&rc);
    const POINT screen{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    // Another window on the desktop may cover this point, and then the pixel says nothing about
    // the result window. The hit can also be one of its child controls, which counts as well.
    auto onTop = [&] {
        HWND hit = ::WindowFromPoint(screen);
        return hit == result->GetSafeHwnd() || ::IsChild(result->GetSafeHwnd(), hit);
    };
    ASSERT_TRUE(onTop());
    POINT middle = screen;
    frame->ScreenToClient(&middle);
    auto shown = [&] {
        HDC dc = ::GetDC(frame->GetSafeHwnd());
        const COLORREF colour = GetPixel(dc, middle.x, middle.y);
        ::ReleaseDC(frame->GetSafeHwnd(), dc);
        return colour;
    };
    const COLORREF own = shown();
    // The table's paint as each rendered frame asks for it: the frame alone, again and again.
    for (int round = 0; round < 3; ++round) {
        // Children are left out of this redraw, so if the frame painted over the result window
        // nothing would repair it before the pixel is read.
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN | RDW_UPDATENOW);
        if (!onTop())
            continue;  // another window came over it meanwhile
        EXPECT_EQ(shown(), own) << round;
    }
}

TEST_F(FrameSeatsHandEndTest, ResultRowsNameTheSeatedPlayersAndListTheWinnersFans)
{
    ASSERT_NE(Start(0), nullptr);
    const std::string names[4] = {"东家玩家", "南家", "西家", "北家"};
    for (int chair = 0; chair < 4; ++chair)
        Seat(chair, names[chair]);
    Send(CBody().U32(16).Frame(0xB021));
    CResultWnd* result = frame->GetResultWnd();
    ASSERT_NE(result, nullptr);
    CResultRecordBuilder r;
    for (int chair = 0; chair < 4; ++chair) {
        // Chair 1 wins with 8 and the others get -1. The scores balance: 6 for the winner against
        // three times -2.
        r.WinValue(chair, chair == 1 ? 8 : -1);
        r.Score(chair, chair == 1 ? 6 : -2, 0);
    }
    r.Fan(1, 6);
    r.Fan(1, 7);
    // The builder's record begins with 8 bytes that are not part of the body, so they are skipped
    // and taken off the length.
    Send(MakeFrame(0xB008, r.bytes.data() + 8, DWORD(r.bytes.size() - 8)));
    ASSERT_TRUE(result->IsWindowVisible());
    for (int chair = 0; chair < 4; ++chair)
        EXPECT_EQ(result->GetRowName(chair), names[chair]) << chair;
    // The winner's fans come from the game object's judge.
    ASSERT_EQ(result->GetFans().size(), 2u);
    // The fans are listed in the order they were added to the winner's record, 6 and then 7.
    EXPECT_EQ(result->GetFans()[0].id, 6);
    EXPECT_EQ(result->GetFans()[1].id, 7);
    EXPECT_GT(result->GetFanTotal(), 0);
}

}  // namespace
