// The phrase panel's rows in every table colour: the panel writes its phrases in the table
// colour's text colour over the theme's two row stripes, and each phrase reads on its stripe with
// the contrast ordinary text needs (4.5 to 1, the accessibility guidelines' ratio). The text's
// colour is read from the panel as drawn: of the pixels where the panel shows other than its
// stripe, the one that stands off the stripe most is the text's full colour.

#include "client/windows/ThemeSoundWnd.h"
#include "client/windows/WindowTheme.h"
#include "tests/client/theme/ThemePictureReading.h"
#include "tests/client/windows/WindowsFixture.h"

#include <algorithm>
#include <string>

namespace {

class ThemeSoundRowsTest : public CWindowsTest {};

// Per row of the panel: how many pixels show the phrase, and the contrast of its colour against
// the row's stripe.
struct RowReading {
    int glyphs = 0;
    double contrast = 0;
};

std::vector<RowReading> ReadRows(CThemeSoundWnd& panel, CTheme& theme)
{
    const RECT& inner = theme.m_soundWnd.rcInnerWnd;
    const int rowHeight = panel.GetRowHeight();
    const int rows = std::min(int(panel.GetShownList().size()), int((inner.bottom - inner.top) / rowHeight));
    ::RedrawWindow(panel.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC shown = ::GetDC(panel.GetSafeHwnd());
    std::vector<RowReading> out;
    for (int row = 0; row < rows; ++row) {
        char file[32];
        std::snprintf(file, sizeof(file), "ThemeSoundLine%02d.bmp", row % 2 == 0 ? 1 : 2);
        HDC stripe = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(stripe, theme.Bmp(file));
        RowReading reading;
        const int top = inner.top + row * rowHeight;
        for (int y = 0; y < rowHeight; ++y)
            for (int x = 0; x < inner.right - inner.left; ++x) {
                const COLORREF under = GetPixel(stripe, x, y);
                const COLORREF pixel = GetPixel(shown, inner.left + x, top + y);
                if (under == CLR_INVALID || pixel == under)
                    continue;
                ++reading.glyphs;
                reading.contrast = std::max(reading.contrast, Contrast(RgbOf(pixel), RgbOf(under)));
            }
        SelectObject(stripe, old);
        DeleteDC(stripe);
        out.push_back(reading);
    }
    ::ReleaseDC(panel.GetSafeHwnd(), shown);
    return out;
}

TEST_F(ThemeSoundRowsTest, EveryPhraseReadsOnItsStripeInEveryTableColour)
{
    for (int skin = 0; skin < 4; ++skin) {
        SCOPED_TRACE("table colour " + std::to_string(skin));
        ASSERT_TRUE(theme.ChangeTheme(("default" + std::to_string(skin)).c_str()));
        CTableColourSource source(&theme, skin);
        IWindowThemeSource* previous = SetWindowThemeSource(&source);
        CThemeSoundWnd panel;
        ASSERT_TRUE(panel.Create(&main, &theme));
        panel.ShowPanel();
        panel.SetWindowPos(nullptr, 200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        InputMouseMove(900, 700);  // no row is hovered
        PumpPending();
        const std::vector<RowReading> rows = ReadRows(panel, theme);
        ASSERT_GE(rows.size(), 10u) << "the panel opens on all twelve phrases, ten rows showing";
        for (size_t row = 0; row < rows.size(); ++row) {
            EXPECT_GT(rows[row].glyphs, 60) << "row " << row << ": the phrase is drawn";
            EXPECT_GE(rows[row].contrast, 4.5) << "row " << row;
        }
        const std::string picture = PicturePath(("phrase_panel_table_colour" + std::to_string(skin) + ".png").c_str());
        EXPECT_TRUE(SaveWindowPng(panel.GetSafeHwnd(), picture.c_str()));
        panel.DestroyWindow();
        SetWindowThemeSource(previous);
    }
}

}  // namespace
