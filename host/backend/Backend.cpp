#include "host/backend/Backend.h"

#include "host/backend/headless/HeadlessBackend.h"

#include <cstdlib>

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

std::unique_ptr<IUserBackend> StartDisplayBackend(std::string* message)
{
    std::string wanted = Environment("TORVA_BACKEND");
    bool display = !Environment("DISPLAY").empty() || !Environment("WAYLAND_DISPLAY").empty();
    if (wanted.empty())
        wanted = display ? "sdl" : "headless";
    std::string note;
    if (wanted == "sdl")
        note = "display backend sdl is not built in; using headless";
    else if (wanted != "headless")
        note = "unknown display backend \"" + wanted + "\"; using headless";
    else
        note = "display backend headless";
    if (message)
        *message = note;
    return std::make_unique<CHeadlessBackend>();
}
