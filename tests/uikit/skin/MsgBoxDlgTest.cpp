/*
 * Opens real message boxes, plain and skinned, and checks their buttons, results, countdown, text,
 * links, icons and layout. Each test but the layout one first hands m_scene a script of steps,
 * then runs the box with DoModal, which returns only when the box has closed. The steps therefore
 * run inside that call: they get the dialog's window and copy what they find into locals of the
 * test, and the checks on those locals follow once the box is gone. The script has to be in place
 * before the box is run, since a box without a countdown waits for a step to answer it. The layout
 * test calls LayOutMsgBox alone and opens no window.
 */
#include "tests/uikit/skin/MsgBoxScene.h"
#include "tests/uikit/PictureFolder.h"
#include "tests/uikit/skin/SkinFixture.h"
#include "uikit/skin/CoolButton.h"
#include "uikit/skin/MsgBoxDlg.h"
#include "uikit/skin/SkinMsgBox.h"

#include "host/user/dialog.h"
#include "host/user/screen.h"

#include <filesystem>

namespace {

// One colour for each of the four frames that SetUp asks WriteStrip to draw, so the array length
// and the count passed there have to change together.
const DWORD kCloseFrames[4] = {0x00C03030, 0x00E06060, 0x00801010, 0x00808080};
const DWORD kButtonFrames[4] = {0x00C8D0E0, 0x00E0E8F8, 0x00A0A8B8, 0x00909090};

// Runs the plain or the skinned box on the same arguments.
struct Boxes {
    // Blocks until the box closes and returns the answer's ID. With seconds at 0 the box stays
    // until it is answered; a positive value closes it by itself with the default button's result.
    static INT_PTR Run(bool skinned, LPCSTR text, UINT type, int seconds)
    {
        if (skinned) {
            CSkinMsgBox box(text, type, seconds);
            return box.DoModal();
        }
        CMsgBoxDlg box(text, type, seconds);
        return box.DoModal();
    }
};

class MsgBoxTest : public SkinFixture {
protected:
    void SetUp() override
    {
        SkinFixture::SetUp();
        WriteImage("bk.bmp", 72, 72, SceneBackgroundPixel);
        WriteStrip("close.bmp", 4, 16, 14, kCloseFrames);
        WriteStrip("dlgbutton.bmp", 4, 60, 22, kButtonFrames);
        // The skin names bk.bmp and close.bmp exactly as they were written above, so renaming an
        // image means changing it here too. The icon test writes a skin of its own and repeats the
        // image and caption keys there.
        WriteSkin("[KQDLG]\nbackgrdbmp=bk.bmp\ntitleclose=close.bmp\nCaptionHeight=24\nctrltextcolor=0x000000\n");
    }

    // The button clicked the way its kind is clicked: the skinned one by the pointer.
    static void Press(bool skinned, HWND dialog, int id)
    {
        if (skinned)
            ClickItem(dialog, id);
        else
            ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(dialog, id)));
    }

    CMsgBoxScene m_scene;
};

// Turns a rectangle into "left,top,right,bottom", so a layout check is one literal such as
// "12,28,44,60" and a failure prints all four edges at once.
std::string Str(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// What one MB_ type has to show. Captions and results run in parallel, left to right: entry i
// belongs to the button kMsgBoxButtonIds[i], and their length is the number of buttons that may be
// visible.
struct TypeRow {
    UINT type;
    std::vector<std::string> captions;
    std::vector<int> results;
};

const TypeRow kTypes[] = {
    {MB_OK, {"确定"}, {IDOK}},
    {MB_OKCANCEL, {"确定", "取消"}, {IDOK, IDCANCEL}},
    {MB_ABORTRETRYIGNORE, {"中止", "重试", "忽略"}, {IDABORT, IDRETRY, IDIGNORE}},
    {MB_YESNOCANCEL, {"是", "否", "取消"}, {IDYES, IDNO, IDCANCEL}},
    {MB_YESNO, {"是", "否"}, {IDYES, IDNO}},
    {MB_RETRYCANCEL, {"重试", "取消"}, {IDRETRY, IDCANCEL}},
};

}  // namespace

TEST_F(MsgBoxTest, TypeTableGivesButtonsCaptionsDefaultAndResults)
{
    for (bool skinned : {false, true}) {
        for (const TypeRow& row : kTypes) {
            // A box gives one answer and is then gone, so each button needs a box of its own. The
            // six types have 13 buttons between them, which makes 26 boxes over the plain and the
            // skinned kind.
            for (size_t pressed = 0; pressed < row.results.size(); ++pressed) {
                SCOPED_TRACE(::testing::Message() << (skinned ? "skinned" : "plain") << " type " << row.type
                                                  << " button " << pressed);
                std::vector<std::string> captions;
                std::vector<int> shown;
                UINT defId = 0;
                int focusId = 0;
                HICON icon = nullptr;
                m_scene.Script({[&](HWND dialog) {
                    // All three button IDs are looked up whatever the type. For MB_OK the second
                    // and third must come out as not visible, or the captions gain an entry and no
                    // longer match the row.
                    for (int i = 0; i < 3; ++i) {
                        if (ItemVisible(dialog, kMsgBoxButtonIds[i])) {
                            shown.push_back(i);
                            captions.push_back(ItemText(dialog, kMsgBoxButtonIds[i]));
                        }
                    }
                    // DM_GETDEFID answers with the ID in the low word and a flag in the high word,
                    // so only the low word is comparable. It is 0 when the dialog has no default
                    // button.
                    defId = LOWORD(::SendMessage(dialog, DM_GETDEFID, 0, 0));
                    focusId = ::GetDlgCtrlID(::GetFocus());
                    icon = reinterpret_cast<HICON>(::SendDlgItemMessage(dialog, kMsgBoxIconId, STM_GETICON, 0, 0));
                    Press(skinned, dialog, kMsgBoxButtonIds[pressed]);
                }});
                // The result depends on the type while the button ID does not: the first button
                // answers IDOK, IDABORT, IDYES or IDRETRY according to the row.
                EXPECT_EQ(Boxes::Run(skinned, "message", row.type, 0), row.results[pressed]);
                EXPECT_EQ(captions, row.captions);
                EXPECT_EQ(shown.size(), row.results.size());
                EXPECT_EQ(defId, UINT(kMsgBoxButtonIds[0]));
                EXPECT_EQ(focusId, kMsgBoxButtonIds[0]);
                EXPECT_NE(icon, nullptr) << "a box always has an icon";
            }
        }
    }
}

// The skinned box answers a press and a release on the same button only: a press on 是 slid
// onto 否, or a press on the text released on 是, answers nothing, and the box waits for the
// player's next click. A press that leaves its button and comes back still answers.
TEST_F(MsgBoxTest, SkinnedBoxAnswersOnlyAPressAndAReleaseOnOneButton)
{
    // The IDs go by position, so these names hold only for the MB_YESNO box opened below, where
    // the first button is 是 and the second 否.
    const int yes = kMsgBoxButtonIds[0], no = kMsgBoxButtonIds[1];
    // Each gesture that must not answer is followed by a proper click. In the first case the
    // pointer is pressed on 是 and released on 否; had the release answered for 否, the result would
    // be IDNO, not the IDYES of the later click.
    const struct Case {
        const char* what;
        int press;                // the item pressed on
        std::vector<int> path;    // the items the pointer crosses with the button down, released on the last
        int thenClicked;          // 0: the release answered; else the button clicked afterwards
        int result;
    } cases[] = {
        {"pressed on 是, slid onto 否", yes, {no}, yes, IDYES},
        {"pressed on the text, released on 是", kMsgBoxTextId, {yes}, no, IDNO},
        {"pressed on 否, across the text onto 是", no, {kMsgBoxTextId, yes}, no, IDNO},
        {"pressed on 是, off onto 否 and back", yes, {no, yes}, 0, IDYES},
    };
    // The window rectangle is in screen coordinates, the same ones the pointer is moved in, so the
    // middle needs no conversion.
    auto middle = [](HWND dialog, int id) {
        RECT r{};
        ::GetWindowRect(::GetDlgItem(dialog, id), &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> pushedShown;  // the state each crossed button is drawn in under the press
        std::vector<std::function<void(HWND)>> steps;
        // The steps run later, inside DoModal. Capturing c and the vectors by reference is sound
        // because they outlive that call within this turn of the loop.
        steps.push_back([&](HWND dialog) {
            const POINT p = middle(dialog, c.press);
            InputMouseMove(p.x, p.y);
        });
        steps.push_back([](HWND) { InputMouseButton(VK_LBUTTON, TRUE); });
        for (int id : c.path) {
            // The id is copied into the step, because the loop variable is gone by the time the
            // step runs.
            steps.push_back([&, id](HWND dialog) {
                const POINT p = middle(dialog, id);
                InputMouseMove(p.x, p.y);
            });
            // The state is read a step after the move, so the button can react to the pointer
            // first. The text is no CCoolButton, so the cast gives null and it adds no entry.
            steps.push_back([&, id](HWND dialog) {
                if (auto* button = dynamic_cast<CCoolButton*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, id))))
                    pushedShown.push_back(button->GetLastState());
                ::PostMessage(dialog, WM_NULL, 0, 0);  // the loop turns on to the next step
            });
        }
        steps.push_back([](HWND) { InputMouseButton(VK_LBUTTON, FALSE); });
        if (c.thenClicked != 0) {
            // Moved, pressed and released a turn apart, as a hand does.
            steps.push_back([&](HWND dialog) {
                const POINT p = middle(dialog, c.thenClicked);
                InputMouseMove(p.x, p.y);
            });
            steps.push_back([](HWND) { InputMouseButton(VK_LBUTTON, TRUE); });
            steps.push_back([](HWND) { InputMouseButton(VK_LBUTTON, FALSE); });
        }
        m_scene.Script(steps);
        // The case with 否 pressed and released on 是 takes ten steps: move and press, two for each
        // of the two items crossed, the release, then move, press and release for the final click.
        EXPECT_EQ(Boxes::Run(true, "是否保存本局的记录？\\n保存后可以在回放中查看。", MB_YESNO | MB_ICONQUESTION, 0),
                  c.result);
        // Only the button pressed is drawn pushed in, and only while the pointer is back over it.
        std::vector<bool> want, shownPushed;
        // The expected list skips the text just as the recording does, keeping the two in step.
        // For the path 否 then 是 after a press on 是 it is false, true.
        for (int id : c.path)
            if (id != kMsgBoxTextId)
                want.push_back(id == c.press);
        for (int state : pushedShown)
            shownPushed.push_back(state == CCoolButton::kPressed);
        EXPECT_EQ(shownPushed, want) << "the buttons under the press";
        // The result alone can't tell an early answer from a late one when both give the same ID,
        // as with a press on 是 that answers at once and a later click on 是. An unfinished script
        // shows the box closed too soon.
        EXPECT_EQ(m_scene.m_main.m_next, steps.size()) << "the box closed before the player's last click";
        // Takes the pointer back to the corner, so the next box does not open with it still
        // resting where a button was.
        InputMouseMove(0, 0);
    }
}

TEST_F(MsgBoxTest, DefaultButtonAndTheResultWhenTheTimeRunsOut)
{
    // A default number beyond the buttons the type has falls back to the first one: MB_DEFBUTTON3
    // gives 29716 and IDCANCEL with three buttons, but 29714 and IDYES with the two of MB_YESNO.
    struct Case {
        UINT type;
        int focusId;
        UINT defId;  // 0: the box sets none
        int result;
    } cases[] = {
        {MB_YESNO | MB_DEFBUTTON3, 29714, 29714, IDYES},       // no third button: button 1 stays
        {MB_OKCANCEL | MB_DEFBUTTON3, 29714, 29714, IDOK},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, 29716, 29716, IDCANCEL},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, 29715, 29715, IDCANCEL},
        {MB_OK | MB_DEFBUTTON2, 29714, 29714, IDOK},           // one button: button 1 stays
        {MB_YESNO | 0x400, 29714, 0, IDYES},               // another value: the focus only
    };
    for (bool skinned : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << (skinned ? "skinned" : "plain") << " type 0x" << std::hex << c.type);
            UINT defId = 0;
            int focusId = 0;
            // This step only looks and never answers, so the box can end only through its one
            // second countdown, and the result is the one given when time runs out.
            m_scene.Script({[&](HWND dialog) {
                defId = LOWORD(::SendMessage(dialog, DM_GETDEFID, 0, 0));
                focusId = ::GetDlgCtrlID(::GetFocus());
            }});
            EXPECT_EQ(Boxes::Run(skinned, "time", c.type, 1), c.result);
            EXPECT_EQ(defId, c.defId);
            EXPECT_EQ(focusId, c.focusId);
        }
    }
}

TEST_F(MsgBoxTest, CountdownShowsTheSecondsLeftThenEndsWithTheDefault)
{
    for (bool skinned : {false, true}) {
        SCOPED_TRACE(skinned ? "skinned" : "plain");
        std::vector<std::string> seen;
        std::vector<ULONGLONG> at;
        const ULONGLONG start = GetTickCount64();
        std::function<void(HWND)> watch = [&](HWND dialog) {
            const std::string text = ItemText(dialog, kMsgBoxCountdownId);
            // Only a change is recorded, so the many looks within one second collapse into one
            // entry with the time it was first seen.
            if (seen.empty() || seen.back() != text) {
                seen.push_back(text);
                at.push_back(GetTickCount64() - start);
            }
        };
        // The 50 copies share seen and at by reference. They outnumber the three changes expected,
        // so the countdown is still being watched when the box closes.
        m_scene.Script(std::vector<std::function<void(HWND)>>(50, watch));
        EXPECT_EQ(Boxes::Run(skinned, "closing", MB_YESNO | MB_DEFBUTTON2, 3), IDNO);
        EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "1"}));
        // The times are compared exactly, with no tolerance, so the tick count has to advance in
        // step with the box's timer. The first text, "3", must be there at 0 and not after the
        // first second.
        EXPECT_EQ(at, (std::vector<ULONGLONG>{0, 1000, 2000}));
        EXPECT_EQ(GetTickCount64() - start, 3000u) << "it closed on the third second";
    }
    // Without a countdown the skinned box hides its countdown static.
    bool countdownShown = true;
    // The flag starts as true, so the check also fails if this step never runs.
    m_scene.Script({[&](HWND dialog) {
        countdownShown = ItemVisible(dialog, kMsgBoxCountdownId);
        ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(kMsgBoxButtonIds[0], BN_CLICKED), 0);
    }});
    EXPECT_EQ(Boxes::Run(true, "stays", MB_OK, 0), IDOK);
    EXPECT_FALSE(countdownShown);
}

TEST_F(MsgBoxTest, BackslashNCutsLinesAndAnEmptyTextKeepsOneLine)
{
    // The first text holds a backslash and an n as two characters, while the third holds real
    // control characters. Both kinds of break reach the static as CR LF, and "\n\r" counts as one.
    struct Case {
        const char* text;
        std::string shown;
        int lines;
    } cases[] = {
        {"第一行\\n第二行", "第一行\r\n第二行", 2},
        {"", "", 1},
        {"one\r\ntwo\n\rthree", "one\r\ntwo\r\nthree", 3},
    };
    for (bool skinned : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << (skinned ? "skinned " : "plain ") << c.lines);
            std::string shown;
            RECT text{};
            RECT icon{};
            RECT first{};
            int lineHeight = 0;
            m_scene.Script({[&](HWND dialog) {
                shown = ItemText(dialog, kMsgBoxTextId);
                text = ItemRect(dialog, kMsgBoxTextId);
                icon = ItemRect(dialog, kMsgBoxIconId);
                first = ItemRect(dialog, kMsgBoxButtonIds[0]);
                HDC dc = ::GetDC(dialog);
                // A fresh device context has the system font, so the dialog's own is selected
                // before measuring. The old one goes back before the context is released.
                HGDIOBJ old = ::SelectObject(dc, HGDIOBJ(::SendMessage(dialog, WM_GETFONT, 0, 0)));
                SIZE blank{};
                ::GetTextExtentPoint32(dc, " ", 1, &blank);
                ::SelectObject(dc, old);
                ::ReleaseDC(dialog, dc);
                lineHeight = blank.cy;
                ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(kMsgBoxButtonIds[0], BN_CLICKED), 0);
            }});
            EXPECT_EQ(Boxes::Run(skinned, c.text, MB_OK, 0), IDOK);
            EXPECT_EQ(shown, c.shown);
            // A line takes the font height plus 2, and the whole text 2 more: with a height of 16,
            // two lines need 2 * 18 + 2 = 38.
            EXPECT_EQ(text.bottom - text.top, c.lines * (lineHeight + 2) + 2);
            // The buttons sit 16 below the text, or 8 below a taller icon.
            const bool iconTaller = icon.bottom - icon.top > text.bottom - text.top;
            EXPECT_EQ(first.top, iconTaller ? icon.bottom + 8 : text.bottom + 16);
        }
    }
}

TEST_F(MsgBoxTest, LinksInTheTextAreLive)
{
    for (bool skinned : {false, true}) {
        SCOPED_TRACE(skinned ? "skinned" : "plain");
        std::vector<std::string> targets;
        m_scene.Script({[&](HWND dialog) {
            HWND text = ::GetDlgItem(dialog, kMsgBoxTextId);
            ::UpdateWindow(text);
            // A window without a permanent CWnd gives null here and leaves targets empty, which
            // fails the comparison below instead of crashing.
            if (auto* label = dynamic_cast<CHyperLinkStatic*>(CWnd::FromHandlePermanent(text)))
                for (const CHyperLinkStatic::LinkRecord& link : label->GetLinks())
                    targets.push_back(link.szTarget);
            ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(kMsgBoxButtonIds[0], BN_CLICKED), 0);
        }});
        EXPECT_EQ(Boxes::Run(skinned, "详情见 <A href=\"www.torva.cn/help\">帮助</A>", MB_OK, 0), IDOK);
        EXPECT_EQ(targets, std::vector<std::string>{"www.torva.cn/help"});
    }
}

TEST_F(MsgBoxTest, SkinIconOfItsOwnSectionReplacesTheSystemIcon)
{
    // The icon is taken from the source tree, so TORVA_SOURCE_DIR must be set when this test runs.
    const std::string icons = std::string(std::getenv("TORVA_SOURCE_DIR")) + "/assets/icons/";
    std::filesystem::copy_file(icons + "question.ico", m_dir.Path() + "/Theme/q.ico");
    // The key follows the type: MB_OK names no icon and looks up IDI_EXCLAMATION. A key whose file
    // is missing leaves the system icon in place.
    struct Case {
        const char* skin;
        UINT type;
        bool custom;
    } cases[] = {
        {"[KQDLG_MsgBox]\nICONQUESTION=q.ico\n", MB_YESNO | MB_ICONQUESTION, true},
        {"[KQDLG_MsgBox]\nIDI_EXCLAMATION=q.ico\n", MB_OK, true},
        {"[KQDLG_MsgBox]\nICONHAND=missing.ico\n", MB_OK | MB_ICONHAND, false},
        {"[KQDLG]\nICONQUESTION=q.ico\n", MB_OK | MB_ICONQUESTION, false},  // no KQDLG fallback
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin);
        WriteSkin(std::string("[KQDLG]\nbackgrdbmp=bk.bmp\ntitleclose=close.bmp\nCaptionHeight=24\n") + c.skin);
        // The box is built here and not through Boxes::Run, because GetCustomIcon is asked after
        // DoModal has returned and needs the object alive.
        CSkinMsgBox box("icon", c.type, 0);
        bool staticShown = true;
        m_scene.Script({[&](HWND dialog) {
            staticShown = ItemVisible(dialog, kMsgBoxIconId);
            ::PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        }});
        EXPECT_EQ(box.DoModal(), IDCANCEL);
        EXPECT_EQ(box.GetCustomIcon() != nullptr, c.custom);
        // One icon or the other is shown: with a custom icon the static that holds the system icon
        // is hidden.
        EXPECT_EQ(staticShown, !c.custom);
    }
}

TEST_F(MsgBoxTest, LayoutFollowsTheTextIconAndButtons)
{
    MsgBoxLayoutInput in;
    in.m_origin = POINT{4, 20};
    in.m_icon = SIZE{32, 32};
    in.m_text = SIZE{300, 18};
    in.m_button = SIZE{60, 22};
    // The second button ends at 243 of the 356 wide content, leaving 113. Half of 113 - 20,
    // rounded down, is 46, so the countdown starts at 4 + 243 + 46 = 293.
    in.m_countdown = SIZE{20, 14};
    in.m_nButtons = 2;
    MsgBoxLayout out = LayOutMsgBox(in);
    // Text 20 high beside a 32 icon: the text is centred, the row 8 below the icon.
    EXPECT_EQ(Str(out.m_icon), "12,28,44,60");
    // The text starts 8 right of the icon, at 44 + 8, and (32 - 20) / 2 = 6 below the icon's top
    // of 28.
    EXPECT_EQ(Str(out.m_text), "52,34,352,54");
    // Margin 8, icon 32, gap 8, text 300 and margin 8 make 356. The origin is not part of the
    // content size.
    EXPECT_EQ(out.m_content.cx, 356);
    EXPECT_EQ(out.m_content.cy, 48 + 22 + 8);
    // Minimum width 2 x 70 + 54 = 194: the first button at (356 - 194) / 2 + 32.
    EXPECT_EQ(Str(out.m_buttons[0]), "117,68,177,90");
    // Buttons stand 70 apart, their width of 60 plus a gap of 10: 81 + 32 + 70 = 183, and 4 for
    // the origin.
    EXPECT_EQ(out.m_buttons[1].left, 4 + 183);
    // The countdown centred between the last button and the right edge, and on the row.
    EXPECT_EQ(Str(out.m_countdown), "293,72,313,86");

    // A short text: the width is the minimum; with input the row moves down by button height + 8.
    in.m_origin = POINT{0, 0};
    in.m_text = SIZE{10, 60};
    in.m_nButtons = 3;
    in.m_bInput = TRUE;
    out = LayOutMsgBox(in);
    // The text alone would need 8 + 32 + 8 + 10 + 8 = 66, less than the 264 that three buttons ask
    // for.
    EXPECT_EQ(out.m_content.cx, 3 * 70 + 54);
    EXPECT_EQ(out.m_icon.top, 8 + (62 - 32) / 2);
    // The input takes the text's left edge and width and the button's height, and starts 4 below
    // the text's bottom of 70.
    EXPECT_EQ(Str(out.m_input), "48,74,58,96");
    EXPECT_EQ(out.m_buttons[0].top, 70 + 16 + 30);
    EXPECT_EQ(out.m_buttons[0].left, 32);
}

TEST_F(MsgBoxTest, PlainAndSkinnedBoxesLookRight)
{
    std::string folder = KeptPictureFolder();
    if (folder.empty())
        folder = m_dir.Path();
    for (bool skinned : {false, true}) {
        std::string path = folder + (skinned ? "/msgbox-skinned.png" : "/msgbox-plain.png");
        bool saved = false;
        m_scene.Script({[&](HWND dialog) {
            ::UpdateWindow(dialog);
            saved = SaveWindowPng(dialog, path.c_str());
            ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(kMsgBoxButtonIds[1], BN_CLICKED), 0);
        }});
        // Nine seconds keep the countdown in the picture, while the step answers with the second
        // button long before they run out.
        EXPECT_EQ(Boxes::Run(skinned, "是否保存本局的记录？\\n保存后可以在回放中查看。", MB_YESNO | MB_ICONQUESTION, 9), IDNO);
        EXPECT_TRUE(saved);
    }
}
