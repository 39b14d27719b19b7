// What the combo box and the combo list do alike, run on both: the skin loader's slot, opening
// below the face, choosing a row with the mouse, the arrows while open and Escape, the selection
// text and the refused indices, the typed text, the field height, a dialog's combo replaced
// through DDX_ODControl, opening on the chosen row, and a drop-list's face when its chosen row
// goes, a drop-list switched to a drop-down, and a dialog that changes the rows as the drop-down
// opens. Each kind's own behaviour is in ComboBoxTest.cpp and ComboListTest.cpp.

#include "odctrl/controls/ODComboBox.h"
#include "odctrl/controls/ODComboList.h"
#include "odctrl/controls/ODListBox.h"
#include "odctrl/controls/ODListCtrl.h"
#include "odctrl/controls/SBContainerWnd.h"

#include "host/afx/WinApp.h"
#include "host/afx/WinThread.h"
#include "host/user/input.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODDataExchange.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODWindowProps.h"
#include "tests/odctrl/controls/ComboParent.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/odctrl/core/ThemeTestSupport.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using combotest::CComboParent;
using combotest::Pump;

constexpr int kComboId = 25;

// The combo box: a list box in its drop-down, which takes keys through the popup.
struct BoxKind {
    using Combo = CODComboBox;
    static constexpr int kSlot = OD_SKIN_COMBOBOX;
    static constexpr auto kLoader = &CODComboBox::LoadSkin;
    static void ResetSkin() { CODComboBox::ResetClassSkin(); }
    static POINT RowPoint(Combo& combo, int row)
    {
        CODListBox* list = combo.GetListWnd()->GetListBox();
        RECT rc{};
        list->GetItemRect(row, &rc, TRUE);
        POINT at{rc.left + 10, rc.top + 5};
        list->ClientToScreen(&at);
        return at;
    }
    static void Key(Combo& combo, UINT vk) { EXPECT_TRUE(combo.GetListWnd()->HandleKey(vk)) << vk; }
    // A choice is reported once, before the close.
    static std::vector<UINT> ChoiceCodes() { return {CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}; }
    static constexpr bool kWholeTexts = true;
    static COLORREF TextColor(Combo& combo)
    {
        return combo.GetListWnd()->GetListBox()->GetColor(CODListBox::CLR_NORMALTEXT);
    }
    // Whether the row shows whole in the open drop-down.
    static bool RowShown(Combo& combo, int row)
    {
        RECT r{};
        return combo.GetListWnd()->GetListBox()->GetItemRect(row, &r, FALSE) != FALSE;
    }
};

// The combo list: a list control in its drop-down, which has the focus and takes the keys.
struct ListKind {
    using Combo = CODComboList;
    static constexpr int kSlot = OD_SKIN_COMBOLIST;
    static constexpr auto kLoader = &CODComboList::LoadSkin;
    static void ResetSkin() { CODComboList::ResetClassSkin(); }
    static POINT RowPoint(Combo& combo, int row)
    {
        CODListCtrl* list = combo.GetListWnd()->GetListCtrl();
        RECT rc{};
        EXPECT_TRUE(list->GetRowRect(row, 0, &rc));
        POINT at{rc.left + 20, (rc.top + rc.bottom) / 2};
        list->ClientToScreen(&at);
        return at;
    }
    static void Key(Combo&, UINT vk)
    {
        InputKey(vk, TRUE);
        InputKey(vk, FALSE);
        Pump();
    }
    // The row's change is reported as it is selected and once more with the choice.
    static std::vector<UINT> ChoiceCodes() { return {CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}; }
    // A list row keeps 255 bytes of a cell, cut between characters: an item it would cut is
    // refused, never kept cut.
    static constexpr bool kWholeTexts = false;
    static COLORREF TextColor(Combo& combo) { return combo.GetListWnd()->GetListCtrl()->GetColor(4); }
    static bool RowShown(Combo& combo, int row)
    {
        CODListCtrl* list = combo.GetListWnd()->GetListCtrl();
        RECT r{}, client{};
        list->GetClientRect(&client);
        return list->GetRowRect(row, 0, &r) && r.top >= client.top && r.bottom <= client.bottom;
    }
};

template <typename Kind>
class ComboShared : public ::testing::Test {
protected:
    using Combo = typename Kind::Combo;
    void SetUp() override
    {
        Kind::ResetSkin();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 300, nullptr,
                                      nullptr));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        Kind::ResetSkin();
    }
    void Make(Combo& combo, DWORD kind)
    {
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | kind, RECT{20, 20, 160, 42}, &m_parent, kComboId));
        for (const char* seat : {"东家", "南家", "西家", "北家"})
            ASSERT_GE(combo.AddString(seat), 0);
        Pump();
    }
    CComboParent m_parent{kComboId};
};

// A user's click on the combo's drop button.
void ClickDropButton(CODComboBoxBase& combo)
{
    RECT r{};
    combo.GetButtonWnd()->GetWindowRect(&r);
    InputMouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    InputMouseButton(VK_LBUTTON, TRUE);
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
}

int Distance(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
}

// The pixels of the face left of the drop button nearer the text colour than the face's own, as
// the face shows now (smoothed text has pixels between the two).
int InkedPixels(CODComboBoxBase& combo, COLORREF ink)
{
    RECT c{}, button{};
    combo.GetClientRect(&c);
    combo.GetButtonWnd()->GetWindowRect(&button);
    combo.ScreenToClient(&button);
    HDC dc = ::GetDC(combo.GetSafeHwnd());
    const COLORREF back = ::GetPixel(dc, 1, 1);  // left of where the text starts
    int n = 0;
    for (int y = c.top; y < c.bottom; ++y)
        for (int x = c.left; x < button.left; ++x)
            n += Distance(::GetPixel(dc, x, y), ink) < Distance(::GetPixel(dc, x, y), back) ? 1 : 0;
    ::ReleaseDC(combo.GetSafeHwnd(), dc);
    return n;
}

using Kinds = ::testing::Types<BoxKind, ListKind>;
TYPED_TEST_SUITE(ComboShared, Kinds);

TYPED_TEST(ComboShared, TheLoaderJoinsItsSlot)
{
    EXPECT_EQ(ODGetSkinLoader(TypeParam::kSlot), TypeParam::kLoader);
}

TYPED_TEST(ComboShared, OpensBelowTheFaceThenAMouseChoiceClosesIt)
{
    typename TypeParam::Combo combo;
    this->Make(combo, CBS_DROPDOWNLIST);
    EXPECT_TRUE(ODHasWindowProp(combo.GetSafeHwnd(), "ODComboBox", OD_TYPE_COMBOBOX));
    EXPECT_FALSE(combo.GetEditWnd()->IsWindowVisible());  // a drop-list shows no edit field
    combo.ToggleDropDown(FALSE);
    EXPECT_TRUE(combo.GetListWnd()->IsWindowVisible());
    EXPECT_TRUE(combo.GetDroppedState());
    EXPECT_EQ(this->m_parent.codes, std::vector<UINT>{CBN_DROPDOWN});
    RECT drop{}, face{};
    combo.GetListWnd()->GetWindowRect(&drop);
    combo.GetWindowRect(&face);
    EXPECT_EQ(drop.top, face.bottom);
    EXPECT_EQ(drop.right - drop.left, face.right - face.left);

    const POINT at = TypeParam::RowPoint(combo, 2);
    this->m_parent.codes.clear();
    InputMouseMove(at.x, at.y);
    InputMouseButton(VK_LBUTTON, TRUE);
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    EXPECT_EQ(this->m_parent.codes, TypeParam::ChoiceCodes());
    EXPECT_FALSE(combo.GetListWnd()->IsWindowVisible());
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_STREQ(combo.GetText(), "西家");
}

TYPED_TEST(ComboShared, ArrowsMoveTheChoiceWhileOpenAndEscapeCancelsKeepingIt)
{
    typename TypeParam::Combo combo;
    this->Make(combo, CBS_DROPDOWN);
    combo.ToggleDropDown(FALSE);
    this->m_parent.codes.clear();
    TypeParam::Key(combo, VK_DOWN);  // no selection yet: the first row
    TypeParam::Key(combo, VK_DOWN);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_STREQ(combo.GetText(), "南家");
    EXPECT_TRUE(combo.GetListWnd()->IsWindowVisible());
    EXPECT_EQ(this->m_parent.codes, (std::vector<UINT>{CBN_SELCHANGE, CBN_SELCHANGE}));
    this->m_parent.codes.clear();
    TypeParam::Key(combo, VK_ESCAPE);
    EXPECT_EQ(this->m_parent.codes, (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_FALSE(combo.GetListWnd()->IsWindowVisible());
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_STREQ(combo.GetText(), "南家");
    EXPECT_FALSE(combo.GetListWnd()->HandleKey('A'));
}

TYPED_TEST(ComboShared, SelectionTextRefusedIndicesAndTheFieldHeight)
{
    typename TypeParam::Combo combo;
    this->Make(combo, CBS_DROPDOWN);
    EXPECT_TRUE(combo.GetEditWnd()->IsWindowVisible());
    EXPECT_EQ(combo.GetCurSel(), -1);
    this->m_parent.codes.clear();
    EXPECT_EQ(combo.SetCurSel(1), 1);
    EXPECT_EQ(this->m_parent.codes, std::vector<UINT>{CBN_SELCHANGE});
    EXPECT_EQ(combo.SendMessage(CB_GETCURSEL, 0, 0), 1);
    char text[32] = {};
    EXPECT_EQ(combo.SendMessage(WM_GETTEXT, sizeof(text), LPARAM(text)), LRESULT(std::strlen("南家")));
    EXPECT_STREQ(text, "南家");
    EXPECT_EQ(combo.GetLBText(1, text), int(std::strlen("南家")));
    EXPECT_STREQ(text, "南家");
    EXPECT_EQ(combo.SendMessage(CB_SETCURSEL, 9, 0), 0);
    EXPECT_EQ(combo.SetCurSel(-1), -1);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(combo.FindStringExact(2, "东家"), -1);
    EXPECT_TRUE(combo.SendMessage(WM_SETTEXT, 0, 0));
    EXPECT_STREQ(combo.GetText(), "");
    // The field is the library's edit; the user's typing, unlike the combo's own text, is news.
    EXPECT_TRUE(ODHasWindowProp(combo.GetEditWnd()->GetSafeHwnd(), "ODEdit", OD_TYPE_EDIT));
    this->m_parent.codes.clear();
    combo.GetEditWnd()->SetFocus();
    Pump();
    InputText("x");
    Pump();
    EXPECT_STREQ(combo.GetText(), "x");
    EXPECT_EQ(std::count(this->m_parent.codes.begin(), this->m_parent.codes.end(), UINT(CBN_EDITCHANGE)), 1);
    EXPECT_EQ(combo.SetItemHeight(-1, 26), 0);
    RECT c{}, edit{};
    combo.GetClientRect(&c);
    EXPECT_EQ(c.bottom - c.top, 26);
    combo.GetEditWnd()->GetWindowRect(&edit);
    EXPECT_EQ(edit.bottom - edit.top, 26);
    combo.ModifyStyle(3, CBS_DROPDOWNLIST, 0);
    EXPECT_FALSE(combo.GetEditWnd()->IsWindowVisible());
}

TYPED_TEST(ComboShared, DDXReplacesATemplateComboWithADropDown)
{
    HWND old = ::CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 30, 60, 120, 24,
                                this->m_parent.GetSafeHwnd(), HMENU(INT_PTR(kComboId)), nullptr, nullptr);
    ASSERT_NE(old, nullptr);
    for (const char* s : {"一局", "两局", "四局"})
        ::SendMessage(old, CB_ADDSTRING, 0, LPARAM(s));
    typename TypeParam::Combo combo;
    CDataExchange dx(&this->m_parent, FALSE);
    DDX_ODControl(&dx, kComboId, &combo);
    EXPECT_FALSE(dx.m_bFailed);
    ASSERT_NE(combo.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(::IsWindow(old));
    EXPECT_EQ(::GetDlgItem(this->m_parent.GetSafeHwnd(), kComboId), combo.GetSafeHwnd());
    EXPECT_EQ(combo.GetCount(), 3);
    CString text;
    combo.GetLBText(2, text);
    EXPECT_STREQ(text, "四局");
    EXPECT_EQ(combo.GetCurSel(), -1);
    RECT r{};
    combo.GetWindowRect(&r);
    this->m_parent.ScreenToClient(&r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 60);
    EXPECT_TRUE(combo.GetEditWnd()->IsWindowVisible());  // always a drop-down
}

template <typename Combo>
std::vector<std::string> ItemTexts(Combo& combo)
{
    std::vector<std::string> out;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        out.emplace_back(static_cast<const char*>(text));
    }
    return out;
}

// A text and what a list row keeps of it: all of it, or its first bytes up to a character's end.
struct ItemCase {
    std::string text;
    size_t rowKeeps;
};

const std::string kDong = "\xb6\xab";  // one two-byte character

std::vector<ItemCase> LongItemCases()
{
    return {{"短", 2},
            {std::string(255, 'd'), 255},
            {std::string(256, 'e'), 255},
            {std::string(253, 'b') + kDong, 255},
            {std::string(254, 'a') + kDong, 254},  // the character across the 255th byte goes whole
            {std::string(254, 'f') + "\xb6", 255},  // a lone lead byte ending a text that fits stays
            {std::string(255, 'g') + "\xb6", 255},  // and goes from one that does not
            {"ab\xb6", 3},
            {std::string(254, 'h') + "\x80", 255},  // 0x80 and 0xFF stand alone: the euro sign stays
            {std::string(254, 'i') + "\xff", 255},
            {std::string(3000, 'c'), 255},
            {"末", 2}};
}

// A template combo's items all come over at the indices they had: whole into the combo box, and
// into the combo list cut (between characters, with a log line) where a row keeps less.
TYPED_TEST(ComboShared, TemplateItemsKeepTheirIndicesInTheReplacement)
{
    HWND old = ::CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 30, 60, 120, 24,
                                this->m_parent.GetSafeHwnd(), HMENU(INT_PTR(kComboId)), nullptr, nullptr);
    ASSERT_NE(old, nullptr);
    std::vector<std::string> expected;
    for (const ItemCase& c : LongItemCases()) {
        ::SendMessage(old, CB_ADDSTRING, 0, LPARAM(c.text.c_str()));
        expected.push_back(TypeParam::kWholeTexts ? c.text : c.text.substr(0, c.rowKeeps));
    }
    // A text past what a replacement reads at all keeps its place as an empty item.
    ::SendMessage(old, CB_ADDSTRING, 0, LPARAM(std::string((1 << 20) + 1, 'x').c_str()));
    expected.emplace_back();
    ::SendMessage(old, CB_ADDSTRING, 0, LPARAM("尾"));
    expected.emplace_back("尾");
    typename TypeParam::Combo combo;
    ASSERT_TRUE(combo.ReplaceWindow(old));
    EXPECT_EQ(ItemTexts(combo), expected);
}

// An item is kept whole or not at all, whether added or inserted: the combo list refuses every
// text a row would cut.
TYPED_TEST(ComboShared, AnItemIsKeptWholeOrRefused)
{
    typename TypeParam::Combo combo;
    this->Make(combo, CBS_DROPDOWN);
    std::vector<std::string> front, back;
    for (const ItemCase& c : LongItemCases()) {
        const bool kept = TypeParam::kWholeTexts || c.rowKeeps == c.text.size();
        const int added = combo.AddString(c.text.c_str());
        const int inserted = combo.InsertString(0, c.text.c_str());
        EXPECT_EQ(added >= 0, kept) << c.text.size();
        EXPECT_EQ(inserted >= 0, kept) << c.text.size();
        if (kept) {
            front.insert(front.begin(), c.text);
            back.push_back(c.text);
        }
    }
    std::vector<std::string> expected = front;
    for (const char* seat : {"东家", "南家", "西家", "北家"})
        expected.emplace_back(seat);
    expected.insert(expected.end(), back.begin(), back.end());
    EXPECT_EQ(ItemTexts(combo), expected);
}

// A search that starts after the last item finds nothing, however large the start: it neither
// wraps around to the first item nor selects it.
TYPED_TEST(ComboShared, ASearchStartingPastTheItemsFindsNothing)
{
    typename TypeParam::Combo combo;
    this->Make(combo, CBS_DROPDOWNLIST);
    const struct {
        int start;
        int found;
    } cases[] = {{INT_MAX, -1}, {INT_MAX - 1, -1}, {3, -1}, {4, -1}, {-1, 0}, {INT_MIN, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(combo.FindStringExact(c.start, "东家"), c.found);
        if (c.found < 0) {
            this->m_parent.codes.clear();
            EXPECT_EQ(combo.SelectString(c.start, "东家"), -1);
            EXPECT_EQ(combo.GetCurSel(), -1);
            EXPECT_TRUE(this->m_parent.codes.empty());
        }
    }
}

// A drop-down filled while closed opens with the bar its rows need, laid out although no bar
// window was visible in the hidden drop-down; a new button width while closed sizes the bars to
// it and keeps them. The drop-down opens at the size it was made with, so nothing lays its bars
// out again then.
TYPED_TEST(ComboShared, ADropDownFilledWhileClosedOpensWithItsBar)
{
    for (const int width : {0, 17}) {
        SCOPED_TRACE(width);
        typename TypeParam::Combo combo;
        this->Make(combo, CBS_DROPDOWNLIST);
        for (int i = 4; i < 30; ++i)
            ASSERT_GE(combo.AddString(("第" + std::to_string(i) + "局").c_str()), 0);
        CSBContainerWnd* box = combo.GetListWnd()->GetContainer();
        ASSERT_NE(box, nullptr);
        if (width > 0)
            combo.SetButtonWidth(width);
        combo.ToggleDropDown(FALSE);
        Pump();
        ASSERT_TRUE(combo.GetDroppedState());
        EXPECT_TRUE(box->IsVertVisible());
        EXPECT_FALSE(box->IsHorzVisible()) << "the rows fit across";
        RECT inner{}, bar{}, client{};
        box->GetClientRect(&inner);
        box->GetScrollBar(SB_VERT)->GetWindowRect(&bar);
        box->ScreenToClient(&bar);
        EXPECT_EQ(bar.right - bar.left, width > 0 ? width : 13);
        EXPECT_EQ(bar.right, inner.right);
        EXPECT_EQ(bar.top, inner.top);
        box->GetClient()->GetWindowRect(&client);
        box->ScreenToClient(&client);
        EXPECT_EQ(client.right, bar.left) << "the rows end where the bar starts";
        ::RedrawWindow(combo.GetListWnd()->GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        CCanvas shot(200, 280, RGB(236, 240, 246));
        HDC screen = ::GetDC(nullptr);  // the drop-down is a window of its own
        ::BitBlt(shot.Dc(), 0, 0, 200, 280, screen, 0, 0, SRCCOPY);
        ::ReleaseDC(nullptr, screen);
        EXPECT_TRUE(shot.Save("odctrl_combo_filled_closed_" + std::to_string(TypeParam::kSlot) + "_" +
                              std::to_string(width)));
        combo.ToggleDropDown(TRUE);
    }
}

// A drop-list's face shows the chosen row's text in the list's text colour (smoothed at its
// edges), and nothing while no row is chosen.
TYPED_TEST(ComboShared, ADropListsFaceShowsTheChosenText)
{
    typename TypeParam::Combo combo;
    this->Make(combo, CBS_DROPDOWNLIST);
    const COLORREF ink = TypeParam::TextColor(combo);
    auto inked = [&] {
        combo.Invalidate(TRUE);
        combo.UpdateWindow();
        return InkedPixels(combo, ink);
    };
    EXPECT_EQ(inked(), 0);
    ASSERT_EQ(combo.SetCurSel(2), 2);
    EXPECT_GT(inked(), 20) << "西家 on the face";
    CCanvas face(160, 30, RGB(236, 240, 246));
    HDC dc = ::GetDC(this->m_parent.GetSafeHwnd());
    ::BitBlt(face.Dc(), 0, 0, 160, 30, dc, 20, 16, SRCCOPY);
    ::ReleaseDC(this->m_parent.GetSafeHwnd(), dc);
    EXPECT_TRUE(face.Save("odctrl_combo_droplist_face_" + std::to_string(TypeParam::kSlot)));
}

// A skin with only the drop button's resting picture: the button shows it at rest and under the
// pointer alike.
TYPED_TEST(ComboShared, ASkinWithOnlyTheRestingDropPictureShowsItInEveryState)
{
    CSkinFolder skin("[ODComboBox]\nImageDropBtnOut=102\n");
    ASSERT_TRUE(ODCtrlInit(skin.ini.c_str(), OD_MODE_INI));
    {
        typename TypeParam::Combo combo;
        this->Make(combo, CBS_DROPDOWNLIST);
        CODButton* button = combo.GetButtonWnd();
        ASSERT_TRUE(button->HasPicture(0));
        EXPECT_EQ(button->GetPictureSize(0).cx, 8);
        EXPECT_FALSE(button->HasPicture(1));
        RECT r{};
        button->GetClientRect(&r);
        const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        auto shown = [&] {
            ::RedrawWindow(button->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            HDC dc = ::GetDC(button->GetSafeHwnd());
            const COLORREF c = ::GetPixel(dc, 2, 2);  // the picture lies at the button's corner
            ::ReleaseDC(button->GetSafeHwnd(), dc);
            return c;
        };
        // The picture's colour 0x123456 after its trip through 16 bits a pixel.
        auto near = [](COLORREF c) {
            return std::abs(GetRValue(c) - 0x56) < 8 && std::abs(GetGValue(c) - 0x34) < 8 &&
                   std::abs(GetBValue(c) - 0x12) < 8;
        };
        const COLORREF rest = shown();
        EXPECT_TRUE(near(rest)) << std::hex << rest;
        POINT screen = middle;
        button->ClientToScreen(&screen);
        InputMouseMove(screen.x, screen.y);
        Pump();
        EXPECT_TRUE(button->IsMouseOver());
        const COLORREF hovered = shown();
        EXPECT_TRUE(near(hovered)) << std::hex << hovered;
        CCanvas face(180, 60, RGB(236, 240, 246));
        HDC dc = ::GetDC(this->m_parent.GetSafeHwnd());
        ::BitBlt(face.Dc(), 0, 0, 180, 60, dc, 0, 0, SRCCOPY);
        ::ReleaseDC(this->m_parent.GetSafeHwnd(), dc);
        EXPECT_TRUE(face.Save("odctrl_combo_resting_picture_only_" + std::to_string(TypeParam::kSlot)));
        InputMouseMove(0, 299);
        Pump();
    }
    ODCtrlExit();
}

// The sized form never writes past its buffer and never cuts a character in two.
TYPED_TEST(ComboShared, ItemTextsCopyIntoABufferOfAGivenSize)
{
    typename TypeParam::Combo combo;
    this->Make(combo, CBS_DROPDOWN);
    ASSERT_GE(combo.AddString("东家西家南家"), 0);  // row 4, twelve bytes
    EXPECT_EQ(combo.GetLBTextLen(4), 12);
    EXPECT_EQ(combo.GetLBTextLen(9), CB_ERR);
    char buffer[16];
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(combo.GetLBText(4, buffer, 8), 6);
    EXPECT_STREQ(buffer, "东家西");
    EXPECT_EQ(buffer[7], '#');
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(combo.GetLBText(4, buffer, 7), 6);
    EXPECT_EQ(combo.GetLBText(4, buffer, 13), 12);
    EXPECT_STREQ(buffer, "东家西家南家");
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(combo.GetLBText(9, buffer, 16), CB_ERR);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(combo.GetLBText(4, buffer, 0), 0);
    EXPECT_EQ(buffer[0], '#');
}

// A picture given to the combo is its face; the drop button stays put while pressed.
TYPED_TEST(ComboShared, TheFaceShowsTheBackgroundPictureAndTheButtonDoesNotShift)
{
    typename TypeParam::Combo combo;
    this->Make(combo, CBS_DROPDOWNLIST);
    EXPECT_EQ(combo.GetButtonWnd()->GetPressedShift().x, 0);
    EXPECT_EQ(combo.GetButtonWnd()->GetPressedShift().y, 0);
    HBITMAP picture = MakeBitmap(8, 8, [](int, int) { return RGB(40, 160, 40); });
    ASSERT_TRUE(combo.SetBackgroundBitmap(TRUE, picture, 3, TRUE));
    combo.UpdateWindow();
    HDC dc = ::GetDC(combo.GetSafeHwnd());
    const COLORREF face = ::GetPixel(dc, 40, 10);
    ::ReleaseDC(combo.GetSafeHwnd(), dc);
    EXPECT_EQ(face, RGB(41, 162, 41)) << "the picture, in 16 bits a pixel";
}

// A choice past the first page: the drop-down opens with the chosen row in view, at its first
// opening and at the next with another choice, as a user opens it with the drop button (and
// closes it with the button later than a double click). Also when it opens lower than it was
// made: rows that all fitted then need a bar now.
TYPED_TEST(ComboShared, TheDropDownOpensOnTheChosenRow)
{
    CManualClock clock;
    const struct {
        int rows;
        int droppedHeight;  // 0: as made
        int choices[2];
    } cases[] = {{60, 0, {45, 30}}, {14, 100, {12, 9}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        typename TypeParam::Combo combo;
        this->Make(combo, CBS_DROPDOWNLIST);
        for (int i = 4; i < c.rows; ++i)
            ASSERT_GE(combo.AddString(("第" + std::to_string(i) + "局").c_str()), 0);
        if (c.droppedHeight > 0)
            combo.SetDroppedHeight(c.droppedHeight);
        for (const int choice : c.choices) {
            SCOPED_TRACE(choice);
            ASSERT_EQ(combo.SetCurSel(choice), choice);
            this->m_parent.codes.clear();
            clock.Advance(1500);
            ClickDropButton(combo);
            EXPECT_EQ(this->m_parent.codes, std::vector<UINT>{CBN_DROPDOWN}) << "open, and staying open";
            ASSERT_TRUE(combo.GetDroppedState());
            EXPECT_TRUE(TypeParam::RowShown(combo, choice));
            EXPECT_FALSE(TypeParam::RowShown(combo, 0));
            EXPECT_GT(combo.GetTopIndex(), 0);
            EXPECT_LE(combo.GetTopIndex(), choice);
            if (c.droppedHeight == 0 && choice == c.choices[0]) {
                ::RedrawWindow(combo.GetListWnd()->GetSafeHwnd(), nullptr, nullptr,
                               RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                CCanvas shot(200, 260, RGB(236, 240, 246));
                HDC screen = ::GetDC(nullptr);  // the drop-down is a window of its own
                ::BitBlt(shot.Dc(), 0, 0, 200, 260, screen, 0, 0, SRCCOPY);
                ::ReleaseDC(nullptr, screen);
                EXPECT_TRUE(shot.Save("odctrl_combo_open_on_row45_" + std::to_string(TypeParam::kSlot)));
            }
            clock.Advance(700);
            ClickDropButton(combo);
            ASSERT_FALSE(combo.GetDroppedState());
        }
        combo.DestroyWindow();
    }
}

// When the chosen row goes, by a delete or a reset, a drop-list's face, its text and WM_GETTEXT
// show no choice (a refill chooses nothing); a row going or coming elsewhere leaves the face as
// it is, and the choice on its row.
TYPED_TEST(ComboShared, ADropListsFaceForgetsADeletedChoice)
{
    const struct {
        const char* name;
        std::function<void(typename TypeParam::Combo&)> change;
        int sel;
        const char* text;
    } cases[] = {
        {"the chosen row deleted", [](auto& c) { EXPECT_GE(c.DeleteString(2), 0); }, -1, ""},
        {"emptied and filled again",
         [](auto& c) {
             c.ResetContent();
             for (const char* seat : {"东家", "南家", "西家", "北家"})
                 EXPECT_GE(c.AddString(seat), 0);
         },
         -1, ""},
        {"a row above deleted", [](auto& c) { EXPECT_GE(c.DeleteString(0), 0); }, 1, "西家"},
        {"a row below deleted", [](auto& c) { EXPECT_GE(c.DeleteString(3), 0); }, 2, "西家"},
        {"a row inserted above", [](auto& c) { EXPECT_GE(c.InsertString(0, "庄家"), 0); }, 3, "西家"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        typename TypeParam::Combo combo;
        this->Make(combo, CBS_DROPDOWNLIST);
        ASSERT_EQ(combo.SetCurSel(2), 2);
        combo.UpdateWindow();
        const COLORREF ink = TypeParam::TextColor(combo);
        ASSERT_GT(InkedPixels(combo, ink), 20) << "西家 on the face";
        c.change(combo);
        EXPECT_EQ(combo.GetCurSel(), c.sel);
        EXPECT_STREQ(combo.GetText(), c.text);
        char text[32] = {'#'};
        EXPECT_EQ(combo.SendMessage(WM_GETTEXT, sizeof(text), LPARAM(text)), LRESULT(std::strlen(c.text)));
        EXPECT_STREQ(text, c.text);
        combo.UpdateWindow();  // what the change left to repaint, and nothing more
        if (c.sel < 0)
            EXPECT_EQ(InkedPixels(combo, ink), 0);
        else
            EXPECT_GT(InkedPixels(combo, ink), 20);
        combo.DestroyWindow();
    }
}

}  // namespace

namespace {

void RealKey(UINT vk)
{
    InputKey(vk, TRUE);
    InputKey(vk, FALSE);
    Pump();
}

// A press and release on a screen point, the program running between them as it does for a user.
void ClickAt(POINT at)
{
    InputMouseMove(at.x, at.y);
    InputMouseButton(VK_LBUTTON, TRUE);
    Pump();
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
}

POINT FacePoint(CODComboBoxBase& combo)
{
    RECT face{}, button{};
    combo.GetWindowRect(&face);
    combo.GetButtonWnd()->GetWindowRect(&button);
    return POINT{(face.left + button.left) / 2, (face.top + face.bottom) / 2};
}

// The field's rectangle in the combo's client coordinates.
RECT FieldRect(CODComboBoxBase& combo)
{
    RECT r{};
    combo.GetEditWnd()->GetWindowRect(&r);
    combo.ScreenToClient(&r);
    return r;
}

// A drop-list made a drop-down with ModifyStyle gets a field across its face that the user can
// click into and type in, before and after a resize; made a drop-list again, the field is hidden
// and read-only once more and a click on the face opens the drop-down.
TYPED_TEST(ComboShared, ADropListSwitchedToADropDownGetsAUsableField)
{
    CManualClock clock;
    typename TypeParam::Combo combo;
    this->Make(combo, CBS_DROPDOWNLIST);
    ASSERT_EQ(combo.SetCurSel(1), 1);
    combo.ModifyStyle(3, CBS_DROPDOWN, 0);
    CODEdit* field = combo.GetEditWnd();
    for (const int width : {140, 200}) {
        SCOPED_TRACE(width);
        if (width != 140) {
            combo.MoveWindow(20, 20, width, 22, TRUE);
            Pump();
        }
        RECT c{}, button{};
        combo.GetClientRect(&c);
        combo.GetButtonWnd()->GetWindowRect(&button);
        combo.ScreenToClient(&button);
        EXPECT_TRUE(field->IsWindowVisible());
        EXPECT_FALSE(field->IsReadOnly());
        const RECT r = FieldRect(combo);
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.right, button.left);
        EXPECT_EQ(r.bottom - r.top, c.bottom - c.top);
        clock.Advance(1500);
        this->m_parent.codes.clear();
        ClickAt(FacePoint(combo));
        EXPECT_FALSE(combo.GetDroppedState()) << "a drop-down's field takes the click";
        EXPECT_EQ(::GetFocus(), field->GetSafeHwnd());
        InputKey(VK_END, TRUE);
        InputKey(VK_END, FALSE);
        InputText("x");
        Pump();
        EXPECT_EQ(std::string(combo.GetText()), width == 140 ? "南家x" : "南家xx");
        EXPECT_EQ(this->m_parent.codes, std::vector<UINT>{CBN_EDITCHANGE});
        ::RedrawWindow(this->m_parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        CCanvas face(240, 60, RGB(236, 240, 246));
        HDC dc = ::GetDC(this->m_parent.GetSafeHwnd());
        ::BitBlt(face.Dc(), 0, 0, 240, 60, dc, 0, 0, SRCCOPY);
        ::ReleaseDC(this->m_parent.GetSafeHwnd(), dc);
        EXPECT_TRUE(face.Save("odctrl_combo_switched_to_dropdown_" + std::to_string(TypeParam::kSlot) + "_" +
                              std::to_string(width)));
    }
    combo.ModifyStyle(3, CBS_DROPDOWNLIST, 0);
    EXPECT_FALSE(field->IsWindowVisible());
    EXPECT_TRUE(field->IsReadOnly());
    const RECT r = FieldRect(combo);
    EXPECT_EQ(r.right - r.left, 0);
    clock.Advance(1500);
    this->m_parent.codes.clear();
    ClickAt(FacePoint(combo));
    EXPECT_TRUE(combo.GetDroppedState());
    EXPECT_EQ(this->m_parent.codes, std::vector<UINT>{CBN_DROPDOWN});
    RealKey(VK_ESCAPE);
    EXPECT_FALSE(combo.GetDroppedState());
}

// A parent that changes the rows when it hears CBN_DROPDOWN.
class CChangingParent : public CComboParent {
public:
    CChangingParent() : CComboParent(kComboId) {}
    std::function<void()> onDropDown;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const LRESULT result = CComboParent::WindowProc(message, wParam, lParam);
        if (message == WM_COMMAND && LOWORD(wParam) == kComboId && HIWORD(wParam) == CBN_DROPDOWN && onDropDown)
            onDropDown();
        return result;
    }
};

// A dialog that inserts, deletes or refills rows as the drop-down opens: the user passes the
// pointer over the rows and presses Escape, and the choice is the row it was on (none when it
// went), not the row now at its old place.
TYPED_TEST(ComboShared, RowsChangedAsItOpensKeepTheChoiceACancelGivesBack)
{
    using Combo = typename TypeParam::Combo;
    const struct {
        const char* name;
        std::function<void(Combo&)> change;
        int sel;
        const char* text;
    } cases[] = {
        {"a row inserted above", [](Combo& c) { EXPECT_GE(c.InsertString(0, "庄家"), 0); }, 3, "西家"},
        {"a row inserted below", [](Combo& c) { EXPECT_GE(c.InsertString(3, "庄家"), 0); }, 2, "西家"},
        {"a row deleted above", [](Combo& c) { EXPECT_GE(c.DeleteString(1), 0); }, 1, "西家"},
        {"the chosen row deleted", [](Combo& c) { EXPECT_GE(c.DeleteString(2), 0); }, -1, ""},
        {"emptied and filled again",
         [](Combo& c) {
             c.ResetContent();
             for (const char* seat : {"东家", "南家", "西家", "北家", "庄家"})
                 EXPECT_GE(c.AddString(seat), 0);
         },
         -1, ""},
    };
    this->m_parent.DestroyWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CManualClock clock;
        CChangingParent parent;
        ASSERT_TRUE(
            parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 300, nullptr, nullptr));
        Combo combo;
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | CBS_DROPDOWNLIST, RECT{20, 20, 160, 42}, &parent,
                                 kComboId));
        for (const char* seat : {"东家", "南家", "西家", "北家"})
            ASSERT_GE(combo.AddString(seat), 0);
        ASSERT_EQ(combo.SetCurSel(2), 2);
        parent.onDropDown = [&] { c.change(combo); };
        clock.Advance(1500);
        ClickAt(FacePoint(combo));
        ASSERT_TRUE(combo.GetDroppedState());
        for (const int row : {0, 2, 1}) {
            const POINT at = TypeParam::RowPoint(combo, row);
            InputMouseMove(at.x, at.y);
            Pump();
        }
        parent.codes.clear();
        RealKey(VK_ESCAPE);
        EXPECT_EQ(parent.codes, (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
        EXPECT_EQ(combo.GetCurSel(), c.sel);
        EXPECT_STREQ(combo.GetText(), c.text);
        combo.DestroyWindow();
        parent.DestroyWindow();
    }
}

}  // namespace
