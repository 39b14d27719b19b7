#pragma once
// The resource module of the game ("<name>_Res.dll"): found and loaded at start-up, made the
// process's resource module, and checked against the executable's version block. The check
// fills the process-wide version record. UI thread only, once during start-up.

#include "host/base/CString.h"
#include "host/base/handles.h"
#include "host/kernel/osversion.h"

constexpr int RESDLL_TEXT_SIZE = 60;  // the record's texts hold at most 59 characters

struct ResDllVersionRecord {
    DWORD exeVersionMS = 0;
    DWORD exeVersionLS = 0;
    DWORD dllVersionMS = 0;
    DWORD dllVersionLS = 0;
    CString exeVersionText;    // "%d.%02d.%d.%d"
    CString dllVersionText;
    CString shortVersionText;  // "%d.%02d" plus " Beta<revision>" unless the revision is 255
    WORD exeLanguage = 0;
    WORD exeCodePage = 0;
    WORD dllLanguage = 0;
    WORD dllCodePage = 0;
    char exeInternalName[RESDLL_TEXT_SIZE] = {};
    char dllInternalName[RESDLL_TEXT_SIZE] = {};
    char dllFileDescription[RESDLL_TEXT_SIZE] = {};
    char dllProductName[RESDLL_TEXT_SIZE] = {};
    char exeSpecialBuild[RESDLL_TEXT_SIZE] = {};
    char dllCompanyName[RESDLL_TEXT_SIZE] = {};
    char dllLegalCopyright[RESDLL_TEXT_SIZE] = {};
    char dllComments[RESDLL_TEXT_SIZE] = {};
    OSVERSIONINFOA osVersion = {};
};

const ResDllVersionRecord& GetResDllVersionRecord();

// "%d.%02d.%d.%d" of a file version.
CString FormatVersionText(DWORD versionMS, DWORD versionLS);
// "%d.%02d%s": major, minor and " Beta%d" (the revision) unless the revision is 255.
CString FormatShortVersionText(DWORD versionMS, DWORD versionLS);

// Tries "<executable folder>\<name>_Res.dll", then "<Path>\<name>_Res.dll" with the application
// profile's value "Path" (the profile's own key) when it is set. Returns the module or null;
// path (MAX_PATH bytes, may be null) holds the last file tried.
HMODULE LoadResDll(LPCSTR name, LPSTR path);

// 1 when the module is loaded, installed as the resource module and matches the executable;
// else 0 after a message (style 0x10). On failure the earlier resource module is restored and
// the refused module freed.
BOOL CheckResDllVersion(LPCSTR name);

// Where the check's messages go: the framework's message box once the user interface exists.
// Without one they are only logged.
using ResDllMessageBox = int (*)(LPCSTR text, UINT style);
void SetResDllMessageBox(ResDllMessageBox messageBox);
