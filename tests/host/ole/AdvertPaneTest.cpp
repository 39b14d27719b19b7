#include "tests/host/ole/OleTestSupport.h"

#include "host/afx/afxwin.h"
#include "host/ole/AdvertControl.h"
#include "host/ole/BuiltinControls.h"
#include "host/ole/ControlSite.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <thread>

namespace {

constexpr BYTE kNavigate[] = VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR VTS_I4 VTS_I4;
constexpr BYTE kShowPage[] = VTS_I4 VTS_I4 VTS_PI4;

class AdvertPaneTest : public OleTest {
protected:
    void SetUp() override
    {
        OleTest::SetUp();
        m_host = MakeHost(320, 120);
        ASSERT_TRUE(m_parent.Attach(m_host));
        ASSERT_TRUE(m_advert.CreateControl(CLSID_BuiltinAdvertControl, "", WS_CHILD | WS_VISIBLE,
                                           RECT{10, 10, 310, 110}, &m_parent, 3001));
        m_control = std::dynamic_pointer_cast<CAdvertControl>(FindHostedControl(m_advert.m_hWnd));
        ASSERT_NE(m_control, nullptr);
        m_previous = SetAdvertPageOpener([this](const std::string& url) {
            m_opened.push_back(url);
            return true;
        });
    }
    void TearDown() override
    {
        SetAdvertPageOpener(m_previous);
        m_advert.DestroyWindow();
        m_parent.Detach();
        OleTest::TearDown();
    }
    void Click()
    {
        m_screen.Click(100, 50);
        m_screen.Pump();
    }

    HWND m_host = nullptr;
    CWnd m_parent;
    CWnd m_advert;
    std::shared_ptr<CAdvertControl> m_control;
    AdvertPageOpener m_previous;
    std::vector<std::string> m_opened;
};

TEST_F(AdvertPaneTest, NavigateFromAWorkerShowsTheLocalPageTitle)
{
    CTempDir dir;
    std::string file = dir.Write("gg.htm", "<html><head><TITLE>欢迎光临</TITLE></head><body>x</body></html>");
    std::string page = "file://" + file;
    std::thread worker([&] {
        m_advert.InvokeHelper(9, DISPATCH_METHOD, VT_EMPTY, nullptr, kNavigate, 0, page.c_str(), "", "", 0, 0);
    });
    worker.join();
    m_screen.Pump();
    EXPECT_EQ(m_control->Page(), page);
    EXPECT_EQ(m_control->Title(), "欢迎光临");
    // A local page is not handed to the browser.
    Click();
    EXPECT_TRUE(m_opened.empty());
    if (const char* keep = std::getenv("TORVA_PNG_DIR"))
        m_screen.SaveWindow(m_host, (std::string(keep) + "/advert_pane.png").c_str());
}

TEST_F(AdvertPaneTest, RequestedPageShowsOnEmptyNavigateAndWebPagesOpenOnClick)
{
    char page[] = "https://example.org/ad?id=7";
    m_advert.InvokeHelper(13, DISPATCH_METHOD, VT_EMPTY, nullptr, kShowPage, 1, 0, reinterpret_cast<LONG*>(page));
    EXPECT_EQ(m_control->Page(), "");
    m_advert.InvokeHelper(9, DISPATCH_METHOD, VT_EMPTY, nullptr, kNavigate, 0, "", "", "", 0, 0);
    m_screen.Pump();
    EXPECT_EQ(m_control->Page(), page);
    EXPECT_EQ(m_control->Title(), "");
    Click();
    EXPECT_EQ(m_opened, (std::vector<std::string>{page}));
}

TEST_F(AdvertPaneTest, MissingLocalPageHasNoTitle)
{
    m_advert.InvokeHelper(9, DISPATCH_METHOD, VT_EMPTY, nullptr, kNavigate, 0, "file:///no/such/page.htm", "", "", 0,
                          0);
    EXPECT_EQ(m_control->Title(), "");
    EXPECT_EQ(m_control->Page(), "file:///no/such/page.htm");
}

}  // namespace
