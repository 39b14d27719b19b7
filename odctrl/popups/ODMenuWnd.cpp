// The popup-menu window: construction, class skin, creation, items and settings.

#include "odctrl/popups/ODMenuWnd.h"

#include "host/afx/Menu.h"
#include "host/kernel/resource.h"
#include "host/user/cursor.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "platform/log/LogFile.h"
#include "uikit/images/MemImageList.h"

#include <cstring>

namespace {

// Builds, fills and tears down a skinned popup menu window. Class-wide skin values sit in one
// shared MenuSkin that LoadSkin updates from the theme; ApplySkin, run by Create, copies them into
// the window except where a setter has marked a value as the window's own. Create has to come
// first, because AddItem and LoadMenu reject a column that does not exist yet. Rows, sub-menu
// links and owned images then live until OnDestroy, which empties the window for another Create.
// Colours, font and image list are handed to a row as it is added, so set them between Create and
// AddItem.
constexpr char kSection[] = "ODMenu";
const char* const kSpecKeys[CODMenuWnd::IMAGE_SPEC_COUNT] = {
    "EdgeLeftImg",    "EdgeRightImg",    "EdgeTopImg",        "EdgeBottomImg",
    "EdgeLeftTopImg", "EdgeRightTopImg", "EdgeLeftBottomImg", "EdgeRightBottomImg"};
const char* const kColorKeys[CODMenuWnd::NAMED_COUNT] = {
    "TextBkColor",       "ImageBkColor",   "SepHiLightColor",   "SepShadowColor",      "ColumnColor",
    "ItemBkNormalColor", "ItemBkMoveColor", "ItemEdgeMoveColor", "ItemTextNormalColor", "ItemTextDisableColor"};

// Class-wide values, UI thread only.
struct MenuSkin {
    // Each spec is a terminated string of at most 127 characters, the same limit SetImageSpec
    // applies to a window's own spec.
    char specs[CODMenuWnd::IMAGE_SPEC_COUNT][128];
    COLORREF colors[CODMenuWnd::NAMED_COUNT];
};

MenuSkin StartSkin()
{
    // Value initialisation leaves the image specs as empty strings; the colours below are the
    // values that stay when the theme has no entry for a key.
    MenuSkin s{};
    s.colors[CODMenuWnd::NAMED_TEXT_BK] = RGB(225, 208, 175);
    s.colors[CODMenuWnd::NAMED_IMAGE_BK] = RGB(225, 208, 175);
    s.colors[CODMenuWnd::NAMED_SEP_HILIGHT] = RGB(255, 255, 236);
    s.colors[CODMenuWnd::NAMED_SEP_SHADOW] = RGB(121, 82, 59);
    s.colors[CODMenuWnd::NAMED_COLUMN] = RGB(255, 0, 0);
    s.colors[CODMenuWnd::NAMED_ITEM_BK_NORMAL] = RGB(225, 208, 175);
    s.colors[CODMenuWnd::NAMED_ITEM_BK_MOVE] = RGB(156, 125, 93);
    s.colors[CODMenuWnd::NAMED_ITEM_EDGE_MOVE] = RGB(156, 125, 93);
    s.colors[CODMenuWnd::NAMED_ITEM_TEXT_NORMAL] = RGB(255, 255, 255);
    s.colors[CODMenuWnd::NAMED_ITEM_TEXT_DISABLE] = ::GetSysColor(COLOR_GRAYTEXT);
    return s;
}

MenuSkin& Skin()
{
    // A function-local static is built on first use, so the skin is ready even if a loader runs
    // during static initialisation of another source file.
    static MenuSkin skin = StartSkin();
    return skin;
}

// Initialising this constant is what registers LoadSkin; the value itself carries no further
// meaning, and the constructor mentions it and discards it.
const bool s_skinJoined = ODRegisterSkinLoader(OD_SKIN_MENU, &CODMenuWnd::LoadSkin);

// The named colour that fills a cell of the item colour table at ApplySkin; -1 for none.
int NamedForCell(int row, int state)
{
    if (row == CODMenuItem::ROW_BACK && state == CODMenuItem::STATE_NORMAL)
        return CODMenuWnd::NAMED_ITEM_BK_NORMAL;
    if (row == CODMenuItem::ROW_TEXT && state == CODMenuItem::STATE_HOVER)
        return CODMenuWnd::NAMED_ITEM_TEXT_NORMAL;
    if (row == CODMenuItem::ROW_TEXT && state == CODMenuItem::STATE_DISABLED)
        return CODMenuWnd::NAMED_ITEM_TEXT_DISABLE;
    if (row == CODMenuItem::ROW_BACK && state == CODMenuItem::STATE_HOVER)
        return CODMenuWnd::NAMED_ITEM_EDGE_MOVE;
    if (row == CODMenuItem::ROW_FRAME && state == CODMenuItem::STATE_HOVER)
        return CODMenuWnd::NAMED_ITEM_BK_MOVE;
    return -1;
}

}  // namespace

BEGIN_MESSAGE_MAP(CODMenuWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_KILLFOCUS()
ON_WM_DESTROY()
ON_WM_LBUTTONUP()
ON_WM_TIMER()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CODMenuWnd::CODMenuWnd(BOOL autoDelete) : m_autoDelete(autoDelete)
{
    (void)s_skinJoined;
    m_border.SetColor(::GetSysColor(COLOR_BTNSHADOW), 0);
    // Cells that no assignment below reaches keep NO_COLOR, so a row state without a colour of its
    // own can be told from one that is black.
    for (auto& row : m_itemColors)
        for (COLORREF& c : row)
            c = CODMenuItem::NO_COLOR;
    const MenuSkin& s = Skin();
    // The set flag starts as FALSE, which lets ApplySkin replace these values with the class skin
    // of that moment.
    for (int i = 0; i < NAMED_COUNT; ++i)
        m_named[i] = NamedColor{s.colors[i], FALSE};
    m_itemColors[CODMenuItem::ROW_BACK][CODMenuItem::STATE_NORMAL] = s.colors[NAMED_ITEM_BK_NORMAL];
    m_itemColors[CODMenuItem::ROW_BACK][CODMenuItem::STATE_HOVER] = s.colors[NAMED_ITEM_BK_MOVE];
    m_itemColors[CODMenuItem::ROW_FRAME][CODMenuItem::STATE_HOVER] = s.colors[NAMED_ITEM_EDGE_MOVE];
    m_itemColors[CODMenuItem::ROW_TEXT][CODMenuItem::STATE_HOVER] = s.colors[NAMED_ITEM_TEXT_NORMAL];
    m_itemColors[CODMenuItem::ROW_TEXT][CODMenuItem::STATE_DISABLED] = s.colors[NAMED_ITEM_TEXT_DISABLE];
    // A negative height asks for the character height, not the cell height. This font is a
    // fallback: Create overwrites it whenever the parent or the menu window reports a font.
    m_font.lfHeight = -12;
    m_font.lfWeight = 400;
    m_font.lfCharSet = 134;
    m_font.lfOutPrecision = 3;
    m_font.lfClipPrecision = 2;
    m_font.lfQuality = 1;
    m_font.lfPitchAndFamily = 2;
    std::strcpy(m_font.lfFaceName, "宋体");
}

CODMenuWnd::~CODMenuWnd()
{
    // The window has to go here, while the object is still a CODMenuWnd and its members exist, so
    // that OnDestroy runs its full clean-up. That clean-up moves self-deleting sub-menus to
    // m_retired, which is why the list is emptied last.
    if (GetSafeHwnd())
        DestroyWindow();
    FreeContents(false);
    m_retired.clear();
}

void CODMenuWnd::LoadSkin()
{
    // Changes the class-wide values only. A menu that already exists keeps its own copies until
    // its next ApplySkin.
    MenuSkin& s = Skin();
    for (int i = 0; i < IMAGE_SPEC_COUNT; ++i) {
        char buf[128];
        // The current spec serves as the default for the lookup. It is copied first because the
        // result is written into the same array, and input and output must not overlap.
        std::memcpy(buf, s.specs[i], sizeof(buf));
        ODCtrlGetThemeString(kSection, kSpecKeys[i], buf, s.specs[i], sizeof(s.specs[i]));
    }
    // The present colour is the fallback for a missing key. Colours travel as plain integers with
    // red in the low byte: RGB(225, 208, 175) is 0x00AFD0E1.
    for (int i = 0; i < NAMED_COUNT; ++i)
        s.colors[i] = COLORREF(ODCtrlGetThemeInt(kSection, kColorKeys[i], int(s.colors[i])));
}

void CODMenuWnd::ResetClassSkin()
{
    Skin() = StartSkin();
}

void CODMenuWnd::ApplySkin()
{
    // Merges in three steps whose order matters: class skin into the named colours and specs not
    // marked as set, named colours into the item table, then images from the merged specs. Rows
    // already added are not recoloured, since AddItem copies the table into each item when it is
    // made.
    const MenuSkin& s = Skin();
    for (int i = 0; i < IMAGE_SPEC_COUNT; ++i)
        if (!m_imageSpec[i].set)
            m_imageSpec[i].text = s.specs[i];
    for (int i = 0; i < NAMED_COUNT; ++i)
        if (!m_named[i].set)
            m_named[i].color = s.colors[i];
    for (int row = 0; row < CODMenuItem::ROW_COUNT; ++row)
        for (int state = 0; state < CODMenuItem::STATE_COUNT; ++state) {
            const int named = NamedForCell(row, state);
            // Cells without a named colour are left alone, so a value given to them through
            // SetItemColor survives.
            if (named >= 0)
                m_itemColors[row][state] = m_named[named].color;
        }
    for (int i = 0; i < IMAGE_SPEC_COUNT; ++i) {
        CODSkinImage& image = m_border.Image(i);
        // The old image is released before loading, so that the slot starts empty when the skin is
        // applied again.
        image.Free();
        ODCtrlLoadThemeImage(m_imageSpec[i].text.c_str(), &image);
        // Indexes below TOPLEFT are the edges and get draw mode 1; the corners after them get 0.
        image.SetDrawMode(i < CODSkinBorder::TOPLEFT ? 1 : 0);
    }
}

void CODMenuWnd::ResetLayoutConstants()
{
    // These repeat the member initialisers in the class, so a reused object starts with the same
    // layout as a new one.
    m_textGap = 8;
    m_leftMargin = 2;
    m_rightMargin = 2;
    m_rowSpacing = 2;
    m_itemPadding = 2;
    m_sepHeight = 5;
    m_columnGap = 1;
}

void CODMenuWnd::RegisterTimers()
{
    // Runs after the window exists, because the movers are attached to m_hWnd. The ids are base
    // plus index, and OnTimer subtracts the base again: side 2 gets 60012 for its image and 60022
    // for its text, while the border images take 60030 to 60037.
    for (int side = 0; side < SIDE_COUNT; ++side)
        m_sideStrip[side].Image().SetOwner(this, TIMER_STRIP_IMAGE + side, TRUE);
    for (int side = 0; side < SIDE_COUNT; ++side)
        m_sideStrip[side].Mover().Attach(m_hWnd, TIMER_STRIP_TEXT + side, TRUE);
    for (int i = 0; i < IMAGE_SPEC_COUNT; ++i)
        m_border.Image(i).SetOwner(this, TIMER_BORDER_IMAGE + i, TRUE);
}

BOOL CODMenuWnd::Create(CWnd* parent, int columns, BOOL topMost)
{
    if (columns < 0)
        return FALSE;
    // Calling Create on an open menu closes it first. OnDestroy then retires its self-deleting
    // sub-menus, and the next line deletes them.
    if (GetSafeHwnd())
        DestroyWindow();
    m_retired.clear();
    LPCTSTR wndClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    HWND owner = parent ? parent->GetSafeHwnd() : nullptr;
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wndClass, "ODMenu", WS_POPUP, 0, 0, 10, 10, owner, nullptr)) {
        TheLog().Printf("【CODMenuWnd::Create】menu window not created");
        return FALSE;
    }
    // The window is created topmost and lowered afterwards when that is not wanted, without
    // moving, sizing or activating it.
    if (!topMost)
        SetWindowPos(&wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_destroyed = FALSE;
    m_focusReturn = owner;
    m_leaveFocus = FALSE;
    m_currentTip = m_defaultTip;
    // A single tool covers the whole window; the row under the pointer is expressed by changing
    // the tip text, not by one tool per row.
    if (!m_tooltip.GetSafeHwnd()) {
        if (m_tooltip.Create(this, FALSE)) {
            m_tooltip.AddTool(this, m_currentTip.c_str(), nullptr, 0);
            m_tooltip.Activate(TRUE);
        }
    } else {
        m_tooltip.UpdateTipText(m_currentTip.c_str(), this, 0);
    }
    const int widths[4] = {1, 1, 1, 1};
    int previous[4];
    m_border.SetBorderWidths(previous, widths);
    // Both vectors must have the same number of columns, and later the same number of rows in
    // each, because one pair of indexes addresses the item and its sub-menu.
    m_columns.resize(m_columns.size() + size_t(columns));
    m_subMenus.resize(m_columns.size());
    RegisterTimers();
    ApplySkin();
    // The parent's font is preferred, then the menu window's own; if neither reports one, m_font
    // stays as it was. A SetFont made before Create can therefore be overwritten.
    CWnd* fontSource = parent ? parent : this;
    HFONT font = HFONT(fontSource->SendMessage(WM_GETFONT, 0, 0));
    if (!font)
        font = HFONT(SendMessage(WM_GETFONT, 0, 0));
    if (font)
        ::GetObject(font, sizeof(m_font), &m_font);
    // Cleared last, so until this point focus and activation messages that arrive during creation
    // of a reused object do not destroy it.
    m_closing = FALSE;
    return TRUE;
}

bool CODMenuWnd::ValidItem(int item, int column) const
{
    // A separator counts as valid here, because it occupies a row; GetItem is the call that yields
    // null for it.
    return column >= 0 && column < int(m_columns.size()) && item >= 0 && item < int(m_columns[column].size());
}

int CODMenuWnd::GetRowCount(int column) const
{
    return (column >= 0 && column < int(m_columns.size())) ? int(m_columns[column].size()) : 0;
}

CODMenuItem* CODMenuWnd::GetItem(int item, int column) const
{
    return ValidItem(item, column) ? m_columns[column][item].get() : nullptr;
}

CODMenuWnd* CODMenuWnd::GetSubMenu(int item, int column) const
{
    return ValidItem(item, column) ? m_subMenus[column][item] : nullptr;
}

int CODMenuWnd::AddItem(LPCSTR text, UINT id, LPCSTR tip, BOOL directCommand, int column)
{
    if (column < 0 || column >= int(m_columns.size()))
        return -1;
    Column& rows = m_columns[column];
    std::unique_ptr<CODMenuItem> item;
    // A null or empty text leaves the pointer empty, and an empty pointer in the column is how a
    // separator is stored.
    if (text && *text) {
        item.reset(new (std::nothrow) CODMenuItem);
        if (!item) {
            TheLog().Printf("【CODMenuWnd::AddItem】out of memory");
            return -1;
        }
        item->SetText(text);
        item->SetID(id);
        item->SetTip(tip ? tip : "");
        // The item receives its own colours from the table as it stands now; later SetItemColor
        // calls affect rows added after them.
        for (int row = 0; row < CODMenuItem::ROW_COUNT; ++row)
            for (int state = 0; state < CODMenuItem::STATE_COUNT; ++state)
                item->SetColor(m_itemColors[row][state], row, state);
        item->SetFont(&m_font);
        item->SetDirectCommand(directCommand);
        item->SetImageList(m_imageList);
    }
    rows.push_back(std::move(item));
    // Separators get an entry as well, which keeps m_subMenus in step with m_columns.
    m_subMenus[column].push_back(nullptr);
    return int(rows.size()) - 1;
}

void CODMenuWnd::LoadMenu(CMenu* menu, int column)
{
    if (!menu || !menu->GetSafeHmenu() || column < 0 || column >= int(m_columns.size()))
        return;
    const int count = int(menu->GetMenuItemCount());
    for (int pos = 0; pos < count; ++pos) {
        const UINT id = menu->GetMenuItemID(pos);
        // GetMenuItemID gives 0 for a separator and UINT(-1) for an entry that opens a popup. The
        // second case is tested further down, after the row has been added.
        if (id == 0) {
            AddItem("", 0, "", FALSE, column);
            continue;
        }
        MENUITEMINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
        menu->GetMenuItemInfo(UINT(pos), &info, TRUE);
        CString text;
        menu->GetMenuString(UINT(pos), text, MF_BYPOSITION);
        const int index = AddItem(text, info.wID, "", FALSE, column);
        if (index < 0)
            continue;
        if (info.fState & MFS_CHECKED)
            m_columns[column][index]->SetChecked(TRUE);
        if (id != UINT(-1))
            continue;
        // Created with auto-delete, so this menu releases it in FreeContents. It is created before
        // it is filled, because AddItem needs its column, and linked last.
        CODMenuWnd* sub = new (std::nothrow) CODMenuWnd(TRUE);
        if (!sub || !sub->Create(this, 1, FALSE)) {
            TheLog().Printf("【CODMenuWnd::LoadMenu】sub-menu not created");
            delete sub;
            continue;
        }
        CMenu* popup = menu->GetSubMenu(pos);
        // Recursion copies the nested popup into the sub-menu's single column; a null popup
        // returns at once and leaves the sub-menu empty.
        sub->LoadMenu(popup, 0);
        SetSubMenu(index, sub, column);
    }
}

BOOL CODMenuWnd::SetSubMenu(int item, CODMenuWnd* sub, int column)
{
    if (!ValidItem(item, column))
        return FALSE;
    if (sub) {
        // The link lets the sub-menu find the top window, and clearing m_topLevel stops it from
        // handing focus back when it closes. Its OnDestroy undoes both, so a sub-menu that is
        // created anew has to be linked again.
        sub->m_parentMenu = this;
        sub->m_topLevel = FALSE;
    }
    m_subMenus[column][item] = sub;
    return TRUE;
}

BOOL CODMenuWnd::EnableItem(int item, BOOL enable, int column)
{
    CODMenuItem* it = GetItem(item, column);
    if (!it)
        return FALSE;
    // Negating both sides compares truth values, so 2 and 1 count as equal and no repaint is asked
    // for when nothing changes.
    if (!it->IsEnabled() == !enable)
        return TRUE;
    it->SetEnabled(enable);
    InvalidateRow(item, column);
    return TRUE;
}

BOOL CODMenuWnd::CheckItem(int item, BOOL check, int column)
{
    CODMenuItem* it = GetItem(item, column);
    if (!it)
        return FALSE;
    if (!it->IsChecked() == !check)
        return TRUE;
    it->SetChecked(check);
    InvalidateRow(item, column);
    return TRUE;
}

BOOL CODMenuWnd::SetItemBitmap(int item, int slot, CBitmap* bitmap, int key, int columns, int count, int frames,
                               int delay, int column)
{
    CODMenuItem* it = GetItem(item, column);
    if (!it || slot < 0 || slot >= CODMenuItem::SLOT_COUNT)
        return FALSE;
    auto image = std::make_unique<CODSkinImage>();
    if (!image->LoadBitmap(bitmap, key, columns, count, frames, delay, FALSE))
        return FALSE;
    // The image's place in m_ownedImages doubles as its timer id: the third image gets id 2, and
    // OnTimer(2) advances m_ownedImages[2]. For that reason a replaced image stays in the list;
    // removing it would shift the ids of those behind it.
    image->SetOwner(this, UINT(m_ownedImages.size()), TRUE);
    // The item holds a plain pointer. Moving the unique_ptr into the list afterwards does not
    // change the address, and the list keeps the image alive.
    it->SetImage(slot, image.get());
    m_ownedImages.push_back(std::move(image));
    return TRUE;
}

BOOL CODMenuWnd::SetItemImageFile(int item, int slot, LPCSTR fileName, int column)
{
    CODMenuItem* it = GetItem(item, column);
    if (!it || slot < 0 || slot >= CODMenuItem::SLOT_COUNT || !fileName)
        return FALSE;
    auto image = std::make_unique<CODSkinImage>();
    if (!image->LoadAnimatedImage(fileName))
        return FALSE;
    image->SetOwner(this, UINT(m_ownedImages.size()), TRUE);
    it->SetImage(slot, image.get());
    m_ownedImages.push_back(std::move(image));
    return TRUE;
}

BOOL CODMenuWnd::SetItemImageIndex(int item, int slot, WORD index, int column)
{
    CODMenuItem* it = GetItem(item, column);
    if (!it || slot < 0 || slot >= CODMenuItem::SLOT_COUNT)
        return FALSE;
    it->SetImageIndex(slot, index);
    return TRUE;
}

CMemImageList* CODMenuWnd::SetImageList(CMemImageList* list)
{
    CMemImageList* old = m_imageList;
    // The caller keeps ownership. Rows already added are not updated; AddItem passes on the list
    // that is current when it runs.
    m_imageList = list;
    return old;
}

LOGFONT CODMenuWnd::SetFont(const LOGFONT& font)
{
    const LOGFONT old = m_font;
    m_font = font;
    return old;
}

BOOL CODMenuWnd::SetSepIndent(BOOL indent)
{
    const BOOL old = m_sepIndent;
    m_sepIndent = indent;
    return old;
}

BOOL CODMenuWnd::SetSideStrip(BOOL enable, int side)
{
    if (side < 0 || side >= SIDE_COUNT)
        return FALSE;
    const BOOL old = m_sideEnabled[side];
    m_sideEnabled[side] = enable;
    return old;
}

BOOL CODMenuWnd::GetSideStrip(int side) const
{
    return (side >= 0 && side < SIDE_COUNT) ? m_sideEnabled[side] : FALSE;
}

CODTxtMov* CODMenuWnd::GetSideStripObject(int side)
{
    return (side >= 0 && side < SIDE_COUNT) ? &m_sideStrip[side] : nullptr;
}

COLORREF CODMenuWnd::SetItemColor(COLORREF color, int row, int state)
{
    if (row < 0 || row >= CODMenuItem::ROW_COUNT || state < 0 || state >= CODMenuItem::STATE_COUNT)
        return COLORREF(-1);
    const COLORREF old = m_itemColors[row][state];
    m_itemColors[row][state] = color;
    const int named = NamedForCell(row, state);
    // Marking the matching named colour as set keeps ApplySkin from putting the skin's colour back
    // into this cell.
    if (named >= 0)
        m_named[named] = NamedColor{color, TRUE};
    return old;
}

COLORREF CODMenuWnd::GetItemColor(int row, int state) const
{
    if (row < 0 || row >= CODMenuItem::ROW_COUNT || state < 0 || state >= CODMenuItem::STATE_COUNT)
        return COLORREF(-1);
    return m_itemColors[row][state];
}

COLORREF CODMenuWnd::SetNamedColor(int which, COLORREF color)
{
    if (which < 0 || which >= NAMED_COUNT)
        return COLORREF(-1);
    const COLORREF old = m_named[which].color;
    // Only the named value changes here. A cell of the item table that depends on it follows at
    // the next ApplySkin.
    m_named[which] = NamedColor{color, TRUE};
    return old;
}

COLORREF CODMenuWnd::GetNamedColor(int which) const
{
    return (which >= 0 && which < NAMED_COUNT) ? m_named[which].color : COLORREF(-1);
}

BOOL CODMenuWnd::SetImageSpec(int index, LPCSTR spec)
{
    if (index < 0 || index >= IMAGE_SPEC_COUNT)
        return FALSE;
    // Cut to 127 characters. A null becomes an empty spec that still counts as set, so the skin's
    // image is not used; the border image itself changes at the next ApplySkin.
    m_imageSpec[index].text = spec ? std::string(spec).substr(0, 127) : std::string();
    m_imageSpec[index].set = TRUE;
    return TRUE;
}

void CODMenuWnd::FreeContents(bool retire)
{
    for (auto& subs : m_subMenus)
        for (CODMenuWnd* sub : subs) {
            if (!sub)
                continue;
            // The window is destroyed for a caller-owned sub-menu too, but its object is left to
            // the caller; only self-deleting ones are deleted or retired.
            if (sub->GetSafeHwnd())
                sub->DestroyWindow();
            if (!sub->m_autoDelete)
                continue;
            if (retire)
                m_retired.emplace_back(sub);
            else
                delete sub;
        }
    m_subMenus.clear();
    // Items go before the images, because they hold plain pointers into m_ownedImages.
    m_columns.clear();
    m_ownedImages.clear();
}

void CODMenuWnd::OnDestroy()
{
    // Set before the focus call below, which sends WM_KILLFOCUS to this window; OnKillFocus sees
    // the flag and does not start a second destruction.
    m_closing = TRUE;
    // The clean-up runs once for each Create, which resets the flag.
    if (!m_destroyed) {
        m_destroyed = TRUE;
        KillTimer(TIMER_OPEN_SUB);
        KillTimer(TIMER_CLOSE_SUB);
        // A sub-menu never returns focus, and neither does a menu that closed because the user or
        // the system moved the focus elsewhere.
        if (m_topLevel && !m_leaveFocus) {
            HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
            if (m_focusReturn != nullptr && ::IsWindow(m_focusReturn))
                ::SetFocus(m_focusReturn);
            else if (owner)
                ::SetFocus(owner);
        }
        // Animations stop while the window handle and the images still exist.
        for (CODTxtMov& strip : m_sideStrip) {
            strip.Image().StopAnimation(TRUE);
            strip.Mover().Run(FALSE);
        }
        for (int i = 0; i < IMAGE_SPEC_COUNT; ++i)
            m_border.Image(i).StopAnimation(TRUE);
        FreeContents(true);
        // Returns the object to its state before Create. The sub-menu delay and separator indent
        // are among the values reset, so they must be set again for each use; colours and image
        // specs marked as set are kept.
        m_hoverItem = m_hoverColumn = -1;
        m_pendingCloseItem = m_pendingCloseColumn = -1;
        m_subAnchor = POINT{0, 0};
        m_mouseInside = FALSE;
        m_leaveTracked = FALSE;
        m_lastMove = POINT{-1, -1};
        m_parentMenu = nullptr;
        m_topLevel = TRUE;
        m_subMenuDelay = 500;
        m_sepIndent = TRUE;
        ResetLayoutConstants();
    }
    if (m_tooltip.GetSafeHwnd())
        m_tooltip.DestroyWindow();
    CWnd::OnDestroy();
}

BOOL CODMenuWnd::PreTranslateMessage(MSG* pMsg)
{
    if (m_tooltip.GetSafeHwnd()) {
        // The text is refreshed before the event is relayed, so the tooltip works with the row
        // that is hovered now.
        m_tooltip.UpdateTipText(m_currentTip.c_str(), this, 0);
        m_tooltip.RelayEvent(pMsg);
    }
    return CWnd::PreTranslateMessage(pMsg);
}

LRESULT CODMenuWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CWnd::DefWindowProc(message, wParam, lParam);
    // A wParam of 0 means the application is losing the foreground. The default handling is done
    // first because DestroyWindow takes away the handle, and m_leaveFocus stops OnDestroy from
    // pulling focus back.
    if (message == WM_ACTIVATEAPP && wParam == 0 && m_hWnd && !m_closing) {
        m_leaveFocus = TRUE;
        DestroyWindow();
    }
    return result;
}
