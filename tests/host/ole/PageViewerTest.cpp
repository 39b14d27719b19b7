/*
 * Tests the page viewer control: laying out and drawing local pages, scrolling, links, events,
 * character sets, and fetching over HTTP. The fixture hosts the control, records its events and
 * replaces the desktop opener, so an outside link ends up in a list and starts no browser. Local
 * pages come from a temporary folder and are ready after one Pump. Remote ones come from a
 * one-request server on its own thread, and the tests pump until the control reaches the expected
 * state. Clicks and pixel checks start from the layout's own rectangles, not from fixed positions.
 */
#include "tests/host/ole/OleTestSupport.h"
#include "tests/host/ole/TestTileDecoder.h"

#include "host/base/codepage.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/kernel/resource.h"
#include "host/ole/BuiltinControls.h"
#include "host/ole/ControlSite.h"
#include "host/ole/DesktopOpener.h"
#include "host/ole/PageText.h"
#include "host/ole/WebBrowser2.h"
#include "host/ole/WebBrowserControl.h"
#include "host/user/cursor.h"
#include "host/user/scrollbar.h"
#include "host/user/vkeys.h"
#include "host/user/winuser.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempDir.h"

#include <sys/socket.h>

#include <condition_variable>
#include <cstring>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

// One event as the sink saw it; the text is that of the first argument, or empty when there is
// none.
struct CEvent {
    DISPID id;
    std::string text;
};

// A loopback web server for one request: reads the request head, then answers with the prepared
// response once released (or at once), or never (until it is stopped) when told to hold.
class COneShotServer {
public:
    enum Mode { kAnswer, kHoldUntilReleased, kNeverAnswer };
    explicit COneShotServer(std::string response, Mode mode = kAnswer)
        : m_response(std::move(response)), m_mode(mode)
    {
        // The port has to be known before the constructor returns, since Url builds addresses from
        // it. The thread starts after that because it accepts on this listener.
        m_listener = testnet::Listen(&m_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~COneShotServer()
    {
        // The thread uses the listener, so the listener is closed only after the join.
        Stop();
        m_thread.join();
        testnet::CloseFd(m_listener);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    void Release()
    {
        // The flag changes under the lock the waiting thread tests it under, so the wake cannot
        // fall between its test and its wait.
        std::lock_guard<std::mutex> guard(m_lock);
        m_released = true;
        m_wake.notify_all();
    }
    void Stop()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
        m_wake.notify_all();
    }
    // Whether the client closed the connection (true once it did, within the bounded wait).
    bool ClientClosed()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        // The predicate covers a close that came before this call. If the time runs out, the flag
        // is still false and that is the answer.
        m_wake.wait_for(guard, std::chrono::milliseconds(testnet::kWaitMs), [this] { return m_clientClosed; });
        return m_clientClosed;
    }
    // Whether the request head arrived (within the bounded wait).
    bool WaitForRequest()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        // Serve stores the head in one step when it has finished reading, so a request that is not
        // empty is one that has been read.
        m_wake.wait_for(guard, std::chrono::milliseconds(testnet::kWaitMs), [this] { return !m_request.empty(); });
        return !m_request.empty();
    }
    std::string Request()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_request;
    }

private:
    void Serve()
    {
        int fd = testnet::Accept(m_listener, &m_stopFlag);
        if (fd < 0)
            return;
        std::string head;
        char c = 0;
        // Reads byte by byte to stop right at the blank line that ends the head, and gives up at
        // 8192 bytes or when the read fails.
        while (head.size() < 8192 && head.find("\r\n\r\n") == std::string::npos && testnet::ReadExact(fd, &c, 1))
            head += c;
        {
            // The wait lets go of the lock while it sleeps, so Release and Stop can get in. The
            // block ends before any writing, so that the test's thread is not kept waiting by the
            // network.
            std::unique_lock<std::mutex> guard(m_lock);
            m_request = head;
            m_wake.notify_all();
            if (m_mode == kHoldUntilReleased)
                m_wake.wait_for(guard, std::chrono::milliseconds(testnet::kWaitMs),
                                [this] { return m_released || m_stop; });
        }
        if (m_mode != kNeverAnswer)
            testnet::WriteAll(fd, m_response);
        // Waits without holding the lock, then publishes the outcome under it for ClientClosed.
        bool closed = testnet::WaitForClose(fd);
        testnet::CloseFd(fd);
        std::lock_guard<std::mutex> guard(m_lock);
        m_clientClosed = closed;
        m_wake.notify_all();
    }

    std::string m_response;
    Mode m_mode;
    uint16_t m_port = 0;
    int m_listener = -1;
    std::atomic<bool> m_stopFlag{false};
    std::mutex m_lock;  // guards the flags and m_request
    std::condition_variable m_wake;
    bool m_released = false;
    bool m_stop = false;
    bool m_clientClosed = false;
    std::string m_request;
    std::thread m_thread;
};

std::string HttpResponse(const std::string& contentType, const std::string& body)
{
    // The length counts the bytes of the body as encoded, which for Chinese text is more than its
    // characters.
    return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// A help-like page: a table of fans with coloured cells, anchors far down by id and by name, and
// links of every kind. GBK, as the program's own pages are.
std::string HelpPage()
{
    // The tall empty blocks matter. The 900 pixels put both anchors well below the first view, and
    // the 800 after fan_012 leave enough page under it for that anchor to reach the top of a view
    // 280 high.
    return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
           "<title>番种说明</title></head><body style=\"margin:4px\">"
           "<h3>麻将番种</h3>"
           "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">"
           "<tr><th>番种</th><th>番数</th></tr>"
           "<tr><td id=\"red\" bgcolor=\"#FF0000\" width=\"120\">大四喜</td><td>88</td></tr>"
           "<tr><td id=\"blue\" bgcolor=\"#0000FF\">清一色</td><td>24</td></tr>"
           "</table>"
           "<p><a id=\"second\" href=\"second.html#fan_003\">第二页</a> "
           "<a id=\"inside\" href=\"#fan_012\">跳到十二</a></p>"
           "<p><a id=\"blank\" href=\"http://example.invalid/more\" target=\"_blank\">更多</a> "
           "<a id=\"close\" href=\"javascript:window.close()\">关闭</a> "
           "<a id=\"script\" href=\"javascript:alert(1)\">脚本</a> "
           "<a id=\"mail\" href=\"mailto:a@b.c\">信</a></p>"
           "<div style=\"height:900px\">&nbsp;</div>"
           "<a name=\"fan_007\">七</a><div style=\"height:400px\">&nbsp;</div>"
           "<div id=\"fan_012\" style=\"background-color:#00C000;height:40px\">十二 混一色</div>"
           "<div style=\"height:800px\">&nbsp;</div></body></html>";
}

// Owns the host window, the view and the recordings. The sink and the opener both capture this
// object, so neither may be called once it is gone.
class PageViewerTest : public OleTest {
protected:
    void SetUp() override
    {
        OleTest::SetUp();
        m_host = MakeHost(420, 300);
        ASSERT_TRUE(m_parent.Attach(m_host));
        // The height of 280 comes back as a number in the scrolling test.
        ASSERT_TRUE(m_view.Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 280}, &m_parent, 1));
        m_control = std::dynamic_pointer_cast<CWebBrowserControl>(FindHostedControl(m_view.m_hWnd));
        ASSERT_NE(m_control, nullptr);
        ASSERT_TRUE(m_view.SetEventSink([this](DISPID id, std::vector<CDispValue>& args) {
            m_events.push_back({id, args.empty() ? std::string() : args[0].strVal});
            // The event's sixth argument points at the cancel flag. It is set for one navigation
            // only, because the request clears itself here.
            if (id == DISPID_WB_BEFORENAVIGATE2 && m_cancelNext && args.size() == 6 && args[5].plVal) {
                *args[5].plVal = 1;
                m_cancelNext = false;
            }
        }));
        m_previousOpener = SetDesktopOpener([this](const std::vector<std::string>& argv) {
            // Expects a program and one address; a command of another shape is recorded as an
            // empty string and fails the comparison.
            m_opened.push_back(argv.size() == 2 ? argv[1] : std::string());
            return TRUE;
        });
        // Both pages lie in the same folder, since the link to second.html is relative.
        m_help = m_dir.Write("index.html", HelpPage());
        m_dir.Write("second.html", "<html><head><title>第二页</title></head><body>"
                                   "<div style=\"height:600px\">x</div><p id=\"fan_003\">三</p>"
                                   "<div style=\"height:600px\">y</div></body></html>");
    }
    void TearDown() override
    {
        // The replacement refers to this fixture, so the earlier opener goes back before anything
        // is taken down.
        SetDesktopOpener(m_previousOpener);
        m_control.reset();
        // Some tests destroy the view themselves.
        if (IsWindow(m_view.m_hWnd))
            m_view.DestroyWindow();
        m_parent.Detach();
        OleTest::TearDown();
    }
    // Enough for local pages and refused addresses. A fetch from a server finishes on its own time
    // and needs PumpUntil.
    void Open(const std::string& url)
    {
        m_view.Navigate(url.c_str());
        m_screen.Pump();
    }
    COLORREF PixelAt(int x, int y)
    {
        // Makes a pending paint happen now; without it the pixel could still be from the page as
        // it was before.
        UpdateWindow(m_host);
        HDC dc = GetDC(m_view.m_hWnd);
        COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(m_view.m_hWnd, dc);
        return colour;
    }
    RECT Box(const std::string& id)
    {
        // The rectangle is measured on the whole page, not on the scrolled view. An unknown id
        // fails the test but does not stop it, and the box is then empty.
        RECT box{};
        EXPECT_TRUE(m_control->ElementRect(id, box)) << id;
        return box;
    }
    // The middle of an element as a point of the screen, where it shows now.
    POINT ScreenPointOf(const std::string& id)
    {
        RECT box = Box(id);
        // Subtracting the scroll position turns a page position into one in the view: an element
        // from 500 to 540 on a page scrolled by 300 has its middle at 520 - 300 = 220.
        POINT pt{(box.left + box.right) / 2, (box.top + box.bottom) / 2 - m_control->ScrollY()};
        ClientToScreen(m_view.m_hWnd, &pt);
        return pt;
    }
    void ClickOn(const std::string& id)
    {
        POINT pt = ScreenPointOf(id);
        // The pointer arrives and the move is handled first, so the click finds the control
        // already aware of what is under it.
        m_screen.MoveMouse(pt.x, pt.y);
        m_screen.Pump();
        m_screen.Click(pt.x, pt.y);
        m_screen.Pump();
    }
    std::vector<DISPID> EventIds() const
    {
        std::vector<DISPID> ids;
        for (const CEvent& event : m_events)
            ids.push_back(event.id);
        return ids;
    }
    void SavePng(const char* name)
    {
        // The painting happens in any case; the file is written only when the variable names a
        // folder.
        UpdateWindow(m_host);
        if (const char* folder = std::getenv("TORVA_PNG_DIR"))
            m_screen.SaveWindow(m_host, (std::string(folder) + "/" + name).c_str());
    }

    HWND m_host = nullptr;
    CWnd m_parent;
    CWebBrowser2 m_view;
    std::shared_ptr<CWebBrowserControl> m_control;
    std::vector<CEvent> m_events;
    bool m_cancelNext = false;
    std::vector<std::string> m_opened;
    DesktopOpener m_previousOpener;
    CTempDir m_dir;
    std::string m_help;
};

TEST_F(PageViewerTest, RendersALocalPageWithATableInItsColoursAndTitle)
{
    Open("file://" + m_help);
    EXPECT_EQ(m_control->ReadyState(), READYSTATE_COMPLETE);
    EXPECT_EQ(std::string(m_view.GetLocationName()), "番种说明");
    EXPECT_EQ(std::string(m_view.GetLocationURL()), "file://" + m_help);
    // The cells are laid out as a table: the second row under the first, the same column width.
    RECT red = Box("red");
    RECT blue = Box("blue");
    // The cell asks for a width of 120; the lower limit leaves the layout some play.
    EXPECT_GE(red.right - red.left, 110);
    EXPECT_EQ(blue.left, red.left);
    EXPECT_EQ(blue.right - blue.left, red.right - red.left);
    EXPECT_GE(blue.top, red.bottom);
    // Their backgrounds are drawn where the layout put them (a corner, clear of the text).
    EXPECT_EQ(PixelAt(red.right - 3, red.bottom - 3), RGB(0xFF, 0, 0));
    EXPECT_EQ(PixelAt(blue.right - 3, blue.bottom - 3), RGB(0, 0, 0xFF));
    // The table's border is drawn beside the cell; the page outside is white.
    EXPECT_NE(PixelAt(red.left - 1, red.top + 3), RGB(0xFF, 0xFF, 0xFF));
    RECT client{};
    // The client area leaves out the scroll bar, so a point just inside its right edge lies on the
    // page.
    GetClientRect(m_view.m_hWnd, &client);
    EXPECT_EQ(PixelAt(client.right - 3, red.top + 3), RGB(0xFF, 0xFF, 0xFF));
    // Chinese text is drawn: dark pixels inside the heading's line.
    int dark = 0;
    for (int x = 4; x < 120; ++x)
        for (int y = 4; y < red.top - 20; ++y)
            dark += GetRValue(PixelAt(x, y)) < 0x80 ? 1 : 0;
    EXPECT_GT(dark, 30);
    SavePng("page_viewer_table.png");
    // The order counts as well as the set: permission is asked first, and the page is complete
    // only after its title is known.
    std::vector<DISPID> expected = {DISPID_WB_BEFORENAVIGATE2, DISPID_WB_NAVIGATECOMPLETE2, DISPID_WB_TITLECHANGE,
                                    DISPID_WB_DOCUMENTCOMPLETE};
    EXPECT_EQ(EventIds(), expected);
    EXPECT_EQ(m_events[2].text, "番种说明");
}

TEST_F(PageViewerTest, PicturesOfALocalPageAreDrawnAtTheirSize)
{
    InstallTestTileDecoder(true);
    // The length is given because the data contains a zero byte, at which a plain literal would
    // end. 0x18 and 0x20 come back below as the size 24 by 32, and the last three bytes as the
    // colour.
    m_dir.Write("tile.png", std::string("TILE\x18\x20\x00\x80\x40", 9));
    m_dir.Write("pic.html", "<html><body><p>牌 <img id=\"tile\" src=\"tile.png\"> "
                            "<img id=\"gone\" src=\"missing.png\"></p></body></html>");
    Open("file://" + m_dir.File("pic.html"));
    RECT box = Box("tile");
    EXPECT_EQ(box.right - box.left, 24);
    EXPECT_EQ(box.bottom - box.top, 32);
    EXPECT_EQ(PixelAt(box.left + 12, box.top + 16), RGB(0, 0x80, 0x40));
    // A picture that cannot be loaded keeps its element but takes no width.
    RECT gone = Box("gone");
    EXPECT_EQ(gone.right - gone.left, 0);
    SavePng("page_viewer_picture.png");
    // The decoder is shared by the whole process, so it is taken out again for the tests that
    // follow.
    InstallTestTileDecoder(false);
}

TEST_F(PageViewerTest, NavigatingToAnAnchorScrollsItToTheTop)
{
    struct Case {
        const char* anchor;
        bool found;
    };
    for (const Case& c : {Case{"fan_012", true}, Case{"fan_007", true}, Case{"fan_099", false}}) {
        SCOPED_TRACE(c.anchor);
        Open("file://" + m_help + "#" + c.anchor);
        int top = m_control->AnchorTop(c.anchor);
        // An unknown anchor answers -1 and leaves the new page at its start, not at the place the
        // previous case had scrolled to.
        if (!c.found) {
            EXPECT_EQ(top, -1);
            EXPECT_EQ(m_control->ScrollY(), 0);
            continue;
        }
        // The block of 900 pixels stands above both anchors.
        ASSERT_GT(top, 900);
        EXPECT_EQ(m_control->ScrollY(), top);
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_POS;
        ASSERT_TRUE(GetScrollInfo(m_view.m_hWnd, SB_VERT, &info));
        // The scroll bar is set apart from the page's own position, so the two have to be checked
        // against each other.
        EXPECT_EQ(info.nPos, top);
    }
    Open("file://" + m_help + "#fan_012");
    // The green block of fan 12 is at the top of the view.
    EXPECT_EQ(PixelAt(300, 20), RGB(0, 0xC0, 0));
    SavePng("page_viewer_fan_012.png");
}

TEST_F(PageViewerTest, WheelKeysAndScrollBarMoveThePageWithinItsLength)
{
    Open("file://" + m_help);
    // The furthest position puts the page's last line at the bottom of the view.
    int most = m_control->DocumentHeight() - 280;
    ASSERT_GT(most, 0);
    // The keys need the focus, and the pointer is put over the view for the wheel.
    SetFocus(m_view.m_hWnd);
    POINT pt{100, 100};
    ClientToScreen(m_view.m_hWnd, &pt);
    m_screen.MoveMouse(pt.x, pt.y);
    m_screen.Wheel(-WHEEL_DELTA);
    m_screen.Pump();
    EXPECT_EQ(m_control->ScrollY(), 60);
    m_screen.Key(VK_END);
    m_screen.Pump();
    EXPECT_EQ(m_control->ScrollY(), most);
    m_screen.Wheel(-WHEEL_DELTA);
    m_screen.Pump();
    // Already at the end, another notch moves nothing.
    EXPECT_EQ(m_control->ScrollY(), most);
    m_screen.Key(VK_HOME);
    m_screen.Pump();
    EXPECT_EQ(m_control->ScrollY(), 0);
    // Sent, not posted, so the position has changed when the call returns and no Pump is needed.
    SendMessage(m_view.m_hWnd, WM_VSCROLL, SB_PAGEDOWN, 0);
    // A page step is the view's height less 20, 280 - 20 = 260, so some of the old view stays
    // visible. The Up key then takes off one step of 20, which gives 240.
    EXPECT_EQ(m_control->ScrollY(), 260);
    m_screen.Key(VK_UP);
    m_screen.Pump();
    EXPECT_EQ(m_control->ScrollY(), 240);
}

TEST_F(PageViewerTest, AHandShowsOverALinkAndAnArrowElsewhere)
{
    Open("file://" + m_help);
    POINT link = ScreenPointOf("second");
    m_screen.MoveMouse(link.x, link.y);
    m_screen.Pump();
    EXPECT_TRUE(m_control->OverLink());
    // System cursors are shared, so loading the same one again gives a handle that can be
    // compared.
    EXPECT_EQ(m_screen.ShownCursor(), LoadCursor(nullptr, IDC_HAND));
    POINT away = ScreenPointOf("red");
    m_screen.MoveMouse(away.x, away.y);
    m_screen.Pump();
    EXPECT_FALSE(m_control->OverLink());
    EXPECT_EQ(m_screen.ShownCursor(), LoadCursor(nullptr, IDC_ARROW));
}

TEST_F(PageViewerTest, ALinkClickGoesWhereItsKindSays)
{
    // One row for each kind of link: another page, a place on this page, a new window, a close
    // request, and two schemes the viewer does not follow.
    struct Case {
        const char* link;
        std::string location;  // empty: the page stays
        std::string opened;    // what the desktop's browser gets
        DISPID event;          // an event the click raises (0: none expected)
    };
    std::string page = "file://" + m_help;
    std::string second = "file://" + m_dir.File("second.html") + "#fan_003";
    const Case cases[] = {
        {"second", second, "", DISPID_WB_DOCUMENTCOMPLETE},
        {"inside", page + "#fan_012", "", 0},
        {"blank", "", "http://example.invalid/more", 0},
        {"close", "", "", DISPID_WB_WINDOWCLOSING},
        {"script", "", "", DISPID_WB_NAVIGATEERROR},
        {"mail", "", "", DISPID_WB_NAVIGATEERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // Each case starts from a fresh page, because the one before may have left or scrolled it.
        // The events of this load are cleared so that only those of the click are looked at.
        Open(page);
        m_events.clear();
        m_opened.clear();
        ClickOn(c.link);
        EXPECT_EQ(std::string(m_view.GetLocationURL()), c.location.empty() ? page : c.location);
        EXPECT_EQ(m_opened, c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
        std::vector<DISPID> ids = EventIds();
        if (c.event) {
            // Only asks that the event is among those raised; a followed link raises several.
            EXPECT_NE(std::find(ids.begin(), ids.end(), c.event), ids.end());
        }
    }
    // Following the link to the other page scrolled to its anchor there.
    Open(page);
    ClickOn("second");
    // 600 pixels stand above the anchor in second.html, and as many below it let it reach the top.
    EXPECT_GT(m_control->ScrollY(), 500);
    EXPECT_EQ(m_control->ScrollY(), m_control->AnchorTop("fan_003"));
}

TEST_F(PageViewerTest, AWindowClosingHandlerMayBlankAndDestroyTheViewWhileTheClickRuns)
{
    Open("file://" + m_help);
    POINT close = ScreenPointOf("close");
    std::string blanked;
    // The tips window's way: blank the page, then end the window (and drop the control).
    m_view.SetEventSink([&](DISPID id, std::vector<CDispValue>&) {
        // The handler navigates while it runs, which can raise events of its own; this test keeps
        // those from entering it again.
        if (id != DISPID_WB_WINDOWCLOSING)
            return;
        m_view.Navigate("about:blank");
        // Read while the view still exists, since afterwards there is no control left to answer.
        blanked = m_view.GetLocationURL();
        m_view.DestroyWindow();
        // Drops the fixture's reference while the control's click is still being handled further
        // up the stack, so the control must not depend on outside references to finish it.
        m_control.reset();
    });
    m_screen.MoveMouse(close.x, close.y);
    m_screen.Pump();
    m_screen.Click(close.x, close.y);
    m_screen.Pump();
    EXPECT_EQ(blanked, "about:blank");
    EXPECT_EQ(m_view.m_hWnd, nullptr);
}

TEST_F(PageViewerTest, BeforeNavigateCanCancelAndOtherSchemesAreRefused)
{
    Open("file://" + m_help);
    // Used up by the next navigation, so the later ones in this test run as usual.
    m_cancelNext = true;
    Open("file://" + m_dir.File("second.html"));
    // After a cancel the address is still that of the page on show. The refused scheme below
    // behaves the same.
    EXPECT_EQ(std::string(m_view.GetLocationURL()), "file://" + m_help);
    testing::internal::CaptureStderr();
    Open("ftp://example.invalid/x");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("CWebBrowserControl::StartNavigation"), std::string::npos);
    EXPECT_EQ(std::string(m_view.GetLocationURL()), "file://" + m_help);
    Open("about:blank");
    RECT client{};
    EXPECT_EQ(std::string(m_view.GetLocationURL()), "about:blank");
    EXPECT_LE(m_control->DocumentHeight(), 16);  // the body's margins only
    // The old page's elements are gone; the rectangle is only a place for the answer.
    EXPECT_FALSE(m_control->ElementRect("red", client));
}

TEST(PageAddressTest, OnlyWebPagesPassTheWebOnlyCheck)
{
    struct Case {
        const char* url;
        bool allowed;
    };
    // The scheme is matched without regard to case, a space or tab in the address rules it out,
    // and of the about pages only about:blank passes. Empty and null addresses are refused as
    // well.
    const Case cases[] = {
        {"http://127.0.0.1/tip.html", true},
        {"HTTPS://example.invalid/a?b=c", true},
        {"about:blank", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"JavaScript:window.close()", false},
        {"ftp://example.invalid/", false},
        {"http://a b/", false},
        {"http://a\tb/", false},
        {"about:config", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWebPageAddress(c.url), c.allowed) << (c.url ? c.url : "(null)");
}

TEST(PageTextTest, TheCharsetDecidesHowAPageIsRead)
{
    const std::string title = "欢迎";  // GBK here
    // Converted at run time, because the literals in the source are GBK.
    const std::string utf8 = GbkToUtf8(title);
    struct Case {
        const char* name;
        std::string bytes;
        std::string contentType;
    };
    // A charset in the header wins over one in the page. With neither, bytes that form valid UTF-8
    // are read as such, and others as GBK.
    const Case cases[] = {
        {"utf-8 by meta", "<meta charset=\"utf-8\"><b>" + utf8 + "</b>", ""},
        {"gb2312 by meta", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"><b>" + title + "</b>", ""},
        {"gbk by header", "<b>" + title + "</b>", "text/html; charset=GBK"},
        {"header over meta", "<meta charset=\"utf-8\"><b>" + title + "</b>", "text/html; charset=gb2312"},
        {"none named, valid utf-8", "<b>" + utf8 + "</b>", ""},
        {"none named, gbk", "<b>" + title + "</b>", ""},
    };
    for (const Case& c : cases) {
        // The result is UTF-8 whatever came in, so one expected text serves all cases.
        std::string page = PageToUtf8(c.bytes, c.contentType);
        EXPECT_NE(page.find("<b>" + utf8 + "</b>"), std::string::npos) << c.name;
    }
    EXPECT_TRUE(IsShowableContentType("text/html; charset=utf-8"));
    // A server that names no type gets its answer shown as a page.
    EXPECT_TRUE(IsShowableContentType(""));
    EXPECT_FALSE(IsShowableContentType("application/zip"));
    EXPECT_FALSE(IsShowableContentType("image/png"));
}

TEST_F(PageViewerTest, ChinesePagesReadTheSameInUtf8AndGbk)
{
    const std::string title = "温馨提示";
    m_dir.Write("u.html", "<html><head><meta charset=\"utf-8\"><title>" + GbkToUtf8(title) + "</title></head><body>" +
                              GbkToUtf8("欢迎光临") + "</body></html>");
    m_dir.Write("g.html", "<html><head><meta charset=\"gbk\"><title>" + title + "</title></head><body>欢迎光临</body></html>");
    for (const char* name : {"u.html", "g.html"}) {
        Open("file://" + m_dir.File(name));
        // The title comes back in GBK for both files, so it can be compared with the literal as it
        // stands.
        EXPECT_EQ(std::string(m_view.GetLocationName()), title) << name;
    }
}

TEST_F(PageViewerTest, ARemotePageIsFetchedOffTheUiThreadAndShownWithoutScripts)
{
    // The script would change the title if it ran, so the title check further down also shows that
    // it did not.
    std::string body = "<html><head><meta charset=\"gbk\"><title>远程页面</title>"
                       "<script>document.title='changed';</script></head>"
                       "<body><p id=\"p\" style=\"background-color:#FF0000\">来自服务器</p></body></html>";
    COneShotServer server(HttpResponse("text/html; charset=gbk", body), COneShotServer::kHoldUntilReleased);
    std::string url = server.Url("/tip.html");
    m_view.Navigate(url.c_str());
    // The call came back while the server still holds its answer: nothing waited on the network.
    EXPECT_TRUE(m_view.GetBusy());
    EXPECT_EQ(m_view.GetReadyState(), READYSTATE_LOADING);
    server.Release();
    // The answer is fetched on another thread and shown on this one, so messages have to be
    // handled until it arrives.
    ASSERT_TRUE(PumpUntil([&] { return m_control->ReadyState() == READYSTATE_COMPLETE; }));
    EXPECT_NE(server.Request().find("GET /tip.html HTTP/1.1"), std::string::npos);
    EXPECT_EQ(std::string(m_view.GetLocationURL()), url);
    EXPECT_EQ(std::string(m_view.GetLocationName()), "远程页面");
    RECT p = Box("p");
    EXPECT_EQ(PixelAt(p.right - 2, p.bottom - 2), RGB(0xFF, 0, 0));
    // The same events in the same order as for a local page.
    std::vector<DISPID> expected = {DISPID_WB_BEFORENAVIGATE2, DISPID_WB_NAVIGATECOMPLETE2, DISPID_WB_TITLECHANGE,
                                    DISPID_WB_DOCUMENTCOMPLETE};
    EXPECT_EQ(EventIds(), expected);
    SavePng("page_viewer_remote.png");
}

TEST_F(PageViewerTest, ARemoteFileThatIsNotAPageGoesToTheDesktopBrowser)
{
    // The content type decides here; the body is never shown.
    COneShotServer server(HttpResponse("application/zip", "PK\x03\x04"));
    std::string url = server.Url("/setup.zip");
    m_view.Navigate(url.c_str());
    // Waits for the control to stop being busy, since no page is going to be shown.
    ASSERT_TRUE(PumpUntil([&] { return !m_control->Busy(); }));
    EXPECT_EQ(m_opened, std::vector<std::string>{url});
}

TEST_F(PageViewerTest, PagesPastTheSizeOrTimeBoundAreRefused)
{
    struct Case {
        const char* name;
        CFetchLimits limits;
        bool answer;
    };
    // Each row sets one tight limit and leaves the other wide. The first allows 1000 bytes against
    // a body of 5000; the second has room for the body but meets a server that never answers.
    const Case cases[] = {
        {"size", {1000, 10000}, true},
        {"time", {1024 * 1024, 300}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_control->SetFetchLimits(c.limits);
        COneShotServer server(HttpResponse("text/html", std::string(5000, 'a')),
                              c.answer ? COneShotServer::kAnswer : COneShotServer::kNeverAnswer);
        m_events.clear();
        testing::internal::CaptureStderr();
        m_view.Navigate(server.Url("/big.html").c_str());
        bool done = PumpUntil([&] { return m_control->ReadyState() == READYSTATE_COMPLETE; });
        // Collected before the assertion, which may leave the test; otherwise stderr would stay
        // captured.
        std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(done);
        std::vector<DISPID> ids = EventIds();
        EXPECT_NE(std::find(ids.begin(), ids.end(), DISPID_WB_NAVIGATEERROR), ids.end());
        // Unlike a refused scheme, a failed fetch does not keep the old address: the view ends up
        // on the blank page.
        EXPECT_EQ(std::string(m_view.GetLocationURL()), "about:blank");
        EXPECT_NE(log.find("CPageFetcher::Fetch"), std::string::npos);
        server.Stop();
    }
}

TEST_F(PageViewerTest, DestroyingTheViewStopsAFetchUnderWay)
{
    COneShotServer server("", COneShotServer::kNeverAnswer);
    m_view.Navigate(server.Url("/slow.html").c_str());
    EXPECT_TRUE(m_view.GetBusy());
    // Makes sure the fetch has reached the server. Destroying the view earlier might stop it
    // before there was a connection to close.
    ASSERT_TRUE(server.WaitForRequest());
    m_view.DestroyWindow();
    m_control.reset();  // the last reference: the fetcher's worker is stopped and joined
    // The server sees the connection close although it never answered, so the fetch was broken off
    // and not left running.
    EXPECT_TRUE(server.ClientClosed());
    server.Stop();
}

}  // namespace
