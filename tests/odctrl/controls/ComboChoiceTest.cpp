// What an open combo answers for its choice while the user and the program work on it: the
// choice kept by its row through a sort of the combo list's rows by a click on its header and
// through the program's inserts and deletes, the row under the pointer never taken for it by
// GetCurSel, CB_GETCURSEL or a repaint of the face, and what a cancel, a click outside or the
// drop button then gives back. Every gesture is real input; pictures of a combo list's face after
// a header sort and Escape.

#include "odctrl/controls/ODComboBox.h"
#include "odctrl/controls/ODComboList.h"
#include "odctrl/controls/ODListBox.h"
#include "odctrl/controls/ODListCtrl.h"

#include "host/afx/WinApp.h"
#include "host/user/input.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "tests/odctrl/controls/ComboParent.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using combotest::CComboParent;
using combotest::Pump;

constexpr int kComboId = 31;
constexpr DWORD kApart = 1500;  // never a double click

void ClickAt(POINT at)
{
    InputMouseMove(at.x, at.y);
    InputMouseButton(VK_LBUTTON, TRUE);
    Pump();
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
}

void Strike(UINT vk)
{
    InputKey(vk, TRUE);
    InputKey(vk, FALSE);
    Pump();
}

POINT Middle(CWnd& wnd)
{
    RECT r{};
    wnd.GetWindowRect(&r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// What the program reads back from the combo: its choice, the message's answer, its text.
struct ReadBack {
    int sel;
    LRESULT message;
    std::string text;
    bool operator==(const ReadBack& o) const { return sel == o.sel && message == o.message && text == o.text; }
};

std::ostream& operator<<(std::ostream& out, const ReadBack& r)
{
    return out << "GetCurSel " << r.sel << ", CB_GETCURSEL " << r.message << ", WM_GETTEXT '" << r.text << "'";
}

ReadBack Read(CODComboBoxBase& combo)
{
    char text[64] = {};
    combo.SendMessage(WM_GETTEXT, sizeof(text), LPARAM(text));
    return ReadBack{combo.GetCurSel(), combo.SendMessage(CB_GETCURSEL, 0, 0), text};
}

// The face left of the drop button as a repaint draws it now.
std::vector<COLORREF> Face(CODComboBoxBase& combo)
{
    combo.Invalidate(TRUE);
    combo.UpdateWindow();
    RECT c{}, button{};
    combo.GetClientRect(&c);
    combo.GetButtonWnd()->GetWindowRect(&button);
    combo.ScreenToClient(&button);
    std::vector<COLORREF> pixels;
    HDC dc = ::GetDC(combo.GetSafeHwnd());
    for (int y = c.top; y < c.bottom; ++y)
        for (int x = c.left; x < button.left; ++x)
            pixels.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(combo.GetSafeHwnd(), dc);
    return pixels;
}

struct BoxKind {
    using Combo = CODComboBox;
    static POINT RowPoint(Combo& combo, int row)
    {
        CODListBox* list = combo.GetListWnd()->GetListBox();
        RECT rc{};
        list->GetItemRect(row, &rc, TRUE);
        POINT at{rc.left + 10, rc.top - list->GetDeviceScrollPosition().y + (rc.bottom - rc.top) / 2};
        list->ClientToScreen(&at);
        return at;
    }
};

struct ListKind {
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
};

template <typename Kind>
class ComboChoice : public ::testing::Test {
protected:
    using Combo = typename Kind::Combo;
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 300, nullptr,
                                      nullptr));
    }
    void TearDown() override
    {
        InputMouseMove(310, 290);
        Pump();
        m_parent.DestroyWindow();
    }
    void Make(Combo& combo, const std::vector<const char*>& rows, int chosen)
    {
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | CBS_DROPDOWNLIST, RECT{20, 20, 180, 42},
                                 &m_parent, kComboId));
        for (const char* row : rows)
            ASSERT_GE(combo.AddString(row), 0);
        ASSERT_EQ(combo.SetCurSel(chosen), chosen);
        InputMouseMove(310, 290);
        Pump();
    }
    void Open(Combo& combo)
    {
        m_clock.Advance(kApart);
        ClickAt(Middle(*combo.GetButtonWnd()));
        ASSERT_TRUE(combo.GetDroppedState());
    }
    void Hover(Combo& combo, int row)
    {
        const POINT at = Kind::RowPoint(combo, row);
        InputMouseMove(at.x - 3, at.y);
        Pump();
        InputMouseMove(at.x, at.y);
        Pump();
    }

    CManualClock m_clock;
    CComboParent m_parent{kComboId};
};

using Kinds = ::testing::Types<BoxKind, ListKind>;
TYPED_TEST_SUITE(ComboChoice, Kinds);

// The user opens the combo on r1 and rests the pointer on r3 (which a combo box's drop-down
// selects, so that Enter would take it); meanwhile the program reads the combo, repaints its
// face, or deletes or inserts a row. While open and after Escape the combo answers the row it was
// on (none when that row went), its text and face agree with that, and the row under the pointer
// is never the answer.
TYPED_TEST(ComboChoice, WhileOpenTheKeptChoiceIsTheAnswerWhereverThePointerIs)
{
    using Combo = typename TypeParam::Combo;
    const std::vector<const char*> rows{"r0", "r1", "r2", "r3", "r4", "r5"};
    const struct {
        const char* name;
        std::function<void(Combo&)> change;
        ReadBack open;   // read while open, after the change
        ReadBack after;  // read after Escape
    } cases[] = {
        {"nothing changed", [](Combo&) {}, {1, 1, "r1"}, {1, 1, "r1"}},
        {"the hovered row deleted", [](Combo& c) { EXPECT_GE(c.DeleteString(3), 0); }, {1, 1, "r1"}, {1, 1, "r1"}},
        {"the chosen row deleted", [](Combo& c) { EXPECT_GE(c.DeleteString(1), 0); }, {-1, -1, ""}, {-1, -1, ""}},
        {"a row above the choice deleted", [](Combo& c) { EXPECT_GE(c.DeleteString(0), 0); }, {0, 0, "r1"},
         {0, 0, "r1"}},
        {"a row inserted above the choice", [](Combo& c) { EXPECT_GE(c.InsertString(0, "r9"), 0); }, {2, 2, "r1"},
         {2, 2, "r1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Combo combo;
        this->Make(combo, rows, 1);
        const std::vector<COLORREF> chosenFace = Face(combo);
        this->Open(combo);
        this->Hover(combo, 3);
        EXPECT_EQ(Read(combo), (ReadBack{1, 1, "r1"})) << "the pointer on r3 chose nothing";
        EXPECT_EQ(Face(combo), chosenFace) << "the face repainted under the pointer still shows r1";
        c.change(combo);
        EXPECT_EQ(Read(combo), c.open);
        const std::vector<COLORREF> openFace = Face(combo);
        EXPECT_EQ(openFace == chosenFace, c.open.sel >= 0) << "the face shows the choice, or nothing";
        this->m_parent.codes.clear();
        Strike(VK_ESCAPE);
        EXPECT_FALSE(combo.GetDroppedState());
        EXPECT_EQ(this->m_parent.codes, (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
        EXPECT_EQ(Read(combo), c.after);
        EXPECT_EQ(Face(combo), openFace) << "the cancel leaves the face as it showed while open";
        combo.DestroyWindow();
    }
}

// Keys commit while open: Down chooses the row after the one under the pointer (the combo box)
// or after the choice (the combo list), and the combo answers it at once, face and all.
TYPED_TEST(ComboChoice, ARowCommittedWhileOpenIsTheAnswerAtOnce)
{
    using Combo = typename TypeParam::Combo;
    const bool box = std::is_same_v<Combo, CODComboBox>;
    Combo combo;
    this->Make(combo, {"r0", "r1", "r2", "r3", "r4", "r5"}, 4);
    const std::vector<COLORREF> face4 = Face(combo);
    ASSERT_EQ(combo.SetCurSel(1), 1);
    this->Open(combo);
    this->Hover(combo, 3);
    this->m_parent.codes.clear();
    Strike(VK_DOWN);
    ASSERT_TRUE(combo.GetDroppedState());
    EXPECT_EQ(this->m_parent.codes, std::vector<UINT>{CBN_SELCHANGE});
    const int committed = box ? 4 : 2;
    EXPECT_EQ(Read(combo), (ReadBack{committed, committed, "r" + std::to_string(committed)}));
    if (box) {
        EXPECT_EQ(Face(combo), face4);
    }
    Strike(VK_ESCAPE);
    EXPECT_EQ(Read(combo), (ReadBack{committed, committed, "r" + std::to_string(committed)}));
    combo.DestroyWindow();
}

// ---- The combo list's header sorts its rows --------------------------------------------------

class ComboListSort : public ComboChoice<ListKind> {
protected:
    void ClickHeader(CODComboList& combo)
    {
        CODListHeaderCtrl* header = combo.GetListWnd()->GetListCtrl()->GetHeaderCtrl();
        ASSERT_NE(header, nullptr);
        ASSERT_TRUE(header->IsWindowVisible());
        m_clock.Advance(kApart);
        ClickAt(Middle(*header));
        Pump();
    }
    static std::vector<std::string> Texts(CODComboList& combo)
    {
        std::vector<std::string> out;
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString text;
            combo.GetLBText(i, text);
            out.emplace_back(static_cast<const char*>(text));
        }
        return out;
    }
};

enum class Closing { Escape, ClickOutside, DropButton };

// The combo list opens on d-four, its first row; a click on the list's header sorts the rows
// (a second one turns the order round), the program may insert or delete rows, and the user
// closes it without choosing. The choice is d-four wherever it went: GetCurSel, the text and the
// face agree; none when the program deleted it.
TEST_F(ComboListSort, TheChoiceFollowsItsRowThroughAHeaderSortAndTheProgramsEdits)
{
    const struct {
        const char* name;
        int sorts;
        std::function<void(CODComboList&)> change;
        std::vector<std::string> order;  // after the sorts and the change
        int sel;
    } cases[] = {
        {"a header sort", 1, nullptr, {"a-one", "b-two", "c-three", "d-four"}, 3},
        {"two header sorts", 2, nullptr, {"d-four", "c-three", "b-two", "a-one"}, 0},
        {"a sort, then a row inserted first", 1, [](CODComboList& c) { EXPECT_EQ(c.InsertString(0, "e-five"), 0); },
         {"e-five", "a-one", "b-two", "c-three", "d-four"}, 4},
        {"a sort, then the row above the choice deleted", 1, [](CODComboList& c) { EXPECT_EQ(c.DeleteString(2), 1); },
         {"a-one", "b-two", "d-four"}, 2},
        {"a sort, then a row below the choice deleted", 2, [](CODComboList& c) { EXPECT_EQ(c.DeleteString(3), 1); },
         {"d-four", "c-three", "b-two"}, 0},
        {"a sort, then the chosen row deleted", 1, [](CODComboList& c) { EXPECT_EQ(c.DeleteString(3), 1); },
         {"a-one", "b-two", "c-three"}, -1},
    };
    for (const auto& c : cases) {
        for (const Closing closing : {Closing::Escape, Closing::ClickOutside, Closing::DropButton}) {
            SCOPED_TRACE(std::string(c.name) + ", closed by " +
                         (closing == Closing::Escape ? "Escape" : closing == Closing::ClickOutside ? "a click outside"
                                                                                                   : "the drop button"));
            CODComboList combo;
            Make(combo, {"d-four", "c-three", "b-two", "a-one"}, 0);
            const std::vector<COLORREF> chosenFace = Face(combo);
            Open(combo);
            for (int i = 0; i < c.sorts; ++i)
                ClickHeader(combo);
            ASSERT_TRUE(combo.GetDroppedState()) << "a click on the header keeps the drop-down open";
            if (c.change)
                c.change(combo);
            EXPECT_EQ(Texts(combo), c.order);
            const std::string text = c.sel >= 0 ? "d-four" : "";
            EXPECT_EQ(Read(combo), (ReadBack{c.sel, c.sel, text})) << "while open";
            m_parent.codes.clear();
            m_clock.Advance(kApart);
            if (closing == Closing::Escape)
                Strike(VK_ESCAPE);
            else if (closing == Closing::ClickOutside)
                ClickAt(POINT{290, 280});
            else
                ClickAt(Middle(*combo.GetButtonWnd()));
            EXPECT_FALSE(combo.GetDroppedState());
            EXPECT_EQ(m_parent.codes, (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
            EXPECT_EQ(Read(combo), (ReadBack{c.sel, c.sel, text})) << "after the closing";
            EXPECT_EQ(Face(combo) == chosenFace, c.sel >= 0) << "the face shows d-four, or nothing";
            combo.DestroyWindow();
        }
    }
}

// The screen's top left corner, where the combo and its drop-down lie.
void Shoot(CCanvas& shot)
{
    HDC screen = ::GetDC(nullptr);
    ::BitBlt(shot.Dc(), 0, 0, 240, 160, screen, 0, 0, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
}

// In the default skin: the combo list open on d-four, its rows sorted by a click on the header,
// then Escape. The pictures show the sorted drop-down with d-four still selected, and the face
// after the cancel reading d-four as before the opening.
TEST_F(ComboListSort, PicturesOfTheFaceAfterAHeaderSortAndEscape)
{
    ODRegisterSkinLoader(OD_SKIN_LISTCTRL, &CODListCtrl::LoadSkin);
    ODRegisterSkinLoader(OD_SKIN_COMBOLIST, &CODComboList::LoadSkin);
    ASSERT_TRUE(ODCtrlInit((std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn0.ini").c_str(), OD_MODE_INI));
    {
        CODComboList combo;
        Make(combo, {"d-four", "c-three", "b-two", "a-one"}, 0);
        combo.GetListWnd()->GetListCtrl()->ApplySkin();
        combo.SetDroppedHeight(100);
        ::RedrawWindow(m_parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const std::vector<COLORREF> before = Face(combo);
        Open(combo);
        ClickHeader(combo);
        ::RedrawWindow(combo.GetListWnd()->GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ::RedrawWindow(combo.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        CCanvas sorted(240, 160), after(240, 160);
        Shoot(sorted);
        EXPECT_TRUE(sorted.Save("odctrl_combolist_sorted_open"));
        EXPECT_EQ(Read(combo), (ReadBack{3, 3, "d-four"}));
        Strike(VK_ESCAPE);
        ::RedrawWindow(m_parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Shoot(after);
        EXPECT_TRUE(after.Save("odctrl_combolist_face_after_sort_and_escape"));
        EXPECT_EQ(Read(combo), (ReadBack{3, 3, "d-four"}));
        EXPECT_EQ(Face(combo), before) << "the face reads d-four as before the opening";
        combo.DestroyWindow();
    }
    ODCtrlExit();
    CODComboList::ResetClassSkin();
}

}  // namespace
