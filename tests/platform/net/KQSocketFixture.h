#pragma once
// What the connection tests share: a socket whose frames left to the game, closes and main window
// are recorded; message callbacks that record what the user would see and answer from a script;
// a manual clock; a sandboxed registry; test texts for the numbered strings; and helpers that
// drive the thread's messages until something happened.

#include "host/user/winuser.h"
#include "platform/net/KQSocket.h"

#include "tests/support/FakeGameServer.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MessagePump.h"
#include "tests/support/RegistrySandbox.h"
#include "tests/support/TestStrings.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class CTestSocket : public CKQSocket {
public:
    std::vector<FramePtr> m_passedOn;  // frames the platform left to the game
    std::vector<int> m_closes;         // every OnClose error
    HWND m_hMain = nullptr;
    // Runs for each frame left to the game (after it was recorded).
    std::function<void(ServerMessage*)> m_onFrame;
    int m_nTrusteeshipCancelHooks = 0;
    int m_nTrusteeshipHooks = 0;

    BOOL OnPlatformMessage(ServerMessage* frame) override;
    void OnClose(int nErrorCode) override;
    void OnTrusteeshipCancelReply(const ServerMessage* frame) override;
    void OnTrusteeshipReply(const ServerMessage* frame) override;
    HWND GetMainWindowHandle() const override { return m_hMain; }
    // The name service the connect's resolver asks.
    void SetHostLookup(CHostResolver::Lookup lookup) { m_connect.SetHostLookup(lookup); }

    std::vector<DWORD> PassedOnIds() const;
};

// One thing shown to the user: "text|style|seconds" or "id|style|seconds".
struct CShown {
    std::string what;
    UINT style;
    int seconds;
    bool operator==(const CShown& other) const
    {
        return what == other.what && style == other.style && seconds == other.seconds;
    }
};
std::ostream& operator<<(std::ostream& out, const CShown& shown);

class KQSocketTest : public ::testing::Test {
public:
    static int s_nCloseRequests;  // WM_CLOSE requests the test main window got

protected:
    void SetUp() override;
    void TearDown() override;

    // Connects the socket straight to the server (already started) with messages shown.
    bool ConnectTo(CFakeGameServer& server);
    // Runs the thread's messages until the socket left count frames to the game.
    bool WaitPassedOn(size_t count, int timeoutMs = 5000);
    // Runs a function at the next turn of the thread's message loop (a posted message).
    void AtNextMessage(std::function<void()> work);
    // A main window for the socket (shown or hidden) that counts the WM_CLOSE it is sent.
    HWND CreateMainWindow(bool visible);
    // Writes the proxy settings into the sandboxed registry.
    void SetProxy(DWORD version, uint16_t port, const char* user = "", const char* password = "");

    CManualClock m_clock;
    CRegistrySandbox m_registry;
    CTestStrings m_strings{TestTexts()};
    CTestSocket m_socket;
    std::vector<CShown> m_shown;
    // Answers of the callbacks, front first; IDOK when none is queued.
    std::deque<int> m_answers;
    std::function<void(const CShown&)> m_onShown;

    static std::map<UINT, std::string> TestTexts();
    static KQSocketTest* s_current;
    static int TextCallback(LPCSTR text, UINT style, int seconds);
    static int IdCallback(UINT id, UINT style, int seconds);
    int Record(CShown shown);
};

// The game server's wire bytes of a frame built here.
std::string WireBytes(const ServerMessage* frame);
std::string U32Bytes(uint32_t value);
std::string FieldBytes(const std::string& text, size_t width);
