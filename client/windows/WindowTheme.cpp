/*
 * Answers the windows' questions about theme and skin from one registered source, held in an
 * atomic pointer that can be swapped while others read it. The source is not owned here, so it
 * must outlive its registration.
 */
#include "client/windows/WindowTheme.h"

#include "client/canvas/AnimSpriteList.h"
#include "client/game/TableEnv.h"

#include <atomic>

namespace {

std::atomic<IWindowThemeSource*> g_pThemeSource{nullptr};

} // namespace

IWindowThemeSource* SetWindowThemeSource(IWindowThemeSource* source)
{
    return g_pThemeSource.exchange(source);
}

CTheme* TableWindowTheme()
{
    if (TheTableEnv().theme != nullptr)
        return TheTableEnv().theme;
    IWindowThemeSource* source = g_pThemeSource.load();
    return source ? source->GetTheme() : nullptr;
}

// The list is remembered at construction, so the destructor unlocks the same one even if the
// environment's pointer has changed since.
CThemeScratchGuard::CThemeScratchGuard() : m_pSprites(TheTableEnv().sprites)
{
    if (m_pSprites)
        m_pSprites->Lock();
}

CThemeScratchGuard::~CThemeScratchGuard()
{
    if (m_pSprites)
        m_pSprites->Unlock();
}

COLORREF DialogTextColour(int skinBack, COLORREF def)
{
    static const COLORREF colours[3] = {0xD1A0BE, 0xF4DDB9, 0xABE6C0};
    return skinBack >= 0 && skinBack < 3 ? colours[skinBack] : def;
}

int CurrentSkinBack()
{
    IWindowThemeSource* source = g_pThemeSource.load();
    return source ? source->GetSkinBack() : 0;
}
