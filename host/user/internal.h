#pragma once
// Steps shared between the files of the window manager. Call without the user lock held.

#include "host/gdi/Region.h"
#include "host/gdi/Surface.h"
#include "host/user/winuser.h"

#include <vector>

// Makes a top-level window the active one (null: none), sending WM_NCACTIVATE and WM_ACTIVATE to
// the old and the new window and WM_ACTIVATEAPP when the application gains or loses its first
// active window. how: WA_ACTIVE or WA_CLICKACTIVE. Returns the previous active window.
HWND ActivateWindow(HWND top, UINT how);
// The active window is going away (hidden, minimised, destroyed): activates its owner when that can
// take it, else the next visible and enabled top-level window of the same thread, else none.
void ActivateNextAfter(HWND leaving);
// Focus or capture held by hwnd or one of its descendants is dropped.
void LoseFocusWithin(HWND hwnd);
void LoseCaptureWithin(HWND hwnd);
// The window's size limits: the defaults (the screen, the smallest track size) as the window
// amends them in WM_GETMINMAXINFO.
MINMAXINFO QueryMinMaxInfo(HWND hwnd);
// Windows with a sizing frame and overlapped windows keep to their track sizes when sized.
bool HasSizeLimits(DWORD style);
void ClampToTrackSize(const MINMAXINFO& limits, int* cx, int* cy);
// Sends WM_NCCALCSIZE for the window's present rectangle and stores the client rectangle.
void RecalcClient(HWND hwnd, BOOL calcValidRects);
// The client rectangle DefWindowProc gives a window rectangle, from the styles.
RECT DefaultClientRect(DWORD style, DWORD exStyle, const RECT& window);
// Queues an input message (key, character, wheel) for the window's thread: input is handed out
// after the messages posted to the thread.
BOOL PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The windows WM_PARENTNOTIFY goes to about a child: its parent and on up the ancestors, while
// the windows on the way are children that do not refuse it (WS_EX_NOPARENTNOTIFY). *id: the
// child's id.
std::vector<HWND> ParentsToNotify(HWND child, WORD* id);
// Calls the creation hooks of the calling thread; non-zero refuses the creation.
LRESULT CallCreateHooks(HWND hwnd, CREATESTRUCT* cs);

// ---- Painting (paint.cpp) ---------------------------------------------------------------------
// Adds area (client coordinates; null = the whole client area) to the window's update area, and to
// its children's under the area when the window lacks WS_CLIPCHILDREN or allChildren is set. frame
// also asks for the frames to be painted.
void InvalidateArea(HWND hwnd, const CRegion* area, bool erase, bool frame, bool allChildren);
// Sends WM_NCPAINT when the window's frame waits to be painted.
void PaintFrameIfPending(HWND hwnd);

// ---- Window surfaces and DCs (windowdc.cpp); the user lock must be held ----------------------
struct CWindowRecord;
// Where the window's top-left corner lies on its top-level window's surface.
POINT SurfaceOrigin(CWindowRecord& rec);
// Where a DC of the window may draw (DCX_ flags, with those of its styles), in surface pixels.
CRegion DrawableArea(CWindowRecord& rec, DWORD flags);
// The top-level window's surface, made when missing.
CSurface* TreeSurface(CWindowRecord& top);
// A top-level window was shown or changed size: its surface takes the new size, starting from
// what is on the screen beneath it, with the old picture kept where it still fits.
void RenewSurface(CWindowRecord& top, bool fromBeneath);
// Every DC of the window's tree follows a change of place, size, order or shape.
void RefreshTreeDCs(HWND hwnd);
// The DCs of a window that goes away are deleted.
void DropWindowDCs(CWindowRecord& rec);
// BeginPaint's DC: the client area limited to the update area (client coordinates). Call without
// the lock.
HDC MakePaintDC(HWND hwnd, const CRegion& update);

// ---- The compositor (compositor.cpp); the user lock must be held -----------------------------
void DamageScreen(const RECT& screenRect);
// The window's rectangle on the screen needs compositing again (top-level windows).
void DamageWindow(CWindowRecord& rec);
// Composites the top-level windows below stopAt (all when null) over the desktop, for the screen
// area given, into target; target's pixel (0, 0) shows the screen point origin.
void ComposeInto(CSurface& target, POINT origin, const CRegion& area, HWND stopAt);

// ---- The frame (nonclient.cpp) ----------------------------------------------------------------
// What DefWindowProc answers to WM_NCHITTEST at a screen point.
LRESULT DefaultHitTest(HWND hwnd, POINT pt);
// DefWindowProc's WM_NCPAINT: border, edges, caption and scroll bars.
void PaintDefaultFrame(HWND hwnd);
// DefWindowProc's WM_NCACTIVATE: the caption alone, in its present active or inactive look.
void PaintDefaultCaption(HWND hwnd);
// Rectangle of a caption button (HTCLOSE, HTMAXBUTTON, HTMINBUTTON) in window coordinates; empty
// when the window has none.
RECT CaptionButtonRect(DWORD style, DWORD exStyle, LONG windowWidth, int hit);

// ---- Scroll bars (scrollbars.cpp) -------------------------------------------------------------
// The scroll bar's rectangle in window coordinates (empty without the style).
RECT ScrollBarRect(const CWindowRecord& rec, int bar);
// Draws the frame's scroll bars into a window DC.
void PaintScrollBars(HWND hwnd, HDC windowDC);
// The SB_ request a press at a screen point on the bar asks for; SB_THUMBTRACK on the thumb.
UINT ScrollBarPart(HWND hwnd, int bar, POINT screen, int* thumbOffset);
// The position the thumb stands for when dragged to the screen point.
int ScrollBarThumbPos(HWND hwnd, int bar, POINT screen, int thumbOffset);

// ---- Dragging with the left button (tracking.cpp) ---------------------------------------------
// Starts moving (HTCAPTION) or sizing (the border codes) a window, or working a scroll bar
// (HTHSCROLL, HTVSCROLL), or pressing a caption button, while the left button is down.
void BeginTracking(HWND hwnd, int hit);
// Input while tracking: true when the tracking took the event.
bool TrackPointerMove(POINT screen);
bool TrackButtonUp();

// ---- The pointer (cursor.cpp) -----------------------------------------------------------------
// DefWindowProc's WM_SETCURSOR: the parent first, then the class cursor in the client area, the
// sizing cursors on the border, the arrow elsewhere.
LRESULT DefaultSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam);

// ---- Mouse input (input.cpp, mousetrack.cpp) --------------------------------------------------
// MK_ flags of the buttons and modifier keys down now. The user lock must be held.
WPARAM MouseKeyFlags();
// The pointer is over target (hit: its hit-test code) at a screen point: a tracked window it left
// gets its leave message, and a hover wait starts again when the pointer moved off its rest.
void FollowMouseTracking(HWND target, int hit, POINT screen);
