/*
 * Supplies the concrete combo's class-wide skin, makes each combo the owner of its list, and
 * registers the skin loader and the window-replacement hook during static initialisation.
 */
#include "odctrl/controls/ODComboBox.h"

#include "odctrl/core/ODDataExchange.h"
#include "odctrl/core/ODSkinLoaders.h"

namespace {

ODComboSkin& Skin()  // UI thread only
{
    static ODComboSkin skin;
    return skin;
}

BOOL ReplaceComboWindow(CWnd* control, HWND existing)
{
    auto* combo = dynamic_cast<CODComboBox*>(control);
    return combo != nullptr && combo->ReplaceWindow(existing);
}

const bool s_skinJoined = ODRegisterSkinLoader(OD_SKIN_COMBOBOX, &CODComboBox::LoadSkin);
const bool s_replaceJoined = ODRegisterReplaceWindow("CODComboBox", &ReplaceComboWindow);

}  // namespace

IMPLEMENT_DYNAMIC(CODComboBox, CODComboBoxBase)

CODComboBox::CODComboBox() : CODComboBoxBase("ODComboBox", &Skin())
{
    (void)s_skinJoined, (void)s_replaceJoined;
    m_list.SetOwner(this);
}

CODComboBox::~CODComboBox()
{
    // Must happen here: by the time the base destructor runs, m_list is gone and GetListWnd no
    // longer reaches this class.
    DestroyParts();
}

void CODComboBox::LoadSkin()
{
    Skin().Load();
}

void CODComboBox::ResetClassSkin()
{
    Skin() = ODComboSkin{};
}
