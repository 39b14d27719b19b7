#pragma once
// Shared pieces of the hosted-control tests: a headless screen, a top-level window that records
// the messages posted to it, and a fake control that records every call.

#include "host/backend/headless/HeadlessBackend.h"
#include "host/ole/ControlRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct CPostedText {
    UINT message;
    std::string text;
};

// What the host window heard: messages from WM_USER on, with the chat text wParam stands for.
extern std::vector<CPostedText> g_posted;

class OleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    HWND MakeHost(int width = 640, int height = 200);

    CHeadlessBackend m_screen;
};

struct CFakeCall {
    DISPID id;
    WORD flags;
    std::vector<CDispValue> args;
};

class CFakeControl final : public IHostedControl {
public:
    HWND CreateControlWindow(DWORD style, const RECT& rect, HWND parent, UINT id) override;
    HRESULT Invoke(DISPID id, WORD flags, const std::vector<CDispValue>& args, CDispValue* result) override;

    std::vector<CFakeCall> m_calls;
    CDispValue m_answer = CDispValue::Long(0);
    bool m_refuse = false;
    bool m_noWindow = false;
};

// Registers a fake control under clsid for the scope of the object; the last one made is kept.
class CFakeControlScope {
public:
    CFakeControlScope(REFCLSID clsid, const char* library, VersionInfo version);
    std::shared_ptr<CFakeControl> Last() const { return *m_last; }

private:
    std::shared_ptr<std::shared_ptr<CFakeControl>> m_last;
    CScopedControlClass m_scope;
};
