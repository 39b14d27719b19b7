/*
 * Drives the dialog manager end to end: templates are built in memory, turned into modeless or
 * modal dialogs, and checked for focus, layout, keyboard handling, item helpers and message boxes.
 * Modeless tests feed keys through the fixture's pump, which gives IsDialogMessage the first
 * chance at every message. Modal calls block the test, so their scripts run from the owner's
 * WM_ENTERIDLE, sent when the modal loop runs out of messages. The dialog procedure and the idle
 * handlers reach the running test through globals, which have to be set before the dialog is
 * created.
 */
#include "tests/host/user/TemplateBuilder.h"
#include "tests/host/user/UserTest.h"

#include "host/gdi/text.h"
#include "host/user/input.h"

#include <string>
#include <vector>

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
// These are the predefined class ordinals that a dialog template may hold in place of a class
// name.
constexpr WORD kButton = 0x80;
constexpr WORD kEdit = 0x81;
constexpr WORD kStatic = 0x82;

// A dialog with a label, two edits, a radio group of three, OK and Cancel.
std::vector<BYTE> FormTemplate(bool extended = false, DWORD extra = 0)
{
    // The order of items is part of what the tests rely on: it sets the tab order, the control
    // that follows the label, and the group borders. WS_GROUP on 201 and on OK makes 201 to 203
    // one group, and within it 201 alone is a tab stop.
    CTemplateBuilder t(kDialogStyle | extra, 10, 10, 200, 120, "Form", extended);
    t.Item(kStatic, "&Name:", 100, WS_CHILD | WS_VISIBLE, 5, 5, 40, 10)
        .Item(kEdit, "abc", 101, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 50, 5, 80, 12)
        .Item(kEdit, "", 102, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 50, 20, 80, 12)
        .Item(kButton, "&One", 201, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 5, 40, 50, 10)
        .Item(kButton, "Two", 202, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 5, 52, 50, 10)
        .Item(kButton, "Three", 203, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 5, 64, 50, 10)
        .Item(kButton, "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 100, 90, 40, 14)
        .Item(kButton, "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 150, 90, 40, 14);
    return t.Bytes();
}

// What the dialog procedure saw, together with the answers it is to give to WM_INITDIALOG. The
// fixture owns it, so each test starts with an empty list and the defaults.
struct CDialogRecord {
    std::vector<std::string> events;
    BOOL initResult = TRUE;
    int focusOnInit = 0;  // a control to give the focus in WM_INITDIALOG
};

// Set by the fixture for the length of a test. The procedure uses it without a null check, so no
// dialog may be created outside that span.
CDialogRecord* g_record = nullptr;

// Logs as text, in order, the messages the tests care about, and ends the dialog on OK, Cancel or
// WM_APP. The value given to EndDialog is what a modal call returns: the button's id, or 77 for
// WM_APP.
INT_PTR RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        g_record->events.push_back("init");
        if (g_record->focusOnInit)
            SetFocus(GetDlgItem(hwnd, g_record->focusOnInit));
        return g_record->initResult;
    case WM_COMMAND:
        // Edits report focus and text changes through WM_COMMAND too. Letting only BN_CLICKED (0)
        // through keeps those out of the log, so a press of OK reads "command 1/0".
        if (HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        g_record->events.push_back("command " + std::to_string(LOWORD(wParam)) + "/" + std::to_string(HIWORD(wParam)));
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
    case WM_APP:
        g_record->events.push_back("user");
        EndDialog(hwnd, 77);
        return TRUE;
    case WM_APP + 1:
        g_record->events.push_back("user+1");
        return TRUE;
    default:
        return FALSE;
    }
}

class DialogTest : public UserTest {
protected:
    void SetUp() override
    {
        // Fixed character sizes have to be in force before a dialog is made, because its pixel
        // size is worked out from the font.
        GdiUseTestFont(TRUE);
        g_record = &m_record;
    }
    void TearDown() override
    {
        // The base class is torn down while g_record is still set, so a message reaching the
        // procedure during that time still finds a record.
        UserTest::TearDown();
        g_record = nullptr;
        GdiUseTestFont(FALSE);
    }

    // Dispatches what is ready through the dialog's keyboard interface.
    void PumpDialog(HWND dialog)
    {
        MSG msg;
        // A null window filter takes messages for every window of the thread, and PeekMessage
        // returns at once when the queue is empty, so this never blocks.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A message that IsDialogMessage handled has already been translated or dispatched.
            // Dispatching it again would make a key act twice.
            if (!IsDialogMessage(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
    }
    void Key(HWND dialog, UINT vk, bool shift = false)
    {
        if (shift)
            InputKey(VK_SHIFT, TRUE);
        // Handles the Shift press, and anything else still waiting, before the key itself arrives.
        // Shift is released only after the key has gone up, so the dialog sees it held for the
        // whole stroke.
        PumpDialog(dialog);
        InputKey(vk, TRUE);
        PumpDialog(dialog);
        InputKey(vk, FALSE);
        PumpDialog(dialog);
        if (shift) {
            InputKey(VK_SHIFT, FALSE);
            PumpDialog(dialog);
        }
    }

    CDialogRecord m_record;
};

// Input and output of one modal run: the window to watch, its enabled state at each idle moment,
// and the result to end the dialog with.
struct CIdleScript {
    HWND owner = nullptr;
    std::vector<bool> ownerEnabledWhileIdle;
    INT_PTR endWith = 0;
};
CIdleScript* g_idle = nullptr;

// Handler for the owner window. WM_ENTERIDLE carries the dialog's handle in lParam, which is how
// the script finds a dialog whose creating call has not returned yet.
bool EndOnIdle(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT*)
{
    if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX && g_idle) {
        g_idle->ownerEnabledWhileIdle.push_back(IsWindowEnabled(g_idle->owner) != FALSE);
        EndDialog(reinterpret_cast<HWND>(lParam), g_idle->endWith);
    }
    return false;
}

} // namespace

TEST_F(DialogTest, ModalDialogDisablesItsOwnerAndReturnsTheEndDialogResult)
{
    HWND owner = m_log.Create("Owner", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 300, 300);
    CIdleScript idle{owner, {}, 42};
    // The script has to be in place before the modal call, since nothing after that call runs
    // until the dialog has ended. It is cleared afterwards because it points at a local.
    g_idle = &idle;
    m_log.m_handler = EndOnIdle;
    std::vector<BYTE> bytes = FormTemplate();
    INT_PTR result = DialogBoxFromBytes(bytes.data(), bytes.size(), owner, RecordingProc, 0);
    g_idle = nullptr;
    EXPECT_EQ(result, 42);
    // Shows that the idle handler really ran, and guards front() against an empty list.
    ASSERT_FALSE(idle.ownerEnabledWhileIdle.empty());
    EXPECT_FALSE(idle.ownerEnabledWhileIdle.front());
    EXPECT_TRUE(IsWindowEnabled(owner));
    // Ending from the idle handler presses no button, so no command entry follows "init".
    EXPECT_EQ(m_record.events, (std::vector<std::string>{"init"}));
    EXPECT_EQ(FindWindow("#32770", "Form"), nullptr);  // the dialog is gone
}

// The loop looks at the end request only after the message in hand: a message queued behind
// the one that ended the dialog is never handled by it.
TEST_F(DialogTest, ModalLoopEndsAfterTheMessageThatCalledEndDialog)
{
    struct CInit {
        static INT_PTR Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
        {
            if (message == WM_INITDIALOG) {
                // Both messages are queued while the dialog is still being set up, so the loop
                // finds them in this order: WM_APP ends the dialog with 77, and WM_APP + 1 is left
                // behind.
                PostMessage(hwnd, WM_APP, 0, 0);
                PostMessage(hwnd, WM_APP + 1, 0, 0);
            }
            return RecordingProc(hwnd, message, wParam, lParam);
        }
    };
    std::vector<BYTE> bytes = FormTemplate();
    EXPECT_EQ(DialogBoxFromBytes(bytes.data(), bytes.size(), nullptr, CInit::Proc, 0), 77);
    EXPECT_EQ(m_record.events, (std::vector<std::string>{"init", "user"}));
}

TEST_F(DialogTest, InitDialogFocusRule)
{
    std::vector<BYTE> bytes = FormTemplate();
    // TRUE: the first tab stop (the first edit; the label has none) gets the focus, text selected.
    HWND dialog = CreateDialogFromBytes(bytes.data(), bytes.size(), nullptr, RecordingProc, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 101));
    // 9 is neither expected answer, so an EM_GETSEL that wrote nothing would fail both checks
    // below.
    DWORD from = 9;
    DWORD to = 9;
    SendDlgItemMessage(dialog, 101, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    // All three characters of "abc" are selected.
    EXPECT_EQ(to, 3u);
    DestroyWindow(dialog);
    // FALSE: the focus the procedure gave stays.
    m_record.initResult = FALSE;
    // Cancel is not the first tab stop, so finding the focus there shows that the default choice
    // was not applied over it.
    m_record.focusOnInit = IDCANCEL;
    dialog = CreateDialogFromBytes(bytes.data(), bytes.size(), nullptr, RecordingProc, 0);
    ShowWindow(dialog, SW_SHOW);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDCANCEL));
}

TEST_F(DialogTest, DialogUnitsComeFromTheTemplateFont)
{
    // The test font: 8 pixels per character, 16 high, so 4 x 8 dialog units are 8 x 16 pixels.
    std::vector<BYTE> bytes = FormTemplate();
    HWND dialog = CreateDialogFromBytes(bytes.data(), bytes.size(), nullptr, RecordingProc, 0);
    ASSERT_NE(dialog, nullptr);
    RECT client;
    GetClientRect(dialog, &client);
    // The template size is that of the client area, with caption and frame added outside it: 200 *
    // 8 / 4 = 400 wide and 120 * 16 / 8 = 240 high.
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 240);
    RECT edit;
    GetWindowRect(GetDlgItem(dialog, 101), &edit);
    // GetWindowRect answers in screen coordinates. Mapping two points converts both corners, so
    // the position can be compared with the template's 50, 5, 80, 12 doubled.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&edit), 2);
    EXPECT_EQ(edit.left, 100);
    EXPECT_EQ(edit.top, 10);
    EXPECT_EQ(edit.right - edit.left, 160);
    EXPECT_EQ(edit.bottom - edit.top, 24);
    // Left and right scale by 8 / 4 and top and bottom by 16 / 8, so with this font each number
    // doubles.
    RECT units{4, 8, 8, 16};
    EXPECT_TRUE(MapDialogRect(dialog, &units));
    EXPECT_EQ(units.left, 8);
    EXPECT_EQ(units.top, 16);
    EXPECT_EQ(units.right, 16);
    EXPECT_EQ(units.bottom, 32);
    // Every control was given the dialog's font.
    EXPECT_EQ(SendDlgItemMessage(dialog, 201, WM_GETFONT, 0, 0), SendMessage(dialog, WM_GETFONT, 0, 0));
}

TEST_F(DialogTest, ExtendedTemplatesMakeTheSameDialog)
{
    std::vector<BYTE> bytes = FormTemplate(true);
    HWND dialog = CreateDialogFromBytes(bytes.data(), bytes.size(), nullptr, RecordingProc, 0);
    ASSERT_NE(dialog, nullptr);
    char text[32] = {};
    EXPECT_EQ(GetDlgItemText(dialog, 101, text, sizeof(text)), 3u);
    EXPECT_STREQ(text, "abc");
    EXPECT_NE(GetDlgItem(dialog, IDCANCEL), nullptr);
    // The style also holds window bits such as WS_CHILD, so only the button type is compared.
    EXPECT_EQ(GetWindowLongPtr(GetDlgItem(dialog, 201), GWL_STYLE) & BS_TYPEMASK, LONG_PTR(BS_AUTORADIOBUTTON));
}

TEST_F(DialogTest, TabShiftTabArrowsEnterAndEscape)
{
    std::vector<BYTE> bytes = FormTemplate();
    HWND dialog = CreateDialogFromBytes(bytes.data(), bytes.size(), nullptr, RecordingProc, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    SetActiveWindow(dialog);
    SetFocus(GetDlgItem(dialog, 101));
    // Tab: 101 -> 102 -> 201 (the group's tab stop) -> OK -> Cancel -> 101.
    std::vector<int> order;
    // Five presses go once round the tab stops. The label, 202 and 203 have no WS_TABSTOP and are
    // passed over.
    for (int i = 0; i < 5; ++i) {
        Key(dialog, VK_TAB);
        order.push_back(GetDlgCtrlID(GetFocus()));
    }
    EXPECT_EQ(order, (std::vector<int>{102, 201, IDOK, IDCANCEL, 101}));
    // The focus is back on the first tab stop, so going backwards has to wrap to the last.
    Key(dialog, VK_TAB, true);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDCANCEL);
    // Arrows move within the radio group and check the automatic radio buttons.
    SetFocus(GetDlgItem(dialog, 201));
    Key(dialog, VK_DOWN);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 202);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 202), BST_CHECKED);
    Key(dialog, VK_DOWN);
    Key(dialog, VK_DOWN);  // wraps to the first of the group
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 201);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 201), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 202), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 203), BST_UNCHECKED);
    // Enter in an edit presses the default button; Escape presses Cancel.
    SetFocus(GetDlgItem(dialog, 102));
    // The list still holds entries from creation, at least "init". Clearing it leaves just what
    // Enter causes.
    m_record.events.clear();
    Key(dialog, VK_RETURN);
    EXPECT_EQ(m_record.events, (std::vector<std::string>{"command 1/0"}));
    // The procedure called EndDialog when OK was pressed, so the next step needs a new dialog.
    dialog = CreateDialogFromBytes(bytes.data(), bytes.size(), nullptr, RecordingProc, 0);
    ShowWindow(dialog, SW_SHOW);
    m_record.events.clear();
    // Moves the default from OK to Cancel. Enter in the same edit now has to report 2 (IDCANCEL)
    // instead of 1 (IDOK).
    SendMessage(dialog, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDCANCEL, DC_HASDEFID));
    SetFocus(GetDlgItem(dialog, 102));
    Key(dialog, VK_RETURN);
    EXPECT_EQ(m_record.events, (std::vector<std::string>{"command 2/0"}));
}

TEST_F(DialogTest, EscapeAndMnemonics)
{
    std::vector<BYTE> bytes = FormTemplate();
    HWND dialog = CreateDialogFromBytes(bytes.data(), bytes.size(), nullptr, RecordingProc, 0);
    ShowWindow(dialog, SW_SHOW);
    SetFocus(GetDlgItem(dialog, IDOK));
    // A label's mnemonic gives the focus to the control after it; a button's presses it.
    MSG msg{GetFocus(), WM_CHAR, 'n', 0, 0, {}};
    // The message is handed over directly, without the queue. The focus is on a button because an
    // edit asks for characters itself and would take the 'n' as text.
    EXPECT_TRUE(IsDialogMessage(dialog, &msg));
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 101);
    SetFocus(GetDlgItem(dialog, IDOK));
    msg = MSG{GetFocus(), WM_CHAR, 'o', 0, 0, {}};
    // "&One" marks O as its mnemonic. "OK" begins with the same letter but has no ampersand, so it
    // must not answer.
    IsDialogMessage(dialog, &msg);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 201), BST_CHECKED);
    m_record.events.clear();
    Key(dialog, VK_ESCAPE);
    EXPECT_EQ(m_record.events, (std::vector<std::string>{"command 2/0"}));
}

TEST_F(DialogTest, DamagedTemplatesAreRefused)
{
    std::vector<BYTE> good = FormTemplate();
    std::vector<BYTE> extended = FormTemplate(true);
    struct CCase {
        const char* name;
        std::vector<BYTE> bytes;
    };
    std::vector<BYTE> manyItems = good;
    // In a plain template the count follows two 32-bit style fields, which puts its low byte at
    // offset 8. The form has eight items, so the high byte is already 0.
    manyItems[8] = 0xFF;  // the item count says 255
    std::vector<BYTE> unknownClass = CTemplateBuilder(kDialogStyle, 0, 0, 50, 50, "x").Item(0x99, "", 1, WS_CHILD, 0, 0, 5, 5).Bytes();
    // Each entry breaks a different stage of reading. The plain header takes 18 bytes, so 10 stops
    // inside it, while 24 gets past the menu and class words and ends within the caption.
    std::vector<CCase> cases = {
        {"empty", {}},
        {"header cut", std::vector<BYTE>(good.begin(), good.begin() + 10)},
        {"caption runs past the end", std::vector<BYTE>(good.begin(), good.begin() + 24)},
        {"last item cut", std::vector<BYTE>(good.begin(), good.end() - 6)},
        {"item count past the data", manyItems},
        {"extended cut", std::vector<BYTE>(extended.begin(), extended.end() - 3)},
        {"unknown control class", unknownClass},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The two entry points report refusal differently: a null window here, -1 from the modal
        // call. For the empty case data() may be null, with a size of 0.
        EXPECT_EQ(CreateDialogFromBytes(c.bytes.data(), c.bytes.size(), nullptr, RecordingProc, 0), nullptr);
        EXPECT_EQ(DialogBoxFromBytes(c.bytes.data(), c.bytes.size(), nullptr, RecordingProc, 0), -1);
    }
    // Refusal has to come before the procedure is called, so not even "init" may be logged.
    EXPECT_TRUE(m_record.events.empty());
}

TEST_F(DialogTest, DialogItemTextAndNumbers)
{
    std::vector<BYTE> bytes = FormTemplate();
    HWND dialog = CreateDialogFromBytes(bytes.data(), bytes.size(), nullptr, RecordingProc, 0);
    struct CCase {
        const char* text;
        BOOL isSigned;
        BOOL translated;
        UINT value;
    };
    // Leading blanks are skipped, but trailing letters fail the whole number: "12a" gives 0, not
    // 12. The last row tests the limits: 4294967295 is the largest UINT, one more overflows, and
    // 2147483648 is one above the largest signed value.
    const CCase cases[] = {
        {"123", FALSE, TRUE, 123},      {"  42", TRUE, TRUE, 42},       {"-17", TRUE, TRUE, UINT(-17)},
        {"-17", FALSE, FALSE, 0},       {"12a", FALSE, FALSE, 0},       {"", FALSE, FALSE, 0},
        {"4294967295", FALSE, TRUE, 4294967295u}, {"4294967296", FALSE, FALSE, 0}, {"2147483648", TRUE, FALSE, 0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.text);
        SetDlgItemText(dialog, 102, c.text);
        // 2 is neither TRUE nor FALSE, so a call that left the flag alone would be noticed.
        BOOL translated = 2;
        EXPECT_EQ(GetDlgItemInt(dialog, 102, &translated, c.isSigned), c.value);
        EXPECT_EQ(translated, c.translated);
    }
    // With the signed flag the bits of UINT(-5) are written as "-5"; read as unsigned they would
    // be 4294967291.
    SetDlgItemInt(dialog, 102, UINT(-5), TRUE);
    char text[16];
    GetDlgItemText(dialog, 102, text, sizeof(text));
    EXPECT_STREQ(text, "-5");
    CheckRadioButton(dialog, 201, 203, 203);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 203), BST_CHECKED);
    // Checking one button of the range has to clear the others, here 203 from the call before.
    CheckRadioButton(dialog, 201, 203, 201);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 203), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 201), BST_CHECKED);
    // 203 is the last of its group, because OK starts the next one, so the search wraps to 201.
    // The tab search below wraps from Cancel to the first edit in the same way.
    EXPECT_EQ(GetNextDlgGroupItem(dialog, GetDlgItem(dialog, 203), FALSE), GetDlgItem(dialog, 201));
    EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, IDCANCEL), FALSE), GetDlgItem(dialog, 101));
    // WM_NEXTDLGCTL moves the focus like Tab.
    SetFocus(GetDlgItem(dialog, 101));
    SendMessage(dialog, WM_NEXTDLGCTL, 0, FALSE);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 102);
    // With TRUE in lParam, wParam is the window to focus; with FALSE, as above, wParam 0 means the
    // next tab stop.
    SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDOK)), TRUE);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDOK);
}

TEST_F(DialogTest, CloseAsksForCancel)
{
    std::vector<BYTE> bytes = FormTemplate();
    HWND dialog = CreateDialogFromBytes(bytes.data(), bytes.size(), nullptr, RecordingProc, 0);
    m_record.events.clear();
    // The procedure returns FALSE for WM_CLOSE, so the default dialog handling turns it into a
    // Cancel command. The pump below lets a posted command arrive before the check.
    SendMessage(dialog, WM_CLOSE, 0, 0);
    PumpReady();
    EXPECT_EQ(m_record.events, (std::vector<std::string>{"command 2/0"}));
}

namespace {

// Keys typed into a message box, one per wait of its loop.
std::vector<UINT> g_boxKeys;
size_t g_boxNext = 0;
HWND g_box = nullptr;

// Types one key each time the box's loop runs dry, so each key has been dealt with before the next
// is sent.
bool TypeIntoBox(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT*)
{
    if (message != WM_ENTERIDLE || wParam != MSGF_DIALOGBOX)
        return false;
    g_box = reinterpret_cast<HWND>(lParam);
    if (g_boxNext < g_boxKeys.size()) {
        UINT vk = g_boxKeys[g_boxNext++];
        InputKey(vk, TRUE);
        InputKey(vk, FALSE);
    } else {
        // No case expects -7, so a box that its keys failed to close makes the comparison fail
        // instead of waiting forever.
        EndDialog(g_box, -7);  // the script ran out
    }
    return true;
}

} // namespace

TEST_F(DialogTest, MessageBoxButtonsDefaultsAndEscape)
{
    HWND owner = m_log.Create("Owner", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 400, 300);
    m_log.m_handler = TypeIntoBox;
    struct CCase {
        UINT type;
        std::vector<UINT> keys;
        int expected;
    };
    // In the MB_YESNO case with three keys, Escape has to leave the box open, Tab then moves from
    // Yes to No, and Return presses No.
    const CCase cases[] = {
        {MB_OK, {VK_RETURN}, IDOK},
        {MB_OK | MB_ICONINFORMATION, {VK_ESCAPE}, IDOK},           // the only button answers Escape
        {MB_OKCANCEL | MB_ICONQUESTION, {VK_ESCAPE}, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},             // the second button is the default
        {MB_YESNO | MB_ICONHAND, {VK_ESCAPE, VK_TAB, VK_RETURN}, IDNO},  // no Cancel: Escape does nothing
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION, {VK_TAB, VK_TAB, VK_RETURN}, IDCANCEL},
        {MB_RETRYCANCEL, {VK_RETURN}, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {VK_RETURN}, IDIGNORE},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.type);
        g_boxKeys = c.keys;
        // The position has to go back to 0 with each new key list, or the next box would start
        // part way through its script.
        g_boxNext = 0;
        EXPECT_EQ(MessageBox(owner, "温馨提示：\n确定要离开吗？", "提示", c.type), c.expected);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}
