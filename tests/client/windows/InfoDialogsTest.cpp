// The exchange dialog and its panel, the game information dialog, the option popup and the
// about box on the generated theme and the resource module's templates: the exchange rule as a
// table, the dialogs worked through the pointer and keyboard, the requests they send byte for
// byte, and a picture of each.

#include "client/app/Notices.h"
#include "client/frame/MainFrame.h"
#include "client/frame/ServerDispatch.h"
#include "client/windows/AboutDlg.h"
#include "client/windows/DlgWinFail.h"
#include "client/windows/ExchangeDlg.h"
#include "client/windows/GameInfoDlg.h"
#include "client/windows/OptionCheckDlg.h"
#include "tests/client/windows/WindowsFixture.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The notices the dialogs ask for, answered at once.
class CRecordingNotices final : public INoticeDialog {
public:
    // Keeps the text and answers OK without opening a window, so a notice cannot hold up a
    // scripted dialog waiting for somebody to press its button.
    int Run(CWnd*, LPCSTR text, int, UINT, int, BOOL) override
    {
        texts.push_back(text);
        return IDOK;
    }
    std::vector<std::string> texts;
};

// Copies the frame raw from its start for TotalSize() bytes, so a comparison covers everything
// MakeFrame laid down and not only the body words.
std::vector<BYTE> Bytes(const ServerMessage& frame)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(&frame);
    return std::vector<BYTE>(p, p + frame.TotalSize());
}

// Builds the wanted request through the same MakeFrame, four bytes to a word. An empty list gives
// a request without a body, as the 0x242 reply needs.
std::vector<BYTE> Expected(DWORD id, std::vector<DWORD> words)
{
    FramePtr frame = MakeFrame(id, words.data(), DWORD(words.size() * 4));
    return Bytes(*frame);
}

// A numbered text formatted with an int (its %d and %u texts) or a 64-bit value (its %lld texts).
std::string Loaded(UINT id, int value)
{
    CString format, text;
    format.LoadString(id);
    text.Format(format, value);
    return std::string(text);
}

// Separate from Loaded because Format takes variable arguments: the value's width must match the
// text's %lld, or the wrong bytes would be read.
std::string LoadedWide(UINT id, long long value)
{
    CString format, text;
    format.LoadString(id);
    text.Format(format, value);
    return std::string(text);
}

// A COLORREF keeps red in its lowest byte, so this is red 255, green 75 and blue 189.
constexpr COLORREF kSkin0LinkColour = 0xBD4BFF;

// Text is smoothed: its pixels come near its colour rather than on it.
bool Near(COLORREF a, COLORREF b)
{
    // Every channel must lie less than 48 away. Against the link colour, for example, green may
    // run from 28 to 122.
    return std::abs(GetRValue(a) - GetRValue(b)) < 48 && std::abs(GetGValue(a) - GetGValue(b)) < 48 &&
           std::abs(GetBValue(a) - GetBValue(b)) < 48;
}

// Runs the dialogs with notices and requests caught in memory. Tests queue their steps with Script
// before the modal call, because that call returns only when the dialog has closed, and then check
// what was recorded.
class InfoDialogsTest : public CWindowsTest {
protected:
    void SetUp() override
    {
        CWindowsTest::SetUp();
        SetNoticeDialog(&notices);
    }
    void TearDown() override
    {
        // The recorder is a member of this fixture, so the dialogs' global pointer to it is
        // cleared before the fixture goes.
        SetNoticeDialog(nullptr);
        CWindowsTest::TearDown();
    }
    RequestSender Recorder()
    {
        // The bytes are copied during the call, so a test can read them after the dialog has
        // released its request. TRUE tells the dialog that the request went out.
        return [this](const ServerMessage& request) {
            sent.push_back(Bytes(request));
            return TRUE;
        };
    }
    void Prepare(CExchangeDlg& dialog, LONGLONG balance)
    {
        dialog.SetSender(Recorder());
        // The query answers with the test's fixed balance. A dialog that never gets a query
        // behaves as if there were no game.
        dialog.SetBalanceQuery([balance](LONGLONG* out) {
            *out = balance;
            return true;
        });
    }
    // Replaces the amount through the keyboard, so the dialog sees the change as it would from a
    // user. Selecting from 0 to -1 marks the whole text, and Delete removes it first, so an empty
    // string leaves the edit empty.
    static void TypeAmount(HWND dialog, const char* text)
    {
        ::SetFocus(::GetDlgItem(dialog, CExchangeDlg::kAmountId));
        ::SendDlgItemMessage(dialog, CExchangeDlg::kAmountId, EM_SETSEL, 0, -1);
        InputKey(VK_DELETE, TRUE);
        InputKey(VK_DELETE, FALSE);
        InputText(text);
    }

    CRecordingNotices notices;
    std::vector<std::vector<BYTE>> sent;
};

} // namespace

TEST(ExchangeRule, CheckTable)
{
    // Balances are passed by address because a null pointer has its own meaning: there is no game
    // to ask, and the check refuses without a notice.
    const LONGLONG fifty = 50, none = 0, negative = -5, big = 3000000000LL;
    // The unit is rate / 100 and the most is unit x balance: 1000 / 100 x 50 = 500. An allowed
    // amount is cut down to whole units, so 37 becomes 30 and is sent with notice 13194. 13193
    // names the minimum, at least 1, and 13225 names the most.
    struct Case {
        const char* name;
        int amount, minimum, rate;
        const LONGLONG* balance;
        bool send;
        // Stays 0 when nothing is to be sent.
        DWORD amountSent;
        UINT notice;
        // The number the notice's text is filled with; 0 when there is no notice.
        LONGLONG value;
    } cases[] = {
        {"below the minimum", 5, 10, 1000, &fifty, false, 0, 13193, 10},
        {"above unit x balance", 505, 10, 1000, &fifty, false, 0, 13225, 500},
        {"cut to whole units", 37, 10, 1000, &fifty, true, 30, 13194, 30},
        {"whole units go as they are", 30, 10, 1000, &fifty, true, 30, 0, 0},
        {"exactly the most", 500, 10, 1000, &fifty, true, 500, 0, 0},
        {"zero with no minimum names 1", 0, 0, 1000, &fifty, false, 0, 13193, 1},
        {"negative amount", -20, 10, 1000, &fifty, false, 0, 13193, 10},
        {"no game sends nothing", 30, 10, 1000, nullptr, false, 0, 0, 0},
        {"nothing to exchange", 10, 10, 1000, &none, false, 0, 13225, 0},
        {"a negative balance refuses", 10, 10, 1000, &negative, false, 0, 13225, -50},
        // A rate below 100 makes a unit of 0: nothing can be exchanged at it (the most is 0), and
        // the refusal comes before anything is divided by the unit.
        {"rate below 100", 7, 0, 50, &fifty, false, 0, 13225, 0},
        {"rate below 100, one", 1, 0, 99, &fifty, false, 0, 13225, 0},
        {"rate 100 is a unit of 1", 7, 1, 100, &fifty, true, 7, 0, 0},
        // unit x balance passes 32 bits and is reckoned whole.
        {"large balance", 9999990, 10, 100000, &big, true, 9999000, 13194, 9999000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four results are checked in each row, so a refusal must also leave the amount at 0,
        // and an amount that goes uncut must raise no notice.
        const ExchangeCheck check = CheckExchangeAmount(c.amount, c.minimum, c.rate, c.balance);
        EXPECT_EQ(check.send, c.send);
        EXPECT_EQ(check.amount, c.amountSent);
        EXPECT_EQ(check.noticeId, c.notice);
        EXPECT_EQ(check.noticeValue, c.value);
    }
}

TEST(ExchangeRule, RequestCarriesBit31WhenTheServerAsked)
{
    EXPECT_EQ(Bytes(*BuildExchangeRequest(30, false)), Expected(0x23C, {30}));
    // 30 is 0x1E, and bit 31 on top of it gives 0x8000001E. The amount itself stays in the lower
    // bits.
    EXPECT_EQ(Bytes(*BuildExchangeRequest(30, true)), Expected(0x23C, {0x8000001E}));
}

TEST(ExchangeRule, TheServerMessagesOfTheDialogsHaveTheirRoutes)
{
    const ServerRoute* exchange = FindServerRoute(0x23B);
    // An unknown id yields a null route, so the test stops here before reading through it.
    ASSERT_NE(exchange, nullptr);
    EXPECT_EQ(exchange->kind, ServerRouteKind::Handled);
    EXPECT_EQ(exchange->handler, &CMainFrame::OnExchangeRequest);
    EXPECT_EQ(exchange->minLength, 8u);  // minimum and rate
    const ServerRoute* info = FindServerRoute(0x241);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->kind, ServerRouteKind::Handled);
    EXPECT_EQ(info->handler, &CMainFrame::OnGameInfoDialog);
    // The 16 bytes are two DWORDs and four WORDs, the body that the GameInformationTexts test puts
    // together.
    EXPECT_EQ(info->minLength, 16u);
}

TEST_F(InfoDialogsTest, ExchangeOpenedFromTheServerStartsAtItsMinimumAndSetsBit31)
{
    // The first word is the minimum and the second the rate.
    FramePtr message = MakeFrame(0x23B, std::vector<DWORD>{20, 1000}.data(), 8);
    CExchangeDlg dialog(&main);
    Prepare(dialog, 50);
    // Filled by the script while the dialog's window exists and checked after the modal call, when
    // its items can no longer be read.
    std::string requested, amount, worth, link;
    int linkPixels = 0, linkInside = 0;
    bool saved = false;
    Script({[&](HWND d) {
                requested = ItemText(d, CExchangeDlg::kRequestedId);
                amount = ItemText(d, CExchangeDlg::kAmountId);
                worth = ItemText(d, CExchangeDlg::kWorthId);
                link = ItemText(d, CExchangeDlg::kLinkId);
                // The link text is seen on the screen: drawn in its colour, inside the window
                // and clear of the buttons.
                const RECT label = ItemRect(d, CExchangeDlg::kLinkId);
                RECT window{}, inside{};
                ::GetWindowRect(d, &window);
                // The label lies wholly inside the window exactly when its intersection with the
                // window is the label itself.
                linkInside = ::IntersectRect(&inside, &label, &window) && ::EqualRect(&inside, &label);
                for (UINT id : {CExchangeDlg::kExchangeId, CExchangeDlg::kCancelId}) {
                    const RECT button = ItemRect(d, int(id));
                    // IntersectRect returns zero for rectangles that do not overlap, so one button
                    // touching the label clears the flag for good.
                    linkInside = linkInside && !::IntersectRect(&inside, &label, &button);
                }
                for (const auto& [colour, count] : ScreenColours(d, label))
                    linkPixels += Near(colour, kSkin0LinkColour) ? count : 0;
            },
            [&](HWND d) { saved = SaveWindowPng(d, PicturePath("exchange_dialog.png").c_str()); },
            [](HWND d) { ClickItem(d, CExchangeDlg::kExchangeId); },
            [](HWND d) { ClickItem(d, CExchangeDlg::kCloseId); }});
    // The exchange button sends but leaves the dialog open. It is the close button in the last
    // step that ends it, hence IDCANCEL in spite of the request sent.
    EXPECT_EQ(dialog.DoModalWithRequest(message.get()), IDCANCEL);
    EXPECT_TRUE(saved);
    EXPECT_EQ(dialog.GetRate(), 1000);
    EXPECT_EQ(dialog.GetMinimum(), 20);
    EXPECT_EQ(amount, "20");
    EXPECT_EQ(requested, Loaded(13204, 20));
    EXPECT_EQ(worth, Loaded(13202, 2));  // 20 x 100 / 1000
    EXPECT_EQ(link, Loaded(13205, 0));
    EXPECT_TRUE(linkInside);
    EXPECT_GT(linkPixels, 20);
    ASSERT_EQ(sent.size(), 1u);
    // The dialog was opened by the server's message, so its answer carries bit 31.
    EXPECT_EQ(sent[0], Expected(0x23C, {0x80000000u | 20}));
    EXPECT_TRUE(notices.texts.empty());
}

TEST_F(InfoDialogsTest, ExchangeRefusesCutsAndSendsWhileStayingOpen)
{
    CExchangeDlg dialog(&main);
    Prepare(dialog, 50);
    std::vector<std::string> amounts;
    Script({[](HWND d) { TypeAmount(d, "5"); },
            [](HWND d) { ClickItem(d, CExchangeDlg::kExchangeId); },
            [](HWND d) { TypeAmount(d, "505"); },
            [](HWND d) { ClickItem(d, CExchangeDlg::kExchangeId); },
            [](HWND d) { TypeAmount(d, "37"); },
            [](HWND d) { ClickItem(d, CExchangeDlg::kExchangeId); },
            [&](HWND d) { amounts.push_back(ItemText(d, CExchangeDlg::kAmountId)); },
            [](HWND d) { ClickItem(d, CExchangeDlg::kCancelId); }});
    EXPECT_EQ(dialog.DoModalWithRate(1000), IDCANCEL);
    // The notices come in the order of the script: 5 is under the minimum of 10, 505 is over the
    // most of 500, and 37 is cut to 30. Only the last of them also sends a request.
    const std::vector<std::string> expected = {LoadedWide(13193, 10), LoadedWide(13225, 500), LoadedWide(13194, 30)};
    EXPECT_EQ(notices.texts, expected);
    ASSERT_EQ(sent.size(), 1u);
    // Opened with a rate instead of a server message, the dialog leaves bit 31 clear.
    EXPECT_EQ(sent[0], Expected(0x23C, {30}));
    // After a cut the dialog writes the amount it really sent back into the edit.
    EXPECT_EQ(amounts, std::vector<std::string>{"30"});
}

TEST_F(InfoDialogsTest, ExchangeWithoutAGameSendsNothing)
{
    CExchangeDlg dialog(&main);
    // No balance query is set, which is the case without a game. 30 would pass the minimum and
    // needs no cutting, so neither a request nor a notice may come from it.
    dialog.SetSender(Recorder());
    Script({[](HWND d) { TypeAmount(d, "30"); },
            [](HWND d) { ClickItem(d, CExchangeDlg::kExchangeId); },
            [](HWND d) { ClickItem(d, CExchangeDlg::kCloseId); }});
    EXPECT_EQ(dialog.DoModalWithRate(1000), IDCANCEL);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(notices.texts.empty());
}

TEST_F(InfoDialogsTest, TypingUpdatesTheWorthAndAnEmptyEditLeavesIt)
{
    CExchangeDlg dialog(&main);
    Prepare(dialog, 50);
    std::vector<std::string> worth;
    // The same step is placed three times in the script: at opening, after 250 was typed, and
    // after the edit was emptied.
    auto read = [&](HWND d) { worth.push_back(ItemText(d, CExchangeDlg::kWorthId)); };
    Script({read,
            [](HWND d) { TypeAmount(d, "250"); }, read,
            [](HWND d) { TypeAmount(d, ""); }, read,
            [](HWND d) { ClickItem(d, CExchangeDlg::kCancelId); }});
    EXPECT_EQ(dialog.DoModalWithRate(1000), IDCANCEL);
    ASSERT_EQ(worth.size(), 3u);
    EXPECT_EQ(worth[0], Loaded(13202, 1));   // the minimum 10 is worth 1
    EXPECT_EQ(worth[1], Loaded(13202, 25));  // 250 x 100 / 1000
    // An empty edit gives no amount to reckon with, so the worth of 250 stays on display instead
    // of falling to 0.
    EXPECT_EQ(worth[2], worth[1]);
}

TEST_F(InfoDialogsTest, ExchangeWithoutARateDoesNotOpen)
{
    CExchangeDlg dialog(&main);
    // No script is queued in this test, so a dialog that did open would have no step to close it.
    EXPECT_EQ(dialog.DoModalWithRate(0), IDCANCEL);
    EXPECT_EQ(dialog.DoModalWithRate(-5), IDCANCEL);
    FramePtr zeroRate = MakeFrame(0x23B, std::vector<DWORD>{20, 0}.data(), 8);
    EXPECT_EQ(dialog.DoModalWithRequest(zeroRate.get()), IDCANCEL);
    // One word holds the minimum but no rate, less than the 8 bytes the route asks for.
    FramePtr shortBody = MakeFrame(0x23B, std::vector<DWORD>{20}.data(), 4);
    EXPECT_EQ(dialog.DoModalWithRequest(shortBody.get()), IDCANCEL);
    // The refusal comes before any window is created.
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

TEST_F(InfoDialogsTest, GameInformationTexts)
{
    // The selector decides which half of the body is shown: 0 takes the second pair, 700 and 9 - 2
    // = 7, and 1 takes the first, 300 and 5 - 2 = 3.
    struct Case {
        WORD selector;
        int remaining;
        DWORD total;
    } cases[] = {{0, 9 - 2, 700}, {1, 5 - 2, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        BYTE body[16] = {};
        const DWORD A = 300, B = 700;
        const WORD a = 5, b = 9, cc = 2;
        // The fields are placed by offset: two DWORDs at 0 and 4, then four WORDs at 8, 10, 12 and
        // 14, the selector last.
        std::memcpy(body, &A, 4);
        std::memcpy(body + 4, &B, 4);
        std::memcpy(body + 8, &a, 2);
        std::memcpy(body + 10, &b, 2);
        std::memcpy(body + 12, &cc, 2);
        std::memcpy(body + 14, &c.selector, 2);
        FramePtr message = MakeFrame(0x241, body, sizeof(body));
        CGameInfoDlg dialog(&main);
        dialog.SetSender(Recorder());
        dialog.SetGameValue([] { return 4; });
        std::string remaining, total, done, played;
        Script({[&](HWND d) {
                    remaining = ItemText(d, 1016);
                    total = ItemText(d, 1017);
                    done = ItemText(d, 1019);
                    played = ItemText(d, 1015);
                },
                [&](HWND d) {
                    if (c.selector == 0)
                        SaveWindowPng(d, PicturePath("game_information.png").c_str());
                },
                [](HWND d) { ClickItem(d, CGameInfoDlg::kOkId); }});
        EXPECT_EQ(dialog.DoModalWithInfo(message.get()), IDOK);
        EXPECT_EQ(remaining, Loaded(13198, c.remaining));
        EXPECT_EQ(total, Loaded(13199, int(c.total)));
        EXPECT_EQ(played, Loaded(13197, 4));
        CString format, text;
        format.LoadString(13200);
        // This text shows 5 and 300 under both selectors, so it does not follow the choice made
        // for the other two. It takes two values, which Loaded cannot pass.
        text.Format(format, 5u, 300u);
        EXPECT_EQ(done, std::string(text));
    }
    // One reply for each dialog closed with OK, over both rounds.
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(InfoDialogsTest, EnterInGameInformationSendsTheReplyOnce)
{
    // The values do not matter here, but the body keeps its full 16 bytes.
    BYTE body[16] = {};
    FramePtr message = MakeFrame(0x241, body, sizeof(body));
    CGameInfoDlg dialog(&main);
    dialog.SetSender(Recorder());
    Script({[](HWND) {
                // Enter is pressed twice within one step, so the second press comes right behind
                // the one that closes the dialog and must not send another reply.
                InputKey(VK_RETURN, TRUE);
                InputKey(VK_RETURN, FALSE);
                InputKey(VK_RETURN, TRUE);
                InputKey(VK_RETURN, FALSE);
            }});
    EXPECT_EQ(dialog.DoModalWithInfo(message.get()), IDOK);
    EXPECT_EQ(dialog.GetRepliesSent(), 1);
    ASSERT_EQ(sent.size(), 1u);
    // The reply is the bare id, with no body.
    EXPECT_EQ(sent[0], Expected(0x242, {}));
}

TEST(AboutVersion, TextTable)
{
    // The high half gives the version and the low half Beta and Build. Each number is the low byte
    // of its word, so 0x012C shows as 44 and 0x01FF as 255. Beta is shown one higher than stored:
    // 3 gives 4, and 0xFE gives 255. A block shorter than the 52 bytes of VS_FIXEDFILEINFO is read
    // as all zeros, which is why that row shows Beta:1.
    struct Case {
        DWORD ms, ls;
        UINT length;
        const char* text;
    } cases[] = {
        {0x00010002, 0x00030004, 52, "渚岚麻将 1.2 Beta:4 Build:4"},
        {0x00010002, 0x0003012C, 52, "渚岚麻将 1.2 Beta:4 Build:44"},
        {0x01FF0102, 0x00FE0000, 52, "渚岚麻将 255.2 Beta:255 Build:0"},
        {0x00010002, 0x00030004, 51, "渚岚麻将 0.0 Beta:1 Build:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VS_FIXEDFILEINFO info{};
        info.dwFileVersionMS = c.ms;
        info.dwFileVersionLS = c.ls;
        EXPECT_STREQ(FormatAboutVersion(&info, c.length), c.text);
    }
    // A missing block gives the same text as one that is too short.
    EXPECT_STREQ(FormatAboutVersion(nullptr, 52), "渚岚麻将 0.0 Beta:1 Build:0");
}

TEST_F(InfoDialogsTest, AboutShowsTheVersionAndItsButtonsClose)
{
    struct Case {
        UINT id;
        INT_PTR result;
    } cases[] = {{CAboutDlg::kOkId, IDOK}, {CAboutDlg::kCloseId, IDCANCEL}};
    for (const Case& c : cases) {
        // Each round needs a fresh dialog, since each button ends the modal call with its own
        // result.
        CAboutDlg dialog(&main);
        CRect window;
        // The window's place is taken during the script, because the window is gone once DoModal
        // returns.
        Script({[&](HWND d) { ::GetWindowRect(d, &window); },
                [&](HWND d) {
                    if (c.id == CAboutDlg::kOkId)
                        SaveWindowPng(d, PicturePath("about.png").c_str());
                },
                [&](HWND d) { ClickItem(d, c.id); }});
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_STREQ(dialog.GetVersion(), ProgramAboutVersion());
        // The dialog takes its width from its background picture and not from the template.
        EXPECT_EQ(window.Width(), theme.Images().Width("About.bmp"));
    }
}

TEST_F(InfoDialogsTest, OptionPopupClearsOnEveryShowAndHonoursTheLock)
{
    // This popup is not modal, so the test works it directly, without a script.
    COptionCheckDlg popup;
    bool locked = false;
    popup.SetLockQuery([&] { return locked; });
    ASSERT_TRUE(popup.CreatePopup(&main));
    EXPECT_FALSE(popup.IsWindowVisible());
    HWND d = popup.GetSafeHwnd();
    // Preset to 7 so that the zeros below prove both words were written.
    DWORD words[2] = {7, 7};
    popup.GetChecks(words);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], 0u);

    // The first argument shows or hides the popup, and the second chooses whether the option's
    // text goes on box 1004.
    popup.Show(1, 0);
    EXPECT_TRUE(popup.IsWindowVisible());
    ::CheckDlgButton(d, COptionCheckDlg::kFirstBoxId, BST_CHECKED);
    popup.GetChecks(words);
    // The order is reversed against the boxes: the second box fills the first word and the first
    // box the second. Ticking 1003 alone therefore gives 0 and 1.
    EXPECT_EQ(words[0], 0u);  // box 1004 first
    EXPECT_EQ(words[1], 1u);  // then box 1003
    ::CheckDlgButton(d, COptionCheckDlg::kSecondBoxId, BST_CHECKED);
    popup.GetChecks(words);
    EXPECT_EQ(words[0], 1u);

    popup.Show(1, 1);  // shown again: both cleared, the option text on 1004
    popup.GetChecks(words);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], 0u);
    CString option;
    option.LoadString(COptionCheckDlg::kOptionTextId);
    EXPECT_EQ(ItemText(d, COptionCheckDlg::kSecondBoxId), std::string(option));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(d, COptionCheckDlg::kSecondBoxId)));
    // Placed above the ready button.
    CRect rect;
    popup.GetWindowRect(&rect);
    // The popup's corner lies 11 pixels left of the button's corner and 83 above it. The theme's
    // rectangle is in the main window's client area, so it is converted before it is compared with
    // a screen rectangle.
    POINT anchor{theme.m_rcMainButton[3].left - 11, theme.m_rcMainButton[3].top - 83};
    main.ClientToScreen(&anchor);
    EXPECT_EQ(rect.TopLeft(), CPoint(anchor));
    EXPECT_EQ(rect.Width(), theme.Images().Width("MessageDlg3.bmp"));

    // The lock takes effect at the next Show: box 1004 then comes up ticked and disabled, although
    // Show otherwise clears both boxes.
    locked = true;
    popup.Show(1, 0);
    popup.GetChecks(words);
    EXPECT_EQ(words[0], 1u);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d, COptionCheckDlg::kSecondBoxId)));
    PumpPending();
    EXPECT_TRUE(SaveWindowPng(d, PicturePath("option_popup.png").c_str()));
    locked = false;
    // With the lock released, another Show is what enables the box again.
    popup.Show(1, 0);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(d, COptionCheckDlg::kSecondBoxId)));

    popup.Show(0, 0);
    EXPECT_FALSE(popup.IsWindowVisible());
    popup.DestroyWindow();
}

TEST_F(InfoDialogsTest, ExchangePanelStaysHiddenForwardsItsCommandsAndFreesItsImage)
{
    CDlgWinFail panel(&main);
    std::vector<UINT> commands;
    // The panel does not act on its buttons itself but hands their ids to this sink.
    panel.SetCommandSink([&](UINT id) { commands.push_back(id); });
    ASSERT_TRUE(panel.CreatePopup());
    EXPECT_FALSE(panel.IsWindowVisible());
    char name[32] = {};
    ::GetWindowText(panel.GetSafeHwnd(), name, sizeof(name));
    EXPECT_STREQ(name, "ExchangeWnd");
    CRect rect;
    panel.GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), theme.Images().Width("ExchangeWnd.bmp"));
    EXPECT_EQ(rect.Height(), theme.Images().Height("ExchangeWnd.bmp"));
    // The image exists as soon as the panel is created, before it has ever been shown.
    ASSERT_NE(panel.GetImageDC(), nullptr);
    panel.Redraw(0);
    // The image holds the background: a pixel in the body is the picture's.
    EXPECT_NE(::GetPixel(panel.GetImageDC(), rect.Width() / 2, rect.Height() / 2), COLORREF(0));
    // 192 lies just past the panel's own commands and must not reach the sink.
    for (UINT id : {189u, 190u, 191u, 192u})
        panel.SendMessage(WM_COMMAND, id, 0);
    EXPECT_EQ(commands, (std::vector<UINT>{189, 190, 191}));
    // Creation left the panel hidden, so it is shown here only to have its picture taken.
    panel.ShowWindow(SW_SHOWNOACTIVATE);
    PumpPending();
    EXPECT_TRUE(SaveWindowPng(panel.GetSafeHwnd(), PicturePath("exchange_panel.png").c_str()));
    panel.DestroyWindow();
    // Destroying the window also releases the image and clears the handle, so nobody can go on
    // drawing into a DC that is gone.
    EXPECT_EQ(panel.GetImageDC(), nullptr);
}
