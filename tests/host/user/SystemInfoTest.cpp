/*
 * Screen metrics, work area, task bar and system settings are queried and compared with fixed
 * values. The tests that depend on the screen put a CFixedScreen in place as the user backend for
 * their own scope, so the results follow its 800 by 600 and not the real display. A declared task
 * bar and the animation setting outlast the call that sets them, so the tests that change them
 * finish by clearing the bar and switching animation on.
 */
#include "host/user/backend.h"
#include "host/user/shellapi.h"
#include "host/user/winuser.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A display of a chosen size.
class CFixedScreen final : public IUserBackend {
public:
    // SetUserBackend hands back the backend it replaces, and the destructor reinstalls that one.
    // Nested screens must therefore end in the reverse order of their making.
    explicit CFixedScreen(SIZE size) : m_size(size) { m_previous = SetUserBackend(this); }
    ~CFixedScreen() override { SetUserBackend(m_previous); }
    const char* Name() const override { return "fixed"; }
    SIZE ScreenSize() const override { return m_size; }
    void PollInput() override {}
    DWORD PollInterval() const override { return INFINITE; }

private:
    SIZE m_size;
    IUserBackend* m_previous = nullptr;
};

} // namespace

TEST(SystemInfo, TheScreenAndWorkAreaFollowTheDisplay)
{
    CFixedScreen screen(SIZE{800, 600});
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    // This holds only while no task bar is declared; one left over from another test would shrink
    // the area.
    EXPECT_EQ(work.right, 800);
    EXPECT_EQ(work.bottom, 600);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
}

// The task bar, once declared, is reported by the shell query and left out of the work area on
// whichever edge it lies; without one the query fails and the work area is the whole screen.
TEST(SystemInfo, TheDeclaredTaskbarShrinksTheWorkArea)
{
    CFixedScreen screen(SIZE{800, 600});
    APPBARDATA bar{};
    bar.cbSize = sizeof(bar);
    EXPECT_FALSE(SHAppBarMessage(ABM_GETTASKBARPOS, &bar));
    struct Case {
        UINT edge;
        RECT bar;
        RECT work;
    };
    const Case cases[] = {
        {ABE_BOTTOM, {0, 570, 800, 600}, {0, 0, 800, 570}},
        {ABE_TOP, {0, 0, 800, 40}, {0, 40, 800, 600}},
        {ABE_LEFT, {0, 0, 60, 600}, {60, 0, 800, 600}},
        {ABE_RIGHT, {750, 0, 800, 600}, {0, 0, 750, 600}},
    };
    // Each declaration replaces the one before: after the bottom bar, the top bar's work area runs
    // from 40 down to 600 again, not to 570.
    for (const Case& c : cases) {
        ASSERT_TRUE(HostSetTaskbar(c.edge, c.bar));
        APPBARDATA got{};
        got.cbSize = sizeof(got);
        ASSERT_TRUE(SHAppBarMessage(ABM_GETTASKBARPOS, &got)) << c.edge;
        EXPECT_EQ(got.uEdge, c.edge);
        EXPECT_TRUE(EqualRect(&got.rc, &c.bar)) << c.edge;
        RECT work{};
        ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
        EXPECT_TRUE(EqualRect(&work, &c.work)) << c.edge;
    }
    // A short record or another message is refused and left alone.
    APPBARDATA shortRecord{};
    // The right-edge bar is still declared here, so the missing byte alone causes the refusal. Had
    // the record been filled, rc.right would be 800.
    shortRecord.cbSize = sizeof(shortRecord) - 1;
    EXPECT_FALSE(SHAppBarMessage(ABM_GETTASKBARPOS, &shortRecord));
    EXPECT_EQ(shortRecord.rc.right, 0);
    EXPECT_FALSE(SHAppBarMessage(ABM_GETTASKBARPOS, nullptr));
    EXPECT_FALSE(SHAppBarMessage(1, &bar));
    // The edges run from ABE_LEFT, 0, to ABE_BOTTOM, 3, so 4 is the first value that names none.
    EXPECT_FALSE(HostSetTaskbar(4, RECT{0, 0, 1, 1}));
    HostClearTaskbar();
    EXPECT_FALSE(SHAppBarMessage(ABM_GETTASKBARPOS, &bar));
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.bottom, 600);
}

TEST(SystemInfo, NonClientMetricsTakeEitherStructureSize)
{
    // The longer layout ends in one more int, and cbSize tells the call which layout the caller
    // has.
    struct CNewer {
        NONCLIENTMETRICS metrics;
        int paddedBorder;
    } newer{};
    newer.metrics.cbSize = sizeof(NONCLIENTMETRICS) + sizeof(int);
    // A marker that must be overwritten: reading 0 afterwards proves the call filled the extra
    // field too.
    newer.paddedBorder = 77;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, newer.metrics.cbSize, &newer, 0));
    EXPECT_EQ(newer.paddedBorder, 0);
    EXPECT_EQ(newer.metrics.iScrollWidth, GetSystemMetrics(SM_CXVSCROLL));
    // A negative lfHeight gives the character height, here 12 pixels, and not the cell height.
    EXPECT_EQ(newer.metrics.lfMessageFont.lfHeight, -12);
    EXPECT_GT(newer.metrics.lfCaptionFont.lfWeight, newer.metrics.lfMenuFont.lfWeight);
    NONCLIENTMETRICS plain{};
    plain.cbSize = sizeof(plain);
    EXPECT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, plain.cbSize, &plain, 0));
    // 100 matches neither layout. The last error is cleared first, so the code read below must
    // come from this call.
    plain.cbSize = 100;
    SetLastError(0);
    EXPECT_FALSE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, plain.cbSize, &plain, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(SystemInfo, SettingsTheProgramReadsAndTheAnimationSwitch)
{
    UINT value = 0;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETMOUSEHOVERTIME, 0, &value, 0));
    EXPECT_EQ(value, 400u);
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &value, 0));
    EXPECT_EQ(value, 3u);
    LOGFONT font{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(font), &font, 0));
    EXPECT_NE(font.lfFaceName[0], 0);
    ANIMATIONINFO animation{sizeof(animation), 0};
    ASSERT_TRUE(SystemParametersInfo(SPI_SETANIMATION, sizeof(animation), &animation, 0));
    // Spoils the local copy, so the 0 read back can only come from the stored setting.
    animation.iMinAnimate = 5;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETANIMATION, sizeof(animation), &animation, 0));
    EXPECT_EQ(animation.iMinAnimate, 0);
    animation.iMinAnimate = 1;
    SystemParametersInfo(SPI_SETANIMATION, sizeof(animation), &animation, 0);
    EXPECT_FALSE(SystemParametersInfo(0x7777, 0, &value, 0));
    EXPECT_FALSE(SystemParametersInfo(SPI_GETWORKAREA, 0, nullptr, 0));
}
