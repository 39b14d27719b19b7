#pragma once
// Icons from .ico file images and other modules' icon resources, icons written as .ico files,
// and grey and resized copies of icons. Every entry, length and offset of .ico data is checked
// against the bytes before it is used. UI thread only.

#include "host/gdi/icon.h"
#include "platform/util/ShellServices.h"  // LoadAnimatedCursor is shared with the platform

#include <vector>

// One image of an .ico file's directory, as the file states it.
struct CIcoEntry {
    int width = 0;   // 256 for the byte 0
    int height = 0;
    int bitCount = 0;
    DWORD bytes = 0;
    DWORD offset = 0;
};

// The directory of an .ico file image (reserved 0, type 1, 16-byte entries); false, with a log
// line naming caller, when the header is wrong or any entry's image lies outside the bytes.
bool ReadIcoDirectory(const BYTE* data, DWORD size, std::vector<CIcoEntry>& entries, const char* caller);

// The icon from an .ico file image: its image nearest 32 x 32, the deepest of equals. Null for
// damaged data.
HICON LoadIconFromIcoData(const void* data, DWORD size);
// Writes the icon as an .ico file of one image: 32 bits (with the icon's alpha, if it has any)
// and its mask for colour icons, the 1-bit pair for monochrome ones. FALSE when the file
// cannot be written completely.
BOOL SaveIconToFile(HICON icon, LPCSTR path);
// A copy of the icon in greys (luminance 30/59/11), its mask, alpha and hot spot kept.
HICON CreateGrayIcon(HICON icon);
// A copy of the icon stretched to width x height; 0 for either keeps the icon's own size.
HICON CopyIcon(HICON icon, int width, int height);
// Copies the icon resource iconName of the module file as an .ico file to path.
BOOL ExtractIconResourceToFile(LPCSTR modulePath, LPCSTR iconName, LPCSTR path);
// Icons first .. first + count - 1 of the module file's icon resources, in the module's order,
// into icons; the number made. With icons null: how many icon resources the module has.
UINT ExtractIconsFromModule(LPCSTR modulePath, int first, HICON* icons, UINT count);
