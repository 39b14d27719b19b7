#pragma once
// What the combo tests share: a dialog stand-in that records the CBN_ notices of one child in
// the order they come, and the program's message loop.

#include "host/afx/WinThread.h"
#include "host/afx/Wnd.h"

#include <vector>

namespace combotest {

class CComboParent : public CWnd {
public:
    explicit CComboParent(int comboId) : m_comboId(comboId) {}
    std::vector<UINT> codes;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && LOWORD(wParam) == m_comboId)
            codes.push_back(HIWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    int m_comboId;
};

// The program's loop: the window tree sees each message before it is dispatched.
inline void Pump()
{
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (AfxPreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

}  // namespace combotest
