#include "host/gdi/SurfaceDC.h"
#include "host/user/backend.h"
#include "host/user/display.h"
#include "host/user/winuser.h"

#include <gtest/gtest.h>

namespace {

class CFixedScreen final : public IUserBackend {
public:
    // Installs itself on construction and puts the previous backend back on destruction, so
    // instances have to be destroyed in the reverse order of their creation.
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

// dmFields names the members that count; a value whose bit is missing is there but should be
// ignored.
DEVMODE Mode(DWORD width, DWORD height, DWORD bpp, DWORD fields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL)
{
    DEVMODE mode{};
    mode.dmSize = sizeof(mode);
    mode.dmFields = fields;
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    mode.dmBitsPerPel = bpp;
    return mode;
}

}  // namespace

TEST(DisplaySettings, TheOneModeIsReportedAndOnlyItCanBeSet)
{
    CFixedScreen screen(SIZE{800, 600});
    const int depth = GdiGetScreenDepth();
    DEVMODE current{};
    ASSERT_TRUE(EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &current));
    EXPECT_EQ(current.dmPelsWidth, 800u);
    EXPECT_EQ(current.dmPelsHeight, 600u);
    EXPECT_EQ(current.dmBitsPerPel, DWORD(depth));
    EXPECT_EQ(current.dmDisplayFrequency, 60u);
    // The bits for depth (0x40000), width (0x80000), height (0x100000) and refresh rate (0x400000)
    // added together.
    EXPECT_EQ(current.dmFields, 0x5C0000u);
    DEVMODE first{};
    EXPECT_TRUE(EnumDisplaySettings(nullptr, 0, &first));
    EXPECT_FALSE(EnumDisplaySettings(nullptr, 1, &first));  // there is no second mode
    EXPECT_FALSE(EnumDisplaySettings("\\\\.\\DISPLAY2", 0, &first));

    struct CCase {
        const char* what;
        DEVMODE mode;
        DWORD flags;
        LONG expected;
    };
    // Everything but dmSize matches the current mode, so the size check alone decides this case.
    DEVMODE badSize = Mode(800, 600, DWORD(depth));
    badSize.dmSize = 3;
    DEVMODE otherRate = current;
    otherRate.dmDisplayFrequency = 75;
    // Two cases carry 800 by 600 at 8 bits. The one that leaves out DM_BITSPERPEL succeeds, and
    // the one that names it is refused.
    const CCase cases[] = {
        {"the current mode", current, 0, DISP_CHANGE_SUCCESSFUL},
        {"kept in the registry", current, CDS_UPDATEREGISTRY, DISP_CHANGE_SUCCESSFUL},
        {"only the size named", Mode(800, 600, 8, DM_PELSWIDTH | DM_PELSHEIGHT), CDS_TEST, DISP_CHANGE_SUCCESSFUL},
        {"another size", Mode(1024, 768, DWORD(depth)), 0, DISP_CHANGE_BADMODE},
        {"another depth", Mode(800, 600, 8), CDS_UPDATEREGISTRY, DISP_CHANGE_BADMODE},
        {"another refresh rate", otherRate, 0, DISP_CHANGE_BADMODE},
        {"a record of the wrong size", badSize, 0, DISP_CHANGE_BADPARAM},
        {"unknown flags", current, 0x100, DISP_CHANGE_BADFLAGS},
    };
    for (const CCase& c : cases) {
        DEVMODE mode = c.mode;
        EXPECT_EQ(ChangeDisplaySettings(&mode, c.flags), c.expected) << c.what;
    }
    EXPECT_EQ(ChangeDisplaySettings(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    // Nothing was changed by the refused requests.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GdiGetScreenDepth(), depth);
}
