#pragma once
// The shell's file information: the system image lists of small (16 x 16) and large (32 x 32)
// icons and the index of a path's icon in them. The lists hold three pictures of our own: a
// document, a folder and a drive. They belong to the process: callers draw from them and never
// destroy them.

#include "host/gdi/icon.h"

constexpr UINT SHGFI_LARGEICON = 0x00000000;
constexpr UINT SHGFI_SMALLICON = 0x00000001;
constexpr UINT SHGFI_USEFILEATTRIBUTES = 0x00000010;
constexpr UINT SHGFI_ICON = 0x00000100;
constexpr UINT SHGFI_SYSICONINDEX = 0x00004000;

// Indexes of the system image lists' pictures.
constexpr int SHELL_ICON_DOCUMENT = 0;
constexpr int SHELL_ICON_FOLDER = 1;
constexpr int SHELL_ICON_DRIVE = 2;

struct SHFILEINFO {
    HICON hIcon;  // with SHGFI_ICON: the caller's to destroy
    int iIcon;
    DWORD dwAttributes;
    char szDisplayName[260];  // left empty: nothing asks for names
    char szTypeName[80];
};
using SHFILEINFOA = SHFILEINFO;

// A drive root ("C:\", "C:", "/") has the drive picture, a folder the folder picture, anything
// else the document picture; with SHGFI_USEFILEATTRIBUTES the attributes given decide instead
// of the disk. With SHGFI_SYSICONINDEX the result is the system image list (small with
// SHGFI_SMALLICON), else nonzero on success; 0 for a null path or a record of the wrong size.
DWORD_PTR SHGetFileInfoA(LPCSTR path, DWORD attributes, SHFILEINFO* info, UINT infoSize, UINT flags);
inline DWORD_PTR SHGetFileInfo(LPCSTR path, DWORD attributes, SHFILEINFO* info, UINT infoSize, UINT flags)
{
    return SHGetFileInfoA(path, attributes, info, infoSize, flags);
}
