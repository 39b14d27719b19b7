#pragma once
// What the table's dialogs drawn from theme pictures share: a memory image of a theme background, a
// window shaped from it, skinned buttons placed by their top-left corner, a left press anywhere
// that drags the dialog, and static texts on a transparent background in the skin's colour.
// UI thread only.

#include "client/windows/MemorySurface.h"
#include "host/afx/Dialog.h"
#include "uikit/skin/SkinButton.h"

class CTheme;

class CThemedDialog : public CDialog {
public:
    // The dialog's theme (null: the table's).
    void SetTheme(CTheme* theme) { m_pTheme = theme; }
    int GetImageWidth() const { return m_nWidth; }
    int GetImageHeight() const { return m_nHeight; }

protected:
    CThemedDialog(UINT templateId, CWnd* parent);
    ~CThemedDialog() override;

    CTheme* Theme() const;
    // Shapes and sizes the window from background (corner size, key colour 0xFF00FF) and makes
    // the memory image of its size; FALSE when the picture or the image is missing.
    BOOL PrepareImage(HBITMAP background, int corner);
    // Copies background into the memory image under the theme's scratch lock and invalidates.
    void CopyBackground(HBITMAP background);
    BOOL PlaceButton(CSkinButton& button, UINT id, HBITMAP strip, int x, int y);
    // The text of control id becomes string resource stringId formatted with the values.
    void SetItemFromString(int id, UINT stringId, ...);
    void InvalidateItem(int id);
    // The colour of static texts (the skin's by default).
    virtual COLORREF StaticTextColour(COLORREF def) const;
    // Sets dc up for a text on the transparent background in StaticTextColour; the null brush.
    HBRUSH TransparentText(CDC* dc);

    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

    // The memory image; null until PrepareImage made it.
    HDC ImageDc() const { return m_image.Dc(); }

    HBRUSH m_brNull = nullptr;
    CTheme* m_pTheme = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;

private:
    CMemorySurface m_image;
};
