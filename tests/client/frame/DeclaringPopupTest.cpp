// The option popup of a ready-hand declaration as the player meets it: the declaration button,
// which reads 取消 while a tile to declare with is chosen, stays in sight and under the pointer
// beside the popup, and the popup's boxes take clicks, at the table's normal size and maximised
// to the large size class. Worked through the pointer on the running frame with the theme the
// build generates; the screen is kept as a picture (TORVA_PNG_DIR, or the test's home).

#include "client/theme/Theme.h"
#include "client/windows/OptionCheckDlg.h"
#include "host/user/input.h"
#include "host/user/screen.h"
#include "tests/client/PictureShot.h"
#include "tests/client/frame/MainFrameTableFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

constexpr int kDeclareButton = 3;
constexpr int kMaximiseButton = 10;
constexpr DWORD kOfferDiscardAndReady = 0x20 | 0x08;

struct TableSize {
    const char* what;
    bool maximised;
    const char* picture;
};

void PrintTo(const TableSize& size, std::ostream* out)
{
    *out << size.what;
}

class DeclaringPopupTest : public MainFrameTableTest, public ::testing::WithParamInterface<TableSize> {
protected:
    DeclaringPopupTest() { m_bSetUpWindows = true; }

    static RECT WindowRect(HWND window)
    {
        RECT r{};
        ::GetWindowRect(window, &r);
        return r;
    }
    static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    static std::string Text(const RECT& r)
    {
        return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
               std::to_string(r.bottom) + ")";
    }
    // The pointer comes from a little aside onto the point and clicks there; the next click is
    // far enough behind not to make a double click.
    void ClickAt(POINT at)
    {
        InputMouseMove(at.x - 6, at.y - 4);
        InputMouseMove(at.x, at.y);
        PumpPending();
        InputMouseButton(VK_LBUTTON, TRUE);
        PumpPending();
        InputMouseButton(VK_LBUTTON, FALSE);
        PumpPending();
        clock.Advance(1000);
    }
    // Every point of the window, on a grid of a few pixels and along its edges (within its shape,
    // when it has one), finds it (or a child of it) under the pointer; the first that does not, or
    // nothing.
    static std::string FirstPointNotOn(HWND window)
    {
        const RECT r = WindowRect(window);
        HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
        const bool shaped = ::GetWindowRgn(window, shape) != ERROR;
        std::string missed;
        for (int y = r.top; y < r.bottom + 2 && missed.empty(); y += 3)
            for (int x = r.left; x < r.right + 2 && missed.empty(); x += 3) {
                const POINT at{std::min<LONG>(x, r.right - 1), std::min<LONG>(y, r.bottom - 1)};
                if (shaped && !::PtInRegion(shape, at.x - r.left, at.y - r.top))
                    continue;
                HWND found = ::WindowFromPoint(at);
                if (found != window && !::IsChild(window, found))
                    missed = std::to_string(at.x) + "," + std::to_string(at.y);
            }
        ::DeleteObject(shape);
        return missed;
    }
    // The popup and the declaration button both whole within the table, apart, each under the
    // pointer wherever it is seen.
    void ExpectBothInReach(CMainFrame* frame, HWND popup, HWND button)
    {
        RECT client{};
        frame->GetClientRect(&client);
        frame->ClientToScreen(&client);
        const RECT placed = WindowRect(popup), declare = WindowRect(button);
        RECT both{}, inside{};
        EXPECT_FALSE(::IntersectRect(&both, &placed, &declare))
            << "the popup " << Text(placed) << " covers the declaration button " << Text(declare);
        ::IntersectRect(&inside, &placed, &client);
        EXPECT_TRUE(::EqualRect(&inside, &placed)) << "the popup " << Text(placed) << " leaves the table " << Text(client);
        EXPECT_EQ(FirstPointNotOn(button), "") << "a point of the declaration button the pointer misses";
        for (int id : {COptionCheckDlg::kFirstBoxId, COptionCheckDlg::kSecondBoxId}) {
            HWND box = ::GetDlgItem(popup, id);
            ASSERT_NE(box, nullptr);
            const RECT boxRect = WindowRect(box);
            RECT within{};
            ::IntersectRect(&within, &boxRect, &placed);
            EXPECT_TRUE(::EqualRect(&within, &boxRect)) << "box " << id << " " << Text(boxRect) << " outside the popup";
            EXPECT_EQ(FirstPointNotOn(box), "") << "a point of box " << id << " the pointer misses";
        }
    }
};

TEST_P(DeclaringPopupTest, TheCancelButtonAndThePopupBothTakeThePlayersClicks)
{
    const TableSize& c = GetParam();
    CMainFrame* frame = StartGame({});
    ASSERT_NE(frame, nullptr);
    CTheme* theme = theApp.GetTableTheme().GetTheme();
    ASSERT_NE(theme, nullptr);
    if (c.maximised) {
        ClickAt(Centre(WindowRect(frame->GetTableButton(kMaximiseButton).GetSafeHwnd())));
        ASSERT_TRUE(frame->IsZoomed());
    }
    ASSERT_EQ(theme->IsLargeClass(), c.maximised);
    // The own turn after a draw that makes a ready hand: 听 is offered.
    TheTableEnv().ready = true;
    Offer(30, kOfferDiscardAndReady);
    PumpPending();
    ASSERT_TRUE(frame->IsActionButtonShown(kDeclareButton));
    CSkinButton& button = frame->GetTableButton(kDeclareButton);
    const HWND declare = button.GetSafeHwnd();
    ClickAt(Centre(WindowRect(declare)));
    ASSERT_TRUE(frame->IsDeclaring()) << "the click on the declaration button chooses a tile to declare with";
    ASSERT_NE(frame->m_pOptionCheck, nullptr);
    const HWND popup = frame->m_pOptionCheck->GetSafeHwnd();
    ASSERT_TRUE(::IsWindowVisible(popup));
    ExpectBothInReach(frame, popup, declare);

    // A box of the popup takes the click on it.
    ClickAt(Centre(WindowRect(::GetDlgItem(popup, COptionCheckDlg::kFirstBoxId))));
    EXPECT_EQ(::IsDlgButtonChecked(popup, COptionCheckDlg::kFirstBoxId), UINT(BST_CHECKED));

    // The pointer onto 取消 lights it; the picture shows the popup and the lit button.
    const POINT cancel = Centre(WindowRect(declare));
    InputMouseMove(cancel.x - 6, cancel.y + 2);
    InputMouseMove(cancel.x, cancel.y);
    PumpPending();
    ::RedrawWindow(declare, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(button.GetDrawnState(), CSkinButton::kHover);
    ::RedrawWindow(popup, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(SaveScreenPng((PictureFolder() + "/" + c.picture + ".png").c_str()));

    // And the click on it leaves the declaring mode and puts the popup away.
    ClickAt(cancel);
    EXPECT_FALSE(frame->IsDeclaring()) << "the cancel button heard the click";
    EXPECT_FALSE(::IsWindowVisible(popup));
    EndGame();
}

INSTANTIATE_TEST_SUITE_P(Sizes, DeclaringPopupTest,
                         ::testing::Values(TableSize{"normal", false, "declaring_popup_and_cancel"},
                                           TableSize{"large", true, "declaring_popup_and_cancel_large"}),
                         [](const ::testing::TestParamInfo<TableSize>& info) { return std::string(info.param.what); });

} // namespace
