#pragma once
// Real input for the walks through a control's gestures. Each act is one thing a person does: the
// pointer moved to a screen point, a mouse button pressed or released, a key struck with or
// without Shift or Ctrl held, typed text, the wheel turned, time passing on the manual clock; or a
// step the program takes between gestures. Perform injects the acts through the host's input and
// runs the queue as the application's loop does (pre-translation, translation, dispatch), so keys
// become characters and the controls' own PreTranslateMessage runs.

#include "host/afx/WinThread.h"
#include "host/user/input.h"
#include "host/user/vkeys.h"
#include "host/user/winuser.h"
#include "tests/support/ManualClock.h"

#include <functional>
#include <string>
#include <vector>

struct WalkAct {
    enum Kind { MOVE, DOWN, UP, RDOWN, RUP, KEY, SHIFT_KEY, CTRL_KEY, TEXT, WHEEL, WAIT, CALL };
    Kind kind = WAIT;
    std::function<POINT()> at;       // MOVE: where, asked when the act runs (windows move)
    int value = 0;                    // KEY...: the key; WHEEL: the delta; WAIT: milliseconds
    std::string text;                 // TEXT
    std::function<void()> call;       // CALL
};

inline WalkAct MoveTo(std::function<POINT()> at)
{
    WalkAct a;
    a.kind = WalkAct::MOVE;
    a.at = std::move(at);
    return a;
}
inline WalkAct MoveTo(POINT p)
{
    return MoveTo([p] { return p; });
}
inline WalkAct Act(WalkAct::Kind kind, int value = 0)
{
    WalkAct a;
    a.kind = kind;
    a.value = value;
    return a;
}
inline WalkAct Press()
{
    return Act(WalkAct::DOWN);
}
inline WalkAct Release()
{
    return Act(WalkAct::UP);
}
inline WalkAct Key(int vk)
{
    return Act(WalkAct::KEY, vk);
}
inline WalkAct ShiftKey(int vk)
{
    return Act(WalkAct::SHIFT_KEY, vk);
}
inline WalkAct CtrlKey(int vk)
{
    return Act(WalkAct::CTRL_KEY, vk);
}
inline WalkAct Wait(int ms)
{
    return Act(WalkAct::WAIT, ms);
}
inline WalkAct Wheel(int delta)
{
    return Act(WalkAct::WHEEL, delta);
}
inline WalkAct Type(std::string text)
{
    WalkAct a;
    a.kind = WalkAct::TEXT;
    a.text = std::move(text);
    return a;
}
inline WalkAct Do(std::function<void()> call)
{
    WalkAct a;
    a.kind = WalkAct::CALL;
    a.call = std::move(call);
    return a;
}

// Runs the waiting messages (and those they cause) as the application's loop does.
inline void WalkPump()
{
    MSG msg;
    for (int i = 0; i < 2000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (AfxPreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

inline void StrikeKey(int vk)
{
    InputKey(UINT(vk), TRUE);
    WalkPump();
    InputKey(UINT(vk), FALSE);
    WalkPump();
}

// Time passes in steps of at most 10 ms, each followed by the queue, as timers fire on a real clock.
inline void WalkWait(CManualClock& clock, int ms)
{
    for (int left = ms; left > 0; left -= 10) {
        clock.Advance(DWORD(left < 10 ? left : 10));
        WalkPump();
    }
}

inline void Perform(CManualClock& clock, const WalkAct& a)
{
    switch (a.kind) {
    case WalkAct::MOVE: {
        const POINT p = a.at();
        InputMouseMove(p.x, p.y);
        break;
    }
    case WalkAct::DOWN: InputMouseButton(VK_LBUTTON, TRUE); break;
    case WalkAct::UP: InputMouseButton(VK_LBUTTON, FALSE); break;
    case WalkAct::RDOWN: InputMouseButton(VK_RBUTTON, TRUE); break;
    case WalkAct::RUP: InputMouseButton(VK_RBUTTON, FALSE); break;
    case WalkAct::KEY: StrikeKey(a.value); break;
    case WalkAct::SHIFT_KEY:
    case WalkAct::CTRL_KEY: {
        const UINT modifier = a.kind == WalkAct::SHIFT_KEY ? VK_SHIFT : VK_CONTROL;
        InputKey(modifier, TRUE);
        WalkPump();
        StrikeKey(a.value);
        InputKey(modifier, FALSE);
        break;
    }
    case WalkAct::TEXT: InputText(a.text.c_str()); break;
    case WalkAct::WHEEL: InputMouseWheel(a.value); break;
    case WalkAct::WAIT: WalkWait(clock, a.value); return;
    case WalkAct::CALL: a.call(); break;
    }
    WalkPump();
}

inline void Perform(CManualClock& clock, const std::vector<WalkAct>& acts)
{
    for (const WalkAct& a : acts)
        Perform(clock, a);
}
