// The server's answers to the exchange request (0x8000023C) and to the game information's reward
// (0x80000242) as they arrive through the game socket: a good answer sets the named player's
// words, writes its chat line, refreshes the player list and plays the seat animation; any other
// answer shows its notice; bodies too short for what they announce change nothing.

#include "client/canvas/AnimSpriteList.h"
#include "client/theme/Theme.h"
#include "tests/client/frame/TableGameFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A reward answer: the name, words 5-7, the two counts at 28 and 30, the score at 32, the
// reward at 40 and the selector at 42.
std::string Reward(const std::string& name, WORD first, WORD second, DWORD score, WORD value, WORD selector)
{
    std::string body = Name20(name) + Words({0, 0}) + std::string(4, '\0');
    body.resize(44, '\0');
    std::memcpy(&body[28], &first, 2);
    std::memcpy(&body[30], &second, 2);
    std::memcpy(&body[32], &score, 4);
    std::memcpy(&body[40], &value, 2);
    std::memcpy(&body[42], &selector, 2);
    return body;
}

std::string Loaded(UINT id)
{
    CString text;
    text.LoadString(id);
    return std::string(text);
}

constexpr DWORD kSeatAnimation = 71;

class DialogRepliesTest : public TableGameTest {
protected:
    // The table runs with four named players and the chat panel before the script's frames come.
    CMainFrame* Start(const std::function<void(CFakeGameServer&)>& script)
    {
        server.ExpectFrame(0x200).SendFrame(0x80000200, std::string(4, '\0'), 1u).Pause();
        script(server);
        server.SendFrame(0x66100, Words({1}));
        if (!StartTable(0))
            return nullptr;
        const char* names[4] = {"me", "bob", "carol", "dave"};
        for (int chair = 0; chair < 4; ++chair)
            Seat(chair, names[chair], [](PlayerRecord& record) { record.words[1] = 11; });
        if (!frame->CreateChatControl())
            return nullptr;
        frame->SendChatUsers();
        m_notices.m_shown.clear();
        return frame;
    }
    std::vector<std::string> Notices() const
    {
        std::vector<std::string> texts;
        for (const CShownNotice& notice : m_notices.m_shown)
            texts.push_back(notice.text);
        return texts;
    }
    // The seat animations running, by the left edge they were placed at.
    std::vector<DWORD> SeatAnimations()
    {
        std::vector<DWORD> centres;
        CAnimSpriteList& sprites = frame->GetCanvas().Sprites();
        sprites.Lock();
        for (int i = 0; i < sprites.GetCount(); ++i)
            if (sprites.GetAt(i)->nAnimId == kSeatAnimation)
                centres.push_back(sprites.GetAt(i)->nArg0);
        sprites.Unlock();
        return centres;
    }
};

TEST_F(DialogRepliesTest, ExchangeAnswersSetScoreAndBalanceOrShowTheirNotice)
{
    ASSERT_NE(Start([&](CFakeGameServer& s) {
                  s.SendFrame(0x8000023C, Name20("BOB") + Words({500, 70}), 1u);
                  s.SendFrame(0x8000023C, Name20("nobody") + Words({600, 80}), 2u);
                  s.SendFrame(0x8000023C, Name20("carol") + Words({900}), 2u);  // the balance is missing
                  s.SendFrame(0x8000023C, Name20("dave") + Words({1, 2}), 0u);
                  s.SendFrame(0x8000023C, Name20("dave") + Words({300}), 4u);
                  s.SendFrame(0x8000023C, Name20("dave"), 4u);  // no amount for the notice: dropped
                  s.SendFrame(0x8000023C, std::string(), 5u);
                  s.SendFrame(0x8000023C, std::string(), 9u);
              }),
              nullptr);
    ASSERT_TRUE(Deliver());

    const CMahjongPlayer* bob = game->GetSeatPlayer(1);
    EXPECT_EQ(bob->GetScore(), 500);
    EXPECT_EQ(bob->GetTotal(), 70);
    EXPECT_EQ(game->GetSeatPlayer(2)->GetScore(), 0);
    EXPECT_EQ(game->GetSeatPlayer(2)->GetTotal(), 11);
    EXPECT_EQ(ChatLinesWith({"BOB", "500", "70"}), 1);
    EXPECT_EQ(frame->GetChatLines().size(), 1u);
    EXPECT_EQ(ListScore("bob"), "500");
    // The award picture stands centred across the seat's avatar, at its top.
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    const RECT& avatar = theme->m_mainWnd.rcAvatar[frame->GetDisplayPosition(1)];
    const int width = theme->m_award[1][0].GetWidth();
    ASSERT_GT(width, 0);
    EXPECT_EQ(SeatAnimations(), std::vector<DWORD>{DWORD((avatar.left + avatar.right) / 2 - width / 2)});

    CString most;
    most.Format(Loaded(13165).c_str(), 300);
    const std::vector<std::string> expected = {Loaded(13164), std::string(most), Loaded(13166), Loaded(13167)};
    EXPECT_EQ(Notices(), expected);
    for (const std::string& text : expected)
        EXPECT_FALSE(text.empty());
}

TEST_F(DialogRepliesTest, RewardAnswersSetTheScoreNameTheChosenCountOrShowTheirNotice)
{
    ASSERT_NE(Start([&](CFakeGameServer& s) {
                  s.SendFrame(0x80000242, Reward("CAROL", 7, 9, 640, 25, 1), 0u);
                  s.SendFrame(0x80000242, Reward("dave", 7, 9, 330, 15, 0), 0u);
                  s.SendFrame(0x80000242, Reward("bob", 7, 9, 999, 15, 0).substr(0, 43), 0u);  // short
                  s.SendFrame(0x80000242, Reward("nobody", 7, 9, 999, 15, 0), 0u);
                  for (DWORD extra : {1u, 2u, 3u, 4u, 5u, 11u, 12u})
                      s.SendFrame(0x80000242, std::string(), extra);
              }),
              nullptr);
    ASSERT_TRUE(Deliver());

    EXPECT_EQ(game->GetSeatPlayer(2)->GetScore(), 640);
    EXPECT_EQ(game->GetSeatPlayer(2)->GetTotal(), 11);  // the balance stays
    EXPECT_EQ(game->GetSeatPlayer(3)->GetScore(), 330);
    EXPECT_EQ(game->GetSeatPlayer(1)->GetScore(), 0);
    // The line names the player as the table knows it and the count the selector chose.
    CString carol, dave;
    carol.Format(Loaded(13163).c_str(), "carol", 640, 25, 7);
    dave.Format(Loaded(13163).c_str(), "dave", 330, 15, 9);
    EXPECT_EQ(ChatLinesWith({std::string(carol)}), 1);
    EXPECT_EQ(ChatLinesWith({std::string(dave)}), 1);
    EXPECT_EQ(frame->GetChatLines().size(), 2u);
    EXPECT_EQ(ListScore("carol"), "640");
    EXPECT_EQ(SeatAnimations().size(), 2u);

    const std::vector<std::string> expected = {Loaded(13174), Loaded(13170), Loaded(13171), Loaded(13172),
                                               Loaded(13175), Loaded(13173), Loaded(13174)};
    EXPECT_EQ(Notices(), expected);
}

}  // namespace
