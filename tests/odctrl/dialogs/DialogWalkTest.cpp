// One walk through each dialog kind of the library, as a user works it: Tab, Shift+Tab, Enter,
// Escape, Space, the arrows and clicks by real input, with the focus in each control. After each
// row the walk reads back what the program would: the focus, the dialog's answer, each control's
// choice and text, and the notices the dialog got since the row before.

#include "host/afx/DataExchange.h"
#include "odctrl/controls/ODButton.h"
#include "odctrl/controls/ODComboBox.h"
#include "odctrl/controls/ODComboList.h"
#include "odctrl/controls/ODEdit.h"
#include "odctrl/controls/ODListBox.h"
#include "odctrl/controls/ODListCtrl.h"
#include "odctrl/core/ODDataExchange.h"
#include "odctrl/dialogs/ODDialog.h"
#include "odctrl/dialogs/ODMsgDlg.h"
#include "odctrl/dialogs/ODWaitDlg.h"
#include "tests/odctrl/core/InputWalk.h"
#include "tests/odctrl/dialogs/DialogFixture.h"

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

enum : int { ID_EDIT = 1010, ID_COMBO = 1011, ID_CLIST = 1012, ID_BOX = 1013 };

// A dialog with the library's edit, combo box (a drop-down, put in place of the template's combo),
// combo list (a drop-list), a list box (right of the combos' drop-downs) and 确定 and 取消, in
// that tab order.
class CWalkDialog : public CODDialog {
public:
    explicit CWalkDialog(CWnd* owner) : m_template(Template())
    {
        InitModalIndirect(m_template.data(), m_template.size(), owner);
    }

    CODEdit m_edit;
    CODComboBox m_combo;
    CODComboList m_clist;
    CODListBox m_box;
    CODButton m_ok, m_cancel;
    // The notices of the four data controls, in the order they came: "edit:EN_CHANGE".
    std::vector<std::string> m_notices;
    // What OnOK or OnCancel read from the controls as the dialog ended.
    std::string m_answer;

    BOOL OnInitDialog() override
    {
        CODDialog::OnInitDialog();
        const DWORD common = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        m_clist.Create(common | WS_BORDER | CBS_DROPDOWNLIST, RECT{10, 70, 170, 92}, this, ID_CLIST);
        m_box.Create(common | WS_BORDER | WS_VSCROLL, RECT{190, 100, 340, 196}, this, ID_BOX);
        // In the tab order after the combo box, as a template would have them.
        m_clist.SetWindowPos(&m_combo, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        m_box.SetWindowPos(&m_clist, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        for (const char* wind : {"东风", "南风", "西风", "北风"})
            m_combo.AddString(wind);
        for (const char* rounds : {"一圈", "两圈", "四圈", "八圈"})
            m_clist.AddString(rounds);
        for (int i = 0; i < 12; ++i)
            m_box.AddString(("第" + std::to_string(i) + "桌").c_str(), DWORD(i));
        m_edit.SetText("牌友");
        m_combo.SetCurSel(0);
        m_clist.SetCurSel(0);
        m_box.SetCurSel(2);
        m_ok.SetWindowText("确定");
        m_cancel.SetWindowText("取消");
        m_notices.clear();
        m_edit.SetFocus();
        return FALSE;
    }
    // The controls as the program reads them.
    std::string ReadControls()
    {
        std::ostringstream out;
        CString combo, clist, box;
        m_combo.GetWindowText(combo);
        m_clist.GetWindowText(clist);
        if (m_box.GetCurSel() >= 0)
            m_box.GetText(m_box.GetCurSel(), box);
        out << "edit '" << m_edit.GetText() << "' combo " << m_combo.GetCurSel() << " '" << static_cast<const char*>(combo)
            << "' clist " << m_clist.GetCurSel() << " '" << static_cast<const char*>(clist) << "' box "
            << m_box.GetCurSel() << " '" << static_cast<const char*>(box) << "'";
        return out.str();
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CODDialog::DoDataExchange(pDX);
        DDX_ODControl(pDX, ID_EDIT, &m_edit);
        DDX_ODControl(pDX, ID_COMBO, &m_combo);
        if (m_ok.GetSafeHwnd() == nullptr)
            DDX_Control(pDX, IDOK, m_ok);
        if (m_cancel.GetSafeHwnd() == nullptr)
            DDX_Control(pDX, IDCANCEL, m_cancel);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const int id = LOWORD(wParam);
        const std::string name = Name(id, HIWORD(wParam));
        if (!name.empty())
            m_notices.push_back(name);
        return CODDialog::OnCommand(wParam, lParam);
    }
    void OnOK() override
    {
        m_answer = "OK: " + ReadControls();
        EndDialog(IDOK);
    }
    void OnCancel() override
    {
        m_answer = "Cancel";
        EndDialog(IDCANCEL);
    }

private:
    static std::vector<BYTE> Template()
    {
        CTemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, 0, 0, 200, 150, "walk", false, 9,
                           "SimSun");
        t.Item(0x81, "", ID_EDIT, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 7, 96, 12);
        t.Item(0x85, "", ID_COMBO, WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | WS_VSCROLL, 7, 24, 96, 80);
        t.Item(0x80, "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 140, 7, 50, 14);
        t.Item(0x80, "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 140, 25, 50, 14);
        return t.Bytes();
    }
    // The notices a dialog acts on; the focus notices are left out.
    static std::string Name(int id, UINT code)
    {
        const char* control = id == ID_EDIT ? "edit" : id == ID_COMBO ? "combo" : id == ID_CLIST ? "clist"
                                                  : id == ID_BOX      ? "box"
                                                                      : nullptr;
        if (control == nullptr)
            return "";
        const char* what = nullptr;
        if (id == ID_EDIT)
            what = code == EN_CHANGE ? "EN_CHANGE" : code == EN_UPDATE ? "EN_UPDATE" : nullptr;
        else if (id == ID_BOX)
            what = code == LBN_SELCHANGE ? "LBN_SELCHANGE" : code == LBN_DBLCLK ? "LBN_DBLCLK" : nullptr;
        else
            what = code == CBN_SELCHANGE     ? "CBN_SELCHANGE"
                   : code == CBN_DROPDOWN    ? "CBN_DROPDOWN"
                   : code == CBN_CLOSEUP     ? "CBN_CLOSEUP"
                   : code == CBN_SELENDOK    ? "CBN_SELENDOK"
                   : code == CBN_SELENDCANCEL ? "CBN_SELENDCANCEL"
                   : code == CBN_EDITCHANGE  ? "CBN_EDITCHANGE"
                                             : nullptr;
        return what != nullptr ? std::string(control) + ":" + what : "";
    }

    std::vector<BYTE> m_template;
};

POINT Middle(CWnd& wnd)
{
    RECT r{};
    wnd.GetWindowRect(&r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

WalkAct ClickOn(std::function<POINT()> at)
{
    return Do([at] {
        const POINT p = at();
        InputMouseMove(p.x, p.y);
        WalkPump();
        InputMouseButton(VK_LBUTTON, TRUE);
        WalkPump();
        InputMouseButton(VK_LBUTTON, FALSE);
    });
}

struct WalkRow {
    const char* gesture;
    std::vector<WalkAct> acts;
    const char* focus;  // the control with the keys afterwards
    std::string read;   // what the program reads from the controls
    std::vector<std::string> notices;
};

class DialogWalkTest : public DialogFixture {
protected:
    static std::string FocusName(CWalkDialog& d)
    {
        const HWND focus = ::GetFocus();
        const std::pair<const char*, CWnd*> controls[] = {{"edit", &d.m_edit},   {"combo", &d.m_combo},
                                                          {"clist", &d.m_clist}, {"box", &d.m_box},
                                                          {"ok", &d.m_ok},       {"cancel", &d.m_cancel}};
        for (const auto& [name, wnd] : controls)
            if (focus == wnd->GetSafeHwnd() || ::IsChild(wnd->GetSafeHwnd(), focus))
                return name;
        if (focus == d.m_combo.GetListWnd()->GetSafeHwnd() || ::IsChild(d.m_combo.GetListWnd()->GetSafeHwnd(), focus))
            return "combo's drop-down";
        if (focus == d.m_clist.GetListWnd()->GetSafeHwnd() || ::IsChild(d.m_clist.GetListWnd()->GetSafeHwnd(), focus))
            return "clist's drop-down";
        return focus == d.GetSafeHwnd() ? "dialog" : focus == nullptr ? "none" : "another window";
    }
    // Runs the rows on the dialog shown modally; the last row may end it. Returns its answer.
    INT_PTR Walk(CWalkDialog& d, const std::vector<WalkRow>& rows)
    {
        m_owner.m_steps = {[&](HWND) {
            for (const WalkRow& row : rows) {
                SCOPED_TRACE(row.gesture);
                d.m_notices.clear();
                Perform(m_clock, row.acts);
                if (!d.m_answer.empty())
                    break;  // the dialog ended: what it read is checked by the caller
                EXPECT_EQ(FocusName(d), row.focus);
                EXPECT_EQ(d.ReadControls(), row.read);
                EXPECT_EQ(d.m_notices, row.notices);
            }
        }};
        m_owner.m_next = 0;
        return d.DoModal();
    }
};

}  // namespace

// Keys alone, through every control: typing, Tab and Shift+Tab round the ring, the arrows in the
// list box and between the buttons, and Enter on 确定.
TEST_F(DialogWalkTest, ASkinnedDialogByTheKeys)
{
    CWalkDialog d(&m_owner);
    const std::string start = "edit '牌友' combo 0 '东风' clist 0 '一圈' box 2 '第2桌'";
    const std::vector<WalkRow> rows = {
        {"nothing yet", {}, "edit", start, {}},
        {"Tab", {Key(VK_TAB)}, "combo", start, {}},
        {"Tab", {Key(VK_TAB)}, "clist", start, {}},
        {"Tab", {Key(VK_TAB)}, "box", start, {}},
        {"Down in the list box", {Key(VK_DOWN)}, "box", "edit '牌友' combo 0 '东风' clist 0 '一圈' box 3 '第3桌'",
         {"box:LBN_SELCHANGE"}},
        {"Tab", {Key(VK_TAB)}, "ok", "edit '牌友' combo 0 '东风' clist 0 '一圈' box 3 '第3桌'", {}},
        {"Tab", {Key(VK_TAB)}, "cancel", "edit '牌友' combo 0 '东风' clist 0 '一圈' box 3 '第3桌'", {}},
        {"Tab round to the edit", {Key(VK_TAB)}, "edit", "edit '牌友' combo 0 '东风' clist 0 '一圈' box 3 '第3桌'", {}},
        {"Shift+Tab back to 取消", {ShiftKey(VK_TAB)}, "cancel", "edit '牌友' combo 0 '东风' clist 0 '一圈' box 3 '第3桌'",
         {}},
        {"Shift+Tab", {ShiftKey(VK_TAB)}, "ok", "edit '牌友' combo 0 '东风' clist 0 '一圈' box 3 '第3桌'", {}},
        {"Enter on 确定", {Key(VK_RETURN)}, "", "", {}},
    };
    EXPECT_EQ(Walk(d, rows), IDOK);
    EXPECT_EQ(d.m_answer, "OK: edit '牌友' combo 0 '东风' clist 0 '一圈' box 3 '第3桌'");
}

namespace {

POINT ButtonOf(CODComboBoxBase& combo)
{
    return Middle(*combo.GetButtonWnd());
}

POINT FaceOf(CODComboBoxBase& combo)
{
    RECT face{}, button{};
    combo.GetWindowRect(&face);
    combo.GetButtonWnd()->GetWindowRect(&button);
    return POINT{(face.left + button.left) / 2, (face.top + face.bottom) / 2};
}

POINT ComboRow(CODComboBox& combo, int row)
{
    CODListBox* list = combo.GetListWnd()->GetListBox();
    RECT rc{};
    list->GetItemRect(row, &rc, TRUE);
    POINT at{rc.left + 10, rc.top - list->GetDeviceScrollPosition().y + (rc.bottom - rc.top) / 2};
    list->ClientToScreen(&at);
    return at;
}

POINT BoxRow(CODListBox& box, int row)
{
    RECT rc{};
    box.GetItemRect(row, &rc, TRUE);
    POINT at{rc.left + 10, rc.top - box.GetDeviceScrollPosition().y + (rc.bottom - rc.top) / 2};
    box.ClientToScreen(&at);
    return at;
}

}  // namespace

// The mouse through every control: a combo box opened, crossed and a row clicked, the combo
// list opened, its rows sorted by its header and Escape, a row of the list box clicked and the
// pointer taken across other rows to 确定, which is clicked.
TEST_F(DialogWalkTest, ASkinnedDialogByTheMouse)
{
    CWalkDialog d(&m_owner);
    const std::string start = "edit '牌友' combo 0 '东风' clist 0 '一圈' box 2 '第2桌'";
    const std::vector<WalkRow> rows = {
        {"a click on the combo box's drop button", {ClickOn([&] { return ButtonOf(d.m_combo); })},
         "combo's drop-down", start, {"combo:CBN_DROPDOWN"}},
        {"the pointer on its third row", {MoveTo([&] { return ComboRow(d.m_combo, 2); })}, "combo's drop-down", start,
         {}},
        {"a click on it", {ClickOn([&] { return ComboRow(d.m_combo, 2); })}, "combo",
         "edit '牌友' combo 2 '西风' clist 0 '一圈' box 2 '第2桌'",
         {"combo:CBN_SELCHANGE", "combo:CBN_SELENDOK", "combo:CBN_CLOSEUP"}},
        {"a click on the combo list's face", {ClickOn([&] { return FaceOf(d.m_clist); })}, "clist's drop-down",
         "edit '牌友' combo 2 '西风' clist 0 '一圈' box 2 '第2桌'", {"clist:CBN_DROPDOWN"}},
        {"a click on its header",
         {ClickOn([&] { return Middle(*d.m_clist.GetListWnd()->GetListCtrl()->GetHeaderCtrl()); })},
         "clist's drop-down", "edit '牌友' combo 2 '西风' clist 3 '一圈' box 2 '第2桌'", {}},
        {"Escape", {Key(VK_ESCAPE)}, "clist", "edit '牌友' combo 2 '西风' clist 3 '一圈' box 2 '第2桌'",
         {"clist:CBN_SELENDCANCEL", "clist:CBN_CLOSEUP"}},
        {"a click on the list box's sixth row", {ClickOn([&] { return BoxRow(d.m_box, 5); })}, "box",
         "edit '牌友' combo 2 '西风' clist 3 '一圈' box 5 '第5桌'", {"box:LBN_SELCHANGE"}},
        {"the pointer across rows to 确定",
         {MoveTo([&] { return BoxRow(d.m_box, 4); }), MoveTo([&] { return BoxRow(d.m_box, 1); }),
          MoveTo([&] { return Middle(d.m_ok); })},
         "box", "edit '牌友' combo 2 '西风' clist 3 '一圈' box 5 '第5桌'", {}},
        {"a click on 确定", {ClickOn([&] { return Middle(d.m_ok); })}, "", "", {}},
    };
    EXPECT_EQ(Walk(d, rows), IDOK);
    EXPECT_EQ(d.m_answer, "OK: edit '牌友' combo 2 '西风' clist 3 '一圈' box 5 '第5桌'");
}

// Escape and Enter while a drop-down is open close the drop-down alone; with it closed they end
// the dialog, from whichever control has the keys.
TEST_F(DialogWalkTest, EscapeAndEnterWithTheDropDownsOpenAndClosed)
{
    CWalkDialog d(&m_owner);
    const std::string start = "edit '牌友' combo 0 '东风' clist 0 '一圈' box 2 '第2桌'";
    const std::vector<WalkRow> rows = {
        {"the combo box opened", {ClickOn([&] { return ButtonOf(d.m_combo); })}, "combo's drop-down", start,
         {"combo:CBN_DROPDOWN"}},
        {"Escape closes it alone", {Key(VK_ESCAPE)}, "combo", start, {"combo:CBN_SELENDCANCEL", "combo:CBN_CLOSEUP"}},
        {"opened again", {ClickOn([&] { return ButtonOf(d.m_combo); })}, "combo's drop-down", start,
         {"combo:CBN_DROPDOWN"}},
        {"the pointer on the fourth row", {MoveTo([&] { return ComboRow(d.m_combo, 3); })}, "combo's drop-down", start,
         {}},
        {"Enter chooses it", {Key(VK_RETURN)}, "combo",
         "edit '牌友' combo 3 '北风' clist 0 '一圈' box 2 '第2桌'",
         {"combo:CBN_SELCHANGE", "combo:CBN_SELENDOK", "combo:CBN_CLOSEUP"}},
        {"the combo list opened", {ClickOn([&] { return FaceOf(d.m_clist); })}, "clist's drop-down",
         "edit '牌友' combo 3 '北风' clist 0 '一圈' box 2 '第2桌'", {"clist:CBN_DROPDOWN"}},
        {"Down moves its choice", {Key(VK_DOWN)}, "clist's drop-down",
         "edit '牌友' combo 3 '北风' clist 1 '两圈' box 2 '第2桌'", {"clist:CBN_SELCHANGE"}},
        {"Enter chooses it", {Key(VK_RETURN)}, "clist", "edit '牌友' combo 3 '北风' clist 1 '两圈' box 2 '第2桌'",
         {"clist:CBN_SELCHANGE", "clist:CBN_SELENDOK", "clist:CBN_CLOSEUP", "clist:CBN_SELCHANGE"}},
        {"Tab to the list box, Up", {Key(VK_TAB), Key(VK_UP)}, "box",
         "edit '牌友' combo 3 '北风' clist 1 '两圈' box 1 '第1桌'", {"box:LBN_SELCHANGE"}},
        {"Enter in the list box ends the dialog with 确定", {Key(VK_RETURN)}, "", "", {}},
    };
    EXPECT_EQ(Walk(d, rows), IDOK);
    EXPECT_EQ(d.m_answer, "OK: edit '牌友' combo 3 '北风' clist 1 '两圈' box 1 '第1桌'");
}

// The ways out: Escape from each control, Enter from each (确定 but on 取消), Space on the
// buttons, an arrow from 确定 to 取消 and Enter, the close box.
TEST_F(DialogWalkTest, EnterEscapeAndSpaceFromEachControlAndTheCloseBox)
{
    const struct {
        const char* name;
        int tabs;  // from the edit
        std::vector<int> keys;  // none: the close box
        bool ok;
    } cases[] = {
        {"Escape in the edit", 0, {VK_ESCAPE}, false},      {"Escape in the combo box", 1, {VK_ESCAPE}, false},
        {"Escape in the combo list", 2, {VK_ESCAPE}, false}, {"Escape in the list box", 3, {VK_ESCAPE}, false},
        {"Escape on 确定", 4, {VK_ESCAPE}, false},           {"Escape on 取消", 5, {VK_ESCAPE}, false},
        {"Enter in the edit", 0, {VK_RETURN}, true},        {"Enter in the combo box", 1, {VK_RETURN}, true},
        {"Enter in the combo list", 2, {VK_RETURN}, true},  {"Enter in the list box", 3, {VK_RETURN}, true},
        {"Enter on 确定", 4, {VK_RETURN}, true},            {"Enter on 取消", 5, {VK_RETURN}, false},
        {"Space on 确定", 4, {VK_SPACE}, true},             {"Space on 取消", 5, {VK_SPACE}, false},
        {"Down from 确定 to 取消, Enter", 4, {VK_DOWN, VK_RETURN}, false},
        {"Right from 确定 to 取消, Space", 4, {VK_RIGHT, VK_SPACE}, false},
        {"Up from 取消 to 确定, Enter", 5, {VK_UP, VK_RETURN}, true},
        {"the close box", 3, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CWalkDialog d(&m_owner);
        std::vector<WalkAct> acts(size_t(c.tabs), Key(VK_TAB));
        for (const int key : c.keys)
            acts.push_back(Key(key));
        if (c.keys.empty()) {
            acts.push_back(ClickOn([&] {
                const POINT close = CaptionCentre(d, CODCaptionBar::HIT_CLOSE);
                return WindowToScreen(d.GetSafeHwnd(), close.x, close.y);
            }));
        }
        EXPECT_EQ(Walk(d, {{c.name, acts, "", "", {}}}), c.ok ? IDOK : IDCANCEL);
        EXPECT_EQ(d.m_answer, c.ok ? "OK: edit '牌友' combo 0 '东风' clist 0 '一圈' box 2 '第2桌'" : "Cancel");
    }
}

// Keys in the controls that take them: typing into the edit and into the combo box's field, the
// arrows there and in a closed combo list, the wheel over the list box, a double click on a row.
TEST_F(DialogWalkTest, TypingArrowsAndTheWheelInTheControls)
{
    CWalkDialog d(&m_owner);
    const std::vector<WalkRow> rows = {
        {"End, then typing in the edit", {Key(VK_END), Type("张三")}, "edit",
         "edit '牌友张三' combo 0 '东风' clist 0 '一圈' box 2 '第2桌'", {"edit:EN_CHANGE", "edit:EN_CHANGE"}},
        {"Left and Right in the edit", {Key(VK_LEFT), Key(VK_RIGHT)}, "edit",
         "edit '牌友张三' combo 0 '东风' clist 0 '一圈' box 2 '第2桌'", {}},
        {"Down in the edit", {Key(VK_DOWN)}, "edit", "edit '牌友张三' combo 0 '东风' clist 0 '一圈' box 2 '第2桌'", {}},
        {"Tab, End and typing in the combo box's field", {Key(VK_TAB), Key(VK_END), Type("家")}, "combo",
         "edit '牌友张三' combo 0 '东风家' clist 0 '一圈' box 2 '第2桌'", {"combo:CBN_EDITCHANGE"}},
        {"Tab, Down on the closed combo list", {Key(VK_TAB), Key(VK_DOWN)}, "clist",
         "edit '牌友张三' combo 0 '东风家' clist 0 '一圈' box 2 '第2桌'", {}},
        {"the wheel over the list box", {MoveTo([&] { return BoxRow(d.m_box, 1); }), Wheel(-WHEEL_DELTA)}, "clist",
         "edit '牌友张三' combo 0 '东风家' clist 0 '一圈' box 2 '第2桌'", {}},
        {"a double click on a row of the list box",
         {ClickOn([&] { return BoxRow(d.m_box, 6); }), Do([] {}), ClickOn([&] { return BoxRow(d.m_box, 6); })},
         "box", "edit '牌友张三' combo 0 '东风家' clist 0 '一圈' box 6 '第6桌'", {"box:LBN_SELCHANGE", "box:LBN_DBLCLK"}},
        {"Space in the list box", {Key(VK_SPACE)}, "box", "edit '牌友张三' combo 0 '东风家' clist 0 '一圈' box 6 '第6桌'",
         {}},
        {"a click into the edit, Shift+Tab back to 取消", {ClickOn([&] { return Middle(d.m_edit); }), ShiftKey(VK_TAB)},
         "cancel", "edit '牌友张三' combo 0 '东风家' clist 0 '一圈' box 6 '第6桌'", {}},
        {"Shift+Tab to 确定, Enter", {ShiftKey(VK_TAB), Key(VK_RETURN)}, "", "", {}},
    };
    EXPECT_EQ(Walk(d, rows), IDOK);
    EXPECT_EQ(d.m_answer, "OK: edit '牌友张三' combo 0 '东风家' clist 0 '一圈' box 6 '第6桌'");
}

// A click on 确定 while a drop-down is open, the pointer on another row: the dialog reads the
// choice the combo kept, not the row under the pointer.
TEST_F(DialogWalkTest, ClickingOKWithADropDownOpenReadsTheKeptChoice)
{
    CWalkDialog d(&m_owner);
    const std::string start = "edit '牌友' combo 0 '东风' clist 0 '一圈' box 2 '第2桌'";
    const std::vector<WalkRow> rows = {
        {"the combo box opened, the pointer on its third row",
         {ClickOn([&] { return ButtonOf(d.m_combo); }), MoveTo([&] { return ComboRow(d.m_combo, 2); })},
         "combo's drop-down", start, {"combo:CBN_DROPDOWN"}},
        {"a click on the list box's fifth row", {ClickOn([&] { return BoxRow(d.m_box, 4); })}, "box",
         "edit '牌友' combo 0 '东风' clist 0 '一圈' box 4 '第4桌'",
         {"combo:CBN_SELENDCANCEL", "combo:CBN_CLOSEUP", "box:LBN_SELCHANGE"}},
        {"the combo box opened again, the pointer on its fourth row",
         {ClickOn([&] { return ButtonOf(d.m_combo); }), MoveTo([&] { return ComboRow(d.m_combo, 3); })},
         "combo's drop-down", "edit '牌友' combo 0 '东风' clist 0 '一圈' box 4 '第4桌'", {"combo:CBN_DROPDOWN"}},
        {"a click on 确定", {ClickOn([&] { return Middle(d.m_ok); })}, "", "", {}},
    };
    EXPECT_EQ(Walk(d, rows), IDOK);
    EXPECT_EQ(d.m_answer, "OK: edit '牌友' combo 0 '东风' clist 0 '一圈' box 4 '第4桌'");
}

// The message dialog by the keys: Tab and Shift+Tab round its buttons, the arrows between them,
// and Enter or Space answering for the button that has the focus.
TEST_F(DialogWalkTest, AMessageDialogByTheKeys)
{
    const struct {
        const char* name;
        std::vector<WalkAct> acts;
        int focusAfter;  // the button with the focus before the last key
        int answer;
    } cases[] = {
        {"Tab, Enter", {Key(VK_TAB), Key(VK_RETURN)}, 1, IDNO},
        {"Tab twice, Space", {Key(VK_TAB), Key(VK_TAB), Key(VK_SPACE)}, 2, IDCANCEL},
        {"Tab round to 是, Enter", {Key(VK_TAB), Key(VK_TAB), Key(VK_TAB), Key(VK_RETURN)}, 0, IDYES},
        {"Shift+Tab to 取消, Enter", {ShiftKey(VK_TAB), Key(VK_RETURN)}, 2, IDCANCEL},
        {"Shift+Tab twice, Space", {ShiftKey(VK_TAB), ShiftKey(VK_TAB), Key(VK_SPACE)}, 1, IDNO},
        {"Right, Enter", {Key(VK_RIGHT), Key(VK_RETURN)}, 1, IDNO},
        {"Down twice, Enter", {Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN)}, 2, IDCANCEL},
        {"Left from the first button, Space", {Key(VK_LEFT), Key(VK_SPACE)}, 2, IDCANCEL},
        {"Down round to 是, Enter", {Key(VK_DOWN), Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN)}, 0, IDYES},
        {"Right, Up, Enter", {Key(VK_RIGHT), Key(VK_UP), Key(VK_RETURN)}, 0, IDYES},
        {"Tab, Escape", {Key(VK_TAB), Key(VK_ESCAPE)}, 1, IDCANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CODMsgDlg dialog("保存修改？", "牌局", MB_YESNOCANCEL | MB_ICONQUESTION, 0, FALSE, &m_owner);
        HWND before = nullptr, wanted = nullptr;
        m_owner.m_steps = {[&](HWND) {
            Perform(m_clock, std::vector<WalkAct>(c.acts.begin(), c.acts.end() - 1));
            before = ::GetFocus();
            wanted = dialog.Button(c.focusAfter).GetSafeHwnd();
            Perform(m_clock, c.acts.back());
        }};
        m_owner.m_next = 0;
        EXPECT_EQ(dialog.DoModal(), c.answer);
        EXPECT_EQ(before, wanted);
    }
}

// Counts the wait dialog's cancel notices.
class CNoticeCounter : public CWnd {
public:
    int count = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_OD_WAITCANCEL)
            ++count;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The wait dialog by keys and clicks: with its button shown, Escape, Enter, Space on the button
// and a click on it each cancel once, with one notice, and hide it for its next showing; without
// the button none does. It has no close box.
TEST_F(DialogWalkTest, AWaitDialogByKeysAndClicks)
{
    enum Gesture { ESCAPE, ENTER, SPACE, TAB_SPACE, CLICK };
    const char* const names[] = {"Escape", "Enter", "Space", "Tab, Space", "a click on the button"};
    CNoticeCounter counter;
    ASSERT_TRUE(counter.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
    for (const bool withButton : {true, false}) {
        for (const Gesture g : {ESCAPE, ENTER, SPACE, TAB_SPACE, CLICK}) {
            if (!withButton && (g == SPACE || g == CLICK))
                continue;
            SCOPED_TRACE(std::string(withButton ? "with its button: " : "without a button: ") + names[g]);
            CODWaitDlg wait;
            ASSERT_TRUE(wait.Create(&m_owner, TRUE, "取消"));
            wait.SetNotifyWnd(counter.GetSafeHwnd());
            wait.Show("正在连接服务器……", withButton ? "取消" : "", 0, "请稍候");
            WalkPump();
            ASSERT_EQ(wait.Button().IsWindowVisible() != FALSE, withButton);
            EXPECT_EQ(CaptionCentre(wait, CODCaptionBar::HIT_CLOSE).x, -1);
            counter.count = 0;
            switch (g) {
            case ESCAPE: Perform(m_clock, Key(VK_ESCAPE)); break;
            case ENTER: Perform(m_clock, Key(VK_RETURN)); break;
            case SPACE: Perform(m_clock, Key(VK_SPACE)); break;
            case TAB_SPACE: Perform(m_clock, {Key(VK_TAB), Key(VK_SPACE)}); break;
            case CLICK: Perform(m_clock, ClickOn([&] { return Middle(wait.Button()); })); break;
            }
            EXPECT_EQ(wait.IsCancelled() != FALSE, withButton);
            EXPECT_EQ(counter.count, withButton ? 1 : 0);
            EXPECT_TRUE(::IsWindow(wait.GetSafeHwnd())) << "the dialog is kept for its next showing";
            EXPECT_EQ(wait.IsWindowVisible() != FALSE, !withButton);
            wait.DestroyWindow();
        }
    }
    counter.DestroyWindow();
}
