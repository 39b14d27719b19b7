/*
 * Loads the table's theme for the frame's back buffer, draws the border into it and serves as the
 * theme's host. Init tries the saved skins first and falls back to skin 0 once. Missing-picture
 * texts take a separate path: they are queued under m_lock from whichever thread finds them, a
 * message is posted to the notify window, and ShowPendingReports empties the queue on the UI
 * thread.
 */
#include "client/app/TableTheme.h"

#include "client/app/Notices.h"
#include "client/frame/TableBorder.h"
#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"

namespace {

// Only skins 0-3 exist; anything else in the settings file means the first.
int SkinIndex(int value)
{
    return value >= 0 && value <= 3 ? value : 0;
}

}  // namespace

CTableTheme::CTableTheme(GameSettings* settings) : m_pSettings(settings) {}

CTableTheme::~CTableTheme() = default;

BOOL CTableTheme::Init(HDC backDC, HBITMAP backBitmap, int width, int height)
{
    if (backDC == nullptr || backBitmap == nullptr || width <= 0 || height <= 0) {
        TheLog().Printf("【CTableTheme::Init】no back buffer (%dx%d)", width, height);
        return FALSE;
    }
    if (!LoadTheme(backBitmap, width, height)) {
        // A retry makes sense only if a skin other than 0 was in use. A stored value of 7 already
        // reads as 0, so it fails here without a second load.
        const bool saved = GetSkinBack() != 0 || GetSkinTile() != 0;
        if (!saved || m_pSettings == nullptr)
            return FALSE;
        // The player's chosen skin is broken or gone: the table starts with the first one, and
        // that is what the settings keep from now on.
        TheLog().Printf("【CTableTheme::Init】skins %d/%d do not load: the first skin is used", GetSkinBack(),
                        GetSkinTile());
        // GetSkinBack and GetSkinTile read these fields, so they must change before the second
        // LoadTheme.
        m_pSettings->SkinBack = 0;
        m_pSettings->SkinTile = 0;
        if (!LoadTheme(backBitmap, width, height))
            return FALSE;
    }
    TheLog().Printf("【CTableTheme::Init】theme %s, tiles %d", m_pTheme->m_szThemeName,
                    m_pTheme->Images().Source().tileStyle);
    DrawTableBorder(*m_pTheme, backDC, width, height);
    return TRUE;
}

bool CTableTheme::LoadTheme(HBITMAP backBitmap, int width, int height)
{
    m_pTheme = std::make_unique<CTheme>();
    m_pTheme->SetHost(this);
    if (m_pTheme->Init(backBitmap, width, height))
        return true;
    // The name belongs to the theme, so it is logged before reset destroys it.
    TheLog().Printf("【CTableTheme::Init】the theme \"%s\" did not load", m_pTheme->m_szThemeName);
    m_pTheme.reset();
    return false;
}

void CTableTheme::LockDrawing()
{
    TheTableLock().Lock();
}

void CTableTheme::UnlockDrawing()
{
    TheTableLock().Unlock();
}

void CTableTheme::ReleaseResources()
{
    m_pTheme.reset();
}

int CTableTheme::GetSkinBack() const
{
    return m_pSettings ? SkinIndex(m_pSettings->SkinBack) : 0;
}

int CTableTheme::GetSkinTile() const
{
    return m_pSettings ? SkinIndex(m_pSettings->SkinTile) : 0;
}

void CTableTheme::ReportMissingImage(const char* text)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_pending.emplace_back(text ? text : "");
    }
    PostToWindow();
}

void CTableTheme::SetNotifyWindow(HWND window)
{
    // Texts queued before there was a window are announced now. With an empty queue the message is
    // harmless: ShowPendingReports then shows nothing and returns 0.
    m_hNotify = window;
    if (window != nullptr)
        PostToWindow();
}

void CTableTheme::PostToWindow()
{
    // Before the frame exists the notices wait; the frame asks for them once it is created.
    HWND window = m_hNotify;
    // The handle was read once into a local, so the test and the post use the same value even if
    // another thread changes m_hNotify.
    if (window != nullptr)
        ::PostMessage(window, WM_THEME_IMAGE_MISSING, 0, 0);
}

int CTableTheme::ShowPendingReports()
{
    std::vector<std::string> texts;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Swapping the queue out frees m_lock before the modal dialogs run; otherwise a thread
        // reporting a picture would block until the user closed them. Texts that arrive meanwhile
        // wait for the next call.
        texts.swap(m_pending);
    }
    for (const std::string& text : texts)
        ShowMessage(text.c_str(), 0);
    return int(texts.size());
}
