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
    int imageIndex = -1;
    UINT flags = 0;
    UINT_PTR id = 0;  // command id, or the popup's handle
    CImageList* imageList = nullptr;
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
    // A new owned popup appended under the text; null when it cannot be made.
    CODOwnerDrawMenu* AppendPopup(LPCSTR text);
    ODMenuItemData* GetItemData(int position) const;
    int GetItemCount() const { return int(m_itemData.size()); }

    void SetImageSize(int width, int height);
    int GetImageWidth() const { return m_imageWidth; }
    int GetImageHeight() const { return m_imageHeight; }
    void SetDisabledStyle() { m_disabledStyle = TRUE; }
    void ClearDisabledStyle() { m_disabledStyle = FALSE; }
    BOOL GetDisabledStyle() const { return m_disabledStyle; }

    static LRESULT OnMenuChar(UINT ch, UINT flags, CMenu* menu);
    static BOOL IsMenu(HMENU menu);
    static BOOL IsMenu(CMenu* menu) { return menu && IsMenu(menu->GetSafeHmenu()); }
    // Both look switches (themed and not themed), as the skinned button sets them.
    static void SetLook(BOOL xp);
    static BOOL UsesXPLook();
    static BOOL IsThemedXP();
    // c + (255 - c) * f per channel for f in 0..1; other factors leave the colour unchanged.
    static COLORREF Lighten(COLORREF color, double factor);
    static int VersionCode();

private:
    int Margin() const;
    void DrawClassic(CDC* dc, const DRAWITEMSTRUCT& dis, const ODMenuItemData& data);
    void DrawXP(CDC* dc, const DRAWITEMSTRUCT& dis, const ODMenuItemData& data);
    void DrawLabel(CDC* dc, RECT r, const ODMenuItemData& data, COLORREF color);
    void DrawDisabledImage(CDC* dc, const ODMenuItemData& data, int x, int y, COLORREF ground);
    static void DrawCheck(CDC* dc, int x, int y, BOOL radio, COLORREF color);

    std::vector<std::unique_ptr<ODMenuItemData>> m_itemData;
    std::vector<std::unique_ptr<CODOwnerDrawMenu>> m_popups;
    int m_imageWidth = 16;
    int m_imageHeight = 15;
    BOOL m_disabledStyle = FALSE;
};
