/*
 * Tests the small desktop services: animated cursors, message boxes with an icon of their own, the
 * mail client, the system image lists and the display mode. The cursor and message box tests first
 * build a resource module on disk and make it the application's own, so that lookups by id find
 * known pictures. The message box test also needs an owner window whose procedure inspects the box
 * and closes it, handing its count over in a global. The mail test puts a recorder in place of the
 * real page opener.
 */
#include "host/gdi/SurfaceDC.h"
#include "host/gdi/gdi.h"
#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "host/user/dialog.h"
#include "host/user/input.h"
#include "host/user/screen.h"
#include "host/user/winuser.h"
#include "platform/settings/OpenPage.h"
#include "platform/util/ShellServices.h"
#include "platform/util/ShellUtil.h"
#include "tests/host/gdi/IconBuilder.h"
#include "tests/host/kernel/ResourcePackFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

constexpr DWORD kIconColour = 0x00C01080;  // 0x00RRGGBB, found nowhere else on a box
constexpr UINT kIconId = 310;
constexpr UINT kCursorId = 320;
constexpr UINT kDamagedCursorId = 321;

std::vector<BYTE> CursorFile(DWORD colour)
{
    return IconFileBytes({SolidPicture(16, colour)}, 2, POINT{1, 2});
}

// A resource module made the application's resource module while the object lives.
class CAppResources {
public:
    // Builds the whole chain in order: two cursor frames become an animation, animation and icon
    // go into a resource pack, the pack is written as a module file, and the file is loaded as
    // data only and set as the resource module.
    CAppResources()
    {
        CAniSpec spec;
        spec.frames = {CursorFile(0x000000FF), CursorFile(0x0000FF00)};
        std::vector<BYTE> damaged = AniFileBytes(spec);
        // Half an animation file, so the resource is found by its id but cannot be read as a
        // cursor.
        damaged.resize(damaged.size() / 2);
        CResourcePackWriter writer;
        writer.Add(ResKey::Name("ANICURSORS"), ResKey::Id(kCursorId), 0x0804, AniFileBytes(spec));
        writer.Add(ResKey::Name("ANICURSORS"), ResKey::Id(kDamagedCursorId), 0x0804, damaged);
        writer.Add(ResKey::Id(RT_ID_GROUP_ICON), ResKey::Id(kIconId), 0x0804,
                   IconFileBytes({SolidPicture(32, kIconColour)}));
        m_module = LoadLibraryExA(m_dir.Write("app.dll", ImageText(writer.Build())).c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE);
        AfxSetResourceHandle(m_module);
    }
    ~CAppResources()
    {
        // The handle is cleared before the module is freed, so the application is not left
        // pointing at an unloaded module.
        AfxSetResourceHandle(nullptr);
        FreeLibrary(m_module);
    }
    HMODULE Module() const { return m_module; }

private:
    // Members are destroyed after the destructor's body has run, so the folder outlives the loaded
    // module.
    CTempDir m_dir;
    HMODULE m_module = nullptr;
};

// The icon pixels counted on the screen, or -1 while no count was made. A test sets it to -1
// before each box; otherwise the procedure would keep the count of the box before.
int g_iconPixels = -1;

// When the box waits for input: count the icon's pixels on the screen inside it, then answer.
LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A modal dialog sends its owner this message when it has no more input to handle; lParam then
    // carries the dialog's window.
    if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX) {
        HWND box = reinterpret_cast<HWND>(lParam);
        if (g_iconPixels < 0) {
            // The screen must be composed first, or the pixels read below would not yet show the
            // box.
            ComposeScreen(nullptr);
            RECT r{};
            GetWindowRect(box, &r);
            const CSurface* screen = ScreenPixels();
            g_iconPixels = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    g_iconPixels += (screen->GetNative(x, y) & 0xFFFFFF) == kIconColour;
            static int boxes = 0;
            if (const char* keep = std::getenv("TORVA_PNG_DIR"))
                SaveWindowPng(box, (std::string(keep) + "/message-box-" + std::to_string(++boxes) + ".png").c_str());
        }
        // Return presses the default button. Without these keys the modal box would wait on and
        // ShowMessageBoxIndirect would not come back.
        InputKey(VK_RETURN, TRUE);
        InputKey(VK_RETURN, FALSE);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

TEST(ShellServices, AnimatedCursorsComeFromTheApplicationsResources)
{
    CAppResources resources;
    ASSERT_NE(resources.Module(), nullptr);
    CLogCapture log;
    HCURSOR cursor = LoadAnimatedCursor(kCursorId);
    ASSERT_NE(cursor, nullptr);
    // One step for each of the two frames put into the resource.
    EXPECT_EQ(GdiIconStepCount(cursor), 2);
    DestroyCursor(cursor);
    EXPECT_EQ(LoadAnimatedCursor(kDamagedCursorId), nullptr);
    EXPECT_TRUE(log.Contains("【LoadAnimatedCursor】the ANICURSORS resource 321 is damaged"));
    EXPECT_EQ(LoadAnimatedCursor(999), nullptr);
    EXPECT_TRUE(log.Contains("【LoadAnimatedCursor】no ANICURSORS resource 999"));
}

TEST(ShellServices, MessageBoxShowsTheIconOfTheResourceModule)
{
    CAppResources resources;
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "BoxOwner";
    RegisterClass(&wc);
    HWND owner = CreateWindowEx(0, "BoxOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(owner, nullptr);
    // No instance given: the application's resource module; the style's own icon gives way.
    g_iconPixels = -1;
    EXPECT_EQ(ShowMessageBoxIndirect(owner, "确定要离开吗？", "提示", MB_OKCANCEL | MB_ICONQUESTION, kIconId, nullptr),
              IDOK);
    // 1024 pixels: the whole 32 by 32 picture is drawn, unscaled and uncovered.
    EXPECT_EQ(g_iconPixels, 32 * 32);
    // Without an icon id the box keeps its own icon and shows none of ours.
    g_iconPixels = -1;
    EXPECT_EQ(ShowMessageBoxIndirect(owner, "text", "caption", MB_OK | MB_ICONINFORMATION, 0, resources.Module()), IDOK);
    EXPECT_EQ(g_iconPixels, 0);
    DestroyWindow(owner);
}

TEST(ShellServices, MailClientGetsOneMailtoArgument)
{
    std::vector<std::vector<std::string>> calls;
    // Records the command instead of starting a program, and answers TRUE so that OpenMailClient
    // reports success.
    PageOpener previous = SetPageOpener([&](const std::vector<std::string>& argv) {
        calls.push_back(argv);
        return TRUE;
    });
    CLogCapture log;
    EXPECT_TRUE(OpenMailClient("player@example.com"));
    EXPECT_TRUE(OpenMailClient());
    for (const char* refused : {"two words@example.com", "a@b.c\n--help", "mailto:x@example.com", "\t"})
        EXPECT_FALSE(OpenMailClient(refused)) << refused;
    // The recorder refers to the local calls, so it must be taken out before this test ends.
    SetPageOpener(previous);
    const std::vector<std::vector<std::string>> expected = {{"xdg-open", "mailto:player@example.com"},
                                                            {"xdg-open", "mailto:"}};
    // Exactly two commands arrive: the refused addresses above never reach the opener, and a call
    // without an address still passes the bare scheme.
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(log.Contains("【OpenMailAddress】not a mail address"));
}

TEST(ShellServices, SystemImageListsAndTheOneDisplayMode)
{
    HIMAGELIST small = GetSystemImageList(FALSE);
    HIMAGELIST large = GetSystemImageList(TRUE);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ImageList_GetIconSize(small, &width, &height));
    EXPECT_EQ(width, 16);
    ASSERT_TRUE(ImageList_GetIconSize(large, &width, &height));
    EXPECT_EQ(width, 32);
    // A second request gives the same list again, not a new one.
    EXPECT_EQ(GetSystemImageList(FALSE), small);

    // The screen cannot change its mode: asking for the mode it has succeeds, anything else is
    // refused and logged, and the screen stays as it was.
    const SIZE screen = GetScreenSize();
    const int depth = GdiGetScreenDepth();
    CLogCapture log;
    EXPECT_TRUE(ChangeDisplayMode(screen.cx, screen.cy, depth));
    // This holds only while the test screen is not itself 640x480.
    EXPECT_FALSE(ChangeDisplayMode(640, 480, depth));
    EXPECT_TRUE(log.Contains("【ChangeDisplayMode】the display refused 640x480"));
    // Picks a depth that differs from the present one, so that the depth alone causes the refusal.
    EXPECT_FALSE(ChangeDisplayMode(screen.cx, screen.cy, depth == 16 ? 32 : 16));
    EXPECT_FALSE(ChangeDisplayMode(0, screen.cy, depth));
    EXPECT_EQ(GetScreenSize().cx, screen.cx);
    EXPECT_EQ(GdiGetScreenDepth(), depth);
}
