#pragma once
// The user's switches, one fixed record read from the application profile's "Settings" section
// at start-up and written back at exit. Other windows change fields in place; nobody is told.
// The layout is fixed (it is handed around as a record), hence the checks below.

#include <cstddef>
#include <cstdint>

struct GameSettings {
    int32_t Watchable;          // other users may watch this seat
    int32_t EnableSound;        // voice effects
    int32_t EnableAnimate;      // table animations
    char SnapshotPath[260];     // written back empty; the screenshot folder comes from TORVA.ini
    int32_t ThemeSound;         // sound of a quick voice phrase
    int32_t Language;           // voice language
    int32_t ListenMode;
    int32_t ShowItemTip;
    int32_t ShowFlash;
    int32_t SkinBack;           // background skin 0-3: also picks the control library's skin
    int32_t SkinTile;           // tile skin 0-3
    int32_t ShowHelpTip;        // welcome tip at start-up
    int32_t ShowNote;           // the frame's note switch
};

static_assert(sizeof(GameSettings) == 308);
static_assert(offsetof(GameSettings, Watchable) == 0);
static_assert(offsetof(GameSettings, EnableSound) == 4);
static_assert(offsetof(GameSettings, EnableAnimate) == 8);
static_assert(offsetof(GameSettings, SnapshotPath) == 12);
static_assert(offsetof(GameSettings, ThemeSound) == 272);
static_assert(offsetof(GameSettings, Language) == 276);
static_assert(offsetof(GameSettings, ListenMode) == 280);
static_assert(offsetof(GameSettings, ShowItemTip) == 284);
static_assert(offsetof(GameSettings, ShowFlash) == 288);
static_assert(offsetof(GameSettings, SkinBack) == 292);
static_assert(offsetof(GameSettings, SkinTile) == 296);
static_assert(offsetof(GameSettings, ShowHelpTip) == 300);
static_assert(offsetof(GameSettings, ShowNote) == 304);
