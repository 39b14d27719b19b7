#pragma once
// The theme store: the skin of the control library. An ini text with one section per control
// class (colours, sizes, image specs, flags) and the images, cursors and dialog templates it
// refers to, read from one of two sources:
//   OD_MODE_INI      a skin ini file beside a resource module ([Resource] ResFile, default
//                    "ODCtrlRes.dll"); images, cursors and dialogs are resources of the module.
//   OD_MODE_PACKAGE  a resource package holding the ini text as "KQTheme.ini" and the images,
//                    cursors and dialogs as further files, named by [Resource] KQImage<id>,
//                    Cursor<n> and Dialog<n>.
// Control classes read the skin through the accessors of ODThemeAccessors.h. UI thread only (the
// ini object locks its own lookups).

#include "host/base/windef.h"
#include "host/gdi/wingdi.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/package/KQIniFile.h"
#include "odctrl/package/KQResPackage.h"

class CODImageSpecTarget;

// Buffers the store reads names and values into.
constexpr int OD_VALUE_BUFFER = 256;
constexpr int OD_NAME_BUFFER = 260;
constexpr char OD_DEFAULT_RESFILE[] = "ODCtrlRes.dll";
constexpr char OD_PACKAGE_INI[] = "KQTheme.ini";

class CODTheme {
public:
    CODTheme();
    virtual ~CODTheme();
    CODTheme(const CODTheme&) = delete;
    CODTheme& operator=(const CODTheme&) = delete;

    // Unloads what was held, then reads the skin at path in the mode. Mode OD_MODE_INI: a missing
    // or unreadable ini is reported and the load goes on (every key then reads as missing); the
    // result is whether the resource module loads. Mode OD_MODE_PACKAGE: the package must open
    // and hold a parsable "KQTheme.ini". Failures are shown to the user (ReportError).
    BOOL Load(LPCSTR path, int mode);
    // Frees the resource module (when held) and empties the ini.
    void Unload();

    DWORD GetString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size);
    int GetInt(LPCSTR section, LPCSTR key, int def);
    DWORD GetSectionNames(LPSTR buffer, DWORD size);
    DWORD GetKeyNames(LPCSTR section, LPSTR buffer, DWORD size);
    // "#r#g#b" gives the COLORREF (a number missing counts 0, none is clamped); other non-empty
    // text its decimal value; empty or missing the default.
    COLORREF GetColor(LPCSTR section, LPCSTR key, COLORREF def);
    // "(x,y)": TRUE with each number 0 when it does not parse; FALSE with pt untouched when the
    // value is empty or missing.
    BOOL GetPoint(LPCSTR section, LPCSTR key, POINT* pt);

    // The caller owns every bitmap, cursor and buffer handed out; null when missing.
    HBITMAP GetBitmap(int id, LPCSTR type);
    HBITMAP GetBitmapByKey(LPCSTR section, LPCSTR key, LPCSTR type);
    HBITMAP LoadPackageImage(LPCSTR name);
    HCURSOR GetCursor(int n);
    HCURSOR LoadPackageCursor(LPCSTR name);
    // A malloc'ed copy of dialog template n (free it with free); its size in *size when asked.
    void* GetDialogTemplate(int n, DWORD* size = nullptr);
    HMODULE GetModule() const { return m_hModule; }
    int GetMode() const { return m_nMode; }

    // Loads an image spec into the image (see ODImageSpec.h); a spec it cannot use leaves the
    // image as it was.
    void LoadImageSpec(LPCSTR spec, CODImageSpecTarget* image);

    // How a load failure reaches the user: an error message box by default; tests replace it.
    using Reporter = void (*)(LPCSTR text);
    static Reporter s_pfnReport;
    static void ReportError(LPCSTR text);

private:
    BOOL LoadIniMode(LPCSTR path);
    BOOL LoadPackageMode(LPCSTR path);
    void FreeModule();
    // A package file's bytes, or false when the name is empty or not stored.
    bool ReadPackageFile(LPCSTR name, BYTE** data, DWORD* size);
    bool ResourceName(LPCSTR prefix, int n, char* name);

    CKQResPackage m_package;  // OD_MODE_PACKAGE
    CKQIniFile m_ini;
    int m_nMode = 1;
    HMODULE m_hModule = nullptr;  // OD_MODE_INI only
};

// The one store of the process.
CODTheme& TheODTheme();
