// Both combos as a user works them: every gesture of their state and closing tables and their keys,
// made with injected pointer moves, presses, releases and keys at a person's speeds (clicks far
// apart and within the double-click time), each row checked for the state, the notices in their
// order, the choice, the text, the focus and the capture it leaves. One table, walked once per
// control; and the pictures of a drop-list opened by its face, crossed by the pointer and
// cancelled, in the default skin.

#include "odctrl/controls/ODComboBox.h"
#include "odctrl/controls/ODComboList.h"
#include "odctrl/controls/ODListBox.h"
#include "odctrl/controls/ODListCtrl.h"
#include "odctrl/controls/ODScrollBarCtrl.h"
#include "odctrl/controls/SBContainerWnd.h"

#include "host/afx/WinApp.h"
#include "host/user/input.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "tests/odctrl/controls/ComboParent.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <optional>
#include <type_traits>
#include <string>
#include <vector>

namespace {

using combotest::CComboParent;
using combotest::Pump;

constexpr int kComboId = 27;
constexpr int kRows = 30;
constexpr int kChosen = 2;
// Clicks this far apart are never a double click.
constexpr DWORD kApart = 1500;

std::string RowText(int row)
{
    return "第" + std::to_string(row) + "局";
}

// Where the keys go after a gesture.
enum class Focus { DropDown, Field, Button, Parent, Other };

const char* FocusName(Focus f)
{
    switch (f) {
    case Focus::DropDown: return "the drop-down";
    case Focus::Field: return "the field";
    case Focus::Button: return "the drop button";
    case Focus::Parent: return "the dialog";
    case Focus::Other: return "the other control";
    }
    return "?";
}

// The combo box: a list box in its drop-down, the popup itself takes the keys.
struct BoxWalk {
    using Combo = CODComboBox;
    static POINT RowPoint(Combo& combo, int row)
    {
        CODListBox* list = combo.GetListWnd()->GetListBox();
        RECT rc{};
        list->GetItemRect(row, &rc, TRUE);
        const POINT scrolled = list->GetDeviceScrollPosition();
        POINT at{rc.left + 10, rc.top - scrolled.y + (rc.bottom - rc.top) / 2};
        list->ClientToScreen(&at);
        return at;
    }
    static HWND DropDownFocus(Combo& combo) { return combo.GetListWnd()->GetSafeHwnd(); }
    static CODScrollBarCtrl* ScrollBar(Combo& combo)
    {
        return combo.GetListWnd()->GetContainer()->GetScrollBar(SB_VERT);
    }
    static int TopIndex(Combo& combo) { return combo.GetTopIndex(); }
    static COLORREF SelectionColor(Combo& combo)
    {
        return combo.GetListWnd()->GetListBox()->GetColor(CODListBox::CLR_SELBK);
    }
    static CWnd* List(Combo& combo) { return combo.GetListWnd()->GetListBox(); }
    static void Skin(Combo&) {}
    // The row shown in the selection colour once the pointer crossed rows down to `last`.
    static int Highlighted(int last, int chosen)
    {
        (void)chosen;
        return last;
    }
    static constexpr const char* kName = "combobox";
    // A row chosen with the mouse or Enter is reported once, before the close.
    static std::vector<UINT> Chosen() { return {CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}; }
};

// The combo list: a list control in its drop-down, which takes the keys.
struct ListWalk {
    using Combo = CODComboList;
    static POINT RowPoint(Combo& combo, int row)
    {
        CODListCtrl* list = combo.GetListWnd()->GetListCtrl();
        RECT rc{};
        EXPECT_TRUE(list->GetRowRect(row, 0, &rc)) << row;
        POINT at{rc.left + 20, (rc.top + rc.bottom) / 2};
        list->ClientToScreen(&at);
        return at;
    }
    static HWND DropDownFocus(Combo& combo) { return combo.GetListWnd()->GetListCtrl()->GetSafeHwnd(); }
    static CODScrollBarCtrl* ScrollBar(Combo& combo)
    {
        return combo.GetListWnd()->GetContainer()->GetScrollBar(SB_VERT);
    }
    static int TopIndex(Combo& combo) { return combo.GetTopIndex(); }
    static COLORREF SelectionColor(Combo& combo) { return combo.GetListWnd()->GetListCtrl()->GetColor(2); }
    static CWnd* List(Combo& combo) { return combo.GetListWnd()->GetListCtrl(); }
    static void Skin(Combo& combo) { combo.GetListWnd()->GetListCtrl()->ApplySkin(); }
    // The list control's selection stays on the choice under the pointer.
    static int Highlighted(int last, int chosen)
    {
        (void)last;
        return chosen;
    }
    static constexpr const char* kName = "combolist";
    // The row's change is reported as it is selected and once more with the choice.
    static std::vector<UINT> Chosen() { return {CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}; }
};

// One thing the user does, after waiting `gap` milliseconds since the last one.
enum class Act {
    ClickFace,      // press and release on the face, halfway between its left edge and the button
    ClickButton,    // press and release on the drop button
    PressFace,      // press on the face, then release on the drop button
    HoverRow,       // the pointer moves onto the row
    ClickRow,       // press and release on the row
    DoubleClickRow, // two presses and releases on the row within the double-click time
    ClickDialog,    // press and release on the dialog's empty face
    ClickOther,     // press and release on another control of the dialog
    Key,            // a key pressed and released, with the modifier `mod` held (0: none)
    Wheel,          // one notch of the wheel, towards the user
    PageBar,        // press and release on the drop-down's scroll bar, below its thumb
    ClickBelowRows, // press and release on the drop-down below its last row
    DragThumb,      // press on the scroll bar's thumb, move 40 pixels down, release
};

struct Step {
    Act act;
    int arg = 0;  // the row or the key
    DWORD gap = kApart;
    UINT mod = 0;
};

// kChoice in a row's notices stands for the kind's notices of a choice.
constexpr UINT kChoice = 1000;
// A row's first row shown: anywhere below the one it opened on.
constexpr int kScrolled = -2;

struct WalkRow {
    const char* gesture;
    DWORD style;  // CBS_DROPDOWN or CBS_DROPDOWNLIST
    bool open;    // opened first by a click on the drop button, its notices left out
    std::vector<Step> steps;
    bool dropped;
    std::vector<UINT> codes;
    int sel;
    Focus focus;
    int top = -1;  // when not -1: the drop-down's first row shown, or kScrolled
    int rows = kRows;
    // Where the combo list differs: its list control moves no choice under the pointer, and Ctrl
    // with an arrow moves its focus row alone.
    std::optional<int> listSel = std::nullopt;
    std::optional<std::vector<UINT>> listCodes = std::nullopt;
};

std::vector<WalkRow> Table()
{
    const DWORD dl = CBS_DROPDOWNLIST, dd = CBS_DROPDOWN;
    const std::vector<UINT> dropDown{CBN_DROPDOWN};
    const std::vector<UINT> cancel{CBN_SELENDCANCEL, CBN_CLOSEUP};
    const std::vector<UINT> none{};
    const std::vector<UINT> choice{kChoice};
    return {
        // Closed to dropped.
        {"a click on the drop button opens", dl, false, {{Act::ClickButton}}, true, dropDown, kChosen,
         Focus::DropDown},
        {"a click on the drop button of a drop-down opens", dd, false, {{Act::ClickButton}}, true, dropDown, kChosen,
         Focus::DropDown},
        {"a click on a drop-list's face opens", dl, false, {{Act::ClickFace}}, true, dropDown, kChosen,
         Focus::DropDown},
        {"a press on a drop-list's face released on the button opens", dl, false, {{Act::PressFace}}, true, dropDown,
         kChosen, Focus::DropDown},
        {"a click on a drop-down's field leaves it closed", dd, false, {{Act::ClickFace}}, false, none, kChosen,
         Focus::Field},
        // Dropped to closed by the drop button, at every pace.
        {"the drop button closes at once", dl, false, {{Act::ClickButton}, {Act::ClickButton, 0, 0}}, false,
         {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}, kChosen, Focus::Field},
        {"the drop button closes after 300 ms", dl, false, {{Act::ClickButton}, {Act::ClickButton, 0, 300}}, false,
         {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}, kChosen, Focus::Field},
        {"the drop button closes after 700 ms", dl, false, {{Act::ClickButton}, {Act::ClickButton, 0, 700}}, false,
         {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}, kChosen, Focus::Field},
        {"the drop button closes after 1,500 ms", dl, false, {{Act::ClickButton}, {Act::ClickButton, 0, 1500}}, false,
         {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}, kChosen, Focus::Field},
        {"the drop button of a drop-down closes after 700 ms", dd, false,
         {{Act::ClickButton}, {Act::ClickButton, 0, 700}}, false, {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP},
         kChosen, Focus::Field},
        {"open, close and open again on the button within the double-click time", dl, false,
         {{Act::ClickButton}, {Act::ClickButton, 0, 150}, {Act::ClickButton, 0, 150}}, true,
         {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_DROPDOWN}, kChosen, Focus::DropDown},
        // Dropped to closed by the face.
        {"a second click on a drop-list's face closes, far apart", dl, false,
         {{Act::ClickFace}, {Act::ClickFace, 0, 1500}}, false, {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}, kChosen,
         Focus::Field},
        {"a second click on a drop-list's face closes, within the double-click time", dl, false,
         {{Act::ClickFace}, {Act::ClickFace, 0, 200}}, false, {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}, kChosen,
         Focus::Field},
        {"a click on a drop-down's field closes and leaves the keys there", dd, true, {{Act::ClickFace}}, false, cancel,
         kChosen, Focus::Field},
        // A choice with the mouse.
        {"a click on a row chooses it", dl, true, {{Act::HoverRow, 5}, {Act::ClickRow, 5}}, false, choice, 5,
         Focus::Field},
        {"a click on a row of a drop-down chooses it", dd, true, {{Act::HoverRow, 7}, {Act::ClickRow, 7}}, false,
         choice, 7, Focus::Field},
        {"a double click on a row chooses it once", dl, true, {{Act::HoverRow, 6}, {Act::DoubleClickRow, 6}}, false,
         choice, 6, Focus::Field},
        {"a drop-list opened by its face chooses a row", dl, false,
         {{Act::ClickFace}, {Act::HoverRow, 4}, {Act::ClickRow, 4, 300}}, false,
         {CBN_DROPDOWN, kChoice}, 4, Focus::Field},
        // The pointer crossing rows, then a cancel: the choice stays.
        {"rows crossed, then Escape", dl, true,
         {{Act::HoverRow, 3, 100}, {Act::HoverRow, 6, 100}, {Act::HoverRow, 9, 100}, {Act::Key, VK_ESCAPE}}, false,
         cancel, kChosen, Focus::Field},
        {"rows crossed in a drop-down, then Escape", dd, true,
         {{Act::HoverRow, 3, 100}, {Act::HoverRow, 9, 100}, {Act::Key, VK_ESCAPE}}, false, cancel, kChosen,
         Focus::Field},
        {"rows crossed, then a click on the dialog", dl, true,
         {{Act::HoverRow, 4, 100}, {Act::HoverRow, 8, 100}, {Act::ClickDialog}}, false, cancel, kChosen,
         Focus::Parent},
        {"rows crossed in a drop-down, then a click on another control", dd, true,
         {{Act::HoverRow, 4, 100}, {Act::HoverRow, 8, 100}, {Act::ClickOther}}, false, cancel, kChosen, Focus::Other},
        {"rows crossed, then the drop button", dl, true,
         {{Act::HoverRow, 4, 100}, {Act::HoverRow, 8, 100}, {Act::ClickButton}}, false, cancel, kChosen,
         Focus::Field},
        {"rows crossed in a drop-down, then the drop button", dd, true,
         {{Act::HoverRow, 5, 100}, {Act::HoverRow, 10, 100}, {Act::ClickButton, 0, 300}}, false, cancel, kChosen,
         Focus::Field},
        {"rows crossed, then a click on the face", dl, true,
         {{Act::HoverRow, 4, 100}, {Act::HoverRow, 8, 100}, {Act::ClickFace}}, false, cancel, kChosen, Focus::Field},
        // Keys while open, with and without modifiers.
        {"Down moves the choice and keeps it open", dl, true, {{Act::Key, VK_DOWN}}, true, {CBN_SELCHANGE}, 3,
         Focus::DropDown},
        {"Up moves the choice and keeps it open", dd, true, {{Act::Key, VK_UP}}, true, {CBN_SELCHANGE}, 1,
         Focus::DropDown},
        {"Shift+Down moves the choice as Down does", dl, true, {{Act::Key, VK_DOWN, kApart, VK_SHIFT}}, true,
         {CBN_SELCHANGE}, 3, Focus::DropDown},
        {"Ctrl+Up moves the choice as Up does (the combo list's focus row alone)", dl, true,
         {{Act::Key, VK_UP, kApart, VK_CONTROL}}, true, {CBN_SELCHANGE}, 1, Focus::DropDown, -1, kRows, kChosen, none},
        {"Down twice, then Escape keeps the reported choice", dl, true,
         {{Act::Key, VK_DOWN, 100}, {Act::Key, VK_DOWN, 100}, {Act::Key, VK_ESCAPE}}, false,
         {CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}, 4, Focus::Field},
        {"Down, rows crossed, then Escape keeps the reported choice", dl, true,
         {{Act::Key, VK_DOWN}, {Act::HoverRow, 8, 100}, {Act::HoverRow, 10, 100}, {Act::Key, VK_ESCAPE}}, false,
         {CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}, 3, Focus::Field},
        {"Enter chooses the highlighted row (the combo box's follows the pointer)", dl, true,
         {{Act::HoverRow, 6}, {Act::Key, VK_RETURN}}, false, choice, 6, Focus::Field, -1, kRows, kChosen},
        {"Enter without a move chooses the chosen row again", dd, true, {{Act::Key, VK_RETURN}}, false, choice,
         kChosen, Focus::Field},
        {"Shift+Escape cancels as Escape does", dl, true, {{Act::HoverRow, 7}, {Act::Key, VK_ESCAPE, kApart, VK_SHIFT}},
         false, cancel, kChosen, Focus::Field},
        {"a letter leaves it open and the choice as it is", dl, true, {{Act::Key, 'A'}}, true, none, kChosen,
         Focus::DropDown},
        {"Alt+Down leaves it open and the choice as it is", dl, true, {{Act::Key, VK_DOWN, kApart, VK_MENU}}, true,
         none, kChosen, Focus::DropDown},
        {"Tab leaves it open and the choice as it is", dd, true, {{Act::Key, VK_TAB}}, true, none, kChosen,
         Focus::DropDown},
        // The drop-down's own scrolling keeps it open.
        {"the wheel scrolls the open drop-down", dl, true, {{Act::Wheel}}, true, none, kChosen, Focus::DropDown,
         kChosen + 3},
        {"a press on the scroll bar pages down and keeps it open", dl, true, {{Act::PageBar}}, true, none, kChosen,
         Focus::DropDown, kScrolled},
        {"dragging the scroll bar's thumb keeps it open", dl, true, {{Act::DragThumb}}, true, none, kChosen,
         Focus::DropDown, kScrolled},
        {"dragging the scroll bar's thumb, then Escape", dl, true, {{Act::DragThumb}, {Act::Key, VK_ESCAPE}}, false,
         cancel, kChosen, Focus::Field},
        {"a press on the scroll bar, then Down moves the choice", dl, true, {{Act::PageBar}, {Act::Key, VK_DOWN}}, true,
         {CBN_SELCHANGE}, 3, Focus::DropDown},
        {"a press on the scroll bar, then Escape", dd, true, {{Act::PageBar}, {Act::Key, VK_ESCAPE}}, false, cancel,
         kChosen, Focus::Field},
        {"a press on the scroll bar, then a click on the dialog", dl, true, {{Act::PageBar}, {Act::ClickDialog}}, false,
         cancel, kChosen, Focus::Parent},
        {"a click below the rows keeps it open, a click on the dialog closes it", dl, true,
         {{Act::ClickBelowRows}, {Act::ClickDialog}}, false, cancel, kChosen, Focus::Parent, -1, 4},
        {"a click below the rows, then Escape", dd, true, {{Act::ClickBelowRows}, {Act::Key, VK_ESCAPE}}, false, cancel,
         kChosen, Focus::Field, -1, 4},
        // Keys while closed: the combo itself takes none.
        {"Down on a closed drop-list changes nothing", dl, true, {{Act::Key, VK_ESCAPE}, {Act::Key, VK_DOWN}}, false,
         cancel, kChosen, Focus::Field},
    };
}

template <typename Kind>
class ComboWalk : public ::testing::Test {
protected:
    using Combo = typename Kind::Combo;

    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 300, nullptr,
                                      nullptr));
        m_other = ::CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 200, 250, 100, 22,
                                   m_parent.GetSafeHwnd(), HMENU(INT_PTR(41)), nullptr, nullptr);
        ASSERT_NE(m_other, nullptr);
    }
    void TearDown() override
    {
        InputMouseMove(310, 150);
        Pump();
        m_parent.DestroyWindow();
    }

    void Click(POINT at)
    {
        InputMouseMove(at.x, at.y);
        InputMouseButton(VK_LBUTTON, TRUE);
        Pump();
        InputMouseButton(VK_LBUTTON, FALSE);
        Pump();
    }
    static POINT Middle(CWnd& wnd)
    {
        RECT r{};
        wnd.GetWindowRect(&r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    static POINT FacePoint(Combo& combo)
    {
        RECT face{}, button{};
        combo.GetWindowRect(&face);
        combo.GetButtonWnd()->GetWindowRect(&button);
        return POINT{(face.left + button.left) / 2, (face.top + face.bottom) / 2};
    }

    void Do(Combo& combo, const Step& s)
    {
        m_clock.Advance(s.gap);
        switch (s.act) {
        case Act::ClickFace: Click(FacePoint(combo)); break;
        case Act::ClickButton: Click(Middle(*combo.GetButtonWnd())); break;
        case Act::PressFace: {
            const POINT face = FacePoint(combo), button = Middle(*combo.GetButtonWnd());
            InputMouseMove(face.x, face.y);
            InputMouseButton(VK_LBUTTON, TRUE);
            Pump();
            InputMouseMove(button.x, button.y);
            InputMouseButton(VK_LBUTTON, FALSE);
            Pump();
            break;
        }
        case Act::HoverRow: {
            const POINT at = Kind::RowPoint(combo, s.arg);
            InputMouseMove(at.x - 4, at.y);
            Pump();
            InputMouseMove(at.x, at.y);
            Pump();
            break;
        }
        case Act::ClickRow: Click(Kind::RowPoint(combo, s.arg)); break;
        case Act::DoubleClickRow: {
            const POINT at = Kind::RowPoint(combo, s.arg);
            Click(at);
            m_clock.Advance(120);
            Click(at);
            break;
        }
        case Act::ClickDialog: Click(POINT{290, 150}); break;
        case Act::ClickOther: Click(POINT{250, 261}); break;
        case Act::Key:
            if (s.mod != 0)
                InputKey(s.mod, TRUE);
            InputKey(UINT(s.arg), TRUE);
            InputKey(UINT(s.arg), FALSE);
            if (s.mod != 0)
                InputKey(s.mod, FALSE);
            Pump();
            break;
        case Act::Wheel:
            InputMouseWheel(-WHEEL_DELTA);
            Pump();
            break;
        case Act::PageBar: {
            CWnd* bar = Kind::ScrollBar(combo);
            ASSERT_NE(bar, nullptr);
            RECT r{};
            bar->GetWindowRect(&r);
            Click(POINT{(r.left + r.right) / 2, r.bottom - 30});
            break;
        }
        case Act::DragThumb: {
            CODScrollBarCtrl* bar = Kind::ScrollBar(combo);
            ASSERT_NE(bar, nullptr);
            RECT thumb{};
            bar->GetThumbRect(&thumb, FALSE);
            POINT at{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
            bar->ClientToScreen(&at);
            InputMouseMove(at.x, at.y);
            InputMouseButton(VK_LBUTTON, TRUE);
            Pump();
            for (int dy = 10; dy <= 40; dy += 10) {
                InputMouseMove(at.x, at.y + dy);
                Pump();
            }
            InputMouseButton(VK_LBUTTON, FALSE);
            Pump();
            break;
        }
        case Act::ClickBelowRows: {
            RECT r{};
            combo.GetListWnd()->GetWindowRect(&r);
            Click(POINT{r.left + 30, r.bottom - 10});
            ASSERT_TRUE(combo.GetDroppedState()) << "a click below the rows keeps it open";
            break;
        }
        }
    }

    HWND FocusWindow(Combo& combo, Focus f)
    {
        switch (f) {
        case Focus::DropDown: return Kind::DropDownFocus(combo);
        case Focus::Field: return combo.GetEditWnd()->GetSafeHwnd();
        case Focus::Button: return combo.GetButtonWnd()->GetSafeHwnd();
        case Focus::Parent: return m_parent.GetSafeHwnd();
        case Focus::Other: return m_other;
        }
        return nullptr;
    }
    std::string FocusOf(Combo& combo, HWND hwnd)
    {
        for (Focus f : {Focus::DropDown, Focus::Field, Focus::Button, Focus::Parent, Focus::Other})
            if (FocusWindow(combo, f) == hwnd)
                return FocusName(f);
        return hwnd == nullptr ? "no window" : "another window";
    }

    void Walk(const WalkRow& row)
    {
        SCOPED_TRACE(row.gesture);
        Combo combo;
        ASSERT_TRUE(
            combo.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | row.style, RECT{20, 20, 160, 42}, &m_parent, kComboId));
        for (int i = 0; i < row.rows; ++i)
            ASSERT_GE(combo.AddString(RowText(i).c_str()), 0);
        ASSERT_EQ(combo.SetCurSel(kChosen), kChosen);
        InputMouseMove(310, 150);
        Pump();
        m_clock.Advance(kApart);
        if (row.open) {
            Do(combo, Step{Act::ClickButton});
            ASSERT_TRUE(combo.GetDroppedState());
        }
        m_parent.codes.clear();
        for (const Step& s : row.steps)
            Do(combo, s);

        const bool list = std::is_same_v<Kind, ListWalk>;
        const int sel = list && row.listSel ? *row.listSel : row.sel;
        std::vector<UINT> expected;
        for (UINT code : list && row.listCodes ? *row.listCodes : row.codes) {
            if (code == kChoice)
                for (UINT c : Kind::Chosen())
                    expected.push_back(c);
            else
                expected.push_back(code);
        }
        EXPECT_EQ(combo.GetDroppedState() != FALSE, row.dropped);
        EXPECT_EQ(combo.GetListWnd()->IsWindowVisible() != FALSE, row.dropped);
        EXPECT_EQ(m_parent.codes, expected);
        EXPECT_EQ(combo.GetCurSel(), sel);
        EXPECT_EQ(std::string(combo.GetText()), sel >= 0 ? RowText(sel) : "");
        EXPECT_EQ(FocusOf(combo, ::GetFocus()), FocusName(row.focus));
        EXPECT_EQ(::GetCapture(), nullptr);
        if (row.top == kScrolled) {
            EXPECT_GT(Kind::TopIndex(combo), kChosen);
        } else if (row.top >= 0) {
            EXPECT_EQ(Kind::TopIndex(combo), row.top);
        }
        if (row.dropped) {
            // The walk ends closed, by a click on the dialog.
            Do(combo, Step{Act::ClickDialog});
            EXPECT_FALSE(combo.GetDroppedState());
        }
        combo.DestroyWindow();
        Pump();
    }

    CManualClock m_clock;
    CComboParent m_parent{kComboId};
    HWND m_other = nullptr;
};

using Kinds = ::testing::Types<BoxWalk, ListWalk>;
TYPED_TEST_SUITE(ComboWalk, Kinds);

TYPED_TEST(ComboWalk, EveryGestureOfItsTables)
{
    for (const WalkRow& row : Table())
        this->Walk(row);
}

// The screen's top left corner, where the dialog and the drop-down lie.
void Shoot(CCanvas& shot)
{
    HDC screen = ::GetDC(nullptr);
    ::BitBlt(shot.Dc(), 0, 0, 320, 300, screen, 0, 0, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
}

// In the default skin, a drop-list of fourteen rows, eight to a page, its choice on row 10: opened
// by a click on its face, the pointer crossing four rows, then Escape. The pictures show the
// drop-down on the choice, the highlight where the kind puts it, and after the cancel a face
// unchanged to the pixel.
TYPED_TEST(ComboWalk, OpenedByTheFaceCrossedAndCancelledInPictures)
{
    using Combo = typename TypeParam::Combo;
    ODRegisterSkinLoader(OD_SKIN_LISTCTRL, &CODListCtrl::LoadSkin);
    ASSERT_TRUE(ODCtrlInit((std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn0.ini").c_str(), OD_MODE_INI));
    {
        Combo combo;
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | CBS_DROPDOWNLIST, RECT{20, 20, 200, 44},
                                 &this->m_parent, kComboId));
        TypeParam::Skin(combo);
        for (int i = 0; i < 14; ++i)
            ASSERT_GE(combo.AddString(RowText(i).c_str()), 0);
        combo.SetDroppedHeight(8 * 12 + 2);
        ASSERT_EQ(combo.SetCurSel(10), 10);
        ::RedrawWindow(this->m_parent.GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const std::string name = std::string("odctrl_") + TypeParam::kName + "_face_";
        CCanvas before(320, 300), opened(320, 300), crossed(320, 300), after(320, 300);
        Shoot(before);
        EXPECT_TRUE(before.Save(name + "0_closed"));

        this->m_clock.Advance(kApart);
        this->Do(combo, Step{Act::ClickFace});
        ASSERT_TRUE(combo.GetDroppedState());
        const int top = TypeParam::TopIndex(combo);
        EXPECT_GT(top, 0);
        EXPECT_LE(top, 10);
        ::RedrawWindow(combo.GetListWnd()->GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Shoot(opened);
        EXPECT_TRUE(opened.Save(name + "1_opened"));

        for (int row = top; row < top + 4; ++row)
            this->Do(combo, Step{Act::HoverRow, row, 80});
        ::RedrawWindow(combo.GetListWnd()->GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Shoot(crossed);
        EXPECT_TRUE(crossed.Save(name + "2_crossed"));
        RECT client{};
        TypeParam::List(combo)->GetClientRect(&client);
        for (const int row : {top + 3, 10}) {
            POINT at = TypeParam::RowPoint(combo, row);
            TypeParam::List(combo)->ScreenToClient(&at);
            at.x = client.right - 8;
            TypeParam::List(combo)->ClientToScreen(&at);
            const bool lit = crossed.At(at.x, at.y) == TypeParam::SelectionColor(combo);
            EXPECT_EQ(lit, row == TypeParam::Highlighted(top + 3, 10)) << row;
        }

        this->Do(combo, Step{Act::Key, VK_ESCAPE});
        EXPECT_FALSE(combo.GetDroppedState());
        EXPECT_EQ(combo.GetCurSel(), 10);
        ::RedrawWindow(this->m_parent.GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Shoot(after);
        EXPECT_TRUE(after.Save(name + "3_cancelled"));
        RECT face{};
        combo.GetWindowRect(&face);
        int changed = 0;
        for (int y = face.top; y < face.bottom; ++y)
            for (int x = face.left; x < face.right; ++x)
                changed += before.At(x, y) != after.At(x, y) ? 1 : 0;
        EXPECT_EQ(changed, 0) << "the face after the cancel is the face before the opening";
        combo.DestroyWindow();
    }
    ODCtrlExit();
}

}  // namespace
