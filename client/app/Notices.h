#pragma once
// The one way the game shows a message to the user, and small helpers many windows share: a PNG
// picture from the resources, a screenshot of the main window and the compact-layout test. UI
// thread only.

#include "host/afx/Wnd.h"
#include "host/base/CString.h"
#include "host/base/windef.h"
#include "host/gdiplus/gdiplus.h"

// The dialog behind ShowMessage. The game's notice dialog (CNoticeDlg) is the default, the
// toolkit's skinned message box while the theme is not loaded; tests record what is asked.
class INoticeDialog {
public:
    virtual ~INoticeDialog() = default;
    // Shows text modally over parent (null: no parent) and returns its result. kind 0 is a notice,
    // 1 a question whose OK gives 1; style, extra and flag belong to the dialog.
    virtual int Run(CWnd* parent, LPCSTR text, int kind, UINT style, int extra, BOOL flag) = 0;
};

// Installs the dialog (null: the skinned message box again).
void SetNoticeDialog(INoticeDialog* dialog);

// A text that carries the bean-failure words after its start goes to a parentless dialog set up
// as (kind, 100, 100, 100); anything else goes over the main window with the given values.
int ShowMessage(LPCSTR text, int kind, UINT style = 0, int extra = 0, BOOL flag = FALSE);

// A picture of resource type `type` with that id, from the resource module; null when missing.
Gdiplus::Bitmap* LoadPngResource(UINT id, LPCSTR type);

// Saves the main window as "<folder>\<date and time>.jpg" (quality 100), puts it on the clipboard
// and tells the chat panel; 1 when the file was written. *written (optional) gets the file name.
int SaveWindowSnapshot(LPCSTR folder, CString* written = nullptr);

// 1 when the main window is small enough for the compact layout.
int IsSmallLayout();
// The compact-layout rule for an outer size.
int IsSmallLayoutSize(int width, int height);

// A bitmap's size is GetBitmapSize of platform/util/DibUtil.h.
