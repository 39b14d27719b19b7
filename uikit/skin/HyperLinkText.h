#pragma once
// The text of a hyperlink label cut into the units it is laid out by: one plain character (a
// double-byte character is one unit, never split), a line break (CR, LF, a CR LF or LF CR pair, or
// the two characters backslash and "n"), or a whole link. Links are "<A href="...">text</a>"
// anchors whose address starts with "www." or "http://", and bare addresses starting so; an
// address ends at a quote, blank, comma, closing parenthesis, control character, backslash,
// angle bracket or any byte of 0x80 and above. Text is GBK.

#include "host/base/windef.h"

#include <string>
#include <string_view>
#include <vector>

struct CHyperTextUnit {
    enum Kind { kPlain, kBreak, kLink };
    Kind kind = kPlain;
    size_t start = 0;    // the shown bytes in the text
    size_t length = 0;
    std::string target;  // links only: the address, at most kMaxTarget bytes
};

constexpr size_t kHyperMaxTarget = 255;

std::vector<CHyperTextUnit> SplitHyperText(std::string_view text);
// The address as handed to the desktop: "www." gets "http://" in front, the scheme in lower case.
std::string HyperLinkAddress(const std::string& target);
