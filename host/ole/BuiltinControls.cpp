/*
 * Fills the control registry with the four built-in controls, tying each class id to a file name,
 * a version and a factory.
 */
#include "host/ole/BuiltinControls.h"

#include "host/ole/AdvertControl.h"
#include "host/ole/AvatarControl.h"
#include "host/ole/ChatControl.h"
#include "host/ole/ControlRegistry.h"
#include "host/ole/WebBrowserControl.h"

// The factories run only when called, so registering creates no control. Each call builds a new
// object, so two windows of one class do not share members such as the advert's page or the
// avatar's name.
void RegisterBuiltinControls()
{
    // The chat panel answers the newer interface (methods 81-88), so it reports 2.7.0.13.
    RegisterControlClass(CLSID_BuiltinChatControl,
                         {"KQChatEx.dll", MakeControlVersion(2, 7, 0, 13),
                          [] { return std::make_shared<CChatControl>(); }});
    RegisterControlClass(CLSID_BuiltinAdvertControl,
                         {"KQAdCtrl.ocx", MakeControlVersion(2, 2, 0, 0),
                          [] { return std::make_shared<CAdvertControl>(); }});
    RegisterControlClass(CLSID_BuiltinAvatarControl,
                         {"KQAvatar.ocx", MakeControlVersion(1, 0, 0, 0),
                          [] { return std::make_shared<CAvatarControl>(); }});
    RegisterControlClass(CLSID_BuiltinWebBrowser,
                         {"PageView.dll", MakeControlVersion(6, 0, 0, 0),
                          [] { return std::make_shared<CWebBrowserControl>(); }});
}
