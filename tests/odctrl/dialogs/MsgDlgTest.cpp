// The skinned message box in the default control skin: buttons, captions and results by type,
// the default button, the keys, clicks and the close box in every button set, the countdown,
// caption lists, a missing template, and its pictures.

#include "odctrl/dialogs/ODMsgDlg.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/odctrl/core/InputWalk.h"
#include "tests/odctrl/dialogs/DialogFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class MsgDlgTest : public DialogFixture {
protected:
    static std::string TextOf(CWnd& wnd)
    {
        CString text;
        wnd.GetWindowText(text);
        return std::string(text);
    }
    // The captions of the buttons shown, in order.
    static std::vector<std::string> ShownCaptions(CODMsgDlg& dialog)
    {
        std::vector<std::string> out;
        for (int i = 0; i < 4; ++i) {
            CODButton& button = dialog.Button(i);
            if (button.GetSafeHwnd() != nullptr && button.IsWindowVisible())
                out.push_back(TextOf(button));
        }
        return out;
    }
    // A user's click on the button: pressed and released there, the program running between.
    void Click(CODMsgDlg& dialog, int index)
    {
        CODButton& button = dialog.Button(index);
        Perform(m_clock, {MoveTo([&button] { return Middle(button); }), Press(), Release()});
    }
    static POINT Middle(CWnd& wnd)
    {
        RECT r{};
        wnd.GetWindowRect(&r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

struct TypeCase {
    UINT type;
    std::vector<std::string> captions;
    std::vector<int> results;
};

TEST_F(MsgDlgTest, ButtonsCaptionsAndResultsFollowTheType)
{
    // The default skin's caption lists replace the built-in captions ("中止" for "放弃").
    const TypeCase cases[] = {
        {MB_OK, {"确定"}, {IDOK}},
        {MB_OKCANCEL, {"确定", "取消"}, {IDOK, IDCANCEL}},
        {MB_ABORTRETRYIGNORE, {"中止", "重试", "忽略"}, {IDABORT, IDRETRY, IDIGNORE}},
        {MB_YESNOCANCEL, {"是", "否", "取消"}, {IDYES, IDNO, IDCANCEL}},
        {MB_YESNO, {"是", "否"}, {IDYES, IDNO}},
        {MB_RETRYCANCEL, {"重试", "取消"}, {IDRETRY, IDCANCEL}},
        {0x0F, {"确定"}, {IDOK}},  // an unknown type is MB_OK
    };
    for (const TypeCase& c : cases) {
        for (size_t pick = 0; pick < c.results.size(); ++pick) {
            SCOPED_TRACE("type " + std::to_string(c.type) + " button " + std::to_string(pick));
            CODMsgDlg dialog("要离开牌桌吗？", "退出", c.type, 0, FALSE, &m_owner);
            std::vector<std::string> shown;
            bool hiddenDisabled = true;
            m_owner.m_steps = {[&](HWND) {
                shown = ShownCaptions(dialog);
                for (int i = int(c.captions.size()); i < 4; ++i)
                    hiddenDisabled = hiddenDisabled && !dialog.Button(i).IsWindowEnabled();
                Click(dialog, int(pick));
            }};
            m_owner.m_next = 0;
            EXPECT_EQ(dialog.DoModal(), c.results[pick]);
            EXPECT_EQ(shown, c.captions);
            EXPECT_TRUE(hiddenDisabled);
        }
    }
}

TEST_F(MsgDlgTest, DefaultButtonBitsPlaceTheFocus)
{
    const struct {
        UINT bits;
        int button;
    } cases[] = {{0, 0}, {MB_DEFBUTTON2, 1}, {MB_DEFBUTTON3, 2}};
    for (const auto& c : cases) {
        CODMsgDlg dialog("换庄？", "提示", MB_YESNOCANCEL | c.bits, 0, FALSE, &m_owner);
        HWND focus = nullptr, expected = nullptr;
        m_owner.m_steps = {[&](HWND hDlg) {
            focus = ::GetFocus();
            expected = dialog.Button(c.button).GetSafeHwnd();
            EndAnyDialog(hDlg, 0);
        }};
        m_owner.m_next = 0;
        dialog.DoModal();
        EXPECT_NE(expected, nullptr);
        EXPECT_EQ(focus, expected) << c.bits;
    }
}

constexpr int kShotWidth = 320, kShotHeight = 160;

// The screen around the dialog's place into the left (0) or right (1) half of the picture.
void ScreenArea(const RECT& dialog, CCanvas* picture, int half)
{
    const int x = (dialog.left + dialog.right - kShotWidth) / 2, y = (dialog.top + dialog.bottom - kShotHeight) / 2;
    HDC screen = ::GetDC(nullptr);
    ::BitBlt(picture->Dc(), half * kShotWidth, 0, kShotWidth, kShotHeight, screen, x, y, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
}

void Label(CCanvas* picture, const std::string& text)
{
    RECT r{kShotWidth + 8, kShotHeight + 4, 2 * kShotWidth, kShotHeight + 22};
    ::SetBkMode(picture->Dc(), TRANSPARENT);
    ::SetTextColor(picture->Dc(), RGB(0, 0, 0));
    ::DrawText(picture->Dc(), text.c_str(), int(text.size()), &r, DT_SINGLELINE | DT_NOPREFIX);
}

// Every button set as a user answers it, all by real input: the focus put on each shown button
// with Tab, then Escape, Enter, Space, a click on each button or on the close box. Escape and the
// close box give IDCANCEL whatever the set and whichever button holds id 2 (否 of 是/否/取消, 重试
// of 中止/重试/忽略, the hidden second button of 确定); Enter and Space give the focused button's
// answer, a click the clicked one's. For each set a picture shows the dialog with the focus on its
// second button just before Escape, beside it the same place after, and the answer.
TEST_F(MsgDlgTest, EscapeAndClosingReturnCancelWhateverButtonHoldsIdTwo)
{
    enum Kind { ESCAPE, ENTER, SPACE, CLICK, CLOSE_BOX };
    const struct {
        UINT type;
        const char* name;
        std::vector<int> results;
    } sets[] = {
        {MB_OK, "ok", {IDOK}},
        {MB_OKCANCEL, "okcancel", {IDOK, IDCANCEL}},
        {MB_ABORTRETRYIGNORE, "abortretryignore", {IDABORT, IDRETRY, IDIGNORE}},
        {MB_YESNOCANCEL, "yesnocancel", {IDYES, IDNO, IDCANCEL}},
        {MB_YESNO, "yesno", {IDYES, IDNO}},
        {MB_RETRYCANCEL, "retrycancel", {IDRETRY, IDCANCEL}},
    };
    const char* const names[] = {"Escape", "Enter", "Space", "a click on button ", "the close box"};
    for (const auto& set : sets) {
        const int count = int(set.results.size());
        for (int focus = 0; focus < count; ++focus) {
            std::vector<std::pair<Kind, int>> gestures{{ESCAPE, 0}, {ENTER, 0}, {SPACE, 0}, {CLOSE_BOX, 0}};
            for (int b = 0; b < count; ++b)
                gestures.push_back({CLICK, b});
            for (const auto& [kind, button] : gestures) {
                SCOPED_TRACE(std::string(set.name) + ", focus on button " + std::to_string(focus) + ", " +
                             names[kind] + (kind == CLICK ? std::to_string(button) : ""));
                const int expected = kind == ESCAPE || kind == CLOSE_BOX ? IDCANCEL
                                     : kind == CLICK                     ? set.results[size_t(button)]
                                                                         : set.results[size_t(focus)];
                const bool shoot = kind == ESCAPE && focus == std::min(1, count - 1);
                CODMsgDlg dialog("保存修改？", "牌局", set.type | MB_ICONQUESTION, 0, FALSE, &m_owner);
                HWND focused = nullptr, wanted = nullptr;
                RECT shown{};
                std::unique_ptr<CCanvas> picture = shoot ? std::make_unique<CCanvas>(2 * kShotWidth, kShotHeight + 24)
                                                         : nullptr;
                m_owner.m_steps = {[&](HWND hDlg) {
                    for (int i = 0; i < focus; ++i)
                        Perform(m_clock, Key(VK_TAB));
                    focused = ::GetFocus();
                    wanted = dialog.Button(focus).GetSafeHwnd();
                    ::GetWindowRect(hDlg, &shown);
                    if (shoot) {
                        ::UpdateWindow(hDlg);
                        ScreenArea(shown, picture.get(), 0);
                    }
                    switch (kind) {
                    case ESCAPE: Perform(m_clock, Key(VK_ESCAPE)); break;
                    case ENTER: Perform(m_clock, Key(VK_RETURN)); break;
                    case SPACE: Perform(m_clock, Key(VK_SPACE)); break;
                    case CLICK: Click(dialog, button); break;
                    case CLOSE_BOX: {
                        const POINT close = CaptionCentre(dialog, CODCaptionBar::HIT_CLOSE);
                        ASSERT_GE(close.x, 0);
                        const POINT at = WindowToScreen(hDlg, close.x, close.y);
                        Perform(m_clock, {MoveTo(at), Press(), Release()});
                        break;
                    }
                    }
                }};
                m_owner.m_next = 0;
                const INT_PTR answer = dialog.DoModal();
                EXPECT_EQ(answer, expected);
                EXPECT_NE(wanted, nullptr);
                EXPECT_EQ(focused, wanted);
                if (shoot) {
                    // Beside it the screen where the dialog stood once Escape was handled, and
                    // under that what DoModal gave back.
                    ::RedrawWindow(m_owner.GetSafeHwnd(), nullptr, nullptr,
                                   RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                    ScreenArea(shown, picture.get(), 1);
                    Label(picture.get(), "Escape: DoModal = " + std::to_string(answer));
                    EXPECT_TRUE(picture->Save(std::string("odmsgdlg_") + set.name + "_escape"));
                }
            }
        }
    }
}

TEST_F(MsgDlgTest, CountdownShowsTheSecondsLeftAndEndsWithMinusOne)
{
    CODMsgDlg dialog("对局即将开始", "开局", MB_OK, 3, FALSE, &m_owner);
    std::vector<std::string> titles;
    auto tick = [&](HWND) {
        std::string title;
        dialog.Caption().Title().GetText(title);
        titles.push_back(title);
        m_clock.Advance(1000);
    };
    m_owner.m_steps = {tick, tick, tick};
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(titles, (std::vector<std::string>{"3 开局", "2 开局", "1 开局"}));
}

TEST_F(MsgDlgTest, MoreThanFourCaptionsUseTheFirstFourTrimmed)
{
    ReloadSkinWith("ODMsgDlg", "MB_OK", " 甲 ,乙,丙 , 丁,戊,己");
    CODMsgDlg dialog("选一个", "提示", MB_OK, 0, FALSE, &m_owner);
    EXPECT_EQ(dialog.GetButtonCount(), 4);
    std::vector<std::string> shown;
    m_owner.m_steps = {[&](HWND) {
        shown = ShownCaptions(dialog);
        Click(dialog, 0);
    }};
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, (std::vector<std::string>{"甲", "乙", "丙", "丁"}));
}

TEST_F(MsgDlgTest, WithoutTemplateTheDialogReportsAndReturnsMinusOne)
{
    ReloadSkinWith("ODMsgDlg", "DialogID", "0");
    CODMsgDlg dialog("无模板", "提示", MB_OK, 0, FALSE, &m_owner);
    bool reported = false;
    m_owner.m_steps = {[&](HWND box) {
        CString text;
        for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
            CWnd::FromHandle(child)->GetWindowText(text);
            reported = reported || std::string(text) == "对话框资源错误";
        }
        EndAnyDialog(box, IDOK);
    }};
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_TRUE(reported);
}

TEST_F(MsgDlgTest, PictureOfAQuestionWithThreeButtons)
{
    CODMsgDlg dialog("本局尚未结束，确定要离开牌桌吗？\n离开后由电脑代打。", "离开牌桌", MB_YESNOCANCEL | MB_ICONQUESTION,
                     0, FALSE, &m_owner);
    bool saved = false;
    RECT icon{}, text{}, yes{}, cancel{};
    m_owner.m_steps = {[&](HWND hDlg) {
        ::UpdateWindow(hDlg);
        saved = SaveWindow(hDlg, "oddialog_msgdlg");
        dialog.IconLabel().GetWindowRect(&icon);
        dialog.TextLabel().GetWindowRect(&text);
        dialog.Button(0).GetWindowRect(&yes);
        dialog.Button(2).GetWindowRect(&cancel);
        EndAnyDialog(hDlg, 0);
    }};
    dialog.DoModal();
    EXPECT_TRUE(saved);
    // The text stands right of the icon; the buttons in one row under both.
    EXPECT_GE(text.left, icon.right + 10);
    EXPECT_GE(yes.top, std::max(icon.bottom, text.bottom) + 10);
    EXPECT_EQ(yes.top, cancel.top);
    EXPECT_LT(yes.left, cancel.left);
    EXPECT_FALSE(dialog.IconLabel().Image().IsEmpty());
}

}  // namespace
