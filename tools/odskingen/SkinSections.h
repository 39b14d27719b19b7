#pragma once
// The sections and keys of a default skin file: one section per control class of the library,
// every key its skin loader reads, with values for one colour variant.

#include "tools/odskingen/SkinImages.h"

#include <string>
#include <utility>
#include <vector>

namespace odskin {

struct SkinSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
};

// The control sections (no "Resource" section; the caller adds the one its mode needs).
std::vector<SkinSection> MakeSkinSections(const SkinPalette& palette);
// The ini text of the sections, in order, CR LF line ends.
std::string IniText(const std::vector<SkinSection>& sections);

}  // namespace odskin
