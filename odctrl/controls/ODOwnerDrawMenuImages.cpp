// The owner-drawn menu's process-wide command images: one image per command id, with a faded
// and a shadow variant behind it while image effects are on. UI thread only.

#include "odctrl/controls/ODOwnerDrawMenu.h"

#include "host/gdi/gdi.h"
#include "host/gdi/icon.h"
#include "platform/log/LogFile.h"

#include <memory>
#include <vector>

namespace {

// The list and ids run in step: ids[i] is the command of image i. A command with variants takes
// three neighbouring places, all with its id: normal, faded, shadow.
struct CommandImages {
    std::unique_ptr<CImageList> list;
    std::vector<UINT> ids;  // one per image of the list
    BOOL effects = TRUE;
};

CommandImages& Images()
{
    // Built on first use, so it does not depend on the order in which static objects are set up.
    static CommandImages images;
    return images;
}

// A bitmap of the image size holding the cell drawn on the button face.
HBITMAP Snapshot(HIMAGELIST list, int index, int width, int height)
{
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    // The ground must be the button face, because PutImage later masks out exactly that colour.
    HBRUSH face = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    ::FillRect(dc, &all, face);
    ::DeleteObject(face);
    ::ImageList_Draw(list, index, dc, 0, 0, ILD_TRANSPARENT);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return bitmap;
}

// Every pixel that differs from the one at (1,1) is recoloured: lightened by 0.3 (faded) or
// set to the shadow colour.
HBITMAP Variant(HBITMAP source, int width, int height, bool shadow)
{
    HDC screen = ::GetDC(nullptr);
    HDC from = ::CreateCompatibleDC(screen);
    HDC to = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ oldFrom = ::SelectObject(from, source);
    HGDIOBJ oldTo = ::SelectObject(to, bitmap);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF ground = ::GetPixel(from, 1, 1);
    COLORREF shade = ::GetSysColor(COLOR_BTNSHADOW);
    // Outside the themed look the shadow colour is lightened first.
    if (!CODOwnerDrawMenu::IsThemedXP())
        shade = CODOwnerDrawMenu::Lighten(shade, 0.49);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = ::GetPixel(from, x, y);
            // Ground pixels are written as the button face, so PutImage makes them transparent in
            // the variant too.
            COLORREF out = face;
            if (c != ground)
                out = shadow ? shade : CODOwnerDrawMenu::Lighten(c, 0.3);
            ::SetPixelV(to, x, y, out);
        }
    ::SelectObject(from, oldFrom);
    ::SelectObject(to, oldTo);
    ::DeleteDC(from);
    ::DeleteDC(to);
    return bitmap;
}

// Puts the picture at the index (-1 appends); the index it took, -1 on failure.
int PutImage(HIMAGELIST list, int index, HBITMAP picture, int width, int height)
{
    // ImageList_AddMasked can only append, while ImageList_ReplaceIcon both appends and
    // overwrites. The picture is therefore masked in a scratch list and carried over as an icon,
    // which keeps its transparency.
    HIMAGELIST scratch = ::ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 1, 1);
    if (!scratch)
        return -1;
    int result = -1;
    if (::ImageList_AddMasked(scratch, picture, ::GetSysColor(COLOR_BTNFACE)) >= 0) {
        HICON icon = ::ImageList_GetIcon(scratch, 0, ILD_NORMAL);
        if (icon) {
            result = ::ImageList_ReplaceIcon(list, index, icon);
            ::DestroyIcon(icon);
        }
    }
    ::ImageList_Destroy(scratch);
    return result;
}

}  // namespace

int CODOwnerDrawMenu::FindCommandImage(UINT id)
{
    const std::vector<UINT>& ids = Images().ids;
    // The first match is the normal picture, as the variants follow it.
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id)
            return int(i);
    return -1;
}

BOOL CODOwnerDrawMenu::HasImageVariants(UINT id)
{
    const std::vector<UINT>& ids = Images().ids;
    const int first = FindCommandImage(id);
    // With ids 7, 7, 7, 9 command 7 has variants, from places 0 to 2. Command 9 has none, as place
    // 3 + 2 lies past the end.
    return first >= 0 && size_t(first) + 2 < ids.size() && ids[size_t(first) + 1] == id && ids[size_t(first) + 2] == id;
}

int CODOwnerDrawMenu::GetCommandImageCount()
{
    return int(Images().ids.size());
}

CImageList* CODOwnerDrawMenu::GetCommandImageList()
{
    // Null until the first command image is registered.
    return Images().list.get();
}

void CODOwnerDrawMenu::SetImageEffects(BOOL on)
{
    // Applies to commands registered for the first time from now on; known ones keep the places
    // they have.
    Images().effects = on;
}

// Registering a command again replaces its pictures in place.
int CODOwnerDrawMenu::RegisterCommandImage(UINT id, CImageList* source, int index)
{
    if (!source || index < 0 || index >= source->GetImageCount())
        return -1;
    int width = 16, height = 15;
    ::ImageList_GetIconSize(source->GetSafeHandle(), &width, &height);
    CommandImages& images = Images();
    if (!images.list) {
        images.list = std::make_unique<CImageList>();
        // The first picture registered sets the image size for the whole process.
        if (!images.list->Create(width, height, ILC_COLOR32 | ILC_MASK, 8, 1)) {
            images.list.reset();
            TheLog().Printf("【CODOwnerDrawMenu::RegisterCommandImage】no image list");
            return -1;
        }
    }
    // Later pictures are drawn at the list's size, not their own. They are not scaled: a larger
    // one is cut off, a smaller one leaves ground at the right and bottom.
    int listWidth = width, listHeight = height;
    ::ImageList_GetIconSize(images.list->GetSafeHandle(), &listWidth, &listHeight);
    HBITMAP picture = Snapshot(source->GetSafeHandle(), index, listWidth, listHeight);
    const int known = FindCommandImage(id);
    // A known command keeps its number of places whatever the effects setting is now. Adding or
    // removing variants in the middle would shift the indexes that records of other commands hold.
    const bool variants = known >= 0 ? HasImageVariants(id) != FALSE : images.effects != FALSE;
    const int at = PutImage(images.list->GetSafeHandle(), known, picture, listWidth, listHeight);
    // The id is added only after its image went in, which keeps ids and list in step.
    if (at >= 0 && known < 0)
        images.ids.push_back(id);
    if (at >= 0 && variants) {
        for (bool shadow : {false, true}) {
            HBITMAP variant = Variant(picture, listWidth, listHeight, shadow);
            // A known command at place 4 gets its faded picture at 5 and its shadow at 6. A new
            // one appends all three in that order.
            const int slot = known >= 0 ? known + (shadow ? 2 : 1) : -1;
            if (PutImage(images.list->GetSafeHandle(), slot, variant, listWidth, listHeight) >= 0 && known < 0)
                images.ids.push_back(id);
            ::DeleteObject(variant);
        }
    }
    ::DeleteObject(picture);
    return at;
}

BOOL CODOwnerDrawMenu::ImageOf(const ODMenuItemData& data, HIMAGELIST* list, int* index)
{
    // The item's own image goes before the one registered for its command.
    if (data.imageList && data.imageIndex >= 0) {
        *list = data.imageList->GetSafeHandle();
        *index = data.imageIndex;
        return TRUE;
    }
    CImageList* global = GetCommandImageList();
    if (global && data.globalIndex >= 0 && data.globalIndex < global->GetImageCount()) {
        *list = global->GetSafeHandle();
        *index = data.globalIndex;
        return TRUE;
    }
    return FALSE;
}

void CODOwnerDrawMenu::ApplyCommandImage(UINT id, int globalIndex)
{
    // Popups and separators are skipped because their id is a menu handle or 0, not a command.
    for (auto& data : m_itemData)
        if (!(data->flags & (MF_POPUP | MF_SEPARATOR)) && data->id == id)
            data->globalIndex = globalIndex;
    for (auto& popup : m_popups)
        popup->ApplyCommandImage(id, globalIndex);
}

BOOL CODOwnerDrawMenu::SetCommandImage(UINT id, CImageList* list, int index)
{
    // Registration is process-wide, but the index is written only into the records of this menu
    // and the popups below it.
    const int at = RegisterCommandImage(id, list, index);
    if (at < 0)
        return FALSE;
    ApplyCommandImage(id, at);
    return TRUE;
}
