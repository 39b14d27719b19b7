/*
 * Tests CKQResPackage from both sides: what the class writes is parsed again by the fixture
 * reader, and packages built by the fixture writer are opened with the class. A mistake shared by
 * the class's own reading and writing therefore still shows. The offsets in the checks follow from
 * the layout: a 144-byte header, the write-in-progress byte at 144, then entries from 145, each
 * with a 276-byte header before its data. Replacing or removing an entry marks it in place, so
 * many checks compare the live count with the raw entry count.
 */
#include "odctrl/package/KQResPackage.h"

#include "tests/odctrl/package/PackageTestUtil.h"
#include "tests/odctrl/package/PackageWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using fixture::Add;
using fixture::Load;
using fixture::LoadSecond;

namespace {

// googletest builds a new fixture object for each test, so the tests do not see each other's
// skin.pak.
class ResPackage : public ::testing::Test {
protected:
    std::string Path() const { return m_dir.File("skin.pak"); }
    // Reads the file from disk on each call. Several tests call this while the package is still
    // open, so they also require that a change has reached the file by the time the call that made
    // it returns.
    std::string Bytes() const { return m_dir.Read("skin.pak"); }
    void WriteFixture(const std::string& bytes) const { m_dir.Write("skin.pak", bytes); }

    CTempDir m_dir;
};

}  // namespace

TEST_F(ResPackage, NewPackageIsExactlyTheHeaderAndReopensEmpty)
{
    // The stamp is compared with a fixed time below, so the clock object has to exist before Open
    // creates the package.
    CManualClock clock;
    {
        CKQResPackage package;
        ASSERT_TRUE(package.Open(Path().c_str(), TRUE));
        EXPECT_EQ(package.GetCount(), 0);
    }
    const std::string bytes = Bytes();
    ASSERT_EQ(bytes.size(), 144u);
    // The length 4 takes in the literal's terminating zero: the magic is three letters and a zero
    // byte.
    EXPECT_EQ(bytes.substr(0, 4), std::string("KQS", 4));
    std::string description = "未命名";
    description.resize(128, '\0');
    EXPECT_EQ(bytes.substr(4, 128), description);
    EXPECT_EQ(fixture::U32At(bytes, 132), 257u);
    // 12 December 2026, 09:30:05.007 local time, as days since 30 December 1899.
    EXPECT_DOUBLE_EQ(fixture::DoubleAt(bytes, 136), 46368 + (9 * 3600 + 30 * 60 + 5.007) / 86400);

    CKQResPackage package;
    // The file has no write-in-progress byte yet, as it ends at 144. Opening must accept that as
    // an empty package.
    ASSERT_TRUE(package.Open(Path().c_str(), FALSE));
    EXPECT_EQ(package.GetCount(), 0);
    // Position 0 means there is no entry, which is also what ends an iteration with GetNext.
    EXPECT_EQ(package.GetHeadPosition(), 0);
    EXPECT_STREQ(package.GetDescription(), "未命名");
    package.Close();
    EXPECT_FALSE(package.IsOpen());
    // A closed package reports -1, which keeps it apart from an open package with no entries (0).
    EXPECT_EQ(package.GetCount(), -1);
    EXPECT_EQ(Bytes().size(), 144u);
}

TEST_F(ResPackage, EntriesRoundTripAgainstTheRawBytes)
{
    const std::string plain = fixture::Noise(300, 1);
    const std::string text = fixture::Text(5000);
    const std::string small = "tiny image";
    const std::string noisy = fixture::Noise(400, 2);
    const std::string second = "second block bytes";
    {
        // The inner scope destroys the writing object first, so the bytes examined below are those
        // of a finished file.
        CKQResPackage package;
        ASSERT_TRUE(package.Open(Path().c_str(), TRUE));
        ASSERT_TRUE(Add(package, "plain.bin", plain));
        ASSERT_TRUE(Add(package, "KQTheme.ini", text, 0, TRUE));
        ASSERT_TRUE(Add(package, "small.bmp", small, 0, TRUE));
        ASSERT_TRUE(Add(package, "noise.png", noisy, 0, TRUE));
        ASSERT_TRUE(Add(package, "with2nd.cur", plain, 0, FALSE, second));
        EXPECT_EQ(package.GetCount(), 5);
        EXPECT_EQ(package.GetWriteInProgress(), 0);
    }
    const std::string bytes = Bytes();
    EXPECT_EQ(bytes[144], 0) << "write-in-progress byte";
    const auto raw = fixture::Entries(bytes);
    ASSERT_EQ(raw.size(), 5u);
    // The fixture reader stops quietly at anything that is not a whole entry. Requiring the last
    // entry to end exactly at the end of the file catches stray bytes that it would otherwise pass
    // over.
    EXPECT_EQ(raw.back().offset + 276 + raw.back().data.size() + raw.back().second.size(), bytes.size());

    EXPECT_EQ(raw[0].name, "plain.bin");
    EXPECT_EQ(raw[0].compressed, 0u);
    EXPECT_EQ(raw[0].data, plain);
    // Compressed: a block with the length in front, smaller than the text.
    EXPECT_EQ(raw[1].compressed, 1u);
    EXPECT_LT(raw[1].data.size(), text.size());
    // The prefix holds the expanded length, 5000 here, not the length of the stored block.
    EXPECT_EQ(fixture::U32At(raw[1].data, 0), text.size());
    EXPECT_EQ(fixture::ExpandBlock(raw[1].data), text);
    // Under 101 bytes, and data that does not shrink, are stored as given.
    EXPECT_EQ(raw[2].compressed, 0u);
    EXPECT_EQ(raw[2].data, small);
    EXPECT_EQ(raw[3].compressed, 0u);
    EXPECT_EQ(raw[3].data, noisy);
    EXPECT_EQ(raw[4].secondSize, int(second.size()));
    EXPECT_EQ(raw[4].second, second);
    for (const auto& entry : raw)
        EXPECT_EQ(entry.state, 0);

    CKQResPackage package;
    ASSERT_TRUE(package.Open(Path().c_str(), FALSE));
    EXPECT_EQ(Load(package, "plain.bin"), plain);
    // The name differs from the stored one in case only, so this load also checks that lookup
    // ignores case.
    EXPECT_EQ(Load(package, "kqtheme.INI"), text);
    EXPECT_EQ(Load(package, "small.bmp"), small);
    EXPECT_EQ(Load(package, "noise.png"), noisy);
    EXPECT_EQ(LoadSecond(package, "with2nd.cur"), second);
    EXPECT_EQ(LoadSecond(package, "plain.bin"), "<none>");
    EXPECT_EQ(Load(package, "missing"), "<none>");
}

TEST_F(ResPackage, ReadsEntriesTheClassDidNotWrite)
{
    const std::string theme = fixture::Text(2000);
    // Five entries are written and one has state 3, the mark of a removed entry, so four are live.
    // The two Dup names differ in case only, a pair AddFile in mode 0 would refuse.
    WriteFixture(fixture::Package(257, {
        {.name = "KQTheme.ini", .data = fixture::CompressedBlock(theme), .compressed = 1},
        {.name = "old.bmp", .data = "removed bytes", .state = 3},
        {.name = "Dup.bmp", .data = "first"},
        {.name = "dup.BMP", .data = "second"},
        {.name = "cursor.cur", .data = "cursor", .second = "hotspot"},
    }, "fixture skin"));
    CKQResPackage package;
    ASSERT_TRUE(package.Open(Path().c_str(), FALSE));
    EXPECT_TRUE(package.IsReadOnly());
    EXPECT_STREQ(package.GetDescription(), "fixture skin");
    // This is the default stamp of fixture::Header, which Package does not override.
    EXPECT_DOUBLE_EQ(package.GetTimeStamp(), 45000.25);
    EXPECT_EQ(package.GetCount(), 4);
    EXPECT_EQ(Load(package, "kqtheme.ini"), theme);
    EXPECT_FALSE(package.Exists("old.bmp"));
    EXPECT_EQ(Load(package, "old.bmp"), "<none>");
    // Both duplicates count and both turn up in the iteration, but lookup by name returns the one
    // that comes first in the file.
    EXPECT_EQ(Load(package, "DUP.bmp"), "first");
    EXPECT_EQ(LoadSecond(package, "cursor.cur"), "hotspot");

    // Iteration: live entries in file order, with their stored sizes.
    std::vector<std::string> names;
    int pos = package.GetHeadPosition();
    while (pos) {
        // GetNext returns the entry at pos and moves pos on; after the last entry pos is 0 and the
        // loop ends.
        auto info = package.GetNext(pos);
        ASSERT_TRUE(info);
        names.push_back(info->szName);
        if (names.back() == "cursor.cur") {
            EXPECT_EQ(info->dwSize, 6u);
            EXPECT_EQ(info->dwSecondSize, 7u);
            EXPECT_EQ(info->dwCompressed, 0u);
        }
        if (names.back() == "KQTheme.ini") {
            EXPECT_EQ(info->dwCompressed, 1u);
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"KQTheme.ini", "Dup.bmp", "dup.BMP", "cursor.cur"}));
}

TEST_F(ResPackage, DamagedCompressedBlockAndOutOfFileSizesFailCleanly)
{
    std::string block = fixture::CompressedBlock(fixture::Text(3000));
    // Flips four bits in the middle of the block. The length prefix in the first four bytes stays
    // intact, so the failure has to be found while expanding the stream.
    block[block.size() / 2] ^= 0x55;
    WriteFixture(fixture::Package(257, {
        {.name = "bad.ini", .data = block, .compressed = 1},
        {.name = "huge", .data = std::string(1, 'h'), .second = "x", .secondSize = 0x7FFFFF00},
    }));
    CKQResPackage package;
    ASSERT_TRUE(package.Open(Path().c_str(), FALSE));
    // The sizes of the damaged entry fit the file, so it is still listed and counted below; only
    // loading it fails.
    EXPECT_EQ(Load(package, "bad.ini"), "<none>");
    // The second entry claims more bytes than the file has: it is not an entry at all.
    EXPECT_EQ(package.GetCount(), 1);
    EXPECT_EQ(CKQResPackage::ReadBlock(-1, 4, 0), nullptr);
    EXPECT_EQ(Load(package, "huge"), "<none>");
}

TEST_F(ResPackage, ReplaceModesAndRemoval)
{
    CKQResPackage package;
    ASSERT_TRUE(package.Open(Path().c_str(), TRUE));
    ASSERT_TRUE(Add(package, "a.bmp", "version 0"));
    // Mode 0 never replaces: the name is taken, even in other case, so the call fails and the old
    // data stays.
    EXPECT_FALSE(Add(package, "A.BMP", "refused", 0));
    EXPECT_FALSE(Add(package, "a.bmp", "bad mode", 4));
    EXPECT_FALSE(Add(package, "a.bmp", "bad mode", -1));
    EXPECT_EQ(Load(package, "a.bmp"), "version 0");
    // Modes 1 to 3 must look alike from outside: the new data is served and the count stays 1.
    for (int mode = 1; mode <= 3; ++mode) {
        const std::string data = "version " + std::to_string(mode);
        ASSERT_TRUE(Add(package, "a.bmp", data, mode));
        EXPECT_EQ(Load(package, "a.bmp"), data);
        EXPECT_EQ(package.GetCount(), 1);
    }
    auto raw = fixture::Entries(Bytes());
    // Version 0 and its three replacements are all in the file. Each replacement appended an entry
    // and set the previous one to state 3, so only the last is live.
    ASSERT_EQ(raw.size(), 4u);
    EXPECT_EQ(raw[0].state, 3);
    EXPECT_EQ(raw[1].state, 3);
    EXPECT_EQ(raw[2].state, 3);
    EXPECT_EQ(raw[3].state, 0);

    ASSERT_TRUE(Add(package, "b.bmp", "bee"));
    // Removal has no mode 0, unlike AddFile; the range tested here starts at 1.
    EXPECT_FALSE(package.RemoveFile("b.bmp", 0));
    EXPECT_FALSE(package.RemoveFile("b.bmp", 4));
    EXPECT_FALSE(package.RemoveFile("nothing", 1));
    ASSERT_TRUE(package.RemoveFile("B.bmp", 2));
    EXPECT_EQ(Load(package, "b.bmp"), "<none>");
    EXPECT_EQ(package.GetCount(), 1);
    // A removed entry can't be found by name any more, so removing it again fails although its
    // bytes are still there.
    EXPECT_FALSE(package.RemoveFile("b.bmp", 1));
    raw = fixture::Entries(Bytes());
    EXPECT_EQ(raw.back().state, 3);
    EXPECT_EQ(Bytes()[144], 0);

    // A name too long for the directory, an empty entry or no data are refused.
    EXPECT_FALSE(Add(package, std::string(260, 'n').c_str(), "x"));
    // 259 characters and a terminator make 260 bytes. The name field in the file has 263, so the
    // limit is not set by the file format.
    EXPECT_TRUE(Add(package, std::string(259, 'n').c_str(), "x"));
    EXPECT_FALSE(package.AddFile("empty", reinterpret_cast<const BYTE*>("x"), 0, 0));
    EXPECT_FALSE(package.AddFile("null", nullptr, 5, 0));
    EXPECT_FALSE(package.AddFile(nullptr, reinterpret_cast<const BYTE*>("x"), 1, 0));
}

TEST_F(ResPackage, SecondBlockSizeWithoutDataIsRecordedAsNone)
{
    CKQResPackage package;
    ASSERT_TRUE(package.Open(Path().c_str(), TRUE));
    // Passes a second size of 50 with a null pointer. If 50 were recorded, a reader would look for
    // 50 bytes that are not in the file and drop the entry.
    ASSERT_TRUE(package.AddFile("a", reinterpret_cast<const BYTE*>("abc"), 3, 0, nullptr, 50));
    const auto raw = fixture::Entries(Bytes());
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_EQ(raw[0].secondSize, 0);
    EXPECT_EQ(Bytes().size(), 145u + 276 + 3);
    EXPECT_EQ(LoadSecond(package, "a"), "<none>");
}

TEST_F(ResPackage, AddFileFromDisk)
{
    const std::string image = fixture::Text(700);
    m_dir.Write("image.bmp", image);
    m_dir.Write("hotspot.bin", "HS");
    m_dir.Write("empty.bin", "");
    CKQResPackage package;
    ASSERT_TRUE(package.Open(Path().c_str(), TRUE));
    // The 700 bytes of repeating text are above the size limit for compression and shrink well, so
    // this entry is stored compressed, as checked at the end.
    ASSERT_TRUE(package.AddFileFromDisk("image.bmp", m_dir.File("image.bmp").c_str(), 0, nullptr, TRUE));
    ASSERT_TRUE(package.AddFileFromDisk("cur", m_dir.File("image.bmp").c_str(), 0, m_dir.File("hotspot.bin").c_str()));
    // A second file that does not exist is left out; an empty one refuses the call.
    ASSERT_TRUE(package.AddFileFromDisk("cur2", m_dir.File("image.bmp").c_str(), 0, m_dir.File("none").c_str()));
    EXPECT_FALSE(package.AddFileFromDisk("cur3", m_dir.File("image.bmp").c_str(), 0, m_dir.File("empty.bin").c_str()));
    EXPECT_FALSE(package.AddFileFromDisk("gone", m_dir.File("none").c_str(), 0));
    EXPECT_FALSE(package.AddFileFromDisk("empty", m_dir.File("empty.bin").c_str(), 0));
    // Only image.bmp, cur and cur2 were added; the three refused calls left no entry behind.
    EXPECT_EQ(package.GetCount(), 3);
    EXPECT_EQ(Load(package, "image.bmp"), image);
    EXPECT_EQ(LoadSecond(package, "cur"), "HS");
    EXPECT_EQ(LoadSecond(package, "cur2"), "<none>");
    EXPECT_EQ(fixture::Entries(Bytes())[0].compressed, 1u);
}

TEST_F(ResPackage, DescriptionIsCutAndReadOnlyPackagesAreNotWritten)
{
    {
        CKQResPackage package;
        ASSERT_TRUE(package.Open(Path().c_str(), TRUE));
        // The field is 128 bytes from offset 4, so 127 characters fit with a terminator at 131.
        // Uncut, 200 characters would run over the version at 132 and the time stamp.
        ASSERT_TRUE(package.SetDescription(std::string(200, 'd').c_str()));
        EXPECT_FALSE(package.SetDescription(nullptr));
    }
    std::string bytes = Bytes();
    EXPECT_EQ(bytes.substr(4, 127), std::string(127, 'd'));
    EXPECT_EQ(bytes[131], 0);

    CKQResPackage package;
    ASSERT_TRUE(package.Open(Path().c_str(), FALSE));
    EXPECT_EQ(std::string(package.GetDescription()), std::string(127, 'd'));
    EXPECT_FALSE(package.SetDescription("other"));
    EXPECT_FALSE(Add(package, "x", "data"));
    EXPECT_FALSE(package.RemoveFile("x", 1));
    EXPECT_FALSE(package.Compact());
    // Compared with the bytes read before opening, so a write by any of the refused calls would
    // show.
    EXPECT_EQ(Bytes(), bytes);
}

TEST_F(ResPackage, UnterminatedNamesAreCutAtTheField)
{
    // A description that fills its field and an entry name with no terminator.
    std::string bytes = fixture::Package(257, {{.name = "", .data = "payload", .nameFillsField = true},
                                               {.name = "next", .data = "after"}});
    // Leaves no zero in the field. A read without a bound would go on into the version, whose
    // first two bytes are 1 for 257.
    std::memset(bytes.data() + 4, 'D', 128);
    WriteFixture(bytes);
    // Has to be in place before Open, since the directory scan that logs the cut name is expected
    // to run there.
    CLogCapture log;
    CKQResPackage package;
    ASSERT_TRUE(package.Open(Path().c_str(), FALSE));
    EXPECT_EQ(std::string(package.GetDescription()), std::string(127, 'D'));
    EXPECT_EQ(package.GetCount(), 2);
    int pos = package.GetHeadPosition();
    auto info = package.GetNext(pos);
    ASSERT_TRUE(info);
    // The field holds 263 letters, but 259 are reported, the same limit as for AddFile.
    EXPECT_EQ(std::string(info->szName), std::string(259, 'N'));
    EXPECT_EQ(Load(package, std::string(259, 'N').c_str()), "payload");
    // Cutting the name must not shift the file positions, or the entry after it would be lost.
    EXPECT_EQ(Load(package, "next"), "after");
    EXPECT_TRUE(log.Contains("【CKQResPackage::ScanDirectory】"));
}

TEST_F(ResPackage, SaveAsCopiesLiveEntriesAndContinuesOnTheCopy)
{
    CKQResPackage package;
    ASSERT_TRUE(package.Open(Path().c_str(), TRUE));
    ASSERT_TRUE(Add(package, "keep", fixture::Text(500), 0, TRUE, "2nd"));
    ASSERT_TRUE(Add(package, "drop", "dropped"));
    ASSERT_TRUE(package.RemoveFile("drop", 1));
    // Taken after the removal, so it still holds the bytes of "drop". SaveAs has to leave them in
    // the source and out of the copy.
    const std::string original = Bytes();
    const std::string copy = m_dir.File("copy.pak");
    ASSERT_TRUE(package.SaveAs(copy.c_str()));
    EXPECT_EQ(Bytes(), original);
    EXPECT_STREQ(package.GetPath(), copy.c_str());
    // The object reads from the copy straight away.
    EXPECT_EQ(Load(package, "keep"), fixture::Text(500));
    EXPECT_EQ(LoadSecond(package, "keep"), "2nd");
    // Goes into the copy, which now has "keep" and "new" as its only raw entries.
    ASSERT_TRUE(Add(package, "new", "after the copy"));
    const auto raw = fixture::Entries(m_dir.Read("copy.pak"));
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(raw[0].name, "keep");
    EXPECT_EQ(raw[1].name, "new");
    // Saving onto itself changes nothing.
    EXPECT_TRUE(package.SaveAs(copy.c_str()));
    EXPECT_EQ(fixture::Entries(m_dir.Read("copy.pak")).size(), 2u);
    // Reopening under the path the object reports.
    ASSERT_TRUE(package.Open(package.GetPath(), FALSE));
    EXPECT_EQ(Load(package, "new"), "after the copy");
}
