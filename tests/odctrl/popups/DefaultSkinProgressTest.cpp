// Progress bars in the default control skin, through the real class loader, saved as a picture:
// horizontal gradient bars with and without text, a reversed one, block bars, and vertical bars.

#include "host/afx/WinApp.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/popups/ODProgressCtrl.h"
#include "tests/odctrl/core/Canvas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Paints five horizontal and three vertical progress bars into one off-screen canvas, checks the
// first bar by its pixels and saves the whole as a picture. The fixture loads the skin file and
// makes a parent window; the bars are short-lived children of it, placed on the canvas by Paint
// rather than by their window positions. The loader is registered before ODCtrlInit runs, and the
// class skin is reset before and after a test because it belongs to the class and not to a single
// bar.
constexpr COLORREF kFace = RGB(236, 240, 246);

std::string DefaultSkin()
{
    return std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn0.ini";
}

class DefaultSkinProgress : public ::testing::Test {
protected:
    void SetUp() override
    {
        ODRegisterSkinLoader(OD_SKIN_PROGRESS, &CODProgressCtrl::LoadSkin);
        CODProgressCtrl::ResetClassSkin();
        ASSERT_TRUE(ODCtrlInit(DefaultSkin().c_str(), OD_MODE_INI));
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                      nullptr));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        ODCtrlExit();
        CODProgressCtrl::ResetClassSkin();
    }
    static void Paint(CODProgressCtrl& bar, CCanvas& canvas, int x, int y)
    {
        RECT client{};
        bar.GetClientRect(&client);
        // PaintTo draws from the client area's own 0,0, so the viewport is moved to x, y for the
        // call and then put back for later drawing.
        const POINT old = canvas.Cdc()->SetViewportOrg(x, y);
        bar.PaintTo(canvas.Cdc(), client);
        canvas.Cdc()->SetViewportOrg(old);
    }

    CWnd m_parent;
};

TEST_F(DefaultSkinProgress, BarsInBothOrientationsAndEveryDrawnMode)
{
    CCanvas canvas(330, 200, kFace);
    struct Horz {
        int mode, pos;
        DWORD add;
        const char* caption;
    };
    const Horz horz[] = {
        {0, 62, 0x0100, "下载"}, {0, 30, 0x0200, ""}, {0, 45, 0x4000, ""}, {2, 47, 0x0100, ""}, {2, 100, 0, ""},
    };
    int y = 10;
    for (const Horz& h : horz) {
        CODProgressCtrl bar;
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 220, 22}, &m_parent, 100));
        bar.SetPrgMode(h.mode);
        bar.ModifyPrgStyle(0x0300, h.add);
        bar.SetCaption(h.caption);
        bar.SetPos(h.pos);
        Paint(bar, canvas, 10, y);
        // The 22-pixel bars start at 10, 46, 82, 118 and 154, so the last one ends at 176, inside
        // the 200-pixel canvas.
        y += 36;
    }
    const int vertPos[] = {25, 70, 55};
    int x = 245;
    for (int i = 0; i < 3; ++i) {
        CODProgressCtrl bar;
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | PBS_VERTICAL, RECT{0, 0, 22, 170}, &m_parent, 100));
        bar.SetPrgMode(i == 2 ? 2 : 0);
        bar.SetPos(vertPos[i]);
        Paint(bar, canvas, x, 12);
        x += 28;
    }
    // The first bar is lit by the skin's bar colours at its start and shows the background past 62%.
    const COLORREF start = canvas.At(16, 21);
    // x 16 lies 6 pixels into the bar; x 200 is 190 of its 220 pixels, past the end of the fill at
    // about 136.
    EXPECT_NE(start, kFace);
    EXPECT_NE(start, canvas.At(200, 21));
    EXPECT_TRUE(canvas.Save("odctrl_progress_default"));
}

}  // namespace
