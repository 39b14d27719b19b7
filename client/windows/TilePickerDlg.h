#pragma once
// CTilePickerDlg: the borderless popup with the theme's grid of tile faces in which the user picks
// one tile kind (a numbered tile, a wind or a dragon). The chosen code goes to the command item
// that opened it; the toolkit's tile-picker item makes it through the factory that
// InstallTilePickerFactory installs.
//
// The grid image holds 9 columns and 5 rows of faces with a one-pixel gutter; rows 0-2 are the
// suits, row 3 the winds (columns 0-3) and dragons (columns 4-6); row 4 is not offered.

#include "host/afx/Wnd.h"
#include "uikit/skin/TilePickerItem.h"

namespace Gdiplus {
class Bitmap;
}

class CTilePickerDlg : public CWnd, public ITilePicker {
public:
    static constexpr DWORD kNoTile = 255;
    static constexpr char kGridImage[] = "tileface19.png";

    CTilePickerDlg(CActionItem* target, CWnd* parent);
    ~CTilePickerDlg() override;

    // The hidden popup (owned by the parent given to the constructor); FALSE when it cannot be made.
    BOOL CreatePicker();
    // Sizes the grid from the image, moves the window to (x - W / 2, y) without the flower row and
    // shows it with the show command. FALSE without a window or an image.
    BOOL ShowAt(int showCommand, int x, int y) override;
    // Sizes the grid for an image of width x height (as ShowAt does).
    void SetGridSize(int width, int height);

    // The code a click at (x, y) of the client area picks; kNoTile outside both areas.
    DWORD CodeAt(int x, int y) const;
    DWORD GetChosenCode() const { return m_nCode; }
    int GetCellWidth() const { return m_cw; }
    int GetCellHeight() const { return m_ch; }
    const RECT& GetSuitRect() const { return m_rcSuits; }
    const RECT& GetHonourRect() const { return m_rcHonours; }

    // Hands kNoTile on and hides the picker.
    void Cancel();

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    Gdiplus::Bitmap* GridImage() const;
    void Choose(DWORD code);

    CActionItem* m_pTarget;  // may be null
    CWnd* m_pParent;
    RECT m_rcSuits{};
    RECT m_rcHonours{};
    DWORD m_nCode = kNoTile;
    int m_cw = 0;
    int m_ch = 0;
};

// Installs the factory that makes a CTilePickerDlg (owned by the item's owner window) for the
// toolkit's tile-picker item. UI thread, once at start-up.
void InstallTilePickerFactory();
