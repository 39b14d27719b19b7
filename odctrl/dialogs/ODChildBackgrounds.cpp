// The parent's background handed to its transparent children after the parent painted it.

#include "odctrl/dialogs/ODChildBackgrounds.h"

#include "odctrl/controls/ODButton.h"
#include "odctrl/controls/ODEdit.h"
#include "odctrl/core/ODParentBkgnd.h"
#include "odctrl/dialogs/ODStatic.h"

RECT ODChildAreaInParent(const CWnd* child, const RECT* inset)
{
    RECT r{};
    if (child == nullptr)
        return r;
    // The window rectangle is in screen coordinates and is moved into the parent's client area
    // before the insets come off: 10,10 to 110,40 with insets of 2 gives 12,12 to 108,38.
    child->GetWindowRect(&r);
    if (CWnd* parent = child->GetParent())
        parent->ScreenToClient(&r);
    if (inset != nullptr) {
        r.left += inset->left;
        r.top += inset->top;
        r.right -= inset->right;
        r.bottom -= inset->bottom;
    }
    return r;
}

BOOL ODCaptureUnderChild(CODParentBkgnd* snapshot, const CWnd* child, CDC* parentDC, const RECT* inset)
{
    if (snapshot == nullptr || parentDC == nullptr || child == nullptr || child->GetParent() == nullptr)
        return FALSE;
    const RECT area = ODChildAreaInParent(child, inset);
    // The snapshot has its origin at the child's corner: an area of 12,12 to 108,38 becomes 0,0 to
    // 96,26, read from 12,12 in the parent's DC.
    const RECT local{0, 0, area.right - area.left, area.bottom - area.top};
    const POINT source{area.left, area.top};
    return snapshot->Capture(parentDC, &local, &source);
}

// Walks the direct children; the DC must already hold the finished background, as the copies are
// taken here.
void ODRefreshChildBackgrounds(CWnd* parent, CDC* dc)
{
    if (parent == nullptr || dc == nullptr || parent->GetSafeHwnd() == nullptr)
        return;
    for (CWnd* child = parent->GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
        // Only the permanent object has the library's class; a handle without one yields null and
        // is passed over.
        CWnd* object = CWnd::FromHandlePermanent(child->GetSafeHwnd());
        if (object == nullptr)
            continue;
        if (auto* button = dynamic_cast<CODButton*>(object)) {
            const RECT r = ODChildAreaInParent(button);
            // Buttons outside the DC's clip are skipped, as their background was not painted this
            // time.
            if (dc->RectVisible(&r)) {
                button->CaptureParentBkgnd(dc);
                button->Invalidate(FALSE);
            }
        } else if (auto* label = dynamic_cast<CODStatic*>(object)) {
            label->CaptureParentBkgnd(dc);
            // The repaint asks for no erase, because the captured copy serves as background.
            label->Invalidate(FALSE);
        } else if (auto* edit = dynamic_cast<CODEdit*>(object)) {
            if (edit->GetBkMode() == CODEdit::BK_PARENT) {
                edit->CaptureParentBkgnd(dc);
                edit->Invalidate(FALSE);
            }
        }
    }
}
