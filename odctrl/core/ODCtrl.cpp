// The library's state: not loaded at first, loaded once a reload has completed, not loaded again
// after ODCtrlExit.

#include "odctrl/core/ODCtrl.h"

#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODTheme.h"
#include "odctrl/core/ODThemeWnd.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct ODCtrlState {
    std::string path;
    int mode = OD_MODE_INI;
    BOOL loaded = FALSE;
    // A reload shows its failures in message boxes, whose loops may deliver another
    // "ChangeThemeMsg": that one must not unload the store under the running reload.
    bool reloading = false;
};

ODCtrlState& State()
{
    static ODCtrlState state;
    return state;
}

// Filled by static initialisers before main; read by ODCtrlInit on the UI thread.
std::vector<ODStartHook>& StartHooks()
{
    static std::vector<ODStartHook> hooks;
    return hooks;
}

}  // namespace

BOOL ODRegisterStartHook(ODStartHook hook)
{
    std::vector<ODStartHook>& hooks = StartHooks();
    if (hook == nullptr || std::find(hooks.begin(), hooks.end(), hook) != hooks.end())
        return FALSE;
    hooks.push_back(hook);
    return TRUE;
}

BOOL ODCtrlInit(const char* path, int mode)
{
    ODCtrlState& state = State();
    if (state.loaded)
        return TRUE;
    if (path == nullptr) {
        TheLog().Printf("【ODCtrlInit】no skin path");
        return FALSE;
    }
    for (ODStartHook hook : StartHooks())
        hook();
    state.path = path;
    state.mode = mode;
    // A start that failed left its theme window: a retry uses it rather than making a second.
    CODThemeWnd& wnd = TheODThemeWnd();
    if (wnd.GetSafeHwnd() == nullptr && !wnd.Create())
        return FALSE;
    return ODCtrlReloadTheme();
}

BOOL ODCtrlReloadTheme()
{
    ODCtrlState& state = State();
    if (state.path.empty()) {
        // Nothing to load before the first start: no message boxes about a skin nobody named.
        TheLog().Printf("【ODCtrlReloadTheme】no skin path yet");
        return FALSE;
    }
    if (state.reloading) {
        TheLog().Printf("【ODCtrlReloadTheme】a reload is running already");
        return FALSE;
    }
    state.reloading = true;
    BOOL loaded = TheODTheme().Load(state.path.c_str(), state.mode);
    if (loaded) {
        ODRunSkinLoaders();
        state.loaded = TRUE;
    } else {
        TheLog().Printf("【ODCtrlReloadTheme】the skin %s (mode %d) did not load", state.path.c_str(), state.mode);
    }
    state.reloading = false;
    return loaded;
}

BOOL ODCtrlExit()
{
    ODCtrlState& state = State();
    if (!state.loaded)
        return FALSE;
    state.loaded = FALSE;
    CODThemeWnd& wnd = TheODThemeWnd();
    if (wnd.GetSafeHwnd() != nullptr)
        wnd.DestroyWindow();
    TheODTheme().Unload();
    return TRUE;
}

BOOL ODCtrlIsLoaded()
{
    return State().loaded;
}

const char* ODCtrlGetSkinPath()
{
    return State().path.c_str();
}

int ODCtrlGetMode()
{
    return State().mode;
}
