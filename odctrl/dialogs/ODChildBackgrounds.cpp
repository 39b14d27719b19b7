// The parent's background handed to its transparent children after the parent painted it.

#include "odctrl/dialogs/ODChildBackgrounds.h"

#include "odctrl/controls/ODButton.h"
#include "odctrl/controls/ODEdit.h"
#include "odctrl/dialogs/ODStatic.h"

void ODRefreshChildBackgrounds(CWnd* parent, CDC* dc)
{
    if (parent == nullptr || dc == nullptr || parent->GetSafeHwnd() == nullptr)
        return;
    for (CWnd* child = parent->GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
        CWnd* object = CWnd::FromHandlePermanent(child->GetSafeHwnd());
        if (object == nullptr)
            continue;
        if (auto* button = dynamic_cast<CODButton*>(object)) {
            RECT r{};
            button->GetWindowRect(&r);
            parent->ScreenToClient(&r);
            if (dc->RectVisible(&r)) {
                button->CaptureParentBkgnd(dc);
                button->Invalidate(FALSE);
            }
        } else if (auto* label = dynamic_cast<CODStatic*>(object)) {
            label->CaptureParentBkgnd(dc);
            label->Invalidate(FALSE);
        } else if (auto* edit = dynamic_cast<CODEdit*>(object)) {
            if (edit->GetBkMode() == CODEdit::BK_PARENT) {
                edit->CaptureParentBkgnd(dc);
                edit->Invalidate(FALSE);
            }
        }
    }
}
