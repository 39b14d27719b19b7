#include "host/net/SocketWindow.h"

#include "host/net/AsyncSocket.h"
#include "host/user/winuser.h"

#include <mutex>
#include <unordered_map>

namespace {

constexpr char kClassName[] = "TorvaSocketWindow";

std::mutex g_targetLock;  // guards g_targets
std::unordered_map<UINT_PTR, CAsyncSocket*> g_targets;

// The window lives as long as its thread (the window manager ends it with the thread).
thread_local HWND t_window = nullptr;

CAsyncSocket* FindTarget(UINT_PTR id)
{
    std::lock_guard<std::mutex> guard(g_targetLock);
    auto it = g_targets.find(id);
    return it == g_targets.end() ? nullptr : it->second;
}

LRESULT SocketWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_SOCKET_NOTIFY)
        return DefWindowProc(hwnd, message, wParam, lParam);
    // A notification of a socket closed since it was posted finds no target and is dropped.
    if (CAsyncSocket* socket = FindTarget(UINT_PTR(wParam)))
        socket->HandleNotification(lParam);
    return 0;
}

bool RegisterSocketWindowClass()
{
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = SocketWindowProc;
        wc.lpszClassName = kClassName;
        return RegisterClass(&wc) != 0;
    }();
    return registered;
}

} // namespace

HWND GetThreadSocketWindow()
{
    if (t_window && IsWindow(t_window))
        return t_window;
    t_window = nullptr;
    if (!RegisterSocketWindowClass())
        return nullptr;
    t_window = CreateWindowEx(0, kClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    return t_window;
}

void AddNotifyTarget(UINT_PTR id, CAsyncSocket* socket)
{
    std::lock_guard<std::mutex> guard(g_targetLock);
    g_targets[id] = socket;
}

void RemoveNotifyTarget(UINT_PTR id)
{
    std::lock_guard<std::mutex> guard(g_targetLock);
    g_targets.erase(id);
}
