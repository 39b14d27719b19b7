/*
 * Turns the standard Windows constant names into numbers through one read-only table that is built
 * once and then shared. Names are matched exactly, including case, because the map compares plain
 * strings. Different names may have the same number, since the meaning of the low style bits
 * depends on the control's class: 0x01 is BS_DEFPUSHBUTTON for a button, SS_CENTER for a static
 * and LBS_NOTIFY for a list box. A lookup from number back to name would therefore be ambiguous.
 */
#include "tools/rc/ResourceSymbols.h"

// The reference stays valid until the program ends, since the map is a function-local static, and
// its first caller builds it. Values are long long so that 0x80000000 (WS_POPUP) stays positive
// while IDC_STATIC can be -1, which becomes 0xFFFF when cut to a 16-bit control id.
const std::map<std::string, long long>& PredefinedSymbols()
{
    // Some entries are sums of others and must stay in step with them: WS_CAPTION is WS_BORDER |
    // WS_DLGFRAME, and LBS_STANDARD 0x00A00003 is LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER.
    // The button types up to BS_OWNERDRAW are numbers, not flags, so they can't be combined:
    // BS_DEFPUSHBUTTON | BS_CHECKBOX is 3, which is BS_AUTOCHECKBOX. When a name is listed twice,
    // the map keeps one entry and drops the other without an error, so check for an existing name
    // before adding one.
    static const std::map<std::string, long long> symbols = {
        // Window styles.
        {"WS_OVERLAPPED", 0x00000000}, {"WS_POPUP", 0x80000000}, {"WS_CHILD", 0x40000000},
        {"WS_MINIMIZE", 0x20000000}, {"WS_VISIBLE", 0x10000000}, {"WS_DISABLED", 0x08000000},
        {"WS_CLIPSIBLINGS", 0x04000000}, {"WS_CLIPCHILDREN", 0x02000000}, {"WS_MAXIMIZE", 0x01000000},
        {"WS_CAPTION", 0x00C00000}, {"WS_BORDER", 0x00800000}, {"WS_DLGFRAME", 0x00400000},
        {"WS_VSCROLL", 0x00200000}, {"WS_HSCROLL", 0x00100000}, {"WS_SYSMENU", 0x00080000},
        {"WS_THICKFRAME", 0x00040000}, {"WS_GROUP", 0x00020000}, {"WS_TABSTOP", 0x00010000},
        {"WS_MINIMIZEBOX", 0x00020000}, {"WS_MAXIMIZEBOX", 0x00010000},
        {"WS_EX_DLGMODALFRAME", 0x00000001}, {"WS_EX_NOPARENTNOTIFY", 0x00000004},
        {"WS_EX_TOPMOST", 0x00000008}, {"WS_EX_TRANSPARENT", 0x00000020}, {"WS_EX_TOOLWINDOW", 0x00000080},
        {"WS_EX_WINDOWEDGE", 0x00000100}, {"WS_EX_CLIENTEDGE", 0x00000200}, {"WS_EX_STATICEDGE", 0x00020000},
        {"WS_EX_APPWINDOW", 0x00040000}, {"WS_EX_LAYERED", 0x00080000},
        // Dialog styles.
        {"DS_ABSALIGN", 0x01}, {"DS_SYSMODAL", 0x02}, {"DS_LOCALEDIT", 0x20}, {"DS_SETFONT", 0x40},
        {"DS_MODALFRAME", 0x80}, {"DS_NOIDLEMSG", 0x100}, {"DS_SETFOREGROUND", 0x200}, {"DS_3DLOOK", 0x04},
        {"DS_FIXEDSYS", 0x08}, {"DS_NOFAILCREATE", 0x10}, {"DS_CONTROL", 0x400}, {"DS_CENTER", 0x800},
        {"DS_CENTERMOUSE", 0x1000}, {"DS_CONTEXTHELP", 0x2000},
        // Buttons.
        {"BS_PUSHBUTTON", 0x00}, {"BS_DEFPUSHBUTTON", 0x01}, {"BS_CHECKBOX", 0x02}, {"BS_AUTOCHECKBOX", 0x03},
        {"BS_RADIOBUTTON", 0x04}, {"BS_3STATE", 0x05}, {"BS_AUTO3STATE", 0x06}, {"BS_GROUPBOX", 0x07},
        {"BS_AUTORADIOBUTTON", 0x09}, {"BS_OWNERDRAW", 0x0B}, {"BS_LEFTTEXT", 0x20}, {"BS_ICON", 0x40},
        {"BS_BITMAP", 0x80}, {"BS_LEFT", 0x100}, {"BS_RIGHT", 0x200}, {"BS_CENTER", 0x300}, {"BS_TOP", 0x400},
        {"BS_BOTTOM", 0x800}, {"BS_VCENTER", 0xC00}, {"BS_PUSHLIKE", 0x1000}, {"BS_MULTILINE", 0x2000},
        {"BS_NOTIFY", 0x4000}, {"BS_FLAT", 0x8000},
        // Edits.
        {"ES_LEFT", 0x0000}, {"ES_CENTER", 0x0001}, {"ES_RIGHT", 0x0002}, {"ES_MULTILINE", 0x0004},
        {"ES_UPPERCASE", 0x0008}, {"ES_LOWERCASE", 0x0010}, {"ES_PASSWORD", 0x0020}, {"ES_AUTOVSCROLL", 0x0040},
        {"ES_AUTOHSCROLL", 0x0080}, {"ES_NOHIDESEL", 0x0100}, {"ES_READONLY", 0x0800}, {"ES_WANTRETURN", 0x1000},
        {"ES_NUMBER", 0x2000},
        // Statics.
        {"SS_LEFT", 0x00}, {"SS_CENTER", 0x01}, {"SS_RIGHT", 0x02}, {"SS_ICON", 0x03}, {"SS_BLACKRECT", 0x04},
        {"SS_GRAYRECT", 0x05}, {"SS_WHITERECT", 0x06}, {"SS_BLACKFRAME", 0x07}, {"SS_SIMPLE", 0x0B},
        {"SS_LEFTNOWORDWRAP", 0x0C}, {"SS_OWNERDRAW", 0x0D}, {"SS_BITMAP", 0x0E}, {"SS_ETCHEDHORZ", 0x10},
        {"SS_ETCHEDVERT", 0x11}, {"SS_ETCHEDFRAME", 0x12}, {"SS_NOPREFIX", 0x80}, {"SS_NOTIFY", 0x100},
        {"SS_CENTERIMAGE", 0x200}, {"SS_SUNKEN", 0x1000},
        // List and combo boxes, scroll bars.
        {"LBS_NOTIFY", 0x0001}, {"LBS_SORT", 0x0002}, {"LBS_NOREDRAW", 0x0004}, {"LBS_MULTIPLESEL", 0x0008},
        {"LBS_OWNERDRAWFIXED", 0x0010}, {"LBS_OWNERDRAWVARIABLE", 0x0020}, {"LBS_HASSTRINGS", 0x0040},
        {"LBS_NOINTEGRALHEIGHT", 0x0100}, {"LBS_EXTENDEDSEL", 0x0800}, {"LBS_STANDARD", 0x00A00003},
        {"CBS_SIMPLE", 0x0001}, {"CBS_DROPDOWN", 0x0002}, {"CBS_DROPDOWNLIST", 0x0003},
        {"CBS_OWNERDRAWFIXED", 0x0010}, {"CBS_OWNERDRAWVARIABLE", 0x0020}, {"CBS_AUTOHSCROLL", 0x0040},
        {"CBS_SORT", 0x0100}, {"CBS_HASSTRINGS", 0x0200}, {"CBS_NOINTEGRALHEIGHT", 0x0400},
        {"SBS_HORZ", 0x0000}, {"SBS_VERT", 0x0001},
        // Command ids.
        {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5}, {"IDYES", 6},
        {"IDNO", 7}, {"IDCLOSE", 8}, {"IDHELP", 9}, {"IDC_STATIC", -1},
        // Virtual keys.
        {"VK_BACK", 0x08}, {"VK_TAB", 0x09}, {"VK_RETURN", 0x0D}, {"VK_SHIFT", 0x10}, {"VK_CONTROL", 0x11},
        {"VK_MENU", 0x12}, {"VK_ESCAPE", 0x1B}, {"VK_SPACE", 0x20}, {"VK_PRIOR", 0x21}, {"VK_NEXT", 0x22},
        {"VK_END", 0x23}, {"VK_HOME", 0x24}, {"VK_LEFT", 0x25}, {"VK_UP", 0x26}, {"VK_RIGHT", 0x27},
        {"VK_DOWN", 0x28}, {"VK_INSERT", 0x2D}, {"VK_DELETE", 0x2E}, {"VK_F1", 0x70}, {"VK_F2", 0x71},
        {"VK_F3", 0x72}, {"VK_F4", 0x73}, {"VK_F5", 0x74}, {"VK_F6", 0x75}, {"VK_F7", 0x76}, {"VK_F8", 0x77},
        {"VK_F9", 0x78}, {"VK_F10", 0x79}, {"VK_F11", 0x7A}, {"VK_F12", 0x7B},
        // Version blocks.
        {"VFT_UNKNOWN", 0}, {"VFT_APP", 1}, {"VFT_DLL", 2}, {"VOS_NT_WINDOWS32", 0x00040004},
        {"VOS__WINDOWS32", 0x00000004}, {"VS_FF_DEBUG", 0x01}, {"VS_FF_PRERELEASE", 0x02},
        {"VS_FF_PATCHED", 0x04}, {"VS_FF_PRIVATEBUILD", 0x08}, {"VS_FF_SPECIALBUILD", 0x20},
        {"VS_FFI_FILEFLAGSMASK", 0x3F},
        // Languages.
        {"LANG_NEUTRAL", 0x0000}, {"LANG_CHINESE_SIMPLIFIED", 0x0804}, {"LANG_ENGLISH_US", 0x0409},
    };
    return symbols;
}
