/*
 * Wraps another display backend and adds input read from a script, replying line by line. Each
 * PollInput polls the inner backend first, then ReadScript collects the available bytes in
 * m_pending and passes whole lines to RunLine, which turns them into input calls or window
 * queries. An await line sets m_awaitId and holds back the lines after it until FindControl
 * succeeds in some later poll. Replies carry the line's number, so m_lines must grow by one for
 * each line taken, whether it succeeds or not.
 */
#include "host/backend/ScriptInput.h"

#include "host/user/input.h"
#include "host/user/screen.h"
#include "host/user/winuser.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

// A script line longer than this is not one the driver wrote: it is dropped.
constexpr size_t kLongestLine = 4096;
// How often the script is looked at while the program waits for messages.
constexpr DWORD kScriptPollMs = 10;

// A missing or unknown word means the left button.
UINT ButtonOf(const std::string& word)
{
    return word == "r" ? VK_RBUTTON : (word == "m" ? VK_MBUTTON : VK_LBUTTON);
}

struct WindowList {
    std::vector<HWND> windows;
};

// TRUE keeps the enumeration going.
BOOL CollectWindow(HWND hwnd, LPARAM list)
{
    reinterpret_cast<WindowList*>(list)->windows.push_back(hwnd);
    return TRUE;
}

// EnumWindows reports top-level windows only, so the windows beneath each are gathered here, right
// after it in the list.
BOOL CollectTopLevel(HWND hwnd, LPARAM list)
{
    CollectWindow(hwnd, list);
    EnumChildWindows(hwnd, CollectWindow, list);
    return TRUE;
}

// Text on one line: line breaks would cut the reply.
std::string OneLine(const char* text)
{
    std::string line(text);
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    return line;
}

} // namespace

std::unique_ptr<IUserBackend> CScriptInputBackend::Wrap(std::unique_ptr<IUserBackend>* inner, const char* script,
                                                        const char* reply, std::string* message)
{
    // Non-blocking, so that a named pipe opens before its writer is there and later reads return
    // at once instead of stalling the message loop.
    const int fd = open(script, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (message)
            *message = std::string("input script ") + script + " cannot be opened: " + std::strerror(errno);
        return nullptr;
    }
    FILE* out = stdout;
    if (reply && *reply) {
        // Opened for appending, so earlier replies in the file are kept, and closed on exec so
        // that child processes do not inherit it.
        out = std::fopen(reply, "ae");
        if (out == nullptr) {
            close(fd);
            if (message)
                *message = std::string("input reply ") + reply + " cannot be opened: " + std::strerror(errno);
            return nullptr;
        }
    }
    // The inner backend is moved only now, after both files are open; that is what leaves *inner
    // untouched on the failure paths.
    std::unique_ptr<CScriptInputBackend> wrapped(new CScriptInputBackend(std::move(*inner), fd, out));
    wrapped->m_ownReply = out != stdout;
    if (message)
        *message = std::string("input script ") + script;
    return wrapped;
}

CScriptInputBackend::CScriptInputBackend(std::unique_ptr<IUserBackend> inner, int script, FILE* reply)
    : m_inner(std::move(inner)), m_script(script), m_reply(reply)
{
    m_previous = SetUserBackend(this);
}

CScriptInputBackend::~CScriptInputBackend()
{
    // This runs before m_inner is destroyed, so the earlier backend is installed again while the
    // inner one is still alive.
    SetUserBackend(m_previous);
    close(m_script);
    if (m_ownReply)
        std::fclose(m_reply);
}

DWORD CScriptInputBackend::PollInterval() const
{
    // The shorter wait wins: an inner backend that answers INFINITE is still polled every 10 ms,
    // or the script would never be looked at.
    const DWORD inner = m_inner->PollInterval();
    return inner < kScriptPollMs ? inner : kScriptPollMs;
}

void CScriptInputBackend::PollInput()
{
    m_inner->PollInput();
    // A poll made from inside RunLine still serves the inner backend but leaves the script alone,
    // so a line is finished before the next one starts.
    if (m_running)
        return;
    m_running = true;
    ReadScript();
    m_running = false;
}

void CScriptInputBackend::ReadScript()
{
    char buffer[1024];
    for (;;) {
        // Zero is the end of the file so far and a negative result includes an empty pipe. Both
        // just end this pass, and text appended later is found by the next poll.
        const ssize_t n = read(m_script, buffer, sizeof(buffer));
        if (n <= 0)
            break;
        m_pending.append(buffer, size_t(n));
    }
    size_t end;
    while (m_awaitId == 0 && (end = m_pending.find('\n')) != std::string::npos) {
        const std::string line = m_pending.substr(0, end);
        // The line is taken out before it runs, so m_pending holds only what is still to be done.
        m_pending.erase(0, end + 1);
        RunLine(line);
    }
    // The await is answered under its own line number. The loop above is already past, so the
    // lines held back run from the next poll on.
    if (m_awaitId != 0 && FindControl(m_awaitId, nullptr)) {
        m_awaitId = 0;
        Reply("ack %u", m_awaitLine);
    }
    if (m_pending.size() > kLongestLine) {
        m_pending.clear();
        Reply("bad %u", ++m_lines);
    }
}

bool CScriptInputBackend::RunLine(const std::string& line)
{
    // Counted before the line is looked at, so blank and faulty lines keep the numbering in step
    // with the driver's.
    const unsigned number = ++m_lines;
    std::istringstream in(line);
    std::string command, rest;
    in >> command;
    bool done = true;
    if (command == "move" || command == "click") {
        int x = 0, y = 0;
        std::string button;
        // Both coordinates must be read before anything is sent: "move 10" moves nothing and is
        // answered with bad. The button word is optional.
        done = bool(in >> x >> y);
        in >> button;
        if (done) {
            InputMouseMove(x, y);
            if (command == "click") {
                InputMouseButton(ButtonOf(button), TRUE);
                InputMouseButton(ButtonOf(button), FALSE);
            }
        }
    } else if (command == "down" || command == "up") {
        std::string button;
        in >> button;
        // The button acts wherever the pointer was last moved, as these commands carry no
        // position.
        InputMouseButton(ButtonOf(button), command == "down");
    } else if (command == "wheel") {
        int delta = 0;
        done = bool(in >> delta);
        if (done)
            InputMouseWheel(delta);
    } else if (command == "key") {
        unsigned vk = 0;
        done = bool(in >> vk) && vk > 0 && vk < 256;
        if (done) {
            InputKey(vk, TRUE);
            InputKey(vk, FALSE);
        }
    } else if (command == "text") {
        // Spaces before the text are skipped, those within it are kept. Empty text is still
        // acknowledged.
        std::getline(in >> std::ws, rest);
        InputText(rest.c_str());
    } else if (command == "await") {
        // The lines after it wait until the window is on screen; acknowledged then.
        done = bool(in >> m_awaitId) && m_awaitId != 0;
        // Returns without a reply, because ReadScript sends it once the control appears. A word
        // that is no number stores 0, which means no waiting.
        if (done) {
            m_awaitLine = number;
            return true;
        }
    } else if (command == "clickwin") {
        int id = 0;
        RECT rc{};
        done = bool(in >> id) && FindControl(id, &rc);
        if (done) {
            // The middle in screen coordinates: edges at 100 and 180 give 140.
            InputMouseMove((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
            InputMouseButton(VK_LBUTTON, TRUE);
            InputMouseButton(VK_LBUTTON, FALSE);
        }
    } else if (command == "windows") {
        ReplyWindows();
    } else if (command == "shotwin") {
        int id = 0;
        done = bool(in >> id) && bool(std::getline(in >> std::ws, rest)) && !rest.empty() && ShotControl(id, rest);
    } else if (command == "shot") {
        std::getline(in >> std::ws, rest);
        done = !rest.empty() && SaveScreenPng(rest.c_str());
    } else {
        // A blank line counts as done; an unknown command does not.
        done = command.empty();
    }
    Reply(done ? "ack %u" : "bad %u", number);
    return done;
}

bool CScriptInputBackend::FindControl(int id, RECT* rect)
{
    WindowList list;
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&list));
    for (HWND hwnd : list.windows) {
        // Windows without a parent are passed over, so the id is compared for child windows only.
        // The first match in enumeration order wins.
        if (GetParent(hwnd) == nullptr || GetDlgCtrlID(hwnd) != id || !IsWindowVisible(hwnd) ||
            !IsWindowEnabled(hwnd))
            continue;
        if (rect)
            GetWindowRect(hwnd, rect);
        return true;
    }
    return false;
}

bool CScriptInputBackend::ShotControl(int id, const std::string& path)
{
    WindowList list;
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&list));
    for (HWND hwnd : list.windows) {
        // Unlike FindControl this accepts a disabled control, since taking a picture needs no
        // input.
        if (GetParent(hwnd) == nullptr || GetDlgCtrlID(hwnd) != id || !IsWindowVisible(hwnd))
            continue;
        // A repaint still waiting in the queue would leave the picture behind the window's state.
        UpdateWindow(hwnd);
        return SaveWindowPng(hwnd, path.c_str());
    }
    return false;
}

void CScriptInputBackend::ReplyWindows()
{
    WindowList list;
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&list));
    for (HWND hwnd : list.windows) {
        // Reading a window's text can run its window procedure, so a window listed earlier may be
        // gone by its turn.
        if (!IsWindow(hwnd) || !IsWindowVisible(hwnd))
            continue;
        char name[128] = {};
        char text[512] = {};
        GetClassName(hwnd, name, sizeof(name));
        GetWindowText(hwnd, text, sizeof(text));
        RECT rc{};
        GetWindowRect(hwnd, &rc);
        // The text comes last because it may contain spaces; a reader can take the rest of the
        // line as it is.
        Reply("window %p parent=%p id=%d class=%s rect=%ld,%ld,%ld,%ld enabled=%d text=%s", static_cast<void*>(hwnd),
              static_cast<void*>(GetParent(hwnd)), GetDlgCtrlID(hwnd), name, long(rc.left), long(rc.top),
              long(rc.right), long(rc.bottom), IsWindowEnabled(hwnd) ? 1 : 0, OneLine(text).c_str());
    }
}

void CScriptInputBackend::Reply(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(m_reply, format, args);
    va_end(args);
    std::fputc('\n', m_reply);
    // Flushed per line, as the driver may be waiting for this reply before it writes more.
    std::fflush(m_reply);
}
