// Every case of the client's test program starts from the application's flags of a fresh start.
// The application object is the process's one: a case that watched a seat (by its launch record
// or by setting the flag) leaves it a watcher, and a later case in the same process (a shard runs
// many) would then send nothing. Likewise the lift's move tick, which is process-wide: one left at
// a later case's start tick would hold that case's first move back. The settings a case chose (a
// background from the skin chooser) would colour a later case's windows. And a quit a case's table
// posted as it closed, which no loop of that case took: the next case's message loop (a headless
// screen's Advance) would end at once and run none of its timers. And the connection's flags of
// how it ended: after a case the server ended, a later case's close would skip the quit question.

#include "client/app/MahJongApp.h"
#include "client/frame/MouseRouting.h"
#include "host/user/winuser.h"

#include <gtest/gtest.h>

namespace {

class CAppStateReset final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        // The settings as the program started, before any case changed them.
        if (!m_bKept) {
            m_settings = *theApp.GetSettings();
            m_bKept = true;
        }
        *theApp.GetSettings() = m_settings;
        theApp.m_bWatcher = FALSE;
        theApp.m_bWatcherScores = FALSE;
        theApp.m_bLaunchOption = FALSE;
        theApp.m_bIsEncode = FALSE;
        theApp.GetSocket().m_bServerClosed = FALSE;
        theApp.GetSocket().m_bCloseAllowed = TRUE;
        theApp.GetSocket().m_bTrusteeshipExit = FALSE;
        TheMoveThrottle().Reset();
        MSG quit;
        while (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    GameSettings m_settings{};
    bool m_bKept = false;
};

// The listeners own what they are given.
[[maybe_unused]] const bool g_bInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CAppStateReset);
    return true;
}();

} // namespace
