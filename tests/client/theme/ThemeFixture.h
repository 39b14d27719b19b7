#pragma once
// Runs a test inside the generated share folder (the theme generator's output in the build tree),
// or inside a copy of it made of links, so a test may take files away without touching the real one.

#include "client/theme/Theme.h"
#include "client/theme/ThemeHost.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

inline std::string GeneratedShareFolder()
{
    return TORVA_SHARE_DIR;
}

class CFakeThemeHost final : public IThemeHost {
public:
    int skinBack = 0;
    int skinTile = 0;
    std::vector<std::string> missing;

    int GetSkinBack() const override { return skinBack; }
    int GetSkinTile() const override { return skinTile; }
    void ReportMissingImage(const char* text) override { missing.push_back(text); }
};

class CThemeFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(m_previous, sizeof(m_previous)), nullptr);
        ASSERT_TRUE(std::filesystem::exists(GeneratedShareFolder() + "/default.thm"))
            << "the theme generator's output is missing: " << GeneratedShareFolder();
        ASSERT_EQ(chdir(GeneratedShareFolder().c_str()), 0);
        theme.SetHost(&host);
    }
    void TearDown() override { ASSERT_EQ(chdir(m_previous), 0); }

    // Moves into a copy of the share folder whose files are links to the generated ones.
    void UseLinkedCopy()
    {
        namespace fs = std::filesystem;
        const fs::path source = GeneratedShareFolder();
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
            const fs::path target = fs::path(m_copy.Path()) / fs::relative(entry.path(), source);
            if (entry.is_directory())
                fs::create_directories(target);
            else
                fs::create_symlink(entry.path(), target);
        }
        ASSERT_EQ(chdir(m_copy.Path().c_str()), 0);
    }
    void RemoveFile(const std::string& relative) { std::filesystem::remove(m_copy.File(relative)); }

    CFakeThemeHost host;
    CTheme theme;

private:
    char m_previous[4096] = {};
    CTempDir m_copy;
};
