#pragma once
// Services of the platform layer that live in outside modules: the avatar icons of the share
// folder's people library, the game's theme resource module, and text conversion through the
// code-page converter.

#include "host/base/handles.h"
#include "host/base/windef.h"

// Exports of the people library: the avatar icon by face index, and by index and pixel size.
using PFN_GetIcon = HICON (*)(int index);
using PFN_GetIconSized = HICON (*)(int index, int size);

// Null when the library or one of its exports is missing. The first use loads the library once;
// a failed load is not tried again.
HICON GetAvatarIcon(int index);
HICON GetAvatarIconSized(int index, int size);
// Forgets the people library, loaded or failed, so the next use loads it again (tests).
void ResetAvatarLibrary();

// When the game ini's [Settings] UseThemeResDll is set, loads "<executable folder>\<game>_thm.dll";
// null otherwise or when it cannot be loaded.
HMODULE LoadThemeResModule();

// Converts src from one code page into dst (dstSize bytes, always terminated) with the converter
// of the resource module; unmappable characters become "__". FALSE when no converter is loaded or
// the conversion fails (dst is then empty).
BOOL ConvertTextWithConverter(LPCSTR src, LPSTR dst, int dstSize, UINT fromCodePage, UINT toCodePage);
