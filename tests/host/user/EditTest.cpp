/*
 * Exercises the "Edit" window class through the same messages and key input a program would use.
 * The fixture creates a parent whose handler collects the notification codes, and each control
 * takes the focus as it is made, so typed input goes to the latest one unless a test moves the
 * focus. Positions and limits count bytes, with Chinese characters taking two, and many checks are
 * about never splitting such a pair. The test font is 8 pixels per byte, which makes caret and
 * line positions predictable.
 */
#include "tests/host/user/UserTest.h"

#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/user/input.h"
#include "tests/support/ManualClock.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<UINT> g_codes;  // notification codes the parent heard

// A control's notification arrives as WM_COMMAND with the code in the high word of wParam. The
// sender is not recorded, so tests with two edits tell them apart by order.
bool Listen(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT*)
{
    if (message == WM_COMMAND)
        g_codes.push_back(HIWORD(wParam));
    return false;
}

size_t Count(UINT code)
{
    return size_t(std::count(g_codes.begin(), g_codes.end(), code));
}

using Sel = std::pair<DWORD, DWORD>;

class EditTest : public UserTest {
protected:
    void SetUp() override
    {
        GdiUseTestFont(TRUE);
        g_codes.clear();
        m_parent = m_log.Create("P", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 400, 300);
        m_log.m_handler = Listen;
    }
    void TearDown() override
    {
        DestroyCaret();
        UserTest::TearDown();
        GdiUseTestFont(FALSE);
    }
    // Creation and focus send notifications of their own. They are pumped through and then
    // dropped, so a test counts just what happens after this returns.
    HWND Make(DWORD style, const char* text = "", int cx = 200, int cy = 24)
    {
        HWND edit = CreateWindowEx(0, "Edit", text, WS_CHILD | WS_VISIBLE | style, 10, 10, cx, cy, m_parent,
                                   reinterpret_cast<HMENU>(UINT_PTR(5)), nullptr, nullptr);
        SetFocus(edit);
        PumpReady();
        g_codes.clear();
        return edit;
    }
    std::string Text(HWND edit)
    {
        char buffer[256] = {};
        GetWindowText(edit, buffer, sizeof(buffer));
        return buffer;
    }
    std::pair<DWORD, DWORD> SelOf(HWND edit)
    {
        DWORD from = 0;
        DWORD to = 0;
        SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        return {from, to};
    }
    // Takes no window: the text goes to whichever control has the focus.
    void Type(const char* text)
    {
        InputText(text);
        PumpReady();
    }
    // The modifier goes down before the key and up after it, and all of it is queued before the
    // pump runs.
    void Press(UINT vk, UINT modifier = 0)
    {
        if (modifier)
            InputKey(modifier, TRUE);
        InputKey(vk, TRUE);
        InputKey(vk, FALSE);
        if (modifier)
            InputKey(modifier, FALSE);
        PumpReady();
    }

    HWND m_parent = nullptr;
};

} // namespace

TEST_F(EditTest, TypingDoubleByteTextMovesWholeCharacters)
{
    HWND edit = Make(ES_AUTOHSCROLL);
    Type("a中文b");
    EXPECT_EQ(Text(edit), "a中文b");
    EXPECT_EQ(Count(EN_CHANGE), 4u);  // one per character, the lead byte alone changes nothing
    // In bytes, a is at 0, 中 at 1 and 2, 文 at 3 and 4, and b at 5, so the caret after b is at 6.
    EXPECT_EQ(SelOf(edit), Sel(6, 6));
    Press(VK_LEFT);
    EXPECT_EQ(SelOf(edit), Sel(5, 5));
    Press(VK_LEFT);
    EXPECT_EQ(SelOf(edit), Sel(3, 3));  // over 文 in one step
    // Shift is held here by hand, because Press would take it as a modifier and release it before
    // returning.
    InputKey(VK_SHIFT, TRUE);
    Press(VK_LEFT);
    InputKey(VK_SHIFT, FALSE);
    PumpReady();
    EXPECT_EQ(SelOf(edit), Sel(1, 3));  // 中 selected whole
    Press(VK_BACK);
    EXPECT_EQ(Text(edit), "a文b");
    // A selection asked to start inside a character starts at the character.
    SendMessage(edit, EM_SETSEL, 2, 3);
    EXPECT_EQ(SelOf(edit), Sel(1, 3));
    Press(VK_DELETE);
    EXPECT_EQ(Text(edit), "ab");
}

TEST_F(EditTest, WordMovesAndHomeEnd)
{
    HWND edit = Make(ES_AUTOHSCROLL, "one two  中国人 x");
    SendMessage(edit, EM_SETSEL, 0, 0);
    // The words start at 0, 4, 9, 11, 13 and 16, and the text ends at 17. The step from 13 to 16
    // passes 人 and the blank after it.
    std::vector<DWORD> stops;
    for (int i = 0; i < 6; ++i) {
        Press(VK_RIGHT, VK_CONTROL);
        stops.push_back(SelOf(edit).first);
    }
    // Each double-byte character is a word of its own; blanks stick to the word before.
    EXPECT_EQ(stops, (std::vector<DWORD>{4, 9, 11, 13, 16, 17}));
    Press(VK_LEFT, VK_CONTROL);
    EXPECT_EQ(SelOf(edit).first, 16u);
    Press(VK_LEFT, VK_CONTROL);
    EXPECT_EQ(SelOf(edit).first, 13u);
    Press(VK_HOME);
    EXPECT_EQ(SelOf(edit), Sel(0, 0));
    Press(VK_END);
    EXPECT_EQ(SelOf(edit), Sel(17, 17));
}

TEST_F(EditTest, LimitTextCutsAtCharacterBoundariesWithMaxText)
{
    HWND edit = Make(ES_AUTOHSCROLL);
    SendMessage(edit, EM_LIMITTEXT, 4, 0);
    EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 4);
    // "ab中" fills the four bytes. 文 would need two more, so it is dropped and reported once.
    Type("ab中文");
    EXPECT_EQ(Text(edit), "ab中");
    EXPECT_EQ(Count(EN_MAXTEXT), 1u);  // 文 was refused whole
    g_codes.clear();
    // A replacement that would split a character keeps only whole ones.
    SendMessage(edit, EM_SETSEL, 0, 0);
    SendMessage(edit, EM_LIMITTEXT, 5, 0);
    // One byte is free and 国 needs two. Insertion stops there: the x, which would fit alone, is
    // not taken instead.
    SendMessage(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("国x"));
    EXPECT_EQ(Text(edit), "ab中");
    EXPECT_EQ(Count(EN_MAXTEXT), 1u);
    SendMessage(edit, EM_LIMITTEXT, 6, 0);
    // Now two bytes are free, enough for 国 but not for the x after it.
    SendMessage(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("国x"));
    EXPECT_EQ(Text(edit), "国ab中");
    // WM_SETTEXT is not cut by the limit.
    SetWindowText(edit, "0123456789");
    EXPECT_EQ(Text(edit), "0123456789");
}

TEST_F(EditTest, StylesFilterWhatIsTyped)
{
    struct CCase {
        DWORD style;
        const char* typed;
        const char* expected;
    };
    // The filters drop or convert single characters and leave double-byte ones as they are.
    // ES_PASSWORD changes what is shown, while the text read back stays as typed.
    const CCase cases[] = {
        {ES_NUMBER, "1a2-3", "123"},
        {ES_UPPERCASE, "abc中d", "ABC中D"},
        {ES_LOWERCASE, "ABC", "abc"},
        {ES_READONLY, "abc", ""},
        {ES_PASSWORD, "pw", "pw"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.typed);
        HWND edit = Make(c.style | ES_AUTOHSCROLL);
        Type(c.typed);
        EXPECT_EQ(Text(edit), c.expected);
        DestroyWindow(edit);
    }
    HWND password = Make(ES_PASSWORD | ES_AUTOHSCROLL, "secret");
    EXPECT_EQ(SendMessage(password, EM_GETPASSWORDCHAR, 0, 0), '*');
    SendMessage(password, EM_SETPASSWORDCHAR, '#', 0);
    EXPECT_EQ(SendMessage(password, EM_GETPASSWORDCHAR, 0, 0), '#');
    SendMessage(password, EM_SETREADONLY, TRUE, 0);
    EXPECT_NE(GetWindowLongPtr(password, GWL_STYLE) & ES_READONLY, 0);
}

TEST_F(EditTest, ClipboardCutCopyPasteAndUndo)
{
    HWND source = Make(ES_AUTOHSCROLL, "复制 this");
    // Four bytes cover both characters of 复制.
    SendMessage(source, EM_SETSEL, 0, 4);
    SendMessage(source, WM_COPY, 0, 0);
    HWND target = Make(ES_AUTOHSCROLL, "<>");
    SendMessage(target, EM_SETSEL, 1, 1);
    SendMessage(target, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(target), "<复制>");
    EXPECT_EQ(Count(EN_CHANGE), 1u);
    SendMessage(target, EM_SETSEL, 1, 5);
    SendMessage(target, WM_CUT, 0, 0);
    EXPECT_EQ(Text(target), "<>");
    EXPECT_TRUE(SendMessage(target, EM_CANUNDO, 0, 0));
    SendMessage(target, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(target), "<复制>");
    // Ctrl+V types the clipboard in.
    SendMessage(target, EM_SETSEL, 0, -1);
    InputKey(VK_CONTROL, TRUE);
    // 0x16 is the character that Ctrl+V produces.
    Type("\x16");
    InputKey(VK_CONTROL, FALSE);
    EXPECT_EQ(Text(target), "复制");
    // A password field gives nothing away.
    HWND password = Make(ES_PASSWORD | ES_AUTOHSCROLL, "hidden");
    SendMessage(password, EM_SETSEL, 0, -1);
    SendMessage(password, WM_COPY, 0, 0);
    SendMessage(target, EM_SETSEL, 0, -1);
    SendMessage(target, WM_PASTE, 0, 0);
    // Had the password been copied, the paste over the whole selection would read "hidden". The
    // old text shows that the clipboard was left alone.
    EXPECT_EQ(Text(target), "复制");
}

TEST_F(EditTest, MultiLineLines)
{
    HWND edit = Make(ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN, "ab\r\n中de\r\nf", 200, 100);
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 3);
    struct CLineCase {
        int line;
        LRESULT index;
    };
    for (CLineCase c : {CLineCase{0, 0}, CLineCase{1, 4}, CLineCase{2, 10}, CLineCase{3, -1}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, c.line, 0), c.index);
    }
    EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, 5, 0), 4);
    EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, 10, 0), 2);
    char line[8] = {};
    *reinterpret_cast<WORD*>(line) = 7;
    // EM_GETLINE reads the buffer's size from its first WORD, so that has to be written again
    // before a call that depends on it. The copied text gets no terminator, hence the explicit
    // length of 4 below.
    EXPECT_EQ(SendMessage(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 4);
    EXPECT_EQ(std::string(line, 4), "中de");
    *reinterpret_cast<WORD*>(line) = 1;  // room for one byte: the double-byte character does not fit
    EXPECT_EQ(SendMessage(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 0);
    EXPECT_EQ(SendMessage(edit, EM_GETLINE, 9, reinterpret_cast<LPARAM>(line)), 0);
    // Return starts a new line; Down keeps the column.
    SendMessage(edit, EM_SETSEL, 2, 2);
    Type("\r");
    EXPECT_EQ(Text(edit), "ab\r\n\r\n中de\r\nf");
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 4);
    SendMessage(edit, EM_SETSEL, 1, 1);
    Press(VK_DOWN);
    EXPECT_EQ(SelOf(edit).first, 4u);  // the empty line
    SendMessage(edit, EM_SETSEL, 9, 9);
    Press(VK_DOWN);
    EXPECT_EQ(SelOf(edit).first, 13u);  // past the end of the shorter line below
    Press(VK_UP);
    // The column comes from the caret's present place, 8 pixels after f. The 24 pixels it had
    // before moving down would have led to 9 instead.
    EXPECT_EQ(SelOf(edit).first, 8u);  // 8 px in: after 中, not inside it
    // A single-line control keeps one line.
    HWND single = Make(ES_AUTOHSCROLL, "one\r\ntwo");
    EXPECT_EQ(Text(single), "one");
}

TEST_F(EditTest, NotificationsOfFocusAndSetText)
{
    HWND first = Make(ES_AUTOHSCROLL);
    HWND second = Make(ES_AUTOHSCROLL);
    g_codes.clear();
    SetFocus(first);
    // The focus was on the second edit, so it reports the loss before the first reports the gain.
    EXPECT_EQ(g_codes, (std::vector<UINT>{EN_KILLFOCUS, EN_SETFOCUS}));
    g_codes.clear();
    SetWindowText(second, "x");
    EXPECT_EQ(g_codes, (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
    // Setting the text from outside notifies the parent but does not count as a change by the
    // user.
    EXPECT_FALSE(SendMessage(second, EM_GETMODIFY, 0, 0));
    Type("y");
    EXPECT_TRUE(SendMessage(first, EM_GETMODIFY, 0, 0));
    EXPECT_EQ(SendMessage(first, WM_GETDLGCODE, 0, 0), LRESULT(DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS));
}

TEST_F(EditTest, SingleLineWithoutScrollingTakesWhatFits)
{
    // 10 characters of the test font fill the 80 pixels less the margins: 9 fit.
    HWND edit = Make(0, "", 80, 24);
    Type("0123456789AB");
    EXPECT_EQ(Text(edit), "012345678");
    EXPECT_GE(Count(EN_MAXTEXT), 1u);
}

TEST_F(EditTest, CaretBlinksOnTheHostClock)
{
    // The clock is replaced before the edit gets its caret, so blinking moves only when the test
    // advances the time.
    CManualClock clock(5000);
    HWND edit = Make(ES_AUTOHSCROLL, "abc");
    SendMessage(edit, EM_SETSEL, 3, 3);
    PumpReady();
    POINT pos{};
    EXPECT_TRUE(GetCaretPos(&pos));
    EXPECT_EQ(pos.x, 2 + 24);  // margin and three 8-pixel characters
    EXPECT_TRUE(IsCaretDrawn());
    std::vector<bool> seen;
    for (int i = 0; i < 4; ++i) {
        clock.Advance(GetCaretBlinkTime());
        PumpReady();
        seen.push_back(IsCaretDrawn() != FALSE);
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
    // Drawn means the pixels under it are inverted.
    HDC dc = GetDC(edit);
    // The four toggles above end with the caret drawn, so this reads the inverted pixel; one more
    // period gives the plain one.
    COLORREF on = GetPixel(dc, pos.x, pos.y + 2);
    ReleaseDC(edit, dc);
    clock.Advance(GetCaretBlinkTime());
    PumpReady();
    dc = GetDC(edit);
    COLORREF off = GetPixel(dc, pos.x, pos.y + 2);
    ReleaseDC(edit, dc);
    EXPECT_EQ(on, (~off) & 0xFFFFFF);
    HideCaret(edit);
    // An odd number of periods, so a caret that was still blinking would be drawn again at the
    // check.
    clock.Advance(GetCaretBlinkTime() * 3);
    PumpReady();
    EXPECT_FALSE(IsCaretDrawn());
    // Losing the focus takes the caret away.
    SetFocus(m_parent);
    EXPECT_FALSE(GetCaretPos(&pos));
}
