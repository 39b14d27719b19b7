// The owner-drawn menu: item records, measuring, the classic and XP painters, mnemonics.

#include "odctrl/controls/ODOwnerDrawMenu.h"

#include "host/afx/WinApp.h"
#include "host/gdi/icon.h"
#include "host/kernel/osversion.h"
#include "host/kernel/registry.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstddef>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

// WM_MENUCHAR's answer carries the action in the high word and an item position in the low word; 2
// there tells Windows to execute the item, so OnMenuChar only has to OR the position in.
constexpr LRESULT kMenuCharExecute = LRESULT(2) << 16;

// Process-wide, UI thread only.
struct MenuLook {
    BOOL xpThemed = TRUE;      // XP look while the XP theme is on
    BOOL xpClassic = FALSE;    // XP look under the classic theme or an older system
    // The two selDisabled switches decide whether a grayed row under the cursor is painted as
    // selected. Each painter reads only its own one, so the classic look shows the bar by default
    // and the XP look does not.
    BOOL selDisabledClassic = TRUE;
    BOOL selDisabledXP = FALSE;
    // Margin reads this: in the XP look it widens the space around the image column from 4 to 7
    // pixels.
    BOOL imageEffects = TRUE;
    int classicTheme = -1;     // -1 not read yet
    // Handles of popups made by the menus; IsMenu searches this list. A handle has to leave it
    // before its menu is destroyed or given away, because Windows may use the same value again for
    // another menu.
    std::vector<HMENU> ownedPopups;
};

MenuLook& Look()
{
    static MenuLook look;
    return look;
}

// Tells whether the current user's theme file is the classic one. The answer is read from the
// registry once and kept in classicTheme for the life of the process.
bool ClassicThemeSelected()
{
    MenuLook& look = Look();
    if (look.classicTheme >= 0)
        return look.classicTheme != 0;
    // Set before the registry is touched, so a missing key or value counts as "not classic" and is
    // not looked up again at every paint.
    look.classicTheme = 0;
    HKEY key = nullptr;
    if (::RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Microsoft\\Plus!\\Themes\\Current", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    char value[261] = {};
    // One less than the buffer, so the zeroed last byte still ends the string when the value fills
    // all 260 bytes.
    DWORD size = 260;
    DWORD type = 0;
    if (::RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size) == ERROR_SUCCESS) {
        const std::string text(value, strnlen(value, size));
        const std::string tail = "Windows Classic.theme";
        // Only the end of the path is compared, without regard to case, so the folder the theme
        // file lies in does not matter. The length test keeps the subtraction from going below
        // zero on a short value.
        look.classicTheme = text.size() >= tail.size() &&
                            strcasecmp(text.c_str() + text.size() - tail.size(), tail.c_str()) == 0;
    }
    ::RegCloseKey(key);
    return look.classicTheme != 0;
}

void FillRect(CDC* dc, const RECT& r, COLORREF color)
{
    dc->FillSolidRect(&r, color);
}

// A one-pixel frame drawn inside the rectangle: right and bottom are exclusive, so the last column
// is right - 1 and the last row bottom - 1.
void FrameRect(CDC* dc, const RECT& r, COLORREF color)
{
    dc->FillSolidRect(r.left, r.top, r.right - r.left, 1, color);
    dc->FillSolidRect(r.left, r.bottom - 1, r.right - r.left, 1, color);
    dc->FillSolidRect(r.left, r.top, 1, r.bottom - r.top, color);
    dc->FillSolidRect(r.right - 1, r.top, 1, r.bottom - r.top, color);
}

}  // namespace

CODOwnerDrawMenu::CODOwnerDrawMenu() = default;

CODOwnerDrawMenu::~CODOwnerDrawMenu()
{
    DestroyMenu();
}

// Works out a small code for the system once and keeps it. Before the NT line it is 0 for a major
// version below 4, else 2, 3 or 4 by minor version; NT 4 is 5, 5.0 is 6 and later 5.x is 7. A
// failed query and every other NT version give 1, so the codes do not rise with the system's age:
// the painter's test for 2 or more leaves out 0 and 1, and IsThemedXP accepts 7 alone.
int CODOwnerDrawMenu::VersionCode()
{
    static const int code = [] {
        OSVERSIONINFOA info{};
        info.dwOSVersionInfoSize = sizeof(info);
        if (!::GetVersionEx(&info))
            return 1;
        if (info.dwPlatformId != VER_PLATFORM_WIN32_NT) {
            if (info.dwMajorVersion < 4)
                return 0;
            if (info.dwMinorVersion == 10)
                return 3;
            return info.dwMinorVersion == 90 ? 4 : 2;
        }
        if (info.dwMajorVersion == 4)
            return 5;
        if (info.dwMajorVersion == 5)
            return info.dwMinorVersion == 0 ? 6 : 7;
        return 1;
    }();
    return code;
}

BOOL CODOwnerDrawMenu::IsThemedXP()
{
    return VersionCode() == 7 && !ClassicThemeSelected();
}

// Picks between two switches, not between two looks: xpThemed counts only on a themed XP system,
// and everywhere else, newer systems included, xpClassic decides.
BOOL CODOwnerDrawMenu::UsesXPLook()
{
    return IsThemedXP() ? Look().xpThemed : Look().xpClassic;
}

BOOL CODOwnerDrawMenu::GetLookSwitch()
{
    return UsesXPLook();
}

BOOL CODOwnerDrawMenu::GetSelectedDisabledSwitch()
{
    return UsesXPLook() ? Look().selDisabledXP : Look().selDisabledClassic;
}

// A checked row shows a radio dot when the item was made a radio item (MFT_RADIOCHECK: given so,
// or set by CheckMenuRadioItem) or has a checked-state bitmap of its own; else a check mark.
BOOL CODOwnerDrawMenu::IsRadioCheck(const DRAWITEMSTRUCT& dis, const ODMenuItemData& data)
{
    if (data.flags & MFT_RADIOCHECK)
        return TRUE;
    // For a menu item hwndItem holds the HMENU, not a window. The global IsMenu is asked here,
    // since the class's own IsMenu knows only the popups in the process-wide list.
    HMENU menu = reinterpret_cast<HMENU>(dis.hwndItem);
    if (menu == nullptr || !::IsMenu(menu))
        return FALSE;
    MENUITEMINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_CHECKMARKS;
    if (!::GetMenuItemInfo(menu, dis.itemID, FALSE, &info))
        return FALSE;
    return (info.fType & MFT_RADIOCHECK) != 0 || info.hbmpChecked != nullptr;
}

void CODOwnerDrawMenu::SetLook(BOOL xp)
{
    Look().xpThemed = xp;
    Look().xpClassic = xp;
}

// The result is cut down to a whole number per channel: 100 with factor 0.25 gives 138.75 and so
// 138. Factor 0 keeps the colour and 1 gives white.
COLORREF CODOwnerDrawMenu::Lighten(COLORREF color, double factor)
{
    if (factor < 0.0 || factor > 1.0)
        return color;
    auto up = [factor](int c) { return int(c + (255 - c) * factor); };
    return RGB(up(GetRValue(color)), up(GetGValue(color)), up(GetBValue(color)));
}

BOOL CODOwnerDrawMenu::IsMenu(HMENU menu)
{
    const auto& owned = Look().ownedPopups;
    return menu && std::find(owned.begin(), owned.end(), menu) != owned.end();
}

// Works through the popup tree by way of the destructors. Clearing m_popups destroys each popup
// object, whose destructor runs this method again for its own popups, now with no handle of its
// own. Only the outermost call therefore reaches CMenu::DestroyMenu, which frees the submenus with
// the menu. A second call finds nothing left and returns TRUE, so the destructor may follow an
// explicit call.
BOOL CODOwnerDrawMenu::DestroyMenu()
{
    // The handles are taken off the list first, because after Detach the popup objects can no
    // longer name them.
    auto& owned = Look().ownedPopups;
    owned.erase(std::remove(owned.begin(), owned.end(), m_hMenu), owned.end());
    for (auto& popup : m_popups)
        owned.erase(std::remove(owned.begin(), owned.end(), popup->GetSafeHmenu()), owned.end());
    // The popups' handles go with this menu's; their objects only let go of them.
    for (auto& popup : m_popups) {
        // Without the Detach the popup's destructor would destroy a handle that is still attached
        // to this menu.
        popup->Detach();
        popup->m_itemData.clear();
    }
    m_popups.clear();
    m_itemData.clear();
    m_checkMarks.reset();
    return m_hMenu ? CMenu::DestroyMenu() : TRUE;
}

void CODOwnerDrawMenu::SetImageSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    m_imageWidth = width;
    m_imageHeight = height;
    // Popups already made measure and draw with the same boxes.
    for (auto& popup : m_popups)
        popup->SetImageSize(width, height);
}

ODMenuItemData* CODOwnerDrawMenu::GetItemData(int position) const
{
    return (position >= 0 && position < int(m_itemData.size())) ? m_itemData[position].get() : nullptr;
}

BOOL CODOwnerDrawMenu::AppendImageItem(LPCSTR text, UINT flags, UINT_PTR id, CImageList* list, int index)
{
    return AddImageItem(-1, text, flags, id, list, index);
}

// at -1 appends; otherwise the item goes before position at, which the caller has checked.
BOOL CODOwnerDrawMenu::AddImageItem(int at, LPCSTR text, UINT flags, UINT_PTR id, CImageList* list, int index)
{
    if (!m_hMenu)
        return FALSE;
    // The item is owner-drawn whatever the caller passes; that is what makes Windows send the
    // measure and draw messages and carry the record's address.
    flags |= MF_OWNERDRAW;
    // Id 0 drops the caller's other flags, so a grayed or popup flag cannot end up on a separator.
    // MF_BYPOSITION alone is kept.
    if (id == 0)
        flags = MF_SEPARATOR | MF_OWNERDRAW | (flags & MF_BYPOSITION);
    auto data = std::make_unique<ODMenuItemData>();
    data->text = (text && id != 0) ? text : "";
    data->flags = flags;
    data->id = id;
    // An index outside the list counts as no image, and the item then falls back to the image
    // registered for its command.
    if (list && index >= 0 && index < list->GetImageCount()) {
        data->imageList = list;
        data->imageIndex = index;
    } else if (id != 0 && !(flags & MF_POPUP)) {
        // Popups are left out of this lookup because their id is a menu handle, not a command.
        data->globalIndex = FindCommandImage(UINT(id));
    }
    // Windows keeps this bare address as the item data. The record lives on the heap under a
    // unique_ptr, so the address stays good when the vector grows or shifts; it must not be
    // replaced while the item is in the menu.
    const LPCSTR record = reinterpret_cast<LPCSTR>(data.get());
    const BOOL added = at < 0 ? ::AppendMenu(m_hMenu, flags, id, record)
                              : ::InsertMenu(m_hMenu, UINT(at), flags | MF_BYPOSITION, id, record);
    // The record joins m_itemData only once Windows has taken the item. On failure the unique_ptr
    // frees it, and records and live menu still match.
    if (!added) {
        TheLog().Printf("【CODOwnerDrawMenu::AddImageItem】item not added");
        return FALSE;
    }
    if (at < 0 || size_t(at) >= m_itemData.size())
        m_itemData.push_back(std::move(data));
    else
        m_itemData.insert(m_itemData.begin() + std::ptrdiff_t(at), std::move(data));
    // Done after each single addition, since a new label can change the alignment and the new item
    // itself was just added as owner-drawn.
    if (m_menuBarMode) {
        AlignAccelerators();
        MakeTopLevelPlain();
    }
    return TRUE;
}

// Compares addresses only and never reads through the given value, so it can be asked about item
// data of any origin, including that of records already gone. Zero is refused up front.
BOOL CODOwnerDrawMenu::HoldsItemData(ULONG_PTR data) const
{
    if (data == 0)
        return FALSE;
    for (const auto& record : m_itemData)
        if (reinterpret_cast<ULONG_PTR>(record.get()) == data)
            return TRUE;
    for (const auto& popup : m_popups)
        if (popup->HoldsItemData(data))
            return TRUE;
    return FALSE;
}

// The popup starts with this menu's image size, mask, disabled style and check marks as they are
// now. When the append fails, the local unique_ptr destroys the popup and its handle. The returned
// pointer is owned by m_popups and ends with the popup's removal or this menu's destruction.
CODOwnerDrawMenu* CODOwnerDrawMenu::AppendPopup(LPCSTR text, UINT flags)
{
    auto popup = std::make_unique<CODOwnerDrawMenu>();
    if (!popup->CreatePopupMenu())
        return nullptr;
    popup->m_imageWidth = m_imageWidth;
    popup->m_imageHeight = m_imageHeight;
    popup->m_maskColor = m_maskColor;
    popup->m_maskColorSet = m_maskColorSet;
    popup->m_disabledStyle = m_disabledStyle;
    popup->m_checkMarks = m_checkMarks;
    popup->m_checkMarkIds[0] = m_checkMarkIds[0];
    popup->m_checkMarkIds[1] = m_checkMarkIds[1];
    HMENU handle = popup->GetSafeHmenu();
    if (!AppendImageItem(text, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(handle)))
        return nullptr;
    Look().ownedPopups.push_back(handle);
    m_popups.push_back(std::move(popup));
    return m_popups.back().get();
}

BOOL CODOwnerDrawMenu::RemoveMenu(UINT position, UINT flags)
{
    return TakeOut(position, flags, FALSE);
}

BOOL CODOwnerDrawMenu::DeleteMenu(UINT position, UINT flags)
{
    return TakeOut(position, flags, TRUE);
}

// The records stay in step with the live menu: one per item, in position order.
BOOL CODOwnerDrawMenu::TakeOut(UINT position, UINT flags, BOOL destroy)
{
    if (m_hMenu == nullptr)
        return FALSE;
    // MF_BYCOMMAND is zero, so the absence of MF_BYPOSITION means a command id. The item may sit
    // in a popup; the menu that holds it then does the work by position, so that its own records
    // are the ones changed.
    if (!(flags & MF_BYPOSITION)) {
        int at = -1;
        CODOwnerDrawMenu* owner = FindItemById(position, &at);
        if (owner == nullptr || at < 0)
            return FALSE;
        return owner->TakeOut(UINT(at), MF_BYPOSITION, destroy);
    }
    // The position is checked against the live menu, as Windows numbers the items;
    // GetMenuItemCount gives -1 on failure.
    const int count = ::GetMenuItemCount(m_hMenu);
    if (count < 0 || position >= UINT(count))
        return FALSE;
    // The popup must be let go of while the item still exists, because GetSubMenu cannot find its
    // handle afterwards.
    if (HMENU sub = ::GetSubMenu(m_hMenu, int(position)))
        LetGoOfPopup(sub, destroy);
    if (position < m_itemData.size())
        m_itemData.erase(m_itemData.begin() + std::ptrdiff_t(position));
    return destroy ? ::DeleteMenu(m_hMenu, position, MF_BYPOSITION) : ::RemoveMenu(m_hMenu, position, MF_BYPOSITION);
}

// Takes the handle off the process-wide list, empties the popup and drops its object. The list
// entry goes even when no object in m_popups has this handle.
void CODOwnerDrawMenu::LetGoOfPopup(HMENU popup, BOOL destroy)
{
    auto& owned = Look().ownedPopups;
    owned.erase(std::remove(owned.begin(), owned.end(), popup), owned.end());
    auto it = std::find_if(m_popups.begin(), m_popups.end(),
                           [popup](const std::unique_ptr<CODOwnerDrawMenu>& p) { return p->GetSafeHmenu() == popup; });
    if (it == m_popups.end())
        return;
    CODOwnerDrawMenu& object = **it;
    // TakeOut removes item 0 and its record together, and calls back here for a nested popup, so
    // the whole tree below is emptied depth first. The break ends the loop when an item cannot be
    // removed, which would otherwise repeat forever.
    while (object.GetItemCount() > 0 || ::GetMenuItemCount(popup) > 0) {
        if (!object.TakeOut(0, MF_BYPOSITION, destroy))
            break;
    }
    // The handle goes with the Win32 call (delete) or to the caller (remove), not with the object.
    object.Detach();
    m_popups.erase(it);
}

int CODOwnerDrawMenu::Margin() const
{
    return (UsesXPLook() && Look().imageEffects) ? 7 : 4;
}

void CODOwnerDrawMenu::MeasureItem(LPMEASUREITEMSTRUCT mis)
{
    if (!mis || mis->CtlType != ODT_MENU)
        return;
    // The item data is taken as a record without a test, here and in DrawItem. A window that also
    // gets messages for other owner-drawn menus can ask HoldsItemData first.
    const auto* data = reinterpret_cast<const ODMenuItemData*>(mis->itemData);
    const int m = Margin();
    const int menuRow = ::GetSystemMetrics(SM_CYMENU);
    if (!data || (data->flags & MF_SEPARATOR)) {
        mis->itemWidth = 0;
        // Half a normal row. With 15-pixel images and margin 7 the second term is 11, so a menu
        // row of 19 (half: 9) gives a separator 11 high.
        mis->itemHeight = UINT(std::max(menuRow / 2, (m_imageHeight + m) / 2));
        return;
    }
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof(metrics);
    ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
    // The label is measured in the system's menu font, which a fresh screen DC does not have
    // selected. The old font goes back before the new one is deleted, as GDI does not delete a
    // font still selected into a DC.
    HFONT font = ::CreateFontIndirect(&metrics.lfMenuFont);
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE extent{0, 0};
    ::GetTextExtentPoint32(dc, data->text.c_str(), int(data->text.size()), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    ::DeleteObject(font);
    // The text's width plus the place DrawXP or DrawClassic leaves beside it. With 16-pixel images
    // and margin 7 the XP width is the text plus 31, exactly where DrawXP starts the label (16 + 7
    // + 8). The classic width is the text plus 33, while its label starts at 25.
    const int width = UsesXPLook() ? m_imageWidth + int(extent.cx) + m + 8 : int(extent.cx) + 2 * m_imageWidth + 1;
    mis->itemWidth = UINT(width);
    mis->itemHeight = UINT(std::max(menuRow, m + m_imageHeight));
}

void CODOwnerDrawMenu::DrawItem(LPDRAWITEMSTRUCT dis)
{
    if (!dis || dis->CtlType != ODT_MENU || !dis->hDC)
        return;
    const auto* data = reinterpret_cast<const ODMenuItemData*>(dis->itemData);
    if (!data)
        return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    // Palette displays get the classic painter even when the XP look is on, as the XP one relies
    // on blended tints.
    const bool palette = (::GetDeviceCaps(dis->hDC, RASTERCAPS) & RC_PALETTE) != 0;
    if (!palette && UsesXPLook())
        DrawXP(dc, *dis, *data);
    else
        DrawClassic(dc, *dis, *data);
}

// The label left-aligned and the accelerator (after the last TAB) right-aligned.
void CODOwnerDrawMenu::DrawLabel(CDC* dc, RECT r, const ODMenuItemData& data, COLORREF color)
{
    const std::string& text = data.text;
    // With no TAB find gives npos and substr returns the whole text. "Copy\tCtrl+C" splits into
    // "Copy" and "Ctrl+C"; with several TABs whatever lies between the first and the last is not
    // drawn.
    const size_t tab = text.find('\t');
    const std::string label = text.substr(0, tab);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(color);
    dc->DrawText(label.c_str(), int(label.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (tab != std::string::npos) {
        const std::string accel = text.substr(text.rfind('\t') + 1);
        RECT right = r;
        // The accelerator ends one image width short of the row's right edge.
        right.right -= m_imageWidth;
        dc->DrawText(accel.c_str(), int(accel.size()), &right, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
}

// Draws at a fixed size whatever the image size: a dot in a 6 x 6 box, or a tick 7 columns wide
// and 7 rows high. The callers choose x and y to place it in their box.
void CODOwnerDrawMenu::DrawCheck(CDC* dc, int x, int y, BOOL radio, COLORREF color)
{
    if (radio) {
        const RECT dot{x, y, x + 6, y + 6};
        HBRUSH brush = ::CreateSolidBrush(color);
        HPEN pen = ::CreatePen(PS_SOLID, 1, color);
        HGDIOBJ oldBrush = ::SelectObject(dc->GetSafeHdc(), brush);
        HGDIOBJ oldPen = ::SelectObject(dc->GetSafeHdc(), pen);
        ::Ellipse(dc->GetSafeHdc(), dot.left, dot.top, dot.right, dot.bottom);
        ::SelectObject(dc->GetSafeHdc(), oldPen);
        ::SelectObject(dc->GetSafeHdc(), oldBrush);
        ::DeleteObject(pen);
        ::DeleteObject(brush);
        return;
    }
    // A tick three pixels thick: down two steps, then up four.
    for (int i = 0; i < 3; ++i) {
        // Both strokes are drawn in one loop. The tops of the columns from x on lie at y + 2, 3,
        // 4, then 3, 2, 1, and the line after the loop adds the last at y.
        dc->FillSolidRect(x + i, y + 2 + i, 1, 3, color);
        dc->FillSolidRect(x + 3 + i, y + 3 - i, 1, 3, color);
    }
    dc->FillSolidRect(x + 6, y, 1, 3, color);
}

// The image's shape embossed: highlight one pixel down-right, shadow over it.
void CODOwnerDrawMenu::DrawDisabledImage(CDC* dc, const ODMenuItemData& data, int x, int y, COLORREF ground)
{
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, m_imageWidth, m_imageHeight);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    // The image is drawn over this face colour, so its transparent pixels come out as face and are
    // left out by the plain shape test below.
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    RECT all{0, 0, m_imageWidth, m_imageHeight};
    HBRUSH faceBrush = ::CreateSolidBrush(face);
    ::FillRect(mem, &all, faceBrush);
    ::DeleteObject(faceBrush);
    HIMAGELIST list = nullptr;
    int index = -1;
    if (ImageOf(data, &list, &index))
        ::ImageList_Draw(list, index, mem, 0, 0, ILD_TRANSPARENT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    dc->FillSolidRect(x, y, m_imageWidth, m_imageHeight, ground);
    // The highlight pass runs first so that the shadow wins where both fall on a pixel. A shape
    // pixel at (3, 4) gives a light one at (4, 5) and a shadow one at (3, 4); the highlight thus
    // reaches one pixel past the image's right and lower edges.
    for (int pass = 0; pass < 2; ++pass)
        for (int py = 0; py < m_imageHeight; ++py)
            for (int px = 0; px < m_imageWidth; ++px) {
                const COLORREF c = ::GetPixel(mem, px, py);
                // With the disabled style on, only dark pixels form the shape, by weighted
                // brightness: RGB(200, 0, 0) gives 60 and counts, RGB(255, 255, 0) gives 226 and
                // does not. Otherwise every pixel that is neither face nor highlight colour
                // counts.
                const bool shape = m_disabledStyle
                                       ? (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100 < 128
                                       : c != face && c != light;
                if (shape)
                    dc->FillSolidRect(x + px + (pass == 0 ? 1 : 0), y + py + (pass == 0 ? 1 : 0), 1, 1,
                                      pass == 0 ? light : shadow);
            }
    ::SelectObject(mem, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(mem);
}

// Paints back to front: background and highlight bar, then the image or check box, then the label.
// A check mark is drawn only on rows without an image; a checked row with an image shows its state
// by the sunken box.
void CODOwnerDrawMenu::DrawClassic(CDC* dc, const DRAWITEMSTRUCT& dis, const ODMenuItemData& data)
{
    const COLORREF back = ::GetSysColor(IsThemedXP() ? COLOR_BTNFACE : COLOR_MENU);
    const bool grayed = (dis.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    bool selected = (dis.itemState & ODS_SELECTED) != 0;
    const bool checked = (dis.itemState & ODS_CHECKED) != 0;
    // From here on the row is treated as unselected throughout, its label colours included.
    if (grayed && selected && !Look().selDisabledClassic)
        selected = false;
    RECT r = dis.rcItem;
    if (data.flags & MF_SEPARATOR) {
        FillRect(dc, r, back);
        RECT line{r.left, (r.top + r.bottom) / 2, r.right, (r.top + r.bottom) / 2 + 2};
        dc->DrawEdge(&line, EDGE_ETCHED, BF_TOP);
        return;
    }
    HIMAGELIST list = nullptr;
    int index = -1;
    const bool hasImage = ImageOf(data, &list, &index) != FALSE;
    // Centres the image box, which is 4 pixels higher than the image: a 23-pixel row with a
    // 15-pixel image gives 2. A row too low for the box gives 0, not a negative offset.
    const int dy = std::max(0, int((r.bottom - r.top - m_imageHeight - 4) / 2));
    COLORREF text = ::GetSysColor(COLOR_MENUTEXT);
    if (selected) {
        RECT bar = r;
        // The bar starts after the image column, 21 pixels in for 16-pixel images, so the box and
        // its edge keep the menu's background. Rows with nothing in that column get the bar over
        // their full width.
        if (hasImage || checked)
            bar.left += m_imageWidth + 5;
        FillRect(dc, r, back);
        FillRect(dc, bar, ::GetSysColor(COLOR_HIGHLIGHT));
        text = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else {
        FillRect(dc, r, back);
    }
    RECT box{r.left, r.top + dy, r.left + m_imageWidth + 4, r.top + dy + m_imageHeight + 4};
    if (hasImage) {
        if (checked && !selected) {
            FillRect(dc, box, Lighten(back, 0.6));
            if (VersionCode() >= 2)
                dc->DrawEdge(&box, BDR_SUNKENOUTER, BF_RECT);
        } else if (selected) {
            dc->DrawEdge(&box, checked ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        }
        if (grayed)
            DrawDisabledImage(dc, data, r.left + 2, r.top + dy + 2, back);
        else
            ::ImageList_Draw(list, index, dc->GetSafeHdc(), r.left + 2, r.top + dy + 2, ILD_TRANSPARENT);
    } else if (checked && DrawCheckMarkImage(dc, selected, r.left + 2, r.top + dy + 2)) {
        // the menu's own check-mark pictures stand in for the drawn box and mark
    } else if (checked) {
        const RECT check{r.left, r.top + dy, r.left + m_imageWidth, r.top + dy + m_imageHeight};
        FillRect(dc, check, selected ? back : Lighten(back, 0.6));
        if (VersionCode() >= 2) {
            RECT edge = check;
            dc->DrawEdge(&edge, BDR_SUNKENOUTER, BF_RECT);
        }
        if (IsRadioCheck(dis, data))
            DrawCheck(dc, check.left + 5, check.top + 4, TRUE, ::GetSysColor(COLOR_MENUTEXT));
        else
            DrawCheck(dc, check.left + 4, check.top + 4, FALSE, ::GetSysColor(COLOR_MENUTEXT));
    }
    RECT label{r.left + m_imageWidth + 9, r.top, r.right, r.bottom};
    if (!grayed) {
        DrawLabel(dc, label, data, text);
    } else if (selected) {
        // The gray text colour could be hard to read on the highlight bar, so the label takes the
        // menu's background colour instead.
        DrawLabel(dc, label, data, back);
    } else {
        // The embossed look comes from two drawings: the highlight copy one pixel down-right
        // first, then the gray text over it.
        RECT embossed = label;
        ::OffsetRect(&embossed, 1, 1);
        DrawLabel(dc, embossed, data, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawLabel(dc, label, data, ::GetSysColor(COLOR_GRAYTEXT));
    }
}

void CODOwnerDrawMenu::DrawXP(CDC* dc, const DRAWITEMSTRUCT& dis, const ODMenuItemData& data)
{
    const bool themed = IsThemedXP();
    const int m = Margin();
    // The gutter's width, 23 pixels for 16-pixel images with margin 7. The separator line, the
    // image centring and the label's start all follow from it.
    const int g = m_imageWidth + m;
    const COLORREF gutter = themed ? ::GetSysColor(COLOR_BTNFACE) : Lighten(::GetSysColor(COLOR_BTNFACE), 0.25);
    const COLORREF area = ::GetSysColor(COLOR_WINDOW);
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    // Both colours are tints of the system highlight, so the selection follows the user's colour
    // scheme; the unthemed one is lighter.
    const COLORREF selFill = Lighten(highlight, themed ? 0.7 : 0.85);
    const bool grayed = (dis.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    bool selected = (dis.itemState & ODS_SELECTED) != 0;
    const bool checked = (dis.itemState & ODS_CHECKED) != 0;
    if (grayed && selected && !Look().selDisabledXP)
        selected = false;
    const RECT r = dis.rcItem;
    const RECT gutterRect{r.left, r.top, r.left + g, r.bottom};
    if (data.flags & MF_SEPARATOR) {
        FillRect(dc, r, area);
        RECT line{r.left + g, (r.top + r.bottom) / 2, r.right, (r.top + r.bottom) / 2 + 2};
        dc->DrawEdge(&line, EDGE_ETCHED, BF_TOP);
        FillRect(dc, gutterRect, gutter);
        return;
    }
    if (selected) {
        FillRect(dc, r, selFill);
        FrameRect(dc, r, highlight);
    } else {
        FillRect(dc, r, area);
        FillRect(dc, gutterRect, gutter);
    }
    // One pixel inside the row, so the box does not cover the frame of a selected row.
    const RECT box{r.left + 1, r.top + 1, r.left + g - 1, r.bottom - 1};
    // Centred in the gutter, the odd pixel going to the left: (23 - 16 + 1) / 2 puts the image 4
    // pixels in.
    const int x = r.left + (g - m_imageWidth + 1) / 2;
    const int y = std::max(0, int(r.top + (r.bottom - r.top - m_imageHeight + 1) / 2));
    HIMAGELIST list = nullptr;
    int index = -1;
    const bool hasImage = ImageOf(data, &list, &index) != FALSE;
    // The command's faded and shadow pictures follow its image in the process-wide list.
    const bool variants = !data.imageList && hasImage && HasImageVariants(UINT(data.id));
    if (hasImage) {
        if (grayed) {
            DrawDisabledImage(dc, data, x, y, selected ? selFill : gutter);
        } else if (checked) {
            FillRect(dc, box, selected ? selFill : Lighten(highlight, 0.85));
            FrameRect(dc, box, highlight);
            ::ImageList_Draw(list, index, dc->GetSafeHdc(), x - 1, y - 1, ILD_TRANSPARENT);
        } else if (selected && variants) {
            ::ImageList_Draw(list, index + 2, dc->GetSafeHdc(), x + 1, y + 1, ILD_TRANSPARENT);
            ::ImageList_Draw(list, index, dc->GetSafeHdc(), x - 1, y - 1, ILD_TRANSPARENT);
        } else if (!selected && variants) {
            ::ImageList_Draw(list, index + 1, dc->GetSafeHdc(), x, y, ILD_TRANSPARENT);
        } else {
            ::ImageList_Draw(list, index, dc->GetSafeHdc(), selected ? x - 1 : x, selected ? y - 1 : y,
                             ILD_TRANSPARENT);
        }
    } else if (checked && m_checkMarks) {
        // The box is cleared to the gutter colour even on a selected row, so the check-mark
        // picture has the same ground in both states.
        FillRect(dc, box, gutter);
        DrawCheckMarkImage(dc, selected, x, y);
    } else if (checked) {
        const int cx = r.left + (g - 16) / 2;
        const int cy = r.top + (r.bottom - r.top - 16) / 2;
        const RECT check{cx, cy, cx + 16, cy + 16};
        FillRect(dc, check, Lighten(highlight, 0.85));
        FrameRect(dc, check, highlight);
        DrawCheck(dc, cx + 5, cy + 4, IsRadioCheck(dis, data), ::GetSysColor(COLOR_MENUTEXT));
    }
    const RECT label{r.left + g + 8, r.top, r.right, r.bottom};
    COLORREF text = ::GetSysColor(COLOR_MENUTEXT);
    if (grayed)
        text = (!themed && !selected) ? Lighten(::GetSysColor(COLOR_GRAYTEXT), 0.4) : ::GetSysColor(COLOR_GRAYTEXT);
    DrawLabel(dc, label, data, text);
}

// Finds the item whose label has the typed character after '&' and tells Windows to execute it.
// Typing 'C' looks for "&c", which "&Copy\tCtrl+C" holds once lowered; at position 2 the answer is
// 0x00020002. The first match wins when several items share a mnemonic. A result of 0 leaves the
// key unhandled.
LRESULT CODOwnerDrawMenu::OnMenuChar(UINT ch, UINT flags, CMenu* menu)
{
    if (!menu || !menu->GetSafeHmenu() || !(flags & MF_POPUP))
        return 0;
    const std::string key = std::string("&") + char(std::tolower(int(ch & 0xFF)));
    // A menu of another class gives null here, and its texts are then asked of Windows.
    auto* own = dynamic_cast<CODOwnerDrawMenu*>(menu);
    const int count = int(menu->GetMenuItemCount());
    // Items added behind the menu's back: the records are made again first.
    if (own && own->GetItemCount() != count)
        own->RebuildItemData();
    for (int pos = 0; pos < count; ++pos) {
        std::string text;
        // The count is tested again for each item, so a position without a record after the
        // rebuild falls back to the text Windows holds.
        if (own && pos < own->GetItemCount()) {
            text = own->m_itemData[pos]->text;
        } else {
            CString s;
            menu->GetMenuString(UINT(pos), s, MF_BYPOSITION);
            text = LPCSTR(s);
        }
        for (char& c : text)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (text.find(key) != std::string::npos)
            return kMenuCharExecute | LRESULT(pos);
    }
    return 0;
}
