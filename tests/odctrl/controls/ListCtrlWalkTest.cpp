// The list control as a user meets it: every gesture of its tables walked with real input on a
// manual clock. The selection by clicks (alone, with Ctrl, Shift or both, far apart and within the
// double-click time, on rows, below them and outside the list, right clicks) and by keys (with and
// without Ctrl and Shift, the wheel between them); the in-place editor opened by a slow second
// click and by a typed letter, committed by Enter, by a click elsewhere and by the wheel, and
// cancelled by Escape after the pointer crossed the rows; the header's dividers, titles and
// column chooser. Each step names the gesture and what the user then has: the selection, the
// focus row, the top row, the notices the parent got, the editor, the focus and the capture.

#include "tests/odctrl/controls/ListFixture.h"

#include "odctrl/controls/ODListDragBox.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// ClickPoint and DragInList put this wait before their press. After 800 ms a press on the same
// spot starts a new single click; after kNear's 150 ms it completes a double click. Key presses
// and the wheel leave the clock alone, so the wait is counted from the last gesture that advanced
// it.
constexpr DWORD kFar = 800;   // past the double-click time (500 ms)
constexpr DWORD kNear = 150;  // within it

// "code:row" of a notice, the code without its minus sign.
std::string N(int code, int row)
{
    return std::to_string(-code) + ":" + std::to_string(row);
}

// Both ends are included: Range(3, 7) is 3, 4, 5, 6, 7. A start beyond the end gives an empty
// list.
std::vector<int> Range(int from, int to)
{
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        out.push_back(i);
    return out;
}

// One line of a walk, filled by position, so the order of the fields is part of every table below.
// An optional left as std::nullopt is not checked, while {{}} is a value and demands an empty
// selection or no notices at all.
struct Step {
    const char* gesture;
    std::function<void()> act;
    // In the order GetSelectedItems gives them, which the tables expect to be ascending, with the
    // top row (-1) ahead of row 0.
    std::optional<std::vector<int>> selected;
    std::optional<int> focus;
    // The first position shown below the header; it stays 0 when the focus goes to the extra top
    // row.
    std::optional<int> top;
    std::optional<std::vector<std::string>> notices;
    // Compared after every step, so a step that leaves an editor open has to say true here even
    // when it only types into it.
    bool editor = false;                // an editor is open afterwards (and has the keyboard)
    // Runs last, after the common checks, and so may look at cells, widths or the sort without
    // disturbing them.
    std::function<void()> also = nullptr;  // further answers of the step
    // False skips the focus check altogether; a step that cares where the keyboard went instead
    // asks in its own further answers.
    bool listFocused = true;               // the list (or its editor) has the keyboard afterwards
};

// Holds one parent window and one list at a time. Helpers such as ClickRow or KeyPress do nothing
// when called: they return a function for a Step. The whole table is built before its first step
// runs, so a point worked out at once would be stale after the first scroll, resize or reorder.
// The returned functions therefore look up rectangles when they run, and capture their arguments
// by value because the helper has returned by then.
class ListCtrlWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skin settings belong to the class and not to one list, so what an earlier test set would
        // otherwise reach the lists made here.
        CODListCtrl::ResetClassSkin();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 420, 320, nullptr,
                                      nullptr));
    }
    void TearDown() override
    {
        // Destroying the parent destroys the child windows with it, so the list's window is gone
        // before its object is deleted. A test that made no list deletes a null pointer, which
        // does nothing.
        m_parent.DestroyWindow();
        delete m_list;
    }
    // A new list of rows "row n" and "n * 10" under two shown columns (120 and 80 wide), 300 x 300
    // at the parent's origin, which is the screen's.
    void MakeWalk(DWORD style, int rows)
    {
        // Puts the double-click time between the last press of the previous walk and the first of
        // this one, which may land on the same pixel.
        m_clock.Advance(kFar);
        if (m_list != nullptr)
            m_list->DestroyWindow();
        // The fixture owns the list. Its window goes first, while the object that handles its
        // messages still exists.
        delete m_list;
        m_list = new CODListCtrl;
        ASSERT_TRUE(m_list->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 300}, &m_parent, 9, style));
        m_list->InsertColumn(0, "Name", 120);
        m_list->InsertColumn(1, "Score", 80, HDF_RIGHT);
        for (int i = 0; i < rows; ++i) {
            m_list->InsertItem(("row " + std::to_string(i)).c_str());
            m_list->SetItemText(i, 1, std::to_string(i * 10).c_str());
        }
        // The first step may already be a key press or be checked for the focus, so the list needs
        // the keyboard before the walk begins.
        m_list->SetFocus();
        ListPump();
        // Measured after the pump, when the list has its columns and rows; the expectations about
        // paging are written in terms of this count.
        m_page = m_list->CountPageRows(TRUE, 0);
    }
    // A point 20 pixels into the cell at a header position and half way down the row, in the
    // list's client area. Position -1 is the extra top row. The row must be scrolled into view, or
    // the click made from this point misses it.
    POINT RowPoint(int pos, int headerPos = 0)
    {
        RECT rc{};
        EXPECT_TRUE(m_list->GetRowRect(pos, headerPos, &rc));
        return POINT{rc.left + 20, (rc.top + rc.bottom) / 2};
    }
    // Presses or releases the modifiers as real keys. With the list focused each press is a key
    // down of its own, which is why the tables show one 2059 notice for Ctrl or Shift ahead of
    // what the click or key itself brings.
    void Mods(UINT mods, bool down)
    {
        if (mods & MK_CONTROL)
            InputKey(VK_CONTROL, down ? TRUE : FALSE);
        if (mods & MK_SHIFT)
            InputKey(VK_SHIFT, down ? TRUE : FALSE);
    }
    // Pumps before the modifiers are released, so that the list handles the key while Ctrl or
    // Shift still counts as held. Released earlier, Shift+Down could be taken for a plain Down.
    void Key(UINT vk, UINT mods)
    {
        Mods(mods, true);
        InputKey(vk, TRUE);
        InputKey(vk, FALSE);
        ListPump();
        Mods(mods, false);
        ListPump();
    }
    std::vector<int> Selected()
    {
        // Room for 256 rows, well above the 40 of the largest walk; the vector is then cut to the
        // number the model reported.
        std::vector<int> out(256);
        out.resize(size_t(std::min(256, m_list->Model().GetSelectedItems(out.data(), 256))));
        return out;
    }
    // A whole click with its modifiers around it. The wait passes before the press, so it is the
    // time since the previous press as the double-click test sees it. Press and release are pumped
    // apart, so the list finishes handling one before the other arrives.
    void ClickPoint(POINT client, UINT mods, DWORD wait, UINT button = VK_LBUTTON)
    {
        POINT screen = client;
        m_list->ClientToScreen(&screen);
        Mods(mods, true);
        ListPump();
        m_clock.Advance(wait);
        InputMouseMove(screen.x, screen.y);
        InputMouseButton(button, TRUE);
        ListPump();
        InputMouseButton(button, FALSE);
        ListPump();
        // Released after the button and pumped again, so the next step starts with no modifier
        // held.
        Mods(mods, false);
        ListPump();
    }
    std::function<void()> ClickRow(int pos, UINT mods = 0, DWORD wait = kFar, int headerPos = 0)
    {
        return [=, this] { ClickPoint(RowPoint(pos, headerPos), mods, wait); };
    }
    std::function<void()> RightClickRow(int pos)
    {
        return [=, this] { ClickPoint(RowPoint(pos), 0, kFar, VK_RBUTTON); };
    }
    std::function<void()> ClickBelowRows()
    {
        return [=, this] {
            // Eight pixels above the bottom of the item area. It is below the rows just when the
            // list has few enough to leave that strip empty, as the six of the single selection
            // walk do.
            RECT area = m_list->GetItemArea();
            ClickPoint(POINT{40, area.bottom - 8}, 0, kFar);
        };
    }
    std::function<void()> ClickOutside()
    {
        return [=, this] {
            m_clock.Advance(kFar);
            // Screen coordinates, usable as they are because the parent sits at the screen's
            // origin. The list ends at x 300 and the chooser at y 200, so this point belongs to
            // the parent itself.
            InputMouseMove(360, 300);  // on the parent, below the chooser
            InputMouseButton(VK_LBUTTON, TRUE);
            ListPump();
            InputMouseButton(VK_LBUTTON, FALSE);
            ListPump();
        };
    }
    // The lowest pixels of the list's own vertical bar: its down arrow.
    std::function<void()> ClickDownArrow()
    {
        return [this] {
            RECT win{};
            m_list->GetWindowRect(&win);
            // Makes this press a single click, however recently the mouse was last used.
            m_clock.Advance(kFar);
            InputMouseMove(win.right - 4, win.bottom - 4);
            InputMouseButton(VK_LBUTTON, TRUE);
            ListPump();
            InputMouseButton(VK_LBUTTON, FALSE);
            ListPump();
        };
    }
    std::function<void()> KeyPress(UINT vk, UINT mods = 0)
    {
        return [=, this] { Key(vk, mods); };
    }
    // A letter key as the keyboard gives it: its key down, its character, its key up.
    std::function<void()> LetterKey(UINT vk, const char* text)
    {
        return [=] {
            InputKey(vk, TRUE);
            InputText(text);
            InputKey(vk, FALSE);
            ListPump();
        };
    }
    // Turns the wheel towards the user, which scrolls down; the tables expect three rows a notch.
    // The pointer is not moved first, so it is wherever the last mouse gesture left it.
    std::function<void()> Wheel(int notches)
    {
        return [=, this] {
            for (int i = 0; i < notches; ++i) {
                InputMouseWheel(-WHEEL_DELTA);
                ListPump();
            }
        };
    }
    std::function<void()> Type(const char* text)
    {
        return [=, this] {
            InputText(text);
            ListPump();
        };
    }
    // Moves with no button down, over rows that must be in view. The table uses it to show that
    // hovering leaves the open editor, the selection and the focus row as they were.
    std::function<void()> CrossRows(int from, int to)
    {
        return [=, this] {
            for (int pos = from; pos <= to; ++pos) {
                POINT p = RowPoint(pos);
                m_list->ClientToScreen(&p);
                InputMouseMove(p.x, p.y);
                ListPump();
            }
        };
    }
    // Presses at a point of the list, moves there in three steps and lets go.
    void DragInList(POINT from, POINT to, DWORD wait = kFar)
    {
        m_list->ClientToScreen(&from);
        m_list->ClientToScreen(&to);
        m_clock.Advance(wait);
        InputMouseMove(from.x, from.y);
        InputMouseButton(VK_LBUTTON, TRUE);
        ListPump();
        for (int step = 1; step <= 3; ++step) {
            // Whole-number thirds that end exactly on the target: a drag by 40 passes 13 and 26
            // and stops at 40. The intermediate moves let the header see a drag under way and not
            // one jump.
            InputMouseMove(from.x + (to.x - from.x) * step / 3, from.y + (to.y - from.y) * step / 3);
            ListPump();
        }
        InputMouseButton(VK_LBUTTON, FALSE);
        ListPump();
    }
    // Half way down the header, converted from the screen to the list's client area because the
    // click and drag helpers take points there.
    int HeaderY()
    {
        RECT head{};
        m_list->GetHeaderCtrl()->GetWindowRect(&head);
        m_list->ScreenToClient(&head);
        return (head.top + head.bottom) / 2;
    }
    // The right edge of the column shown at a header position, in the list's client area.
    int DividerX(int headerPos)
    {
        RECT item{};
        // OrderToIndex turns a place from the left into a column number. Once the titles stand as
        // {1, 0}, header position 0 is column 1. The last pixel inside the column, right - 1, is
        // where its divider is grabbed.
        m_list->GetHeaderCtrl()->GetItemRect(m_list->GetHeaderCtrl()->OrderToIndex(headerPos), &item);
        return item.right - 1;
    }
    int TitleX(int headerPos)
    {
        RECT item{};
        m_list->GetHeaderCtrl()->GetItemRect(m_list->GetHeaderCtrl()->OrderToIndex(headerPos), &item);
        return (item.left + item.right) / 2;
    }
    // Moves the divider by so many pixels, negative to the left. The width changes by the same
    // amount: a column of 120 dragged by 40 becomes 160, since the drag is measured from where the
    // divider was grabbed.
    std::function<void()> DragDivider(int headerPos, int by)
    {
        return [=, this] { DragInList(POINT{DividerX(headerPos), HeaderY()}, POINT{DividerX(headerPos) + by, HeaderY()}); };
    }
    std::function<void()> ClickTitle(int headerPos, DWORD wait)
    {
        return [=, this] { ClickPoint(POINT{TitleX(headerPos), HeaderY()}, 0, wait); };
    }
    std::function<void()> DoubleClickDivider(int headerPos)
    {
        return [=, this] {
            // Two clicks 150 ms apart, with 800 ms before the first, so that the pair cannot join
            // up with an earlier click on the same divider. The position is read again for the
            // second click.
            ClickPoint(POINT{DividerX(headerPos), HeaderY()}, 0, kFar);
            ClickPoint(POINT{DividerX(headerPos), HeaderY()}, 0, kNear);
        };
    }
    // Drags the title at a header position onto the title at another, letting go a few pixels
    // right of its left edge (before it) or left of its right edge (after it).
    std::function<void()> DragTitle(int headerPos, int ontoPos, bool after)
    {
        return [=, this] {
            RECT onto{};
            m_list->GetHeaderCtrl()->GetItemRect(m_list->GetHeaderCtrl()->OrderToIndex(ontoPos), &onto);
            // Four pixels inside the edge puts the drop clearly in one half of the title, and the
            // half decides between before and after.
            const int x = after ? onto.right - 4 : onto.left + 4;
            DragInList(POINT{TitleX(headerPos), HeaderY()}, POINT{x, HeaderY()});
        };
    }
    std::function<void()> DragTitleToChooser(int headerPos)
    {
        return [=, this] {
            // Inside the chooser, which spans x 310 to 410 and y 0 to 200 of the parent. The point
            // is turned into the list's client area because DragInList turns it back to the
            // screen.
            POINT over{360, 60};
            m_parent.ClientToScreen(&over);
            m_list->ScreenToClient(&over);
            DragInList(POINT{TitleX(headerPos), HeaderY()}, over);
        };
    }
    // Takes the chooser's row by a point 10 pixels in and drops it on the header at toX, an x in
    // the list's client area. The row must be visible in the chooser.
    std::function<void()> DragChooserRow(int row, int toX)
    {
        return [=, this] {
            RECT r{};
            m_box.GetItemRect(row, &r);
            POINT from{r.left + 10, (r.top + r.bottom) / 2};
            m_box.ClientToScreen(&from);
            m_list->ScreenToClient(&from);
            DragInList(from, POINT{toX, HeaderY()});
        };
    }
    // Saves what the parent shows now (TORVA_PNG_DIR).
    void Shot(const char* name)
    {
        ::RedrawWindow(m_parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        // As large as the parent, so the copy holds list and chooser together. The redraw before
        // it paints at once, children included, so the copy shows the state after the last step
        // and not an older picture.
        CCanvas canvas(420, 320);
        HDC window = ::GetDC(m_parent.GetSafeHwnd());
        ::BitBlt(canvas.Dc(), 0, 0, 420, 320, window, 0, 0, SRCCOPY);
        ::ReleaseDC(m_parent.GetSafeHwnd(), window);
        EXPECT_TRUE(canvas.Save(name));
    }
    // The notices in the order the parent received them since Walk last cleared them, in the form
    // N() gives.
    std::vector<std::string> Notices() const
    {
        std::vector<std::string> out;
        for (const CListNotice& n : m_parent.notices)
            out.push_back(N(n.code, n.row));
        return out;
    }
    std::vector<std::string> ChooserRows()
    {
        std::vector<std::string> out;
        for (int i = 0; i < m_box.GetCount(); ++i) {
            CString text;
            m_box.GetText(i, text);
            out.emplace_back(static_cast<LPCTSTR>(text));
        }
        return out;
    }
    // Runs the steps in order on one list, each starting from what the one before left behind. The
    // checks are EXPECTs, so a wrong step does not stop the walk, but its wrong state may make
    // later steps fail as well: read the first failure first.
    void Walk(const char* name, const std::vector<Step>& steps)
    {
        for (const Step& s : steps) {
            // Names the walk and the gesture in a failure, since all steps fail on the same few
            // lines.
            SCOPED_TRACE(std::string(name) + ": " + s.gesture);
            // Cleared before the gesture, so a step answers for its own notices alone.
            m_parent.notices.clear();
            s.act();
            if (s.selected) {
                EXPECT_EQ(Selected(), *s.selected);
            }
            if (s.focus) {
                EXPECT_EQ(m_list->GetFocusRow(), *s.focus);
            }
            if (s.top) {
                EXPECT_EQ(m_list->GetTopPosition(), *s.top);
            }
            if (s.notices) {
                EXPECT_EQ(Notices(), *s.notices);
            }
            const HWND editor = m_list->GetEditWnd();
            EXPECT_EQ(editor != nullptr, s.editor);
            if (s.listFocused) {
                // With an editor open the keyboard belongs to the editor's window, otherwise to
                // the list. If an expected editor is missing, the focus is compared with the list
                // and the editor check above reports the absence.
                EXPECT_EQ(::GetFocus(), s.editor && editor != nullptr ? editor : m_list->GetSafeHwnd());
            }
            // By now the button is up, so a capture still held would mean that a click or drag had
            // not ended.
            EXPECT_EQ(::GetCapture(), nullptr);
            if (s.also)
                s.also();
        }
    }

    // Time passes for the list by the Advance calls of the helpers, so whether two clicks make a
    // double click does not depend on how fast the test runs.
    CManualClock m_clock;
    CListParent m_parent;
    // Owned here: replaced by MakeWalk and deleted in TearDown.
    CODListCtrl* m_list = nullptr;
    CODListDragBox m_box;
    int m_page = 0;
};

TEST_F(ListCtrlWalk, EveryGestureOfTheTables)
{
    // ---- Selection, many rows ----
    MakeWalk(0, 40);
    // Rows per page depend on the row height, so paging is expected in terms of P. With P = 14,
    // End shows rows 26 to 39 (top 40 - P), and Page Down from row 13 goes to row 27 with top row
    // 14.
    const int P = m_page;
    // The early steps walk down the rows and expect the top row to stay 0; a shorter page would
    // scroll under them.
    ASSERT_GE(P, 12);
    // In these tables 2051 and 2052 come as a pair for a row whose selection changes. Shift+click
    // on 7 with only 5 selected brings pairs for 3, 4, 6 and 7 and none for 5. The range starts at
    // 3 because the Ctrl+click before it set the start there, although it deselected that row. A
    // double click brings 2050 in place of 2049 and leaves the selection alone, even with Ctrl.
    // Ctrl with a movement key moves the focus and the start of the next range: after Ctrl+Home,
    // Shift+Down selects 0 and 1.
    Walk("selection",
         {
             {"a click on a row", ClickRow(2), {{2}}, 2, 0, {{N(-2051, 2), N(-2052, 2), N(-2049, 2)}}},
             {"a click on another row soon after", ClickRow(5, 0, kNear), {{5}}, 5, 0,
              {{N(-2051, 5), N(-2052, 5), N(-2051, 2), N(-2052, 2), N(-2049, 5)}}},
             {"a Ctrl+click on a third row", ClickRow(3, MK_CONTROL), {{3, 5}}, 3, 0,
              {{N(-2059, 5), N(-2051, 3), N(-2052, 3), N(-2049, 3)}}},
             {"a second Ctrl+click on it within the double-click time", ClickRow(3, MK_CONTROL, kNear), {{3, 5}}, 3,
              0, {{N(-2059, 3), N(-2050, 3)}}},
             {"a Ctrl+click on it far apart", ClickRow(3, MK_CONTROL), {{5}}, 3, 0,
              {{N(-2059, 3), N(-2051, 3), N(-2052, 3), N(-2049, 3)}}},
             {"a Shift+click below it", ClickRow(7, MK_SHIFT), {Range(3, 7)}, 7, 0,
              {{N(-2059, 3), N(-2051, 3), N(-2052, 3), N(-2051, 4), N(-2052, 4), N(-2051, 6), N(-2052, 6),
                N(-2051, 7), N(-2052, 7), N(-2049, 7)}}},
             {"a Ctrl+Shift+click further down", ClickRow(9, MK_CONTROL | MK_SHIFT), {Range(3, 9)}, 9, 0,
              {{N(-2059, 7), N(-2059, 7), N(-2051, 8), N(-2052, 8), N(-2051, 9), N(-2052, 9), N(-2049, 9)}}},
             // The rows leave in the order they were selected.
             {"Down", KeyPress(VK_DOWN), {{10}}, 10, 0,
              {{N(-2059, 9), N(-2051, 10), N(-2052, 10), N(-2051, 5), N(-2052, 5), N(-2051, 3), N(-2052, 3),
                N(-2051, 4), N(-2052, 4), N(-2051, 6), N(-2052, 6), N(-2051, 7), N(-2052, 7), N(-2051, 8),
                N(-2052, 8), N(-2051, 9), N(-2052, 9)}}},
             {"Shift+Down", KeyPress(VK_DOWN, MK_SHIFT), {{10, 11}}, 11, 0,
              {{N(-2059, 10), N(-2059, 10), N(-2051, 11), N(-2052, 11)}}},
             {"Ctrl+Down", KeyPress(VK_DOWN, MK_CONTROL), {{10, 11}}, 12, 0, {{N(-2059, 11), N(-2059, 11)}}},
             {"Space", KeyPress(VK_SPACE), {{10, 11, 12}}, 12, 0, {{N(-2059, 12), N(-2051, 12), N(-2052, 12)}}},
             {"Ctrl+Space", KeyPress(VK_SPACE, MK_CONTROL), {{10, 11}}, 12, 0,
              {{N(-2059, 12), N(-2059, 12), N(-2051, 12), N(-2052, 12)}}},
             {"Up", KeyPress(VK_UP), {{11}}, 11, 0, {{N(-2059, 12), N(-2051, 10), N(-2052, 10)}}},
             {"End", KeyPress(VK_END), {{39}}, 39, 40 - P,
              {{N(-2059, 11), N(-2051, 39), N(-2052, 39), N(-2051, 11), N(-2052, 11)}}},
             {"Home", KeyPress(VK_HOME), {{0}}, 0, 0,
              {{N(-2059, 39), N(-2051, 0), N(-2052, 0), N(-2051, 39), N(-2052, 39)}}},
             {"Shift+End", KeyPress(VK_END, MK_SHIFT), {Range(0, 39)}, 39, 40 - P, std::nullopt},
             {"Home again", KeyPress(VK_HOME), {{0}}, 0, 0, std::nullopt},
             {"Ctrl+A", KeyPress('A', MK_CONTROL), {Range(0, 39)}, 0, 0, std::nullopt},
             {"Page Down", KeyPress(VK_NEXT), {{P - 1}}, P - 1, 0, std::nullopt},
             {"Page Down at the page's edge", KeyPress(VK_NEXT), {{2 * P - 1}}, 2 * P - 1, P, std::nullopt},
             {"Page Up", KeyPress(VK_PRIOR), {{P}}, P, P, std::nullopt},
             {"Shift+Page Down", KeyPress(VK_NEXT, MK_SHIFT), {Range(P, 2 * P - 1)}, 2 * P - 1, P, std::nullopt},
             {"Ctrl+Home moves the focus alone", KeyPress(VK_HOME, MK_CONTROL), {Range(P, 2 * P - 1)}, 0, 0,
              std::nullopt},
             {"Shift+Down from there", KeyPress(VK_DOWN, MK_SHIFT), {{0, 1}}, 1, 0, std::nullopt},
             {"Ctrl+End moves the focus alone", KeyPress(VK_END, MK_CONTROL), {{0, 1}}, 39, 40 - P, std::nullopt},
             {"a click on a row", ClickRow(38), {{38}}, 38, 40 - P, std::nullopt},
             {"a second click within the double-click time", ClickRow(38, 0, kNear), {{38}}, 38, 40 - P,
              {{N(-2050, 38)}}},
             {"Page Up from the page's first row", KeyPress(VK_PRIOR), {{40 - P}}, 40 - P, 40 - P, std::nullopt},
             {"Page Up again turns the page", KeyPress(VK_PRIOR), {{40 - 2 * P}}, 40 - 2 * P, 40 - 2 * P,
              std::nullopt},
             {"Page Down", KeyPress(VK_NEXT), {{40 - P - 1}}, 40 - P - 1, 40 - 2 * P, std::nullopt},
             {"Ctrl+Up", KeyPress(VK_UP, MK_CONTROL), {{40 - P - 1}}, 40 - P - 2, 40 - 2 * P, std::nullopt},
             {"Ctrl+Page Down moves the focus alone", KeyPress(VK_NEXT, MK_CONTROL), {{40 - P - 1}}, 40 - P - 1,
              40 - 2 * P, std::nullopt},
             {"Ctrl+Home", KeyPress(VK_HOME, MK_CONTROL), {{40 - P - 1}}, 0, 0, std::nullopt},
             {"Down onto row 1", KeyPress(VK_DOWN), {{1}}, 1, 0, std::nullopt},
             {"Page Up to the first row", KeyPress(VK_PRIOR), {{0}}, 0, 0, std::nullopt},
             {"Page Down", KeyPress(VK_NEXT), {{P - 1}}, P - 1, 0, std::nullopt},
             {"Page Down again", KeyPress(VK_NEXT), {{2 * P - 1}}, 2 * P - 1, P, std::nullopt},
             {"Page Up", KeyPress(VK_PRIOR), {{P}}, P, P, std::nullopt},
             {"a wheel notch down", Wheel(1), {{P}}, P, P + 3, {{}}},
             {"Down with the focus row above the view", KeyPress(VK_DOWN), {{P + 1}}, P + 1, P + 1,
              {{N(-2059, P), N(-2051, P + 1), N(-2052, P + 1), N(-2051, P), N(-2052, P)}}},
             {"a right click on an unselected row", RightClickRow(P + 3), {{P + 3}}, P + 3, P + 1,
              {{N(-2051, P + 3), N(-2052, P + 3), N(-2051, P + 1), N(-2052, P + 1), N(-2061, P + 3)}}},
             {"a right click on the selected row", RightClickRow(P + 3), {{P + 3}}, P + 3, P + 1,
              {{N(-2061, P + 3)}}},
             {"a Shift+right click on an unselected row", [this, P] {
                  // Shift is held around the whole right click. Selection and focus stay on row P
                  // + 3, yet the 2061 notice names the row under the pointer, P + 5.
                  Mods(MK_SHIFT, true);
                  // RightClickRow only returns the gesture; the second pair of parentheses
                  // performs it.
                  RightClickRow(P + 5)();
                  Mods(MK_SHIFT, false);
                  ListPump();
              },
              {{P + 3}}, P + 3, P + 1, {{N(-2059, P + 3), N(-2061, P + 5)}}},
             {"a click outside the list", ClickOutside(), {{P + 3}}, P + 3, P + 1, {{}}},
             {"Left with nothing to scroll sideways", KeyPress(VK_LEFT), {{P + 3}}, P + 3, P + 1,
              {{N(-2059, P + 3)}}},
         });

    // ---- Single selection, rows that leave room below them ----
    MakeWalk(ODLCS_SINGLESEL, 6);
    // Ctrl and Shift add nothing here: any clicked row becomes the whole selection, and Ctrl+click
    // on the selected row does not take it away. The row that loses the selection brings no pair
    // of its own, unlike in the first walk. A click below the rows empties the selection but
    // leaves the focus on row 4, which is why Space can then select it again.
    Walk("single selection",
         {
             {"a click on a row", ClickRow(1), {{1}}, 1, 0, {{N(-2051, 1), N(-2052, 1), N(-2049, 1)}}},
             {"a Ctrl+click selects that row alone", ClickRow(3, MK_CONTROL), {{3}}, 3, 0,
              {{N(-2059, 1), N(-2051, 3), N(-2052, 3), N(-2049, 3)}}},
             {"a Ctrl+click on it again keeps it", ClickRow(3, MK_CONTROL), {{3}}, 3, 0,
              {{N(-2059, 3), N(-2051, 3), N(-2052, 3), N(-2049, 3)}}},
             {"a Shift+click selects that row alone", ClickRow(5, MK_SHIFT), {{5}}, 5, 0,
              {{N(-2059, 3), N(-2051, 5), N(-2052, 5), N(-2049, 5)}}},
             {"Shift+Up moves the selection", KeyPress(VK_UP, MK_SHIFT), {{4}}, 4, 0,
              {{N(-2059, 5), N(-2059, 5), N(-2051, 4), N(-2052, 4)}}},
             {"a click below the rows", ClickBelowRows(), {{}}, 4, 0, {{N(-2049, -2)}}},
             {"Space selects the focus row", KeyPress(VK_SPACE), {{4}}, 4, 0,
              {{N(-2059, 4), N(-2051, 4), N(-2052, 4)}}},
         });

    // ---- Sideways, with columns wider than the list ----
    MakeWalk(0, 5);
    m_list->SetColumnWidth(0, 400);  // 480 pixels of columns in 300
    ListPump();
    // Read after the pump, once the wider column has been laid out. Were the item area 300 wide,
    // an eighth would be 37 and the farthest position 480 - 300 = 180.
    const int eighth = (m_list->GetItemArea().right - m_list->GetItemArea().left) / 8;
    const int farthest = 480 - (m_list->GetItemArea().right - m_list->GetItemArea().left);
    auto across = [this](int pos) {
        return [this, pos] { EXPECT_EQ(m_list->GetScrollPosition(SB_HORZ), pos); };
    };
    // With those numbers the view goes to 37, 74 and 111, stops at 180 and returns to 143 on Left.
    // The last click aims at column 1 because the left edge of column 0, from which RowPoint
    // measures, is scrolled out of view by then.
    Walk("sideways",
         {
             {"a click on a row", ClickRow(2), {{2}}, 2, 0, std::nullopt, false, across(0)},
             {"Right scrolls by an eighth", KeyPress(VK_RIGHT), {{2}}, 2, 0, {{N(-2059, 2)}}, false, across(eighth)},
             {"Right again", KeyPress(VK_RIGHT), {{2}}, 2, 0, {{N(-2059, 2)}}, false, across(2 * eighth)},
             {"Ctrl+Right as Right", KeyPress(VK_RIGHT, MK_CONTROL), {{2}}, 2, 0, std::nullopt, false,
              across(std::min(3 * eighth, farthest))},
             {"Right until the end", [this] {
                  // Eight eighths make about a whole view, more than the distance left, so the
                  // presses run into the end and the position must stop there.
                  for (int i = 0; i < 8; ++i)
                      Key(VK_RIGHT, 0);
              },
              {{2}}, 2, 0, std::nullopt, false, across(farthest)},
             {"Left", KeyPress(VK_LEFT), {{2}}, 2, 0, {{N(-2059, 2)}}, false, across(farthest - eighth)},
             {"a click on a row keeps the columns where they are", ClickRow(3, 0, kFar, 1), {{3}}, 3, 0, std::nullopt, false,
              across(farthest - eighth)},
         });

    // ---- The extra top row ----
    MakeWalk(ODLCS_TOPROW, 5);
    // The extra row is position -1 and takes the selection and the focus like the others, but the
    // top position stays 0 while it has them. Up stops there and brings the key's notice alone.
    Walk("top row",
         {
             {"a click on the first row", ClickRow(0), {{0}}, 0, 0, {{N(-2051, 0), N(-2052, 0), N(-2049, 0)}}},
             {"Up moves to the top row", KeyPress(VK_UP), {{-1}}, -1, 0,
              {{N(-2059, 0), N(-2051, -1), N(-2052, -1), N(-2051, 0), N(-2052, 0)}}},
             {"Up on the top row does nothing", KeyPress(VK_UP), {{-1}}, -1, 0, {{N(-2059, -1)}}},
             {"Down back to the first row", KeyPress(VK_DOWN), {{0}}, 0, 0,
              {{N(-2059, -1), N(-2051, 0), N(-2052, 0), N(-2051, -1), N(-2052, -1)}}},
             {"a click on the top row", ClickRow(-1), {{-1}}, -1, 0,
              {{N(-2051, -1), N(-2052, -1), N(-2051, 0), N(-2052, 0), N(-2049, -1)}}},
             {"a Ctrl+click on a row adds it", ClickRow(2, MK_CONTROL), {{-1, 2}}, 2, 0,
              {{N(-2059, -1), N(-2051, 2), N(-2052, 2), N(-2049, 2)}}},
         });

    // ---- The in-place editor ----
    MakeWalk(ODLCS_CELLFOCUS, 40);
    auto cell = [this](int pos, int col, const char* text) {
        // Captures the text as a pointer, which is enough for the literals in the table.
        return [this, pos, col, text] { EXPECT_EQ(m_list->Model().GetItemText(pos, col), text); };
    };
    // The editor opens on a click on the cell that already has the focus, if that click is not the
    // second of a double click. Typing adds at the end: "40" and "5" give "405". A letter key
    // replaces the text, so "10" becomes "q", and Backspace opens it one character shorter. Row 5
    // keeps its text through three editors: "50", "501", "5012", "50123". Left from the first cell
    // sets the focus column to -1, the row as a whole.
    Walk("editing",
         {
             {"a click on a cell", ClickRow(1), {{1}}, 1, 0, {{N(-2051, 1), N(-2052, 1), N(-2049, 1)}}},
             {"a second click on it within the double-click time", ClickRow(1, 0, kNear), {{1}}, 1, 0,
              {{N(-2050, 1)}}},
             {"a third click on it far apart opens the editor", ClickRow(1), {{1}}, 1, 0,
              {{N(-2057, 1), N(-2067, 0), N(-2049, 1)}}, true},
             {"typed text", Type("x"), {{1}}, 1, 0, {{}}, true},
             {"Enter commits it", KeyPress(VK_RETURN), {{1}}, 1, 0, {{N(-2058, 1)}}, false, cell(1, 0, "row 1x")},
             {"Right moves the focus to the next cell", KeyPress(VK_RIGHT), {{1}}, 1, 0, {{N(-2059, 1)}}, false,
              [this] { EXPECT_EQ(m_list->GetFocusColumn(), 1); }},
             {"Right on the last cell stays", KeyPress(VK_RIGHT), {{1}}, 1, 0, {{N(-2059, 1)}}, false,
              [this] { EXPECT_EQ(m_list->GetFocusColumn(), 1); }},
             {"Left", KeyPress(VK_LEFT), {{1}}, 1, 0, {{N(-2059, 1)}}, false,
              [this] { EXPECT_EQ(m_list->GetFocusColumn(), 0); }},
             {"Left from the first cell gives the row the focus", KeyPress(VK_LEFT), {{1}}, 1, 0, {{N(-2059, 1)}},
              false, [this] { EXPECT_EQ(m_list->GetFocusColumn(), -1); }},
             {"a click on another cell of the row", ClickRow(1, 0, kFar, 1), {{1}}, 1, 0, {{N(-2049, 1)}}, false,
              [this] { EXPECT_EQ(m_list->GetFocusColumn(), 1); }},
             {"a slow second click on it opens the editor", ClickRow(1, 0, kFar, 1), {{1}}, 1, 0,
              {{N(-2057, 1), N(-2067, 0), N(-2049, 1)}}, true},
             {"typed text", Type("9"), {{1}}, 1, 0, {{}}, true},
             {"the pointer crossing the rows", CrossRows(2, 6), {{1}}, 1, 0, {{}}, true},
             {"Escape cancels it", KeyPress(VK_ESCAPE), {{1}}, 1, 0, {{N(-2058, 1)}}, false, cell(1, 1, "10")},
             {"a letter key opens the editor with its letter", LetterKey('Q', "q"), {{1}}, 1, 0,
              {{N(-2059, 1), N(-2057, 1), N(-2067, 0)}}, true},
             {"Enter commits it", KeyPress(VK_RETURN), {{1}}, 1, 0, {{N(-2058, 1)}}, false, cell(1, 1, "q")},
             {"Backspace opens the editor without the last character", KeyPress(VK_BACK), {{1}}, 1, 0,
              {{N(-2059, 1), N(-2057, 1), N(-2067, 0)}}, true},
             {"Tab commits it", KeyPress(VK_TAB), {{1}}, 1, 0, {{N(-2058, 1)}}, false, cell(1, 1, "")},
             {"a letter key again", LetterKey('Q', "q"), {{1}}, 1, 0, std::nullopt, true},
             {"a click outside the list leaves the editor open", ClickOutside(), {{1}}, 1, 0, {{}}, true},
             {"typed text", Type("7"), {{1}}, 1, 0, {{}}, true},
             {"a click on another row commits it and selects that row", ClickRow(4, 0, kFar, 1), {{4}}, 4, 0,
              {{N(-2058, 1), N(-2051, 4), N(-2052, 4), N(-2051, 1), N(-2052, 1), N(-2049, 4)}}, false,
              cell(1, 1, "q7")},
             {"a slow second click opens the editor", ClickRow(4, 0, kFar, 1), {{4}}, 4, 0, std::nullopt, true},
             {"typed text", Type("5"), {{4}}, 4, 0, {{}}, true},
             {"a wheel notch commits it and scrolls", Wheel(1), {{4}}, 4, 3, std::nullopt, false,
              [this, cell] {
                  // The wheel leaves the focus on row 4 while the top row goes from 0 to 3, so the
                  // committed text is still in view for the picture.
                  cell(4, 1, "405")();
                  Shot("odctrl_listctrl_wheel_commits_edit");
              }},
             {"Down after the wheel", KeyPress(VK_DOWN), {{5}}, 5, 3,
              {{N(-2059, 4), N(-2051, 5), N(-2052, 5), N(-2051, 4), N(-2052, 4)}}},
             {"a slow click on the focused cell opens the editor", ClickRow(5, 0, kFar, 1), {{5}}, 5, 3,
              std::nullopt, true},
             {"typed text", Type("1"), {{5}}, 5, 3, {{}}, true},
             {"a divider dragged commits it", DragDivider(1, 20), {{5}}, 5, 3, std::nullopt, false,
              [this] {
                  EXPECT_EQ(m_list->Model().GetItemText(5, 1), "501");
                  // The drag does both things: the editor's text is stored and the column grows
                  // from 80 to 100.
                  EXPECT_EQ(m_list->GetColumnWidth(1), 100);
              }},
             {"a slow click on the focused cell opens the editor", ClickRow(5, 0, kFar, 1), {{5}}, 5, 3,
              std::nullopt, true},
             {"typed text", Type("2"), {{5}}, 5, 3, {{}}, true},
             {"a click on the scroll bar's down arrow commits it and scrolls", ClickDownArrow(), {{5}}, 5, 4,
              std::nullopt, false, cell(5, 1, "5012")},
             {"a slow click on the focused cell opens the editor", ClickRow(5, 0, kFar, 1), {{5}}, 5, 4,
              std::nullopt, true},
             {"typed text", Type("3"), {{5}}, 5, 4, {{}}, true},
             {"a click on a title commits it and sorts by that column", ClickTitle(1, kFar), std::nullopt,
              std::nullopt, std::nullopt, {{N(-2053, -2)}}, false,
              [this] {
                  // Sorting moves the edited row, so its text is looked for at all positions.
                  // Exactly one match shows that the text was stored, and in one row.
                  int found = 0;
                  for (int pos = 0; pos < m_list->GetItemCount(); ++pos)
                      found += m_list->Model().GetItemText(pos, 1) == "50123" ? 1 : 0;
                  EXPECT_EQ(found, 1);
                  EXPECT_EQ(m_list->Model().GetItemText(0, 1), "0");
                  // The column is ordered as text, so "100" follows "0" ahead of "20". "10" would
                  // stand between them, had the steps above not replaced it.
                  EXPECT_EQ(m_list->Model().GetItemText(1, 1), "100");  // row 1 reads "q7" by now
              }},
         });

    // ---- The header: dividers, titles and the column chooser ----
    MakeWalk(0, 10);
    // A third column that starts out hidden: the walk expects two shown columns until its row is
    // dragged from the chooser onto the header.
    ODLCColumn seat;
    seat.fmt = HDF_STRING;
    seat.width = 60;
    seat.text = "Seat";
    ASSERT_EQ(m_list->InsertColumn(2, seat), 2);
    // Ten pixels to the right of the list, clear of the point ClickOutside uses. The window must
    // exist before the list is given it as its chooser.
    ASSERT_TRUE(m_box.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{310, 0, 410, 200}, &m_parent, 10));
    m_list->SetColumnChooser(&m_box);
    m_list->EnableColumnDrag(TRUE);
    // The header steps check that the list has the keyboard, and none of them gives it the focus
    // first.
    m_list->SetFocus();
    ListPump();
    // Column numbers from left to right: {1, 0} means Score before Name.
    auto shown = [this](std::vector<int> cols) {
        return [this, cols] { EXPECT_EQ(m_list->GetShownColumns(), cols); };
    };
    auto width = [this](int col, int w) {
        return [this, col, w] { EXPECT_EQ(m_list->GetColumnWidth(col), w); };
    };
    auto sorted = [this](int col, BOOL ascending) {
        return [this, col, ascending] {
            int c = -1;
            // Both start from values that the first check would not accept, so an answer that was
            // never filled in is noticed.
            BOOL up = FALSE;
            EXPECT_TRUE(m_list->GetSortInfo(&c, &up));
            EXPECT_EQ(c, col);
            EXPECT_EQ(up, ascending);
            // With ten rows the texts "row 0" to "row 9" sort the same as their numbers, so the
            // first row alone tells the direction.
            EXPECT_EQ(m_list->Model().GetItemText(0, 0), ascending ? "row 0" : "row 9");
        };
    };
    auto chooser = [this](std::vector<std::string> rows) {
        return [this, rows] { EXPECT_EQ(ChooserRows(), rows); };
    };
    // No gesture here selects a row, so the selection is {{}} throughout. The first click on a
    // title sorts upwards, one within the double-click time changes nothing and sends no notice,
    // and a later one turns the order round. After the titles are exchanged, header position 1 is
    // column 0, which is the column the right click's notice must carry.
    Walk("header",
         {
             {"a divider dragged right", DragDivider(0, 40), {{}}, std::nullopt, 0, std::nullopt, false,
              width(0, 160)},
             {"a divider dragged left", DragDivider(0, -60), {{}}, std::nullopt, 0, std::nullopt, false,
              width(0, 100)},
             {"a click on a title sorts by its column", ClickTitle(0, kFar), {{}}, std::nullopt, 0,
              {{N(-2053, -2)}}, false, sorted(0, TRUE)},
             {"a second click within the double-click time", ClickTitle(0, kNear), {{}}, std::nullopt, 0, {{}},
              false, sorted(0, TRUE)},
             {"a click far apart sorts the other way", ClickTitle(0, kFar), {{}}, std::nullopt, 0,
              {{N(-2053, -2)}}, false, sorted(0, FALSE)},
             {"a title dragged past the other", DragTitle(0, 1, true), {{}}, std::nullopt, 0, std::nullopt, false,
              shown({1, 0})},
             {"a title dropped where it was", DragTitle(0, 0, true), {{}}, std::nullopt, 0, std::nullopt, false,
              shown({1, 0})},
             {"a right click on a title", [this] { ClickPoint(POINT{TitleX(1), HeaderY()}, 0, kFar, VK_RBUTTON); },
              {{}}, std::nullopt, 0, {{N(-2066, -2)}}, false,
              [this] { EXPECT_EQ(m_parent.notices.empty() ? -100 : m_parent.notices[0].column, 0); }},
             {"a title dragged out onto the rows", [this] {
                  // Let go over a row, the title returns to its place: the order stays {1, 0} and
                  // the column stays shown.
                  DragInList(POINT{TitleX(0), HeaderY()}, RowPoint(5));
              },
              {{}}, std::nullopt, 0, std::nullopt, false, shown({1, 0})},
             {"a title dragged into the chooser", DragTitleToChooser(0), {{}}, std::nullopt, 0, std::nullopt,
              false, [&] {
                  // Position 0 held Score at this point, so Score leaves the header and Name
                  // remains. The chooser lists it ahead of Seat, which makes Seat row 1 for the
                  // next step.
                  shown({0})();
                  chooser({"Score", "Seat"})();
              }},
             {"a chooser row dragged onto the header", DragChooserRow(1, 4), {{}}, std::nullopt, 0, std::nullopt,
              false,
              [&] {
                  // Dropped at x 4, in the left half of the first title, Seat goes in front of
                  // Name.
                  shown({2, 0})();
                  chooser({"Score"})();
                  // The press on its row gave the chooser the keyboard, and nothing gives it back,
                  // so this step and the next pass false for the list's focus.
                  EXPECT_EQ(::GetFocus(), m_box.GetSafeHwnd());
              },
              false},
             {"a divider double clicked fits its column", DoubleClickDivider(1), {{}}, std::nullopt, 0,
              std::nullopt, false,
              [&] {
                  // Header position 1 is now Name, column 0. The fitted width must equal its
                  // widest cell text, measured over all ten rows by the list itself, so the check
                  // does not depend on the font.
                  int widest = 0;
                  for (int pos = 0; pos < 10; ++pos)
                      widest = std::max(widest, m_list->MeasureCellText(pos, 0, FALSE));
                  EXPECT_EQ(m_list->GetColumnWidth(0), widest);
              },
              false},
         });
}

}  // namespace
