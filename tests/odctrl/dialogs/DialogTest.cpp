// The skinned dialog in the default control skin: frame and caption geometry, caption buttons,
// the modal loop, theme values and the picture of a dialog with its caption.

#include "host/afx/MessageMap.h"
#include "odctrl/core/ODBroadcast.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "odctrl/core/ODWindowProps.h"
#include "odctrl/dialogs/ODDialog.h"
#include "tests/odctrl/dialogs/DialogFixture.h"

namespace {

// Asks for the icon and all three caption buttons; tests of a barer frame pass their own style.
constexpr DWORD kCaptionStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// A dialog built from CaptionTemplate that owns the template bytes. Make creates it modeless at
// once, while Prepare just hands over the template and leaves creation to a later DoModal; the
// member keeps the bytes valid in between.
class CTestDialog : public CODDialog {
public:
    explicit CTestDialog(DWORD style, const char* title = "Table") : m_template(CaptionTemplate(style, title)) {}
    BOOL Make(CWnd* parent) { return CreateIndirect(m_template.data(), m_template.size(), parent); }
    void Prepare(CWnd* parent) { InitModalIndirect(m_template.data(), m_template.size(), parent); }
    std::vector<BYTE> m_template;
};

class DialogTest : public DialogFixture {
protected:
    // Non-client mouse messages carry screen coordinates, while CaptionCentre and the caption
    // rectangle use window coordinates. The result packs x in the low word and y in the high word:
    // (103, 57) becomes 0x00390067.
    static LPARAM ScreenParam(HWND hwnd, POINT windowPoint)
    {
        const POINT pt = WindowToScreen(hwnd, windowPoint.x, windowPoint.y);
        return MAKELPARAM(pt.x, pt.y);
    }
};

TEST_F(DialogTest, FrameSurroundsTheTemplateClientAndCaptionTakesTheCentreImageHeight)
{
    CTestDialog dialog(kCaptionStyle);
    ASSERT_TRUE(dialog.Make(&m_owner));
    dialog.SetWindowText("牌桌设置");
    dialog.SetDlgItemText(1001, "状态：等待开局");
    dialog.SetDlgItemText(IDOK, "确定");
    dialog.SetDlgItemText(IDCANCEL, "取消");
    dialog.ShowWindow(SW_SHOW);
    dialog.UpdateWindow();
    EXPECT_TRUE(ODHasWindowProp(dialog.GetSafeHwnd(), "ODDialog", 0x1004));
    EXPECT_TRUE(ODIsLibraryWindow(dialog.GetSafeHwnd()));
    const int centre = dialog.Caption().Image(CODCaptionBar::IMG_CENTER).GetFrameSize().cy;
    // Without this, an image that failed to load would give 0 and could let the height comparison
    // pass for nothing.
    ASSERT_GT(centre, 0);
    EXPECT_EQ(dialog.GetCaptionHeight(), centre);
    // The client area lies exactly inside the skin frame.
    RECT client{}, window{};
    dialog.GetClientRect(&client);
    dialog.GetWindowRect(&window);
    POINT origin{0, 0};
    dialog.ClientToScreen(&origin);
    // The widths come in the order left, top, right, bottom. The top one is unused here since the
    // caption height takes its place: with side and bottom widths of 4 and a caption of 28, a 300
    // x 160 client needs a 308 x 192 window.
    int widths[4];
    dialog.Border().GetBorderWidths(widths);
    EXPECT_EQ(origin.x - window.left, widths[0]);
    EXPECT_EQ(origin.y - window.top, centre);
    EXPECT_EQ(window.right - window.left, client.right + widths[0] + widths[2]);
    EXPECT_EQ(window.bottom - window.top, client.bottom + centre + widths[3]);
    // WS_SYSMENU went from the window (the caption draws its own) but stays in the saved style.
    EXPECT_EQ(dialog.GetStyle() & WS_SYSMENU, 0u);
    EXPECT_NE(dialog.GetSavedStyle() & WS_SYSMENU, 0u);
    EXPECT_TRUE(SaveWindow(dialog.GetSafeHwnd(), "oddialog_caption"));
    dialog.DestroyWindow();
}

TEST_F(DialogTest, CaptionHitTestFindsEveryButtonAndTheWindowAnswersCaptionAndBorder)
{
    CTestDialog dialog(kCaptionStyle);
    ASSERT_TRUE(dialog.Make(&m_owner));
    dialog.ShowWindow(SW_SHOW);
    const POINT close = CaptionCentre(dialog, CODCaptionBar::HIT_CLOSE);
    const POINT max = CaptionCentre(dialog, CODCaptionBar::HIT_MAXIMIZE);
    const POINT min = CaptionCentre(dialog, CODCaptionBar::HIT_MINIMIZE);
    const POINT icon = CaptionCentre(dialog, CODCaptionBar::HIT_ICON);
    // A missing element has x = -1, which could satisfy some of the order checks below, so all
    // four must be found first.
    ASSERT_GE(close.x, 0);
    ASSERT_GE(max.x, 0);
    ASSERT_GE(min.x, 0);
    ASSERT_GE(icon.x, 0);
    // Right to left: close, maximise, minimise; the icon on the left.
    EXPECT_GT(close.x, max.x);
    EXPECT_GT(max.x, min.x);
    EXPECT_LT(icon.x, min.x);
    const RECT caption = dialog.GetCaptionRect();
    EXPECT_EQ(dialog.CaptionHitTest(POINT{caption.right / 2, caption.bottom / 2}), CODCaptionBar::HIT_NONE);
    HWND hwnd = dialog.GetSafeHwnd();
    // The hit test of the caption bar names buttons, while WM_NCHITTEST names window areas: a spot
    // with no button is HTCAPTION to the window.
    EXPECT_EQ(dialog.SendMessage(WM_NCHITTEST, 0, ScreenParam(hwnd, POINT{caption.right / 2, 3})), HTCAPTION);
    const RECT inner = dialog.GetFrameClientRect();
    EXPECT_EQ(dialog.SendMessage(WM_NCHITTEST, 0, ScreenParam(hwnd, POINT{inner.left + 5, inner.top + 5})), HTCLIENT);
    // One pixel in from the left edge lies on the frame. HTBORDER, unlike HTLEFT, marks a border
    // that does not resize the window.
    EXPECT_EQ(dialog.SendMessage(WM_NCHITTEST, 0, ScreenParam(hwnd, POINT{1, inner.bottom - 5})), HTBORDER);
    dialog.DestroyWindow();
}

// Scans the whole caption instead of asking CaptionCentre, so that no single pixel may answer for
// an element the style leaves out. The assertions stop at the first wrong pixel.
TEST_F(DialogTest, CaptionWithoutSystemMenuHasNoIconNorCloseButton)
{
    CTestDialog dialog(WS_POPUP | WS_CAPTION | WS_MINIMIZEBOX);
    ASSERT_TRUE(dialog.Make(&m_owner));
    const RECT caption = dialog.GetCaptionRect();
    bool minimise = false;
    for (int y = caption.top; y < caption.bottom; ++y)
        for (int x = caption.left; x < caption.right; ++x) {
            const int hit = dialog.CaptionHitTest(POINT{x, y});
            ASSERT_NE(hit, CODCaptionBar::HIT_ICON);
            ASSERT_NE(hit, CODCaptionBar::HIT_CLOSE);
            ASSERT_NE(hit, CODCaptionBar::HIT_MAXIMIZE);
            // Remembers whether the one button the style does ask for was met, which shows that
            // the scan ran over a working caption.
            minimise = minimise || hit == CODCaptionBar::HIT_MINIMIZE;
        }
    EXPECT_TRUE(minimise);
    dialog.DestroyWindow();
}

TEST_F(DialogTest, MouseOverCaptionButtonsHoversPressesAndReturnsToNormal)
{
    CTestDialog dialog(kCaptionStyle);
    ASSERT_TRUE(dialog.Make(&m_owner));
    dialog.ShowWindow(SW_SHOW);
    HWND hwnd = dialog.GetSafeHwnd();
    const POINT close = CaptionCentre(dialog, CODCaptionBar::HIT_CLOSE);
    const POINT max = CaptionCentre(dialog, CODCaptionBar::HIT_MAXIMIZE);
    CODCaptionBar& bar = dialog.Caption();
    // The messages are sent straight to the window, so the button states follow from the message
    // points and not from where the real pointer is.
    dialog.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, ScreenParam(hwnd, close));
    EXPECT_EQ(bar.GetButtonState(CODCaptionBar::BTN_CLOSE), CODCaptionBar::STATE_HOVER);
    dialog.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, ScreenParam(hwnd, max));
    // Moving from one button to another must clear the first as well as light the second.
    EXPECT_EQ(bar.GetButtonState(CODCaptionBar::BTN_CLOSE), CODCaptionBar::STATE_NORMAL);
    EXPECT_EQ(bar.GetButtonState(CODCaptionBar::BTN_MAXIMIZE), CODCaptionBar::STATE_HOVER);
    dialog.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, ScreenParam(hwnd, max));
    EXPECT_EQ(bar.GetButtonState(CODCaptionBar::BTN_MAXIMIZE), CODCaptionBar::STATE_PRESSED);
    // A pressed button stays pressed while the mouse moves over it.
    dialog.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, ScreenParam(hwnd, max));
    EXPECT_EQ(bar.GetButtonState(CODCaptionBar::BTN_MAXIMIZE), CODCaptionBar::STATE_PRESSED);
    // The release over the pressed button is what maximises the window; the press alone changed
    // just the picture state.
    dialog.SendMessage(WM_NCLBUTTONUP, HTCAPTION, ScreenParam(hwnd, max));
    EXPECT_TRUE(dialog.IsZoomed());
    EXPECT_TRUE(bar.GetMaximized());
    EXPECT_EQ(bar.GetButtonState(CODCaptionBar::BTN_MAXIMIZE), CODCaptionBar::STATE_NORMAL);
    // Maximised, a press on the caption outside the buttons starts no drag.
    const RECT caption = dialog.GetCaptionRect();
    // The caption rectangle was read again above because maximising changed the window's size.
    // Equal window rectangles before and after the press show that nothing moved.
    RECT before{};
    dialog.GetWindowRect(&before);
    dialog.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, ScreenParam(hwnd, POINT{caption.right / 2, 3}));
    RECT after{};
    dialog.GetWindowRect(&after);
    EXPECT_TRUE(::EqualRect(&before, &after));
    // The client area returns every button to normal.
    dialog.SendMessage(WM_NCMOUSEMOVE, HTCAPTION, ScreenParam(hwnd, close));
    // Client messages carry client coordinates, so (5, 5) is packed directly, without ScreenParam.
    dialog.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(bar.GetButtonState(CODCaptionBar::BTN_CLOSE), CODCaptionBar::STATE_NORMAL);
    dialog.DestroyWindow();
}

TEST_F(DialogTest, ModalDialogClosedByItsCaptionCloseButton)
{
    CTestDialog dialog(kCaptionStyle);
    dialog.Prepare(&m_owner);
    // DoModal does not return until the dialog ends, so the clicks have to come from a step run
    // inside its loop. The points are worked out in the step because the window does not exist
    // before then.
    m_owner.m_steps = {[&](HWND hDlg) {
        const POINT close = CaptionCentre(dialog, CODCaptionBar::HIT_CLOSE);
        ::SendMessage(hDlg, WM_NCLBUTTONDOWN, HTCAPTION, ScreenParam(hDlg, close));
        ::SendMessage(hDlg, WM_NCLBUTTONUP, HTCAPTION, ScreenParam(hDlg, close));
    }};
    // Had the clicks not closed the dialog, the owner would end it with -2 on the next idle turn,
    // so a broken button shows up as a wrong result and not as a hang.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(m_owner.m_next, 1u);
}

TEST_F(DialogTest, ModalDialogEndsWithItsButton)
{
    CTestDialog dialog(kCaptionStyle);
    dialog.Prepare(&m_owner);
    // Sends the WM_COMMAND that a clicked button sends its parent: the id in the low word, the
    // notification in the high word and the control's handle in lParam.
    m_owner.m_steps = {[](HWND hDlg) {
        ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(::GetDlgItem(hDlg, IDOK)));
    }};
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST_F(DialogTest, BorderOnlyDialogTakesEdgeImagesForEmptyBorderKeysAndHasNoCaption)
{
    // WS_CAPTION is made of two bits, and WS_BORDER is one of them. This style therefore checks
    // that a single shared bit is not taken for a caption.
    CTestDialog dialog(WS_POPUP | WS_BORDER);
    ASSERT_TRUE(dialog.Make(&m_owner));
    dialog.ShowWindow(SW_SHOW);
    // The default skin leaves every Border*Img empty: the edge images stand in.
    EXPECT_FALSE(dialog.Border().Image(CODSkinBorder::LEFT).IsEmpty());
    int widths[4];
    dialog.Border().GetBorderWidths(widths);
    POINT origin{0, 0};
    dialog.ClientToScreen(&origin);
    RECT window{};
    dialog.GetWindowRect(&window);
    EXPECT_EQ(origin.y - window.top, widths[1]);  // no caption above the client
    dialog.DestroyWindow();
}

TEST_F(DialogTest, ClientColoursFillTheBackgroundAndImageModeWithoutImageKeepsTheGradient)
{
    CTestDialog dialog(kCaptionStyle);
    ASSERT_TRUE(dialog.Make(&m_owner));
    // An end colour of -1 means the start colour, as the read-back at the end confirms. With both
    // ends equal the gradient is flat, so the pixel checked below does not depend on its height in
    // the client area.
    dialog.SetClientColors(RGB(10, 120, 30), COLORREF(-1));
    EXPECT_EQ(dialog.SetClientBkMode(1), 0);  // the default skin has no client image
    EXPECT_TRUE(dialog.ClientImage().IsEmpty());
    dialog.ShowWindow(SW_SHOW);
    // Forces the paint now; GetPixel below reads what is already on the window.
    dialog.UpdateWindow();
    HDC dc = ::GetDC(dialog.GetSafeHwnd());
    RECT client{};
    dialog.GetClientRect(&client);
    // Away from the controls of the template.
    EXPECT_EQ(::GetPixel(dc, client.right - 3, client.bottom / 2), RGB(10, 120, 30));
    ::ReleaseDC(dialog.GetSafeHwnd(), dc);
    COLORREF start = 0, end = 0;
    dialog.GetClientColors(&start, &end);
    EXPECT_EQ(end, RGB(10, 120, 30));
    dialog.DestroyWindow();
}

TEST_F(DialogTest, NullWindowTextGivesAnEmptyTitle)
{
    CTestDialog dialog(kCaptionStyle);
    ASSERT_TRUE(dialog.Make(&m_owner));
    dialog.SendMessage(WM_SETTEXT, 0, 0);
    // Starts non-empty so that a GetText that left the string untouched would be noticed.
    std::string title = "x";
    dialog.Caption().Title().GetText(title);
    EXPECT_EQ(title, "");
    // A real title after the null one shows that the caption still takes new text.
    dialog.SetWindowText("东风圈");
    dialog.Caption().Title().GetText(title);
    EXPECT_EQ(title, "东风圈");
    dialog.DestroyWindow();
}

TEST_F(DialogTest, ThemeChangeReskinsTheFrameAndKeepsValuesSetInCode)
{
    CTestDialog dialog(kCaptionStyle);
    ASSERT_TRUE(dialog.Make(&m_owner));
    dialog.SetClientColors(RGB(1, 2, 3), RGB(4, 5, 6));
    const COLORREF before = dialog.Border().GetColor(0);
    // Swaps the skin under a live dialog: the old one is closed before variant 1 is loaded, and
    // the dialog is then told by the theme message.
    ODCtrlExit();
    ASSERT_TRUE(ODCtrlInit(DefaultSkin(1).c_str(), OD_MODE_INI));
    const COLORREF themed = ODCtrlGetThemeColor("ODDialog", "BorderColor", 0);
    // If both variants had the same border colour, the check after the message would pass even
    // with no reskinning.
    ASSERT_NE(themed, before);
    dialog.SendMessage(ODChangeThemeMsg(), 0, 0);
    EXPECT_EQ(dialog.Border().GetColor(0), themed);
    COLORREF start = 0, end = 0;
    // Colours given through SetClientColors outrank the theme, so both must come back unchanged
    // from the new skin.
    dialog.GetClientColors(&start, &end);
    EXPECT_EQ(start, RGB(1, 2, 3));
    EXPECT_EQ(end, RGB(4, 5, 6));
    dialog.DestroyWindow();
}

TEST_F(DialogTest, BroadcastReachesTheDialogAndSkinnedDialogsAmongItsChildren)
{
    CTestDialog dialog(kCaptionStyle);
    ASSERT_TRUE(dialog.Make(&m_owner));
    // A skinned dialog as a child window of another, so that the broadcast has something to find
    // below its target.
    CTestDialog inner(WS_CHILD | WS_VISIBLE);
    ASSERT_TRUE(inner.Make(&dialog));
    dialog.SetClientColors(RGB(9, 9, 9), COLORREF(-1));
    inner.SetClientColors(RGB(9, 9, 9), COLORREF(-1));
    const COLORREF before = inner.Border().GetColor(0);
    ODCtrlExit();
    ASSERT_TRUE(ODCtrlInit(DefaultSkin(2).c_str(), OD_MODE_INI));
    // The call names just the outer dialog; the inner one can change its colour here only if the
    // message is passed down to it.
    CODDialog::BroadcastToDialogs(dialog.GetSafeHwnd(), ODChangeThemeMsg(), 0, 0, TRUE);
    EXPECT_NE(inner.Border().GetColor(0), before);
    // Both borders must now show the same theme, not merely a different colour from before.
    EXPECT_EQ(inner.Border().GetColor(0), dialog.Border().GetColor(0));
    // Nothing happens to a window that is no skinned dialog.
    CODDialog::BroadcastToDialogs(m_owner.GetSafeHwnd(), WM_CLOSE, 0, 0, TRUE);
    // WM_CLOSE is a telling message for this, since its default handling destroys a window, and
    // destroying the owner would take the dialog it owns with it. The dialog still being there
    // shows that the owner was left alone.
    EXPECT_TRUE(::IsWindow(dialog.GetSafeHwnd()));
    inner.DestroyWindow();
    dialog.DestroyWindow();
}

}  // namespace
