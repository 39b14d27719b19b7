// The popup-menu window with 100 and 1 000 rows (a separator in every ten) and the tab control
// with 100 and 1 000 tabs: filling, painting, the pointer over a row at each end and a click
// there, a key at each end, and for the tabs deleting every tenth tab and finding a tab's
// rectangle. Each operation's cost at 1 000 stays within 10 times its cost at 100.

#include "odctrl/controls/ODTabCtrl.h"
#include "odctrl/popups/ODMenuWnd.h"

#include "host/afx/WinApp.h"
#include "host/user/commctrl.h"
#include "host/user/vkeys.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A page-sized picture to paint into: the rows outside it are clipped away, not skipped.
class CPage {
public:
    CPage() : m_dc(::CreateCompatibleDC(nullptr)), m_bitmap(::CreateCompatibleBitmap(m_dc, 400, 400))
    {
        m_old = ::SelectObject(m_dc, m_bitmap);
    }
    ~CPage()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }
    CPage(const CPage&) = delete;
    CPage& operator=(const CPage&) = delete;
    CDC* Dc() { return CDC::FromHandle(m_dc); }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old = nullptr;
};

struct CLongMenu {
    CWnd owner;
    CODMenuWnd menu;

    explicit CLongMenu(int rows)
    {
        owner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr);
        menu.Create(&owner, 1, FALSE);
        Fill(rows);
        menu.Popup(0, 10, 10, &owner);
    }
    ~CLongMenu()
    {
        if (menu.GetSafeHwnd() != nullptr)
            menu.DestroyWindow();
        owner.DestroyWindow();
    }
    void Fill(int rows)
    {
        for (int i = 0; i < rows; ++i)
            menu.AddItem(i % 10 == 9 ? "" : ("command " + std::to_string(i)).c_str(), UINT(100 + i), "", FALSE, 0);
    }
    LPARAM RowCentre(int row) const
    {
        const RECT r = menu.GetRowRect(row, 0);
        return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
};

void BM_MenuFillAndLayOut(benchmark::State& state)
{
    const int rows = int(state.range(0));
    CWnd owner;
    owner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr);
    for (auto _ : state) {
        CODMenuWnd menu;
        menu.Create(&owner, 1, FALSE);
        for (int i = 0; i < rows; ++i)
            menu.AddItem(i % 10 == 9 ? "" : ("command " + std::to_string(i)).c_str(), UINT(100 + i), "", FALSE, 0);
        menu.RecalcLayout();
        state.PauseTiming();
        menu.DestroyWindow();
        state.ResumeTiming();
    }
    owner.DestroyWindow();
}

void BM_MenuPaint(benchmark::State& state)
{
    CLongMenu m(int(state.range(0)));
    CPage page;
    RECT client{};
    m.menu.GetClientRect(&client);
    for (auto _ : state)
        m.menu.PaintMenu(page.Dc(), client);
}

// The pointer over the first row, then over the last, each hover repainting its row.
void BM_MenuHoverAtEachEnd(benchmark::State& state)
{
    const int rows = int(state.range(0));
    CLongMenu m(rows);
    const LPARAM first = m.RowCentre(0), last = m.RowCentre(rows - 2);
    for (auto _ : state) {
        m.menu.SendMessage(WM_MOUSEMOVE, 0, first);
        m.menu.SendMessage(WM_MOUSEMOVE, 0, last);
    }
}

// A click on the separators at each end: the row is looked up, and nothing runs.
void BM_MenuClickAtEachEnd(benchmark::State& state)
{
    const int rows = int(state.range(0));
    CLongMenu m(rows);
    const LPARAM first = m.RowCentre(9), last = m.RowCentre(rows - 1);
    for (auto _ : state) {
        m.menu.SendMessage(WM_LBUTTONUP, 0, first);
        m.menu.SendMessage(WM_LBUTTONUP, 0, last);
    }
}

// Up from the first row wraps to the last, Down from there back to the first.
void BM_MenuKeyAtEachEnd(benchmark::State& state)
{
    CLongMenu m(int(state.range(0)));
    m.menu.SendMessage(WM_KEYDOWN, VK_HOME, 0);
    for (auto _ : state) {
        m.menu.SendMessage(WM_KEYDOWN, VK_UP, 0);
        m.menu.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    }
}

// ---- Tabs ------------------------------------------------------------------------------------

struct CManyTabs {
    CWnd parent;
    CODTabCtrl tabs{1};

    explicit CManyTabs(int count)
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 420, 200, nullptr, nullptr);
        HWND hwnd = ::CreateWindowEx(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 150,
                                     parent.GetSafeHwnd(), HMENU(INT_PTR(9)), nullptr, nullptr);
        tabs.SubclassWindow(hwnd);
        Fill(count);
    }
    ~CManyTabs() { parent.DestroyWindow(); }
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i)
            tabs.InsertItem(i, ("page " + std::to_string(i)).c_str());
    }
    LPARAM TabCentre(int tab)
    {
        RECT r{};
        tabs.GetItemRect(tab, &r);
        return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
};

void BM_TabsFill(benchmark::State& state)
{
    const int count = int(state.range(0));
    CManyTabs t(0);
    for (auto _ : state) {
        state.PauseTiming();
        t.tabs.DeleteAllItems();
        state.ResumeTiming();
        t.Fill(count);
    }
}

void BM_TabsDeleteEveryTenth(benchmark::State& state)
{
    const int count = int(state.range(0));
    CManyTabs t(0);
    for (auto _ : state) {
        state.PauseTiming();
        t.tabs.DeleteAllItems();
        t.Fill(count);
        state.ResumeTiming();
        for (int i = (count - 1) / 10 * 10; i >= 0; i -= 10)
            t.tabs.DeleteItem(i);
    }
}

void BM_TabsPaint(benchmark::State& state)
{
    CManyTabs t(int(state.range(0)));
    CPage page;
    for (auto _ : state)
        t.tabs.PaintTo(page.Dc());
}

void BM_TabsRectOfTheLast(benchmark::State& state)
{
    const int count = int(state.range(0));
    CManyTabs t(count);
    for (auto _ : state) {
        RECT r{};
        t.tabs.GetItemRect(count - 1, &r);
        benchmark::DoNotOptimize(r);
    }
}

// A click on the first tab shown and on the last one that shows.
void BM_TabsClickAtEachEnd(benchmark::State& state)
{
    CManyTabs t(int(state.range(0)));
    const LPARAM first = t.TabCentre(0);
    const LPARAM last = MAKELPARAM(300, HIWORD(first));
    for (auto _ : state) {
        t.tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, first);
        t.tabs.SendMessage(WM_LBUTTONUP, 0, first);
        t.tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, last);
        t.tabs.SendMessage(WM_LBUTTONUP, 0, last);
    }
}

// Left on the first tab and Right on the last: the selection stays at its end.
void BM_TabsKeyAtEachEnd(benchmark::State& state)
{
    const int count = int(state.range(0));
    CManyTabs t(count);
    for (auto _ : state) {
        t.tabs.SetCurSel(0);
        t.tabs.SendMessage(WM_KEYDOWN, VK_LEFT, 0);
        t.tabs.SetCurSel(count - 1);
        t.tabs.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    }
}

}  // namespace

BENCHMARK(BM_MenuFillAndLayOut)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuPaint)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuHoverAtEachEnd)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuClickAtEachEnd)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuKeyAtEachEnd)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TabsFill)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TabsDeleteEveryTenth)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TabsPaint)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TabsRectOfTheLast)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TabsClickAtEachEnd)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TabsKeyAtEachEnd)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
// main() is in ListBench.cpp: the files form one benchmark program.
