/*
 * Finds the resource DLL that goes with the program, checks that it matches the executable and
 * makes it the module resources are read from. CheckResDllVersion drives this: it loads the DLL,
 * switches the resource handle to it and compares the version blocks of both files. What is read
 * along the way goes into one shared record, and a successful check also sets up the code-page
 * converter. A failure is reported through Message, after which the old resource handle is
 * restored and the DLL is freed.
 */
#include "platform/ResDll.h"

#include "host/base/gbk.h"
#include "host/base/lasterror.h"
#include "host/kernel/module.h"
#include "host/kernel/paths.h"
#include "host/kernel/regprofile.h"
#include "host/kernel/resource.h"
#include "host/kernel/version.h"
#include "platform/CodePageConverter.h"
#include "platform/log/LogFile.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr UINT MB_ICONSTOP_OK = 0x10;

// UI thread only; written during start-up.
ResDllVersionRecord g_record;
ResDllMessageBox g_messageBox = nullptr;

// The text is always logged, and shown in a box only when a callback is set. A format without %s
// is allowed, as in the out-of-memory message, since the surplus argument is ignored.
void Message(LPCSTR format, LPCSTR name)
{
    CString text;
    text.Format(format, name);
    TheLog().Printf("【CheckResDllVersion】 %s", text.GetString());
    if (g_messageBox != nullptr)
        g_messageBox(text, MB_ICONSTOP_OK);
}

HMODULE TryLoad(LPCSTR folder, LPCSTR name, LPSTR path, CString& refusal)
{
    CString file;
    file.Format("%s\\%s_Res.dll", folder, name);
    // Written before the load is tried, so after a failure path still holds the last file name
    // attempted.
    if (path != nullptr)
        lstrcpynA(path, file, MAX_PATH);
    HMODULE module = LoadLibraryA(file);
    // ERROR_BAD_EXE_FORMAT tells a file that is present but unusable from one that is absent. Only
    // the first such reason is kept, so a second folder does not overwrite it.
    if (module == nullptr && GetLastError() == ERROR_BAD_EXE_FORMAT && refusal.IsEmpty())
        refusal = GetModuleLoadError();
    return module;
}

// LoadResDll that also tells why a file that exists was refused.
HMODULE LoadResDllWithReason(LPCSTR name, LPSTR path, CString& refusal)
{
    if (name == nullptr || *name == 0)
        return nullptr;
    // The program's own folder wins; the "Path" profile entry is consulted only when nothing could
    // be loaded from there.
    if (HMODULE module = TryLoad(GetModuleFolder().c_str(), name, path, refusal))
        return module;
    CString folder = TheAppProfile().GetProfileString("", "Path");
    if (folder.IsEmpty())
        return nullptr;
    return TryLoad(folder, name, path, refusal);
}

// The version block of a file, or false when it has none.
bool ReadBlock(LPCSTR file, std::vector<BYTE>& block, bool& outOfMemory)
{
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(file, &handle);
    if (size == 0)
        return false;
    // Running out of memory is flagged separately, because a plain false would be reported as an
    // invalid resource file.
    try {
        block.assign(size, 0);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
        return false;
    }
    return GetFileVersionInfoA(file, handle, size, block.data()) != FALSE;
}

// The result points into block, so it is valid only while that vector lives unchanged. Null means
// the fixed part is absent or too short.
const VS_FIXEDFILEINFO* FixedInfo(const std::vector<BYTE>& block)
{
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), "\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return nullptr;
    return static_cast<const VS_FIXEDFILEINFO*>(value);
}

void ReadTranslation(const std::vector<BYTE>& block, WORD& language, WORD& codePage)
{
    LPVOID value = nullptr;
    UINT length = 0;
    language = 0;
    codePage = 0;
    // Only the first language and code page pair is used, low byte first: bytes 04 08 A8 03 give
    // language 0x0804 and code page 0x03A8 (936). Without a full pair both stay 0.
    if (VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length) && length >= 4) {
        const BYTE* words = static_cast<const BYTE*>(value);
        language = WORD(words[0] | (words[1] << 8));
        codePage = WORD(words[2] | (words[3] << 8));
    }
}

void ReadText(const std::vector<BYTE>& block, WORD language, WORD codePage, LPCSTR key, char* out)
{
    char path[96];
    // String tables are keyed by eight hex digits, so language 0x0804 and code page 0x03A8 give
    // "\StringFileInfo\080403a8\InternalName".
    std::snprintf(path, sizeof(path), "\\StringFileInfo\\%04x%04x\\%s", language, codePage, key);
    LPVOID value = nullptr;
    UINT length = 0;
    // Emptied first, so a missing text reads as "" and not as a value from an earlier check. The
    // buffer must hold RESDLL_TEXT_SIZE bytes.
    out[0] = 0;
    if (!VerQueryValueA(block.data(), path, &value, &length) || length == 0)
        return;
    // The value is zero-terminated inside its length; copy no further than that.
    std::string text(static_cast<const char*>(value), strnlen(static_cast<const char*>(value), length));
    lstrcpynA(out, text.c_str(), RESDLL_TEXT_SIZE);
}

bool EndsWith(const char* text, const char* suffix)
{
    size_t length = std::strlen(text), suffixLength = std::strlen(suffix);
    return length >= suffixLength && std::strcmp(text + length - suffixLength, suffix) == 0;
}

CString ExecutableVersionPath()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    CString file = path;
    int slash = file.ReverseFind('/');
    // Only the part after the last slash is searched, so a dot in a folder name does not count:
    // "/opt/a.b/app" becomes "/opt/a.b/app.exe". With no slash, slash is -1 and the whole path is
    // searched.
    if (file.Mid(slash + 1).Find('.') < 0)
        file += ".exe";
    return file;
}

// Step 6: the numbers, translations and internal names of both files.
void FillVersionNumbers(const VS_FIXEDFILEINFO& exeInfo, const VS_FIXEDFILEINFO& dllInfo,
                        const std::vector<BYTE>& exeBlock, const std::vector<BYTE>& dllBlock)
{
    ResDllVersionRecord& r = g_record;
    r.exeVersionMS = exeInfo.dwFileVersionMS;
    r.exeVersionLS = exeInfo.dwFileVersionLS;
    r.dllVersionMS = dllInfo.dwFileVersionMS;
    r.dllVersionLS = dllInfo.dwFileVersionLS;
    r.exeVersionText = FormatVersionText(r.exeVersionMS, r.exeVersionLS);
    r.dllVersionText = FormatVersionText(r.dllVersionMS, r.dllVersionLS);
    r.shortVersionText = FormatShortVersionText(r.exeVersionMS, r.exeVersionLS);
    // The translations must be read before the names below, because ReadText builds its lookup
    // path from them.
    ReadTranslation(exeBlock, r.exeLanguage, r.exeCodePage);
    ReadTranslation(dllBlock, r.dllLanguage, r.dllCodePage);
    ReadText(exeBlock, r.exeLanguage, r.exeCodePage, "InternalName", r.exeInternalName);
    ReadText(dllBlock, r.dllLanguage, r.dllCodePage, "InternalName", r.dllInternalName);
}

// Step 8: the texts read once the internal names matched.
void ReadRemainingTexts(const std::vector<BYTE>& exeBlock, const std::vector<BYTE>& dllBlock)
{
    ResDllVersionRecord& r = g_record;
    ReadText(dllBlock, r.dllLanguage, r.dllCodePage, "FileDescription", r.dllFileDescription);
    ReadText(dllBlock, r.dllLanguage, r.dllCodePage, "ProductName", r.dllProductName);
    ReadText(exeBlock, r.exeLanguage, r.exeCodePage, "SpecialBuild", r.exeSpecialBuild);
    ReadText(dllBlock, r.dllLanguage, r.dllCodePage, "CompanyName", r.dllCompanyName);
    ReadText(dllBlock, r.dllLanguage, r.dllCodePage, "LegalCopyright", r.dllLegalCopyright);
    ReadText(dllBlock, r.dllLanguage, r.dllCodePage, "Comments", r.dllComments);
}

// Steps 3 to 8 of the check; the module is already the resource module.
bool CompareVersions(LPCSTR name, LPCSTR dllPath)
{
    std::vector<BYTE> exeBlock, dllBlock;
    bool outOfMemory = false;
    CString exePath = ExecutableVersionPath();
    // The DLL is not read once the executable's block has failed.
    bool read = ReadBlock(exePath, exeBlock, outOfMemory) && ReadBlock(dllPath, dllBlock, outOfMemory);
    // Tested before the blocks are used, since running out of memory also makes read false and
    // would otherwise give the wrong message.
    if (outOfMemory) {
        Message("Out off memory when version compare!", name);
        return false;
    }
    const VS_FIXEDFILEINFO* exeInfo = read ? FixedInfo(exeBlock) : nullptr;
    const VS_FIXEDFILEINFO* dllInfo = read ? FixedInfo(dllBlock) : nullptr;
    // The file types guard against a mix-up: the first block must describe an application and the
    // second a DLL.
    if (exeInfo == nullptr || dllInfo == nullptr || exeInfo->dwFileType != VFT_APP || dllInfo->dwFileType != VFT_DLL) {
        Message("%s_Res.dll is not a valid resource file !", name);
        return false;
    }
    // All four parts of the version must be equal; a newer DLL is refused just like an older one.
    if (exeInfo->dwFileVersionMS != dllInfo->dwFileVersionMS || exeInfo->dwFileVersionLS != dllInfo->dwFileVersionLS) {
        Message("Incorrect version of %s_Res.dll !", name);
        return false;
    }
    // The record is filled before the internal names are compared, because that test reads them
    // from it. A refusal below therefore leaves these numbers and names in the record.
    FillVersionNumbers(*exeInfo, *dllInfo, exeBlock, dllBlock);
    ResDllVersionRecord& r = g_record;
    // The DLL's internal name must begin with the executable's and end in "Resource": "Abc"
    // accepts "AbcResource" but not "AbdResource".
    if (std::strncmp(r.dllInternalName, r.exeInternalName, std::strlen(r.exeInternalName)) != 0 ||
        !EndsWith(r.dllInternalName, "Resource")) {
        Message("Incorrect version of %s_Res.dll !", name);
        return false;
    }
    ReadRemainingTexts(exeBlock, dllBlock);
    // Called only now because its code page string comes from the resource module just accepted.
    // The result is ignored, so a missing converter does not fail the check.
    LoadCodePageConverter();
    r.osVersion = {};
    // GetVersionExA requires the structure size to be set before the call.
    r.osVersion.dwOSVersionInfoSize = sizeof(r.osVersion);
    GetVersionExA(&r.osVersion);
    return true;
}

}  // namespace

const ResDllVersionRecord& GetResDllVersionRecord()
{
    return g_record;
}

CString FormatVersionText(DWORD versionMS, DWORD versionLS)
{
    CString text;
    text.Format("%d.%02d.%d.%d", HIWORD(versionMS), LOWORD(versionMS), HIWORD(versionLS), LOWORD(versionLS));
    return text;
}

CString FormatShortVersionText(DWORD versionMS, DWORD versionLS)
{
    CString beta;
    // A last part of 255 marks a version without a beta suffix. With 0x00010005 as the high half,
    // a last part of 3 gives "1.05 Beta3" and 255 gives "1.05".
    if (LOWORD(versionLS) != 255)
        beta.Format(" Beta%d", LOWORD(versionLS));
    CString text;
    text.Format("%d.%02d%s", HIWORD(versionMS), LOWORD(versionMS), beta.GetString());
    return text;
}

HMODULE LoadResDll(LPCSTR name, LPSTR path)
{
    CString refusal;
    return LoadResDllWithReason(name, path, refusal);
}

BOOL CheckResDllVersion(LPCSTR name)
{
    // A null name becomes empty, which the loader refuses, so it ends in the "not found" message.
    if (name == nullptr)
        name = "";
    char path[MAX_PATH] = {};
    CString refusal;
    HMODULE module = LoadResDllWithReason(name, path, refusal);
    if (module == nullptr) {
        if (refusal.IsEmpty()) {
            Message("%s_Res.dll not found !", name);
        } else {
            // The file is there but is no resource module: say so, with the reason in the log.
            TheLog().Printf("【CheckResDllVersion】 %s", refusal.GetString());
            Message("%s_Res.dll is not a valid resource file !", name);
        }
        return FALSE;
    }
    HINSTANCE previous = AfxGetResourceHandle();
    // Switched before the comparison, which loads a string from this module through
    // LoadCodePageConverter.
    AfxSetResourceHandle(module);
    if (!CompareVersions(name, path)) {
        // The old handle goes back before the module is freed, so the resource handle never refers
        // to an unloaded DLL. On success the module stays loaded, because resources are now read
        // from it.
        AfxSetResourceHandle(previous);
        FreeLibrary(module);
        return FALSE;
    }
    return TRUE;
}

void SetResDllMessageBox(ResDllMessageBox messageBox)
{
    // Must be set before CheckResDllVersion for its failures to appear in a box; null leaves them
    // in the log only.
    g_messageBox = messageBox;
}
