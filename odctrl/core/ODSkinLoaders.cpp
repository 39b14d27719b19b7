#include "odctrl/core/ODSkinLoaders.h"

namespace {

struct SkinSlotInfo {
    const char* className;
    const char* section;
};

constexpr SkinSlotInfo kSlots[OD_SKIN_SLOT_COUNT] = {
    {"CODEdit", "ODEdit"},
    {"CODProgressCtrl", "ODProgress"},
    {"CODStatic", "ODStatic"},
    {"CODDialog", "ODDialog"},
    {"CODMsgDlg", "ODMsgDlg"},
    {"CODWaitDlg", "ODWaitDlg"},
    {"CODMenuWnd", "ODMenu"},
    {"CODNcMgrWnd", "ODNcMgrWnd"},
    {"CODButton", "ODButton"},
    {"CODListBox", "ODListBox"},
    {"CODTooltip", "ODToolTip"},
    {"CODListCtrl", "ODListCtrl"},
    {"CODComboBox", "ODComboBox"},
    {"CSBContainerWnd", "SBContainer"},
    {"CODHeaderCtrl", "ODHeaderCtrl"},
    {"CODTabCtrl", "ODTabCtrl"},
    {"CODScrollBarCtrl", "ScrollBarEx"},
    {"CODComboList", "ODComboBox"},
};

// Filled by the classes' static initialisers, which may run before any other initialiser of
// this file: a function-local table is there whenever the first one asks.
ODSkinLoader* Loaders()
{
    static ODSkinLoader loaders[OD_SKIN_SLOT_COUNT] = {};
    return loaders;
}

bool InTable(int slot)
{
    return slot >= 0 && slot < OD_SKIN_SLOT_COUNT;
}

}  // namespace

bool ODRegisterSkinLoader(int slot, ODSkinLoader loader)
{
    if (!InTable(slot))
        return false;
    Loaders()[slot] = loader;
    return true;
}

ODSkinLoader ODGetSkinLoader(int slot)
{
    return InTable(slot) ? Loaders()[slot] : nullptr;
}

const char* ODSkinSlotSection(int slot)
{
    return InTable(slot) ? kSlots[slot].section : nullptr;
}

const char* ODSkinSlotClass(int slot)
{
    return InTable(slot) ? kSlots[slot].className : nullptr;
}

int ODRunSkinLoaders()
{
    int ran = 0;
    for (int slot = 0; slot < OD_SKIN_SLOT_COUNT; ++slot) {
        // Read each time: a loader may fill or empty a later slot.
        ODSkinLoader loader = Loaders()[slot];
        if (loader == nullptr)
            continue;
        loader();
        ++ran;
    }
    return ran;
}
