#pragma once
// The feedback windows of a header column drag: the ghost (a copy of the dragged column's face
// that follows the cursor) and the drop marker (two arrows above and below the header at the
// divider where the column would land). Both are disabled tool windows that never take the
// focus or the mouse; the header makes, moves and destroys them, and each deletes itself when
// its window is destroyed. A window whose creation failed has not been deleted: the one that
// made the object deletes it.
//
// UI thread only.

#include "host/afx/Wnd.h"

#include <string>

class CODHeaderCtrl;

class CODFHDragWnd : public CWnd {
public:
    // The dragged item's rectangle in screen coordinates.
    BOOL Create(const RECT& screen, CODHeaderCtrl* header, int item);
    // A ghost of a title that is not in the header (a column dragged in from a chooser), drawn
    // in the header's look.
    BOOL CreateText(const RECT& screen, CODHeaderCtrl* header, const char* text);
    const std::string& GetText() const { return m_strText; }
    int GetItem() const { return m_nItem; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override
    {
        if (m_bCreated)
            delete this;
    }

private:
    void DrawGhost(CDC* dc);

    BOOL m_bCreated = FALSE;  // set once CreateEx succeeded: from then on the window owns the object

    CODHeaderCtrl* m_pHeader = nullptr;
    int m_nItem = -1;
    std::string m_strText;
};

class CODFHDropWnd : public CWnd {
public:
    explicit CODFHDropWnd(COLORREF colour) : m_clrArrow(colour) {}

    // Height = header height + 20: a down arrow above the header, an up arrow below it.
    BOOL Create(int headerHeight);
    // Centres the arrows on (x, y), screen coordinates.
    void MoveTo(int x, int y);
    int GetHeight() const { return m_nHeight; }
    COLORREF GetColor() const { return m_clrArrow; }
    void SetColor(COLORREF colour) { m_clrArrow = colour; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override
    {
        if (m_bCreated)
            delete this;
    }

private:
    COLORREF m_clrArrow;
    int m_nHeight = 0;
    BOOL m_bCreated = FALSE;  // set once CreateEx succeeded: from then on the window owns the object
};
