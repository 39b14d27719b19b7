/*
 * Checks that the finder behind CrossProcessWindows can be swapped through SetCrossProcessWindows.
 * The fake answers with a fixed handle and keeps the last message, so the test can tell whether a
 * call reached it.
 */
#include "host/kernel/windowfinder.h"

#include <gtest/gtest.h>

namespace {

class CFakeRoom final : public IWindowFinder {
public:
    HWND FindWindow(LPCSTR, LPCSTR) override { return reinterpret_cast<HWND>(0x10); }
    HWND WindowFromValue(DWORD) override { return nullptr; }
    BOOL PostMessage(HWND, UINT message, WPARAM, LPARAM) override
    {
        m_lastMessage = message;
        return TRUE;
    }
    LRESULT SendCopyData(HWND, HWND, ULONG_PTR, const void*, DWORD) override { return 0; }
    UINT m_lastMessage = 0;
};

} // namespace

TEST(WindowFinder, FindsNothingUntilAFinderIsInstalled)
{
    EXPECT_EQ(CrossProcessWindows().FindWindow(nullptr, "switch window"), nullptr);
    EXPECT_FALSE(CrossProcessWindows().PostMessage(reinterpret_cast<HWND>(0x10), 0x1212, 1, 0));
    CFakeRoom room;
    EXPECT_EQ(SetCrossProcessWindows(&room), nullptr);
    HWND found = CrossProcessWindows().FindWindow(nullptr, "switch window");
    EXPECT_TRUE(CrossProcessWindows().PostMessage(found, 0x1212, 1, 0));
    EXPECT_EQ(room.m_lastMessage, 0x1212u);
    // Setting a finder hands back the one it replaces. The fake is a local, so it has to be taken
    // out before the test returns.
    EXPECT_EQ(SetCrossProcessWindows(nullptr), &room);
    EXPECT_EQ(CrossProcessWindows().FindWindow(nullptr, "switch window"), nullptr);
}
