/*
 * Routes commands and notifications to handlers stored in message maps. OnCmdMsg turns its packed
 * code into a message, a code and an id, FindMessageEntry walks the maps from the most derived
 * class to the base, and the entry's function is then called on this object. The first match wins,
 * so a derived class's entry hides a base entry for the same message.
 */
#include "host/afx/CmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {

bool MatchesCode(UINT message)
{
    return message == WM_COMMAND || message == WM_NOTIFY || message == WM_REFLECT_BASE + WM_COMMAND ||
           message == WM_REFLECT_BASE + WM_NOTIFY;
}

bool Matches(const AFX_MSGMAP_ENTRY& entry, UINT message, UINT code, UINT id)
{
    // A registered message gets its number at run time, so the entry points to the variable and it
    // is read at each match. Zero means no number was assigned and must match nothing.
    if (entry.pnRegisteredMessage)
        return *entry.pnRegisteredMessage == message && message != 0;
    if (entry.nMessage != message)
        return false;
    if (!MatchesCode(message))
        return true;
    if (entry.nCode != code)
        return false;
    // Id ranges are inclusive, so a single-id entry has nID equal to nLastID. Reflected forms skip
    // this test.
    if (message == WM_COMMAND || message == WM_NOTIFY)
        return id >= entry.nID && id <= entry.nLastID;
    return true;
}

} // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The entry with a null pfn ends the inner loop of FindMessageEntry, and the null base-map
    // pointer ends the outer one.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry) {
            if (Matches(*entry, message, code, id))
                return entry;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    bool notify = HIWORD(DWORD(nCode)) == WM_NOTIFY;
    auto* note = static_cast<AFX_NOTIFY*>(pExtra);
    if (notify && (!note || !note->pNMHDR))
        return FALSE;
    UINT message = notify ? WM_NOTIFY : WM_COMMAND;
    // A notification's code is taken from the header because nCode holds just its low 16 bits:
    // NM_CLICK is -2, of which 0xFFFE would be left.
    UINT code = notify ? note->pNMHDR->code : LOWORD(DWORD(nCode));
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, code, nID);
    if (!entry)
        return FALSE;
    if (pHandlerInfo)
        return TRUE;
    // Gives the handler a place to write its result when the caller supplied none.
    LRESULT ignored = 0;
    if (notify)
        return entry->pfn(this, nID, reinterpret_cast<LPARAM>(note->pNMHDR), note->pResult ? note->pResult : &ignored);
    return entry->pfn(this, nID, 0, &ignored);
}
