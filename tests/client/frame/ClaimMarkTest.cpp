// The mark beside a seat that declared a ready hand: the declaration (claim state 1, or 2 with the
// automatic win) puts the theme's claim mark by the seat, and the mark reads 听, the word the
// declaration button and the voice pack use; it is no win mark (the table marks no win this way).
// Drawn from the theme the build generates, read back from the painted table.

#include "client/theme/Theme.h"
#include "host/base/codepage.h"
#include "host/user/screen.h"
#include "tests/client/frame/MainFrameFixture.h"
#include "tests/client/frame/MainFrameTableFixture.h"
#include "tests/client/theme/ThemePictureReading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr int kChair = 2;
const char kName[] = "north";

class ClaimMarkTest : public MainFrameTableTest {
protected:
    void Dispatch(DWORD id, const std::string& body)
    {
        FramePtr message = MakeFrame(id, body.data(), DWORD(body.size()));
        theApp.GetMainFrame()->DispatchServerMessage(*message);
        PumpPending();
    }
    // The table as the render thread paints it; the pixels of the seat's claim mark.
    CPicturePixels PaintedMark(CMainFrame* frame, const char* picture = nullptr)
    {
        CTheme* theme = theApp.GetTableTheme().GetTheme();
        const RECT mark = theme->m_rcClaimMark[game->ClientPlayer(kChair)->GetDisplayPosition()];
        CPicturePixels pixels;
        ReadPaintedTable(frame, picture, [&](HDC surface) { pixels = ReadPainted(surface, mark); });
        return pixels;
    }
};

TEST_F(ClaimMarkTest, ASeatThatDeclaredAReadyHandShowsTheReadyMark)
{
    CMainFrame* frame = StartGame({});
    ASSERT_NE(frame, nullptr);
    PlayerRecord record{};
    std::strncpy(record.name, kName, sizeof(record.name) - 1);
    record.words[5] = kChair;
    game->GetSeatPlayer(kChair)->SetPlayerInfo(record);
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    ASSERT_NE(theme, nullptr);
    const RECT mark = theme->m_rcClaimMark[game->ClientPlayer(kChair)->GetDisplayPosition()];
    ASSERT_GT(mark.right - mark.left, 8);
    ASSERT_GT(mark.bottom - mark.top, 8);
    const CPicturePixels none = PaintedMark(frame);
    const std::vector<std::string> words = {"听", "胡", "托管", "听牌", "胡了"};
    EXPECT_EQ(ReadLabel(none, words).word, "") << "no mark before the declaration";

    // The declaration (chair, -, no discard, its two action words, claim state 1).
    Dispatch(0xB018, Words({DWORD(kChair), 0, 0, 0, 0, 1, 0}));
    ASSERT_EQ(game->GetSeatPlayer(kChair)->GetClaimState(), 1);
    const WordReading ready = ReadLabel(PaintedMark(frame, "ready_hand_seat.png"), words);
    EXPECT_EQ(GbkToUtf8(ready.word), GbkToUtf8("听")) << "likeness " << ready.likeness << ", next " << ready.runnerUp;

    // Declared with the automatic win: the same mark.
    Dispatch(0xB018, Words({DWORD(kChair), 0, 0, 0, 0, 2, 0}));
    ASSERT_EQ(game->GetSeatPlayer(kChair)->GetClaimState(), 2);
    EXPECT_EQ(GbkToUtf8(ReadLabel(PaintedMark(frame), words).word), GbkToUtf8("听"));
    EndGame();
}

}  // namespace
