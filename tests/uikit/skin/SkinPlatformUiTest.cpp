// The platform's message-box front-ends reaching the toolkit's dialogs.

#include "tests/uikit/skin/MsgBoxScene.h"
#include "tests/uikit/skin/SkinFixture.h"
#include "uikit/skin/MsgBoxState.h"
#include "uikit/skin/SkinDialog.h"
#include "uikit/skin/SkinPlatformUi.h"

#include "platform/ui/MsgBoxFrontEnd.h"

namespace {

// Shared by the close and the push-button strips, four frames each.
const DWORD kFrames[4] = {0x00C8D0E0, 0x00E0E8F8, 0x00A0A8B8, 0x00909090};

// Looks at the mark a skinned CSkinDialog keeps in its user data. It needs nothing but the handle,
// so it also works on the plain fallback box, which is not expected to carry the mark.
bool IsSkinnedWindow(HWND window)
{
    return ::GetWindowLong(window, GWL_USERDATA) == CSkinDialog::kSkinMark;
}

// Puts a complete, loadable skin in place and routes the platform's message boxes to the toolkit.
// Each test gives m_scene a script before opening a box, because the call returns only once the
// box has been answered or its time is up.
class FrontEndTest : public SkinFixture {
protected:
    void SetUp() override
    {
        SkinFixture::SetUp();
        WriteImage("bk.bmp", 72, 72, SceneBackgroundPixel);
        WriteStrip("close.bmp", 4, 16, 14, kFrames);
        WriteStrip("dlgbutton.bmp", 4, 60, 22, kFrames);
        // Both the background and the close picture must be named, or the skinned dialog cannot be
        // created and the plain box would appear.
        WriteSkin("[KQDLG]\nbackgrdbmp=bk.bmp\ntitleclose=close.bmp\nCaptionHeight=24\n");
        InstallSkinPlatformUi();
    }
    void TearDown() override
    {
        // The installed front-end is global, so it is taken out again here; left in place it would
        // carry over into later tests.
        SetPlatformUi(nullptr);
        SkinFixture::TearDown();
    }

    CMsgBoxScene m_scene;
};

}  // namespace

TEST_F(FrontEndTest, NoticeBoxInputModeReturnsTheTexts)
{
    // The top bit of style selects the second input line in place of the first. In the last row
    // nobody presses a button: after 2 seconds the default button answers, which MB_DEFBUTTON2
    // makes IDNO, and the typed text is dropped.
    struct Case {
        const char* what;
        UINT style;
        const char* typed;    // into the line the box shows
        int pressed;          // button index; -1: the countdown ends
        int seconds;
        int result;
        const char* input;
    } cases[] = {
        {"second line, cancel button", MB_OKCANCEL | 0x80000000, "abc", 1, 0, IDCANCEL, "abc"},
        {"first line, OK button", MB_OKCANCEL, "张三", 0, 0, IDOK, "张三"},
        {"nothing typed", MB_YESNO, "", 0, 0, IDYES, ""},
        {"the time runs out", MB_YESNO | MB_DEFBUTTON2, "typed", -1, 2, IDNO, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool second = (c.style & 0x80000000) != 0;
        bool firstShown = !second;
        bool secondShown = second;
        // Starts false, so a script that did not run is noticed.
        bool skinned = false;
        m_scene.Script({[&](HWND dialog) {
            skinned = IsSkinnedWindow(dialog);
            firstShown = ItemVisible(dialog, kMsgBoxInputId);
            secondShown = ItemVisible(dialog, kMsgBoxSecondInputId);
            ::SetDlgItemText(dialog, second ? kMsgBoxSecondInputId : kMsgBoxInputId, c.typed);
            // With -1 the script types its text and leaves the box alone, so the countdown has to
            // end it.
            if (c.pressed >= 0)
                ClickItem(dialog, kMsgBoxButtonIds[c.pressed]);
        }});
        // Filled beforehand to show that the box overwrites the string even when the answer is
        // empty.
        CString input("left over");
        EXPECT_EQ(KQNoticeBox("请输入名字", c.style, c.seconds, &input), c.result);
        EXPECT_STREQ(input, c.input);
        EXPECT_TRUE(skinned);
        EXPECT_EQ(firstShown, !second);
        EXPECT_EQ(secondShown, second);
    }
    // Without an out pointer the box asks for nothing.
    bool anyLine = true;
    // The flag starts true and is cleared only if the script sees neither input line.
    m_scene.Script({[&](HWND dialog) {
        anyLine = ItemVisible(dialog, kMsgBoxInputId) || ItemVisible(dialog, kMsgBoxSecondInputId);
        ClickItem(dialog, kMsgBoxButtonIds[0]);
    }});
    EXPECT_EQ(KQNoticeBox("note", MB_OK, 0, nullptr), IDOK);
    EXPECT_FALSE(anyLine);
}

TEST_F(FrontEndTest, MessageBoxByIdShowsTheStringAndAnswers)
{
    std::string text;
    m_scene.Script({[&](HWND dialog) {
        text = ItemText(dialog, kMsgBoxTextId);
        ClickItem(dialog, kMsgBoxButtonIds[1]);
    }});
    // The text is looked up by its id, and pressing the second button must come back as IDNO.
    EXPECT_EQ(KQMessageBoxId(29910, 0x24, 0), IDNO);
    EXPECT_EQ(text, "服务器长时间没有回应，是否继续等待？");
}

TEST_F(FrontEndTest, ASkinThatCannotBeLoadedFallsBackToThePlainBox)
{
    // Replaces the fixture's skin with one whose background file does not exist, so making the
    // skinned dialog fails. The message must still reach the user and return an answer.
    WriteSkin("[KQDLG]\nbackgrdbmp=missing.bmp\ntitleclose=close.bmp\n");
    // Starts true, so the check below passes only when the script has looked at a plain window.
    bool skinned = true;
    m_scene.Script({[&](HWND dialog) {
        skinned = IsSkinnedWindow(dialog);
        ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(kMsgBoxButtonIds[0], BN_CLICKED), 0);
    }});
    EXPECT_EQ(KQMessageBox("still seen", MB_OK, 0), IDOK);
    EXPECT_FALSE(skinned);
}

// Before the game's paths are set the plain box is used.
TEST(FrontEndBeforePaths, ThePlainBoxIsUsed)
{
    // There is no fixture here, and so no call that sets the game's paths; the scene is a local of
    // the test.
    CMsgBoxScene scene;
    InstallSkinPlatformUi();
    bool skinned = true;
    std::string text;
    scene.Script({[&](HWND dialog) {
        skinned = IsSkinnedWindow(dialog);
        text = ItemText(dialog, kMsgBoxTextId);
        ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(kMsgBoxButtonIds[0], BN_CLICKED), 0);
    }});
    EXPECT_EQ(KQMessageBox("plain", MB_OKCANCEL, 0), IDOK);
    EXPECT_FALSE(skinned);
    EXPECT_EQ(text, "plain");
    // Does what the fixture's TearDown does in the other tests.
    SetPlatformUi(nullptr);
}
