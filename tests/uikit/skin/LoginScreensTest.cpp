// A login against the fake game server with the toolkit's user interface installed: the wait
// notice is a real window while the socket connects, and a refused login shows the real message
// box. Both are saved as PNG (into TORVA_PNG_DIR when set) for a person to look at.

#include "tests/support/FakeGameServer.h"
#include "tests/uikit/PictureFolder.h"
#include "tests/uikit/skin/MsgBoxScene.h"
#include "tests/uikit/skin/SkinFixture.h"
#include "uikit/skin/MsgBoxState.h"
#include "uikit/skin/SkinPlatformUi.h"
#include "uikit/skin/WaitDlg.h"

#include "host/user/screen.h"
#include "platform/net/KQSocket.h"
#include "platform/net/LaunchRecord.h"

#include <cstring>

namespace {

const DWORD kFrames[4] = {0x00C8D0E0, 0x00E0E8F8, 0x00A0A8B8, 0x00909090};

// The toolkit's interface, watched: what each wait text looked like on screen.
class CWatchedUi : public CSkinPlatformUi {
public:
    std::string m_shotPath;
    std::vector<std::string> m_texts;
    bool m_bShown = false;
    bool m_bSaved = false;

    void SetWaitText(LPCSTR text) override
    {
        CSkinPlatformUi::SetWaitText(text);
        m_texts.push_back(text ? text : "");
        HWND window = GetWaitWindow();
        if (!window || m_bShown)
            return;
        m_bShown = ::IsWindowVisible(window) && ItemText(window, kWaitTextId) == m_texts.back();
        ::UpdateWindow(window);
        m_bSaved = SaveWindowPng(window, m_shotPath.c_str());
    }
};

class LoginScreensTest : public SkinFixture {
protected:
    void SetUp() override
    {
        SkinFixture::SetUp();
        // The screens the player sees: the default skin the build draws.
        ASSERT_TRUE(InitGamePathsFor((m_dir.Path() + "/torva.exe").c_str(), "TORVA", FALSE, TORVA_DEFAULT_SKIN_DIR));
        m_folder = KeptPictureFolder();
        if (m_folder.empty())
            m_folder = m_dir.Path();
        m_ui.m_shotPath = m_folder + "/login-wait.png";
        SetPlatformUi(&m_ui);
    }
    void TearDown() override
    {
        m_socket.Close();
        SetPlatformUi(nullptr);
        SkinFixture::TearDown();
    }

    CMsgBoxScene m_scene;
    CWatchedUi m_ui;
    CKQSocket m_socket;
    std::string m_folder;
};

LaunchRecord RecordFor(uint16_t port)
{
    LaunchRecord record{};
    std::strcpy(record.m_szUserName, "alice");
    std::strcpy(record.m_szServerAddr, "127.0.0.1");
    record.m_wServerPort = port;
    return record;
}

}  // namespace

TEST_F(LoginScreensTest, RefusedLoginShowsTheWaitNoticeThenTheMessageBox)
{
    CFakeGameServer server;
    server.ExpectFrame(0x200).SendFrame(0x80000200, "", 4);
    server.Start();
    std::string boxText;
    bool boxSaved = false;
    const std::string boxPath = m_folder + "/login-refused.png";
    m_scene.Script({[&](HWND dialog) {
        boxText = ItemText(dialog, kMsgBoxTextId);
        ::UpdateWindow(dialog);
        boxSaved = SaveWindowPng(dialog, boxPath.c_str());
        ClickItem(dialog, kMsgBoxButtonIds[0]);
    }});
    LaunchRecord record = RecordFor(server.Port());
    EXPECT_FALSE(m_socket.DoLogin(record, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(server.WaitDone());
    EXPECT_EQ(m_ui.m_texts, (std::vector<std::string>{"正在连接游戏服务器，请稍候...", "正在登录游戏服务器，请稍候..."}));
    EXPECT_TRUE(m_ui.m_bShown) << "the wait notice was on screen with its text";
    EXPECT_TRUE(m_ui.m_bSaved);
    EXPECT_EQ(m_ui.GetWaitWindow(), nullptr) << "gone once the request went out";
    EXPECT_EQ(boxText, "服务器拒绝了您的登录。");
    EXPECT_TRUE(boxSaved);
}
