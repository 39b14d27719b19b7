#pragma once
// The scene most sound tests need: the silent audio device on a manual clock, and an
// application whose main window exists (or not).

#include "host/afx/afxwin.h"
#include "tests/host/media/AudioFixture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <memory>

class CSoundScene {
public:
    explicit CSoundScene(bool withMainWindow = true, const char* backend = "null", const char* driver = nullptr)
        : m_audio(backend, driver), m_app("SoundTest")
    {
        if (withMainWindow)
            CreateMainWindow();
    }
    ~CSoundScene()
    {
        m_app.m_pMainWnd = nullptr;
        if (m_main)
            m_main->DestroyWindow();
    }
    CSoundScene(const CSoundScene&) = delete;
    CSoundScene& operator=(const CSoundScene&) = delete;

    void CreateMainWindow()
    {
        m_main = std::make_unique<CWnd>();
        m_main->CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr);
        m_app.m_pMainWnd = m_main.get();
    }
    HWND MainWindow() const { return m_main ? m_main->GetSafeHwnd() : nullptr; }

    CManualClock clock;
    CTempDir dir;

private:
    CAudioSetting m_audio;
    CWinApp m_app;
    std::unique_ptr<CWnd> m_main;
};

// A mono 8-bit wave of the given milliseconds at 8000 Hz.
inline std::string WaveOfMs(int milliseconds)
{
    return WaveImage(1, 8000, 8, std::string(size_t(8 * milliseconds), '\x90'));
}
