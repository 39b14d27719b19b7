#pragma once
// The display backend on a real display: one SDL window shows the virtual screen, scaled to fit
// the window (whole multiples when it is larger, smoothly when smaller). SDL's mouse, keyboard and
// text events become the window manager's input (text as code page 936); the pointer's shape and
// the clipboard go to SDL. Everything SDL is done on the thread that started the backend (the UI
// thread); other threads' message waits leave it alone.

#include "host/user/backend.h"

#include <SDL.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>

class CSdlBackend final : public IUserBackend {
public:
    // Opens the display and the window and installs the backend; null with the cause in error.
    static std::unique_ptr<CSdlBackend> Start(std::string* error);
    ~CSdlBackend() override;
    CSdlBackend(const CSdlBackend&) = delete;
    CSdlBackend& operator=(const CSdlBackend&) = delete;

    const char* Name() const override { return "sdl"; }
    SIZE ScreenSize() const override { return m_screen; }
    void PollInput() override;
    DWORD PollInterval() const override { return kPollMs; }
    void FlashWindow(HWND hwnd) override;
    void ShowCursorShape(HCURSOR cursor) override;
    bool SetClipboardText(const std::string& text) override;
    bool GetClipboardText(std::string* text) override;

    // The virtual screen takes a new size; every top-level window gets WM_DISPLAYCHANGE.
    void SetScreenSize(SIZE screen);
    // Handles one SDL event as input (the tests feed events here).
    void HandleEvent(const SDL_Event& event);
    // Composites and shows what changed now, whatever the frame pacing.
    void Present();

private:
    static constexpr DWORD kPollMs = 10;
    static constexpr Uint32 kFrameMs = 16;

    CSdlBackend() = default;
    bool Open(std::string* error);
    bool OnSdlThread() const { return std::this_thread::get_id() == m_thread; }
    bool MakeTexture();
    void FitWindow();
    void ApplyCursor();
    SDL_Cursor* CursorFor(HCURSOR cursor);
    void CloseMainWindow();
    void FollowTitle();

    SIZE m_screen{1024, 768};
    std::thread::id m_thread;
    IUserBackend* m_previous = nullptr;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_textureBpp = 0;
    bool m_fullUpdate = true;
    bool m_polling = false;
    Uint32 m_lastFrame = 0;
    std::string m_title;
    std::atomic<HCURSOR> m_wantedCursor{nullptr};
    std::atomic<bool> m_cursorChanged{false};
    std::atomic<bool> m_shownOnce{false};
    std::map<UINT, SDL_Cursor*> m_systemCursors;
    SDL_Cursor* m_programCursor = nullptr;
};
