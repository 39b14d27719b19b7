#pragma once
// What the connection calls of the game client above it: the table's ticker, the chat panel's
// user list and the tips window. The client hands its objects to the socket (ticker, chat) or
// installs a maker (tips window); the platform layer never includes the client's headers.

#include "host/base/handles.h"
#include "host/base/windef.h"

#include <functional>
#include <memory>

// The table's scrolling ticker: queues one line; a null or empty text is ignored.
class IKQTicker {
public:
    virtual ~IKQTicker() = default;
    virtual void AddMessage(LPCSTR text) = 0;
};

// The chat panel's list of users.
class IKQChatUsers {
public:
    virtual ~IKQChatUsers() = default;
    // Whether the panel's window exists.
    virtual BOOL HasWindow() = 0;
    virtual void AddUser(LPCSTR name, long id) = 0;
};

// The tips window that shows a web page.
class IKQTipsWindow {
public:
    virtual ~IKQTipsWindow() = default;
    // Makes the window and its browser again, laid out by the two values, and shows them.
    virtual void Open(DWORD layoutA, DWORD layoutB) = 0;
    // The caption becomes "温馨提示 - " and the text; an empty text is ignored.
    virtual void SetTitleText(LPCSTR text) = 0;
    // FALSE when the window or its browser is missing.
    virtual BOOL Navigate(LPCSTR url) = 0;
};

// Makes the tips window with the given parent (null: none); the client installs it at start-up.
using KQTipsWindowMaker = std::function<std::unique_ptr<IKQTipsWindow>(HWND parent)>;
void SetTipsWindowMaker(KQTipsWindowMaker maker);
std::unique_ptr<IKQTipsWindow> MakeTipsWindow(HWND parent);
