// Cutting frames out of the stream: any split, back to back, packed, refused when malformed.

#include "tests/platform/net/KQSocketFixture.h"

#include "host/user/hostwait.h"
#include "platform/compress/BuiltinModuleRegistry.h"
#include "platform/compress/KQZipComponent.h"
#include "platform/compress/ZipDll.h"

#include <cstring>
#include <stdexcept>

using namespace testnet;

TEST_F(KQSocketTest, AFrameDeliveredByteByByteIsAssembled)
{
    const std::string frame = BuildFrame(0x1234, "by the byte");
    std::vector<size_t> cuts;
    // A cut after every byte but the last makes each piece one byte long: the 19 bytes of this
    // frame (8 of header, 11 of body) get 18 cuts.
    for (size_t i = 1; i < frame.size(); ++i)
        cuts.push_back(i);
    CFakeGameServer server;
    server.Send(frame, cuts, true);
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    // The loop ends one byte short of the frame. The Continue of its last round releases the final
    // byte, which completes the frame and empties the buffer.
    for (DWORD i = 1; i < frame.size(); ++i) {
        ASSERT_TRUE(PumpUntil([&] { return m_socket.GetBufferedSize(nullptr) == i; })) << "byte " << i;
        DWORD total = 0;
        m_socket.GetBufferedSize(&total);
        // The total size can be told only once the id and the length, four bytes each, are both
        // in. Until then the socket reports 0.
        EXPECT_EQ(total, i >= 8 ? frame.size() : 0u);
        EXPECT_TRUE(m_socket.m_passedOn.empty());
        server.Continue();
    }
    ASSERT_TRUE(WaitPassedOn(1));
    EXPECT_EQ(WireBytes(m_socket.m_passedOn[0].get()), frame);
    EXPECT_EQ(m_socket.GetBufferedSize(nullptr), 0u);
}

TEST_F(KQSocketTest, FramesBackToBackInOneSegmentComeOneByOne)
{
    const std::string first = BuildFrame(0x301, "one");
    // An id with the top bit set belongs to a reply, which carries an extra word between header
    // and body, here 7 and 9. The cutter has to allow for 12 bytes before the body instead of 8,
    // also when the body is empty.
    const std::string reply = BuildFrame(0x80000302, "two", 7);
    const std::string empty = BuildFrame(0x303, "");
    const std::string emptyReply = BuildFrame(0x80000304, "", 9);
    CFakeGameServer server;
    server.Send(first + reply + empty + emptyReply);
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    ASSERT_TRUE(WaitPassedOn(4));
    EXPECT_EQ(m_socket.PassedOnIds(), (std::vector<DWORD>{0x301, 0x80000302, 0x303, 0x80000304}));
    EXPECT_EQ(WireBytes(m_socket.m_passedOn[1].get()), reply);
    EXPECT_EQ(m_socket.m_passedOn[1]->Extra(), 7u);
    EXPECT_EQ(m_socket.m_passedOn[3]->Extra(), 9u);
}

TEST_F(KQSocketTest, CompressedFramesArriveUnpackedWithTheirHeader)
{
    const std::string body(3000, 'z');
    CFakeGameServer server;
    server.Send(BuildCompressedFrame(0x1500, body) + BuildCompressedFrame(0x80001501, body, 0x55));
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    ASSERT_TRUE(WaitPassedOn(2));
    // The expected frames are built unpacked, so the comparison covers the id, the length of 3000
    // and the extra word 0x55 as well as the body.
    EXPECT_EQ(WireBytes(m_socket.m_passedOn[0].get()), BuildFrame(0x1500, body));
    EXPECT_EQ(WireBytes(m_socket.m_passedOn[1].get()), BuildFrame(0x80001501, body, 0x55));
}

TEST_F(KQSocketTest, ACorruptCompressedFrameClosesTheConnection)
{
    const std::string body(500, 'c');
    CFakeGameServer server;
    // The frame states an unpacked size of 501 for a body of 500 bytes, so the unpacked result
    // cannot match its own header.
    server.Send(BuildCompressedFrame(0x1600, body, {}, uint32_t(body.size() + 1))).ExpectClose();
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    ASSERT_TRUE(PumpUntil([&] { return !m_socket.IsOpen(); }));
    EXPECT_TRUE(m_socket.m_passedOn.empty());
    // The refusal is reported once on each side: a single OnClose with error 0 and a single
    // message to the user.
    EXPECT_EQ(m_socket.m_closes, std::vector<int>{0});
    EXPECT_EQ(m_shown, (std::vector<CShown>{{"29900", 0x30, -1}}));
    EXPECT_TRUE(server.WaitDone());
}

TEST_F(KQSocketTest, MalformedFramesAreRefusedWithoutACrash)
{
    struct Case {
        const char* what;
        std::string bytes;
        // A wrong length or wrong packing ends the connection. A body that is only wrong inside
        // still has a known end, so the stream can go on.
        bool closes;
    };
    // Only the header claims this size and the bytes never come, so the refusal has to come from
    // the length word alone, not from waiting for the body.
    std::string hugeLength = U32Bytes(0x1700) + U32Bytes(0xFFFFFFF0);
    // KQ_MAX_FRAME counts the eight header bytes, so the longest body is KQ_MAX_FRAME - 8 and this
    // one is a byte longer.
    std::string oneTooMany = U32Bytes(0x1701) + U32Bytes(KQ_MAX_FRAME - 8 + 1);
    // Repeated letters pack into few bytes, so the frame is small on the wire and exceeds the
    // limit only through its unpacked size.
    std::string packedTooLarge = BuildCompressedFrame(0x1702, std::string(KQ_MAX_UNPACKED_FRAME, 'l'));
    // Bit 0x40000000 marks a packed body. This one holds just the four bytes of the unpacked size,
    // 10, and no packed data after it.
    std::string packedStub = BuildFrame(0x40001703, U32Bytes(10));
    std::string notice = BuildFrame(0x234, "short");          // a body too short for its fields
    std::string unterminated = BuildFrame(0x229, "nameless!");  // a name without its zero
    const Case cases[] = {
        {"huge length", hugeLength, true},
        {"one byte over the largest frame", oneTooMany, true},
        {"unpacks beyond the largest frame", packedTooLarge, true},
        {"packed body without packed bytes", packedStub, true},
        {"short body", notice, false},
        {"unterminated text", unterminated, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_shown.clear();
        m_socket.m_closes.clear();
        CFakeGameServer server;
        server.Send(c.bytes + BuildFrame(0x1799, "after"));
        server.Start();
        ASSERT_TRUE(ConnectTo(server));
        if (c.closes) {
            ASSERT_TRUE(PumpUntil([&] { return !m_socket.IsOpen(); }));
            EXPECT_FALSE(m_socket.m_closes.empty());
        } else {
            ASSERT_TRUE(PumpUntil([&] {
                return !m_socket.m_passedOn.empty() && m_socket.m_passedOn.back()->m_dwId == 0x1799;
            }));
            EXPECT_TRUE(m_socket.IsOpen());
        }
        // The cases share the fixture's one socket, so it is closed before the next case connects
        // it to another server.
        m_socket.Close();
    }
}

TEST_F(KQSocketTest, TheLargestFrameIsSentAndOneByteMoreRefused)
{
    CFakeGameServer server;
    server.ExpectFrame(0x1800);
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    FramePtr largest = AllocFrame(0x1800, KQ_MAX_FRAME - 8);
    std::memset(largest->Body(), 'L', largest->m_dwLength);
    EXPECT_TRUE(m_socket.SendRequest(largest.get()));
    FramePtr tooLarge = AllocFrame(0x1801, KQ_MAX_FRAME - 8 + 1);
    EXPECT_FALSE(m_socket.SendRequest(tooLarge.get()));
    // A reply has a 12 byte header because of its extra word, so its body limit is four bytes
    // lower than that of a request.
    FramePtr replyTooLarge = AllocFrame(0x80001802, KQ_MAX_FRAME - 12 + 1);
    EXPECT_FALSE(m_socket.SendRequest(replyTooLarge.get()));
    // Two messages stand for the two refused frames; the largest allowed frame was sent without
    // one.
    EXPECT_EQ(m_shown, (std::vector<CShown>{{"29674", 0x40, -1}, {"29674", 0x40, -1}}));
    ASSERT_TRUE(server.WaitDone());
    ASSERT_EQ(server.Frames().size(), 1u);
    EXPECT_EQ(server.Frames()[0].body, std::string(KQ_MAX_FRAME - 8, 'L'));
    EXPECT_TRUE(m_socket.IsOpen());
}

TEST_F(KQSocketTest, DataArrivingWhileNotificationsArePausedWaitsForTheResume)
{
    CFakeGameServer server;
    // Each Pause holds the script until the test calls Continue, so the test decides when either
    // frame is sent.
    server.Pause().SendFrame(0x1900, "first").Pause().SendFrame(0x1901, "second");
    server.Start();
    ASSERT_TRUE(ConnectTo(server));

    // Data that comes after the pause is not read at all while it lasts.
    m_socket.PauseNotify();
    EXPECT_FALSE(m_socket.IsNotifyOn());
    server.Continue();
    // This asks the system how many bytes have arrived without reading them. Without the wait, the
    // empty buffer checked below could simply mean that the data was still on its way.
    ASSERT_TRUE(PumpUntil([&] {
        DWORD available = 0;
        return m_socket.IOCtl(FIONREAD_REQUEST, &available) && available > 0;
    }));
    PumpPending();
    EXPECT_EQ(m_socket.GetBufferedSize(nullptr), 0u);
    m_socket.ResumeNotify();
    ASSERT_TRUE(WaitPassedOn(1));

    // A notification already taken while paused is kept, and reading starts at the resume itself.
    PumpPending();  // nothing else is queued: the next message is the second frame's notification
    server.Continue();
    // The message is waited for but not yet dispatched, so the pause falls between the arrival of
    // the notification and its handling.
    ASSERT_TRUE(WaitForThreadMessage(5000));
    m_socket.PauseNotify();
    PumpPending();
    EXPECT_EQ(m_socket.GetBufferedSize(nullptr), 0u);
    m_socket.ResumeNotify();
    EXPECT_EQ(m_socket.PassedOnIds(), (std::vector<DWORD>{0x1900, 0x1901})) << "read and handed on at the resume";
    EXPECT_EQ(m_socket.GetBufferedSize(nullptr), 0u);
}

TEST_F(KQSocketTest, AnExceptionInTheDispatcherDropsOnlyThatFrame)
{
    CFakeGameServer server;
    server.SendFrame(0x1A00, "throws").SendFrame(0x1A01, "fine");
    server.Start();
    m_socket.m_onFrame = [](ServerMessage* frame) {
        if (frame->m_dwId == 0x1A00)
            throw std::runtime_error("handler failed");
    };
    ASSERT_TRUE(ConnectTo(server));
    // The count of two includes the frame whose hook threw, since frames are recorded before the
    // hook; the second shows that dispatching went on.
    ASSERT_TRUE(WaitPassedOn(2));
    EXPECT_TRUE(m_socket.IsOpen());
}

TEST_F(KQSocketTest, WithoutTheCompressionComponentPackedFramesClose)
{
    CBuiltinModuleRegistry::Instance().Unregister("KQZip.dll");
    // The reset follows the change of the registry, here and at the end, so that a component
    // loaded earlier is not used on.
    ResetZipDll();
    CFakeGameServer server;
    server.Send(BuildCompressedFrame(0x1B00, std::string(200, 'u')));
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    // An EXPECT lets a failed wait go on to the lines that register the component again for later
    // tests.
    EXPECT_TRUE(PumpUntil([&] { return !m_socket.IsOpen(); }));
    CBuiltinModuleRegistry::Instance().Register("KQZip.dll", GetKQZipExports(), GetKQZipExportCount());
    ResetZipDll();
}

TEST_F(KQSocketTest, AHoldKeepsFramesBackUntilItIsReleased)
{
    CFakeGameServer server;
    server.Pause().SendFrame(0x1C00, "held");
    server.Start();
    ASSERT_TRUE(ConnectTo(server));
    m_socket.HoldNotify();
    // Holds are counted: two calls need two releases before frames are handed on.
    m_socket.HoldNotify();
    server.Continue();
    ASSERT_TRUE(PumpUntil([&] {
        DWORD available = 0;
        return m_socket.IOCtl(FIONREAD_REQUEST, &available) && available > 0;
    }));
    // The bytes have arrived by now, so pumping here gives the socket its chance to read them and
    // shows that the hold prevents it.
    PumpPending();
    m_socket.ReleaseNotify();
    PumpPending();
    EXPECT_TRUE(m_socket.m_passedOn.empty()) << "one hold is still in force";
    EXPECT_TRUE(m_socket.IsNotifyOn()) << "holding is not pausing";
    m_socket.ReleaseNotify();
    ASSERT_TRUE(WaitPassedOn(1));
    EXPECT_EQ(m_socket.PassedOnIds(), std::vector<DWORD>{0x1C00});
}
