/*
 * Holds one image list handle and passes the list operations on to the ImageList_ functions.
 * Create goes through Attach, which accepts a handle just when the object is empty, and the
 * destructor destroys what is still held. Unlike the drawing objects, there is no map from handles
 * back to wrappers.
 */
#pragma once
// The framework's image list: owns one HIMAGELIST.

#include "host/gdi/afx/DC.h"
#include "host/gdi/icon.h"

class CImageList {
public:
    CImageList() = default;
    virtual ~CImageList() { DeleteImageList(); }
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }  // NOLINT
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }

    BOOL Create(int width, int height, UINT flags, int initial, int grow)
    {
        return Attach(ImageList_Create(width, height, flags, initial, grow));
    }
    BOOL Attach(HIMAGELIST list)
    {
        if (list == nullptr || m_hImageList != nullptr)
            return FALSE;
        m_hImageList = list;
        return TRUE;
    }
    HIMAGELIST Detach()
    {
        HIMAGELIST list = m_hImageList;
        m_hImageList = nullptr;
        // Ownership passes to the caller, and the destructor then finds nothing to destroy.
        return list;
    }
    // Detach empties the member before the list is destroyed, so a second call returns FALSE and
    // does not destroy it twice.
    BOOL DeleteImageList() { return m_hImageList != nullptr && ImageList_Destroy(Detach()); }

    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    int Add(CBitmap* image, CBitmap* mask)
    {
        // A null image gives -1, the same value ImageList_Add uses for failure.
        return image == nullptr ? -1 : ImageList_Add(m_hImageList, *image, mask != nullptr ? static_cast<HBITMAP>(*mask) : nullptr);
    }
    // A literal 0 as the second argument fits CBitmap* and COLORREF equally well and does not
    // compile; pass black as a typed COLORREF.
    int Add(CBitmap* image, COLORREF maskColor)
    {
        return image == nullptr ? -1 : ImageList_AddMasked(m_hImageList, *image, maskColor);
    }
    // The index -1 tells ImageList_ReplaceIcon to append instead of replacing.
    int Add(HICON icon) { return ImageList_ReplaceIcon(m_hImageList, -1, icon); }
    int Replace(int index, HICON icon) { return ImageList_ReplaceIcon(m_hImageList, index, icon); }
    BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
    HICON ExtractIcon(int index) { return ImageList_GetIcon(m_hImageList, index, ILD_NORMAL); }
    BOOL GetImageInfo(int index, IMAGEINFO* info) const { return ImageList_GetImageInfo(m_hImageList, index, info); }
    COLORREF SetBkColor(COLORREF color) { return ImageList_SetBkColor(m_hImageList, color); }
    COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
    BOOL Draw(CDC* dc, int index, POINT p, UINT style)
    {
        return dc != nullptr && ImageList_Draw(m_hImageList, index, dc->m_hDC, p.x, p.y, style);
    }
};
