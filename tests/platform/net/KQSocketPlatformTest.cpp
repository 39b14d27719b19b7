// The platform's own messages, each with what the user sees, what the ticker shows and what is
// left to the game.

#include "tests/platform/net/KQSocketFixture.h"

#include "host/kernel/module.h"
#include "host/kernel/registry.h"
#include "host/kernel/sync.h"
#include "platform/CodePageConverter.h"
#include "platform/net/LaunchRecord.h"
#include "platform/settings/OpenPage.h"
#include "platform/settings/SharedRegistry.h"
#include "platform/ui/PlatformUi.h"

#include "tests/support/LogCapture.h"

#include <cstring>
#include <fstream>

using namespace testnet;

namespace {

// Feeds platform frames straight into the socket's message handler and checks what each one leaves
// behind: boxes in m_shown, ticker lines, chat users, frames passed on to the game, and the
// connection's close state. The fixture plugs recording doubles into the socket and into
// process-wide hooks before a test, and takes the process-wide ones out again afterwards. Because
// Deliver bypasses the network, only tests that watch a close or an answering frame connect to a
// fake server first. The larger tests are tables whose rows run against one socket, so whatever a
// loop does not reset carries over from row to row.
class CRecordingTicker : public IKQTicker {
public:
    std::vector<std::string> m_lines;
    void AddMessage(LPCSTR text) override { m_lines.push_back(text); }
};

class CRecordingChat : public IKQChatUsers {
public:
    std::vector<std::string> m_users;
    BOOL HasWindow() override { return TRUE; }
    void AddUser(LPCSTR name, long id) override { m_users.push_back(std::string(name) + "=" + std::to_string(id)); }
};

// Kept at file scope because the maker hands each window away in a unique_ptr, which leaves the
// test no object to ask. SetUp clears it, so calls of an earlier test do not show up.
std::vector<std::string> g_tipsCalls;  // UI thread

class CRecordingTips : public IKQTipsWindow {
public:
    void Open(DWORD a, DWORD b) override { g_tipsCalls.push_back("open " + std::to_string(a) + "," + std::to_string(b)); }
    void SetTitleText(LPCSTR text) override { g_tipsCalls.push_back(std::string("title ") + text); }
    BOOL Navigate(LPCSTR url) override
    {
        g_tipsCalls.push_back(std::string("go ") + url);
        return TRUE;
    }
};

// The notice box of the toolkit: answers with a result and, when asked, an input.
class CNoticeUi : public IPlatformUi {
public:
    std::vector<std::string> m_notices;
    // Comes back in the answering frame: NoticeWithInputIsAnswered expects this 3 as the second
    // word of both bodies.
    int m_nResult = 3;
    std::string m_input;
    int MessageBoxText(LPCSTR, UINT, int, BOOL) override { return IDOK; }
    int MessageBoxId(UINT, UINT, int, BOOL) override { return IDOK; }
    // Joins the arguments into one line so that a whole call compares as a string. The style is
    // printed as an unsigned decimal, so 0x80000040 reads 2147483712. The input is written only
    // when it was asked for and there is a place to put it.
    int NoticeBox(LPCSTR text, UINT style, int seconds, BOOL, BOOL wantInput, CString* input) override
    {
        m_notices.push_back(std::string(text) + "|" + std::to_string(style) + "|" + std::to_string(seconds) + "|" +
                            (wantInput ? "input" : "no input"));
        if (wantInput && input)
            *input = m_input.c_str();
        return m_nResult;
    }
    void ShowWaitWindow(BOOL) override {}
    void SetWaitText(LPCSTR) override {}
    void DestroyWaitWindow() override {}
    void DoWaitCursor(BOOL) override {}
};

// Puts the low byte first, so 0x0203 becomes the bytes 03 02.
std::string U16Bytes(uint16_t value)
{
    return {char(value & 0xFF), char(value >> 8)};
}

// Makes the terminating zero part of the string's size, so "bob" gives a body of 4 bytes. A bare
// literal would lose that zero when it becomes a std::string.
std::string Text(const std::string& text)
{
    return text + '\0';
}

class PlatformMessages : public KQSocketTest {
protected:
    void SetUp() override
    {
        KQSocketTest::SetUp();
        // Messages that carry a name are compared with this one to tell the own player from the
        // others. The cases below send "ALICE" and "Alice" too and expect them to count as the own
        // name.
        std::strcpy(TheLaunchRecord().m_szUserName, "alice");
        m_socket.SetTicker(&m_ticker);
        m_socket.SetChatUsers(&m_chat);
        g_tipsCalls.clear();
        // Notes whether a parent window was passed, and by its count how often a window was made
        // at all.
        SetTipsWindowMaker([](HWND parent) {
            g_tipsCalls.push_back(parent ? "made with parent" : "made");
            return std::make_unique<CRecordingTips>();
        });
        // Keeps the last argument, which is the page address, and reports success without starting
        // anything. The opener that was set before is saved so TearDown can put it back.
        m_previousOpener = SetPageOpener([this](const std::vector<std::string>& argv) {
            m_opened.push_back(argv.back());
            return TRUE;
        });
        CreateMainWindow(true);
    }
    void TearDown() override
    {
        // The opener holds this fixture's address, so it has to be replaced before the fixture
        // goes away. The launch record outlives the test as well, hence the wiped name.
        SetPageOpener(m_previousOpener);
        SetTipsWindowMaker(nullptr);
        std::memset(TheLaunchRecord().m_szUserName, 0, sizeof(TheLaunchRecord().m_szUserName));
        KQSocketTest::TearDown();
    }
    // Connects to a server that takes the frames the socket answers with.
    void Connect(CFakeGameServer& server)
    {
        // Starts the server's script, so callers queue their expected steps on the server before
        // they call this.
        server.Start();
        ASSERT_TRUE(ConnectTo(server));
    }
    // Hands the frame to the handler on the calling thread, so all boxes and ticker lines are
    // recorded by the time it returns. TRUE means the platform kept the message, FALSE that it is
    // left to the game.
    BOOL Deliver(DWORD id, const std::string& body, DWORD extra = 0)
    {
        FramePtr frame = MakeFrame(id, body.data(), DWORD(body.size()), extra);
        return m_socket.OnPlatformMessage(frame.get());
    }

    CRecordingTicker m_ticker;
    CRecordingChat m_chat;
    std::vector<std::string> m_opened;
    PageOpener m_previousOpener;
};

} // namespace

// Runs one row per message and compares everything the user could notice. Rows share one socket
// and one chat double, and the totals after the loop depend on the whole table, so adding or
// removing a row can change them.
TEST_F(PlatformMessages, EachIdHasItsEffect)
{
    struct Case {
        const char* what;
        DWORD id;
        std::string body;
        DWORD extra;
        BOOL handled;
        std::vector<CShown> shown;
        std::vector<std::string> ticker;
    };
    // Two bytes are fewer than the first word of a notice. Such a body must count as handled and
    // still show nothing.
    const std::string tooShort = "\x01\x02";
    // In 0x234 a first word of 0 means the text follows inline, while 29922 names a string. In
    // 0x8000021B the first 16-bit value is the kind and the second holds two bytes, shown low one
    // first: 0x0203 gives "3/2", and 0x0A00 in a refusal gives "wait 10 s". A score row takes 28
    // bytes, a 20-byte name and two words, the last one signed, so DWORD(-3) reads -3; the four
    // bytes of "rest" make no further row.
    const Case cases[] = {
        {"player dropped", 0x229, Text("bob"), 0, TRUE, {{"dropped bob", 0, 5}}, {"[bob] 断线了..."}},
        {"player back", 0x22A, Text("bob"), 0, TRUE, {{"back bob", 0, 5}}, {"[bob] 断线后回来了"}},
        {"notice by text", 0x234, U32Bytes(0) + U32Bytes(0x40) + U32Bytes(8) + Text("hello"), 0, TRUE,
         {{"hello", 0x40, 8}}, {}},
        {"notice by string", 0x234, U32Bytes(29922) + U32Bytes(0x10) + U32Bytes(3), 0, TRUE, {{"29922", 0x10, 3}}, {}},
        {"notice too short", 0x234, tooShort, 0, TRUE, {}, {}},
        {"tips pages", 0x249, std::string(10, 't'), 0, TRUE, {}, {}},
        {"trusteeship exit of another player", 0x8000021A, Text("bob"), 1, TRUE, {}, {"[bob] 托管退出了游戏"}},
        {"own trusteeship exit refused", 0x8000021A, Text("ALICE"), 0, TRUE, {{"29944", 0, 5}}, {}},
        {"another player leaves trusteeship", 0x8000021B, U16Bytes(0) + U16Bytes(0) + Text("bob"), 1, TRUE, {},
         {"[bob] 解除了托管状态"}},
        {"another player timed out into trusteeship", 0x8000021B, U16Bytes(2) + U16Bytes(0) + Text("bob"), 1, TRUE,
         {}, {"[bob] 因为超时进入了托管状态，现在由服务器暂时代他玩..."}},
        {"another player enters trusteeship", 0x8000021B, U16Bytes(7) + U16Bytes(0) + Text("bob"), 1, TRUE, {},
         {"[bob] 进入了托管状态，现在由服务器暂时代他玩..."}},
        {"own trusteeship, kind 1", 0x8000021B, U16Bytes(1) + U16Bytes(0x0203) + Text("alice"), 1, TRUE,
         {{"own 1 3/2", 0x40, 0}}, {}},
        {"own trusteeship, kind 2", 0x8000021B, U16Bytes(2) + U16Bytes(0x0105) + Text("alice"), 1, TRUE,
         {{"own 2 5/1", 0x40, 0}}, {}},
        {"own trusteeship, other kind", 0x8000021B, U16Bytes(6) + U16Bytes(0x0001) + Text("alice"), 1, TRUE,
         {{"own other 1/0", 0x40, 5}}, {}},
        {"own trusteeship left", 0x8000021B, U16Bytes(0) + U16Bytes(0) + Text("alice"), 1, TRUE,
         {{"您解除了托管状态。", 0x40, 5}}, {}},
        {"trusteeship not granted, kind 1", 0x8000021B, U16Bytes(1) + U16Bytes(0x0500) + Text("alice"), 0, TRUE,
         {{"29940", 0, 5}}, {}},
        {"trusteeship not granted, wait", 0x8000021B, U16Bytes(0) + U16Bytes(0x0A00) + Text("alice"), 0, TRUE,
         {{"wait 10 s", 0, 5}}, {}},
        {"trusteeship not granted", 0x8000021B, U16Bytes(0) + U16Bytes(0) + Text("alice"), 0, TRUE, {{"29941", 0, 5}},
         {}},
        {"trusteeship notice too short", 0x8000021B, tooShort, 1, TRUE, {}, {}},
        {"score list", 0x80000233, FieldBytes("ann", 20) + U32Bytes(11) + U32Bytes(5) + FieldBytes("bob", 20) +
                                       U32Bytes(12) + U32Bytes(DWORD(-3)) + "rest",
         1, TRUE, {{"scores:\n[ann] : 5\n[bob] : -3\n", 0x40, 30}}, {}},
        {"score list without the table", 0x80000233, FieldBytes("ann", 20) + U32Bytes(11) + U32Bytes(5), 0, TRUE, {},
         {}},
        {"a game message", 0xB001, "game", 0, FALSE, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each row so a row is judged by its own effects. The chat users and hook
        // counters are left alone on purpose of the totals below.
        m_shown.clear();
        m_ticker.m_lines.clear();
        m_socket.m_passedOn.clear();
        std::vector<BOOL> pausedWhileShown;
        // Called while a box is up, which is the only moment to see that frame notification is
        // switched off.
        m_onShown = [&](const CShown&) { pausedWhileShown.push_back(!m_socket.IsNotifyOn()); };
        EXPECT_EQ(Deliver(c.id, c.body, c.extra), c.handled);
        EXPECT_EQ(m_shown, c.shown);
        EXPECT_EQ(m_ticker.m_lines, c.ticker);
        EXPECT_EQ(m_socket.m_passedOn.size(), c.handled ? 0u : 1u);
        // Expects one TRUE for each box, so a row without boxes compares two empty lists.
        EXPECT_EQ(pausedWhileShown, std::vector<BOOL>(c.shown.size(), TRUE)) << "no frame is handled under a box";
        EXPECT_TRUE(m_socket.IsNotifyOn());
    }
    // Both score rows add their users: ann and bob from the first, ann again from the second. The
    // second row has extra 0 and shows no box, yet its user still reaches the chat list.
    EXPECT_EQ(m_chat.m_users, (std::vector<std::string>{"ann=11", "bob=12", "ann=11"}));
    // The table holds ten 0x8000021B rows with a full body, which agrees with this total; the
    // short one adds nothing.
    EXPECT_EQ(m_socket.m_nTrusteeshipCancelHooks, 10);
    EXPECT_EQ(m_socket.m_nTrusteeshipHooks, 1);
}

// The reason travels in the frame's extra word and maps to the socket's own number: 1 to 1, 2 to
// 2, 4 to 3, 8 to 4, and 3, which has no text of its own, to 0. For reason 4 the name decides the
// wording: the own name gives "elsewhere", another name is quoted.
TEST_F(PlatformMessages, CloseNoticesByReason)
{
    struct Case {
        DWORD reason;
        std::string body;
        int closeReason;
        std::string text;
    };
    const Case cases[] = {
        {1, Text("maintenance"), 1, "closed: maintenance"}, {2, Text("x"), 2, "kicked"},
        {4, Text("Alice"), 3, "elsewhere"},                 {4, Text("bob"), 3, "account bob elsewhere"},
        {8, Text("rude"), 4, "admin: rude"},                {3, Text("?"), 0, "server ended"},
        // A name that runs to the body's end without its zero is still the whole name.
        {4, "alice", 3, "elsewhere"},                       {8, "rude", 4, "admin: rude"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each notice closes the connection, so each row needs a new server and a new connect.
        CFakeGameServer server;
        server.ExpectClose();
        Connect(server);
        m_shown.clear();
        m_socket.m_closes.clear();
        m_socket.m_passedOn.clear();
        // The one box and the close have already happened when this returns FALSE, so the game
        // gets the message on a socket that is closed.
        EXPECT_FALSE(Deliver(KQ_CLOSE_NOTICE, c.body, c.reason)) << "left to the game as well";
        EXPECT_EQ(m_socket.m_nCloseReason, c.closeReason);
        EXPECT_EQ(m_shown, (std::vector<CShown>{{c.text, 0x10, 0}}));
        EXPECT_EQ(m_socket.m_closes, std::vector<int>{-1});
        EXPECT_FALSE(m_socket.IsOpen());
        EXPECT_TRUE(server.WaitDone());
    }
}

// Behaves like a close notice, with close reason 5 and the server's text quoted in the box. It too
// is left to the game after the platform has closed the connection.
TEST_F(PlatformMessages, QuitReplyClosesAndTellsWhy)
{
    CFakeGameServer server;
    server.ExpectClose();
    Connect(server);
    EXPECT_FALSE(Deliver(0x80000202, Text("see you")));
    EXPECT_EQ(m_socket.m_nCloseReason, 5);
    EXPECT_EQ(m_shown, (std::vector<CShown>{{"quit: see you", 0x10, 0}}));
    EXPECT_EQ(m_socket.m_closes, std::vector<int>{-1});
    EXPECT_TRUE(server.WaitDone());
}

TEST_F(PlatformMessages, ConnectionFlags)
{
    CFakeGameServer server;
    Connect(server);
    // Switches the flag off first, so the one-byte body below has a state it could wrongly change,
    // and 0x80000219 further down has something to switch back on.
    EXPECT_TRUE(Deliver(0x22D, U32Bytes(0)));
    EXPECT_FALSE(m_socket.m_bCloseAllowed);
    EXPECT_TRUE(Deliver(0x22D, "\x01"));
    EXPECT_FALSE(m_socket.m_bCloseAllowed) << "a body too short changes nothing";
    // The value is taken from the extra word; the body is empty.
    EXPECT_TRUE(Deliver(0x8000021C, "", 0x1234));
    EXPECT_EQ(m_socket.m_dwExitResult, 0x1234u);

    EXPECT_TRUE(Deliver(0x80000219, ""));
    EXPECT_TRUE(m_socket.m_bCloseAllowed);
    EXPECT_TRUE(m_socket.m_bServerClosed);
    EXPECT_EQ(m_shown, (std::vector<CShown>{{"29934", 0x40, 0}}));
    // The count is cumulative within this test: one request here, the second after the trusteeship
    // exit below.
    EXPECT_EQ(s_nCloseRequests, 1);

    // With extra 1 the own exit is granted, so the socket closes and the main window is asked to
    // close. The table above sends the same id with extra 0, where only a refusal is shown.
    EXPECT_TRUE(Deliver(0x8000021A, Text("alice"), 1));
    EXPECT_TRUE(m_socket.m_bTrusteeshipExit);
    EXPECT_FALSE(m_socket.IsOpen());
    EXPECT_EQ(s_nCloseRequests, 2);
}

TEST_F(PlatformMessages, OwnUserRecordIsTakenOnlyForTheOwnName)
{
    // The 20-byte name fills the first five words, so the loop's value i lands in word i of the
    // record. The full record is 20 + 6 * 4 = 44 bytes, and word 5 must read 5 once it is taken.
    std::string record = FieldBytes("ALICE", 20);
    for (DWORD i = 5; i < 11; ++i)
        record += U32Bytes(i);
    // The same words under another player's name are handled but must not be stored.
    EXPECT_TRUE(Deliver(0x244, FieldBytes("bob", 20) + record.substr(20)));
    EXPECT_EQ(m_socket.m_ownRecord[5], 0u);
    // Cuts the record to 40 bytes, one word short, with the right name in front. Bytes beyond 44,
    // as in the next delivery, do no harm.
    EXPECT_TRUE(Deliver(0x244, record.substr(0, 40)));
    EXPECT_EQ(m_socket.m_ownRecord[5], 0u) << "too short";
    EXPECT_TRUE(Deliver(0x244, record + "more"));
    EXPECT_EQ(m_socket.m_ownRecord[5], 5u);
    EXPECT_EQ(m_socket.m_ownRecord[10], 10u);
    // Replaces the name the record is matched with, again without regard to case. The zeros that
    // follow have to overwrite the 5 stored above, which shows that the record was taken.
    m_socket.SetOwnRecordName("carol");
    EXPECT_TRUE(Deliver(0x244, FieldBytes("Carol", 20) + U32Bytes(0) + std::string(20, '\0')));
    EXPECT_EQ(m_socket.m_ownRecord[5], 0u);
}

TEST_F(PlatformMessages, TipsPagesOpenTheTipsWindowOnce)
{
    // The layout is a 128-byte title, a 512-byte address and two words, 648 bytes in all; the tail
    // behind them is ignored.
    std::string body = FieldBytes("Welcome", 128) + FieldBytes("http://tips.test/page", 512) + U32Bytes(300) +
                       U32Bytes(200) + "tail";
    EXPECT_TRUE(Deliver(0x249, body));
    EXPECT_TRUE(Deliver(0x249, body));
    // Long enough at 128 + 520 bytes, but with an empty address, so it must add no call at all.
    EXPECT_TRUE(Deliver(0x249, FieldBytes("No page", 128) + std::string(520, '\0')));
    // "made with parent" appears once although two pages arrived: the second page reuses the
    // window and only opens, titles and navigates it again.
    EXPECT_EQ(g_tipsCalls, (std::vector<std::string>{"made with parent", "open 300,200", "title Welcome",
                                                      "go http://tips.test/page", "open 300,200", "title Welcome",
                                                      "go http://tips.test/page"}));
    m_socket.SetTipsPagesEnabled(FALSE);
    EXPECT_FALSE(Deliver(0x249, body)) << "left to the game";
    EXPECT_EQ(m_socket.m_passedOn.size(), 1u);
}

TEST_F(PlatformMessages, PageQuestions)
{
    std::string share = m_registry.Dir().Path();
    {
        // The inner block closes the file, so its text is on disk before a question looks up
        // string 77.
        std::ofstream ini(share + "/LangRsc.ini");
        ini << "[String]\n77=Open the shop?\n";
    }
    HKEY key = nullptr;
    // Points the shared settings at the test directory, which is how the language file written
    // above is found. The size passed for the value includes the terminating zero.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kShareKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(share.c_str()), DWORD(share.size() + 1));
    RegCloseKey(key);
    auto words = [](DWORD question, DWORD style, DWORD answer, DWORD url, DWORD close, DWORD drop, DWORD cpAt) {
        return U32Bytes(question) + U32Bytes(style) + U32Bytes(answer) + U32Bytes(url) + U32Bytes(close) +
               U32Bytes(drop) + U32Bytes(cpAt);
    };
    struct Case {
        const char* what;
        std::string body;
        int answer;
        std::vector<CShown> shown;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"no question", words(0xFFFFFFFF, 0, 0, 1, 0, 0, 0) + Text("https://shop.test/"), IDOK, {},
         {"https://shop.test/"}},
        {"no page", words(0xFFFFFFFF, 0, 0, 0xFFFFFFFF, 0, 0, 0) + Text("https://shop.test/"), IDOK, {}, {}},
        {"inline question answered yes", words(0, 0x24, IDYES, 1, 0, 0, 29) + Text("Go there?") +
                                             Text("http://shop.test/a") + U32Bytes(936),
         IDYES, {{"Go there?", 0x24, 0}}, {"http://shop.test/a"}},
        {"inline question answered no", words(0, 0x24, IDYES, 1, 0, 0, 100) + Text("Go there?") +
                                            Text("http://shop.test/a"),
         IDNO, {{"Go there?", 0x24, 0}}, {}},
        {"question from the language strings", words(77, 0x21, IDOK, 1, 0, 0, 0) + Text("http://shop.test/b"), IDOK,
         {{"Open the shop?", 0x21, 0}}, {"http://shop.test/b"}},
        {"not a web page", words(0xFFFFFFFF, 0, 0, 1, 0, 0, 0) + Text("file:///etc/passwd"), IDOK, {}, {}},
        {"too short", U32Bytes(0xFFFFFFFF), IDOK, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_shown.clear();
        m_opened.clear();
        // Assigned, not appended, so an answer that a row without a box leaves unused cannot reach
        // the next row.
        m_answers = {c.answer};
        EXPECT_TRUE(Deliver(0x225, c.body));
        EXPECT_EQ(m_shown, c.shown);
        EXPECT_EQ(m_opened, c.opened);
    }
}

TEST_F(PlatformMessages, AnInlineQuestionInAnotherCodePageIsConverted)
{
    ASSERT_TRUE(LoadCodePageConverter());
    // "中" is A4 A4 in code page 950 and D6 D0 in 936.
    std::string body = U32Bytes(0) + U32Bytes(0x24) + U32Bytes(IDYES) + U32Bytes(0xFFFFFFFF) + U32Bytes(0) +
                       U32Bytes(0) + U32Bytes(3) + Text("\xA4\xA4") + U32Bytes(950);
    EXPECT_TRUE(Deliver(0x225, body));
    // Comes before the expectation, so the converter is reset whether or not the texts match.
    ResetCodePageConverter();
    EXPECT_EQ(m_shown, (std::vector<CShown>{{"\xD6\xD0", 0x24, 0}}));
}

// The fifth word asks for a plain close and the sixth for a drop. Both end the connection, but
// only the drop reports to OnClose and sets a close reason.
TEST_F(PlatformMessages, PageQuestionMayCloseOrDrop)
{
    {
        CFakeGameServer server;
        server.ExpectClose();
        Connect(server);
        std::string body = U32Bytes(0xFFFFFFFF) + U32Bytes(0) + U32Bytes(0) + U32Bytes(0xFFFFFFFF) + U32Bytes(1) +
                           U32Bytes(0) + U32Bytes(0);
        EXPECT_TRUE(Deliver(0x225, body));
        EXPECT_FALSE(m_socket.IsOpen());
        EXPECT_TRUE(m_socket.m_closes.empty()) << "closed without a message";
        EXPECT_TRUE(server.WaitDone());
    }
    CFakeGameServer server;
    server.ExpectClose();
    Connect(server);
    std::string body = U32Bytes(0xFFFFFFFF) + U32Bytes(0) + U32Bytes(0) + U32Bytes(0xFFFFFFFF) + U32Bytes(0) +
                       U32Bytes(1) + U32Bytes(0);
    // Shows that a drop goes through even while closing is not allowed.
    m_socket.m_bCloseAllowed = FALSE;
    EXPECT_TRUE(Deliver(0x225, body));
    EXPECT_FALSE(m_socket.IsOpen());
    EXPECT_TRUE(m_socket.m_bServerClosed);
    EXPECT_EQ(m_socket.m_nCloseReason, 6);
    EXPECT_EQ(m_socket.m_closes, std::vector<int>{-1});
    EXPECT_TRUE(server.WaitDone());
}

TEST_F(PlatformMessages, NoticeWithInputIsAnswered)
{
    CNoticeUi ui;
    ui.m_input = "typed";
    // The box object lives on this test's stack, so the global pointer must be cleared before the
    // test returns.
    SetPlatformUi(&ui);
    CFakeGameServer server;
    server.ExpectFrame(0x80000230).ExpectFrame(0x80000230);
    Connect(server);
    // Identifier, style and seconds make 12 bytes. The flag word brings that to 16, which leaves
    // no room for a text, so the first delivery gets neither a box nor an answer.
    std::string head = U32Bytes(0xC00C1E) + U32Bytes(0x80000040) + U32Bytes(15);
    EXPECT_TRUE(Deliver(0x230, head + U32Bytes(0)));
    EXPECT_TRUE(ui.m_notices.empty()) << "a body of 16 bytes is ignored";
    EXPECT_TRUE(Deliver(0x230, head + U32Bytes(1) + Text("Your name?")));
    EXPECT_TRUE(Deliver(0x230, head + U32Bytes(0) + Text("Noted.")));
    // Stands before the ASSERT because a failed one returns at once and would leave the pointer to
    // a dead object.
    SetPlatformUi(nullptr);
    ASSERT_TRUE(server.WaitDone());
    EXPECT_EQ(ui.m_notices,
              (std::vector<std::string>{"Your name?|2147483712|15|input", "Noted.|2147483712|15|no input"}));
    auto frames = server.Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].extra, 0u);
    // The answer repeats the identifier, then gives the box's result, then the typed text. The
    // second answer ends after the result because no input was wanted.
    EXPECT_EQ(frames[0].body, U32Bytes(0xC00C1E) + U32Bytes(3) + Text("typed"));
    EXPECT_EQ(frames[1].body, U32Bytes(0xC00C1E) + U32Bytes(3));
}

TEST_F(PlatformMessages, LocalAddressQueryIsAnswered)
{
    CFakeGameServer server;
    server.ExpectFrame(0x80000231);
    Connect(server);
    EXPECT_TRUE(Deliver(0x231, ""));
    ASSERT_TRUE(server.WaitDone());
    CString address;
    UINT port = 0;
    ASSERT_TRUE(m_socket.GetSockName(address, port));
    auto frames = server.Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].length, 8u);
    // Four address bytes, the port with its high byte first, and two zero bytes: port 8080,
    // 0x1F90, would go out as 1F 90. The explicit length 4 is needed because the address contains
    // zeros that would otherwise end the string.
    EXPECT_EQ(frames[0].body, std::string("\x7F\x00\x00\x01", 4) + char(port >> 8) + char(port & 0xFF) +
                                  std::string(2, '\0'));
}

TEST_F(PlatformMessages, RegistrationLastsUntilTheClose)
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof(path));
    std::string name = path;
    // Keeps only the file name, which is the name of the registry value. Without a separator
    // find_last_of gives npos, and npos + 1 is 0, so the whole path stays.
    name = name.substr(name.find_last_of("\\/") + 1);
    // A missing key and a missing value both read as 0, so the check after the close holds
    // whichever of the two was removed.
    auto registered = [&]() -> DWORD {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kRegistrationKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return 0;
        DWORD value = 0;
        DWORD size = sizeof(value);
        DWORD type = 0;
        LONG status = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? value : 0;
    };
    CFakeGameServer server;
    Connect(server);
    EXPECT_TRUE(Deliver(0x1A1, ""));
    EXPECT_EQ(registered(), GetCurrentProcessId());
    // Calls the close handler directly; the registration has to go with it, not with the end of
    // the process.
    m_socket.OnClose(-1);
    EXPECT_EQ(registered(), 0u);
}

// The frame counts as handled, so the game does not get it, and the answer to it is box 29906 and
// a closed connection.
TEST_F(PlatformMessages, StreamTransformsAreNeverRun)
{
    CFakeGameServer server;
    server.ExpectClose();
    Connect(server);
    std::string code(16, '\x90');
    EXPECT_TRUE(Deliver(0x160, U32Bytes(1) + U32Bytes(2) + U32Bytes(8) + U32Bytes(8) + code));
    EXPECT_FALSE(m_socket.IsOpen());
    EXPECT_EQ(m_shown, (std::vector<CShown>{{"29906", 0x30, -1}}));
    EXPECT_TRUE(server.WaitDone());
}

// The path of every game frame: nothing logged, nothing shown.
TEST_F(PlatformMessages, UnknownIdsAreLeftToTheGameQuietly)
{
    CLogCapture log;
    EXPECT_FALSE(Deliver(0x00009999, "game's own"));
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_TRUE(m_shown.empty());
}
