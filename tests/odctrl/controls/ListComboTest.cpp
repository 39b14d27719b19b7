// The in-place cell combo: a parent that takes the edit (-2057) hands the list its combo; the
// combo's end (Enter, Escape, the focus leaving) reaches the list as -2058 with the final text.
// The cell editor with its "..." button, handed over the same way.

#include "odctrl/controls/ODListCombo.h"
#include "odctrl/controls/ODListCtrl.h"
#include "odctrl/controls/ODListEdit.h"

#include "host/afx/WinApp.h"
#include "host/afx/WinThread.h"
#include "host/user/input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Drives a real list with one row and two columns inside a popup parent, sending keys and text
// through the input layer. BeginEdit makes the list notify the parent, whose WindowProc creates an
// editor as a child of the list and hands it back in hwndEditor. The parent also records the
// notification codes and the ending key, which the tests read once Pump has dispatched the queued
// messages. The button cases reuse the fixture and must set the parent's flags before BeginEdit,
// because they are read while that notification is handled.
void Pump()
{
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        // A message taken by pre-translation must not be dispatched as well, or one key would be
        // handled twice.
        if (AfxPreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// Takes every edit with a combo of seat names over the cell.
class CComboParent : public CWnd {
public:
    std::vector<int> codes;
    // Set when an edit begins and not cleared when it ends, so use it only while the edit is open.
    CODListCombo* combo = nullptr;
    UINT lastKey = 0;
    bool editorWithButton = false;  // hand over a cell editor with a "..." button instead
    CODListEdit* editor = nullptr;
    std::string buttonText;  // the answer to the button (-2062); empty answers 0

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_NOTIFY)
            return CWnd::WindowProc(message, wParam, lParam);
        auto* n = reinterpret_cast<ODLCNMHDR*>(lParam);
        codes.push_back(int(n->hdr.code));
        if (int(n->hdr.code) == ODLC_NOTIFY_EDITEND)
            lastKey = UINT(n->nParam);
        if (int(n->hdr.code) == ODLC_NOTIFY_EDITBUTTON && !buttonText.empty() && n->item != nullptr) {
            // The text goes into the caller's buffer, cut to cchTextMax with its terminator;
            // returning 1 reports that it was filled in.
            std::snprintf(n->item->pszText, size_t(n->item->cchTextMax), "%s", buttonText.c_str());
            return 1;
        }
        if (int(n->hdr.code) != -2057)
            return 0;
        if (editorWithButton)
            return HandEditor(n);
        combo = new CODListCombo(n->row, n->column);
        RECT r = n->rect;
        // A drop-down combo's creation height includes its dropped list, so the extra 80 makes
        // room for the seats below the cell.
        r.bottom += 80;
        CWnd* list = CWnd::FromHandle(n->hdr.hwndFrom);
        // Only a failed Create is cleaned up here; it leaves hwndEditor untouched. After success
        // this class never deletes the combo.
        if (!combo->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, r, list, 0)) {
            delete combo;
            combo = nullptr;
            return 1;
        }
        for (const char* seat : {"东", "南", "西", "北"})
            combo->AddString(seat);
        combo->SetWindowText("东");
        n->hwndEditor = combo->GetSafeHwnd();
        return 1;
    }

    LRESULT HandEditor(ODLCNMHDR* n)
    {
        // TRUE asks for the button, but a cell that is too narrow still gets a plain editor.
        editor = new CODListEdit(n->row, n->column, TRUE);
        if (!editor->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, n->rect, CWnd::FromHandle(n->hdr.hwndFrom), 0)) {
            delete editor;
            editor = nullptr;
            return 1;
        }
        editor->SetWindowText("东");
        n->hwndEditor = editor->GetSafeHwnd();
        return 1;
    }
};

class ListComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                      nullptr));
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 9, ODLCS_CELLFOCUS));
        m_list.InsertColumn(0, "玩家", 120);
        m_list.InsertColumn(1, "座位", 80);
        m_list.InsertItem("甲");
        m_list.SetItemText(0, 1, "东");
        m_list.SetFocus();
        Pump();
    }
    // Destroying the parent also destroys the list and any editor a test left open.
    void TearDown() override { m_parent.DestroyWindow(); }
    void Key(UINT vk)
    {
        InputKey(vk, TRUE);
        InputKey(vk, FALSE);
        Pump();
    }
    CComboParent m_parent;
    CODListCtrl m_list;
};

TEST_F(ListComboTest, TheParentsComboEditsTheCellAndEnterSaves)
{
    ASSERT_TRUE(m_list.BeginEdit(0, 1, VK_LBUTTON));
    ASSERT_NE(m_parent.combo, nullptr);
    EXPECT_EQ(m_list.GetEditWnd(), m_parent.combo->GetSafeHwnd());
    EXPECT_EQ(m_parent.combo->GetRow(), 0);
    EXPECT_EQ(m_parent.combo->GetColumn(), 1);
    const HWND combo = m_parent.combo->GetSafeHwnd();
    // Selects the whole field so the typed text replaces the old seat instead of joining it.
    m_parent.combo->SetEditSel(0, -1);
    InputText("北");
    Pump();
    Key(VK_RETURN);
    EXPECT_EQ(m_list.Model().GetItemText(0, 1), "北");
    EXPECT_EQ(m_list.GetEditWnd(), nullptr);
    EXPECT_EQ(m_parent.lastKey, UINT(VK_RETURN));
    EXPECT_FALSE(::IsWindow(combo));  // closed and gone after the current message
}

TEST_F(ListComboTest, EscapeKeepsTheOldText)
{
    ASSERT_TRUE(m_list.BeginEdit(0, 1, VK_LBUTTON));
    // Differs from the cell's text, so an Escape that saved by mistake would show.
    m_parent.combo->SetWindowText("西");
    Key(VK_ESCAPE);
    EXPECT_EQ(m_list.Model().GetItemText(0, 1), "东");
    EXPECT_EQ(m_parent.lastKey, UINT(VK_ESCAPE));
    // Closing the combo can also move the focus, which is itself a way to end an edit; the end
    // must still be reported once.
    EXPECT_EQ(std::count(m_parent.codes.begin(), m_parent.codes.end(), ODLC_NOTIFY_EDITEND), 1);
}

TEST_F(ListComboTest, ATypedKeyGoesIntoTheFieldAndTheFocusLeavingSaves)
{
    ASSERT_TRUE(m_list.BeginEdit(0, 1, 'x'));
    m_parent.combo->StartEdit('x');
    Pump();
    CString text;
    // Read before the focus moves, since the combo may not outlast the edit; the saved cell is
    // compared with this copy.
    m_parent.combo->GetWindowText(text);
    EXPECT_NE(std::string(static_cast<LPCTSTR>(text)).find('x'), std::string::npos);
    m_parent.SetFocus();
    Pump();
    EXPECT_EQ(m_list.Model().GetItemText(0, 1), static_cast<LPCTSTR>(text));
    EXPECT_EQ(m_list.GetEditWnd(), nullptr);
}

struct ButtonCase {
    int columnWidth;
    bool hasButton;
};

class ListEditButton : public ListComboTest, public ::testing::WithParamInterface<ButtonCase> {};

// A cell wide enough gets the square button beside a narrower editor; pressing it asks the
// parent for a text, keeps the edit open, and Enter then saves that text.
TEST_P(ListEditButton, AsksTheParentForATextAndKeepsEditing)
{
    const ButtonCase& c = GetParam();
    ASSERT_TRUE(m_list.SetColumnWidth(1, c.columnWidth));
    m_parent.editorWithButton = true;
    m_parent.buttonText = "按钮";
    ASSERT_TRUE(m_list.BeginEdit(0, 1, VK_LBUTTON));
    ASSERT_NE(m_parent.editor, nullptr);
    CODListEdit* editor = m_parent.editor;
    RECT cell{}, edit{};
    ASSERT_TRUE(m_list.GetRowRect(0, 1, &cell));
    editor->GetWindowRect(&edit);
    const int height = edit.bottom - edit.top;
    ASSERT_EQ(editor->GetButton() != nullptr, c.hasButton);
    // The button is as wide as the editor is high: a cell 80 wide with an editor 20 high would
    // leave 60 for the text.
    EXPECT_EQ(edit.right - edit.left, (cell.right - cell.left) - (c.hasButton ? height : 0));
    if (!c.hasButton)
        return;
    RECT button{};
    editor->GetButton()->GetWindowRect(&button);
    EXPECT_EQ(button.left, edit.right);
    EXPECT_EQ(button.right - button.left, height);
    // Focusing the button stands in for pressing it. The focus must then return to the editor, or
    // the Enter below would not reach it.
    editor->GetButton()->SetFocus();
    Pump();
    EXPECT_EQ(std::count(m_parent.codes.begin(), m_parent.codes.end(), ODLC_NOTIFY_EDITBUTTON), 1);
    EXPECT_EQ(m_list.GetEditWnd(), editor->GetSafeHwnd());
    EXPECT_EQ(::GetFocus(), editor->GetSafeHwnd());
    Key(VK_RETURN);
    EXPECT_EQ(m_list.Model().GetItemText(0, 1), "按钮");
}

INSTANTIATE_TEST_SUITE_P(Widths, ListEditButton, ::testing::Values(ButtonCase{80, true}, ButtonCase{25, false}));

}  // namespace
