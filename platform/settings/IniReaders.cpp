/*
 * Turns ini text into colours and points for the skinned dialogs; a missing key and an empty value
 * both read as empty text, which leaves the caller's default in force.
 */
#include "platform/settings/IniReaders.h"

#include "host/kernel/profile.h"
#include "platform/util/TextUtil.h"

#include <cstring>

namespace {

BYTE ColourPart(int value)
{
    return BYTE(value < 0 ? 0 : (value > 255 ? 255 : value));
}

} // namespace

COLORREF ReadIniColor(LPCSTR section, LPCSTR key, COLORREF def, LPCSTR iniFile)
{
    char text[64];
    GetPrivateProfileStringA(section, key, "", text, sizeof(text), iniFile);
    size_t length = std::strlen(text);
    if (length == 0)
        return def;
    if (length < 2)
        return COLORREF(LeadingInt(text));
    if (std::strchr(text, ',') == nullptr) {
        // "0xFF8000" is split into red 255, green 128 and blue 0, and RGB packs them with red
        // lowest, giving 0x0080FF.
        DWORD rgb = DWORD(ParseIntOrHex(text));
        return RGB(BYTE(rgb >> 16), BYTE(rgb >> 8), BYTE(rgb));
    }
    int parts[3] = {0, 0, 0};
    LPCSTR p = text;
    // "10,300" fills two parts and stops for lack of a second comma, so blue stays 0 and the clamp
    // makes the colour 10,255,0.
    for (int& part : parts) {
        part = LeadingInt(p);
        p = std::strchr(p, ',');
        if (p == nullptr)
            break;
        ++p;
    }
    return RGB(ColourPart(parts[0]), ColourPart(parts[1]), ColourPart(parts[2]));
}

void ReadIniPoint(LPCSTR section, LPCSTR key, POINT& point, LPCSTR iniFile)
{
    char text[64];
    GetPrivateProfileStringA(section, key, "", text, sizeof(text), iniFile);
    if (text[0] == 0)
        return;
    // Seeded from the point so that a part the text leaves out keeps its old value.
    int x = point.x;
    int y = point.y;
    LPCSTR p = ParseNextInt(text, &x);
    ParseNextInt(p, &y);
    point.x = x;
    point.y = y;
}
