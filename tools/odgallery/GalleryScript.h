#pragma once
// The gallery's scripted walk: every tab in turn, a few clicks, hovers and keys on its controls,
// and, when a prefix is given, a picture of the screen per tab (PREFIX-<family>.png).

#include "tools/odgallery/GalleryFrame.h"

#include <string>

void PumpMessages();
// Pumps for about that long by the host clock.
void PumpFor(unsigned milliseconds);
// Returns how many pictures could not be written.
int RunGalleryWalk(CGalleryFrame* frame, const std::string& prefix);
