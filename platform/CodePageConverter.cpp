/*
 * Keeps the local code page and the converter's three function pointers in file-level variables
 * that the getters hand out. Loading first resets that state, then reads the code page number from
 * a resource string, loads the converter module and looks up its exports. The module handle and
 * pointers are stored only when the whole load succeeds, so they are either all set or all null.
 */
#include "platform/CodePageConverter.h"

#include "host/base/CString.h"
#include "host/base/codepage.h"
#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "platform/BuiltinModuleProvider.h"
#include "platform/log/LogFile.h"

#include <cerrno>
#include <cstdlib>

namespace {

// UI thread only; written during start-up.
UINT g_localCodePage = CP_GBK;
// Owned here: released by ResetCodePageConverter, and non-null exactly when the three pointers
// below are set.
HMODULE g_converter = nullptr;
PFN_TranCodePage g_tranCodePage = nullptr;
PFN_TranDatCodePage g_tranDatCodePage = nullptr;
PFN_TranStrCodePage g_tranStrCodePage = nullptr;

bool ParseCodePage(const CString& text, UINT& codePage)
{
    // strtoul reports overflow only through errno and does not clear it on success, so an old
    // value must be removed first.
    errno = 0;
    char* end = nullptr;
    unsigned long value = std::strtoul(text, &end, 10);
    // The whole text must be a number from 1 to 65535: "950" passes, while "950x", "0" and "70000"
    // fail and leave codePage untouched.
    if (end == text.GetString() || *end != 0 || errno != 0 || value == 0 || value > 65535)
        return false;
    codePage = UINT(value);
    return true;
}

}  // namespace

BOOL LoadCodePageConverter()
{
    ResetCodePageConverter();
    CString text;
    text.LoadString(IDS_LOCAL_CODE_PAGE);
    text.Trim();
    if (text.IsEmpty())
        return FALSE;
    UINT codePage = CP_GBK;
    if (!ParseCodePage(text, codePage)) {
        TheLog().Printf("【LoadCodePageConverter】 string %u \"%s\" is not a code page; staying on 936",
                        IDS_LOCAL_CODE_PAGE, text.GetString());
        return FALSE;
    }
    // Set before the module is loaded, so the configured code page stays in force even when the
    // converter cannot be loaded and FALSE is returned.
    g_localCodePage = codePage;
    // The provider must be in place before LoadLibraryA, which reaches the built-in converter
    // through it.
    InstallBuiltinModuleProvider();
    HMODULE module = LoadLibraryA(CODECVT_MODULE_NAME);
    if (module == nullptr) {
        TheLog().Printf("【LoadCodePageConverter】 %s not loaded: %s", CODECVT_MODULE_NAME, GetModuleLoadError());
        return FALSE;
    }
    auto tran = reinterpret_cast<PFN_TranCodePage>(GetProcAddress(module, "TranCodePage"));
    auto tranDat = reinterpret_cast<PFN_TranDatCodePage>(GetProcAddress(module, "TranDatCodePage"));
    auto tranStr = reinterpret_cast<PFN_TranStrCodePage>(GetProcAddress(module, "TranStrCodePage"));
    if (tran == nullptr || tranDat == nullptr || tranStr == nullptr) {
        TheLog().Printf("【LoadCodePageConverter】 %s lacks an entry point", CODECVT_MODULE_NAME);
        FreeLibrary(module);
        return FALSE;
    }
    g_converter = module;
    g_tranCodePage = tran;
    g_tranDatCodePage = tranDat;
    g_tranStrCodePage = tranStr;
    return TRUE;
}

void ResetCodePageConverter()
{
    // Pointers fetched earlier through the getters belong to the module released here, so callers
    // should fetch them again after a reset or reload.
    if (g_converter != nullptr)
        FreeLibrary(g_converter);
    g_converter = nullptr;
    g_tranCodePage = nullptr;
    g_tranDatCodePage = nullptr;
    g_tranStrCodePage = nullptr;
    g_localCodePage = CP_GBK;
}

UINT GetLocalCodePage()
{
    return g_localCodePage;
}

BOOL IsCodePageConverterLoaded()
{
    return g_converter != nullptr;
}

PFN_TranCodePage GetTranCodePage()
{
    return g_tranCodePage;
}

PFN_TranDatCodePage GetTranDatCodePage()
{
    return g_tranDatCodePage;
}

PFN_TranStrCodePage GetTranStrCodePage()
{
    return g_tranStrCodePage;
}
