/*
 * Supplies the base action's do-nothing operations and the notice to its owner; NotifyAndRun
 * ignores whether the notice could be posted, so an item without a live owner window still runs
 * and returns Run's result.
 */
#include "uikit/skin/ActionItem.h"

#include "platform/log/LogFile.h"

int CActionItem::Start(int, int)
{
    return 0;
}

DWORD CActionItem::Run(DWORD)
{
    return 0;
}

BOOL CActionItem::IsAvailable()
{
    return TRUE;
}

bool CActionItem::PostToOwner(WPARAM wParam, const char* caller) const
{
    HWND owner = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
    if (!owner || !::IsWindow(owner)) {
        TheLog().Printf("【CActionItem::%s】item %u (kind %u) has no owner window to tell", caller, m_nId, m_nKind);
        return false;
    }
    return ::PostMessage(owner, kNotifyMessage, wParam, 0) != FALSE;
}

DWORD CActionItem::NotifyAndRun(DWORD argument)
{
    PostToOwner(kNotifyRun, "NotifyAndRun");
    return Run(argument);
}
