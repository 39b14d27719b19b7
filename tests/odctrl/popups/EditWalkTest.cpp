// The edit walked by a person's hand with its context menu as the library's popup-menu window:
// every gesture of the edit's tables (clicks, double click, drags, the editing keys with and
// without Shift and Ctrl, typing, the clipboard keys, the menu opened by a right click, passed
// over and cancelled, or used) in one table through the host's real input.

#include "odctrl/popups/ODEditPopups.h"

#include "host/afx/WinApp.h"
#include "host/gdi/text.h"
#include "host/kernel/globalmem.h"
#include "host/user/cursor.h"
#include "odctrl/controls/ODEdit.h"
#include "odctrl/popups/ODMenuWnd.h"
#include "tests/odctrl/core/InputWalk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Drives one edit through a long table of gestures and, after each, compares its text, caret,
// selection, change notices, focus, mouse capture and, where asked, the clipboard. The rows share
// the same edit with no reset between them, so a row starts from the text, caret, focus and
// clipboard that the row before left; adding or moving one changes what later rows must expect.
// Points on the edit and the menu are functions evaluated while a gesture runs, and waits move a
// manual clock, which separates two clicks from a double click.
constexpr int kEditId = 31;

// Stands in as the edit's parent because an edit reports changes to its parent: WM_COMMAND carries
// the control id in the low word of wParam and the notice code in the high word. The second edit
// has the id kEditId + 1, so its notices are not counted.
class CChangeCounter : public CWnd {
public:
    // Set back to 0 before each table row, so it holds the notices of that row alone.
    int changes = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && LOWORD(wParam) == kEditId && HIWORD(wParam) == EN_CHANGE)
            ++changes;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Gives an empty string both when the clipboard cannot be opened and when it holds no CF_TEXT, so
// a row that expects text fails in either case.
std::string ClipboardText(HWND owner)
{
    std::string text;
    if (!::OpenClipboard(owner))
        return text;
    HANDLE block = ::GetClipboardData(CF_TEXT);
    if (const char* data = block != nullptr ? static_cast<const char*>(::GlobalLock(block)) : nullptr) {
        // The block still belongs to the clipboard: the text is copied out while it is locked, and
        // the block is unlocked but not freed.
        text = data;
        ::GlobalUnlock(block);
    }
    ::CloseClipboard();
    return text;
}

// The edit's context menu while it is shown, else null.
CODMenuWnd* ShownMenu()
{
    // The menu is looked up by its window title rather than by focus, so a menu left open without
    // the focus is found too. A window of that title which is not a CODMenuWnd gives null through
    // the cast.
    HWND wnd = ::FindWindow(nullptr, "ODMenu");
    if (wnd == nullptr || !::IsWindowVisible(wnd))
        return nullptr;
    return dynamic_cast<CODMenuWnd*>(CWnd::FromHandlePermanent(wnd));
}

// The middle of a row of the shown menu on the screen, asked when the act runs.
std::function<POINT()> MenuRow(int row)
{
    // The table is built before any menu is open, so the row is captured and the menu looked up
    // later. With no menu shown the point is -100, -100, and the failure shows up in the row's
    // checks instead of as a null pointer.
    return [row] {
        CODMenuWnd* menu = ShownMenu();
        if (menu == nullptr)
            return POINT{-100, -100};
        const RECT r = menu->GetRowRect(row, 0);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        menu->ClientToScreen(&p);
        return p;
    };
}

void UseTestFont(CODEdit& edit)
{
    // Starts from the edit's present font and swaps the face name alone, so the height and the
    // other font settings stay as they were.
    LOGFONT font = edit.GetLogFont();
    std::strcpy(font.lfFaceName, TEST_FONT_FACE);
    edit.SetFont(font, TRUE);
}

TEST(EditWalk, EveryGestureWithRealInput)
{
    ODUseSkinnedEditPopups();
    CManualClock clock;
    CChangeCounter parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr,
                                nullptr));
    InputAppActive(TRUE);
    {
        // The inner scope ends the edits before the parent window is destroyed.
        CODEdit edit, other;
        ASSERT_TRUE(edit.Create(nullptr, nullptr, WS_BORDER, RECT{10, 10, 210, 34}, &parent, kEditId));
        ASSERT_TRUE(other.Create(nullptr, nullptr, WS_BORDER, RECT{220, 10, 310, 34}, &parent, kEditId + 1));
        UseTestFont(edit);
        UseTestFont(other);
        // With the test font every byte is 8 pixels wide: a two-byte character 16.
        edit.SetText("ab东风cd");
        other.SetText("other");
        // The screen point dx pixels right of byte i's left edge, halfway down the edit.
        auto at = [&edit](int i, int dx) {
            // Evaluated when the act runs, since the scroll offset may have changed by then.
            // Example: at(2, 4) is 8 * 2 + 4 = 20 pixels from the start of the text, 4 pixels into
            // the 16-pixel 东 and so in its left half, which puts the caret before it at 2.
            return [&edit, i, dx] {
                const RECT area = edit.GetTextArea();
                POINT p{area.left + edit.GetLeftMargin() + 8 * i + dx - edit.GetScrollOffset(),
                        (area.top + area.bottom) / 2};
                edit.ClientToScreen(&p);
                return p;
            };
        };
        // Away from where the menu opens, down and right of the right-click point.
        const POINT onOther{260, 22}, onParent{300, 190};
        // One millisecond more than the double-click time: a press after this wait starts a new
        // click even at the same point.
        const int far = int(::GetDoubleClickTime()) + 1;
        // The wait stands between the move and the press, so a click never joins with the last
        // press of an earlier row. Rows that test the double-click time spell out their acts
        // instead of using this.
        auto click = [far](std::function<POINT()> where) {
            return std::vector<WalkAct>{MoveTo(std::move(where)), Wait(far), Press(), Release()};
        };
        auto rightClick = [far](std::function<POINT()> where) {
            return std::vector<WalkAct>{MoveTo(std::move(where)), Wait(far), Act(WalkAct::RDOWN), Act(WalkAct::RUP)};
        };
        // Strings gestures made by the helpers above and loose acts into one list, kept in the
        // order given.
        auto join = [](std::vector<std::vector<WalkAct>> parts) {
            std::vector<WalkAct> all;
            for (auto& part : parts)
                all.insert(all.end(), part.begin(), part.end());
            return all;
        };
        // The values index the holders array below, so the two must keep the same order.
        enum Holder { NOBODY, EDIT, OTHER, PARENT, MENU };
        struct Row {
            const char* gesture;
            std::vector<WalkAct> acts;
            std::string text;
            // Positions are byte offsets, and selStart is the lower end of the selection.
            // selLength is the caret minus the anchor, so it is negative when the selection was
            // made backwards: a drag from 6 to the start gives caret 0, start 0 and length -6.
            int caret, selStart, selLength;  // selStart -1: no selection
            int changes;                     // EN_CHANGE notices the row sent
            // The capture is expected at the edit just in the row that ends with the button still
            // held down in a drag; the next row releases it.
            Holder focus, capture;
            const char* clipboard;           // null: not looked at
        };
        // Byte offsets: a 0, b 1, 东 2, 风 4, c 6, d 7, end 8. A step over a Chinese character moves
        // the caret by two.
        const std::string all = "ab东风cd";
        // The rows follow on from one another. "Home, Left at the start, Down, Up" goes 0, 0, 1,
        // 2, 1, because Down and Up step as Right and Left do; the Ctrl row after it goes on from
        // 1 to 2, 4 and back to 2. Ctrl+V at the end doubles the 8 bytes to 16 and Ctrl+Z returns
        // to 8. The menu's Paste row needs the text that the Cut row before it put on the
        // clipboard. A click on the separator leaves the menu open, so that row needs its Escape
        // to give the focus back to the edit.
        const Row rows[] = {
            {"click in the middle of 东", click(at(2, 4)), all, 2, -1, 0, 0, EDIT, NOBODY, nullptr},
            {"a click on c within the double-click time", {MoveTo(at(6, 1)), Wait(100), Press(), Release()}, all, 6,
             -1, 0, 0, EDIT, NOBODY, nullptr},
            {"a double click on 风", {MoveTo(at(4, 3)), Wait(far), Press(), Release(), Press(), Release()}, all, 8, 0, 8,
             0, EDIT, NOBODY, nullptr},
            {"a click far apart after it", {Wait(far), Press(), Release()}, all, 4, -1, 0, 0, EDIT, NOBODY, nullptr},
            {"press on a and drag to after 风", {MoveTo(at(0, 1)), Wait(far), Press(), MoveTo(at(6, 1))}, all, 6, 0, 6,
             0, EDIT, EDIT, nullptr},
            {"release", {Release()}, all, 6, 0, 6, 0, EDIT, NOBODY, nullptr},
            {"drag from c out past the edit's left side", {MoveTo(at(6, 1)), Wait(far), Press(), MoveTo(POINT{2, 22}),
                                                           Release()},
             all, 0, 0, -6, 0, EDIT, NOBODY, nullptr},
            {"Right clears the selection and steps on", {Key(VK_RIGHT)}, all, 1, -1, 0, 0, EDIT, NOBODY, nullptr},
            {"Shift+Right twice, over b and 东", {ShiftKey(VK_RIGHT), ShiftKey(VK_RIGHT)}, all, 4, 1, 3, 0, EDIT, NOBODY,
             nullptr},
            {"Shift+Left back over 东", {ShiftKey(VK_LEFT)}, all, 2, 1, 1, 0, EDIT, NOBODY, nullptr},
            {"Shift+Left twice, past the anchor", {ShiftKey(VK_LEFT), ShiftKey(VK_LEFT)}, all, 0, 0, -1, 0, EDIT, NOBODY,
             nullptr},
            {"End", {Key(VK_END)}, all, 8, -1, 0, 0, EDIT, NOBODY, nullptr},
            {"Shift+Home", {ShiftKey(VK_HOME)}, all, 0, 0, -8, 0, EDIT, NOBODY, nullptr},
            {"Shift+End back to the anchor", {ShiftKey(VK_END)}, all, 8, -1, 0, 0, EDIT, NOBODY, nullptr},
            {"Home, Left at the start, Down, Up", {Key(VK_HOME), Key(VK_LEFT), Key(VK_DOWN), Key(VK_DOWN), Key(VK_UP)},
             all, 1, -1, 0, 0, EDIT, NOBODY, nullptr},
            {"Ctrl+Right and Ctrl+Left step as the plain arrows", {CtrlKey(VK_RIGHT), CtrlKey(VK_RIGHT), CtrlKey(VK_LEFT)},
             all, 2, -1, 0, 0, EDIT, NOBODY, nullptr},
            {"Right at the end", {Key(VK_END), Key(VK_RIGHT)}, all, 8, -1, 0, 0, EDIT, NOBODY, nullptr},
            {"Ctrl+A", {CtrlKey('A')}, all, 8, 0, 8, 0, EDIT, NOBODY, nullptr},
            {"Ctrl+C", {CtrlKey('C')}, all, 8, 0, 8, 0, EDIT, NOBODY, "ab东风cd"},
            {"End, then Ctrl+V", {Key(VK_END), CtrlKey('V')}, all + all, 16, -1, 0, 1, EDIT, NOBODY, nullptr},
            {"Ctrl+Z", {CtrlKey('Z')}, all, 8, -1, 0, 1, EDIT, NOBODY, nullptr},
            {"Shift+Left twice, then Ctrl+X", {ShiftKey(VK_LEFT), ShiftKey(VK_LEFT), CtrlKey('X')}, "ab东风", 6, -1, 0, 1,
             EDIT, NOBODY, "cd"},
            {"Ctrl+Z brings the cut back", {CtrlKey('Z')}, all, 6, -1, 0, 1, EDIT, NOBODY, nullptr},
            {"typed x", {Type("x")}, "ab东风xcd", 7, -1, 0, 1, EDIT, NOBODY, nullptr},
            {"typed text 东", {Type("东")}, "ab东风x东cd", 9, -1, 0, 1, EDIT, NOBODY, nullptr},
            {"Enter, Escape and Tab type nothing", {Key(VK_RETURN), Key(VK_ESCAPE), Key(VK_TAB)}, "ab东风x东cd", 9, -1,
             0, 0, EDIT, NOBODY, nullptr},
            {"Backspace takes 东 whole", {Key(VK_BACK)}, "ab东风xcd", 7, -1, 0, 1, EDIT, NOBODY, nullptr},
            {"Delete takes c", {Key(VK_DELETE)}, "ab东风xd", 7, -1, 0, 1, EDIT, NOBODY, nullptr},
            {"Shift+Home, then Shift+Delete cuts", {ShiftKey(VK_HOME), ShiftKey(VK_DELETE)}, "d", 0, -1, 0, 1, EDIT,
             NOBODY, "ab东风x"},
            {"Shift+Insert pastes", {ShiftKey(VK_INSERT)}, "ab东风xd", 7, -1, 0, 1, EDIT, NOBODY, nullptr},
            {"Ctrl+A, then Ctrl+Insert copies", {CtrlKey('A'), CtrlKey(VK_INSERT)}, "ab东风xd", 8, 0, 8, 0, EDIT, NOBODY,
             "ab东风xd"},
            {"Ctrl+B types nothing", {CtrlKey('B')}, "ab东风xd", 8, 0, 8, 0, EDIT, NOBODY, nullptr},
            {"a right click on the text opens the menu; the selection stays", rightClick(at(2, 4)), "ab东风xd", 8, 0, 8,
             0, MENU, NOBODY, nullptr},
            {"over the rows, then Escape", {MoveTo(MenuRow(0)), MoveTo(MenuRow(1)), MoveTo(MenuRow(3)), Key(VK_ESCAPE)},
             "ab东风xd", 8, 0, 8, 0, EDIT, NOBODY, nullptr},
            {"a right click, over the rows, a click on the parent outside: the parent takes the focus",
             join({rightClick(at(2, 4)), {MoveTo(MenuRow(0)), MoveTo(MenuRow(3))}, click([onParent] { return onParent; })}),
             "ab东风xd", 8, 0, 8, 0, PARENT, NOBODY, nullptr},
            {"a right click, over the rows, a click on the other edit",
             join({rightClick(at(2, 4)), {MoveTo(MenuRow(0)), MoveTo(MenuRow(3))}, click([onOther] { return onOther; })}),
             "ab东风xd", 8, 0, 8, 0, OTHER, NOBODY, nullptr},
            {"back in the edit: a click, a right click, Select all", join({click(at(1, 1)), rightClick(at(2, 4)),
                                                                          click(MenuRow(5))}),
             "ab东风xd", 8, 0, 8, 0, EDIT, NOBODY, nullptr},
            {"a right click, Cut", join({rightClick(at(2, 4)), click(MenuRow(0))}), "", 0, -1, 0, 1, EDIT, NOBODY,
             "ab东风xd"},
            {"a right click, Paste", join({rightClick(at(0, 1)), click(MenuRow(2))}), "ab东风xd", 8, -1, 0, 1, EDIT, NOBODY,
             nullptr},
            {"a right click, Down twice and Enter: Copy of a selection made by Shift+Left",
             join({{ShiftKey(VK_LEFT)}, rightClick(at(2, 4)), {Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN)}}), "ab东风xd", 7,
             7, -1, 0, EDIT, NOBODY, "d"},
            {"a right click, Delete", join({rightClick(at(2, 4)), click(MenuRow(3))}), "ab东风x", 7, -1, 0, 1, EDIT,
             NOBODY, nullptr},
            {"a right click, a click on the separator, then Escape",
             join({rightClick(at(2, 4)), click(MenuRow(4)), {Key(VK_ESCAPE)}}), "ab东风x", 7, -1, 0, 0, EDIT, NOBODY,
             nullptr},
        };
        // The entry for MENU is null because the menu window exists just while it is open; its
        // focus is compared in a branch of its own below.
        const HWND holders[] = {nullptr, edit.GetSafeHwnd(), other.GetSafeHwnd(), parent.GetSafeHwnd(), nullptr};
        // Gives the edit the focus and a known caret before the first row. Nothing is checked
        // here.
        Perform(clock, click(at(0, 1)));
        for (const Row& row : rows) {
            SCOPED_TRACE(row.gesture);
            parent.changes = 0;
            Perform(clock, row.acts);
            EXPECT_EQ(edit.GetText(), row.text);
            EXPECT_EQ(edit.GetCaretPos(), row.caret);
            // What GetSel leaves in start without a selection is not relied on: HasSel decides,
            // and no selection counts as -1 to match the table.
            int start = -1, end = -1;
            edit.GetSel(start, end);
            EXPECT_EQ(edit.HasSel() ? start : -1, row.selStart);
            if (row.selStart >= 0) {
                EXPECT_EQ(edit.GetSelLength(), row.selLength);
            }
            EXPECT_EQ(parent.changes, row.changes);
            CODMenuWnd* menu = ShownMenu();
            if (row.focus == MENU) {
                // Stops the walk here, as the next line needs the menu and the following rows act
                // on it.
                ASSERT_NE(menu, nullptr);
                EXPECT_EQ(::GetFocus(), menu->GetSafeHwnd());
            } else {
                EXPECT_EQ(menu, nullptr);
                EXPECT_EQ(::GetFocus(), holders[row.focus]);
            }
            EXPECT_EQ(::GetCapture(), holders[row.capture]);
            if (row.clipboard != nullptr) {
                EXPECT_EQ(ClipboardText(edit.GetSafeHwnd()), row.clipboard);
            }
        }
    }
    parent.DestroyWindow();
    // Delivers what the destruction left in the queue, so that no message reaches a later test.
    WalkPump();
}

}  // namespace
