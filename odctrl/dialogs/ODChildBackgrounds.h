#pragma once
// Hands a parent's freshly painted background to its transparent children of this library
// (labels, edits, transparent buttons), so that each keeps a current copy of what lies under it
// instead of whatever was on the screen when it first painted. Any parent that paints its whole
// background into one DC (an off-screen buffer when it clips its children) calls it from its
// erase, as the skinned dialog does. UI thread only.

#include "host/base/windef.h"

class CDC;
class CODParentBkgnd;
class CWnd;

void ODRefreshChildBackgrounds(CWnd* parent, CDC* dc);

// The part of the parent's client area that lies under the child, less the insets (left, top,
// right, bottom; null: none). Without a parent it stays in screen coordinates.
RECT ODChildAreaInParent(const CWnd* child, const RECT* inset = nullptr);
// Copies the parent's pixels under the child's area (less the insets) from the parent's DC into
// the snapshot. FALSE without a DC or a parent.
BOOL ODCaptureUnderChild(CODParentBkgnd* snapshot, const CWnd* child, CDC* parentDC, const RECT* inset = nullptr);
