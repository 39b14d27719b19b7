#pragma once
// Dialog templates in the standard binary layout, as the resource compiler writes them:
//   u32 style, u32 extended style, u16 item count, i16 x, y, cx, cy,
//   menu, class (each: u16 0 = none, 0xFFFF + u16 ordinal, or UTF-16 text with its zero),
//   caption (UTF-16 text), and with DS_SETFONT: u16 point size, UTF-16 face name;
// then each item on a 4-byte boundary:
//   u32 style, u32 extended style, i16 x, y, cx, cy, u16 id, class, title (as menu above),
//   u16 byte count of creation data, the data.
// The reader gives the texts as GBK.

#include "host/base/windef.h"

#include <string>
#include <vector>

constexpr DWORD DS_SETFONT = 0x40;

// Predefined control classes by ordinal.
constexpr WORD DLG_CLASS_BUTTON = 0x80;
constexpr WORD DLG_CLASS_EDIT = 0x81;
constexpr WORD DLG_CLASS_STATIC = 0x82;
constexpr WORD DLG_CLASS_LISTBOX = 0x83;
constexpr WORD DLG_CLASS_SCROLLBAR = 0x84;
constexpr WORD DLG_CLASS_COMBOBOX = 0x85;

// A text or an ordinal (ordinal 0 with an empty text: none).
struct DialogTemplateName {
    WORD ordinal = 0;
    std::string text;
    bool operator==(const DialogTemplateName&) const = default;
};

struct DialogItemTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    DialogTemplateName className;
    DialogTemplateName title;
    std::vector<BYTE> creationData;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    DialogTemplateName menu;
    DialogTemplateName className;
    std::string caption;
    WORD pointSize = 0;
    std::string faceName;
    std::vector<DialogItemTemplate> items;
};

// False with a reason when the template is cut short or malformed; never reads past size.
bool ParseDialogTemplate(const BYTE* data, size_t size, DialogTemplate& out, std::string* reason);
