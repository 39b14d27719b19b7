/*
 * Packs real folder trees into byte streams, compares them with hand-written layouts, and unpacks
 * both good and damaged streams. Pack and Extract wrap the archive calls so that tests can work
 * with strings, which may hold zero bytes. The last two tests cover the piece buffer and the field
 * readers on their own, without touching the disk. All created folders lie under a temporary
 * directory owned by the test.
 */
#include "platform/compress/CompressDll.h"
#include "platform/compress/FolderArchive.h"
#include "platform/compress/PieceBuffer.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Starts from a null buffer that the packer allocates, and copies the bytes out before freeing it.
// The final FALSE asks for real output; tests that pass TRUE with a null buffer get only the size.
std::string Pack(const std::string& folder)
{
    BYTE* buffer = nullptr;
    DWORD used = 0;
    DWORD capacity = 0;
    EXPECT_TRUE(PackFolderTree(folder.c_str(), &buffer, &used, &capacity, FALSE));
    std::string bytes(reinterpret_cast<char*>(buffer), used);
    std::free(buffer);
    return bytes;
}

// Puts the stored marker in front, so the stream is read as it stands, without decompression. That
// lets a test feed in damaged entries byte for byte.
BOOL Extract(const std::string& folder, const std::string& stream)
{
    std::string archive = std::string(1, char(kArchiveStoredMarker)) + stream;
    return UnpackFolderArchive(folder.c_str(), reinterpret_cast<const BYTE*>(archive.data()), DWORD(archive.size()));
}

} // namespace

TEST(FolderArchive, PacksInTheDocumentedLayout)
{
    CTempDir dir;
    std::filesystem::create_directories(dir.Path() + "/src/sub");
    std::filesystem::create_directories(dir.Path() + "/src/.hidden");
    dir.Write("src/a.txt", "AB");
    dir.Write("src/sub/b", "");
    // A file is 0x01, a zero-ended name, a 4-byte size and the data: 1 + 6 + 4 + 2 = 13 for a.txt.
    // A folder is 0x00 and its name, closed by 0x02, so the last two bytes end sub and the root.
    // The hidden folder adds nothing. Explicit lengths are needed because the literals contain
    // zeros, and they are split after \x01 so that the a of the name is not read as a hex digit.
    std::string expected = std::string("\x01" "a.txt\0" "\x02\0\0\0" "AB", 13) + std::string("\x00sub\0", 5) +
                           std::string("\x01" "b\0" "\0\0\0\0", 7) + "\x02\x02";
    EXPECT_EQ(Pack(dir.Path() + "/src"), expected);

    DWORD counted = 0;
    EXPECT_TRUE(PackFolderTree((dir.Path() + "/src").c_str(), nullptr, &counted, nullptr, TRUE));
    EXPECT_EQ(counted, expected.size());
}

TEST(FolderArchive, RoundTripsStoredAndCompressed)
{
    CTempDir dir;
    std::filesystem::create_directories(dir.Path() + "/src/deep/er");
    dir.Write("src/deep/er/data.bin", std::string(5000, 'q'));
    dir.Write("src/top.ini", "[x]\n");
    std::string stream = Pack(dir.Path() + "/src");

    ASSERT_TRUE(Extract(dir.Path() + "/stored", stream));
    EXPECT_EQ(dir.Read("stored/deep/er/data.bin"), std::string(5000, 'q'));
    EXPECT_EQ(dir.Read("stored/top.ini"), "[x]\n");

    DWORD length = DWORD(stream.size());
    // The prefix of 1 reserves a byte in front of the block for the marker, which saves a second
    // copy.
    BYTE* block = CompressBuffer(reinterpret_cast<const BYTE*>(stream.data()), &length, -1, 1);
    ASSERT_NE(block, nullptr);
    block[0] = 0x01;
    // The length from CompressBuffer does not include the prefix, so the marker byte is added
    // here.
    EXPECT_TRUE(UnpackFolderArchive((dir.Path() + "/packed").c_str(), block, length + 1));
    std::free(block);
    EXPECT_EQ(dir.Read("packed/deep/er/data.bin"), std::string(5000, 'q'));
}

// A link back to a folder being packed, or to a folder packed already, adds nothing: each folder
// goes into the archive once, under the first name that led to it, and the walk ends.
TEST(FolderArchive, PacksEachFolderOnceWhateverLinksLeadBackToIt)
{
    CTempDir dir;
    std::filesystem::create_directories(dir.Path() + "/src/sub");
    dir.Write("src/a.txt", "AB");
    dir.Write("src/sub/b", "C");
    // Taken before any link exists, as the result the linked tree has to match.
    const std::string plain = Pack(dir.Path() + "/src");
    // A link to the folder itself and a second name for sub.
    std::filesystem::create_directory_symlink(".", dir.Path() + "/src/loop");
    std::filesystem::create_directory_symlink("sub", dir.Path() + "/src/zsub");

    const std::string linked = Pack(dir.Path() + "/src");
    EXPECT_EQ(linked, plain) << linked.size() << " bytes";
    DWORD counted = 0;
    EXPECT_TRUE(PackFolderTree((dir.Path() + "/src").c_str(), nullptr, &counted, nullptr, TRUE));
    EXPECT_EQ(counted, plain.size());

    // Packed from inside: the folder above comes in through its link, without the start again.
    std::filesystem::create_directories(dir.Path() + "/outer/in");
    dir.Write("outer/a.txt", "AB");
    dir.Write("outer/in/b", "C");
    std::filesystem::create_directory_symlink("..", dir.Path() + "/outer/in/up");
    const std::string inner = Pack(dir.Path() + "/outer/in");
    // The parent appears as a folder named up, holding only a.txt. Its own entry for in is left
    // out because the walk began there.
    EXPECT_EQ(inner, std::string("\x01" "b\0" "\x01\0\0\0" "C", 8) + std::string("\x00up\0", 4) +
                         std::string("\x01" "a.txt\0" "\x02\0\0\0" "AB", 13) + "\x02\x02");
}

TEST(FolderArchive, RefusesDamagedOrEscapingArchives)
{
    CTempDir dir;
    std::string target = dir.Path() + "/out";
    // Each stream has one defect. In the missing end mark row, the single 0x02 closes sub and
    // leaves the root open; in the truncated size row, only two of the four size bytes are
    // present.
    struct Case { const char* what; std::string stream; } cases[] = {
        {"parent name", std::string("\x01../evil\0\x01\0\0\0x\x02", 15)},
        {"separator", std::string("\x01" "a/b\0\x01\0\0\0x\x02", 12)},
        {"size past end", std::string("\x01" "a\0\xFF\0\0\0x\x02", 10)},
        {"unterminated name", std::string("\x01" "abc", 4)},
        {"missing end mark", std::string("\x00sub\0\x02", 6)},
        {"unknown entry", std::string("\x07" "a\0\x02", 4)},
        {"truncated size", std::string("\x01" "a\0\x01\0", 5)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Extract(target, c.stream)) << c.what;
    // The name ../evil would have landed here, beside the target folder.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/evil"));
    // A compressed archive that states 16 bytes but has only two bytes of body, which do not
    // unpack.
    const BYTE corrupt[] = {0x01, 0x10, 0x00, 0x00, 0x00, 0x12, 0x34};
    EXPECT_FALSE(UnpackFolderArchive(target.c_str(), corrupt, sizeof(corrupt)));
}

TEST(PieceBuffer, AppendsGrowAndConcatStopsAtCapacity)
{
    BYTE* buffer = nullptr;
    DWORD used = 0;
    DWORD capacity = 0;
    // A length of -1 takes the piece up to its terminating zero. Growing adds the given extra to
    // the bytes needed: 2 + 10 = 12.
    ASSERT_TRUE(AppendPiece(&buffer, &used, &capacity, "ab", -1, 10));
    EXPECT_EQ(capacity, 12u);
    // Four more bytes bring the total to 6, which fits in 12, so the extra of 0 has no effect. The
    // explicit length of 1 is what keeps the zero byte as data.
    ASSERT_TRUE(AppendThreePieces(&buffer, &used, &capacity, "c", 1, "\0", 1, "de", -1, 0));
    EXPECT_EQ(capacity, 12u);
    // The total becomes 6 + 8 = 14, past the capacity of 12, so the buffer grows to 14 + 100 =
    // 114.
    ASSERT_TRUE(AppendFourPieces(&buffer, &used, &capacity, "1234", 4, "5", -1, "6", 1, "78", 2, 100));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), used), std::string("abc\0de12345678", 14));
    EXPECT_EQ(capacity, 114u);
    std::free(buffer);

    BYTE out[6] = {};
    EXPECT_EQ(ConcatPieceList(out, 6, 2, "xy", -1, "zw", 3, "123", 0), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "xyzw");
}

TEST(PieceBuffer, FieldReadersStopAtTheEnd)
{
    const BYTE data[] = {'4', '2', 0, 'l', 'o', 'n', 'g', 0, 1, 2, 3, 4, 'x'};
    const BYTE* end = data + sizeof(data);
    int number = 0;
    const BYTE* p = ReadDecimalField(data, end, &number);
    ASSERT_EQ(p, data + 3);
    EXPECT_EQ(number, 42);
    char text[4];
    // The text is cut to two characters in this 4-byte buffer, yet the reader moves past the whole
    // field. Otherwise the number read next would start in the middle of the text.
    p = ReadTextField(p, end, text, sizeof(text));
    EXPECT_STREQ(text, "lo");
    DWORD value = 0;
    p = ReadU32Field(p, end, &value);
    EXPECT_EQ(value, 0x04030201u);
    // Only the x is left: it has no terminating zero and is too short for a 4-byte number, so both
    // readers return null.
    EXPECT_EQ(ReadTextField(p, end, text, sizeof(text)), nullptr);
    EXPECT_EQ(ReadU32Field(p, end, &value), nullptr);
}
