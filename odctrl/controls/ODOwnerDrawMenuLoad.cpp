// The owner-drawn menu built from menu templates and given images from bitmaps and toolbars.

#include "odctrl/controls/ODOwnerDrawMenu.h"

#include "host/afx/ToolBar.h"
#include "host/afx/WinThread.h"
#include "host/base/codepage.h"
#include "host/gdi/gdi.h"
#include "host/gdi/icon.h"
#include "host/gdi/text.h"
#include "host/kernel/resource.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <string>

namespace {

constexpr UINT kMenuEnd = 0x80;   // last entry of its level
constexpr int kMaxDepth = 8;      // nesting a template may have

// The menu font of the non-client metrics.
HFONT MenuFont()
{
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof(metrics);
    ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
    // The caller owns the font and has to delete it.
    return ::CreateFontIndirect(&metrics.lfMenuFont);
}

int TextWidth(HDC dc, const std::string& text)
{
    SIZE size{0, 0};
    ::GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
    return int(size.cx);
}

}  // namespace

// Reads a menu template and refuses to read past its end.
class CMenuTemplateReader {
public:
    // Null bytes count as an empty template, so the first read fails instead of following the
    // pointer.
    CMenuTemplateReader(const BYTE* bytes, size_t size) : m_bytes(bytes), m_size(bytes ? size : 0) {}
    bool Word(WORD* out)
    {
        // A failed read leaves the position where it was and sets m_failed, which nothing clears
        // again. Words are stored low byte first: the bytes 90 00 give 0x0090.
        if (m_at + 2 > m_size)
            return m_failed = true, false;
        *out = WORD(m_bytes[m_at] | (m_bytes[m_at + 1] << 8));
        m_at += 2;
        return true;
    }
    bool Skip(size_t count)
    {
        // Comparing with what is left avoids adding a large count to m_at, which could wrap
        // around. The subtraction cannot go below zero, as m_at never passes m_size.
        if (count > m_size - m_at)
            return m_failed = true, false;
        m_at += count;
        return true;
    }
    // A zero-terminated UTF-16 text, as GBK.
    bool Text(std::string* out)
    {
        std::u16string text;
        // The loop stops at the closing zero or at the end of the data; m_failed tells the two
        // apart.
        for (WORD unit = 0; Word(&unit) && unit != 0;)
            text.push_back(char16_t(unit));
        if (m_failed)
            return false;
        *out = Utf16ToMultiByte(936, text);
        return true;
    }
    bool Failed() const { return m_failed; }

private:
    const BYTE* m_bytes;
    size_t m_size;
    size_t m_at = 0;
    bool m_failed = false;
};

BOOL CODOwnerDrawMenu::LoadMenu(UINT resourceId)
{
    return LoadMenu(MAKEINTRESOURCE(resourceId));
}

BOOL CODOwnerDrawMenu::LoadMenu(LPCSTR resourceName)
{
    // Finds the module that holds the menu, which need not be the executable. The locked bytes
    // belong to that module and are not freed here.
    HINSTANCE module = ::AfxFindResourceHandle(resourceName, RT_MENU);
    HRSRC found = ::FindResource(module, resourceName, RT_MENU);
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    const auto* bytes = static_cast<const BYTE*>(loaded ? ::LockResource(loaded) : nullptr);
    if (!bytes) {
        TheLog().Printf("【CODOwnerDrawMenu::LoadMenu】no menu resource");
        return FALSE;
    }
    return LoadMenuTemplate(bytes, ::SizeofResource(module, found));
}

BOOL CODOwnerDrawMenu::LoadMenuTemplate(const BYTE* bytes, size_t size)
{
    // The menu held before goes first, so it is gone even if the new template is then refused.
    DestroyMenu();
    CMenuTemplateReader reader(bytes, size);
    WORD version = 0, header = 0;
    // Version 0 is the classic template; the extended form has another layout and is refused. The
    // second word gives the number of header bytes to skip before the first item.
    if (!reader.Word(&version) || !reader.Word(&header) || version != 0 || !reader.Skip(header)) {
        TheLog().Printf("【CODOwnerDrawMenu::LoadMenuTemplate】menu template refused: bad header");
        return FALSE;
    }
    if (!CreateMenu())
        return FALSE;
    if (!ReadLevel(reader, 0)) {
        TheLog().Printf("【CODOwnerDrawMenu::LoadMenuTemplate】menu template refused: cut short or nested too deep");
        // Items read before the failure are thrown away, so no half-built menu is left.
        DestroyMenu();
        return FALSE;
    }
    // This comes last because ReadLevel builds the top level in the same way as the popups.
    MakeTopLevelPlain();
    return TRUE;
}

// Reads one level of the template into this menu and calls itself on each new popup for the level
// below. Items come in order, each popup followed at once by its contents, so a single reader
// serves the whole tree.
BOOL CODOwnerDrawMenu::ReadLevel(CMenuTemplateReader& reader, int depth)
{
    // Depths 0 to 7 are accepted. The limit keeps a malformed template from exhausting the stack.
    if (depth >= kMaxDepth)
        return FALSE;
    for (;;) {
        WORD flags = 0, id = 0;
        std::string text;
        // The order of the tests is the order of the data: flags, then an id for plain items only,
        // then the text. A popup entry has no id word.
        if (!reader.Word(&flags) || (!(flags & MF_POPUP) && !reader.Word(&id)) || !reader.Text(&text))
            return FALSE;
        // These two bits describe the template's structure, not the item, so they are taken out
        // before the item is made.
        const UINT itemFlags = UINT(flags) & ~(kMenuEnd | MF_POPUP);
        if (flags & MF_POPUP) {
            CODOwnerDrawMenu* popup = AppendPopup(text.c_str(), itemFlags);
            if (!popup || !popup->ReadLevel(reader, depth + 1))
                return FALSE;
            // Only possible once the popup is complete, since the widest label sets the width for
            // all.
            popup->AlignAccelerators();
        } else {
            AppendImageItem(text.c_str(), itemFlags, id);
        }
        // Tested after the popup's contents have been read. A last item that is also a popup has
        // flags 0x90, and its children still come before this level ends.
        if (flags & kMenuEnd)
            return TRUE;
    }
}

// Labels before a TAB are padded with blanks until they are as wide as the widest label of the
// menu, so that the accelerators line up.
void CODOwnerDrawMenu::AlignAccelerators()
{
    HFONT font = MenuFont();
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    int widest = 0;
    // Items without a TAB count with their whole text. The added blank leaves a gap between even
    // the widest label and its accelerator.
    for (const auto& data : m_itemData)
        if (!(data->flags & MF_SEPARATOR))
            widest = std::max(widest, TextWidth(dc, data->text.substr(0, data->text.find('\t')) + " "));
    // With "Open\tCtrl+O" and "Save as\tF12" the target is the width of "Save as ". "Save as" gets
    // one blank and "Open" as many as it takes to reach that width; the parts from the TAB on stay
    // as they are.
    for (auto& data : m_itemData) {
        const size_t tab = data->text.find('\t');
        if (tab == std::string::npos)
            continue;
        std::string label = data->text.substr(0, tab);
        // Each blank widens the label; a cap keeps a font without width from looping.
        for (int i = 0; i < 256 && TextWidth(dc, label) < widest; ++i)
            label += ' ';
        data->text = label + data->text.substr(tab);
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    ::DeleteObject(font);
}

// A menu bar shows plain texts: the top level keeps its records but not the owner drawing.
void CODOwnerDrawMenu::MakeTopLevelPlain()
{
    for (size_t pos = 0; pos < m_itemData.size(); ++pos) {
        const ODMenuItemData& data = *m_itemData[pos];
        // ModifyMenu replaces the item, so its greyed, disabled and checked bits are passed along
        // again.
        UINT flags = MF_BYPOSITION | MF_STRING | (data.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED));
        if (data.flags & MF_POPUP)
            flags |= MF_POPUP;
        ::ModifyMenu(m_hMenu, UINT(pos), flags, data.id, data.text.c_str());
    }
}

COLORREF CODOwnerDrawMenu::GetMaskColor() const
{
    // Until a mask colour has been set, the current button face colour counts as transparent.
    return m_maskColorSet ? m_maskColor : ::GetSysColor(COLOR_BTNFACE);
}

BOOL CODOwnerDrawMenu::AppendImageItem(LPCSTR text, UINT flags, UINT_PTR id, int bitmapId)
{
    // As with inserting, the item is added before its picture, so that its record is there to
    // receive the index.
    if (!AppendImageItem(text, flags, id, static_cast<CImageList*>(nullptr), -1))
        return FALSE;
    if (bitmapId >= 0 && id != 0 && !(flags & MF_POPUP))
        GiveBitmapImage(id, bitmapId);  // without its picture the item stays
    return TRUE;
}

// Gives each button's picture to the button's command. The toolbar is created only to learn which
// button uses which image, is never shown, and is destroyed before returning.
BOOL CODOwnerDrawMenu::AddToolbarImages(UINT toolbarId)
{
    HINSTANCE module = ::AfxGetResourceHandle();
    CWnd holder;
    CWnd* parent = ::AfxGetMainWnd();
    if (!parent) {
        // Without a main window a hidden window of our own carries the toolbar.
        if (!holder.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr))
            return FALSE;
        parent = &holder;
    }
    CToolBar bar;
    BOOL done = FALSE;
    if (bar.Create(parent, WS_CHILD) && bar.LoadToolBar(toolbarId, module)) {
        // The pictures come from the bitmap with the same id as the toolbar. It is cut into cells
        // of the menu's image size, so a button's image number is also the cell's index.
        HBITMAP bitmap = ::LoadBitmap(module, MAKEINTRESOURCE(toolbarId));
        CImageList images;
        if (bitmap && images.Create(m_imageWidth, m_imageHeight, ILC_COLOR32 | ILC_MASK, 8, 1) &&
            ::ImageList_AddMasked(images.GetSafeHandle(), bitmap, GetMaskColor()) >= 0) {
            for (int i = 0; i < bar.GetCount(); ++i) {
                UINT id = 0, style = 0;
                int image = -1;
                bar.GetButtonInfo(i, id, style, image);
                // Separators have no command to register. The pictures are copied into the shared
                // list, so the local one can go afterwards.
                if (!(style & TBBS_SEPARATOR) && id != 0)
                    SetCommandImage(id, &images, image);
            }
            done = TRUE;
        }
        if (bitmap)
            ::DeleteObject(bitmap);
    }
    // The toolbar is destroyed before the holder, which may be its parent.
    if (bar.GetSafeHwnd())
        bar.DestroyWindow();
    if (holder.GetSafeHwnd())
        holder.DestroyWindow();
    if (!done)
        TheLog().Printf("【CODOwnerDrawMenu::AddToolbarImages】toolbar %u not loaded", toolbarId);
    return done;
}

BOOL CODOwnerDrawMenu::AddToolbarImageSets(const UINT* toolbarIds, int count)
{
    if (!toolbarIds || count <= 0)
        return FALSE;
    BOOL all = TRUE;
    // The call stands before "&& all", so the remaining toolbars are still loaded after one has
    // failed. The result is TRUE only if all of them were.
    for (int i = 0; i < count; ++i)
        all = AddToolbarImages(toolbarIds[i]) && all;
    return all;
}

CODOwnerDrawMenu* CODOwnerDrawMenu::GetSubMenu(int position) const
{
    const ODMenuItemData* data = GetItemData(position);
    if (!data || !(data->flags & MF_POPUP))
        return nullptr;
    // A popup's record holds its menu handle as id, which leads to the object in m_popups that
    // owns that handle.
    for (const auto& popup : m_popups)
        if (reinterpret_cast<UINT_PTR>(popup->GetSafeHmenu()) == data->id)
            return popup.get();
    return nullptr;
}

CODOwnerDrawMenu* CODOwnerDrawMenu::GetSubMenu(LPCSTR text) const
{
    if (!text)
        return nullptr;
    // Only this menu's own items are searched. The text must match in full, including any TAB
    // part, and the first match wins.
    for (int pos = 0; pos < GetItemCount(); ++pos)
        if ((m_itemData[size_t(pos)]->flags & MF_POPUP) && m_itemData[size_t(pos)]->text == text)
            return GetSubMenu(pos);
    return nullptr;
}

// Searches this menu first, then each popup in depth. The position counts within the menu
// returned, not the one asked, so the two must be used together. When nothing is found, position
// is left as it was.
CODOwnerDrawMenu* CODOwnerDrawMenu::FindItemById(UINT id, int* position)
{
    for (int pos = 0; pos < GetItemCount(); ++pos) {
        const ODMenuItemData& data = *m_itemData[size_t(pos)];
        if (!(data.flags & (MF_POPUP | MF_SEPARATOR)) && data.id == id) {
            if (position)
                *position = pos;
            return this;
        }
    }
    for (auto& popup : m_popups)
        if (CODOwnerDrawMenu* found = popup->FindItemById(id, position))
            return found;
    return nullptr;
}

CODOwnerDrawMenu* CODOwnerDrawMenu::FindItemByText(LPCSTR text, int* position)
{
    if (text == nullptr)
        return nullptr;
    const std::string wanted(text);
    for (int pos = 0; pos < GetItemCount(); ++pos) {
        const ODMenuItemData& data = *m_itemData[size_t(pos)];
        if (data.flags & MF_SEPARATOR)
            continue;
        // The accelerator and the blanks added by AlignAccelerators are cut off, so "Open" finds
        // "Open   \tCtrl+O". The full text is accepted as well.
        std::string label = data.text.substr(0, data.text.find('\t'));
        // For a label of blanks only, the search gives npos, and npos + 1 is 0, so the whole label
        // is erased.
        label.erase(label.find_last_not_of(' ') + 1);
        if (data.text == wanted || label == wanted) {
            if (position)
                *position = pos;
            return this;
        }
    }
    // The popups are searched only after this menu's own items, so a match here goes before one
    // further down.
    for (auto& popup : m_popups)
        if (CODOwnerDrawMenu* found = popup->FindItemByText(text, position))
            return found;
    return nullptr;
}

ODMenuItemData* CODOwnerDrawMenu::FindItemData(UINT id)
{
    int position = -1;
    CODOwnerDrawMenu* owner = FindItemById(id, &position);
    // The record still belongs to the menu that owns the item. The pointer must not be kept across
    // RebuildItemData, which may free it.
    return owner ? owner->GetItemData(position) : nullptr;
}
