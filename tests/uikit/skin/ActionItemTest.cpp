/*
 * Checks that an action item posts a notification to its owner window before it does its work, and
 * that the tile picker item gets its picker from a replaceable factory, keeps it and shows it at
 * the point asked for. The tests read the owner's message queue directly instead of dispatching
 * it, so the order of notification and work can be seen from inside the work itself. Fake items
 * and pickers record what they find there; the last test uses a real popup window and can save a
 * picture of the screen.
 */
#include "uikit/skin/ActionItem.h"
#include "uikit/skin/TilePickerItem.h"

#include "tests/uikit/PictureFolder.h"

#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/user/screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Everything the owner window has been posted, as (message, wParam, lParam) in order.
struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Lets whole lists of messages be compared with EXPECT_EQ.
    bool operator==(const Posted&) const = default;
};

// Empties the owner's queue, so a later call returns what was posted since. Paint messages are
// left out because they come from the window being shown, not from an item.
std::vector<Posted> TakePosted(HWND owner)
{
    std::vector<Posted> all;
    MSG msg;
    while (::PeekMessage(&msg, owner, 0, 0, PM_REMOVE))
        if (msg.message != WM_PAINT)
            all.push_back(Posted{msg.message, msg.wParam, msg.lParam});
    return all;
}

class ActionItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without an owner window.
        ASSERT_TRUE(m_owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    }
    void TearDown() override
    {
        // The factories capture locals of their test by reference, so none may stay set once that
        // test is over.
        SetTilePickerFactory(nullptr);
        m_owner.DestroyWindow();
    }
    CWnd m_owner;
};

// Records what the run saw: whether the owner had already been told when the work began.
class CWorkingItem : public CActionItem {
public:
    explicit CWorkingItem(CWnd* owner) : CActionItem(owner) {}
    DWORD Run(DWORD argument) override
    {
        MSG msg;
        // An item without an owner stops at the first operand. PM_NOREMOVE leaves the notification
        // queued, so the test can still collect it after the run.
        toldBeforeRun = GetOwner() &&
                        ::PeekMessage(&msg, GetOwner()->GetSafeHwnd(), kNotifyMessage, kNotifyMessage, PM_NOREMOVE) &&
                        msg.wParam == kNotifyRun;
        seen = argument;
        // Differs from the plain items' 0, which shows that NotifyAndRun hands back the result of
        // Run: 9 gives 10.
        return argument + 1;
    }
    bool toldBeforeRun = false;
    DWORD seen = 0;
};

// Lives outside the picker so that the counts can still be read after the picker is deleted.
struct PickerLog {
    int made = 0;
    int deleted = 0;
    std::vector<std::vector<int>> shows;  // show command, x, y
    CActionItem* owner = nullptr;
    // The owner's queue when the picker was shown.
    std::vector<WPARAM> toldBeforeShow;
};

class CFakePicker : public ITilePicker {
public:
    CFakePicker(PickerLog& log, HWND ownerWnd) : m_log(log), m_ownerWnd(ownerWnd) { ++m_log.made; }
    ~CFakePicker() override { ++m_log.deleted; }
    BOOL ShowAt(int showCommand, int x, int y) override
    {
        m_log.shows.push_back({showCommand, x, y});
        MSG msg;
        if (::PeekMessage(&msg, m_ownerWnd, CActionItem::kNotifyMessage, CActionItem::kNotifyMessage, PM_NOREMOVE))
            m_log.toldBeforeShow.push_back(msg.wParam);
        // Neither TRUE nor FALSE, so a 7 from Start must be the picker's own result passed on.
        return 7;
    }

private:
    PickerLog& m_log;
    HWND m_ownerWnd;
};

}  // namespace

TEST_F(ActionItems, KindsHaveTheirIdsAndKindsAndRunningPostsThenRunsReturningZero)
{
    CActionItem base(&m_owner);
    CActionItemKind12 k12(&m_owner);
    CActionItemKind9 k9(&m_owner);
    CActionItemKind10 k10(&m_owner);
    CActionItemKind14 k14(&m_owner);
    CTilePickerItem picker(&m_owner);
    struct Row {
        CActionItem* item;
        DWORD id, kind;
    };
    // Ids do not follow the kinds: kind 9 has id 8, while kind 10 has id 4.
    const Row rows[] = {{&base, 0, 6}, {&picker, 1, 7}, {&k12, 3, 12}, {&k9, 8, 9}, {&k10, 4, 10}, {&k14, 7, 14}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(row.item->GetId(), row.id);
        EXPECT_EQ(row.item->GetKind(), row.kind);
        EXPECT_TRUE(row.item->CheckAvailable());
        EXPECT_EQ(row.item->NotifyAndRun(42), 0u);
        // 0x465 is WM_USER + 101. The wParam is 2 for a run, also for the picker item, whose Start
        // posts 1 instead. Emptying the queue here gives the next row a clean start.
        EXPECT_EQ(TakePosted(m_owner.GetSafeHwnd()), (std::vector<Posted>{{0x465, 2, 0}}));
    }
}

TEST_F(ActionItems, OwnerIsToldBeforeTheItemsWorkAndAnItemWithoutOwnerStillRuns)
{
    CWorkingItem item(&m_owner);
    EXPECT_EQ(item.NotifyAndRun(9), 10u);
    EXPECT_TRUE(item.toldBeforeRun);
    EXPECT_EQ(item.seen, 9u);
    EXPECT_EQ(TakePosted(m_owner.GetSafeHwnd()), (std::vector<Posted>{{0x465, 2, 0}}));

    // With no window to post to, the work is still done and its result returned.
    CWorkingItem orphan(nullptr);
    EXPECT_EQ(orphan.NotifyAndRun(1), 2u);
    EXPECT_FALSE(orphan.toldBeforeRun);
}

TEST_F(ActionItems, TilePickerIsMadeOnceToldBeforeShownAndDeletedWithTheItem)
{
    PickerLog log;
    HWND ownerWnd = m_owner.GetSafeHwnd();
    SetTilePickerFactory([&log, ownerWnd](CActionItem* owner) {
        log.owner = owner;
        return std::make_unique<CFakePicker>(log, ownerWnd);
    });
    {
        // The inner block ends the item's life before the final check. The item owns its picker,
        // so the deletion count goes from 0 to 1 at the closing brace.
        CTilePickerItem item(&m_owner);
        EXPECT_EQ(item.Start(120, 40), 7);
        EXPECT_EQ(item.Start(300, 50), 7);
        EXPECT_EQ(log.made, 1);
        EXPECT_EQ(log.owner, &item);
        // Show command 5 is SW_SHOW; the coordinates reach the picker unchanged, also when it is
        // used again.
        EXPECT_EQ(log.shows, (std::vector<std::vector<int>>{{5, 120, 40}, {5, 300, 50}}));
        EXPECT_EQ(log.toldBeforeShow, (std::vector<WPARAM>{1, 1}));
        EXPECT_EQ(TakePosted(ownerWnd), (std::vector<Posted>{{0x465, 1, 0}, {0x465, 1, 0}}));
        EXPECT_EQ(log.deleted, 0);
    }
    EXPECT_EQ(log.deleted, 1);
}

TEST_F(ActionItems, TilePickerThatCannotBeMadeShowsNothingAndIsTriedAgain)
{
    int attempts = 0;
    SetTilePickerFactory([&attempts](CActionItem*) {
        ++attempts;
        return std::unique_ptr<ITilePicker>();
    });
    CTilePickerItem item(&m_owner);
    // An empty result from the factory is not remembered: the second Start asks again, hence two
    // attempts. The owner is told nothing, since no picker opens.
    EXPECT_EQ(item.Start(1, 2), 0);
    EXPECT_EQ(item.Start(1, 2), 0);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(item.GetPicker(), nullptr);
    EXPECT_TRUE(TakePosted(m_owner.GetSafeHwnd()).empty());
}

namespace {

LRESULT PickerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint also marks the window as painted; without it the paint message would keep
        // coming back.
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r{};
        GetClientRect(hwnd, &r);
        HBRUSH face = CreateSolidBrush(RGB(0x20, 0x60, 0x40));
        FillRect(dc, &r, face);
        DeleteObject(face);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
        DrawText(dc, "选牌", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A picker that is a real popup: centred on x with its top at y, as the game's picker places itself.
class CPopupPicker : public ITilePicker {
public:
    CPopupPicker()
    {
        WNDCLASS wc{};
        wc.lpfnWndProc = PickerProc;
        wc.lpszClassName = "TilePickerStandIn";
        RegisterClass(&wc);
        m_hwnd = CreateWindowEx(0, "TilePickerStandIn", "", WS_POPUP, 0, 0, 90, 36, nullptr, nullptr, nullptr, nullptr);
    }
    ~CPopupPicker() override { DestroyWindow(m_hwnd); }
    BOOL ShowAt(int showCommand, int x, int y) override
    {
        // 45 is half the width of 90, so x = 120 puts the left edge at 75.
        MoveWindow(m_hwnd, x - 45, y, 90, 36, FALSE);
        // ShowWindow returns whether the window was visible before, so the first show gives 0
        // although it succeeds. The test therefore asks IsWindowVisible and ignores the result of
        // Start.
        return ShowWindow(m_hwnd, showCommand);
    }
    HWND m_hwnd;
};

}  // namespace

TEST_F(ActionItems, TilePickerOpensWhereAskedPicture)
{
    HWND picker = nullptr;
    SetTilePickerFactory([&picker](CActionItem*) {
        auto made = std::make_unique<CPopupPicker>();
        // The handle is noted before the picker passes to the item, which destroys the window
        // along with it.
        picker = made->m_hwnd;
        return made;
    });
    m_owner.MoveWindow(0, 0, 240, 140);
    m_owner.ShowWindow(SW_SHOW);
    CTilePickerItem item(&m_owner);
    item.Start(120, 70);
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(IsWindowVisible(picker));
    RECT r{};
    GetWindowRect(picker, &r);
    EXPECT_EQ(r.left, 75);
    EXPECT_EQ(r.top, 70);
    // Paints both windows at once instead of waiting for a message loop, so that a saved picture
    // shows their content.
    UpdateWindow(picker);
    UpdateWindow(m_owner.GetSafeHwnd());
    // The picture is an extra: with no folder given the checks are the same.
    if (const std::string folder = KeptPictureFolder(); !folder.empty())
        SaveScreenPng((folder + "/tile-picker-item.png").c_str());
    EXPECT_EQ(TakePosted(m_owner.GetSafeHwnd()), (std::vector<Posted>{{0x465, 1, 0}}));
}
