// The library's edit driven as a user drives it: typed bytes (mixed GBK and ASCII, with and
// without a limit), editing keys with Shift and Ctrl, mouse selection, the clipboard, undo, the
// read-only refusals from every path, the text messages, scrolling, the password painter's cells,
// the combo box's field, and pictures of the edit in its states.

#include "odctrl/controls/ODEdit.h"

#include "host/afx/WinApp.h"
#include "host/kernel/globalmem.h"
#include "host/user/controls.h"
#include "host/user/cursor.h"
#include "host/user/input.h"
#include "host/user/vkeys.h"
#include "odctrl/controls/ODComboBox.h"
#include "odctrl/core/ODBroadcast.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "odctrl/core/ODWindowProps.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// CEditParent counts change notices from this id alone. Tests that need a second edit give it
// kEditId + 1, so typing or setting text there leaves the count untouched.
constexpr int kEditId = 31;
constexpr COLORREF kSel = RGB(40, 90, 200);
// The tests index and send these bytes one by one, so the literals must be compiled to GBK. In an
// encoding with three bytes per character, the caret positions, selection lengths and limits below
// would all be off.
const std::string kDong = "东";  // two bytes
const std::string kFeng = "风";

// Stands in for the dialog that owns an edit. It counts the change notices the edit sends up,
// which lets a test tell a user's change from one made by the program or refused.
class CEditParent : public CWnd {
public:
    int changes = 0;

protected:
    // WM_COMMAND carries the control id in the low word of wParam and the notice code in the high
    // word; both must match. The message still goes on to CWnd, so normal command handling is not
    // cut off by the counting.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && LOWORD(wParam) == kEditId && HIWORD(wParam) == EN_CHANGE)
            ++changes;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Dispatches whatever the input helpers have queued. The loop stops after 1000 messages, so a
// window that keeps producing messages cannot hang the test. There is no TranslateMessage call:
// characters come from Type, not from Key.
void Pump()
{
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        ::DispatchMessage(&msg);
}

// Queues press and release together and only then dispatches, so the edit has handled the whole
// keystroke when this returns. Tests can read the caret or the text straight after it.
void Key(UINT vk)
{
    InputKey(vk, TRUE);
    InputKey(vk, FALSE);
    Pump();
}

// A key pressed while a modifier (VK_SHIFT, VK_CONTROL) is held.
void Chord(UINT modifier, UINT vk)
{
    // The modifier's press is pumped before the key goes in, and its release is queued only after
    // Key has pumped. The edit therefore handles the key while the modifier is down.
    InputKey(modifier, TRUE);
    Pump();
    Key(vk);
    InputKey(modifier, FALSE);
    Pump();
}

// Sends the text as bytes to whichever window has the focus, so an edit must be focused first, as
// Make does. Only a pointer is passed on, so the text ends at its first zero byte.
void Type(const std::string& text)
{
    InputText(text.c_str());
    Pump();
}

// Replaces the clipboard's content with the text. A failed assertion returns from this helper
// only; the calling test runs on with the old clipboard content.
void PutOnClipboard(const std::string& text, HWND owner)
{
    ASSERT_TRUE(::OpenClipboard(owner));
    // SetClipboardData wants a movable block, and CF_TEXT ends at a zero byte, hence the extra
    // byte. Once the block is handed over it belongs to the system, so it is not freed here.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(::GlobalLock(block), text.c_str(), text.size() + 1);
    ::GlobalUnlock(block);
    ::EmptyClipboard();
    ::SetClipboardData(CF_TEXT, block);
    ::CloseClipboard();
}

// Returns an empty string when the clipboard cannot be opened, when it holds no text, and when the
// text itself is empty; the result does not tell these apart. The block stays the clipboard's
// property, so its text is copied out before the unlock and is never freed here.
std::string ClipboardText(HWND owner)
{
    std::string text;
    if (!::OpenClipboard(owner))
        return text;
    HANDLE block = ::GetClipboardData(CF_TEXT);
    if (const char* data = block != nullptr ? static_cast<const char*>(::GlobalLock(block)) : nullptr) {
        text = data;
        ::GlobalUnlock(block);
    }
    ::CloseClipboard();
    return text;
}

// The context menu seam, recording what the edit offered.
struct MenuRecord {
    std::vector<ODEditMenuItem> items;
    // Own copies of the captions, so a test can compare them after Popup has returned without
    // relying on how long the pointers in the items stay valid.
    std::vector<std::string> texts;
    int shown = 0;
};
// Global because the factory creates the menu object and the test never holds a pointer to it. The
// read-only fixture resets the record in SetUp, so counts do not carry over from one test to the
// next.
MenuRecord g_menu;
// Shows nothing and returns at once, so a context menu request cannot block the test. Commands are
// not chosen here; the tests send them to the edit themselves.
class CRecordingMenu final : public IODEditMenu {
public:
    void Popup(CWnd*, POINT, const ODEditMenuItem* items, int count) override
    {
        ++g_menu.shown;
        g_menu.items.assign(items, items + count);
        g_menu.texts.clear();
        for (int i = 0; i < count; ++i)
            g_menu.texts.emplace_back(items[i].text);
    }
};

// Gives each test a visible, active parent window and helpers to create an edit in it, count its
// notices and find screen points in its text. The edit class keeps skin values shared by its
// instances, so they are reset before and after each test to keep one test's skin out of the next.
class EditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CODEdit::ResetClassSkin();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr,
                                      nullptr));
        ::SetActiveWindow(m_parent.GetSafeHwnd());
    }
    void TearDown() override
    {
        // The parent goes first and the queue is drained after it, so messages left over from this
        // test are not dispatched during the next one.
        m_parent.DestroyWindow();
        Pump();
        CODEdit::ResetClassSkin();
    }
    // Creates the edit and gives it the focus, which Key and Type depend on. The count is cleared
    // after pumping, so notices from creation or focus do not count. WS_BORDER is always passed;
    // the tests below check that it does not survive. When an edit is made second, it takes the
    // focus from the first.
    void Make(CODEdit& edit, DWORD style = 0, RECT rect = RECT{10, 10, 210, 34})
    {
        ASSERT_TRUE(edit.Create(nullptr, nullptr, WS_BORDER | style, rect, &m_parent, kEditId));
        edit.SetFocus();
        Pump();
        m_parent.changes = 0;
    }
    // Pumps first so that pending notices are counted. The result is the running total since Make,
    // or since a test last set the counter to zero; reading it does not reset it.
    int Changes()
    {
        Pump();
        return m_parent.changes;
    }
    // Screen point at byte index i of the edit's text (its left edge), y in the middle.
    POINT PointAt(CODEdit& edit, int i, int dx = 0)
    {
        const int saved = edit.GetCaretPos();
        (void)saved;
        RECT area = edit.GetTextArea();
        // Measures the text before byte i with the edit's own font. i must not exceed the text's
        // length, or substr throws, and should not fall between the two bytes of a character.
        std::string before = edit.GetText().substr(0, size_t(i));
        CDC* dc = edit.GetDC();
        SIZE size{};
        HFONT font = ::CreateFontIndirect(&edit.GetLogFont());
        HGDIOBJ old = ::SelectObject(dc->GetSafeHdc(), font);
        ::GetTextExtentPoint32(dc->GetSafeHdc(), before.c_str(), int(before.size()), &size);
        ::SelectObject(dc->GetSafeHdc(), old);
        ::DeleteObject(font);
        edit.ReleaseDC(dc);
        // The scroll offset is not taken into account, so the point is right only while the line
        // is not scrolled. dx moves it into the character: with i = 2 and dx = 4 it lies four
        // pixels right of the left edge of the character at byte 2.
        POINT p{area.left + edit.GetLeftMargin() + size.cx + dx, (area.top + area.bottom) / 2};
        edit.ClientToScreen(&p);
        return p;
    }
    CEditParent m_parent;
};

TEST(EditLoader, TheLoaderJoinsItsSlot)
{
    // Nothing in this test registers the loader; the slot is expected to be filled already.
    EXPECT_EQ(ODGetSkinLoader(OD_SKIN_EDIT), &CODEdit::LoadSkin);
}

TEST_F(EditTest, CreateMakesAnOdeditWindowWithoutTheSystemBorder)
{
    CODEdit edit;
    Make(edit);
    char cls[16] = {};
    ::GetClassName(edit.GetSafeHwnd(), cls, int(sizeof cls));
    EXPECT_STREQ(cls, "ODEDIT");
    EXPECT_TRUE(ODHasWindowProp(edit.GetSafeHwnd(), "ODEdit", OD_TYPE_EDIT));
    EXPECT_TRUE(ODHasWindowProp(edit.GetSafeHwnd(), "ODCtrl", 0x1000));
    // Make passes only WS_BORDER, so the child, visible and tab stop bits checked here were added
    // by Create itself.
    const DWORD style = edit.GetStyle();
    EXPECT_EQ(style & WS_BORDER, 0u);
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_TABSTOP), DWORD(WS_CHILD | WS_VISIBLE | WS_TABSTOP));
    // Without these flags a dialog would use the arrow keys to move between its controls. The
    // comparison is exact, so the edit must not ask for Tab as well; Tab stays free to leave the
    // field.
    EXPECT_EQ(edit.SendMessage(WM_GETDLGCODE, 0, 0), LRESULT(DLGC_WANTARROWS | DLGC_WANTCHARS));
}

// Taking WS_BORDER away gives its ring back to the client area: a bordered edit, made directly or
// in place of a dialog's item, has no frame of the window left around the one it paints.
TEST_F(EditTest, TheWindowFrameGoesWithTheBorderStyle)
{
    CODEdit edit;
    Make(edit);
    RECT window{}, client{};
    edit.GetWindowRect(&window);
    edit.GetClientRect(&client);
    // A client rectangle starts at 0, 0, so its right and bottom are its width and height.
    // Equality with the window's size means that no pixel is left to a non-client frame.
    EXPECT_EQ(client.right, window.right - window.left);
    EXPECT_EQ(client.bottom, window.bottom - window.top);

    HWND item = ::CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 60, 150, 24,
                                 m_parent.GetSafeHwnd(), HMENU(INT_PTR(77)), nullptr, nullptr);
    ASSERT_NE(item, nullptr);
    CODEdit replaced;
    ASSERT_TRUE(replaced.ReplaceWindow(item));
    replaced.GetWindowRect(&window);
    replaced.GetClientRect(&client);
    EXPECT_EQ(client.right, window.right - window.left);
    EXPECT_EQ(client.bottom, window.bottom - window.top);
}

// ---- Typing ----------------------------------------------------------------------------------

struct TypingCase {
    const char* name;
    // The limit counts bytes, and -1 means none. With 4, "a东风b" goes 1, then 3 bytes; 风 would make
    // 5 and is refused, and b still fits as the fourth.
    int limit;
    DWORD style;
    std::string typed;
    std::string expected;
    // One notice for each character taken, not for each byte, and none for a refused one. "1东-x2"
    // in the digits style gives 3: the two digits and the minus sign are taken, 东 and x are not.
    int changes;
};

class EditTypingTest : public EditTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(EditTypingTest, TypedBytesBecomeWholeCharacters)
{
    const TypingCase& c = GetParam();
    CODEdit edit;
    Make(edit, c.style);
    edit.SetLimitText(c.limit);
    Type(c.typed);
    EXPECT_EQ(edit.GetText(), c.expected);
    // Typing only appends here, so the caret must stand at the end in bytes. A refused character
    // must not move it.
    EXPECT_EQ(edit.GetCaretPos(), int(c.expected.size()));
    EXPECT_EQ(Changes(), c.changes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditTypingTest,
    ::testing::Values(
        // One notice per character: a lead byte waits for its trail.
        TypingCase{"NoLimit", -1, 0, "东a风", "东a风", 3},
        // Three bytes held under a limit of 4: the two-byte character goes whole, its trail too.
        TypingCase{"LimitRefusesBothBytes", 4, 0, "abc东d", "abcd", 4},
        TypingCase{"LimitFitsExactly", 5, 0, "a东风", "a东风", 3},
        TypingCase{"LimitAfterDoubleByte", 4, 0, "a东风b", "a东b", 3},
        TypingCase{"FullEditRefusesAll", 2, 0, "ab东c", "ab", 2},
        // 0x80 starts a character like any byte above it; its trail belongs to it.
        TypingCase{"Byte80IsALead", -1, 0, "\x80\x80x", "\x80\x80x", 2},
        TypingCase{"Byte80UnderALimit", 2, 0, "\x80\x41z", "\x80\x41", 1},
        TypingCase{"ControlBytesAreIgnored", -1, 0, "a\x01\tb", "ab", 2},
        TypingCase{"DigitsOnly", -1, 0x2000, "1东-x2", "1-2", 3}),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

TEST_F(EditTest, EachEditKeepsItsOwnTwoByteState)
{
    CODEdit a, b;
    Make(a, 0, RECT{10, 10, 210, 34});
    ASSERT_TRUE(b.Create(nullptr, nullptr, 0, RECT{10, 50, 210, 74}, &m_parent, kEditId + 1));
    a.SetLimitText(2);
    // With a limit of 2 each edit has room for exactly one two-byte character. The messages go
    // straight to the windows because input through the focus could not interleave them. If the
    // waiting lead byte were shared, x would be taken as its trail or the pair would be lost.
    b.SetLimitText(2);
    // A lead byte into one edit, a letter into the other, then the first edit's trail byte.
    a.SendMessage(WM_CHAR, static_cast<unsigned char>(kDong[0]), 0);
    b.SendMessage(WM_CHAR, 'x', 0);
    // The cast keeps the byte in the range 0 to 255. A plain char may be signed, and a byte above
    // 0x7F would then be widened to a huge WPARAM.
    a.SendMessage(WM_CHAR, static_cast<unsigned char>(kDong[1]), 0);
    EXPECT_EQ(a.GetText(), kDong);
    EXPECT_EQ(b.GetText(), "x");
}

TEST_F(EditTest, ALeadByteWithoutATrailIsTakenBack)
{
    CODEdit edit;
    Make(edit);
    // The tab must drop the waiting lead byte as well as itself. The letter q is 0x71, which can
    // also be a GBK trail byte, so a lead that was still waiting would swallow it and the text
    // would not be just "q".
    edit.SendMessage(WM_CHAR, static_cast<unsigned char>(kDong[0]), 0);
    edit.SendMessage(WM_CHAR, '\t', 0);  // no trail can follow a lead here
    edit.SendMessage(WM_CHAR, 'q', 0);
    EXPECT_EQ(edit.GetText(), "q");
}

TEST_F(EditTest, TypingReplacesTheSelection)
{
    CODEdit edit;
    Make(edit);
    edit.SetText("abcdef");
    // The end counts in, so bytes 2 and 3, "cd", are replaced. The caret lands after the new
    // two-byte character, at 2 + 2 = 4.
    edit.SetSel(2, 3);
    Type(kDong);
    EXPECT_EQ(edit.GetText(), "ab" + kDong + "ef");
    EXPECT_EQ(edit.GetCaretPos(), 4);
    EXPECT_FALSE(edit.HasSel());
}

// ---- Keys ------------------------------------------------------------------------------------

TEST_F(EditTest, CaretKeysNeverSplitATwoByteCharacter)
{
    CODEdit edit;
    Make(edit);
    // The text is a at byte 0 and 东 at bytes 1 and 2, with the caret at 3. Left therefore has to
    // step two bytes, to 1, and Shift+Right two bytes back. In the end Delete removes the a, and
    // Backspace removes both bytes of 东 as one change.
    Type("a" + kDong);
    Key(VK_LEFT);
    EXPECT_EQ(edit.GetCaretPos(), 1);  // before the lead byte
    Chord(VK_SHIFT, VK_RIGHT);
    EXPECT_EQ(edit.GetSelLength(), 2);
    EXPECT_EQ(edit.GetCaretPos(), 3);
    Key(VK_HOME);
    EXPECT_FALSE(edit.HasSel());
    Key(VK_DELETE);
    EXPECT_EQ(edit.GetText(), kDong);
    Key(VK_END);
    Key(VK_BACK);
    EXPECT_EQ(edit.GetText(), "");
    EXPECT_EQ(Changes(), 4);  // two typed characters, two deletions
}

TEST_F(EditTest, ABackspaceAfterATrailBelow80RemovesTheWholeCharacter)
{
    CODEdit edit;
    Make(edit);
    // The byte before the caret is 0x40, an ordinary ASCII character when looked at alone.
    // Backspace has to work out from the bytes before it that it is the second half of a pair;
    // otherwise 0x81 would stay behind as a lone lead byte.
    Type("x\x81\x40");  // a character whose trail byte is below 0x80
    Key(VK_BACK);
    EXPECT_EQ(edit.GetText(), "x");
}

TEST_F(EditTest, ShiftHomeThenShiftEndSelectFromTheAnchor)
{
    CODEdit edit;
    Make(edit);
    Type("abcdefgh");
    for (int i = 0; i < 3; ++i)
        Key(VK_LEFT);
    ASSERT_EQ(edit.GetCaretPos(), 5);
    // The anchor is 5, where the caret stood. Shift+Home selects bytes 0 to 4; GetSel reports them
    // in rising order with the end counted in, while GetSelLength is negative because the caret
    // lies left of the anchor. Shift+End then starts from 5 again, not from 0, and gives 5 to 7.
    Chord(VK_SHIFT, VK_HOME);
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 4);
    EXPECT_EQ(edit.GetSelLength(), -5);
    EXPECT_EQ(edit.GetCaretPos(), 0);
    Chord(VK_SHIFT, VK_END);
    edit.GetSel(start, end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 7);
    EXPECT_EQ(edit.GetCaretPos(), 8);
    std::string selected;
    edit.GetSelText(selected);
    EXPECT_EQ(selected, "fgh");
}

TEST_F(EditTest, ShiftLeftPastTheAnchorTurnsTheSelectionAround)
{
    CODEdit edit;
    Make(edit);
    Type("ab" + kDong + "cd");
    Key(VK_LEFT);
    Key(VK_LEFT);  // caret 4, after the character
    // From the anchor 4 the caret goes to 5, back to 4, where nothing is selected, and on to 2
    // over both bytes of 东. The anchor must survive the empty moment for the selection to come out
    // as 2 to 3.
    Chord(VK_SHIFT, VK_RIGHT);
    Chord(VK_SHIFT, VK_LEFT);
    Chord(VK_SHIFT, VK_LEFT);
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 3);
    EXPECT_EQ(edit.GetCaretPos(), 2);
    Key(VK_DELETE);
    EXPECT_EQ(edit.GetText(), "abcd");
}

// ---- Mouse -----------------------------------------------------------------------------------

TEST_F(EditTest, DraggingSelectsAndAClickInsideACharacterPutsTheCaretBeforeIt)
{
    CManualClock clock;  // the second press comes when the test says, not a double click
    CODEdit edit;
    Make(edit);
    edit.SetText(("ab" + kDong + kFeng + "cd").c_str());
    // A click in the middle of 东 (bytes 2..3) puts the caret at 2.
    const POINT mid = PointAt(edit, 2, 4);
    InputMouseMove(mid.x, mid.y);
    InputMouseButton(VK_LBUTTON, TRUE);
    Pump();
    EXPECT_EQ(edit.GetCaretPos(), 2);
    EXPECT_EQ(::GetCapture(), edit.GetSafeHwnd());
    // One pixel inside d, which is byte 7, so the caret goes before d. The selection runs from the
    // anchor 2 through c at byte 6.
    const POINT to = PointAt(edit, 7, 1);
    InputMouseMove(to.x, to.y);
    Pump();
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    std::string selected;
    edit.GetSelText(selected);
    EXPECT_EQ(selected, kDong + kFeng + "c");
    EXPECT_EQ(edit.GetCaretPos(), 7);
    EXPECT_EQ(::GetCapture(), nullptr);
    // Dragging back left of the anchor selects to the left of it: a new press, after the
    // double-click time.
    clock.Advance(::GetDoubleClickTime() + 1);
    const POINT back = PointAt(edit, 0, 1);
    // The pointer still stands where the first drag ended, so it goes back to the middle of 东
    // before the press. That makes the anchor 2 again, and the drag to a yields bytes 0 and 1 with
    // length -2. The whole gesture is queued and handled in one pump.
    InputMouseMove(mid.x, mid.y);
    InputMouseButton(VK_LBUTTON, TRUE);
    InputMouseMove(back.x, back.y);
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    edit.GetSelText(selected);
    EXPECT_EQ(selected, "ab");
    EXPECT_EQ(edit.GetSelLength(), -2);
}

// Where a click puts the caret, with the test font (one-byte characters 8 px, two-byte 16 px).
// textX is the distance from the text's first pixel; a narrow edit holds a line scrolled to its
// end. The first character whose right edge lies right of the point takes the caret before it.
struct HitCase {
    const char* name;
    std::string text;
    DWORD style;
    bool narrow;
    int textX;
    int expected;
};

// Thirty 东 then "ab".
const std::string kLongLine = [] {
    // The line is 30 * 2 + 2 = 62 bytes long and, in the test font, 30 * 16 + 2 * 8 = 496 pixels
    // wide. It uses kDong, which is defined earlier in this file and so is already initialised.
    std::string line;
    for (int i = 0; i < 30; ++i)
        line += kDong;
    return line + "ab";
}();

class EditHitTest : public EditTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(EditHitTest, AClickPutsTheCaretBeforeTheCharacterUnderIt)
{
    const HitCase& c = GetParam();
    CODEdit edit;
    Make(edit, c.style, c.narrow ? RECT{10, 10, 90, 34} : RECT{10, 10, 210, 34});
    // Starts from the edit's current font and changes only the face, so the other font settings
    // stay. The pixel columns in the cases hold only for the test font, so another face would make
    // the expected positions wrong.
    LOGFONT font = edit.GetLogFont();
    std::strcpy(font.lfFaceName, TEST_FONT_FACE);
    edit.SetFont(font, TRUE);
    edit.SetText(c.text.c_str());
    // Checks that the case tests what it says: a narrow edit must really be scrolled and a wide
    // one must not. Without this, a narrow case could pass without touching the scroll arithmetic.
    if (c.narrow)
        ASSERT_GT(edit.GetScrollOffset(), 0);
    else
        ASSERT_EQ(edit.GetScrollOffset(), 0);
    // HitTest counts from the left edge of the text area, so the margin is added and the scrolled
    // part taken off. Mouse messages count from the client area instead, which is why area.left is
    // added further down.
    const int x = edit.GetLeftMargin() + c.textX - edit.GetScrollOffset();
    EXPECT_EQ(edit.HitTest(x), c.expected);
    // The same place through the mouse: a click, then a drag back to the line's start.
    const RECT area = edit.GetTextArea();
    // For a case such as LeftOfTheText the x may be negative. It is packed into 16 bits, so the
    // edit has to read the word as signed to see a point left of the text.
    const LPARAM at = MAKELPARAM(area.left + x, (area.top + area.bottom) / 2);
    edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    EXPECT_EQ(edit.GetCaretPos(), c.expected);
    // Computed after the press, so it includes any scrolling the click caused. In a scrolled edit
    // the line's start lies left of the visible area.
    const int lineStart = area.left + edit.GetLeftMargin() - edit.GetScrollOffset();
    edit.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(lineStart, 5));
    // The release is reported at the place of the press, not where the drag ended. The caret must
    // stay at 0 all the same: only the move sets it, and the button going up just ends the drag.
    edit.SendMessage(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(edit.GetCaretPos(), 0);
    EXPECT_EQ(edit.GetSelLength(), -c.expected);
}

// A point on a character's right edge belongs to the next one. For "ab东cd", x = 8 is past a, which
// ends at 8, and left of 16, where b ends, so the caret goes to 1. Both halves of 东 give 2, and 32
// gives 4 because positions are byte offsets.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditHitTest,
    ::testing::Values(
        // "ab东cd": a [0, 8), b [8, 16), 东 [16, 32), c [32, 40), d [40, 48).
        HitCase{"LeftOfTheText", "ab" + kDong + "cd", 0, false, -30, 0},
        HitCase{"LeftEnd", "ab" + kDong + "cd", 0, false, 0, 0},
        HitCase{"LastPixelOfTheFirst", "ab" + kDong + "cd", 0, false, 7, 0},
        HitCase{"SecondCharacter", "ab" + kDong + "cd", 0, false, 8, 1},
        HitCase{"DoubleByteFirstHalf", "ab" + kDong + "cd", 0, false, 17, 2},
        HitCase{"DoubleByteSecondHalf", "ab" + kDong + "cd", 0, false, 31, 2},
        HitCase{"AfterTheDoubleByte", "ab" + kDong + "cd", 0, false, 32, 4},
        HitCase{"LastCharacter", "ab" + kDong + "cd", 0, false, 47, 5},
        HitCase{"RightEnd", "ab" + kDong + "cd", 0, false, 48, 6},
        HitCase{"PastTheEnd", "ab" + kDong + "cd", 0, false, 400, 6},
        // A password shows one character per byte: 东 takes two of them.
        HitCase{"PasswordDoubleByte", kDong + "a", ES_PASSWORD, false, 15, 0},
        HitCase{"PasswordAfterDoubleByte", kDong + "a", ES_PASSWORD, false, 16, 2},
        HitCase{"PasswordPastTheEnd", kDong + "a", ES_PASSWORD, false, 24, 3},
        // 0x80 pairs with the next byte here but is drawn alone, and 0x81 then pairs with 'b':
        // a [0, 8), 0x80 [8, 16), 0x81 alone [16, 24) while it ends the part measured, 0x81 b
        // [16, 32) once b is in it.
        HitCase{"ByteAfter80", "a\x80\x81" "b", 0, false, 23, 1},
        HitCase{"LeadWhoseTrailFollows", "a\x80\x81" "b", 0, false, 24, 3},
        HitCase{"PairAfterIt", "a\x80\x81" "b", 0, false, 31, 3},
        HitCase{"PastTheOddPairs", "a\x80\x81" "b", 0, false, 32, 4},
        // Thirty 东 then "ab", scrolled to the end: the last 东 [464, 480), a [480, 488), b [488, 496).
        HitCase{"ScrolledOnTheLastDoubleByte", kLongLine, 0, true, 479, 58},
        HitCase{"ScrolledAfterIt", kLongLine, 0, true, 480, 60},
        HitCase{"ScrolledLastCharacter", kLongLine, 0, true, 495, 61},
        HitCase{"ScrolledPastTheEnd", kLongLine, 0, true, 496, 62}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

// Two presses at one place within the double-click time select the whole text; two further
// apart in time are two clicks, the second putting the caret where it lands.
TEST_F(EditTest, ADoubleClickSelectsAll)
{
    CManualClock clock;
    CODEdit edit;
    Make(edit);
    edit.SetText("东南西北");
    const POINT at = PointAt(edit, 2, 4);
    InputMouseMove(at.x, at.y);
    auto press = [] {
        InputMouseButton(VK_LBUTTON, TRUE);
        InputMouseButton(VK_LBUTTON, FALSE);
        Pump();
    };
    press();
    // Exactly the double-click time still counts as a double click; one millisecond more, as
    // below, does not. The manual clock makes that boundary testable.
    clock.Advance(::GetDoubleClickTime());
    press();
    std::string selected;
    edit.GetSelText(selected);
    EXPECT_EQ(selected, "东南西北");
    EXPECT_EQ(::GetCapture(), nullptr);
    // This press comes too late to pair with the one before, so it is a plain click and drops the
    // selection. The next is equally late, and the caret lands before the character at byte 2.
    clock.Advance(::GetDoubleClickTime() + 1);
    press();
    clock.Advance(::GetDoubleClickTime() + 1);
    press();
    edit.GetSelText(selected);
    EXPECT_EQ(selected, "");
    EXPECT_EQ(edit.GetCaretPos(), 2);
}

// ---- Clipboard and undo ----------------------------------------------------------------------

TEST_F(EditTest, CopyCutAndPasteThroughTheKeys)
{
    CODEdit edit;
    Make(edit);
    Type("ab" + kDong);
    Chord(VK_SHIFT, VK_HOME);
    Chord(VK_CONTROL, 'C');
    EXPECT_EQ(ClipboardText(edit.GetSafeHwnd()), "ab" + kDong);
    Key(VK_END);
    // The pump inside Changes delivers the notices from typing, so that setting the counter to
    // zero does not leave some of them to be counted with the paste.
    Changes();
    m_parent.changes = 0;
    Chord(VK_CONTROL, 'V');
    EXPECT_EQ(edit.GetText(), "ab" + kDong + "ab" + kDong);
    EXPECT_EQ(Changes(), 1);  // one paste, one notice
    // The first Shift+Left takes both bytes of 东 and the second takes b, so the cut removes "b东"
    // and leaves the caret at the end. Shift+Insert then puts the same piece back.
    Chord(VK_SHIFT, VK_LEFT);
    Chord(VK_SHIFT, VK_LEFT);
    Chord(VK_CONTROL, 'X');
    EXPECT_EQ(ClipboardText(edit.GetSafeHwnd()), "b" + kDong);
    EXPECT_EQ(edit.GetText(), "ab" + kDong + "a");
    EXPECT_EQ(Changes(), 2);
    Chord(VK_SHIFT, VK_INSERT);
    EXPECT_EQ(edit.GetText(), "ab" + kDong + "ab" + kDong);
    EXPECT_EQ(Changes(), 3);
}

TEST_F(EditTest, APasteKeepsToTheLimitAndTheFirstLine)
{
    CODEdit edit;
    Make(edit);
    // Two of the six bytes are used, leaving four. c takes one and 东 two; 风 would make seven. The
    // paste stops there, so the d behind it is not taken although one byte is still free.
    edit.SetLimitText(6);
    Type("ab");
    Changes();
    m_parent.changes = 0;
    PutOnClipboard("c" + kDong + kFeng + "d", edit.GetSafeHwnd());
    edit.SendMessage(WM_PASTE, 0, 0);
    EXPECT_EQ(edit.GetText(), "abc" + kDong);  // 风 would pass the limit: cut before it
    EXPECT_EQ(Changes(), 1);
    edit.SetLimitText(-1);
    edit.SetText("");
    PutOnClipboard("one\r\ntwo", edit.GetSafeHwnd());
    edit.SendMessage(WM_PASTE, 0, 0);
    EXPECT_EQ(edit.GetText(), "one");
}

TEST_F(EditTest, APasteThatChangesNothingSendsNoNotice)
{
    CODEdit edit;
    Make(edit);
    edit.SetLimitText(2);
    Type("ab");
    Changes();
    m_parent.changes = 0;
    // The edit is full, so no byte of the paste fits. The key is handled, but the parent must not
    // be told of a change that did not happen.
    PutOnClipboard("xyz", edit.GetSafeHwnd());
    Chord(VK_CONTROL, 'V');
    EXPECT_EQ(edit.GetText(), "ab");
    EXPECT_EQ(Changes(), 0);
}

TEST_F(EditTest, UndoTakesBackOneStepAtATime)
{
    CODEdit edit;
    Make(edit);
    // Leaves two undo steps, one for each character rather than each byte; the Backspace adds a
    // third. Undoing is not itself recorded as a step, so the fourth attempt finds nothing and
    // WM_UNDO returns 0.
    Type("a" + kDong);
    Key(VK_BACK);
    EXPECT_EQ(edit.GetText(), "a");
    Chord(VK_CONTROL, 'Z');
    EXPECT_EQ(edit.GetText(), "a" + kDong);
    Chord(VK_CONTROL, 'Z');
    EXPECT_EQ(edit.GetText(), "a");
    EXPECT_EQ(edit.SendMessage(WM_UNDO, 0, 0), 1);
    EXPECT_EQ(edit.GetText(), "");
    EXPECT_EQ(edit.SendMessage(WM_UNDO, 0, 0), 0);
    Type("xy");
    Chord(VK_SHIFT, VK_HOME);
    Chord(VK_CONTROL, 'X');
    EXPECT_EQ(edit.GetText(), "");
    EXPECT_TRUE(edit.Undo());
    EXPECT_EQ(edit.GetText(), "xy");
}

TEST_F(EditTest, APasswordNeverLeavesTheControl)
{
    CODEdit edit;
    Make(edit, ES_PASSWORD);
    Type("secret");
    // Known content is put on the clipboard first, so a copy or cut that got through would show as
    // a changed clipboard.
    PutOnClipboard("before", edit.GetSafeHwnd());
    edit.SelectAll();
    Chord(VK_CONTROL, 'C');
    Chord(VK_CONTROL, 'X');
    edit.SendMessage(WM_COPY, 0, 0);
    EXPECT_EQ(ClipboardText(edit.GetSafeHwnd()), "before");
    EXPECT_EQ(edit.GetText(), "secret");
    char buf[16] = "untouched";
    // The message returns 0 and writes nothing, not even a terminating zero, so a caller must not
    // read its buffer after a zero result. The GetText method, called by the program on the
    // object, still returns the real text.
    EXPECT_EQ(edit.SendMessage(WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf)), 0);
    EXPECT_STREQ(buf, "untouched");
    EXPECT_EQ(edit.SendMessage(WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_EQ(edit.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")), 0);
    EXPECT_EQ(edit.GetText(), "secret");
}

// ---- Read-only -------------------------------------------------------------------------------

class EditReadOnlyTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        g_menu = MenuRecord{};
        // The factory is process-wide. The old one is kept so TearDown can put it back, or later
        // tests would get the recording menu.
        m_previousMenu = ODSetEditMenuFactory([]() -> IODEditMenu* { return new CRecordingMenu(); });
        Make(m_edit, ES_READONLY);
        // Read-only refuses the user's changes, not the program's, so the text can be set after
        // the style. Its 8 bytes are 固 at 0 and 1, 定 at 2 and 3, and "text" at 4 to 7; the
        // selections in the tests below count on this.
        m_edit.SetText("固定text");
        PutOnClipboard("pasted", m_edit.GetSafeHwnd());
    }
    void TearDown() override
    {
        ODSetEditMenuFactory(m_previousMenu);
        m_edit.DestroyWindow();
        EditTest::TearDown();
    }
    // Selects bytes 0 to 3, the two double-byte characters. A selection gives deleting and cutting
    // something to act on; without one, those tests could pass because there was nothing to
    // remove.
    void SelectFirstFour()
    {
        m_edit.SetSel(0, 3);
        ASSERT_TRUE(m_edit.HasSel());
    }
    CODEdit m_edit;
    ODEditMenuFactory m_previousMenu = nullptr;
};

TEST_F(EditReadOnlyTest, KeysThatChangeTheTextAreRefused)
{
    for (UINT key : {UINT(VK_BACK), UINT(VK_DELETE)}) {
        SelectFirstFour();
        Key(key);
    }
    SelectFirstFour();
    Chord(VK_SHIFT, VK_DELETE);
    SelectFirstFour();
    Chord(VK_SHIFT, VK_INSERT);
    SelectFirstFour();
    Chord(VK_CONTROL, 'X');
    SelectFirstFour();
    Chord(VK_CONTROL, 'V');
    Type("typed" + kDong);
    EXPECT_EQ(m_edit.GetText(), "固定text");
    // The clipboard still holds the fixture's text, so a refused cut does not act as a copy
    // either.
    EXPECT_EQ(ClipboardText(m_edit.GetSafeHwnd()), "pasted");
    EXPECT_EQ(Changes(), 0);
}

TEST_F(EditReadOnlyTest, MessagesThatChangeTheTextAreRefused)
{
    for (UINT message : {UINT(WM_CUT), UINT(WM_CLEAR), UINT(WM_PASTE), UINT(WM_UNDO)}) {
        SelectFirstFour();
        m_edit.SendMessage(message, 0, 0);
    }
    EXPECT_EQ(m_edit.GetText(), "固定text");
    EXPECT_EQ(ClipboardText(m_edit.GetSafeHwnd()), "pasted");
    EXPECT_EQ(Changes(), 0);
}

TEST_F(EditReadOnlyTest, TheMenuGreysItsChangingItemsAndItsCommandsAreRefused)
{
    m_edit.SendMessage(WM_CONTEXTMENU, WPARAM(m_edit.GetSafeHwnd()), MAKELPARAM(50, 20));
    ASSERT_EQ(g_menu.shown, 1);
    ASSERT_EQ(g_menu.items.size(), 6u);
    const std::vector<std::string> texts = {"剪切", "复制", "粘贴", "删除", "", "全选"};
    EXPECT_EQ(g_menu.texts, texts);
    const UINT ids[6] = {9001, 9002, 9003, 9004, 0, 9005};
    // Indexes follow the order of the captions above: only copy, the entry with id 0 and select
    // all stay enabled in a read-only edit.
    const BOOL enabled[6] = {FALSE, TRUE, FALSE, FALSE, TRUE, TRUE};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(g_menu.items[size_t(i)].id, ids[i]) << i;
        EXPECT_EQ(g_menu.items[size_t(i)].enabled, enabled[i]) << i;
    }
    // Sent directly, past the greyed menu. Greying only affects what the menu offers, so the
    // command handler has to check for read-only itself.
    for (UINT command : {9001u, 9003u, 9004u}) {
        SelectFirstFour();
        m_edit.SendMessage(WM_COMMAND, command, 0);
    }
    EXPECT_EQ(m_edit.GetText(), "固定text");
    EXPECT_EQ(ClipboardText(m_edit.GetSafeHwnd()), "pasted");
    EXPECT_EQ(Changes(), 0);
}

TEST_F(EditReadOnlyTest, CopyStaysFromEveryPath)
{
    SelectFirstFour();
    Chord(VK_CONTROL, 'C');
    EXPECT_EQ(ClipboardText(m_edit.GetSafeHwnd()), "固定");
    // Since both ends count in, 4 to 5 is "te" and 6 to 7 is "xt". The end -1 used further down
    // stands for the end of the text.
    m_edit.SetSel(4, 5);
    Chord(VK_CONTROL, VK_INSERT);
    EXPECT_EQ(ClipboardText(m_edit.GetSafeHwnd()), "te");
    m_edit.SetSel(6, 7);
    m_edit.SendMessage(WM_COPY, 0, 0);
    EXPECT_EQ(ClipboardText(m_edit.GetSafeHwnd()), "xt");
    m_edit.SetSel(0, -1);
    m_edit.SendMessage(WM_COMMAND, 9002, 0);
    EXPECT_EQ(ClipboardText(m_edit.GetSafeHwnd()), "固定text");
}

TEST_F(EditReadOnlyTest, AnEditableEditOffersEveryItemAndItsCommandsWork)
{
    m_edit.SetReadOnly(FALSE);
    m_edit.SendMessage(WM_CONTEXTMENU, WPARAM(m_edit.GetSafeHwnd()), MAKELPARAM(50, 20));
    ASSERT_EQ(g_menu.items.size(), 6u);
    for (const ODEditMenuItem& item : g_menu.items)
        EXPECT_TRUE(item.enabled) << item.id;
    // Cut leaves "text" and puts 固定 on the clipboard; select all and delete empty the edit, and
    // paste brings 固定 back. That makes three changes, as selecting all changes no text.
    SelectFirstFour();
    m_edit.SendMessage(WM_COMMAND, 9001, 0);
    EXPECT_EQ(m_edit.GetText(), "text");
    EXPECT_EQ(ClipboardText(m_edit.GetSafeHwnd()), "固定");
    m_edit.SendMessage(WM_COMMAND, 9005, 0);
    m_edit.SendMessage(WM_COMMAND, 9004, 0);
    EXPECT_EQ(m_edit.GetText(), "");
    m_edit.SendMessage(WM_COMMAND, 9003, 0);
    EXPECT_EQ(m_edit.GetText(), "固定");
    EXPECT_EQ(Changes(), 3);
}

// ---- Text messages and programmatic text ------------------------------------------------------

TEST_F(EditTest, GetTextCopiesWhatFitsAndNothingIntoAZeroSizedBuffer)
{
    CODEdit edit;
    Make(edit);
    edit.SetText("东风abc");
    char buf[8];
    std::memset(buf, 'Z', sizeof buf);
    EXPECT_EQ(edit.SendMessage(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buf)), 0);
    EXPECT_EQ(buf[0], 'Z');
    // A buffer of 4 holds three bytes and the terminating zero. The copy is cut by bytes, not by
    // characters, so it ends with the lead byte of 风.
    EXPECT_EQ(edit.SendMessage(WM_GETTEXT, 4, reinterpret_cast<LPARAM>(buf)), 3);
    EXPECT_EQ(std::string(buf), "东\xB7");
    EXPECT_EQ(edit.SendMessage(WM_GETTEXTLENGTH, 0, 0), 7);
    EXPECT_EQ(edit.SendMessage(WM_SETTEXT, 0, 0), 1);
    EXPECT_EQ(edit.GetText(), "");
    EXPECT_EQ(Changes(), 0);  // text set by the program is no user change
}

TEST_F(EditTest, SetTextTrimsLineBreaksAndSetSelCountsItsEndIn)
{
    CODEdit edit;
    Make(edit);
    // Only line feeds are trimmed, at either end of the text; the carriage return before the last
    // one stays.
    edit.SetText("abc\r\n");
    EXPECT_EQ(edit.GetText(), "abc\r");
    edit.SetText("\n\nabc");
    EXPECT_EQ(edit.GetText(), "abc");
    EXPECT_EQ(edit.GetCaretPos(), 3);
    edit.SetText("abcdef");
    edit.SetSel(2, 3);
    std::string selected;
    edit.GetSelText(selected);
    EXPECT_EQ(selected, "cd");
    EXPECT_EQ(edit.GetCaretPos(), 4);
    edit.SetSel(-1, 0);
    EXPECT_FALSE(edit.HasSel());
    // The index is a byte position: 1 is the lead byte of 东, 2 its trail, and 3 the terminating
    // zero, which is no trail.
    EXPECT_TRUE(CODEdit::IsTrailByte("a东", 2));
    EXPECT_FALSE(CODEdit::IsTrailByte("a东", 1));
    EXPECT_FALSE(CODEdit::IsTrailByte("a东", 3));
}

// Any end from the start on is cut at the text's end, the largest one too; the caret lands after
// the selection and the arrow keys then move it inside the text.
TEST_F(EditTest, SetSelCutsAnyEndAtTheTextsEnd)
{
    const struct {
        // The end counts in, so the length is end - start + 1 after the cut: {2, INT_MAX} becomes
        // 2 to 5, length 4. Adding 1 to INT_MAX before cutting would overflow. An end of -1
        // selects to the text's end, while any other end before the start, as in {4, 2}, selects
        // nothing and GetSel gives -1.
        int start, end;
        int selStart, selLength;
    } cases[] = {
        {0, INT_MAX, 0, 6},      {2, INT_MAX, 2, 4},     {5, INT_MAX, 5, 1}, {0, INT_MAX - 1, 0, 6},
        {3, 1000000, 3, 3},      {1, 5, 1, 5},           {1, 4, 1, 4},       {0, -1, 0, 6},
        {4, 2, -1, 0},
    };
    CODEdit edit;
    Make(edit);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "SetSel(" << c.start << ", " << c.end << ")");
        edit.SetText("abcdef");
        edit.SetSel(c.start, c.end);
        int start = 0, end = 0;
        edit.GetSel(start, end);
        EXPECT_EQ(start, c.selStart);
        EXPECT_EQ(edit.GetSelLength(), c.selLength);
        // Without a selection the caret stays where SetText put it, at the end of the six bytes.
        const int caret = c.selLength != 0 ? c.selStart + c.selLength : 6;
        EXPECT_EQ(edit.GetCaretPos(), caret);
        // Shift+Left takes one byte off the selection's end, Right then clears it and steps on,
        // Down at the end stays there.
        Chord(VK_SHIFT, VK_LEFT);
        EXPECT_EQ(edit.GetCaretPos(), caret - 1);
        Key(VK_RIGHT);
        EXPECT_EQ(edit.GetCaretPos(), caret);
        EXPECT_FALSE(edit.HasSel());
        Key(VK_DOWN);
        // Down moves the caret on like Right. Only {1, 4} leaves it short of the end, at 1 + 4 =
        // 5, so there Down reaches 6; the other cases already stand at 6 and must not pass it.
        EXPECT_EQ(edit.GetCaretPos(), std::min(caret + 1, 6));
    }
}

TEST_F(EditTest, ReplaceWindowTakesTheItemsPlaceAndStyle)
{
    HWND old = ::CreateWindowEx(0, "Edit", "old", WS_CHILD | WS_VISIBLE | ES_READONLY, 20, 30, 120, 22,
                                m_parent.GetSafeHwnd(), HMENU(INT_PTR(kEditId)), nullptr, nullptr);
    ASSERT_NE(old, nullptr);
    CODEdit edit;
    ASSERT_TRUE(edit.ReplaceWindow(old));
    // The old window is destroyed, not hidden, and the new edit takes over its id. The parent's
    // lookup by id therefore returns the C++ object itself.
    EXPECT_FALSE(::IsWindow(old));
    EXPECT_EQ(m_parent.GetDlgItem(kEditId), &edit);
    RECT r{};
    edit.GetWindowRect(&r);
    m_parent.ScreenToClient(&r);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right - r.left, 120);
    EXPECT_TRUE(edit.IsReadOnly());
    EXPECT_FALSE(CODEdit().ReplaceWindow(nullptr));
}

TEST_F(EditTest, TheCaretBlinksWhileTheEditHasTheFocus)
{
    // Declared before the edits so that their blink timers run on the manual clock from the start.
    CManualClock clock;
    CODEdit edit, other;
    Make(edit);
    ASSERT_TRUE(other.Create(nullptr, nullptr, 0, RECT{10, 50, 210, 74}, &m_parent, kEditId + 1));
    edit.SetFocus();
    Pump();
    EXPECT_TRUE(edit.IsCaretShown());
    // The caret changes at 500 milliseconds exactly: still shown after 499, hidden after one more,
    // shown again after another 500.
    clock.Advance(499);
    Pump();
    EXPECT_TRUE(edit.IsCaretShown());
    clock.Advance(1);
    Pump();
    EXPECT_FALSE(edit.IsCaretShown());
    clock.Advance(500);
    Pump();
    EXPECT_TRUE(edit.IsCaretShown());
    Type("a");  // typing shows the caret at once
    clock.Advance(500);
    Pump();
    EXPECT_FALSE(edit.IsCaretShown());
    Type("b");
    EXPECT_TRUE(edit.IsCaretShown());
    other.SetFocus();
    Pump();
    EXPECT_FALSE(edit.IsCaretShown());
    EXPECT_TRUE(other.IsCaretShown());
    // Three further half periods show that the timer of the edit that lost the focus no longer
    // brings its caret back.
    for (int i = 0; i < 3; ++i) {
        clock.Advance(500);
        Pump();
        EXPECT_FALSE(edit.IsCaretShown());
    }
}

TEST_F(EditTest, ABroadcastReachesTheEditsAmongTheDescendants)
{
    CODEdit a, b;
    Make(a);
    ASSERT_TRUE(b.Create(nullptr, nullptr, 0, RECT{10, 50, 210, 74}, &m_parent, kEditId + 1));
    const std::string text = "广播";
    // The message carries only a pointer to the text, so the string has to live until the call
    // returns. The second edit has another id, so the edits are not picked by id.
    CODEdit::BroadcastToEdits(m_parent.GetSafeHwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), TRUE);
    EXPECT_EQ(a.GetText(), text);
    EXPECT_EQ(b.GetText(), text);
}

struct TipRecord {
    int made = 0;
    // Holds the text given when the tip is made, recorded by the factory, followed by the texts
    // set later. Two calls of SetTipText therefore give two entries but only one tip.
    std::vector<std::string> texts;
    int relayed = 0;
};
TipRecord g_tip;
class CRecordingTip final : public IODEditTip {
public:
    void SetText(LPCSTR text) override { g_tip.texts.emplace_back(text); }
    void RelayEvent(const MSG*) override { ++g_tip.relayed; }
};

TEST_F(EditTest, TheTipIsMadeOnceAndFollowsTheTipText)
{
    g_tip = TipRecord{};
    const ODEditTipFactory previous = ODSetEditTipFactory([](CWnd*, LPCSTR text) -> IODEditTip* {
        ++g_tip.made;
        g_tip.texts.emplace_back(text);
        return new CRecordingTip();
    });
    {
        // The edit and its tip go away at the end of this block, before the earlier factory is put
        // back.
        CODEdit edit;
        Make(edit);
        EXPECT_STREQ(static_cast<const char*>(edit.SetTipText("输入名字")), "输入名字");
        edit.SetTipText("second");
        EXPECT_EQ(g_tip.made, 1);
        ASSERT_EQ(g_tip.texts.size(), 2u);
        EXPECT_EQ(g_tip.texts[1], "second");
        MSG msg{edit.GetSafeHwnd(), WM_MOUSEMOVE, 0, 0, 0, {}};
        // Called by hand because Pump dispatches messages directly and never goes through
        // PreTranslateMessage, where the edit passes mouse messages on to its tip.
        edit.PreTranslateMessage(&msg);
        EXPECT_EQ(g_tip.relayed, 1);
    }
    ODSetEditTipFactory(previous);
}

// ---- Layout ----------------------------------------------------------------------------------

TEST_F(EditTest, TheViewScrollsToKeepTheCaretInside)
{
    CODEdit edit;
    Make(edit, 0, RECT{10, 10, 90, 34});
    const RECT area = edit.GetTextArea();
    const int width = area.right - area.left;
    Type("abc");
    EXPECT_EQ(edit.GetScrollOffset(), 0);
    Type("东南西北东南西北东南西北");
    EXPECT_GT(edit.GetScrollOffset(), 0);
    // The caret's position in the line less the scrolled part is its place in the view. Both
    // typing past the edge and End must put it exactly at the right edge, scrolling no further
    // than needed.
    EXPECT_EQ(edit.GetCaretX() - edit.GetScrollOffset(), width);
    Key(VK_HOME);
    EXPECT_EQ(edit.GetScrollOffset(), 0);
    Key(VK_END);
    EXPECT_EQ(edit.GetCaretX() - edit.GetScrollOffset(), width);
}

// ---- Painting --------------------------------------------------------------------------------

class EditPaintTest : public EditTest {
protected:
    // Paints the edit into a canvas the size of its client area.
    void Paint(CODEdit& edit, CCanvas& canvas) { edit.PaintAll(canvas.Cdc()); }
    // Loads a solid green password image of w x h into the edit.
    void GivePasswordImage(CODEdit& edit, int w, int h)
    {
        HBITMAP bitmap = MakeBitmap(w, h, [](int, int) { return RGB(0, 255, 0); });
        CBitmap wrapped;
        wrapped.Attach(bitmap);
        ASSERT_TRUE(edit.PwdImage().LoadBitmap(&wrapped, -1, 1, 1, 1, 0, FALSE));
        // The source bitmap is gone before the edit paints, and the tests still expect its green
        // pixels to show.
        wrapped.DeleteObject();
    }
};

TEST_F(EditPaintTest, ThePasswordPainterFillsExactlyTheSelectedCells)
{
    CODEdit edit;
    Make(edit, ES_PASSWORD, RECT{10, 10, 210, 34});
    // The image is used only when the mode is on and an image is loaded; with the mode alone the
    // cell width stays 0 and characters are drawn, as the next test shows.
    edit.SetUsePwdImg(1);
    GivePasswordImage(edit, 6, 8);
    ASSERT_NE(edit.GetPwdCellWidth(), 0);
    Type("abcde");
    edit.SetSel(1, 2);  // bytes 1 and 2
    ::SetFocus(nullptr);
    // Lets the edit handle the loss of focus, so that no caret is painted over the columns sampled
    // below.
    Pump();
    RECT client{};
    edit.GetClientRect(&client);
    CCanvas canvas(client.right, client.bottom);
    Paint(edit, canvas);
    const RECT area = edit.GetTextArea();
    const int cell = edit.GetPwdCellWidth();
    // The cell is the image's 6 pixels plus 3 of spacing, 9 in all. Cell 2 thus starts at x0 + 18.
    // Its ground is sampled in that first column, and its image 5 pixels further in.
    ASSERT_EQ(cell, 1 + 2 + 6);
    const int x0 = area.left + edit.GetLeftMargin();
    const int midY = (area.top + area.bottom) / 2;
    // The spacing column at each cell's left edge shows what the cell stands on.
    auto ground = [&](int i) { return canvas.At(x0 + cell * i, midY); };
    EXPECT_NE(ground(0), kSel);
    EXPECT_EQ(ground(1), edit.GetSelBkgndColor());
    EXPECT_EQ(ground(2), edit.GetSelBkgndColor());
    EXPECT_NE(ground(3), edit.GetSelBkgndColor());
    EXPECT_NE(ground(4), edit.GetSelBkgndColor());
    // And every cell shows the image.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(canvas.At(x0 + cell * i + 1 + 1 + 3, midY), RGB(0, 255, 0)) << i;
    EXPECT_TRUE(canvas.Save("odctrl_edit_password_cells"));
}

TEST_F(EditPaintTest, APasswordEditWithoutItsImageShowsPasswordCharacters)
{
    CODEdit edit;
    Make(edit, ES_PASSWORD);
    edit.SetUsePwdImg(1);
    Type("abc");
    // A cell width of 0 marks that no image is in use. The caret must then follow the drawn
    // password characters, so it still moves off the line's start.
    EXPECT_EQ(edit.GetPwdCellWidth(), 0);
    EXPECT_GT(edit.GetCaretX(), 0);
    RECT client{};
    edit.GetClientRect(&client);
    CCanvas canvas(client.right, client.bottom);
    Paint(edit, canvas);
    EXPECT_TRUE(canvas.Save("odctrl_edit_password_chars"));
}

// A password edit lays out its password characters, not its text: the caret, a click and the
// painted characters follow the width of the password character. In the edit's own font a W is
// wider than a star.
TEST_F(EditPaintTest, APasswordEditLaysOutItsPasswordCharactersNotItsText)
{
    CODEdit edit;
    Make(edit, ES_PASSWORD);
    Type("WWWWWW");
    // Measures on a screen DC with the edit's own font. The old font is selected back before the
    // new one is deleted, because a font still selected into a DC must not be deleted.
    auto width = [&](const char* text) {
        HDC dc = ::GetDC(nullptr);
        HFONT font = ::CreateFontIndirect(&edit.GetLogFont());
        HGDIOBJ old = ::SelectObject(dc, font);
        SIZE size{};
        ::GetTextExtentPoint32(dc, text, int(std::strlen(text)), &size);
        ::SelectObject(dc, old);
        ::DeleteObject(font);
        ::ReleaseDC(nullptr, dc);
        return int(size.cx);
    };
    // Guards the test: if a star were as wide as a W, laying out the real text would give the same
    // numbers and the checks below would prove nothing.
    ASSERT_LT(width("*"), width("W"));
    const int end = edit.GetCaretX();
    Key(VK_HOME);
    // Takes the difference of two caret positions, so the margin and any fixed offset drop out and
    // six stars' width remains.
    EXPECT_EQ(end - edit.GetCaretX(), width("******"));
    EXPECT_EQ(edit.HitTest(edit.GetLeftMargin() + width("***")), 3);
    // The ink ends with the sixth star (no caret: the edit has lost the focus).
    ::SetFocus(nullptr);
    Pump();
    RECT client{};
    edit.GetClientRect(&client);
    CCanvas canvas(client.right, client.bottom);
    Paint(edit, canvas);
    const RECT area = edit.GetTextArea();
    // Samples the background near the right edge, well past the six stars. A pixel of another
    // colour then counts as ink, and since x only rises, the last one found is the rightmost.
    const COLORREF ground = canvas.At(area.right - 2, (area.top + area.bottom) / 2);
    int rightInk = -1;
    for (int x = area.left; x < area.right; ++x)
        for (int y = area.top; y < area.bottom; ++y)
            if (canvas.At(x, y) != ground)
                rightInk = x;
    const int x0 = area.left + edit.GetLeftMargin();
    // The last ink must lie inside the sixth star's cell. Painting W glyphs or W spacing would
    // carry it past the end of that cell.
    EXPECT_GT(rightInk, x0 + width("*****"));
    EXPECT_LT(rightInk, x0 + width("******"));
}

TEST_F(EditPaintTest, TheSelectionIsPaintedOnItsBackgroundColour)
{
    CODEdit edit;
    Make(edit);
    edit.SetText("东南西北 mahjong");
    // Bytes 2 to 5 are the second and third characters. A column counts when at least one pixel in
    // it has the exact selection colour, and the bounds leave some room for columns filled by
    // glyph strokes.
    edit.SetSel(2, 5);
    RECT client{};
    edit.GetClientRect(&client);
    CCanvas canvas(client.right, client.bottom);
    Paint(edit, canvas);
    const RECT area = edit.GetTextArea();
    // Columns where the selection's background shows between the glyphs: two characters' worth.
    int columns = 0;
    for (int x = area.left; x < area.right; ++x) {
        bool hit = false;
        for (int y = area.top; y < area.bottom && !hit; ++y)
            hit = canvas.At(x, y) == edit.GetSelBkgndColor();
        columns += hit ? 1 : 0;
    }
    EXPECT_GE(columns, 20);
    EXPECT_LE(columns, 28);
    EXPECT_TRUE(canvas.Save("odctrl_edit_selection"));
}

// Pictures of the edit in the default skin on a dialog face: normal, selected, a focused password,
// read-only and disabled.
TEST_F(EditPaintTest, PicturesOfTheEditsStates)
{
    // The skin is loaded before the edits are created, so they start with its values and need no
    // theme message.
    ASSERT_TRUE(ODCtrlInit((std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn0.ini").c_str(), OD_MODE_INI));
    // The fixture's window has no face of its own, so it is replaced by one with a coloured brush.
    // The class keeps using that brush, so it is deleted only after the window is destroyed at the
    // end of the test.
    m_parent.DestroyWindow();
    HBRUSH face = ::CreateSolidBrush(RGB(236, 240, 246));
    ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0, nullptr, face), "", WS_POPUP | WS_VISIBLE, 0, 0, 240,
                                  210, nullptr, nullptr));
    {
        CODEdit normal, selected, password, readOnly, disabled;
        ASSERT_TRUE(normal.Create(nullptr, nullptr, 0, RECT{10, 10, 230, 34}, &m_parent, 41));
        ASSERT_TRUE(selected.Create(nullptr, nullptr, 0, RECT{10, 50, 230, 74}, &m_parent, 42));
        ASSERT_TRUE(password.Create(nullptr, nullptr, ES_PASSWORD, RECT{10, 90, 230, 114}, &m_parent, 43));
        ASSERT_TRUE(readOnly.Create(nullptr, nullptr, ES_READONLY, RECT{10, 130, 230, 154}, &m_parent, 44));
        ASSERT_TRUE(disabled.Create(nullptr, nullptr, 0, RECT{10, 170, 230, 194}, &m_parent, 45));
        normal.SetText("东风 east wind");
        selected.SetText("南风 south wind");
        selected.SetSel(0, 3);
        // Type writes to the focused window, so the password edit must have the focus here. It
        // also keeps it, which makes it the focused edit in the picture.
        password.SetFocus();
        Type("hidden");
        readOnly.SetText("只读 read-only");
        disabled.SetText("禁用 disabled");
        disabled.EnableWindow(FALSE);
        ::RedrawWindow(m_parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        CCanvas canvas(240, 210, RGB(236, 240, 246));
        HDC dc = ::GetDC(m_parent.GetSafeHwnd());
        ::BitBlt(canvas.Dc(), 0, 0, 240, 210, dc, 0, 0, SRCCOPY);
        ::ReleaseDC(m_parent.GetSafeHwnd(), dc);
        EXPECT_TRUE(canvas.Save("odctrl_edit_states"));
        // The skin's selection colour shows in the selected edit, and its border colour around it.
        EXPECT_EQ(selected.GetSelBkgndColor(), ODCtrlGetThemeColor("ODEdit", "SelBkgndColor", 0));
        bool sawSelection = false;
        // Searches two pixels inside the edit's rectangle of 10 to 230 by 50 to 74, which keeps
        // the border out. The border itself is checked below, in the edit's leftmost column.
        for (int x = 12; x < 228 && !sawSelection; ++x)
            for (int y = 52; y < 72 && !sawSelection; ++y)
                sawSelection = canvas.At(x, y) == selected.GetSelBkgndColor();
        EXPECT_TRUE(sawSelection);
        EXPECT_EQ(canvas.At(10, 60), ODCtrlGetThemeColor("ODEdit", "BorderColor", 0));
    }
    m_parent.DestroyWindow();
    ::DeleteObject(face);
    ODCtrlExit();
}

TEST_F(EditPaintTest, AThemeChangeKeepsTheValuesSetInCode)
{
    CODEdit edit;
    Make(edit);
    // Set before the skin is loaded, so the theme message meets one value chosen in code, the
    // border colour, and one that was never set, the selection colour. Only the second may change.
    edit.SetBorder(-1, RGB(1, 2, 3));
    const COLORREF systemSel = edit.GetSelBkgndColor();
    ASSERT_TRUE(ODCtrlInit((std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn0.ini").c_str(), OD_MODE_INI));
    edit.SendMessage(ODChangeThemeMsg(), 0, 0);
    // The old colour is the fallback, so a skin without this entry would return it and fail the
    // next check, instead of letting the test pass without any change of theme.
    const COLORREF skinSel = ODCtrlGetThemeColor("ODEdit", "SelBkgndColor", systemSel);
    EXPECT_NE(skinSel, systemSel);
    EXPECT_EQ(edit.GetSelBkgndColor(), skinSel);
    EXPECT_EQ(edit.Border().GetColor(0), RGB(1, 2, 3));
    ODCtrlExit();
}

TEST_F(EditPaintTest, TheTransparentModeShowsTheParentBehindTheText)
{
    m_parent.DestroyWindow();
    HBRUSH face = ::CreateSolidBrush(RGB(255, 0, 0));
    ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0, nullptr, face), "", WS_POPUP | WS_VISIBLE, 0, 0, 240,
                                  60, nullptr, nullptr));
    {
        CODEdit edit;
        Make(edit);
        edit.SetText("透明");
        edit.SetBkMode(CODEdit::BK_PARENT);
        ::RedrawWindow(m_parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        RECT client{};
        edit.GetClientRect(&client);
        CCanvas canvas(client.right, client.bottom);
        Paint(edit, canvas);
        const RECT area = edit.GetTextArea();
        // The pixel lies in the lower right corner of the text area, clear of the two short
        // characters, so only the background can show there. It must be the parent's red.
        EXPECT_EQ(canvas.At(area.right - 3, area.bottom - 3), RGB(255, 0, 0));
    }
    m_parent.DestroyWindow();
    ::DeleteObject(face);
}

// ---- The combo box's field --------------------------------------------------------------------

TEST_F(EditTest, TheComboBoxFieldIsTheLibrarysEdit)
{
    CODComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, RECT{20, 60, 160, 82}, &m_parent, 51));
    CODEdit* field = combo.GetEditWnd();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(ODHasWindowProp(field->GetSafeHwnd(), "ODEdit", OD_TYPE_EDIT));
    combo.AddString("东家");
    combo.SetCurSel(0);
    EXPECT_EQ(field->GetText(), "东家");
    EXPECT_STREQ(static_cast<const char*>(combo.GetText()), "东家");
    // The focus goes to the field itself, since typed text goes to the focused window. The x lands
    // behind the chosen text, so choosing an item leaves the caret at the end, and the combo box
    // reports the typed text as its own.
    field->SetFocus();
    Pump();
    Type("x");
    EXPECT_EQ(field->GetText(), "东家x");
    EXPECT_STREQ(static_cast<const char*>(combo.GetText()), "东家x");
}

}  // namespace
