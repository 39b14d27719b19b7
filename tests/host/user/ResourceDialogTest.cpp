// Dialogs, menus and accelerator tables from a resource module the project's resource compiler
// built.

#include "tests/host/user/UserTest.h"

#include "host/gdi/text.h"
#include "host/user/accelerator.h"
#include "host/user/input.h"
#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "tests/support/TempDir.h"
#include "tools/rc/ResourceCompiler.h"

#include <string>

namespace {

// The script is UTF-8 (as script files are); the texts arrive as code page 936.
constexpr const char* kScript = R"(
dialog 200 0, 0, 160, 90 {
    style DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
    caption "Settings"
    font 9 "Torva Test"
    ltext "&Name:" -1 5, 6, 30, 8
    edittext 1001 40, 4, 100, 12
    checkbox "Sound" 1002 5, 22, 60, 10
    radiobutton "Fast" 1003 5, 36, 40, 10 style WS_GROUP | WS_TABSTOP
    radiobutton "Slow" 1004 50, 36, 40, 10
    listbox 1005 100, 20, 50, 40
    defpushbutton "OK" IDOK 50, 70, 45, 14
    pushbutton "Cancel" IDCANCEL 105, 70, 45, 14
}
menu 400 {
    popup "Game" {
        item "Start" 40001
        separator
        item "Quit" 40002 grayed
    }
}
accelerators 116 {
    VK_F1 40010
    VK_F1 40011 shift
    "S" 40012 virtkey control
    "h" 40013
}
)";

// Each test builds the script afresh into its own temporary directory and loads the result, so no
// test sees a module another one has changed. The module is freed in TearDown, before m_dir is
// destroyed with the fixture.
class ResourceDialogTest : public UserTest {
protected:
    void SetUp() override
    {
        // Dialog units scale with the font, so the fixed font has to be on before a dialog is
        // created or the pixel sizes below would not hold.
        GdiUseTestFont(TRUE);
        CResourceCompiler compiler;
        // A failed assertion here leaves SetUp early with m_module still null. TearDown runs all
        // the same, which is why it tests the handle.
        ASSERT_TRUE(compiler.CompileText(kScript, m_dir.Path())) << compiler.GetError();
        std::vector<BYTE> bytes = compiler.Build();
        // The string is built from a pair of iterators, so zero bytes inside the module are kept;
        // a C string would end at the first one.
        std::string path = m_dir.Write("dialogs.dll", std::string(bytes.begin(), bytes.end()));
        // Loaded as data only: the resources can be found, but no code of the module is run.
        m_module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(m_module, nullptr) << GetModuleLoadError();
    }
    void TearDown() override
    {
        // The base teardown comes first, while the module is still loaded and the test font still
        // on.
        UserTest::TearDown();
        if (m_module)
            FreeLibrary(m_module);
        GdiUseTestFont(FALSE);
    }
    CTempDir m_dir;
    HMODULE m_module = nullptr;
};

// A dialog procedure that closes its dialog without a user. The start message queues an OK
// command, and the command ends the dialog with 55, which DialogBoxParam then returns.
INT_PTR EndAtOnce(HWND hwnd, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        // Posted rather than sent, so the command arrives through the modal loop after
        // initialisation is over, and the test covers that loop too.
        PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return TRUE;
    }
    if (message == WM_COMMAND) {
        EndDialog(hwnd, 55);
        return TRUE;
    }
    return FALSE;
}

} // namespace

TEST_F(ResourceDialogTest, CompiledDialogLaysOutWithUniqueIdsInsideItsClientArea)
{
    // A modeless dialog returns at once, so its controls can be examined without a loop or a
    // dialog procedure.
    HWND dialog = CreateDialogParam(m_module, MAKEINTRESOURCE(200), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    RECT client;
    GetClientRect(dialog, &client);
    // 160 by 90 dialog units at a base of 8 by 16 pixels: 160 * 8 / 4 = 320 and 90 * 16 / 8 = 180.
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 180);
    std::vector<int> ids;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(child, &r);
        // The RECT is passed as two points, its top left and bottom right corners, and both go
        // from screen to client coordinates.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, client.right);
        EXPECT_LE(r.bottom, client.bottom);
        int id = GetDlgCtrlID(child);
        // The label's id of -1 reads back as the 16-bit value 0xFFFF. Such an id marks a control
        // nobody looks up, so it is left out of the uniqueness check.
        if (id != 0xFFFF) {
            EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0) << id;
            ids.push_back(id);
        }
    }
    // The script has eight controls; without the label seven ids remain.
    EXPECT_EQ(ids.size(), 7u);
    char className[16];
    GetClassName(GetDlgItem(dialog, 1005), className, sizeof(className));
    EXPECT_STREQ(className, "ListBox");
    // The dialog code tells a default button from a plain one, so this shows that "defpushbutton"
    // kept its style through the compiler.
    EXPECT_EQ(SendDlgItemMessage(dialog, IDOK, WM_GETDLGCODE, 0, 0), LRESULT(DLGC_BUTTON | DLGC_DEFPUSHBUTTON));
    EXPECT_EQ(SendDlgItemMessage(dialog, 1002, BM_CLICK, 0, 0), 0);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1002), BST_CHECKED);  // "checkbox" is an automatic one
    // The first tab stop has the focus: the edit after the label.
    ShowWindow(dialog, SW_SHOW);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1001);
}

TEST_F(ResourceDialogTest, ModalDialogAndMenuFromTheModule)
{
    EXPECT_EQ(DialogBoxParam(m_module, MAKEINTRESOURCE(200), nullptr, EndAtOnce, 0), 55);
    // -1 is the failure result, distinct from any value EndAtOnce passes to EndDialog.
    EXPECT_EQ(DialogBoxParam(m_module, MAKEINTRESOURCE(201), nullptr, EndAtOnce, 0), -1);  // no such template
    HMENU menu = LoadMenu(m_module, MAKEINTRESOURCE(400));
    ASSERT_NE(menu, nullptr);
    HMENU game = GetSubMenu(menu, 0);
    // The separator counts as an item, hence three and not two.
    EXPECT_EQ(GetMenuItemCount(game), 3);
    EXPECT_EQ(GetMenuItemID(game, 0), 40001u);
    // Looked up by command id, while the line above goes by position; the flag selects which of
    // the two the number means.
    EXPECT_EQ(GetMenuState(game, 40002, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    // Destroying the menu takes its popup along, so game must not be used or destroyed after this.
    DestroyMenu(menu);
}

namespace {

// The commands a window got, and the keys that went on to it.
std::vector<std::string>* g_heard = nullptr;

// Writes a command as "command id/source", where the source is the high word of wParam: 1 for an
// accelerator. It returns false throughout, so the window's normal handling still follows.
bool Hear(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT*)
{
    // The handler can run while no test is listening, so a null list means that nothing is
    // recorded.
    if (g_heard == nullptr)
        return false;
    if (message == WM_COMMAND)
        g_heard->push_back("command " + std::to_string(LOWORD(wParam)) + "/" + std::to_string(HIWORD(wParam)));
    else if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
        g_heard->push_back("key " + std::to_string(wParam));
    return false;
}

// The loop of a program with a keyboard filter: the table is tried before a message is dispatched.
void PumpThroughTable(HWND target, HACCEL table)
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A translated key has already been delivered as a command. Skipping the rest keeps the
        // same key from reaching the window as well or producing a character.
        if (TranslateAccelerator(target, table, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

} // namespace

TEST_F(ResourceDialogTest, AcceleratorTableTurnsItsKeysWithExactModifiersIntoCommands)
{
    HACCEL table = LoadAccelerators(m_module, MAKEINTRESOURCE(116));
    ASSERT_NE(table, nullptr);
    // With a null buffer the call only reports the number of entries, here the four of the script.
    EXPECT_EQ(CopyAcceleratorTable(table, nullptr, 0), 4);
    EXPECT_EQ(LoadAccelerators(m_module, MAKEINTRESOURCE(117)), nullptr);  // no such table

    std::vector<std::string> heard;
    // Points at a local of this test, so it has to be reset before the test returns.
    g_heard = &heard;
    m_log.m_handler = Hear;
    HWND w = m_log.Create("W", WS_POPUP | WS_VISIBLE, nullptr);
    // Key messages go to the window with the focus, so this must come before the first press.
    SetFocus(w);
    PumpReady();
    auto press = [](UINT vk) {
        InputKey(vk, TRUE);
        InputKey(vk, FALSE);
    };
    press(VK_F1);
    // Shift itself matches no entry and reaches the window as "key 16"; F1 pressed under it
    // selects 40011 instead of 40010.
    InputKey(VK_SHIFT, TRUE);
    press(VK_F1);
    InputKey(VK_SHIFT, FALSE);
    // Ctrl+Shift+S is not Ctrl+S: the key goes on to the window.
    InputKey(VK_CONTROL, TRUE);
    press('S');
    InputKey(VK_SHIFT, TRUE);
    press('S');
    InputKey(VK_SHIFT, FALSE);
    InputKey(VK_CONTROL, FALSE);
    // The "h" entry has no virtkey, so it matches a character and not a key. InputText supplies
    // one, and no "key" entry appears for it.
    InputText("h");
    // Every press is queued before the table sees the first one, and Shift and Ctrl are up again
    // by now. The expected commands therefore need the modifier state that belonged to each
    // message, not the state at the end.
    PumpThroughTable(w, table);
    EXPECT_EQ(heard, (std::vector<std::string>{"command 40010/1", "key 16", "command 40011/1", "key 17",
                                               "command 40012/1", "key 16", "key 83", "command 40013/1"}));

    // A window a modal dialog disabled takes no command: its key goes on.
    heard.clear();
    EnableWindow(w, FALSE);
    press(VK_F1);
    PumpThroughTable(w, table);
    // 112 is VK_F1, the key that gave command 40010 while the window was enabled.
    EXPECT_EQ(heard, (std::vector<std::string>{"key 112"}));
    g_heard = nullptr;
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    // The first call ended the handle's life, so a second one has to report failure.
    EXPECT_FALSE(DestroyAcceleratorTable(table));
}
