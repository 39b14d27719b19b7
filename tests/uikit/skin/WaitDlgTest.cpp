/*
 * Tests the skinned and the plain wait notice by driving real windows and measuring the result.
 * The fixture first writes the skin's bitmaps and its text, because the skinned notice takes its
 * look from them. SetText then makes, sizes or reuses the window, and the tests read it back
 * through its handle, its item rectangles and its pixels. Cancelling travels from mouse input or
 * WM_COMMAND into the flag that IsCancelled reports, with Pump delivering what is queued. Expected
 * sizes come from the same constants that shape the button strip, so these and the skin text must
 * change together.
 */
#include "tests/uikit/skin/MsgBoxScene.h"
#include "tests/uikit/PictureFolder.h"
#include "tests/uikit/skin/SkinFixture.h"
#include "uikit/skin/SkinWaitDlg.h"
#include "uikit/skin/WaitDlg.h"

#include "host/user/screen.h"

#include <algorithm>
#include <cstring>

namespace {

// One colour for each of the 4 frames in both strips. NoticesLookRight recognises the button's
// picture by counting pixels equal to any of them.
const DWORD kFrames[4] = {0x00C8D0E0, 0x00E0E8F8, 0x00A0A8B8, 0x00909090};
// kCaption has to agree with CaptionHeight=24 in the skin text below, since the layout sums are
// built on it.
constexpr int kBorder = 4, kCaption = kSceneCaption, kButtonW = 60, kButtonH = 22;
const char kLong[] = "正在连接游戏服务器，请稍候...";

SIZE WindowSize(HWND window)
{
    RECT r{};
    ::GetWindowRect(window, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

int TextWidth(HWND window, const char* text)
{
    HDC dc = ::GetDC(window);
    // A fresh DC holds the system font, so the window's own font goes in first; otherwise the
    // width would not match the text as the notice lays it out.
    HGDIOBJ old = ::SelectObject(dc, HGDIOBJ(::SendMessage(window, WM_GETFONT, 0, 0)));
    SIZE extent{};
    ::GetTextExtentPoint32(dc, text, int(std::strlen(text)), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    return extent.cx;
}

class WaitTest : public SkinFixture {
protected:
    void SetUp() override
    {
        SkinFixture::SetUp();
        WriteImage("bk.bmp", 72, 72, SceneBackgroundPixel);
        WriteStrip("close.bmp", 4, 16, 14, kFrames);
        WriteStrip("dlgbutton.bmp", 4, kButtonW, kButtonH, kFrames);
        // The black ctrltextcolor matters to NoticesLookRight, which finds the drawn text by
        // counting dark pixels.
        WriteSkin("[KQDLG]\nbackgrdbmp=bk.bmp\ntitleclose=close.bmp\nCaptionHeight=24\nctrltextcolor=0x000000\n");
    }
    void Pump()
    {
        MSG msg;
        // The limit of 1000 messages keeps a window that never stops producing them, such as one
        // repainting endlessly, from hanging the test.
        for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
            ::DispatchMessage(&msg);
    }

    CMsgBoxScene m_scene;
};

}  // namespace

TEST_F(WaitTest, SkinnedNoticeSizes)
{
    // Frame f = the border, 4; the caption adds c = 24 - 4 = 20 when the title shows.
    CSkinWaitDlg wait;
    wait.SetText("a", FALSE);
    HWND window = wait.GetSafeHwnd();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowSize(window).cx, 200 + 2 * kBorder) << "a short text still gets 200";
    EXPECT_EQ(WindowSize(window).cy, 48 + 2 * kBorder);
    EXPECT_FALSE(ItemVisible(window, kWaitCancelId));
    EXPECT_TRUE(::IsWindowVisible(window));

    wait.SetText(kLong, FALSE);
    const int textWidth = TextWidth(window, kLong);
    // Makes sure the text really is past the 200 minimum; otherwise the next check would exercise
    // the same case as the short text.
    ASSERT_GT(textWidth + 56, 200);
    // The 56 is 48 left of the text for the icon plus 8 to its right; the border adds 4 on each
    // side.
    EXPECT_EQ(WindowSize(window).cx, textWidth + 56 + 2 * kBorder);
    EXPECT_EQ(WindowSize(window).cy, 48 + 2 * kBorder) << "the height does not follow the text";
    RECT text = ItemRect(window, kWaitTextId);
    EXPECT_EQ(text.left, kBorder + 48);
    EXPECT_EQ(text.right - text.left, textWidth);

    wait.SetText(kLong, TRUE);
    // With a button the caption shows too: 48 + 20 + 22 + 8 + 8 = 106. The button starts at 24 +
    // 48 = 72 and ends at 94, which leaves 8 and the border below it.
    EXPECT_EQ(WindowSize(window).cy, 48 + (kCaption - kBorder) + kButtonH + 8 + 2 * kBorder);
    ASSERT_TRUE(ItemVisible(window, kWaitCancelId));
    RECT button = ItemRect(window, kWaitCancelId);
    EXPECT_EQ(button.top, kCaption + 48);
    EXPECT_EQ(button.left, (WindowSize(window).cx - kButtonW) / 2);

    // The new height is checked after the next SetText. Being on top keeps the caption even
    // without a button: 48 + 20 + 8 = 76.
    wait.SetTopMost();
    wait.SetText("a", FALSE);
    EXPECT_EQ(WindowSize(window).cy, 48 + (kCaption - kBorder) + 2 * kBorder) << "on top the caption shows";
    EXPECT_TRUE(::GetWindowLong(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(wait.GetSafeHwnd(), window) << "one window, reused";
}

// A notice whose window went with its owner is made again on the same object, as often as that
// happens, each time with one close button.
TEST_F(WaitTest, SkinnedNoticeIsMadeAgainAfterItsWindowWent)
{
    CSkinWaitDlg wait;
    for (int round = 0; round < 20; ++round) {
        wait.SetText(kLong, TRUE);
        HWND window = wait.GetSafeHwnd();
        ASSERT_TRUE(::IsWindow(window)) << "round " << round;
        EXPECT_TRUE(::IsWindowVisible(window)) << "round " << round;
        // The object outlives its window, so a button added again without dropping the old one
        // would show here as a count of 2 in the second round.
        ASSERT_EQ(wait.GetButtonBar().GetCount(), 1) << "round " << round;
        ::DestroyWindow(window);
        Pump();
    }
}

TEST_F(WaitTest, PlainNoticeSizesFromItsTemplate)
{
    CWaitDlg wait;
    wait.SetText(kLong, FALSE);
    HWND window = wait.GetSafeHwnd();
    ASSERT_NE(window, nullptr);
    // A height of zero would let the comparisons below pass without saying anything about the
    // template.
    ASSERT_GT(wait.GetHeightPlain(), 0);
    EXPECT_LT(wait.GetHeightPlain(), wait.GetHeightWithButton());
    EXPECT_EQ(WindowSize(window).cy, wait.GetHeightPlain());
    EXPECT_FALSE(::GetWindowLong(window, GWL_STYLE) & WS_CAPTION) << "no button, not on top: no caption";
    RECT text = ItemRect(window, kWaitTextId);
    EXPECT_EQ(text.right - text.left, TextWidth(window, kLong));
    EXPECT_EQ(WindowSize(window).cx, text.right + 32);
    EXPECT_FALSE(ItemVisible(window, kWaitCancelId));

    wait.SetText("wait", TRUE);
    EXPECT_EQ(WindowSize(window).cy, wait.GetHeightWithButton());
    EXPECT_TRUE(::GetWindowLong(window, GWL_STYLE) & WS_CAPTION);
    ASSERT_TRUE(ItemVisible(window, kWaitCancelId));
    RECT client{};
    ::GetClientRect(window, &client);
    RECT button = ItemRect(window, kWaitCancelId);
    // Centred in the client area, rounding down: a client width of 301 and a button of 60 give
    // 120.
    EXPECT_EQ(button.left, (client.right - (button.right - button.left)) / 2);

    wait.SetTopMost();
    wait.SetText("wait", FALSE);
    // On top without a button is a third height of its own, with the caption but no room for the
    // button.
    EXPECT_EQ(WindowSize(window).cy, wait.GetHeightTopMost());
    EXPECT_TRUE(::GetWindowLong(window, GWL_STYLE) & WS_CAPTION);
    EXPECT_EQ(wait.GetSafeHwnd(), window);
}

TEST_F(WaitTest, CancelRaisesTheFlagAndLeavesTheNoticeOpen)
{
    // Both objects are built in each round, but only the chosen one is given a text, so the same
    // steps run against either class.
    for (bool skinned : {false, true}) {
        SCOPED_TRACE(skinned ? "skinned" : "plain");
        CWaitDlg plain;
        CSkinWaitDlg skin;
        auto setText = [&](LPCSTR text, BOOL button) {
            skinned ? skin.SetText(text, button) : plain.SetText(text, button);
        };
        auto cancelled = [&] { return skinned ? skin.IsCancelled() : plain.IsCancelled(); };
        setText("connecting", TRUE);
        HWND window = skinned ? skin.GetSafeHwnd() : plain.GetSafeHwnd();
        ASSERT_NE(window, nullptr);
        Pump();
        ClickItem(window, kWaitCancelId);
        Pump();
        EXPECT_TRUE(cancelled()) << "the button";
        EXPECT_TRUE(::IsWindowVisible(window));
        // The flag must be down again before the IDOK and IDCANCEL steps, or neither could show
        // whether it changed anything.
        setText("still connecting", TRUE);
        EXPECT_FALSE(cancelled()) << "a new text clears the flag";
        ::SendMessage(window, WM_COMMAND, IDOK, 0);
        EXPECT_FALSE(cancelled()) << "OK does nothing";
        ::SendMessage(window, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(cancelled()) << "Esc";
        EXPECT_TRUE(::IsWindow(window));
    }
}

// The skinned notice's 取消 is the skinned push button: only a press and a release on it cancel.
// A press on the text released on it, or a press on it dragged off and released on the text,
// leaves the notice waiting.
TEST_F(WaitTest, SkinnedCancelTakesOnlyAPressAndAReleaseOnIt)
{
    CSkinWaitDlg notice;
    notice.SetText(kLong, TRUE);
    HWND window = notice.GetSafeHwnd();
    ASSERT_NE(window, nullptr);
    Pump();
    // Gives screen coordinates, which is what the mouse input below takes, unlike the client
    // rectangles from ItemRect.
    auto middle = [&](int id) {
        RECT r{};
        ::GetWindowRect(::GetDlgItem(window, id), &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    const POINT text = middle(kWaitTextId), cancel = middle(kWaitCancelId);
    // Pumping after every step lets the window handle the move, the press and the release one at a
    // time, so the press is seen where the drag starts and the release where it ends.
    auto drag = [&](POINT from, POINT to) {
        InputMouseMove(from.x, from.y);
        Pump();
        InputMouseButton(VK_LBUTTON, TRUE);
        Pump();
        InputMouseMove(to.x, to.y);
        Pump();
        InputMouseButton(VK_LBUTTON, FALSE);
        Pump();
    };
    // The two drags that must not cancel come first. Nothing here sets a new text, so a flag once
    // raised would stay up and spoil their checks.
    drag(text, cancel);
    EXPECT_FALSE(notice.IsCancelled()) << "pressed on the text, released on 取消";
    drag(cancel, text);
    EXPECT_FALSE(notice.IsCancelled()) << "pressed on 取消, released on the text";
    drag(cancel, cancel);
    EXPECT_TRUE(notice.IsCancelled()) << "pressed and released on 取消";
    EXPECT_TRUE(::IsWindowVisible(window));
    // Takes the pointer off the button, since the frame a later notice draws depends on where it
    // rests.
    InputMouseMove(0, 0);
    Pump();
}

TEST_F(WaitTest, ConstructedWithATextShowsAtOnceAndGoesWithTheObject)
{
    HWND window = nullptr;
    {
        // The TRUE does not ask for a button: the cancel item stays hidden, as checked below.
        CSkinWaitDlg wait(kLong, TRUE, nullptr);
        window = wait.GetSafeHwnd();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(::IsWindowVisible(window));
        EXPECT_FALSE(ItemVisible(window, kWaitCancelId)) << "shown without a button";
        EXPECT_EQ(ItemText(window, kWaitTextId), kLong);
    }
    EXPECT_FALSE(::IsWindow(window));
    CWaitDlg idle;
    EXPECT_EQ(idle.GetSafeHwnd(), nullptr) << "no text: nothing made yet";
}

// Both notices, as the user sees them: the skinned one on the skin's caption band and light middle
// with its icon, its dark text and its button picture; the plain one with its icon and text.
TEST_F(WaitTest, NoticesLookRight)
{
    std::string folder = KeptPictureFolder();
    if (folder.empty())
        folder = m_dir.Path();
    // Turns a client rectangle into one counted from the window's corner, as the pixel shots are.
    // With the window at (100, 100) and its client area at (108, 130), everything moves by (8,
    // 30).
    auto inWindow = [](HWND window, const RECT& client) {
        RECT r = client;
        ::MapWindowPoints(window, nullptr, reinterpret_cast<LPPOINT>(&r), 2);
        RECT w{};
        ::GetWindowRect(window, &w);
        ::OffsetRect(&r, -w.left, -w.top);
        return r;
    };
    // Pixels are 0x00RRGGBB, so this asks for blue more than 60 above red. The light middle fails
    // (244 against 232), but the caption band passes (120 against 48), so a rectangle reaching
    // into the band would count it as well.
    auto bluish = [](DWORD rgb) { return int(rgb & 255) > int((rgb >> 16) & 255) + 60; };

    CSkinWaitDlg skin;
    skin.SetText(kLong, TRUE);
    Pump();
    HWND window = skin.GetSafeHwnd();
    EXPECT_TRUE(SaveWindowPng(window, (folder + "/wait-skinned.png").c_str()));
    {
        CWindowPixels shot(window);
        EXPECT_EQ(shot.At(kBorder + 2, kCaption / 2), 0x00305078u) << "the caption band";
        EXPECT_EQ(shot.At(kBorder + 2, shot.Height() - kBorder - 2), 0x00E8ECF4u) << "the light middle";
        const RECT text = inWindow(window, ItemRect(window, kWaitTextId));
        EXPECT_GT(shot.Count(text, IsDarkPixel), 40) << "the text is drawn";
        // Spans from the border to the text and 8 rows beyond it above and below, rather than the
        // whole height, which would take in the bluish caption band.
        const RECT icon{kBorder, text.top - 8, text.left, text.bottom + 8};
        EXPECT_GT(shot.Count(icon, bluish), 40) << "the icon left of the text";
        const RECT button = inWindow(window, ItemRect(window, kWaitCancelId));
        // Which frame depends on where an earlier case left the pointer.
        auto frame = [](DWORD rgb) { return std::find(kFrames, kFrames + 4, rgb) != kFrames + 4; };
        EXPECT_GT(shot.Count(button, frame), 100) << "the button's picture";
        EXPECT_GT(shot.Count(button, IsDarkPixel), 10) << "the button's caption";
    }

    CWaitDlg plain;
    plain.SetText(kLong, FALSE);
    Pump();
    HWND plainWindow = plain.GetSafeHwnd();
    EXPECT_TRUE(SaveWindowPng(plainWindow, (folder + "/wait-plain.png").c_str()));
    CWindowPixels shot(plainWindow);
    const RECT text = inWindow(plainWindow, ItemRect(plainWindow, kWaitTextId));
    EXPECT_GT(shot.Count(text, IsDarkPixel), 40) << "the text is drawn";
    // With no button and not on top the plain notice has no caption, so the full height left of
    // the text can be searched.
    EXPECT_GT(shot.Count(RECT{0, 0, text.left, shot.Height()}, bluish), 40) << "the icon left of the text";
}
