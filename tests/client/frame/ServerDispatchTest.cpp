// The routing of game-server messages: the unscrambler against the server's transform, the route
// table, and what the frame does with known, unknown, short and scrambled messages.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/frame/ServerDispatch.h"
#include "platform/net/ServerMessage.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <vector>

namespace {

// The key bytes of an id, in the order the transform uses them.
std::vector<BYTE> KeyOf(DWORD id)
{
    // XOR with the constant comes before the split. 0xB016 becomes 0x5A3C2E01 and gives the key 3C
    // 2E 01 5A. 0xB011 and 0xB012 differ from it in the low byte alone, so only the third key byte
    // changes between the three, to 06 and 05.
    const DWORD k = id ^ 0x5A3C9E17;
    return {BYTE(k >> 16), BYTE(k >> 8), BYTE(k), BYTE(k >> 24)};
}

// The server's side, written from the transform's definition, not from the client's inverse.
void Scramble(BYTE* body, DWORD id, int length)
{
    const std::vector<BYTE> key = KeyOf(id);
    for (int i = 0; i < length; ++i) {
        const unsigned p = body[i], s = unsigned(i % 8);
        // The two key bytes are neighbours and wrap around: at j = 3 the second one is key[0].
        const int j = i % 4, j2 = (j + 1) % 4;
        const unsigned first = ((p ^ key[j]) << s) & 0xFF;
        const unsigned second = s == 0 ? 0 : (p ^ key[j2]) >> (8 - s);
        // The two parts fill separate bits, so the addition never carries. Example for 0xB016 with
        // i = 4 and p = 0x12: (0x12 ^ 0x3C) << 4 leaves 0xE0, (0x12 ^ 0x2E) >> 4 is 3, and the
        // body byte becomes 0xE3.
        body[i] = BYTE((first + second) & 0xFF);
    }
}

// A message record: header (with the extra word for a reply) and body.
class CMessage {
public:
    CMessage(DWORD id, std::vector<BYTE> body)
    {
        // The header size depends on the id, so it has to be asked for before the buffer is sized.
        const DWORD header = ServerMessage::HeaderSizeOf(id);
        // Rounded up to whole words plus one spare zero word: 33 bytes give (33 + 3) / 4 + 1 = 10
        // words. DWORD storage also keeps the record aligned for the cast in Record().
        m_words.assign((header + body.size() + 3) / 4 + 1, 0);
        Record().m_dwId = id;
        Record().m_dwLength = DWORD(body.size());
        // An empty vector may hand out a null pointer, which memcpy must not get even for zero
        // bytes.
        if (!body.empty())
            std::memcpy(Record().Body(), body.data(), body.size());
    }
    ServerMessage& Record() { return *reinterpret_cast<ServerMessage*>(m_words.data()); }
    std::vector<BYTE> Body()
    {
        // A copy of the body as it stands now, so after a dispatch it shows what was changed in
        // place.
        return std::vector<BYTE>(Record().Body(), Record().Body() + Record().m_dwLength);
    }

private:
    std::vector<DWORD> m_words;
};

const DWORD kScrambledIds[] = {0xB011, 0xB012, 0xB016};

TEST(PayloadUnscramble, UndoesTheServersTransformForEveryLengthUpTo40)
{
    // The fixed seed repeats the same bytes in each run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (DWORD id : kScrambledIds) {
        for (int length = 0; length <= 40; ++length) {
            // One byte more than the length goes into both buffers. It must come back unchanged,
            // so writing past the length fails the comparison too, and length 0 still has a valid
            // pointer.
            std::vector<BYTE> plain(size_t(length) + 1);
            for (BYTE& b : plain)
                b = BYTE(random());
            std::vector<BYTE> data = plain;
            Scramble(data.data(), id, length);
            UnscramblePayload(data.data(), id, length);
            EXPECT_EQ(data, plain) << std::hex << id << " length " << std::dec << length;
        }
    }
}

TEST(PayloadUnscramble, WholeBytesAtEveryEighthAndSwappedNibblesAtTheFourth)
{
    const DWORD id = 0xB016;
    const std::vector<BYTE> key = KeyOf(id);
    std::vector<BYTE> data(24);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = BYTE(0x11 * (i % 15) + 3);
    const std::vector<BYTE> scrambled = data;
    UnscramblePayload(data.data(), id, int(data.size()));
    for (size_t i : {0u, 8u, 16u})
        EXPECT_EQ(data[i], BYTE(scrambled[i] ^ key[0])) << i;
    // At shift 4 the halves change places and each meets its own key byte. For i = 4 the scrambled
    // byte is 0x47: the low half is 4 ^ 0xC = 8, the high half is 7 ^ 2 = 5, and the plain byte is
    // 0x58.
    for (size_t i : {4u, 12u, 20u}) {
        EXPECT_EQ(data[i] & 0x0F, ((scrambled[i] >> 4) ^ key[0]) & 0x0F) << i;
        EXPECT_EQ(data[i] >> 4, (scrambled[i] ^ (key[1] >> 4)) & 0x0F) << i;
    }
    // The key comes from the id: the same bytes give other plain bytes under another id.
    std::vector<BYTE> other = scrambled;
    UnscramblePayload(other.data(), 0xB011, int(other.size()));
    EXPECT_NE(other, data);
    // Nothing happens below one byte.
    BYTE one = 0x5A;
    UnscramblePayload(&one, id, 0);
    UnscramblePayload(&one, id, -3);
    EXPECT_EQ(one, 0x5A);
}

TEST(ServerRoutes, EachIdHasExactlyOneRouteAndOnlyTheThreeArriveScrambled)
{
    int count = 0;
    const ServerRoute* routes = ServerRoutes(&count);
    ASSERT_GT(count, 60);
    std::set<DWORD> scrambled;
    for (int i = 0; i < count; ++i) {
        // Strictly rising ids rule out duplicates and keep the table in order for a search by
        // halves.
        if (i > 0) {
            EXPECT_LT(routes[i - 1].id, routes[i].id) << std::hex << routes[i].id;
        }
        // The address is compared, not the contents: the lookup must return the table's own entry.
        EXPECT_EQ(FindServerRoute(routes[i].id), &routes[i]);
        EXPECT_EQ(routes[i].handler != nullptr, routes[i].kind == ServerRouteKind::Handled) << std::hex << routes[i].id;
        if (routes[i].scrambled) {
            scrambled.insert(routes[i].id);
        }
    }
    EXPECT_EQ(scrambled, (std::set<DWORD>{0xB011, 0xB012, 0xB016}));
    // Platform ids never reach the table; others are not the table's at all.
    for (DWORD id : {0x0u, 0x225u, 0x234u, 0xB003u, 0xB0FFu, 0x8000B002u, 0xFFFFFFFFu})
        EXPECT_EQ(FindServerRoute(id), nullptr) << std::hex << id;
    // These ids do have an entry, unlike the ones above, and it says that the message is expected
    // but not acted on.
    for (DWORD id : {0xB030u, 0xB063u, 0x8000B01Eu, 0x8000B031u, 0x8000B061u, 0x8000B088u, 0x8000B090u})
        EXPECT_EQ(FindServerRoute(id)->kind, ServerRouteKind::Ignored) << std::hex << id;
}

class ServerDispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // theApp is shared by all tests in the program, so the switch is reset before and after
        // each one. A test that leaves unscrambling on would otherwise change the next one's
        // bodies.
        theApp.m_bIsEncode = FALSE;
        theApp.SetQuitState(0, 1);
    }
    void TearDown() override
    {
        theApp.m_bIsEncode = FALSE;
        theApp.SetQuitState(0, 1);
    }
    DispatchOutcome Send(CMessage& message)
    {
        // Any value but zero will do: the check after the dispatch then proves that the counter
        // was reset, for unknown and too short messages as well.
        frame.m_nSilentSeconds = 5;
        DispatchOutcome outcome = frame.DispatchServerMessage(message.Record());
        EXPECT_EQ(frame.m_nSilentSeconds, 0);  // whatever came, the server is alive
        return outcome;
    }
    static std::vector<BYTE> TableState(DWORD scrambling, size_t size = 192)
    {
        std::vector<BYTE> body(size);
        // Word 47 starts at byte 47 * 4 = 188 and ends at 192. A shorter body cannot hold it, so
        // the scrambling argument is then ignored.
        if (size >= 192)
            std::memcpy(&body[188], &scrambling, 4);
        return body;
    }
    CMainFrame frame;
};

TEST_F(ServerDispatchTest, OutcomesByIdAndLength)
{
    // Pairs such as 191 and 192, 7 and 8, or 15 and 16 stand on both sides of an id's least
    // length.
    const struct {
        DWORD id;
        size_t length;
        DispatchOutcome outcome;
    } cases[] = {
        {0xB003, 10, DispatchOutcome::Unknown},   {0x234, 0, DispatchOutcome::Unknown},
        {0xB030, 0, DispatchOutcome::Ignored},    {0x8000B090, 4, DispatchOutcome::Ignored},
        {0xB002, 191, DispatchOutcome::TooShort}, {0xB002, 192, DispatchOutcome::Handled},
        {0xB009, 8, DispatchOutcome::Handled},    {0xB009, 7, DispatchOutcome::TooShort},
        {0xB017, 12, DispatchOutcome::Handled},   {0xB016, 15, DispatchOutcome::TooShort},
        {0x8000B01C, 15, DispatchOutcome::TooShort}, {0x8000B01C, 16, DispatchOutcome::Handled},
    };
    for (const auto& c : cases) {
        CMessage message(c.id, std::vector<BYTE>(c.length));
        EXPECT_EQ(Send(message), c.outcome) << std::hex << c.id << std::dec << " " << c.length;
    }
}

TEST_F(ServerDispatchTest, TableStateWord47SwitchesUnscramblingOfTheThreeIds)
{
    CMessage on(0xB002, TableState(1));
    ASSERT_EQ(Send(on), DispatchOutcome::Handled);
    EXPECT_TRUE(theApp.m_bIsEncode);
    std::vector<BYTE> plain(20);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = BYTE(0x11 * (i + 1));
    for (DWORD id : kScrambledIds) {
        std::vector<BYTE> body = plain;
        Scramble(body.data(), id, int(body.size()));
        CMessage message(id, body);
        // The frame unscrambles inside the record it is given, which is why the message's own body
        // is compared afterwards.
        Send(message);
        EXPECT_EQ(message.Body(), plain) << std::hex << id;
    }
    // Other ids are never touched.
    CMessage draw(0xB017, plain);
    Send(draw);
    EXPECT_EQ(draw.Body(), plain);
    // A short table state changes nothing; word 47 = 0 turns it off.
    CMessage shortState(0xB002, TableState(0, 100));
    EXPECT_EQ(Send(shortState), DispatchOutcome::TooShort);
    EXPECT_TRUE(theApp.m_bIsEncode);
    CMessage off(0xB002, TableState(0));
    Send(off);
    EXPECT_FALSE(theApp.m_bIsEncode);
    std::vector<BYTE> body = plain;
    Scramble(body.data(), 0xB016, int(body.size()));
    CMessage discard(0xB016, body);
    Send(discard);
    EXPECT_EQ(discard.Body(), body);  // applied as it came
}

class SetUpDispatchTest : public ServerDispatchTest {};

TEST_F(SetUpDispatchTest, MessagesBeforeTheBaseInformationAreDroppedWithALogLine)
{
    for (DWORD id : {0xB015u, 0xB016u, 0xB017u, 0xB019u, 0xB01Bu, 0xB005u, 0xB014u}) {
        // A new capture for each id, so that a line logged for an earlier one cannot satisfy this
        // check.
        CLogCapture log;
        CMessage message(id, std::vector<BYTE>(32));
        // Dropping happens inside the handler: the route was found and the length sufficed, so the
        // outcome is still Handled.
        EXPECT_EQ(Send(message), DispatchOutcome::Handled) << std::hex << id;
        char line[80];
        std::snprintf(line, sizeof line, "0x%08X before the base information", unsigned(id));
        EXPECT_TRUE(log.Contains(line)) << line;
    }
    EXPECT_EQ(frame.m_pGame, nullptr);
}

}  // namespace
