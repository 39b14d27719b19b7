// The table's small messages at the local server: the table's text at sitting down, each moved
// score at a hand's end, the three-tile swap after the deal, a player's field and a sound
// object's record passed on to the others, and the declared states for a client that comes back.

#include "server/TableProtocol.h"
#include "tests/server/RobotTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace table_ids;

namespace {

std::vector<const ServerMessage*> AllOf(const CRobotClient& robot, DWORD id)
{
    std::vector<const ServerMessage*> found;
    for (const FramePtr& frame : robot.Received()) {
        if (frame->m_dwId == id)
            found.push_back(frame.get());
    }
    return found;
}

std::vector<DWORD> Words(const ServerMessage* frame)
{
    CBodyReader body(frame);
    std::vector<DWORD> words;
    for (DWORD offset = 0; offset + 4 <= body.Length(); offset += 4)
        words.push_back(body.U32Or(offset));
    return words;
}

} // namespace

// The table's text comes once with the set-up; after each hand every player whose score moved
// gets its new total announced to everyone, right after the hand's result.
TEST_F(RobotTableTest, TableTextAtSittingDownAndMovedScoresAfterEachHand)
{
    TableOptions options;
    options.seed = 21;
    options.handLimit = 3;
    options.countdownSeconds = 20;
    StartServer(options);
    CRobotClient& robot = AddRobot("小明", 0);
    ASSERT_TRUE(PumpUntil([&] { return server->Table().IsFinished() && robot.Hands().size() == 3; }));

    const auto texts = AllOf(robot, kTextUpdate);
    ASSERT_EQ(texts.size(), 1u);
    CBodyReader text(texts[0]);
    EXPECT_EQ(text.U32Or(0), 1u);
    EXPECT_EQ(std::string(text.Text(4, kTextUpdateField).GetString()), "本地牌桌：136张牌，每步20秒");

    // Walk the frames: the notices that follow the k-th result belong to hand k.
    const auto& history = server->Table().History();
    int totals[4] = {};
    int hand = -1;
    size_t notices = 0;
    std::vector<std::pair<std::string, LONG>> expected, seen;
    for (const FramePtr& frame : robot.Received()) {
        if (frame->m_dwId == kNewHand) {
            EXPECT_EQ(seen, expected) << "hand " << hand;
            ++hand;
            ASSERT_LT(size_t(hand), history.size());
            expected.clear();
            seen.clear();
            for (int seat = 0; seat < 4; ++seat) {
                totals[seat] += history[size_t(hand)].scores[seat];
                if (history[size_t(hand)].scores[seat] != 0)
                    expected.emplace_back(server->Table().SeatName(seat), totals[seat]);
            }
        } else if (frame->m_dwId == kScoreNotice) {
            ASSERT_GE(hand, 0) << "a score notice before any result";
            CBodyReader body(frame.get());
            EXPECT_EQ(body.Length(), 24u);
            seen.emplace_back(body.Text(0, 20).GetString(), LONG(body.U32Or(20)));
            ++notices;
        }
    }
    EXPECT_EQ(seen, expected) << "hand " << hand;
    EXPECT_GT(notices, 0u) << "the seed should give at least one hand with a winner";
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_EQ(totals[seat], server->Table().Total(seat));
}

// With the swap, each chair's three least useful tiles go to the next chair: each seat gets one
// 0xB060 per hand whose leaving codes are the arriving codes of the next seat's, and every
// robot's model, which applies them, agrees with the table at each hand's end.
TEST_F(RobotTableTest, SwapPassesThreeTilesToTheNextChairAndEveryModelAgrees)
{
    TableOptions options;
    options.seed = 77;
    options.humansToStart = 4;
    options.handLimit = 3;
    options.swap = true;
    options.flowers = true;
    StartServer(options);
    for (int seat = 0; seat < 4; ++seat)
        AddRobot("换" + std::to_string(seat), seat);
    ASSERT_TRUE(PumpUntil([&] {
        return std::all_of(robots.begin(), robots.end(), [](const auto& r) { return r->Hands().size() == 3; });
    }));
    std::vector<DWORD> swaps[4];
    for (int seat = 0; seat < 4; ++seat) {
        const CRobotClient& robot = *robots[size_t(seat)];
        EXPECT_TRUE(robot.Failures().empty()) << robot.Failures().front();
        const auto frames = AllOf(robot, kHandCodes);
        ASSERT_EQ(frames.size(), 3u) << "seat " << seat;
        for (const ServerMessage* frame : frames) {
            const std::vector<DWORD> words = Words(frame);
            ASSERT_EQ(words.size(), 7u);
            EXPECT_EQ(words[0], 3u);
            swaps[seat].insert(swaps[seat].end(), words.begin() + 1, words.end());
        }
        for (size_t hand = 0; hand < 3; ++hand) {
            EXPECT_TRUE(robot.Hands()[hand].complete);
            EXPECT_EQ(robot.Hands()[hand].table, server->Table().History()[hand].table)
                << "hand " << hand << " seat " << seat;
        }
    }
    // Each chair passes to the chair that plays after it, as the order message told the robots.
    for (int seat = 0; seat < 4; ++seat) {
        const int next = robots[size_t(seat)]->Model().GetNextChair(seat);
        ASSERT_EQ(next, (seat + 3) % 4);
        for (size_t hand = 0; hand < 3; ++hand) {
            const DWORD* given = &swaps[seat][hand * 6];
            const DWORD* taken = &swaps[next][hand * 6 + 3];
            EXPECT_TRUE(std::equal(given, given + 3, taken)) << "seat " << seat << " hand " << hand;
            for (int i = 0; i < 3; ++i)
                EXPECT_LT(TileSuitOf(given[i]), 5) << "a flower or season was passed on";
        }
    }
    // Without the option nothing is swapped (the other tests' tables).
}

// A player's field goes to every seat with the sender's chair; a field for another chair is not
// passed on; a sound object's record goes to the other seats (and their watchers) unchanged, up
// to its bound; a field request too short for its three words closes the connection.
TEST_F(RobotTableTest, FieldAndSoundRecordsArePassedOnToTheOtherSeats)
{
    TableOptions options;
    options.humansToStart = 3;  // never all seated: no hand starts
    StartServer(options);
    CRobotClient& a = AddRobot("a", 0);
    CRobotClient& b = AddRobot("b", 1);
    CRobotClient& watcher = AddRobot("w", 4 + 1);
    ASSERT_TRUE(PumpUntil([&] { return a.IsLoggedIn() && b.IsLoggedIn() && watcher.IsLoggedIn(); }));
    const std::string record = "voice-record\x01\x02";
    struct Case {
        const char* what;
        FramePtr request;
        std::vector<DWORD> atA, atB;  // bodies of 0xB022 seen by a and b (and b's watcher)
        bool soundAtB;
    };
    Case cases[] = {
        {"own field", BuildPlayerField(0, kPlayerFieldKind, 77), {0, 3, 77}, {0, 3, 77}, false},
        {"other kind", BuildPlayerField(0, 5, 9), {0, 5, 9}, {0, 5, 9}, false},
        {"another chair", BuildPlayerField(2, kPlayerFieldKind, 8), {}, {}, false},
        {"sound", MakeFrame(kSoundRelay, record.data(), DWORD(record.size())), {}, {}, true},
        {"sound too long", AllocFrame(kSoundRelay, kSoundRelayBody + 1), {}, {}, false},
    };
    DWORD marker = 1000;
    // b's own field behind each request: once every robot has it, what a's request caused came.
    auto hasMarker = [&](const CRobotClient& robot) {
        const auto& frames = robot.Received();
        return std::any_of(frames.begin(), frames.end(), [&](const FramePtr& f) {
            return f->m_dwId == kPlayerField && Words(f.get()) == std::vector<DWORD>{1, 3, marker};
        });
    };
    for (Case& c : cases) {
        const size_t before[3] = {a.Received().size(), b.Received().size(), watcher.Received().size()};
        a.SendFrame(*c.request);
        ++marker;
        b.SendFrame(*BuildPlayerField(1, kPlayerFieldKind, marker));
        ASSERT_TRUE(PumpUntil([&] { return hasMarker(a) && hasMarker(b) && hasMarker(watcher); })) << c.what;
        auto fresh = [&](const CRobotClient& robot, size_t from, DWORD id) {
            std::vector<std::vector<DWORD>> bodies;
            for (size_t i = from; i < robot.Received().size(); ++i) {
                const ServerMessage* frame = robot.Received()[i].get();
                if (frame->m_dwId == id && !(id == kPlayerField && CBodyReader(frame).U32Or(0) == 1))
                    bodies.push_back(Words(frame));
            }
            return bodies;
        };
        const auto fieldsA = fresh(a, before[0], kPlayerField);
        const auto fieldsB = fresh(b, before[1], kPlayerField);
        const auto fieldsW = fresh(watcher, before[2], kPlayerField);
        EXPECT_EQ(fieldsA.empty() ? std::vector<DWORD>{} : fieldsA.front(), c.atA) << c.what;
        EXPECT_EQ(fieldsB.empty() ? std::vector<DWORD>{} : fieldsB.front(), c.atB) << c.what;
        EXPECT_EQ(fieldsW, fieldsB) << c.what;
        const auto soundA = fresh(a, before[0], kSoundRelay);
        const auto soundB = fresh(b, before[1], kSoundRelay);
        EXPECT_TRUE(soundA.empty()) << c.what << ": the sender hears itself";
        ASSERT_EQ(soundB.size(), c.soundAtB ? 1u : 0u) << c.what;
        EXPECT_EQ(fresh(watcher, before[2], kSoundRelay).size(), soundB.size()) << c.what;
        if (c.soundAtB) {
            auto it = std::find_if(b.Received().begin() + long(before[1]), b.Received().end(),
                                   [](const FramePtr& f) { return f->m_dwId == kSoundRelay; });
            const ServerMessage& got = **it;
            ASSERT_EQ(got.m_dwLength, record.size());
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(got.Body()), got.m_dwLength), record);
        }
    }
    EXPECT_FALSE(a.IsClosed());
    a.SendFrame(*AllocFrame(kPlayerField, 8));
    ASSERT_TRUE(PumpUntil([&] { return a.IsClosed(); }));
    EXPECT_FALSE(b.IsClosed());
}

TEST(TableProtocol, SmallMessageBodiesAreBoundedByTheirFields)
{
    const std::string longText(3000, 'x');
    FramePtr text = BuildTextUpdate(7, longText);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->m_dwLength, 4 + kTextUpdateField);
    EXPECT_EQ(text->Body()[4 + kTextUpdateField - 1], 0);
    EXPECT_EQ(BuildTextUpdate(7, "ab")->m_dwLength, 4u + 3u);

    FramePtr notice = BuildScoreNotice("a-name-longer-than-twenty-bytes", -12);
    EXPECT_EQ(notice->m_dwLength, 24u);
    EXPECT_EQ(notice->Body()[19], 0);
    EXPECT_EQ(LONG(CBodyReader(notice.get()).U32Or(20)), -12);

    const TileCode codes[15] = {};
    EXPECT_EQ(BuildHandCodes(codes, codes, 0), nullptr);
    EXPECT_EQ(BuildHandCodes(codes, codes, 15), nullptr);
    EXPECT_EQ(BuildHandCodes(codes, codes, 14)->m_dwLength, 4u + 14 * 8);
    EXPECT_EQ(Words(BuildDeclaredState(2, true).get()), (std::vector<DWORD>{2, 0, 1}));
}
