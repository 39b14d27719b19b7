#include "platform/controls/KQAdCtrl.h"

#include "host/ole/BuiltinControls.h"
#include "host/user/winuser.h"
#include "tests/platform/controls/FakeChatControl.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class KQAdCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_host = CreateWindowEx(0, "Static", "result", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
        ASSERT_TRUE(m_parent.Attach(m_host));
    }
    void TearDown() override
    {
        // Detached before the window goes, so m_parent is not left holding a destroyed handle.
        m_parent.Detach();
        DestroyWindow(m_host);
    }

    CShareFolder m_share;
    HWND m_host = nullptr;
    CWnd m_parent;
};

TEST_F(KQAdCtrlTest, NewEnoughControlTakesThePageByRequest)
{
    CRecordingScope fake(CLSID_BuiltinAdvertControl, "KQAdCtrl.ocx", MakeControlVersion(2, 2, 0, 0));
    CKQAdCtrl advert;
    EXPECT_TRUE(advert.IsVersionOk());
    EXPECT_FALSE(advert.IsReady());
    ASSERT_TRUE(advert.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 100}, &m_parent, 5));
    // An empty address is refused even by a new enough control, and it leaves no call behind: the
    // list checked below starts with 13.
    EXPECT_FALSE(advert.ShowPage("", TRUE));
    EXPECT_FALSE(advert.IsReady());
    EXPECT_TRUE(advert.ShowPage("http://ads.example/a.htm", TRUE));
    EXPECT_TRUE(advert.IsReady());
    const auto& calls = fake.Last()->m_calls;
    // With TRUE the address goes first as the block of call 13, then call 9 follows with an empty
    // string as its second argument.
    ASSERT_EQ(fake.Last()->Ids(), (std::vector<DISPID>{13, 9}));
    EXPECT_EQ(calls[0].args[0].lVal, 1);
    EXPECT_EQ(calls[0].args[1].lVal, 0);
    EXPECT_EQ(calls[0].block, "http://ads.example/a.htm");
    ASSERT_EQ(calls[1].args.size(), 6u);
    EXPECT_EQ(calls[1].args[1].strVal, "");
    // Without navigating now only the request goes.
    EXPECT_TRUE(advert.ShowPage("http://ads.example/b.htm", FALSE));
    EXPECT_EQ(fake.Last()->Ids(), (std::vector<DISPID>{13, 9, 13}));
    advert.DestroyWindow();
}

TEST_F(KQAdCtrlTest, OldControlShowsTheLocalFormOfThePage)
{
    CRecordingScope fake(CLSID_BuiltinAdvertControl, "KQAdCtrl.ocx", MakeControlVersion(2, 1, 9, 9));
    std::ofstream(m_share.Path() + "/promo.htm") << "<title>promo</title>";
    CKQAdCtrl advert;
    EXPECT_TRUE(advert.IsVersionOk()) << "no page asked for yet";
    ASSERT_TRUE(advert.Create(nullptr, "", WS_CHILD, RECT{0, 0, 200, 100}, &m_parent, 5));
    std::string page = m_share.Path() + "/promo.asp";
    // The local form is the same path with the extension replaced: promo.asp becomes promo.htm,
    // which exists in the share. The result is still FALSE, although call 9 does go out with that
    // file.
    EXPECT_FALSE(advert.ShowPage(page.c_str(), TRUE));
    EXPECT_FALSE(advert.IsVersionOk());
    EXPECT_FALSE(advert.IsReady());
    ASSERT_EQ(fake.Last()->Ids(), (std::vector<DISPID>{9}));
    EXPECT_EQ(fake.Last()->m_calls[0].args[1].strVal, m_share.Path() + "/promo.htm");
    // No local form: nothing is shown; no dot: nothing at all.
    EXPECT_FALSE(advert.ShowPage((m_share.Path() + "/other.asp").c_str(), TRUE));
    EXPECT_FALSE(advert.ShowPage("nodot", TRUE));
    // The local file exists here, but without navigating there is nothing an old control can be
    // given, so the count below stays at one.
    EXPECT_FALSE(advert.ShowPage(page.c_str(), FALSE));
    EXPECT_EQ(fake.Last()->Ids().size(), 1u);
    advert.DestroyWindow();
}

TEST_F(KQAdCtrlTest, WithoutTheLibraryTheVersionIsTooOld)
{
    CShareFolder elsewhere;  // a share folder the registry names, holding nothing the registry knows
    CRecordingScope fake(CLSID_BuiltinAdvertControl, "Other.ocx", MakeControlVersion(9, 0, 0, 0));
    CKQAdCtrl advert;
    ASSERT_TRUE(advert.Create(nullptr, "", WS_CHILD, RECT{0, 0, 200, 100}, &m_parent, 5));
    EXPECT_FALSE(advert.ShowPage("http://ads.example/a.htm", FALSE));
    EXPECT_FALSE(advert.IsVersionOk());
    advert.DestroyWindow();
}

}  // namespace
