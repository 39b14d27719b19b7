// Damaged and interrupted packages: torn tails, the backup, failed writes, a crash at each step
// of Compact, damaged headers and the legacy version.

#include "odctrl/package/KQResPackage.h"

#include "tests/odctrl/package/PackageTestUtil.h"
#include "tests/odctrl/package/PackageWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

using fixture::Add;
using fixture::Load;
using fixture::LoadSecond;

namespace {

// Puts damaged, interrupted or legacy packages on disk, or makes a write fail half way, and checks
// what CKQResPackage makes of them. The results are looked at from two sides: through the
// package's own calls, and in the raw bytes of skin.pak as read by Bytes. CFileSizeLimit makes the
// system refuse writes, and CCrashingPackage stops at a chosen write step. The expected sizes rest
// on the layout: in version 257 the entries start at byte 145, each with a 276-byte header before
// its stored bytes.
class PackageRecovery : public ::testing::Test {
protected:
    std::string Path() const { return m_dir.File("skin.pak"); }
    std::string Bytes() const { return m_dir.Read("skin.pak"); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(m_dir.File(name)); }

    CTempDir m_dir;
};

// Lowers the largest file size this process may write, so writes past it fail (EFBIG).
class CFileSizeLimit {
public:
    // The signal is ignored before the limit drops, because SIGXFSZ would by default end the
    // process where a failed write is wanted. Only the soft limit is lowered; the hard one stays,
    // so the destructor can raise it again. The limit holds for the whole process, so the object
    // should live just around the calls meant to fail.
    explicit CFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{bytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~CFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Stops at the n-th time a write step is reached, as if the program died there.
class CCrashingPackage : public CKQResPackage {
public:
    CCrashingPackage(WriteStep step, int occurrence) : m_step(step), m_occurrence(occurrence) {}
    bool Crashed() const { return m_crashed; }

protected:
    BOOL OnWriteStep(WriteStep step) override
    {
        // m_seen goes up only for the chosen step. Once m_crashed is set it stays set, so later
        // steps of any kind are refused too, as a dead program would take none.
        if (step == m_step && ++m_seen == m_occurrence)
            m_crashed = true;
        return m_crashed ? FALSE : TRUE;
    }

private:
    WriteStep m_step;
    int m_occurrence;
    int m_seen = 0;
    bool m_crashed = false;
};

// The tests work out offsets from these sizes: 200 data bytes in the first entry, 150 and the 7 of
// hotspot in the second.
std::vector<fixture::Entry> TwoEntries()
{
    return {{.name = "first.bmp", .data = fixture::Noise(200, 3)},
            {.name = "second.cur", .data = fixture::Noise(150, 4), .second = "hotspot"}};
}

}  // namespace

TEST_F(PackageRecovery, TornLastEntryIsCutOnlyByWritableOpens)
{
    const std::string whole = fixture::Package(257, TwoEntries());
    // The first entry ends at 145 + 276 + 200 = 621. The cuts leave of the second entry one byte
    // of its header, all but one byte of it, the header alone, the data one byte short, and all
    // but the last byte of the whole entry.
    const size_t firstEnd = 145 + 276 + 200;
    const size_t cuts[] = {firstEnd + 1, firstEnd + 275, firstEnd + 276, firstEnd + 276 + 149, whole.size() - 1};
    for (size_t cut : cuts) {
        SCOPED_TRACE(cut);
        m_dir.Write("skin.pak", whole.substr(0, cut));
        {
            CKQResPackage package;
            ASSERT_TRUE(package.Open(Path().c_str(), FALSE));
            EXPECT_EQ(package.GetCount(), 1);
            EXPECT_EQ(Load(package, "second.cur"), "<none>");
        }
        // Opening with FALSE passes over the torn entry and keeps the file's length; the writable
        // open that follows cuts it to 621.
        EXPECT_EQ(Bytes().size(), cut);
        CKQResPackage package;
        ASSERT_TRUE(package.Open(Path().c_str(), TRUE));
        EXPECT_EQ(package.GetCount(), 1);
        EXPECT_EQ(Load(package, "first.bmp"), fixture::Noise(200, 3));
        EXPECT_EQ(Bytes().size(), firstEnd);
        // What is appended next is found again.
        ASSERT_TRUE(Add(package, "third", "three"));
        package.Close();
        ASSERT_TRUE(package.Open(Path().c_str(), FALSE));
        EXPECT_EQ(Load(package, "third"), "three");
    }
}

TEST_F(PackageRecovery, EntryWithoutStoredBytesEndsTheDirectory)
{
    auto entries = TwoEntries();
    // A stored size of 0 ends the directory, so second.cur behind it drops out as well, and the
    // writable open cuts the file back to the end of first.bmp. The write-in-progress value of 1
    // is read back and does not stop the open.
    entries.insert(entries.begin() + 1, {.name = "zero", .data = "", .storedSize = 0});
    m_dir.Write("skin.pak", fixture::Package(257, entries, "x", 1));
    CKQResPackage package;
    ASSERT_TRUE(package.Open(Path().c_str(), TRUE));
    EXPECT_EQ(package.GetWriteInProgress(), 1);
    EXPECT_EQ(package.GetCount(), 1);
    EXPECT_EQ(Bytes().size(), 145u + 276 + 200);
}

TEST_F(PackageRecovery, MissingPackageComesBackFromItsBackup)
{
    m_dir.Write("skin.pak.bak", fixture::Package(257, TwoEntries()));
    {
        CKQResPackage package;
        ASSERT_TRUE(package.Open(Path().c_str(), FALSE));
        // IsReadOnly does not echo the argument of Open: this 257 package opened with FALSE says
        // no, while a legacy one opened with TRUE says yes.
        EXPECT_FALSE(package.IsReadOnly());
        EXPECT_EQ(LoadSecond(package, "second.cur"), "hotspot");
    }
    EXPECT_FALSE(Exists("skin.pak.bak"));

    // With the package present its backup is left alone.
    m_dir.Write("skin.pak.bak", fixture::Package(257, {{.name = "stale", .data = "old"}}));
    CKQResPackage package;
    ASSERT_TRUE(package.Open(Path().c_str(), TRUE));
    EXPECT_EQ(package.GetCount(), 2);
    EXPECT_FALSE(package.Exists("stale"));
    EXPECT_TRUE(Exists("skin.pak.bak"));
}

TEST_F(PackageRecovery, ReadOnlyOpenOfNothingFailsAndAWritableOpenInitialises)
{
    CKQResPackage package;
    EXPECT_FALSE(package.Open(Path().c_str(), FALSE));
    EXPECT_FALSE(package.IsOpen());
    EXPECT_EQ(Bytes().size(), 0u);
    ASSERT_TRUE(package.Open(Path().c_str(), TRUE));
    EXPECT_EQ(Bytes().size(), 144u);
    EXPECT_FALSE(package.Open(nullptr, TRUE));
    EXPECT_FALSE(package.Open(std::string(300, 'p').c_str(), TRUE));
}

TEST_F(PackageRecovery, DamagedHeadersAreRefusedAndLeftAsTheyAre)
{
    const std::string good = fixture::Package(257, TwoEntries());
    auto withVersion = [&good](std::uint32_t version) {
        std::string bytes = good;
        // The version is stored at 132 with its low byte first: 258 becomes 2, 1, 0, 0.
        for (int i = 0; i < 4; ++i)
            bytes[132 + size_t(i)] = char(version >> (8 * i));
        return bytes;
    };
    // Versions 2 and 258 lie just past the two that open, 1 and 257. The cut at 100 ends inside
    // the first 136 bytes, the one at 140 inside the time stamp behind them.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"magic", "KQX" + good.substr(3)},
        {"magic not terminated", "KQSX" + good.substr(4)},
        {"version 2", withVersion(2)},
        {"version 258", withVersion(258)},
        {"shorter than 136 bytes", good.substr(0, 100)},
        {"time stamp cut", good.substr(0, 140)},
    };
    for (const auto& [label, bytes] : cases) {
        SCOPED_TRACE(label);
        m_dir.Write("skin.pak", bytes);
        for (BOOL writable : {FALSE, TRUE}) {
            CKQResPackage package;
            EXPECT_FALSE(package.Open(Path().c_str(), writable));
            EXPECT_FALSE(package.IsOpen());
            EXPECT_EQ(package.GetCount(), -1);
            EXPECT_TRUE(package.IsReadOnly());
        }
        // A writable open sets up a package where there is none, but must not do so over a damaged
        // one, or its contents would be lost.
        EXPECT_EQ(Bytes(), bytes);
    }
}

TEST_F(PackageRecovery, FailedWritesLeaveFileAndDirectoryAsTheyWere)
{
    CKQResPackage package;
    ASSERT_TRUE(package.Open(Path().c_str(), TRUE));
    ASSERT_TRUE(Add(package, "a.bmp", "original"));
    const std::string before = Bytes();
    {
        // 300 more bytes have room for the 276-byte entry header and 24 of the 5000 data bytes, so
        // the write fails part way into an entry and has to be undone. The second Add would
        // replace a.bmp, whose old data must survive.
        CFileSizeLimit limit(before.size() + 300);
        EXPECT_FALSE(Add(package, "big.bmp", fixture::Noise(5000, 5)));
        EXPECT_FALSE(Add(package, "a.bmp", fixture::Noise(5000, 6), 1));
    }
    {
        CFileSizeLimit limit(before.size() - 5);
        EXPECT_FALSE(package.SaveAs(m_dir.File("copy.pak").c_str()));
    }
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(package.GetCount(), 1);
    EXPECT_FALSE(package.Exists("big.bmp"));
    EXPECT_EQ(Load(package, "a.bmp"), "original");
    EXPECT_FALSE(Exists("copy.pak")) << "an incomplete copy is not left behind";
    EXPECT_STREQ(package.GetPath(), Path().c_str());
    ASSERT_TRUE(Add(package, "big.bmp", fixture::Noise(5000, 5)));
    package.Close();
    ASSERT_TRUE(package.Open(Path().c_str(), TRUE));
    EXPECT_EQ(package.GetCount(), 2);
}

TEST_F(PackageRecovery, CompactShrinksTheFile)
{
    CKQResPackage package;
    ASSERT_TRUE(package.Open(Path().c_str(), TRUE));
    ASSERT_TRUE(Add(package, "keep", "kept bytes"));
    EXPECT_TRUE(package.Compact()) << "nothing removed: nothing to do";
    ASSERT_TRUE(Add(package, "drop", fixture::Noise(1000, 7)));
    ASSERT_TRUE(Add(package, "last", fixture::Text(300), 0, TRUE, "2nd"));
    ASSERT_TRUE(package.RemoveFile("drop", 3));
    const size_t before = Bytes().size();
    ASSERT_TRUE(package.Compact());
    // The file loses the header and the 1000 stored bytes of drop and nothing else, whatever size
    // the other entries take.
    EXPECT_EQ(Bytes().size(), before - 276 - 1000);
    EXPECT_FALSE(Exists("skin.pak.bak"));
    EXPECT_EQ(package.GetCount(), 2);
    EXPECT_EQ(Load(package, "keep"), "kept bytes");
    EXPECT_EQ(Load(package, "last"), fixture::Text(300));
    EXPECT_EQ(LoadSecond(package, "last"), "2nd");
    const auto raw = fixture::Entries(Bytes());
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(raw[1].name, "last");
    EXPECT_EQ(Bytes()[144], 0);
}

TEST_F(PackageRecovery, CrashAtEveryStepOfCompactLeavesAWholePackage)
{
    using Step = CKQResPackage::WriteStep;
    // With b removed, three of the four entries are copied, so StepCopyEntryWritten can be stopped
    // at its first, second and third time.
    const std::pair<Step, int> crashes[] = {
        {CKQResPackage::StepCopyHeaderWritten, 1}, {CKQResPackage::StepCopyEntryWritten, 1},
        {CKQResPackage::StepCopyEntryWritten, 2},  {CKQResPackage::StepCopyEntryWritten, 3},
        {CKQResPackage::StepCopyDone, 1},          {CKQResPackage::StepCompactClosed, 1},
        {CKQResPackage::StepCompactReplaced, 1},
    };
    const std::string theme = fixture::Text(800);
    for (const auto& [step, occurrence] : crashes) {
        SCOPED_TRACE(testing::Message() << "step " << int(step) << " #" << occurrence);
        // A package or backup left by the round before would be opened, or brought back, where the
        // round needs a new one.
        std::filesystem::remove(m_dir.File("skin.pak"));
        std::filesystem::remove(m_dir.File("skin.pak.bak"));
        {
            CCrashingPackage package(step, occurrence);
            ASSERT_TRUE(package.Open(Path().c_str(), TRUE));
            ASSERT_TRUE(Add(package, "a", "alpha"));
            ASSERT_TRUE(Add(package, "b", fixture::Noise(400, 8)));
            ASSERT_TRUE(Add(package, "KQTheme.ini", theme, 0, TRUE, "2nd"));
            ASSERT_TRUE(Add(package, "d", "delta"));
            ASSERT_TRUE(package.RemoveFile("b", 1));
            // The calls before this one had to succeed, so the chosen step is first reached in
            // Compact; Crashed confirms that it was reached at all.
            EXPECT_FALSE(package.Compact());
            EXPECT_TRUE(package.Crashed());
        }
        CKQResPackage package;
        // Whatever the stop left on disk, this open must find the same three entries, with b still
        // removed and no data lost.
        ASSERT_TRUE(package.Open(Path().c_str(), TRUE));
        EXPECT_EQ(package.GetCount(), 3);
        EXPECT_EQ(Load(package, "a"), "alpha");
        EXPECT_EQ(Load(package, "KQTheme.ini"), theme);
        EXPECT_EQ(LoadSecond(package, "KQTheme.ini"), "2nd");
        EXPECT_EQ(Load(package, "d"), "delta");
        EXPECT_EQ(Load(package, "b"), "<none>");
        // The next compaction finishes the job over whatever copy was left.
        ASSERT_TRUE(package.Compact());
        EXPECT_EQ(fixture::Entries(Bytes()).size(), 3u);
        EXPECT_FALSE(Exists("skin.pak.bak"));
    }
}

TEST_F(PackageRecovery, LegacyPackageIsReadOnlyUntilUpgraded)
{
    const std::string legacy = fixture::Package(1, {{.name = "KQTheme.ini", .data = "[ODButton]\r\n"},
                                                    {.name = "gone.bmp", .data = "removed", .state = 3},
                                                    {.name = "pic.bmp", .data = fixture::Noise(300, 9), .second = "2"}});
    // The version 1 entries start at 137; then come three entry headers, 12 bytes of ini text, 7
    // of the removed entry, and 300 + 1 for pic.bmp with its second data.
    ASSERT_EQ(legacy.size(), 137u + 3 * 276 + 12 + 7 + 301);
    m_dir.Write("skin.pak", legacy);
    m_dir.Write("skin.pak.idx", "legacy index");
    CKQResPackage package;
    ASSERT_TRUE(package.Open(Path().c_str(), TRUE));
    EXPECT_TRUE(package.IsReadOnly());
    EXPECT_EQ(package.GetVersion(), 1u);
    EXPECT_TRUE(package.NeedsUpgrade());
    // gone.bmp, written with state 3, is still in the file but is not counted.
    EXPECT_EQ(package.GetCount(), 2);
    EXPECT_EQ(Load(package, "kqtheme.ini"), "[ODButton]\r\n");
    EXPECT_FALSE(Add(package, "new", "refused"));
    EXPECT_FALSE(package.RemoveFile("pic.bmp", 1));
    EXPECT_EQ(Bytes(), legacy);

    ASSERT_TRUE(package.Upgrade());
    EXPECT_FALSE(package.IsReadOnly());
    EXPECT_EQ(package.GetVersion(), 257u);
    EXPECT_FALSE(package.NeedsUpgrade());
    EXPECT_TRUE(package.Upgrade()) << "nothing left to do";
    EXPECT_FALSE(Exists("skin.pak.idx"));
    EXPECT_FALSE(Exists("skin.pak.bak"));
    const std::string bytes = Bytes();
    EXPECT_EQ(fixture::U32At(bytes, 132), 257u);
    // The text behind the magic is carried over into the new header. The removed entry is not, so
    // two entries follow from offset 145.
    EXPECT_EQ(bytes.substr(4, 7), "fixture");
    const auto raw = fixture::Entries(bytes, 145);
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(raw[0].name, "KQTheme.ini");
    EXPECT_EQ(raw[1].second, "2");
    EXPECT_EQ(LoadSecond(package, "pic.bmp"), "2");
    EXPECT_TRUE(Add(package, "new", "accepted"));
}

TEST_F(PackageRecovery, UpgradeKeepsTheLegacyPackageWhenItsIndexStays)
{
    const std::string legacy = fixture::Package(1, {{.name = "a", .data = "alpha"}});
    m_dir.Write("skin.pak", legacy);
    // A folder under the index's name cannot be deleted as a file.
    std::filesystem::create_directories(m_dir.File("skin.pak.idx/inner"));
    CKQResPackage package;
    ASSERT_TRUE(package.Open(Path().c_str(), FALSE));
    // An index that cannot be deleted makes the whole Upgrade fail; the package stays open and
    // readable as version 1, with its bytes unchanged.
    EXPECT_FALSE(package.Upgrade());
    EXPECT_TRUE(package.IsOpen());
    EXPECT_EQ(package.GetVersion(), 1u);
    EXPECT_EQ(Bytes(), legacy);
    EXPECT_EQ(Load(package, "a"), "alpha");
}
