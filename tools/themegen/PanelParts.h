#pragma once
// The pieces the panel and dialog pictures share: file-name parsing, the small four-state button
// and the framed dialog with its caption band.

#include "tools/themegen/ThemeArt.h"

#include <string>
#include <vector>

bool FileBegins(const std::string& file, const char* prefix);
// The first number in a file name, 0 when it has none.
int FileNumber(const std::string& file);

// One state of a small button: 0 normal, 1 hover, 2 pressed, 3 disabled.
CPicture SmallButtonFace(int w, int h, const std::string& caption, int state, Pixel base, int textHeight);
// The given states of one small button side by side, the key colour where nothing is drawn.
CPicture SmallButtonStrip(int w, int h, const std::vector<int>& states, const std::string& caption, Pixel base,
                          int textHeight);

// A dialog's rounded frame and caption band; the caller fills the body, then draws the title.
CPicture DialogFrame(int w, int h, const ThemeColours& c);
void DialogTitle(CPicture& p, int w, const std::string& title);
// A dark lacquered dialog: frame, caption band and a dark body the skins' light texts read on
// (light paper for a table colour whose texts are black); the caller adds its fields and keys
// the corners.
CPicture DarkDialog(int w, int h, const std::string& title, const ThemeColours& c);
// The same dark body in the frame alone, without a caption band, for a small popup.
CPicture DarkPanel(int w, int h, const ThemeColours& c);
