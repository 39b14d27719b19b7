/*
 * Sets up the list window and keeps its columns, header, fonts, colours and styles in step. Create
 * and PreSubclassWindow both end in InitControl, which makes the header, then applies font, skin
 * and layout. The model holds the column records, while each header item names its column in
 * lParam; m_arrColumnOrder caches the columns by header position and SyncColumnOrder rebuilds it
 * from the header. Width and visibility changes take the gutter off, change model and header, then
 * put it back, so stored widths stay free of it. Notices from the model and the window leave
 * through SendNotify, whose answer comes from the parent.
 */
#include "odctrl/controls/ODListCtrl.h"

#include "host/afx/MessageMap.h"
#include "host/afx/PaintDC.h"
#include "host/afx/WinApp.h"
#include "host/kernel/globalmem.h"
#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "host/ole/listview.h"
#include "odctrl/controls/ODListColumnLayout.h"
#include "odctrl/controls/ODListDragBox.h"
#include "odctrl/core/ODBroadcast.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "odctrl/core/ODWindowProps.h"
#include "platform/log/LogFile.h"
#include "uikit/images/MemImageList.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kSection[] = "ODListCtrl";
// The order must match the CLR_ enum from CLR_BACKGROUND to CLR_3DDARKSHADOW, because LoadSkin
// uses one index for both. CLR_TREELINES, the thirteenth colour, has no key and keeps the value
// StartSkin gives it.
const char* const kColorKeys[12] = {"ColorBackground", "ColorBkSelected", "ColorBkSelectedNoFocus", "ColorText",
                                    "ColorTextSelected", "ColorTextSelectedNoFocus", "ColorGrid", "Color3DFace",
                                    "Color3DLight", "Color3DShadow", "Color3DHilight", "Color3DDarkShadow"};
constexpr int kHeaderStyle = 195;  // WS-less header: HDS_BUTTONS | HDS_DRAGDROP | HDS_FULLDRAG

// One copy is shared by the lists of the process. Each list copies the colours into m_clr, so a
// change here shows only after ApplySkin or ResetColors runs on that list.
struct ListSkin {
    COLORREF colors[CODListCtrl::CLR_COUNT];
    int images[4];  // BkImageID, TopLeftImageID, TopImageID, LeftImageID
};

ListSkin StartSkin()
{
    // Zeroed so that the four image ids start at 0, which LoadSkinImages takes as no picture.
    ListSkin s{};
    // Same order as the CLR_ enum, since the loop below stores entry i as colour i.
    const int sys[12] = {COLOR_WINDOW,    COLOR_HIGHLIGHT,  COLOR_BTNFACE,   COLOR_WINDOWTEXT,
                         COLOR_HIGHLIGHTTEXT, COLOR_WINDOWTEXT, COLOR_BTNFACE, COLOR_BTNFACE,
                         COLOR_3DLIGHT,   COLOR_BTNSHADOW,  COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW};
    for (int i = 0; i < 12; ++i)
        s.colors[i] = ::GetSysColor(sys[i]);
    s.colors[CODListCtrl::CLR_TREELINES] = 0;
    return s;
}

ListSkin& Skin()  // UI thread only
{
    // Built on first use, so a skin loader or a list constructor that runs early still finds the
    // system colours filled in.
    static ListSkin skin = StartSkin();
    return skin;
}

const bool s_skinJoined = ODRegisterSkinLoader(OD_SKIN_LISTCTRL, &CODListCtrl::LoadSkin);

// The title and image of the column's record, as its format asks for them.
void AddHeaderContent(const ODLCColumn& c, HDITEMA* hd)
{
    if (c.fmt & HDF_STRING) {
        hd->mask |= HDI_TEXT;
        // The pointer is borrowed from the record, so the HDITEM must be used before the record is
        // changed or freed.
        hd->pszText = const_cast<char*>(c.text.c_str());
    }
    if (c.fmt & HDF_IMAGE) {
        hd->mask |= HDI_IMAGE;
        hd->iImage = c.image;
    }
}

}  // namespace

// ---- List header ----

BEGIN_MESSAGE_MAP(CODListHeaderCtrl, CODHeaderCtrl)
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

void CODListHeaderCtrl::OnRButtonDown(UINT flags, CPoint point)
{
    auto* list = dynamic_cast<CODListCtrl*>(GetParent());
    if (list != nullptr) {
        // HitTest gives a header item index, which stays with the item when columns are dragged;
        // the model's column is in the item's lParam. A press beside the items reports column -1.
        HDHITTESTINFO info{point, 0, -1};
        int item = HitTest(&info);
        HDITEMA hd{};
        hd.mask = HDI_LPARAM;
        int col = item >= 0 && GetItem(item, &hd) ? int(hd.lParam) : -1;
        // A nonzero answer from the parent swallows the press, so the header does no default
        // handling of it.
        if (list->NotifyCode(-2066, -2, col) != 0)
            return;
    }
    CODHeaderCtrl::DefWindowProc(WM_RBUTTONDOWN, flags, MAKELPARAM(point.x, point.y));
}

void CODListHeaderCtrl::SetItemExtents(int col, int minWidth, int maxWidth)
{
    // Here col is a header item index, as in the other uses of GetColumnInfo and SetColumnRecord,
    // not a model column. The record is read first so that its flags, value and tip survive the
    // change of limits.
    ODHDCOLUMN rec;
    if (!GetColumnInfo(col, &rec))
        return;
    rec.minWidth = minWidth;
    rec.maxWidth = maxWidth;
    SetColumnRecord(col, &rec);
}

// ---- Construction and skin ----

IMPLEMENT_DYNCREATE(CODListCtrl, CWnd)

BEGIN_MESSAGE_MAP(CODListCtrl, CWnd)
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_MESSAGE(WM_SETCURSOR, OnSetCursorMsg)
ON_MESSAGE(WM_SETTINGCHANGE, OnSettingChangeMsg)
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
ON_WM_GETDLGCODE()
ON_WM_CHAR()
ON_WM_MOUSEWHEEL()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_MESSAGE(WM_HSCROLL, OnHScrollMsg)
ON_MESSAGE(WM_VSCROLL, OnVScrollMsg)
ON_MESSAGE(WM_SETFONT, OnSetFontMsg)
ON_MESSAGE(LVM_FINDITEMA, OnFindItem)
ON_MESSAGE(LVM_GETITEMTEXTA, OnGetItemText)
ON_MESSAGE(LVM_SETITEMTEXTA, OnSetItemText)
ON_MESSAGE(WM_QUERYNEWPALETTE, OnQueryNewPalette)
ON_MESSAGE(WM_PALETTECHANGED, OnPaletteChanged)
END_MESSAGE_MAP()

CODListCtrl::CODListCtrl()
{
    (void)s_skinJoined;
    WNDCLASS wc{};
    HINSTANCE instance = ::GetModuleHandle(nullptr);
    // The class is registered once per module; later lists find it. A dialog template can name it
    // only if it exists before the dialog is created, so some list must have been constructed by
    // then.
    if (!::GetClassInfo(instance, "ODListCtrl", &wc)) {
        wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = instance;
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(5);
        wc.lpszClassName = "ODListCtrl";
        if (::RegisterClass(&wc) == 0)
            TheLog().Printf("【CODListCtrl::CODListCtrl】cannot register the window class");
    }
    for (int i = 0; i < CLR_COUNT; ++i)
        m_clr[i] = Skin().colors[i];
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof m_lfFont, &m_lfFont);
    m_lfBoldFont = m_lfFont;
    m_lfBoldFont.lfWeight = FW_BOLD;
    // Turns the model's notices into WM_NOTIFY records and hands the parent's answer back to the
    // model. The lambda holds this, so it must not be called once the list is gone.
    m_model.m_notify = [this](ODLCNotify& n) -> long {
        ODLCNMHDR nm{};
        nm.hdr.code = UINT(n.code);
        nm.node = n.node;
        nm.row = n.row;
        nm.column = n.column;
        nm.state = n.state;
        nm.data = n.data;
        nm.item = n.item;
        return long(SendNotify(&nm));
    };
}

CODListCtrl::~CODListCtrl()
{
    // Cut before anything else: DestroyWindow below runs OnDestroy, which deletes the rows, and
    // the parent should hear nothing from a list already in its destructor.
    m_model.m_notify = nullptr;
    DetachChooser(TRUE);
    if (m_hWnd != nullptr)
        DestroyWindow();
    delete m_pImageList;
    delete m_pCheckImageList;
}

void CODListCtrl::LoadSkin()
{
    ListSkin& s = Skin();
    // Fills the shared skin only. Lists that already exist keep their colours and pictures until
    // ApplySkin, which is why DefWindowProc calls the two in that order.
    for (int i = 0; i < 12; ++i)
        s.colors[i] = ODCtrlGetThemeColor(kSection, kColorKeys[i], s.colors[i]);
    const char* imageKeys[4] = {"BkImageID", "TopLeftImageID", "TopImageID", "LeftImageID"};
    for (int i = 0; i < 4; ++i)
        s.images[i] = ODCtrlGetThemeInt(kSection, imageKeys[i], s.images[i]);
}

void CODListCtrl::ResetClassSkin()
{
    Skin() = StartSkin();
}

void CODListCtrl::ResetColors()
{
    // Unlike ApplySkin, this also drops the marks left by SetColor, so later skin changes reach
    // these colours again.
    for (int i = 0; i < CLR_COUNT; ++i) {
        m_bColorSet[i] = FALSE;
        m_clr[i] = Skin().colors[i];
    }
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

void CODListCtrl::ApplySkin()
{
    // Colours given through SetColor are left alone; the rest follow the shared skin.
    for (int i = 0; i < CLR_COUNT; ++i)
        if (!m_bColorSet[i])
            m_clr[i] = Skin().colors[i];
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
    LoadSkinImages();
}

// The skin's pictures replace the control's; an id of 0 (or one the theme lacks) leaves none.
void CODListCtrl::LoadSkinImages()
{
    const int* ids = Skin().images;  // BkImageID, TopLeftImageID, TopImageID, LeftImageID
    auto fetch = [](int id) { return id != 0 ? ODCtrlGetThemeBitmap(id, "KQImage") : nullptr; };
    SetBkImage(fetch(ids[0]));
    SetHeaderAreaImages(TRUE, fetch(ids[1]), fetch(ids[3]), fetch(ids[2]));
}

COLORREF CODListCtrl::SetColor(int index, COLORREF colour, BOOL redraw)
{
    // Indexes 1..8 as the callers know them: background .. tree lines.
    static const int map[9] = {-1, CLR_BACKGROUND, CLR_BKSELECTED, CLR_BKSELECTEDNOFOCUS, CLR_TEXT,
                               CLR_TEXTSELECTED, CLR_TEXTSELECTEDNOFOCUS, CLR_GRID, CLR_TREELINES};
    // The eight public indexes are not the enum's values: 4 is CLR_TEXT (slot 3) and 8 is
    // CLR_TREELINES (slot 12). The 3-D colours cannot be reached this way. An index outside 1..8
    // changes nothing and returns 0xFFFFFFFF.
    if (index < 1 || index > 8)
        return 0xFFFFFFFF;
    COLORREF old = m_clr[map[index]];
    m_clr[map[index]] = colour;
    // Marked even when the colour is unchanged, so that a later ApplySkin does not replace it.
    m_bColorSet[map[index]] = TRUE;
    if (old != colour && redraw && m_hWnd != nullptr)
        Invalidate(FALSE);
    return old;
}

COLORREF CODListCtrl::GetColor(int index) const
{
    static const int map[9] = {-1, CLR_BACKGROUND, CLR_BKSELECTED, CLR_BKSELECTEDNOFOCUS, CLR_TEXT,
                               CLR_TEXTSELECTED, CLR_TEXTSELECTEDNOFOCUS, CLR_GRID, CLR_TREELINES};
    return index >= 1 && index <= 8 ? m_clr[map[index]] : 0xFFFFFFFF;
}

LRESULT CODListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRefitAfterTrack) {
        // Still dragging: the next width change (the release sends one) posts it again.
        m_bRefitPosted = FALSE;
        if (m_wndHeader.m_hWnd == nullptr || !m_wndHeader.IsTracking())
            RefitScroll();
        return 0;
    }
    // The test for 0 keeps WM_NULL from being taken for a theme change should the message id be 0.
    // The message still goes on to the base class.
    if (message != 0 && message == ODChangeThemeMsg()) {
        LoadSkin();
        ApplySkin();
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL CODListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, DWORD listStyle)
{
    // Only listStyle is stored here; InitControl adds the low word of the window style once there
    // is a window to read it from.
    m_model.SetListStyle(listStyle);
    // Set first: the window is taken over while it is made, and that is not a dialog's list.
    m_bCreated = TRUE;
    if (!CWnd::Create("ODListCtrl", nullptr, style, rect, parent, id))
        return FALSE;
    // The window exists by now, so a failed setup has to destroy it before reporting FALSE; the
    // caller is left with no half-made list.
    if (!InitControl()) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

// A list made by a dialog template: it is set up here as Create would have done.
void CODListCtrl::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    // Create sets this flag before making the window and calls InitControl itself. Without the
    // test a created list would be set up twice.
    if (m_bCreated)
        return;
    if (!InitControl()) {
        TheLog().Printf("【CODListCtrl::PreSubclassWindow】the list cannot be set up");
        return;
    }
    // A template's list with any of the higher style bits shows no sort mark in its header.
    if (GetListStyle() & 0xFF80)
        m_wndHeader.ShowSortArrow(FALSE, TRUE);
}

BOOL CODListCtrl::InitControl()
{
    // The order matters: the header must exist before ApplyFont and the skin can reach it, and the
    // layout comes last because it works with the row height found by ApplyFont.
    ODSetWindowProps(m_hWnd, OD_TYPE_LISTCTRL);
    if (!m_wndHeader.Create(WS_CHILD | WS_VISIBLE | kHeaderStyle, RECT{0, 0, 0, 0}, this, 0)) {
        TheLog().Printf("【CODListCtrl::InitControl】the header cannot be created");
        return FALSE;
    }
    m_wndHeader.ApplySkin();
    // A chooser attached before this window was made becomes the new header's drop target.
    if (m_pChooser != nullptr)
        m_wndHeader.SetOption(5, DWORD(reinterpret_cast<uintptr_t>(m_pChooser->GetSafeHwnd())));
    // The low word of the window style carries list style bits, which is how a dialog template
    // passes them. They are added to those given to Create.
    m_model.SetListStyle(m_model.GetListStyle() | (CWnd::GetStyle() & 0xFFFF));
    if (CWnd* parent = GetParent()) {
        HFONT font = reinterpret_cast<HFONT>(parent->SendMessage(WM_GETFONT, 0, 0));
        // Only the font's description is copied, so the parent keeps its font. Without an answer
        // the default GUI font from the constructor stays.
        if (font != nullptr)
            ::GetObject(font, sizeof m_lfFont, &m_lfFont);
    }
    m_lfBoldFont = m_lfFont;
    m_lfBoldFont.lfWeight = FW_BOLD;
    ApplyFont();
    // Three lines per wheel notch remain in force if the system setting cannot be read.
    UINT lines = 3;
    if (::SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0))
        m_nWheelLines = int(lines);
    // Forgets colours set through SetColor before the window existed, so a caller's own colours
    // belong after creation.
    ResetColors();
    ApplySkin();
    RECT rc{};
    GetClientRect(&rc);
    RecalcLayout(rc.right, rc.bottom);
    return TRUE;
}

void CODListCtrl::ApplyFont()
{
    // The new fonts go to the header and an open editor before the old ones are deleted.
    CFont normal;
    CFont bold;
    normal.CreateFontIndirect(&m_lfFont);
    bold.CreateFontIndirect(&m_lfBoldFont);
    TEXTMETRIC tm{};
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&normal);
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    // Text height and leading plus 2 pixels, and one more for a horizontal grid line: a 13-pixel
    // font without leading gives 15, or 16 with the grid. This replaces a height set earlier by
    // other means.
    m_nRowHeight = tm.tmHeight + tm.tmExternalLeading + 2 + ((GetListStyle() & ODLCS_HGRID) ? 1 : 0);
    // Rows are at least one pixel taller than the images: with 16-pixel images a height of 15
    // becomes 17.
    if (m_pImageList != nullptr && m_nRowHeight <= m_cyImage + 1)
        m_nRowHeight = m_cyImage + 1;
    // The check box follows the row height, so a size set before a font change is lost: a 17-pixel
    // row gives a 15-pixel box.
    m_cxCheck = m_cyCheck = m_nRowHeight - 2;
    if (m_wndHeader.m_hWnd != nullptr)
        m_wndHeader.SendMessage(WM_SETFONT, WPARAM(HFONT(normal.GetSafeHandle())), FALSE);
    // The editor may be a window the parent supplied, so it is used only while it still exists and
    // is a child of this list.
    if (m_hwndEdit != nullptr && ::IsWindow(m_hwndEdit) && ::GetParent(m_hwndEdit) == m_hWnd) {
        // Must be asked while m_fontBold still holds the old handle, the only sign that the editor
        // was showing bold text.
        const BOOL wasBold = ::SendMessage(m_hwndEdit, WM_GETFONT, 0, 0) == LRESULT(m_fontBold.GetSafeHandle());
        ::SendMessage(m_hwndEdit, WM_SETFONT, WPARAM(HFONT((wasBold ? bold : normal).GetSafeHandle())), FALSE);
    }
    // The old fonts go only now that no window here uses them. Detach hands the new handles to the
    // members; otherwise the local CFont objects would delete them on return.
    m_fontNormal.DeleteObject();
    m_fontBold.DeleteObject();
    m_fontNormal.Attach(normal.Detach());
    m_fontBold.Attach(bold.Detach());
}

LRESULT CODListCtrl::OnSetFontMsg(WPARAM wParam, LPARAM lParam)
{
    Default();
    // A null font keeps the current description, and the fonts are simply made again from it.
    if (wParam != 0) {
        ::GetObject(HGDIOBJ(wParam), sizeof m_lfFont, &m_lfFont);
        m_lfBoldFont = m_lfFont;
        m_lfBoldFont.lfWeight = FW_BOLD;
    }
    ApplyFont();
    // lParam is WM_SETFONT's redraw flag. Without it the row height is new but the layout waits
    // for a later pass.
    if (lParam != 0) {
        RECT rc{};
        GetClientRect(&rc);
        RecalcLayout(rc.right, rc.bottom);
    }
    return 0;
}

DWORD CODListCtrl::GetStyle() const
{
    const DWORD window = m_hWnd != nullptr ? CWnd::GetStyle() : 0;
    // The low word always comes from the model, even where the window's own low word differs.
    // Without a window the high word is 0.
    return (window & 0xFFFF0000) | GetListStyle();
}

BOOL CODListCtrl::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    EndEdit(TRUE, nullptr);
    // The halves are split at bit 16: adding 0x00800001 puts WS_BORDER on the window and bit 1 in
    // the list style.
    if (m_hWnd != nullptr && ((remove | add) & 0xFFFF0000))
        CWnd::ModifyStyle(remove & 0xFFFF0000, add & 0xFFFF0000, flags);
    return ModifyListStyle(remove & 0xFFFF, add & 0xFFFF);
}

BOOL CODListCtrl::ModifyListStyle(DWORD remove, DWORD add)
{
    EndEdit(TRUE, nullptr);
    DWORD old = GetListStyle();
    // Removal comes first, so a bit given in both arguments ends up set.
    DWORD style = (old & ~remove) | add;
    m_model.SetListStyle(style);
    // Only a real flip of the grid bit moves the height by the pixel ApplyFont counts for it;
    // setting a bit already set must not grow the rows again.
    if ((old ^ style) & ODLCS_HGRID)
        m_nRowHeight += (style & ODLCS_HGRID) ? 1 : -1;
    // -1 means the whole row has the focus, the only choice without cell focus.
    if (!(style & ODLCS_CELLFOCUS))
        m_nFocusColumn = -1;
    if (m_hWnd != nullptr) {
        RECT rc{};
        GetClientRect(&rc);
        RecalcLayout(rc.right, rc.bottom);
    }
    return TRUE;
}

// A bordered list has a sunken edge inside its border.
void CODListCtrl::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params)
{
    // The rectangle is shrunk before the default handling, which then takes border and scroll bars
    // from what is left. OnNcPaint draws its edge in the strip gained here.
    if ((GetStyle() & WS_BORDER) && params != nullptr)
        ::InflateRect(&params->rgrc[0], -::GetSystemMetrics(SM_CXEDGE), -::GetSystemMetrics(SM_CYEDGE));
    Default();
}

void CODListCtrl::OnNcPaint()
{
    Default();
    if (!(GetStyle() & WS_BORDER))
        return;
    CWindowDC dc(this);
    RECT rc{};
    // A window DC counts from the window's own corner, so the screen rectangle is moved to start
    // at 0,0 before it is drawn in.
    GetWindowRect(&rc);
    ::OffsetRect(&rc, -rc.left, -rc.top);
    ::InflateRect(&rc, -::GetSystemMetrics(SM_CXBORDER), -::GetSystemMetrics(SM_CYBORDER));
    ::DrawEdge(dc.GetSafeHdc(), &rc, EDGE_SUNKEN, BF_RECT);
}

void CODListCtrl::OnDestroy()
{
    // WM_DESTROY reaches a parent before its children are destroyed, so the header is still there
    // to be told that its drop target is gone.
    DetachChooser(TRUE);
    m_model.DeleteAllItems();
    Default();
}

// ---- Notifications ----

LRESULT CODListCtrl::SendNotify(ODLCNMHDR* n)
{
    const int code = int(n->hdr.code);
    // Code -2048 - k uses mask bit k: -2057 gives 9 and -2066 gives 18. Only five bits are kept,
    // so codes 32 apart share a mask bit.
    const int bit = (-2048 - code) & 31;
    CWnd* parent = m_hWnd != nullptr ? GetParent() : nullptr;
    // The 0 returned for a muted code or a missing parent is the same as a parent that does not
    // handle the notice, so callers go on with their default action.
    if (parent == nullptr || !(m_dwNotifyMask & (1u << bit)))
        return 0;
    n->hdr.hwndFrom = m_hWnd;
    n->hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    return parent->SendMessage(WM_NOTIFY, WPARAM(n->hdr.idFrom), reinterpret_cast<LPARAM>(n));
}

LRESULT CODListCtrl::NotifyCode(int code, int row, int col, UINT state)
{
    ODLCNMHDR n{};
    n.hdr.code = UINT(code);
    n.row = row;
    n.column = col;
    n.state = state;
    n.node = m_model.GetRowNode(row);
    return SendNotify(&n);
}

// ---- Columns ----

int CODListCtrl::InsertColumn(int col, const ODLCColumn& rec)
{
    int at = m_model.InsertColumn(col, rec);
    if (at < 0)
        return -1;
    // A column added after the others leaves every header item's column where it was; the new
    // column is hidden until shown, so the chooser offers it.
    if (at == m_model.GetColumnCount() - 1) {
        RefillChooser();
        return at;
    }
    // The model has already moved its records up, so the header items must follow before
    // SyncColumnOrder looks them up: inserting at 1 turns items naming 1 and 2 into 2 and 3.
    RenumberHeaderColumns(at, 1);
    SyncColumnOrder();
    return at;
}

void CODListCtrl::RenumberHeaderColumns(int from, int delta)
{
    // SetItem makes the header report a change for each item while others still carry old numbers.
    // The flag marks those reports as renumbering, not as column changes.
    m_bRenumbering = TRUE;
    for (int pos = 0; pos < m_wndHeader.GetItemCount(); ++pos) {
        HDITEMA hd{};
        hd.mask = HDI_LPARAM;
        if (m_wndHeader.GetItem(pos, &hd) && hd.lParam >= from) {
            hd.lParam += delta;
            m_wndHeader.SetItem(pos, &hd);
        }
    }
    m_bRenumbering = FALSE;
}

int CODListCtrl::InsertColumn(int col, const char* title, int width, UINT fmt)
{
    ODLCColumn rec;
    rec.fmt = fmt | HDF_STRING;
    rec.width = width;
    rec.text = title ? title : "";
    int at = InsertColumn(col, rec);
    // This form shows the new column last, while the record form above leaves it hidden. The
    // column index is returned even if the header refuses the item.
    if (at >= 0)
        ShowColumn(at, GetShownColumnCount());
    return at;
}

BOOL CODListCtrl::DeleteColumn(int col)
{
    if (col < 0 || col >= m_model.GetColumnCount())
        return FALSE;
    // Hidden first, while the number still matches both record and header item. Afterwards the
    // items above move down by one: deleting column 1 turns 2 and 3 into 1 and 2.
    HideColumn(col);
    m_model.DeleteColumnRecord(col);
    RenumberHeaderColumns(col + 1, -1);
    SyncColumnOrder();
    Invalidate(FALSE);
    return TRUE;
}

int CODListCtrl::ShowColumn(int col, int headerPos)
{
    if (m_model.GetColumn(col) == nullptr || IsColumnShown(col) || m_wndHeader.m_hWnd == nullptr)
        return -1;
    // The new column may become the first one shown, so the gutter is taken off its present holder
    // and given to whichever column is first afterwards.
    RemoveGutter();
    const int index = InsertHeaderItem(col, headerPos);
    ApplyGutter();
    return index;
}

int CODListCtrl::InsertHeaderItem(int col, int headerPos)
{
    const ODLCColumn* c = m_model.GetColumn(col);
    HDITEMA hd{};
    hd.mask = HDI_WIDTH | HDI_FORMAT | HDI_ORDER | HDI_LPARAM;
    hd.fmt = int(c->fmt & 0xFFFF);
    hd.cxy = c->width;
    // Positions past the end mean last: 10 with three columns shown becomes 3. The item itself is
    // appended at the end of the header's index list, so index and position can differ.
    hd.iOrder = std::clamp(headerPos, 0, GetShownColumnCount());
    hd.lParam = col;
    AddHeaderContent(*c, &hd);
    int index = m_wndHeader.InsertItem(GetShownColumnCount(), &hd);
    if (index < 0) {
        TheLog().Printf("【CODListCtrl::ShowColumn】the header refused column %d", col);
        return -1;
    }
    ODHDCOLUMN rec;
    // Bits 16 to 23 of the format go to the header: ODLCCF_SORTTIP (0x80000) arrives as 8, while
    // ODLCCF_NOFOCUS (0x4000000) lies above them and is dropped.
    rec.flags = (c->fmt >> 16) & 0xFF;
    rec.minWidth = c->minWidth;
    rec.maxWidth = c->maxWidth;
    rec.value = DWORD(col);
    if (c->fmt & ODLCCF_SORTTIP)
        rec.tip = ODLCFormatSortTip(m_strSortTip, c->text);
    m_wndHeader.SetColumnRecord(index, &rec);
    // The shown count is still the old one here, so equality means the item went in last and may
    // simply be appended. Any other case needs a full rebuild, which refills the chooser itself.
    if (hd.iOrder != GetShownColumnCount() || !AppendColumnOrder(index))
        SyncColumnOrder();
    else
        RefillChooser();
    RefitScroll();
    return index;
}

// The header item just shown last joins the column order as it stands, without reading every
// item again: a header filled column by column stays linear in its columns.
BOOL CODListCtrl::AppendColumnOrder(int index)
{
    HDITEMA hd{};
    hd.mask = HDI_LPARAM | HDI_WIDTH;
    const ODLCColumn* known = m_wndHeader.GetItem(index, &hd) ? m_model.GetColumn(int(hd.lParam)) : nullptr;
    // Appending is right only when the cached order is current and lacks exactly this item: three
    // cached columns need four header items. FALSE sends the caller to SyncColumnOrder.
    if (m_bColumnOrderDirty || known == nullptr || GetShownColumnCount() + 1 != m_wndHeader.GetItemCount())
        return FALSE;
    m_arrColumnOrder.push_back(int(hd.lParam));
    m_nTotalColumnWidth += hd.cxy;
    if (known->width != hd.cxy) {
        ODLCColumn rec = *known;
        rec.width = hd.cxy;
        m_model.SetColumnRecord(int(hd.lParam), rec);
    }
    return TRUE;
}

BOOL CODListCtrl::HideColumn(int col)
{
    int pos = GetHeaderPosOfColumn(col);
    if (pos < 0)
        return FALSE;
    RemoveGutter();
    // The header sorts and deletes by item index, not by position on screen, so the position is
    // converted first.
    int index = m_wndHeader.OrderToIndex(pos);
    BOOL ascending = FALSE;
    // The sort mark is held by item index and deletion closes the gap: with item 1 going, a mark
    // on 3 is set to 2. If the sorted column itself goes, there is no sort column.
    int sorted = m_wndHeader.GetSortColumn(&ascending);
    if (sorted == index)
        m_wndHeader.SetSortColumn(-1, TRUE);
    else if (sorted > index)
        m_wndHeader.SetSortColumn(sorted - 1, ascending);
    m_wndHeader.DeleteItem(index);
    SyncColumnOrder();
    ApplyGutter();
    RefitScroll();
    return TRUE;
}

void CODListCtrl::SyncColumnOrder()
{
    // The focus cell stays on its column wherever the column now sits.
    const int focusCol = GetColumnAtHeaderPos(m_nFocusColumn);
    m_arrColumnOrder.clear();
    m_nTotalColumnWidth = 0;
    if (m_wndHeader.m_hWnd == nullptr)
        return;
    for (int index : m_wndHeader.GetOrder()) {
        HDITEMA hd{};
        hd.mask = HDI_LPARAM | HDI_WIDTH;
        const ODLCColumn* known = m_wndHeader.GetItem(index, &hd) ? m_model.GetColumn(int(hd.lParam)) : nullptr;
        if (known == nullptr)
            continue;
        m_arrColumnOrder.push_back(int(hd.lParam));
        m_nTotalColumnWidth += hd.cxy;
        // The header's width is written back through a copy of the record, since the model hands
        // out its records read-only.
        ODLCColumn rec = *known;
        if (rec.width != hd.cxy) {
            rec.width = hd.cxy;
            m_model.SetColumnRecord(int(hd.lParam), rec);
        }
    }
    // Keeps the focus position in range when columns have gone: position 3 with three left becomes
    // 2, and with none left it becomes -1.
    if (m_nFocusColumn >= GetShownColumnCount())
        m_nFocusColumn = GetShownColumnCount() - 1;
    if (focusCol >= 0 && GetHeaderPosOfColumn(focusCol) >= 0)
        m_nFocusColumn = GetHeaderPosOfColumn(focusCol);
    m_bColumnOrderDirty = FALSE;
    RefillChooser();
}

void CODListCtrl::RefillChooser()
{
    // The chooser may since have been given to another list, whose columns it must then keep
    // showing.
    if (m_pChooser != nullptr && m_pChooser->GetListCtrl() == this)
        m_pChooser->Fill();
}

void CODListCtrl::SetColumnChooser(CODListDragBox* chooser)
{
    if (m_pChooser != nullptr && m_pChooser != chooser)
        DetachChooser(FALSE);
    m_pChooser = chooser;
    // Option 5 is the window columns can be dropped on. The cast to DWORD keeps the whole handle,
    // as window handles have only 32 significant bits. Without a header yet, InitControl sets the
    // option later.
    if (m_wndHeader.m_hWnd != nullptr)
        m_wndHeader.SetOption(5, DWORD(reinterpret_cast<uintptr_t>(chooser != nullptr ? chooser->GetSafeHwnd() : nullptr)));
    if (chooser != nullptr && chooser->SetListCtrl(this))
        chooser->Fill();
}

// The chooser forgets this list (and its header), so that neither outlives the other's memory.
void CODListCtrl::DetachChooser(BOOL listGoing)
{
    CODListDragBox* chooser = m_pChooser;
    // Cleared before ListGone is called, so a column change made from there finds no chooser to
    // refill.
    m_pChooser = nullptr;
    if (m_wndHeader.m_hWnd != nullptr)
        m_wndHeader.SetOption(5, 0);
    if (chooser != nullptr)
        chooser->ListGone(this, listGoing);
}

int CODListCtrl::GetColumnAtHeaderPos(int pos) const
{
    return pos >= 0 && pos < GetShownColumnCount() ? m_arrColumnOrder[size_t(pos)] : -1;
}

int CODListCtrl::GetHeaderPosOfColumn(int col) const
{
    auto it = std::find(m_arrColumnOrder.begin(), m_arrColumnOrder.end(), col);
    return it == m_arrColumnOrder.end() ? -1 : int(it - m_arrColumnOrder.begin());
}

std::vector<int> CODListCtrl::GetShownColumns() const
{
    return m_arrColumnOrder;
}

int CODListCtrl::GetColumnWidth(int col) const
{
    const ODLCColumn* c = m_model.GetColumn(col);
    if (c == nullptr)
        return 0;
    // The record's width includes the gutter while it is applied: 140 with a gutter of 20 is
    // reported as 120.
    return col == GutterColumn() ? c->width - m_nGutterWidth : c->width;
}

BOOL CODListCtrl::SetColumnWidth(int col, int width)
{
    // With the gutter off, the width is checked against the column's own limits and stored without
    // the extra; ApplyGutter then adds it again.
    RemoveGutter();
    const BOOL done = StoreColumnWidth(col, width);
    ApplyGutter();
    return done;
}

BOOL CODListCtrl::SetColumn(int col, const ODLCColumn& rec, BOOL refillChooser)
{
    if (m_model.GetColumn(col) == nullptr) {
        TheLog().Printf("【CODListCtrl::SetColumn】no column %d", col);
        return FALSE;
    }
    // The record comes without the gutter: it is taken off the first shown column first and
    // given back to whichever column is first afterwards, limits included.
    RemoveGutter();
    ODLCColumn stored = rec;
    if (stored.width < 0)
        stored.width = m_model.GetDefColumnWidth();
    m_model.SetColumnRecord(col, stored);
    // The width goes to the header first: any change of a header item reads its width back.
    const BOOL done = StoreColumnWidth(col, m_model.GetColumn(col)->width);
    UpdateHeaderItem(col);
    if (refillChooser)
        RefillChooser();
    ApplyGutter();
    Invalidate(FALSE);
    return done;
}

// A shown column's header item takes the record's title, format, image and limits.
void CODListCtrl::UpdateHeaderItem(int col)
{
    const int index = HeaderIndexOfColumn(col);
    const ODLCColumn* c = m_model.GetColumn(col);
    if (index < 0 || c == nullptr)
        return;
    HDITEMA hd{};
    hd.mask = HDI_FORMAT;
    hd.fmt = int(c->fmt & 0xFFFF);
    AddHeaderContent(*c, &hd);
    m_wndHeader.SetItem(index, &hd);
    ODHDCOLUMN rec;
    // Read first so that fields not set below keep their values in the header's record.
    m_wndHeader.GetColumnInfo(index, &rec);
    rec.flags = (c->fmt >> 16) & 0xFF;
    rec.minWidth = c->minWidth;
    rec.maxWidth = c->maxWidth;
    rec.value = DWORD(col);
    // The tip is cleared when the format bit is gone; otherwise the old one would stay in the
    // record just read.
    rec.tip = (c->fmt & ODLCCF_SORTTIP) ? ODLCFormatSortTip(m_strSortTip, c->text) : std::string();
    m_wndHeader.SetColumnRecord(index, &rec);
}

// Found by the items' own column, so it holds while a dropped order is not yet read back.
int CODListCtrl::HeaderIndexOfColumn(int col) const
{
    if (col < 0 || m_wndHeader.m_hWnd == nullptr)
        return -1;
    for (int index = 0; index < m_wndHeader.GetItemCount(); ++index) {
        HDITEMA hd{};
        hd.mask = HDI_LPARAM;
        if (m_wndHeader.GetItem(index, &hd) && int(hd.lParam) == col)
            return index;
    }
    return -1;
}

BOOL CODListCtrl::StoreColumnWidth(int col, int width)
{
    // A negative result means the width was refused. LoadColumns relies on this same call alone to
    // set the widths of hidden columns.
    int stored = m_model.ClampColumnWidth(col, width);
    if (stored < 0)
        return FALSE;
    const int index = HeaderIndexOfColumn(col);
    if (index >= 0) {
        HDITEMA hd{};
        hd.mask = HDI_WIDTH;
        hd.cxy = stored;
        if (!m_wndHeader.SetItem(index, &hd))
            return FALSE;
        SyncColumnOrder();
        RefitScroll();
        Invalidate(FALSE);
    }
    return TRUE;
}

BOOL CODListCtrl::SaveColumns(const char* section, const char* entry)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr || section == nullptr || entry == nullptr)
        return FALSE;
    // A drag not yet painted has changed the order; the record holds the order on screen.
    SettleColumnOrder();
    // Hidden columns are saved too, and GetColumnWidth leaves the gutter out, so loading does not
    // add it twice.
    std::vector<int> widths;
    for (int c = 0; c < m_model.GetColumnCount(); ++c)
        widths.push_back(GetColumnWidth(c));
    std::string text = ODLCFormatColumnLayout(widths, m_arrColumnOrder);
    return app->WriteProfileString(section, entry, text.c_str());
}

BOOL CODListCtrl::LoadColumns(const char* section, const char* entry)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr || section == nullptr || entry == nullptr)
        return FALSE;
    CString text = app->GetProfileString(section, entry, "");
    std::vector<int> widths;
    std::vector<int> shown;
    // Parsed into local lists before any column is touched, so a missing or unusable entry leaves
    // the present layout as it was.
    if (!ODLCParseColumnLayout(static_cast<LPCTSTR>(text), m_model.GetColumnCount(), &widths, &shown))
        return FALSE;
    while (GetShownColumnCount() > 0)
        HideColumn(GetColumnAtHeaderPos(0));
    // Widths are set while the columns are hidden, so the header items made next start with them.
    // Showing the columns in rising position puts each one last, the case AppendColumnOrder
    // handles without a full rebuild.
    for (int c = 0; c < int(widths.size()); ++c)
        m_model.ClampColumnWidth(c, widths[size_t(c)]);
    for (int pos = 0; pos < int(shown.size()); ++pos)
        ShowColumn(shown[size_t(pos)], pos);
    SyncColumnOrder();
    Invalidate(FALSE);
    return TRUE;
}
