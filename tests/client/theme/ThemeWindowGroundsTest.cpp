// The theme walk's other half: the texts a window writes on a ground it fills itself, in colours it
// picks by the table colour (the SkinBack setting), where the picture walk of ThemePictureRolesTest
// has no picture to read. Each such window is opened in each of the four table colours and read as
// the screen shows it: the ground is the commonest colour of the area, and of the other pixels the
// one that stands off it most is the text's full colour. The text must stand off its ground by the
// ratio ordinary text needs (4.5 to 1) and be drawn in enough pixels to be read.

#include "client/windows/ExchangeDlg.h"
#include "client/windows/ScoreWnd.h"
#include "client/windows/VoicePackDlg.h"
#include "tests/client/theme/ThemePictureReading.h"
#include "tests/client/windows/WindowsFixture.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <functional>
#include <map>
#include <utility>
#include <string>
#include <vector>

namespace {

class ThemeWindowGroundsTest : public CWindowsTest {
public:
    // The area's colours, read from the screen.
    using Colours = std::map<COLORREF, int>;

    // A screen rectangle of a window's client area.
    static RECT ClientOnScreen(HWND window, RECT client)
    {
        ::MapWindowPoints(window, nullptr, reinterpret_cast<LPPOINT>(&client), 2);
        return client;
    }

    // The score history with one hand, its row selected by a click.
    Colours ScoreSelectedRow(int skin)
    {
        CScoreWnd score(&main);
        if (!score.CreateWnd())
            return {};
        const LONG scores[4] = {6, -2, -2, -2};
        score.AddRecord(1, nullptr, scores, 4);
        score.Show();
        PumpPending();
        const POINT list = score.ListOrigin();
        const int h = score.RowHeight();
        ClickAt(score.GetSafeHwnd(), list.x + 60, list.y + h / 2);
        PumpPending();
        if (score.GetSelected() != 0)
            return {};
        const RECT band = ClientOnScreen(score.GetSafeHwnd(), {list.x, list.y, list.x + CScoreWnd::kHighlightWidth,
                                                              list.y + h});
        const Colours colours = ScreenColours(score.GetSafeHwnd(), band);
        char name[64];
        std::snprintf(name, sizeof(name), "score_history_selected_table_colour%d.png", skin);
        EXPECT_TRUE(SaveWindowPng(score.GetSafeHwnd(), PicturePath(name).c_str()));
        score.DestroyWindow();
        return colours;
    }

    // The exchange dialog's amount field, showing its minimum: clicked right of its text, which it
    // opens with selected, and read left of the caret.
    Colours ExchangeAmount(int)
    {
        CExchangeDlg dialog(&main);
        Colours colours;
        auto field = [](HWND d) {
            HWND edit = ::GetDlgItem(d, CExchangeDlg::kAmountId);
            RECT client{};
            ::GetClientRect(edit, &client);
            return std::make_pair(edit, client);
        };
        Script({[&](HWND d) {
                    const auto [edit, client] = field(d);
                    ClickAt(edit, client.right - 4, (client.top + client.bottom) / 2);
                },
                [&](HWND d) {
                    auto [edit, client] = field(d);
                    POINT caret{};
                    if (::GetCaretPos(&caret) && caret.x > client.left + 1)
                        client.right = caret.x - 1;
                    colours = ScreenColours(d, ClientOnScreen(edit, client));
                },
                [](HWND d) { ClickItem(d, CExchangeDlg::kCancelId); }});
        dialog.DoModalWithRate(1000);
        return colours;
    }

    // The options dialog's closed voice-pack box, left of its drop button.
    Colours OptionsPackBox(int)
    {
        CTempDir folder;
        folder.Write("Sound00.ini", "[config]\r\nname=普通话男声\r\n");
        GameSettings settings{};
        CVoicePackDlg dialog(&settings, &main);
        dialog.SetSoundFolder(folder.Path());
        Colours colours;
        Script({[&](HWND d) {
                    RECT face = ItemRect(d, CVoicePackDlg::kPackId);
                    face.right -= 20;  // the drop button's picture
                    colours = ScreenColours(d, face);
                },
                [](HWND d) { ClickItem(d, CVoicePackDlg::kCancelId); }});
        dialog.DoModal();
        return colours;
    }
};

struct Reading {
    DWORD ground = 0;
    DWORD text = 0;
    double contrast = 1;
    int inked = 0;  // pixels that stand off the ground by 4.5 to 1 or more
};

Reading Read(const std::map<COLORREF, int>& colours)
{
    Reading r;
    int most = 0;
    for (const auto& [colour, count] : colours)
        if (count > most)
            most = count, r.ground = RgbOf(colour);
    for (const auto& [colour, count] : colours) {
        const double c = Contrast(RgbOf(colour), r.ground);
        if (c > r.contrast)
            r.contrast = c, r.text = RgbOf(colour);
        if (c >= 4.5)
            r.inked += count;
    }
    return r;
}

}  // namespace

TEST_F(ThemeWindowGroundsTest, EveryTextAWindowWritesOnItsOwnGroundReadsInEveryTableColour)
{
    const struct Row {
        const char* what;
        Colours (ThemeWindowGroundsTest::*open)(int skin);
        int minInked;  // what the text of the area draws, at the least
    } rows[] = {
        {"the score history's selected row (CScoreWnd::RenderRows)", &ThemeWindowGroundsTest::ScoreSelectedRow, 40},
        {"the exchange dialog's amount (CExchangeDlg::OnCtlColor)", &ThemeWindowGroundsTest::ExchangeAmount, 15},
        {"the options dialog's voice pack (CVoicePackDlg)", &ThemeWindowGroundsTest::OptionsPackBox, 100},
    };
    for (int skin = 0; skin < 4; ++skin) {
        ASSERT_TRUE(theme.ChangeTheme(("default" + std::to_string(skin)).c_str()));
        CTableColourSource source(&theme, skin);
        IWindowThemeSource* previous = SetWindowThemeSource(&source);
        TheTableEnv().skinBack = skin;
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + " in table colour " + std::to_string(skin));
            const Reading r = Read((this->*row.open)(skin));
            char colours[64];
            std::snprintf(colours, sizeof(colours), "%06X over %06X", unsigned(r.text), unsigned(r.ground));
            EXPECT_GE(r.contrast, 4.5) << colours;
            EXPECT_GE(r.inked, row.minInked) << colours << ": the text is not drawn to be read";
        }
        SetWindowThemeSource(previous);
    }
}
