// One page per family of controls, filled with the library's controls in their default skin.

#include "tools/odgallery/GalleryFrame.h"
#include "tools/odgallery/GalleryPanels.h"

#include "host/afx/Dialog.h"
#include "host/user/commctrl.h"
#include "odctrl/controls/ODButton.h"
#include "odctrl/controls/ODComboBox.h"
#include "odctrl/controls/ODEdit.h"
#include "odctrl/controls/ODListBox.h"
#include "odctrl/controls/ODListCtrl.h"
#include "odctrl/controls/ODScrollBarCtrl.h"
#include "odctrl/controls/ODSpinButtonCtrl.h"
#include "odctrl/controls/ODTabCtrl.h"
#include "odctrl/dialogs/ODStatic.h"
#include "odctrl/dialogs/ODWaitDlg.h"
#include "odctrl/popups/ODMenuWnd.h"
#include "odctrl/popups/ODProgressCtrl.h"
#include "odctrl/popups/ODTooltip.h"
#include "tests/host/user/TemplateBuilder.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Fills the gallery with sample controls. BuildGalleryPages walks a table of families and, for
// each, adds a page, shows it and runs the family's build function on it. The build functions
// place controls at fixed pixel positions, either by calling Create on a control object or by
// making a plain window and subclassing it. Controls that succeed go to the page's Keep, which
// takes ownership and records the name they can be found by; one that fails is left out. kSeats is
// the shared sample text, and several loops count on its fourteen entries.
const char* const kSeats[] = {"东风 East", "南风 South", "西风 West", "北风 North", "红中 Red dragon", "发财 Green dragon",
                              "白板 White dragon", "一万 One of characters", "九筒 Nine of dots", "五条 Five of bamboo",
                              "梅 Plum", "兰 Orchid", "竹 Bamboo", "菊 Chrysanthemum"};

// Makes a system button and lets a library button take over its window. The result is a borrowed
// pointer, since the page owns the object, and it is null when either step fails, so callers test
// it before setting anything more.
CODButton* Button(CGalleryPage* page, const char* name, const char* text, DWORD style, const RECT& r, UINT id)
{
    HWND hwnd = page->MakeChild("Button", text, style, r, id);
    auto button = std::make_unique<CODButton>();
    if (!hwnd || !button->SubclassWindow(hwnd))
        return nullptr;
    return page->Keep(std::move(button), name);
}

void BuildButtons(CGalleryPage* page)
{
    page->Label("按钮：普通、禁用、复选、单选、链接", RECT{16, 12, 400, 28});
    if (CODButton* ok = Button(page, "ok", "确定", BS_PUSHBUTTON, RECT{16, 40, 104, 66}, 101))
        ok->SetTipText("<b>确定</b><br>开始新的一局", TRUE);
    Button(page, "cancel", "取消", BS_PUSHBUTTON, RECT{116, 40, 204, 66}, 102);
    if (CWnd* disabled = Button(page, "disabled", "禁用", BS_PUSHBUTTON, RECT{216, 40, 304, 66}, 103))
        disabled->EnableWindow(FALSE);
    if (CODButton* remember = Button(page, "check", "记住密码", BS_AUTOCHECKBOX, RECT{16, 84, 140, 102}, 104))
        remember->SetCheckState(1, FALSE);
    Button(page, "check2", "自动托管", BS_AUTOCHECKBOX, RECT{16, 108, 140, 126}, 105);
    // WS_GROUP starts a radio group. The next radio button leaves it out and so falls into the
    // same group, which is what lets choosing one clear the other.
    if (CODButton* a = Button(page, "radio1", "四人场", BS_AUTORADIOBUTTON | WS_GROUP, RECT{180, 84, 300, 102}, 106))
        a->SetCheckState(1, FALSE);
    Button(page, "radio2", "二人场", BS_AUTORADIOBUTTON, RECT{180, 108, 300, 126}, 107);
    if (CODButton* link = Button(page, "link", "游戏帮助", BS_PUSHBUTTON, RECT{16, 144, 140, 166}, 108))
        link->SetLink("https://example.org/help");
}

void BuildScrolling(CGalleryPage* page)
{
    page->Label("滚动条与微调按钮", RECT{16, 12, 400, 28});
    auto vertical = std::make_unique<CODScrollBarCtrl>();
    auto horizontal = std::make_unique<CODScrollBarCtrl>();
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    // SIF_ALL makes the range, page and position below count in one call. The range includes both
    // ends, so with a page of 20 the furthest position is 99 - 20 + 1 = 80; the positions 30 and
    // 60 used here both fit.
    info.fMask = SIF_ALL;
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 20;
    info.nPos = 30;
    if (vertical->Create(WS_CHILD | WS_VISIBLE | SBS_VERT, RECT{16, 40, 33, 240}, page, 201)) {
        vertical->SetScrollInfo(&info, TRUE);
        // Keep comes last because std::move leaves the local pointer empty; settings made through
        // it must be finished by then.
        page->Keep(std::move(vertical), "vbar");
    }
    // The same structure serves the second bar, with only the position changed.
    info.nPos = 60;
    if (horizontal->Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, RECT{60, 40, 360, 57}, page, 202)) {
        horizontal->SetScrollInfo(&info, TRUE);
        page->Keep(std::move(horizontal), "hbar");
    }
    // The three arrays run in parallel: entry 0 is the vertical spin button with id 203, entry 1
    // the horizontal one with id 204.
    const DWORD styles[2] = {0, UDS_HORZ};
    const RECT places[2] = {{60, 90, 78, 130}, {100, 100, 140, 118}};
    const char* const names[2] = {"spin", "hspin"};
    for (int i = 0; i < 2; ++i) {
        HWND hwnd = page->MakeChild(UPDOWN_CLASSA, "", styles[i], places[i], UINT(203 + i));
        auto spin = std::make_unique<CODSpinButtonCtrl>();
        // Skips just this spin button; the other one is still tried.
        if (!hwnd || !spin->SubclassWindow(hwnd))
            continue;
        spin->SetRange32(0, 10);
        spin->SetPos32(5);
        page->Keep(std::move(spin), names[i]);
    }
}

// A soft picture for the list box's background: bamboo-green diagonal bands on rice paper.
HBITMAP BackgroundPicture(int width, int height)
{
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // The bitmap is made to match the screen DC. A new memory DC holds a monochrome bitmap, so
    // matching that one would lose the colours.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    ::ReleaseDC(nullptr, screen);
    // The previous bitmap is remembered so it can be selected back before the DC is deleted. The
    // finished bitmap is then free of any DC when it is returned.
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // x + y is constant along a diagonal, so each run of 12 values forms one slanted band:
            // sums 0 to 11 give 0 (paper), 12 to 23 give 1 (green), and so on in turn.
            const int band = ((x + y) / 12) % 2;
            // Darkens the green bands towards the bottom. With a height of 200 the fade is 0 in
            // the first row and 39 in the last, taking the green from (232, 240, 214) to (193,
            // 221, 175). The paper bands do not fade.
            const int fade = 40 * y / std::max(height, 1);
            ::SetPixelV(dc, x, y, band ? RGB(232 - fade, 240 - fade / 2, 214 - fade) : RGB(246, 242, 228));
        }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return bitmap;
}

void BuildLists(CGalleryPage* page)
{
    page->Label("列表框（背景图）与组合框（下拉列表、可编辑）", RECT{16, 12, 460, 28});
    auto list = std::make_unique<CODListBox>();
    if (list->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER, RECT{16, 40, 216, 240}, page, 301)) {
        for (int i = 0; i < 14; ++i)
            list->AddString(kSeats[i], DWORD(i));
        // No fill of its own: the rows stand on the window's background picture.
        list->SetBkColor(COLORREF(0xFFFFFFFF), FALSE);
        // The picture's 200 by 200 pixels equal the outer size of the list box, 16 to 216 across
        // and 40 to 240 down.
        list->SetBackgroundBitmap(TRUE, BackgroundPicture(200, 200), 2, TRUE);
        list->SetCurSel(2);
        page->Keep(std::move(list), "listbox");
    }
    // Eight rows to a page and the choice on the second: the drop-down opens on it.
    auto combo = std::make_unique<CODComboBox>();
    if (combo->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | CBS_DROPDOWNLIST, RECT{240, 120, 420, 144}, page, 302)) {
        for (int i = 0; i < 14; ++i)
            combo->AddString(kSeats[i]);
        // Eight rows of 12 pixels plus 2 make 98. Index 10, chosen next, lies past the first eight
        // rows (0 to 7) and so falls on the second page.
        combo->SetDroppedHeight(8 * 12 + 2);
        combo->SetCurSel(10);
        page->Keep(std::move(combo), "combo");
    }
    auto editable = std::make_unique<CODComboBox>();
    if (editable->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | CBS_DROPDOWN, RECT{240, 40, 420, 64}, page, 303)) {
        // Takes the last six texts only, so indexes in this box are shifted by eight: selecting 2
        // below picks kSeats[10], the plum.
        for (int i = 8; i < 14; ++i)
            editable->AddString(kSeats[i]);
        editable->SetCurSel(2);
        page->Keep(std::move(editable), "dropdown");
    }
}

// The list's table colours: entry 0 the alternate rows, 1 the leaders' rows, 2 a losing score.
void ColourListRows(CODListCtrl* list, int rows)
{
    list->InsertTableColor(0, RGB(238, 243, 250));
    list->InsertTableColor(1, RGB(252, 236, 180));
    list->InsertTableColor(2, RGB(200, 30, 30));
    for (int i = 0; i < rows; ++i) {
        // Scores fall by 170 a row: row 5 has 150 and row 6 has -20, so from row 6 on they are
        // negative and the mask gains ODLCIF_VALUED.
        const int score = 1000 - i * 170;
        ODLCItem item;
        item.iItem = i;
        item.iSubItem = 1;
        item.mask = ODLCIF_TEXT | ODLCIF_ROWVALUE | (score < 0 ? ODLCIF_VALUED : 0);
        // The item only points at this string, so it has to live until SetItem has been called.
        const std::string text = std::to_string(score);
        item.pszText = const_cast<char*>(text.c_str());
        // The first two rows refer to colour entry 1. The others get -1, which is none of the
        // entries inserted above.
        item.nRowValue = i < 2 ? 1 : -1;
        // Filled in for every row, but the mask announces it only for negative scores.
        item.nValueD = 2;
        list->SetItem(&item);
    }
}

// A list made by a dialog template (class "ODListCtrl", the list style in the low word of the
// style) and taken over by a list object: it finds its header, the dialog's font and the skin.
void BuildTemplateList(CGalleryPage* page, const RECT& r)
{
    CTemplateBuilder form(WS_CHILD | WS_VISIBLE | DS_CONTROL | DS_SETFONT, 0, 0, 100, 60, "", false, 9, "SimSun");
    form.Item("ODListCtrl", "", 1, WS_CHILD | WS_VISIBLE | WS_BORDER | ODLCS_HGRID | ODLCS_VGRID, 0, 0, 100, 60);
    const std::vector<BYTE> bytes = form.Bytes();
    auto list = std::make_unique<CODListCtrl>();  // its class is known before the template names it
    auto dialog = std::make_unique<CDialog>();
    if (!dialog->CreateIndirect(bytes.data(), bytes.size(), page))
        return;
    // The template's 100 by 60 is in dialog units, so the dialog is now given its place on the
    // page in pixels.
    dialog->SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // The 1 is the id given to the list in the template above; the two must stay equal.
    if (!list->SubclassDlgItem(1, dialog.get()))
        return;
    // Positions are now relative to the dialog, so the list starts at 0, 0 and fills it.
    list->MoveWindow(0, 0, r.right - r.left, r.bottom - r.top, TRUE);
    list->InsertColumn(0, "模板列表 From a template", 200);
    list->InsertColumn(1, "座位 Seat", 90);
    for (int i = 0; i < 4; ++i) {
        list->InsertItem(kSeats[i]);
        // Shows the following seat beside each one. The remainder wraps the last row round: row 3,
        // North, gets entry 0, East.
        list->SetItemText(i, 1, kSeats[(i + 1) % 4]);
    }
    // Both objects are kept, because the dialog's window is the parent of the list's window.
    page->Keep(std::move(dialog), "templateform");
    page->Keep(std::move(list), "templatelist");
}

void BuildListControl(CGalleryPage* page)
{
    page->Label("列表控件：行与格的颜色、行高不同的行、模板建立的列表", RECT{16, 8, 496, 24});
    auto list = std::make_unique<CODListCtrl>();
    if (list->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{12, 28, 300, 196}, page, 401,
                     ODLCS_ALTROWS | ODLCS_OWNTEXTCOLOR | ODLCS_SHOWSELALWAYS)) {
        list->InsertColumn(0, "玩家 Player", 130);
        list->InsertColumn(1, "积分 Score", 70, HDF_RIGHT);
        list->InsertColumn(2, "番数 Fans", 60, HDF_RIGHT);
        for (int i = 0; i < 12; ++i) {
            list->InsertItem(kSeats[i]);
            // The row number i is used right after InsertItem, which counts on rows being added at
            // the end. The values run from 1 to 7 and start again at row 7. Column 1 stays empty
            // until the scores are written.
            list->SetItemText(i, 2, std::to_string(i % 7 + 1).c_str());
        }
        // Comes after the loop because it addresses the twelve rows by index, and after the
        // columns because it writes into column 1.
        ColourListRows(list.get(), 12);
        list->SetKeepFocusVisible(TRUE);  // a sort by a title click keeps the chosen row in view
        page->Keep(std::move(list), "listctrl");
    }
    // Rows of several heights, scrolled to the bottom: the last row shows whole.
    auto tall = std::make_unique<CODListCtrl>();
    if (tall->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{310, 28, 494, 196}, page, 402, ODLCS_HGRID)) {
        tall->InsertColumn(0, "牌局 Hands", 160);
        for (int i = 0; i < 14; ++i) {
            const std::string text = "第" + std::to_string(i + 1) + "局 Hand " + std::to_string(i + 1);
            tall->InsertItem(text.c_str());
            ODLCItem item;
            item.iItem = i;
            item.mask = ODLCIF_EXTRAHEIGHT;
            // Extra heights repeat as 0, 9 and 18, so neighbouring rows always differ.
            item.nExtraHeight = (i % 3) * 9;
            tall->SetItem(&item);
        }
        // Scrolling waits until all rows have their heights, since these decide where the bottom
        // is. Row 13, focused next, is the last of the fourteen.
        tall->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
        tall->SetFocusCell(13, -1);
        page->Keep(std::move(tall), "tallrows");
    }
    BuildTemplateList(page, RECT{12, 206, 494, 330});
}

void BuildTabs(CGalleryPage* page)
{
    page->Label("标签页（放不下时出现左右箭头）", RECT{16, 12, 400, 28});
    // The strip is only 220 pixels wide for eight titles, in keeping with the label's words about
    // arrows when the tabs do not fit.
    HWND hwnd = page->MakeChild(WC_TABCONTROLA, "", WS_CLIPSIBLINGS, RECT{16, 40, 236, 180}, 501);
    auto tabs = std::make_unique<CODTabCtrl>();
    if (!hwnd || !tabs->SubclassWindow(hwnd))
        return;
    const char* const names[] = {"规则说明", "计分方式", "游戏设置", "房间", "好友", "牌局记录", "帮助", "关于"};
    // The count 8 must match the names array; a title added there is not shown until the loop is
    // changed too.
    for (int i = 0; i < 8; ++i)
        tabs->InsertItem(i, names[i]);
    tabs->SetCurSel(1);
    page->Keep(std::move(tabs), "tabs");
}

void BuildProgressTipMenu(CGalleryPage* page)
{
    page->Label("进度条、提示与菜单", RECT{16, 12, 400, 28});
    auto across = std::make_unique<CODProgressCtrl>();
    if (across->Create(WS_CHILD | WS_VISIBLE, RECT{16, 40, 256, 62}, page, 601)) {
        // With a range of 0 to 100 the positions of this bar and the next read as percentages, 35
        // and 70.
        across->SetRange32(0, 100);
        across->SetPos(35);
        page->Keep(std::move(across), "progress");
    }
    auto upright = std::make_unique<CODProgressCtrl>();
    if (upright->Create(WS_CHILD | WS_VISIBLE | PBS_VERTICAL, RECT{330, 80, 352, 230}, page, 602)) {
        upright->SetRange32(0, 100);
        upright->SetPos(70);
        page->Keep(std::move(upright), "vprogress");
    }
    auto tip = std::make_unique<CODTooltip>();
    if (tip->Create(page, TRUE)) {
        // A grained noise texture between rice paper and jade.
        tip->SetBkColors(RGB(255, 250, 226), RGB(222, 234, 204), RGB(150, 190, 160));
        tip->SetEffectBk(13, 48);
        page->Keep(std::move(tip), "tip");
    }
    auto preview = std::make_unique<CMenuPreview>();
    if (preview->Create(page, RECT{16, 80, 316, 230}))
        page->Keep(std::move(preview), "odmenu");
    // No Create call is made for the menu here; the object is only kept, so that it can be found
    // by name.
    page->Keep(std::make_unique<CODMenuWnd>(FALSE), "menu");
    Button(page, "menubutton", "菜单…", BS_PUSHBUTTON, RECT{380, 40, 460, 64}, 603);
}

void BuildMovingText(CGalleryPage* page)
{
    page->Label("滚动文字：左右移动的行、上下滚动的块、链接", RECT{16, 12, 460, 28});
    auto marquee = std::make_unique<CMoverPanel>();
    if (marquee->Create(page, RECT{16, 40, 436, 110}, RGB(255, 255, 240))) {
        // A reference to the text mover inside the panel. Moving the unique pointer into Keep
        // later does not move the panel itself, so the text goes on running in the same object.
        CODTextMover& m = marquee->Mover();
        // Three rows with separate motion: the first two carry MovingPos values of opposite sign,
        // and the third has none because it is the line that stands still.
        m.SetMarkup("<TR Pos = 0 Align = CENTER MovingPos = -1.5><TD TextColor = 200,0,0>东风局</TD>"
                    "<TD Pos = 8>第二盘</TD><TD Pos = 8 href = https://example.org/rules ToolTip = 规则>查看规则</TD></TR>"
                    "<TR Pos = 6 MovingPos = 1><TD TextColor = 0,110,0>欢迎来到牌桌</TD></TR>"
                    "<TR Pos = 6 Align = RIGHT><TD>静止的一行</TD></TR>");
        m.Run(TRUE);
        page->Keep(std::move(marquee), "marquee");
    }
    auto scroller = std::make_unique<CMoverPanel>();
    if (scroller->Create(page, RECT{16, 124, 436, 214}, RGB(245, 250, 255))) {
        CODTextMover& m = scroller->Mover();
        m.SetLineSpacing(4);
        // The doubled backslash puts a backslash and the letter n into the text, not a line feed
        // character; the mover receives those two characters.
        m.SetMarkup("公告：今晚八点比赛开始\\n报名请访问 www.example.org/match 或问客服\\n\\n祝各位好运");
        // Here one speed is set for the whole block, while the marquee above gives each moving row
        // its own in the markup.
        m.SetSpeed(-0.5f);
        m.Run(TRUE);
        page->Keep(std::move(scroller), "scroller");
    }
}

void BuildDialogs(CGalleryPage* page)
{
    page->Label("编辑框、标签、链接与对话框", RECT{16, 12, 460, 28});
    struct EditCase {
        const char* name;
        const char* text;
        DWORD style;
        BOOL readOnly;
    };
    const EditCase edits[] = {{"edit", "玩家昵称 Player", 0, FALSE},
                              {"password", "secret", ES_PASSWORD, FALSE},
                              {"readonly", "只读：不能修改", 0, TRUE}};
    int y = 40;
    for (const EditCase& e : edits) {
        auto edit = std::make_unique<CODEdit>();
        // The id follows from the position: y = 40, 72 and 104 give 801, 802 and 803. The divisor
        // must stay equal to the step of 32 at the end of the loop.
        if (edit->Create(nullptr, "", WS_BORDER | ES_AUTOHSCROLL | e.style, RECT{16, y, 236, y + 24}, page,
                         UINT(801 + (y - 40) / 32))) {
            edit->SetText(e.text);
            edit->SetReadOnly(e.readOnly);
            page->Keep(std::move(edit), e.name);
        }
        // Advances even when an edit box could not be created, so the later ones keep their places
        // and ids.
        y += 32;
    }
    auto label = std::make_unique<CODStatic>();
    if (label->Create("", WS_CHILD | WS_VISIBLE, RECT{256, 40, 476, 64}, page, 811)) {
        // MovingPos in the markup sets the motion and Run starts it. The link below has neither,
        // as its text stays in place.
        label->Text().SetMarkup("<TR Pos = 0 MovingPos = -1><TD>标签里的滚动文字：东风局第二盘</TD></TR>");
        label->Text().Run(TRUE);
        page->Keep(std::move(label), "label");
    }
    auto link = std::make_unique<CODStatic>();
    if (link->Create("", WS_CHILD | WS_VISIBLE, RECT{256, 72, 476, 96}, page, 812)) {
        link->Text().SetMarkup("<TR><TD>帮助：</TD><TD href = https://example.org/help ToolTip = 打开帮助>游戏帮助页</TD></TR>");
        page->Keep(std::move(link), "link");
    }
    Button(page, "waitbutton", "等待框…", BS_PUSHBUTTON, RECT{16, 150, 104, 176}, 813);
    Button(page, "msgbutton", "消息框…", BS_PUSHBUTTON, RECT{116, 150, 204, 176}, 814);
    // The wait dialog is only constructed and kept here, not opened.
    page->Keep(std::make_unique<CODWaitDlg>(), "wait");
}

}  // namespace

void BuildGalleryPages(CGalleryFrame* frame)
{
    struct Family {
        const char* name;
        void (*build)(CGalleryPage*);
    };
    // The order of this table is the order of the tabs.
    const Family families[] = {
        {"按钮", BuildButtons}, {"滚动条", BuildScrolling}, {"列表/组合框", BuildLists},
        {"列表控件", BuildListControl}, {"标签页", BuildTabs}, {"进度/菜单", BuildProgressTipMenu},
        {"滚动文字", BuildMovingText}, {"对话框", BuildDialogs},
    };
    for (const Family& family : families) {
        // Built while shown: transparent controls take their parent's picture when they start.
        const int index = frame->AddPage(family.name);
        // A page that could not be made is passed over and the remaining families are still built.
        if (index < 0)
            continue;
        // Each call hides the page shown before, so when the loop ends the last page that was
        // built is the one left on view.
        frame->ShowPage(index);
        family.build(frame->Page(index));
    }
}
