/*
 * Stands in for a display by forwarding injected input to the window manager and recording what
 * the program shows: flashes, cursor and clipboard. Input calls only hand events over; Pump then
 * runs the messages they cause, and Advance combines pumping with sleeping on the host clock so
 * that timers fire. A quit seen by Pump is remembered in m_quitSeen, which also ends Advance
 * early. Constructor and destructor swap the installed backend, so nested backends must go in
 * reverse order of creation.
 */
#include "host/backend/headless/HeadlessBackend.h"

#include "host/kernel/clock.h"
#include "host/user/hostwait.h"
#include "host/user/input.h"
#include "host/user/screen.h"

CHeadlessBackend::CHeadlessBackend(SIZE screen) : m_screen(screen)
{
    m_previous = SetUserBackend(this);
}

CHeadlessBackend::~CHeadlessBackend()
{
    SetUserBackend(m_previous);
}

void CHeadlessBackend::SetScreenSize(SIZE screen)
{
    // Stored before the broadcast, so a handler that asks for the screen size gets the new one.
    m_screen = screen;
    ::SendMessage(HWND_BROADCAST, WM_DISPLAYCHANGE, 32, MAKELPARAM(screen.cx, screen.cy));
}

void CHeadlessBackend::MoveMouse(int x, int y)
{
    InputMouseMove(x, y);
}

void CHeadlessBackend::Press(UINT button)
{
    InputMouseButton(button, TRUE);
}

void CHeadlessBackend::Release(UINT button)
{
    InputMouseButton(button, FALSE);
}

void CHeadlessBackend::Click(int x, int y, UINT button)
{
    // The move comes first, so that the press lands on the window at the new position.
    InputMouseMove(x, y);
    InputMouseButton(button, TRUE);
    InputMouseButton(button, FALSE);
}

void CHeadlessBackend::Wheel(int delta)
{
    InputMouseWheel(delta);
}

void CHeadlessBackend::KeyDown(UINT vk)
{
    InputKey(vk, TRUE);
}

void CHeadlessBackend::KeyUp(UINT vk)
{
    InputKey(vk, FALSE);
}

void CHeadlessBackend::Key(UINT vk)
{
    InputKey(vk, TRUE);
    InputKey(vk, FALSE);
}

void CHeadlessBackend::Text(LPCSTR text)
{
    InputText(text);
}

void CHeadlessBackend::SetAppActive(BOOL active)
{
    InputAppActive(active);
}

int CHeadlessBackend::Pump()
{
    int count = 0;
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The quit is posted again and the loop left at once; going on would fetch the same
        // message over and over. It is not counted.
        if (msg.message == WM_QUIT) {
            m_quitSeen = true;
            m_quitCode = int(msg.wParam);
            ::PostQuitMessage(m_quitCode);
            break;
        }
        // A message the filter takes is not dispatched but still counts as handled.
        if (!m_preTranslate || !m_preTranslate(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        ++count;
    }
    return count;
}

void CHeadlessBackend::Advance(DWORD ms)
{
    // The end is fixed up front, so time used by handlers does not lengthen the run. From tick
    // 1000, Advance(100) with a timer due at 1030 stops at 1030 and then at 1100.
    ULONGLONG end = GetTickCount64() + ms;
    Pump();
    for (;;) {
        ULONGLONG now = GetTickCount64();
        ULONGLONG stop = end;
        ULONGLONG due = 0;
        // A timer already overdue makes the stop equal to now: no sleep, just another pump to let
        // it fire.
        if (NextTimerDue(&due) && due < end)
            stop = due > now ? due : now;
        if (stop > now)
            Sleep(DWORD(stop - now));
        Pump();
        if (stop >= end || m_quitSeen)
            break;
    }
}

bool CHeadlessBackend::QuitSeen(int* code) const
{
    if (code)
        *code = m_quitCode;
    return m_quitSeen;
}

void CHeadlessBackend::FlashWindow(HWND hwnd)
{
    // A window's first flash creates its entry at zero before adding one.
    ++m_flashes[hwnd];
}

int CHeadlessBackend::FlashCount(HWND hwnd) const
{
    auto it = m_flashes.find(hwnd);
    return it == m_flashes.end() ? 0 : it->second;
}

bool CHeadlessBackend::SetClipboardText(const std::string& text)
{
    SetDisplayClipboard(text);
    return true;
}

bool CHeadlessBackend::GetClipboardText(std::string* text)
{
    return DisplayClipboard(text);
}

void CHeadlessBackend::SetDisplayClipboard(const std::string& text)
{
    m_clipboard = text;
    m_hasClipboard = true;
}

bool CHeadlessBackend::DisplayClipboard(std::string* text) const
{
    // Until something has been set the result is false and *text is left alone; an empty string
    // that was set counts as content.
    if (m_hasClipboard && text)
        *text = m_clipboard;
    return m_hasClipboard;
}

bool CHeadlessBackend::SaveScreen(const char* path)
{
    return SaveScreenPng(path);
}

bool CHeadlessBackend::SaveWindow(HWND hwnd, const char* path)
{
    return SaveWindowPng(hwnd, path);
}
