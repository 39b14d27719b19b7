/*
 * Logs in to a fake game server with a hosted chat control attached and checks which calls reach
 * that control, in what order and with which values. The command line supplies the server and chat
 * addresses, and the recording control stands in for the real one. A second login that is refused
 * must make no calls at all.
 */
#include "host/ole/BuiltinControls.h"
#include "host/kernel/cmdline.h"
#include "platform/controls/KQChatEx.h"
#include "platform/net/LaunchRecord.h"
#include "tests/platform/controls/FakeChatControl.h"
#include "tests/platform/net/KQSocketFixture.h"

#include <cstring>

namespace {

std::string Word16(uint16_t value)
{
    return std::string(reinterpret_cast<const char*>(&value), 2);
}

TEST_F(KQSocketTest, LoginWithChatSetsTheChatControlUp)
{
    // The launch record and the arguments are global, so both are saved here and put back at the
    // end for the tests that follow.
    const LaunchRecord savedRecord = TheLaunchRecord();
    const std::vector<std::string> savedArgs = GetCommandLineArgs();
    // Has to be registered before chat.Create, which makes the control from the class registered
    // at that moment.
    CRecordingScope fake(CLSID_BuiltinChatControl, "KQChatEx.dll", MakeControlVersion(2, 7, 0, 13));
    HWND frame = CreateWindowEx(0, "Static", "frame", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    CWnd owner;
    ASSERT_TRUE(owner.Attach(frame));
    CKQChatEx chat;
    ASSERT_TRUE(chat.Create(nullptr, "", WS_CHILD, RECT{0, 0, 10, 10}, &owner, IDC_CHAT_CONTROL));

    CFakeGameServer server;
    std::string record(48, '\0');
    std::memcpy(&record[24], "dave", 4);
    server.ExpectFrame(0x200).SendFrame(0x80000200, Word16(1) + Word16(5) + record, 1);
    // The expected frame and the reply are queued before the server starts, and its port goes into
    // the arguments below.
    server.Start();
    SetCommandLineArgs({"TORVA", "2", "dave", "room", "textB", "17", "textA", "127.0.0.1",
                        std::to_string(server.Port()), "extra", "chat.test", "6001", "chat", "5"});
    EXPECT_TRUE(m_socket.Login(&owner, &chat));
    EXPECT_EQ(m_socket.m_pChatOwner, &owner);
    ASSERT_TRUE(server.WaitDone());
    // An assertion that stops the test, because the checks below index the recorded calls: entries
    // 1, 2 and 5 are ids 18, 19 and 47.
    ASSERT_EQ(fake.Last()->Ids(), (std::vector<DISPID>{57, 18, 19, 35, 49, 47}));
    EXPECT_EQ(fake.Last()->m_calls[1].args[0].strVal, "chat.test");
    EXPECT_EQ(fake.Last()->m_calls[2].args[0].lVal, 6001);
    EXPECT_EQ(fake.Last()->m_calls[5].args[5].lVal, 5) << "the protocol value of this login";

    // A refused login leaves the chat control alone.
    m_socket.Close();
    // Clears the calls of the first login, so that an empty list afterwards proves the second one
    // made none.
    fake.Last()->m_calls.clear();
    SetCommandLineArgs({"TORVA", "0", "dave", "room", "textB", "17", "textA", "127.0.0.1", "1", "extra", "chat.test",
                        "0", "chat", "5"});
    EXPECT_FALSE(m_socket.Login(&owner, &chat));
    EXPECT_TRUE(fake.Last()->m_calls.empty());

    SetCommandLineArgs(savedArgs);
    TheLaunchRecord() = savedRecord;
    chat.DestroyWindow();
    // Detached first, so that the wrapper no longer holds the handle when the window is destroyed.
    owner.Detach();
    DestroyWindow(frame);
}

}  // namespace
