#pragma once
// The list control's in-place cell editor: an edit field over one cell that reports the end of
// editing (Enter, Tab, Escape or the focus going elsewhere) to its owner with WM_NOTIFY code
// -2058 and the final text, then closes and deletes itself. With the button flag a square "..."
// button stands right of it (when the cell is wide enough); pressing it asks the list's parent
// (-2062) for a new text instead of ending the edit.
//
//     auto* edit = new CODListEdit(row, col, FALSE);
//     edit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, rect, list, 0);
//     edit->StartEdit(VK_LBUTTON);
//
// UI thread only.

#include "host/afx/StdControls.h"

#include <string>

constexpr int ODLC_NOTIFY_EDITEND = -2058;
constexpr int ODLC_NOTIFY_EDITBUTTON = -2062;

struct ODLCEditEnd {
    NMHDR hdr;
    UINT mask;
    int row;
    int column;
    BOOL button;
    HWND sender;
    DWORD reserved[2];
    UINT lastKey;
    const char* text;
};

// What an in-place editor (the cell editor or the cell combo) keeps to report its end once.
struct ODLCInPlaceEnd {
    BOOL ended = FALSE;
    int row = -2;
    int column = -1;
    BOOL button = FALSE;
    UINT lastKey = VK_RETURN;
};

// Once per editor: sends its owner (or, without one, its parent) WM_NOTIFY -2058 with the
// editor's text and the key that ended the edit, then posts WM_CLOSE to the editor.
void ODLCFinishInPlaceEdit(CWnd* editor, ODLCInPlaceEnd& state);

class CODListEdit : public CEdit {
public:
    CODListEdit(int row, int column, BOOL button);

    // What started the edit: VK_LBUTTON or VK_RETURN put the caret at the end, VK_BACK removes
    // the last character, navigation keys select all, any other key replaces the text with it.
    void StartEdit(UINT key);
    int GetRow() const { return m_end.row; }
    int GetColumn() const { return m_end.column; }
    // The "..." button, or null when the editor has none.
    CButton* GetButton() { return m_button.m_hWnd != nullptr ? &m_button : nullptr; }

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    void CreateButton();
    void AskForText();

    ODLCInPlaceEnd m_end;
    CButton m_button;
};
