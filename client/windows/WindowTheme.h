#pragma once
// What the table's windows and dialogs share about the theme: the theme they draw from and the
// guard they hold while they use its shared scratch context, which the render thread uses under
// the sprite-list lock.

#include "host/base/windef.h"

class CTheme;
class CAnimSpriteList;

// Where the windows find the application's theme and its skin setting: the application registers
// its theme at construction; tests may register their own.
class IWindowThemeSource {
public:
    virtual ~IWindowThemeSource() = default;
    // The loaded theme; null before it is loaded.
    virtual CTheme* GetTheme() const = 0;
    virtual int GetSkinBack() const = 0;
};

// Registers the source (null: none, so no theme and skin 0); returns the one it replaces.
IWindowThemeSource* SetWindowThemeSource(IWindowThemeSource* source);

// The table's theme: the one the table environment carries, else the source's loaded one; null
// before the theme is loaded.
CTheme* TableWindowTheme();

// Holds the canvas's sprite-list lock, when the table has one, for the life of the object.
class CThemeScratchGuard {
public:
    CThemeScratchGuard();
    ~CThemeScratchGuard();
    CThemeScratchGuard(const CThemeScratchGuard&) = delete;
    CThemeScratchGuard& operator=(const CThemeScratchGuard&) = delete;

private:
    CAnimSpriteList* m_pSprites;
};

// The static-text colour of the dialogs by the SkinBack setting (0-2); def for other values.
COLORREF DialogTextColour(int skinBack, COLORREF def);
// The SkinBack setting of the source (0 without one).
int CurrentSkinBack();
