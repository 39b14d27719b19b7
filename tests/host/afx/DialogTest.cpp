/*
 * Runs dialogs, reflected control messages, menus and a frame's message bar through the framework
 * classes. The dialogs are built from a template in memory, and modal loops are driven by the
 * owner window: each time a loop goes idle, the owner runs the next scripted step, which edits
 * controls and posts a command. Validation messages go to a recording function instead of the
 * screen. The tests then compare dialog members, recorded reports and the shared trace, so a
 * script has to be set before its modal call starts.
 */
#include "tests/host/afx/AfxTest.h"
#include "tests/host/user/TemplateBuilder.h"

#include "host/gdi/afx/DC.h"
#include "host/gdi/text.h"
#include "host/user/input.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr int IDC_NAME = 1001;
constexpr int IDC_AGE = 1002;
constexpr int IDC_AGREE = 1003;
// The three radio buttons use this id and the next two, 1004 to 1006, so those values must stay
// free.
constexpr int IDC_FIRST = 1004;
constexpr int IDC_DRAWN = 1010;
constexpr int IDC_LABEL = 1011;

// WS_GROUP on "A" opens the radio group and WS_GROUP on the owner-drawn button closes it.
// DDX_Radio depends on this: it counts A, B and C as 0, 1 and 2.
std::vector<BYTE> FormTemplate()
{
    CTemplateBuilder t(kDialogStyle, 0, 0, 200, 120, "Person");
    t.Item(0x81, "", IDC_NAME, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 5, 5, 80, 12)
        .Item(0x81, "", IDC_AGE, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 5, 20, 80, 12)
        .Item(0x80, "Agree", IDC_AGREE, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 5, 35, 80, 10)
        .Item(0x80, "A", IDC_FIRST, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 5, 50, 40, 10)
        .Item(0x80, "B", IDC_FIRST + 1, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 5, 62, 40, 10)
        .Item(0x80, "C", IDC_FIRST + 2, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 5, 74, 40, 10)
        .Item(0x80, "", IDC_DRAWN, WS_CHILD | WS_VISIBLE | WS_GROUP | BS_OWNERDRAW, 100, 50, 40, 14)
        .Item(0x82, "label", IDC_LABEL, WS_CHILD | WS_VISIBLE, 100, 70, 40, 10)
        .Item(0x80, "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 100, 100, 40, 14)
        .Item(0x80, "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 150, 100, 40, 14);
    return t.Bytes();
}

// An owner-drawn button that draws itself and takes its clicks itself.
class CDrawnButton : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT item) override { g_trace.push_back("DrawItem " + std::to_string(item->CtlID)); }

protected:
    afx_msg void OnClicked() { g_trace.push_back("reflected click"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDrawnButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

// A label that paints its own background.
class CColouredLabel : public CStatic {
public:
    // The label owns the brush for its whole life, because CtlColor hands out the same handle at
    // each paint and the receiver does not delete it.
    CColouredLabel() { m_brush = ::CreateSolidBrush(RGB(10, 200, 30)); }
    ~CColouredLabel() override { ::DeleteObject(m_brush); }
    HBRUSH CtlColor(CDC*, UINT nCtlColor)
    {
        g_trace.push_back("CtlColor " + std::to_string(nCtlColor));
        // A brush that is not null settles the request in the control; with null, the parent would
        // be asked for the colours.
        return m_brush;
    }

protected:
    HBRUSH m_brush;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColouredLabel, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CPersonDialog : public CDialog {
public:
    // The template bytes are a member, so they last as long as the dialog that is built from them.
    CPersonDialog() { m_template = FormTemplate(); }
    CString m_name = "韩梅梅";
    int m_age = 7;
    int m_agree = 0;
    int m_choice = 1;
    CEdit m_nameEdit;
    CDrawnButton m_drawn;
    CColouredLabel m_label;
    std::vector<BYTE> m_template;

    // Runs in both directions: members to controls when the dialog is filled, controls to members
    // on OK. Each DDV call directly follows the DDX call for its field, because a failed check
    // puts the focus on the control exchanged last. A failure leaves the function by an exception,
    // so later fields are not exchanged.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_NAME, m_nameEdit);
        DDX_Control(pDX, IDC_DRAWN, m_drawn);
        DDX_Control(pDX, IDC_LABEL, m_label);
        DDX_Text(pDX, IDC_NAME, m_name);
        DDV_MaxChars(pDX, m_name, 8);
        DDX_Text(pDX, IDC_AGE, m_age);
        DDV_MinMaxInt(pDX, m_age, 0, 150);
        DDX_Check(pDX, IDC_AGREE, m_agree);
        DDX_Radio(pDX, IDC_FIRST, m_choice);
    }
    BOOL OnInitDialog() override
    {
        // The base call does the first exchange, so the controls are attached and filled before
        // the trace entry is written.
        CDialog::OnInitDialog();
        g_trace.push_back("OnInitDialog");
        return TRUE;
    }

protected:
    // This entry appears in the trace only if the button's reflected click is passed on to the
    // dialog.
    afx_msg void OnDrawnClicked() { g_trace.push_back("parent click"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPersonDialog, CDialog)
    ON_BN_CLICKED(IDC_DRAWN, OnDrawnClicked)
END_MESSAGE_MAP()

// The owner: runs one step of a script each time a modal loop waits.
class COwnerWnd : public CWnd {
public:
    std::vector<std::function<void(HWND)>> m_steps;
    size_t m_next = 0;

protected:
    // The waiting dialog or menu window arrives as pWho. The index moves on before the step runs,
    // so a step that causes another idle call gets its successor and not itself.
    afx_msg void OnEnterIdle(UINT, CWnd* pWho)
    {
        if (m_next < m_steps.size())
            m_steps[m_next++](pWho ? pWho->GetSafeHwnd() : nullptr);
        else if (pWho)
            ::EndDialog(pWho->GetSafeHwnd(), -2);  // nothing left to do: do not wait forever
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnerWnd, CWnd)
    ON_WM_ENTERIDLE()
END_MESSAGE_MAP()

std::vector<std::string> g_reports;
// Takes the place of the message box, which would otherwise hold up the test until someone closed
// it.
void RecordReport(CWnd*, LPCTSTR text)
{
    g_reports.push_back(text);
}

class DialogAfxTest : public AfxTest {
protected:
    void SetUp() override
    {
        AfxTest::SetUp();
        // The font is chosen before any window exists, since dialog and menu sizes depend on it.
        GdiUseTestFont(TRUE);
        g_reports.clear();
        CDataExchange::s_pfnReport = RecordReport;
        m_owner.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The owner goes first, while its C++ object is still alive; the base class then clears
        // what remains, and only after that are the font and report hook put back.
        m_owner.DestroyWindow();
        AfxTest::TearDown();
        GdiUseTestFont(FALSE);
        CDataExchange::s_pfnReport = nullptr;
    }
    COwnerWnd m_owner;
};

std::string TextOf(HWND dialog, int id)
{
    char text[64] = {};
    ::GetDlgItemText(dialog, id, text, sizeof(text));
    return text;
}

} // namespace

// The commands are posted, not sent, so each step returns to the idle handler before the dialog
// acts on them. The first OK fails on "3x" and keeps the loop running; the second succeeds and
// ends it.
TEST_F(DialogAfxTest, ModalRoundTripWithAFailedNumber)
{
    CPersonDialog dialog;
    dialog.InitModalIndirect(dialog.m_template.data(), dialog.m_template.size(), &m_owner);
    std::vector<std::string> seen;
    HWND owner = m_owner.GetSafeHwnd();
    m_owner.m_steps = {
        [&](HWND hDlg) {
            // Loaded into the controls by OnInitDialog; the owner waits disabled.
            seen.push_back(TextOf(hDlg, IDC_NAME) + "|" + TextOf(hDlg, IDC_AGE) + "|" +
                           std::to_string(::IsDlgButtonChecked(hDlg, IDC_FIRST + 1)) + "|" +
                           std::to_string(::IsWindowEnabled(owner)));
            ::SetDlgItemText(hDlg, IDC_NAME, "李雷");
            ::SetDlgItemText(hDlg, IDC_AGE, "3x");
            ::CheckDlgButton(hDlg, IDC_AGREE, BST_CHECKED);
            ::CheckRadioButton(hDlg, IDC_FIRST, IDC_FIRST + 2, IDC_FIRST + 2);
            ::PostMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        },
        [&](HWND hDlg) {
            // The number failed: the dialog stays, the age field has the focus with its text selected.
            seen.push_back(std::to_string(::GetDlgCtrlID(::GetFocus())));
            DWORD from = 0;
            DWORD to = 0;
            ::SendDlgItemMessage(hDlg, IDC_AGE, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
            // "3x" has two characters, so a full selection reads "0-2".
            seen.push_back(std::to_string(from) + "-" + std::to_string(to));
            ::SetDlgItemText(hDlg, IDC_AGE, " 30 ");
            ::PostMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        },
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // In the first entry, 1 is the checked state of "B", chosen by m_choice = 1, and 0 says that
    // the owner is disabled.
    EXPECT_EQ(seen, (std::vector<std::string>{"韩梅梅|7|1|0", std::to_string(IDC_AGE), "0-2"}));
    EXPECT_EQ(g_reports, (std::vector<std::string>{"请输入一个整数。"}));
    EXPECT_STREQ(dialog.m_name, "李雷");
    // The spaces around " 30 " do not stop the conversion.
    EXPECT_EQ(dialog.m_age, 30);
    EXPECT_EQ(dialog.m_agree, 1);
    EXPECT_EQ(dialog.m_choice, 2);
    EXPECT_TRUE(m_owner.IsWindowEnabled());
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
    EXPECT_EQ(dialog.m_nameEdit.GetSafeHwnd(), nullptr);  // the subclassed controls went with it
}

// The three steps cover a number out of range, a text that is too long, and a cancel. "151"
// converts well and fails only against the upper limit of 150; the nine-character name fails
// against 8. Cancel ends the dialog without another exchange, so there are two reports, not three.
TEST_F(DialogAfxTest, ValidationFailuresAndCancel)
{
    CPersonDialog dialog;
    dialog.InitModalIndirect(dialog.m_template.data(), dialog.m_template.size(), &m_owner);
    m_owner.m_steps = {
        [](HWND hDlg) {
            ::SetDlgItemText(hDlg, IDC_AGE, "151");
            ::PostMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        },
        [](HWND hDlg) {
            ::SetDlgItemText(hDlg, IDC_NAME, "123456789");
            ::SetDlgItemText(hDlg, IDC_AGE, "15");
            ::PostMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        },
        [](HWND hDlg) {
            // The name edit was limited to 8 when the dialog was filled.
            EXPECT_EQ(::SendDlgItemMessage(hDlg, IDC_NAME, EM_GETLIMITTEXT, 0, 0), 8);
            ::PostMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        },
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // A fatal check, because the lines below index both reports.
    ASSERT_EQ(g_reports.size(), 2u);
    EXPECT_EQ(g_reports[0], "请输入一个介于 0 和 150 之间的整数。");
    EXPECT_EQ(g_reports[1], "请输入不超过 8 个字符。");
    // A failed exchange stops at the failing field: the second try took the name and stopped
    // there, so the age is still what the first try took before its range check failed.
    EXPECT_STREQ(dialog.m_name, "123456789");
    EXPECT_EQ(dialog.m_age, 151);
}

TEST_F(DialogAfxTest, ControlsHandleTheirOwnReflectedRequests)
{
    CPersonDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(dialog.m_template.data(), dialog.m_template.size(), &m_owner));
    dialog.ShowWindow(SW_SHOW);
    // Drops the entries from creation and showing, so that those found below come from the paint
    // that UpdateWindow forces.
    g_trace.clear();
    dialog.UpdateWindow();
    // The owner-drawn button drew itself; the label chose its own colours.
    EXPECT_NE(std::find(g_trace.begin(), g_trace.end(), "DrawItem " + std::to_string(IDC_DRAWN)), g_trace.end());
    EXPECT_NE(std::find(g_trace.begin(), g_trace.end(), "CtlColor " + std::to_string(CTLCOLOR_STATIC)), g_trace.end());
    HDC dc = ::GetDC(dialog.m_label.GetSafeHwnd());
    EXPECT_EQ(::GetPixel(dc, 1, 1), RGB(10, 200, 30));
    ::ReleaseDC(dialog.m_label.GetSafeHwnd(), dc);
    // A reflected click stays with the control.
    g_trace.clear();
    dialog.m_drawn.Click();
    // The whole trace is compared, so a "parent click" entry would fail the test too.
    EXPECT_EQ(g_trace, (Trace{"reflected click"}));
    dialog.DestroyWindow();
}

TEST_F(DialogAfxTest, MenuObjectsAndTheirHandleMap)
{
    HMENU raw = ::CreatePopupMenu();
    CMenu* temporary = CMenu::FromHandle(raw);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(CMenu::FromHandlePermanent(raw), nullptr);
    // A second lookup gives the same temporary object until the temporary map is emptied; after
    // that the pointer must not be used.
    EXPECT_EQ(CMenu::FromHandle(raw), temporary);
    CMenu::DeleteTempMap();
    EXPECT_TRUE(::IsMenu(raw));  // temporary objects never destroy the menu
    {
        CMenu menu;
        EXPECT_TRUE(menu.Attach(raw));
        EXPECT_EQ(CMenu::FromHandle(raw), &menu);
        menu.AppendMenu(MF_STRING, 11, "One");
        CString text;
        EXPECT_EQ(menu.GetMenuString(11, text, MF_BYCOMMAND), 3);
        EXPECT_STREQ(text, "One");
    }
    EXPECT_FALSE(::IsMenu(raw));  // the object destroyed the menu it held
    CMenu kept;
    kept.CreatePopupMenu();
    // Detach gives up ownership, so the destructor of kept leaves the menu alone and the test
    // destroys it by hand.
    HMENU handle = kept.Detach();
    EXPECT_EQ(CMenu::FromHandlePermanent(handle), nullptr);
    EXPECT_TRUE(::IsMenu(handle));
    ::DestroyMenu(handle);
}

TEST_F(DialogAfxTest, TrackedMenuOfAnObjectDrawsItsOwnItems)
{
    class CDrawnMenu : public CMenu {
    public:
        void DrawItem(LPDRAWITEMSTRUCT item) override { g_trace.push_back("menu draws " + std::to_string(item->itemID)); }
        void MeasureItem(LPMEASUREITEMSTRUCT item) override
        {
            g_trace.push_back("menu measures " + std::to_string(item->itemID));
            item->itemHeight = 40;
        }
    };
    CDrawnMenu menu;
    menu.CreatePopupMenu();
    // For an owner-drawn item the last argument is item data, here the number 5, and is not read
    // as a string.
    menu.AppendMenu(MF_OWNERDRAW, 21, reinterpret_cast<LPCTSTR>(static_cast<ULONG_PTR>(5)));
    menu.AppendMenu(MF_STRING, 22, "Plain");
    m_owner.m_steps = {[](HWND menuWnd) {
        RECT r;
        ::GetWindowRect(menuWnd, &r);
        g_trace.push_back("height " + std::to_string(r.bottom - r.top));
        ::EndMenu();
    }};
    g_trace.clear();
    // With TPM_RETURNCMD the result is the chosen item's id; the step closes the menu without a
    // choice, which gives 0.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &m_owner), 0);
    // 40 for the measured item, 20 for the plain one (test font), 6 for the frame.
    EXPECT_EQ(g_trace, (Trace{"menu measures 21", "menu draws 21", "height 66"}));
}

TEST_F(DialogAfxTest, FrameMessageTextGoesToItsMessageBar)
{
    // Allocated with new because the frame deletes itself when its window is destroyed; a frame on
    // the stack would be deleted wrongly.
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Frame"));
    frame->SetMessageText("ignored without a bar");  // no bar: nothing happens
    CStatic bar;
    // The frame finds its message bar by this child id, so a plain static control can play the
    // part.
    ASSERT_TRUE(bar.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), frame, AFX_IDW_STATUS_BAR));
    frame->SetMessageText("就绪");
    CString text;
    bar.GetWindowText(text);
    EXPECT_STREQ(text, "就绪");
    frame->DestroyWindow();  // the frame deletes itself
}

namespace {

// Ends itself while it is being set up, as a dialog does whose pictures are missing.
class CRefusingDialog : public CPersonDialog {
public:
    // The override does not call the base version, so no exchange takes place and no
    // "OnInitDialog" entry is traced.
    BOOL OnInitDialog() override
    {
        EndDialog(-1);
        return FALSE;
    }
};

} // namespace

TEST_F(DialogAfxTest, EndDialogDuringInitialisationEndsTheModalLoopAtOnce)
{
    CRefusingDialog dialog;
    dialog.InitModalIndirect(dialog.m_template.data(), dialog.m_template.size(), &m_owner);
    // Counts scripted steps. If the loop did start waiting, the step would raise this to 1 and
    // cancel the dialog, so the test would fail instead of hanging.
    int idleTurns = 0;
    m_owner.m_steps = {[&](HWND hDlg) {
        ++idleTurns;
        ::PostMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }};
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(idleTurns, 0);
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(m_owner.IsWindowEnabled());
}
