/*
 * Runs a server and a client as child processes with a proxy between them, and drives the client
 * by appending lines to input.txt and reading its answers from reply.txt. Input is the one
 * exchange: Windows sends a query through it and parses the answer, and finding, clicking and
 * closing are built on that list. StartServer comes before StartClient, because the client is
 * given the port of the proxy that StartServer starts. Waiting is done by polling in WaitUntil,
 * and a client that has ended cuts most of those waits short.
 */
#include "tests/e2e/E2eRun.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <ctime>

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the file holds from the offset on.
std::string ReadFileFrom(const std::string& path, size_t offset)
{
    // A file that cannot be opened gives an empty string, so a polling caller simply looks again.
    std::ifstream in(path, std::ios::binary);
    in.seekg(std::streamoff(offset));
    std::ostringstream text;
    if (in)
        text << in.rdbuf();
    return text.str();
}

int64_t MonotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Returns false for a line that does not start with "window", such as an ack; keys it does not
// know are skipped.
bool ParseWindow(const std::string& line, WindowInfo* info)
{
    std::istringstream in(line);
    std::string word;
    in >> word >> info->handle;
    if (word != "window")
        return false;
    while (in >> word) {
        const size_t equals = word.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = word.substr(0, equals), value = word.substr(equals + 1);
        if (key == "parent")
            info->parent = value;
        else if (key == "id")
            info->id = std::atoi(value.c_str());
        else if (key == "class")
            info->className = value;
        else if (key == "enabled")
            info->enabled = value == "1";
        else if (key == "rect")
            std::sscanf(value.c_str(), "%d,%d,%d,%d", &info->left, &info->top, &info->right, &info->bottom);
        else if (key == "text") {
            // The text may hold spaces, so it takes the rest of the line and has to be the last
            // key: for "text=Log out" the word gives "Log", getline gives " out", and the two join
            // to "Log out".
            std::string rest;
            std::getline(in, rest);
            info->text = value + rest;
        }
    }
    return true;
}

} // namespace

CE2eRun::CE2eRun(const std::string& name) : CE2eRun(name, std::string(TORVA_TEST_HOME) + "/e2e") {}

CE2eRun::CE2eRun(const std::string& name, const std::string& root) : m_name(name)
{
    m_folder = root + "/" + name;
    // A run repeated under the same name starts from nothing, so a log, reply or server line left
    // by the earlier one cannot satisfy a wait.
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(Home() + "/server");
    // The platform's share folder, as the room process leaves it in the registry.
    std::ofstream registry(Home() + "/registry.txt");
    registry << "[HKEY_CURRENT_USER\\Software\\TessalyNet\\Game\\Share]\n\"Path\"=\"" << TORVA_SHARE_DIR << "\"\n";
    std::ofstream(m_folder + "/input.txt").flush();
    std::ofstream(m_folder + "/reply.txt").flush();
}

CE2eRun::~CE2eRun()
{
    // Both programs are ended and the proxy stopped before the files are read, so the logs are
    // final when they are appended to the transcript.
    m_client.Kill();
    m_server.Kill();
    m_proxy.Stop();
    // The transcript ends with the client's log, so one file tells the whole run.
    std::ofstream transcript(m_folder + "/transcript.txt", std::ios::app);
    transcript << "---- client log ----\n" << ClientLog() << "---- client output ----\n"
               << ReadFile(m_folder + "/client.txt") << "---- server output ----\n"
               << ReadFile(m_folder + "/server.txt");
}

bool CE2eRun::StartServer(const std::vector<std::string>& options)
{
    // Port 0 lets the system pick a free port; the number is then read back from the server's
    // output.
    std::vector<std::string> args{std::string(TORVA_BIN_DIR) + "/torva_server", "--port", "0"};
    args.insert(args.end(), options.begin(), options.end());
    if (!m_server.Start(args, Home() + "/server", {}, m_folder + "/server.txt"))
        return false;
    const std::string prefix = "listening on 127.0.0.1:";
    uint16_t port = 0;
    WaitUntil(
        [&] {
            const std::string text = ReadFile(m_folder + "/server.txt");
            const size_t at = text.find(prefix);
            // The line has to be complete: without the check for its newline, a half-written "40"
            // of "40123" would be taken as the port.
            if (at != std::string::npos && text.find('\n', at) != std::string::npos)
                port = uint16_t(std::atoi(text.c_str() + at + prefix.size()));
            // A server that ends early stops the wait at once; port is still 0 then and the start
            // fails.
            return port != 0 || !m_server.Running();
        },
        kStartBoundMs);
    m_serverPort = port;
    return port != 0 && m_proxy.Start(port, m_folder + "/transcript.txt");
}

bool CE2eRun::StartClient(int seat)
{
    const std::string home = Home();
    std::vector<std::string> env{"TORVA_BACKEND=" + m_backend,
                                 "TORVA_HOME=" + home,
                                 "TORVA_INPUT=" + m_folder + "/input.txt",
                                 "TORVA_INPUT_REPLY=" + m_folder + "/reply.txt",
                                 "LSAN_OPTIONS=suppressions=" + std::string(TORVA_TEST_SOURCE_DIR) + "/.ci/lsan.supp"};
    if (m_backend != "headless") {
        // The display's own size would move the table; the display stack's GL driver leaves what
        // the leak check cannot tell from the program's own.
        env.push_back("TORVA_SCREEN=1280x1024");
        env.push_back("ASAN_OPTIONS=detect_leaks=0");
    }
    // The arguments go by position, so the empty ones must stay. The port is the proxy's, not the
    // server's, which is what lets the proxy record, delay and inject frames.
    std::vector<std::string> args{std::string(TORVA_BIN_DIR) + "/torva",
                                  std::to_string(seat),
                                  "player",
                                  "local",
                                  "",
                                  "0",
                                  "",
                                  "127.0.0.1",
                                  std::to_string(m_proxy.Port()),
                                  "",
                                  "127.0.0.1",
                                  "0",
                                  "",
                                  "0"};
    return m_client.Start(args, TORVA_SHARE_DIR, env, m_folder + "/client.txt");
}

std::string CE2eRun::ClientLog() const
{
    return ReadFile(Home() + "/TORVA/TORVA.log");
}

bool CE2eRun::LogHas(const std::string& text) const
{
    return ClientLog().find(text) != std::string::npos;
}

// The condition is looked at before the clock, so it runs at least once even with a timeout of 0.
bool CE2eRun::WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // The bound is on the clock: a condition that takes long to look at does not stretch it.
    const int64_t end = MonotonicMs() + timeoutMs;
    for (;;) {
        if (condition())
            return true;
        if (MonotonicMs() >= end)
            return false;
        poll(nullptr, 0, 20);
    }
}

bool CE2eRun::Input(const std::string& line, int timeoutMs)
{
    {
        // The inner block closes the file, which flushes the line to disk before the wait for its
        // answer begins.
        std::ofstream script(m_folder + "/input.txt", std::ios::app);
        script << line << '\n';
    }
    // Answers are matched by line number, so each call must add exactly one line; a newline inside
    // the text would put the count out of step.
    const unsigned number = ++m_lines;
    // The closing newline keeps "ack 1" from matching the start of "ack 12".
    const std::string ack = "ack " + std::to_string(number) + "\n";
    const std::string bad = "bad " + std::to_string(number) + "\n";
    bool acked = false;
    // Only what the client wrote since the last line is read: the replies grow all run long.
    m_reply.clear();
    WaitUntil(
        [&] {
            // The offset moves on by just the bytes read, and the pieces are joined in m_reply, so
            // an ack split over two reads is still found.
            const std::string more = ReadFileFrom(m_folder + "/reply.txt", m_replyRead);
            m_replyRead += more.size();
            m_reply += more;
            acked = m_reply.find(ack) != std::string::npos;
            return acked || m_reply.find(bad) != std::string::npos || !m_client.Running();
        },
        timeoutMs);
    return acked;
}

// Gives an empty list when the client does not acknowledge the query, which callers see as nothing
// found.
std::vector<WindowInfo> CE2eRun::Windows()
{
    std::vector<WindowInfo> windows;
    if (!Input("windows"))
        return windows;
    std::istringstream reply(m_reply);
    std::string line;
    while (std::getline(reply, line)) {
        WindowInfo info;
        if (ParseWindow(line, &info))
            windows.push_back(info);
    }
    return windows;
}

namespace {

// The table frame: the top-level window holding the caption's close button (a loading window
// may be shown before it).
const WindowInfo* TableFrame(const std::vector<WindowInfo>& windows)
{
    // The result points into the caller's vector, so it is valid only as long as that vector is.
    for (const WindowInfo& info : windows) {
        if (info.parent != "(nil)")
            continue;
        for (const WindowInfo& child : windows)
            if (child.parent == info.handle && child.id == kCloseButtonId)
                return &info;
    }
    return nullptr;
}

} // namespace

bool CE2eRun::FindFrame(WindowInfo* frame)
{
    const std::vector<WindowInfo> windows = Windows();
    const WindowInfo* found = TableFrame(windows);
    if (found)
        *frame = *found;
    return found != nullptr;
}

bool CE2eRun::FindButton(int id, WindowInfo* found, bool enabled)
{
    const std::vector<WindowInfo> windows = Windows();
    const WindowInfo* frame = TableFrame(windows);
    // The table's own controls are searched first, so they win over a control with the same id in
    // another window. Without a table frame this pass finds nothing and the next one decides.
    for (const WindowInfo& info : windows)
        if (frame && info.parent == frame->handle && info.id == id && (!enabled || info.enabled)) {
            *found = info;
            return true;
        }
    // A control of one of the table's own windows (the result window's button).
    for (const WindowInfo& info : windows)
        if (info.parent != "(nil)" && info.id == id && (!enabled || info.enabled)) {
            *found = info;
            return true;
        }
    return false;
}

bool CE2eRun::ClickButton(int id, int timeoutMs)
{
    WindowInfo button;
    // The wait also succeeds when the client ends, so Running is asked again before the found
    // button is trusted to exist.
    if (!WaitUntil([&] { return FindButton(id, &button) || !m_client.Running(); }, timeoutMs) ||
        !m_client.Running())
        return false;
    m_proxy.Note("click button " + std::to_string(id));
    return Click(button.CenterX(), button.CenterY());
}

bool CE2eRun::CloseClient(int* code)
{
    if (!m_client.Running())
        return m_client.Wait(0, code);
    bool asked = false;
    // Each round does at most one click and then lists the windows afresh, since a click can
    // change them. The close button is clicked once, remembered in asked only if Click succeeded;
    // later rounds answer whatever notices come up until the client is gone.
    const bool ended = WaitUntil(
        [&] {
            if (!m_client.Running())
                return true;
            WindowInfo button;
            if (!asked && FindButton(kCloseButtonId, &button)) {
                asked = Click(button.CenterX(), button.CenterY());
                return false;
            }
            // A notice or a question in the way: its OK (1, or the game notice's 201) or Yes (6).
            for (int id : {1, 201, 6})
                if (FindButton(id, &button)) {
                    m_proxy.Note("close: button " + std::to_string(id) + " of a notice");
                    Click(button.CenterX(), button.CenterY());
                    return false;
                }
            return false;
        },
        kStepBoundMs);
    // The Running call that saw the end has already stored the exit code, so Wait hands it over at
    // once.
    return ended && m_client.Wait(kStepBoundMs, code);
}

bool CE2eRun::SaveScreen(const std::string& name)
{
    const std::string path = m_folder + "/" + name + ".png";
    // With an older picture of that name gone, the file existing after the ack shows that this
    // shot wrote it.
    std::filesystem::remove(path);
    // Two empty lines first, each answered on a later turn of the client's message loop: what
    // the moment changed on screen has been painted by then.
    if (!Input("") || !Input(""))
        return false;
    m_proxy.Note("screen saved as " + name + ".png");
    return Input("shot " + path) && std::filesystem::exists(path);
}

// Only names the path: the client's log is added when the run object is destroyed, so it is not
// there yet while a test is running.
std::string TranscriptNote(const CE2eRun& run)
{
    return "transcript: " + run.Folder() + "/transcript.txt (frames both ways, the client's log at the end)";
}
