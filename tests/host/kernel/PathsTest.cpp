/*
 * Checks that paths with backslashes and any letter case find the real file, and that writing,
 * creating and deleting report success or failure properly. Every test works in its own temporary
 * folder, so it can count directory entries and expect exact names.
 */
#include "host/kernel/paths.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(Paths, BackslashesAndLetterCaseResolve)
{
    CTempDir dir;
    std::filesystem::create_directories(dir.Path() + "/Share/Skin");
    dir.Write("Share/Skin/Main.INI", "x");
    std::string program = dir.Path() + "\\share\\SKIN\\main.ini";
    // The result carries the spelling found on disk, which a case-sensitive file system needs to
    // open the file.
    EXPECT_EQ(HostPath(program), dir.Path() + "/Share/Skin/Main.INI");
    // A missing last component keeps its spelling under the resolved folder.
    EXPECT_EQ(HostPath(dir.Path() + "\\SHARE\\new.txt"), dir.Path() + "/Share/new.txt");
    EXPECT_EQ(GetFileAttributesA(program.c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesA((dir.Path() + "\\share").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA((dir.Path() + "\\nothing").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Paths, AtomicWriteReplacesWholeFile)
{
    CTempDir dir;
    std::string path = dir.Write("store.txt", "old contents");
    ASSERT_TRUE(WriteFileAtomically(path.c_str(), "new"));
    std::string read;
    ASSERT_TRUE(ReadWholeFile(path.c_str(), read));
    EXPECT_EQ(read, "new");
    // One entry in the folder means that the write left no temporary file beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    // The parent folders do not exist, so there is nowhere to put the file.
    EXPECT_FALSE(WriteFileAtomically((dir.Path() + "/no/such/file").c_str(), "x"));
}

TEST(Paths, DirectoriesCreateAndFilesDelete)
{
    CTempDir dir;
    std::string folder = dir.Path() + "\\vistark";
    EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    // A folder that already exists counts as a failure, even though it is there afterwards.
    EXPECT_FALSE(CreateDirectoryA(folder.c_str(), nullptr));
    std::string file = dir.Write("vistark/f", "1");
    EXPECT_TRUE(DeleteFileA(file.c_str()));
    EXPECT_FALSE(DeleteFileA(file.c_str()));
}
