#pragma once
// Where the virtual screen goes. A display backend gives the screen's size and turns its own
// events into the window manager's input (input.h). Without one the screen is kDefaultScreen and
// input comes only from what is injected.

#include "host/base/handles.h"
#include "host/base/windef.h"

#include <string>

constexpr SIZE kDefaultScreen{1280, 1024};

class IUserBackend {
public:
    virtual ~IUserBackend() = default;
    virtual const char* Name() const = 0;
    // Called under the window manager's lock: must not call window functions.
    virtual SIZE ScreenSize() const = 0;
    // Called by message waits before they look at the queue: turns the display's pending events
    // into input.
    virtual void PollInput() = 0;
    // Longest time in milliseconds a message wait may block before polling again; INFINITE when
    // input never arrives by itself.
    virtual DWORD PollInterval() const = 0;
    // Draws the user's attention to a top-level window (a flashing task-bar button where there is
    // one).
    virtual void FlashWindow(HWND) {}
    // The pointer's shape from now on (null: hidden). Called without the window manager's lock.
    virtual void ShowCursorShape(HCURSOR) {}
    // The display's clipboard, text in code page 936; false where there is none.
    virtual bool SetClipboardText(const std::string&) { return false; }
    virtual bool GetClipboardText(std::string*) { return false; }
};

// Installs a backend for the whole process (null: none). Returns the previous one.
IUserBackend* SetUserBackend(IUserBackend* backend);
IUserBackend* GetUserBackend();
SIZE ScreenSize();
