/*
 * Hosts the advert control in a real window and drives it as a program would, through dispatch
 * calls 9 and 13, then checks the page address and title it ends up with. Call 13 only stores a
 * page, which an empty call 9 then shows. Clicks go through the test screen, and a replaceable
 * opener records which address would be handed to the desktop. One test puts the normal opener
 * back and lets it start a script, to show that a click does not wait for it.
 */
#include "tests/host/ole/OleTestSupport.h"

#include "host/afx/afxwin.h"
#include "host/kernel/desktopopen.h"
#include "host/ole/AdvertControl.h"
#include "host/ole/BuiltinControls.h"
#include "host/ole/ControlSite.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Parameter types for InvokeHelper, which reads its variable arguments by this list; each call
// must pass six values in exactly this order.
constexpr BYTE kNavigate[] = VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR VTS_I4 VTS_I4;
// The third parameter is declared as a pointer to LONG, which is why the tests cast their page
// text to LONG*.
constexpr BYTE kShowPage[] = VTS_I4 VTS_I4 VTS_PI4;

class AdvertPaneTest : public OleTest {
protected:
    void SetUp() override
    {
        OleTest::SetUp();
        m_host = MakeHost(320, 120);
        // The parent must wrap the host window before CreateControl, which takes it as the
        // container.
        ASSERT_TRUE(m_parent.Attach(m_host));
        ASSERT_TRUE(m_advert.CreateControl(CLSID_BuiltinAdvertControl, "", WS_CHILD | WS_VISIBLE,
                                           RECT{10, 10, 310, 110}, &m_parent, 3001));
        // The cast gives null if another kind of control was created, so the assertion below stops
        // the test before it is used.
        m_control = std::dynamic_pointer_cast<CAdvertControl>(FindHostedControl(m_advert.m_hWnd));
        ASSERT_NE(m_control, nullptr);
        // Records the address instead of starting a browser. The lambda captures this fixture, so
        // TearDown has to put the previous opener back before the fixture goes away.
        m_previous = SetDesktopOpener([this](const std::vector<std::string>& argv) {
            EXPECT_EQ(argv.size(), 2u);
            EXPECT_EQ(argv.front(), "xdg-open");
            m_opened.push_back(argv.back());
            return TRUE;
        });
    }
    void TearDown() override
    {
        SetDesktopOpener(m_previous);
        m_advert.DestroyWindow();
        // Detach only separates the wrapper from the host window, which the fixture did not create
        // through m_parent.
        m_parent.Detach();
        OleTest::TearDown();
    }
    // The program's own opener instead of the recording one.
    void UseDesktopOpener() { SetDesktopOpener(nullptr); }
    void Click()
    {
        m_screen.Click(100, 50);
        m_screen.Pump();
    }

    HWND m_host = nullptr;
    CWnd m_parent;
    CWnd m_advert;
    std::shared_ptr<CAdvertControl> m_control;
    DesktopOpener m_previous;
    std::vector<std::string> m_opened;
};

TEST_F(AdvertPaneTest, NavigateFromAWorkerShowsTheLocalPageTitle)
{
    CTempDir dir;
    // The tag is in capitals here and in small letters in a later test, so the title search must
    // ignore case; the text also checks that non-ASCII characters survive.
    std::string file = dir.Write("gg.htm", "<html><head><TITLE>欢迎光临</TITLE></head><body>x</body></html>");
    std::string page = "file://" + file;
    std::thread worker([&] {
        m_advert.InvokeHelper(9, DISPATCH_METHOD, VT_EMPTY, nullptr, kNavigate, 0, page.c_str(), "", "", 0, 0);
    });
    // This thread runs no messages while it waits, so the call has to return on the worker without
    // needing an answer from here.
    worker.join();
    m_screen.Pump();
    EXPECT_EQ(m_control->Page(), page);
    EXPECT_EQ(m_control->Title(), "欢迎光临");
    // A local page is not handed to the browser.
    Click();
    EXPECT_TRUE(m_opened.empty());
    // Saves a picture of the pane only when this variable names a directory; a normal run writes
    // nothing.
    if (const char* keep = std::getenv("TORVA_PNG_DIR"))
        m_screen.SaveWindow(m_host, (std::string(keep) + "/advert_pane.png").c_str());
}

TEST_F(AdvertPaneTest, RequestedPageShowsOnEmptyNavigateAndWebPagesOpenOnClick)
{
    char page[] = "https://example.org/ad?id=7";
    m_advert.InvokeHelper(13, DISPATCH_METHOD, VT_EMPTY, nullptr, kShowPage, 1, 0, reinterpret_cast<LONG*>(page));
    // Storing the page must not show it yet; the empty navigate that follows does.
    EXPECT_EQ(m_control->Page(), "");
    m_advert.InvokeHelper(9, DISPATCH_METHOD, VT_EMPTY, nullptr, kNavigate, 0, "", "", "", 0, 0);
    m_screen.Pump();
    EXPECT_EQ(m_control->Page(), page);
    // A web page is not read for its title, unlike a local one.
    EXPECT_EQ(m_control->Title(), "");
    Click();
    EXPECT_EQ(m_opened, (std::vector<std::string>{page}));
}

TEST_F(AdvertPaneTest, LocalPageIsFoundWhateverTheLetterCaseOfItsAddress)
{
    CTempDir dir;
    std::filesystem::create_directories(dir.Path() + "/Ads");
    dir.Write("Ads/Welcome.HTM", "<html><title>Hello there</title></html>");
    // Two spellings of one file: small letters with slashes, then capitals with backslashes in the
    // part below the directory.
    for (const std::string& page : {"file://" + dir.Path() + "/ads/welcome.htm",
                                    "file://" + dir.Path() + "\\ADS\\WELCOME.htm"}) {
        m_advert.InvokeHelper(9, DISPATCH_METHOD, VT_EMPTY, nullptr, kNavigate, 0, page.c_str(), "", "", 0, 0);
        EXPECT_EQ(m_control->Title(), "Hello there") << page;
    }
}

// The desktop's opener may take its time (a browser starting): the click hands the page on and
// returns without waiting for it. The opener here holds on until the test reads what it was given.
TEST_F(AdvertPaneTest, AClickDoesNotWaitForTheOpenerToEnd)
{
    CTempDir dir;
    const std::string fifo = dir.Path() + "/handed";
    // Opening a FIFO for writing blocks until someone opens it for reading, which keeps the script
    // running for as long as the test wants.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string script = dir.Write("xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + fifo + "'\n");
    ASSERT_EQ(chmod(script.c_str(), 0700), 0);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The script's directory goes first, so a search for "xdg-open" finds it ahead of an installed
    // one.
    setenv("PATH", (dir.Path() + ":" + oldPath).c_str(), 1);
    UseDesktopOpener();
    char page[] = "https://example.org/ad?id=8";
    m_advert.InvokeHelper(13, DISPATCH_METHOD, VT_EMPTY, nullptr, kShowPage, 1, 0, reinterpret_cast<LONG*>(page));
    m_advert.InvokeHelper(9, DISPATCH_METHOD, VT_EMPTY, nullptr, kNavigate, 0, "", "", "", 0, 0);
    m_screen.Pump();
    Click();
    setenv("PATH", oldPath.c_str(), 1);
    // Only now is there a reader: an opener waited for would still be blocked in its write.
    const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    // A non-blocking open for reading succeeds even if the script has not reached its write yet.
    ASSERT_GE(fd, 0);
    std::string handed;
    for (;;) {
        // Waits up to 60 seconds for data or for the writer's close, so a slow start of the script
        // does not fail the test.
        pollfd ready{fd, POLLIN, 0};
        ASSERT_GT(poll(&ready, 1, 60000), 0) << "the opener never wrote";
        char buffer[256];
        const ssize_t got = read(fd, buffer, sizeof(buffer));
        // Once the script ends, its side of the FIFO closes and read returns 0, which marks the
        // address as complete.
        if (got <= 0)
            break;
        handed.append(buffer, size_t(got));
    }
    close(fd);
    EXPECT_EQ(handed, page);
}

TEST_F(AdvertPaneTest, MissingLocalPageHasNoTitle)
{
    m_advert.InvokeHelper(9, DISPATCH_METHOD, VT_EMPTY, nullptr, kNavigate, 0, "file:///no/such/page.htm", "", "", 0,
                          0);
    EXPECT_EQ(m_control->Title(), "");
    // The address is kept even though the file could not be read; only the title stays empty.
    EXPECT_EQ(m_control->Page(), "file:///no/such/page.htm");
}

}  // namespace
