#pragma once
// The gallery's scripted walk: every tab in turn, a few clicks, hovers and keys on its controls,
// and, when a prefix is given, a picture of the screen per tab (PREFIX-<family>.png).

#include "tools/odgallery/GalleryFrame.h"

#include <string>

#include "host/user/winuser.h"

// Hands the message to the framework's pre-translation (a button's tip follows the mouse there),
// then dispatches it.
void DeliverMessage(MSG& msg);
void PumpMessages();
// Pumps for about that long by the host clock.
void PumpFor(unsigned milliseconds);
// Returns how many pictures could not be written.
int RunGalleryWalk(CGalleryFrame* frame, const std::string& prefix);
