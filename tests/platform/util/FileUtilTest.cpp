/*
 * Runs the path and file helpers on literal paths and on real files in a temporary folder, and
 * checks both the returned value and what is left in the buffer or on disk. Path helpers edit the
 * caller's buffer in place, which is why inputs are copied or reset between calls and buffer sizes
 * are tested at their limits. File helpers are given paths that mix slashes and backslashes, and
 * their results are confirmed by reading the folder directly.
 */
#include "platform/util/FileUtil.h"
#include "platform/util/PathUtil.h"

#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(PathUtil, CuttingTable)
{
    // A colon counts as a separator for cutting and for KeepFileName, but FileNamePart does not
    // split there, so "C:b.ini" stays whole. In the last row 0x95 opens a two-byte character whose
    // second byte has the value of a backslash.
    struct Case {
        const char* path;
        BOOL cutResult;
        const char* cut;       // CutAtLastSeparator
        const char* fileName;  // FileNamePart
        const char* kept;      // KeepFileName
    } cases[] = {
        {"C:\\a\\b.ini", TRUE, "C:\\a", "b.ini", "b.ini"},
        {"C:b.ini", TRUE, "C", "C:b.ini", "b.ini"},
        {"/opt/torva/x", TRUE, "/opt/torva", "x", "x"},
        {"plain.txt", FALSE, "plain.txt", "plain.txt", "plain.txt"},
        {"a\\\x95\x5c", TRUE, "a", "\x95\x5c", "\x95\x5c"},  // the trail byte is not a separator
    };
    for (const auto& c : cases) {
        std::string path = c.path;
        EXPECT_EQ(CutAtLastSeparator(path.data()), c.cutResult) << c.path;
        // The cut is a terminator written into the buffer. The string object keeps its old length,
        // so the text is compared through c_str().
        EXPECT_STREQ(path.c_str(), c.cut) << c.path;
        EXPECT_STREQ(FileNamePart(c.path), c.fileName) << c.path;
        // The buffer was shortened above and needs the full path again. KeepFileName reports
        // success even when there is nothing to remove.
        path = c.path;
        EXPECT_TRUE(KeepFileName(path.data()));
        EXPECT_STREQ(path.c_str(), c.kept) << c.path;
    }
    char folder[MAX_PATH];
    EXPECT_TRUE(FolderOfPath("C:\\Games\\x.exe", folder, sizeof(folder), FALSE));
    EXPECT_STREQ(folder, "C:\\Games");
    // The last argument decides whether the separator stays at the end of the folder.
    EXPECT_TRUE(FolderOfPath("C:\\Games\\x.exe", folder, sizeof(folder), TRUE));
    EXPECT_STREQ(folder, "C:\\Games\\");
    // A bare file name succeeds with an empty folder.
    EXPECT_TRUE(FolderOfPath("x.exe", folder, sizeof(folder), FALSE));
    EXPECT_STREQ(folder, "");

    char path[8] = "a\\b";
    EXPECT_TRUE(CutLastComponent(path));
    // After the first cut just "a" is left, with no separator to cut at.
    EXPECT_FALSE(CutLastComponent(path));
    EXPECT_TRUE(AppendBackslash(path, sizeof(path)));
    EXPECT_STREQ(path, "a\\");
    EXPECT_TRUE(AppendBackslash(path, sizeof(path)));  // already there
    EXPECT_STREQ(path, "a\\");
    EXPECT_TRUE(StripTrailingBackslash(path));
    EXPECT_FALSE(StripTrailingBackslash(path));
    // "ab" and its terminator fill the three bytes, so there is no room for a backslash.
    char full[3] = "ab";
    EXPECT_FALSE(AppendBackslash(full, sizeof(full)));
}

TEST(PathUtil, DateStampedNames)
{
    CManualClock clock(1000, SYSTEMTIME{2008, 3, 3, 5, 12, 30, 0, 0});
    // The stamp goes before the first dot of the file name, or at the end when there is none. Dots
    // in the folder part do not count, as "my.logs" shows.
    struct Case {
        const char* name;
        bool withDay;
        const char* result;
    } cases[] = {
        {"log.txt", false, "log0803.txt"},
        {"log", true, "log080305"},
        {"my.logs\\log.txt", false, "my.logs\\log0803.txt"},
        {"a.b.c", true, "a080305.b.c"},
    };
    for (const auto& c : cases) {
        char name[MAX_PATH];
        std::strcpy(name, c.name);
        EXPECT_TRUE(c.withDay ? InsertYearMonthDay(name, sizeof(name)) : InsertYearMonth(name, sizeof(name)));
        EXPECT_STREQ(name, c.result);
    }
    // "log0803.txt" needs 12 bytes with its terminator. The call fails before touching the
    // nine-byte buffer, and the name stays whole.
    char small[9] = "log.txt";
    EXPECT_FALSE(InsertYearMonth(small, sizeof(small)));
    EXPECT_STREQ(small, "log.txt");
}

TEST(FileUtil, FoldersLevelByLevel)
{
    CTempDir dir;
    std::string path = dir.Path() + "\\a\\b\\c";
    EXPECT_TRUE(MakeDirectoryPath(path.c_str()));
    EXPECT_TRUE(IsDirectory((dir.Path() + "/a/b/c").c_str()));
    EXPECT_TRUE(MakeDirectoryPath(path.c_str()));  // all there already
    // A trailing backslash is accepted and adds no empty level.
    EXPECT_TRUE(CreateDirectoryPath((dir.Path() + "\\a\\d\\").c_str()));
    EXPECT_TRUE(IsDirectory((dir.Path() + "/a/d").c_str()));
    // A file in the way stops the walk with 0.
    dir.Write("f", "x");
    EXPECT_FALSE(MakeDirectoryPath((dir.Path() + "\\f\\g").c_str()));
    EXPECT_FALSE(MakeDirectoryPath(""));
    // 300 characters exceed MAX_PATH, so the path is refused.
    EXPECT_FALSE(MakeDirectoryPath(std::string(300, 'a').c_str()));
    EXPECT_TRUE(FileExists((dir.Path() + "\\A").c_str()));  // letter case does not matter
    EXPECT_FALSE(FileExists(nullptr));
    EXPECT_FALSE(IsDirectory((dir.Path() + "/f").c_str()));

    EXPECT_TRUE(DeleteTree((dir.Path() + "\\a").c_str()));
    EXPECT_FALSE(fs::exists(dir.Path() + "/a"));
    // The tree is gone, and deleting a missing one reports failure.
    EXPECT_FALSE(DeleteTree((dir.Path() + "\\a").c_str()));
}

TEST(FileUtil, ReadingRanges)
{
    CTempDir dir;
    std::string file = dir.Write("data.bin", "0123456789");
    DWORD size = 0;
    // The arguments after the size are 4 spare bytes in front, 2 behind, offset 3 and length 5.
    // The reported size counts the file's bytes alone, not the spare ones.
    BYTE* data = ReadFileRange(file.c_str(), &size, 4, 2, 3, 5);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 5u);
    // The text starts after the 4 spare bytes, and building a string from it relies on the bytes
    // behind the data being zero.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data) + 4), "34567");
    // The block belongs to the caller and is released with free.
    std::free(data);
    // A length of 0 reads to the end of the file: 10 bytes less offset 2 leaves 8.
    data = ReadFileRange(file.c_str(), &size, 0, 0, 2, 0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 8u);
    std::free(data);
    EXPECT_EQ(ReadFileRange(file.c_str(), &size, 0, 0, 10, 0), nullptr);  // offset at the end
    EXPECT_EQ(ReadFileRange(file.c_str(), &size, 0, 0, 11, 0), nullptr);
    EXPECT_EQ(ReadFileRange((dir.Path() + "/none").c_str(), &size, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(GetFileSize(file.c_str()), 10u);
    EXPECT_EQ(GetFileSize((dir.Path() + "/none").c_str()), 0u);
    EXPECT_TRUE(FileCanOpen(file.c_str()));
    // Starting from 1 shows that the sum is set by the call and not added to; an empty file
    // succeeds with 0.
    DWORD sum = 1;
    EXPECT_TRUE(ChecksumFile(dir.Write("abcd", "abcd").c_str(), &sum));
    EXPECT_EQ(sum, 0x7396B9DCu);
    EXPECT_TRUE(ChecksumFile(dir.Write("empty", "").c_str(), &sum));
    EXPECT_EQ(sum, 0u);
}

TEST(FileUtil, WritingAndAppending)
{
    CTempDir dir;
    std::string file = dir.File("out.txt");
    EXPECT_TRUE(WriteWholeFile(file.c_str(), "first", 5));
    // This compares pointers: on success the caller's own path pointer is returned, on failure
    // null.
    EXPECT_EQ(AppendToFile(file.c_str(), "+more", 5), file.c_str());
    EXPECT_EQ(dir.Read("out.txt"), "first+more");
    // Writing replaces the whole file, so none of the ten earlier characters remain.
    EXPECT_TRUE(WriteWholeFile(file.c_str(), "x", 1));
    EXPECT_EQ(dir.Read("out.txt"), "x");
    EXPECT_EQ(AppendToFile((dir.Path() + "/no/such/out.txt").c_str(), "x", 1), nullptr);

    std::string deep = dir.Path() + "\\new\\folder\\file.dat";
    // The two missing folders are created along with the file. The caller owns the descriptor and
    // closes it.
    int fd = OpenOrCreateFile(deep.c_str());
    ASSERT_GE(fd, 0);
    EXPECT_EQ(write(fd, "ok", 2), 2);
    close(fd);
    EXPECT_EQ(dir.Read("new/folder/file.dat"), "ok");
    fd = OpenOrCreateFile(deep.c_str());  // opens the existing file
    ASSERT_GE(fd, 0);
    char buffer[2];
    // Two bytes read back means that reopening neither emptied the file nor left the position at
    // its end.
    EXPECT_EQ(read(fd, buffer, 2), 2);
    close(fd);
}

TEST(FileUtil, RotationAndBackups)
{
    CTempDir dir;
    std::string base = dir.File("game.log");
    dir.Write("game.log", "current");
    // With all nine numbers taken, each generation moves up by one and "gen9" is lost. The
    // distinct contents reveal a wrong order: moving .1 before .2 would overwrite a generation.
    for (int n = 1; n <= 9; ++n)
        dir.Write("game.log." + std::to_string(n), "gen" + std::to_string(n));
    EXPECT_TRUE(RotateFileNames(base.c_str()));
    EXPECT_FALSE(fs::exists(base));
    EXPECT_EQ(dir.Read("game.log.1"), "current");
    EXPECT_EQ(dir.Read("game.log.2"), "gen1");
    EXPECT_EQ(dir.Read("game.log.9"), "gen8");
    EXPECT_FALSE(RotateFileNames(base.c_str()));  // nothing left to move

    dir.Write("my.dir.txt", "x");
    std::string file = dir.File("my.dir.txt");
    // FALSE replaces everything from the first dot of the name, so "my.dir.txt" becomes "my.bak".
    // TRUE adds the ending to the full name and replaces a stale backup already there.
    EXPECT_TRUE(MoveToBackupName(file.c_str(), ".bak", FALSE));
    EXPECT_EQ(dir.Read("my.bak"), "x");
    dir.Write("keep.txt", "y");
    dir.Write("keep.txt.old", "stale");
    EXPECT_TRUE(MoveToBackupName(dir.File("keep.txt").c_str(), ".old", TRUE));
    EXPECT_EQ(dir.Read("keep.txt.old"), "y");
    EXPECT_FALSE(MoveToBackupName(dir.File("missing").c_str(), ".old", TRUE));
}

TEST(FileUtil, ModuleFolder)
{
    char folder[MAX_PATH];
    ASSERT_NE(GetModuleFolder(folder), nullptr);
    EXPECT_TRUE(IsDirectory(folder));
    // The folder is that of the running program, so this holds when the tests run from a binary
    // named test_platform.
    EXPECT_TRUE(fs::exists(std::string(folder) + "/test_platform"));
    char withSeparator[MAX_PATH];
    EXPECT_TRUE(GetModuleFolderOf(nullptr, withSeparator));
    EXPECT_EQ(std::string(withSeparator), std::string(folder) + "/");
    // A handle that belongs to no module fails and also empties the buffer, so the earlier folder
    // cannot be mistaken for a result.
    EXPECT_FALSE(GetModuleFolderOf(reinterpret_cast<HMODULE>(0x10), withSeparator));
    EXPECT_STREQ(withSeparator, "");
    // A relative path is completed with the module's folder, not the current directory; one with a
    // drive is left alone.
    char relative[MAX_PATH] = "data\\x.ini";
    EXPECT_TRUE(MakeAbsolutePath(relative, sizeof(relative)));
    EXPECT_EQ(std::string(relative), std::string(folder) + "\\data\\x.ini");
    char absolute[MAX_PATH] = "C:\\x.ini";
    EXPECT_TRUE(MakeAbsolutePath(absolute, sizeof(absolute)));
    EXPECT_STREQ(absolute, "C:\\x.ini");
}
