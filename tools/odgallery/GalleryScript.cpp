// The gallery's scripted walk through every tab.

#include "tools/odgallery/GalleryScript.h"

#include "host/afx/WinThread.h"
#include "host/kernel/clock.h"
#include "host/user/input.h"
#include "host/user/screen.h"
#include "odctrl/controls/ODComboBox.h"
#include "odctrl/controls/ODTabCtrl.h"
#include "odctrl/dialogs/ODMsgDlg.h"
#include "odctrl/dialogs/ODWaitDlg.h"
#include "odctrl/popups/ODMenuWnd.h"
#include "odctrl/popups/ODProgressCtrl.h"
#include "odctrl/popups/ODTooltip.h"

#include <cstdio>

namespace {

const char* const kSlugs[] = {"buttons", "scroll", "lists", "listctrl", "tabs", "popups", "movingtext", "dialogs", "more"};
constexpr int kSlugCount = int(sizeof(kSlugs) / sizeof(kSlugs[0]));

// Where the message box's picture goes while it is up (empty: none).
std::string g_boxShot;

POINT OnScreen(CWnd* wnd, int x, int y)
{
    POINT pt{x, y};
    ::ClientToScreen(wnd->GetSafeHwnd(), &pt);
    return pt;
}

void MoveTo(POINT pt)
{
    InputMouseMove(pt.x, pt.y);
    PumpMessages();
}

void Click(POINT pt)
{
    MoveTo(pt);
    InputMouseButton(VK_LBUTTON, TRUE);
    PumpMessages();
    InputMouseButton(VK_LBUTTON, FALSE);
    PumpMessages();
}

void Key(UINT vk)
{
    InputKey(vk, TRUE);
    InputKey(vk, FALSE);
    PumpMessages();
}

void WalkButtons(CGalleryPage* page)
{
    if (CWnd* check = page->Find("check2"))
        Click(OnScreen(check, 6, 8));
    if (CWnd* radio = page->Find("radio2"))
        Click(OnScreen(radio, 6, 8));
    // Resting on the push button shows its hover picture and, after a while, its tip.
    if (CWnd* ok = page->Find("ok")) {
        MoveTo(OnScreen(ok, 20, 12));
        PumpFor(700);
    }
}

void WalkScrolling(CGalleryPage* page)
{
    if (CWnd* bar = page->Find("vbar")) {
        RECT r{};
        bar->GetClientRect(&r);
        for (int i = 0; i < 3; ++i)
            Click(OnScreen(bar, r.right / 2, r.bottom - 4));
    }
    if (CWnd* bar = page->Find("hbar"))
        Click(OnScreen(bar, 4, 8));
    if (CWnd* spin = page->Find("spin"))
        Click(OnScreen(spin, 9, 4));
    MoveTo(POINT{2, 2});
}

void WalkLists(CGalleryPage* page)
{
    if (CWnd* list = page->Find("listbox")) {
        Click(OnScreen(list, 40, 60));
        Key(VK_DOWN);
    }
    if (CWnd* dropdown = page->Find("dropdown")) {
        Click(OnScreen(dropdown, 150, 10));
        Key(VK_END);
        InputText(" 牌");
        PumpMessages();
    }
    // The drop-list opened by a click on its face, the pointer then over its rows: the picture
    // shows the row under the pointer highlighted; Escape later gives back the choice.
    if (auto* combo = dynamic_cast<CODComboBox*>(page->Find("combo"))) {
        Click(OnScreen(combo, 40, 10));
        if (CWnd* drop = combo->GetListWnd(); drop->IsWindowVisible())
            for (int y = 10; y <= 46; y += 12)
                MoveTo(OnScreen(drop, 60, y));
    }
}

void WalkListControl(CGalleryPage* page)
{
    if (CWnd* list = page->Find("listctrl")) {
        Click(OnScreen(list, 60, 70));
        Key(VK_DOWN);
        Click(OnScreen(list, 160, 10));  // the score column's title sorts
    }
}

// A click on the third tab, a click on the right flip arrow (the tab control keeps the focus),
// then Right twice: the row scrolls so that the chosen tab shows.
void WalkTabs(CGalleryPage* page)
{
    if (auto* tabs = dynamic_cast<CODTabCtrl*>(page->Find("tabs"))) {
        RECT r{};
        tabs->GetItemRect(2, &r);
        Click(OnScreen(tabs, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
        if (CWnd* arrow = tabs->ArrowsReplaced() ? tabs->FlipArrows().GetButton(1) : nullptr) {
            RECT a{};
            arrow->GetClientRect(&a);
            Click(OnScreen(arrow, a.right / 2, a.bottom / 2));
        }
        Key(VK_RIGHT);
        Key(VK_RIGHT);
        MoveTo(POINT{2, 2});
    }
}

// A popup menu with a sub-menu opened by resting on its row, and a tip over the progress bar.
void WalkPopups(CGalleryPage* page)
{
    if (auto* bar = dynamic_cast<CODProgressCtrl*>(page->Find("progress")))
        for (int pos = 35; pos <= 60; pos += 5)
            bar->SetPos(pos);
    if (auto* tip = dynamic_cast<CODTooltip*>(page->Find("tip")))
        tip->ShowTip(POINT{300, 230}, "<b>提示</b> 进度 <ct=0x2060C0>60%</ct><br>还有一盘<br><hr=100%><br>东风局 第二盘 庄家：东", nullptr);
    auto* menu = dynamic_cast<CODMenuWnd*>(page->Find("menu"));
    CWnd* button = page->Find("menubutton");
    if (!menu || !button || !menu->Create(page, 1, FALSE))
        return;
    menu->AddItem("开始游戏", 701, "开一局新的", FALSE, 0);
    menu->AddItem("换桌", 702, "", FALSE, 0);
    menu->AddItem("", 0, "", FALSE, 0);
    menu->AddItem("更多", 703, "", FALSE, 0);
    menu->AddItem("退出", 704, "", FALSE, 0);
    menu->CheckItem(1, TRUE, 0);
    auto* sub = new CODMenuWnd(TRUE);  // the parent menu deletes it
    if (sub->Create(menu, 1, FALSE)) {
        sub->AddItem("牌局记录", 711, "", FALSE, 0);
        sub->AddItem("积分排行", 712, "", FALSE, 0);
        menu->SetSubMenu(3, sub, 0);
    } else {
        delete sub;
    }
    RECT r{};
    button->GetWindowRect(&r);
    menu->Popup(0, r.left, r.bottom, page);
    PumpMessages();
    RECT row = menu->GetRowRect(3, 0);
    RECT window{};
    menu->GetWindowRect(&window);
    MoveTo(POINT{window.left + (row.left + row.right) / 2, window.top + (row.top + row.bottom) / 2});
    PumpFor(700);
}

void WalkMovingText(CGalleryPage* page)
{
    PumpFor(800);
    if (CWnd* marquee = page->Find("marquee"))
        MoveTo(OnScreen(marquee, 210, 10));
    PumpFor(200);
}

void SaveBoxShot(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    if (!g_boxShot.empty() && !SaveScreenPng(g_boxShot.c_str()))
        std::fprintf(stderr, "odgallery: %s could not be written\n", g_boxShot.c_str());
    g_boxShot.clear();
}

// Typing into the edits, the wait dialog over the page, then a message box that counts down and
// closes itself (its picture is taken while it is up).
void WalkDialogs(CGalleryPage* page, const std::string& boxShot)
{
    if (CWnd* edit = page->Find("edit")) {
        Click(OnScreen(edit, 150, 12));
        InputText(" 东");
        PumpMessages();
    }
    if (CWnd* readOnly = page->Find("readonly")) {
        Click(OnScreen(readOnly, 40, 12));
        InputText("x");
        PumpMessages();
    }
    if (CWnd* link = page->Find("link"))
        MoveTo(OnScreen(link, 80, 10));
    PumpFor(300);
    if (!boxShot.empty()) {
        g_boxShot = boxShot;
        ::SetTimer(nullptr, 0, 700, SaveBoxShot);
        CODMsgDlg::Run("确定要离开牌桌吗？\n本局将由电脑托管。", "温馨提示", MB_YESNO | MB_ICONQUESTION, 2, FALSE, page);
        PumpMessages();
    }
    if (auto* wait = dynamic_cast<CODWaitDlg*>(page->Find("wait")); wait && wait->Create(page, TRUE, "取消"))
        PumpFor(300);
}

void ClosePopups(CGalleryPage* page)
{
    if (auto* combo = dynamic_cast<CODComboBox*>(page->Find("combo")); combo && combo->GetDroppedState())
        Key(VK_ESCAPE);
    if (auto* tip = dynamic_cast<CODTooltip*>(page->Find("tip")))
        tip->HideTooltip();
    if (auto* menu = dynamic_cast<CODMenuWnd*>(page->Find("menu")); menu && menu->GetSafeHwnd())
        Key(VK_ESCAPE);
    if (CWnd* wait = page->Find("wait"); wait && wait->GetSafeHwnd())
        wait->DestroyWindow();
    MoveTo(POINT{2, 2});
}

}  // namespace

void PumpMessages()
{
    MSG msg;
    for (int i = 0; i < 5000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        DeliverMessage(msg);
}

// As the framework's loop does: the windows under the message see it first (tips follow the
// mouse there), then it is dispatched.
void DeliverMessage(MSG& msg)
{
    if (AfxPreTranslateMessage(&msg))
        return;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
}

void PumpFor(unsigned milliseconds)
{
    const ULONGLONG end = ::GetTickCount64() + milliseconds;
    while (::GetTickCount64() < end) {
        PumpMessages();
        ::Sleep(10);
    }
    PumpMessages();
}

int RunGalleryWalk(CGalleryFrame* frame, const std::string& prefix)
{
    using Walk = void (*)(CGalleryPage*);
    const Walk walks[] = {WalkButtons, WalkScrolling, WalkLists, WalkListControl, WalkTabs, WalkPopups, WalkMovingText};
    const int walkCount = int(sizeof(walks) / sizeof(walks[0]));
    int failures = 0;
    for (int i = 0; i < frame->PageCount(); ++i) {
        RECT tab{};
        frame->Tabs().GetItemRect(i, &tab);
        Click(OnScreen(&frame->Tabs(), (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2));
        if (frame->CurrentPage() != i)
            frame->ShowPage(i);
        PumpMessages();
        CGalleryPage* page = frame->Page(i);
        const std::string slug = kSlugs[i < kSlugCount - 1 ? i : kSlugCount - 1];
        if (i < walkCount)
            walks[i](page);
        else if (slug == "dialogs")
            WalkDialogs(page, prefix.empty() ? std::string() : prefix + "-msgbox.png");
        PumpMessages();
        if (!prefix.empty()) {
            const std::string path = prefix + "-" + slug + ".png";
            if (!SaveScreenPng(path.c_str())) {
                std::fprintf(stderr, "odgallery: %s could not be written\n", path.c_str());
                ++failures;
            }
        }
        ClosePopups(page);
    }
    return failures;
}
