#pragma once
// The drop buttons of the options dialog's voice-pack box, one per background skin: 40 x 20
// strips, the button at rest at x 0 and pressed at x 20 (bitmaps 154, 155 and 162).

#include <string>

// Writes combo0.bmp .. combo2.bmp into folder; false when one cannot be written.
bool DrawComboButtons(const std::string& folder);
