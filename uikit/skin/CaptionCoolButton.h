#pragma once
// A skinned push button that writes its caption over the frame: the message boxes and the wait
// notice set their buttons' captions from the string table, and the frame strip carries no text.

#include "uikit/skin/CoolButton.h"

class CCaptionCoolButton : public CCoolButton {
public:
    void SetCaptionColor(COLORREF color) { m_crCaption = color; }
    void DrawItem(LPDRAWITEMSTRUCT item) override;

private:
    COLORREF m_crCaption = RGB(0, 0, 0);
};

// An icon of a skin key read from the section alone (no KQDLG): in file mode a file of the theme
// image folder, in the theme resource mode a decimal icon id of the theme module; loaded at
// size x size. Null when the key is absent or the icon cannot be loaded.
HICON SkinLoadOwnIcon(LPCSTR section, LPCSTR key, int size);
