#pragma once
// The built-in avatar component, under the avatar control's class id: it keeps the player's name
// and the set-up values the table gives it and draws a player picture of 150 x 190 made from the
// name (a face in colours the name picks, the name on a band below) into a device context at a
// source offset (method 23). UI thread; the values are kept under the control's lock.

#include "host/ole/HostedControl.h"

#include <mutex>
#include <string>

class CAvatarControl final : public IHostedControl {
public:
    static constexpr int kPictureWidth = 150;
    static constexpr int kPictureHeight = 190;
    static constexpr int kMaxName = 116;  // bytes of the name buffer, its zero included

    ~CAvatarControl() override;
    HWND CreateControlWindow(DWORD style, const RECT& rect, HWND parent, UINT id) override;
    HRESULT Invoke(DISPID id, WORD flags, const std::vector<CDispValue>& args, CDispValue* result) override;

    std::string Name() const;
    LONG GameKind() const;
    // The calls so far, by dispatch id, in order (for the host's own checks).
    std::vector<DISPID> Calls() const;
    HWND Window() const { return m_hWnd; }

    // Draws the whole picture for name into dc at (x, y); the same picture method 23 cuts from.
    static void DrawPicture(HDC dc, int x, int y, const std::string& name);

private:
    static LRESULT PaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HRESULT Draw(const std::vector<CDispValue>& args);
    HRESULT TakeName(const std::vector<CDispValue>& args);

    HWND m_hWnd = nullptr;
    mutable std::mutex m_lock;  // guards m_name, m_gameKind, m_calls, m_values
    std::string m_name;
    LONG m_gameKind = 0;
    LONG m_values[24] = {};
    std::vector<DISPID> m_calls;
};
