// When the library starts, the popups fill the seams the controls leave open: button tips become
// rich tooltips, the edit's context menu a popup-menu window and its tip a rich tooltip. The
// linker keeps this file in every program that links the popups (their CMakeLists.txt names
// ODPopupsStartJoined as a symbol it must find), so ODCtrlInit runs the hook wherever they are.

#include "odctrl/core/ODCtrl.h"
#include "odctrl/popups/ODEditPopups.h"
#include "odctrl/popups/ODTooltip.h"

namespace {

void FillControlSeams()
{
    ODUseRichButtonTips();
    ODUseSkinnedEditPopups();
}

}  // namespace

extern "C" const bool ODPopupsStartJoined = ODRegisterStartHook(&FillControlSeams) != FALSE;
