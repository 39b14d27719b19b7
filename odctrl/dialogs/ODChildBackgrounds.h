#pragma once
// Hands a parent's freshly painted background to its transparent children of this library
// (labels, edits, transparent buttons), so that each keeps a current copy of what lies under it
// instead of whatever was on the screen when it first painted. Any parent that paints its whole
// background into one DC (an off-screen buffer when it clips its children) calls it from its
// erase, as the skinned dialog does. UI thread only.

class CDC;
class CWnd;

void ODRefreshChildBackgrounds(CWnd* parent, CDC* dc);
