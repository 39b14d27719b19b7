// The faces of the table's start and claim buttons as a player sees them: the pointer over a
// button lights it, a press pushes it in, a disabled button is grey, each with its own word; the
// declaration button in declaring mode says 取消 in all three. Worked through the pointer on the
// running frame with the theme the build generates, read back from the screen; the faces are kept
// as pictures (TORVA_PNG_DIR, or the test's home). Each face is read from the button's own pixels.

#include "client/theme/Theme.h"
#include "host/base/codepage.h"
#include "host/user/input.h"
#include "host/user/screen.h"
#include "tests/client/PictureShot.h"
#include "tests/client/frame/MainFrameFixture.h"
#include "tests/client/frame/MainFrameTableFixture.h"
#include "tests/client/theme/ThemePictureReading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TableButtonFacesTest : public MainFrameTableTest {
protected:
    // The button's own pixels as it drew them last (a popup standing over it does not count).
    static CPicturePixels Drawn(CSkinButton& button)
    {
        ::RedrawWindow(button.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        RECT r{};
        button.GetClientRect(&r);
        HDC dc = ::GetDC(button.GetSafeHwnd());
        const CPicturePixels pixels = ReadPainted(dc, r);
        ::ReleaseDC(button.GetSafeHwnd(), dc);
        return pixels;
    }
    static POINT Centre(CSkinButton& button)
    {
        RECT r{};
        button.GetWindowRect(&r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The pointer from a far place of the table onto the button, a press and, disabled under the
    // press, the release (a disabled button takes no click); then the pointer leaves.
    struct Faces {
        CPicturePixels normal, hover, pressed, disabled;
        int hoverState = -1, pressedState = -1, disabledState = -1;
    };
    Faces Work(CSkinButton& button)
    {
        Faces faces;
        InputMouseMove(2, 2);
        PumpPending();
        faces.normal = Drawn(button);
        const POINT at = Centre(button);
        InputMouseMove(at.x - 3, at.y);
        InputMouseMove(at.x, at.y);
        PumpPending();
        faces.hover = Drawn(button);
        faces.hoverState = button.GetDrawnState();
        InputMouseButton(VK_LBUTTON, TRUE);
        PumpPending();
        faces.pressed = Drawn(button);
        faces.pressedState = button.GetDrawnState();
        button.EnableWindow(FALSE);
        PumpPending();
        faces.disabled = Drawn(button);
        faces.disabledState = button.GetDrawnState();
        InputMouseButton(VK_LBUTTON, FALSE);
        InputMouseMove(2, 2);
        PumpPending();
        clock.Advance(1000);  // the next press is no double click
        return faces;
    }
    void Expect(const Faces& faces, const std::string& word, const std::string& name)
    {
        static const std::vector<std::string> words = {"开始", "过", "胡", "听", "取消", "托管", "取消托管"};
        EXPECT_EQ(faces.hoverState, CSkinButton::kHover) << name;
        EXPECT_EQ(faces.pressedState, CSkinButton::kPressed) << name;
        EXPECT_EQ(faces.disabledState, CSkinButton::kDisabled) << name;
        const struct {
            const CPicturePixels* face;
            const char* state;
        } shown[] = {{&faces.normal, "normal"}, {&faces.hover, "hover"}, {&faces.pressed, "pressed"},
                     {&faces.disabled, "disabled"}};
        for (const auto& s : shown) {
            const WordReading reading = ReadLabel(*s.face, words);
            EXPECT_EQ(GbkToUtf8(reading.word), GbkToUtf8(word))
                << name << " " << s.state << " (likeness " << reading.likeness << ", next " << reading.runnerUp << ")";
        }
        const FaceLook normal = LookOf(faces.normal), hover = LookOf(faces.hover), pressed = LookOf(faces.pressed),
                       disabled = LookOf(faces.disabled);
        EXPECT_GT(hover.light, normal.light + 0.005) << name << ": the hover face is not lit";
        EXPECT_LT(pressed.top + 0.01, normal.top) << name << ": the pressed face is not pushed in";
        EXPECT_GE(normal.chroma, 18.0) << name << ": the normal face is grey";
        EXPECT_GE(pressed.chroma, 18.0) << name << ": the pressed face is grey like a disabled one";
        EXPECT_LT(disabled.chroma, 8.0) << name << ": the disabled face is not grey";
    }
    // The four faces side by side, twice the size, for looking at.
    static void Keep(const std::vector<Faces>& rows, const std::string& name)
    {
        int width = 4, height = 4;
        for (const Faces& f : rows) {
            width = std::max(width, 4 + 4 * (f.normal.width * 2 + 4));
            height += f.normal.height * 2 + 4;
        }
        CPictureShot shot(width, height);
        RECT all{0, 0, width, height};
        HBRUSH grey = ::CreateSolidBrush(RGB(0x3A, 0x3A, 0x3A));
        ::FillRect(shot.Dc(), &all, grey);
        ::DeleteObject(grey);
        int y = 4;
        for (const Faces& f : rows) {
            int x = 4;
            for (const CPicturePixels* p : {&f.normal, &f.hover, &f.pressed, &f.disabled}) {
                for (int yy = 0; yy < p->height * 2; ++yy)
                    for (int xx = 0; xx < p->width * 2; ++xx) {
                        const DWORD c = p->At(xx / 2, yy / 2);
                        ::SetPixel(shot.Dc(), x + xx, y + yy, RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
                    }
                x += p->width * 2 + 4;
            }
            y += f.normal.height * 2 + 4;
        }
        EXPECT_FALSE(shot.Save(name).empty());
    }
};

TEST_F(TableButtonFacesTest, StartAndClaimButtonsLightPushInAndGreyWithTheirWords)
{
    CMainFrame* frame = StartGame({});
    ASSERT_NE(frame, nullptr);
    static const char* const captions[4] = {"开始", "过", "胡", "听"};
    std::vector<Faces> rows;
    for (int i : {0, 1, 2, 3}) {
        CSkinButton& button = frame->GetTableButton(i);
        ASSERT_NE(button.GetSafeHwnd(), nullptr);
        button.ShowWindow(SW_SHOW);
        button.EnableWindow(TRUE);
        button.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        const Faces faces = Work(button);
        Expect(faces, captions[i], captions[i]);
        rows.push_back(faces);
        button.ShowWindow(SW_HIDE);
    }
    Keep(rows, "table_buttons_normal_hover_pressed_disabled");
    EndGame();
}

TEST_F(TableButtonFacesTest, TheDeclarationButtonInDeclaringModeSaysCancelInEveryFace)
{
    CMainFrame* frame = StartGame({});
    ASSERT_NE(frame, nullptr);
    TheTableEnv().ready = true;
    // The own turn after a draw, with the declaration offered: the button enters declaring mode.
    Offer(30, 0x20);
    frame->SendMessage(WM_COMMAND, 172, 0);
    ASSERT_TRUE(frame->IsDeclaring());
    CSkinButton& button = frame->GetTableButton(3);
    button.ShowWindow(SW_SHOW);
    button.EnableWindow(TRUE);
    button.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The option popup of the declaration stands above the button, not over it.
    PumpPending();
    const POINT centre = Centre(button);
    ASSERT_EQ(::WindowFromPoint(centre), button.GetSafeHwnd());
    const Faces faces = Work(button);
    Expect(faces, "取消", "the declaring button");
    Keep({faces}, "declaring_button_normal_hover_pressed_disabled");
    frame->SendMessage(WM_COMMAND, 172, 0);
    EXPECT_FALSE(frame->IsDeclaring());
    EndGame();
}

}  // namespace
