// The library's start, reload and stop: the state machine, the order of the skin loaders, the
// theme window and "ChangeThemeMsg".

#include "host/user/winuser.h"
#include "odctrl/core/ODBroadcast.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "odctrl/core/ODThemeWnd.h"
#include "odctrl/core/ODWindowProps.h"
#include "tests/odctrl/core/ThemeTestSupport.h"
#include "tests/support/LogCapture.h"

#include <filesystem>
#include <utility>

namespace {

// What the loaders did, in order.
std::vector<int>& Ran()
{
    // One list shared by every RecordingLoader instance. It outlives a single test, so SetUp
    // empties it before the slots are filled.
    static std::vector<int> ran;
    return ran;
}

// A loader is called without arguments, so the slot number has to be part of the function itself.
// Each slot gets its own instance, and the numbers in Ran() tell which loaders ran and in what
// order.
template <int Slot>
void RecordingLoader()
{
    Ran().push_back(Slot);
}

// The fold over the comma operator registers slot 0 first and goes up from there, one call per
// number in the sequence.
template <int... Slots>
void RegisterRecordingLoaders(std::integer_sequence<int, Slots...>)
{
    (ODRegisterSkinLoader(Slots, &RecordingLoader<Slots>), ...);
}

void RegisterAllRecordingLoaders()
{
    RegisterRecordingLoaders(std::make_integer_sequence<int, OD_SKIN_SLOT_COUNT>());
}

// A class-wide skin value as a control class keeps it: each load reads its key with the value
// held as the default.
constexpr COLORREF kBuiltInText = 0x00111111;
// Survives from test to test because it is global, so SetUp must put the built-in colour back.
// Within one test it carries over from one load to the next.
COLORREF g_buttonText = kBuiltInText;
int g_buttonLoads = 0;

void ButtonLoader()
{
    // The held colour goes in as the default, so a skin without the key leaves it as it was. The
    // counter below therefore tells a load that changed nothing from no load at all.
    g_buttonText = ODCtrlGetThemeColor("ODButton", "ColorText", g_buttonText);
    ++g_buttonLoads;
}

// Counts top-level windows carrying the theme window's property. EnumWindows also visits hidden
// windows, which matters because the theme window is never shown here. The lambda captures
// nothing, so it can serve as the callback, and the counter travels through the LPARAM.
int CountThemeWindows()
{
    int count = 0;
    EnumWindows(
        [](HWND hWnd, LPARAM counter) -> BOOL {
            if (ODHasWindowProp(hWnd, "ODThemeWnd", OD_TYPE_THEMEWND))
                ++*reinterpret_cast<int*>(counter);
            // Going on after a match is what lets a second theme window show up as a count of 2.
            return TRUE;
        },
        LPARAM(&count));
    return count;
}

constexpr char kSkinA[] = "[ODButton]\nColorText=#10#20#30\n";
// Has the section but no ColorText, so loading this skin makes ButtonLoader fall back on the
// colour it already holds.
constexpr char kSkinB[] = "[ODButton]\nColorFocus=#1#1#1\n";
// The three numbers in the ini text are decimal red, green and blue, with red in the low byte: 10
// + 5120 + 1966080 = 0x001E140A.
constexpr COLORREF kTextA = 10 + 20 * 256 + 30 * 65536;

// Library state, loader slots and the two globals belong to the process, not to the fixture, so
// SetUp and TearDown both reset what a test may have left behind.
class ODCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Ran().clear();
        // The library's own classes put their loaders into their slots at start; these tests
        // fill the slots themselves.
        for (int slot = 0; slot < OD_SKIN_SLOT_COUNT; ++slot)
            ODRegisterSkinLoader(slot, nullptr);
        g_buttonText = kBuiltInText;
        g_buttonLoads = 0;
    }
    void TearDown() override
    {
        // The result is ignored because a test may end with nothing loaded, and ODCtrlExit then
        // returns FALSE. In that case it also leaves the theme window alone, hence the separate
        // destroy below.
        ODCtrlExit();
        // A failed start keeps its theme window on purpose; the next test starts without one.
        if (TheODThemeWnd().GetSafeHwnd() != nullptr)
            TheODThemeWnd().DestroyWindow();
        for (int slot = 0; slot < OD_SKIN_SLOT_COUNT; ++slot)
            ODRegisterSkinLoader(slot, nullptr);
    }
    void UseButtonLoader() { ODRegisterSkinLoader(OD_SKIN_BUTTON, &ButtonLoader); }

    CShownMessages m_shown;
    // Built anew for each test, so a test may rewrite or delete skin files freely. TearDown runs
    // before these members are destroyed, so the library stops while the folders are still there.
    CSkinFolder m_skinA{kSkinA};
    CSkinFolder m_skinB{kSkinB};
};

TEST_F(ODCtrlTest, InitRunsEveryLoaderInTheFixedOrder)
{
    RegisterAllRecordingLoaders();
    ASSERT_TRUE(ODCtrlInit(m_skinA.ini.c_str(), OD_MODE_INI));
    std::vector<int> expected;
    for (int slot = 0; slot < OD_SKIN_SLOT_COUNT; ++slot)
        expected.push_back(slot);
    // Equality with 0, 1, 2 and so on proves the order and also that no slot ran twice or was left
    // out.
    EXPECT_EQ(Ran(), expected);
    EXPECT_TRUE(ODCtrlIsLoaded());
    EXPECT_STREQ(ODCtrlGetSkinPath(), m_skinA.ini.c_str());
    EXPECT_EQ(ODCtrlGetMode(), OD_MODE_INI);
    EXPECT_TRUE(m_shown.Texts().empty());
}

// The combo list has its own slot and class but reads the combo box's section. Indexes on both
// sides of the range, -1 and OD_SKIN_SLOT_COUNT, give null from the lookups and FALSE from the
// registration.
TEST_F(ODCtrlTest, TheSlotTableNamesTheClassesAndSectionsInOrder)
{
    EXPECT_STREQ(ODSkinSlotClass(0), "CODEdit");
    EXPECT_STREQ(ODSkinSlotSection(OD_SKIN_PROGRESS), "ODProgress");
    EXPECT_STREQ(ODSkinSlotSection(OD_SKIN_MENU), "ODMenu");
    EXPECT_STREQ(ODSkinSlotClass(OD_SKIN_SBCONTAINER), "CSBContainerWnd");
    EXPECT_STREQ(ODSkinSlotSection(OD_SKIN_SCROLLBAR), "ScrollBarEx");
    EXPECT_STREQ(ODSkinSlotClass(OD_SKIN_SLOT_COUNT - 1), "CODComboList");
    EXPECT_STREQ(ODSkinSlotSection(OD_SKIN_COMBOLIST), ODSkinSlotSection(OD_SKIN_COMBOBOX));
    EXPECT_EQ(ODSkinSlotClass(OD_SKIN_SLOT_COUNT), nullptr);
    EXPECT_EQ(ODSkinSlotSection(-1), nullptr);
    EXPECT_FALSE(ODRegisterSkinLoader(OD_SKIN_SLOT_COUNT, &ButtonLoader));
    EXPECT_FALSE(ODRegisterSkinLoader(-1, &ButtonLoader));
}

// Registration order is list, dialog, box on purpose, while the run order must follow the slot
// numbers. ODRunSkinLoaders returns how many loaders ran, so clearing one slot with null takes the
// result from 3 to 2.
TEST_F(ODCtrlTest, EmptySlotsArePassedOver)
{
    ODRegisterSkinLoader(OD_SKIN_COMBOLIST, &RecordingLoader<OD_SKIN_COMBOLIST>);
    ODRegisterSkinLoader(OD_SKIN_DIALOG, &RecordingLoader<OD_SKIN_DIALOG>);
    ODRegisterSkinLoader(OD_SKIN_COMBOBOX, &RecordingLoader<OD_SKIN_COMBOBOX>);
    EXPECT_EQ(ODRunSkinLoaders(), 3);
    EXPECT_EQ(Ran(), (std::vector<int>{OD_SKIN_DIALOG, OD_SKIN_COMBOBOX, OD_SKIN_COMBOLIST}));
    ODRegisterSkinLoader(OD_SKIN_DIALOG, nullptr);
    EXPECT_EQ(ODGetSkinLoader(OD_SKIN_DIALOG), nullptr);
    EXPECT_EQ(ODRunSkinLoaders(), 2);
}

TEST_F(ODCtrlTest, TheThemeWindowIsHiddenAndCarriesItsProperties)
{
    ASSERT_TRUE(ODCtrlInit(m_skinA.ini.c_str(), OD_MODE_INI));
    HWND wnd = TheODThemeWnd().GetSafeHwnd();
    ASSERT_NE(wnd, nullptr);
    EXPECT_FALSE(IsWindowVisible(wnd));
    // Without a parent it is a top-level window, which EnumWindows needs to find it.
    EXPECT_EQ(GetParent(wnd), nullptr);
    EXPECT_TRUE(ODIsLibraryWindow(wnd));
    EXPECT_TRUE(ODHasWindowProp(wnd, "ODThemeWnd", OD_TYPE_THEMEWND));
    EXPECT_EQ(CountThemeWindows(), 1);
}

TEST_F(ODCtrlTest, ASecondInitWhileLoadedChangesNothing)
{
    UseButtonLoader();
    ASSERT_TRUE(ODCtrlInit(m_skinA.ini.c_str(), OD_MODE_INI));
    HWND wnd = TheODThemeWnd().GetSafeHwnd();
    EXPECT_TRUE(ODCtrlInit(m_skinB.ini.c_str(), OD_MODE_PACKAGE));
    // The load count is the telling check. Skin B has no ColorText, so loading it would have left
    // the colour at kTextA as well.
    EXPECT_EQ(g_buttonLoads, 1);
    EXPECT_STREQ(ODCtrlGetSkinPath(), m_skinA.ini.c_str());
    EXPECT_EQ(ODCtrlGetMode(), OD_MODE_INI);
    EXPECT_EQ(TheODThemeWnd().GetSafeHwnd(), wnd);
    EXPECT_EQ(g_buttonText, kTextA);
}

TEST_F(ODCtrlTest, ExitThenInitWithAnotherPathLoadsTheNewSkinInANewWindow)
{
    UseButtonLoader();
    ASSERT_TRUE(ODCtrlInit(m_skinA.ini.c_str(), OD_MODE_INI));
    HWND first = TheODThemeWnd().GetSafeHwnd();
    ASSERT_TRUE(ODCtrlExit());
    EXPECT_FALSE(ODCtrlIsLoaded());
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(TheODThemeWnd().GetSafeHwnd(), nullptr);
    EXPECT_EQ(ODCtrlGetResourceModule(), nullptr);
    EXPECT_EQ(ODCtrlGetThemeColor("ODButton", "ColorText", 5), 5u);  // the ini was emptied

    std::string other = m_skinB.dir.Write("other.ini", "[ODButton]\nColorText=#7#0#0\n");
    ASSERT_TRUE(ODCtrlInit(other.c_str(), OD_MODE_INI));
    // Red is the low byte, so #7#0#0 reads as plain 7.
    EXPECT_EQ(g_buttonText, 7u);
    EXPECT_NE(TheODThemeWnd().GetSafeHwnd(), nullptr);
    EXPECT_EQ(CountThemeWindows(), 1);
    EXPECT_STREQ(ODCtrlGetSkinPath(), other.c_str());
}

TEST_F(ODCtrlTest, ExitWithoutALoadedLibraryFails)
{
    EXPECT_FALSE(ODCtrlExit());
    ASSERT_TRUE(ODCtrlInit(m_skinA.ini.c_str(), OD_MODE_INI));
    EXPECT_TRUE(ODCtrlExit());
    EXPECT_FALSE(ODCtrlExit());
}

TEST_F(ODCtrlTest, AFailedStartLeavesOneThemeWindowAndARetryKeepsIt)
{
    RegisterAllRecordingLoaders();
    // The folder does not exist either, so neither the ini nor the module is found. Both failures
    // are reported, the ini first, and no loader runs.
    std::string missing = m_skinA.dir.File("absent/skin.ini");
    EXPECT_FALSE(ODCtrlInit(missing.c_str(), OD_MODE_INI));
    EXPECT_FALSE(ODCtrlIsLoaded());
    EXPECT_TRUE(Ran().empty());
    EXPECT_EQ(m_shown.Texts(), (std::vector<std::string>{kNoIniMessage, kNoModuleMessage}));
    HWND kept = TheODThemeWnd().GetSafeHwnd();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(CountThemeWindows(), 1);
    EXPECT_FALSE(ODCtrlExit());  // not loaded: the window stays for the retry

    // The second failed start has to reuse the window of the first, or the count would become 2.
    EXPECT_FALSE(ODCtrlInit(missing.c_str(), OD_MODE_INI));
    EXPECT_EQ(CountThemeWindows(), 1);
    ASSERT_TRUE(ODCtrlInit(m_skinA.ini.c_str(), OD_MODE_INI));
    EXPECT_EQ(TheODThemeWnd().GetSafeHwnd(), kept);
    EXPECT_EQ(CountThemeWindows(), 1);
    // Exactly one full round: the two failed starts added nothing to the list.
    EXPECT_EQ(Ran().size(), size_t(OD_SKIN_SLOT_COUNT));
}

// Loads skins B, A and B again. The same skin B gives kBuiltInText the first time and kTextA the
// second, because ODCtrlExit does not reset what a class holds.
TEST_F(ODCtrlTest, AMissingKeyKeepsTheValueTheClassHad)
{
    UseButtonLoader();
    ASSERT_TRUE(ODCtrlInit(m_skinB.ini.c_str(), OD_MODE_INI));
    EXPECT_EQ(g_buttonText, kBuiltInText);  // first load: the built-in default
    ASSERT_TRUE(ODCtrlExit());
    ASSERT_TRUE(ODCtrlInit(m_skinA.ini.c_str(), OD_MODE_INI));
    EXPECT_EQ(g_buttonText, kTextA);
    ASSERT_TRUE(ODCtrlExit());
    ASSERT_TRUE(ODCtrlInit(m_skinB.ini.c_str(), OD_MODE_INI));
    EXPECT_EQ(g_buttonText, kTextA);  // the previous skin's value
    EXPECT_EQ(g_buttonLoads, 3);
}

TEST_F(ODCtrlTest, ChangeThemeMsgReloadsFromTheStoredPath)
{
    UseButtonLoader();
    ASSERT_TRUE(ODCtrlInit(m_skinA.ini.c_str(), OD_MODE_INI));
    m_skinA.dir.Write("skin.ini", "[ODButton]\nColorText=#0#0#200\n");
    // The message carries no path, so the new colour can only come from the path kept by the
    // start. SendMessage returns after the window has handled it, so the results can be checked at
    // once.
    LRESULT result = SendMessage(TheODThemeWnd().GetSafeHwnd(), ODChangeThemeMsg(), 0, 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(g_buttonText, 200u * 65536u);
    EXPECT_EQ(g_buttonLoads, 2);
    EXPECT_TRUE(ODCtrlIsLoaded());
}

// With both files missing the reload stops before the loaders, so the count stays at 1 and the
// class keeps its colour. The library still counts as loaded and can be stopped normally.
TEST_F(ODCtrlTest, ChangeThemeMsgWithTheFilesGoneShowsTheFailureAndKeepsTheValues)
{
    UseButtonLoader();
    ASSERT_TRUE(ODCtrlInit(m_skinA.ini.c_str(), OD_MODE_INI));
    std::filesystem::remove(m_skinA.ini);
    std::filesystem::remove(m_skinA.module);
    LRESULT result = SendMessage(TheODThemeWnd().GetSafeHwnd(), ODChangeThemeMsg(), 0, 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_shown.Texts(), (std::vector<std::string>{kNoIniMessage, kNoModuleMessage}));
    EXPECT_EQ(g_buttonText, kTextA);
    EXPECT_EQ(g_buttonLoads, 1);
    EXPECT_EQ(ODCtrlGetThemeColor("ODButton", "ColorText", 5), 5u);  // the ini text is gone
    EXPECT_TRUE(ODCtrlIsLoaded());  // the loaded flag keeps its value
    EXPECT_TRUE(ODCtrlExit());
}

// A failing reload shows a message box whose loop may deliver another "ChangeThemeMsg".
void SendChangeThemeWhileShown(LPCSTR)
{
    // Runs inside the outer reload on the same thread, so the window procedure is entered a second
    // time before the first reload has finished.
    SendMessage(TheODThemeWnd().GetSafeHwnd(), ODChangeThemeMsg(), 0, 0);
}

TEST_F(ODCtrlTest, AChangeThemeMsgDuringAReloadDoesNotReloadUnderIt)
{
    UseButtonLoader();
    ASSERT_TRUE(ODCtrlInit(m_skinA.ini.c_str(), OD_MODE_INI));
    std::filesystem::remove(m_skinA.ini);  // the reload shows a message and goes on to the module
    CLogCapture log;
    // Installed after the start, so only the reload's message triggers the nested send.
    CODTheme::s_pfnReport = &SendChangeThemeWhileShown;
    EXPECT_EQ(SendMessage(TheODThemeWnd().GetSafeHwnd(), ODChangeThemeMsg(), 0, 0), 0);
    EXPECT_TRUE(log.Contains("a reload is running already"));
    EXPECT_EQ(g_buttonLoads, 2);  // the first start and the outer reload, not the nested one
    // The ini is gone but the module is there, so the loaders do run. The lookup finds no key and
    // hands back the default, the colour already held.
    EXPECT_EQ(g_buttonText, kTextA);
    EXPECT_NE(ODCtrlGetResourceModule(), nullptr);
    EXPECT_TRUE(ODCtrlIsLoaded());
}

TEST_F(ODCtrlTest, TheThemeWindowBroadcastReachesTheThemeWindow)
{
    UseButtonLoader();
    ASSERT_TRUE(ODCtrlInit(m_skinA.ini.c_str(), OD_MODE_INI));
    ODBroadcastParam param = ODChangeThemeBroadcast();
    // No message loop runs in this test, so the message must be sent rather than posted for the
    // reload to be done when the count is read.
    param.bSend = TRUE;
    EnumWindows(ODThemeWndBroadcastProc, LPARAM(&param));
    EXPECT_EQ(g_buttonLoads, 2);
}

// The package holds just the ini entry. In package mode that is enough to start, and the resource
// module stays null.
TEST_F(ODCtrlTest, APackageSkinStartsWithoutAResourceModule)
{
    UseButtonLoader();
    std::string package = m_skinA.dir.File("skin.pkg");
    ASSERT_TRUE(skinfiles::WritePackage(package, {{OD_PACKAGE_INI, "[ODButton]\nColorText=#4#0#0\n"}}));
    ASSERT_TRUE(ODCtrlInit(package.c_str(), OD_MODE_PACKAGE));
    EXPECT_EQ(g_buttonText, 4u);
    EXPECT_EQ(ODCtrlGetResourceModule(), nullptr);
    EXPECT_EQ(ODCtrlGetMode(), OD_MODE_PACKAGE);
}

TEST_F(ODCtrlTest, AReloadBeforeAnyStartFailsWithoutAMessage)
{
    RegisterAllRecordingLoaders();
    // A path stored by an earlier start would turn this into an ordinary reload, so the case needs
    // a process in which none has been stored, for example when the test runs alone.
    if (ODCtrlGetSkinPath()[0] != '\0')
        GTEST_SKIP() << "an earlier test of this process has started the library";
    EXPECT_FALSE(ODCtrlReloadTheme());
    EXPECT_TRUE(m_shown.Texts().empty());
    EXPECT_TRUE(Ran().empty());
    EXPECT_FALSE(ODCtrlIsLoaded());
}

// Differs from a path to a missing file, which fails only after the theme window has been made and
// keeps it.
TEST_F(ODCtrlTest, ANullPathFailsBeforeMakingAnything)
{
    EXPECT_FALSE(ODCtrlInit(nullptr, OD_MODE_INI));
    EXPECT_EQ(TheODThemeWnd().GetSafeHwnd(), nullptr);
    EXPECT_FALSE(ODCtrlIsLoaded());
}

}  // namespace
