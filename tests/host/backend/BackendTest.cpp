#include "host/backend/Backend.h"

#include "host/user/winuser.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Sets an environment variable for a scope.
struct CEnvScope {
    CEnvScope(const char* name, const char* value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv(name, value, 1);
    }
    ~CEnvScope()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

} // namespace

TEST(Backend, TheEnvironmentChoosesAndUnavailableBackendsFallBackToHeadless)
{
    struct Case {
        const char* wanted;
        const char* display;  // where there is one
        const char* message;  // its beginning
    };
    // SDL is told to use a video driver that does not exist, so it cannot start anywhere.
    CEnvScope driver("SDL_VIDEODRIVER", "no-such-driver");
    const Case cases[] = {
        {"headless", "wayland-0", "display backend headless"},
        {"", "", "no display; display backend headless"},
        {"sdl", "wayland-0", "display backend sdl failed to start (SDL video could not start: "},
        {"", "wayland-0", "display backend sdl failed to start (SDL video could not start: "},
        {"vga", "", "unknown display backend \"vga\"; using headless"},
    };
    for (const Case& c : cases) {
        CEnvScope env("TORVA_BACKEND", c.wanted);
        // The display is named as a Wayland one: SDL given an X display it cannot reach holds on
        // to a session-bus buffer the leak checker reports.
        CEnvScope display("DISPLAY", "");
        CEnvScope wayland("WAYLAND_DISPLAY", c.display);
        std::string message;
        std::unique_ptr<IUserBackend> backend = StartDisplayBackend(&message);
        ASSERT_NE(backend, nullptr);
        EXPECT_STREQ(backend->Name(), "headless");
        EXPECT_EQ(message.substr(0, std::string(c.message).size()), c.message) << message;
        EXPECT_EQ(GetUserBackend(), backend.get());
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), kDefaultScreen.cx);
    }
    EXPECT_EQ(GetUserBackend(), nullptr);
}

TEST(Backend, SdlStartsWhereItHasAVideoDriver)
{
    // SDL's display-less driver stands in for a display.
    CEnvScope driver("SDL_VIDEODRIVER", "dummy");
    CEnvScope env("TORVA_BACKEND", "sdl");
    CEnvScope screen("TORVA_SCREEN", "800x600");
    std::string message;
    std::unique_ptr<IUserBackend> backend = StartDisplayBackend(&message);
    ASSERT_NE(backend, nullptr);
    EXPECT_STREQ(backend->Name(), "sdl");
    EXPECT_EQ(message, "display backend sdl");
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    backend.reset();
    EXPECT_EQ(GetUserBackend(), nullptr);
}
