// The wait dialog in the default control skin: showing and hiding, the cancel button and its
// notice, the self-moving progress bar on the manual clock, and its picture.

#include "odctrl/dialogs/ODWaitDlg.h"

#include "host/afx/WinThread.h"
#include "host/user/input.h"
#include "tests/odctrl/dialogs/DialogFixture.h"

#include <string>
#include <vector>

namespace {

class WaitDlgTest : public DialogFixture {
protected:
    static void Pump()
    {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    static bool TakeCancelNotice(HWND target)
    {
        MSG msg;
        return ::PeekMessage(&msg, target, WM_OD_WAITCANCEL, WM_OD_WAITCANCEL, PM_REMOVE) != FALSE &&
               msg.wParam == 0 && msg.lParam == 0;
    }
    // The wait dialog's own template with the image label's caption given.
    static std::vector<BYTE> WaitTemplate(const std::string& imageCaption)
    {
        CTemplateBuilder t(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0, 0, 200, 80, "wait", false, 9,
                           "SimSun");
        t.Item(0x82, imageCaption, 1001, WS_CHILD | WS_VISIBLE, 10, 10, 24, 24);
        t.Item(0x82, "", 1002, WS_CHILD | WS_VISIBLE, 42, 14, 150, 16);
        t.Item("msctls_progress32", "", 1003, WS_CHILD | WS_VISIBLE, 42, 36, 146, 10);
        t.Item(0x80, "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 75, 56, 50, 14);
        return t.Bytes();
    }
    // The image label's pixels after a show of a dialog made from the template, and its text.
    std::vector<COLORREF> ShownImagePixels(const std::string& imageCaption, std::string* textAfter)
    {
        CODWaitDlg wait;
        const std::vector<BYTE> bytes = WaitTemplate(imageCaption);
        EXPECT_TRUE(wait.CreateIndirect(bytes.data(), bytes.size(), &m_owner));
        wait.Show("正在连接游戏服务器，请稍候……", nullptr, 0, "连接中");
        Pump();
        CString text;
        wait.ImageLabel().GetWindowText(text);
        *textAfter = std::string(text);
        RECT client{};
        wait.ImageLabel().GetClientRect(&client);
        wait.ImageLabel().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        HDC dc = ::GetDC(wait.ImageLabel().GetSafeHwnd());
        std::vector<COLORREF> pixels;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                pixels.push_back(::GetPixel(dc, x, y));
        ::ReleaseDC(wait.ImageLabel().GetSafeHwnd(), dc);
        if (!imageCaption.empty()) {
            EXPECT_TRUE(SaveWindow(wait.GetSafeHwnd(), "oddialog_waitdlg_captioned_image"));
        }
        wait.DestroyWindow();
        return pixels;
    }
    static void PressCancel(CODWaitDlg& wait)
    {
        CODButton& button = wait.Button();
        wait.SendMessage(WM_COMMAND, MAKEWPARAM(button.GetDlgCtrlID(), BN_CLICKED), LPARAM(button.GetSafeHwnd()));
    }
};

TEST_F(WaitDlgTest, ShowLaysOutImageTextProgressAndButton)
{
    CODWaitDlg wait;
    ASSERT_TRUE(wait.Create(&m_owner, TRUE, nullptr));
    EXPECT_FALSE(wait.IsWindowVisible());
    wait.Show("正在连接游戏服务器，请稍候……", nullptr, 100, "连接中");
    Pump();
    ASSERT_TRUE(wait.IsWindowVisible());
    EXPECT_TRUE(wait.Progress().IsWindowVisible());
    ASSERT_TRUE(wait.Button().IsWindowVisible());
    CString caption;
    wait.Button().GetWindowText(caption);
    EXPECT_EQ(std::string(caption), "取消");
    std::string title;
    wait.Caption().Title().GetText(title);
    EXPECT_EQ(title, "连接中");
    RECT image{}, text{}, bar{}, button{};
    wait.ImageLabel().GetWindowRect(&image);
    wait.TextLabel().GetWindowRect(&text);
    wait.Progress().GetWindowRect(&bar);
    wait.Button().GetWindowRect(&button);
    EXPECT_GE(text.left, image.right + 10);
    EXPECT_GE(bar.top, std::max(image.bottom, text.bottom) + 10);
    EXPECT_GE(button.top, bar.bottom + 10);
    EXPECT_FALSE(wait.ImageLabel().Image().IsEmpty());
    wait.Progress().SetPos(40);
    wait.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_TRUE(SaveWindow(wait.GetSafeHwnd(), "oddialog_waitdlg"));
    wait.Hide();
    EXPECT_FALSE(wait.IsWindowVisible());
}

// A caption the template gives the image label is no part of the wait picture: a show empties it,
// and the label looks as one made without a caption.
TEST_F(WaitDlgTest, ShowEmptiesTheImageLabelsText)
{
    std::string plainText, captionedText;
    const std::vector<COLORREF> plain = ShownImagePixels("", &plainText);
    const std::vector<COLORREF> captioned = ShownImagePixels("WAIT", &captionedText);
    EXPECT_EQ(captionedText, "");
    EXPECT_EQ(plainText, "");
    ASSERT_FALSE(plain.empty());
    ASSERT_EQ(captioned.size(), plain.size());
    int differ = 0;
    for (size_t i = 0; i < plain.size(); ++i)
        differ += captioned[i] != plain[i];
    EXPECT_EQ(differ, 0);
}

TEST_F(WaitDlgTest, CancelPostsTheNoticeToTheParentOrTheNotifyWindowAndHides)
{
    CODWaitDlg wait;
    ASSERT_TRUE(wait.Create(&m_owner, TRUE, "中止"));
    wait.Show("等待其他玩家……", nullptr, 0, "请稍候");
    PressCancel(wait);
    EXPECT_TRUE(wait.IsCancelled());
    EXPECT_FALSE(wait.IsWindowVisible());
    EXPECT_TRUE(TakeCancelNotice(m_owner.GetSafeHwnd()));
    // A new show clears the flag; with a notify window the notice goes there.
    CWnd notify;
    ASSERT_TRUE(notify.CreateEx(0, AfxRegisterWndClass(0), "notify", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    wait.SetNotifyWnd(notify.GetSafeHwnd());
    wait.Show(nullptr, nullptr, 0, nullptr);
    EXPECT_FALSE(wait.IsCancelled());
    PressCancel(wait);
    EXPECT_TRUE(TakeCancelNotice(notify.GetSafeHwnd()));
    EXPECT_FALSE(TakeCancelNotice(m_owner.GetSafeHwnd()));
    notify.DestroyWindow();
}

TEST_F(WaitDlgTest, NoPeriodMeansNoProgressBarAndNoTimer)
{
    CODWaitDlg wait;
    ASSERT_TRUE(wait.Create(&m_owner, TRUE, nullptr));
    wait.Show("读取牌谱", nullptr, 0, "请稍候");
    Pump();
    EXPECT_FALSE(wait.Progress().IsWindowVisible());
    const int before = wait.Progress().GetPos();
    m_clock.Advance(5000);
    Pump();
    EXPECT_EQ(wait.Progress().GetPos(), before);
}

TEST_F(WaitDlgTest, ProgressMovesOnTheClockAndModeTwoRunsBackAndForth)
{
    CODWaitDlg wait;
    ASSERT_TRUE(wait.Create(&m_owner, TRUE, nullptr));
    wait.SetMode(2);
    wait.Show("洗牌中", nullptr, 50, "请稍候");
    Pump();
    m_clock.Advance(50);
    Pump();
    EXPECT_EQ(wait.Progress().GetPos(), 1);  // the timer runs on the owner's clock
    int highest = 0;
    for (int i = 0; i < 150; ++i) {
        wait.SendMessage(WM_TIMER, CODWaitDlg::TIMER_PROGRESS, 0);
        highest = std::max(highest, wait.Progress().GetPos());
    }
    EXPECT_EQ(highest, 100);
    EXPECT_EQ(wait.Progress().GetPos(), 100 - (151 - 100));  // turned at 100 and walked back
    // Mode 0 wraps from the top to the bottom.
    wait.SetMode(0);
    wait.Progress().SetStep(1);
    wait.Progress().SetPos(100);
    wait.SendMessage(WM_TIMER, CODWaitDlg::TIMER_PROGRESS, 0);
    EXPECT_EQ(wait.Progress().GetPos(), 1);
}

TEST_F(WaitDlgTest, EmptyButtonCaptionHidesTheButtonAndNullKeepsTheStoredOne)
{
    CODWaitDlg wait;
    ASSERT_TRUE(wait.Create(&m_owner, FALSE, ""));
    EXPECT_EQ(wait.GetStyle() & WS_CAPTION, DWORD(WS_BORDER));  // no caption, a border
    wait.Show("自动保存", nullptr, 0, nullptr);
    EXPECT_FALSE(wait.Button().IsWindowVisible());
    wait.Show(nullptr, "关闭", 0, nullptr);
    EXPECT_TRUE(wait.Button().IsWindowVisible());
    wait.Show(nullptr, nullptr, 0, nullptr);
    CString caption;
    wait.Button().GetWindowText(caption);
    EXPECT_EQ(std::string(caption), "关闭");
}

// A key pressed over the dialog, through the program's loop (the dialog's own key handling
// turns Escape and Enter into commands). Only key messages are taken from the queue, so a posted
// cancel notice stays there to be looked for.
void PressKey(UINT vk)
{
    InputKey(vk, TRUE);
    InputKey(vk, FALSE);
    MSG msg;
    while (::PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        if (AfxPreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// Shown without its button the dialog offers no cancel: Escape and Enter leave it up, uncancelled
// and without a notice. With the button shown, either cancels it.
TEST_F(WaitDlgTest, EscapeAndEnterCancelOnlyWhileTheButtonIsShown)
{
    CODWaitDlg wait;
    ASSERT_TRUE(wait.Create(&m_owner, TRUE, ""));
    for (const UINT vk : {UINT(VK_ESCAPE), UINT(VK_RETURN)}) {
        SCOPED_TRACE(vk);
        wait.Show("自动保存中……", nullptr, 0, "请稍候");
        ASSERT_FALSE(wait.Button().IsWindowVisible());
        ASSERT_TRUE(wait.IsWindowVisible());
        PressKey(vk);
        EXPECT_TRUE(wait.IsWindowVisible());
        EXPECT_FALSE(wait.IsCancelled());
        EXPECT_FALSE(TakeCancelNotice(m_owner.GetSafeHwnd()));
    }
    for (const UINT vk : {UINT(VK_ESCAPE), UINT(VK_RETURN)}) {
        SCOPED_TRACE(vk);
        wait.Show(nullptr, "取消", 0, nullptr);
        ASSERT_TRUE(wait.Button().IsWindowVisible());
        PressKey(vk);
        EXPECT_FALSE(wait.IsWindowVisible());
        EXPECT_TRUE(wait.IsCancelled());
        EXPECT_TRUE(TakeCancelNotice(m_owner.GetSafeHwnd()));
    }
}

TEST_F(WaitDlgTest, ShowBeforeCreateDoesNothing)
{
    CODWaitDlg wait;
    wait.Show("x", "y", 100, "z");
    wait.Hide();
    EXPECT_EQ(wait.GetSafeHwnd(), nullptr);
}

}  // namespace
