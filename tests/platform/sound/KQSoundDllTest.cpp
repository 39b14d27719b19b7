/*
 * Checks how the sound component is found, asked for an object, and how that object is let go.
 * CKQSoundDll needs both a share folder in the registry and a module registered under
 * KQSOUND_MODULE_NAME with the right export. The tests supply these one after the other through a
 * registry sandbox and the builtin module registry. FakeCreate leaves its arguments in globals,
 * where the test compares them with what the caller gave.
 */
#include "platform/sound/KQSoundDll.h"

#include "host/kernel/registry.h"
#include "platform/compress/BuiltinModuleRegistry.h"
#include "platform/settings/SharedRegistry.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Release only counts and never deletes, so the object can be a global or a local and can be
// released repeatedly.
class CFakeSoundObject final : public IKQSoundObject {
public:
    IKQSoundObject** holder = nullptr;
    bool holderWasClear = false;
    bool throwOnRelease = false;
    int releases = 0;

    ULONG AddRef() override { return 1; }
    ULONG Release() override
    {
        ++releases;
        // Looks at the caller's pointer during the release, and before the throw, so the order of
        // clearing and releasing can be checked afterwards.
        holderWasClear = holder && *holder == nullptr;
        if (throwOnRelease)
            throw std::runtime_error("release failed");
        return 0;
    }
    LRESULT Notify(int, LPARAM, void*) override { return 0; }
    BOOL PreTranslateMessage(MSG*) override { return FALSE; }
};

CFakeSoundObject g_object;
std::string g_name;
DWORD g_flags = 0;
HWND g_window = nullptr;

IKQSoundObject* FakeCreate(LPCSTR name, DWORD flags, HWND window)
{
    g_name = name;
    g_flags = flags;
    g_window = window;
    return &g_object;
}

const BuiltinExport kExports[] = {{"CreateSoundObject", reinterpret_cast<BUILTINPROC>(&FakeCreate)}};
// The same function under another name: a lookup by name has to fail although the module itself is
// found.
const BuiltinExport kOther[] = {{"SomethingElse", reinterpret_cast<BUILTINPROC>(&FakeCreate)}};

void SetShare(const std::string& share)
{
    HKEY key = nullptr;
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kShareKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value includes its terminating zero, hence the + 1.
    RegSetValueExA(key, "path", 0, REG_SZ, reinterpret_cast<const BYTE*>(share.c_str()), DWORD(share.size() + 1));
    RegCloseKey(key);
}

TEST(KQSoundDll, NoShareFolderOrNoComponentGivesNoObject)
{
    CRegistrySandbox registry;
    CKQSoundDll dll;
    EXPECT_EQ(dll.CreateSoundObject("RUVO", CKQSoundDll::kCreateFlags, nullptr), nullptr);
    // Now the folder is known but no component is registered, so the second reason for a null
    // result is tested alone.
    SetShare(registry.Dir().Path());
    EXPECT_EQ(dll.CreateSoundObject("RUVO", CKQSoundDll::kCreateFlags, nullptr), nullptr);
    EXPECT_FALSE(dll.IsLoaded());
}

TEST(KQSoundDll, ComponentMakesTheObjectWithTheCallersArguments)
{
    CRegistrySandbox registry;
    SetShare(registry.Dir().Path());
    CBuiltinModuleRegistry::Instance().Register(KQSOUND_MODULE_NAME, kExports, 1);
    CKQSoundDll dll;
    HWND window = reinterpret_cast<HWND>(ULONG_PTR(0x42));
    EXPECT_EQ(dll.CreateSoundObject("RUVO", CKQSoundDll::kCreateFlags, window), &g_object);
    EXPECT_EQ(g_name, "RUVO");
    EXPECT_EQ(g_flags, 0x1000000u);
    EXPECT_EQ(g_window, window);
    EXPECT_TRUE(dll.IsLoaded());
    // Without the export, nothing.
    CBuiltinModuleRegistry::Instance().Register(KQSOUND_MODULE_NAME, kOther, 1);
    CKQSoundDll other;
    EXPECT_EQ(other.CreateSoundObject("RUVO", CKQSoundDll::kCreateFlags, window), nullptr);
    // The registry is shared by the whole process, so an entry left here would be seen by later
    // tests.
    CBuiltinModuleRegistry::Instance().Unregister(KQSOUND_MODULE_NAME);
}

TEST(KQSoundDll, ReleaseClearsTheHolderFirstAndSurvivesAThrowingRelease)
{
    CLogCapture log;
    CFakeSoundObject object;
    IKQSoundObject* holder = &object;
    object.holder = &holder;
    EXPECT_TRUE(ReleaseSoundObject(&holder));
    EXPECT_EQ(holder, nullptr);
    EXPECT_TRUE(object.holderWasClear);
    EXPECT_FALSE(ReleaseSoundObject(&holder));  // nothing left
    EXPECT_EQ(object.releases, 1);

    object.throwOnRelease = true;
    holder = &object;
    EXPECT_TRUE(ReleaseSoundObject(&holder));
    EXPECT_EQ(holder, nullptr);
    // The count rises before the throw, so 2 shows that the release was really tried.
    EXPECT_EQ(object.releases, 2);
    EXPECT_TRUE(log.Contains("【ReleaseSoundObject】[exception]"));
    EXPECT_FALSE(ReleaseSoundObject(nullptr));
}

}  // namespace
