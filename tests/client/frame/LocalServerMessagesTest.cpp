// The client at the local game server, over the socket: the table's text arrives with the set-up;
// the game windows' set-up registers the own seat, its voice and the notifier with the platform
// sound object; what the object sends through the notifier reaches the server, and a player's
// field and a sound record of another seat come back through the server to this client.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/frame/TableRequests.h"
#include "client/game/ClientPlayer.h"
#include "client/game/MahjongClientObj.h"
#include "platform/compress/BuiltinModuleRegistry.h"
#include "platform/sound/KQSoundDll.h"
#include "server/GameServer.h"
#include "tests/client/app/AppFixture.h"
#include "tests/client/frame/LocalServerThread.h"
#include "tests/support/MessagePump.h"
#include "tests/support/RobotClient.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The platform sound object as the game drives it: every notification, in order.
class CRecordingSoundObject final : public IKQSoundObject {
public:
    struct Call {
        int code;
        LPARAM value;
        void* pointer;
        std::string record;  // a server record's bytes (code 5)
    };
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    LRESULT Notify(int code, LPARAM value, void* pointer) override
    {
        Call call{code, value, pointer, {}};
        if (code == kNotifyServerRecord && pointer != nullptr)
            call.record.assign(static_cast<const char*>(pointer), size_t(value));
        m_calls.push_back(call);
        return 0;
    }
    BOOL PreTranslateMessage(MSG*) override { return FALSE; }
    std::vector<Call> m_calls;
};

CRecordingSoundObject g_sound;

IKQSoundObject* MakeSound(LPCSTR, DWORD, HWND)
{
    return &g_sound;
}

const BuiltinExport kSoundExports[] = {{"CreateSoundObject", reinterpret_cast<BUILTINPROC>(&MakeSound)}};

constexpr DWORD kPlayerField = 0xB022;
constexpr DWORD kSoundRelay = 0x66100;

std::string Bytes(const ServerMessage& frame)
{
    return std::string(reinterpret_cast<const char*>(&frame), size_t(frame.TotalSize()));
}

// A loaded machine (sanitizers, parallel tests) may take seconds to start the table.
constexpr int kBoundMs = 30000;

} // namespace

TEST_F(AppTest, AtTheLocalServerTheSoundObjectIsRegisteredAndFieldsAndSoundRecordsGoRoundTheTable)
{
    CBuiltinModuleRegistry::Instance().Register(KQSOUND_MODULE_NAME, kSoundExports, 1);
    g_sound.m_calls.clear();
    TableOptions options;
    options.humansToStart = 3;  // never met: the table waits between hands all along
    options.recordRequests = true;
    CServerThread table(options);
    ASSERT_TRUE(table.Start());
    SetPlatformVersion("2.6.0.13");
    SetLaunchRecord(1, table.Port());
    ASSERT_TRUE(RunInitInstance());
    CMainFrame* frame = theApp.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(theApp.GetSoundObject(), &g_sound);
    ASSERT_TRUE(PumpUntil([&] { return g_sound.m_calls.size() >= 2; }, kBoundMs));

    // The set-up's text and word.
    EXPECT_EQ(CMainFrame::GetUpdateText(), "本地牌桌：136张牌，每步15秒");
    EXPECT_EQ(frame->GetUpdateWord(), 1u);
    // Notification 4: (voice << 8) | own seat with the game socket (the server gives chair 1 the
    // voice 2), then 3 with the notifier.
    ASSERT_EQ(g_sound.m_calls.size(), 2u);
    EXPECT_EQ(g_sound.m_calls[0].code, IKQSoundObject::kNotifySeat);
    EXPECT_EQ(g_sound.m_calls[0].value, LPARAM((2 << 8) | 1));
    EXPECT_EQ(g_sound.m_calls[0].pointer, static_cast<void*>(&theApp.GetSocket()));
    EXPECT_EQ(g_sound.m_calls[1].code, IKQSoundObject::kNotifyNotifier);
    auto* notifier = static_cast<IKQSoundNotifier*>(g_sound.m_calls[1].pointer);
    ASSERT_EQ(notifier, frame->GetSoundNotifier());

    // Another seat's client sits down.
    CRobotClient other("other", 0);
    ASSERT_TRUE(other.Connect(table.Port()));
    CMahjongClientObj* game = frame->GetGameObj();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(PumpUntil([&] {
        other.Pump();
        return other.IsLoggedIn();
    }, kBoundMs));

    // Code 1: a balloon over the chair's seat; code 2: requests that go to the server.
    std::string balloon(8, '\0');
    const DWORD words[2] = {0, 1};
    std::memcpy(balloon.data(), words, 8);
    balloon += "你好";
    balloon.push_back('\0');
    EXPECT_EQ(notifier->OnSoundNotify(1, WPARAM(balloon.size()), LPARAM(balloon.data())), 1);
    EXPECT_EQ(frame->GetBalloonText(frame->GetDisplayPosition(0)), "你好");
    FramePtr field = BuildFieldUpdateRequest(1, 3, 55);
    const std::string fieldBytes = Bytes(*field);
    const std::string spoken = "voice\x01\x02\x03";
    FramePtr record = MakeFrame(kSoundRelay, spoken.data(), DWORD(spoken.size()));
    const std::string recordBytes = Bytes(*record);
    EXPECT_EQ(notifier->OnSoundNotify(2, WPARAM(fieldBytes.size()), LPARAM(fieldBytes.data())), 1);
    EXPECT_EQ(notifier->OnSoundNotify(2, WPARAM(recordBytes.size()), LPARAM(recordBytes.data())), 1);
    EXPECT_EQ(notifier->OnSoundNotify(2, 0, LPARAM(recordBytes.data())), 0);
    // The other seat answers with its own field and a sound record of its own.
    const std::string answer = "answer\x7F";
    other.SendFrame(*BuildFieldUpdateRequest(0, 3, 66));
    other.SendFrame(*MakeFrame(kSoundRelay, answer.data(), DWORD(answer.size())));

    auto otherGot = [&](DWORD id) {
        for (const FramePtr& f : other.Received()) {
            if (f->m_dwId == id && id == kSoundRelay)
                return std::string(reinterpret_cast<const char*>(f->Body()), f->m_dwLength) == spoken;
            if (f->m_dwId == id && CBodyReader(f.get()).U32Or(0) == 1)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(PumpUntil([&] {
        other.Pump();
        return game->ClientPlayer(1)->GetPlayerField() == 55 && game->ClientPlayer(0)->GetPlayerField() == 66 &&
               g_sound.m_calls.size() >= 3 && otherGot(kPlayerField) && otherGot(kSoundRelay);
    }, kBoundMs));
    ASSERT_EQ(g_sound.m_calls.size(), 3u);
    EXPECT_EQ(g_sound.m_calls[2].code, IKQSoundObject::kNotifyServerRecord);
    EXPECT_EQ(g_sound.m_calls[2].record.substr(8), answer);
    EXPECT_EQ(g_sound.m_calls[2].record.substr(0, 4), std::string("\x00\x61\x06\x00", 4));

    table.Stop();
    size_t fromClient = 0;
    for (const auto& [seat, request] : table.Server().Table().Received())
        fromClient += seat == 1 && (request->m_dwId == kPlayerField || request->m_dwId == kSoundRelay);
    EXPECT_EQ(fromClient, 2u);
    EndRun();
    CBuiltinModuleRegistry::Instance().Unregister(KQSOUND_MODULE_NAME);
}
