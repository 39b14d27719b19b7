// The notice front (who the parent is), the compact-layout rule and the window screenshot.

#include "tests/client/app/AppFixture.h"

#include "client/frame/MainFrame.h"
#include "host/afx/CRect.h"
#include "host/user/cursor.h"
#include "host/user/winuser.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempDir.h"
#include "uikit/images/ImageLibraries.h"

#include <filesystem>
#include <fstream>

namespace {

// Adds a real, shown main frame to the application fixture. The notice, layout and screenshot
// calls below take no window argument and find the frame through theApp.m_pMainWnd, so a test that
// skips OpenFrame exercises the case without a main window.
class NoticesTest : public AppTest {
protected:
    // A shown main frame of the given size, the application's main window.
    CMainFrame* OpenFrame(int width, int height)
    {
        auto* frame = new CMainFrame;
        theApp.m_pMainWnd = frame;
        // The back buffer has to exist before the theme, because Init receives its DC and bitmap.
        // Buffer, theme and window get the same width and height so that the picture fits the
        // window.
        EXPECT_TRUE(frame->CreateBackBuffer(width, height));
        EXPECT_TRUE(theApp.GetTheme()->Init(frame->GetBackBuffer(), frame->GetBackBitmap(), width, height));
        EXPECT_TRUE(frame->Create(nullptr, "TORVA", 0x800F0000, CRect(0, 0, width, height), nullptr, nullptr));
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        PumpPending();
        return frame;
    }
    void TearDown() override
    {
        // The run ends first, while what the base fixture set up is still in place.
        EndRun();
        AppTest::TearDown();
    }
};

} // namespace

TEST_F(NoticesTest, ParentIsTheMainWindowUnlessBeanFailureLaterInTheText)
{
    CMainFrame* frame = OpenFrame(400, 300);
    struct Case {
        const char* text;
        bool parentless;
    };
    const Case cases[] = {
        {"游戏豆失败，请重试", false},      // at the start: the ordinary way
        {"扣除游戏豆失败，请重试", true},   // later: no parent, the dialog's own values
        {"普通消息", false},
    };
    // Every row passes style 0x40, extra 0 and flag TRUE. In the parentless row all three come
    // back as 100 and the parent is null; text and kind 1 arrive unchanged in either case.
    for (const Case& c : cases) {
        // Emptied per row, so that element 0 below belongs to this row.
        m_notices.m_shown.clear();
        EXPECT_EQ(ShowMessage(c.text, 1, 0x40, 0, TRUE), 1);
        ASSERT_EQ(m_notices.m_shown.size(), 1u);
        const CShownNotice& shown = m_notices.m_shown[0];
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.kind, 1);
        if (c.parentless) {
            EXPECT_EQ(shown.parent, nullptr) << c.text;
            EXPECT_EQ(shown.style, 100u);
            EXPECT_EQ(shown.extra, 100);
            EXPECT_EQ(shown.flag, 100);
        } else {
            EXPECT_EQ(shown.parent, frame->GetSafeHwnd()) << c.text;
            EXPECT_EQ(shown.style, 0x40u);
            EXPECT_EQ(shown.extra, 0);
            EXPECT_EQ(shown.flag, TRUE);
        }
    }
}

TEST_F(NoticesTest, WithoutAMainWindowThereIsNoParent)
{
    ShowMessage("普通消息", 0);
    ASSERT_EQ(m_notices.m_shown.size(), 1u);
    EXPECT_EQ(m_notices.m_shown[0].parent, nullptr);
}

TEST(SmallLayout, OuterSizeTable)
{
    struct Case {
        int width, height, small;
    };
    // Neither side decides alone: 1300x900 is small although 1240x951, which is narrower, is not,
    // and 1400x826 is small although 1400x900 is not. At height 951 the edge lies between widths
    // 1239 and 1240.
    const Case cases[] = {
        {1300, 900, 1}, {1400, 900, 0}, {1240, 951, 0}, {1239, 951, 1}, {1400, 826, 1},
        {1399, 1000, 0}, {1024, 743, 1}, {1920, 1080, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSmallLayoutSize(c.width, c.height), c.small) << c.width << "x" << c.height;
    EXPECT_EQ(IsSmallLayout(), 0);  // no main window
}

TEST_F(NoticesTest, CompactLayoutFollowsTheMainWindow)
{
    // The size is a row of the table above that counts as small; IsSmallLayout takes no size and
    // must get it from the main window.
    OpenFrame(1024, 743);
    EXPECT_EQ(IsSmallLayout(), 1);
}

TEST_F(NoticesTest, ScreenshotIsAJpegOfTheWindowOnDiskTheClipboardAndTheChat)
{
    CMainFrame* frame = OpenFrame(320, 200);
    CTempDir dir;
    std::string folder = dir.Path() + "/截图";
    CString written;
    // The test has not made the folder, so the call must create it; the directory iterator below
    // would throw on a missing one.
    ASSERT_EQ(SaveWindowSnapshot(folder.c_str(), &written), 1);
    // The folder and the file carry their Chinese names in UTF-8 on disk.
    std::vector<std::filesystem::path> files;
    // Written as bytes, so the check does not depend on how this file's own literals are encoded.
    const std::string onDisk = dir.Path() + "/\xE6\x88\xAA\xE5\x9B\xBE";  // the folder's name in UTF-8
    for (const auto& entry : std::filesystem::directory_iterator(onDisk))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    std::string name = files[0].filename().string();
    EXPECT_NE(name.find("\xE5\xB9\xB4"), std::string::npos) << name;  // the year's character in UTF-8
    EXPECT_NE(name.find(".jpg"), std::string::npos);
    std::ifstream file(files[0], std::ios::binary);
    char magic[3] = {};
    file.read(magic, 3);
    // A JPEG stream opens with FF D8 FF. The array has no terminating zero, hence the explicit
    // length.
    EXPECT_EQ(std::string(magic, 3), "\xFF\xD8\xFF");
    HGLOBAL pixels = nullptr;
    int width = 0, height = 0, bits = 0, pitch = 0;
    // Decoding the file shows that there is a whole picture behind the header. The pixel handle
    // belongs to the caller and is freed right after, since only the dimensions matter here.
    ASSERT_TRUE(LoadJpgFileImageData(files[0].c_str(), &pixels, &width, &height, &bits, &pitch, 0, 0));
    FreeDataHandle(pixels);
    RECT rect{};
    frame->GetWindowRect(&rect);
    EXPECT_EQ(width, rect.right - rect.left);
    EXPECT_EQ(height, rect.bottom - rect.top);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    ASSERT_EQ(frame->GetChatLines().size(), 1u);
    // The path in the chat line must be the one handed back through the second argument.
    EXPECT_EQ(frame->GetChatLines()[0], std::string("截图已存储到") + LPCSTR(written));
}

TEST_F(NoticesTest, NoScreenshotWithoutAMainWindow)
{
    CTempDir dir;
    EXPECT_EQ(SaveWindowSnapshot(dir.Path().c_str()), 0);
}
