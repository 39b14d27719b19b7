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
        const char* message;
    };
    const Case cases[] = {
        {"headless", "display backend headless"},
        {"sdl", "display backend sdl is not built in; using headless"},
        {"vga", "unknown display backend \"vga\"; using headless"},
    };
    for (const Case& c : cases) {
        CEnvScope env("TORVA_BACKEND", c.wanted);
        std::string message;
        std::unique_ptr<IUserBackend> backend = StartDisplayBackend(&message);
        ASSERT_NE(backend, nullptr);
        EXPECT_STREQ(backend->Name(), "headless");
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(GetUserBackend(), backend.get());
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), kDefaultScreen.cx);
    }
    EXPECT_EQ(GetUserBackend(), nullptr);
}
