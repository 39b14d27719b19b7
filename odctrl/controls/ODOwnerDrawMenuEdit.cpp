// The owner-drawn menu changed after it was built: items inserted, given new texts and images
// (bitmaps, colour swatches), records made again from the live menu, check-mark pictures.

#include "odctrl/controls/ODOwnerDrawMenu.h"

#include "host/afx/WinThread.h"
#include "host/gdi/gdi.h"
#include "host/gdi/icon.h"
#include "host/kernel/resource.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstddef>

namespace {

// A one-image list holding the bitmap's first image-sized cell; null when it cannot be made.
// A key of CLR_NONE keeps every pixel.
std::unique_ptr<CImageList> OneImage(HBITMAP bitmap, int width, int height, COLORREF key)
{
    // Create's last two arguments reserve one image and grow by one. The mask exists only when a
    // key colour will fill it.
    auto list = std::make_unique<CImageList>();
    const UINT flags = key == CLR_NONE ? ILC_COLOR32 : (ILC_COLOR32 | ILC_MASK);
    if (!bitmap || !list->Create(width, height, flags, 1, 1))
        return nullptr;
    // Either call copies the pixels, so the caller still owns the bitmap and has to delete it. A
    // result below zero means nothing was added, and the list is dropped on return.
    const int added = key == CLR_NONE ? ::ImageList_Add(list->GetSafeHandle(), bitmap, nullptr)
                                      : ::ImageList_AddMasked(list->GetSafeHandle(), bitmap, key);
    return added >= 0 ? std::move(list) : nullptr;
}

// The menu background of both painters' image boxes.
COLORREF MenuBackground()
{
    return ::GetSysColor(CODOwnerDrawMenu::IsThemedXP() ? COLOR_BTNFACE : COLOR_MENU);
}

}  // namespace

BOOL CODOwnerDrawMenu::InsertImageItem(UINT position, LPCSTR text, UINT flags, UINT_PTR id, CImageList* list,
                                       int index)
{
    // Without MF_BYPOSITION, position is a command id, and the item may sit in a popup at some
    // depth. The call is then repeated on the menu that owns it, now by position, so it recurses
    // only once. The new item takes the place of the named one, which moves down.
    if (!(flags & MF_BYPOSITION)) {
        int at = -1;
        CODOwnerDrawMenu* owner = FindItemById(position, &at);
        if (owner == nullptr || at < 0) {
            TheLog().Printf("【CODOwnerDrawMenu::InsertImageItem】no item with command %u", position);
            return FALSE;
        }
        return owner->InsertImageItem(UINT(at), text, flags | MF_BYPOSITION, id, list, index);
    }
    // A position at or past the end becomes -1: with 5 items, 4 stays 4 and 5 becomes -1. The
    // comparison is unsigned, so a caller's -1 also counts as past the end.
    const int at = position >= UINT(GetItemCount()) ? -1 : int(position);
    return AddImageItem(at, text, flags, id, list, index);
}

BOOL CODOwnerDrawMenu::InsertImageItem(UINT position, LPCSTR text, UINT flags, UINT_PTR id, int bitmapId)
{
    // The item goes in before its picture, so that ApplyCommandImage, reached through
    // GiveBitmapImage, finds a record to update.
    if (!InsertImageItem(position, text, flags, id, static_cast<CImageList*>(nullptr), -1))
        return FALSE;
    // A popup is left out because command pictures are looked up by command id, which a popup does
    // not have.
    if (bitmapId >= 0 && id != 0 && !(flags & MF_POPUP))
        GiveBitmapImage(id, bitmapId);  // without its picture the item stays
    return TRUE;
}

// The bitmap resource, masked, registered as the command's image for this menu and its popups.
BOOL CODOwnerDrawMenu::GiveBitmapImage(UINT_PTR id, int bitmapId)
{
    HBITMAP bitmap = ::LoadBitmap(::AfxGetResourceHandle(), MAKEINTRESOURCE(bitmapId));
    // The list only carries the picture to RegisterCommandImage, which draws it into the shared
    // list. It can therefore go at the end of this method.
    std::unique_ptr<CImageList> list = OneImage(bitmap, m_imageWidth, m_imageHeight, GetMaskColor());
    if (bitmap)
        ::DeleteObject(bitmap);
    // A missing resource ends up here as well, since OneImage returns null for a null bitmap.
    if (!list || !SetCommandImage(UINT(id), list.get(), 0)) {
        TheLog().Printf("【CODOwnerDrawMenu::GiveBitmapImage】no bitmap %d", bitmapId);
        return FALSE;
    }
    return TRUE;
}

// Changes the text of the command's first item and, for a bitmapId of 0 or more, the picture
// registered for the command. That picture is shared, so other items with the same id in this menu
// and its popups change with it.
BOOL CODOwnerDrawMenu::ModifyImageItem(LPCSTR text, UINT id, int bitmapId)
{
    int at = -1;
    CODOwnerDrawMenu* owner = FindItemById(id, &at);
    if (owner == nullptr) {
        TheLog().Printf("【CODOwnerDrawMenu::ModifyImageItem】no item with command %u", id);
        return FALSE;
    }
    // The picture comes first, so a bitmap that cannot be loaded leaves the text as it was.
    // ModifyItem then gets no own image and looks up the one just registered.
    if (bitmapId >= 0 && !GiveBitmapImage(id, bitmapId))
        return FALSE;
    return owner->ModifyItem(at, text, nullptr);
}

BOOL CODOwnerDrawMenu::ModifyImageItem(LPCSTR text, UINT id, CImageList* list, int index)
{
    int at = -1;
    CODOwnerDrawMenu* owner = FindItemById(id, &at);
    // The order of the tests matters: when no item has the command, nothing is registered. A null
    // list or an index outside it is refused by RegisterCommandImage.
    if (owner == nullptr || !SetCommandImage(id, list, index)) {
        TheLog().Printf("【CODOwnerDrawMenu::ModifyImageItem】no item with command %u or no image %d", id, index);
        return FALSE;
    }
    return owner->ModifyItem(at, text, nullptr);
}

// Here the picture belongs to the one item found, not to the command, so other items with the same
// id keep theirs. The caller's bitmap is copied and not deleted.
BOOL CODOwnerDrawMenu::ModifyImageItem(LPCSTR text, UINT id, HBITMAP bitmap)
{
    int at = -1;
    CODOwnerDrawMenu* owner = FindItemById(id, &at);
    std::unique_ptr<CImageList> image = OneImage(bitmap, m_imageWidth, m_imageHeight, GetMaskColor());
    if (owner == nullptr || !image) {
        TheLog().Printf("【CODOwnerDrawMenu::ModifyImageItem】no item with command %u or no bitmap", id);
        return FALSE;
    }
    return owner->ModifyItem(at, text, std::move(image));
}

// The swatch keeps every pixel: its colour is shown as given, never masked, faded or shadowed.
BOOL CODOwnerDrawMenu::ModifyImageItem(LPCSTR text, UINT id, COLORREF fill, COLORREF frame, int hatch, SIZE swatch)
{
    int at = -1;
    CODOwnerDrawMenu* owner = FindItemById(id, &at);
    // A hatch of -1 asks for a solid fill; 0 to HS_DIAGCROSS are the GDI hatch styles.
    if (owner == nullptr || hatch < -1 || hatch > HS_DIAGCROSS) {
        TheLog().Printf("【CODOwnerDrawMenu::ModifyImageItem】no item with command %u or hatch %d refused", id, hatch);
        return FALSE;
    }
    const int w = m_imageWidth, h = m_imageHeight;
    // Both sides must be positive for the swatch size to count, and each is cut to the image size.
    // With 16 by 15 images, a swatch of 10 by 20 becomes 10 by 15, and one of 0 by 8 fills the
    // whole image.
    const int cx = (swatch.cx > 0 && swatch.cy > 0) ? std::min(int(swatch.cx), w) : w;
    const int cy = (swatch.cx > 0 && swatch.cy > 0) ? std::min(int(swatch.cy), h) : h;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // The bitmap is made to match the screen, not the new memory DC. A fresh memory DC holds a
    // one-pixel monochrome bitmap, and a bitmap made to match it would lose the colours.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, h);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    const COLORREF back = MenuBackground();
    const RECT all{0, 0, w, h};
    // No pixel is masked out later, so the room around a small swatch has to be painted in the
    // menu's own background to blend in.
    HBRUSH ground = ::CreateSolidBrush(back);
    ::FillRect(dc, &all, ground);
    ::DeleteObject(ground);
    // Rectangle draws the frame with the pen and fills the inside with the brush in one call, so
    // both are selected first.
    HPEN pen = ::CreatePen(PS_SOLID, 1, frame);
    HBRUSH brush = hatch < 0 ? ::CreateSolidBrush(fill) : ::CreateHatchBrush(hatch, fill);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    ::SetBkColor(dc, back);  // the gaps of a hatch
    // Centres the swatch: 10 by 15 in a 16 by 15 image starts at left 3, top 0.
    const int left = (w - cx) / 2, top = (h - cy) / 2;
    ::Rectangle(dc, left, top, left + cx, top + cy);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(brush);
    ::DeleteObject(pen);
    ::SelectObject(dc, oldBitmap);
    ::DeleteDC(dc);
    // The bitmap has left the DC by now. GDI lets a bitmap be selected into only one DC at a time,
    // and the image list has to read it.
    std::unique_ptr<CImageList> image = OneImage(bitmap, w, h, CLR_NONE);
    ::DeleteObject(bitmap);
    if (!image)
        return FALSE;
    return owner->ModifyItem(at, text, std::move(image));
}

// A popup has no command id, so it is found by its text, and its picture is stored as the item's
// own image. The text must match exactly, including any ampersand; the first match wins.
BOOL CODOwnerDrawMenu::ModifyImageItem(LPCSTR text, LPCSTR popupText, int bitmapId)
{
    if (popupText == nullptr)
        return FALSE;
    for (int pos = 0; pos < GetItemCount(); ++pos) {
        const ODMenuItemData& data = *m_itemData[size_t(pos)];
        if (!(data.flags & MF_POPUP) || data.text != popupText)
            continue;
        HBITMAP bitmap = ::LoadBitmap(::AfxGetResourceHandle(), MAKEINTRESOURCE(bitmapId));
        std::unique_ptr<CImageList> image = OneImage(bitmap, m_imageWidth, m_imageHeight, GetMaskColor());
        if (bitmap)
            ::DeleteObject(bitmap);
        if (!image) {
            TheLog().Printf("【CODOwnerDrawMenu::ModifyImageItem】no bitmap %d", bitmapId);
            return FALSE;
        }
        return ModifyItem(pos, text, std::move(image));
    }
    // GetSubMenu tests for the same popup flag and the same text, so the repeated call finds its
    // item in the loop above.
    for (auto& popup : m_popups)
        if (popup->GetSubMenu(popupText) != nullptr)
            return popup->ModifyImageItem(text, popupText, bitmapId);
    TheLog().Printf("【CODOwnerDrawMenu::ModifyImageItem】no popup named %s", popupText);
    return FALSE;
}

// A new own image replaces the item's image; without one the item shows its command's image.
// The live item is modified too, so it is measured again and keeps its state.
BOOL CODOwnerDrawMenu::ModifyItem(int position, LPCSTR text, std::unique_ptr<CImageList> ownImages)
{
    ODMenuItemData* data = GetItemData(position);
    if (data == nullptr || m_hMenu == nullptr)
        return FALSE;
    // A null text keeps the old one.
    if (text != nullptr)
        data->text = text;
    if (ownImages) {
        data->ownImages = std::move(ownImages);
        // The record draws through imageList and owns through ownImages, so both have to change
        // together. Index 0 is right because OneImage makes lists of a single picture.
        data->imageList = data->ownImages.get();
        data->imageIndex = 0;
    } else if (!(data->flags & MF_POPUP)) {
        // The own list is freed here, so imageList must be cleared with it or it could point at a
        // dead list. Index -1 makes ImageOf pass on to globalIndex. Popups skip this branch and
        // keep their image, having no command picture to fall back on.
        data->ownImages.reset();
        data->imageList = nullptr;
        data->imageIndex = -1;
        data->globalIndex = FindCommandImage(UINT(data->id));
    }
    MENUITEMINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU;
    if (!::GetMenuItemInfo(m_hMenu, UINT(position), TRUE, &info))
        return FALSE;
    // ModifyMenu replaces the whole item, so the state is read from the live menu and handed back.
    // Otherwise a checked or greyed item would lose its mark when only its text changes.
    UINT flags = MF_BYPOSITION | (info.fState & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT));
    // For a popup the record's id is the submenu handle, and MF_POPUP makes ModifyMenu read it as
    // one.
    if (info.hSubMenu)
        flags |= MF_POPUP;
    // For an owner-drawn item the last argument is not a text but the record's address, which
    // Windows passes back with each measure and draw message. The record must therefore live as
    // long as the item.
    if (info.fType & MFT_OWNERDRAW)
        return ::ModifyMenu(m_hMenu, UINT(position), flags | MF_OWNERDRAW, data->id, reinterpret_cast<LPCSTR>(data));
    // A menu bar's plain item keeps showing its text.
    return ::ModifyMenu(m_hMenu, UINT(position), flags | MF_STRING, data->id, data->text.c_str());
}

void CODOwnerDrawMenu::RebuildItemData(CMenu* menu)
{
    if (menu == nullptr)
        return;
    // A menu that is not of this class has no records and is left alone.
    if (auto* own = dynamic_cast<CODOwnerDrawMenu*>(menu))
        own->RebuildItemData();
}

void CODOwnerDrawMenu::RebuildItemData()
{
    if (m_hMenu == nullptr)
        return;
    // The old records stay alive in this local until the method ends, because live items still
    // hold their addresses until ModifyMenu gives them new ones. Those not taken over are freed on
    // return.
    std::vector<std::unique_ptr<ODMenuItemData>> old = std::move(m_itemData);
    m_itemData.clear();
    // The first unused record of the same kind and command (or popup handle) is kept.
    auto take = [&old](UINT kind, UINT_PTR id) -> std::unique_ptr<ODMenuItemData> {
        // Taking a record leaves a null in its slot. Two items with the same command thus get two
        // different records, in their old order, and no record is used twice.
        for (auto& record : old)
            if (record && (record->flags & (MF_POPUP | MF_SEPARATOR)) == kind && record->id == id)
                return std::move(record);
        return nullptr;
    };
    const int count = ::GetMenuItemCount(m_hMenu);
    for (int pos = 0; pos < count; ++pos) {
        const UINT state = ::GetMenuState(m_hMenu, UINT(pos), MF_BYPOSITION);
        HMENU sub = ::GetSubMenu(m_hMenu, pos);
        // The popup test has to come first. A popup's state holds its item count in the high byte,
        // so one with 8 items reads 0x08xx, which has the MF_SEPARATOR bit set.
        const bool separator = !sub && (state & MF_SEPARATOR);
        const UINT kind = sub ? MF_POPUP : (separator ? MF_SEPARATOR : 0);
        const UINT_PTR id = sub ? reinterpret_cast<UINT_PTR>(sub) : (separator ? 0 : ::GetMenuItemID(m_hMenu, pos));
        // A separator has neither text nor picture worth keeping, so it gets a new record each
        // time.
        std::unique_ptr<ODMenuItemData> data = separator ? nullptr : take(kind, id);
        if (!data) {
            data = std::make_unique<ODMenuItemData>();
            data->id = id;
            if (!separator) {
                CString text;
                GetMenuString(UINT(pos), text, MF_BYPOSITION);
                data->text = LPCSTR(text);
            }
            // A new record starts with the picture already registered for its command, or -1 when
            // there is none.
            if (!sub && !separator)
                data->globalIndex = FindCommandImage(UINT(id));
        }
        // A popup's state carries its item count above the low byte.
        const UINT flags = (sub ? (state & 0xFF) : state) & ~(MF_HILITE | MF_OWNERDRAW | MF_POPUP);
        // Highlighting is momentary and is dropped, while checked and greyed stay. A checked
        // owner-drawn command with state 0x108 is reduced to 0x008 and stored as 0x508, with
        // by-position and owner-draw added.
        data->flags = flags | MF_BYPOSITION | MF_OWNERDRAW | kind;
        if (!sub)
            ::ModifyMenu(m_hMenu, UINT(pos), data->flags, data->id, reinterpret_cast<LPCSTR>(data.get()));
        // Moving the pointer into the vector does not move the record, so the address given to
        // ModifyMenu stays good.
        m_itemData.push_back(std::move(data));
    }
}

BOOL CODOwnerDrawMenu::SetCheckMarkImages(int unselectedId, int selectedId)
{
    if (unselectedId <= 0 || selectedId <= 0)
        return FALSE;
    // The ids are stored before loading and stay even if it fails.
    m_checkMarkIds[0] = unselectedId;
    m_checkMarkIds[1] = selectedId;
    auto marks = std::make_shared<CImageList>();
    bool loaded = marks->Create(m_imageWidth, m_imageHeight, ILC_COLOR32 | ILC_MASK, 2, 0) != FALSE;
    // The order fixes the indexes that DrawCheckMarkImage uses: 0 for unselected, 1 for selected.
    // Once one picture fails, loaded stays false and the next is not tried.
    for (int id : {unselectedId, selectedId}) {
        HBITMAP bitmap = loaded ? ::LoadBitmap(::AfxGetResourceHandle(), MAKEINTRESOURCE(id)) : nullptr;
        loaded = bitmap && ::ImageList_AddMasked(marks->GetSafeHandle(), bitmap, GetMaskColor()) >= 0;
        if (bitmap)
            ::DeleteObject(bitmap);
    }
    if (!loaded) {
        TheLog().Printf("【CODOwnerDrawMenu::SetCheckMarkImages】check marks %d and %d not loaded", unselectedId,
                        selectedId);
        // Half a pair is not kept. The null list is still passed to the popups, so
        // DrawCheckMarkImage returns FALSE throughout the tree.
        marks.reset();
    }
    ShareCheckMarks(marks);
    return marks != nullptr;
}

// Popups made before the pictures changed show the new ones too.
void CODOwnerDrawMenu::ShareCheckMarks(const std::shared_ptr<CImageList>& marks)
{
    m_checkMarks = marks;
    // The whole tree shares one list, which goes when the last menu lets go of it. The ids are
    // copied down before the call, since each popup passes on its own.
    for (auto& popup : m_popups) {
        popup->m_checkMarkIds[0] = m_checkMarkIds[0];
        popup->m_checkMarkIds[1] = m_checkMarkIds[1];
        popup->ShareCheckMarks(marks);
    }
}

BOOL CODOwnerDrawMenu::DrawCheckMarkImage(CDC* dc, BOOL selected, int x, int y) const
{
    const int index = selected ? 1 : 0;
    // FALSE also tells the caller that no picture was drawn because none is loaded.
    if (!m_checkMarks || index >= m_checkMarks->GetImageCount())
        return FALSE;
    return ::ImageList_Draw(m_checkMarks->GetSafeHandle(), index, dc->GetSafeHdc(), x, y, ILD_TRANSPARENT);
}
