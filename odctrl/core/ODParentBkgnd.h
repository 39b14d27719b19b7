#pragma once
// A copy of the parent's pixels under a control drawn as transparent: captured when the parent
// has painted (it hands its DC over) and painted as the control's background. UI thread only.

#include "host/gdi/afx/DC.h"
#include "uikit/images/KQMemBitmap.h"

class CODParentBkgnd : public CKQMemBitmap {
public:
    CODParentBkgnd() = default;
    ~CODParentBkgnd() override;

    void Reset();
    // Copies the area's size from the parent DC at source (parent client coordinates). FALSE only
    // without a DC; a failed copy leaves the copy empty, and the next Draw tries again.
    BOOL Capture(CDC* parentDC, const RECT* area, const POINT* source);
    // Paints the copy at the area's corner at its own size, capturing first when there is none.
    BOOL Draw(CDC* dc, CDC* parentDC, const RECT* area, const POINT* source);
    BOOL IsCaptured() const { return m_bCaptured; }

private:
    BOOL m_bCaptured = FALSE;
};
