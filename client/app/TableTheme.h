#pragma once
// The table's own theme as start-up sees it: CTheme loaded and laid out for the frame's back
// buffer, with the table's skinned frame drawn into that buffer, and the application's side of the
// theme (the two skin settings, the missing-picture notice and the table lock, under which the
// theme swaps its pictures). A saved skin whose pictures do not load falls back to the first.

#include "client/app/GameSettings.h"
#include "client/app/GameTheme.h"
#include "client/theme/ThemeHost.h"
#include "client/windows/WindowTheme.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CTheme;

// Posted to the main frame when a missing-picture notice waits to be shown.
constexpr UINT WM_THEME_IMAGE_MISSING = 0x8140;

class CTableTheme : public IGameTheme, public IThemeHost, public IWindowThemeSource {
public:
    // The settings are read for the skins and set back to skin 0 when a saved skin does not load.
    explicit CTableTheme(GameSettings* settings);
    ~CTableTheme() override;

    BOOL Init(HDC backDC, HBITMAP backBitmap, int width, int height) override;
    void ReleaseResources() override;

    int GetSkinBack() const override;
    int GetSkinTile() const override;
    // The window told about waiting notices (the main frame while it exists; null: none).
    void SetNotifyWindow(HWND window);
    // Any thread: keeps the text and asks the notify window (when there is one) to show it.
    void ReportMissingImage(const char* text) override;
    // The table lock (TheTableLock): the render thread draws each round under it.
    void LockDrawing() override;
    void UnlockDrawing() override;

    // UI thread: shows and forgets the notices kept so far; returns how many.
    int ShowPendingReports();
    // The loaded theme; null before Init and after ReleaseResources.
    CTheme* GetTheme() const override { return m_pTheme.get(); }

private:
    void PostToWindow();
    bool LoadTheme(HBITMAP backBitmap, int width, int height);

    GameSettings* m_pSettings;
    std::unique_ptr<CTheme> m_pTheme;
    std::mutex m_lock;                    // guards m_pending
    std::vector<std::string> m_pending;   // notices not shown yet
    std::atomic<HWND> m_hNotify{nullptr};
};
