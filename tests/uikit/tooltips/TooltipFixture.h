#pragma once
// A screen of 800 x 600 on the manual clock with one white table window filling it; messages are
// offered to the tooltip under test first, as the application's pre-translation does.

#include "host/afx/afxwin.h"
#include "host/backend/headless/HeadlessBackend.h"
#include "tests/host/gdi/GdiTestUtil.h"
#include "tests/support/ManualClock.h"
#include "tests/uikit/images/ImageTestUtil.h"
#include "uikit/tooltips/ToolkitSettings.h"

#include <gtest/gtest.h>

#include <functional>

class CFakeSettings final : public IToolkitSettings {
public:
    DWORD GetShowHelpTip() const override { return m_showHelpTip; }
    void SetShowHelpTip(DWORD value) override
    {
        m_showHelpTip = value;
        ++m_writes;
    }
    DWORD m_showHelpTip = 1;
    int m_writes = 0;
};

// Where the relay of the test goes; set by the fixture.
inline std::function<void(MSG*)>& TestRelay()
{
    static std::function<void(MSG*)> relay;
    return relay;
}

inline BOOL RelayThenTranslate(MSG* msg)
{
    if (TestRelay())
        TestRelay()(msg);
    return AfxPreTranslateMessage(msg);
}

class TooltipFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousSettings = SetToolkitSettings(&m_settings);
        WNDCLASS wc{};
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hbrBackground = HBRUSH(::GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "TooltipTestTable";
        ::RegisterClass(&wc);
        m_table = ::CreateWindowEx(0, "TooltipTestTable", "table", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                   nullptr, nullptr, nullptr);
        ASSERT_NE(m_table, nullptr);
        m_screen.SetPreTranslate(RelayThenTranslate);
        m_screen.Pump();
    }
    void TearDown() override
    {
        TestRelay() = nullptr;
        if (::IsWindow(m_table))
            ::DestroyWindow(m_table);
        m_screen.Pump();
        SetToolkitSettings(m_previousSettings);
    }

    CManualClock m_clock{10000};
    CHeadlessBackend m_screen{SIZE{800, 600}};
    CFakeSettings m_settings;
    IToolkitSettings* m_previousSettings = nullptr;
    HWND m_table = nullptr;
};
