// The mark beside a seat the table plays: whichever way the table comes to play it (the seat's own
// trusteeship state, the table's notice, the reply about a player who left in trusteeship), the
// seat shows the same trusteeship mark, drawn from the theme the build generates.

#include "client/theme/Theme.h"
#include "host/user/screen.h"
#include "tests/client/frame/MainFrameFixture.h"
#include "tests/client/frame/MainFrameTableFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kChair = 1;
const char kName[] = "west";

class TrusteeshipMarkTest : public MainFrameTableTest {
protected:
    void Dispatch(DWORD id, const std::string& body, DWORD extra = 0)
    {
        FramePtr message = MakeFrame(id, body.data(), DWORD(body.size()), extra);
        theApp.GetMainFrame()->DispatchServerMessage(*message);
        PumpPending();
    }
    // The table as the render thread paints it, and the pixels of the seat's state-mark rectangle.
    std::vector<COLORREF> PaintedMark(CMainFrame* frame, const char* picture = nullptr)
    {
        CTheme* theme = theApp.GetTableTheme().GetTheme();
        const RECT mark = theme->m_mainWnd.rcState[game->ClientPlayer(kChair)->GetDisplayPosition()];
        std::vector<COLORREF> pixels;
        ReadPaintedTable(frame, picture, [&](HDC surface) {
            for (int y = mark.top; y < mark.bottom; ++y)
                for (int x = mark.left; x < mark.right; ++x)
                    pixels.push_back(::GetPixel(surface, x, y));
        });
        return pixels;
    }
};

TEST_F(TrusteeshipMarkTest, EveryWayTheTablePlaysASeatShowsTheSameTrusteeshipMark)
{
    CMainFrame* frame = StartGame({});
    ASSERT_NE(frame, nullptr);
    PlayerRecord record{};
    std::strncpy(record.name, kName, sizeof(record.name) - 1);
    record.words[5] = kChair;
    game->GetSeatPlayer(kChair)->SetPlayerInfo(record);
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    ASSERT_NE(theme, nullptr);
    const RECT mark = theme->m_mainWnd.rcState[game->ClientPlayer(kChair)->GetDisplayPosition()];
    ASSERT_LT(mark.left, mark.right);
    ASSERT_LT(mark.top, mark.bottom);
    const std::vector<COLORREF> none = PaintedMark(frame);

    // The table's notice (status bit 4), then its end.
    Dispatch(0x229, Name20(kName));
    ASSERT_EQ(game->GetSeatPlayer(kChair)->GetStatus() & 4, 4u);
    const std::vector<COLORREF> notice = PaintedMark(frame, "trusteeship_mark_table.png");
    Dispatch(0x22A, Name20(kName));
    EXPECT_EQ(PaintedMark(frame), none) << "the mark goes with the notice's end";
    // The seat's own trusteeship state (bit 32), then its end.
    Dispatch(0x8000021B, U16(1) + U16(0) + Name20(kName), 1);
    ASSERT_EQ(game->GetSeatPlayer(kChair)->GetStatus() & 32, 32u);
    const std::vector<COLORREF> state = PaintedMark(frame);
    Dispatch(0x8000021B, U16(0) + U16(0) + Name20(kName), 1);
    EXPECT_EQ(PaintedMark(frame), none);
    // The reply about a player who left in trusteeship (bit 64).
    Dispatch(0x8000021A, Name20(kName));
    ASSERT_EQ(game->GetSeatPlayer(kChair)->GetStatus() & 64, 64u);
    const std::vector<COLORREF> reply = PaintedMark(frame);

    EXPECT_NE(notice, none) << "a mark is drawn";
    EXPECT_TRUE(state == notice) << "the seat's own trusteeship shows another mark than the table's notice";
    EXPECT_TRUE(reply == notice) << "the reply shows another mark than the table's notice";
    EndGame();
}

}  // namespace
