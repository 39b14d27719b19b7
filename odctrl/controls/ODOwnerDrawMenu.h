#pragma once
// A menu whose items are all owner-drawn so that they show 16 x 15 images beside their text, in a
// classic look (sunken or raised image boxes, highlight bar after the image column) or a flat XP
// look (light image gutter, tinted selection). The owner window forwards WM_MEASUREITEM,
// WM_DRAWITEM and WM_MENUCHAR to it:
//
//     m_menu.CreatePopupMenu();
//     m_menu.AppendImageItem("Copy\tCtrl+C", MF_STRING, ID_COPY, &m_images, 2);
//     ... OnMeasureItem: m_menu.MeasureItem(mis);  OnDrawItem: m_menu.DrawItem(dis);
//
// Each item keeps one record (its address is the item data Windows hands back). The list of
// popup handles the menus own is process-wide. UI thread only; the process-wide values are not
// locked.

#include "host/afx/Menu.h"
#include "host/gdi/afx/ImageList.h"

#include <memory>
#include <string>
#include <vector>

struct ODMenuItemData {
    std::string text;  // the label, a TAB and the accelerator text may follow
    int imageIndex = -1;   // in imageList
    int globalIndex = -1;  // in the process-wide command image list
    UINT flags = 0;
    UINT_PTR id = 0;  // command id, or the popup's handle
    CImageList* imageList = nullptr;
    // The item's own picture (a bitmap or a colour swatch), when it has one; imageList points here.
    std::unique_ptr<CImageList> ownImages;
};

class CODOwnerDrawMenu : public CMenu {
public:
    CODOwnerDrawMenu();
    ~CODOwnerDrawMenu() override;

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
    virtual BOOL DestroyMenu();

    // id 0 makes a separator. The image is cell index of list (null or -1: none).
    BOOL AppendImageItem(LPCSTR text, UINT flags, UINT_PTR id, CImageList* list = nullptr, int index = -1);
    // The image from a bitmap resource (-1: the command's registered image, if any); the bitmap
    // is masked with the mask colour.
    BOOL AppendImageItem(LPCSTR text, UINT flags, UINT_PTR id, int bitmapId);
    // Inserted before the item at the position (MF_BYPOSITION; past the end appends) or before
    // the command's item (searched through the popups). Images as for AppendImageItem.
    BOOL InsertImageItem(UINT position, LPCSTR text, UINT flags, UINT_PTR id, CImageList* list = nullptr,
                         int index = -1);
    BOOL InsertImageItem(UINT position, LPCSTR text, UINT flags, UINT_PTR id, int bitmapId);
    // A new owned popup appended under the text; null when it cannot be made.
    CODOwnerDrawMenu* AppendPopup(LPCSTR text, UINT flags = 0);
    // The command's item (searched through the popups) takes the text (null keeps it) and a new
    // image. FALSE when no item has the command or the image cannot be made; the item then keeps
    // its old image. From a bitmap resource or another list the image is registered for the
    // command process-wide; a bitmap (the caller keeps it) or a colour swatch is the item's own.
    BOOL ModifyImageItem(LPCSTR text, UINT id, int bitmapId);
    BOOL ModifyImageItem(LPCSTR text, UINT id, CImageList* list, int index);
    BOOL ModifyImageItem(LPCSTR text, UINT id, HBITMAP bitmap);
    // A swatch: a rectangle of the swatch size (0 x 0: the image size) centred on the menu's
    // background, framed in the frame colour and filled solid (hatch -1) or with an HS_ hatch.
    BOOL ModifyImageItem(LPCSTR text, UINT id, COLORREF fill, COLORREF frame, int hatch = -1, SIZE swatch = {0, 0});
    // The popup item whose text matches takes the image of the bitmap resource.
    BOOL ModifyImageItem(LPCSTR text, LPCSTR popupText, int bitmapId);
    // The records made again from the live menu, for items added or changed behind the menu's
    // back: kept by command id (popups by handle), made for new items, dropped for gone ones;
    // every item but a popup is made owner-drawn again.
    void RebuildItemData();
    static void RebuildItemData(CMenu* menu);
    // Two bitmap resources shown for checked items without an image: the first on a row that is
    // not selected, the second on a selected row. Both ids must be positive;
    // FALSE (and no check-mark images) when either cannot be loaded. This menu's popups share them.
    BOOL SetCheckMarkImages(int unselectedId, int selectedId);
    BOOL HasCheckMarkImages() const { return m_checkMarks != nullptr; }
    // Whether the item data Windows hands back is a record of this menu or one of its popups.
    BOOL HoldsItemData(ULONG_PTR data) const;
    // By command the item is searched through the popups; by position it loses its record, and a
    // popup is emptied item by item and let go of first. RemoveMenu leaves the popup's handle to
    // the caller, DeleteMenu destroys it. FALSE when there is no such item.
    BOOL RemoveMenu(UINT position, UINT flags);
    BOOL DeleteMenu(UINT position, UINT flags);

    // A menu from a menu template: the resource (the resource module, else the program's own) or
    // bytes in memory. Items with an accelerator have their labels padded to line the
    // accelerators up; the top-level items stay plain strings for a menu bar. FALSE when the
    // resource is missing or the template is damaged.
    BOOL LoadMenu(UINT resourceId);
    BOOL LoadMenu(LPCSTR resourceName);
    BOOL LoadMenuTemplate(const BYTE* bytes, size_t size);
    // The images of a toolbar resource given to the menu items of the buttons' commands.
    BOOL AddToolbarImages(UINT toolbarId);
    BOOL AddToolbarImageSets(const UINT* toolbarIds, int count);
    // The command's image from another list: registered process-wide and shown by every item of
    // the command in this menu and its popups. FALSE when the image cannot be taken.
    BOOL SetCommandImage(UINT id, CImageList* list, int index);
    void SetMaskColor(COLORREF color)
    {
        m_maskColor = color;
        m_maskColorSet = TRUE;
    }
    void ClearMaskColor() { m_maskColorSet = FALSE; }
    COLORREF GetMaskColor() const;

    CODOwnerDrawMenu* GetSubMenu(int position) const;
    CODOwnerDrawMenu* GetSubMenu(LPCSTR text) const;
    // The menu holding the command (this one or a popup, searched in depth) and its position.
    CODOwnerDrawMenu* FindItemById(UINT id, int* position);
    ODMenuItemData* FindItemData(UINT id);
    // The menu holding the item whose text is the given one (searched in depth) and its
    // position; the text is compared whole, or with the label alone (before a TAB, the blanks
    // that line accelerators up left out). Null for none.
    CODOwnerDrawMenu* FindItemByText(LPCSTR text, int* position);
    ODMenuItemData* GetItemData(int position) const;
    int GetItemCount() const { return int(m_itemData.size()); }

    void SetImageSize(int width, int height);
    int GetImageWidth() const { return m_imageWidth; }
    int GetImageHeight() const { return m_imageHeight; }
    // Menu-bar mode: every append lines the accelerators up and turns the top-level items back
    // into plain strings, as a loaded menu bar gets them.
    void SetMenuBarMode(BOOL on) { m_menuBarMode = on; }
    BOOL GetMenuBarMode() const { return m_menuBarMode; }
    void SetDisabledStyle() { m_disabledStyle = TRUE; }
    void ClearDisabledStyle() { m_disabledStyle = FALSE; }
    BOOL GetDisabledStyle() const { return m_disabledStyle; }

    static LRESULT OnMenuChar(UINT ch, UINT flags, CMenu* menu);
    static BOOL IsMenu(HMENU menu);
    static BOOL IsMenu(CMenu* menu) { return menu && IsMenu(menu->GetSafeHmenu()); }
    // Both look switches (themed and not themed), as the skinned button sets them.
    static void SetLook(BOOL xp);
    static BOOL UsesXPLook();
    // The look switch of the look in use (the themed one on a themed XP system, else the other),
    // and the selected-disabled switch of that look (0: a selected disabled row paints unselected).
    static BOOL GetLookSwitch();
    static BOOL GetSelectedDisabledSwitch();
    static BOOL IsThemedXP();
    // c + (255 - c) * f per channel for f in 0..1; other factors leave the colour unchanged.
    static COLORREF Lighten(COLORREF color, double factor);
    static int VersionCode();

    // The process-wide command images: the index of the command's image (-1 none), whether its
    // faded and shadow variants follow it, and how many images the list holds.
    static int FindCommandImage(UINT id);
    static BOOL HasImageVariants(UINT id);
    static int GetCommandImageCount();
    static CImageList* GetCommandImageList();
    static int RegisterCommandImage(UINT id, CImageList* list, int index);
    static void SetImageEffects(BOOL on);

private:
    int Margin() const;
    BOOL TakeOut(UINT position, UINT flags, BOOL destroy);
    BOOL AddImageItem(int at, LPCSTR text, UINT flags, UINT_PTR id, CImageList* list, int index);
    BOOL GiveBitmapImage(UINT_PTR id, int bitmapId);
    BOOL ModifyItem(int position, LPCSTR text, std::unique_ptr<CImageList> ownImages);
    void ShareCheckMarks(const std::shared_ptr<CImageList>& marks);
    BOOL DrawCheckMarkImage(CDC* dc, BOOL selected, int x, int y) const;
    void LetGoOfPopup(HMENU popup, BOOL destroy);
    BOOL ReadLevel(class CMenuTemplateReader& reader, int depth);
    void AlignAccelerators();
    void MakeTopLevelPlain();
    void ApplyCommandImage(UINT id, int globalIndex);
    // The list and index an item's image is drawn from; FALSE when it has none.
    static BOOL ImageOf(const ODMenuItemData& data, HIMAGELIST* list, int* index);
    void DrawClassic(CDC* dc, const DRAWITEMSTRUCT& dis, const ODMenuItemData& data);
    void DrawXP(CDC* dc, const DRAWITEMSTRUCT& dis, const ODMenuItemData& data);
    void DrawLabel(CDC* dc, RECT r, const ODMenuItemData& data, COLORREF color);
    void DrawDisabledImage(CDC* dc, const ODMenuItemData& data, int x, int y, COLORREF ground);
    static void DrawCheck(CDC* dc, int x, int y, BOOL radio, COLORREF color);
    static BOOL IsRadioCheck(const DRAWITEMSTRUCT& dis, const ODMenuItemData& data);

    std::vector<std::unique_ptr<ODMenuItemData>> m_itemData;
    std::vector<std::unique_ptr<CODOwnerDrawMenu>> m_popups;
    int m_imageWidth = 16;
    int m_imageHeight = 15;
    BOOL m_disabledStyle = FALSE;
    COLORREF m_maskColor = RGB(192, 192, 192);
    BOOL m_maskColorSet = FALSE;
    BOOL m_menuBarMode = FALSE;
    // Images 0 (row not selected) and 1 (selected) for checked items; shared with the popups.
    std::shared_ptr<CImageList> m_checkMarks;
    int m_checkMarkIds[2] = {-1, -1};  // unselected, selected
};
