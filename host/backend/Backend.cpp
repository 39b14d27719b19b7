/*
 * Picks the display backend from environment variables and hands it back started.
 * StartChosenBackend tries SDL when it is wanted and ends with the headless backend in every other
 * case, so the caller gets a backend even when SDL fails. StartDisplayBackend then wraps the
 * result in the script reader if an input script is named. Both steps add to one message for the
 * caller, who may pass null.
 */
#include "host/backend/Backend.h"

#include "host/backend/ScriptInput.h"
#include "host/backend/headless/HeadlessBackend.h"
#include "host/backend/sdl/SdlBackend.h"
#include "host/lazy/LazyLibrary.h"

#include <cstdlib>

namespace {

// An unset variable and an empty one look the same to the callers.
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

namespace {

std::unique_ptr<IUserBackend> StartChosenBackend(std::string* message);

} // namespace

std::unique_ptr<IUserBackend> StartDisplayBackend(std::string* message)
{
    std::unique_ptr<IUserBackend> backend = StartChosenBackend(message);
    // A driver's script feeds input where the display's events enter (end-to-end runs).
    const std::string script = Environment("TORVA_INPUT");
    if (script.empty())
        return backend;
    std::string note;
    const std::string reply = Environment("TORVA_INPUT_REPLY");
    // Wrap takes the backend only when it succeeds. After a failure backend still owns it and is
    // returned below, so the run goes on without the script.
    std::unique_ptr<IUserBackend> wrapped = CScriptInputBackend::Wrap(&backend, script.c_str(), reply.c_str(), &note);
    if (message)
        *message += "; " + note;
    return wrapped ? std::move(wrapped) : std::move(backend);
}

namespace {

std::unique_ptr<IUserBackend> StartChosenBackend(std::string* message)
{
    std::string wanted = Environment("TORVA_BACKEND");
    bool display = !Environment("DISPLAY").empty() || !Environment("WAYLAND_DISPLAY").empty();
    bool chosen = !wanted.empty();
    if (!chosen)
        wanted = display ? "sdl" : "headless";
    std::string note;
    if (wanted == "sdl") {
        std::string cause;
        // SDL is opened here, when it is chosen: without it the run goes on headless.
        std::unique_ptr<CSdlBackend> sdl;
        // The library has to be loaded before Start, which calls into SDL at once. Either failure
        // leaves its reason in cause for the note below.
        if (!SdlLibrary().Load(&cause))
            cause = "SDL cannot be loaded: " + cause;
        else
            sdl = CSdlBackend::Start(&cause);
        if (sdl) {
            if (message)
                *message = "display backend sdl";
            return sdl;
        }
        note = "display backend sdl failed to start (" + cause + "); using headless";
    } else if (wanted != "headless") {
        note = "unknown display backend \"" + wanted + "\"; using headless";
    } else {
        // Headless by request and headless for want of a display are told apart only in the
        // message.
        note = chosen ? "display backend headless" : "no display; display backend headless";
    }
    if (message)
        *message = note;
    return std::make_unique<CHeadlessBackend>();
}

} // namespace
