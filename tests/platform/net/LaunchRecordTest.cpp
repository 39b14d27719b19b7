/*
 * Checks how the launch record is filled, either from a 14- or 15-entry argument vector or from a
 * named shared block whose name is the second of two arguments. The fixture zeroes the
 * process-wide record before a test starts, and a test can instead plant a byte pattern to show
 * that a refused load wrote nothing. Args builds the vector, while CSharedBlock publishes a record
 * for the loader to open by name.
 */
#include "platform/net/LaunchRecord.h"

#include "host/kernel/cmdline.h"
#include "host/kernel/kobject.h"
#include "host/kernel/sharedmem.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Entry 0 is the program name and the rest must keep this order, with text B before the login
// number and text A after it. Without the flag there are 14 entries and the stored option is 0;
// with it the 15th entry is the option.
std::vector<std::string> Args(const char* seat, const char* user, bool fifteen)
{
    std::vector<std::string> args = {"torva", seat, user, "room 3", "textB", "77", "textA", "10.0.0.5", "6001",
                                     "ninth", "chat.example.org", "6002", "chat12", "1313"};
    if (fifteen)
        args.push_back("4242");
    return args;
}

class LaunchRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TheLaunchRecord() = LaunchRecord{};
        // Filling raw bytes also sets any padding, so the record can be compared as one block of
        // memory.
        std::memset(&m_sentinel, 0x5A, sizeof(m_sentinel));
    }
    // A record that must survive a failed load untouched.
    void PlantSentinel() { TheLaunchRecord() = m_sentinel; }
    // Compares the whole struct, so a load that stores even one field before failing is caught.
    bool Untouched() const { return std::memcmp(&TheLaunchRecord(), &m_sentinel, sizeof(LaunchRecord)) == 0; }

    LaunchRecord m_sentinel;
};

// A named block as the room process would leave it.
class CSharedBlock {
public:
    // A size below the record's makes a short block that holds only that many leading bytes. The
    // name depends on the process id alone, so two blocks alive at once in this process would
    // share it.
    CSharedBlock(const LaunchRecord& record, DWORD size = sizeof(LaunchRecord))
        : m_name("TorvaLaunch." + std::to_string(getpid()))
    {
        // INVALID_HANDLE_VALUE asks for memory that no file backs. The handle stays open until the
        // destructor, which keeps the name available to the loader.
        m_handle = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, m_name.c_str());
        void* view = MapViewOfFile(m_handle, FILE_MAP_WRITE, 0, 0, 0);
        std::memcpy(view, &record, size < sizeof(record) ? size : sizeof(record));
        UnmapViewOfFile(view);
    }
    ~CSharedBlock() { CloseHandle(m_handle); }
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    HANDLE m_handle = nullptr;
};

} // namespace

TEST_F(LaunchRecordTest, FieldsFromTheCommandLine)
{
    ASSERT_EQ(LoadLaunchRecordFrom(Args("1", "player", true)), 1);
    const LaunchRecord& r = TheLaunchRecord();
    // The argument counts from 1 and the stored seat from 0, so "1" becomes 0.
    EXPECT_EQ(r.m_nSeat, 0);
    EXPECT_STREQ(r.m_szUserName, "player");
    EXPECT_STREQ(r.m_szRoomText, "room 3");
    EXPECT_STREQ(r.m_szLoginTextB, "textB");
    EXPECT_EQ(r.m_wLoginNumber, 77);
    EXPECT_STREQ(r.m_szLoginTextA, "textA");
    EXPECT_STREQ(r.m_szServerAddr, "10.0.0.5");
    EXPECT_EQ(r.m_wServerPort, 6001);
    EXPECT_STREQ(r.m_szExtraText, "ninth");
    EXPECT_STREQ(r.m_szChatServer, "chat.example.org");
    EXPECT_EQ(r.m_wChatPort, 6002);
    EXPECT_STREQ(r.m_szChatText, "chat12");
    EXPECT_EQ(r.m_dwNumber, 1313u);
    EXPECT_EQ(r.m_dwOption, 4242u);

    // Offsets as the outside world sees the bytes.
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&r);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 424), "chat.example.org");
    DWORD option = 0;
    // Copying the four bytes reads the option without assuming alignment, and pins its offset at
    // 488.
    std::memcpy(&option, bytes + 488, 4);
    EXPECT_EQ(option, 4242u);
}

TEST_F(LaunchRecordTest, SeatsNamesAndFieldCounts)
{
    // For a result of 0 the last three columns are unused. The name field holds 19 bytes and a
    // terminator: 25 letters are cut to 19, and nine two-byte characters take 18, leaving one byte
    // that cannot hold the tenth.
    struct Case {
        const char* seat;
        const char* user;
        bool fifteen;
        int result;
        LONG storedSeat;
        const char* storedUser;
        DWORD option;
    } cases[] = {
        {"1", "a", false, 1, 0, "a", 0},
        {"5", "a", true, 1, 4, "a", 4242},  // spectator of chair 0
        {"8", "a", true, 1, 7, "a", 4242},
        {"3", "abcdefghijklmnopqrstuvwxy", true, 1, 2, "abcdefghijklmnopqrs", 4242},
        {"2", "一二三四五六七八九十", false, 1, 1, "一二三四五六七八九", 0},  // never half a character
        {"0", "a", true, 0, 0, nullptr, 0},
        {"9", "a", true, 0, 0, nullptr, 0},
        {"x", "a", true, 0, 0, nullptr, 0},
        {"-2147483648", "a", true, 0, 0, nullptr, 0},
    };
    for (const auto& c : cases) {
        // Planted again for each case, because a successful load overwrites the record.
        PlantSentinel();
        EXPECT_EQ(LoadLaunchRecordFrom(Args(c.seat, c.user, c.fifteen)), c.result) << c.seat;
        if (c.result == 0) {
            EXPECT_TRUE(Untouched()) << c.seat;
            continue;
        }
        EXPECT_EQ(TheLaunchRecord().m_nSeat, c.storedSeat) << c.seat;
        EXPECT_STREQ(TheLaunchRecord().m_szUserName, c.storedUser);
        EXPECT_EQ(TheLaunchRecord().m_dwOption, c.option);
    }
}

TEST_F(LaunchRecordTest, BadCountsAndPortsLeaveTheRecordUntouched)
{
    CLogCapture log;
    // 13 and 16 lie just outside the accepted 14 and 15. A count of 2 is left out because it
    // selects the shared block.
    for (size_t count : {0u, 1u, 3u, 13u, 16u}) {
        PlantSentinel();
        std::vector<std::string> args = Args("1", "a", true);
        args.resize(count, "1");
        EXPECT_EQ(LoadLaunchRecordFrom(args), 0) << count;
        EXPECT_TRUE(Untouched()) << count;
    }
    PlantSentinel();
    std::vector<std::string> args = Args("1", "a", true);
    // Entry 8 is the server port. 70000 does not fit 16 bits and would wrap to 4464, so it has to
    // be refused, not stored.
    args[8] = "70000";
    EXPECT_EQ(LoadLaunchRecordFrom(args), 0);
    EXPECT_TRUE(Untouched());
    EXPECT_TRUE(log.Contains("server port 70000"));
}

TEST_F(LaunchRecordTest, FromANamedSharedBlock)
{
    LaunchRecord given{};
    given.m_nSeat = 6;  // 1-based, as the room process writes it
    std::memset(given.m_szUserName, 'u', sizeof(given.m_szUserName));  // no terminator
    std::strcpy(given.m_szServerAddr, "192.168.1.9");
    given.m_wServerPort = 7000;
    given.m_dwOption = 3;
    std::memcpy(given.m_tail, "TAIL", 4);
    std::memset(given.m_szChatText, 0xB0, sizeof(given.m_szChatText));  // double-byte run filling the field
    CSharedBlock block(given);

    ASSERT_EQ(LoadLaunchRecordFrom({"torva", block.Name()}), 1);
    const LaunchRecord& r = TheLaunchRecord();
    EXPECT_EQ(r.m_nSeat, 5);
    // The block's name has no terminator, so the load must end it itself within the 20 bytes.
    EXPECT_EQ(std::string(r.m_szUserName), std::string(19, 'u'));
    EXPECT_STREQ(r.m_szServerAddr, "192.168.1.9");
    EXPECT_EQ(r.m_wServerPort, 7000);
    EXPECT_EQ(r.m_dwOption, 3u);
    EXPECT_EQ(std::memcmp(r.m_tail, "TAIL", 4), 0);
    EXPECT_EQ(std::string(r.m_szChatText).size(), 14u);  // 7 whole characters

    // The process's own argument vector names the block the same way; the variant keeps the seat.
    SetCommandLineArgs({"torva", block.Name()});
    // This variant stores the 6 as given, where the load above stored 5.
    ASSERT_EQ(LoadLaunchRecordOneBased(), 1);
    EXPECT_EQ(TheLaunchRecord().m_nSeat, 6);
}

TEST_F(LaunchRecordTest, MissingShortOrBadBlocksFail)
{
    CLogCapture log;
    EXPECT_EQ(LoadLaunchRecordFrom({"torva", "NoSuchBlock." + std::to_string(getpid())}), 0);
    const LaunchRecord zero{};
    // Holds because SetUp zeroed the record and no pattern was planted.
    EXPECT_EQ(std::memcmp(&TheLaunchRecord(), &zero, sizeof(LaunchRecord)), 0);  // still zero-filled
    EXPECT_TRUE(log.Contains("cannot be opened"));

    LaunchRecord given{};
    given.m_nSeat = 1;
    {
        // 400 bytes end before the option at offset 488, so a full record cannot be mapped. The
        // inner scope closes this block before the next one takes the same name.
        CSharedBlock shortBlock(given, 400);
        EXPECT_EQ(LoadLaunchRecordFrom({"torva", shortBlock.Name()}), 0);
        EXPECT_TRUE(log.Contains("cannot be mapped"));
    }
    given.m_nSeat = 0;  // 0 given means seat -1
    CSharedBlock badSeat(given);
    PlantSentinel();
    EXPECT_EQ(LoadLaunchRecordFrom({"torva", badSeat.Name()}), 0);
    EXPECT_TRUE(Untouched());
}
