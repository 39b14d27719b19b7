/*
 * Scans a label's text once from left to right and cuts it into the units the label lays out. The
 * cases are tried in a fixed order, and the first that matches says how far the scan moves on.
 * Anchor markup gets no unit, so neighbouring units need not touch in the text.
 */
#include "uikit/skin/HyperLinkText.h"

#include "host/base/gbk.h"

#include <algorithm>

namespace {

// Only the text is folded to lower case, so the prefix must already be lower case. A position past
// the end gives false.
bool StartsNoCase(std::string_view text, size_t at, std::string_view prefix)
{
    if (at > text.size() || text.size() - at < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = text[at + i];
        char b = prefix[i];
        if (a >= 'A' && a <= 'Z')
            a = char(a - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

bool StartsAddress(std::string_view text, size_t at)
{
    return StartsNoCase(text, at, "www.") || StartsNoCase(text, at, "http://");
}

// Bytes below 0x40 and at or above 0x80 cannot sit inside a double-byte character as its trail, so
// stopping at them never cuts one.
bool EndsAddress(char c)
{
    const BYTE b = BYTE(c);
    return b <= ' ' || b >= 0x80 || c == '"' || c == ',' || c == ')' || c == '\\' || c == '<' || c == '>' ||
           b == 0x7F;
}

size_t AddressEnd(std::string_view text, size_t from)
{
    size_t end = from;
    while (end < text.size() && !EndsAddress(text[end]))
        ++end;
    return end;
}

size_t FindCloseTag(std::string_view text, size_t from)
{
    for (size_t i = from; i < text.size(); ++i)
        if (text[i] == '<' && StartsNoCase(text, i, "</a>"))
            return i;
    return text.size();
}

// An anchor at `at`: fills the unit and returns where the text after the shown part starts (its
// "</a>"), or 0 when it is not a whole anchor.
size_t ReadAnchor(std::string_view text, size_t at, CHyperTextUnit& unit)
{
    constexpr size_t kOpen = 9;  // <A href="
    if (!StartsNoCase(text, at, "<a href=\"") || !StartsAddress(text, at + kOpen))
        return 0;
    const size_t end = AddressEnd(text, at + kOpen);
    const size_t close = text.find('>', end);
    if (close == std::string_view::npos)
        return 0;
    const size_t shownEnd = FindCloseTag(text, close + 1);
    // The unit is untouched up to here, so after a return of 0 the caller can still use it for a
    // plain character.
    unit.kind = CHyperTextUnit::kLink;
    unit.target = std::string(text.substr(at + kOpen, std::min(end - at - kOpen, kHyperMaxTarget)));
    unit.start = close + 1;
    unit.length = shownEnd - unit.start;
    return shownEnd;
}

}  // namespace

std::vector<CHyperTextUnit> SplitHyperText(std::string_view text)
{
    std::vector<CHyperTextUnit> units;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        CHyperTextUnit unit;
        if (c == '\r' || c == '\n') {
            // Only two different bytes make a pair: CR LF is one break, LF LF is two.
            const bool pair = i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c;
            unit.kind = CHyperTextUnit::kBreak;
            unit.start = i;
            i += pair ? 2 : 1;
        } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            unit.kind = CHyperTextUnit::kBreak;
            unit.start = i;
            i += 2;
        } else if (IsDBCSLeadByte(BYTE(c))) {
            if (i + 1 >= text.size())
                break;  // a lead byte without its trail is no character
            // Both bytes are taken at once, so a trail byte of 0x5C is not mistaken for a
            // backslash.
            unit.start = i;
            unit.length = 2;
            i += 2;
        } else if (c == '<' && StartsNoCase(text, i, "</a>")) {
            i += 4;
            continue;
        } else if (size_t next = c == '<' ? ReadAnchor(text, i, unit) : 0) {
            if (unit.length == 0) {  // an anchor without text shows its address
                unit.start = i + 9;
                unit.length = unit.target.size();
            }
            i = next;
        } else if (StartsAddress(text, i)) {
            // An address over 255 bytes is cut there, and the scan starts afresh on the rest.
            const size_t end = std::min(AddressEnd(text, i), i + kHyperMaxTarget);
            unit.kind = CHyperTextUnit::kLink;
            unit.start = i;
            unit.length = end - i;
            unit.target = std::string(text.substr(i, end - i));
            i = end;
        } else {
            unit.start = i;
            unit.length = 1;
            ++i;
        }
        units.push_back(std::move(unit));
    }
    return units;
}

std::string HyperLinkAddress(const std::string& target)
{
    if (StartsNoCase(target, 0, "www."))
        return "http://" + target;
    // Only the 7 characters of the scheme are replaced; the rest keeps its case.
    if (StartsNoCase(target, 0, "http://"))
        return "http://" + target.substr(7);
    return target;
}
