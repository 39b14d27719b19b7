#pragma once
// Resources of modules: finding and reading them, numbered strings, the image loaders and the
// framework's resource handle (the module every lookup by id goes to first).

#include "host/base/handles.h"
#include "host/base/windef.h"

// A resource id passed where a name is expected: any pointer value below 0x10000.
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<ULONG_PTR>(name) >> 16) == 0; }
inline LPSTR MAKEINTRESOURCEA(ULONG_PTR id) { return reinterpret_cast<LPSTR>(id & 0xFFFF); }
inline LPSTR MAKEINTRESOURCE(ULONG_PTR id) { return MAKEINTRESOURCEA(id); }

// Resource type ids.
constexpr WORD RT_ID_CURSOR = 1;
constexpr WORD RT_ID_BITMAP = 2;
constexpr WORD RT_ID_ICON = 3;
constexpr WORD RT_ID_MENU = 4;
constexpr WORD RT_ID_DIALOG = 5;
constexpr WORD RT_ID_STRING = 6;
constexpr WORD RT_ID_ACCELERATOR = 9;
constexpr WORD RT_ID_RCDATA = 10;
constexpr WORD RT_ID_GROUP_CURSOR = 12;
constexpr WORD RT_ID_GROUP_ICON = 14;
constexpr WORD RT_ID_VERSION = 16;
constexpr WORD RT_ID_TOOLBAR = 241;
#define RT_CURSOR MAKEINTRESOURCE(RT_ID_CURSOR)
#define RT_TOOLBAR MAKEINTRESOURCE(RT_ID_TOOLBAR)
#define RT_BITMAP MAKEINTRESOURCE(RT_ID_BITMAP)
#define RT_ICON MAKEINTRESOURCE(RT_ID_ICON)
#define RT_MENU MAKEINTRESOURCE(RT_ID_MENU)
#define RT_DIALOG MAKEINTRESOURCE(RT_ID_DIALOG)
#define RT_STRING MAKEINTRESOURCE(RT_ID_STRING)
#define RT_ACCELERATOR MAKEINTRESOURCE(RT_ID_ACCELERATOR)
#define RT_RCDATA MAKEINTRESOURCE(RT_ID_RCDATA)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(RT_ID_GROUP_CURSOR)
#define RT_GROUP_ICON MAKEINTRESOURCE(RT_ID_GROUP_ICON)
#define RT_VERSION MAKEINTRESOURCE(RT_ID_VERSION)

constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD LANG_CHINESE = 0x04;
constexpr WORD SUBLANG_NEUTRAL = 0x00;
constexpr WORD SUBLANG_DEFAULT = 0x01;
constexpr WORD SUBLANG_CHINESE_SIMPLIFIED = 0x02;
constexpr WORD MAKELANGID(WORD primary, WORD sub) { return WORD((sub << 10) | primary); }

// Names and types are ids (MAKEINTRESOURCE), "#123" texts (the id 123) or names, which match
// without regard to ASCII case. A null module means the executable. FindResource takes the
// neutral-language entry when there is one, else the first; FindResourceEx with a language
// other than neutral wants exactly that language. Null with the last error set when missing.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
inline HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type) { return FindResourceA(module, name, type); }
HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
inline HRSRC FindResourceEx(HMODULE module, LPCSTR type, LPCSTR name, WORD language)
{
    return FindResourceExA(module, type, name, language);
}
// Calls back once for each name of that type in the module (ids as MAKEINTRESOURCE, in the
// module's order, each name once whatever its languages) until the callback answers FALSE.
// FALSE when the module is unknown or has no resource of the type.
using ENUMRESNAMEPROCA = BOOL (*)(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param);
BOOL EnumResourceNamesA(HMODULE module, LPCSTR type, ENUMRESNAMEPROCA callback, LONG_PTR param);
inline BOOL EnumResourceNames(HMODULE module, LPCSTR type, ENUMRESNAMEPROCA callback, LONG_PTR param)
{
    return EnumResourceNamesA(module, type, callback, param);
}
// The resource's bytes, valid while the module stays loaded; null for a handle not of that module.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL data);

// String id from the module's string table, GBK, cut to size - 1 bytes without splitting a
// double-byte character. Returns the bytes copied; 0 for a missing or empty string (the buffer
// then holds an empty text).
int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size);
inline int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size) { return LoadStringA(module, id, buffer, size); }
// Makes CString::LoadString read from the resource handle, then the executable.
void InstallResourceStringLoader();

// The framework's resource handle: the executable until set.
void AfxSetResourceHandle(HINSTANCE module);
HINSTANCE AfxGetResourceHandle();
// The module that holds the resource: the resource handle when it does, else the executable
// when it does, else the resource handle.
HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type);

// Images. The drawing layer, when linked, installs its factory (host/gdi/ResourceImages.h) and
// these give drawing objects; without it they give the raw resource bytes in place of an object:
// a packed bitmap (header and bits, no file header) for bitmaps, the icon or cursor file for
// icons and cursors. Null when the resource is missing.
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
constexpr UINT LR_DEFAULTSIZE = 0x0040;
constexpr UINT LR_SHARED = 0x8000;

// Builds the image object from a resource's bytes (or a file's, with LR_LOADFROMFILE).
using ResourceImageFactory = HANDLE (*)(UINT imageType, const BYTE* data, DWORD size, int cx, int cy, UINT flags);
void SetResourceImageFactory(ResourceImageFactory factory);

HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name);
inline HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name) { return LoadBitmapA(module, name); }
HICON LoadIconA(HINSTANCE module, LPCSTR name);
inline HICON LoadIcon(HINSTANCE module, LPCSTR name) { return LoadIconA(module, name); }
HCURSOR LoadCursorA(HINSTANCE module, LPCSTR name);
inline HCURSOR LoadCursor(HINSTANCE module, LPCSTR name) { return LoadCursorA(module, name); }
// With LR_LOADFROMFILE name is a file, which needs the factory (null without one).
HANDLE LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags);
inline HANDLE LoadImage(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    return LoadImageA(module, name, type, cx, cy, flags);
}
