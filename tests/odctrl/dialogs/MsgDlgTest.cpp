// The skinned message box in the default control skin: buttons, captions and results by type,
// the default button, escape, the countdown, caption lists, a missing template, and its picture.

#include "odctrl/dialogs/ODMsgDlg.h"
#include "tests/odctrl/dialogs/DialogFixture.h"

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
    static void Click(CODMsgDlg& dialog, int index)
    {
        HWND button = dialog.Button(index).GetSafeHwnd();
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(dialog.GetButtonId(index), BN_CLICKED), LPARAM(button));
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

TEST_F(MsgDlgTest, EscapeAndClosingReturnCancelWhateverButtonHoldsIdTwo)
{
    for (UINT message : {UINT(WM_COMMAND), UINT(WM_CLOSE)}) {
        CODMsgDlg dialog("确认？", "提示", MB_YESNO, 0, FALSE, &m_owner);
        m_owner.m_steps = {[&](HWND hDlg) {
            if (message == WM_COMMAND)
                ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);  // the escape key
            else
                ::SendMessage(hDlg, WM_CLOSE, 0, 0);
        }};
        m_owner.m_next = 0;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << message;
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
