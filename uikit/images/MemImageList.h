#pragma once
// A list of equal-sized small images side by side in one memory bitmap (image i in the cell from
// x = i x item width), drawn plainly, transparently or tinted with the highlight colour. Filled
// from a system image list, a strip or image by image. UI thread only.

#include "host/gdi/icon.h"
#include "uikit/images/KQMemBitmap.h"

class CDC;
class CImageList;

class CMemImageList {
public:
    // Draw flags.
    static constexpr UINT kTransparent = 1;
    static constexpr UINT kSelected = 2;
    static constexpr UINT kFocused = 4;

    CMemImageList();
    virtual ~CMemImageList();
    CMemImageList(const CMemImageList&) = delete;
    CMemImageList& operator=(const CMemImageList&) = delete;

    void Clear();
    BOOL Create(int itemWidth, int itemHeight, int initialCapacity, int growBy);
    BOOL CreateFromStrip(int itemWidth, CKQMemBitmap* source);
    BOOL CreateFromImageList(CImageList* list);
    // The new image's index or -1; the image's background is rewritten to the list's key.
    int AddImage(CKQMemBitmap* image, BOOL useKey, COLORREF key);
    int AddBitmap(HBITMAP bitmap, BOOL useKey, COLORREF key);
    int AddIcon(HICON icon);
    BOOL Remove(int index);
    BOOL Draw(CDC* dc, int index, int x, int y, UINT flags);
    // The control library passes the device context itself.
    BOOL Draw(HDC dc, int index, int x, int y, UINT flags);
    HBITMAP CreateItemBitmap(int index);
    BOOL SetTransparentColor(COLORREF color);
    BOOL SetTransparentFromCorner();
    // The colour the kSelected and kFocused draws tint toward (the system highlight at first).
    void SetHighlightColor(COLORREF color) { m_crHighlight = color; }
    COLORREF GetHighlightColor() const { return m_crHighlight; }
    static HBITMAP GetImageListBitmap(CImageList* list, int index);

    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nCapacity; }
    int GetGrowBy() const { return m_nGrowBy; }
    int GetItemWidth() const { return m_nItemWidth; }
    int GetItemHeight() const { return m_nItemHeight; }
    CKQMemBitmap* GetStrip() const { return m_pStrip; }

private:
    bool Grow();

    CKQMemBitmap* m_pStrip = nullptr;
    int m_nCapacity = 0;
    int m_nGrowBy = 0;
    int m_nCount = 0;
    int m_nItemWidth = 0;
    int m_nItemHeight = 0;
    COLORREF m_crHighlight = 0;
};
