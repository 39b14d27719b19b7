#include "host/user/backend.h"
#include "host/user/winuser.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A display of a chosen size.
class CFixedScreen final : public IUserBackend {
public:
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
    EXPECT_EQ(work.right, 800);
    EXPECT_EQ(work.bottom, 600);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
}

TEST(SystemInfo, NonClientMetricsTakeEitherStructureSize)
{
    struct CNewer {
        NONCLIENTMETRICS metrics;
        int paddedBorder;
    } newer{};
    newer.metrics.cbSize = sizeof(NONCLIENTMETRICS) + sizeof(int);
    newer.paddedBorder = 77;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, newer.metrics.cbSize, &newer, 0));
    EXPECT_EQ(newer.paddedBorder, 0);
    EXPECT_EQ(newer.metrics.iScrollWidth, GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(newer.metrics.lfMessageFont.lfHeight, -12);
    EXPECT_GT(newer.metrics.lfCaptionFont.lfWeight, newer.metrics.lfMenuFont.lfWeight);
    NONCLIENTMETRICS plain{};
    plain.cbSize = sizeof(plain);
    EXPECT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, plain.cbSize, &plain, 0));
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
    animation.iMinAnimate = 5;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETANIMATION, sizeof(animation), &animation, 0));
    EXPECT_EQ(animation.iMinAnimate, 0);
    animation.iMinAnimate = 1;
    SystemParametersInfo(SPI_SETANIMATION, sizeof(animation), &animation, 0);
    EXPECT_FALSE(SystemParametersInfo(0x7777, 0, &value, 0));
    EXPECT_FALSE(SystemParametersInfo(SPI_GETWORKAREA, 0, nullptr, 0));
}
