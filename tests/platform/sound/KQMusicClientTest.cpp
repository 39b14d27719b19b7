/*
 * Checks the music command from packing to delivery. A play code and an optional path are packed
 * into a COPYDATASTRUCT, sent to the music window, and taken apart again by HandleMusicCommand.
 * The expected bytes are built by hand here, so the layout is checked without using the packing
 * code to judge itself. CMusicWindow stands in for the receiver and records what arrives; where it
 * does not exist, Play is expected to succeed by another way if the file is there.
 */
#include "platform/sound/KQMusicClient.h"

#include "tests/platform/sound/SoundFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Copies the bytes out, so the result stays usable after the memory behind lpData has gone.
std::vector<BYTE> PayloadBytes(const COPYDATASTRUCT& data)
{
    const BYTE* p = static_cast<const BYTE*>(data.lpData);
    return std::vector<BYTE>(p, p + data.cbData);
}

// Builds the payload low byte first: owner 0x12345 gives 45 23 01 00, then the text and its zero.
// A null text adds nothing, not even a zero, so the payload is four bytes.
std::vector<BYTE> Expected(DWORD owner, const char* text)
{
    std::vector<BYTE> out = {BYTE(owner), BYTE(owner >> 8), BYTE(owner >> 16), BYTE(owner >> 24)};
    size_t length = text ? std::strlen(text) + 1 : 0;  // with its terminating zero
    for (size_t i = 0; i < length; ++i)
        out.push_back(BYTE(text[i]));
    return out;
}

TEST(KQMusicClient, PayloadForEachPlayCodeWithAndWithoutText)
{
    // The first flag adds 1 to the code, and a FALSE second flag adds 16, so TRUE with FALSE gives
    // 17.
    const struct {
        BOOL first, second;
        int code;
    } flags[] = {{TRUE, TRUE, 1}, {FALSE, TRUE, 0}, {TRUE, FALSE, 17}, {FALSE, FALSE, 16}};
    HWND owner = reinterpret_cast<HWND>(ULONG_PTR(0x00012345));
    for (const auto& f : flags) {
        int code = CKQMusicClient::PlayCode(f.first, f.second);
        EXPECT_EQ(code, f.code);
        for (const char* text : {static_cast<const char*>("sound\\s01\\a.mp3"), static_cast<const char*>(nullptr)}) {
            SCOPED_TRACE(std::to_string(code) + (text ? " with text" : " without text"));
            KQMusicCommand payload;
            COPYDATASTRUCT data{};
            ASSERT_TRUE(CKQMusicClient::BuildMusicCommand(owner, text, code, &payload, &data));
            // The code sits above the low 16 bits and the lowest bit tells whether text follows:
            // code 17 with text gives 17 * 65536 + 1 = 1114113.
            EXPECT_EQ(data.dwData, ULONG_PTR(code << 16 | (text ? 1 : 0)));
            // The path here has 15 characters, so the size is 4 + 15 + 1 = 20; unused room in the
            // text field is not counted.
            EXPECT_EQ(data.cbData, text ? 4 + std::strlen(text) + 1 : 4u);
            EXPECT_EQ(PayloadBytes(data), Expected(0x12345, text));
        }
    }
    // The text field holds 256 bytes with the zero: 255 characters fit, 256 do not.
    KQMusicCommand payload;
    COPYDATASTRUCT data{};
    EXPECT_TRUE(CKQMusicClient::BuildMusicCommand(owner, std::string(255, 'x').c_str(), 0, &payload, &data));
    // 4 owner bytes + 255 characters + the zero.
    EXPECT_EQ(data.cbData, 260u);
    CLogCapture log;
    EXPECT_FALSE(CKQMusicClient::BuildMusicCommand(owner, std::string(256, 'x').c_str(), 0, &payload, &data));
    EXPECT_TRUE(log.Contains("【CKQMusicClient::BuildMusicCommand】"));
}

class CMusicWindow : public CWnd {
public:
    std::vector<std::pair<ULONG_PTR, std::vector<BYTE>>> received;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COPYDATA) {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            // The data of WM_COPYDATA is valid only while the message is handled, so the bytes are
            // copied here for the checks that come later.
            received.emplace_back(data->dwData, PayloadBytes(*data));
            return TRUE;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(KQMusicClient, CommandsGoToTheMusicWindowWithTheMainWindowAsOwner)
{
    // The scene must come first: Play gets a null owner below and then takes the application's
    // main window.
    CSoundScene scene;
    CMusicWindow music;
    ASSERT_TRUE(music.CreateEx(0, nullptr, "KQMusic", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CKQMusicClient client;
    EXPECT_TRUE(client.Play("a.mp3", TRUE, TRUE, nullptr));
    ASSERT_EQ(music.received.size(), 1u);
    EXPECT_EQ(music.received[0].first, ULONG_PTR(1 << 16 | 1));
    // The payload has four bytes for the owner, so a wider handle is compared by its low 32 bits.
    DWORD owner = DWORD(reinterpret_cast<ULONG_PTR>(scene.MainWindow()));
    EXPECT_EQ(music.received[0].second, Expected(owner, "a.mp3"));
    EXPECT_EQ(client.GetCachedOwner(), scene.MainWindow());
    EXPECT_EQ(client.FindMusicWindow(), music.GetSafeHwnd());
    // A given owner is used as it is.
    client.Play("b.mp3", FALSE, TRUE, reinterpret_cast<HWND>(ULONG_PTR(77)));
    ASSERT_EQ(music.received.size(), 2u);
    EXPECT_EQ(music.received[1].second, Expected(77, "b.mp3"));
    music.DestroyWindow();
    // The earlier lookup succeeded, so this shows that the handle of a destroyed window is not
    // handed out again.
    EXPECT_EQ(client.FindMusicWindow(), nullptr);
}

TEST(KQMusicClient, WithoutAMusicWindowTheBuiltInComponentPlays)
{
    CSoundScene scene;
    CKQMusicClient client;
    std::string path = scene.dir.Write("v.wav", WaveOfMs(200));
    EXPECT_TRUE(client.Play(path.c_str(), FALSE, TRUE, nullptr));
    // The path without a window still reports failure, here for a file that was never written.
    EXPECT_FALSE(client.Play(scene.dir.File("none.wav").c_str(), FALSE, TRUE, nullptr));
}

TEST(KQMusicClient, MalformedCommandsAreRefused)
{
    CSoundScene scene;
    CLogCapture log;
    std::string path = scene.dir.Write("v.wav", WaveOfMs(200));
    KQMusicCommand payload;
    COPYDATASTRUCT data{};
    ASSERT_TRUE(CKQMusicClient::BuildMusicCommand(nullptr, path.c_str(), 0, &payload, &data));
    EXPECT_TRUE(HandleMusicCommand(&data));
    // Each bad command starts from a copy of the accepted one, so a refusal comes from the fields
    // changed just before it.
    COPYDATASTRUCT bad = data;
    bad.cbData = sizeof(KQMusicCommand) + 1;
    EXPECT_FALSE(HandleMusicCommand(&bad));
    bad = data;
    // One byte short of the owner field.
    bad.cbData = 3;
    EXPECT_FALSE(HandleMusicCommand(&bad));
    bad = data;
    bad.cbData = DWORD(4 + path.size());  // the zero left out
    EXPECT_FALSE(HandleMusicCommand(&bad));
    bad = data;
    // The text bit is 0 and the size is 4, which agree with each other; the code 8 is none of the
    // values 0, 1, 16 and 17 that PlayCode gave above.
    bad.dwData = ULONG_PTR(8 << 16);
    bad.cbData = 4;
    EXPECT_FALSE(HandleMusicCommand(&bad));
    EXPECT_FALSE(HandleMusicCommand(nullptr));
    EXPECT_TRUE(log.Contains("【HandleMusicCommand】"));
}

}  // namespace
