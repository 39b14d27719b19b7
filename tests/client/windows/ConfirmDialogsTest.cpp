// The countdown and notice dialogs on the generated theme and the resource module's templates,
// run modally and worked through the pointer and keyboard: the countdown's ticks and its end as a
// cancellation, the buttons' results, the notice's layout flags, cut and link, the OK actions,
// and ShowMessage running the notice dialog.

#include "client/app/Notices.h"
#include "client/windows/CountdownDlg.h"
#include "client/windows/NoticeDlg.h"
#include "client/windows/WindowTheme.h"
#include "host/base/gbk.h"
#include "host/kernel/desktopopen.h"
#include "tests/client/windows/WindowsFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Stands in for the application host. Its void actions and SendRequest append a word to one list,
// so a test can compare both which actions ran and their order in a single check. GetOwnPlayer is
// a query and leaves no entry.
class CRecordingNoticeHost final : public INoticeHost {
public:
    std::vector<std::string> calls;
    // Byte copies taken during SendRequest, so they can be compared after the dialog and its
    // message object are gone.
    std::vector<std::vector<BYTE>> requests;
    // When false, GetOwnPlayer fails and leaves both outputs untouched.
    bool hasPlayer = true;
    // The word GetOwnPlayer hands out. It decides the mode word of the request: 0 leads to a
    // request carrying 1, 0x20 to one carrying 0.
    DWORD status = 0;

    void MarkNoticeShown() override { calls.push_back("shown"); }
    void FlashMainWindow() override { calls.push_back("flash"); }
    bool GetOwnPlayer(DWORD* s, CString* name) override
    {
        if (!hasPlayer)
            return false;
        *s = status;
        *name = "东风";
        return true;
    }
    BOOL SendRequest(const ServerMessage& request) override
    {
        calls.push_back("send");
        // Copies TotalSize() bytes from the start of the object, so the message has to lie in one
        // contiguous block, header first.
        requests.emplace_back(reinterpret_cast<const BYTE*>(&request),
                              reinterpret_cast<const BYTE*>(&request) + request.TotalSize());
        return TRUE;
    }
    void QuitGame() override { calls.push_back("quit"); }
};

// Puts the recording host in place of the installed one for the length of a test. The window, the
// clock, the theme and the scripting of steps come from the base fixture.
class ConfirmDialogsTest : public CWindowsTest {
protected:
    void SetUp() override
    {
        CWindowsTest::SetUp();
        // Runs after the base set-up and keeps the host that was installed before, so TearDown can
        // put it back.
        m_pAppHost = SetNoticeHost(&host);
    }
    void TearDown() override
    {
        // The recording host is a member and dies with the fixture, so the installed pointer has
        // to leave it before then.
        SetNoticeHost(m_pAppHost);
        SetNoticeDialog(nullptr);
        CWindowsTest::TearDown();
    }
    // A step that advances the clock by a second and lets the timer fire.
    std::function<void(HWND)> Second()
    {
        // Captures the fixture to reach its clock, so the step must run within the test that made
        // it. The window is ignored: advancing time does not depend on the dialog still being
        // open.
        return [this](HWND) { clock.Advance(1000); };
    }

    CRecordingNoticeHost host;
    INoticeHost* m_pAppHost = nullptr;
};

} // namespace

// Takes one reading before the first tick and one after each scripted second, then compares the
// sequence with the expected countdown.
TEST_F(ConfirmDialogsTest, CountdownShowsNineToZeroAndEndsAsACancellation)
{
    CCountdownDlg dialog(10, &main);
    std::vector<std::string> shown;
    std::vector<std::function<void(HWND)>> steps;
    // The reading before any time has passed gives the leading "10".
    steps.push_back([&](HWND d) { shown.push_back(ItemText(d, 131)); });
    // Ten seconds take the text from 10 to 0, and the eleventh takes the counter to -1 and closes
    // the dialog. The reading after that may find no window, hence the IsWindow test and the
    // "gone" entry.
    for (int i = 0; i < 11; ++i) {
        steps.push_back(Second());
        steps.push_back([&](HWND d) { shown.push_back(::IsWindow(d) ? ItemText(d, 131) : "gone"); });
    }
    Script(steps);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The eleven readings are "10" and the ten ticks down to "0". What follows the closing tick is
    // left open, so the size is a lower bound and just the first eleven entries are compared.
    ASSERT_GE(shown.size(), 11u);
    const std::vector<std::string> expected = {"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"};
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 11), expected);
    EXPECT_EQ(dialog.GetSeconds(), -1);  // the eleventh tick ended it
}

TEST_F(ConfirmDialogsTest, CountdownButtonsAndKeys)
{
    // A row is one way of answering and the result DoModal must return for it. Closing and Escape
    // count as a cancellation, like the cancel button.
    struct Case {
        const char* name;
        std::function<void(HWND)> act;
        INT_PTR result;
    } cases[] = {
        {"confirm 198", [](HWND d) { ClickItem(d, CCountdownDlg::kOkId); }, IDOK},
        {"cancel 199", [](HWND d) { ClickItem(d, CCountdownDlg::kCancelId); }, IDCANCEL},
        {"close 200", [](HWND d) { ClickItem(d, CCountdownDlg::kCloseId); }, IDCANCEL},
        {"escape", [](HWND) {
             InputKey(VK_ESCAPE, TRUE);
             InputKey(VK_ESCAPE, FALSE);
         }, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh dialog for each row, as the previous one has already been answered and its
        // result would carry over.
        CCountdownDlg dialog(10, &main);
        Script({c.act});
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.GetSeconds(), 10);  // answered at once, before any tick
    }
}

TEST_F(ConfirmDialogsTest, CountdownSizesItselfToItsPictureWithThreeButtons)
{
    // A start value of 0 is replaced by 10 seconds.
    CCountdownDlg dialog(0, &main);
    EXPECT_EQ(dialog.GetSeconds(), 10);
    CRect window;
    bool saved = false;
    // The window is measured and photographed inside the steps because its handle is no longer
    // usable once DoModal returns. The comparisons with the picture's size can wait until then.
    Script({[&](HWND d) {
                ::GetWindowRect(d, &window);
                for (int i = 0; i < 3; ++i)
                    EXPECT_TRUE(::IsWindowVisible(dialog.GetButton(i).GetSafeHwnd())) << i;
            },
            // A turn later every button has painted.
            [&](HWND d) { saved = SaveWindowPng(d, PicturePath("exit_confirmation.png").c_str()); },
            [](HWND d) { ClickItem(d, CCountdownDlg::kCancelId); }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(saved);
    // The whole window, not just its client area, has to match the picture, so a frame or caption
    // would make this fail.
    EXPECT_EQ(window.Width(), theme.Images().Width("ExitDlg.bmp"));
    EXPECT_EQ(window.Height(), theme.Images().Height("ExitDlg.bmp"));
}

TEST_F(ConfirmDialogsTest, LaunchNoticeCountsDownAndItsButtonConfirms)
{
    {
        // A negative start value falls back to 10, as zero does in the other countdown.
        CCountdownDlg2 dialog(-3, &main);
        EXPECT_EQ(dialog.GetSeconds(), 10);
        Script({[](HWND d) { ClickItem(d, CCountdownDlg2::kOkId); }});
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    {
        // From 2 the three seconds give 1, 0 and -1. No step clicks anything, so the IDCANCEL
        // comes from the countdown running out.
        CCountdownDlg2 dialog(2, &main);
        Script({Second(), Second(), Second()});
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
}

TEST_F(ConfirmDialogsTest, WithoutTheThemeTheDialogsDoNotOpen)
{
    // Both places a theme could come from are emptied: the shared environment here and the
    // dialog's own through SetTheme below.
    TheTableEnv().theme = nullptr;
    CTheme empty;
    CCountdownDlg dialog(10, &main);
    dialog.SetTheme(&empty);
    // DoModal returns -1 when the dialog cannot be created. No steps are scripted, since there is
    // no window for them to work on.
    EXPECT_EQ(dialog.DoModal(), -1);
    CNoticeDlg notice(&main);
    notice.SetTheme(&empty);
    notice.SetContent("x", 0, 0, 0, 0);
    EXPECT_EQ(notice.DoModal(), -1);
}

TEST_F(ConfirmDialogsTest, NoticeOkActionsThroughTheButton)
{
    // A row holds the last three arguments of SetContent and the host calls that pressing OK must
    // cause, in order. With style 64, flag 1 sends the request and flag 2 quits; 100 in all three
    // also quits. The last two rows show that a notice without an action still closes with IDOK.
    struct Case {
        int style, extra, flag;
        std::vector<std::string> calls;
    } cases[] = {
        {64, 0, 1, {"shown", "flash", "send"}},
        {64, 0, 2, {"quit"}},
        {100, 100, 100, {"quit"}},
        {64, 5, 0, {}},
        {0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + "," + std::to_string(c.extra) + "," + std::to_string(c.flag));
        // The host outlives the rows, so what an earlier row recorded has to go before the lists
        // are compared.
        host.calls.clear();
        host.requests.clear();
        CNoticeDlg dialog(&main);
        dialog.SetContent("您已经进入托管状态。", 0, c.style, c.extra, c.flag);
        Script({[](HWND d) { ClickItem(d, CNoticeDlg::kOkId); }});
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(host.calls, c.calls);
        // Just the first row sends something, so the message bytes are checked there alone.
        if (c.style == 64 && c.flag == 1) {
            ASSERT_EQ(host.requests.size(), 1u);
            // The header (id, length), the mode word, then the name in its 20-byte field.
            const BYTE head[12] = {0x1B, 0x02, 0, 0, 24, 0, 0, 0, 1, 0, 0, 0};
            // The fields are little-endian: 0x1B, 0x02 is the id 0x021B, then length 24, then mode
            // 1. The length leaves out the 8 header bytes: 4 for the mode word and 20 for the name
            // make 24, and 32 bytes are sent in total.
            std::vector<BYTE> expected(head, head + 12);
            // Fills the name field with zeros, so the comparison also requires the bytes behind
            // the name to be zero.
            expected.resize(12 + 20, 0);
            std::memcpy(expected.data() + 12, "东风", std::strlen("东风"));
            EXPECT_EQ(host.requests[0], expected);
        }
    }
}

TEST_F(ConfirmDialogsTest, AutomaticPlayConfirmationShowsItsOwnButtonAndSendsOnce)
{
    host.status = 0x20;  // already on automatic play: the request asks to leave it
    CNoticeDlg dialog(&main);
    dialog.SetContent("您确定要取消托管吗？", 0, 64, 0, 1);
    Script({[&](HWND d) {
                // The trusteeship icon stands left of the text, never over it.
                EXPECT_GT(dialog.GetIconRight(), 0);
                // The text may start exactly where the icon ends, but no further left.
                EXPECT_GE(dialog.GetTextArea().left, dialog.GetIconRight());
                EXPECT_TRUE(SaveWindowPng(d, PicturePath("trusteeship_notice.png").c_str()));
                EXPECT_EQ(dialog.GetButtonCount(), 1);
                EXPECT_FALSE(::IsWindow(::GetDlgItem(d, CNoticeDlg::kCancelId)));
                ClickItem(d, CNoticeDlg::kOkId);
                // A second press on the same button, before the modal loop has returned, must not
                // send the request again.
                ClickItem(d, CNoticeDlg::kOkId);
            }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(host.requests.size(), 1u);
    // Byte 8 is the low byte of the mode word, right after the two 4-byte header fields. It is 0
    // here because the player's status already has 0x20 set.
    EXPECT_EQ(host.requests[0][8], 0);
}

TEST_F(ConfirmDialogsTest, QuestionHasTwoButtonsAndCancelRunsNoAction)
{
    CNoticeDlg dialog(&main);
    // Kind 1 makes the notice a question. Style 64 with flag 2 would quit the game on OK, so an
    // empty call list at the end proves that cancelling skipped the action.
    dialog.SetContent("您确定要离开吗？", 1, 64, 0, 2);
    Script({[&](HWND d) {
                EXPECT_EQ(dialog.GetButtonCount(), 2);
                EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(d, CNoticeDlg::kCancelId)));
                ClickItem(d, CNoticeDlg::kCancelId);
            }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(host.calls.empty());
    CNoticeDlg keyed(&main);
    // A second question without an action, to show that Enter answers it as the OK button would.
    keyed.SetContent("按回车确定", 1, 0, 0, 0);
    Script({[](HWND) {
        InputKey(VK_RETURN, TRUE);
        InputKey(VK_RETURN, FALSE);
    }});
    EXPECT_EQ(keyed.DoModal(), IDOK);
}

TEST_F(ConfirmDialogsTest, LongNoticeWithoutLinkGetsTheLinkAreaAndTheLongerOffset)
{
    // With 151 letters the dialog reports long text, and the link rectangle is laid out although
    // the text contains no address.
    const std::string text(151, 'a');
    CNoticeDlg dialog(&main);
    dialog.SetContent(text.c_str(), 0, 0, 0, 0);
    Script({[](HWND d) { ClickItem(d, CNoticeDlg::kOkId); }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.IsLongText());
    EXPECT_FALSE(dialog.HasLink());
    const RECT link = dialog.GetLinkRect();
    EXPECT_EQ(link.left, 76);
    EXPECT_EQ(link.top, 88);
    EXPECT_EQ(link.right, 325);
    EXPECT_EQ(link.bottom, 100);
    EXPECT_TRUE(dialog.IsMultiLine());
    // Moved right by the longer-text offset as far as the picture allows.
    EXPECT_GT(dialog.GetTextArea().left, 78);
    EXPECT_LE(dialog.GetTextArea().right, theme.Images().Width("MessageDlg0.bmp"));
}

TEST_F(ConfirmDialogsTest, LongSingleLineIsCutOnCharactersAndEndsWithDots)
{
    // The single-byte letter in front shifts the two-byte GBK characters to odd offsets, so a line
    // cut at an even byte count would split one in half.
    std::string text = "a";
    for (int i = 0; i < 150; ++i)
        text += "牌";
    CNoticeDlg dialog(&main);
    dialog.SetContent(text.c_str(), 2, 0, 0, 0);
    Script({[](HWND d) { ClickItem(d, CNoticeDlg::kOkId); }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    const auto& lines = dialog.GetDrawnLines();
    ASSERT_GE(lines.size(), 2u);
    // Measuring a line at its own full length gives that length back when it ends on a whole
    // character; a line ending in half of one would come out shorter.
    for (const std::string& line : lines)
        EXPECT_EQ(line.size(), size_t(GbkFitLength(line.c_str(), line.size()))) << line;
    EXPECT_EQ(lines.back().substr(lines.back().size() - 4), " ...");
    // Only what fits above the text area's bottom is drawn.
    EXPECT_LE(lines.size(), 4u);
}

TEST_F(ConfirmDialogsTest, WealthNoticeShowsTheAddressAsAClickableLink)
{
    CNoticeDlg dialog(&main);
    dialog.SetContent("您的财富值不够。 若要获得更多的财富值请访问：http://pay.example.test", 0, 0, 0, 0);
    bool saved = false;
    Script({[&](HWND d) {
                saved = SaveWindowPng(d, PicturePath("notice_link.png").c_str());
                // The hand shows over the link.
                const RECT link = dialog.GetLinkRect();
                // Points at the middle of the link rectangle, which is in the dialog's own
                // coordinates.
                MoveTo(d, (link.left + link.right) / 2, (link.top + link.bottom) / 2);
            },
            [](HWND d) { ClickItem(d, CNoticeDlg::kOkId); }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(dialog.HasLink());
    // The given text has a space before its second sentence, so this shows that the dialog takes
    // spaces out.
    EXPECT_EQ(dialog.GetText().find(' '), std::string::npos);
    // Without a link line the index would be negative and turn into a huge one in the cast below,
    // so the test stops here.
    ASSERT_GE(dialog.GetLinkLine(), 0);
    const std::string& line = dialog.GetDrawnLines()[size_t(dialog.GetLinkLine())];
    // A reverse search starting at position 0 can match only there, which makes this a test for
    // the prefix.
    EXPECT_EQ(line.rfind("http://", 0), 0u) << line;
    const RECT link = dialog.GetLinkRect();
    EXPECT_EQ(link.bottom - link.top, 12);
    EXPECT_EQ(link.left, dialog.GetTextArea().left);
}

// The link opens web pages only: the address a notice's text carries goes to the desktop's opener
// when it is an http or https address, and any other scheme is refused.
TEST_F(ConfirmDialogsTest, ANoticesLinkOpensOnlyAnHttpOrHttpsAddress)
{
    // The address goes into the notice's text, and the flag says whether clicking it must reach
    // the opener.
    const struct {
        const char* address;
        bool opened;
    } cases[] = {
        {"http://pay.example.test/a", true}, {"https://pay.example.test", true}, {"file:///etc/passwd", false},
        {"smb://host/share", false},         {"ftp://host/x", false},
    };
    std::vector<std::string> opened;
    // Replaces the desktop opener so that nothing is really launched, and keeps the last argument
    // of the command, where the address is expected. The earlier opener is put back at the end,
    // because this one refers to local variables.
    const DesktopOpener previous = SetDesktopOpener([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.empty() ? "" : argv.back());
        return TRUE;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        opened.clear();
        CNoticeDlg dialog(&main);
        const std::string text = std::string("您的财富值不够。若要获得更多的财富值请访问：") + c.address;
        dialog.SetContent(text.c_str(), 0, 0, 0, 0);
        std::string line;
        Script({[&](HWND d) {
                    // A failed assertion leaves just this step. The next one still presses OK, so
                    // the modal loop ends and the empty line fails the check below.
                    ASSERT_GE(dialog.GetLinkLine(), 0);
                    line = dialog.GetDrawnLines()[size_t(dialog.GetLinkLine())];
                    const RECT link = dialog.GetLinkRect();
                    ClickAt(d, (link.left + link.right) / 2, (link.top + link.bottom) / 2);
                },
                [](HWND d) { ClickItem(d, CNoticeDlg::kOkId); }});
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // This holds for the refused schemes too: their address is still shown as the link, and
        // the refusal comes with the click.
        EXPECT_EQ(line, c.address) << "the text's address is the link";
        EXPECT_EQ(opened, c.opened ? std::vector<std::string>{c.address} : std::vector<std::string>{});
    }
    SetDesktopOpener(previous);
}

// A notice of one long run of letters (no space, no newline) stays inside its text area: nothing
// is drawn on the panel outside it, over the button neither.
TEST_F(ConfirmDialogsTest, ALongUnbrokenNoticeStaysInsideItsTextArea)
{
    // The kind selects both the layout and the background picture, so the run is tried with kinds
    // 0, 1 and 2. The mixed text repeats ten letters 300 times and so is 3000 long like the
    // others.
    const struct {
        const char* what;
        std::string text;
        int kind;
    } cases[] = {
        {"narrow letters", std::string(3000, 'i'), 0},
        {"wide letters", std::string(3000, 'W'), 0},
        {"mixed letters", [] {
             std::string t;
             for (int i = 0; i < 300; ++i)
                 t += "mMwWaiLl0O";
             return t;
         }(), 2},
        {"a question", std::string(3000, 'M'), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CNoticeDlg dialog(&main);
        dialog.SetContent(c.text.c_str(), c.kind, 0, 0, 0);
        RECT area{};
        // Starts at -1 so that a step that never ran fails the comparison with 0 instead of
        // passing unnoticed.
        int outside = -1, inside = 0;
        Script({[&](HWND d) {
                    area = dialog.GetTextArea();
                    // Every pixel the window shows that its picture does not (the text, the
                    // buttons, the icon): those outside the text area are the buttons' and the
                    // icon's only.
                    HBITMAP picture = theme.Bmp("MessageDlg" + std::to_string(c.kind) + ".bmp");
                    RECT client{};
                    ::GetClientRect(d, &client);
                    HDC shown = ::GetDC(d);
                    // The picture is selected into a memory DC so its pixels can be read at the
                    // same coordinates as the window's. The object selected before is kept and put
                    // back before the DC is deleted.
                    HDC memory = ::CreateCompatibleDC(nullptr);
                    HGDIOBJ old = ::SelectObject(memory, picture);
                    outside = 0;
                    for (int y = client.top; y < client.bottom; ++y)
                        for (int x = client.left; x < client.right; ++x) {
                            // Outside the window's shape (its corners) nothing is shown.
                            const COLORREF pixel = ::GetPixel(shown, x, y);
                            if (pixel == CLR_INVALID || pixel == ::GetPixel(memory, x, y))
                                continue;
                            const POINT at{x, y};
                            // A changed pixel within the text area counts as text. The total later
                            // proves that something was drawn, as an empty notice would also have
                            // nothing outside.
                            if (::PtInRect(&area, at)) {
                                ++inside;
                                continue;
                            }
                            bool onChild = false;
                            // Child rectangles come in screen coordinates and are mapped to the
                            // dialog's, where the pixel's position is. Hidden children excuse
                            // nothing.
                            for (HWND child = ::GetWindow(d, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
                                RECT r{};
                                ::GetWindowRect(child, &r);
                                ::MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
                                onChild = onChild || (::IsWindowVisible(child) && ::PtInRect(&r, at));
                            }
                            // The icon: 52 pixels square from (19, 40) or (12, 38).
                            const bool onIcon = x < area.left && y >= 38 && y < 40 + 52;
                            // Adds one for a changed pixel that neither a visible child nor the
                            // icon's band explains.
                            outside += !onChild && !onIcon;
                        }
                    ::SelectObject(memory, old);
                    ::DeleteDC(memory);
                    ::ReleaseDC(d, shown);
                    std::string name = std::string("notice_unbroken_") + c.what + ".png";
                    // Turns the case's name into a plain file name: "wide letters" gives
                    // notice_unbroken_wide_letters.png.
                    std::replace(name.begin(), name.end(), ' ', '_');
                    EXPECT_TRUE(SaveWindowPng(d, PicturePath(name.c_str()).c_str()));
                },
                [](HWND d) { ClickItem(d, CNoticeDlg::kOkId); }});
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_GT(inside, 100) << "the text is drawn";
        EXPECT_EQ(outside, 0) << "text drawn outside the area " << area.left << "," << area.top << " - " << area.right
                              << "," << area.bottom;
        for (const std::string& line : dialog.GetDrawnLines())
            EXPECT_LE(line.size(), c.text.size());
    }
}

TEST_F(ConfirmDialogsTest, ShowMessageRunsTheNoticeDialog)
{
    SetNoticeDialog(nullptr);
    // Kept beyond the call so the test can check that the window was destroyed. The null check
    // before it matters, as IsWindow is false for a null handle too and would hide a step that
    // never ran.
    HWND seen = nullptr;
    bool saved = false;
    Script({[&](HWND d) {
                seen = d;
                saved = SaveWindowPng(d, PicturePath("notice.png").c_str());
                ClickItem(d, CNoticeDlg::kOkId);
            }});
    EXPECT_EQ(ShowMessage("网络连接已断开，请重新进入游戏。", 0), IDOK);
    EXPECT_TRUE(saved);
    ASSERT_NE(seen, nullptr);
    EXPECT_FALSE(::IsWindow(seen));
}

namespace {

// The relative luminance and contrast ratio of the accessibility guidelines.
double Luminance(COLORREF colour)
{
    // Undoes the sRGB gamma for one channel: a straight line near black, a power curve above it. 0
    // stays 0 and 255 becomes 1.
    auto linear = [](int value) {
        const double s = value / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * linear(GetRValue(colour)) + 0.7152 * linear(GetGValue(colour)) +
           0.0722 * linear(GetBValue(colour));
}

// The order of the colours does not matter, as the lighter one always goes on top. Equal colours
// give 1; black and white give the highest value, 1.05 / 0.05 = 21.
double Contrast(COLORREF a, COLORREF b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Reports a fixed skin number and no theme of its own, so a test can choose the skin the dialogs
// take their text colour from.
class CSkinSource final : public IWindowThemeSource {
public:
    explicit CSkinSource(int skin) : m_skin(skin) {}
    CTheme* GetTheme() const override { return nullptr; }
    int GetSkinBack() const override { return m_skin; }

private:
    int m_skin;
};

// The lowest contrast between the text colour and the picture under the text: over the areas,
// wherever the window shows other pixels than its background picture (the text drawn on it).
// glyphs counts those pixels.
double LowestContrast(HWND window, HBITMAP picture, const std::vector<RECT>& areas, COLORREF text, int* glyphs)
{
    // Lies above 21, the highest possible ratio, so the first text pixel replaces it. With no text
    // pixel it is returned as it is and would pass a minimum check, which is why callers also
    // check glyphs.
    double lowest = 100;
    *glyphs = 0;
    HDC shown = ::GetDC(window);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, picture);
    for (const RECT& area : areas)
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                // The areas are in window client coordinates and are used unchanged on the
                // picture, so the picture has to be drawn unscaled from the client's top left
                // corner.
                const COLORREF under = GetPixel(memory, x, y);
                if (under == CLR_INVALID || GetPixel(shown, x, y) == under)
                    continue;
                ++*glyphs;
                // Compares the picture's pixel, not the one shown, with the nominal text colour.
                // The blended edges of smoothed letters therefore do not lower the result.
                lowest = std::min(lowest, Contrast(under, text));
            }
    SelectObject(memory, old);
    DeleteDC(memory);
    ::ReleaseDC(window, shown);
    return lowest;
}

// Callback for EnumChildWindows that gathers the rectangles of the visible static controls with
// text, in their parent's coordinates. The LPARAM carries a pointer to the caller's vector.
// Buttons are left out, since their faces differ from the picture without being text on the panel.
BOOL CollectStatic(HWND child, LPARAM list)
{
    // Long enough for "Static" and its terminator; a longer class name is cut and simply does not
    // match.
    char cls[16] = {};
    ::GetClassName(child, cls, sizeof(cls));
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    if (std::string(cls) == "Static" && ::IsWindowVisible(child) && ::GetWindowTextLength(child) > 0)
        reinterpret_cast<std::vector<RECT>*>(list)->push_back(rect);
    // TRUE keeps the enumeration going, also after a child that was passed over.
    return TRUE;
}

} // namespace

// In each offered background the notice's text, drawn in that skin's colour, reads on its panel:
// every pixel of the panel under the text stands off the text's colour by the contrast ordinary
// text needs (4.5 to 1).
TEST_F(ConfirmDialogsTest, NoticeTextReadsOnItsPanelInEverySkin)
{
    for (int skin = 0; skin < 3; ++skin) {
        SCOPED_TRACE("skin " + std::to_string(skin));
        // Stops the test if the skin's theme cannot be loaded, before the local source is
        // installed and would need removing.
        ASSERT_TRUE(theme.ChangeTheme(("default" + std::to_string(skin)).c_str()));
        CSkinSource source(skin);
        // The source lives for one round of the loop, so the previous one is put back as soon as
        // the dialog has closed.
        IWindowThemeSource* previous = SetWindowThemeSource(&source);
        const COLORREF text = DialogTextColour(skin, RGB(0, 0, 0));
        CNoticeDlg dialog;
        dialog.SetContent("网络连接已断开，请重新进入游戏。", 0, 0, 0, FALSE);
        RECT area{};
        double lowest = 0;
        int glyphs = 0;
        Script({[&](HWND d) {
            area = dialog.GetTextArea();
            // Has to be measured while the dialog is open, as it reads the pixels the window is
            // showing.
            lowest = LowestContrast(d, theme.Bmp("MessageDlg0.bmp"), {area}, text, &glyphs);
            const std::string picture = PicturePath(("notice_skin" + std::to_string(skin) + ".png").c_str());
            EXPECT_TRUE(SaveWindowPng(d, picture.c_str()));
            ClickItem(d, CNoticeDlg::kOkId);
        }});
        EXPECT_EQ(dialog.DoModal(), IDOK);
        SetWindowThemeSource(previous);
        // Guards the contrast check: without drawn text the lowest contrast would stay at its high
        // starting value.
        EXPECT_GT(glyphs, 100) << "the text is drawn";
        EXPECT_GE(lowest, 4.5);
    }
}

// The same for the exit confirmation's texts.
TEST_F(ConfirmDialogsTest, ExitConfirmationTextReadsOnItsPanelInEverySkin)
{
    for (int skin = 0; skin < 3; ++skin) {
        SCOPED_TRACE("skin " + std::to_string(skin));
        ASSERT_TRUE(theme.ChangeTheme(("default" + std::to_string(skin)).c_str()));
        CSkinSource source(skin);
        IWindowThemeSource* previous = SetWindowThemeSource(&source);
        const COLORREF text = DialogTextColour(skin, RGB(0, 0, 0));
        CCountdownDlg dialog(10, &main);
        // Filled by CollectStatic with one rectangle per text control, because this dialog's texts
        // are separate controls and not one text area.
        std::vector<RECT> areas;
        double lowest = 0;
        int glyphs = 0;
        // A turn later every control has painted.
        Script({[](HWND) {},
                [&](HWND d) {
            ::EnumChildWindows(d, CollectStatic, reinterpret_cast<LPARAM>(&areas));
            lowest = LowestContrast(d, theme.Bmp("ExitDlg.bmp"), areas, text, &glyphs);
            const std::string picture = PicturePath(("exit_skin" + std::to_string(skin) + ".png").c_str());
            EXPECT_TRUE(SaveWindowPng(d, picture.c_str()));
            // Closes the dialog before any second has passed, so the countdown plays no part in
            // the result.
            ClickItem(d, CCountdownDlg::kCancelId);
        }});
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        SetWindowThemeSource(previous);
        EXPECT_GT(glyphs, 100) << "the text is drawn";
        EXPECT_GE(lowest, 4.5);
    }
}
