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

TEST_F(FindFile, LinksBackToAFolderOnTheWayAreNotFollowed)
{
    // loop holds two links to itself and one to the start above it; its link to b leads off the
    // way and is searched.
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
    EXPECT_EQ(m_seen.matches, (std::vector<std::string>{"b\\deep|x.txt|3", "b|X.TXT|2", "loop\\side\\deep|x.txt|3",
                                                        "loop\\side|X.TXT|2", "loop|x.txt|6", ".|x.txt|1"}));
}
