// The frame's keyboard filter and its reactions to the system, reached as a user and the system
// reach them: keys through the input path and the application's message filter (Ctrl+S, the
// accelerator table), the application coming to the front, the screen changing size, the chat
// panel's refresh command, the stored pages, the seat marks and the help window's fan entries.

#include "client/canvas/AnimSpriteList.h"
#include "client/game/ClientPlayer.h"
#include "client/windows/HelpWnd.h"
#include "host/afx/WinThread.h"
#include "host/backend/headless/HeadlessBackend.h"
#include "host/base/codepage.h"
#include "host/kernel/desktopopen.h"
#include "host/kernel/globalmem.h"
#include "host/kernel/paths.h"
#include "host/ole/ChatUserList.h"
#include "host/user/input.h"
#include "tests/client/frame/TableGameFixture.h"
#include "tests/support/TempDir.h"
#include "uikit/images/ImageLoaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr char kScreenshotLine[] = "截图已存储到";
constexpr UINT kScreenshotButtonId = 176;

// The program's loop: every message is offered to the application's filter first.
void PumpThroughFilter()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (AfxPreTranslateMessage(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

int FilesIn(const std::string& folder)
{
    int count = 0;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            count += entry->d_name[0] != '.';
        closedir(dir);
    }
    return count;
}

class MainFrameSystemTest : public TableGameTest {
protected:
    int LogLinesWith(const std::string& text)
    {
        int lines = 0;
        for (const std::string& entry : m_log.Entries())
            lines += entry.find(text) != std::string::npos ? 1 : 0;
        return lines;
    }
    CMainFrame* Start()
    {
        server.ExpectFrame(0x200).SendFrame(0x80000200, std::string(4, '\0'), 1u);
        if (!StartTable(0))
            return nullptr;
        const char* names[4] = {"me", "bob", "carol", "dave"};
        for (int chair = 0; chair < 4; ++chair)
            Seat(chair, names[chair]);
        ::SetForegroundWindow(frame->m_hWnd);
        ::SetFocus(frame->m_hWnd);
        PumpPending();
        return frame;
    }
    static void Press(UINT vk)
    {
        InputKey(vk, TRUE);
        InputKey(vk, FALSE);
    }
    int ScreenshotLines() const { return ChatLinesWith({kScreenshotLine}); }
};

TEST_F(MainFrameSystemTest, CtrlSTakesOneScreenshotPerPressHoweverLongTheKeyIsHeld)
{
    ASSERT_NE(Start(), nullptr);
    CTempDir photos;
    theApp.m_strPhotoPath = photos.Path().c_str();
    InputKey(VK_CONTROL, TRUE);
    // The key repeats while it is held: one picture.
    for (int repeat = 0; repeat < 3; ++repeat)
        InputKey('S', TRUE);
    PumpThroughFilter();
    EXPECT_EQ(ScreenshotLines(), 1);
    EXPECT_EQ(FilesIn(photos.Path()), 1);
    // Released and pressed again: the next one.
    InputKey('S', FALSE);
    InputKey('S', TRUE);
    InputKey('S', FALSE);
    PumpThroughFilter();
    EXPECT_EQ(ScreenshotLines(), 2);
    InputKey(VK_CONTROL, FALSE);
    // S alone is a plain key.
    Press('S');
    PumpThroughFilter();
    EXPECT_EQ(ScreenshotLines(), 2);
    EXPECT_GE(FilesIn(photos.Path()), 1);  // two in the same millisecond share one name
}

// Presses one after another, on the caption's button and with Ctrl+S: each writes its picture (a
// folder of its own each time, so no two share a name) and leaves the window's picture, alive, on
// the clipboard.
TEST_F(MainFrameSystemTest, EveryScreenshotPressWritesItsFileAndLeavesTheClipboardALivePicture)
{
    ASSERT_NE(Start(), nullptr);
    CTempDir photos;
    RECT window{};
    frame->GetWindowRect(&window);
    RECT button{};
    frame->GetTableButton(kScreenshotButtonId - kFirstTableButtonId).GetWindowRect(&button);
    constexpr int kPresses = 6;
    for (int press = 0; press < kPresses; ++press) {
        SCOPED_TRACE(press);
        const std::string folder = photos.Path() + "/" + std::to_string(press);
        theApp.m_strPhotoPath = folder.c_str();
        if (press % 2 == 0) {
            // A third of the way in, then two thirds: two clicks at one point in quick succession
            // would pair into a double-click, which a button reports as such, not as a click.
            const int x = button.left + (button.right - button.left) * (press % 4 == 0 ? 1 : 2) / 3;
            InputMouseMove(x, (button.top + button.bottom) / 2);
            InputMouseButton(VK_LBUTTON, TRUE);
            InputMouseButton(VK_LBUTTON, FALSE);
        } else {
            InputKey(VK_CONTROL, TRUE);
            Press('S');
            InputKey(VK_CONTROL, FALSE);
        }
        PumpThroughFilter();
        EXPECT_EQ(FilesIn(folder), 1);
        EXPECT_EQ(ScreenshotLines(), press + 1);
        ASSERT_TRUE(OpenClipboard(nullptr));
        HGLOBAL shown = DDBToDIB(static_cast<HBITMAP>(GetClipboardData(CF_BITMAP)), BI_RGB, nullptr);
        CloseClipboard();
        ASSERT_NE(shown, nullptr) << "the clipboard's picture is gone";
        const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(shown));
        EXPECT_EQ(header->biWidth, window.right - window.left);
        EXPECT_EQ(std::abs(header->biHeight), window.bottom - window.top);
        GlobalUnlock(shown);
        GlobalFree(shown);
    }
    EXPECT_EQ(LogLinesWith("【SaveWindowSnapshot】"), 0);
}

// The chat line names the picture's file with one kind of separator, whichever the folder was
// written with (the settings add "\\snapshot" to a folder of the file system); the second byte of
// a double-byte character in the folder's name is not a separator.
TEST_F(MainFrameSystemTest, TheScreenshotLineNamesItsFileWithOneKindOfSeparator)
{
    ASSERT_NE(Start(), nullptr);
    CTempDir photos;
    const struct {
        const char* folder;  // after the temporary folder, in the program's code page
        const char* shown;   // the folder as the chat line shows it
    } cases[] = {
        {"\\snapshot", "/snapshot/"},
        {"/\xD5\x5C\\snapshot", "/\xD5\x5C/snapshot/"},  // a character whose second byte is 0x5C
        {"\\shots\\", "/shots/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        theApp.m_strPhotoPath = (photos.Path() + c.folder).c_str();
        frame->SendMessage(WM_COMMAND, kScreenshotButtonId);
        ASSERT_FALSE(frame->GetChatLines().empty());
        const std::string line = frame->GetChatLines().back();
        const std::string expected = kScreenshotLine + photos.Path() + c.shown;
        ASSERT_EQ(line.substr(0, expected.size()), expected);
        const std::string file = line.substr(expected.size());
        EXPECT_EQ(file.find_first_of("\\/"), std::string::npos) << file;
        EXPECT_TRUE(std::filesystem::is_regular_file(HostPath(GbkToUtf8(line.substr(std::strlen(kScreenshotLine))))))
            << "the line names the file written";
    }
    EXPECT_EQ(LogLinesWith("【SaveWindowSnapshot】"), 0);
}

// A picture that cannot be written (the screenshot folder's name is taken by a file) says so in
// the log and on the chat panel; the next press in a usable folder writes its file.
TEST_F(MainFrameSystemTest, AScreenshotThatCannotBeWrittenSaysSoInTheLogAndTheChat)
{
    ASSERT_NE(Start(), nullptr);
    CTempDir photos;
    const std::string blocked = photos.Write("taken", "a file, not a folder");
    theApp.m_strPhotoPath = blocked.c_str();
    InputKey(VK_CONTROL, TRUE);
    Press('S');
    InputKey(VK_CONTROL, FALSE);
    PumpThroughFilter();
    EXPECT_EQ(ScreenshotLines(), 0);
    EXPECT_EQ(ChatLinesWith({"截图未能存储", "taken"}), 1);
    EXPECT_EQ(LogLinesWith("【SaveWindowSnapshot】"), 1);
    theApp.m_strPhotoPath = (photos.Path() + "/ok").c_str();
    InputKey(VK_CONTROL, TRUE);
    Press('S');
    InputKey(VK_CONTROL, FALSE);
    PumpThroughFilter();
    EXPECT_EQ(ScreenshotLines(), 1);
    EXPECT_EQ(FilesIn(photos.Path() + "/ok"), 1);
}

TEST_F(MainFrameSystemTest, TheAcceleratorTableMaximisesAndRestoresTheTableWithF11)
{
    ASSERT_NE(Start(), nullptr);
    ASSERT_NE(frame->GetAccelerators(), nullptr);
    const BOOL zoomed = frame->IsZoomed();
    Press(VK_F11);
    PumpThroughFilter();
    EXPECT_NE(frame->IsZoomed(), zoomed);
    Press(VK_F11);
    PumpThroughFilter();
    EXPECT_EQ(frame->IsZoomed(), zoomed);
    // With Ctrl held it is another key.
    InputKey(VK_CONTROL, TRUE);
    Press(VK_F11);
    InputKey(VK_CONTROL, FALSE);
    PumpThroughFilter();
    EXPECT_EQ(frame->IsZoomed(), zoomed);
}

TEST_F(MainFrameSystemTest, ActivationIsRememberedAndADisplayChangeKeepsOnlyTheCountdownMaximised)
{
    ASSERT_NE(Start(), nullptr);
    InputAppActive(FALSE);
    PumpPending();
    EXPECT_FALSE(frame->IsAppActive());
    InputAppActive(TRUE);
    PumpPending();
    EXPECT_TRUE(frame->IsAppActive());

    CAnimSpriteList& sprites = frame->GetCanvas().Sprites();
    for (DWORD kind : {51u, 52u, 13u, 71u}) {
        AnimSprite s;
        s.nInterval = 100;
        s.nFrames = 50;
        s.nAnimId = kind;
        ASSERT_NE(sprites.Add(s), 0u);
    }
    CHeadlessBackend screen{SIZE{1280, 1024}};
    screen.SetScreenSize(SIZE{1400, 1050});
    PumpPending();
    std::vector<DWORD> kinds;
    sprites.Lock();
    for (int i = 0; i < sprites.GetCount(); ++i)
        kinds.push_back(sprites.GetAt(i)->nAnimId);
    sprites.Unlock();
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<DWORD>{51, 52}));
    EXPECT_TRUE(frame->IsZoomed());
    EXPECT_TRUE(theApp.GetSocket().IsNotifyOn());
}

TEST_F(MainFrameSystemTest, CommandMinus100FillsTheChatPanelsPlayerListAgain)
{
    ASSERT_NE(Start(), nullptr);
    ASSERT_TRUE(frame->CreateChatControl());
    HWND list = reinterpret_cast<HWND>(LONG_PTR(ULONG(frame->GetChat().Get44())));
    ASSERT_NE(list, nullptr);
    // A new panel lists the players at once; emptied, only the command fills it again.
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    ASSERT_LT(ChatUserFind(list, "carol"), 0);
    frame->SendMessage(WM_COMMAND, WPARAM(-100), 0);
    for (const char* name : {"me", "bob", "carol", "dave"})
        EXPECT_GE(ChatUserFind(list, name), 0) << name;
}

TEST_F(MainFrameSystemTest, StoredPagesSeatMarksAndHelpEntriesGoWhereTheyBelong)
{
    ASSERT_NE(Start(), nullptr);
    std::vector<std::string> opened;
    DesktopOpener previous = SetDesktopOpener([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.empty() ? "" : argv.back());
        return TRUE;
    });
    frame->m_strBuyUrl = "http://shop.example/buy";
    frame->m_strBuyPageUrl = "https://shop.example/list";
    frame->m_strRulesUrl = "http://rules.example/";
    EXPECT_TRUE(frame->OpenStoredFolder(0));
    EXPECT_TRUE(frame->OpenStoredFolder(1));
    EXPECT_FALSE(frame->OpenStoredFolder(2));
    EXPECT_TRUE(frame->OpenStoredTarget());
    // Stored addresses of other schemes are refused, never handed to the desktop.
    frame->m_strBuyUrl = "file:///etc/passwd";
    frame->m_strBuyPageUrl = "smb://share.example/x";
    frame->m_strRulesUrl = "/usr/bin/xterm";
    EXPECT_FALSE(frame->OpenStoredFolder(0));
    EXPECT_FALSE(frame->OpenStoredFolder(1));
    EXPECT_FALSE(frame->OpenStoredTarget());
    SetDesktopOpener(previous);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], "http://shop.example/buy");
    EXPECT_EQ(opened[1], "https://shop.example/list");
    EXPECT_EQ(opened[2], "http://rules.example/");

    // A seat held bright while marked, then let go to its own alpha again.
    CMahjongClientPlayer* bob = game->ClientPlayer(1);
    bob->SetAvatarAlpha(1, 0);
    frame->ClearSeatMark(1, 0);
    EXPECT_EQ(bob->GetAvatarAlpha(), 255);
    bob->SetAvatarAlpha(0, 0);  // held: the change waits
    EXPECT_EQ(bob->GetAvatarAlpha(), 255);
    frame->ClearSeatMark(1, 1);
    EXPECT_EQ(bob->GetAvatarAlpha(), 200);
    frame->ClearSeatMark(9, 0);  // no such chair: nothing

    // No help window yet: nothing; with one, it opens at the fan's entry.
    frame->ForwardToHelp(5);
    frame->SetUpGameWindows();
    ASSERT_NE(frame->GetHelpWnd(), nullptr);
    EXPECT_FALSE(frame->GetHelpWnd()->IsWindowVisible());
    frame->ForwardToHelp(5);
    EXPECT_TRUE(frame->GetHelpWnd()->IsWindowVisible());
}

}  // namespace
