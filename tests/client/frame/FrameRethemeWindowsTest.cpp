// The score history, the stake chooser and the avatar's action bar after the theme changes to
// pictures (or a bar) of other sizes: each draws whole at the new size, its shape cut from the new
// picture and its buttons where the new size puts them. The table runs in a copy of the share
// folder whose second background has pictures of other sizes.

#include "client/game/TableEnv.h"
#include "client/theme/Theme.h"
#include "client/windows/AvatarWnd.h"
#include "client/windows/DlgMultipleScore.h"
#include "client/windows/ScoreWnd.h"
#include "client/windows/SkinStyleWnd.h"
#include "host/kernel/profile.h"
#include "tests/client/frame/TableGameFixture.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr COLORREF kFill = RGB(0x40, 0x80, 0xC0);  // exact in 16-bit colour too
constexpr COLORREF kKey = RGB(0xFF, 0x00, 0xFF);
constexpr SIZE kScoreSize = {600, 340};
constexpr SIZE kStakeSize = {340, 190};
constexpr SIZE kBarSize = {96, 30};

// A 24-bit picture of one colour with key-coloured corners (triangles of `corner` pixels).
bool WriteFilledBmp(const std::string& path, SIZE size, int corner)
{
    const int w = int(size.cx), h = int(size.cy);
    const int stride = (w * 3 + 3) & ~3;
    std::vector<unsigned char> file(54 + size_t(stride) * size_t(h), 0);
    auto put32 = [&](size_t at, unsigned value) {
        for (int i = 0; i < 4; ++i)
            file[at + size_t(i)] = (unsigned char)(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, unsigned(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, unsigned(w));
    put32(22, unsigned(h));
    file[26] = 1;
    file[28] = 24;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int dx = std::min(x, w - 1 - x), dy = std::min(y, h - 1 - y);
            const COLORREF c = dx + dy < corner ? kKey : kFill;
            unsigned char* p = file.data() + 54 + size_t(h - 1 - y) * size_t(stride) + size_t(x) * 3;
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool written = std::fwrite(file.data(), file.size(), 1, out) == 1;
    return std::fclose(out) == 0 && written;
}

bool Near(COLORREF a, COLORREF b)
{
    return std::abs(int(GetRValue(a)) - int(GetRValue(b))) < 9 && std::abs(int(GetGValue(a)) - int(GetGValue(b))) < 9 &&
           std::abs(int(GetBValue(a)) - int(GetBValue(b))) < 9;
}

SIZE WindowSize(CWnd* window)
{
    RECT rect{};
    window->GetWindowRect(&rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// The screen's pixel at a client point of the window, once it has painted.
COLORREF Painted(CWnd* window, int x, int y)
{
    window->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    POINT p{x, y};
    window->ClientToScreen(&p);
    HDC screen = ::GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, p.x, p.y);
    ::ReleaseDC(nullptr, screen);
    return colour;
}

// A child's rectangle in its parent's client coordinates.
RECT PlaceIn(CWnd* parent, CWnd* child)
{
    RECT rect{};
    child->GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    return rect;
}

class FrameRethemeWindowsTest : public TableGameTest {
protected:
    // The table in a copy of the share folder (its files links, the layout file a copy of its
    // own), with the game windows made; the second background's pictures replaced first.
    CMainFrame* Start()
    {
        namespace fs = std::filesystem;
        const fs::path source = TORVA_SHARE_DIR;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
            const fs::path target = fs::path(m_copy.Path()) / fs::relative(entry.path(), source);
            if (entry.is_directory())
                fs::create_directories(target);
            else if (entry.path().filename() == "default.thm")
                fs::copy_file(entry.path(), target);
            else
                fs::create_symlink(entry.path(), target);
        }
        const std::pair<const char*, SIZE> pictures[] = {
            {"LScoreWnd.bmp", kScoreSize}, {"Lmultiplescore.bmp", kStakeSize}, {"LAvatarWnd.bmp", kBarSize}};
        for (const auto& [file, size] : pictures) {
            const std::string path = m_copy.Path() + "/default1/" + file;
            fs::remove(path);
            if (!WriteFilledBmp(path, size, 8))
                return nullptr;
        }
        if (chdir(m_copy.Path().c_str()) != 0)
            return nullptr;
        server.ExpectFrame(0x200).SendFrame(0x80000200, U16(0) + U16(3), 1u);
        if (StartTable(0) == nullptr)
            return nullptr;
        theme = theApp.GetTableTheme().GetTheme();
        TableEnv& env = TheTableEnv();
        env.theme = theme;
        env.canvas = &frame->GetCanvas();
        env.sprites = &frame->GetCanvas().Sprites();
        const DWORD windows = 16;
        FramePtr setUp = MakeFrame(0xB021, &windows, sizeof(windows));
        frame->DispatchServerMessage(*setUp);
        return theme != nullptr && frame->m_bReady ? frame : nullptr;
    }
    // The second background, chosen on the skin chooser.
    void ChooseSecondBackground()
    {
        auto* chooser = static_cast<CSkinStyleWnd*>(frame->GetSkinStyle());
        ASSERT_NE(chooser, nullptr);
        chooser->SendMessage(WM_COMMAND, CSkinStyleWnd::kFirstBack + 1);
        ASSERT_STREQ(theme->m_szThemeName, "default1");
        PumpPending();
    }
    void TearDown() override
    {
        TableGameTest::TearDown();
        TheTableEnv() = TableEnv{};
    }

    CTempDir m_copy;
    CTheme* theme = nullptr;
};

} // namespace

TEST_F(FrameRethemeWindowsTest, ScoreHistoryDrawsWholeAtTheNewSizeWithItsButtonAndShapeFollowing)
{
    ASSERT_NE(Start(), nullptr);
    CScoreWnd* score = frame->GetScoreWnd();
    ASSERT_NE(score, nullptr);
    frame->SendMessage(WM_COMMAND, 184);
    ASSERT_TRUE(score->IsWindowVisible());
    ChooseSecondBackground();

    const SIZE size = WindowSize(score);
    EXPECT_EQ(size.cx, kScoreSize.cx);
    EXPECT_EQ(size.cy, kScoreSize.cy);
    EXPECT_TRUE(Near(Painted(score, kScoreSize.cx - 12, kScoreSize.cy - 12), kFill)) << "the far corner is drawn";
    // The OK button stands centred at the new bottom.
    HBITMAP ok = theme->Bmp("OKBtn.bmp");
    BITMAP okInfo{};
    ASSERT_TRUE(ok != nullptr && GetObject(ok, sizeof(okInfo), &okInfo) > 0);
    CWnd* button = score->GetDlgItem(int(CScoreWnd::kOkButton));
    ASSERT_NE(button, nullptr);
    const RECT place = PlaceIn(score, button);
    EXPECT_EQ(place.left, (kScoreSize.cx - okInfo.bmWidth / 4) / 2);
    EXPECT_EQ(place.top, kScoreSize.cy - okInfo.bmHeight - 2);
    // The key-coloured corners are not the window's.
    RECT rect{};
    score->GetWindowRect(&rect);
    EXPECT_NE(::WindowFromPoint(POINT{rect.left + 1, rect.top + 1}), score->GetSafeHwnd());
    EXPECT_EQ(::WindowFromPoint(POINT{rect.left + 30, rect.top + 30}), score->GetSafeHwnd());
}

TEST_F(FrameRethemeWindowsTest, StakeChooserDrawsWholeAtTheNewSizeWithItsButtonRowCentred)
{
    ASSERT_NE(Start(), nullptr);
    CDlgMultipleScore* stake = frame->m_pMultipleScore;
    ASSERT_NE(stake, nullptr);
    const std::string open = Words({0, 4, 10});
    FramePtr request = MakeFrame(0xB00A, open.data(), DWORD(open.size()));
    frame->DispatchServerMessage(*request);
    ASSERT_TRUE(stake->IsWindowVisible());
    ChooseSecondBackground();

    const SIZE size = WindowSize(stake);
    EXPECT_EQ(size.cx, kStakeSize.cx);
    EXPECT_EQ(size.cy, kStakeSize.cy);
    EXPECT_TRUE(Near(Painted(stake, kStakeSize.cx - 12, kStakeSize.cy - 12), kFill)) << "the far corner is drawn";
    const RECT first = PlaceIn(stake, &stake->GetButton(0));
    const int width = first.right - first.left;
    EXPECT_EQ(first.left, (kStakeSize.cx - CDlgMultipleScore::kButtons * width) / 2);
    EXPECT_EQ(first.top, 44);
}

TEST_F(FrameRethemeWindowsTest, ActionBarOfALargerLayoutIsMadeAtItsSizeOnTheRelayout)
{
    ASSERT_NE(Start(), nullptr);
    CAvatarWnd* bar = frame->m_pAvatarWnd;
    ASSERT_NE(bar, nullptr);
    ChooseSecondBackground();
    // The layout names the larger bar; the frame takes it on its next size.
    ASSERT_TRUE(WritePrivateProfileStringA("lAvatar", "rcWnd", "0,0,96,30", ".\\default.thm"));
    frame->SetWindowPos(nullptr, 0, 0, 1100, 800, SWP_NOMOVE | SWP_NOZORDER);
    PumpPending();
    ASSERT_EQ(theme->m_sAvatarPosInfo.rcWnd.right, kBarSize.cx);
    frame->ShowSeatPopup(1, TRUE, TRUE, TRUE);
    ASSERT_TRUE(bar->IsWindowVisible());

    const SIZE size = WindowSize(bar);
    EXPECT_EQ(size.cx, kBarSize.cx);
    EXPECT_EQ(size.cy, kBarSize.cy);
    EXPECT_TRUE(Near(Painted(bar, kBarSize.cx - 6, kBarSize.cy - 6), kFill)) << "the far corner is drawn";
}
