#pragma once
// The skin file of the skinned dialogs and buttons: every key is read from the dialog's own
// section first, then from the shared section "KQDLG", then the built-in default. Images named in
// it are files of the theme image folder, or, in the theme resource mode, "id,type" pairs in the
// theme module. The file and folder are those the game's path set-up fixed. UI thread only.

#include "host/base/CString.h"
#include "host/base/handles.h"
#include "host/base/windef.h"

class CKQBitmap;

inline constexpr char kSkinCommonSection[] = "KQDLG";

// The theme module of the resource mode (null: file mode). The client installs it at start-up.
void SetSkinThemeModule(HMODULE module);
HMODULE GetSkinThemeModule();

// Own section (may be empty), then KQDLG, then def. TRUE when a section had the key.
BOOL SkinReadString(LPCSTR section, LPCSTR key, LPCSTR def, CString& out);
// KQDLG's value (def when absent) is the default of the own section's lookup.
int SkinReadInt(LPCSTR section, LPCSTR key, int def);
COLORREF SkinReadColor(LPCSTR section, LPCSTR key, COLORREF def);

// The text after the first comma with leading blanks removed; the value itself without a comma.
CString SkinAfterComma(const CString& value);
// Loads an image value: file mode from the theme folder, resource mode "id,type" from the theme
// module. FALSE (bitmap unchanged) when it cannot be loaded.
BOOL SkinLoadImage(CKQBitmap& bitmap, const CString& value);
