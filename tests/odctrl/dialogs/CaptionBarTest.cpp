// The dialog caption painter in the default control skin, drawn on a canvas: button looks by
// state, the position rule, the restore image, hit tests, the minimum width and the title.

#include "odctrl/dialogs/ODCaptionBar.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/odctrl/dialogs/DialogFixture.h"

namespace {

// WS_SYSMENU brings the icon and the close button; the other two buttons have a style bit each.
constexpr DWORD kAll = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

class CaptionBarTest : public DialogFixture {
protected:
    // The caption's height is that of the centre image, which is known only once ApplySkin has
    // loaded the images. It has to be read after that call.
    void SetUp() override
    {
        DialogFixture::SetUp();
        m_bar.SetStyle(kAll);
        m_bar.ApplySkin("ODDialog");
        m_bar.SetTitleText("东南西北");
        m_height = m_bar.Image(CODCaptionBar::IMG_CENTER).GetFrameSize().cy;
        m_caption = RECT{0, 0, 300, m_height};
    }
    // The bounding box of the points the hit test gives the element.
    RECT BoxOf(int hit)
    {
        // Starts inside out, so an element that no point hits keeps right at -1; the style test
        // uses this to tell that it is absent. Right and bottom lie one past the last point: a
        // last hit at x = 295 gives 296.
        RECT box{10000, 10000, -1, -1};
        for (int y = m_caption.top; y < m_caption.bottom; ++y)
            for (int x = m_caption.left; x < m_caption.right; ++x)
                if (m_bar.HitTest(&m_caption, POINT{x, y}) == hit) {
                    box.left = std::min(box.left, LONG(x));
                    box.top = std::min(box.top, LONG(y));
                    box.right = std::max(box.right, LONG(x + 1));
                    box.bottom = std::max(box.bottom, LONG(y + 1));
                }
        return box;
    }
    // The colours of the element's box drawn in the state, as one sum to compare looks.
    unsigned long LookOf(const RECT& box)
    {
        // Each call draws on a new canvas, so nothing of an earlier look remains under the new
        // one.
        CCanvas canvas(m_caption.right, m_caption.bottom);
        m_bar.Draw(canvas.Cdc(), &m_caption);
        // Multiplying by 31 at each step makes the order of the pixels count, so the same colours
        // in other places give a different sum.
        unsigned long sum = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                sum = sum * 31 + canvas.At(x, y);
        return sum;
    }

    CODCaptionBar m_bar;
    int m_height = 0;
    RECT m_caption{};
};

TEST_F(CaptionBarTest, ButtonsSitRightToLeftAndEachStateHasItsOwnLook)
{
    ASSERT_GT(m_height, 0);
    const RECT close = BoxOf(CODCaptionBar::HIT_CLOSE);
    const RECT max = BoxOf(CODCaptionBar::HIT_MAXIMIZE);
    const RECT min = BoxOf(CODCaptionBar::HIT_MINIMIZE);
    const RECT icon = BoxOf(CODCaptionBar::HIT_ICON);
    const POINT exitPos = m_bar.GetPosition(CODCaptionBar::POS_CLOSE);
    // Each button's x is the gap to its right neighbour: close measures from the caption's right
    // edge, maximise from close and minimise from maximise. The icon alone measures from the left.
    EXPECT_EQ(close.right, m_caption.right - exitPos.x);
    EXPECT_EQ(max.right, close.left - m_bar.GetPosition(CODCaptionBar::POS_MAXIMIZE).x);
    EXPECT_EQ(min.right, max.left - m_bar.GetPosition(CODCaptionBar::POS_MINIMIZE).x);
    EXPECT_EQ(icon.left, m_bar.GetPosition(CODCaptionBar::POS_ICON).x);
    // y = 65535 centres the buttons.
    EXPECT_EQ(close.top, (m_height - (close.bottom - close.top)) / 2);
    const unsigned long normal = LookOf(close);
    m_bar.SetButtonState(CODCaptionBar::BTN_CLOSE, CODCaptionBar::STATE_HOVER);
    const unsigned long hover = LookOf(close);
    m_bar.SetButtonState(CODCaptionBar::BTN_CLOSE, CODCaptionBar::STATE_PRESSED);
    const unsigned long pressed = LookOf(close);
    // Back to normal before the caption turns inactive, as the inactive look would not show on a
    // pressed button.
    m_bar.SetButtonState(CODCaptionBar::BTN_CLOSE, CODCaptionBar::STATE_NORMAL);
    m_bar.SetInactive(TRUE);
    const unsigned long inactive = LookOf(close);
    EXPECT_NE(normal, hover);
    EXPECT_NE(normal, pressed);
    EXPECT_NE(hover, pressed);
    EXPECT_NE(normal, inactive);
    // Inactive only replaces the normal look: a hovered button keeps its hover look.
    m_bar.SetButtonState(CODCaptionBar::BTN_CLOSE, CODCaptionBar::STATE_HOVER);
    EXPECT_EQ(LookOf(close), hover);
}

TEST_F(CaptionBarTest, NegativeYCountsUpFromTheBottomAndZeroIsTheTopEdge)
{
    const int height = m_bar.Image(CODCaptionBar::IMG_CLOSE).GetFrameSize().cy;
    const int width = m_bar.Image(CODCaptionBar::IMG_CLOSE).GetFrameSize().cx;
    // 20 rows taller than the button, which leaves room to see each y rule move it.
    m_caption = RECT{0, 0, 300, height + 20};
    m_bar.SetPosition(CODCaptionBar::POS_CLOSE, POINT{4, -4});
    const RECT below = BoxOf(CODCaptionBar::HIT_CLOSE);
    // The top edge itself lies 4 above the bottom; the button's height is not subtracted. Most of
    // the button may thus fall below the caption, where BoxOf does not look, so only top and left
    // are checked.
    EXPECT_EQ(below.top, m_caption.bottom - 4);
    EXPECT_EQ(below.left, 300 - 4 - width);
    m_bar.SetPosition(CODCaptionBar::POS_CLOSE, POINT{4, 0});
    EXPECT_EQ(BoxOf(CODCaptionBar::HIT_CLOSE).top, 0);
    m_bar.SetPosition(CODCaptionBar::POS_CLOSE, POINT{4, 3});
    EXPECT_EQ(BoxOf(CODCaptionBar::HIT_CLOSE).top, 3);
}

TEST_F(CaptionBarTest, MaximisedShowsRestoreAndFallsBackToMaximiseWithoutIt)
{
    const RECT max = BoxOf(CODCaptionBar::HIT_MAXIMIZE);
    const unsigned long maximise = LookOf(max);
    m_bar.SetMaximized(TRUE);
    EXPECT_NE(LookOf(max), maximise);  // the restore image
    // Without a restore image the button is drawn with the maximise image again, and its hit area
    // keeps its left edge.
    m_bar.Image(CODCaptionBar::IMG_RESTORE).Free();
    EXPECT_EQ(LookOf(max), maximise);
    EXPECT_EQ(BoxOf(CODCaptionBar::HIT_MAXIMIZE).left, max.left);
}

TEST_F(CaptionBarTest, StyleBitsDecideWhichElementsExist)
{
    const struct {
        DWORD style;
        bool icon, close, max, min;
    } cases[] = {
        {kAll, true, true, true, true},
        {WS_CAPTION | WS_SYSMENU, true, true, false, false},
        {WS_CAPTION | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, false, false, true, true},
        {WS_CAPTION, false, false, false, false},
    };
    for (const auto& c : cases) {
        m_bar.SetStyle(c.style);
        // BoxOf leaves right at -1 when no point belongs to the element.
        EXPECT_EQ(BoxOf(CODCaptionBar::HIT_ICON).right >= 0, c.icon) << c.style;
        EXPECT_EQ(BoxOf(CODCaptionBar::HIT_CLOSE).right >= 0, c.close) << c.style;
        EXPECT_EQ(BoxOf(CODCaptionBar::HIT_MAXIMIZE).right >= 0, c.max) << c.style;
        EXPECT_EQ(BoxOf(CODCaptionBar::HIT_MINIMIZE).right >= 0, c.min) << c.style;
    }
}

TEST_F(CaptionBarTest, StateIndexOutsideTheThreeButtonsIsIgnored)
{
    // The call returns the state before the change, or 0 for an index outside 0 to 2. The loop
    // below makes sure that neither bad index changed a real button.
    EXPECT_EQ(m_bar.SetButtonState(3, CODCaptionBar::STATE_PRESSED), 0);
    EXPECT_EQ(m_bar.SetButtonState(-1, CODCaptionBar::STATE_PRESSED), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_bar.GetButtonState(i), CODCaptionBar::STATE_NORMAL);
    EXPECT_EQ(m_bar.SetButtonState(1, CODCaptionBar::STATE_HOVER), CODCaptionBar::STATE_NORMAL);
    EXPECT_EQ(m_bar.SetButtonState(1, CODCaptionBar::STATE_NORMAL), CODCaptionBar::STATE_HOVER);
}

TEST_F(CaptionBarTest, MinimumWidthCoversButtonsGapsAndTitle)
{
    // Only its DC is needed, to measure the title; the canvas size plays no part.
    CCanvas canvas(10, 10);
    const int withTitle = m_bar.GetMinWidth(canvas.Cdc());
    m_bar.SetTitleText("");
    const int without = m_bar.GetMinWidth(canvas.Cdc());
    EXPECT_GT(withTitle, without);
    // With an empty title the width is the text's x, plus the x gaps of the icon and the three
    // buttons, plus the widths of their four images.
    int expected = m_bar.GetPosition(CODCaptionBar::POS_TEXT).x;
    for (int pos : {CODCaptionBar::POS_ICON, CODCaptionBar::POS_CLOSE, CODCaptionBar::POS_MAXIMIZE,
                    CODCaptionBar::POS_MINIMIZE})
        expected += m_bar.GetPosition(pos).x;
    for (int img : {CODCaptionBar::IMG_ICON, CODCaptionBar::IMG_CLOSE, CODCaptionBar::IMG_MAXIMIZE,
                    CODCaptionBar::IMG_MINIMIZE})
        expected += m_bar.Image(img).GetFrameSize().cx;
    EXPECT_EQ(without, expected);
}

TEST_F(CaptionBarTest, TitleIsDrawnInTheTextColourAndAStillStepKeepsItStill)
{
    EXPECT_FALSE(m_bar.Title().IsRunning());  // TitleMove "0.0"
    m_bar.SetTitleBkMode(0);
    // An end colour of -1 means no second colour, so the gradient is plain black and the title
    // stands out against it.
    m_bar.SetTitleColors(RGB(0, 0, 0), COLORREF(-1));
    CCanvas canvas(m_caption.right, m_caption.bottom);
    m_bar.Draw(canvas.Cdc(), &m_caption);
    const COLORREF text = m_bar.Title().GetColor(CODTextMover::COLOR_NORMAL);
    // Counting starts right of the icon, so its pixels cannot be taken for text. Only exact
    // matches in the next 80 columns count, and more than 20 are asked for, so a few stray pixels
    // do not pass as a title.
    const int left = BoxOf(CODCaptionBar::HIT_ICON).right;
    int textPixels = 0;
    for (int y = 0; y < m_caption.bottom; ++y)
        for (int x = left; x < left + 80; ++x)
            textPixels += canvas.At(x, y) == text ? 1 : 0;
    EXPECT_GT(textPixels, 20);
    EXPECT_EQ(canvas.At(m_caption.right / 2, 1), RGB(0, 0, 0));  // the gradient, start = end
    EXPECT_TRUE(canvas.Save("oddialog_captionbar"));
    EXPECT_EQ(m_bar.CreateCutRegion(&m_caption), nullptr);  // gradient mode cuts nothing
}

}  // namespace
