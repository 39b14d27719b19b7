#pragma once
// One end-to-end run: the server program, the frame relay with its transcript and the client
// program (headless), each case in a folder of its own under the test home, kept afterwards.
// The client's seat is played through its input script: clicks at screen points that the test
// finds from the windows the client lists and from the table's layout.

#include "tests/e2e/ChildProcess.h"
#include "tests/e2e/FrameProxy.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

struct WindowInfo {
    std::string handle;
    std::string parent;
    int id = 0;
    std::string className;
    int left = 0, top = 0, right = 0, bottom = 0;
    bool enabled = false;
    std::string text;
    int CenterX() const { return (left + right) / 2; }
    int CenterY() const { return (top + bottom) / 2; }
};

// Ids of the table's own buttons.
constexpr int kReadyButtonId = 169;
constexpr int kPassButtonId = 170;
constexpr int kWinButtonId = 171;
constexpr int kSkinButtonId = 173;
constexpr int kShotButtonId = 176;
constexpr int kCloseButtonId = 180;
constexpr int kTrusteeButtonId = 183;
constexpr int kScoreButtonId = 184;
constexpr int kResultContinueId = 111;

// Generous bounds for what a loaded two-core machine may take under the sanitizers.
constexpr int kStartBoundMs = 60000;
constexpr int kStepBoundMs = 30000;

class CE2eRun {
public:
    // name: the case's folder below the test home.
    explicit CE2eRun(const std::string& name);
    // The case's folder below root instead (a run outside the tests).
    CE2eRun(const std::string& name, const std::string& root);
    ~CE2eRun();

    bool StartServer(const std::vector<std::string>& options);
    // The client at launch seat (counted from 1; 5-8 watch), logged in through the relay.
    bool StartClient(int seat = 1);
    CFrameProxy& Proxy() { return m_proxy; }
    CChildProcess& Server() { return m_server; }
    CChildProcess& Client() { return m_client; }
    const std::string& Folder() const { return m_folder; }
    // The server's own port (the relay's is Proxy().Port()), for a client of the test's own.
    uint16_t ServerPort() const { return m_serverPort; }
    std::string Home() const { return m_folder + "/home"; }
    std::string ClientLog() const;

    // One line to the input script; false when the client did not acknowledge it in time.
    bool Input(const std::string& line, int timeoutMs = kStepBoundMs);
    bool Click(int x, int y) { return Input("click " + std::to_string(x) + " " + std::to_string(y)); }
    std::vector<WindowInfo> Windows();
    // The visible window of the control id on the table frame (else on another of its windows);
    // false when there is none.
    bool FindButton(int id, WindowInfo* found, bool enabled = true);
    // Waits until the button is shown (and enabled), then clicks its middle.
    bool ClickButton(int id, int timeoutMs = kStepBoundMs);
    // The table frame (the top-level framework window); false while it is not shown.
    bool FindFrame(WindowInfo* frame);
    // Waits for the condition, looking again every few milliseconds, up to the bound.
    static bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);
    // Whether the client's log has a line with the text.
    bool LogHas(const std::string& text) const;

    // Closes the client as a user would: the close button, then OK or the first button of any
    // notice or question that comes up; false when it did not end within the bound.
    bool CloseClient(int* code);
    // Waits until the client ends; its exit code.
    bool WaitClientEnd(int* code, int timeoutMs = kStepBoundMs) { return m_client.Wait(timeoutMs, code); }

    // The client's display backend from the next StartClient on: "headless" (the default) or
    // "sdl", which draws on the display DISPLAY names, at the headless run's screen size.
    void SetBackend(const std::string& backend) { m_backend = backend; }
    // The screen as PNG in the case's folder (name.png); false when the client did not save it.
    bool SaveScreen(const std::string& name);

private:
    std::string m_name;
    std::string m_folder;
    CChildProcess m_server;
    CChildProcess m_client;
    CFrameProxy m_proxy;
    unsigned m_lines = 0;
    uint16_t m_serverPort = 0;
    std::string m_backend = "headless";
    size_t m_replyRead = 0;   // how much of the reply file has been read
    std::string m_reply;      // the replies to the last script line
};

// What a failed case prints: where its transcript is.
std::string TranscriptNote(const CE2eRun& run);
