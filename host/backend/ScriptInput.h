#pragma once
// Input from a script, for end-to-end runs of the real program: TORVA_INPUT names a file (or a
// named pipe) that a driving process appends lines to. Each poll of the display backend reads
// the new whole lines and feeds them to the window manager's input (host/user/input.h) at the
// point where the display's own events enter, so a scripted click travels the route a real one
// does. What the driver asks back (the windows on screen, acknowledgements) is appended to
// TORVA_INPUT_REPLY (standard output without it), one line each.
//
//   move X Y | down [r] | up [r] | click X Y [r] | wheel N | key VK | text STRING
//   await ID           the lines after it wait until a child window of that control id is shown
//                      and enabled (acknowledged then)
//   clickwin ID        a click in the middle of that shown child window
//   windows            every visible window: handle, parent, control id, class, screen rectangle, text
//   shot FILE          the screen as PNG
//   shotwin ID FILE    a shown child window of that control id (enabled or not) as PNG
// Every line is answered with "ack N" (N counts the lines from 1) once it has been done;
// a line it does not understand with "bad N".

#include "host/user/backend.h"

#include <cstdio>
#include <memory>
#include <string>

class CScriptInputBackend final : public IUserBackend {
public:
    // Wraps the display backend (taking *inner); installs itself for the process and puts the
    // inner one back when it goes. Null, *inner left as it was, when the script or the reply
    // cannot be opened (the reason in *message).
    static std::unique_ptr<IUserBackend> Wrap(std::unique_ptr<IUserBackend>* inner, const char* script,
                                              const char* reply, std::string* message);
    ~CScriptInputBackend() override;
    CScriptInputBackend(const CScriptInputBackend&) = delete;
    CScriptInputBackend& operator=(const CScriptInputBackend&) = delete;

    const char* Name() const override { return m_inner->Name(); }
    SIZE ScreenSize() const override { return m_inner->ScreenSize(); }
    void PollInput() override;
    DWORD PollInterval() const override;
    void FlashWindow(HWND hwnd) override { m_inner->FlashWindow(hwnd); }
    void ShowCursorShape(HCURSOR cursor) override { m_inner->ShowCursorShape(cursor); }
    bool SetClipboardText(const std::string& text) override { return m_inner->SetClipboardText(text); }
    bool GetClipboardText(std::string* text) override { return m_inner->GetClipboardText(text); }

    // One script line, as if read from the script (the reply says how it went).
    bool RunLine(const std::string& line);

private:
    CScriptInputBackend(std::unique_ptr<IUserBackend> inner, int script, FILE* reply);
    void ReadScript();
    void ReplyWindows();
    // A shown, enabled child window of the control id, and its screen rectangle.
    bool FindControl(int id, RECT* rect);
    // The first shown child window of the control id, saved as PNG.
    bool ShotControl(int id, const std::string& path);
    void Reply(const char* format, ...) __attribute__((format(printf, 2, 3)));

    std::unique_ptr<IUserBackend> m_inner;
    IUserBackend* m_previous = nullptr;
    int m_script = -1;
    FILE* m_reply = nullptr;
    bool m_ownReply = false;
    std::string m_pending;  // a line read in part
    unsigned m_lines = 0;
    bool m_running = false;
    int m_awaitId = 0;  // the control the script waits for (0: none)
    unsigned m_awaitLine = 0;  // a line's input may pump messages, which polls again
};
