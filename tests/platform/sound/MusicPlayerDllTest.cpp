/*
 * Checks the wrapper around a music library whose functions are looked up by name. A partial
 * component offers five exports that note their arguments in globals and return telling values, so
 * a test sees both what reached the library and what came back. Load has to come before the other
 * calls, which give 0 until then. Bad paths must stop in the wrapper, while volumes are brought
 * into range and passed on.
 */
#include "platform/sound/MusicPlayerDll.h"

#include "platform/compress/BuiltinModuleRegistry.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both volume functions write here; -1 is outside the range 0 to 100 and means that no call
// arrived.
int g_lastVolume = -1;
std::string g_lastPath;

int FakeInit()
{
    // An unusual value, so that a Load returning 7 must have passed on the result of this
    // function.
    return 7;
}
int FakeIsValid()
{
    return 1;
}
int FakeSetVolume(int volume)
{
    g_lastVolume = volume;
    return 1;
}
int FakeSetVolumeD(int, int volume)
{
    g_lastVolume = volume;
    return 1;
}
int FakePlayFile(LPSTR path, int)
{
    g_lastPath = path;
    return 5;
}

template <typename F>
BUILTINPROC Proc(F f)
{
    return reinterpret_cast<BUILTINPROC>(f);
}

// A component with only some of the exports.
const BuiltinExport kPartial[] = {
    {"KQMPInit", Proc(&FakeInit)},
    {"KQMPIsValid", Proc(&FakeIsValid)},
    {"KQMPSetVolume", Proc(&FakeSetVolume)},
    {"KQMPSetVolumeD", Proc(&FakeSetVolumeD)},
    {"KQMPPlayFile", Proc(&FakePlayFile)},
};

// Keeps the module registered for one test. It is declared before the CMusicPlayerDll there, so it
// is destroyed after it. The count 5 must follow the length of kPartial.
struct CPartialComponent {
    CPartialComponent() { CBuiltinModuleRegistry::Instance().Register("PartMP.dll", kPartial, 5); }
    ~CPartialComponent() { CBuiltinModuleRegistry::Instance().Unregister("PartMP.dll"); }
};

TEST(MusicPlayerDll, MissingExportsGiveZeroAndVolumesAreClamped)
{
    CPartialComponent component;
    CMusicPlayerDll dll("PartMP.dll");
    EXPECT_EQ(dll.IsValid(), 0);  // not loaded yet
    EXPECT_EQ(dll.Load(), 7);
    EXPECT_EQ(dll.IsValid(), 1);
    // From here to SetVolumeF the exports are absent from kPartial, so the calls give 0 instead of
    // jumping through an empty pointer.
    EXPECT_EQ(dll.StopPlayName("a.mp3"), 0);
    EXPECT_EQ(dll.StopPlayID(1), 0);
    EXPECT_EQ(dll.CloseAll(), 0);
    EXPECT_EQ(dll.DeleteMusic("a.mp3"), 0);
    EXPECT_EQ(dll.SetMute(1), 0);
    EXPECT_EQ(dll.GetMute(), 0);
    EXPECT_EQ(dll.SetVolumeF("a.mp3", 50), 0);
    const struct {
        int given, passed;
    } volumes[] = {{150, 100}, {100, 100}, {99, 99}, {0, 0}, {-3, 0}};
    for (const auto& v : volumes) {
        EXPECT_EQ(dll.SetVolume(v.given), 1);
        EXPECT_EQ(g_lastVolume, v.passed) << v.given;
        // Without this reset the value left by SetVolume would satisfy the next check even if
        // SetVolumeD passed nothing.
        g_lastVolume = -1;
        EXPECT_EQ(dll.SetVolumeD(3, v.given), 1);
        EXPECT_EQ(g_lastVolume, v.passed) << v.given;
    }
    EXPECT_EQ(dll.PlayFile("voice\\a.mp3", 0), 5);
    EXPECT_EQ(g_lastPath, "voice\\a.mp3");
}

TEST(MusicPlayerDll, PathsPastTheFieldAreRefusedNotCut)
{
    CPartialComponent component;
    CLogCapture log;
    CMusicPlayerDll dll("PartMP.dll");
    ASSERT_EQ(dll.Load(), 7);
    g_lastPath.clear();
    // With its terminating zero this path fills the kPathSize bytes exactly; one more character is
    // refused.
    std::string longest(CMusicPlayerDll::kPathSize - 1, 'a');
    EXPECT_EQ(dll.PlayFile(longest.c_str(), 0), 5);
    EXPECT_EQ(g_lastPath, longest);
    g_lastPath.clear();
    EXPECT_EQ(dll.PlayFile(std::string(CMusicPlayerDll::kPathSize, 'a').c_str(), 0), 0);
    EXPECT_EQ(dll.PlayFile(nullptr, 0), 0);
    // Cleared before the two refused calls, so still empty means that neither reached the library.
    EXPECT_TRUE(g_lastPath.empty());
    EXPECT_TRUE(log.Contains("【CMusicPlayerDll::CopyName】"));
}

TEST(MusicPlayerDll, MissingLibraryLoadsNothing)
{
    CLogCapture log;
    CMusicPlayerDll dll("NoSuchMusic.dll");
    EXPECT_EQ(dll.Load(), 0);
    EXPECT_FALSE(dll.IsLoaded());
    EXPECT_EQ(dll.IsValid(), 0);
    EXPECT_EQ(dll.PlayFile("a.mp3", 0), 0);
    EXPECT_TRUE(log.Contains("【CMusicPlayerDll::Load】"));
    // The built-in component answers under its own name.
    CMusicPlayerDll builtin;
    // Returns 1, not the 7 of the fake, and needs no registration by the test.
    EXPECT_EQ(builtin.Load(), 1);
    EXPECT_EQ(builtin.IsValid(), 1);
}

}  // namespace
