/*
 * Puts control objects in the place of dialog items, using a map from runtime class name to the
 * function that does the replacing.
 */
#include "odctrl/core/ODDataExchange.h"

#include "platform/log/LogFile.h"

#include <cstring>
#include <map>
#include <string>

namespace {

std::map<std::string, ODReplaceWindowFn>& Replacers()
{
    static std::map<std::string, ODReplaceWindowFn> replacers;
    return replacers;
}

}  // namespace

bool ODRegisterReplaceWindow(const char* className, ODReplaceWindowFn fn)
{
    if (className == nullptr || *className == '\0')
        return false;
    // A null function withdraws the entry; a second one for the same name replaces the first.
    if (fn == nullptr)
        Replacers().erase(className);
    else
        Replacers()[className] = fn;
    return true;
}

void DDX_ODControl(CDataExchange* pDX, int nIDC, CWnd* pControl)
{
    // A control that has its window already is left alone, so repeated exchanges do no harm.
    if (pControl == nullptr || pControl->GetSafeHwnd() != nullptr || pDX == nullptr)
        return;
    HWND item = pDX->PrepareCtrl(nIDC);
    if (item == nullptr)
        return;
    const char* className = pControl->GetRuntimeClass()->m_lpszClassName;
    auto found = Replacers().find(className);
    // The name must match exactly: a base class's entry is not tried.
    if (found == Replacers().end())
        return;
    if (!found->second(pControl, item)) {
        // The exchange ends here rather than by an exception through the dialog's message loop.
        TheLog().Printf("【DDX_ODControl】%s cannot take the place of item %d", className, nIDC);
        pDX->Fail();
    }
}
