// The skinned label and its links in the default control skin: link hit tests, the cursor and
// tip, opening through the page opener (http, https and mailto only), transparency over a
// skinned dialog, and stopping a moving text under the mouse.

#include "host/kernel/desktopopen.h"
#include "host/media/MessageBeep.h"
#include "host/user/input.h"
#include "odctrl/core/ODBroadcast.h"
#include "odctrl/dialogs/ODDialog.h"
#include "odctrl/dialogs/ODStatic.h"
#include "tests/host/media/AudioFixture.h"
#include "tests/odctrl/dialogs/DialogFixture.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The snapshot of the parent is a 16-bit picture: a colour comes back within a few steps.
bool Near(COLORREF a, COLORREF b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8)
            return false;
    return true;
}

class StaticTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        m_previous = SetDesktopOpener([this](const std::vector<std::string>& argv) {
            m_opened.push_back(argv.empty() ? "" : argv.back());
            return TRUE;
        });
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 50, 50, 400, 200,
                                      nullptr, nullptr));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        SetDesktopOpener(m_previous);
        DialogFixture::TearDown();
    }
    void MakeLabel(CODStatic& label, const char* text)
    {
        ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE, RECT{10, 10, 310, 40}, &m_parent, 100));
        label.SetWindowText(text);
        label.UpdateWindow();
    }
    static constexpr int kTextRow = 6;  // inside the first text row (the text stands at the top)
    // The first x on the text row where the mouse finds a link; -1 for none.
    static int FirstLinkX(CODStatic& label)
    {
        RECT client{};
        label.GetClientRect(&client);
        for (int x = 0; x < client.right; ++x) {
            label.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, kTextRow));
            std::string href;
            if (label.Text().GetHotCellText(href, CODTextMover::HOT_HREF) && !href.empty())
                return x;
        }
        return -1;
    }
    void Click(CODStatic& label, int x)
    {
        label.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, kTextRow));
        label.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, kTextRow));
        label.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, kTextRow));
    }

    CWnd m_parent;
    std::vector<std::string> m_opened;
    DesktopOpener m_previous;
};

TEST_F(StaticTest, OnlyWebAndMailAddressesMayBeOpened)
{
    const struct {
        const char* address;
        BOOL ok;
    } cases[] = {
        {"http://example.org", TRUE},  {"HTTPS://example.org/a?b=1", TRUE}, {"mailto:desk@example.org", TRUE},
        {"https://", FALSE},           {"file:///etc/passwd", FALSE},       {"javascript:alert(1)", FALSE},
        {"www.example.org", TRUE},     {"/usr/bin/xterm", FALSE},
        {"www.", FALSE},               {"WWW.example.org/a", TRUE},           {"", FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CODStatic::IsOpenableAddress(c.address), c.ok) << c.address;
    EXPECT_FALSE(CODStatic::IsOpenableAddress(nullptr));
}

TEST_F(StaticTest, MouseOverALinkShowsTheLinkCursorAndItsTip)
{
    CODStatic label;
    MakeLabel(label, "<TR><TD>规则见</TD><TD Pos=6 href=https://example.org/rules ToolTip=打开规则>规则页面</TD></TR>");
    label.SetTipText("标签");
    const int x = FirstLinkX(label);
    ASSERT_GT(x, 0);
    EXPECT_NE(label.GetShownCursor(), nullptr);  // the skin's link cursor
    EXPECT_EQ(label.GetShownTip(), "打开规则");
    std::string href;
    label.Text().GetHotCellText(href, CODTextMover::HOT_HREF);
    EXPECT_EQ(href, "https://example.org/rules");
    // Left of the link: the plain cell, the label's own cursor and tip.
    label.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, kTextRow));
    EXPECT_TRUE(label.Text().GetHotCellText(href, CODTextMover::HOT_HREF));
    EXPECT_EQ(href, "");
    EXPECT_EQ(label.GetShownTip(), "标签");
}

TEST_F(StaticTest, ClickOnALinkOpensItOnceAndMarksItVisited)
{
    CODStatic label;
    MakeLabel(label, "<TR><TD>客服：</TD><TD href=mailto:desk@example.org>desk@example.org</TD></TR>");
    const int x = FirstLinkX(label);
    ASSERT_GT(x, 0);
    Click(label, x + 2);
    EXPECT_EQ(m_opened, (std::vector<std::string>{"mailto:desk@example.org"}));
    ODTextCell cell;
    ASSERT_TRUE(label.Text().GetCell(0, 1, cell));
    EXPECT_EQ(cell.state, CODTextMover::CELL_VISITED);
    // A click on the plain text opens nothing.
    Click(label, 1);
    EXPECT_EQ(m_opened.size(), 1u);
}

// A link the page opener cannot start beeps and says so in a message box; the link stays
// unvisited.
TEST_F(StaticTest, ALinkThatCannotBeOpenedBeepsAndSaysSo)
{
    CAudioSetting audio("null");
    SetDesktopOpener([](const std::vector<std::string>&) { return FALSE; });
    CODStatic label;
    ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE, RECT{10, 10, 310, 40}, &m_owner, 100));
    label.SetWindowText("<TR><TD>规则：</TD><TD href=https://example.org/rules>规则页面</TD></TR>");
    label.UpdateWindow();
    const int x = FirstLinkX(label);
    ASSERT_GT(x, 0);
    EXPECT_EQ(SoundingMessageBeep(), nullptr);
    std::shared_ptr<const CPcmBlock> beep;
    std::string said;
    m_owner.m_steps = {[&](HWND box) {
        beep = SoundingMessageBeep();
        for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
            char text[256] = {};
            ::GetWindowText(child, text, sizeof(text));
            said += text;
        }
        EndAnyDialog(box, IDOK);
    }};
    m_owner.m_next = 0;
    Click(label, x + 2);
    EXPECT_EQ(m_owner.m_next, 1u) << "a message box was shown";
    EXPECT_EQ(beep, MessageBeepSound(MB_OK));
    EXPECT_NE(said.find("Unable to execute file https://example.org/rules"), std::string::npos) << said;
    ODTextCell cell;
    ASSERT_TRUE(label.Text().GetCell(0, 1, cell));
    EXPECT_EQ(cell.state & CODTextMover::CELL_VISITED, 0);
    label.DestroyWindow();
}

// A click through the mouse on the first link of each label: a web word without its scheme opens
// as http, and an address that is still refused beeps and says so in a message box, as one the
// page opener cannot start does; neither is marked visited.
TEST_F(StaticTest, AClickedLinkOpensOrBeepsAndSaysWhy)
{
    CAudioSetting audio("null");
    const struct {
        const char* markup;
        const char* opened;  // what the page opener got; null: nothing
        const char* refused;  // the address the message names; null: no message
    } cases[] = {
        {"详见 www.example.org", "http://www.example.org", nullptr},
        {"<TR><TD href=WWW.Example.org/rules?a=1>规则</TD></TR>", "http://WWW.Example.org/rules?a=1", nullptr},
        {"<TR><TD href=https://example.org>规则</TD></TR>", "https://example.org", nullptr},
        {"<TR><TD href=file:///etc/passwd>打开</TD></TR>", nullptr, "file:///etc/passwd"},
        {"<TR><TD href=smb://host/share>打开</TD></TR>", nullptr, "smb://host/share"},
        {"<TR><TD href=C:\\Windows\\notepad.exe>打开</TD></TR>", nullptr, "C:\\Windows\\notepad.exe"},
        {"<TR><TD href=www.>打开</TD></TR>", nullptr, "www."},
        {"<TR><TD href=wwwexample.org>打开</TD></TR>", nullptr, "wwwexample.org"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        m_opened.clear();
        CODStatic label;
        ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE, RECT{10, 10, 310, 40}, &m_owner, 100));
        label.SetWindowText(c.markup);
        label.UpdateWindow();
        const int x = FirstLinkX(label);
        ASSERT_GE(x, 0);
        int cell = -1;
        for (int i = 0; i < label.Text().GetCellCount(0) && cell < 0; ++i) {
            ODTextCell probe;
            if (label.Text().GetCell(0, i, probe) && !probe.href.empty())
                cell = i;
        }
        ASSERT_GE(cell, 0);
        std::shared_ptr<const CPcmBlock> beep;
        std::string said;
        m_owner.m_steps = {[&](HWND box) {
            beep = SoundingMessageBeep();
            for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
                char text[256] = {};
                ::GetWindowText(child, text, sizeof(text));
                said += text;
            }
            EndAnyDialog(box, IDOK);
        }};
        m_owner.m_next = 0;
        // The label stands at (10, 10) in the owner at the screen's origin.
        m_clock.Advance(::GetDoubleClickTime() + 1);
        InputMouseMove(10 + x + 1, 10 + kTextRow);
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
        if (&c == &cases[0]) {
            // The web word lit under the pointer, as the user sees it before the click.
            label.UpdateWindow();
            EXPECT_TRUE(SaveWindow(label.GetSafeHwnd(), "odctrl_static_www_link_hovered"));
        }
        InputMouseButton(VK_LBUTTON, TRUE);
        InputMouseButton(VK_LBUTTON, FALSE);
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
        ODTextCell clicked;
        ASSERT_TRUE(label.Text().GetCell(0, cell, clicked));
        if (c.opened != nullptr) {
            EXPECT_EQ(m_opened, (std::vector<std::string>{c.opened}));
            EXPECT_EQ(m_owner.m_next, 0u) << "no message";
            EXPECT_NE(clicked.state & CODTextMover::CELL_VISITED, 0);
        } else {
            EXPECT_TRUE(m_opened.empty());
            EXPECT_EQ(m_owner.m_next, 1u) << "a message box was shown";
            EXPECT_EQ(beep, MessageBeepSound(MB_OK));
            EXPECT_NE(said.find(std::string("Unable to execute file ") + c.refused), std::string::npos) << said;
            EXPECT_EQ(clicked.state & CODTextMover::CELL_VISITED, 0);
            EXPECT_NE(clicked.state & CODTextMover::CELL_LINK, 0);
        }
        label.DestroyWindow();
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
        m_owner.m_steps.clear();
    }
}

TEST_F(StaticTest, PlainTextFindsWebWordsAsLinks)
{
    CODStatic label;
    MakeLabel(label, "详见 http://example.org/a,b 或 www.example.org");
    ASSERT_EQ(label.Text().GetRowCount(), 1);
    std::vector<std::string> links;
    for (int i = 0; i < label.Text().GetCellCount(0); ++i) {
        ODTextCell cell;
        label.Text().GetCell(0, i, cell);
        if (!cell.href.empty())
            links.push_back(cell.href);
    }
    // A comma ends the word; a Chinese character never starts one.
    EXPECT_EQ(links, (std::vector<std::string>{"http://example.org/a", "www.example.org"}));
}

TEST_F(StaticTest, LabelWithoutLinksKeepsItsCursorAndTipAndNullTextIsEmpty)
{
    CODStatic label;
    MakeLabel(label, "东风东局");
    label.SetTipText("当前局");
    EXPECT_EQ(FirstLinkX(label), -1);
    EXPECT_EQ(label.GetShownCursor(), nullptr);  // the skin's NormalCursor is 0
    EXPECT_EQ(label.GetShownTip(), "当前局");
    label.SendMessage(WM_SETTEXT, 0, 0);
    std::string text = "x";
    label.Text().GetText(text);
    EXPECT_EQ(text, " ");  // one empty line holds a single blank
}

TEST_F(StaticTest, TransparentLabelShowsTheDialogGradientAfterTheDialogRepaints)
{
    class CHost : public CODDialog {
    public:
        CHost() : m_template(CaptionTemplate(WS_POPUP | WS_CAPTION, "Host")) {}
        std::vector<BYTE> m_template;
    } dialog;
    ASSERT_TRUE(dialog.CreateIndirect(dialog.m_template.data(), dialog.m_template.size(), &m_owner));
    dialog.SetClientColors(RGB(200, 40, 40), COLORREF(-1));
    CODStatic label;
    ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE, RECT{150, 20, 260, 44}, &dialog, 200));
    ASSERT_EQ(label.GetBkMode(), CODStatic::BK_TRANSPARENT);  // the default skin's BkMode 2
    dialog.ShowWindow(SW_SHOW);
    dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HDC dc = ::GetDC(label.GetSafeHwnd());
    EXPECT_TRUE(Near(::GetPixel(dc, 100, 20), RGB(200, 40, 40)));
    ::ReleaseDC(label.GetSafeHwnd(), dc);
    // A new colour reaches the label with the dialog's next paint.
    dialog.SetClientColors(RGB(30, 90, 200), COLORREF(-1));
    dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    dc = ::GetDC(label.GetSafeHwnd());
    EXPECT_TRUE(Near(::GetPixel(dc, 100, 20), RGB(30, 90, 200)));
    ::ReleaseDC(label.GetSafeHwnd(), dc);
    dialog.DestroyWindow();
}

TEST_F(StaticTest, MovingTextStopsUnderTheMouseOnlyWithStopOnFocus)
{
    for (BOOL stop : {TRUE, FALSE}) {
        CODStatic label;
        MakeLabel(label, "<TR MovingPos=1 MaxOffset=400><TD href=https://example.org>滚动公告</TD></TR>");
        label.SetStopOnFocus(stop);
        ASSERT_TRUE(label.Text().Run(TRUE));
        m_clock.Advance(25);
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
        EXPECT_FLOAT_EQ(label.Text().GetRowOffset(0), 1.0f);
        ASSERT_GE(FirstLinkX(label), 0);
        EXPECT_EQ(label.Text().IsRunning(), !stop) << stop;
        label.DestroyWindow();
    }
}

// The label's text shows whatever its background: the picture mode with its picture missing
// paints the gradient, and the text over it.
TEST_F(StaticTest, ALabelInPictureModeShowsItsText)
{
    CODStatic label;
    MakeLabel(label, "<TR><TD TextColor = 200,0,0>东风东风东风</TD></TR>");
    label.SetBkColors(RGB(255, 255, 255), RGB(255, 255, 255));
    label.SetBkMode(CODStatic::BK_IMAGE);
    ::RedrawWindow(label.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = ::GetDC(label.GetSafeHwnd());
    int red = 0;
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 30; ++y) {
            const COLORREF c = ::GetPixel(dc, x, y);
            red += GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100;
        }
    ::ReleaseDC(label.GetSafeHwnd(), dc);
    EXPECT_GT(red, 20);
    EXPECT_TRUE(SaveWindow(label.GetSafeHwnd(), "odctrl_static_picture_mode"));
}

// A text stopped while the mouse rests on a link moves on once the mouse leaves the link or the
// label, and the link is no longer lit.
TEST_F(StaticTest, AStoppedTextMovesOnWhenTheMouseLeaves)
{
    CODStatic label;
    MakeLabel(label, "<TR MovingPos=1 MaxOffset=400><TD>公告 </TD><TD href=https://example.org>规则</TD></TR>");
    label.SetStopOnFocus(TRUE);
    ASSERT_TRUE(label.Text().Run(TRUE));
    const int x = FirstLinkX(label);
    ASSERT_GE(x, 0);
    EXPECT_FALSE(label.Text().IsRunning());
    auto linkLit = [&label] {
        ODTextCell cell;
        return label.Text().GetCell(0, 1, cell) && (cell.state & CODTextMover::CELL_HOT) != 0;
    };
    ASSERT_TRUE(linkLit());
    label.SendMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(label.Text().IsRunning());
    EXPECT_FALSE(linkLit());
    label.UpdateWindow();
    EXPECT_FALSE(linkLit()) << "no link lit after a paint";
    // Over the link again, then onto the plain text beside it.
    label.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x + 2, kTextRow));
    EXPECT_FALSE(label.Text().IsRunning());
    label.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, kTextRow));
    EXPECT_TRUE(label.Text().IsRunning());
    label.Text().Run(FALSE);
}

// What the label shows once the mouse has left it: the link in its own colour, not the hover
// colour it had under the mouse.
TEST_F(StaticTest, ALinkIsDrawnUnlitOnceTheMouseLeaves)
{
    CODStatic label;
    MakeLabel(label, "<TR><TD>见</TD><TD Pos=6 href=https://example.org>规则页面规则页面</TD></TR>");
    label.Text().SetColor(RGB(0, 0, 255), CODTextMover::COLOR_LINK);
    label.Text().SetColor(RGB(255, 0, 0), CODTextMover::COLOR_LINK_FOCUS);
    label.SetBkMode(CODStatic::BK_GRADIENT);
    label.SetBkColors(RGB(255, 255, 255), RGB(255, 255, 255));
    auto count = [&label](COLORREF colour) {
        label.UpdateWindow();
        HDC dc = ::GetDC(label.GetSafeHwnd());
        int n = 0;
        for (int x = 0; x < 300; ++x)
            for (int y = 0; y < 30; ++y)
                n += Near(::GetPixel(dc, x, y), colour);
        ::ReleaseDC(label.GetSafeHwnd(), dc);
        return n;
    };
    const int x = FirstLinkX(label);
    ASSERT_GT(x, 0);
    label.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x + 4, kTextRow));
    EXPECT_GT(count(RGB(255, 0, 0)), 20);
    EXPECT_EQ(count(RGB(0, 0, 255)), 0);
    label.SendMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(count(RGB(255, 0, 0)), 0);
    EXPECT_GT(count(RGB(0, 0, 255)), 20);
    EXPECT_TRUE(SaveWindow(label.GetSafeHwnd(), "odctrl_static_link_after_leave"));
}

// A text the program stopped while the mouse rested on a link stays stopped when the mouse
// leaves the link or the label; one it did not touch moves on.
TEST_F(StaticTest, ATextTheProgramStoppedUnderTheMouseStaysStopped)
{
    const struct {
        const char* name;
        bool programStops;
        bool leaveLabel;  // else onto the plain text beside the link
    } cases[] = {{"StoppedLeavesLabel", true, true},
                 {"StoppedLeavesLink", true, false},
                 {"UntouchedLeavesLabel", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CODStatic label;
        MakeLabel(label, "<TR MovingPos=1 MaxOffset=400><TD>公告 </TD><TD href=https://example.org>规则</TD></TR>");
        label.SetStopOnFocus(TRUE);
        ASSERT_TRUE(label.Text().Run(TRUE));
        const int x = FirstLinkX(label);
        ASSERT_GE(x, 0);
        ASSERT_FALSE(label.Text().IsRunning());
        if (c.programStops)
            label.Text().Run(FALSE);
        if (c.leaveLabel)
            label.SendMessage(WM_MOUSELEAVE, 0, 0);
        else
            label.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, kTextRow));
        const float before = label.Text().GetRowOffset(0);
        m_clock.Advance(100);
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
        EXPECT_EQ(label.Text().IsRunning(), !c.programStops);
        EXPECT_EQ(label.Text().GetRowOffset(0) != before, !c.programStops);
        label.Text().Run(FALSE);
        label.DestroyWindow();
    }
}

// A theme change brings the new skin's link cursor: here a skin without one.
TEST_F(StaticTest, TheLinkCursorFollowsTheTheme)
{
    CODStatic label;
    MakeLabel(label, "<TR><TD>见</TD><TD Pos=6 href=https://example.org>规则页面</TD></TR>");
    const int x = FirstLinkX(label);
    ASSERT_GT(x, 0);
    ASSERT_NE(label.GetShownCursor(), nullptr);
    ReloadSkinWith("ODStatic", "FocusCursor", "0");
    label.SendMessage(ODChangeThemeMsg(), 0, 0);
    label.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x + 2, kTextRow));
    std::string href;
    ASSERT_TRUE(label.Text().GetHotCellText(href, CODTextMover::HOT_HREF));
    EXPECT_EQ(href, "https://example.org");
    EXPECT_EQ(label.GetShownCursor(), nullptr);
}

}  // namespace
