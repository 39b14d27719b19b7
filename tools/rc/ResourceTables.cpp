// Menu, accelerator and version statements of a resource script.

#include "host/kernel/resource.h"
#include "host/kernel/verblock.h"
#include "tools/rc/ResourceCompiler.h"

namespace {

// Menu item flags of the menu-template layout.
constexpr WORD MF_GRAYED = 0x0001;
constexpr WORD MF_DISABLED = 0x0002;
constexpr WORD MF_CHECKED = 0x0008;
// An item with this flag has no command id word; its child items follow its text directly.
constexpr WORD MF_POPUP = 0x0010;
constexpr WORD MF_MENUBARBREAK = 0x0020;
constexpr WORD MF_MENUBREAK = 0x0040;
// Fits in the low byte of the flags, which lets ParseMenuItems set it in the first byte of an item
// already written.
constexpr WORD MF_END = 0x0080;
constexpr WORD MF_HELP = 0x4000;

// Accelerator flags.
constexpr WORD FVIRTKEY = 0x01;
constexpr WORD FNOINVERT = 0x02;
constexpr WORD FSHIFT = 0x04;
constexpr WORD FCONTROL = 0x08;
constexpr WORD FALT = 0x10;
// Marks the end of the table, as no entry count is stored.
constexpr WORD ACCEL_LAST = 0x80;

void PutU16(std::vector<BYTE>& out, WORD value)
{
    out.push_back(BYTE(value));
    out.push_back(BYTE(value >> 8));
}

void PutText16(std::vector<BYTE>& out, const std::u16string& text)
{
    for (char16_t ch : text)
        PutU16(out, WORD(ch));
    PutU16(out, 0);
}

}  // namespace

// Writes the four-byte template header, then leaves the items and the closing brace to
// ParseMenuItems.
bool CResourceCompiler::ParseMenu()
{
    const ScriptToken& idAt = Peek();
    ResKey name;
    if (!ParseId(name) || !Expect("{"))
        return false;
    std::vector<BYTE> out;
    PutU16(out, 0);  // template version
    PutU16(out, 0);  // header size after these two words
    if (!ParseMenuItems(out, 0))
        return false;
    return AddResource(idAt, ResKey::Id(RT_ID_MENU), name, std::move(out));
}

// Items until the closing brace; the last item of each level carries MF_END.
bool CResourceCompiler::ParseMenuItems(std::vector<BYTE>& out, int depth)
{
    // The top level is depth 0, so nine levels are accepted. The limit also bounds the recursion.
    if (depth > 8)
        return Fail("menus nested too deep");
    // An offset and not a pointer, because the array may move as items are added. Each level has
    // its own, so a nested popup does not disturb its parent's.
    size_t lastFlagsAt = std::string::npos;
    while (!TakePunct("}")) {
        const ScriptToken& at = Peek();
        std::string utf8;
        std::u16string text;
        WORD flags = 0, id = 0;
        bool popup = TakeWord("popup");
        bool separator = !popup && TakeWord("separator");
        if (!popup && !separator && !TakeWord("item"))
            return Fail("expected popup, item or separator");
        // A separator has neither text nor id and is written as zero flags, zero id and empty
        // text: six zero bytes unless flags are added.
        if (!separator && (!ParseText(utf8) || !ToUtf16(at, utf8, text)))
            return false;
        if (!popup && !separator && !ParseWord16(id, "command id"))
            return false;
        for (;;) {
            if (TakeWord("grayed"))
                flags |= MF_GRAYED;
            else if (TakeWord("disabled"))
                flags |= MF_DISABLED;
            else if (TakeWord("checked"))
                flags |= MF_CHECKED;
            else if (TakeWord("menubreak"))
                flags |= MF_MENUBREAK;
            else if (TakeWord("menubarbreak"))
                flags |= MF_MENUBARBREAK;
            else if (TakeWord("help"))
                flags |= MF_HELP;
            else
                break;
        }
        // Remembered for each item, since only the closing brace shows which one was last.
        lastFlagsAt = out.size();
        PutU16(out, WORD(flags | (popup ? MF_POPUP : 0)));
        if (!popup)
            PutU16(out, id);
        PutText16(out, text);
        // The children go straight after the popup's text, and the nested call takes their closing
        // brace.
        if (popup && (!Expect("{") || !ParseMenuItems(out, depth + 1)))
            return false;
    }
    if (lastFlagsAt == std::string::npos)
        return Fail("a menu needs at least one item");
    // Runs after nested levels are written, so a popup that comes last is marked as well as its
    // own last child. popup "F" { item "A" 100 } gives flags 0x0090 for the popup and 0x0080 for
    // the item. An empty level has no item to mark and was refused above.
    out[lastFlagsAt] |= BYTE(MF_END);
    return true;
}

// Entries of 8 bytes: u16 flags, u16 key, u16 command, u16 0; the last has flag 0x80.
bool CResourceCompiler::ParseAccelerators()
{
    const ScriptToken& idAt = Peek();
    ResKey name;
    if (!ParseId(name) || !Expect("{"))
        return false;
    std::vector<BYTE> out;
    while (!TakePunct("}")) {
        const ScriptToken& keyAt = Peek();
        WORD key = 0, flags = 0, command = 0;
        bool isText = keyAt.kind == TokenKind::Text;
        if (isText) {
            std::string text = Take().text;
            // Caret notation for control characters: "^C" gives 0x43 - 0x40 = 3. The range runs
            // from "^@" (0) to "^_" (0x1F), so a lower-case "^c" is refused.
            if (text.size() == 2 && text[0] == '^' && text[1] >= '@' && text[1] <= '_')
                key = WORD(text[1] - '@');
            else if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80)
                key = WORD(text[0]);
            else
                return FailAt(keyAt, "an accelerator key is one ASCII character or ^X");
        } else {
            if (!ParseWord16(key, "key"))
                return false;
            // A numeric key such as VK_F1 counts as a virtual key unless the ascii word clears the
            // flag below.
            flags |= FVIRTKEY;
        }
        if (!ParseWord16(command, "command id"))
            return false;
        for (;;) {
            if (TakeWord("virtkey"))
                flags |= FVIRTKEY;
            else if (TakeWord("ascii"))
                flags &= WORD(~FVIRTKEY);
            else if (TakeWord("shift"))
                flags |= FSHIFT;
            else if (TakeWord("control"))
                flags |= FCONTROL;
            else if (TakeWord("alt"))
                flags |= FALT;
            else if (TakeWord("noinvert"))
                flags |= FNOINVERT;
            else
                break;
        }
        // Checked after all the flag words, so that shift may stand before virtkey. A character
        // code already includes the effect of such keys, so the modifiers only make sense with a
        // virtual key.
        if ((flags & (FSHIFT | FCONTROL | FALT)) && !(flags & FVIRTKEY))
            return FailAt(keyAt, "shift, control and alt need virtkey");
        PutU16(out, flags);
        PutU16(out, key);
        PutU16(out, command);
        PutU16(out, 0);
    }
    if (out.empty())
        return FailAt(idAt, "an accelerator table needs at least one entry");
    // The first byte of the last 8-byte entry, the low half of its flags. The empty check above
    // keeps the index from wrapping. A single entry "A" 100 virtkey control becomes 89 00 41 00 64
    // 00 00 00.
    out[out.size() - 8] |= BYTE(ACCEL_LAST);
    return AddResource(idAt, ResKey::Id(RT_ID_ACCELERATOR), name, std::move(out));
}

// toolbar ID width, height { button ID | separator ... }: u16 version 1, u16 button width, u16
// button height, u16 count, then a u16 command per entry (0 for a separator). The buttons' images
// are the bitmap of the same id, one image per button in order.
bool CResourceCompiler::ParseToolBar()
{
    const ScriptToken& idAt = Peek();
    ResKey name;
    WORD width = 0, height = 0;
    if (!ParseId(name) || !ParseWord16(width, "button width") || !Expect(",") ||
        !ParseWord16(height, "button height") || !Expect("{"))
        return false;
    if (width == 0 || height == 0)
        return FailAt(idAt, "a toolbar's buttons need a size");
    std::vector<WORD> commands;
    while (!TakePunct("}")) {
        WORD command = 0;
        if (TakeWord("separator"))
            commands.push_back(0);
        else if (TakeWord("button") && ParseWord16(command, "command id"))
            commands.push_back(command);
        else
            return Fail("expected button or separator");
    }
    // toolbar ID 16, 15 { button 100 separator button 101 } gives the words 1, 16, 15, 3, 100, 0,
    // 101. The count includes separators, and an empty toolbar is accepted with count 0.
    std::vector<BYTE> out;
    PutU16(out, 1);
    PutU16(out, width);
    PutU16(out, height);
    PutU16(out, WORD(commands.size()));
    for (WORD command : commands)
        PutU16(out, command);
    return AddResource(idAt, ResKey::Id(RT_ID_TOOLBAR), name, std::move(out));
}

// "a, b, c, d": the most significant word pair first.
bool CResourceCompiler::ParseVersionNumber(DWORD& ms, DWORD& ls)
{
    WORD parts[4] = {};
    for (int i = 0; i < 4; ++i) {
        // The commas are optional, but all four parts are required.
        if (i > 0)
            TakePunct(",");
        if (!ParseWord16(parts[i], "version part"))
            return false;
    }
    // MAKELONG takes the low word first, hence the swapped order: 1, 2, 3, 4 gives ms 0x00010002
    // and ls 0x00030004.
    ms = MAKELONG(parts[1], parts[0]);
    ls = MAKELONG(parts[3], parts[2]);
    return true;
}

// "strings LANGUAGE, CODEPAGE { "Key" "text" ... }", texts stored as GBK.
bool CResourceCompiler::ParseVersionStrings(VersionInfo& info)
{
    VersionStringTable table;
    if (!ParseWord16(table.language, "language"))
        return false;
    TakePunct(",");
    if (!ParseWord16(table.codePage, "code page") || !Expect("{"))
        return false;
    while (!TakePunct("}")) {
        // Both tokens are looked up before either is taken, so a text that has no GBK form is
        // reported at the key or value concerned.
        const ScriptToken& keyAt = Peek();
        const ScriptToken& textAt = Peek(1);
        std::string key, text, keyGbk, textGbk;
        if (!ParseText(key) || !ToGbk(keyAt, key, keyGbk) || !ParseText(text) || !ToGbk(textAt, text, textGbk))
            return false;
        if (keyGbk.empty())
            return FailAt(keyAt, "empty version key");
        // Entries keep the script's order, and a repeated key is added again instead of replacing
        // the first. An empty value is allowed, an empty key is not.
        table.strings.emplace_back(keyGbk, textGbk);
    }
    // Each strings block adds its own table, so one version statement can hold several languages.
    info.tables.push_back(std::move(table));
    return true;
}

// The statements may come in any order. Of a repeated number the last one wins, while strings and
// translation entries add up.
bool CResourceCompiler::ParseVersion()
{
    const ScriptToken& at = Peek();
    if (!Expect("{"))
        return false;
    VersionInfo info;
    // A flag instead of a test for zero, so that an explicit productversion 0, 0, 0, 0 is kept.
    bool productGiven = false;
    while (!TakePunct("}")) {
        const ScriptToken& statement = Peek();
        long long value = 0;
        if (TakeWord("fileversion") || TakeWord("productversion")) {
            DWORD ms = 0, ls = 0;
            if (!ParseVersionNumber(ms, ls))
                return false;
            // The keyword is already taken, but statement still refers to it and tells which of
            // the two matched.
            if (statement.text == "fileversion") {
                info.fixed.dwFileVersionMS = ms;
                info.fixed.dwFileVersionLS = ls;
            } else {
                info.fixed.dwProductVersionMS = ms;
                info.fixed.dwProductVersionLS = ls;
                productGiven = true;
            }
        } else if (TakeWord("filetype")) {
            if (TakeWord("app"))
                info.fixed.dwFileType = VFT_APP;
            else if (TakeWord("dll"))
                info.fixed.dwFileType = VFT_DLL;
            else if (ParseExpr(value))
                info.fixed.dwFileType = DWORD(value);
            else
                return false;
        } else if (TakeWord("fileos") || TakeWord("fileflags") || TakeWord("fileflagsmask") || TakeWord("filesubtype")) {
            if (!ParseExpr(value))
                return false;
            // The last branch stands for filesubtype, so a word added to the condition above needs
            // its own branch here.
            DWORD* field = statement.text == "fileos"          ? &info.fixed.dwFileOS
                           : statement.text == "fileflags"     ? &info.fixed.dwFileFlags
                           : statement.text == "fileflagsmask" ? &info.fixed.dwFileFlagsMask
                                                               : &info.fixed.dwFileSubtype;
            *field = DWORD(value);
        } else if (TakeWord("strings")) {
            if (!ParseVersionStrings(info))
                return false;
        } else if (TakeWord("translation")) {
            do {
                WORD language = 0, codePage = 0;
                // The comma operator drops the result of TakePunct, which makes the comma inside a
                // pair optional. The one between pairs is required: translation 0x0804, 936,
                // 0x0409, 1252 adds two pairs.
                if (!ParseWord16(language, "language") || !(TakePunct(","), ParseWord16(codePage, "code page")))
                    return false;
                info.translations.emplace_back(language, codePage);
            } while (TakePunct(","));
        } else {
            return Fail("unknown version statement");
        }
    }
    // Done after the loop, so the file version is copied even when it is given last.
    if (!productGiven) {
        info.fixed.dwProductVersionMS = info.fixed.dwFileVersionMS;
        info.fixed.dwProductVersionLS = info.fixed.dwFileVersionLS;
    }
    std::vector<BYTE> block;
    if (!BuildVersionBlock(info, block))
        return FailAt(at, "version block larger than 65535 bytes");
    // The script names no id for a version block; it is stored as 1, the id under which Windows
    // keeps version information.
    return AddResource(at, ResKey::Id(RT_ID_VERSION), ResKey::Id(1), std::move(block));
}
