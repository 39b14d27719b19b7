#pragma once
// One thread's message queue: messages posted to it, its input, messages other threads sent
// to it and wait for, its quit request and its timers. Guarded by the user lock; the condition
// wakes the thread when any of them changes.

#include "host/user/TimerWheel.h"
#include "host/user/winuser.h"

#include <condition_variable>
#include <deque>
#include <memory>

class CThreadQueue;

// A message sent from another thread; the sender waits until done is set.
struct CSentMessage {
    MSG msg{};
    LRESULT result = 0;
    bool done = false;
    CThreadQueue* sender = nullptr;
};

class CThreadQueue {
public:
    // More posted messages than this and PostMessage refuses (a runaway sender would otherwise eat
    // all memory).
    static constexpr size_t kMaxPosted = 10000;

    explicit CThreadQueue(DWORD threadId) : m_threadId(threadId) {}

    DWORD ThreadId() const { return m_threadId; }
    std::condition_variable_any& Signal() { return m_signal; }

    std::deque<MSG> m_posted;
    std::deque<MSG> m_input;  // keys, pointer and wheel: handed out after every posted message
    std::deque<std::shared_ptr<CSentMessage>> m_inbox;
    bool m_quit = false;
    int m_quitCode = 0;
    CTimerWheel m_timers;

private:
    DWORD m_threadId;
    std::condition_variable_any m_signal;
};
