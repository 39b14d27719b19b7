// Rich tips in the default control skin, through the real class loader, saved as a picture: a
// balloon tip with markup over a plain face, and plain tips with gradient and noise bodies.

#include "host/afx/WinApp.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/popups/ODTooltip.h"
#include "tests/odctrl/core/Canvas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr COLORREF kFace = RGB(236, 240, 246);

class DefaultSkinTooltip : public ::testing::Test {
protected:
    void SetUp() override
    {
        ODRegisterSkinLoader(OD_SKIN_TOOLTIP, &CODTooltip::LoadSkin);
        CODTooltip::ResetClassSkin();
        ASSERT_TRUE(ODCtrlInit((std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn0.ini").c_str(), OD_MODE_INI));
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                                      nullptr));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        ODCtrlExit();
        CODTooltip::ResetClassSkin();
    }
    // Shows the tip at a point and paints it into the canvas where its window lies.
    static void ShowAndPaint(CODTooltip& tip, CCanvas& canvas, POINT at, const char* text)
    {
        tip.ShowTip(at, text, nullptr);
        RECT r{};
        tip.GetWindowRect(&r);
        // Painted as the window paints itself: in its own coordinates over what lies under it.
        const int w = r.right - r.left;
        const int h = r.bottom - r.top;
        CCanvas window(w, h);
        ::BitBlt(window.Dc(), 0, 0, w, h, canvas.Dc(), r.left, r.top, SRCCOPY);
        tip.PaintTip(window.Cdc(), RECT{0, 0, w, h});
        HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
        if (::GetWindowRgn(tip.GetSafeHwnd(), shape) != ERROR) {
            ::OffsetRgn(shape, r.left, r.top);
            ::SelectClipRgn(canvas.Dc(), shape);
        }
        ::BitBlt(canvas.Dc(), r.left, r.top, w, h, window.Dc(), 0, 0, SRCCOPY);
        ::SelectClipRgn(canvas.Dc(), nullptr);
        ::DeleteObject(shape);
    }

    CWnd m_parent;
};

TEST_F(DefaultSkinTooltip, BalloonAndPlainTipsWithMarkup)
{
    CCanvas canvas(600, 260, kFace);
    CODTooltip balloon;
    ASSERT_TRUE(balloon.Create(&m_parent, TRUE));
    balloon.SetDirection(3);
    ShowAndPaint(balloon, canvas, POINT{30, 10},
                 "<b>东风</b> 胜<br><hr=100%><br><ct=0x2060C0>点数</ct>\t<b>32</b><br><al_c>ronde <i>2</i>");
    RECT r{};
    balloon.GetWindowRect(&r);
    // The body takes the skin's begin colour somewhere inside, away from the face.
    EXPECT_NE(canvas.At((r.left + r.right) / 2, r.bottom - 12), kFace);

    const int effects[] = {1, 5, 9, 13};
    int y = 10;
    for (int effect : effects) {
        CODTooltip plain;
        ASSERT_TRUE(plain.Create(&m_parent, FALSE));
        plain.SetEffectBk(effect, 8);
        plain.SetBkColors(RGB(255, 255, 255), RGB(200, 220, 250), RGB(120, 160, 220));
        ShowAndPaint(plain, canvas, POINT{330, y}, "effect <b>body</b><br>second line");
        plain.HideTooltip();
        y += 60;
    }
    EXPECT_TRUE(canvas.Save("odctrl_tooltip_default"));
}

}  // namespace
