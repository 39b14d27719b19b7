// The tile picker's clicks turned into tile codes (made with the mouse on the shown popup), the
// factory the toolkit's picker item uses, and the claim groups: codes, places, hit tests, labels.

#include "client/game/ClientTile.h"
#include "client/windows/MeldGroup.h"
#include "client/windows/TilePickerDlg.h"
#include "host/gdi/gdi.h"
#include "host/gdi/png.h"
#include "host/gdiplus/gdiplus.h"
#include "tests/client/windows/TableWindowFixture.h"
#include "uikit/images/ImageLoaders.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The command item the picker reports to: keeps every argument it is run with.
class CRecordingItem : public CActionItem {
public:
    explicit CRecordingItem(CWnd* owner) : CActionItem(owner) {}
    // A list, unlike a single last value, also shows how often the picker reported, so a doubled
    // or absent report is noticed.
    DWORD Run(DWORD argument) override
    {
        runs.push_back(argument);
        return 0;
    }
    std::vector<DWORD> runs;
};

class TilePickerTest : public CTableWindowTest {
protected:
    void SetUp() override
    {
        CTableWindowTest::SetUp();
        item = std::make_unique<CRecordingItem>(&frame);
        // The picker receives a bare pointer to the item, so the item has to exist first and must
        // outlive the picker.
        picker = std::make_unique<CTilePickerDlg>(item.get(), &frame);
        ASSERT_TRUE(picker->CreatePicker());
    }
    void TearDown() override
    {
        // The picker goes before the item it points to, and both go before the base class takes
        // down the frame they were given.
        picker.reset();
        item.reset();
        // The factory is set through a free function and is not tied to this fixture, so it is
        // cleared here to keep one test's factory out of the next.
        SetTilePickerFactory(nullptr);
        CTableWindowTest::TearDown();
    }

    // Declared before the picker, so that even plain member destruction, which runs in reverse
    // order, removes the picker first.
    std::unique_ptr<CRecordingItem> item;
    std::unique_ptr<CTilePickerDlg> picker;
};

TEST_F(TilePickerTest, ShownWithoutTheFlowerRowCentredOnThePoint)
{
    ASSERT_TRUE(picker->ShowAt(SW_SHOW, 300, 100));
    Gdiplus::Bitmap* grid = theme.Png(CTilePickerDlg::kGridImage);
    ASSERT_NE(grid, nullptr);
    const int W = int(grid->GetWidth()), H = int(grid->GetHeight());
    // Nine columns have eight one-pixel gutters between them, and five rows have four. An image
    // 368 pixels wide would give cells of (368 - 8) / 9 = 40.
    EXPECT_EQ(picker->GetCellWidth(), (W - 8) / 9);
    EXPECT_EQ(picker->GetCellHeight(), (H - 4) / 5);
    RECT r{};
    picker->GetWindowRect(&r);
    // The x given to ShowAt is the middle of the popup, while the y is its top edge.
    EXPECT_EQ(r.left, 300 - W / 2);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right - r.left, W);
    // Leaving out the flower row takes away one cell height and one gutter. With an image 254 high
    // a cell is 50, and the window is 254 - 50 - 1 = 203.
    EXPECT_EQ(r.bottom - r.top, H - picker->GetCellHeight() - 1);
    EXPECT_TRUE(picker->IsWindowVisible());
    PumpPending();
    EXPECT_TRUE(SaveWindowPng(picker->GetSafeHwnd(), WindowPicturePath("tile-picker.png").c_str()));
}

TEST_F(TilePickerTest, ClicksPickTheTileUnderThePointer)
{
    ASSERT_TRUE(picker->ShowAt(SW_SHOW, 400, 120));
    const int cw = picker->GetCellWidth(), ch = picker->GetCellHeight();
    // Columns and rows repeat every cell size plus one pixel, and the expected code is suit << 8 |
    // rank << 4 with the copy digit left at 0. With 40 x 50 cells, x = 8 * 41 + 2 = 330 falls in
    // column 330 / 41 = 8 and y = 2 * 51 + 3 = 105 in row 105 / 51 = 2, which gives 0x280. In the
    // fourth row, columns 0 to 3 belong to suit 3, columns 4 to 6 to suit 4, and the last two give
    // 255.
    const struct {
        int x, y;
        DWORD code;
    } cases[] = {
        {0, 0, 0x000},                            // first cell
        {cw, 0, 0x000},                           // the cell's last pixel
        {cw + 1, 0, 0x010},                       // the gutter pixel starts rank 1
        {8 * (cw + 1) + 2, 2 * (ch + 1) + 3, 0x280},  // suit 2, rank 8
        {5 * (cw + 1) + 1, ch + 1, 0x150},        // suit 1, rank 5
        {2, 3 * ch + 2, 0x200},                   // the shared edge belongs to the suits
        {1, 3 * ch + 3, 0x300},                   // east wind
        {3 * (cw + 1) + 1, 3 * ch + 10, 0x330},   // north wind
        {4 * (cw + 1) + 1, 3 * ch + 10, 0x400},   // first dragon
        {7 * cw + 6, 4 * ch + 2, 0x420},          // the honour area's far corner
        {7 * (cw + 1) + 2, 3 * ch + 10, 255},     // column 7 of the honour row
        {8 * (cw + 1) + 2, 3 * ch + 10, 255},     // column 8
    };
    for (const auto& c : cases) {
        // Each pick hides the popup, so it has to be shown again before the next click.
        ASSERT_TRUE(picker->ShowAt(SW_SHOW, 400, 120));
        item->runs.clear();
        ClickAt(picker->GetSafeHwnd(), c.x, c.y);
        // An ASSERT, because runs[0] is read next and must exist.
        ASSERT_EQ(item->runs.size(), 1u) << c.x << "," << c.y;
        EXPECT_EQ(item->runs[0], c.code) << c.x << "," << c.y;
        // The chosen code is kept by the picker as well as reported, also when the click fell on a
        // column without a tile.
        EXPECT_EQ(picker->GetChosenCode(), c.code);
        EXPECT_FALSE(picker->IsWindowVisible()) << "hidden after the pick";
    }
}

TEST_F(TilePickerTest, RightClickCancels)
{
    ASSERT_TRUE(picker->ShowAt(SW_SHOW, 400, 120));
    POINT pt{10, 10};
    ::ClientToScreen(picker->GetSafeHwnd(), &pt);
    // The simulated input takes screen coordinates, hence the conversion of the client point
    // above.
    InputMouseMove(pt.x, pt.y);
    InputMouseButton(VK_RBUTTON, TRUE);
    InputMouseButton(VK_RBUTTON, FALSE);
    PumpPending();
    // Cancelling is reported too: the item runs exactly once, with kNoTile in place of a code, so
    // it can tell that the choice has ended.
    ASSERT_EQ(item->runs.size(), 1u);
    EXPECT_EQ(item->runs[0], CTilePickerDlg::kNoTile);
    EXPECT_FALSE(picker->IsWindowVisible());
}

TEST_F(TilePickerTest, ToolkitItemMakesThePickerThroughTheInstalledFactory)
{
    // Must come before Start, because the item gets its picker from the installed factory.
    InstallTilePickerFactory();
    CTilePickerItem opener(&frame);
    EXPECT_EQ(opener.Start(500, 200), 1);
    // GetPicker is not typed as the dialog; the cast gives null if some other class of picker was
    // made.
    auto* made = dynamic_cast<CTilePickerDlg*>(opener.GetPicker());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsWindowVisible());
    // The frame is the popup's owner, not its parent, so the popup is not clipped to the frame's
    // client area.
    EXPECT_EQ(::GetWindow(made->GetSafeHwnd(), GW_OWNER), frame.GetSafeHwnd());
}

using MeldGroupTest = CTableWindowTest;

// An option record: three tiles {code, suit, rank} (copies 1-3), a fourth code (copy 4), the kind.
std::vector<DWORD> Option(DWORD kind, int suit, std::initializer_list<int> ranks, int fourthRank = -1)
{
    // Zeroed first, so the words that are not filled in below read as 0. At most three ranks fit:
    // a fourth pass of the loop would write into words 9 to 11, where the fourth code belongs.
    std::vector<DWORD> words(kMeldOptionWords, 0);
    int i = 0;
    for (int rank : ranks) {
        // Suit 1, rank 4 as the first tile gives ((16 + 4) << 4) | 1 = 0x141. The last digit is
        // the copy, which keeps equal tiles in a pong apart.
        words[size_t(3 * i)] = DWORD(((suit << 4) + rank) << 4) | DWORD(i + 1);
        words[size_t(3 * i + 1)] = DWORD(suit);
        words[size_t(3 * i + 2)] = DWORD(rank);
        ++i;
    }
    // The fourth tile has just its code, in word 9, with copy number 4; the suit and rank words
    // after it stay 0. The default of -1 leaves the code 0 as well.
    if (fourthRank >= 0)
        words[9] = DWORD(((suit << 4) + fourthRank) << 4) | 4;
    words[12] = kind;
    return words;
}

TEST_F(MeldGroupTest, PongGivesThreeCodesAndKongsFour)
{
    CMeldGroup group;
    // Four places, since GetCodes fills in as many as a kong has and returns how many it wrote.
    DWORD codes[4] = {};
    group.SetGroup(10, 20, Option(kMeldPong, 1, {4, 4, 4}).data());
    EXPECT_EQ(group.GetCodes(codes), 3);
    EXPECT_EQ(codes[0], 0x141u);
    // Both kinds of kong take the fourth code from the record: suit 2, rank 7, copy 4 is 0x274.
    for (DWORD kind : {kMeldKong, kMeldConcealedKong}) {
        group.SetGroup(10, 20, Option(kind, 2, {7, 7, 7}, 7).data());
        EXPECT_EQ(group.GetCodes(codes), 4) << kind;
        EXPECT_EQ(codes[3], 0x274u);
    }
    // The same group goes from four tiles back to three, so the fourth code of the kong must not
    // be counted any more. The third chow tile is suit 0, rank 4, copy 3: 0x043.
    group.SetGroup(10, 20, Option(kMeldChow, 0, {2, 3, 4}).data());
    EXPECT_EQ(group.GetCodes(codes), 3);
    EXPECT_EQ(codes[2], 0x043u);
}

TEST_F(MeldGroupTest, HitTestIncludesTheEdgesAndAHiddenGroupNeverHits)
{
    CMeldGroup group;
    EXPECT_FALSE(group.HitTest({0, 0})) << "not shown yet";
    group.SetGroup(100, 50, Option(kMeldChow, 0, {2, 3, 4}).data());
    // The group placed at 100, 50 is hit from x 100 to 324 and from y 50 to 144, both ends
    // included. One pixel further on either axis misses.
    const struct {
        POINT pt;
        bool hit;
    } cases[] = {{{100, 50}, true}, {{324, 144}, true}, {{325, 100}, false}, {{200, 145}, false},
                 {{99, 60}, false}, {{212, 97}, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(group.HitTest(c.pt), c.hit) << c.pt.x << "," << c.pt.y;
        // HitTest also stores its answer in m_bHover, so a miss after a hit clears the hover
        // again.
        EXPECT_EQ(group.m_bHover != 0, c.hit);
    }
    // This hit sets the hover first; otherwise the zero checked after Hide would prove nothing.
    EXPECT_TRUE(group.HitTest({150, 60}));
    group.Hide();
    EXPECT_FALSE(group.HitTest({150, 60}));
    EXPECT_EQ(group.m_bHover, 0) << "hover cleared";
}

TEST_F(MeldGroupTest, TilesFollowTheThemeOffsetsAndAKongRaisesItsFourth)
{
    CMeldGroup group;
    group.SetGroup(100, 50, Option(kMeldKong, 1, {5, 5, 5}, 5).data());
    // The kong reads its first tile offset from entry 1, while the group placed further down reads
    // entry 0.
    const POINT o = theme.m_mainWnd.ptShowGroupFirstTile[1];
    const int s = theme.m_tileMetric[CMeldGroup::kTileView].width;
    // A 1024 x 743 main window: the small class, inset 28 and drop 4.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(group.GetTile(i)->X(), 100 + o.x + i * s + 28) << i;
        EXPECT_EQ(group.GetTile(i)->Y(), 50 + o.y + 4) << i;
        EXPECT_EQ(group.GetTile(i)->GetView(), CMeldGroup::kTileView);
    }
    // The fourth tile of a kong lies over the middle one: same x, but higher up.
    EXPECT_EQ(group.GetTile(3)->X(), group.GetTile(1)->X());
    EXPECT_LT(group.GetTile(3)->Y(), group.GetTile(1)->Y());
    // The tiles move with the panel. Their places are the new origin plus the same offsets, so
    // nothing of the old position may remain.
    group.MoveGroup(200, 60);
    EXPECT_EQ(group.GetTile(0)->X(), 200 + o.x + 28);
    EXPECT_EQ(group.GetTile(0)->Y(), 60 + o.y + 4);
    // PlaceGroup is given no position. The tiles start right at the theme's point, without the
    // inset of 28 and the drop of 4 used above.
    group.PlaceGroup(Option(kMeldChow, 0, {1, 2, 3}).data());
    const POINT c = theme.m_mainWnd.ptShowGroupFirstTile[0];
    EXPECT_EQ(group.GetTile(2)->X(), c.x + 2 * s);
    EXPECT_EQ(group.GetTile(2)->Y(), c.y);
}

TEST_F(MeldGroupTest, LabelCellByKind)
{
    EXPECT_EQ(CMeldGroup::LabelCell(kMeldChow), 0);
    EXPECT_EQ(CMeldGroup::LabelCell(kMeldPong), 1);
    EXPECT_EQ(CMeldGroup::LabelCell(kMeldKong), 2);
    EXPECT_EQ(CMeldGroup::LabelCell(kMeldConcealedKong), 2);
    EXPECT_EQ(CMeldGroup::LabelCell(kMeldShown), 3);
    // A kind that is not known falls back to cell 2, the one used for kongs.
    EXPECT_EQ(CMeldGroup::LabelCell(77), 2);
}

// Three chows offered on a discarded five: each panel is drawn where it was placed, each tile face at
// its tile's place (the four shared by the first two groups looks the same in both), and the felt
// between them is left alone.
TEST_F(MeldGroupTest, PictureOfAChowWithThreeChoices)
{
    void* bits = nullptr;
    // The groups are painted into a bitmap in memory, so no window has to be shown and the pixels
    // can be read back.
    HBITMAP screen = CreateTopDownDIBSection(kFrameWidth, kFrameHeight, 32, &bits);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, screen);
    HBITMAP felt = theme.Bmp("GamePane8.bmp");
    for (int y = 0; y < kFrameHeight; y += 128)
        for (int x = 0; x < kFrameWidth; x += 128)
            theme.Blit(dc, x, y, 128, 128, felt, 0, 0, SRCCOPY);
    // Taken from bare felt in the corner, outside the panels. It serves later as the colour of an
    // unpainted face and as proof that the corner was left alone.
    const COLORREF feltCorner = GetPixel(dc, 2, 2);
    CMeldGroup groups[3];
    const POINT* places = theme.LayoutShowGroups(3);
    COLORREF feltUnder[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Ranks count from 0, so the groups are three-four-five, four-five-six and five-six-seven:
        // the three chows that contain the five.
        groups[i].SetGroup(places[i].x, places[i].y, Option(kMeldChow, 1, {2 + i, 3 + i, 4 + i}).data());
        // Sampled before painting, at the middle of the panel's top edge and three pixels down, to
        // compare with the same point afterwards.
        feltUnder[i] = GetPixel(dc, groups[i].m_x + groups[i].m_nWidth / 2, groups[i].m_y + 3);
    }
    for (CMeldGroup& group : groups)
        group.Paint(dc);
    // GDI may hold drawing calls back in a batch; the flush brings them into the bitmap before it
    // is read.
    GdiFlush();
    EXPECT_TRUE(GdiSaveDCPng(dc, WindowPicturePath("claim-groups-chow.png").c_str()));

    const ThemeTileMetric face = theme.m_tileMetric[CMeldGroup::kTileView];
    // With no width the pixel lists below would be empty, and two empty lists compare equal
    // without proving anything.
    ASSERT_GT(face.width, 0);
    // Collects a face row by row, counted from the tile's own corner, so equal faces at different
    // places on the screen give equal lists.
    auto faceOf = [&](const CMeldGroup& group, int index) {
        std::vector<COLORREF> pixels;
        const CMahjongClientTile* tile = group.GetTile(index);
        // The face without its rounded rim, where the panel beneath shows through.
        for (int y = 3; y < face.height - 3; ++y)
            for (int x = 3; x < face.width - 3; ++x)
                pixels.push_back(GetPixel(dc, tile->X() + x, tile->Y() + y));
        return pixels;
    };
    EXPECT_EQ(faceOf(groups[0], 1), faceOf(groups[1], 0)) << "the four of bamboo";
    EXPECT_EQ(faceOf(groups[0], 2), faceOf(groups[1], 1)) << "the five of bamboo";
    EXPECT_NE(faceOf(groups[0], 0), faceOf(groups[1], 0)) << "three and four differ";
    // Guards the comparisons above: faces that were never drawn could also be equal, but they
    // would be plain felt.
    EXPECT_NE(faceOf(groups[0], 0), std::vector<COLORREF>(faceOf(groups[0], 0).size(), feltCorner));
    for (int i = 0; i < 3; ++i) {
        const CMeldGroup& group = groups[i];
        EXPECT_NE(GetPixel(dc, group.m_x + group.m_nWidth / 2, group.m_y + 3), feltUnder[i]) << "a panel at " << group.m_x;
    }
    EXPECT_EQ(GetPixel(dc, 2, 2), feltCorner);
    // The old bitmap goes back first, because a bitmap cannot be deleted while it is selected into
    // a DC.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(screen);
}

}  // namespace
