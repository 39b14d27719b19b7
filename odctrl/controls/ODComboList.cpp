/*
 * Joins the combo list to the skin-loader and window-replacement registries, keeps the one skin
 * copy its instances share, and sets up the popup's single column. The constructor hands that copy
 * to the base and makes itself the popup's owner. InitListWnd inserts the column and fits it; the
 * drop-down fits it again on opening, once the bars are laid out.
 */
#include "odctrl/controls/ODComboList.h"

#include "odctrl/controls/ODListCtrl.h"
#include "odctrl/core/ODDataExchange.h"
#include "odctrl/core/ODSkinLoaders.h"

namespace {

// The combo list's own copy of the combo skin values.
ODComboSkin& Skin()  // UI thread only
{
    static ODComboSkin skin;
    return skin;
}

BOOL ReplaceComboListWindow(CWnd* control, HWND existing)
{
    auto* combo = dynamic_cast<CODComboList*>(control);
    return combo != nullptr && combo->ReplaceWindow(existing);
}

const bool s_skinJoined = ODRegisterSkinLoader(OD_SKIN_COMBOLIST, &CODComboList::LoadSkin);
const bool s_replaceJoined = ODRegisterReplaceWindow("CODComboList", &ReplaceComboListWindow);

}  // namespace

IMPLEMENT_DYNAMIC(CODComboList, CODComboBoxBase)

CODComboList::CODComboList() : CODComboBoxBase("ODComboList", &Skin())
{
    (void)s_skinJoined, (void)s_replaceJoined;
    m_list.SetOwner(this);
}

CODComboList::~CODComboList()
{
    // Must run in this body: m_list is destroyed right after it, before the base destructor.
    DestroyParts();
}

void CODComboList::LoadSkin()
{
    Skin().Load();
}

void CODComboList::ResetClassSkin()
{
    Skin() = ODComboSkin{};
}

void CODComboList::PreSubclassWindow()
{
    CODComboBoxBase::PreSubclassWindow();
    ApplySkin();
}

void CODComboList::InitListWnd()
{
    CODListCtrl* list = ListCtrl();
    if (list == nullptr)
        return;
    ODLCColumn column;
    column.fmt = HDF_STRING;
    column.width = -1;
    column.text = m_strColumnName;
    const int col = list->InsertColumn(0, column);
    if (col >= 0)
        list->ShowColumn(col, 0);
    FitColumn();
}

// The one column fills the list across, beside its vertical bar when it has one.
void CODComboList::FitColumn()
{
    CODListCtrl* list = ListCtrl();
    if (list == nullptr || list->Model().GetColumnCount() == 0)
        return;
    RECT rc{};
    list->GetClientRect(&rc);
    // An empty client area gives no usable width, so the column keeps its old one until the next
    // fit.
    if (rc.right > 0)
        list->SetColumnWidth(0, rc.right);
}
