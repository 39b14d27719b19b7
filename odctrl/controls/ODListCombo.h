#pragma once
// The list control's in-place cell combo: a combo box over one cell that reports the end of
// editing (Enter, Tab, Escape or the focus going elsewhere) to its owner with WM_NOTIFY code
// -2058 and the final text, like the cell editor, then closes and deletes itself.
//
//     auto* combo = new CODListCombo(row, col);
//     combo->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, rect, list, 0);
//     combo->StartEdit('a');
//
// UI thread only.

#include "host/afx/ListControls.h"
#include "odctrl/controls/ODListEdit.h"

class CODListCombo : public CComboBox {
public:
    CODListCombo(int row, int column);

    // A typed key (not a click or Enter) goes on into an editable combo's field.
    void StartEdit(UINT key);
    int GetRow() const { return m_end.row; }
    int GetColumn() const { return m_end.column; }
    UINT GetLastKey() const { return m_end.lastKey; }
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void PostNcDestroy() override;

private:
    ODLCInPlaceEnd m_end;
};
