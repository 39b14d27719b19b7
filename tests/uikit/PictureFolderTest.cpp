// The picture tests' folder: one that TORVA_PNG_DIR names but that is not there yet (nested several
// deep, as a CI job names a folder of its own) is made before the first picture goes into it.

#include "tests/uikit/PictureFolder.h"

#include "host/gdi/png.h"
#include "tests/host/gdi/GdiTestUtil.h"
#include "tests/support/TempDir.h"
#include "tests/uikit/skin/SkinPictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace {

class PictureFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* before = std::getenv("TORVA_PNG_DIR"))
            m_before = before;
        m_canvas.Fill32(0x00336699);
    }
    void TearDown() override
    {
        if (m_before)
            setenv("TORVA_PNG_DIR", m_before->c_str(), 1);
        else
            unsetenv("TORVA_PNG_DIR");
    }

    std::optional<std::string> m_before;
    CTempDir m_dir;
    CCanvas m_canvas{8, 8};
};

} // namespace

TEST_F(PictureFolderTest, AMissingFolderNamedByTorvaPngDirIsMadeWithTheFoldersAboveIt)
{
    // The three ways the toolkit's picture cases save what they drew.
    struct Case {
        const char* what;
        std::function<void(HDC)> save;
    };
    const Case cases[] = {
        {"a picture path", [](HDC dc) { EXPECT_TRUE(GdiSaveDCPng(dc, PicturePath("shot").c_str())); }},
        {"a skin picture", [](HDC dc) { SaveSkinPicture(dc, "shot"); }},
        {"a kept folder",
         [](HDC dc) { EXPECT_TRUE(GdiSaveDCPng(dc, (KeptPictureFolder() + "/shot.png").c_str())); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string run = m_dir.Path() + "/run" + std::to_string(n++);
        const std::string folder = run + "/pictures/uikit";
        ASSERT_FALSE(std::filesystem::exists(run));
        setenv("TORVA_PNG_DIR", folder.c_str(), 1);
        c.save(m_canvas.dc());
        EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/shot.png"));
    }
}
