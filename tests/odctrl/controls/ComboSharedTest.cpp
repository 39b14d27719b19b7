// What the combo box and the combo list do alike, run on both: the skin loader's slot, opening
// below the face, choosing a row with the mouse, the arrows while open and Escape, the selection
// text and the refused indices, the typed text, the field height, and a dialog's combo replaced
// through DDX_ODControl. Each kind's own behaviour is in ComboBoxTest.cpp and ComboListTest.cpp.

#include "odctrl/controls/ODComboBox.h"
#include "odctrl/controls/ODComboList.h"
#include "odctrl/controls/ODListBox.h"
#include "odctrl/controls/ODListCtrl.h"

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

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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
    // A list row keeps 255 bytes of a cell: a longer item is refused, never kept cut.
    static constexpr bool kWholeTexts = false;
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

// The item texts a combo keeps: every text whole, or (the combo list) every text a list row
// holds whole and none of the longer ones.
template <typename Kind>
std::vector<std::string> KeptWhole(const std::vector<std::string>& texts)
{
    std::vector<std::string> kept;
    for (const std::string& t : texts)
        if (Kind::kWholeTexts || t.size() <= 255)
            kept.push_back(t);
    return kept;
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

// A template combo's items come over whole; the combo list leaves out (with a log line) the ones
// longer than its rows keep.
TYPED_TEST(ComboShared, LongItemTextsComeOverWithTheReplacement)
{
    HWND old = ::CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 30, 60, 120, 24,
                                this->m_parent.GetSafeHwnd(), HMENU(INT_PTR(kComboId)), nullptr, nullptr);
    ASSERT_NE(old, nullptr);
    const std::vector<std::string> texts = {"短",
                                            std::string(255, 'd'),
                                            std::string(256, 'e'),
                                            std::string(511, 'a'),
                                            std::string(512, 'b'),
                                            std::string(3000, 'c')};
    for (const std::string& t : texts)
        ::SendMessage(old, CB_ADDSTRING, 0, LPARAM(t.c_str()));
    typename TypeParam::Combo combo;
    ASSERT_TRUE(combo.ReplaceWindow(old));
    EXPECT_EQ(ItemTexts(combo), KeptWhole<TypeParam>(texts));
}

// An item is kept whole or not at all, whether added or inserted.
TYPED_TEST(ComboShared, AnItemIsKeptWholeOrRefused)
{
    typename TypeParam::Combo combo;
    this->Make(combo, CBS_DROPDOWN);
    const std::string fits(255, 'f');
    const std::string across = std::string(254, 'f') + "\xb6\xab";  // a character across the 255th byte
    const std::string longer(300, 'g');
    for (const std::string& t : {fits, across, longer}) {
        const int added = combo.AddString(t.c_str());
        const int inserted = combo.InsertString(0, t.c_str());
        if (TypeParam::kWholeTexts || t.size() <= 255) {
            EXPECT_GE(added, 0) << t.size();
            EXPECT_GE(inserted, 0) << t.size();
        } else {
            EXPECT_EQ(added, -1) << t.size();
            EXPECT_EQ(inserted, -1) << t.size();
        }
    }
    std::vector<std::string> expected = KeptWhole<TypeParam>({longer, across, fits});
    for (const char* seat : {"东家", "南家", "西家", "北家"})
        expected.emplace_back(seat);
    for (const std::string& t : KeptWhole<TypeParam>({fits, across, longer}))
        expected.push_back(t);
    EXPECT_EQ(ItemTexts(combo), expected);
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

}  // namespace
