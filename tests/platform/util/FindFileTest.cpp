#include "platform/util/FindFile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Seen {
    std::vector<std::string> matches;  // folder relative to the start, then "|" and the name
    std::string start;
    size_t stopAt = SIZE_MAX;          // the match (0-based) at which the callback answers 0
};

int Record(LPCSTR folder, const KQFINDRECORD* record, void* context)
{
    Seen* seen = static_cast<Seen*>(context);
    std::string where = folder;
    where = where.size() > seen->start.size() ? where.substr(seen->start.size() + 1) : ".";
    seen->matches.push_back(where + "|" + record->szName + "|" + std::to_string(record->ullSize));
    return seen->matches.size() - 1 == seen->stopAt ? 0 : 1;
}

class FindFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"b", "b/deep", "a", ".hidden"})
            std::filesystem::create_directories(m_dir.Path() + "/" + folder);
        m_dir.Write("x.txt", "1");
        m_dir.Write("b/X.TXT", "22");
        m_dir.Write("b/deep/x.txt", "333");
        m_dir.Write("a/x.txt.bak", "4444");
        m_dir.Write(".hidden/x.txt", "55555");
        m_seen.start = m_dir.Path();
    }
    CTempDir m_dir;
    Seen m_seen;
};

} // namespace

TEST_F(FindFile, SubFoldersAreSearchedDepthFirstBeforeTheFolderItself)
{
    BOOL found = TRUE;
    ASSERT_TRUE(FindFileInTree(m_dir.Path().c_str(), Record, "x.txt", &m_seen, TRUE, &found));
    EXPECT_FALSE(found);  // the callback never stopped the search
    EXPECT_EQ(m_seen.matches, (std::vector<std::string>{"b\\deep|x.txt|3", "b|X.TXT|2", ".|x.txt|1"}));

    // The callback stops at the second match.
    m_seen.matches.clear();
    m_seen.stopAt = 1;
    ASSERT_TRUE(FindFileInTree(m_dir.Path().c_str(), Record, "x.txt", &m_seen, TRUE, &found));
    EXPECT_TRUE(found);
    EXPECT_EQ(m_seen.matches, (std::vector<std::string>{"b\\deep|x.txt|3", "b|X.TXT|2"}));
}

TEST_F(FindFile, WithoutRecursionOrCallbackAndWithWildcards)
{
    BOOL found = FALSE;
    ASSERT_TRUE(FindFileInTree(m_dir.Path().c_str(), Record, "X.*", &m_seen, FALSE, &found));
    EXPECT_EQ(m_seen.matches, (std::vector<std::string>{".|x.txt|1"}));
    EXPECT_FALSE(found);
    // No callback: the first match found ends the search.
    ASSERT_TRUE(FindFileInTree(m_dir.Path().c_str(), nullptr, "*.bak", nullptr, TRUE, &found));
    EXPECT_TRUE(found);
    ASSERT_TRUE(FindFileInTree(m_dir.Path().c_str(), nullptr, "?.txt", nullptr, FALSE, &found));
    EXPECT_TRUE(found);
    ASSERT_TRUE(FindFileInTree(m_dir.Path().c_str(), nullptr, "*.bak", nullptr, FALSE, &found));
    EXPECT_FALSE(found);
    // Folders themselves never match.
    ASSERT_TRUE(FindFileInTree(m_dir.Path().c_str(), nullptr, "deep", nullptr, TRUE, &found));
    EXPECT_FALSE(found);
}

TEST_F(FindFile, BadArgumentsAndMissingFolders)
{
    BOOL found = TRUE;
    EXPECT_FALSE(FindFileInTree((m_dir.Path() + "/none").c_str(), nullptr, "x.txt", nullptr, TRUE, &found));
    EXPECT_FALSE(found);
    EXPECT_FALSE(FindFileInTree(nullptr, nullptr, "x.txt", nullptr, TRUE, &found));
    EXPECT_FALSE(FindFileInTree(m_dir.Path().c_str(), nullptr, "", nullptr, TRUE, &found));
    EXPECT_FALSE(FindFileInTree(m_dir.Path().c_str(), nullptr, nullptr, nullptr, TRUE, nullptr));
}

TEST_F(FindFile, LinksToAFolderSearchedAlreadyAreNotFollowed)
{
    // loop holds two links to itself and one to the start above it; its link to b leads to a folder
    // searched before it, whose matches are not reported again under a second name.
    std::filesystem::create_directories(m_dir.Path() + "/loop");
    m_dir.Write("loop/x.txt", "666666");
    std::filesystem::create_directory_symlink(".", m_dir.Path() + "/loop/again");
    std::filesystem::create_directory_symlink(m_dir.Path() + "/loop", m_dir.Path() + "/loop/me");
    std::filesystem::create_directory_symlink("..", m_dir.Path() + "/loop/up");
    std::filesystem::create_directory_symlink("../b", m_dir.Path() + "/loop/side");
    m_seen.stopAt = 50;  // ends an endless walk
    BOOL found = TRUE;
    ASSERT_TRUE(FindFileInTree(m_dir.Path().c_str(), Record, "x.txt", &m_seen, TRUE, &found));
    EXPECT_FALSE(found);
    EXPECT_EQ(m_seen.matches,
              (std::vector<std::string>{"b\\deep|x.txt|3", "b|X.TXT|2", "loop|x.txt|6", ".|x.txt|1"}));
}

TEST_F(FindFile, EveryFolderIsSearchedOnceHoweverManyLinksLeadToIt)
{
    // A diamond 22 levels deep: the start and each level link twice to the next level, so 2^22
    // paths lead to the last one. Each level holds one match; the levels themselves lie in a folder
    // the search passes over, so it reaches them only through the links.
    constexpr int kLevels = 22;
    const std::string store = m_dir.Path() + "/.levels";
    for (int level = 1; level <= kLevels; ++level) {
        const std::string folder = store + "/" + std::to_string(level);
        std::filesystem::create_directories(folder);
        m_dir.Write(".levels/" + std::to_string(level) + "/level.txt", std::string(size_t(level), 'x'));
    }
    for (int level = 0; level < kLevels; ++level) {
        const std::string from = level == 0 ? m_dir.Path() : store + "/" + std::to_string(level);
        const std::string to = store + "/" + std::to_string(level + 1);
        std::filesystem::create_directory_symlink(to, from + "/left");
        std::filesystem::create_directory_symlink(to, from + "/right");
    }
    m_seen.stopAt = 1000;  // a search that lists a level twice stops here instead of running on
    BOOL found = TRUE;
    ASSERT_TRUE(FindFileInTree(m_dir.Path().c_str(), Record, "level.txt", &m_seen, TRUE, &found));
    EXPECT_FALSE(found);
    ASSERT_EQ(m_seen.matches.size(), size_t(kLevels)) << "first: " << m_seen.matches.front();
    // Depth first down the left links, each level reported once, the deepest first.
    std::vector<std::string> want;
    for (int level = kLevels; level >= 1; --level) {
        std::string where = "left";
        for (int i = 1; i < level; ++i)
            where += "\\left";
        want.push_back(where + "|level.txt|" + std::to_string(level));
    }
    EXPECT_EQ(m_seen.matches, want);
}

// A folder first reached at the depth limit, through a chain of links whose first name sorts
// before the folder's own, is searched again when a shorter path reaches it: its sub-folders,
// left out at the limit, are searched then, and its own files are not offered twice.
TEST_F(FindFile, AFolderFirstReachedAtTheDepthLimitIsSearchedAgainFromAShorterPath)
{
    // The start's folder "0" leads down a chain of 63 folders whose last holds a link to the
    // start's own folder "z". So "z" is reached at depth 64 before it is reached at depth 1.
    constexpr int kChain = 63;
    std::string deepest = m_dir.Path() + "/0";
    for (int level = 2; level <= kChain; ++level)
        deepest += "/a";
    std::filesystem::create_directories(deepest);
    std::filesystem::create_directories(m_dir.Path() + "/z/sub");
    m_dir.Write("z/x.txt", "7777777");
    m_dir.Write("z/sub/x.txt", "88888888");
    std::filesystem::create_directory_symlink(m_dir.Path() + "/z", deepest + "/a");
    m_seen.stopAt = 50;  // ends a search that offers folders again and again
    BOOL found = TRUE;
    ASSERT_TRUE(FindFileInTree(m_dir.Path().c_str(), Record, "x.txt", &m_seen, TRUE, &found));
    EXPECT_FALSE(found);

    std::string chain = "0";
    for (int level = 1; level <= kChain; ++level)
        chain += "\\a";
    EXPECT_EQ(m_seen.matches, (std::vector<std::string>{chain + "|x.txt|7", "b\\deep|x.txt|3", "b|X.TXT|2",
                                                          "z\\sub|x.txt|8", ".|x.txt|1"}));

    // Asked for a file only the shorter path leads to, the search finds it there.
    BOOL deep = FALSE;
    Seen sub;
    sub.start = m_dir.Path();
    sub.stopAt = 0;
    m_dir.Write("z/sub/only.dat", "9");
    ASSERT_TRUE(FindFileInTree(m_dir.Path().c_str(), Record, "only.dat", &sub, TRUE, &deep));
    EXPECT_TRUE(deep);
    EXPECT_EQ(sub.matches, (std::vector<std::string>{"z\\sub|only.dat|1"}));
}
