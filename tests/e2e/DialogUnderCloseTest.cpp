// The table closes while a dialog or a box that one of its buttons opened is still up: the game's
// end, the server's close and a lost connection each come under it. The client ends cleanly every
// time (a sanitizer report or a crash ends it with a code of its own).

#include "tests/e2e/E2eRun.h"

#include <fstream>
#include <set>
#include <sstream>

namespace {

constexpr int kOptionsButtonId = 175;   // 设置
constexpr uint32_t kDeal = 0xB012;

enum class Under { GameEnd, ServerClose, ConnectionLost };

struct DialogCase {
    const char* name;
    int button;              // 0: the server opens the exchange dialog
    bool refuseTrusteeship;  // the platform forbids trusteeship: the button's click gets a notice
    Under under;
};

// A frame of the server's, as its bytes on the wire: id, body length, the extra word of a reply.
std::vector<uint8_t> WireFrame(uint32_t id, uint32_t extra, const std::string& body = std::string())
{
    std::vector<uint8_t> bytes;
    auto word = [&](uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(value >> shift));
    };
    word(id);
    word(uint32_t(body.size()));
    if (id & 0x80000000u)
        word(extra);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// The top-level windows and the dialogs (listed under their owner).
std::set<std::string> TopLevelWindows(CE2eRun& run)
{
    std::set<std::string> handles;
    for (const WindowInfo& info : run.Windows())
        if (info.parent == "(nil)" || info.className == "#32770")
            handles.insert(info.handle);
    return handles;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class DialogUnderClose : public ::testing::TestWithParam<DialogCase> {};

TEST_P(DialogUnderClose, TheClientEndsCleanly)
{
    const DialogCase& c = GetParam();
    CE2eRun run(std::string("dialog-under-close-") + c.name);
    ASSERT_TRUE(run.StartServer({"--seed", "7", "--countdown", "60"}));
    ASSERT_TRUE(run.StartClient());
    CFrameProxy& proxy = run.Proxy();
    ASSERT_TRUE(run.ClickButton(kReadyButtonId, kStartBoundMs)) << TranscriptNote(run);
    if (c.refuseTrusteeship) {
        proxy.Note("the platform forbids trusteeship");
        proxy.InjectToClient(WireFrame(0x8000021C, 0));
    }
    // In the hand: the deal has come and the trusteeship button is offered.
    ASSERT_TRUE(proxy.WaitFor(
        [](const std::vector<FrameRecord>& frames) {
            for (const FrameRecord& f : frames)
                if (f.toClient && f.id == kDeal)
                    return true;
            return false;
        },
        kStartBoundMs))
        << TranscriptNote(run);
    WindowInfo trustee;
    ASSERT_TRUE(CE2eRun::WaitUntil([&] { return run.FindButton(kTrusteeButtonId, &trustee); }, kStepBoundMs))
        << TranscriptNote(run);

    const std::set<std::string> before = TopLevelWindows(run);
    if (c.button != 0) {
        ASSERT_TRUE(run.ClickButton(c.button)) << TranscriptNote(run);
    } else {
        // The 兑换 button has no rate of its own to offer: the server's exchange request (minimum
        // 20, rate 1000) opens the same dialog.
        proxy.Note("the server asks for an exchange");
        proxy.InjectToClient(WireFrame(0x23B, 0, std::string("\x14\0\0\0\xE8\x03\0\0", 8)));
    }
    ASSERT_TRUE(CE2eRun::WaitUntil(
        [&] {
            for (const std::string& handle : TopLevelWindows(run))
                if (before.count(handle) == 0)
                    return true;
            return false;
        },
        kStepBoundMs))
        << "the button opened nothing; " << TranscriptNote(run);
    EXPECT_TRUE(run.SaveScreen("dialog"));

    switch (c.under) {
    case Under::GameEnd:
        proxy.Note("the game ends");
        proxy.InjectToClient(WireFrame(0x80000219, 0));
        break;
    case Under::ServerClose:
        proxy.Note("the server closes the connection");
        proxy.InjectToClient(WireFrame(0xFFFFFFFF, 1, std::string("maintenance", 12)));
        run.Server().Stop();
        break;
    case Under::ConnectionLost:
        proxy.Note("the server is gone");
        run.Server().Kill();
        break;
    }
    // The table as the user finds it then: a notice of the end, or the client already gone.
    WindowInfo notice;
    const bool told = CE2eRun::WaitUntil(
        [&] {
            return !run.Client().Running() || run.FindButton(201, &notice) || run.FindButton(1, &notice) ||
                   run.FindButton(6, &notice);
        },
        kStepBoundMs);
    EXPECT_TRUE(told) << "nothing said the table closed; " << TranscriptNote(run);
    if (run.Client().Running())
        run.SaveScreen("told");
    // What the client says of it comes over the dialog (or after it, for a notice of its own that
    // holds the server's frames back): its notices are answered as a user would, then the table
    // is closed if it still stands.
    int code = -1;
    ASSERT_TRUE(run.CloseClient(&code)) << "the client did not end; " << TranscriptNote(run);
    EXPECT_EQ(code, 0) << TranscriptNote(run);
    EXPECT_EQ(ReadText(run.Folder() + "/client.txt").find("AddressSanitizer"), std::string::npos)
        << TranscriptNote(run);
}

std::vector<DialogCase> Cases()
{
    struct Opener {
        const char* name;
        int button;
        bool refuse;
    };
    const Opener openers[] = {{"Options", kOptionsButtonId, false},
                              {"ExchangeFromServer", 0, false},
                              {"TrusteeshipRefused", kTrusteeButtonId, true},
                              {"QuitQuestion", kCloseButtonId, false}};
    const std::pair<const char*, Under> unders[] = {{"GameEnd", Under::GameEnd},
                                                    {"ServerClose", Under::ServerClose},
                                                    {"ConnectionLost", Under::ConnectionLost}};
    static std::vector<std::string> names;
    std::vector<DialogCase> cases;
    names.reserve(std::size(openers) * std::size(unders));
    for (const Opener& opener : openers)
        for (const auto& under : unders) {
            names.push_back(std::string(opener.name) + "Under" + under.first);
            cases.push_back({names.back().c_str(), opener.button, opener.refuse, under.second});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Buttons, DialogUnderClose, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

} // namespace
