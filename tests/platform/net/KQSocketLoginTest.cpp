// The login and the control messages.

#include "tests/platform/net/KQSocketFixture.h"

#include "host/kernel/cmdline.h"
#include "platform/CodePageConverter.h"
#include "platform/net/LaunchRecord.h"
#include "platform/net/LoginRequest.h"
#include "platform/ui/PlatformUi.h"

#include <cstring>

using namespace testnet;

namespace {

LaunchRecord MakeRecord(LONG seat, const char* user, const char* textA, const char* textB, WORD number, uint16_t port)
{
    // The record starts zeroed and each strncpy below leaves the last byte alone, so these texts
    // stay terminated even when the argument is longer than its field.
    LaunchRecord record{};
    record.m_nSeat = seat;
    std::strncpy(record.m_szUserName, user, sizeof(record.m_szUserName) - 1);
    std::strncpy(record.m_szLoginTextA, textA, sizeof(record.m_szLoginTextA) - 1);
    std::strncpy(record.m_szLoginTextB, textB, sizeof(record.m_szLoginTextB) - 1);
    record.m_wLoginNumber = number;
    std::strcpy(record.m_szServerAddr, "127.0.0.1");
    record.m_wServerPort = port;
    return record;
}

std::string U16Bytes(uint16_t value)
{
    // The low byte goes first: 950 is 0x03B6 and becomes B6 03.
    return {char(value & 0xFF), char(value >> 8)};
}

// A user record of the login reply: dword 0 (value, code page), name at 24.
std::string UserRecord(uint16_t value, uint16_t codePage, const std::string& name)
{
    // Two words and 20 filler bytes make up the 24 bytes before the name. The name field adds
    // another 24, so records lie 48 bytes apart, the step tests use to reach the second user.
    std::string record = U16Bytes(value) + U16Bytes(codePage) + std::string(20, 'x');
    return record + FieldBytes(name, 24);
}

// Records what the login's wait window went through.
class CRecordingUi : public IPlatformUi {
public:
    // Calls are kept as text in the order they came, so a test compares the whole sequence and not
    // just which calls were made.
    std::vector<std::string> m_calls;
    int MessageBoxText(LPCSTR text, UINT, int, BOOL) override
    {
        m_calls.push_back(std::string("box ") + text);
        return IDOK;
    }
    int MessageBoxId(UINT id, UINT, int, BOOL) override
    {
        m_calls.push_back("box " + std::to_string(id));
        return IDOK;
    }
    int NoticeBox(LPCSTR, UINT, int, BOOL, BOOL, CString*) override { return IDOK; }
    void ShowWaitWindow(BOOL) override { m_calls.push_back("wait window"); }
    void SetWaitText(LPCSTR text) override { m_calls.push_back(std::string("wait text ") + text); }
    void DestroyWaitWindow() override { m_calls.push_back("no wait window"); }
    void DoWaitCursor(BOOL on) override { m_calls.push_back(on ? "cursor on" : "cursor off"); }
};

} // namespace

TEST(LoginRequest, BodiesByteForByte)
{
    struct Case {
        LaunchRecord record;
        std::string body;
    };
    const std::string longName(25, 'n');
    // The cases cover the largest login number, an empty text, and texts too long for their
    // fields: 25 letters are cut to 19 and 40 to 39, so that a zero always ends the field. Bytes
    // above 0x7F go through unchanged.
    const Case cases[] = {
        {MakeRecord(0, "alice", "token-a", "token-b", 7, 1),
         FieldBytes("alice", 20) + FieldBytes("token-a", 40) + FieldBytes("token-b", 40) + U16Bytes(7) +
             U16Bytes(0) + U32Bytes(3)},
        {MakeRecord(4, "watcher", "", "b", 65535, 1),
         FieldBytes("watcher", 20) + FieldBytes("", 40) + FieldBytes("b", 40) + U16Bytes(65535) + U16Bytes(4) +
             U32Bytes(3)},
        {MakeRecord(3, longName.c_str(), std::string(40, 'a').c_str(), "\xD6\xD0\xCE\xC4", 1, 1),
         FieldBytes(std::string(19, 'n'), 20) + FieldBytes(std::string(39, 'a'), 40) +
             FieldBytes("\xD6\xD0\xCE\xC4", 40) + U16Bytes(1) + U16Bytes(3) + U32Bytes(3)},
    };
    for (const Case& c : cases) {
        FramePtr frame = BuildLoginRequest(c.record);
        ASSERT_TRUE(frame);
        // The length of 108 is the sum of the fields: 20 for the name, 40 for each of the two
        // texts, 2 for the number, 2 for the seat and 4 for the closing constant 3.
        EXPECT_EQ(WireBytes(frame.get()), U32Bytes(0x200) + U32Bytes(108) + c.body);
    }
}

TEST_F(KQSocketTest, LoginOutcomes)
{
    struct Case {
        const char* what;
        std::string body;
        DWORD extra;
        BOOL result;
        std::vector<CShown> shown;
        int count;
        DWORD trailing;
        DWORD extraLength;
        std::string after;  // the bytes past the trailing word
    };
    // The reply starts with the number of users and the protocol value, a word each, followed by
    // 48 bytes a user: 4 + 2 * 48 = 100 bytes. Behind that may come a block with its length in
    // front, a trailing dword and further bytes.
    const std::string twoUsers = U16Bytes(2) + U16Bytes(5) + UserRecord(1, 0, "alice") + UserRecord(2, 0, "bob");
    // The extra word of the reply decides the outcome: 1 and 0x80000001 accept, 4 and 0x102 refuse
    // with different messages. In the last case the word accepts, but three users need 4 + 3 * 48
    // = 148 bytes and the body has 52, so the login fails like a plain refusal.
    const Case cases[] = {
        {"accepted, no users, no block", U16Bytes(0) + U16Bytes(3), 1, TRUE, {}, 0, 0, 0, ""},
        {"accepted with users, block and trailing word", twoUsers + U32Bytes(3) + "abc" + U32Bytes(0xBEEF), 0x80000001,
         TRUE, {}, 2, 0xBEEF, 3, ""},
        {"accepted, block without trailing word", twoUsers + U32Bytes(2) + "zz", 1, TRUE, {}, 2, 0, 2, ""},
        {"accepted with bytes after the trailing word", twoUsers + U32Bytes(3) + "abc" + U32Bytes(7) + "tail!", 1, TRUE,
         {}, 2, 7, 3, "tail!"},
        {"refused with its own text", "", 4, FALSE, {{"29915", 0x10, -1}}, 0, 0, 0, ""},
        {"refused", "", 0x102, FALSE, {{"29914", 0x10, -1}}, 0, 0, 0, ""},
        {"accepted but too short for its users", U16Bytes(3) + U16Bytes(2) + UserRecord(1, 0, "x"), 1, FALSE,
         {{"29914", 0x10, -1}}, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_shown.clear();
        CFakeGameServer server;
        // The reply is scripted behind the expected request, so it goes out only after the login
        // frame has come in.
        server.ExpectFrame(0x200).SendFrame(0x80000200, c.body, c.extra);
        server.Start();
        LaunchRecord record = MakeRecord(1, "alice", "a", "b", 9, server.Port());
        // The outputs start with values a correct login would not leave behind, such as -1, 99 and
        // a non-null after, so an output that was never written shows up in the checks.
        int count = -1;
        BYTE* records = nullptr;
        DWORD extraLength = 99;
        BYTE* extra = nullptr;
        DWORD trailing = 99;
        BYTE* after = reinterpret_cast<BYTE*>(&trailing);
        DWORD afterLength = 99;
        EXPECT_EQ(m_socket.DoLogin(record, &count, &records, &extraLength, &extra, &trailing, &after, &afterLength),
                  c.result);
        if (!c.result) {
            EXPECT_EQ(after, nullptr);
            EXPECT_EQ(afterLength, 0u);
        }
        EXPECT_EQ(m_shown, c.shown);
        // A refused login also closes the connection, so the socket is open exactly when DoLogin
        // succeeded.
        EXPECT_EQ(m_socket.IsOpen(), c.result);
        ASSERT_TRUE(server.WaitDone());
        ASSERT_EQ(server.Frames().size(), 1u);
        EXPECT_EQ(server.Frames()[0].body.substr(0, 20), FieldBytes("alice", 20));
        if (!c.result)
            continue;
        EXPECT_FALSE(m_socket.IsNotifyOn()) << "notifications wait for the main window";
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(trailing, c.trailing);
        EXPECT_EQ(extraLength, c.extraLength);
        // The bytes after the trailing word are handed out with their length, never past the reply.
        EXPECT_EQ(afterLength, c.after.size());
        // Among the accepted cases the trailing value is zero only where the reply ends before
        // that dword. Nothing can follow it there, so no pointer is given out.
        if (c.trailing != 0)
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(after), afterLength), c.after);
        else
            EXPECT_EQ(after, nullptr);
        EXPECT_EQ(m_socket.m_dwLoginExtraWord, c.extra);
        // The flag repeats the top bit of the extra word, so only the case with 0x80000001 sets
        // it.
        EXPECT_EQ(m_socket.m_bLoginFlag31, (c.extra & 0x80000000) != 0);
        EXPECT_EQ(m_socket.m_bTrusteeshipExit, FALSE);
        if (c.count == 2) {
            // The name of the second user is at 48 + 24 = 72, past the whole first record and the
            // 24 bytes before its own name.
            EXPECT_STREQ(reinterpret_cast<const char*>(records + 48 + 24), "bob");
            EXPECT_EQ(GetLoginProtocolValue(), 5);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(extra), extraLength), c.extraLength == 3 ? "abc" : "zz");
        }
        m_socket.Close();
    }
}

TEST_F(KQSocketTest, UserNamesInAnotherCodePageAreConverted)
{
    // The converter has to be loaded before the login, since the names are converted while DoLogin
    // handles the reply.
    ASSERT_TRUE(LoadCodePageConverter());
    // "中" in code page 950 is A4 A4, in 936 D6 D0.
    const std::string body = U16Bytes(2) + U16Bytes(2) + UserRecord(1, 950, "\xA4\xA4") + UserRecord(2, 936, "\xD6\xD0");
    CFakeGameServer server;
    server.ExpectFrame(0x200).SendFrame(0x80000200, body, 1);
    server.Start();
    LaunchRecord record = MakeRecord(0, "alice", "", "", 0, server.Port());
    int count = 0;
    BYTE* records = nullptr;
    ASSERT_TRUE(m_socket.DoLogin(record, &count, &records, nullptr, nullptr, nullptr, nullptr));
    // The reset comes ahead of the checks on the records, so a failure there does not leave the
    // converter loaded for later tests.
    ResetCodePageConverter();
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(records + 24), "\xD6\xD0");
    EXPECT_STREQ(reinterpret_cast<const char*>(records + 48 + 24), "\xD6\xD0");
    EXPECT_EQ(records[2] | records[3], 0) << "the code page half is cleared";
    // Only the upper half of the record's first dword is cleared; the value in the lower half is
    // kept.
    EXPECT_EQ(records[0], 1);
}

TEST_F(KQSocketTest, LoginShowsItsWaitWindowWhileConnecting)
{
    CRecordingUi ui;
    SetPlatformUi(&ui);
    uint16_t port = 0;
    // Opening a listener and closing it again yields a port number on which nothing listens, so
    // the connect fails.
    int listener = Listen(&port);
    CloseFd(listener);
    LaunchRecord record = MakeRecord(0, "alice", "", "", 0, port);
    EXPECT_FALSE(m_socket.DoLogin(record, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(ui.m_calls, (std::vector<std::string>{"wait window", "wait text connecting", "cursor on", "cursor off",
                                                    "no wait window"}));

    ui.m_calls.clear();
    // Option 1 set to 0 turns off the status text, which is why the second sequence has no "wait
    // text" entry. The wait window and the cursor still appear.
    m_socket.SetOption(1, 0);
    CFakeGameServer server;
    server.ExpectFrame(0x200).SendFrame(0x80000200, U16Bytes(0) + U16Bytes(2), 1);
    server.Start();
    record.m_wServerPort = server.Port();
    EXPECT_TRUE(m_socket.DoLogin(record, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    // After a successful connect the window goes before the cursor is restored, the reverse of the
    // failed attempt above.
    EXPECT_EQ(ui.m_calls, (std::vector<std::string>{"wait window", "cursor on", "no wait window", "cursor off"}));
    // The recorder is a local object, so the global pointer to it must be cleared before the test
    // returns.
    SetPlatformUi(nullptr);
}

TEST_F(KQSocketTest, SetOptionKnowsOnlyTheLoginStatus)
{
    // Option 1 answers with its state as 0 or 1, so 7 comes back as 1. Option 5 is not known and
    // gives 4.
    EXPECT_EQ(m_socket.SetOption(1, 7), 1);
    EXPECT_EQ(m_socket.SetOption(1, 0), 0);
    EXPECT_EQ(m_socket.SetOption(5, 1), 4);
}

TEST_F(KQSocketTest, QuitReachesTheServerBeforeTheEndOfTheStream)
{
    CFakeGameServer server;
    // The script follows the order of the calls below: keep-alive is 0x201, ready 0x208 and quit
    // 0x202. ExpectClose stands last, so the quit frame must have been read in full before the
    // stream ends.
    server.ExpectFrame(0x201).ExpectFrame(0x208).ExpectFrame(0x202).ExpectClose();
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    EXPECT_TRUE(m_socket.SendKeepAlive());
    EXPECT_TRUE(m_socket.SendReady());
    EXPECT_TRUE(m_socket.SendQuitAndClose());
    EXPECT_FALSE(m_socket.IsOpen());
    ASSERT_TRUE(server.WaitDone());
    EXPECT_TRUE(server.Failures().empty());
    EXPECT_FALSE(m_socket.SendKeepAlive()) << "nothing goes out on a closed socket";
    EXPECT_FALSE(m_socket.SendReady());
}

TEST_F(KQSocketTest, QuitOnAnOldSocketLibraryWaitsInsteadOfAHardClose)
{
    CFakeGameServer server;
    server.ExpectFrame(0x202).ExpectClose();
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    WORD high = KQSocketLibraryData().wHighVersion;
    // 0x0101 stands for version 1.1 of the socket library. The data is shared by the process, so
    // the real value is saved first and put back right after the call.
    KQSocketLibraryData().wHighVersion = 0x0101;
    ULONGLONG slept = m_clock.SleptTotal();
    m_socket.SendQuitAndClose();
    KQSocketLibraryData().wHighVersion = high;
    // Only the growth since the call is compared, as the clock may have counted sleeps before. The
    // close has to wait 2000 milliseconds in total on this path.
    EXPECT_EQ(m_clock.SleptTotal() - slept, 2000u);
    EXPECT_FALSE(m_socket.IsOpen());
    EXPECT_TRUE(server.WaitDone());
}

TEST_F(KQSocketTest, ResultChoiceBodies)
{
    CFakeGameServer server;
    server.ExpectFrames(4);
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    // The second argument is 101 to 104, different for each choice, so a body that was mixed up
    // with another would be noticed.
    for (int choice = 1; choice <= 4; ++choice)
        EXPECT_TRUE(m_socket.SendResultChoice(choice, 100 + DWORD(choice)));
    ASSERT_TRUE(server.WaitDone());
    auto frames = server.Frames();
    ASSERT_EQ(frames.size(), 4u);
    for (int choice = 1; choice <= 4; ++choice) {
        const FakeFrame& frame = frames[size_t(choice - 1)];
        EXPECT_EQ(frame.id, 0x174u);
        // The body is seven dwords: the value, a zero, and flags of which exactly one is set.
        // Choices 1 to 3 use the third to fifth dword, the sixth stays zero, and choice 4 uses the
        // last, so its body is 104, 0, 0, 0, 0, 0, 1.
        EXPECT_EQ(frame.body, U32Bytes(100 + choice) + U32Bytes(0) + U32Bytes(choice == 1) + U32Bytes(choice == 2) +
                                  U32Bytes(choice == 3) + U32Bytes(0) + U32Bytes(choice == 4));
    }
}

TEST_F(KQSocketTest, TrusteeshipRequestAndItsFailedWait)
{
    // The request takes its user name from the global launch record, so the name must be there
    // before SendTrusteeship; the end of the test clears it again for later tests.
    std::strcpy(TheLaunchRecord().m_szUserName, "alice");
    CFakeGameServer server;
    server.ExpectFrame(0x21A).SendFrame(0x8000021A, FieldBytes("alice", 20), 1);
    server.Start();
    // The window must exist before the request, because a successful one asks the main window to
    // close, which the counter checks below.
    CreateMainWindow(true);
    ASSERT_TRUE(ConnectTo(server));
    EXPECT_TRUE(m_socket.SendTrusteeship());
    EXPECT_TRUE(m_socket.m_bTrusteeshipExit);
    EXPECT_FALSE(m_socket.IsOpen());
    EXPECT_EQ(s_nCloseRequests, 1);
    ASSERT_TRUE(server.WaitDone());
    EXPECT_EQ(server.Frames()[0].body, FieldBytes("alice", 20));

    // Without a connection the user is told that leaving failed.
    m_socket.m_bTrusteeshipExit = FALSE;
    m_shown.clear();
    // The successful call above closed the socket, so this one has no connection. The exit flag
    // was reset beforehand, which lets the next check show that a failed call does not set it.
    EXPECT_FALSE(m_socket.SendTrusteeship());
    EXPECT_FALSE(m_socket.m_bTrusteeshipExit);
    EXPECT_EQ(m_shown, (std::vector<CShown>{{"29944", 0, 5}}));
    std::memset(TheLaunchRecord().m_szUserName, 0, sizeof(TheLaunchRecord().m_szUserName));
}

TEST_F(KQSocketTest, LoginTakesTheLaunchRecordFromTheCommandLine)
{
    // Login fills the global launch record from the global command line, so both are saved here
    // and put back at the end.
    const LaunchRecord savedRecord = TheLaunchRecord();
    const std::vector<std::string> savedArgs = GetCommandLineArgs();
    CFakeGameServer server;
    server.ExpectFrame(0x200).SendFrame(0x80000200, U16Bytes(1) + U16Bytes(2) + UserRecord(3, 0, "carol"), 1);
    server.Start();
    // The command line gives textB before the number and textA after it, while the request body
    // checked below has textA first. The given seat 2 goes out as 1.
    SetCommandLineArgs({"TORVA", "2", "carol", "room", "textB", "17", "textA", "127.0.0.1",
                        std::to_string(server.Port()), "extra", "chat.test", "0", "chat", "5"});
    EXPECT_TRUE(m_socket.Login());
    EXPECT_EQ(m_socket.m_nPlayerCount, 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(m_socket.m_pSeatRecords + 24), "carol");
    ASSERT_TRUE(server.WaitDone());
    EXPECT_EQ(server.Frames()[0].body, FieldBytes("carol", 20) + FieldBytes("textA", 40) + FieldBytes("textB", 40) +
                                           U16Bytes(17) + U16Bytes(1) + U32Bytes(3));
    EXPECT_EQ(TheLaunchRecord().m_nSeat, 1) << "the seat stays the given value minus one";

    m_socket.Close();
    // The given seats start at 1, so 0 is refused with message 29912 and the login fails.
    SetCommandLineArgs({"TORVA", "0", "carol", "room", "textB", "17", "textA", "127.0.0.1", "1", "extra", "chat.test",
                        "0", "chat", "5"});
    EXPECT_FALSE(m_socket.Login());
    EXPECT_EQ(m_shown, (std::vector<CShown>{{"29912", 0x10, -1}}));
    SetCommandLineArgs(savedArgs);
    TheLaunchRecord() = savedRecord;
}

TEST_F(KQSocketTest, LoginKeepsTheBoundedTailForTheGame)
{
    CFakeGameServer server;
    // The body has no users, a block of one byte, the trailing dword 5 and three more bytes. The 5
    // is a value and not a length: the tail is 3 bytes long because the reply ends there.
    const std::string body = U16Bytes(0) + U16Bytes(2) + U32Bytes(1) + "b" + U32Bytes(5) + "xyz";
    server.ExpectFrame(0x200).SendFrame(0x80000200, body, 1);
    server.Start();
    const LaunchRecord savedRecord = TheLaunchRecord();
    // The address and port are put straight into the global record that Login works from, which is
    // restored at the end.
    std::strcpy(TheLaunchRecord().m_szServerAddr, "127.0.0.1");
    TheLaunchRecord().m_wServerPort = server.Port();
    ASSERT_TRUE(m_socket.Login());
    EXPECT_EQ(m_socket.m_dwLoginTrailing, 5u);
    ASSERT_EQ(m_socket.m_dwLoginAfterLength, 3u);
    // The tail has no terminating zero in the reply, so it is read with its length and not as a C
    // string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m_socket.m_pLoginAfter), 3), "xyz");
    TheLaunchRecord() = savedRecord;
}

TEST_F(KQSocketTest, TheSecondQuitMessageGoesOutBeforeTheHardClose)
{
    CFakeGameServer server;
    // The server must receive the whole 0x203 frame before it sees the close, so a close that
    // discarded unsent data would fail the script.
    server.ExpectFrame(0x203).ExpectClose();
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    EXPECT_TRUE(m_socket.SendLeaveAndClose());
    EXPECT_FALSE(m_socket.IsOpen());
    ASSERT_TRUE(server.WaitDone());
    EXPECT_TRUE(server.Failures().empty());
    ASSERT_EQ(server.Frames().size(), 1u);
    EXPECT_EQ(server.Frames()[0].body, "");
    EXPECT_FALSE(m_socket.SendLeaveAndClose()) << "nothing goes out on a closed socket";
}
